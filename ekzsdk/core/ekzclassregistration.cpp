#include "ekzsdk/core/ekzmanager.h"

// The one place where the object model calls up into the folders built on it: it names only
// their registration functions, each defined beside the classes it registers. The manager's
// other upward calls (EkzClassBinding) are defined in the folders they bind.
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/internal/ekzclassregistration.h"

namespace
{
// The root class is registered with the empty parent handle.
struct EkzNoParent
{
    static const EkzClassId ClassId;
};
const EkzClassId EkzNoParent::ClassId;
} // namespace

EkzClassRegistration::EkzClassRegistration(EkzManager& pManager)
    : mManager(pManager), mNextRow(1), mLastStep(0)
{
}

bool EkzClassRegistration::TakeRow(int pIndex)
{
    if (pIndex != mNextRow)
        return false;
    ++mNextRow;
    return true;
}

bool EkzClassRegistration::TakeStep(int pAfterIndex)
{
    if (pAfterIndex != mNextRow - 1 || pAfterIndex <= mLastStep)
        return false;
    mLastStep = pAfterIndex;
    return true;
}

void EkzClassRegistration::ApplyObjectTypePrefix(EkzClassId& pClassId, const char* pPrefix)
{
    if (pPrefix)
        pClassId.SetObjectTypePrefix(pPrefix);
}

void EkzRegisterCoreClasses(EkzClassRegistration& pRegistration)
{
#define EKZ_CLASS_FOLDER EKZ_CLASS_FOLDER_Core
#include "ekzsdk/core/internal/ekzregisterclasses.inc"
#undef EKZ_CLASS_FOLDER
}

void EkzManager::ClassInit()
{
    // The folders' rows interleave in the table: each call registers its folder's next run, so
    // the calls follow the table's sections (the rows of each run are in the comments).
    EkzClassRegistration lRegistration(*this);
    EkzRegisterCoreClasses(lRegistration);       // 1
    EkzRegisterSceneClasses(lRegistration);      // 2-3
    EkzRegisterGeometryClasses(lRegistration);   // 4
    EkzRegisterSceneClasses(lRegistration);      // 5
    EkzRegisterConstraintClasses(lRegistration); // 6-7
    EkzRegisterFileioClasses(lRegistration);     // 8
    EkzRegisterGeometryClasses(lRegistration);   // 9
    EkzRegisterFileioClasses(lRegistration);     // 10-11
    EkzRegisterSceneClasses(lRegistration);      // 12-27
    EkzRegisterAnimationClasses(lRegistration);  // 28-35, the curve set-up after 33
    EkzRegisterUtilsClasses(lRegistration);      // the message prefixes, after 35
    EkzRegisterFileioClasses(lRegistration);     // 36-37
    EkzRegisterUtilsClasses(lRegistration);      // 38-39
    EkzRegisterGeometryClasses(lRegistration);   // 40-43
    EkzRegisterConstraintClasses(lRegistration); // 44
    EkzRegisterSceneClasses(lRegistration);      // 45
    EkzRegisterShadingClasses(lRegistration);    // 46
    EkzRegisterGeometryClasses(lRegistration);   // 47-52
    EkzRegisterConstraintClasses(lRegistration); // 53-60
    EkzRegisterGeometryClasses(lRegistration);   // 61-84
    EkzRegisterShadingClasses(lRegistration);    // 85-94, the binding functions after 88
    EkzRegisterUtilsClasses(lRegistration);      // 95-99
}

void EkzManager::ClassRelease()
{
    EkzReleaseShadingClasses();
    EkzReleaseUtilsClasses();
    ReleaseClassRecords();
}
