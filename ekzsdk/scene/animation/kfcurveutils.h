#ifndef EKZSDK_SCENE_ANIMATION_KFCURVEUTILS_H
#define EKZSDK_SCENE_ANIMATION_KFCURVEUTILS_H

#include "ekzsdk/core/base/ekztime.h"

class EkzStatus;
class KFCurve;
class KFCurveNode;

// Whole-curve helpers: comparison, interpolation queries and conversions, resampling at a fixed
// period, merging one curve into another's range, and a time's distance from the keys.
class KFCurveUtils
{
public:
    // Equal default values, key times, values, interpolations and, for cubic keys, tangent
    // modes and the data their mode keeps; within the double epsilon.
    static bool CompareCurve(KFCurve* pA, KFCurve* pB);
    // The union of the keys' interpolation (or tangent-mode) bits; false for a curve without
    // keys ("No keys" on the status). A mixture sets the last error id to 1.
    static bool GetGlobalInterpolation(unsigned& pInterpolation, KFCurve& pCurve, EkzStatus* pStatus);
    static bool GetGlobalTangeant(unsigned& pMode, KFCurve& pCurve, EkzStatus* pStatus);
    // Constant, linear, and cubic auto, auto-break, user, break and TCB keys.
    static bool GetInterpolationAndTangeantCount(KFCurve& pCurve, int pCounts[7]);
    static void ConvertCurveInterpolationRecursive(unsigned pInterpolation, unsigned pMode, KFCurveNode& pNode);
    // pTarget becomes pSource with every key of the interpolation and mode; segments that cannot
    // be carried over are sampled at pPeriod (one key each when the period is not positive).
    static void ConvertCurve(KFCurve& pSource, KFCurve& pTarget, unsigned pInterpolation, unsigned pMode,
                             EkzTime pPeriod);
    // Keys every period from start through stop. Nothing happens for an empty span, a period that
    // is not positive, or more samples than a curve holds.
    static void Resample(KFCurve& pSource, KFCurve& pTarget, EkzTime& pStart, EkzTime& pStop, EkzTime& pPeriod,
                         unsigned pInterpolation, unsigned pMode, bool pAddStopKey);
    // Each sample takes the interpolation and tangents of the source at its time.
    static void Resample(KFCurve& pSource, KFCurve& pTarget, EkzTime& pStart, EkzTime& pStop, EkzTime& pPeriod,
                         bool pAddStopKey);
    // In place over [start, stop]; infinite bounds stand for the first and last keys.
    static void Resample(KFCurve& pCurve, EkzTime pPeriod, EkzTime pStart, EkzTime pStop, bool pAlignToPeriod);
    // pResult: pA's keys outside pB's range and all of pB's inside, joined with pA's tangents.
    static void Merge(KFCurve& pA, KFCurve& pB, KFCurve& pResult);
    // How far a time lies before the first key (positive) or after the last (negative); 0 inside.
    static EkzTime FindTimeOffsetBefore(const KFCurve& pCurve, EkzTime& pTime);
    static EkzTime FindTimeOffsetAfter(const KFCurve& pCurve, EkzTime& pTime);
    // 0 after a query on a curve without keys, 1 after one that found a mixture; this thread's.
    static int GetLastErrorID();

private:
    static bool GlobalBits(unsigned& pBits, KFCurve& pCurve, EkzStatus* pStatus, int pMask);

    static thread_local int smErrorCode;
};

#endif
