#include "ekzsdk/scene/ekzpose.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

namespace
{
// What a missing entry answers; handed out by reference, so it is never changed.
const EkzMatrix gsFallbackMatrix;
} // namespace

EkzClassId EkzPose::ClassId;

EkzPose::EkzPose(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName), mType('r') {}

EkzClassId EkzPose::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzPose::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzPose>(pManager, pName, pFrom);
}

EkzPose* EkzPose::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzPose*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

void EkzPose::ConstructProperties(bool pForceSet)
{
    EkzObject::ConstructProperties(pForceSet);
    bool lWasFound = false;
    Nodes = EkzProperty::Create(this, EkzReferenceObjectDT, "Nodes", "", true, &lWasFound);
    if (pForceSet || !lWasFound)
    {
        Nodes.ModifyFlag(EkzPropertyFlags::eNotSavable, true);
        Nodes.DisconnectAllSrcObject();
    }
    Nodes.ModifyFlag(EkzPropertyFlags::eStatic, true);
}

void EkzPose::Destruct(bool pRecursive)
{
    FreeEntries();
    EkzObject::Destruct(pRecursive);
}

void EkzPose::FreeEntries()
{
    EkzArrayDelete(mPoseInfo);
}

void EkzPose::SetIsBindPose(bool pIsBindPose)
{
    mType = pIsBindPose ? 'b' : 'r';
}

bool EkzPose::IsBindPose() const
{
    return mType == 'b';
}

bool EkzPose::IsRestPose() const
{
    return mType == 'r';
}

char EkzPose::GetPoseType() const
{
    return mType;
}

int EkzPose::GetCount() const
{
    return mPoseInfo.GetCount();
}

bool EkzPose::IsValidIndex(int pIndex) const
{
    return pIndex >= 0 && pIndex < mPoseInfo.GetCount();
}

int EkzPose::Find(const EkzNode* pNode) const
{
    if (!pNode)
        return -1;
    for (int i = 0; i < mPoseInfo.GetCount(); ++i)
    {
        if (mPoseInfo[i]->mNode == pNode)
            return i;
    }
    return -1;
}

bool EkzPose::ConflictsWithOtherBindPoses(const EkzNode* pNode, const EkzMatrix& pMatrix) const
{
    EkzManager* lManager = GetEkzManager();
    if (!lManager)
        return false;
    const int lDocumentCount = lManager->GetDocumentCount();
    for (int i = 0; i < lDocumentCount; ++i)
    {
        EkzDocument* lDocument = lManager->GetDocument(i);
        if (!lDocument || !lDocument->Is<EkzScene>())
            continue;
        EkzScene* lScene = static_cast<EkzScene*>(lDocument);
        for (int j = 0; j < lScene->GetPoseCount(); ++j)
        {
            const EkzPose* lPose = lScene->GetPose(j);
            if (!lPose || lPose == this || !lPose->IsBindPose())
                continue;
            const int lEntry = lPose->Find(pNode);
            if (lEntry >= 0 && lPose->GetMatrix(lEntry) != pMatrix)
                return true;
        }
    }
    return false;
}

bool EkzPose::GetPosesContaining(EkzManager&, EkzNode* pNode, EkzArray<EkzPose*>& pPoseList,
                                 EkzArray<int>& pIndex)
{
    if (!pNode)
        return false;
    // A pose's entries are sources of its "Nodes" property, so the poses are the owners of the
    // node's destination properties.
    bool lFound = false;
    const int lCount = pNode->RootProperty.GetDstPropertyCount();
    for (int i = 0; i < lCount; ++i)
    {
        EkzObject* lOwner = pNode->RootProperty.GetDstProperty(i).GetEkzObject();
        EkzPose* lPose = lOwner && lOwner->Is<EkzPose>() ? static_cast<EkzPose*>(lOwner) : nullptr;
        const int lEntry = lPose ? lPose->Find(pNode) : -1;
        if (lEntry < 0 || pPoseList.Find(lPose) >= 0)
            continue;
        pPoseList.Add(lPose);
        pIndex.Add(lEntry);
        lFound = true;
    }
    return lFound;
}

bool EkzPose::GetBindPoseContaining(EkzManager& pManager, EkzNode* pNode, EkzArray<EkzPose*>& pPoseList,
                                    EkzArray<int>& pIndex)
{
    if (!pNode)
        return false;
    bool lFound = false;
    const int lDocumentCount = pManager.GetDocumentCount();
    for (int i = 0; i < lDocumentCount; ++i)
    {
        EkzDocument* lDocument = pManager.GetDocument(i);
        if (!lDocument || !lDocument->Is<EkzScene>())
            continue;
        EkzScene* lScene = static_cast<EkzScene*>(lDocument);
        const int lPoseCount = lScene->GetPoseCount();
        for (int j = 0; j < lPoseCount; ++j)
        {
            EkzPose* lPose = lScene->GetPose(j);
            if (!lPose || !lPose->IsBindPose())
                continue;
            const int lEntry = lPose->Find(pNode);
            if (lEntry < 0)
                continue;
            pPoseList.Add(lPose);
            pIndex.Add(lEntry);
            lFound = true;
        }
    }
    return lFound;
}

int EkzPose::Add(EkzNode* pNode, const EkzMatrix& pMatrix, bool pLocalMatrix, bool pMultipleBindPose)
{
    if (!pNode)
        return -1;
    const int lExisting = Find(pNode);
    if (pMultipleBindPose)
    {
        if (lExisting >= 0)
            return lExisting;
    }
    else
    {
        if (IsBindPose() && ConflictsWithOtherBindPoses(pNode, pMatrix))
            return -1;
        if (lExisting >= 0)
            return GetMatrix(lExisting) == pMatrix ? lExisting : -1;
    }

    EkzPoseInfo* lInfo = EkzNew<EkzPoseInfo>();
    lInfo->mMatrix = pMatrix;
    lInfo->mMatrixIsLocal = pLocalMatrix;
    lInfo->mNode = pNode;
    int lIndex = -1;
    try
    {
        lIndex = mPoseInfo.Add(lInfo);
    }
    catch (...)
    {
        EkzDelete(lInfo);
        throw;
    }
    if (lIndex < 0)
    {
        EkzDelete(lInfo);
        return -1;
    }
    Nodes.ConnectSrcObject(pNode);
    return lIndex;
}

void EkzPose::Remove(int pIndex)
{
    if (!IsValidIndex(pIndex))
        return;
    EkzDelete(mPoseInfo.RemoveAt(pIndex));
    // "Nodes" keeps the entry order.
    Nodes.DisconnectAllSrcObject();
    for (int i = 0; i < mPoseInfo.GetCount(); ++i)
        Nodes.ConnectSrcObject(mPoseInfo[i]->mNode);
}

EkzNode* EkzPose::GetNode(int pIndex) const
{
    return IsValidIndex(pIndex) ? mPoseInfo[pIndex]->mNode : nullptr;
}

const EkzMatrix& EkzPose::GetMatrix(int pIndex) const
{
    return IsValidIndex(pIndex) ? mPoseInfo[pIndex]->mMatrix : gsFallbackMatrix;
}

bool EkzPose::IsLocalMatrix(int pIndex) const
{
    return IsValidIndex(pIndex) && mPoseInfo[pIndex]->mMatrixIsLocal;
}
