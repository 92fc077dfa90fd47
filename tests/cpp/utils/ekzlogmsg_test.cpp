/*
 * Checks log messages from creation to the written line: the prefix table, fields and classes,
 * placeholders, translation, and the entry EkzLogFile writes. The prefix table is static, so its
 * state can carry over between tests: EkzLogMsgPrefixTest clears it after each of its tests, while
 * tests that need the default prefixes create an EkzManager first and destroy it at the end.
 * Messages belong to the test, which calls Destroy itself once the listener or Format has used
 * them.
 */
#include "ekzsdk/utils/ekzlogmsg.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
typedef std::vector<std::pair<std::string, std::string>> Entries;

// Copies the entries in the table's own order without sorting, so comparing the result also checks
// that order.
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
        // The static table outlives the test object, so it is emptied here for the next test, and
        // before the base class runs its own TearDown.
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
    // Five registrations leave four entries. In byte order a name comes before its own extensions,
    // and a capital E before a small e, so ekzlogmsg is last.
    EXPECT_EQ(TableEntries(), (Entries{{"EkzLogMsg", "LOG"},
                                       {"EkzLogMsg:BeginOp", "BEGIN-OP"},
                                       {"EkzLogMsg:Warning", "WARN"},
                                       {"ekzlogmsg", "lower"}}));
}

TEST_F(EkzLogMsgPrefixTest, NullTextsCountAsEmpty)
{
    EkzLogMsg::RegisterMessagePrefix(nullptr, "NONE");
    EkzLogMsg::RegisterMessagePrefix("EkzLogMsg:Info", nullptr);
    // A null name is stored under the empty key, and a null prefix as an empty value that still
    // counts as an entry. Unregistering null finds the same empty key again.
    EXPECT_EQ(TableEntries(), (Entries{{"", "NONE"}, {"EkzLogMsg:Info", ""}}));
    EkzLogMsg::UnregisterMessagePrefix(nullptr);
    EXPECT_EQ(TableEntries(), (Entries{{"EkzLogMsg:Info", ""}}));
}

TEST_F(EkzLogMsgPrefixTest, UnregisteringRemovesOnlyThatNameAndFreesItsEntry)
{
    EkzLogMsg::RegisterMessagePrefix("EkzLogMsg:Debug", "DEBUG");
    EkzLogMsg::RegisterMessagePrefix("EkzLogMsg:Error", "ERROR");
    EXPECT_GT(Live(), 0);
    // Neither name is in the table: one was not registered and the other differs in case, so both
    // entries stay.
    EkzLogMsg::UnregisterMessagePrefix("EkzLogMsg:Fatal");
    EkzLogMsg::UnregisterMessagePrefix("EkzLogMsg:debug");
    EXPECT_EQ(EkzLogMsg::sLogPrefixes.GetSize(), 2);
    EkzLogMsg::UnregisterMessagePrefix("EkzLogMsg:Debug");
    EXPECT_EQ(TableEntries(), (Entries{{"EkzLogMsg:Error", "ERROR"}}));
    EkzLogMsg::UnregisterMessagePrefix("EkzLogMsg:Error");
    // Removing a name a second time has no effect. With the last entry gone Live() is back at 0,
    // so the empty table holds nothing either.
    EkzLogMsg::UnregisterMessagePrefix("EkzLogMsg:Error");
    EXPECT_TRUE(EkzLogMsg::sLogPrefixes.Empty());
    EXPECT_EQ(Live(), 0);
}

// ---------------------------------------------------------------------------------------------
// Messages, fields and formatting.

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/utils/ekzlogfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

TEST(EkzLogMsgFieldsTest, TheFirstValueOfANameStaysAndClassesMatchWholeTokens)
{
    EkzLogMsg* lMessage = EkzLogMsg::CreateWarningLogMsg("disk full", nullptr);
    // Add returns the message for chaining. The second value for a is dropped, and a null value is
    // stored as empty text, so Get still finds the name.
    lMessage->Add("a", "x").Add("a", "y").Add("empty", nullptr);
    EkzString lValue("unchanged");
    // A missing name returns false and leaves the output string as it was.
    EXPECT_FALSE(lMessage->Get("missing", lValue));
    EXPECT_STREQ(lValue.Buffer(), "unchanged");
    EXPECT_TRUE(lMessage->Get("a", lValue));
    EXPECT_STREQ(lValue.Buffer(), "x");
    EXPECT_TRUE(lMessage->Get("empty", lValue));
    EXPECT_STREQ(lValue.Buffer(), "");
    EXPECT_TRUE(lMessage->Get(EkzLogMsg::sIDName, lValue));
    EXPECT_STREQ(lValue.Buffer(), "");
    // For the class EkzLogMsg:Warning the whole text matches, and so does either token beside the
    // colon. Part of a token, a trailing colon or another letter case does not.
    const char* lYes[] = {"EkzLogMsg:Warning", "EkzLogMsg", "Warning"};
    for (const char* lName : lYes)
        EXPECT_TRUE(lMessage->IsClass(lName)) << lName;
    const char* lNo[] = {"EkzLog", "EkzLogMsg:", "warning", ""};
    for (const char* lName : lNo)
        EXPECT_FALSE(lMessage->IsClass(lName)) << lName;
    lMessage->Destroy();

    EkzMessage* lPlain = EkzMessage::Create();
    EXPECT_TRUE(lPlain->IsClass(""));
    lPlain->Destroy();

    EkzStatus lStatus;
    // The status text is built printf style, so 7 gives "bad 7", and the creator takes it as the
    // raw text.
    lStatus.SetCode(EkzStatus::eFailure, "bad %d", 7);
    EkzLogMsg* lError = EkzLogMsg::CreateErrorLogMsg(lStatus, "id");
    EXPECT_TRUE(lError->Get(EkzLogMsg::sRawMessageName, lValue));
    EXPECT_STREQ(lValue.Buffer(), "bad 7");
    lError->Destroy();
}

TEST(EkzLogMsgFieldsTest, FormattingFillsPlaceholdersAndCutsToTheBuffer)
{
    struct Case
    {
        const char* mRaw;
        int mSize;
        bool mResult;
        const char* mText;
    };
    // A name runs from the opening brace to the first closing one, so {a{b} looks up a{b. Unknown
    // names, {} and an unclosed brace stay as written. A backslash directly before an opening
    // brace is dropped and makes the brace literal; before a closing brace it stays. The size
    // includes the terminator: abcd fits into 5, while abcde is cut to abcd and returns false.
    const Case lCases[] = {
        {"Copy of {file} failed ({code})", 64, true, "Copy of a.png failed ({code})"},
        {"{}", 16, true, "{}"},
        {"{a{b}", 16, true, "nested"},
        {"open { never closed", 64, true, "open { never closed"},
        {"\\{file} \\}", 64, true, "{file} \\}"},
        {"\\\\{file}", 64, true, "\\{file}"},
        {"abcd", 5, true, "abcd"},
        {"abcde", 5, false, "abcd"},
        {"x", 1, false, ""},
        {"{file} tail", 4, false, "a.p"},
    };
    for (const Case& lCase : lCases)
    {
        EkzLogMsg* lMessage = EkzLogMsg::CreateInfoLogMsg(lCase.mRaw, nullptr);
        lMessage->Add("file", "a.png").Add("a{b", "nested");
        char lBuffer[128];
        // The filler makes a missing terminator show up as # characters after the expected text.
        std::memset(lBuffer, '#', sizeof(lBuffer));
        EXPECT_EQ(lMessage->Format(lBuffer, lCase.mSize), lCase.mResult) << lCase.mRaw;
        EXPECT_STREQ(lBuffer, lCase.mText) << lCase.mRaw;
        lMessage->Destroy();
    }
    EkzLogMsg* lEmpty = EkzLogMsg::CreateInfoLogMsg("", nullptr);
    char lBuffer[8] = "keep";
    // False does not tell whether the buffer was written: cut text is stored, as in the cases
    // above, but without raw text the buffer is left alone.
    EXPECT_FALSE(lEmpty->Format(lBuffer, sizeof(lBuffer)));
    EXPECT_STREQ(lBuffer, "keep");
    EXPECT_FALSE(lEmpty->Format(nullptr, 8));
    lEmpty->Destroy();
}

TEST(EkzLogFileTest, LinesCarryStampPrefixAndTextAndOnlyLogMessagesAreWritten)
{
    char lTemplate[] = "/tmp/ekz-logfile-XXXXXX";
    ASSERT_NE(mkdtemp(lTemplate), nullptr);
    const std::string lFolder = lTemplate;
    const std::string lPath = lFolder + "/log.txt";
    // The manager registers the prefixes.
    EkzManager* lManager = EkzManager::Create();
    {
        EkzLogFile lLog(nullptr);
        EkzLogMsg* lIgnoredBeforeOpen = EkzLogMsg::CreateInfoLogMsg("before", nullptr);
        // Delivered before a file is set, this message is dropped and not kept for later, as the
        // exact size check below shows.
        lLog.ReceiveLogMessage(lIgnoredBeforeOpen);
        lIgnoredBeforeOpen->Destroy();
        lLog.SetFile(lPath.c_str(), true);
        ASSERT_TRUE(lLog.IsFileOpen());
        EkzLogMsg* lWarning = EkzLogMsg::CreateWarningLogMsg("disk full\\nsecond line", nullptr);
        lLog.ReceiveLogMessage(lWarning);
        lWarning->Destroy();
        EkzMessage* lOther = EkzMessage::Create("Other");
        lLog.ReceiveLogMessage(lOther);
        lOther->Destroy();
        lLog.ReceiveLogMessage(nullptr);
    }
    std::ifstream lFile(lPath);
    std::stringstream lText;
    lText << lFile.rdbuf();
    const std::string lLine = lText.str();
    // The written line break goes on in a line of its own entry.
    ASSERT_EQ(lLine.size(), 19u + std::strlen(": WARNING: disk full\n  second line\n"));
    EXPECT_EQ(lLine.substr(19), ": WARNING: disk full\n  second line\n");
    EXPECT_EQ(lLine[4], '-');
    EXPECT_EQ(lLine[13], ':');
    struct stat lStat;
    ASSERT_EQ(stat(lPath.c_str(), &lStat), 0);
    EXPECT_EQ(lStat.st_mode & 0777, 0600u);

    // Neither a link nor a folder is opened.
    const std::string lLink = lFolder + "/link.txt";
    // The link points to a log that can itself be opened, as the last SetFile shows, so it is the
    // link that is refused.
    ASSERT_EQ(symlink(lPath.c_str(), lLink.c_str()), 0);
    EkzLogFile lLog(nullptr);
    lLog.SetFile(lLink.c_str(), false);
    EXPECT_FALSE(lLog.IsFileOpen());
    lLog.SetFile(lFolder.c_str(), false);
    EXPECT_FALSE(lLog.IsFileOpen());
    // The name is kept even though opening failed, so IsFileOpen is what tells success.
    EXPECT_STREQ(lLog.GetFileName(), lFolder.c_str());
    lLog.SetFile(lPath.c_str(), false);
    EXPECT_TRUE(lLog.IsFileOpen());
    lLog.CloseFile();
    lManager->Destroy();
    std::system(("rm -rf '" + lFolder + "'").c_str());
}

// ---------------------------------------------------------------------------------------------
// Kinds, creators and localized formatting.

#include "ekzsdk/core/base/ekzlocalization.h"

namespace
{
// The result of Format is ignored. If nothing is written the caller gets 255 # characters, which
// match no expected text, and the terminator set at the end keeps that read within the buffer.
std::string Formatted(const EkzLogMsg& pMessage, const EkzLocalization* pLocalization = nullptr)
{
    char lBuffer[256];
    std::memset(lBuffer, '#', sizeof(lBuffer));
    pMessage.Format(lBuffer, sizeof(lBuffer), pLocalization);
    lBuffer[sizeof(lBuffer) - 1] = '\0';
    return lBuffer;
}
} // namespace

TEST(EkzLogMsgKindsTest, EveryCreatorGivesItsClassAndNumbersReachThePlaceholders)
{
    struct Case
    {
        EkzLogMsg* mMessage;
        const char* mClass;
        const char* mText;
    };
    // The creators run while this table is filled, and the loop destroys each message after its
    // checks. Numbers become short text: 10.0 gives 10 and 0.25 stays 0.25. The number comes
    // before the id for progress and plugin errors, but after it for begin operations.
    const Case lCases[] = {
        {EkzLogMsg::CreateDebugLogMsg("t", nullptr), "EkzLogMsg:Debug", "t"},
        {EkzLogMsg::CreateFatalLogMsg("t", "id"), "EkzLogMsg:Fatal", "t"},
        {EkzLogMsg::CreateEkzOOPCrashErrorLogMsg("t", nullptr), "EkzLogMsg:EkzOOPRendererCrash", "t"},
        {EkzLogMsg::CreateInsufficientDiskErrorLogMsg("t", nullptr), "EkzLogMsg:InsufficientDisk", "t"},
        {EkzLogMsg::CreateInsufficientMemoryErrorLogMsg("t", nullptr), "EkzLogMsg:InsufficientMemory", "t"},
        {EkzLogMsg::CreateEndOperationLogMsg("t", nullptr), "EkzLogMsg:EndOp", "t"},
        {EkzLogMsg::CreateJournalLogMsg("t", nullptr), "EkzLogMsg:Journal", "t"},
        {EkzLogMsg::CreateInvalidImageFilesLogMsg("t", nullptr), "EkzLogMsg:InvalidImages", "t"},
        {EkzLogMsg::CreateProgressLogMsg("at {progress}", 0.25, nullptr), "EkzLogMsg:Progress", "at 0.25"},
        {EkzLogMsg::CreateBeginOperationLogMsg("{granularity}/{initial_completeness}", nullptr, 10.0, 0.5),
         "EkzLogMsg:BeginOp", "10/0.5"},
        {EkzLogMsg::CreatePluginErrorLogMsg("code {EkzLogMsgMessageCode}", -42, nullptr),
         "EkzLogMsg:PluginError", "code -42"},
    };
    for (const Case& lCase : lCases)
    {
        EkzString lClass;
        ASSERT_TRUE(lCase.mMessage->Get(EkzMessage::sClassName, lClass));
        EXPECT_STREQ(lClass.Buffer(), lCase.mClass);
        EXPECT_TRUE(lCase.mMessage->IsClass(EkzLogMsg::sClassName)) << lCase.mClass;
        // GetClassName gives EkzLogMsg for each kind; the kind itself stands in the field read
        // above.
        EXPECT_STREQ(lCase.mMessage->GetClassName().Buffer(), "EkzLogMsg");
        EXPECT_EQ(Formatted(*lCase.mMessage), lCase.mText) << lCase.mClass;
        EkzString lID("unset");
        EXPECT_TRUE(lCase.mMessage->Get(EkzLogMsg::sIDName, lID));
        lCase.mMessage->Destroy();
    }
    EXPECT_STREQ(EkzLogMsg::sMessageCode, "EkzLogMsgMessageCode");
}

TEST(EkzLogMsgKindsTest, TheManagersDefaultPrefixesAndAHostsOwn)
{
    EkzManager* lManager = EkzManager::Create();
    EkzLogMsg* lInfo = EkzLogMsg::CreateInfoLogMsg("x", nullptr);
    EkzLogMsg* lPlugin = EkzLogMsg::CreatePluginErrorLogMsg("x", 1, nullptr);
    EkzLogMsg* lPlain = EkzLogMsg::Create(nullptr);
    EXPECT_STREQ(lInfo->GetMessagePrefix(), "INFO");
    // Plugin errors have no default prefix of their own, so they get LOG like a message without a
    // kind.
    EXPECT_STREQ(lPlugin->GetMessagePrefix(), "LOG");
    EXPECT_STREQ(lPlain->CopyMessagePrefix().Buffer(), "LOG");
    EkzLogMsg::RegisterMessagePrefix(EkzLogMsg::sPluginErrorClassName, "PLUGIN");
    // The message existed before the registration, so its prefix is looked up when asked for and
    // not fixed at creation.
    EXPECT_STREQ(lPlugin->CopyMessagePrefix().Buffer(), "PLUGIN");
    EkzLogMsg::UnregisterMessagePrefix(EkzLogMsg::sPluginErrorClassName);
    lInfo->Destroy();
    lPlugin->Destroy();
    lPlain->Destroy();
    lManager->Destroy();
}

TEST(EkzLogMsgKindsTest, ALocalizationReplacesTheTemplateByIdThenByTextAndTranslatesValues)
{
    EkzLocalization lLocalization("fr");
    lLocalization.AddLocalizedMessage("greet", nullptr, "Bonjour {who}");
    lLocalization.AddLocalizedMessage("Hello {who}", nullptr, "Salut {who}");
    lLocalization.AddLocalizedMessage("world", nullptr, "monde");
    struct Case
    {
        const char* mRaw;
        const char* mID;
        const char* mText;
    };
    // The id is looked up first, then the raw text. With greet the template becomes Bonjour {who},
    // and the value world becomes monde. The unknown id falls back to the text Hello {who}, giving
    // Salut monde. Bye {who} has no translation, so the raw template stays but its value is still
    // translated.
    const Case lCases[] = {{"Hello {who}", "greet", "Bonjour monde"},
                           {"Hello {who}", "unknown", "Salut monde"},
                           {"Bye {who}", nullptr, "Bye monde"}};
    for (const Case& lCase : lCases)
    {
        EkzLogMsg* lMessage = EkzLogMsg::CreateInfoLogMsg(lCase.mRaw, lCase.mID);
        lMessage->Add("who", "world");
        EXPECT_EQ(Formatted(*lMessage, &lLocalization), lCase.mText) << lCase.mRaw;
        lMessage->Destroy();
    }
    // No raw text: nothing, even when the id has a translation.
    EkzLogMsg* lEmpty = EkzLogMsg::CreateInfoLogMsg(nullptr, "greet");
    char lBuffer[8] = "keep";
    EXPECT_FALSE(lEmpty->Format(lBuffer, sizeof(lBuffer), &lLocalization));
    EXPECT_STREQ(lBuffer, "keep");
    lEmpty->Destroy();
}
