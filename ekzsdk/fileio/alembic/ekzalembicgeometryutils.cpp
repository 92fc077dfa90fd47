/*
 * Turns archived polygon meshes into scene meshes and serves their points, normals and UVs as
 * plain float arrays. Both uses share the same readers: a size method gives the element count at
 * time 0, and an array method fills a buffer only if the sample at the requested time has exactly
 * the count passed in. CreateMesh works through one scratch buffer, so each stage must copy its
 * values into the mesh before the next overwrites them. Polygons can be wound the other way in the
 * scene, and a map from new to stored corners keeps per-corner data in place.
 */
#include "ekzsdk/fileio/alembic/internal/ekzalembicgeometryutils.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/fileio/alembic/internal/ekzalembicxformutils.h"
#include "ekzsdk/fileio/alembic/internal/ekzabcschemas.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
const unsigned int kMaxUnsigned = std::numeric_limits<unsigned int>::max();

// Ensures that pCount * pPerElement fits an unsigned int and that pCount itself fits an int, as
// the mesh calls need. Dividing the limit avoids overflow in the test: for 3 floats per element
// the largest count is 4294967295 / 3 = 1431655765. pPerElement must not be 0.
bool FitsUnsigned(uint64_t pCount, unsigned int pPerElement)
{
    return pCount <= kMaxUnsigned / pPerElement && pCount <= static_cast<uint64_t>(std::numeric_limits<int>::max());
}

// Normals of any other scope are refused by both the size and the array method, and CreateMesh
// then generates normals.
bool IsPointScope(int pScope)
{
    return pScope == eAbcVaryingScope || pScope == eAbcVertexScope || pScope == eAbcFacevaryingScope;
}

// The faces are checked before a polygon is built: each count at least 1, the counts summing
// (in 64 bits) to no more than the indices, every index inside the points.
bool FacesAreSound(const std::vector<int32_t>& pIndices, const std::vector<int32_t>& pCounts, uint64_t pPoints)
{
    uint64_t lSum = 0;
    for (int32_t lCount : pCounts)
    {
        if (lCount < 1)
            return false;
        lSum += static_cast<uint64_t>(lCount);
        // Stopping here keeps the polygon loop inside the index array: counts 4 and 3 need at
        // least 7 indices. Surplus indices at the end are accepted and not used by any polygon.
        if (lSum > pIndices.size())
            return false;
    }
    for (int32_t lIndex : pIndices)
        if (lIndex < 0 || static_cast<uint64_t>(lIndex) >= pPoints)
            return false;
    return true;
}
} // namespace

EkzAlembicGeometryUtils::EkzAlembicGeometryUtils() : mBuffer(nullptr), mBufferSize(0) {}

EkzAlembicGeometryUtils::~EkzAlembicGeometryUtils()
{
    EkzFree(mBuffer);
}

// Makes the scratch buffer hold at least pFloats floats. It never shrinks, and earlier contents
// count as lost for the callers. The members change only after a successful allocation.
bool EkzAlembicGeometryUtils::AllocateBuffer(unsigned int pFloats)
{
    // Keeps the byte count below from wrapping. At 3 floats each, this allows up to 357913941
    // points, a tighter limit than that of FitsUnsigned.
    if (pFloats > kMaxUnsigned / 4)
        return false;
    const unsigned int lBytes = pFloats * 4;
    if (lBytes > mBufferSize || !mBuffer)
    {
        // A request for 0 floats still takes 4 bytes, so an empty mesh gets a valid pointer and
        // not what looks like a failure.
        void* lBlock = mBuffer ? EkzRealloc(mBuffer, lBytes ? lBytes : 4) : EkzMalloc(lBytes ? lBytes : 4);
        if (!lBlock)
            return false;
        mBuffer = static_cast<float*>(lBlock);
        mBufferSize = lBytes;
    }
    return mBuffer != nullptr;
}

EkzGeometry* EkzAlembicGeometryUtils::CreateGeometry(const EkzAbcArchive& pArchive, int pObject, EkzScene* pScene,
                                                     bool pBake, double pSeconds)
{
    return CreateMesh(pArchive, pObject, pScene, pBake, pSeconds);
}

// Builds the mesh in a fixed order: points, polygons, then normals and UVs, which compare their
// counts with the finished polygons. Bad points or faces destroy the new mesh and give null,
// whereas missing normals are generated and missing UVs just leave the mesh without a UV layer.
EkzMesh* EkzAlembicGeometryUtils::CreateMesh(const EkzAbcArchive& pArchive, int pObject, EkzScene* pScene, bool pBake,
                                             double pSeconds)
{
    EkzAbcPolyMesh lSchema;
    if (!pScene || !lSchema.Init(pArchive, pObject))
        return nullptr;
    EkzMesh* lMesh = EkzMesh::Create(pScene, "");
    if (!lMesh)
        return nullptr;
    unsigned int lPoints = 0;
    // Computed once, so points and normals are baked with the same matrix; unbaked, it is the
    // identity.
    const Imath::M44d lMatrix = pBake ? EkzAlembicXFormUtils::GetFinalMatrix(pArchive, pObject, pSeconds)
                                      : Imath::M44d();
    std::vector<int32_t> lIndices;
    std::vector<int32_t> lCounts;
    // The order matters: the count sizes the buffer, the buffer receives the points, and the faces
    // are checked against that count before any index is used.
    if (!GetPointsArraySize(pArchive, pObject, lPoints) || !FitsUnsigned(lPoints, 3) || !AllocateBuffer(lPoints * 3) ||
        !GetVerticesArray(pArchive, pObject, mBuffer, lPoints, pBake, lMatrix, pSeconds) ||
        !lSchema.ReadFaces(pSeconds, lIndices, lCounts) || !FacesAreSound(lIndices, lCounts, lPoints))
    {
        lMesh->Destroy();
        return nullptr;
    }
    lMesh->InitControlPoints(static_cast<int>(lPoints));
    for (unsigned int i = 0; i < lPoints; ++i)
        lMesh->SetControlPointAt(EkzVector4(mBuffer[i * 3], mBuffer[i * 3 + 1], mBuffer[i * 3 + 2], 1.0),
                                 static_cast<int>(i));

    const EkzVector4* lP = lMesh->GetControlPoints();
    // For each corner in the order it is added to the mesh, its position in the stored index
    // array. A reversed quad starting at position 4 adds 7, 6, 5, 4.
    std::vector<int> lMap;
    lMap.reserve(lIndices.size());
    size_t lAt = 0;
    for (int32_t lCount : lCounts)
    {
        const size_t lN = static_cast<size_t>(lCount);
        lMesh->BeginPolygon(-1, -1, -1, true);
        const int32_t* lFace = lIndices.data() + lAt;
        const EkzVector4& lP0 = lP[lFace[0]];
        // A face may have a single vertex; its first side is then zero and the order stays as
        // stored.
        const EkzVector4& lP1 = lP[lFace[lN > 1 ? 1 : 0]];
        const EkzVector4& lPn = lP[lFace[lN - 1]];
        const EkzVector4 lE1(lP1[0] - lP0[0], lP1[1] - lP0[1], lP1[2] - lP0[2], 0.0);
        const EkzVector4 lE0(lP0[0] - lPn[0], lP0[1] - lPn[1], lP0[2] - lPn[2], 0.0);
        const EkzVector4 lQ = lE1.CrossProduct(lE0);
        const EkzVector4 lD = lE1.CrossProduct(lQ);
        // The result is minus the squared length of lE1 x lE0, so it is negative for every proper
        // corner and 0 when the two sides are parallel or zero. With P0 = (0,0,0), P1 = (1,0,0)
        // and Pn = (0,1,0), lE0 is (0,-1,0), lD is (0,1,0) and lS is -1, so the face is reversed.
        const double lS = lE0.DotProduct(lD);
        // The two sides wind polygons in opposite directions; a degenerate first corner keeps
        // its stored order.
        if (lS >= 0.0)
            for (size_t k = 0; k < lN; ++k)
            {
                lMesh->AddPolygon(lFace[k], -1);
                lMap.push_back(static_cast<int>(lAt + k));
            }
        else
            for (size_t k = lN; k-- > 0;)
            {
                lMesh->AddPolygon(lFace[k], -1);
                lMap.push_back(static_cast<int>(lAt + k));
            }
        lMesh->EndPolygon();
        lAt += lN;
    }

    unsigned int lNormals = 0;
    if (GetNormalsArraySize(pArchive, pObject, lNormals))
        setPolyNormals(pSeconds, lMesh, lSchema.GetNormals(), lNormals, pBake, lMatrix, lMap);
    else
        lMesh->GenerateNormals(true, true, false);
    unsigned int lUVs = 0;
    if (GetUVsArraySize(pArchive, pObject, lUVs))
        setUVs(pSeconds, lMesh, lSchema.GetUVs(), lUVs, pBake, lMatrix, lMap);
    return lMesh;
}

bool EkzAlembicGeometryUtils::GetPointsArraySize(const EkzAbcArchive& pArchive, int pObject, unsigned int& pCount)
{
    pCount = 0;
    EkzAbcPolyMesh lSchema;
    uint64_t lCount = 0;
    if (!lSchema.Init(pArchive, pObject) || !lSchema.GetPointCount(0.0, lCount) || !FitsUnsigned(lCount, 3))
        return false;
    pCount = static_cast<unsigned int>(lCount);
    return true;
}

bool EkzAlembicGeometryUtils::GetNormalsArraySize(const EkzAbcArchive& pArchive, int pObject, unsigned int& pCount)
{
    pCount = 0;
    EkzAbcPolyMesh lSchema;
    uint64_t lCount = 0;
    // The expanded size is used because GetNormalsArray compares it with the values that
    // ReadExpanded delivers.
    if (!lSchema.Init(pArchive, pObject) || !lSchema.GetNormals().IsValid() ||
        !IsPointScope(lSchema.GetNormals().mScope) || !lSchema.GetNormals().GetExpandedSize(0.0, lCount) ||
        !FitsUnsigned(lCount, 3))
        return false;
    pCount = static_cast<unsigned int>(lCount);
    return true;
}

// Counts the stored UV values, not the indices that refer to them, since the values are what
// GetUVsArray copies.
bool EkzAlembicGeometryUtils::GetUVsArraySize(const EkzAbcArchive& pArchive, int pObject, unsigned int& pCount)
{
    pCount = 0;
    EkzAbcPolyMesh lSchema;
    uint64_t lValues = 0;
    uint64_t lIndices = 0;
    if (!lSchema.Init(pArchive, pObject) || !lSchema.GetUVs().IsValid() ||
        !lSchema.GetUVs().GetIndexedSize(0.0, lValues, lIndices) || !FitsUnsigned(lValues, 2))
        return false;
    pCount = static_cast<unsigned int>(lValues);
    return true;
}

bool EkzAlembicGeometryUtils::GetPointsArray(const EkzAbcArchive& pArchive, int pObject, float* pBuffer,
                                             unsigned int& pCount, bool pBake, double pSeconds)
{
    const Imath::M44d lMatrix = pBake ? EkzAlembicXFormUtils::GetFinalMatrix(pArchive, pObject, pSeconds)
                                      : Imath::M44d();
    return GetVerticesArray(pArchive, pObject, pBuffer, pCount, pBake, lMatrix, pSeconds);
}

bool EkzAlembicGeometryUtils::GetNormalsArray(const EkzAbcArchive& pArchive, int pObject, float* pBuffer,
                                              unsigned int& pCount, bool pBake, double pSeconds)
{
    EkzAbcPolyMesh lSchema;
    if (!pBuffer || !lSchema.Init(pArchive, pObject))
        return false;
    const Imath::M44d lMatrix = pBake ? EkzAlembicXFormUtils::GetFinalMatrix(pArchive, pObject, pSeconds)
                                      : Imath::M44d();
    return GetNormalsArray(lSchema.GetNormals(), pBuffer, pCount, pBake, lMatrix, pSeconds);
}

bool EkzAlembicGeometryUtils::GetUVsArray(const EkzAbcArchive& pArchive, int pObject, float* pBuffer,
                                          unsigned int& pCount, bool pBake, double pSeconds)
{
    EkzAbcPolyMesh lSchema;
    if (!pBuffer || !lSchema.Init(pArchive, pObject))
        return false;
    // UVs are not affected by transforms, so an identity matrix fills the parameter.
    return GetUVsArray(lSchema.GetUVs(), pBuffer, pCount, pBake, Imath::M44d(), pSeconds);
}

bool EkzAlembicGeometryUtils::GetVerticesArray(const EkzAbcArchive& pArchive, int pObject, float* pBuffer,
                                               unsigned int& pCount, bool pApplyMatrix, const Imath::M44d& pMatrix,
                                               double pSeconds)
{
    EkzAbcPolyMesh lSchema;
    uint64_t lCount = 0;
    // pCount is what the caller sized the buffer for, so a sample with a different number of
    // points is refused before anything is written.
    if (!pBuffer || !lSchema.Init(pArchive, pObject) || !lSchema.GetPointCount(pSeconds, lCount) || lCount != pCount)
        return false;
    // Read straight into the caller's buffer: it holds exactly pCount points.
    if (!lSchema.ReadPoints(pSeconds, pBuffer, lCount))
        return false;
    if (pApplyMatrix)
        for (unsigned int i = 0; i < pCount; ++i)
        {
            Imath::V3d lOut;
            // Imath multiplies the point as a row vector, so the translation in the last row of
            // the matrix is applied too.
            pMatrix.multVecMatrix(Imath::V3d(pBuffer[i * 3], pBuffer[i * 3 + 1], pBuffer[i * 3 + 2]), lOut);
            pBuffer[i * 3] = static_cast<float>(lOut.x);
            pBuffer[i * 3 + 1] = static_cast<float>(lOut.y);
            pBuffer[i * 3 + 2] = static_cast<float>(lOut.z);
        }
    return true;
}

bool EkzAlembicGeometryUtils::GetNormalsArray(const EkzAbcGeomParam& pNormals, float* pBuffer, unsigned int& pCount,
                                              bool pApplyMatrix, const Imath::M44d& pMatrix, double pSeconds)
{
    std::vector<float> lValues;
    // An empty sample counts as a failure here, which leads setPolyNormals to generate normals.
    if (!pBuffer || !pNormals.IsValid() || !IsPointScope(pNormals.mScope) || !pNormals.ReadExpanded(pSeconds, lValues) ||
        lValues.empty() || lValues.size() != static_cast<size_t>(pCount) * 3)
        return false;
    std::memcpy(pBuffer, lValues.data(), lValues.size() * sizeof(float));
    if (pApplyMatrix)
    {
        // Normals follow the inverse transpose of the linear part, then have unit length again.
        Imath::M44d lLinear = pMatrix;
        lLinear[3][0] = lLinear[3][1] = lLinear[3][2] = 0.0;
        // Under a scale of 2 along x, the normal (1,1,0) becomes (0.5,1,0) and then about
        // (0.447,0.894,0), which stays perpendicular to the stretched surface.
        const Imath::M44d lNormalMatrix = lLinear.inverse().transposed();
        for (unsigned int i = 0; i < pCount; ++i)
        {
            Imath::V3d lOut;
            lNormalMatrix.multDirMatrix(Imath::V3d(pBuffer[i * 3], pBuffer[i * 3 + 1], pBuffer[i * 3 + 2]), lOut);
            // A zero normal has no direction to scale to unit length and stays zero.
            if (lOut.length() > 0.0)
                lOut.normalize();
            pBuffer[i * 3] = static_cast<float>(lOut.x);
            pBuffer[i * 3 + 1] = static_cast<float>(lOut.y);
            pBuffer[i * 3 + 2] = static_cast<float>(lOut.z);
        }
    }
    return true;
}

bool EkzAlembicGeometryUtils::GetUVsArray(const EkzAbcGeomParam& pUVs, float* pBuffer, unsigned int& pCount, bool,
                                          const Imath::M44d&, double pSeconds)
{
    std::vector<float> lValues;
    std::vector<uint32_t> lIndices;
    if (!pBuffer || !pUVs.IsValid() || !pUVs.ReadIndexed(pSeconds, lValues, lIndices) ||
        lValues.size() != static_cast<size_t>(pCount) * 2)
        return false;
    // An empty vector may have a null data pointer, which must not reach memcpy; zero UVs for a
    // count of 0 is still a success.
    if (!lValues.empty())
        std::memcpy(pBuffer, lValues.data(), lValues.size() * sizeof(float));
    return true;
}

// Stores the normals in a new layer element and picks its mapping by comparing their number with
// the corners, points and polygons of the mesh, in that order. When two of these totals are equal,
// the earlier test decides. A failed read generates normals instead.
void EkzAlembicGeometryUtils::setPolyNormals(double pSeconds, EkzMesh* pMesh, const EkzAbcGeomParam& pNormals,
                                             unsigned int pCount, bool pBake, const Imath::M44d& pMatrix,
                                             const std::vector<int>& pMap)
{
    if (!AllocateBuffer(pCount * 3))
        return;
    if (!GetNormalsArray(pNormals, mBuffer, pCount, pBake, pMatrix, pSeconds))
    {
        pMesh->GenerateNormals(true, true, false);
        return;
    }
    EkzLayerElementNormal* lElement = pMesh->CreateElementNormal();
    if (!lElement)
        return;
    for (unsigned int i = 0; i < pCount; ++i)
        lElement->GetDirectArray().Add(EkzVector4(mBuffer[i * 3], mBuffer[i * 3 + 1], mBuffer[i * 3 + 2], 1.0));
    lElement->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lElement->SetReferenceMode(EkzLayerElement::eDirect);
    const int lScope = pNormals.mScope;
    const unsigned int lPolygonVertices = static_cast<unsigned int>(pMesh->GetPolygonVertexCount());
    const unsigned int lPoints = static_cast<unsigned int>(pMesh->GetControlPointsCount());
    const unsigned int lPolygons = static_cast<unsigned int>(pMesh->GetPolygonCount());
    if (pCount == lPolygonVertices)
    {
        if (lScope == eAbcFacevaryingScope)
        {
            // The values stay in stored order and the map leads each corner to its own: a reversed
            // triangle adds 2, 1, 0, so its first corner takes normal 2.
            lElement->SetReferenceMode(EkzLayerElement::eIndexToDirect);
            for (int lEntry : pMap)
                lElement->GetIndexArray().Add(lEntry);
        }
    }
    else if (pCount == lPoints)
    {
        // One normal per point needs no map, because the winding does not change the point
        // numbers.
        if (lScope != eAbcFacevaryingScope)
            lElement->SetMappingMode(EkzLayerElement::eByControlPoint);
    }
    else if (pCount == lPolygons)
    {
        if (lScope == eAbcVaryingScope)
        {
            // Each corner of a polygon refers to that polygon's one normal: two quads give the
            // indices 0, 0, 0, 0, 1, 1, 1, 1.
            lElement->SetReferenceMode(EkzLayerElement::eIndexToDirect);
            for (unsigned int p = 0; p < lPolygons; ++p)
                for (int k = 0; k < pMesh->GetPolygonSize(static_cast<int>(p)); ++k)
                    lElement->GetIndexArray().Add(static_cast<int>(p));
        }
    }
    else if (pCount != 0)
        pMesh->GenerateNormals(true, true, false);
}

void EkzAlembicGeometryUtils::setUVs(double pSeconds, EkzMesh* pMesh, const EkzAbcGeomParam& pUVs, unsigned int pCount,
                                     bool pBake, const Imath::M44d& pMatrix, const std::vector<int>& pMap)
{
    std::vector<float> lValues;
    std::vector<uint32_t> lIndices;
    if (!pUVs.ReadIndexed(pSeconds, lValues, lIndices))
        return;
    const size_t lPolygonVertices = static_cast<size_t>(pMesh->GetPolygonVertexCount());
    const size_t lPoints = static_cast<size_t>(pMesh->GetControlPointsCount());
    // Checked before the layer is created, so UVs that fit neither corners nor points leave no
    // half-filled layer behind.
    if (lIndices.size() != lPolygonVertices && lIndices.size() != lPoints)
        return;
    if (!AllocateBuffer(pCount * 2) || !GetUVsArray(pUVs, mBuffer, pCount, pBake, pMatrix, pSeconds))
        return;
    EkzLayerElementUV* lElement = pMesh->CreateElementUV(pUVs.mName.c_str(), EkzLayerElement::eTextureDiffuse);
    if (!lElement)
        return;
    for (unsigned int i = 0; i < pCount; ++i)
        lElement->GetDirectArray().Add(EkzVector2(mBuffer[i * 2], mBuffer[i * 2 + 1]));
    if (lIndices.size() == lPolygonVertices)
    {
        lElement->SetMappingMode(EkzLayerElement::eByPolygonVertex);
        lElement->SetReferenceMode(EkzLayerElement::eIndexToDirect);
        // Goes through two steps, from mesh corner to stored corner and from there to the UV
        // value. With a map of 2, 1, 0 and stored indices 5, 6, 7 the layer gets 7, 6, 5. The map
        // entries stay below the corner count, which is the size of lIndices in this branch.
        for (int lEntry : pMap)
            lElement->GetIndexArray().Add(static_cast<int>(lIndices[static_cast<size_t>(lEntry)]));
    }
    else
    {
        lElement->SetMappingMode(EkzLayerElement::eByControlPoint);
        lElement->SetReferenceMode(EkzLayerElement::eDirect);
    }
}
