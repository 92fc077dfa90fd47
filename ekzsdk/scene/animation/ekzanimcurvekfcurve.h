#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMCURVEKFCURVE_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMCURVEKFCURVE_H

#include "ekzsdk/scene/animation/ekzanimcurve.h"

// Completed with the animation subsystem; for now its class handle and allocator, and a curve
// without keys until the curve engine holds them.
class EkzAnimCurveKFCurve : public EkzAnimCurve
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    int KeyGetCount() const override;
    void KeyModifyBegin() override;
    void KeyModifyEnd() override;
    void KeyMultValue(int pKeyIndex, float pMultValue) override;
    void KeyMultTangent(int pKeyIndex, float pMultValue) override;

protected:
    EkzAnimCurveKFCurve(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

// The key implementation of the keyframe-curve-backed curve; its key record comes with the
// curve engine.
class EkzAnimCurveKFCurveKey : public EkzAnimCurveKey_Impl
{
public:
    // The three hooks of EkzAnimCurveKey: a new implementation, a copy of one (null for null),
    // and freeing one (nothing for null).
    static EkzAnimCurveKey_Impl* AllocatorFct();
    static EkzAnimCurveKey_Impl* CopyAllocatorFct(EkzAnimCurveKey_Impl* pImpl);
    static void DeallocatorFct(EkzAnimCurveKey_Impl* pImpl);
};

#endif
