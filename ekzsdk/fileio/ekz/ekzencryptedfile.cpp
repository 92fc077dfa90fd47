/*
 * Encrypts and decrypts a file in fixed-size Twofish blocks on top of another layer, leaving the
 * bytes before mStartOffset in clear. Read and Write work on mPlain, a cache of one decrypted
 * block: CacheBlock writes a changed block out through FlushBlock before it brings in another
 * through FetchBlock. Data accepted by Write may thus stay in memory until another block is
 * needed, the block of memory is asked for, or the layer is closed or destroyed. mPosition is the
 * caller's byte position, kept apart from that of the stream below, which moves by whole blocks.
 */
#include "ekzsdk/fileio/ekz/ekzencryptedfile.h"

#include "ekzsdk/core/arch/ekznew.h"

#include <nettle/twofish.h>

#include <cstring>

// Defined here so that code including the header needs nothing from nettle.
struct EkzEncryptedFile::Cipher
{
    twofish_ctx mContext;
};

namespace
{
// Values of mLastOperation; the 0 set by ResetBlocks matches neither.
const int kOperationRead = 1;
const int kOperationWrite = 3;
} // namespace

EkzEncryptedFile::EkzEncryptedFile(const EkzUInt8* pKey, EkzInt64 pStartOffset, EkzChainedFile* pNext,
                                   EMode pMode, bool pOwnsNext)
    : EkzChainedFile(pStartOffset, pNext, eModeClosed, pOwnsNext), mCipher(nullptr),
      mPosition(pStartOffset), mCachedBlock(-1), mLastAccessedBlock(-1), mLastBlock(-1), mLastOperation(0),
      mDirty(false)
{
    std::memset(mPlain, 0, sizeof(mPlain));
    std::memset(mCipherBlock, 0, sizeof(mCipherBlock));
    mCipher = EkzNew<Cipher>();
    EkzUInt8 lKey[kKeySize] = {0};
    if (pKey)
        std::memcpy(lKey, pKey, kKeySize);
    // One key schedule serves both directions. The function reads 16 bytes, so kKeySize must not
    // be smaller.
    twofish128_set_key(&mCipher->mContext, lKey);
    std::memset(lKey, 0, sizeof(lKey));
    // Put on a chain that is already open, the layer takes over at the stream's current position,
    // which may still lie in the clear header. Otherwise it stays closed until Open.
    if (pMode != eNone && mNext && mNext->IsOpen())
    {
        mMode = pMode == eReadOnly ? eModeReading : eModeWriting;
        mPosition = mNext->Tell();
        FindLastBlockIndex();
    }
}

// The changed block has to go out here, while mNext still exists: the base destructor may delete
// it. A failed flush goes unreported, so a caller who needs to know calls Close first.
EkzEncryptedFile::~EkzEncryptedFile()
{
    if (mMode == eModeWriting && mDirty && IsOpen())
        FlushBlock(mCachedBlock);
    // The key schedule and the clear block do not outlive the layer.
    if (mCipher)
    {
        std::memset(static_cast<void*>(mCipher), 0, sizeof(*mCipher));
        EkzDelete(mCipher);
    }
    std::memset(mPlain, 0, sizeof(mPlain));
}

void EkzEncryptedFile::Encrypt(const EkzUInt8* pIn, EkzUInt8* pOut) const
{
    // nettle takes the destination before the source, the reverse of this method's parameters, and
    // wants a length that is a multiple of 16.
    twofish_encrypt(&mCipher->mContext, kBlockSize, pOut, pIn);
}

void EkzEncryptedFile::Decrypt(const EkzUInt8* pIn, EkzUInt8* pOut) const
{
    twofish_decrypt(&mCipher->mContext, kBlockSize, pOut, pIn);
}

// Forgets the cached block without writing it, so a changed block must be flushed first.
void EkzEncryptedFile::ResetBlocks()
{
    mCachedBlock = -1;
    mLastAccessedBlock = -1;
    mLastOperation = 0;
    mDirty = false;
}

void EkzEncryptedFile::FindLastBlockIndex()
{
    if (!mNext || !mNext->IsOpen())
    {
        mLastBlock = -1;
        return;
    }
    const EkzInt64 lPosition = mNext->Tell();
    mNext->Seek(0, eEnd);
    const EkzInt64 lSize = mNext->Tell();
    mNext->Seek(lPosition, eBegin);
    // Subtracting 1 keeps a file that ends on a block boundary from counting one block too many.
    // With a start offset of 32 and blocks of 16, size 64 gives 31 / 16 = 1, so blocks 0 and 1;
    // size 65 gives 2, a partial block that FetchBlock rejects as a short read.
    mLastBlock = lSize <= mStartOffset ? -1 : (lSize - 1 - mStartOffset) / kBlockSize;
    mLastAccessedBlock = -1;
}

bool EkzEncryptedFile::FetchBlock(EkzInt64 pBlock)
{
    // A block past the end starts as zeros, which lets Write extend the file; bytes of it that are
    // never written stay zero and are encrypted with the rest.
    if (pBlock > mLastBlock)
    {
        std::memset(mPlain, 0, sizeof(mPlain));
        return true;
    }
    if (!(mLastOperation == kOperationRead && mLastAccessedBlock == pBlock - 1))
        mNext->Seek(GetBlockBoundary(pBlock), eBegin);
    const size_t lRead = mNext->Read(mCipherBlock, kBlockSize);
    mLastAccessedBlock = lRead == static_cast<size_t>(kBlockSize) ? pBlock : -1;
    mLastOperation = kOperationRead;
    if (lRead != static_cast<size_t>(kBlockSize))
        return false;
    Decrypt(mCipherBlock, mPlain);
    return true;
}

bool EkzEncryptedFile::FlushBlock(EkzInt64 pBlock)
{
    if (pBlock < 0)
        return true;
    Encrypt(mPlain, mCipherBlock);
    if (!(mLastOperation == kOperationWrite && mLastAccessedBlock == pBlock - 1))
        mNext->Seek(GetBlockBoundary(pBlock), eBegin);
    const size_t lWritten = mNext->Write(mCipherBlock, kBlockSize);
    mLastOperation = kOperationWrite;
    if (lWritten != static_cast<size_t>(kBlockSize))
    {
        // The block stays marked as not written; the stream below keeps its error.
        mLastAccessedBlock = -1;
        return false;
    }
    mLastAccessedBlock = pBlock;
    // The file's last block moves only once a block has really been written; until then GetSize
    // and Read look at mDirty and mCachedBlock as well.
    if (pBlock > mLastBlock)
        mLastBlock = pBlock;
    mDirty = false;
    return true;
}

// Makes pBlock the one in mPlain. With pFetch false its old content is not read, which suits only
// a caller about to overwrite the whole block. If the flush fails, the old block stays cached and
// marked as changed, so its data is not lost.
bool EkzEncryptedFile::CacheBlock(EkzInt64 pBlock, bool pFetch)
{
    if (pBlock == mCachedBlock)
        return true;
    if (mDirty && !FlushBlock(mCachedBlock))
        return false;
    // No block counts as cached while the fetch runs, so a failed one cannot leave mPlain passing
    // for pBlock.
    mCachedBlock = -1;
    if (pFetch)
    {
        if (!FetchBlock(pBlock))
            return false;
    }
    else
        std::memset(mPlain, 0, sizeof(mPlain));
    mCachedBlock = pBlock;
    return true;
}

bool EkzEncryptedFile::Open(const char* pFileName, EMode pMode, bool pBinary, unsigned int pCacheSize)
{
    mPosition = mStartOffset;
    ResetBlocks();
    // Any mode but eReadOnly becomes eCreateReadWrite, because changing part of a block means
    // reading and decrypting it first.
    const bool lResult =
        EkzChainedFile::Open(pFileName, pMode == eReadOnly ? eReadOnly : eCreateReadWrite, pBinary, pCacheSize);
    if (!lResult || !mNext)
    {
        mLastBlock = -1;
        return lResult;
    }
    FindLastBlockIndex();
    // Brings the stream in line with mPosition, set above to the first encrypted byte. To reach
    // the clear header, a caller seeks below the start offset.
    mNext->Seek(mStartOffset, eBegin);
    return true;
}

bool EkzEncryptedFile::Close()
{
    bool lResult = true;
    // The flush must precede ResetBlocks, which clears the very marks it relies on, and the
    // closing of the chain.
    if (mMode == eModeWriting && mDirty && IsOpen())
        lResult = FlushBlock(mCachedBlock);
    std::memset(mPlain, 0, sizeof(mPlain));
    ResetBlocks();
    const bool lClosed = EkzChainedFile::Close();
    return lResult && lClosed;
}

void EkzEncryptedFile::Seek(EkzInt64 pOffset, ESeekPos pSeekPos)
{
    if (!mNext || !mNext->IsOpen())
        return;
    EkzInt64 lTarget = pOffset;
    if (pSeekPos == eCurrent)
        lTarget = mPosition + pOffset;
    else if (pSeekPos == eEnd)
    {
        mNext->Seek(0, eEnd);
        lTarget = mNext->Tell() + pOffset;
        // Blocks still in the cache lie beyond what the stream below holds.
        const EkzInt64 lCachedEnd = mDirty ? GetBlockBoundary(mCachedBlock + 1) + pOffset : lTarget;
        // With a start offset of 0 and blocks of 16, a stream of 32 bytes and a changed block 2 in
        // the cache, the end is 48, not 32.
        if (lCachedEnd > lTarget)
            lTarget = lCachedEnd;
    }
    if (lTarget < 0)
        return;
    // Clearing the error first makes the test below speak of this seek alone; if it fails,
    // mPosition keeps its value.
    mNext->ClearError();
    mNext->Seek(lTarget, eBegin);
    mLastAccessedBlock = -1;
    if (mNext->GetLastError() == 0)
        mPosition = lTarget;
}

EkzInt64 EkzEncryptedFile::Tell()
{
    if (!mNext || !mNext->IsOpen())
        return 0;
    if (mNext->Tell() == -1)
        return -1;
    // The stream's own position would mislead: after one byte is read from a block of 16, the
    // stream stands behind the whole block.
    return mPosition;
}

size_t EkzEncryptedFile::Read(void* pBuffer, size_t pSize)
{
    if (pSize == 0 || !pBuffer || !mNext || !mNext->IsOpen())
        return 0;
    EkzUInt8* lOut = static_cast<EkzUInt8*>(pBuffer);
    size_t lDone = 0;
    // The clear header below the start offset is read as it stands.
    if (mPosition < mStartOffset)
    {
        const EkzInt64 lClear = mStartOffset - mPosition;
        const size_t lWant = lClear < static_cast<EkzInt64>(pSize) ? static_cast<size_t>(lClear) : pSize;
        mNext->Seek(mPosition, eBegin);
        const size_t lGot = mNext->Read(lOut, lWant);
        mLastAccessedBlock = -1;
        mPosition += static_cast<EkzInt64>(lGot);
        lDone = lGot;
        // A short read in the header ends the call, since going on would put encrypted data in the
        // wrong place in the buffer.
        if (lGot != lWant)
            return lDone;
    }
    while (lDone < pSize)
    {
        const EkzInt64 lBlock = GetNearestBlockIndex(mPosition);
        // A block past the last written one exists only while it sits changed in the cache;
        // anything else there is the end of the data.
        if (lBlock > mLastBlock && !(mDirty && lBlock == mCachedBlock))
            break;
        if (!CacheBlock(lBlock, true))
            break;
        const int lOffset = GetOffsetInBlock(mPosition);
        // Each round stops at the block's end. With a start offset of 0 and blocks of 16, reading
        // 20 bytes from position 10 takes 6 from block 0 and 14 from block 1.
        size_t lCount = static_cast<size_t>(kBlockSize - lOffset);
        if (lCount > pSize - lDone)
            lCount = pSize - lDone;
        std::memcpy(lOut + lDone, mPlain + lOffset, lCount);
        lDone += lCount;
        mPosition += static_cast<EkzInt64>(lCount);
    }
    return lDone;
}

char* EkzEncryptedFile::ReadString(char* pBuffer, int pMaxSize, bool)
{
    if (!pBuffer || pMaxSize <= 0)
        return nullptr;
    if (pMaxSize == 1)
    {
        pBuffer[0] = '\0';
        return pBuffer;
    }
    int lCount = 0;
    while (lCount < pMaxSize - 1)
    {
        char lChar = 0;
        // Running out of data before a newline gives null, even though the buffer then holds the
        // characters read so far, terminated.
        if (Read(&lChar, 1) != 1)
        {
            pBuffer[lCount] = '\0';
            return nullptr;
        }
        pBuffer[lCount++] = lChar;
        if (lChar == '\n')
            break;
    }
    pBuffer[lCount] = '\0';
    return pBuffer;
}

// Returns the bytes taken over, not the bytes stored below: the last block touched stays in the
// cache, and an error in writing it shows up only in a later call.
size_t EkzEncryptedFile::Write(const void* pData, size_t pSize)
{
    if (pSize == 0 || !pData || !mNext || !mNext->IsOpen() || mMode != eModeWriting)
        return 0;
    const EkzUInt8* lIn = static_cast<const EkzUInt8*>(pData);
    size_t lDone = 0;
    if (mPosition < mStartOffset)
    {
        const EkzInt64 lClear = mStartOffset - mPosition;
        const size_t lWant = lClear < static_cast<EkzInt64>(pSize) ? static_cast<size_t>(lClear) : pSize;
        mNext->Seek(mPosition, eBegin);
        const size_t lPut = mNext->Write(lIn, lWant);
        mLastAccessedBlock = -1;
        mPosition += static_cast<EkzInt64>(lPut);
        lDone = lPut;
        if (lPut != lWant)
            return lDone;
    }
    while (lDone < pSize)
    {
        const EkzInt64 lBlock = GetNearestBlockIndex(mPosition);
        const int lOffset = GetOffsetInBlock(mPosition);
        size_t lCount = static_cast<size_t>(kBlockSize - lOffset);
        if (lCount > pSize - lDone)
            lCount = pSize - lDone;
        // A block overwritten from end to end need not be read first; a partly changed one must
        // be, or its other bytes would be lost. With blocks of 16, writing 20 bytes at a block's
        // start skips the read for the first block and needs it for the second.
        const bool lWhole = lOffset == 0 && lCount == static_cast<size_t>(kBlockSize);
        if (!CacheBlock(lBlock, !lWhole))
            break;
        std::memcpy(mPlain + lOffset, lIn + lDone, lCount);
        mDirty = true;
        lDone += lCount;
        mPosition += static_cast<EkzInt64>(lCount);
    }
    return lDone;
}

// Refused for any size, without touching the stream below.
bool EkzEncryptedFile::Truncate(EkzInt64)
{
    return false;
}

bool EkzEncryptedFile::EndOfFile() const
{
    return false;
}

// The size counts whole blocks, as the length of the data itself is not recorded: 20 bytes written
// from a start offset of 0 with blocks of 16 give 32. Callers needing the exact length must keep
// it themselves.
EkzInt64 EkzEncryptedFile::GetSize()
{
    if (!mNext || !mNext->IsOpen())
        return 0;
    EkzInt64 lLast = mLastBlock;
    if (mDirty && mCachedBlock > lLast)
        lLast = mCachedBlock;
    return lLast < 0 ? mStartOffset : GetBlockBoundary(lLast + 1);
}

void EkzEncryptedFile::GetMemoryFileInfo(void** pMemPtr, size_t& pSize)
{
    // The block of an encrypted memory file is only complete once the last block is flushed.
    if (mMode == eModeWriting && mDirty && IsOpen())
        FlushBlock(mCachedBlock);
    // The flushed block stays cached, so writing can go on, but the pointer should be asked for
    // again afterwards because writing grows the memory.
    EkzChainedFile::GetMemoryFileInfo(pMemPtr, pSize);
}
