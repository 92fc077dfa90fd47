// The tokenising text file under the motion formats: content lines, keywords, values and their
// cursor rules, long lines, messages, printing, and the name cleaner.
#include "ekzsdk/fileio/motion/ekztextfile.h"

#include "ekzsdk/core/base/ekzstring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// The carriage return is in the set, so a line holding nothing but "\r" counts as blank. The comma
// and parentheses let a limit such as "(-160.0,20)" be read as two numbers.
const char* const kAsfDelimiters = " \t, ()\r\n";

// The path depends only on the process id and the name, so a second call with the same name in one
// process overwrites the first file.
std::string WriteFile(const char* pName, const std::string& pContent)
{
    // Tests run at once in processes of their own.
    const std::string lPath = std::string(::testing::TempDir()) + std::to_string(getpid()) + "-" + pName;
    // The stream is a temporary: it is destroyed at the end of this statement, which flushes the
    // content before a reader opens the path.
    std::ofstream(lPath, std::ios::binary) << pContent;
    return lPath;
}

// A text file of the ASF settings over the given content.
struct AsfFile : public EkzTextFile
{
    // Every instance uses the same file name, so within one test a later instance rewrites the
    // file of an earlier one. Finish reading from one before constructing the next.
    explicit AsfFile(const std::string& pContent, bool pVerbose = false)
        : EkzTextFile("ASF", kAsfDelimiters, "#", true, pVerbose)
    {
        mPath = WriteFile("ekz-textfile.txt", pContent);
        // Opening already moves to the first line with content, so the tests can look at the
        // cursor without calling NextLine first.
        mOpened = Open(mPath.c_str(), "r");
    }
    ~AsfFile() override
    {
        // The file is closed before it is removed; the base destructor would run only after the
        // removal.
        Close();
        std::remove(mPath.c_str());
    }
    // Copies the text from the cursor to the end of the current line, which shows exactly how much
    // a read has consumed.
    std::string Rest() const { return GetCursor(); }
    std::string mPath;
    bool mOpened = false;
};

// The callback receives the message and no context pointer, so the text has to travel through a
// global. Clear it before each expected call, or a message left from an earlier one could satisfy
// the check.
std::string gsLastMessage;
void Receive(const char* pMessage)
{
    gsLastMessage = pMessage;
}
} // namespace

TEST(EkzTextFile, BlankDelimiterAndCommentLinesAreSkipped)
{
    AsfFile lEmpty("");
    EXPECT_TRUE(lEmpty.mOpened);
    EXPECT_TRUE(lEmpty.IsEndOfFile());
    EXPECT_EQ(lEmpty.Rest(), "");

    AsfFile lOnlyBlank("\n  \t\n ,() \r\n# a comment\n");
    EXPECT_TRUE(lOnlyBlank.mOpened);
    EXPECT_TRUE(lOnlyBlank.IsEndOfFile());

    AsfFile lFile("\n# comment\n  ,begin # not a comment\r\nend");
    ASSERT_FALSE(lFile.IsEndOfFile());
    EXPECT_EQ(lFile.GetLineNumber(), 3u);
    // The carriage return stays and counts as a delimiter; the line feed goes.
    EXPECT_EQ(lFile.Rest(), "begin # not a comment\r");
    ASSERT_TRUE(lFile.NextLine());
    EXPECT_EQ(lFile.Rest(), "end");
    EXPECT_FALSE(lFile.NextLine());
    EXPECT_TRUE(lFile.IsEndOfFile());
    EXPECT_EQ(lFile.Rest(), "");
    // Going back to the start does not reset the line count.
    ASSERT_TRUE(lFile.FirstLine());
    // The first pass counted 4 lines, the last one without a line feed, and the second pass reads
    // 3 more to reach "begin": 4 + 3 = 7.
    EXPECT_EQ(lFile.GetLineNumber(), 7u);
    // The end reached by the first pass is behind it: the second pass reads the lines again.
    EXPECT_FALSE(lFile.IsEndOfFile());
    EXPECT_EQ(lFile.Rest(), "begin # not a comment\r");
}

TEST(EkzTextFile, AFileThatCannotBeOpenedIsAtItsEnd)
{
    EkzTextFile lFile("ASF", kAsfDelimiters, "#", true, false);
    EXPECT_FALSE(lFile.Open("/nonexistent-folder/none.asf", "r"));
    EXPECT_TRUE(lFile.IsEndOfFile());
    EXPECT_FALSE(lFile.Close());
}

TEST(EkzTextFile, LongLinesAreReadWholeAndTheBufferGrowsWithThem)
{
    std::string lLine(25000, 'x');
    lLine += " tail";
    AsfFile lFile(lLine + "\nnext\n");
    EXPECT_EQ(lFile.Rest(), lLine);
    // 25000 characters and the 5 of " tail" make 25005, and the terminator needs one more.
    EXPECT_GE(lFile.GetLineBufferSize(), 25006);
    ASSERT_TRUE(lFile.NextLine());
    EXPECT_EQ(lFile.Rest(), "next");

    // Growth follows the buffer's size, so a very long line takes few reallocations.
    std::string lHuge(3 * 1024 * 1024, '7');
    AsfFile lBig(lHuge);
    EXPECT_EQ(lBig.Rest().size(), lHuge.size());
    // The line takes 3 MiB and the bound is 8 MiB: growth in proportion to the size fits below it,
    // while runaway growth does not.
    EXPECT_LT(lBig.GetLineBufferSize(), 2 * 4 * 1024 * 1024);
}

TEST(EkzTextFile, KeywordsMatchWithoutCaseAndWithoutADelimiterAfterThem)
{
    // Check and Handle get no table size; the entry with the empty keyword ends the search.
    KToken lTable[] = {{"begin", 5}, {"end", 5}, {"", 0}};
    AsfFile lFile("BEGINNING end\n");
    lFile.InitTokens(lTable);
    EXPECT_EQ(lTable[0].mCount, 0);
    // Check gives the index of the matching entry and leaves the cursor and the count alone.
    // Handle, below, also steps over the keyword and counts it.
    EXPECT_EQ(lFile.Check(lTable), 0);
    EXPECT_EQ(lFile.Rest(), "BEGINNING end");
    EXPECT_EQ(lFile.Handle(lTable), 0);
    EXPECT_EQ(lTable[0].mCount, 1);
    EXPECT_EQ(lFile.Rest(), "NING end");
    // Only the text at the cursor is compared: "end" further along the line is not found.
    EXPECT_EQ(lFile.Handle(lTable), -1);
    EXPECT_EQ(lFile.Rest(), "NING end");

    KToken lEmpty[] = {{"", 0}};
    EXPECT_EQ(lFile.Handle(lEmpty), -1);
    EXPECT_EQ(lFile.Handle(nullptr), -1);
}

TEST(EkzTextFile, ValuesMoveTheCursorOnlyWhenTheyParse)
{
    // Each line feeds one group of checks below, in order; a line added or removed here shifts the
    // groups after it.
    AsfFile lFile("2.5 7\n-160.0,20) next\n-INF inf\n1 2 3 4\n1,2,3\nword other\n12 99999999999\ninf\n");
    double lValue = 0.0;
    ASSERT_TRUE(lFile.GetDouble(lValue, 2.0));
    // The second argument is a scale: 2.5 * 2 = 5.
    EXPECT_EQ(lValue, 5.0);
    EXPECT_EQ(lFile.Rest(), "7");

    ASSERT_TRUE(lFile.NextLine());
    double lPair[2] = {0.0, 0.0};
    ASSERT_TRUE(lFile.GetPair(lPair, 1.0));
    EXPECT_EQ(lPair[0], -160.0);
    EXPECT_EQ(lPair[1], 20.0);
    // The delimiters after the value are skipped too, here ") ", so the next read starts on a
    // word.
    EXPECT_EQ(lFile.Rest(), "next");
    EXPECT_FALSE(lFile.GetPair(lPair, 1.0));
    EXPECT_EQ(lFile.Rest(), "next");

    ASSERT_TRUE(lFile.NextLine());
    ASSERT_TRUE(lFile.GetPair(lPair, 3.0));
    EXPECT_TRUE(std::isinf(lPair[0]) && lPair[0] < 0);
    EXPECT_TRUE(std::isinf(lPair[1]) && lPair[1] > 0);

    ASSERT_TRUE(lFile.NextLine());
    double lVector[3] = {0.0, 0.0, 0.0};
    ASSERT_TRUE(lFile.GetVector(lVector, 10.0));
    EXPECT_EQ(lVector[2], 30.0);
    EXPECT_EQ(lFile.Rest(), "4");

    // Commas do not separate the numbers of a vector.
    ASSERT_TRUE(lFile.NextLine());
    EXPECT_FALSE(lFile.GetVector(lVector, 1.0));
    // The first number alone would parse, yet the cursor stays before it: a vector is taken whole
    // or not at all.
    EXPECT_EQ(lFile.Rest(), "1,2,3");

    ASSERT_TRUE(lFile.NextLine());
    char lWord[8];
    // The maximum leaves out the terminator, so a buffer of 8 takes at most 7.
    ASSERT_TRUE(lFile.GetString(lWord, 7));
    EXPECT_STREQ(lWord, "word");
    EXPECT_EQ(lFile.Rest(), "other");
    EXPECT_FALSE(lFile.GetDouble(lValue, 1.0));
    int lInteger = 0;
    EXPECT_FALSE(lFile.GetInteger(lInteger));
    // The maximum cuts a string; the rest stays for the next read.
    ASSERT_TRUE(lFile.GetString(lWord, 3));
    EXPECT_STREQ(lWord, "oth");
    EkzString lString;
    ASSERT_TRUE(lFile.GetString(lString));
    EXPECT_STREQ(lString.Buffer(), "er");
    // A read stops at the end of the line and does not go on to the next one by itself.
    EXPECT_FALSE(lFile.GetString(lString));

    // An integer beyond 32 bits is no value.
    ASSERT_TRUE(lFile.NextLine());
    ASSERT_TRUE(lFile.GetInteger(lInteger));
    EXPECT_EQ(lInteger, 12);
    EXPECT_FALSE(lFile.GetInteger(lInteger));
    EXPECT_EQ(lFile.Rest(), "99999999999");

    // The exact infinity word is not scaled.
    ASSERT_TRUE(lFile.NextLine());
    ASSERT_TRUE(lFile.GetDouble(lValue, 2.0));
    EXPECT_TRUE(std::isinf(lValue));
    EXPECT_FALSE(lFile.GetDouble(lValue, 1.0));
}

TEST(EkzTextFile, CharactersArePeekedAndTakenWithoutSkipping)
{
    AsfFile lFile("ab c\n");
    char lCharacter = 0;
    ASSERT_TRUE(lFile.PeakChar(lCharacter));
    EXPECT_EQ(lCharacter, 'a');
    ASSERT_TRUE(lFile.GetChar(lCharacter));
    ASSERT_TRUE(lFile.GetChar(lCharacter));
    EXPECT_EQ(lCharacter, 'b');
    // The space is still there: unlike the value reads, GetChar does not skip delimiters, and the
    // next call returns it.
    EXPECT_EQ(lFile.Rest(), " c");
    ASSERT_TRUE(lFile.GetChar(lCharacter));
    ASSERT_TRUE(lFile.GetChar(lCharacter));
    EXPECT_FALSE(lFile.GetChar(lCharacter));
}

TEST(EkzTextFile, MessagesCarryTheFormatAndLineAndOnlyErrorAnswersTrue)
{
    AsfFile lFile("\n\n\n\n\n\nline seven\n", true);
    lFile.SetErrorCallback(Receive);
    gsLastMessage.clear();
    EXPECT_TRUE(lFile.Error("bad %s", "value"));
    EXPECT_EQ(gsLastMessage, "ASF read error (line 7): bad value");
    gsLastMessage.clear();
    // No warning callback is set yet, so the text goes nowhere. The answer is the same once there
    // is one.
    EXPECT_FALSE(lFile.Warning("ignored"));
    EXPECT_TRUE(gsLastMessage.empty());
    lFile.SetWarningCallback(Receive);
    EXPECT_FALSE(lFile.Warning("seen"));
    EXPECT_EQ(gsLastMessage, "ASF read warning (line 7): seen");

    // Without the verbose flag the callback is not called, but Error still answers true.
    AsfFile lQuiet("x\n", false);
    lQuiet.SetErrorCallback(Receive);
    gsLastMessage.clear();
    EXPECT_TRUE(lQuiet.Error("nothing"));
    EXPECT_TRUE(gsLastMessage.empty());
}

TEST(EkzTextFile, PrintIndentsTwoSpacesALevel)
{
    const std::string lPath = std::string(::testing::TempDir()) + std::to_string(getpid()) + "-ekz-textfile-print.txt";
    {
        EkzTextFile lFile("ASF", kAsfDelimiters, "#", true, false);
        EXPECT_EQ(lFile.Print(0, "%d", 1), -1);
        ASSERT_TRUE(lFile.Open(lPath.c_str(), "w"));
        // The result counts the formatted text alone: "OFFSET 1.5" and the line feed are 11
        // characters, without the 4 spaces of indentation.
        EXPECT_EQ(lFile.Print(2, "%s %g\n", "OFFSET", 1.5), 11);
        EXPECT_TRUE(lFile.Close());
    }
    std::ifstream lStream(lPath);
    std::string lText((std::istreambuf_iterator<char>(lStream)), std::istreambuf_iterator<char>());
    EXPECT_EQ(lText, "    OFFSET 1.5\n");
    std::remove(lPath.c_str());
}

TEST(EkzTextFile, NamesAreCleanedAndTheirTrailingNumberFound)
{
    struct Case
    {
        const char* mSource;
        const char* mName;
        int mLength;
        int mDigit;
    };
    // mDigit is the index where the trailing number starts, or the length when there is none.
    // Digits of a file extension do not count: "clip.mp4" gives 8, its length. In "walk.mpg12" the
    // number starts at 9, so the "1" straight after the letters is left out. Only spaces are
    // trimmed, so the tab stays, and a name with nothing left becomes "Default".
    const Case kCases[] = {
        {"  Bone12  ", "Bone12", 6, 4}, {"", "Default", 7, 7},       {"    ", "Default", 7, 7},
        {"123", "123", 3, 0},           {"ab1", "ab1", 3, 2},        {"clip.mp4", "clip.mp4", 8, 8},
        {"abc.sd7", "abc.sd7", 7, 7},   {"walk.mpg12", "walk.mpg12", 10, 9}, {"\tTab ", "\tTab", 4, 4},
    };
    for (const Case& lCase : kCases)
    {
        char lBuffer[32];
        // Starts at a value no case expects, so a call that leaves it unset fails.
        int lDigit = -1;
        EXPECT_EQ(UnSpaceBeginEndStringAndFindDigit(lCase.mSource, lBuffer, lDigit), lCase.mLength) << lCase.mSource;
        EXPECT_STREQ(lBuffer, lCase.mName);
        EXPECT_EQ(lDigit, lCase.mDigit) << lCase.mSource;
    }
}
