/*
 * Implements a blend shape target: two mode properties, an array of control point indices, and the
 * connection to the channel that uses it. The channel is not stored in a member but looked up
 * among the destination connections, and the base geometry is found by walking on from there. Copy
 * and Clone differ in that connection, so a change to one should be checked against the other.
 */
#include "ekzsdk/scene/geometry/ekzshape.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/internal/ekzdeformerhelpers.h"

EkzClassId EkzShape::ClassId;

EkzShape::EkzShape(EkzManager& pManager, const char* pName) : EkzGeometryBase(pManager, pName) {}

EkzShape::~EkzShape() {}

EkzClassId EkzShape::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzShape::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzShape>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzShape* EkzShape::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzShape*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzShape* EkzShape::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzShape*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzShape::ConstructProperties(bool pForceSet)
{
    EkzGeometryBase::ConstructProperties(pForceSet);
    // With these defaults a new shape is legacy style, so IsAbsoluteMode stays false until
    // SetLegacyStyle(false) is called.
    LegacyStyle.StaticInit(this, "LegacyStyle", EkzBoolDT, true, pForceSet);
    AbsoluteMode.StaticInit(this, "AbsoluteMode", EkzBoolDT, false, pForceSet);
}

EkzNodeAttribute::EType EkzShape::GetAttributeType() const
{
    return eShape;
}

EkzStringList EkzShape::GetTypeFlags() const
{
    EkzStringList lFlags;
    lFlags.Add("Shape", 0);
    return lFlags;
}

void EkzShape::SetLegacyStyle(bool pLegacyStyle)
{
    // An unchanged value skips the property's Set altogether.
    if (LegacyStyle.Get() != pLegacyStyle)
        LegacyStyle.Set(pLegacyStyle);
}

bool EkzShape::IsLegacyStyle() const
{
    return LegacyStyle.Get();
}

void EkzShape::SetAbsoluteMode(bool pAbsoluteMode)
{
    if (AbsoluteMode.Get() != pAbsoluteMode)
        AbsoluteMode.Set(pAbsoluteMode);
}

bool EkzShape::IsAbsoluteMode() const
{
    // The stored property can differ from this answer: after SetAbsoluteMode(true) on a new shape
    // the property holds true, yet this returns false until the legacy style is turned off.
    return !IsLegacyStyle() && AbsoluteMode.Get();
}

bool EkzShape::SetBlendShapeChannel(EkzBlendShapeChannel* pBlendShapeChannel)
{
    return SetSingleDestination(*this, EkzBlendShapeChannel::ClassId, pBlendShapeChannel);
}

EkzBlendShapeChannel* EkzShape::GetBlendShapeChannel() const
{
    return static_cast<EkzBlendShapeChannel*>(
        RootProperty.GetDstObject(EkzCriteria::ObjectType(EkzBlendShapeChannel::ClassId), 0));
}

EkzGeometry* EkzShape::GetBaseGeometry()
{
    // Walks from shape to channel, from channel to blend shape, and from there to the geometry,
    // testing each link before following it.
    EkzBlendShapeChannel* lChannel = GetBlendShapeChannel();
    EkzBlendShape* lBlendShape = lChannel ? lChannel->GetBlendShapeDeformer() : nullptr;
    return lBlendShape ? lBlendShape->GetGeometry() : nullptr;
}

int EkzShape::GetControlPointIndicesCount() const
{
    return mControlPointIndices.GetCount();
}

int* EkzShape::GetControlPointIndices() const
{
    return mControlPointIndices.GetArray();
}

void EkzShape::SetControlPointIndicesCount(int pCount)
{
    // The count alone is not enough to return early. Three entries in room for eight still go on
    // when three are asked for, so that Compact can trim the spare room.
    if (pCount < 0 ||
        (pCount == mControlPointIndices.GetCount() && pCount == mControlPointIndices.GetCapacity()))
        return;
    if (pCount == 0)
    {
        mControlPointIndices.Clear();
        return;
    }
    mControlPointIndices.Resize(pCount);
    mControlPointIndices.Compact();
}

void EkzShape::AddControlPointIndex(int pIndex)
{
    if (pIndex >= 0)
        mControlPointIndices.Add(pIndex);
}

void EkzShape::Reset()
{
    mControlPointIndices.Clear();
}

void EkzShape::Compact()
{
    mControlPointIndices.Compact();
    EkzGeometryBase::Compact();
}

EkzObject& EkzShape::Copy(const EkzObject& pObject)
{
    // A self-copy has to leave before Reset, which would free the index array that is to be
    // copied.
    if (&pObject == this || !Copyable(pObject))
        return *this;
    const EkzShape& lOther = static_cast<const EkzShape&>(pObject);
    Reset();
    EkzGeometryBase::Copy(pObject);
    // While a clone is being made the channel is left alone. In a plain copy, a source without a
    // channel is skipped, because passing null to SetBlendShapeChannel would detach this shape
    // from its own.
    if (!GetObjectFlags(eCopyCalledByClone))
    {
        if (EkzBlendShapeChannel* lChannel = lOther.GetBlendShapeChannel())
            SetBlendShapeChannel(lChannel);
    }
    mControlPointIndices = lOther.mControlPointIndices;
    return *this;
}

EkzObject* EkzShape::Clone(ECloneType pCloneType, EkzObject* pContainer, void* pSet) const
{
    // Only deep clones take the path below; the other kinds are left to the base class.
    if (pCloneType != eDeepClone)
        return EkzGeometryBase::Clone(pCloneType, pContainer, pSet);
    EkzShape* lClone = EkzDeepClone::Make(
        *this, pContainer, [&](EkzShape& pClone) { EkzDeepClone::CopyInClone(pClone, *this); });
    // The pair of original and clone is entered in the set only when a clone was made. The
    // const_cast merely lets this const method pass itself as the original.
    if (lClone)
        EkzDeepClone::Enter(pSet, const_cast<EkzShape*>(this), lClone);
    return lClone;
}
