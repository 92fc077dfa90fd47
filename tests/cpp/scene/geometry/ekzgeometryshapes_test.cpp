/*
 * Covers what a geometry does with the shapes of its blend shape deformers: reaching targets by
 * blend shape, channel and target index, baking a pivot, and renaming shapes and their animation
 * curve nodes for one stack and back. AddBlendShape builds the deformer tree, PlaceInScene gives
 * the geometry the node, scene and stacks that name conversion needs, and ShapeNames flattens the
 * tree into a list to compare. A conversion records the old names on the geometry, so a reversal
 * depends on an earlier conversion for the same stack with no clearing in between.
 */
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include <cmath>

#include "scene/geometry/nodetesthelpers.h"

class EkzGeometryShapesTest : public NodeTestBase
{
protected:
    // A blend shape on the geometry with one channel per name list, each name a target.
    EkzBlendShape* AddBlendShape(EkzGeometry* pGeometry,
                                 std::initializer_list<std::vector<const char*>> pChannels)
    {
        // The channels all share the name "ch", so the tests tell them apart by index and the
        // targets by name.
        EkzBlendShape* lBlendShape = EkzBlendShape::Create(mManager, "bs");
        pGeometry->AddDeformer(lBlendShape);
        for (const std::vector<const char*>& lTargets : pChannels)
        {
            EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(mManager, "ch");
            lBlendShape->AddBlendShapeChannel(lChannel);
            // An empty name list is valid and leaves a channel without targets.
            for (const char* lName : lTargets)
                lChannel->AddTargetShape(EkzShape::Create(mManager, lName));
        }
        return lBlendShape;
    }

    // The geometry on a node of a scene that holds stacks of those names, each with a layer.
    EkzScene* PlaceInScene(EkzGeometry* pGeometry, std::initializer_list<const char*> pStacks)
    {
        // The node is created in the scene and hung under its root, since conversion finds the
        // stacks by way of the geometry's node. An empty stack list gives a scene without
        // animation.
        EkzScene* lScene = EkzScene::Create(mManager, "scene");
        EkzNode* lNode = EkzNode::Create(lScene, "node");
        lScene->GetRootNode()->AddChild(lNode);
        lNode->SetNodeAttribute(pGeometry);
        for (const char* lName : pStacks)
        {
            EkzAnimStack* lStack = EkzAnimStack::Create(lScene, lName);
            // Being created on the stack makes the layer a source of that stack, which is how a
            // test can fetch it later.
            EkzAnimLayer::Create(lStack, "layer");
        }
        return lScene;
    }

    // Lists the target names in order of blend shape, channel and target. The channel loop has no
    // count to go by: it ends when GetShapeCount answers -1 for an index past the last channel. An
    // empty channel answers 0 and is passed over, so the two results must stay distinct or
    // channels after an empty one would be missed.
    static std::vector<std::string> ShapeNames(EkzGeometry& pGeometry)
    {
        std::vector<std::string> lNames;
        // Counts blend shapes alone, matching the first index of GetShape, which does not number
        // other deformers.
        const int lBlendShapes = pGeometry.GetDeformerCount(EkzDeformer::eBlendShape);
        for (int b = 0; b < lBlendShapes; ++b)
            for (int c = 0; pGeometry.GetShapeCount(b, c) >= 0; ++c)
                for (int t = 0; t < pGeometry.GetShapeCount(b, c); ++t)
                    lNames.push_back(pGeometry.GetShape(b, c, t)->GetName());
        return lNames;
    }
};

TEST_F(EkzGeometryShapesTest, TargetsAreReachedByBlendShapeChannelAndTarget)
{
    EkzGeometry* lGeometry = EkzGeometry::Create(mManager, "g");
    // The skin comes first in the deformer list, yet blend shape 0 must still be the one holding
    // "a" and "b".
    lGeometry->AddDeformer(EkzSkin::Create(mManager, "skin"));
    AddBlendShape(lGeometry, {{"a", "b"}, {}});
    AddBlendShape(lGeometry, {{"c"}});
    EXPECT_EQ(lGeometry->GetShapeCount(), 3);

    EkzStatus lStatus;
    EkzShape* lNew = EkzShape::Create(mManager, "new");
    // Channel 1 of the first blend shape is the empty one, so the new shape becomes its target 0
    // and 40.0 its full weight. In the flattened list it therefore falls between "b" and "c".
    EXPECT_TRUE(lGeometry->AddShape(0, 1, lNew, 40.0, &lStatus));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);
    EXPECT_EQ(lGeometry->GetShape(0, 1, 0), lNew);
    EkzBlendShapeChannel* lChannel = lNew->GetBlendShapeChannel();
    EXPECT_EQ(lChannel->GetTargetShapeFullWeights()[0], 40.0);
    EXPECT_EQ(ShapeNames(*lGeometry), (std::vector<std::string>{"a", "b", "new", "c"}));

    EXPECT_FALSE(lGeometry->AddShape(0, 0, nullptr, 100.0, &lStatus));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eInvalidParameter);
    struct Case
    {
        int mBlendShape;
        int mChannel;
        int mTarget;
    };
    // With two blend shapes, two channels in the first and two targets in its first channel, each
    // case breaks one index: just past the end for {2, 0, 0}, {0, 2, 0} and {0, 0, 2}, negative
    // for the others.
    for (const Case& lCase : {Case{2, 0, 0}, Case{-1, 0, 0}, Case{0, 2, 0}, Case{1, -1, 0}, Case{0, 0, 2}})
    {
        SCOPED_TRACE(testing::Message()
                     << lCase.mBlendShape << " " << lCase.mChannel << " " << lCase.mTarget);
        // Cleared on each round so that an error left by the case before cannot satisfy the check.
        lStatus.Clear();
        EXPECT_EQ(lGeometry->GetShape(lCase.mBlendShape, lCase.mChannel, lCase.mTarget, &lStatus), nullptr);
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eIndexOutOfRange);
    }
    EXPECT_EQ(lGeometry->GetShapeCount(0, 5, &lStatus), -1);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eIndexOutOfRange);
    // The status still holds the error of the previous call, so this also shows that a successful
    // call sets it back.
    EXPECT_EQ(lGeometry->GetShapeCount(0, 0, &lStatus), 2);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);
    EXPECT_FALSE(lGeometry->AddShape(3, 0, EkzShape::Create(mManager, "x"), 100.0, &lStatus));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eIndexOutOfRange);
}

TEST_F(EkzGeometryShapesTest, DefaultShapesAndCurvesGoThroughTheChannelsPercent)
{
    EkzGeometry* lGeometry = EkzGeometry::Create(mManager, "g");
    AddBlendShape(lGeometry, {{"a"}});
    lGeometry->SetDefaultShape(0, 0, 25.0);
    EXPECT_EQ(lGeometry->GetDefaultShape(0, 0), 25.0);
    // There is no channel 9: the value is dropped, and reading it back gives 0.0 instead of an
    // error.
    lGeometry->SetDefaultShape(0, 9, 50.0);
    EXPECT_EQ(lGeometry->GetDefaultShape(0, 9), 0.0);
    EXPECT_EQ(lGeometry->GetDefaultShape(nullptr), 0.0);

    EkzStatus lStatus;
    // A missing layer is reported before anything is looked up and has its own code, eFailure,
    // apart from the one for a bad index.
    EXPECT_EQ(lGeometry->GetShapeChannel(0, 0, nullptr, true, &lStatus), nullptr);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(mManager, "layer");
    EXPECT_EQ(lGeometry->GetShapeChannel(0, 3, lLayer, false, &lStatus), nullptr);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eIndexOutOfRange);
    // No curve node is held while the animation curve nodes cannot be made.
    EXPECT_EQ(lGeometry->GetShapeChannel(0, 0, lLayer, false, &lStatus), nullptr);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);

    // Fetched before ClearShape, because afterwards the geometry no longer leads to it.
    EkzBlendShape* lBlendShape =
        static_cast<EkzBlendShape*>(lGeometry->GetDeformer(0, EkzDeformer::eBlendShape));
    lGeometry->AddDeformer(EkzSkin::Create(mManager, "skin"));
    // Detaches the blend shapes and leaves the skin. The blend shape object itself lives on with
    // its channel, so the pointer above may still be used.
    lGeometry->ClearShape();
    EXPECT_EQ(lGeometry->GetDeformerCount(EkzDeformer::eBlendShape), 0);
    EXPECT_EQ(lGeometry->GetDeformerCount(), 1);
    EXPECT_EQ(lBlendShape->GetBlendShapeChannelCount(), 1);
}

// The pivot turns by 90 degrees about z and then moves by 1 along x. Point (1, 0, 0) turns to (0,
// 1, 0) and moves to (1, 1, 0); point (0, 2, 0) turns to (-2, 0, 0) and moves to (-1, 0, 0).
// Target points go the same way, but a normal is a direction, so it is turned and not moved.
TEST_F(EkzGeometryShapesTest, ApplyPivotBakesPointsFullTargetsAndNormals)
{
    EkzGeometry* lGeometry = EkzGeometry::Create(mManager, "g");
    lGeometry->InitControlPoints(2);
    lGeometry->SetControlPointAt(EkzVector4(1, 0, 0, 1), 0);
    lGeometry->SetControlPointAt(EkzVector4(0, 2, 0, 1), 1);
    lGeometry->InitNormals(1);
    lGeometry->GetLayer(0)->GetNormals()->GetDirectArray().SetAt(0, EkzVector4(1, 0, 0, 0));
    AddBlendShape(lGeometry, {{"full", "sparse"}});
    EkzShape* lFull = lGeometry->GetShape(0, 0, 0);
    lFull->InitControlPoints(2);
    lFull->SetControlPointAt(EkzVector4(1, 1, 0, 1), 1);
    EkzShape* lSparse = lGeometry->GetShape(0, 0, 1);
    // One point against the geometry's two: a target whose count differs is left out of the
    // baking, as the unchanged point shows at the end.
    lSparse->InitControlPoints(1);
    lSparse->SetControlPointAt(EkzVector4(1, 0, 0, 1), 0);

    // No pivot has been set yet, so baking leaves the points exactly as they are.
    lGeometry->ApplyPivot();
    EXPECT_EQ(lGeometry->GetControlPointAt(0), EkzVector4(1, 0, 0, 1));

    EkzAMatrix lPivot;
    lPivot.SetT(EkzVector4(1, 0, 0, 0));
    lPivot.SetR(EkzVector4(0, 0, 90, 0));
    lGeometry->SetPivot(lPivot);
    lGeometry->ApplyPivot();
    // The rotation goes through sine and cosine, which do not give exact zeros at 90 degrees,
    // hence a tolerance instead of equality.
    auto lNear = [](const EkzVector4& pA, const EkzVector4& pB)
    {
        for (int i = 0; i < 4; ++i)
            if (std::fabs(pA[i] - pB[i]) > 1e-9)
                return false;
        return true;
    };
    EXPECT_TRUE(lNear(lGeometry->GetControlPointAt(0), EkzVector4(1, 1, 0, 1)));
    EXPECT_TRUE(lNear(lGeometry->GetControlPointAt(1), EkzVector4(-1, 0, 0, 1)));
    EXPECT_TRUE(lNear(lFull->GetControlPointAt(1), EkzVector4(0, 1, 0, 1)));
    EXPECT_EQ(lSparse->GetControlPointAt(0), EkzVector4(1, 0, 0, 1));
    EXPECT_TRUE(
        lNear(lGeometry->GetLayer(0)->GetNormals()->GetDirectArray().GetAt(0), EkzVector4(0, 1, 0, 0)));
    EkzAMatrix lAfter;
    // Baking does not reset the pivot: GetPivot still returns the matrix that was applied.
    EXPECT_EQ(lGeometry->GetPivot(lAfter), lPivot);
}

TEST_F(EkzGeometryShapesTest, ShapeChannelNamesTakeTheSuffixOnce)
{
    EkzGeometry* lGeometry = EkzGeometry::Create(mManager, "g");
    // The index counts from zero and the name from one, padded to two digits: 0 gives 01 and 99
    // gives 100. A negative index gives an empty string.
    EXPECT_STREQ(lGeometry->CreateShapeChannelName(0).Buffer(), "Shape 01 (Shape)");
    EXPECT_STREQ(lGeometry->CreateShapeChannelName(99).Buffer(), "Shape 100 (Shape)");
    EXPECT_STREQ(lGeometry->CreateShapeChannelName(-1).Buffer(), "");
    struct Case
    {
        const char* mName;
        const char* mExpected;
    };
    // Trailing blanks and tabs are dropped before the suffix is looked for, so "Smile (Shape)  "
    // is not given a second one. The suffix includes its leading space; "(Shape)" has none, counts
    // as a plain name and is extended.
    for (const Case& lCase :
         {Case{"Smile", "Smile (Shape)"}, Case{"Smile  \t", "Smile (Shape)"},
          Case{"Smile (Shape)  ", "Smile (Shape)"}, Case{"", " (Shape)"}, Case{"(Shape)", "(Shape) (Shape)"}})
        EXPECT_STREQ(lGeometry->CreateShapeChannelName(EkzString(lCase.mName)).Buffer(), lCase.mExpected)
            << lCase.mName;
}

TEST_F(EkzGeometryShapesTest, ShapeNamesConvertedForEachStackComeBackOnReversal)
{
    EkzGeometry* lGeometry = EkzGeometry::Create(mManager, "g");
    AddBlendShape(lGeometry, {{"Smile"}, {"Frown"}});
    // Without a node nothing is converted.
    lGeometry->ConvertShapeNamesToV5Format(EkzString("Take 001"));
    EXPECT_EQ(ShapeNames(*lGeometry), (std::vector<std::string>{"Smile", "Frown"}));

    PlaceInScene(lGeometry, {"Take 001", "Take 002"});
    // An empty name matches no stack, so the shapes keep their names although the geometry now
    // sits in a scene.
    lGeometry->ConvertShapeNamesToV5Format(EkzString(""));
    EXPECT_EQ(ShapeNames(*lGeometry), (std::vector<std::string>{"Smile", "Frown"}));

    lGeometry->ClearTemporaryShapeNames();
    lGeometry->ConvertShapeNamesToV5Format(EkzString("Take 001"));
    EXPECT_EQ(ShapeNames(*lGeometry), (std::vector<std::string>{"Shape 01", "Shape 02"}));
    // The shapes already carry their converted names here. Converting for a second stack must
    // neither number them anew nor lose the names "Smile" and "Frown" recorded by the first.
    lGeometry->ConvertShapeNamesToV5Format(EkzString("Take 002"));
    EXPECT_EQ(ShapeNames(*lGeometry), (std::vector<std::string>{"Shape 01", "Shape 02"}));
    // Both stacks are reversed, in the order in which they were converted, and the original names
    // are back afterwards.
    lGeometry->RevertShapeNamesToV6Format(EkzString("Take 001"));
    lGeometry->RevertShapeNamesToV6Format(EkzString("Take 002"));
    EXPECT_EQ(ShapeNames(*lGeometry), (std::vector<std::string>{"Smile", "Frown"}));
    lGeometry->ClearTemporaryShapeNames();

    // After the lists are cleared a reversal has nothing to restore.
    lGeometry->ConvertShapeNamesToV5Format(EkzString("Take 001"));
    // Discards the recorded names while the shapes are still converted, which makes the conversion
    // permanent: the reversal below leaves "Shape 01" and "Shape 02".
    lGeometry->ClearTemporaryShapeNames();
    lGeometry->RevertShapeNamesToV6Format(EkzString("Take 001"));
    EXPECT_EQ(ShapeNames(*lGeometry), (std::vector<std::string>{"Shape 01", "Shape 02"}));
}

TEST_F(EkzGeometryShapesTest, PerIndexConversionsRecordAtTheirIndex)
{
    EkzGeometry* lGeometry = EkzGeometry::Create(mManager, "g");
    AddBlendShape(lGeometry, {{"A", "B", "C"}});
    PlaceInScene(lGeometry, {"take"});
    // Converts the third target alone. The number comes from its position, hence "Shape 03" though
    // it is the first to be renamed.
    lGeometry->ConvertShapeNamesToV5Format(EkzString("take"), 2);
    EXPECT_EQ(ShapeNames(*lGeometry), (std::vector<std::string>{"A", "B", "Shape 03"}));
    lGeometry->ConvertShapeNamesToV5Format(EkzString("take"), 0);
    // Index 7 is past the three targets and has no effect. Recording 2 before 0 leaves a gap at 1,
    // and the reversal must still give "A" and "C" back to their own places and leave the
    // unconverted "B" alone.
    lGeometry->ConvertShapeNamesToV5Format(EkzString("take"), 7);
    lGeometry->RevertShapeNamesToV6Format(EkzString("take"));
    EXPECT_EQ(ShapeNames(*lGeometry), (std::vector<std::string>{"A", "B", "C"}));
}

// A mesh takes the same calls as a plain geometry, but its shapes are not renamed in either
// direction.
TEST_F(EkzGeometryShapesTest, MeshShapesKeepTheirNames)
{
    EkzMesh* lMesh = EkzMesh::Create(mManager, "m");
    AddBlendShape(lMesh, {{"Smile"}});
    PlaceInScene(lMesh, {"take"});
    lMesh->ConvertShapeNamesToV5Format(EkzString("take"));
    EXPECT_EQ(ShapeNames(*lMesh), (std::vector<std::string>{"Smile"}));
    lMesh->RevertShapeNamesToV6Format(EkzString("take"));
    EXPECT_EQ(ShapeNames(*lMesh), (std::vector<std::string>{"Smile"}));
    // Without curve nodes there is nothing to move.
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(mManager, "layer");
    lMesh->CleanShapeChannels(lLayer);
    lMesh->CleanShapeChannels(nullptr);
    EXPECT_EQ(ShapeNames(*lMesh), (std::vector<std::string>{"Smile"}));
}

TEST_F(EkzGeometryShapesTest, ShapeChannelPropertiesAreMadeOnce)
{
    EkzGeometry* lGeometry = EkzGeometry::Create(mManager, "g");
    EkzString lName("Smile");
    lGeometry->CreateShapeChannelProperties(lName);
    EkzPropertyT<double> lProperty = lGeometry->RootProperty.Find("Smile", true);
    ASSERT_TRUE(lProperty.IsValid());
    EXPECT_TRUE(lProperty.GetFlag(EkzPropertyFlags::eAnimatable));
    EXPECT_EQ(lProperty.Get(), 0.0);
    // A value other than the initial 0.0 shows that the second call finds the existing property
    // and does not recreate or reset it.
    lProperty.Set(12.0);
    lGeometry->CreateShapeChannelProperties(lName);
    EXPECT_EQ(EkzPropertyT<double>(lGeometry->RootProperty.Find("Smile", true)).Get(), 12.0);
    // Property names are matched by case, so "smile" does not find "Smile".
    EXPECT_FALSE(lGeometry->RootProperty.Find("smile", true).IsValid());
}

TEST_F(EkzGeometryShapesTest, AnimatedShapesRenameTheirCurveNodes)
{
    EkzGeometry* lGeometry = EkzGeometry::Create(mManager, "g");
    EkzBlendShape* lBlendShape = AddBlendShape(lGeometry, {{"Smile"}});
    EkzScene* lScene = PlaceInScene(lGeometry, {"take"});
    // A second stack with its own layer, so that the test can tell whether converting "take"
    // reaches curve nodes elsewhere.
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(EkzAnimStack::Create(lScene, "other"), "layer");
    EkzAnimStack* lTake = nullptr;
    // PlaceInScene returns just the scene, so the stack is searched for among the scene's sources.
    // The class is tested before the cast, since other kinds of object are connected there as
    // well.
    for (int i = 0; i < lScene->RootProperty.GetSrcObjectCount(); ++i)
    {
        EkzObject* lSource = lScene->RootProperty.GetSrcObject(i);
        if (lSource->GetClassId().Is(EkzAnimStack::ClassId) && std::string(lSource->GetName()) == "take")
            lTake = static_cast<EkzAnimStack*>(lSource);
    }
    ASSERT_NE(lTake, nullptr);
    // The cast relies on PlaceInScene having created the layer as the first object on the stack.
    EkzAnimLayer* lTakeLayer = static_cast<EkzAnimLayer*>(lTake->RootProperty.GetSrcObject(0));
    ASSERT_NE(lTakeLayer, nullptr);
    EkzBlendShapeChannel* lChannel = lBlendShape->GetBlendShapeChannel(0);
    EkzAnimCurveNode* lCurveNode = lChannel->DeformPercent.GetCurveNode(lTakeLayer, true);
    ASSERT_NE(lCurveNode, nullptr);
    // A name that neither direction produces, so both checks below show a real renaming.
    lCurveNode->SetName("renamed");
    // A curve node of another stack is left alone.
    EkzAnimCurveNode* lOtherNode = lChannel->DeformPercent.GetCurveNode(lLayer, true);
    lOtherNode->SetName("untouched");

    lGeometry->ConvertShapeNamesToV5Format(EkzString("take"));
    EXPECT_EQ(ShapeNames(*lGeometry), (std::vector<std::string>{"Shape 01"}));
    // The names cross over: as the shape becomes "Shape 01", its curve node takes the shape's old
    // name. On reversal the shape is "Smile" again and the curve node gets the numbered channel
    // name, "Shape 01 (Shape)".
    EXPECT_STREQ(lCurveNode->GetName(), "Smile");
    lGeometry->RevertShapeNamesToV6Format(EkzString("take"));
    EXPECT_EQ(ShapeNames(*lGeometry), (std::vector<std::string>{"Smile"}));
    EXPECT_EQ(std::string(lCurveNode->GetName()), std::string(lGeometry->CreateShapeChannelName(0).Buffer()));
    EXPECT_STREQ(lOtherNode->GetName(), "untouched");
}

// Two properties belong to the target "Smile": one of the same name, and an older one with the
// suffix, "Smile (Shape)". Cleaning a layer moves the curves of the suffixed property to the plain
// one.
TEST_F(EkzGeometryShapesTest, CleaningAShapeChannelMovesItsCurvesToTheTarget)
{
    EkzGeometry* lGeometry = EkzGeometry::Create(mManager, "g");
    AddBlendShape(lGeometry, {{"Smile"}});
    EkzScene* lScene = PlaceInScene(lGeometry, {});
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(EkzAnimStack::Create(lScene, "take"), "layer");
    EkzString lName("Smile");
    lGeometry->CreateShapeChannelProperties(lName);
    EkzProperty lTarget = lGeometry->RootProperty.Find("Smile", true);
    EkzProperty lLegacy =
        EkzProperty::Create(lGeometry, EkzDoubleDT, lGeometry->CreateShapeChannelName(lName).Buffer());
    // CreateShapeChannelProperties sets this flag on the plain property; the one made by hand
    // needs it set here, before its curve node is requested.
    lLegacy.ModifyFlag(EkzPropertyFlags::eAnimatable, true);
    EkzAnimCurveNode* lTargetNode = lTarget.GetCurveNode(lLayer, true);
    EkzAnimCurveNode* lLegacyNode = lLegacy.GetCurveNode(lLayer, true);
    ASSERT_TRUE(lTargetNode && lLegacyNode);
    EkzAnimCurve* lCurve = lLegacy.GetCurve(lLayer, true);
    ASSERT_NE(lCurve, nullptr);
    // A key gives the curve some animation, which the IsAnimated check at the end looks for on the
    // target.
    lCurve->KeyAdd(EkzTime(0));

    lGeometry->CleanShapeChannels(lLayer);
    // The very same curve object is now on the target's node, so it was moved and not copied. The
    // old property loses its curve node, while the target keeps the one it had.
    EXPECT_EQ(lTargetNode->GetCurve(0), lCurve);
    EXPECT_EQ(lLegacy.GetCurveNode(lLayer, false), nullptr);
    EXPECT_EQ(lTarget.GetCurveNode(lLayer, false), lTargetNode);
    EXPECT_TRUE(lTarget.IsAnimated(lLayer));
}
