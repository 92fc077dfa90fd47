#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzvideo.h"
#include "ekzsdk/scene/geometry/ekzgenericnode.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/scene/shading/ekztexture.h"

#include <algorithm>
#include <cfloat>

// Every list is a query over the scene's sources: an object belongs to the scene while it is
// connected to the scene's root property.

namespace
{
template <class T> EkzCriteria Of()
{
    return EkzCriteria::ObjectType(T::ClassId);
}

template <class T> int CountOf(const EkzProperty& pRoot)
{
    return pRoot.GetSrcObjectCount(Of<T>());
}

template <class T> T* At(const EkzProperty& pRoot, int pIndex)
{
    if (pIndex < 0)
        return nullptr;
    const EkzCriteria lCriteria = Of<T>();
    if (pIndex >= pRoot.GetSrcObjectCount(lCriteria))
        return nullptr;
    return static_cast<T*>(pRoot.GetSrcObject(lCriteria, pIndex));
}

template <class T> T* Named(const EkzProperty& pRoot, const char* pName)
{
    return pName ? static_cast<T*>(pRoot.FindSrcObject(Of<T>(), pName, 0)) : nullptr;
}

bool Connect(EkzProperty& pRoot, EkzObject* pObject)
{
    return pObject && pRoot.ConnectSrcObject(pObject);
}

bool Disconnect(EkzProperty& pRoot, EkzObject* pObject)
{
    return pObject && pRoot.DisconnectSrcObject(pObject);
}

// The block is given back first, so that the array holds the list and nothing else.
template <class T> void Fill(const EkzProperty& pRoot, EkzArray<T*>& pArray)
{
    pArray.Clear();
    const EkzCriteria lCriteria = Of<T>();
    const int lCount = pRoot.GetSrcObjectCount(lCriteria);
    for (int i = 0; i < lCount; ++i)
        pArray.Add(static_cast<T*>(pRoot.GetSrcObject(lCriteria, i)));
}

// The scene's sources of the class, each looked at once, in connection order.
template <class T, class F> void ForEach(const EkzProperty& pRoot, F&& pVisit)
{
    const EkzCriteria lCriteria = Of<T>();
    const int lCount = pRoot.GetSrcObjectCount(lCriteria);
    for (int i = 0; i < lCount; ++i)
    {
        T* lObject = static_cast<T*>(pRoot.GetSrcObject(lCriteria, i));
        if (lObject && !pVisit(lObject))
            return;
    }
}
} // namespace

int EkzScene::GetMaterialCount() const
{
    return CountOf<EkzSurfaceMaterial>(RootProperty);
}

EkzSurfaceMaterial* EkzScene::GetMaterial(int pIndex) const
{
    return At<EkzSurfaceMaterial>(RootProperty, pIndex);
}

EkzSurfaceMaterial* EkzScene::GetMaterial(const char* pName) const
{
    return Named<EkzSurfaceMaterial>(RootProperty, pName);
}

bool EkzScene::AddMaterial(EkzSurfaceMaterial* pMaterial)
{
    return Connect(RootProperty, pMaterial);
}

bool EkzScene::RemoveMaterial(EkzSurfaceMaterial* pMaterial)
{
    return Disconnect(RootProperty, pMaterial);
}

int EkzScene::GetTextureCount() const
{
    return CountOf<EkzTexture>(RootProperty);
}

EkzTexture* EkzScene::GetTexture(int pIndex) const
{
    return At<EkzTexture>(RootProperty, pIndex);
}

EkzTexture* EkzScene::GetTexture(const char* pName) const
{
    return Named<EkzTexture>(RootProperty, pName);
}

bool EkzScene::AddTexture(EkzTexture* pTexture)
{
    return Connect(RootProperty, pTexture);
}

bool EkzScene::RemoveTexture(EkzTexture* pTexture)
{
    return Disconnect(RootProperty, pTexture);
}

int EkzScene::GetNodeCount() const
{
    return CountOf<EkzNode>(RootProperty);
}

EkzNode* EkzScene::GetNode(int pIndex) const
{
    return At<EkzNode>(RootProperty, pIndex);
}

bool EkzScene::AddNode(EkzNode* pNode)
{
    return Connect(RootProperty, pNode);
}

bool EkzScene::RemoveNode(EkzNode* pNode)
{
    return Disconnect(RootProperty, pNode);
}

int EkzScene::GetGeometryCount() const
{
    return CountOf<EkzGeometry>(RootProperty);
}

EkzGeometry* EkzScene::GetGeometry(int pIndex) const
{
    return At<EkzGeometry>(RootProperty, pIndex);
}

bool EkzScene::AddGeometry(EkzGeometry* pGeometry)
{
    return Connect(RootProperty, pGeometry);
}

bool EkzScene::RemoveGeometry(EkzGeometry* pGeometry)
{
    return Disconnect(RootProperty, pGeometry);
}

int EkzScene::GetVideoCount() const
{
    return CountOf<EkzVideo>(RootProperty);
}

EkzVideo* EkzScene::GetVideo(int pIndex) const
{
    return At<EkzVideo>(RootProperty, pIndex);
}

bool EkzScene::AddVideo(EkzVideo* pVideo)
{
    return Connect(RootProperty, pVideo);
}

bool EkzScene::RemoveVideo(EkzVideo* pVideo)
{
    return Disconnect(RootProperty, pVideo);
}

int EkzScene::GetGenericNodeCount() const
{
    return CountOf<EkzGenericNode>(RootProperty);
}

EkzGenericNode* EkzScene::GetGenericNode(int pIndex) const
{
    return At<EkzGenericNode>(RootProperty, pIndex);
}

EkzGenericNode* EkzScene::GetGenericNode(const char* pName) const
{
    return Named<EkzGenericNode>(RootProperty, pName);
}

bool EkzScene::AddGenericNode(EkzGenericNode* pGenericNode)
{
    return Connect(RootProperty, pGenericNode);
}

bool EkzScene::RemoveGenericNode(EkzGenericNode* pGenericNode)
{
    return Disconnect(RootProperty, pGenericNode);
}

int EkzScene::GetPoseCount() const
{
    return CountOf<EkzPose>(RootProperty);
}

EkzPose* EkzScene::GetPose(int pIndex) const
{
    return At<EkzPose>(RootProperty, pIndex);
}

bool EkzScene::AddPose(EkzPose* pPose)
{
    return Connect(RootProperty, pPose);
}

bool EkzScene::RemovePose(EkzPose* pPose)
{
    return Disconnect(RootProperty, pPose);
}

bool EkzScene::RemovePose(int pIndex)
{
    return Disconnect(RootProperty, GetPose(pIndex));
}

void EkzScene::FillTextureArray(EkzArray<EkzTexture*>& pTextureArray) const
{
    Fill(RootProperty, pTextureArray);
}

void EkzScene::FillMaterialArray(EkzArray<EkzSurfaceMaterial*>& pMaterialArray) const
{
    Fill(RootProperty, pMaterialArray);
}

void EkzScene::FillPoseArray(EkzArray<EkzPose*>& pPoseArray) const
{
    Fill(RootProperty, pPoseArray);
}

int EkzScene::GetCurveOnSurfaceCount() const
{
    int lCount = 0;
    ForEach<EkzNurbsSurface>(RootProperty, [&lCount](EkzNurbsSurface* pSurface) {
        lCount += pSurface->GetCurveOnSurfaceCount();
        return true;
    });
    return lCount;
}

EkzNode* EkzScene::FindNodeByName(const EkzString& pName) const
{
    EkzNode* lFound = nullptr;
    ForEach<EkzNode>(RootProperty, [&lFound, &pName](EkzNode* pNode) {
        if (pName == pNode->GetName())
            lFound = pNode;
        return !lFound;
    });
    return lFound;
}

bool EkzScene::ComputeBoundingBoxMinMaxCenter(EkzVector4& pBBoxMin, EkzVector4& pBBoxMax, EkzVector4& pBBoxCenter,
                                              bool pSelected, const EkzTime& pTime)
{
    EkzArray<EkzNode*> lShown;
    ForEach<EkzNode>(RootProperty, [&lShown, pSelected](EkzNode* pNode) {
        if ((!pSelected || pNode->GetSelected()) && pNode->Show.Get())
            lShown.Add(pNode);
        return true;
    });
    if (lShown.GetCount() == 0)
        return false;

    pBBoxCenter = EkzVector4(0.0, 0.0, 0.0, 0.0);
    pBBoxMin.Set(DBL_MAX, DBL_MAX, DBL_MAX, 0.0);
    pBBoxMax.Set(-DBL_MAX, -DBL_MAX, -DBL_MAX, 0.0);
    bool lMeasured = false;
    for (int i = 0; i < lShown.GetCount(); ++i)
    {
        EkzVector4 lMin;
        EkzVector4 lMax;
        EkzVector4 lCenter;
        if (!lShown[i]->EvaluateGlobalBoundingBoxMinMaxCenter(lMin, lMax, lCenter, pTime))
            continue;
        for (int k = 0; k < 3; ++k)
        {
            pBBoxMin[k] = std::min({pBBoxMin[k], lMin[k], lMax[k]});
            pBBoxMax[k] = std::max({pBBoxMax[k], lMin[k], lMax[k]});
        }
        lMeasured = true;
    }
    if (lMeasured)
        pBBoxCenter = (pBBoxMin + pBBoxMax) / 2.0;
    return lMeasured;
}

void EkzScene::SyncShowPropertyForInstance()
{
    ForEach<EkzNodeAttribute>(RootProperty, [](EkzNodeAttribute* pAttribute) {
        const int lCount = pAttribute->GetNodeCount();
        if (lCount < 2)
            return true;
        EkzArray<EkzNode*> lNodes;
        bool lShow = true;
        for (int i = 0; i < lCount; ++i)
        {
            EkzNode* lNode = pAttribute->GetNode(i);
            if (!lNode)
                continue;
            lNodes.Add(lNode);
            lShow = lShow && lNode->Show.Get();
        }
        for (int i = 0; i < lNodes.GetCount(); ++i)
            lNodes[i]->Show.Set(lShow);
        return true;
    });
}
