#ifndef HX_BASE_UTILITY_HXTEMPFILE_H
#define HX_BASE_UTILITY_HXTEMPFILE_H

#include "hx/Base/Utility/hxfilename.h"
#include "hx/Base/Utility/hxstring.h"

namespace hxOS
{
// An empty text clears the client's folder.
void setTempDirectory(const hxString::IString& pFolder);
// The client's folder, else $TMPDIR, else /tmp.
Filename getTempDirectory();
// A new, empty, owner-only file in a private folder (0700) of the library below the temporary
// folder; its name ends in "." + extension when one is given. Empty when none could be made.
Filename createTmpFilename(const hxString::IString& pExtension, const wchar_t* pPrefix = L"QRTMP");
// The same in the given folder.
Filename createNewFilenameVariant(const Filename& pFolder, const wchar_t* pPrefix = L"recover",
                                  const hxString::IString& pExtension = hxString::IString());
// Deletes week-old temporary files of the library's kinds (regular files the user owns) and
// answers how many went.
int cleanupTempDirectory(const hxString::IString& pFolder);
// The same over the library's private folders below the temporary folder.
int cleanupTempDirectory();
} // namespace hxOS

extern "C"
{
    char* hxOS_GetTemporaryDirectory();
    wchar_t* hxOS_GetTemporaryDirectoryW();
    char* hxOS_CreateTemporaryFileName(const char* pExtension);
    wchar_t* hxOS_CreateTemporaryFileNameW(const wchar_t* pExtension);
}

#endif
