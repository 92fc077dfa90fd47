// Quoting of Windows command lines.
#include "iff/flcommandline.h"

std::wstring FLquoteargument(const std::wstring& pArgument)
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

std::wstring FLcommandline(const std::vector<std::wstring>& pArguments)
{
    std::wstring lLine;
    for (const std::wstring& lArgument : pArguments)
    {
        if (!lLine.empty())
            lLine += L' ';
        lLine += FLquoteargument(lArgument);
    }
    return lLine;
}
