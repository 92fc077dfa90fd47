/*
 * Runs file classes that share one interface over different storage: the disk, a stream supplied
 * by the host, a memory block and a disk file behind a buffer. Tests usually open a file in a
 * scratch folder, move data through the object and then compare the bytes on disk, because the
 * object's own answers may still come from a buffer. Several failure tests write to a device that
 * refuses data, and check that the loss shows in the write count, the error code or the result of
 * closing. The last tests cover the free-standing helpers for copying, dating, renaming and
 * creating files.
 */
#include "ekzsdk/core/base/ekzfile.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzstream.h"

#include "core/base/scratchfolder.h"
#include "core/memorystream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// On Linux this device accepts an open but fails writes as if the disk were full. Tests that need
// it are skipped where it is absent or not writable.
bool HaveFullDevice()
{
    return access("/dev/full", W_OK) == 0;
}

// Fills a string from a fixed seed, so each run sees the same bytes and a shorter pattern is the
// start of a longer one. The varied content makes a block copied to the wrong offset show up,
// which a constant fill would hide.
std::string Pattern(size_t pSize)
{
    std::string lBytes(pSize, '\0');
    unsigned lState = 12345;
    for (char& lByte : lBytes)
    {
        lState = lState * 1103515245u + 12345u;
        // The byte comes from bits 16 to 23 of the state, because the lowest bits of such a
        // generator repeat after very few steps.
        lByte = static_cast<char>(lState >> 16);
    }
    return lBytes;
}

// Collects texts until ReadString returns null. The buffer has exactly pSize bytes, so a reader
// that stores more than it was allowed runs past the allocation.
std::vector<std::string> ReadStrings(EkzFile& pFile, int pSize, bool pStopAtWhiteSpace)
{
    std::vector<std::string> lTexts;
    std::vector<char> lBuffer(static_cast<size_t>(pSize));
    while (pFile.ReadString(lBuffer.data(), pSize, pStopAtWhiteSpace))
    {
        lTexts.push_back(lBuffer.data());
        // A reader that keeps returning texts without advancing would loop forever. Stopping after
        // 101 texts turns that into a failed comparison.
        if (lTexts.size() > 100)
            break;
    }
    return lTexts;
}
} // namespace

// ---------------------------------------------------------------------------------------
// EkzFile on disk

TEST(EkzFile, OpenRefusesMissingFilesFoldersAndUnknownModes)
{
    // The cases cover a missing file, a folder in three modes, and two modes that do not name a
    // way to open. A refused Open must leave the object looking as if it had never been used.
    ScratchFolder lScratch;
    const std::string lMissing = lScratch / "missing";
    const struct
    {
        std::string mPath;
        EkzFile::EMode mMode;
    } lCases[] = {
        {lMissing, EkzFile::eReadOnly},
        {lScratch.Path(), EkzFile::eReadOnly},
        {lScratch.Path(), EkzFile::eCreateWriteOnly},
        {lScratch.Path(), EkzFile::eCreateAppend},
        {lScratch / "new", EkzFile::eNone},
        {lScratch / "new", static_cast<EkzFile::EMode>(7)},
    };
    for (const auto& lCase : lCases)
    {
        EkzFile lFile;
        EXPECT_FALSE(lFile.Open(lCase.mPath.c_str(), lCase.mMode)) << lCase.mPath << " " << lCase.mMode;
        EXPECT_FALSE(lFile.IsOpen());
        EXPECT_STREQ(lFile.GetFilePathName(), "");
        EXPECT_EQ(lFile.GetFileMode(), EkzFile::eNone);
    }
    // An unknown mode has to be turned down before the file is created.
    EXPECT_FALSE(fs::exists(lScratch / "new"));
}

TEST(EkzFile, WritesReadsSeeksAndTruncates)
{
    ScratchFolder lScratch;
    const std::string lPath = lScratch / "data.bin";
    EkzFile lFile;
    ASSERT_TRUE(lFile.Open(lPath.c_str(), EkzFile::eCreateReadWrite, true));
    EXPECT_STREQ(lFile.GetFilePathName(), lPath.c_str());
    EXPECT_EQ(lFile.GetFileMode(), EkzFile::eCreateReadWrite);
    EXPECT_FALSE(lFile.IsStream());
    EXPECT_EQ(lFile.Write("0123456789", 10), 10u);
    EXPECT_TRUE(lFile.WriteFormat("<%d:%s>", 42, "x"));
    // Ten digits plus the six characters of <42:x> make 16.
    EXPECT_EQ(lFile.Tell(), 16);
    EXPECT_EQ(lFile.GetSize(), 16);
    // Asking for the size must not move the position, or the next write would land elsewhere.
    EXPECT_EQ(lFile.Tell(), 16);

    // Four bytes before the end of 16 is offset 12, the digit 2 of <42:x>.
    lFile.Seek(-4, EkzFile::eEnd);
    char lBuffer[32] = {0};
    EXPECT_EQ(lFile.Read(lBuffer, sizeof(lBuffer)), 4u);
    // Adding 1 to the literal skips its first character, so the expected text is 2:x>.
    EXPECT_STREQ(lBuffer, "42:x>" + 1);
    // The read asked for 32 bytes and got 4; running into the end is what sets this state.
    EXPECT_TRUE(lFile.EndOfFile());
    lFile.Seek(3);
    lFile.Seek(2, EkzFile::eCurrent);
    EXPECT_EQ(lFile.Read(lBuffer, 2), 2u);
    // Offset 3 plus 2 is 5, and the digits stand at their own offsets.
    EXPECT_EQ(std::string(lBuffer, 2), "56");

    EXPECT_TRUE(lFile.Truncate(6));
    EXPECT_EQ(lFile.GetSize(), 6);
    EXPECT_EQ(lFile.GetLastError(), 0);
    EXPECT_TRUE(lFile.Close());
    EXPECT_FALSE(lFile.IsOpen());
    EXPECT_STREQ(lFile.GetFilePathName(), "");
    EXPECT_EQ(ScratchFolder::ReadAll(lPath), "012345");

    // Append adds at the end; read-only then sees everything.
    ASSERT_TRUE(lFile.Open(lPath.c_str(), EkzFile::eCreateAppend));
    EXPECT_EQ(lFile.Write("ab", 2), 2u);
    // The file is still open for appending here. Open has to finish the old file first, since the
    // two appended bytes must be on disk for the size below to be 8.
    ASSERT_TRUE(lFile.Open(lPath.c_str(), EkzFile::eReadOnly, false));
    EXPECT_EQ(lFile.GetFileMode(), EkzFile::eReadOnly);
    EXPECT_EQ(lFile.GetSize(), 8);
    EXPECT_TRUE(lFile.Close());
    EXPECT_EQ(ScratchFolder::ReadAll(lPath), "012345ab");
}

// Calls on an object without a file must not reach a null C file or stream. They return zero, null
// or false, except Close, which succeeds because there is nothing left to write.
TEST(EkzFile, ClosedFileAnswersNeutrally)
{
    EkzFile lFile;
    char lBuffer[8];
    EXPECT_TRUE(lFile.Close());
    EXPECT_EQ(lFile.Read(lBuffer, sizeof(lBuffer)), 0u);
    EXPECT_EQ(lFile.Write("x", 1), 0u);
    EXPECT_EQ(lFile.ReadString(lBuffer, sizeof(lBuffer)), nullptr);
    EXPECT_FALSE(lFile.WriteFormat("x"));
    EXPECT_FALSE(lFile.Truncate(0));
    EXPECT_FALSE(lFile.EndOfFile());
    EXPECT_EQ(lFile.Tell(), 0);
    EXPECT_EQ(lFile.GetSize(), 0);
    EXPECT_EQ(lFile.GetLastError(), 0);
    lFile.Seek(10);
    lFile.ClearError();
    void* lBlock = &lFile;
    size_t lSize = 5;
    lFile.GetMemoryFileInfo(&lBlock, lSize);
    // With no memory block to report, both arguments keep the values they came in with. The
    // arbitrary starting values make a stray write visible.
    EXPECT_EQ(lBlock, &lFile);
    EXPECT_EQ(lSize, 5u);
}

TEST(EkzFile, WriteFormatCutsLongTextAtTheBufferSize)
{
    ScratchFolder lScratch;
    const std::string lPath = lScratch / "long.txt";
    const std::string lLong(20000, 'q');
    EkzFile lFile;
    ASSERT_TRUE(lFile.Open(lPath.c_str(), EkzFile::eCreateWriteOnly));
    EXPECT_TRUE(lFile.WriteFormat("%s", lLong.c_str()));
    EXPECT_TRUE(lFile.Close());
    // The formatted text is cut to 16383 characters, which with the terminating zero fill 16384
    // bytes. The call above still reports success, so a caller gets no sign of the cut.
    EXPECT_EQ(fs::file_size(lPath), 16383u);
}

TEST(EkzFile, ReadStringReadsLinesAndWordsFromDisk)
{
    ScratchFolder lScratch;
    const std::string lPath = lScratch.Write("text", "one\r\ntwo\rthree\nlast");
    EkzFile lFile;
    ASSERT_TRUE(lFile.Open(lPath.c_str(), EkzFile::eReadOnly));
    // The line end stays in the text. After a carriage return the reader must look at one more
    // byte: a line feed is taken along, anything else belongs to the next line, as with the t of
    // three.
    EXPECT_EQ(ReadStrings(lFile, 64, false),
              (std::vector<std::string>{"one\r\n", "two\r", "three\n", "last"}));

    const std::string lWords = lScratch.Write("words", "  ab\t\n cd  efgh\n");
    ASSERT_TRUE(lFile.Open(lWords.c_str(), EkzFile::eReadOnly));
    // In word mode, white space before a word is skipped and the white space that ends it is not
    // stored.
    EXPECT_EQ(ReadStrings(lFile, 64, true), (std::vector<std::string>{"ab", "cd", "efgh"}));
    // A full buffer ends a word; the next read continues after it.
    ASSERT_TRUE(lFile.Open(lWords.c_str(), EkzFile::eReadOnly));
    // Size 3 leaves room for two characters and the terminating zero, so efgh comes back as two
    // pieces.
    EXPECT_EQ(ReadStrings(lFile, 3, true), (std::vector<std::string>{"ab", "cd", "ef", "gh"}));
    // Size 1 stores nothing and consumes nothing but white space.
    ASSERT_TRUE(lFile.Open(lWords.c_str(), EkzFile::eReadOnly));
    char lBuffer[8];
    EXPECT_EQ(lFile.ReadString(lBuffer, 1, true), lBuffer);
    EXPECT_STREQ(lBuffer, "");
    // The full word shows that the size 1 read above did not swallow its first letter.
    EXPECT_EQ(lFile.ReadString(lBuffer, sizeof(lBuffer), true), lBuffer);
    EXPECT_STREQ(lBuffer, "ab");
    // With size 0 there is not even room for the terminating zero, so the result is null and not
    // an empty text.
    EXPECT_EQ(lFile.ReadString(lBuffer, 0, true), nullptr);
}

// The pair of carriage return and line feed is split only when the buffer is full. For x followed
// by the pair, size 3 holds x and the carriage return, and the line feed becomes a line of its
// own; size 4 holds all three.
TEST(EkzFileUtils, FGetsKeepsCarriageReturnLineFeedTogetherWhenThereIsRoom)
{
    ScratchFolder lScratch;
    const struct
    {
        const char* mBytes;
        int mSize;
        std::vector<std::string> mLines;
    } lCases[] = {
        {"x\r\ny", 3, {"x\r", "\n", "y"}},
        {"x\r\ny", 4, {"x\r\n", "y"}},
        {"a\rb\n", 8, {"a\r", "b\n"}},
        {"abcdef", 3, {"ab", "cd", "ef"}},
        {"\n\n", 8, {"\n", "\n"}},
        {"", 8, {}},
        {"a\r", 8, {"a\r"}},
        {"abc", 1, {}},
    };
    for (const auto& lCase : lCases)
    {
        const std::string lPath = lScratch.Write("lines", lCase.mBytes);
        // Each case rewrites the same file, so the handle is closed at the end of each round.
        FILE* lFile = std::fopen(lPath.c_str(), "rb");
        ASSERT_NE(lFile, nullptr);
        std::vector<std::string> lLines;
        std::vector<char> lBuffer(static_cast<size_t>(lCase.mSize));
        // Size 1 yields endless empty lines; take one and stop.
        while (EkzFileUtils::FGets(lBuffer.data(), lCase.mSize, lFile) && lCase.mSize > 1)
            lLines.push_back(lBuffer.data());
        std::fclose(lFile);
        EXPECT_EQ(lLines, lCase.mLines) << lCase.mBytes << " size " << lCase.mSize;
    }
    char lBuffer[4];
    EXPECT_EQ(EkzFileUtils::FGets(lBuffer, 0, stdin), nullptr);
}

// ---------------------------------------------------------------------------------------
// Refused writes

TEST(EkzFile, AWriteTheDiskRefusesIsReportedAndCloseFails)
{
    if (!HaveFullDevice())
        GTEST_SKIP() << "no full device";
    {
        // Small writes sit in the C library's buffer: the refusal shows at Close.
        EkzFile lFile;
        ASSERT_TRUE(lFile.Open("/dev/full", EkzFile::eCreateWriteOnly));
        // Success here means only that the bytes were accepted into memory. A caller must check
        // Close to learn whether they arrived.
        EXPECT_EQ(lFile.Write("abc", 3), 3u);
        EXPECT_FALSE(lFile.Close());
    }
    {
        const std::string lBig = Pattern(1 << 20);
        EkzFile lFile;
        ASSERT_TRUE(lFile.Open("/dev/full", EkzFile::eCreateWriteOnly));
        // One mebibyte is more than the C library buffers, so the refusal already shows in the
        // count.
        EXPECT_LT(lFile.Write(lBig.data(), lBig.size()), lBig.size());
        EXPECT_NE(lFile.GetLastError(), 0);
        lFile.ClearError();
        // The lost bytes stay recorded: the file is not what was written.
        EXPECT_NE(lFile.GetLastError(), 0);
        // Once bytes are lost, later output is reported as failed too.
        EXPECT_FALSE(lFile.WriteFormat("%s", "more"));
        EXPECT_FALSE(lFile.Close());
        // A reopened file starts clean.
        ASSERT_TRUE(lFile.Open("/dev/full", EkzFile::eReadOnly));
        EXPECT_EQ(lFile.GetLastError(), 0);
        EXPECT_TRUE(lFile.Close());
    }
}

TEST(EkzFile, AStreamThatTakesFewerBytesFailsTheClose)
{
    MemoryStream lStream;
    // The stream takes 4 bytes of the 6 it is offered and sets no error of its own. The file
    // object has to notice the short count and remember it until Close.
    lStream.mWriteLimit = 4;
    EkzFile lFile;
    ASSERT_TRUE(lFile.Open(&lStream, nullptr, "wb"));
    EXPECT_EQ(lFile.Write("abcdef", 6), 4u);
    EXPECT_NE(lFile.GetLastError(), 0);
    EXPECT_FALSE(lFile.Close());
    // The stream must still be closed, and only once, even when Close reports failure.
    EXPECT_EQ(lStream.mCloseCount, 1);
}

// ---------------------------------------------------------------------------------------
// EkzFile over a host stream

TEST(EkzFile, StreamFilePassesEveryOperationToTheStream)
{
    MemoryStream lStream;
    lStream.mBytes = "line one\nrest";
    int lData = 0;
    EkzFile lFile;
    // Without a stream there is nothing to open, whatever the other arguments are.
    EXPECT_FALSE(lFile.Open(nullptr, &lData, "rb"));
    ASSERT_TRUE(lFile.Open(&lStream, &lData, "ignored"));
    // The caller's data pointer reaches the stream unchanged.
    EXPECT_EQ(lStream.mOpenData, &lData);
    EXPECT_TRUE(lFile.IsOpen());
    EXPECT_TRUE(lFile.IsStream());
    // Path and mode belong to files opened by name, so a stream file reports none.
    EXPECT_EQ(lFile.GetFileMode(), EkzFile::eNone);
    EXPECT_STREQ(lFile.GetFilePathName(), "");

    char lBuffer[32];
    ASSERT_EQ(lFile.ReadString(lBuffer, sizeof(lBuffer)), lBuffer);
    EXPECT_STREQ(lBuffer, "line one\n");
    EXPECT_EQ(lFile.Tell(), 9);
    EXPECT_EQ(lFile.Read(lBuffer, sizeof(lBuffer)), 4u);
    lFile.Seek(-4, EkzFile::eEnd);
    EXPECT_EQ(lStream.mLastOrigin, EkzFile::eEnd);
    // The stream holds 13 bytes, so four before the end is 9, the offset just after the first
    // line.
    EXPECT_EQ(lFile.Tell(), 9);
    EXPECT_EQ(lFile.GetSize(), 13);
    // The size query has to put the stream's position back to 9, since the write below continues
    // from there.
    EXPECT_EQ(lFile.Tell(), 9);
    EXPECT_EQ(lFile.Write("REST!", 5), 5u);
    // The five new bytes cover the last four and add one, so the stream grows from 13 to 14 bytes.
    EXPECT_EQ(lStream.mBytes, "line one\nREST!");

    // Disk-only operations never touch a missing C file.
    EXPECT_FALSE(lFile.Truncate(0));
    EXPECT_FALSE(lFile.EndOfFile());

    lStream.mError = 5;
    // The error code is the stream's own, and clearing it through the file clears it in the
    // stream.
    EXPECT_EQ(lFile.GetLastError(), 5);
    lFile.ClearError();
    EXPECT_EQ(lFile.GetLastError(), 0);
    EXPECT_TRUE(lFile.Close());
    EXPECT_EQ(lStream.mCloseCount, 1);
    EXPECT_FALSE(lFile.IsOpen());

    lStream.mOpenResult = false;
    EXPECT_FALSE(lFile.Open(&lStream, nullptr, nullptr));
    // When the stream turns down the open, the file must not hold on to it.
    EXPECT_FALSE(lFile.IsOpen());
}

TEST(EkzFile, AStreamClaimingMoreThanAskedIsHeldToTheRequest)
{
    // A host stream that reports more bytes than it was asked for.
    class BoastfulStream : public MemoryStream
    {
    public:
        EkzUInt64 Read(void* pBuffer, EkzUInt64 pSize) const override
        {
            // The bytes delivered are right and only the count is too high. An unchecked 104 for a
            // 4 byte buffer would lead the caller to read past its end.
            return MemoryStream::Read(pBuffer, pSize) + 100;
        }
        EkzUInt64 Write(const void* pData, EkzUInt64 pSize) override
        {
            return MemoryStream::Write(pData, pSize) + 100;
        }
    };
    BoastfulStream lStream;
    lStream.mBytes = "abcdef";
    EkzFile lFile;
    ASSERT_TRUE(lFile.Open(&lStream, nullptr, "rb"));
    char lBuffer[4];
    EXPECT_EQ(lFile.Read(lBuffer, sizeof(lBuffer)), sizeof(lBuffer));
    EXPECT_EQ(lFile.Write("xy", 2), 2u);
    EXPECT_TRUE(lFile.WriteFormat("%s", "z"));
    // The read left the position at 4, so xy replaces ef and z follows. The inflated counts did
    // not shift the position.
    EXPECT_EQ(lStream.mBytes, "abcdxyz");
    EXPECT_TRUE(lFile.Close());
}

// ---------------------------------------------------------------------------------------
// Memory files

TEST(EkzReadOnlyMemoryFile, SeeksAreLimitedToTheSize)
{
    const char lBytes[] = "0123456789";
    // The size leaves out the literal's terminating zero, which must not show up as file content.
    EkzReadOnlyMemoryFile lFile(lBytes, 10);
    ASSERT_TRUE(lFile.IsOpen());
    EXPECT_EQ(lFile.GetFileMode(), EkzFile::eReadOnly);
    EXPECT_EQ(lFile.GetSize(), 10);
    lFile.Seek(4, EkzFile::eBegin);
    char lBuffer[100];
    // From offset 4 only 6 of the 10 bytes remain, so a request for 100 returns 6.
    EXPECT_EQ(lFile.Read(lBuffer, 100), 6u);
    EXPECT_EQ(std::string(lBuffer, 6), "456789");

    // A target outside 0 to 10 puts the position at the end, also when it lies before the start: 4
    // - 20 gives 10, not 0. An origin that is none of the three, as in the last row, leaves the
    // position alone.
    const struct
    {
        EkzInt64 mStart;
        EkzInt64 mOffset;
        int mOrigin;
        EkzInt64 mExpected;
    } lCases[] = {
        {4, -20, EkzFile::eCurrent, 10},
        {4, 3, EkzFile::eCurrent, 7},
        {0, -3, EkzFile::eEnd, 7},
        {0, 5, EkzFile::eEnd, 10},
        {0, -1, EkzFile::eBegin, 10},
        {0, 99, EkzFile::eBegin, 10},
        {6, 2, 3, 6},
    };
    for (const auto& lCase : lCases)
    {
        lFile.Seek(lCase.mStart, EkzFile::eBegin);
        lFile.Seek(lCase.mOffset, static_cast<EkzFile::ESeekPos>(lCase.mOrigin));
        EXPECT_EQ(lFile.Tell(), lCase.mExpected)
            << lCase.mStart << " " << lCase.mOffset << " " << lCase.mOrigin;
    }
    // From any position this target lies before the start, so the file is at its end and reads
    // return nothing.
    lFile.Seek(-20, EkzFile::eCurrent);
    EXPECT_TRUE(lFile.EndOfFile());
    EXPECT_EQ(lFile.Read(lBuffer, 100), 0u);
    EXPECT_EQ(lFile.Read(nullptr, 1), 0u);
}

TEST(EkzReadOnlyMemoryFile, RefusesDiskAndStreamOpensAndWrites)
{
    const char lBytes[] = "abc";
    MemoryStream lStream;
    EkzReadOnlyMemoryFile lFile;
    EXPECT_FALSE(lFile.IsOpen());
    EXPECT_EQ(lFile.Tell(), 0);
    // A null block is refused even when a size comes with it; the constructor at the end of this
    // test follows the same rule.
    EXPECT_FALSE(lFile.Open(static_cast<const void*>(nullptr), 3));
    // The calls inherited for paths and streams fail here, as this class works on a block of
    // memory only.
    EXPECT_FALSE(lFile.Open("/", EkzFile::eReadOnly));
    EXPECT_FALSE(lFile.Open(&lStream, nullptr, "rb"));
    ASSERT_TRUE(lFile.Open(static_cast<const void*>(lBytes), 3));
    EXPECT_FALSE(lFile.Truncate(1));
    EXPECT_EQ(lFile.Write("x", 1), 0u);
    EXPECT_TRUE(lFile.Close());
    EXPECT_FALSE(lFile.IsOpen());
    EXPECT_EQ(lFile.GetSize(), 0);
    EXPECT_EQ(lFile.GetFileMode(), EkzFile::eNone);
    EkzReadOnlyMemoryFile lNone(nullptr, 3);
    EXPECT_FALSE(lNone.IsOpen());
}

TEST(EkzReadOnlyMemoryFile, ReadStringSplitsAtSpacesAndLineFeeds)
{
    // The array has no terminating zero, so the reader must stop at the size it was given.
    const char lBytes[] = {'a', 'b', ' ', 'c', 'd', '\n', 'e', 'f'};
    EkzReadOnlyMemoryFile lFile(lBytes, sizeof(lBytes));
    // The space that ends a word is dropped, but a line feed stays in the text. The disk reader
    // above drops both.
    EXPECT_EQ(ReadStrings(lFile, 64, true), (std::vector<std::string>{"ab", "cd\n", "ef"}));
    lFile.Seek(0);
    EXPECT_EQ(ReadStrings(lFile, 64, false), (std::vector<std::string>{"ab cd\n", "ef"}));
    lFile.Seek(0);
    // Three characters fit each time. The first text stops because the buffer is full, the second
    // because of its line feed.
    EXPECT_EQ(ReadStrings(lFile, 4, false), (std::vector<std::string>{"ab ", "cd\n", "ef"}));
    lFile.Seek(0);
    char lBuffer[4];
    // Size 1 gives null here, while the disk file returns an empty text. None of the three refused
    // calls may move the position, as the check below shows.
    EXPECT_EQ(lFile.ReadString(lBuffer, 1, false), nullptr);
    EXPECT_EQ(lFile.ReadString(lBuffer, 0, false), nullptr);
    EXPECT_EQ(lFile.ReadString(nullptr, 4, false), nullptr);
    EXPECT_EQ(lFile.Tell(), 0);
}

TEST(EkzMemoryFile, WritesGrowTheCallersBlock)
{
    // The block comes from EkzMalloc because the file enlarges it when a write runs past the end,
    // and the caller later releases it with EkzFree.
    void* lBlock = EkzMalloc(4);
    std::memcpy(lBlock, "wxyz", 4);
    EkzMemoryFile lFile(lBlock, 4);
    ASSERT_TRUE(lFile.IsOpen());
    EXPECT_EQ(lFile.GetFileMode(), EkzFile::eCreateReadWrite);
    lFile.Seek(2);
    EXPECT_EQ(lFile.Write("0123456789", 10), 10u);
    void* lInfo = nullptr;
    size_t lSize = 0;
    // The block may have moved when it grew, so the old pointer must not be used any more. This
    // call returns the current address and size.
    lFile.GetMemoryFileInfo(&lInfo, lSize);
    ASSERT_NE(lInfo, nullptr);
    // Writing 10 bytes from offset 2 needs 12, so the file grows by 8 and keeps only w and x of
    // the old content.
    EXPECT_EQ(lSize, 12u);
    EXPECT_EQ(std::string(static_cast<char*>(lInfo), 12), "wx0123456789");

    // Writing inside the block overwrites without growing.
    lFile.Seek(0);
    EXPECT_EQ(lFile.Write("AB", 2), 2u);
    EXPECT_TRUE(lFile.WriteFormat("%c", 'C'));
    EXPECT_EQ(lFile.Write(nullptr, 2), 0u);
    lFile.GetMemoryFileInfo(&lInfo, lSize);
    // A, B and C replace w, x and 0. The size stays 12, and the refused null write leaves no
    // trace.
    EXPECT_EQ(std::string(static_cast<char*>(lInfo), lSize), "ABC123456789");
    char lBuffer[4] = {0};
    EXPECT_EQ(lFile.Read(lBuffer, 3), 3u);
    // Reading goes on from offset 3, where the writing stopped. The zeroed fourth byte ends the
    // text.
    EXPECT_STREQ(lBuffer, "123");

    // Close forgets the block: the caller frees it.
    EXPECT_TRUE(lFile.Close());
    void* lAfter = &lFile;
    lFile.GetMemoryFileInfo(&lAfter, lSize);
    // A closed memory file reports null, whereas the plain closed file leaves the argument as it
    // was. The non-null start value makes the difference visible.
    EXPECT_EQ(lAfter, nullptr);
    // No write has grown the block since this address was fetched, so it is still the one to free.
    // Closing did not free it.
    EkzFree(lInfo);

    const char lConst[] = "abc";
    // A constant block cannot be written or enlarged, so this class refuses it.
    EXPECT_FALSE(lFile.Open(static_cast<const void*>(lConst), 3));
    EXPECT_FALSE(lFile.Open(static_cast<void*>(nullptr), 3));
    EXPECT_EQ(lFile.Write("x", 1), 0u);
}

// ---------------------------------------------------------------------------------------
// EkzCachedFile

TEST(EkzCachedFile, WritesReachTheDiskAWholeBufferAtATime)
{
    ScratchFolder lScratch;
    const std::string lPath = lScratch / "cached";
    const std::string lBytes = Pattern(28);
    EkzCachedFile lFile;
    lFile.SetCacheSize(16);
    ASSERT_TRUE(lFile.Open(lPath.c_str(), EkzFile::eCreateWriteOnly));
    EXPECT_EQ(lFile.Write(lBytes.data(), 5), 5u);
    // The file's size on disk, not GetSize, tells which bytes have left the buffer.
    EXPECT_EQ(fs::file_size(lPath), 0u);
    EXPECT_EQ(lFile.Write(lBytes.data() + 5, 20), 20u);
    // The second write adds 11 bytes to the 5 waiting, which fills the 16 byte buffer and sends it
    // out. The other 9 bytes wait.
    EXPECT_EQ(fs::file_size(lPath), 16u);
    EXPECT_EQ(lFile.Write(lBytes.data() + 25, 3), 3u);
    EXPECT_EQ(fs::file_size(lPath), 16u);
    // The position counts pending bytes too: 16 on disk and 12 in the buffer.
    EXPECT_EQ(lFile.Tell(), 28);
    EXPECT_TRUE(lFile.Close());
    EXPECT_EQ(ScratchFolder::ReadAll(lPath), lBytes);
}

TEST(EkzCachedFile, WriteSeeksInsideTheBufferOverwriteAndOutsideFlush)
{
    ScratchFolder lScratch;
    const std::string lPath = lScratch / "cached";
    EkzCachedFile lFile;
    lFile.SetCacheSize(8);
    ASSERT_TRUE(lFile.Open(lPath.c_str(), EkzFile::eCreateReadWrite));
    EXPECT_EQ(lFile.Write("abcdefghijklmnopqrst", 20), 20u);
    // The buffer was empty and the write is larger than its 8 bytes, so all 20 bytes go to the
    // disk at once, with no remainder of 4 left pending.
    EXPECT_EQ(fs::file_size(lPath), 20u);
    EXPECT_EQ(lFile.Write("uvw", 3), 3u);
    // Offset 21 lies within the pending bytes at 20 to 22, so the next write changes the buffer in
    // place.
    lFile.Seek(21);
    EXPECT_EQ(lFile.Write("V", 1), 1u);
    EXPECT_EQ(lFile.Tell(), 22);
    lFile.Seek(2);
    // Offset 2 is outside the buffer, which is written out first. All three pending bytes go,
    // although the position stood at 22, before the last of them.
    EXPECT_EQ(fs::file_size(lPath), 23u);
    EXPECT_EQ(lFile.Write("C", 1), 1u);
    lFile.Seek(-1, EkzFile::eEnd);
    // The end is at 23, so one before it is 22. The pending C at offset 2 must not be mistaken for
    // the end of the file.
    EXPECT_EQ(lFile.Tell(), 22);
    EXPECT_EQ(lFile.Write("W!", 2), 2u);
    lFile.Seek(0);
    char lBuffer[32] = {0};
    // The C has to be on disk, or served from the buffer, before this read sees the start of the
    // file.
    EXPECT_EQ(lFile.Read(lBuffer, 4), 4u);
    EXPECT_STREQ(lBuffer, "abCd");
    EXPECT_TRUE(lFile.Close());
    EXPECT_EQ(ScratchFolder::ReadAll(lPath), "abCdefghijklmnopqrstuVW!");
}

TEST(EkzCachedFile, ReadsAndSeeksMatchTheFileContents)
{
    ScratchFolder lScratch;
    const std::string lBytes = Pattern(100);
    const std::string lPath = lScratch.Write("source", lBytes);
    EkzCachedFile lFile;
    lFile.SetCacheSize(16);
    ASSERT_TRUE(lFile.Open(lPath.c_str(), EkzFile::eReadWrite));
    // Opening an existing file in read-write mode gives a file that only reads: the mode says so,
    // and the write and the truncation below are refused.
    EXPECT_EQ(lFile.GetFileMode(), EkzFile::eReadOnly);
    EXPECT_EQ(lFile.GetSize(), 0);
    EXPECT_FALSE(lFile.Truncate(0));
    EXPECT_EQ(lFile.Write("x", 1), 0u);

    // Each step: seek (origin < 0 means none), then read a count.
    const struct
    {
        int mOrigin;
        EkzInt64 mOffset;
        size_t mCount;
    } lSteps[] = {
        {-1, 0, 5},
        {-1, 0, 20},
        {-1, 0, 40},
        {EkzFile::eBegin, 30, 4},
        {EkzFile::eBegin, 20, 3},
        {EkzFile::eCurrent, -2, 6},
        {EkzFile::eEnd, -10, 4},
        {-1, 0, 50},
        {EkzFile::eBegin, 95, 10},
        {EkzFile::eBegin, 3, 16},
        {EkzFile::eCurrent, 1, 1},
    };
    // The test works out the position on its own and compares it before and after each read, so a
    // seek that moves only the object's idea of the position is caught by the bytes.
    size_t lPosition = 0;
    for (const auto& lStep : lSteps)
    {
        if (lStep.mOrigin == EkzFile::eBegin)
            lPosition = static_cast<size_t>(lStep.mOffset);
        else if (lStep.mOrigin == EkzFile::eCurrent)
            lPosition = static_cast<size_t>(static_cast<EkzInt64>(lPosition) + lStep.mOffset);
        else if (lStep.mOrigin == EkzFile::eEnd)
            lPosition = static_cast<size_t>(100 + lStep.mOffset);
        if (lStep.mOrigin >= 0)
            lFile.Seek(lStep.mOffset, static_cast<EkzFile::ESeekPos>(lStep.mOrigin));
        ASSERT_EQ(lFile.Tell(), static_cast<EkzInt64>(lPosition));
        std::string lRead(lStep.mCount, '\0');
        const size_t lGot = lFile.Read(&lRead[0], lStep.mCount);
        // A read past the end returns what is left: at 94 a request for 50 bytes gets 6.
        const size_t lExpected = std::min(lStep.mCount, lBytes.size() - lPosition);
        ASSERT_EQ(lGot, lExpected) << "at " << lPosition;
        EXPECT_EQ(lRead.substr(0, lGot), lBytes.substr(lPosition, lGot)) << "at " << lPosition;
        lPosition += lGot;
        EXPECT_EQ(lFile.Tell(), static_cast<EkzInt64>(lPosition));
    }
    // A position before the start is refused and changes nothing.
    lFile.Seek(7);
    lFile.Seek(-20, EkzFile::eCurrent);
    // The target would be 7 - 20 = -13. Unlike the memory file, which goes to its end, the cached
    // file stays where it was.
    EXPECT_EQ(lFile.Tell(), 7);
    char lByte;
    ASSERT_EQ(lFile.Read(&lByte, 1), 1u);
    // Reading a byte proves that the buffer still matches the reported position.
    EXPECT_EQ(lByte, lBytes[7]);
    lFile.Seek(100);
    EXPECT_EQ(lFile.Read(&lByte, 1), 0u);
    EXPECT_TRUE(lFile.EndOfFile());
    EXPECT_TRUE(lFile.Close());
}

TEST(EkzCachedFile, ReadStringAcrossBufferRefills)
{
    ScratchFolder lScratch;
    const std::string lPath = lScratch.Write("lines", "ab\r\ncd\ref\n\ngh");
    EkzCachedFile lFile;
    // Filled three bytes at a time, the buffer first holds a, b and the carriage return. The line
    // feed that completes the pair arrives with the next filling, so the reader must look beyond
    // the buffer's end.
    lFile.SetCacheSize(3);
    ASSERT_TRUE(lFile.Open(lPath.c_str(), EkzFile::eReadOnly));
    EXPECT_EQ(ReadStrings(lFile, 64, false),
              (std::vector<std::string>{"ab\r\n", "cd\r", "ef\n", "\n", "gh"}));

    // Without room after the '\r', its '\n' starts the next text.
    lFile.Seek(0);
    EXPECT_EQ(ReadStrings(lFile, 4, false),
              (std::vector<std::string>{"ab\r", "\n", "cd\r", "ef\n", "\n", "gh"}));

    const std::string lWords = lScratch.Write("words", "\r\n\nab\ncd\tef\r\n");
    ASSERT_TRUE(lFile.Open(lWords.c_str(), EkzFile::eReadOnly));
    // Line ends before a word are skipped, and those after the last word do not produce an empty
    // text. A tab ends a word but is not consumed: it stays in front of the next one.
    EXPECT_EQ(ReadStrings(lFile, 64, true), (std::vector<std::string>{"ab", "cd", "\tef"}));
    char lBuffer[4];
    EXPECT_EQ(lFile.ReadString(nullptr, 4), nullptr);
    EXPECT_EQ(lFile.ReadString(lBuffer, 0), nullptr);
}

TEST(EkzCachedFile, OpenModesAndBufferSizeLimits)
{
    ScratchFolder lScratch;
    const std::string lPath = lScratch.Write("file", "x");
    EkzCachedFile lFile;
    EXPECT_EQ(lFile.GetCacheSize(), 8192u);
    EXPECT_FALSE(lFile.Open((lScratch / "missing").c_str(), EkzFile::eReadOnly));
    // Appending is not offered by the buffered file, even though the path exists and EkzFile
    // accepts that mode.
    EXPECT_FALSE(lFile.Open(lPath.c_str(), EkzFile::eCreateAppend));
    EXPECT_FALSE(lFile.Open(lPath.c_str(), EkzFile::eNone));
    EXPECT_FALSE(lFile.IsOpen());

    lFile.SetCacheSize(0);
    ASSERT_TRUE(lFile.Open(lPath.c_str(), EkzFile::eReadOnly));
    // A size of 0 falls back to the default of 8192 bytes.
    EXPECT_EQ(lFile.GetCacheSize(), 8192u);
    lFile.SetCacheSize(size_t(64) << 20);
    ASSERT_TRUE(lFile.Open(lPath.c_str(), EkzFile::eReadOnly));
    // The request for 64 MiB is limited to 32 MiB.
    EXPECT_EQ(lFile.GetCacheSize(), size_t(32) << 20);
    EXPECT_TRUE(lFile.Close());
    // Closing again has nothing to write and still succeeds.
    EXPECT_TRUE(lFile.Close());
}

TEST(EkzCachedFile, ReadingAFileBeingWrittenKeepsThePendingBytes)
{
    ScratchFolder lScratch;
    const std::string lPath = lScratch / "cached";
    EkzCachedFile lFile;
    lFile.SetCacheSize(16);
    ASSERT_TRUE(lFile.Open(lPath.c_str(), EkzFile::eCreateReadWrite));
    EXPECT_EQ(lFile.Write("abc\nxyz", 7), 7u);
    lFile.Seek(0);
    // All seven bytes are still pending at this point, since the buffer holds 16. A reader that
    // filled the buffer from the disk without writing them out first would lose them.
    EXPECT_EQ(ReadStrings(lFile, 64, false), (std::vector<std::string>{"abc\n", "xyz"}));
    EXPECT_EQ(lFile.Tell(), 7);
    // Writing goes on where the reading stopped.
    EXPECT_EQ(lFile.Write("!", 1), 1u);
    lFile.Seek(4);
    char lBuffer[8];
    ASSERT_EQ(lFile.ReadString(lBuffer, sizeof(lBuffer), true), lBuffer);
    // The exclamation mark went in at offset 7, so it follows xyz and is already visible to this
    // read.
    EXPECT_STREQ(lBuffer, "xyz!");
    // A block read, too, hands the file back to the writing where it stopped.
    lFile.Seek(1);
    EXPECT_EQ(lFile.Read(lBuffer, 2), 2u);
    EXPECT_EQ(lFile.Write("BC", 2), 2u);
    // Two bytes read from offset 1 end at 3, and two written there end at 5. They replace the line
    // feed and the x.
    EXPECT_EQ(lFile.Tell(), 5);
    EXPECT_TRUE(lFile.Close());
    EXPECT_EQ(ScratchFolder::ReadAll(lPath), "abcBCyz!");
}

TEST(EkzCachedFile, ABufferSizeSetWhileOpenWaitsForTheNextOpen)
{
    ScratchFolder lScratch;
    const std::string lBytes = Pattern(300);
    const std::string lPath = lScratch.Write("source", lBytes);
    EkzCachedFile lFile;
    lFile.SetCacheSize(16);
    ASSERT_TRUE(lFile.Open(lPath.c_str(), EkzFile::eReadOnly));
    // The buffer was made for 16 bytes: filling it with more would run past its end.
    lFile.SetCacheSize(4096);
    std::string lRead(300, '\0');
    EXPECT_EQ(lFile.Read(&lRead[0], 10), 10u);
    // This read needs many refills. Each of them must go by the 16 bytes the buffer was made with,
    // not by the size set since.
    EXPECT_EQ(lFile.Read(&lRead[10], 290), 290u);
    EXPECT_EQ(lRead, lBytes);

    const std::string lWritten = lScratch / "written";
    lFile.SetCacheSize(16);
    // Open closes the file being read and only then makes a buffer of the 16 bytes set just
    // before.
    ASSERT_TRUE(lFile.Open(lWritten.c_str(), EkzFile::eCreateWriteOnly));
    lFile.SetCacheSize(4096);
    EXPECT_EQ(lFile.Write(lBytes.data(), 5), 5u);
    EXPECT_EQ(lFile.Write(lBytes.data() + 5, 20), 20u);
    // With 4096 already in force, all 25 bytes would still be waiting and the file would be empty.
    EXPECT_EQ(fs::file_size(lWritten), 16u);
    EXPECT_TRUE(lFile.Close());
    EXPECT_EQ(ScratchFolder::ReadAll(lWritten), lBytes.substr(0, 25));
    // The later setting is kept for the next Open.
    EXPECT_EQ(lFile.GetCacheSize(), 4096u);
}

TEST(EkzCachedFile, ASeekBeforeTheStartFromTheEndKeepsThePosition)
{
    ScratchFolder lScratch;
    const std::string lBytes = Pattern(100);
    const std::string lPath = lScratch.Write("source", lBytes);
    EkzCachedFile lFile;
    lFile.SetCacheSize(16);
    ASSERT_TRUE(lFile.Open(lPath.c_str(), EkzFile::eReadOnly));
    char lByte;
    ASSERT_EQ(lFile.Read(&lByte, 1), 1u);
    // The target is 100 - 200 = -100, so the position stays at 1, after the byte already read.
    lFile.Seek(-200, EkzFile::eEnd);
    EXPECT_EQ(lFile.Tell(), 1);
    ASSERT_EQ(lFile.Read(&lByte, 1), 1u);
    EXPECT_EQ(lByte, lBytes[1]);
    EXPECT_TRUE(lFile.Close());

    const std::string lWritten = lScratch / "written";
    ASSERT_TRUE(lFile.Open(lWritten.c_str(), EkzFile::eCreateWriteOnly));
    EXPECT_EQ(lFile.Write("abcdef", 6), 6u);
    lFile.Seek(3);
    // The same rule holds while writing. The end is at 6, counting the six pending bytes, so the
    // target of -44 is refused.
    lFile.Seek(-50, EkzFile::eEnd);
    EXPECT_EQ(lFile.Tell(), 3);
    EXPECT_EQ(lFile.Write("D", 1), 1u);
    EXPECT_TRUE(lFile.Close());
    // The D lands at offset 3 and the two bytes after it survive.
    EXPECT_EQ(ScratchFolder::ReadAll(lWritten), "abcDef");
}

TEST(EkzCachedFile, ARefusedBufferWriteIsReportedAndCloseFails)
{
    if (!HaveFullDevice())
        GTEST_SKIP() << "no full device";
    {
        EkzCachedFile lFile;
        lFile.SetCacheSize(16);
        ASSERT_TRUE(lFile.Open("/dev/full", EkzFile::eCreateWriteOnly));
        EXPECT_EQ(lFile.Write("12345", 5), 5u);
        // Filling the buffer writes it: the disk takes none of this call's bytes.
        EXPECT_EQ(lFile.Write("abcdefghijklmnopqrst", 20), 0u);
        EXPECT_NE(lFile.GetLastError(), 0);
        // One byte would fit in a buffer, but after a failed write the file takes no more.
        EXPECT_EQ(lFile.Write("x", 1), 0u);
        EXPECT_FALSE(lFile.Close());
    }
    {
        EkzCachedFile lFile;
        ASSERT_TRUE(lFile.Open("/dev/full", EkzFile::eCreateWriteOnly));
        // Seven bytes stay in the default buffer, so the refusal can only show when Close writes
        // them.
        EXPECT_EQ(lFile.Write("pending", 7), 7u);
        EXPECT_FALSE(lFile.Close());
    }
    {
        const std::string lBig = Pattern(100000);
        EkzCachedFile lFile;
        ASSERT_TRUE(lFile.Open("/dev/full", EkzFile::eCreateWriteOnly));
        // This is more than the 8192 byte buffer holds, so the disk is reached within the call and
        // the count says that nothing arrived.
        EXPECT_EQ(lFile.Write(lBig.data(), lBig.size()), 0u);
        EXPECT_FALSE(lFile.Close());
    }
}

// ---------------------------------------------------------------------------------------
// EkzFileUtils

TEST(EkzFileUtils, CopyDuplicatesLargeFilesExactly)
{
    ScratchFolder lScratch;
    const std::string lBytes = Pattern(3 << 20);
    const std::string lSource = lScratch.Write("source", lBytes);
    const std::string lCopy = lScratch / "copy";
    // The destination comes first and the source second.
    EXPECT_TRUE(EkzFileUtils::Copy(lCopy.c_str(), lSource.c_str()));
    EXPECT_EQ(ScratchFolder::ReadAll(lCopy), lBytes);
    // A longer file in the destination's place leaves none of its tail behind.
    const std::string lShort = lScratch.Write("short", "abc");
    EXPECT_TRUE(EkzFileUtils::Copy(lCopy.c_str(), lShort.c_str()));
    EXPECT_EQ(ScratchFolder::ReadAll(lCopy), "abc");

    const std::string lEmpty = lScratch.Write("empty", "");
    // An empty source has no bytes to move, but the destination must still be created and the copy
    // counts as done.
    EXPECT_TRUE(EkzFileUtils::Copy((lScratch / "empty-copy").c_str(), lEmpty.c_str()));
    EXPECT_TRUE(fs::exists(lScratch / "empty-copy"));
}

TEST(EkzFileUtils, CopyFailuresLeaveTheSourceIntact)
{
    ScratchFolder lScratch;
    const std::string lSource = lScratch.Write("source", "content");
    EXPECT_FALSE(EkzFileUtils::Copy((lScratch / "copy").c_str(), (lScratch / "missing").c_str()));
    EXPECT_FALSE(EkzFileUtils::Copy((lScratch / "no/such/folder").c_str(), lSource.c_str()));
    // Copying a file onto itself would empty it.
    EXPECT_FALSE(EkzFileUtils::Copy(lSource.c_str(), lSource.c_str()));
    // A hard link is a second name for the same file. Comparing the two paths would not reveal it,
    // and opening the destination for writing would empty the source.
    fs::create_hard_link(lSource, lScratch / "alias");
    EXPECT_FALSE(EkzFileUtils::Copy((lScratch / "alias").c_str(), lSource.c_str()));
    EXPECT_EQ(ScratchFolder::ReadAll(lSource), "content");
    // A folder has no bytes to copy: the destination is left as it was.
    fs::create_directory(lScratch / "folder");
    // Opening a folder for reading can succeed on Linux and fail only at the first read. The
    // source must therefore be checked before the destination is emptied.
    EXPECT_FALSE(EkzFileUtils::Copy(lSource.c_str(), (lScratch / "folder").c_str()));
    EXPECT_EQ(ScratchFolder::ReadAll(lSource), "content");
    if (HaveFullDevice())
    {
        // The few bytes may fit in an output buffer, so the copy must also check that they reached
        // the device.
        EXPECT_FALSE(EkzFileUtils::Copy("/dev/full", lSource.c_str()));
    }
}

TEST(EkzFileUtils, StatusQueriesAndChanges)
{
    ScratchFolder lScratch;
    const std::string lPath = lScratch.Write("file", "12345");
    const std::string lMissing = lScratch / "missing";
    EXPECT_TRUE(EkzFileUtils::Exist(lPath.c_str()));
    EXPECT_TRUE(EkzFileUtils::Exist(lScratch.Path().c_str()));
    EXPECT_FALSE(EkzFileUtils::Exist(lMissing.c_str()));
    EXPECT_EQ(EkzFileUtils::Size(lPath.c_str()), 5);
    // A missing file reports size 0 and date 0, so these answers alone do not tell it from an
    // empty file; Exist does.
    EXPECT_EQ(EkzFileUtils::Size(lMissing.c_str()), 0);
    EXPECT_EQ(EkzFileUtils::GetLastDate(lMissing.c_str()), 0);
    EXPECT_FALSE(EkzFileUtils::IsReadOnly(lPath.c_str()));
    EXPECT_FALSE(EkzFileUtils::IsReadOnly(lMissing.c_str()));
    chmod(lPath.c_str(), 0444);
    EXPECT_TRUE(EkzFileUtils::IsReadOnly(lPath.c_str()));
    chmod(lPath.c_str(), 0644);

    EXPECT_TRUE(EkzFileUtils::SetLastDate(lPath.c_str(), 1000000000));
    EXPECT_EQ(EkzFileUtils::GetLastDate(lPath.c_str()), 1000000000);
    EkzStatBuf lStat;
    ASSERT_TRUE(GetFileStat(&lStat, lPath.c_str()));
    // SetLastDate changes the access time along with the modification time.
    EXPECT_EQ(lStat.st_atime, 1000000000);
    EXPECT_FALSE(GetFileStat(&lStat, lMissing.c_str()));
    EXPECT_FALSE(EkzFileUtils::SetLastDate(lMissing.c_str(), 5));
    EXPECT_TRUE(SetFileTime(lPath.c_str(), 10, 20));
    // Access and modification times differ here, and GetLastDate returns the modification time.
    EXPECT_EQ(EkzFileUtils::GetLastDate(lPath.c_str()), 20);

    // A relative name is resolved against the working folder.
    const fs::path lSaved = fs::current_path();
    // The working folder belongs to the whole process. The check below is an EXPECT, which does
    // not leave the test on failure, so the old folder is put back either way.
    fs::current_path(lScratch.Path());
    EXPECT_TRUE(EkzFileUtils::SetLastDate("file", 2000000));
    fs::current_path(lSaved);
    EXPECT_EQ(EkzFileUtils::GetLastDate(lPath.c_str()), 2000000);

    const std::string lRenamed = lScratch / "renamed";
    EXPECT_TRUE(EkzFileUtils::Rename(lPath.c_str(), lRenamed.c_str()));
    EXPECT_FALSE(EkzFileUtils::Exist(lPath.c_str()));
    // The source name no longer exists after the first renaming, so the second one fails and the
    // renamed file stays.
    EXPECT_FALSE(EkzFileUtils::Rename(lPath.c_str(), lRenamed.c_str()));
    EXPECT_TRUE(EkzFileUtils::Delete(lRenamed.c_str()));
    EXPECT_FALSE(EkzFileUtils::Delete(lRenamed.c_str()));

    FILE* lFile = OpenFileW(lPath.c_str(), "wb");
    ASSERT_NE(lFile, nullptr);
    std::fclose(lFile);
    EXPECT_EQ(OpenFileW(lMissing.c_str(), "rb"), nullptr);
}

TEST(EkzFileUtils, TemporaryFilesAreOpenedAtCreation)
{
    ScratchFolder lScratch;
    EkzString lPath;
    FILE* lFile = EkzOpenTemporaryFile(lScratch.Path().c_str(), "tolp", lPath);
    ASSERT_NE(lFile, nullptr);
    // The EkzString receives the full path of the new file, which lies directly in the folder
    // asked for.
    EXPECT_EQ(fs::path(std::string(lPath)).parent_path(), fs::path(lScratch.Path()));
    EXPECT_EQ(EkzPathUtils::GetFileName(lPath).Left(4), "tolp");
    struct stat lStat;
    ASSERT_EQ(stat(lPath, &lStat), 0);
    // Only the owner may read or write the file, whatever the process's file mode mask would
    // otherwise allow.
    EXPECT_EQ(lStat.st_mode & 0777, 0600u);
    EXPECT_EQ(std::fwrite("data", 1, 4, lFile), 4u);
    // The C library needs a repositioning between writing and reading on the same stream, and the
    // read has to start at the first byte.
    std::rewind(lFile);
    char lBuffer[4];
    EXPECT_EQ(std::fread(lBuffer, 1, 4, lFile), 4u);
    std::fclose(lFile);
    // Closing the handle does not delete the file; removing it is left to whoever asked for it.
    EXPECT_EQ(ScratchFolder::ReadAll(std::string(lPath)), "data");

    // No usable folder at all: nothing is made.
    ASSERT_TRUE(EkzSetSystemTempPath((lScratch / "missing").c_str()));
    EXPECT_EQ(EkzOpenTemporaryFile(nullptr, "tolp", lPath), nullptr);
    // The path still held the name from the first call, so this shows that a failure clears it.
    EXPECT_STREQ(lPath, "");
    // The setting belongs to no object and would outlive this test, so null is passed to drop the
    // missing folder again.
    ASSERT_TRUE(EkzSetSystemTempPath(nullptr));
}
