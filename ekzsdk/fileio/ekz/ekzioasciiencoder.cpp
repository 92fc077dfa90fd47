// The ASCII form of field calls: field lines, blocks in braces, value texts, base64 raw values
// and arrays as blocks of element texts.
#include "ekzsdk/fileio/ekz/internal/ekzioasciiencoder.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzbase64.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/internal/ekzioasciitext.h"
#include "ekzsdk/fileio/ekz/internal/ekzioimpl.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace
{
const int kMaxRaw7 = 2688;
const int kMaxRaw = 762;
// An array data line is broken after the entry that takes its counter past this.
const long long kArrayLineBreak = 2048;
// The largest raw value an ASCII file carries (with version-7 features), as base64 text.
const int kRawTextRoom = (kMaxRaw7 + 2) / 3 * 4 + 8;

// The three characters that ASCII strings and characters carry as escapes.
const char* EscapeOf(char pChar)
{
    switch (pChar)
    {
    case '"':
        return "&quot;";
    case '\n':
        return "&lf;";
    case '\r':
        return "&cr;";
    default:
        return nullptr;
    }
}

// The ASCII text of a real value: its separator when it is a later value, then the shortest
// text that reads back to the same bits.
template <typename T> int RealText(T pValue, bool pLater, char* pOut)
{
    int lLength = 0;
    if (pLater)
        pOut[lLength++] = ',';
    return lLength + EkzIOFormatNumber(pValue, pOut + lLength);
}

// The decimal text of an integer given as its bits at the width of its value type.
int IntegerText(char pType, EkzUInt64 pBits, bool pSigned, char* pOut)
{
    if (!pSigned)
    {
        switch (pType)
        {
        case EkzIOInternalImpl::kTypeByte:
            return EkzIOFormatNumber(static_cast<unsigned long long>(static_cast<EkzUInt8>(pBits)), pOut);
        case EkzIOInternalImpl::kTypeShort:
            return EkzIOFormatNumber(static_cast<unsigned long long>(static_cast<EkzUInt16>(pBits)), pOut);
        case EkzIOInternalImpl::kTypeInt:
            return EkzIOFormatNumber(static_cast<unsigned long long>(static_cast<EkzUInt32>(pBits)), pOut);
        default:
            return EkzIOFormatNumber(static_cast<unsigned long long>(pBits), pOut);
        }
    }
    switch (pType)
    {
    case EkzIOInternalImpl::kTypeByte:
        return EkzIOFormatNumber(static_cast<long long>(static_cast<EkzInt8>(pBits)), pOut);
    case EkzIOInternalImpl::kTypeShort:
        return EkzIOFormatNumber(static_cast<long long>(static_cast<EkzInt16>(pBits)), pOut);
    case EkzIOInternalImpl::kTypeInt:
        return EkzIOFormatNumber(static_cast<long long>(static_cast<EkzInt32>(pBits)), pOut);
    default:
        return EkzIOFormatNumber(static_cast<long long>(pBits), pOut);
    }
}

// The name as a field line starts with it: quoted when the bare name would not read back.
EkzString ValidFieldName(const char* pName)
{
    const char* lName = pName ? pName : "";
    const size_t lLength = std::strlen(lName);
    // A bare empty name would hand the field's values to the field before it.
    if (lLength == 0)
        return EkzString("\"\"");
    const bool lOpens = lName[0] == '"';
    const bool lCloses = lLength > 1 && lName[lLength - 1] == '"';
    if (lOpens && lCloses)
        return EkzString(lName);
    if (lOpens)
        return EkzString(lName) + "\"";
    if (lName[lLength - 1] == '"')
        return EkzString("\"") + lName;
    // Braces too: unquoted, they would open or close a block.
    if (std::strpbrk(lName, "@:;, \t\n\r{}"))
        return EkzString("\"") + lName + "\"";
    return EkzString(lName);
}

// Gathers the text of one array and hands it to the stream in large pieces: one write per
// element would cost more than the formatting.
class ArrayText
{
public:
    // Room for about pBytes of text, within fixed bounds: large pieces mean few writes, and a
    // memory file grows once per write.
    ArrayText(EkzChainedFile* pStream, EkzStatus& pStatus, EkzInt64 pBytes)
        : mStream(pStream), mStatus(pStatus)
    {
        mCapacity =
            pBytes < kMinPiece ? kMinPiece : (pBytes > kMaxPiece ? kMaxPiece : static_cast<size_t>(pBytes));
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
        typedef typename std::conditional<
            (sizeof(T) < sizeof(int)),
            typename std::conditional<std::is_signed<T>::value, int, unsigned>::type, T>::type Wide;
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

// The element texts of the array at its type and signedness; returns the counter.
long long WriteArrayElements(ArrayText& pText, const EkzIOArrayValue& pArray, long long pCounter)
{
    const char* lValues = static_cast<const char*>(pArray.mValues);
    const int lCount = pArray.mCount;
    const int lPerEntry = pArray.mValuesPerEntry;
    const EkzInt64 lStride = pArray.mStride;
    const bool lUnsigned = pArray.mUnsigned;
    switch (pArray.mType)
    {
    case EkzIOInternalImpl::kTypeArrayBool:
        return WriteElements<unsigned char>(pText, lValues, lCount, lPerEntry, lStride, pCounter);
    case EkzIOInternalImpl::kTypeArrayByte:
        return lUnsigned ? WriteElements<unsigned char>(pText, lValues, lCount, lPerEntry, lStride, pCounter)
                         : WriteElements<signed char>(pText, lValues, lCount, lPerEntry, lStride, pCounter);
    case EkzIOInternalImpl::kTypeArrayShort:
        return lUnsigned ? WriteElements<unsigned short>(pText, lValues, lCount, lPerEntry, lStride, pCounter)
                         : WriteElements<short>(pText, lValues, lCount, lPerEntry, lStride, pCounter);
    case EkzIOInternalImpl::kTypeArrayInt:
        return lUnsigned ? WriteElements<unsigned int>(pText, lValues, lCount, lPerEntry, lStride, pCounter)
                         : WriteElements<int>(pText, lValues, lCount, lPerEntry, lStride, pCounter);
    case EkzIOInternalImpl::kTypeArrayLongLong:
        return lUnsigned
                   ? WriteElements<unsigned long long>(pText, lValues, lCount, lPerEntry, lStride, pCounter)
                   : WriteElements<long long>(pText, lValues, lCount, lPerEntry, lStride, pCounter);
    case EkzIOInternalImpl::kTypeArrayFloat:
        return WriteElements<float>(pText, lValues, lCount, lPerEntry, lStride, pCounter);
    case EkzIOInternalImpl::kTypeArrayDouble:
        return WriteElements<double>(pText, lValues, lCount, lPerEntry, lStride, pCounter);
    default:
        return pCounter;
    }
}
} // namespace

EkzChainedFile* EkzIOASCIIEncoder::GetStream() const
{
    return mRecords.GetStream();
}

void EkzIOASCIIEncoder::WriteText(const char* pText, size_t pLength)
{
    if (pLength > 0 && GetStream()->Write(pText, pLength) != pLength)
        mStatus.SetCode(EkzStatus::eFailure);
}

void EkzIOASCIIEncoder::WriteValueText(const char* pText, size_t pLength, int pColumns)
{
    WriteText(pText, pLength);
    int lColumn = mRecords.GetASCIIColumn() + pColumns;
    if (lColumn > mRecords.GetASCIILineWidth())
    {
        WriteText("\n", 1);
        for (int i = 0; i < mContinuationIndent; ++i)
            WriteText(" ", 1);
        lColumn = mContinuationIndent;
    }
    mRecords.SetASCIIColumn(lColumn);
}

void EkzIOASCIIEncoder::WriteIndent()
{
    if (mStatus.Error() || !GetStream() || !GetStream()->IsOpen())
        return;
    const int lTabs = mRecords.GetASCIIDepth();
    for (int i = 0; i < lTabs; ++i)
        WriteText("\t", 1);
}

bool EkzIOASCIIEncoder::FieldBegin(const char* pName)
{
    const int lDepth = mRecords.GetASCIIDepth();
    WriteIndent();
    const EkzString lName = ValidFieldName(pName);
    WriteText(lName.Buffer(), lName.GetLen());
    WriteText(": ", 2);
    mContinuationIndent = lDepth * lDepth + 4;
    mRecords.SetASCIIColumn(mContinuationIndent);
    mRecords.SetFieldValueCount(0);
    return true;
}

void EkzIOASCIIEncoder::FieldEnd()
{
    WriteText("\n", 1);
}

bool EkzIOASCIIEncoder::BlockBegin()
{
    WriteText(" {\n", 3);
    mRecords.SetASCIIDepth(mRecords.GetASCIIDepth() + 1);
    return true;
}

bool EkzIOASCIIEncoder::BlockEnd()
{
    const int lDepth = mRecords.GetASCIIDepth();
    // Without an open block there is no brace to close.
    if (lDepth <= 0)
        return false;
    mRecords.SetASCIIDepth(lDepth - 1);
    WriteIndent();
    WriteText("}", 1);
    return true;
}

void EkzIOASCIIEncoder::Comment(const char* pText)
{
    EkzChainedFile* lStream = GetStream();
    const int lDepth = mRecords.GetASCIIDepth();
    for (int i = 0; i < lDepth; ++i)
        lStream->Write("\t", 1);
    if (pText && pText[0] != '\0')
    {
        lStream->Write(";", 1);
        lStream->Write(pText, std::strlen(pText));
    }
    lStream->Write("\n", 1);
    if (lStream->GetLastError() != 0)
        mStatus.SetCode(EkzStatus::eFailure);
}

bool EkzIOASCIIEncoder::WriteInteger(char pType, EkzUInt64 pBits, bool pSigned, bool pLater)
{
    char lText[kEkzIOMaxNumberText + 1];
    int lLength = 0;
    if (pLater)
        lText[lLength++] = ',';
    lLength += IntegerText(pType, pBits, pSigned, lText + lLength);
    WriteValueText(lText, static_cast<size_t>(lLength), lLength);
    return !mStatus.Error();
}

bool EkzIOASCIIEncoder::WriteChar(char pValue, bool pLater)
{
    char lText[8];
    int lLength = 0;
    if (pLater)
        lText[lLength++] = ',';
    const char* lEscape = EscapeOf(pValue);
    if (lEscape)
    {
        const size_t lEscapeLength = std::strlen(lEscape);
        std::memcpy(lText + lLength, lEscape, lEscapeLength);
        lLength += static_cast<int>(lEscapeLength);
    }
    else if (pValue == '\0' || std::strchr("@:,;{} \t\v\f", pValue))
    {
        // A character that ends a token, opens a block or starts a comment is read back only
        // from a quoted text.
        lText[lLength++] = '"';
        lText[lLength++] = pValue;
        lText[lLength++] = '"';
    }
    else
        lText[lLength++] = pValue;
    WriteValueText(lText, static_cast<size_t>(lLength), lLength);
    return !mStatus.Error();
}

bool EkzIOASCIIEncoder::WriteFloat(float pValue, bool pLater)
{
    char lText[kEkzIOMaxNumberText + 1];
    const int lLength = RealText(pValue, pLater, lText);
    WriteValueText(lText, static_cast<size_t>(lLength), lLength);
    return !mStatus.Error();
}

bool EkzIOASCIIEncoder::WriteDouble(double pValue, bool pLater)
{
    char lText[kEkzIOMaxNumberText + 1];
    const int lLength = RealText(pValue, pLater, lText);
    WriteValueText(lText, static_cast<size_t>(lLength), lLength);
    return !mStatus.Error();
}

bool EkzIOASCIIEncoder::WriteString(const char* pText, bool pLater)
{
    const size_t lLength = std::strlen(pText);
    int lColumns = static_cast<int>(lLength) + 2;
    if (pLater)
    {
        WriteText(", ", 2);
        lColumns += 2;
    }
    WriteText("\"", 1);
    size_t lRun = 0;
    for (size_t i = 0; i < lLength; ++i)
    {
        const char* lEscape = EscapeOf(pText[i]);
        if (!lEscape)
            continue;
        WriteText(pText + lRun, i - lRun);
        WriteText(lEscape, std::strlen(lEscape));
        lRun = i + 1;
    }
    WriteText(pText + lRun, lLength - lRun);
    WriteValueText("\"", 1, lColumns);
    return !mStatus.Error();
}

int EkzIOASCIIEncoder::GetRawChunkLimit(bool pEkz7Support) const
{
    return pEkz7Support ? kMaxRaw7 : kMaxRaw;
}

bool EkzIOASCIIEncoder::WriteRaw(const void* pData, int pSize, bool pLater)
{
    char lText[kRawTextRoom];
    const int lLength = pSize > 0 ? EkzBase64Encoder::Encode(pData, pSize, lText, sizeof(lText)) : 0;
    if (lLength < 0)
    {
        mStatus.SetCode(EkzStatus::eFailure);
        return false;
    }
    int lColumn = mRecords.GetASCIIColumn();
    if (pLater)
    {
        // Every later chunk stands on a line of its own.
        WriteText(",\n \"", 4);
        lColumn += 3;
    }
    else
    {
        WriteText("\"", 1);
        lColumn += 1;
    }
    WriteText(lText, static_cast<size_t>(lLength));
    WriteText("\"", 1);
    mRecords.SetASCIIColumn(lColumn + lLength + 1);
    return !mStatus.Error();
}

bool EkzIOASCIIEncoder::WriteRawPiece(const void* pData, size_t pSize, int pChunkLimit)
{
    // Every chunk follows the size step, so each is a later value of the field.
    const size_t lChunk = static_cast<size_t>(pChunkLimit);
    for (size_t lAt = 0; lAt < pSize && !mStatus.Error(); lAt += lChunk)
    {
        const size_t lLeft = pSize - lAt;
        WriteRaw(static_cast<const char*>(pData) + lAt, static_cast<int>(lLeft < lChunk ? lLeft : lChunk),
                 true);
    }
    return !mStatus.Error();
}

bool EkzIOASCIIEncoder::WriteArray(const EkzIOArrayValue& pArray, const EkzIOArrayCompression&, bool pLater)
{
    EkzChainedFile* lStream = GetStream();
    if (mStatus.Error() || !lStream || !lStream->IsOpen())
        return false;
    const int lDepth = mRecords.GetASCIIDepth();
    const EkzInt64 lElements = static_cast<EkzInt64>(pArray.mCount) * pArray.mValuesPerEntry;
    ArrayText lText(lStream, mStatus, lElements * 24 + 64);
    if (pLater)
        lText.Put(',');
    char lHead[32];
    const int lHeadLength =
        std::snprintf(lHead, sizeof(lHead), "*%lld {\n", static_cast<long long>(lElements));
    lText.Put(lHead, static_cast<size_t>(lHeadLength));
    long long lCounter = mRecords.GetASCIIColumn() + lHeadLength;
    lText.Tabs(lDepth + 1);
    lText.Put("a: ", 3);
    lCounter += 3;
    if (lCounter > kArrayLineBreak)
    {
        lText.Put('\n');
        lCounter = 0;
    }
    lCounter = WriteArrayElements(lText, pArray, lCounter);
    if (lCounter > 0)
        lText.Put('\n');
    lText.Tabs(lDepth);
    lText.Put("} ", 2);
    lText.Flush();
    mRecords.SetASCIIColumn(2);
    return !mStatus.Error();
}
