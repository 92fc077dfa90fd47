// Opening and closing file records of both forms, the open-file list and the marks.
#include "iff/flib.h"
#include "iff/internal/flform.h"
#include "iff/internal/flwindows.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/mman.h>
#include <sys/wait.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <type_traits>

using namespace flimpl;

namespace
{
constexpr int32_t kWriteBufferSize = 5 * 1024 * 1024;
constexpr int64_t kWindow = int64_t(128) * 1024 * 1024;

// Configuration bits: how streams opened "r+" are handled, memory-backed reading, no probing.
enum : uint32_t
{
    kCopyNone = 0x2,
    kCopyStdio = 0x4,
    kMapReading = 0x8,
    kNoProbe = 0x10,
    kCompress = 0x20
};
uint32_t sFlags = 0;

// A mapped image: its descriptor (kept so that an image written past its end can grow its file
// first) and the extent of the mapping.
struct Image
{
    int descriptor;
    int64_t mapped;
    bool writable;
#ifdef _WIN32
    HANDLE mapping;
#endif
};

#ifdef _WIN32
// No sockets among the kinds the Windows C library reports.
#ifndef S_ISSOCK
#define S_ISSOCK(m) 0
#endif
constexpr int kNoInherit = _O_NOINHERIT | _O_BINARY;
// Removed by the system when its last descriptor closes: an open file cannot be removed here.
constexpr int kTemporaryFlags = _O_RDWR | _O_CREAT | _O_EXCL | _O_TEMPORARY | kNoInherit;

// Kept from the command processes this library starts.
void KeepFromChildren(int pDescriptor)
{
    const intptr_t lHandle = _get_osfhandle(pDescriptor);
    if (lHandle != -1)
        SetHandleInformation(reinterpret_cast<HANDLE>(lHandle), HANDLE_FLAG_INHERIT, 0);
}

// A read at an offset, as pread: the count read, 0 at the end, -1 on failure.
int64_t ReadAt(int pDescriptor, char* pBuffer, size_t pCount, int64_t pOffset)
{
    const intptr_t lHandle = _get_osfhandle(pDescriptor);
    if (lHandle == -1)
        return -1;
    OVERLAPPED lAt = {};
    lAt.Offset = static_cast<DWORD>(static_cast<uint64_t>(pOffset) & 0xffffffffu);
    lAt.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(pOffset) >> 32);
    DWORD lGot = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(lHandle), pBuffer, static_cast<DWORD>(pCount), &lGot, &lAt))
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    return lGot;
}
// Every stream is binary: the text mode would change line ends.
std::string StreamMode(const char* pMode)
{
    std::string lMode(pMode);
    if (lMode.find('b') == std::string::npos)
        lMode += 'b';
    return lMode;
}
#else
// The local copy goes away with its descriptor, as it is removed from its folder at once.
constexpr int kNoInherit = O_CLOEXEC;
constexpr int kTemporaryFlags = O_RDWR | O_CREAT | O_EXCL | kNoInherit;

void KeepFromChildren(int pDescriptor)
{
    fcntl(pDescriptor, F_SETFD, FD_CLOEXEC);
}

int64_t ReadAt(int pDescriptor, char* pBuffer, size_t pCount, int64_t pOffset)
{
    return pread(pDescriptor, pBuffer, pCount, pOffset);
}

std::string StreamMode(const char* pMode)
{
    return pMode;
}
#endif

std::map<const void*, Image>& Images()
{
    static std::map<const void*, Image> sImages;
    return sImages;
}

// The open records of the 8-byte form, so that a walk of the shared list reads each by its form.
std::set<const void*>& WideFiles()
{
    static std::set<const void*> sFiles;
    return sFiles;
}

_FLlist& OpenFiles()
{
    // The header's end markers point into the header itself, so it is set up where it lives.
    static _FLlist sList;
    static const bool sReady = (FLinitlist(&sList), true);
    (void)sReady;
    return sList;
}

char* CopyText(const char* pText)
{
    const size_t lLength = std::strlen(pText) + 1;
    char* lCopy = static_cast<char*>(std::malloc(lLength));
    if (lCopy)
        std::memcpy(lCopy, pText, lLength);
    return lCopy;
}

template <class F>
void InitializeBuffer(F* pFile, int32_t pCapacity)
{
    std::free(pFile->wbuf);
    pFile->wbuf = nullptr;
    pFile->wcap = 0;
    pFile->wmax = 0;
    pFile->wpos = 0;
    if (pCapacity <= 0)
        return;
    pFile->wbuf = static_cast<char*>(std::malloc(static_cast<size_t>(pCapacity) + 256));
    if (pFile->wbuf)
        pFile->wcap = pCapacity;
}

// Releases what the record owns and the record itself.
template <class F>
void Release(F* pFile)
{
    std::free(pFile->wbuf);
    FLclean(&pFile->mkey);
    FLclearlist(&pFile->marks);
    std::free(pFile->dir);
    std::free(pFile->base);
    FLclearnode(&pFile->node);
    WideFiles().erase(pFile);
    std::free(pFile);
}

// A new local temporary file, removed from its folder at once so that it leaves nothing behind.
int LocalTemporary()
{
    char lName[FL_MAXNAME + 1];
    FLtmpname(lName, "floc");
    if (!lName[0])
        return -1;
    const int lDescriptor = open(lName, kTemporaryFlags, 0666);
    if (lDescriptor < 0)
    {
        FLsetoserror(errno);
        return -1;
    }
#ifndef _WIN32
    unlink(lName);
#endif
    return lDescriptor;
}

// Maps a file as the record's image. A writable image gets the whole window (or its size when
// larger) and keeps its descriptor; the file itself is grown before any write past its end.
template <class F>
int MapImage(F* pFile, int pDescriptor, int64_t pSize, bool pWritable)
{
    int64_t lExtent = pWritable ? (pSize > kWindow ? pSize : kWindow) : (pSize > 0 ? pSize : 1);
    if (lExtent > Form<F>::kMax)
        lExtent = Form<F>::kMax;
#ifdef _WIN32
    // A mapping cannot be empty, and one larger than its file grows the file to its size (cut
    // back to the content at close): a read-only image maps what is there.
    const intptr_t lHandle = _get_osfhandle(pDescriptor);
    if (lHandle == -1 || (!pWritable && pSize <= 0))
        return FLsetoserror(lHandle == -1 ? EBADF : ENOMEM);
    if (!pWritable)
        lExtent = pSize;
    const HANDLE lMapping =
        CreateFileMappingW(reinterpret_cast<HANDLE>(lHandle), nullptr, pWritable ? PAGE_READWRITE : PAGE_READONLY,
                           static_cast<DWORD>(static_cast<uint64_t>(lExtent) >> 32),
                           static_cast<DWORD>(static_cast<uint64_t>(lExtent) & 0xffffffffu), nullptr);
    void* lAddress = lMapping ? MapViewOfFile(lMapping, pWritable ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0,
                                              static_cast<SIZE_T>(lExtent))
                              : nullptr;
    if (!lAddress)
    {
        if (lMapping)
            CloseHandle(lMapping);
        if (pWritable)
            _chsize_s(pDescriptor, pSize);
        return FLsetoserror(ENOMEM);
    }
    pFile->stream = lAddress;
    Images()[pFile] = Image{pWritable ? pDescriptor : -1, lExtent, pWritable, lMapping};
#else
    void* lAddress = mmap(nullptr, static_cast<size_t>(lExtent), pWritable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED,
                          pDescriptor, 0);
    if (lAddress == MAP_FAILED)
        return FLsetoserror(errno ? errno : ENOMEM);
    pFile->stream = lAddress;
    Images()[pFile] = Image{pWritable ? pDescriptor : -1, lExtent, pWritable};
#endif
    return 0;
}

// Copies a stream into a local temporary file in blocks; the count copied, or -1.
template <class F>
int64_t CopyStream(F* pFile, int pDescriptor)
{
    char lBlock[16384];
    int64_t lTotal = 0;
    for (;;)
    {
        const size_t lGot = Read(pFile, lBlock, sizeof(lBlock));
        if (lGot == 0)
            break;
        if (FLfdwrite(pDescriptor, lBlock, static_cast<int>(lGot)) != static_cast<int>(lGot))
        {
            SetError(lTotal == 0 ? FL_SHORTSTREAM : FL_SYSTEM);
            return -1;
        }
        lTotal += static_cast<int64_t>(lGot);
        if (lTotal > Form<F>::kMax - static_cast<int64_t>(sizeof(lBlock)))
            break;
    }
    if (lTotal == 0)
        SetError(FL_SHORTSTREAM);
    return lTotal == 0 ? -1 : lTotal;
}

template <class F>
int CloseUnderlying(F* pFile)
{
    FLclearlist(&pFile->marks);
    int lResult = 0;
    auto& lRoot = pFile->root;
    if (pFile->stream && pFile->copyto && !(lRoot.flags & FL_MEMORY))
    {
        // What was written to the local copy of a "w+" stream goes to that stream now.
        FILE* lStream = static_cast<FILE*>(pFile->stream);
        fflush(lStream);
        const int lFrom = fileno(lStream);
        const int lTo = fileno(pFile->copyto);
        fflush(pFile->copyto);
        char lBlock[4096];
        int64_t lOffset = 0;
        for (;;)
        {
            const int64_t lGot = ReadAt(lFrom, lBlock, sizeof(lBlock), lOffset);
            if (lGot < 0 && errno == EINTR)
                continue;
            if (lGot <= 0)
                break;
            lOffset += lGot;
            if (FLfdwrite(lTo, lBlock, static_cast<int>(lGot)) != static_cast<int>(lGot))
            {
                lResult = FL_SYSTEM;
                break;
            }
        }
        if (lTo > 2)
            fclose(pFile->copyto);
        pFile->copyto = nullptr;
    }
    if (pFile->stream && (lRoot.flags & FL_MEMORY))
    {
        auto lImage = Images().find(pFile);
        if (lImage != Images().end())
        {
            const Image lInfo = lImage->second;
            Images().erase(lImage);
#ifdef _WIN32
            // The file can change its size only once nothing maps it.
            if (!UnmapViewOfFile(pFile->stream) || !CloseHandle(lInfo.mapping))
                lResult = FLsetoserror(EIO);
            if (lInfo.writable && !(lRoot.flags & FL_LOCALCOPY) && _chsize_s(lInfo.descriptor, pFile->length) != 0)
                lResult = FLsetoserror(errno);
#else
            // A writable image cuts its file to the content, which growing may have passed.
            if (lInfo.writable && !(lRoot.flags & FL_LOCALCOPY) && ftruncate(lInfo.descriptor, pFile->length) != 0)
                lResult = FLsetoserror(errno);
            if (munmap(pFile->stream, static_cast<size_t>(lInfo.mapped)) != 0)
                lResult = FLsetoserror(errno);
#endif
            if (lInfo.descriptor >= 0)
                close(lInfo.descriptor);
        }
        pFile->stream = nullptr;
    }
    else if (pFile->stream)
    {
        if (fclose(static_cast<FILE*>(pFile->stream)) != 0)
            lResult = FLsetoserror(errno ? errno : EIO);
        pFile->stream = nullptr;
    }
    if (pFile->pid > 0)
    {
#ifdef FL_WINDOWS
        WaitConnection(pFile->pid);
#else
        int lStatus = 0;
        while (waitpid(pFile->pid, &lStatus, 0) < 0 && errno == EINTR)
        {
        }
#endif
        pFile->pid = 0;
    }
    std::free(pFile->dir);
    pFile->dir = nullptr;
    return lResult;
}

template <class F>
int OpenStep(F* pFile, const char* pName, const char* pMode, int pDescriptor)
{
    FLsetoserror(0);
    const bool lReading = pMode[0] == 'r';
    const uint32_t lMode = lReading ? FL_READ : FL_WRITE;
    const bool lUpdate = lReading && pMode[1] == '+';
    const bool lMapped = lReading && (sFlags & kMapReading);
    std::string lFolder;
    if (lReading && pDescriptor < 0)
    {
        const char* lFound = FLfindfile(pName, pMode);
        struct stat lFolderStatus;
        if (!lFound && stat(pName, &lFolderStatus) == 0 && S_ISDIR(lFolderStatus.st_mode))
            return SetError(FL_BADKIND);
        if (!lFound)
            return FLerror() ? FLerror() : FLsetoserror(ENOENT);
        lFolder = lFound;
    }
    const std::string lPath = lFolder + pName;
    // A FIFO opened for update would make us one of its writers, so it would never end: one that
    // is to be copied is opened for reading only.
    struct stat lBefore;
    const bool lCopiedFifo = lUpdate && !(sFlags & kCopyNone) && stat(lPath.c_str(), &lBefore) == 0 && S_ISFIFO(lBefore.st_mode);
    // A given descriptor is the stream's from here on, also when the open fails.
    FILE* lStream = pDescriptor >= 0 ? fdopen(pDescriptor, StreamMode(lReading ? "r" : "w").c_str())
                                     : std::fopen(lPath.c_str(), StreamMode(lCopiedFifo ? "r" : pMode).c_str());
    if (!lStream)
    {
        const int lError = errno ? errno : ENOENT;
        if (pDescriptor >= 0)
            close(pDescriptor);
        return FLsetoserror(lError);
    }
    struct stat lStatus;
    if (fstat(fileno(lStream), &lStatus) != 0)
    {
        const int lError = errno;
        fclose(lStream);
        return FLsetoserror(lError ? lError : EIO);
    }
    uint32_t lKind = 0;
    if (S_ISDIR(lStatus.st_mode) || (!S_ISREG(lStatus.st_mode) && !S_ISCHR(lStatus.st_mode) && !S_ISSOCK(lStatus.st_mode)
                                     && !S_ISFIFO(lStatus.st_mode) && !S_ISBLK(lStatus.st_mode) && (lStatus.st_mode & S_IFMT)))
    {
        fclose(lStream);
        return SetError(FL_BADKIND);
    }
    if (S_ISCHR(lStatus.st_mode))
        lKind = FL_STREAM | (isatty(fileno(lStream)) ? static_cast<uint32_t>(FL_TERMINAL) : 0u);
    else if (S_ISSOCK(lStatus.st_mode))
        lKind = FL_STREAM | FL_SOCKET;
    else if (!S_ISREG(lStatus.st_mode))
        lKind = FL_STREAM;
    // A regular file larger than the form's positions is read up to its last one.
    const int64_t lSize = lStatus.st_size < Form<F>::kMax ? static_cast<int64_t>(lStatus.st_size) : Form<F>::kMax;
    pFile->node.type = static_cast<uint32_t>(lStatus.st_ino);
    if (lMapped && !(lKind & FL_STREAM))
    {
        const int lDescriptor = lUpdate ? dup(fileno(lStream)) : fileno(lStream);
        const int lMapResult = lDescriptor < 0 ? FLsetoserror(errno) : MapImage(pFile, lDescriptor, lSize, lUpdate);
        if (lMapResult != 0 && lUpdate && lDescriptor >= 0)
            close(lDescriptor);
        fclose(lStream);
        if (lMapResult != 0)
            return lMapResult;
        if (lUpdate)
            KeepFromChildren(lDescriptor);
        lKind |= FL_MEMORY | (lUpdate ? static_cast<uint32_t>(FL_UPDATE) : 0u);
    }
    else
    {
        pFile->stream = lStream;
    }
    pFile->limit = pFile->length = static_cast<typename Form<F>::Signed>((lKind & FL_STREAM) ? -16 : lSize);
    auto& lRoot = pFile->root;
    lRoot.id = 0;
    lRoot.size = 0;
    lRoot.type = 0;
    lRoot.count = 0;
    lRoot.pos = 0;
    lRoot.align = 1;
    lRoot.flags = lMode | lKind | FL_LASTWRITE | FL_LASTREAD;
    std::free(pFile->dir);
    std::free(pFile->base);
    pFile->dir = CopyText(lFolder.c_str());
    pFile->base = CopyText(pName);
    if (!pFile->dir || !pFile->base)
        return SetError(FL_NOMEMORY);
    if (lUpdate && (lKind & FL_STREAM) && !(sFlags & kCopyNone))
    {
        // A stream cannot be read back or rewritten: an update works on a local copy of it.
        const int lDescriptor = LocalTemporary();
        if (lDescriptor < 0)
            return FLerror() ? FLerror() : SetError(FL_SYSTEM);
        const int64_t lCopied = CopyStream(pFile, lDescriptor);
        int lResult = 0;
        if (lCopied < 0)
            lResult = FLerror();
        else if (sFlags & kCopyStdio)
        {
            FILE* lCopy = fdopen(lDescriptor, StreamMode("r+").c_str());
            if (!lCopy)
                lResult = FLsetoserror(errno);
            else
            {
                fclose(static_cast<FILE*>(pFile->stream));
                pFile->stream = lCopy;
            }
        }
        else
        {
            FILE* lOld = static_cast<FILE*>(pFile->stream);
            lResult = MapImage(pFile, lDescriptor, lCopied, true);
            if (lResult == 0)
            {
                fclose(lOld);
                lRoot.flags |= FL_MEMORY | FL_UPDATE;
            }
        }
        if (lResult != 0)
        {
            close(lDescriptor);
            return lResult;
        }
        pFile->limit = pFile->length = static_cast<typename Form<F>::Signed>(lCopied);
        lRoot.pos = 0;
        pFile->unlen = 0;
        lRoot.flags = (lRoot.flags & ~(FL_STREAM | FL_SOCKET | FL_TERMINAL)) | FL_WRITE | FL_LOCALCOPY | FL_LASTREAD | FL_LASTWRITE;
        lKind = lRoot.flags;
    }
    if (!(lRoot.flags & FL_MEMORY))
        KeepFromChildren(fileno(static_cast<FILE*>(pFile->stream)));
    // Entries are read a header and a block at a time: a larger stream buffer saves system calls.
    if ((lMode & FL_READ) && !(lRoot.flags & (FL_STREAM | FL_MEMORY)))
        setvbuf(static_cast<FILE*>(pFile->stream), nullptr, _IOFBF, 1 << 16);
    if ((lMode & FL_READ) && !(lRoot.flags & FL_TERMINAL) && !(sFlags & kNoProbe))
    {
        unsigned char lProbe[2];
        const size_t lRead = Read(pFile, lProbe, 2);
        if (lRead == 0)
            return FLsetoserror(EPIPE);
        Unread(pFile, lProbe, lRead);
    }
    if (!lReading && pMode[1] == '+' && (lRoot.flags & FL_STREAM))
    {
        // A stream cannot be read back: the file is written locally and delivered at close.
        const int lDescriptor = LocalTemporary();
        FILE* lLocal = lDescriptor < 0 ? nullptr : fdopen(lDescriptor, StreamMode("w+").c_str());
        if (!lLocal)
        {
            if (lDescriptor >= 0)
                close(lDescriptor);
            return FLerror() ? FLerror() : FLsetoserror(errno);
        }
        pFile->copyto = static_cast<FILE*>(pFile->stream);
        pFile->stream = lLocal;
        pFile->limit = pFile->length = 0;
        lRoot.flags &= ~(FL_STREAM | FL_SOCKET | FL_TERMINAL);
    }
    return 0;
}

// Runs the open step; a failure releases the record and keeps the step's error.
template <class F>
F* OpenOrRelease(F* pFile, const char* pName, const char* pMode, int pDescriptor = -1)
{
    if (OpenStep(pFile, pName, pMode, pDescriptor) == 0)
        return pFile;
    const int lError = FLerror();
    CloseUnderlying(pFile);
    Release(pFile);
    SetError(lError);
    return nullptr;
}

template <class F>
F* Sopen(const char* pName, const char* pMode, size_t pRecordSize, int pDescriptor = -1)
{
    if (!pName || !pMode || (pMode[0] != 'r' && pMode[0] != 'w'))
    {
        if (pDescriptor >= 0)
            close(pDescriptor);
        SetError(FL_BADARGS);
        return nullptr;
    }
    if (pRecordSize < sizeof(F))
        pRecordSize = sizeof(F);
    F* lFile = static_cast<F*>(std::calloc(1, pRecordSize));
    if (!lFile)
    {
        if (pDescriptor >= 0)
            close(pDescriptor);
        SetError(FL_NOMEMORY);
        return nullptr;
    }
    lFile->extra = static_cast<uint32_t>(pRecordSize - sizeof(F));
    FLinitnode(&lFile->node, pName, pMode[0] == 'r' ? 1u : 2u);
    FLheadnode(&OpenFiles(), &lFile->node);
    FLinitmkey(&lFile->mkey);
    FLinitlist(&lFile->marks);
    lFile->ctx = &lFile->root;
    if (std::is_same<F, _FLfile8>::value)
        WideFiles().insert(lFile);
    if (pMode[0] == 'w')
        InitializeBuffer(lFile, kWriteBufferSize);
    return OpenOrRelease(lFile, pName, pMode, pDescriptor);
}

template <class F>
int Flush(F* pFile);

template <class F>
int Close(F* pFile, bool pFinish)
{
    if (!pFile)
        return SetError(FL_BADARGS);
    const int lSaved = FLerror();
    FLseterror(0);
    if ((pFile->root.flags & FL_TEMPORARY) && pFile->base)
    {
        const size_t lLength = std::strlen(pFile->dir ? pFile->dir : "") + std::strlen(pFile->base) + 1;
        if (char* lPath = static_cast<char*>(std::malloc(lLength)))
        {
            std::snprintf(lPath, lLength, "%s%s", pFile->dir ? pFile->dir : "", pFile->base);
            unlink(lPath);
            std::free(lPath);
        }
    }
    // Every entry and group still being written is ended, so its size is patched.
    if (pFinish && (pFile->root.flags & FL_WRITE))
    {
        while (EndPut(pFile) == 0 && pFile->ctx != &pFile->root && EndWGroup(pFile) == 0)
        {
        }
    }
    FlushBuffer(pFile);
    Flush(pFile);
    InitializeBuffer(pFile, 0);
    ReleaseContexts(pFile);
    const int lResult = CloseUnderlying(pFile);
    Release(pFile);
    if (FLerror() != 0)
        return -1;
    FLseterror(lSaved);
    return lResult;
}

template <class F>
size_t FileMemory(F* pFile, size_t* pOverhead)
{
    size_t lOverhead = 0;
    const size_t lBytes = FLminfo(&pFile->mkey, &lOverhead);
    if (pOverhead)
        *pOverhead = lOverhead + sizeof(F) + pFile->extra;
    return lBytes;
}

template <class F>
int DelMark(F* pFile, int32_t pId)
{
    _FLnode* lMark = FLgetnodebytype(&pFile->marks, static_cast<uint32_t>(pId));
    if (!lMark)
        return SetError(FL_NOMARK);
    FLfreenode(lMark);
    return 0;
}

template <class F>
int JumpMark(F* pFile, int32_t pId)
{
    return SetError(FLgetnodebytype(&pFile->marks, static_cast<uint32_t>(pId)) ? FL_UNSUPPORTED : FL_NOMARK);
}
} // namespace

_FLfile* FLopen(const char* pName, const char* pMode) { return Sopen<_FLfile>(pName, pMode, sizeof(_FLfile)); }
_FLfile8* FLopen8(const char* pName, const char* pMode) { return Sopen<_FLfile8>(pName, pMode, sizeof(_FLfile8)); }
_FLfile* FLsopen(const char* pName, const char* pMode, size_t pRecordSize) { return Sopen<_FLfile>(pName, pMode, pRecordSize); }
_FLfile8* FLsopen8(const char* pName, const char* pMode, size_t pRecordSize) { return Sopen<_FLfile8>(pName, pMode, pRecordSize); }
_FLfile* FLopenCreatorType(const char* pName, const char* pMode, int, int) { return FLopen(pName, pMode); }
_FLfile8* FLopenCreatorType8(const char* pName, const char* pMode, int, int) { return FLopen8(pName, pMode); }

namespace
{
template <class F>
F* Reopen(const char* pName, const char* pMode, F* pFile, int pDescriptor = -1)
{
    if (!pFile || pFile->copyto)
    {
        // The name may be the record's own, which closing releases.
        std::string lName = pName ? pName : (pFile && pFile->node.name ? pFile->node.name : "");
        if (pFile)
            Close(pFile, true);
        return Sopen<F>(pName || pFile ? lName.c_str() : nullptr, pMode, sizeof(F), pDescriptor);
    }
    if (!pMode || (pMode[0] != 'r' && pMode[0] != 'w'))
    {
        if (pDescriptor >= 0)
            close(pDescriptor);
        Close(pFile, true);
        SetError(FL_BADARGS);
        return nullptr;
    }
    auto& lRoot = pFile->root;
    if (HoldsEntry(pFile->ctx->flags) && (lRoot.flags & FL_WRITE))
    {
        while (EndPut(pFile) == 0 && pFile->ctx != &pFile->root && EndWGroup(pFile) == 0)
        {
        }
    }
    ReleaseContexts(pFile);
    const uint32_t lDirection = pMode[0] == 'r' ? FL_READ : FL_WRITE;
    const bool lSameName = !pName || (pFile->node.name && std::strcmp(pName, pFile->node.name) == 0);
    if (pDescriptor < 0 && !(lRoot.flags & FL_STREAM) && (lRoot.flags & lDirection) && std::strcmp(pMode, "r") == 0 && lSameName)
    {
        if (Seek(pFile, 0, 0) != 0)
        {
            Close(pFile, true);
            return nullptr;
        }
        lRoot.id = 0;
        lRoot.size = 0;
        lRoot.type = 0;
        lRoot.count = 0;
        // The root holds no entry any more, so the next read starts with a header.
        lRoot.flags &= ~(FL_ENTRYMASK | FL_WRITING | FL_HEADERREAD);
        return pFile;
    }
    FlushBuffer(pFile);
    CloseUnderlying(pFile);
    if (pName)
        FLrenamenode(&pFile->node, pName);
    pFile->node.type = pMode[0] == 'r' ? 1u : 2u;
    pFile->unlen = 0;
    if (pMode[0] == 'w' && pFile->wcap == 0)
        InitializeBuffer(pFile, kWriteBufferSize);
    const std::string lName = pFile->node.name ? pFile->node.name : "";
    return OpenOrRelease(pFile, lName.c_str(), pMode, pDescriptor);
}
} // namespace

_FLfile* FLreopen(const char* pName, const char* pMode, _FLfile* pFile) { return Reopen(pName, pMode, pFile); }
_FLfile8* FLreopen8(const char* pName, const char* pMode, _FLfile8* pFile) { return Reopen(pName, pMode, pFile); }

namespace
{
// Only plain reading or writing: an update would need the stream read back.
template <class F>
F* FdReopen(int pDescriptor, const char* pName, const char* pMode, F* pFile)
{
    if (pDescriptor < 0 || !pMode || (std::strcmp(pMode, "r") != 0 && std::strcmp(pMode, "w") != 0))
    {
        if (pDescriptor >= 0)
            close(pDescriptor);
        if (pFile)
            Close(pFile, true);
        SetError(FL_BADARGS);
        return nullptr;
    }
    return Reopen(pName, pMode, pFile, pDescriptor);
}
} // namespace

_FLfile* FLfdopen(int pDescriptor, const char* pName, const char* pMode)
{
    return FdReopen<_FLfile>(pDescriptor, pName, pMode, nullptr);
}
_FLfile8* FLfdopen8(int pDescriptor, const char* pName, const char* pMode)
{
    return FdReopen<_FLfile8>(pDescriptor, pName, pMode, nullptr);
}
_FLfile* FLfdreopen(int pDescriptor, const char* pName, const char* pMode, _FLfile* pFile)
{
    return FdReopen(pDescriptor, pName, pMode, pFile);
}
_FLfile8* FLfdreopen8(int pDescriptor, const char* pName, const char* pMode, _FLfile8* pFile)
{
    return FdReopen(pDescriptor, pName, pMode, pFile);
}
int FLclose(_FLfile* pFile) { return Close(pFile, true); }
int FLclose8(_FLfile8* pFile) { return Close(pFile, true); }
int FLqclose(_FLfile* pFile) { return Close(pFile, false); }
int FLqclose8(_FLfile8* pFile) { return Close(pFile, false); }

size_t FLfminfo(_FLfile* pFile, size_t* pOverhead)
{
    if (pFile)
        return FileMemory(pFile, pOverhead);
    // Every open file, each by its own form: the record's mode word tells the forms apart.
    size_t lBytes = 0;
    size_t lOverhead = 0;
    _FLlist& lList = OpenFiles();
    for (_FLnode* lNode = lList.head; lNode && lNode->next; lNode = lNode->next)
    {
        size_t lOne = 0;
        if (WideFiles().count(lNode))
            lBytes += FileMemory(reinterpret_cast<_FLfile8*>(lNode), &lOne);
        else
            lBytes += FileMemory(reinterpret_cast<_FLfile*>(lNode), &lOne);
        lOverhead += lOne;
    }
    if (pOverhead)
        *pOverhead = lOverhead;
    return lBytes;
}

size_t FLfminfo8(_FLfile8* pFile, size_t* pOverhead)
{
    return pFile ? FileMemory(pFile, pOverhead) : FLfminfo(nullptr, pOverhead);
}

int FLsetmark(_FLfile*, int32_t) { return SetError(FL_UNSUPPORTED); }
int FLsetmark8(_FLfile8*, int32_t) { return SetError(FL_UNSUPPORTED); }
int FLdelmark(_FLfile* pFile, int32_t pId) { return DelMark(pFile, pId); }
int FLdelmark8(_FLfile8* pFile, int32_t pId) { return DelMark(pFile, pId); }
int FLjmpmark(_FLfile* pFile, int32_t pId) { return JumpMark(pFile, pId); }
int FLjmpmark8(_FLfile8* pFile, int32_t pId) { return JumpMark(pFile, pId); }
void FLclearmarks(_FLfile* pFile) { FLclearlist(&pFile->marks); }
void FLclearmarks8(_FLfile8* pFile) { FLclearlist(&pFile->marks); }

namespace
{
template <class F>
int Flush(F* pFile)
{
    if (!pFile)
        return 0;
    auto& lRoot = pFile->root;
    if (!pFile->stream || (lRoot.flags & FL_MEMORY) || !(lRoot.flags & (FL_LASTREAD | FL_LASTWRITE)))
        return 0;
    lRoot.flags &= ~(FL_LASTREAD | FL_LASTWRITE);
    if (fflush(static_cast<FILE*>(pFile->stream)) != 0)
        return FLsetoserror(errno ? errno : EIO);
    return 0;
}
} // namespace

namespace flimpl
{
template <class F>
int GrowImage(F* pFile, int64_t pEnd)
{
    auto lImage = Images().find(pFile);
    if (lImage == Images().end() || !lImage->second.writable || pEnd < 0 || pEnd > lImage->second.mapped)
        return SetError(FL_NOROOM);
    if (pEnd <= static_cast<int64_t>(pFile->limit))
        return 0;
#ifndef _WIN32
    // Touching the mapping past the file's end would fault: the file grows first. (A Windows
    // mapping has grown its file to the whole window already.)
    if (ftruncate(lImage->second.descriptor, pEnd) != 0)
    {
        FLsetoserror(errno ? errno : ENOSPC);
        return SetError(FL_NOROOM);
    }
#endif
    pFile->limit = static_cast<typename Form<F>::Signed>(pEnd);
    return 0;
}
template int GrowImage<_FLfile>(_FLfile*, int64_t);
template int GrowImage<_FLfile8>(_FLfile8*, int64_t);
} // namespace flimpl

int FLflush(_FLfile* pFile) { return Flush(pFile); }
int FLflush8(_FLfile8* pFile) { return Flush(pFile); }
void FLinitializeBuffer(_FLfile* pFile, int32_t pCapacity)
{
    if (pFile)
        InitializeBuffer(pFile, pCapacity);
}
void FLinitializeBuffer8(_FLfile8* pFile, int32_t pCapacity)
{
    if (pFile)
        InitializeBuffer(pFile, pCapacity);
}

int FLcreateIFFFile(const char* pName)
{
    if (!pName || !pName[0])
        return 0;
    const int lDescriptor = open(pName, O_WRONLY | O_CREAT | O_TRUNC | kNoInherit, 0666);
    if (lDescriptor < 0)
        return 0;
    close(lDescriptor);
    return 1;
}

void FLconfig(int pKind, int pValue)
{
    switch (pKind)
    {
    case 1:
        sFlags &= ~(kCopyNone | kCopyStdio);
        sFlags |= pValue == 0 ? kCopyNone : (pValue == 2 ? kCopyStdio : 0u);
        break;
    case 2:
        sFlags = pValue ? (sFlags | kMapReading) : (sFlags & ~kMapReading);
        break;
    case 3:
        sFlags = pValue ? (sFlags | kCompress) : (sFlags & ~kCompress);
        break;
    case 4:
        sFlags = pValue ? (sFlags & ~kNoProbe) : (sFlags | kNoProbe);
        break;
    default:
        break;
    }
}
