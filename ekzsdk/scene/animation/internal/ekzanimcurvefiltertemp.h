#ifndef EKZSDK_SCENE_ANIMATION_INTERNAL_EKZANIMCURVEFILTERTEMP_H
#define EKZSDK_SCENE_ANIMATION_INTERNAL_EKZANIMCURVEFILTERTEMP_H

#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/math/ekzmath.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"

class EkzAnimCurveNode;
class KFCurve;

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

// Splices the rebuilt records pSource[0..2] into the three Euler curves pTarget over
// [pStart, pStop], with whole-turn offsets that keep the untouched parts of pTarget continuous.
void EkzSpliceEulerCurves(KFCurve* const* pTarget, KFCurve* const* pSource, EkzTime pStart, EkzTime pStop,
                          EkzEuler::EOrder pOrder);
// The same without offsets, for any number of curves.
void EkzSpliceCurves(KFCurve* const* pTarget, KFCurve* const* pSource, int pCount, EkzTime pStart, EkzTime pStop);

// The first curve of every channel of the node, in channel order, the first pRoom of them into
// pCurves; the count of channels that have one.
int EkzFirstChannelCurves(EkzAnimCurveNode& pNode, EkzAnimCurve** pCurves, int pRoom);

#endif
