#ifndef IFF_FLCOMMANDLINE_H
#define IFF_FLCOMMANDLINE_H

#include <string>
#include <vector>

// Command lines a Windows process is started with: the system hands the child one line, which
// its start-up code splits back into arguments by fixed quoting rules. Plain text rules, built on
// every platform.

// An argument quoted so that it comes back unchanged: as it stands when it holds no blank, tab,
// line break or double quote (and is not empty), else in double quotes with escapes.
std::wstring FLquoteargument(const std::wstring& pArgument);
// The arguments joined by spaces, each quoted.
std::wstring FLcommandline(const std::vector<std::wstring>& pArguments);

#endif
