#include "ekzsdk/scene/constraint/ekzcharacter.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/scene/constraint/ekzcontrolset.h"
#include "ekzsdk/scene/geometry/ekznode.h"

namespace
{
// Link kind of a character's own body slot in the node's back references.
const int kCharacterLinkKind = 0;

bool IsSlotId(int pCharacterNodeId)
{
    return static_cast<unsigned int>(pCharacterNodeId) <
           static_cast<unsigned int>(EkzCharacter::eNodeIdCount);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Link record.

EkzCharacterLink::EkzCharacterLink()
{
    Reset();
}

void EkzCharacterLink::Reset()
{
    mNode = nullptr;
    mTemplateName.Clear();
    mOffsetT = EkzVector4(0.0, 0.0, 0.0, 1.0);
    mOffsetR = EkzVector4(0.0, 0.0, 0.0, 1.0);
    mOffsetS = EkzVector4(1.0, 1.0, 1.0, 1.0);
    mParentROffset = EkzVector4(0.0, 0.0, 0.0, 1.0);
    mHasRotSpace = false;
    mRLimits = EkzLimits();
    mPreRotation = EkzVector4(0.0, 0.0, 0.0, 1.0);
    mPostRotation = EkzVector4(0.0, 0.0, 0.0, 1.0);
    mRotOrder = 0;
    mAxisLen = 1.0;
}

// ---------------------------------------------------------------------------------------------
// Character.

EkzClassId EkzCharacter::ClassId;

EkzCharacter::EkzCharacter(EkzManager& pManager, const char* pName)
    : EkzConstraint(pManager, pName), mControlSet(nullptr)
{
    // Last, so that nothing after it can fail and leave it behind.
    mControlSet = EkzNew<EkzControlSet>();
    mControlSet->mCharacter = this;
}

EkzCharacter::~EkzCharacter()
{
    // Destruct has released it; this covers a character taken down without it.
    EkzDelete(mControlSet);
    mControlSet = nullptr;
}

EkzClassId EkzCharacter::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzCharacter::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzCharacter>(pManager, pName, pFrom);
}

void EkzCharacter::Destruct(bool pRecursive)
{
    // No node may keep a pointer to this character once it is gone. While the manager wipes
    // everything the nodes may be gone already: they are left alone then.
    if (GetWipeMode())
    {
        for (int i = 0; i < eNodeIdCount; ++i)
            mSlotLinks[i].mNode = nullptr;
        if (mControlSet)
            mControlSet->mCharacter = nullptr;
    }
    Reset();
    EkzDelete(mControlSet);
    mControlSet = nullptr;
    EkzConstraint::Destruct(pRecursive);
}

void EkzCharacter::Reset()
{
    SetInitialName("");
    for (int i = 0; i < eNodeIdCount; ++i)
    {
        EkzCharacterLink& lLink = mSlotLinks[i];
        if (lLink.mNode)
            lLink.mNode->RemoveCharacterLink(this, kCharacterLinkKind, i, 0);
        lLink.Reset();
    }
    if (mControlSet)
        mControlSet->Reset();
}

bool EkzCharacter::SetCharacterLink(ENodeId pCharacterNodeId, const EkzCharacterLink& pCharacterLink, bool)
{
    if (!IsSlotId(pCharacterNodeId))
        return false;
    EkzCharacterLink& lLink = mSlotLinks[pCharacterNodeId];
    if (lLink.mNode)
        lLink.mNode->RemoveCharacterLink(this, kCharacterLinkKind, pCharacterNodeId, 0);
    lLink = pCharacterLink;
    if (lLink.mNode)
        lLink.mNode->AddCharacterLink(this, kCharacterLinkKind, pCharacterNodeId, 0);
    return true;
}

bool EkzCharacter::GetCharacterLink(ENodeId pCharacterNodeId, EkzCharacterLink* pCharacterLink) const
{
    if (!IsSlotId(pCharacterNodeId))
        return false;
    const EkzCharacterLink& lLink = mSlotLinks[pCharacterNodeId];
    if (!lLink.mNode && lLink.mTemplateName.IsEmpty())
        return false;
    if (pCharacterLink)
        *pCharacterLink = lLink;
    return true;
}

EkzCharacterLink* EkzCharacter::GetCharacterLinkPtr(ENodeId pCharacterNodeId)
{
    return IsSlotId(pCharacterNodeId) ? &mSlotLinks[pCharacterNodeId] : nullptr;
}

EkzControlSet& EkzCharacter::GetControlSet()
{
    return *mControlSet;
}

const EkzControlSet& EkzCharacter::GetControlSet() const
{
    return *mControlSet;
}
