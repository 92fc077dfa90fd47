/*
 * Triangulates meshes, NURBS, patches and NURBS surfaces, singly or across a scene, and attaches
 * each result to the nodes that used the original. The attribute form of Triangulate refuses
 * meshes the cutters cannot take, picks a cutter and rewires the nodes; the scene form calls it
 * for each listed attribute. Both mesh cutters start from a WorkingCopy, clear its polygons and
 * rebuild them as triangles, refilling per-polygon data from the source by running offsets.
 * TriangulateMeshInternal cuts all polygons before sizing the new arrays, while the legacy cutter
 * uses a fixed pattern whose size is known beforehand and renumbers the edges itself. Blend-shape
 * normals gather in temporaries and reach their targets only after the last polygon.
 */
#include "ekzsdk/utils/ekzgeometryconverter.h"

#include "ekzsdk/utils/internal/ekzgeometryconverterimpl.h"

#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzshape.h"

#include "hx/linear/hxlineartypes.h"
#include "hx/tess/hxtess.h"

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace
{
typedef EkzLayerElement E;
using namespace EkzGeometryConverterImpl;

// Tolerance for comparing the components of a normal that Project has scaled to unit length.
// Components no further apart than this count as tied.
const double kEpsilon = 2.220446049250313e-16;

// Hands the source's material element back however the triangulation ends.
class MaterialConversion
{
public:
    MaterialConversion(EkzMesh* pMesh, bool (*pConvert)(EkzMesh*, EkzLayerElementMaterial*&),
                       void (*pRevert)(EkzLayerElementMaterial*))
        : mRevert(pRevert)
    {
        // Takes mChanged by reference, so whatever the conversion stores there is exactly what the
        // destructor passes to mRevert. If it stores nothing, mRevert still runs, with null.
        pConvert(pMesh, mChanged);
    }
    ~MaterialConversion() { mRevert(mChanged); }
    // A copy would hand the same element back twice.
    MaterialConversion(const MaterialConversion&) = delete;
    MaterialConversion& operator=(const MaterialConversion&) = delete;

private:
    EkzLayerElementMaterial* mChanged = nullptr;
    void (*mRevert)(EkzLayerElementMaterial*);
};

// Releases a read lock of an index array on every path.
class ReadLock
{
public:
    explicit ReadLock(EkzLayerElementArrayTemplate<int>* pArray) : mArray(pArray)
    {
        // A null array is allowed and leaves the lock unused. mCount is then 0 and At answers -1
        // for any index, so callers can pass the result of PolygonMaterials straight in.
        mData = mArray ? static_cast<int*>(mArray->GetLocked(EkzLayerElementArray::eReadLock)) : nullptr;
        mCount = mData ? mArray->GetCount() : 0;
    }
    ~ReadLock()
    {
        if (mData)
        {
            // Release takes the address of a void pointer, so the int pointer is first copied into
            // one.
            void* lPointer = mData;
            mArray->Release(&lPointer);
        }
    }
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;
    // Returns -1 both for an index out of range and for an unused lock, the same value the cutters
    // pass to BeginPolygon when there is no material.
    int At(int pIndex) const { return mData && pIndex >= 0 && pIndex < mCount ? mData[pIndex] : -1; }
    bool InUse() const { return mData != nullptr; }
    int Count() const { return mCount; }

private:
    EkzLayerElementArrayTemplate<int>* mArray;
    int* mData = nullptr;
    int mCount = 0;
};

// The source's layer-0 material indices when layer 0 assigns materials by polygon.
EkzLayerElementArrayTemplate<int>* PolygonMaterials(const EkzMesh* pMesh)
{
    const EkzLayer* lLayer = pMesh->GetLayer(0);
    const EkzLayerElementMaterial* lMaterials = lLayer ? lLayer->GetMaterials() : nullptr;
    EkzLayerElementArrayTemplate<int>* lIndices = nullptr;
    // Any other mapping gives null, and the triangles are then begun with material -1. The cutters
    // call this after WorkingCopy has run its conversion, so the indices read are those of the
    // converted element.
    if (!lMaterials || lMaterials->GetMappingMode() != E::eByPolygon || !pMesh->GetMaterialIndices(&lIndices))
        return nullptr;
    return lIndices;
}

// The blend-shape target normals of the new mesh that follow polygon vertices, each with the
// direct element its rebuilt values gather in.
struct ShapeNormals
{
    std::vector<std::pair<EkzLayerElementNormal*, EkzLayerElementNormal*>> mPairs; // temporary, target

    // pCorners is the corner total of the triangulated mesh, so this runs once that total is known
    // and before the first refill. Each temporary gets one zeroed slot per new corner.
    void Collect(EkzMesh* pMesh, int pCorners)
    {
        std::set<EkzLayerElementNormal*> lSeen;
        for (int b = 0; b < pMesh->GetDeformerCount(EkzDeformer::eBlendShape); ++b)
        {
            EkzDeformer* lDeformer = pMesh->GetDeformer(b, EkzDeformer::eBlendShape);
            if (!lDeformer || !lDeformer->Is<EkzBlendShape>())
                continue;
            EkzBlendShape* lShape = static_cast<EkzBlendShape*>(lDeformer);
            for (int c = 0; c < lShape->GetBlendShapeChannelCount(); ++c)
            {
                EkzBlendShapeChannel* lChannel = lShape->GetBlendShapeChannel(c);
                for (int t = 0; lChannel && t < lChannel->GetTargetShapeCount(); ++t)
                {
                    EkzShape* lTarget = lChannel->GetTargetShape(t);
                    for (int l = 0; lTarget && l < lTarget->GetLayerCount(); ++l)
                    {
                        EkzLayer* lLayer = lTarget->GetLayer(l);
                        EkzLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
                        // A target shared by two channels is rebuilt once.
                        if (!lNormals || lNormals->GetMappingMode() != E::eByPolygonVertex ||
                            !lSeen.insert(lNormals).second)
                            continue;
                        EkzLayerElementNormal* lTemporary = EkzLayerElementNormal::Create(pMesh, "temp");
                        if (!lTemporary)
                            continue;
                        lTemporary->SetMappingMode(E::eByPolygonVertex);
                        lTemporary->SetReferenceMode(E::eDirect);
                        lTemporary->GetDirectArray().Resize(pCorners, eZeroFill);
                        mPairs.emplace_back(lTemporary, lNormals);
                    }
                }
            }
        }
    }

    // The targets take the rebuilt values and modes; the temporaries go.
    void Transfer()
    {
        // Must wait until the last polygon is refilled: the refill reads the targets' old values,
        // numbered by source polygon vertex, and this overwrites them with values numbered by new
        // corner.
        for (auto& lPair : mPairs)
        {
            EkzLayerElementNormal* lTemporary = lPair.first;
            EkzLayerElementNormal* lTarget = lPair.second;
            const E::EReferenceMode lReference = lTemporary->GetReferenceMode();
            if (lReference == E::eDirect || lReference == E::eIndexToDirect)
                lTarget->GetDirectArray() = lTemporary->GetDirectArray();
            if (lReference == E::eIndex || lReference == E::eIndexToDirect)
                lTarget->GetIndexArray() = lTemporary->GetIndexArray();
            lTarget->SetMappingMode(lTemporary->GetMappingMode());
            lTarget->SetReferenceMode(lReference);
            lTemporary->Destroy();
        }
        // The temporaries are destroyed by now, so the pairs must not be used again; a second call
        // finds nothing to do.
        mPairs.clear();
    }
};

// Search-form refill of the shape normals of one polygon.
template <class Form>
void UpdateShapeNormals(ShapeNormals& pShapes, Form&& pForm)
{
    // The temporary is passed first, as the destination, and the target second, as the source of
    // the old values.
    for (auto& lPair : pShapes.mPairs)
        pForm(lPair.first, lPair.second);
}

// The copy's per-edge smoothing turned into groups, and stand-ins holding those groups for the
// refill (the source's own element is still per edge).
struct SmoothingGroups
{
    SmoothingSources mSources;
    std::vector<EkzLayerElementSmoothing*> mOwned;

    void Compute(const EkzGeometryConverter& pConverter, EkzMesh* pCopy)
    {
        const int lLayers = pCopy->GetLayerCount(E::eSmoothing);
        for (int i = 0; i < lLayers; ++i)
        {
            if (!pConverter.ComputePolygonSmoothingFromEdgeSmoothing(pCopy, i))
                continue;
            EkzLayer* lLayer = pCopy->GetLayer(i, E::eSmoothing);
            const int lIndex = pCopy->GetLayerIndex(i, E::eSmoothing);
            EkzLayerElementSmoothing* lGroups = lLayer ? lLayer->GetSmoothing() : nullptr;
            EkzLayerElementSmoothing* lStandIn = lGroups ? EkzLayerElementSmoothing::Create(pCopy, "temp") : nullptr;
            if (!lStandIn || lIndex < 0)
                continue;
            lStandIn->SetMappingMode(E::eByPolygon);
            lStandIn->GetDirectArray() = lGroups->GetDirectArray();
            // Grows the list just far enough. If the second smoothing layer (i = 1) sits at layer
            // index 2, the list becomes three entries long, and slots never filled stay null.
            if (static_cast<int>(mSources.size()) <= lIndex)
                mSources.resize(static_cast<size_t>(lIndex) + 1, nullptr);
            mSources[static_cast<size_t>(lIndex)] = lStandIn;
            mOwned.push_back(lStandIn);
        }
    }
    ~SmoothingGroups()
    {
        // The pointers given out by Sources die here, so the WorkingCopy has to outlive the last
        // UpdatePolygon call that receives them.
        for (EkzLayerElementSmoothing* lElement : mOwned)
            lElement->Destroy();
    }
    const SmoothingSources* Sources() const { return mSources.empty() ? nullptr : &mSources; }
};

// The start both triangulations share: a new mesh, a copy of the source with its direct material
// element made indexable (given back when the work ends) and its edge smoothing turned into groups.
struct WorkingCopy
{
    WorkingCopy(const EkzGeometryConverter& pConverter, EkzManager* pManager, EkzMesh* pSource,
                bool (*pConvert)(EkzMesh*, EkzLayerElementMaterial*&), void (*pRevert)(EkzLayerElementMaterial*))
        : mNew(EkzMesh::Create(pManager, "")), mConversion(pSource, pConvert, pRevert)
    {
        // The conversion has already run by now, and the destructor of mConversion undoes it even
        // when no mesh could be created.
        if (!mNew)
            return;
        // Copied after mConversion has changed the source, so the new mesh receives the converted
        // material element. Smoothing is computed afterwards because it works on the copy.
        mNew->Copy(*pSource);
        mSmoothing.Compute(pConverter, mNew);
    }

    // Not destroyed here: the cutters return it to their caller.
    EkzMesh* mNew;
    MaterialConversion mConversion;
    SmoothingGroups mSmoothing;
};

// Projects the polygon's corners onto the coordinate plane that faces it best, keeping a
// counter-clockwise polygon counter-clockwise.
void Project(const EkzVector4* pPoints, const std::vector<int>& pCorners, std::vector<hxLinear::Point2>& pOut)
{
    const size_t lCount = pCorners.size();
    // A corner of -1 names no usable control point and is placed at the origin, which keeps the
    // positions in step with pCorners.
    auto lPoint = [&](size_t pAt) { return pCorners[pAt] >= 0 ? pPoints[pCorners[pAt]] : EkzVector4(0, 0, 0, 0); };
    double lX = 0.0;
    double lY = 0.0;
    double lZ = 0.0;
    // Sums the polygon normal over all sides, so a concave or slightly bent polygon still gets a
    // usable direction. For the square (0,0,0), (1,0,0), (1,1,0), (0,1,0) only the third side adds
    // to lZ, by (1 - 0) * (1 + 1) = 2, which gives a normal along +Z.
    for (size_t i = 0; i < lCount; ++i)
    {
        const EkzVector4 c = lPoint(i);
        const EkzVector4 d = lPoint((i + 1) % lCount);
        lX += (c[1] - d[1]) * (c[2] + d[2]);
        lY += (c[2] - d[2]) * (c[0] + d[0]);
        lZ += (c[0] - d[0]) * (c[1] + d[1]);
    }
    // A zero or non-finite length is left unscaled. With a zero normal no test below succeeds, and
    // the defaults, axis Y and row 2, apply.
    const double lLength = std::sqrt(lX * lX + lY * lY + lZ * lZ);
    if (lLength > 0.0 && std::isfinite(lLength))
    {
        lX /= lLength;
        lY /= lLength;
        lZ /= lLength;
    }
    const double ax = std::fabs(lX);
    const double ay = std::fabs(lY);
    const double az = std::fabs(lZ);
    // The first three tests want one component larger than both others. The last two settle ties:
    // X and Z tied above Y give Z, X and Y tied above Z give X, and Y stands for the remaining
    // ties, including Y with Z.
    char lAxis = 'Y';
    if (az - ay > kEpsilon && az - ax > kEpsilon)
        lAxis = 'Z';
    else if (ay - ax > kEpsilon && ay - az > kEpsilon)
        lAxis = 'Y';
    else if (ax - ay > kEpsilon && ax - az > kEpsilon)
        lAxis = 'X';
    else if (az - ay > kEpsilon)
        lAxis = 'Z';
    else if (ax - az > kEpsilon)
        lAxis = 'X';
    // The row combines the axis with the sign of the normal. Opposite signs use mirrored
    // coordinates, so the polygon is seen from the side its normal points to and its winding stays
    // counter-clockwise.
    int lRow = 2;
    if (lAxis == 'Z' && lZ > kEpsilon)
        lRow = 0;
    else if (lAxis == 'Z' && -lZ > kEpsilon)
        lRow = 1;
    else if (lAxis == 'Y' && lY > kEpsilon)
        lRow = 2;
    else if (lAxis == 'Y' && -lY > kEpsilon)
        lRow = 3;
    else if (lAxis == 'X' && lX > kEpsilon)
        lRow = 4;
    else if (lAxis == 'X' && -lX > kEpsilon)
        lRow = 5;
    pOut.resize(lCount);
    for (size_t i = 0; i < lCount; ++i)
    {
        const EkzVector4 p = lPoint(i);
        switch (lRow)
        {
        // The square with its normal along +Z keeps (x, y). Walked the other way round its normal
        // is -Z, and row 1 negates y, which makes the projected loop counter-clockwise again.
        case 0: pOut[i] = hxLinear::Point2(p[0], p[1]); break;
        case 1: pOut[i] = hxLinear::Point2(p[0], -p[1]); break;
        case 3: pOut[i] = hxLinear::Point2(p[0], p[2]); break;
        case 4: pOut[i] = hxLinear::Point2(p[1], p[2]); break;
        case 5: pOut[i] = hxLinear::Point2(-p[1], p[2]); break;
        default: pOut[i] = hxLinear::Point2(-p[0], p[2]); break;
        }
    }
}

// The polygon's triangles as positions within it: the triangulator's when accepted, else the
// fan-and-strip pattern.
void CutPolygon(const EkzVector4* pPoints, const std::vector<int>& pCorners, std::vector<int>& pPositions)
{
    const int lCount = static_cast<int>(pCorners.size());
    pPositions.clear();
    std::vector<hxLinear::Point2> lPlane;
    Project(pPoints, pCorners, lPlane);
    // The loop lists the positions and then repeats the first to close it: four corners give 0 1 2
    // 3 0, and the loop size passed along is 5.
    std::vector<int> lLoop(static_cast<size_t>(lCount) + 1);
    for (int i = 0; i < lCount; ++i)
        lLoop[static_cast<size_t>(i)] = i;
    lLoop[static_cast<size_t>(lCount)] = 0;
    const std::vector<int> lLoopSizes(1, lCount + 1);
    std::vector<int> lOutput;
    hxTess::Tess2dConstrainedTriangulate lTriangulator;
    const bool lDone = lTriangulator.triangulate(lPlane, lCount, lLoop, lLoopSizes, true, lOutput);
    bool lAccepted = lDone;
    // Drops a trailing incomplete triangle, if there is one: 8 indices leave 6 usable.
    const size_t lUsable = lOutput.size() / 3 * 3;
    // The indices are later used to address pCorners, so one outside 0 to lCount - 1 rejects the
    // whole result.
    for (size_t k = 0; k < lUsable && lAccepted; ++k)
        lAccepted = lOutput[k] >= 0 && lOutput[k] < lCount;
    // With this switch on, acceptance is decided afresh from the output: at least one triangle,
    // indices in range and no corner left out.
    if (EkzGeometryConverter::mValidateTriangulation)
    {
        // Every corner's point must appear among the output's points.
        lAccepted = lUsable > 0;
        std::vector<char> lCovered(static_cast<size_t>(lCount), 0);
        for (size_t k = 0; k < lUsable && lAccepted; ++k)
        {
            if (lOutput[k] < 0 || lOutput[k] >= lCount)
                lAccepted = false;
            else
                lCovered[static_cast<size_t>(lOutput[k])] = 1;
        }
        // The corners name distinct points (the mesh was checked), so each position must appear.
        for (int i = 0; i < lCount && lAccepted; ++i)
            lAccepted = lCovered[static_cast<size_t>(i)] != 0;
    }
    if (lAccepted)
    {
        pPositions.assign(lOutput.begin(), lOutput.begin() + static_cast<std::ptrdiff_t>(lUsable));
        return;
    }
    // The pattern yields lCount - 2 triangles, so five corners need nine positions. Callers pass
    // at least four corners.
    pPositions.resize(static_cast<size_t>(3 * (lCount - 2)));
    EkzGeometryConverter::EkzTriangulation(pPositions.data(), lCount);
}

// True when every polygon has three or more vertices inside the polygon-vertex array, each naming
// an existing control point, none twice.
bool Triangulable(const EkzMesh* pMesh)
{
    // Distinct points matter beyond this check. CutPolygon compares positions instead of points
    // because of it, and the normal refill in TriangulateMeshInternal finds a corner by its
    // control point, which two equal corners would make ambiguous.
    if (pMesh->GetControlPointsCount() <= 0 || pMesh->CheckSamePointTwice())
        return false;
    const int lPoints = pMesh->GetControlPointsCount();
    const int lVertexCount = pMesh->GetPolygonVertexCount();
    const int* lVertices = pMesh->GetPolygonVertices();
    for (int p = 0; p < pMesh->GetPolygonCount(); ++p)
    {
        const int lSize = pMesh->GetPolygonSize(p);
        const int lStart = pMesh->GetPolygonVertexIndex(p);
        // Written as a subtraction so that start plus size cannot overflow. With 10 polygon
        // vertices a polygon of size 4 may start at 6 at the latest.
        if (lSize < 3 || lStart < 0 || lStart > lVertexCount - lSize || !lVertices)
            return false;
        for (int k = 0; k < lSize; ++k)
            if (lVertices[lStart + k] < 0 || lVertices[lStart + k] >= lPoints)
                return false;
    }
    return true;
}
} // namespace

// Works in two passes, because the triangulator decides how many triangles a polygon gives. The
// first cuts every polygon and records its corners and triangle count; the second builds the
// polygons and refills their data once the totals are known. Returns null only when no new mesh
// could be created.
EkzMesh* EkzGeometryConverter::TriangulateMeshInternal(const EkzMesh* pMesh)
{
    // The source really is modified for a while: its material element is converted until lWork is
    // destroyed.
    EkzMesh* lSource = const_cast<EkzMesh*>(pMesh);
    WorkingCopy lWork(*this, mManager, lSource, &ConvertMaterialReferenceMode, &RevertMaterialReferenceModeConversion);
    EkzMesh* lNew = lWork.mNew;
    if (!lNew)
        return nullptr;
    const SmoothingGroups& lSmoothing = lWork.mSmoothing;
    // Declared after lWork, so the lock is released before the material element is handed back.
    ReadLock lMaterials(PolygonMaterials(lSource));

    const int lPolygons = lSource->GetPolygonCount();
    const int lPointCount = lSource->GetControlPointsCount();
    const EkzVector4* lPoints = lSource->GetControlPoints();
    // An estimate for the reservation only, 3 * (n - 2) corners for each polygon, summed in 64
    // bits. The real total is taken from lCornersAll.
    long long lReserve = 0;
    for (int p = 0; p < lPolygons; ++p)
        if (lSource->GetPolygonSize(p) > 2)
            lReserve += 3LL * lSource->GetPolygonSize(p) - 6;
    std::vector<int> lCornersAll;
    lCornersAll.reserve(static_cast<size_t>(lReserve));
    std::vector<int> lTriangleCounts(static_cast<size_t>(lPolygons), 0);
    std::vector<int> lCorners;
    std::vector<int> lPositions;
    for (int p = 0; p < lPolygons; ++p)
    {
        const int lSize = lSource->GetPolygonSize(p);
        if (lSize < 3)
            continue;
        lCorners.resize(static_cast<size_t>(lSize));
        for (int k = 0; k < lSize; ++k)
        {
            const int lPoint = lSource->GetPolygonVertex(p, k);
            lCorners[static_cast<size_t>(k)] = lPoint >= 0 && lPoint < lPointCount ? lPoint : -1;
        }
        if (lSize == 3)
        {
            for (int k = 0; k < 3; ++k)
                lCornersAll.push_back(lSource->GetPolygonVertex(p, k));
            lTriangleCounts[static_cast<size_t>(p)] = 1;
            continue;
        }
        // CutPolygon answers with positions inside the polygon. They are turned into control point
        // indices here, since that is what the second pass adds to the mesh.
        CutPolygon(lPoints, lCorners, lPositions);
        for (int lAt : lPositions)
            lCornersAll.push_back(lCorners[static_cast<size_t>(lAt)]);
        lTriangleCounts[static_cast<size_t>(p)] = static_cast<int>(lPositions.size() / 3);
    }
    const int lTotal = static_cast<int>(lCornersAll.size());
    // The copy still holds the source's polygons. They are cleared before the arrays are sized for
    // the triangles; the second pass reads the old layout from lSource.
    lNew->ClearPolygonArrays();
    ResizePolygon(lNew, lTotal, lTotal / 3, true);
    ShapeNormals lShapes;
    lShapes.Collect(lNew, lTotal);

    const int* lSourceVertices = lSource->GetPolygonVertices();
    const int lSourceVertexCount = lSource->GetPolygonVertexCount();
    // Running offsets of the current polygon's first new corner and first new triangle. A quad cut
    // in two takes corners 0 to 5 and triangles 0 and 1, so the next polygon starts at corner 6
    // and triangle 2.
    int lCornerBase = 0;
    int lTriangleBase = 0;
    for (int p = 0; p < lPolygons; ++p)
    {
        const int lTriangles = lTriangleCounts[static_cast<size_t>(p)];
        const int lMaterial = lMaterials.InUse() && p < lMaterials.Count() ? lMaterials.At(p) : -1;
        const int* lTriangleCorners = lCornersAll.data() + lCornerBase;
        for (int t = 0; t < lTriangles; ++t)
        {
            // Every triangle cut from a polygon gets that polygon's material, or -1 when materials
            // are not assigned by polygon.
            lNew->BeginPolygon(lMaterial, -1, -1, false);
            for (int k = 0; k < 3; ++k)
                lNew->AddPolygon(lTriangleCorners[3 * t + k], -1);
            lNew->EndPolygon();
        }
        if (lTriangles > 0)
        {
            UpdatePolygon(lNew, lSource, p, lTriangleCorners, lCornerBase, lTriangleBase, lTriangles,
                          lSmoothing.Sources());
            const int lSize = lSource->GetPolygonSize(p);
            const int lStart = lSource->GetPolygonVertexIndex(p);
            UpdateShapeNormals(lShapes,
                               [&](EkzLayerElementNormal* pTemporary, EkzLayerElementNormal* pTarget)
                               {
                                   EkzLayerElementArrayTemplate<EkzVector4>& lTo = pTemporary->GetDirectArray();
                                   const EkzLayerElementArrayTemplate<EkzVector4>& lFrom = pTarget->GetDirectArray();
                                   // The search must stay inside both the normals and the polygon
                                   // vertices, so the shorter of the two sets its limit.
                                   const int lBound = std::min(lFrom.GetCount(), lSourceVertexCount);
                                   for (int k = 0; k < 3 * lTriangles; ++k)
                                       lTo.SetAt(lCornerBase + k,
                                                 lFrom.GetAt(FindIndex(lTriangleCorners[k], lStart, lSourceVertices, lBound)));
                                   (void)lSize;
                               });
        }
        lCornerBase += 3 * lTriangles;
        lTriangleBase += lTriangles;
    }
    lShapes.Transfer();
    // Edges the smoothing conversion built on the copy name the old polygon vertices.
    if (lSource->GetMeshEdgeCount() > 0)
        lNew->BuildMeshEdgeArray();
    else
        lNew->SetMeshEdgeCount(0);
    return lNew;
}

// Cuts every polygon with the fixed pattern, whatever its shape, so all sizes are known before the
// first triangle is built. Unlike TriangulateMeshInternal it keeps the source's edges in their
// slots, renumbers them and appends the new diagonals.
EkzMesh* EkzGeometryConverter::TriangulateMeshInternalLegacy(const EkzMesh* pMesh)
{
    EkzMesh* lSource = const_cast<EkzMesh*>(pMesh);
    WorkingCopy lWork(*this, mManager, lSource, &ConvertMaterialReferenceMode, &RevertMaterialReferenceModeConversion);
    EkzMesh* lNew = lWork.mNew;
    if (!lNew)
        return nullptr;
    const SmoothingGroups& lSmoothing = lWork.mSmoothing;

    const int lPolygons = lSource->GetPolygonCount();
    long long lCorners = 0;
    long long lTriangles = 0;
    for (int p = 0; p < lPolygons; ++p)
        if (lSource->GetPolygonSize(p) > 2)
        {
            lCorners += 3LL * lSource->GetPolygonSize(p) - 6;
            lTriangles += lSource->GetPolygonSize(p) - 2;
        }
    lNew->ClearPolygonArrays();
    ResizePolygon(lNew, static_cast<int>(lCorners), static_cast<int>(lTriangles), true);
    const int lSourceEdges = lSource->GetMeshEdgeCount();
    const bool lEdges = lSourceEdges > 0;
    // For each source polygon vertex, the new corner at which the same polygon side starts. It
    // stays empty when the source has no edges.
    std::vector<int> lRenumber(lEdges ? static_cast<size_t>(lSource->GetPolygonVertexCount()) : 0, 0);
    std::vector<int> lDiagonals;
    ShapeNormals lShapes;
    lShapes.Collect(lNew, static_cast<int>(lCorners));
    ReadLock lMaterials(PolygonMaterials(lSource));

    const int* lSourceVertices = lSource->GetPolygonVertices();
    int lPattern[512];
    std::vector<int> lLarge;
    std::vector<int> lStarts;
    int lCornerBase = 0;
    int lTriangleBase = 0;
    for (int p = 0; p < lPolygons; ++p)
    {
        const int n = lSource->GetPolygonSize(p);
        const int d = lSource->GetPolygonVertexIndex(p);
        if (n < 3 || d < 0)
            continue;
        const int lMaterial = lMaterials.InUse() && p < lMaterials.Count() ? lMaterials.At(p) : -1;
        int* lCut = lPattern;
        // The stack buffer serves up to 172 corners, which need 3 * 170 = 510 entries. From 173
        // corners on, 513 are needed and lLarge takes over.
        if (3 * (n - 2) > 511)
        {
            lLarge.resize(static_cast<size_t>(3 * (n - 2)));
            lCut = lLarge.data();
        }
        if (n > 3)
            EkzTriangulation(lCut, n);
        else
            for (int k = 0; k < 3; ++k)
                lCut[k] = k;
        // Taken before the triangles are added, so it is the number of this polygon's first new
        // corner.
        const int lBase = lNew->GetPolygonVertexCount();
        for (int t = 0; t < n - 2; ++t)
        {
            lNew->BeginPolygon(lMaterial, -1, -1, false);
            // lCut holds positions inside the polygon; adding d gives the source polygon vertex,
            // and its entry is the control point.
            for (int k = 0; k < 3; ++k)
                lNew->AddPolygon(lSourceVertices[d + lCut[3 * t + k]], -1);
            lNew->EndPolygon();
        }
        if (lEdges)
        {
            if (n > 3)
            {
                // A polygon of n corners gains n - 3 diagonals, each recorded by the corner it
                // starts from. For n = 6 these are lBase + 2, lBase + 4 and lBase + 7.
                lDiagonals.push_back(lBase + 2);
                for (int k = 1; k <= n - 4; ++k)
                    lDiagonals.push_back(lBase + 3 * k + 1);
            }
            // Each boundary side v -> v+1 starts at the triangle corner v followed by v+1.
            lStarts.assign(static_cast<size_t>(n), 0);
            for (int j = 0; j < 3 * (n - 2); ++j)
            {
                // The next corner within the same triangle, wrapping at its end: for j = 5 this is
                // entry 3. A corner starts a boundary side when that neighbour is also its
                // successor in the polygon. If a quad were cut as 0 1 2, 0 2 3, the sides would
                // start at corners 0, 1, 4 and 5, and the diagonal 2 to 0 would match none.
                const int lNext = lCut[3 * (j / 3) + (j % 3 + 1) % 3];
                if (lNext == (lCut[j] + 1) % n)
                    lStarts[static_cast<size_t>(lCut[j])] = j;
            }
            for (int v = 0; v < n && d + v < static_cast<int>(lRenumber.size()); ++v)
                lRenumber[static_cast<size_t>(d + v)] = lBase + lStarts[static_cast<size_t>(v)];
        }
        // Kept for the normal refill below. Nothing in this loop moves lCornerBase or
        // lTriangleBase, so it relies on UpdatePolygon to advance them.
        const int lCornerStart = lCornerBase;
        UpdatePolygon(lNew, lSource, p, lCut, lCornerBase, lTriangleBase, lSmoothing.Sources());
        UpdateShapeNormals(lShapes,
                           [&](EkzLayerElementNormal* pTemporary, EkzLayerElementNormal* pTarget)
                           {
                               EkzLayerElementArrayTemplate<EkzVector4>& lTo = pTemporary->GetDirectArray();
                               const EkzLayerElementArrayTemplate<EkzVector4>& lFrom = pTarget->GetDirectArray();
                               // lCut gives positions, so the source normal is addressed directly
                               // and no search by control point is needed.
                               for (int k = 0; k < 3 * (n - 2); ++k)
                                   lTo.SetAt(lCornerStart + k, lFrom.GetAt(d + lCut[k]));
                           });
    }
    lShapes.Transfer();
    if (lEdges)
    {
        const EkzArray<int>& lEdgeArray = lNew->GetMeshEdgeArray();
        const int lKept = std::min(lSourceEdges, lEdgeArray.GetCount());
        // The renumbered values are collected first, because lEdgeArray refers to the new mesh's
        // own array and SetMeshEdgeCount resizes it.
        std::vector<int> lValues(static_cast<size_t>(lKept));
        for (int e = 0; e < lKept; ++e)
        {
            const int v = lEdgeArray.GetAt(e);
            lValues[static_cast<size_t>(e)] = v >= 0 && v < static_cast<int>(lRenumber.size()) ? lRenumber[static_cast<size_t>(v)] : v;
        }
        // Kept edges stay in their slots and the diagonals follow. A single quad with four edges
        // ends with five, the diagonal in slot 4.
        lNew->SetMeshEdgeCount(lKept + static_cast<int>(lDiagonals.size()));
        for (int e = 0; e < lKept; ++e)
            lNew->SetMeshEdgeAt(e, lValues[static_cast<size_t>(e)]);
        for (size_t k = 0; k < lDiagonals.size(); ++k)
            lNew->SetMeshEdgeAt(lKept + static_cast<int>(k), lDiagonals[k]);
    }
    else
        // Edges the smoothing conversion built on the copy name the old polygon vertices.
        lNew->SetMeshEdgeCount(0);
    return lNew;
}

// Returns the new mesh, the attribute itself when it is already a triangle mesh or of a type not
// handled here, or null on failure. A result equal to pAttribute therefore means nothing was
// created or rewired. With pReplace, pAttribute is destroyed once a new mesh has taken its place,
// so callers must go on with the returned pointer.
EkzNodeAttribute* EkzGeometryConverter::Triangulate(EkzNodeAttribute* pAttribute, bool pReplace, bool pLegacy)
{
    mStatus.Clear();
    if (!pAttribute || !mManager)
        return nullptr;
    EkzMesh* lNew = nullptr;
    switch (pAttribute->GetAttributeType())
    {
    case EkzNodeAttribute::eMesh:
    {
        EkzMesh* lMesh = static_cast<EkzMesh*>(pAttribute);
        // Checked before the triangle shortcut: a mesh passed on must name only its own points.
        if (RefuseMissingPoints(lMesh))
            return nullptr;
        if (lMesh->IsTriangleMesh())
            return pAttribute;
        if (!Triangulable(lMesh))
        {
            mStatus.SetCode(EkzStatus::eFailure, "Mesh \"%s\" has a polygon that cannot be triangulated.",
                            lMesh->GetName());
            return nullptr;
        }
        lNew = pLegacy ? TriangulateMeshInternalLegacy(lMesh) : TriangulateMeshInternal(lMesh);
        if (lNew)
            lNew->SetPreTriangulation(*lMesh);
        break;
    }
    case EkzNodeAttribute::eNurbs:
        lNew = TriangulateNurbsInternal(static_cast<EkzNurbs*>(pAttribute));
        break;
    case EkzNodeAttribute::ePatch:
        lNew = TriangulatePatchInternal(static_cast<EkzPatch*>(pAttribute));
        break;
    case EkzNodeAttribute::eNurbsSurface:
        if (EkzNurbs* lNurbs = ConvertNurbsSurfaceToNurbs(static_cast<EkzNurbsSurface*>(pAttribute)))
        {
            lNew = TriangulateNurbsInternal(lNurbs);
            // The intermediate surface served only this triangulation.
            DestroyWithDeformers(lNurbs);
        }
        break;
    default:
        return pAttribute;
    }
    if (!lNew)
        return nullptr;
    // Done while the original still exists, since pReplace destroys it further down.
    if (EkzScene* lScene = pAttribute->GetScene())
        CopyShapeCurves(lScene, static_cast<EkzGeometry*>(pAttribute), lNew);
    const EkzCriteria lNodes = EkzCriteria::ObjectType(EkzNode::ClassId);
    // The nodes are listed first because the loop below adds and removes attribute connections,
    // which could shift the positions being counted through.
    std::vector<EkzNode*> lUsers;
    for (int i = 0; i < pAttribute->RootProperty.GetDstObjectCount(lNodes); ++i)
        lUsers.push_back(static_cast<EkzNode*>(pAttribute->RootProperty.GetDstObject(lNodes, i)));
    for (EkzNode* lNode : lUsers)
    {
        if (!lNode)
            continue;
        if (pReplace)
            lNode->RemoveNodeAttribute(pAttribute);
        lNode->AddNodeAttribute(lNew);
        // The new mesh was added last, so it becomes the node's default attribute. Without
        // pReplace the original stays on the node beside it.
        lNode->DefaultAttributeIndex.Set(lNode->GetNodeAttributeCount() - 1);
    }
    if (pReplace)
    {
        // The shapes are reached through the geometry, so they are destroyed before it.
        DestroyShapes(static_cast<EkzGeometry*>(pAttribute), true);
        pAttribute->Destroy();
    }
    return lNew;
}

// Goes on after a failure, so one refused attribute does not stop the others. The result is true
// only when every call returned an attribute.
bool EkzGeometryConverter::Triangulate(EkzScene* pScene, bool pReplace, bool pLegacy)
{
    mStatus.Clear();
    if (!pScene)
        return false;
    const EkzCriteria lAttributes = EkzCriteria::ObjectType(EkzNodeAttribute::ClassId);
    // A fixed list taken beforehand, because the loop below adds meshes to the scene and may
    // destroy attributes while it runs.
    std::vector<EkzNodeAttribute*> lList;
    std::vector<int> lUsers;
    for (int i = 0; i < pScene->RootProperty.GetSrcObjectCount(lAttributes); ++i)
    {
        EkzNodeAttribute* lAttribute = static_cast<EkzNodeAttribute*>(pScene->RootProperty.GetSrcObject(lAttributes, i));
        lList.push_back(lAttribute);
        // Connection counts from before any change, compared later to tell which attributes lost a
        // user during the pass.
        lUsers.push_back(lAttribute ? lAttribute->RootProperty.GetDstObjectCount() : 0);
    }
    bool lResult = true;
    // The first refusal is the one reported.
    EkzStatus lFirst;
    for (size_t i = 0; i < lList.size(); ++i)
    {
        EkzNodeAttribute* lAttribute = lList[i];
        EkzNodeAttribute* lResultAttribute = Triangulate(lAttribute, pReplace, pLegacy);
        // Each call clears mStatus, so the first error is set aside here and put back at the end.
        // A null result without an error makes the result false but is not recorded.
        if (!lResultAttribute && lFirst.GetCode() == EkzStatus::eSuccess && mStatus.Error())
            lFirst = mStatus;
        if (!lResultAttribute)
            lResult = false;
        else if (pReplace && lResultAttribute == lAttribute && lAttribute->RootProperty.GetSrcObjectCount() == 0 &&
                 lAttribute->RootProperty.GetDstObjectCount() <= 1 &&
                 lAttribute->RootProperty.GetDstObjectCount() < lUsers[i])
            lAttribute->Destroy();
    }
    mStatus = lFirst;
    return lResult;
}
