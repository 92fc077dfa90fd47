#ifndef EKZSDK_CORE_INTERNAL_EKZCLASSREGISTRATION_H
#define EKZSDK_CORE_INTERNAL_EKZCLASSREGISTRATION_H

#include "ekzsdk/core/ekzclassid.h"
#include "ekzsdk/core/ekzmanager.h"

// Registers the rows of the class table strictly in index order. The folders' rows interleave in
// the table, so each folder's registration function expands its own rows and registers them from
// the cursor on, as long as they follow one another: one call registers the folder's next run of
// rows. A call made out of turn registers nothing, and the rows after the cursor then stay
// unregistered, which the registry tests see at once.
class EkzClassRegistration
{
public:
    explicit EkzClassRegistration(EkzManager& pManager);

    EkzManager& GetManager() const { return mManager; }
    // True when row pIndex is the next one to register; the cursor then moves past it.
    bool TakeRow(int pIndex);
    // True, once, when the row just registered is pAfterIndex: its extra set-up runs then.
    bool TakeStep(int pAfterIndex);
    // The index of the next row to register: one past the last row once all are.
    int GetNextRow() const { return mNextRow; }

    // A null prefix in the table means that none is set.
    static void ApplyObjectTypePrefix(EkzClassId& pClassId, const char* pPrefix);

private:
    EkzManager& mManager;
    int mNextRow;
    int mLastStep;
};

// The registration function of each folder, called by EkzManager::ClassInit in the table's order.
// Each is defined in its folder, beside the classes it registers.
void EkzRegisterCoreClasses(EkzClassRegistration& pRegistration);
void EkzRegisterSceneClasses(EkzClassRegistration& pRegistration);
void EkzRegisterGeometryClasses(EkzClassRegistration& pRegistration);
void EkzRegisterShadingClasses(EkzClassRegistration& pRegistration);
void EkzRegisterAnimationClasses(EkzClassRegistration& pRegistration);
void EkzRegisterConstraintClasses(EkzClassRegistration& pRegistration);
void EkzRegisterFileioClasses(EkzClassRegistration& pRegistration);
void EkzRegisterUtilsClasses(EkzClassRegistration& pRegistration);

// What the folders undo when the last manager releases the classes, called by
// EkzManager::ClassRelease before the records are freed.
void EkzReleaseShadingClasses();
void EkzReleaseUtilsClasses();

// The folders that the class table's sections name (EKZ_CLASS_IN), for ekzregisterclasses.inc.
#define EKZ_CLASS_FOLDER_Core 1
#define EKZ_CLASS_FOLDER_Scene 2
#define EKZ_CLASS_FOLDER_Geometry 3
#define EKZ_CLASS_FOLDER_Shading 4
#define EKZ_CLASS_FOLDER_Animation 5
#define EKZ_CLASS_FOLDER_Constraint 6
#define EKZ_CLASS_FOLDER_Fileio 7
#define EKZ_CLASS_FOLDER_Utils 8

#endif
