/*
 * Checks that membership in a collection is nothing more than an object connection into the
 * collection's root property, and that exclusive collections refuse some of those connections.
 * Objects are made through the manager's factory, added, looked up by index, class, criteria or
 * name, and removed, with the order of the remaining members compared by name. A small recording
 * class is registered at run time to show that selecting a whole collection calls the members' own
 * override. The fixture counts live blocks around each test, so an object, connection or cached
 * criteria left behind fails the test that left it.
 */
#include "ekzsdk/scene/ekzcollection.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzcollectionexclusive.h"
#include "ekzsdk/scene/ekzdisplaylayer.h"
#include "ekzsdk/scene/ekzselectionset.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records the selection calls it receives, so that a test sees they went through the override.
class EkzSelectionRecorder : public EkzObject
{
public:
    // Empty until a test registers the class and stores the id it gets back; Make needs that id to
    // find the factory function. The value outlives the manager, so the test resets it at the end.
    static inline EkzClassId ClassId;
    EkzClassId GetClassId() const override { return ClassId; }
    // Handed to the class registration as the factory function, so that creation by class id
    // builds this type.
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        return AllocateObject<EkzSelectionRecorder>(pManager, pName, pFrom);
    }

    void SetSelected(bool pSelected) override
    {
        // Records first, then forwards to the base, so GetSelected still reports the real state
        // and the test can check both.
        mCalls.push_back(pSelected);
        EkzObject::SetSelected(pSelected);
    }
    std::vector<bool> mCalls;

protected:
    // Lets the base class code that allocates objects reach the protected constructor.
    friend class EkzObject;
    EkzSelectionRecorder(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}
};

// A manager for each test; every block taken from the allocation hooks must be back at the end.
class EkzCollectionTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        // The block counting starts before the manager exists, so that the manager's own
        // allocations are counted too.
        AllLiveBlocks::SetUp();
        mManager = EkzManager::Create();
    }
    void TearDown() override
    {
        // The order matters: the manager goes first with all its objects, then the criteria cache,
        // which is global and not freed with a manager, and then the count can be zero. The check
        // has to come before the base TearDown ends the counting.
        mManager->Destroy();
        EkzCriteria::FreeGlobalCache();
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }

    EkzObject* Make(const EkzClassId& pClassId, const char* pName, EkzObject* pContainer = nullptr)
    {
        return mManager->CreateNewObjectFromClassId(pClassId, pName, pContainer, nullptr);
    }
    EkzObject* MakeObject(const char* pName) { return Make(EkzObject::ClassId, pName); }
    // The cast relies on the class id passed to the factory. A null result stays null through it,
    // which the tests assert before use.
    EkzCollectionExclusive* MakeExclusive(const char* pName)
    {
        return static_cast<EkzCollectionExclusive*>(Make(EkzCollectionExclusive::ClassId, pName));
    }
    EkzDisplayLayer* MakeDisplayLayer(const char* pName)
    {
        return static_cast<EkzDisplayLayer*>(Make(EkzDisplayLayer::ClassId, pName));
    }

    // Comparing this list checks content, order and count in one step.
    static std::vector<std::string> MemberNames(const EkzCollection& pCollection)
    {
        std::vector<std::string> lNames;
        for (int i = 0; i < pCollection.GetMemberCount(); ++i)
            lNames.push_back(pCollection.GetMember(i)->GetName());
        return lNames;
    }

    EkzManager* mManager = nullptr;
};

TEST_F(EkzCollectionTest, TheCreateFormsGoThroughTheFactoryAndTheContainer)
{
    // The casts choose between the manager and the container overload, which a bare nullptr would
    // leave ambiguous. Both forms answer a null owner with null.
    EXPECT_EQ(EkzCollection::Create(static_cast<EkzManager*>(nullptr), "None"), nullptr);
    EXPECT_EQ(EkzCollection::Create(static_cast<EkzObject*>(nullptr), "None"), nullptr);
    EXPECT_EQ(EkzCollectionExclusive::Create(static_cast<EkzManager*>(nullptr), "None"), nullptr);
    EXPECT_EQ(EkzCollectionExclusive::Create(static_cast<EkzObject*>(nullptr), "None"), nullptr);

    EkzCollection* lOuter = EkzCollection::Create(mManager, "Outer");
    ASSERT_NE(lOuter, nullptr);
    EXPECT_TRUE(lOuter->GetClassId() == EkzCollection::ClassId);
    // Made from the manager alone, the collection is connected to no container.
    EXPECT_EQ(lOuter->RootProperty.GetDstObjectCount(), 0);

    // Passing a collection as the container makes the new object its member without a call to
    // AddMember, in order of creation.
    EkzCollection* lInner = EkzCollection::Create(lOuter, "Inner");
    EkzCollectionExclusive* lExclusive = EkzCollectionExclusive::Create(lOuter, "Exclusive");
    ASSERT_TRUE(lInner && lExclusive);
    EXPECT_TRUE(lExclusive->GetClassId() == EkzCollectionExclusive::ClassId);
    EXPECT_EQ(MemberNames(*lOuter), (std::vector<std::string>{"Inner", "Exclusive"}));
    // A collection adds no property of its own.
    EXPECT_EQ(lOuter->GetFlatPropertyCount(), 0);
}

TEST_F(EkzCollectionTest, MembersAreTheSourcesOfTheRootPropertyInConnectionOrder)
{
    EkzCollection* lCollection = EkzCollection::Create(mManager, "Group");
    EkzObject* lA = MakeObject("A");
    // B and B2 are selection sets, a class derived from EkzCollection, while A and C are plain
    // objects; the filters further down depend on this mix.
    EkzObject* lB = Make(EkzSelectionSet::ClassId, "B");
    EkzObject* lC = MakeObject("C");
    EkzObject* lB2 = Make(EkzSelectionSet::ClassId, "B2");
    ASSERT_TRUE(lCollection && lA && lB && lC && lB2);

    EXPECT_FALSE(lCollection->AddMember(nullptr));
    // B2 is left out for now, so that IsMember has a real object to deny.
    for (EkzObject* lMember : {lA, lB, lC})
        EXPECT_TRUE(lCollection->AddMember(lMember));
    EXPECT_TRUE(lCollection->RootProperty.IsConnectedSrcObject(lB));
    EXPECT_EQ(MemberNames(*lCollection), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(lCollection->IsMember(lC));
    EXPECT_FALSE(lCollection->IsMember(lB2));
    EXPECT_FALSE(lCollection->IsMember(nullptr));

    // Indexes past the end or before the start yield null.
    EXPECT_EQ(lCollection->GetMember(5), nullptr);
    EXPECT_EQ(lCollection->GetMember(-1), nullptr);

    // Selections by class (derived classes included) and by criteria.
    ASSERT_TRUE(lCollection->AddMember(lB2));
    // The members are now A, B, C, B2. An index counts the matches and not the positions in the
    // collection: among the collections 0 is B, 1 is B2, and 2 is past the end.
    EXPECT_EQ(lCollection->GetMemberCount(EkzCollection::ClassId), 2);
    EXPECT_EQ(lCollection->GetMember(EkzCollection::ClassId, 1), lB2);
    EXPECT_EQ(lCollection->GetMember(EkzCollection::ClassId, 2), nullptr);
    EXPECT_EQ(lCollection->GetMemberCount<EkzSelectionSet>(), 2);
    EXPECT_EQ(lCollection->GetMember<EkzSelectionSet>(0), lB);
    // The negated criteria keeps A and C, so index 1 is C.
    const EkzCriteria lNotSets = !EkzCriteria::ObjectType(EkzSelectionSet::ClassId);
    EXPECT_EQ(lCollection->GetMemberCount(lNotSets), 2);
    EXPECT_EQ(lCollection->GetMember(lNotSets, 1), lC);
    // A default criteria matches nothing, rather than everything.
    EXPECT_EQ(lCollection->GetMemberCount(EkzCriteria()), 0);

    // Names are found within the class only, exactly.
    EXPECT_EQ(lCollection->FindMember(EkzObject::ClassId, "C"), lC);
    // C exists, but it is no collection, so the class filter hides it.
    EXPECT_EQ(lCollection->FindMember(EkzCollection::ClassId, "C"), nullptr);
    EXPECT_EQ(lCollection->FindMember(EkzObject::ClassId, "c"), nullptr);
    EXPECT_EQ(lCollection->FindMember(EkzObject::ClassId, nullptr), nullptr);
    EXPECT_EQ(lCollection->FindMember<EkzSelectionSet>("B2"), lB2);

    // Removing keeps the order of the others.
    EXPECT_TRUE(lCollection->RemoveMember(lB));
    EXPECT_FALSE(lCollection->RemoveMember(nullptr));
    EXPECT_FALSE(lCollection->IsMember(lB));
    EXPECT_EQ(MemberNames(*lCollection), (std::vector<std::string>{"A", "C", "B2"}));
}

TEST_F(EkzCollectionTest, AnObjectMayBelongToManyPlainCollectionsAndClearOnlyDisconnects)
{
    EkzCollection* lFirst = EkzCollection::Create(mManager, "First");
    EkzCollection* lSecond = EkzCollection::Create(mManager, "Second");
    EkzObject* lShared = MakeObject("Shared");
    EkzObject* lOther = MakeObject("Other");
    ASSERT_TRUE(lFirst && lSecond && lShared && lOther);
    EXPECT_TRUE(lFirst->AddMember(lShared));
    EXPECT_TRUE(lFirst->AddMember(lOther));
    EXPECT_TRUE(lSecond->AddMember(lShared));
    EXPECT_TRUE(lFirst->IsMember(lShared) && lSecond->IsMember(lShared));

    // The instance count is taken before Clear, so that a member destroyed instead of disconnected
    // would show as a lower number.
    const int lObjects = EkzObject::ClassId.GetInstanceRef();
    lFirst->Clear();
    EXPECT_EQ(lFirst->GetMemberCount(), 0);
    // Clear cuts the connections of the first collection alone: Shared keeps its place in the
    // second, and Other is left with no destination.
    EXPECT_TRUE(lSecond->IsMember(lShared));
    EXPECT_EQ(lOther->RootProperty.GetDstObjectCount(), 0);
    // The members live on.
    EXPECT_EQ(EkzObject::ClassId.GetInstanceRef(), lObjects);
    // Clearing an empty collection is allowed and changes nothing.
    lFirst->Clear();
    EXPECT_EQ(lFirst->GetMemberCount(), 0);
}

TEST_F(EkzCollectionTest, SelectingAllGoesThroughEveryMembersOwnSelection)
{
    // Has to happen before the recorder is made, since the factory looks up the class by this id.
    EkzSelectionRecorder::ClassId = mManager->Internal_RegisterEkzClass(
        "EkzSelectionRecorder", EkzObject::ClassId, &EkzSelectionRecorder::Allocate);
    EkzCollection* lCollection = EkzCollection::Create(mManager, "Group");
    auto* lRecorder = static_cast<EkzSelectionRecorder*>(Make(EkzSelectionRecorder::ClassId, "Recorder"));
    EkzObject* lPlain = MakeObject("Plain");
    ASSERT_TRUE(lCollection && lRecorder && lPlain);

    // Nothing to do on an empty collection.
    lCollection->SetSelectedAll(true);
    EXPECT_TRUE(lRecorder->mCalls.empty());
    EXPECT_FALSE(lCollection->GetSelected());

    ASSERT_TRUE(lCollection->AddMember(lRecorder));
    ASSERT_TRUE(lCollection->AddMember(lPlain));
    lCollection->SetSelectedAll(true);
    EXPECT_TRUE(lRecorder->GetSelected());
    EXPECT_TRUE(lPlain->GetSelected());
    // The collection itself is no member of itself.
    EXPECT_FALSE(lCollection->GetSelected());
    lCollection->SetSelectedAll(false);
    EXPECT_FALSE(lPlain->GetSelected());
    // Exactly one call for each SetSelectedAll made while the recorder was a member, in that
    // order.
    EXPECT_EQ(lRecorder->mCalls, (std::vector<bool>{true, false}));

    // The instance goes before its class is unregistered, and the static id is then emptied so
    // that no later use finds an id from a manager that is gone.
    lRecorder->Destroy();
    mManager->Internal_UnregisterEkzClass(EkzSelectionRecorder::ClassId);
    EkzSelectionRecorder::ClassId = EkzClassId();
}

TEST_F(EkzCollectionTest, AnExclusiveMemberBelongsToOneCollectionOfItsKindAtATime)
{
    EkzCollectionExclusive* lFirst = MakeExclusive("First");
    EkzCollectionExclusive* lSecond = MakeExclusive("Second");
    EkzCollection* lPlain = EkzCollection::Create(mManager, "Plain");
    EkzObject* lObject = MakeObject("Object");
    ASSERT_TRUE(lFirst && lSecond && lPlain && lObject);

    EXPECT_FALSE(lFirst->AddMember(nullptr));
    // A plain collection does not count.
    ASSERT_TRUE(lPlain->AddMember(lObject));
    // Accepted although the object is already in lPlain: the check looks at exclusive collections,
    // not at every destination.
    EXPECT_TRUE(lFirst->AddMember(lObject));
    // Twice in the same one, or in another one, is refused and changes nothing.
    EXPECT_FALSE(lFirst->AddMember(lObject));
    EXPECT_EQ(lFirst->GetMemberCount(), 1);
    EXPECT_FALSE(lSecond->AddMember(lObject));
    EXPECT_FALSE(lSecond->IsMember(lObject));
    EXPECT_TRUE(lFirst->IsMember(lObject));
    EXPECT_TRUE(lPlain->IsMember(lObject));

    // Once removed it may go elsewhere.
    EXPECT_TRUE(lFirst->RemoveMember(lObject));
    // The earlier refusal was due to the membership in lFirst, so removing the object there is
    // enough to lift it.
    EXPECT_TRUE(lSecond->AddMember(lObject));
    EXPECT_FALSE(lFirst->IsMember(lObject));

    // Called through the base class, the exclusive rule still holds.
    EkzCollection* lAsCollection = lFirst;
    // The object is in lSecond by now, and AddMember reaches the exclusive version through the
    // base pointer, so lFirst refuses it.
    EXPECT_FALSE(lAsCollection->AddMember(lObject));
}

// The rule has a direction. A display layer is also an exclusive collection, so joining a layer
// blocks both kinds, while joining a plain exclusive collection does not block a layer.
TEST_F(EkzCollectionTest, EachExclusiveKindCountsItselfAndTheKindsDerivedFromIt)
{
    EkzDisplayLayer* lLayer = MakeDisplayLayer("Layer");
    EkzDisplayLayer* lOtherLayer = MakeDisplayLayer("OtherLayer");
    EkzCollectionExclusive* lExclusive = MakeExclusive("Exclusive");
    EkzObject* lInLayer = MakeObject("InLayer");
    EkzObject* lInExclusive = MakeObject("InExclusive");
    ASSERT_TRUE(lLayer && lOtherLayer && lExclusive && lInLayer && lInExclusive);

    // An object in one display layer cannot join another one, nor a plain exclusive collection.
    ASSERT_TRUE(lLayer->AddMember(lInLayer));
    EXPECT_FALSE(lOtherLayer->AddMember(lInLayer));
    EXPECT_FALSE(lExclusive->AddMember(lInLayer));
    // One destination remains, the first layer: the two refused calls left no connection behind.
    EXPECT_EQ(lInLayer->RootProperty.GetDstObjectCount(), 1);

    // A plain exclusive collection is no display layer: its member may still join a layer.
    ASSERT_TRUE(lExclusive->AddMember(lInExclusive));
    // InExclusive now belongs to both collections. Added in the opposite order, the second call
    // would have been refused, as for InLayer above.
    EXPECT_TRUE(lLayer->AddMember(lInExclusive));
    EXPECT_EQ(MemberNames(*lLayer), (std::vector<std::string>{"InLayer", "InExclusive"}));
}
} // namespace
