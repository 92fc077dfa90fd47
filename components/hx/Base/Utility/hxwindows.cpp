/*
 * Turns paths into the Windows long form and fetches error texts and file owners from the system.
 * longFullPath is the centre: it swaps slashes for backslashes, completes relative names and
 * leaves the prefix to longPathForm. queryOwnerGroup sends its path through it, then asks for the
 * owner and the group one after the other. System failures are put into words by
 * lastSystemErrorText, which falls back on unknownErrorText.
 */
#include "hx/Base/Utility/hxwindows.h"

#include "iff/flcommandline.h"

#include <cwchar>

#ifdef HX_WINDOWS
#include <windows.h>

#include <aclapi.h>
#endif

namespace hxWin
{
namespace
{
const wchar_t kLongPrefix[] = L"\\\\?\\";
const wchar_t kNetworkPrefix[] = L"\\\\?\\UNC\\";
} // namespace

bool isAbsolutePath(const hxString::IString& pPath)
{
    // Only backslashes count, so "C:/a" is not absolute until longFullPath has swapped its
    // slashes. "C:a" is not either: it depends on the current folder of that drive.
    const std::uint32_t n = pPath.length();
    if (n >= 2 && pPath[0] == L'\\' && pPath[1] == L'\\')
        return true;
    return n >= 3 && pPath[1] == L':' && pPath[2] == L'\\';
}

hxString::IString longPathForm(const hxString::IString& pFullPath)
{
    const std::wstring lPath(pFullPath.asWChar(), pFullPath.length());
    // Already long: prefixing again would name another file.
    if (lPath.compare(0, 4, kLongPrefix) == 0)
        return pFullPath;
    std::wstring lLong;
    if (lPath.compare(0, 2, L"\\\\") == 0)
        lLong = kNetworkPrefix + lPath.substr(2);
    else
        lLong = kLongPrefix + lPath;
    return hxString::IString(lLong.c_str(), static_cast<int>(lLong.size()));
}

hxString::IString unknownErrorText(unsigned long pCode)
{
    // The fixed part has 33 characters and the largest 64-bit number 20 digits, so 64 is enough
    // with the final null.
    wchar_t lText[64];
    std::swprintf(lText, 64, L"An unknown WIN32 error occurred: %lu", pCode);
    return hxString::IString(lText);
}

std::wstring quoteArgument(const std::wstring& pArgument) { return FLquoteargument(pArgument); }

std::wstring commandLine(const std::vector<std::wstring>& pArguments) { return FLcommandline(pArguments); }

#ifdef HX_WINDOWS
hxString::IString lastSystemErrorText()
{
    // Read before anything else, since later system calls may overwrite the thread's error code.
    const DWORD lCode = GetLastError();
    LPWSTR lBuffer = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
    // lBuffer, hence the cast; LocalFree must release it. Inserts are ignored because there are no
    // arguments to fill them.
    const DWORD lLength =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, lCode, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&lBuffer),
                       0, nullptr);
    if (lLength == 0 || !lBuffer)
        return unknownErrorText(lCode);
    hxString::IString lText(lBuffer, static_cast<int>(lLength));
    LocalFree(lBuffer);
    return lText;
}

hxUtil::Error longFullPath(const hxString::IString& pName, hxString::IString& pFullPath)
{
    pFullPath = pName;
    // The system takes no slash for a separator behind the long prefix.
    std::wstring lName(pName.asWChar(), pName.length());
    // A name that already has the long prefix is taken literally by the system, so its characters
    // stay untouched.
    if (lName.compare(0, 4, kLongPrefix) != 0)
        for (wchar_t& c : lName)
            if (c == L'/')
                c = L'\\';
    const hxString::IString lSeparated(lName.c_str(), static_cast<int>(lName.size()));
    if (isAbsolutePath(lSeparated))
    {
        pFullPath = longPathForm(lSeparated);
        return hxUtil::Error();
    }
    // With no buffer the call answers the size needed, including the final null; the second call
    // answers the length without it. "C:\work\a.txt" gives 14 first and 13 then, so a second value
    // of 14 or more means the result did not fit, as when the current folder changed in between.
    const DWORD lNeeded = GetFullPathNameW(lName.c_str(), 0, nullptr, nullptr);
    if (lNeeded == 0)
        return hxUtil::Error(14, lastSystemErrorText());
    std::wstring lBuffer(lNeeded, L'\0');
    const DWORD lLength = GetFullPathNameW(lName.c_str(), lNeeded, &lBuffer[0], nullptr);
    if (lLength == 0 || lLength >= lNeeded)
        return hxUtil::Error(14, lastSystemErrorText());
    pFullPath = longPathForm(hxString::IString(lBuffer.c_str(), static_cast<int>(lLength)));
    return hxUtil::Error();
}

namespace
{
// "domain\account" of a security identifier, or nothing when the system has no name for it.
bool accountText(PSID pSid, hxString::CString& pText)
{
    DWORD lNameSize = 0;
    DWORD lDomainSize = 0;
    SID_NAME_USE lUse;
    // Expected to fail: without buffers it only fills in the two sizes, final nulls included.
    LookupAccountSidW(nullptr, pSid, nullptr, &lNameSize, nullptr, &lDomainSize, &lUse);
    if (lNameSize == 0 || lDomainSize == 0 || lNameSize > 65536 || lDomainSize > 65536)
        return false;
    std::wstring lName(lNameSize, L'\0');
    std::wstring lDomain(lDomainSize, L'\0');
    if (!LookupAccountSidW(nullptr, pSid, &lName[0], &lNameSize, &lDomain[0], &lDomainSize, &lUse))
        return false;
    // On success the sizes have become lengths without the final null, so this cuts the nulls off
    // before the parts are joined.
    lName.resize(lNameSize);
    lDomain.resize(lDomainSize);
    const std::wstring lText = lDomain + L"\\" + lName;
    pText = hxString::CString(hxString::IString(lText.c_str(), static_cast<int>(lText.size())).asUTF8());
    return true;
}

// Asks for one of the owner or the group; false when the system could not answer.
bool queryAccount(const hxString::IString& pFullPath, SECURITY_INFORMATION pWhat, hxString::CString& pText)
{
    PSID lSid = nullptr;
    PSECURITY_DESCRIPTOR lDescriptor = nullptr;
    const bool lOwner = pWhat == OWNER_SECURITY_INFORMATION;
    // Owner and group come back through different parameters, so the one not asked for is passed
    // as null.
    const DWORD lResult = GetNamedSecurityInfoW(pFullPath.asWChar(), SE_FILE_OBJECT, pWhat, lOwner ? &lSid : nullptr,
                                                lOwner ? nullptr : &lSid, nullptr, nullptr, &lDescriptor);
    if (lResult != ERROR_SUCCESS)
        return false;
    // An identifier without a name leaves pText as the caller set it and still counts as an
    // answer.
    if (lSid)
        accountText(lSid, pText);
    // lSid points into the descriptor, so this has to wait until the name has been looked up.
    LocalFree(lDescriptor);
    return true;
}
} // namespace

hxUtil::Error queryOwnerGroup(const hxString::IString& pPath, hxOS::FileStatus& pStatus)
{
    pStatus.setOwner(hxString::CString("Unknown"));
    pStatus.setGroup(hxString::CString("Unknown"));
    const hxUtil::Error lFailed(-1, "Failed to query Owner/Group of %s", pPath.asUTF8());
    // The wide calls on the long form reach every name, past the code page and past 260 characters.
    hxString::IString lFullPath;
    // A failed completion does not stop the query: it runs on the name as given, and the error is
    // returned at the end if both queries succeed.
    const hxUtil::Error lStatus = longFullPath(pPath, lFullPath);
    hxString::CString lOwner("Unknown");
    if (!queryAccount(lFullPath, OWNER_SECURITY_INFORMATION, lOwner))
        return lFailed;
    pStatus.setOwner(lOwner);
    hxString::CString lGroup("Unknown");
    // When just the group fails, the owner found above stays in pStatus although an error is
    // returned.
    if (!queryAccount(lFullPath, GROUP_SECURITY_INFORMATION, lGroup))
        return lFailed;
    pStatus.setGroup(lGroup);
    return lStatus;
}
#endif
} // namespace hxWin
