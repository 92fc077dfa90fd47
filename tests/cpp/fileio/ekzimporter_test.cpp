/*
 * Drives an importer through whole imports of a small generated scene file and checks results,
 * status texts, object ownership and leaks. The fixture makes a fresh manager, importer and
 * 20-node text file for each test, and destroys the importer before the manager. Tests then
 * register a reader, bind a file with Initialize, and query the header or call Import, which runs
 * either in the caller or on a worker polled through IsImporting. The test readers are steered and
 * observed through shared state: State() for the text reader and gsNativeMajor for the native
 * probe. Tests that change the probe's version must therefore put it back.
 */
#include "ekzsdk/fileio/ekzimporter.h"

#include "core/liveblocks.h"
#include "core/memorystream.h"
#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/utils/ekzembeddedfilecallback.h"
#include "fileio/textsceneformat.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace textformat;

namespace
{
// A native-format reader whose files report the version it is given.
int gsNativeMajor = 7;

// Opening, reading and closing touch no disk and leave the document alone, so a test can bind this
// reader to a path that does not exist and look at the version handling by itself.
class NativeProbeReader : public EkzReader
{
public:
    NativeProbeReader(EkzManager& pManager, int pPluginID, EkzStatus& pStatus)
        : EkzReader(pManager, pPluginID, pStatus)
    {
        // Set in the constructor, so the importer can answer the default render resolution once
        // this reader is bound, although GetReadOptions fails.
        SetDefaultRenderResolution("cam", "Custom", 640.0, 480.0);
    }
    bool FileOpen(const char*) override { return mOpen = true; }
    using EkzReader::FileOpen;
    bool FileClose() override
    {
        mOpen = false;
        return true;
    }
    bool IsFileOpen() override { return mOpen; }
    // The major number is read from gsNativeMajor at the time of the call, so a test changes the
    // reported version by setting the global before the next Initialize. Minor 1 and revision 2
    // are non-zero on purpose: a reset to 0 is then visible.
    void GetVersion(int& pMajor, int& pMinor, int& pRevision) override
    {
        pMajor = gsNativeMajor;
        pMinor = 1;
        pRevision = 2;
    }
    // The failure is what the take and scene information queries meet: with it, the version test
    // expects 0 takes and a null scene info.
    bool GetReadOptions(bool) override { return false; }
    bool Read(EkzDocument*) override { return true; }

private:
    bool mOpen = false;
};

// The reader reports into the importer's own status, which is why a test can read the outcome from
// pImporter.GetStatus().
EkzReader* CreateNativeProbe(EkzManager& pManager, EkzImporter& pImporter, int, int pPluginID)
{
    return EkzNew<NativeProbeReader>(pManager, pPluginID, pImporter.GetStatus());
}

bool gsTrue = true;
// Answers come back as untyped pointers, so what they point to must outlive the call: hence static
// arrays, each ended by nullptr, and a global bool whose address is returned instead of its value.
void* NativeProbeInfo(EkzReader::EInfoRequest pRequest, int)
{
    static const char* sExtensions[] = {"nat", nullptr};
    static const char* sDescriptions[] = {"Native probe (*.nat)", nullptr};
    if (pRequest == EkzReader::eInfoExtension)
        return sExtensions;
    if (pRequest == EkzReader::eInfoDescriptions)
        return sDescriptions;
    if (pRequest == EkzReader::eReserved1)
        return &gsTrue;
    return nullptr;
}

// Polls the worker as a caller would.
bool WaitForImport(EkzImporter& pImporter)
{
    // Starts false so that an importer with nothing to report counts as a failure here.
    bool lResult = false;
    // The call that ends the loop is also the one that writes the result. It is handed out once,
    // so the value has to be kept from this call; asking again afterwards would lose it.
    while (pImporter.IsImporting(lResult))
        EkzSleep(10);
    return lResult;
}

class EkzImporterTest : public AllLiveBlocks
{
protected:
    // The base class and the shared reader state are reset before the manager exists, so that
    // blocks and flags from an earlier test do not count in this one. No reader is registered
    // here: tests that need the text format call Register() themselves.
    void SetUp() override
    {
        AllLiveBlocks::SetUp();
        ResetState();
        mManager = EkzManager::Create();
        mImporter = EkzImporter::Create(mManager, "importer");
        mPath = TemporaryName("ekz-importer-test.tsc");
        WriteTreeFile(mPath, 20);
    }
    void TearDown() override
    {
        // Null when a test destroyed the importer itself; such a test must also set mImporter to
        // nullptr, or it would be destroyed twice.
        if (mImporter)
            mImporter->Destroy();
        mManager->Destroy();
        std::remove(mPath.c_str());
        // Checked after both importer and manager are gone and before the base tears down, so a
        // block leaked by a test or by the importer fails that test.
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }

    // Also fills mReaderID and mWriterID, which stay -1 until then; a test can use a negative
    // mReaderID to tell that nothing is registered yet.
    void Register() { RegisterTextFormat(*mManager, mReaderID, mWriterID); }

    // The scene's nodes below the root, checked against the tree the file describes.
    static void ExpectTree(EkzScene& pScene, int pNodes)
    {
        // The ASSERTs in this helper return from the helper only; the calling test carries on
        // after a fatal failure here.
        EkzNode* lRoot = pScene.GetRootNode();
        ASSERT_EQ(lRoot->GetChildCount(true), pNodes);
        // Nodes are numbered as in a binary heap: the parent of node i is (i - 1) / 2 in whole
        // numbers. So n1 and n2 hang below n0, and n19 below n9. The loop starts at 1 because the
        // formula gives n0 no parent of its own.
        for (int i = 1; i < pNodes; ++i)
        {
            EkzNode* lNode = lRoot->FindChild(("n" + std::to_string(i)).c_str());
            ASSERT_NE(lNode, nullptr) << i;
            EXPECT_EQ(std::string(lNode->GetParent()->GetName()), "n" + std::to_string((i - 1) / 2));
        }
    }

    EkzManager* mManager = nullptr;
    EkzImporter* mImporter = nullptr;
    std::string mPath;
    int mReaderID = -1;
    int mWriterID = -1;
};
} // namespace

TEST_F(EkzImporterTest, ARunTimeFormatImportsATwentyNodeFileBlockingAndOnTheWorker)
{
    Register();
    // Both rounds use the same importer, so the second also shows that an importer can be
    // initialized again after a finished import.
    for (bool lNonBlocking : {false, true})
    {
        SCOPED_TRACE(lNonBlocking ? "non-blocking" : "blocking");
        ProgressRecord lRecord;
        mImporter->SetProgressCallback(RecordProgress, &lRecord);
        ASSERT_TRUE(mImporter->Initialize(mPath.c_str())) << mImporter->GetStatus().GetErrorString();
        // Initialize was given no format, so the importer had to find the registered reader from
        // the file itself.
        EXPECT_EQ(mImporter->GetFileFormat(), mReaderID);
        EkzScene* lScene = EkzScene::Create(mManager, "scene");
        if (lNonBlocking)
        {
            ASSERT_TRUE(mImporter->Import(lScene, true));
            EXPECT_TRUE(WaitForImport(*mImporter));
            // The result is handed out once.
            bool lAgain = false;
            EXPECT_FALSE(mImporter->IsImporting(lAgain));
            EXPECT_FALSE(lAgain);
        }
        else
            ASSERT_TRUE(mImporter->Import(lScene));
        EXPECT_TRUE(mImporter->GetStatus());
        ExpectTree(*lScene, 20);
        EXPECT_FLOAT_EQ(lRecord.mHighest, 100.0f);
        EXPECT_FLOAT_EQ(mImporter->GetProgress(), 100.0f);
        ASSERT_NE(lScene->GetDocumentInfo(), nullptr);
        // The document gets the cleaned path, not the string passed to Initialize, so the expected
        // value goes through the same Clean call.
        EXPECT_STREQ(lScene->GetDocumentInfo()->Url.Get().Buffer(),
                     EkzPathUtils::Clean(mPath.c_str()).Buffer());
        lScene->Destroy();
    }
}

TEST_F(EkzImporterTest, TheHeaderQueriesAnswerWhatTheReaderOffersAndTheDefaultsOtherwise)
{
    Register();
    ASSERT_TRUE(mImporter->Initialize(mPath.c_str()));
    int lMajor = 0, lMinor = 0, lRevision = 0;
    mImporter->GetFileVersion(lMajor, lMinor, lRevision);
    // The three parts are packed into one number to check them together: 10, 2 and 3 give 1000 +
    // 20 + 3 = 1023.
    EXPECT_EQ(lMajor * 100 + lMinor * 10 + lRevision, 1023);
    EkzAxisSystem lAxis;
    EkzSystemUnit lUnit;
    // One missing output pointer is enough to refuse the query, even when the other is valid.
    EXPECT_FALSE(mImporter->GetAxisInfo(nullptr, &lUnit));
    ASSERT_TRUE(mImporter->GetAxisInfo(&lAxis, &lUnit));
    EXPECT_TRUE(lAxis == EkzAxisSystem::TuvoZUp);
    EXPECT_TRUE(lUnit == EkzSystemUnit::m);
    EkzTime::EMode lMode = EkzTime::eDefaultMode;
    EXPECT_TRUE(mImporter->GetFrameRate(lMode));
    EXPECT_EQ(lMode, EkzTime::eFrames30);
    EkzStatistics lStatistics;
    EXPECT_FALSE(mImporter->GetStatistics(nullptr));
    ASSERT_TRUE(mImporter->GetStatistics(&lStatistics));
    EkzString lName;
    int lCount = 0;
    ASSERT_TRUE(lStatistics.GetItemPair(0, lName, lCount));
    EXPECT_STREQ(lName.Buffer(), "Node");
    EXPECT_EQ(lCount, 20);
    EXPECT_FALSE(mImporter->IsEKZ());

    // A reader that keeps the base defaults offers none of them.
    State().mOfferOptionalOperations = false;
    // The flag in State() changed, so the file is bound again before the queries are repeated.
    ASSERT_TRUE(mImporter->Initialize(mPath.c_str()));
    ASSERT_TRUE(mImporter->GetAxisInfo(&lAxis, &lUnit));
    EXPECT_TRUE(lAxis == EkzAxisSystem::TuvoYUp);
    EXPECT_TRUE(lUnit == EkzSystemUnit::cm);
    // Set to a value that differs from the earlier answer, eFrames30, to show that a refused query
    // leaves the argument as it was.
    lMode = EkzTime::ePAL;
    EXPECT_FALSE(mImporter->GetFrameRate(lMode));
    EXPECT_EQ(lMode, EkzTime::ePAL);
    // The same object held the "Node" item from before, so 0 items also proves that the query
    // empties what it is given. Unlike the frame rate, it still succeeds with nothing to offer.
    ASSERT_TRUE(mImporter->GetStatistics(&lStatistics));
    EXPECT_EQ(lStatistics.GetNbItems(), 0);

    // Nothing bound: everything at its default.
    mImporter->Initialize("");
    // The variables still hold the version read at the top of the test, so a sum of 0 means that
    // they were overwritten.
    mImporter->GetFileVersion(lMajor, lMinor, lRevision);
    EXPECT_EQ(lMajor + lMinor + lRevision, 0);
}

TEST_F(EkzImporterTest, FailedInitializationsTellWhyAndLeaveTheImporterClosed)
{
    const std::string lBad = TemporaryName("ekz-importer-bad.tsc");
    {
        // The stream lives in its own block so that it is flushed and closed before the importer
        // opens the file. The name has the text format's extension, so the reader is chosen and it
        // is the content that gets refused.
        std::ofstream lFile(lBad, std::ios::trunc);
        lFile << "something else\n";
    }
    struct Case
    {
        bool mRegister;
        std::string mName;
        EkzStatus::EStatusCode mCode;
        const char* mText;
    };
    // The order matters: the first case needs an empty registry for this format, and a
    // registration stays in place for the cases after it.
    const Case lCases[] = {
        {false, mPath, EkzStatus::eFailure, "None of the registered readers can process the file"},
        {true, "", EkzStatus::eFailure, "Uninitialized filename"},
        {true, lBad, EkzStatus::eInvalidFile, "Not a text scene"},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mText);
        // mReaderID turns non-negative with the first registration, so the format is registered
        // once although two cases ask for it.
        if (lCase.mRegister && mReaderID < 0)
            Register();
        EXPECT_FALSE(mImporter->Initialize(lCase.mName.c_str()));
        EXPECT_EQ(mImporter->GetStatus().GetCode(), lCase.mCode);
        EXPECT_STREQ(mImporter->GetStatus().GetErrorString(), lCase.mText);
        // A reader created during the failed attempt must already be gone, which is also why the
        // Import below has nothing to read with.
        EXPECT_EQ(State().mReadersAlive, 0);
        EkzScene* lScene = EkzScene::Create(mManager, "scene");
        EXPECT_FALSE(mImporter->Import(lScene));
        lScene->Destroy();
    }
    std::remove(lBad.c_str());
}

TEST_F(EkzImporterTest, AFailedReadNeverReportsSuccess)
{
    Register();
    ASSERT_TRUE(mImporter->Initialize(mPath.c_str()));
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    // A read that fails without a word.
    State().mFailReadSilently = true;
    // The reader returns false and sets no status, so the importer has to supply an error itself;
    // otherwise the status would still read as success.
    EXPECT_FALSE(mImporter->Import(lScene));
    EXPECT_EQ(mImporter->GetStatus().GetCode(), EkzStatus::eFailure);
    EXPECT_STREQ(mImporter->GetStatus().GetErrorString(), "Unknown error");
    // A status the reader set is kept.
    State().mFailReadSilently = false;
    // A plain document makes the text reader fail with its own message. The importer was not
    // initialized again in between, so a failed import leaves it usable for another attempt.
    EkzDocument* lNotAScene = EkzDocument::Create(mManager, "document");
    EXPECT_FALSE(mImporter->Import(lNotAScene));
    EXPECT_STREQ(mImporter->GetStatus().GetErrorString(), "Nothing to read into");
    lNotAScene->Destroy();
    lScene->Destroy();
}

TEST_F(EkzImporterTest, NativeFilesAboveVersionSevenAreRefusedAndOldOnesReadAsVersionFive)
{
    int lFirst = -1, lCount = 0;
    mManager->GetIOPluginRegistry()->RegisterReader(CreateNativeProbe, NativeProbeInfo, lFirst, lCount);
    // Just a name: this test writes no file there, and the probe opens whatever it is told to.
    const std::string lPath = TemporaryName("ekz-importer-probe.nat");
    EXPECT_TRUE(mImporter->Initialize(lPath.c_str()));
    EXPECT_TRUE(mImporter->IsEKZ());
    // Only a built-in format is the registry's native one.
    EXPECT_FALSE(mImporter->IsNativeExtension());
    EkzString lCamera, lMode;
    double lW = 0.0, lH = 0.0;
    ASSERT_TRUE(mImporter->GetDefaultRenderResolution(lCamera, lMode, lW, lH));
    EXPECT_STREQ(lCamera.Buffer(), "cam");
    EXPECT_DOUBLE_EQ(lW * lH, 640.0 * 480.0);

    // One above the highest accepted major version. The refusal carries its own status code, and
    // the message contains the number reported by the reader.
    gsNativeMajor = 8;
    EXPECT_FALSE(mImporter->Initialize(lPath.c_str()));
    EXPECT_EQ(mImporter->GetStatus().GetCode(), EkzStatus::eInvalidFileVersion);
    EXPECT_STREQ(mImporter->GetStatus().GetErrorString(),
                 "EKZ File version 8 is not supported in this product");

    gsNativeMajor = 3;
    ASSERT_TRUE(mImporter->Initialize(lPath.c_str()));
    // Minor and revision start at -1, so their sum is 0 only if both were written. The probe
    // reports 3.1.2 and the importer answers 5.0.0: the whole version is replaced, not just the
    // major number.
    int lMajor = 0, lMinor = -1, lRevision = -1;
    mImporter->GetFileVersion(lMajor, lMinor, lRevision);
    EXPECT_EQ(lMajor, 5);
    EXPECT_EQ(lMinor + lRevision, 0);
    // A native reader whose options cannot be read has no takes.
    EXPECT_EQ(mImporter->GetAnimStackCount(), 0);
    EXPECT_EQ(mImporter->GetSceneInfo(), nullptr);
    // The global outlives this test, and later tests in the same process expect the accepted
    // version.
    gsNativeMajor = 7;
}

TEST_F(EkzImporterTest, TakesAndSceneInformationComeFromTheReaderOnce)
{
    Register();
    ASSERT_TRUE(mImporter->Initialize(mPath.c_str()));
    EXPECT_EQ(mImporter->GetAnimStackCount(), 1);
    ASSERT_NE(mImporter->GetTakeInfo(0), nullptr);
    EXPECT_STREQ(mImporter->GetTakeInfo(0)->mName.Buffer(), "Take 001");
    // Valid indexes run from 0 to the count minus 1, here only 0; one step outside on either side
    // gives null instead of a failure.
    EXPECT_EQ(mImporter->GetTakeInfo(-1), nullptr);
    EXPECT_EQ(mImporter->GetTakeInfo(1), nullptr);
    // No option names a current take.
    EXPECT_TRUE(mImporter->GetActiveAnimStackName().IsEmpty());
    ASSERT_NE(mImporter->GetSceneInfo(), nullptr);

    // The document's own media folder survives the file's scene information; Url is the file.
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    // The scene gets its own information object before the import, so there is something for the
    // file's information to be merged into. Of the two fields checked, EmbeddedUrl keeps the
    // caller's value and LastSavedUrl takes the file's.
    lScene->SetDocumentInfo(EkzDocumentInfo::Create(mManager, "info"));
    lScene->GetDocumentInfo()->EmbeddedUrl.Set("mine");
    ASSERT_TRUE(mImporter->Import(lScene));
    EkzDocumentInfo* lInfo = lScene->GetDocumentInfo();
    EXPECT_STREQ(lInfo->EmbeddedUrl.Get().Buffer(), "mine");
    EXPECT_STREQ(lInfo->LastSavedUrl.Get().Buffer(), "saved-by-file");
    EXPECT_STREQ(lInfo->Url.Get().Buffer(), EkzPathUtils::Clean(mPath.c_str()).Buffer());
    lScene->Destroy();
}

TEST_F(EkzImporterTest, TheExtractionFolderAndTheReadCallbackReachTheReader)
{
    Register();
    EkzEmbeddedFileCallback* lCallback = EkzEmbeddedFileCallback::Create(mManager, "callback");
    EkzScene* lScene = EkzScene::Create(mManager, "scene");

    // An empty folder is not handed down.
    ASSERT_TRUE(mImporter->Initialize(mPath.c_str()));
    // A marker value: if the importer passed an empty folder down, the reader would overwrite it.
    State().mExtractionFolder = "untouched";
    mImporter->SetEmbeddingExtractionFolder(nullptr);
    EXPECT_TRUE(mImporter->GetEmbeddingExtractionFolder().IsEmpty());
    ASSERT_TRUE(mImporter->Import(lScene));
    EXPECT_EQ(State().mExtractionFolder, "untouched");
    EXPECT_EQ(State().mReadCallback, nullptr);

    mImporter->SetEmbeddingExtractionFolder("/tmp/media");
    mImporter->SetEmbeddedFileReadCallback(lCallback);
    // The folder and callback were set after Initialize and still reach the reader, so they are
    // handed over when the import starts.
    ASSERT_TRUE(mImporter->Import(lScene));
    EXPECT_EQ(State().mExtractionFolder, "/tmp/media");
    EXPECT_EQ(State().mReadCallback, lCallback);
    // Initialize forgets the callback.
    ASSERT_TRUE(mImporter->Initialize(mPath.c_str()));
    EXPECT_EQ(mImporter->GetEmbeddedFileReadCallback(), nullptr);
    lScene->Destroy();
    // Destroyed only after Initialize dropped it, so the importer holds no pointer to a dead
    // callback.
    lCallback->Destroy();
}

namespace
{
// The text format under the native extension, to stand in for the native reader.
void* TextAsNativeInfo(EkzReader::EInfoRequest pRequest, int)
{
    static const char* sExtensions[] = {"ekz", nullptr};
    static const char* sDescriptions[] = {"Text scene as native (*.ekz)", nullptr};
    if (pRequest == EkzReader::eInfoExtension)
        return sExtensions;
    if (pRequest == EkzReader::eInfoDescriptions)
        return sDescriptions;
    return nullptr;
}
} // namespace

TEST_F(EkzImporterTest, TheImporterOwnsTheFileObjectItIsGiven)
{
    // No reader for the native format: the file object goes at once.
    EkzFile* lFile = EkzNew<EkzFile>();
    // The importer takes the object over even when Initialize fails. The test must not delete it,
    // and must not use lFile again until it points to a new object.
    ASSERT_TRUE(lFile->Open(mPath.c_str(), EkzFile::eReadOnly, false));
    EXPECT_FALSE(mImporter->Initialize(lFile));
    EXPECT_STREQ(mImporter->GetStatus().GetErrorString(),
                 "None of the registered readers can process the file");
    EXPECT_EQ(mImporter->GetFile(), nullptr);

    // The file object form always reads through format 0: the text format takes its place for the
    // rest of this test. The same object given again, or a new one, is deleted exactly once.
    int lFirst = -1, lCount = 0;
    mManager->GetIOPluginRegistry()->RegisterReader(CreateTextReader, TextAsNativeInfo, lFirst, lCount, nullptr,
                                                    true);
    // The rest of the test depends on this: with another format number, the file objects below
    // would not reach the text reader.
    ASSERT_EQ(lFirst, 0);
    lFile = EkzNew<EkzFile>();
    ASSERT_TRUE(lFile->Open(mPath.c_str(), EkzFile::eReadOnly, false));
    ASSERT_TRUE(mImporter->Initialize(lFile)) << mImporter->GetStatus().GetErrorString();
    EXPECT_EQ(mImporter->GetFile(), lFile);
    // The object is both the old one and the new one here. The importer must not delete it as the
    // former file and then read from it; the import below would fail.
    ASSERT_TRUE(mImporter->Initialize(lFile));
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    ASSERT_TRUE(mImporter->Import(lScene));
    ExpectTree(*lScene, 20);
    lScene->Destroy();
    lFile = EkzNew<EkzFile>();
    ASSERT_TRUE(lFile->Open(mPath.c_str(), EkzFile::eReadOnly, false));
    // Replaces the first object, which the importer deletes at this point; the test has no delete
    // of its own for either.
    ASSERT_TRUE(mImporter->Initialize(lFile));
    // Destroying the importer deletes the last one; the fixture checks that every block is back.
}

TEST_F(EkzImporterTest, ATreeThatIsReplacedOrDroppedIsHandedToTheOpenReaderFirst)
{
    Register();
    ASSERT_TRUE(mImporter->Initialize(mPath.c_str()));
    EkzIOSettings* lOwned = mImporter->GetIOSettings();
    ASSERT_NE(lOwned, nullptr);
    EXPECT_STREQ(lOwned->GetName(), "IOSRoot");

    // Dropping the owned tree: the reader holds null, never the destroyed tree.
    mImporter->SetIOSettings(nullptr);
    EXPECT_EQ(mImporter->GetIOSettings(), nullptr);
    // Options read from no tree give their defaults.
    EXPECT_EQ(mImporter->GetAnimStackCount(), 1);
    EXPECT_TRUE(mImporter->GetActiveAnimStackName().IsEmpty());
    // Initializing again closes the former reader, which records the settings it held when it
    // died. That record is how the test sees what SetIOSettings passed on.
    ASSERT_TRUE(mImporter->Initialize(mPath.c_str()));
    EXPECT_EQ(State().mReaderSettingsAtDeath, nullptr);

    // A caller's tree replaces the owned one and reaches the reader; it outlives the importer.
    EkzIOSettings* lMine = EkzIOSettings::Create(mManager, "mine");
    mImporter->SetIOSettings(lMine);
    EXPECT_EQ(mImporter->GetIOSettings(), lMine);
    // Setting the tree that is already set must change nothing; the checks below still use lMine.
    mImporter->SetIOSettings(lMine);
    ASSERT_TRUE(mImporter->Initialize(mPath.c_str(), -1, nullptr));
    EXPECT_EQ(State().mReaderSettingsAtDeath, lMine);
    // Initialize without a tree keeps none of the caller's: it makes one of its own.
    EXPECT_NE(mImporter->GetIOSettings(), lMine);
    // Destroyed by hand so that the caller's tree can be checked afterwards; the name read below
    // shows that it was not destroyed along with the importer.
    mImporter->Destroy();
    mImporter = nullptr;
    EXPECT_STREQ(lMine->GetName(), "mine");
    lMine->Destroy();
}

TEST_F(EkzImporterTest, AWorkerImportIsWaitedForAndASecondOneIsRefused)
{
    Register();
    // Slows the read down at each node, so that the worker is still busy while the checks below
    // run.
    State().mSleepPerNode = 50;
    ASSERT_TRUE(mImporter->Initialize(mPath.c_str()));
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    EkzScene* lOther = EkzScene::Create(mManager, "other");
    ASSERT_TRUE(mImporter->Import(lScene, true));
    // Starts true and is expected to stay true: an answer of "still importing" does not report a
    // failure.
    bool lResult = true;
    EXPECT_TRUE(mImporter->IsImporting(lResult));
    EXPECT_TRUE(lResult);
    // Refused both as a worker import and as a blocking one. The refusals must leave the running
    // import alone, and lOther stays empty, as checked below.
    EXPECT_FALSE(mImporter->Import(lOther, true));
    EXPECT_FALSE(mImporter->Import(lOther));
    // Initialize waits for the running import before the reader goes.
    ASSERT_TRUE(mImporter->Initialize(mPath.c_str()));
    ExpectTree(*lScene, 20);
    EXPECT_EQ(lOther->GetRootNode()->GetChildCount(true), 0);
    // Initialize has waited for the worker and consumed its end, so no result is left to collect.
    EXPECT_FALSE(mImporter->IsImporting(lResult));

    // Destroying a busy importer waits too.
    ASSERT_TRUE(mImporter->Import(lOther, true));
    // The tree checked below is complete only if Destroy returned after the worker had finished.
    // The scenes are destroyed later, since the worker writes into them until then.
    mImporter->Destroy();
    mImporter = nullptr;
    ExpectTree(*lOther, 20);
    EXPECT_EQ(State().mReadersAlive, 0);
    lScene->Destroy();
    lOther->Destroy();
}

TEST_F(EkzImporterTest, RunningOutOfMemoryOnTheWorkerFailsTheImport)
{
    Register();
    ASSERT_TRUE(mImporter->Initialize(mPath.c_str()));
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    // Only the worker allocates until it ended.
    Limit(20);
    // Starting the import falls under the limit as well and must still succeed; it is the read on
    // the worker that has to run out.
    ASSERT_TRUE(mImporter->Import(lScene, true));
    bool lResult = true;
    // Polling continues until the worker has ended, because lifting the limit earlier could let
    // the read succeed. lResult starts true, so false must come from the import.
    while (mImporter->IsImporting(lResult))
        EkzSleep(10);
    // Lifted before the checks, which may allocate themselves.
    Unlimit();
    EXPECT_FALSE(lResult);
    EXPECT_EQ(mImporter->GetStatus().GetCode(), EkzStatus::eInsufficientMemory);
    lScene->Destroy();
}

TEST_F(EkzImporterTest, StreamsNeedAReaderThatReadsThem)
{
    Register();
    MemoryStream lStream;
    // The cast picks the stream overload; a bare nullptr would fit several pointer overloads of
    // Initialize.
    EXPECT_FALSE(mImporter->Initialize(static_cast<EkzStream*>(nullptr)));
    EXPECT_STREQ(mImporter->GetStatus().GetErrorString(), "Uninitialized filename");
    // A negative format comes from the stream: 7, the built-in HTR reader, which reads files only.
    EXPECT_FALSE(mImporter->Initialize(&lStream));
    EXPECT_EQ(mImporter->GetFileFormat(), 7);
    EXPECT_STREQ(mImporter->GetStatus().GetErrorString(), "Reader doesn't support streams");
    // The format is named outright this time, so the stream is not asked for one, and the text
    // reader refuses streams in the same way.
    EXPECT_FALSE(mImporter->Initialize(&lStream, nullptr, mReaderID));
    EXPECT_STREQ(mImporter->GetStatus().GetErrorString(), "Reader doesn't support streams");
    // The stream stays bound after a failed Initialize, unlike a file object, which is dropped. It
    // is a local variable here, so it remains the caller's.
    EXPECT_EQ(mImporter->GetStream(), &lStream);
}

TEST_F(EkzImporterTest, NestedVersionFiveScenesNeedAnOpenFileObject)
{
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    EXPECT_FALSE(mImporter->GetImportOptions(static_cast<EkzIO*>(nullptr)));
    EXPECT_STREQ(mImporter->GetStatus().GetErrorString(), "File not created");
    EXPECT_FALSE(mImporter->Import(lScene, static_cast<EkzIO*>(nullptr)));
    EXPECT_STREQ(mImporter->GetStatus().GetErrorString(), "File not created");

    // A file object with no file open has no main section to read from (the scene read through
    // one is told in the version-5 reader's tests).
    EkzStatus lIOStatus;
    // The file object reports into a status of its own, so the messages checked below are those
    // the importer wrote into its own status.
    EkzIO* lIO = EkzIO::Create(EkzIO::BinaryNormal, lIOStatus);
    EXPECT_FALSE(mImporter->GetImportOptions(lIO));
    EXPECT_STREQ(mImporter->GetStatus().GetErrorString(), "File not opened");
    EkzDocument* lNotAScene = EkzDocument::Create(mManager, "document");
    EXPECT_FALSE(mImporter->Import(lNotAScene, lIO));
    EXPECT_STREQ(mImporter->GetStatus().GetErrorString(), "Unknown error");

    // The version-5 reader reports into the status it was given and takes the importer's tree.
    EkzStatus lStatus;
    EkzIOSettings* lTree = EkzIOSettings::Create(mManager, "tree");
    // Must come before the reader is built, because the reader is expected to hold the importer's
    // tree as soon as it is constructed.
    mImporter->SetIOSettings(lTree);
    EkzReaderEkz5 lReader(*mManager, *mImporter, 3, lStatus);
    EXPECT_EQ(lReader.GetIOSettings(), lTree);
    EXPECT_FALSE(lReader.GetReadOptions(static_cast<EkzIO*>(nullptr)));
    EXPECT_STREQ(lStatus.GetErrorString(), "File not opened");
    EXPECT_FALSE(lReader.FileOpen(mPath.c_str()));
    // A status converts to true when there is no error, so false here means that the refused
    // FileOpen was recorded.
    EXPECT_FALSE(lStatus);
    // The importer lets go of the tree before it is destroyed, so it is not left pointing at it.
    mImporter->SetIOSettings(nullptr);
    lTree->Destroy();

    EkzDelete(lIO);
    lNotAScene->Destroy();
    lScene->Destroy();
}

#if !defined(__SANITIZE_ADDRESS__)
namespace
{
// Leaves the process a little address space only, so that no new thread stack fits.
void LimitAddressSpace()
{
    // The first number in statm is the total size of the process in pages. If it cannot be read,
    // the count stays 0 and the limit becomes just 1 MiB.
    long lPages = 0;
    if (FILE* lStatm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(lStatm, "%ld", &lPages) != 1)
            lPages = 0;
        std::fclose(lStatm);
    }
    rlimit lLimit;
    getrlimit(RLIMIT_AS, &lLimit);
    // Present size plus 1 MiB. With 10,000 pages of 4,096 bytes that is 40,960,000 + 1,048,576 =
    // 42,008,576 bytes. Small allocations still fit, but a thread stack of several MiB does not.
    // Only the soft limit changes; the hard one is passed back as getrlimit gave it.
    lLimit.rlim_cur = static_cast<rlim_t>(lPages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (1 << 20);
    setrlimit(RLIMIT_AS, &lLimit);
}
} // namespace

TEST_F(EkzImporterTest, AWorkerThatCannotStartLeavesTheImporterIdle)
{
    // A fresh process: one that ran threads before keeps their stacks for new ones.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the threadsafe style the child runs this test again from its start, so the setup up to
    // EXPECT_EXIT happens in both processes.
    Register();
    ASSERT_TRUE(mImporter->Initialize(mPath.c_str()));
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    // The limit applies to the child only. The child exits with 0 when Import returned false, the
    // importer is not busy, lResult kept its starting value and the status names the thread
    // failure; otherwise it exits with 1. Since _Exit also skips destructors, the outcome reaches
    // the parent through the exit code alone.
    EXPECT_EXIT(
        {
            LimitAddressSpace();
            const bool lStarted = mImporter->Import(lScene, true);
            bool lResult = true;
            const bool lBusy = mImporter->IsImporting(lResult);
            const bool lFailed = mImporter->GetStatus().GetCode() == EkzStatus::eFailure &&
                                 std::string(mImporter->GetStatus().GetErrorString()) ==
                                     "The import thread could not be started";
            // The child skips TearDown: its own copy of the file goes here.
            std::remove(mPath.c_str());
            std::_Exit(!lStarted && !lBusy && lResult && lFailed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // This is the parent's scene, which no import has touched; the parent goes on to the normal
    // TearDown and its leak check.
    lScene->Destroy();
}
#endif
