/*
 * Finds the temporary folder, creates uniquely named empty files in it and sweeps old ones away.
 * createTmpFilename goes from getTempDirectory through privateFolder, which remembers one private
 * folder per parent, to makeTempFile; createNewFilenameVariant hands makeTempFile the caller's
 * folder directly. The files are created, not just named, so a returned name is already taken on
 * disk. A failure travels up as an empty text or Filename, which the file-making C functions turn
 * into a null pointer. The sweep without arguments finds the private folders by their prefix and
 * passes them to the sweep of a single folder.
 */
#include "hx/Base/Utility/hxtempfile.h"

#include "hx/Base/Utility/hxfile.h"
#include "hx/Base/Utility/hxwindows.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace hxOS
{
using hxString::IString;

namespace
{
// The library's private folders below a temporary folder start with this.
const char kPrivatePrefix[] = "hxtmp-";

IString& clientFolder()
{
    // Lives for the whole process. privateMutex does not cover it, so the client should set its
    // folder before other threads ask for one.
    static IString sFolder;
    return sFolder;
}

std::mutex& privateMutex()
{
    static std::mutex sMutex;
    return sMutex;
}

#ifdef _WIN32
std::wstring systemName(const std::string& pUtf8)
{
    // The error of longFullPath is dropped on purpose of simplicity here: on failure lFull still
    // holds the name as given, and the system call that follows reports the problem.
    IString lFull;
    hxWin::longFullPath(IString(pUtf8.c_str(), hxString::kUTF8), lFull);
    return std::wstring(lFull.asWChar(), lFull.length());
}

// A folder itself, not a link or junction to one.
bool isOwnFolder(const std::string& pPath)
{
    const DWORD lAttributes = GetFileAttributesW(systemName(pPath).c_str());
    return lAttributes != INVALID_FILE_ATTRIBUTES && (lAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(lAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Six letters and digits that no other name of this process has had.
std::string uniqueLetters()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // Each thread has its own engine, so no lock is needed. Names may still collide with files on
    // disk, which is why the callers create exclusively and try again.
    thread_local std::mt19937 tEngine{std::random_device{}() ^ static_cast<unsigned>(GetCurrentProcessId())};
    // Both bounds are included: 0 picks 'a', 25 'z', 26 '0' and 35 '9'.
    std::uniform_int_distribution<int> lPick(0, 35);
    std::string lText;
    for (int i = 0; i < 6; ++i)
        lText += kLetters[lPick(tEngine)];
    return lText;
}

const int kTries = 100;
#endif

// One private folder (0700) per parent folder and process, made on first use.
std::string privateFolder(const std::string& pParent)
{
    static std::map<std::string, std::string> sFolders;
    // Held until the new folder is in the map; otherwise two threads asking for the same parent at
    // once could each make one.
    std::lock_guard<std::mutex> lLock(privateMutex());
    auto lFound = sFolders.find(pParent);
    if (lFound != sFolders.end())
    {
#ifdef _WIN32
        // A remembered folder may have been deleted or replaced since, so it is checked on disk at
        // every use.
        if (isOwnFolder(lFound->second))
            return lFound->second;
#else
        struct stat lInfo;
        // lstat looks at the name itself: a link put in the folder's place fails S_ISDIR, and a
        // folder of another user fails the owner test.
        if (::lstat(lFound->second.c_str(), &lInfo) == 0 && S_ISDIR(lInfo.st_mode) && lInfo.st_uid == ::geteuid())
            return lFound->second;
#endif
        // The stale entry has to go, because emplace below would leave an existing key with its
        // old value.
        sFolders.erase(lFound);
    }
#ifdef _WIN32
    // A new folder under a name nobody has taken; it inherits the folder's access, which the
    // user's temporary folder keeps to the user.
    std::string lTemplate;
    // Another round is worth it only when the name was taken. Any other error, such as a missing
    // parent, would repeat and ends the search at once.
    for (int i = 0; i < kTries && lTemplate.empty(); ++i)
    {
        const std::string lName = pParent + "/" + kPrivatePrefix + uniqueLetters();
        if (CreateDirectoryW(systemName(lName).c_str(), nullptr))
            lTemplate = lName;
        else if (GetLastError() != ERROR_ALREADY_EXISTS)
            return std::string();
    }
    if (lTemplate.empty())
        return std::string();
#else
    std::string lTemplate = pParent + "/" + kPrivatePrefix + "XXXXXX";
    // mkdtemp writes the chosen letters over the six X in place, so lTemplate then holds the real
    // name.
    if (!::mkdtemp(&lTemplate[0]))
        return std::string();
#endif
    sFolders.emplace(pParent, lTemplate);
    return lTemplate;
}

// A new empty owner-only file named folder/prefix.pid.XXXXXX[.extension].
Filename makeTempFile(const std::string& pFolder, const wchar_t* pPrefix, const IString& pExtension)
{
    // This is how a failure of privateFolder arrives. Going on would build a stem that starts with
    // "/" and put the file in the root folder.
    if (pFolder.empty())
        return Filename();
    IString lPrefix;
#ifdef _WIN32
    lPrefix.format(L"%ls.%d", pPrefix ? pPrefix : L"", static_cast<int>(GetCurrentProcessId()));
#else
    lPrefix.format(L"%ls.%d", pPrefix ? pPrefix : L"", static_cast<int>(::getpid()));
#endif
    // The stem ends with the process number and the random letters follow it directly: prefix
    // QRTMP, process 1234 and extension png give a name like QRTMP.1234k3x9ab.png.
    const std::string lStem = pFolder + "/" + lPrefix.asUTF8();
    const std::string lExtension = pExtension.length() > 0 ? std::string(".") + pExtension.asUTF8() : std::string();
#ifdef _WIN32
    // Made only when no file of that name exists, never through a link.
    for (int i = 0; i < kTries; ++i)
    {
        const std::string lName = lStem + uniqueLetters() + lExtension;
        // CREATE_NEW makes the test for an existing file and the creation one step, so no other
        // process can slip in between.
        const HANDLE lFile = CreateFileW(systemName(lName).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
        if (lFile != INVALID_HANDLE_VALUE)
        {
            // Just the name is handed out; the empty file stays behind to keep it reserved.
            CloseHandle(lFile);
            return Filename(IString(lName.c_str(), hxString::kUTF8));
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            return Filename();
    }
    return Filename();
#else
    std::string lTemplate = lStem + "XXXXXX" + lExtension;
    // mkstemps needs the length of what follows the X to find them: 4 for ".png", 0 without an
    // extension. It creates the file exclusively, readable and writable by the owner alone.
    const int lDescriptor = ::mkstemps(&lTemplate[0], static_cast<int>(lExtension.size()));
    if (lDescriptor < 0)
        return Filename();
    ::close(lDescriptor);
    return Filename(IString(lTemplate.c_str(), hxString::kUTF8));
#endif
}

// The modification time of a regular file of this user, never through a link; the latest
// possible time for anything else, which no sweep removes.
std::time_t modifiedTimeOfOwnFile(const IString& pPath)
{
#ifdef _WIN32
    WIN32_FILE_ATTRIBUTE_DATA lInfo;
    if (!GetFileAttributesExW(systemName(pPath.asUTF8()).c_str(), GetFileExInfoStandard, &lInfo) ||
        (lInfo.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)))
        return std::numeric_limits<std::time_t>::max();
    // The two halves form a count of 100-nanosecond steps since 1601. Dividing by ten million
    // gives seconds, and 11644473600 is the number of seconds from 1601 to 1970; the subtraction
    // is signed so that earlier dates come out negative.
    const std::uint64_t lTicks =
        (static_cast<std::uint64_t>(lInfo.ftLastWriteTime.dwHighDateTime) << 32) | lInfo.ftLastWriteTime.dwLowDateTime;
    return static_cast<std::time_t>(static_cast<std::int64_t>(lTicks / 10000000ull) - 11644473600ll);
#else
    struct stat lInfo;
    if (::lstat(pPath.asUTF8(), &lInfo) != 0 || !S_ISREG(lInfo.st_mode) || lInfo.st_uid != ::geteuid())
        return std::numeric_limits<std::time_t>::max();
    return lInfo.st_mtime;
#endif
}

// A text shorter than p compares unequal, so no length test is needed here; endsWith needs one
// because its start position would wrap below zero.
bool startsWith(const std::wstring& s, const wchar_t* p) { return s.compare(0, std::wcslen(p), p) == 0; }
bool endsWith(const std::wstring& s, const wchar_t* p)
{
    const std::size_t n = std::wcslen(p);
    return s.size() >= n && s.compare(s.size() - n, n, p) == 0;
}
bool digitAt(const std::wstring& s, std::size_t i) { return i < s.size() && s[i] >= L'0' && s[i] <= L'9'; }

// The five kinds of temporary files the sweep removes.
bool isTemporaryKind(const std::wstring& n)
{
    // The minimum lengths ask for something between the fixed parts, and they keep the
    // subtractions from l below from wrapping. "kel" and ".unload" make 10, so 13 leaves three
    // characters between them.
    const std::size_t l = n.size();
    if (l >= 13 && startsWith(n, L"kel") && endsWith(n, L".unload"))
        return true;
    if (l >= 15 && startsWith(n, L"kelvoTempWire."))
        return true;
    if (l >= 5 && endsWith(n, L".ac$"))
        return true;
    // "dozabcout1" has length 10: "out" is at 6 to 8 and the digit at 9.
    if (l >= 10 && startsWith(n, L"doz") && n.compare(l - 4, 3, L"out") == 0 && digitAt(n, l - 1))
        return true;
    // "dozabccmd2.bat" has length 14: "cmd" starts at 14 - 8 = 6, the digit is at 14 - 5 = 9 and
    // ".bat" fills the rest.
    if (l >= 14 && startsWith(n, L"doz") && endsWith(n, L".bat") && n.compare(l - 8, 3, L"cmd") == 0 &&
        digitAt(n, l - 5))
        return true;
    return false;
}
} // namespace

void setTempDirectory(const IString& pFolder) { clientFolder() = pFolder; }

Filename getTempDirectory()
{
    // The order decides: a client's folder wins over the environment, and the system is asked
    // last.
    if (clientFolder().length() > 0)
        return Filename(clientFolder());
    const char* lEnvironment = std::getenv("TMPDIR");
    if (lEnvironment)
        return Filename(IString(lEnvironment, hxString::kUTF8));
#ifdef _WIN32
    // The user's temporary folder, in the form of our names.
    wchar_t lFolder[MAX_PATH + 1];
    const DWORD lLength = GetTempPathW(MAX_PATH + 1, lFolder);
    // On success the length excludes the final null; a larger value is the size the buffer would
    // have needed, and the buffer is then not usable.
    if (lLength > 0 && lLength <= MAX_PATH)
    {
        std::wstring lText(lFolder, lLength);
        for (wchar_t& c : lText)
            if (c == L'\\')
                c = L'/';
        return Filename(IString(lText.c_str()));
    }
#endif
    return Filename(IString(L"/tmp"));
}

Filename createTmpFilename(const IString& pExtension, const wchar_t* pPrefix)
{
    const std::string lParent = getTempDirectory().path().asUTF8();
    return makeTempFile(privateFolder(lParent), pPrefix ? pPrefix : L"QRTMP", pExtension);
}

Filename createNewFilenameVariant(const Filename& pFolder, const wchar_t* pPrefix, const IString& pExtension)
{
    // No private folder is put in between, so the file lies directly in pFolder.
    return makeTempFile(pFolder.path().asUTF8(), pPrefix ? pPrefix : L"recover", pExtension);
}

int cleanupTempDirectory(const IString& pFolder)
{
    File lFolder(pFolder);
    std::vector<IString> lEntries;
    if (!lFolder.isValid() || lFolder.readDir(lEntries, true).code() != 0)
        return 0;
    // The entries carry the folder in front, and lSkip is where the bare name starts. For "/tmp/x"
    // it is 6 + 1 = 7, so "/tmp/x/a.ac$" leaves "a.ac$"; for "/tmp/x/" it is 7 already.
    std::uint32_t lSkip = pFolder.length();
    if (lSkip > 0 && pFolder[lSkip - 1] != L'/' && pFolder[lSkip - 1] != L'\\')
        ++lSkip;
    // 604800 seconds are seven days.
    const std::time_t lCutOff = std::time(nullptr) - 604800;
    int lDeleted = 0;
    for (const IString& lEntry : lEntries)
    {
        if (lEntry.length() <= lSkip || !isTemporaryKind(lEntry.substr(lSkip).str()))
            continue;
        // What must stay reports the latest possible time, which is never below the cut-off. A
        // file that could not be deleted is not counted.
        if (modifiedTimeOfOwnFile(lEntry) < lCutOff && fileDelete(Filename(lEntry)).code() == 0)
            ++lDeleted;
    }
    return lDeleted;
}

int cleanupTempDirectory()
{
    const IString lParent = getTempDirectory().path();
    File lFolder(lParent);
    std::vector<IString> lEntries;
    // Here the entries are bare names, so the prefix can be compared directly and the path is put
    // together below.
    if (!lFolder.isValid() || lFolder.readDir(lEntries, false).code() != 0)
        return 0;
    const IString lBase = hxString::plus(lParent, IString(L"/"));
    int lDeleted = 0;
    for (const IString& lEntry : lEntries)
    {
        // sizeof counts the final null, so one is taken off to compare just the prefix.
        if (std::strncmp(lEntry.asUTF8(), kPrivatePrefix, sizeof(kPrivatePrefix) - 1) != 0)
            continue;
        const IString lPath = hxString::plus(lBase, lEntry);
#ifdef _WIN32
        // A link with a matching name would lead the sweep into a folder elsewhere.
        if (!isOwnFolder(lPath.asUTF8()))
            continue;
#else
        struct stat lInfo;
        if (::lstat(lPath.asUTF8(), &lInfo) != 0 || !S_ISDIR(lInfo.st_mode) || lInfo.st_uid != ::geteuid())
            continue;
#endif
        lDeleted += cleanupTempDirectory(lPath);
    }
    return lDeleted;
}
} // namespace hxOS

extern "C"
{
    char* hxOS_GetTemporaryDirectory()
    {
        return hxOS::getTempDirectory().path().copyAsMultibyte(hxString::kLocale);
    }

    wchar_t* hxOS_GetTemporaryDirectoryW()
    {
        return hxOS::getTempDirectory().path().copyAsWChar();
    }

    char* hxOS_CreateTemporaryFileName(const char* pExtension)
    {
        // The file exists once this returns, despite the name of the function; the prefix is the
        // default one.
        const hxString::IString lName =
            hxOS::createTmpFilename(hxString::IString(pExtension, hxString::kLocale)).path();
        if (lName.length() == 0)
            return nullptr;
        return lName.copyAsMultibyte(hxString::kLocale);
    }

    wchar_t* hxOS_CreateTemporaryFileNameW(const wchar_t* pExtension)
    {
        const hxString::IString lName = hxOS::createTmpFilename(hxString::IString(pExtension)).path();
        if (lName.length() == 0)
            return nullptr;
        return lName.copyAsWChar();
    }
}
