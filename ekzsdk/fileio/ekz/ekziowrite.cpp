// The native file object's field writer: fields, blocks, values and arrays. What both forms
// share is here (the checks, the messages, the count of values); the encoder of the file's form
// puts each field, block and value into the file.
#include "ekzsdk/fileio/ekz/ekzio.h"

#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/internal/ekziofieldencoder.h"
#include "ekzsdk/fileio/ekz/internal/ekzioimpl.h"

#include <cstring>

// ---------------------------------------------------------------------------------------------
// Field writing

namespace
{
// These texts are passed to SetCode as the argument of "%s", never as the format itself, so a
// percent sign added to one of them would be reported literally.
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
const char* const kWriteError = "Write error";

// Upper limit on pCount * pValuesPerEntry, counted in elements and not in bytes: 1073741824
// elements pass and one more is refused. An array of doubles at the limit is therefore 8 GiB of
// data.
const long long kMaxArrayElements = 0x40000000ll;
} // namespace

// The error status is sticky: once a write has failed, later writes return here without touching
// the file, so the first error is the one the caller finds. A missing or closed stream also gives
// false, but sets no error.
bool EkzIO::CanWrite() const
{
    return !mStatus.Error() && GetTopStream() && GetTopStream()->IsOpen() && mImpl;
}

// The gate for values. mWriteValueCounter is 0 while no field accepts values, 1 for a field just
// begun and 1 + n after n values. Only the 0 case sets an error here; when CanWrite refuses, the
// status stays as it is.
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
        // A fresh status with the bare code yields the generic text for eFailure. Only when the
        // current text equals it is the message replaced, so a more specific one set by the
        // encoder survives.
        EkzStatus lPlain;
        lPlain.SetCode(EkzStatus::eFailure);
        if (std::strcmp(mStatus.GetErrorString(), lPlain.GetErrorString()) == 0)
            mStatus.SetCode(EkzStatus::eFailure, "%s", kWriteError);
    }
    AfterWrite(pWritten);
}

// Closes every single-value write. A failure always ends up as an error in the status, but one the
// encoder has already set is kept. The counter moves only for a value that was written, since
// counter > 1 tells the encoder that the next value follows another.
void EkzIO::AfterWrite(bool pWritten)
{
    if (!pWritten && !mStatus.Error())
        mStatus.SetCode(EkzStatus::eFailure);
    if (pWritten)
        ++mWriteValueCounter;
}

// Opens a field, which needs the counter at 0: either the previous field was ended or a block was
// just begun or ended. The counter becomes 1 only after the encoder succeeds, so after a failed
// begin it stays 0 and no value is accepted.
void EkzIO::FieldWriteBegin(const char* pFieldName)
{
    if (!CanWrite())
        return;
    if (mWriteValueCounter != 0)
    {
        mStatus.SetCode(EkzStatus::eFailure, "%s", kFieldNotClosed);
        // The earlier field still counts as open. Even with the error cleared, another
        // FieldWriteBegin fails until the counter is back at 0, for example through FieldWriteEnd.
        mWriteValueCounter = 1;
        return;
    }
    if (!mEncoder->FieldBegin(pFieldName))
    {
        if (!mStatus.Error())
            mStatus.SetCode(EkzStatus::eFailure);
        return;
    }
    mWriteValueCounter = 1;
}

// Checks CanWrite and not the counter, because a field that owned a block arrives here with the
// counter already at 0 and its record must still be ended. After an error the encoder's FieldEnd
// is not called.
void EkzIO::FieldWriteEnd()
{
    if (!CanWrite())
        return;
    mWriteValueCounter = 0;
    mEncoder->FieldEnd();
}

// Needs an open field, whose own values must all have been written by now. Resetting the counter
// to 0 lets FieldWriteBegin accept the first nested field; the owning field stays open in the
// encoder until the FieldWriteEnd that follows the block's end.
void EkzIO::FieldWriteBlockBegin()
{
    if (!CanWriteValue())
        return;
    if (!mEncoder->BlockBegin())
        return;
    mWriteValueCounter = 0;
}

void EkzIO::FieldWriteBlockBegin(const char*) {}

// Afterwards the counter is 0, so the owning field takes no more values: a value written now is
// refused with "Field not opened". What may follow is FieldWriteEnd for the owner.
void EkzIO::FieldWriteBlockEnd()
{
    if (!CanWrite())
        return;
    if (mEncoder->BlockEnd())
        mWriteValueCounter = 0;
}

// Leaves both the field and its block open, so it must be paired with FieldWriteObjectEnd. The
// counter runs 0, 1 (begun), 2 (pValue written), 0 (block begun); the optional "Type" field then
// goes through a full begin and end inside the block. A null pValue is an error that stops the
// rest, while a null pType just leaves that field out.
void EkzIO::FieldWriteObjectBegin(const char* pName, const char* pValue, const char* pType)
{
    FieldWriteBegin(pName);
    FieldWriteS(pValue);
    FieldWriteBlockBegin();
    if (pType)
        FieldWriteS("Type", pType);
}

// The order matters: the block lies inside the field, so it has to be closed before the field's
// record can be.
void EkzIO::FieldWriteObjectEnd()
{
    FieldWriteBlockEnd();
    FieldWriteEnd();
}

// Shared path of the integer writers. pBits carries the value zero-extended from its own width,
// and pSigned tells the encoder how to read it: FieldWriteI(-1) passes 0xFFFFFFFF with true, and
// FieldWriteUI(4294967295) passes the same bits with false.
void EkzIO::FieldWriteIntegral(char pType, EkzUInt64 pBits, bool pSigned)
{
    if (!CanWriteValue())
        return;
    AfterIntegralWrite(mEncoder->WriteInteger(pType, pBits, pSigned, mWriteValueCounter > 1));
}

void EkzIO::FieldWriteI(int pValue)
{
    FieldWriteIntegral(InternalImpl::kTypeInt, static_cast<EkzUInt32>(pValue), true);
}

void EkzIO::FieldWriteUI(unsigned int pValue)
{
    FieldWriteIntegral(InternalImpl::kTypeInt, pValue, false);
}

// A bool has no type code of its own as a single value; it is stored as the int 0 or 1.
void EkzIO::FieldWriteB(bool pValue)
{
    FieldWriteI(pValue ? 1 : 0);
}

void EkzIO::FieldWriteLL(long long pValue)
{
    FieldWriteIntegral(InternalImpl::kTypeLongLong, static_cast<EkzUInt64>(pValue), true);
}

void EkzIO::FieldWriteULL(unsigned long long pValue)
{
    FieldWriteIntegral(InternalImpl::kTypeLongLong, pValue, false);
}

void EkzIO::FieldWriteByte(signed char pValue)
{
    // The cast to the unsigned type of the same width comes first, so that widening to 64 bits
    // does not extend the sign: -1 becomes 0xFF and not 0xFFFFFFFFFFFFFFFF. The int and short
    // writers do the same.
    FieldWriteIntegral(InternalImpl::kTypeByte, static_cast<EkzUInt8>(pValue), true);
}

void EkzIO::FieldWriteUByte(unsigned char pValue)
{
    FieldWriteIntegral(InternalImpl::kTypeByte, pValue, false);
}

void EkzIO::FieldWriteShort(short pValue)
{
    FieldWriteIntegral(InternalImpl::kTypeShort, static_cast<EkzUInt16>(pValue), true);
}

void EkzIO::FieldWriteUShort(unsigned short pValue)
{
    FieldWriteIntegral(InternalImpl::kTypeShort, pValue, false);
}

void EkzIO::FieldWriteCH(char pValue)
{
    if (!CanWriteValue())
        return;
    AfterWrite(mEncoder->WriteChar(pValue, mWriteValueCounter > 1));
}

void EkzIO::FieldWriteF(float pValue)
{
    if (!CanWriteValue())
        return;
    AfterWrite(mEncoder->WriteFloat(pValue, mWriteValueCounter > 1));
}

void EkzIO::FieldWriteD(double pValue)
{
    if (!CanWriteValue())
        return;
    AfterWrite(mEncoder->WriteDouble(pValue, mWriteValueCounter > 1));
}

// All text writers end here, object references included. Only a null pointer is refused; an empty
// text is passed to the encoder as a value.
void EkzIO::WriteString(const char* pText)
{
    if (!CanWriteValue())
        return;
    if (!pText)
    {
        mStatus.SetCode(EkzStatus::eInvalidParameter, "%s", kNullValue);
        return;
    }
    AfterWrite(mEncoder->WriteString(pText, mWriteValueCounter > 1));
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

// Writes pCount separate float values and not an array, so a count of 3 takes the counter from 1
// to 4. A count of 0 or less writes nothing and is no error, even with a null pointer.
void EkzIO::FieldWriteFn(const float* pValues, int pCount)
{
    if (!pValues && pCount > 0)
    {
        // CanWriteValue runs first so that an earlier error, or the one for a field that is not
        // open, is not overwritten by the null message.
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

// The stored type depends on the section being written: a version above 2000 gets a 64-bit tick
// count, converted first when NeedTCConversion asks for it. Older sections, and writes outside any
// section, get seconds as a double.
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

// Makes two values of the same field, start and then stop, each in the form FieldWriteT chooses.
void EkzIO::FieldWriteTS(EkzTimeSpan pTimeSpan)
{
    FieldWriteT(pTimeSpan.GetStart());
    FieldWriteT(pTimeSpan.GetStop());
}

int EkzIO::GetFieldRMaxChunkSize() const
{
    return mEncoder->GetRawChunkLimit(mEkz7Support);
}

// The checks run in a fixed order, and the first that fails decides the message. Unlike arrays, a
// null pData is an error even when pSize is 0. A block of any accepted size counts as one value.
void EkzIO::FieldWriteR(const void* pData, int pSize)
{
    if (!CanWriteValue())
        return;
    if (pSize < 0)
    {
        mStatus.SetCode(EkzStatus::eInvalidParameter, "%s", kNegativeRawSize);
        return;
    }
    // Only the ASCII form has a limit an int can pass.
    if (pSize > GetFieldRMaxChunkSize())
    {
        mStatus.SetCode(EkzStatus::eFailure, "%s", kRawTooLarge);
        return;
    }
    if (!pData)
    {
        mStatus.SetCode(EkzStatus::eInvalidParameter, "%s", kNullValue);
        return;
    }
    AfterWrite(mEncoder->WriteRaw(pData, pSize, mWriteValueCounter > 1));
}

// Named forms: begin, value, end.

void EkzIO::FieldWriteCH(const char* pFieldName, char pValue)
{
    // The named forms need no checks between the three calls: if the begin fails, the value and
    // the end see the same refused state and do nothing. If the value fails, the end is skipped
    // too, and the counter stays above 0.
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

// Operation(pValue) resolves to the overload with one argument, so each expansion wraps the
// unnamed writer of the same name. The FieldWriteTS expansion puts two values in its field.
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
    // Returns false with the status set for the first rule broken. An empty array may come with a
    // null pointer, yet it still needs mEkz7Support. The product is taken in 64 bits because two
    // ints can overflow: 2000000000 entries of 3 would be 6000000000.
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

// Common path of the array writers. pWidth is the size of one element in bytes and pStride the
// distance in bytes between the starts of two entries, with 0 meaning that they lie back to back.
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
    // With 3 doubles an entry is 24 bytes: strides 0 and 24 are packed, while 32 leaves gaps that
    // have to be skipped. With at most one entry the stride is never applied, so any non-negative
    // value counts as packed and is replaced by the entry size.
    const bool lPacked = pStride == 0 || pStride == lEntrySize || pCount <= 1;
    const EkzIOArrayValue lArray = {
        pType, pWidth, pUnsigned, pCount, pValues, pValuesPerEntry, lPacked ? lEntrySize : pStride, lPacked};
    const EkzIOArrayCompression lCompression = {CompressArrays(), mCompressMinimumSize, mCompressLevel};
    // The whole array is one value, so the counter grows by 1 whatever the element count.
    if (mEncoder->WriteArray(lArray, lCompression, mWriteValueCounter > 1))
        ++mWriteValueCounter;
    else if (!mStatus.Error())
        mStatus.SetCode(EkzStatus::eFailure);
}

void EkzIO::FieldWriteArrayB(int pCount, const bool* pValues, int pValuesPerEntry, int pStride)
{
    // The width of 1 passed below is a constant, so the build has to stop on a platform with a
    // larger bool.
    static_assert(sizeof(bool) == 1, "bool arrays are stored one byte an element");
    FieldWriteArrayImpl(InternalImpl::kTypeArrayBool, 1, pCount, pValues, pValuesPerEntry, pStride);
}

void EkzIO::FieldWriteArraySBytes(int pCount, const signed char* pValues, int pValuesPerEntry, int pStride)
{
    FieldWriteArrayImpl(InternalImpl::kTypeArrayByte, 1, pCount, pValues, pValuesPerEntry, pStride);
}

// Shares its type code with the signed variant; only the final true tells the encoder that the
// elements are unsigned. The short, int and long long pairs work the same way.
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

// ---------------------------------------------------------------------------------------------
// Runs of single values

template <class T>
void EkzIO::FieldWriteValues(int pCount, const T* pValues, int pValuesPerEntry, int pStride, char pType,
                             void (EkzIO::*pWriteOne)(T))
{
    // Writes pCount * pValuesPerEntry single values into the open field, so mEkz7Support is not
    // needed as it is for arrays. An empty run returns before the null check and is no error.
    if (pCount <= 0 || pValuesPerEntry < 1)
        return;
    if (!pValues)
    {
        if (CanWriteValue())
            mStatus.SetCode(EkzStatus::eInvalidParameter, "%s", kNullValue);
        return;
    }
    // The stride is in bytes. Zero and negative values both mean packed entries here, whereas
    // FieldWriteArrayImpl refuses a negative one.
    const size_t lStride =
        pStride > 0 ? static_cast<size_t>(pStride) : sizeof(T) * static_cast<size_t>(pValuesPerEntry);
    // Any form but the binary one goes value by value through the ordinary writer, which does its
    // own checks and counting. Once a value fails, the remaining calls return without writing.
    if (!mEncoder || !mEncoder->IsBinary())
    {
        const char* lBytes = reinterpret_cast<const char*>(pValues);
        for (int i = 0; i < pCount; ++i)
        {
            const T* lEntry = reinterpret_cast<const T*>(lBytes + static_cast<size_t>(i) * lStride);
            for (int k = 0; k < pValuesPerEntry; ++k)
                (this->*pWriteOne)(lEntry[k]);
        }
        return;
    }
    if (!CanWriteValue())
        return;
    // The count is taken before and after the run, so a partial run is counted correctly: starting
    // from counter 1, 4 entries of 3 give 13, but a run that stops after 5 values gives 6.
    const EkzInt64 lBefore = mImpl->GetFieldValueCount();
    const bool lWritten = mImpl->WriteScalarRun(pType, pValues, static_cast<int>(sizeof(T)),
                                                static_cast<size_t>(pCount), pValuesPerEntry, lStride);
    // Every value that reached the file counts, as with single writes.
    mWriteValueCounter += static_cast<int>(mImpl->GetFieldValueCount() - lBefore);
    if (!lWritten && !mStatus.Error())
        mStatus.SetCode(EkzStatus::eFailure);
}

void EkzIO::FieldWriteValuesI(int pCount, const int* pValues, int pValuesPerEntry, int pStride)
{
    // The cast picks the overload that takes only the value, since FieldWriteI also has a named
    // form and its address alone would be ambiguous.
    FieldWriteValues(pCount, pValues, pValuesPerEntry, pStride, InternalImpl::kTypeInt,
                     static_cast<void (EkzIO::*)(int)>(&EkzIO::FieldWriteI));
}

void EkzIO::FieldWriteValuesD(int pCount, const double* pValues, int pValuesPerEntry, int pStride)
{
    FieldWriteValues(pCount, pValues, pValuesPerEntry, pStride, InternalImpl::kTypeDouble,
                     static_cast<void (EkzIO::*)(double)>(&EkzIO::FieldWriteD));
}
