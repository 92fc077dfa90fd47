/*
 * Tests a document info object: its property tree, its thumbnail link, and how Clear, Copy and
 * Destroy treat both. The fixture builds a fresh manager for each test and registers a subclass
 * that can refuse thumbnail changes. Tests create infos and thumbnails in that manager, act on
 * them and read the state back through properties, plain text members and connection counts.
 * TearDown dismantles everything in a fixed order and then expects no live blocks, so each test
 * also checks for leaks. Objects that a test leaves behind are handed to that teardown.
 */
#include "ekzsdk/scene/ekzdocumentinfo.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzevent.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzthumbnail.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A document info whose owner can refuse changes of "SceneThumbnail".
class EkzVetoingDocumentInfo : public EkzDocumentInfo
{
public:
    // Valid only between SetUp and TearDown: each test registers the class with its own manager,
    // stores the id here and resets it afterwards.
    static inline EkzClassId ClassId;
    EkzClassId GetClassId() const override { return ClassId; }
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        return AllocateObject<EkzVetoingDocumentInfo>(pManager, pName, pFrom);
    }
    // Returning false refuses the change. Only a set request for SceneThumbnail is refused, and
    // only while mVeto is true. Other notifications, and other properties, still reach the base
    // class, so the object otherwise behaves like a plain document info.
    bool PropertyNotify(EPropertyNotifyType pType, EkzProperty& pProperty) override
    {
        if (mVeto && pType == ePropertySetRequest && pProperty == SceneThumbnail)
            return false;
        return EkzDocumentInfo::PropertyNotify(pType, pProperty);
    }
    bool mVeto = false;

protected:
    // The constructor is protected, so EkzObject needs friendship to build instances. Tests get
    // theirs through the registered Allocate function rather than with new.
    friend class EkzObject;
    EkzVetoingDocumentInfo(EkzManager& pManager, const char* pName) : EkzDocumentInfo(pManager, pName) {}
};

EkzDateTime GetDateTime(const EkzProperty& pProperty)
{
    // The result of Get is ignored, so the start value is a recognisable date. If Get wrote
    // nothing, callers would see 2003 and their comparison with a default-constructed EkzDateTime
    // would not pass by accident.
    EkzDateTime lValue(1, 2, 2003, 4, 5, 6);
    pProperty.Get(&lValue, eEkzDateTime);
    return lValue;
}

void SetText(EkzPropertyT<EkzString>& pProperty, const char* pText)
{
    pProperty.Set(EkzString(pText));
}

class EkzDocumentInfoTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        // Runs ahead of the base SetUp, so whatever this call sets up on first use already exists
        // when the base fixture starts, and does not count as a block left over by the test.
        EkzObjectPropertyChanged::GetStaticTypeId();
        AllLiveBlocks::SetUp();
        mManager = EkzManager::Create();
        // Needs the manager from the line before. Deriving from EkzDocumentInfo::ClassId places
        // the new class below the document info, and Allocate is what the manager calls when asked
        // for an object of this id.
        EkzVetoingDocumentInfo::ClassId = mManager->Internal_RegisterEkzClass(
            "EkzVetoingDocumentInfo", EkzDocumentInfo::ClassId, &EkzVetoingDocumentInfo::Allocate);
    }
    void TearDown() override
    {
        // The order matters: objects go first, then the class that some of them may belong to,
        // then the manager, then the global criteria cache that lies outside the manager. Only
        // after all four steps can the live count be expected to be zero.
        mManager->Clear();
        mManager->Internal_UnregisterEkzClass(EkzVetoingDocumentInfo::ClassId);
        EkzVetoingDocumentInfo::ClassId = EkzClassId();
        mManager->Destroy();
        EkzCriteria::FreeGlobalCache();
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }

    // The caller need not destroy the result: what a test does not destroy itself goes with the
    // manager's objects in TearDown.
    EkzDocumentInfo* NewInfo(const char* pName = "info") { return EkzDocumentInfo::Create(mManager, pName); }

    // An info with every text and property filled.
    EkzDocumentInfo* NewFilledInfo(const char* pName)
    {
        // The values differ from one another, so a test that reads a wrong member sees a wrong
        // value instead of a lucky match. The thumbnail stays unset; tests that need one connect
        // it themselves.
        EkzDocumentInfo* lInfo = NewInfo(pName);
        SetText(lInfo->LastSavedUrl, "/saved/scene.ekz");
        SetText(lInfo->Url, "/source/scene.dae");
        SetText(lInfo->EmbeddedUrl, "/saved/scene.ekm");
        SetText(lInfo->Original_ApplicationVendor, "vendor");
        SetText(lInfo->Original_ApplicationName, "modeller");
        SetText(lInfo->Original_ApplicationVersion, "1.0");
        SetText(lInfo->Original_FileName, "/first/scene.ekz");
        SetText(lInfo->LastSaved_ApplicationVendor, "other vendor");
        SetText(lInfo->LastSaved_ApplicationName, "converter");
        SetText(lInfo->LastSaved_ApplicationVersion, "2.5");
        const EkzDateTime lCreated(3, 4, 2021, 10, 11, 12);
        const EkzDateTime lSaved(5, 6, 2022, 13, 14, 15);
        // Dates are passed by address together with a type tag, which must name the type of the
        // variable pointed to. GetDateTime reads them back the same way.
        lInfo->Original_DateTime_GMT.Set(&lCreated, eEkzDateTime);
        lInfo->LastSaved_DateTime_GMT.Set(&lSaved, eEkzDateTime);
        // These six texts are plain members, not properties. Code that walks the property tree
        // does not meet them, which is why the Clear and Copy tests check them separately.
        lInfo->mTitle = "title";
        lInfo->mSubject = "subject";
        lInfo->mAuthor = "author";
        lInfo->mKeywords = "keywords";
        lInfo->mRevision = "rev 3";
        lInfo->mComment = "comment";
        return lInfo;
    }

    EkzManager* mManager = nullptr;
};
} // namespace

TEST_F(EkzDocumentInfoTest, PropertiesHaveTheirNamesTypesFlagsAndDefaults)
{
    EkzDocumentInfo* lInfo = NewInfo();
    ASSERT_NE(lInfo, nullptr);
    // One expected property: the member, its path below the root with "|" between compound and
    // child, its type and two flags.
    struct Row
    {
        const EkzProperty* mProperty;
        const char* mPath;
        EkzDataType mType;
        bool mStatic;
        bool mNotSavable;
    };
    // Member names and property names differ in places: LastSavedUrl is stored as "DocumentUrl"
    // and Url as "SrcDocumentUrl". Lookups by path need the stored name. The two compounds are the
    // rows without the static flag, while EmbeddedUrl and SceneThumbnail are the ones marked not
    // savable.
    const std::vector<Row> lRows = {
        {&lInfo->LastSavedUrl, "DocumentUrl", EkzUrlDT, true, false},
        {&lInfo->Url, "SrcDocumentUrl", EkzUrlDT, true, false},
        {&lInfo->Original, "Original", EkzCompoundDT, false, false},
        {&lInfo->Original_ApplicationVendor, "Original|ApplicationVendor", EkzStringDT, true, false},
        {&lInfo->Original_ApplicationName, "Original|ApplicationName", EkzStringDT, true, false},
        {&lInfo->Original_ApplicationVersion, "Original|ApplicationVersion", EkzStringDT, true, false},
        {&lInfo->Original_FileName, "Original|FileName", EkzStringDT, true, false},
        {&lInfo->Original_DateTime_GMT, "Original|DateTime_GMT", EkzDateTimeDT, true, false},
        {&lInfo->LastSaved, "LastSaved", EkzCompoundDT, false, false},
        {&lInfo->LastSaved_ApplicationVendor, "LastSaved|ApplicationVendor", EkzStringDT, true, false},
        {&lInfo->LastSaved_ApplicationName, "LastSaved|ApplicationName", EkzStringDT, true, false},
        {&lInfo->LastSaved_ApplicationVersion, "LastSaved|ApplicationVersion", EkzStringDT, true, false},
        {&lInfo->LastSaved_DateTime_GMT, "LastSaved|DateTime_GMT", EkzDateTimeDT, true, false},
        {&lInfo->EmbeddedUrl, "DocumentEmbeddedUrl", EkzUrlDT, true, true},
        {&lInfo->SceneThumbnail, "SceneThumbnail", EkzReferenceObjectDT, true, true},
    };
    for (const Row& lRow : lRows)
    {
        SCOPED_TRACE(lRow.mPath);
        const EkzProperty lFound = lInfo->RootProperty.FindHierarchical(lRow.mPath);
        ASSERT_TRUE(lFound.IsValid());
        // Finding a property by path must lead to the same property as the public member, not
        // merely to one with equal contents.
        EXPECT_TRUE(lFound == *lRow.mProperty);
        EXPECT_EQ(lFound.GetHierarchicalName(), lRow.mPath);
        EXPECT_TRUE(lFound.GetPropertyDataType() == lRow.mType);
        EXPECT_EQ(lFound.GetLabel(false), "");
        EXPECT_EQ(lFound.GetFlag(EkzPropertyFlags::eStatic), lRow.mStatic);
        EXPECT_EQ(lFound.GetFlag(EkzPropertyFlags::eNotSavable), lRow.mNotSavable);
    }

    for (const EkzPropertyT<EkzString>* lText :
         {&lInfo->LastSavedUrl, &lInfo->Url, &lInfo->EmbeddedUrl, &lInfo->Original_ApplicationVendor,
          &lInfo->Original_ApplicationName, &lInfo->Original_ApplicationVersion, &lInfo->Original_FileName,
          &lInfo->LastSaved_ApplicationVendor, &lInfo->LastSaved_ApplicationName,
          &lInfo->LastSaved_ApplicationVersion})
        EXPECT_EQ(lText->Get(), "");
    EXPECT_TRUE(GetDateTime(lInfo->Original_DateTime_GMT) == EkzDateTime());
    EXPECT_TRUE(GetDateTime(lInfo->LastSaved_DateTime_GMT) == EkzDateTime());
    EXPECT_EQ(lInfo->SceneThumbnail.GetSrcObjectCount(), 0);
    EXPECT_EQ(lInfo->GetSceneThumbnail(), nullptr);
    EXPECT_EQ(lInfo->mTitle, "");
    EXPECT_EQ(lInfo->mComment, "");

    // The children of a compound keep their creation order, which writers follow.
    std::vector<std::string> lChildren;
    // Takes the first child, then follows siblings until the handle is invalid. The resulting
    // order has DateTime_GMT before FileName, unlike the table above, where FileName comes first.
    for (EkzPropertyHandle lChild = lInfo->Original.GetPropertyHandle().GetChild(); lChild.Valid();
         lChild = lChild.GetSibling())
        lChildren.push_back(EkzProperty(lChild).GetNameAsCStr());
    EXPECT_EQ(lChildren, (std::vector<std::string>{"ApplicationVendor", "ApplicationName",
                                                   "ApplicationVersion", "DateTime_GMT", "FileName"}));
}

TEST_F(EkzDocumentInfoTest, CreateInAContainerConnectsItAndRefusesAContainerWithoutManager)
{
    EkzObject* lContainer = EkzObject::Create(mManager, "container");
    EkzDocumentInfo* lInfo = EkzDocumentInfo::Create(lContainer, "info");
    ASSERT_NE(lInfo, nullptr);
    EXPECT_TRUE(lContainer->RootProperty.IsConnectedSrcObject(lInfo));
    EXPECT_TRUE(lInfo->GetClassId() == EkzDocumentInfo::ClassId);
    // The casts choose between the overloads for a container and for a manager, since a bare
    // nullptr would fit both. Either null yields a null info instead of a crash.
    EXPECT_EQ(EkzDocumentInfo::Create(static_cast<EkzObject*>(nullptr), "info"), nullptr);
    EXPECT_EQ(EkzDocumentInfo::Create(static_cast<EkzManager*>(nullptr), "info"), nullptr);
}

TEST_F(EkzDocumentInfoTest, SceneThumbnailIsTheOnlyThumbnailSourceAndMayBeShared)
{
    EkzDocumentInfo* lFirst = NewInfo("first");
    EkzDocumentInfo* lSecond = NewInfo("second");
    EkzThumbnail* lThumbnail = EkzThumbnail::Create(mManager, "thumbnail");
    EkzThumbnail* lOther = EkzThumbnail::Create(mManager, "other");

    // One thumbnail can be the source of several infos at once, so setting it on the second must
    // not take it from the first.
    lFirst->SetSceneThumbnail(lThumbnail);
    lSecond->SetSceneThumbnail(lThumbnail);
    EXPECT_EQ(lFirst->GetSceneThumbnail(), lThumbnail);
    EXPECT_EQ(lSecond->GetSceneThumbnail(), lThumbnail);
    EXPECT_EQ(lFirst->SceneThumbnail.GetValueInheritType(), EkzPropertyFlags::eOverride);

    // Setting another replaces the link instead of adding one.
    lFirst->SetSceneThumbnail(lOther);
    EXPECT_EQ(lFirst->SceneThumbnail.GetSrcObjectCount(), 1);
    EXPECT_EQ(lFirst->GetSceneThumbnail(), lOther);
    EXPECT_EQ(lSecond->GetSceneThumbnail(), lThumbnail);

    // Null is the way to remove the link: the source count falls from 1 to 0.
    lFirst->SetSceneThumbnail(nullptr);
    EXPECT_EQ(lFirst->SceneThumbnail.GetSrcObjectCount(), 0);
    EXPECT_EQ(lFirst->GetSceneThumbnail(), nullptr);

    // A source of another class is no thumbnail.
    EkzObject* lPlain = EkzObject::Create(mManager, "plain");
    // Connecting directly through the property bypasses the typed setter and succeeds for any
    // object here. The getter still returns null, so a null result does not prove that nothing is
    // connected.
    ASSERT_TRUE(lFirst->SceneThumbnail.ConnectSrcObject(lPlain));
    EXPECT_EQ(lFirst->GetSceneThumbnail(), nullptr);

    // The infos do not own the thumbnail: it outlives both of them.
    lFirst->Destroy();
    lSecond->Destroy();
    // Reading the size shows the thumbnail is still usable; it was never given one, hence eNotSet.
    // The zero destination count shows that destroying the infos also removed their links from the
    // thumbnail's side.
    EXPECT_EQ(lThumbnail->GetSize(), EkzThumbnail::eNotSet);
    EXPECT_EQ(lThumbnail->RootProperty.GetDstObjectCount(), 0);
}

TEST_F(EkzDocumentInfoTest, ARefusedSetRequestKeepsTheThumbnail)
{
    // The manager creates the object through the registered Allocate, so the downcast holds for
    // this class id.
    EkzVetoingDocumentInfo* lInfo = static_cast<EkzVetoingDocumentInfo*>(
        mManager->CreateNewObjectFromClassId(EkzVetoingDocumentInfo::ClassId, "vetoing"));
    ASSERT_NE(lInfo, nullptr);
    EkzThumbnail* lThumbnail = EkzThumbnail::Create(mManager, "thumbnail");
    lInfo->SetSceneThumbnail(lThumbnail);
    // Proves that the link is accepted while mVeto is false. Otherwise the later checks could pass
    // for a reason other than the refusal.
    ASSERT_EQ(lInfo->GetSceneThumbnail(), lThumbnail);

    lInfo->mVeto = true;
    lInfo->SetSceneThumbnail(EkzThumbnail::Create(mManager, "other"));
    EXPECT_EQ(lInfo->GetSceneThumbnail(), lThumbnail);
    lInfo->mTitle = "title";
    // Clear goes through the same set request for the thumbnail, so a refusal keeps the link while
    // the rest, such as mTitle, is still emptied.
    lInfo->Clear();
    EXPECT_EQ(lInfo->mTitle, "");
    EXPECT_EQ(lInfo->GetSceneThumbnail(), lThumbnail);
    lInfo->mVeto = false;
}

TEST_F(EkzDocumentInfoTest, ClearEmptiesEverythingButTheTwoDocumentUrls)
{
    EkzDocumentInfo* lInfo = NewFilledInfo("info");
    EkzThumbnail* lThumbnail = EkzThumbnail::Create(mManager, "thumbnail");
    lThumbnail->SetSize(EkzThumbnail::e64x64);
    lInfo->SetSceneThumbnail(lThumbnail);

    lInfo->Clear();
    EXPECT_EQ(lInfo->LastSavedUrl.Get(), "/saved/scene.ekz");
    EXPECT_EQ(lInfo->Url.Get(), "/source/scene.dae");
    for (const EkzPropertyT<EkzString>* lText :
         {&lInfo->EmbeddedUrl, &lInfo->Original_ApplicationVendor, &lInfo->Original_ApplicationName,
          &lInfo->Original_ApplicationVersion, &lInfo->Original_FileName, &lInfo->LastSaved_ApplicationVendor,
          &lInfo->LastSaved_ApplicationName, &lInfo->LastSaved_ApplicationVersion})
    {
        SCOPED_TRACE(lText->GetHierarchicalName().Buffer());
        EXPECT_EQ(lText->Get(), "");
        // Set with the equality check: the class default is inherited again.
        EXPECT_EQ(lText->GetValueInheritType(), EkzPropertyFlags::eInherit);
    }
    EXPECT_TRUE(GetDateTime(lInfo->Original_DateTime_GMT) == EkzDateTime());
    EXPECT_TRUE(GetDateTime(lInfo->LastSaved_DateTime_GMT) == EkzDateTime());
    for (const EkzString* lText : {&lInfo->mTitle, &lInfo->mSubject, &lInfo->mAuthor, &lInfo->mKeywords,
                                   &lInfo->mRevision, &lInfo->mComment})
        EXPECT_TRUE(lText->IsEmpty());

    // The former thumbnail lives on, unconnected and with its image.
    EXPECT_EQ(lInfo->GetSceneThumbnail(), nullptr);
    EXPECT_EQ(lInfo->SceneThumbnail.GetSrcObjectCount(), 0);
    EXPECT_EQ(lThumbnail->RootProperty.GetDstObjectCount(), 0);
    // A 64x64 image at three bytes per pixel: 64 * 64 * 3 = 12288. Clearing the info leaves that
    // data untouched.
    EXPECT_EQ(lThumbnail->GetSizeInBytes(), 12288);
}

TEST_F(EkzDocumentInfoTest, CopyTakesValuesAndTextsButNotTheThumbnailLink)
{
    EkzDocumentInfo* lSource = NewFilledInfo("source");
    EkzThumbnail* lThumbnail = EkzThumbnail::Create(mManager, "thumbnail");
    lSource->SetSceneThumbnail(lThumbnail);
    EkzDocumentInfo* lCopy = NewInfo("copy");
    EkzThumbnail* lOwn = EkzThumbnail::Create(mManager, "own");
    // The target has its own thumbnail before the copy, so the test can tell a kept link from one
    // that was replaced or dropped.
    lCopy->SetSceneThumbnail(lOwn);

    // Copy returns the target itself. The name is copied too, so the object created as "copy" is
    // called "source" afterwards.
    EXPECT_EQ(&lCopy->Copy(*lSource), lCopy);
    EXPECT_STREQ(lCopy->GetName(), "source");
    EXPECT_EQ(lCopy->LastSavedUrl.Get(), "/saved/scene.ekz");
    EXPECT_EQ(lCopy->Url.Get(), "/source/scene.dae");
    EXPECT_EQ(lCopy->EmbeddedUrl.Get(), "/saved/scene.ekm");
    EXPECT_EQ(lCopy->Original_ApplicationName.Get(), "modeller");
    EXPECT_EQ(lCopy->Original_FileName.Get(), "/first/scene.ekz");
    EXPECT_EQ(lCopy->LastSaved_ApplicationVersion.Get(), "2.5");
    EXPECT_TRUE(GetDateTime(lCopy->Original_DateTime_GMT) == EkzDateTime(3, 4, 2021, 10, 11, 12));
    EXPECT_TRUE(GetDateTime(lCopy->LastSaved_DateTime_GMT) == EkzDateTime(5, 6, 2022, 13, 14, 15));
    EXPECT_EQ(lCopy->mTitle, "title");
    EXPECT_EQ(lCopy->mSubject, "subject");
    EXPECT_EQ(lCopy->mAuthor, "author");
    EXPECT_EQ(lCopy->mKeywords, "keywords");
    EXPECT_EQ(lCopy->mRevision, "rev 3");
    EXPECT_EQ(lCopy->mComment, "comment");
    EXPECT_EQ(lCopy->GetSceneThumbnail(), lOwn);
    EXPECT_EQ(lSource->GetSceneThumbnail(), lThumbnail);

    // The copy is deep: changing the source leaves it alone.
    lSource->mTitle = "changed";
    SetText(lSource->Url, "/elsewhere.dae");
    EXPECT_EQ(lCopy->mTitle, "title");
    EXPECT_EQ(lCopy->Url.Get(), "/source/scene.dae");

    // Nothing is copied from another class.
    EkzObject* lPlain = EkzObject::Create(mManager, "plain");
    // A source that is a plain object changes neither the texts nor the name.
    lCopy->Copy(*lPlain);
    EXPECT_EQ(lCopy->mTitle, "title");
    EXPECT_STREQ(lCopy->GetName(), "source");
}

TEST_F(EkzDocumentInfoTest, DestroyingUnderWipeModeLeavesAGoneThumbnailAlone)
{
    EkzDocumentInfo* lInfo = NewFilledInfo("info");
    EkzThumbnail* lThumbnail = EkzThumbnail::Create(mManager, "thumbnail");
    lThumbnail->SetSize(EkzThumbnail::e128x128);
    lInfo->SetSceneThumbnail(lThumbnail);

    // Mass destruction takes objects down in any order without undoing their links.
    EkzObject::SetWipeMode(true);
    // The thumbnail goes first while the info is still linked to it, so destroying the info must
    // not follow that link. Wipe mode is set on the class, not on one object, and has to be
    // switched off before TearDown and later tests.
    lThumbnail->Destroy();
    lInfo->Destroy();
    EkzObject::SetWipeMode(false);
}

TEST_F(EkzDocumentInfoTest, DestroyingTakesNoMemory)
{
    // A document gives back its info also when memory has just run out.
    EkzDocumentInfo* lFresh = NewInfo("fresh");
    EkzDocumentInfo* lInfo = NewFilledInfo("info");
    EkzThumbnail* lThumbnail = EkzThumbnail::Create(mManager, "thumbnail");
    lThumbnail->SetSize(EkzThumbnail::e64x64);
    lInfo->SetSceneThumbnail(lThumbnail);
    // From here allocations are refused. Both an untouched info and a filled one with a connected
    // thumbnail are destroyed, so releasing texts and undoing the link must work without new
    // memory.
    Limit(0);
    // EXPECT rather than ASSERT keeps the test going after a failure, so Unlimit is still reached
    // and TearDown does not run under the limit.
    EXPECT_NO_THROW(lFresh->Destroy());
    EXPECT_NO_THROW(lInfo->Destroy());
    EXPECT_NO_THROW(lThumbnail->Destroy());
    Unlimit();
}
