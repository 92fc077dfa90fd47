#ifndef EKZSDK_SCENE_CONSTRAINT_EKZCONSTRAINTPARENT_H
#define EKZSDK_SCENE_CONSTRAINT_EKZCONSTRAINTPARENT_H

#include "ekzsdk/scene/constraint/ekzconstraint.h"

// Completed with the nodes, attributes, constraints and characters subsystem; for now its class handle and
// allocator only.
class EkzConstraintParent : public EkzConstraint
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzConstraintParent(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
