#include "ekzsdk/utils/ekzlogmsg.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
typedef std::vector<std::pair<std::string, std::string>> Entries;

Entries TableEntries()
{
    Entries lEntries;
    for (EkzLogMsg::PrefixTable::ConstIterator lIt = EkzLogMsg::sLogPrefixes.Begin();
         lIt != EkzLogMsg::sLogPrefixes.End(); ++lIt)
        lEntries.emplace_back(lIt->GetKey().Buffer(), lIt->GetValue().Buffer());
    return lEntries;
}

class EkzLogMsgPrefixTest : public LiveBlocks
{
protected:
    void TearDown() override
    {
        EkzLogMsg::sLogPrefixes.Clear();
        LiveBlocks::TearDown();
    }
};
} // namespace

TEST(EkzLogMsgTest, ClassNamesAreTheMessageClasses)
{
    EXPECT_STREQ(EkzLogMsg::sClassName, "EkzLogMsg");
    EXPECT_STREQ(EkzLogMsg::sDebugClassName, "EkzLogMsg:Debug");
    EXPECT_STREQ(EkzLogMsg::sInfoClassName, "EkzLogMsg:Info");
    EXPECT_STREQ(EkzLogMsg::sWarningClassName, "EkzLogMsg:Warning");
    EXPECT_STREQ(EkzLogMsg::sFatalClassName, "EkzLogMsg:Fatal");
    EXPECT_STREQ(EkzLogMsg::sErrorClassName, "EkzLogMsg:Error");
    EXPECT_STREQ(EkzLogMsg::sProgressClassName, "EkzLogMsg:Progress");
    EXPECT_STREQ(EkzLogMsg::sBeginOperationClassName, "EkzLogMsg:BeginOp");
    EXPECT_STREQ(EkzLogMsg::sEndOperationClassName, "EkzLogMsg:EndOp");
    EXPECT_STREQ(EkzLogMsg::sJournalInformationClassName, "EkzLogMsg:Journal");
}

TEST_F(EkzLogMsgPrefixTest, RegisteringKeepsOneEntryPerClassNameInByteOrder)
{
    EXPECT_TRUE(EkzLogMsg::sLogPrefixes.Empty());
    EkzLogMsg::RegisterMessagePrefix("EkzLogMsg:Warning", "WARNING");
    EkzLogMsg::RegisterMessagePrefix("EkzLogMsg", "LOG");
    EkzLogMsg::RegisterMessagePrefix("EkzLogMsg:BeginOp", "BEGIN-OP");
    EkzLogMsg::RegisterMessagePrefix("ekzlogmsg", "lower");
    // A later prefix replaces the earlier one.
    EkzLogMsg::RegisterMessagePrefix("EkzLogMsg:Warning", "WARN");
    EXPECT_EQ(TableEntries(), (Entries{{"EkzLogMsg", "LOG"},
                                       {"EkzLogMsg:BeginOp", "BEGIN-OP"},
                                       {"EkzLogMsg:Warning", "WARN"},
                                       {"ekzlogmsg", "lower"}}));
}

TEST_F(EkzLogMsgPrefixTest, NullTextsCountAsEmpty)
{
    EkzLogMsg::RegisterMessagePrefix(nullptr, "NONE");
    EkzLogMsg::RegisterMessagePrefix("EkzLogMsg:Info", nullptr);
    EXPECT_EQ(TableEntries(), (Entries{{"", "NONE"}, {"EkzLogMsg:Info", ""}}));
    EkzLogMsg::UnregisterMessagePrefix(nullptr);
    EXPECT_EQ(TableEntries(), (Entries{{"EkzLogMsg:Info", ""}}));
}

TEST_F(EkzLogMsgPrefixTest, UnregisteringRemovesOnlyThatNameAndFreesItsEntry)
{
    EkzLogMsg::RegisterMessagePrefix("EkzLogMsg:Debug", "DEBUG");
    EkzLogMsg::RegisterMessagePrefix("EkzLogMsg:Error", "ERROR");
    EXPECT_GT(Live(), 0);
    EkzLogMsg::UnregisterMessagePrefix("EkzLogMsg:Fatal");
    EkzLogMsg::UnregisterMessagePrefix("EkzLogMsg:debug");
    EXPECT_EQ(EkzLogMsg::sLogPrefixes.GetSize(), 2);
    EkzLogMsg::UnregisterMessagePrefix("EkzLogMsg:Debug");
    EXPECT_EQ(TableEntries(), (Entries{{"EkzLogMsg:Error", "ERROR"}}));
    EkzLogMsg::UnregisterMessagePrefix("EkzLogMsg:Error");
    EkzLogMsg::UnregisterMessagePrefix("EkzLogMsg:Error");
    EXPECT_TRUE(EkzLogMsg::sLogPrefixes.Empty());
    EXPECT_EQ(Live(), 0);
}
