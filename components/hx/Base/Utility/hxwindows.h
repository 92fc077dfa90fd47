#ifndef HX_BASE_UTILITY_HXWINDOWS_H
#define HX_BASE_UTILITY_HXWINDOWS_H

#include "hx/Base/Utility/hxerror.h"
#include "hx/Base/Utility/hxfile.h"
#include "hx/Base/Utility/hxstring.h"

#include <string>
#include <vector>

// The routines that ask the system are built for Windows only.
#ifdef _WIN32
#define HX_WINDOWS 1
#endif

// The Windows forms of the file layer's path, error and process helpers. The text rules are
// plain functions built on every platform, so they are tested everywhere; the routines that
// ask the system exist only in the Windows build.
namespace hxWin
{
// Begins with two backslashes, or with a drive letter, ":" and a backslash.
bool isAbsolutePath(const hxString::IString& pPath);

// The long-path form of a full path: a network path "\\server\share" becomes
// "\\?\UNC\server\share", any other path gets "\\?\" in front, and a path already in the
// long form stays as it is.
hxString::IString longPathForm(const hxString::IString& pFullPath);

// What stands for a system error that has no text of its own: "An unknown WIN32 error
// occurred: " and the code in decimal.
hxString::IString unknownErrorText(unsigned long pCode);

// One argument quoted so that the Windows command-line parser gives it back unchanged.
std::wstring quoteArgument(const std::wstring& pArgument);
// The arguments joined by spaces, each quoted: the command line a process is started with.
std::wstring commandLine(const std::vector<std::wstring>& pArguments);

#ifdef HX_WINDOWS
// The text of the calling thread's last system error.
hxString::IString lastSystemErrorText();
// The long-path form of a name, completed against the current folder when it is relative;
// a failed completion is error 14 with the system's text, and the output keeps the name.
hxUtil::Error longFullPath(const hxString::IString& pName, hxString::IString& pFullPath);
// The owner and group of a local file as "domain\account"; what cannot be found stays
// "Unknown", and a failed query is error -1.
hxUtil::Error queryOwnerGroup(const hxString::IString& pPath, hxOS::FileStatus& pStatus);
#endif
} // namespace hxWin

#endif
