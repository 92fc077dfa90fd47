/*
 * Exercises scene-graph nodes through their public interface: creation, hierarchy, targets,
 * display state, materials, character records, deferred child names, copying and destruction. The
 * tests build small trees through a manager supplied by the fixture, edit them, and compare what
 * the node answers with the expected tree or with the links stored on its root property. Children,
 * materials and attributes share that one list of sources, so many tests mix the kinds and check
 * that each view filters and indexes its own. Destruction is observed through a separate watcher
 * object or through poses and character tables, because the destroyed pointers can no longer be
 * read. The last part repeats searches between edits and checks them against a plain walk over the
 * child lists.
 */
#include "ekzsdk/scene/geometry/ekznode.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzcontrolset.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"

#include "core/liveblocks.h"
#include "scene/geometry/nodetesthelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <pthread.h>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Adds typed factories to the shared node fixture. The manager creates by class id and the result
// is cast with static_cast, which checks nothing at run time, so the class id passed and the type
// cast to must be kept in step.
class EkzNodeTest : public NodeTestBase
{
protected:
    EkzSurfaceMaterial* Material(const char* pName)
    {
        return static_cast<EkzSurfaceMaterial*>(
            mManager->CreateNewObjectFromClassId(EkzSurfaceMaterial::ClassId, pName));
    }
    EkzCharacter* Character(const char* pName)
    {
        return static_cast<EkzCharacter*>(mManager->CreateNewObjectFromClassId(EkzCharacter::ClassId, pName));
    }
};
} // namespace

// ---------------------------------------------------------------------------------------------
// Creation and life cycle.

TEST_F(EkzNodeTest, NewNodeIsAVisibleRootWithNothingAttached)
{
    EkzNode* lNode = Node("node");
    ASSERT_NE(lNode, nullptr);
    EXPECT_STREQ(lNode->GetName(), "node");
    EXPECT_TRUE(lNode->GetObjectFlags(EkzObject::eInitialized));
    EXPECT_EQ(lNode->GetParent(), nullptr);
    EXPECT_EQ(lNode->GetChildCount(), 0);
    // The recursive count covers descendants and leaves out the node itself, so a lone node
    // answers 0 and not 1.
    EXPECT_EQ(lNode->GetChildCount(true), 0);
    // An index past the end answers null, and on an empty list that already holds for index 0.
    EXPECT_EQ(lNode->GetChild(0), nullptr);
    EXPECT_EQ(lNode->GetMaterialCount(), 0);
    EXPECT_EQ(lNode->GetNodeAttributeCount(), 0);
    // With no attribute there is no index to name, hence -1 where a default of 0 would point at a
    // missing entry.
    EXPECT_EQ(lNode->GetDefaultNodeAttributeIndex(), -1);
    EXPECT_EQ(lNode->GetCharacterLinkCount(), 0);
    EXPECT_EQ(lNode->GetChildNameCount(), 0);
    EXPECT_TRUE(lNode->GetVisibility());
    EXPECT_EQ(lNode->Visibility.Get(), 1.0);
    EXPECT_EQ(lNode->GetShadingMode(), EkzNode::eLightShading);
    EXPECT_EQ(lNode->mCullingType, EkzNode::eCullingOff);
    EXPECT_FALSE(lNode->mReadFromFile);
    EXPECT_EQ(lNode->GetTarget(), nullptr);
    EXPECT_EQ(lNode->GetTargetUp(), nullptr);
    // The target vectors start with a fourth component of 0, unlike the pivot vectors, whose
    // default read in the tests below is (0, 0, 0, 1).
    EXPECT_EQ(V4(lNode->GetPostTargetRotation()), V4(EkzVector4(0, 0, 0, 0)));
    EXPECT_EQ(V4(lNode->GetTargetUpVector()), V4(EkzVector4(0, 0, 0, 0)));

    // Both pivot sets default and in the reference state.
    const EkzNode::Pivots& lPivots = lNode->GetPivots();
    for (int lSet = 0; lSet < 2; ++lSet)
    {
        EXPECT_TRUE(lPivots.mIsDefault[lSet]);
        // A default set has no record behind it. The record appears once a pivot value is set, as
        // the Reset test shows, so code that reads mPivot directly has to allow for null.
        EXPECT_EQ(lPivots.mPivot[lSet], nullptr);
        // Starts at the value that is not expected, so a getter that left its output untouched
        // would fail the comparison.
        EkzNode::EPivotState lState = EkzNode::ePivotActive;
        lNode->GetPivotState(static_cast<EkzNode::EPivotSet>(lSet), lState);
        EXPECT_EQ(lState, EkzNode::ePivotReference);
    }
}

TEST_F(EkzNodeTest, CreateInAContainerConnectsTheNodeAsItsSource)
{
    EkzNode* lParent = Node("parent");
    // The cast selects the overload that takes a container object, as opposed to the one taking a
    // manager. Creating inside a node is then the same as creating the node and adding it as a
    // child.
    EkzNode* lChild = EkzNode::Create(static_cast<EkzObject*>(lParent), "child");
    ASSERT_NE(lChild, nullptr);
    EXPECT_EQ(lParent->GetChildCount(), 1);
    EXPECT_EQ(lParent->GetChild(0), lChild);
    EXPECT_EQ(lChild->GetParent(), lParent);

    // A container that is not a node holds the node, but is not its parent.
    EkzScene* lScene =
        static_cast<EkzScene*>(mManager->CreateNewObjectFromClassId(EkzScene::ClassId, "scene"));
    EkzNode* lInScene = EkzNode::Create(static_cast<EkzObject*>(lScene), "in scene");
    ASSERT_NE(lInScene, nullptr);
    // The link exists on the scene's root property, yet GetParent answers null, because a parent
    // has to be a node and the scene object is not one.
    EXPECT_TRUE(lScene->RootProperty.IsConnectedSrcObject(lInScene));
    EXPECT_EQ(lInScene->GetParent(), nullptr);

    // Both overloads answer null for a null first argument. The casts are needed to say which
    // overload is meant, since a bare nullptr fits either pointer type.
    EXPECT_EQ(EkzNode::Create(static_cast<EkzObject*>(nullptr), "none"), nullptr);
    EXPECT_EQ(EkzNode::Create(static_cast<EkzManager*>(nullptr), "none"), nullptr);
}

TEST_F(EkzNodeTest, ResetMakesBothPivotSetsDefaultAgainButKeepsTheirRecordsAndTheProperties)
{
    EkzNode* lNode = Node("node");
    // One value goes into each set so that both records come into being; with only one set
    // touched, the other pointer would stay null and the comparison after the reset would prove
    // nothing for it.
    lNode->SetRotationOffset(EkzNode::eSourcePivot, EkzVector4(1, 2, 3, 1));
    lNode->SetScalingPivot(EkzNode::eDestinationPivot, EkzVector4(4, 5, 6, 1));
    lNode->SetPivotState(EkzNode::eSourcePivot, EkzNode::ePivotActive);
    lNode->LclTranslation.Set(EkzDouble3(7, 8, 9));
    EkzNode::Pivot* lRecord0 = lNode->GetPivots().mPivot[0];
    EkzNode::Pivot* lRecord1 = lNode->GetPivots().mPivot[1];
    ASSERT_NE(lRecord0, nullptr);
    ASSERT_NE(lRecord1, nullptr);

    lNode->Reset();

    const EkzNode::Pivots& lPivots = lNode->GetPivots();
    // Reset keeps the record objects and empties them. Pointers to the records taken before the
    // call therefore remain the ones in use, while the vectors inside are gone and the getters
    // fall back to (0, 0, 0, 1).
    EXPECT_EQ(lPivots.mPivot[0], lRecord0);
    EXPECT_EQ(lPivots.mPivot[1], lRecord1);
    for (int lSet = 0; lSet < 2; ++lSet)
    {
        EXPECT_TRUE(lPivots.mIsDefault[lSet]);
        EkzNode::EPivotState lState = EkzNode::ePivotActive;
        lNode->GetPivotState(static_cast<EkzNode::EPivotSet>(lSet), lState);
        EXPECT_EQ(lState, EkzNode::ePivotReference);
    }
    EXPECT_EQ(V4(lNode->GetRotationOffset(EkzNode::eSourcePivot)), V4(EkzVector4(0, 0, 0, 1)));
    EXPECT_EQ(V4(lNode->GetScalingPivot(EkzNode::eDestinationPivot)), V4(EkzVector4(0, 0, 0, 1)));
    EXPECT_EQ(lRecord0->mRotationOffset, nullptr);
    EXPECT_EQ(lRecord1->mScalingPivot, nullptr);
    // The local translation is a property and no part of the pivot sets, so Reset leaves it at 7,
    // 8, 9.
    EXPECT_EQ(V3(lNode->LclTranslation.Get()), V3(EkzDouble3(7, 8, 9)));
}

// ---------------------------------------------------------------------------------------------
// Hierarchy.

TEST_F(EkzNodeTest, FindChildSearchesDepthFirstPreOrder)
{
    // A has C (with child B) and then a direct child also named B.
    EkzNode* lA = Node("A");
    EkzNode* lC = Node("C");
    EkzNode* lDeepB = Node("B");
    EkzNode* lDirectB = Node("B");
    ASSERT_TRUE(lA->AddChild(lC));
    ASSERT_TRUE(lC->AddChild(lDeepB));
    ASSERT_TRUE(lA->AddChild(lDirectB));

    // Pre-order below A is C, the B under C, then the direct B. The deeper node is met first, so
    // the recursive search prefers it although the other B lies closer to the start. A
    // breadth-first search would swap the two results.
    EXPECT_EQ(lA->FindChild("B"), lDeepB);
    EXPECT_EQ(lA->FindChild("B", false), lDirectB);
    EXPECT_EQ(lA->FindChild("C", false), lC);
    // The node itself is not one of its children.
    EXPECT_EQ(lA->FindChild("A"), nullptr);
    // Names are compared with their case: no node here is called "b". The empty and the null name
    // also answer null.
    EXPECT_EQ(lA->FindChild("b"), nullptr);
    EXPECT_EQ(lA->FindChild(""), nullptr);
    EXPECT_EQ(lA->FindChild(nullptr), nullptr);
    EXPECT_EQ(lC->FindChild("B"), lDeepB);
}

TEST_F(EkzNodeTest, FindChildOverWideLevelsFindsTheFirstMatchInPreOrder)
{
    // Levels far wider than the search reads ahead, the names met again at every level: the
    // first match in pre-order wins, wherever it lies in a level.
    const int kWide = 40;
    EkzNode* lRoot = Node("root");
    std::vector<EkzNode*> lTop;
    std::vector<EkzNode*> lBelow;
    for (int i = 0; i < kWide; ++i)
    {
        EkzNode* lChild = Node(("n" + std::to_string(i)).c_str());
        ASSERT_TRUE(lRoot->AddChild(lChild));
        lTop.push_back(lChild);
    }
    for (int i = 0; i < kWide; ++i)
    {
        // Below the top node kWide - 1 - i, a node named after top node i.
        EkzNode* lGrandChild = Node(("n" + std::to_string(i)).c_str());
        // Crosses the two levels: i = 0 puts a second "n0" below top node 39, and i = 39 puts a
        // second "n39" below top node 0. Each name then exists twice, and which of the two comes
        // first in pre-order depends on i.
        ASSERT_TRUE(lTop[static_cast<size_t>(kWide - 1 - i)]->AddChild(lGrandChild));
        lBelow.push_back(lGrandChild);
    }
    // A top node that came first loses its name to the namesake further on.
    const int kRenamed = 7;
    // The namesake of top node 7 lies below top node 32 (40 - 1 - 7). After the rename a search
    // for "n7" has to pass the old holder and go on to that grandchild, so a remembered name would
    // give the wrong node.
    lTop[kRenamed]->SetName("renamed");
    for (int i = 0; i < kWide; ++i)
    {
        SCOPED_TRACE(i);
        const std::string lName = "n" + std::to_string(i);
        // Top node i comes before its namesake while i < kWide - 1 - i.
        const bool lTopFirst = i < kWide - 1 - i && i != kRenamed;
        // For i = 10 the namesake sits below top node 29, so top node 10 is met first. For i = 25
        // it sits below top node 14, so the grandchild comes before top node 25. The change falls
        // between 19 and 20: 19 < 20 holds, 20 < 19 does not.
        EkzNode* lFirst = lTopFirst ? lTop[static_cast<size_t>(i)] : lBelow[static_cast<size_t>(i)];
        EXPECT_EQ(lRoot->FindChild(lName.c_str()), lFirst);
        // Without recursion the grandchildren are out of reach, so the answer is the top node for
        // every i but 7, where no direct child carries the name any more.
        EXPECT_EQ(lRoot->FindChild(lName.c_str(), false), i == kRenamed ? nullptr : lTop[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(lRoot->FindChild("renamed"), lTop[kRenamed]);
    // By its initial name the renamed node still comes first.
    EXPECT_EQ(lRoot->FindChild("n7", true, true), lTop[kRenamed]);
}

TEST_F(EkzNodeTest, FindChildMatchesTheInitialNameOnlyWhenAsked)
{
    EkzNode* lRoot = Node("root");
    EkzNode* lMiddle = Node("middle");
    EkzNode* lLeaf = Node("leaf");
    lRoot->AddChild(lMiddle);
    lMiddle->AddChild(lLeaf);
    lLeaf->SetName("renamed");
    // Premise of the test: SetName changes the current name and leaves the initial one as it was
    // given at creation.
    ASSERT_STREQ(lLeaf->GetInitialName(), "leaf");

    // The third argument switches which name is compared; it does not add a second chance. That is
    // why "renamed" misses with the flag set and "leaf" misses without it.
    EXPECT_EQ(lRoot->FindChild("leaf", true, true), lLeaf);
    EXPECT_EQ(lRoot->FindChild("leaf", true, false), nullptr);
    EXPECT_EQ(lRoot->FindChild("renamed", true, false), lLeaf);
    EXPECT_EQ(lRoot->FindChild("renamed", true, true), nullptr);
    // Not recursive: the leaf is a grandchild.
    EXPECT_EQ(lRoot->FindChild("leaf", false, true), nullptr);
}

TEST_F(EkzNodeTest, ChildCountsAndIndexedAccess)
{
    // A chain of three descendants.
    EkzNode* lTop = Node("top");
    EkzNode* lOne = Node("one");
    EkzNode* lTwo = Node("two");
    EkzNode* lThree = Node("three");
    lTop->AddChild(lOne);
    lOne->AddChild(lTwo);
    lTwo->AddChild(lThree);
    EXPECT_EQ(lTop->GetChildCount(), 1);
    // The chain tells the two counts apart: one direct child, three descendants.
    EXPECT_EQ(lTop->GetChildCount(true), 3);
    EXPECT_EQ(lThree->GetChildCount(true), 0);

    // A wider tree: two children with two and one children.
    EkzNode* lWide = Node("wide");
    EkzNode* lLeft = Node("left");
    EkzNode* lRight = Node("right");
    lWide->AddChild(lLeft);
    lWide->AddChild(lRight);
    lLeft->AddChild(Node("l1"));
    lLeft->AddChild(Node("l2"));
    lRight->AddChild(Node("r1"));
    EXPECT_EQ(lWide->GetChildCount(), 2);
    // Two direct children, two below the left and one below the right: 2 + 2 + 1 = 5.
    EXPECT_EQ(lWide->GetChildCount(true), 5);
    EXPECT_EQ(ChildNames(lLeft), (std::vector<std::string>{"l1", "l2"}));

    EXPECT_EQ(lWide->GetChild(0), lLeft);
    EXPECT_EQ(lWide->GetChild(1), lRight);
    // Indices 0 and 1 are valid here. One past the end and a negative index both answer null, so
    // callers may probe without asking for the count first.
    EXPECT_EQ(lWide->GetChild(2), nullptr);
    EXPECT_EQ(lWide->GetChild(-1), nullptr);
    // Goes through a const pointer so that the const forms of GetChild and GetParent are compiled
    // and checked as well.
    const EkzNode* lConstWide = lWide;
    EXPECT_EQ(lConstWide->GetChild(1), lRight);
    EXPECT_EQ(lConstWide->GetChild(5), nullptr);
    const EkzNode* lConstLeft = lLeft;
    EXPECT_EQ(lConstLeft->GetParent(), lWide);
}

TEST_F(EkzNodeTest, ChildrenAreOnlyTheNodeSourcesInConnectionOrder)
{
    EkzNode* lParent = Node("parent");
    EkzNode* lFirst = Node("first");
    EkzNode* lSecond = Node("second");
    lParent->AddChild(lFirst);
    // Attributes and materials are sources too, but not children.
    lParent->AddNodeAttribute(MakeNull(mManager, "null"));
    // The attribute and the material are linked between the two children on purpose. A child index
    // taken as a raw source index would give the attribute for index 1; the second child has to be
    // found behind both.
    lParent->AddMaterial(Material("material"));
    lParent->AddChild(lSecond);

    EXPECT_EQ(lParent->GetChildCount(), 2);
    EXPECT_EQ(lParent->GetChildCount(true), 2);
    EXPECT_EQ(ChildNames(lParent), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(lParent->FindChild("null"), nullptr);
    EXPECT_EQ(lParent->FindChild("material"), nullptr);
}

// The child list is read straight from the node, so every way the root property's sources can
// change must show in it at once: each step edits the links and then reads the children, their
// count, each by index and each by name, as the criteria query over the sources gives them.
TEST_F(EkzNodeTest, ChildListFollowsEveryEditOfTheLinks)
{
    EkzNode* lParent = Node("parent");
    EkzNode* lA = Node("a");
    EkzNode* lB = Node("b");
    EkzNode* lC = Node("c");
    EkzNode* lOther = Node("other");
    // Reaches below the node interface to the connection point behind an object's root property.
    // The steps need it to reorder sources, an edit that the node itself is not asked to make.
    auto lPointOf = [](EkzObject* pObject)
    {
        return pObject->RootProperty.GetPropertyHandle()
            .GetPage()
            ->GetPropertyItem<EkzPropertyConnect>(0)
            ->GetConnectionPoint();
    };
    // This attribute takes the first source position before any child is added, so child index and
    // source index differ from the start: child 0 is source 1.
    ASSERT_TRUE(lParent->AddNodeAttribute(MakeNull(mManager, "first null")));
    EkzConnectionPoint* lPoint = lPointOf(lParent);
    // The filtered query over the sources is the reference that the node's own child list is
    // compared with after each step.
    const EkzCriteria lNodes = EkzCriteria::ObjectType(EkzNode::ClassId);
    struct Step
    {
        const char* mWhat;
        std::function<void()> mEdit;
    };
    // The steps run in this order and build on each other. After three steps the sources are:
    // first null, a, b, c, null. Moving c to the front gives c, first null, a, b, null, and
    // swapping positions 0 and 2 gives a, first null, c, b, null, so the children read a, c, b.
    // Later, lA is destroyed, and no step after that may use it. The lambdas capture the locals by
    // reference.
    const std::vector<Step> lSteps = {
        {"first child", [&] { ASSERT_TRUE(lParent->AddChild(lA)); }},
        {"second and third", [&] { lParent->AddChild(lB), lParent->AddChild(lC); }},
        {"an attribute after them", [&] { lParent->AddNodeAttribute(MakeNull(mManager, "null")); }},
        {"moved to the front", [&] { ASSERT_TRUE(lPoint->MoveSrcAt(lPoint->FindSrc(lPointOf(lC)), 0)); }},
        {"swapped", [&] { ASSERT_TRUE(lPoint->SwapSrc(0, 2)); }},
        {"taken by another parent", [&] { ASSERT_TRUE(lOther->AddChild(lB)); }},
        {"renamed", [&] { lA->SetName("renamed"); }},
        {"unlinked at the property", [&] { ASSERT_TRUE(lParent->RootProperty.DisconnectSrcObject(lC)); }},
        {"linked at the property", [&] { ASSERT_TRUE(lParent->RootProperty.ConnectSrcObject(lC)); }},
        {"destroyed", [&] { lA->Destroy(); }},
        {"every source dropped", [&] { lParent->RootProperty.DisconnectAllSrcObject(); }},
        {"back again", [&] { lParent->AddChild(lB), lParent->AddChild(lC); }},
    };
    for (const Step& lStep : lSteps)
    {
        // An ASSERT that fails inside an edit returns from that lambda alone, so the comparison
        // below still runs for the step.
        lStep.mEdit();
        const int lCount = lParent->RootProperty.GetSrcObjectCount(lNodes);
        ASSERT_EQ(lCount, lParent->GetChildCount()) << lStep.mWhat;
        // None of the children gets children of its own, so the recursive count has to equal the
        // direct one.
        ASSERT_EQ(lCount, lParent->GetChildCount(true)) << lStep.mWhat;
        for (int i = 0; i < lCount; ++i)
        {
            EkzNode* lChild = static_cast<EkzNode*>(lParent->RootProperty.GetSrcObject(lNodes, i));
            EXPECT_EQ(lChild, lParent->GetChild(i)) << lStep.mWhat << " at " << i;
            EXPECT_EQ(lChild, lParent->FindChild(lChild->GetName(), false)) << lStep.mWhat;
            // Looks up by the name from creation, which stays "a" for the node that a step
            // renames. The names under this parent are distinct, so a lookup can have one right
            // answer only.
            EXPECT_EQ(lChild, lParent->FindChild(lChild->GetInitialName(), true, true)) << lStep.mWhat;
        }
        // Checks the end of the list as well: a stale entry left behind by a removal would show up
        // at the index equal to the count.
        EXPECT_EQ(nullptr, lParent->GetChild(lCount)) << lStep.mWhat;
        EXPECT_EQ(nullptr, lParent->FindChild("no such child")) << lStep.mWhat;
    }
}

TEST_F(EkzNodeTest, AChildListEditedPastTheNodeStaysRightWhileOtherNodesGrow)
{
    // Each list is read, edited at the links, and read again only after other nodes appended
    // children and attributes the ordinary way, short lists and long ones.
    const EkzCriteria lNodes = EkzCriteria::ObjectType(EkzNode::ClassId);
    // The edit is given the parent and its children as arguments because both are created anew for
    // each case, after this table has been built.
    struct Case
    {
        const char* mWhat;
        int mChildren;
        std::function<void(EkzNode*, const std::vector<EkzNode*>&)> mEdit;
    };
    // The links go in and out through the root property or by destruction, so AddChild and
    // RemoveChild are not involved in the edit. Starting from 3 children the counts become 4, 2
    // and 2; from 40 they become 41, 39 and 0. The name of a newly linked node is derived from its
    // parent's name, which keeps it unique below lTop.
    const std::vector<Case> lCases = {
        {"linked at the property", 3,
         [&](EkzNode* pParent, const std::vector<EkzNode*>&)
         { ASSERT_TRUE(pParent->RootProperty.ConnectSrcObject(Node((std::string(pParent->GetName()) + " linked").c_str()))); }},
        {"unlinked at the property", 3,
         [](EkzNode* pParent, const std::vector<EkzNode*>& pChildren)
         { ASSERT_TRUE(pParent->RootProperty.DisconnectSrcObject(pChildren[1])); }},
        {"destroyed", 3, [](EkzNode*, const std::vector<EkzNode*>& pChildren) { pChildren[0]->Destroy(); }},
        {"long, linked at the property", 40,
         [&](EkzNode* pParent, const std::vector<EkzNode*>&)
         { ASSERT_TRUE(pParent->RootProperty.ConnectSrcObject(Node((std::string(pParent->GetName()) + " linked").c_str()))); }},
        {"long, unlinked at the property", 40,
         [](EkzNode* pParent, const std::vector<EkzNode*>& pChildren)
         { ASSERT_TRUE(pParent->RootProperty.DisconnectSrcObject(pChildren[20])); }},
        {"long, every source dropped", 40,
         [](EkzNode* pParent, const std::vector<EkzNode*>&) { pParent->RootProperty.DisconnectAllSrcObject(); }},
    };
    EkzNode* lTop = Node("top");
    EkzNode* lBusy = Node("busy");
    for (const Case& lCase : lCases)
    {
        EkzNode* lParent = Node(lCase.mWhat);
        ASSERT_TRUE(lTop->AddChild(lParent));
        std::vector<EkzNode*> lChildren;
        for (int i = 0; i < lCase.mChildren; ++i)
        {
            // The case text is part of each child's name, so a search from lTop, which holds the
            // parents of the earlier cases too, can match one node only.
            lChildren.push_back(Node((std::string(lCase.mWhat) + " child " + std::to_string(i)).c_str()));
            ASSERT_TRUE(lParent->AddChild(lChildren.back()));
        }
        ASSERT_EQ(lParent->GetChildCount(), lCase.mChildren) << lCase.mWhat;
        // A name that does not exist forces the search through the entire tree below lTop. The
        // lists have thus been read before the edit, and anything remembered from that reading is
        // out of date afterwards.
        ASSERT_EQ(lTop->FindChild("no such child"), nullptr);
        lCase.mEdit(lParent, lChildren);
        for (int i = 0; i < 3; ++i)
        {
            // The growth must come after the edit and before the edited list is read again. lBusy
            // is not below lTop, so its new children cannot alter any expected result; they only
            // add to other lists in the meantime.
            ASSERT_TRUE(lBusy->AddChild(Node("grown")));
            ASSERT_TRUE(lBusy->AddNodeAttribute(MakeNull(mManager, "null")));
        }
        // The node's own list first: the filtered reading below links views of its own.
        std::vector<EkzNode*> lListed;
        for (int i = 0; i < lParent->GetChildCount(); ++i)
            lListed.push_back(lParent->GetChild(i));
        const int lCount = lParent->RootProperty.GetSrcObjectCount(lNodes);
        ASSERT_EQ(static_cast<int>(lListed.size()), lCount) << lCase.mWhat;
        for (int i = 0; i < lCount; ++i)
        {
            EkzNode* lChild = static_cast<EkzNode*>(lParent->RootProperty.GetSrcObject(lNodes, i));
            EXPECT_EQ(lListed[static_cast<size_t>(i)], lChild) << lCase.mWhat << " at " << i;
        }
        // When all sources were dropped there is no last child to search for, and lCount - 1 would
        // be -1.
        if (lCount > 0)
        {
            EkzNode* lLast = static_cast<EkzNode*>(lParent->RootProperty.GetSrcObject(lNodes, lCount - 1));
            EXPECT_EQ(lTop->FindChild(lLast->GetName()), lLast) << lCase.mWhat;
        }
        // A node taken off is no longer found below the top; a destroyed one is not looked at.
        if (lCase.mWhat == std::string("destroyed"))
            continue;
        // The children still linked are skipped. What remains is the node the edit unlinked, such
        // as pChildren[1] or pChildren[20], or all 40 after the full drop; a search from the top
        // must miss each of them. In the destroyed case lChildren still holds a dangling pointer,
        // hence the jump past this loop.
        for (EkzNode* lGone : lChildren)
        {
            if (!lParent->RootProperty.IsConnectedSrcObject(lGone))
            {
                EXPECT_EQ(lTop->FindChild(lGone->GetName()), nullptr) << lCase.mWhat;
            }
        }
    }
}

TEST_F(EkzNodeTest, AddChildMovesANodeFromItsFormerParent)
{
    EkzNode* lOld = Node("old");
    EkzNode* lNew = Node("new");
    EkzNode* lChild = Node("child");
    EkzNode* lSibling = Node("sibling");
    ASSERT_TRUE(lOld->AddChild(lChild));
    ASSERT_TRUE(lOld->AddChild(lSibling));
    ASSERT_EQ(lOld->GetChildCount(), 2);

    EXPECT_TRUE(lNew->AddChild(lChild));
    EXPECT_EQ(lOld->GetChildCount(), 1);
    EXPECT_EQ(lOld->GetChild(0), lSibling);
    EXPECT_EQ(lNew->GetChildCount(), 1);
    EXPECT_EQ(lChild->GetParent(), lNew);
    // AddChild moves: the link to the old parent goes when the new one is made. Counting the node
    // destinations shows it directly, since GetParent alone would not reveal a second parent.
    EXPECT_EQ(lChild->RootProperty.GetDstObjectCount(EkzCriteria::ObjectType(EkzNode::ClassId)), 1);

    // Adding it again to the same parent keeps one connection.
    EXPECT_TRUE(lNew->AddChild(lChild));
    EXPECT_EQ(lNew->GetChildCount(), 1);
    EXPECT_EQ(lChild->GetParent(), lNew);

    // A null child is refused with false and leaves the list as it was.
    EXPECT_FALSE(lNew->AddChild(nullptr));
    EXPECT_EQ(lNew->GetChildCount(), 1);
}

TEST_F(EkzNodeTest, AddChildRefusesANodeThatWouldBecomeItsOwnAncestor)
{
    // root - a - b - c
    EkzNode* lRoot = Node("root");
    EkzNode* lA = Node("a");
    EkzNode* lB = Node("b");
    EkzNode* lC = Node("c");
    lRoot->AddChild(lA);
    lA->AddChild(lB);
    lB->AddChild(lC);

    struct Case
    {
        EkzNode* mParent;
        EkzNode* mChild;
    };
    // Each pair is a parent and the child asked to go below it. They cover a node below itself (a,
    // b), below its child (a below b, b below c), below its grandchild (a below c), and the top of
    // the tree below its deepest node.
    const Case lCases[] = {{lA, lA}, {lB, lA}, {lC, lA}, {lC, lRoot}, {lC, lB}, {lB, lB}};
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(std::string(lCase.mChild->GetName()) + " below " + lCase.mParent->GetName());
        EXPECT_FALSE(lCase.mParent->AddChild(lCase.mChild));
        // Nothing changed: the child kept its parent, the tree its shape.
        EXPECT_EQ(lA->GetParent(), lRoot);
        EXPECT_EQ(lB->GetParent(), lA);
        EXPECT_EQ(lC->GetParent(), lB);
        EXPECT_EQ(lRoot->GetParent(), nullptr);
        // The count of 3 below the root after each refusal shows that the link was rejected before
        // the old parent was given up; a move that disconnected first would leave a smaller tree.
        EXPECT_EQ(lRoot->GetChildCount(true), 3);
        EXPECT_EQ(lC->GetChildCount(), 0);
    }

    // The recursive operations still end.
    EXPECT_EQ(lRoot->FindChild("missing"), nullptr);
    EXPECT_EQ(lRoot->FindChild("c"), lC);

    // Moving a node down within its own subtree is not a cycle: c may go below a.
    EXPECT_TRUE(lA->AddChild(lC));
    EXPECT_EQ(lC->GetParent(), lA);
    EXPECT_EQ(ChildNames(lA), (std::vector<std::string>{"b", "c"}));
}

TEST_F(EkzNodeTest, WalksMeetEveryNodeOnceWhateverTheLinks)
{
    EkzNode* lA = Node("a");
    EkzNode* lB = Node("b");
    EkzNode* lC = Node("c");
    lA->AddChild(lB);
    lB->AddChild(lC);
    // The first argument is the would-be parent, the second the would-be child. The answer is true
    // when the child is the parent itself or lies above it: a is above c, so c cannot take it,
    // while c is not above a. A null child makes no loop.
    EXPECT_TRUE(EkzNode::ChildLinkWouldLoop(lC, lA));
    EXPECT_TRUE(EkzNode::ChildLinkWouldLoop(lB, lB));
    EXPECT_FALSE(EkzNode::ChildLinkWouldLoop(lA, lC));
    EXPECT_FALSE(EkzNode::ChildLinkWouldLoop(lC, nullptr));

    // A node below two parents is one node to every walk.
    EkzNode* lD = Node("d");
    EkzNode* lE = Node("e");
    lA->AddChild(lD);
    // Links are made at the property because AddChild would move e away from its first parent.
    // This way e stays below both c and d.
    ASSERT_TRUE(lC->RootProperty.ConnectSrcObject(lE));
    ASSERT_TRUE(lD->RootProperty.ConnectSrcObject(lE));
    // b, c, e and d are 4; counting e once for each of its parents would give 5.
    EXPECT_EQ(lA->GetChildCount(true), 4);
    EXPECT_EQ(lA->FindChild("e"), lE);
    EXPECT_EQ(lA->FindChild("none"), nullptr);
    EkzArray<EkzNode*> lBelow;
    // The collected list starts with the node itself, so it holds one more than the recursive
    // count. e is listed at its first meeting, below c, and therefore stands before d.
    EkzNode::CollectBelow(lA, lBelow);
    std::vector<std::string> lNames;
    for (int i = 0; i < lBelow.GetCount(); ++i)
        lNames.push_back(lBelow[i]->GetName());
    EXPECT_EQ(lNames, (std::vector<std::string>{"a", "b", "c", "e", "d"}));
    // Above e through its second parent too.
    EXPECT_TRUE(EkzNode::ChildLinkWouldLoop(lE, lD));
    EXPECT_FALSE(lE->AddChild(lA));

    // A plain link closes a loop, as a file may: the walks still end.
    ASSERT_TRUE(lE->RootProperty.ConnectSrcObject(lA));
    EXPECT_EQ(lA->GetChildCount(true), 4);
    // Starting from e the others are a, b, c and d. The start is met again through c and d, and
    // must not be counted.
    EXPECT_EQ(lE->GetChildCount(true), 4);
    EXPECT_EQ(lE->FindChild("none"), nullptr);
    EXPECT_EQ(lE->FindChild("d"), lD);
    lBelow.Clear();
    EkzNode::CollectBelow(lE, lBelow);
    // The four others and the start itself, which CollectBelow includes.
    EXPECT_EQ(lBelow.GetCount(), 5);
    // These two calls have no result to compare. What is checked is that they return although the
    // links form a loop.
    EkzNode::ResetLimitsRecursive(lE);
    SetPivotStateRecursive(lE, EkzNode::eSourcePivot, EkzNode::ePivotActive);
}

TEST_F(EkzNodeTest, RemoveChildDisconnectsAndReturnsTheGivenPointer)
{
    EkzNode* lParent = Node("parent");
    EkzNode* lChild = Node("child");
    EkzNode* lStranger = Node("stranger");
    lParent->AddChild(lChild);

    // The return value is the pointer that was passed, even for a node that was no child, so it
    // tells nothing about success. The count has to be looked at to see whether something was
    // removed.
    EXPECT_EQ(lParent->RemoveChild(lStranger), lStranger);
    EXPECT_EQ(lParent->GetChildCount(), 1);
    EXPECT_EQ(lParent->RemoveChild(nullptr), nullptr);
    EXPECT_EQ(lParent->GetChildCount(), 1);

    EXPECT_EQ(lParent->RemoveChild(lChild), lChild);
    EXPECT_EQ(lParent->GetChildCount(), 0);
    EXPECT_EQ(lChild->GetParent(), nullptr);
    // Removed, not destroyed.
    EXPECT_STREQ(lChild->GetName(), "child");
}

TEST_F(EkzNodeTest, TheParentIsTheFirstNodeDestination)
{
    EkzNode* lChild = Node("child");
    EkzObject* lHolder = mManager->CreateNewObjectFromClassId(EkzObject::ClassId, "holder");
    EkzNode* lParent = Node("parent");
    // An object holding the node before its parent does is not its parent.
    lHolder->RootProperty.ConnectSrcObject(lChild);
    EXPECT_EQ(lChild->GetParent(), nullptr);
    lParent->AddChild(lChild);
    EXPECT_EQ(lChild->GetParent(), lParent);
}

// ---------------------------------------------------------------------------------------------
// Targets.

TEST_F(EkzNodeTest, TargetsAreTheSourcesOfTheirProperties)
{
    EkzNode* lNode = Node("node");
    EkzNode* lAim = Node("aim");
    EkzNode* lOther = Node("other");
    EkzNode* lUp = Node("up");

    lNode->SetTarget(lAim);
    EXPECT_EQ(lNode->GetTarget(), lAim);
    EXPECT_EQ(lNode->LookAtProperty.GetSrcObjectCount(), 1);
    // Setting a target also marks the property as overriding its inherited value.
    EXPECT_EQ(lNode->LookAtProperty.GetValueInheritType(), EkzPropertyFlags::eOverride);
    // The target is no child.
    EXPECT_EQ(lNode->GetChildCount(), 0);
    EXPECT_EQ(lAim->GetParent(), nullptr);

    // A new target replaces the former one.
    lNode->SetTarget(lOther);
    EXPECT_EQ(lNode->GetTarget(), lOther);
    EXPECT_EQ(lNode->LookAtProperty.GetSrcObjectCount(), 1);
    EXPECT_FALSE(lNode->LookAtProperty.IsConnectedSrcObject(lAim));

    lNode->SetTargetUp(lUp);
    EXPECT_EQ(lNode->GetTargetUp(), lUp);
    EXPECT_EQ(lNode->GetTarget(), lOther);
    EXPECT_EQ(lNode->UpVectorProperty.GetSrcObjectCount(), 1);

    // Null clears the target.
    lNode->SetTarget(nullptr);
    EXPECT_EQ(lNode->GetTarget(), nullptr);
    EXPECT_EQ(lNode->LookAtProperty.GetSrcObjectCount(), 0);
    // The two targets live on separate properties: clearing one leaves the other in place.
    EXPECT_EQ(lNode->GetTargetUp(), lUp);

    // An object that is not a node, connected by hand, is no target.
    EkzObject* lPlain = mManager->CreateNewObjectFromClassId(EkzObject::ClassId, "plain");
    // lUp is still linked from above and would remain a valid answer, so it has to go before the
    // plain object is connected.
    lNode->UpVectorProperty.DisconnectAllSrcObject();
    lNode->UpVectorProperty.ConnectSrcObject(lPlain);
    EXPECT_EQ(lNode->GetTargetUp(), nullptr);
}

TEST_F(EkzNodeTest, TargetVectorsArePlainValues)
{
    EkzNode* lNode = Node("node");
    // The fourth component is stored as given, 4 here and 0 below, and is not normalised.
    lNode->SetPostTargetRotation(EkzVector4(10, 20, 30, 4));
    lNode->SetTargetUpVector(EkzVector4(0, 1, 0, 0));
    EXPECT_EQ(V4(lNode->GetPostTargetRotation()), V4(EkzVector4(10, 20, 30, 4)));
    EXPECT_EQ(V4(lNode->GetTargetUpVector()), V4(EkzVector4(0, 1, 0, 0)));
}

TEST_F(EkzNodeTest, TargetVectorsGoWithCopiesEitherWay)
{
    // Set on one node only, so that each copy direction meets a node without them.
    EkzNode* lSet = Node("set");
    lSet->SetTargetUpVector(EkzVector4(0, 0, 1, 2));
    EkzNode* lCopy = Node("copy");
    // The source has an up vector but never got a post rotation. Copying transfers the one and
    // leaves the other reading as zero.
    lCopy->Copy(*lSet);
    EXPECT_EQ(V4(lCopy->GetPostTargetRotation()), V4(EkzVector4(0, 0, 0, 0)));
    EXPECT_EQ(V4(lCopy->GetTargetUpVector()), V4(EkzVector4(0, 0, 1, 2)));
    // The opposite direction: the source has neither vector, so the target must lose its own. The
    // last line shows that lCopy holds its values itself and does not share them with lSet.
    lSet->Copy(*Node("plain"));
    EXPECT_EQ(V4(lSet->GetTargetUpVector()), V4(EkzVector4(0, 0, 0, 0)));
    EXPECT_EQ(V4(lCopy->GetTargetUpVector()), V4(EkzVector4(0, 0, 1, 2)));
}

// Targets, child names and character links share one block that the first of them makes: each
// reads as unset until given, and only the targets go with a copy.
TEST_F(EkzNodeTest, TargetsChildNamesAndCharacterLinksEachReadUnsetUntilGiven)
{
    const EkzVector4 lZero(0, 0, 0, 0);
    EkzCharacter* lCharacter = Character("character");
    EkzNode* lNames = Node("names");
    // The first name creates the shared block. From here on the vectors and the links are read
    // from a block that exists but in which they were never set, a different path from having no
    // block at all.
    lNames->AddChildName("kid");
    EXPECT_EQ(V4(lNames->GetPostTargetRotation()), V4(lZero));
    EXPECT_EQ(V4(lNames->GetTargetUpVector()), V4(lZero));
    EXPECT_EQ(lNames->GetCharacterLinkCount(), 0);
    EXPECT_EQ(lNames->FindCharacterLink(lCharacter, 0, 1, 0), -1);
    EXPECT_EQ(lNames->RemoveCharacterLink(lCharacter, 0, 1, 0), -1);

    EkzNode* lLinked = Node("linked");
    lLinked->AddCharacterLink(lCharacter, 0, 1, 0);
    EXPECT_EQ(lLinked->GetChildNameCount(), 0);
    EXPECT_EQ(lLinked->GetChildName(0), nullptr);
    lLinked->SetPostTargetRotation(EkzVector4(1, 2, 3, 0));
    // From a node whose block holds names only, the targets come back to zero; names and links
    // stay where they are.
    lLinked->Copy(*lNames);
    // Copying may neither keep the old rotation nor bring over the name "kid", and the node's own
    // character link survives, because links belong to the node and not to its copied values.
    EXPECT_EQ(V4(lLinked->GetPostTargetRotation()), V4(lZero));
    EXPECT_EQ(lLinked->GetChildNameCount(), 0);
    EXPECT_EQ(lLinked->GetCharacterLinkCount(), 1);
    // Answers the position at which the record stood, 0 for the first, and -1 when there was none.
    // The character itself never made this record, so the node drops it here.
    EXPECT_EQ(lLinked->RemoveCharacterLink(lCharacter, 0, 1, 0), 0);
    EXPECT_EQ(lLinked->GetCharacterLinkCount(), 0);

    EkzNode* lPlain = Node("plain");
    lNames->SetTargetUpVector(EkzVector4(0, 1, 0, 0));
    // lPlain has no block before the copy, so the target vector has to create one, and its name
    // list must start out empty.
    lPlain->Copy(*lNames);
    EXPECT_EQ(V4(lPlain->GetTargetUpVector()), V4(EkzVector4(0, 1, 0, 0)));
    EXPECT_EQ(lPlain->GetChildNameCount(), 0);
    ASSERT_EQ(lNames->GetChildNameCount(), 1);
    EXPECT_STREQ(lNames->GetChildName(0), "kid");
}

// ---------------------------------------------------------------------------------------------
// Display.

TEST_F(EkzNodeTest, VisibilityIsTheDoubleProperty)
{
    EkzNode* lNode = Node("node");
    lNode->SetVisibility(false);
    EXPECT_FALSE(lNode->GetVisibility());
    EXPECT_EQ(lNode->Visibility.Get(), 0.0);
    lNode->SetVisibility(true);
    EXPECT_TRUE(lNode->GetVisibility());
    EXPECT_EQ(lNode->Visibility.Get(), 1.0);

    // Anything but 0.0 is visible.
    for (double lValue : {0.5, -1.0, 1e-300})
    {
        // The test is against exactly 0.0. Going through int would turn 0.5 into 0, and going
        // through float would turn 1e-300 into 0, so either conversion would hide a visible node.
        lNode->Visibility.Set(lValue);
        EXPECT_TRUE(lNode->GetVisibility()) << lValue;
    }
    lNode->Visibility.Set(0.0);
    EXPECT_FALSE(lNode->GetVisibility());
}

TEST_F(EkzNodeTest, ShadingModeIsAPlainMember)
{
    EkzNode* lNode = Node("node");
    // Taken before the modes are changed and compared at the end: storing the mode must not add a
    // property to the node.
    const int lPropertyCount = lNode->GetFlatPropertyCount();
    for (EkzNode::EShadingMode lMode :
         {EkzNode::eHardShading, EkzNode::eWireFrame, EkzNode::eFlatShading, EkzNode::eTextureShading,
          EkzNode::eFullShading, EkzNode::eLightShading})
    {
        lNode->SetShadingMode(lMode);
        EXPECT_EQ(lNode->GetShadingMode(), lMode);
    }
    EXPECT_EQ(lNode->GetFlatPropertyCount(), lPropertyCount);
}

// ---------------------------------------------------------------------------------------------
// Materials.

TEST_F(EkzNodeTest, MaterialsAreIndexedByConnectionOrder)
{
    EkzNode* lNode = Node("node");
    EkzSurfaceMaterial* lRed = Material("red");
    EkzSurfaceMaterial* lBlue = Material("blue");
    // Shares its name with the first material but is a different object, so a lookup by name and a
    // lookup by pointer can be told apart.
    EkzSurfaceMaterial* lRedAgain = Material("red");

    EXPECT_EQ(lNode->AddMaterial(lRed), 0);
    // A child between the materials does not count.
    lNode->AddChild(Node("child"));
    EXPECT_EQ(lNode->AddMaterial(lBlue), 1);
    EXPECT_EQ(lNode->AddMaterial(lRedAgain), 2);
    EXPECT_EQ(lNode->GetMaterialCount(), 3);
    EXPECT_EQ(lNode->GetMaterial(0), lRed);
    EXPECT_EQ(lNode->GetMaterial(1), lBlue);
    EXPECT_EQ(lNode->GetMaterial(2), lRedAgain);
    EXPECT_EQ(lNode->GetMaterial(3), nullptr);
    EXPECT_EQ(lNode->GetMaterial(-1), nullptr);

    // The lowest index of an exact, case-sensitive name.
    EXPECT_EQ(lNode->GetMaterialIndex("red"), 0);
    EXPECT_EQ(lNode->GetMaterialIndex("blue"), 1);
    EXPECT_EQ(lNode->GetMaterialIndex("Blue"), -1);
    EXPECT_EQ(lNode->GetMaterialIndex("blu"), -1);
    EXPECT_EQ(lNode->GetMaterialIndex("child"), -1);
    EXPECT_EQ(lNode->GetMaterialIndex(""), -1);
    EXPECT_EQ(lNode->GetMaterialIndex(nullptr), -1);

    // Removing one moves the later ones down.
    EXPECT_TRUE(lNode->RemoveMaterial(lRed));
    EXPECT_FALSE(lNode->RemoveMaterial(lRed));
    EXPECT_FALSE(lNode->RemoveMaterial(nullptr));
    EXPECT_EQ(lNode->GetMaterialCount(), 2);
    EXPECT_EQ(lNode->GetMaterial(0), lBlue);
    EXPECT_EQ(lNode->GetMaterialIndex("red"), 1);
}

TEST_F(EkzNodeTest, AddMaterialAnswersTheCountMinusOne)
{
    EkzNode* lNode = Node("node");
    EkzSurfaceMaterial* lFirst = Material("first");
    lNode->AddMaterial(lFirst);
    lNode->AddMaterial(Material("second"));
    // A refused connection changes nothing; the answer is still the count minus one.
    EXPECT_EQ(lNode->AddMaterial(nullptr), 1);
    EXPECT_EQ(lNode->GetMaterialCount(), 2);
    EXPECT_EQ(Node("empty")->AddMaterial(nullptr), -1);
    // No duplicate check: whatever the connection made of it, the answer is the last index.
    const int lIndex = lNode->AddMaterial(lFirst);
    // The test leaves open how many entries a repeated add produces and fixes the relation alone:
    // the answer is the last index, and the material given is found there.
    EXPECT_EQ(lIndex, lNode->GetMaterialCount() - 1);
    EXPECT_EQ(lNode->GetMaterial(lIndex), lFirst);
}

TEST_F(EkzNodeTest, RemoveAllMaterialsKeepsEveryOtherSource)
{
    EkzNode* lNode = Node("node");
    EkzNode* lChild = Node("child");
    EkzNull* lNull = MakeNull(mManager, "null");
    EkzSurfaceMaterial* lMaterial = Material("m1");
    // The sources are m1, the child, m2 and the null attribute. Removing by a rising index while
    // the list shrinks would step over entries, so the mixed order matters.
    lNode->AddMaterial(lMaterial);
    lNode->AddChild(lChild);
    lNode->AddMaterial(Material("m2"));
    lNode->AddNodeAttribute(lNull);

    lNode->RemoveAllMaterials();
    EXPECT_EQ(lNode->GetMaterialCount(), 0);
    EXPECT_EQ(lNode->GetChildCount(), 1);
    EXPECT_EQ(lNode->GetNodeAttributeCount(), 1);
    // Disconnected, not destroyed.
    EXPECT_STREQ(lMaterial->GetName(), "m1");
    EXPECT_EQ(lMaterial->RootProperty.GetDstObjectCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Character back references.

TEST_F(EkzNodeTest, CharacterLinksAreKeptInOrderWithoutDuplicateCheck)
{
    EkzNode* lNode = Node("node");
    EkzCharacter* lCharacter = Character("character");
    EkzCharacter* lOther = Character("other");
    ASSERT_NE(lCharacter, nullptr);
    ASSERT_NE(lOther, nullptr);

    // Both calls are made before any record exists, where the node has no list to look through.
    EXPECT_EQ(lNode->FindCharacterLink(lCharacter, 0, 1, 0), -1);
    EXPECT_EQ(lNode->RemoveCharacterLink(lCharacter, 0, 1, 0), -1);

    // A record is the character plus three numbers: kind, index and sub index. The first and the
    // last added here are equal and both are kept, which gives a count of 4.
    lNode->AddCharacterLink(lCharacter, 0, 1, 0);
    lNode->AddCharacterLink(lCharacter, 3, 2, 13);
    lNode->AddCharacterLink(lOther, 1, 4, 0);
    lNode->AddCharacterLink(lCharacter, 0, 1, 0);
    EXPECT_EQ(lNode->GetCharacterLinkCount(), 4);

    EkzCharacter* lGotCharacter = nullptr;
    int lKind = -1, lIndex = -1, lSubIndex = -1;
    ASSERT_TRUE(lNode->GetCharacterLink(1, &lGotCharacter, &lKind, &lIndex, &lSubIndex));
    EXPECT_EQ(lGotCharacter, lCharacter);
    EXPECT_EQ(lKind, 3);
    EXPECT_EQ(lIndex, 2);
    EXPECT_EQ(lSubIndex, 13);

    // All four fields must match; the lowest position wins.
    EXPECT_EQ(lNode->FindCharacterLink(lCharacter, 0, 1, 0), 0);
    EXPECT_EQ(lNode->FindCharacterLink(lOther, 1, 4, 0), 2);
    EXPECT_EQ(lNode->FindCharacterLink(lCharacter, 1, 4, 0), -1);
    EXPECT_EQ(lNode->FindCharacterLink(lOther, 1, 4, 1), -1);
    EXPECT_EQ(lNode->FindCharacterLink(lCharacter, 3, 2, 12), -1);
    EXPECT_EQ(lNode->FindCharacterLink(nullptr, 0, 1, 0), -1);
    EXPECT_EQ(lNode->RemoveCharacterLink(nullptr, 0, 1, 0), -1);
    EXPECT_EQ(lNode->GetCharacterLinkCount(), 4);

    // Removing from the middle keeps the others in order.
    EXPECT_EQ(lNode->RemoveCharacterLink(lCharacter, 3, 2, 13), 1);
    ASSERT_EQ(lNode->GetCharacterLinkCount(), 3);
    ASSERT_TRUE(lNode->GetCharacterLink(1, &lGotCharacter, &lKind, &lIndex, &lSubIndex));
    EXPECT_EQ(lGotCharacter, lOther);
    EXPECT_EQ(lKind, 1);
    EXPECT_EQ(lIndex, 4);
    ASSERT_TRUE(lNode->GetCharacterLink(2, &lGotCharacter, &lKind, &lIndex, &lSubIndex));
    EXPECT_EQ(lGotCharacter, lCharacter);
    EXPECT_EQ(lKind, 0);

    // Of the two equal records the first goes first.
    EXPECT_EQ(lNode->RemoveCharacterLink(lCharacter, 0, 1, 0), 0);
    EXPECT_EQ(lNode->FindCharacterLink(lCharacter, 0, 1, 0), 1);
    EXPECT_EQ(lNode->RemoveCharacterLink(lCharacter, 0, 1, 0), 1);
    EXPECT_EQ(lNode->RemoveCharacterLink(lCharacter, 0, 1, 0), -1);
    EXPECT_EQ(lNode->GetCharacterLinkCount(), 1);
    EXPECT_EQ(lNode->RemoveCharacterLink(lOther, 1, 4, 0), 0);
    EXPECT_EQ(lNode->GetCharacterLinkCount(), 0);
}

TEST_F(EkzNodeTest, GetCharacterLinkRefusesBadArgumentsWithoutWriting)
{
    EkzNode* lNode = Node("node");
    EkzCharacter* lCharacter = Character("character");
    lNode->AddCharacterLink(lCharacter, 2, 5, 0);
    lNode->AddCharacterLink(lCharacter, 3, 6, 2);

    // An address that is compared and never followed. Together with the -7 values it makes any
    // write by a refused call visible.
    EkzCharacter* const kSentinel = reinterpret_cast<EkzCharacter*>(0x1234);
    EkzCharacter* lGot = kSentinel;
    int lKind = -7, lIndex = -7, lSubIndex = -7;
    // Each call has one bad argument: a null output with the valid index 0, then the index equal
    // to the count, then a negative one. Here the last output is the null one, so writing the
    // others before checking it would be noticed.
    EXPECT_FALSE(lNode->GetCharacterLink(0, &lGot, &lKind, &lIndex, nullptr));
    EXPECT_FALSE(lNode->GetCharacterLink(0, nullptr, &lKind, &lIndex, &lSubIndex));
    EXPECT_FALSE(lNode->GetCharacterLink(0, &lGot, nullptr, &lIndex, &lSubIndex));
    EXPECT_FALSE(lNode->GetCharacterLink(0, &lGot, &lKind, nullptr, &lSubIndex));
    EXPECT_FALSE(lNode->GetCharacterLink(2, &lGot, &lKind, &lIndex, &lSubIndex));
    EXPECT_FALSE(lNode->GetCharacterLink(-1, &lGot, &lKind, &lIndex, &lSubIndex));
    EXPECT_EQ(lGot, kSentinel);
    EXPECT_EQ(lKind, -7);
    EXPECT_EQ(lIndex, -7);
    EXPECT_EQ(lSubIndex, -7);

    EXPECT_TRUE(lNode->GetCharacterLink(0, &lGot, &lKind, &lIndex, &lSubIndex));
    EXPECT_EQ(lGot, lCharacter);
    EXPECT_EQ(lKind, 2);
    EXPECT_EQ(lIndex, 5);
    EXPECT_EQ(lSubIndex, 0);
    EXPECT_TRUE(lNode->GetCharacterLink(1, &lGot, &lKind, &lIndex, &lSubIndex));
    EXPECT_EQ(lKind, 3);
    EXPECT_EQ(lIndex, 6);
    EXPECT_EQ(lSubIndex, 2);
    // The records were never made by the character: the node lets go of them before the end.
    lNode->RemoveCharacterLink(lCharacter, 2, 5, 0);
    lNode->RemoveCharacterLink(lCharacter, 3, 6, 2);
}

TEST_F(EkzNodeTest, DestroyClearsTheNodeOutOfTheCharacterTablesThatBindIt)
{
    EkzCharacter* lCharacter = Character("character");
    EkzNode* lNode = Node("node");
    EkzNode* lKept = Node("kept");

    EkzCharacterLink lLink;
    lLink.mNode = lNode;
    ASSERT_TRUE(lCharacter->SetCharacterLink(EkzCharacter::eHips, lLink));
    // The same local is reused for a second slot with another node. The slots hold values of their
    // own: after the destruction the hips slot is empty while the roll slot still names lKept.
    lLink.mNode = lKept;
    ASSERT_TRUE(lCharacter->SetCharacterLink(EkzCharacter::eLeftUpLegRoll, lLink));
    EkzControlSet& lControlSet = lCharacter->GetControlSet();
    EkzControlSetLink lControlLink;
    lControlLink.mNode = lNode;
    // The control set keeps tables of its own beside the character's, and the node has to be
    // cleared out of these as well.
    ASSERT_TRUE(lControlSet.SetControlSetLink(EkzCharacter::eHipsTranslation, lControlLink));
    EkzEffector lEffector;
    lEffector.mNode = lNode;
    ASSERT_TRUE(lControlSet.SetEffector(EkzEffector::eLeftAnkle, lEffector));
    ASSERT_TRUE(lControlSet.SetEffectorAux(EkzEffector::eHips, lNode, EkzEffector::eAux13Set));
    // The character and its control set told the node about each binding.
    ASSERT_EQ(lNode->GetCharacterLinkCount(), 4);
    EXPECT_EQ(lNode->FindCharacterLink(lCharacter, 0, EkzCharacter::eHips, 0), 0);
    // The auxiliary binding is recorded under kind 3 with the effector as index. The set eAux13Set
    // appears as sub index 12.
    EXPECT_NE(lNode->FindCharacterLink(lCharacter, 3, EkzEffector::eHips, 12), -1);

    lNode->Destroy();

    // The slot itself stays in the table and its node pointer becomes null, so a reader of the
    // character's links has to test mNode as well.
    EXPECT_EQ(lCharacter->GetCharacterLinkPtr(EkzCharacter::eHips)->mNode, nullptr);
    EXPECT_EQ(lCharacter->GetCharacterLinkPtr(EkzCharacter::eLeftUpLegRoll)->mNode, lKept);
    // Emptied slots: no node is stored any more.
    EXPECT_FALSE(lControlSet.GetControlSetLink(EkzCharacter::eHipsTranslation));
    EXPECT_FALSE(lControlSet.GetEffector(EkzEffector::eLeftAnkle));
    EXPECT_FALSE(lControlSet.GetEffectorAux(EkzEffector::eHips, nullptr, EkzEffector::eAux13Set));
    // The node that was not destroyed keeps its own record, so both ends of that binding still
    // agree.
    EXPECT_EQ(lKept->FindCharacterLink(lCharacter, 0, EkzCharacter::eLeftUpLegRoll, 0), 0);
}

TEST_F(EkzNodeTest, DestroyingANodeWithOddCharacterRecordsIsSafe)
{
    // Records the character never made: unknown kinds and slots out of every table.
    EkzCharacter* lCharacter = Character("character");
    EkzNode* lNode = Node("node");
    // The slot 1 of kind 0 was never bound to this node. Destroy follows the records back into the
    // character, so kind, index and sub index have to be checked against the tables first: 100000
    // and 99 lie beyond them, -5 and -1 before them, and 9 and -1 name no kind.
    lNode->AddCharacterLink(lCharacter, 0, 1, 0);
    lNode->AddCharacterLink(lCharacter, 0, 100000, 0);
    lNode->AddCharacterLink(lCharacter, 1, -5, 0);
    lNode->AddCharacterLink(lCharacter, 2, 100000, 0);
    lNode->AddCharacterLink(lCharacter, 3, 1, 99);
    lNode->AddCharacterLink(lCharacter, 3, 1, -1);
    lNode->AddCharacterLink(lCharacter, 9, 0, 0);
    lNode->AddCharacterLink(lCharacter, -1, 0, 0);
    lNode->Destroy();
    // Reads the character after the node is gone, to show that it survived the records being
    // worked off.
    EXPECT_STREQ(lCharacter->GetName(), "character");
}

// ---------------------------------------------------------------------------------------------
// Deferred child names.

TEST_F(EkzNodeTest, ChildNamesAreOwnedCopiesInOrder)
{
    EkzNode* lNode = Node("node");
    char lBuffer[16];
    std::strcpy(lBuffer, "first");
    // The same buffer serves for both names and is overwritten at the end. Had the node kept the
    // pointer, both entries would read "changed".
    lNode->AddChildName(lBuffer);
    std::strcpy(lBuffer, "second");
    lNode->AddChildName(lBuffer);
    // An empty name is an entry like the others and counts towards the 3.
    lNode->AddChildName("");
    std::strcpy(lBuffer, "changed");

    ASSERT_EQ(lNode->GetChildNameCount(), 3);
    EXPECT_STREQ(lNode->GetChildName(0), "first");
    EXPECT_STREQ(lNode->GetChildName(1), "second");
    EXPECT_STREQ(lNode->GetChildName(2), "");
    EXPECT_EQ(lNode->GetChildName(3), nullptr);
    // The largest unsigned value, which is also what -1 turns into. A bounds test that added 1 to
    // the index would wrap to 0 and let it through.
    EXPECT_EQ(lNode->GetChildName(0xFFFFFFFFu), nullptr);
    // The names are not children.
    EXPECT_EQ(lNode->GetChildCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Copy.

TEST_F(EkzNodeTest, CopyTakesValuesPivotsTransformAndProperties)
{
    EkzNode* lSource = Node("source");
    lSource->SetPostTargetRotation(EkzVector4(1, 2, 3, 4));
    lSource->SetTargetUpVector(EkzVector4(0, 1, 0, 0));
    lSource->SetVisibility(false);
    lSource->SetShadingMode(EkzNode::eWireFrame);
    lSource->mCullingType = EkzNode::eCullingOnCW;
    lSource->LclTranslation.Set(EkzDouble3(7, 8, 9));
    lSource->SetTransformationInheritType(EkzTransform::eInheritRrs);
    // The two sets get different values in different fields, so a copy that mixed up the sets or
    // filled both from one would be caught below.
    lSource->SetRotationOffset(EkzNode::eSourcePivot, EkzVector4(1, 0, 0, 1));
    lSource->SetPreRotation(EkzNode::eSourcePivot, EkzVector4(10, 0, 0, 1));
    lSource->SetScalingOffset(EkzNode::eSourcePivot, EkzVector4(0, 0, 2, 1));
    lSource->SetGeometricTranslation(EkzNode::eSourcePivot, EkzVector4(0, 5, 0, 1));
    lSource->SetGeometricScaling(EkzNode::eSourcePivot, EkzVector4(2, 2, 2, 1));
    lSource->SetQuaternionInterpolation(EkzNode::eSourcePivot, eQuatInterpSlerp);
    lSource->SetScalingPivot(EkzNode::eDestinationPivot, EkzVector4(3, 3, 3, 1));
    lSource->SetGeometricRotation(EkzNode::eDestinationPivot, EkzVector4(0, 90, 0, 1));
    lSource->SetQuaternionInterpolation(EkzNode::eDestinationPivot, eQuatInterpCubic);
    lSource->GetTranslationLimits().SetActive(true);
    lSource->GetTranslationLimits().SetMaxXActive(true);
    lSource->GetTranslationLimits().SetMax(EkzDouble3(1, 2, 3));
    lSource->GetRotationLimits().SetActive(true);

    EkzNode* lCopy = Node("copy");
    // Values of the copy that the source holds at their defaults go back to the defaults.
    lCopy->SetRotationPivot(EkzNode::eSourcePivot, EkzVector4(5, 5, 5, 1));
    // Copy answers a reference to the target itself, which permits chaining.
    EXPECT_EQ(&lCopy->Copy(*lSource), lCopy);

    EXPECT_STREQ(lCopy->GetName(), "source");
    EXPECT_EQ(V4(lCopy->GetPostTargetRotation()), V4(EkzVector4(1, 2, 3, 4)));
    EXPECT_EQ(V4(lCopy->GetTargetUpVector()), V4(EkzVector4(0, 1, 0, 0)));
    EXPECT_FALSE(lCopy->GetVisibility());
    EXPECT_EQ(lCopy->GetShadingMode(), EkzNode::eWireFrame);
    EXPECT_EQ(lCopy->mCullingType, EkzNode::eCullingOnCW);
    EXPECT_EQ(V3(lCopy->LclTranslation.Get()), V3(EkzDouble3(7, 8, 9)));
    EkzTransform::EInheritType lInherit = EkzTransform::eInheritRrSs;
    // Starts at another inherit type than the source has, so the value compared must have been
    // written by the getter.
    lCopy->GetTransformationInheritType(lInherit);
    EXPECT_EQ(lInherit, EkzTransform::eInheritRrs);

    // Pivot set 0.
    EXPECT_EQ(V4(lCopy->GetRotationOffset(EkzNode::eSourcePivot)), V4(EkzVector4(1, 0, 0, 1)));
    // The copy held (5, 5, 5, 1) here and the source has no rotation pivot. Copying must therefore
    // reset fields that the source leaves at their defaults and cannot stop at those the source
    // has set.
    EXPECT_EQ(V4(lCopy->GetRotationPivot(EkzNode::eSourcePivot)), V4(EkzVector4(0, 0, 0, 1)));
    EXPECT_EQ(V4(lCopy->GetPreRotation(EkzNode::eSourcePivot)), V4(EkzVector4(10, 0, 0, 1)));
    EXPECT_EQ(V4(lCopy->GetScalingOffset(EkzNode::eSourcePivot)), V4(EkzVector4(0, 0, 2, 1)));
    EXPECT_EQ(V4(lCopy->GetGeometricTranslation(EkzNode::eSourcePivot)), V4(EkzVector4(0, 5, 0, 1)));
    EXPECT_EQ(V4(lCopy->GetGeometricScaling(EkzNode::eSourcePivot)), V4(EkzVector4(2, 2, 2, 1)));
    EXPECT_EQ(lCopy->GetQuaternionInterpolation(EkzNode::eSourcePivot), eQuatInterpSlerp);
    // The interpolation of set 0 is also visible as a property. Set 1 holds the cubic mode, so the
    // property evidently follows the source set.
    EXPECT_EQ(lCopy->QuaternionInterpolate.Get(), eQuatInterpSlerp);

    // Pivot set 1.
    EXPECT_EQ(V4(lCopy->GetScalingPivot(EkzNode::eDestinationPivot)), V4(EkzVector4(3, 3, 3, 1)));
    EXPECT_EQ(V4(lCopy->GetGeometricRotation(EkzNode::eDestinationPivot)), V4(EkzVector4(0, 90, 0, 1)));
    EXPECT_EQ(V4(lCopy->GetRotationOffset(EkzNode::eDestinationPivot)), V4(EkzVector4(0, 0, 0, 1)));
    EXPECT_EQ(lCopy->GetQuaternionInterpolation(EkzNode::eDestinationPivot), eQuatInterpCubic);

    // The evaluation transform.
    EkzTransform& lTransform = lCopy->GetTransform();
    EXPECT_EQ(lTransform.GetInheritType(), EkzTransform::eInheritRrs);
    EXPECT_TRUE(lTransform.HasROffset());
    // The evaluation transform has to drop the old rotation pivot too; otherwise the node would
    // report one pivot and evaluate with another.
    EXPECT_FALSE(lTransform.HasRPivot());
    EXPECT_TRUE(lTransform.HasSOffset());
    EXPECT_TRUE(lTransform.HasPreRM());
    EkzVector4 lSum;
    // Both pivots are zero, so what remains is the rotation offset (1, 0, 0) plus the scaling
    // offset (0, 0, 2), which gives (1, 0, 2).
    lTransform.SumPivots(lSum, EkzAMatrix(), EkzAMatrix());
    EXPECT_EQ(lSum[0], 1.0);
    EXPECT_EQ(lSum[1], 0.0);
    EXPECT_EQ(lSum[2], 2.0);
    EXPECT_TRUE(lCopy->GetTranslationLimits().GetActive());
    EXPECT_TRUE(lCopy->GetTranslationLimits().GetMaxXActive());
    EXPECT_FALSE(lCopy->GetTranslationLimits().GetMaxYActive());
    EXPECT_EQ(V3(lCopy->GetTranslationLimits().GetMax()), V3(EkzDouble3(1, 2, 3)));
    EXPECT_TRUE(lCopy->GetRotationLimits().GetActive());
    EXPECT_FALSE(lCopy->GetScalingLimits().GetActive());
}

TEST_F(EkzNodeTest, CopyLeavesRelationsStatesAndPivotOrderBehind)
{
    EkzNode* lSource = Node("source");
    lSource->AddChild(Node("child"));
    lSource->AddNodeAttribute(MakeNull(mManager, "null"));
    lSource->AddMaterial(static_cast<EkzSurfaceMaterial*>(
        mManager->CreateNewObjectFromClassId(EkzSurfaceMaterial::ClassId, "material")));
    EkzCharacter* lCharacter = Character("character");
    lSource->AddCharacterLink(lCharacter, 0, 1, 0);
    lSource->AddChildName("deferred");
    // From here on the source is given the pivot state, the rotation orders and the limit flag,
    // which a copied pivot set does not take over.
    lSource->SetPivotState(EkzNode::eSourcePivot, EkzNode::ePivotActive);
    lSource->SetRotationOrder(EkzNode::eSourcePivot, EkzEuler::eOrderZYX);
    lSource->SetUseRotationSpaceForLimitOnly(EkzNode::eSourcePivot, true);
    lSource->SetRotationOrder(EkzNode::eDestinationPivot, EkzEuler::eOrderYXZ);
    lSource->SetTarget(Node("aim"));

    EkzNode* lCopy = Node("copy");
    lCopy->Copy(*lSource);

    EXPECT_EQ(lCopy->GetChildCount(), 0);
    EXPECT_EQ(lCopy->GetNodeAttributeCount(), 0);
    EXPECT_EQ(lCopy->GetMaterialCount(), 0);
    EXPECT_EQ(lCopy->GetCharacterLinkCount(), 0);
    EXPECT_EQ(lCopy->GetChildNameCount(), 0);
    // The target is a link on a property, and copying takes values without the connections.
    EXPECT_EQ(lCopy->GetTarget(), nullptr);
    EkzNode::EPivotState lState = EkzNode::ePivotActive;
    lCopy->GetPivotState(EkzNode::eSourcePivot, lState);
    EXPECT_EQ(lState, EkzNode::ePivotReference);

    // The pivot sets' rotation order and limit-only flag travel through the transform only.
    EkzEuler::EOrder lOrder = EkzEuler::eOrderZXY;
    lCopy->GetRotationOrder(EkzNode::eSourcePivot, lOrder);
    EXPECT_EQ(lOrder, EkzEuler::eOrderXYZ);
    lCopy->GetRotationOrder(EkzNode::eDestinationPivot, lOrder);
    EXPECT_EQ(lOrder, EkzEuler::eOrderXYZ);
    EXPECT_FALSE(lCopy->GetUseRotationSpaceForLimitOnly(EkzNode::eSourcePivot));
    // The transform does receive the order and flag that were set on set 0. After a copy, the
    // order read from the pivot set (XYZ) and the one in the transform (ZYX) can therefore differ.
    EXPECT_EQ(lCopy->GetTransform().GetRotationOrder().GetOrder(), EkzEuler::eOrderZYX);
    EXPECT_TRUE(lCopy->GetTransform().GetRotationSpaceForLimitOnly());

    // The source keeps all it had.
    EXPECT_EQ(lSource->GetChildCount(), 1);
    EXPECT_EQ(lSource->GetNodeAttributeCount(), 1);
    EXPECT_EQ(lSource->GetCharacterLinkCount(), 1);
    EXPECT_EQ(lSource->GetChildNameCount(), 1);
    // The character did not make this record, so it is taken off before the fixture ends.
    lSource->RemoveCharacterLink(lCharacter, 0, 1, 0);
}

TEST_F(EkzNodeTest, CopyFromAnotherClassOrItselfChangesNothing)
{
    EkzNode* lNode = Node("node");
    lNode->SetShadingMode(EkzNode::eFlatShading);
    lNode->LclScaling.Set(EkzDouble3(2, 2, 2));
    EkzNull* lNull = MakeNull(mManager, "null");
    EkzObject* lPlain = mManager->CreateNewObjectFromClassId(EkzObject::ClassId, "plain");

    // Copy accepts any object but acts on nodes alone. For another class not even the name is
    // taken, and the node itself is still returned. Copying onto itself must not reset values
    // before reading them.
    EXPECT_EQ(&lNode->Copy(*lNull), lNode);
    EXPECT_EQ(&lNode->Copy(*lPlain), lNode);
    EXPECT_EQ(&lNode->Copy(*lNode), lNode);
    EXPECT_STREQ(lNode->GetName(), "node");
    EXPECT_EQ(lNode->GetShadingMode(), EkzNode::eFlatShading);
    EXPECT_EQ(V3(lNode->LclScaling.Get()), V3(EkzDouble3(2, 2, 2)));
}

namespace
{
// Has no members of its own. It gives the test below a suite name of its own over a different base
// fixture, since googletest requires all tests of one suite to use the same fixture class.
class EkzNodeCopyBlocksTest : public NodeBlocksTestBase
{
};
} // namespace

TEST_F(EkzNodeCopyBlocksTest, CopyBetweenDefaultPivotSetsAllocatesNoRecord)
{
    EkzNode* lSource = EkzNode::Create(mManager, "source");
    EkzNode* lCopy = EkzNode::Create(mManager, "copy");
    // Two default sets are copied without creating anything: copying must look at the default
    // state first, as writing default values through the setters could bring records into being.
    lCopy->Copy(*lSource);
    for (int lSet = 0; lSet < 2; ++lSet)
    {
        EXPECT_EQ(lSource->GetPivots().mPivot[lSet], nullptr);
        EXPECT_TRUE(lSource->GetPivots().mIsDefault[lSet]);
        EXPECT_EQ(lCopy->GetPivots().mPivot[lSet], nullptr);
        EXPECT_TRUE(lCopy->GetPivots().mIsDefault[lSet]);
    }
}

TEST_F(EkzNodeTest, CloneIsAnIndependentCopyWithoutChildren)
{
    EkzNode* lNode = Node("node");
    lNode->AddChild(Node("child"));
    lNode->LclRotation.Set(EkzDouble3(0, 45, 0));
    lNode->SetPreRotation(EkzNode::eSourcePivot, EkzVector4(0, 0, 30, 1));
    lNode->SetVisibility(false);

    EkzObject* lCloneObject = lNode->Clone(EkzObject::eDeepClone);
    ASSERT_NE(lCloneObject, nullptr);
    // The clone comes back as a plain object pointer. Its class is asserted here because the
    // static_cast that follows does not check it.
    ASSERT_TRUE(lCloneObject->Is<EkzNode>());
    EkzNode* lClone = static_cast<EkzNode*>(lCloneObject);
    EXPECT_NE(lClone, lNode);
    EXPECT_STREQ(lClone->GetName(), "node");
    EXPECT_EQ(V3(lClone->LclRotation.Get()), V3(EkzDouble3(0, 45, 0)));
    EXPECT_EQ(V4(lClone->GetPreRotation(EkzNode::eSourcePivot)), V4(EkzVector4(0, 0, 30, 1)));
    EXPECT_FALSE(lClone->GetVisibility());
    EXPECT_EQ(lClone->GetChildCount(), 0);

    // Writes to the clone and reads the original: a value shared between the two would change on
    // both sides.
    lClone->LclRotation.Set(EkzDouble3(1, 1, 1));
    EXPECT_EQ(V3(lNode->LclRotation.Get()), V3(EkzDouble3(0, 45, 0)));
}

// ---------------------------------------------------------------------------------------------
// Destruction.

TEST_F(EkzNodeTest, DestroyTakesTheAttributesOnlyThisNodeUses)
{
    EkzNode* lNode = Node("node");
    EkzNode* lOther = Node("other");
    EkzNull* lOwn = MakeNull(mManager, "own");
    EkzNull* lShared = MakeNull(mManager, "shared");
    lNode->AddNodeAttribute(lOwn);
    lNode->AddNodeAttribute(lShared);
    lOther->AddNodeAttribute(lShared);

    // A watcher sees which attributes survive without touching freed memory.
    EkzObject* lWatcher = mManager->CreateNewObjectFromClassId(EkzObject::ClassId, "watcher");
    // Two separate slots allow the fate of each attribute to be read from its own count. A
    // destroyed object drops out of the sources, so the count falls without the attribute's
    // pointer being used.
    EkzProperty lOwnSlot = EkzProperty::Create(lWatcher, EkzReferenceObjectDT, "own");
    EkzProperty lSharedSlot = EkzProperty::Create(lWatcher, EkzReferenceObjectDT, "shared");
    lOwnSlot.ConnectSrcObject(lOwn);
    lSharedSlot.ConnectSrcObject(lShared);

    lNode->Destroy();
    // The watcher's link did not keep the attribute alive: what counts is whether another node
    // uses it. lShared has lOther as its second user and stays.
    EXPECT_EQ(lOwnSlot.GetSrcObjectCount(), 0);
    ASSERT_EQ(lSharedSlot.GetSrcObjectCount(), 1);
    EXPECT_EQ(lOther->GetNodeAttributeCount(), 1);
    EXPECT_EQ(lOther->GetNodeAttribute(), lShared);
}

TEST_F(EkzNodeTest, DestroyKeepsChildrenUnlessRecursive)
{
    EkzObject* lWatcher = mManager->CreateNewObjectFromClassId(EkzObject::ClassId, "watcher");
    EkzNode* lParent = Node("parent");
    EkzNode* lChild = Node("child");
    lParent->AddChild(lChild);
    lWatcher->RootProperty.ConnectSrcObject(lChild);
    lParent->Destroy();
    // The child is still linked to the watcher, which shows that it outlived its parent. The
    // assertion stops the test here otherwise, before lChild is read.
    ASSERT_EQ(lWatcher->RootProperty.GetSrcObjectCount(), 1);
    EXPECT_EQ(lChild->GetParent(), nullptr);

    EkzNode* lGrandChild = Node("grandchild");
    EkzNull* lNull = MakeNull(mManager, "null");
    lChild->AddChild(lGrandChild);
    lGrandChild->AddNodeAttribute(lNull);
    EkzNode* lTop = Node("top");
    // The tree is now top - child - grandchild, with a null attribute on the grandchild.
    lTop->AddChild(lChild);
    lWatcher->RootProperty.ConnectSrcObject(lGrandChild);
    lWatcher->RootProperty.ConnectSrcObject(lNull);
    lTop->Destroy(true);
    // The watcher held the child, the grandchild and the attribute. A count of 0 means that the
    // recursive destruction reached both levels and took the grandchild's attribute along.
    EXPECT_EQ(lWatcher->RootProperty.GetSrcObjectCount(), 0);
}

namespace
{
// Runs pBody on a thread with a small stack: a walk or a destruction that recursed once per
// level of a deep hierarchy would overflow it.
template <class Body> void OnSmallStack(Body pBody)
{
    pthread_attr_t lAttributes;
    ASSERT_EQ(pthread_attr_init(&lAttributes), 0);
    // One mebibyte. Spread over the 30000 levels used below, that is about 35 bytes a level, less
    // than a function call with its saved registers needs, so a recursion over the depth would not
    // fit.
    ASSERT_EQ(pthread_attr_setstacksize(&lAttributes, 1024 * 1024), 0);
    pthread_t lThread;
    // pthread_create needs a plain function pointer. A lambda without captures converts to one, so
    // the body travels through the void pointer argument and is cast back to its real type here.
    const auto lRun = [](void* pBody) -> void* {
        (*static_cast<Body*>(pBody))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&lThread, &lAttributes, lRun, &pBody), 0);
    // The thread works on pBody, which lives in this call's frame, and the bodies below refer to
    // the running test. Waiting for the thread keeps both alive until it has finished.
    pthread_join(lThread, nullptr);
    pthread_attr_destroy(&lAttributes);
}
} // namespace

TEST_F(EkzNodeTest, AChainTensOfThousandsDeepIsBuiltSearchedAndDestroyedFromItsTop)
{
    const int kDepth = 30000;
    OnSmallStack([this, kDepth]() {
        EkzObject* lWatcher = mManager->CreateNewObjectFromClassId(EkzObject::ClassId, "watcher");
        EkzNode* lTop = Node("top");
        EkzNode* lParent = lTop;
        std::vector<EkzNode*> lChain;
        for (int i = 0; i < kDepth; ++i)
        {
            // Each node gets a distinct name, so the search for the last one has to go down the
            // full depth.
            EkzNode* lNode = Node(("n" + std::to_string(i)).c_str());
            ASSERT_TRUE(lParent->AddChild(lNode));
            lChain.push_back(lNode);
            lParent = lNode;
        }
        // Nodes on both sides of any depth where destruction changes pace, and the last.
        for (int lIndex : {0, 126, 127, 128, 129, 5000, kDepth - 1})
            lWatcher->RootProperty.ConnectSrcObject(lChain[lIndex]);
        // Not part of the chain, so it must outlive the destruction. It shows that the count of 1
        // at the end comes from the chain being gone and not from the watcher having lost its
        // links.
        lWatcher->RootProperty.ConnectSrcObject(MakeNull(mManager, "unowned"));

        EXPECT_EQ(lTop->GetChildCount(true), kDepth);
        EXPECT_EQ(lTop->FindChild(("n" + std::to_string(kDepth - 1)).c_str()), lChain.back());
        EXPECT_EQ(lTop->FindChild("missing"), nullptr);
        // lChain starts with the node below lTop, so the parent of its last entry, index 29999, is
        // entry 29998.
        EXPECT_EQ(lChain.back()->GetParent(), lChain[kDepth - 2]);
        // The top cannot go below its own descendant, however deep.
        EXPECT_FALSE(lChain.back()->AddChild(lTop));

        // After this call lTop and the pointers in lChain dangle. From here on the result is read
        // through the watcher alone, which had 7 chain nodes and the unowned object linked: 8
        // before, 1 after.
        lTop->Destroy(true);
        // Every node of the chain went with its top, the unowned object stayed.
        ASSERT_EQ(lWatcher->RootProperty.GetSrcObjectCount(), 1);
        EXPECT_STREQ(lWatcher->RootProperty.GetSrcObject(0)->GetName(), "unowned");
    });
}

TEST_F(EkzNodeTest, AChainBuiltOutsideAnySceneJoinsItWhole)
{
    const int kDepth = 30000;
    OnSmallStack([this, kDepth]() {
        EkzScene* lScene =
            static_cast<EkzScene*>(mManager->CreateNewObjectFromClassId(EkzScene::ClassId, "scene"));
        EkzNode* lTop = Node("top");
        EkzNode* lParent = lTop;
        std::vector<EkzNode*> lChain;
        for (int i = 0; i < kDepth; ++i)
        {
            EkzNode* lNode = Node(("n" + std::to_string(i)).c_str());
            lParent->AddChild(lNode);
            lChain.push_back(lNode);
            lParent = lNode;
        }
        // While the chain hangs on no scene, its nodes know none. This is the state that the
        // single link below has to change for the whole chain.
        ASSERT_EQ(lChain.back()->GetScene(), nullptr);
        // One link at the top puts 30000 nodes below it into the scene. Handing the scene down
        // must not recurse once per level, given the small stack of this thread.
        ASSERT_TRUE(lScene->GetRootNode()->AddChild(lTop));
        for (int lIndex : {0, 127, 128, 129, kDepth - 1})
            EXPECT_EQ(lChain[lIndex]->GetScene(), lScene) << lIndex;
        // The chain and lTop itself, which is now a descendant of the root node: 30000 + 1.
        EXPECT_EQ(lScene->GetRootNode()->GetChildCount(true), kDepth + 1);
    });
}

TEST_F(EkzNodeTest, DestroyRemovesTheNodeFromEveryPose)
{
    EkzNode* lNode = Node("node");
    EkzNode* lKept = Node("kept");
    EkzPose* lFirst = EkzPose::Create(mManager, "first");
    EkzPose* lSecond = EkzPose::Create(mManager, "second");
    // In the first pose the kept node gets entry 0 and the node to be destroyed entry 1. In the
    // second pose the latter is the sole entry.
    lFirst->Add(lKept, EkzMatrix());
    lFirst->Add(lNode, EkzMatrix());
    lSecond->Add(lNode, EkzMatrix());
    ASSERT_EQ(lFirst->GetCount(), 2);
    ASSERT_EQ(lSecond->GetCount(), 1);

    lNode->Destroy();
    EXPECT_EQ(lFirst->GetCount(), 1);
    // The entry that stays is neither moved nor lost, and finding it by node still gives 0. The
    // second pose continues to exist with no entries.
    EXPECT_EQ(lFirst->GetNode(0), lKept);
    EXPECT_EQ(lFirst->Find(lKept), 0);
    EXPECT_EQ(lSecond->GetCount(), 0);
}

TEST_F(EkzNodeTest, DestroyReleasesDeferredNamesAndPivotRecords)
{
    // The sanitizer's leak check sees what the node would keep.
    EkzNode* lNode = Node("node");
    lNode->AddChildName("one");
    lNode->AddChildName("two");
    // One value in each set creates both pivot records, so the destruction has two of them to
    // release, besides two names and a character record.
    lNode->SetRotationOffset(EkzNode::eSourcePivot, EkzVector4(1, 0, 0, 1));
    lNode->SetGeometricScaling(EkzNode::eDestinationPivot, EkzVector4(2, 2, 2, 1));
    lNode->AddCharacterLink(Character("character"), 0, 1, 0);
    lNode->Destroy();
}

// ---------------------------------------------------------------------------------------------
// Searches between edits.

namespace
{
// The first node of that name below pRoot in pre-order, each node looked at once and pRoot not
// at all, read through the child lists one index at a time.
EkzNode* FindByWalk(EkzNode* pRoot, const std::string& pName, bool pRecursive, bool pInitial)
{
    // The start counts as seen from the outset. A link that leads back to it is then neither a
    // match nor walked a second time.
    std::vector<EkzNode*> lSeen{pRoot};
    // Each entry is a node and the index of its next child to look at. The explicit stack takes
    // the place of recursion.
    std::vector<std::pair<EkzNode*, int>> lStack{{pRoot, 0}};
    while (!lStack.empty())
    {
        EkzNode* lParent = lStack.back().first;
        // The stored index is advanced before a child is pushed, so the walk goes on with the next
        // sibling on return. Node and index are copied out because a later push may move the
        // vector's elements.
        const int lIndex = lStack.back().second++;
        if (lIndex >= lParent->GetChildCount())
        {
            lStack.pop_back();
            continue;
        }
        EkzNode* lChild = lParent->GetChild(lIndex);
        // A node with two parents is looked at where it is first met and skipped the second time.
        // The same test ends the walk when links form a loop.
        if (std::find(lSeen.begin(), lSeen.end(), lChild) != lSeen.end())
            continue;
        lSeen.push_back(lChild);
        // The right side is a std::string, so this compares the characters and not two pointers.
        if ((pInitial ? lChild->GetInitialName() : lChild->GetName()) == pName)
            return lChild;
        // The child goes on top of the stack, so its own list is read before the next sibling,
        // which gives pre-order. Without recursion the stack never holds more than pRoot.
        if (pRecursive)
            lStack.emplace_back(lChild, 0);
    }
    return nullptr;
}
} // namespace

// Each step edits the tree after searches walked it, and the searches that follow (the first
// one included) find what a walk over the child lists finds: the edits change names, the
// nodes that have children, and lists that searches read without reading their nodes.
TEST_F(EkzNodeTest, SearchesFollowRenamesMovesAndRemovalsBetweenThem)
{
    // root with three branches; each branch has three children, the last of which has two.
    std::map<std::string, EkzNode*> lNodes;
    // The names searched for after each step. The list starts with one that no node bears and only
    // grows, so names of destroyed or detached nodes go on being searched.
    std::vector<std::string> lNames{"missing"};
    auto lMake = [&](const std::string& pName)
    {
        EkzNode* lNode = Node(pName.c_str());
        lNodes[pName] = lNode;
        lNames.push_back(pName);
        return lNode;
    };
    EkzNode* lRoot = lMake("root");
    // Three branches with three children and two grandchildren each, plus the root, give 1 + 3 * 6
    // = 19 nodes.
    for (int b = 0; b < 3; ++b)
    {
        EkzNode* lBranch = lMake("b" + std::to_string(b));
        ASSERT_TRUE(lRoot->AddChild(lBranch));
        ASSERT_TRUE(lBranch->AddNodeAttribute(MakeNull(mManager, "null")));
        for (int c = 0; c < 3; ++c)
        {
            EkzNode* lChild = lMake("b" + std::to_string(b) + "c" + std::to_string(c));
            ASSERT_TRUE(lBranch->AddChild(lChild));
        }
        for (int g = 0; g < 2; ++g)
            ASSERT_TRUE(lNodes["b" + std::to_string(b) + "c2"]->AddChild(
                lMake("b" + std::to_string(b) + "c2g" + std::to_string(g))));
    }
    // at() throws for a name that was never made, whereas operator[] would quietly insert a null
    // node.
    auto lAt = [&](const char* pName) { return lNodes.at(pName); };
    struct Step
    {
        const char* mWhat;
        std::function<void()> mEdit;
    };
    // The steps depend on their order. b0c1g0 is made as a leaf's child, grown by 40 children,
    // moved along with b0c1 and finally destroyed; later steps must not ask for it again. After
    // the first step a search for "b2c1" from the root meets the renamed b0c0 first. When b2 loses
    // all its children, b2c2 can still be reached through its second parent b1c0.
    const std::vector<Step> lSteps = {
        {"a leaf renamed after a name met later", [&] { lAt("b0c0")->SetName("b2c1"); }},
        {"an inner node renamed after a leaf below it", [&] { lAt("b1c2")->SetName("b1c2g1"); }},
        {"an initial name set", [&] { lAt("b2c0")->SetInitialName("b0c1"); }},
        {"a leaf given a child", [&] { ASSERT_TRUE(lAt("b0c1")->AddChild(lMake("b0c1g0"))); }},
        {"a leaf given a child at the property", [&] { ASSERT_TRUE(lAt("b2c1")->RootProperty.ConnectSrcObject(lMake("b2c1g0"))); }},
        {"a grandchild of that child renamed", [&] { ASSERT_TRUE(lAt("b2c1g0")->AddChild(lMake("deep"))), lAt("deep")->SetName("b0c2"); }},
        {"a list grown far past its room",
         [&]
         {
             // Forty children below one node force its list to outgrow whatever room it was first
             // given.
             for (int i = 0; i < 40; ++i)
                 ASSERT_TRUE(lAt("b0c1g0")->AddChild(lMake("wide" + std::to_string(i))));
         }},
        {"a subtree moved below a leaf", [&] { ASSERT_TRUE(lAt("b2c0")->AddChild(lAt("b0c1"))); }},
        {"a child removed", [&] { lAt("b1")->RemoveChild(lAt("b1c2")); }},
        {"a node linked below a second parent", [&] { ASSERT_TRUE(lAt("b1c0")->RootProperty.ConnectSrcObject(lAt("b2c2"))); }},
        {"that node's list grown", [&] { ASSERT_TRUE(lAt("b2c2")->AddChild(lMake("second"))); }},
        {"that node renamed", [&] { lAt("b2c2")->SetName("b0c0"); }},
        {"a node linked one way below a leaf",
         [&] { ASSERT_TRUE(lAt("b1c1")->RootProperty.ConnectSrcObject(lMake("oneway"), EkzConnection::eUnidirectional)); }},
        {"that node renamed and given a child", [&] { lAt("oneway")->SetName("b1c0"), lAt("oneway")->AddChild(lMake("below one way")); }},
        {"names copied from another node", [&] { lAt("b2c2g1")->Copy(*lAt("b1c1")); }},
        {"a node with children destroyed", [&] { lAt("b0c1g0")->Destroy(); }},
        {"a leaf destroyed after a search", [&] { lAt("b2c2g0")->Destroy(); }},
        {"every child of a branch dropped", [&] { lAt("b2")->RootProperty.DisconnectAllSrcObject(); }},
        {"the branch given a child again", [&] { ASSERT_TRUE(lAt("b2")->AddChild(lMake("again"))); }},
    };
    for (const Step& lStep : lSteps)
    {
        lStep.mEdit();
        for (const char* lFrom : {"root", "b0", "b2c0"})
        {
            // The starts are the root, one branch and b2c0, which begins as a leaf and later
            // receives a subtree. Once b2 has dropped its children, b2c0 is no longer below the
            // root but is still searched from.
            EkzNode* lTop = lAt(lFrom);
            // Every search before the walks that check them: a walk reads each list anew.
            std::vector<EkzNode*> lFound;
            // Bit 0 of the variant asks for a recursive search, bit 1 for the initial name, so 0
            // to 3 cover the four combinations. With the 20 names present at the first step this
            // makes 80 searches for each start.
            for (const std::string& lName : lNames)
                for (int lVariant = 0; lVariant < 4; ++lVariant)
                    lFound.push_back(lTop->FindChild(lName.c_str(), lVariant & 1, lVariant & 2));
            // The checking loops run over the names and variants in the same order as the
            // searching loops, so a single running index pairs each stored result with its walk.
            // Changing one pair of loops means changing the other.
            size_t lAtFound = 0;
            for (const std::string& lName : lNames)
                for (int lVariant = 0; lVariant < 4; ++lVariant)
                    EXPECT_EQ(lFound[lAtFound++], FindByWalk(lTop, lName, lVariant & 1, lVariant & 2))
                        << lStep.mWhat << ": " << lName << " from " << lFrom << (lVariant & 1 ? "" : ", children only")
                        << (lVariant & 2 ? ", initial name" : "");
        }
    }
}
