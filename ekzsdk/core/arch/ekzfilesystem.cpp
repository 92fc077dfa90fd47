/*
 * Implements the SDK's operating system file calls twice, over wide-character Windows functions
 * and over POSIX, with paths as char strings in both. On Windows each path is converted from UTF-8
 * for the duration of a call; on POSIX its bytes are passed on as they are. Failure is reported as
 * null, false or a nonzero or negative number, but exhausted memory throws std::bad_alloc from
 * EkzMalloc. Returned strings are blocks that the caller releases with EkzFree. Folder listings
 * are opened, stepped until the step answers false, and then closed to release the handle.
 */
#include "ekzsdk/core/arch/internal/ekzfilesystem.h"

#include "ekzsdk/core/arch/ekzalloc.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <direct.h>
#include <io.h>
#include <sys/utime.h>
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>
#endif

#if defined(__APPLE__)
#include <CoreFoundation/CoreFoundation.h>
#endif

#if defined(_WIN32)

namespace
{
// UTF-8 to UTF-16 in an EkzMalloc block; null for a null or malformed path.
wchar_t* Wide(const char* pText)
{
    if (!pText)
        return nullptr;
    // The length -1 makes the count include the terminator, so even an empty text gives 1 and 0
    // can only mean failure. The flag makes malformed UTF-8 fail instead of being replaced, which
    // could otherwise name a different file.
    const int lCount = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, pText, -1, nullptr, 0);
    if (lCount <= 0)
        return nullptr;
    // The count is in UTF-16 units, two bytes each on Windows: "ab" counts 3 and takes 6 bytes.
    wchar_t* lWide =
        static_cast<wchar_t*>(EkzMalloc(EkzAllocSize(static_cast<size_t>(lCount), sizeof(wchar_t))));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, pText, -1, lWide, lCount);
    return lWide;
}

// The way back from Wide(), for text handed to callers. The text must not be null; callers check
// that first.
char* Narrow(const wchar_t* pText)
{
    // Measured first because the byte count differs from the unit count: one UTF-16 unit can need
    // up to three bytes in UTF-8.
    const int lCount = WideCharToMultiByte(CP_UTF8, 0, pText, -1, nullptr, 0, nullptr, nullptr);
    if (lCount <= 0)
        return nullptr;
    char* lText = static_cast<char*>(EkzMalloc(static_cast<size_t>(lCount)));
    WideCharToMultiByte(CP_UTF8, 0, pText, -1, lText, lCount, nullptr, nullptr);
    return lText;
}

// Keeps the converted path alive until the end of the enclosing function and frees it on every
// return. A null mText marks a failed conversion, so each user tests it before the system call.
struct WidePath
{
    explicit WidePath(const char* pText) : mText(Wide(pText)) {}
    // Runs with null after a failed conversion, so a replacement free hook has to accept null as
    // std::free does.
    ~WidePath() { EkzFree(mText); }
    WidePath(const WidePath&) = delete;
    WidePath& operator=(const WidePath&) = delete;
    wchar_t* mText;
};

// Allocated zeroed with EkzCalloc and never constructed, so it must stay plain data for which
// all-zero bytes are a valid start. mPending says that mData holds an entry not yet handed out;
// mName belongs to the listing.
struct FolderListing
{
    HANDLE mFind;
    bool mPending;
    WIN32_FIND_DATAW mData;
    char* mName;
};
} // namespace

FILE* EkzOsOpenFile(const char* pPath, const char* pMode)
{
    WidePath lPath(pPath);
    WidePath lMode(pMode);
    return lPath.mText && lMode.mText ? _wfopen(lPath.mText, lMode.mText) : nullptr;
}

bool EkzOsStat(const char* pPath, EkzStatBuf* pStat)
{
    WidePath lPath(pPath);
    return lPath.mText && _wstat64(lPath.mText, pStat) == 0;
}

bool EkzOsIsFolder(const EkzStatBuf& pStat)
{
    // On Windows the directory type is a bit of its own, so a mask test is enough.
    return (pStat.st_mode & _S_IFDIR) != 0;
}

FILE* EkzOsOpenPrivateFile(const char* pPath, bool pTruncate)
{
    // Windows gives a new file its folder's access rights; links are not a concern there.
    return EkzOsOpenFile(pPath, pTruncate ? "wb" : "ab");
}

bool EkzOsIsLink(const char* pPath)
{
    WidePath lPath(pPath);
    if (!lPath.mText)
        return false;
    const DWORD lAttributes = GetFileAttributesW(lPath.mText);
    // The failure value has all bits set and would pass the reparse test, so it is ruled out
    // first; a missing path is thus not a link. Junctions are reparse points too and count as
    // links here.
    return lAttributes != INVALID_FILE_ATTRIBUTES && (lAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool EkzOsSetFileTime(const char* pPath, EkzInt64 pAccessTime, EkzInt64 pModificationTime)
{
    WidePath lPath(pPath);
    struct __utimbuf64 lTimes;
    // Both times are whole seconds since 1970.
    lTimes.actime = pAccessTime;
    lTimes.modtime = pModificationTime;
    return lPath.mText && _wutime64(lPath.mText, &lTimes) == 0;
}

bool EkzOsRemoveFile(const char* pPath)
{
    WidePath lPath(pPath);
    return lPath.mText && _wremove(lPath.mText) == 0;
}

bool EkzOsRemoveFolder(const char* pPath)
{
    WidePath lPath(pPath);
    return lPath.mText && _wrmdir(lPath.mText) == 0;
}

bool EkzOsRename(const char* pOldPath, const char* pNewPath)
{
    WidePath lOld(pOldPath);
    WidePath lNew(pNewPath);
    // _wrename fails when the new name already exists, whereas rename in the POSIX branch replaces
    // an existing file. Portable callers cannot rely on either behaviour.
    return lOld.mText && lNew.mText && _wrename(lOld.mText, lNew.mText) == 0;
}

bool EkzOsMakeFolder(const char* pPath)
{
    WidePath lPath(pPath);
    return lPath.mText && _wmkdir(lPath.mText) == 0;
}

int EkzOsSeek(FILE* pFile, EkzInt64 pOffset, int pOrigin)
{
    return _fseeki64(pFile, pOffset, pOrigin);
}
EkzInt64 EkzOsTell(FILE* pFile)
{
    return _ftelli64(pFile);
}

bool EkzOsTruncate(FILE* pFile, EkzInt64 pLength)
{
    // _chsize_s works on the descriptor and knows nothing of the stream's buffer. Bytes flushed
    // only after the cut could lengthen the file again. A length beyond the end extends the file
    // with zeros.
    return fflush(pFile) == 0 && _chsize_s(_fileno(pFile), pLength) == 0;
}

// Keeps other threads of this process off the stream, so that a run of EkzOsGetCharUnlocked calls
// pays for one lock. Each call needs a matching unlock.
void EkzOsLockFile(FILE* pFile)
{
    _lock_file(pFile);
}
void EkzOsUnlockFile(FILE* pFile)
{
    _unlock_file(pFile);
}
int EkzOsGetCharUnlocked(FILE* pFile)
{
    return _getc_nolock(pFile);
}

FILE* EkzOsCreateUniqueFile(const char* pFolder, const char* pPrefix, char** pPath)
{
    *pPath = nullptr;
    WidePath lFolder(pFolder);
    WidePath lPrefix(pPrefix);
    if (!lFolder.mText || !lPrefix.mText)
        return nullptr;
    // Another process can hold the new file at the moment it is reopened, so a refused open is
    // tried again under a fresh name, up to 100 times.
    for (int lAttempt = 0; lAttempt < 100; ++lAttempt)
    {
        wchar_t lName[MAX_PATH];
        // The 0 lets the system choose a unique number and create the file. Only the first three
        // characters of the prefix are used.
        if (GetTempFileNameW(lFolder.mText, lPrefix.mText, 0, lName) == 0)
            return nullptr;
        // GetTempFileNameW created the file; reopen it exclusively as ours.
        HANDLE lHandle = CreateFileW(lName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                     FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (lHandle == INVALID_HANDLE_VALUE)
            continue;
        // Ownership moves on with each step: the descriptor takes over the handle, and the stream
        // takes over the descriptor. Each failure path therefore closes only the latest owner, as
        // closing the handle as well would close it twice.
        const int lDescriptor = _open_osfhandle(reinterpret_cast<intptr_t>(lHandle), 0);
        if (lDescriptor < 0)
        {
            CloseHandle(lHandle);
            return nullptr;
        }
        FILE* lFile = _fdopen(lDescriptor, "wb+");
        if (!lFile)
        {
            _close(lDescriptor);
            return nullptr;
        }
        *pPath = Narrow(lName);
        return lFile;
    }
    return nullptr;
}

char* EkzOsGetEnv(const char* pName)
{
    WidePath lName(pName);
    if (!lName.mText)
        return nullptr;
    // The value points into the runtime's own environment table, so a converted copy is returned
    // instead.
    const wchar_t* lValue = _wgetenv(lName.mText);
    return lValue ? Narrow(lValue) : nullptr;
}

char* EkzOsGetWorkFolder()
{
    wchar_t* lPath = _wgetcwd(nullptr, 0);
    if (!lPath)
        return nullptr;
    char* lResult = Narrow(lPath);
    // _wgetcwd allocated this block with malloc, so it goes back through free and not through
    // EkzFree, whose hook may belong to another allocator.
    free(lPath);
    return lResult;
}

int EkzOsSetWorkFolder(const char* pPath)
{
    WidePath lPath(pPath);
    return lPath.mText ? _wchdir(lPath.mText) : -1;
}

char* EkzOsGetExecutablePath()
{
    // The buffer doubles from 260 units: 520, 1040 and so on to 33280, the first size at or above
    // 32768 and the last one tried.
    DWORD lSize = MAX_PATH;
    for (;;)
    {
        wchar_t* lBuffer = static_cast<wchar_t*>(EkzMalloc(EkzAllocSize(lSize, sizeof(wchar_t))));
        const DWORD lLen = GetModuleFileNameW(nullptr, lBuffer, lSize);
        if (lLen == 0)
        {
            EkzFree(lBuffer);
            return nullptr;
        }
        // A cut path is reported with a length equal to the buffer size, so only a smaller length
        // proves that the whole path arrived.
        if (lLen < lSize)
        {
            char* lResult = Narrow(lBuffer);
            EkzFree(lBuffer);
            return lResult;
        }
        EkzFree(lBuffer);
        if (lSize >= 32768)
            return nullptr;
        lSize *= 2;
    }
}

void* EkzOsFolderOpen(const char* pPath)
{
    if (!pPath)
        return nullptr;
    const size_t lLen = std::strlen(pPath);
    // Room for the backslash, the star and the terminator, which the second copy brings along as
    // its third byte.
    char* lPattern = static_cast<char*>(EkzMalloc(lLen + 3));
    std::memcpy(lPattern, pPath, lLen);
    std::memcpy(lPattern + lLen, "\\*", 3);
    WidePath lWide(lPattern);
    EkzFree(lPattern);
    if (!lWide.mText)
        return nullptr;
    FolderListing* lListing = static_cast<FolderListing*>(EkzCalloc(1, sizeof(FolderListing)));
    lListing->mFind = FindFirstFileW(lWide.mText, &lListing->mData);
    if (lListing->mFind == INVALID_HANDLE_VALUE)
    {
        EkzFree(lListing);
        return nullptr;
    }
    // FindFirstFileW has already delivered the first entry, so the first step must hand it out
    // without searching further.
    lListing->mPending = true;
    return lListing;
}

// The name is valid until the next step or the close, since the listing reuses mName. The entries
// "." and ".." are passed on like the others.
bool EkzOsFolderNext(void* pHandle, const char** pName)
{
    FolderListing* lListing = static_cast<FolderListing*>(pHandle);
    if (!lListing)
        return false;
    // The pending test comes first: calling FindNextFileW on the first step would overwrite the
    // entry that opening the listing found.
    if (!lListing->mPending && !FindNextFileW(lListing->mFind, &lListing->mData))
        return false;
    lListing->mPending = false;
    EkzFree(lListing->mName);
    lListing->mName = Narrow(lListing->mData.cFileName);
    *pName = lListing->mName ? lListing->mName : "";
    return true;
}

void EkzOsFolderClose(void* pHandle)
{
    FolderListing* lListing = static_cast<FolderListing*>(pHandle);
    if (!lListing)
        return;
    // The search handle is stored in the listing, so it is closed before the block holding it is
    // freed.
    FindClose(lListing->mFind);
    EkzFree(lListing->mName);
    EkzFree(lListing);
}

#else // POSIX: Linux and macOS

namespace
{
// Copies into an EkzMalloc block, so that callers release returned strings in the same way on all
// platforms. The terminator is added here and not counted in pLen.
char* CopyText(const char* pText, size_t pLen)
{
    char* lCopy = static_cast<char*>(EkzMalloc(pLen + 1));
    std::memcpy(lCopy, pText, pLen);
    lCopy[pLen] = '\0';
    return lCopy;
}
} // namespace

FILE* EkzOsOpenFile(const char* pPath, const char* pMode)
{
    return pPath && pMode ? std::fopen(pPath, pMode) : nullptr;
}

FILE* EkzOsOpenPrivateFile(const char* pPath, bool pTruncate)
{
    if (!pPath || !*pPath)
        return nullptr;
    // Not blocking, so that a FIFO planted under the name cannot hang the open.
    const int lFlags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (pTruncate ? O_TRUNC : O_APPEND);
    // With O_NOFOLLOW the open fails if the last part of the path is a symbolic link. Mode 0600
    // gives a newly created file read and write rights for its owner only.
    const int lDescriptor = open(pPath, lFlags, 0600);
    if (lDescriptor < 0)
        return nullptr;
    struct stat lStat;
    // The check asks the open descriptor and not the path, so it concerns the very file that will
    // be written. Anything but a regular file is refused. O_NONBLOCK was wanted only for the open
    // and is taken off before the stream is used.
    if (fstat(lDescriptor, &lStat) != 0 || !S_ISREG(lStat.st_mode) ||
        fcntl(lDescriptor, F_SETFL, fcntl(lDescriptor, F_GETFL) & ~O_NONBLOCK) != 0)
    {
        close(lDescriptor);
        return nullptr;
    }
    // fdopen with "w" does not empty a file; O_TRUNC has already done that. The mode only has to
    // agree with the flags above.
    FILE* lFile = fdopen(lDescriptor, pTruncate ? "w" : "a");
    if (!lFile)
        close(lDescriptor);
    return lFile;
}

bool EkzOsStat(const char* pPath, EkzStatBuf* pStat)
{
    return pPath && stat(pPath, pStat) == 0;
}

bool EkzOsIsFolder(const EkzStatBuf& pStat)
{
    // POSIX file types are codes, not single bits: a block device is 0060000 and contains the
    // folder's 0040000, so the whole type field must be compared.
    return S_ISDIR(pStat.st_mode);
}

bool EkzOsIsLink(const char* pPath)
{
    struct stat lStat;
    // lstat looks at the link itself, where stat in EkzOsStat follows it to the target.
    return pPath && lstat(pPath, &lStat) == 0 && S_ISLNK(lStat.st_mode);
}

bool EkzOsSetFileTime(const char* pPath, EkzInt64 pAccessTime, EkzInt64 pModificationTime)
{
    if (!pPath)
        return false;
    struct timeval lTimes[2];
    // utimes expects the access time first and the modification time second; the microseconds are
    // zero because callers give whole seconds.
    lTimes[0].tv_sec = static_cast<time_t>(pAccessTime);
    lTimes[0].tv_usec = 0;
    lTimes[1].tv_sec = static_cast<time_t>(pModificationTime);
    lTimes[1].tv_usec = 0;
    return utimes(pPath, lTimes) == 0;
}

bool EkzOsRemoveFile(const char* pPath)
{
    return pPath && std::remove(pPath) == 0;
}
bool EkzOsRemoveFolder(const char* pPath)
{
    return pPath && rmdir(pPath) == 0;
}

bool EkzOsRename(const char* pOldPath, const char* pNewPath)
{
    return pOldPath && pNewPath && std::rename(pOldPath, pNewPath) == 0;
}

bool EkzOsMakeFolder(const char* pPath)
{
    // The process's umask is taken off these rights: with 022 the folder gets 0755. Parent folders
    // are not created.
    return pPath && mkdir(pPath, 0777) == 0;
}

int EkzOsSeek(FILE* pFile, EkzInt64 pOffset, int pOrigin)
{
    return fseeko(pFile, static_cast<off_t>(pOffset), pOrigin);
}
EkzInt64 EkzOsTell(FILE* pFile)
{
    return static_cast<EkzInt64>(ftello(pFile));
}

bool EkzOsTruncate(FILE* pFile, EkzInt64 pLength)
{
    // Pending buffered bytes must reach the file before its length is cut.
    return std::fflush(pFile) == 0 && ftruncate(fileno(pFile), static_cast<off_t>(pLength)) == 0;
}

void EkzOsLockFile(FILE* pFile)
{
    flockfile(pFile);
}
void EkzOsUnlockFile(FILE* pFile)
{
    funlockfile(pFile);
}
int EkzOsGetCharUnlocked(FILE* pFile)
{
    return getc_unlocked(pFile);
}

FILE* EkzOsCreateUniqueFile(const char* pFolder, const char* pPrefix, char** pPath)
{
    *pPath = nullptr;
    if (!pFolder || !pPrefix)
        return nullptr;
    const size_t lFolderLen = std::strlen(pFolder);
    const size_t lPrefixLen = std::strlen(pPrefix);
    const bool lNeedsSeparator = lFolderLen == 0 || pFolder[lFolderLen - 1] != '/';
    if (lFolderLen > SIZE_MAX / 2 || lPrefixLen > SIZE_MAX / 2)
        return nullptr;
    // The 6 is for the characters that mkstemp replaces. Folder "/tmp" and prefix "ab" give 4 + 1
    // + 2 + 6 = 13, and 14 bytes are allocated with the terminator.
    const size_t lLen = lFolderLen + (lNeedsSeparator ? 1 : 0) + lPrefixLen + 6;
    char* lTemplate = static_cast<char*>(EkzMalloc(lLen + 1));
    std::memcpy(lTemplate, pFolder, lFolderLen);
    size_t lAt = lFolderLen;
    if (lNeedsSeparator)
        lTemplate[lAt++] = '/';
    std::memcpy(lTemplate + lAt, pPrefix, lPrefixLen);
    std::memcpy(lTemplate + lAt + lPrefixLen, "XXXXXX", 7);
    // mkstemp creates the file exclusively with mode 0600.
    const int lDescriptor = mkstemp(lTemplate);
    if (lDescriptor < 0)
    {
        EkzFree(lTemplate);
        return nullptr;
    }
    FILE* lFile = fdopen(lDescriptor, "wb+");
    if (!lFile)
    {
        // The file already exists on disk here, so giving up means removing it as well as closing
        // it. After success the template holds the real name and passes to the caller without a
        // copy.
        close(lDescriptor);
        unlink(lTemplate);
        EkzFree(lTemplate);
        return nullptr;
    }
    *pPath = lTemplate;
    return lFile;
}

char* EkzOsGetEnv(const char* pName)
{
    // getenv answers a pointer into the environment, which a later change may invalidate, so the
    // caller gets a copy.
    const char* lValue = pName ? std::getenv(pName) : nullptr;
    return lValue ? CopyText(lValue, std::strlen(lValue)) : nullptr;
}

char* EkzOsGetWorkFolder()
{
    size_t lSize = 1024;
    for (;;)
    {
        char* lBuffer = static_cast<char*>(EkzMalloc(lSize));
        if (getcwd(lBuffer, lSize))
            return lBuffer;
        EkzFree(lBuffer);
        // Only ERANGE means that the buffer was too small; any other error ends the search. Sizes
        // double from 1024, and 1048576 is the last one tried.
        if (errno != ERANGE || lSize >= (size_t(1) << 20))
            return nullptr;
        lSize *= 2;
    }
}

int EkzOsSetWorkFolder(const char* pPath)
{
    return pPath ? chdir(pPath) : -1;
}

#if defined(__APPLE__)
// Answers the path of the main bundle and not of the binary inside it.
char* EkzOsGetExecutablePath()
{
    CFBundleRef lBundle = CFBundleGetMainBundle();
    if (!lBundle)
        return nullptr;
    CFURLRef lUrl = CFBundleCopyBundleURL(lBundle);
    if (!lUrl)
        return nullptr;
    char lPath[1024];
    const bool lOk =
        CFURLGetFileSystemRepresentation(lUrl, true, reinterpret_cast<UInt8*>(lPath), sizeof(lPath));
    // The URL came from a Copy function and must be released here; the bundle came from a Get
    // function and must not be. The path is already in lPath by now.
    CFRelease(lUrl);
    return lOk ? CopyText(lPath, std::strlen(lPath)) : nullptr;
}
#else
char* EkzOsGetExecutablePath()
{
    // The link is read into a buffer of the longest path the system allows; a result that
    // fills the buffer may have been cut and is refused rather than returned shortened.
    char* lBuffer = static_cast<char*>(EkzMalloc(PATH_MAX + 1));
    // readlink adds no terminator. One byte beyond PATH_MAX is offered so that a length of
    // PATH_MAX + 1 shows a possible cut, while any accepted length leaves room for the terminator.
    const ssize_t lLen = readlink("/proc/self/exe", lBuffer, PATH_MAX + 1);
    if (lLen <= 0 || lLen > PATH_MAX)
    {
        EkzFree(lBuffer);
        return nullptr;
    }
    lBuffer[lLen] = '\0';
    return lBuffer;
}
#endif

namespace
{
// Needs no name buffer, unlike the Windows listing, because readdir's entry already holds the name
// as char text.
struct FolderListing
{
    DIR* mDir;
};
} // namespace

void* EkzOsFolderOpen(const char* pPath)
{
    DIR* lDir = pPath ? opendir(pPath) : nullptr;
    if (!lDir)
        return nullptr;
    FolderListing* lListing = static_cast<FolderListing*>(EkzMalloc(sizeof(FolderListing)));
    lListing->mDir = lDir;
    return lListing;
}

bool EkzOsFolderNext(void* pHandle, const char** pName)
{
    FolderListing* lListing = static_cast<FolderListing*>(pHandle);
    if (!lListing)
        return false;
    // The name points into the directory stream's entry and lasts until the next step or the
    // close, so callers copy what they keep. The end of the folder and a read error both answer
    // false.
    const struct dirent* lEntry = readdir(lListing->mDir);
    if (!lEntry)
        return false;
    *pName = lEntry->d_name;
    return true;
}

void EkzOsFolderClose(void* pHandle)
{
    FolderListing* lListing = static_cast<FolderListing*>(pHandle);
    if (!lListing)
        return;
    closedir(lListing->mDir);
    EkzFree(lListing);
}

#endif
