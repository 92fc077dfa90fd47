/*
 * Offers one file interface over a C library file, a host stream, a caller's memory block or a
 * disk file with its own buffer, plus static helpers that work on file names. A call first checks
 * that the file is open and then goes to whichever back end the opening chose. A short write is
 * remembered until Close, which then returns false, so a caller may check once at the end. The
 * buffered file calls the plain one for its disk access and has to keep its own position
 * bookkeeping in step with the disk.
 */
#include "ekzsdk/core/base/ekzfile.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/internal/ekzfilesystem.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzstream.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <new>

#ifdef __linux__
#include <cerrno>
#include <unistd.h>
#endif

namespace
{
// Null for any mode without letters, eNone among them; EkzFile::Open takes that as a refusal.
const char* ModeLetters(EkzFile::EMode pMode)
{
    switch (pMode)
    {
    case EkzFile::eReadOnly:
        return "r";
    case EkzFile::eReadWrite:
        return "r+";
    case EkzFile::eCreateWriteOnly:
        return "w";
    case EkzFile::eCreateReadWrite:
        return "w+";
    case EkzFile::eCreateAppend:
        return "a";
    default:
        return nullptr;
    }
}

// Word reading of a disk file: leading white space skipped, the ending one pushed back.
char* ReadWord(char* pBuffer, int pMaxSize, FILE* pFile)
{
    // Held as an int so that EOF stays distinct from every byte value.
    int lChar;
    do
        lChar = std::fgetc(pFile);
    while (lChar != EOF && std::isspace(lChar));
    pBuffer[0] = '\0';
    if (lChar == EOF)
        return nullptr;
    int lStored = 0;
    while (lStored < pMaxSize - 1)
    {
        pBuffer[lStored++] = static_cast<char>(lChar);
        // The buffer is full and its last character already stored, so lChar is set to EOF to keep
        // it from being pushed back as well. With a size of 4, "hello" gives "hel" and the next
        // read starts at the second "l".
        if (lStored == pMaxSize - 1)
        {
            lChar = EOF;
            break;
        }
        lChar = std::fgetc(pFile);
        if (lChar == EOF || std::isspace(lChar))
            break;
    }
    // A size of 1 stores nothing, so the character read stays for the next read.
    if (lChar != EOF)
        std::ungetc(lChar, pFile);
    pBuffer[lStored] = '\0';
    return pBuffer;
}
} // namespace

// ---------------------------------------------------------------------------------------
// EkzFile

EkzFile::EkzFile()
    : mFile(nullptr), mStream(nullptr), mIsOpen(false), mIsStream(false), mMode(eNone), mWriteFailed(false)
{
}

EkzFile::~EkzFile()
{
    // A destructor cannot reach an override of a more derived class, so each class here closes
    // itself in its own destructor. By the time this one runs for a derived object, mIsOpen is
    // already false and Close does nothing.
    EkzFile::Close();
}

bool EkzFile::Open(const char* pFileName, EMode pMode, bool pBinary)
{
    if (mIsOpen)
        Close();
    const char* lLetters = ModeLetters(pMode);
    if (!pFileName || !lLetters)
        return false;
    if (pMode == eReadOnly && !EkzFileUtils::Exist(pFileName))
        return false;
    if (EkzPathUtils::Exist(pFileName))
        return false;
    // Room for the longest case: "r+", one letter for binary or text, and the terminator.
    char lMode[4] = {0};
    std::strcpy(lMode, lLetters);
    std::strcat(lMode, pBinary ? "b" : "t");
    mFile = EkzOsOpenFile(pFileName, lMode);
    if (!mFile)
        return false;
    mStream = nullptr;
    mIsStream = false;
    mIsOpen = true;
    mMode = pMode;
    mFileName = pFileName;
    mWriteFailed = false;
    return true;
}

bool EkzFile::Open(EkzStream* pStream, void* pStreamData, const char* pMode)
{
    (void)pMode;
    if (!pStream)
        return false;
    if (mIsOpen)
        Close();
    mStream = pStream;
    mIsStream = true;
    mWriteFailed = false;
    // The stream's own answer decides whether the file counts as open. After a refusal the other
    // methods see mIsOpen false and leave the stream alone, apart from ClearError.
    mIsOpen = mStream->Open(pStreamData);
    return mIsOpen;
}

bool EkzFile::Close()
{
    if (!mIsOpen)
        return true;
    mIsOpen = false;
    bool lResult = true;
    if (mIsStream)
    {
        // The stream is closed and forgotten but not deleted; the object stays with whoever passed
        // it to Open.
        lResult = mStream ? mStream->Close() : true;
        mStream = nullptr;
        mIsStream = false;
    }
    else
    {
        lResult = mFile ? std::fclose(mFile) == 0 : true;
        mFile = nullptr;
        mMode = eNone;
        mFileName.Clear();
    }
    // Data the file refused earlier means the file on disk is not what the caller wrote.
    if (mWriteFailed)
        lResult = false;
    mWriteFailed = false;
    return lResult;
}

void EkzFile::Seek(EkzInt64 pOffset, ESeekPos pSeekPos)
{
    if (!mIsOpen)
        return;
    if (mIsStream)
    {
        if (mStream)
            mStream->Seek(pOffset, pSeekPos);
        return;
    }
    if (mFile)
        EkzOsSeek(mFile, pOffset, static_cast<int>(pSeekPos));
}

EkzInt64 EkzFile::Tell()
{
    // A closed file reports position 0, the same as an open one at its start.
    if (!mIsOpen)
        return 0;
    if (mIsStream)
        return mStream ? mStream->GetPosition() : 0;
    return mFile ? EkzOsTell(mFile) : 0;
}

size_t EkzFile::Read(void* pBuffer, size_t pSize)
{
    if (!mIsOpen || !pBuffer)
        return 0;
    if (mIsStream)
    {
        // The host's count is held to the request: callers trust it as the bytes now in the buffer.
        const EkzUInt64 lRead = mStream ? mStream->Read(pBuffer, pSize) : 0;
        return static_cast<size_t>(std::min<EkzUInt64>(lRead, pSize));
    }
    return mFile ? std::fread(pBuffer, 1, pSize, mFile) : 0;
}

char* EkzFile::ReadString(char* pBuffer, int pMaxSize, bool pStopAtWhiteSpace)
{
    if (!mIsOpen || !pBuffer || pMaxSize <= 0)
        return nullptr;
    if (mIsStream)
        return mStream ? mStream->ReadString(pBuffer, pMaxSize, pStopAtWhiteSpace) : nullptr;
    if (!mFile)
        return nullptr;
    if (pStopAtWhiteSpace)
        return ReadWord(pBuffer, pMaxSize, mFile);
    return EkzFileUtils::FGets(pBuffer, pMaxSize, mFile);
}

size_t EkzFile::Write(const void* pData, size_t pSize)
{
    // Past a refused write the file has a hole; nothing more is accepted until it is closed.
    if (!mIsOpen || !pData || mWriteFailed)
        return 0;
    size_t lWritten = 0;
    if (mIsStream)
        lWritten =
            mStream ? static_cast<size_t>(std::min<EkzUInt64>(mStream->Write(pData, pSize), pSize)) : 0;
    else if (mFile)
        lWritten = std::fwrite(pData, 1, pSize, mFile);
    // One short write marks the whole file as failed until it is closed or opened again: later
    // writes return 0, GetLastError gives at least a non-zero value and Close returns false. A
    // request for 0 bytes cannot trigger this.
    if (lWritten < pSize)
        mWriteFailed = true;
    return lWritten;
}

bool EkzFile::WriteFormatV(const char* pFormat, va_list pArgs)
{
    if (!mIsOpen || !pFormat)
        return false;
    char* lBuffer = static_cast<char*>(EkzMalloc(kFormatBufferSize));
    const int lFormatted = std::vsnprintf(lBuffer, kFormatBufferSize, pFormat, pArgs);
    bool lResult = false;
    if (lFormatted >= 0)
    {
        // vsnprintf returns the length the whole text would have, which may exceed the buffer. The
        // minimum keeps Write to the characters really stored, without the terminator. A negative
        // result is a formatting error and writes nothing.
        const size_t lLen =
            std::min(static_cast<size_t>(lFormatted), static_cast<size_t>(kFormatBufferSize - 1));
        lResult = Write(lBuffer, lLen) == lLen;
    }
    EkzFree(lBuffer);
    return lResult;
}

bool EkzFile::WriteFormat(const char* pFormat, ...)
{
    va_list lArgs;
    va_start(lArgs, pFormat);
    const bool lResult = WriteFormatV(pFormat, lArgs);
    va_end(lArgs);
    return lResult;
}

bool EkzFile::Truncate(EkzInt64 pSize)
{
    if (!mIsOpen || mIsStream || !mFile)
        return false;
    return EkzOsTruncate(mFile, pSize);
}

bool EkzFile::EndOfFile() const
{
    if (!mIsOpen || mIsStream || !mFile)
        return false;
    // feof becomes true only after a read has run into the end. A file positioned exactly at its
    // end still gives false until the next read; a stream gives false throughout.
    return std::feof(mFile) != 0;
}

EkzInt64 EkzFile::GetSize()
{
    if (!mIsOpen)
        return 0;
    // The size is found by moving to the end and asking for the position, so the old position has
    // to be saved first and restored afterwards.
    const EkzInt64 lPosition = Tell();
    Seek(0, eEnd);
    const EkzInt64 lSize = Tell();
    Seek(lPosition, eBegin);
    return lSize;
}

void EkzFile::GetMemoryFileInfo(void** pMemPtr, size_t& pSize)
{
    (void)pMemPtr;
    (void)pSize;
}

EkzString EkzFile::GetFilePathName() const
{
    return mIsOpen ? mFileName : EkzString();
}

int EkzFile::GetLastError() const
{
    if (!mIsOpen)
        return 0;
    int lError = 0;
    if (mIsStream)
        lError = mStream ? mStream->GetError() : 0;
    else if (mFile)
        lError = std::ferror(mFile);
    // An error of the device or stream comes first; 1 stands in when only an earlier short write
    // is on record.
    return lError != 0 ? lError : (mWriteFailed ? 1 : 0);
}

void EkzFile::ClearError()
{
    // mWriteFailed is deliberately not touched by this: the bytes are still absent from the file,
    // so Close goes on to return false.
    if (mIsStream)
    {
        if (mStream)
            mStream->ClearError();
    }
    else if (mFile)
        std::clearerr(mFile);
}

// ---------------------------------------------------------------------------------------
// EkzReadOnlyMemoryFile

EkzReadOnlyMemoryFile::EkzReadOnlyMemoryFile() : mMemPtr(nullptr), mSize(0), mPosition(0) {}

EkzReadOnlyMemoryFile::EkzReadOnlyMemoryFile(const void* pMemPtr, size_t pSize)
    : mMemPtr(nullptr), mSize(0), mPosition(0)
{
    if (pMemPtr)
        OpenBlock(pMemPtr, pSize, eReadOnly);
}

EkzReadOnlyMemoryFile::~EkzReadOnlyMemoryFile()
{
    EkzReadOnlyMemoryFile::Close();
}

void EkzReadOnlyMemoryFile::OpenBlock(const void* pMemPtr, size_t pSize, EMode pMode)
{
    // The block is used in place, not copied, so it has to outlive the open file. The constructors
    // and the Open methods of both memory classes end up here, which sets the fields they share.
    mMemPtr = static_cast<const EkzUInt8*>(pMemPtr);
    mSize = pSize;
    mPosition = 0;
    mIsOpen = true;
    mMode = pMode;
}

bool EkzReadOnlyMemoryFile::Open(const char*, EMode, bool)
{
    // A memory file has no name or stream to open; only the overload that takes a block can
    // succeed.
    return false;
}
bool EkzReadOnlyMemoryFile::Open(EkzStream*, void*, const char*)
{
    return false;
}

bool EkzReadOnlyMemoryFile::Open(const void* pMemPtr, size_t pSize)
{
    if (!pMemPtr)
        return false;
    Close();
    OpenBlock(pMemPtr, pSize, eReadOnly);
    return true;
}

bool EkzReadOnlyMemoryFile::Close()
{
    mMemPtr = nullptr;
    mSize = 0;
    mPosition = 0;
    mIsOpen = false;
    mMode = eNone;
    return true;
}

void EkzReadOnlyMemoryFile::Seek(EkzInt64 pOffset, ESeekPos pSeekPos)
{
    if (!mIsOpen)
        return;
    // Unsigned arithmetic: a position before the start wraps to a huge value and so ends
    // up at the size like any position past the end.
    const EkzUInt64 lOffset = static_cast<EkzUInt64>(pOffset);
    // The wrap also serves valid negative offsets: with a size of 100, eEnd and -10 add up to 90
    // modulo 2^64.
    EkzUInt64 lPosition = mPosition;
    if (pSeekPos == eBegin)
        lPosition = lOffset;
    else if (pSeekPos == eCurrent)
        lPosition = mPosition + lOffset;
    else if (pSeekPos == eEnd)
        lPosition = mSize + lOffset;
    // This keeps mPosition at or below mSize. Read, ReadString and Write subtract the two without
    // a check and would get a huge count otherwise.
    mPosition = std::min(lPosition, mSize);
}

EkzInt64 EkzReadOnlyMemoryFile::Tell()
{
    return mIsOpen ? static_cast<EkzInt64>(mPosition) : 0;
}

size_t EkzReadOnlyMemoryFile::Read(void* pBuffer, size_t pSize)
{
    if (!mIsOpen || !pBuffer)
        return 0;
    // Near the end the request is cut to what is left: at position 95 of 100, asking for 20 bytes
    // returns 5.
    const size_t lCount = static_cast<size_t>(std::min<EkzUInt64>(pSize, mSize - mPosition));
    if (lCount > 0)
        std::memcpy(pBuffer, mMemPtr + mPosition, lCount);
    mPosition += lCount;
    return lCount;
}

char* EkzReadOnlyMemoryFile::ReadString(char* pBuffer, int pMaxSize, bool pStopAtWhiteSpace)
{
    if (!mIsOpen || !pBuffer || pMaxSize < 1)
        return nullptr;
    const EkzUInt64 lCount = std::min<EkzUInt64>(static_cast<EkzUInt64>(pMaxSize - 1), mSize - mPosition);
    // Null covers both the end of the data and a buffer of size 1, which has room for the
    // terminator alone.
    if (lCount == 0)
        return nullptr;
    const EkzUInt8* lData = mMemPtr + mPosition;
    EkzUInt64 lConsumed = 0;
    size_t lStored = 0;
    while (lConsumed < lCount)
    {
        const char lChar = static_cast<char>(lData[lConsumed++]);
        // The space that ends a word is consumed but not stored, so the next read starts after it:
        // "ab cd" gives "ab" and leaves the position at 3. A newline ends the read in both modes
        // and is stored.
        if (pStopAtWhiteSpace && lChar == ' ')
            break;
        pBuffer[lStored++] = lChar;
        if (lChar == '\n')
            break;
    }
    pBuffer[lStored] = '\0';
    mPosition += lConsumed;
    return pBuffer;
}

size_t EkzReadOnlyMemoryFile::Write(const void*, size_t)
{
    return 0;
}
bool EkzReadOnlyMemoryFile::Truncate(EkzInt64)
{
    return false;
}
bool EkzReadOnlyMemoryFile::EndOfFile() const
{
    // Unlike a disk file, this is true as soon as the position reaches the size, with no failed
    // read needed. It is also true for a closed file, where both are 0.
    return mPosition >= mSize;
}
EkzInt64 EkzReadOnlyMemoryFile::GetSize()
{
    return static_cast<EkzInt64>(mSize);
}

// ---------------------------------------------------------------------------------------
// EkzMemoryFile

EkzMemoryFile::EkzMemoryFile() : mBlock(nullptr) {}

EkzMemoryFile::EkzMemoryFile(void* pMemPtr, size_t pSize) : mBlock(nullptr)
{
    if (pMemPtr)
    {
        OpenBlock(pMemPtr, pSize, eCreateReadWrite);
        mBlock = static_cast<EkzUInt8*>(pMemPtr);
    }
}

EkzMemoryFile::~EkzMemoryFile()
{
    EkzMemoryFile::Close();
}

bool EkzMemoryFile::Open(const void*, size_t)
{
    // A block that may not be changed cannot back a writable file, so the read-only form of Open
    // is refused here.
    return false;
}

bool EkzMemoryFile::Open(void* pMemPtr, size_t pSize)
{
    if (!pMemPtr)
        return false;
    // Close clears mBlock as well as the shared fields, so it has to run before the new block is
    // stored. Closing first also means that opening the same block again starts at position 0.
    Close();
    OpenBlock(pMemPtr, pSize, eCreateReadWrite);
    mBlock = static_cast<EkzUInt8*>(pMemPtr);
    return true;
}

bool EkzMemoryFile::Close()
{
    // The block is the caller's again: it is forgotten, not freed.
    mBlock = nullptr;
    return EkzReadOnlyMemoryFile::Close();
}

size_t EkzMemoryFile::Write(const void* pData, size_t pSize)
{
    if (!mIsOpen || !pData)
        return 0;
    if (mSize - mPosition < pSize)
    {
        // Checked before the sum is formed, since a wrapped size would give a short block and the
        // copy below would run past it.
        if (pSize > SIZE_MAX - mPosition)
            throw std::bad_alloc();
        const size_t lNewSize = static_cast<size_t>(mPosition) + pSize;
        // Growth is exact: at position 8 of 10, writing 5 bytes resizes the block to 13. The block
        // may move, so a pointer the caller kept is no longer valid and the current one has to
        // come from GetMemoryFileInfo. The block given to Open must therefore be one that
        // EkzRealloc can resize.
        mBlock = static_cast<EkzUInt8*>(EkzRealloc(mBlock, lNewSize));
        mMemPtr = mBlock;
        mSize = lNewSize;
    }
    if (pSize > 0)
        std::memcpy(mBlock + mPosition, pData, pSize);
    mPosition += pSize;
    return pSize;
}

bool EkzMemoryFile::Truncate(EkzInt64 pSize)
{
    if (!mIsOpen || pSize < 0 || static_cast<EkzUInt64>(pSize) > mSize)
        return false;
    // Only the recorded size shrinks; the block keeps its memory. The position is pulled back with
    // it so that it never lies past the end.
    mSize = static_cast<EkzUInt64>(pSize);
    if (mPosition > mSize)
        mPosition = mSize;
    return true;
}

void EkzMemoryFile::GetMemoryFileInfo(void** pMemPtr, size_t& pSize)
{
    if (!pMemPtr)
        return;
    *pMemPtr = mBlock;
    pSize = static_cast<size_t>(mSize);
}

// ---------------------------------------------------------------------------------------
// EkzCachedFile

EkzCachedFile::EkzCachedFile()
    : mCacheSize(kDefaultCacheSize), mBufferSize(0), mBuffer(nullptr), mBufferValid(false),
      mBufferPosition(0), mBufferCount(0), mFilePosition(0)
{
}

EkzCachedFile::~EkzCachedFile()
{
    EkzCachedFile::Close();
}

void EkzCachedFile::ResetBuffer()
{
    // Forgets the buffered bytes without writing them and leaves mBufferValid to the caller. When
    // writing, FlushBuffer has to come first or pending data is lost.
    mBufferPosition = 0;
    mBufferCount = 0;
}

bool EkzCachedFile::Open(const char* pFileName, EMode pMode, bool pBinary)
{
    (void)pBinary;
    // Closing first flushes and releases the previous file, even when the new one is then refused.
    Close();
    // An existing file is opened for reading here, also when eReadWrite is asked for. Of the
    // creating modes eCreateWriteOnly and eCreateReadWrite pass; eCreateAppend does not.
    if (pMode == eReadOnly || pMode == eReadWrite)
    {
        if (!EkzFileUtils::Exist(pFileName))
            return false;
        pMode = eReadOnly;
    }
    else if (pMode != eCreateWriteOnly && pMode != eCreateReadWrite)
        return false;
    if (!EkzFile::Open(pFileName, pMode, true))
        return false;
    // The buffer here replaces the C library's; without a second one a refused write
    // shows at the moment this buffer is written.
    std::setvbuf(mFile, nullptr, _IONBF, 0);
    if (mCacheSize == 0)
        mCacheSize = kDefaultCacheSize;
    if (mCacheSize > kMaxCacheSize)
        mCacheSize = kMaxCacheSize;
    // The buffer's size is fixed at this point and kept until Close, so a different mCacheSize
    // matters only to the next Open.
    mBufferSize = mCacheSize;
    mBuffer = static_cast<EkzUInt8*>(EkzCalloc(mBufferSize, 1));
    ResetBuffer();
    // mFilePosition has two meanings. While writing it is the file offset of the buffer's first
    // byte; while reading it is the offset just past the buffer's last byte, where the disk file
    // stands. Tell, Seek and ReadString all depend on this.
    mFilePosition = 0;
    mBufferValid = IsWriting();
    return true;
}

bool EkzCachedFile::FlushBuffer()
{
    if (mBufferCount == 0)
        return true;
    // Writes mBufferCount bytes, not mBufferPosition, because a Seek back inside the buffer leaves
    // pending bytes beyond the position. The count is not cleared, so a caller that goes on must
    // call ResetBuffer or the same bytes are written twice.
    const size_t lWritten = EkzFile::Write(mBuffer, mBufferCount);
    mFilePosition += static_cast<EkzInt64>(lWritten);
    return lWritten == mBufferCount;
}

size_t EkzCachedFile::FillBuffer()
{
    // Reads from where the disk file stands and replaces whatever the buffer held, so unread bytes
    // must be used up or given up first. A result of 0 means the end or an error; GetLastError
    // tells them apart.
    const size_t lRead = EkzFile::Read(mBuffer, mBufferSize);
    mBufferValid = lRead > 0;
    mBufferPosition = 0;
    mBufferCount = lRead;
    mFilePosition += static_cast<EkzInt64>(lRead);
    return lRead;
}

bool EkzCachedFile::Close()
{
    // Pending bytes have to go out while the buffer and the file still exist, and a failure has to
    // be recorded before EkzFile::Close, which turns it into the result.
    if (mBuffer && mIsOpen && IsWriting() && !FlushBuffer())
        SetWriteFailed();
    EkzFree(mBuffer);
    mBuffer = nullptr;
    mBufferSize = 0;
    mBufferValid = false;
    ResetBuffer();
    mFilePosition = 0;
    return EkzFile::Close();
}

void EkzCachedFile::Seek(EkzInt64 pOffset, ESeekPos pSeekPos)
{
    // Without a buffer the object is closed or was opened on a stream, and the plain file's method
    // does the work. The other methods with this test do the same.
    if (!mBuffer)
    {
        EkzFile::Seek(pOffset, pSeekPos);
        return;
    }
    if (pSeekPos == eCurrent)
    {
        // Relative to the caller's position, not the disk's, which is ahead when reading. With
        // 4096 bytes buffered from the start and 10 taken, a move by 5 leads to 15 rather than
        // 4101.
        pOffset += Tell();
        pSeekPos = eBegin;
    }
    // No file position lies before the start: the position stays where it is, as the
    // C library leaves it, instead of the buffer bookkeeping believing a negative one.
    if (pSeekPos != eEnd && pOffset < 0)
        return;
    if (pSeekPos == eEnd)
    {
        // Taken before the flush and the reset, which change the values Tell is computed from; it
        // is needed again if the seek is refused.
        const EkzInt64 lPosition = Tell();
        if (IsWriting())
        {
            if (!FlushBuffer())
                SetWriteFailed();
        }
        else
            mBufferValid = false;
        ResetBuffer();
        // A target before the start is refused by the C library; the position stays.
        if (EkzOsSeek(mFile, pOffset, SEEK_END) != 0)
        {
            EkzOsSeek(mFile, lPosition, SEEK_SET);
            mFilePosition = lPosition;
            return;
        }
        mFilePosition = EkzFile::Tell();
        return;
    }
    if (IsWriting())
    {
        // The upper bound is included: it is the place right after the last pending byte, where
        // writing normally continues. With mFilePosition 100 and 20 bytes pending, targets 100 to
        // 120 need no disk access.
        if (pOffset >= mFilePosition && pOffset <= mFilePosition + static_cast<EkzInt64>(mBufferCount))
        {
            mBufferPosition = static_cast<size_t>(pOffset - mFilePosition);
            return;
        }
        if (!FlushBuffer())
            SetWriteFailed();
        ResetBuffer();
        EkzFile::Seek(pOffset, eBegin);
        mFilePosition = pOffset;
        return;
    }
    const EkzInt64 lBufferStart = mFilePosition - static_cast<EkzInt64>(mBufferCount);
    // Here the upper bound is left out, as the buffer has no byte there to read. With
    // mFilePosition and mBufferCount both 4096, targets 0 to 4095 are served from memory.
    if (mBufferValid && pOffset >= lBufferStart && pOffset < mFilePosition)
    {
        mBufferPosition = static_cast<size_t>(pOffset - lBufferStart);
        return;
    }
    mBufferValid = false;
    ResetBuffer();
    EkzFile::Seek(pOffset, eBegin);
    mFilePosition = pOffset;
}

EkzInt64 EkzCachedFile::Tell()
{
    if (!mBuffer)
        return EkzFile::Tell();
    // Writing with mFilePosition 100 and buffer position 7 gives 107. Reading with 4096 for both
    // mFilePosition and mBufferCount and buffer position 10 gives 4096 - 4096 + 10 = 10.
    if (IsWriting())
        return mFilePosition + static_cast<EkzInt64>(mBufferPosition);
    if (mBufferValid)
        return mFilePosition - static_cast<EkzInt64>(mBufferCount) + static_cast<EkzInt64>(mBufferPosition);
    return mFilePosition;
}

size_t EkzCachedFile::Read(void* pBuffer, size_t pSize)
{
    if (!mBuffer || !pBuffer)
        return mBuffer ? 0 : EkzFile::Read(pBuffer, pSize);
    if (IsWriting())
    {
        // Reading a file being written: pending bytes go to disk first, then the read
        // starts at the logical position.
        const EkzInt64 lPosition = Tell();
        if (!FlushBuffer())
            SetWriteFailed();
        ResetBuffer();
        EkzFile::Seek(lPosition, eBegin);
        const size_t lRead = EkzFile::Read(pBuffer, pSize);
        mFilePosition = lPosition + static_cast<EkzInt64>(lRead);
        // The C library wants a seek between reading and the next write.
        EkzFile::Seek(mFilePosition, eBegin);
        return lRead;
    }

    EkzUInt8* lOut = static_cast<EkzUInt8*>(pBuffer);
    size_t lTaken = 0;
    for (;;)
    {
        // Each round uses up the buffer, then refills it or reads the rest directly. With 1000
        // bytes left, a request for 5000 and a buffer of 4096, the first round copies 1000; the
        // remaining 4000 fit the buffer, so it is refilled and the second round copies them.
        if (mBufferValid)
        {
            const size_t lLeft = mBufferCount - mBufferPosition;
            const size_t lWanted = pSize - lTaken;
            if (lLeft >= lWanted)
            {
                std::memcpy(lOut + lTaken, mBuffer + mBufferPosition, lWanted);
                mBufferPosition += lWanted;
                return pSize;
            }
            std::memcpy(lOut + lTaken, mBuffer + mBufferPosition, lLeft);
            lTaken += lLeft;
            mBufferPosition = mBufferCount;
            mBufferValid = false;
        }
        if (!mIsOpen || EkzFile::EndOfFile())
            return lTaken;
        const size_t lRemaining = pSize - lTaken;
        // A remainder at least as large as the buffer goes straight to the caller's memory, saving
        // a copy. mBufferValid is already false here, so Tell then goes by mFilePosition alone.
        if (lRemaining >= mBufferSize)
        {
            const size_t lRead = EkzFile::Read(lOut + lTaken, lRemaining);
            mFilePosition += static_cast<EkzInt64>(lRead);
            ResetBuffer();
            return lTaken + lRead;
        }
        if (FillBuffer() == 0)
            return lTaken;
    }
}

char* EkzCachedFile::ReadString(char* pBuffer, int pMaxSize, bool pStopAtWhiteSpace)
{
    if (!mBuffer)
        return EkzFile::ReadString(pBuffer, pMaxSize, pStopAtWhiteSpace);
    if (!pBuffer || pMaxSize < 1)
        return nullptr;
    if (!IsWriting())
        return ReadBufferedString(pBuffer, pMaxSize, pStopAtWhiteSpace);

    // Reading a file being written: the pending bytes go to disk first, then the buffer
    // serves the reading and is handed back to the writing at the position reached.
    const EkzInt64 lStart = Tell();
    if (!FlushBuffer())
        SetWriteFailed();
    ResetBuffer();
    EkzFile::Seek(lStart, eBegin);
    mFilePosition = lStart;
    mBufferValid = false;
    char* lResult = ReadBufferedString(pBuffer, pMaxSize, pStopAtWhiteSpace);
    // Bytes read ahead but not handed out are subtracted, so writing resumes right after the
    // returned text: mFilePosition 4096 with 4066 bytes unread gives 30. This must be computed
    // before ResetBuffer clears the counts.
    const EkzInt64 lEnd =
        mBufferValid ? mFilePosition - static_cast<EkzInt64>(mBufferCount - mBufferPosition) : mFilePosition;
    ResetBuffer();
    // Open sets the flag the same way for writing.
    mBufferValid = true;
    EkzFile::Seek(lEnd, eBegin);
    mFilePosition = lEnd;
    return lResult;
}

char* EkzCachedFile::ReadBufferedString(char* pBuffer, int pMaxSize, bool pStopAtWhiteSpace)
{
    // The next character without taking it: -1 at the end (or closed), -2 on a read error.
    auto lPeek = [this]() -> int
    {
        if (!mBufferValid || mBufferPosition >= mBufferCount)
        {
            if (!mIsOpen || EkzFile::EndOfFile())
                return -1;
            if (FillBuffer() == 0)
                return GetLastError() != 0 ? -2 : -1;
        }
        // The buffer holds unsigned bytes, so a 0xFF byte comes back as 255 and cannot be mistaken
        // for -1 or -2.
        return mBuffer[mBufferPosition];
    };

    int lStored = 0;
    while (lStored < pMaxSize - 1)
    {
        const int lChar = lPeek();
        // A read error gives null even when characters were stored; the end of the file does so
        // only when none were.
        if (lChar == -2)
            return nullptr;
        if (lChar == -1)
        {
            if (lStored == 0)
                return nullptr;
            break;
        }
        if (pStopAtWhiteSpace)
        {
            // A word read leaves the white space that ended it unread. Stepping over line ends
            // here lets "ab", newline, "cd" give "ab" and then "cd".
            if (lStored == 0 && (lChar == '\r' || lChar == '\n'))
            {
                ++mBufferPosition;
                continue;
            }
            if (lStored > 0 && std::isspace(lChar))
                break;
        }
        ++mBufferPosition;
        pBuffer[lStored++] = static_cast<char>(lChar);
        if (lChar == '\n')
            break;
        if (lChar == '\r')
        {
            // The peek refills the buffer if needed, so a "\r\n" split across two fills still ends
            // up in one line. Without room for it, the '\n' stays for the next read.
            if (lStored < pMaxSize - 1 && lPeek() == '\n')
            {
                ++mBufferPosition;
                pBuffer[lStored++] = '\n';
            }
            break;
        }
    }
    pBuffer[lStored] = '\0';
    return pBuffer;
}

size_t EkzCachedFile::Write(const void* pData, size_t pSize)
{
    if (!mBuffer)
        return EkzFile::Write(pData, pSize);
    if (!pData || !IsWriting())
        return 0;
    // Past a refused write the file has a hole; nothing more is accepted.
    if (WriteFailed())
        return 0;
    const EkzUInt8* lIn = static_cast<const EkzUInt8*>(pData);
    size_t lCopied = 0;
    // Data at least as large as the buffer skips it when nothing is pending. Otherwise as much as
    // fits is copied in first, which keeps the bytes in file order.
    if (pSize < mBufferSize || mBufferCount > 0)
    {
        lCopied = std::min(pSize, mBufferSize - mBufferPosition);
        std::memcpy(mBuffer + mBufferPosition, lIn, lCopied);
        mBufferPosition += lCopied;
        // Overwriting after a Seek back must not drop the bytes behind it: with 20 pending and
        // position 5, writing 3 moves the position to 8 and leaves the count at 20.
        mBufferCount = std::max(mBufferCount, mBufferPosition);
    }
    if (lCopied == pSize)
        return pSize;

    // At this point the buffer is either full up to its end or empty, so after the flush the disk
    // stands exactly where the rest of the data belongs.
    const size_t lPending = mBufferCount;
    const EkzInt64 lBefore = mFilePosition;
    if (!FlushBuffer())
    {
        SetWriteFailed();
        // Only this call's bytes at the buffer's end that reached the disk count.
        const size_t lWritten = static_cast<size_t>(mFilePosition - lBefore);
        // With 4096 bytes pending, 96 of them from this call, 4000 are earlier ones. If the disk
        // took 4050, this call reports 50; if it took 3000, it reports 0.
        const size_t lEarlier = lPending - lCopied;
        ResetBuffer();
        return lWritten > lEarlier ? lWritten - lEarlier : 0;
    }
    ResetBuffer();
    const size_t lRemaining = pSize - lCopied;
    if (lRemaining < mBufferSize)
    {
        std::memcpy(mBuffer, lIn + lCopied, lRemaining);
        mBufferPosition = lRemaining;
        mBufferCount = lRemaining;
        return pSize;
    }
    const size_t lWritten = EkzFile::Write(lIn + lCopied, lRemaining);
    mFilePosition += static_cast<EkzInt64>(lWritten);
    return lCopied + lWritten;
}

bool EkzCachedFile::Truncate(EkzInt64)
{
    return false;
}

bool EkzCachedFile::EndOfFile() const
{
    // The disk file may have met its end while filling the buffer, but the caller is not there
    // until the buffered bytes are used up.
    if (mBufferValid && mBufferPosition < mBufferCount)
        return false;
    return EkzFile::EndOfFile();
}

EkzInt64 EkzCachedFile::GetSize()
{
    return 0;
}
void EkzCachedFile::GetMemoryFileInfo(void**, size_t&) {}

// ---------------------------------------------------------------------------------------
// EkzFileUtils

bool EkzFileUtils::Delete(const char* pFileName)
{
    return EkzOsRemoveFile(pFileName);
}

bool EkzFileUtils::Rename(const char* pOldName, const char* pNewName)
{
    return EkzOsRename(pOldName, pNewName);
}

bool EkzFileUtils::Copy(const char* pDestination, const char* pSource)
{
    // A folder opens for reading on some systems but yields no bytes; the destination
    // would be emptied for nothing.
    EkzStatBuf lSourceStat;
    if (!EkzOsStat(pSource, &lSourceStat) || EkzOsIsFolder(lSourceStat))
        return false;
    // Opening the destination would empty the source when both are the same file.
    EkzStatBuf lDestinationStat;
    if (EkzOsStat(pDestination, &lDestinationStat) && lDestinationStat.st_dev == lSourceStat.st_dev &&
        lDestinationStat.st_ino == lSourceStat.st_ino && lSourceStat.st_ino != 0)
        return false;
    FILE* lSource = EkzOsOpenFile(pSource, "rb");
    if (!lSource)
        return false;
    FILE* lDestination = EkzOsOpenFile(pDestination, "wb");
    if (!lDestination)
    {
        std::fclose(lSource);
        return false;
    }
#ifdef __linux__
    // The kernel copies without the bytes passing through here; a file system that cannot
    // (another device, an old kernel) refuses at the first call and the loop below copies.
    // Files that report no size (those of /proc) are read the ordinary way.
    if (S_ISREG(lSourceStat.st_mode) && lSourceStat.st_size > 0)
    {
        const int lIn = fileno(lSource);
        const int lOut = fileno(lDestination);
        bool lKernelCopies = true;
        bool lFirst = true;
        for (;;)
        {
            // Null offsets make the kernel use and advance the positions of both descriptors, so
            // repeated calls carry on where the last one stopped. A result of 0 means the end of
            // the source.
            const ssize_t lCopied = copy_file_range(lIn, nullptr, lOut, nullptr, 1 << 30, 0);
            if (lCopied > 0)
            {
                lFirst = false;
                continue;
            }
            // Falling back is allowed only before any byte has moved, when both files still stand
            // at their start. A later error fails the copy.
            if (lCopied < 0 && lFirst && (errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                                          errno == EOPNOTSUPP || errno == EBADF))
                lKernelCopies = false;
            else if (lCopied < 0)
            {
                std::fclose(lSource);
                std::fclose(lDestination);
                return false;
            }
            break;
        }
        if (lKernelCopies)
        {
            std::fclose(lSource);
            return std::fclose(lDestination) == 0;
        }
    }
#endif
    // A buffer no larger than the file: most copied files are small, and a megabyte for each
    // comes from the system every time.
    const size_t kLargest = 1048576;
    const EkzInt64 lSize = static_cast<EkzInt64>(lSourceStat.st_size);
    // A source of 100 bytes gets the minimum of 4096, one of 10000 gets 10001, and from 1048576 up
    // the largest size is used. The extra byte lets the first read run into the end of the file.
    const size_t kChunk = lSize >= 0 && lSize < static_cast<EkzInt64>(kLargest) ?
                              std::max<size_t>(static_cast<size_t>(lSize) + 1, 4096) : kLargest;
    char* lBuffer = static_cast<char*>(EkzMalloc(kChunk));
    bool lComplete = lBuffer != nullptr;
    while (lComplete)
    {
        const size_t lRead = std::fread(lBuffer, 1, kChunk, lSource);
        // fread gives 0 for an error as well as for the end; ferror separates the two after the
        // loop.
        if (lRead == 0)
            break;
        if (std::fwrite(lBuffer, 1, lRead, lDestination) != lRead)
        {
            lComplete = false;
            break;
        }
    }
    EkzFree(lBuffer);
    // A copy cut short by a read error or by a final write the disk refused is no copy.
    if (std::ferror(lSource))
        lComplete = false;
    std::fclose(lSource);
    if (std::fclose(lDestination) != 0)
        lComplete = false;
    return lComplete;
}

EkzInt64 EkzFileUtils::Size(const char* pFileName)
{
    EkzStatBuf lStat;
    // 0 means either an empty file or one whose status cannot be read; Exist tells them apart.
    return EkzOsStat(pFileName, &lStat) ? static_cast<EkzInt64>(lStat.st_size) : 0;
}

bool EkzFileUtils::Exist(const char* pFileName)
{
    EkzStatBuf lStat;
    return EkzOsStat(pFileName, &lStat);
}

bool EkzFileUtils::IsReadOnly(const char* pFileName)
{
    EkzStatBuf lStat;
    // A file whose status cannot be read is not reported as read-only.
    return EkzOsStat(pFileName, &lStat) && (lStat.st_mode & 0x80) == 0;
}

int EkzFileUtils::GetLastDate(const char* pFileName)
{
    EkzStatBuf lStat;
    return EkzOsStat(pFileName, &lStat) ? static_cast<int>(lStat.st_mtime) : 0;
}

bool EkzFileUtils::SetLastDate(const char* pFileName, int pDate)
{
    const EkzString lPath = EkzPathUtils::Resolve(pFileName);
    return !lPath.IsEmpty() && EkzOsSetFileTime(lPath, pDate, pDate);
}

char* EkzFileUtils::FGets(char* pBuffer, int pMaxSize, FILE* pFile)
{
    if (pMaxSize <= 0 || !pBuffer || !pFile)
        return nullptr;
    // The stream is locked once for the whole line so that the unlocked character reads below are
    // permitted. The loop is left by break alone, since a return inside it would skip the unlock.
    EkzOsLockFile(pFile);
    int lStored = 0;
    bool lEnd = false;
    while (lStored < pMaxSize - 1)
    {
        const int lChar = EkzOsGetCharUnlocked(pFile);
        if (lChar == EOF)
        {
            lEnd = true;
            break;
        }
        pBuffer[lStored++] = static_cast<char>(lChar);
        if (lChar == '\n')
            break;
        if (lChar == '\r')
        {
            // With room for one more, a '\n' after the '\r' belongs to this line.
            if (lStored < pMaxSize - 1)
            {
                const int lNext = EkzOsGetCharUnlocked(pFile);
                if (lNext == '\n')
                    pBuffer[lStored++] = '\n';
                else if (lNext != EOF)
                    std::ungetc(lNext, pFile);
            }
            break;
        }
    }
    EkzOsUnlockFile(pFile);
    pBuffer[lStored] = '\0';
    // Null is kept for an end met before any character. A last line without a line end is returned
    // as text, and a size of 1 gives an empty string because nothing is read.
    if (lEnd && lStored == 0)
        return nullptr;
    return pBuffer;
}

// ---------------------------------------------------------------------------------------
// Free functions

FILE* OpenFileW(const char* pFileName, const char* pMode)
{
    return EkzOsOpenFile(pFileName, pMode);
}

bool GetFileStat(EkzStatBuf* pStat, const char* pFileName)
{
    return pStat && EkzOsStat(pFileName, pStat);
}

bool SetFileTime(const char* pFileName, EkzInt64 pAccessTime, EkzInt64 pModificationTime)
{
    return EkzOsSetFileTime(pFileName, pAccessTime, pModificationTime);
}

FILE* EkzOpenPrivateFile(const char* pFileName, bool pTruncate)
{
    return EkzOsOpenPrivateFile(pFileName, pTruncate);
}

FILE* EkzOpenTemporaryFile(const char* pFolder, const char* pPrefix, EkzString& pPath)
{
    // Cleared first, so each failing return leaves an empty path.
    pPath.Clear();
    // The prefix starts a file name: a separator in it would place the file elsewhere.
    if (pPrefix && std::strpbrk(pPrefix, "/\\"))
        return nullptr;
    EkzString lFolder(pFolder ? pFolder : "");
    // An empty or unknown folder is replaced by the system's temporary one, so the file may not
    // lie in pFolder; pPath tells the caller where it is.
    if (lFolder.IsEmpty() || !EkzPathUtils::Exist(lFolder))
        lFolder = EkzGetSystemTempPath();
    if (lFolder.IsEmpty())
        return nullptr;
    char* lPath = nullptr;
    FILE* lFile = EkzOsCreateUniqueFile(lFolder, pPrefix ? pPrefix : "", &lPath);
    if (lFile)
        pPath = lPath;
    // Released whether or not a file was created, and only after pPath has been assigned from it.
    EkzFree(lPath);
    return lFile;
}
