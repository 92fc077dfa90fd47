#ifndef EKZSDK_CORE_BASE_EKZUTF8_H
#define EKZSDK_CORE_BASE_EKZUTF8_H

#include <cstddef>

// Conversions between multibyte text in the current character-type locale (UTF-8 in
// practice) and wide text. The output is null for a null input; otherwise it is a block
// from EkzMalloc that the caller releases with EkzFree. Text that does not convert gives
// an empty, terminated output.

// pCount receives the room allocated, strlen(pInput) + 1 wide characters.
void EkzUTF8ToWC(const char* pInput, wchar_t*& pOutput, size_t* pCount = nullptr);

// pSize receives the room allocated, wcslen(pInput) * 8 + 8 bytes.
void EkzWCToUTF8(const wchar_t* pInput, char*& pOutput, size_t* pSize = nullptr);

#endif
