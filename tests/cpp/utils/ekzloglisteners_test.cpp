/*
 * Sends messages to the file, console and callback log listeners and compares what comes out
 * literally. The fixture creates the manager before each test, because prefixes such as INFO and
 * WARNING come from it, and gives the test its own folder for log files and captured output.
 * Messages pass through Deliver or Stderr, which hand them to a listener and then destroy them.
 * Text read back from disk mostly goes through Entries, which strips the time stamps so that the
 * rest can be compared.
 */
#include "ekzsdk/core/base/ekzlocalization.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/utils/ekzlogcallback.h"
#include "ekzsdk/utils/ekzlogconsole.h"
#include "ekzsdk/utils/ekzlogfile.h"
#include "ekzsdk/utils/ekzlogmsg.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// A manager for the prefixes, and a folder of the test's own.
class EkzLogListenersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        std::string lTemplate = (std::filesystem::temp_directory_path() / "ekz-loglisteners-XXXXXX").string();
        ASSERT_NE(mkdtemp(lTemplate.data()), nullptr);
        mFolder = lTemplate;
    }
    void TearDown() override
    {
        std::error_code lError;
        // With lError passed in, a failed removal is reported there instead of thrown, so the
        // manager is still destroyed.
        std::filesystem::remove_all(mFolder, lError);
        mManager->Destroy();
    }

    std::string Path(const char* pName) const { return mFolder + "/" + pName; }

    static std::string Read(const std::string& pPath)
    {
        std::ifstream lFile(pPath, std::ios::binary);
        std::stringstream lText;
        lText << lFile.rdbuf();
        return lText.str();
    }

    // The lines with their 19-character time stamps checked and cut off.
    static std::vector<std::string> Entries(const std::string& pText)
    {
        std::vector<std::string> lEntries;
        std::istringstream lLines(pText);
        for (std::string lLine; std::getline(lLines, lLine);)
        {
            // Two leading spaces mark a continuation, which is joined to the entry before it with
            // its indent kept. Without an earlier entry the line has to pass the stamp check.
            if (lLine.compare(0, 2, "  ") == 0 && !lEntries.empty())
            {
                lEntries.back() += "\n" + lLine;
                continue;
            }
            EXPECT_GE(lLine.size(), 19u) << lLine;
            if (lLine.size() < 19)
                continue;
            EXPECT_EQ(lLine[4], '-');
            EXPECT_EQ(lLine[10], ' ');
            EXPECT_EQ(lLine[16], ':');
            lEntries.push_back(lLine.substr(19));
        }
        return lEntries;
    }

    // What the console listener writes to the standard error stream while pRun runs.
    std::string Stderr(EkzLogConsole& pConsole, const std::vector<EkzMessage*>& pMessages)
    {
        const std::string lPath = Path("stderr.txt");
        // Flushing first keeps text buffered earlier out of the capture, and the duplicate
        // descriptor keeps the real stream reachable until it is restored.
        std::fflush(stderr);
        const int lSaved = dup(fileno(stderr));
        FILE* lCapture = std::fopen(lPath.c_str(), "w");
        dup2(fileno(lCapture), fileno(stderr));
        for (EkzMessage* lMessage : pMessages)
            pConsole.ReceiveLogMessage(lMessage);
        // What is still buffered has to reach the capture file before the descriptor points back
        // to the real stream.
        std::fflush(stderr);
        dup2(lSaved, fileno(stderr));
        close(lSaved);
        std::fclose(lCapture);
        // The messages belong to this helper, so a caller must not use them after the call. Null
        // entries are allowed.
        for (EkzMessage* lMessage : pMessages)
            if (lMessage)
                lMessage->Destroy();
        return Read(lPath);
    }

    EkzManager* mManager = nullptr;
    std::string mFolder;
};

// Takes over the message and destroys it after delivery, so callers can pass a freshly created one
// inline.
void Deliver(EkzMessageListener& pListener, EkzMessage* pMessage)
{
    pListener.ReceiveLogMessage(pMessage);
    if (pMessage)
        pMessage->Destroy();
}
} // namespace

TEST_F(EkzLogListenersTest, AWarningIsOneLineAndEveryBreakInItContinuesTheEntry)
{
    EkzLogFile lLog(nullptr);
    lLog.SetFile(Path("log.txt").c_str(), true);
    Deliver(lLog, EkzLogMsg::CreateWarningLogMsg("disk full", nullptr));
    // The listener still has the file open here, so an entry must have reached the file by the
    // time delivery returns.
    const std::string lFirst = Read(Path("log.txt"));
    ASSERT_EQ(lFirst.size(), 19u + std::strlen(": WARNING: disk full\n"));
    EXPECT_EQ(lFirst.substr(19), ": WARNING: disk full\n");

    EkzLogMsg* lNamed = EkzLogMsg::CreateErrorLogMsg("cannot read {file}", nullptr);
    // The value holds three kinds of line break. Each is followed by two spaces in the log, so the
    // text shaped like a stamped entry stays part of the ERROR entry. Entries splits at line feeds
    // only, hence the lone carriage return stays inside the last line.
    lNamed->Add("file", "a.ekz\n2026-01-01 00:00:00: INFO: forged\r\nb\rc");
    Deliver(lLog, lNamed);
    // A backslash followed by n in the template counts as a break too, and the trailing one leaves
    // a line with nothing but its indent.
    Deliver(lLog, EkzLogMsg::CreateInfoLogMsg("one\\ntwo\\n", nullptr));
    Deliver(lLog, EkzLogMsg::CreateInfoLogMsg("", nullptr));
    EXPECT_EQ(Entries(Read(Path("log.txt"))),
              (std::vector<std::string>{
                  ": WARNING: disk full",
                  ": ERROR: cannot read a.ekz\n  2026-01-01 00:00:00: INFO: forged\r\n  b\r  c",
                  ": INFO: one\n  two\n  ", ": INFO: "}));
}

TEST_F(EkzLogListenersTest, OnlyLogMessagesAreWrittenButTheCallbackReceivesEverything)
{
    EkzLogFile lLog(nullptr);
    // Never opened: nothing at all.
    Deliver(lLog, EkzLogMsg::CreateInfoLogMsg("before", nullptr));
    EXPECT_FALSE(lLog.IsFileOpen());
    lLog.SetFile(Path("log.txt").c_str(), true);
    EkzLogConsole lConsole(nullptr);
    std::vector<EkzMessage*> lReceived;
    EkzLogCallback lCallback(nullptr);
    const EkzLogCallback::Callback lKeep = [](EkzMessage* pMessage, void* pData)
    { static_cast<std::vector<EkzMessage*>*>(pData)->push_back(pMessage); };
    lCallback.SetCallback(lKeep, &lReceived);

    EkzMessage* lOther = EkzMessage::Create("Other");
    EkzMessage* lPlain = EkzMessage::Create();
    // Claims the class without being a log message.
    EkzMessage* lPretender = EkzMessage::Create("EkzLogMsg:Info");
    // The class text and a raw text field are not enough: file and console write nothing for this
    // plain EkzMessage.
    lPretender->Add(EkzLogMsg::sRawMessageName, "pretend");
    for (EkzMessage* lMessage : {lOther, lPlain, lPretender, static_cast<EkzMessage*>(nullptr)})
    {
        lLog.ReceiveLogMessage(lMessage);
        lCallback.ReceiveLogMessage(lMessage);
    }
    EXPECT_EQ(lReceived, (std::vector<EkzMessage*>{lOther, lPlain, lPretender, nullptr}));
    // Stderr destroys the messages, so this comes after the pointer comparison; the later check
    // uses just the number received.
    EXPECT_EQ(Stderr(lConsole, {lOther, lPlain, lPretender, nullptr}), "");
    EXPECT_EQ(Read(Path("log.txt")), "");

    // Switched off, the callback is not called any more.
    lCallback.SetCallback(nullptr, &lReceived);
    Deliver(lCallback, EkzLogMsg::CreateInfoLogMsg("late", nullptr));
    EXPECT_EQ(lReceived.size(), 4u);
}

TEST_F(EkzLogListenersTest, TheConsoleKeepsBackslashesDropsEmptyTextsAndCutsLongOnes)
{
    EkzLogConsole lConsole(nullptr);
    const std::string lLong(2000, 'x');
    // Three messages give two entries, as the console writes nothing for the empty text. It keeps
    // the backslash and n as typed, while the real line feed starts an indented line.
    const std::string lText = Stderr(lConsole, {EkzLogMsg::CreateInfoLogMsg("a\\nb\nc", nullptr),
                                                EkzLogMsg::CreateInfoLogMsg("", nullptr),
                                                EkzLogMsg::CreateDebugLogMsg(lLong.c_str(), nullptr)});
    EXPECT_EQ(Entries(lText),
              (std::vector<std::string>{": INFO: a\\nb\n  c", ": DEBUG: " + lLong.substr(0, 1023)}));

    EkzLogFile lLog(nullptr);
    lLog.SetFile(Path("long.txt").c_str(), true);
    // Of the 2000 characters 1023 remain, not counting the prefix, the same as on the console.
    Deliver(lLog, EkzLogMsg::CreateDebugLogMsg(lLong.c_str(), nullptr));
    EXPECT_EQ(Entries(Read(Path("long.txt"))),
              (std::vector<std::string>{": DEBUG: " + lLong.substr(0, 1023)}));
}

TEST_F(EkzLogListenersTest, MessageFilesAreReadOnlyFromTheFolderAHostSet)
{
    EkzLocalization lEnglish("en");
    lEnglish.AddLocalizedMessage("Hello", nullptr, "Translated");
    const std::filesystem::path lRepository = Path("repository");
    std::filesystem::create_directories(lRepository);
    ASSERT_TRUE(SaveXLIFF(&lEnglish, (lRepository / "EKZLOG-en.xlf").string().c_str()));
    // This copy lies in the folder that becomes the working folder below, so a lookup there would
    // turn Hello into Translated.
    ASSERT_TRUE(SaveXLIFF(&lEnglish, Path("EKZLOG-en.xlf").c_str()));

    // A message file in the working folder is not looked at.
    const std::filesystem::path lWorking = std::filesystem::current_path();
    std::filesystem::current_path(mFolder);
    EkzLogConsole lConsole(nullptr);
    EXPECT_EQ(Entries(Stderr(lConsole, {EkzLogMsg::CreateInfoLogMsg("Hello", nullptr)})),
              (std::vector<std::string>{": INFO: Hello"}));
    // The working folder belongs to the whole process, so it is put back before TearDown removes
    // the test's folder.
    std::filesystem::current_path(lWorking);

    EkzLogConsole lLocalized(nullptr);
    lLocalized.GetLocalizationManager().SetLocalizationRepositoryFolder(lRepository.string().c_str());
    EXPECT_STREQ(lLocalized.GetLocalizationManager().GetLocalizationBaseNamePrefix(), "EKZLOG");
    EXPECT_EQ(Entries(Stderr(lLocalized, {EkzLogMsg::CreateInfoLogMsg("Hello", nullptr)})),
              (std::vector<std::string>{": INFO: Translated"}));
}

TEST_F(EkzLogListenersTest, SetFileAppendsOrTruncatesAndABadPathLeavesTheListenerSilent)
{
    const std::string lPath = Path("log.txt");
    {
        std::ofstream lFile(lPath);
        lFile << "kept\n";
    }
    EkzLogFile lLog(nullptr);
    lLog.SetFile(lPath.c_str(), false);
    Deliver(lLog, EkzLogMsg::CreateInfoLogMsg("added", nullptr));
    EXPECT_EQ(Read(lPath).substr(0, 5), "kept\n");
    EXPECT_EQ(Read(lPath).substr(5 + 19), ": INFO: added\n");

    // The folder missing is not created, so opening fails, and the file that was open before is
    // given up as well.
    lLog.SetFile(Path("missing/log.txt").c_str(), false);
    EXPECT_FALSE(lLog.IsFileOpen());
    Deliver(lLog, EkzLogMsg::CreateInfoLogMsg("lost", nullptr));

    // Truncating drops the kept and added lines, so one entry is left; the message after CloseFile
    // is not written.
    lLog.SetFile(lPath.c_str(), true);
    Deliver(lLog, EkzLogMsg::CreateInfoLogMsg("fresh", nullptr));
    lLog.CloseFile();
    Deliver(lLog, EkzLogMsg::CreateInfoLogMsg("closed", nullptr));
    EXPECT_EQ(Entries(Read(lPath)), (std::vector<std::string>{": INFO: fresh"}));
}
