/*
 * Exercises the registry that turns file formats into readers and writers: registration, override,
 * lookup, detection from a file name, creation, option fillers and formats from shared libraries.
 * Info functions supply the null-terminated lists that a registration reads, and the probe
 * creators log the sub id and id they receive, so a test can see which entry the registry used.
 * The fixture makes a new manager for each test and takes the registry from it, so host ids start
 * again after the built-in formats. The last two tests carry a text format through creation,
 * writing, reading and cancellation.
 */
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
#include "fileio/textsceneformat.h"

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
    // An override of one FileOpen hides the base class's other overloads; the using declaration
    // that follows keeps them callable on this class.
    bool FileOpen(const char*) override { return false; }
    using EkzReader::FileOpen;
    bool FileClose() override { return true; }
    bool IsFileOpen() override { return false; }
    bool GetReadOptions(bool) override { return true; }
    bool Read(EkzDocument*) override { return false; }

private:
    int mSubID;
};

// Creators are plain functions with no user data, so they leave their record in this global: one
// (sub id, id) pair for each call. SetUp and CreatedFor clear it, otherwise pairs from an earlier
// call would be taken for new ones.
std::vector<std::pair<int, int>> gsCreated;

EkzReader* CreateProbeReader(EkzManager& pManager, EkzImporter& pImporter, int pSubID, int pPluginID)
{
    gsCreated.push_back(std::make_pair(pSubID, pPluginID));
    return EkzNew<ProbeReader>(pManager, pSubID, pPluginID, pImporter.GetStatus());
}

// Logs the call before it declines, so a test can tell a creator that ran and gave null from one
// that was never reached.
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
    // Counted within the plug-in, not in registry ids: InfoTwo has 1 here, which makes ReaderIsEKZ
    // true for its second format, kR + 1, and false for kR. The value -1 marks no format.
    int mNativeIndex;
};

// Info functions answer with pointers, so a yes must be the address of a bool that is still there
// after the call returns.
bool gsTrue = true;

// The request comes as an int because readers and writers have separate enum types, and both kinds
// of info function share this code. The three lists are the same whatever pIndex is; the index
// matters for 0xFBFB alone. A null member passes through as "nothing to give".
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
    // The marked index is 0 here but 1 in InfoTwo, so a mix-up of the reader and writer lists in
    // the registry would show in the WriterIsEKZ checks.
    static const InfoLists sLists = {gsTwoExtensions, gsTwoDescriptions, gsVersions, 0};
    return Answer(sLists, pRequest, pIndex);
}

// Differs from a null info function: the registry can call this one, and must cope with null for
// the extension list itself.
void* InfoNothing(EkzReader::EInfoRequest, int)
{
    return nullptr;
}

// The list exists but holds just its terminator, so it counts zero formats. This is a separate
// case from a null list.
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
    // Here the description list itself is null, whereas in InfoShortDescriptions it exists and
    // ends early; a registry that walks the list must handle both.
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

// The built-in formats come first: a host's formats take the ids after them.
const int kR = 15;
// Expected ids of host formats are written relative to these two counts, so a change in the number
// of built-in formats needs a change here and nowhere else in the tests.
// ANewRegistryHoldsOnlyTheBuiltInFormats checks the counts themselves.
const int kW = 17;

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
        // The manager goes first, because the importer, exporter and scenes made through it count
        // as live until then. Readers and writers come from the creators instead, so each test
        // deletes those itself before it ends.
        mManager->Destroy();
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }

    // In a new registry "aaa" gets id kR and "bbb" gets kR + 1. No override is asked for, so a
    // second call appends two more entries.
    void RegisterTwo(int& pFirst, int& pCount)
    {
        mRegistry->RegisterReader(CreateProbeReader, InfoTwo, pFirst, pCount);
    }

    // The sub id and id that the entry's creator receives.
    std::pair<int, int> CreatedFor(int pID)
    {
        // Clearing first makes back() the pair of this very call. The reader is made just to run
        // the creator and is deleted at once; it is null when the entry's creator is
        // CreateNothing. The pair (-100, -100) means that no creator ran, a value no expected pair
        // has.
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

TEST_F(EkzIOPluginRegistryTest, ANewRegistryHoldsOnlyTheBuiltInFormats)
{
    EXPECT_EQ(mRegistry->GetReaderFormatCount(), kR);
    EXPECT_EQ(mRegistry->GetWriterFormatCount(), kW);
    EXPECT_EQ(mRegistry->GetNativeReaderFormat(), 0);
    EXPECT_EQ(mRegistry->GetNativeWriterFormat(), 0);
    // Ids run from 0 to kR - 1, so kR is the first one past the end.
    EXPECT_EQ(mRegistry->CreateReader(*mManager, *mImporter, kR), nullptr);
}

// Compares a copy-constructed registry with its source entry by entry, then changes and deletes
// the copy to show that neither step reaches the source.
TEST_F(EkzIOPluginRegistryTest, ACopyHoldsEntriesOfItsOwn)
{
    int lFirst = 0, lCount = 0;
    RegisterTwo(lFirst, lCount);
    EkzIOPluginRegistry* lCopy = EkzNew<EkzIOPluginRegistry>(*mRegistry);
    EXPECT_EQ(lCopy->GetReaderFormatCount(), kR + 2);
    EXPECT_EQ(lCopy->GetWriterFormatCount(), kW);
    EXPECT_EQ(lCopy->GetNativeReaderFormat(), 0);
    EXPECT_EQ(lCopy->GetNativeWriterFormat(), 0);
    for (int i = 0; i < kR + 2; ++i)
    {
        EXPECT_STREQ(lCopy->GetReaderFormatExtension(i), mRegistry->GetReaderFormatExtension(i)) << i;
        EXPECT_EQ(lCopy->ReaderIsGenuine(i), mRegistry->ReaderIsGenuine(i)) << i;
    }
    // Growing the copy leaves the source as it was, and the source outlives the copy.
    lCopy->RegisterReader(CreateProbeReader, InfoTwo, lFirst, lCount);
    EXPECT_EQ(lCopy->GetReaderFormatCount(), kR + 4);
    EXPECT_EQ(mRegistry->GetReaderFormatCount(), kR + 2);
    // kR + 3 is the last entry of the grown copy: two entries came over from the source and two
    // were added here. The source has no such id.
    EXPECT_FALSE(lCopy->ReaderIsGenuine(kR + 3));
    EkzDelete(lCopy);
    // Asked after the copy is deleted: if both shared their texts, the source's description would
    // be gone by now. The temporary registry on the right lives until the comparison is done, so
    // its text is still valid there.
    EXPECT_STREQ(mRegistry->GetReaderFormatDescription(0), EkzIOPluginRegistry().GetReaderFormatDescription(0));
}

TEST_F(EkzIOPluginRegistryTest, RegistrationGivesConsecutiveIdsAndSubIdsCountedWithinThePlugin)
{
    int lFirst = 0, lCount = 0;
    RegisterTwo(lFirst, lCount);
    EXPECT_EQ(lFirst, kR);
    EXPECT_EQ(lCount, 2);
    // The same plug-in again: with no override its extensions are appended as duplicates under new
    // ids, and its sub ids start at 0 once more. The four pairs below show this, for example (0,
    // kR + 2) for the second "aaa".
    mRegistry->RegisterReader(CreateProbeReader, InfoTwo, lFirst, lCount);
    EXPECT_EQ(lFirst, kR + 2);
    EXPECT_EQ(lCount, 2);
    ASSERT_EQ(mRegistry->GetReaderFormatCount(), kR + 4);

    EXPECT_EQ(CreatedFor(kR), std::make_pair(0, kR));
    EXPECT_EQ(CreatedFor(kR + 1), std::make_pair(1, kR + 1));
    EXPECT_EQ(CreatedFor(kR + 2), std::make_pair(0, kR + 2));
    EXPECT_EQ(CreatedFor(kR + 3), std::make_pair(1, kR + 3));

    EXPECT_STREQ(mRegistry->GetReaderFormatExtension(kR + 1), "bbb");
    EXPECT_STREQ(mRegistry->GetReaderFormatDescription(kR + 1), "Format BBB (*.bbb)");
    EXPECT_FALSE(mRegistry->ReaderIsEKZ(kR));
    EXPECT_TRUE(mRegistry->ReaderIsEKZ(kR + 1));
    // Registered by the host, not built in.
    EXPECT_FALSE(mRegistry->ReaderIsGenuine(kR));

    // The reader is made for that entry, and reports into the importer's status.
    EkzReader* lReader = mRegistry->CreateReader(*mManager, *mImporter, kR + 3);
    ASSERT_NE(lReader, nullptr);
    int lMajor = -1, lMinor = -1, lRevision = -1;
    lReader->GetVersion(lMajor, lMinor, lRevision);
    // kR + 3 is the second format of the second registration, which began at kR + 2, so the sub id
    // is 3 - 2 = 1.
    EXPECT_EQ(lMajor, 1);
    EXPECT_EQ(lMinor, kR + 3);
    EXPECT_FALSE(lReader->IsGenuine());
    EkzDelete(lReader);
}

// The cases share one registry and their order matters. The first three add nothing, so the short
// description list starts at kR with three formats, and the plug-in without descriptions follows
// at kR + 3, which makes four new entries.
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
        {"a shorter description list", InfoShortDescriptions, kR, 3},
        {"no description list", InfoNoDescriptions, kR + 3, 1},
    };
    for (const Case& lCase : lCases)
    {
        // Starting from 99 proves that a failed registration writes -1 and 0 itself instead of
        // leaving the caller's values.
        int lFirst = 99, lCount = 99;
        mRegistry->RegisterReader(CreateProbeReader, lCase.mInfo, lFirst, lCount);
        EXPECT_EQ(lFirst, lCase.mFirst) << lCase.mWhat;
        EXPECT_EQ(lCount, lCase.mCount) << lCase.mWhat;
    }
    ASSERT_EQ(mRegistry->GetReaderFormatCount(), kR + 4);
    EXPECT_STREQ(mRegistry->GetReaderFormatDescription(kR), "Short one");
    EXPECT_EQ(mRegistry->GetReaderFormatDescription(kR + 1), nullptr);
    EXPECT_EQ(mRegistry->GetReaderFormatDescription(kR + 2), nullptr);
    EXPECT_EQ(mRegistry->GetReaderFormatDescription(kR + 3), nullptr);
    EXPECT_STREQ(mRegistry->GetReaderFormatExtension(kR + 3), "nd");
    // Lookups skip the entries without a description.
    EXPECT_EQ(mRegistry->FindReaderIDByDescription("short ONE"), kR);
    EXPECT_EQ(mRegistry->FindReaderIDByDescription(""), -1);
}

// Follows one registry through three registrations after RegisterTwo, which puts "aaa" at kR and
// "bbb" at kR + 1. The point to watch is that ids and sub ids part ways once an entry is replaced
// in place.
TEST_F(EkzIOPluginRegistryTest, OverrideTakesTheOldPlaceAndTheCreatorStillGetsThePluginsOwnIndex)
{
    int lFirst = 0, lCount = 0;
    RegisterTwo(lFirst, lCount);

    // Without override the same extension is appended, and lookups keep finding the older entry.
    mRegistry->RegisterReader(CreateProbeReader, InfoOverride, lFirst, lCount, nullptr, false);
    EXPECT_EQ(lFirst, kR + 2);
    EXPECT_EQ(lCount, 2);
    // The host entries are now "aaa", "bbb", "ccc" and "AAA", at kR to kR + 3.
    EXPECT_EQ(mRegistry->GetReaderFormatCount(), kR + 4);
    EXPECT_EQ(mRegistry->FindReaderIDByExtension("aaa"), kR);

    // With override "ccc" is found at id 2 and replaced there; "AAA" takes the id of the first "aaa".
    mRegistry->RegisterReader(CreateProbeReader, InfoOverride, lFirst, lCount, nullptr, true);
    // The first id is where the plug-in's first format, "ccc", ended up. Its second format went to
    // kR, so after an override the ids of one plug-in need not run from the first id upward,
    // although the count is still 2.
    EXPECT_EQ(lFirst, kR + 2);
    EXPECT_EQ(lCount, 2);
    EXPECT_EQ(mRegistry->GetReaderFormatCount(), kR + 4);
    EXPECT_STREQ(mRegistry->GetReaderFormatDescription(kR), "Format AAA again");
    EXPECT_STREQ(mRegistry->GetReaderFormatDescription(kR + 2), "Format CCC");
    // Each creator call names the format by its index within the plug-in: never negative.
    EXPECT_EQ(CreatedFor(kR), std::make_pair(1, kR));
    EXPECT_EQ(CreatedFor(kR + 2), std::make_pair(0, kR + 2));

    // A new format after an override in the same call: its sub id is still its own index.
    mRegistry->RegisterReader(CreateProbeReader, InfoTwo, lFirst, lCount, nullptr, true);
    // "aaa" matches at kR, ahead of the later duplicate at kR + 3, and "bbb" matches at kR + 1.
    // Both are replaced where they stand, which gives the first id kR.
    EXPECT_EQ(lFirst, kR);
    EXPECT_EQ(lCount, 2);
    EXPECT_EQ(CreatedFor(kR + 1), std::make_pair(1, kR + 1));
}

TEST_F(EkzIOPluginRegistryTest, CreationOutsideTheListOrWithoutACreatorGivesNull)
{
    int lFirst = 0, lCount = 0;
    RegisterTwo(lFirst, lCount);
    // A null creator does not stop the registration: the entry takes id kR + 2 and can be looked
    // up, but nothing can be made from it. CreateNothing then takes kR + 3, since the repeated
    // extension is appended.
    mRegistry->RegisterReader(nullptr, InfoNoDescriptions, lFirst, lCount);
    mRegistry->RegisterReader(CreateNothing, InfoNoDescriptions, lFirst, lCount);
    EXPECT_EQ(mRegistry->GetReaderFormatCount(), kR + 4);
    // In order: below the range, an entry without a creator, the first id past the end, and one
    // far beyond it.
    const int lIds[] = {-1, kR + 2, kR + 4, 1000};
    for (int lID : lIds)
        EXPECT_EQ(mRegistry->CreateReader(*mManager, *mImporter, lID), nullptr) << lID;
    // This reader is null too, but the log shows that the creator was called with its own index
    // and id.
    EXPECT_EQ(CreatedFor(kR + 3), std::make_pair(0, kR + 3));
    EXPECT_EQ(mRegistry->CreateWriter(*mManager, *mExporter, kW), nullptr);
}

TEST_F(EkzIOPluginRegistryTest, LookupsIgnoreLetterCaseAndNullTexts)
{
    int lFirst = 0, lCount = 0;
    RegisterTwo(lFirst, lCount);
    // Lookups read the stored lists alone, so the writer entries need no creator.
    mRegistry->RegisterWriter(nullptr, WriterInfoTwo, lFirst, lCount);
    EXPECT_EQ(mRegistry->FindReaderIDByExtension("BbB"), kR + 1);
    EXPECT_EQ(mRegistry->FindWriterIDByExtension("aaa"), kW);
    EXPECT_EQ(mRegistry->FindWriterIDByDescription("FORMAT BBB (*.BBB)"), kW + 1);
    EXPECT_EQ(mRegistry->FindReaderIDByDescription("no such format"), -1);
    EXPECT_EQ(mRegistry->FindReaderIDByExtension(nullptr), -1);
    EXPECT_EQ(mRegistry->FindWriterIDByDescription(nullptr), -1);
    EXPECT_TRUE(mRegistry->WriterIsEKZ(kW));
    EXPECT_FALSE(mRegistry->WriterIsEKZ(kW + 1));
    EXPECT_FALSE(mRegistry->WriterIsEKZ(kW + 2));
    // Versions belong to the plug-in and not to one format: Answer ignores the index for them, so
    // the second writer gets the same list. Callers find its end by the null entry.
    const char** lVersions = mRegistry->GetWritableVersions(kW + 1);
    ASSERT_NE(lVersions, nullptr);
    EXPECT_STREQ(lVersions[0], "AAA100");
    EXPECT_STREQ(lVersions[1], "AAA200");
    EXPECT_EQ(lVersions[2], nullptr);
    EXPECT_EQ(mRegistry->GetWritableVersions(-1), nullptr);
    EXPECT_EQ(mRegistry->GetWriterFormatExtension(kW + 2), nullptr);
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
    // In "folder.aaa/file" the last dot belongs to the folder, so the text compared is "aaa/file",
    // which matches nothing. A dot followed by an unknown or empty extension sets the id to -1.
    const Case lCases[] = {
        {"scene.AAA", true, kR},
        {"archive.aaa.bbb", true, kR + 1},
        {"folder.aaa/file", false, -1},
        {"trailing.", false, -1},
        {"scene.zzz", false, -1},
        // Without a dot the caller's id stays.
        {"nodot", false, 42},
        {nullptr, false, 42},
    };
    for (const Case& lCase : lCases)
    {
        // 42 is neither a result nor -1, so it shows whether the call wrote the id or left it
        // alone.
        int lID = 42;
        EXPECT_EQ(mRegistry->DetectReaderFileFormat(lCase.mName, lID), lCase.mFound) << lCase.mName;
        EXPECT_EQ(lID, lCase.mID) << (lCase.mName ? lCase.mName : "null");
    }
    int lID = 42;
    // RegisterTwo adds readers, and writers have a list of their own, so the same extension is not
    // found here.
    EXPECT_FALSE(mRegistry->DetectWriterFileFormat("scene.aaa", lID));
    EXPECT_EQ(lID, -1);
}

namespace
{
int gsFillerCalls = 0;

void FillTestOptions(EkzIOSettings& pIOS)
{
    // Counted before the early return, so the counter gives the calls made and not the groups
    // added.
    ++gsFillerCalls;
    // Two entries share this filler, so it runs twice on one tree. The second run finds
    // TestFormatGrp and returns; without that check it would try to add the group again.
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
    // The counter was reset before the registration, so two calls in all also means that
    // registering an entry does not run its filler; making the tree does.
    EXPECT_EQ(gsFillerCalls, 2);
    EXPECT_TRUE(lIOS->GetProperty("Import|TestFormatGrp|KeepNames").IsValid());
    // The fallback is false, so true can come only from the default that the filler stored.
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

// Registers readers and then writers from each library in turn, in one registry, so every expected
// id depends on the cases before it. Readers end up at kR + 2 and kR + 3 from
// ekztestformat_nocreator and at kR + 4 and kR + 5 from ekztestformat_full; the writers are kW and
// kW + 1.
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
        {"ekztestformat_noinfo", -1, 0, kW, 1},
        // Lacks CreateWriter: only its readers register.
        {"ekztestformat_nocreator", kR + 2, 2, -1, 0},
        {"no-such-library", -1, 0, -1, 0},
        {"ekztestformat_full", kR + 4, 2, kW + 1, 1},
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
    EXPECT_STREQ(mRegistry->GetReaderFormatDescription(kR + 4), "Test library format A (*.tla)");
    EXPECT_EQ(mRegistry->GetReaderFormatDescription(kR + 5), nullptr);
    // kR + 3 is the second reader of ekztestformat_nocreator, the library registered before
    // ekztestformat_full.
    EXPECT_EQ(mRegistry->FindReaderIDByExtension("tlb"), kR + 3);
    EXPECT_FALSE(mRegistry->ReaderIsGenuine(kR + 5));

    EkzReader* lReader = mRegistry->CreateReader(*mManager, *mImporter, kR + 5);
    ASSERT_NE(lReader, nullptr);
    int lMajor = -1, lMinor = -1, lRevision = -1;
    lReader->GetVersion(lMajor, lMinor, lRevision);
    EXPECT_EQ(lMajor, 1);
    EXPECT_EQ(lMinor, kR + 5);
    EkzDelete(lReader);

    EkzWriter* lWriter = mRegistry->CreateWriter(*mManager, *mExporter, kW + 1);
    ASSERT_NE(lWriter, nullptr);
    // The writer's class comes from the library, so it is deleted here, before TearDown destroys
    // the manager that owns the registry.
    EkzDelete(lWriter);
    const char** lVersions = mRegistry->GetWritableVersions(kW + 1);
    ASSERT_NE(lVersions, nullptr);
    EXPECT_STREQ(lVersions[1], "TLA200");
}

// ---------------------------------------------------------------------------------------------
// A text format registered at run time (the importer's and exporter's tests use it too).

using namespace textformat;

// Writes a tree of A with child B, and C beside A, then reads it into a second scene. Nesting and
// sibling order are both checked, so a format that flattened or reordered the nodes would fail.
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
    ASSERT_EQ(lWriterID, kW);
    EkzWriter* lWriter = mRegistry->CreateWriter(*mManager, *mExporter, lWriterID);
    ASSERT_NE(lWriter, nullptr);
    // Both objects are on the stack and the writer is given their addresses, so they must outlast
    // it; it is deleted before the test returns.
    EkzProgress lProgress;
    ProgressRecord lRecord;
    lProgress.SetProgressCallback(RecordProgress, &lRecord);
    lWriter->SetProgressHandler(&lProgress);
    EXPECT_FALSE(lWriter->UsesBaseDefault(EkzWriter::eOpSetProgressHandler));
    ASSERT_TRUE(lWriter->FileCreate(lPath.c_str()));
    EXPECT_TRUE(lWriter->Write(lScene));
    // The file has to be closed before the reader opens the same path below, or buffered text
    // might not have reached it.
    EXPECT_TRUE(lWriter->FileClose());
    EkzDelete(lWriter);
    EXPECT_FLOAT_EQ(lRecord.mHighest, 100.0f);
    EXPECT_TRUE(mExporter->GetStatus());

    const int lReaderID = mImporter->DetectReaderFileFormat(lPath.c_str());
    ASSERT_EQ(lReaderID, kR);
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

    EkzWriter* lWriter = mRegistry->CreateWriter(*mManager, *mExporter, kW);
    ASSERT_NE(lWriter, nullptr);
    EkzProgress lProgress;
    ProgressRecord lRecord;
    // With ten nodes each one adds 10 percent, so the callback hears 10, 20, 30, 40 and 50 and
    // answers false at the fifth call. That gives the highest value of 50 and the count of 5
    // checked below.
    lRecord.mStopAt = 50.0f;
    lProgress.SetProgressCallback(RecordProgress, &lRecord);
    lWriter->SetProgressHandler(&lProgress);
    ASSERT_TRUE(lWriter->FileCreate(lPath.c_str()));
    EXPECT_FALSE(lWriter->Write(lScene));
    lWriter->FileClose();
    EkzDelete(lWriter);

    EXPECT_FLOAT_EQ(lRecord.mHighest, 50.0f);
    EXPECT_EQ(lRecord.mCalls, 5);
    // The writer is already deleted, yet the reason remains: it was reported into the exporter's
    // status, which the exporter keeps.
    EXPECT_EQ(mExporter->GetStatus().GetCode(), EkzStatus::eFailure);
    EXPECT_STREQ(mExporter->GetStatus().GetErrorString(), "The write was canceled");
    std::remove(lPath.c_str());
}
