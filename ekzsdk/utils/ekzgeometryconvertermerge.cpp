// Merging the meshes of several nodes into one mesh in world space.
#include "ekzsdk/utils/ekzgeometryconverter.h"

#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzvector2.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelementuserdata.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
// The number of values an element mapped that way holds for the mesh; -1 for other mappings.
int ItemCount(const EkzMesh* pMesh, EkzLayerElement::EMappingMode pMode)
{
    switch (pMode)
    {
    case EkzLayerElement::eByControlPoint:
        return pMesh->GetControlPointsCount();
    case EkzLayerElement::eByPolygonVertex:
        return pMesh->GetPolygonVertexCount();
    case EkzLayerElement::eByPolygon:
        return pMesh->GetPolygonCount();
    case EkzLayerElement::eByEdge:
        return pMesh->GetMeshEdgeCount();
    default:
        return -1;
    }
}

// The element's values for every item of its mapping, read through its index array unless direct;
// false when any item has no value.
template <typename T>
bool ItemValues(const EkzMesh* pMesh, const EkzLayerElementTemplate<T>* pElement, std::vector<T>& pValues)
{
    const int lCount = ItemCount(pMesh, pElement->GetMappingMode());
    if (lCount < 0)
        return false;
    EkzLayerElementArrayTemplate<T>& lDirect = pElement->GetDirectArray();
    EkzLayerElementArrayTemplate<int>& lIndices = pElement->GetIndexArray();
    const bool lIndexed = pElement->GetReferenceMode() != EkzLayerElement::eDirect;
    if ((lIndexed ? lIndices.GetCount() : lDirect.GetCount()) < lCount)
        return false;
    const int lDirectCount = lDirect.GetCount();
    pValues.clear();
    pValues.reserve(lCount);
    for (int k = 0; k < lCount; ++k)
    {
        const int lIndex = lIndexed ? lIndices.GetAt(k) : k;
        if (lIndex < 0 || lIndex >= lDirectCount)
            return false;
        pValues.push_back(lDirect.GetAt(lIndex));
    }
    return true;
}

// One direct element on the merged mesh when the meshes that have one share a mapping among
// pAllowed and each gives a value per item. Without pDefault every mesh must have one; with it a
// mesh without the element gives that value per item. Left out otherwise, so the merged element
// always holds one value per merged item. Values pass through pTransform with the mesh's position.
template <typename T, typename E>
void MergeElement(const std::vector<EkzMesh*>& pMeshes, EkzMesh* pMerged, const std::function<E*(EkzMesh*)>& pGet,
                  const std::function<E*(EkzMesh*)>& pCreate,
                  std::initializer_list<EkzLayerElement::EMappingMode> pAllowed,
                  const std::function<T(size_t, const T&)>& pTransform = nullptr, const T* pDefault = nullptr)
{
    EkzLayerElement::EMappingMode lMode = EkzLayerElement::eNone;
    bool lFound = false;
    std::vector<std::vector<T>> lValues(pMeshes.size());
    for (size_t i = 0; i < pMeshes.size(); ++i)
    {
        const E* lElement = pGet(pMeshes[i]);
        if (!lElement && !pDefault)
            return;
        if (!lElement)
            continue;
        if (!lFound)
            lMode = lElement->GetMappingMode();
        lFound = true;
        if (lElement->GetMappingMode() != lMode ||
            std::find(pAllowed.begin(), pAllowed.end(), lMode) == pAllowed.end() ||
            !ItemValues<T>(pMeshes[i], lElement, lValues[i]))
            return;
    }
    if (!lFound)
        return;
    for (size_t i = 0; i < pMeshes.size() && pDefault; ++i)
        if (!pGet(pMeshes[i]))
            lValues[i].assign(static_cast<size_t>(ItemCount(pMeshes[i], lMode)), *pDefault);
    E* lMerged = pCreate(pMerged);
    if (!lMerged)
        return;
    lMerged->SetMappingMode(lMode);
    lMerged->SetReferenceMode(EkzLayerElement::eDirect);
    EkzLayerElementArrayTemplate<T>& lDirect = lMerged->GetDirectArray();
    for (size_t i = 0; i < pMeshes.size(); ++i)
        for (const T& lValue : lValues[i])
            lDirect.Add(pTransform ? pTransform(i, lValue) : lValue);
}

void MergeSkins(EkzScene* pScene, const std::vector<EkzMesh*>& pMeshes, const std::vector<int>& pBases,
                EkzMesh* pMerged)
{
    EkzSkin* lMergedSkin = nullptr;
    std::vector<EkzCluster*> lTable;
    for (size_t i = 0; i < pMeshes.size(); ++i)
    {
        EkzSkin* lSkin = static_cast<EkzSkin*>(pMeshes[i]->GetDeformer(0, EkzDeformer::eSkin));
        if (!lSkin)
            continue;
        if (!lMergedSkin)
        {
            lMergedSkin = EkzSkin::Create(pScene, "");
            if (!lMergedSkin || pMerged->AddDeformer(lMergedSkin) < 0)
                return;
        }
        for (int c = 0; c < lSkin->GetClusterCount(); ++c)
        {
            EkzCluster* lCluster = lSkin->GetCluster(c);
            if (!lCluster)
                continue;
            const int* lIndices = lCluster->GetControlPointIndices();
            const double* lWeights = lCluster->GetControlPointWeights();
            EkzCluster* lSame = nullptr;
            for (EkzCluster* lKnown : lTable)
                if (lKnown->GetLink() == lCluster->GetLink())
                {
                    lSame = lKnown;
                    break;
                }
            if (!lSame)
            {
                lSame = EkzCluster::Create(pScene, "");
                if (!lSame)
                    continue;
                lSame->Copy(*lCluster);
                lSame->SetTransformMatrix(EkzAMatrix());
                lSame->SetControlPointIWCount(0);
                lMergedSkin->AddCluster(lSame);
                lTable.push_back(lSame);
            }
            for (int k = 0; k < lCluster->GetControlPointIndicesCount(); ++k)
                lSame->AddControlPointIndex(lIndices[k] + pBases[i], lWeights[k]);
        }
    }
}

void MergeMaterials(const std::vector<EkzNode*>& pNodes, const std::vector<EkzMesh*>& pMeshes, EkzNode* pNode,
                    EkzMesh* pMerged)
{
    std::vector<EkzSurfaceMaterial*> lList;
    for (EkzNode* lNode : pNodes)
    {
        if (lNode->GetMaterialCount() == 0)
            return;
        for (int m = 0; m < lNode->GetMaterialCount(); ++m)
            if (std::find(lList.begin(), lList.end(), lNode->GetMaterial(m)) == lList.end())
                lList.push_back(lNode->GetMaterial(m));
    }
    EkzLayerElementMaterial* lElement = pMerged->CreateElementMaterial();
    if (!lElement)
        return;
    lElement->SetMappingMode(EkzLayerElement::eByPolygon);
    lElement->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    EkzLayerElementArrayTemplate<int>& lMerged = lElement->GetIndexArray();
    for (size_t i = 0; i < pNodes.size(); ++i)
    {
        std::vector<int> lMap;
        for (int m = 0; m < pNodes[i]->GetMaterialCount(); ++m)
            lMap.push_back(static_cast<int>(std::find(lList.begin(), lList.end(), pNodes[i]->GetMaterial(m)) -
                                            lList.begin()));
        const EkzLayerElementMaterial* lSource = pMeshes[i]->GetElementMaterial(0);
        const int lPolygons = pMeshes[i]->GetPolygonCount();
        EkzLayerElementArrayTemplate<int>* lIndices = lSource ? &lSource->GetIndexArray() : nullptr;
        const bool lAllSame = lSource && lSource->GetMappingMode() == EkzLayerElement::eAllSame;
        const bool lByPolygon = lSource && lSource->GetMappingMode() == EkzLayerElement::eByPolygon;
        // One index per polygon whatever the source holds; an index outside the node's materials
        // takes its first.
        for (int p = 0; p < lPolygons; ++p)
        {
            int lIndex = 0;
            if (lIndices && (lAllSame || lByPolygon))
            {
                const int k = lAllSame ? 0 : p;
                lIndex = k < lIndices->GetCount() ? lIndices->GetAt(k) : 0;
            }
            lMerged.Add(lIndex >= 0 && lIndex < static_cast<int>(lMap.size()) ? lMap[lIndex] : lMap[0]);
        }
    }
    for (EkzSurfaceMaterial* lMaterial : lList)
        pNode->AddMaterial(lMaterial);
}

void MergeUVs(const std::vector<EkzMesh*>& pMeshes, EkzMesh* pMerged)
{
    EkzLayerElement::EMappingMode lMode = EkzLayerElement::eNone;
    for (size_t i = 0; i < pMeshes.size(); ++i)
    {
        const EkzLayerElementUV* lUVs = pMeshes[i]->GetElementUV(0);
        if (!lUVs || lUVs->GetReferenceMode() != EkzLayerElement::eIndexToDirect)
            return;
        if (i == 0)
            lMode = lUVs->GetMappingMode();
        if (lUVs->GetMappingMode() != lMode ||
            (lMode != EkzLayerElement::eByControlPoint && lMode != EkzLayerElement::eByPolygonVertex) ||
            lUVs->GetIndexArray().GetCount() < ItemCount(pMeshes[i], lMode))
            return;
        const int lDirect = lUVs->GetDirectArray().GetCount();
        for (int k = 0; k < ItemCount(pMeshes[i], lMode); ++k)
        {
            const int lIndex = lUVs->GetIndexArray().GetAt(k);
            if (lIndex < 0 || lIndex >= lDirect)
                return;
        }
    }
    EkzLayerElementUV* lMerged = pMerged->CreateElementUV("MergedUVSet0", EkzLayerElement::eTextureDiffuse);
    if (!lMerged)
        return;
    lMerged->SetMappingMode(lMode);
    lMerged->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    int lBase = 0;
    for (EkzMesh* lMesh : pMeshes)
    {
        const EkzLayerElementUV* lUVs = lMesh->GetElementUV(0);
        const int lDirect = lUVs->GetDirectArray().GetCount();
        for (int k = 0; k < lDirect; ++k)
            lMerged->GetDirectArray().Add(lUVs->GetDirectArray().GetAt(k));
        for (int k = 0; k < ItemCount(lMesh, lMode); ++k)
            lMerged->GetIndexArray().Add(lUVs->GetIndexArray().GetAt(k) + lBase);
        lBase += lDirect;
    }
}
template <typename T>
void AppendColumn(const void* pFrom, void* pTo, const std::vector<int>& pPositions)
{
    EkzLayerElementArrayTemplate<T>& lFrom = *static_cast<EkzLayerElementArrayTemplate<T>*>(const_cast<void*>(pFrom));
    EkzLayerElementArrayTemplate<T>& lTo = *static_cast<EkzLayerElementArrayTemplate<T>*>(pTo);
    for (int lPosition : pPositions)
        lTo.Add(lFrom.GetAt(lPosition));
}

// User data: merged when every mesh has an element with the same columns (count, types and names)
// and mapping, each giving a value per item of an item mapping; only bool, int, float and double
// columns hold values. Otherwise left out, as its counts would not match the merged mesh.
void MergeUserData(const std::vector<EkzMesh*>& pMeshes, EkzMesh* pMerged)
{
    std::vector<const EkzLayerElementUserData*> lElements;
    std::vector<std::vector<int>> lPositions(pMeshes.size());
    for (size_t i = 0; i < pMeshes.size(); ++i)
    {
        const EkzLayerElementUserData* lElement = pMeshes[i]->GetElementUserData(0);
        if (!lElement)
            return;
        if (!lElements.empty())
        {
            const EkzLayerElementUserData* lFirst = lElements.front();
            if (lElement->GetMappingMode() != lFirst->GetMappingMode() ||
                lElement->GetDirectArrayCount() != lFirst->GetDirectArrayCount())
                return;
            for (int c = 0; c < lFirst->GetDirectArrayCount(); ++c)
                if (lElement->GetDataType(c).GetType() != lFirst->GetDataType(c).GetType() ||
                    std::string(lElement->GetDataName(c)) != lFirst->GetDataName(c) || !*lFirst->GetDataName(c))
                    return;
        }
        lElements.push_back(lElement);
        // The stored positions to append, each within every value column.
        int lLength = -1;
        for (int c = 0; c < lElement->GetDirectArrayCount(); ++c)
        {
            const int lColumn = lElement->GetArrayCount(c);
            if (lColumn >= 0)
                lLength = lLength < 0 ? lColumn : std::min(lLength, lColumn);
        }
        lLength = std::max(lLength, 0);
        const EkzLayerElement::EMappingMode lMode = lElement->GetMappingMode();
        const int lItems = ItemCount(pMeshes[i], lMode);
        if (lItems < 0)
        {
            for (int k = 0; k < lLength; ++k)
                lPositions[i].push_back(k);
            continue;
        }
        const bool lIndexed = lElement->GetReferenceMode() != EkzLayerElement::eDirect;
        EkzLayerElementArrayTemplate<int>& lIndices = lElement->GetIndexArray();
        if (lIndexed && lIndices.GetCount() < lItems)
            return;
        for (int k = 0; k < lItems; ++k)
        {
            const int lPosition = lIndexed ? lIndices.GetAt(k) : k;
            if (lPosition < 0 || lPosition >= lLength)
                return;
            lPositions[i].push_back(lPosition);
        }
    }
    if (lElements.empty())
        return;
    EkzLayer* lLayer = nullptr;
    for (int l = 0; l < pMerged->GetLayerCount() && !lLayer; ++l)
        if (pMerged->GetLayer(l) && !pMerged->GetLayer(l)->GetUserData())
            lLayer = pMerged->GetLayer(l);
    if (!lLayer)
    {
        const int lNew = pMerged->CreateLayer();
        lLayer = lNew >= 0 ? pMerged->GetLayer(lNew) : nullptr;
    }
    EkzLayerElementUserData* lMerged = lLayer ? EkzLayerElementUserData::Create(pMerged, *lElements.front()) : nullptr;
    if (!lMerged)
        return;
    lMerged->SetMappingMode(lElements.front()->GetMappingMode());
    lMerged->SetReferenceMode(EkzLayerElement::eDirect);
    lMerged->GetIndexArray().Clear();
    lMerged->ResizeAllDirectArrays(0);
    lLayer->SetUserData(lMerged);
    for (size_t i = 0; i < lElements.size(); ++i)
        for (int c = 0; c < lMerged->GetDirectArrayCount(); ++c)
        {
            const void* lFrom = lElements[i]->GetDirectArrayVoid(c);
            void* lTo = lMerged->GetDirectArrayVoid(c);
            if (!lFrom || !lTo)
                continue;
            switch (lMerged->GetDataType(c).GetType())
            {
            case eEkzBool:
                AppendColumn<bool>(lFrom, lTo, lPositions[i]);
                break;
            case eEkzInt:
                AppendColumn<int>(lFrom, lTo, lPositions[i]);
                break;
            case eEkzFloat:
                AppendColumn<float>(lFrom, lTo, lPositions[i]);
                break;
            case eEkzDouble:
                AppendColumn<double>(lFrom, lTo, lPositions[i]);
                break;
            default:
                break;
            }
        }
}
} // namespace

static EkzAMatrix ComputeTotalMatrix(EkzNode* pNode)
{
    EkzAMatrix lGeometric;
    lGeometric.SetT(pNode->GetGeometricTranslation(EkzNode::eSourcePivot));
    lGeometric.SetR(pNode->GetGeometricRotation(EkzNode::eSourcePivot));
    lGeometric.SetS(pNode->GetGeometricScaling(EkzNode::eSourcePivot));
    return EkzAMatrix(pNode->EvaluateGlobalTransform(EKZSDK_TIME_INFINITE, EkzNode::eSourcePivot, false, false)) *
           lGeometric;
}

EkzNode* EkzGeometryConverter::MergeMeshes(const EkzArray<EkzNode*>& pNodes, const char* pName, EkzScene* pScene)
{
    if (pNodes.GetCount() == 0 || !pScene)
        return nullptr;
    std::vector<EkzNode*> lNodes;
    std::vector<EkzMesh*> lMeshes;
    std::vector<int> lBases;
    std::vector<EkzAMatrix> lMatrices;
    int lTotal = 0;
    for (int i = 0; i < pNodes.GetCount(); ++i)
    {
        EkzNode* lNode = pNodes[i];
        EkzMesh* lMesh = lNode ? lNode->GetMesh() : nullptr;
        if (!lMesh)
            return nullptr;
        // A vertex outside its mesh would land on another mesh's points once shifted.
        const int lCount = lMesh->GetControlPointsCount();
        for (int v = 0; v < lMesh->GetPolygonVertexCount(); ++v)
            if (lMesh->GetPolygonVertices()[v] < 0 || lMesh->GetPolygonVertices()[v] >= lCount)
                return nullptr;
        lNodes.push_back(lNode);
        lMeshes.push_back(lMesh);
        lBases.push_back(lTotal);
        lMatrices.push_back(ComputeTotalMatrix(lNode));
        lTotal += lMesh->GetControlPointsCount();
    }
    EkzNode* lNode = EkzNode::Create(pScene, pName);
    EkzMesh* lMerged = EkzMesh::Create(pScene, "");
    if (!lNode || !lMerged || !lNode->AddNodeAttribute(lMerged))
    {
        if (lMerged)
            lMerged->Destroy();
        if (lNode)
            lNode->Destroy();
        return nullptr;
    }

    lMerged->InitControlPoints(lTotal);
    EkzVector4* lPoints = lMerged->GetControlPoints();
    for (size_t i = 0; i < lMeshes.size(); ++i)
    {
        const EkzVector4* lFrom = lMeshes[i]->GetControlPoints();
        for (int k = 0; lFrom && k < lMeshes[i]->GetControlPointsCount(); ++k)
            lPoints[lBases[i] + k] = lMatrices[i].MultT(lFrom[k]);
    }
    for (size_t i = 0; i < lMeshes.size(); ++i)
        for (int p = 0; p < lMeshes[i]->GetPolygonCount(); ++p)
        {
            lMerged->BeginPolygon(-1, -1, -1, true);
            for (int j = 0; j < lMeshes[i]->GetPolygonSize(p); ++j)
                lMerged->AddPolygon(lMeshes[i]->GetPolygonVertex(p, j) + lBases[i]);
            lMerged->EndPolygon();
        }
    lMerged->BeginAddMeshEdgeIndex();
    for (size_t i = 0; i < lMeshes.size(); ++i)
    {
        lMeshes[i]->BeginGetMeshEdgeVertices();
        for (int e = 0; e < lMeshes[i]->GetMeshEdgeCount(); ++e)
        {
            int lStart = 0, lEnd = 0;
            lMeshes[i]->GetMeshEdgeVertices(e, lStart, lEnd);
            lMerged->AddMeshEdgeIndex(lStart + lBases[i], lEnd + lBases[i], false);
        }
        lMeshes[i]->EndGetMeshEdgeVertices();
    }
    lMerged->EndAddMeshEdgeIndex();

    MergeSkins(pScene, lMeshes, lBases, lMerged);
    MergeMaterials(lNodes, lMeshes, lNode, lMerged);

    // Directions take the inverse transpose of the listed node's matrix, as its points take the matrix.
    std::vector<EkzAMatrix> lNormalMatrices;
    for (const EkzAMatrix& lMatrix : lMatrices)
        lNormalMatrices.push_back(lMatrix.Inverse().Transpose());
    const std::function<EkzVector4(size_t, const EkzVector4&)> lDirection = [&](size_t i, const EkzVector4& pV)
    {
        EkzVector4 lResult = lNormalMatrices[i].MultT(EkzVector4(pV[0], pV[1], pV[2], 0.0));
        lResult[3] = pV[3];
        return lResult;
    };
    typedef EkzLayerElement M;
    MergeElement<EkzVector4, EkzLayerElementNormal>(
        lMeshes, lMerged, [](EkzMesh* pMesh) { return pMesh->GetElementNormal(0); },
        [](EkzMesh* pMesh) { return pMesh->CreateElementNormal(); },
        {M::eByControlPoint, M::eByPolygonVertex, M::eByPolygon}, lDirection);
    MergeElement<int, EkzLayerElementSmoothing>(
        lMeshes, lMerged, [](EkzMesh* pMesh) { return pMesh->GetElementSmoothing(0); },
        [](EkzMesh* pMesh) { return pMesh->CreateElementSmoothing(); }, {M::eByPolygon, M::eByEdge});
    MergeUVs(lMeshes, lMerged);
    MergeElement<EkzColor, EkzLayerElementVertexColor>(
        lMeshes, lMerged, [](EkzMesh* pMesh) { return pMesh->GetElementVertexColor(0); },
        [](EkzMesh* pMesh) { return pMesh->CreateElementVertexColor(); }, {M::eByPolygonVertex, M::eByPolygon});
    MergeElement<EkzVector4, EkzLayerElementTangent>(
        lMeshes, lMerged, [](EkzMesh* pMesh) { return pMesh->GetElementTangent(0); },
        [](EkzMesh* pMesh) { return pMesh->CreateElementTangent(); }, {M::eByPolygonVertex, M::eByPolygon},
        lDirection);
    MergeElement<EkzVector4, EkzLayerElementBinormal>(
        lMeshes, lMerged, [](EkzMesh* pMesh) { return pMesh->GetElementBinormal(0); },
        [](EkzMesh* pMesh) { return pMesh->CreateElementBinormal(); }, {M::eByPolygonVertex, M::eByPolygon},
        lDirection);
    MergeElement<int, EkzLayerElementPolygonGroup>(
        lMeshes, lMerged, [](EkzMesh* pMesh) { return pMesh->GetElementPolygonGroup(0); },
        [](EkzMesh* pMesh) { return pMesh->CreateElementPolygonGroup(); }, {M::eByPolygonVertex, M::eByPolygon});
    // Elements only some meshes may have: the others give a neutral value per item.
    const double lNoCrease = 0.0;
    const bool lNoHole = false, lVisible = true;
    MergeElement<double, EkzLayerElementCrease>(
        lMeshes, lMerged, [](EkzMesh* pMesh) { return pMesh->GetElementEdgeCrease(0); },
        [](EkzMesh* pMesh) { return pMesh->CreateElementEdgeCrease(); }, {M::eByEdge}, nullptr, &lNoCrease);
    MergeElement<bool, EkzLayerElementHole>(
        lMeshes, lMerged, [](EkzMesh* pMesh) { return pMesh->GetElementHole(0); },
        [](EkzMesh* pMesh) { return pMesh->CreateElementHole(); }, {M::eByPolygon}, nullptr, &lNoHole);
    MergeElement<bool, EkzLayerElementVisibility>(
        lMeshes, lMerged, [](EkzMesh* pMesh) { return pMesh->GetElementVisibility(0); },
        [](EkzMesh* pMesh) { return pMesh->CreateElementVisibility(); },
        {M::eByPolygon, M::eByEdge, M::eByPolygonVertex}, nullptr, &lVisible);
    MergeUserData(lMeshes, lMerged);
    return lNode;
}
