// The engine's node tree that mirrors a curve node: older file versions, filters and quaternion
// evaluation work on it. Records of keyframe-backed curves are shared, never destroyed here.
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvekfcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/kdatatypes.h"
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include <cstring>

namespace
{
KDataType* LegacyDataType(int pLayerType)
{
    switch (pLayerType)
    {
    case 1: return KDataTypeTranslation::DataType;
    case 2:
    case 4: return KDataTypeLclRotation::DataType;
    case 3: return KDataTypeScaling::DataType;
    default: return KDataTypeNumber::DataType;
    }
}

bool IsKeyframeBacked(const EkzAnimCurve* pCurve)
{
    return pCurve && pCurve->GetClassId().Is(EkzAnimCurveKFCurve::ClassId);
}
} // namespace

KFCurve* EkzAnimCurveNode::ChannelRecord(unsigned int pChannelId)
{
    EkzAnimCurve* lCurve = GetCurve(pChannelId);
    return IsKeyframeBacked(lCurve) ? lCurve->GetKFCurve() : nullptr;
}

KFCurveNode* EkzAnimCurveNode::GetKFCurveNode(bool pNoCreate)
{
    if (!mKFCurveNode && !pNoCreate)
    {
        KDataType* lDataType = LegacyDataType(mKFCurveNodeLayerType);
        mKFCurveNode = KFCurveNodeCreate(GetName(), lDataType, mKFCurveNodeLayerType, 0);
        if (mKFCurveNode && lDataType == KDataTypeLclRotation::DataType)
            mKFCurveNode->SetUseQuaternion(mQuaternionInterpolation);
    }
    ResetKFCurveNode();
    if (!mKFCurveNode)
        return nullptr;

    const unsigned int lCount = GetChannelsCount();
    mOwnedKFCurveCount = static_cast<int>(lCount);
    mOwnedKFCurve = lCount ? static_cast<unsigned char*>(EkzMalloc(EkzAllocSize(lCount, 1))) : nullptr;
    if (mOwnedKFCurve)
        memset(mOwnedKFCurve, 0, lCount);
    else
        mOwnedKFCurveCount = 0;

    for (unsigned int i = 0; i < lCount; ++i)
    {
        const EkzProperty lChannel = GetChannel(i);
        KFCurve* lRecord = ChannelRecord(i);
        if (!lRecord)
        {
            lRecord = KFCurveCreate();
            if (lRecord && mOwnedKFCurve)
                mOwnedKFCurve[i] = 1;
        }
        if (lRecord && lChannel.IsValid())
        {
            double lValue = 0.0;
            lChannel.Get(&lValue, eEkzDouble);
            lRecord->SetValue(static_cast<float>(lValue));
        }
        if (lCount == 1)
        {
            mKFCurveNode->FCurveSet(lRecord, false);
            break;
        }
        const EkzString lName = GetChannelName(static_cast<int>(i));
        KFCurveNode* lChild = KFCurveNodeCreate(lName.Buffer(), KDataTypeNumber::DataType, 0, 0);
        if (!lChild)
        {
            if (mOwnedKFCurve && mOwnedKFCurve[i] && lRecord)
                lRecord->Destroy();
            if (mOwnedKFCurve)
                mOwnedKFCurve[i] = 0;
            continue;
        }
        lChild->FCurveSet(lRecord, false);
        mKFCurveNode->Add(lChild);
    }
    return mKFCurveNode;
}

void EkzAnimCurveNode::ResetKFCurveNode()
{
    if (!mKFCurveNode)
        return;
    const bool lHasChildren = mKFCurveNode->GetCount() > 0;
    // Only the entries the legacy node really has: channels added since it was built have none.
    const int lEntries = lHasChildren ? mKFCurveNode->GetCount() : 1;
    for (int i = 0; i < lEntries; ++i)
    {
        KFCurveNode* lEntry = lHasChildren ? mKFCurveNode->Get(i) : mKFCurveNode;
        if (!lEntry || !lEntry->FCurveGet())
            continue;
        const bool lShared = ChannelRecord(static_cast<unsigned int>(i)) == lEntry->FCurveGet();
        const bool lOwned = mOwnedKFCurve && i < mOwnedKFCurveCount && mOwnedKFCurve[i] != 0;
        if (lShared || !lOwned)
            lEntry->FCurveSet(nullptr, false);
    }
    EkzFree(mOwnedKFCurve);
    mOwnedKFCurve = nullptr;
    mOwnedKFCurveCount = 0;
    if (KFCurveNode* lTimeWarp = mKFCurveNode->TimeWarpGet())
    {
        // Detached, never destroyed: the time warp belongs to whoever attached it.
        lTimeWarp->IncReferenceCount();
        mKFCurveNode->TimeWarpSet(nullptr);
        lTimeWarp->DecReferenceCount();
    }
    mKFCurveNode->Clear();
}

void EkzAnimCurveNode::ReleaseKFCurveNode()
{
    ResetKFCurveNode();
    if (mKFCurveNode)
        mKFCurveNode->Destroy(0);
    mKFCurveNode = nullptr;
}

void EkzAnimCurveNode::SetKFCurveNodeLayerType(EkzProperty& pProperty)
{
    mKFCurveNodeLayerType = 0;
    const EkzDataType lDataType = pProperty.GetPropertyDataType();
    if (lDataType == EkzLocalTranslationDT)
        mKFCurveNodeLayerType = 1;
    else if (lDataType == EkzLocalRotationDT)
        mKFCurveNodeLayerType = 2;
    else if (lDataType == EkzLocalQuaternionDT)
        mKFCurveNodeLayerType = 4;
    else if (lDataType == EkzLocalScalingDT)
        mKFCurveNodeLayerType = 3;
}

unsigned int EkzAnimCurveNode::SyncChannelsWithKFCurve()
{
    const unsigned int lCount = GetChannelsCount();
    for (unsigned int i = 0; i < lCount; ++i)
    {
        EkzProperty lChannel = GetChannel(i);
        const KFCurve* lRecord = ChannelRecord(i);
        if (!lRecord && mKFCurveNode && static_cast<int>(i) < mKFCurveNode->GetCount())
        {
            const KFCurveNode* lChild = mKFCurveNode->Get(static_cast<int>(i));
            lRecord = lChild ? lChild->FCurveGet() : nullptr;
        }
        if (!lRecord)
            continue;
        const double lValue = lRecord->GetValue();
        lChannel.Set(&lValue, eEkzDouble);
    }
    return lCount;
}

void EkzAnimCurveNode::SyncKFCurveValue(EkzAnimCurve* pCurve, double pVal)
{
    if (!IsKeyframeBacked(pCurve))
        return;
    if (KFCurve* lRecord = pCurve->GetKFCurve())
        lRecord->SetValue(static_cast<float>(pVal));
}

void EkzAnimCurveNode::ReleaseOwnershipOfKFCurve(int pIndex)
{
    if (mOwnedKFCurve && pIndex >= 0 && pIndex < mOwnedKFCurveCount)
        mOwnedKFCurve[pIndex] = 0;
}
