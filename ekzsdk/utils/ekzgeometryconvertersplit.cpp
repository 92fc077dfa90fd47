// Cutting a mesh into one mesh per material, with its layer values and deformers.
#include "ekzsdk/utils/ekzgeometryconverter.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/core/math/ekzvector2.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelementuserdata.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/utils/internal/ekzgeometryconverterimpl.h"

#include <string>
#include <vector>

namespace
{
// Depends on the texture channel types being consecutive in the enum; the loops from diffuse to
// displacement elsewhere here rely on the same order.
bool IsTextureChannel(int pType)
{
    return pType >= EkzLayerElement::eTextureDiffuse && pType <= EkzLayerElement::eTextureDisplacement;
}

const EkzLayerElement* ElementOf(const EkzLayer* pLayer, int pType)
{
    if (!pLayer)
        return nullptr;
    const EkzLayerElement::EType lType = static_cast<EkzLayerElement::EType>(pType);
    // For a texture channel the extra argument selects the element whose values are handled here
    // as EkzVector2 coordinates.
    return IsTextureChannel(pType) ? pLayer->GetLayerElementOfType(lType, true) : pLayer->GetLayerElementOfType(lType);
}

EkzLayerElement* ElementOf(EkzLayer* pLayer, int pType)
{
    // Reuses the const lookup; casting the constness away is valid because the layer came in as
    // non-const.
    return const_cast<EkzLayerElement*>(ElementOf(static_cast<const EkzLayer*>(pLayer), pType));
}

// Whether a value of the source goes to the destination by the flags and both mapping modes,
// and the position of its value in the source's direct array (-1 for a missing one).
template <typename T>
bool SourcePosition(const EkzLayerElement* pSource, const EkzLayerElement* pDestination, int pPolygon,
                    int pControlPoint, int pLoop, bool pReused, bool pEnd, int& pIndex)
{
    // The return value and pIndex answer different questions. False means nothing may be appended;
    // true with -1 means the item exists but its value is missing, so the caller appends a default
    // to keep later items in line.
    if (!pSource || !pDestination)
        return false;
    const EkzLayerElement::EMappingMode lFrom = pSource->GetMappingMode();
    // Values are not converted between mappings. This also leaves alone a destination element
    // whose mode was changed on purpose.
    if (lFrom != pDestination->GetMappingMode())
        return false;
    int lIndex = -1;
    // The closing call of a polygon serves by-polygon elements only, and the calls for its
    // vertices serve the other two modes, so no value is appended twice.
    if (pEnd)
        lIndex = lFrom == EkzLayerElement::eByPolygon ? pPolygon : -1;
    else if (lFrom == EkzLayerElement::eByPolygonVertex)
        lIndex = pLoop;
    else if (lFrom == EkzLayerElement::eByControlPoint && !pReused)
        lIndex = pControlPoint;
    // Covers the remaining mapping modes as well as a reused point and a negative position:
    // nothing is transferred.
    if (lIndex < 0)
        return false;
    if (pSource->GetReferenceMode() == EkzLayerElement::eIndexToDirect)
    {
        const EkzLayerElementArrayTemplate<int>& lIndices =
            static_cast<const EkzLayerElementTemplate<T>*>(pSource)->GetIndexArray();
        // With an index array of 2, 0, 1 and position 1, the direct position is 0. A position past
        // the end of the index array becomes -1 but still counts as an item.
        lIndex = lIndex < lIndices.GetCount() ? lIndices.GetAt(lIndex) : -1;
    }
    pIndex = lIndex;
    return true;
}

// One value of the source appended to the destination by the flags and both mapping modes.
template <typename T>
void TransferValue(const EkzLayerElement* pSource, EkzLayerElement* pDestination, int pPolygon, int pControlPoint,
                   int pLoop, bool pReused, bool pEnd)
{
    // T has to be the element's real value type, since the casts below are unchecked.
    int lIndex = -1;
    if (!SourcePosition<T>(pSource, pDestination, pPolygon, pControlPoint, pLoop, pReused, pEnd, lIndex))
        return;
    const EkzLayerElementTemplate<T>* lSource = static_cast<const EkzLayerElementTemplate<T>*>(pSource);
    EkzLayerElementTemplate<T>* lDestination = static_cast<EkzLayerElementTemplate<T>*>(pDestination);
    EkzLayerElementArrayTemplate<T>& lValues = lSource->GetDirectArray();
    // An index outside the direct array yields a default value instead of skipping the item.
    const T lValue = lIndex >= 0 && lIndex < lValues.GetCount() ? lValues.GetAt(lIndex) : T();
    const int lPosition = lDestination->GetDirectArray().Add(lValue);
    // Every item gets a fresh direct value, so sharing is not kept: direct a, b with indices 0, 0,
    // 1 turns into direct a, a, b with indices 0, 1, 2.
    if (pDestination->GetReferenceMode() != EkzLayerElement::eDirect)
        lDestination->GetIndexArray().Add(lPosition);
}

template <typename T>
int AppendColumnValue(const void* pFrom, void* pTo, int pIndex)
{
    // The void pointers carry no type, so the caller must have established that both columns hold
    // T. The source is only read, although its constness is cast away.
    EkzLayerElementArrayTemplate<T>& lFrom =
        *static_cast<EkzLayerElementArrayTemplate<T>*>(const_cast<void*>(pFrom));
    EkzLayerElementArrayTemplate<T>& lTo = *static_cast<EkzLayerElementArrayTemplate<T>*>(pTo);
    const T lValue = pIndex >= 0 && pIndex < lFrom.GetCount() ? lFrom.GetAt(pIndex) : T();
    const int lPosition = lTo.GetCount();
    lTo.Add(lValue);
    return lPosition;
}

// The source column's value at pIndex appended to the destination's column of the same
// number; its position there, or -1 when nothing was added (no such column on both sides, or a
// column of a type that holds no values).
int AddValueToUserDataArray(const EkzLayerElementUserData* pSource, EkzLayerElementUserData* pDestination,
                            int pColumn, int pIndex)
{
    if (!pSource || !pDestination || pColumn < 0 || pColumn >= pSource->GetDirectArrayCount())
        return -1;
    const void* lFrom = pSource->GetDirectArrayVoid(pColumn);
    void* lTo = pDestination->GetDirectArrayVoid(pColumn);
    // Both columns must have the same type, because the switch below picks one T from the source
    // and applies it to both.
    if (!lFrom || !lTo || pDestination->GetDataType(pColumn).GetType() != pSource->GetDataType(pColumn).GetType())
        return -1;
    switch (pSource->GetDataType(pColumn).GetType())
    {
    case eEkzBool:
        return AppendColumnValue<bool>(lFrom, lTo, pIndex);
    case eEkzInt:
        return AppendColumnValue<int>(lFrom, lTo, pIndex);
    case eEkzFloat:
        return AppendColumnValue<float>(lFrom, lTo, pIndex);
    case eEkzDouble:
        return AppendColumnValue<double>(lFrom, lTo, pIndex);
    default:
        return -1;
    }
}

// One user-data item: a value in every column; an indexed destination gets the item's position
// once, as every column of one element keeps the same length.
void TransferUserData(const EkzLayerElementUserData* pSource, EkzLayerElementUserData* pDestination, int pPolygon,
                      int pControlPoint, int pLoop, bool pReused, bool pEnd)
{
    int lIndex = -1;
    // SourcePosition reads nothing but the index array through this type; the columns with their
    // own types are handled one at a time below.
    if (!SourcePosition<void*>(pSource, pDestination, pPolygon, pControlPoint, pLoop, pReused, pEnd, lIndex))
        return;
    int lPosition = -1;
    for (int c = 0; c < pSource->GetDirectArrayCount(); ++c)
    {
        const int lAdded = AddValueToUserDataArray(pSource, pDestination, c, lIndex);
        // The first column that accepts a value supplies the position. A leading column of an
        // unsupported type returns -1 and is passed over; if all do, no index is added.
        if (lPosition < 0)
            lPosition = lAdded;
    }
    if (lPosition >= 0 && pDestination->GetReferenceMode() != EkzLayerElement::eDirect)
        pDestination->GetIndexArray().Add(lPosition);
}

void TransferLayer(const EkzLayer* pSource, EkzLayer* pDestination, bool pNormals, int pPolygon, int pControlPoint,
                   int pLoop, bool pReused, bool pEnd)
{
    // Materials are not transferred here, as each split mesh gets a single material index instead.
    // Tangents are absent too and are generated once the mesh is complete.
    if (pNormals)
        TransferValue<EkzVector4>(ElementOf(pSource, EkzLayerElement::eNormal),
                                  ElementOf(pDestination, EkzLayerElement::eNormal), pPolygon, pControlPoint, pLoop,
                                  pReused, pEnd);
    TransferValue<EkzColor>(ElementOf(pSource, EkzLayerElement::eVertexColor),
                            ElementOf(pDestination, EkzLayerElement::eVertexColor), pPolygon, pControlPoint, pLoop,
                            pReused, pEnd);
    // Unlike ElementOf, the direct calls to GetUserData need both layers to be there.
    if (pSource && pDestination)
        TransferUserData(pSource->GetUserData(), pDestination->GetUserData(), pPolygon, pControlPoint, pLoop, pReused,
                         pEnd);
    for (int t = EkzLayerElement::eTextureDiffuse; t <= EkzLayerElement::eTextureDisplacement; ++t)
        TransferValue<EkzVector2>(ElementOf(pSource, t), ElementOf(pDestination, t), pPolygon, pControlPoint, pLoop,
                                  pReused, pEnd);
}

// One polygon vertex added to a new mesh, replayed later for the target shapes.
struct LoopSimulData
{
    // Polygon, control point and loop are numbers in the source mesh. mReused keeps the state at
    // the moment the vertex was added, which can't be recovered from the finished slot.
    int mPolygon;
    int mControlPoint;
    int mLoop;
    bool mReused;
};

struct Slot
{
    // Stays null when no polygon uses the slot or the mesh could not be created, and later passes
    // skip the slot on that. The two tables are inverse: after points 7, 3 and 9 are added,
    // mSourceOf is 7, 3, 9 and mNewOf[3] is 1.
    EkzMesh* mMesh = nullptr;
    std::vector<int> mNewOf;   // source control point to new one, -1 when unused
    std::vector<int> mSourceOf; // new control point to source one
    std::vector<LoopSimulData> mLoops;
};

// A copied skin or cluster keeps the pairs whose point is in the slot, renumbered.
template <typename D>
void FilterPairs(const D* pFrom, D* pTo, const std::vector<int>& pNewOf, const double* pWeights)
{
    // pFrom and pTo must be different objects, because the target's pairs are dropped before the
    // source's are read. pWeights runs parallel to the source's indices.
    const int lCount = pFrom->GetControlPointIndicesCount();
    const int* lIndices = pFrom->GetControlPointIndices();
    pTo->SetControlPointIWCount(0);
    for (int i = 0; i < lCount; ++i)
    {
        const int lIndex = lIndices[i];
        // With pNewOf of -1, 0, -1, 1, the pairs (0, 0.5), (1, 0.2), (3, 0.8) become (0, 0.2), (1,
        // 0.8). Indices outside the table are dropped too.
        if (lIndex >= 0 && lIndex < static_cast<int>(pNewOf.size()) && pNewOf[lIndex] >= 0)
            pTo->AddControlPointIndex(pNewOf[lIndex], pWeights[i]);
    }
}

void RestrictSkin(const EkzSkin* pFrom, EkzSkin* pTo, const std::vector<int>& pNewOf)
{
    // The skin has blend weights of its own beside those of its clusters, so both levels need
    // renumbering. Clusters are matched by position, and one left without pairs remains in the
    // skin.
    FilterPairs(pFrom, pTo, pNewOf, pFrom->GetControlPointBlendWeights());
    for (int k = 0; k < pFrom->GetClusterCount() && k < pTo->GetClusterCount(); ++k)
        FilterPairs(pFrom->GetCluster(k), pTo->GetCluster(k), pNewOf, pFrom->GetCluster(k)->GetControlPointWeights());
}

void RestrictShape(const EkzShape* pFrom, EkzShape* pTo, EkzBlendShapeChannel* pChannel, const Slot& pSlot)
{
    // The copied target is rebuilt from nothing using the source target, so the two must be
    // distinct shapes. The slot's mesh must already have its points, as they fill in for missing
    // ones below.
    pTo->Reset();
    pTo->SetBlendShapeChannel(pChannel);
    const int lCount = static_cast<int>(pSlot.mSourceOf.size());
    pTo->SetControlPointCount(lCount);
    const int lFromCount = pFrom->GetControlPointsCount();
    for (int n = 0; n < lCount; ++n)
    {
        const int lSource = pSlot.mSourceOf[n];
        // A target shorter than its mesh leaves the rest of the points where the mesh has them.
        pTo->SetControlPointAt(lSource < lFromCount ? pFrom->GetControlPointAt(lSource)
                                                    : pSlot.mMesh->GetControlPointAt(n),
                               n);
    }
    const EkzLayer* lFromLayer = pFrom->GetLayer(0);
    EkzLayer* lToLayer = pTo->GetLayer(0);
    if (lToLayer)
    {
        for (int t : {EkzLayerElement::eNormal, EkzLayerElement::eTangent, EkzLayerElement::eBiNormal})
        {
            // The elements are emptied first because TransferValue only appends; leftover values
            // would push the replayed ones out of step.
            EkzLayerElement* lElement = ElementOf(lToLayer, t);
            if (lElement)
                static_cast<EkzLayerElementTemplate<EkzVector4>*>(lElement)->Clear();
        }
        for (int t : {EkzLayerElement::eVertexColor, EkzLayerElement::eUV})
        {
            EkzLayerElement* lElement = ElementOf(lToLayer, t);
            if (lElement)
                lElement->Clear();
        }
        // Replays the vertices in the order they were added to the mesh, with the same reuse
        // flags, so the shape's values line up with the mesh's. Closing calls are not replayed, so
        // by-polygon values are not carried over.
        for (const LoopSimulData& lLoop : pSlot.mLoops)
        {
            for (int t : {EkzLayerElement::eNormal, EkzLayerElement::eTangent, EkzLayerElement::eBiNormal})
                TransferValue<EkzVector4>(ElementOf(lFromLayer, t), ElementOf(lToLayer, t), lLoop.mPolygon,
                                          lLoop.mControlPoint, lLoop.mLoop, lLoop.mReused, false);
            TransferValue<EkzColor>(ElementOf(lFromLayer, EkzLayerElement::eVertexColor),
                                    ElementOf(lToLayer, EkzLayerElement::eVertexColor), lLoop.mPolygon,
                                    lLoop.mControlPoint, lLoop.mLoop, lLoop.mReused, false);
            TransferValue<EkzVector2>(ElementOf(lFromLayer, EkzLayerElement::eUV),
                                      ElementOf(lToLayer, EkzLayerElement::eUV), lLoop.mPolygon, lLoop.mControlPoint,
                                      lLoop.mLoop, lLoop.mReused, false);
        }
    }
    const int* lIndices = pFrom->GetControlPointIndices();
    for (int i = 0; i < pFrom->GetControlPointIndicesCount(); ++i)
    {
        const int lIndex = lIndices[i];
        // The shape's own index list names source points, so it is renumbered, and points that
        // went to other slots are left out.
        if (lIndex >= 0 && lIndex < static_cast<int>(pSlot.mNewOf.size()) && pSlot.mNewOf[lIndex] >= 0)
            pTo->AddControlPointIndex(pSlot.mNewOf[lIndex]);
    }
}

void RestrictDeformers(EkzMesh* pMesh, const Slot& pSlot)
{
    const int lCount = pMesh->GetDeformerCount();
    // Source and copy are matched by position, so this has to follow CopyDeformers directly,
    // before anything reorders the copy's deformers.
    for (int d = 0; d < lCount && d < pSlot.mMesh->GetDeformerCount(); ++d)
    {
        EkzDeformer* lFrom = pMesh->GetDeformer(d);
        EkzDeformer* lTo = pSlot.mMesh->GetDeformer(d);
        // The type comparison is what makes the downcasts below valid. Deformers other than skins
        // and blend shapes stay as they were copied.
        if (!lFrom || !lTo || lFrom->GetDeformerType() != lTo->GetDeformerType())
            continue;
        if (lFrom->GetDeformerType() == EkzDeformer::eSkin)
            RestrictSkin(static_cast<EkzSkin*>(lFrom), static_cast<EkzSkin*>(lTo), pSlot.mNewOf);
        else if (lFrom->GetDeformerType() == EkzDeformer::eBlendShape)
        {
            EkzBlendShape* lFromShape = static_cast<EkzBlendShape*>(lFrom);
            EkzBlendShape* lToShape = static_cast<EkzBlendShape*>(lTo);
            for (int c = 0; c < lFromShape->GetBlendShapeChannelCount() && c < lToShape->GetBlendShapeChannelCount(); ++c)
            {
                EkzBlendShapeChannel* lFromChannel = lFromShape->GetBlendShapeChannel(c);
                EkzBlendShapeChannel* lToChannel = lToShape->GetBlendShapeChannel(c);
                for (int t = 0; lFromChannel && lToChannel && t < lFromChannel->GetTargetShapeCount() &&
                                t < lToChannel->GetTargetShapeCount();
                     ++t)
                {
                    EkzShape* lFromTarget = lFromChannel->GetTargetShape(t);
                    EkzShape* lToTarget = lToChannel->GetTargetShape(t);
                    // A target held by both channels is left alone, since restricting it would
                    // alter the source's own shape.
                    if (lFromTarget && lToTarget && lFromTarget != lToTarget)
                        RestrictShape(lFromTarget, lToTarget, lToChannel, pSlot);
                }
            }
        }
    }
}
} // namespace

bool EkzGeometryConverter::CreateAndCopyLayerElement(EkzMesh* pDestination, EkzMesh* pSource)
{
    if (!pDestination || !pSource)
        return false;
    // Only the structure is set up here: names, modes and empty arrays. The values follow through
    // SetLayerElements. A false return can leave the layers created so far in the destination.
    for (int l = 0; l < pSource->GetLayerCount(); ++l)
    {
        while (pDestination->GetLayerCount() <= l)
            if (pDestination->CreateLayer() < 0)
                return false;
        const EkzLayer* lFrom = pSource->GetLayer(l);
        EkzLayer* lTo = pDestination->GetLayer(l);
        if (!lFrom || !lTo)
            return false;
        // User data: the same columns, emptied of the values they will be given again.
        const EkzLayerElementUserData* lUserData = lFrom->GetUserData();
        if (lUserData && !lTo->GetUserData())
        {
            EkzLayerElementUserData* lNew = EkzLayerElementUserData::Create(pDestination, *lUserData);
            if (lNew)
            {
                lNew->SetName(lUserData->GetName());
                lNew->SetMappingMode(lUserData->GetMappingMode());
                lNew->SetReferenceMode(lUserData->GetReferenceMode());
                lNew->GetIndexArray().Clear();
                // The element is created from the source's to get its columns, and may bring
                // values along. They have to go, or the transferred ones would land behind them.
                lNew->ResizeAllDirectArrays(0);
                lTo->SetUserData(lNew);
            }
        }
        std::vector<int> lTypes = {EkzLayerElement::eNormal, EkzLayerElement::eMaterial, EkzLayerElement::eVertexColor};
        for (int t = EkzLayerElement::eTextureDiffuse; t <= EkzLayerElement::eTextureDisplacement; ++t)
            lTypes.push_back(t);
        for (int t : lTypes)
        {
            const EkzLayerElement* lElement = ElementOf(lFrom, t);
            // An element the destination already has is kept, with its own modes; SetLayerElements
            // then fills it only if the mapping matches.
            if (!lElement || ElementOf(lTo, t))
                continue;
            EkzLayerElement* lNew =
                lTo->CreateLayerElementOfType(static_cast<EkzLayerElement::EType>(t), IsTextureChannel(t));
            if (!lNew)
                continue;
            lNew->SetName(lElement->GetName());
            lNew->SetMappingMode(lElement->GetMappingMode());
            lNew->SetReferenceMode(lElement->GetReferenceMode());
            if (t == EkzLayerElement::eMaterial)
            {
                // A split mesh has one material, so the by-polygon mapping gives way to one index
                // for the whole mesh. SplitMeshPerMaterial replaces the 0 with the slot's number.
                lNew->SetMappingMode(EkzLayerElement::eAllSame);
                lNew->SetReferenceMode(EkzLayerElement::eIndexToDirect);
                EkzLayerElementArrayTemplate<int>& lIndices =
                    static_cast<EkzLayerElementMaterial*>(lNew)->GetIndexArray();
                lIndices.Clear();
                lIndices.Add(0);
            }
        }
    }
    return true;
}

// Called once for each vertex of a polygon with pEnd false, then once with pEnd true for the
// values held per polygon. Calls must follow the order in which the mesh receives its vertices,
// because each one appends.
bool EkzGeometryConverter::SetLayerElements(EkzMesh* pDestination, EkzMesh* pSource, int pPolygon, int pVertex,
                                            int pLoop, bool pReused, bool pEnd)
{
    if (!pDestination || !pSource)
        return false;
    // A polygon's own values do not depend on its vertices.
    const int lControlPoint = pEnd ? 0 : pSource->GetPolygonVertex(pPolygon, pVertex);
    if (lControlPoint < 0)
        return false;
    for (int l = 0; l < pSource->GetLayerCount() && l < pDestination->GetLayerCount(); ++l)
        TransferLayer(pSource->GetLayer(l), pDestination->GetLayer(l), true, pPolygon, lControlPoint, pLoop, pReused,
                      pEnd);
    return true;
}

bool EkzGeometryConverter::SplitMeshPerMaterial(EkzMesh* pMesh, bool pReplace)
{
    if (!pMesh || pMesh->GetNodeCount() == 0)
        return false;
    EkzNode* lNode = pMesh->GetNode(0);
    EkzGeometry* lGeometry = lNode ? lNode->GetGeometry() : nullptr;
    // The first node supplies the materials, and a geometry with several material layers is
    // refused because a polygon could then belong to more than one.
    if (!lGeometry || lGeometry->GetLayerCount(EkzLayerElement::eMaterial) > 1)
        return false;
    const EkzLayer* lMaterialLayer = lGeometry->GetLayer(0, EkzLayerElement::eMaterial);
    const EkzLayerElementMaterial* lMaterials = lMaterialLayer ? lMaterialLayer->GetMaterials() : nullptr;
    // With any other mapping there is nothing to split by, which counts as success; the mesh stays
    // in place even if pReplace is set.
    if (!lMaterials || lMaterials->GetMappingMode() != EkzLayerElement::eByPolygon)
        return true;

    const int lPolygonCount = pMesh->GetPolygonCount();
    const int lMaterialCount = lNode->GetMaterialCount();
    EkzLayerElementArrayTemplate<int>& lIndexArray = lMaterials->GetIndexArray();
    std::vector<int> lPolygonSlot(lPolygonCount, -1);
    int lSlotCount = lMaterialCount;
    std::vector<char> lUsed(lMaterialCount + 1, 0);
    for (int p = 0; p < lPolygonCount; ++p)
    {
        const int lIndex = p < lIndexArray.GetCount() ? lIndexArray.GetAt(p) : -1;
        // Polygons with a missing or out-of-range index share one extra slot after the last
        // material. With 2 materials, indices 0, 1, 5, -1 go to slots 0, 1, 2, 2, and the slot
        // count becomes 3.
        if (lIndex >= 0 && lIndex < lMaterialCount)
            lPolygonSlot[p] = lIndex;
        else
        {
            lSlotCount = lMaterialCount + 1;
            lPolygonSlot[p] = lMaterialCount;
        }
        lUsed[lPolygonSlot[p]] = 1;
    }
    // A single slot would only reproduce the mesh. This also covers a node without materials,
    // where every polygon falls into slot 0.
    if (lSlotCount < 2)
        return true;

    const int lSourceCount = pMesh->GetControlPointsCount();
    std::vector<Slot> lSlots(lSlotCount);
    for (int m = 0; m < lSlotCount; ++m)
    {
        // A material without polygons gets no mesh, but the numbering is not closed up, so m
        // remains the material's index on the node.
        if (!lUsed[m])
            continue;
        const std::string lName = std::string(lNode->GetName()) + "_Material" + std::to_string(m);
        Slot& lSlot = lSlots[m];
        lSlot.mMesh = EkzMesh::Create(mManager, lName.c_str());
        if (!lSlot.mMesh)
            continue;
        // All nodes showing the source mesh receive the split mesh as well, so instances stay
        // alike.
        for (int n = 0; n < pMesh->GetNodeCount(); ++n)
            if (EkzNode* lUser = pMesh->GetNode(n))
                lUser->AddNodeAttribute(lSlot.mMesh);
        CreateAndCopyLayerElement(lSlot.mMesh, pMesh);
        EkzLayer* lLayer = lSlot.mMesh->GetLayer(0);
        EkzLayerElementMaterial* lNewMaterials = lLayer ? lLayer->GetMaterials() : nullptr;
        if (lNewMaterials)
        {
            lNewMaterials->GetIndexArray().Clear();
            // The whole mesh uses material m of its node. For the extra slot m equals the material
            // count, one past the last material.
            lNewMaterials->GetIndexArray().Add(m);
        }
        lSlot.mNewOf.assign(lSourceCount, -1);
    }

    for (int p = 0; p < lPolygonCount; ++p)
    {
        Slot& lSlot = lSlots[lPolygonSlot[p]];
        if (!lSlot.mMesh)
            continue;
        const int lSize = pMesh->GetPolygonSize(p);
        const int lStart = pMesh->GetPolygonVertexIndex(p);
        // A polygon left without a vertex is dropped with its values: an empty polygon is unwritable.
        bool lAny = false;
        for (int j = 0; j < lSize && !lAny; ++j)
        {
            const int c = pMesh->GetPolygonVertex(p, j);
            lAny = c >= 0 && c < lSourceCount;
        }
        if (!lAny)
            continue;
        lSlot.mMesh->BeginPolygon(-1, -1, -1, false);
        bool lReused = false;
        for (int j = 0; j < lSize; ++j)
        {
            const int c = pMesh->GetPolygonVertex(p, j);
            // Skipping a bad vertex does not renumber the rest: lStart + j still counts it, so the
            // following vertices read their own values.
            if (c < 0 || c >= lSourceCount)
                continue;
            // Must be read before the point is entered in the table, otherwise its
            // by-control-point values would never be transferred.
            lReused = lSlot.mNewOf[c] >= 0;
            if (!lReused)
            {
                // New numbers are given in order of first use and have no gaps. A point used by
                // two materials is numbered in each slot and so exists in both meshes; one used by
                // no polygon is dropped.
                lSlot.mNewOf[c] = static_cast<int>(lSlot.mSourceOf.size());
                lSlot.mSourceOf.push_back(c);
            }
            lSlot.mMesh->AddPolygon(lSlot.mNewOf[c]);
            SetLayerElements(lSlot.mMesh, pMesh, p, j, lStart + j, lReused, false);
            lSlot.mLoops.push_back({p, c, lStart + j, lReused});
        }
        lSlot.mMesh->EndPolygon();
        // Vertex and loop are ignored in the closing call, and so is lReused.
        SetLayerElements(lSlot.mMesh, pMesh, p, 0, 0, lReused, true);
    }

    // The points are set once their number is known.
    const EkzVector4* lPoints = pMesh->GetControlPoints();
    for (Slot& lSlot : lSlots)
    {
        if (!lSlot.mMesh)
            continue;
        lSlot.mMesh->InitControlPoints(static_cast<int>(lSlot.mSourceOf.size()));
        EkzVector4* lNewPoints = lSlot.mMesh->GetControlPoints();
        for (size_t n = 0; lNewPoints && n < lSlot.mSourceOf.size(); ++n)
            lNewPoints[n] = lPoints[lSlot.mSourceOf[n]];
    }

    const EkzLayer* lGeometryLayer = lGeometry->GetLayer(0);
    // Tangents are not among the copied elements, so they are generated for each split mesh if the
    // geometry's first layer has any. That happens after points, normals and texture coordinates
    // are in place.
    const bool lTangents = lGeometryLayer && lGeometryLayer->GetTangents();
    EkzScene* lScene = lNode->GetScene();
    for (Slot& lSlot : lSlots)
    {
        if (!lSlot.mMesh)
            continue;
        if (lTangents)
            lSlot.mMesh->GenerateTangentsDataForAllUVSets(false, false);
        // The copy still refers to the source's control point numbers until RestrictDeformers
        // renumbers it.
        lSlot.mMesh->CopyDeformers(lGeometry);
        RestrictDeformers(pMesh, lSlot);
        EkzGeometryConverterImpl::CopyShapeCurves(lScene, pMesh, lSlot.mMesh);
    }

    if (pReplace)
    {
        // The users are collected first because removing the attribute changes the very list that
        // GetNode walks.
        std::vector<EkzNode*> lUsers;
        for (int n = 0; n < pMesh->GetNodeCount(); ++n)
            lUsers.push_back(pMesh->GetNode(n));
        for (EkzNode* lUser : lUsers)
        {
            if (!lUser)
                continue;
            lUser->RemoveNodeAttribute(pMesh);
            // The removal shifts the remaining attributes, so the default is set back to the first
            // one.
            lUser->DefaultAttributeIndex.Set(0);
        }
        // The shapes are reached through the mesh, so they go before it. After Destroy the
        // caller's pMesh pointer must not be used again.
        EkzGeometryConverterImpl::DestroyShapes(pMesh, false);
        pMesh->Destroy();
    }
    return true;
}

bool EkzGeometryConverter::SplitMeshesPerMaterial(EkzScene* pScene, bool pReplace)
{
    if (!pScene)
        return false;
    // The list is taken before splitting, which adds meshes to the scene and may destroy the
    // source ones. Meshes produced on the way are therefore not split again.
    std::vector<EkzMesh*> lMeshes;
    const EkzCriteria lCriteria = EkzCriteria::ObjectType(EkzMesh::ClassId);
    for (int i = 0; i < pScene->RootProperty.GetSrcObjectCount(lCriteria); ++i)
        lMeshes.push_back(static_cast<EkzMesh*>(pScene->RootProperty.GetSrcObject(lCriteria, i)));
    bool lResult = true;
    for (EkzMesh* lMesh : lMeshes)
        lResult = SplitMeshPerMaterial(lMesh, pReplace) && lResult;
    return lResult;
}
