#include "ekzsdk/utils/ekzgeometryconverter.h"

#include "ekzsdk/core/math/ekzvector2.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include "scene/scenetesthelpers.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
class SurfaceConversionTest : public SceneTest
{
protected:
    EkzPatch* Patch(EkzPatch::EType pU, int pUCount, EkzPatch::EType pV, int pVCount, int pStep = 4)
    {
        EkzPatch* lPatch = EkzPatch::Create(mScene, "patch");
        lPatch->InitControlPoints(pUCount, pU, pVCount, pV);
        lPatch->SetStep(pStep, pStep);
        for (int r = 0; r < pVCount; ++r)
            for (int c = 0; c < pUCount; ++c)
                lPatch->SetControlPointAt(EkzVector4(c, r, (c + r) % 2, 1.0), r * pUCount + c);
        return lPatch;
    }

    // A skin with one cluster holding the given control points, all at weight 1.
    EkzCluster* Skin(EkzGeometry* pGeometry, const std::vector<int>& pIndices)
    {
        EkzSkin* lSkin = EkzSkin::Create(mScene, "skin");
        EkzCluster* lCluster = EkzCluster::Create(mScene, "cluster");
        lCluster->SetLink(Node("bone"));
        lCluster->SetLinkMode(EkzCluster::eNormalize);
        for (int i : pIndices)
            lCluster->AddControlPointIndex(i, 1.0);
        lSkin->AddCluster(lCluster);
        pGeometry->AddDeformer(lSkin);
        return lCluster;
    }

    static std::vector<int> Indices(const EkzCluster* pCluster)
    {
        const int* lIndices = pCluster->GetControlPointIndices();
        return std::vector<int>(lIndices, lIndices + pCluster->GetControlPointIndicesCount());
    }

    static EkzCluster* FirstCluster(EkzGeometry* pGeometry)
    {
        EkzSkin* lSkin = static_cast<EkzSkin*>(pGeometry->GetDeformer(0, EkzDeformer::eSkin));
        return lSkin ? lSkin->GetCluster(0) : nullptr;
    }
};

typedef SurfaceConversionTest SurfaceTriangulationTest;
} // namespace

TEST_F(SurfaceTriangulationTest, OpenBSplinePatchGivesTheGridTriangles)
{
    EkzNode* lNode = Node("n");
    EkzPatch* lPatch = Patch(EkzPatch::eBSpline, 4, EkzPatch::eBSpline, 4);
    lNode->SetNodeAttribute(lPatch);
    EkzGeometryConverter lConverter(mManager);
    EkzMesh* lMesh = static_cast<EkzMesh*>(lConverter.Triangulate(lPatch, true));
    ASSERT_NE(lMesh, nullptr);
    EXPECT_EQ(lNode->GetNodeAttribute(), lMesh);
    EXPECT_EQ(lMesh->GetControlPointsCount(), 25);
    ASSERT_EQ(lMesh->GetPolygonCount(), 32);
    EXPECT_EQ(lMesh->GetPolygonVertex(0, 0), 0);
    EXPECT_EQ(lMesh->GetPolygonVertex(0, 1), 5);
    EXPECT_EQ(lMesh->GetPolygonVertex(0, 2), 1);
    EkzLayerElementUV* lUVs = lMesh->GetLayer(0)->GetUVs();
    ASSERT_NE(lUVs, nullptr);
    EXPECT_EQ(lUVs->GetDirectArray().GetCount(), 64);
    const EkzVector2 lExpected[3] = {EkzVector2(0, 0), EkzVector2(0, 0.25), EkzVector2(0.25, 0)};
    for (int v = 0; v < 3; ++v)
    {
        const EkzVector2 lUV = lUVs->GetDirectArray().GetAt(lMesh->GetTextureUVIndex(0, v));
        EXPECT_DOUBLE_EQ(lUV[0], lExpected[v][0]);
        EXPECT_DOUBLE_EQ(lUV[1], lExpected[v][1]);
    }
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(lMesh->GetControlPointAt(i)[3], 1.0);
    EkzLayerElementNormal* lNormals = lMesh->GetLayer(0)->GetNormals();
    ASSERT_NE(lNormals, nullptr);
    EXPECT_EQ(lNormals->GetDirectArray().GetCount(), 25);
}

TEST_F(SurfaceTriangulationTest, ClosedDirectionsStitchTheirSeams)
{
    EkzGeometryConverter lConverter(mManager);
    // Closed in U: 8 columns from 2 closed B-spline points... 4 points at step 2; open V of 5 rows.
    EkzPatch* lPatch = Patch(EkzPatch::eBSpline, 4, EkzPatch::eLinear, 5, 2);
    lPatch->SetStep(2, 1);
    lPatch->SetClosed(true, false);
    EkzMesh* lMesh = lConverter.TriangulatePatchInternal(lPatch);
    ASSERT_NE(lMesh, nullptr);
    ASSERT_EQ(lMesh->GetControlPointsCount(), 40);
    ASSERT_EQ(lMesh->GetPolygonCount(), 64);
    // The seam quad of row 0 is the eighth quad.
    const int lSeam = 2 * 7;
    EXPECT_EQ(lMesh->GetPolygonVertex(lSeam, 0), 7);
    EXPECT_EQ(lMesh->GetPolygonVertex(lSeam, 1), 15);
    EXPECT_EQ(lMesh->GetPolygonVertex(lSeam, 2), 0);
    EXPECT_EQ(lMesh->GetPolygonVertex(lSeam + 1, 0), 0);
    EXPECT_EQ(lMesh->GetPolygonVertex(lSeam + 1, 1), 15);
    EXPECT_EQ(lMesh->GetPolygonVertex(lSeam + 1, 2), 8);
    const EkzLayerElementUV* lUVs = lMesh->GetLayer(0)->GetUVs();
    EXPECT_DOUBLE_EQ(lUVs->GetDirectArray().GetAt(lMesh->GetTextureUVIndex(lSeam, 0))[0], 7.0 / 8);
    EXPECT_DOUBLE_EQ(lUVs->GetDirectArray().GetAt(lMesh->GetTextureUVIndex(lSeam, 2))[0], 1.0);

    // Closed both ways: the corner quad ends the list.
    EkzPatch* lTorus = Patch(EkzPatch::eBSpline, 4, EkzPatch::eBSpline, 5, 1);
    lTorus->SetClosed(true, true);
    EkzMesh* lRing = lConverter.TriangulatePatchInternal(lTorus);
    ASSERT_NE(lRing, nullptr);
    const int X = 4;
    const int Y = 5;
    ASSERT_EQ(lRing->GetPolygonCount(), 2 * X * Y);
    const int lLast = lRing->GetPolygonCount() - 2;
    EXPECT_EQ(lRing->GetPolygonVertex(lLast, 0), X * Y - 1);
    EXPECT_EQ(lRing->GetPolygonVertex(lLast, 1), X - 1);
    EXPECT_EQ(lRing->GetPolygonVertex(lLast, 2), (Y - 1) * X);
    EXPECT_EQ(lRing->GetPolygonVertex(lLast + 1, 2), 0);
}

TEST_F(SurfaceTriangulationTest, RefusesPatchesWithoutASoundGrid)
{
    EkzGeometryConverter lConverter(mManager);
    EkzPatch* lShort = Patch(EkzPatch::eBSpline, 3, EkzPatch::eBSpline, 4);
    EXPECT_EQ(lConverter.Triangulate(lShort, false), nullptr);
    EkzPatch* lClosedBezier = Patch(EkzPatch::eBezier, 7, EkzPatch::eBezier, 4);
    lClosedBezier->SetClosed(true, false);
    EXPECT_EQ(lConverter.TriangulatePatchInternal(lClosedBezier), nullptr);
    EkzNurbs* lOrder25 = EkzNurbs::Create(mScene, "n25");
    lOrder25->SetOrder(25, 4);
    lOrder25->InitControlPoints(25, EkzNurbs::eOpen, 4, EkzNurbs::eOpen);
    EXPECT_EQ(lConverter.TriangulateNurbsInternal(lOrder25), nullptr);
}

TEST_F(SurfaceTriangulationTest, SkinAndShapesFollowTheGrid)
{
    EkzPatch* lPatch = Patch(EkzPatch::eBezier, 4, EkzPatch::eBezier, 4);
    Skin(lPatch, {0});
    EkzBlendShape* lBlend = EkzBlendShape::Create(mScene, "bs");
    lPatch->AddDeformer(lBlend);
    EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(mScene, "ch");
    lBlend->AddBlendShapeChannel(lChannel);
    EkzShape* lTarget = EkzShape::Create(mScene, "target");
    lTarget->InitControlPoints(16);
    for (int i = 0; i < 16; ++i)
        lTarget->SetControlPointAt(lPatch->GetControlPointAt(i) + EkzVector4(0, 0, 2, 0), i);
    lPatch->AddShape(0, 0, lTarget);
    EkzShape* lSparse = EkzShape::Create(mScene, "sparse");
    lSparse->InitControlPoints(3);
    lPatch->AddShape(0, 0, lSparse);

    EkzGeometryConverter lConverter(mManager);
    EkzMesh* lMesh = lConverter.TriangulatePatchInternal(lPatch);
    ASSERT_NE(lMesh, nullptr);
    ASSERT_EQ(lMesh->GetControlPointsCount(), 169);
    // The corner point is control point 0 alone; the rest of the grid is not only it.
    EkzCluster* lCluster = FirstCluster(lMesh);
    ASSERT_NE(lCluster, nullptr);
    EXPECT_EQ(lCluster->GetLinkMode(), EkzCluster::eTotalOne);
    ASSERT_GE(lCluster->GetControlPointIndicesCount(), 1);
    EXPECT_EQ(lCluster->GetControlPointIndices()[0], 0);
    EXPECT_DOUBLE_EQ(lCluster->GetControlPointWeights()[0], 1.0);
    // The target shape is evaluated on the grid; the sparse one is left out.
    ASSERT_EQ(lMesh->GetShapeCount(), 1);
    const EkzShape* lConverted = lMesh->GetShape(0, 0, 0);
    ASSERT_EQ(lConverted->GetControlPointsCount(), 169);
    for (int i = 0; i < 169; i += 17)
        EXPECT_NEAR(lConverted->GetControlPointAt(i)[2], lMesh->GetControlPointAt(i)[2] + 2, 1e-12);
    // The patch keeps its own deformers.
    EXPECT_EQ(Indices(FirstCluster(lPatch)), std::vector<int>({0}));
}

TEST_F(SurfaceTriangulationTest, NurbsSurfaceTriangulatesThroughATemporaryNurbs)
{
    EkzGeometryConverter lConverter(mManager);
    EkzNurbs* lNurbs = lConverter.ConvertPatchToNurbs(Patch(EkzPatch::eBSpline, 4, EkzPatch::eBSpline, 5));
    ASSERT_NE(lNurbs, nullptr);
    EkzNurbsSurface* lSurface = lConverter.ConvertNurbsToNurbsSurface(lNurbs);
    ASSERT_NE(lSurface, nullptr);
    EkzMesh* lMesh = static_cast<EkzMesh*>(lConverter.Triangulate(lSurface, false));
    ASSERT_NE(lMesh, nullptr);
    // 4 x 5 B-spline points at step 4: 5 by 9 grid points.
    EXPECT_EQ(lMesh->GetControlPointsCount(), 45);
    EXPECT_EQ(lMesh->GetPolygonCount(), 64);
}

TEST_F(SurfaceTriangulationTest, MeshesFromSurfacesCarryUnitWeightsOnPointsAndNormals)
{
    EkzGeometryConverter lConverter(mManager);
    EkzNurbs* lNurbs = lConverter.ConvertPatchToNurbs(Patch(EkzPatch::eBSpline, 4, EkzPatch::eBSpline, 5));
    EkzNurbsSurface* lSurface = lConverter.ConvertNurbsToNurbsSurface(
        lConverter.ConvertPatchToNurbs(Patch(EkzPatch::eBSpline, 4, EkzPatch::eBSpline, 5)));
    ASSERT_NE(lNurbs, nullptr);
    ASSERT_NE(lSurface, nullptr);
    EkzNode* lAlternateNode = Node("alternate");
    lAlternateNode->SetNodeAttribute(Patch(EkzPatch::eBSpline, 4, EkzPatch::eBSpline, 4));
    ASSERT_TRUE(lConverter.AddTriangulatedMeshGeometry(lAlternateNode, 1));

    const struct
    {
        const char* mWhat;
        EkzNodeAttribute* mMesh;
    } kCases[] = {
        {"patch", lConverter.Triangulate(Patch(EkzPatch::eBezier, 4, EkzPatch::eBezier, 4), false)},
        {"nurbs", lConverter.Triangulate(lNurbs, false)},
        {"nurbs surface", lConverter.Triangulate(lSurface, false)},
        {"alternate mesh", lAlternateNode->GetNodeAttributeByIndex(1)},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        ASSERT_NE(lCase.mMesh, nullptr);
        ASSERT_EQ(lCase.mMesh->GetAttributeType(), EkzNodeAttribute::eMesh);
        EkzMesh* lMesh = static_cast<EkzMesh*>(lCase.mMesh);
        ASSERT_GT(lMesh->GetControlPointsCount(), 0);
        for (int i = 0; i < lMesh->GetControlPointsCount(); ++i)
            ASSERT_EQ(lMesh->GetControlPointAt(i)[3], 1.0) << i;
        EkzLayerElementNormal* lNormals = lMesh->GetLayer(0)->GetNormals();
        ASSERT_NE(lNormals, nullptr);
        const EkzLayerElementArrayTemplate<EkzVector4>& lArray = lNormals->GetDirectArray();
        ASSERT_EQ(lArray.GetCount(), lMesh->GetControlPointsCount());
        for (int i = 0; i < lArray.GetCount(); ++i)
            ASSERT_EQ(lArray.GetAt(i)[3], 1.0) << i;
    }
}

TEST_F(SurfaceConversionTest, ControlPointsOfWeightZeroAreRefusedWithAnError)
{
    EkzGeometryConverter lConverter(mManager);
    EkzNurbs* lNurbs = lConverter.ConvertPatchToNurbs(Patch(EkzPatch::eBSpline, 4, EkzPatch::eBSpline, 4));
    EkzNurbsSurface* lSurface = lConverter.ConvertNurbsToNurbsSurface(
        lConverter.ConvertPatchToNurbs(Patch(EkzPatch::eBSpline, 4, EkzPatch::eBSpline, 4)));
    ASSERT_NE(lNurbs, nullptr);
    ASSERT_NE(lSurface, nullptr);
    // The three-value constructor gives w = 0.
    lNurbs->SetControlPointAt(EkzVector4(1, 1, 0), 5);
    for (int i = 0; i < lSurface->GetControlPointsCount(); ++i)
        lSurface->SetControlPointAt(EkzVector4(i, 0, 1), i);
    EkzNode* lNurbsNode = Node("nurbsNode");
    lNurbsNode->SetNodeAttribute(lNurbs);
    EkzNode* lSurfaceNode = Node("surfaceNode");
    lSurfaceNode->SetNodeAttribute(lSurface);

    const std::string lNurbsError = "Control point 5 of \"" + std::string(lNurbs->GetName()) + "\" has weight 0.";
    const std::string lSurfaceError = "Control point 0 of \"" + std::string(lSurface->GetName()) + "\" has weight 0.";
    const struct
    {
        const char* mWhat;
        std::function<bool()> mRun; // true when something was made
        const std::string& mError;
    } kCases[] = {
        {"triangulate nurbs", [&] { return lConverter.Triangulate(lNurbs, false) != nullptr; }, lNurbsError},
        {"triangulate surface", [&] { return lConverter.Triangulate(lSurface, true) != nullptr; }, lSurfaceError},
        {"nurbs to surface", [&] { return lConverter.ConvertNurbsToNurbsSurface(lNurbs) != nullptr; }, lNurbsError},
        {"surface to nurbs", [&] { return lConverter.ConvertNurbsSurfaceToNurbs(lSurface) != nullptr; }, lSurfaceError},
        {"nurbs in place", [&] { return lConverter.ConvertNurbsToNurbsSurfaceInPlace(lNurbsNode); }, lNurbsError},
        {"surface in place", [&] { return lConverter.ConvertNurbsSurfaceToNurbsInPlace(lSurfaceNode); }, lSurfaceError},
        {"alternate", [&] { return lConverter.AddTriangulatedMeshGeometry(lNurbsNode, 1); }, lNurbsError},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        EXPECT_FALSE(lCase.mRun());
        EXPECT_EQ(lConverter.GetStatus().GetCode(), EkzStatus::eFailure);
        EXPECT_EQ(std::string(lConverter.GetStatus().GetErrorString()), lCase.mError);
        ASSERT_EQ(lNurbsNode->GetNodeAttributeCount(), 1);
        EXPECT_EQ(lNurbsNode->GetNodeAttribute(), lNurbs);
        ASSERT_EQ(lSurfaceNode->GetNodeAttributeCount(), 1);
        EXPECT_EQ(lSurfaceNode->GetNodeAttribute(), lSurface);
    }
    // A sound surface clears the error.
    lNurbs->SetControlPointAt(EkzVector4(1, 1, 0, 1), 5);
    EXPECT_NE(lConverter.Triangulate(lNurbs, false), nullptr);
    EXPECT_FALSE(lConverter.GetStatus().Error());
}

TEST_F(SurfaceConversionTest, PatchKnotsFollowTheDirectionTypes)
{
    EkzGeometryConverter lConverter(mManager);
    EkzNurbs* lBezier = lConverter.ConvertPatchToNurbs(Patch(EkzPatch::eBezier, 4, EkzPatch::eBezier, 7));
    ASSERT_NE(lBezier, nullptr);
    EXPECT_EQ(std::vector<double>(lBezier->GetUKnotVector(), lBezier->GetUKnotVector() + 8),
              std::vector<double>({0, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(std::vector<double>(lBezier->GetVKnotVector(), lBezier->GetVKnotVector() + 11),
              std::vector<double>({0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4}));
    EXPECT_EQ(lBezier->GetControlPointAt(5)[3], 1.0);

    EkzPatch* lClosed = Patch(EkzPatch::eBSpline, 5, EkzPatch::eLinear, 4);
    lClosed->SetClosed(true, true);
    EkzNurbs* lNurbs = lConverter.ConvertPatchToNurbs(lClosed);
    ASSERT_NE(lNurbs, nullptr);
    EXPECT_EQ(lNurbs->GetNurbsUType(), EkzNurbs::ePeriodic);
    ASSERT_EQ(lNurbs->GetUKnotCount(), 12);
    EXPECT_EQ(lNurbs->GetUKnotVector()[11], 11.0);
    EXPECT_EQ(lNurbs->GetNurbsVType(), EkzNurbs::eClosed);
    EXPECT_EQ(std::vector<double>(lNurbs->GetVKnotVector(), lNurbs->GetVKnotVector() + 7),
              std::vector<double>({0, 0, 1, 2, 3, 4, 4}));

    EXPECT_EQ(lConverter.ConvertPatchToNurbs(Patch(EkzPatch::eCardinal, 4, EkzPatch::eBezier, 4)), nullptr);
    EXPECT_EQ(lConverter.ConvertPatchToNurbsSurface(Patch(EkzPatch::eBezier, 4, EkzPatch::eBezierQuadric, 4)), nullptr);
    // Too few points for the Bezier knots.
    EXPECT_EQ(lConverter.ConvertPatchToNurbs(Patch(EkzPatch::eBezier, 3, EkzPatch::eBezier, 4)), nullptr);
}

TEST_F(SurfaceConversionTest, FlipsRemapClustersOfEverySkin)
{
    EkzGeometryConverter lConverter(mManager);
    EkzNurbs* lNurbs = lConverter.ConvertPatchToNurbs(Patch(EkzPatch::eLinear, 3, EkzPatch::eLinear, 2));
    ASSERT_NE(lNurbs, nullptr);
    Skin(lNurbs, {5, 1, 6, -1});
    Skin(lNurbs, {1});
    EkzNurbs* lSame = lConverter.FlipNurbs(lNurbs, false, false);
    EXPECT_EQ(Indices(FirstCluster(lSame)), std::vector<int>({5, 1, 6}));
    EkzNurbs* lFlipped = lConverter.FlipNurbs(lNurbs, true, true);
    ASSERT_NE(lFlipped, nullptr);
    EXPECT_EQ(lFlipped->GetUCount(), 2);
    EXPECT_EQ(lFlipped->GetVCount(), 3);
    EXPECT_EQ(Indices(FirstCluster(lFlipped)), std::vector<int>({5, 2}));
    EkzSkin* lSecond = static_cast<EkzSkin*>(lFlipped->GetDeformer(1, EkzDeformer::eSkin));
    ASSERT_NE(lSecond, nullptr);
    EXPECT_EQ(Indices(lSecond->GetCluster(0)), std::vector<int>({2}));
    // Point (u 1, v 0) of the source is point (u 0, v 1) of the copy.
    EXPECT_EQ(lFlipped->GetControlPointAt(2)[0], lNurbs->GetControlPointAt(1)[0]);
    // The source is untouched.
    EXPECT_EQ(Indices(FirstCluster(lNurbs)), std::vector<int>({5, 1, 6}));
}

TEST_F(SurfaceConversionTest, NurbsToSurfaceAndBackKeepsLayoutAndClusters)
{
    EkzGeometryConverter lConverter(mManager);
    EkzNurbs* lNurbs = lConverter.ConvertPatchToNurbs(Patch(EkzPatch::eBSpline, 5, EkzPatch::eBezier, 4));
    ASSERT_NE(lNurbs, nullptr);
    Skin(lNurbs, {0, 3, 7, 19});
    EkzVector4 lPoint = lNurbs->GetControlPointAt(7);
    lPoint[3] = 0.5;
    lNurbs->SetControlPointAt(lPoint, 7);
    EkzNurbsSurface* lSurface = lConverter.ConvertNurbsToNurbsSurface(lNurbs);
    ASSERT_NE(lSurface, nullptr);
    EXPECT_EQ(lSurface->GetUCount(), 4);
    EXPECT_EQ(lSurface->GetVCount(), 5);
    EkzNurbs* lBack = lConverter.ConvertNurbsSurfaceToNurbs(lSurface);
    ASSERT_NE(lBack, nullptr);
    EXPECT_EQ(lBack->GetUCount(), 5);
    EXPECT_EQ(lBack->GetVCount(), 4);
    EXPECT_EQ(lBack->GetUOrder(), lNurbs->GetUOrder());
    EXPECT_EQ(Indices(FirstCluster(lBack)), std::vector<int>({0, 3, 7, 19}));
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ(lBack->GetControlPointAt(i)[0], lNurbs->GetControlPointAt(i)[0]);
        EXPECT_EQ(lBack->GetControlPointAt(i)[3], 1.0);
    }
    EXPECT_EQ(std::vector<double>(lBack->GetVKnotVector(), lBack->GetVKnotVector() + 8),
              std::vector<double>({0, 0, 0, 0, 1, 1, 1, 1}));
}

TEST_F(SurfaceConversionTest, InPlaceConversionsReplaceTheAttribute)
{
    EkzGeometryConverter lConverter(mManager);
    EkzNode* lNode = Node("n");
    lNode->SetNodeAttribute(Patch(EkzPatch::eBSpline, 4, EkzPatch::eBSpline, 4));
    EXPECT_FALSE(lConverter.ConvertNurbsToNurbsSurfaceInPlace(lNode));
    ASSERT_TRUE(lConverter.ConvertPatchToNurbsInPlace(lNode));
    ASSERT_NE(lNode->GetNurbs(), nullptr);
    ASSERT_TRUE(lConverter.ConvertNurbsToNurbsSurfaceInPlace(lNode));
    EXPECT_NE(lNode->GetNurbsSurface(), nullptr);
    EkzNode* lOther = Node("m");
    lOther->SetNodeAttribute(Patch(EkzPatch::eBezier, 4, EkzPatch::eBezier, 4));
    ASSERT_TRUE(lConverter.ConvertPatchToNurbsSurfaceInPlace(lOther));
    EXPECT_NE(lOther->GetNurbsSurface(), nullptr);
    EXPECT_FALSE(lConverter.ConvertPatchToNurbsInPlace(nullptr));
}

TEST_F(SurfaceConversionTest, ShapesThroughAMappingKeepUnreachedPoints)
{
    EkzGeometryConverter lConverter(mManager);
    EkzMesh* lFrom = MeshOn(Node("a"), {EkzVector4(0, 0, 0), EkzVector4(1, 0, 0)});
    EkzMesh* lTo = MeshOn(Node("b"), {EkzVector4(0, 0, 0), EkzVector4(5, 5, 5)});
    EkzBlendShape* lBlend = EkzBlendShape::Create(mScene, "bs");
    lFrom->AddDeformer(lBlend);
    EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(mScene, "ch");
    lBlend->AddBlendShapeChannel(lChannel);
    EkzShape* lTarget = EkzShape::Create(mScene, "t");
    lTarget->InitControlPoints(2);
    lTarget->SetControlPointAt(EkzVector4(0, 3, 0), 0);
    lTarget->SetControlPointAt(EkzVector4(1, 3, 0), 1);
    lFrom->AddShape(0, 0, lTarget);
    EkzWeightedMapping lMapping(2, 2);
    lMapping.Add(0, 0, 0.5);
    lMapping.Add(1, 0, 0.5);
    lConverter.ConvertShapes(lFrom, lTo, &lMapping);
    ASSERT_EQ(lTo->GetShapeCount(), 1);
    const EkzShape* lShape = lTo->GetShape(0, 0, 0);
    EXPECT_DOUBLE_EQ(lShape->GetControlPointAt(0)[0], 0.5);
    EXPECT_DOUBLE_EQ(lShape->GetControlPointAt(0)[1], 3.0);
    // No relation reaches point 1: it keeps its own position.
    EXPECT_DOUBLE_EQ(lShape->GetControlPointAt(1)[0], 5.0);
}
