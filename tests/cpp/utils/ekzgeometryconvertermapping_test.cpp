/*
 * Checks how the control points of one geometry are expressed as weighted sums of another's. For
 * two meshes, a destination point is projected along its normal onto the source triangles and
 * takes barycentric weights, or borrows from its neighbours when it misses. For a surface and its
 * own tessellation the weights are spline basis values, and the same call can carry skin and
 * shapes across. The mapping must be created with the source and destination point counts before
 * it is passed in. The fixture supplies simple meshes and sums up the relations found.
 */
#include "ekzsdk/utils/ekzgeometryconverter.h"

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

#include <map>
#include <vector>

namespace
{
class WeightedMappingTest : public SceneTest
{
protected:
    // One big source triangle P (0, 0, 0), Q (8, 0, 0), R (0, 8, 0).
    EkzMesh* Source()
    {
        // Legs of length 8 make the weights easy to read: a hit at (x, y) gives Q x/8, R y/8 and P
        // the rest. At (2, 4) that is 0.25, 0.5 and 0.25.
        EkzMesh* lMesh = MeshOn(Node("source"), {{0, 0, 0}, {8, 0, 0}, {0, 8, 0}});
        lMesh->BeginPolygon();
        for (int i = 0; i < 3; ++i)
            lMesh->AddPolygon(i);
        lMesh->EndPolygon();
        return lMesh;
    }

    // Points looking down -z; one triangle over the given point indices when there are three.
    EkzMesh* Destination(const std::vector<EkzVector4>& pPoints, const std::vector<int>& pTriangle = {})
    {
        EkzMesh* lMesh = MeshOn(Node("destination"), pPoints);
        // The normal array is sized to the points first, so that the loop below can set a normal
        // at each index.
        lMesh->InitNormals(static_cast<int>(pPoints.size()));
        for (size_t i = 0; i < pPoints.size(); ++i)
            lMesh->SetControlPointNormalAt(EkzVector4(0, 0, -1, 0), static_cast<int>(i));
        // The triangle is what makes points neighbours of one another; without it a point that
        // misses has nobody to borrow from.
        if (!pTriangle.empty())
        {
            lMesh->BeginPolygon();
            for (int i : pTriangle)
                lMesh->AddPolygon(i);
            lMesh->EndPolygon();
        }
        return lMesh;
    }

    // The weights of one destination point summed per source point.
    static std::map<int, double> Weights(EkzWeightedMapping& pMapping, int pPoint)
    {
        // A point that borrows from several neighbours may hold more than one relation to the same
        // source point, so they are added up before comparing.
        std::map<int, double> lWeights;
        for (int r = 0; r < pMapping.GetRelationCount(EkzWeightedMapping::eDestination, pPoint); ++r)
        {
            const EkzWeightedMapping::Element& lElement = pMapping.GetRelation(EkzWeightedMapping::eDestination, pPoint, r);
            lWeights[lElement.mIndex] += lElement.mWeight;
        }
        return lWeights;
    }

    // Total over all destination points; 0 shows that a refused call wrote nothing.
    static int RelationCount(EkzWeightedMapping& pMapping)
    {
        int lCount = 0;
        for (int i = 0; i < pMapping.GetElementCount(EkzWeightedMapping::eDestination); ++i)
            lCount += pMapping.GetRelationCount(EkzWeightedMapping::eDestination, i);
        return lCount;
    }
};
} // namespace

TEST_F(WeightedMappingTest, MeshPointsTakeBarycentricWeightsOrBorrowTheirNeighbours)
{
    EkzMesh* lSource = Source();
    // 0 above corner P; 1 over P + 0.25 (Q - P) + 0.5 (R - P), below the plane; 2 misses and
    // has neighbours 3 (distance 1) and 4 (distance 3).
    EkzMesh* lDestination = Destination({{0, 0, 1}, {2, 4, -3}, {-1, 1, 1}, {0, 1, 1}, {2, 1, 1}}, {2, 3, 4});
    // Source count first, then destination count: 3 triangle corners and 5 points.
    EkzWeightedMapping lMapping(3, 5);
    ASSERT_TRUE(ComputeMeshToMeshControlPointsWeightedMapping(lSource, lDestination, &lMapping));

    // A hit exactly on corner P stores a single relation; the zero weights of Q and R are not
    // written.
    EXPECT_EQ(lMapping.GetRelationCount(EkzWeightedMapping::eDestination, 0), 1);
    EXPECT_EQ(Weights(lMapping, 0), (std::map<int, double>{{0, 1.0}}));
    // This point lies below the plane with its normal also pointing down, so the hit is behind it.
    // The projection has to work in both directions along the normal.
    const std::map<int, double> lCrossing = Weights(lMapping, 1);
    ASSERT_EQ(lCrossing.size(), 3u);
    EXPECT_NEAR(lCrossing.at(0), 0.25, 1e-12);
    EXPECT_NEAR(lCrossing.at(1), 0.25, 1e-12);
    EXPECT_NEAR(lCrossing.at(2), 0.5, 1e-12);
    // 0.25 of point 3 (P 7/8, R 1/8) and 0.75 of point 4 (P 5/8, Q 1/4, R 1/8).
    const std::map<int, double> lBorrowed = Weights(lMapping, 2);
    // The shares are distance over total distance, 1 / (1 + 3) and 3 / (1 + 3), so the farther
    // neighbour counts more. The three results are 0.6875, 0.1875 and 0.125, which again add up to
    // 1.
    ASSERT_EQ(lBorrowed.size(), 3u);
    EXPECT_NEAR(lBorrowed.at(0), 0.25 * 0.875 + 0.75 * 0.625, 1e-12);
    EXPECT_NEAR(lBorrowed.at(1), 0.75 * 0.25, 1e-12);
    EXPECT_NEAR(lBorrowed.at(2), 0.25 * 0.125 + 0.75 * 0.125, 1e-12);
}

TEST_F(WeightedMappingTest, NearestHitAlongTheNormalWins)
{
    // Two parallel triangles at z = 0 and z = 10; the point at z = 9 is nearer the second, which
    // comes later in polygon order.
    EkzMesh* lSource = MeshOn(Node("source"), {{0, 0, 0}, {8, 0, 0}, {0, 8, 0}, {0, 0, 10}, {8, 0, 10}, {0, 8, 10}});
    // Triangle p uses points 3p to 3p + 2, so the two share no points and the index in the result
    // tells which one was hit.
    for (int p = 0; p < 2; ++p)
    {
        lSource->BeginPolygon();
        for (int i = 0; i < 3; ++i)
            lSource->AddPolygon(3 * p + i);
        lSource->EndPolygon();
    }
    EkzMesh* lDestination = Destination({{0, 0, 9}});
    EkzWeightedMapping lMapping(6, 1);
    // The normal points down towards z = 0, 9 away, while the plane at z = 10 is 1 away behind the
    // point. Distance decides, not direction, so the point gets corner 3 with full weight.
    ASSERT_TRUE(ComputeMeshToMeshControlPointsWeightedMapping(lSource, lDestination, &lMapping));
    EXPECT_EQ(Weights(lMapping, 0), (std::map<int, double>{{3, 1.0}}));
}

TEST_F(WeightedMappingTest, CoincidingNeighboursShareEqually)
{
    EkzMesh* lSource = Source();
    // Three points at one place; 0 looks down and misses, 1 and 2 look slanted and hit.
    EkzMesh* lDestination = Destination({{-1, 1, 1}, {-1, 1, 1}, {-1, 1, 1}}, {0, 1, 2});
    // The slanted normals carry point 1 to (0, 1, 0) and point 2 to (1, 1, 0) on the source plane.
    // They are not unit length, which must not affect the weights.
    lDestination->SetControlPointNormalAt(EkzVector4(1, 0, -1, 0), 1);
    lDestination->SetControlPointNormalAt(EkzVector4(2, 0, -1, 0), 2);
    EkzWeightedMapping lMapping(3, 3);
    // Both neighbours are at distance 0, so shares by distance would divide 0 by 0. The equal
    // split of one half each is the rule for this case.
    ASSERT_TRUE(ComputeMeshToMeshControlPointsWeightedMapping(lSource, lDestination, &lMapping));
    // Half of point 1 (P 7/8, R 1/8) and half of point 2 (P 3/4, Q 1/8, R 1/8).
    const std::map<int, double> lWeights = Weights(lMapping, 0);
    ASSERT_EQ(lWeights.size(), 3u);
    EXPECT_NEAR(lWeights.at(0), 0.5 * (0.875 + 0.75), 1e-12);
    EXPECT_NEAR(lWeights.at(1), 0.5 * 0.125, 1e-12);
    EXPECT_NEAR(lWeights.at(2), 0.125, 1e-12);
}

TEST_F(WeightedMappingTest, RefusalsLeaveTheMappingUnchanged)
{
    EkzMesh* lDestination = Destination({{0, 0, 1}, {1, 1, 1}});
    // A later quadrilateral fails the whole mapping, though point 0 would hit the triangle.
    EkzMesh* lMixed = Source();
    lMixed->BeginPolygon();
    // The modulus closes the polygon over the three existing points as 0, 1, 2, 0, so it is
    // refused for having four corners and not for a bad index.
    for (int i = 0; i < 4; ++i)
        lMixed->AddPolygon(i % 3);
    lMixed->EndPolygon();
    EkzWeightedMapping lMapping(3, 2);
    EXPECT_FALSE(ComputeMeshToMeshControlPointsWeightedMapping(lMixed, lDestination, &lMapping));
    EXPECT_EQ(RelationCount(lMapping), 0);

    // Sizes that are not the two counts.
    EkzMesh* lSource = Source();
    // Room for one destination point where the mesh has two.
    EkzWeightedMapping lSmall(3, 1);
    EXPECT_FALSE(ComputeMeshToMeshControlPointsWeightedMapping(lSource, lDestination, &lSmall));
    EXPECT_EQ(RelationCount(lSmall), 0);

    // Normals shorter than the points.
    EkzMesh* lShort = MeshOn(Node("short"), {{0, 0, 1}, {1, 1, 1}});
    // One normal for two points: the second point would have no direction to project along.
    lShort->InitNormals(1);
    EkzWeightedMapping lShortMapping(3, 2);
    EXPECT_FALSE(ComputeMeshToMeshControlPointsWeightedMapping(lSource, lShort, &lShortMapping));
    EXPECT_EQ(RelationCount(lShortMapping), 0);

    // A source without polygons maps nothing, successfully.
    EkzMesh* lEmpty = MeshOn(Node("empty"), {{0, 0, 0}});
    // An empty source differs from a refusal: the call returns true, and the mapping simply holds
    // no relations.
    EkzWeightedMapping lNone(1, 2);
    EXPECT_TRUE(ComputeMeshToMeshControlPointsWeightedMapping(lEmpty, lDestination, &lNone));
    EXPECT_EQ(RelationCount(lNone), 0);

    EkzGeometryConverter lConverter(mManager);
    // The converter's own entry point also turns down a null mapping and one whose sizes don't
    // match the two geometries.
    EXPECT_FALSE(lConverter.ComputeGeometryControlPointsWeightedMapping(lDestination, lSource, nullptr));
    EXPECT_FALSE(lConverter.ComputeGeometryControlPointsWeightedMapping(lSource, lDestination, &lSmall));
}

TEST_F(WeightedMappingTest, BasisValuesOfACubicSpan)
{
    // Uniform clamped cubic on knots 0 0 0 0 1 1 1 1: Bernstein values.
    double lKnots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    // A cubic has four non-zero basis functions at a parameter, so the buffer needs four places.
    double lValues[4];
    BasisFunctions(0.5, 3, lKnots, 4, lValues);
    // lValues[k] belongs to point 3 - k.
    EXPECT_NEAR(lValues[3], 0.125, 1e-15);
    EXPECT_NEAR(lValues[2], 0.375, 1e-15);
    EXPECT_NEAR(lValues[1], 0.375, 1e-15);
    EXPECT_NEAR(lValues[0], 0.125, 1e-15);
}

TEST_F(WeightedMappingTest, NurbsSurfaceSkinAndShapeMapOntoItsTessellation)
{
    EkzPatch* lPatch = EkzPatch::Create(mScene, "patch");
    lPatch->InitControlPoints(4, EkzPatch::eBSpline, 5, EkzPatch::eBSpline);
    lPatch->SetStep(4, 4);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c)
            lPatch->SetControlPointAt(EkzVector4(c, r, (c + r) % 2, 1.0), r * 4 + c);
    EkzGeometryConverter lConverter(mManager);
    EkzNurbs* lNurbs = lConverter.ConvertPatchToNurbs(lPatch);
    ASSERT_NE(lNurbs, nullptr);
    EkzNurbsSurface* lSurface = lConverter.ConvertNurbsToNurbsSurface(lNurbs);
    ASSERT_NE(lSurface, nullptr);
    const int lCount = lSurface->GetControlPointsCount();
    ASSERT_EQ(lCount, 20);
    // Tessellated before any deformer is added, so the skin and shape found on the mesh later must
    // come from the mapping call. The surface itself is still needed as the source.
    EkzMesh* lMesh = static_cast<EkzMesh*>(lConverter.Triangulate(lSurface, false));
    ASSERT_NE(lMesh, nullptr);

    // Two clusters splitting the surface points, and one blend shape.
    EkzSkin* lSkin = EkzSkin::Create(mScene, "skin");
    for (int c = 0; c < 2; ++c)
    {
        EkzCluster* lCluster = EkzCluster::Create(mScene, "cluster");
        lCluster->SetLink(Node(c == 0 ? "boneA" : "boneB"));
        lCluster->SetLinkMode(EkzCluster::eNormalize);
        // Even points go to the first bone and odd ones to the second, ten each, so no surface
        // point is shared or left out.
        for (int i = c; i < lCount; i += 2)
            lCluster->AddControlPointIndex(i, 1.0);
        lSkin->AddCluster(lCluster);
    }
    lSurface->AddDeformer(lSkin);
    EkzBlendShape* lBlend = EkzBlendShape::Create(mScene, "bs");
    lSurface->AddDeformer(lBlend);
    // The blend shape and its channel must be in place before AddShape, which addresses them by
    // the indices 0 and 0.
    EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(mScene, "ch");
    lBlend->AddBlendShapeChannel(lChannel);
    EkzShape* lTarget = EkzShape::Create(mScene, "target");
    lTarget->InitControlPoints(lCount);
    for (int i = 0; i < lCount; ++i)
        lTarget->SetControlPointAt(lSurface->GetControlPointAt(i) + EkzVector4(0, 0, 2, 0), i);
    lSurface->AddShape(0, 0, lTarget);

    const int lMeshCount = lMesh->GetControlPointsCount();
    EkzWeightedMapping lMapping(lCount, lMeshCount);
    // The last argument asks for the deformers and shapes to be transferred to the mesh as well as
    // for the weights.
    ASSERT_TRUE(lConverter.ComputeGeometryControlPointsWeightedMapping(lSurface, lMesh, &lMapping, true));
    EkzSkin* lNewSkin = static_cast<EkzSkin*>(lMesh->GetDeformer(0, EkzDeformer::eSkin));
    ASSERT_NE(lNewSkin, nullptr);
    ASSERT_EQ(lNewSkin->GetClusterCount(), 2);
    // Summed over both clusters: a mesh point usually draws on even and odd surface points, so
    // neither cluster alone has to reach 1.
    std::vector<double> lSums(lMeshCount, 0.0);
    for (int c = 0; c < 2; ++c)
    {
        EkzCluster* lCluster = lNewSkin->GetCluster(c);
        EXPECT_EQ(lCluster->GetLinkMode(), EkzCluster::eTotalOne);
        for (int i = 0; i < lCluster->GetControlPointIndicesCount(); ++i)
            lSums[lCluster->GetControlPointIndices()[i]] += lCluster->GetControlPointWeights()[i];
    }
    for (int i = 0; i < lMeshCount; ++i)
        EXPECT_NEAR(lSums[i], 1.0, 1e-12) << i;
    ASSERT_EQ(lMesh->GetShapeCount(), 1);
    // Because the weights of a mesh point add up to 1, a constant offset on all surface points
    // must arrive unchanged, and the base part must reproduce the mesh point itself.
    const EkzShape* lMoved = lMesh->GetShape(0, 0, 0);
    EXPECT_EQ(lMoved->GetControlPointsCount(), lMeshCount);
    // The target moved by (0, 0, 2) lands that far from each tessellated point (up to the
    // evaluator's own rounding of the points).
    for (int i = 0; i < lMeshCount; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(lMoved->GetControlPointAt(i)[c], lMesh->GetControlPointAt(i)[c] + (c == 2 ? 2.0 : 0.0), 1e-6)
                << i << " " << c;
}

TEST_F(WeightedMappingTest, EverySurfaceKindMapsItsShapeOntoItsOwnTessellation)
{
    // The two NURBS classes keep their directions the other way round; the mapping reads the
    // tessellation's parameters in the source's own directions whichever class it is.
    enum Kind
    {
        kPatch,
        kNurbs,
        kSurface,
        kFlippedSurface
    };
    // The kinds build on one another: the patch is used as it is, converted once for kNurbs, and
    // converted twice for the two surface cases.
    for (const Kind lKind : {kPatch, kNurbs, kSurface, kFlippedSurface})
    {
        SCOPED_TRACE(lKind);
        EkzPatch* lPatch = EkzPatch::Create(mScene, "patch");
        // Point counts and steps differ between the two directions, 4 and 6 points with steps 3
        // and 2, so mixing up the directions cannot go unnoticed.
        lPatch->InitControlPoints(4, EkzPatch::eBSpline, 6, EkzPatch::eBSpline);
        lPatch->SetStep(3, 2);
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 4; ++c)
                lPatch->SetControlPointAt(EkzVector4(c, 2.0 * r, (c * r) % 3, 1.0), r * 4 + c);
        EkzGeometryConverter lConverter(mManager);
        EkzGeometry* lSource = lPatch;
        if (lKind != kPatch)
            lSource = lConverter.ConvertPatchToNurbs(lPatch);
        if (lKind == kSurface || lKind == kFlippedSurface)
            lSource = lConverter.ConvertNurbsToNurbsSurface(static_cast<EkzNurbs*>(lSource));
        ASSERT_NE(lSource, nullptr);
        // Set before Triangulate, so that the mesh is built from the flipped surface and the
        // mapping has to follow its point order.
        if (lKind == kFlippedSurface)
            static_cast<EkzNurbsSurface*>(lSource)->SetFlipNormals(true);
        EkzMesh* lMesh = static_cast<EkzMesh*>(lConverter.Triangulate(lSource, false));
        ASSERT_NE(lMesh, nullptr);
        const int lCount = lSource->GetControlPointsCount();
        EkzBlendShape* lBlend = EkzBlendShape::Create(mScene, "bs");
        // The deformer is added after tessellation and goes on lSource, whichever class that is by
        // now; the shape needs as many points as that source has.
        lSource->AddDeformer(lBlend);
        lBlend->AddBlendShapeChannel(EkzBlendShapeChannel::Create(mScene, "ch"));
        EkzShape* lTarget = EkzShape::Create(mScene, "target");
        lTarget->InitControlPoints(lCount);
        for (int i = 0; i < lCount; ++i)
            lTarget->SetControlPointAt(lSource->GetControlPointAt(i) + EkzVector4(0, 0, 2, 0), i);
        lSource->AddShape(0, 0, lTarget);

        const int lMeshCount = lMesh->GetControlPointsCount();
        EkzWeightedMapping lMapping(lCount, lMeshCount);
        ASSERT_TRUE(lConverter.ComputeGeometryControlPointsWeightedMapping(lSource, lMesh, &lMapping, true));
        ASSERT_EQ(lMesh->GetShapeCount(), 1);
        const EkzShape* lMoved = lMesh->GetShape(0, 0, 0);
        ASSERT_EQ(lMoved->GetControlPointsCount(), lMeshCount);
        // x grows with the column and y with the row, so weights taken at the wrong parameters
        // would shift a point in x or y, not just in z.
        for (int i = 0; i < lMeshCount; ++i)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(lMoved->GetControlPointAt(i)[c], lMesh->GetControlPointAt(i)[c] + (c == 2 ? 2.0 : 0.0),
                            1e-6)
                    << i << " " << c;
    }
}
