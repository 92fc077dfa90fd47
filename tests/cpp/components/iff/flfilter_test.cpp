/*
 * Puts an external command between a file record and its user, then checks what arrives at the far
 * end. In read mode the file's content passes through the command before FLread sees it; in write
 * mode what FLwrite sends passes through the command into the file. FLfilter takes over the record
 * it is given: on success it returns that record, and on failure it closes it. Inputs of about 8
 * MiB make sure that both sides of the pipes really run at the same time.
 */
#include "iff/flib.h"

#include <chrono>
#include <filesystem>
#include <string>

#include "core/base/scratchfolder.h"

#include <gtest/gtest.h>

namespace
{
// Reads until a call gives 0 bytes. A pipe may deliver less than a full block at a time, so a
// short read must not be taken for the end.
std::string ReadRest(_FLfile* pFile)
{
    std::string lText;
    char lBlock[65536];
    for (;;)
    {
        const size_t lGot = FLread(pFile, lBlock, sizeof(lBlock));
        if (lGot == 0)
            break;
        lText.append(lBlock, lGot);
    }
    return lText;
}

// The same loop for the wide record type, which has its own read call.
std::string ReadRest8(_FLfile8* pFile)
{
    std::string lText;
    char lBlock[65536];
    for (;;)
    {
        const size_t lGot = FLread8(pFile, lBlock, sizeof(lBlock));
        if (lGot == 0)
            break;
        lText.append(lBlock, lGot);
    }
    return lText;
}

// Builds whole numbered lines until the text reaches 8 MiB, far more than a pipe normally buffers.
// Each line differs from the others, so a lost, repeated or swapped block shows up in a
// comparison.
std::string Large()
{
    std::string lText;
    for (int i = 0; lText.size() < (8u << 20); ++i)
        lText += "line " + std::to_string(i) + "\n";
    return lText;
}
} // namespace

TEST(FLFilterTest, ReadModesRunTheCommandOverTheContent)
{
    ScratchFolder lFolder;
    const std::string lLarge = Large();
    const std::string lSmall = lFolder.Write("small.txt", "pear\napple\nfig\n");
    const std::string lBig = lFolder.Write("big.txt", lLarge);
    // A regular file serves its descriptor; a stream is fed by a thread from a copy of its
    // content. Megabytes in both pipes at once must not stall either side.
    for (bool lStream : {false, true})
    {
        SCOPED_TRACE(lStream ? "stream" : "file");
        // Gives the same content either from a regular file or as a stream from cat, so the checks
        // below run unchanged over both ways of feeding the command.
        const auto Open = [&](const std::string& pPath) {
            return lStream ? FLpopen(("cat " + pPath).c_str(), "r") : FLopen(pPath.c_str(), "r");
        };
        _FLfile* lFile = Open(lSmall);
        ASSERT_NE(nullptr, lFile);
        _FLfile* lSorted = FLfilter("sort", "r", lFile);
        ASSERT_EQ(lFile, lSorted);
        // sort prints nothing until its input ends, so getting any output also proves that the
        // feeding end was closed.
        EXPECT_EQ("apple\nfig\npear\n", ReadRest(lSorted));
        EXPECT_EQ(0, FLclose(lSorted));

        lFile = Open(lBig);
        ASSERT_NE(nullptr, lFile);
        _FLfile* lCopy = FLfilter("cat", "r", lFile);
        ASSERT_NE(nullptr, lCopy);
        // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of text.
        EXPECT_TRUE(ReadRest(lCopy) == lLarge);
        EXPECT_EQ(0, FLclose(lCopy));

        // A command that stops reading early ends the feed without taking the process down.
        const auto lStart = std::chrono::steady_clock::now();
        lFile = Open(lBig);
        ASSERT_NE(nullptr, lFile);
        _FLfile* lHead = FLfilter("head -c 10", "r", lFile);
        ASSERT_NE(nullptr, lHead);
        EXPECT_EQ(lLarge.substr(0, 10), ReadRest(lHead));
        EXPECT_EQ(0, FLclose(lHead));
        // The limit catches a feed that hangs once its reader has gone.
        EXPECT_LT(std::chrono::steady_clock::now() - lStart, std::chrono::seconds(10));
    }
    _FLfile8* lWide = FLopen8(lBig.c_str(), "r");
    ASSERT_NE(nullptr, lWide);
    _FLfile8* lWideCopy = FLfilter8("cat", "r", lWide);
    ASSERT_NE(nullptr, lWideCopy);
    EXPECT_TRUE(ReadRest8(lWideCopy) == lLarge);
    EXPECT_EQ(0, FLclose8(lWideCopy));
}

TEST(FLFilterTest, WriteModesSendWhatIsWrittenThroughTheCommandIntoTheFile)
{
    ScratchFolder lFolder;
    const std::string lOut = lFolder / "sorted.txt";
    _FLfile* lFile = FLopen(lOut.c_str(), "w");
    ASSERT_NE(nullptr, lFile);
    _FLfile* lSorted = FLfilter("sort", "w", lFile);
    ASSERT_EQ(lFile, lSorted);
    EXPECT_EQ(lOut, std::string(lSorted->node.name));
    EXPECT_EQ(15u, FLwrite(lSorted, "pear\napple\nfig\n", 15));
    // sort writes its result only after its input ends, so the close has to end the input and then
    // wait for the command. Otherwise the file could still be empty in the check below.
    EXPECT_EQ(0, FLclose(lSorted));
    EXPECT_EQ("apple\nfig\npear\n", ScratchFolder::ReadAll(lOut));

    const std::string lLarge = Large();
    const std::string lBig = lFolder / "big.txt";
    _FLfile8* lWide = FLopen8(lBig.c_str(), "w");
    ASSERT_NE(nullptr, lWide);
    _FLfile8* lThrough = FLfilter8("cat", "w", lWide);
    ASSERT_NE(nullptr, lThrough);
    // One call hands over the whole text, so it must carry on through many partial pipe writes and
    // still report the full length.
    EXPECT_EQ(lLarge.size(), FLwrite8(lThrough, lLarge.data(), lLarge.size()));
    EXPECT_EQ(0, FLclose8(lThrough));
    EXPECT_TRUE(ScratchFolder::ReadAll(lBig) == lLarge);
}

TEST(FLFilterTest, CommandsThatMayNotRunCloseTheFileAndStartNothing)
{
    ScratchFolder lFolder;
    const std::string lPath = lFolder.Write("in.txt", "content\n");
    const struct
    {
        const char* mCommand;
        const char* mMode;
        int mError;
    } kCases[] = {{"sort; touch y", "r", FL_BADARGS},
                  {"cat $HOME", "r", FL_BADARGS},
                  {"sort > y", "w", FL_BADARGS},
                  {"no-such-program-x", "r", FL_NOCOMMAND},
                  {"sort", "x", FL_BADARGS}};
    for (const auto& lCase : kCases)
    {
        // The file is opened anew for each case because the failing FLfilter has already closed
        // it. For the same reason there is no FLclose in this loop.
        _FLfile* lFile = FLopen(lPath.c_str(), "r");
        ASSERT_NE(nullptr, lFile);
        EXPECT_EQ(nullptr, FLfilter(lCase.mCommand, lCase.mMode, lFile)) << lCase.mCommand;
        EXPECT_EQ(lCase.mError, FLerror()) << lCase.mCommand;
    }
    // A shell would have created y in the working folder, so that place is checked as well as the
    // scratch folder.
    EXPECT_FALSE(std::filesystem::exists("y"));
    EXPECT_FALSE(std::filesystem::exists(lFolder / "y"));
    EXPECT_EQ("content\n", ScratchFolder::ReadAll(lPath));
}
