/*
 * Tests how a node manages its list of attributes and which of them is the default: adding,
 * choosing, replacing, removing and cloning. The default is held as an index, so the tests check
 * after each change both the index and the attribute it leads to. Attributes made through the
 * fixture's Null are also connected to a watcher object, which lets Alive tell one that was merely
 * disconnected from one that was destroyed. That difference matters most for SetNodeAttribute,
 * which hands one attribute back to the caller and destroys the others it replaces.
 */
#include "ekzsdk/scene/geometry/ekznode.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include "scene/geometry/nodetesthelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class EkzNodeAttributesTest : public NodeTestBase
{
protected:
    void SetUp() override
    {
        // Has to come first, since the watcher is made from the manager that the base fixture sets
        // up.
        NodeTestBase::SetUp();
        mWatcher = mManager->CreateNewObjectFromClassId(EkzObject::ClassId, "watcher");
    }

    // The name serves twice: for the null and for the watcher's property that Alive looks up.
    // Names must therefore be unique within a test, or Alive could look at the wrong property.
    EkzNull* Null(const char* pName)
    {
        EkzNull* lNull = MakeNull(mManager, pName);
        // Watched through a reference property, so that a test can tell whether it still exists.
        EkzProperty::Create(mWatcher, EkzReferenceObjectDT, pName).ConnectSrcObject(lNull);
        return lNull;
    }
    // Whether the attribute made by Null(pName) still exists.
    bool Alive(const char* pName) { return mWatcher->RootProperty.Find(pName).GetSrcObjectCount() == 1; }

    // A plain object that belongs to no node, so nothing a test does to a node's connections
    // affects what it watches.
    EkzObject* mWatcher = nullptr;
};

// Collects the strings alone. The reference value of an entry is checked once, in the test of a
// new node.
std::vector<std::string> Strings(const EkzStringList& pList)
{
    std::vector<std::string> lStrings;
    for (int i = 0; i < pList.GetCount(); ++i)
        lStrings.push_back(pList.GetStringAt(i));
    return lStrings;
}
} // namespace

TEST_F(EkzNodeAttributesTest, ANewNodeHasNoDefaultAttributeAndIsANull)
{
    EkzNode* lNode = Node("node");
    // Reaches the const overloads, which have to give the same answers as the others.
    const EkzNode* lConstNode = lNode;
    EXPECT_EQ(lNode->GetNodeAttributeCount(), 0);
    EXPECT_EQ(lNode->GetNodeAttribute(), nullptr);
    EXPECT_EQ(lConstNode->GetNodeAttribute(), nullptr);
    EXPECT_EQ(lNode->GetNodeAttributeByIndex(0), nullptr);
    EXPECT_EQ(lConstNode->GetNodeAttributeByIndex(0), nullptr);
    // The value -1 stands for no default and is also what a node returns to once all attributes
    // are removed through SetNodeAttribute.
    EXPECT_EQ(lNode->GetDefaultNodeAttributeIndex(), -1);
    // With no attribute to ask, the node answers for itself, with the same name and flag as if it
    // had a null.
    EXPECT_STREQ(lNode->GetTypeName(), "Null");
    const EkzStringList lFlags = lNode->GetTypeFlags();
    ASSERT_EQ(lFlags.GetCount(), 1);
    EXPECT_STREQ(lFlags.GetStringAt(0), "Null");
    EXPECT_EQ(lFlags.GetReferenceAt(0), static_cast<EkzHandle>(0));
}

TEST_F(EkzNodeAttributesTest, TheFirstAttributeAddedBecomesTheDefault)
{
    EkzNode* lNode = Node("node");
    EkzNull* lA = Null("a");
    EkzNull* lB = Null("b");
    EXPECT_TRUE(lNode->AddNodeAttribute(lA));
    EXPECT_EQ(lNode->GetDefaultNodeAttributeIndex(), 0);
    EXPECT_TRUE(lNode->AddNodeAttribute(lB));
    EXPECT_EQ(lNode->GetDefaultNodeAttributeIndex(), 0);
    EXPECT_EQ(lNode->GetNodeAttribute(), lA);

    // Neither one already there nor null.
    EXPECT_FALSE(lNode->AddNodeAttribute(lA));
    EXPECT_FALSE(lNode->AddNodeAttribute(lB));
    EXPECT_FALSE(lNode->AddNodeAttribute(nullptr));
    // The three refused calls must leave the list as it was, in the order of adding. The indices
    // just outside it, 2 and -1, give null.
    ASSERT_EQ(lNode->GetNodeAttributeCount(), 2);
    EXPECT_EQ(lNode->GetNodeAttributeByIndex(0), lA);
    EXPECT_EQ(lNode->GetNodeAttributeByIndex(1), lB);
    EXPECT_EQ(lNode->GetNodeAttributeByIndex(2), nullptr);
    EXPECT_EQ(lNode->GetNodeAttributeByIndex(-1), nullptr);
    EXPECT_EQ(lA->GetNodeCount(), 1);
    EXPECT_EQ(lA->GetNode(), lNode);
    // Attributes are not children.
    EXPECT_EQ(lNode->GetChildCount(), 0);
}

TEST_F(EkzNodeAttributesTest, AddingKeepsADefaultThatIsAlreadyChosen)
{
    EkzNode* lNode = Node("node");
    lNode->AddNodeAttribute(Null("a"));
    EkzNull* lB = Null("b");
    lNode->AddNodeAttribute(lB);
    // Moves the default away from 0, so that an addition which reset it to the first or to the
    // newest attribute would show.
    ASSERT_TRUE(lNode->SetDefaultNodeAttributeIndex(1));
    lNode->AddNodeAttribute(Null("c"));
    EXPECT_EQ(lNode->GetDefaultNodeAttributeIndex(), 1);
    EXPECT_EQ(lNode->GetNodeAttribute(), lB);
}

TEST_F(EkzNodeAttributesTest, OneAttributeMayServeSeveralNodes)
{
    EkzNode* lFirst = Node("first");
    EkzNode* lSecond = Node("second");
    EkzNull* lShared = Null("shared");
    EXPECT_TRUE(lFirst->AddNodeAttribute(lShared));
    EXPECT_TRUE(lSecond->AddNodeAttribute(lShared));
    EXPECT_EQ(lFirst->GetNodeAttribute(), lShared);
    EXPECT_EQ(lSecond->GetNodeAttribute(), lShared);
    EXPECT_EQ(lShared->GetNodeCount(), 2);

    // Removal cuts the connection to this one node. The attribute lives on for the second node,
    // and its node count drops from 2 to 1.
    EXPECT_EQ(lFirst->RemoveNodeAttribute(lShared), lShared);
    EXPECT_EQ(lFirst->GetNodeAttributeCount(), 0);
    EXPECT_EQ(lSecond->GetNodeAttribute(), lShared);
    EXPECT_EQ(lShared->GetNodeCount(), 1);
}

TEST_F(EkzNodeAttributesTest, SetDefaultIndexChecksTheRangeAndReportsIt)
{
    EkzNode* lNode = Node("node");
    lNode->AddNodeAttribute(Null("a"));
    EkzNull* lB = Null("b");
    lNode->AddNodeAttribute(lB);

    EkzStatus lStatus;
    // Starts with an error from elsewhere, so the check below proves that a successful call
    // overwrites the status instead of leaving it.
    lStatus.SetCode(EkzStatus::eFailure, "earlier");
    EXPECT_TRUE(lNode->SetDefaultNodeAttributeIndex(1, &lStatus));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);
    EXPECT_EQ(lNode->GetDefaultNodeAttributeIndex(), 1);
    EXPECT_EQ(lNode->DefaultAttributeIndex.Get(), 1);
    EXPECT_EQ(lNode->GetNodeAttribute(), lB);

    // With two attributes the valid indices are 0 and 1, so 2 is the first one past the end. A
    // refused index leaves the default at 1.
    for (int lIndex : {-1, 2, 100, -100})
    {
        SCOPED_TRACE(lIndex);
        lStatus.Clear();
        EXPECT_FALSE(lNode->SetDefaultNodeAttributeIndex(lIndex, &lStatus));
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eIndexOutOfRange);
        // The status is optional: without it the call still refuses and says so by its result
        // alone.
        EXPECT_FALSE(lNode->SetDefaultNodeAttributeIndex(lIndex));
        EXPECT_EQ(lNode->GetDefaultNodeAttributeIndex(), 1);
    }

    // On a node without attributes every index is out of range.
    EkzNode* lEmpty = Node("empty");
    EXPECT_FALSE(lEmpty->SetDefaultNodeAttributeIndex(0, &lStatus));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eIndexOutOfRange);
    // Index 0 is refused too, so the default stays at -1 rather than pointing to an attribute that
    // does not exist.
    EXPECT_EQ(lEmpty->GetDefaultNodeAttributeIndex(), -1);
}

TEST_F(EkzNodeAttributesTest, AnOutOfRangeDefaultIndexReadsAsNoDefault)
{
    EkzNode* lNode = Node("node");
    lNode->AddNodeAttribute(Null("a"));
    // Writing the property goes around the range check of SetDefaultNodeAttributeIndex, so the
    // node has to cope with any number when it reads it.
    lNode->DefaultAttributeIndex.Set(3);
    // The index getter reports the stored number as it is. It is the lookup of the attribute that
    // treats 3 as out of range, and the type name and flags then fall back to "Null".
    EXPECT_EQ(lNode->GetDefaultNodeAttributeIndex(), 3);
    EXPECT_EQ(lNode->GetNodeAttribute(), nullptr);
    EXPECT_STREQ(lNode->GetTypeName(), "Null");
    EXPECT_EQ(Strings(lNode->GetTypeFlags()), (std::vector<std::string>{"Null"}));
    lNode->DefaultAttributeIndex.Set(-5);
    EXPECT_EQ(lNode->GetNodeAttribute(), nullptr);
}

TEST_F(EkzNodeAttributesTest, GetNodeAttributeIndexReportsWhatItCannotFind)
{
    EkzNode* lNode = Node("node");
    EkzNull* lA = Null("a");
    EkzNull* lB = Null("b");
    EkzNull* lStranger = Null("stranger");
    lNode->AddNodeAttribute(lA);
    lNode->AddNodeAttribute(lB);

    EkzStatus lStatus;
    lStatus.SetCode(EkzStatus::eFailure, "earlier");
    EXPECT_EQ(lNode->GetNodeAttributeIndex(lB, &lStatus), 1);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);
    EXPECT_EQ(lNode->GetNodeAttributeIndex(lA), 0);

    // Two failures share the result -1 and differ in the status: a null argument is an invalid
    // parameter, while an attribute the node does not have is a plain failure with a message.
    EXPECT_EQ(lNode->GetNodeAttributeIndex(nullptr, &lStatus), -1);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eInvalidParameter);
    EXPECT_EQ(lNode->GetNodeAttributeIndex(lStranger, &lStatus), -1);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
    EXPECT_STREQ(lStatus.GetErrorString(), "Cannot find node attribute");
    EXPECT_EQ(lNode->GetNodeAttributeIndex(lStranger), -1);
    EXPECT_EQ(lNode->GetNodeAttributeIndex(nullptr), -1);
}

TEST_F(EkzNodeAttributesTest, SetNodeAttributeReplacesAllAndHandsBackTheFormerDefault)
{
    EkzNode* lNode = Node("node");
    EkzNull* lA = Null("a");
    EkzNull* lB = Null("b");
    EkzNull* lC = Null("c");
    lNode->AddNodeAttribute(lA);
    lNode->AddNodeAttribute(lB);

    // The former default is disconnected and returned alive, so it is now in the caller's hands.
    // The other attribute, b, is destroyed, and pointers to it are no longer valid.
    EXPECT_EQ(lNode->SetNodeAttribute(lC), lA);
    EXPECT_TRUE(Alive("a"));
    EXPECT_FALSE(Alive("b"));
    EXPECT_EQ(lA->GetNodeCount(), 0);
    ASSERT_EQ(lNode->GetNodeAttributeCount(), 1);
    EXPECT_EQ(lNode->GetNodeAttributeByIndex(0), lC);
    EXPECT_EQ(lNode->GetDefaultNodeAttributeIndex(), 0);
    EXPECT_EQ(lNode->GetNodeAttribute(), lC);
}

TEST_F(EkzNodeAttributesTest, SetNodeAttributeKeepsTheDefaultOneWhereverItIs)
{
    EkzNode* lNode = Node("node");
    lNode->AddNodeAttribute(Null("a"));
    EkzNull* lB = Null("b");
    lNode->AddNodeAttribute(lB);
    lNode->AddNodeAttribute(Null("c"));
    // Puts the default in the middle, so that attributes on both sides of it have to go while it
    // alone is kept.
    lNode->SetDefaultNodeAttributeIndex(1);

    EkzNull* lD = Null("d");
    EXPECT_EQ(lNode->SetNodeAttribute(lD), lB);
    EXPECT_FALSE(Alive("a"));
    EXPECT_TRUE(Alive("b"));
    EXPECT_FALSE(Alive("c"));
    EXPECT_EQ(lNode->GetNodeAttribute(), lD);
    EXPECT_EQ(lNode->GetNodeAttributeCount(), 1);
}

TEST_F(EkzNodeAttributesTest, SetNodeAttributeOfOneAlreadyThereOnlyMakesItTheDefault)
{
    EkzNode* lNode = Node("node");
    EkzNull* lA = Null("a");
    EkzNull* lB = Null("b");
    lNode->AddNodeAttribute(lA);
    lNode->AddNodeAttribute(lB);

    // Null here does not mean failure: nothing was replaced, so there is nothing to hand back. The
    // default moves to index 1 and both attributes stay connected.
    EXPECT_EQ(lNode->SetNodeAttribute(lB), nullptr);
    EXPECT_EQ(lNode->GetDefaultNodeAttributeIndex(), 1);
    EXPECT_EQ(lNode->GetNodeAttribute(), lB);
    EXPECT_EQ(lNode->GetNodeAttributeCount(), 2);
    EXPECT_TRUE(Alive("a"));
    EXPECT_TRUE(Alive("b"));
}

TEST_F(EkzNodeAttributesTest, SetNodeAttributeOfNullRemovesEveryAttribute)
{
    EkzNode* lNode = Node("node");
    lNode->AddNodeAttribute(Null("a"));
    lNode->AddNodeAttribute(Null("b"));
    EkzNull* lC = Null("c");
    lNode->AddNodeAttribute(lC);
    lNode->SetDefaultNodeAttributeIndex(2);

    // Null works like a replacement by nothing: c was the default and comes back alive, while a
    // and b are destroyed.
    EXPECT_EQ(lNode->SetNodeAttribute(nullptr), lC);
    EXPECT_EQ(lNode->GetNodeAttributeCount(), 0);
    EXPECT_EQ(lNode->GetDefaultNodeAttributeIndex(), -1);
    EXPECT_FALSE(Alive("a"));
    EXPECT_FALSE(Alive("b"));
    EXPECT_TRUE(Alive("c"));

    EkzNull* lX = Null("x");
    // Works as on a new node because the index went back to -1. A leftover index of 2 would have
    // left this single attribute without being the default.
    EXPECT_TRUE(lNode->AddNodeAttribute(lX));
    EXPECT_EQ(lNode->GetNodeAttribute(), lX);
    EXPECT_EQ(lNode->GetDefaultNodeAttributeIndex(), 0);

    // On a node without attributes: nothing to hand back.
    EkzNode* lEmpty = Node("empty");
    EXPECT_EQ(lEmpty->SetNodeAttribute(nullptr), nullptr);
    EXPECT_EQ(lEmpty->GetDefaultNodeAttributeIndex(), -1);
    EkzNull* lY = Null("y");
    // The first attribute becomes the default without a former one to return, so null is the
    // normal result here.
    EXPECT_EQ(lEmpty->SetNodeAttribute(lY), nullptr);
    EXPECT_EQ(lEmpty->GetNodeAttribute(), lY);
}

TEST_F(EkzNodeAttributesTest, SetNodeAttributeLeavesOtherSourcesAlone)
{
    EkzNode* lNode = Node("node");
    EkzNode* lChild = Node("child");
    // A child is connected to the node as well, so replacing the attributes must pick them out and
    // not clear every connection.
    lNode->AddChild(lChild);
    lNode->AddNodeAttribute(Null("a"));
    lNode->SetNodeAttribute(Null("b"));
    EXPECT_EQ(lNode->GetChildCount(), 1);
    EXPECT_EQ(lNode->GetChild(0), lChild);
}

TEST_F(EkzNodeAttributesTest, RemoveByIndexDisconnectsAndMovesTheDefaultDown)
{
    // One removal: how many attributes there are, which is the default, which one goes, and what
    // the default has to be afterwards.
    struct Case
    {
        int mCount;
        int mDefault;
        int mRemove;
        int mDefaultAfter;
        // Null when no default attribute is expected after the removal.
        const char* mDefaultNameAfter;
    };
    // A removal below the default lowers the index by one, which keeps the same attribute: in the
    // third row the default n2 moves from 2 to 1. In the first row the default itself goes, and
    // index 0 then names the one that follows.
    const Case lCases[] = {
        {2, 0, 0, 0, "n1"},    // the former attribute 1 becomes the default at index 0
        {2, 1, 0, 0, "n1"},    // the default stays the same attribute
        {3, 2, 1, 1, "n2"},    //
        {2, 0, 1, 0, "n0"},    // a removal above the default changes nothing
        {1, 0, 0, 0, nullptr}, // the decrement from 0 is refused: the index stays 0, out of range
    };
    int lRun = 0;
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lRun);
        EkzNode* lNode = Node("node");
        std::vector<EkzNodeAttribute*> lAttributes;
        for (int i = 0; i < lCase.mCount; ++i)
        {
            const std::string lName = "n" + std::to_string(i);
            // Uses MakeNull rather than the fixture's Null, because the names n0, n1 and so on
            // return in each round and would clash on the watcher.
            EkzNull* lNull = MakeNull(mManager, lName.c_str());
            lAttributes.push_back(lNull);
            lNode->AddNodeAttribute(lNull);
        }
        // Comes after all attributes are added, as an index without an attribute would be refused.
        lNode->SetDefaultNodeAttributeIndex(lCase.mDefault);

        EkzNodeAttribute* lRemoved = lNode->RemoveNodeAttributeByIndex(lCase.mRemove);
        EXPECT_EQ(lRemoved, lAttributes[lCase.mRemove]);
        EXPECT_EQ(lNode->GetNodeAttributeCount(), lCase.mCount - 1);
        EXPECT_EQ(lNode->GetDefaultNodeAttributeIndex(), lCase.mDefaultAfter);
        if (lCase.mDefaultNameAfter)
        {
            ASSERT_NE(lNode->GetNodeAttribute(), nullptr);
            EXPECT_STREQ(lNode->GetNodeAttribute()->GetName(), lCase.mDefaultNameAfter);
        }
        else
        {
            EXPECT_EQ(lNode->GetNodeAttribute(), nullptr);
        }
        // Removed, not destroyed.
        EXPECT_EQ(lRemoved->GetNodeCount(), 0);
        // A removed attribute is no longer tied to the node, so it is destroyed separately.
        lRemoved->Destroy();
        lNode->Destroy();
        ++lRun;
    }
}

TEST_F(EkzNodeAttributesTest, RemoveRefusesWhatIsNotThere)
{
    EkzNode* lNode = Node("node");
    EkzNull* lA = Null("a");
    lNode->AddNodeAttribute(lA);
    EXPECT_EQ(lNode->RemoveNodeAttributeByIndex(1), nullptr);
    EXPECT_EQ(lNode->RemoveNodeAttributeByIndex(-1), nullptr);
    EXPECT_EQ(lNode->RemoveNodeAttribute(nullptr), nullptr);
    // A live attribute that the node does not use is refused just like null, with no change to the
    // list or the default.
    EXPECT_EQ(lNode->RemoveNodeAttribute(Null("stranger")), nullptr);
    EXPECT_EQ(lNode->GetNodeAttributeCount(), 1);
    EXPECT_EQ(lNode->GetDefaultNodeAttributeIndex(), 0);

    EXPECT_EQ(lNode->RemoveNodeAttribute(lA), lA);
    EXPECT_EQ(lNode->GetNodeAttributeCount(), 0);
    EXPECT_TRUE(Alive("a"));
    // A second removal of the same attribute finds nothing, though the attribute itself still
    // exists.
    EXPECT_EQ(lNode->RemoveNodeAttribute(lA), nullptr);
}

TEST_F(EkzNodeAttributesTest, TypeNameAndFlagsAreTheDefaultAttributes)
{
    EkzNode* lNode = Node("node");
    EkzNull* lNull = Null("null");
    EkzSkeleton* lSkeleton = EkzSkeleton::Create(mManager, "joint");
    ASSERT_NE(lSkeleton, nullptr);
    lSkeleton->SetSkeletonType(EkzSkeleton::eLimbNode);
    EkzNodeAttribute* lPlain = EkzNodeAttribute::Create(mManager, "plain");
    ASSERT_NE(lPlain, nullptr);
    // The order gives the indices used below: the null at 0, the skeleton at 1 and the plain
    // attribute at 2.
    lNode->AddNodeAttribute(lNull);
    lNode->AddNodeAttribute(lSkeleton);
    lNode->AddNodeAttribute(lPlain);

    EXPECT_STREQ(lNode->GetTypeName(), "Null");
    EXPECT_EQ(Strings(lNode->GetTypeFlags()), (std::vector<std::string>{"Null"}));

    lNode->SetDefaultNodeAttributeIndex(1);
    EXPECT_STREQ(lNode->GetTypeName(), "LimbNode");
    EXPECT_EQ(Strings(lNode->GetTypeFlags()), (std::vector<std::string>{"Skeleton"}));
    // Changes the skeleton, not the node. The node's answer follows at once, so it is asked of the
    // attribute each time and not stored.
    lSkeleton->SetSkeletonType(EkzSkeleton::eRoot);
    EXPECT_STREQ(lNode->GetTypeName(), "Root");
    EXPECT_EQ(Strings(lNode->GetTypeFlags()), (std::vector<std::string>{"Null", "Skeleton", "Root"}));

    // The base attribute answers with its class's subtype name and no flag.
    lNode->SetDefaultNodeAttributeIndex(2);
    EXPECT_STREQ(lNode->GetTypeName(), lPlain->GetTypeName());
    EXPECT_STREQ(lNode->GetTypeName(), "NodeAttribute");
    // An empty list is the attribute's own answer. The fallback to "Null" applies when there is no
    // default attribute, not when it has no flags.
    EXPECT_EQ(lNode->GetTypeFlags().GetCount(), 0);
}

TEST_F(EkzNodeAttributesTest, DeepCloneWithNodeAttributesClonesTargetsAndAttributesButNoChild)
{
    EkzNode* lNode = Node("node");
    EkzNode* lAim = Node("aim");
    EkzNode* lUp = Node("up");
    EkzNull* lFirst = Null("first");
    EkzSkeleton* lSecond = EkzSkeleton::Create(mManager, "second");
    // Present so that the clone's child count of 0 shows that children are left out.
    lNode->AddChild(Node("child"));
    lNode->SetTarget(lAim);
    lNode->SetTargetUp(lUp);
    lNode->AddNodeAttribute(lFirst);
    lNode->AddNodeAttribute(lSecond);
    // A value that is not the default, so the check on the clone proves that property values come
    // along.
    lNode->LclTranslation.Set(EkzDouble3(1, 2, 3));

    EkzNode* lClone = lNode->DeepCloneWithNodeAttributes();
    ASSERT_NE(lClone, nullptr);
    EXPECT_NE(lClone, lNode);
    EXPECT_STREQ(lClone->GetName(), "node");
    EXPECT_EQ(V3(lClone->LclTranslation.Get()), V3(EkzDouble3(1, 2, 3)));
    EXPECT_EQ(lClone->GetChildCount(), 0);
    // The clone stands alone: placing it in the hierarchy is left to the caller.
    EXPECT_EQ(lClone->GetParent(), nullptr);

    ASSERT_EQ(lClone->GetNodeAttributeCount(), 2);
    EkzNodeAttribute* lClonedFirst = lClone->GetNodeAttributeByIndex(0);
    EkzNodeAttribute* lClonedSecond = lClone->GetNodeAttributeByIndex(1);
    EXPECT_NE(lClonedFirst, lFirst);
    EXPECT_NE(lClonedSecond, lSecond);
    EXPECT_TRUE(lClonedFirst->GetClassId() == EkzNull::ClassId);
    EXPECT_TRUE(lClonedSecond->GetClassId() == EkzSkeleton::ClassId);
    EXPECT_STREQ(lClonedFirst->GetName(), "first");
    EXPECT_STREQ(lClonedSecond->GetName(), "second");
    // The default is carried as an index, and since the attributes keep their order it leads to
    // the clone's own copy.
    EXPECT_EQ(lClone->GetNodeAttribute(), lClonedFirst);
    // The originals stay with the original node only.
    EXPECT_EQ(lFirst->GetNodeCount(), 1);
    EXPECT_EQ(lSecond->GetNodeCount(), 1);
    EXPECT_EQ(lNode->GetNodeAttribute(), lFirst);

    EkzNode* lClonedAim = lClone->GetTarget();
    EkzNode* lClonedUp = lClone->GetTargetUp();
    ASSERT_NE(lClonedAim, nullptr);
    ASSERT_NE(lClonedUp, nullptr);
    EXPECT_NE(lClonedAim, lAim);
    EXPECT_NE(lClonedUp, lUp);
    EXPECT_STREQ(lClonedAim->GetName(), "aim");
    EXPECT_STREQ(lClonedUp->GetName(), "up");
    // Exactly one source: the cloned target has to take the place of the original, not be added
    // beside it.
    EXPECT_EQ(lClone->LookAtProperty.GetSrcObjectCount(), 1);
    EXPECT_EQ(lNode->GetTarget(), lAim);
    EXPECT_EQ(lNode->GetTargetUp(), lUp);
}

// The counterpart with nothing to clone: the missing targets and attributes must stay missing,
// with no empty connections and the default index still at -1.
TEST_F(EkzNodeAttributesTest, DeepCloneWithoutTargetsOrAttributes)
{
    EkzNode* lNode = Node("node");
    EkzNode* lClone = lNode->DeepCloneWithNodeAttributes();
    ASSERT_NE(lClone, nullptr);
    EXPECT_EQ(lClone->GetNodeAttributeCount(), 0);
    EXPECT_EQ(lClone->GetDefaultNodeAttributeIndex(), -1);
    EXPECT_EQ(lClone->GetTarget(), nullptr);
    EXPECT_EQ(lClone->GetTargetUp(), nullptr);
    EXPECT_EQ(lClone->LookAtProperty.GetSrcObjectCount(), 0);
    EXPECT_EQ(lClone->UpVectorProperty.GetSrcObjectCount(), 0);
}
