#ifndef EKZSDK_CORE_BASE_EKZFILE_H
#define EKZSDK_CORE_BASE_EKZFILE_H

#include "ekzsdk/core/arch/ekzfilestatus.h"
#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzstring.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>

class EkzStream;

// A file over the C library's buffered files or over a host's stream.
//
// A write the disk refuses is never reported as written: Write returns what was really
// accepted, the refusal stays recorded until the file is closed (GetLastError is nonzero,
// later writes accept nothing), and Close returns false, so a cut-short file never looks
// like a saved one.
class EkzFile
{
public:
    enum EMode
    {
        eNone = 0,
        eReadOnly = 1,
        eReadWrite = 2,
        eCreateWriteOnly = 3,
        eCreateReadWrite = 4,
        eCreateAppend = 5
    };

    enum ESeekPos
    {
        eBegin = 0,
        eCurrent = 1,
        eEnd = 2
    };

    EkzFile();
    virtual ~EkzFile();
    EkzFile(const EkzFile&) = delete;
    EkzFile& operator=(const EkzFile&) = delete;

    virtual bool Open(const char* pFileName, EMode pMode, bool pBinary = true);
    virtual bool Open(EkzStream* pStream, void* pStreamData, const char* pMode);
    virtual bool Close();
    virtual void Seek(EkzInt64 pOffset, ESeekPos pSeekPos = eBegin);
    virtual EkzInt64 Tell();
    virtual size_t Read(void* pBuffer, size_t pSize);
    virtual char* ReadString(char* pBuffer, int pMaxSize, bool pStopAtWhiteSpace = false);
    virtual size_t Write(const void* pData, size_t pSize);
    virtual bool WriteFormat(const char* pFormat, ...);
    virtual bool Truncate(EkzInt64 pSize);
    virtual bool EndOfFile() const;
    virtual EkzInt64 GetSize();
    virtual void GetMemoryFileInfo(void** pMemPtr, size_t& pSize);

    bool IsOpen() const { return mIsOpen; }
    bool IsStream() const { return mIsStream; }
    EkzString GetFilePathName() const;
    EMode GetFileMode() const { return mMode; }
    // Nonzero after an error, and from a refused write until the file is closed.
    int GetLastError() const;
    // Clears the C library's or the stream's indicator; a refused write stays recorded.
    void ClearError();

    // WriteFormat's buffer: at most 16,383 characters are written, longer output is cut.
    static const int kFormatBufferSize = 16384;

protected:
    // Formats into a bounded buffer and writes it through the virtual Write.
    bool WriteFormatV(const char* pFormat, va_list pArgs);
    // Records that data handed to the file did not reach it.
    void SetWriteFailed() { mWriteFailed = true; }
    bool WriteFailed() const { return mWriteFailed; }

    FILE* mFile;
    EkzStream* mStream;
    bool mIsOpen;
    bool mIsStream;
    EMode mMode;
    EkzString mFileName;

private:
    bool mWriteFailed;
};

// A file over a caller's memory block, read only.
class EkzReadOnlyMemoryFile : public EkzFile
{
public:
    EkzReadOnlyMemoryFile();
    EkzReadOnlyMemoryFile(const void* pMemPtr, size_t pSize);
    ~EkzReadOnlyMemoryFile() override;

    bool Open(const char* pFileName, EMode pMode, bool pBinary = true) override;
    bool Open(EkzStream* pStream, void* pStreamData, const char* pMode) override;
    bool Close() override;
    void Seek(EkzInt64 pOffset, ESeekPos pSeekPos = eBegin) override;
    EkzInt64 Tell() override;
    size_t Read(void* pBuffer, size_t pSize) override;
    char* ReadString(char* pBuffer, int pMaxSize, bool pStopAtWhiteSpace = false) override;
    // Nothing is written to a read-only block.
    size_t Write(const void* pData, size_t pSize) override;
    bool Truncate(EkzInt64 pSize) override;
    bool EndOfFile() const override;
    EkzInt64 GetSize() override;
    virtual bool Open(const void* pMemPtr, size_t pSize);

protected:
    void OpenBlock(const void* pMemPtr, size_t pSize, EMode pMode);

    const EkzUInt8* mMemPtr;
    EkzUInt64 mSize;
    EkzUInt64 mPosition;
};

// A file over a writable block from EkzMalloc, which grows through EkzRealloc. The caller
// takes the block with GetMemoryFileInfo before Close and frees it with EkzFree.
class EkzMemoryFile : public EkzReadOnlyMemoryFile
{
public:
    EkzMemoryFile();
    EkzMemoryFile(void* pMemPtr, size_t pSize);
    ~EkzMemoryFile() override;

    using EkzReadOnlyMemoryFile::Open;
    bool Open(const void* pMemPtr, size_t pSize) override;
    virtual bool Open(void* pMemPtr, size_t pSize);
    bool Close() override;
    size_t Write(const void* pData, size_t pSize) override;
    // Only shortens: the bytes past the new size are gone, the position stays within it.
    bool Truncate(EkzInt64 pSize) override;
    void GetMemoryFileInfo(void** pMemPtr, size_t& pSize) override;

private:
    EkzUInt8* mBlock;
};

// A disk file read and written through a buffer of its own (8 KiB unless set before Open).
class EkzCachedFile : public EkzFile
{
public:
    EkzCachedFile();
    ~EkzCachedFile() override;

    // Takes effect at the next Open: the buffer of an open file keeps the size it was made with.
    void SetCacheSize(size_t pSize) { mCacheSize = pSize; }
    size_t GetCacheSize() const { return mCacheSize; }

    bool Open(const char* pFileName, EMode pMode, bool pBinary = true) override;
    using EkzFile::Open;
    bool Close() override;
    void Seek(EkzInt64 pOffset, ESeekPos pSeekPos = eBegin) override;
    EkzInt64 Tell() override;
    size_t Read(void* pBuffer, size_t pSize) override;
    char* ReadString(char* pBuffer, int pMaxSize, bool pStopAtWhiteSpace = false) override;
    size_t Write(const void* pData, size_t pSize) override;
    bool Truncate(EkzInt64 pSize) override;
    bool EndOfFile() const override;
    EkzInt64 GetSize() override;
    void GetMemoryFileInfo(void** pMemPtr, size_t& pSize) override;

    static const size_t kDefaultCacheSize = 8192;
    static const size_t kMaxCacheSize = 33554432;

private:
    bool IsWriting() const { return mMode == eCreateWriteOnly || mMode == eCreateReadWrite; }
    // Writes the valid bytes of the buffer; false when the disk took fewer.
    bool FlushBuffer();
    // One read of the buffer size into the buffer; the count read.
    size_t FillBuffer();
    // The text reading of the read mode, from the buffer and the file position.
    char* ReadBufferedString(char* pBuffer, int pMaxSize, bool pStopAtWhiteSpace);
    void ResetBuffer();

    size_t mCacheSize;
    // The size the buffer was allocated with.
    size_t mBufferSize;
    EkzUInt8* mBuffer;
    bool mBufferValid;
    size_t mBufferPosition;
    size_t mBufferCount;
    EkzInt64 mFilePosition;
};

// Whole-file operations on C-string paths.
class EkzFileUtils
{
public:
    static bool Delete(const char* pFileName);
    static bool Rename(const char* pOldName, const char* pNewName);
    static bool Copy(const char* pDestination, const char* pSource);
    static EkzInt64 Size(const char* pFileName);
    // Files and folders alike.
    static bool Exist(const char* pFileName);
    static bool IsReadOnly(const char* pFileName);
    static int GetLastDate(const char* pFileName);
    static bool SetLastDate(const char* pFileName, int pDate);
    // Reads one line; "\r\n", a lone '\r' and '\n' all end it.
    static char* FGets(char* pBuffer, int pMaxSize, FILE* pFile);
};

FILE* OpenFileW(const char* pFileName, const char* pMode);
bool GetFileStat(EkzStatBuf* pStat, const char* pFileName);
bool SetFileTime(const char* pFileName, EkzInt64 pAccessTime, EkzInt64 pModificationTime);

// Creates a new file with a unique name beginning with the prefix in the folder (the
// system temporary folder when the folder is null, empty or missing), exclusively and
// owner-only, and opens it "wb+"; its path comes back with it. Null when none could be made.
FILE* EkzOpenTemporaryFile(const char* pFolder, const char* pPrefix, EkzString& pPath);

// Opens a file for writing, at its end unless truncated; a new one is readable and writable by
// the owner only. Null for a symbolic link or anything but a regular file under the name, so
// that a file of a fixed name in a shared folder cannot be redirected.
FILE* EkzOpenPrivateFile(const char* pFileName, bool pTruncate);

#endif
