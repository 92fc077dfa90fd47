/*
 * Converts smoothing between group masks per polygon and hard or soft flags per edge, and can
 * derive the edge flags from normals. The two mask conversions read the element on the given
 * layer, work the whole result out in a separate vector and only then overwrite that same element,
 * so a false return leaves its values as they were. The normals path fills a new element and hooks
 * it into a layer last. An edge value of 0 is hard and any other soft; a polygon mask of 0 is
 * faceted. Edge numbers index the work arrays, so a missing edge array is built first.
 */
#include "ekzsdk/utils/ekzgeometryconverter.h"

#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace
{
typedef EkzLayerElement E;

// The smoothing element of the pIndex-th layer holding one, when its modes are the given ones.
EkzLayerElementSmoothing* SmoothingOf(EkzMesh* pMesh, int pIndex, E::EMappingMode pMapping)
{
    // A null mesh or a negative index ends as nullptr here, so callers need to test only the
    // result before they use the mesh.
    EkzLayer* lLayer = pMesh && pIndex >= 0 ? pMesh->GetLayer(pIndex, E::eSmoothing) : nullptr;
    EkzLayerElementSmoothing* lSmoothing = lLayer ? lLayer->GetSmoothing() : nullptr;
    if (!lSmoothing || lSmoothing->GetMappingMode() != pMapping || lSmoothing->GetReferenceMode() != E::eDirect)
        return nullptr;
    return lSmoothing;
}

bool EnsureEdges(EkzMesh* pMesh)
{
    // The mesh must not be null; callers have checked that by now. An existing edge array is kept,
    // and a count still at 0 after building makes the callers give up.
    if (pMesh->GetMeshEdgeCount() == 0)
        pMesh->BuildMeshEdgeArray();
    return pMesh->GetMeshEdgeCount() > 0;
}

// Replaces the element's values: the new mapping and exactly these values.
void WriteValues(EkzLayerElementSmoothing* pElement, E::EMappingMode pMapping, const std::vector<int>& pValues)
{
    // The element can be the one the values were computed from, so the caller must be done reading
    // its array before this call clears it.
    pElement->SetMappingMode(pMapping);
    EkzLayerElementArrayTemplate<int>& lArray = pElement->GetDirectArray();
    lArray.Clear();
    lArray.Resize(static_cast<int>(pValues.size()), eZeroFill);
    for (size_t i = 0; i < pValues.size(); ++i)
        lArray.SetAt(static_cast<int>(i), pValues[i]);
}

// The grouping state of the edges-to-groups pass.
struct Grouping
{
    // The members refer to the caller's containers, which must outlive this struct, and through
    // mGroups the const TestAndSet still changes the masks. The struct is filled by position and
    // both maps have one type, so swapping them would compile.
    const EkzMesh::ComponentMap& mEdgeToPolygons;
    const EkzMesh::ComponentMap& mPolygonToEdges;
    const std::vector<int>& mEdgeValues;
    std::vector<uint32_t>& mGroups;

    bool Hard(int pEdge) const
    {
        // An edge number outside the values is neither hard nor soft, so it neither separates
        // polygons nor joins them.
        return pEdge >= 0 && pEdge < static_cast<int>(mEdgeValues.size()) && mEdgeValues[pEdge] == 0;
    }
    bool Soft(int pEdge) const
    {
        return pEdge >= 0 && pEdge < static_cast<int>(mEdgeValues.size()) && mEdgeValues[pEdge] != 0;
    }
    bool ValidPolygon(int pPolygon) const
    {
        return pPolygon >= 0 && pPolygon < static_cast<int>(mGroups.size());
    }

    // The bit joins the polygon unless a polygon across one of its hard edges has it.
    bool TestAndSet(uint32_t pBit, int pPolygon) const
    {
        if (mGroups[pPolygon] & pBit)
            return true;
        // A neighbour across a hard edge with mask 5 refuses bits 1 and 4 but lets bit 2 through.
        for (int k = 0; k < mPolygonToEdges.GetValueCount(pPolygon); ++k)
        {
            const int lEdge = mPolygonToEdges.GetValue(pPolygon, k);
            if (!Hard(lEdge))
                continue;
            for (int q = 0; q < mEdgeToPolygons.GetValueCount(lEdge); ++q)
            {
                const int lOther = mEdgeToPolygons.GetValue(lEdge, q);
                if (lOther != pPolygon && ValidPolygon(lOther) && (mGroups[lOther] & pBit))
                    return false;
            }
        }
        // Reached only after all hard edges have been checked, so a refusal leaves the mask
        // unchanged.
        mGroups[pPolygon] |= pBit;
        return true;
    }
};

// With bits 1, 2 and 8 used (11), the result is 4. As 0 is no bit, it tells the caller that all 32
// are taken.
uint32_t LowestFreeBit(uint32_t pUsed)
{
    for (int b = 0; b < 32; ++b)
        if (!(pUsed & (uint32_t(1) << b)))
            return uint32_t(1) << b;
    return 0;
}
} // namespace

bool EkzGeometryConverter::ComputeEdgeSmoothingFromPolygonSmoothing(EkzMesh* pMesh, int pLayerIndex) const
{
    EkzLayerElementSmoothing* lSmoothing = SmoothingOf(pMesh, pLayerIndex, E::eByPolygon);
    if (!lSmoothing || !EnsureEdges(pMesh))
        return false;
    EkzMesh::ComponentMap lEdgeToPolygons;
    EkzMesh::ComponentMap lPolygonToEdges;
    pMesh->ComputeComponentMaps(lEdgeToPolygons, lPolygonToEdges);
    const EkzLayerElementArrayTemplate<int>& lMasks = lSmoothing->GetDirectArray();
    std::vector<int> lValues(static_cast<size_t>(pMesh->GetMeshEdgeCount()), 0);
    for (int e = 0; e < pMesh->GetMeshEdgeCount(); ++e)
    {
        // Starting from all ones, the AND leaves the groups common to every polygon at the edge:
        // masks 3 and 6 share 2, giving soft, while 1 and 2 share nothing, giving hard. A border
        // edge just keeps its one polygon's mask, and an edge without polygons stays all ones and
        // becomes 1.
        uint32_t lShared = ~uint32_t(0);
        for (int k = 0; k < lEdgeToPolygons.GetValueCount(e); ++k)
            // A polygon without a mask reads 0: faceted.
            lShared &= static_cast<uint32_t>(lMasks.GetAt(lEdgeToPolygons.GetValue(e, k)));
        lValues[static_cast<size_t>(e)] = lShared != 0 ? 1 : 0;
    }
    // lMasks is this element's own array, so writing has to wait until the last edge is computed.
    WriteValues(lSmoothing, E::eByEdge, lValues);
    return true;
}

// Floods the polygons across soft edges into components and gives each component one bit that no
// finished polygon across its hard edges holds. Soft edges to polygons outside the flood are
// recorded as pairs and get a shared bit afterwards.
bool EkzGeometryConverter::ComputePolygonSmoothingFromEdgeSmoothing(EkzMesh* pMesh, int pLayerIndex) const
{
    EkzLayerElementSmoothing* lSmoothing = SmoothingOf(pMesh, pLayerIndex, E::eByEdge);
    if (!lSmoothing || !EnsureEdges(pMesh) || pMesh->GetPolygonCount() <= 0)
        return false;
    const int lEdgeCount = pMesh->GetMeshEdgeCount();
    const EkzLayerElementArrayTemplate<int>& lArray = lSmoothing->GetDirectArray();
    // One value per edge, or the values name other edges than the mesh's.
    if (lArray.GetCount() != lEdgeCount)
        return false;
    std::vector<int> lEdgeValues(static_cast<size_t>(lEdgeCount));
    for (int e = 0; e < lEdgeCount; ++e)
        lEdgeValues[static_cast<size_t>(e)] = lArray.GetAt(e);
    EkzMesh::ComponentMap lEdgeToPolygons;
    EkzMesh::ComponentMap lPolygonToEdges;
    pMesh->ComputeComponentMaps(lEdgeToPolygons, lPolygonToEdges);

    const int lPolygons = pMesh->GetPolygonCount();
    std::vector<uint32_t> lGroups(static_cast<size_t>(lPolygons), 0);
    std::vector<char> lVisited(static_cast<size_t>(lPolygons), 0);
    // Marks what the current flood has pushed, whether still waiting, accepted or turned away.
    // Unlike lVisited it is reset after each component.
    std::vector<char> lQueued(static_cast<size_t>(lPolygons), 0);
    std::vector<int> lComponentOf(static_cast<size_t>(lPolygons), -1);
    Grouping lGrouping{lEdgeToPolygons, lPolygonToEdges, lEdgeValues, lGroups};
    std::vector<int> lComponent;
    std::vector<std::pair<int, int>> lPairs;
    std::vector<int> lStack;
    std::vector<int> lSoftEdges;
    for (int lSeed = 0; lSeed < lPolygons; ++lSeed)
    {
        if (lVisited[static_cast<size_t>(lSeed)])
            continue;
        lComponent.clear();
        lPairs.clear();
        lStack.assign(1, lSeed);
        uint32_t lUsed = 0;
        bool lSoftSeen = false;
        int lQueuedLow = lPolygons;
        int lQueuedHigh = -1;
        while (!lStack.empty())
        {
            // The seed passes the conflict test below, as no other polygon carries its component
            // number yet, so each seed ends up visited.
            const int lP = lStack.back();
            lStack.pop_back();
            lComponent.push_back(lP);
            lVisited[static_cast<size_t>(lP)] = 1;
            lComponentOf[static_cast<size_t>(lP)] = lSeed;
            uint32_t lNeighbours = 0;
            bool lConflict = false;
            lSoftEdges.clear();
            for (int k = 0; k < lPolygonToEdges.GetValueCount(lP); ++k)
            {
                const int lEdge = lPolygonToEdges.GetValue(lP, k);
                if (lGrouping.Soft(lEdge))
                {
                    lSoftEdges.push_back(lEdge);
                    lSoftSeen = true;
                    continue;
                }
                if (!lGrouping.Hard(lEdge))
                    continue;
                for (int q = 0; q < lEdgeToPolygons.GetValueCount(lEdge); ++q)
                {
                    const int lQ = lEdgeToPolygons.GetValue(lEdge, q);
                    // Unvisited polygons have no bits yet; they will see this component's bit when
                    // their own turn comes.
                    if (lQ == lP || !lGrouping.ValidPolygon(lQ) || !lVisited[static_cast<size_t>(lQ)])
                        continue;
                    lNeighbours |= lGroups[static_cast<size_t>(lQ)];
                    // Both polygons would receive the component's single bit, which would smooth
                    // the hard edge between them.
                    if (lComponentOf[static_cast<size_t>(lQ)] == lSeed)
                        lConflict = true;
                }
            }
            if (lConflict)
            {
                // Across a hard edge from the component: left for a later one, still queued here.
                lComponent.pop_back();
                // Every polygon below the seed is visited already, so this one has a higher number
                // and the outer loop will reach it as a seed or through another flood.
                lVisited[static_cast<size_t>(lP)] = 0;
                lComponentOf[static_cast<size_t>(lP)] = -1;
                continue;
            }
            lUsed |= lNeighbours;
            for (int lEdge : lSoftEdges)
                for (int q = 0; q < lEdgeToPolygons.GetValueCount(lEdge); ++q)
                {
                    const int lQ = lEdgeToPolygons.GetValue(lEdge, q);
                    // A queued polygon either shares this component's bit or was turned away, in
                    // which case the soft edge is handled when a later flood visits it.
                    if (!lGrouping.ValidPolygon(lQ) || lQueued[static_cast<size_t>(lQ)])
                        continue;
                    // Visited but not queued means the seed, lP itself when it is the seed, or a
                    // polygon of an earlier component. For the seed the pair resolves to the
                    // component's own bit.
                    if (lVisited[static_cast<size_t>(lQ)])
                        lPairs.emplace_back(lQ, lP);
                    else
                    {
                        lStack.push_back(lQ);
                        lQueued[static_cast<size_t>(lQ)] = 1;
                        lQueuedLow = std::min(lQueuedLow, lQ);
                        lQueuedHigh = std::max(lQueuedHigh, lQ);
                    }
                }
        }
        // Only the touched range is reset. If nothing was pushed, low is the polygon count and
        // high is -1, so the loop does not run.
        for (int q = lQueuedLow; q <= lQueuedHigh; ++q)
            lQueued[static_cast<size_t>(q)] = 0;
        // Without a soft edge the component is the seed alone, and it keeps mask 0.
        if (!lSoftSeen)
            continue;
        // For polygons 0 to 3 in a strip with soft, hard, soft edges between them, the first
        // component {0, 1} gets bit 1. Polygon 2 then sees that bit across the hard edge, so {2,
        // 3} gets bit 2 and the masks are 1, 1, 2, 2.
        const uint32_t lBit = LowestFreeBit(lUsed);
        if (lBit == 0)
            return false;
        for (int lP : lComponent)
            lGroups[static_cast<size_t>(lP)] = lBit;
        // The pairs come after the component has its bit, so a partner that can accept that bit
        // takes it and no further group is spent. Otherwise the next bit free of lUsed is tried.
        for (const std::pair<int, int>& lPair : lPairs)
        {
            uint32_t lFound = 0;
            for (int b = 0; b < 32 && !lFound; ++b)
            {
                const uint32_t lTry = uint32_t(1) << b;
                if (!(lUsed & lTry) && lGrouping.TestAndSet(lTry, lPair.first))
                    lFound = lTry;
            }
            if (!lFound)
                return false;
            lGroups[static_cast<size_t>(lPair.second)] |= lFound;
        }
    }
    // Group 32 occupies the sign bit, so a stored mask can be negative; the opposite conversion
    // casts it back to unsigned.
    std::vector<int> lValues(lGroups.begin(), lGroups.end());
    WriteValues(lSmoothing, E::eByPolygon, lValues);
    return true;
}

bool EkzGeometryConverter::ComputeEdgeSmoothingFromNormals(EkzMesh* pMesh) const
{
    EkzLayer* lNormalLayer = pMesh ? pMesh->GetLayer(0, E::eNormal) : nullptr;
    EkzLayerElementNormal* lNormals = lNormalLayer ? lNormalLayer->GetNormals() : nullptr;
    if (!lNormals)
        return false;
    const E::EMappingMode lMapping = lNormals->GetMappingMode();
    const E::EReferenceMode lReference = lNormals->GetReferenceMode();
    if ((lMapping != E::eByControlPoint && lMapping != E::eByPolygonVertex) ||
        (lReference != E::eDirect && lReference != E::eIndexToDirect))
        return false;
    if (!EnsureEdges(pMesh) || pMesh->GetPolygonCount() <= 0)
        return false;
    const int lEdgeCount = pMesh->GetMeshEdgeCount();
    std::vector<int> lValues(static_cast<size_t>(lEdgeCount), 0);
    // Polygons meeting at a control point share its one normal, so no edge can show a break and
    // all of them become soft, borders included.
    if (lMapping == E::eByControlPoint)
        lValues.assign(lValues.size(), 1);
    else
    {
        const int lVertexCount = pMesh->GetPolygonVertexCount();
        const EkzLayerElementArrayTemplate<EkzVector4>& lDirect = lNormals->GetDirectArray();
        const EkzLayerElementArrayTemplate<int>& lIndices = lNormals->GetIndexArray();
        const bool lIndexed = lReference == E::eIndexToDirect;
        // Every polygon vertex must have a normal of its own to compare.
        if ((lIndexed ? lIndices.GetCount() : lDirect.GetCount()) < lVertexCount)
            return false;
        std::map<std::pair<int, int>, int> lLookup;
        for (int e = 0; e < lEdgeCount; ++e)
        {
            int lStart = -1;
            int lEnd = -1;
            pMesh->GetMeshEdgeVertices(e, lStart, lEnd);
            lLookup.emplace(std::make_pair(lStart, lEnd), e);
        }
        struct Uses
        {
            // Counts the polygon sides found on an edge, with 3 standing for more than two. The
            // slots hold polygon vertex positions: start and end of the first side, then of the
            // second.
            int mCount = 0;
            int mVertices[4] = {0, 0, 0, 0};
        };
        std::vector<Uses> lUses(static_cast<size_t>(lEdgeCount));
        for (int p = 0; p < pMesh->GetPolygonCount(); ++p)
        {
            const int lSize = pMesh->GetPolygonSize(p);
            const int lFirst = pMesh->GetPolygonVertexIndex(p);
            // An empty polygon never enters the loop, which also keeps the modulo below from
            // dividing by zero.
            for (int k = 0; k < lSize && lFirst >= 0; ++k)
            {
                const int lV = lFirst + k;
                const int lW = lFirst + (k + 1) % lSize;
                const int lA = pMesh->GetPolygonVertex(p, k);
                const int lB = pMesh->GetPolygonVertex(p, (k + 1) % lSize);
                bool lReversed = false;
                auto lFound = lLookup.find(std::make_pair(lA, lB));
                if (lFound == lLookup.end())
                {
                    lFound = lLookup.find(std::make_pair(lB, lA));
                    lReversed = true;
                }
                if (lFound == lLookup.end())
                    continue;
                Uses& lUse = lUses[static_cast<size_t>(lFound->second)];
                if (lUse.mCount >= 2)
                {
                    lUse.mCount = 3;
                    continue;
                }
                // Positions are stored in the edge's own direction. For edge (4, 7), a side
                // running 4 to 7 at positions 1 and 2 stores 1, 2; a side running 7 to 4 at
                // positions 5 and 6 stores 6, 5. Entries 0 and 2 then both belong to point 4.
                lUse.mVertices[2 * lUse.mCount] = lReversed ? lW : lV;
                lUse.mVertices[2 * lUse.mCount + 1] = lReversed ? lV : lW;
                ++lUse.mCount;
            }
        }
        auto lNormalAt = [&](int pVertex, bool& pValid)
        {
            int lSlot = pVertex;
            if (lIndexed)
                lSlot = lIndices.GetAt(pVertex);
            pValid = lSlot >= 0 && lSlot < lDirect.GetCount();
            return lDirect.GetAt(lSlot);
        };
        for (int e = 0; e < lEdgeCount; ++e)
        {
            const Uses& lUse = lUses[static_cast<size_t>(e)];
            // Border edges and edges of more than two polygon sides stay hard.
            if (lUse.mCount != 2)
                continue;
            bool lValid[4] = {false, false, false, false};
            const EkzVector4 lStart1 = lNormalAt(lUse.mVertices[0], lValid[0]);
            const EkzVector4 lEnd1 = lNormalAt(lUse.mVertices[1], lValid[1]);
            const EkzVector4 lStart2 = lNormalAt(lUse.mVertices[2], lValid[2]);
            const EkzVector4 lEnd2 = lNormalAt(lUse.mVertices[3], lValid[3]);
            // The normals must agree at both ends; a difference at one end is enough to keep the
            // edge hard.
            if (lValid[0] && lValid[1] && lValid[2] && lValid[3] && lStart2 == lStart1 && lEnd2 == lEnd1)
                lValues[static_cast<size_t>(e)] = 1;
        }
    }
    // Attached only once every value is known, so nothing changes on a refusal above.
    EkzLayerElementSmoothing* lSmoothing = EkzLayerElementSmoothing::Create(pMesh, "");
    if (!lSmoothing)
        return false;
    WriteValues(lSmoothing, E::eByEdge, lValues);
    if (EkzLayer* lLayer = pMesh->GetLayer(0, E::eSmoothing))
    {
        if (EkzLayerElementSmoothing* lOld = lLayer->GetSmoothing())
            lOld->Clear();
        lLayer->SetSmoothing(lSmoothing);
    }
    else
    {
        if (pMesh->GetLayerCount() == 0)
            pMesh->CreateLayer();
        if (EkzLayer* lFirst = pMesh->GetLayer(0))
            lFirst->SetSmoothing(lSmoothing);
    }
    return true;
}
