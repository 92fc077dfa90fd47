#include "hx/Base/Utility/hxfilename.h"

#include "hx/Base/Utility/hxcharacters.h"
#include "hx/Base/Utility/hxwindows.h"

#ifdef HX_WINDOWS
#include <windows.h>
#endif

#include <sys/stat.h>
#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

#include <cwctype>

namespace hxOS
{
using hxString::IString;

struct Filename::Impl
{
    IString mPrefix;
    IString mDirname;
    IString mBasename;
    IString mBaseTrunk;
    IString mBaseSuffix;
};

Filename::Filename() = default;
Filename::Filename(const IString& pPath) { canonicalize(pPath, mSeparator, mPath); }
Filename::Filename(const IString& pPath, wchar_t pSeparator) : mSeparator(pSeparator)
{
    canonicalize(pPath, mSeparator, mPath);
}
Filename::Filename(const hxString::CString& pPath, char pSeparator) : mSeparator(static_cast<unsigned char>(pSeparator))
{
    canonicalize(IString(pPath, hxString::kLocale), mSeparator, mPath);
}
Filename::Filename(const char* pPath, char pSeparator) : mSeparator(static_cast<unsigned char>(pSeparator))
{
    canonicalize(IString(pPath, hxString::kLocale), mSeparator, mPath);
}
Filename::Filename(const IString& a, const IString& b) { assign(a, b); }
Filename::Filename(const Filename& a, const Filename& b) { assign(a.mPath, b.mPath); }
Filename::Filename(const Filename& pOther) : mSeparator(pOther.mSeparator), mPath(pOther.mPath) {}
Filename& Filename::operator=(const Filename& pOther)
{
    if (this != &pOther)
    {
        mSeparator = pOther.mSeparator;
        mPath = pOther.mPath;
        mSplit.reset();
    }
    return *this;
}
Filename& Filename::operator=(const IString& pPath)
{
    assign(pPath);
    return *this;
}
Filename::~Filename() = default;

void Filename::assign(const IString& pPath)
{
    mSplit.reset();
    IString lPath;
    canonicalize(pPath, mSeparator, lPath);
    mPath = lPath;
}

void Filename::assign(const IString& a, const IString& b)
{
    mSplit.reset();
    IString lPath;
    if (a.length() == 0)
        lPath = b;
    else if (b.length() == 0)
        lPath = a;
    else
        lPath = hxString::plus(hxString::plus(a, IString(L"/")), b);
    removeDuplicateSeparators(lPath, L'/');
    removeTrailingSeparators(lPath, L'/');
    removeSlashDotDotSlash(lPath, L'/');
    mPath = lPath;
}

void Filename::canonicalize(const IString& pText, wchar_t pSeparator, IString& pResult)
{
    pResult = pText;
    removeDuplicateSeparators(pResult, pSeparator);
    removeTrailingSeparators(pResult, pSeparator);
    removeSlashDotDotSlash(pResult, pSeparator);
}

void Filename::removeDuplicateSeparators(IString& pText, wchar_t pSeparator)
{
    const IString lPair = pSeparator == L'\\' ? IString(L"\\\\") : IString(L"//");
    std::uint32_t lPos = pText.find(lPair, 0);
    while (lPos != hxString::npos)
    {
        pText.erase(lPos, 1);
        lPos = pText.find(lPair, lPos);
    }
}

void Filename::removeTrailingSeparators(IString& pText, wchar_t pSeparator)
{
    while (pText.length() > 1 && pText[pText.length() - 1] == pSeparator)
        pText.erase(pText.length() - 1, 1);
}

void Filename::removeSlashDotDotSlash(IString& pText, wchar_t pSeparator)
{
    const IString lStep = pSeparator == L'\\' ? IString(L"\\..\\") : IString(L"/../");
    for (;;)
    {
        const std::uint32_t lPos = pText.find(lStep, 0);
        if (lPos == hxString::npos)
            return;
        IString lHead = pText.substr(0, lPos);
        const IString lTail = pText.substr(lPos + 4);
        // A parent step above the root stays at the root.
        if (lPos == 0)
        {
            pText = hxString::plus(IString(pSeparator), lTail);
            continue;
        }
        const std::uint32_t lLast = lHead.rfind(IString(pSeparator));
        if (lLast != hxString::npos)
        {
            lHead.erase(lLast + 1);
            pText = hxString::plus(lHead, lTail);
            continue;
        }
        if (hxString::equal(lHead, L".."))
            return;
        if (hxString::equal(lHead, L"."))
            pText = hxString::plus(hxString::plus(IString(L".."), IString(pSeparator)), lTail);
        else
            pText = lTail;
    }
}

const Filename::Impl& Filename::split() const
{
    if (mSplit)
        return *mSplit;
    mSplit.reset(new Impl);
    Impl& lSplit = *mSplit;
    const std::uint32_t lLength = mPath.length();
    if (lLength == 0)
        return lSplit;
    if (lLength == 1 && mPath[0] == mSeparator)
    {
        lSplit.mDirname = mPath;
        return lSplit;
    }
    const std::uint32_t p = mPath.rfind(IString(mSeparator));
    if (p == hxString::npos)
        lSplit.mBasename = mPath;
    else if (p == 0)
    {
        lSplit.mDirname = IString(mSeparator);
        if (lLength > 1)
            lSplit.mBasename = mPath.substr(1);
    }
    else
    {
        lSplit.mDirname = mPath.substr(0, p);
        if (p + 1 < lLength)
            lSplit.mBasename = mPath.substr(p + 1);
    }
    const IString& lBase = lSplit.mBasename;
    if (lBase.length() > 0 && !hxString::equal(lBase, L"."))
    {
        const std::uint32_t q = lBase.rfind(IString(L'.'));
        if (q == 0)
            lSplit.mBaseSuffix = lBase.substr(1);
        else if (q == hxString::npos)
            lSplit.mBaseTrunk = lBase;
        else
        {
            lSplit.mBaseTrunk = lBase.substr(0, q);
            lSplit.mBaseSuffix = lBase.substr(q + 1);
        }
    }
    return lSplit;
}

const IString& Filename::prefix() const { return split().mPrefix; }
const IString& Filename::dirname() const { return split().mDirname; }
const IString& Filename::basename() const { return split().mBasename; }
const IString& Filename::baseTrunk() const { return split().mBaseTrunk; }
const IString& Filename::baseSuffix() const { return split().mBaseSuffix; }

std::vector<IString> Filename::components() const
{
    const Impl& lSplit = split();
    return {lSplit.mPrefix, lSplit.mDirname, lSplit.mBasename, lSplit.mBaseTrunk, lSplit.mBaseSuffix};
}

bool Filename::isAbsolute() const { return mPath.length() > 0 && mPath[0] == L'/'; }

void Filename::getCwd()
{
    mSplit.reset();
    mSeparator = L'/';
#ifdef HX_WINDOWS
    // The folder in the form of our names: forward slashes.
    std::wstring lFolder(MAX_PATH, L'\0');
    DWORD lLength = GetCurrentDirectoryW(static_cast<DWORD>(lFolder.size()), &lFolder[0]);
    if (lLength >= lFolder.size())
    {
        lFolder.resize(lLength);
        lLength = GetCurrentDirectoryW(static_cast<DWORD>(lFolder.size()), &lFolder[0]);
    }
    if (lLength == 0 || lLength >= lFolder.size())
    {
        mPath = IString();
        return;
    }
    lFolder.resize(lLength);
    for (wchar_t& c : lFolder)
        if (c == L'\\')
            c = L'/';
    IString lWindowsPath;
    canonicalize(IString(lFolder.c_str()), L'/', lWindowsPath);
    mPath = lWindowsPath;
    return;
#endif
    char lBuffer[4096];
    if (!::getcwd(lBuffer, sizeof(lBuffer)))
    {
        mPath = IString();
        return;
    }
    IString lPath;
    canonicalize(IString(lBuffer, hxString::kLocale), L'/', lPath);
    mPath = lPath;
}

#ifdef HX_WINDOWS
// The current folder takes no long prefix: the plain name with backslashes.
bool Filename::setCwd() const
{
    std::wstring lName(mPath.asWChar(), mPath.length());
    for (wchar_t& c : lName)
        if (c == L'/')
            c = L'\\';
    return !lName.empty() && SetCurrentDirectoryW(lName.c_str());
}

bool Filename::makeDir() const
{
    IString lFull;
    if (hxWin::longFullPath(mPath, lFull).code() != 0)
        return false;
    return CreateDirectoryW(std::wstring(lFull.asWChar(), lFull.length()).c_str(), nullptr) != 0;
}
#else
bool Filename::setCwd() const { return ::chdir(mPath.asUTF8()) == 0; }
bool Filename::makeDir() const { return ::mkdir(mPath.asUTF8(), 0777) == 0; }
#endif

IString Filename::join(const IString& a, const IString& b) { return Filename(a, b).path(); }
IString Filename::join(const IString& a, const IString& b, const IString& c) { return Filename(join(a, b), c).path(); }
IString Filename::join(const IString& a, const IString& b, const IString& c, const IString& d)
{
    return Filename(join(a, b), join(c, d)).path();
}

bool isWindowsReservedDeviceName(const Filename& pName)
{
    IString lTrunk = pName.baseTrunk();
    lTrunk.toUpperCase();
    if (hxString::equal(lTrunk, L"CON") || hxString::equal(lTrunk, L"PRN") || hxString::equal(lTrunk, L"AUX") ||
        hxString::equal(lTrunk, L"NUL"))
        return true;
    if (lTrunk.length() != 4)
        return false;
    const IString lHead = lTrunk.substr(0, 3);
    const wchar_t lDigit = lTrunk[3];
    return (hxString::equal(lHead, L"COM") || hxString::equal(lHead, L"LPT")) && lDigit >= L'1' && lDigit <= L'9';
}
} // namespace hxOS
