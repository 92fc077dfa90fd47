/*
 * Feeds hand-built byte strings and scratch files to the FL functions and checks return values,
 * error codes and the bytes left on disk. Reading tests mostly spell out a group with Big, open it
 * through ReadFile, enter it with FLbgnrgroup and then pull entries from inside it. Writing tests
 * go the other way and compare the closed file with an expected string. Failing calls report
 * through a return value, a code from FLerror, or both, so FLerror is read straight after the call
 * it belongs to. The last test replaces the regular file with a named pipe, where positions can
 * only advance.
 */
#include "iff/flib.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "core/base/scratchfolder.h"

#include <gtest/gtest.h>

namespace
{
// Fills the string from its last byte backwards, taking the low eight bits each time, so the
// result is big-endian: Big(0x0102, 4) gives 00 00 01 02. Bits that do not fit in pBytes are
// dropped.
std::string Big(uint64_t pValue, int pBytes)
{
    std::string lBytes(static_cast<size_t>(pBytes), '\0');
    for (int i = pBytes - 1; i >= 0; --i, pValue >>= 8)
        lBytes[static_cast<size_t>(i)] = static_cast<char>(pValue & 0xFF);
    return lBytes;
}

// A file of the given bytes opened for reading, closed at the end.
class ReadFile
{
public:
    // mFile stays null when FLopen fails, and the constructor reports nothing, so the tests assert
    // on Get() before they use the handle.
    explicit ReadFile(const std::string& pBytes) : mPath(mFolder.Write("in.iff", pBytes))
    {
        mFile = FLopen(mPath.c_str(), "r");
    }
    // The body runs before the members are destroyed, so the handle is closed while mFolder still
    // exists.
    ~ReadFile()
    {
        if (mFile)
            FLclose(mFile);
    }
    _FLfile* operator->() const { return mFile; }
    _FLfile* Get() const { return mFile; }

private:
    // Must stay declared before mPath: members are initialised in declaration order, and the
    // initialiser of mPath writes the file through this folder.
    ScratchFolder mFolder;
    std::string mPath;
    _FLfile* mFile = nullptr;
};
} // namespace

TEST(FLTransferTest, SizesFromTheFileNeverSizeMemoryAlone)
{
    // A 40-byte file: a group claiming nearly the whole 4-byte range, and inside it an entry
    // claiming 2 GiB.
    const std::string lBytes = std::string("FOR4") + Big(0x7FFFFF00u, 4) + "CACH" + "DATA" + Big(0x7FFF0000u, 4)
                               + std::string(20, 'x');
    // Three tags and two sizes of 4 bytes make 20, plus 20 bytes of data. The entry's claim fits
    // inside the group's claim, so comparing those two sizes alone would not expose it.
    ASSERT_EQ(40u, lBytes.size());
    // Three ways to ask for the entry's data. Each pass opens the file afresh, so a failed read
    // cannot influence the position or state of the next one.
    for (int lWay = 0; lWay < 3; ++lWay)
    {
        ReadFile lFile(lBytes);
        ASSERT_NE(nullptr, lFile.Get());
        ASSERT_EQ(0, FLbgnrgroup(lFile.Get(), nullptr, nullptr));
        int32_t lId = 0;
        uint32_t lSize = 0;
        if (lWay == 0)
        {
            EXPECT_EQ(nullptr, FLreadchunk(lFile.Get(), &lId, &lSize));
        }
        else if (lWay == 1)
        {
            EXPECT_EQ(nullptr, FLgetchunk(lFile.Get(), &lId, &lSize));
        }
        else
        {
            // The header alone is accepted with its claimed size; the refusal has to come from
            // FLsget, when that size is used to ask for memory.
            ASSERT_EQ(0, FLbgnget(lFile.Get(), &lId, &lSize));
            EXPECT_EQ(nullptr, FLsget(lFile.Get(), lSize));
        }
        EXPECT_EQ(FL_NOROOM, FLerror()) << lWay;
        size_t lOverhead = 0;
        // The total FLfminfo gives for the handle must stay under 4096 after the failure, against
        // a claimed 0x7FFF0000 bytes, so the claim was not simply allocated.
        EXPECT_LT(FLfminfo(lFile.Get(), &lOverhead), 4096u);
    }
}

TEST(FLTransferTest, WholeEntriesAtTheTopLevelAreRefused)
{
    ReadFile lFile(std::string("FOR4") + Big(4, 4) + "CACH");
    ASSERT_NE(nullptr, lFile.Get());
    // No FLbgnrgroup comes first, so the read position is still outside the group. Null is passed
    // for the id and size results that the test does not need.
    EXPECT_EQ(nullptr, FLgetchunk(lFile.Get(), nullptr, nullptr));
    EXPECT_EQ(FL_TOPLEVEL, FLerror());
}

TEST(FLTransferTest, GetGivesWhatIsLeftInTheEntry)
{
    // The group size of 16 counts the 4-byte type, the 8-byte entry header and the 4 data bytes.
    ReadFile lFile(std::string("FOR4") + Big(16, 4) + "CACH" + "DATA" + Big(4, 4) + "abcd");
    ASSERT_NE(nullptr, lFile.Get());
    ASSERT_EQ(0, FLbgnrgroup(lFile.Get(), nullptr, nullptr));
    ASSERT_EQ(0, FLbgnget(lFile.Get(), nullptr, nullptr));
    // Zero-filled and larger than the data, so the 4 bytes read are already terminated for the
    // string comparison below.
    char lBuffer[10] = {};
    // Asking for more than remains is a short read and an error together: 10 bytes wanted, 4
    // delivered, and FL_NOROOM set. A caller has to look at the count to know how much of the
    // buffer is valid.
    EXPECT_EQ(4u, FLget(lFile.Get(), lBuffer, 10));
    EXPECT_EQ(FL_NOROOM, FLerror());
    EXPECT_EQ("abcd", std::string(lBuffer));
}

TEST(FLTransferTest, HostileHeadersGiveCodesAndTheWalkEnds)
{
    struct Case
    {
        const char* mName;
        std::string mBytes;
        int mFirst;  // FLbgnget at the top
        int mInside; // FLbgnget inside the group, when entered
    };
    // An mInside of -1 marks rows with no group to enter. The group sizes pick the failure: 12
    // leaves 8 bytes after the type, exactly one header, so a claim of 9 data bytes is too large;
    // 8 leaves 4, less than a header; 100 is roomy, but the file stops two bytes into the tag and
    // gives FL_END instead.
    const Case kCases[] = {
        {"plain entry at the top", std::string("DATA") + Big(0, 4), FL_NOTTOP, -1},
        {"bad open size at the top", std::string("FOR4") + Big(0x80000007u, 4) + "CACH", FL_NOTTOP, -1},
        {"PATH refused", std::string("FOR4") + Big(12, 4) + "CACH" + "PATH" + Big(0, 4), FL_GROUP, FL_UNSUPPORTED},
        {"entry larger than its group", std::string("FOR4") + Big(12, 4) + "CACH" + "DATA" + Big(9, 4), FL_GROUP,
         FL_BADSIZE},
        {"group shorter than a header", std::string("FOR4") + Big(8, 4) + "CACH" + "DATA", FL_GROUP, FL_NOROOMHEADER},
        {"truncated group", std::string("FOR4") + Big(100, 4) + "CACH" + "DA", FL_GROUP, FL_END},
        {"bad digit variant", std::string("FOR5") + Big(4, 4) + "CACH", FL_BADVARIANT, -1},
        {"GEND against a known size", std::string("FOR4") + Big(20, 4) + "CACH" + "GEND" + Big(0, 4), FL_GROUP,
         FL_BADGEND},
    };
    for (const Case& lCase : kCases)
    {
        ReadFile lFile(lCase.mBytes);
        ASSERT_NE(nullptr, lFile.Get()) << lCase.mName;
        int32_t lId = 0;
        uint32_t lSize = 0;
        // FL_GROUP means the next header belongs to a group. It does not use the header up, since
        // FLbgnrgroup below still enters that same group.
        EXPECT_EQ(lCase.mFirst, FLbgnget(lFile.Get(), &lId, &lSize)) << lCase.mName;
        if (lCase.mInside < 0)
            continue;
        ASSERT_EQ(0, FLbgnrgroup(lFile.Get(), nullptr, nullptr)) << lCase.mName;
        EXPECT_EQ(lCase.mInside, FLbgnget(lFile.Get(), &lId, &lSize)) << lCase.mName;
    }
}

TEST(FLTransferTest, UnpatchedGroupIsWalkableUpToTheBytesPresent)
{
    // A group left with its open-size marker, as a quick close leaves it.
    ReadFile lFile(std::string("FOR4") + Big(0x80000001u, 4) + "CACH" + "VRSN" + Big(3, 4) + "abc" + std::string(1, '\0')
                   + "DATA" + Big(2, 4) + "de" + std::string(2, '\0'));
    ASSERT_NE(nullptr, lFile.Get());
    ASSERT_EQ(0, FLbgnrgroup(lFile.Get(), nullptr, nullptr));
    int32_t lId = 0;
    uint32_t lSize = 0;
    const void* lData = FLgetchunk(lFile.Get(), &lId, &lSize);
    ASSERT_NE(nullptr, lData);
    EXPECT_EQ("abc", std::string(static_cast<const char*>(lData), 3));
    // Reaching DATA depends on skipping the zero after "abc": the stored size is 3, but the entry
    // occupies 4 bytes.
    lData = FLgetchunk(lFile.Get(), &lId, &lSize);
    ASSERT_NE(nullptr, lData);
    EXPECT_EQ(FLmakeid("DATA"), lId);
    // The marker gives no length to stop at, so the end of the file ends the group. Leaving it
    // afterwards still succeeds.
    EXPECT_EQ(FL_END, FLbgnget(lFile.Get(), &lId, &lSize));
    EXPECT_EQ(0, FLendrgroup(lFile.Get()));
}

TEST(FLTransferTest, QuickCloseLeavesTheOpenSizeMarker)
{
    ScratchFolder lFolder;
    const std::string lPath = lFolder / "quick.iff";
    _FLfile* lFile = FLopen(lPath.c_str(), "w");
    ASSERT_NE(nullptr, lFile);
    ASSERT_EQ(0, FLbgnwgroup(lFile, FLmakeid("FOR4"), FLmakeid("CACH")));
    // Closes with the group still open, so the size field keeps the marker 0x80000001 and the file
    // holds just the 12-byte group header.
    ASSERT_EQ(0, FLqclose(lFile));
    EXPECT_EQ(std::string("FOR4") + Big(0x80000001u, 4) + "CACH", ScratchFolder::ReadAll(lPath));
}

TEST(FLTransferTest, OpeningChecksNameModeAndContent)
{
    ScratchFolder lFolder;
    EXPECT_EQ(nullptr, FLopen(nullptr, "r"));
    EXPECT_EQ(FL_BADARGS, FLerror());
    EXPECT_EQ(nullptr, FLopen((lFolder / "x").c_str(), "a"));
    EXPECT_EQ(FL_BADARGS, FLerror());
    EXPECT_EQ(nullptr, FLopen((lFolder / "missing").c_str(), "r"));
    EXPECT_EQ(FL_SYSTEM, FLerror());
    // A directory exists and has a valid name, so it gets a code of its own, different from the
    // one for a missing file.
    EXPECT_EQ(nullptr, FLopen(lFolder.Path().c_str(), "r"));
    EXPECT_EQ(FL_BADKIND, FLerror());
    const std::string lEmpty = lFolder.Write("empty", "");
    // An empty file is refused as a system error although it exists, and FLoserror then carries
    // the number that goes with it.
    EXPECT_EQ(nullptr, FLopen8(lEmpty.c_str(), "r"));
    EXPECT_EQ(FL_SYSTEM, FLerror());
    EXPECT_EQ(32, FLoserror());
    // Names that look like commands or descriptors are plain paths.
    const std::string lOdd = lFolder / "|cat";
    _FLfile* lFile = FLopen(lOdd.c_str(), "w");
    ASSERT_NE(nullptr, lFile);
    EXPECT_EQ(0, FLclose(lFile));
    // Opening for writing and closing at once leaves an empty file under exactly that name.
    EXPECT_EQ("", ScratchFolder::ReadAll(lOdd));
}

TEST(FLTransferTest, SeekingReadingAndWritingKeepOnePosition)
{
    ScratchFolder lFolder;
    const std::string lPath = lFolder.Write("data", "0123456789abcdefghij");
    _FLfile* lFile = FLopen(lPath.c_str(), "r");
    ASSERT_NE(nullptr, lFile);
    // With origin 2 a positive offset counts back from the end, unlike fseek: 20 bytes minus 10 is
    // position 10, the letter a.
    EXPECT_EQ(0, FLseek(lFile, 10, 2));
    EXPECT_EQ(10, FLtell(lFile));
    char lBuffer[8] = {};
    EXPECT_EQ(3u, FLread(lFile, lBuffer, 3));
    EXPECT_EQ("abc", std::string(lBuffer, 3));
    // Giving back the three bytes moves the position from 13 to 10 again.
    EXPECT_EQ(3u, FLunread(lFile, lBuffer, 3));
    EXPECT_EQ(10, FLtell(lFile));
    // From position 10, -11 would land at -1 and 0x7FFFFFFF would pass the largest signed 32-bit
    // value. Both are refused.
    EXPECT_EQ(FL_BADSIZE, FLseek(lFile, -11, 1));
    EXPECT_EQ(FL_BADSIZE, FLseek(lFile, 0x7FFFFFFF, 1));
    char lLine[10] = {};
    EXPECT_EQ(0, FLseek(lFile, 0, 0));
    // The length includes the terminator, so 5 yields four characters.
    ASSERT_NE(nullptr, FLgets(lFile, lLine, 5));
    EXPECT_EQ("0123", std::string(lLine));
    EXPECT_EQ(0, FLclose(lFile));

    const std::string lLines = lFolder.Write("lines", "ab\ncd");
    lFile = FLopen(lLines.c_str(), "r");
    ASSERT_NE(nullptr, lFile);
    // The newline is kept in the result, and a last line without one is still returned. Null comes
    // only once nothing is left.
    EXPECT_EQ("ab\n", std::string(FLgets(lFile, lLine, 10)));
    EXPECT_EQ("cd", std::string(FLgets(lFile, lLine, 10)));
    EXPECT_EQ(nullptr, FLgets(lFile, lLine, 10));
    EXPECT_EQ(0, FLclose(lFile));
}

TEST(FLTransferTest, BlockWindowsWriteWholeEntries)
{
    ScratchFolder lFolder;
    const std::string lPath = lFolder / "window.iff";
    _FLfile* lFile = FLopen(lPath.c_str(), "w");
    ASSERT_NE(nullptr, lFile);
    ASSERT_EQ(0, FLbgnwgroup(lFile, FLmakeid("FOR4"), FLmakeid("CACH")));
    char* lWindow = static_cast<char*>(FLbgnwbchunk(lFile, FLmakeid("DATA"), 8));
    ASSERT_NE(nullptr, lWindow);
    std::memcpy(lWindow, "xyz", 3);
    // Commits 3 of the 8 bytes reserved by the window. The entry's size becomes 3 and one zero
    // pads it to a multiple of 4.
    EXPECT_EQ(0, FLendwbchunk(lFile, 3));
    // The size of 6 includes the 4-byte type stored ahead of the data, leaving 2 bytes for "hi".
    ASSERT_EQ(0, FLputchunkTyped(lFile, FLmakeid("TYPD"), 6, "hi", 0));
    ASSERT_EQ(0, FLclose(lFile));
    // The group size of 32 is 4 for the type, 8 + 4 for DATA and 8 + 8 for TYPD. Padding counts
    // towards the group but not towards an entry's own size.
    EXPECT_EQ(std::string("FOR4") + Big(32, 4) + "CACH" + "DATA" + Big(3, 4) + "xyz" + std::string(1, '\0') + "TYPD"
                  + Big(6, 4) + std::string(4, '\0') + "hi" + std::string(2, '\0'),
              ScratchFolder::ReadAll(lPath));
}

TEST(FLTransferTest, StreamsGiveBackBytesAndOnlyMoveForward)
{
    ScratchFolder lFolder;
    const std::string lPath = lFolder / "pipe";
    ASSERT_EQ(0, mkfifo(lPath.c_str(), 0600));
    // Opening a pipe blocks until the other end is opened too, so the writer needs its own thread.
    // Its fclose is what gives the reader an end of data.
    std::thread lWriter([&lPath] {
        std::FILE* lOut = std::fopen(lPath.c_str(), "w");
        if (lOut)
        {
            std::fputs("abcdefghij", lOut);
            std::fclose(lOut);
        }
    });
    _FLfile* lFile = FLopen(lPath.c_str(), "r");
    ASSERT_NE(nullptr, lFile);
    char lBuffer[8] = {};
    EXPECT_EQ(3u, FLread(lFile, lBuffer, 3));
    EXPECT_EQ("abc", std::string(lBuffer, 3));
    // Giving back works without seeking, and the next read delivers those bytes first: "abc"
    // returned, then "abcde" read.
    EXPECT_EQ(3u, FLunread(lFile, lBuffer, 3));
    EXPECT_EQ(5u, FLread(lFile, lBuffer, 5));
    EXPECT_EQ("abcde", std::string(lBuffer, 5));
    EXPECT_EQ(FL_BACKWARD, FLseek(lFile, -1, 1));
    EXPECT_EQ(FL_STREAMEND, FLseek(lFile, 1, 2));
    // Moving forward reads and discards: from 5 to 7 skips f and g, so three bytes remain of the
    // eight asked for.
    EXPECT_EQ(0, FLseek(lFile, 2, 1));
    EXPECT_EQ(3u, FLread(lFile, lBuffer, 8));
    EXPECT_EQ("hij", std::string(lBuffer, 3));
    EXPECT_EQ(0, FLclose(lFile));
    // The thread uses lPath by reference and must finish before that string goes out of scope.
    lWriter.join();
}
