#ifndef EKZSDK_SCENE_CONSTRAINT_EKZCONSTRAINT_H
#define EKZSDK_SCENE_CONSTRAINT_EKZCONSTRAINT_H

#include "ekzsdk/core/ekzobject.h"

// The base of every constraint and of the character: an object relating a constrained object to
// weighted sources. It keeps no pointers: every related object is a source of one of its
// reference properties, and each source's weight is a property named after the source.
class EkzConstraint : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // The constraint kinds; the values are stored in files.
    enum EType : int
    {
        eUnknown = 0,
        ePosition = 1,
        eRotation = 2,
        eScale = 3,
        eParent = 4,
        eSingleChainIK = 5,
        eAim = 6,
        eCharacter = 7,
        eCustom = 8
    };

    // Through the manager's factory; null without a manager, or a container without one.
    static EkzConstraint* Create(EkzManager* pManager, const char* pName);
    static EkzConstraint* Create(EkzObject* pContainer, const char* pName);

    virtual EType GetConstraintType() const;
    virtual EkzObject* GetConstrainedObject() const;
    virtual int GetConstraintSourceCount() const;
    virtual EkzObject* GetConstraintSource(int pIndex) const;

    // The value of the source's weight property; 100 for a null source or one without it.
    double GetSourceWeight(const EkzObject* pObject) const;

    EkzPropertyT<double> Weight;
    EkzPropertyT<bool> Active;
    EkzPropertyT<bool> Lock;

protected:
    EkzConstraint(EkzManager& pManager, const char* pName);
    ~EkzConstraint() override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

// The source's name followed by ".Weight": a source renamed later no longer finds its weight.
EkzString GetWeightPropertyName(const EkzObject* pObject);
// Finds or creates the source's weight property and sets it; nothing for a null argument.
void CreateWeightPropertyForSourceObject(EkzObject* pConstraint, const EkzObject* pObject, double pWeight);

#endif
