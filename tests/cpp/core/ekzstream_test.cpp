#include "ekzsdk/core/ekzstream.h"

#include "core/memorystream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> ReadAllStrings(MemoryStream& pStream, int pSize, bool pStopAtWhiteSpace)
{
    std::vector<std::string> lTexts;
    std::vector<char> lBuffer(static_cast<size_t>(pSize));
    while (pStream.ReadString(lBuffer.data(), pSize, pStopAtWhiteSpace))
        lTexts.push_back(lBuffer.data());
    return lTexts;
}
} // namespace

TEST(EkzStream, ReadStringStopsAtLineEndsAndKeepsThem)
{
    MemoryStream lStream;
    lStream.mBytes = "ab\r\ncd\nefgh";
    EXPECT_EQ(ReadAllStrings(lStream, 3, false),
              (std::vector<std::string>{"ab", "\r", "\n", "cd", "\n", "ef", "gh"}));
    lStream.mPosition = 0;
    EXPECT_EQ(ReadAllStrings(lStream, 64, false), (std::vector<std::string>{"ab\r", "\n", "cd\n", "efgh"}));
}

TEST(EkzStream, ReadStringWordsConsumeOneWhiteSpaceWithoutSkippingMore)
{
    MemoryStream lStream;
    lStream.mBytes = "ab cd\t\tef\n";
    // The second tab ends an empty word: leading white space is not skipped.
    EXPECT_EQ(ReadAllStrings(lStream, 64, true), (std::vector<std::string>{"ab", "cd", "", "ef"}));
}

TEST(EkzStream, ReadStringAtTheEndLeavesTheBufferUntouched)
{
    MemoryStream lStream;
    char lBuffer[8];
    std::memcpy(lBuffer, "keep", 5);
    EXPECT_EQ(lStream.ReadString(lBuffer, sizeof(lBuffer), false), nullptr);
    EXPECT_STREQ(lBuffer, "keep");
    EXPECT_EQ(lStream.ReadString(lBuffer, 0, false), nullptr);
    EXPECT_EQ(lStream.ReadString(nullptr, 8, false), nullptr);
    // A size of 1 has room for the terminator only.
    lStream.mBytes = "x";
    EXPECT_EQ(lStream.ReadString(lBuffer, 1, false), lBuffer);
    EXPECT_STREQ(lBuffer, "");
    EXPECT_EQ(lStream.mPosition, 0u);
}
