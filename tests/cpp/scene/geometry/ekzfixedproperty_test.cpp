// Fixed property members make their handle on each use and keep one in a block of the owner's
// only once something needs it: every use must still see what one handle member would be.
#include "ekzsdk/core/ekzfixedproperty.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzpropertyhandle.h"
#include "ekzsdk/core/internal/ekzpropertyrecorder.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "scene/geometry/nodetesthelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

namespace
{
// A class whose member lies farther into it than a member's offset holds.
class EkzFarMemberHolder : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override { return ClassId; }
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        return AllocateObject<EkzFarMemberHolder>(pManager, pName, pFrom);
    }

    // Members are laid out in declaration order, so this padding has to stay ahead of Weight to
    // put it at least 70000 bytes into the object.
    char mPad[70000] = {};
    EkzFixedPropertyT<double> Weight{this};

protected:
    // The constructor is protected, so friendship is what lets code in EkzObject call it.
    friend class EkzObject;
    EkzFarMemberHolder(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}
    void ConstructProperties(bool pForceSet) override
    {
        EkzObject::ConstructProperties(pForceSet);
        Weight.StaticInit(this, "Weight", EkzDoubleDT, 7.0, pForceSet);
    }
};
EkzClassId EkzFarMemberHolder::ClassId;

class EkzFixedPropertyTest : public NodeTestBase
{
protected:
    // Finds the property by name without using the member, which gives the tests an independent
    // answer to compare the member with.
    EkzProperty Named(EkzNode* pNode, const char* pName) { return pNode->RootProperty.Find(pName); }
};

// Members of each kind of value, as the node names them.
struct MemberRow
{
    // This is the name the property carries, which can differ from the member's: LclTranslation is
    // "Lcl Translation".
    const char* mName;
    // Returns a reference, so the checks run on the member inside the node and not on a copy of
    // it.
    std::function<EkzFixedProperty&(EkzNode&)> mMember;
};

std::vector<MemberRow> MemberRows()
{
    // The lambdas spell out their return type because a deduced one would drop the reference and
    // return by value.
    return {
        {"Lcl Translation", [](EkzNode& pNode) -> EkzFixedProperty& { return pNode.LclTranslation; }},
        {"Visibility", [](EkzNode& pNode) -> EkzFixedProperty& { return pNode.Visibility; }},
        {"RotationOrder", [](EkzNode& pNode) -> EkzFixedProperty& { return pNode.RotationOrder; }},
        {"LookAtProperty", [](EkzNode& pNode) -> EkzFixedProperty& { return pNode.LookAtProperty; }},
        {"LODBox", [](EkzNode& pNode) -> EkzFixedProperty& { return pNode.LODBox; }},
    };
}

TEST_F(EkzFixedPropertyTest, EveryWayAnObjectIsMadeGivesTheMembersItsOwnProperties)
{
    // The first node of the class runs its construction, later ones are bound from the class,
    // checked ones run it again; a clone runs it from its source.
    std::vector<EkzNode*> lNodes = {Node("First"), Node("Bound"), Node("Bound2")};
    // The switch is static, so it affects the objects created while it is on. It goes on for one
    // node and off again at once, and the counter is cleared first so that it covers that node
    // alone.
    EkzPropertyRecorder::sCheckEveryObject = true;
    EkzPropertyRecorder::sMismatches = 0;
    lNodes.push_back(Node("Checked"));
    EkzPropertyRecorder::sCheckEveryObject = false;
    EXPECT_EQ(EkzPropertyRecorder::sMismatches, 0);
    // Both clones are made from "Bound", a node that did not go through the first construction
    // itself.
    lNodes.push_back(static_cast<EkzNode*>(lNodes[1]->Clone(EkzObject::eDeepClone)));
    lNodes.push_back(static_cast<EkzNode*>(lNodes[1]->Clone(EkzObject::eReferenceClone)));
    for (EkzNode* lNode : lNodes)
    {
        ASSERT_NE(lNode, nullptr);
        for (const MemberRow& lRow : MemberRows())
        {
            SCOPED_TRACE(std::string(lNode->GetName()) + " " + lRow.mName);
            const EkzFixedProperty& lMember = lRow.mMember(*lNode);
            // The lookup runs on the node being checked. A clone whose member still pointed at its
            // source would differ here in both handle and owner.
            const EkzProperty lNamed = Named(lNode, lRow.mName);
            ASSERT_TRUE(lNamed.IsValid());
            EXPECT_EQ(lMember.GetHandle(), lNamed.GetPropertyHandle());
            EXPECT_TRUE(lMember == lNamed);
            EXPECT_EQ(lMember.GetEkzObject(), lNode);
        }
    }
    // Four bytes cannot hold a pointer on a 64-bit build, so the handle cannot be stored in the
    // member. A field added to the class would fail here.
    EXPECT_EQ(sizeof(EkzFixedPropertyT<EkzDouble3>), 4u);
}

TEST_F(EkzFixedPropertyTest, ValuesGoThroughTheMemberAndAnyHandleOfIt)
{
    EkzNode* lNode = Node("Node");
    const EkzDouble3 lValue(1.0, 2.0, 3.0);
    // Assigning a value writes to the property. Assigning an EkzProperty, as the tests below do,
    // changes which property the member refers to instead.
    lNode->LclTranslation = lValue;
    EXPECT_EQ(EkzDouble3(lNode->LclTranslation), lValue);
    EXPECT_EQ(EkzPropertyT<EkzDouble3>(Named(lNode, "Lcl Translation")).Get(), lValue)
        << "written to the node's page";

    // The copy is a second handle to the same property, not a copy of its value, so setting (4, 5,
    // 6) through it shows in the member.
    EkzPropertyT<EkzDouble3> lCopy = lNode->LclTranslation.GetTyped();
    lCopy.Set(EkzDouble3(4.0, 5.0, 6.0));
    EXPECT_EQ(lNode->LclTranslation.Get(), EkzDouble3(4.0, 5.0, 6.0));

    lNode->RotationOrder = EkzEuler::eOrderZYX;
    EXPECT_EQ(lNode->RotationOrder.Get(), EkzEuler::eOrderZYX);
    EkzNode* lTarget = Node("Target");
    // An object pointer becomes the property's value, which the member and the node's GetTarget
    // both report.
    lNode->LookAtProperty = lTarget;
    EXPECT_EQ(lNode->LookAtProperty.Get(), lTarget);
    EXPECT_EQ(lNode->GetTarget(), lTarget);
}

TEST_F(EkzFixedPropertyTest, AReferenceIsTheMemberForTheObjectsLife)
{
    EkzNode* lNode = Node("Node");
    EkzNode* lOther = Node("Other");
    // Remembered so that the end of the test can show the member back on its original property.
    const EkzPropertyHandle lOwn = lNode->Visibility.GetHandle();

    // Taking the address gives an EkzProperty, not the four-byte member. It has to be the same
    // object on each use, through a const node too, or pointers that callers keep would drift
    // apart.
    EkzProperty* lAddress = &lNode->Visibility;
    EkzPropertyT<double>& lReference = lNode->Visibility;
    const EkzNode* lConst = lNode;
    EXPECT_EQ(lAddress, &lReference);
    EXPECT_EQ(lAddress, &lNode->Visibility);
    EXPECT_EQ(lAddress, &lConst->Visibility);
    EXPECT_EQ(lAddress->GetPropertyHandle(), lOwn);
    EXPECT_NE(&lNode->Visibility, &lOther->Visibility);
    // Another member of the same node has an address of its own.
    EXPECT_NE(static_cast<EkzProperty*>(&lNode->AxisLen), lAddress);

    lReference.Set(0.25);
    EXPECT_DOUBLE_EQ(lNode->Visibility.Get(), 0.25);

    // A handle given through the reference is the member's, and one given to the member is
    // the reference's.
    lReference = static_cast<const EkzProperty&>(lOther->Visibility);
    // The handle assigned through the reference is seen by the member, so both now refer to
    // lOther's property.
    EXPECT_EQ(lNode->Visibility.GetHandle(), lOther->Visibility.GetHandle());
    // The cast picks the assignment that takes a handle. Looking the property up by name is how
    // the node's own one is found again after the member has been pointed elsewhere.
    lNode->Visibility = static_cast<const EkzProperty&>(Named(lNode, "Visibility"));
    EXPECT_EQ(lReference.GetPropertyHandle(), lOwn);
    // Giving the member other handles changes what the address holds, not the address.
    EXPECT_EQ(&lNode->Visibility, lAddress);
}

TEST_F(EkzFixedPropertyTest, AnotherHandleIsKeptUntilTheMemberIsGivenOneAgain)
{
    EkzNode* lNode = Node("Node");
    EkzNode* lOther = Node("Other");
    lOther->Visibility.Set(0.5);
    // From here on the node's member reads and writes lOther's property: it reads the 0.5 set
    // above, and the 0.75 written below lands in lOther.
    lNode->Visibility = static_cast<const EkzProperty&>(lOther->Visibility);
    EXPECT_TRUE(lNode->Visibility == lOther->Visibility);
    EXPECT_EQ(lNode->Visibility.GetEkzObject(), lOther);
    EXPECT_DOUBLE_EQ(lNode->Visibility.Get(), 0.5);
    lNode->Visibility.Set(0.75);
    EXPECT_DOUBLE_EQ(lOther->Visibility.Get(), 0.75);
    // Members of one node given one another's handles.
    lNode->AxisLen = lNode->Visibility;
    // AxisLen took the handle Visibility holds now, which is lOther's, and not the node's own
    // Visibility property.
    EXPECT_EQ(lNode->AxisLen.GetHandle(), lOther->Visibility.GetHandle());
    // An empty property makes the member invalid. It must not fall back to the node's own AxisLen.
    lNode->AxisLen = EkzProperty();
    EXPECT_FALSE(lNode->AxisLen.IsValid());
    EXPECT_FALSE(lNode->AxisLen == lNode->Visibility);

    // A clone makes its own members, whatever its source's were given.
    EkzNode* lClone = static_cast<EkzNode*>(lNode->Clone(EkzObject::eDeepClone));
    ASSERT_NE(lClone, nullptr);
    // Owner and handle are both the clone's, although the source's Visibility points at lOther and
    // its AxisLen is empty.
    EXPECT_EQ(lClone->Visibility.GetEkzObject(), lClone);
    EXPECT_EQ(lClone->Visibility.GetHandle(), Named(lClone, "Visibility").GetPropertyHandle());
    EXPECT_EQ(lClone->AxisLen.GetHandle(), Named(lClone, "AxisLen").GetPropertyHandle());
    EXPECT_EQ(lNode->Visibility.GetEkzObject(), lOther) << "the source keeps what it was given";
}

TEST_F(EkzFixedPropertyTest, AMemberWhosePropertyIsDestroyedIsInvalidEverywhere)
{
    // One member held apart and referenced, one that holds its id itself.
    EkzNode* lHeld = Node("Held");
    EkzNode* lOwn = Node("Own");
    EkzNode* lOther = Node("Other");
    // The member is given a property that lives on another node, and a reference to it is taken
    // below. The second node is given an extra property of its own instead, so both ways of
    // keeping the handle are covered.
    lHeld->AxisLen = EkzProperty::Create(lOther, EkzDoubleDT, "Extra");
    EkzProperty& lReference = lHeld->AxisLen;
    lOwn->AxisLen = EkzProperty::Create(lOwn, EkzDoubleDT, "Extra");
    ASSERT_EQ(lOwn->AxisLen.GetEkzObject(), lOwn);
    for (EkzNode* lNode : {lHeld, lOwn})
    {
        SCOPED_TRACE(lNode->GetName());
        // Destroys the property the member refers to, "Extra", not the node's "AxisLen". The
        // member then stays invalid and does not return to the node's own property.
        ASSERT_TRUE(lNode->AxisLen.Destroy());
        EXPECT_FALSE(lNode->AxisLen.IsValid());
        EXPECT_FALSE(lNode->AxisLen == Named(lNode, "AxisLen"));
        EXPECT_TRUE(Named(lNode, "AxisLen").IsValid()) << "the node's own property was not the one destroyed";
        // With nothing left to destroy, a second call reports false.
        EXPECT_FALSE(lNode->AxisLen.Destroy());
    }
    EXPECT_FALSE(Named(lOther, "Extra").IsValid());
    EXPECT_FALSE(Named(lOwn, "Extra").IsValid());
    // The reference taken before the destruction sees it too, and the member still has the same
    // address.
    EXPECT_FALSE(lReference.IsValid());
    EXPECT_EQ(&lHeld->AxisLen, &lReference);
}
} // namespace

TEST_F(EkzFixedPropertyTest, AMemberTooFarIntoItsObjectIsRefusedAtCreation)
{
    // The class has to be registered before Allocate runs, because ClassId has no assigned value
    // until then.
    EkzFarMemberHolder::ClassId =
        mManager->Internal_RegisterEkzClass("FarMemberHolder", EkzObject::ClassId, &EkzFarMemberHolder::Allocate);
    // Allocate is called directly, and the refusal arrives as an exception, not as a null return.
    EXPECT_THROW(EkzFarMemberHolder::Allocate(*mManager, "far", nullptr), std::length_error);
}

TEST_F(EkzFixedPropertyTest, ReadersTakingOneMemberByReferenceAtOnceShareOneHandle)
{
    const int kThreads = 4;
    int lSplit = 0;
    // Many rounds give the threads many chances to collide. Each round needs a fresh node, because
    // the handle is made on first use and later readers just find it.
    for (int lRound = 0; lRound < 200; ++lRound)
    {
        EkzNode* lNode = EkzNode::Create(mManager, "reader");
        const EkzNode* lConst = lNode;
        // One slot per thread, sized beforehand, so the threads write without a lock and the
        // vector does not reallocate under them.
        std::vector<const EkzProperty*> lSeen(kThreads, nullptr);
        std::atomic<int> lReady{0};
        std::vector<std::thread> lThreads;
        // The lambda captures t by value because the loop changes it while the threads are already
        // running.
        for (int t = 0; t < kThreads; ++t)
            lThreads.emplace_back([&, t] {
                // Each thread counts itself in and then spins until all four have arrived, so that
                // their first uses of the member overlap as closely as possible.
                ++lReady;
                while (lReady.load() < kThreads)
                {
                }
                const EkzPropertyT<double>& lReference = lConst->Visibility;
                lSeen[static_cast<size_t>(t)] = &lReference;
            });
        // Joining comes before lSeen is read; it makes the writes of the threads visible here.
        for (std::thread& lThread : lThreads)
            lThread.join();
        // A comparison adds 1 when a thread got another address than thread 0, so two stray
        // threads in one round would add 2.
        for (int t = 1; t < kThreads; ++t)
            lSplit += lSeen[static_cast<size_t>(t)] != lSeen[0];
        EXPECT_EQ(*lSeen[0], lNode->Visibility);
        lNode->Destroy();
    }
    EXPECT_EQ(lSplit, 0);
}
