// The animation folder's classes, registered in the class table's order, and what the manager
// needs of the animation classes.
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/internal/ekzclassbinding.h"
#include "ekzsdk/core/internal/ekzclassregistration.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvebase.h"
#include "ekzsdk/scene/animation/ekzanimcurvekfcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimevalclassic.h"
#include "ekzsdk/scene/animation/ekzanimevaluator.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzcollection.h"

namespace
{
// Curves are made through the one curve class, backed by keyframe curves: both statics designate the
// EkzAnimCurve record, while the "EkzAnimCurveKFCurve" record stays listed by name.
void AfterRow33()
{
    EkzAnimCurve::ClassId.Override(EkzAnimCurveKFCurve::Allocate);
    EkzAnimCurveKFCurve::ClassId = EkzAnimCurve::ClassId;
    EkzAnimCurve::ClassId.SetObjectTypePrefix("AnimCurve::");
    EkzAnimCurveKFCurve::ClassId.SetObjectTypePrefix("AnimCurve::");
    EkzAnimCurveKey::SetAllocatorFct(EkzAnimCurveKFCurveKey::AllocatorFct);
    EkzAnimCurveKey::SetCopyAllocatorFct(EkzAnimCurveKFCurveKey::CopyAllocatorFct);
    EkzAnimCurveKey::SetDeallocatorFct(EkzAnimCurveKFCurveKey::DeallocatorFct);
}
} // namespace

void EkzRegisterAnimationClasses(EkzClassRegistration& pRegistration)
{
#define EKZ_CLASS_FOLDER EKZ_CLASS_FOLDER_Animation
#include "ekzsdk/core/internal/ekzregisterclasses.inc"
#undef EKZ_CLASS_FOLDER
}

namespace EkzClassBinding
{
EkzObject* AsObject(EkzAnimEvaluator* pEvaluator)
{
    return pEvaluator;
}

void ResetEvaluator(EkzAnimEvaluator* pEvaluator)
{
    pEvaluator->Reset();
}
} // namespace EkzClassBinding
