// The stand-in system interface over POSIX; see windows.h.
#include <windows.h>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <grp.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <string>
#include <vector>

namespace
{
// Kept per thread, so a failure in one thread can't overwrite the code another is about to read.
// Successful calls do not reset it; it means something only after a call has reported failure.
thread_local DWORD tLastError = ERROR_SUCCESS;

enum class Kind
{
    Pipe,
    Thread,
    Find,
    Process
};

// The one record behind the HANDLEs made here. The kind decides which fields count: descriptor for
// pipes, thread and joined for threads, folder and path for listings, process, exited and exitCode
// for processes. Functions test the kind before they touch those fields. Most records live on the
// heap and have a single owner, but the standard ones are static and must not be deleted.
struct Handle
{
    explicit Handle(Kind pKind, int pDescriptor = -1) : kind(pKind), descriptor(pDescriptor) {}
    Kind kind;
    int descriptor = -1;
    pthread_t thread{};
    // Set once pthread_join has succeeded. A thread can be joined only once and must not be
    // detached afterwards, so both WaitForSingleObject and CloseHandle look here first.
    bool joined = false;
    DIR* folder = nullptr;
    // The folder in POSIX form, to which nextEntry appends each entry's name for lstat.
    std::string path;
    pid_t process = -1;
    // Set when waitpid has collected the child. The system hands out that status only once, so
    // from then on exitCode is the only place it can be read.
    bool exited = false;
    DWORD exitCode = STILL_ACTIVE;
    // The caller's standard handles, which closing leaves open.
    bool standard = false;
};

// What a new thread runs; it is the thread's own, as its handle may be closed at any time.
struct Start
{
    LPTHREAD_START_ROUTINE routine;
    LPVOID parameter;
};

// The numbers are part of the interface: LookupAccountSidW casts them straight to the account
// kind, where Windows uses 1 for a user and 2 for a group.
enum class Principal : int
{
    User = 1,
    Group = 2
};

// What a PSID points to here. User and group ids are separate number ranges, so id 0 alone would
// be ambiguous without the principal.
struct Sid
{
    Principal principal;
    unsigned id;
};

// Allocated with malloc as a single block and released with LocalFree, so no constructor or
// destructor runs and the members must stay plain data. Pointers to owner and group point inside
// the block and die with it.
struct Descriptor
{
    Sid owner;
    Sid group;
};

struct ErrnoCode
{
    int number;
    DWORD code;
};

// Searched in both directions, by errno in codeOf and by code in FormatMessageW, and the first
// match wins. The order therefore matters: ERROR_ACCESS_DENIED is described with the text of
// EACCES because that entry stands before EPERM.
const ErrnoCode kErrnoCodes[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND}, {ENOTDIR, ERROR_PATH_NOT_FOUND},  {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},   {EBADF, ERROR_INVALID_HANDLE},    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EEXIST, ERROR_FILE_EXISTS},    {EINVAL, ERROR_INVALID_PARAMETER}, {EPIPE, ERROR_BROKEN_PIPE},
    {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
};

// An errno missing from the table becomes ERROR_GEN_FAILURE, so callers get a nonzero code for any
// failure.
DWORD codeOf(int pErrno)
{
    for (const ErrnoCode& lEntry : kErrnoCodes)
        if (lEntry.number == pErrno)
            return lEntry.code;
    return ERROR_GEN_FAILURE;
}

// Records the code and returns FALSE, so that a function can report failure in one return
// statement. The zero also serves functions returning bool, int or DWORD; those whose failure
// value isn't zero put their own value after a comma.
BOOL fail(DWORD pCode)
{
    tLastError = pCode;
    return FALSE;
}

// UTF-8 of wide text and back; wide characters hold whole code points here. Strict forms
// refuse what is not a scalar value or well-formed UTF-8; the others put U+FFFD in its place.
bool encode(const wchar_t* pText, std::size_t pCount, std::string& pOut, bool pStrict)
{
    for (std::size_t i = 0; i < pCount; ++i)
    {
        // The unsigned form turns a negative wchar_t into a value above 0x10ffff, so the one range
        // test below catches it too.
        std::uint32_t u = static_cast<std::uint32_t>(pText[i]);
        if ((u >= 0xd800 && u < 0xe000) || u > 0x10ffff)
        {
            if (pStrict)
                return false;
            u = 0xfffd;
        }
        // The lead byte tells the length and each later byte carries six bits. U+20AC takes the
        // three-byte branch: 0xe0 | 2, 0x80 | 2 and 0x80 | 0x2c give E2 82 AC.
        if (u < 0x80)
            pOut += static_cast<char>(u);
        else if (u < 0x800)
            pOut += {static_cast<char>(0xc0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3f))};
        else if (u < 0x10000)
            pOut += {static_cast<char>(0xe0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3f)),
                     static_cast<char>(0x80 | (u & 0x3f))};
        else
            pOut += {static_cast<char>(0xf0 | (u >> 18)), static_cast<char>(0x80 | ((u >> 12) & 0x3f)),
                     static_cast<char>(0x80 | ((u >> 6) & 0x3f)), static_cast<char>(0x80 | (u & 0x3f))};
    }
    return true;
}

bool decode(const char* pText, std::size_t pCount, std::wstring& pOut, bool pStrict)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pText);
    std::size_t i = 0;
    while (i < pCount)
    {
        const std::uint32_t lLead = p[i];
        // The number of continuation bytes the lead byte announces, or -1 if it can't start a
        // sequence. 0xc0 and 0xc1 are left out because they could only begin overlong forms, and
        // 0xf5 upwards because they would exceed 0x10ffff.
        const int lMore = lLead < 0x80 ? 0 : lLead >= 0xc2 && lLead < 0xe0 ? 1 : lLead >= 0xe0 && lLead < 0xf0 ? 2
                                                                          : lLead >= 0xf0 && lLead < 0xf5   ? 3
                                                                                                            : -1;
        // Strips the length marker from the lead byte: the mask is 0x1f, 0x0f or 0x07 for one, two
        // or three following bytes.
        std::uint32_t u = lMore > 0 ? lLead & (0x3fu >> lMore) : lLead;
        int lTaken = 0;
        // Stops early at the end of the input or at a byte that is no continuation, leaving lTaken
        // below lMore, which marks the sequence as cut short.
        while (lMore > 0 && lTaken < lMore && i + 1 + lTaken < pCount && (p[i + 1 + lTaken] & 0xc0) == 0x80)
            u = (u << 6) | (p[i + 1 + lTaken++] & 0x3fu);
        static const std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // The sign of lMore must be tested first, as it indexes kLeast. The least values refuse
        // overlong forms: E0 80 80 decodes to 0, which is below 0x800.
        const bool lGood = lMore >= 0 && lTaken == lMore && u >= kLeast[lMore] && u <= 0x10ffff &&
                           !(u >= 0xd800 && u < 0xe000);
        if (!lGood)
        {
            if (pStrict)
                return false;
            pOut += static_cast<wchar_t>(0xfffd);
            // Only the lead byte is skipped, and decoding starts again at the next one. E2 82 41
            // thus gives two U+FFFD and then "A", so a valid character after a broken sequence is
            // not swallowed.
            ++i;
            continue;
        }
        pOut += static_cast<wchar_t>(u);
        i += 1 + static_cast<std::size_t>(lMore);
    }
    return true;
}

// Uses the lenient form, so it has no failure to report: surrogates and values out of range come
// out as U+FFFD.
std::string narrow(const std::wstring& pText)
{
    std::string lText;
    encode(pText.data(), pText.size(), lText, false);
    return lText;
}

std::wstring widen(const char* pText)
{
    std::wstring lText;
    decode(pText, std::strlen(pText), lText, false);
    return lText;
}

// A Windows path as a POSIX one: the long prefix and the drive go, backslashes become slashes.
// Without the prefix a name is held to MAX_PATH - 1 characters; behind it a slash is no separator.
bool posixPath(LPCWSTR pName, std::string& pPath)
{
    // A null name becomes an empty one, which the last line refuses with ERROR_INVALID_PARAMETER.
    // A full case: "\\?\C:\a\b" loses its prefix, then its drive, and ends as "/a/b".
    std::wstring lName(pName ? pName : L"");
    const bool lLong = lName.compare(0, 4, L"\\\\?\\") == 0;
    if (lLong)
        lName.erase(0, 4);
    else if (lName.size() > MAX_PATH - 1)
        return fail(ERROR_FILENAME_EXCED_RANGE);
    // Must come after the prefix is removed, since "\\?\" itself begins with two backslashes and
    // would be refused as a network path.
    if (lName.compare(0, 4, L"UNC\\") == 0 || lName.compare(0, 2, L"\\\\") == 0)
        return fail(ERROR_BAD_NETPATH);
    if (lLong && lName.find(L'/') != std::wstring::npos)
        return fail(ERROR_INVALID_NAME);
    // Any drive letter is dropped, so "C:\a" and "D:\a" name the same file, and "C:a" becomes the
    // relative name "a".
    if (lName.size() >= 2 && lName[1] == L':')
        lName.erase(0, 2);
    for (wchar_t& c : lName)
        if (c == L'\\')
            c = L'/';
    pPath = narrow(lName);
    return !pPath.empty() || fail(ERROR_INVALID_PARAMETER);
}

std::wstring currentFolder()
{
    std::vector<char> lBuffer(4096);
    // Doubles the buffer while getcwd reports that the path doesn't fit, and gives up after a try
    // with 2 MiB. An empty result means failure, with the reason still in errno for the caller.
    while (!::getcwd(lBuffer.data(), lBuffer.size()))
    {
        if (errno != ERANGE || lBuffer.size() > (1u << 20))
            return std::wstring();
        lBuffer.resize(lBuffer.size() * 2);
    }
    // The drive is always "C:", which posixPath takes off again, so the result can be passed back
    // to the other functions.
    std::wstring lFolder = L"C:" + widen(lBuffer.data());
    for (wchar_t& c : lFolder)
        if (c == L'/')
            c = L'\\';
    return lFolder;
}

// Copies text with its terminator when it fits: the length without it, else the size needed.
DWORD giveText(const std::wstring& pText, DWORD pSize, LPWSTR pBuffer)
{
    // For "C:\tmp", six characters, a size of 6 returns 7 and leaves the buffer alone, while a
    // size of 7 copies the text and returns 6. Callers tell the cases apart by comparing the
    // result with the size they gave.
    if (pText.size() + 1 > pSize || !pBuffer)
        return static_cast<DWORD>(pText.size() + 1);
    std::wmemcpy(pBuffer, pText.c_str(), pText.size() + 1);
    return static_cast<DWORD>(pText.size());
}

bool accountName(const Sid& pSid, std::string& pName)
{
    // Holds the strings the entry points to, so the name has to be copied into pName before this
    // buffer goes out of scope.
    std::vector<char> lBuffer(16384);
    if (pSid.principal == Principal::User)
    {
        passwd lEntry;
        passwd* lFound = nullptr;
        // An id without an entry is no error to getpwuid_r: it returns 0 and leaves lFound null.
        // Both must be tested before the name is read.
        if (::getpwuid_r(pSid.id, &lEntry, lBuffer.data(), lBuffer.size(), &lFound) != 0 || !lFound)
            return false;
        pName = lFound->pw_name;
        return true;
    }
    group lEntry;
    group* lFound = nullptr;
    if (::getgrgid_r(pSid.id, &lEntry, lBuffer.data(), lBuffer.size(), &lFound) != 0 || !lFound)
        return false;
    pName = lFound->gr_name;
    return true;
}

FILETIME fileTime(std::time_t pSeconds)
{
    // 100-nanosecond steps since 1601.
    const std::uint64_t lTicks = (static_cast<std::uint64_t>(pSeconds) + 11644473600ull) * 10000000ull;
    // Second 0 of POSIX time is 116444736000000000 steps, split into the low and high 32 bits.
    return FILETIME{static_cast<DWORD>(lTicks), static_cast<DWORD>(lTicks >> 32)};
}

DWORD attributesOf(const struct stat& pInfo, const std::string& pPath)
{
    DWORD lAttributes = S_ISDIR(pInfo.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
    // Read-only means that this process may not write to the path, as access sees it, not that a
    // certain mode bit is missing.
    if (::access(pPath.c_str(), W_OK) != 0)
        lAttributes |= FILE_ATTRIBUTE_READONLY;
    // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it is used just when no other attribute
    // was set: a writable file that is no folder.
    return lAttributes ? lAttributes : FILE_ATTRIBUTE_NORMAL;
}

// The attributes, times and size of both kinds of file records.
template <class T>
void describe(const struct stat& pInfo, const std::string& pPath, T& pData)
{
    // Works for both record types because they name these fields alike; a field used here must
    // exist in both.
    pData.dwFileAttributes = attributesOf(pInfo, pPath);
    // stat has no creation time in its portable fields, so the time of the last status change is
    // given.
    pData.ftCreationTime = fileTime(pInfo.st_ctime);
    pData.ftLastAccessTime = fileTime(pInfo.st_atime);
    pData.ftLastWriteTime = fileTime(pInfo.st_mtime);
    // A size of 5 GiB, 0x140000000, gives 1 here and 0x40000000 in the low half.
    pData.nFileSizeHigh = static_cast<DWORD>(static_cast<std::uint64_t>(pInfo.st_size) >> 32);
    pData.nFileSizeLow = static_cast<DWORD>(pInfo.st_size);
}

bool statOf(LPCWSTR pName, std::string& pPath, struct stat& pInfo)
{
    if (!posixPath(pName, pPath))
        return false;
    // Follows symbolic links, so the attributes are those of the target, whereas a listing uses
    // lstat.
    return ::stat(pPath.c_str(), &pInfo) == 0 || fail(codeOf(errno));
}

// The next entry of a listing, with what stat says of it.
bool nextEntry(Handle& pFind, LPWIN32_FIND_DATAW pData)
{
    // readdir returns null both at the end and on an error, and leaves errno alone at the end.
    // Without this reset an old errno would turn a normal end into a failure.
    errno = 0;
    const dirent* lEntry = ::readdir(pFind.folder);
    if (!lEntry)
        return fail(errno ? codeOf(errno) : ERROR_NO_MORE_FILES);
    const std::wstring lName = widen(lEntry->d_name);
    // The name must leave room for its terminator in cFileName. This is checked before the
    // caller's record is cleared.
    if (lName.size() >= MAX_PATH)
        return fail(ERROR_FILENAME_EXCED_RANGE);
    *pData = WIN32_FIND_DATAW{};
    std::wmemcpy(pData->cFileName, lName.c_str(), lName.size() + 1);
    const std::string lPath = pFind.path + "/" + lEntry->d_name;
    struct stat lInfo;
    // An entry may vanish between readdir and here. It is still reported by name, with the other
    // fields left at zero.
    if (::lstat(lPath.c_str(), &lInfo) == 0)
        describe(lInfo, lPath, *pData);
    return true;
}

void* runThread(void* pStart)
{
    // The block from CreateThread is copied and freed before the routine starts, so nothing
    // remains allocated even if the routine never returns.
    const Start lStart = *static_cast<Start*>(pStart);
    delete static_cast<Start*>(pStart);
    lStart.routine(lStart.parameter);
    return nullptr;
}
} // namespace

DWORD GetLastError() { return tLastError; }
void SetLastError(DWORD pCode) { tLastError = pCode; }

DWORD FormatMessageW(DWORD pFlags, LPCVOID, DWORD pCode, DWORD, LPWSTR pBuffer, DWORD, void*)
{
    int lErrno = 0;
    // Looks the code up backwards to get an errno for strerror. Codes outside the table,
    // ERROR_GEN_FAILURE among them, leave lErrno at 0 and are refused below.
    for (const ErrnoCode& lEntry : kErrnoCodes)
        if (lEntry.code == pCode && lErrno == 0)
            lErrno = lEntry.number;
    if (!(pFlags & FORMAT_MESSAGE_FROM_SYSTEM) || !(pFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) || lErrno == 0)
        return fail(ERROR_INVALID_PARAMETER);
    // System texts end with a line break.
    const std::wstring lText = widen(std::strerror(lErrno)) + L".\r\n";
    // Allocated with malloc because the caller releases it with LocalFree, which calls free. With
    // FORMAT_MESSAGE_ALLOCATE_BUFFER, pBuffer is really the address of a pointer, and that pointer
    // receives the copy.
    wchar_t* lCopy = static_cast<wchar_t*>(std::malloc((lText.size() + 1) * sizeof(wchar_t)));
    if (!lCopy)
        return fail(ERROR_NOT_ENOUGH_MEMORY);
    std::wmemcpy(lCopy, lText.c_str(), lText.size() + 1);
    *reinterpret_cast<LPWSTR*>(pBuffer) = lCopy;
    return static_cast<DWORD>(lText.size());
}

// The counterpart to the malloc calls in FormatMessageW and GetNamedSecurityInfoW; those must
// change together with it. Null is accepted, and the null returned means success.
HLOCAL LocalFree(HLOCAL pMemory)
{
    std::free(pMemory);
    return nullptr;
}

int MultiByteToWideChar(UINT pCodePage, DWORD pFlags, LPCCH pText, int pBytes, LPWSTR pWide, int pUnits)
{
    if (pCodePage != CP_UTF8 || !pText || pBytes == 0 || pBytes < -1 || pUnits < 0)
        return fail(ERROR_INVALID_PARAMETER);
    // A count of -1 includes the terminator, so it is converted and counted too: "ab" gives 3 with
    // -1 but 2 with a count of 2, and then no terminator is written.
    const std::size_t lBytes = pBytes == -1 ? std::strlen(pText) + 1 : static_cast<std::size_t>(pBytes);
    std::wstring lWide;
    if (!decode(pText, lBytes, lWide, (pFlags & MB_ERR_INVALID_CHARS) != 0))
        return fail(ERROR_NO_UNICODE_TRANSLATION);
    // A size query. It comes after decoding, so it returns the exact number needed and malformed
    // text already fails here in strict mode.
    if (pUnits == 0)
        return static_cast<int>(lWide.size());
    if (!pWide || lWide.size() > static_cast<std::size_t>(pUnits))
        return fail(ERROR_INSUFFICIENT_BUFFER);
    std::wmemcpy(pWide, lWide.data(), lWide.size());
    return static_cast<int>(lWide.size());
}

int WideCharToMultiByte(UINT pCodePage, DWORD pFlags, LPCWSTR pWide, int pUnits, LPSTR pText, int pBytes,
                        LPCCH pDefault, LPBOOL pUsedDefault)
{
    // UTF-8 takes no default character.
    if (pCodePage != CP_UTF8 || !pWide || pUnits == 0 || pUnits < -1 || pBytes < 0 || pDefault || pUsedDefault)
        return fail(ERROR_INVALID_PARAMETER);
    const std::size_t lUnits = pUnits == -1 ? std::wcslen(pWide) + 1 : static_cast<std::size_t>(pUnits);
    std::string lText;
    if (!encode(pWide, lUnits, lText, (pFlags & WC_ERR_INVALID_CHARS) != 0))
        return fail(ERROR_NO_UNICODE_TRANSLATION);
    // The size is in bytes, not characters: U+20AC alone counts as 3.
    if (pBytes == 0)
        return static_cast<int>(lText.size());
    if (!pText || lText.size() > static_cast<std::size_t>(pBytes))
        return fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(pText, lText.data(), lText.size());
    return static_cast<int>(lText.size());
}

DWORD GetCurrentDirectoryW(DWORD pSize, LPWSTR pBuffer)
{
    const std::wstring lFolder = currentFolder();
    // Only a failed getcwd gives an empty folder, as a successful result begins with "C:".
    if (lFolder.empty())
        return fail(codeOf(errno));
    return giveText(lFolder, pSize, pBuffer);
}

DWORD GetFullPathNameW(LPCWSTR pName, DWORD pSize, LPWSTR pBuffer, LPWSTR* pFilePart)
{
    if (pFilePart)
        *pFilePart = nullptr;
    if (!pName || !*pName)
        return fail(ERROR_INVALID_PARAMETER);
    const std::wstring lName(pName);
    std::wstring lFull;
    // Names that are already full are taken as they stand. Here and below the text is only joined,
    // so "." and ".." segments stay: "..\b" in "C:\a" gives "C:\a\..\b".
    if (lName.compare(0, 2, L"\\\\") == 0 || (lName.size() >= 3 && lName[1] == L':' && lName[2] == L'\\'))
        lFull = lName;
    else if (lName[0] == L'\\')
        lFull = L"C:" + lName;
    else
    {
        lFull = currentFolder();
        if (lFull.empty())
            return fail(codeOf(errno));
        // In the root, currentFolder returns "C:\", which already ends in a separator.
        if (lFull.back() != L'\\')
            lFull += L'\\';
        lFull += lName;
    }
    return giveText(lFull, pSize, pBuffer);
}

DWORD GetFileAttributesW(LPCWSTR pName)
{
    std::string lPath;
    struct stat lInfo;
    return statOf(pName, lPath, lInfo) ? attributesOf(lInfo, lPath) : INVALID_FILE_ATTRIBUTES;
}

BOOL GetFileAttributesExW(LPCWSTR pName, GET_FILEEX_INFO_LEVELS pLevel, LPVOID pData)
{
    std::string lPath;
    struct stat lInfo;
    if (pLevel != GetFileExInfoStandard || !pData)
        return fail(ERROR_INVALID_PARAMETER);
    if (!statOf(pName, lPath, lInfo))
        return FALSE;
    describe(lInfo, lPath, *static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(pData));
    return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR pName, LPSECURITY_ATTRIBUTES)
{
    std::string lPath;
    if (!posixPath(pName, lPath))
        return FALSE;
    if (::mkdir(lPath.c_str(), 0777) == 0)
        return TRUE;
    // The table maps EEXIST to ERROR_FILE_EXISTS, but for an existing folder Windows reports
    // ERROR_ALREADY_EXISTS.
    return fail(errno == EEXIST ? ERROR_ALREADY_EXISTS : codeOf(errno));
}

BOOL RemoveDirectoryW(LPCWSTR pName)
{
    std::string lPath;
    if (!posixPath(pName, lPath))
        return FALSE;
    // POSIX lets rmdir report a folder that isn't empty as either EEXIST or ENOTEMPTY; both end up
    // as ERROR_DIR_NOT_EMPTY.
    return ::rmdir(lPath.c_str()) == 0 || fail(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : codeOf(errno));
}

BOOL DeleteFileW(LPCWSTR pName)
{
    std::string lPath;
    struct stat lInfo;
    if (!posixPath(pName, lPath))
        return FALSE;
    // Folders are refused before unlink to give a definite code. lstat keeps a symbolic link to a
    // folder deletable, since the link itself is what goes.
    if (::lstat(lPath.c_str(), &lInfo) == 0 && S_ISDIR(lInfo.st_mode))
        return fail(ERROR_ACCESS_DENIED);
    return ::unlink(lPath.c_str()) == 0 || fail(codeOf(errno));
}

BOOL MoveFileExW(LPCWSTR pFrom, LPCWSTR pTo, DWORD pFlags)
{
    std::string lFrom;
    std::string lTo;
    struct stat lInfo;
    if (!posixPath(pFrom, lFrom) || !posixPath(pTo, lTo))
        return FALSE;
    // rename replaces an existing target without asking, so the target has to be looked for first
    // when replacing wasn't requested.
    if (!(pFlags & MOVEFILE_REPLACE_EXISTING) && ::lstat(lTo.c_str(), &lInfo) == 0)
        return fail(ERROR_ALREADY_EXISTS);
    return ::rename(lFrom.c_str(), lTo.c_str()) == 0 || fail(codeOf(errno));
}

HANDLE FindFirstFileW(LPCWSTR pPattern, LPWIN32_FIND_DATAW pData)
{
    // Only "folder\*", all a listing asks for.
    const std::wstring lPattern(pPattern ? pPattern : L"");
    if (!pData || lPattern.size() < 2 || lPattern.compare(lPattern.size() - 2, 2, L"\\*") != 0)
        return fail(ERROR_INVALID_PARAMETER), INVALID_HANDLE_VALUE;
    std::string lPath;
    if (!posixPath(lPattern.substr(0, lPattern.size() - 2).c_str(), lPath))
        return INVALID_HANDLE_VALUE;
    DIR* lFolder = ::opendir(lPath.c_str());
    // Here ENOENT means that the folder itself is missing, not a file in it, hence the path code.
    if (!lFolder)
        return fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : codeOf(errno)), INVALID_HANDLE_VALUE;
    Handle* lFind = new Handle(Kind::Find);
    lFind->folder = lFolder;
    lFind->path = lPath;
    // The first entry is delivered together with the handle. If there is none to give, the handle
    // is released here, and the error is set after FindClose so that it is the one left behind.
    if (!nextEntry(*lFind, pData))
    {
        FindClose(lFind);
        return fail(ERROR_FILE_NOT_FOUND), INVALID_HANDLE_VALUE;
    }
    return lFind;
}

BOOL FindNextFileW(HANDLE pFind, LPWIN32_FIND_DATAW pData)
{
    Handle* lFind = static_cast<Handle*>(pFind);
    // INVALID_HANDLE_VALUE is no address of a record, so it must be ruled out before the kind is
    // read.
    if (!lFind || pFind == INVALID_HANDLE_VALUE || lFind->kind != Kind::Find || !pData)
        return fail(ERROR_INVALID_HANDLE);
    return nextEntry(*lFind, pData);
}

BOOL FindClose(HANDLE pFind)
{
    Handle* lFind = static_cast<Handle*>(pFind);
    if (!lFind || pFind == INVALID_HANDLE_VALUE || lFind->kind != Kind::Find)
        return fail(ERROR_INVALID_HANDLE);
    ::closedir(lFind->folder);
    delete lFind;
    return TRUE;
}

std::FILE* _wfopen(const wchar_t* pName, const wchar_t* pMode)
{
    std::string lPath;
    if (!pMode || !posixPath(pName, lPath))
    {
        // Callers of this C function look at errno rather than GetLastError, so the code left by
        // posixPath is translated.
        errno = tLastError == ERROR_FILENAME_EXCED_RANGE ? ENAMETOOLONG : EINVAL;
        return nullptr;
    }
    return std::fopen(lPath.c_str(), narrow(pMode).c_str());
}

// Returns the error code itself, unlike its neighbours, which return FALSE and leave the code in
// tLastError.
DWORD GetNamedSecurityInfoW(LPCWSTR pName, SE_OBJECT_TYPE pType, SECURITY_INFORMATION pWhat, PSID* pOwner,
                            PSID* pGroup, PACL* pDacl, PACL* pSacl, PSECURITY_DESCRIPTOR* pDescriptor)
{
    std::string lPath;
    if (pType != SE_FILE_OBJECT || !pDescriptor)
        return ERROR_INVALID_PARAMETER;
    if (!posixPath(pName, lPath))
        return tLastError;
    struct stat lInfo;
    if (::stat(lPath.c_str(), &lInfo) != 0)
        return codeOf(errno);
    Descriptor* lDescriptor = static_cast<Descriptor*>(std::malloc(sizeof(Descriptor)));
    if (!lDescriptor)
        return ERROR_NOT_ENOUGH_MEMORY;
    lDescriptor->owner = {Principal::User, static_cast<unsigned>(lInfo.st_uid)};
    lDescriptor->group = {Principal::Group, static_cast<unsigned>(lInfo.st_gid)};
    // A part that wasn't asked for gets null. The others point into the descriptor, so the caller
    // must keep it until done with them and frees only the descriptor.
    if (pOwner)
        *pOwner = (pWhat & OWNER_SECURITY_INFORMATION) ? &lDescriptor->owner : nullptr;
    if (pGroup)
        *pGroup = (pWhat & GROUP_SECURITY_INFORMATION) ? &lDescriptor->group : nullptr;
    if (pDacl)
        *pDacl = nullptr;
    if (pSacl)
        *pSacl = nullptr;
    *pDescriptor = lDescriptor;
    return ERROR_SUCCESS;
}

BOOL LookupAccountSidW(LPCWSTR, PSID pSid, LPWSTR pName, LPDWORD pNameSize, LPWSTR pDomain, LPDWORD pDomainSize,
                       PSID_NAME_USE pUse)
{
    if (!pSid || !pNameSize || !pDomainSize)
        return fail(ERROR_INVALID_PARAMETER);
    const Sid& lSid = *static_cast<const Sid*>(pSid);
    std::string lAccount;
    if (!accountName(lSid, lAccount))
        return fail(ERROR_NONE_MAPPED);
    char lHost[256] = {};
    // The host name serves as the domain. Passing one byte less than the zeroed array holds keeps
    // a terminator even when the name is cut short.
    if (::gethostname(lHost, sizeof(lHost) - 1) != 0)
        std::strcpy(lHost, "LOCALHOST");
    const std::wstring lName = widen(lAccount.c_str());
    const std::wstring lDomain = widen(lHost);
    // Both buffers are checked before either is written. The sizes reported count the terminator,
    // those after success don't: for "root" it is first 5, then 4.
    if (lName.size() + 1 > *pNameSize || lDomain.size() + 1 > *pDomainSize || !pName || !pDomain)
    {
        *pNameSize = static_cast<DWORD>(lName.size() + 1);
        *pDomainSize = static_cast<DWORD>(lDomain.size() + 1);
        return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    *pNameSize = giveText(lName, *pNameSize, pName);
    *pDomainSize = giveText(lDomain, *pDomainSize, pDomain);
    if (pUse)
        *pUse = static_cast<int>(lSid.principal);
    return TRUE;
}

BOOL CreatePipe(PHANDLE pRead, PHANDLE pWrite, LPSECURITY_ATTRIBUTES, DWORD)
{
    int lEnds[2];
    if (!pRead || !pWrite)
        return fail(ERROR_INVALID_PARAMETER);
    // Close-on-exec keeps stray copies out of child processes. A child holding an unintended copy
    // of the write end would keep the reader from ever seeing the end of the data.
    if (::pipe2(lEnds, O_CLOEXEC) != 0)
        return fail(codeOf(errno));
    *pRead = new Handle(Kind::Pipe, lEnds[0]);
    *pWrite = new Handle(Kind::Pipe, lEnds[1]);
    return TRUE;
}

BOOL ReadFile(HANDLE pHandle, LPVOID pBuffer, DWORD pCount, LPDWORD pRead, LPOVERLAPPED)
{
    Handle* lHandle = static_cast<Handle*>(pHandle);
    if (pRead)
        *pRead = 0;
    if (!lHandle || pHandle == INVALID_HANDLE_VALUE || lHandle->kind != Kind::Pipe)
        return fail(ERROR_INVALID_HANDLE);
    // Makes one successful read at most, which may return fewer bytes than asked for; only
    // interruption by a signal is retried.
    ssize_t lGot;
    do
        lGot = ::read(lHandle->descriptor, pBuffer, pCount);
    while (lGot < 0 && errno == EINTR);
    if (lGot < 0)
        return fail(codeOf(errno));
    // A pipe whose writers are all gone reports a broken pipe rather than an empty read.
    if (lGot == 0 && pCount > 0)
        return fail(ERROR_BROKEN_PIPE);
    if (pRead)
        *pRead = static_cast<DWORD>(lGot);
    return TRUE;
}

BOOL WriteFile(HANDLE pHandle, LPCVOID pBuffer, DWORD pCount, LPDWORD pWritten, LPOVERLAPPED)
{
    Handle* lHandle = static_cast<Handle*>(pHandle);
    if (pWritten)
        *pWritten = 0;
    if (!lHandle || pHandle == INVALID_HANDLE_VALUE || lHandle->kind != Kind::Pipe)
        return fail(ERROR_INVALID_HANDLE);
    DWORD lDone = 0;
    // write may accept just part of the data, so the rest is offered again from lDone on. The
    // caller's count is filled in only when everything has gone out.
    while (lDone < pCount)
    {
        const ssize_t lPut = ::write(lHandle->descriptor, static_cast<const char*>(pBuffer) + lDone, pCount - lDone);
        if (lPut < 0 && errno == EINTR)
            continue;
        if (lPut <= 0)
            return fail(codeOf(errno));
        lDone += static_cast<DWORD>(lPut);
    }
    if (pWritten)
        *pWritten = lDone;
    return TRUE;
}

BOOL CloseHandle(HANDLE pHandle)
{
    Handle* lHandle = static_cast<Handle*>(pHandle);
    if (!lHandle || pHandle == INVALID_HANDLE_VALUE)
        return fail(ERROR_INVALID_HANDLE);
    // The standard records are static objects in GetStdHandle, so this must return before the
    // delete below.
    if (lHandle->standard)
        return TRUE;
    if (lHandle->kind == Kind::Pipe)
        ::close(lHandle->descriptor);
    else if (lHandle->kind == Kind::Process)
    {
        // A process nobody waits for is left to finish on its own.
        if (!lHandle->exited)
            ::waitpid(lHandle->process, nullptr, WNOHANG);
    }
    else if (lHandle->kind == Kind::Find)
        return fail(ERROR_INVALID_HANDLE);
    else if (!lHandle->joined)
        ::pthread_detach(lHandle->thread);
    // Listings have already returned, as they belong to FindClose. A thread not yet joined is
    // detached first, so the system frees its resources when it ends.
    delete lHandle;
    return TRUE;
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE pStart, LPVOID pParameter, DWORD, LPDWORD pId)
{
    Handle* lHandle = new Handle(Kind::Thread);
    Start* lStart = new Start{pStart, pParameter};
    // On success the new thread owns lStart, and this function must not touch it again; on failure
    // no thread exists and both records are freed here. pthread_create returns its error instead
    // of setting errno.
    const int lError = ::pthread_create(&lHandle->thread, nullptr, runThread, lStart);
    if (lError != 0)
    {
        delete lStart;
        delete lHandle;
        tLastError = codeOf(lError);
        return nullptr;
    }
    if (pId)
        *pId = 0;
    return lHandle;
}

// The timeout isn't used: the call blocks until the thread or process has ended and returns either
// WAIT_OBJECT_0 or WAIT_FAILED.
DWORD WaitForSingleObject(HANDLE pHandle, DWORD)
{
    Handle* lHandle = static_cast<Handle*>(pHandle);
    if (lHandle && pHandle != INVALID_HANDLE_VALUE && lHandle->kind == Kind::Process)
    {
        if (!lHandle->exited)
        {
            int lStatus = 0;
            while (::waitpid(lHandle->process, &lStatus, 0) < 0)
            {
                if (errno != EINTR)
                    return tLastError = codeOf(errno), WAIT_FAILED;
            }
            // Remembered because a second waitpid for the same child would fail; later waits
            // return at once.
            lHandle->exited = true;
            // A child ended by a signal has no exit status and is reported as 1.
            lHandle->exitCode = WIFEXITED(lStatus) ? static_cast<DWORD>(WEXITSTATUS(lStatus)) : 1u;
        }
        return WAIT_OBJECT_0;
    }
    if (!lHandle || pHandle == INVALID_HANDLE_VALUE || lHandle->kind != Kind::Thread)
        return tLastError = ERROR_INVALID_HANDLE, WAIT_FAILED;
    if (!lHandle->joined)
    {
        const int lError = ::pthread_join(lHandle->thread, nullptr);
        if (lError != 0)
            return tLastError = codeOf(lError), WAIT_FAILED;
        lHandle->joined = true;
    }
    return WAIT_OBJECT_0;
}

namespace
{
// The start-up code's splitting: 2n backslashes before a quote are n and the quote opens or
// closes quoting, 2n+1 are n and a literal quote; other backslashes stand as they are.
std::vector<std::wstring> splitCommandLine(const wchar_t* pLine)
{
    // For example, a\\"b c" d gives two arguments, "a\b c" and "d": the two backslashes become one
    // and the quote after them opens quoting, which keeps the space.
    std::vector<std::wstring> lArguments;
    const wchar_t* c = pLine;
    for (;;)
    {
        while (*c == L' ' || *c == L'\t')
            ++c;
        if (!*c)
            break;
        // Pushed even when it stays empty, so a bare pair of quotes yields an empty argument. A
        // quote that isn't closed runs to the end of the line.
        std::wstring lArgument;
        bool lQuoted = false;
        while (*c && (lQuoted || (*c != L' ' && *c != L'\t')))
        {
            std::size_t lSlashes = 0;
            while (*c == L'\\')
            {
                ++lSlashes;
                ++c;
            }
            if (*c == L'"')
            {
                lArgument.append(lSlashes / 2, L'\\');
                if (lSlashes % 2)
                    lArgument += L'"';
                else
                    lQuoted = !lQuoted;
                ++c;
                continue;
            }
            lArgument.append(lSlashes, L'\\');
            // After a run of backslashes the line may be at its end or at an unquoted blank; both
            // are left for the outer loops to handle.
            if (*c && (lQuoted || (*c != L' ' && *c != L'\t')))
                lArgument += *c++;
        }
        lArguments.push_back(lArgument);
    }
    return lArguments;
}

// Gives -1 for null, the invalid value and anything but a pipe, so callers need only one test.
int descriptorOf(HANDLE pHandle)
{
    const Handle* lHandle = static_cast<const Handle*>(pHandle);
    return lHandle && pHandle != INVALID_HANDLE_VALUE && lHandle->kind == Kind::Pipe ? lHandle->descriptor : -1;
}
} // namespace

BOOL CreateProcessW(LPCWSTR pApplication, LPWSTR pCommandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                    DWORD, LPVOID, LPCWSTR, LPSTARTUPINFOW pStart, LPPROCESS_INFORMATION pInformation)
{
    if (!pCommandLine || !pInformation)
        return fail(ERROR_INVALID_PARAMETER);
    std::vector<std::string> lWords;
    for (const std::wstring& lArgument : splitCommandLine(pCommandLine))
        lWords.push_back(narrow(lArgument));
    if (lWords.empty())
        return fail(ERROR_INVALID_PARAMETER);
    const std::string lProgram = pApplication ? narrow(pApplication) : lWords[0];
    std::vector<char*> lArguments;
    // These pointers lead into the strings of lWords, which must not be changed or destroyed
    // before the spawn call has returned.
    for (std::string& lWord : lWords)
        lArguments.push_back(&lWord[0]);
    lArguments.push_back(nullptr);
    posix_spawn_file_actions_t lActions;
    posix_spawn_file_actions_init(&lActions);
    if (pStart && (pStart->dwFlags & STARTF_USESTDHANDLES))
    {
        const HANDLE lGiven[3] = {pStart->hStdInput, pStart->hStdOutput, pStart->hStdError};
        for (int i = 0; i < 3; ++i)
        {
            // The index is also the child's descriptor number: 0 input, 1 output, 2 error. A
            // handle without a descriptor is skipped, and the child then inherits the caller's
            // stream. The duplicate made in the child is not close-on-exec, so it survives
            // although the original does not.
            const int lDescriptor = descriptorOf(lGiven[i]);
            if (lDescriptor >= 0)
                posix_spawn_file_actions_adddup2(&lActions, lDescriptor, i);
        }
    }
    pid_t lChild = -1;
    extern char** environ;
    // With an application name that path is run directly; without one the first word of the
    // command line is searched for in PATH. Either way the words become the child's arguments, and
    // errors are returned rather than put in errno.
    const int lError = pApplication ? posix_spawn(&lChild, lProgram.c_str(), &lActions, nullptr, lArguments.data(), environ)
                                    : posix_spawnp(&lChild, lProgram.c_str(), &lActions, nullptr, lArguments.data(), environ);
    posix_spawn_file_actions_destroy(&lActions);
    if (lError != 0)
        return fail(lError == ENOENT ? ERROR_FILE_NOT_FOUND : codeOf(lError));
    Handle* lProcess = new Handle(Kind::Process);
    lProcess->process = lChild;
    pInformation->hProcess = lProcess;
    // There is no handle for the child's main thread; passing this null to CloseHandle just
    // returns FALSE.
    pInformation->hThread = nullptr;
    pInformation->dwProcessId = static_cast<DWORD>(lChild);
    pInformation->dwThreadId = 0;
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE pProcess, LPDWORD pCode)
{
    Handle* lHandle = static_cast<Handle*>(pProcess);
    if (!lHandle || pProcess == INVALID_HANDLE_VALUE || lHandle->kind != Kind::Process || !pCode)
        return fail(ERROR_INVALID_HANDLE);
    if (!lHandle->exited)
    {
        int lStatus = 0;
        // Doesn't block: waitpid returns 0 while the child runs, and exitCode keeps STILL_ACTIVE.
        // If the child has ended, the status is stored just as WaitForSingleObject stores it, so
        // the two may be called in any order.
        if (::waitpid(lHandle->process, &lStatus, WNOHANG) == lHandle->process)
        {
            lHandle->exited = true;
            lHandle->exitCode = WIFEXITED(lStatus) ? static_cast<DWORD>(WEXITSTATUS(lStatus)) : 1u;
        }
    }
    *pCode = lHandle->exitCode;
    return TRUE;
}

HANDLE GetStdHandle(DWORD pWhich)
{
    // One static record per stream, so repeated calls return the same handle. They count as pipes,
    // which lets ReadFile, WriteFile and CreateProcessW use them whatever the descriptor is
    // connected to.
    static Handle sStandard[3] = {Handle(Kind::Pipe, 0), Handle(Kind::Pipe, 1), Handle(Kind::Pipe, 2)};
    const int lIndex = pWhich == STD_INPUT_HANDLE ? 0 : pWhich == STD_OUTPUT_HANDLE ? 1 : pWhich == STD_ERROR_HANDLE ? 2 : -1;
    if (lIndex < 0)
        return tLastError = ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE;
    sStandard[lIndex].standard = true;
    return &sStandard[lIndex];
}

// Checks only that the handle has a descriptor. No inheritance flag is stored, since
// CreateProcessW passes on the handles named in its start-up record by duplicating them.
BOOL SetHandleInformation(HANDLE pHandle, DWORD, DWORD)
{
    return descriptorOf(pHandle) >= 0 ? TRUE : fail(ERROR_INVALID_HANDLE);
}

int _open_osfhandle(std::intptr_t pHandle, int)
{
    Handle* lHandle = reinterpret_cast<Handle*>(pHandle);
    const int lDescriptor = descriptorOf(lHandle);
    // Standard handles are refused because the record is deleted below and theirs is static.
    if (lDescriptor < 0 || lHandle->standard)
        return errno = EBADF, -1;
    // Ownership of the descriptor moves to the caller, who closes it with _close. Only the record
    // goes, so the HANDLE must not be used or closed afterwards.
    delete lHandle;
    return lDescriptor;
}

// Asks for a number of 3 or more, so a copy never lands on a standard stream that happens to be
// closed, and marks it close-on-exec to keep it from child processes.
int _dup(int pDescriptor) { return ::fcntl(pDescriptor, F_DUPFD_CLOEXEC, 3); }
int _close(int pDescriptor) { return ::close(pDescriptor); }

BOOL SetCurrentDirectoryW(LPCWSTR pName)
{
    std::string lPath;
    if (!pName || std::wcsncmp(pName, L"\\\\?\\", 4) == 0 || !posixPath(pName, lPath))
        return fail(ERROR_INVALID_NAME);
    // The current folder belongs to the whole process, so this changes how relative names resolve
    // in all threads.
    return ::chdir(lPath.c_str()) == 0 ? TRUE : fail(codeOf(errno));
}

BOOL CopyFileW(LPCWSTR pFrom, LPCWSTR pTo, BOOL pFailIfExists)
{
    std::string lFrom, lTo;
    if (!pFrom || !pTo || !posixPath(pFrom, lFrom) || !posixPath(pTo, lTo))
        return fail(ERROR_INVALID_NAME);
    const int lIn = ::open(lFrom.c_str(), O_RDONLY | O_CLOEXEC);
    if (lIn < 0)
        return fail(codeOf(errno));
    // With O_EXCL the existence test and the creation are a single step; otherwise O_TRUNC empties
    // an existing target before the copy.
    const int lOut = ::open(lTo.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (pFailIfExists ? O_EXCL : O_TRUNC), 0666);
    if (lOut < 0)
    {
        // Taken before the source is closed, as close may change errno.
        const DWORD lCode = errno == EEXIST ? ERROR_FILE_EXISTS : codeOf(errno);
        ::close(lIn);
        return fail(lCode);
    }
    char lBlock[4096];
    ssize_t lGot;
    bool lGood = true;
    while (lGood && (lGot = ::read(lIn, lBlock, sizeof(lBlock))) > 0)
        lGood = ::write(lOut, lBlock, static_cast<std::size_t>(lGot)) == lGot;
    ::close(lIn);
    // close stands first so that it runs even after a failed write; its own result counts because
    // some write errors show up only then.
    lGood = ::close(lOut) == 0 && lGood;
    return lGood ? TRUE : fail(ERROR_GEN_FAILURE);
}
