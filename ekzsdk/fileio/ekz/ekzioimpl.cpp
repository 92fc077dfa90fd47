/*
 * Writes the records of the binary field form and the typed values inside them. A field begins
 * with a provisional header of three numbers; while its values follow, their count and size are
 * gathered in a table with one entry per nesting level. When the next field begins or the list
 * closes, the code seeks back and rewrites those numbers with the real ones. Nested blocks use the
 * next table entry, so begin and end calls must pair. Once the shared status holds an error,
 * beginning a field, opening or ending a block and writing a value all return false at once.
 */
#include "ekzsdk/fileio/ekz/internal/ekzioimpl.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"

#include <cstring>

namespace
{
const char* const kNameTooLong = "Write field error : Field name longer than 255 bytes";
const char* const kTooDeep = "Write field error : Blocks nested deeper than 200 levels";
const char* const kNoBlock = "Write field error : No block to end";
const char* const kValueTooLarge = "Write field error : Value too large for the record form";
const char* const kFileTooLarge = "Write field error : File too large for the record form";
const char* const kBadArray = "Write field error : Invalid array value";
const char* const kNoData = "Write field error : Missing value data";

// Staging block for byte-reversed array elements.
const size_t kSwapBlock = 65536;

// Stores a number of pWidth bytes least significant first, or reversed under the swap flag.
void StoreNumber(EkzUInt8* pOut, const void* pValue, int pWidth, bool pSwap)
{
    std::memcpy(pOut, pValue, static_cast<size_t>(pWidth));
    // The copy is in host order, so it is reversed just when that differs from the wanted order.
    // On a little-endian host the 4-byte number 1 stays 01 00 00 00 without the swap flag and
    // becomes 00 00 00 01 with it; a big-endian host reaches the same bytes with the two cases
    // exchanged.
    if (pSwap != EkzIOInternalImpl::HostIsBigEndian())
        EkzIOInternalImpl::ReverseBytes(pOut, pWidth);
}

void StoreU32(EkzUInt8* pOut, EkzUInt32 pValue, bool pSwap)
{
    StoreNumber(pOut, &pValue, 4, pSwap);
}
} // namespace

// ---------------------------------------------------------------------------------------
// EkzIOInternalImpl

EkzIOInternalImpl::EkzIOInternalImpl()
    : mStream(nullptr), mStatus(nullptr), mBinary(true), mByteSwap(false), mLevel(0), mFieldValueCount(0),
      mASCIIDepth(0), mASCIIColumn(0), mASCIILineWidth(120)
{
}

EkzIOInternalImpl::~EkzIOInternalImpl() {}

// Only eBinaryNormal gets 32-bit record numbers; any other value gets the 64-bit table. The choice
// fixes the header width and, through GetMaxRecordValue, how far a file or field may grow.
EkzIOInternalImpl* EkzIOInternalImpl::Create(int pBinaryType)
{
    if (pBinaryType == eBinaryNormal)
        return EkzNew<EkzIORecordTable<EkzUInt32>>();
    return EkzNew<EkzIORecordTable<EkzInt64>>();
}

// The largest position, count or size a record can hold: 4294967295 with 4-byte numbers. The wider
// form stops at INT64_MAX because the table's values are passed as signed EkzInt64.
EkzInt64 EkzIOInternalImpl::GetMaxRecordValue() const
{
    return GetNextFieldSizeOf() == 4 ? static_cast<EkzInt64>(0xFFFFFFFFll) : static_cast<EkzInt64>(INT64_MAX);
}

void EkzIOInternalImpl::ResetWriteCounters()
{
    mLevel = 0;
    mFieldValueCount = 0;
    mASCIIDepth = 0;
    mASCIIColumn = 0;
    // Zero marks a level without an open field, so the first field written afterwards patches
    // nothing. Deeper levels need no reset here, as BinaryBlockBegin clears each one on entry.
    SetThisField(0, 0);
}

// A width of 0 means that the type is not an array type. IsValueType and WriteArray both rely on
// this, so a new array type is refused until it has a width here.
int EkzIOInternalImpl::GetArrayElementWidth(char pType)
{
    switch (pType)
    {
    case kTypeArrayBool:
    case kTypeArrayByte:
        return 1;
    case kTypeArrayShort:
        return 2;
    case kTypeArrayInt:
    case kTypeArrayFloat:
        return 4;
    case kTypeArrayLongLong:
    case kTypeArrayDouble:
        return 8;
    default:
        return 0;
    }
}

bool EkzIOInternalImpl::IsValueType(char pType)
{
    switch (pType)
    {
    case kTypeChar:
    case kTypeByte:
    case kTypeShort:
    case kTypeInt:
    case kTypeLongLong:
    case kTypeFloat:
    case kTypeDouble:
    case kTypeString:
    case kTypeRaw:
        return true;
    default:
        return GetArrayElementWidth(pType) != 0;
    }
}

void EkzIOInternalImpl::Fail(const char* pMessage)
{
    if (mStatus)
        mStatus->SetCode(EkzStatus::eFailure, "%s", pMessage);
}

bool EkzIOInternalImpl::StreamFailed()
{
    if (mStream && mStream->GetLastError() == 0)
        return false;
    if (mStatus)
        mStatus->SetCode(EkzStatus::eFailure);
    return true;
}

// Succeeds only if the stream took the whole block and reports no error afterwards. A size of 0
// writes nothing and succeeds, so empty arrays need no special case, but a missing stream fails
// even then.
bool EkzIOInternalImpl::WriteAll(const void* pData, size_t pSize)
{
    if (!mStream)
    {
        StreamFailed();
        return false;
    }
    if (pSize == 0)
        return true;
    if (mStream->Write(pData, pSize) != pSize)
    {
        if (mStatus)
            mStatus->SetCode(EkzStatus::eFailure);
        return false;
    }
    return !StreamFailed();
}

// Lays out next-field position, value count and value size in that order and returns their length,
// 12 or 24 bytes. The first write and the later patch both use it, which keeps the two identical
// in layout.
size_t EkzIOInternalImpl::StoreHeader(int pLevel, EkzUInt8* pOut)
{
    const int lWidth = GetNextFieldSizeOf();
    const bool lSwap = mByteSwap;
    StoreNumber(pOut, GetNextFieldPtr(pLevel), lWidth, lSwap);
    StoreNumber(pOut + lWidth, GetValueCountPtr(pLevel), lWidth, lSwap);
    StoreNumber(pOut + 2 * lWidth, GetValueSizePtr(pLevel), lWidth, lSwap);
    return static_cast<size_t>(3 * lWidth);
}

bool EkzIOInternalImpl::FieldWriteBegin(const char* pName)
{
    if (mStatus && mStatus->Error())
        return false;
    const char* lName = pName ? pName : "";
    size_t lLength = std::strlen(lName);
    // A name that opens with a quote loses its first and last character: abc in quotes, 5
    // characters, is stored as the 3 of abc. The length limit applies to what is left.
    if (lLength >= 2 && lName[0] == '"')
    {
        ++lName;
        lLength -= 2;
    }
    // The length is one byte: a longer name has no form, and cutting it would rename the field.
    if (lLength > static_cast<size_t>(kMaxNameLength))
    {
        Fail(kNameTooLong);
        return false;
    }
    if (!mStream)
    {
        StreamFailed();
        return false;
    }
    const EkzInt64 lPosition = mStream->Tell();
    if (lPosition < 0 || lPosition > GetMaxRecordValue())
    {
        Fail(kFileTooLarge);
        return false;
    }
    // The previous field of this level ends where the new one starts, so its header is patched
    // first. Once the table entry is reset below, its start, count and size are gone.
    if (!BinaryCompleteLastField(lPosition))
        return false;
    SetThisField(mLevel, lPosition);
    SetNextField(mLevel, 0);
    SetValueCount(mLevel, 0);
    SetValueSize(mLevel, 0);
    mFieldValueCount = 0;

    EkzUInt8 lHeader[3 * 8 + 1 + kMaxNameLength];
    const size_t lIntegers = StoreHeader(mLevel, lHeader);
    lHeader[lIntegers] = static_cast<EkzUInt8>(lLength);
    if (lLength > 0)
        std::memcpy(lHeader + lIntegers + 1, lName, lLength);
    return WriteAll(lHeader, lIntegers + 1 + lLength);
}

// Rewrites the header of the level's open field now that its end is known; the name and values
// behind it stay untouched. With 4-byte numbers, a field at 100 named abc has 16 bytes before its
// values. One int value adds 5, so pEnd is 121 and the numbers at 100 become 121, 1 and 5.
bool EkzIOInternalImpl::BinaryCompleteLastField(EkzInt64 pEnd)
{
    if (!mBinary)
        return true;
    const EkzInt64 lThisField = GetThisField(mLevel);
    if (lThisField == 0)
        return true;
    if (!mStream)
    {
        StreamFailed();
        return false;
    }
    if (pEnd < 0 || pEnd > GetMaxRecordValue())
    {
        Fail(kFileTooLarge);
        return false;
    }
    const EkzInt64 lCurrent = mStream->Tell();
    mStream->Seek(lThisField, EkzFile::eBegin);
    SetNextField(mLevel, pEnd);
    EkzUInt8 lHeader[3 * 8];
    const size_t lSize = StoreHeader(mLevel, lHeader);
    const bool lWritten = mStream->Write(lHeader, lSize) == lSize;
    // The write position is restored before the result is examined, so a failed patch does not
    // leave that step out.
    mStream->Seek(lCurrent, EkzFile::eBegin);
    if (!lWritten || mStream->GetLastError() != 0)
    {
        if (mStatus)
            mStatus->SetCode(EkzStatus::eFailure);
        return false;
    }
    return true;
}

// Ends the field list of the current level: the last field is patched, then a record of zero bytes
// is written as the end mark. If no field is open at this level, only the mark is written.
bool EkzIOInternalImpl::BinaryCloseFieldList()
{
    if (!mBinary)
        return true;
    if (mStatus && mStatus->Error())
        return false;
    if (!mStream)
    {
        StreamFailed();
        return false;
    }
    const EkzInt64 lPosition = mStream->Tell();
    if (!BinaryCompleteLastField(lPosition))
        return false;
    SetThisField(mLevel, lPosition);
    SetNextField(mLevel, 0);
    SetValueCount(mLevel, 0);
    SetValueSize(mLevel, 0);
    const EkzUInt8 lNull[3 * 8 + 1] = {0};
    return WriteAll(lNull, static_cast<size_t>(GetHeaderSize()));
}

// Moves to a fresh table entry while the parent's entry keeps its start, count and size, which are
// needed to patch the parent later. The new entry must be cleared because an earlier block may
// have used the same level, and its last field would otherwise be patched again.
bool EkzIOInternalImpl::BinaryBlockBegin()
{
    if (mStatus && mStatus->Error())
        return false;
    // The table has no entry past its last level; writing on would corrupt the object.
    if (mLevel + 1 >= kLevelCount)
    {
        Fail(kTooDeep);
        return false;
    }
    ++mLevel;
    SetThisField(mLevel, 0);
    SetNextField(mLevel, 0);
    SetValueCount(mLevel, 0);
    SetValueSize(mLevel, 0);
    return true;
}

bool EkzIOInternalImpl::BinaryBlockEnd()
{
    if (mStatus && mStatus->Error())
        return false;
    if (mLevel <= 0)
    {
        Fail(kNoBlock);
        return false;
    }
    const bool lResult = BinaryCloseFieldList();
    // The level drops only after the end mark is written, as the mark and the last patch belong to
    // the inner list. It drops even if closing failed, in step with the caller's nesting.
    --mLevel;
    return lResult;
}

bool EkzIOInternalImpl::AddValue(EkzUInt64 pBytes)
{
    const EkzInt64 lMax = GetMaxRecordValue();
    const EkzInt64 lCount = GetValueCount(mLevel);
    const EkzInt64 lSize = GetValueSize(mLevel);
    // Sizes are stored only after a check against lMax, so lMax - lSize is not negative and the
    // cast holds. Only the table changes here; the file gets the totals when the field is
    // completed.
    if (lCount >= lMax || pBytes > static_cast<EkzUInt64>(lMax - lSize))
    {
        Fail(kValueTooLarge);
        return false;
    }
    SetValueCount(mLevel, lCount + 1);
    SetValueSize(mLevel, lSize + static_cast<EkzInt64>(pBytes));
    ++mFieldValueCount;
    return true;
}

bool EkzIOInternalImpl::WriteScalar(char pType, const void* pValue, int pWidth)
{
    if (mStatus && mStatus->Error())
        return false;
    const EkzUInt64 lBytes = static_cast<EkzUInt64>(1 + pWidth);
    // Checked before anything is written, so a refused value leaves the record whole.
    const EkzInt64 lMax = GetMaxRecordValue();
    if (GetValueCount(mLevel) >= lMax || lBytes > static_cast<EkzUInt64>(lMax - GetValueSize(mLevel)))
    {
        Fail(kValueTooLarge);
        return false;
    }
    EkzUInt8 lBuffer[1 + 8];
    lBuffer[0] = static_cast<EkzUInt8>(pType);
    StoreNumber(lBuffer + 1, pValue, pWidth, mByteSwap);
    if (!WriteAll(lBuffer, static_cast<size_t>(lBytes)))
        return false;
    return AddValue(lBytes);
}

// Writes many numbers of one type with the same bytes as single writes, but in blocks. Each entry
// has pPerEntry numbers side by side, and entries start pStride bytes apart: three doubles at the
// front of each 32-byte element need pPerEntry 3 and pStride 32.
bool EkzIOInternalImpl::WriteScalarRun(char pType, const void* pValues, int pWidth, size_t pCount, int pPerEntry,
                                       size_t pStride)
{
    if (mStatus && mStatus->Error())
        return false;
    if (pCount == 0 || pPerEntry < 1)
        return true;
    const EkzUInt64 lEach = static_cast<EkzUInt64>(1 + pWidth);
    const EkzUInt64 lValues = static_cast<EkzUInt64>(pCount) * static_cast<EkzUInt64>(pPerEntry);
    const EkzInt64 lMax = GetMaxRecordValue();
    const EkzInt64 lCount = GetValueCount(mLevel);
    const EkzInt64 lSize = GetValueSize(mLevel);
    // Dividing the remaining room by the size of one value avoids the product of lValues and
    // lEach, which could overflow. A run that does not fit is refused before its first byte goes
    // out.
    if (lValues > static_cast<EkzUInt64>(lMax - lCount) || lValues > static_cast<EkzUInt64>(lMax - lSize) / lEach)
    {
        Fail(kValueTooLarge);
        return false;
    }
    EkzUInt8 lBuffer[4608];
    const EkzUInt8* lIn = static_cast<const EkzUInt8*>(pValues);
    EkzInt64 lWritten = 0;
    size_t lAt = 0;
    for (size_t i = 0; i < pCount; ++i)
    {
        const EkzUInt8* lEntry = lIn + i * pStride;
        for (int k = 0; k < pPerEntry; ++k)
        {
            lBuffer[lAt] = static_cast<EkzUInt8>(pType);
            StoreNumber(lBuffer + lAt + 1, lEntry + static_cast<size_t>(k) * static_cast<size_t>(pWidth), pWidth,
                        mByteSwap);
            lAt += static_cast<size_t>(lEach);
            ++lWritten;
            // Flushes when no further value fits or the run is complete. Doubles take 9 bytes, so
            // 512 of them fill the 4608 exactly and a run of 1000 goes out as 512 and 488. Ints
            // take 5 bytes and go out 921 at a time.
            if (lAt + lEach > sizeof(lBuffer) || lWritten == static_cast<EkzInt64>(lValues))
            {
                const EkzInt64 lChunk = static_cast<EkzInt64>(lAt / lEach);
                if (!WriteAll(lBuffer, lAt))
                    return false;
                // Counted as they reach the stream, as single writes are.
                SetValueCount(mLevel, GetValueCount(mLevel) + lChunk);
                SetValueSize(mLevel, GetValueSize(mLevel) + lChunk * static_cast<EkzInt64>(lEach));
                mFieldValueCount += static_cast<int>(lChunk);
                lAt = 0;
            }
        }
    }
    return true;
}

bool EkzIOInternalImpl::WriteValueChar(char pValue)
{
    return WriteScalar(kTypeChar, &pValue, 1);
}

bool EkzIOInternalImpl::WriteValueByte(EkzUInt8 pValue)
{
    return WriteScalar(kTypeByte, &pValue, 1);
}

bool EkzIOInternalImpl::WriteValueShort(EkzUInt16 pValue)
{
    return WriteScalar(kTypeShort, &pValue, 2);
}

bool EkzIOInternalImpl::WriteValueInt(EkzUInt32 pValue)
{
    return WriteScalar(kTypeInt, &pValue, 4);
}

bool EkzIOInternalImpl::WriteValueLongLong(EkzUInt64 pValue)
{
    return WriteScalar(kTypeLongLong, &pValue, 8);
}

bool EkzIOInternalImpl::WriteValueFloat(float pValue)
{
    return WriteScalar(kTypeFloat, &pValue, 4);
}

bool EkzIOInternalImpl::WriteValueDouble(double pValue)
{
    return WriteScalar(kTypeDouble, &pValue, 8);
}

bool EkzIOInternalImpl::WriteValueString(const char* pText)
{
    return WriteValueString(pText, pText ? std::strlen(pText) : 0);
}

bool EkzIOInternalImpl::WriteValueString(const char* pText, size_t pLength)
{
    if (mStatus && mStatus->Error())
        return false;
    if (!pText)
        pLength = 0;
    const EkzUInt64 lBytes = 5u + static_cast<EkzUInt64>(pLength);
    const EkzInt64 lMax = GetMaxRecordValue();
    if (static_cast<EkzUInt64>(pLength) > 0xFFFFFFFFull || GetValueCount(mLevel) >= lMax ||
        lBytes > static_cast<EkzUInt64>(lMax - GetValueSize(mLevel)))
    {
        Fail(kValueTooLarge);
        return false;
    }
    // "prefix::name" is stored as name, 0x00, 0x01, prefix: the same number of bytes.
    size_t lSplit = pLength;
    // Only the first :: splits the text. Model::Cube has 11 bytes and is stored as Cube, the
    // separator and Model, 4 + 2 + 5 = 11, so one length fits both orders. A::B::C is stored as
    // B::C, separator, A.
    for (size_t i = 0; i + 1 < pLength; ++i)
    {
        if (pText[i] == ':' && pText[i + 1] == ':')
        {
            lSplit = i;
            break;
        }
    }
    const size_t lSmall = 256;
    EkzUInt8 lBuffer[5 + lSmall];
    lBuffer[0] = static_cast<EkzUInt8>(kTypeString);
    StoreU32(lBuffer + 1, static_cast<EkzUInt32>(pLength), mByteSwap);
    bool lWritten = false;
    if (lSplit == pLength)
    {
        // Short texts are assembled behind their 5 header bytes and leave in one write. Longer
        // ones go out in pieces straight from the caller's memory, so no length needs a heap
        // buffer.
        if (pLength <= lSmall)
        {
            if (pLength > 0)
                std::memcpy(lBuffer + 5, pText, pLength);
            lWritten = WriteAll(lBuffer, 5 + pLength);
        }
        else
            lWritten = WriteAll(lBuffer, 5) && WriteAll(pText, pLength);
    }
    else
    {
        const char* lName = pText + lSplit + 2;
        const size_t lNameLength = pLength - lSplit - 2;
        const EkzUInt8 lSeparator[2] = {0x00, 0x01};
        if (pLength <= lSmall)
        {
            EkzUInt8* lOut = lBuffer + 5;
            std::memcpy(lOut, lName, lNameLength);
            std::memcpy(lOut + lNameLength, lSeparator, 2);
            std::memcpy(lOut + lNameLength + 2, pText, lSplit);
            lWritten = WriteAll(lBuffer, 5 + pLength);
        }
        else
            lWritten = WriteAll(lBuffer, 5) && WriteAll(lName, lNameLength) && WriteAll(lSeparator, 2) &&
                       WriteAll(pText, lSplit);
    }
    return lWritten && AddValue(lBytes);
}

bool EkzIOInternalImpl::WriteValueRaw(const void* pData, size_t pSize)
{
    if (mStatus && mStatus->Error())
        return false;
    if (!pData && pSize > 0)
    {
        Fail(kNoData);
        return false;
    }
    // The value is counted once its header is out, as a raw value written in pieces is.
    return WriteValueRawSize(pSize) && WriteAll(pData, pSize);
}

// Writes only the type and length of a raw value, yet counts its full size at once. The caller
// must then send exactly pSize bytes, in one or more pieces, through WriteRawBytes, which counts
// nothing; otherwise the field's size no longer matches its content.
bool EkzIOInternalImpl::WriteValueRawSize(size_t pSize)
{
    if (mStatus && mStatus->Error())
        return false;
    const EkzUInt64 lBytes = 5u + static_cast<EkzUInt64>(pSize);
    const EkzInt64 lMax = GetMaxRecordValue();
    if (static_cast<EkzUInt64>(pSize) > kMaxRawLength || GetValueCount(mLevel) >= lMax ||
        lBytes > static_cast<EkzUInt64>(lMax - GetValueSize(mLevel)))
    {
        Fail(kValueTooLarge);
        return false;
    }
    EkzUInt8 lHeader[5];
    lHeader[0] = static_cast<EkzUInt8>(kTypeRaw);
    StoreU32(lHeader + 1, static_cast<EkzUInt32>(pSize), mByteSwap);
    return WriteAll(lHeader, sizeof(lHeader)) && AddValue(lBytes);
}

bool EkzIOInternalImpl::WriteRawBytes(const void* pData, size_t pSize)
{
    if (mStatus && mStatus->Error())
        return false;
    if (!pData && pSize > 0)
    {
        Fail(kNoData);
        return false;
    }
    return WriteAll(pData, pSize);
}

bool EkzIOInternalImpl::WriteValueArray(char pType, const void* pElements, EkzUInt32 pCount)
{
    const int lWidth = GetArrayElementWidth(pType);
    const EkzUInt64 lLength = static_cast<EkzUInt64>(pCount) * static_cast<EkzUInt64>(lWidth);
    // Elements go out as they are held unless their byte order must change.
    const bool lReverse = lWidth > 1 && mByteSwap != EkzIOInternalImpl::HostIsBigEndian();
    return WriteArray(pType, pCount, 0, pElements, lLength, lReverse);
}

// Takes data that is already in its stored form, so no bytes are reversed. With pEncoding 1 the
// length is free; with 0 it must equal the count times the element width.
bool EkzIOInternalImpl::WriteValueArrayData(char pType, EkzUInt32 pCount, int pEncoding, const void* pData,
                                            EkzUInt64 pDataLength)
{
    return WriteArray(pType, pCount, pEncoding, pData, pDataLength, false);
}

bool EkzIOInternalImpl::WriteArray(char pType, EkzUInt32 pCount, int pEncoding, const void* pData,
                                   EkzUInt64 pDataLength, bool pReverse)
{
    if (mStatus && mStatus->Error())
        return false;
    const int lWidth = GetArrayElementWidth(pType);
    if (lWidth == 0 || (pEncoding != 0 && pEncoding != 1) ||
        (pEncoding == 0 && pDataLength != static_cast<EkzUInt64>(pCount) * static_cast<EkzUInt64>(lWidth)))
    {
        Fail(kBadArray);
        return false;
    }
    if (!pData && pDataLength > 0)
    {
        Fail(kNoData);
        return false;
    }
    const EkzInt64 lMax = GetMaxRecordValue();
    const EkzUInt64 lRoom = static_cast<EkzUInt64>(lMax - GetValueSize(mLevel));
    // The room is compared with the header size first, because the subtraction in the next test is
    // unsigned and would wrap. The SIZE_MAX test keeps the later cast to size_t exact where size_t
    // has 32 bits.
    if (GetValueCount(mLevel) >= lMax || lRoom < 1u + kArrayHeaderSize ||
        pDataLength > lRoom - 1u - kArrayHeaderSize || pDataLength > static_cast<EkzUInt64>(SIZE_MAX))
    {
        Fail(kValueTooLarge);
        return false;
    }

    EkzUInt8 lHeader[1 + kArrayHeaderSize] = {0};
    lHeader[0] = static_cast<EkzUInt8>(pType);
    StoreU32(lHeader + 1, pCount, mByteSwap);
    lHeader[5] = static_cast<EkzUInt8>(pEncoding);
    if (pDataLength <= kMaxArrayDataLength)
    {
        // The length is split over three places: bits 32 to 47 at byte 6, bits 48 to 55 at byte 8
        // and the low 32 bits at byte 9. A length of 4294967312 gives 1, 0 and 16.
        const EkzUInt16 lMiddle = static_cast<EkzUInt16>(pDataLength >> 32);
        StoreNumber(lHeader + 6, &lMiddle, 2, mByteSwap);
        lHeader[8] = static_cast<EkzUInt8>(pDataLength >> 48);
        StoreU32(lHeader + 9, static_cast<EkzUInt32>(pDataLength), mByteSwap);
    }
    if (!WriteAll(lHeader, sizeof(lHeader)))
        return false;

    const size_t lLength = static_cast<size_t>(pDataLength);
    if (!pReverse)
    {
        if (!WriteAll(pData, lLength))
            return false;
    }
    else
    {
        // Whole elements per block; each one reversed at its own width.
        const size_t lBlockSize = kSwapBlock - kSwapBlock % static_cast<size_t>(lWidth);
        EkzUInt8* lBlock = static_cast<EkzUInt8*>(EkzMalloc(lBlockSize));
        const EkzUInt8* lSource = static_cast<const EkzUInt8*>(pData);
        bool lWritten = true;
        // 80000 bytes of ints go out as 65536 and 14464. A failed write ends the loop instead of
        // returning, so the block is freed on that path too. Only the copy is reversed; the
        // caller's elements stay as they are.
        for (size_t lDone = 0; lWritten && lDone < lLength;)
        {
            const size_t lChunk = lLength - lDone < lBlockSize ? lLength - lDone : lBlockSize;
            std::memcpy(lBlock, lSource + lDone, lChunk);
            for (size_t i = 0; i < lChunk; i += static_cast<size_t>(lWidth))
                EkzIOInternalImpl::ReverseBytes(lBlock + i, lWidth);
            lWritten = WriteAll(lBlock, lChunk);
            lDone += lChunk;
        }
        EkzFree(lBlock);
        if (!lWritten)
            return false;
    }
    return AddValue(1u + kArrayHeaderSize + pDataLength);
}

void EkzIOInternalImpl::ReverseBytes(EkzUInt8* pBytes, int pWidth)
{
    for (int i = 0, j = pWidth - 1; i < j; ++i, --j)
    {
        const EkzUInt8 lByte = pBytes[i];
        pBytes[i] = pBytes[j];
        pBytes[j] = lByte;
    }
}
