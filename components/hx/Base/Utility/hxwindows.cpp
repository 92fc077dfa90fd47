#include "hx/Base/Utility/hxwindows.h"

#include <cwchar>

#ifdef _WIN32
#include <windows.h>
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
    wchar_t lText[64];
    std::swprintf(lText, 64, L"An unknown WIN32 error occurred: %lu", pCode);
    return hxString::IString(lText);
}

std::wstring quoteArgument(const std::wstring& pArgument)
{
    if (!pArgument.empty() && pArgument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return pArgument;
    // Backslashes count only before a quote: there each one is doubled, and the quote escaped.
    std::wstring lQuoted = L"\"";
    std::size_t lSlashes = 0;
    for (wchar_t c : pArgument)
    {
        if (c == L'\\')
        {
            ++lSlashes;
            continue;
        }
        if (c == L'"')
            lQuoted.append(2 * lSlashes + 1, L'\\');
        else
            lQuoted.append(lSlashes, L'\\');
        lSlashes = 0;
        lQuoted += c;
    }
    // The closing quote follows: backslashes before it are doubled too.
    lQuoted.append(2 * lSlashes, L'\\');
    lQuoted += L'"';
    return lQuoted;
}

std::wstring commandLine(const std::vector<std::wstring>& pArguments)
{
    std::wstring lLine;
    for (const std::wstring& lArgument : pArguments)
    {
        if (!lLine.empty())
            lLine += L' ';
        lLine += quoteArgument(lArgument);
    }
    return lLine;
}

#ifdef _WIN32
hxString::IString lastSystemErrorText()
{
    const DWORD lCode = GetLastError();
    LPWSTR lBuffer = nullptr;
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
    if (isAbsolutePath(pName))
    {
        pFullPath = longPathForm(pName);
        return hxUtil::Error();
    }
    const DWORD lNeeded = GetFullPathNameW(pName.asWChar(), 0, nullptr, nullptr);
    if (lNeeded == 0)
        return hxUtil::Error(14, lastSystemErrorText());
    std::wstring lBuffer(lNeeded, L'\0');
    const DWORD lLength = GetFullPathNameW(pName.asWChar(), lNeeded, &lBuffer[0], nullptr);
    if (lLength == 0 || lLength >= lNeeded)
        return hxUtil::Error(14, lastSystemErrorText());
    pFullPath = longPathForm(hxString::IString(lBuffer.c_str(), static_cast<int>(lLength)));
    return hxUtil::Error();
}
#endif
} // namespace hxWin
