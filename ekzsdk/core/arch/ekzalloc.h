#ifndef EKZSDK_CORE_ARCH_EKZALLOC_H
#define EKZSDK_CORE_ARCH_EKZALLOC_H

#include <cstddef>

// Every heap block of the SDK's strings, containers and objects goes through these four
// replaceable hooks. A null hook falls back to the C library function.
typedef void* (*EkzMallocProc)(size_t);
typedef void* (*EkzCallocProc)(size_t, size_t);
typedef void* (*EkzReallocProc)(void*, size_t);
typedef void (*EkzFreeProc)(void*);

void EkzSetMallocHandler(EkzMallocProc pHandler);
void EkzSetCallocHandler(EkzCallocProc pHandler);
void EkzSetReallocHandler(EkzReallocProc pHandler);
void EkzSetFreeHandler(EkzFreeProc pHandler);

EkzMallocProc EkzGetMallocHandler();
EkzCallocProc EkzGetCallocHandler();
EkzReallocProc EkzGetReallocHandler();
EkzFreeProc EkzGetFreeHandler();

EkzMallocProc EkzGetDefaultMallocHandler();
EkzCallocProc EkzGetDefaultCallocHandler();
EkzReallocProc EkzGetDefaultReallocHandler();
EkzFreeProc EkzGetDefaultFreeHandler();

// count * size; throws std::bad_alloc when the product overflows.
size_t EkzAllocSize(size_t pCount, size_t pSize);

// None of these returns null: exhausted memory throws std::bad_alloc.
void* EkzMalloc(size_t pSize);
void* EkzCalloc(size_t pCount, size_t pSize);
void* EkzRealloc(void* pData, size_t pSize);
void EkzFree(void* pData);

char* EkzStrDup(const char* pString);
wchar_t* EkzStrDupWC(const wchar_t* pString);

// For hosts that want to bypass the hooks; the SDK itself never calls them.
void* EkzMallocDebug(size_t pSize, int pBlockType, const char* pFile, int pLine);
void* EkzCallocDebug(size_t pCount, size_t pSize, int pBlockType, const char* pFile, int pLine);
void* EkzReallocDebug(void* pData, size_t pSize, int pBlockType, const char* pFile, int pLine);
void EkzFreeDebug(void* pData, int pBlockType);

// How new items of a growing array are filled.
enum EEkzMemoryClearMode
{
    eZeroFill = 0, // new items are all-zero bytes
    eNoFill = 1    // new items keep whatever the block held
};

#endif
