/*
 * Both Create overloads ask the manager for an object of ClassId, whose allocator is overridden at
 * registration with the keyframe curve's, so callers get a concrete curve although Allocate here
 * stays null.
 */
#include "ekzsdk/scene/animation/ekzanimcurve.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"

EkzClassId EkzAnimCurve::ClassId;
EkzObjectCreateProc EkzAnimCurve::Allocate = nullptr;

EkzAnimCurve::EkzAnimCurve(EkzManager& pManager, const char* pName) : EkzAnimCurveBase(pManager, pName) {}

EkzClassId EkzAnimCurve::GetClassId() const
{
    return ClassId;
}

EkzAnimCurve* EkzAnimCurve::Create(EkzManager* pManager, const char* pName)
{
    if (!pManager)
        return nullptr;
    return static_cast<EkzAnimCurve*>(pManager->CreateNewObjectFromClassId(ClassId, pName));
}

EkzAnimCurve* EkzAnimCurve::Create(EkzScene* pScene, const char* pName)
{
    // A null scene and a scene without a manager end in the same null result.
    EkzManager* lManager = pScene ? pScene->GetEkzManager() : nullptr;
    if (!lManager)
        return nullptr;
    return static_cast<EkzAnimCurve*>(lManager->CreateNewObjectFromClassId(ClassId, pName, pScene));
}
