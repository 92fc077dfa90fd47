#ifndef EKZSDK_SCENE_ANIMATION_INTERNAL_EKZANIMCURVEFILTERTEMP_H
#define EKZSDK_SCENE_ANIMATION_INTERNAL_EKZANIMCURVEFILTERTEMP_H

#include "ekzsdk/scene/animation/ekzanimcurve.h"

// A working curve for one filter call: made in the scene of the curve it copies, or in its
// manager when that curve is in no scene, and destroyed whatever way the call ends.
class EkzFilterTempCurve
{
public:
    EkzFilterTempCurve(EkzAnimCurve& pLike, bool pWithKeys);
    ~EkzFilterTempCurve();
    EkzFilterTempCurve(const EkzFilterTempCurve&) = delete;
    EkzFilterTempCurve& operator=(const EkzFilterTempCurve&) = delete;

    EkzAnimCurve* Get() const { return mCurve; }

private:
    EkzAnimCurve* mCurve;
};

#endif
