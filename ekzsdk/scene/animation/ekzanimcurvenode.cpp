#include "ekzsdk/scene/animation/ekzanimcurvenode.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"

#include <cstring>

EkzClassId EkzAnimCurveNode::ClassId;

EkzAnimCurveNode::EkzAnimCurveNode(EkzManager& pManager, const char* pName)
    : EkzObject(pManager, pName), mQuaternionInterpolation(eQuatInterpOff)
{
}

void EkzAnimCurveNode::SetQuaternionInterpolation(EEkzQuatInterpMode pMode)
{
    mQuaternionInterpolation = pMode;
}

EEkzQuatInterpMode EkzAnimCurveNode::GetQuaternionInterpolation() const
{
    return mQuaternionInterpolation;
}

EkzClassId EkzAnimCurveNode::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzAnimCurveNode::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzAnimCurveNode>(pManager, pName, pFrom);
}

void EkzAnimCurveNode::ConstructProperties(bool pForceSet)
{
    EkzObject::ConstructProperties(pForceSet);
    mChannels = EkzProperty::Create(this, EkzCompoundDT, "d");
}

unsigned int EkzAnimCurveNode::GetChannelsCount() const
{
    unsigned int lCount = 0;
    for (EkzPropertyHandle lChannel = mChannels.GetPropertyHandle().GetChild(); lChannel.Valid();
         lChannel = lChannel.GetSibling())
        ++lCount;
    return lCount;
}

EkzProperty EkzAnimCurveNode::GetChannel(unsigned int pChannelId) const
{
    unsigned int lIndex = 0;
    for (EkzPropertyHandle lChannel = mChannels.GetPropertyHandle().GetChild(); lChannel.Valid();
         lChannel = lChannel.GetSibling(), ++lIndex)
    {
        if (lIndex == pChannelId)
            return EkzProperty(lChannel);
    }
    return EkzProperty();
}

int EkzAnimCurveNode::GetChannelIndex(const char* pChannelName) const
{
    if (!pChannelName || !*pChannelName)
        return 0;
    int lIndex = 0;
    for (EkzPropertyHandle lChannel = mChannels.GetPropertyHandle().GetChild(); lChannel.Valid();
         lChannel = lChannel.GetSibling(), ++lIndex)
    {
        const char* lName = lChannel.GetName();
        if (lName && strcmp(lName, pChannelName) == 0)
            return lIndex;
    }
    return -1;
}

EkzAnimCurve* EkzAnimCurveNode::GetCurve(unsigned int pChannelId, unsigned int pConnectionId,
                                         const char* pCurveNodeName)
{
    EkzAnimCurveNode* lNode = pCurveNodeName ? Find(pCurveNodeName) : nullptr;
    if (!lNode)
        lNode = this;
    const EkzProperty lChannel = lNode->GetChannel(pChannelId);
    if (!lChannel.IsValid())
        return nullptr;
    const EkzCriteria lCurves = EkzCriteria::ObjectType(EkzAnimCurve::ClassId);
    if (pConnectionId >= static_cast<unsigned int>(lChannel.GetSrcObjectCount(lCurves)))
        return nullptr;
    return static_cast<EkzAnimCurve*>(lChannel.GetSrcObject(lCurves, static_cast<int>(pConnectionId)));
}

EkzAnimCurve* EkzAnimCurveNode::CreateCurve(const char*, const char*)
{
    return nullptr;
}

bool EkzAnimCurveNode::IsAnimated(bool pRecursive) const
{
    EkzArray<const EkzAnimCurveNode*> lPath;
    return IsAnimated(this, pRecursive, lPath);
}

bool EkzAnimCurveNode::IsAnimated(const EkzAnimCurveNode* pNode, bool pRecursive,
                                  EkzArray<const EkzAnimCurveNode*>& pPath)
{
    if (pRecursive)
    {
        pPath.Add(pNode);
        const EkzCriteria lNodes = EkzCriteria::ObjectType(ClassId);
        const int lCount = pNode->RootProperty.GetSrcObjectCount(lNodes);
        bool lAnimated = false;
        for (int i = 0; i < lCount && !lAnimated; ++i)
        {
            const EkzAnimCurveNode* lChild =
                static_cast<EkzAnimCurveNode*>(pNode->RootProperty.GetSrcObject(lNodes, i));
            lAnimated = lChild && pPath.Find(lChild) < 0 && IsAnimated(lChild, true, pPath);
        }
        pPath.RemoveLast();
        if (lAnimated)
            return true;
    }
    EkzAnimCurveNode* lNode = const_cast<EkzAnimCurveNode*>(pNode);
    const unsigned int lChannelCount = pNode->GetChannelsCount();
    for (unsigned int i = 0; i < lChannelCount; ++i)
    {
        const EkzAnimCurve* lCurve = lNode->GetCurve(i);
        if (lCurve && lCurve->KeyGetCount() > 0)
            return true;
    }
    return false;
}

EkzString EkzAnimCurveNode::CurveNodeNameFrom(const char* pName)
{
    if (!pName)
        return EkzString();
    if (strcmp(pName, "Lcl Translation") == 0)
        return EkzString("T");
    if (strcmp(pName, "Lcl Rotation") == 0)
        return EkzString("R");
    if (strcmp(pName, "Lcl Scaling") == 0)
        return EkzString("S");
    return EkzString(pName);
}

EkzAnimCurveNode* EkzAnimCurveNode::Find(const char* pName)
{
    const EkzString lName = CurveNodeNameFrom(pName);
    if (lName.IsEmpty())
        return nullptr;
    const char* lOwnName = GetName();
    const size_t lOwnLength = lOwnName ? strlen(lOwnName) : 0;
    if (lOwnName && strncmp(lName.Buffer(), lOwnName, lOwnLength) == 0)
        return this;
    EkzArray<EkzAnimCurveNode*> lPath;
    return Find(this, lName, lPath);
}

EkzAnimCurveNode* EkzAnimCurveNode::Find(EkzAnimCurveNode* pStart, const EkzString& pName,
                                         EkzArray<EkzAnimCurveNode*>& pPath)
{
    if (!pStart || pPath.Find(pStart) >= 0)
        return nullptr;
    if (CurveNodeNameFrom(pStart->GetName()) == CurveNodeNameFrom(pName.Buffer()))
        return pStart;
    pPath.Add(pStart);
    const EkzCriteria lNodes = EkzCriteria::ObjectType(ClassId);
    const int lCount = pStart->RootProperty.GetSrcObjectCount(lNodes);
    EkzAnimCurveNode* lFound = nullptr;
    for (int i = 0; i < lCount && !lFound; ++i)
        lFound =
            Find(static_cast<EkzAnimCurveNode*>(pStart->RootProperty.GetSrcObject(lNodes, i)), pName, pPath);
    pPath.RemoveLast();
    return lFound;
}
