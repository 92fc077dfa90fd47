/*
 * Drives EkzExporter from Initialize through Export to its status, the written file and the
 * scene's document info. The fixture builds a manager, exporter, scene and generated source file;
 * tests that need the text format register it before they call Initialize, since that is when the
 * exporter picks a writer. State() is shared between that writer and the tests: switches are set
 * before an export, counters are read after it. A worker export is waited for by polling
 * IsExporting, or by the waiting that Initialize and Destroy do themselves. TearDown expects no
 * live block, so whatever a test makes has to be destroyed by it or go with the manager.
 */
#include "ekzsdk/fileio/ekzexporter.h"

#include "core/liveblocks.h"
#include "core/memorystream.h"
#include "ekzsdk/core/base/ekztimecode.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzwriterekz5.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/utils/ekzembeddedfilecallback.h"
#include "fileio/textsceneformat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <string>
#include <vector>

using namespace textformat;

namespace
{
// Returns the result stored by the last poll, the one that answers false. With no export running
// the loop ends at once, so a caller has to start the worker first.
bool WaitForExport(EkzExporter& pExporter)
{
    bool lResult = false;
    while (pExporter.IsExporting(lResult))
        EkzSleep(10);
    return lResult;
}

// The lines in order: the writer walks the tree depth first, the source lists it by levels.
std::vector<std::string> SortedLines(const std::string& pPath)
{
    // A file that cannot be opened gives an empty list, not a failure.
    std::ifstream lFile(pPath);
    std::vector<std::string> lLines;
    std::string lLine;
    while (std::getline(lFile, lLine))
        lLines.push_back(lLine);
    // Sorting drops the order but keeps duplicates, so a node written twice still makes the lists
    // differ.
    std::sort(lLines.begin(), lLines.end());
    return lLines;
}

class EkzExporterTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        // The base starts the block count, so it runs before anything is created here.
        AllLiveBlocks::SetUp();
        // State() lives outside the fixture. Without the reset, a setting such as mSleepPerNode
        // would carry over into the next test.
        ResetState();
        mManager = EkzManager::Create();
        mExporter = EkzExporter::Create(mManager, "exporter");
        mSource = TemporaryName("ekz-exporter-source.tsc");
        mTarget = TemporaryName("ekz-exporter-target.tsc");
        WriteTreeFile(mSource, 20);
        mScene = EkzScene::Create(mManager, "scene");
    }
    void TearDown() override
    {
        // A test that destroys the exporter itself sets the pointer to null, which keeps it from
        // being destroyed twice. The manager goes after the exporter, and the count is read only
        // once both are gone.
        if (mExporter)
            mExporter->Destroy();
        mManager->Destroy();
        std::remove(mSource.c_str());
        std::remove(mTarget.c_str());
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }

    // The twenty-node file, read through an importer.
    void ImportSource()
    {
        // Fills both IDs. It has to precede Initialize, or the importer would find no reader for
        // the source's extension.
        RegisterTextFormat(*mManager, mReaderID, mWriterID);
        EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
        // A failing ASSERT leaves this helper only; the calling test still runs on.
        ASSERT_TRUE(lImporter->Initialize(mSource.c_str()));
        ASSERT_TRUE(lImporter->Import(mScene));
        lImporter->Destroy();
        // The argument true counts the nodes of all levels, not just the direct children of the
        // root.
        ASSERT_EQ(mScene->GetRootNode()->GetChildCount(true), 20);
    }

    // The scene has no Destroy call of its own in TearDown: it goes with this manager.
    EkzManager* mManager = nullptr;
    EkzExporter* mExporter = nullptr;
    EkzScene* mScene = nullptr;
    std::string mSource;
    std::string mTarget;
    // Both IDs stay at -1 until RegisterTextFormat sets them; FailedExportsTellWhy reads the sign
    // to register just once.
    int mReaderID = -1;
    int mWriterID = -1;
};
} // namespace

TEST_F(EkzExporterTest, AnImportedTwentyNodeFileIsExportedAgainBlockingAndOnTheWorker)
{
    ImportSource();
    for (bool lNonBlocking : {false, true})
    {
        SCOPED_TRACE(lNonBlocking ? "non-blocking" : "blocking");
        // Removes the file of the first pass, so the second cannot succeed on what the blocking
        // export left.
        std::remove(mTarget.c_str());
        ProgressRecord lRecord;
        // The record lives for one pass, so the callback is set anew with the new record before
        // the next export.
        mExporter->SetProgressCallback(RecordProgress, &lRecord);
        ASSERT_TRUE(mExporter->Initialize(mTarget.c_str()));
        // No format is passed to Initialize: the writer is found through the file's extension.
        EXPECT_EQ(mExporter->GetFileFormat(), mWriterID);
        if (lNonBlocking)
        {
            ASSERT_TRUE(mExporter->Export(mScene, true));
            EXPECT_TRUE(WaitForExport(*mExporter));
            // The result is handed out once. After WaitForExport has collected it, another call
            // reports neither a running export nor a success.
            bool lAgain = false;
            EXPECT_FALSE(mExporter->IsExporting(lAgain));
            EXPECT_FALSE(lAgain);
        }
        else
            ASSERT_TRUE(mExporter->Export(mScene));
        EXPECT_TRUE(mExporter->GetStatus()) << mExporter->GetStatus().GetErrorString();
        EXPECT_EQ(SortedLines(mTarget), SortedLines(mSource));
        EXPECT_FLOAT_EQ(lRecord.mHighest, 100.0f);
        // Every export ends with the writer gone.
        EXPECT_EQ(State().mWritersAlive, 0);
        // The exporter stores the cleaned path in the document info, so the expected text goes
        // through the same cleaning.
        const EkzString lClean = EkzPathUtils::Clean(mTarget.c_str());
        EXPECT_STREQ(mScene->GetDocumentInfo()->Url.Get().Buffer(), lClean.Buffer());
        EXPECT_STREQ(mScene->GetDocumentInfo()->LastSavedUrl.Get().Buffer(), lClean.Buffer());
    }
}

TEST_F(EkzExporterTest, ACallbackAnsweringFalseAtHalfStopsTheExportAfterHalfTheNodes)
{
    ImportSource();
    for (bool lWriterTellsWhy : {true, false})
    {
        SCOPED_TRACE(lWriterTellsWhy ? "writer's status" : "silent writer");
        // With the flag set the writer reports its own text; without it the exporter has to supply
        // "Canceled" itself.
        State().mStatusOnCancel = lWriterTellsWhy;
        // The count would otherwise run on from the pass before.
        State().mNodesWritten = 0;
        ProgressRecord lRecord;
        // Ten of twenty nodes make 50 percent, so the callback answers false after the tenth. The
        // file then holds 11 lines, against 21 for a whole export: one line more than there are
        // nodes.
        lRecord.mStopAt = 50.0f;
        mExporter->SetProgressCallback(RecordProgress, &lRecord);
        ASSERT_TRUE(mExporter->Initialize(mTarget.c_str()));
        EXPECT_FALSE(mExporter->Export(mScene));
        EXPECT_EQ(State().mNodesWritten, 10);
        EXPECT_EQ(CountLines(mTarget), 11);
        EXPECT_EQ(mExporter->GetStatus().GetCode(), EkzStatus::eFailure);
        EXPECT_STREQ(mExporter->GetStatus().GetErrorString(),
                     lWriterTellsWhy ? "The write was canceled" : "Canceled");
    }
}

TEST_F(EkzExporterTest, AnInitializeDuringAWorkerExportWaitsAndTheFileIsWhole)
{
    ImportSource();
    // Slows the worker so that the checks below find it still busy: twenty nodes at 50 each add up
    // to 1000.
    State().mSleepPerNode = 50;
    ASSERT_TRUE(mExporter->Initialize(mTarget.c_str()));
    ASSERT_TRUE(mExporter->Export(mScene, true));
    // Starts as true and has to be true after the call as well: a running export does not report a
    // failure.
    bool lResult = true;
    EXPECT_TRUE(mExporter->IsExporting(lResult));
    EXPECT_TRUE(lResult);
    // Refused while busy, and the running export goes on.
    EXPECT_FALSE(mExporter->Export(mScene, true));
    EXPECT_FALSE(mExporter->Export(mScene));
    // Naming another file must not disturb the running export. Initialize returns only when the
    // worker is done, so the target can be counted right after it without polling.
    ASSERT_TRUE(mExporter->Initialize(mSource.c_str()));
    EXPECT_EQ(State().mWritersAlive, 0);
    EXPECT_EQ(CountLines(mTarget), 21);
    // The waiting Initialize has ended the export, so there is none left to report.
    EXPECT_FALSE(mExporter->IsExporting(lResult));

    // Destroying a busy exporter waits as well.
    std::remove(mTarget.c_str());
    ASSERT_TRUE(mExporter->Initialize(mTarget.c_str()));
    ASSERT_TRUE(mExporter->Export(mScene, true));
    mExporter->Destroy();
    // Tells TearDown that the exporter is already gone.
    mExporter = nullptr;
    EXPECT_EQ(CountLines(mTarget), 21);
    EXPECT_EQ(State().mWritersAlive, 0);
}

// Initialize accepts all of these names; the reason for the failure appears only after Export.
TEST_F(EkzExporterTest, FailedExportsTellWhy)
{
    struct Case
    {
        // Registration is not undone between rows, so once a row has asked for it the later rows
        // have it too.
        bool mRegister;
        std::string mName;
        bool mWithScene;
        const char* mText;
    };
    // The order matters: the unregistered row has to come first, and the row with mTarget last,
    // because its empty file is counted after the loop.
    const Case lCases[] = {
        // Unregistered: the native writer takes over and cannot create the file either.
        {false, TemporaryName("no-such-folder/ekz-exporter-none.tsc"), true, "File not created"},
        {true, "", true, "File not created"},
        {true, TemporaryName("no-such-folder/x.tsc"), true, "File not created"},
        // The file is created, then closed again: there is nothing to write.
        {true, mTarget, false, "No document to export"},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        // The sign of the ID keeps the format from being registered again by the third and fourth
        // rows.
        if (lCase.mRegister && mWriterID < 0)
            RegisterTextFormat(*mManager, mReaderID, mWriterID);
        EXPECT_TRUE(mExporter->Initialize(lCase.mName.c_str()));
        EXPECT_FALSE(mExporter->Export(lCase.mWithScene ? mScene : nullptr));
        EXPECT_EQ(mExporter->GetStatus().GetCode(), EkzStatus::eFailure);
        EXPECT_STREQ(mExporter->GetStatus().GetErrorString(), lCase.mText);
        EXPECT_EQ(State().mWritersAlive, 0);
    }
    EXPECT_EQ(CountLines(mTarget), 0);
}

TEST_F(EkzExporterTest, AStreamNeedsAWriterThatWritesIt)
{
    RegisterTextFormat(*mManager, mReaderID, mWriterID);
    MemoryStream lStream;
    ASSERT_TRUE(mExporter->Initialize(&lStream));
    // Without a file name there is no extension to go by, and the text writer is not chosen by
    // itself.
    EXPECT_EQ(mExporter->GetFileFormat(), 8);
    // Asking for the text writer by its ID is accepted here; it is Export that fails, and the
    // writer must be gone even then.
    ASSERT_TRUE(mExporter->Initialize(&lStream, nullptr, mWriterID));
    EXPECT_FALSE(mExporter->Export(mScene));
    EXPECT_STREQ(mExporter->GetStatus().GetErrorString(), "File not created");
    EXPECT_EQ(State().mWritersAlive, 0);
}

TEST_F(EkzExporterTest, TheWriterGetsTheVersionRenamingModeRateAndCallback)
{
    RegisterTextFormat(*mManager, mReaderID, mWriterID);
    EkzEmbeddedFileCallback* lCallback = EkzEmbeddedFileCallback::Create(mManager, "callback");
    ASSERT_TRUE(mExporter->Initialize(mTarget.c_str()));
    // A list of strings belonging to the current writer, so Initialize has to come first.
    const char** lVersions = mExporter->GetCurrentWritableVersions();
    ASSERT_NE(lVersions, nullptr);
    EXPECT_STREQ(lVersions[1], "TSC200");
    EXPECT_TRUE(mExporter->SetFileExportVersion("TSC200", EkzSceneRenamer::eEKZ_TO_DAE));
    // 1e-17 lies below the double epsilon of about 2.2e-16, so the writer's rate stays at 0.
    mExporter->SetResamplingRate(1e-17);
    ASSERT_TRUE(mExporter->Export(mScene));
    EXPECT_EQ(State().mExportVersion, "TSC200");
    EXPECT_EQ(State().mRenamingMode, EkzSceneRenamer::eEKZ_TO_DAE);
    // A rate no larger than the double epsilon is not handed down.
    EXPECT_EQ(State().mResamplingRate, 0.0);
    // The flag tells a null callback that was handed over from one that was not handed over at
    // all.
    EXPECT_TRUE(State().mWriteCallbackHanded);
    EXPECT_EQ(State().mWriteCallback, nullptr);

    mExporter->SetResamplingRate(24.0);
    mExporter->SetEmbeddedFileWriteCallback(lCallback);
    // A second export needs no new Initialize: the file name is kept.
    ASSERT_TRUE(mExporter->Export(mScene));
    EXPECT_EQ(State().mResamplingRate, 24.0);
    EXPECT_EQ(State().mWriteCallback, lCallback);
    lCallback->Destroy();
}

TEST_F(EkzExporterTest, TheDefaultRenderResolutionNeedsAModeAndAPositiveSize)
{
    struct Case
    {
        const char* mMode;
        double mW;
        double mH;
        bool mKept;
    };
    // The first four rows each break one condition: empty mode, zero width, negative height, zero
    // height. Only the last row meets them all.
    const Case lCases[] = {{"", 640, 480, false},
                           {"Custom", 0, 480, false},
                           {"Custom", 640, -1, false},
                           {"Custom", 640, 0, false},
                           {"Custom", 640, 480, true}};
    for (const Case& lCase : lCases)
    {
        // Clears what the pass before may have set, so each row starts without a resolution.
        mExporter->Initialize(mTarget.c_str());
        mExporter->SetDefaultRenderResolution("cam", lCase.mMode, lCase.mW, lCase.mH);
        const EkzIODefaultRenderResolution& lResolution =
            mExporter->GetFileHeaderInfo()->mDefaultRenderResolution;
        EXPECT_EQ(lResolution.mIsOK, lCase.mKept) << lCase.mMode << " " << lCase.mW << " " << lCase.mH;
    }
    // Initialize forgets it.
    mExporter->Initialize(mTarget.c_str());
    EXPECT_FALSE(mExporter->GetFileHeaderInfo()->mDefaultRenderResolution.mIsOK);
}

TEST_F(EkzExporterTest, DestroyingAnExporterSetsTheTimeCodeDefinitionBack)
{
    // The definition is set without naming an exporter, yet destroying the fixture's exporter
    // brings it back to 127.
    EkzExporter::TCSetDefinition(0);
    EXPECT_EQ(EkzTCGetDefinition(), 0);
    mExporter->Destroy();
    mExporter = nullptr;
    EXPECT_EQ(EkzTCGetDefinition(), 127);
}

TEST_F(EkzExporterTest, ATreeThatIsReplacedIsHandedToTheWriterAndACallersTreeSurvives)
{
    RegisterTextFormat(*mManager, mReaderID, mWriterID);
    ASSERT_TRUE(mExporter->Initialize(mTarget.c_str()));
    ASSERT_NE(mExporter->GetIOSettings(), nullptr);
    // GetExportOptions creates the writer that the export then uses.
    ASSERT_TRUE(mExporter->GetExportOptions());
    EXPECT_EQ(State().mWritersAlive, 1);
    EkzIOSettings* lMine = EkzIOSettings::Create(mManager, "mine");
    // The writer already exists at this point and was made with the first tree, so the two
    // replacements test what it is left holding.
    mExporter->SetIOSettings(lMine);
    EXPECT_EQ(mExporter->GetIOSettings(), lMine);
    mExporter->SetIOSettings(nullptr);
    EXPECT_EQ(mExporter->GetIOSettings(), nullptr);
    // The export succeeds although the exporter has no settings any more.
    ASSERT_TRUE(mExporter->Export(mScene));
    mExporter->SetIOSettings(lMine);
    mExporter->Destroy();
    mExporter = nullptr;
    // Reading the name shows that the exporter's end did not destroy a tree the caller made.
    EXPECT_STREQ(lMine->GetName(), "mine");
    lMine->Destroy();

    // An unknown extension falls back to the native writer, which names its file as native.
    EkzExporter* lOther = EkzExporter::Create(mManager, "other");
    const std::string lUnknown = TemporaryName("x.unknown");
    lOther->Initialize(lUnknown.c_str());
    EXPECT_TRUE(lOther->GetExportOptions());
    EXPECT_TRUE(lOther->Export(mScene)) << lOther->GetStatus().GetErrorString();
    lOther->Destroy();
    // The native writer adds its extension, so "x.unknown" ends up as "x.unknown.ekz". A result of
    // 0 proves that this file existed, and also cleans it up.
    EXPECT_EQ(std::remove((lUnknown + ".ekz").c_str()), 0);
}

TEST_F(EkzExporterTest, ATreeDestroyedByTheCallerIsNeverReadAgain)
{
    RegisterTextFormat(*mManager, mReaderID, mWriterID);
    for (const bool lOwnTree : {false, true})
    {
        SCOPED_TRACE(lOwnTree);
        // The first pass hands in a tree of the caller; in the second, null makes the exporter
        // create its own. Both have to behave alike once the tree is destroyed.
        EkzIOSettings* lGiven = lOwnTree ? nullptr : EkzIOSettings::Create(mManager, "given");
        ASSERT_TRUE(mExporter->Initialize(mTarget.c_str(), -1, lGiven));
        // The writer made now holds the tree as well.
        ASSERT_TRUE(mExporter->GetExportOptions());
        mExporter->GetIOSettings()->Destroy();
        EXPECT_EQ(mExporter->GetIOSettings(), nullptr);
        // Neither call may fall back on the tree the existing writer was given.
        EXPECT_FALSE(mExporter->GetExportOptions());
        EXPECT_FALSE(mExporter->Export(mScene));
        EXPECT_EQ(mExporter->GetStatus().GetCode(), EkzStatus::eFailure);
        EXPECT_STREQ(mExporter->GetStatus().GetErrorString(), "The IO settings given were destroyed");
    }
    // A new tree mends it; the exporter never destroys the gone one again.
    ASSERT_TRUE(mExporter->Initialize(mTarget.c_str()));
    EXPECT_TRUE(mExporter->Export(mScene)) << mExporter->GetStatus().GetErrorString();
    // The tree goes first, then the exporter, which must not destroy it a second time.
    mExporter->GetIOSettings()->Destroy();
    mExporter->Destroy();
    mExporter = nullptr;
}

TEST_F(EkzExporterTest, NestedVersionFiveScenesNeedAFileAndAScene)
{
    // The cast selects the overload that takes an EkzIO. No text format is registered in this
    // test, and none is needed.
    EXPECT_FALSE(mExporter->Export(mScene, static_cast<EkzIO*>(nullptr)));
    EXPECT_STREQ(mExporter->GetStatus().GetErrorString(), "File not created");
    EXPECT_FALSE(mExporter->GetExportOptions(static_cast<EkzIO*>(nullptr)));
    EkzStatus lIOStatus;
    EkzIO* lIO = EkzIO::Create(EkzIO::BinaryNormal, lIOStatus);
    // An EkzIO that has opened no file is enough to get the options.
    EXPECT_TRUE(mExporter->GetExportOptions(lIO));
    EkzDocument* lNotAScene = EkzDocument::Create(mManager, "document");
    EXPECT_FALSE(mExporter->Export(lNotAScene, lIO));
    EXPECT_EQ(mExporter->GetStatus().GetCode(), EkzStatus::eFailure);
    EXPECT_STREQ(mExporter->GetStatus().GetErrorString(), "Document not supported");

    EkzStatus lStatus;
    // The writer takes its settings from the exporter. As a local it ends with the test body,
    // before TearDown destroys the exporter and the manager.
    EkzWriterEkz5 lWriter(*mManager, *mExporter, 2, lStatus);
    EXPECT_EQ(lWriter.GetIOSettings(), mExporter->GetIOSettings());
    EXPECT_FALSE(lWriter.IsFileOpen());
    EkzDelete(lIO);
    lNotAScene->Destroy();
}
