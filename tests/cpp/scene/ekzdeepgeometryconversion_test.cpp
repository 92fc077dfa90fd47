/*
 * Checks how geometry and whole scenes are carried from one axis system to another, both through
 * the DeepConvert functions called directly and through the scene conversions that call on them by
 * attribute type. The fixture builds one small mesh, and the tests often store each value's own
 * position in it, so a reordered array reads directly as a permutation. Converting values and
 * reversing winding are two separate calls when made by hand, whereas DeepConvertScene is expected
 * to do both. Results are mostly compared exactly, because the conversions used here just swap or
 * negate axes.
 */
#include "ekzsdk/scene/ekzdeepgeometryconversion.h"

#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/ekzaxissystem.h"
#include "ekzsdk/scene/ekzconversionmatrix.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcamerastereo.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"
#include "ekzsdk/scene/geometry/ekztrimnurbssurface.h"

#include "scene/geometry/meshtesthelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Drops the fourth component, so a test that cares about it has to check index 3 itself. The
// vectors are compared with ==, without a tolerance.
std::vector<double> XYZ(const EkzVector4& pValue)
{
    return {pValue[0], pValue[1], pValue[2]};
}

std::vector<double> XYZ(const EkzDouble3& pValue)
{
    return {pValue[0], pValue[1], pValue[2]};
}

class EkzDeepGeometryConversionTest : public MeshTestBase
{
protected:
    // A triangle and a quad sharing points 0 and 2.
    void TriangleAndQuad()
    {
        // Five control points give seven polygon vertices: the triangle takes positions 0 to 2 and
        // the quad 3 to 6. Per-vertex arrays in the tests are laid out by these positions.
        Points({EkzVector4(1, 2, 3, 1), EkzVector4(1, 0, 0, 1), EkzVector4(1, 1, 0, 1),
                EkzVector4(0, 1, 0, 1), EkzVector4(-1, -1, 0, 1)});
        Polygon({0, 1, 2});
        Polygon({0, 2, 3, 4});
    }

    // Adds an element to layer 0 and fills its direct array in the given order. The cast is
    // unchecked, so pType, pUV and E must agree on the kind of element. With an indexed reference
    // mode the caller still has to fill the index array.
    template <class T, class E>
    E* PerVertex(EkzLayerElement::EType pType, bool pUV, const std::vector<T>& pValues,
                 EkzLayerElement::EReferenceMode pMode = EkzLayerElement::eDirect)
    {
        E* lElement = static_cast<E*>(Layer0()->CreateLayerElementOfType(pType, pUV));
        lElement->SetMappingMode(EkzLayerElement::eByPolygonVertex);
        lElement->SetReferenceMode(pMode);
        for (const T& lValue : pValues)
            lElement->GetDirectArray().Add(lValue);
        return lElement;
    }

    // The tests call this ahead of PerVertex, which adds its element to layer 0. An existing layer
    // is kept, so calling it twice does no harm.
    void MakeLayer()
    {
        if (mMesh->GetLayerCount() == 0)
            mMesh->CreateLayer();
    }

    // By the results expected below, mLeft negates X, taking (1, 2, 3) to (-1, 2, 3), and mZUp
    // turns about X, taking (x, y, z) to (x, -z, y). The first is a mirror and so needs the
    // winding reversed; the second is a plain rotation.
    const EkzConversionMatrix mLeft{EkzAxisSystem::Kinestra, EkzAxisSystem::DirectX};
    const EkzConversionMatrix mZUp{EkzAxisSystem::Kinestra, EkzAxisSystem::TuvoZUp};
};
} // namespace

TEST_F(EkzDeepGeometryConversionTest, AHandednessChangeMirrorsPointsAndReversesWindingWithItsData)
{
    TriangleAndQuad();
    MakeLayer();
    // U is the value's position in the array, and red below is a tenth of it, so both lists show
    // where each entry ended up.
    auto* lUV = PerVertex<EkzVector2, EkzLayerElementUV>(
        EkzLayerElement::eTextureDiffuse, true,
        {EkzVector2(0, 0), EkzVector2(1, 0), EkzVector2(2, 0), EkzVector2(3, 0), EkzVector2(4, 0),
         EkzVector2(5, 0), EkzVector2(6, 0)});
    auto* lColor = PerVertex<EkzColor, EkzLayerElementVertexColor>(
        EkzLayerElement::eVertexColor, false,
        {EkzColor(0, 0, 0), EkzColor(0.1, 0, 0), EkzColor(0.2, 0, 0), EkzColor(0.3, 0, 0),
         EkzColor(0.4, 0, 0), EkzColor(0.5, 0, 0), EkzColor(0.6, 0, 0)});
    EkzLayerElementNormal* lByPoint = static_cast<EkzLayerElementNormal*>(
        Layer0()->CreateLayerElementOfType(EkzLayerElement::eNormal, false));
    lByPoint->SetMappingMode(EkzLayerElement::eByControlPoint);
    for (int i = 0; i < 5; ++i)
        lByPoint->GetDirectArray().Add(EkzVector4(i, 0, 1, 0));
    // The box is symmetrical about the origin. Mirroring alone would give X from 1 to -1; with the
    // corners put back in order it reads the same as before, which is what the test expects.
    mMesh->BBoxMin.Set(EkzDouble3(-1, -2, -3));
    mMesh->BBoxMax.Set(EkzDouble3(1, 2, 3));

    DeepConvertGeometry(*mMesh, mLeft, false);
    DeepConvertChangeMeshWinding(*mMesh);

    EXPECT_EQ(XYZ(mMesh->GetControlPointAt(0)), (std::vector<double>{-1, 2, 3}));
    EXPECT_EQ(mMesh->GetControlPointAt(0)[3], 1.0);
    // Reversal keeps a polygon's first vertex and turns the rest round: {0, 1, 2} becomes {0, 2,
    // 1} and {0, 2, 3, 4} becomes {0, 4, 3, 2}.
    EXPECT_EQ(PolygonVertices(*mMesh), (std::vector<int>{0, 2, 1, 0, 4, 3, 2}));
    std::vector<double> lU;
    for (const EkzVector2& lValue : Values(lUV->GetDirectArray()))
        lU.push_back(lValue[0]);
    // The same permutation applied to positions: the triangle's 0, 1, 2 become 0, 2, 1 and the
    // quad's 3, 4, 5, 6 become 3, 6, 5, 4. Data left behind would belong to the wrong corners.
    EXPECT_EQ(lU, (std::vector<double>{0, 2, 1, 3, 6, 5, 4}));
    std::vector<double> lRed;
    for (const EkzColor& lValue : Values(lColor->GetDirectArray()))
        lRed.push_back(lValue.mRed);
    EXPECT_EQ(lRed, (std::vector<double>{0, 0.2, 0.1, 0.3, 0.6, 0.5, 0.4}));
    // By control point: converted in place, never reordered.
    EXPECT_EQ(XYZ(lByPoint->GetDirectArray().GetAt(3)), (std::vector<double>{-3, 0, 1}));
    EXPECT_EQ(XYZ(mMesh->BBoxMin.Get()), (std::vector<double>{-1, -2, -3}));
    EXPECT_EQ(XYZ(mMesh->BBoxMax.Get()), (std::vector<double>{1, 2, 3}));
}

TEST_F(EkzDeepGeometryConversionTest, AnIndexedNormalElementHasOnlyItsIndicesReordered)
{
    TriangleAndQuad();
    MakeLayer();
    // Two normals are shared by seven polygon vertices, so the direct array has no per-vertex
    // order to reverse. Moving its entries as well would change what the indices refer to.
    auto* lNormals = PerVertex<EkzVector4, EkzLayerElementNormal>(
        EkzLayerElement::eNormal, false, {EkzVector4(1, 0, 0, 0), EkzVector4(0, 1, 0, 0)},
        EkzLayerElement::eIndexToDirect);
    for (int lIndex : {0, 1, 0, 1, 0, 1, 1})
        lNormals->GetIndexArray().Add(lIndex);
    DeepConvertChangeMeshWinding(*mMesh);
    // The triangle's indices 0, 1, 0 become 0, 0, 1 and the quad's 1, 0, 1, 1 become 1, 1, 1, 0.
    EXPECT_EQ(Values(lNormals->GetIndexArray()), (std::vector<int>{0, 0, 1, 1, 1, 1, 0}));
    DeepConvertGeometryBase(*mMesh, mZUp, true);
    EXPECT_EQ(XYZ(lNormals->GetDirectArray().GetAt(1)), (std::vector<double>{0, 0, 1}));
    // The normal was added with a fourth component of 0 and is expected to read 1 after the
    // conversion.
    EXPECT_EQ(lNormals->GetDirectArray().GetAt(1)[3], 1.0);
    // Skipped control points stay.
    EXPECT_EQ(XYZ(mMesh->GetControlPointAt(0)), (std::vector<double>{1, 2, 3}));
}

TEST_F(EkzDeepGeometryConversionTest, ShortArraysKeepThePolygonRangesTheyCannotHold)
{
    TriangleAndQuad();
    MakeLayer();
    // Room for the triangle only: the quad's range passes the end.
    auto* lUV = PerVertex<EkzVector2, EkzLayerElementUV>(
        EkzLayerElement::eTextureDiffuse, true,
        {EkzVector2(0, 0), EkzVector2(1, 0), EkzVector2(2, 0), EkzVector2(3, 0), EkzVector2(4, 0)});
    // The index array gets a single entry, fewer than either polygon needs, so the 7 has to stay
    // where it is.
    auto* lHoles = PerVertex<bool, EkzLayerElementHole>(EkzLayerElement::eHole, false, {true, false},
                                                        EkzLayerElement::eIndex);
    lHoles->GetIndexArray().Add(7);
    DeepConvertChangeMeshWinding(*mMesh);
    std::vector<double> lU;
    for (const EkzVector2& lValue : Values(lUV->GetDirectArray()))
        lU.push_back(lValue[0]);
    EXPECT_EQ(lU, (std::vector<double>{0, 2, 1, 3, 4}));
    EXPECT_EQ(Values(lHoles->GetIndexArray()), (std::vector<int>{7}));

    EkzLayerElementArrayTemplate<int> lIndices;
    for (int i = 0; i < 4; ++i)
        lIndices.Add(i);
    // The arguments are a count and a start. Four entries from 1 would run to 5 in an array of 4,
    // a count of 0 has nothing to turn, and a start of -1 lies before the array; none of the three
    // may change it.
    DeepConvertChangeWindingOrder(4, 1, lIndices);
    DeepConvertChangeWindingOrder(0, 0, lIndices);
    DeepConvertChangeWindingOrder(3, -1, lIndices);
    EXPECT_EQ(Values(lIndices), (std::vector<int>{0, 1, 2, 3}));
    DeepConvertChangeWindingOrder(4, 0, lIndices);
    EXPECT_EQ(Values(lIndices), (std::vector<int>{0, 3, 2, 1}));
}

TEST_F(EkzDeepGeometryConversionTest, TheDeepSceneConversionPicksEachAttributesOperation)
{
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    ASSERT_EQ(lScene->GetGlobalSettings().GetAxisSystem(), EkzAxisSystem::Kinestra);
    // Hangs a new node under the root and gives it the attribute, so that the attribute is part of
    // the node tree of lScene.
    auto lNodeWith = [&](const char* pName, EkzNodeAttribute* pAttribute)
    {
        EkzNode* lNode = EkzNode::Create(lScene, pName);
        lScene->GetRootNode()->AddChild(lNode);
        lNode->SetNodeAttribute(pAttribute);
        return lNode;
    };
    EkzMesh* lMesh = EkzMesh::Create(lScene, "mesh");
    lMesh->InitControlPoints(3);
    lMesh->SetControlPointAt(EkzVector4(1, 2, 3, 1), 0);
    lMesh->BeginPolygon();
    for (int i = 0; i < 3; ++i)
        lMesh->AddPolygon(i);
    lMesh->EndPolygon();
    lNodeWith("meshNode", lMesh);
    EkzNurbsCurve* lFlat = static_cast<EkzNurbsCurve*>(
        mManager->CreateNewObjectFromClassId(EkzNurbsCurve::ClassId, "flat", lScene));
    // A 2D curve's points are expected to come through unchanged, so X stays 1 where the mesh's X
    // turns to -1.
    lFlat->SetDimension(EkzNurbsCurve::e2D);
    lFlat->InitControlPoints(1);
    lFlat->SetControlPointAt(EkzVector4(1, 2, 0, 1), 0);
    lNodeWith("flatNode", lFlat);
    EkzTrimNurbsSurface* lTrim = static_cast<EkzTrimNurbsSurface*>(
        mManager->CreateNewObjectFromClassId(EkzTrimNurbsSurface::ClassId, "trim", lScene));
    lTrim->InitControlPoints(1);
    lTrim->SetControlPointAt(EkzVector4(1, 2, 3, 1), 0);
    lTrim->BBoxMax.Set(EkzDouble3(1, 2, 3));
    lNodeWith("trimNode", lTrim);
    EkzMarker* lMarker = EkzMarker::Create(lScene, "marker");
    lMarker->IKPivot.Set(EkzDouble3(1, 2, 3));
    lNodeWith("markerNode", lMarker);
    EkzCameraStereo* lRig = EkzCameraStereo::Create(lScene, "rig");
    lRig->Position.Set(EkzDouble3(1, 2, 3));
    EkzNode* lRigNode = lNodeWith("rigNode", lRig);
    EkzLight* lLight = EkzLight::Create(lScene, "light");
    lLight->LightType.Set(EkzLight::ePoint);
    EkzNode* lLightNode = lNodeWith("lightNode", lLight);

    // Objects of another scene connected to this one are not this scene's to rewrite.
    EkzScene* lOther = EkzScene::Create(mManager, "other");
    EkzMesh* lForeign = EkzMesh::Create(lOther, "foreign");
    lForeign->InitControlPoints(1);
    lForeign->SetControlPointAt(EkzVector4(1, 2, 3, 1), 0);
    // This link makes the other scene reachable from lScene, so the conversion has to tell
    // ownership from mere connection.
    lScene->RootProperty.ConnectSrcObject(lOther);

    EkzAxisSystem::DirectX.DeepConvertScene(lScene);
    EXPECT_EQ(lScene->GetGlobalSettings().GetAxisSystem(), EkzAxisSystem::DirectX);
    EXPECT_EQ(XYZ(lMesh->GetControlPointAt(0)), (std::vector<double>{-1, 2, 3}));
    EXPECT_EQ(PolygonVertices(*lMesh), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(XYZ(lFlat->GetControlPointAt(0)), (std::vector<double>{1, 2, 0}));
    EXPECT_EQ(XYZ(lTrim->GetControlPointAt(0)), (std::vector<double>{1, 2, 3}));
    // The box is converted and put back in order.
    EXPECT_EQ(XYZ(lTrim->BBoxMin.Get()), (std::vector<double>{-1, 0, 0}));
    EXPECT_EQ(XYZ(lTrim->BBoxMax.Get()), (std::vector<double>{0, 2, 3}));
    EXPECT_EQ(XYZ(lMarker->IKPivot.Get()), (std::vector<double>{-1, 2, 3}));
    EXPECT_EQ(XYZ(lRig->Position.Get()), (std::vector<double>{-1, 2, 3}));
    EXPECT_EQ(XYZ(lForeign->GetControlPointAt(0)), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(lOther->GetGlobalSettings().GetAxisSystem(), EkzAxisSystem::Kinestra);

    // The rig looks along its own axis: its post-rotation takes the mirror with it; a point light's
    // goes through the plain conversion.
    EkzAMatrix lRigPost;
    // Compared as a matrix because different Euler angles can describe the same rotation. The
    // expected diagonal is a half turn about Y; the tolerance allows for rounding in the
    // trigonometry.
    lRigPost.SetR(lRigNode->GetPostRotation(EkzNode::eSourcePivot));
    const double lDiagonal[3] = {-1.0, 1.0, -1.0};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(lRigPost.Get(i, i), lDiagonal[i], 1e-12) << i;
    EXPECT_EQ(XYZ(lLightNode->GetPostRotation(EkzNode::eSourcePivot)), (std::vector<double>{0, 0, 0}));

    // A second call to the same system does nothing.
    EkzAxisSystem::DirectX.DeepConvertScene(lScene);
    EkzAxisSystem::DirectX.DeepConvertScene(nullptr);
    // Mirroring a second time would bring X back to 1.
    EXPECT_EQ(XYZ(lMesh->GetControlPointAt(0)), (std::vector<double>{-1, 2, 3}));
}

TEST_F(EkzDeepGeometryConversionTest, TheShallowConversionTreatsAStereoRigAsACamera)
{
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    EkzNode* lTop = EkzNode::Create(lScene, "top");
    lScene->GetRootNode()->AddChild(lTop);
    EkzNode* lRigNode = EkzNode::Create(lScene, "rigNode");
    lTop->AddChild(lRigNode);
    EkzCameraStereo* lRig = EkzCameraStereo::Create(lScene, "rig");
    lRig->Position.Set(EkzDouble3(1, 2, 3));
    lRigNode->SetNodeAttribute(lRig);
    lTop->LclTranslation.Set(EkzDouble3(1, 2, 3));
    EkzAxisSystem::TuvoZUp.ConvertScene(lScene);
    // The shallow conversion rewrites the translation of a node directly under the root, (x, y, z)
    // to (x, -z, y), and gives that node the matching quarter turn as a pre-rotation. The rig's
    // own Position is converted too, although its node lies one level further down.
    EXPECT_EQ(XYZ(lTop->LclTranslation.Get()), (std::vector<double>{1, -3, 2}));
    EXPECT_NEAR(lTop->GetPreRotation(EkzNode::eSourcePivot)[0], 90.0, 1e-12);
    EXPECT_EQ(XYZ(lRig->Position.Get()), (std::vector<double>{1, -3, 2}));
}

TEST_F(EkzDeepGeometryConversionTest, ShapeNormalsFollowTheirBaseMeshsPolygons)
{
    TriangleAndQuad();
    EkzBlendShape* lBlendShape = EkzBlendShape::Create(mManager, "blend");
    mMesh->AddDeformer(lBlendShape);
    // The shape finds its base mesh through the chain of channel, blend shape and mesh, so these
    // links must be in place before GetBaseGeometry is asked.
    EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(mManager, "channel");
    lBlendShape->AddBlendShapeChannel(lChannel);
    EkzShape* lShape = EkzShape::Create(mManager, "target");
    lChannel->AddTargetShape(lShape);
    ASSERT_EQ(lShape->GetBaseGeometry(), mMesh);
    lShape->InitNormals();
    EkzLayerElementNormal* lNormals = lShape->GetElementNormal(0);
    ASSERT_NE(lNormals, nullptr);
    lNormals->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lNormals->SetReferenceMode(EkzLayerElement::eDirect);
    // One normal for each of the base mesh's seven polygon vertices, with X holding the position.
    // The shape itself is given no polygons.
    for (int i = 0; i < 7; ++i)
        lNormals->GetDirectArray().Add(EkzVector4(i, 0, 0, 0));
    DeepConvertChangeShapeNormalsWinding(*lShape);
    std::vector<double> lX;
    for (const EkzVector4& lNormal : Values(lNormals->GetDirectArray()))
        lX.push_back(lNormal[0]);
    EXPECT_EQ(lX, (std::vector<double>{0, 2, 1, 3, 6, 5, 4}));
    // The shape's own points are not its polygons: only the base mesh's ranges count.
    EXPECT_EQ(PolygonVertices(*mMesh), (std::vector<int>{0, 1, 2, 0, 2, 3, 4}));
}
