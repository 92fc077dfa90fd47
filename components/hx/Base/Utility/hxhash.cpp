#include "hx/Base/Utility/hxhash.h"

#include "hx/Base/Utility/internal/hxhashtables.h"

#include <cstring>
#include <cwchar>

namespace hx
{
namespace
{
using internal::kHashTables;
const std::uint32_t* const T0 = kHashTables[0];
const std::uint32_t* const T1 = kHashTables[1];
const std::uint32_t* const T2 = kHashTables[2];
const std::uint32_t* const T3 = kHashTables[3];

enum Op : unsigned char
{
    kSet,
    kXor,
    kAdd,
    kSub
};

struct Step
{
    unsigned char mTable;
    Op mOp;
    bool mEnd;
};

// Positions 1 to 15 of a byte block and 1 to 16 of a word block.
const Step kByteSteps[15] = {{1, kSet, false}, {2, kXor, false}, {3, kAdd, true},  {1, kSet, false},
                             {2, kSub, false}, {3, kAdd, false}, {0, kXor, true},  {2, kSet, false},
                             {3, kAdd, false}, {0, kXor, false}, {1, kSub, true},  {3, kSet, false},
                             {0, kXor, false}, {1, kSub, false}, {2, kAdd, true}};
const Step kWordSteps[16] = {{0, kSet, false}, {1, kXor, false}, {2, kSub, false}, {3, kAdd, true},
                             {1, kSet, false}, {2, kSub, false}, {3, kAdd, false}, {0, kXor, true},
                             {2, kSet, false}, {3, kAdd, false}, {0, kXor, false}, {1, kSub, true},
                             {3, kSet, false}, {0, kXor, false}, {1, kSub, false}, {2, kAdd, true}};

inline void apply(std::uint32_t& t, Op pOp, std::uint32_t v)
{
    switch (pOp)
    {
    case kSet: t = v; break;
    case kXor: t ^= v; break;
    case kAdd: t += v; break;
    case kSub: t -= v; break;
    }
}

// A short block: its m values take the last m steps, starting from t = 0.
template <class Value>
std::uint32_t partialBlock(std::uint32_t h, const Step* pSteps, std::size_t pSteps_, std::size_t m, Value pValue)
{
    std::uint32_t t = 0;
    const std::size_t lFirst = pSteps_ - m;
    for (std::size_t i = 0; i < m; ++i)
    {
        const Step& lStep = pSteps[lFirst + i];
        apply(t, lStep.mOp, pValue(i, lStep.mTable));
        if (lStep.mEnd)
        {
            h ^= t;
            t = 0;
        }
    }
    return h;
}

std::uint32_t byteRule(const unsigned char* b, std::size_t n, std::uint32_t h)
{
    for (; n >= 15; b += 15, n -= 15)
    {
        std::uint32_t t = T1[b[0]];
        t ^= T2[b[1]];
        t += T3[b[2]];
        h ^= t;
        t = T1[b[3]];
        t -= T2[b[4]];
        t += T3[b[5]];
        t ^= T0[b[6]];
        h ^= t;
        t = T2[b[7]];
        t += T3[b[8]];
        t ^= T0[b[9]];
        t -= T1[b[10]];
        h ^= t;
        t = T3[b[11]];
        t ^= T0[b[12]];
        t -= T1[b[13]];
        t += T2[b[14]];
        h ^= t;
    }
    if (n > 0)
        h = partialBlock(h, kByteSteps, 15, n, [b](std::size_t i, unsigned char k) { return kHashTables[k][b[i]]; });
    return h;
}

template <class Unit>
std::uint32_t wordRule(const Unit* w, std::size_t n)
{
    std::uint32_t h = 0;
    for (std::size_t lStart = 0; lStart < n; lStart += 16)
    {
        const std::size_t m = n - lStart < 16 ? n - lStart : 16;
        h = partialBlock(h, kWordSteps, 16, m,
                         [w, lStart](std::size_t i, unsigned char k)
                         {
                             const std::size_t lIndex = lStart + i;
                             return static_cast<std::uint32_t>(w[lIndex]) ^ kHashTables[k][lIndex % 256];
                         });
    }
    return h;
}
} // namespace

std::uint32_t hashfunction(const void* pBytes, std::size_t pLength)
{
    if (!pBytes || pLength == 0)
        return 0;
    return byteRule(static_cast<const unsigned char*>(pBytes), pLength, 0);
}

std::uint32_t hashfunction(const unsigned char* pFirst, const unsigned char* pEnd)
{
    if (!pFirst || pEnd <= pFirst)
        return 0;
    return byteRule(pFirst, static_cast<std::size_t>(pEnd - pFirst), 0);
}

std::uint32_t hashfunction(const char* pText)
{
    if (!pText)
        return 0;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(pText);
    std::uint32_t h = 0;
    for (;;)
    {
        if (!b[0])
            return h;
        std::uint32_t t = T0[b[0]];
        if (!b[1])
            return h ^ t;
        t += T1[b[1]];
        if (!b[2])
            return h ^ t;
        t -= T2[b[2]];
        if (!b[3])
            return h ^ t;
        h ^= t ^ T3[b[3]];
        b += 4;
    }
}

std::uint32_t hashfunction(const std::uint32_t* pWords, std::size_t pCount)
{
    return pWords ? wordRule(pWords, pCount) : 0;
}

std::uint32_t hashfunction(const wchar_t* pUnits, std::size_t pCount)
{
    return pUnits ? wordRule(pUnits, pCount) : 0;
}

void Hasher::add(std::uint64_t pValue)
{
    std::memcpy(mBuffer + 8 * mCount, &pValue, 8);
    if (++mCount == 16)
        flushBuffer();
}

void Hasher::flushBuffer()
{
    if (mCount > 0)
        mHash = byteRule(mBuffer, static_cast<std::size_t>(mCount) * 8, mHash);
    mCount = 0;
}

std::uint32_t Hasher::getHash()
{
    flushBuffer();
    return mHash;
}
} // namespace hx

namespace hxString
{
std::uint32_t hashfunction(const CString& pText) { return hx::hashfunction(pText.asChar(), static_cast<std::size_t>(pText.length())); }
std::uint32_t hashfunction(const IString& pText) { return hx::hashfunction(pText.asWChar(), static_cast<std::size_t>(pText.length())); }
} // namespace hxString
