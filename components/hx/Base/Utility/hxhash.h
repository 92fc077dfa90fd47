#ifndef HX_BASE_UTILITY_HXHASH_H
#define HX_BASE_UTILITY_HXHASH_H

#include "hx/Base/Utility/hxstring.h"

#include <cstddef>
#include <cstdint>

namespace hx
{
// 32-bit hashes for in-memory tables; an empty input gives 0.
std::uint32_t hashfunction(const void* pBytes, std::size_t pLength);
std::uint32_t hashfunction(const unsigned char* pFirst, const unsigned char* pEnd);
std::uint32_t hashfunction(const char* pText);
std::uint32_t hashfunction(const std::uint32_t* pWords, std::size_t pCount);
std::uint32_t hashfunction(const wchar_t* pUnits, std::size_t pCount);

// Incremental form: 8-byte values gather in a buffer of 16 and are folded with the byte rule.
class Hasher
{
public:
    Hasher() = default;
    void add(std::uint64_t pValue);
    std::uint32_t getHash();
    void flushBuffer();

private:
    std::int32_t mCount = 0;
    unsigned char mBuffer[128] = {};
    std::uint32_t mHash = 0;
};
} // namespace hx

namespace hxString
{
std::uint32_t hashfunction(const CString& pText);
std::uint32_t hashfunction(const IString& pText);
} // namespace hxString

#endif
