#include "ekzsdk/utils/ekzscenecheckutility.h"

#include "utils/scenechecktest.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzselectionnode.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzline.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
typedef EkzSceneCheckUtility U;
typedef EkzLayerElement E;

class EkzSceneCheckGeometryTest : public SceneCheckTest
{
protected:
    EkzNode* Node(const char* pName, EkzNodeAttribute* pAttribute)
    {
        EkzNode* lNode = EkzNode::Create(mScene, pName);
        lNode->SetNodeAttribute(pAttribute);
        mScene->GetRootNode()->AddChild(lNode);
        return lNode;
    }

    // A cube: 8 points, 6 quads, 24 polygon vertices.
    EkzMesh* Box(const char* pName = "Box")
    {
        EkzMesh* lMesh = EkzMesh::Create(mScene, pName);
        lMesh->InitControlPoints(8);
        const int kQuads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (const auto& lQuad : kQuads)
        {
            lMesh->BeginPolygon();
            for (int lIndex : lQuad)
                lMesh->AddPolygon(lIndex);
            lMesh->EndPolygon();
        }
        return lMesh;
    }
};

template <class T> void Fill(EkzLayerElementTemplate<T>* pElement, int pDirect, const std::vector<int>& pIndices)
{
    for (int i = 0; i < pDirect; ++i)
        pElement->GetDirectArray().Add(T());
    for (int lIndex : pIndices)
        pElement->GetIndexArray().Add(lIndex);
}
} // namespace

TEST_F(EkzSceneCheckGeometryTest, AShortDirectArrayIsReportedAndEmptiedOnlyWithLeaveToRepair)
{
    EkzMesh* lMesh = Box();
    Node("node", lMesh);
    EkzLayerElementNormal* lNormals = lMesh->CreateElementNormal();
    lNormals->SetMappingMode(E::eByPolygonVertex);
    lNormals->SetReferenceMode(E::eDirect);
    Fill(lNormals, 10, {});
    const std::string kMessage = "Mesh(Box) [LayerElementNormal(0)]: Reference mode is eDirect but normals number "
                                 "of elements in the DirectArray (10) is less than expected (24).";

    U lCheck(mScene, &mStatus, &mDetails);
    EXPECT_FALSE(lCheck.Validate(lMesh, U::eCheckLayerElems));
    EXPECT_EQ(Details(), std::vector<std::string>{kMessage});
    EXPECT_EQ(mStatus.GetCode(), EkzStatus::eSceneCheckFail);
    EXPECT_EQ(mStatus.GetErrorString(), kMessage);
    EXPECT_EQ(lNormals->GetDirectArray().GetCount(), 10);

    // The whole-scene pass gives the leave to repair, kept for the per-geometry check.
    EXPECT_TRUE(lCheck.Validate(static_cast<U::ECheckMode>(0), true));
    EXPECT_TRUE(lCheck.Validate(lMesh, U::eCheckLayerElems));
    EXPECT_EQ(Details(), std::vector<std::string>{kMessage + " LayerElement has been emptied because of unexpected "
                                                             "bad data."});
    EXPECT_EQ(lNormals->GetDirectArray().GetCount(), 0);
    EXPECT_EQ(lNormals->GetMappingMode(), E::eByPolygonVertex);
    EXPECT_TRUE(lCheck.Validate(lMesh, U::eCheckLayerElems));
    EXPECT_TRUE(Details().empty());
}

TEST_F(EkzSceneCheckGeometryTest, LayerElementsFollowTheirModesAndBounds)
{
    struct Case
    {
        const char* mCase;
        E::EType mKind;
        int mMapping;
        int mReference;
        int mDirect;
        std::vector<int> mIndices;
        const char* mProblem;
    };
    const Case kCases[] = {
        {"empty direct array", E::eNormal, E::eByPolygonVertex, E::eDirect, 0, {}, nullptr},
        {"direct array long enough", E::eNormal, E::eByPolygonVertex, E::eDirect, 30, {}, nullptr},
        {"smoothing by index", E::eSmoothing, E::eByPolygon, E::eIndexToDirect, 6, {0, 1, 2, 3, 4, 5},
         "[LayerElementSmoothing(0)]: Reference mode is not eDirect."},
        {"material direct", E::eMaterial, E::eByPolygon, E::eDirect, 0, {}, 
         "[LayerElementMaterial(0)]: Reference mode is not eIndexToDirect."},
        {"material by index", E::eMaterial, E::eByPolygon, E::eIndex, 0, {0, 1, 0, 1, 0, 1}, nullptr},
        {"material past the node's materials", E::eMaterial, E::eByPolygon, E::eIndexToDirect, 0, {0, 2}, 
         "[LayerElementMaterial(0)]: Bad value in index array"},
        {"material within the node's materials", E::eMaterial, E::eByPolygon, E::eIndexToDirect, 0, {0, 1, -1},
         nullptr},
        {"no mapping", E::eNormal, E::eNone, 7, 1, {-5, 99}, nullptr},
        {"index to direct -1", E::eUV, E::eByPolygonVertex, E::eIndexToDirect, 3, {0, -1, 2}, nullptr},
        {"index to direct -2", E::eUV, E::eByPolygonVertex, E::eIndexToDirect, 3, {0, -2},
         "[LayerElementUV(0)]: Bad value in index array"},
        {"index to direct at the count", E::eUV, E::eByPolygonVertex, E::eIndexToDirect, 3, {3},
         "[LayerElementUV(0)]: Bad value in index array"},
        // Nothing to point at: only -1 passes.
        {"index to an empty direct array", E::eUV, E::eByPolygonVertex, E::eIndexToDirect, 0, {-1, -1}, nullptr},
        {"index into an empty direct array", E::eUV, E::eByPolygonVertex, E::eIndexToDirect, 0, {-1, 0},
         "[LayerElementUV(0)]: Bad value in index array"},
        {"by point, -1", E::eVertexColor, E::eByControlPoint, E::eIndex, 0, {0, -1},
         "[LayerElementVertexColor(0)]: Bad value in index array"},
        {"by point, at the count", E::eVertexColor, E::eByControlPoint, E::eIndex, 0, {8},
         "[LayerElementVertexColor(0)]: Bad value in index array"},
        {"by polygon, -1", E::eVertexColor, E::eByPolygon, E::eIndex, 0, {-1, 5}, nullptr},
        {"bad reference mode", E::eTangent, E::eByPolygon, 5, 6, {}, "[LayerElementTangent(0)]: Invalid reference mode(5)"},
        {"crease by index", E::eVertexCrease, E::eByControlPoint, E::eIndex, 8, {},
         "[LayerElementVertexCrease(0)]: Reference mode is not eDirect."},
    };
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mCase);
        EkzMesh* lMesh = Box();
        EkzNode* lNode = Node("node", lMesh);
        lNode->AddMaterial(EkzSurfaceLambert::Create(mScene, "a"));
        lNode->AddMaterial(EkzSurfaceLambert::Create(mScene, "b"));
        EkzLayerElement* lElement = nullptr;
        auto lSet = [&](auto* pElement)
        {
            Fill(pElement, lCase.mDirect, lCase.mIndices);
            lElement = pElement;
        };
        switch (lCase.mKind)
        {
        case E::eNormal:
            lSet(lMesh->CreateElementNormal());
            break;
        case E::eSmoothing:
            lSet(lMesh->CreateElementSmoothing());
            break;
        case E::eMaterial:
            lSet(lMesh->CreateElementMaterial());
            break;
        case E::eUV:
            lSet(lMesh->CreateElementUV("uv"));
            break;
        case E::eVertexColor:
            lSet(lMesh->CreateElementVertexColor());
            break;
        case E::eTangent:
            lSet(lMesh->CreateElementTangent());
            break;
        default:
            lSet(lMesh->CreateElementVertexCrease());
            break;
        }
        lElement->SetMappingMode(static_cast<E::EMappingMode>(lCase.mMapping));
        lElement->SetReferenceMode(static_cast<E::EReferenceMode>(lCase.mReference));
        U lCheck(mScene, &mStatus, &mDetails);
        EXPECT_EQ(lCheck.Validate(lMesh, U::eCheckLayerElems), lCase.mProblem == nullptr);
        const std::vector<std::string> lDetails = Details();
        if (lCase.mProblem)
        {
            EXPECT_EQ(lDetails, std::vector<std::string>{std::string("Mesh(Box) ") + lCase.mProblem});
        }
        else
        {
            EXPECT_TRUE(lDetails.empty()) << lDetails[0];
        }
    }
}

TEST_F(EkzSceneCheckGeometryTest, AnUnknownMappingIsReportedAndItsIndicesStillChecked)
{
    EkzMesh* lMesh = Box();
    Node("node", lMesh);
    EkzLayerElementVertexColor* lColors = lMesh->CreateElementVertexColor();
    lColors->SetMappingMode(static_cast<E::EMappingMode>(7));
    lColors->SetReferenceMode(E::eIndex);
    Fill(lColors, 2, {0, -1});
    U lCheck(mScene, &mStatus, &mDetails);
    EXPECT_FALSE(lCheck.Validate(lMesh, U::eCheckLayerElems));
    EXPECT_EQ(Details(), (std::vector<std::string>{"Mesh(Box) [LayerElementVertexColor(0)]: Invalid mapping mode(7)",
                                                   "Mesh(Box) [LayerElementVertexColor(0)]: Bad value in index array"}));
}

TEST_F(EkzSceneCheckGeometryTest, ExpectedItemsOfUnknownModesAndOtherGeometry)
{
    EkzNurbs* lNurbs = EkzNurbs::Create(mScene, "nurbs");
    lNurbs->InitControlPoints(4, EkzNurbs::eOpen, 4, EkzNurbs::eOpen);
    EXPECT_EQ(U::ExpectedNbItems(lNurbs, E::eByPolygon), 1);
    EXPECT_EQ(U::ExpectedNbItems(lNurbs, E::eByControlPoint), 16);
    EXPECT_EQ(U::ExpectedNbItems(lNurbs, static_cast<E::EMappingMode>(6)), 0);
    EXPECT_EQ(U::ExpectedNbItems(lNurbs, static_cast<E::EMappingMode>(-1)), 0);
    EXPECT_EQ(U::ExpectedNbItems(Box(), E::eAllSame), 1);
    EXPECT_EQ(U::ExpectedNbItems(Box(), E::eByPolygonVertex), 24);
    EXPECT_TRUE(U::ValidateSurfaceMode(EkzGeometry::eHigh));
    EXPECT_FALSE(U::ValidateSurfaceMode(static_cast<EkzGeometry::ESurfaceMode>(5)));
    EXPECT_FALSE(U::ValidateReferenceMode(static_cast<E::EReferenceMode>(-1)));
    EXPECT_FALSE(U::ValidateMappingMode(static_cast<E::EMappingMode>(6)));
}

TEST_F(EkzSceneCheckGeometryTest, NurbsOrdersKnotsAndGridsDecideTheirData)
{
    auto lNurbs = [&](int pU, int pV, int pOrder)
    {
        EkzNurbs* lSurface = EkzNurbs::Create(mScene, "nurbs");
        lSurface->SetOrder(pOrder, pOrder);
        lSurface->InitControlPoints(pU, EkzNurbs::eOpen, pV, EkzNurbs::eOpen);
        return lSurface;
    };
    EXPECT_TRUE(U::ValidateObjectData(lNurbs(24, 2, 24)));
    EXPECT_FALSE(U::ValidateObjectData(lNurbs(25, 2, 25)));
    EXPECT_FALSE(U::ValidateObjectData(lNurbs(4, 4, 0)));
    // The grid must lie within the points.
    EkzNurbs* lShort = lNurbs(4, 4, 4);
    lShort->SetControlPointCount(15);
    EXPECT_FALSE(U::ValidateObjectData(lShort));
    EXPECT_FALSE(U::ValidateObjectData(static_cast<const EkzNurbs*>(nullptr)));
    EXPECT_FALSE(U::ValidateObjectData(static_cast<const EkzNurbsSurface*>(nullptr)));
    EXPECT_FALSE(U::ValidateObjectData(static_cast<const EkzNurbsCurve*>(nullptr)));

    EkzNurbsSurface* lSurface = EkzNurbsSurface::Create(mScene, "surface");
    lSurface->SetOrder(4, 4);
    lSurface->InitControlPoints(4, EkzNurbsSurface::eOpen, 4, EkzNurbsSurface::eOpen);
    // The knots must also rise.
    EXPECT_FALSE(U::ValidateObjectData(lSurface));
    for (int i = 0; i < lSurface->GetUKnotCount(); ++i)
        lSurface->GetUKnotVector()[i] = i;
    for (int i = 0; i < lSurface->GetVKnotCount(); ++i)
        lSurface->GetVKnotVector()[i] = i;
    EXPECT_TRUE(U::ValidateObjectData(lSurface));

    EkzNurbsCurve* lCurve = EkzNurbsCurve::Create(mScene, "curve");
    lCurve->SetOrder(4);
    lCurve->InitControlPoints(5, EkzNurbsCurve::eOpen);
    EXPECT_TRUE(U::ValidateObjectData(lCurve));
    lCurve->SetOrder(25);
    EXPECT_FALSE(U::ValidateObjectData(lCurve));
}

TEST_F(EkzSceneCheckGeometryTest, BadTypesOfSurfacesAndCurvesEndInTheSummary)
{
    EkzNurbsCurve* lCurve = EkzNurbsCurve::Create(mScene, "Curve%n");
    lCurve->SetOrder(4);
    lCurve->InitControlPoints(5, static_cast<EkzNurbsCurve::EType>(3));
    U lCheck(mScene, &mStatus, &mDetails);
    EXPECT_FALSE(lCheck.Validate(lCurve, U::eCheckOtherData));
    EXPECT_EQ(Details(), (std::vector<std::string>{"NurbsCurve(Curve%n) Invalid NURBS  type (3)",
                                                   "NurbsCurve(Curve%n)  contains unexpected data values"}));
    // The name is no format.
    EXPECT_STREQ(mStatus.GetErrorString(), "NurbsCurve(Curve%n)  contains unexpected data values");

    EkzNurbs* lNurbs = EkzNurbs::Create(mScene, "N");
    lNurbs->InitControlPoints(4, static_cast<EkzNurbs::EType>(3), 4, EkzNurbs::eOpen);
    lNurbs->SetSurfaceMode(static_cast<EkzGeometry::ESurfaceMode>(9));
    EXPECT_FALSE(lCheck.Validate(lNurbs, U::eCheckOtherData));
    const std::vector<std::string> lDetails = Details();
    ASSERT_GE(lDetails.size(), 3u);
    EXPECT_EQ(lDetails[0], "Nurbs(N) Invalid surface mode(9)");
    EXPECT_EQ(lDetails[1], "Nurbs(N) Invalid NURBS U type (3)");
    EXPECT_EQ(lDetails.back(), "Nurbs(N)  contains unexpected data values");
}

TEST_F(EkzSceneCheckGeometryTest, APatchReportsItsElementsAndTheSummaryOnlyWhenTheyStayBad)
{
    EkzPatch* lPatch = EkzPatch::Create(mScene, "P");
    lPatch->InitControlPoints(4, EkzPatch::eBezier, 4, EkzPatch::eBezier);
    Node("node", lPatch);
    U lCheck(mScene, &mStatus, &mDetails);
    EXPECT_TRUE(lCheck.Validate(lPatch, U::eCheckGeometryData));
    EXPECT_TRUE(Details().empty());

    EkzLayerElementNormal* lNormals = lPatch->CreateElementNormal();
    lNormals->SetMappingMode(E::eByControlPoint);
    Fill(lNormals, 3, {});
    const std::string kElement =
        "Patch(P) [LayerElementNormal(0)]: Reference mode is eDirect but normals number of elements in the "
        "DirectArray (3) is less than expected (16).";
    EXPECT_FALSE(lCheck.Validate(lPatch, U::eCheckGeometryData));
    EXPECT_EQ(Details(), (std::vector<std::string>{kElement, "Patch(P)  contains unexpected data values"}));
    lCheck.Validate(static_cast<U::ECheckMode>(0), true);
    EXPECT_TRUE(lCheck.Validate(lPatch, U::eCheckGeometryData));
    EXPECT_EQ(Details(), std::vector<std::string>{kElement + " LayerElement has been emptied because of unexpected "
                                                             "bad data."});
}

TEST_F(EkzSceneCheckGeometryTest, LineIndicesAndEndPointsHaveTheirOwnBounds)
{
    EkzLine* lLine = EkzLine::Create(mScene, "L");
    lLine->InitControlPoints(4);
    for (int i = 0; i < 4; ++i)
        lLine->AddPointIndex(i, false);
    lLine->GetEndPointArray()->Add(0);
    lLine->GetEndPointArray()->Add(4);
    U lCheck(mScene, &mStatus, &mDetails);
    // No mode bit gates them.
    EXPECT_FALSE(lCheck.Validate(lLine, U::eCheckOtherData));
    EXPECT_EQ(Details(), std::vector<std::string>{"Line(L) [EndPointIndex]: Bad value in index array"});
    lLine->GetIndexArray()->SetAt(2, 4);
    lLine->GetEndPointArray()->SetAt(1, 3);
    EXPECT_FALSE(lCheck.Validate(lLine, U::eCheckOtherData));
    EXPECT_EQ(Details(), std::vector<std::string>{"Line(L) [PointIndex]: Bad value in index array"});
}

TEST_F(EkzSceneCheckGeometryTest, PolygonVerticesAreCheckedUnderTheirBitOnly)
{
    EkzMesh* lMesh = Box();
    Node("node", lMesh);
    lMesh->GetPolygonVertices()[5] = 8;
    U lCheck(mScene, &mStatus, &mDetails);
    EXPECT_TRUE(lCheck.Validate(lMesh, U::eCheckOtherData));
    EXPECT_FALSE(lCheck.Validate(lMesh, U::eCheckPolyVertex));
    EXPECT_EQ(Details(), std::vector<std::string>{"Mesh(Box) [PolygonVertices]: Bad value in index array"});
}

TEST_F(EkzSceneCheckGeometryTest, BadSkinsAreRemovedWithLeaveToRepairAndStillCount)
{
    EkzMesh* lMesh = Box();
    EkzNode* lNode = Node("node", lMesh);
    EkzSkin* lBad = EkzSkin::Create(mScene, "bad");
    lBad->SetSkinningType(static_cast<EkzSkin::EType>(4));
    lMesh->AddDeformer(lBad);
    EkzSkin* lGood = EkzSkin::Create(mScene, "good");
    lMesh->AddDeformer(lGood);
    EkzCluster* lCluster = EkzCluster::Create(mScene, "cluster");
    lGood->AddCluster(lCluster);
    lCluster->SetLink(lNode);
    lCluster->AddControlPointIndex(7, 1.0);

    U lCheck(mScene, &mStatus, &mDetails);
    EXPECT_FALSE(lCheck.Validate(U::eCheckOtherData, false));
    EXPECT_EQ(Details(), std::vector<std::string>{"Mesh(Box) [Skin(0) Unknown Type (4)]: "});
    EXPECT_EQ(lMesh->GetDeformerCount(EkzDeformer::eSkin), 2);

    EXPECT_FALSE(lCheck.Validate(U::eCheckOtherData, true));
    EXPECT_EQ(Details(), std::vector<std::string>{"Mesh(Box) [Skin(0) Unknown Type (4)]: "});
    ASSERT_EQ(lMesh->GetDeformerCount(EkzDeformer::eSkin), 1);
    EXPECT_EQ(lMesh->GetDeformer(0, EkzDeformer::eSkin), lGood);
    EXPECT_TRUE(lCheck.Validate(U::eCheckOtherData, true));
}

TEST_F(EkzSceneCheckGeometryTest, ClustersAreCheckedForModesModelsAndIndices)
{
    EkzMesh* lMesh = Box();
    EkzNode* lNode = Node("node", lMesh);
    EkzSkin* lSkin = EkzSkin::Create(mScene, "skin");
    lMesh->AddDeformer(lSkin);
    EkzCluster* lCluster = EkzCluster::Create(mScene, "cluster");
    lSkin->AddCluster(lCluster);
    lCluster->SetLink(lNode);
    lCluster->SetAssociateModel(lNode);
    lCluster->SetLinkMode(EkzCluster::eNormalize);
    const std::string kLabel = "Mesh(Box) [Skin(0) Cluster(0)]: ";
    U lCheck(mScene, &mStatus, &mDetails);
    EXPECT_FALSE(lCheck.Validate(lMesh, U::eCheckOtherData));
    EXPECT_EQ(Details(), std::vector<std::string>{kLabel + "AssociatedModel not expected for the current LinkMode (0)"});
    // Clusters are checked together with their skin only.
    EXPECT_TRUE(lCheck.Validate(lMesh, U::eCheckCluster));

    lCluster->SetLinkMode(EkzCluster::eAdditive);
    EXPECT_TRUE(lCheck.Validate(lMesh, U::eCheckOtherData));
    // Indices at or past the geometry's points are bad, like negative ones.
    lCluster->AddControlPointIndex(8, 1.0);
    EXPECT_FALSE(lCheck.Validate(lMesh, U::eCheckOtherData));
    EXPECT_EQ(Details(), std::vector<std::string>{kLabel + "Bad value in index array"});
    // The skin survives a check without leave to repair.
    EXPECT_EQ(lMesh->GetDeformerCount(EkzDeformer::eSkin), 1);
}

TEST_F(EkzSceneCheckGeometryTest, AShapeWithBadIndicesIsEmptiedOnlyWithLeaveToRepair)
{
    EkzMesh* lMesh = Box();
    Node("node", lMesh);
    EkzBlendShape* lBlend = EkzBlendShape::Create(mScene, "blend");
    lMesh->AddDeformer(lBlend);
    EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(mScene, "channel");
    lBlend->AddBlendShapeChannel(lChannel);
    EkzShape* lShape = EkzShape::Create(mScene, "S");
    lChannel->AddTargetShape(lShape);
    lShape->InitControlPoints(2);
    lShape->AddControlPointIndex(1);
    lShape->AddControlPointIndex(7);
    U lCheck(mScene, &mStatus, &mDetails);
    EXPECT_TRUE(lCheck.Validate(U::eCheckOtherData, true));

    lShape->GetControlPointIndices()[1] = 8;
    EXPECT_FALSE(lCheck.Validate(U::eCheckOtherData, false));
    EXPECT_EQ(Details(), std::vector<std::string>{"Shape(S) [EndPointIndex]: Bad value in index array"});
    EXPECT_EQ(lShape->GetControlPointIndicesCount(), 2);
    EXPECT_EQ(lShape->GetControlPointsCount(), 2);

    EXPECT_FALSE(lCheck.Validate(U::eCheckOtherData, true));
    EXPECT_EQ(Details(), std::vector<std::string>{"Shape(S) [EndPointIndex]: Bad value in index array"});
    EXPECT_EQ(lShape->GetControlPointIndicesCount(), 0);
    EXPECT_EQ(lShape->GetControlPointsCount(), 0);
    EXPECT_TRUE(lCheck.Validate(U::eCheckOtherData, true));
}

TEST_F(EkzSceneCheckGeometryTest, SelectionNodesAreCheckedAgainstTheirMesh)
{
    EkzMesh* lMesh = Box();
    lMesh->BuildMeshEdgeArray();
    EkzNode* lNode = Node("node", lMesh);
    EkzSelectionNode* lSelection = EkzSelectionNode::Create(mScene, "sel");
    EXPECT_EQ(lSelection->GetSelectionObject(), nullptr);
    EXPECT_FALSE(lSelection->SetSelectionObject(nullptr));
    ASSERT_TRUE(lSelection->SetSelectionObject(lMesh));
    ASSERT_TRUE(lSelection->SetSelectionObject(lNode));
    EXPECT_EQ(lSelection->GetSelectionObject(), lNode);
    EXPECT_EQ(lSelection->RootProperty.GetSrcObjectCount(), 1);
    lSelection->mVertexIndexArray.Add(7);
    lSelection->mEdgeIndexArray.Add(lMesh->GetMeshEdgeCount() - 1);
    lSelection->mPolygonIndexArray.Add(5);
    U lCheck(mScene, &mStatus, &mDetails);
    EXPECT_TRUE(lCheck.Validate(U::eCheckOtherData, true));

    lSelection->mPolygonIndexArray.Add(6);
    lSelection->mEdgeIndexArray.Add(-1);
    // The bit alone runs the check.
    EXPECT_FALSE(lCheck.Validate(U::eSelectionNode, false));
    EXPECT_EQ(Details(), (std::vector<std::string>{"SelectionNode(sel) [EdgesIndex]: Bad value in index array",
                                                   "SelectionNode(sel) [PolygoIndex]: Bad value in index array"}));
    // Nothing is repaired, and a camera is not checked.
    EXPECT_EQ(lSelection->mPolygonIndexArray.GetCount(), 2);
    lSelection->SetSelectionObject(Node("camera", EkzCamera::Create(mScene, "camera")));
    EXPECT_TRUE(lCheck.Validate(U::eCheckOtherData, true));
}

TEST_F(EkzSceneCheckGeometryTest, TheReadersModeLeavesMeshElementsAlone)
{
    EkzMesh* lMesh = Box("");
    Node("A", lMesh);
    Node("B", nullptr)->SetNodeAttribute(lMesh);
    Node("C", nullptr)->SetNodeAttribute(lMesh);
    EkzLayerElementUV* lUVs = lMesh->CreateElementUV("uv");
    lUVs->SetMappingMode(E::eByPolygonVertex);
    lUVs->SetReferenceMode(E::eIndexToDirect);
    Fill(lUVs, 1, {3});
    U lCheck(mScene, &mStatus, &mDetails);
    EXPECT_TRUE(lCheck.Validate(U::eCheckOtherData, true));
    EXPECT_EQ(lUVs->GetIndexArray().GetCount(), 1);
    // A mesh without a name of its own is named after its first node and its references.
    EXPECT_FALSE(lCheck.Validate(U::eCheckLayerElems, false));
    EXPECT_EQ(Details(), std::vector<std::string>{"Mesh(A (3) references) [LayerElementUV(0)]: Bad value in index array"});
}

// Index arrays are tested in chunks: a bad entry is found wherever it lies against the chunks'
// edges and the tail, for arrays shorter and longer than a chunk.
TEST_F(EkzSceneCheckGeometryTest, ABadPolygonVertexIsFoundAtEveryPlaceOfArraysOfEveryLength)
{
    const int kPoints = 10;
    for (int lLength : {1, 63, 64, 65, 127, 128, 129, 200})
    {
        EkzMesh* lMesh = EkzMesh::Create(mScene, "Long");
        lMesh->InitControlPoints(kPoints);
        lMesh->BeginPolygon();
        for (int i = 0; i < lLength; ++i)
            lMesh->AddPolygon(i % kPoints);
        lMesh->EndPolygon();
        U lCheck(mScene, &mStatus, &mDetails);
        EXPECT_TRUE(lCheck.Validate(lMesh, U::eCheckPolyVertex)) << lLength;
        EXPECT_TRUE(Details().empty()) << lLength;
        for (int lPlace : {0, 1, 62, 63, 64, 65, 127, 128, lLength - 1})
        {
            if (lPlace >= lLength)
                continue;
            for (int lBad : {-1, kPoints, -2147483647 - 1, 2147483647})
            {
                const int lKept = lMesh->GetPolygonVertices()[lPlace];
                lMesh->GetPolygonVertices()[lPlace] = lBad;
                EXPECT_FALSE(lCheck.Validate(lMesh, U::eCheckPolyVertex)) << lLength << " " << lPlace << " " << lBad;
                EXPECT_EQ(Details(), std::vector<std::string>{"Mesh(Long) [PolygonVertices]: Bad value in index array"});
                lMesh->GetPolygonVertices()[lPlace] = lKept;
            }
        }
        // The last valid index on every place is not reported.
        for (int i = 0; i < lLength; ++i)
            lMesh->GetPolygonVertices()[i] = kPoints - 1;
        EXPECT_TRUE(lCheck.Validate(lMesh, U::eCheckPolyVertex)) << lLength;
        EXPECT_TRUE(Details().empty()) << lLength;
        lMesh->Destroy();
    }
}
