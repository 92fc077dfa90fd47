/*
 * Keeps a character's rig as three tables of node pointers and mirrors the stored nodes with back
 * references on the nodes themselves. The table setters share one pattern: check the ids, remove
 * the old node's reference, store the new value, add the new reference. The references name
 * mCharacter; without it the tables are still filled, but no node is told. Reset walks the tables
 * to take the references back, and the destructor relies on it. FromPlug resets and then goes
 * through the same setters, while ToPlug copies the tables out as property connections, with user
 * tags tying properties to ids.
 */
#include "ekzsdk/scene/constraint/ekzcontrolset.h"

#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/constraint/ekzcontrolsetplug.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <cstring>

namespace
{
// Link kinds of the control set in the node's back references.
const int kSlotLinkKind = 1;
const int kEffectorLinkKind = 2;
// The sub-index of this kind is the set id minus one: auxiliary set 3 of the left knee is recorded
// as kind 3, index 5, sub-index 2.
const int kEffectorAuxLinkKind = 3;

// Set 0 is the effector itself and takes no auxiliary entry, so 15 set ids leave 14 columns.
const int kAuxSetCount = EkzEffector::eSetIdCount - 1;

// Indexed by EkzEffector::ENodeId.
const char* const kEffectorNames[EkzEffector::eNodeIdCount] = {
    "HipsEffector",
    "LeftAnkleEffector",
    "RightAnkleEffector",
    "LeftWristEffector",
    "RightWristEffector",
    "LeftKneeEffector",
    "RightKneeEffector",
    "LeftElbowEffector",
    "RightElbowEffector",
    "ChestOriginEffector",
    "ChestEndEffector",
    "LeftFootEffector",
    "RightFootEffector",
    "LeftShoulderEffector",
    "RightShoulderEffector",
    "HeadEffector",
    "LeftHipEffector",
    "RightHipEffector",
    "LeftHandEffector",
    "RightHandEffector",
    "LeftHandThumbEffector",
    "LeftHandIndexEffector",
    "LeftHandMiddleEffector",
    "LeftHandRingEffector",
    "LeftHandPinkyEffector",
    "LeftHandExtraFingerEffector",
    "RightHandThumbEffector",
    "RightHandIndexEffector",
    "RightHandMiddleEffector",
    "RightHandRingEffector",
    "RightHandPinkyEffector",
    "RightHandExtraFingerEffector",
    "LeftFootThumbEffector",
    "LeftFootIndexEffector",
    "LeftFootMiddleEffector",
    "LeftFootRingEffector",
    "LeftFootPinkyEffector",
    "LeftFootExtraFingerEffector",
    "RightFootThumbEffector",
    "RightFootIndexEffector",
    "RightFootMiddleEffector",
    "RightFootRingEffector",
    "RightFootPinkyEffector",
    "RightFootExtraFingerEffector",
};

bool IsSlotId(int pCharacterNodeId)
{
    // The unsigned cast folds both range checks into one: -1 becomes a huge value and fails just
    // as an id that is too large does.
    return static_cast<unsigned int>(pCharacterNodeId) <
           static_cast<unsigned int>(EkzCharacter::eNodeIdCount);
}

bool IsEffectorId(int pEffectorNodeId)
{
    return static_cast<unsigned int>(pEffectorNodeId) < static_cast<unsigned int>(EkzEffector::eNodeIdCount);
}

bool IsAuxSetId(int pEffectorSetId)
{
    // Set 1 gives 0 and set 14 gives 13, both below 14. Set 0 wraps round to the largest unsigned
    // value and set 15 gives 14, so both are refused.
    return static_cast<unsigned int>(pEffectorSetId) - 1u < static_cast<unsigned int>(kAuxSetCount);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Records.

EkzControlSetLink::EkzControlSetLink() : mNode(nullptr) {}

void EkzControlSetLink::Reset()
{
    mNode = nullptr;
    mTemplateName.Clear();
}

EkzEffector::EkzEffector()
    : mNode(nullptr), mShow(true), mTActive(false), mRActive(false), mCandidateTActive(false),
      mCandidateRActive(false)
{
}

// Switches the activation flags off as well, so a control set that wants its starting state back
// must call SetDefaultActivation afterwards.
void EkzEffector::Reset()
{
    *this = EkzEffector();
}

// ---------------------------------------------------------------------------------------------
// Control set.

EkzControlSet::EkzControlSet()
    : mCharacter(nullptr), mType(eNone), mUseAxis(true), mLockTransform(false), mLock3DPick(false)
{
    // The auxiliary table holds raw pointers that no constructor clears, and the setters and Reset
    // take a non-null entry for a node to unlink.
    for (int i = 0; i < EkzEffector::eNodeIdCount; ++i)
    {
        for (int j = 0; j < kAuxSetCount; ++j)
            mEffectorAux[i][j] = nullptr;
    }
    SetDefaultActivation();
}

EkzControlSet::~EkzControlSet()
{
    // Without this the nodes would go on naming entries of a set that is gone. It needs mCharacter
    // to be still set, since RemoveNodeLink does nothing without a character.
    Reset();
}

void EkzControlSet::AddNodeLink(EkzNode* pNode, int pLinkKind, int pIndex, int pSubIndex)
{
    // Without a character the node could never find this set again, nor lose the reference.
    if (pNode && mCharacter)
        pNode->AddCharacterLink(mCharacter, pLinkKind, pIndex, pSubIndex);
}

void EkzControlSet::RemoveNodeLink(EkzNode* pNode, int pLinkKind, int pIndex, int pSubIndex)
{
    // The kind, index and sub-index must be the ones the reference was added with, and the call
    // must come before the table entry is overwritten, because the entry is where the node pointer
    // is kept.
    if (pNode && mCharacter)
        pNode->RemoveCharacterLink(mCharacter, pLinkKind, pIndex, pSubIndex);
}

// Writes the flags of five effectors and leaves their nodes, their mShow and the other effectors
// alone. It therefore gives the starting state only on freshly constructed or reset effectors.
void EkzControlSet::SetDefaultActivation()
{
    EkzEffector& lHips = mEffector[EkzEffector::eHips];
    lHips.mTActive = true;
    lHips.mRActive = true;
    lHips.mCandidateTActive = false;
    lHips.mCandidateRActive = false;

    const EkzEffector::ENodeId lAnkles[] = {EkzEffector::eLeftAnkle, EkzEffector::eRightAnkle};
    for (EkzEffector::ENodeId lId : lAnkles)
    {
        EkzEffector& lAnkle = mEffector[lId];
        lAnkle.mTActive = true;
        lAnkle.mRActive = true;
        lAnkle.mCandidateTActive = true;
        lAnkle.mCandidateRActive = true;
    }

    // Wrists differ from ankles in that only the T flags are on; both R flags stay off.
    const EkzEffector::ENodeId lWrists[] = {EkzEffector::eLeftWrist, EkzEffector::eRightWrist};
    for (EkzEffector::ENodeId lId : lWrists)
    {
        EkzEffector& lWrist = mEffector[lId];
        lWrist.mTActive = true;
        lWrist.mRActive = false;
        lWrist.mCandidateTActive = true;
        lWrist.mCandidateRActive = false;
    }
}

void EkzControlSet::Reset()
{
    mType = eNone;
    mLockTransform = false;
    mLock3DPick = false;

    for (int i = 0; i < EkzCharacter::eNodeIdCount; ++i)
    {
        // The link is reset only when it has a node, which is why a slot with just a template name
        // comes through unchanged.
        EkzControlSetLink& lLink = mControlSetLink[i];
        if (lLink.mNode)
        {
            RemoveNodeLink(lLink.mNode, kSlotLinkKind, i, 0);
            lLink.Reset();
        }
    }

    for (int i = 0; i < EkzEffector::eNodeIdCount; ++i)
    {
        EkzEffector& lEffector = mEffector[i];
        if (lEffector.mNode)
            RemoveNodeLink(lEffector.mNode, kEffectorLinkKind, i, 0);
        // Runs for effectors without a node too, because their flags can be on from the default
        // activation.
        lEffector.Reset();
        for (int j = 0; j < kAuxSetCount; ++j)
        {
            if (mEffectorAux[i][j])
            {
                RemoveNodeLink(mEffectorAux[i][j], kEffectorAuxLinkKind, i, j);
                mEffectorAux[i][j] = nullptr;
            }
        }
    }

    // Must follow the loop above, whose effector resets have just switched these flags off.
    SetDefaultActivation();
}

void EkzControlSet::SetType(EType pType)
{
    mType = pType;
}

EkzControlSet::EType EkzControlSet::GetType() const
{
    return mType;
}

void EkzControlSet::SetUseAxis(bool pUseAxis)
{
    mUseAxis = pUseAxis;
}

bool EkzControlSet::GetUseAxis() const
{
    return mUseAxis;
}

void EkzControlSet::SetLockTransform(bool pLockTransform)
{
    mLockTransform = pLockTransform;
}

bool EkzControlSet::GetLockTransform() const
{
    return mLockTransform;
}

void EkzControlSet::SetLock3DPick(bool pLock3DPick)
{
    mLock3DPick = pLock3DPick;
}

bool EkzControlSet::GetLock3DPick() const
{
    return mLock3DPick;
}

bool EkzControlSet::SetControlSetLink(EkzCharacter::ENodeId pCharacterNodeId,
                                      const EkzControlSetLink& pControlSetLink)
{
    if (!IsSlotId(pCharacterNodeId))
        return false;
    EkzControlSetLink& lLink = mControlSetLink[pCharacterNodeId];
    // The old node is released first, while its pointer is still in the slot. Setting the same
    // node again removes its reference and adds it back, so it does not pile up.
    if (lLink.mNode)
        RemoveNodeLink(lLink.mNode, kSlotLinkKind, pCharacterNodeId, 0);
    if (!pControlSetLink.mNode && pControlSetLink.mTemplateName.IsEmpty())
    {
        lLink.Reset();
        return true;
    }
    lLink = pControlSetLink;
    // A link that has only a template name reaches this point with a null node, which AddNodeLink
    // ignores.
    AddNodeLink(lLink.mNode, kSlotLinkKind, pCharacterNodeId, 0);
    return true;
}

bool EkzControlSet::GetControlSetLink(EkzCharacter::ENodeId pCharacterNodeId,
                                      EkzControlSetLink* pControlSetLink) const
{
    if (!IsSlotId(pCharacterNodeId))
        return false;
    const EkzControlSetLink& lLink = mControlSetLink[pCharacterNodeId];
    if (!lLink.mNode && lLink.mTemplateName.IsEmpty())
        return false;
    // The output is written only on success, so on false the caller's link keeps its former
    // content. Passing null just asks whether the slot is set.
    if (pControlSetLink)
        *pControlSetLink = lLink;
    return true;
}

bool EkzControlSet::SetEffector(EkzEffector::ENodeId pEffectorNodeId, EkzEffector pEffector)
{
    if (!IsEffectorId(pEffectorNodeId))
        return false;
    EkzEffector& lEffector = mEffector[pEffectorNodeId];
    if (lEffector.mNode)
        RemoveNodeLink(lEffector.mNode, kEffectorLinkKind, pEffectorNodeId, 0);
    if (pEffector.mNode)
    {
        // Takes over the caller's flags together with the node, replacing any default activation
        // the effector had.
        lEffector = pEffector;
        AddNodeLink(lEffector.mNode, kEffectorLinkKind, pEffectorNodeId, 0);
    }
    else
        lEffector.Reset();
    return true;
}

bool EkzControlSet::GetEffector(EkzEffector::ENodeId pEffectorNodeId, EkzEffector* pEffector) const
{
    // The id test comes first because the second test indexes the table with it.
    if (!IsEffectorId(pEffectorNodeId) || !mEffector[pEffectorNodeId].mNode)
        return false;
    if (pEffector)
        *pEffector = mEffector[pEffectorNodeId];
    return true;
}

bool EkzControlSet::SetEffectorAux(EkzEffector::ENodeId pEffectorNodeId, EkzNode* pNode,
                                   EkzEffector::ESetId pEffectorSetId)
{
    if (!IsAuxSetId(pEffectorSetId) || !IsEffectorId(pEffectorNodeId))
        return false;
    // Sets 1 to 14 map to columns 0 to 13, and the same column number serves as the sub-index of
    // the back reference.
    const int lSlot = pEffectorSetId - 1;
    EkzNode*& lAux = mEffectorAux[pEffectorNodeId][lSlot];
    if (lAux)
        RemoveNodeLink(lAux, kEffectorAuxLinkKind, pEffectorNodeId, lSlot);
    lAux = pNode;
    // With a null node this does nothing, so clearing an entry needs no branch of its own.
    AddNodeLink(lAux, kEffectorAuxLinkKind, pEffectorNodeId, lSlot);
    return true;
}

bool EkzControlSet::GetEffectorAux(EkzEffector::ENodeId pEffectorNodeId, EkzNode** pNode,
                                   EkzEffector::ESetId pEffectorSetId) const
{
    if (!IsAuxSetId(pEffectorSetId) || !IsEffectorId(pEffectorNodeId))
        return false;
    EkzNode* lAux = mEffectorAux[pEffectorNodeId][pEffectorSetId - 1];
    if (!lAux)
        return false;
    if (pNode)
        *pNode = lAux;
    return true;
}

const char* EkzControlSet::GetEffectorNodeName(EkzEffector::ENodeId pEffectorNodeId)
{
    return IsEffectorId(pEffectorNodeId) ? kEffectorNames[pEffectorNodeId] : nullptr;
}

EkzEffector::ENodeId EkzControlSet::GetEffectorNodeId(const char* pEffectorNodeName)
{
    if (!pEffectorNodeName)
        return EkzEffector::eNodeIdInvalid;
    // The position in the name table is the id: "LeftKneeEffector" is found at 5, which is
    // eLeftKnee. The table must therefore stay in enum order.
    for (int i = 0; i < EkzEffector::eNodeIdCount; ++i)
    {
        if (std::strcmp(kEffectorNames[i], pEffectorNodeName) == 0)
            return static_cast<EkzEffector::ENodeId>(i);
    }
    return EkzEffector::eNodeIdInvalid;
}

// ---------------------------------------------------------------------------------------------
// Plugs.

namespace
{
// Must equal the base the plug adds when it tags its properties, or the ids read back here would
// be shifted.
const int kIdTagBase = 1000;

EkzNode* NodeSource(const EkzProperty& pProperty, int pIndex)
{
    // The criteria limit the lookup to EkzNode objects, which is what the static cast depends on.
    return static_cast<EkzNode*>(pProperty.GetSrcObject(EkzCriteria::ObjectType(EkzNode::ClassId), pIndex));
}
} // namespace

void EkzControlSet::FromPlug(EkzControlSetPlug* pPlug)
{
    if (!pPlug)
        return;
    // Releases the present nodes before the tables are refilled; a null plug has already returned,
    // leaving the set as it was.
    Reset();
    mType = pPlug->ControlSetType.Get();
    mUseAxis = pPlug->UseAxis.Get();

    for (size_t i = 0; i < pPlug->mControlSetLinkProperties.Size(); ++i)
    {
        const EkzProperty& lProperty = pPlug->mControlSetLinkProperties[i];
        // A tag of 1017 stands for slot 17. A tag below 1000 gives a negative id, and the property
        // is skipped.
        const int lId = lProperty.GetUserTag() - kIdTagBase;
        if (lId < 0)
            continue;
        EkzControlSetLink lLink;
        // A property without sources yields an empty link, and storing that also wipes a template
        // name that survived Reset.
        lLink.mNode = lProperty.GetSrcObjectCount() > 0 ? NodeSource(lProperty, 0) : nullptr;
        SetControlSetLink(static_cast<EkzCharacter::ENodeId>(lId), lLink);
    }

    for (size_t i = 0; i < pPlug->mEffectorProperties.Size(); ++i)
    {
        const EkzProperty& lProperty = pPlug->mEffectorProperties[i];
        const int lCount = lProperty.GetSrcObjectCount();
        const int lId = lProperty.GetUserTag() - kIdTagBase;
        if (lCount <= 0 || lId < 0)
            continue;
        const EkzEffector::ENodeId lEffectorId = static_cast<EkzEffector::ENodeId>(lId);
        // Auxiliary nodes come back in connection order, whatever sets they came from.
        for (int j = 0; j < lCount; ++j)
        {
            // Source 0 becomes the effector, source 1 auxiliary set 1, and so on. An effector
            // written with auxiliary sets 3 and 7 comes back with those nodes in sets 1 and 2.
            EkzNode* lNode = NodeSource(lProperty, j);
            if (j == 0)
            {
                EkzEffector lEffector;
                lEffector.mNode = lNode;
                SetEffector(lEffectorId, lEffector);
            }
            else
                SetEffectorAux(lEffectorId, lNode, static_cast<EkzEffector::ESetId>(j));
        }
    }
}

void EkzControlSet::ToPlug(EkzControlSetPlug* pPlug)
{
    if (!pPlug)
        return;
    EkzProperty& lType = pPlug->ControlSetType;
    const int lTypeValue = mType;
    lType.Set(&lTypeValue, eEkzEnum, true);
    EkzProperty& lUseAxis = pPlug->UseAxis;
    lUseAxis.Set(&mUseAxis, eEkzBool, true);

    for (size_t i = 0; i < pPlug->mControlSetLinkProperties.Size(); ++i)
    {
        EkzProperty& lProperty = pPlug->mControlSetLinkProperties[i];
        // Old sources go first, so writing twice does not add up connections and a slot that has
        // been emptied ends without any.
        lProperty.DisconnectAllSrcObject();
        const int lId = lProperty.GetUserTag() - kIdTagBase;
        EkzControlSetLink lLink;
        // GetControlSetLink also succeeds for a link with just a template name, hence the separate
        // test of the node.
        if (lId >= 0 && GetControlSetLink(static_cast<EkzCharacter::ENodeId>(lId), &lLink) && lLink.mNode)
            lProperty.ConnectSrcObject(lLink.mNode);
    }

    for (size_t i = 0; i < pPlug->mEffectorProperties.Size(); ++i)
    {
        EkzProperty& lProperty = pPlug->mEffectorProperties[i];
        lProperty.DisconnectAllSrcObject();
        const int lId = lProperty.GetUserTag() - kIdTagBase;
        // The tables are indexed directly below, without a getter to check the range.
        if (lId < 0 || !IsEffectorId(lId))
            continue;
        if (mEffector[lId].mNode)
            lProperty.ConnectSrcObject(mEffector[lId].mNode);
        // The effector node is connected before its auxiliary nodes because FromPlug tells them
        // apart by position alone.
        for (int j = 0; j < kAuxSetCount; ++j)
        {
            if (mEffectorAux[lId][j])
                lProperty.ConnectSrcObject(mEffectorAux[lId][j]);
        }
    }
}
