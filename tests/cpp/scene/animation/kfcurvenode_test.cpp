/*
 * Checks KFCurveNode, the tree node that holds an animation curve or channels as children:
 * creation, tree editing, lookup, layer types, callbacks, shared time warps, templates, cloning
 * and curve access. Each test builds a small tree with the fixture's helpers and reads the effect
 * of a call back through the getters. The callback tests register static functions that write to
 * one shared log or to a counter behind the user pointer. Nodes under a parent go with it, so it
 * is the parentless ones that tests pass to Own.
 */
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include "scene/animation/kfcurvenodefixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class KFCurveNodeTest : public KFCurveNodeFixture
{
protected:
    // One callback call, copied into plain values while the callback runs, so the checks don't
    // rely on the event object after it has returned.
    struct Seen
    {
        std::string mWho;
        int mBits;
        int mCount;
    };
    // The callbacks are static and have no fixture object to write to, hence this function-local
    // static. It lives on from one test to the next, which is why SetUp has to clear it.
    static std::vector<Seen>& Log()
    {
        static std::vector<Seen> sLog;
        return sLog;
    }
    static void First(KFCurveNode*, KFCurveNodeEvent* pEvent, void*)
    {
        Log().push_back({"first", pEvent->mEventType, pEvent->mEventCount});
    }
    static void Second(KFCurveNode*, KFCurveNodeEvent* pEvent, void*)
    {
        Log().push_back({"second", pEvent->mEventType, pEvent->mEventCount});
    }
    // The user pointer must be an int that stays alive as long as the node can still send events.
    // The type is tested as a bit because one event may carry several types at once.
    static void CountDestroy(KFCurveNode*, KFCurveNodeEvent* pEvent, void* pCount)
    {
        if (pEvent->mEventType & KFCurveNodeEvent::eDestroy)
            ++*static_cast<int*>(pCount);
    }
    void SetUp() override
    {
        KFCurveNodeFixture::SetUp();
        Log().clear();
    }
};

std::vector<std::string> ChildNames(KFCurveNode* pNode)
{
    std::vector<std::string> lNames;
    for (int i = 0; i < pNode->GetCount(); ++i)
        lNames.push_back(pNode->Get(i)->GetName());
    return lNames;
}
} // namespace

TEST_F(KFCurveNodeTest, CreationFromDataTypesGivesChannelsAndLayerTypes)
{
    struct Case
    {
        KDataType* mType;
        int mLayerType;
        std::vector<std::string> mChildren;
    };
    // Rotation types give an Euler layer, scaling types a multiplying one, and the others here,
    // including a null type, an additive one. The channels beyond the third are named with a
    // single space, so they can't be told apart by name, only by index.
    const std::vector<Case> lCases = {
        {KDataTypeLclRotation::DataType, KFCL_EULER_XYZ, {"X", "Y", "Z"}},
        {KDataTypeRotation::DataType, KFCL_EULER_XYZ, {"X", "Y", "Z"}},
        {KDataTypeMatrixRotation::DataType,
         KFCL_EULER_XYZ,
         {"X", "Y", "Z", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " "}},
        {KDataTypeLclScaling::DataType, KFCL_MULT, {"X", "Y", "Z"}},
        {KDataTypeScalingUV::DataType, KFCL_MULT, {"X", "Y", "Z"}},
        {KDataTypeColorAndAlpha::DataType, KFCL_ADD, {"X", "Y", "Z", " "}},
        {KDataTypeIntensity::DataType, KFCL_ADD, {}},
        {nullptr, KFCL_ADD, {}},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mType ? lCase.mType->GetName() : "null");
        KFCurveNode* lNode = Own(FCurveNodeCreateFromDataType(lCase.mType, "Node"));
        EXPECT_EQ(lNode->GetLayerType(), lCase.mLayerType);
        EXPECT_EQ(ChildNames(lNode), lCase.mChildren);
        // Creation makes the channels but no curves. A node without children must therefore not
        // report a curve as created; for a node with channels this line demands nothing.
        EXPECT_FALSE(lNode->FCurveCreated() && lNode->GetCount() == 0);
        EXPECT_EQ(lNode->GetDataType(), lCase.mType);
        for (int i = 0; i < lNode->GetCount(); ++i)
        {
            EXPECT_EQ(lNode->Get(i)->FCurveGet(), nullptr);
            EXPECT_EQ(lNode->Get(i)->GetParent(), lNode);
        }
    }
}

TEST_F(KFCurveNodeTest, NamesTimeWarpNamesAndDefaults)
{
    // A node of the time warp type gets an empty time warp name. Other nodes use the name given
    // for it, or their own name if none was given, as with "Plain" below.
    KFCurveNode* lWarp = Own(KFCurveNodeCreate("Warp", KDataTypeTimeWarp::DataType, 0, 0));
    EXPECT_STREQ(lWarp->GetTimeWarpName(), "");
    KFCurveNode* lNode = Own(KFCurveNodeCreate("Pos", "Pos TW", "Lcl Translation", 1, 0));
    EXPECT_STREQ(lNode->GetName(), "Pos");
    EXPECT_STREQ(lNode->GetTimeWarpName(), "Pos TW");
    EXPECT_STREQ(lNode->GetTypeName(), "Lcl Translation");
    // An unknown type name isn't an error: the node is still created and its type name is empty.
    KFCurveNode* lUnknown = Own(KFCurveNodeCreate("U", "U", "No such type", 0, 0));
    EXPECT_STREQ(lUnknown->GetTypeName(), "");
    KFCurveNode* lPlain = Own(KFCurveNodeCreate("Plain", KDataTypeReal::DataType, 0, 0));
    EXPECT_STREQ(lPlain->GetTimeWarpName(), "Plain");

    EXPECT_EQ(lNode->GetFlags(), 0x60);
    EXPECT_FALSE(lNode->GetVisibility());
    EXPECT_FALSE(lNode->IsEditable());
    // A curve alone doesn't make the node editable; it also has to be visible.
    lNode->FCurveSet(KFCurveCreate(), true);
    EXPECT_FALSE(lNode->IsEditable());
    lNode->SetVisibility(true);
    EXPECT_TRUE(lNode->IsEditable());
    EXPECT_EQ(lNode->GetCandidateTotalMethod(), 1);
    EXPECT_EQ(lNode->GetCandidateSpecificMethod(), 1);
    EXPECT_EQ(lNode->GetCandidateTotalTime(), EKZSDK_TIME_INFINITE);
    EXPECT_EQ(lNode->ObjectLayerGet(), lNode);
}

TEST_F(KFCurveNodeTest, ChildrenAddRemoveDeleteAndRefuseCycles)
{
    KFCurveNode* lRoot = Own(Compound("Root", 0, {1, 2}));
    KFCurveNode* lX = lRoot->Get(0);
    KFCurveNode* lGrand = Channel("G", 0);
    // Add returns the index of the new child, or -1 when it refuses. ASSERT is used because the
    // cycle checks below need this grandchild in place.
    ASSERT_EQ(lX->Add(lGrand), 0);

    // A node under itself or one of its descendants would make every walk endless.
    EXPECT_EQ(lRoot->Add(lRoot), -1);
    EXPECT_EQ(lX->Add(lRoot), -1);
    EXPECT_EQ(lGrand->Add(lRoot), -1);
    EXPECT_EQ(lGrand->SortedAdd(lX), -1);
    EXPECT_EQ(lRoot->Add(nullptr), -1);
    EXPECT_EQ(lRoot->GetCount(), 2);

    // Out of range does nothing.
    lRoot->Remove(2);
    lRoot->Remove(-1);
    lRoot->Delete(5);
    EXPECT_EQ(lRoot->GetCount(), 2);
    EXPECT_EQ(lRoot->Get(2), nullptr);
    EXPECT_EQ(lRoot->Get(-1), nullptr);

    EXPECT_TRUE(lRoot->IsChild(lGrand, true));
    EXPECT_FALSE(lRoot->IsChild(lGrand, false));
    // The name lookup ignores case and returns an index, so 0 is a hit and -1 a miss; the result
    // can't be used as a truth value.
    EXPECT_EQ(lRoot->Find("y"), 1);
    EXPECT_EQ(lRoot->Find(lX), 0);
    EXPECT_EQ(lRoot->Find("nothing"), -1);

    // The pointer is taken before Remove, since afterwards the parent no longer leads to the node.
    // Remove detaches without destroying, so the node has to be handed to Own.
    KFCurveNode* lY = lRoot->Get(1);
    lRoot->Remove(1);
    EXPECT_EQ(lY->GetParent(), nullptr);
    EXPECT_EQ(lRoot->GetCount(), 1);
    Own(lY);
    // Destroying a child takes it out of its parent.
    lX->Get(0)->Destroy();
    EXPECT_EQ(lX->GetCount(), 0);
}

TEST_F(KFCurveNodeTest, SortedAddIgnoresCaseAndLeavesTheParentUnset)
{
    KFCurveNode* lNode = Own(KFCurveNodeCreate("N", nullptr, 0, 0));
    lNode->Add(KFCurveNodeCreate("A", nullptr, 0, 0));
    lNode->Add(KFCurveNodeCreate("C", nullptr, 0, 0));
    KFCurveNode* lB = KFCurveNodeCreate("b", nullptr, 0, 0);
    // Ignoring case puts "b" between "A" and "C", at index 1. By character code it would come
    // after "C", at index 2.
    EXPECT_EQ(lNode->SortedAdd(lB), 1);
    EXPECT_EQ(lB->GetParent(), nullptr);
    EXPECT_EQ(ChildNames(lNode), (std::vector<std::string>{"A", "b", "C"}));
}

TEST_F(KFCurveNodeTest, FindRecursiveByNameShorthandAndType)
{
    KFCurveNode* lRoot = Own(KFCurveNodeCreate("Root", nullptr, 0, 0));
    KFCurveNode* lGroup = KFCurveNodeCreate("Group", nullptr, 0, 0);
    lRoot->Add(lGroup);
    KFCurveNode* lT = KFCurveNodeCreate("T", nullptr, 0, 0);
    lGroup->Add(lT);
    KFCurveNode* lLcl = KFCurveNodeCreate("Lcl Translation", KDataTypeLclTranslation::DataType, 1, 0);
    lRoot->Add(lLcl);

    // Both spellings find the node named "T", but the capital letter is also a shorthand for the
    // translation type. Once that node is gone, "t" finds nothing and "T" leads to the node of
    // that type.
    EXPECT_EQ(lRoot->FindRecursive("t"), lT);
    // "T" also matches by type, and the depth-first walk meets the group's "T" first.
    EXPECT_EQ(lRoot->FindRecursive("T"), lT);
    lGroup->Remove(0);
    Own(lT);
    EXPECT_EQ(lRoot->FindRecursive("t"), nullptr);
    EXPECT_EQ(lRoot->FindRecursive("T"), lLcl);
    EXPECT_EQ(lRoot->FindRecursive(KDataTypeLclTranslation::DataType), lLcl);
    // Find by data type returns the node itself, unlike Find by name or by pointer, which return
    // an index.
    EXPECT_EQ(lRoot->Find(KDataTypeLclTranslation::DataType), lLcl);
    EXPECT_EQ(lRoot->FindRecursive("R"), nullptr);
}

TEST_F(KFCurveNodeTest, LayerTypeAddsAndDropsTheWChannel)
{
    KFCurveNode* lObject = Own(KFCurveNodeCreate("Object", nullptr, 0, 0));
    KFCurveNode* lNode = Own(Compound("R", KFCL_EULER_XYZ, {0, 0, 0}));
    // Going to the quaternion type with three channels appends a fourth, with its own curve and
    // with the given node as its object layer. Going back removes it again.
    lNode->SetLayerType(KFCL_QUAT, lObject);
    ASSERT_EQ(ChildNames(lNode), (std::vector<std::string>{"X", "Y", "Z", "W"}));
    EXPECT_NE(lNode->Get(3)->FCurveGet(), nullptr);
    EXPECT_EQ(lNode->Get(3)->ObjectLayerGet(), lObject);
    EXPECT_EQ(lNode->Get(3)->GetDataType(), KDataTypeNumber::DataType);
    lNode->SetLayerType(KFCL_EULER_XYZ, nullptr);
    EXPECT_EQ(lNode->GetCount(), 3);

    // With two channels no W is added, but the layer type still changes, so a quaternion node
    // needn't have four channels.
    KFCurveNode* lTwo = Own(Compound("Two", 0, {0, 0}));
    lTwo->SetLayerType(KFCL_QUAT, nullptr);
    EXPECT_EQ(lTwo->GetCount(), 2);
    EXPECT_EQ(lTwo->GetLayerType(), KFCL_QUAT);
}

TEST_F(KFCurveNodeTest, ZeroValuesByLayerType)
{
    struct Case
    {
        int mType;
        int mChildren;
        std::vector<double> mExpected;
    };
    // The 9s mark slots that must stay unwritten. A quaternion layer writes all four values even
    // with two children, so the caller's buffer needs room for four whatever GetCount says. The
    // unlisted type 7 writes nothing, and a childless node with its own curve writes a single
    // value.
    const std::vector<Case> lCases = {
        {KFCL_MULT, 3, {1, 1, 1, 9}},      {KFCL_ADD, 3, {0, 0, 0, 9}}, {KFCL_QUAT, 2, {0, 0, 0, 1}},
        {KFCL_EULER_XYZ, 3, {0, 0, 0, 9}}, {7, 3, {9, 9, 9, 9}},        {KFCL_MULT, 0, {1, 9, 9, 9}},
    };
    for (const Case& lCase : lCases)
    {
        KFCurveNode* lNode = Own(KFCurveNodeCreate("N", nullptr, 0, 0));
        if (lCase.mChildren == 0)
            lNode->FCurveSet(KFCurveCreate(), true);
        for (int i = 0; i < lCase.mChildren; ++i)
            lNode->Add(Channel("C", 0));
        lNode->SetLayerType(lCase.mType, nullptr);
        std::vector<double> lValues(4, 9.0);
        lNode->GetZeroValues(lValues.data());
        EXPECT_EQ(lValues, lCase.mExpected) << lCase.mType;
    }
}

TEST_F(KFCurveNodeTest, CallbacksRunLastFirstAndPendingEventsFirstFirst)
{
    KFCurveNode* lNode = Own(KFCurveNodeCreate("N", nullptr, 0, 0));
    EXPECT_TRUE(lNode->CallbackIsEnable());
    lNode->CallbackRegister(First, nullptr);
    lNode->CallbackRegister(Second, nullptr);
    // While callbacks are enabled the event goes out at once, starting with the one registered
    // last. The update id is 1 although two callbacks ran, so it counts events and not calls.
    lNode->CallbackAddEvent(KFCurveNodeEvent::eCurve);
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].mWho, "second");
    EXPECT_EQ(Log()[1].mWho, "first");
    EXPECT_EQ(Log()[0].mBits, KFCurveNodeEvent::eCurve);
    EXPECT_EQ(lNode->GetNodeUpdateId(), 1u);

    Log().clear();
    // While disabled, events are collected into one, with their type bits combined and their
    // number in the count. Enabling sends that one event to each callback, this time in order of
    // registration. The count of 2 also shows that setting the same warp again added nothing.
    lNode->CallbackEnable(false);
    lNode->SetVisibility(true);
    lNode->TimeWarpSet(nullptr); // the same warp: no event
    lNode->CallbackAddEvent(KFCurveNodeEvent::eTimeWarp);
    EXPECT_TRUE(Log().empty());
    lNode->CallbackEnable(true);
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].mWho, "first");
    EXPECT_EQ(Log()[0].mBits, KFCurveNodeEvent::eVisibility | KFCurveNodeEvent::eTimeWarp);
    EXPECT_EQ(Log()[0].mCount, 2);

    lNode->CallbackUnregister(Second, nullptr);
    lNode->CallbackUnregister(First, nullptr);
    EXPECT_EQ(lNode->CallbackGetCount(), 0);
    lNode->CallbackEnable(false);
    EXPECT_FALSE(lNode->CallbackIsEnable());
    // No registration left: the record goes, pending events with it.
    lNode->CallbackUnregister(First, nullptr);
    EXPECT_TRUE(lNode->CallbackIsEnable());
}

TEST_F(KFCurveNodeTest, SharedTimeWarpLivesWhileHeldAndIsReleasedOncePerHolder)
{
    int lDestroyed = 0;
    // Not passed to Own, because the warp is destroyed by the last node that lets go of it.
    // Creating it doesn't count as a hold: after two TimeWarpSet calls the count is 2.
    KFCurveNode* lWarp = KFCurveNodeCreate("Warp", KDataTypeTimeWarp::DataType, 0, 0);
    lWarp->CallbackRegister(CountDestroy, &lDestroyed);
    KFCurveNode* lA = Own(KFCurveNodeCreate("A", nullptr, 0, 0));
    KFCurveNode* lB = Own(KFCurveNodeCreate("B", nullptr, 0, 0));
    lA->TimeWarpSet(lWarp);
    lB->TimeWarpSet(lWarp);
    EXPECT_EQ(lWarp->GetReferenceCount(), 2);

    lA->Clear();
    EXPECT_EQ(lA->TimeWarpGet(), nullptr);
    EXPECT_EQ(lWarp->GetReferenceCount(), 1);
    // The first clear dropped A's hold: clearing again must not release the warp a second time.
    lA->Clear();
    EXPECT_EQ(lWarp->GetReferenceCount(), 1);
    EXPECT_EQ(lDestroyed, 0);
    // This releases the last hold and destroys the warp, so lWarp must not be used from here on.
    // The destroy event, counted in lDestroyed, is the evidence.
    lB->Clear();
    EXPECT_EQ(lDestroyed, 1);
    EXPECT_EQ(lB->TimeWarpGet(), nullptr);
}

TEST_F(KFCurveNodeTest, ExtrapolationSettersNeedACurveAndRespectUserLocks)
{
    KFCurveNode* lNode = Own(Compound("N", 0, {0}));
    // The parent has channels but no curve of its own, so there is nothing to set and the call
    // returns false; it isn't passed on to the children.
    EXPECT_FALSE(lNode->SetPreExtrapolation(2));
    KFCurveNode* lX = lNode->Get(0);
    EXPECT_TRUE(lX->SetPostExtrapolation(3));
    EXPECT_TRUE(lX->SetPostExtrapolationCount(4));
    EXPECT_EQ(lX->FCurveGet()->GetPostExtrapolation(), 3);
    EXPECT_EQ(lX->FCurveGet()->GetPostExtrapolationCount(), 4);
    // Locking the parent locks the channel below it too. The setters then refuse, unless their
    // last argument is false, which skips the lock check.
    lNode->UserLockAdd();
    EXPECT_TRUE(lX->IsUserLocked());
    EXPECT_FALSE(lX->SetPreExtrapolation(2));
    EXPECT_TRUE(lX->SetPreExtrapolation(2, false));
    EXPECT_TRUE(lX->SetPreExtrapolationCount(5, false));
    EXPECT_EQ(lX->FCurveGet()->GetPreExtrapolation(), 2);
    lNode->UserLockRemove();
    EXPECT_FALSE(lX->IsUserLocked());
}

TEST_F(KFCurveNodeTest, ValuesVisibilityMultiLayerTemplatesAndDataNodes)
{
    KFCurveNode* lNode = Own(Compound("N", 1, {1, 2, 3}));
    double lValues[3] = {};
    // Both calls return the position just past the last value they handled, here three doubles on,
    // so calls for several nodes can be chained over one array. The array must have room for all
    // channels.
    EXPECT_EQ(lNode->GetValue(lValues), lValues + 3);
    EXPECT_EQ(lValues[2], 3.0);
    double lNew[3] = {4, 5, 6};
    EXPECT_EQ(lNode->SetValue(lNew), lNew + 3);
    EXPECT_EQ(lNode->Get(1)->FCurveGet()->GetValue(), 5.0f);

    // With child index 1 the change applies to that channel alone and the node itself stays
    // invisible. The recursive call below reaches all of them.
    lNode->SetVisibility(true, false, false, 1);
    EXPECT_FALSE(lNode->GetVisibility());
    EXPECT_TRUE(lNode->Get(1)->GetVisibility());
    lNode->SetVisibility(true, true);
    EXPECT_TRUE(lNode->Get(2)->GetVisibility());

    // The multi-layer setting is passed down to the children, while the expanded state stays with
    // the node it is set on.
    lNode->SetMultiLayer(false);
    EXPECT_FALSE(lNode->Get(0)->IsMultiLayer());
    lNode->SetExpended(false);
    EXPECT_FALSE(lNode->IsExpended());
    EXPECT_TRUE(lNode->Get(0)->IsExpended());

    // A node created from another shares its name record instead of copying it, which the
    // reference count of 2 shows.
    KFCurveNode* lInstance = Own(KFCurveNodeCreate(lNode));
    EXPECT_EQ(lInstance->GetNameInfo(), lNode->GetNameInfo());
    EXPECT_EQ(lNode->GetNameInfo()->mRefCount, 2);
    EXPECT_EQ(lInstance->TemplateGet(), lNode);
    EXPECT_EQ(lInstance->GetLayerType(), 1);

    KFCurveNode* lOther = Own(Compound("Other", 1, {0, 0, 0}));
    // Setting a template renames the node after it and also links the children to the template's
    // children.
    lOther->TemplateSet(lNode);
    EXPECT_STREQ(lOther->GetName(), "N");
    EXPECT_STREQ(lOther->Get(1)->GetName(), "Y");
    EXPECT_EQ(lOther->Get(1)->TemplateGet(), lNode->Get(1));

    // With true the data node is also set on the children, each child being paired with its
    // counterpart.
    lOther->DataNodeSet(lNode, true);
    EXPECT_EQ(lOther->DataNodeGet(), lNode);
    EXPECT_EQ(lOther->Get(2)->DataNodeGet(), lNode->Get(2));
    // The two nodes now refer to each other. Following the links from N has to stop at Other
    // before it comes round to N again, or DataNodeGet would not return.
    lNode->DataNodeSet(lOther, false);
    // A loop of data nodes ends where it started.
    EXPECT_EQ(lNode->DataNodeGet(), lOther);
    lOther->DataNodeSet(lOther, false);
    EXPECT_EQ(lOther->DataNodeGet(), lOther);
}

TEST_F(KFCurveNodeTest, CloneCopiesShapeSettingsAndCurves)
{
    KFCurveNode* lNode = Own(Compound("R", KFCL_EULER_XYZ, {1, 2, 3}));
    // A single key in the first channel tells the two ways of copying apart: Clone brings it
    // along, while CloneTemplate gives a curve without keys.
    Key(lNode->Get(0)->FCurveGet(), 0.0, 5.0f);
    lNode->SetUseQuaternion(eQuatInterpSlerp);
    lNode->SetRotationOrder(EkzEuler::eOrderZYX);
    lNode->SetVisibility(true);
    lNode->UserLockAdd();

    KFCurveNode* lClone = Own(lNode->Clone());
    EXPECT_STREQ(lClone->GetName(), "R");
    EXPECT_EQ(lClone->GetLayerType(), KFCL_EULER_XYZ);
    EXPECT_EQ(lClone->GetUseQuaternion(), eQuatInterpSlerp);
    EXPECT_EQ(lClone->GetRotationOrder(), EkzEuler::eOrderZYX);
    EXPECT_TRUE(lClone->GetVisibility());
    EXPECT_TRUE(lClone->IsUserLocked());
    ASSERT_EQ(lClone->GetCount(), 3);
    // The clone must have its own curve object. If both nodes shared one, an edit to the clone
    // would change the source as well.
    EXPECT_NE(lClone->Get(0)->FCurveGet(), lNode->Get(0)->FCurveGet());
    EXPECT_EQ(lClone->Get(0)->FCurveGet()->KeyGetCount(), 1);
    EXPECT_EQ(lClone->Get(2)->FCurveGet()->GetValue(), 3.0f);

    // The layer id 4 reaches the channels too, and the new node takes its source as object layer.
    // With the arguments false and -1 further down, the channels get no curve at all.
    KFCurveNode* lEmpty = Own(lNode->CloneTemplate(false, false, true, 4));
    EXPECT_EQ(lEmpty->GetLayerID(), 4);
    EXPECT_EQ(lEmpty->Get(1)->GetLayerID(), 4);
    EXPECT_EQ(lEmpty->ObjectLayerGet(), lNode);
    EXPECT_EQ(lEmpty->Get(0)->FCurveGet()->KeyGetCount(), 0);
    KFCurveNode* lBare = Own(lNode->CloneTemplate(false, false, false, -1));
    EXPECT_EQ(lBare->Get(0)->FCurveGet(), nullptr);
}

TEST_F(KFCurveNodeTest, TransformCurvesNeedAllNine)
{
    KFCurveNode* lRoot = Own(KFCurveNodeCreate("Root", nullptr, 0, 0));
    KFCurveNode* lT = Compound("T", 1, {0, 0, 0});
    lRoot->Add(lT);
    // Found by its type through the "R" shorthand.
    KFCurveNode* lR = KFCurveNodeCreate("Rot", KDataTypeLclRotation::DataType, 2, 0);
    for (const char* lAxis : {"X", "Y", "Z"})
        lR->Add(Channel(lAxis, 0));
    lRoot->Add(lR);
    KFCurve* lTCurves[3] = {};
    KFCurve* lRCurves[3] = {};
    KFCurve* lSCurves[3] = {};
    // The scaling node is still missing, so the result is false, yet the translation and rotation
    // curves have been filled in. Callers must go by the return value, not by whether some of the
    // pointers are set.
    EXPECT_FALSE(lRoot->GetTransformCurves(lTCurves, lRCurves, lSCurves));
    EXPECT_EQ(lTCurves[2], lT->Get(2)->FCurveGet());
    EXPECT_EQ(lRCurves[0], lR->Get(0)->FCurveGet());
    KFCurveNode* lS = Compound("S", 3, {0, 0, 0});
    lRoot->Add(lS);
    EXPECT_TRUE(lRoot->GetTransformCurves(lTCurves, lRCurves, lSCurves));
    EXPECT_EQ(lSCurves[1], lS->Get(1)->FCurveGet());
    // Taking the curve from one scaling channel is enough to fail again, although the node and its
    // three channels are still there.
    lS->Get(1)->FCurveSet(nullptr, true);
    EXPECT_FALSE(lRoot->GetTransformCurves(lTCurves, lRCurves, lSCurves));
}

TEST_F(KFCurveNodeTest, CurveSetPostsAndReturnsTheKeptCurve)
{
    KFCurveNode* lNode = Own(KFCurveNodeCreate("N", nullptr, 0, 0));
    lNode->CallbackRegister(First, nullptr);
    KFCurve* lFirst = KFCurveCreate();
    // FCurveSet returns the curve it replaced and null if there was none. Setting the same curve
    // again also returns null and sends no event, which is why the log holds one entry after two
    // calls.
    EXPECT_EQ(lNode->FCurveSet(lFirst, false), nullptr);
    EXPECT_EQ(lNode->FCurveSet(lFirst, false), nullptr);
    ASSERT_EQ(Log().size(), 1u);
    KFCurve* lOld = lNode->FCurveSet(KFCurveCreate(), false);
    EXPECT_EQ(lOld, lFirst);
    // The replaced curve belongs to the caller now and has to be destroyed here.
    lOld->Destroy();
    lNode->FCurveReplace(KFCurveCreate());
    EXPECT_EQ(Log().size(), 3u);

    KFCurveNode* lParent = Own(FCurveNodeCreateFromDataType(KDataTypeVector::DataType, "V"));
    EXPECT_FALSE(lParent->FCurveCreated());
    // On a node with channels, FCurveCreated becomes true while FCurveGet stays null, so a true
    // answer doesn't mean there is a curve to use on the node itself.
    lParent->CreateFCurve();
    EXPECT_TRUE(lParent->FCurveCreated());
    EXPECT_EQ(lParent->FCurveGet(), nullptr);
    // No child has this name, so a fourth one is added, with a curve. The later lookup in lower
    // case ignores case, returns the same node and adds nothing.
    KFCurveNode* lMade = lParent->FindOrCreate("Extra", true);
    EXPECT_EQ(lParent->GetCount(), 4);
    EXPECT_NE(lMade->FCurveGet(), nullptr);
    EXPECT_EQ(lParent->FindOrCreate("extra", false), lMade);
}
