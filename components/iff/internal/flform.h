#ifndef IFF_INTERNAL_FLFORM_H
#define IFF_INTERNAL_FLFORM_H

// What differs between the 4-byte and the 8-byte form, so that each step is written once as a
// template over the file record and instantiated for both.
#include "iff/flib.h"

#include <cstdint>
#include <cstring>

namespace flimpl
{
template <class F>
struct Form;

template <>
struct Form<_FLfile>
{
    using Context = _FLcontext;
    using Signed = int32_t;
    using Unsigned = uint32_t;
    static constexpr int kHeader = 8;
    static constexpr int64_t kMax = INT32_MAX;
    static constexpr uint64_t kOpenSeekable = 0x80000001u;
    static constexpr uint64_t kOpenStream = 0x80000002u;
    static constexpr uint64_t kTopBit = 0x80000000u;
    static constexpr int64_t kTopRoom = 0x7FFFFFF0;
};

template <>
struct Form<_FLfile8>
{
    using Context = _FLcontext8;
    using Signed = int64_t;
    using Unsigned = uint64_t;
    static constexpr int kHeader = 16;
    static constexpr int64_t kMax = INT64_MAX;
    static constexpr uint64_t kOpenSeekable = 0x8000000000000001ull;
    static constexpr uint64_t kOpenStream = 0x8000000000000002ull;
    static constexpr uint64_t kTopBit = 0x8000000000000000ull;
    static constexpr int64_t kTopRoom = 0x7FFFFFFFFFFFFFF0ll;
};

template <class F>
using ContextOf = typename Form<F>::Context;

// The size field as the context holds it, read back as the unsigned field of the file.
template <class F>
inline uint64_t SizeField(const ContextOf<F>* pContext)
{
    return static_cast<uint64_t>(static_cast<typename Form<F>::Unsigned>(pContext->size));
}

template <class F>
inline bool IsOpenSize(const ContextOf<F>* pContext)
{
    return (SizeField<F>(pContext) & Form<F>::kTopBit) != 0;
}

inline bool HoldsEntry(uint32_t pFlags)
{
    return (pFlags & (FL_WRITING | FL_HEADERREAD)) != 0;
}

inline int64_t RoundUp(int64_t pValue, int64_t pMask)
{
    return (pValue + pMask) & ~pMask;
}

inline void PutBig(unsigned char* pTo, uint64_t pValue, int pBytes)
{
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (pBytes == 4)
    {
        const uint32_t lWord = __builtin_bswap32(static_cast<uint32_t>(pValue));
        std::memcpy(pTo, &lWord, 4);
        return;
    }
    if (pBytes == 8)
    {
        const uint64_t lWord = __builtin_bswap64(pValue);
        std::memcpy(pTo, &lWord, 8);
        return;
    }
#endif
    for (int i = pBytes - 1; i >= 0; --i, pValue >>= 8)
        pTo[i] = static_cast<unsigned char>(pValue & 0xFF);
}

inline uint64_t GetBig(const unsigned char* pFrom, int pBytes)
{
    // Headers are decoded on every entry: the two field widths take the machine's byte swap.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (pBytes == 4)
    {
        uint32_t lWord;
        std::memcpy(&lWord, pFrom, 4);
        return __builtin_bswap32(lWord);
    }
    if (pBytes == 8)
    {
        uint64_t lWord;
        std::memcpy(&lWord, pFrom, 8);
        return __builtin_bswap64(lWord);
    }
#endif
    uint64_t lValue = 0;
    for (int i = 0; i < pBytes; ++i)
        lValue = (lValue << 8) | pFrom[i];
    return lValue;
}

// An entry header of the form: identifier, in the 8-byte form four zero bytes, the size field.
template <class F>
inline void MakeHeader(unsigned char* pTo, int32_t pId, uint64_t pSize)
{
    PutBig(pTo, static_cast<uint32_t>(pId), 4);
    if (Form<F>::kHeader == 16)
        std::memset(pTo + 4, 0, 4);
    PutBig(pTo + Form<F>::kHeader - sizeof(typename Form<F>::Unsigned), pSize, sizeof(typename Form<F>::Unsigned));
}

// A position that would pass the form's largest one is refused rather than wrapped.
template <class F>
inline bool AddPosition(int64_t pBase, int64_t pDelta, int64_t& pResult)
{
    if (__builtin_add_overflow(pBase, pDelta, &pResult))
        return false;
    return pResult >= 0 && pResult <= Form<F>::kMax;
}

// The process-wide error number, reached inline on every transfer.
inline int gError = 0;

inline int SetError(int pCode)
{
    gError = pCode;
    return pCode;
}

// Steps shared between the sources, instantiated for both forms.
template <class F>
size_t Read(F* pFile, void* pBuffer, size_t pCount);
template <class F>
size_t Write(F* pFile, const void* pBytes, size_t pCount);
template <class F>
size_t Get(F* pFile, void* pBuffer, size_t pCount);
template <class F>
size_t Put(F* pFile, const void* pBytes, size_t pCount);
template <class F>
size_t Unread(F* pFile, const void* pBytes, size_t pCount);
template <class F>
size_t BufferedWrite(F* pFile, const void* pBytes, size_t pCount);
template <class F>
int Seek(F* pFile, int64_t pOffset, int pWhence);
template <class F>
int BufferedSeek(F* pFile, int64_t pOffset, int pWhence);
template <class F>
void FlushBuffer(F* pFile);
template <class F>
int BgnGet(F* pFile, int32_t* pId, uint64_t* pSize);
template <class F>
int EndGet(F* pFile);
template <class F>
int BgnPut(F* pFile, int32_t pId, uint64_t pSize);
template <class F>
int EndPut(F* pFile);
template <class F>
int EndWGroup(F* pFile);
template <class F>
void FreeContext(F* pFile);
template <class F>
void ReleaseContexts(F* pFile);
// Makes the bytes of a memory image up to the end given writable, growing its file; else error 13.
template <class F>
int GrowImage(F* pFile, int64_t pEnd);
} // namespace flimpl

#endif
