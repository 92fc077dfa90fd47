#ifndef EKZSDK_SCENE_CONSTRAINT_EKZCONSTRAINTAIM_H
#define EKZSDK_SCENE_CONSTRAINT_EKZCONSTRAINTAIM_H

#include "ekzsdk/scene/constraint/ekzconstraint.h"

// Completed with the nodes, attributes, constraints and characters subsystem; for now its class handle and
// allocator only.
class EkzConstraintAim : public EkzConstraint
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzConstraintAim(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
