#ifndef EKZSDK_CORE_ARCH_EKZFILESTATUS_H
#define EKZSDK_CORE_ARCH_EKZFILESTATUS_H

#include <sys/stat.h>
#include <sys/types.h>

// The file status record of the platform's status query (64-bit sizes and times).
#if defined(_WIN32)
typedef struct _stat64 EkzStatBuf;
#else
typedef struct stat EkzStatBuf;
#endif

#endif
