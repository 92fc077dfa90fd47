#ifndef EKZSDK_FILEIO_EKZ_EKZCHAINEDFILE_H
#define EKZSDK_FILEIO_EKZ_EKZCHAINEDFILE_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/base/ekzstring.h"

#include <cstddef>

class EkzStream;

// A stackable stream with the interface of a file. A layer either forwards every call to the
// layer below it or, at the end of the chain, to the file object it holds (a plain or buffered
// file opened by path, a file the caller opened, an in-memory file or a stream). Layers that
// transform bytes derive from it and sit on top; questions about the file itself are always
// answered by the end of the chain.
class EkzChainedFile : public EkzFile
{
public:
    // The layer's own state of use: closed, reading, a stream opened for writing, writing.
    enum
    {
        eModeClosed = 0,
        eModeReading = 1,
        eModeStreamWriting = 2,
        eModeWriting = 3
    };

    EkzChainedFile(EkzInt64 pStartOffset, EkzChainedFile* pNext, int pMode, bool pOwnsNext);
    ~EkzChainedFile() override;

    // Without a cache size the file is opened without a buffer of its own.
    bool Open(const char* pFileName, EMode pMode, bool pBinary = true) override;
    // A cache size in KiB other than 0 opens a buffered file with that buffer.
    virtual bool Open(const char* pFileName, EMode pMode, bool pBinary, unsigned int pCacheSize);
    bool Open(EkzStream* pStream, void* pStreamData, const char* pMode) override;
    bool Close() override;
    void Seek(EkzInt64 pOffset, ESeekPos pSeekPos = eBegin) override;
    EkzInt64 Tell() override;
    size_t Read(void* pBuffer, size_t pSize) override;
    char* ReadString(char* pBuffer, int pMaxSize, bool pStopAtWhiteSpace = false) override;
    size_t Write(const void* pData, size_t pSize) override;
    // Output longer than the format buffer is written whole from a block of its own size.
    bool WriteFormat(const char* pFormat, ...) override
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    bool Truncate(EkzInt64 pSize) override;
    bool EndOfFile() const override;
    EkzInt64 GetSize() override;
    // The block of the memory file at the end of the chain; none (null, 0) for other files.
    void GetMemoryFileInfo(void** pMemPtr, size_t& pSize) override;

    // Adopts a file the caller opened and keeps owning; false for none.
    bool Open(EkzFile* pFile);
    // An in-memory file over the block; writing grows it through the allocation hooks.
    bool Open(void* pMemPtr, size_t pSize);

    bool IsOpen() const;
    EkzString GetFilePathName() const;
    // The mode of this layer's own file: eNone for a layer that forwards.
    EMode GetFileMode() const;
    int GetLastError() const;
    void ClearError();

    // The layer's state of use (eModeClosed ... eModeWriting).
    int GetMode() const
    {
        return mMode;
    }
    EkzInt64 GetStartOffset() const
    {
        return mStartOffset;
    }
    EkzChainedFile* GetNext() const
    {
        return mNext;
    }
    // This layer's own file object, none for a layer that forwards.
    EkzFile* GetFile() const
    {
        return mFile;
    }

protected:
    // The layer at the end of the chain.
    const EkzChainedFile* GetLast() const;
    // Writes the formatted text through the next layer or the file.
    bool WriteFormatV(const char* pFormat, va_list pArgs);
    // Replaces this layer's file object, deleting an owned one.
    void SetFile(EkzFile* pFile, bool pOwnsFile);

    EkzInt64 mStartOffset;
    EkzChainedFile* mNext;
    int mMode;
    EkzFile* mFile;
    bool mOwnsNext;
    bool mOwnsFile;
    // The size of a read-only buffered file once measured (-1 before): measuring moves the
    // file to its end and drops its buffer, and every level of a read asks for it.
    EkzInt64 mMeasuredSize;
};

// A layer that computes the CRC-32 (polynomial 0x04C11DB7, most significant bit first, start
// value 0xFFFFFFFF, final complement) of the whole file. A checked file carries, as its last
// 4 bytes, the complemented CRC of everything before them, most significant byte first.
class EkzCRCFile : public EkzChainedFile
{
public:
    // The register left by running the CRC over a file that ends with its own valid CRC.
    static constexpr EkzUInt32 kCrcResidue = 0xC704DD7Bu;
    static constexpr EkzUInt32 kCrcPolynomial = 0x04C11DB7u;

    EkzCRCFile(EkzInt64 pStartOffset, EkzChainedFile* pNext, int pMode, bool pOwnsNext);
    // A layer that writes and owns what is below it closes with its CRC appended; a layer
    // chained on someone else's stream leaves that stream alone.
    ~EkzCRCFile() override;

    // In writing mode, appends the CRC of everything written, then closes the chain.
    bool Close() override;

    void MakeCrcTable();
    // The register after every byte of the file, from position 0; the position is kept.
    EkzUInt32 ReadCrc();
    // True when reading a file of at least 4 bytes that ends with its valid CRC.
    bool CheckCrc();

    // Continues a register over a block, so callers can checksum without a stream.
    EkzUInt32 UpdateCrc(EkzUInt32 pRegister, const void* pData, size_t pSize) const;

private:
    EkzUInt32 mCrcTable[256];
};

#endif
