#ifndef EKZSDK_CORE_ARCH_INTERNAL_EKZFILESYSTEM_H
#define EKZSDK_CORE_ARCH_INTERNAL_EKZFILESYSTEM_H

#include "ekzsdk/core/arch/ekzfilestatus.h"
#include "ekzsdk/core/arch/ekztypes.h"

#include <cstdio>

// The operating-system calls behind files, folders and the environment. Paths are UTF-8;
// the Windows branch converts them to UTF-16 and uses the wide-character calls.

FILE* EkzOsOpenFile(const char* pPath, const char* pMode);
// Opens the file for writing, at its end unless truncated, created readable and writable by the
// owner only; a symbolic link or anything but a regular file under the path is refused (null).
FILE* EkzOsOpenPrivateFile(const char* pPath, bool pTruncate);
bool EkzOsStat(const char* pPath, EkzStatBuf* pStat);
bool EkzOsIsFolder(const EkzStatBuf& pStat);
// True for a symbolic link (never followed when deleting a tree).
bool EkzOsIsLink(const char* pPath);
bool EkzOsSetFileTime(const char* pPath, EkzInt64 pAccessTime, EkzInt64 pModificationTime);
bool EkzOsRemoveFile(const char* pPath);
bool EkzOsRemoveFolder(const char* pPath);
bool EkzOsRename(const char* pOldPath, const char* pNewPath);
bool EkzOsMakeFolder(const char* pPath);

int EkzOsSeek(FILE* pFile, EkzInt64 pOffset, int pOrigin);
EkzInt64 EkzOsTell(FILE* pFile);
bool EkzOsTruncate(FILE* pFile, EkzInt64 pLength);
void EkzOsLockFile(FILE* pFile);
void EkzOsUnlockFile(FILE* pFile);
int EkzOsGetCharUnlocked(FILE* pFile);

// Creates a new file with a unique name (prefix + random suffix) in the folder, exclusively
// and readable and writable by the owner only; the name and the open file come back
// together, so nobody can slip another file in between. Null when no file could be made.
// The name is returned in an EkzMalloc block the caller frees.
FILE* EkzOsCreateUniqueFile(const char* pFolder, const char* pPrefix, char** pPath);

// Texts come back in EkzMalloc blocks the caller frees; null when unavailable.
char* EkzOsGetEnv(const char* pName);
char* EkzOsGetWorkFolder();
int EkzOsSetWorkFolder(const char* pPath);
// The path of the running executable (Linux, Windows) or the main bundle's folder (macOS).
char* EkzOsGetExecutablePath();

// Folder listing: Open reads nothing yet; Next yields the entries one by one in the
// system's order, "." and ".." included. A name stays valid until the next call.
void* EkzOsFolderOpen(const char* pPath);
bool EkzOsFolderNext(void* pHandle, const char** pName);
void EkzOsFolderClose(void* pHandle);

#endif
