// The reference copy processors: copies land in the output folder under the names the rewritten
// URLs give, former values are recorded and revert, and no URL writes outside the folder.
#include "ekzsdk/utils/ekzprocessorxrefcopy.h"
#include "ekzsdk/utils/ekzprocessorxrefcopyuserlibrary.h"

#include "core/base/scratchfolder.h"
#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzxrefmanager.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzlibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Keeps the URLs passed to the callback in call order. The test compares the whole list, so a
// report too many fails it just as a missing one does.
class MissingUrls : public EkzProcessorXRefCopy::MissingUrlHandler
{
public:
    void HandleMissingUrl(const EkzString& pUrl, const EkzProperty&) override
    {
        // Copies the text, so the record does not depend on how long pUrl lives.
        mUrls.push_back(pUrl.Buffer());
    }
    std::vector<std::string> mUrls;
};

// Builds a scratch tree of four files for each test, with one holder object whose Url property the
// processor rewrites. The folder "out" is not created here, so the processor has to make it before
// its first copy.
class EkzProcessorXRefCopyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        std::filesystem::create_directories(mFolder / "src/sub");
        std::filesystem::create_directories(mFolder / "abs");
        mFolder.Write("src/a.png", "a");
        mFolder.Write("src/sub/c.png", "c");
        mFolder.Write("abs/b.png", "b");
        mFolder.Write("outside.png", "o");
        // Relative URLs resolve against the source folder.
        mManager->GetXRefManager().AddXRefProject("sources", (mFolder / "src").c_str());
        mObject = EkzObject::Create(mManager, "holder");
        mUrl = EkzProperty::Create(mObject, EkzXRefUrlDT, "Url");
        mProcessor = EkzProcessorXRefCopy::Create(mManager, "copy");
        // A fatal failure here makes GoogleTest skip the test body, while TearDown still runs and
        // destroys the manager.
        ASSERT_NE(mProcessor, nullptr);
        mProcessor->OutputDirectory.Set(EkzString(Out().c_str()));
    }
    // Releases through the manager alone. mObject is not touched here because one test has already
    // destroyed it by then.
    void TearDown() override { mManager->Destroy(); }

    std::string Out() const { return mFolder / "out"; }
    static void SetText(EkzProperty& pProperty, const std::string& pText)
    {
        // The value is passed by pointer together with a type tag, so the tag has to match what
        // the pointer refers to. The property itself is of the URL type, and its value is
        // exchanged as a string.
        EkzString lText(pText.c_str());
        pProperty.Set(&lText, eEkzString, true);
    }
    static std::string Text(const EkzProperty& pProperty)
    {
        EkzString lText;
        pProperty.Get(&lText, eEkzString);
        return lText.Buffer();
    }

    ScratchFolder mFolder;
    EkzManager* mManager = nullptr;
    EkzObject* mObject = nullptr;
    EkzProperty mUrl;
    EkzProcessorXRefCopy* mProcessor = nullptr;
};

TEST_F(EkzProcessorXRefCopyTest, RelativeUrlsKeepTheirSubPathAbsoluteOnesTheirName)
{
    // One property holds several URLs separated by "|". The relative ones are found under src and
    // keep their path below out, so sub/c.png lands in out/sub. The absolute one lies outside src
    // and keeps only its file name.
    SetText(mUrl, "a.png|" + (mFolder / "abs/b.png") + "|sub/c.png");
    EXPECT_TRUE(mProcessor->ProcessObject(mObject));
    EXPECT_EQ(Text(mUrl), "a.png|b.png|sub/c.png");
    for (const char* lCopy : {"a.png", "b.png", "sub/c.png"})
        EXPECT_TRUE(std::filesystem::is_regular_file(Out() + "/" + lCopy)) << lCopy;
}

TEST_F(EkzProcessorXRefCopyTest, UrlsLeavingTheOutputFolderAreKeptAndNotCopied)
{
    MissingUrls lMissing;
    mProcessor->mMissingUrlHandler = &lMissing;
    // Seen from src, ../outside.png does exist, so it is refused for where its copy would land and
    // not for being absent. That is why the handler is told of nothing.png's kind of URL only:
    // nothere.png is the one entry expected below.
    SetText(mUrl, "../outside.png|a.png|nothere.png");
    EXPECT_TRUE(mProcessor->ProcessObject(mObject));
    EXPECT_EQ(Text(mUrl), "../outside.png|a.png|nothere.png");
    EXPECT_TRUE(std::filesystem::is_regular_file(Out() + "/a.png"));
    // Only the sibling of the output folder, never a file above it, would be written.
    int lFiles = 0;
    // Counts over the whole scratch tree and not just out, so that a stray copy anywhere in it
    // shows up.
    for (const auto& lEntry : std::filesystem::recursive_directory_iterator(mFolder.Path()))
        lFiles += lEntry.is_regular_file() ? 1 : 0;
    // Four files come from SetUp and the fifth is out/a.png.
    EXPECT_EQ(lFiles, 5);
    EXPECT_EQ(lMissing.mUrls, std::vector<std::string>({"nothere.png"}));

    // Without an output folder nothing is copied.
    mProcessor->OutputDirectory.Set(EkzString());
    EXPECT_FALSE(mProcessor->ProcessObject(mObject));
}

TEST_F(EkzProcessorXRefCopyTest, TrackedValuesRevertAndDestroyedObjectsLeaveTheRecord)
{
    mProcessor->TrackUpdatedProperties.Set(true);
    // Both groups hold a property named "Tex". A record that told properties apart by their last
    // name alone would mix up the two former values on revert.
    EkzProperty lGroupA = EkzProperty::Create(mObject, EkzStringDT, "A");
    EkzProperty lGroupB = EkzProperty::Create(mObject, EkzStringDT, "B");
    EkzProperty lFirst = EkzProperty::Create(lGroupA, EkzXRefUrlDT, "Tex");
    EkzProperty lSecond = EkzProperty::Create(lGroupB, EkzXRefUrlDT, "Tex");
    const std::string lAbsolute = mFolder / "abs/b.png";
    SetText(mUrl, lAbsolute);
    SetText(lFirst, lAbsolute);
    SetText(lSecond, "sub/../a.png");
    EXPECT_TRUE(mProcessor->ProcessObject(mObject));
    // Processed again: the first values seen are what comes back.
    EXPECT_TRUE(mProcessor->ProcessObject(mObject));
    // The second pass met "b.png" as the current value. Had it replaced the recorded one, the
    // revert below would bring back "b.png" instead of the absolute path.
    EXPECT_EQ(Text(mUrl), "b.png");
    mProcessor->RevertPropertyChanges();
    EXPECT_EQ(Text(mUrl), lAbsolute);
    EXPECT_EQ(Text(lFirst), lAbsolute);
    EXPECT_EQ(Text(lSecond), "sub/../a.png");
    // The record counts objects, not properties: three URL properties of one object make one
    // entry. The entry is still there after the revert.
    ASSERT_EQ(mProcessor->GetUpdatedProperties().GetSize(), 1);

    // Destroying the object has to take its entry out of the record, because the revert that
    // follows would otherwise write to properties of an object that is gone.
    mObject->Destroy();
    EXPECT_EQ(mProcessor->GetUpdatedProperties().GetSize(), 0);
    mProcessor->RevertPropertyChanges();
}

TEST_F(EkzProcessorXRefCopyTest, CopiesFollowTheSwitches)
{
    SetText(mUrl, "a.png");
    // With updating off the file is still copied, but the property is not written and so nothing
    // enters the record, although tracking is on.
    mProcessor->UpdateProperties.Set(false);
    mProcessor->TrackUpdatedProperties.Set(true);
    EXPECT_TRUE(mProcessor->ProcessObject(mObject));
    EXPECT_EQ(Text(mUrl), "a.png");
    EXPECT_TRUE(std::filesystem::is_regular_file(Out() + "/a.png"));
    EXPECT_EQ(mProcessor->GetUpdatedProperties().GetSize(), 0);

    // Same time and size: not copied again unless forced.
    const std::string lCopy = Out() + "/a.png";
    mFolder.Write("out/a.png", "x");
    // The date is set after the write, since writing renews it. "x" is as long as "a", so date and
    // size match the source and only the content shows whether a copy was made.
    EkzFileUtils::SetLastDate(lCopy.c_str(), EkzFileUtils::GetLastDate((mFolder / "src/a.png").c_str()));
    mProcessor->ForceCopy.Set(false);
    EXPECT_TRUE(mProcessor->ProcessObject(mObject));
    EXPECT_EQ(ScratchFolder::ReadAll(lCopy), "x");
    mProcessor->ForceCopy.Set(true);
    EXPECT_TRUE(mProcessor->ProcessObject(mObject));
    EXPECT_EQ(ScratchFolder::ReadAll(lCopy), "a");

    // The collection walk refuses to start without a folder.
    EkzDocument* lDocument = EkzDocument::Create(mManager, "doc");
    mProcessor->OutputDirectory.Set(EkzString());
    EXPECT_FALSE(mProcessor->ProcessCollection(lDocument));
    // Two levels are missing here. The walk creates them even though the new document has nothing
    // to copy.
    mProcessor->OutputDirectory.Set(EkzString((mFolder / "made/here").c_str()));
    EXPECT_TRUE(mProcessor->ProcessCollection(lDocument));
    EXPECT_TRUE(std::filesystem::is_directory(mFolder / "made/here"));
}

TEST_F(EkzProcessorXRefCopyTest, UserLibraryCopiesWhatItsSwitchesAllow)
{
    EkzProcessorXRefCopyUserLibrary* lUser = EkzProcessorXRefCopyUserLibrary::Create(mManager, "user");
    ASSERT_NE(lUser, nullptr);
    lUser->OutputDirectory.Set(EkzString(Out().c_str()));
    SetText(mUrl, mFolder / "abs/b.png");
    // A skipped file is no failure: the call returns true although nothing was copied, so the
    // result alone does not tell whether a file was written.
    EXPECT_TRUE(lUser->ProcessObject(mObject));
    EXPECT_FALSE(std::filesystem::exists(Out() + "/b.png"));
    lUser->CopyAllAssets.Set(true);
    EXPECT_TRUE(lUser->ProcessObject(mObject));
    EXPECT_TRUE(std::filesystem::exists(Out() + "/b.png"));

    // Relative URLs of an object in a system library are left alone.
    EkzLibrary* lLibrary = EkzLibrary::Create(mManager, "system");
    lLibrary->SetSystemLibrary(true);
    // Created in the library and not directly from the manager, which is what ties the asset to
    // the library's system flag.
    EkzObject* lAsset = EkzObject::Create(lLibrary, "asset");
    EkzProperty lTexture = EkzProperty::Create(lAsset, EkzXRefUrlDT, "Url");
    SetText(lTexture, "a.png");
    // Switched back off so that the system flag alone decides. The same asset is skipped while the
    // flag is set and copied once it is cleared.
    lUser->CopyAllAssets.Set(false);
    EXPECT_TRUE(IsSystemLibrary(lLibrary));
    EXPECT_TRUE(lUser->ProcessObject(lAsset));
    EXPECT_FALSE(std::filesystem::exists(Out() + "/a.png"));
    lLibrary->SetSystemLibrary(false);
    EXPECT_TRUE(lUser->ProcessObject(lAsset));
    EXPECT_TRUE(std::filesystem::exists(Out() + "/a.png"));
}
} // namespace
