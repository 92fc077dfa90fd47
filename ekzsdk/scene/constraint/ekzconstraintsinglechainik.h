#ifndef EKZSDK_SCENE_CONSTRAINT_EKZCONSTRAINTSINGLECHAINIK_H
#define EKZSDK_SCENE_CONSTRAINT_EKZCONSTRAINTSINGLECHAINIK_H

#include "ekzsdk/core/math/ekzvectortypes.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"

// An inverse-kinematics chain: first and end joints, effector, weighted pole-vector objects, a
// pole vector, a twist and the solver settings. Stored for file exchange; nothing evaluates it.
// The base's accessors stay: it has no constrained object and no sources.
class EkzConstraintSingleChainIK : public EkzConstraint
{
public:
    // The values of "SolverType", "PoleVectorType" and "EvaluateTSAnim"; stored in files.
    enum ESolverMode : int
    {
        eRotatePlane = 0,
        eSingleChain = 1
    };
    enum EPoleVectorMode : int
    {
        eVector = 0,
        eObject = 1
    };
    enum EEvaluationMode : int
    {
        eNeverTS = 0,
        eAutoDetect = 1,
        eAlwaysTS = 2
    };

    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // Through the manager's factory; null without a manager, or a container without one.
    static EkzConstraintSingleChainIK* Create(EkzManager* pManager, const char* pName);
    static EkzConstraintSingleChainIK* Create(EkzObject* pContainer, const char* pName);

    EType GetConstraintType() const override;

    // Connects the object and sets its weight property; nothing for null.
    void AddPoleVectorObject(EkzObject* pObject, double pWeight = 100.0);
    int GetConstraintPoleVectorCount() const;
    // Null outside 0 to count-1.
    EkzObject* GetPoleVectorObject(int pIndex) const;
    // 100 for null or an object without a weight property.
    double GetPoleVectorObjectWeight(const EkzObject* pObject) const;

    // Each replaces the property's object; null leaves none. The getters announce the read.
    void SetFirstJointObject(EkzObject* pObject);
    EkzObject* GetFirstJointObject() const;
    void SetEndJointObject(EkzObject* pObject);
    EkzObject* GetEndJointObject() const;
    void SetEffectorObject(EkzObject* pObject);
    EkzObject* GetEffectorObject() const;

    EkzPropertyT<EPoleVectorMode> PoleVectorType;
    EkzPropertyT<ESolverMode> SolverType;
    EkzPropertyT<EEvaluationMode> EvaluateTSAnim;
    EkzPropertyT<EkzObject*> PoleVectorObjects;
    EkzPropertyT<EkzDouble3> PoleVector;
    EkzPropertyT<double> Twist;
    EkzPropertyT<EkzObject*> FirstJointObject;
    EkzPropertyT<EkzObject*> EndJointObject;
    EkzPropertyT<EkzObject*> EffectorObject;

protected:
    EkzConstraintSingleChainIK(EkzManager& pManager, const char* pName);
    ~EkzConstraintSingleChainIK() override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
