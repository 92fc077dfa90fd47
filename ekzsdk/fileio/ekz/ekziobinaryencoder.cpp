// The binary form of field calls: records, typed values and arrays through the record layer.
#include "ekzsdk/fileio/ekz/internal/ekziobinaryencoder.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekziofieldzlib.h"
#include "ekzsdk/fileio/ekz/internal/ekzioimpl.h"

#include <cstring>

#include <zlib.h>

namespace
{
const char* const kCompressorFailed = "Error writing compressed array data";
const char* const kCompressorStart = "Unable to initialize array compressor";

// Byte-reversed elements are compressed this many at a time.
const int kSwapBatch = 1024;

// Collects a compressed stream in one block sized for the worst case, so no byte is copied twice.
class ArrayStreamConsumer : public EkzIOFieldZlibConsumer
{
public:
    // A zero capacity still allocates one byte while mCapacity records 0, so the first Write then
    // goes through the growth path.
    explicit ArrayStreamConsumer(size_t pCapacity)
        : mData(static_cast<char*>(EkzMalloc(pCapacity > 0 ? pCapacity : 1))), mCapacity(pCapacity)
    {
    }
    // The consumer owns the block. A second owner would free it again, which is why copying is
    // ruled out below.
    ~ArrayStreamConsumer() override { EkzFree(mData); }
    ArrayStreamConsumer(const ArrayStreamConsumer&) = delete;
    ArrayStreamConsumer& operator=(const ArrayStreamConsumer&) = delete;

    // Appends to the block and reports the whole length as taken. A null buffer or a length of
    // zero or less takes nothing and returns 0.
    EkzInt64 Write(const void* pBuffer, EkzInt64 pLength) override
    {
        if (!pBuffer || pLength <= 0)
            return 0;
        const size_t lLength = static_cast<size_t>(pLength);
        // mFill does not exceed mCapacity, so this subtraction cannot wrap, whereas adding a huge
        // lLength to mFill could.
        if (lLength > mCapacity - mFill)
        {
            // Growth is by half, or to the exact need when half is too little. With capacity 100
            // and fill 90, 20 more bytes give 150, but 100 more bytes give 190.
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
    // The data are not terminated, so GetFill gives their length. A Write that grows the block may
    // move it, so fetch the pointer after the last Write.
    const char* GetData() const { return mData; }
    size_t GetFill() const { return mFill; }

private:
    char* mData;
    size_t mCapacity;
    size_t mFill = 0;
};
} // namespace

bool EkzIOBinaryEncoder::FieldBegin(const char* pName)
{
    return mRecords.FieldWriteBegin(pName);
}

bool EkzIOBinaryEncoder::BlockBegin()
{
    if (!mRecords.BinaryBlockBegin())
        return false;
    // The depth is raised only once the block is open, so a failed begin leaves it as it was.
    mRecords.SetASCIIDepth(mRecords.GetASCIIDepth() + 1);
    return true;
}

bool EkzIOBinaryEncoder::BlockEnd()
{
    // Taken before the close, so the new depth is one less than at entry whatever the close does
    // to it. It stops at 0.
    const int lDepth = mRecords.GetASCIIDepth();
    if (!mRecords.BinaryBlockEnd())
        return false;
    mRecords.SetASCIIDepth(lDepth > 0 ? lDepth - 1 : 0);
    return true;
}

// The value arrives as 64 bits whatever its type, and the casts keep the low ones. A short of -2
// comes as 0xFFFFFFFFFFFFFFFE and is passed on as 0xFFFE, which is still -2. Type codes without a
// case of their own go out as long long.
bool EkzIOBinaryEncoder::WriteInteger(char pType, EkzUInt64 pBits, bool, bool)
{
    switch (pType)
    {
    case EkzIOInternalImpl::kTypeByte:
        return mRecords.WriteValueByte(static_cast<EkzUInt8>(pBits));
    case EkzIOInternalImpl::kTypeShort:
        return mRecords.WriteValueShort(static_cast<EkzUInt16>(pBits));
    case EkzIOInternalImpl::kTypeInt:
        return mRecords.WriteValueInt(static_cast<EkzUInt32>(pBits));
    default:
        return mRecords.WriteValueLongLong(pBits);
    }
}

bool EkzIOBinaryEncoder::WriteChar(char pValue, bool)
{
    return mRecords.WriteValueChar(pValue);
}

bool EkzIOBinaryEncoder::WriteFloat(float pValue, bool)
{
    return mRecords.WriteValueFloat(pValue);
}

bool EkzIOBinaryEncoder::WriteDouble(double pValue, bool)
{
    return mRecords.WriteValueDouble(pValue);
}

bool EkzIOBinaryEncoder::WriteString(const char* pText, bool)
{
    return mRecords.WriteValueString(pText);
}

// pSize must not be negative, because the cast would turn it into an enormous size_t.
bool EkzIOBinaryEncoder::WriteRaw(const void* pData, int pSize, bool)
{
    return mRecords.WriteValueRaw(pData, static_cast<size_t>(pSize));
}

bool EkzIOBinaryEncoder::WriteRawSize(size_t pSize)
{
    return mRecords.WriteValueRawSize(pSize);
}

bool EkzIOBinaryEncoder::WriteRawPiece(const void* pData, size_t pSize, int)
{
    if (mRecords.WriteRawBytes(pData, pSize))
        return true;
    // Sets a failure code only when no error is recorded yet, so that the first cause survives.
    if (!mStatus.Error())
        mStatus.SetCode(EkzStatus::eFailure);
    return false;
}

// Compresses the whole array as one stream into memory and then writes it as one record, since the
// compressed length must be known for that call. pElements counts single values, not entries.
bool EkzIOBinaryEncoder::WriteCompressed(const EkzIOArrayValue& pArray, EkzUInt32 pElements, int pLevel)
{
    const int lWidth = pArray.mWidth;
    EkzIOFieldZlib lZlib;
    lZlib.CompressionLevel(pLevel);
    // From here on the cookie has to be ended on every path. Both the direct and the batched
    // branch therefore only note a failure in lFailed and run on to the common end below.
    EkzIOFieldZlib::EkzCookie* lCookie = lZlib.StartCompressBuffer();
    if (!lCookie)
    {
        mStatus.SetCode(EkzStatus::eFailure, "%s", kCompressorStart);
        return false;
    }
    const EkzUInt64 lRawSize = static_cast<EkzUInt64>(pElements) * static_cast<EkzUInt64>(lWidth);
    // zlib's compressBound gives the largest size a one-shot compression of lRawSize bytes can
    // reach. Should chunked input need more, the consumer grows.
    ArrayStreamConsumer lConsumer(static_cast<size_t>(compressBound(static_cast<uLong>(lRawSize))));
    bool lFailed = false;
    // Single bytes have no byte order, and without swapping the bytes in memory are already those
    // to store, so the caller's data can be compressed without a copy.
    if (lWidth == 1 || !mRecords.GetByteSwap())
    {
        // Packed data go in as one input of all elements; strided entries one entry at a time.
        const EkzInt64 lChunk =
            pArray.mPacked
                ? lZlib.CompressBufferChunk(lCookie, lConsumer, pArray.mValues, static_cast<int>(pElements),
                                            1, 0, lWidth)
                : lZlib.CompressBufferChunk(lCookie, lConsumer, pArray.mValues, pArray.mCount,
                                            pArray.mValuesPerEntry, static_cast<int>(pArray.mStride), lWidth);
        lFailed = lChunk < 0;
    }
    else
    {
        // Reversed elements of all entries in order, one batch at a time.
        unsigned char lBatch[kSwapBatch * 8];
        // lBatch has room for 1024 elements of 8 bytes, so lWidth must not exceed 8 on this path.
        const unsigned char* lValues = static_cast<const unsigned char*>(pArray.mValues);
        int lFill = 0;
        for (int lEntry = 0; lEntry < pArray.mCount && !lFailed; ++lEntry)
        {
            // Entries start mStride bytes apart while the values inside one are adjacent. With
            // stride 32, width 8 and three values per entry, the offsets read are 0, 8, 16, 32,
            // 40, 48.
            const unsigned char* lSource = lValues + lEntry * pArray.mStride;
            for (int lValue = 0; lValue < pArray.mValuesPerEntry && !lFailed; ++lValue)
            {
                unsigned char* lTarget = lBatch + lFill * lWidth;
                std::memcpy(lTarget, lSource + static_cast<EkzInt64>(lValue) * lWidth,
                            static_cast<size_t>(lWidth));
                // The reversal works on the copy in the batch, so the caller's array stays
                // untouched.
                EkzIOInternalImpl::ReverseBytes(lTarget, lWidth);
                if (++lFill == kSwapBatch)
                {
                    lFailed = lZlib.CompressBufferChunk(lCookie, lConsumer, lBatch, lFill, 1, 0, lWidth) < 0;
                    lFill = 0;
                }
            }
        }
        // Compresses the remainder of the last batch. For 2500 elements the loop sends two batches
        // of 1024 and leaves 452 here; for 2048 nothing is left and the call is skipped.
        if (!lFailed && lFill > 0)
            lFailed = lZlib.CompressBufferChunk(lCookie, lConsumer, lBatch, lFill, 1, 0, lWidth) < 0;
    }
    // The stream must be ended before the consumer is read, because the end call with lConsumer
    // can still deliver output and can itself fail. After an earlier failure the stream is ended
    // without the consumer, which adds nothing to it.
    if (lFailed)
        lZlib.EndCompressBuffer(lCookie);
    else
        lFailed = lZlib.EndCompressBuffer(lCookie, lConsumer) < 0;
    // What came out is stored with its true length even when the stream broke off.
    const bool lWritten = mRecords.WriteValueArrayData(pArray.mType, pElements, 1, lConsumer.GetData(),
                                                       static_cast<EkzUInt64>(lConsumer.GetFill()));
    // Set after the record is written, so that this error does not already stand in mStatus during
    // the write.
    if (lFailed)
        mStatus.SetCode(EkzStatus::eFailure, "%s", kCompressorFailed);
    // Tells whether the record was written. A compression failure shows in mStatus, so callers
    // have to look at both.
    return lWritten;
}

// Picks one of three ways: a compressed stream, a direct write of packed values, or a write from a
// gathered copy.
bool EkzIOBinaryEncoder::WriteArray(const EkzIOArrayValue& pArray, const EkzIOArrayCompression& pCompression,
                                    bool)
{
    const EkzUInt32 lElements =
        static_cast<EkzUInt32>(pArray.mCount) * static_cast<EkzUInt32>(pArray.mValuesPerEntry);
    const EkzInt64 lRawSize = static_cast<EkzInt64>(lElements) * pArray.mWidth;
    EkzIOFieldZlib lAdvisor;
    // The minimum size itself qualifies: 100 entries of 3 doubles make 2400 bytes and pass a
    // minimum of 2400. The advisor looks at the data last, when the two cheap conditions already
    // hold.
    const bool lCompress =
        pCompression.mEnabled && lRawSize >= pCompression.mMinimumSize &&
        lAdvisor.IsCompressionRecommended(pArray.mValues, static_cast<int>(lElements), 1, 0, pArray.mWidth);
    if (lCompress)
        return WriteCompressed(pArray, lElements, pCompression.mLevel);
    if (pArray.mPacked)
        return mRecords.WriteValueArray(pArray.mType, pArray.mValues, lElements);
    // The record layer takes packed elements: gather the entries first.
    const EkzInt64 lEntrySize = static_cast<EkzInt64>(pArray.mValuesPerEntry) * pArray.mWidth;
    char* lPackedData = static_cast<char*>(EkzMalloc(static_cast<size_t>(lRawSize)));
    const char* lSource = static_cast<const char*>(pArray.mValues);
    // Closes the gaps between entries. With three floats per entry and stride 16, the sources 0,
    // 16, 32 land at 0, 12, 24.
    for (int i = 0; i < pArray.mCount; ++i)
        std::memcpy(lPackedData + i * lEntrySize, lSource + i * pArray.mStride,
                    static_cast<size_t>(lEntrySize));
    const bool lWritten = mRecords.WriteValueArray(pArray.mType, lPackedData, lElements);
    EkzFree(lPackedData);
    return lWritten;
}

// The stored type code alone decides here; the second argument plays no part.
bool EkzIOBinaryEncoder::IsTimeInTicks(char pStoredType, int) const
{
    return pStoredType == EkzIOInternalImpl::kTypeLongLong;
}

bool EkzIOBinaryEncoder::IsRawValue(char pStoredType) const
{
    return pStoredType == EkzIOInternalImpl::kTypeRaw;
}
