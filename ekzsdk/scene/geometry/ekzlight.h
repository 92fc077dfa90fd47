#ifndef EKZSDK_SCENE_GEOMETRY_EKZLIGHT_H
#define EKZSDK_SCENE_GEOMETRY_EKZLIGHT_H

#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"

// Completed with the nodes, attributes, constraints and characters subsystem; for now its class
// handle, allocator, kind, intensity and decay.
class EkzLight : public EkzNodeAttribute
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // How the intensity falls off with the distance.
    enum EDecayType
    {
        eNone = 0,
        eLinear = 1,
        eQuadratic = 2,
        eCubic = 3
    };

    EType GetAttributeType() const override;

    EkzPropertyT<double> Intensity;
    EkzPropertyT<EDecayType> DecayType;

protected:
    EkzLight(EkzManager& pManager, const char* pName);
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
