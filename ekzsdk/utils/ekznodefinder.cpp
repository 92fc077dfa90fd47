#include "ekzsdk/utils/ekznodefinder.h"

#include "ekzsdk/core/base/ekzpair.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzvideo.h"
#include "ekzsdk/scene/geometry/ekzgenericnode.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/scene/shading/ekztexture.h"

namespace
{
std::string NameOf(const EkzObject* pObject)
{
    const char* lName = pObject->GetName();
    return lName ? std::string(lName) : std::string();
}

// The first video connected to the texture, or null.
EkzVideo* VideoOf(EkzTexture* pTexture)
{
    const EkzCriteria lCriteria = EkzCriteria::ObjectType(EkzVideo::ClassId);
    if (!pTexture || pTexture->RootProperty.GetSrcObjectCount(lCriteria) <= 0)
        return nullptr;
    return static_cast<EkzVideo*>(pTexture->RootProperty.GetSrcObject(lCriteria, 0));
}

bool UsesDirectItems(const EkzLayerElement* pElement)
{
    return pElement && pElement->GetReferenceMode() != EkzLayerElement::eIndex;
}
} // namespace

EkzNodeFinder::EkzNodeFinder() : mSearchRoot(nullptr) {}

EkzNodeFinder::~EkzNodeFinder() {}

EkzArray<EkzNode*>& EkzNodeFinder::Apply(EkzNode& pSearchRoot)
{
    mSearchRoot = &pSearchRoot;
    ApplyRecursive(pSearchRoot);
    return mNodes;
}

void EkzNodeFinder::Reset()
{
    mNodes.Clear();
}

void EkzNodeFinder::ApplyRecursive(EkzNode& pNode)
{
    // The walk keeps its own stack of (node, next child), so that a hierarchy of any depth, as a
    // file may build it, cannot exhaust the call stack. Child counts are read again at each step.
    if (CheckNode(pNode))
        mNodes.Add(&pNode);
    EkzArray<EkzPair<EkzNode*, int>> lPending;
    lPending.Add(EkzPair<EkzNode*, int>(&pNode, 0));
    while (lPending.GetCount() > 0)
    {
        EkzPair<EkzNode*, int>& lTop = lPending[lPending.GetCount() - 1];
        EkzNode* lParent = lTop.mFirst;
        const int lIndex = lTop.mSecond;
        if (lIndex >= lParent->GetChildCount(false))
        {
            lPending.RemoveLast();
            continue;
        }
        ++lTop.mSecond;
        EkzNode* lChild = lParent->GetChild(lIndex);
        if (!lChild)
            continue;
        if (CheckNode(*lChild))
            mNodes.Add(lChild);
        lPending.Add(EkzPair<EkzNode*, int>(lChild, 0));
    }
}

bool EkzNodeFinderDuplicateName::NameIndex::HasOther(const void* pElement, const std::string& pName) const
{
    const auto lCount = mCounts.find(pName);
    if (lCount == mCounts.end())
        return false;
    int lOthers = lCount->second;
    const auto lOwn = mNames.find(pElement);
    if (lOwn != mNames.end() && lOwn->second == pName)
        --lOthers;
    return lOthers > 0;
}

bool EkzNodeFinderDuplicateName::NameIndex::Add(const void* pElement, const std::string& pName)
{
    if (!mNames.emplace(pElement, pName).second)
        return false;
    ++mCounts[pName];
    return true;
}

void EkzNodeFinderDuplicateName::NameIndex::Clear()
{
    mCounts.clear();
    mNames.clear();
}

EkzNodeFinderDuplicateName::EkzNodeFinderDuplicateName(EkzScene* pReferenceScene)
    : mReferenceScene(pReferenceScene), mReferenceIndexed(false), mIndexedGenericNodeCount(0)
{
    for (int i = 0; i < eStateCount; ++i)
        mStates[i] = false;
    mStates[eCheckNodeName] = true;
    mStates[eCheckGenericNodeName] = true;
}

EkzNodeFinderDuplicateName::~EkzNodeFinderDuplicateName() {}

bool EkzNodeFinderDuplicateName::GetState(int pStateIndex) const
{
    return pStateIndex >= 0 && pStateIndex < eStateCount && mStates[pStateIndex];
}

void EkzNodeFinderDuplicateName::SetState(int pStateIndex, bool pValue)
{
    if (pStateIndex >= 0 && pStateIndex < eStateCount)
        mStates[pStateIndex] = pValue;
}

void EkzNodeFinderDuplicateName::Reset()
{
    mNodeArray.Clear();
    mDuplicateNodeArray.Clear();
    mMaterialArray.Clear();
    mDuplicateMaterialArray.Clear();
    mTextureArray.Clear();
    mDuplicateTextureArray.Clear();
    mVideoArray.Clear();
    mDuplicateVideoArray.Clear();
    mGenericNodeArray.Clear();
    mDuplicateGenericNodeArray.Clear();
    for (NameIndex& lIndex : mGathered)
        lIndex.Clear();
    mGatheredGenericNodes.clear();
    mIndexedGenericNodeCount = 0;
    mReferenceIndexed = false;
    EkzNodeFinder::Reset();
}

void EkzNodeFinderDuplicateName::ApplyRecursive(EkzNode& pNode)
{
    // The reference scene may have changed since the last walk.
    mReferenceIndexed = false;
    EkzNodeFinder::ApplyRecursive(pNode);
}

void EkzNodeFinderDuplicateName::IndexReferenceScene()
{
    if (mReferenceIndexed)
        return;
    mReferenceIndexed = true;
    for (NameIndex& lIndex : mReference)
        lIndex.Clear();
    mReferenceGenericNodes.clear();
    if (!mReferenceScene)
        return;
    // Every node below the root, the root itself excluded, walked without recursion.
    if (EkzNode* lRoot = mReferenceScene->GetRootNode())
    {
        EkzArray<EkzNode*> lPending;
        lPending.Add(lRoot);
        while (lPending.GetCount() > 0)
        {
            EkzNode* lNode = lPending.RemoveLast();
            for (int i = lNode->GetChildCount(false) - 1; i >= 0; --i)
                if (EkzNode* lChild = lNode->GetChild(i))
                {
                    if (mReference[eKindNode].Add(lChild, NameOf(lChild)))
                        lPending.Add(lChild);
                }
        }
    }
    for (int i = 0; i < mReferenceScene->GetMaterialCount(); ++i)
        if (EkzSurfaceMaterial* lMaterial = mReferenceScene->GetMaterial(i))
            mReference[eKindMaterial].Add(lMaterial, NameOf(lMaterial));
    for (int i = 0; i < mReferenceScene->GetTextureCount(); ++i)
        if (EkzTexture* lTexture = mReferenceScene->GetTexture(i))
            mReference[eKindTexture].Add(lTexture, NameOf(lTexture));
    for (int i = 0; i < mReferenceScene->GetVideoCount(); ++i)
        if (EkzVideo* lVideo = mReferenceScene->GetVideo(i))
            mReference[eKindVideo].Add(lVideo, NameOf(lVideo));
    for (int i = 0; i < mReferenceScene->GetGenericNodeCount(); ++i)
        if (EkzGenericNode* lGeneric = mReferenceScene->GetGenericNode(i))
            mReferenceGenericNodes.emplace(NameOf(lGeneric), lGeneric);
}

template <typename T>
bool EkzNodeFinderDuplicateName::CheckElement(T* pElement, int pKind, EkzArray<T*>& pGathered,
                                              EkzArray<T*>& pDuplicates)
{
    const std::string lName = NameOf(pElement);
    // A switch that is off gathers every meeting, repeats included, and tests nothing.
    if (!mStates[pKind])
    {
        pGathered.Add(pElement);
        mGathered[pKind].Add(pElement, lName);
        return false;
    }
    IndexReferenceScene();
    const bool lFound = mReference[pKind].HasOther(pElement, lName) || mGathered[pKind].HasOther(pElement, lName);
    if (lFound)
        pDuplicates.Add(pElement);
    if (mGathered[pKind].Add(pElement, lName))
        pGathered.Add(pElement);
    return lFound;
}

bool EkzNodeFinderDuplicateName::CheckNode(EkzNode& pNode)
{
    const bool lNodeFound = CheckNodeName(pNode);
    bool lMaterialFound = false;
    bool lTextureFound = false;
    if (pNode.GetNodeAttribute())
        if (EkzGeometry* lGeometry = pNode.GetGeometry())
        {
            lMaterialFound = CheckMaterialName(lGeometry, &pNode);
            lTextureFound = CheckTextureName(lGeometry);
            CheckVideoName(lGeometry);
        }
    return lNodeFound || lMaterialFound || lTextureFound;
}

bool EkzNodeFinderDuplicateName::CheckNodeName(EkzNode& pNode)
{
    return CheckElement(&pNode, eKindNode, mNodeArray, mDuplicateNodeArray);
}

bool EkzNodeFinderDuplicateName::CheckMaterialName(EkzGeometry* pGeometry, EkzNode* pNode)
{
    if (!pGeometry || !pNode)
        return false;
    bool lFound = false;
    for (int l = 0; l < pGeometry->GetLayerCount(); ++l)
    {
        EkzLayer* lLayer = pGeometry->GetLayer(l);
        if (!lLayer || !UsesDirectItems(lLayer->GetMaterials()))
            continue;
        for (int m = 0; m < pNode->GetMaterialCount(); ++m)
            if (EkzSurfaceMaterial* lMaterial = pNode->GetMaterial(m))
                lFound = CheckElement(lMaterial, eKindMaterial, mMaterialArray, mDuplicateMaterialArray) || lFound;
    }
    return lFound;
}

bool EkzNodeFinderDuplicateName::CheckTextureElements(EkzGeometry* pGeometry,
                                                      bool (EkzNodeFinderDuplicateName::*pCheck)(EkzLayerElementTexture*))
{
    if (!pGeometry)
        return false;
    // Every element is checked, whatever the ones before it found.
    bool lFound = false;
    for (int l = 0; l < pGeometry->GetLayerCount(); ++l)
        if (EkzLayer* lLayer = pGeometry->GetLayer(l))
            for (int t = EkzLayerElement::sTypeTextureStartIndex; t <= EkzLayerElement::sTypeTextureEndIndex; ++t)
                lFound = (this->*pCheck)(lLayer->GetTextures(static_cast<EkzLayerElement::EType>(t))) || lFound;
    return lFound;
}

bool EkzNodeFinderDuplicateName::CheckTextureName(EkzGeometry* pGeometry)
{
    return CheckTextureElements(pGeometry, &EkzNodeFinderDuplicateName::CheckLayerElementTextureName);
}

bool EkzNodeFinderDuplicateName::CheckLayerElementTextureName(EkzLayerElementTexture* pElement)
{
    if (!UsesDirectItems(pElement))
        return false;
    bool lFound = false;
    EkzLayerElementArrayTemplate<EkzTexture*>& lDirect = pElement->GetDirectArray();
    for (int i = 0; i < lDirect.GetCount(); ++i)
        if (EkzTexture* lTexture = lDirect.GetAt(i))
            lFound = CheckElement(lTexture, eKindTexture, mTextureArray, mDuplicateTextureArray) || lFound;
    return lFound;
}

bool EkzNodeFinderDuplicateName::CheckVideoName(EkzGeometry* pGeometry)
{
    return CheckTextureElements(pGeometry, &EkzNodeFinderDuplicateName::CheckLayerElementVideoName);
}

bool EkzNodeFinderDuplicateName::CheckLayerElementVideoName(EkzLayerElementTexture* pElement)
{
    if (!UsesDirectItems(pElement))
        return false;
    bool lFound = false;
    EkzLayerElementArrayTemplate<EkzTexture*>& lDirect = pElement->GetDirectArray();
    for (int i = 0; i < lDirect.GetCount(); ++i)
        if (EkzVideo* lVideo = VideoOf(lDirect.GetAt(i)))
            lFound = CheckElement(lVideo, eKindVideo, mVideoArray, mDuplicateVideoArray) || lFound;
    return lFound;
}

void EkzNodeFinderDuplicateName::IndexGenericNodes()
{
    // The caller fills this array; a shorter one than last time was emptied or rebuilt.
    if (mGenericNodeArray.GetCount() < mIndexedGenericNodeCount)
    {
        mGatheredGenericNodes.clear();
        mIndexedGenericNodeCount = 0;
    }
    for (; mIndexedGenericNodeCount < mGenericNodeArray.GetCount(); ++mIndexedGenericNodeCount)
        if (EkzGenericNode* lGeneric = mGenericNodeArray[mIndexedGenericNodeCount])
            mGatheredGenericNodes.emplace(NameOf(lGeneric), lGeneric);
}

bool EkzNodeFinderDuplicateName::CheckGenericNodeName(char* pName)
{
    if (!pName || !mStates[eCheckGenericNodeName])
        return false;
    IndexReferenceScene();
    IndexGenericNodes();
    const std::string lName(pName);
    for (const auto* lMap : {&mReferenceGenericNodes, &mGatheredGenericNodes})
    {
        const auto lMatch = lMap->find(lName);
        if (lMatch != lMap->end())
        {
            mDuplicateGenericNodeArray.Add(lMatch->second);
            return true;
        }
    }
    return false;
}
