#ifndef EKZSDK_SCENE_CONSTRAINT_INTERNAL_EKZCONSTRAINTKINDS_H
#define EKZSDK_SCENE_CONSTRAINT_INTERNAL_EKZCONSTRAINTKINDS_H

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/math/ekzvectortypes.h"

// What the constraint kinds share besides their base.
namespace EkzConstraintKinds
{
// The first source object of a reference property, after the read is announced; null when none.
inline EkzObject* ReadReference(const EkzPropertyT<EkzObject*>& pProperty)
{
    if (!pProperty.IsValid())
        return nullptr;
    pProperty.NotifyGet();
    return pProperty.GetSrcObject(0);
}

// The source object at the index, null out of range.
inline EkzObject* SourceAt(const EkzProperty& pProperty, int pIndex)
{
    if (pIndex < 0 || pIndex >= pProperty.GetSrcObjectCount())
        return nullptr;
    return pProperty.GetSrcObject(pIndex);
}

// The properties of the position, rotation and scale constraints, in their creation order; the
// offset starts at zero for all three, the scaling too, as files expect.
inline void ConstructAxisProperties(EkzObject* pConstraint, EkzPropertyT<EkzObject*>& pConstrained,
                                    EkzPropertyT<EkzObject*>& pSources, EkzPropertyT<bool>* const (&pAffect)[3],
                                    EkzPropertyT<EkzDouble3>& pOffset, const char* pOffsetName, bool pForceSet)
{
    static const char* const kAffectNames[] = {"AffectX", "AffectY", "AffectZ"};
    pConstrained.StaticInit(pConstraint, "Constrained Object", EkzReferenceObjectDT, nullptr, pForceSet);
    pSources.StaticInit(pConstraint, "Source", EkzReferenceObjectDT, nullptr, pForceSet);
    for (int i = 0; i < 3; ++i)
        pAffect[i]->StaticInit(pConstraint, kAffectNames[i], EkzBoolDT, true, pForceSet);
    pOffset.StaticInit(pConstraint, pOffsetName, EkzDouble3DT, EkzDouble3(0.0, 0.0, 0.0), pForceSet,
                       EkzPropertyFlags::eAnimatable);
}

// Create through the manager's factory, unconnected or connected to the container.
template <class T> T* Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<T*>(pManager->CreateNewObjectFromClassId(T::ClassId, pName)) : nullptr;
}

template <class T> T* Create(EkzObject* pContainer, const char* pName)
{
    EkzManager* lManager = pContainer ? pContainer->GetEkzManager() : nullptr;
    return lManager ? static_cast<T*>(lManager->CreateNewObjectFromClassId(T::ClassId, pName, pContainer))
                    : nullptr;
}
} // namespace EkzConstraintKinds

#endif
