/*
 * Keeps the channels of a blend shape purely as connections: channels are sources of the root
 * property and the deformed geometry is a destination, so no member list has to be held in step.
 * Adding, removing and counting are edits or queries on those connections. Reset empties the
 * channel list, and both Copy and a deep Clone start from it before they rebuild the channels one
 * by one. Copy creates and fills the new channels itself, while Clone has them cloned through the
 * shared set.
 */
#include "ekzsdk/scene/geometry/ekzblendshape.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/internal/ekzdeformerhelpers.h"

EkzClassId EkzBlendShape::ClassId;

EkzBlendShape::EkzBlendShape(EkzManager& pManager, const char* pName) : EkzDeformer(pManager, pName) {}

EkzBlendShape::~EkzBlendShape() {}

EkzClassId EkzBlendShape::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzBlendShape::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzBlendShape>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzBlendShape* EkzBlendShape::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzBlendShape*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzBlendShape* EkzBlendShape::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzBlendShape*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

EkzDeformer::EDeformerType EkzBlendShape::GetDeformerType() const
{
    return eBlendShape;
}

EkzStringList EkzBlendShape::GetTypeFlags() const
{
    EkzStringList lFlags;
    lFlags.Add("Deformer", 0);
    return lFlags;
}

bool EkzBlendShape::SetGeometry(EkzGeometry* pGeometry)
{
    return SetSingleDestination(*this, EkzGeometry::ClassId, pGeometry);
}

EkzGeometry* EkzBlendShape::GetGeometry() const
{
    return static_cast<EkzGeometry*>(
        RootProperty.GetDstObject(EkzCriteria::ObjectType(EkzGeometry::ClassId), 0));
}

bool EkzBlendShape::AddBlendShapeChannel(EkzBlendShapeChannel* pBlendShapeChannel)
{
    return pBlendShapeChannel && RootProperty.ConnectSrcObject(pBlendShapeChannel);
}

EkzBlendShapeChannel* EkzBlendShape::RemoveBlendShapeChannel(EkzBlendShapeChannel* pBlendShapeChannel)
{
    // Tested first so that a channel belonging to another blend shape gives null and nothing is
    // disconnected.
    if (!pBlendShapeChannel || !RootProperty.IsConnectedSrcObject(pBlendShapeChannel))
        return nullptr;
    return RootProperty.DisconnectSrcObject(pBlendShapeChannel) ? pBlendShapeChannel : nullptr;
}

int EkzBlendShape::GetBlendShapeChannelCount() const
{
    return RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzBlendShapeChannel::ClassId));
}

EkzBlendShapeChannel* EkzBlendShape::GetBlendShapeChannel(int pIndex)
{
    // The count uses the same class filter as the fetch below, so an index counts channels only,
    // not other sources of the root property.
    if (pIndex < 0 || pIndex >= GetBlendShapeChannelCount())
        return nullptr;
    return static_cast<EkzBlendShapeChannel*>(
        RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzBlendShapeChannel::ClassId), pIndex));
}

const EkzBlendShapeChannel* EkzBlendShape::GetBlendShapeChannel(int pIndex) const
{
    // The cast only reaches the other overload, which changes nothing, so the range test lives in
    // one place.
    return const_cast<EkzBlendShape*>(this)->GetBlendShapeChannel(pIndex);
}

void EkzBlendShape::Reset()
{
    // Runs from the last channel down, so a disconnection never shifts an index still to be
    // visited. The first refusal ends the loop and leaves that channel and those before it
    // connected.
    for (int i = GetBlendShapeChannelCount() - 1; i >= 0; --i)
    {
        EkzBlendShapeChannel* lChannel = GetBlendShapeChannel(i);
        if (!lChannel || !RootProperty.DisconnectSrcObject(lChannel))
            break;
    }
}

EkzObject& EkzBlendShape::Copy(const EkzObject& pObject)
{
    // The self test has to precede Reset, which would otherwise drop the very channels that are
    // about to be read.
    if (&pObject == this || !Copyable(pObject))
        return *this;
    const EkzBlendShape& lOther = static_cast<const EkzBlendShape&>(pObject);
    Reset();
    EkzDeformer::Copy(pObject);
    EkzManager* lManager = GetEkzManager();
    const int lCount = lOther.GetBlendShapeChannelCount();
    for (int i = 0; i < lCount && lManager; ++i)
    {
        const EkzBlendShapeChannel* lFrom = lOther.GetBlendShapeChannel(i);
        EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(lManager, "");
        if (!lFrom || !lChannel)
            continue;
        // The channel's own Copy makes new shapes as well, so the two blend shapes end up sharing
        // neither channels nor targets.
        lChannel->Copy(*lFrom);
        AddBlendShapeChannel(lChannel);
    }
    return *this;
}

EkzObject* EkzBlendShape::Clone(ECloneType pCloneType, EkzObject* pContainer, void* pSet) const
{
    if (pCloneType != eDeepClone)
        return EkzDeformer::Clone(pCloneType, pContainer, pSet);
    return EkzDeepClone::Make(
        *this, pContainer,
        [&](EkzBlendShape& pClone)
        {
            pClone.Reset();
            // Calls the base class's Copy on purpose. This class's Copy would create channels of
            // its own, and the loop below would then add a second set.
            pClone.EkzDeformer::Copy(*this);
            const int lCount = GetBlendShapeChannelCount();
            for (int i = 0; i < lCount; ++i)
            {
                const EkzBlendShapeChannel* lChannel = GetBlendShapeChannel(i);
                EkzBlendShapeChannel* lChannelClone =
                    EkzDeepClone::SubClone<EkzBlendShapeChannel>(lChannel, pContainer, pSet);
                if (!lChannelClone)
                    continue;
                pClone.AddBlendShapeChannel(lChannelClone);
                // Records the source channel and its clone as a pair in the caller's set; the
                // const_cast is only there to fit the signature.
                EkzDeepClone::Enter(pSet, const_cast<EkzBlendShapeChannel*>(lChannel), lChannelClone);
            }
        });
}
