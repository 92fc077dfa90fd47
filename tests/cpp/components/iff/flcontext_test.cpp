/*
 * Writes nested IFF groups and entries, then compares the files byte by byte or reads them back
 * step by step. Most tests cover two forms: FOR4 with 4-byte sizes and alignment, and FOR8 with
 * 8-byte sizes and alignment. A writer begins a group, puts entries inside it and ends it; a
 * reader enters a group, takes entries until FL_END and leaves it. Sizes unknown at the start are
 * patched when the entry or group ends, or at close.
 */
#include "iff/flib.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/base/scratchfolder.h"

#include <gtest/gtest.h>

namespace
{
// Being constexpr, these also require FLmakeid to work at compile time.
constexpr int32_t kFOR4 = FLmakeid("FOR4");
constexpr int32_t kFOR8 = FLmakeid("FOR8");
constexpr int32_t kCACH = FLmakeid("CACH");
constexpr int32_t kVRSN = FLmakeid("VRSN");

// Gives the number as pBytes bytes, highest byte first, as sizes are stored in the file. Big(16,
// 4) is 00 00 00 10 in hex. The loop fills from the last byte backwards, and bits that do not fit
// are dropped.
std::string Big(uint64_t pValue, int pBytes)
{
    std::string lBytes(static_cast<size_t>(pBytes), '\0');
    for (int i = pBytes - 1; i >= 0; --i, pValue >>= 8)
        lBytes[static_cast<size_t>(i)] = static_cast<char>(pValue & 0xFF);
    return lBytes;
}

std::string Zeros(size_t pCount)
{
    // The count is needed because a string built from a literal would stop at its first zero byte.
    return std::string(pCount, '\0');
}

// The file of one group holding one 3-byte entry, in either form.
template <class F>
void WriteCacheVersion(F* pFile, int32_t pGroup);

// The record type picks the specialisation, so a test calls the same name for either form. A
// failed ASSERT leaves just this helper, and the calling test goes on.
template <>
void WriteCacheVersion(_FLfile* pFile, int32_t pGroup)
{
    ASSERT_EQ(0, FLbgnwgroup(pFile, pGroup, kCACH));
    ASSERT_EQ(0, FLputchunk(pFile, kVRSN, 3, "0.1"));
    ASSERT_EQ(0, FLendwgroup(pFile));
}

template <>
void WriteCacheVersion(_FLfile8* pFile, int32_t pGroup)
{
    ASSERT_EQ(0, FLbgnwgroup8(pFile, pGroup, kCACH));
    ASSERT_EQ(0, FLputchunk8(pFile, kVRSN, 3, "0.1"));
    ASSERT_EQ(0, FLendwgroup8(pFile));
}
} // namespace

TEST(FLContextTest, GroupWithOneEntryIsWrittenByteForByteInBothForms)
{
    ScratchFolder lFolder;
    const std::string lPath4 = lFolder / "four.iff";
    _FLfile* lFile = FLopen(lPath4.c_str(), "w");
    ASSERT_NE(nullptr, lFile);
    WriteCacheVersion(lFile, kFOR4);
    ASSERT_EQ(0, FLclose(lFile));
    // The group size is 16: type 4, entry identifier 4, entry size 4, data 3 and padding 1. The
    // entry's own size stays 3, because padding counts for the group but not for the entry.
    EXPECT_EQ(std::string("FOR4") + Big(16, 4) + "CACH" + "VRSN" + Big(3, 4) + "0.1" + Zeros(1),
              ScratchFolder::ReadAll(lPath4));

    const std::string lPath8 = lFolder / "eight.iff";
    _FLfile8* lFile8 = FLopen8(lPath8.c_str(), "w");
    ASSERT_NE(nullptr, lFile8);
    WriteCacheVersion(lFile8, kFOR8);
    ASSERT_EQ(0, FLclose8(lFile8));
    const std::string lBytes8 = ScratchFolder::ReadAll(lPath8);
    // The header takes 16 bytes: identifier 4, filler 4 and size 8. The group body is 28: type 4,
    // entry header 16, data 3 and padding 5. Padding rounds the data length up to 8, not the file
    // offset, so the total of 44 need not be a multiple of 8.
    EXPECT_EQ(44u, lBytes8.size());
    EXPECT_EQ(std::string("FOR8") + Zeros(4) + Big(28, 8) + "CACH" + "VRSN" + Zeros(4) + Big(3, 8) + "0.1" + Zeros(5),
              lBytes8);
}

TEST(FLContextTest, GroupWithOneEntryReadsBackStepByStep)
{
    ScratchFolder lFolder;
    const std::string lPath = lFolder / "four.iff";
    _FLfile* lOut = FLopen(lPath.c_str(), "w");
    ASSERT_NE(nullptr, lOut);
    WriteCacheVersion(lOut, kFOR4);
    ASSERT_EQ(0, FLclose(lOut));

    _FLfile* lFile = FLopen(lPath.c_str(), "r");
    ASSERT_NE(nullptr, lFile);
    int32_t lId = 0;
    uint32_t lSize = 0;
    uint32_t lType = 0;
    // Meeting a group is reported by FL_GROUP without entering it. The same header is still there
    // for FLbgnrgroup, which goes inside.
    EXPECT_EQ(FL_GROUP, FLbgnget(lFile, &lId, &lSize));
    EXPECT_EQ(kFOR4, lId);
    EXPECT_EQ(16u, lSize);
    EXPECT_EQ(0, FLbgnrgroup(lFile, &lId, &lType));
    EXPECT_EQ(kCACH, static_cast<int32_t>(lType));
    EXPECT_EQ(0, FLbgnget(lFile, &lId, &lSize));
    EXPECT_EQ(kVRSN, lId);
    EXPECT_EQ(3u, lSize);
    // None of the 3 data bytes were read. Ending the entry skips them and the padding byte, so the
    // next call lands exactly on the group's end.
    EXPECT_EQ(0, FLendget(lFile));
    EXPECT_EQ(FL_END, FLbgnget(lFile, &lId, &lSize));
    EXPECT_EQ(0, FLendrgroup(lFile));
    // The first FL_END meant the end of the group and repeats until the group is left; this one,
    // after FLendrgroup, is the end of the file.
    EXPECT_EQ(FL_END, FLbgnget(lFile, &lId, &lSize));
    EXPECT_EQ(0, FLclose(lFile));

    // The same in the 8-byte form, with the data read whole.
    const std::string lPath8 = lFolder / "eight.iff";
    _FLfile8* lOut8 = FLopen8(lPath8.c_str(), "w");
    ASSERT_NE(nullptr, lOut8);
    WriteCacheVersion(lOut8, kFOR8);
    ASSERT_EQ(0, FLclose8(lOut8));
    _FLfile8* lFile8 = FLopen8(lPath8.c_str(), "r");
    ASSERT_NE(nullptr, lFile8);
    uint64_t lSize8 = 0;
    // A group can also be entered directly, without FLbgnget first.
    EXPECT_EQ(0, FLbgnrgroup8(lFile8, &lId, &lType));
    EXPECT_EQ(kFOR8, lId);
    const char* lData = static_cast<const char*>(FLgetchunk8(lFile8, &lId, &lSize8));
    ASSERT_NE(nullptr, lData);
    EXPECT_EQ(3u, lSize8);
    // The length is passed because the entry's 3 bytes carry no terminator of their own.
    EXPECT_EQ("0.1", std::string(lData, 3));
    EXPECT_EQ(FL_END, FLbgnget8(lFile8, &lId, &lSize8));
    EXPECT_EQ(0, FLendrgroup8(lFile8));
    EXPECT_EQ(FL_END, FLbgnget8(lFile8, &lId, &lSize8));
    EXPECT_EQ(0, FLclose8(lFile8));
}

TEST(FLContextTest, OpenSizeEntryIsPatchedAndPaddedToItsGroupsAlignment)
{
    ScratchFolder lFolder;
    const std::string lPath4 = lFolder / "four.iff";
    _FLfile* lFile = FLopen(lPath4.c_str(), "w");
    ASSERT_NE(nullptr, lFile);
    ASSERT_EQ(0, FLbgnwgroup(lFile, kFOR4, kCACH));
    // The top bit set in the size marks it as not yet known. FLendput counts what was put and
    // writes 10 over the marker.
    ASSERT_EQ(0, FLbgnput(lFile, FLmakeid("DATA"), 0x80000000u));
    ASSERT_EQ(10u, FLput(lFile, "0123456789", 10));
    ASSERT_EQ(0, FLendput(lFile));
    ASSERT_EQ(0, FLclose(lFile));
    // 24 is type 4, entry header 8, data 10 and padding 2, which brings the data to 12, a multiple
    // of 4.
    EXPECT_EQ(std::string("FOR4") + Big(24, 4) + "CACH" + "DATA" + Big(10, 4) + "0123456789" + Zeros(2),
              ScratchFolder::ReadAll(lPath4));

    const std::string lPath8 = lFolder / "eight.iff";
    _FLfile8* lFile8 = FLopen8(lPath8.c_str(), "w");
    ASSERT_NE(nullptr, lFile8);
    ASSERT_EQ(0, FLbgnwgroup8(lFile8, kFOR8, kCACH));
    // The same marker in the wide form is the top bit of a 64-bit size.
    ASSERT_EQ(0, FLbgnput8(lFile8, FLmakeid("DATA"), 0x8000000000000000ull));
    ASSERT_EQ(10u, FLput8(lFile8, "0123456789", 10));
    ASSERT_EQ(0, FLendput8(lFile8));
    // Closing ends the group still being written.
    ASSERT_EQ(0, FLclose8(lFile8));
    // 36 is type 4, entry header 16, data 10 and padding 6, which brings the data to 16, a
    // multiple of 8.
    EXPECT_EQ(std::string("FOR8") + Zeros(4) + Big(36, 8) + "CACH" + "DATA" + Zeros(4) + Big(10, 8) + "0123456789"
                  + Zeros(6),
              ScratchFolder::ReadAll(lPath8));
}

TEST(FLContextTest, ClosingPatchesEveryGroupStillOpen)
{
    ScratchFolder lFolder;
    const std::string lPath = lFolder / "nested.iff";
    _FLfile* lFile = FLopen(lPath.c_str(), "w");
    ASSERT_NE(nullptr, lFile);
    ASSERT_EQ(0, FLbgnwgroup(lFile, kFOR4, kCACH));
    ASSERT_EQ(0, FLbgnwgroup(lFile, FLmakeid("FORM"), FLmakeid("INNR")));
    ASSERT_EQ(0, FLputchunk(lFile, kVRSN, 1, "x"));
    ASSERT_EQ(0, FLclose(lFile));
    // The inner FORM takes alignment 4 from its parent.
    EXPECT_EQ(std::string("FOR4") + Big(28, 4) + "CACH" + "FORM" + Big(16, 4) + "INNR" + "VRSN" + Big(1, 4) + "x"
                  + Zeros(3),
              ScratchFolder::ReadAll(lPath));
}

TEST(FLContextTest, PlacementAndIdentifierRulesGiveTheirCodes)
{
    ScratchFolder lFolder;
    const std::string lPath = lFolder / "rules.iff";
    _FLfile* lFile = FLopen(lPath.c_str(), "w");
    ASSERT_NE(nullptr, lFile);
    // The top level of a file takes groups only, so a bare entry is refused, and so is a PROP.
    // Refused calls leave the file usable: the FOR4 group below still begins.
    EXPECT_EQ(FL_NOTTOP, FLbgnput(lFile, kVRSN, 3));
    EXPECT_EQ(FL_NOTTOP, FLbgnwgroup(lFile, FLmakeid("PROP"), kCACH));
    EXPECT_EQ(FL_BADVARIANT, FLbgnwgroup(lFile, FLmakeid("FOR5"), kCACH));
    EXPECT_EQ(FL_BADVARIANT, FLerror());
    EXPECT_EQ(FL_BADTYPE, FLbgnwgroup(lFile, kFOR4, 0x80000000u));
    ASSERT_EQ(0, FLbgnwgroup(lFile, kFOR4, kCACH));
    // Inside a FOR4 the same PROP gets another code, because its place is in a list group and not
    // merely below the top level.
    EXPECT_EQ(FL_PROPOUTSIDE, FLbgnwgroup(lFile, FLmakeid("PROP"), kCACH));
    // A known size must be written in full.
    ASSERT_EQ(0, FLbgnput(lFile, kVRSN, 4));
    // A put that would overrun the declared size is refused whole: 0 bytes are taken, not the 4
    // that would fit. The entry stays open for the next put.
    EXPECT_EQ(0u, FLput(lFile, "12345", 5));
    EXPECT_EQ(FL_NOROOM, FLerror());
    EXPECT_EQ(2u, FLput(lFile, "12", 2));
    // Only 2 of the 4 declared bytes were put. The entry is over despite the error code, since a
    // new group can begin right after.
    EXPECT_EQ(FL_BADSIZE, FLendput(lFile));
    // A group inside a LIS4 may hold a PRO4.
    ASSERT_EQ(0, FLbgnwgroup(lFile, FLmakeid("LIS4"), kCACH));
    EXPECT_EQ(0, FLbgnwgroup(lFile, FLmakeid("PRO4"), kCACH));
    EXPECT_EQ(0, FLclose(lFile));
}
