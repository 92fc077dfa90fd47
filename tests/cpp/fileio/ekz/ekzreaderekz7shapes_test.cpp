// Legacy target shapes written and read back: their points and normals rebuilt against the base.
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzshape.h"

#include "fileio/ekz/scenefile.h"
#include "fileio/ekz/textedit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

using textedit::Edit;
using textedit::ReadText;

namespace
{
using scenefile::Find;
using scenefile::kASCII;
using scenefile::kBinary;

// A unit cube, faces wound outwards: bottom, top, front, back, left, right. The left face
// (0, 4, 7, 3) holds polygon vertices 16 to 19.
const double kCubePoints[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                  {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
const int kCubeFaces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                              {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};

// A pyramid: a square base and four triangles.
const double kPyramidPoints[5][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 3}};
const int kPyramidFaces[5][4] = {{0, 3, 2, 1}, {0, 1, 4, -1}, {1, 2, 4, -1}, {2, 3, 4, -1}, {3, 0, 4, -1}};

// Fills a mesh with points and faces (-1 ends a short face), its edges and generated normals.
template <int P, int F>
void FillMesh(EkzMesh* pMesh, const double (&pPoints)[P][3], const int (&pFaces)[F][4], bool pByPoint,
              const std::vector<std::pair<int, EkzVector4>>& pMoves = {})
{
    pMesh->InitControlPoints(P);
    for (int i = 0; i < P; ++i)
        pMesh->SetControlPointAt(EkzVector4(pPoints[i][0], pPoints[i][1], pPoints[i][2], 0.0), i);
    for (const auto& lMove : pMoves)
        pMesh->SetControlPointAt(lMove.second, lMove.first);
    for (const auto& lFace : pFaces)
    {
        pMesh->BeginPolygon();
        for (int lIndex : lFace)
            if (lIndex >= 0)
                pMesh->AddPolygon(lIndex);
        pMesh->EndPolygon();
    }
    pMesh->BuildMeshEdgeArray();
    pMesh->GenerateNormals(true, pByPoint, false);
}

EkzLayerElementNormal* Normals(EkzGeometryBase* pGeometry)
{
    EkzLayer* lLayer = pGeometry ? pGeometry->GetLayer(0) : nullptr;
    return lLayer ? lLayer->GetNormals() : nullptr;
}

std::vector<EkzVector4> NormalValues(EkzGeometryBase* pGeometry)
{
    std::vector<EkzVector4> lValues;
    EkzLayerElementNormal* lNormals = Normals(pGeometry);
    for (int i = 0; lNormals && i < lNormals->GetDirectArray().GetCount(); ++i)
        lValues.push_back(lNormals->GetDirectArray().GetAt(i));
    return lValues;
}

EkzVector4 Unit(double pX, double pY, double pZ)
{
    EkzVector4 lValue(pX, pY, pZ, 0.0);
    lValue.Normalize();
    return lValue;
}

void ExpectDirection(const EkzVector4& pActual, const EkzVector4& pExpected, const std::string& pWhat)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(pActual[k], pExpected[k], 1e-9) << pWhat << " component " << k;
}

bool SameDirection(const EkzVector4& pA, const EkzVector4& pB)
{
    return std::fabs(pA[0] - pB[0]) < 1e-9 && std::fabs(pA[1] - pB[1]) < 1e-9 &&
           std::fabs(pA[2] - pB[2]) < 1e-9;
}

// The "a: ..." line of the first array field named pField after pFrom.
std::string ArrayLine(const std::string& pText, const std::string& pField, size_t pFrom = 0)
{
    const size_t lField = pText.find(pField + ": *", pFrom);
    if (lField == std::string::npos)
        return std::string();
    const size_t lA = pText.find("a: ", lField);
    return pText.substr(lA, pText.find_first_of("\r\n", lA) - lA);
}

class EkzReaderEkz7ShapesTest : public scenefile::SceneTest
{
protected:
    template <int P, int F>
    EkzMesh* MakeBase(const char* pName, const double (&pPoints)[P][3], const int (&pFaces)[F][4],
                      bool pByPoint)
    {
        EkzMesh* lMesh = EkzMesh::Create(mScene, pName);
        FillMesh(lMesh, pPoints, pFaces, pByPoint);
        AddNode(pName, lMesh);
        EkzBlendShape* lBlend = EkzBlendShape::Create(mScene, (std::string(pName) + "Blend").c_str());
        lMesh->AddDeformer(lBlend);
        return lMesh;
    }

    // A full target of the base on a channel of its own: the base's points and normals, the
    // listed points moved and the listed normals (by slot) replaced.
    EkzShape* AddTarget(EkzMesh* pBase, const char* pName,
                        const std::vector<std::pair<int, EkzVector4>>& pMoves,
                        const std::vector<std::pair<int, EkzVector4>>& pNormals = {})
    {
        EkzBlendShape* lBlend = static_cast<EkzBlendShape*>(pBase->GetDeformer(0, EkzDeformer::eBlendShape));
        EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(mScene, pName);
        lBlend->AddBlendShapeChannel(lChannel);
        EkzShape* lShape = EkzShape::Create(mScene, pName);
        lChannel->AddTargetShape(lShape, 100.0);
        lShape->InitControlPoints(pBase->GetControlPointsCount());
        for (int i = 0; i < pBase->GetControlPointsCount(); ++i)
            lShape->SetControlPointAt(pBase->GetControlPointAt(i), i);
        for (const auto& lMove : pMoves)
            lShape->SetControlPointAt(lMove.second, lMove.first);
        lShape->InitNormals(pBase);
        for (const auto& lNormal : pNormals)
            Normals(lShape)->GetDirectArray().SetAt(lNormal.first, lNormal.second);
        return lShape;
    }

    // The writer's own version.
    bool Export(const std::string& pPath, int pFormat)
    {
        return scenefile::Export(mManager, mScene, pPath, pFormat, nullptr);
    }

    // Reads into a new scene with the given import switches set.
    EkzScene* Import(const std::string& pPath,
                     const std::vector<std::pair<const char*, bool>>& pSwitches = {},
                     std::string* pError = nullptr)
    {
        EkzStatus lStatus;
        EkzScene* lRead = scenefile::Import(mManager, pPath, scenefile::Switches(pSwitches), &lStatus);
        if (pError)
            *pError = lStatus.GetErrorString();
        return lRead;
    }

    // The normals a mesh of the given points would generate.
    template <int P, int F>
    std::vector<EkzVector4> Generated(const double (&pPoints)[P][3], const int (&pFaces)[F][4], bool pByPoint,
                                      const std::vector<std::pair<int, EkzVector4>>& pMoves)
    {
        EkzMesh* lMesh = EkzMesh::Create(mManager, "reference");
        FillMesh(lMesh, pPoints, pFaces, pByPoint, pMoves);
        const std::vector<EkzVector4> lValues = NormalValues(lMesh);
        lMesh->Destroy();
        return lValues;
    }

    static std::set<int> IndexSet(EkzShape* pShape)
    {
        std::set<int> lIndices;
        for (int i = 0; i < pShape->GetControlPointIndicesCount(); ++i)
            lIndices.insert(pShape->GetControlPointIndices()[i]);
        return lIndices;
    }
};

const EkzVector4 kCornerMoved(-0.5, 0.0, 0.0, 0.0);
} // namespace

TEST_F(EkzReaderEkz7ShapesTest, LegacyNormalsByControlPointAreRegeneratedAndCarryTheirDifferences)
{
    EkzMesh* lBase = MakeBase("cube", kCubePoints, kCubeFaces, true);
    const std::vector<EkzVector4> lBaseNormals = NormalValues(lBase);
    ASSERT_EQ(lBaseNormals.size(), 8u);
    // Point 0 moves and gets a normal of its own; point 1 moves without one.
    const EkzVector4 lOwnNormal(0.0, 1.0, 0.0, 0.0);
    AddTarget(lBase, "target", {{0, kCornerMoved}, {1, EkzVector4(1.0, 0.0, -0.25, 0.0)}}, {{0, lOwnNormal}});
    const std::vector<EkzVector4> lGenerated =
        Generated(kCubePoints, kCubeFaces, true, {{0, kCornerMoved}, {1, EkzVector4(1.0, 0.0, -0.25, 0.0)}});

    for (int lFormat : {kBinary, kASCII})
    {
        SCOPED_TRACE(lFormat);
        const std::string lPath = mFolder.File(lFormat == kBinary ? "bypoint.ekz" : "bypointascii.ekz");
        ASSERT_TRUE(Export(lPath, lFormat));
        std::string lError;
        EkzScene* lRead = Import(lPath, {}, &lError);
        ASSERT_NE(lRead, nullptr) << lError;
        EkzShape* lTarget = Find<EkzShape>(lRead, "target");
        ASSERT_NE(lTarget, nullptr);
        ASSERT_EQ(lTarget->GetControlPointsCount(), 8);
        EXPECT_NEAR(lTarget->GetControlPointAt(0)[0], -0.5, 1e-12);
        ASSERT_NE(Normals(lTarget), nullptr);
        EXPECT_EQ(Normals(lTarget)->GetMappingMode(), EkzLayerElement::eByControlPoint);
        EXPECT_EQ(Normals(lTarget)->GetReferenceMode(), EkzLayerElement::eDirect);
        const std::vector<EkzVector4> lNormals = NormalValues(lTarget);
        ASSERT_EQ(lNormals.size(), 8u);
        // A listed point takes the base normal plus its stored difference: point 0 gets its own
        // normal back, point 1, stored without one, the base's.
        ExpectDirection(lNormals[0], lOwnNormal, "point 0");
        ExpectDirection(lNormals[1], lBaseNormals[1], "point 1");
        for (int c = 2; c < 8; ++c)
            ExpectDirection(lNormals[c], lGenerated[c], "point " + std::to_string(c));
        // Next to the moved points the normals follow the new surface, far from them they are
        // the base's.
        EXPECT_FALSE(SameDirection(lNormals[4], lBaseNormals[4]));
        ExpectDirection(lNormals[6], lBaseNormals[6], "far point");
    }
}

TEST_F(EkzReaderEkz7ShapesTest, LegacyNormalsByPolygonVertexChangeOnlyWhereTheSurfaceBends)
{
    EkzMesh* lBase = MakeBase("cube", kCubePoints, kCubeFaces, false);
    const std::vector<EkzVector4> lBaseNormals = NormalValues(lBase);
    ASSERT_EQ(lBaseNormals.size(), 24u);
    // Point 0 slides along the bottom and front faces, so only the left face bends. The second
    // target also stores a normal difference at point 0's first polygon vertex (on the bottom).
    const EkzVector4 lBottomNormal = lBaseNormals[0];
    const EkzVector4 lTilted(0.0, 0.5, -1.0, 0.0);
    AddTarget(lBase, "plain", {{0, kCornerMoved}});
    AddTarget(lBase, "tilted", {{0, kCornerMoved}}, {{0, lTilted}});

    const std::string lPath = mFolder.File("byvertex.ekz");
    ASSERT_TRUE(Export(lPath, kBinary));
    std::string lError;
    EkzScene* lRead = Import(lPath, {}, &lError);
    ASSERT_NE(lRead, nullptr) << lError;
    const EkzVector4 lLeft[4] = {Unit(-1.0, 0.5, 0.5), Unit(-1.0, 0.0, 0.5), Unit(-1.0, 0.0, 0.0),
                                 Unit(-1.0, 0.5, 0.0)};
    for (const char* lName : {"plain", "tilted"})
    {
        SCOPED_TRACE(lName);
        const bool lWithDifference = std::string(lName) == "tilted";
        EkzShape* lTarget = Find<EkzShape>(lRead, lName);
        ASSERT_NE(lTarget, nullptr);
        ASSERT_NE(Normals(lTarget), nullptr);
        EXPECT_EQ(Normals(lTarget)->GetMappingMode(), EkzLayerElement::eByPolygonVertex);
        const std::vector<EkzVector4> lNormals = NormalValues(lTarget);
        ASSERT_EQ(lNormals.size(), 24u);
        for (int v = 0; v < 24; ++v)
        {
            EkzVector4 lExpected = v >= 16 && v < 20 ? lLeft[v - 16] : lBaseNormals[v];
            // The difference goes onto the point's bent corner; its flat corners keep the base's.
            if (lWithDifference && v == 16)
            {
                lExpected = lBaseNormals[16] + (lTilted - lBottomNormal);
                lExpected.Normalize();
            }
            ExpectDirection(lNormals[v], lExpected, "polygon vertex " + std::to_string(v));
        }
        // The neighbours whose normals changed join the index list; point 1's did not.
        EXPECT_EQ(IndexSet(lTarget), (std::set<int>{0, 3, 4}));
    }
}

TEST_F(EkzReaderEkz7ShapesTest, EachBaseMeshGetsItsOwnRegeneratedNormals)
{
    // Targets of two differently shaped bases, alternating, so the work mesh has to follow the base.
    EkzMesh* lCube = MakeBase("cube", kCubePoints, kCubeFaces, true);
    EkzMesh* lPyramid = MakeBase("pyramid", kPyramidPoints, kPyramidFaces, true);
    const std::vector<std::pair<int, EkzVector4>> lCubeMove = {{6, EkzVector4(2.0, 2.0, 2.0, 0.0)}};
    const std::vector<std::pair<int, EkzVector4>> lPyramidMove = {{4, EkzVector4(0.0, 0.0, 3.0, 0.0)}};
    AddTarget(lCube, "cubeA", lCubeMove);
    AddTarget(lPyramid, "pyramidA", lPyramidMove);
    AddTarget(lCube, "cubeB", {{0, kCornerMoved}});
    const std::string lPath = mFolder.File("twobases.ekz");
    ASSERT_TRUE(Export(lPath, kBinary));
    std::string lError;
    EkzScene* lRead = Import(lPath, {}, &lError);
    ASSERT_NE(lRead, nullptr) << lError;
    // The mesh the normals were worked out on is gone.
    EXPECT_EQ(lRead->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzMesh::ClassId)), 2);
    const std::vector<std::pair<const char*, std::vector<EkzVector4>>> lCases = {
        {"cubeA", Generated(kCubePoints, kCubeFaces, true, lCubeMove)},
        {"pyramidA", Generated(kPyramidPoints, kPyramidFaces, true, lPyramidMove)},
        {"cubeB", Generated(kCubePoints, kCubeFaces, true, {{0, kCornerMoved}})}};
    for (const auto& lCase : lCases)
    {
        SCOPED_TRACE(lCase.first);
        EkzShape* lTarget = Find<EkzShape>(lRead, lCase.first);
        ASSERT_NE(lTarget, nullptr);
        const std::vector<EkzVector4> lNormals = NormalValues(lTarget);
        ASSERT_EQ(lNormals.size(), lCase.second.size());
        for (size_t c = 0; c < lNormals.size(); ++c)
            ExpectDirection(lNormals[c], lCase.second[c], "point " + std::to_string(c));
    }
}

TEST_F(EkzReaderEkz7ShapesTest, WithoutRecalculationALegacyTargetKeepsItsReadNormalDifferences)
{
    EkzMesh* lBase = MakeBase("cube", kCubePoints, kCubeFaces, true);
    const EkzVector4 lBaseNormal = NormalValues(lBase)[0];
    const EkzVector4 lOwnNormal(0.0, 1.0, 0.0, 0.0);
    AddTarget(lBase, "target", {{0, kCornerMoved}}, {{0, lOwnNormal}});
    const std::string lPath = mFolder.File("keep.ekz");
    ASSERT_TRUE(Export(lPath, kBinary));
    std::string lError;
    EkzScene* lRead = Import(lPath, {{"CalculateLegacyShapeNormal", false}}, &lError);
    ASSERT_NE(lRead, nullptr) << lError;
    EkzShape* lTarget = Find<EkzShape>(lRead, "target");
    ASSERT_NE(lTarget, nullptr);
    // The points are rebuilt all the same.
    ASSERT_EQ(lTarget->GetControlPointsCount(), 8);
    EXPECT_NEAR(lTarget->GetControlPointAt(0)[0], -0.5, 1e-12);
    const std::vector<EkzVector4> lNormals = NormalValues(lTarget);
    ASSERT_EQ(lNormals.size(), 1u);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(lNormals[0][k], lOwnNormal[k] - lBaseNormal[k], 1e-12) << k;
}

TEST_F(EkzReaderEkz7ShapesTest, NormalsShorterThanTheIndicesChangeNothingPastTheirEnd)
{
    EkzMesh* lBase = MakeBase("cube", kCubePoints, kCubeFaces, true);
    const std::vector<std::pair<int, EkzVector4>> lMoves = {{0, kCornerMoved},
                                                            {6, EkzVector4(1.0, 1.0, 2.0, 0.0)}};
    const EkzVector4 lOwnNormal(0.0, 1.0, 0.0, 0.0);
    AddTarget(lBase, "target", lMoves, {{0, lOwnNormal}, {6, lOwnNormal}});
    const std::string lPath = mFolder.File("short.ekz");
    ASSERT_TRUE(Export(lPath, kASCII));
    const std::string lText = ReadText(lPath);
    const size_t lShape = lText.find("\"Geometry::target\"");
    ASSERT_NE(lShape, std::string::npos);
    const std::string lLine = ArrayLine(lText, "Normals", lShape);
    ASSERT_FALSE(lLine.empty());
    // Only the first triple, the difference of point 0, is left.
    std::string lFirst = lLine;
    for (int lCommas = 0, i = 0; i < static_cast<int>(lLine.size()); ++i)
        if (lLine[i] == ',' && ++lCommas == 3)
        {
            lFirst = lLine.substr(0, i);
            break;
        }
    std::string lCount = lText.substr(lText.find("Normals: *", lShape));
    lCount = lCount.substr(0, lCount.find(' ', std::string("Normals: *").size()));
    {
        std::ofstream lOut(lPath, std::ios::trunc);
        lOut << lText.substr(0, lShape)
             << Edit(lText.substr(lShape), {{lCount, "Normals: *3"}, {lLine, lFirst}});
    }
    std::string lError;
    // Relaxed: the rebuild takes the differences that are there.
    EkzScene* lRead = Import(lPath, {{"RelaxedEkzCheck", true}}, &lError);
    ASSERT_NE(lRead, nullptr) << lError;
    EkzShape* lTarget = Find<EkzShape>(lRead, "target");
    ASSERT_NE(lTarget, nullptr);
    const std::vector<EkzVector4> lNormals = NormalValues(lTarget);
    ASSERT_EQ(lNormals.size(), 8u);
    ExpectDirection(lNormals[0], lOwnNormal, "point 0");
    // Point 6 lost its difference: its normal is the one its moved point gives.
    const std::vector<EkzVector4> lGenerated = Generated(kCubePoints, kCubeFaces, true, lMoves);
    for (int c = 1; c < 8; ++c)
        ExpectDirection(lNormals[c], lGenerated[c], "point " + std::to_string(c));

    // Strict: the scene check empties the short element first, and every normal is generated.
    lRead = Import(lPath, {}, &lError);
    ASSERT_NE(lRead, nullptr) << lError;
    lTarget = Find<EkzShape>(lRead, "target");
    ASSERT_NE(lTarget, nullptr);
    const std::vector<EkzVector4> lStrict = NormalValues(lTarget);
    ASSERT_EQ(lStrict.size(), 8u);
    for (int c = 0; c < 8; ++c)
        ExpectDirection(lStrict[c], lGenerated[c], "point " + std::to_string(c));
}

TEST_F(EkzReaderEkz7ShapesTest, RelaxedFileWithPointsAndIndicesOutsideTheBaseImportsSafely)
{
    for (bool lByPoint : {false, true})
    {
        SCOPED_TRACE(lByPoint);
        mScene = EkzScene::Create(mManager, lByPoint ? "bypoint" : "byvertex");
        EkzMesh* lBase = MakeBase("cube", kCubePoints, kCubeFaces, lByPoint);
        const EkzVector4 lOwnNormal(0.0, 0.0, 1.0, 0.0);
        AddTarget(lBase, "target",
                  {{1, EkzVector4(1.0, 0.0, -1.0, 0.0)},
                   {2, EkzVector4(1.0, 1.0, -1.0, 0.0)},
                   {4, EkzVector4(0.0, 0.0, 2.0, 0.0)}},
                  {{2, lOwnNormal}});
        const std::string lPath = mFolder.File(lByPoint ? "relaxedpoint.ekz" : "relaxedvertex.ekz");
        ASSERT_TRUE(Export(lPath, kASCII));
        const std::string lText = ReadText(lPath);
        const std::string lPolygons = ArrayLine(lText, "PolygonVertexIndex");
        ASSERT_EQ(lPolygons.rfind("a: 0,3,2,-2,", 0), 0u) << lPolygons;
        // Polygon vertex 1 names point 12 of 8; the target's indices -3 and 99 name none.
        const std::string lEdited =
            Edit(lText, {{"a: 0,3,2,-2,", "a: 0,12,2,-2,"}, {"a: 1,2,4", "a: -3,2,99"}});
        for (bool lOnlyPolygons : {false, true})
        {
            SCOPED_TRACE(lOnlyPolygons);
            {
                std::ofstream lOut(lPath, std::ios::trunc);
                lOut << (lOnlyPolygons ? Edit(lText, {{"a: 0,3,2,-2,", "a: 0,12,2,-2,"}}) : lEdited);
            }
            std::string lError;
            EkzScene* lRead = Import(lPath, {{"RelaxedEkzCheck", true}}, &lError);
            ASSERT_NE(lRead, nullptr) << lError;
            EkzMesh* lMesh = Find<EkzMesh>(lRead, "cube");
            ASSERT_NE(lMesh, nullptr);
            ASSERT_EQ(lMesh->GetPolygonVertexCount(), 24);
            EXPECT_EQ(lMesh->GetPolygonVertices()[1], 12);
            if (lOnlyPolygons)
            {
                EXPECT_EQ(lError, "Bad value in array (EdgeVertices) would cause an out of bounds access");
            }
            else
                EXPECT_EQ(lError, "Bad value in array (Shape) would cause an out of bounds access");
            EkzShape* lTarget = Find<EkzShape>(lRead, "target");
            ASSERT_NE(lTarget, nullptr);
            ASSERT_EQ(lTarget->GetControlPointsCount(), 8);
            EXPECT_NEAR(lTarget->GetControlPointAt(2)[2], -1.0, 1e-12);
            EXPECT_NEAR(lTarget->GetControlPointAt(1)[2], lOnlyPolygons ? -1.0 : 0.0, 1e-12);
            const std::vector<EkzVector4> lNormals = NormalValues(lTarget);
            ASSERT_EQ(lNormals.size(), lByPoint ? 8u : 24u);
            // No normal can be generated on this mesh, so the base's stand in, and point 2 still
            // carries its difference.
            const std::vector<EkzVector4> lBaseNormals = NormalValues(lMesh);
            if (lByPoint)
            {
                ExpectDirection(lNormals[2], lOwnNormal, "point 2");
                ExpectDirection(lNormals[6], lBaseNormals[6], "point 6");
            }
            else
                ExpectDirection(lNormals[8], lBaseNormals[8], "polygon vertex 8");
            for (int c : IndexSet(lTarget))
                EXPECT_TRUE(c >= -3 && c <= 99) << c;
        }
    }
}

TEST_F(EkzReaderEkz7ShapesTest, IndexedBaseNormalsAreLookedUpPerPolygonVertex)
{
    // One normal per face, named by an index per polygon vertex: the generated normals cannot be
    // conformed to such a base, so they are taken as they are.
    EkzMesh* lBase = MakeBase("cube", kCubePoints, kCubeFaces, false);
    const std::vector<EkzVector4> lHard = NormalValues(lBase);
    EkzLayerElementNormal* lBaseNormals = Normals(lBase);
    lBaseNormals->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lBaseNormals->GetDirectArray().Clear();
    for (int f = 0; f < 6; ++f)
        lBaseNormals->GetDirectArray().Add(lHard[4 * f]);
    for (int v = 0; v < 24; ++v)
        lBaseNormals->GetIndexArray().Add(v / 4);
    const EkzVector4 lTilted(0.0, 0.5, -1.0, 0.0);
    AddTarget(lBase, "plain", {{0, kCornerMoved}});
    // The bottom face's normal, and with it the difference of point 0, changes.
    AddTarget(lBase, "tilted", {{0, kCornerMoved}}, {{0, lTilted}});
    const std::string lPath = mFolder.File("indexed.ekz");
    ASSERT_TRUE(Export(lPath, kBinary));
    std::string lError;
    EkzScene* lRead = Import(lPath, {}, &lError);
    ASSERT_NE(lRead, nullptr) << lError;
    const std::vector<EkzVector4> lGenerated = Generated(kCubePoints, kCubeFaces, false, {{0, kCornerMoved}});
    for (const char* lName : {"plain", "tilted"})
    {
        SCOPED_TRACE(lName);
        EkzShape* lTarget = Find<EkzShape>(lRead, lName);
        ASSERT_NE(lTarget, nullptr);
        ASSERT_NE(Normals(lTarget), nullptr);
        EXPECT_EQ(Normals(lTarget)->GetReferenceMode(), EkzLayerElement::eDirect);
        const std::vector<EkzVector4> lNormals = NormalValues(lTarget);
        ASSERT_EQ(lNormals.size(), 24u);
        const bool lWithDifference = std::string(lName) == "tilted";
        for (int v = 0; v < 24; ++v)
        {
            EkzVector4 lExpected = lGenerated[v];
            // Every polygon vertex of point 0 takes the base's normal there plus the difference.
            const bool lOfPointZero = kCubeFaces[v / 4][v % 4] == 0;
            if (lWithDifference && lOfPointZero)
            {
                lExpected = lHard[v] + (lTilted - lHard[0]);
                lExpected.Normalize();
            }
            ExpectDirection(lNormals[v], lExpected, "polygon vertex " + std::to_string(v));
        }
        EXPECT_EQ(IndexSet(lTarget), (std::set<int>{0}));
    }
}

TEST_F(EkzReaderEkz7ShapesTest, AStrictReadDropsTargetIndicesOutsideTheBaseWhateverTheSceneHeldOrReadBefore)
{
    // The pass that drops them learns the scene's classes from the listing the scene check makes:
    // a scene that had no shape before, or shapes of its own, or of another read, must not
    // keep it from seeing the shapes of this read.
    EkzMesh* lBase = MakeBase("cube", kCubePoints, kCubeFaces, false);
    AddTarget(lBase, "target",
              {{1, EkzVector4(1.0, 0.0, -1.0, 0.0)},
               {2, EkzVector4(1.0, 1.0, -1.0, 0.0)},
               {4, EkzVector4(0.0, 0.0, 2.0, 0.0)}});
    const std::string lShapes = mFolder.File("shapes.ekz");
    ASSERT_TRUE(Export(lShapes, kASCII));
    {
        const std::string lText = ReadText(lShapes);
        ASSERT_NE(lText.find("a: 1,2,4"), std::string::npos);
        std::ofstream lOut(lShapes, std::ios::trunc);
        lOut << Edit(lText, {{"a: 1,2,4", "a: -3,2,99"}});
    }
    EkzScene* lPlainScene = EkzScene::Create(mManager, "plain");
    EkzNode* lNull = EkzNode::Create(lPlainScene, "null");
    lPlainScene->GetRootNode()->AddChild(lNull);
    const std::string lPlain = mFolder.File("plain.ekz");
    ASSERT_TRUE(scenefile::Export(mManager, lPlainScene, lPlain, kBinary, nullptr));

    struct Case
    {
        const char* mWhat;
        bool mIntoHeldShapes;
        std::vector<bool> mReads; // true: the file with shapes
    };
    const Case kCases[] = {
        {"shapes after a file without", false, {false, true}},
        {"shapes, none, shapes again", false, {true, false, true}},
        {"into the scene that holds the shapes", true, {true}},
        {"into the scene that holds the shapes, after a file without", true, {false, true}},
    };
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        EkzScene* lInto = lCase.mIntoHeldShapes ? mScene : EkzScene::Create(mManager, "into");
        for (size_t r = 0; r < lCase.mReads.size(); ++r)
        {
            SCOPED_TRACE(r);
            const bool lWithShapes = lCase.mReads[r];
            EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
            ASSERT_TRUE(lImporter->Initialize((lWithShapes ? lShapes : lPlain).c_str()));
            EXPECT_TRUE(lImporter->Import(lInto)) << lImporter->GetStatus().GetErrorString();
            const EkzString lError = lImporter->GetStatus().GetErrorString();
            lImporter->Destroy();
            EkzShape* lTarget = Find<EkzShape>(lInto, "target");
            EXPECT_EQ(lTarget != nullptr, lWithShapes);
            EXPECT_EQ(Find<EkzNode>(lInto, "null") != nullptr, !lWithShapes);
            if (!lTarget)
                continue;
            EXPECT_STREQ(lError.Buffer(), "Bad value in array (Shape) would cause an out of bounds access");
            ASSERT_EQ(lTarget->GetControlPointsCount(), 8);
            // Only index 2 stays: its point moves, the ones the dropped indices named do not.
            EXPECT_NEAR(lTarget->GetControlPointAt(2)[2], -1.0, 1e-12);
            EXPECT_NEAR(lTarget->GetControlPointAt(1)[2], 0.0, 1e-12);
            for (int c : IndexSet(lTarget))
                EXPECT_TRUE(c >= 0 && c < 8) << c;
        }
    }
}
