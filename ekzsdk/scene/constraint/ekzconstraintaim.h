#ifndef EKZSDK_SCENE_CONSTRAINT_EKZCONSTRAINTAIM_H
#define EKZSDK_SCENE_CONSTRAINT_EKZCONSTRAINTAIM_H

#include "ekzsdk/core/math/ekzvectortypes.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"

// Orients the constrained object towards weighted sources with a world-up rule. Stored for file
// exchange; nothing evaluates it.
class EkzConstraintAim : public EkzConstraint
{
public:
    // The values of "WorldUpType"; stored in files.
    enum EWorldUp : int
    {
        eAimAtSceneUp = 0,
        eAimAtObjectUp = 1,
        eAimAtObjectRotationUp = 2,
        eAimAtVector = 3,
        eAimAtNone = 4,
        eAimAtCount = 5
    };

    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // Through the manager's factory; null without a manager, or a container without one.
    static EkzConstraintAim* Create(EkzManager* pManager, const char* pName);
    static EkzConstraintAim* Create(EkzObject* pContainer, const char* pName);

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
    // Replaces the world-up object; null leaves none.
    void SetWorldUpObject(EkzObject* pObject);
    // The first source of "World Up Object"; the read is announced.
    EkzObject* GetWorldUpObject() const;

    EkzPropertyT<EkzDouble3> RotationOffset;
    EkzPropertyT<EkzObject*> AimAtObjects;
    EkzPropertyT<EkzObject*> ConstrainedObject;
    EkzPropertyT<EWorldUp> WorldUpType;
    EkzPropertyT<EkzObject*> WorldUpObject;
    EkzPropertyT<EkzDouble3> WorldUpVector;
    EkzPropertyT<EkzDouble3> UpVector;
    EkzPropertyT<EkzDouble3> AimVector;
    EkzPropertyT<bool> AffectX;
    EkzPropertyT<bool> AffectY;
    EkzPropertyT<bool> AffectZ;

protected:
    EkzConstraintAim(EkzManager& pManager, const char* pName);
    ~EkzConstraintAim() override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
