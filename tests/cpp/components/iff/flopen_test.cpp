/*
 * Checks how file records are opened, reopened, flushed and closed, including memory-mapped files
 * and streams copied for update. FLconfig changes how later opens behave for the whole process, so
 * tests that call it hold a ConfigGuard. WriteSample supplies a known 24-byte file that several
 * tests read back, extend or feed through a FIFO. FLreopen keeps or closes the record it is given,
 * so the caller goes on with the pointer it returns.
 */
#include "iff/flib.h"

#include <sys/stat.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstring>
#include <string>

#include "core/base/scratchfolder.h"

#include <gtest/gtest.h>

namespace
{
const int32_t kFOR4 = FLmakeid("FOR4");
const int32_t kCACH = FLmakeid("CACH");
const int32_t kDATA = FLmakeid("DATA");

// A small file: FOR4 CACH holding one DATA entry of "abcd".
std::string WriteSample(const std::string& pPath)
{
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. The result is
    // 24 bytes: group header 8, type 4, entry header 8 and data 4, which needs no padding.
    _FLfile* lFile = FLopen(pPath.c_str(), "w");
    EXPECT_NE(nullptr, lFile);
    EXPECT_EQ(0, FLbgnwgroup(lFile, kFOR4, static_cast<uint32_t>(kCACH)));
    EXPECT_EQ(0, FLputchunk(lFile, kDATA, 4, "abcd"));
    EXPECT_EQ(0, FLclose(lFile));
    return ScratchFolder::ReadAll(pPath);
}

// Restores the process-wide opening configuration whatever a test set.
struct ConfigGuard
{
    // Being a destructor, this also runs when an ASSERT leaves the test early, so a failure does
    // not change how later tests open files.
    ~ConfigGuard()
    {
        FLconfig(1, 1);
        FLconfig(2, 0);
        FLconfig(4, 1);
    }
};
} // namespace

TEST(FLOpenTest, CloseEndsNestedGroupsAndQuickCloseLeavesTheMarker)
{
    ScratchFolder lFolder;
    for (const bool lQuick : {false, true})
    {
        const std::string lPath = lFolder / (lQuick ? "quick.iff" : "full.iff");
        _FLfile* lFile = FLopen(lPath.c_str(), "w");
        ASSERT_NE(nullptr, lFile);
        ASSERT_EQ(0, FLbgnwgroup(lFile, kFOR4, static_cast<uint32_t>(kCACH)));
        ASSERT_EQ(0, FLbgnwgroup(lFile, kFOR4, static_cast<uint32_t>(kCACH)));
        ASSERT_EQ(0, FLputchunk(lFile, kDATA, 2, "xy"));
        // Neither group was ended by hand, so the two ways of closing differ in what happens to
        // the open size fields.
        EXPECT_EQ(0, lQuick ? FLqclose(lFile) : FLclose(lFile));
        const std::string lBytes = ScratchFolder::ReadAll(lPath);
        ASSERT_GE(lBytes.size(), 8u);
        // Bytes 4 to 7 hold the outer size, highest byte first. Each goes through uint8_t because
        // a plain char may be signed, and a byte such as 0x80 would then spread ones over the
        // higher bits.
        const uint32_t lOuter = (uint32_t(uint8_t(lBytes[4])) << 24) | (uint32_t(uint8_t(lBytes[5])) << 16)
                                | (uint32_t(uint8_t(lBytes[6])) << 8) | uint32_t(uint8_t(lBytes[7]));
        if (lQuick)
        {
            // The top bit is the mark of a size that was never filled in.
            EXPECT_NE(0u, lOuter & 0x80000000u);
        }
        else
            EXPECT_EQ(lBytes.size() - 8, lOuter);
    }
}

TEST(FLOpenTest, EmptyFileFailsUnlessProbingIsOff)
{
    ConfigGuard lGuard;
    ScratchFolder lFolder;
    const std::string lPath = lFolder.Write("empty.iff", "");
    // Opening for reading waits for a first byte by default, and an empty file has none to give.
    EXPECT_EQ(nullptr, FLopen(lPath.c_str(), "r"));
    EXPECT_EQ(FL_SYSTEM, FLerror());
    FLconfig(4, 0);
    _FLfile* lFile = FLopen(lPath.c_str(), "r");
    ASSERT_NE(nullptr, lFile);
    int32_t lId = 0;
    uint32_t lSize = 0;
    // Without that probe the open succeeds, and the emptiness shows up here as an ordinary end.
    EXPECT_EQ(FL_END, FLbgnget(lFile, &lId, &lSize));
    EXPECT_EQ(0, FLclose(lFile));
}

// Names that a shell or another library would read as commands or descriptors; Windows refuses
// the vertical bar in a name.
#ifndef _WIN32
TEST(FLOpenTest, SpecialLookingNamesAreOpenedAsFiles)
{
    ScratchFolder lFolder;
    // The names must be used bare, since a folder in front would hide their special look, so the
    // test moves into the scratch folder.
    ASSERT_EQ(0, chdir(lFolder.Path().c_str()));
    for (const char* lName : {"|ls", "pipe:x", "fd:0", "mem:1", "mmap:2", "stdin", "stdout", "stderr"})
    {
        const std::string lSample = WriteSample(lName);
        // Looking the name up outside the library proves that a real file was made under exactly
        // this name.
        EXPECT_EQ(0, access(lName, F_OK)) << lName;
        _FLfile* lFile = FLopen(lName, "r");
        ASSERT_NE(nullptr, lFile) << lName;
        char lHead[4] = {};
        EXPECT_EQ(4u, FLread(lFile, lHead, 4));
        // lHead has room for the 4 bytes and no terminator, so it is compared by length and not as
        // a string.
        EXPECT_EQ(0, std::memcmp(lHead, "FOR4", 4));
        EXPECT_EQ(0, FLclose(lFile));
        EXPECT_GT(lSample.size(), 0u);
    }
    ASSERT_EQ(0, chdir("/"));
}
#endif

TEST(FLOpenTest, ReopenReadRewindsTheSameRecordAndWriteOpensAgain)
{
    ScratchFolder lFolder;
    const std::string lPath = lFolder / "a.iff";
    const std::string lSample = WriteSample(lPath);
    _FLfile* lFile = FLopen(lPath.c_str(), "r");
    ASSERT_NE(nullptr, lFile);
    // Entering a group moves the position forward, so the 0 from FLtell after reopening shows a
    // real rewind. The group must also have been forgotten, or entering it again below would fail.
    ASSERT_EQ(0, FLbgnrgroup(lFile, nullptr, nullptr));
    _FLfile* lAgain = FLreopen(lPath.c_str(), "r", lFile);
    ASSERT_EQ(lFile, lAgain);
    EXPECT_EQ(0, FLtell(lAgain));
    int32_t lId = 0;
    uint32_t lType = 0;
    ASSERT_EQ(0, FLbgnrgroup(lAgain, &lId, &lType));
    EXPECT_EQ(kFOR4, lId);
    // A null name opens the file the record already names.
    _FLfile* lWriting = FLreopen(nullptr, "w", lAgain);
    ASSERT_NE(nullptr, lWriting);
    ASSERT_EQ(0, FLbgnwgroup(lWriting, kFOR4, static_cast<uint32_t>(kCACH)));
    ASSERT_EQ(0, FLputchunk(lWriting, kDATA, 2, "wx"));
    EXPECT_EQ(0, FLclose(lWriting));
    // Again 24 bytes: 8 + 4 + 8 + 2 data and 2 padding.
    EXPECT_EQ(24u, ScratchFolder::ReadAll(lPath).size());
    // A bad mode closes the file and gives none.
    _FLfile* lOther = FLopen(lPath.c_str(), "r");
    ASSERT_NE(nullptr, lOther);
    EXPECT_EQ(nullptr, FLreopen(lPath.c_str(), "x", lOther));
    EXPECT_EQ(FL_BADARGS, FLerror());
}

TEST(FLOpenTest, MappedReadingAndUpdateImagesStayInsideTheirFile)
{
    ConfigGuard lGuard;
    ScratchFolder lFolder;
    const std::string lPath = lFolder / "m.iff";
    const std::string lSample = WriteSample(lPath);
    FLconfig(2, 1);
    _FLfile* lFile = FLopen(lPath.c_str(), "r");
    ASSERT_NE(nullptr, lFile);
    // The flag shows that the file is really read through an image in memory, so the checks below
    // cover that path.
    EXPECT_NE(0u, lFile->root.flags & FL_MEMORY);
    ASSERT_EQ(0, FLbgnrgroup(lFile, nullptr, nullptr));
    int32_t lId = 0;
    uint32_t lSize = 0;
    ASSERT_EQ(0, FLbgnget(lFile, &lId, &lSize));
    EXPECT_EQ(4u, lSize);
    // A read-only image takes no writes.
    EXPECT_EQ(nullptr, FLbgnwrite(lFile, 4));
    EXPECT_EQ(0, FLclose(lFile));

    // An update image grows its file before a write past its end, and the file keeps the bytes.
    _FLfile* lUpdate = FLopen(lPath.c_str(), "r+");
    ASSERT_NE(nullptr, lUpdate);
    ASSERT_EQ(0, FLseek(lUpdate, 0, SEEK_END));
    // The 6 bytes start at offset 24, where the sample ends, so the file has to become 30 bytes
    // long before they can be stored.
    EXPECT_EQ(6u, FLwrite(lUpdate, "tailed", 6));
    // Past the window: refused, never a fault.
    ASSERT_EQ(0, FLseek(lUpdate, 127 * 1024 * 1024, SEEK_SET));
    const std::string lBlock(2 * 1024 * 1024, 'z');
    EXPECT_EQ(0u, FLwrite(lUpdate, lBlock.data(), lBlock.size()));
    EXPECT_EQ(FL_NOROOM, FLerror());
    EXPECT_EQ(nullptr, FLbgnwrite(lUpdate, 2 * 1024 * 1024));
    ASSERT_EQ(0, FLseek(lUpdate, 0, SEEK_SET));
    FLclose(lUpdate);
    // The file is exactly 30 bytes long, so neither the far seek nor any room gained while growing
    // is left behind.
    EXPECT_EQ(lSample + "tailed", ScratchFolder::ReadAll(lPath));
}

// A FIFO fed by a child process: POSIX only.
#ifndef _WIN32
TEST(FLOpenTest, StreamOpenedForUpdateIsCopiedLocally)
{
    ConfigGuard lGuard;
    ScratchFolder lFolder;
    const std::string lSample = WriteSample(lFolder / "s.iff");
    const std::string lFifo = lFolder / "fifo";
    // Both values of this setting must give a local copy, so the checks are the same for each.
    for (const int lHow : {1, 2})
    {
        FLconfig(1, lHow);
        ASSERT_EQ(0, mkfifo(lFifo.c_str(), 0600));
        // Opening a FIFO for writing waits until someone opens it for reading, so the writer runs
        // in a process of its own.
        const pid_t lChild = fork();
        if (lChild == 0)
        {
            FILE* lOut = std::fopen(lFifo.c_str(), "w");
            if (lOut)
            {
                std::fwrite(lSample.data(), 1, lSample.size(), lOut);
                std::fclose(lOut);
            }
            // _exit ends the child at once. A normal exit would run the parent's exit handlers and
            // flush its buffered output a second time.
            _exit(0);
        }
        _FLfile* lFile = FLopen(lFifo.c_str(), "r+");
        ASSERT_NE(nullptr, lFile);
        // Update needs seeking, which a FIFO cannot do. The record therefore counts as a local
        // copy and no longer as a stream, and its length is known.
        EXPECT_NE(0u, lFile->root.flags & FL_LOCALCOPY);
        EXPECT_EQ(0u, lFile->root.flags & FL_STREAM);
        EXPECT_EQ(static_cast<int32_t>(lSample.size()), lFile->length);
        ASSERT_EQ(0, FLbgnrgroup(lFile, nullptr, nullptr));
        int32_t lId = 0;
        uint32_t lSize = 0;
        ASSERT_EQ(0, FLbgnget(lFile, &lId, &lSize));
        EXPECT_EQ(kDATA, lId);
        EXPECT_EQ(0, FLclose(lFile));
        int lStatus = 0;
        // Waiting collects the finished child. The FIFO is then removed because mkfifo fails in
        // the next round if the name still exists.
        waitpid(lChild, &lStatus, 0);
        unlink(lFifo.c_str());
    }
    // A stream that delivers nothing cannot be copied.
    FLconfig(1, 1);
    EXPECT_EQ(nullptr, FLopen("/dev/null", "r+"));
    EXPECT_EQ(FL_SHORTSTREAM, FLerror());
}
#endif

TEST(FLOpenTest, FlushBufferAndEmptyFiles)
{
    ScratchFolder lFolder;
    const std::string lPath = lFolder.Write("c.iff", "old bytes");
    // This call returns 1 for success and 0 for failure, unlike the calls around it where 0 is
    // success. An existing file is emptied.
    EXPECT_EQ(1, FLcreateIFFFile(lPath.c_str()));
    EXPECT_EQ(0u, ScratchFolder::ReadAll(lPath).size());
    // Missing parent folders are not created.
    EXPECT_EQ(0, FLcreateIFFFile((lFolder / "no/such/folder").c_str()));
    _FLfile* lFile = FLopen(lPath.c_str(), "w");
    ASSERT_NE(nullptr, lFile);
    // A size of 0 takes the write buffer away, and wcap reports the size in use.
    FLinitializeBuffer(lFile, 0);
    EXPECT_EQ(0, lFile->wcap);
    ASSERT_EQ(0, FLbgnwgroup(lFile, kFOR4, static_cast<uint32_t>(kCACH)));
    ASSERT_EQ(0, FLputchunk(lFile, kDATA, 4, "abcd"));
    // Without a write buffer the bytes reach the file at the flush.
    EXPECT_EQ(0, FLflush(lFile));
    // The file is read while the record is still open and its group unfinished, so the 24 bytes
    // can only have come from the flush.
    EXPECT_EQ(24u, ScratchFolder::ReadAll(lPath).size());
    FLinitializeBuffer(lFile, 100);
    EXPECT_EQ(100, lFile->wcap);
    // A null record is accepted and ignored.
    FLinitializeBuffer(nullptr, 10);
    EXPECT_EQ(0, FLclose(lFile));
}
