#ifndef EKZSDK_FILEIO_EKZ_EKZENCRYPTEDFILE_H
#define EKZSDK_FILEIO_EKZ_EKZENCRYPTEDFILE_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"

// A layer that encrypts everything from its start offset to the end of the file with
// Twofish-128 in ECB mode, one 16-byte block at a time; the last block is completed with zeros.
// Positions above it stay absolute file positions, as if the file were plain. One block is held
// in clear; consecutive blocks are read or written without seeking.
class EkzEncryptedFile : public EkzChainedFile
{
public:
    static constexpr int kBlockSize = 16;
    static constexpr int kKeySize = 16;

    EkzEncryptedFile(const EkzUInt8* pKey, EkzInt64 pStartOffset, EkzChainedFile* pNext, EMode pMode,
                     bool pOwnsNext);
    ~EkzEncryptedFile() override;
    EkzEncryptedFile(const EkzEncryptedFile&) = delete;
    EkzEncryptedFile& operator=(const EkzEncryptedFile&) = delete;

    using EkzChainedFile::Open;
    bool Open(const char* pFileName, EMode pMode, bool pBinary, unsigned int pCacheSize) override;
    bool Close() override;
    void Seek(EkzInt64 pOffset, ESeekPos pSeekPos = eBegin) override;
    EkzInt64 Tell() override;
    size_t Read(void* pBuffer, size_t pSize) override;
    char* ReadString(char* pBuffer, int pMaxSize, bool pStopAtWhiteSpace = false) override;
    size_t Write(const void* pData, size_t pSize) override;
    // An encrypted file cannot be cut.
    bool Truncate(EkzInt64 pSize) override;
    bool EndOfFile() const override;
    // The physical size: the start offset plus 16 bytes a block. Readers bound their reads by it.
    EkzInt64 GetSize() override;
    void GetMemoryFileInfo(void** pMemPtr, size_t& pSize) override;

    EkzInt64 GetNearestBlockIndex(EkzInt64 pPosition) const { return (pPosition - mStartOffset) / kBlockSize; }
    EkzInt64 GetBlockBoundary(EkzInt64 pBlock) const { return mStartOffset + kBlockSize * pBlock; }
    EkzInt64 GetNearestBlockBoundary(EkzInt64 pPosition) const
    {
        return GetBlockBoundary(GetNearestBlockIndex(pPosition));
    }
    int GetOffsetInBlock(EkzInt64 pPosition) const
    {
        return static_cast<int>((pPosition - mStartOffset) % kBlockSize);
    }
    EkzInt64 GetLastBlockIndex() const { return mLastBlock; }

    void Encrypt(const EkzUInt8* pIn, EkzUInt8* pOut) const;
    void Decrypt(const EkzUInt8* pIn, EkzUInt8* pOut) const;

private:
    // Makes block pBlock the cached one; pFetch reads it first (else it is zeros until written).
    bool CacheBlock(EkzInt64 pBlock, bool pFetch);
    bool FetchBlock(EkzInt64 pBlock);
    bool FlushBlock(EkzInt64 pBlock);
    void FindLastBlockIndex();
    void ResetBlocks();

    struct Cipher;
    Cipher* mCipher;
    EkzInt64 mPosition;
    EkzInt64 mCachedBlock;
    EkzInt64 mLastAccessedBlock;
    EkzInt64 mLastBlock;
    // 1 after a block read, 3 after a block write, 0 before either.
    int mLastOperation;
    // The cached block differs from what the file holds.
    bool mDirty;
    EkzUInt8 mPlain[kBlockSize];
    EkzUInt8 mCipherBlock[kBlockSize];
};

#endif
