/*
 * Exercises documents: their info, members and root members, nesting, content off-loading,
 * animation stacks with their take infos, copying and compacting. The fixture builds a fresh
 * manager for each test, registers two helper classes with it and makes objects through its
 * factory. One helper counts Compact calls and the other exposes a protected list; a stand-alone
 * peripheral answers requests to move content. TearDown takes these apart in a fixed order and
 * then checks memory, so ownership mistakes in a test's path also show up there. The last tests
 * look at single links between an object and its document.
 */
#include "ekzsdk/scene/ekzdocument.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzperipheral.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzlibrary.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/ekzthumbnail.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Counts the Compact calls it receives.
class EkzCompactCounter : public EkzObject
{
public:
    // Shared by the instances of the class and filled in by the fixture's SetUp. Until then it is
    // a default id, so no counter can be made by class id.
    static inline EkzClassId ClassId;
    EkzClassId GetClassId() const override { return ClassId; }
    // The manager's factory gets this function at registration. The constructor is protected,
    // which is why EkzObject, whose AllocateObject does the construction, is a friend.
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        return AllocateObject<EkzCompactCounter>(pManager, pName, pFrom);
    }
    // Overrides the base version without calling it, so the number of calls is the whole effect.
    void Compact() override { ++mCompacts; }
    int mCompacts = 0;

protected:
    friend class EkzObject;
    EkzCompactCounter(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}
};

// A document whose take-info list the tests can see.
class EkzTestDocument : public EkzDocument
{
public:
    static inline EkzClassId ClassId;
    EkzClassId GetClassId() const override { return ClassId; }
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        return AllocateObject<EkzTestDocument>(pManager, pName, pFrom);
    }
    // These accessors read mTakeInfos of the base class directly. The capacity is there to show
    // whether Compact gave back spare room, which the count cannot tell.
    int GetTakeInfoCount() const { return mTakeInfos.GetCount(); }
    int GetTakeInfoCapacity() const { return mTakeInfos.GetCapacity(); }
    const EkzTakeInfo* GetTakeInfoAt(int pIndex) const { return mTakeInfos.GetAt(pIndex); }

protected:
    friend class EkzObject;
    EkzTestDocument(EkzManager& pManager, const char* pName) : EkzDocument(pManager, pName) {}
};

// Takes in and gives back the content of every object but those it is told to refuse.
class EkzRefusingPeripheral : public EkzPeripheral
{
public:
    void Reset() override {}
    // No content is moved; the answer is the whole behaviour. The Can functions give the same
    // answer as the actions, so an object is refused consistently at both stages.
    bool UnloadContentOf(EkzObject* pObject) override { return Accepts(pObject); }
    bool LoadContentOf(EkzObject* pObject) override { return Accepts(pObject); }
    bool CanUnloadContentOf(EkzObject* pObject) override { return Accepts(pObject); }
    bool CanLoadContentOf(EkzObject* pObject) override { return Accepts(pObject); }
    void InitializeConnectionsOf(EkzObject*) override {}
    void UninitializeConnectionsOf(EkzObject*) override {}

    // Objects are matched by address and not owned. A test may change the list between calls to
    // turn a refusal into an acceptance.
    std::vector<const EkzObject*> mRefused;

private:
    bool Accepts(const EkzObject* pObject) const
    {
        for (const EkzObject* lRefused : mRefused)
        {
            if (lRefused == pObject)
                return false;
        }
        return true;
    }
};

// A manager for each test; every block taken from the allocation hooks must be back at the end.
class EkzDocumentTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        // Asked for ahead of the base SetUp, so that anything this static id may set up on first
        // use falls outside the blocks counted for the test.
        EkzObjectPropertyChanged::GetStaticTypeId();
        AllLiveBlocks::SetUp();
        mManager = EkzManager::Create();
        // The manager is new for every test, so both classes are registered again and the ids
        // overwritten. This has to come before NewCounter or NewTestDocument is used.
        EkzCompactCounter::ClassId = mManager->Internal_RegisterEkzClass(
            "EkzCompactCounter", EkzObject::ClassId, &EkzCompactCounter::Allocate);
        EkzTestDocument::ClassId = mManager->Internal_RegisterEkzClass(
            "EkzTestDocument", EkzDocument::ClassId, &EkzTestDocument::Allocate);
    }
    // Objects go first, while their classes are still registered; then the classes, then the
    // manager. The block count comes after all of these, because memory still held by any of them
    // would make it fail.
    void TearDown() override
    {
        mManager->Clear();
        mManager->Internal_UnregisterEkzClass(EkzCompactCounter::ClassId);
        mManager->Internal_UnregisterEkzClass(EkzTestDocument::ClassId);
        // The ids are static and outlive the manager that issued them, so they are set back to
        // default ids here.
        EkzCompactCounter::ClassId = EkzClassId();
        EkzTestDocument::ClassId = EkzClassId();
        mManager->Destroy();
        // Criteria are cached globally, apart from the manager, so destroying the manager does not
        // settle them. The cache has to be emptied before the blocks are counted.
        EkzCriteria::FreeGlobalCache();
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }

    // With pFrom the factory makes a clone of that object; without it, a document with default
    // values. No container is given, so the document starts outside any other.
    EkzDocument* NewDocument(const char* pName, const EkzObject* pFrom = nullptr)
    {
        return static_cast<EkzDocument*>(
            mManager->CreateNewObjectFromClassId(EkzDocument::ClassId, pName, nullptr, pFrom));
    }

    EkzTestDocument* NewTestDocument(const char* pName)
    {
        return static_cast<EkzTestDocument*>(
            mManager->CreateNewObjectFromClassId(EkzTestDocument::ClassId, pName, nullptr, nullptr));
    }
    // A container takes the new object as a member, so no separate AddMember is needed. Without
    // one the object belongs to no document.
    EkzObject* NewObject(const char* pName, EkzObject* pContainer = nullptr)
    {
        return mManager->CreateNewObjectFromClassId(EkzObject::ClassId, pName, pContainer, nullptr);
    }
    EkzCompactCounter* NewCounter(const char* pName, EkzObject* pContainer)
    {
        return static_cast<EkzCompactCounter*>(
            mManager->CreateNewObjectFromClassId(EkzCompactCounter::ClassId, pName, pContainer, nullptr));
    }

    // Starts from -1, so a read that leaves the value alone cannot pass for a time of 0.
    static EkzTime GetTime(const EkzProperty& pProperty)
    {
        EkzTime lTime(-1);
        pProperty.Get(&lTime, eEkzTime);
        return lTime;
    }
    // Makes four consecutive times from one number, so mixed-up ends or spans are noticed. With
    // pFirst = 10 the local span is 10 to 11 and the reference span 12 to 13.
    static EkzTakeInfo MakeTake(const char* pName, const char* pDescription, EkzLongLong pFirst)
    {
        EkzTakeInfo lTake;
        lTake.mName = pName;
        lTake.mDescription = pDescription;
        lTake.mLocalTimeSpan.Set(EkzTime(pFirst), EkzTime(pFirst + 1));
        lTake.mReferenceTimeSpan.Set(EkzTime(pFirst + 2), EkzTime(pFirst + 3));
        return lTake;
    }

    // Copies the text out; the strings still belong to the array's holder.
    static std::vector<std::string> Names(const EkzArray<EkzString*>& pNames)
    {
        std::vector<std::string> lNames;
        for (int i = 0; i < pNames.GetCount(); ++i)
            lNames.push_back(pNames[i]->Buffer());
        return lNames;
    }
    // The array holds plain pointers, so each string is deleted before the list is cleared.
    // Clearing alone would leave the strings allocated.
    static void FreeNames(EkzArray<EkzString*>& pNames)
    {
        for (int i = 0; i < pNames.GetCount(); ++i)
            EkzDelete(pNames[i]);
        pNames.Clear();
    }

    EkzManager* mManager = nullptr;
};

TEST_F(EkzDocumentTest, ANewDocumentHasItsInfoWithEmptyLocationsAndNoPeripheral)
{
    EkzDocument* lDocument = NewDocument("Scene");
    ASSERT_NE(lDocument, nullptr);
    EXPECT_EQ(lDocument->GetPeripheral(), nullptr);
    EkzDocumentInfo* lInfo = lDocument->GetDocumentInfo();
    ASSERT_NE(lInfo, nullptr);

    const char* lNames[] = {"DocumentUrl", "SrcDocumentUrl", "DocumentEmbeddedUrl"};
    for (const char* lName : lNames)
    {
        SCOPED_TRACE(lName);
        const EkzProperty lProperty = lInfo->RootProperty.Find(lName);
        ASSERT_TRUE(lProperty.IsValid());
        EXPECT_TRUE(lProperty.GetPropertyDataType() == EkzUrlDT);
        // The value starts out non-empty so that an empty result proves that Get wrote it.
        EkzString lValue("not empty");
        EXPECT_TRUE(lProperty.Get(&lValue, eEkzString));
        EXPECT_EQ(lValue, "");
        EXPECT_TRUE(lProperty.GetFlag(EkzPropertyFlags::eStatic));
    }
    // The media folder is found again at every read: it is never saved.
    EXPECT_TRUE(lInfo->EmbeddedUrl.GetFlag(EkzPropertyFlags::eNotSavable));
    EXPECT_FALSE(lInfo->LastSavedUrl.GetFlag(EkzPropertyFlags::eNotSavable));

    TempFilePeripheral lPeripheral;
    // The peripheral is a local variable while the document lives until TearDown, so it has to be
    // detached before the test ends.
    lDocument->SetPeripheral(&lPeripheral);
    EXPECT_EQ(lDocument->GetPeripheral(), &lPeripheral);
    lDocument->SetPeripheral(nullptr);
    EXPECT_EQ(lDocument->GetPeripheral(), nullptr);
}

TEST_F(EkzDocumentTest, TheInfoBelongsToTheDocumentAloneAndGoesWithIt)
{
    EkzDocument* lDocument = NewDocument("Scene");
    EkzDocumentInfo* lInfo = lDocument->GetDocumentInfo();
    ASSERT_NE(lInfo, nullptr);
    lInfo->LastSavedUrl.Set(EkzString("/p/scene.ekz"));

    // The manager never lists the info: clearing the manager's objects leaves it alone.
    lDocument->SetObjectFlags(EkzObject::eSystem, true);
    mManager->Clear();
    ASSERT_EQ(lDocument->GetDocumentInfo(), lInfo);
    // The stored path shows that the info kept its content as well as its address.
    EXPECT_EQ(lInfo->LastSavedUrl.Get(), "/p/scene.ekz");

    // Setting the same info keeps it; another (or none) destroys the current one.
    lDocument->SetDocumentInfo(lInfo);
    EXPECT_EQ(lDocument->GetDocumentInfo(), lInfo);
    lDocument->SetDocumentInfo(nullptr);
    EXPECT_EQ(lDocument->GetDocumentInfo(), nullptr);
    lDocument->Destroy();
}

TEST_F(EkzDocumentTest, ADocumentNeverKeepsAnInfoThatWentAway)
{
    // Destroyed by its holder's caller.
    EkzDocument* lFirst = NewDocument("First");
    EkzDocumentInfo* lInfo = EkzDocumentInfo::Create(mManager, "Info");
    lFirst->SetDocumentInfo(lInfo);
    lInfo->Destroy();
    // The document has to learn that its info was destroyed from outside; otherwise the getter
    // would return a dangling pointer.
    EXPECT_EQ(lFirst->GetDocumentInfo(), nullptr);

    // Given to a second document, which goes: the first no longer holds it.
    lInfo = EkzDocumentInfo::Create(mManager, "Info");
    lFirst->SetDocumentInfo(lInfo);
    EkzDocument* lSecond = NewDocument("Second");
    lSecond->SetDocumentInfo(lInfo);
    // An info has one holder, so giving it to the second document takes it from the first.
    // Destroying the second then destroys the info too, and the first must not point to it.
    EXPECT_EQ(lFirst->GetDocumentInfo(), nullptr);
    EXPECT_EQ(lSecond->GetDocumentInfo(), lInfo);
    lSecond->Destroy();
    EXPECT_EQ(lFirst->GetDocumentInfo(), nullptr);

    // Taken from another document, which goes: the taker keeps it.
    EkzDocument* lThird = NewDocument("Third");
    lInfo = lThird->GetDocumentInfo();
    // The title marks this particular info, so that it can be recognised after its former holder
    // is gone.
    lInfo->mTitle = "third";
    lFirst->SetDocumentInfo(lInfo);
    EXPECT_EQ(lThird->GetDocumentInfo(), nullptr);
    lThird->Destroy();
    ASSERT_EQ(lFirst->GetDocumentInfo(), lInfo);
    EXPECT_EQ(lInfo->mTitle, "third");
    lFirst->Destroy();
}

TEST_F(EkzDocumentTest, ACloneGetsACopyOfTheSourcesInfo)
{
    EkzDocument* lSource = NewDocument("Scene");
    // Two of the locations are set and LastSavedUrl is left alone, so the clone must show both
    // copied values and an untouched one.
    lSource->GetDocumentInfo()->Url.Set(EkzString("/src/scene.dae"));
    lSource->GetDocumentInfo()->EmbeddedUrl.Set(EkzString("/media"));

    EkzDocument* lClone = NewDocument("Copy", lSource);
    ASSERT_NE(lClone, nullptr);
    EkzDocumentInfo* lInfo = lClone->GetDocumentInfo();
    ASSERT_NE(lInfo, nullptr);
    EXPECT_NE(lInfo, lSource->GetDocumentInfo());
    EXPECT_EQ(lInfo->Url.Get(), "/src/scene.dae");
    // Being marked eNotSavable does not keep the media folder out of a copy in memory.
    EXPECT_EQ(lInfo->EmbeddedUrl.Get(), "/media");
    EXPECT_EQ(lInfo->LastSavedUrl.Get(), "");
}

TEST_F(EkzDocumentTest, LibrariesAreMadeThroughTheManagersFactory)
{
    // Create is overloaded for a manager and for a containing object; the casts select one of them
    // for a null argument. Both return null.
    EXPECT_EQ(EkzLibrary::Create(static_cast<EkzManager*>(nullptr), "None"), nullptr);
    EXPECT_EQ(EkzLibrary::Create(static_cast<EkzObject*>(nullptr), "None"), nullptr);

    // Later counts are taken relative to this one, so the test does not depend on what the manager
    // already holds. A library adds one, and a library inside a library adds another.
    const int lDocuments = mManager->GetDocumentCount();
    EkzLibrary* lLibrary = EkzLibrary::Create(mManager, "Materials");
    ASSERT_NE(lLibrary, nullptr);
    EXPECT_TRUE(lLibrary->GetClassId() == EkzLibrary::ClassId);
    EXPECT_STREQ(lLibrary->GetName(), "Materials");
    EXPECT_EQ(mManager->GetDocumentCount(), lDocuments + 1);
    EXPECT_NE(lLibrary->GetDocumentInfo(), nullptr);

    EkzLibrary* lInner = EkzLibrary::Create(lLibrary, "Shaders");
    ASSERT_NE(lInner, nullptr);
    EXPECT_TRUE(lLibrary->RootProperty.IsConnectedSrcObject(lInner));
    EXPECT_EQ(mManager->GetDocumentCount(), lDocuments + 2);
}
TEST_F(EkzDocumentTest, ANewDocumentHasItsTwoStaticPropertiesAndNoMembers)
{
    EkzDocument* lDocument = EkzDocument::Create(mManager, "Scene");
    ASSERT_NE(lDocument, nullptr);
    EXPECT_EQ(EkzDocument::Create(static_cast<EkzManager*>(nullptr), "None"), nullptr);
    EXPECT_EQ(EkzDocument::Create(static_cast<EkzObject*>(nullptr), "None"), nullptr);

    EXPECT_EQ(lDocument->GetFlatPropertyCount(), 2);
    // The member is called Roots in the code but its property name is "SourceObject", so a lookup
    // by name has to use the latter.
    EXPECT_EQ(lDocument->Roots.GetName(), "SourceObject");
    EXPECT_TRUE(lDocument->Roots.GetPropertyDataType() == EkzReferenceObjectDT);
    EXPECT_EQ(lDocument->Roots.Get(), nullptr);
    EXPECT_TRUE(lDocument->Roots.GetFlag(EkzPropertyFlags::eStatic));
    EXPECT_TRUE(lDocument->ActiveAnimStackName.GetPropertyDataType() == EkzStringDT);
    EXPECT_EQ(lDocument->ActiveAnimStackName.Get(), "");
    EXPECT_TRUE(lDocument->ActiveAnimStackName.GetFlag(EkzPropertyFlags::eStatic));
    EXPECT_EQ(lDocument->GetMemberCount(), 0);
    EXPECT_EQ(lDocument->GetRootMemberCount(), 0);
    EXPECT_TRUE(lDocument->IsARootDocument());

    // Later documents inherit what the first one stored.
    lDocument->ActiveAnimStackName.Set(EkzString("Take 001"));
    EkzDocument* lSecond = EkzDocument::Create(mManager, "Second");
    // The name set on the first document stays its own: the second one reads the empty default.
    EXPECT_EQ(lSecond->ActiveAnimStackName.Get(), "");
}

TEST_F(EkzDocumentTest, AMemberIsConnectedToItsDocumentOnlyOnce)
{
    EkzDocument* lDocument = EkzDocument::Create(mManager, "Scene");
    EkzObject* lObject = NewObject("Object");
    ASSERT_TRUE(lDocument && lObject);
    EXPECT_TRUE(lDocument->AddMember(lObject));
    EXPECT_FALSE(lDocument->AddMember(lObject));
    // Linking through the root property is refused just like AddMember, so the rule cannot be got
    // round by choosing the lower-level call.
    EXPECT_FALSE(lDocument->RootProperty.ConnectSrcObject(lObject));
    EXPECT_TRUE(lDocument->IsMember(lObject));
    EXPECT_EQ(lDocument->GetMemberCount(), 1);
    EXPECT_EQ(lObject->RootProperty.GetDstObjectCount(), 1);
    EXPECT_EQ(lObject->GetDocument(), lDocument);

    // Other links to the document are not refused.
    EkzObject* lProperty = NewObject("Driver");
    // This link ends at a property of the document and not at its root property. It does not count
    // as membership, so AddMember still succeeds afterwards.
    EXPECT_TRUE(lDocument->ActiveAnimStackName.ConnectSrcObject(lProperty));
    EXPECT_TRUE(lDocument->AddMember(lProperty));
}

TEST_F(EkzDocumentTest, RootMembersAreMembersThatAreAlsoSourcesOfRoots)
{
    EkzDocument* lDocument = EkzDocument::Create(mManager, "Scene");
    EkzObject* lPlain = NewObject("Plain", lDocument);
    EkzObject* lRoot = NewObject("Root");
    EkzDocument* lInner = EkzDocument::Create(mManager, "Inner");
    ASSERT_TRUE(lDocument && lPlain && lRoot && lInner);

    lDocument->AddRootMember(lRoot);
    lDocument->AddRootMember(lInner);
    // Already a member: AddMember refuses it, but it still becomes a root member.
    lDocument->AddRootMember(lPlain);
    EXPECT_EQ(lDocument->GetMemberCount(), 3);
    EXPECT_TRUE(lDocument->IsMember(lRoot));
    EXPECT_TRUE(lDocument->IsRootMember(lRoot));
    EXPECT_FALSE(lDocument->IsRootMember(nullptr));
    // Root members are listed in the order they became roots: lRoot, lInner, lPlain. The plain
    // object was the first member, yet it is the last root.
    EXPECT_EQ(lDocument->GetRootMemberCount(), 3);
    EXPECT_EQ(lDocument->GetRootMember(0), lRoot);
    EXPECT_EQ(lDocument->GetRootMember(2), lPlain);
    EXPECT_EQ(lDocument->GetRootMember(3), nullptr);
    EXPECT_EQ(lDocument->GetRootMemberCount(EkzDocument::ClassId), 1);
    // With a class or criteria the index counts matching entries alone. The inner document is at 1
    // in the full list but at 0 among documents.
    EXPECT_EQ(lDocument->GetRootMember(EkzDocument::ClassId, 0), lInner);
    EXPECT_EQ(lDocument->GetRootMember(EkzDocument::ClassId, 1), nullptr);
    EXPECT_EQ(lDocument->GetRootMemberCount(!EkzCriteria::ObjectType(EkzDocument::ClassId)), 2);
    // Leaving out documents gives lRoot and lPlain, so index 1 is lPlain although it stands at 2
    // in the full list.
    EXPECT_EQ(lDocument->GetRootMember(!EkzCriteria::ObjectType(EkzDocument::ClassId), 1), lPlain);
    EXPECT_EQ(lDocument->FindRootMember(EkzObject::ClassId, "Plain"), lPlain);
    // The name matches but the class does not, and both are required.
    EXPECT_EQ(lDocument->FindRootMember(EkzDocument::ClassId, "Plain"), nullptr);
    EXPECT_EQ(lDocument->FindRootMember<EkzDocument>("Inner"), lInner);
    EXPECT_EQ(lDocument->GetRootMember<EkzDocument>(), lInner);

    // Removing takes the object out of both lists.
    lDocument->RootRootRemoveMember(lRoot);
    EXPECT_FALSE(lDocument->IsMember(lRoot));
    EXPECT_FALSE(lDocument->IsRootMember(lRoot));
    EXPECT_EQ(lDocument->GetRootMemberCount(), 2);
    EXPECT_EQ(lDocument->GetMemberCount(), 2);
    // A null object is ignored and both lists stay as they are.
    lDocument->RootRootRemoveMember(nullptr);
    EXPECT_EQ(lDocument->GetMemberCount(), 2);
}

TEST_F(EkzDocumentTest, ADocumentMovesBetweenEnclosingDocumentsButIsNeverItsOwn)
{
    EkzDocument* lFirst = EkzDocument::Create(mManager, "First");
    EkzDocument* lSecond = EkzDocument::Create(mManager, "Second");
    EkzDocument* lInner = EkzDocument::Create(lFirst, "Inner");
    ASSERT_TRUE(lFirst && lSecond && lInner);
    EXPECT_EQ(lInner->GetDocument(), lFirst);
    EXPECT_FALSE(lInner->IsARootDocument());
    EXPECT_TRUE(lFirst->IsARootDocument());
    // A single destination means that the document has one enclosing document. The same count is
    // checked again after the move, where a leftover link would make it 2.
    EXPECT_EQ(lInner->RootProperty.GetDstObjectCount(), 1);

    // Unlike other objects, a document leaves its enclosing document for the new one.
    lInner->SetDocument(lSecond);
    EXPECT_EQ(lInner->GetDocument(), lSecond);
    EXPECT_FALSE(lFirst->IsMember(lInner));
    EXPECT_TRUE(lSecond->IsMember(lInner));
    // The same one again stays connected once.
    lInner->SetDocument(lSecond);
    EXPECT_EQ(lInner->RootProperty.GetDstObjectCount(), 1);
    // Putting it in another document through that document's end moves it as well.
    EXPECT_TRUE(lFirst->AddMember(lInner));
    EXPECT_EQ(lInner->GetDocument(), lFirst);
    // Membership of the first document was granted at the second's cost: the old link is cut as
    // part of the new one.
    EXPECT_FALSE(lSecond->IsMember(lInner));

    // A document is never its own enclosing document.
    lInner->SetDocument(lInner);
    // The request is ignored outright: the previous enclosing document stays, rather than the
    // inner one being detached.
    EXPECT_EQ(lInner->GetDocument(), lFirst);
    EXPECT_FALSE(lInner->IsMember(lInner));
    lInner->SetDocument(nullptr);
    EXPECT_TRUE(lInner->IsARootDocument());
    EXPECT_EQ(lFirst->GetMemberCount(), 0);
    // With no enclosing document to fall back on, the same refusal leaves it a root document.
    lSecond->SetDocument(lSecond);
    EXPECT_TRUE(lSecond->IsARootDocument());
}

TEST_F(EkzDocumentTest, ClearDestroysTheInfoAndLetsTheMembersGo)
{
    EkzDocument* lDocument = EkzDocument::Create(mManager, "Scene");
    EkzObject* lMember = NewObject("Member", lDocument);
    ASSERT_TRUE(lDocument && lMember);
    // Counts live infos of the class, so the test can see that the info was really destroyed and
    // not just unhooked from the document.
    const int lInfos = EkzDocumentInfo::ClassId.GetInstanceRef();
    lDocument->Clear();
    EXPECT_EQ(lDocument->GetDocumentInfo(), nullptr);
    EXPECT_EQ(EkzDocumentInfo::ClassId.GetInstanceRef(), lInfos - 1);
    EXPECT_EQ(lDocument->GetMemberCount(), 0);
    // The member outlives Clear; it merely belongs to no document any more, so the pointer can
    // still be used.
    EXPECT_EQ(lMember->GetDocument(), nullptr);
    // Clearing again, or destroying the document, has no info left to destroy.
    lDocument->Clear();
    lDocument->Destroy();
    EXPECT_EQ(EkzDocumentInfo::ClassId.GetInstanceRef(), lInfos - 1);
}

TEST_F(EkzDocumentTest, ContentMovesThroughThePeripheralMemberByMember)
{
    EkzDocument* lDocument = EkzDocument::Create(mManager, "Scene");
    ASSERT_NE(lDocument, nullptr);

    // Without members nothing is asked, and a given status is left as it was.
    EkzStatus lStatus(EkzStatus::eIndexOutOfRange);
    EXPECT_EQ(lDocument->LoadContent(&lStatus), 0);
    EXPECT_EQ(lDocument->UnloadContent(&lStatus), 0);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eIndexOutOfRange);

    EkzObject* lFirst = NewObject("First", lDocument);
    EkzObject* lRefused = NewObject("Refused", lDocument);
    EkzObject* lLast = NewObject("Last", lDocument);
    ASSERT_TRUE(lFirst && lRefused && lLast);
    // Unloading comes first, then loading; both must report the same failure when no peripheral is
    // set.
    for (bool lLoad : {false, true})
    {
        SCOPED_TRACE(lLoad ? "load" : "unload");
        // Without this the failure left by the first pass could satisfy the check in the second.
        lStatus.Clear();
        EXPECT_EQ(lLoad ? lDocument->LoadContent(&lStatus) : lDocument->UnloadContent(&lStatus), 0);
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
        EXPECT_STREQ(lStatus.GetErrorString(), "There is no Off-load peripheral associated to the Document");
        // The status argument is optional, and the result without one is the same 0.
        EXPECT_EQ(lLoad ? lDocument->LoadContent() : lDocument->UnloadContent(), 0);
    }

    EkzRefusingPeripheral lPeripheral;
    lPeripheral.mRefused.push_back(lRefused);
    lDocument->SetPeripheral(&lPeripheral);
    // The members have no peripheral of their own set here; asked for it, they answer with their
    // document's.
    EXPECT_EQ(lFirst->GetPeripheral(), &lPeripheral);

    // One refusal marks the status and the walk goes on.
    EXPECT_EQ(lDocument->UnloadContent(&lStatus), 2);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
    EXPECT_STREQ(lStatus.GetErrorString(), "Failed to off-load one or more objects");
    EXPECT_FALSE(lFirst->ContentIsLoaded());
    EXPECT_FALSE(lLast->ContentIsLoaded());
    EXPECT_TRUE(lRefused->ContentIsLoaded());

    // Content already out counts neither as moved nor as failed.
    lPeripheral.mRefused.clear();
    // The first and last are out already, so just the formerly refused one moves: 1 and not 3.
    // Loading then brings back all three, and a further load finds nothing to do.
    EXPECT_EQ(lDocument->UnloadContent(&lStatus), 1);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);
    EXPECT_EQ(lDocument->LoadContent(&lStatus), 3);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);
    EXPECT_EQ(lDocument->LoadContent(&lStatus), 0);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);
    EXPECT_TRUE(lFirst->ContentIsLoaded() && lRefused->ContentIsLoaded() && lLast->ContentIsLoaded());
    // The members and the document outlive this local peripheral, so it is detached before it goes
    // out of scope.
    lDocument->SetPeripheral(nullptr);
}

TEST_F(EkzDocumentTest, EveryAnimationStackStartsWithOneLayer)
{
    EkzDocument* lDocument = EkzDocument::Create(mManager, "Scene");
    // A plain object that already bears a name used for a stack further down, to show that the
    // name check looks at stacks alone.
    EkzObject* lWalk = NewObject("Walk", lDocument);
    ASSERT_TRUE(lDocument && lWalk);

    // Starts as a failure, so success afterwards shows that the call set the status.
    EkzStatus lStatus(EkzStatus::eFailure);
    EXPECT_TRUE(lDocument->CreateAnimStack("Take 001", &lStatus));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);
    EkzAnimStack* lStack = lDocument->FindMember<EkzAnimStack>("Take 001");
    ASSERT_NE(lStack, nullptr);
    EXPECT_EQ(lStack->GetMemberCount(), 1);
    EkzAnimLayer* lLayer = lStack->GetMember<EkzAnimLayer>();
    ASSERT_NE(lLayer, nullptr);
    EXPECT_STREQ(lLayer->GetName(), "Layer0");
    // The layer is a member of both its stack and the document, which is why it can outlive the
    // stack.
    EXPECT_TRUE(lDocument->IsMember(lLayer));
    EXPECT_EQ(lStack->Description.Get(), "");
    // Starts at 5 so that the 0 read back cannot be left over from the initial value.
    EkzTime lTime(5);
    EXPECT_TRUE(lStack->LocalStop.Get(&lTime, eEkzTime));
    EXPECT_EQ(lTime, EkzTime(0));

    // One name, one stack; a member that is no stack does not hold the name.
    EXPECT_FALSE(lDocument->CreateAnimStack("Take 001", &lStatus));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
    EXPECT_STREQ(lStatus.GetErrorString(), "An AnimStack with this name already exists: Take 001");
    EXPECT_FALSE(lDocument->CreateAnimStack("Take 001"));
    EXPECT_TRUE(lDocument->CreateAnimStack("Walk", &lStatus));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);
    // "Take 001" and "Walk" make two stacks with one layer each; the plain object called "Walk" is
    // in neither count.
    EXPECT_EQ(lDocument->GetMemberCount(EkzAnimStack::ClassId), 2);
    EXPECT_EQ(lDocument->GetMemberCount(EkzAnimLayer::ClassId), 2);
    // A null name is the empty one.
    EXPECT_TRUE(lDocument->CreateAnimStack(nullptr));
    // The null name above already created a stack named "", so the same name given openly is a
    // duplicate.
    EXPECT_FALSE(lDocument->CreateAnimStack(""));

    // The names come in member order, in place of what the array held.
    EkzArray<EkzString*> lNames;
    // Allocated with EkzNew because filling the array frees the strings it held. A string not
    // owned by the array must not be put in it.
    lNames.Add(EkzNew<EkzString>("stale"));
    lDocument->FillAnimStackNameArray(lNames);
    EXPECT_EQ(Names(lNames), (std::vector<std::string>{"Take 001", "Walk", ""}));

    // Removing destroys the stack alone: its layer stays in the document.
    const int lLayers = EkzAnimLayer::ClassId.GetInstanceRef();
    EXPECT_TRUE(lDocument->RemoveAnimStack("Walk"));
    EXPECT_FALSE(lDocument->RemoveAnimStack("Walk"));
    // Null again stands for the empty name, so this removes that stack and the next call finds
    // none.
    EXPECT_TRUE(lDocument->RemoveAnimStack(nullptr));
    EXPECT_FALSE(lDocument->RemoveAnimStack(""));
    EXPECT_EQ(EkzAnimLayer::ClassId.GetInstanceRef(), lLayers);
    // Removal by name goes for the stack, leaving the other member of the same name in place.
    EXPECT_EQ(lDocument->FindMember(EkzObject::ClassId, "Walk"), lWalk);
    lDocument->RemoveAnimStack("Take 001");
    lDocument->FillAnimStackNameArray(lNames);
    EXPECT_TRUE(Names(lNames).empty());
    EXPECT_EQ(lNames.GetCount(), 0);
    FreeNames(lNames);

    // Without a stack the array only empties.
    EkzDocument* lEmpty = EkzDocument::Create(mManager, "Empty");
    // Two old strings and no stacks: the call must free both, since the test does not free them
    // and TearDown expects no live blocks.
    lNames.Add(EkzNew<EkzString>("stale"));
    lNames.Add(EkzNew<EkzString>("older"));
    lEmpty->FillAnimStackNameArray(lNames);
    EXPECT_EQ(lNames.GetCount(), 0);
}

TEST_F(EkzDocumentTest, CompactingReachesEveryMemberOnceEvenWhenDocumentsContainEachOther)
{
    EkzDocument* lOuter = EkzDocument::Create(mManager, "Outer");
    EkzDocument* lInner = EkzDocument::Create(lOuter, "Inner");
    ASSERT_TRUE(lOuter && lInner);
    EkzCompactCounter* lOuterMember = NewCounter("OuterMember", lOuter);
    EkzCompactCounter* lInnerMember = NewCounter("InnerMember", lInner);
    ASSERT_TRUE(lOuterMember && lInnerMember);

    lOuter->Compact();
    // The inner member is reached although Compact was called on the outer document: the walk goes
    // down into member documents.
    EXPECT_EQ(lOuterMember->mCompacts, 1);
    EXPECT_EQ(lInnerMember->mCompacts, 1);

    // Each document is a member of the other: the walk does not go round for ever.
    ASSERT_TRUE(lInner->AddMember(lOuter));
    ASSERT_TRUE(lOuter->IsMember(lInner));
    lOuter->Compact();
    // Each count goes up by exactly one whichever document the walk starts from, so the cycle
    // neither repeats a document nor skips one.
    EXPECT_EQ(lOuterMember->mCompacts, 2);
    EXPECT_EQ(lInnerMember->mCompacts, 2);
    lInner->Compact();
    EXPECT_EQ(lOuterMember->mCompacts, 3);
    EXPECT_EQ(lInnerMember->mCompacts, 3);

    // A longer cycle: the outer document moves into a third one inside the inner one.
    EkzDocument* lThird = EkzDocument::Create(lInner, "Third");
    EkzCompactCounter* lThirdMember = NewCounter("ThirdMember", lThird);
    ASSERT_TRUE(lThird && lThirdMember);
    // Joining the third document takes the outer one out of the inner one, since a document has
    // one enclosing document. The cycle is now Outer, Inner, Third and back to Outer.
    ASSERT_TRUE(lThird->AddMember(lOuter));
    ASSERT_FALSE(lInner->IsMember(lOuter));
    lOuter->Compact();
    EXPECT_EQ(lOuterMember->mCompacts, 4);
    EXPECT_EQ(lInnerMember->mCompacts, 4);
    // The third member is new, so its first walk gives 1 while the others reach 4.
    EXPECT_EQ(lThirdMember->mCompacts, 1);
    lThird->Compact();
    EXPECT_EQ(lOuterMember->mCompacts, 5);
    EXPECT_EQ(lThirdMember->mCompacts, 2);

    // Without a cycle nothing is left out: a document reached along two paths is walked twice.
    EkzDocument* lShared = EkzDocument::Create(mManager, "Shared");
    EkzCompactCounter* lSharedMember = NewCounter("SharedMember", lShared);
    ASSERT_TRUE(lShared && lSharedMember);
    // Both links are made from the shared document's own end and both stay, unlike AddMember,
    // which would move it from one to the other.
    ASSERT_TRUE(lShared->RootProperty.ConnectDstObject(lOuter));
    ASSERT_TRUE(lShared->RootProperty.ConnectDstObject(lInner));
    lOuter->Compact();
    // The two visits come from Outer to Shared directly and from Outer through Inner to Shared.
    // The guard therefore concerns documents on the current path, not everything visited so far.
    EXPECT_EQ(lSharedMember->mCompacts, 2);
    EXPECT_EQ(lOuterMember->mCompacts, 6);
}
TEST_F(EkzDocumentTest, ATakeInfoIsKeptOnlyForAnExistingStackAndResetsIt)
{
    // The test class is needed here for the count and capacity of the take list.
    EkzTestDocument* lDocument = NewTestDocument("Scene");
    ASSERT_NE(lDocument, nullptr);
    ASSERT_NE(NewObject("Run", lDocument), nullptr);

    // A member that is no stack does not count.
    EXPECT_FALSE(lDocument->SetTakeInfo(MakeTake("Run", "fast", 10)));
    EXPECT_EQ(lDocument->GetTakeInfo("Run"), nullptr);
    EXPECT_EQ(lDocument->GetTakeInfoCount(), 0);

    ASSERT_TRUE(lDocument->CreateAnimStack("Run"));
    EkzAnimStack* lStack = lDocument->FindMember<EkzAnimStack>("Run");
    ASSERT_NE(lStack, nullptr);
    EkzTakeInfo lTake = MakeTake("Run", "fast", 10);
    // The take owns the layer infos added to it. Its copy in the document must have its own, since
    // two owners of one pointer would delete it twice.
    lTake.mLayerInfos.Add(EkzNew<EkzTakeLayerInfo>());
    lTake.mLayerInfos[0]->mName = "Base";
    lTake.mCurrentLayer = 0;
    EXPECT_TRUE(lDocument->SetTakeInfo(lTake));

    // The document keeps its own deep copy.
    EkzTakeInfo* lStored = lDocument->GetTakeInfo("Run");
    ASSERT_NE(lStored, nullptr);
    EXPECT_NE(lStored, &lTake);
    EXPECT_EQ(lStored->mDescription, "fast");
    ASSERT_EQ(lStored->mLayerInfos.GetCount(), 1);
    EXPECT_NE(lStored->mLayerInfos[0], lTake.mLayerInfos[0]);
    EXPECT_EQ(lStored->mLayerInfos[0]->mName, "Base");
    // Names are compared with case, and a null name finds nothing.
    EXPECT_EQ(lDocument->GetTakeInfo("run"), nullptr);
    EXPECT_EQ(lDocument->GetTakeInfo(nullptr), nullptr);

    // The stack takes the description and both spans.
    EXPECT_EQ(lStack->Description.Get(), "fast");
    // The take was made from 10, so the local span gives 10 and 11 and the reference span 12 and
    // 13.
    EXPECT_EQ(GetTime(lStack->LocalStart), EkzTime(10));
    EXPECT_EQ(GetTime(lStack->LocalStop), EkzTime(11));
    EXPECT_EQ(GetTime(lStack->ReferenceStart), EkzTime(12));
    EXPECT_EQ(GetTime(lStack->ReferenceStop), EkzTime(13));

    // A take of the same name replaces the stored one in place.
    EXPECT_TRUE(lDocument->SetTakeInfo(MakeTake("Run", "slow", 20)));
    // The address stays the same while the contents change, so a pointer obtained earlier now
    // shows the new take. The old layer infos are dropped, not merged.
    EXPECT_EQ(lDocument->GetTakeInfo("Run"), lStored);
    EXPECT_EQ(lStored->mDescription, "slow");
    EXPECT_EQ(lStored->mLayerInfos.GetCount(), 0);
    EXPECT_EQ(lDocument->GetTakeInfoCount(), 1);
    EXPECT_EQ(GetTime(lStack->LocalStart), EkzTime(20));
    EXPECT_EQ(lStack->Description.Get(), "slow");
    // Handing the stored take back changes nothing.
    EXPECT_TRUE(lDocument->SetTakeInfo(*lStored));
    EXPECT_EQ(lStored->mDescription, "slow");
    EXPECT_EQ(lDocument->GetTakeInfoCount(), 1);

    ASSERT_TRUE(lDocument->CreateAnimStack("Walk"));
    EXPECT_TRUE(lDocument->SetTakeInfo(MakeTake("Walk", "", 30)));
    EXPECT_EQ(lDocument->GetTakeInfoCount(), 2);
    EXPECT_EQ(lDocument->GetTakeInfo("Walk")->mName, "Walk");

    // The stack's reset without a take clears it.
    lStack->Reset();
    EXPECT_EQ(lStack->Description.Get(), "");
    EXPECT_EQ(GetTime(lStack->LocalStart), EkzTime(0));
    EXPECT_EQ(GetTime(lStack->ReferenceStop), EkzTime(0));
    EXPECT_STREQ(lStack->GetName(), "Run");
    // Reset puts back the description and times but keeps the name and the layer.
    EXPECT_EQ(lStack->GetMemberCount(), 1);

    // Compacting shrinks the list to what it holds.
    EXPECT_EQ(lDocument->GetTakeInfoCapacity(), 2);
    ASSERT_TRUE(lDocument->CreateAnimStack("Jump"));
    EXPECT_TRUE(lDocument->SetTakeInfo(MakeTake("Jump", "", 40)));
    // The list was full at 2, so the third take made it grow to 4. Compact then cuts it to the 3
    // entries in use.
    EXPECT_EQ(lDocument->GetTakeInfoCapacity(), 4);
    lDocument->Compact();
    EXPECT_EQ(lDocument->GetTakeInfoCapacity(), 3);
    EXPECT_EQ(lDocument->GetTakeInfoCount(), 3);
}

TEST_F(EkzDocumentTest, CopyAppendsTheSourcesTakesAndReplacesTheInfo)
{
    EkzTestDocument* lSource = NewTestDocument("Source");
    EkzTestDocument* lTarget = NewTestDocument("Target");
    ASSERT_TRUE(lSource && lTarget);
    ASSERT_TRUE(lSource->CreateAnimStack("Run"));
    ASSERT_TRUE(lSource->SetTakeInfo(MakeTake("Run", "source run", 1)));
    ASSERT_TRUE(lTarget->CreateAnimStack("Idle"));
    ASSERT_TRUE(lTarget->SetTakeInfo(MakeTake("Idle", "target idle", 2)));
    EkzObject* lMember = NewObject("Member", lSource);
    lSource->AddRootMember(lMember);
    lSource->ActiveAnimStackName.Set(EkzString("Run"));
    EkzRefusingPeripheral lPeripheral;
    lSource->SetPeripheral(&lPeripheral);
    lSource->GetDocumentInfo()->mTitle = "source title";
    lSource->GetDocumentInfo()->Url.Set(EkzString("/source.dae"));
    // These two values exist on the target alone, so they show whether its info is cleared before
    // the source's values arrive.
    lTarget->GetDocumentInfo()->mAuthor = "target author";
    lTarget->GetDocumentInfo()->Original_ApplicationName.Set(EkzString("target app"));
    EkzDocumentInfo* lTargetInfo = lTarget->GetDocumentInfo();

    EXPECT_EQ(&lTarget->Copy(*lSource), lTarget);
    EXPECT_STREQ(lTarget->GetName(), "Source");
    EXPECT_EQ(lTarget->ActiveAnimStackName.Get(), "Run");
    EXPECT_EQ(lTarget->GetPeripheral(), &lPeripheral);
    // The take infos are appended, as copies.
    ASSERT_EQ(lTarget->GetTakeInfoCount(), 2);
    EXPECT_EQ(lTarget->GetTakeInfoAt(0)->mDescription, "target idle");
    EXPECT_EQ(lTarget->GetTakeInfoAt(1)->mDescription, "source run");
    EXPECT_NE(lTarget->GetTakeInfo("Run"), lSource->GetTakeInfo("Run"));
    // The info stays the target's own, cleared and then given the source's values.
    EXPECT_EQ(lTarget->GetDocumentInfo(), lTargetInfo);
    EXPECT_EQ(lTargetInfo->mTitle, "source title");
    EXPECT_EQ(lTargetInfo->mAuthor, "");
    EXPECT_EQ(lTargetInfo->Url.Get(), "/source.dae");
    EXPECT_EQ(lTargetInfo->Original_ApplicationName.Get(), "");
    // Members and root members are links, which a copy leaves alone.
    EXPECT_EQ(lTarget->GetRootMemberCount(), 0);
    EXPECT_FALSE(lTarget->IsMember(lMember));

    // Copying again keeps the earlier copies.
    lTarget->Copy(*lSource);
    // Takes are appended without a check for an equal name, so the list now holds "Run" twice: 2 +
    // 1 = 3.
    EXPECT_EQ(lTarget->GetTakeInfoCount(), 3);

    // Neither itself nor another class is copied.
    lTarget->Copy(*lTarget);
    EkzDocument* lPlainDocument = EkzDocument::Create(mManager, "Plain");
    // A name that differs from the current one, so a copy from the plain document would be
    // noticed.
    lPlainDocument->ActiveAnimStackName.Set(EkzString("Other"));
    lTarget->Copy(*lPlainDocument);
    // A self-copy would have added the takes to themselves, and the plain EkzDocument is not the
    // target's class; both leave the 3 entries and the name as they were.
    EXPECT_EQ(lTarget->GetTakeInfoCount(), 3);
    EXPECT_EQ(lTarget->ActiveAnimStackName.Get(), "Run");

    // Without an info of its own the target takes none.
    lTarget->Clear();
    lTarget->Copy(*lSource);
    EXPECT_EQ(lTarget->GetDocumentInfo(), nullptr);
    // Clear destroyed the info but kept the take list, so the new copy brings it from 3 to 4.
    EXPECT_EQ(lTarget->GetTakeInfoCount(), 4);
    // A source without an info leaves the target's cleared.
    lTarget->SetDocumentInfo(EkzDocumentInfo::Create(mManager, "Info"));
    // The old title has to disappear even though the source, once cleared, has no info to give.
    lTarget->GetDocumentInfo()->mTitle = "stale";
    lSource->Clear();
    lTarget->Copy(*lSource);
    ASSERT_NE(lTarget->GetDocumentInfo(), nullptr);
    EXPECT_EQ(lTarget->GetDocumentInfo()->mTitle, "");
    // Copying gave the target the same peripheral, so both documents have to let go of it before
    // the local object is gone.
    lSource->SetPeripheral(nullptr);
    lTarget->SetPeripheral(nullptr);
}

TEST_F(EkzDocumentTest, ACloneSharesTheSourcesThumbnail)
{
    EkzDocument* lSource = NewDocument("Scene");
    EkzThumbnail* lThumbnail = EkzThumbnail::Create(mManager, "Thumbnail");
    ASSERT_TRUE(lSource && lThumbnail);
    lSource->GetDocumentInfo()->SetSceneThumbnail(lThumbnail);
    lSource->GetDocumentInfo()->mComment = "comment";

    EkzDocument* lClone = NewDocument("Clone", lSource);
    ASSERT_NE(lClone, nullptr);
    EXPECT_EQ(lClone->GetDocumentInfo()->GetSceneThumbnail(), lThumbnail);
    EXPECT_EQ(lClone->GetDocumentInfo()->mComment, "comment");

    // Destroying one info leaves the shared thumbnail to the other.
    const int lThumbnails = EkzThumbnail::ClassId.GetInstanceRef();
    // The source's info goes with it; the instance count shows that the thumbnail was not
    // destroyed along the way.
    lSource->Destroy();
    EXPECT_EQ(EkzThumbnail::ClassId.GetInstanceRef(), lThumbnails);
    EXPECT_EQ(lClone->GetDocumentInfo()->GetSceneThumbnail(), lThumbnail);
}
} // namespace

namespace
{
TEST_F(EkzDocumentTest, AnObjectJoiningItsDocumentIsLinkedOnceWhateverItsOneWayLinks)
{
    // Joining links the object to the document unless it is linked already; with no document
    // among its destinations, only a one-way link, which the document alone lists, can be one.
    // Enough members that the document's list is a long one.
    EkzDocument* lDocument = EkzDocument::Create(mManager, "Scene");
    EkzObject* lOther = NewObject("Other");
    ASSERT_TRUE(lDocument && lOther);
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(lDocument->AddMember(NewObject("Member")));
    // The two flags cover the four combinations of one-way links an object can have before it
    // joins.
    struct Case
    {
        const char* mName;
        bool mOneWayToDocument;
        bool mOneWayToOther;
    };
    for (const Case& lCase : {Case{"plain", false, false}, Case{"one way to the document", true, false},
                              Case{"one way elsewhere", false, true}, Case{"both", true, true}})
    {
        EkzObject* lObject = NewObject(lCase.mName);
        ASSERT_NE(lObject, nullptr);
        if (lCase.mOneWayToOther)
        {
            ASSERT_TRUE(lObject->RootProperty.ConnectDstObject(lOther, EkzConnection::eUnidirectional));
        }
        if (lCase.mOneWayToDocument)
        {
            ASSERT_TRUE(lObject->RootProperty.ConnectDstObject(lDocument, EkzConnection::eUnidirectional));
        }
        // Taken after the one-way links are made, so a link to the document is already counted.
        // Joining adds 1 without such a link and 0 with it.
        const int lMembers = lDocument->GetMemberCount();
        lObject->SetDocument(lDocument);
        EXPECT_EQ(lDocument->GetMemberCount(), lMembers + (lCase.mOneWayToDocument ? 0 : 1)) << lCase.mName;
        EXPECT_TRUE(lDocument->IsMember(lObject)) << lCase.mName;
        // Walks the raw source list and adds 1 for each entry that is this object, which would
        // reveal a double link that IsMember cannot.
        int lListed = 0;
        for (int i = 0; i < lDocument->RootProperty.GetSrcObjectCount(); ++i)
            lListed += lDocument->RootProperty.GetSrcObject(i) == lObject;
        EXPECT_EQ(lListed, 1) << lCase.mName;
    }
}
} // namespace

namespace
{
TEST_F(EkzDocumentTest, AnObjectTheDocumentListsAlreadyJoinsItWithoutASecondLink)
{
    // Joining links the object to the document only when the document does not list it yet,
    // whatever the object's own list says: it may not know the document as one by its class,
    // its own links may be gone while the document's stay, or the cut of one of a pair's two
    // links, one of them one-way, may have taken the object's end of the other.
    struct Case
    {
        const char* mName;
        bool mPlainDocument;
        bool mWiped;
        bool mLinkedTwice;
    };
    for (const Case& lCase : {Case{"a document made as a plain object", true, false, false},
                              Case{"an object whose links were wiped", false, true, false},
                              Case{"one of two links cut, one of them one-way", false, false, true}})
    {
        SCOPED_TRACE(lCase.mName);
        EkzDocument* lDocument = NewDocument("Scene");
        EkzObject* lObject = NewObject("Object");
        ASSERT_TRUE(lDocument && lObject);
        if (lCase.mPlainDocument)
            lDocument->SetRuntimeClassId(EkzObject::ClassId);
        if (lCase.mLinkedTwice)
        {
            // Makes two links to the same document, one of them one-way, then cuts once. The
            // document still lists the object, although the object's own end may be gone.
            ASSERT_TRUE(lObject->RootProperty.ConnectDstObject(lDocument, EkzConnection::eUnidirectional));
            ASSERT_TRUE(lObject->RootProperty.ConnectDstObject(lDocument));
            ASSERT_TRUE(lObject->RootProperty.DisconnectDstObject(lDocument));
        }
        else
        {
            ASSERT_TRUE(lDocument->AddMember(lObject));
        }
        if (lCase.mWiped)
            lObject->WipeAllConnections();
        lObject->SetDocument(lDocument);
        int lListed = 0;
        for (int i = 0; i < lDocument->RootProperty.GetSrcCount(); ++i)
            lListed += lDocument->RootProperty.GetSrc(i) == lObject->RootProperty;
        EXPECT_EQ(lListed, 1);
        // Both ends in step again before the manager clears them.
        while (lDocument->RootProperty.IsConnectedSrcObject(lObject))
            ASSERT_TRUE(lDocument->RootProperty.DisconnectSrcObject(lObject));
        // The pair is destroyed inside the loop, so each case starts with its own document and
        // object.
        lObject->Destroy();
        lDocument->Destroy();
    }
}
} // namespace
