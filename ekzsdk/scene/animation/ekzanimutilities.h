#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMUTILITIES_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMUTILITIES_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/scene/animation/ekzanimcurvedef.h"

class EkzAnimCurve;
class EkzAnimStack;
class EkzObject;
class EkzScene;

// Stateless helpers over the animation graph: animated checks, curve sharing and comparison,
// resampling, and splitting a stack by time ranges.
class EkzAnimUtilities
{
public:
    // One range to cut out of a stack into a stack of its own; both ends are included.
    struct EkzAnimSplitDef
    {
        EkzString mName;
        EkzTime mStart;
        EkzTime mStop;
    };

    // True when the first curve of some channel of the first curve node of one of the object's
    // animatable properties has a key.
    static bool IsAnimated(EkzObject* pObj);
    // The same for one property, found by its exact name, and one channel (null or empty: the
    // first).
    static bool IsChannelAnimated(EkzObject* pObj, const char* pPropertyName, const char* pChannelName = nullptr);
    // In every layer of the scene where the source property has a curve node, the destination
    // property's curve node (made when missing) gets the same curve objects on the same
    // channels: both properties are then animated by the very same curves.
    static void ShareAnimCurves(EkzProperty& pDstProperty, EkzProperty& pSrcProperty, EkzScene* pScene);
    // Equal static values and keys within 2^-52 (times in seconds), interpolations, and for cubic
    // keys tangent modes and the slopes or TCB values their mode uses.
    static bool CompareCurves(EkzAnimCurve* pCurve1, EkzAnimCurve* pCurve2);

    // Keys every period from the start through the stop (and at the stop itself with
    // pAddStopKey when the span is not a whole number of periods), of the given kind. Nothing
    // happens when the stop is not after the start, the period is not positive or the keys
    // would not fit a curve. Source and target may be the same curve.
    static void Resample(EkzAnimCurve& pSourceCurve, EkzAnimCurve& pTargetCurve, const EkzTime& pStart,
                         const EkzTime& pStop, const EkzTime& pPeriod,
                         EkzAnimCurveDef::EInterpolationType pInterpolation,
                         EkzAnimCurveDef::ETangentMode pTangentMode, bool pAddStopKey = false);
    // The same, each key taking the kind of the source key it falls on.
    static void Resample(EkzAnimCurve& pSourceCurve, EkzAnimCurve& pTargetCurve, const EkzTime& pStart,
                         const EkzTime& pStop, const EkzTime& pPeriod, bool pAddStopKey = false);
    // In place, with cubic auto keys; the infinite times stand for the first and the last key.
    // With pKeysOnFrame a start above one period moves up to a multiple of the period.
    static void Resample(EkzAnimCurve& pCurve, EkzTime pPeriod, EkzTime pStart = EKZSDK_TIME_MINUS_INFINITE,
                         EkzTime pStop = EKZSDK_TIME_INFINITE, bool pKeysOnFrame = false);

    // One new stack per definition, with copies of the reference stack's layers and curve nodes
    // holding the keys inside the range at their own times. 0 on success, 1 for a missing
    // argument, 2 when something could not be made (what was made stays), 3 when a composite
    // curve node was skipped.
    static int SplitAnimationIntoMultipleStacks(EkzScene* pScene, const EkzArray<EkzAnimSplitDef*>& pSplitDefs,
                                                EkzAnimStack* const& pRefStack,
                                                EkzArray<EkzAnimStack*>& pOutStacks);
};

#endif
