// The engine's node tree that mirrors a curve node: older file versions, filters and quaternion
// evaluation work on it. Records of keyframe-backed curves are shared, never destroyed here.
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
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
// Codes 1 to 4 are the ones SetKFCurveNodeLayerType assigns. Both rotation forms, 2 and 4, give
// the same data type, while 0 and anything unknown fall back to a plain number.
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

// GetCurve's default connection is 0, so only the channel's first curve counts; a second curve on
// the channel never reaches the mirror.
KFCurve* EkzAnimCurveNode::ChannelRecord(unsigned int pChannelId)
{
    EkzAnimCurve* lCurve = GetCurve(pChannelId);
    return IsKeyframeBacked(lCurve) ? lCurve->GetKFCurve() : nullptr;
}

// The node is made once and kept, but its contents are emptied and refilled on each call. With one
// channel the record sits on the node itself; with three, the node gets three children in channel
// order, each holding one record. An existing node is refilled even with pNoCreate, and null comes
// back only when there is no node.
KFCurveNode* EkzAnimCurveNode::GetKFCurveNode(bool pNoCreate)
{
    if (!GetCachedKFCurveNode() && !pNoCreate)
    {
        KFMirror* lRecord = Mirror();
        if (!lRecord)
        {
            lRecord = EkzNew<KFMirror>(KFMirror{nullptr, nullptr, 0});
            try
            {
                // Until this call succeeds nothing else points at the new record, so a throw has
                // to delete it before passing on.
                SetClassExtra(lRecord);
            }
            catch (...)
            {
                EkzDelete(lRecord);
                throw;
            }
        }
        KDataType* lDataType = LegacyDataType(mKFCurveNodeLayerType);
        lRecord->mNode = KFCurveNodeCreate(GetName(), lDataType, mKFCurveNodeLayerType, 0);
        // Comparing data types rather than layer types lets 2 and 4 both receive the interpolation
        // mode.
        if (lRecord->mNode && lDataType == KDataTypeLclRotation::DataType)
            lRecord->mNode->SetUseQuaternion(mQuaternionInterpolation);
    }
    // Must come before the new flags are set up: the reset reads the old flags and their count to
    // decide which records to detach, then frees them.
    ResetKFCurveNode();
    KFCurveNode* const lMirror = GetCachedKFCurveNode();
    if (!lMirror)
        return nullptr;

    const unsigned int lCount = GetChannelsCount();
    KFMirror* const lMirrorRecord = Mirror();
    unsigned char*& lOwned = lMirrorRecord->mOwned;
    lMirrorRecord->mOwnedCount = static_cast<int>(lCount);
    lOwned = lCount ? static_cast<unsigned char*>(EkzMalloc(EkzAllocSize(lCount, 1))) : nullptr;
    if (lOwned)
        memset(lOwned, 0, lCount);
    else
        lMirrorRecord->mOwnedCount = 0;

    for (unsigned int i = 0; i < lCount; ++i)
    {
        const EkzProperty lChannel = GetChannel(i);
        // The child comes before a record made for it: a record made is held at once, by the
        // child or by the mirror, so that running out of memory on the way leaves none behind.
        // A child not yet in the mirror is freed with what it holds if its adding throws.
        const bool lOne = lCount == 1;
        const EkzString lName = lOne ? EkzString() : GetChannelName(static_cast<int>(i));
        EkzAutoDestroyPtr<KFCurveNode> lChild(
            lOne ? nullptr : KFCurveNodeCreate(lName.Buffer(), KDataTypeNumber::DataType, 0, 0));
        if (!lOne && !lChild)
            continue;
        KFCurve* lRecord = ChannelRecord(i);
        const bool lMade = !lRecord;
        // A channel without a keyframe-backed first curve still gets a record, so that its static
        // value has a place in the mirror.
        if (lMade)
            lRecord = KFCurveCreate();
        if (lRecord && lChannel.IsValid())
        {
            double lValue = 0.0;
            lChannel.Get(&lValue, eEkzDouble);
            // The engine holds floats, so a channel value of 0.1 is stored as roughly
            // 0.10000000149. For a shared record this writes into the curve's own record.
            lRecord->SetValue(static_cast<float>(lValue));
        }
        if (lOne)
            lMirror->FCurveSet(lRecord, false);
        else
            lChild->FCurveSet(lRecord, false);
        if (lMade && lRecord && lOwned)
            lOwned[i] = 1;
        if (lOne)
            break;
        lMirror->Add(lChild.Get());
        lChild.Release();
    }
    return lMirror;
}

void EkzAnimCurveNode::ResetKFCurveNode()
{
    KFCurveNode* const lMirror = GetCachedKFCurveNode();
    if (!lMirror)
        return;
    // A node without children is the one-channel form, whose single entry is the node itself.
    const bool lHasChildren = lMirror->GetCount() > 0;
    // Only the entries the legacy node really has: channels added since it was built have none.
    const int lEntries = lHasChildren ? lMirror->GetCount() : 1;
    KFMirror* const lRecord = Mirror();
    const unsigned char* const lOwnedFlags = lRecord->mOwned;
    for (int i = 0; i < lEntries; ++i)
    {
        KFCurveNode* lEntry = lHasChildren ? lMirror->Get(i) : lMirror;
        if (!lEntry || !lEntry->FCurveGet())
            continue;
        // Compared with the channel's present record because a flag alone is not enough: a record
        // the mirror made is still detached if the channel's first curve now holds it. With flags
        // 1, 0, 1 and no sharing, entry 1 is detached and entries 0 and 2 keep theirs until the
        // final Clear.
        const bool lShared = ChannelRecord(static_cast<unsigned int>(i)) == lEntry->FCurveGet();
        const bool lOwned = lOwnedFlags && i < lRecord->mOwnedCount && lOwnedFlags[i] != 0;
        if (lShared || !lOwned)
            lEntry->FCurveSet(nullptr, false);
    }
    EkzFree(lRecord->mOwned);
    lRecord->mOwned = nullptr;
    lRecord->mOwnedCount = 0;
    // The extra reference spans the detaching, so that dropping the mirror's hold cannot bring the
    // count to zero midway.
    if (KFCurveNode* lTimeWarp = lMirror->TimeWarpGet())
    {
        // Detached, never destroyed: the time warp belongs to whoever attached it.
        lTimeWarp->IncReferenceCount();
        lMirror->TimeWarpSet(nullptr);
        lTimeWarp->DecReferenceCount();
    }
    lMirror->Clear();
}

// Shared records are detached before the node is destroyed, and the extras slot is emptied before
// its record is deleted, so Mirror never returns freed memory. Does nothing when no mirror was
// made.
void EkzAnimCurveNode::ReleaseKFCurveNode()
{
    ResetKFCurveNode();
    if (KFCurveNode* lMirror = GetCachedKFCurveNode())
        lMirror->Destroy(0);
    if (KFMirror* lRecord = Mirror())
    {
        SetClassExtra(nullptr);
        EkzDelete(lRecord);
    }
}

// The type is read when the legacy node is made, so set it before the first GetKFCurveNode; a node
// already made is not changed here.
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

// The reverse of the filling in GetKFCurveNode. A curve's own record takes precedence over the
// mirror child at the same index, and a channel with neither keeps its value but is still counted
// in the result.
unsigned int EkzAnimCurveNode::SyncChannelsWithKFCurve()
{
    const unsigned int lCount = GetChannelsCount();
    for (unsigned int i = 0; i < lCount; ++i)
    {
        EkzProperty lChannel = GetChannel(i);
        const KFCurve* lRecord = ChannelRecord(i);
        KFCurveNode* const lMirror = GetCachedKFCurveNode();
        if (!lRecord && lMirror && static_cast<int>(i) < lMirror->GetCount())
        {
            const KFCurveNode* lChild = lMirror->Get(static_cast<int>(i));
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

// With the flag cleared, the next ResetKFCurveNode detaches the record instead of leaving it on
// the node. An index outside the flags, or a node without a mirror, is ignored.
void EkzAnimCurveNode::ReleaseOwnershipOfKFCurve(int pIndex)
{
    KFMirror* const lRecord = Mirror();
    if (lRecord && lRecord->mOwned && pIndex >= 0 && pIndex < lRecord->mOwnedCount)
        lRecord->mOwned[pIndex] = 0;
}
