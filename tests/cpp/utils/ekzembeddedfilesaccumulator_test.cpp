/*
 * Runs EkzEmbeddedFilesAccumulator over collections whose members carry URL properties, and checks
 * which files end up in its table and who uses them. The fixture lays out real files, a folder and
 * a pipe in a fresh temporary folder, since only what exists on disk can be gathered. Tests attach
 * URLs with Member and SetUrl, call ProcessCollection, then read the table back through Keys, Info
 * and Uses. The table goes from a resolved path to its consumers, and from each consumer to pairs
 * of property name and URL index. Teardown removes the folder and requires that no memory blocks
 * are left.
 */
#include "ekzsdk/utils/ekzembeddedfilesaccumulator.h"

#include "core/liveblocks.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzxrefmanager.h"
#include "ekzsdk/scene/ekzcollection.h"
#include "ekzsdk/scene/ekzdocument.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
typedef EkzEmbeddedFilesAccumulator Accumulator;

class EkzEmbeddedFilesAccumulatorTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        AllLiveBlocks::SetUp();
        // mkdtemp overwrites the six X characters in place and creates the folder, so it needs a
        // writable buffer. The final name is in lTemplate only after the call.
        std::string lTemplate = std::string(EkzGetSystemTempPath().Buffer()) + "ekz-accumulator-XXXXXX";
        ASSERT_NE(mkdtemp(&lTemplate[0]), nullptr);
        mFolder = lTemplate;
        for (const char* lName : {"a.png", "b.png", "c.png"})
            std::ofstream(mFolder + "/" + lName) << lName;
        // The folder and the pipe exist on disk but are no regular files, so a test for mere
        // existence would wrongly let them in.
        mkdir((mFolder + "/dir").c_str(), 0700);
        mkfifo((mFolder + "/pipe").c_str(), 0600);
        mManager = EkzManager::Create();
        // Relative URLs are found in the test folder.
        mManager->GetXRefManager().AddXRefProject("test", mFolder.c_str());
        mDocument = EkzDocument::Create(mManager, "document");
    }
    void TearDown() override
    {
        // The manager has to go before the count is taken, as the objects it holds would still
        // count as live blocks.
        mManager->Destroy();
        EkzPathUtils::Delete(mFolder.c_str());
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }

    // A member of the collection with one URL property per given (name, value).
    EkzObject* Member(EkzCollection* pCollection, const char* pName,
                      const std::vector<std::pair<const char*, std::string>>& pUrls)
    {
        // Properties are created in the order given. One value may hold several URLs separated by
        // '|', and the position among them is the index that Uses reports.
        EkzObject* lObject = EkzObject::Create(mManager, pName);
        pCollection->AddMember(lObject);
        for (const auto& lUrl : pUrls)
            SetUrl(EkzProperty::Create(lObject, EkzXRefUrlDT, lUrl.first), lUrl.second);
        return lObject;
    }
    static void SetUrl(EkzProperty pProperty, const std::string& pValue)
    {
        // Set takes the address of a value and a tag for its type. The two must agree, hence the
        // EkzString copy rather than the std::string itself.
        EkzString lValue(pValue.c_str());
        pProperty.Set(&lValue, eEkzString);
    }
    std::string Path(const char* pName) const
    {
        // Keys in the table are resolved paths, so expected paths go through the same Resolve
        // before they are compared.
        return EkzPathUtils::Resolve((mFolder + "/" + pName).c_str()).Buffer();
    }

    // Returned in the order of the map. The tests rely on it, expecting a.png ahead of b.png.
    static std::vector<std::string> Keys(const Accumulator& pAccumulator)
    {
        std::vector<std::string> lKeys;
        for (Accumulator::EmbeddedFilesMap::ConstIterator lIt = pAccumulator.mFiles.Begin();
             lIt != pAccumulator.mFiles.End(); ++lIt)
            lKeys.push_back(lIt->GetKey().Buffer());
        return lKeys;
    }
    // Null when the file has no entry. The result points into the accumulator's own table and is
    // good only while that table exists.
    static const Accumulator::EmbeddedFileInfo* Info(const Accumulator& pAccumulator, const std::string& pKey)
    {
        const Accumulator::EmbeddedFilesMap::RecordType* lRecord = pAccumulator.mFiles.Find(pKey.c_str());
        return lRecord ? &lRecord->GetValue() : nullptr;
    }
    // The (property, index) uses that one consumer makes of the file.
    static std::vector<std::pair<std::string, int>> Uses(const Accumulator::EmbeddedFileInfo& pInfo,
                                                         EkzObject* pConsumer)
    {
        std::vector<std::pair<std::string, int>> lUses;
        // A consumer that does not use the file gives an empty list, not a failure.
        const auto* lRecord = pInfo.mConsumers.Find(pConsumer);
        if (!lRecord)
            return lUses;
        for (auto lIt = lRecord->GetValue().Begin(); lIt != lRecord->GetValue().End(); ++lIt)
            lUses.emplace_back(lIt->GetValue().mPropertyName.Buffer(), lIt->GetValue().mUrlIndex);
        return lUses;
    }

    std::string mFolder;
    EkzManager* mManager = nullptr;
    EkzDocument* mDocument = nullptr;
    // Passed where nothing is to be skipped. Tests that do skip fill a set of their own.
    Accumulator::PropertyNameSet mNoSkip;
};
} // namespace

TEST_F(EkzEmbeddedFilesAccumulatorTest, OnlyExistingRegularFilesAreGathered)
{
    Member(mDocument, "none", {{"Missing", "missing.png"}, {"Empty", ""}});
    Member(mDocument, "odd",
           {{"Folder", mFolder + "/dir"}, {"Pipe", mFolder + "/pipe"}, {"Device", "/dev/null"}});
    // The document's own URL is not looked at, only its members'.
    SetUrl(EkzProperty::Create(mDocument, EkzXRefUrlDT, "Own"), mFolder + "/c.png");
    Accumulator lAccumulator(*mManager, "", mNoSkip);
    // Missing files, an empty URL and files of the wrong kind do not make the pass fail; they are
    // just left out.
    EXPECT_TRUE(lAccumulator.ProcessCollection(mDocument));
    // The message is built only if the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(lAccumulator.mFiles.GetSize() == 0) << Keys(lAccumulator).front();
}

TEST_F(EkzEmbeddedFilesAccumulatorTest, OneFileNamedInSeveralWaysHasOneEntryWithEveryUse)
{
    EkzObject* lAbsolute = Member(mDocument, "absolute", {{"Tex", mFolder + "/a.png"}});
    // Three URLs in one property. The missing one gets no entry but keeps its place, so the uses
    // of a.png are at 0 and 2, not 0 and 1.
    EkzObject* lTwice = Member(mDocument, "twice", {{"Files", mFolder + "/dir/../a.png|missing.png|a.png"}});
    EkzObject* lRelative = Member(mDocument, "relative", {{"Tex", "a.png"}, {"Other", "b.png"}});
    Accumulator lAccumulator(*mManager, "", mNoSkip);
    ASSERT_TRUE(lAccumulator.ProcessCollection(mDocument));

    EXPECT_EQ(Keys(lAccumulator), (std::vector<std::string>{Path("a.png"), Path("b.png")}));
    const Accumulator::EmbeddedFileInfo* lInfo = Info(lAccumulator, Path("a.png"));
    ASSERT_NE(lInfo, nullptr);
    EXPECT_EQ(lInfo->mConsumers.GetSize(), 3);
    EXPECT_EQ(Uses(*lInfo, lAbsolute), (std::vector<std::pair<std::string, int>>{{"Tex", 0}}));
    EXPECT_EQ(Uses(*lInfo, lTwice), (std::vector<std::pair<std::string, int>>{{"Files", 0}, {"Files", 2}}));
    EXPECT_EQ(Uses(*lInfo, lRelative), (std::vector<std::pair<std::string, int>>{{"Tex", 0}}));
    // The text of the use recorded last.
    EXPECT_STREQ(lInfo->mPropertyUrl.Buffer(), "a.png");

    // A copy is whole.
    Accumulator::EmbeddedFileInfo lCopy(*lInfo);
    // The nested table of consumers has to be copied along with the plain fields for both uses to
    // be found here.
    EXPECT_EQ(Uses(lCopy, lTwice).size(), 2u);
}

TEST_F(EkzEmbeddedFilesAccumulatorTest, SkippedPropertiesGoByTheirFullHierarchicalName)
{
    EkzObject* lObject = Member(mDocument, "object", {{"Skip", mFolder + "/a.png"}});
    EkzProperty lGroup = EkzProperty::Create(lObject, EkzCompoundDT, "Group");
    SetUrl(EkzProperty::Create(lGroup, EkzXRefUrlDT, "Skip"), mFolder + "/b.png");
    SetUrl(EkzProperty::Create(lGroup, EkzXRefUrlDT, "Keep"), mFolder + "/c.png");
    Accumulator::PropertyNameSet lSkip;
    // Matches the top-level property alone. The one inside the group is named "Group|Skip", so
    // b.png is still gathered.
    lSkip.Insert("Skip");
    // Only begins like "Group|Keep". Names are compared whole, so c.png is still gathered.
    lSkip.Insert("Group|Keep-not");
    Accumulator lAccumulator(*mManager, "", lSkip);
    ASSERT_TRUE(lAccumulator.ProcessCollection(mDocument));
    EXPECT_EQ(Keys(lAccumulator), (std::vector<std::string>{Path("b.png"), Path("c.png")}));
    EXPECT_EQ(Uses(*Info(lAccumulator, Path("b.png")), lObject),
              (std::vector<std::pair<std::string, int>>{{"Group|Skip", 0}}));
}

TEST_F(EkzEmbeddedFilesAccumulatorTest, NestedCollectionsAreWalkedAndCyclesEnd)
{
    EkzCollection* lOuter = EkzCollection::Create(mManager, "outer");
    EkzCollection* lInner = EkzCollection::Create(mManager, "inner");
    mDocument->AddMember(lOuter);
    lOuter->AddMember(lInner);
    // Each contains the other, and the inner one the document itself.
    lInner->AddMember(lOuter);
    lInner->AddMember(mDocument);
    // Unlike the document that the walk starts from, outer is a member, so its own URL counts.
    SetUrl(EkzProperty::Create(lOuter, EkzXRefUrlDT, "Tex"), mFolder + "/a.png");
    EkzObject* lDeep = Member(lInner, "deep", {{"Tex", mFolder + "/b.png"}});
    Accumulator lAccumulator(*mManager, "", mNoSkip);
    ASSERT_TRUE(lAccumulator.ProcessCollection(mDocument));
    EXPECT_EQ(Keys(lAccumulator), (std::vector<std::string>{Path("a.png"), Path("b.png")}));
    // A single use shows that deep was not recorded again when the cycle led back to its
    // collection.
    EXPECT_EQ(Uses(*Info(lAccumulator, Path("b.png")), lDeep).size(), 1u);

    // A second pass adds to the same table.
    Member(mDocument, "late", {{"Tex", mFolder + "/c.png"}});
    // a.png and b.png are met again without new entries, and c.png joins them, which makes 3.
    ASSERT_TRUE(lAccumulator.ProcessCollection(mDocument));
    EXPECT_EQ(lAccumulator.mFiles.GetSize(), 3);
}
