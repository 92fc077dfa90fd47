/*
 * Checks the conversion of a scene, or of the children of one node, from one length unit to
 * another. The tests build a small scene, record transforms or values, convert, and compare with
 * the old ones times the factor, which is the old unit's scale over the new one's: centimetres to
 * metres is 1 / 100 = 0.01. The scaling goes on the top-level nodes and is inherited below them,
 * while poses, clusters, limits, cameras and lights have values of their own to adjust. The
 * fixture resets the scene to centimetres, and loops that convert repeatedly must do so again,
 * because a conversion records the new unit in the scene's settings.
 */
#include "ekzsdk/core/ekzsystemunit.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzmatrix.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvekfcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcamerastereo.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzlimitsutilities.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The steps of a conversion, one at a time.
struct EkzSystemUnitConversionAccess
{
    // Gives the tests the curve step by itself, with a list and a factor of their choosing, so
    // that no scene conversion has to run first.
    static void ConvertAnimCurveNode(const EkzSystemUnit& pUnit, EkzArray<EkzAnimCurveNode*>& pCurveNodes,
                                     double pFactor)
    {
        pUnit.ConvertAnimCurveNode(pCurveNodes, pFactor);
    }
};

namespace
{
// A curve holding plain keys, which records how its keys were changed.
class EkzTestAnimCurve : public EkzAnimCurveKFCurve
{
public:
    // A key is reduced to the two numbers that a conversion multiplies. Both are float, so
    // expected results have to be computed in float as well.
    struct Key
    {
        float mValue;
        float mTangent;
    };

    // Holds the id handed out when the fixture registers the class with its manager. It is valid
    // only between SetUp and TearDown, and curves must be created within that span.
    static inline EkzClassId ClassId;
    EkzClassId GetClassId() const override { return ClassId; }
    // Registered with the manager as the way to build this class, so that
    // CreateNewObjectFromClassId can make a curve from the id alone.
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        return AllocateObject<EkzTestAnimCurve>(pManager, pName, pFrom);
    }

    int KeyGetCount() const override { return static_cast<int>(mKeys.size()); }
    void KeyModifyBegin() override
    {
        // The depth tells whether a bracket is open now, while mBrackets counts how many were
        // opened in total. One open and close leaves a depth of 0 and a count of 1.
        ++mModifyDepth;
        ++mBrackets;
    }
    void KeyModifyEnd() override { --mModifyDepth; }
    void KeyMultValue(int pIndex, float pFactor) override
    {
        // The checked access throws on a bad index instead of writing past the keys.
        mKeys.at(static_cast<size_t>(pIndex)).mValue *= pFactor;
        // The flag is sticky: one change made at depth 0 sets it for good, even if later changes
        // are bracketed properly.
        mChangedOutsideBracket |= mModifyDepth == 0;
    }
    void KeyMultTangent(int pIndex, float pFactor) override
    {
        mKeys.at(static_cast<size_t>(pIndex)).mTangent *= pFactor;
        mChangedOutsideBracket |= mModifyDepth == 0;
    }

    std::vector<Key> mKeys;
    int mModifyDepth = 0;
    int mBrackets = 0;
    bool mChangedOutsideBracket = false;

protected:
    // The constructor is protected, so curves come from Allocate; the friend declaration lets
    // EkzObject's code reach that constructor.
    friend class EkzObject;
    EkzTestAnimCurve(EkzManager& pManager, const char* pName) : EkzAnimCurveKFCurve(pManager, pName) {}
};

::testing::AssertionResult MatricesNear(const EkzAMatrix& pExpected, const EkzAMatrix& pActual)
{
    // Compare answers 0 when the matrices agree within the tolerance. Otherwise the failure text
    // prints both matrices row by row, so that a wrong translation can be told from a wrong
    // scaling.
    if (pExpected.Compare(pActual, 1e-9) == 0)
        return ::testing::AssertionSuccess();
    std::ostringstream lText;
    for (int r = 0; r < 4; ++r)
    {
        lText << "\n  expected";
        for (int c = 0; c < 4; ++c)
            lText << ' ' << pExpected.Get(r, c);
        lText << "   actual";
        for (int c = 0; c < 4; ++c)
            lText << ' ' << pActual.Get(r, c);
    }
    return ::testing::AssertionFailure() << lText.str();
}

void ExpectDouble3(const EkzDouble3& pActual, double pX, double pY, double pZ)
{
    EXPECT_NEAR(pActual[0], pX, 1e-12);
    EXPECT_NEAR(pActual[1], pY, 1e-12);
    EXPECT_NEAR(pActual[2], pZ, 1e-12);
}

// Multiplied from the left, this scales a matrix's translation as well as its axes. Scaling(0.01)
// times a matrix at (150, 0, 0) with scale 2 sits at (1.5, 0, 0) with scale 0.02, which is the
// expected global transform after going from centimetres to metres.
EkzAMatrix Scaling(double pFactor)
{
    EkzAMatrix lMatrix;
    lMatrix.SetS(EkzVector4(pFactor, pFactor, pFactor, 1.0));
    return lMatrix;
}

EkzAMatrix TRS(const EkzVector4& pT, const EkzVector4& pR, const EkzVector4& pS)
{
    EkzAMatrix lMatrix;
    lMatrix.SetTRS(pT, pR, pS);
    return lMatrix;
}

class EkzSystemUnitConversionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        // The test curve class must be registered before any test creates a curve by its id.
        // EkzAnimCurve is given as its parent class.
        EkzTestAnimCurve::ClassId = mManager->Internal_RegisterEkzClass(
            "EkzTestAnimCurve", EkzAnimCurve::ClassId, &EkzTestAnimCurve::Allocate, nullptr, nullptr);
        mScene = static_cast<EkzScene*>(mManager->CreateNewObjectFromClassId(EkzScene::ClassId, "Scene"));
        // A failed assertion here skips the test body, but TearDown still runs and destroys the
        // manager.
        ASSERT_NE(mScene, nullptr);
        mRoot = mScene->GetRootNode();
        ASSERT_NE(mRoot, nullptr);
        // Each test starts at a unit scale of 1, so converting to metres gives a factor of 0.01
        // unless the test sets another unit.
        SetSceneUnit(EkzSystemUnit::cm);
    }
    void TearDown() override
    {
        // The class is unregistered while its manager still exists. The id is static and outlives
        // the fixture, so it is reset to keep it from being used with the next test's manager.
        mManager->Internal_UnregisterEkzClass(EkzTestAnimCurve::ClassId);
        EkzTestAnimCurve::ClassId = EkzClassId();
        mManager->Destroy();
    }

    EkzGlobalSettings& Settings() { return mScene->GetGlobalSettings(); }
    void SetSceneUnit(const EkzSystemUnit& pUnit) { Settings().SetSystemUnit(pUnit); }
    double UnitScale() { return Settings().UnitScaleFactor.Get(); }
    double OriginalUnitScale() { return Settings().OriginalUnitScaleFactor.Get(); }

    // A node of the scene, a child of pParent when one is given.
    EkzNode* Node(const char* pName, EkzNode* pParent, const EkzDouble3& pT = EkzDouble3(0.0, 0.0, 0.0),
                  const EkzDouble3& pS = EkzDouble3(1.0, 1.0, 1.0))
    {
        // The helpers that return a value use EXPECT and not ASSERT, because a fatal assertion can
        // only be used in a function returning void.
        EkzNode* lNode = EkzNode::Create(mScene, pName);
        EXPECT_NE(lNode, nullptr);
        // Without a parent the node is created in the scene but not hung below the root, so it is
        // the caller's job to place it.
        if (pParent)
        {
            EXPECT_TRUE(pParent->AddChild(lNode));
        }
        lNode->LclTranslation.Set(pT);
        lNode->LclScaling.Set(pS);
        return lNode;
    }
    // Creates the attribute by class id inside the scene and hangs it on the node. To share it, a
    // test passes the returned pointer to AddNodeAttribute of a second node.
    template <class T> T* Attribute(EkzNode* pNode, const char* pName)
    {
        T* lAttribute = static_cast<T*>(mManager->CreateNewObjectFromClassId(T::ClassId, pName, mScene));
        EXPECT_NE(lAttribute, nullptr);
        EXPECT_TRUE(pNode->AddNodeAttribute(lAttribute));
        return lAttribute;
    }
    static EkzAMatrix Global(EkzNode* pNode) { return pNode->EvaluateGlobalTransform(); }
    static EkzAMatrix Local(EkzNode* pNode) { return pNode->EvaluateLocalTransform(); }

    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
    EkzNode* mRoot = nullptr;
};

TEST_F(EkzSystemUnitConversionTest, CentimetresToMetresScalesTheTopLevelNodesOnly)
{
    EkzNode* lChild = Node("Child", mRoot, EkzDouble3(100.0, 0.0, 0.0));
    EkzNode* lGrandchild = Node("Grandchild", lChild, EkzDouble3(50.0, 0.0, 0.0), EkzDouble3(2.0, 2.0, 2.0));
    EkzNode* lCameraNode = Node("CameraNode", lGrandchild, EkzDouble3(0.0, 10.0, 0.0));
    EkzCamera* lCamera = Attribute<EkzCamera>(lCameraNode, "Camera");
    const std::vector<EkzNode*> lNodes = {lChild, lGrandchild, lCameraNode};
    std::vector<EkzAMatrix> lBefore;
    // The global transforms have to be taken before the conversion, since they are the reference
    // for every level afterwards.
    for (EkzNode* lNode : lNodes)
        lBefore.push_back(Global(lNode));

    EkzSystemUnit::m.ConvertScene(mScene);

    ExpectDouble3(lChild->LclTranslation.Get(), 1.0, 0.0, 0.0);
    ExpectDouble3(lChild->LclScaling.Get(), 0.01, 0.01, 0.01);
    // The grandchild keeps its own numbers because it inherits the child's new scaling. Its global
    // x was 100 + 50 = 150 and becomes 1 + 0.01 * 50 = 1.5. Scaling it as well would apply the
    // factor twice.
    ExpectDouble3(lGrandchild->LclTranslation.Get(), 50.0, 0.0, 0.0);
    ExpectDouble3(lGrandchild->LclScaling.Get(), 2.0, 2.0, 2.0);
    ExpectDouble3(lCameraNode->LclTranslation.Get(), 0.0, 10.0, 0.0);
    // Clip planes do not follow the node's scaling and are multiplied themselves, however deep the
    // camera sits: 10 becomes 0.1 and 4000 becomes 40.
    EXPECT_NEAR(lCamera->NearPlane.Get(), 0.1, 1e-12);
    EXPECT_NEAR(lCamera->FarPlane.Get(), 40.0, 1e-9);
    // The scene looks the same, only measured in metres.
    EXPECT_TRUE(MatricesNear(TRS(EkzVector4(1.0, 0.0, 0.0), EkzVector4(), EkzVector4(0.01, 0.01, 0.01)),
                             Global(lChild)));
    for (size_t i = 0; i < lNodes.size(); ++i)
        EXPECT_TRUE(MatricesNear(Scaling(0.01) * lBefore[i], Global(lNodes[i]))) << lNodes[i]->GetName();
    EXPECT_EQ(UnitScale(), 100.0);
    EXPECT_EQ(OriginalUnitScale(), 1.0);
    EXPECT_TRUE(Settings().GetSystemUnit() == EkzSystemUnit::m);
}

// With pivots and offsets set, scaling a node's LclTranslation and LclScaling alone would not
// scale its local matrix as a whole. The test compares the matrices instead of the new pivot
// values, so it leaves open how the conversion shares the correction among them.
TEST_F(EkzSystemUnitConversionTest, NewPivotsAndOffsetsKeepTheConvertedNodeInPlace)
{
    struct Case
    {
        const char* mName;
        EkzVector4 mPreRotation;
        EkzVector4 mPostRotation;
        bool mRotationActive;
    };
    const EkzVector4 lNone(0.0, 0.0, 0.0, 1.0);
    const EkzVector4 lPre(0.0, 0.0, 45.0, 1.0);
    const EkzVector4 lPost(0.0, 30.0, 0.0, 1.0);
    // Mended: the rotation the pivots are fitted to is the node's own, so the last two cases stay
    // in place too (a post-rotation taken without its inverse, or pre- and post-rotations that
    // inactive limits leave out, moved the node).
    const Case lCases[] = {{"no pre- or post-rotation", lNone, lNone, false},
                           {"active pre-rotation", lPre, lNone, true},
                           {"active pre- and post-rotation", lPre, lPost, true},
                           {"inactive pre- and post-rotation", lPre, lPost, false}};
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        // The previous case left the scene in metres. Without this reset the factor would be 1 and
        // the later cases would convert nothing.
        SetSceneUnit(EkzSystemUnit::cm);
        // The three scalings differ and all three rotation angles are set, so an error in the
        // order of rotation and scaling cannot cancel out as it could with a uniform scaling.
        EkzNode* lChild = Node("Child", mRoot, EkzDouble3(100.0, 20.0, -5.0), EkzDouble3(2.0, 1.0, 0.5));
        lChild->LclRotation.Set(EkzDouble3(10.0, 20.0, 30.0));
        lChild->SetRotationPivot(EkzNode::eSourcePivot, EkzVector4(5.0, 0.0, 2.0, 1.0));
        lChild->SetRotationOffset(EkzNode::eSourcePivot, EkzVector4(1.0, 2.0, 0.0, 1.0));
        lChild->SetScalingPivot(EkzNode::eSourcePivot, EkzVector4(0.0, 3.0, 1.0, 1.0));
        lChild->SetScalingOffset(EkzNode::eSourcePivot, EkzVector4(-1.0, 0.0, 4.0, 1.0));
        lChild->SetPreRotation(EkzNode::eSourcePivot, lCase.mPreRotation);
        lChild->SetPostRotation(EkzNode::eSourcePivot, lCase.mPostRotation);
        lChild->GetRotationLimits().SetActive(lCase.mRotationActive);
        EkzNode* lGrandchild = Node("Grandchild", lChild, EkzDouble3(7.0, -3.0, 2.0));
        const EkzAMatrix lLocalBefore = Local(lChild);
        const EkzAMatrix lGrandchildBefore = Global(lGrandchild);
        const EkzVector4 lScalingPivot = lChild->GetScalingPivot(EkzNode::eSourcePivot);

        EkzSystemUnit::m.ConvertScene(mScene);

        // The child hangs directly below the root, so its local matrix takes the whole factor. The
        // grandchild is compared globally because its own local values are not what changes.
        EXPECT_TRUE(MatricesNear(Scaling(0.01) * lLocalBefore, Local(lChild)));
        EXPECT_TRUE(MatricesNear(Scaling(0.01) * lGrandchildBefore, Global(lGrandchild)));
        // The scaling pivot and the rotations are not touched.
        EXPECT_EQ(lChild->GetScalingPivot(EkzNode::eSourcePivot), lScalingPivot);
        EXPECT_EQ(lChild->GetPostRotation(EkzNode::eSourcePivot), lCase.mPostRotation);
        ExpectDouble3(lChild->LclRotation.Get(), 10.0, 20.0, 30.0);
        // The node goes before the next case, or it would be converted again along with the new
        // child.
        lChild->Destroy(true);
    }
}

// A node that ignores its parent's scaling does not receive the 0.01 put on the top-level node.
// With the option on, its own scaling is multiplied instead, 2 * 0.01 = 0.02; with it off, it
// stays at 2.
TEST_F(EkzSystemUnitConversionTest, NodesThatIgnoreTheParentScalingAreScaledOnlyWithTheRrsOption)
{
    struct Case
    {
        bool mConvertRrsNodes;
        double mExpectedScaling;
    };
    for (const Case& lCase : {Case{true, 0.02}, Case{false, 2.0}})
    {
        SCOPED_TRACE(lCase.mConvertRrsNodes);
        SetSceneUnit(EkzSystemUnit::cm);
        EkzNode* lChild = Node("Child", mRoot, EkzDouble3(100.0, 0.0, 0.0));
        EkzNode* lRrs = Node("Rrs", lChild, EkzDouble3(10.0, 0.0, 0.0), EkzDouble3(2.0, 2.0, 2.0));
        lRrs->SetTransformationInheritType(EkzTransform::eInheritRrs);
        EkzNode* lInheriting =
            Node("Inheriting", lChild, EkzDouble3(0.0, 10.0, 0.0), EkzDouble3(2.0, 2.0, 2.0));
        const EkzAMatrix lRrsBefore = Global(lRrs);

        // Starting from the defaults and changing one field keeps the two runs different in that
        // option alone.
        EkzSystemUnit::ConversionOptions lOptions = EkzSystemUnit::DefaultConversionOptions;
        lOptions.mConvertRrsNodes = lCase.mConvertRrsNodes;
        EkzSystemUnit::m.ConvertScene(mScene, lOptions);

        const double lS = lCase.mExpectedScaling;
        ExpectDouble3(lRrs->LclScaling.Get(), lS, lS, lS);
        // The translation stays at 10 in both cases, because the parent's scaling still applies to
        // the node's position: 100 + 10 = 110 becomes 1 + 0.01 * 10 = 1.1.
        ExpectDouble3(lRrs->LclTranslation.Get(), 10.0, 0.0, 0.0);
        ExpectDouble3(lInheriting->LclScaling.Get(), 2.0, 2.0, 2.0);
        // The global matrix is compared only with the option on. With it off, the node keeps its
        // old size and is not meant to match the rescaled scene.
        if (lCase.mConvertRrsNodes)
        {
            EXPECT_TRUE(MatricesNear(Scaling(0.01) * lRrsBefore, Global(lRrs)));
        }
        lChild->Destroy(true);
    }
}

// A local matrix below the top level is relative to a parent that is itself rescaled, so it must
// stay as it is. A global matrix has no parent to inherit from and takes the factor, as does the
// entry of a top-level node.
TEST_F(EkzSystemUnitConversionTest, PosesAreRescaledAsGlobalMatricesExceptLocalOnesBelowTheTopLevel)
{
    EkzNode* lChild = Node("Child", mRoot);
    EkzNode* lLocalGrandchild = Node("LocalGrandchild", lChild);
    EkzNode* lGlobalGrandchild = Node("GlobalGrandchild", lChild);
    const EkzMatrix lChildMatrix(
        TRS(EkzVector4(100.0, 0.0, 0.0), EkzVector4(0.0, 90.0, 0.0), EkzVector4(1, 1, 1)));
    const EkzMatrix lLocalMatrix(TRS(EkzVector4(0.0, 30.0, 0.0), EkzVector4(), EkzVector4(1, 1, 1)));
    const EkzMatrix lGlobalMatrix(TRS(EkzVector4(100.0, 30.0, 0.0), EkzVector4(), EkzVector4(2, 2, 2)));
    EkzPose* lPose = EkzPose::Create(mManager, "BindPose");
    ASSERT_NE(lPose, nullptr);
    lPose->SetIsBindPose(true);
    ASSERT_TRUE(mScene->AddPose(lPose));
    // Add returns the index of the new entry, which fixes the starting order as 0, 1, 2. The
    // child's matrix is added as a local one.
    ASSERT_EQ(lPose->Add(lChild, lChildMatrix, true), 0);
    ASSERT_EQ(lPose->Add(lLocalGrandchild, lLocalMatrix, true), 1);
    ASSERT_EQ(lPose->Add(lGlobalGrandchild, lGlobalMatrix, false), 2);

    EkzSystemUnit::m.ConvertScene(mScene);

    ASSERT_EQ(lPose->GetCount(), 3);
    // The entries are looked up by node again, so the checks do not depend on where the conversion
    // leaves them.
    const int lChildEntry = lPose->Find(lChild);
    const int lLocalEntry = lPose->Find(lLocalGrandchild);
    const int lGlobalEntry = lPose->Find(lGlobalGrandchild);
    // The top-level entry went in as local and comes back as global, with its matrix multiplied
    // from the left: its x of 100 becomes 1 and its axes shrink to 0.01.
    EXPECT_FALSE(lPose->IsLocalMatrix(lChildEntry));
    EXPECT_TRUE(lPose->GetMatrix(lChildEntry) == EkzMatrix(Scaling(0.01)) * lChildMatrix);
    EXPECT_TRUE(lPose->IsLocalMatrix(lLocalEntry));
    EXPECT_TRUE(lPose->GetMatrix(lLocalEntry) == lLocalMatrix);
    EXPECT_FALSE(lPose->IsLocalMatrix(lGlobalEntry));
    // The global grandchild goes from (100, 30, 0) with scale 2 to (1, 0.3, 0) with scale 0.02.
    EXPECT_TRUE(lPose->GetMatrix(lGlobalEntry) == EkzMatrix(Scaling(0.01)) * lGlobalMatrix);
    // The entries' nodes stay the sources of "Nodes", in entry order.
    ASSERT_EQ(lPose->Nodes.GetSrcObjectCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lPose->Nodes.GetSrcObject(i), lPose->GetNode(i));
}

TEST_F(EkzSystemUnitConversionTest, ADestroyedNodeLeavesThePosesBeforeTheyAreRescaled)
{
    EkzNode* lGone = Node("Gone", mRoot);
    EkzNode* lKept = Node("Kept", mRoot);
    const EkzMatrix lMatrix(TRS(EkzVector4(100.0, 0.0, 0.0), EkzVector4(), EkzVector4(1, 1, 1)));
    EkzPose* lPose = EkzPose::Create(mManager, "RestPose");
    ASSERT_TRUE(mScene->AddPose(lPose));
    ASSERT_EQ(lPose->Add(lGone, lMatrix), 0);
    ASSERT_EQ(lPose->Add(lKept, lMatrix), 1);

    // Destroying the node has to remove its pose entry and its connection together. The kept node
    // moves from entry 1 to entry 0, and the conversion then meets no entry for a node that is
    // gone.
    lGone->Destroy();
    ASSERT_EQ(lPose->GetCount(), 1);
    EXPECT_EQ(lPose->GetNode(0), lKept);
    EXPECT_EQ(lPose->Nodes.GetSrcObjectCount(), 1);
    EkzSystemUnit::m.ConvertScene(mScene);

    ASSERT_EQ(lPose->GetCount(), 1);
    EXPECT_EQ(lPose->GetNode(0), lKept);
    EXPECT_TRUE(lPose->GetMatrix(0) == EkzMatrix(Scaling(0.01)) * lMatrix);
    // The other way round, a pose that goes first leaves its nodes nothing to clean up.
    lPose->Destroy();
    // No property still lists the node as a source once the pose is gone, so destroying the node
    // next has no pose left to update.
    EXPECT_EQ(lKept->RootProperty.GetDstPropertyCount(), 0);
    lKept->Destroy();
}

TEST_F(EkzSystemUnitConversionTest, ASceneAlreadyInTheUnitOnlyRecordsItAsTheOriginalUnit)
{
    SetSceneUnit(EkzSystemUnit::m);
    EkzNode* lChild = Node("Child", mRoot, EkzDouble3(100.0, 0.0, 0.0));
    EkzCamera* lCamera = Attribute<EkzCamera>(lChild, "Camera");
    // Setting the scene's unit does not touch the original unit, which is still 1 here. The 100
    // seen later therefore comes from the conversion.
    ASSERT_EQ(OriginalUnitScale(), 1.0);

    // The target differs from the scene's 100 by about one part in a billion, which counts as the
    // same unit. Nodes and clip planes keep their exact values, while the settings take the
    // scene's old 100 as the original unit and 100.0000001 as the current one.
    EkzSystemUnit(100.0000001).ConvertScene(mScene);

    ExpectDouble3(lChild->LclTranslation.Get(), 100.0, 0.0, 0.0);
    ExpectDouble3(lChild->LclScaling.Get(), 1.0, 1.0, 1.0);
    EXPECT_EQ(lCamera->NearPlane.Get(), 10.0);
    EXPECT_EQ(OriginalUnitScale(), 100.0);
    EXPECT_EQ(UnitScale(), 100.0000001);
}

TEST_F(EkzSystemUnitConversionTest, TheMultiplierScalesTheTopLevelNodesOnce)
{
    EkzNode* lChild = Node("Child", mRoot, EkzDouble3(100.0, 0.0, 0.0), EkzDouble3(1.5, 1.5, 1.5));
    EkzNode* lGrandchild = Node("Grandchild", lChild, EkzDouble3(10.0, 0.0, 0.0));

    // Both scale factors are 1, so the multiplier of 2 is the only thing left to apply. It goes
    // into the top-level scaling, 1.5 * 2 = 3, but not into the translation, which stays at 100.
    EkzSystemUnit(1.0, 2.0).ConvertScene(mScene);

    ExpectDouble3(lChild->LclScaling.Get(), 3.0, 3.0, 3.0);
    ExpectDouble3(lChild->LclTranslation.Get(), 100.0, 0.0, 0.0);
    ExpectDouble3(lGrandchild->LclScaling.Get(), 1.0, 1.0, 1.0);
    // Only the scale factor is recorded.
    EXPECT_TRUE(Settings().GetSystemUnit() == EkzSystemUnit::cm);
}

// In this form the factor is put on the conversion root alone, so the nodes below it keep their
// translation and scaling. Their global transforms still shrink by 0.01 through inheritance, while
// clip planes are adjusted as in the plain form.
TEST_F(EkzSystemUnitConversionTest, TheConversionRootCarriesTheScalingOfTheWholeConversion)
{
    Settings().SetOriginalSystemUnit(EkzSystemUnit::Inch);
    EkzNode* lConversionRoot = Node("Ekz_Root", mRoot);
    EkzNode* lChild = Node("Child", lConversionRoot, EkzDouble3(100.0, 0.0, 0.0));
    EkzCamera* lCamera = Attribute<EkzCamera>(lChild, "Camera");
    const EkzAMatrix lChildBefore = Global(lChild);

    EkzSystemUnit::m.ConvertScene(mScene, lConversionRoot);

    ExpectDouble3(lConversionRoot->LclScaling.Get(), 0.01, 0.01, 0.01);
    ExpectDouble3(lChild->LclTranslation.Get(), 100.0, 0.0, 0.0);
    ExpectDouble3(lChild->LclScaling.Get(), 1.0, 1.0, 1.0);
    EXPECT_NEAR(lCamera->NearPlane.Get(), 0.1, 1e-12);
    EXPECT_TRUE(MatricesNear(Scaling(0.01) * lChildBefore, Global(lChild)));
    EXPECT_EQ(UnitScale(), 100.0);
    // The original unit stays at the inch set above. The plain form would have replaced it with
    // the unit the scene had before.
    EXPECT_EQ(OriginalUnitScale(), 2.54);
}

TEST_F(EkzSystemUnitConversionTest, TheConversionRootFormRefusesAnyOtherNode)
{
    // This node sits where the conversion root does in the preceding test, but has another name.
    // It is refused, and not even the camera below it is adjusted.
    EkzNode* lNode = Node("RootNode2", mRoot);
    EkzNode* lChild = Node("Child", lNode, EkzDouble3(100.0, 0.0, 0.0));
    EkzCamera* lCamera = Attribute<EkzCamera>(lChild, "Camera");

    EkzSystemUnit::m.ConvertScene(mScene, lNode);
    // A null root or a null scene makes the call return without effect; the last call covers the
    // form that takes a scene alone.
    EkzSystemUnit::m.ConvertScene(mScene, nullptr);
    EkzSystemUnit::m.ConvertScene(nullptr, lNode);
    EkzSystemUnit::m.ConvertScene(nullptr);

    ExpectDouble3(lNode->LclScaling.Get(), 1.0, 1.0, 1.0);
    ExpectDouble3(lChild->LclTranslation.Get(), 100.0, 0.0, 0.0);
    EXPECT_EQ(lCamera->NearPlane.Get(), 10.0);
    EXPECT_EQ(UnitScale(), 1.0);
}

// No scene can supply the old unit here, so it is passed in. Inch to centimetre gives 2.54 / 1,
// which turns (1, 2, 0) into (2.54, 5.08, 0) and the scaling into 2.54. The fixture's scene is not
// involved and keeps its unit.
TEST_F(EkzSystemUnitConversionTest, ChildrenOfANodeOutsideAnySceneAreConvertedFromTheGivenUnit)
{
    EkzNode* lParent = EkzNode::Create(mManager, "Parent");
    EkzNode* lChild = EkzNode::Create(mManager, "Child");
    ASSERT_TRUE(lParent && lChild && lParent->AddChild(lChild));
    lChild->LclTranslation.Set(EkzDouble3(1.0, 2.0, 0.0));

    EkzSystemUnit::cm.ConvertChildren(lParent, EkzSystemUnit::Inch);

    ExpectDouble3(lChild->LclTranslation.Get(), 2.54, 5.08, 0.0);
    ExpectDouble3(lChild->LclScaling.Get(), 2.54, 2.54, 2.54);
    EXPECT_EQ(UnitScale(), 1.0);
}

// Cluster matrices are stored as values and do not follow the nodes, so each of the three is
// multiplied from the left when the option is on.
TEST_F(EkzSystemUnitConversionTest, ClusterMatricesAreScaledWithTheClusterOption)
{
    for (bool lConvertClusters : {true, false})
    {
        SCOPED_TRACE(lConvertClusters);
        SetSceneUnit(EkzSystemUnit::cm);
        EkzNode* lChild = Node("Child", mRoot);
        EkzNode* lMeshNode = Node("MeshNode", lChild);
        EkzMesh* lMesh = Attribute<EkzMesh>(lMeshNode, "Mesh");
        EkzSkin* lSkin =
            static_cast<EkzSkin*>(mManager->CreateNewObjectFromClassId(EkzSkin::ClassId, "Skin", mScene));
        EkzCluster* lCluster = static_cast<EkzCluster*>(
            mManager->CreateNewObjectFromClassId(EkzCluster::ClassId, "Cluster", mScene));
        ASSERT_EQ(lMesh->AddDeformer(lSkin), 0);
        ASSERT_TRUE(lSkin->AddCluster(lCluster));
        const EkzAMatrix lTransform =
            TRS(EkzVector4(10.0, 0.0, 0.0), EkzVector4(0.0, 0.0, 30.0), EkzVector4(1, 1, 1));
        const EkzAMatrix lLink =
            TRS(EkzVector4(0.0, 50.0, 0.0), EkzVector4(90.0, 0.0, 0.0), EkzVector4(2, 2, 2));
        const EkzAMatrix lAssociate = TRS(EkzVector4(0.0, 0.0, -20.0), EkzVector4(), EkzVector4(1, 1, 1));
        lCluster->SetTransformMatrix(lTransform);
        lCluster->SetTransformLinkMatrix(lLink);
        lCluster->SetTransformAssociateModelMatrix(lAssociate);

        EkzSystemUnit::ConversionOptions lOptions = EkzSystemUnit::DefaultConversionOptions;
        lOptions.mConvertClusters = lConvertClusters;
        EkzSystemUnit::m.ConvertScene(mScene, lOptions);

        // With the option off, the default matrix stands for no change, so the same three
        // expectations cover both runs.
        const EkzAMatrix lScale = lConvertClusters ? Scaling(0.01) : EkzAMatrix();
        EkzAMatrix lRead;
        EXPECT_TRUE(MatricesNear(lScale * lTransform, lCluster->GetTransformMatrix(lRead)));
        EXPECT_TRUE(MatricesNear(lScale * lLink, lCluster->GetTransformLinkMatrix(lRead)));
        EXPECT_TRUE(MatricesNear(lScale * lAssociate, lCluster->GetTransformAssociateModelMatrix(lRead)));
        lChild->Destroy(true);
    }
}

TEST_F(EkzSystemUnitConversionTest, TranslationAndScalingLimitsAreScaledWithTheLimitsOption)
{
    for (bool lConvertLimits : {true, false})
    {
        SCOPED_TRACE(lConvertLimits);
        SetSceneUnit(EkzSystemUnit::cm);
        EkzNode* lChild = Node("Child", mRoot);
        EkzNode* lGrandchild = Node("Grandchild", lChild);
        // Limits belong to a node and are not inherited, so the grandchild's are converted as well
        // even though its translation and scaling are not.
        for (EkzNode* lNode : {lChild, lGrandchild})
        {
            EkzLimitsUtilities lLimits(lNode);
            lLimits.SetMin(EkzLimitsUtilities::eTranslation, EkzDouble3(-200.0, 0.0, -100.0));
            lLimits.SetMax(EkzLimitsUtilities::eTranslation, EkzDouble3(200.0, 300.0, 0.0));
            lLimits.SetMin(EkzLimitsUtilities::eScaling, EkzDouble3(0.5, 0.5, 0.5));
            lLimits.SetMax(EkzLimitsUtilities::eScaling, EkzDouble3(4.0, 4.0, 4.0));
            lLimits.SetMax(EkzLimitsUtilities::eRotation, EkzDouble3(90.0, 90.0, 90.0));
            lNode->GetTranslationLimits().SetMaxXActive(true);
        }

        EkzSystemUnit::ConversionOptions lOptions = EkzSystemUnit::DefaultConversionOptions;
        lOptions.mConvertLimits = lConvertLimits;
        EkzSystemUnit::m.ConvertScene(mScene, lOptions);

        // With the option on, the translation limit -200 becomes -2 and the scaling limit 4
        // becomes 0.04. With it off, k is 1 and the same expectations ask for unchanged values.
        const double k = lConvertLimits ? 0.01 : 1.0;
        for (EkzNode* lNode : {lChild, lGrandchild})
        {
            SCOPED_TRACE(lNode->GetName());
            EkzLimitsUtilities lLimits(lNode);
            EXPECT_TRUE(lLimits.GetMin(EkzLimitsUtilities::eTranslation) ==
                        EkzVector4(-200 * k, 0, -100 * k, 1));
            EXPECT_TRUE(lLimits.GetMax(EkzLimitsUtilities::eTranslation) ==
                        EkzVector4(200 * k, 300 * k, 0, 1));
            EXPECT_TRUE(lLimits.GetMin(EkzLimitsUtilities::eScaling) ==
                        EkzVector4(0.5 * k, 0.5 * k, 0.5 * k, 1));
            EXPECT_TRUE(lLimits.GetMax(EkzLimitsUtilities::eScaling) == EkzVector4(4 * k, 4 * k, 4 * k, 1));
            // Rotation limits are angles and have no length to convert. The active flags must also
            // survive the rewriting of the limit values.
            EXPECT_TRUE(lLimits.GetMax(EkzLimitsUtilities::eRotation) == EkzVector4(90, 90, 90, 1));
            EXPECT_TRUE(lNode->GetTranslationLimits().GetMaxXActive());
            EXPECT_FALSE(lNode->GetTranslationLimits().GetMinXActive());
        }
        lChild->Destroy(true);
    }
}

TEST_F(EkzSystemUnitConversionTest, PhotometricLengthsOfALightAreFoundByTheirExactNames)
{
    EkzNode* lChild = Node("Child", mRoot);
    EkzLight* lLight = Attribute<EkzLight>(lChild, "Light");
    lLight->DecayType.Set(EkzLight::eQuadratic);
    const double lHundred = 100.0;
    const EkzDouble3 lAxis(100.0, 0.0, 50.0);
    EkzProperty lRadius = EkzProperty::Create(lLight, EkzDoubleDT, "disc_radius");
    EkzProperty lIlluminance = EkzProperty::Create(lLight, EkzDoubleDT, "illuminanceAt");
    // Differs from the converted name by case alone. It keeps its 100 while disc_radius goes to 1,
    // so the lookup is case-sensitive.
    EkzProperty lOtherCase = EkzProperty::Create(lLight, EkzDoubleDT, "Disc_Radius");
    EkzProperty lCylinderAxis = EkzProperty::Create(lLight, EkzDouble3DT, "cylinder_axis");
    for (EkzProperty* lProperty : {&lRadius, &lIlluminance, &lOtherCase})
        ASSERT_TRUE(lProperty->Set(&lHundred, eEkzDouble));
    ASSERT_TRUE(lCylinderAxis.Set(&lAxis, eEkzDouble3));

    EkzSystemUnit::m.ConvertScene(mScene);

    double lValue = 0.0;
    ASSERT_TRUE(lRadius.Get(&lValue, eEkzDouble));
    EXPECT_NEAR(lValue, 1.0, 1e-12);
    ASSERT_TRUE(lIlluminance.Get(&lValue, eEkzDouble));
    EXPECT_NEAR(lValue, 1.0, 1e-12);
    ASSERT_TRUE(lOtherCase.Get(&lValue, eEkzDouble));
    EXPECT_EQ(lValue, 100.0);
    EkzDouble3 lConvertedAxis;
    ASSERT_TRUE(lCylinderAxis.Get(&lConvertedAxis, eEkzDouble3));
    // The axis is multiplied by component, so (100, 0, 50) becomes (1, 0, 0.5).
    ExpectDouble3(lConvertedAxis, 1.0, 0.0, 0.5);
    // The static intensity stays whatever the decay.
    EXPECT_EQ(lLight->Intensity.Get(), 100.0);
}

// Mended: an attribute that two nodes share is adjusted once, not once per node.
TEST_F(EkzSystemUnitConversionTest, ACameraSharedByTwoNodesIsConvertedOnce)
{
    EkzNode* lFirst = Node("First", mRoot);
    EkzNode* lSecond = Node("Second", mRoot);
    EkzCamera* lCamera = Attribute<EkzCamera>(lFirst, "Camera");
    // Both nodes now lead to the same camera. Converting it once per node would take the near
    // plane from 10 to 0.001 instead of 0.1.
    ASSERT_TRUE(lSecond->AddNodeAttribute(lCamera));

    EkzSystemUnit::m.ConvertScene(mScene);

    EXPECT_NEAR(lCamera->NearPlane.Get(), 0.1, 1e-12);
    EXPECT_NEAR(lCamera->FarPlane.Get(), 40.0, 1e-9);
}

// Mended: a factor of 0, a negative one or an infinite one would destroy every length of the
// scene; nothing is converted and nothing recorded.
TEST_F(EkzSystemUnitConversionTest, AUnitOrSceneOfNoSizeLeavesTheSceneAsItIs)
{
    struct Case
    {
        double mSceneScale;
        double mTargetScale;
    };
    // The factors are 1 / 0, which is infinite, 0 / 100 = 0, and 1 / -100 = -0.01, in that order.
    for (const Case& lCase : {Case{1.0, 0.0}, Case{0.0, 100.0}, Case{1.0, -100.0}})
    {
        SCOPED_TRACE(std::to_string(lCase.mSceneScale) + " to " + std::to_string(lCase.mTargetScale));
        SetSceneUnit(EkzSystemUnit(lCase.mSceneScale));
        // The foot differs from each scene unit used here, so recording the scene's old unit as
        // the original one would show up as a value other than 30.48.
        Settings().SetOriginalSystemUnit(EkzSystemUnit::Foot);
        EkzNode* lChild = Node("Child", mRoot, EkzDouble3(100.0, 0.0, 0.0));
        EkzNode* lConversionRoot = Node("Ekz_Root", mRoot);
        EkzNode* lBelow = Node("Below", lConversionRoot, EkzDouble3(5.0, 0.0, 0.0));
        const EkzSystemUnit lTarget(lCase.mTargetScale);

        // The three entry points are called in turn on the same scene, since each of them has to
        // refuse the factor for itself.
        lTarget.ConvertScene(mScene);
        lTarget.ConvertScene(mScene, lConversionRoot);
        lTarget.ConvertChildren(lConversionRoot, EkzSystemUnit(lCase.mSceneScale));

        ExpectDouble3(lChild->LclTranslation.Get(), 100.0, 0.0, 0.0);
        ExpectDouble3(lChild->LclScaling.Get(), 1.0, 1.0, 1.0);
        ExpectDouble3(lConversionRoot->LclScaling.Get(), 1.0, 1.0, 1.0);
        ExpectDouble3(lBelow->LclTranslation.Get(), 5.0, 0.0, 0.0);
        EXPECT_EQ(UnitScale(), lCase.mSceneScale);
        EXPECT_EQ(OriginalUnitScale(), 30.48);
        lChild->Destroy(true);
        lConversionRoot->Destroy(true);
    }
}

// The curve nodes are not found through the properties until the evaluator looks them up, so the
// curve step is shown on its own.
TEST_F(EkzSystemUnitConversionTest, CurveNodeChannelsAndKeysAreMultipliedBetweenOneBracketPerCurve)
{
    EkzAnimCurveNode* lCurveNode = static_cast<EkzAnimCurveNode*>(
        mManager->CreateNewObjectFromClassId(EkzAnimCurveNode::ClassId, "T", mScene));
    ASSERT_NE(lCurveNode, nullptr);
    // The curve node keeps its channels as children of the property "d". Creating X, Y and Z below
    // it is what makes the channel count 3.
    EkzProperty lChannels = lCurveNode->RootProperty.Find("d");
    ASSERT_TRUE(lChannels.IsValid());
    const double lValues[] = {50.0, 0.0, 10.0};
    const char* lNames[] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(EkzProperty::Create(lChannels, EkzDoubleDT, lNames[i]).Set(&lValues[i], eEkzDouble));
    ASSERT_EQ(lCurveNode->GetChannelsCount(), 3u);
    EkzTestAnimCurve* lKeyed =
        static_cast<EkzTestAnimCurve*>(mManager->CreateNewObjectFromClassId(EkzTestAnimCurve::ClassId, "X"));
    EkzTestAnimCurve* lEmpty =
        static_cast<EkzTestAnimCurve*>(mManager->CreateNewObjectFromClassId(EkzTestAnimCurve::ClassId, "Y"));
    ASSERT_TRUE(lKeyed && lEmpty);
    lKeyed->mKeys = {{50.0f, 2.0f}, {-100.0f, 0.5f}};
    // Channel 0 gets a curve with two keys, channel 1 a curve without keys, and channel 2 none at
    // all, so the three ways a channel can be animated or not are met in one run.
    ASSERT_TRUE(lCurveNode->GetChannel(0).ConnectSrcObject(lKeyed));
    ASSERT_TRUE(lCurveNode->GetChannel(1).ConnectSrcObject(lEmpty));
    ASSERT_EQ(lCurveNode->GetCurve(0), lKeyed);
    EXPECT_TRUE(lCurveNode->IsAnimated());

    // Listed twice, converted once.
    EkzArray<EkzAnimCurveNode*> lCurveNodes;
    lCurveNodes.Add(lCurveNode);
    lCurveNodes.Add(lCurveNode);
    lCurveNodes.Add(nullptr);
    // The factor is applied to the channel values and to the keys and tangents of their curves.
    // Converting the repeated node twice would give 50 * 0.01 * 0.01 = 0.005 instead of 0.5, and
    // the null entry has to be skipped.
    EkzSystemUnitConversionAccess::ConvertAnimCurveNode(EkzSystemUnit::m, lCurveNodes, 0.01);

    double lValue = 0.0;
    ASSERT_TRUE(lCurveNode->GetChannel(0).Get(&lValue, eEkzDouble));
    EXPECT_NEAR(lValue, 0.5, 1e-12);
    ASSERT_TRUE(lCurveNode->GetChannel(2).Get(&lValue, eEkzDouble));
    EXPECT_NEAR(lValue, 0.1, 1e-12);
    // The expected values are products of floats because the curve receives its factor as a float;
    // a double product might not compare equal.
    EXPECT_EQ(lKeyed->mKeys[0].mValue, 50.0f * 0.01f);
    EXPECT_EQ(lKeyed->mKeys[0].mTangent, 2.0f * 0.01f);
    EXPECT_EQ(lKeyed->mKeys[1].mValue, -100.0f * 0.01f);
    EXPECT_EQ(lKeyed->mKeys[1].mTangent, 0.5f * 0.01f);
    // One bracket spans both keys, which a bracket per key would have made two. A final depth of 0
    // shows that it was closed.
    EXPECT_EQ(lKeyed->mBrackets, 1);
    EXPECT_EQ(lKeyed->mModifyDepth, 0);
    EXPECT_FALSE(lKeyed->mChangedOutsideBracket);
    // A curve without keys is not opened.
    EXPECT_EQ(lEmpty->mBrackets, 0);
}

TEST_F(EkzSystemUnitConversionTest, ACurveNodeWithOneChannelIsConvertedWithoutTheMissingOnes)
{
    EkzAnimCurveNode* lCurveNode = static_cast<EkzAnimCurveNode*>(
        mManager->CreateNewObjectFromClassId(EkzAnimCurveNode::ClassId, "Intensity", mScene));
    ASSERT_NE(lCurveNode, nullptr);
    const double lValue = 30.0;
    ASSERT_TRUE(EkzProperty::Create(lCurveNode->RootProperty.Find("d"), EkzDoubleDT, "Intensity")
                    .Set(&lValue, eEkzDouble));
    EkzArray<EkzAnimCurveNode*> lCurveNodes;
    lCurveNodes.Add(lCurveNode);

    // The factor passed in is used as it stands and not derived from the unit: 30 * 2 = 60,
    // although the unit is the metre.
    EkzSystemUnitConversionAccess::ConvertAnimCurveNode(EkzSystemUnit::m, lCurveNodes, 2.0);

    double lConverted = 0.0;
    ASSERT_TRUE(lCurveNode->GetChannel(0).Get(&lConverted, eEkzDouble));
    EXPECT_EQ(lConverted, 60.0);
    // A channel or curve asked for beyond the existing ones comes back as an invalid property or a
    // null pointer, so the conversion can go through three channels and skip the missing two.
    EXPECT_FALSE(lCurveNode->GetChannel(1).IsValid());
    EXPECT_EQ(lCurveNode->GetCurve(2), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Cameras and lights.

// The properties of an object whose values differ from those of the same property of its twin,
// and how many were compared. Properties that hold no comparable value (references, compounds)
// are not compared.
struct PropertyDifferences
{
    std::set<std::string> mChanged;
    // Lets a caller check that the comparison covered enough properties; an empty walk would
    // otherwise look like an object without changes.
    int mCompared = 0;
};

// Walks all properties below the root of pObject and looks each one up in the twin by its full
// hierarchical name, so nested properties with the same short name are not mixed up. Properties
// that only the twin has are not reported.
PropertyDifferences CompareWithTwin(const EkzObject& pObject, const EkzObject& pTwin)
{
    PropertyDifferences lResult;
    const EkzPropertyHandle& lRoot = pObject.RootProperty.GetPropertyHandle();
    for (EkzPropertyHandle lHandle = lRoot.GetFirstDescendent(); lHandle.Valid();
         lHandle = lRoot.GetNextDescendent(lHandle))
    {
        const EkzProperty lProperty(lHandle);
        const EkzString lName = lProperty.GetHierarchicalName();
        const EkzProperty lTwin = pTwin.RootProperty.FindHierarchical(lName.Buffer());
        // A property the twin lacks counts as changed, but not as compared.
        if (!lTwin.IsValid())
        {
            lResult.mChanged.insert(lName.Buffer());
            continue;
        }
        // The twin's value is compared with itself first. A kind of value that does not even equal
        // itself cannot be compared, and would otherwise be reported as a change.
        if (!lTwin.CompareValue(lTwin))
            continue;
        ++lResult.mCompared;
        if (!lProperty.CompareValue(lTwin))
            lResult.mChanged.insert(lName.Buffer());
    }
    return lResult;
}

// Shared by the set-up and the expectations, so a name added here is created, converted and
// checked in one go. The cylinder axis is handled apart because it has three components.
const char* const gsPhotometricLengths[] = {"illuminanceAt", "disc_radius",     "cylinder_radius",
                                            "sphere_radius", "rectangle_width", "rectangle_length"};

// A failed read is recorded with the property's name and the caller goes on. The start value of -1
// is none of the lengths these tests expect.
double DoubleValue(const EkzProperty& pProperty)
{
    double lValue = -1.0;
    EXPECT_TRUE(pProperty.Get(&lValue, eEkzDouble)) << pProperty.GetName().Buffer();
    return lValue;
}

class EkzSystemUnitCameraLightTest : public EkzSystemUnitConversionTest
{
protected:
    // Unconnected to any scene when pContainer is null.
    template <class T> T* Detached(const char* pName, EkzObject* pContainer = nullptr)
    {
        T* lObject = static_cast<T*>(mManager->CreateNewObjectFromClassId(T::ClassId, pName, pContainer));
        EXPECT_NE(lObject, nullptr);
        return lObject;
    }

    // Values in every kind of camera property, lengths among them, that a conversion leaves alone.
    static void SetUpCamera(EkzCamera* pCamera)
    {
        // The same values go into the camera and its twin, so that whatever differs afterwards was
        // changed by the conversion.
        pCamera->Position.Set(EkzDouble3(100.0, 20.0, 0.0));
        pCamera->InterestPosition.Set(EkzDouble3(0.0, 0.0, -300.0));
        pCamera->FocalLength.Set(50.0);
        pCamera->FilmWidth.Set(1.0);
        pCamera->FrontPlaneDistance.Set(25.0);
        pCamera->BackPlaneDistance.Set(3000.0);
        pCamera->FocusDistance.Set(200.0);
        pCamera->OrthoZoom.Set(2.0);
        pCamera->AspectWidth.Set(640.0);
        pCamera->FarPlane.Set(800.0);
    }

    // A light with every photometric length at 100 and a cylinder axis of (100, 0, 50), and other
    // distances that a conversion leaves alone.
    static void SetUpLight(EkzLight* pLight, EkzLight::EDecayType pDecay)
    {
        pLight->DecayType.Set(pDecay);
        pLight->Intensity.Set(250.0);
        pLight->DecayStart.Set(50.0);
        pLight->NearAttenuationStart.Set(10.0);
        pLight->NearAttenuationEnd.Set(20.0);
        pLight->FarAttenuationStart.Set(100.0);
        pLight->FarAttenuationEnd.Set(500.0);
        pLight->Fog.Set(30.0);
        const double lHundred = 100.0;
        // These lengths are added to the light as new properties of type double, under the names
        // the conversion looks for.
        for (const char* lName : gsPhotometricLengths)
            EXPECT_TRUE(EkzProperty::Create(pLight, EkzDoubleDT, lName).Set(&lHundred, eEkzDouble));
        const EkzDouble3 lAxis(100.0, 0.0, 50.0);
        EXPECT_TRUE(EkzProperty::Create(pLight, EkzDouble3DT, "cylinder_axis").Set(&lAxis, eEkzDouble3));
    }

    static EkzProperty Named(EkzObject* pObject, const char* pName)
    {
        return pObject->RootProperty.Find(pName);
    }

    // The photometric lengths are at 100 times pFactor, the axis at (100, 0, 50) times pFactor.
    static void ExpectPhotometricLengths(EkzLight* pLight, double pFactor)
    {
        for (const char* lName : gsPhotometricLengths)
            EXPECT_NEAR(DoubleValue(Named(pLight, lName)), 100.0 * pFactor, 1e-12) << lName;
        EkzDouble3 lAxis;
        // A fatal assertion leaves only this helper, so the calling test still runs its remaining
        // checks.
        ASSERT_TRUE(Named(pLight, "cylinder_axis").Get(&lAxis, eEkzDouble3));
        ExpectDouble3(lAxis, 100.0 * pFactor, 0.0, 50.0 * pFactor);
    }
};

TEST_F(EkzSystemUnitCameraLightTest, ClipPlanesAreMultipliedByTheFactorOfTheTwoUnits)
{
    // Each row gives the factor as the old scale over the new one, such as 100 / 0.1 = 1000 for
    // metres to millimetres and 30.48 / 1 for feet to centimetres.
    struct Case
    {
        const char* mName;
        EkzSystemUnit mFrom;
        EkzSystemUnit mTo;
        double mFactor;
    };
    // Metres to millimetres put the far plane at 800 000 and centimetres to kilometres the near
    // plane at 0.0001: a conversion keeps the distances even outside the range that the camera's
    // own setters clamp to.
    const Case lCases[] = {{"cm to m", EkzSystemUnit::cm, EkzSystemUnit::m, 0.01},
                           {"cm to mm", EkzSystemUnit::cm, EkzSystemUnit::mm, 10.0},
                           {"m to mm", EkzSystemUnit::m, EkzSystemUnit::mm, 1000.0},
                           {"cm to inches", EkzSystemUnit::cm, EkzSystemUnit::Inch, 1.0 / 2.54},
                           {"feet to cm", EkzSystemUnit::Foot, EkzSystemUnit::cm, 30.48},
                           {"cm to km", EkzSystemUnit::cm, EkzSystemUnit::km, 1e-5}};
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        SetSceneUnit(lCase.mFrom);
        EkzNode* lChild = Node("Child", mRoot);
        EkzNode* lCameraNode = Node("CameraNode", Node("Grandchild", lChild));
        EkzCamera* lCamera = Attribute<EkzCamera>(lCameraNode, "Camera");
        lCamera->FarPlane.Set(800.0);

        lCase.mTo.ConvertScene(mScene);

        // The near plane was the class default, the far plane the camera's own value.
        EXPECT_NEAR(lCamera->NearPlane.Get(), 10.0 * lCase.mFactor, 1e-12 * 10.0 * lCase.mFactor);
        EXPECT_NEAR(lCamera->FarPlane.Get(), 800.0 * lCase.mFactor, 1e-12 * 800.0 * lCase.mFactor);
        lChild->Destroy(true);
    }
    // The class defaults stay.
    EkzCamera* lNew = Detached<EkzCamera>("New");
    EXPECT_EQ(lNew->NearPlane.Get(), 10.0);
    EXPECT_EQ(lNew->FarPlane.Get(), 4000.0);
}

TEST_F(EkzSystemUnitCameraLightTest, OnlyTheClipPlanesOfACameraChange)
{
    EkzNode* lChild = Node("Child", mRoot, EkzDouble3(100.0, 0.0, 0.0));
    EkzCamera* lCamera = Attribute<EkzCamera>(Node("CameraNode", lChild), "Camera");
    // The twin is created without a container and hangs on no node, so the conversion of the scene
    // does not reach it.
    EkzCamera* lTwin = Detached<EkzCamera>("Twin");
    SetUpCamera(lCamera);
    SetUpCamera(lTwin);
    // Set on the camera but not on the twin, and still not among the expected differences below,
    // so the name is checked separately at the end.
    lCamera->SetBackgroundFileName("plate.png");

    EkzSystemUnit::m.ConvertScene(mScene);

    const PropertyDifferences lDifferences = CompareWithTwin(*lCamera, *lTwin);
    EXPECT_EQ(lDifferences.mChanged, (std::set<std::string>{"NearPlane", "FarPlane"}));
    EXPECT_GE(lDifferences.mCompared, 100);
    EXPECT_NEAR(lCamera->NearPlane.Get(), 0.1, 1e-12);
    EXPECT_NEAR(lCamera->FarPlane.Get(), 8.0, 1e-12);
    EXPECT_STREQ(lCamera->GetBackgroundFileName(), "plate.png");
}

TEST_F(EkzSystemUnitCameraLightTest, OnlyThePhotometricLengthsOfALightChangeWhateverItsDecay)
{
    // Intensity curves would be looked for in every layer of every stack of the scene.
    EkzAnimStack* lStack = EkzAnimStack::Create(mScene, "Take");
    ASSERT_NE(lStack, nullptr);
    ASSERT_NE(EkzAnimLayer::Create(lStack, "Base"), nullptr);
    ASSERT_NE(EkzAnimLayer::Create(lStack, "Layer"), nullptr);
    // The expected set holds the six lengths and the axis. Comparing whole sets catches both a
    // length that was missed and a property changed by mistake.
    std::set<std::string> lLengths(std::begin(gsPhotometricLengths), std::end(gsPhotometricLengths));
    lLengths.insert("cylinder_axis");
    for (EkzLight::EDecayType lDecay :
         {EkzLight::eNone, EkzLight::eLinear, EkzLight::eQuadratic, EkzLight::eCubic})
    {
        SCOPED_TRACE(lDecay);
        SetSceneUnit(EkzSystemUnit::cm);
        EkzNode* lChild = Node("Child", mRoot, EkzDouble3(100.0, 0.0, 0.0));
        EkzLight* lLight = Attribute<EkzLight>(Node("LightNode", lChild), "Light");
        EkzLight* lTwin = Detached<EkzLight>("Twin");
        SetUpLight(lLight, lDecay);
        SetUpLight(lTwin, lDecay);

        EkzSystemUnit::m.ConvertScene(mScene);

        const PropertyDifferences lDifferences = CompareWithTwin(*lLight, *lTwin);
        EXPECT_EQ(lDifferences.mChanged, lLengths);
        // Guards against a walk that ends early: matching changes alone would not show that the
        // other properties were looked at.
        EXPECT_GE(lDifferences.mCompared, 27);
        ExpectPhotometricLengths(lLight, 0.01);
        // The static intensity stays; only its curves follow the decay.
        EXPECT_EQ(lLight->Intensity.Get(), 250.0);
        lChild->Destroy(true);
        // The twin does not hang below the child, so it has to be destroyed by itself before the
        // next decay type makes a new one.
        lTwin->Destroy();
    }
}

// Switches the camera and light options one at a time, then together, then leaves only those on.
// The expected factor of each value depends on its own option, so an option that affected a
// neighbour's values would fail.
TEST_F(EkzSystemUnitCameraLightTest, EachAttributeOptionAdjustsItsOwnValuesOnly)
{
    struct Case
    {
        const char* mName;
        bool mCameraClipPlanes;
        bool mPhotometric;
        bool mLightIntensity;
        bool mOthers;
    };
    const Case lCases[] = {{"everything", true, true, true, true},
                           {"no clip planes", false, true, true, true},
                           {"no photometric lengths", true, false, true, true},
                           {"no light intensity", true, true, false, true},
                           {"no camera or light option", false, false, false, true},
                           {"camera and light options only", true, true, true, false}};
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        SetSceneUnit(EkzSystemUnit::cm);
        EkzNode* lChild = Node("Child", mRoot);
        EkzCamera* lCamera = Attribute<EkzCamera>(Node("CameraNode", lChild), "Camera");
        EkzLight* lLight = Attribute<EkzLight>(Node("LightNode", lChild), "Light");
        SetUpLight(lLight, EkzLight::eQuadratic);
        // The options do not start from the defaults here; the fields are filled in from the
        // case's row.
        EkzSystemUnit::ConversionOptions lOptions;
        lOptions.mConvertRrsNodes = lCase.mOthers;
        lOptions.mConvertLimits = lCase.mOthers;
        lOptions.mConvertClusters = lCase.mOthers;
        lOptions.mConvertLightIntensity = lCase.mLightIntensity;
        lOptions.mConvertPhotometricLProperties = lCase.mPhotometric;
        lOptions.mConvertCameraClipPlanes = lCase.mCameraClipPlanes;

        EkzSystemUnit::m.ConvertScene(mScene, lOptions);

        const double lCameraFactor = lCase.mCameraClipPlanes ? 0.01 : 1.0;
        EXPECT_NEAR(lCamera->NearPlane.Get(), 10.0 * lCameraFactor, 1e-12);
        EXPECT_NEAR(lCamera->FarPlane.Get(), 4000.0 * lCameraFactor, 1e-9);
        ExpectPhotometricLengths(lLight, lCase.mPhotometric ? 0.01 : 1.0);
        // No curve drives the intensity, so it stays at 250 with its option on or off.
        EXPECT_EQ(lLight->Intensity.Get(), 250.0);
        // The node itself is converted whatever the attribute options.
        ExpectDouble3(lChild->LclScaling.Get(), 0.01, 0.01, 0.01);
        lChild->Destroy(true);
    }
}

TEST_F(EkzSystemUnitCameraLightTest, CamerasAndLightsAreAdjustedThroughEveryEntryPoint)
{
    enum EEntry
    {
        eWholeScene,
        eConversionRoot,
        eNodeOutsideAnyScene
    };
    for (EEntry lEntry : {eWholeScene, eConversionRoot, eNodeOutsideAnyScene})
    {
        SCOPED_TRACE(lEntry);
        SetSceneUnit(EkzSystemUnit::cm);
        EkzNode* lTop = nullptr;
        EkzNode* lChild = nullptr;
        EkzCamera* lCamera = nullptr;
        EkzLight* lLight = nullptr;
        if (lEntry == eNodeOutsideAnyScene)
        {
            // Nothing of it belongs to a scene, so the light has no stacks to look in either.
            lTop = EkzNode::Create(mManager, "Parent");
            lChild = EkzNode::Create(mManager, "Child");
            EkzNode* lGrandchild = EkzNode::Create(mManager, "Grandchild");
            // The light hangs on the child and the camera one level lower, so the adjustment has
            // to go down the tree and not stop at the direct children.
            ASSERT_TRUE(lTop->AddChild(lChild) && lChild->AddChild(lGrandchild));
            lCamera = Detached<EkzCamera>("Camera");
            lLight = Detached<EkzLight>("Light");
            ASSERT_TRUE(lGrandchild->AddNodeAttribute(lCamera) && lChild->AddNodeAttribute(lLight));
        }
        else
        {
            // For the whole scene the top is the scene's own root; for the conversion root it is a
            // node below it with the name that form accepts.
            lTop = lEntry == eConversionRoot ? Node("Ekz_Root", mRoot) : mRoot;
            lChild = Node("Child", lTop);
            lCamera = Attribute<EkzCamera>(Node("Grandchild", lChild), "Camera");
            lLight = Attribute<EkzLight>(lChild, "Light");
        }
        SetUpLight(lLight, EkzLight::eCubic);

        switch (lEntry)
        {
        case eWholeScene:
            EkzSystemUnit::m.ConvertScene(mScene);
            break;
        case eConversionRoot:
            EkzSystemUnit::m.ConvertScene(mScene, lTop);
            break;
        case eNodeOutsideAnyScene:
            // Without a scene to read the old unit from, the call is given centimetres, so all
            // three ways share the factor 0.01 and the expectations below.
            EkzSystemUnit::m.ConvertChildren(lTop, EkzSystemUnit::cm);
            break;
        }

        EXPECT_NEAR(lCamera->NearPlane.Get(), 0.1, 1e-12);
        EXPECT_NEAR(lCamera->FarPlane.Get(), 40.0, 1e-9);
        ExpectPhotometricLengths(lLight, 0.01);
        EXPECT_EQ(lLight->Intensity.Get(), 250.0);
        // The scene's root must stay for the next pass, so only the child is removed when the root
        // was the top.
        if (lTop == mRoot)
            lChild->Destroy(true);
        else
            lTop->Destroy(true);
    }
}

// Mended: an attribute that two nodes share is adjusted once, not once per node.
TEST_F(EkzSystemUnitCameraLightTest, ALightSharedByTwoNodesIsConvertedOnce)
{
    EkzNode* lFirst = Node("First", mRoot);
    // The second node lies one level deeper than the first, so the shared light is met at
    // different depths of the walk. A second adjustment would leave its lengths at 0.01 instead of
    // 1.
    EkzNode* lSecond = Node("Second", Node("Other", mRoot));
    EkzLight* lLight = Attribute<EkzLight>(lFirst, "Light");
    ASSERT_TRUE(lSecond->AddNodeAttribute(lLight));
    SetUpLight(lLight, EkzLight::eLinear);

    EkzSystemUnit::m.ConvertScene(mScene);

    ExpectPhotometricLengths(lLight, 0.01);
}
} // namespace

// This test stands outside the unnamed namespace, but can still use the fixture because names
// declared there are visible in the rest of the same source file.
TEST_F(EkzSystemUnitConversionTest, AStereoRigsClippingPlanesAreConvertedAsACamerasAre)
{
    EkzNode* lChild = Node("Rig", mRoot, EkzDouble3(100.0, 0.0, 0.0));
    EkzCameraStereo* lRig = Attribute<EkzCameraStereo>(lChild, "Rig");
    EkzSystemUnit::m.ConvertScene(mScene);
    // The rig starts from the same clip planes as a camera, so 10 and 4000 become 0.1 and 40 here
    // too.
    EXPECT_NEAR(lRig->NearPlane.Get(), 0.1, 1e-12);
    EXPECT_NEAR(lRig->FarPlane.Get(), 40.0, 1e-9);
}
