#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMCURVE_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMCURVE_H

#include "ekzsdk/scene/animation/ekzanimcurvebase.h"

// Completed with the animation subsystem; for now its class handle, allocator and the key changes
// that scale a curve.
class EkzAnimCurve : public EkzAnimCurveBase
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    // Abstract: never assigned, so the class makes no objects.
    static EkzObjectCreateProc Allocate;

    // Appended after the curve base's virtual operations. Begin and End bracket a series of key
    // changes; the two products take the key's index.
    virtual void KeyModifyBegin() = 0;
    virtual void KeyModifyEnd() = 0;
    virtual void KeyMultValue(int pKeyIndex, float pMultValue) = 0;
    virtual void KeyMultTangent(int pKeyIndex, float pMultValue) = 0;

protected:
    EkzAnimCurve(EkzManager& pManager, const char* pName);
};

// The data of one curve key; the implementations come with the curve classes.
class EkzAnimCurveKey_Impl
{
public:
    virtual ~EkzAnimCurveKey_Impl();
};

// A curve key keeps its data in an implementation made through three process-wide hooks; the
// first manager installs them when it registers the classes.
class EkzAnimCurveKey
{
public:
    typedef EkzAnimCurveKey_Impl* (*AllocatorFct)();
    typedef EkzAnimCurveKey_Impl* (*CopyAllocatorFct)(EkzAnimCurveKey_Impl*);
    typedef void (*DeallocatorFct)(EkzAnimCurveKey_Impl*);

    static void SetAllocatorFct(AllocatorFct pAllocatorFct);
    static void SetCopyAllocatorFct(CopyAllocatorFct pCopyAllocatorFct);
    static void SetDeallocatorFct(DeallocatorFct pDeallocatorFct);

    static AllocatorFct mAllocatorFct;
    static CopyAllocatorFct mCopyAllocatorFct;
    static DeallocatorFct mDeallocatorFct;
};

#endif
