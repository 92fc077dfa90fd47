/*
 * Keeps a skeleton attribute's type, its size, limb length and colour properties, and flags
 * telling which values were set explicitly. The type governs the rest: it decides whether a colour
 * may be set, whether it is saved, what Copy carries over and which type name and flags are
 * reported. Changes of type should therefore go through SetSkeletonType, which keeps the colour's
 * savable flag in step. Set the type before the colour, since a new skeleton is a root and refuses
 * one.
 */
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/geometry/ekznode.h"

namespace
{
// Root and effector fall outside this group; the colour rules in UpdateColorSavable,
// SetLimbNodeColor and Copy all rest on this test.
bool IsLimbType(EkzSkeleton::EType pType)
{
    return pType == EkzSkeleton::eLimb || pType == EkzSkeleton::eLimbNode;
}
} // namespace

EkzClassId EkzSkeleton::ClassId;

const char* EkzSkeleton::sSize = "Size";
const char* EkzSkeleton::sLimbLength = "LimbLength";
const double EkzSkeleton::sDefaultSize = 100.0;
const double EkzSkeleton::sDefaultLimbLength = 1.0;

EkzSkeleton::EkzSkeleton(EkzManager& pManager, const char* pName)
    : EkzNodeAttribute(pManager, pName), mSkeletonType(eRoot), mLimbLengthIsSet(false),
      mLimbNodeSizeIsSet(false), mLimbNodeColorIsSet(false), mSkeletonTypeIsSet(false)
{
}

EkzSkeleton::~EkzSkeleton() {}

EkzClassId EkzSkeleton::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzSkeleton::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzSkeleton>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzSkeleton* EkzSkeleton::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzSkeleton*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzSkeleton* EkzSkeleton::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzSkeleton*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzSkeleton::Construct(const EkzObject* pFrom)
{
    EkzNodeAttribute::Construct(pFrom);
    // Without a source the properties get their defaults. With one, their values are left as they
    // are, and just the type, the set flags and the colour's savable flag are reset.
    Reset(pFrom == nullptr);
}

void EkzSkeleton::ConstructProperties(bool pForceSet)
{
    EkzNodeAttribute::ConstructProperties(pForceSet);
    Size.StaticInit(this, sSize, EkzDoubleDT, sDefaultSize, pForceSet);
    LimbLength.StaticInit(this, sLimbLength, EkzDoubleDT, sDefaultLimbLength, pForceSet);
    // The flag can be changed only after StaticInit has set the property up.
    LimbLength.ModifyFlag(EkzPropertyFlags::eHidden, true);
}

void EkzSkeleton::Reset(bool pResetProperties)
{
    mSkeletonType = eRoot;
    // The colour follows the type even when the values are kept: a root never saves it.
    UpdateColorSavable();
    if (pResetProperties)
    {
        Color.Set(sDefaultColor);
        Size.Set(sDefaultSize);
        LimbLength.Set(sDefaultLimbLength);
    }
    // Defaults do not count as explicitly set, so the flags are cleared whether or not the values
    // were reset.
    mLimbLengthIsSet = false;
    mLimbNodeSizeIsSet = false;
    mLimbNodeColorIsSet = false;
    mSkeletonTypeIsSet = false;
}

void EkzSkeleton::UpdateColorSavable()
{
    // Works in both directions: going from eLimb to eRoot sets eNotSavable, and going back to a
    // limb type clears it.
    Color.ModifyFlag(EkzPropertyFlags::eNotSavable, !IsLimbType(mSkeletonType));
}

void EkzSkeleton::SetSkeletonType(EType pSkeletonType)
{
    mSkeletonType = pSkeletonType;
    // Choosing eRoot explicitly also raises the flag, which tells it apart from the eRoot a reset
    // leaves behind.
    mSkeletonTypeIsSet = true;
    UpdateColorSavable();
}

EkzSkeleton::EType EkzSkeleton::GetSkeletonType() const
{
    return mSkeletonType;
}

bool EkzSkeleton::GetSkeletonTypeIsSet() const
{
    return mSkeletonTypeIsSet;
}

EkzSkeleton::EType EkzSkeleton::GetSkeletonTypeDefaultValue() const
{
    return eRoot;
}

bool EkzSkeleton::SetLimbNodeColor(const EkzColor& pColor)
{
    // A refusal leaves both the colour and its set flag untouched.
    if (!IsLimbType(mSkeletonType))
        return false;
    Color.Set(EkzDouble3(pColor.mRed, pColor.mGreen, pColor.mBlue));
    mLimbNodeColorIsSet = true;
    return true;
}

EkzColor EkzSkeleton::GetLimbNodeColor() const
{
    const EkzDouble3 lColor = Color.Get();
    // The property keeps three components, so the fourth is filled with 1.0 whatever the colour
    // passed to SetLimbNodeColor held.
    return EkzColor(lColor[0], lColor[1], lColor[2], 1.0);
}

bool EkzSkeleton::GetLimbNodeColorIsSet() const
{
    return mLimbNodeColorIsSet;
}

EkzColor EkzSkeleton::GetLimbNodeColorDefaultValue() const
{
    return EkzColor(sDefaultColor[0], sDefaultColor[1], sDefaultColor[2], 1.0);
}

double EkzSkeleton::GetLimbLengthDefaultValue() const
{
    return sDefaultLimbLength;
}

double EkzSkeleton::GetLimbNodeSizeDefaultValue() const
{
    return sDefaultSize;
}

bool EkzSkeleton::IsSkeletonRoot() const
{
    // Judged by position in the node tree, not by mSkeletonType: a limb whose parent node carries
    // a mesh, or no attribute, is a root here, while an eRoot below another skeleton is not. Only
    // the first node holding the attribute is looked at, and without a node the answer is false.
    const EkzNode* lNode = GetNode(0);
    if (!lNode)
        return false;
    const EkzNode* lParent = lNode->GetParent();
    if (!lParent)
        return true;
    const EkzNodeAttribute* lAttribute = lParent->GetNodeAttribute();
    return !lAttribute || lAttribute->GetAttributeType() != EkzNodeAttribute::eSkeleton ||
           !lAttribute->Is<EkzSkeleton>();
}

EkzObject& EkzSkeleton::Copy(const EkzObject& pObject)
{
    if (!Copyable(pObject))
        return *this;
    const EkzSkeleton& lOther = static_cast<const EkzSkeleton&>(pObject);
    Reset(true);
    EkzNodeAttribute::Copy(pObject);
    // Called instead of assigning the member so that the colour's savable flag follows the copied
    // type.
    SetSkeletonType(lOther.mSkeletonType);
    if (lOther.mSkeletonType == eLimb)
        LimbLength.Set(lOther.LimbLength.Get());
    if (IsLimbType(lOther.mSkeletonType))
    {
        const EkzColor lColor = lOther.GetLimbNodeColor();
        Color.Set(EkzDouble3(lColor.mRed, lColor.mGreen, lColor.mBlue));
    }
    mLimbLengthIsSet = lOther.mLimbLengthIsSet;
    mLimbNodeSizeIsSet = lOther.mLimbNodeSizeIsSet;
    mLimbNodeColorIsSet = lOther.mLimbNodeColorIsSet;
    return *this;
}

const char* EkzSkeleton::GetTypeName() const
{
    // An effector reports the same name as a root, so the two cannot be told apart by name. A
    // value outside the enum matches no case and gives an empty string.
    switch (mSkeletonType)
    {
    case eRoot:
    case eEffector:
        return "Root";
    case eLimb:
        return "Limb";
    case eLimbNode:
        return "LimbNode";
    }
    return "";
}

EkzStringList EkzSkeleton::GetTypeFlags() const
{
    EkzStringList lFlags;
    // Both limb types yield the single flag "Skeleton", unlike GetTypeName, which separates them.
    // A value outside the enum yields an empty list.
    switch (mSkeletonType)
    {
    case eRoot:
    case eEffector:
        lFlags.Add("Null", 0);
        lFlags.Add("Skeleton", 0);
        lFlags.Add("Root", 0);
        break;
    case eLimb:
    case eLimbNode:
        lFlags.Add("Skeleton", 0);
        break;
    }
    return lFlags;
}

EkzNodeAttribute::EType EkzSkeleton::GetAttributeType() const
{
    return eSkeleton;
}
