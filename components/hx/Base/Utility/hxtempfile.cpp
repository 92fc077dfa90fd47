#include "hx/Base/Utility/hxtempfile.h"

#include "hx/Base/Utility/hxfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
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
    static IString sFolder;
    return sFolder;
}

std::mutex& privateMutex()
{
    static std::mutex sMutex;
    return sMutex;
}

// One private folder (0700) per parent folder and process, made on first use.
std::string privateFolder(const std::string& pParent)
{
    static std::map<std::string, std::string> sFolders;
    std::lock_guard<std::mutex> lLock(privateMutex());
    auto lFound = sFolders.find(pParent);
    if (lFound != sFolders.end())
    {
        struct stat lInfo;
        if (::lstat(lFound->second.c_str(), &lInfo) == 0 && S_ISDIR(lInfo.st_mode) && lInfo.st_uid == ::geteuid())
            return lFound->second;
        sFolders.erase(lFound);
    }
    std::string lTemplate = pParent + "/" + kPrivatePrefix + "XXXXXX";
    if (!::mkdtemp(&lTemplate[0]))
        return std::string();
    sFolders.emplace(pParent, lTemplate);
    return lTemplate;
}

// A new empty owner-only file named folder/prefix.pid.XXXXXX[.extension].
Filename makeTempFile(const std::string& pFolder, const wchar_t* pPrefix, const IString& pExtension)
{
    if (pFolder.empty())
        return Filename();
    IString lPrefix;
    lPrefix.format(L"%ls.%d", pPrefix ? pPrefix : L"", static_cast<int>(::getpid()));
    std::string lTemplate = pFolder + "/" + lPrefix.asUTF8() + "XXXXXX";
    int lSuffix = 0;
    if (pExtension.length() > 0)
    {
        const std::string lExtension = std::string(".") + pExtension.asUTF8();
        lTemplate += lExtension;
        lSuffix = static_cast<int>(lExtension.size());
    }
    const int lDescriptor = ::mkstemps(&lTemplate[0], lSuffix);
    if (lDescriptor < 0)
        return Filename();
    ::close(lDescriptor);
    return Filename(IString(lTemplate.c_str(), hxString::kUTF8));
}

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
    const std::size_t l = n.size();
    if (l >= 13 && startsWith(n, L"kel") && endsWith(n, L".unload"))
        return true;
    if (l >= 15 && startsWith(n, L"kelvoTempWire."))
        return true;
    if (l >= 5 && endsWith(n, L".ac$"))
        return true;
    if (l >= 10 && startsWith(n, L"doz") && n.compare(l - 4, 3, L"out") == 0 && digitAt(n, l - 1))
        return true;
    if (l >= 14 && startsWith(n, L"doz") && endsWith(n, L".bat") && n.compare(l - 8, 3, L"cmd") == 0 &&
        digitAt(n, l - 5))
        return true;
    return false;
}
} // namespace

void setTempDirectory(const IString& pFolder) { clientFolder() = pFolder; }

Filename getTempDirectory()
{
    if (clientFolder().length() > 0)
        return Filename(clientFolder());
    const char* lEnvironment = std::getenv("TMPDIR");
    if (lEnvironment)
        return Filename(IString(lEnvironment, hxString::kUTF8));
    return Filename(IString(L"/tmp"));
}

Filename createTmpFilename(const IString& pExtension, const wchar_t* pPrefix)
{
    const std::string lParent = getTempDirectory().path().asUTF8();
    return makeTempFile(privateFolder(lParent), pPrefix ? pPrefix : L"QRTMP", pExtension);
}

Filename createNewFilenameVariant(const Filename& pFolder, const wchar_t* pPrefix, const IString& pExtension)
{
    return makeTempFile(pFolder.path().asUTF8(), pPrefix ? pPrefix : L"recover", pExtension);
}

int cleanupTempDirectory(const IString& pFolder)
{
    File lFolder(pFolder);
    std::vector<IString> lEntries;
    if (!lFolder.isValid() || lFolder.readDir(lEntries, true).code() != 0)
        return 0;
    std::uint32_t lSkip = pFolder.length();
    if (lSkip > 0 && pFolder[lSkip - 1] != L'/' && pFolder[lSkip - 1] != L'\\')
        ++lSkip;
    const std::time_t lCutOff = std::time(nullptr) - 604800;
    int lDeleted = 0;
    for (const IString& lEntry : lEntries)
    {
        if (lEntry.length() <= lSkip || !isTemporaryKind(lEntry.substr(lSkip).str()))
            continue;
        // Only regular files of this user; a link is never followed.
        struct stat lInfo;
        if (::lstat(lEntry.asUTF8(), &lInfo) != 0 || !S_ISREG(lInfo.st_mode) || lInfo.st_uid != ::geteuid())
            continue;
        if (lInfo.st_mtime < lCutOff && fileDelete(Filename(lEntry)).code() == 0)
            ++lDeleted;
    }
    return lDeleted;
}

int cleanupTempDirectory()
{
    const IString lParent = getTempDirectory().path();
    File lFolder(lParent);
    std::vector<IString> lEntries;
    if (!lFolder.isValid() || lFolder.readDir(lEntries, false).code() != 0)
        return 0;
    const IString lBase = hxString::plus(lParent, IString(L"/"));
    int lDeleted = 0;
    for (const IString& lEntry : lEntries)
    {
        if (std::strncmp(lEntry.asUTF8(), kPrivatePrefix, sizeof(kPrivatePrefix) - 1) != 0)
            continue;
        const IString lPath = hxString::plus(lBase, lEntry);
        struct stat lInfo;
        if (::lstat(lPath.asUTF8(), &lInfo) != 0 || !S_ISDIR(lInfo.st_mode) || lInfo.st_uid != ::geteuid())
            continue;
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
