// Opening and closing file records of both forms, the open-file list and the marks.
#include "iff/flib.h"
#include "iff/internal/flform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <type_traits>

using namespace flimpl;

namespace
{
constexpr int32_t kWriteBufferSize = 5 * 1024 * 1024;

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

template <class F>
int CloseUnderlying(F* pFile)
{
    FLclearlist(&pFile->marks);
    int lResult = 0;
    if (pFile->stream)
    {
        if (fclose(static_cast<FILE*>(pFile->stream)) != 0)
            lResult = FLsetoserror(errno ? errno : EIO);
        pFile->stream = nullptr;
    }
    std::free(pFile->dir);
    pFile->dir = nullptr;
    return lResult;
}

template <class F>
int OpenStep(F* pFile, const char* pName, const char* pMode)
{
    FLsetoserror(0);
    const uint32_t lMode = pMode[0] == 'r' ? FL_READ : FL_WRITE;
    FILE* lStream = std::fopen(pName, pMode);
    if (!lStream)
        return FLsetoserror(errno ? errno : ENOENT);
    struct stat lStatus;
    if (fstat(fileno(lStream), &lStatus) != 0)
    {
        const int lError = errno;
        fclose(lStream);
        return FLsetoserror(lError ? lError : EIO);
    }
    uint32_t lKind = 0;
    if (S_ISDIR(lStatus.st_mode))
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
    pFile->stream = lStream;
    pFile->node.type = static_cast<uint32_t>(lStatus.st_ino);
    // A regular file larger than the form's positions is read up to its last one.
    const int64_t lSize = lStatus.st_size < Form<F>::kMax ? static_cast<int64_t>(lStatus.st_size) : Form<F>::kMax;
    pFile->limit = pFile->length = static_cast<typename Form<F>::Signed>((lKind & FL_STREAM) ? -16 : lSize);
    auto& lRoot = pFile->root;
    lRoot.id = 0;
    lRoot.size = 0;
    lRoot.type = 0;
    lRoot.count = 0;
    lRoot.pos = 0;
    lRoot.align = 1;
    lRoot.flags = lMode | lKind | FL_LASTWRITE | FL_LASTREAD;
    pFile->dir = CopyText("");
    pFile->base = CopyText(pName);
    if (!pFile->dir || !pFile->base)
        return SetError(FL_NOMEMORY);
    fcntl(fileno(lStream), F_SETFD, FD_CLOEXEC);
    // Entries are read a header and a block at a time: a larger stream buffer saves system calls.
    if ((lMode & FL_READ) && !(lKind & FL_STREAM))
        setvbuf(lStream, nullptr, _IOFBF, 1 << 16);
    if ((lMode & FL_READ) && !(lKind & FL_TERMINAL))
    {
        unsigned char lProbe[2];
        const size_t lRead = Read(pFile, lProbe, 2);
        if (lRead == 0)
            return FLsetoserror(EPIPE);
        Unread(pFile, lProbe, lRead);
    }
    return 0;
}

template <class F>
F* Sopen(const char* pName, const char* pMode, size_t pRecordSize)
{
    if (!pName || !pMode || (pMode[0] != 'r' && pMode[0] != 'w'))
    {
        SetError(FL_BADARGS);
        return nullptr;
    }
    if (pRecordSize < sizeof(F))
        pRecordSize = sizeof(F);
    F* lFile = static_cast<F*>(std::calloc(1, pRecordSize));
    if (!lFile)
    {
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
    if (OpenStep(lFile, pName, pMode) != 0)
    {
        const int lError = FLerror();
        if (lFile->stream)
            fclose(static_cast<FILE*>(lFile->stream));
        Release(lFile);
        SetError(lError);
        return nullptr;
    }
    return lFile;
}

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
    auto& lRoot = pFile->root;
    if (pFile->stream && !(lRoot.flags & FL_MEMORY) && (lRoot.flags & (FL_LASTREAD | FL_LASTWRITE)))
    {
        lRoot.flags &= ~(FL_LASTREAD | FL_LASTWRITE);
        if (fflush(static_cast<FILE*>(pFile->stream)) != 0)
            FLsetoserror(errno ? errno : EIO);
    }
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
F* Reopen(const char* pName, const char* pMode, F* pFile)
{
    // The name may be the record's own, which closing releases.
    std::string lName = pName ? pName : (pFile && pFile->node.name ? pFile->node.name : "");
    if (pFile)
        Close(pFile, true);
    if (!pMode || (pMode[0] != 'r' && pMode[0] != 'w'))
    {
        SetError(FL_BADARGS);
        return nullptr;
    }
    return Sopen<F>(lName.c_str(), pMode, sizeof(F));
}
} // namespace

_FLfile* FLreopen(const char* pName, const char* pMode, _FLfile* pFile) { return Reopen(pName, pMode, pFile); }
_FLfile8* FLreopen8(const char* pName, const char* pMode, _FLfile8* pFile) { return Reopen(pName, pMode, pFile); }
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
