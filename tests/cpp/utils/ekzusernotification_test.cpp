/*
 * Checks the user notification of a manager: who owns it, how it gathers entries and details, and
 * how these reach extra devices, the log text and a log file. A typical test hands a notification
 * to an EkzManager, calls InitAccumulator, adds details, and reads them back by position, through
 * filtered iterators or through Output. The manager is the shared state, and destroying it takes
 * the notification it holds along, so a test frees by hand only what the manager no longer holds.
 * Tests built on AllLiveBlocks expect Live() to be zero once the manager is gone.
 */
#include "ekzsdk/utils/ekzusernotification.h"

#include "core/liveblocks.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzmanager.h"

#include <gtest/gtest.h>

namespace
{
// Tells when it is destroyed, so that a test can see the virtual destructor run.
class WatchedNotification : public EkzUserNotification
{
public:
    WatchedNotification(EkzManager* pManager, bool& pDestroyed)
        : EkzUserNotification(pManager, "log.txt", "session"), mDestroyed(pDestroyed)
    {
    }
    ~WatchedNotification() override { mDestroyed = true; }

private:
    // Refers to a local flag of the test. The flag must outlive the notification, because the
    // destructor writes to it.
    bool& mDestroyed;
};

// The block comes from EkzMalloc and the object from placement new, so it must end with a
// destructor call and EkzFree, not with delete. The caller owns it until SetUserNotification.
WatchedNotification* MakeNotification(EkzManager* pManager, bool& pDestroyed)
{
    return new (EkzMalloc(sizeof(WatchedNotification))) WatchedNotification(pManager, pDestroyed);
}

// Gives the tests a suite name of their own on the unchanged AllLiveBlocks fixture.
typedef AllLiveBlocks EkzUserNotificationTest;
} // namespace

TEST_F(EkzUserNotificationTest, DestroyFreesTheManagersNotificationAndForgetsIt)
{
    EkzManager* lManager = EkzManager::Create();
    // Nothing to destroy: neither a null manager nor one without a notification is a fault.
    EkzUserNotification::Destroy(nullptr);
    EkzUserNotification::Destroy(lManager);
    EXPECT_EQ(lManager->GetUserNotification(), nullptr);

    bool lDestroyed = false;
    WatchedNotification* lNotification = MakeNotification(lManager, lDestroyed);
    lManager->SetUserNotification(lNotification);
    EXPECT_EQ(lManager->GetUserNotification(), lNotification);
    EkzUserNotification::Destroy(lManager);
    EXPECT_TRUE(lDestroyed);
    // Were the pointer kept, the manager's own Destroy below would reach the freed notification
    // again.
    EXPECT_EQ(lManager->GetUserNotification(), nullptr);
    lManager->Destroy();
    EXPECT_EQ(Live(), 0);
}

TEST_F(EkzUserNotificationTest, TheManagerDestroysOnlyTheNotificationItHoldsLast)
{
    EkzManager* lManager = EkzManager::Create();
    bool lFirstDestroyed = false;
    bool lSecondDestroyed = false;
    WatchedNotification* lFirst = MakeNotification(lManager, lFirstDestroyed);
    lManager->SetUserNotification(lFirst);
    // Replacing it hands the first one back to the caller.
    lManager->SetUserNotification(MakeNotification(lManager, lSecondDestroyed));
    lManager->Destroy();
    EXPECT_TRUE(lSecondDestroyed);
    EXPECT_FALSE(lFirstDestroyed);

    // The manager has forgotten this one, so it is undone the way it was made: destructor first,
    // then the block. Otherwise Live() would not return to zero.
    lFirst->~WatchedNotification();
    EkzFree(lFirst);
    EXPECT_EQ(Live(), 0);
}

// ---------------------------------------------------------------------------------------------
// The accumulator.

#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/utils/ekzmessage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Keeps its log file in a folder of its own and records what reaches its extra devices.
class FolderNotification : public EkzUserNotification
{
public:
    FolderNotification(EkzManager* pManager, const char* pFolder, const char* pLogFileName)
        : EkzUserNotification(pManager, pLogFileName, "Session header"), mFolder(pFolder)
    {
    }
    // One text per call to SendToExtraDevices, in call order: the entry's name, "#" and the detail
    // id, or "null" for a call without an entry.
    std::vector<std::string> mSent;

protected:
    // Puts the log file straight into the test's folder, so "ekz.log" ends up as mFolder +
    // "/ekz.log".
    void GetLogFilePath(EkzString& pPath) override { pPath = mFolder.c_str(); }
    bool SendToExtraDevices(bool, const EkzAccumulatorEntry* pEntry, int pDetailId) override
    {
        mSent.push_back(pEntry ? std::string(pEntry->GetName().Buffer()) + "#" + std::to_string(pDetailId)
                               : std::string("null"));
        return true;
    }

private:
    std::string mFolder;
};

class RecordingListener : public EkzMessageListener
{
public:
    void ReceiveLogMessage(EkzMessage*) override { ++mCount; }
    int mCount = 0;
};

// A file that cannot be opened reads as empty text, so finding a message in the result also proves
// that the file exists.
std::string ReadAll(const std::string& pPath)
{
    std::ifstream lFile(pPath);
    std::stringstream lText;
    lText << lFile.rdbuf();
    return lText.str();
}

int CountOf(const std::string& pText, const std::string& pPart)
{
    int lCount = 0;
    // The search resumes one character after each hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    for (size_t lAt = pText.find(pPart); lAt != std::string::npos; lAt = pText.find(pPart, lAt + 1))
        ++lCount;
    return lCount;
}

// Gives each test an empty folder and a fresh manager, and does the leak check in TearDown, so a
// test body without any expectation can still fail there.
class EkzUserNotificationAccumulatorTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        AllLiveBlocks::SetUp();
        // A writable array, since mkdtemp replaces the X characters in place.
        char lTemplate[] = "/tmp/ekz-notification-XXXXXX";
        ASSERT_NE(mkdtemp(lTemplate), nullptr);
        mFolder = lTemplate;
        mManager = EkzManager::Create();
    }
    void TearDown() override
    {
        // The manager goes first: it destroys the notification, and only then can the live blocks
        // be counted and the folder with the log file be removed.
        mManager->Destroy();
        EXPECT_EQ(Live(), 0);
        std::system(("rm -rf '" + mFolder + "'").c_str());
        AllLiveBlocks::TearDown();
    }
    // The manager owns the result, so tests must not free it. InitAccumulator is left to the
    // caller because some tests look at the state before it.
    FolderNotification* Make(const char* pLogFileName = "")
    {
        FolderNotification* lNotification = new (EkzMalloc(sizeof(FolderNotification)))
            FolderNotification(mManager, mFolder.c_str(), pLogFileName);
        mManager->SetUserNotification(lNotification);
        return lNotification;
    }

    std::string mFolder;
    EkzManager* mManager = nullptr;
};
} // namespace

TEST_F(EkzUserNotificationAccumulatorTest, CreateReturnsTheManagersOneNotification)
{
    EkzUserNotification* lFirst = EkzUserNotification::Create(mManager, "", "first");
    ASSERT_NE(lFirst, nullptr);
    EXPECT_EQ(mManager->GetUserNotification(), lFirst);
    // While the manager holds a notification, Create returns that one, whatever file name and
    // header come with the call.
    EXPECT_EQ(EkzUserNotification::Create(mManager, "other.log", "second"), lFirst);
    EXPECT_EQ(EkzUserNotification::Create(nullptr, "", ""), nullptr);
}

TEST_F(EkzUserNotificationAccumulatorTest, InitialisationAddsThePredefinedEntriesInTheirOrder)
{
    FolderNotification* lUN = Make();
    // Before the initialisation both counts are -1, which tells this state from an initialised but
    // empty accumulator, where they are 0.
    EXPECT_EQ(lUN->GetNbEntries(), -1);
    EXPECT_EQ(lUN->GetNbDetails(), -1);
    // What is added before the initialisation is discarded by it.
    lUN->AddEntry(50, "early", "gone");
    lUN->InitAccumulator();
    EXPECT_EQ(lUN->GetNbEntries(), 8);
    EXPECT_EQ(lUN->GetNbDetails(), 0);
    EXPECT_EQ(lUN->GetEntry(50), nullptr);
    // GetEntryAt takes a position and GetEntry an id. With eight entries the valid positions are 0
    // to 7, and both 8 and -1 give null.
    EXPECT_EQ(lUN->GetEntryAt(6), lUN->GetEntry(EkzUserNotification::eFileIONotify));
    EXPECT_EQ(lUN->GetEntryAt(7), lUN->GetEntry(EkzUserNotification::eEmbedMediaNotify));
    EXPECT_EQ(lUN->GetEntryAt(8), nullptr);
    EXPECT_EQ(lUN->GetEntryAt(-1), nullptr);
    // Not every id of the enumeration has an entry after the initialisation, so the result of
    // GetEntry has to be checked for null.
    EXPECT_EQ(lUN->GetEntry(EkzUserNotification::eFileIONotifyMaterial), nullptr);
    const EkzAccumulatorEntry* lEntry = lUN->GetEntry(EkzUserNotification::eBindPoseInvalidRoot);
    ASSERT_NE(lEntry, nullptr);
    EXPECT_STREQ(lEntry->GetName().Buffer(), "BindPose - Invalid Argument");
    EXPECT_EQ(lEntry->GetClass(), EkzAccumulatorEntry::eError);
    // A predefined entry starts muted. Its first detail unmutes it, as the file entry shows in the
    // next test.
    EXPECT_TRUE(lEntry->IsMuted());
    EXPECT_STREQ(lUN->GetEntry(EkzUserNotification::eBindPoseRelativeMatrix)->GetName().Buffer(),
                 "BindPose - Mismatched Matrices");
}

TEST_F(EkzUserNotificationAccumulatorTest, DetailsAreKeptOncePerEntryAndEveryOccurrenceIsRecorded)
{
    FolderNotification* lUN = Make();
    lUN->InitAccumulator();
    const int lFileIO = EkzUserNotification::eFileIONotify;
    // An existing id keeps its entry as it was.
    EXPECT_EQ(lUN->AddEntry(lFileIO, "other", "other", EkzAccumulatorEntry::eError), lFileIO);
    EXPECT_STREQ(lUN->GetEntry(lFileIO)->GetName().Buffer(), "Reading or writing file.");

    // AddDetail returns the position of the occurrence, not of the stored text: the repeated
    // "scene.ekz" gets 1 although the entry still holds a single text.
    EXPECT_EQ(lUN->AddDetail(lFileIO, EkzString("scene.ekz")), 0);
    EXPECT_EQ(lUN->AddDetail(lFileIO, EkzString("scene.ekz")), 1);
    EXPECT_EQ(lUN->AddDetail(lFileIO), 2);
    EXPECT_EQ(lUN->AddDetail(lFileIO, static_cast<EkzNode*>(nullptr)), 3);
    // An unknown id returns -1 and records nothing, which is why four occurrences are counted
    // below and not six.
    EXPECT_EQ(lUN->AddDetail(-1, EkzString("x")), -1);
    EXPECT_EQ(lUN->AddDetail(999, EkzString("x")), -1);

    const EkzAccumulatorEntry* lEntry = lUN->GetEntry(lFileIO);
    EXPECT_FALSE(lEntry->IsMuted());
    EXPECT_EQ(lEntry->GetDetailsCount(), 1);
    EXPECT_EQ(lUN->GetNbDetails(), 4);
    // Only occurrence 0 brought a new text, stored as detail 0. The repeated text, the call
    // without text and the null node are recorded with -1.
    const int lExpected[] = {0, -1, -1, -1};
    for (int i = 0; i < 4; ++i)
    {
        EkzAccumulatorEntry* lAE = nullptr;
        EXPECT_EQ(lUN->GetDetail(i, lAE), lExpected[i]) << i;
        EXPECT_EQ(lAE, lEntry);
    }
    // Starts as a valid entry to show that a position past the end sets it to null. The result -2
    // means no such occurrence, while -1 means an occurrence without a text of its own.
    EkzAccumulatorEntry* lAE = lUN->GetEntryAt(0);
    EXPECT_EQ(lUN->GetDetail(4, lAE), -2);
    EXPECT_EQ(lAE, nullptr);

    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    EkzNode* lNode = EkzNode::Create(lScene, "Hip");
    // The overload for nodes stores the node's name as the detail's text.
    lUN->AddDetail(EkzUserNotification::eBindPoseNotAllAncestorsNodes, lNode);
    EXPECT_STREQ(lUN->GetEntry(EkzUserNotification::eBindPoseNotAllAncestorsNodes)->GetDetail(0)->Buffer(),
                 "Hip");
}

TEST_F(EkzUserNotificationAccumulatorTest, ResettingTheEntriesDropsTheOccurrencesThatPointIntoThem)
{
    FolderNotification* lUN = Make();
    lUN->InitAccumulator();
    lUN->AddDetail(EkzUserNotification::eFileIONotify, EkzString("a"));
    lUN->AddDetail(EkzUserNotification::eFileIONotify, EkzString("b"));
    lUN->ResetAccumulator();
    EXPECT_EQ(lUN->GetNbEntries(), 0);
    EXPECT_EQ(lUN->GetNbDetails(), 0);
    EkzAccumulatorEntry* lAE = nullptr;
    EXPECT_EQ(lUN->GetDetail(0, lAE), -2);
    // Nothing left to read after free.
    EXPECT_FALSE(lUN->Output(EkzUserNotification::eSequencedDetails, 0));
    // Here -1 asks for everything, which succeeds even when nothing is left to send, whereas
    // position 0 no longer exists and fails.
    EXPECT_TRUE(lUN->Output(EkzUserNotification::eSequencedDetails, -1));
    EXPECT_TRUE(lUN->mSent.empty());
}

TEST_F(EkzUserNotificationAccumulatorTest, FilteredIteratorsHoldSnapshotsOfTheUnmutedEntries)
{
    FolderNotification* lUN = Make();
    lUN->InitAccumulator();
    lUN->AddEntry(EkzUserNotification::eEntryStartID, "Info entry", "Told",
                  EkzAccumulatorEntry::eInformation);
    lUN->AddDetail(EkzUserNotification::eFileIONotify, EkzString("one.ekz"));
    lUN->AddDetail(EkzUserNotification::eFileIONotify, EkzString("two.ekz"));
    lUN->AddDetail(EkzUserNotification::eFileIONotify);
    lUN->AddDetail(EkzUserNotification::eEntryStartID, EkzString("note"));

    // The last argument leaves the details out of the copied entries, hence the count of 0 below
    // although two texts are stored.
    EkzUserNotificationFilteredIterator lWarnings(*lUN, EkzAccumulatorEntry::eWarning,
                                                  EkzUserNotification::eAccumulatorEntry, true);
    ASSERT_EQ(lWarnings.GetNbItems(), 1);
    // Next gives nothing until First has been called.
    EXPECT_EQ(lWarnings.Next(), nullptr);
    EkzAccumulatorEntry* lItem = lWarnings.First();
    ASSERT_NE(lItem, nullptr);
    EXPECT_STREQ(lItem->GetName().Buffer(), "Reading or writing file.");
    EXPECT_EQ(lItem->GetDetailsCount(), 0);
    EXPECT_EQ(lWarnings.Next(), nullptr);
    EXPECT_EQ(lWarnings.Next(), nullptr);
    // Running past the end twice does not move the position further, so one step back returns to
    // the last item.
    EXPECT_EQ(lWarnings.Previous(), lItem);

    // Classes combine as bits, and 7 covers warnings as well as information. With the details
    // kept, the file entry has two: its third occurrence came without a text.
    EkzUserNotificationFilteredIterator lAll(*lUN, 7, EkzUserNotification::eAccumulatorEntry, false);
    ASSERT_EQ(lAll.GetNbItems(), 2);
    EXPECT_EQ(lAll.First()->GetDetailsCount(), 2);

    // In sequence mode each occurrence becomes an item that carries only its own detail. The file
    // entry yields three, the last one empty, and "note" is left out because its entry is
    // information.
    EkzUserNotificationFilteredIterator lSequence(*lUN, EkzAccumulatorEntry::eWarning,
                                                  EkzUserNotification::eSequencedDetails);
    ASSERT_EQ(lSequence.GetNbItems(), 3);
    EXPECT_STREQ(lSequence.First()->GetDetail(0)->Buffer(), "one.ekz");
    EXPECT_STREQ(lSequence.Next()->GetDetail(0)->Buffer(), "two.ekz");
    EXPECT_EQ(lSequence.Next()->GetDetailsCount(), 0);

    // A snapshot: clearing the notification leaves the items alone.
    lUN->ClearAccumulator();
    EXPECT_EQ(lSequence.GetNbItems(), 3);
    EkzUserNotificationFilteredIterator lNothing(*lUN, 7, EkzUserNotification::eAccumulatorEntry, false);
    EXPECT_EQ(lNothing.GetNbItems(), 0);
    // Clearing removes the predefined entries as well, not just the details.
    EXPECT_EQ(lUN->GetEntry(EkzUserNotification::eFileIONotify), nullptr);
}

TEST_F(EkzUserNotificationAccumulatorTest, OutputGoesToTheExtraDevicesAndToTheLogWithSevenCharacterTags)
{
    FolderNotification* lUN = Make();
    lUN->InitAccumulator();
    // The value 3 sets the error and the warning bit together. The log below shows a single tag
    // for it, ERROR.
    lUN->AddEntry(20, "Both bits", "Error and warning", static_cast<EkzAccumulatorEntry::EClass>(3));
    lUN->AddEntry(21, "Told", "Information", EkzAccumulatorEntry::eInformation);
    lUN->AddDetail(20, EkzString("d1"));
    lUN->AddDetail(21);
    lUN->AddDetail(EkzUserNotification::eFileIONotify, EkzString("f.ekz"));

    // Every entry reaches the devices, muted ones too; only unmuted ones are logged.
    EXPECT_TRUE(lUN->Output());
    // One call for each entry: the eight predefined ones and the two added here.
    EXPECT_EQ(lUN->mSent.size(), 10u);
    const std::string lLog = lUN->GetLogText()->Buffer();
    EXPECT_EQ(CountOf(lLog, "[ERROR  ] Both bits - Error and warning d1"), 1);
    EXPECT_EQ(CountOf(lLog, "[INFO   ] Told - Information"), 1);
    EXPECT_EQ(CountOf(lLog,
                      "[WARNING] Reading or writing file. - While reading or writing a file the following "
                      "notifications have been raised. f.ekz"),
              1);
    EXPECT_EQ(CountOf(lLog, "BindPose"), 0);

    lUN->mSent.clear();
    EXPECT_TRUE(lUN->Output(EkzUserNotification::eSequencedDetails, 0, true));
    ASSERT_EQ(lUN->mSent.size(), 1u);
    // Occurrence 0 is "d1", the first detail of entry 20.
    EXPECT_EQ(lUN->mSent[0], "Both bits#0");
    // Only three occurrences were recorded, so position 5 fails.
    EXPECT_FALSE(lUN->Output(EkzUserNotification::eSequencedDetails, 5));
    EXPECT_FALSE(lUN->Output(EkzUserNotification::eAccumulatorEntry, -2));
    lUN->mSent.clear();
    // Entry mode treats a position past the end differently from sequence mode: the call succeeds
    // and the devices receive a null entry.
    EXPECT_TRUE(lUN->Output(EkzUserNotification::eAccumulatorEntry, 100, true));
    ASSERT_EQ(lUN->mSent.size(), 1u);
    EXPECT_EQ(lUN->mSent[0], "null");
    EXPECT_FALSE(lUN->OutputById(static_cast<EkzUserNotification::EEntryID>(77),
                                 EkzUserNotification::eSequencedDetails));
    // Sends a message straight out without making an entry of it, so the count stays at 10.
    EXPECT_TRUE(lUN->Output(EkzString("Once"), EkzString("Not stored"), EkzAccumulatorEntry::eWarning));
    EXPECT_EQ(CountOf(lUN->GetLogText()->Buffer(), "[WARNING] Once - Not stored"), 1);
    EXPECT_EQ(lUN->GetNbEntries(), 10);

    // The lowest set bit decides: 6 is binary 110, whose lowest set bit is bit 1. A class without
    // bits falls back to index 0.
    EXPECT_EQ(AEClassToIndex(static_cast<EkzAccumulatorEntry::EClass>(6)), 1);
    EXPECT_EQ(AEClassToIndex(static_cast<EkzAccumulatorEntry::EClass>(0)), 0);
    EXPECT_EQ(AEClassToIndex(EkzAccumulatorEntry::eInformation), 2);
}

TEST_F(EkzUserNotificationAccumulatorTest, TheLogFileIsPrivateAndGetsEachMessageOnce)
{
    FolderNotification* lUN = Make("ekz.log");
    lUN->InitAccumulator();
    // A second initialisation replaces the listener instead of adding one.
    lUN->InitAccumulator();
    EXPECT_EQ(mManager->GetMessageEmitter().GetListenerCount(), 1);
    lUN->AddDetail(EkzUserNotification::eFileIONotify, EkzString("scene.ekz"));
    lUN->OutputById(EkzUserNotification::eFileIONotify);
    const std::string lPath = mFolder + "/ekz.log";
    const std::string lText = ReadAll(lPath);
    EXPECT_EQ(CountOf(lText, ": WARNING: [WARNING] Reading or writing file. - "), 1) << lText;
    // Each initialisation writes the header, and finding both shows that the second one keeps what
    // the file already held.
    EXPECT_EQ(CountOf(lText, ": INFO: Session header\n"), 2) << lText;
    struct stat lStat;
    ASSERT_EQ(stat(lPath.c_str(), &lStat), 0);
    // The mask leaves the permission bits: reading and writing for the owner, nothing for others.
    EXPECT_EQ(lStat.st_mode & 0777, 0600u);

    // Clearing frees the listener even when the emitter no longer lists it.
    RecordingListener lOther;
    EkzMessageEmitter& lEmitter = mManager->GetMessageEmitter();
    lEmitter.AddListener(lOther);
    lUN->ClearAccumulator();
    EXPECT_EQ(lEmitter.GetListenerCount(), 1);
    // The listener is a local of this test while the emitter lives on until TearDown, so it has to
    // be taken off the list here.
    lEmitter.RemoveListener(lOther);
    lUN->ClearAccumulator();
}

TEST_F(EkzUserNotificationAccumulatorTest, ALinkUnderTheLogFileNameIsNotFollowed)
{
    const std::string lTarget = mFolder + "/target.txt";
    {
        // The inner scope closes the stream, so the text is on disk before the link is made.
        std::ofstream lFile(lTarget);
        lFile << "untouched";
    }
    ASSERT_EQ(symlink(lTarget.c_str(), (mFolder + "/ekz.log").c_str()), 0);
    FolderNotification* lUN = Make("ekz.log");
    lUN->InitAccumulator();
    lUN->AddDetail(EkzUserNotification::eFileIONotify, EkzString("scene.ekz"));
    lUN->Output();
    // The notification works on without its file.
    EXPECT_EQ(CountOf(lUN->GetLogText()->Buffer(), "scene.ekz"), 1);
    EXPECT_EQ(ReadAll(lTarget), "untouched");
}

TEST_F(EkzUserNotificationAccumulatorTest, DestroyingANotificationThatWasNeverClearedGivesEverythingBack)
{
    FolderNotification* lUN = Make("ekz.log");
    // Entry 30 is dropped by the initialisation below, so its memory has to be given back there
    // and not at the end.
    lUN->AddEntry(30, "Before", "Init");
    lUN->AddDetail(30, EkzString("kept until the end"));
    // The manager clears and frees it: no block and no listener may stay behind.
    lUN->InitAccumulator();
    // The expectation is in TearDown, which destroys the manager without a ClearAccumulator and
    // then compares Live() with zero.
    lUN->AddDetail(EkzUserNotification::eFileIONotify, EkzString("x"));
}

TEST(EkzAccumulatorEntryTest, ManyDistinctDetailsStayFindableAsTheIndexGrows)
{
    EkzAccumulatorEntry lEntry(EkzAccumulatorEntry::eWarning, "many", "details");
    const int kCount = 5000;
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(lEntry.AddDetailText(EkzString(("node" + std::to_string(i)).c_str())), i);
    // Equal texts, prefixes and texts of equal length are told apart.
    for (int i = 0; i < kCount; i += 7)
        EXPECT_EQ(lEntry.AddDetailText(EkzString(("node" + std::to_string(i)).c_str())), -1) << i;
    // A prefix of every stored text is still a new text and gets the next position, 5000.
    EXPECT_EQ(lEntry.AddDetailText(EkzString("node")), kCount);
    EXPECT_EQ(lEntry.GetDetailsCount(), kCount + 1);
    EXPECT_STREQ(lEntry.GetDetail(1234)->Buffer(), "node1234");

    // With false the copy takes the details along and still recognises a repeated text. With true,
    // as below, it starts without details.
    EkzAccumulatorEntry lCopy(lEntry, false);
    EXPECT_EQ(lCopy.GetDetailsCount(), kCount + 1);
    EXPECT_EQ(lCopy.AddDetailText(EkzString("node42")), -1);
    EkzAccumulatorEntry lBare(lEntry, true);
    EXPECT_EQ(lBare.GetDetailsCount(), 0);
    EXPECT_EQ(lBare.GetDetail(0), nullptr);
}

TEST_F(EkzUserNotificationAccumulatorTest, ClearingAfterTheLogWasSentElsewhereLeavesNoListenerBehind)
{
    FolderNotification* lUN = Make("ekz.log");
    lUN->InitAccumulator();
    EkzMessageEmitter lOther;
    // The initialisation put the listener on the manager's emitter. Clearing has to take it off
    // there, although messages now go to another emitter.
    lUN->SetLogMessageEmitter(&lOther);
    lUN->ClearAccumulator();
    EXPECT_EQ(mManager->GetMessageEmitter().GetListenerCount(), 0);
    // A message through the manager's emitter reaches no deleted listener.
    mManager->GetMessageEmitter().LogMessage(EkzMessage::Create());
}

namespace
{
// The folders and files directly in a folder.
std::vector<std::string> Entries(const std::string& pFolder)
{
    // Subfolders are listed but not entered, and the order is unspecified, so callers should rely
    // on the count or on a single name.
    std::vector<std::string> lNames;
    for (const auto& lEntry : std::filesystem::directory_iterator(pFolder))
        lNames.push_back(lEntry.path().filename().string());
    return lNames;
}
} // namespace

TEST_F(EkzUserNotificationAccumulatorTest, TheLogGoesIntoAPrivateFolderOfTheTemporaryFolder)
{
    ASSERT_TRUE(EkzSetSystemTempPath((mFolder + "/").c_str()));
    // Uses the base class, because FolderNotification would replace the choice of folder that is
    // tested here.
    EkzUserNotification* lUN = EkzUserNotification::Create(mManager, "sub/ekz.log", "Session header");
    // Restored before the first ASSERT that follows, so that a failure there cannot leave the
    // changed path to later tests.
    EkzSetSystemTempPath(nullptr);
    ASSERT_NE(lUN, nullptr);
    const std::vector<std::string> lMade = Entries(mFolder);
    ASSERT_EQ(lMade.size(), 1u);
    // A match at position 0 means that the name starts with this prefix.
    EXPECT_EQ(lMade[0].rfind("ekzlog-", 0), 0u) << lMade[0];
    const std::string lPrivate = mFolder + "/" + lMade[0];
    struct stat lStat;
    ASSERT_EQ(stat(lPrivate.c_str(), &lStat), 0);
    EXPECT_EQ(lStat.st_mode & 0777, 0700u);
    // The header is there without a call to InitAccumulator, so Create has initialised the
    // notification and made the subfolder "sub".
    EXPECT_EQ(CountOf(ReadAll(lPrivate + "/sub/ekz.log"), ": INFO: Session header\n"), 1);
    // Initialised again, it keeps its folder.
    lUN->InitAccumulator();
    EXPECT_EQ(Entries(mFolder).size(), 1u);
    EXPECT_EQ(CountOf(ReadAll(lPrivate + "/sub/ekz.log"), ": INFO: Session header\n"), 2);
}

TEST_F(EkzUserNotificationAccumulatorTest, ALogNameThatLeavesItsFolderWritesNoLog)
{
    ASSERT_TRUE(EkzSetSystemTempPath((mFolder + "/").c_str()));
    const std::string lAbsolute = mFolder + "/absolute.log";
    // An absolute path, two ways up out of the folder, a network share and a drive letter. The
    // third name goes down one level and up two, so it ends outside as well.
    for (const std::string& lName : {lAbsolute, std::string("../up.log"), std::string("a/../../b.log"),
                                     std::string("\\\\server\\share.log"), std::string("C:\\x.log")})
    {
        // Lives on the stack and is not handed to the manager, so each round clears it itself.
        EkzUserNotification lUN(mManager, lName.c_str(), "Session header");
        lUN.InitAccumulator();
        // A refused name costs only the file: the entries are set up as usual, but no listener is
        // registered.
        EXPECT_EQ(lUN.GetNbEntries(), 8) << lName;
        EXPECT_EQ(mManager->GetMessageEmitter().GetListenerCount(), 0) << lName;
        lUN.ClearAccumulator();
    }
    EkzSetSystemTempPath(nullptr);
    // Seen from a private folder inside mFolder, "../up.log" would land right here, as would the
    // absolute name. Not even the private folder is made.
    EXPECT_TRUE(Entries(mFolder).empty());
}
