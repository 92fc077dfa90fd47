/*
 * Compresses arrays of fixed-size entries into zlib streams and expands them again, passing the
 * output to a consumer object. A caller opens a cookie with a start call, feeds it chunks and
 * closes it with the matching end call; CompressBuffer and DecompressBuffer take a whole array or
 * stream in one call. The implementation object holds one cookie per direction, and a non-null
 * pointer there means that direction is busy. Chunk and end calls compare the cookie they are
 * given with that pointer and refuse a different one. Compression results count bytes the consumer
 * took, while decompression results count input bytes used.
 */
#include "ekzsdk/fileio/ekz/ekziofieldzlib.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"

#include <zlib.h>

#include <climits>
#include <cstring>

namespace
{
// The smallest raw array worth compressing.
const EkzInt64 kRecommendedSize = 1024;
// Strided entries below this size are staged, so that deflate is not called per entry.
const EkzInt64 kStagingThreshold = 1024;
const int kStagingSize = 4096;
// The largest output space handed to inflate at once.
const EkzInt64 kLargestDirectBuffer = 2147483647;

// Allocation hook that NewCookie installs in each stream. A Z_NULL answer makes zlib's init call
// fail, so NewCookie returns null.
voidpf ZlibAlloc(voidpf, uInt pItems, uInt pSize)
{
    // zlib is C: no exception may cross it.
    try
    {
        return EkzMalloc(EkzAllocSize(pItems, pSize));
    }
    catch (...)
    {
        return Z_NULL;
    }
}

void ZlibFree(voidpf, voidpf pAddress)
{
    // Blocks come from EkzMalloc in ZlibAlloc, so they must go back through EkzFree.
    EkzFree(pAddress);
}

// The bytes of pCount entries, or -1 when they cannot be addressed.
EkzInt64 RawSize(int pCount, int pValuesPerEntry, int pElementWidth)
{
    if (pCount < 0 || pValuesPerEntry < 0 || pElementWidth < 0)
        return -1;
    // Two non-negative ints multiply to less than 2 to the power 62, so this product cannot wrap;
    // the next one can.
    const unsigned long long lEntry = static_cast<unsigned long long>(pValuesPerEntry) * pElementWidth;
    const unsigned long long lTotal = lEntry * static_cast<unsigned long long>(pCount);
    // Dividing back reveals a wrapped product, and the zero test keeps an empty entry from
    // dividing by zero. For 1000 entries of 3 values of 8 bytes, 24000 / 24 gives 1000 again and
    // the size holds.
    if (lEntry != 0 && lTotal / lEntry != static_cast<unsigned long long>(pCount))
        return -1;
    return lTotal > static_cast<unsigned long long>(LLONG_MAX) ? -1 : static_cast<EkzInt64>(lTotal);
}
} // namespace

struct EkzIOFieldZlib::EkzCookie
{
    // zlib's internal state points back to this struct, so a cookie must stay at its address while
    // the stream is open.
    z_stream mStream;
    // Selects deflateEnd or inflateEnd on release.
    bool mDeflate;
    // Reused for each pass, so a consumer must be done with the bytes when its Write returns.
    Bytef mOutput[kOutputBufferSize];
};

class EkzIOFieldZlib::Implementation
{
public:
    EkzCookie* mCompression = nullptr;
    EkzCookie* mDecompression = nullptr;
    // Read when a compression stream starts; an open stream keeps the level it began with.
    int mLevel = kDefaultLevel;
};

// Consumers.

EkzIOFieldZlibConsumer::~EkzIOFieldZlibConsumer() {}

void EkzIOFieldZlibConsumer::GetDirectWriteBuffer(void*& pBuffer, EkzInt64& pLength)
{
    // A null block makes DecompressBufferChunk inflate into the cookie's own buffer and pass the
    // bytes on through Write.
    pBuffer = nullptr;
    pLength = 0;
}

// The stream is neither closed nor deleted here; it must outlive the consumer.
EkzIOFieldZlibFileConsumer::EkzIOFieldZlibFileConsumer(EkzChainedFile* pStream) : mStream(pStream) {}

EkzInt64 EkzIOFieldZlibFileConsumer::Write(const void* pBuffer, EkzInt64 pLength)
{
    if (!mStream || !pBuffer || pLength <= 0)
        return 0;
    return static_cast<EkzInt64>(mStream->Write(pBuffer, static_cast<size_t>(pLength)));
}

EkzFieldZlibBufferConsumer::EkzFieldZlibBufferConsumer(void* pBuffer, EkzInt64 pCapacity)
    : mBuffer(static_cast<char*>(pBuffer)), mCapacity(pBuffer && pCapacity > 0 ? pCapacity : 0)
{
}

EkzInt64 EkzFieldZlibBufferConsumer::Write(const void* pBuffer, EkzInt64 pLength)
{
    if (!pBuffer || pLength <= 0)
        return 0;
    // A block of 100 bytes filled to 90 takes 10 of 20 offered bytes. The caller sees the short
    // count and stops with a failure.
    const EkzInt64 lRoom = mCapacity - mFill;
    const EkzInt64 lTaken = pLength < lRoom ? pLength : lRoom;
    if (lTaken <= 0)
        return 0;
    char* lTarget = mBuffer + mFill;
    // Bytes inflated straight into the block already lie at the fill position, so just the count
    // moves. memmove also copes with a source that overlaps the block.
    if (lTarget != pBuffer)
        std::memmove(lTarget, pBuffer, static_cast<size_t>(lTaken));
    mFill += lTaken;
    return lTaken;
}

void EkzFieldZlibBufferConsumer::GetDirectWriteBuffer(void*& pBuffer, EkzInt64& pLength)
{
    // The address moves with the fill count, so it has to be asked for again before each inflate
    // call. A full block gives a non-null address with length 0, which differs from having no
    // block at all.
    pBuffer = mBuffer ? mBuffer + mFill : nullptr;
    pLength = mBuffer ? mCapacity - mFill : 0;
}

// The compressor.

namespace
{
// zlib takes at most 4 GiB of input at a time: hands it the next piece once it used the last.
void FeedInput(z_stream& pStream, const Bytef*& pNext, size_t& pRemaining)
{
    // Input that zlib has not used yet must stay in place; setting next_in now would skip those
    // bytes.
    if (pStream.avail_in != 0 || pRemaining == 0)
        return;
    // With a 64-bit size_t, 5 GiB goes in as 4294967295 bytes and then 1073741825.
    const uInt lPiece = pRemaining > UINT_MAX ? UINT_MAX : static_cast<uInt>(pRemaining);
    // next_in may be declared without const, but zlib does not write to its input.
    pStream.next_in = const_cast<Bytef*>(pNext);
    pStream.avail_in = lPiece;
    pNext += lPiece;
    pRemaining -= lPiece;
}

EkzIOFieldZlib::EkzCookie* NewCookie(bool pDeflate, int pLevel)
{
    EkzIOFieldZlib::EkzCookie* lCookie = nullptr;
    try
    {
        lCookie = static_cast<EkzIOFieldZlib::EkzCookie*>(EkzMalloc(sizeof(EkzIOFieldZlib::EkzCookie)));
    }
    catch (...)
    {
        return nullptr;
    }
    // Clears just the stream state, which zlib expects to be set up before init; the 64 KiB output
    // buffer needs no initial value.
    std::memset(&lCookie->mStream, 0, sizeof(lCookie->mStream));
    lCookie->mStream.zalloc = ZlibAlloc;
    lCookie->mStream.zfree = ZlibFree;
    lCookie->mDeflate = pDeflate;
    const int lResult = pDeflate ? deflateInit(&lCookie->mStream, pLevel) : inflateInit(&lCookie->mStream);
    // A failed init has already given back what zlib allocated, so the block alone remains to be
    // freed.
    if (lResult != Z_OK)
    {
        EkzFree(lCookie);
        return nullptr;
    }
    return lCookie;
}

// Takes the pointer by reference so that the implementation's field becomes null and a new stream
// can start. Copies of the cookie pointer held by callers are dangling afterwards.
void ReleaseCookie(EkzIOFieldZlib::EkzCookie*& pCookie)
{
    if (!pCookie)
        return;
    if (pCookie->mDeflate)
        deflateEnd(&pCookie->mStream);
    else
        inflateEnd(&pCookie->mStream);
    EkzFree(pCookie);
    pCookie = nullptr;
}
} // namespace

EkzIOFieldZlib::EkzIOFieldZlib() {}

EkzIOFieldZlib::~EkzIOFieldZlib()
{
    // Nothing was started or configured, so there is nothing to release. Otherwise streams still
    // open are dropped without being finished.
    if (!mImpl)
        return;
    ReleaseCookie(mImpl->mCompression);
    ReleaseCookie(mImpl->mDecompression);
    EkzDelete(mImpl);
}

EkzIOFieldZlib::Implementation* EkzIOFieldZlib::GetImpl()
{
    if (!mImpl)
        mImpl = EkzNew<Implementation>();
    return mImpl;
}

void EkzIOFieldZlib::CompressionLevel(int pLevel)
{
    if (pLevel >= 0 && pLevel <= 9)
        GetImpl()->mLevel = pLevel;
}

bool EkzIOFieldZlib::IsCompressionRecommended(const void*, int pCount, int pValuesPerEntry, int,
                                              int pElementWidth) const
{
    // 128 doubles make 1024 bytes and qualify; 127 make 1016 and do not. A size that overflows
    // gives -1 and so is not recommended either.
    return RawSize(pCount, pValuesPerEntry, pElementWidth) >= kRecommendedSize;
}

EkzIOFieldZlib::EkzCookie* EkzIOFieldZlib::StartCompressBuffer()
{
    Implementation* lImpl = GetImpl();
    if (lImpl->mCompression)
        return nullptr;
    // If this fails the field stays null, so a later start can try again.
    lImpl->mCompression = NewCookie(true, lImpl->mLevel);
    return lImpl->mCompression;
}

// Runs deflate until the input is used up and no output is pending. pHanded is added to, not
// reset, so one count can span several calls.
bool EkzIOFieldZlib::Deflate(EkzCookie* pCookie, EkzIOFieldZlibConsumer& pConsumer, const void* pData,
                             size_t pLength, int pFlush, EkzInt64& pHanded)
{
    z_stream& lStream = pCookie->mStream;
    const Bytef* lNext = static_cast<const Bytef*>(pData);
    size_t lRemaining = pLength;
    // A completely filled output buffer may mean that more is waiting, so the loop goes round
    // again. If nothing was left, that extra call produces no bytes and the loop ends.
    do
    {
        FeedInput(lStream, lNext, lRemaining);
        lStream.next_out = pCookie->mOutput;
        lStream.avail_out = kOutputBufferSize;
        // Z_BUF_ERROR just means that no progress was possible, as in such an extra call, and is
        // not treated as a failure.
        if (deflate(&lStream, pFlush) == Z_STREAM_ERROR)
            return false;
        const EkzInt64 lProduced = kOutputBufferSize - static_cast<EkzInt64>(lStream.avail_out);
        if (lProduced > 0)
        {
            const EkzInt64 lTaken = pConsumer.Write(pCookie->mOutput, lProduced);
            pHanded += lTaken > 0 ? lTaken : 0;
            // The bytes not taken are lost from the stream, so it cannot go on.
            if (lTaken < lProduced)
                return false;
        }
    } while (lStream.avail_out == 0 || lStream.avail_in > 0 || lRemaining > 0);
    // Keeps no pointer into the caller's data between calls.
    lStream.next_in = nullptr;
    return true;
}

EkzInt64 EkzIOFieldZlib::CompressBufferChunk(EkzCookie* pCookie, EkzIOFieldZlibConsumer& pConsumer,
                                             const void* pValues, int pCount, int pValuesPerEntry,
                                             int pStride, int pElementWidth)
{
    // A cookie that was already released is refused by comparing pointers, without reading its
    // memory.
    if (!mImpl || !pValues || pCount <= 0 || pStride < 0 || !pCookie || pCookie != mImpl->mCompression)
        return 0;
    const EkzInt64 lEntry = RawSize(1, pValuesPerEntry, pElementWidth);
    const EkzInt64 lTotal = RawSize(pCount, pValuesPerEntry, pElementWidth);
    if (lEntry < 0 || lTotal < 0)
        return 0;
    const char* lValues = static_cast<const char*>(pValues);
    EkzInt64 lHanded = 0;
    // A stride of 0 or of exactly one entry means the entries are packed, so the whole run goes in
    // as one piece.
    if (pStride == 0 || pStride == lEntry)
        return Deflate(pCookie, pConsumer, lValues, static_cast<size_t>(lTotal), Z_NO_FLUSH, lHanded)
                   ? lHanded
                   : -lHanded;
    // Also keeps the division for the staging count below from dividing by zero.
    if (lEntry == 0)
        return 0;
    // Large entries are deflated where they lie, since a copy would save few calls.
    if (lEntry >= kStagingThreshold)
    {
        for (int i = 0; i < pCount; ++i)
            if (!Deflate(pCookie, pConsumer, lValues + static_cast<EkzInt64>(i) * pStride,
                         static_cast<size_t>(lEntry), Z_NO_FLUSH, lHanded))
                return -lHanded;
        return lHanded;
    }
    char lStaging[kStagingSize];
    // Entries here are below 1024 bytes, so at least 4 fit. Entries of 12 bytes give 341 per
    // stage, or 4092 bytes used; 1000 of them go out as 341, 341 and 318.
    const int lPerStage = static_cast<int>(kStagingSize / lEntry);
    for (int lFirst = 0; lFirst < pCount; lFirst += lPerStage)
    {
        const int lStaged = pCount - lFirst < lPerStage ? pCount - lFirst : lPerStage;
        for (int i = 0; i < lStaged; ++i)
            std::memcpy(lStaging + static_cast<EkzInt64>(i) * lEntry,
                        lValues + static_cast<EkzInt64>(lFirst + i) * pStride, static_cast<size_t>(lEntry));
        // A successful call has used all its input, so the staging block can be refilled for the
        // next round.
        if (!Deflate(pCookie, pConsumer, lStaging, static_cast<size_t>(lStaged * lEntry), Z_NO_FLUSH,
                     lHanded))
            return -lHanded;
    }
    // deflate holds data back internally, so this count can lag well behind the input; the rest
    // comes out in EndCompressBuffer.
    return lHanded;
}

EkzInt64 EkzIOFieldZlib::EndCompressBuffer(EkzCookie* pCookie, EkzIOFieldZlibConsumer& pConsumer)
{
    if (!mImpl || !pCookie || pCookie != mImpl->mCompression)
        return 0;
    // A chunk that stopped early can leave input pointing into the caller's array, which must not
    // be read any more.
    pCookie->mStream.avail_in = 0;
    EkzInt64 lHanded = 0;
    const bool lFinished = Deflate(pCookie, pConsumer, nullptr, 0, Z_FINISH, lHanded);
    // Released whether or not finishing worked, so the cookie is invalid after this call in both
    // cases.
    ReleaseCookie(mImpl->mCompression);
    return lFinished ? lHanded : -lHanded;
}

void EkzIOFieldZlib::EndCompressBuffer(EkzCookie* pCookie)
{
    // Meant for giving up: whatever deflate still holds is discarded and no stream trailer is
    // written.
    if (mImpl && pCookie && pCookie == mImpl->mCompression)
        ReleaseCookie(mImpl->mCompression);
}

EkzInt64 EkzIOFieldZlib::CompressBuffer(EkzIOFieldZlibConsumer& pConsumer, const void* pValues, int pCount,
                                        int pValuesPerEntry, int pStride, int pElementWidth)
{
    if (!pValues || pCount <= 0)
        return 0;
    EkzCookie* lCookie = StartCompressBuffer();
    if (!lCookie)
        return 0;
    const EkzInt64 lChunk =
        CompressBufferChunk(lCookie, pConsumer, pValues, pCount, pValuesPerEntry, pStride, pElementWidth);
    // The first deflate call of a stream already gives out the zlib header, so a chunk that worked
    // has a count above 0 here.
    if (lChunk <= 0)
    {
        EndCompressBuffer(lCookie);
        return lChunk;
    }
    const EkzInt64 lEnd = EndCompressBuffer(lCookie, pConsumer);
    // Both steps count as one. Chunk 2 and end 500 give 502; chunk 2 and a failed end of -100 give
    // -102.
    return lEnd > 0 ? lChunk + lEnd : lEnd - lChunk;
}

EkzIOFieldZlib::EkzCookie* EkzIOFieldZlib::StartDecompressBuffer()
{
    Implementation* lImpl = GetImpl();
    if (lImpl->mDecompression)
        return nullptr;
    // The level has no meaning for inflate, and NewCookie ignores it.
    lImpl->mDecompression = NewCookie(false, 0);
    return lImpl->mDecompression;
}

EkzInt64 EkzIOFieldZlib::DecompressBufferChunk(EkzCookie* pCookie, EkzIOFieldZlibConsumer& pConsumer,
                                               const void* pData, EkzInt64 pLength, bool pLast)
{
    if (!mImpl || pLength <= 0 || !pData || !pCookie || pCookie != mImpl->mDecompression)
        return 0;
    z_stream& lStream = pCookie->mStream;
    const Bytef* lNext = static_cast<const Bytef*>(pData);
    size_t lRemaining = static_cast<size_t>(pLength);
    EkzInt64 lConsumed = 0;
    // Input not used by an earlier call is not carried over; the caller works out from the
    // returned count where to resume.
    lStream.avail_in = 0;
    bool lEnded = false;
    for (;;)
    {
        FeedInput(lStream, lNext, lRemaining);
        void* lDirect = nullptr;
        EkzInt64 lDirectLength = 0;
        pConsumer.GetDirectWriteBuffer(lDirect, lDirectLength);
        Bytef* lOutput = pCookie->mOutput;
        uInt lSpace = kOutputBufferSize;
        if (lDirect)
        {
            // The target is full, so inflate is not called again. The stream counts as not ended,
            // which is a failure when pLast is set.
            if (lDirectLength <= 0)
                break;
            lOutput = static_cast<Bytef*>(lDirect);
            // avail_out is a 32-bit count, so a larger block is filled over several passes.
            lSpace = static_cast<uInt>(lDirectLength > kLargestDirectBuffer ? kLargestDirectBuffer
                                                                            : lDirectLength);
        }
        lStream.next_out = lOutput;
        lStream.avail_out = lSpace;
        const uInt lInBefore = lStream.avail_in;
        const int lResult = inflate(&lStream, Z_NO_FLUSH);
        // Counted before the result is checked, so a failure also reports how far the input was
        // used.
        lConsumed += lInBefore - lStream.avail_in;
        if (lResult == Z_MEM_ERROR || lResult == Z_DATA_ERROR || lResult == Z_NEED_DICT ||
            lResult == Z_STREAM_ERROR)
            return -lConsumed;
        const EkzInt64 lProduced = static_cast<EkzInt64>(lSpace) - lStream.avail_out;
        // For a direct block this Write copies nothing and moves the fill position, which the next
        // pass depends on.
        if (lProduced > 0 && pConsumer.Write(lOutput, lProduced) < lProduced)
            return -lConsumed;
        // Bytes after the end of the stream stay unused, so the result can be smaller than
        // pLength.
        if (lResult == Z_STREAM_END)
        {
            lEnded = true;
            break;
        }
        // Out of input with room to spare: nothing more can come.
        if (lStream.avail_out != 0 && lRemaining == 0)
            break;
    }
    lStream.next_in = nullptr;
    lStream.avail_in = 0;
    if (lEnded)
        return lConsumed;
    // Running out of input in mid-stream is normal between chunks; the inflate state stays in the
    // cookie for the next one.
    return pLast ? -lConsumed : lConsumed;
}

void EkzIOFieldZlib::EndDecompressBuffer(EkzCookie* pCookie)
{
    if (mImpl && pCookie && pCookie == mImpl->mDecompression)
        ReleaseCookie(mImpl->mDecompression);
}

EkzInt64 EkzIOFieldZlib::DecompressBuffer(EkzIOFieldZlibConsumer& pConsumer, const void* pData,
                                          EkzInt64 pLength)
{
    if (!pData || pLength <= 0)
        return 0;
    EkzCookie* lCookie = StartDecompressBuffer();
    if (!lCookie)
        return 0;
    // The data is the whole stream, so pLast is set and input that stops before the stream's end
    // gives a negative result.
    const EkzInt64 lResult = DecompressBufferChunk(lCookie, pConsumer, pData, pLength, true);
    if (lResult <= 0)
        return -1;
    EndDecompressBuffer(lCookie);
    return lResult;
}
