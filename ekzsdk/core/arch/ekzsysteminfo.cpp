#include "ekzsdk/core/arch/ekzsysteminfo.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

uint64_t EkzGetPhysicalMemorySize()
{
#if defined(_WIN32)
    MEMORYSTATUSEX lStatus;
    lStatus.dwLength = sizeof(lStatus);
    return GlobalMemoryStatusEx(&lStatus) ? static_cast<uint64_t>(lStatus.ullTotalPhys) : 0;
#else
    const long lPages = sysconf(_SC_PHYS_PAGES);
    const long lPageSize = sysconf(_SC_PAGESIZE);
    if (lPages <= 0 || lPageSize <= 0)
        return 0;
    return static_cast<uint64_t>(lPages) * static_cast<uint64_t>(lPageSize);
#endif
}
