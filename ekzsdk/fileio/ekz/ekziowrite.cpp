// The native file object's field writer: fields, blocks, values and arrays, binary and ASCII.
#include "ekzsdk/fileio/ekz/ekzio.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/ekziofieldzlib.h"
#include "ekzsdk/fileio/ekz/ekzioimpl.h"
#include "ekzsdk/fileio/ekz/internal/ekzioasciitext.h"

#include <cstdio>
#include <cstring>

#include <zlib.h>

// ---------------------------------------------------------------------------------------------
// Field writing

namespace
{
const char* const kFieldNotOpened = "Write field error : Field not opened";
const char* const kFieldNotClosed = "Begin Field error: last field not closed";
const char* const kNullValue = "Write field error : NULL value";
const char* const kNegativeRawSize = "Write field error : Negative raw data size";
const char* const kRawTooLarge = "Raw data size too large for current file mode";
const char* const kNegativeCount = "Write Array Count : negative count";
const char* const kNullArray = "Write Field Error : NULL pointer received";
const char* const kNoArrays =
    "Write field error : Arrays are not supported in EKZ files versions prior to 7.0";
const char* const kEntrySize = "Write Array Error : Size must be at least one";
const char* const kNegativeStride = "Write Array Error : Negative stride";
const char* const kTooManyEntries = "Write Array Error : Attempt to write too many entries in the array";
const char* const kCompressorFailed = "Error writing compressed array data";
const char* const kCompressorStart = "Unable to initialize array compressor";
const char* const kWriteError = "Write error";

const long long kMaxArrayElements = 0x40000000ll;
const int kMaxASCIIRaw7 = 2688;
const int kMaxASCIIRaw = 762;
// Byte-reversed elements are compressed this many at a time.
const int kSwapBatch = 1024;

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

void ReverseBytes(unsigned char* pBytes, int pWidth)
{
    for (int i = 0, j = pWidth - 1; i < j; ++i, --j)
    {
        const unsigned char lByte = pBytes[i];
        pBytes[i] = pBytes[j];
        pBytes[j] = lByte;
    }
}

// Collects a compressed stream in one block sized for the worst case, so no byte is copied twice.
class ArrayStreamConsumer : public EkzIOFieldZlibConsumer
{
public:
    explicit ArrayStreamConsumer(size_t pCapacity)
        : mData(static_cast<char*>(EkzMalloc(pCapacity > 0 ? pCapacity : 1))), mCapacity(pCapacity)
    {
    }
    ~ArrayStreamConsumer() override { EkzFree(mData); }
    ArrayStreamConsumer(const ArrayStreamConsumer&) = delete;
    ArrayStreamConsumer& operator=(const ArrayStreamConsumer&) = delete;

    EkzInt64 Write(const void* pBuffer, EkzInt64 pLength) override
    {
        if (!pBuffer || pLength <= 0)
            return 0;
        const size_t lLength = static_cast<size_t>(pLength);
        if (lLength > mCapacity - mFill)
        {
            size_t lGrown = mCapacity + mCapacity / 2;
            if (lGrown < mFill + lLength)
                lGrown = mFill + lLength;
            mData = static_cast<char*>(EkzRealloc(mData, lGrown));
            mCapacity = lGrown;
        }
        std::memcpy(mData + mFill, pBuffer, lLength);
        mFill += lLength;
        return pLength;
    }
    const char* GetData() const { return mData; }
    size_t GetFill() const { return mFill; }

private:
    char* mData;
    size_t mCapacity;
    size_t mFill = 0;
};
} // namespace

bool EkzIO::CanWrite() const
{
    return !mStatus.Error() && GetTopStream() && GetTopStream()->IsOpen() && mImpl;
}

bool EkzIO::CanWriteValue()
{
    if (!CanWrite())
        return false;
    if (mWriteValueCounter == 0)
    {
        mStatus.SetCode(EkzStatus::eInvalidParameter, "%s", kFieldNotOpened);
        return false;
    }
    return true;
}

void EkzIO::AfterIntegralWrite(bool pWritten)
{
    // The record layer reports a stream failure without a message; integers name it.
    if (!pWritten && mStatus.GetCode() == EkzStatus::eFailure)
    {
        EkzStatus lPlain;
        lPlain.SetCode(EkzStatus::eFailure);
        if (std::strcmp(mStatus.GetErrorString(), lPlain.GetErrorString()) == 0)
            mStatus.SetCode(EkzStatus::eFailure, "%s", kWriteError);
    }
    AfterWrite(pWritten);
}

void EkzIO::AfterWrite(bool pWritten)
{
    if (!pWritten && !mStatus.Error())
        mStatus.SetCode(EkzStatus::eFailure);
    if (pWritten)
        ++mWriteValueCounter;
}

EkzString EkzIO::SetToValidFieldName(const char* pName) const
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

void EkzIO::ASCIIWriteText(const char* pText, size_t pLength)
{
    if (pLength > 0 && GetTopStream()->Write(pText, pLength) != pLength)
        mStatus.SetCode(EkzStatus::eFailure);
}

void EkzIO::ASCIIWriteValueText(const char* pText, size_t pLength, int pColumns)
{
    ASCIIWriteText(pText, pLength);
    int lColumn = mImpl->GetASCIIColumn() + pColumns;
    if (lColumn > GetASCIILineWidth())
    {
        ASCIIWriteText("\n", 1);
        for (int i = 0; i < mASCIIContinuationIndent; ++i)
            ASCIIWriteText(" ", 1);
        lColumn = mASCIIContinuationIndent;
    }
    mImpl->SetASCIIColumn(lColumn);
}

void EkzIO::FieldWriteBegin(const char* pFieldName)
{
    if (!CanWrite())
        return;
    if (mWriteValueCounter != 0)
    {
        mStatus.SetCode(EkzStatus::eFailure, "%s", kFieldNotClosed);
        mWriteValueCounter = 1;
        return;
    }
    if (IsBinary())
    {
        if (!mImpl->FieldWriteBegin(pFieldName))
        {
            if (!mStatus.Error())
                mStatus.SetCode(EkzStatus::eFailure);
            return;
        }
    }
    else
    {
        const int lDepth = mImpl->GetASCIIDepth();
        ASCIIWriteIndent(0);
        const EkzString lName = SetToValidFieldName(pFieldName);
        ASCIIWriteText(lName.Buffer(), lName.GetLen());
        ASCIIWriteText(": ", 2);
        mASCIIContinuationIndent = lDepth * lDepth + 4;
        mImpl->SetASCIIColumn(mASCIIContinuationIndent);
        mImpl->SetFieldValueCount(0);
    }
    mWriteValueCounter = 1;
}

void EkzIO::FieldWriteEnd()
{
    if (!CanWrite())
        return;
    mWriteValueCounter = 0;
    if (!IsBinary())
        ASCIIWriteText("\n", 1);
}

void EkzIO::FieldWriteBlockBegin()
{
    if (!CanWriteValue())
        return;
    if (IsBinary())
    {
        if (!mImpl->BinaryBlockBegin())
            return;
    }
    else
        ASCIIWriteText(" {\n", 3);
    mImpl->SetASCIIDepth(mImpl->GetASCIIDepth() + 1);
    mWriteValueCounter = 0;
}

void EkzIO::FieldWriteBlockBegin(const char*) {}

void EkzIO::FieldWriteBlockEnd()
{
    if (!CanWrite())
        return;
    const int lDepth = mImpl->GetASCIIDepth();
    if (IsBinary())
    {
        if (!mImpl->BinaryBlockEnd())
            return;
        mImpl->SetASCIIDepth(lDepth > 0 ? lDepth - 1 : 0);
    }
    else
    {
        // Without an open block there is no brace to close.
        if (lDepth <= 0)
            return;
        mImpl->SetASCIIDepth(lDepth - 1);
        ASCIIWriteIndent(0);
        ASCIIWriteText("}", 1);
    }
    mWriteValueCounter = 0;
}

void EkzIO::FieldWriteObjectBegin(const char* pName, const char* pValue, const char* pType)
{
    FieldWriteBegin(pName);
    FieldWriteS(pValue);
    FieldWriteBlockBegin();
    if (pType)
        FieldWriteS("Type", pType);
}

void EkzIO::FieldWriteObjectEnd()
{
    FieldWriteBlockEnd();
    FieldWriteEnd();
}

void EkzIO::FieldWriteIntegral(char pType, EkzUInt64 pBits, const char* pText)
{
    if (!CanWriteValue())
        return;
    if (!IsBinary())
    {
        char lText[32];
        int lLength = 0;
        if (mWriteValueCounter > 1)
            lText[lLength++] = ',';
        const size_t lTextLength = std::strlen(pText);
        std::memcpy(lText + lLength, pText, lTextLength);
        lLength += static_cast<int>(lTextLength);
        ASCIIWriteValueText(lText, static_cast<size_t>(lLength), lLength);
        AfterIntegralWrite(!mStatus.Error());
        return;
    }
    bool lWritten = false;
    switch (pType)
    {
    case InternalImpl::kTypeByte:
        lWritten = mImpl->WriteValueByte(static_cast<EkzUInt8>(pBits));
        break;
    case InternalImpl::kTypeShort:
        lWritten = mImpl->WriteValueShort(static_cast<EkzUInt16>(pBits));
        break;
    case InternalImpl::kTypeInt:
        lWritten = mImpl->WriteValueInt(static_cast<EkzUInt32>(pBits));
        break;
    default:
        lWritten = mImpl->WriteValueLongLong(pBits);
        break;
    }
    AfterIntegralWrite(lWritten);
}

void EkzIO::FieldWriteI(int pValue)
{
    char lText[16];
    std::snprintf(lText, sizeof(lText), "%d", pValue);
    FieldWriteIntegral(InternalImpl::kTypeInt, static_cast<EkzUInt32>(pValue), lText);
}

void EkzIO::FieldWriteUI(unsigned int pValue)
{
    char lText[16];
    std::snprintf(lText, sizeof(lText), "%u", pValue);
    FieldWriteIntegral(InternalImpl::kTypeInt, pValue, lText);
}

void EkzIO::FieldWriteB(bool pValue)
{
    FieldWriteI(pValue ? 1 : 0);
}

void EkzIO::FieldWriteLL(long long pValue)
{
    char lText[24];
    std::snprintf(lText, sizeof(lText), "%lld", pValue);
    FieldWriteIntegral(InternalImpl::kTypeLongLong, static_cast<EkzUInt64>(pValue), lText);
}

void EkzIO::FieldWriteULL(unsigned long long pValue)
{
    char lText[24];
    std::snprintf(lText, sizeof(lText), "%llu", pValue);
    FieldWriteIntegral(InternalImpl::kTypeLongLong, pValue, lText);
}

void EkzIO::FieldWriteByte(signed char pValue)
{
    char lText[8];
    std::snprintf(lText, sizeof(lText), "%d", static_cast<int>(pValue));
    FieldWriteIntegral(InternalImpl::kTypeByte, static_cast<EkzUInt8>(pValue), lText);
}

void EkzIO::FieldWriteUByte(unsigned char pValue)
{
    char lText[8];
    std::snprintf(lText, sizeof(lText), "%u", static_cast<unsigned int>(pValue));
    FieldWriteIntegral(InternalImpl::kTypeByte, pValue, lText);
}

void EkzIO::FieldWriteShort(short pValue)
{
    char lText[8];
    std::snprintf(lText, sizeof(lText), "%hd", pValue);
    FieldWriteIntegral(InternalImpl::kTypeShort, static_cast<EkzUInt16>(pValue), lText);
}

void EkzIO::FieldWriteUShort(unsigned short pValue)
{
    char lText[8];
    std::snprintf(lText, sizeof(lText), "%hu", pValue);
    FieldWriteIntegral(InternalImpl::kTypeShort, pValue, lText);
}

void EkzIO::FieldWriteCH(char pValue)
{
    if (!CanWriteValue())
        return;
    if (IsBinary())
    {
        AfterWrite(mImpl->WriteValueChar(pValue));
        return;
    }
    char lText[8];
    int lLength = 0;
    if (mWriteValueCounter > 1)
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
    ASCIIWriteValueText(lText, static_cast<size_t>(lLength), lLength);
    AfterWrite(!mStatus.Error());
}

void EkzIO::FieldWriteF(float pValue)
{
    if (!CanWriteValue())
        return;
    if (IsBinary())
    {
        AfterWrite(mImpl->WriteValueFloat(pValue));
        return;
    }
    char lText[kEkzIOMaxNumberText + 1];
    const int lLength = RealText(pValue, mWriteValueCounter > 1, lText);
    ASCIIWriteValueText(lText, static_cast<size_t>(lLength), lLength);
    AfterWrite(!mStatus.Error());
}

void EkzIO::FieldWriteD(double pValue)
{
    if (!CanWriteValue())
        return;
    if (IsBinary())
    {
        AfterWrite(mImpl->WriteValueDouble(pValue));
        return;
    }
    char lText[kEkzIOMaxNumberText + 1];
    const int lLength = RealText(pValue, mWriteValueCounter > 1, lText);
    ASCIIWriteValueText(lText, static_cast<size_t>(lLength), lLength);
    AfterWrite(!mStatus.Error());
}

void EkzIO::WriteString(const char* pText)
{
    if (!CanWriteValue())
        return;
    if (!pText)
    {
        mStatus.SetCode(EkzStatus::eInvalidParameter, "%s", kNullValue);
        return;
    }
    if (IsBinary())
    {
        AfterWrite(mImpl->WriteValueString(pText));
        return;
    }
    const size_t lLength = std::strlen(pText);
    int lColumns = static_cast<int>(lLength) + 2;
    if (mWriteValueCounter > 1)
    {
        ASCIIWriteText(", ", 2);
        lColumns += 2;
    }
    ASCIIWriteText("\"", 1);
    size_t lRun = 0;
    for (size_t i = 0; i < lLength; ++i)
    {
        const char* lEscape = EscapeOf(pText[i]);
        if (!lEscape)
            continue;
        ASCIIWriteText(pText + lRun, i - lRun);
        ASCIIWriteText(lEscape, std::strlen(lEscape));
        lRun = i + 1;
    }
    ASCIIWriteText(pText + lRun, lLength - lRun);
    ASCIIWriteValueText("\"", 1, lColumns);
    AfterWrite(!mStatus.Error());
}

void EkzIO::FieldWriteC(const char* pValue)
{
    WriteString(pValue);
}

void EkzIO::FieldWriteS(const char* pValue)
{
    WriteString(pValue);
}

void EkzIO::FieldWriteS(const EkzString& pValue)
{
    WriteString(pValue.Buffer());
}

void EkzIO::FieldWriteObjectReference(const char* pName)
{
    WriteString(pName);
}

void EkzIO::FieldWriteFn(const float* pValues, int pCount)
{
    if (!pValues && pCount > 0)
    {
        if (CanWriteValue())
            mStatus.SetCode(EkzStatus::eInvalidParameter, "%s", kNullValue);
        return;
    }
    for (int i = 0; i < pCount; ++i)
        FieldWriteF(pValues[i]);
}

void EkzIO::FieldWrite3F(const float* pValues)
{
    FieldWriteFn(pValues, 3);
}

void EkzIO::FieldWrite4F(const float* pValues)
{
    FieldWriteFn(pValues, 4);
}

void EkzIO::FieldWriteDn(const double* pValues, int pCount)
{
    if (!pValues && pCount > 0)
    {
        if (CanWriteValue())
            mStatus.SetCode(EkzStatus::eInvalidParameter, "%s", kNullValue);
        return;
    }
    for (int i = 0; i < pCount; ++i)
        FieldWriteD(pValues[i]);
}

void EkzIO::FieldWrite3D(const double* pValues)
{
    FieldWriteDn(pValues, 3);
}

void EkzIO::FieldWrite4D(const double* pValues)
{
    FieldWriteDn(pValues, 4);
}

void EkzIO::FieldWriteT(EkzTime pTime)
{
    if (mCurrentSection != -1 && ProjectGetSectionVersion(mCurrentSection) > 2000)
    {
        const EkzLongLong lTicks = pTime.Get();
        FieldWriteLL(NeedTCConversion() ? EkzTCToLegacy(lTicks) : lTicks);
    }
    else
        FieldWriteD(pTime.GetSecondDouble());
}

void EkzIO::FieldWriteTS(EkzTimeSpan pTimeSpan)
{
    FieldWriteT(pTimeSpan.GetStart());
    FieldWriteT(pTimeSpan.GetStop());
}

int EkzIO::GetFieldRMaxChunkSize() const
{
    if (IsBinary())
        return 0x7FFFFFFF;
    return mEkz7Support ? kMaxASCIIRaw7 : kMaxASCIIRaw;
}

void EkzIO::FieldWriteR(const void* pData, int pSize)
{
    if (!CanWriteValue())
        return;
    if (pSize < 0)
    {
        mStatus.SetCode(EkzStatus::eInvalidParameter, "%s", kNegativeRawSize);
        return;
    }
    if (!IsBinary())
    {
        if (pSize > GetFieldRMaxChunkSize())
        {
            mStatus.SetCode(EkzStatus::eFailure, "%s", kRawTooLarge);
            return;
        }
        if (ASCIIWriteRawBlock(pData, pSize))
            ++mWriteValueCounter;
        return;
    }
    if (!pData)
    {
        mStatus.SetCode(EkzStatus::eInvalidParameter, "%s", kNullValue);
        return;
    }
    AfterWrite(mImpl->WriteValueRaw(pData, static_cast<size_t>(pSize)));
}

// Named forms: begin, value, end.

void EkzIO::FieldWriteCH(const char* pFieldName, char pValue)
{
    FieldWriteBegin(pFieldName);
    FieldWriteCH(pValue);
    FieldWriteEnd();
}

void EkzIO::FieldWriteC(const char* pFieldName, const char* pValue)
{
    FieldWriteBegin(pFieldName);
    FieldWriteC(pValue);
    FieldWriteEnd();
}

void EkzIO::FieldWriteS(const char* pFieldName, const char* pValue)
{
    FieldWriteBegin(pFieldName);
    FieldWriteS(pValue);
    FieldWriteEnd();
}

void EkzIO::FieldWriteS(const char* pFieldName, const EkzString& pValue)
{
    FieldWriteBegin(pFieldName);
    FieldWriteS(pValue);
    FieldWriteEnd();
}

void EkzIO::FieldWriteObjectReference(const char* pFieldName, const char* pName)
{
    FieldWriteBegin(pFieldName);
    FieldWriteObjectReference(pName);
    FieldWriteEnd();
}

#define EKZ_NAMED_WRITE(Operation, Type)                                                                     \
    void EkzIO::Operation(const char* pFieldName, Type pValue)                                               \
    {                                                                                                        \
        FieldWriteBegin(pFieldName);                                                                         \
        Operation(pValue);                                                                                   \
        FieldWriteEnd();                                                                                     \
    }

EKZ_NAMED_WRITE(FieldWriteI, int)
EKZ_NAMED_WRITE(FieldWriteUI, unsigned int)
EKZ_NAMED_WRITE(FieldWriteB, bool)
EKZ_NAMED_WRITE(FieldWriteLL, long long)
EKZ_NAMED_WRITE(FieldWriteULL, unsigned long long)
EKZ_NAMED_WRITE(FieldWriteByte, signed char)
EKZ_NAMED_WRITE(FieldWriteUByte, unsigned char)
EKZ_NAMED_WRITE(FieldWriteShort, short)
EKZ_NAMED_WRITE(FieldWriteUShort, unsigned short)
EKZ_NAMED_WRITE(FieldWriteF, float)
EKZ_NAMED_WRITE(FieldWriteD, double)
EKZ_NAMED_WRITE(FieldWriteT, EkzTime)
EKZ_NAMED_WRITE(FieldWriteTS, EkzTimeSpan)

#undef EKZ_NAMED_WRITE

void EkzIO::FieldWriteFn(const char* pFieldName, const float* pValues, int pCount)
{
    FieldWriteBegin(pFieldName);
    FieldWriteFn(pValues, pCount);
    FieldWriteEnd();
}

void EkzIO::FieldWrite3F(const char* pFieldName, const float* pValues)
{
    FieldWriteFn(pFieldName, pValues, 3);
}

void EkzIO::FieldWrite4F(const char* pFieldName, const float* pValues)
{
    FieldWriteFn(pFieldName, pValues, 4);
}

void EkzIO::FieldWriteDn(const char* pFieldName, const double* pValues, int pCount)
{
    FieldWriteBegin(pFieldName);
    FieldWriteDn(pValues, pCount);
    FieldWriteEnd();
}

void EkzIO::FieldWrite3D(const char* pFieldName, const double* pValues)
{
    FieldWriteDn(pFieldName, pValues, 3);
}

void EkzIO::FieldWrite4D(const char* pFieldName, const double* pValues)
{
    FieldWriteDn(pFieldName, pValues, 4);
}

void EkzIO::FieldWriteR(const char* pFieldName, const void* pData, int pSize)
{
    FieldWriteBegin(pFieldName);
    FieldWriteR(pData, pSize);
    FieldWriteEnd();
}

// Arrays.

bool EkzIO::FieldWriteArrayValidate(int pCount, const void* pValues, int pValuesPerEntry)
{
    if (!CanWriteValue())
        return false;
    const char* lMessage = nullptr;
    if (pCount < 0)
        lMessage = kNegativeCount;
    else if (pCount > 0 && !pValues)
        lMessage = kNullArray;
    else if (!mEkz7Support)
        lMessage = kNoArrays;
    else if (pValuesPerEntry < 1)
        lMessage = kEntrySize;
    else if (static_cast<long long>(pCount) * pValuesPerEntry > kMaxArrayElements)
        lMessage = kTooManyEntries;
    if (lMessage)
    {
        mStatus.SetCode(EkzStatus::eInvalidParameter, "%s", lMessage);
        return false;
    }
    return true;
}

bool EkzIO::WriteArrayCompressed(char pType, int pWidth, EkzUInt32 pElements, const void* pValues, int pCount,
                                 int pValuesPerEntry, EkzInt64 pStride, bool pPacked)
{
    EkzIOFieldZlib lZlib;
    lZlib.CompressionLevel(mCompressLevel);
    EkzIOFieldZlib::EkzCookie* lCookie = lZlib.StartCompressBuffer();
    if (!lCookie)
    {
        mStatus.SetCode(EkzStatus::eFailure, "%s", kCompressorStart);
        return false;
    }
    const EkzUInt64 lRawSize = static_cast<EkzUInt64>(pElements) * static_cast<EkzUInt64>(pWidth);
    ArrayStreamConsumer lConsumer(static_cast<size_t>(compressBound(static_cast<uLong>(lRawSize))));
    EkzInt64 lHanded = 0;
    bool lFailed = false;
    if (pWidth == 1 || !IsByteSwapped())
    {
        // Packed data go in as one input of all elements; strided entries one entry at a time.
        const EkzInt64 lChunk =
            pPacked ? lZlib.CompressBufferChunk(lCookie, lConsumer, pValues, static_cast<int>(pElements), 1,
                                                0, pWidth)
                    : lZlib.CompressBufferChunk(lCookie, lConsumer, pValues, pCount, pValuesPerEntry,
                                                static_cast<int>(pStride), pWidth);
        lFailed = lChunk < 0;
    }
    else
    {
        // Reversed elements of all entries in order, one batch at a time.
        unsigned char lBatch[kSwapBatch * 8];
        const unsigned char* lValues = static_cast<const unsigned char*>(pValues);
        int lFill = 0;
        for (int lEntry = 0; lEntry < pCount && !lFailed; ++lEntry)
        {
            const unsigned char* lSource = lValues + lEntry * pStride;
            for (int lValue = 0; lValue < pValuesPerEntry && !lFailed; ++lValue)
            {
                unsigned char* lTarget = lBatch + lFill * pWidth;
                std::memcpy(lTarget, lSource + static_cast<EkzInt64>(lValue) * pWidth,
                            static_cast<size_t>(pWidth));
                ReverseBytes(lTarget, pWidth);
                if (++lFill == kSwapBatch)
                {
                    lFailed = lZlib.CompressBufferChunk(lCookie, lConsumer, lBatch, lFill, 1, 0, pWidth) < 0;
                    lFill = 0;
                }
            }
        }
        if (!lFailed && lFill > 0)
            lFailed = lZlib.CompressBufferChunk(lCookie, lConsumer, lBatch, lFill, 1, 0, pWidth) < 0;
    }
    if (lFailed)
        lZlib.EndCompressBuffer(lCookie);
    else
        lFailed = lZlib.EndCompressBuffer(lCookie, lConsumer) < 0;
    lHanded = static_cast<EkzInt64>(lConsumer.GetFill());
    // What came out is stored with its true length even when the stream broke off.
    const bool lWritten =
        mImpl->WriteValueArrayData(pType, pElements, 1, lConsumer.GetData(), static_cast<EkzUInt64>(lHanded));
    if (lFailed)
        mStatus.SetCode(EkzStatus::eFailure, "%s", kCompressorFailed);
    return lWritten;
}

void EkzIO::FieldWriteArrayImpl(char pType, int pWidth, int pCount, const void* pValues, int pValuesPerEntry,
                                int pStride, bool pUnsigned)
{
    if (!FieldWriteArrayValidate(pCount, pValues, pValuesPerEntry))
        return;
    // Entries are read forward from the first one; a stride that walks backwards reads memory
    // that is not the caller's array.
    if (pStride < 0)
    {
        mStatus.SetCode(EkzStatus::eInvalidParameter, "%s", kNegativeStride);
        return;
    }
    const EkzInt64 lEntrySize = static_cast<EkzInt64>(pValuesPerEntry) * pWidth;
    const bool lPacked = pStride == 0 || pStride == lEntrySize || pCount <= 1;
    const EkzInt64 lStride = lPacked ? lEntrySize : pStride;
    if (!IsBinary())
    {
        if (ASCIIFieldWriteArray(pType, pUnsigned, pCount, pValues, pValuesPerEntry, lStride))
            ++mWriteValueCounter;
        return;
    }
    const EkzUInt32 lElements = static_cast<EkzUInt32>(pCount) * static_cast<EkzUInt32>(pValuesPerEntry);
    const EkzInt64 lRawSize = static_cast<EkzInt64>(lElements) * pWidth;
    EkzIOFieldZlib lAdvisor;
    const bool lCompress =
        CompressArrays() && lRawSize >= mCompressMinimumSize &&
        lAdvisor.IsCompressionRecommended(pValues, static_cast<int>(lElements), 1, 0, pWidth);
    bool lWritten = false;
    if (lCompress)
        lWritten = WriteArrayCompressed(pType, pWidth, lElements, pValues, pCount, pValuesPerEntry, lStride,
                                        lPacked);
    else if (lPacked)
        lWritten = mImpl->WriteValueArray(pType, pValues, lElements);
    else
    {
        // The record layer takes packed elements: gather the entries first.
        char* lPackedData = static_cast<char*>(EkzMalloc(static_cast<size_t>(lRawSize)));
        const char* lSource = static_cast<const char*>(pValues);
        for (int i = 0; i < pCount; ++i)
            std::memcpy(lPackedData + i * lEntrySize, lSource + i * lStride, static_cast<size_t>(lEntrySize));
        lWritten = mImpl->WriteValueArray(pType, lPackedData, lElements);
        EkzFree(lPackedData);
    }
    if (lWritten)
        ++mWriteValueCounter;
    else if (!mStatus.Error())
        mStatus.SetCode(EkzStatus::eFailure);
}

void EkzIO::FieldWriteArrayB(int pCount, const bool* pValues, int pValuesPerEntry, int pStride)
{
    static_assert(sizeof(bool) == 1, "bool arrays are stored one byte an element");
    FieldWriteArrayImpl(InternalImpl::kTypeArrayBool, 1, pCount, pValues, pValuesPerEntry, pStride);
}

void EkzIO::FieldWriteArraySBytes(int pCount, const signed char* pValues, int pValuesPerEntry, int pStride)
{
    FieldWriteArrayImpl(InternalImpl::kTypeArrayByte, 1, pCount, pValues, pValuesPerEntry, pStride);
}

void EkzIO::FieldWriteArrayBytes(int pCount, const unsigned char* pValues, int pValuesPerEntry, int pStride)
{
    FieldWriteArrayImpl(InternalImpl::kTypeArrayByte, 1, pCount, pValues, pValuesPerEntry, pStride, true);
}

void EkzIO::FieldWriteArrayShort(int pCount, const short* pValues, int pValuesPerEntry, int pStride)
{
    FieldWriteArrayImpl(InternalImpl::kTypeArrayShort, 2, pCount, pValues, pValuesPerEntry, pStride);
}

void EkzIO::FieldWriteArrayUShort(int pCount, const unsigned short* pValues, int pValuesPerEntry, int pStride)
{
    FieldWriteArrayImpl(InternalImpl::kTypeArrayShort, 2, pCount, pValues, pValuesPerEntry, pStride, true);
}

void EkzIO::FieldWriteArrayI(int pCount, const int* pValues, int pValuesPerEntry, int pStride)
{
    FieldWriteArrayImpl(InternalImpl::kTypeArrayInt, 4, pCount, pValues, pValuesPerEntry, pStride);
}

void EkzIO::FieldWriteArrayUI(int pCount, const unsigned int* pValues, int pValuesPerEntry, int pStride)
{
    FieldWriteArrayImpl(InternalImpl::kTypeArrayInt, 4, pCount, pValues, pValuesPerEntry, pStride, true);
}

void EkzIO::FieldWriteArrayLL(int pCount, const long long* pValues, int pValuesPerEntry, int pStride)
{
    FieldWriteArrayImpl(InternalImpl::kTypeArrayLongLong, 8, pCount, pValues, pValuesPerEntry, pStride);
}

void EkzIO::FieldWriteArrayULL(int pCount, const unsigned long long* pValues, int pValuesPerEntry,
                               int pStride)
{
    FieldWriteArrayImpl(InternalImpl::kTypeArrayLongLong, 8, pCount, pValues, pValuesPerEntry, pStride, true);
}

void EkzIO::FieldWriteArrayF(int pCount, const float* pValues, int pValuesPerEntry, int pStride)
{
    FieldWriteArrayImpl(InternalImpl::kTypeArrayFloat, 4, pCount, pValues, pValuesPerEntry, pStride);
}

void EkzIO::FieldWriteArrayD(int pCount, const double* pValues, int pValuesPerEntry, int pStride)
{
    FieldWriteArrayImpl(InternalImpl::kTypeArrayDouble, 8, pCount, pValues, pValuesPerEntry, pStride);
}
