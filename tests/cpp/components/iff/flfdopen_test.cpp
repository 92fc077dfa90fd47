#include "iff/flib.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

namespace
{
bool IsOpen(int pDescriptor) { return fcntl(pDescriptor, F_GETFD) != -1; }

// A pipe whose writing end holds the text and is closed; the reading end.
int PipeWith(const std::string& pText)
{
    int lEnds[2];
    if (pipe(lEnds) != 0)
        return -1;
    if (!pText.empty() && write(lEnds[1], pText.data(), pText.size()) != static_cast<ssize_t>(pText.size()))
        return -1;
    close(lEnds[1]);
    return lEnds[0];
}
} // namespace

TEST(FLFdopenTest, RecordsReadAndWriteThroughAGivenDescriptor)
{
    const int lRead = PipeWith("through a pipe");
    ASSERT_GE(lRead, 0);
    _FLfile* lFile = FLfdopen(lRead, "given", "r");
    ASSERT_NE(lFile, nullptr);
    EXPECT_STREQ(lFile->node.name, "given");
    char lText[32] = {};
    EXPECT_EQ(FLread(lFile, lText, sizeof(lText)), 14u);
    EXPECT_STREQ(lText, "through a pipe");
    EXPECT_EQ(FLclose(lFile), 0);
    EXPECT_FALSE(IsOpen(lRead));

    // Writing: what the record holds reaches the descriptor at close.
    int lEnds[2];
    ASSERT_EQ(pipe(lEnds), 0);
    _FLfile8* lWide = FLfdopen8(lEnds[1], "out", "w");
    ASSERT_NE(lWide, nullptr);
    EXPECT_EQ(FLwrite8(lWide, "abc", 3), 3u);
    EXPECT_EQ(FLclose8(lWide), 0);
    char lOut[8] = {};
    EXPECT_EQ(read(lEnds[0], lOut, sizeof(lOut)), 3);
    EXPECT_STREQ(lOut, "abc");
    close(lEnds[0]);
}

TEST(FLFdopenTest, AReopenedRecordKeepsItsNameAndFailuresReleaseTheDescriptor)
{
    const int lFirst = PipeWith("first");
    _FLfile* lFile = FLfdopen(lFirst, "kept", "r");
    ASSERT_NE(lFile, nullptr);
    const int lSecond = PipeWith("second");
    lFile = FLfdreopen(lSecond, nullptr, "r", lFile);
    ASSERT_NE(lFile, nullptr);
    EXPECT_STREQ(lFile->node.name, "kept");
    EXPECT_FALSE(IsOpen(lFirst));
    char lText[16] = {};
    EXPECT_EQ(FLread(lFile, lText, sizeof(lText)), 6u);
    EXPECT_STREQ(lText, "second");
    // A refused mode closes both the descriptor and the record it was to reuse.
    const int lThird = PipeWith("third");
    EXPECT_EQ(FLfdreopen(lThird, nullptr, "r+", lFile), nullptr);
    EXPECT_EQ(FLerror(), FL_BADARGS);
    EXPECT_FALSE(IsOpen(lThird));
    EXPECT_FALSE(IsOpen(lSecond));

    // A reading record waits for a first byte: a pipe that ends at once is no file.
    const int lEmpty = PipeWith("");
    EXPECT_EQ(FLfdopen(lEmpty, "empty", "r"), nullptr);
    EXPECT_FALSE(IsOpen(lEmpty));
    EXPECT_EQ(FLfdopen(-1, "none", "r"), nullptr);
    EXPECT_EQ(FLerror(), FL_BADARGS);
}
