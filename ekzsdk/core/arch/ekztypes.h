#ifndef EKZSDK_CORE_ARCH_EKZTYPES_H
#define EKZSDK_CORE_ARCH_EKZTYPES_H

#include <cstddef>
#include <cstdint>

// Fixed-width scalar names used throughout the SDK and by the file formats.
typedef bool EkzBool;
typedef signed char EkzChar;
typedef unsigned char EkzUChar;
typedef signed short EkzShort;
typedef unsigned short EkzUShort;
typedef signed int EkzInt;
typedef unsigned int EkzUInt;
typedef signed long long EkzLongLong;
typedef unsigned long long EkzULongLong;
typedef float EkzFloat;
typedef double EkzDouble;
typedef int EkzEnum;

typedef int8_t EkzInt8;
typedef uint8_t EkzUInt8;
typedef int16_t EkzInt16;
typedef uint16_t EkzUInt16;
typedef int32_t EkzInt32;
typedef uint32_t EkzUInt32;
typedef int64_t EkzInt64;
typedef uint64_t EkzUInt64;

// A pointer or a number stored as an unsigned 64-bit value.
typedef uint64_t EkzHandle;

static_assert(sizeof(EkzHandle) >= sizeof(void*), "EkzHandle must hold a pointer");
static_assert(sizeof(EkzLongLong) == 8, "EkzLongLong must be 64-bit");

#endif
