#ifndef EKZSDK_CORE_BASE_EKZUTILS_H
#define EKZSDK_CORE_BASE_EKZUTILS_H

#include "ekzsdk/core/base/ekzstring.h"

// The temporary-folder override; empty means none.
extern char gSystemTempPath[260];

// The variable's value; empty for a null name or an unset variable.
EkzString EkzGetEnv(const char* pName);

// The override when set, else the system temporary folder with a trailing '/'
// (TMPDIR, or "/tmp/"); empty when it cannot be determined.
EkzString EkzGetSystemTempPath();
// Null or empty clears the override; paths of 260 characters or more are refused.
bool EkzSetSystemTempPath(const char* pPath);

EkzString EkzGetCurrentWorkPath();
// The C library's result: 0 on success.
int EkzSetCurrentWorkPath(const char* pPath);

// The folder of the running program, without a trailing separator (on macOS the main
// bundle's folder, with one); empty when it cannot be read.
EkzString EkzGetApplicationDirectory();

// Text-level path handling. '/' and '\' are both separators on input; '/' is written.
class EkzPathUtils
{
public:
    static EkzString GetFolderName(const char* pPath);
    static EkzString GetFileName(const char* pPath, bool pWithExtension = true);
    static EkzString GetExtensionName(const char* pPath);
    // The new extension includes its '.'.
    static EkzString ChangeExtension(const char* pPath, const char* pExtension);
    static bool IsRelative(const char* pPath);

    // True only for an existing folder.
    static bool Exist(const char* pPath);
    // True when the folder cannot be listed or holds nothing but "." and "..".
    static bool IsEmpty(const char* pPath);
    // Creates the folder and every missing one above it.
    static bool Create(const char* pPath);
    // Removes a file, or a folder with everything in it; links are never followed.
    static bool Delete(const char* pPath);

    static EkzString Clean(const char* pPath);
    static EkzString Bind(const char* pFolder, const char* pName, bool pClean = true);
    static EkzString Resolve(const char* pPath);
    static EkzString GetRelativePath(const char* pFrom, const char* pTo);
    static EkzString GetRelativeFilePath(const char* pFrom, const char* pFile);

    // A new, empty file with a unique name beginning with the prefix, created in the folder
    // (the system temporary folder when the folder is null, empty or missing), readable and
    // writable by the owner only. Its path is returned; empty when none could be made.
    static EkzString GenerateFileName(const char* pFolder, const char* pPrefix);
};

#endif
