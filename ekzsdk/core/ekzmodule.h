#ifndef EKZSDK_CORE_EKZMODULE_H
#define EKZSDK_CORE_EKZMODULE_H

// Dynamic libraries loaded at run time: plug-in libraries and the readers' and writers' format
// libraries.

// An opaque handle on a loaded library; null for none.
typedef void* EkzModule;

// Loads the library at the path, resolving its symbols lazily; null for a null or empty path or a
// library that cannot be loaded. A path without a folder is looked up the way the platform's loader
// looks up library names.
EkzModule EkzModuleLoad(const char* pFilePath);

// The address of the library's exported symbol of that name; null for a null handle, a null or
// empty name, or a missing symbol.
void* EkzModuleGetProc(EkzModule pModuleHandle, const char* pProcName);

// Gives the library back to the loader: true when the loader released it, false for a null handle.
bool EkzModuleFree(EkzModule pModuleHandle);

// The file extension of the platform's dynamic libraries, without the dot: "so", "dylib" or "dll".
const char* EkzModuleDefaultExtension();

#endif
