// The ASCII text of arrays, raw blocks and indentation, members of the native file object.
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzbase64.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzioasciitext.h"
#include "ekzsdk/fileio/ekz/ekzioimpl.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace
{
const char* const kRawFieldNotOpened = "Write field error : Field not opened";
const char* const kRawNullValue = "Write field error : NULL value";

// An array data line is broken after the entry that takes its counter past this.
const long long kArrayLineBreak = 2048;
// The largest raw value an ASCII file carries (with version-7 features), as base64 text.
const int kRawTextRoom = (2688 + 2) / 3 * 4 + 8;

// Gathers the text of one array and hands it to the stream in large pieces: one write per
// element would cost more than the formatting.
class ArrayText
{
public:
    // Room for about pBytes of text, within fixed bounds: large pieces mean few writes, and a
    // memory file grows once per write.
    ArrayText(EkzChainedFile* pStream, EkzStatus& pStatus, EkzInt64 pBytes) : mStream(pStream), mStatus(pStatus)
    {
        mCapacity = pBytes < kMinPiece ? kMinPiece : (pBytes > kMaxPiece ? kMaxPiece : static_cast<size_t>(pBytes));
        mBuffer = static_cast<char*>(EkzMalloc(mCapacity));
    }
    ~ArrayText()
    {
        Flush();
        EkzFree(mBuffer);
    }
    ArrayText(const ArrayText&) = delete;
    ArrayText& operator=(const ArrayText&) = delete;

    void Put(char pChar)
    {
        if (mFill == mCapacity)
            Flush();
        mBuffer[mFill++] = pChar;
    }
    void Put(const char* pText, size_t pLength)
    {
        if (pLength > mCapacity - mFill)
            Flush();
        if (pLength > mCapacity)
        {
            Write(pText, pLength);
            return;
        }
        std::memcpy(mBuffer + mFill, pText, pLength);
        mFill += pLength;
    }
    void Tabs(int pCount)
    {
        for (int i = 0; i < pCount; ++i)
            Put('\t');
    }
    // Room for one number at the end of the buffer; Commit takes what was written there.
    char* Reserve()
    {
        if (mCapacity - mFill < static_cast<size_t>(kEkzIOMaxNumberText))
            Flush();
        return mBuffer + mFill;
    }
    void Commit(int pLength) { mFill += static_cast<size_t>(pLength); }
    void Flush()
    {
        Write(mBuffer, mFill);
        mFill = 0;
    }

private:
    void Write(const char* pText, size_t pLength)
    {
        if (pLength == 0 || mStatus.Error())
            return;
        if (mStream->Write(pText, pLength) != pLength || mStream->GetLastError() != 0)
            mStatus.SetCode(EkzStatus::eFailure);
    }

    static constexpr EkzInt64 kMinPiece = 4096;
    static constexpr EkzInt64 kMaxPiece = 1 << 20;

    EkzChainedFile* mStream;
    EkzStatus& mStatus;
    char* mBuffer;
    size_t mCapacity;
    size_t mFill = 0;
};

// The text of one element: integers in decimal, reals as the shortest text that reads back to
// the same bits.
template <typename T> int ElementText(const char* pElement, char* pOut)
{
    T lValue;
    std::memcpy(&lValue, pElement, sizeof(T));
    if constexpr (std::is_floating_point<T>::value)
        return EkzIOFormatNumber(lValue, pOut);
    else
    {
        // At the element's own width (or an int's for the small ones): 32-bit division is the
        // cheaper one.
        typedef typename std::conditional<(sizeof(T) < sizeof(int)),
                                          typename std::conditional<std::is_signed<T>::value, int, unsigned>::type,
                                          T>::type Wide;
        const std::to_chars_result lResult =
            std::to_chars(pOut, pOut + kEkzIOMaxNumberText - 1, static_cast<Wide>(lValue));
        return static_cast<int>(lResult.ptr - pOut);
    }
}

// The data lines of an array (list D of the ASCII form): elements separated by commas, a line
// end after the entry that takes the counter past the break; returns the counter.
template <typename T>
long long WriteElements(ArrayText& pText, const char* pValues, int pCount, int pValuesPerEntry,
                        EkzInt64 pStride, long long pCounter)
{
    for (int lEntry = 0; lEntry < pCount; ++lEntry)
    {
        const char* lElement = pValues + lEntry * pStride;
        for (int lValue = 0; lValue < pValuesPerEntry; ++lValue, lElement += sizeof(T))
        {
            if (lValue > 0)
            {
                pText.Put(',');
                ++pCounter;
            }
            const int lLength = ElementText<T>(lElement, pText.Reserve());
            pText.Commit(lLength);
            pCounter += lLength;
        }
        if (lEntry + 1 < pCount)
        {
            pText.Put(',');
            ++pCounter;
            if (pCounter > kArrayLineBreak)
            {
                pText.Put('\n');
                pCounter = 0;
            }
        }
    }
    return pCounter;
}
} // namespace

void EkzIO::ASCIIWriteIndent(int pExtraLevels)
{
    if (mStatus.Error() || !GetTopStream() || !GetTopStream()->IsOpen() || IsBinary() || !mImpl)
        return;
    const int lTabs = mImpl->GetASCIIDepth() + pExtraLevels;
    for (int i = 0; i < lTabs; ++i)
        ASCIIWriteText("\t", 1);
}

bool EkzIO::ASCIIFieldWriteArray(char pType, bool pUnsigned, int pCount, const void* pValues,
                                 int pValuesPerEntry, EkzInt64 pStride)
{
    if (mStatus.Error() || !GetTopStream() || !GetTopStream()->IsOpen() || !mImpl)
        return false;
    const int lDepth = mImpl->GetASCIIDepth();
    const EkzInt64 lElements = static_cast<EkzInt64>(pCount) * pValuesPerEntry;
    ArrayText lText(GetTopStream(), mStatus, lElements * 24 + 64);
    if (mWriteValueCounter > 1)
        lText.Put(',');
    char lHead[32];
    const int lHeadLength = std::snprintf(lHead, sizeof(lHead), "*%lld {\n",
                                          static_cast<long long>(pCount) * pValuesPerEntry);
    lText.Put(lHead, static_cast<size_t>(lHeadLength));
    long long lCounter = mImpl->GetASCIIColumn() + lHeadLength;
    lText.Tabs(lDepth + 1);
    lText.Put("a: ", 3);
    lCounter += 3;
    if (lCounter > kArrayLineBreak)
    {
        lText.Put('\n');
        lCounter = 0;
    }
    const char* lValues = static_cast<const char*>(pValues);
    switch (pType)
    {
    case InternalImpl::kTypeArrayBool:
        lCounter = WriteElements<unsigned char>(lText, lValues, pCount, pValuesPerEntry, pStride, lCounter);
        break;
    case InternalImpl::kTypeArrayByte:
        lCounter = pUnsigned ? WriteElements<unsigned char>(lText, lValues, pCount, pValuesPerEntry, pStride,
                                                            lCounter)
                             : WriteElements<signed char>(lText, lValues, pCount, pValuesPerEntry, pStride,
                                                          lCounter);
        break;
    case InternalImpl::kTypeArrayShort:
        lCounter = pUnsigned ? WriteElements<unsigned short>(lText, lValues, pCount, pValuesPerEntry, pStride,
                                                             lCounter)
                             : WriteElements<short>(lText, lValues, pCount, pValuesPerEntry, pStride, lCounter);
        break;
    case InternalImpl::kTypeArrayInt:
        lCounter = pUnsigned ? WriteElements<unsigned int>(lText, lValues, pCount, pValuesPerEntry, pStride,
                                                           lCounter)
                             : WriteElements<int>(lText, lValues, pCount, pValuesPerEntry, pStride, lCounter);
        break;
    case InternalImpl::kTypeArrayLongLong:
        lCounter = pUnsigned ? WriteElements<unsigned long long>(lText, lValues, pCount, pValuesPerEntry,
                                                                 pStride, lCounter)
                             : WriteElements<long long>(lText, lValues, pCount, pValuesPerEntry, pStride,
                                                        lCounter);
        break;
    case InternalImpl::kTypeArrayFloat:
        lCounter = WriteElements<float>(lText, lValues, pCount, pValuesPerEntry, pStride, lCounter);
        break;
    case InternalImpl::kTypeArrayDouble:
        lCounter = WriteElements<double>(lText, lValues, pCount, pValuesPerEntry, pStride, lCounter);
        break;
    default:
        break;
    }
    if (lCounter > 0)
        lText.Put('\n');
    lText.Tabs(lDepth);
    lText.Put("} ", 2);
    lText.Flush();
    mImpl->SetASCIIColumn(2);
    return !mStatus.Error();
}

bool EkzIO::ASCIIWriteRawBlock(const void* pData, int pSize)
{
    if (mStatus.Error() || !GetTopStream() || !GetTopStream()->IsOpen() || !mImpl)
        return false;
    if (mWriteValueCounter == 0)
    {
        mStatus.SetCode(EkzStatus::eInvalidParameter, "%s", kRawFieldNotOpened);
        return false;
    }
    if (!pData)
    {
        mStatus.SetCode(EkzStatus::eInvalidParameter, "%s", kRawNullValue);
        return false;
    }
    char lText[kRawTextRoom];
    const int lLength = pSize > 0 ? EkzBase64Encoder::Encode(pData, pSize, lText, sizeof(lText)) : 0;
    if (lLength < 0)
    {
        mStatus.SetCode(EkzStatus::eFailure);
        return false;
    }
    int lColumn = mImpl->GetASCIIColumn();
    if (mWriteValueCounter > 1)
    {
        // Every later chunk stands on a line of its own.
        ASCIIWriteText(",\n \"", 4);
        lColumn += 3;
    }
    else
    {
        ASCIIWriteText("\"", 1);
        lColumn += 1;
    }
    ASCIIWriteText(lText, static_cast<size_t>(lLength));
    ASCIIWriteText("\"", 1);
    mImpl->SetASCIIColumn(lColumn + lLength + 1);
    return !mStatus.Error();
}
