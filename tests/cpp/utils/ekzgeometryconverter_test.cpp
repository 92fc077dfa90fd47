/*
 * Checks the mesh conversions of EkzGeometryConverter: cutting polygons into triangles, and
 * turning smoothing between edges, polygons and normals. The fixtures build small meshes by hand,
 * so that expected triangles, groups and indices can be written out. Layer values have to follow
 * their polygon corners into the new triangles, and blend shape targets have to follow their mesh.
 * Refusals matter as much as results: a mesh that cannot be converted must come back unchanged,
 * still attached to its node.
 */
#include "ekzsdk/utils/ekzgeometryconverter.h"

#include "ekzsdk/utils/internal/ekzgeometryconverterimpl.h"

#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekzshape.h"

#include "scene/scenetesthelpers.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
typedef EkzLayerElement E;
typedef std::vector<std::vector<int>> Polygons;

// n corners give n - 2 triangles of three entries, so a hexagon needs 12. The buffer starts at -1,
// so an entry left unwritten shows up as out of range. pCount must be at least 3.
std::vector<int> Pattern(int pCount)
{
    std::vector<int> lOut(static_cast<size_t>(3 * (pCount - 2)), -1);
    EkzGeometryConverter::EkzTriangulation(lOut.data(), pCount);
    return lOut;
}

// Copies a layer array into a vector, so that a whole array can be compared in one check.
template <class T> std::vector<T> Values(const EkzLayerElementArrayTemplate<T>& pArray)
{
    std::vector<T> lOut;
    for (int i = 0; i < pArray.GetCount(); ++i)
        lOut.push_back(pArray.GetAt(i));
    return lOut;
}

class EkzGeometryConverterTest : public SceneTest
{
protected:
    // A mesh of points on a row in the XY plane (point i at (i mod 4, i div 4)) with the polygons.
    EkzMesh* Mesh(const char* pNode, int pPoints, const Polygons& pPolygons)
    {
        // Point 6 lands at (2, 1, 0), so {0, 1, 5, 4} is a unit square. Points 0 to 3 lie on one
        // line, which makes {0, 1, 2, 3} a polygon without area: good for checks of topology, not
        // of shape.
        std::vector<EkzVector4> lPoints;
        for (int i = 0; i < pPoints; ++i)
            lPoints.emplace_back(i % 4, i / 4, 0);
        EkzMesh* lMesh = MeshOn(Node(pNode), lPoints);
        AddPolygons(lMesh, pPolygons);
        return lMesh;
    }
    static void AddPolygons(EkzMesh* pMesh, const Polygons& pPolygons)
    {
        for (const std::vector<int>& lPolygon : pPolygons)
        {
            pMesh->BeginPolygon(-1, -1, -1, false);
            for (int v : lPolygon)
                pMesh->AddPolygon(v);
            pMesh->EndPolygon();
        }
    }
    static Polygons PolygonsOf(const EkzMesh* pMesh)
    {
        // Lists the control point of every corner, polygon by polygon, keeping the order of
        // corners. A triangle that starts at another corner therefore compares as different.
        Polygons lOut;
        for (int p = 0; p < pMesh->GetPolygonCount(); ++p)
        {
            lOut.emplace_back();
            for (int k = 0; k < pMesh->GetPolygonSize(p); ++k)
                lOut.back().push_back(pMesh->GetPolygonVertex(p, k));
        }
        return lOut;
    }
    static EkzLayerElementSmoothing* Smoothing(EkzMesh* pMesh, E::EMappingMode pMapping, const std::vector<int>& pValues)
    {
        // The element needs a layer to sit in, so the first one is made if there is none. The
        // number of values is not checked against the mesh; tests of refusals use this to pass too
        // few.
        if (pMesh->GetLayerCount() == 0)
            pMesh->CreateLayer();
        EkzLayerElementSmoothing* lElement = EkzLayerElementSmoothing::Create(pMesh, "");
        lElement->SetMappingMode(pMapping);
        for (int v : pValues)
            lElement->GetDirectArray().Add(v);
        pMesh->GetLayer(0)->SetSmoothing(lElement);
        return lElement;
    }
    static EkzLayerElementNormal* Normals(EkzLayerContainer* pOwner, E::EMappingMode pMapping, E::EReferenceMode pReference,
                                          const std::vector<EkzVector4>& pValues)
    {
        // Works for blend shape targets as well as meshes, both being layer containers. The index
        // array stays empty, so for index-to-direct the caller has to fill it.
        if (pOwner->GetLayerCount() == 0)
            pOwner->CreateLayer();
        EkzLayerElementNormal* lElement = EkzLayerElementNormal::Create(pOwner, "");
        lElement->SetMappingMode(pMapping);
        lElement->SetReferenceMode(pReference);
        for (const EkzVector4& v : pValues)
            lElement->GetDirectArray().Add(v);
        pOwner->GetLayer(0)->SetNormals(lElement);
        return lElement;
    }
    // A by-edge element with every edge hard but the one joining the two points.
    EkzLayerElementSmoothing* SoftBetween(EkzMesh* pMesh, int pA, int pB)
    {
        // The edge count and the lookup below both read the edge array, so it has to be built
        // first.
        pMesh->BuildMeshEdgeArray();
        std::vector<int> lValues(static_cast<size_t>(pMesh->GetMeshEdgeCount()), 0);
        bool lReversed = false;
        const int lEdge = pMesh->GetMeshEdgeIndex(pA, pB, lReversed);
        // A negative index means that no edge joins the two points; all edges then stay hard.
        if (lEdge >= 0)
            lValues[static_cast<size_t>(lEdge)] = 1;
        return Smoothing(pMesh, E::eByEdge, lValues);
    }

    // Each call makes a new converter with a status of its own. Tests that read the status have to
    // keep one in a variable.
    EkzGeometryConverter Converter() { return EkzGeometryConverter(mManager); }
};

TEST(EkzTriangulationTest, FanAndStripPattern)
{
    EXPECT_EQ(Pattern(3), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Pattern(4), (std::vector<int>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(Pattern(5), (std::vector<int>{0, 1, 2, 2, 3, 0, 0, 3, 4}));
    // Up to five corners it is a fan around corner 0. From six on, the triangle 0, 3, n - 1 closes
    // the fan and the rest is a strip, taking corners in turn from 3 upwards and from n - 1
    // downwards.
    EXPECT_EQ(Pattern(6), (std::vector<int>{0, 1, 2, 2, 3, 0, 0, 3, 5, 3, 4, 5}));
    EXPECT_EQ(Pattern(7), (std::vector<int>{0, 1, 2, 2, 3, 0, 0, 3, 6, 3, 4, 6, 6, 4, 5}));
    EXPECT_EQ(Pattern(8), (std::vector<int>{0, 1, 2, 2, 3, 0, 0, 3, 7, 3, 4, 7, 7, 4, 6, 4, 5, 6}));
    // Every size gets n - 2 triangles over its own corners, each corner used.
    for (int n = 3; n < 300; ++n)
    {
        const std::vector<int> lPattern = Pattern(n);
        std::vector<int> lUsed(static_cast<size_t>(n), 0);
        for (int v : lPattern)
        {
            // Fatal checks, because the value is used as an index into lUsed right after.
            ASSERT_GE(v, 0);
            ASSERT_LT(v, n);
            lUsed[static_cast<size_t>(v)] = 1;
        }
        EXPECT_EQ(std::count(lUsed.begin(), lUsed.end(), 1), n) << n;
    }
}

TEST(EkzGeometryConverterImplTest, FindIndexStaysInItsRange)
{
    const int lArray[] = {4, 7, 4, 9};
    EXPECT_EQ(EkzGeometryConverterImpl::FindIndex(4, 0, lArray, 4), 0);
    // The second argument 1 passes over the match at index 0, so the other 4, at index 2, is
    // found.
    EXPECT_EQ(EkzGeometryConverterImpl::FindIndex(4, 1, lArray, 4), 2);
    // 9 is in the array, but at index 3, and a count of 3 ends the search at index 2.
    EXPECT_EQ(EkzGeometryConverterImpl::FindIndex(9, 0, lArray, 3), -1);
    EXPECT_EQ(EkzGeometryConverterImpl::FindIndex(4, -1, lArray, 4), -1);
    EXPECT_EQ(EkzGeometryConverterImpl::FindIndex(4, 0, nullptr, 4), -1);
}

TEST_F(EkzGeometryConverterTest, ResizeTouchesOnlyPolygonMappedElements)
{
    EkzMesh* lMesh = Mesh("m", 4, {{0, 1, 2, 3}});
    EkzLayerElementNormal* lByPoint = Normals(lMesh, E::eByControlPoint, E::eDirect, {EkzVector4(0, 0, 1), EkzVector4(0, 0, 1)});
    lMesh->CreateLayer();
    EkzLayerElementNormal* lByVertex = EkzLayerElementNormal::Create(lMesh, "");
    lByVertex->SetMappingMode(E::eByPolygonVertex);
    lByVertex->SetReferenceMode(E::eIndexToDirect);
    // A value other than 0, so that the check can tell a cleared entry from a kept one.
    lByVertex->GetIndexArray().Add(5);
    lMesh->GetLayer(1)->SetNormals(lByVertex);
    EkzLayerElementSmoothing* lSame = EkzLayerElementSmoothing::Create(lMesh, "");
    lSame->SetMappingMode(E::eAllSame);
    lSame->GetDirectArray().Add(3);
    lMesh->GetLayer(1)->SetSmoothing(lSame);

    // A quad cut in two has 6 corners and 2 polygons. Only the by-polygon-vertex element depends
    // on these counts: it grows to 6 zeros and loses its old 5, while the by-point and all-same
    // elements keep their values.
    EkzGeometryConverterImpl::ResizePolygon(lMesh, 6, 2, true);
    EXPECT_EQ(lByPoint->GetDirectArray().GetCount(), 2);
    EXPECT_EQ(Values(lByVertex->GetIndexArray()), (std::vector<int>(6, 0)));
    EXPECT_EQ(Values(lSame->GetDirectArray()), (std::vector<int>{3}));
}

TEST_F(EkzGeometryConverterTest, ShapeCurvesFollowEveryLayerAndStaticValues)
{
    EkzMesh* lFrom = Mesh("from", 4, {{0, 1, 2, 3}});
    EkzBlendShape* lShape = EkzBlendShape::Create(mScene, "bs");
    lFrom->AddDeformer(lShape);
    EkzBlendShapeChannel* lAnimated = EkzBlendShapeChannel::Create(mScene, "a");
    EkzBlendShapeChannel* lStill = EkzBlendShapeChannel::Create(mScene, "b");
    lShape->AddBlendShapeChannel(lAnimated);
    lShape->AddBlendShapeChannel(lStill);
    // This channel gets no curve, so its value can reach the copy only if static percentages are
    // carried over too.
    lStill->DeformPercent.Set(42.0);
    EkzAnimStack* lStack = EkzAnimStack::Create(mScene, "Take");
    std::vector<EkzAnimLayer*> lLayers = {EkzAnimLayer::Create(mScene, "L0"), EkzAnimLayer::Create(mScene, "L1")};
    for (size_t i = 0; i < lLayers.size(); ++i)
    {
        lStack->AddMember(lLayers[i]);
        EkzAnimCurve* lCurve = lFrom->GetShapeChannel(0, 0, lLayers[i], true);
        ASSERT_NE(lCurve, nullptr);
        // Keys are added and changed between the begin and end calls. The layers get the values 10
        // and 20, so a curve copied to the wrong layer would be noticed.
        lCurve->KeyModifyBegin();
        lCurve->KeyAdd(EkzTime(0));
        lCurve->KeySetValue(0, 10.0f * static_cast<float>(i + 1));
        lCurve->KeyModifyEnd();
    }
    // A destination lacking the blend shape gets one, attached, once for all layers.
    EkzMesh* lTo = Mesh("to", 4, {{0, 1, 2, 3}});
    EkzGeometryConverterImpl::CopyShapeCurves(mScene, lFrom, lTo);
    // One blend shape although two layers were copied: the second layer has to reuse what the
    // first one created.
    ASSERT_EQ(lTo->GetDeformerCount(EkzDeformer::eBlendShape), 1);
    EkzBlendShape* lMade = static_cast<EkzBlendShape*>(lTo->GetDeformer(0, EkzDeformer::eBlendShape));
    ASSERT_EQ(lMade->GetBlendShapeChannelCount(), 2);
    for (size_t i = 0; i < lLayers.size(); ++i)
    {
        EkzAnimCurve* lCopied = lTo->GetShapeChannel(0, 0, lLayers[i], false);
        ASSERT_NE(lCopied, nullptr);
        // The destination has a curve of its own, so a later change to one mesh's animation does
        // not reach the other.
        EXPECT_NE(lCopied, lFrom->GetShapeChannel(0, 0, lLayers[i], false));
        ASSERT_EQ(lCopied->KeyGetCount(), 1);
        EXPECT_EQ(lCopied->KeyGetValue(0), 10.0f * static_cast<float>(i + 1));
    }
    EXPECT_EQ(lMade->GetBlendShapeChannel(1)->DeformPercent.Get(), 42.0);

    EkzGeometryConverterImpl::DestroyShapes(lFrom, true);
    EXPECT_EQ(lFrom->GetDeformerCount(EkzDeformer::eBlendShape), 0);
    // Asked not to create anything, the lookup finds no channel once the shapes are gone.
    EXPECT_EQ(lFrom->GetShapeChannel(0, 0, lLayers[0], false), nullptr);
}

// Two triangles sharing the edge 1-2, then a triangle apart.
TEST_F(EkzGeometryConverterTest, EdgeSmoothingBecomesGroupsAndBack)
{
    EkzMesh* lMesh = Mesh("m", 8, {{0, 1, 2}, {2, 1, 3}, {4, 5, 6}});
    EkzLayerElementSmoothing* lSmoothing = SoftBetween(lMesh, 1, 2);
    ASSERT_TRUE(Converter().ComputePolygonSmoothingFromEdgeSmoothing(lMesh));
    EXPECT_EQ(lSmoothing->GetMappingMode(), E::eByPolygon);
    // The soft edge 1-2 joins the first two triangles into group 1. The third has only hard edges
    // and gets 0, the value for faceted.
    EXPECT_EQ(Values(lSmoothing->GetDirectArray()), (std::vector<int>{1, 1, 0}));

    // The way back does not restore the start. Groups hold one value per polygon, so all five
    // edges of the pair become soft where only 1-2 was before.
    ASSERT_TRUE(Converter().ComputeEdgeSmoothingFromPolygonSmoothing(lMesh));
    EXPECT_EQ(lSmoothing->GetMappingMode(), E::eByEdge);
    ASSERT_EQ(lSmoothing->GetDirectArray().GetCount(), lMesh->GetMeshEdgeCount());
    for (int e = 0; e < lMesh->GetMeshEdgeCount(); ++e)
    {
        int lStart = -1;
        int lEnd = -1;
        // The triangle apart uses points 4 to 6, so the start point alone tells which part an edge
        // belongs to.
        lMesh->GetMeshEdgeVertices(e, lStart, lEnd);
        // The faceted triangle's edges are hard; the pair's edges, border ones too, soft.
        EXPECT_EQ(lSmoothing->GetDirectArray().GetAt(e), lStart >= 4 ? 0 : 1) << lStart << "-" << lEnd;
    }
}

TEST_F(EkzGeometryConverterTest, TouchingComponentsTakeDifferentGroups)
{
    // Quads 0 and 1 soft between them, quad 2 hard against quad 1 but soft to quad 3.
    EkzMesh* lMesh = Mesh("m", 12, {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {6, 7, 11, 10}});
    lMesh->BuildMeshEdgeArray();
    std::vector<int> lValues(static_cast<size_t>(lMesh->GetMeshEdgeCount()), 0);
    bool lReversed = false;
    lValues[static_cast<size_t>(lMesh->GetMeshEdgeIndex(1, 5, lReversed))] = 1;
    // Edge 2-6, between quads 1 and 2, is left at 0 and is the hard border between the two soft
    // pairs.
    lValues[static_cast<size_t>(lMesh->GetMeshEdgeIndex(6, 7, lReversed))] = 1;
    EkzLayerElementSmoothing* lSmoothing = Smoothing(lMesh, E::eByEdge, lValues);
    ASSERT_TRUE(Converter().ComputePolygonSmoothingFromEdgeSmoothing(lMesh));
    // With the same group on both sides, edge 2-6 would read as soft when converted back.
    // Components that meet at a hard edge therefore need different numbers.
    EXPECT_EQ(Values(lSmoothing->GetDirectArray()), (std::vector<int>{1, 1, 2, 2}));
}

TEST_F(EkzGeometryConverterTest, SmoothingConversionsRefuseWhatDoesNotFit)
{
    EkzGeometryConverter lConverter = Converter();
    EXPECT_FALSE(lConverter.ComputePolygonSmoothingFromEdgeSmoothing(nullptr));
    EXPECT_FALSE(lConverter.ComputeEdgeSmoothingFromPolygonSmoothing(nullptr, 3));
    EXPECT_FALSE(lConverter.ComputeEdgeSmoothingFromNormals(nullptr));

    EkzMesh* lMesh = Mesh("m", 4, {{0, 1, 2, 3}});
    EkzLayerElementSmoothing* lSmoothing = Smoothing(lMesh, E::eByPolygon, {1});
    // The element is by polygon already, so there is no edge smoothing to start from. This is
    // refused, not passed as work already done.
    EXPECT_FALSE(lConverter.ComputePolygonSmoothingFromEdgeSmoothing(lMesh));
    // The mesh has a single smoothing element, at index 0, so neither 1 nor -1 names one.
    EXPECT_FALSE(lConverter.ComputeEdgeSmoothingFromPolygonSmoothing(lMesh, 1));
    EXPECT_FALSE(lConverter.ComputeEdgeSmoothingFromPolygonSmoothing(lMesh, -1));
    EXPECT_EQ(lSmoothing->GetMappingMode(), E::eByPolygon);
    EXPECT_EQ(Values(lSmoothing->GetDirectArray()), (std::vector<int>{1}));

    // By edge, but fewer values than edges: refused, left as it was.
    lSmoothing->SetMappingMode(E::eByEdge);
    // The quad has four edges and the element one value. Reading on would run past the array, so
    // the counts are compared before anything is changed.
    EXPECT_FALSE(lConverter.ComputePolygonSmoothingFromEdgeSmoothing(lMesh));
    EXPECT_EQ(lSmoothing->GetMappingMode(), E::eByEdge);
    EXPECT_EQ(Values(lSmoothing->GetDirectArray()), (std::vector<int>{1}));

    // A quad of hard edges is faceted.
    lSmoothing->GetDirectArray().Resize(lMesh->GetMeshEdgeCount(), eZeroFill);
    // The 1 from before is still at index 0 after the resize and is cleared by hand, so that all
    // edges are hard.
    lSmoothing->GetDirectArray().SetAt(0, 0);
    EXPECT_TRUE(lConverter.ComputePolygonSmoothingFromEdgeSmoothing(lMesh));
    EXPECT_EQ(Values(lSmoothing->GetDirectArray()), (std::vector<int>{0}));
}

TEST_F(EkzGeometryConverterTest, EdgeSmoothingFromNormals)
{
    EkzMesh* lMesh = Mesh("m", 4, {{0, 1, 2}, {2, 1, 3}});
    // The corners are points 0, 1, 2 and then 2, 1, 3. Point 1 is thus at corners 1 and 4, and
    // point 2 at corners 2 and 3; an edge 1-2 is soft when both pairs agree.
    const EkzVector4 lUp(0, 0, 1);
    const EkzVector4 lTilt(0, 1, 1);
    // The shared edge 1-2 agrees, everything else is border.
    Normals(lMesh, E::eByPolygonVertex, E::eDirect, {lUp, lUp, lUp, lUp, lUp, lTilt});
    ASSERT_TRUE(Converter().ComputeEdgeSmoothingFromNormals(lMesh));
    EkzLayerElementSmoothing* lSmoothing = lMesh->GetLayer(0)->GetSmoothing();
    ASSERT_NE(lSmoothing, nullptr);
    EXPECT_EQ(lSmoothing->GetMappingMode(), E::eByEdge);
    bool lReversed = false;
    const int lShared = lMesh->GetMeshEdgeIndex(1, 2, lReversed);
    for (int e = 0; e < lMesh->GetMeshEdgeCount(); ++e)
        EXPECT_EQ(lSmoothing->GetDirectArray().GetAt(e), e == lShared ? 1 : 0) << e;

    // Disagreeing normals across the edge make it hard.
    EkzMesh* lHard = Mesh("h", 4, {{0, 1, 2}, {2, 1, 3}});
    // Now corner 4 is tilted. Point 1 has one normal in each triangle, and that single mismatch
    // makes the shared edge hard.
    Normals(lHard, E::eByPolygonVertex, E::eDirect, {lUp, lUp, lUp, lUp, lTilt, lUp});
    ASSERT_TRUE(Converter().ComputeEdgeSmoothingFromNormals(lHard));
    EXPECT_EQ(Values(lHard->GetLayer(0)->GetSmoothing()->GetDirectArray()), std::vector<int>(5, 0));

    // Per control point: every edge soft.
    EkzMesh* lPoints = Mesh("p", 4, {{0, 1, 2}, {2, 1, 3}});
    Normals(lPoints, E::eByControlPoint, E::eDirect, {lUp, lUp, lUp, lUp});
    ASSERT_TRUE(Converter().ComputeEdgeSmoothingFromNormals(lPoints));
    // With one normal per point the two sides of an edge cannot differ. Border edges are soft too,
    // unlike with normals per polygon vertex.
    EXPECT_EQ(Values(lPoints->GetLayer(0)->GetSmoothing()->GetDirectArray()), std::vector<int>(5, 1));
}

TEST_F(EkzGeometryConverterTest, EdgeSmoothingFromNormalsRefusesWithoutChange)
{
    EkzMesh* lIndexed = Mesh("i", 4, {{0, 1, 2}, {2, 1, 3}});
    Normals(lIndexed, E::eByPolygonVertex, E::eIndex, {EkzVector4(0, 0, 1)});
    EXPECT_FALSE(Converter().ComputeEdgeSmoothingFromNormals(lIndexed));
    // The refusal comes before a smoothing element is made, so the layer has none afterwards.
    EXPECT_EQ(lIndexed->GetLayer(0, E::eSmoothing), nullptr);

    // Fewer normals than polygon vertices.
    EkzMesh* lShort = Mesh("s", 4, {{0, 1, 2}, {2, 1, 3}});
    Normals(lShort, E::eByPolygonVertex, E::eDirect, {EkzVector4(0, 0, 1), EkzVector4(0, 0, 1)});
    EkzLayerElementSmoothing* lOld = Smoothing(lShort, E::eByPolygon, {1, 1});
    EXPECT_FALSE(Converter().ComputeEdgeSmoothingFromNormals(lShort));
    // Six corners need six normals and there are two. The old element is still the same object,
    // neither replaced nor refilled.
    EXPECT_EQ(lShort->GetLayer(0)->GetSmoothing(), lOld);
    EXPECT_EQ(Values(lOld->GetDirectArray()), (std::vector<int>{1, 1}));

    // Index-to-direct with indices past the normals: those edges are hard, nothing read outside.
    EkzMesh* lFar = Mesh("f", 4, {{0, 1, 2}, {2, 1, 3}});
    EkzLayerElementNormal* lNormals = Normals(lFar, E::eByPolygonVertex, E::eIndexToDirect, {EkzVector4(0, 0, 1)});
    // Point 1 has the indices 99 and 0 on its two sides, point 2 has -4 and 99. Only 0 is within
    // the single normal, so neither pair can agree and the shared edge ends up hard.
    for (int v : {0, 99, -4, 99, 0, 0})
        lNormals->GetIndexArray().Add(v);
    ASSERT_TRUE(Converter().ComputeEdgeSmoothingFromNormals(lFar));
    EXPECT_EQ(Values(lFar->GetLayer(0)->GetSmoothing()->GetDirectArray()), std::vector<int>(5, 0));
}

// A triangle, a quad and a pentagon in the XY plane: materials by polygon, UVs by polygon vertex
// (index to direct) and smoothing soft only between the triangle and the quad.
class TriangulateTest : public EkzGeometryConverterTest
{
protected:
    EkzMesh* Mixed(const char* pNode)
    {
        // The polygons start at corners 0, 3 and 7 of 12 in all. The triangle and the quad share
        // edge 1-2, while the pentagon stands apart with its own points 5 to 9.
        EkzMesh* lMesh = MeshOn(Node(pNode), {EkzVector4(0, 0, 0), EkzVector4(1, 0, 0), EkzVector4(0, 1, 0),
                                              EkzVector4(2, 0, 0), EkzVector4(2, 1, 0), EkzVector4(5, 0, 0),
                                              EkzVector4(6, 0, 0), EkzVector4(7, 1, 0), EkzVector4(6, 2, 0),
                                              EkzVector4(5, 2, 0)});
        AddPolygons(lMesh, {{0, 1, 2}, {1, 3, 4, 2}, {5, 6, 7, 8, 9}});
        EkzLayerElementMaterial* lMaterials = EkzLayerElementMaterial::Create(lMesh, "");
        lMaterials->SetMappingMode(E::eByPolygon);
        lMaterials->SetReferenceMode(E::eIndexToDirect);
        for (int m : {2, 0, 1})
            lMaterials->GetIndexArray().Add(m);
        lMesh->GetLayer(0)->SetMaterials(lMaterials);
        EkzLayerElementUV* lUVs = EkzLayerElementUV::Create(lMesh, "uv");
        lUVs->SetMappingMode(E::eByPolygonVertex);
        lUVs->SetReferenceMode(E::eIndexToDirect);
        // There is one UV, while the indices run from 100 to 111. Being different at each corner,
        // they show which source corner a new one came from; they are carried over as they are,
        // without being looked up.
        lUVs->GetDirectArray().Add(EkzVector2(0.5, 0.5));
        for (int i = 0; i < 12; ++i)
            lUVs->GetIndexArray().Add(100 + i);
        lMesh->GetLayer(0)->SetUVs(lUVs);
        SoftBetween(lMesh, 1, 2);
        return lMesh;
    }
};

TEST_F(TriangulateTest, MixedPolygonsCarryTheirValues)
{
    EkzMesh* lSource = Mixed("n");
    EkzLayerElementSmoothing* lSourceSmoothing = lSource->GetLayer(0)->GetSmoothing();
    EkzMesh* lNew = static_cast<EkzMesh*>(Converter().Triangulate(lSource, false));
    ASSERT_NE(lNew, nullptr);
    ASSERT_NE(lNew, lSource);
    // 1 + 2 + 3 triangles, for the three, four and five corners of the source polygons.
    ASSERT_EQ(lNew->GetPolygonCount(), 6);
    EXPECT_TRUE(lNew->IsTriangleMesh());
    EXPECT_EQ(lNew->GetControlPointsCount(), 10);
    const Polygons lTriangles = PolygonsOf(lNew);
    EXPECT_EQ(lTriangles[0], (std::vector<int>{0, 1, 2}));
    // Each triangle uses only its own polygon's points, and the polygon's points are all used.
    const std::vector<std::vector<int>> lOwn = {{0, 1, 2}, {1, 3, 4, 2}, {5, 6, 7, 8, 9}};
    // The source polygon of each new triangle: triangles come out in the order of the polygons
    // they were cut from.
    const std::vector<int> lOwner = {0, 1, 1, 2, 2, 2};
    for (size_t t = 0; t < lTriangles.size(); ++t)
        for (int v : lTriangles[t])
            EXPECT_NE(std::find(lOwn[lOwner[t]].begin(), lOwn[lOwner[t]].end(), v), lOwn[lOwner[t]].end());

    EkzLayerElementMaterial* lMaterials = lNew->GetLayer(0)->GetMaterials();
    // The single index of a polygon is repeated for each of its triangles.
    EXPECT_EQ(Values(lMaterials->GetIndexArray()), (std::vector<int>{2, 0, 0, 1, 1, 1}));
    // A corner's UV index is that of the source polygon vertex naming the same point.
    EkzLayerElementUV* lUVs = lNew->GetLayer(0)->GetUVs();
    ASSERT_EQ(lUVs->GetIndexArray().GetCount(), 18);
    const int* lSourceVertices = lSource->GetPolygonVertices();
    for (int t = 0; t < 6; ++t)
        for (int k = 0; k < 3; ++k)
        {
            const int lPoint = lTriangles[static_cast<size_t>(t)][static_cast<size_t>(k)];
            // The search has to begin at the triangle's own polygon, because points 1 and 2 are in
            // two polygons. Point 2 in the quad is corner 6 with index 106; a search from the
            // start would find corner 2 and 102.
            const int* lStart = lSourceVertices + std::vector<int>{0, 3, 7}[lOwner[static_cast<size_t>(t)]];
            const int lAt = static_cast<int>(std::find(lStart, lSourceVertices + 12, lPoint) - lSourceVertices);
            EXPECT_EQ(lUVs->GetIndexArray().GetAt(3 * t + k), 100 + lAt);
        }
    EXPECT_EQ(lUVs->GetDirectArray().GetCount(), 1);
    EkzLayerElementSmoothing* lSmoothing = lNew->GetLayer(0)->GetSmoothing();
    EXPECT_EQ(lSmoothing->GetMappingMode(), E::eByPolygon);
    // By-edge smoothing comes out by polygon. The soft edge puts the triangle and the quad in
    // group 1, which gives 1, 1, 1 for their three triangles and 0 for those of the pentagon.
    EXPECT_EQ(Values(lSmoothing->GetDirectArray()), (std::vector<int>{1, 1, 1, 0, 0, 0}));
    // The source is read only; the record keeps its topology.
    EXPECT_EQ(lSource->GetPolygonCount(), 3);
    // Smoothing is converted for the new mesh only; on the source it is still by edge.
    EXPECT_EQ(lSourceSmoothing->GetMappingMode(), E::eByEdge);
    EXPECT_EQ(Values(lSource->GetLayer(0)->GetMaterials()->GetIndexArray()), (std::vector<int>{2, 0, 1}));
    const EkzMesh::PreTriangulation* lRecord = lNew->GetPreTriangulation();
    ASSERT_NE(lRecord, nullptr);
    EXPECT_EQ(lRecord->mPolygons.GetCount(), 3);
    EXPECT_EQ(lRecord->mPolygonVertices.GetCount(), 12);
    EXPECT_EQ(lRecord->mControlPointCount, 10);
    // The record describes the old topology, so it goes when the mesh is reset.
    lNew->Reset();
    EXPECT_EQ(lNew->GetPreTriangulation(), nullptr);
}

TEST_F(TriangulateTest, LegacyFormKeepsThePatternAndTheEdges)
{
    EkzMesh* lHexagon = Mesh("h", 6, {{0, 1, 2, 3, 4, 5}});
    EkzMesh* lCut = static_cast<EkzMesh*>(Converter().Triangulate(lHexagon, false, true));
    ASSERT_NE(lCut, nullptr);
    // The fixed pattern for six corners, read straight as points because corner i is point i here.
    EXPECT_EQ(PolygonsOf(lCut), (Polygons{{0, 1, 2}, {2, 3, 0}, {0, 3, 5}, {3, 4, 5}}));
    // The source had no edge array, so none is made for the result.
    EXPECT_EQ(lCut->GetMeshEdgeCount(), 0);

    EkzMesh* lMesh = Mesh("e", 5, {{0, 1, 2}, {1, 3, 4, 2}});
    lMesh->BuildMeshEdgeArray();
    // Taken before the cut. An entry of the array is the corner at which an edge starts.
    const std::vector<int> lSourceEdges(lMesh->GetMeshEdgeArray().GetArray(),
                                        lMesh->GetMeshEdgeArray().GetArray() + lMesh->GetMeshEdgeCount());
    EkzMesh* lNew = static_cast<EkzMesh*>(Converter().Triangulate(lMesh, false, true));
    ASSERT_NE(lNew, nullptr);
    EXPECT_EQ(PolygonsOf(lNew), (Polygons{{0, 1, 2}, {1, 3, 4}, {4, 2, 1}}));
    // The quad's corners 3 to 6 become the corners 3 to 8 of two triangles, 1, 3, 4 and 4, 2, 1.
    // The edge 4-2 started at corner 5 and now starts at 6, and 2-1 moves from 6 to 7.
    const std::vector<int> lRenumber = {0, 1, 2, 3, 4, 6, 7};
    ASSERT_EQ(lNew->GetMeshEdgeCount(), static_cast<int>(lSourceEdges.size()) + 1);
    for (size_t e = 0; e < lSourceEdges.size(); ++e)
        EXPECT_EQ(lNew->GetMeshEdgeArray().GetAt(static_cast<int>(e)), lRenumber[static_cast<size_t>(lSourceEdges[e])]);
    // The one new edge is the quad's diagonal. It is added at the end and starts at corner 5, the
    // last of the triangle 1, 3, 4, so existing edge numbers stay the same.
    EXPECT_EQ(lNew->GetMeshEdgeArray().GetAt(static_cast<int>(lSourceEdges.size())), 5);
}

TEST_F(TriangulateTest, LargeAndDegeneratePolygonsGetNMinusTwoTriangles)
{
    for (bool lLegacy : {false, true})
    {
        // A circle of 200 points.
        std::vector<EkzVector4> lCircle;
        Polygons lPolygons(1);
        for (int i = 0; i < 200; ++i)
        {
            lCircle.emplace_back(std::cos(i * M_PI / 100.0), std::sin(i * M_PI / 100.0), 0);
            lPolygons[0].push_back(i);
        }
        EkzMesh* lBig = MeshOn(Node("big"), lCircle);
        AddPolygons(lBig, lPolygons);
        EkzMesh* lNew = static_cast<EkzMesh*>(Converter().Triangulate(lBig, false, lLegacy));
        ASSERT_NE(lNew, nullptr);
        // 200 - 2. A cut that gives up part of the way would return fewer triangles.
        EXPECT_EQ(lNew->GetPolygonCount(), 198);

        // All points on one line, and all at one place.
        EkzMesh* lLine = MeshOn(Node("line"), {EkzVector4(0, 0, 0), EkzVector4(1, 0, 0), EkzVector4(2, 0, 0),
                                               EkzVector4(3, 0, 0), EkzVector4(0, 0, 0)});
        AddPolygons(lLine, {{0, 1, 2, 3}});
        EkzMesh* lFlat = static_cast<EkzMesh*>(Converter().Triangulate(lLine, false, lLegacy));
        ASSERT_NE(lFlat, nullptr);
        // The polygon has no area, yet it still gives 4 - 2 triangles, so the sizes of the layer
        // arrays follow from the corner counts alone.
        EXPECT_EQ(lFlat->GetPolygonCount(), 2);
    }
}

TEST_F(TriangulateTest, RefusedMeshesAreLeftAlone)
{
    EkzGeometryConverter lConverter = Converter();
    // The casts choose between the forms for an attribute and for a scene, which a bare nullptr
    // leaves open.
    EXPECT_EQ(lConverter.Triangulate(static_cast<EkzNodeAttribute*>(nullptr), true), nullptr);
    EXPECT_FALSE(lConverter.Triangulate(static_cast<EkzScene*>(nullptr), true));
    // Points out of range, negative ones too, a repeated point, a two-vertex polygon.
    for (const Polygons& lBad : {Polygons{{0, 1, 2, 7}}, Polygons{{0, -5, 1, 2}}, Polygons{{0, 1, 1, 2}},
                                 Polygons{{0, 1}, {0, 1, 2, 3}}})
        for (bool lLegacy : {false, true})
        {
            EkzMesh* lMesh = Mesh("bad", 4, lBad);
            EkzNode* lNode = lMesh->GetNode();
            // Replacement is asked for, so the checks below show that the node was not touched
            // before the mesh was found unfit. One bad polygon is enough: in the last case the
            // quad beside it is sound.
            EXPECT_EQ(lConverter.Triangulate(lMesh, true, lLegacy), nullptr);
            EXPECT_EQ(lNode->GetNodeAttribute(), lMesh);
            EXPECT_EQ(PolygonsOf(lMesh), lBad);
        }
    EkzMesh* lEmpty = EkzMesh::Create(mScene, "empty");
    // There are no control points at all, so even index 0 is out of range.
    AddPolygons(lEmpty, {{0, 1, 2, 3}});
    EXPECT_EQ(lConverter.Triangulate(lEmpty, false), nullptr);
    // Triangle meshes and other kinds need no work; an empty NURBS is no valid surface.
    EkzMesh* lTriangles = Mesh("tri", 3, {{0, 1, 2}});
    // The same pointer coming back means that nothing had to be done; null is kept for refusals.
    EXPECT_EQ(lConverter.Triangulate(lTriangles, true), lTriangles);
    EkzCamera* lCamera = EkzCamera::Create(mScene, "cam");
    EXPECT_EQ(lConverter.Triangulate(lCamera, true), lCamera);
    EkzNurbs* lNurbs = EkzNurbs::Create(mScene, "nurbs");
    EXPECT_EQ(lConverter.Triangulate(lNurbs, true), nullptr);
}

TEST_F(TriangulateTest, PolygonVertexOutsideThePointsIsRefusedWhateverThePolygonSizes)
{
    // The first two meshes hold only triangles and are refused all the same: indices are checked
    // before a mesh is passed on as already triangulated. With 12 points the last valid index is
    // 11, so 12 is the first one outside.
    const struct
    {
        int mPoints;
        Polygons mPolygons;
        const char* mError;
    } kCases[] = {
        {3, {{0, 1, -1}}, "Polygon 0 of \"badMesh\" names point -1 of 3."},
        {12, {{0, 1, 2}, {3, 4, 12}}, "Polygon 1 of \"badMesh\" names point 12 of 12."},
        {12, {{0, 1, 2}, {3, 4, 5, 12}}, "Polygon 1 of \"badMesh\" names point 12 of 12."},
        {4, {{0, 1, 2, -1}}, "Polygon 0 of \"badMesh\" names point -1 of 4."},
    };
    for (const auto& lCase : kCases)
        for (bool lLegacy : {false, true})
        {
            // Adds the expected message to a failure, which tells the table rows apart.
            SCOPED_TRACE(lCase.mError);
            EkzGeometryConverter lConverter = Converter();
            EkzMesh* lMesh = Mesh("bad", lCase.mPoints, lCase.mPolygons);
            EkzNode* lNode = lMesh->GetNode();
            EXPECT_EQ(lConverter.Triangulate(lMesh, true, lLegacy), nullptr);
            EXPECT_EQ(lConverter.GetStatus().GetCode(), EkzStatus::eFailure);
            EXPECT_STREQ(lConverter.GetStatus().GetErrorString(), lCase.mError);
            EXPECT_EQ(lNode->GetNodeAttribute(), lMesh);
            EXPECT_EQ(PolygonsOf(lMesh), lCase.mPolygons);
            // The scene form reports the same refusal.
            EXPECT_FALSE(lConverter.Triangulate(mScene, false, lLegacy));
            EXPECT_STREQ(lConverter.GetStatus().GetErrorString(), lCase.mError);
            // The scene form goes over the whole scene, so a bad mesh left behind would still be
            // there in the next round and could be reported in place of the new one.
            lMesh->Destroy();
            lNode->Destroy();
        }
    // A sound triangle mesh passes unchanged and clears the error.
    EkzGeometryConverter lConverter = Converter();
    // This call has to fail to leave an error in lConverter. Only because the same converter is
    // used again can the success below be seen to clear it.
    lConverter.Triangulate(Mesh("bad", 3, {{0, 1, -1}}), false);
    EkzMesh* lTriangles = Mesh("tri", 3, {{0, 1, 2}});
    EXPECT_EQ(lConverter.Triangulate(lTriangles, false), lTriangles);
    EXPECT_FALSE(lConverter.GetStatus().Error());
}

TEST_F(TriangulateTest, ReplaceMovesEveryNodeToTheNewMesh)
{
    for (bool lReplace : {true, false})
    {
        EkzMesh* lQuad = Mesh("a", 4, {{0, 1, 2, 3}});
        EkzNode* lFirst = lQuad->GetNode();
        EkzNode* lSecond = Node("b");
        // The mesh now belongs to two nodes, and both have to be given the new one.
        lSecond->AddNodeAttribute(lQuad);
        EkzBlendShape* lBlend = EkzBlendShape::Create(mScene, "bs");
        lQuad->AddDeformer(lBlend);
        EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(mScene, "ch");
        lBlend->AddBlendShapeChannel(lChannel);
        EkzShape* lTarget = EkzShape::Create(mScene, "target");
        lTarget->InitControlPoints(4);
        // Normals by polygon vertex, all different. They have to be spread over the new corners
        // just like those of the mesh, growing from 4 to 6.
        Normals(lTarget, E::eByPolygonVertex, E::eDirect,
                {EkzVector4(1, 0, 0), EkzVector4(0, 1, 0), EkzVector4(0, 0, 1), EkzVector4(1, 1, 0)});
        lChannel->AddTargetShape(lTarget);

        EkzMesh* lNew = static_cast<EkzMesh*>(Converter().Triangulate(lQuad, lReplace));
        ASSERT_NE(lNew, nullptr);
        for (EkzNode* lNode : {lFirst, lSecond})
        {
            EXPECT_EQ(lNode->GetNodeAttribute(), lNew);
            // When replacing, the new mesh takes the quad's place. Otherwise it is added beside
            // the quad and becomes the current attribute, with the quad still at index 0.
            EXPECT_EQ(lNode->GetNodeAttributeCount(), lReplace ? 1 : 2);
        }
        ASSERT_EQ(lNew->GetDeformerCount(EkzDeformer::eBlendShape), 1);
        EkzShape* lNewTarget = lNew->GetShape(0, 0, 0);
        ASSERT_NE(lNewTarget, nullptr);
        EkzLayerElementNormal* lTargetNormals = lNewTarget->GetLayer(0)->GetNormals();
        ASSERT_EQ(lTargetNormals->GetDirectArray().GetCount(), 6);
        const Polygons lTriangles = PolygonsOf(lNew);
        for (int c = 0; c < 6; ++c)
        {
            // c / 3 is the triangle and c % 3 its corner. In the source quad corner i is point i,
            // so the point number also finds the source normal.
            const int lPoint = lTriangles[static_cast<size_t>(c / 3)][static_cast<size_t>(c % 3)];
            EXPECT_EQ(lTargetNormals->GetDirectArray().GetAt(c),
                      lTarget->GetLayer(0)->GetNormals()->GetDirectArray().GetAt(lPoint));
        }
        if (!lReplace)
        {
            EXPECT_EQ(lFirst->GetNodeAttributeByIndex(0), lQuad);
            // The quad's own target keeps its four normals.
            EXPECT_NE(lNewTarget, lTarget);
            EXPECT_EQ(lTarget->GetLayer(0)->GetNormals()->GetDirectArray().GetCount(), 4);
        }
    }
}

TEST_F(TriangulateTest, SceneFailsForOneBadMeshYetTriangulatesTheRest)
{
    // Names point 1 twice, which is refused.
    EkzMesh* lBad = Mesh("bad", 4, {{0, 1, 1, 2}});
    // Keeps the node and not the mesh, because the node gets another mesh when the scene is
    // triangulated with replacement.
    EkzNode* lGoodNode = Mesh("good", 4, {{0, 1, 2, 3}})->GetNode();
    EkzCamera* lCamera = EkzCamera::Create(mScene, "cam");
    Node("c")->SetNodeAttribute(lCamera);
    // False reports that something failed, not that nothing was done: the refused mesh keeps its
    // polygon, and the good one is still cut in two.
    EXPECT_FALSE(Converter().Triangulate(mScene, true));
    EXPECT_EQ(lBad->GetPolygonCount(), 1);
    ASSERT_NE(lGoodNode->GetMesh(), nullptr);
    EXPECT_TRUE(lGoodNode->GetMesh()->IsTriangleMesh());
    EXPECT_EQ(lGoodNode->GetMesh()->GetPolygonCount(), 2);
}
} // namespace
