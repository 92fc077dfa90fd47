#include "ekzsdk/fileio/ekzreader.h"

#include "core/liveblocks.h"
#include "core/memorystream.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/utils/ekzusernotification.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Opens files by name only, and remembers every name it was asked to open with what it held.
class NameOnlyReader : public EkzReader
{
public:
    NameOnlyReader(EkzManager& pManager, EkzStatus& pStatus) : EkzReader(pManager, 0, pStatus) {}
    NameOnlyReader(const NameOnlyReader& pReader) : EkzReader(pReader) {}

    bool FileOpen(const char* pFileName) override
    {
        mOpened.push_back(pFileName ? pFileName : "");
        std::ifstream lFile(mOpened.back(), std::ios::binary);
        std::stringstream lContent;
        lContent << lFile.rdbuf();
        mContent = lContent.str();
        return mOpenResult;
    }
    using EkzReader::FileOpen;
    bool FileClose() override { return true; }
    bool IsFileOpen() override { return false; }
    bool GetReadOptions(bool) override { return true; }
    bool Read(EkzDocument*) override { return true; }

    std::vector<std::string> mOpened;
    std::string mContent;
    bool mOpenResult = true;
};

// Hands out some bytes, then reports a read error.
class FailingStream : public MemoryStream
{
public:
    EkzUInt64 Read(void* pBuffer, EkzUInt64 pSize) const override
    {
        if (mPosition >= mFailAt)
        {
            mFailed = 1;
            return 0;
        }
        return MemoryStream::Read(pBuffer, std::min<EkzUInt64>(pSize, mFailAt - mPosition));
    }
    int GetError() const override { return mFailed; }
    void ClearError() override { mFailed = 0; }

    EkzUInt64 mFailAt = 0;
    mutable int mFailed = 0;
};

bool Exists(const std::string& pPath)
{
    struct stat lStat;
    return stat(pPath.c_str(), &lStat) == 0;
}

// The files of the temporary folder whose names begin with the prefix.
int CountTemporaryCopies()
{
    const std::string lFolder = EkzGetSystemTempPath().Buffer();
    int lCount = 0;
    const std::string lCommand = "ls '" + lFolder + "' | grep -c '^kekzreader'";
    if (FILE* lPipe = popen(lCommand.c_str(), "r"))
    {
        if (std::fscanf(lPipe, "%d", &lCount) != 1)
            lCount = 0;
        pclose(lPipe);
    }
    return lCount;
}

class EkzReaderTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        AllLiveBlocks::SetUp();
        // Copies land in a folder of the test's own, so that counting them sees only this test's.
        char lTemplate[] = "/tmp/ekz-reader-XXXXXX";
        ASSERT_NE(mkdtemp(lTemplate), nullptr);
        mFolder = lTemplate;
        EkzSetSystemTempPath((mFolder + "/").c_str());
        mManager = EkzManager::Create();
        mReader = EkzNew<NameOnlyReader>(*mManager, mStatus);
    }
    void TearDown() override
    {
        EkzDelete(mReader);
        mManager->Destroy();
        EkzSetSystemTempPath(nullptr);
        EXPECT_EQ(Live(), 0);
        std::system(("rm -rf '" + mFolder + "'").c_str());
        AllLiveBlocks::TearDown();
    }

    std::string mFolder;
    EkzStatus mStatus;
    EkzManager* mManager = nullptr;
    NameOnlyReader* mReader = nullptr;
};
} // namespace

TEST_F(EkzReaderTest, TheBaseOpenWithFlagsIsThePlainOpenByName)
{
    EXPECT_TRUE(mReader->FileOpen("some.file", EkzReader::eParseForStatistics));
    ASSERT_EQ(mReader->mOpened.size(), 1u);
    EXPECT_EQ(mReader->mOpened[0], "some.file");
    EXPECT_FALSE(mReader->FileOpen(static_cast<EkzStream*>(nullptr), nullptr));
    EXPECT_FALSE(mReader->SupportsStreams());
}

TEST_F(EkzReaderTest, OptionalOperationsTellWhenOnlyTheBaseAnswered)
{
    EXPECT_FALSE(mReader->UsesBaseDefault(EkzReader::eOpGetFrameRate));
    EkzTime::EMode lMode = EkzTime::eFrames30;
    EXPECT_FALSE(mReader->GetFrameRate(lMode));
    EXPECT_EQ(lMode, EkzTime::eDefaultMode);
    EXPECT_TRUE(mReader->UsesBaseDefault(EkzReader::eOpGetFrameRate));
    EXPECT_FALSE(mReader->GetAxisInfo(nullptr, nullptr));
    EXPECT_FALSE(mReader->GetStatistics(nullptr));
    mReader->SetProgressHandler(nullptr);
    EXPECT_TRUE(mReader->UsesBaseDefault(EkzReader::eOpGetAxisInfo));
    EXPECT_TRUE(mReader->UsesBaseDefault(EkzReader::eOpGetStatistics));
    EXPECT_TRUE(mReader->UsesBaseDefault(EkzReader::eOpSetProgressHandler));
    int lMajor = 9, lMinor = 9, lRevision = 9;
    mReader->GetVersion(lMajor, lMinor, lRevision);
    EXPECT_EQ(lMajor + lMinor + lRevision, 0);
    EXPECT_EQ(mReader->GetSceneInfo(), nullptr);
    EXPECT_EQ(mReader->GetTakeInfo(), nullptr);
    // Format id 0 is the built-in native reader's.
    EXPECT_TRUE(mReader->IsGenuine());
}

TEST_F(EkzReaderTest, TheFirstDefaultRenderResolutionStays)
{
    EkzString lCamera("unchanged"), lMode("unchanged");
    double lW = -1.0, lH = -1.0;
    EXPECT_FALSE(mReader->GetDefaultRenderResolution(lCamera, lMode, lW, lH));
    EXPECT_STREQ(lCamera.Buffer(), "unchanged");
    EXPECT_EQ(lW, -1.0);
    mReader->SetDefaultRenderResolution("Producer Perspective", "Fixed", 640.0, 480.0);
    mReader->SetDefaultRenderResolution("Other", "Custom", 1.0, 2.0);
    ASSERT_TRUE(mReader->GetDefaultRenderResolution(lCamera, lMode, lW, lH));
    EXPECT_STREQ(lCamera.Buffer(), "Producer Perspective");
    EXPECT_STREQ(lMode.Buffer(), "Fixed");
    EXPECT_EQ(lW, 640.0);
    EXPECT_EQ(lH, 480.0);
}

TEST_F(EkzReaderTest, ACopyHasARenderResolutionOfItsOwn)
{
    mReader->SetDefaultRenderResolution("Producer Perspective", "Fixed", 640.0, 480.0);
    NameOnlyReader* lCopy = EkzNew<NameOnlyReader>(*mReader);
    EkzString lCamera, lMode;
    double lW = 0.0, lH = 0.0;
    ASSERT_TRUE(lCopy->GetDefaultRenderResolution(lCamera, lMode, lW, lH));
    EXPECT_STREQ(lCamera.Buffer(), "Producer Perspective");
    EXPECT_EQ(lW, 640.0);
    EXPECT_TRUE(lCopy->IsGenuine());
    EkzDelete(lCopy);
    // The source's record is its own and outlives the copy.
    ASSERT_TRUE(mReader->GetDefaultRenderResolution(lCamera, lMode, lW, lH));
    EXPECT_STREQ(lMode.Buffer(), "Fixed");
}

TEST_F(EkzReaderTest, DuplicateNodeNamesAreListedOncePerName)
{
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    EkzNode* lRoot = lScene->GetRootNode();
    // Pre-order: Hips, Leg, Hips, Foot, Leg, Hips.
    const char* lNames[] = {"Hips", "Leg", "Hips", "Foot", "Leg", "Hips"};
    EkzNode* lParent = lRoot;
    for (const char* lName : lNames)
    {
        EkzNode* lNode = EkzNode::Create(lScene, lName);
        lParent->AddChild(lNode);
        lParent = lNode;
    }
    EkzString lMessage("Duplicate names found in motion.bvh:");
    EXPECT_FALSE(mReader->CheckDuplicateNodeNames(lRoot->GetChild(0), lMessage));
    EXPECT_STREQ(lMessage.Buffer(), "Duplicate names found in motion.bvh:\n    Hips\n    Leg");

    EkzString lUnchanged("none:");
    EXPECT_TRUE(mReader->CheckDuplicateNodeNames(lRoot->GetChild(0)->GetChild(0)->GetChild(0)->GetChild(0),
                                                 lUnchanged));
    EXPECT_STREQ(lUnchanged.Buffer(), "none:");
    EXPECT_TRUE(mReader->CheckDuplicateNodeNames(nullptr, lUnchanged));
}

TEST_F(EkzReaderTest, AFileOnDiskIsOpenedByItsOwnNameAndStaysTheCallers)
{
    EXPECT_FALSE(mReader->FileOpen(static_cast<EkzFile*>(nullptr)));
    const std::string lPath = mFolder + "/on-disk.bin";
    {
        std::ofstream lFile(lPath, std::ios::binary);
        lFile << "content";
    }
    EkzFile lFile;
    ASSERT_TRUE(lFile.Open(lPath.c_str(), EkzFile::eReadOnly));
    EXPECT_TRUE(mReader->FileOpen(&lFile));
    ASSERT_EQ(mReader->mOpened.size(), 1u);
    EXPECT_EQ(mReader->mOpened[0], lPath);
    EXPECT_STREQ(mReader->GetTemporaryCopyPath(), "");
    // Still open and usable: the reader did not delete it.
    EXPECT_TRUE(lFile.IsOpen());
    char lByte = 0;
    lFile.Seek(0);
    EXPECT_EQ(lFile.Read(&lByte, 1), 1u);
    EXPECT_EQ(lByte, 'c');
    lFile.Close();
}

TEST_F(EkzReaderTest, AFileWithoutAPathIsCopiedToAPrivateTemporaryFileRemovedWithTheReader)
{
    // Larger than one copy block, and not a multiple of it.
    std::string lBytes(100000, '\0');
    for (size_t i = 0; i < lBytes.size(); ++i)
        lBytes[i] = static_cast<char>(i * 7);
    EkzReadOnlyMemoryFile lFile(lBytes.data(), lBytes.size());
    ASSERT_TRUE(mReader->FileOpen(&lFile));
    ASSERT_EQ(mReader->mOpened.size(), 1u);
    const std::string lCopy = mReader->mOpened[0];
    EXPECT_EQ(lCopy, mReader->GetTemporaryCopyPath());
    EXPECT_EQ(lCopy.rfind(mFolder + "/kekzreader", 0), 0u) << lCopy;
    EXPECT_TRUE(mReader->mContent == lBytes);
    struct stat lStat;
    ASSERT_EQ(stat(lCopy.c_str(), &lStat), 0);
    EXPECT_EQ(lStat.st_mode & 0777, 0600u);
    EXPECT_TRUE(lFile.IsOpen());

    // A second open replaces the first copy.
    ASSERT_TRUE(mReader->FileOpen(&lFile));
    EXPECT_FALSE(Exists(lCopy));
    EXPECT_EQ(CountTemporaryCopies(), 1);
    EkzDelete(mReader);
    mReader = nullptr;
    EXPECT_EQ(CountTemporaryCopies(), 0);
}

TEST_F(EkzReaderTest, AFailedCopyOrOpenLeavesNoTemporaryFile)
{
    FailingStream lStream;
    lStream.mBytes.assign(70000, 'x');
    lStream.mFailAt = 40000;
    EkzFile lFile;
    ASSERT_TRUE(lFile.Open(&lStream, nullptr, "rb"));
    EXPECT_FALSE(mReader->FileOpen(&lFile));
    EXPECT_TRUE(mReader->mOpened.empty());
    EXPECT_EQ(CountTemporaryCopies(), 0);
    lFile.Close();

    std::string lBytes(10, 'y');
    EkzReadOnlyMemoryFile lMemory(lBytes.data(), lBytes.size());
    mReader->mOpenResult = false;
    EXPECT_FALSE(mReader->FileOpen(&lMemory));
    EXPECT_EQ(mReader->mOpened.size(), 1u);
    EXPECT_EQ(CountTemporaryCopies(), 0);
    EXPECT_STREQ(mReader->GetTemporaryCopyPath(), "");
}

TEST_F(EkzReaderTest, AMissingExtensionPluginIsOneWarningWithOneDetailPerNameAndVersion)
{
    // Without a notification nothing is reported, and nothing fails.
    mReader->PluginsRead("Absent", "1.0");
    EkzUserNotification* lUN = EkzUserNotification::Create(mManager, "", "session");
    mReader->PluginsRead("Absent", "1.0");
    mReader->PluginsRead("Absent", "1.0");
    mReader->PluginsRead("Absent", "2.0");
    const EkzAccumulatorEntry* lEntry = lUN->GetEntry(EkzUserNotification::eFileIONotify);
    ASSERT_NE(lEntry, nullptr);
    EXPECT_FALSE(lEntry->IsMuted());
    ASSERT_EQ(lEntry->GetDetailsCount(), 2);
    EXPECT_STREQ(
        lEntry->GetDetail(0)->Buffer(),
        "The EKZ plug-in cannot locate EKZ plug-in extension Absent version 1.0 that is associated with this "
        "file. The import process will continue without it, which may cause unexpected results.");
    EXPECT_EQ(lUN->GetNbDetails(), 3);

    // With no plug-in loaded, the hooks around a read do nothing.
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    mReader->PluginsReadBegin(*lScene);
    mReader->PluginsReadEnd(*lScene);
}
