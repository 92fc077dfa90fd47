#include "ekzsdk/core/base/ekzbase64.h"

#include "ekzsdk/core/arch/ekztypes.h"

#include <climits>
#include <cstring>

namespace
{
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The alphabet position of every byte value, -1 outside it ("=" included). Built by the
// compiler, so no thread ever writes it.
struct DecodeTable
{
    int mPosition[256];

    constexpr DecodeTable() : mPosition()
    {
        for (int i = 0; i < 256; ++i)
            mPosition[i] = -1;
        for (int i = 0; i < 64; ++i)
            mPosition[static_cast<unsigned char>(kAlphabet[i])] = i;
    }
};

constexpr DecodeTable kDecodeTable;

// Bounds in 64 bits: no count can wrap them round to a size that would let a write overrun.
EkzInt64 EncodedBound(int pCount)
{
    return (4 * static_cast<EkzInt64>(pCount) + 8) / 3;
}
EkzInt64 DecodedBound(int pLength)
{
    return (3 * static_cast<EkzInt64>(pLength)) / 4;
}
} // namespace

int EkzBase64Encoder::Encode(const void* pData, int pCount, char* pOutput, int pOutputSize)
{
    if (!pData)
        return pCount != 0 ? -1 : 0;
    if (pCount < 1)
        return 0;
    if (!pOutput || pOutputSize < 4 || pOutputSize < EncodedBound(pCount))
        return -1;

    const unsigned char* lIn = static_cast<const unsigned char*>(pData);
    char* lOut = pOutput;
    int lLeft = pCount;
    for (; lLeft >= 3; lLeft -= 3, lIn += 3)
    {
        *lOut++ = kAlphabet[lIn[0] >> 2];
        *lOut++ = kAlphabet[((lIn[0] & 0x03) << 4) | (lIn[1] >> 4)];
        *lOut++ = kAlphabet[((lIn[1] & 0x0F) << 2) | (lIn[2] >> 6)];
        *lOut++ = kAlphabet[lIn[2] & 0x3F];
    }
    if (lLeft == 1)
    {
        *lOut++ = kAlphabet[lIn[0] >> 2];
        *lOut++ = kAlphabet[(lIn[0] & 0x03) << 4];
        *lOut++ = '=';
        *lOut++ = '=';
    }
    else if (lLeft == 2)
    {
        *lOut++ = kAlphabet[lIn[0] >> 2];
        *lOut++ = kAlphabet[((lIn[0] & 0x03) << 4) | (lIn[1] >> 4)];
        *lOut++ = kAlphabet[(lIn[1] & 0x0F) << 2];
        *lOut++ = '=';
    }
    return static_cast<int>(lOut - pOutput);
}

int EkzBase64Encoder::Encode(const void* pData, int pCount, EkzString& pOutput)
{
    if (!pData)
    {
        if (pCount != 0)
            return -1;
        pOutput.Clear();
        return 0;
    }
    EkzInt64 lRoom = EncodedBound(pCount);
    if (lRoom < 4)
        lRoom = 4;
    // A text that long has a length no int result can carry.
    if (lRoom > INT_MAX)
    {
        pOutput.Clear();
        return -1;
    }
    EkzString lWork(' ', static_cast<size_t>(lRoom));
    const int lResult = Encode(pData, pCount, lWork.Buffer(), static_cast<int>(lRoom));
    if (lResult < 1)
        pOutput.Clear();
    else
        pOutput = lWork.Left(static_cast<size_t>(lResult));
    return lResult;
}

int EkzBase64Decoder::Decode(const char* pText, int pLength, void* pOutput, int pOutputSize)
{
    if (pLength <= 0)
        return 0;
    if (!pText || !pOutput || pLength % 4 != 0 || pOutputSize < DecodedBound(pLength))
        return -1;

    const unsigned char* lIn = reinterpret_cast<const unsigned char*>(pText);
    if (lIn[0] == '=')
        return 0;

    // Padding may only end the text, one or two characters of it; any other "=" is taken
    // as a character outside the alphabet below, so "x===" and data after padding fail.
    int lData = pLength;
    if (lIn[lData - 1] == '=')
        --lData;
    if (lIn[lData - 1] == '=')
        --lData;

    unsigned char* lOut = static_cast<unsigned char*>(pOutput);
    int lWritten = 0;
    unsigned int lBits = 0;
    int lBitCount = 0;
    for (int i = 0; i < lData; ++i)
    {
        const int lValue = kDecodeTable.mPosition[lIn[i]];
        if (lValue < 0)
            return -1;
        lBits = ((lBits << 6) | static_cast<unsigned int>(lValue)) & 0xFFFFFFu;
        lBitCount += 6;
        if (lBitCount >= 8)
        {
            lBitCount -= 8;
            lOut[lWritten++] = static_cast<unsigned char>(lBits >> lBitCount);
        }
    }
    return lWritten;
}

int EkzBase64Decoder::Decode(const char* pText, void* pOutput, int pOutputSize)
{
    if (!pText)
        return -1;
    const size_t lLength = std::strlen(pText);
    if (lLength > static_cast<size_t>(INT_MAX))
        return -1;
    return Decode(pText, static_cast<int>(lLength), pOutput, pOutputSize);
}
