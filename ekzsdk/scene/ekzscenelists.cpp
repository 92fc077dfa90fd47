/*
 * Answers the scene's count, get, add, remove and fill calls straight from the links of its root
 * property, with no arrays kept beside them. The public methods mostly pick a class and hand over
 * to the small helpers at the top, which query, link or unlink. An index is therefore just a
 * position in the current query result and can shift when an object of that class is removed. The
 * longer methods at the end, such as the bounding box and the Show synchronisation, first copy the
 * matching objects into an array and then work on that copy.
 */
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzcharacterpose.h"
#include "ekzsdk/scene/constraint/ekzcontrolsetplug.h"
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
// The static casts in At, Named and Fill are unchecked and rest on this filter, so the class given
// here and the class cast to must stay the same.
template <class T> EkzCriteria Of()
{
    return EkzCriteria::ObjectType(T::ClassId);
}

template <class T> int CountOf(const EkzProperty& pRoot)
{
    return pRoot.GetSrcObjectCount(Of<T>());
}

// With three matches, indices 0 to 2 give an object, while -1 and 3 give null. The criteria object
// is built once and serves both the count and the fetch, so the two cannot disagree about the
// class.
template <class T> T* At(const EkzProperty& pRoot, int pIndex)
{
    if (pIndex < 0)
        return nullptr;
    const EkzCriteria lCriteria = Of<T>();
    if (pIndex >= pRoot.GetSrcObjectCount(lCriteria))
        return nullptr;
    return static_cast<T*>(pRoot.GetSrcObject(lCriteria, pIndex));
}

// A null name gives null without a search. The search starts at index 0 and returns one object, so
// names that occur twice need the index form to reach the other one.
template <class T> T* Named(const EkzProperty& pRoot, const char* pName)
{
    return pName ? static_cast<T*>(pRoot.FindSrcObject(Of<T>(), pName, 0)) : nullptr;
}

// A null object gives false and leaves the links alone; otherwise the answer is that of the
// property.
bool Connect(EkzProperty& pRoot, EkzObject* pObject)
{
    return pObject && pRoot.ConnectSrcObject(pObject);
}

// Cuts the link to the scene and destroys nothing here, unlike the Destroy methods further down.
bool Disconnect(EkzProperty& pRoot, EkzObject* pObject)
{
    return pObject && pRoot.DisconnectSrcObject(pObject);
}

// The block is given back first, so that the array holds the list and nothing else.
template <class T> void Fill(const EkzProperty& pRoot, EkzArray<T*>& pArray)
{
    pArray.Clear();
    const EkzCriteria lCriteria = Of<T>();
    // The count is read once, which holds because nothing in the loop makes or cuts a link.
    const int lCount = pRoot.GetSrcObjectCount(lCriteria);
    for (int i = 0; i < lCount; ++i)
        pArray.Add(static_cast<T*>(pRoot.GetSrcObject(lCriteria, i)));
}

// The scene's sources of the class, taken once, in connection order.
template <class T> EkzArray<T*> AllOf(const EkzProperty& pRoot)
{
    // The result holds plain pointers and does not follow links made or cut later.
    EkzArray<T*> lObjects;
    Fill(pRoot, lObjects);
    return lObjects;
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

// A literal 0 selects the index overload, whereas nullptr selects this one and gives null.
EkzSurfaceMaterial* EkzScene::GetMaterial(const char* pName) const
{
    return Named<EkzSurfaceMaterial>(RootProperty, pName);
}

bool EkzScene::AddMaterial(EkzSurfaceMaterial* pMaterial)
{
    return Connect(RootProperty, pMaterial);
}

// Only the link to the scene is cut here; links between the material and nodes are not touched by
// this call.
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

// Parenting plays no part in this count: a node is included through its own link to the scene.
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

// Neither mRootNode nor the node's place among its parent and children is changed by this method
// itself.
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

// An index out of range makes GetPose return null, which Disconnect turns into false.
bool EkzScene::RemovePose(int pIndex)
{
    return Disconnect(RootProperty, GetPose(pIndex));
}

int EkzScene::GetCharacterCount() const
{
    return CountOf<EkzCharacter>(RootProperty);
}

EkzCharacter* EkzScene::GetCharacter(int pIndex) const
{
    return At<EkzCharacter>(RootProperty, pIndex);
}

// New links come last in the query, so the new character's index is the count less one: with two
// characters present, the third gets 2.
int EkzScene::CreateCharacter(const char* pName)
{
    Connect(RootProperty, EkzCharacter::Create(GetEkzManager(), pName));
    return GetCharacterCount() - 1;
}

// An index out of range does nothing. Later characters move down, so after destroying index 1 of
// three, the former index 2 is found at 1; remove several from the highest index down.
void EkzScene::DestroyCharacter(int pIndex)
{
    if (EkzCharacter* lCharacter = GetCharacter(pIndex))
        lCharacter->Destroy(false);
}

int EkzScene::GetControlSetPlugCount() const
{
    return CountOf<EkzControlSetPlug>(RootProperty);
}

EkzControlSetPlug* EkzScene::GetControlSetPlug(int pIndex) const
{
    return At<EkzControlSetPlug>(RootProperty, pIndex);
}

// The plug is created from the manager, not from the scene, so the explicit Connect is what puts
// it in the list.
int EkzScene::CreateControlSetPlug(const char* pName)
{
    Connect(RootProperty, EkzControlSetPlug::Create(GetEkzManager(), pName));
    return GetControlSetPlugCount() - 1;
}

void EkzScene::DestroyControlSetPlug(int pIndex)
{
    if (EkzControlSetPlug* lPlug = GetControlSetPlug(pIndex))
        lPlug->Destroy(false);
}

int EkzScene::GetCharacterPoseCount() const
{
    return CountOf<EkzCharacterPose>(RootProperty);
}

EkzCharacterPose* EkzScene::GetCharacterPose(int pIndex) const
{
    return At<EkzCharacterPose>(RootProperty, pIndex);
}

int EkzScene::CreateCharacterPose(const char* pName)
{
    // The container form connects the pose already; the scene refuses the second link.
    Connect(RootProperty, EkzCharacterPose::Create(this, pName));
    // The refused link adds nothing to the count: with one pose before the call, the result is 1.
    return GetCharacterPoseCount() - 1;
}

void EkzScene::DestroyCharacterPose(int pIndex)
{
    if (EkzCharacterPose* lPose = GetCharacterPose(pIndex))
        lPose->Destroy(false);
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

// Surfaces are taken from the scene and not through nodes, so one used by several nodes is added
// once. Surfaces with 2, 0 and 3 curves give 5.
int EkzScene::GetCurveOnSurfaceCount() const
{
    int lCount = 0;
    const EkzArray<EkzNurbsSurface*> lSurfaces = AllOf<EkzNurbsSurface>(RootProperty);
    for (int i = 0; i < lSurfaces.GetCount(); ++i)
        if (lSurfaces[i])
            lCount += lSurfaces[i]->GetCurveOnSurfaceCount();
    return lCount;
}

// A linear search over whole names; if several nodes share the name, the one connected first is
// returned.
EkzNode* EkzScene::FindNodeByName(const EkzString& pName) const
{
    const EkzArray<EkzNode*> lNodes = AllOf<EkzNode>(RootProperty);
    for (int i = 0; i < lNodes.GetCount(); ++i)
        if (lNodes[i] && pName == lNodes[i]->GetName())
            return lNodes[i];
    return nullptr;
}

// Callers must test the result before using the box. If no node passes the filter, the three
// outputs keep their old values; if nodes pass but none can be measured, they hold the starting
// values set below.
bool EkzScene::ComputeBoundingBoxMinMaxCenter(EkzVector4& pBBoxMin, EkzVector4& pBBoxMax,
                                              EkzVector4& pBBoxCenter, bool pSelected, const EkzTime& pTime)
{
    EkzArray<EkzNode*> lShown;
    const EkzArray<EkzNode*> lNodes = AllOf<EkzNode>(RootProperty);
    for (int i = 0; i < lNodes.GetCount(); ++i)
    {
        EkzNode* lNode = lNodes[i];
        if (lNode && (!pSelected || lNode->GetSelected()) && lNode->Show.Get())
            lShown.Add(lNode);
    }
    if (lShown.GetCount() == 0)
        return false;

    pBBoxCenter = EkzVector4(0.0, 0.0, 0.0, 0.0);
    // The box starts inverted so that the first measured node replaces both ends. The fourth
    // component stays 0, as the loop below covers only three axes.
    pBBoxMin.Set(DBL_MAX, DBL_MAX, DBL_MAX, 0.0);
    pBBoxMax.Set(-DBL_MAX, -DBL_MAX, -DBL_MAX, 0.0);
    bool lMeasured = false;
    for (int i = 0; i < lShown.GetCount(); ++i)
    {
        EkzVector4 lMin;
        EkzVector4 lMax;
        EkzVector4 lCenter;
        // A node that yields no box is left out and does not make the whole call fail.
        if (!lShown[i]->EvaluateGlobalBoundingBoxMinMaxCenter(lMin, lMax, lCenter, pTime))
            continue;
        for (int k = 0; k < 3; ++k)
        {
            // Both corners are compared for both ends, so swapped corners still count: lMin 4 and
            // lMax -1 on an axis give -1 to 4.
            pBBoxMin[k] = std::min({pBBoxMin[k], lMin[k], lMax[k]});
            pBBoxMax[k] = std::max({pBBoxMax[k], lMin[k], lMax[k]});
        }
        lMeasured = true;
    }
    // The centre is the middle of the joined box, not a mean of node centres: ranges 0 to 2 and 4
    // to 10 give 5, not 4.
    if (lMeasured)
        pBBoxCenter = (pBBoxMin + pBBoxMax) / 2.0;
    return lMeasured;
}

// Nodes sharing an attribute end up shown only if all of them were: true, true, false becomes
// false for all three. The pass can hide a node but never show a hidden one, since a single false
// decides the result.
void EkzScene::SyncShowPropertyForInstance()
{
    const EkzArray<EkzNodeAttribute*> lAttributes = AllOf<EkzNodeAttribute>(RootProperty);
    for (int a = 0; a < lAttributes.GetCount(); ++a)
    {
        const EkzNodeAttribute* lAttribute = lAttributes[a];
        const int lCount = lAttribute ? lAttribute->GetNodeCount() : 0;
        if (lCount < 2)
            continue;
        EkzArray<EkzNode*> lUsers;
        bool lShow = true;
        for (int i = 0; i < lCount; ++i)
        {
            EkzNode* lNode = lAttribute->GetNode(i);
            if (!lNode)
                continue;
            // All users are read before any is written; setting Show in this loop would leave
            // nodes ahead of the first hidden one still shown.
            lUsers.Add(lNode);
            lShow = lShow && lNode->Show.Get();
        }
        for (int i = 0; i < lUsers.GetCount(); ++i)
            lUsers[i]->Show.Set(lShow);
    }
}
