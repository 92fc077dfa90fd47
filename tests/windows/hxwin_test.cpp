// Checks of the Windows routines on a Windows system (or wine): the system error text and its
// fallback, and the long full paths of a relative name, a drive path and a network path.
// Prints one line per failed check; the exit code is the number of failures.
#include "hx/Base/Utility/hxwindows.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace
{
int sFailures = 0;

std::wstring text(const hxString::IString& pText)
{
    return std::wstring(pText.asWChar(), pText.length());
}

void check(bool pGood, const char* pWhat)
{
    if (!pGood)
    {
        std::printf("failed: %s\n", pWhat);
        ++sFailures;
    }
}
} // namespace

int main()
{
    SetLastError(ERROR_FILE_NOT_FOUND);
    check(text(hxWin::lastSystemErrorText()).rfind(L"File not found.", 0) == 0, "the text of error 2");
    SetLastError(0x2fffffff);
    check(text(hxWin::lastSystemErrorText()) == L"An unknown WIN32 error occurred: 805306367",
          "the fallback text with the code in decimal");

    wchar_t lFolder[MAX_PATH];
    const DWORD lLength = GetCurrentDirectoryW(MAX_PATH, lFolder);
    check(lLength > 0 && lLength < MAX_PATH, "the current folder");
    hxString::IString lFull;
    check(hxWin::longFullPath(hxString::IString(L"data\\cache.tcc"), lFull).code() == 0, "completing a relative name");
    std::wstring lExpected = std::wstring(L"\\\\?\\") + lFolder;
    if (!lExpected.empty() && lExpected.back() != L'\\')
        lExpected += L'\\';
    check(text(lFull) == lExpected + L"data\\cache.tcc", "a relative name");
    check(hxWin::longFullPath(hxString::IString(L"C:\\cache\\a.mc"), lFull).code() == 0 &&
              text(lFull) == L"\\\\?\\C:\\cache\\a.mc",
          "a drive path");
    check(hxWin::longFullPath(hxString::IString(L"\\\\server\\share\\a.mc"), lFull).code() == 0 &&
              text(lFull) == L"\\\\?\\UNC\\server\\share\\a.mc",
          "a network path");
    std::printf("%s\n", sFailures == 0 ? "passed" : "FAILED");
    return sFailures;
}
