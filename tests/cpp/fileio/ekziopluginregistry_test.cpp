#include "ekzsdk/fileio/ekziopluginregistry.h"

#include "core/liveblocks.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/fileio/ekzprogress.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A reader that tells through its version which entry made it: major the sub id, minor the id.
class ProbeReader : public EkzReader
{
public:
    ProbeReader(EkzManager& pManager, int pSubID, int pPluginID, EkzStatus& pStatus)
        : EkzReader(pManager, pPluginID, pStatus), mSubID(pSubID)
    {
    }
    void GetVersion(int& pMajor, int& pMinor, int& pRevision) override
    {
        pMajor = mSubID;
        pMinor = mPluginID;
        pRevision = 0;
    }
    bool FileOpen(const char*) override { return false; }
    using EkzReader::FileOpen;
    bool FileClose() override { return true; }
    bool IsFileOpen() override { return false; }
    bool GetReadOptions(bool) override { return true; }
    bool Read(EkzDocument*) override { return false; }

private:
    int mSubID;
};

std::vector<std::pair<int, int>> gsCreated;

EkzReader* CreateProbeReader(EkzManager& pManager, EkzImporter& pImporter, int pSubID, int pPluginID)
{
    gsCreated.push_back(std::make_pair(pSubID, pPluginID));
    return EkzNew<ProbeReader>(pManager, pSubID, pPluginID, pImporter.GetStatus());
}

EkzReader* CreateNothing(EkzManager&, EkzImporter&, int pSubID, int pPluginID)
{
    gsCreated.push_back(std::make_pair(pSubID, pPluginID));
    return nullptr;
}

// Info functions: each answers from its own null-terminated lists.
struct InfoLists
{
    const char** mExtensions;
    const char** mDescriptions;
    const char** mVersions;
    int mNativeIndex;
};

bool gsTrue = true;

void* Answer(const InfoLists& pLists, int pRequest, int pIndex)
{
    switch (pRequest)
    {
    case 0:
        return pLists.mExtensions;
    case 1:
        return pLists.mDescriptions;
    case 2:
        return pLists.mVersions;
    case 0xFBFB:
        return pIndex == pLists.mNativeIndex ? &gsTrue : nullptr;
    default:
        return nullptr;
    }
}

const char* gsTwoExtensions[] = {"aaa", "bbb", nullptr};
const char* gsTwoDescriptions[] = {"Format AAA (*.aaa)", "Format BBB (*.bbb)", nullptr};
const char* gsVersions[] = {"AAA100", "AAA200", nullptr};
void* InfoTwo(EkzReader::EInfoRequest pRequest, int pIndex)
{
    static const InfoLists sLists = {gsTwoExtensions, gsTwoDescriptions, nullptr, 1};
    return Answer(sLists, pRequest, pIndex);
}
void* WriterInfoTwo(EkzWriter::EInfoRequest pRequest, int pIndex)
{
    static const InfoLists sLists = {gsTwoExtensions, gsTwoDescriptions, gsVersions, 0};
    return Answer(sLists, pRequest, pIndex);
}

void* InfoNothing(EkzReader::EInfoRequest, int)
{
    return nullptr;
}

const char* gsNoExtension[] = {nullptr};
void* InfoEmpty(EkzReader::EInfoRequest pRequest, int pIndex)
{
    static const InfoLists sLists = {gsNoExtension, gsNoExtension, nullptr, -1};
    return Answer(sLists, pRequest, pIndex);
}

// The description list ends after its first text: the later entries get none.
const char* gsThreeExtensions[] = {"s1", "s2", "s3", nullptr};
const char* gsOneDescription[] = {"Short one", nullptr};
void* InfoShortDescriptions(EkzReader::EInfoRequest pRequest, int pIndex)
{
    static const InfoLists sLists = {gsThreeExtensions, gsOneDescription, nullptr, -1};
    return Answer(sLists, pRequest, pIndex);
}
const char* gsNoDescriptionExtensions[] = {"nd", nullptr};
void* InfoNoDescriptions(EkzReader::EInfoRequest pRequest, int pIndex)
{
    static const InfoLists sLists = {gsNoDescriptionExtensions, nullptr, nullptr, -1};
    return Answer(sLists, pRequest, pIndex);
}

// A new format first, then one whose extension exists already.
const char* gsOverrideExtensions[] = {"ccc", "AAA", nullptr};
const char* gsOverrideDescriptions[] = {"Format CCC", "Format AAA again", nullptr};
void* InfoOverride(EkzReader::EInfoRequest pRequest, int pIndex)
{
    static const InfoLists sLists = {gsOverrideExtensions, gsOverrideDescriptions, nullptr, -1};
    return Answer(sLists, pRequest, pIndex);
}

class EkzIOPluginRegistryTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        AllLiveBlocks::SetUp();
        gsCreated.clear();
        mManager = EkzManager::Create();
        mRegistry = mManager->GetIOPluginRegistry();
        mImporter =
            static_cast<EkzImporter*>(mManager->CreateNewObjectFromClassId(EkzImporter::ClassId, "importer"));
        mExporter =
            static_cast<EkzExporter*>(mManager->CreateNewObjectFromClassId(EkzExporter::ClassId, "exporter"));
    }
    void TearDown() override
    {
        mManager->Destroy();
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }

    void RegisterTwo(int& pFirst, int& pCount)
    {
        mRegistry->RegisterReader(CreateProbeReader, InfoTwo, pFirst, pCount);
    }

    // The sub id and id that the entry's creator receives.
    std::pair<int, int> CreatedFor(int pID)
    {
        gsCreated.clear();
        EkzReader* lReader = mRegistry->CreateReader(*mManager, *mImporter, pID);
        EkzDelete(lReader);
        return gsCreated.empty() ? std::make_pair(-100, -100) : gsCreated.back();
    }

    EkzManager* mManager = nullptr;
    EkzIOPluginRegistry* mRegistry = nullptr;
    EkzImporter* mImporter = nullptr;
    EkzExporter* mExporter = nullptr;
};
} // namespace

TEST_F(EkzIOPluginRegistryTest, ANewRegistryHoldsNoFormatYet)
{
    EXPECT_EQ(mRegistry->GetReaderFormatCount(), 0);
    EXPECT_EQ(mRegistry->GetWriterFormatCount(), 0);
    EXPECT_EQ(mRegistry->GetNativeReaderFormat(), -1);
    EXPECT_EQ(mRegistry->GetNativeWriterFormat(), -1);
    EXPECT_EQ(mRegistry->CreateReader(*mManager, *mImporter, 0), nullptr);
}

TEST_F(EkzIOPluginRegistryTest, RegistrationGivesConsecutiveIdsAndSubIdsCountedWithinThePlugin)
{
    int lFirst = 0, lCount = 0;
    RegisterTwo(lFirst, lCount);
    EXPECT_EQ(lFirst, 0);
    EXPECT_EQ(lCount, 2);
    mRegistry->RegisterReader(CreateProbeReader, InfoTwo, lFirst, lCount);
    EXPECT_EQ(lFirst, 2);
    EXPECT_EQ(lCount, 2);
    ASSERT_EQ(mRegistry->GetReaderFormatCount(), 4);

    EXPECT_EQ(CreatedFor(0), std::make_pair(0, 0));
    EXPECT_EQ(CreatedFor(1), std::make_pair(1, 1));
    EXPECT_EQ(CreatedFor(2), std::make_pair(0, 2));
    EXPECT_EQ(CreatedFor(3), std::make_pair(1, 3));

    EXPECT_STREQ(mRegistry->GetReaderFormatExtension(1), "bbb");
    EXPECT_STREQ(mRegistry->GetReaderFormatDescription(1), "Format BBB (*.bbb)");
    EXPECT_FALSE(mRegistry->ReaderIsEKZ(0));
    EXPECT_TRUE(mRegistry->ReaderIsEKZ(1));
    // Registered by the host, not built in.
    EXPECT_FALSE(mRegistry->ReaderIsGenuine(0));

    // The reader is made for that entry, and reports into the importer's status.
    EkzReader* lReader = mRegistry->CreateReader(*mManager, *mImporter, 3);
    ASSERT_NE(lReader, nullptr);
    int lMajor = -1, lMinor = -1, lRevision = -1;
    lReader->GetVersion(lMajor, lMinor, lRevision);
    EXPECT_EQ(lMajor, 1);
    EXPECT_EQ(lMinor, 3);
    EXPECT_FALSE(lReader->IsGenuine());
    EkzDelete(lReader);
}

TEST_F(EkzIOPluginRegistryTest, RegistrationReadsOnlyWhatThePluginGave)
{
    struct Case
    {
        const char* mWhat;
        EkzReader::GetInfoFuncType mInfo;
        int mFirst;
        int mCount;
    };
    const Case lCases[] = {
        {"no info function", nullptr, -1, 0},
        {"no lists at all", InfoNothing, -1, 0},
        {"an empty extension list", InfoEmpty, -1, 0},
        {"a shorter description list", InfoShortDescriptions, 0, 3},
        {"no description list", InfoNoDescriptions, 3, 1},
    };
    for (const Case& lCase : lCases)
    {
        int lFirst = 99, lCount = 99;
        mRegistry->RegisterReader(CreateProbeReader, lCase.mInfo, lFirst, lCount);
        EXPECT_EQ(lFirst, lCase.mFirst) << lCase.mWhat;
        EXPECT_EQ(lCount, lCase.mCount) << lCase.mWhat;
    }
    ASSERT_EQ(mRegistry->GetReaderFormatCount(), 4);
    EXPECT_STREQ(mRegistry->GetReaderFormatDescription(0), "Short one");
    EXPECT_EQ(mRegistry->GetReaderFormatDescription(1), nullptr);
    EXPECT_EQ(mRegistry->GetReaderFormatDescription(2), nullptr);
    EXPECT_EQ(mRegistry->GetReaderFormatDescription(3), nullptr);
    EXPECT_STREQ(mRegistry->GetReaderFormatExtension(3), "nd");
    // Lookups skip the entries without a description.
    EXPECT_EQ(mRegistry->FindReaderIDByDescription("short ONE"), 0);
    EXPECT_EQ(mRegistry->FindReaderIDByDescription(""), -1);
}

TEST_F(EkzIOPluginRegistryTest, OverrideTakesTheOldPlaceAndTheCreatorStillGetsThePluginsOwnIndex)
{
    int lFirst = 0, lCount = 0;
    RegisterTwo(lFirst, lCount);

    // Without override the same extension is appended, and lookups keep finding the older entry.
    mRegistry->RegisterReader(CreateProbeReader, InfoOverride, lFirst, lCount, nullptr, false);
    EXPECT_EQ(lFirst, 2);
    EXPECT_EQ(lCount, 2);
    EXPECT_EQ(mRegistry->GetReaderFormatCount(), 4);
    EXPECT_EQ(mRegistry->FindReaderIDByExtension("aaa"), 0);

    // With override "ccc" is found at id 2 and replaced there; "AAA" takes id 0 of the first "aaa".
    mRegistry->RegisterReader(CreateProbeReader, InfoOverride, lFirst, lCount, nullptr, true);
    EXPECT_EQ(lFirst, 2);
    EXPECT_EQ(lCount, 2);
    EXPECT_EQ(mRegistry->GetReaderFormatCount(), 4);
    EXPECT_STREQ(mRegistry->GetReaderFormatDescription(0), "Format AAA again");
    EXPECT_STREQ(mRegistry->GetReaderFormatDescription(2), "Format CCC");
    // Each creator call names the format by its index within the plug-in: never negative.
    EXPECT_EQ(CreatedFor(0), std::make_pair(1, 0));
    EXPECT_EQ(CreatedFor(2), std::make_pair(0, 2));

    // A new format after an override in the same call: its sub id is still its own index.
    mRegistry->RegisterReader(CreateProbeReader, InfoTwo, lFirst, lCount, nullptr, true);
    EXPECT_EQ(lFirst, 0);
    EXPECT_EQ(lCount, 2);
    EXPECT_EQ(CreatedFor(1), std::make_pair(1, 1));
}

TEST_F(EkzIOPluginRegistryTest, CreationOutsideTheListOrWithoutACreatorGivesNull)
{
    int lFirst = 0, lCount = 0;
    RegisterTwo(lFirst, lCount);
    mRegistry->RegisterReader(nullptr, InfoNoDescriptions, lFirst, lCount);
    mRegistry->RegisterReader(CreateNothing, InfoNoDescriptions, lFirst, lCount);
    EXPECT_EQ(mRegistry->GetReaderFormatCount(), 4);
    const int lIds[] = {-1, 2, 4, 1000};
    for (int lID : lIds)
        EXPECT_EQ(mRegistry->CreateReader(*mManager, *mImporter, lID), nullptr) << lID;
    EXPECT_EQ(CreatedFor(3), std::make_pair(0, 3));
    EXPECT_EQ(mRegistry->CreateWriter(*mManager, *mExporter, 0), nullptr);
}

TEST_F(EkzIOPluginRegistryTest, LookupsIgnoreLetterCaseAndNullTexts)
{
    int lFirst = 0, lCount = 0;
    RegisterTwo(lFirst, lCount);
    mRegistry->RegisterWriter(nullptr, WriterInfoTwo, lFirst, lCount);
    EXPECT_EQ(mRegistry->FindReaderIDByExtension("BbB"), 1);
    EXPECT_EQ(mRegistry->FindWriterIDByExtension("aaa"), 0);
    EXPECT_EQ(mRegistry->FindWriterIDByDescription("FORMAT BBB (*.BBB)"), 1);
    EXPECT_EQ(mRegistry->FindReaderIDByDescription("no such format"), -1);
    EXPECT_EQ(mRegistry->FindReaderIDByExtension(nullptr), -1);
    EXPECT_EQ(mRegistry->FindWriterIDByDescription(nullptr), -1);
    EXPECT_TRUE(mRegistry->WriterIsEKZ(0));
    EXPECT_FALSE(mRegistry->WriterIsEKZ(1));
    EXPECT_FALSE(mRegistry->WriterIsEKZ(2));
    const char** lVersions = mRegistry->GetWritableVersions(1);
    ASSERT_NE(lVersions, nullptr);
    EXPECT_STREQ(lVersions[0], "AAA100");
    EXPECT_STREQ(lVersions[1], "AAA200");
    EXPECT_EQ(lVersions[2], nullptr);
    EXPECT_EQ(mRegistry->GetWritableVersions(-1), nullptr);
    EXPECT_EQ(mRegistry->GetWriterFormatExtension(2), nullptr);
}

TEST_F(EkzIOPluginRegistryTest, DetectionLooksOnlyAtTheTextAfterTheLastDot)
{
    int lFirst = 0, lCount = 0;
    RegisterTwo(lFirst, lCount);
    struct Case
    {
        const char* mName;
        bool mFound;
        int mID;
    };
    const Case lCases[] = {
        {"scene.AAA", true, 0},
        {"archive.aaa.bbb", true, 1},
        {"folder.aaa/file", false, -1},
        {"trailing.", false, -1},
        {"scene.zzz", false, -1},
        // Without a dot the caller's id stays.
        {"nodot", false, 42},
        {nullptr, false, 42},
    };
    for (const Case& lCase : lCases)
    {
        int lID = 42;
        EXPECT_EQ(mRegistry->DetectReaderFileFormat(lCase.mName, lID), lCase.mFound) << lCase.mName;
        EXPECT_EQ(lID, lCase.mID) << (lCase.mName ? lCase.mName : "null");
    }
    int lID = 42;
    EXPECT_FALSE(mRegistry->DetectWriterFileFormat("scene.aaa", lID));
    EXPECT_EQ(lID, -1);
}

namespace
{
int gsFillerCalls = 0;

void FillTestOptions(EkzIOSettings& pIOS)
{
    ++gsFillerCalls;
    EkzProperty lImport = pIOS.GetProperty("Import");
    if (!lImport.IsValid() || pIOS.GetProperty("Import|TestFormatGrp").IsValid())
        return;
    EkzProperty lGroup = pIOS.AddPropertyGroup(lImport, "TestFormatGrp", EkzStringDT, "Test format");
    const bool lValue = true;
    pIOS.AddProperty(lGroup, "KeepNames", EkzBoolDT, "", &lValue);
}
} // namespace

TEST_F(EkzIOPluginRegistryTest, EveryNewOptionTreeGetsTheRegisteredFormatsOptions)
{
    gsFillerCalls = 0;
    int lFirst = 0, lCount = 0;
    // One filler shared by the two entries: called once for each.
    mRegistry->RegisterReader(CreateProbeReader, InfoTwo, lFirst, lCount, FillTestOptions);
    EkzIOSettings* lIOS = EkzIOSettings::Create(mManager, "ios");
    ASSERT_NE(lIOS, nullptr);
    EXPECT_EQ(gsFillerCalls, 2);
    EXPECT_TRUE(lIOS->GetProperty("Import|TestFormatGrp|KeepNames").IsValid());
    EXPECT_TRUE(lIOS->GetBoolProp("Import|TestFormatGrp|KeepNames", false));
    lIOS->Destroy();
}

namespace
{
std::string TestPlugin(const char* pName)
{
    return std::string(EKZ_TEST_PLUGIN_DIR) + "/" + pName + ".so";
}
} // namespace

TEST_F(EkzIOPluginRegistryTest, ALibraryRegistersItsFormatsUnlessAnEntryPointIsMissing)
{
    int lFirst = 0, lCount = 0;
    RegisterTwo(lFirst, lCount);

    struct Case
    {
        const char* mLibrary;
        int mReaderFirst;
        int mReaderCount;
        int mWriterFirst;
        int mWriterCount;
    };
    const Case lCases[] = {
        // Lacks GetInfoReader: only its writer registers.
        {"ekztestformat_noinfo", -1, 0, 0, 1},
        // Lacks CreateWriter: only its readers register.
        {"ekztestformat_nocreator", 2, 2, -1, 0},
        {"no-such-library", -1, 0, -1, 0},
        {"ekztestformat_full", 4, 2, 1, 1},
    };
    for (const Case& lCase : lCases)
    {
        const std::string lPath = TestPlugin(lCase.mLibrary);
        mRegistry->RegisterReader(lPath.c_str(), lFirst, lCount);
        EXPECT_EQ(lFirst, lCase.mReaderFirst) << lCase.mLibrary;
        EXPECT_EQ(lCount, lCase.mReaderCount) << lCase.mLibrary;
        mRegistry->RegisterWriter(lPath.c_str(), lFirst, lCount);
        EXPECT_EQ(lFirst, lCase.mWriterFirst) << lCase.mLibrary;
        EXPECT_EQ(lCount, lCase.mWriterCount) << lCase.mLibrary;
    }
    mRegistry->RegisterReader(static_cast<const char*>(nullptr), lFirst, lCount);
    EXPECT_EQ(lFirst, -1);
    EXPECT_EQ(lCount, 0);

    // The library's second reader has no description of its own.
    EXPECT_STREQ(mRegistry->GetReaderFormatDescription(4), "Test library format A (*.tla)");
    EXPECT_EQ(mRegistry->GetReaderFormatDescription(5), nullptr);
    EXPECT_EQ(mRegistry->FindReaderIDByExtension("tlb"), 3);
    EXPECT_FALSE(mRegistry->ReaderIsGenuine(5));

    EkzReader* lReader = mRegistry->CreateReader(*mManager, *mImporter, 5);
    ASSERT_NE(lReader, nullptr);
    int lMajor = -1, lMinor = -1, lRevision = -1;
    lReader->GetVersion(lMajor, lMinor, lRevision);
    EXPECT_EQ(lMajor, 1);
    EXPECT_EQ(lMinor, 5);
    EkzDelete(lReader);

    EkzWriter* lWriter = mRegistry->CreateWriter(*mManager, *mExporter, 1);
    ASSERT_NE(lWriter, nullptr);
    EkzDelete(lWriter);
    const char** lVersions = mRegistry->GetWritableVersions(1);
    ASSERT_NE(lVersions, nullptr);
    EXPECT_STREQ(lVersions[1], "TLA200");
}

// ---------------------------------------------------------------------------------------------
// A text format registered at run time: one line per node, its name and its parent's, below a
// first line that names the format.

namespace
{
const char kTextHeader[] = "TEXTSCENE";

class TextReader : public EkzReader
{
public:
    TextReader(EkzManager& pManager, int pPluginID, EkzStatus& pStatus)
        : EkzReader(pManager, pPluginID, pStatus)
    {
    }

    bool FileOpen(const char* pFileName) override
    {
        mLines.clear();
        std::ifstream lFile(pFileName ? pFileName : "");
        std::string lLine;
        if (!lFile || !std::getline(lFile, lLine) || lLine != kTextHeader)
        {
            mStatus.SetCode(EkzStatus::eInvalidFile, "Not a text scene: %s", pFileName ? pFileName : "");
            return false;
        }
        while (std::getline(lFile, lLine))
            mLines.push_back(lLine);
        mOpen = true;
        return true;
    }
    using EkzReader::FileOpen;
    bool FileClose() override
    {
        mOpen = false;
        return true;
    }
    bool IsFileOpen() override { return mOpen; }
    bool GetReadOptions(bool) override { return true; }
    void SetProgressHandler(EkzProgress* pProgress) override { mProgress = pProgress; }

    bool Read(EkzDocument* pDocument) override
    {
        EkzScene* lScene = dynamic_cast<EkzScene*>(pDocument);
        if (!lScene || !mOpen)
        {
            mStatus.SetCode(EkzStatus::eFailure, "Nothing to read into");
            return false;
        }
        if (mProgress)
            mProgress->SetTotal(static_cast<float>(mLines.size()));
        for (const std::string& lLine : mLines)
        {
            const size_t lTab = lLine.find('\t');
            const std::string lName = lLine.substr(0, lTab);
            const std::string lParentName = lTab == std::string::npos ? "" : lLine.substr(lTab + 1);
            EkzNode* lParent = lParentName.empty() ? lScene->GetRootNode()
                                                   : lScene->GetRootNode()->FindChild(lParentName.c_str());
            if (!lParent)
            {
                mStatus.SetCode(EkzStatus::eInvalidFile, "Unknown parent %s", lParentName.c_str());
                return false;
            }
            lParent->AddChild(EkzNode::Create(lScene, lName.c_str()));
            if (mProgress)
                mProgress->Update(1.0f);
        }
        return true;
    }

private:
    std::vector<std::string> mLines;
    bool mOpen = false;
    EkzProgress* mProgress = nullptr;
};

class TextWriter : public EkzWriter
{
public:
    TextWriter(EkzManager& pManager, int pPluginID, EkzStatus& pStatus)
        : EkzWriter(pManager, pPluginID, pStatus)
    {
    }

    bool FileCreate(const char* pFileName) override
    {
        mFile.open(pFileName ? pFileName : "", std::ios::out | std::ios::trunc);
        return mFile.is_open();
    }
    using EkzWriter::FileCreate;
    bool FileClose() override
    {
        mFile.close();
        return true;
    }
    bool IsFileOpen() override { return mFile.is_open(); }
    void GetWriteOptions() override {}
    bool PreprocessScene(EkzScene&) override { return true; }
    bool PostprocessScene(EkzScene&) override { return true; }
    void SetProgressHandler(EkzProgress* pProgress) override { mProgress = pProgress; }

    bool Write(EkzDocument* pDocument) override
    {
        EkzScene* lScene = dynamic_cast<EkzScene*>(pDocument);
        if (!lScene || !mFile.is_open())
            return false;
        EkzNode* lRoot = lScene->GetRootNode();
        std::vector<EkzNode*> lNodes;
        Collect(lRoot, lNodes);
        if (mProgress)
            mProgress->SetTotal(static_cast<float>(lNodes.size()));
        mFile << kTextHeader << "\n";
        for (EkzNode* lNode : lNodes)
        {
            const EkzNode* lParent = lNode->GetParent();
            mFile << lNode->GetName() << "\t" << (lParent == lRoot ? "" : lParent->GetName()) << "\n";
            if (mProgress)
            {
                mProgress->Update(1.0f, lNode->GetName());
                if (mProgress->IsCanceled())
                {
                    mStatus.SetCode(EkzStatus::eFailure, "The write was canceled");
                    return false;
                }
            }
        }
        return true;
    }

private:
    static void Collect(EkzNode* pNode, std::vector<EkzNode*>& pNodes)
    {
        for (int i = 0; i < pNode->GetChildCount(); ++i)
        {
            pNodes.push_back(pNode->GetChild(i));
            Collect(pNode->GetChild(i), pNodes);
        }
    }

    std::ofstream mFile;
    EkzProgress* mProgress = nullptr;
};

EkzReader* CreateTextReader(EkzManager& pManager, EkzImporter& pImporter, int, int pPluginID)
{
    return EkzNew<TextReader>(pManager, pPluginID, pImporter.GetStatus());
}

EkzWriter* CreateTextWriter(EkzManager& pManager, EkzExporter& pExporter, int, int pPluginID)
{
    return EkzNew<TextWriter>(pManager, pPluginID, pExporter.GetStatus());
}

const char* gsTextExtensions[] = {"tsc", nullptr};
const char* gsTextDescriptions[] = {"Text scene (*.tsc)", nullptr};
void* TextInfo(int pRequest)
{
    if (pRequest == 0)
        return gsTextExtensions;
    if (pRequest == 1)
        return gsTextDescriptions;
    return nullptr;
}
void* TextReaderInfo(EkzReader::EInfoRequest pRequest, int)
{
    return TextInfo(pRequest);
}
void* TextWriterInfo(EkzWriter::EInfoRequest pRequest, int)
{
    return TextInfo(pRequest);
}

struct ProgressRecord
{
    float mHighest = -1.0f;
    float mStopAt = 1000.0f;
    int mCalls = 0;
};

bool RecordProgress(void* pArgs, float pPercentage, const char*)
{
    ProgressRecord* lRecord = static_cast<ProgressRecord*>(pArgs);
    ++lRecord->mCalls;
    if (pPercentage > lRecord->mHighest)
        lRecord->mHighest = pPercentage;
    return pPercentage < lRecord->mStopAt;
}

std::string TemporaryName(const char* pName)
{
    return std::string(EkzGetSystemTempPath().Buffer()) + pName;
}
} // namespace

TEST_F(EkzIOPluginRegistryTest, ATextFormatRegisteredAtRunTimeWritesAndReadsAScene)
{
    int lFirst = 0, lCount = 0;
    mRegistry->RegisterReader(CreateTextReader, TextReaderInfo, lFirst, lCount);
    mRegistry->RegisterWriter(CreateTextWriter, TextWriterInfo, lFirst, lCount);
    const std::string lPath = TemporaryName("ekz-registry-roundtrip.tsc");

    EkzScene* lScene = EkzScene::Create(mManager, "source");
    EkzNode* lA = EkzNode::Create(lScene, "A");
    EkzNode* lB = EkzNode::Create(lScene, "B");
    EkzNode* lC = EkzNode::Create(lScene, "C");
    lScene->GetRootNode()->AddChild(lA);
    lA->AddChild(lB);
    lScene->GetRootNode()->AddChild(lC);

    const int lWriterID = mExporter->DetectWriterFileFormat(lPath.c_str());
    ASSERT_EQ(lWriterID, 0);
    EkzWriter* lWriter = mRegistry->CreateWriter(*mManager, *mExporter, lWriterID);
    ASSERT_NE(lWriter, nullptr);
    EkzProgress lProgress;
    ProgressRecord lRecord;
    lProgress.SetProgressCallback(RecordProgress, &lRecord);
    lWriter->SetProgressHandler(&lProgress);
    EXPECT_FALSE(lWriter->UsesBaseDefault(EkzWriter::eOpSetProgressHandler));
    ASSERT_TRUE(lWriter->FileCreate(lPath.c_str()));
    EXPECT_TRUE(lWriter->Write(lScene));
    EXPECT_TRUE(lWriter->FileClose());
    EkzDelete(lWriter);
    EXPECT_FLOAT_EQ(lRecord.mHighest, 100.0f);
    EXPECT_TRUE(mExporter->GetStatus());

    const int lReaderID = mImporter->DetectReaderFileFormat(lPath.c_str());
    ASSERT_EQ(lReaderID, 0);
    EkzReader* lReader = mRegistry->CreateReader(*mManager, *mImporter, lReaderID);
    ASSERT_NE(lReader, nullptr);
    EkzScene* lCopy = EkzScene::Create(mManager, "copy");
    ASSERT_TRUE(lReader->FileOpen(lPath.c_str()));
    ASSERT_TRUE(lReader->Read(lCopy));
    lReader->FileClose();
    EkzDelete(lReader);

    EkzNode* lRoot = lCopy->GetRootNode();
    ASSERT_EQ(lRoot->GetChildCount(), 2);
    EXPECT_STREQ(lRoot->GetChild(0)->GetName(), "A");
    EXPECT_STREQ(lRoot->GetChild(1)->GetName(), "C");
    ASSERT_EQ(lRoot->GetChild(0)->GetChildCount(), 1);
    EXPECT_STREQ(lRoot->GetChild(0)->GetChild(0)->GetName(), "B");
    std::remove(lPath.c_str());
}

TEST_F(EkzIOPluginRegistryTest, AProgressCallbackThatAnswersFalseStopsTheWriteAndTheExporterSeesWhy)
{
    int lFirst = 0, lCount = 0;
    mRegistry->RegisterWriter(CreateTextWriter, TextWriterInfo, lFirst, lCount);
    const std::string lPath = TemporaryName("ekz-registry-cancel.tsc");
    EkzScene* lScene = EkzScene::Create(mManager, "source");
    for (int i = 0; i < 10; ++i)
        lScene->GetRootNode()->AddChild(EkzNode::Create(lScene, ("N" + std::to_string(i)).c_str()));

    EkzWriter* lWriter = mRegistry->CreateWriter(*mManager, *mExporter, 0);
    ASSERT_NE(lWriter, nullptr);
    EkzProgress lProgress;
    ProgressRecord lRecord;
    lRecord.mStopAt = 50.0f;
    lProgress.SetProgressCallback(RecordProgress, &lRecord);
    lWriter->SetProgressHandler(&lProgress);
    ASSERT_TRUE(lWriter->FileCreate(lPath.c_str()));
    EXPECT_FALSE(lWriter->Write(lScene));
    lWriter->FileClose();
    EkzDelete(lWriter);

    EXPECT_FLOAT_EQ(lRecord.mHighest, 50.0f);
    EXPECT_EQ(lRecord.mCalls, 5);
    EXPECT_EQ(mExporter->GetStatus().GetCode(), EkzStatus::eFailure);
    EXPECT_STREQ(mExporter->GetStatus().GetErrorString(), "The write was canceled");
    std::remove(lPath.c_str());
}
