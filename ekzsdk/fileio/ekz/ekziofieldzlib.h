#ifndef EKZSDK_FILEIO_EKZ_EKZIOFIELDZLIB_H
#define EKZSDK_FILEIO_EKZ_EKZIOFIELDZLIB_H

#include "ekzsdk/core/arch/ekztypes.h"

class EkzChainedFile;

// Receives the bytes a compressor or decompressor produces.
class EkzIOFieldZlibConsumer
{
public:
    virtual ~EkzIOFieldZlibConsumer();
    // Takes bytes; answers how many it took.
    virtual EkzInt64 Write(const void* pBuffer, EkzInt64 pLength) = 0;
    // Memory the decompressor may write into directly; none by default (null, 0).
    virtual void GetDirectWriteBuffer(void*& pBuffer, EkzInt64& pLength);
};

// Writes what it receives to a chained file stream.
class EkzIOFieldZlibFileConsumer : public EkzIOFieldZlibConsumer
{
public:
    explicit EkzIOFieldZlibFileConsumer(EkzChainedFile* pStream);
    EkzInt64 Write(const void* pBuffer, EkzInt64 pLength) override;

private:
    EkzChainedFile* mStream;
};

// Fills a caller's block of fixed capacity, which the decompressor writes into directly.
class EkzFieldZlibBufferConsumer : public EkzIOFieldZlibConsumer
{
public:
    EkzFieldZlibBufferConsumer(void* pBuffer, EkzInt64 pCapacity);
    // Takes what still fits; the bytes are not copied when they already lie in place.
    EkzInt64 Write(const void* pBuffer, EkzInt64 pLength) override;
    void GetDirectWriteBuffer(void*& pBuffer, EkzInt64& pLength) override;
    EkzInt64 GetFillCount() const { return mFill; }

private:
    char* mBuffer;
    EkzInt64 mCapacity;
    EkzInt64 mFill = 0;
};

// The zlib streams of compressed array values: at most one deflate and one inflate stream open
// at a time, each with its own 64 KiB output buffer. Failures are reported only by results.
class EkzIOFieldZlib
{
public:
    // One heap block: the zlib stream state, then the output buffer.
    struct EkzCookie;
    class Implementation;

    static constexpr int kOutputBufferSize = 65536;
    static constexpr int kDefaultLevel = 3;

    EkzIOFieldZlib();
    ~EkzIOFieldZlib();
    EkzIOFieldZlib(const EkzIOFieldZlib&) = delete;
    EkzIOFieldZlib& operator=(const EkzIOFieldZlib&) = delete;

    // Made on first use, at level 3.
    Implementation* GetImpl();
    // 0 to 9; any other value is ignored. For streams started afterwards.
    void CompressionLevel(int pLevel);
    // True from 1024 bytes of raw data on.
    bool IsCompressionRecommended(const void* pValues, int pCount, int pValuesPerEntry, int pStride,
                                  int pElementWidth) const;

    // Null while a compression stream is open or when zlib cannot start one.
    EkzCookie* StartCompressBuffer();
    // The bytes handed to the consumer; 0 or less on failure (negated count handed over).
    EkzInt64 CompressBufferChunk(EkzCookie* pCookie, EkzIOFieldZlibConsumer& pConsumer, const void* pValues,
                                 int pCount, int pValuesPerEntry, int pStride, int pElementWidth);
    // Finishes and releases the stream; the bytes handed over in this step, 0 or less on failure.
    EkzInt64 EndCompressBuffer(EkzCookie* pCookie, EkzIOFieldZlibConsumer& pConsumer);
    // Releases the stream without finishing it.
    void EndCompressBuffer(EkzCookie* pCookie);
    EkzInt64 CompressBuffer(EkzIOFieldZlibConsumer& pConsumer, const void* pValues, int pCount,
                            int pValuesPerEntry, int pStride, int pElementWidth);

    EkzCookie* StartDecompressBuffer();
    // The input bytes consumed; negative on failure, and when last is set and the stream did
    // not end.
    EkzInt64 DecompressBufferChunk(EkzCookie* pCookie, EkzIOFieldZlibConsumer& pConsumer, const void* pData,
                                   EkzInt64 pLength, bool pLast);
    void EndDecompressBuffer(EkzCookie* pCookie);
    // -1 when the stream fails or does not end within the data.
    EkzInt64 DecompressBuffer(EkzIOFieldZlibConsumer& pConsumer, const void* pData, EkzInt64 pLength);

private:
    // Deflates one input with the zlib flush mode, handing every filled output buffer on and
    // adding what the consumer took to pHanded; false on failure.
    bool Deflate(EkzCookie* pCookie, EkzIOFieldZlibConsumer& pConsumer, const void* pData, size_t pLength,
                 int pFlush, EkzInt64& pHanded);

    Implementation* mImpl = nullptr;
};

#endif
