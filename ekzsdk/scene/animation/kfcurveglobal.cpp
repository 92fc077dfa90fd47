/*
 * Converts key tangent slopes to auto parameters and back, and derives clamped tangents and
 * tension, continuity and bias, all from the chord slopes between neighbouring keys. The ForKey
 * conversions between slope and auto check the index, get both chords from
 * KFCURVE_ComputeToLeftAndToRight and hand them to the plain converters, which work on numbers
 * alone. Each inverse evaluates the forward formulas at auto 500 to learn which piece of the
 * function a slope lies on, so the two directions must change together. Nothing is kept between
 * calls: results leave through the reference parameters, and an inverse may also rewrite the slope
 * it was given.
 */
#include "ekzsdk/scene/animation/kfcurveglobal.h"

#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/scene/animation/kfcurve.h"

#include <algorithm>
#include <cmath>

namespace
{
// Absolute tolerance shared by both directions: autos this close to +100 or -100 return a chord
// unchanged, and slopes or slope differences below it count as 0.
const double sSnap = 1e-5;
const double sDoubleEpsilon = 2.220446049250313e-16;

// A null curve counts as empty, which lets ValidKey reject it with the same test as a bad index.
int KeyCount(KFCurve* pCurve)
{
    return pCurve ? pCurve->KeyGetCount() : 0;
}

// Dereferences without a check, so the curve must be non-null and the index already tested.
EkzTime KeyTime(KFCurve* pCurve, int pIndex)
{
    return pCurve->KeyGetTime(pIndex);
}

float KeyValue(KFCurve* pCurve, int pIndex)
{
    return pCurve->KeyGetValue(pIndex);
}

// Span in seconds between two keys; the callers check the count first.
double Span(KFCurve* pCurve, int pFrom, int pTo)
{
    return (KeyTime(pCurve, pTo) - KeyTime(pCurve, pFrom)).GetSecondDouble();
}

// Chord slope in single precision throughout. Keys sharing a time give a flat chord rather than
// an infinite or undefined slope.
double SingleChord(KFCurve* pCurve, int pFrom, int pTo)
{
    const float lDelta = KeyValue(pCurve, pTo) - KeyValue(pCurve, pFrom);
    const float lSpan = static_cast<float>(Span(pCurve, pFrom, pTo));
    // Tested after rounding to single precision, because the rounded span is the actual divisor.
    if (lSpan == 0.0f)
        return 0.0;
    return static_cast<double>(lDelta / lSpan);
}

// The value difference in single precision, the division in double on a span rounded to single.
double ClampChord(KFCurve* pCurve, int pFrom, int pTo, double pScale)
{
    const double lDelta = static_cast<double>(KeyValue(pCurve, pTo) - KeyValue(pCurve, pFrom));
    const double lSpan = static_cast<double>(static_cast<float>(Span(pCurve, pFrom, pTo)));
    if (lSpan == 0.0)
        return 0.0;
    return pScale * lDelta / lSpan;
}

// The value difference in single precision, the division in double.
double DoubleChord(KFCurve* pCurve, int pFrom, int pTo)
{
    const double lDelta = static_cast<double>(KeyValue(pCurve, pTo) - KeyValue(pCurve, pFrom));
    const double lSpan = Span(pCurve, pFrom, pTo);
    if (lSpan == 0.0)
        return 0.0;
    return lDelta / lSpan;
}

// A root of K2 a^2 + K1 a + K0 = 0. Just past a region bound rounding may push the discriminant a
// hair below zero; it is taken as zero there, which gives the root at the bound.
double Root(double pK2, double pK1, double pK0, bool pLarger)
{
    double lDiscriminant = pK1 * pK1 - 4.0 * pK2 * pK0;
    if (lDiscriminant < 0.0)
        lDiscriminant = 0.0;
    const double lSqrt = std::sqrt(lDiscriminant);
    const double lFirst = (-pK1 + lSqrt) / (2.0 * pK2);
    const double lSecond = (-pK1 - lSqrt) / (2.0 * pK2);
    // The sign of pK2 decides which quotient is larger, so the roots are compared instead of being
    // picked by the sign of the square root. pK2 must not be 0; the callers pass 0.004 or -0.004.
    return pLarger ? std::max(lFirst, lSecond) : std::min(lFirst, lSecond);
}

bool ValidKey(KFCurve* pCurve, int pIndex)
{
    return pIndex >= 0 && pIndex < KeyCount(pCurve);
}

// The bounds of the linear region: the left slope at auto +500 and the right slope at auto +500
// (which is the left slope at auto -500), snapped to 0 when tiny.
void RegionBounds(double& pU, double& pV, double& pToLeft, double& pToRight)
{
    // At exactly 500 the strict comparisons in the converters add no overshoot, so the bounds are
    // 3 * toLeft - 2 * toRight and 3 * toRight - 2 * toLeft. Chords 2 and 1 give 4 and -1.
    double lAuto = 500.0;
    KFCURVE_ComputeLeftBezierFromAuto(pU, lAuto, pToLeft, pToRight);
    KFCURVE_ComputeRightBezierFromAuto(pV, lAuto, pToLeft, pToRight);
    if (std::fabs(pU) < sSnap)
        pU = 0.0;
    if (std::fabs(pV) < sSnap)
        pV = 0.0;
}

// Reads the slope to convert, snapping a tiny one to 0 in the caller's variable too.
double SnappedSlope(double& pBezier)
{
    double lQ = pBezier;
    if (std::fabs(lQ) < sSnap)
    {
        lQ = 0.0;
        pBezier = 0.0;
    }
    return lQ;
}
} // namespace

// The right chord is computed first because the first key copies it to the left side. On a curve
// of one key there is no chord at all: pToRight keeps the caller's value and pToLeft receives it
// too, which is why the ForKey functions start both at 0.
void KFCURVE_ComputeToLeftAndToRight(double& pToLeft, double& pToRight, KFCurve* pCurve, int pIndex)
{
    if (!ValidKey(pCurve, pIndex))
        return;
    const int lLast = KeyCount(pCurve) - 1;
    if (pIndex < lLast)
        pToRight = SingleChord(pCurve, pIndex, pIndex + 1);
    if (pIndex > 0)
    {
        pToLeft = SingleChord(pCurve, pIndex - 1, pIndex);
    }
    else
    {
        pToLeft = pToRight;
        return;
    }
    if (pIndex == lLast)
        pToRight = pToLeft;
}

void KFCURVE_ComputeProgressiveClampedTangents(double& pLeft, double& pRight, KFCurve* pCurve, int pIndex)
{
    pLeft = 0.0;
    pRight = 0.0;
    const int lCount = KeyCount(pCurve);
    if (pIndex < 1 || pIndex >= lCount - 1)
        return;

    // The neighbouring chords carry the factor 3 and act as limits, while the chord across both
    // neighbours is the preferred tangent. With keys one second apart and chords 0.5 and 4, the
    // candidates are 1.5, 12 and 2.25, and 1.5 wins.
    const double lL = ClampChord(pCurve, pIndex - 1, pIndex, 3.0);
    const double lR = ClampChord(pCurve, pIndex, pIndex + 1, 3.0);
    const double lS = ClampChord(pCurve, pIndex - 1, pIndex + 1, 1.0);

    double lResult = 0.0;
    if (lL < 0.0)
    {
        // For falling curves the maximum is the candidate nearest 0, the counterpart of the
        // minimum below. Mixed signs reach neither assignment and keep 0.
        if (lR < 0.0 && lS < 0.0)
            lResult = std::max(lS, std::max(lR, lL));
    }
    else if (!(lR < 0.0 || lS < 0.0))
    {
        lResult = std::min(lS, std::min(lR, lL));
    }
    pLeft = lResult;
    pRight = lResult;
}

// Linear blend of the two chords: with toLeft 2 and toRight 1, auto 0 gives 1.5 and auto 50 gives
// 1.75. The inputs are copied first and pBezier is written last, so the output may share a
// variable with an input.
void KFCURVE_ComputeLeftBezierFromAuto(double& pBezier, double& pAuto, double& pToLeft, double& pToRight)
{
    const double lA = pAuto;
    const double lX = pToLeft;
    const double lY = pToRight;
    double lResult;
    if (std::fabs(lA - 100.0) < sSnap)
    {
        lResult = lX;
    }
    else if (std::fabs(lA + 100.0) < sSnap)
    {
        lResult = lY;
    }
    else
    {
        lResult = 0.5 * ((100.0 - lA) / 100.0 * lY + (100.0 + lA) / 100.0 * lX);
        if (lA > 500.0)
        {
            // The overshoot is 0 at the bound and grows with the square of the distance, so the
            // function stays continuous there. With chords 2 and 1, auto 600 gives 4.5 from the
            // blend plus 0.2 * 0.2 * 1000, which is 44.5.
            const double lT = (lA - 500.0) / 500.0;
            lResult = lResult + lT * lT * (lX > lY ? 1000.0 : -1000.0);
        }
        else if (lA < -500.0)
        {
            const double lT = (lA + 500.0) / 500.0;
            lResult = lResult + lT * lT * (lX > lY ? -1000.0 : 1000.0);
        }
    }
    pBezier = lResult;
}

// Mirror of the left converter: the result at an auto equals the left result at the negated auto.
// Equal chords must take the opposite overshoot sign from the left side for this to hold, hence >=
// here against > there.
void KFCURVE_ComputeRightBezierFromAuto(double& pBezier, double& pAuto, double& pToLeft, double& pToRight)
{
    const double lA = pAuto;
    const double lX = pToLeft;
    const double lY = pToRight;
    double lResult;
    if (std::fabs(lA - 100.0) < sSnap)
    {
        lResult = lY;
    }
    else if (std::fabs(lA + 100.0) < sSnap)
    {
        lResult = lX;
    }
    else
    {
        lResult = 0.5 * ((100.0 - lA) / 100.0 * lX + (100.0 + lA) / 100.0 * lY);
        if (lA > 500.0)
        {
            const double lT = (lA - 500.0) / 500.0;
            lResult = lResult + lT * lT * (lY >= lX ? 1000.0 : -1000.0);
        }
        else if (lA < -500.0)
        {
            const double lT = (lA + 500.0) / 500.0;
            lResult = lResult + lT * lT * (lY >= lX ? -1000.0 : 1000.0);
        }
    }
    pBezier = lResult;
}

// The left slope is written before the right inputs are read, so pLeftBezier must not share a
// variable with pRightAuto or either chord.
void KFCURVE_ComputeBezierFromAuto(double& pLeftBezier, double& pRightBezier, double& pLeftAuto,
                                   double& pRightAuto, double& pToLeft, double& pToRight)
{
    KFCURVE_ComputeLeftBezierFromAuto(pLeftBezier, pLeftAuto, pToLeft, pToRight);
    KFCURVE_ComputeRightBezierFromAuto(pRightBezier, pRightAuto, pToLeft, pToRight);
}

// Finds the piece of the forward function that holds the slope, then solves that piece for auto.
// With chords 2 and 1, slope 1.75 lies between the bounds -1 and 4 and gives 50; slope 44.5 lies
// above and the quadratic gives 600.
void KFCURVE_ComputeLeftAutoFromBezier(double& pAuto, double& pBezier, double& pToLeft, double& pToRight)
{
    double lX = pToLeft;
    double lY = pToRight;
    double lU;
    double lV;
    RegionBounds(lU, lV, lX, lY);
    const double lQ = SnappedSlope(pBezier);

    // The forward blend rewritten as lK1 * auto + lMid. Expanding the overshoot 0.004 * (auto -
    // 500)^2 adds 0.004, -4 and 1000 to the three coefficients; the other cases differ only in
    // signs.
    const double lK1 = (lX - lY) / 200.0;
    const double lMid = (lX + lY) / 2.0;
    double lResult;
    // Autos above 500 take the larger root and those below -500 the smaller, since the other root
    // falls on the wrong side of the parabola's vertex. Nearly equal chords give 0 between the
    // bounds, where the linear formula would divide by almost nothing.
    if (lX > lY && lQ > lU)
        lResult = Root(0.004, lK1 - 4.0, lMid + 1000.0 - lQ, true);
    else if (lX > lY && lQ < lV)
        lResult = Root(-0.004, lK1 - 4.0, lMid - 1000.0 - lQ, false);
    else if (!(lX > lY) && lQ < lU)
        lResult = Root(-0.004, lK1 + 4.0, lMid - 1000.0 - lQ, true);
    else if (!(lX > lY) && lQ > lV)
        lResult = Root(0.004, lK1 + 4.0, lMid + 1000.0 - lQ, false);
    else if (std::fabs(lX - lY) < sSnap)
        lResult = 0.0;
    else
        lResult = (200.0 * lQ - 100.0 * lX - 100.0 * lY) / (lX - lY);
    pAuto = lResult;
}

void KFCURVE_ComputeRightAutoFromBezier(double& pAuto, double& pBezier, double& pToLeft, double& pToRight)
{
    double lX = pToLeft;
    double lY = pToRight;
    double lU;
    double lV;
    RegionBounds(lU, lV, lX, lY);
    const double lQ = SnappedSlope(pBezier);

    const double lK1 = (lY - lX) / 200.0;
    const double lMid = (lX + lY) / 2.0;
    double lResult;
    if (lX > lY && lQ < lV)
        lResult = Root(-0.004, lK1 + 4.0, lMid - 1000.0 - lQ, true);
    else if (lX > lY && lQ > lU)
        lResult = Root(0.004, lK1 + 4.0, lMid + 1000.0 - lQ, false);
    else if (!(lX > lY) && lQ > lV)
        lResult = Root(0.004, lK1 - 4.0, lMid + 1000.0 - lQ, true);
    else if (!(lX > lY) && lQ < lU)
        lResult = Root(-0.004, lK1 - 4.0, lMid - 1000.0 - lQ, false);
    else if (std::fabs(lX - lY) < sSnap)
        lResult = 0.0;
    else
        lResult = (200.0 * lQ - 100.0 * lX - 100.0 * lY) / (lY - lX);
    pAuto = lResult;
}

// Both slope variables may come back snapped to 0, not just the autos filled in.
void KFCURVE_ComputeAutoFromBezier(double& pLeftAuto, double& pRightAuto, double& pLeftBezier,
                                   double& pRightBezier, double& pToLeft, double& pToRight)
{
    KFCURVE_ComputeLeftAutoFromBezier(pLeftAuto, pLeftBezier, pToLeft, pToRight);
    KFCURVE_ComputeRightAutoFromBezier(pRightAuto, pRightBezier, pToLeft, pToRight);
}

void KFCURVE_ComputeBezierFromAutoForKey(double& pLeftBezier, double& pRightBezier, double& pLeftAuto,
                                         double& pRightAuto, KFCurve* pCurve, int pIndex)
{
    // Needed because KFCURVE_ComputeToLeftAndToRight reports nothing on a bad index; without it
    // the zero chords would be converted as if they were real.
    if (!ValidKey(pCurve, pIndex))
    {
        pLeftBezier = 0.0;
        pRightBezier = 0.0;
        return;
    }
    double lToLeft = 0.0;
    double lToRight = 0.0;
    KFCURVE_ComputeToLeftAndToRight(lToLeft, lToRight, pCurve, pIndex);
    KFCURVE_ComputeBezierFromAuto(pLeftBezier, pRightBezier, pLeftAuto, pRightAuto, lToLeft, lToRight);
}

// A rejected index zeroes the autos but leaves the slopes as they were, without snapping.
void KFCURVE_ComputeAutoFromBezierForKey(double& pLeftAuto, double& pRightAuto, double& pLeftBezier,
                                         double& pRightBezier, KFCurve* pCurve, int pIndex)
{
    if (!ValidKey(pCurve, pIndex))
    {
        pLeftAuto = 0.0;
        pRightAuto = 0.0;
        return;
    }
    double lToLeft = 0.0;
    double lToRight = 0.0;
    KFCURVE_ComputeToLeftAndToRight(lToLeft, lToRight, pCurve, pIndex);
    KFCURVE_ComputeAutoFromBezier(pLeftAuto, pRightAuto, pLeftBezier, pRightBezier, lToLeft, lToRight);
}

// Needs both chords even for one side, because auto blends them. On the first and last keys the
// chords are equal, so every auto from -500 to 500 gives that same chord slope.
void KFCURVE_ComputeLeftBezierFromAutoForKey(double& pBezier, double& pAuto, KFCurve* pCurve, int pIndex)
{
    if (!ValidKey(pCurve, pIndex))
    {
        pBezier = 0.0;
        return;
    }
    double lToLeft = 0.0;
    double lToRight = 0.0;
    KFCURVE_ComputeToLeftAndToRight(lToLeft, lToRight, pCurve, pIndex);
    KFCURVE_ComputeLeftBezierFromAuto(pBezier, pAuto, lToLeft, lToRight);
}

void KFCURVE_ComputeRightBezierFromAutoForKey(double& pBezier, double& pAuto, KFCurve* pCurve, int pIndex)
{
    if (!ValidKey(pCurve, pIndex))
    {
        pBezier = 0.0;
        return;
    }
    double lToLeft = 0.0;
    double lToRight = 0.0;
    KFCURVE_ComputeToLeftAndToRight(lToLeft, lToRight, pCurve, pIndex);
    KFCURVE_ComputeRightBezierFromAuto(pBezier, pAuto, lToLeft, lToRight);
}

void KFCURVE_ComputeLeftAutoFromBezierForKey(double& pAuto, double& pBezier, KFCurve* pCurve, int pIndex)
{
    if (!ValidKey(pCurve, pIndex))
    {
        pAuto = 0.0;
        return;
    }
    double lToLeft = 0.0;
    double lToRight = 0.0;
    KFCURVE_ComputeToLeftAndToRight(lToLeft, lToRight, pCurve, pIndex);
    KFCURVE_ComputeLeftAutoFromBezier(pAuto, pBezier, lToLeft, lToRight);
}

// On an end key, where both chords are equal, a slope matching the chord gives 0 and any clearly
// different one falls in the overshoot. With chords of 2, slope 12 gives 550, since 0.1 * 0.1 *
// 1000 adds the missing 10.
void KFCURVE_ComputeRightAutoFromBezierForKey(double& pAuto, double& pBezier, KFCurve* pCurve, int pIndex)
{
    if (!ValidKey(pCurve, pIndex))
    {
        pAuto = 0.0;
        return;
    }
    double lToLeft = 0.0;
    double lToRight = 0.0;
    KFCURVE_ComputeToLeftAndToRight(lToLeft, lToRight, pCurve, pIndex);
    KFCURVE_ComputeRightAutoFromBezier(pAuto, pBezier, lToLeft, lToRight);
}

// Unlike the slope and auto conversions, an index outside the keys is not rejected: it is treated
// as the first or last key. pTension is input as well as output, so the caller must set it before
// the call.
void KFCURVE_ComputeTCBFromBezierForKey(double& pTension, double& pContinuity, double& pBias,
                                        double pLeftDerivative, double pRightDerivative, KFCurve* pCurve,
                                        int pIndex)
{
    const int lCount = KeyCount(pCurve);
    if (lCount < 2)
    {
        pTension = 0.0;
        pContinuity = 0.0;
        pBias = 0.0;
        return;
    }

    double lLd = pLeftDerivative;
    double lRd = pRightDerivative;
    double lU;
    double lE;
    if (pIndex <= 0)
    {
        // An end key has a chord on one side only; the outer chord and outer derivative count as 0
        // and the remaining derivative is halved.
        lRd = lRd * 0.5;
        lLd = 0.0;
        lU = 0.0;
        lE = DoubleChord(pCurve, 0, 1);
    }
    else if (pIndex >= lCount - 1)
    {
        lLd = lLd * 0.5;
        lRd = 0.0;
        lE = 0.0;
        lU = DoubleChord(pCurve, lCount - 2, lCount - 1);
    }
    else
    {
        lU = DoubleChord(pCurve, pIndex - 1, pIndex);
        lE = DoubleChord(pCurve, pIndex, pIndex + 1);
    }

    // Nearly equal chords are handled apart because the bias below divides by their difference.
    if (std::fabs(lE - lU) < sDoubleEpsilon)
    {
        if (std::fabs(lRd - lLd) < sDoubleEpsilon)
        {
            pTension = 0.0;
            pContinuity = 0.0;
            pBias = 0.0;
            return;
        }
        const double lContinuity = (lRd + lLd) / (lRd - lLd);
        const double lW = (lE + lU) * (1.0 - lContinuity);
        // Flat chords on both sides leave no tension to recover; 0 rather than an undefined value.
        pTension = lW == 0.0 ? 0.0 : (lW - lLd) / lW;
        pContinuity = lContinuity;
        pBias = 1.0;
        return;
    }

    // The tension is taken as given, and bias and continuity are solved around it. Both divide by
    // 1 - tension, so a value such as 0.995 is replaced by 0.
    double lTension = pTension;
    if (std::fabs(1.0 - lTension) < 0.01)
        lTension = 0.0;
    // The sum of the two derivatives does not depend on continuity, so it yields the bias first;
    // the right derivative then yields the continuity. Chords 2 and 1 with tension 0 and
    // derivatives 1 and 2 give bias 0 and continuity 1.
    const double lBias = ((lLd + lRd) / (1.0 - lTension) - (lU + lE)) / (lU - lE);
    const double lO = 2.0 * lRd / (1.0 - lTension) - lE - lU - lBias * (lU - lE);
    double lContinuity = lO;
    // A remainder this close to 0 is stored as the continuity itself, skipping the division; a
    // zero denominator gives 0.
    if (std::fabs(lO) > sDoubleEpsilon)
    {
        const double lDenominator = (lU - lE) + (lU + lE) * lBias;
        lContinuity = lDenominator == 0.0 ? 0.0 : lO / lDenominator;
    }
    pTension = lTension;
    pContinuity = lContinuity;
    pBias = lBias;
}
