#ifndef EKZSDK_SCENE_CONSTRAINT_EKZCONSTRAINTCUSTOM_H
#define EKZSDK_SCENE_CONSTRAINT_EKZCONSTRAINTCUSTOM_H

#include "ekzsdk/scene/constraint/ekzconstraint.h"

// A constraint of an application-defined kind: only the base's properties, kept for file
// exchange.
class EkzConstraintCustom : public EkzConstraint
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // Through the manager's factory; null without a manager, or a container without one.
    static EkzConstraintCustom* Create(EkzManager* pManager, const char* pName);
    static EkzConstraintCustom* Create(EkzObject* pContainer, const char* pName);

    EType GetConstraintType() const override;

protected:
    EkzConstraintCustom(EkzManager& pManager, const char* pName);
    ~EkzConstraintCustom() override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
