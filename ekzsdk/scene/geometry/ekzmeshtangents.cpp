// Tangents and binormals of a mesh per UV set: per fan triangle, orthogonalised against the
// normal with a handedness sign, then averaged over the polygon vertices that share a control
// point, a normal, a UV index and (unless ignored) a handedness.
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"

#include <cmath>
#include <cstring>
#include <vector>

// Fills three tangents and three binormals for one triangle from its corner positions, normals and
// UVs. The tangent direction is shared by the triangle, then bent to each corner's own normal,
// while the handedness is decided once for all three corners. Both output arrays must have room
// for three entries.
void ComputeTangentsForTriangle(EkzVector4* pTangents, EkzVector4* pBinormals, const EkzVector4* pPositions,
                                const EkzVector4* pNormals, const EkzVector2* pUVs)
{
    // Each coordinate solved through one cross product: the plane through the corners in
    // (position, u, v) space gives d(position)/du and d(position)/dv.
    EkzVector4 lTangent;
    EkzVector4 lAlongV;
    for (int c = 0; c < 3; ++c)
    {
        // One edge from corner 0, as (position component, u, v); lE2 is the other edge. Their
        // cross product is the plane's normal, and its first component is the signed UV area
        // before normalising.
        const EkzVector4 lE1(pPositions[1][c] - pPositions[0][c], pUVs[1][0] - pUVs[0][0],
                             pUVs[1][1] - pUVs[0][1]);
        const EkzVector4 lE2(pPositions[2][c] - pPositions[0][c], pUVs[2][0] - pUVs[0][0],
                             pUVs[2][1] - pUVs[0][1]);
        EkzVector4 lN = lE1.CrossProduct(lE2);
        lN.Normalize();
        // UVs that are collapsed or nearly so give a first component close to zero. Dividing by 1
        // instead keeps the results finite.
        if (std::fabs(lN[0]) <= 1e-6)
            lN[0] = 1.0;
        // For corners (0,0,0), (2,0,0), (0,2,0) with UVs (0,0), (1,0), (0,1), the x pass has edges
        // (2,1,0) and (0,0,1). Their cross product is (1,-2,0), so x changes by 2 per unit of u
        // and by 0 per unit of v.
        lTangent[c] = -lN[1] / lN[0];
        lAlongV[c] = -lN[2] / lN[0];
    }
    double lSum = 0.0;
    for (int k = 0; k < 3; ++k)
    {
        // Gram-Schmidt step: removing the part along the normal leaves a tangent in the plane
        // perpendicular to it, provided the normal is of unit length.
        pTangents[k] = lTangent - pNormals[k] * lTangent.DotProduct(pNormals[k]);
        pTangents[k].Normalize();
        // Positive where tangent, v direction and normal form a right-handed frame, negative where
        // the UVs are mirrored. Summing over the corners gives the triangle a single sign even if
        // its normals differ.
        lSum += pTangents[k].CrossProduct(lAlongV).DotProduct(pNormals[k]);
    }
    const double lHandedness = lSum >= 0.0 ? 1.0 : -1.0;
    for (int k = 0; k < 3; ++k)
    {
        pTangents[k][3] = lHandedness;
        pBinormals[k] = pNormals[k].CrossProduct(pTangents[k]);
        pBinormals[k].Normalize();
        // The cross product of normal and tangent follows the right-handed case, so mirrored UVs
        // need the opposite direction to point along increasing v.
        if (lSum < 0.0)
        {
            pBinormals[k][0] = -pBinormals[k][0];
            pBinormals[k][1] = -pBinormals[k][1];
            pBinormals[k][2] = -pBinormals[k][2];
        }
    }
}

namespace
{
// One polygon corner with the frame of the triangle it was recorded from, plus the state used
// while merging.
struct PerVtxData
{
    // True until the record has been added into the sum of an earlier record of its group; after
    // that it starts no sum of its own.
    bool mUsed;
    // -1 until assigned. Numbers restart at 0 for each control point, so they can only be compared
    // between records of the same one.
    int mGroup;
    int mPolygon;
    // Index into the mesh's polygon vertex list, and also the slot written in the tangent and
    // binormal arrays.
    int mPolygonVertex;
    int mUVIndex;
    int mControlPoint;
    EkzVector4 mNormal;
    EkzVector4 mTangent;
    EkzVector4 mBinormal;
};

// Tells whether two corners may share an averaged frame. The control point isn't compared, so
// callers must pass records of the same one. Handedness can be tested for exact equality because
// it is stored as exactly 1 or -1.
bool SameSpot(const PerVtxData& pA, const PerVtxData& pB, bool pIgnoreHandedness)
{
    for (int c = 0; c < 4; ++c)
        if (std::fabs(pA.mNormal[c] - pB.mNormal[c]) > 1e-6)
            return false;
    return pA.mUVIndex == pB.mUVIndex && (pIgnoreHandedness || pA.mTangent[3] == pB.mTangent[3]);
}

// A summed vector made unit, its w the sign of the summed w.
EkzVector4 UnitWithSign(EkzVector4 pSum)
{
    // Read before Normalize, so the sign doesn't depend on what that does to w. A tie counts as
    // positive: handedness 1 and -1 sum to 0 and give 1.
    const double lSign = pSum[3] >= 0.0 ? 1.0 : -1.0;
    pSum.Normalize();
    pSum[3] = lSign;
    return pSum;
}
} // namespace

bool EkzMesh::GenerateTangentsData(EkzLayerElementUV* pUVSet, int pLayerIndex, bool pOverwrite,
                                   bool pIgnoreTangentFlip)
{
    EkzLayer* lLayer0 = GetLayer(0);
    if (!pUVSet || !lLayer0 || !lLayer0->GetNormals())
        return false;
    // Existing tangents on layer 0 count as success, and nothing is computed or written.
    if (!pOverwrite && lLayer0->GetTangents())
        return true;

    // Everything is read first, so that a corner that cannot be read leaves the layers as they are.
    const int lPoints = GetControlPointsCount();
    const int lVertexCount = mPolygonVertices.GetCount();
    const EkzLayerElementArrayTemplate<EkzVector2>& lUVValues = pUVSet->GetDirectArray();
    std::vector<PerVtxData> lRecords;
    lRecords.reserve(static_cast<size_t>(lVertexCount));
    for (int p = 0; p < mPolygons.GetCount(); ++p)
    {
        const PolygonDef lPolygon = mPolygons.GetArray()[p];
        // Fans from corner 0: a quad gives (0,1,2) and (0,2,3). Polygons with fewer than three
        // corners produce no records.
        for (int t = 0; t + 2 < lPolygon.mSize; ++t)
        {
            const int lCorners[3] = {0, t + 1, t + 2};
            EkzVector4 lPositions[3];
            EkzVector4 lNormals[3];
            EkzVector2 lUVs[3];
            int lUVIndices[3];
            int lControlPoints[3];
            for (int c = 0; c < 3; ++c)
            {
                const int lPoint = GetPolygonVertex(p, lCorners[c]);
                if (lPoint < 0 || lPoint >= lPoints || !GetPolygonVertexNormal(p, lCorners[c], lNormals[c]))
                    return false;
                lControlPoints[c] = lPoint;
                lPositions[c] = GetControlPointAt(lPoint);
                int lIndex = -1;
                GetPolygonVertexLayerElementIndex(pUVSet, p, lCorners[c], lIndex);
                lUVIndices[c] = lIndex;
                // Unmapped, or an index past the values: (0, 0).
                lUVs[c] =
                    lIndex >= 0 && lIndex < lUVValues.GetCount() ? lUVValues.GetAt(lIndex) : EkzVector2();
            }
            EkzVector4 lTangents[3];
            EkzVector4 lBinormals[3];
            ComputeTangentsForTriangle(lTangents, lBinormals, lPositions, lNormals, lUVs);
            // The first triangle records all its corners and later ones only their new third
            // corner, so each corner gets exactly one record. A quad yields four, with corners 0
            // and 2 keeping the frame of the first triangle.
            for (int c = t == 0 ? 0 : 2; c < 3; ++c)
                lRecords.push_back({true, -1, p, lPolygon.mStart + lCorners[c], lUVIndices[c],
                                    lControlPoints[c], lNormals[c], lTangents[c], lBinormals[c]});
        }
    }

    // Per control point, its records in creation order.
    std::vector<int> lOffsets(static_cast<size_t>(lPoints) + 1, 0);
    // Counting sort: counts go one slot up, so the running sum below turns them into start
    // offsets. Records on control points 0, 2, 0 of three give 0,2,0,1 and then 0,2,2,3; point c
    // owns the range from lOffsets[c] up to lOffsets[c + 1].
    for (const PerVtxData& lRecord : lRecords)
        ++lOffsets[static_cast<size_t>(lRecord.mControlPoint) + 1];
    for (int c = 0; c < lPoints; ++c)
        lOffsets[static_cast<size_t>(c) + 1] += lOffsets[static_cast<size_t>(c)];
    std::vector<int> lLists(lRecords.size());
    {
        // Write cursors are a copy, because the offsets are still needed to walk the ranges later.
        // In the example above, lLists becomes 0, 2, 1.
        std::vector<int> lPlaced(lOffsets.begin(), lOffsets.end() - 1);
        for (size_t r = 0; r < lRecords.size(); ++r)
            lLists[static_cast<size_t>(lPlaced[static_cast<size_t>(lRecords[r].mControlPoint)]++)] =
                static_cast<int>(r);
    }

    const char* lName = pUVSet->GetName();
    InitTangents(lVertexCount, pLayerIndex, lName);
    InitBinormals(lVertexCount, pLayerIndex, lName);
    EkzLayer* lTarget = GetLayer(pLayerIndex);
    EkzLayerElementTangent* lTangentElement = lTarget ? lTarget->GetTangents() : nullptr;
    EkzLayerElementBinormal* lBinormalElement = lTarget ? lTarget->GetBinormals() : nullptr;
    // Tangents are required, whereas a missing binormal element only means that binormals aren't
    // written.
    if (!lTangentElement)
        return false;
    EkzLayerElementArrayTemplate<EkzVector4>& lTangentArray = lTangentElement->GetDirectArray();
    const int lTangentCount = lTangentArray.GetCount();
    void* lTangentItems =
        lTangentCount > 0 ? lTangentArray.GetLocked(EkzLayerElementArray::eReadWriteLock) : nullptr;
    EkzLayerElementArrayTemplate<EkzVector4>* lBinormalArray =
        lBinormalElement ? &lBinormalElement->GetDirectArray() : nullptr;
    const int lBinormalCount = lBinormalArray ? lBinormalArray->GetCount() : 0;
    void* lBinormalItems =
        lBinormalCount > 0 ? lBinormalArray->GetLocked(EkzLayerElementArray::eReadWriteLock) : nullptr;
    EkzVector4* lTangentOut = static_cast<EkzVector4*>(lTangentItems);
    EkzVector4* lBinormalOut = static_cast<EkzVector4*>(lBinormalItems);

    for (int c = 0; c < lPoints; ++c)
    {
        const int lFirst = lOffsets[static_cast<size_t>(c)];
        const int lEnd = lOffsets[static_cast<size_t>(c) + 1];
        int lGroup = 0;
        for (int j = lFirst; j < lEnd; ++j)
        {
            PerVtxData& lJ = lRecords[static_cast<size_t>(lLists[static_cast<size_t>(j)])];
            if (lJ.mGroup == -1)
                lJ.mGroup = lGroup;
            // The first pass gives every unmatched record a number of its own, and later passes
            // overwrite it when a match is found. For records A, B, B the numbers go from 0, 1, 2
            // to 0, 1, 1.
            for (int k = j + 1; k < lEnd; ++k)
            {
                PerVtxData& lK = lRecords[static_cast<size_t>(lLists[static_cast<size_t>(k)])];
                if (SameSpot(lJ, lK, pIgnoreTangentFlip))
                    lK.mGroup = lJ.mGroup;
                else if (lK.mGroup == -1)
                    lK.mGroup = ++lGroup;
            }
        }
        for (int j = lFirst; j < lEnd; ++j)
        {
            PerVtxData& lJ = lRecords[static_cast<size_t>(lLists[static_cast<size_t>(j)])];
            if (!lJ.mUsed)
                continue;
            EkzVector4 lT = lJ.mTangent;
            EkzVector4 lB = lJ.mBinormal;
            for (int k = j + 1; k < lEnd; ++k)
            {
                PerVtxData& lK = lRecords[static_cast<size_t>(lLists[static_cast<size_t>(k)])];
                if (lK.mGroup != lJ.mGroup)
                    continue;
                lT += lK.mTangent;
                lB += lK.mBinormal;
                // Already part of this sum, so the outer loop must not average it again.
                lK.mUsed = false;
            }
            lT = UnitWithSign(lT);
            lB = UnitWithSign(lB);
            // Records just marked as merged still receive the result. Starting at j is enough,
            // since an earlier record of the group would have claimed this one.
            for (int k = j; k < lEnd; ++k)
            {
                const PerVtxData& lK = lRecords[static_cast<size_t>(lLists[static_cast<size_t>(k)])];
                if (k != j && lK.mGroup != lJ.mGroup)
                    continue;
                if (lTangentOut && lK.mPolygonVertex >= 0 && lK.mPolygonVertex < lTangentCount)
                    lTangentOut[lK.mPolygonVertex] = lT;
                if (lBinormalOut && lK.mPolygonVertex >= 0 && lK.mPolygonVertex < lBinormalCount)
                    lBinormalOut[lK.mPolygonVertex] = lB;
            }
        }
    }
    // Pairs with the lock above, which is taken only when the array has entries.
    if (lTangentItems)
        lTangentArray.Release(&lTangentItems);
    if (lBinormalItems)
        lBinormalArray->Release(&lBinormalItems);
    return true;
}

// Searches layer by layer, and within a layer by texture channel, for the first UV set whose name
// matches exactly, case included. The tangents go to the layer where it was found; a null or
// unknown name returns false.
bool EkzMesh::GenerateTangentsData(const char* pUVSetName, bool pOverwrite, bool pIgnoreTangentFlip)
{
    if (!pUVSetName)
        return false;
    for (int l = 0; l < GetLayerCount(); ++l)
    {
        EkzLayer* lLayer = GetLayer(l);
        for (int t = EkzLayerElement::eTextureDiffuse;
             lLayer && t <= EkzLayerElement::eTextureDisplacementVector; ++t)
        {
            EkzLayerElementUV* lUVs = lLayer->GetUVs(static_cast<EkzLayerElement::EType>(t));
            if (lUVs && std::strcmp(lUVs->GetName(), pUVSetName) == 0)
                return GenerateTangentsData(lUVs, l, pOverwrite, pIgnoreTangentFlip);
        }
    }
    return false;
}

// Considers only the diffuse channel's UV set of the given layer, and returns false if the layer
// or that set is missing.
bool EkzMesh::GenerateTangentsData(int pUVSetLayerIndex, bool pOverwrite, bool pIgnoreTangentFlip)
{
    EkzLayer* lLayer = GetLayer(pUVSetLayerIndex);
    EkzLayerElementUV* lUVs = lLayer ? lLayer->GetUVs(EkzLayerElement::eTextureDiffuse) : nullptr;
    return lUVs && GenerateTangentsData(lUVs, pUVSetLayerIndex, pOverwrite, pIgnoreTangentFlip);
}

bool EkzMesh::GenerateTangentsDataForAllUVSets(bool pOverwrite, bool pIgnoreTangentFlip)
{
    // A mesh without layers fails, while one that has layers but no UV sets succeeds with nothing
    // generated.
    bool lResult = GetLayerCount() > 0;
    for (int l = 0; l < GetLayerCount(); ++l)
    {
        EkzLayer* lLayer = GetLayer(l);
        for (int t = EkzLayerElement::eTextureDiffuse;
             lLayer && t <= EkzLayerElement::eTextureDisplacementVector; ++t)
        {
            EkzLayerElementUV* lUVs = lLayer->GetUVs(static_cast<EkzLayerElement::EType>(t));
            if (!lUVs)
                continue;
            lResult = GenerateTangentsData(lUVs, l, pOverwrite, pIgnoreTangentFlip);
            if (!lResult)
                break;
        }
    }
    return lResult;
}
