#ifndef EKZSDK_SCENE_CONSTRAINT_EKZCONSTRAINTSCALE_H
#define EKZSDK_SCENE_CONSTRAINT_EKZCONSTRAINTSCALE_H

#include "ekzsdk/core/math/ekzvectortypes.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"

// Ties the scale of the constrained object to weighted sources, per axis and with an offset.
// Stored for file exchange; nothing evaluates it.
class EkzConstraintScale : public EkzConstraint
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // Through the manager's factory; null without a manager, or a container without one.
    static EkzConstraintScale* Create(EkzManager* pManager, const char* pName);
    static EkzConstraintScale* Create(EkzObject* pContainer, const char* pName);

    EType GetConstraintType() const override;
    // The first source of "Constrained Object"; the read is announced.
    EkzObject* GetConstrainedObject() const override;
    int GetConstraintSourceCount() const override;
    // Null outside 0 to count-1.
    EkzObject* GetConstraintSource(int pIndex) const override;

    // Connects the source and sets its weight property; nothing for null.
    void AddConstraintSource(EkzObject* pObject, double pWeight = 100.0);
    // Replaces the constrained object; null leaves none.
    void SetConstrainedObject(EkzObject* pObject);

    EkzPropertyT<bool> AffectX;
    EkzPropertyT<bool> AffectY;
    EkzPropertyT<bool> AffectZ;
    EkzPropertyT<EkzDouble3> Scaling;
    EkzPropertyT<EkzObject*> ConstraintSources;
    EkzPropertyT<EkzObject*> ConstrainedObject;

protected:
    EkzConstraintScale(EkzManager& pManager, const char* pName);
    ~EkzConstraintScale() override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
