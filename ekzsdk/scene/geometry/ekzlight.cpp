#include "ekzsdk/scene/geometry/ekzlight.h"

#include "ekzsdk/core/ekzdatatypes.h"

EkzClassId EkzLight::ClassId;

EkzLight::EkzLight(EkzManager& pManager, const char* pName) : EkzNodeAttribute(pManager, pName) {}

EkzClassId EkzLight::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzLight::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzLight>(pManager, pName, pFrom);
}

EkzNodeAttribute::EType EkzLight::GetAttributeType() const
{
    return eLight;
}

void EkzLight::ConstructProperties(bool pForceSet)
{
    EkzNodeAttribute::ConstructProperties(pForceSet);
    Intensity.StaticInit(this, "Intensity", EkzDoubleDT, 100.0, pForceSet, EkzPropertyFlags::eAnimatable);
    DecayType.StaticInit(this, "DecayType", EkzEnumDT, eNone, pForceSet);
    // Every construction offers the labels; a label already there is refused.
    EkzProperty lDecayType = DecayType;
    lDecayType.AddEnumValue("None");
    lDecayType.AddEnumValue("Linear");
    lDecayType.AddEnumValue("Quadratic");
    lDecayType.AddEnumValue("Cubic");
}
