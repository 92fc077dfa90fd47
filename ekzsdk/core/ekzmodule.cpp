#include "ekzsdk/core/ekzmodule.h"

#if defined(_WIN32)
#include "ekzsdk/core/arch/ekzalloc.h"

#include <windows.h>
#else
#include <dlfcn.h>
#endif

EkzModule EkzModuleLoad(const char* pFilePath)
{
    if (!pFilePath || !pFilePath[0])
        return nullptr;
#if defined(_WIN32)
    // The loader wants UTF-16; a path that is no valid UTF-8 names no library.
    const int lCount = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, pFilePath, -1, nullptr, 0);
    if (lCount <= 0)
        return nullptr;
    wchar_t* lWide =
        static_cast<wchar_t*>(EkzMalloc(EkzAllocSize(static_cast<size_t>(lCount), sizeof(wchar_t))));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, pFilePath, -1, lWide, lCount);
    HMODULE lModule = LoadLibraryW(lWide);
    EkzFree(lWide);
    return reinterpret_cast<EkzModule>(lModule);
#else
    // RTLD_LAZY (1): symbols bind on first use, so a library that names something this process
    // lacks still loads as long as that thing is never called.
    return dlopen(pFilePath, RTLD_LAZY);
#endif
}

void* EkzModuleGetProc(EkzModule pModuleHandle, const char* pProcName)
{
    if (!pModuleHandle || !pProcName || !pProcName[0])
        return nullptr;
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(pModuleHandle), pProcName));
#else
    return dlsym(pModuleHandle, pProcName);
#endif
}

bool EkzModuleFree(EkzModule pModuleHandle)
{
    if (!pModuleHandle)
        return false;
#if defined(_WIN32)
    return FreeLibrary(reinterpret_cast<HMODULE>(pModuleHandle)) != 0;
#else
    return dlclose(pModuleHandle) == 0;
#endif
}

const char* EkzModuleDefaultExtension()
{
#if defined(_WIN32)
    return "dll";
#elif defined(__APPLE__)
    return "dylib";
#else
    return "so";
#endif
}
