// Seeds of the IFF target: files of both forms written by the library itself, with nested
// groups, entries of known and open size, list and property groups, and windows.
#include "../seedwriters.h"

#include "iff/flib.h"

#include <cstdint>
#include <string>

namespace
{
// Writes the same small cache through the 4-byte and the 8-byte interface of the library, once
// closed normally and once quickly, and adds a truncated file made by hand. Calls maps a file type
// to its functions and constants, so WriteCache needs a single body. The general template has no
// definition, so another file type fails to compile. WriteIffSeeds walks a table of these variants
// and stops at the first failure.
template <class F>
struct Calls;

template <>
struct Calls<_FLfile>
{
    static constexpr auto Open = FLopen;
    static constexpr auto Close = FLclose;
    static constexpr auto QuickClose = FLqclose;
    static constexpr auto BgnWGroup = FLbgnwgroup;
    static constexpr auto EndWGroup = FLendwgroup;
    static constexpr auto PutChunk = FLputchunk;
    static constexpr auto BgnPut = FLbgnput;
    static constexpr auto Put = FLput;
    static constexpr auto EndPut = FLendput;
    // The open-size marker is the top bit of the size field, bit 31 here and bit 63 in the 8-byte
    // form.
    static constexpr uint64_t kOpen = 0x80000000u;
    static constexpr const char* kFamily[4] = {"FOR4", "LIS4", "PRO4", "CAT4"};
};

template <>
struct Calls<_FLfile8>
{
    static constexpr auto Open = FLopen8;
    static constexpr auto Close = FLclose8;
    static constexpr auto QuickClose = FLqclose8;
    static constexpr auto BgnWGroup = FLbgnwgroup8;
    static constexpr auto EndWGroup = FLendwgroup8;
    static constexpr auto PutChunk = FLputchunk8;
    static constexpr auto BgnPut = FLbgnput8;
    static constexpr auto Put = FLput8;
    static constexpr auto EndPut = FLendput8;
    static constexpr uint64_t kOpen = 0x8000000000000000ull;
    static constexpr const char* kFamily[4] = {"FOR8", "LIS8", "PRO8", "CAT8"};
};

// Packs four characters into an integer, the first in the highest byte: "CACH" becomes 0x43414348.
// The casts through unsigned char keep characters above 127 from spreading sign bits. The text
// must have at least four characters.
int32_t Id(const char* pText)
{
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(pText[0])) << 24)
                                | (static_cast<uint32_t>(static_cast<unsigned char>(pText[1])) << 16)
                                | (static_cast<uint32_t>(static_cast<unsigned char>(pText[2])) << 8)
                                | static_cast<uint32_t>(static_cast<unsigned char>(pText[3])));
}

template <class F>
bool WriteCache(const std::string& pPath, bool pQuick)
{
    using C = Calls<F>;
    F* lFile = C::Open(pPath.c_str(), "w");
    if (!lFile)
        return false;
    // The chain stops at the first failing call. The outermost group is still open when it ends,
    // and closing it is left to the close call below. Sizes are passed explicitly because the data
    // may hold zero bytes, as in STIM, whose four bytes are 250 in big-endian order.
    bool lOk = C::BgnWGroup(lFile, Id(C::kFamily[0]), Id("CACH")) == 0
               && C::PutChunk(lFile, Id("VRSN"), 3, "0.1") == 0
               && C::PutChunk(lFile, Id("STIM"), 4, "\0\0\0\xfa") == 0
               && C::BgnWGroup(lFile, Id(C::kFamily[1]), Id("CHNL")) == 0
               && C::BgnWGroup(lFile, Id(C::kFamily[2]), Id("PRPS")) == 0
               && C::PutChunk(lFile, Id("NAME"), 5, "mesh0") == 0 && C::EndWGroup(lFile) == 0
               && C::BgnWGroup(lFile, Id("FORM"), Id("DATA")) == 0
               && C::BgnPut(lFile, Id("FVCA"), C::kOpen) == 0 && C::Put(lFile, "0123456789ab", 12) == 12
               && C::EndPut(lFile) == 0 && C::EndWGroup(lFile) == 0 && C::EndWGroup(lFile) == 0
               && C::PutChunk(lFile, Id("GRUP"), 6, "GRUPab") == 0;
    // A quick close leaves the open groups' sizes as open-size markers.
    const int lClosed = pQuick ? C::QuickClose(lFile) : C::Close(lFile);
    // The file has been closed by now even if a write failed; both results must be good.
    return lClosed == 0 && lOk;
}

bool WriteIffSeeds(const std::string& pFolder, int& pWritten)
{
    const std::string lBase = pFolder + "/iff-";
    const struct
    {
        const char* mName;
        bool (*mWrite)(const std::string&, bool);
        bool mQuick;
    } kSeeds[] = {
        {"cache4.iff", WriteCache<_FLfile>, false},
        {"cache8.iff", WriteCache<_FLfile8>, false},
        {"open4.iff", WriteCache<_FLfile>, true},
        {"open8.iff", WriteCache<_FLfile8>, true},
    };
    for (const auto& lSeed : kSeeds)
    {
        if (!lSeed.mWrite(lBase + lSeed.mName, lSeed.mQuick))
            return false;
        ++pWritten;
    }
    // The length 23 is given because the text contains zero bytes. The group claims 64 bytes and
    // the chunk 32, but just 3 bytes of chunk data follow.
    return WriteTextSeed(lBase + "truncated.iff", std::string("FOR4\0\0\0\x40" "CACHVRSN\0\0\0\x20" "0.1", 23), pWritten);
}
} // namespace

EKZ_SEED_WRITER(iff, WriteIffSeeds);
