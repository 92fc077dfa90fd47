/*
 * Computes a node's bounding box in world space and the nearest hit of a ray on its triangle
 * meshes. Both queries walk the node's attributes, keep the meshes and go through
 * EkzDeformMeshPoints where skins or shapes call for it. The box query moves the eight corners of
 * each mesh's box, while the ray query moves the points themselves and tests each triangle. An
 * infinite time stands for the undeformed mesh in both.
 */
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/internal/ekzmeshdeformation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
const double kEpsilon = 1e-6;

// Starting minimum, which the first ordinary point replaces on each axis. Smallest is its
// counterpart for the maximum.
EkzVector4 Largest()
{
    return EkzVector4(DBL_MAX, DBL_MAX, DBL_MAX, 0.0);
}

EkzVector4 Smallest()
{
    return EkzVector4(-DBL_MAX, -DBL_MAX, -DBL_MAX, 0.0);
}

void Widen(EkzVector4& pMin, EkzVector4& pMax, const EkzVector4& pPoint)
{
    // The fourth component is left alone. A NaN coordinate changes nothing, since std::min and
    // std::max return their first argument when the comparison fails.
    for (int k = 0; k < 3; ++k)
    {
        pMin[k] = std::min(pMin[k], pPoint[k]);
        pMax[k] = std::max(pMax[k], pPoint[k]);
    }
}

// The node's global transform at the time, pivot set 0, times its geometric transform: where the
// mesh points are placed.
EkzAMatrix PlacementMatrix(EkzNode& pNode, const EkzTime& pTime)
{
    // Taken by value, because the evaluator hands back a reference to a matrix it may reuse.
    const EkzAMatrix lGlobal = pNode.EvaluateGlobalTransform(pTime, EkzNode::eSourcePivot, false, false);
    const EkzAMatrix lGeometric(pNode.GetGeometricTranslation(EkzNode::eSourcePivot),
                                pNode.GetGeometricRotation(EkzNode::eSourcePivot),
                                pNode.GetGeometricScaling(EkzNode::eSourcePivot));
    return lGlobal * lGeometric;
}

// A mesh attribute with points to place.
EkzMesh* MeshWithPoints(EkzNodeAttribute* pAttribute)
{
    if (!pAttribute || pAttribute->GetAttributeType() != EkzNodeAttribute::eMesh || !pAttribute->Is<EkzMesh>())
        return nullptr;
    EkzMesh* lMesh = static_cast<EkzMesh*>(pAttribute);
    // The count is tested just for loaded content; a mesh not loaded yet is let through.
    if (lMesh->ContentIsLoaded() && lMesh->GetControlPointsCount() < 1)
        return nullptr;
    return lMesh;
}

void CopyPoints(const EkzMesh& pMesh, EkzArray<EkzVector4>& pPoints)
{
    const int lCount = pMesh.GetControlPointsCount();
    const EkzVector4* lSource = pMesh.GetControlPoints();
    pPoints.ResizeUninitialized(lSource ? lCount : 0);
    for (int i = 0; i < pPoints.GetCount(); ++i)
        pPoints[i] = lSource[i];
}
} // namespace

// Solves origin + t * direction = A + u * (B - A) + v * (C - A), leaving as soon as u or v falls
// outside the triangle. With A (0,0,0), B (1,0,0), C (0,1,0), origin (0.25,0.25,1) and direction
// (0,0,-1), the determinant is 1, u and v are 0.25 and t is 1. pT is written on a hit only and
// counts in lengths of pDirection, which is not normalised here.
bool EkzTriangleIntersect(double& pT, const EkzVector4& pOrigin, const EkzVector4& pDirection,
                          const EkzVector4& pA, const EkzVector4& pB, const EkzVector4& pC, bool pCullBackface)
{
    const EkzVector4 lE1 = pB - pA;
    const EkzVector4 lE2 = pC - pA;
    const EkzVector4 lP = pDirection.CrossProduct(lE2);
    const double lDet = lE1.DotProduct(lP);
    // The determinant is positive when the ray runs against the normal (B - A) x (C - A). Culling
    // therefore drops negative values too, while the two-sided test drops just those near zero,
    // where the ray is parallel to the plane and the division below would blow up.
    if (pCullBackface ? lDet < kEpsilon : std::fabs(lDet) <= kEpsilon)
        return false;
    const double lInverse = 1.0 / lDet;
    const EkzVector4 lS = pOrigin - pA;
    const double lU = lS.DotProduct(lP) * lInverse;
    if (lU < 0.0 || lU > 1.0)
        return false;
    const EkzVector4 lQ = lS.CrossProduct(lE1);
    const double lV = pDirection.DotProduct(lQ) * lInverse;
    if (lV < 0.0 || lU + lV > 1.0)
        return false;
    const double lDistance = lE2.DotProduct(lQ) * lInverse;
    // Negated so that a NaN distance is refused too, along with hits at or behind the origin.
    if (!(lDistance > kEpsilon))
        return false;
    pT = lDistance;
    return true;
}

void GXBoxCorners(EkzVector4& pBBoxMin, EkzVector4& pBBoxMax, const EkzAMatrix& pMatrix)
{
    // The box is both input and output, so it is copied before the bounds are reset.
    const EkzVector4 lLow = pBBoxMin;
    const EkzVector4 lHigh = pBBoxMax;
    pBBoxMin = Largest();
    pBBoxMax = Smallest();
    for (int i = 0; i < 8; ++i)
    {
        // Each bit of i picks low or high on one axis: 5 is binary 101, so high x, low y, high z.
        // All eight corners count, because a rotation can make any of them the extreme one.
        const EkzVector4 lCorner((i & 1) ? lHigh[0] : lLow[0], (i & 2) ? lHigh[1] : lLow[1],
                                 (i & 4) ? lHigh[2] : lLow[2], 1.0);
        Widen(pBBoxMin, pBBoxMax, pMatrix.MultT(lCorner));
    }
}

void EkzComputeMeshDeformation(EkzArray<EkzVector4>& pPoints, EkzNode* pNode, EkzMesh* pMesh, const EkzTime& pTime)
{
    if (!pNode || !pMesh || pMesh->GetControlPointsCount() < 1)
        return;
    const bool lSkins = pMesh->GetDeformerCount(EkzDeformer::eSkin) > 0;
    const bool lShapes = pMesh->GetShapeCount() > 0;
    const bool lCaches = pMesh->GetDeformerCount(EkzDeformer::eVertexCache) > 0;
    const bool lTimed = pTime != EKZSDK_TIME_INFINITE;
    if (lTimed && lCaches)
        return;
    // Skinned points are in world space already; points that could not be deformed are
    // placed as a plain mesh's are.
    if (lTimed && (lSkins || lShapes) && EkzDeformMeshPoints(pPoints, pNode, pMesh, pTime, lShapes))
        return;
    const EkzAMatrix lPlacement = PlacementMatrix(*pNode, pTime);
    for (int i = 0; i < pPoints.GetCount(); ++i)
        pPoints[i] = lPlacement.MultT(pPoints[i]);
}

// The result has bit 0 for skins and bit 1 for shapes, so 3 means both; 0 means the box is not to
// be used. The outputs may already be overwritten when 0 comes back, so a caller should pass
// separate variables and copy them on success.
int EkzComputeBBoxFromDeformedMesh(EkzVector4& pBBoxMin, EkzVector4& pBBoxMax, const EkzTime& pTime,
                                   EkzNode* pNode, EkzMesh* pMesh)
{
    if (!pMesh || pMesh->GetControlPointsCount() < 1)
        return 0;
    pBBoxMin = EkzVector4(DBL_MAX, DBL_MAX, DBL_MAX);
    pBBoxMax = EkzVector4(-DBL_MAX, -DBL_MAX, -DBL_MAX);
    const bool lShapes = pMesh->GetShapeCount() > 0;
    const bool lSkins = pMesh->GetDeformerCount(EkzDeformer::eSkin) > 0;
    if (!lShapes && !lSkins)
        return 0;
    const int lResult = (lSkins ? 1 : 0) | (lShapes ? 2 : 0);

    EkzArray<EkzVector4> lPoints;
    CopyPoints(*pMesh, lPoints);
    // A box that could not be deformed is the mesh's own, still to be placed.
    if (!EkzDeformMeshPoints(lPoints, pNode, pMesh, pTime, lShapes))
        return 0;
    for (int i = 0; i < lPoints.GetCount(); ++i)
        Widen(pBBoxMin, pBBoxMax, lPoints[i]);
    // An axis that no point has moved, as when the list is empty, still holds its starting extreme
    // and becomes 0.
    for (int k = 0; k < 3; ++k)
    {
        if (pBBoxMin[k] == DBL_MAX)
            pBBoxMin[k] = 0.0;
        if (pBBoxMax[k] == -DBL_MAX)
            pBBoxMax[k] = 0.0;
    }
    return lResult;
}

bool EkzNode::EvaluateGlobalBoundingBoxMinMaxCenter(EkzVector4& pBBoxMin, EkzVector4& pBBoxMax,
                                                    EkzVector4& pBBoxCenter, const EkzTime& pTime)
{
    pBBoxCenter = EkzVector4(0.0, 0.0, 0.0, 0.0);
    pBBoxMin = Largest();
    pBBoxMax = Smallest();
    bool lFound = false;
    bool lPlaced = false;
    EkzAMatrix lPlacement;
    const int lCount = GetNodeAttributeCount();
    for (int i = 0; i < lCount; ++i)
    {
        EkzMesh* lMesh = MeshWithPoints(GetNodeAttributeByIndex(i));
        if (!lMesh)
            continue;
        lMesh->ComputeBBox();
        const EkzDouble3 lLocalMin = lMesh->BBoxMin.Get();
        const EkzDouble3 lLocalMax = lMesh->BBoxMax.Get();
        EkzVector4 lMin(lLocalMin[0], lLocalMin[1], lLocalMin[2]);
        EkzVector4 lMax(lLocalMax[0], lLocalMax[1], lLocalMax[2]);
        // One matrix for every mesh of the node.
        if (!lPlaced)
        {
            lPlacement = PlacementMatrix(*this, pTime);
            lPlaced = true;
        }
        // A copy, since a skinned mesh resets it to identity below and the next mesh still needs
        // the placement.
        EkzAMatrix lMatrix = lPlacement;
        if (pTime != EKZSDK_TIME_INFINITE)
        {
            EkzVector4 lDeformedMin;
            EkzVector4 lDeformedMax;
            const int lDeformed = EkzComputeBBoxFromDeformedMesh(lDeformedMin, lDeformedMax, pTime, this, lMesh);
            if (lDeformed != 0)
            {
                lMin = lDeformedMin;
                lMax = lDeformedMax;
                if (lDeformed & 1)
                    lMatrix.SetIdentity();
            }
        }
        GXBoxCorners(lMin, lMax, lMatrix);
        Widen(pBBoxMin, pBBoxMax, lMin);
        Widen(pBBoxMin, pBBoxMax, lMax);
        lFound = true;
    }
    if (!lFound)
        return false;
    pBBoxCenter = (pBBoxMin + pBBoxMax) / 2.0;
    return true;
}

bool EkzNode::EvaluateRayIntersectionPoint(EkzVector4& pOut, const EkzVector4& pRayOrigin, const EkzVector4& pRayDir,
                                           bool pCullBackface, const EkzTime& pTime)
{
    const int lCount = GetNodeAttributeCount();
    if (lCount < 1)
        return false;
    // Kept across all meshes of the node, so a later mesh replaces the hit only when it is
    // strictly nearer: distances 5 and then 3 give the point at 3. pOut stays untouched when
    // nothing is hit.
    double lNearest = DBL_MAX;
    bool lHit = false;
    EkzArray<EkzVector4> lPoints;
    for (int i = 0; i < lCount; ++i)
    {
        EkzMesh* lMesh = MeshWithPoints(GetNodeAttributeByIndex(i));
        if (!lMesh || !lMesh->IsTriangleMesh())
            continue;
        CopyPoints(*lMesh, lPoints);
        EkzComputeMeshDeformation(lPoints, this, lMesh, pTime);
        const int lPointCount = lPoints.GetCount();
        const int lPolygons = lMesh->GetPolygonCount();
        for (int p = 0; p < lPolygons; ++p)
        {
            if (lMesh->GetPolygonSize(p) < 3)
                continue;
            const int lA = lMesh->GetPolygonVertex(p, 0);
            const int lB = lMesh->GetPolygonVertex(p, 1);
            const int lC = lMesh->GetPolygonVertex(p, 2);
            // A triangle naming a point the mesh does not have is skipped.
            if (lA < 0 || lB < 0 || lC < 0 || lA >= lPointCount || lB >= lPointCount || lC >= lPointCount)
                continue;
            double lT = 0.0;
            if (EkzTriangleIntersect(lT, pRayOrigin, pRayDir, lPoints[lA], lPoints[lB], lPoints[lC], pCullBackface) &&
                lT < lNearest)
            {
                lNearest = lT;
                lHit = true;
            }
        }
        if (lHit)
        {
            pOut = pRayOrigin + pRayDir * lNearest;
            pOut[3] = 1.0;
        }
    }
    return lHit;
}
