#ifndef EKZSDK_CORE_ARCH_EKZSYSTEMINFO_H
#define EKZSDK_CORE_ARCH_EKZSYSTEMINFO_H

#include <cstdint>

// The machine's physical memory in bytes; 0 when the system does not tell. Work whose storage
// could never fit it is refused before anything is allocated for it.
uint64_t EkzGetPhysicalMemorySize();

#endif
