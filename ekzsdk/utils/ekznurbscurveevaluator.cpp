#include "ekzsdk/utils/ekznurbscurveevaluator.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/math/ekzvector4.h"

#include <climits>

namespace
{
// The degree + 1 non-zero basis values at u in span s; a term with a zero denominator counts
// as zero.
void BasisValues(int pSpan, int pDegree, double pU, const double* pKnots, double* pBasis, double* pLeft,
                 double* pRight)
{
    pBasis[0] = 1.0;
    for (int j = 1; j <= pDegree; ++j)
    {
        pLeft[j] = pU - pKnots[pSpan + 1 - j];
        pRight[j] = pKnots[pSpan + j] - pU;
        double lSaved = 0.0;
        for (int r = 0; r < j; ++r)
        {
            const double lDenominator = pRight[r + 1] + pLeft[j - r];
            const double lTemp = lDenominator != 0.0 ? pBasis[r] / lDenominator : 0.0;
            pBasis[r] = lSaved + pRight[r + 1] * lTemp;
            lSaved = pLeft[j - r] * lTemp;
        }
        pBasis[j] = lSaved;
    }
}

// The end of an open or closed curve is its last point, whatever the clamping gives; only at
// the end itself, so the rest of the last span keeps its true values.
void EndFix(int pM, int pForm, int pDegree, int pSpan, double pU, const double* pKnots, double* pBasis)
{
    if (pSpan == pM && pForm != 2 && pU == pKnots[pM + 1])
        pBasis[pDegree] = 1.0;
}
} // namespace

int EkzNurbsCurveEvaluator::FindSpan(int pM, int pDegree, double pU, const double* pKnots) const
{
    if (pU == pKnots[pM + 1])
        return pM;
    int lLow = pDegree;
    int lHigh = pM + 1;
    int lMid = lLow + (lHigh - lLow) / 2;
    for (;;)
    {
        if (pU < pKnots[lMid])
            lHigh = lMid;
        else if (pU < pKnots[lMid + 1])
            return lMid;
        else
            lLow = lMid;
        lMid = lLow + (lHigh - lLow) / 2;
        if (lHigh - lLow <= 1)
            return lMid;
    }
}

void EkzNurbsCurveEvaluator::GetBasisFunction(int pM, int pForm, int pDegree, int pSpan, double pU,
                                              const double* pKnots, double* pBasis) const
{
    if (pDegree < 0 || !pKnots || !pBasis)
        return;
    EkzArray<double> lWork;
    lWork.Resize(2 * (pDegree + 1));
    double* lLeft = lWork.GetArray();
    BasisValues(pSpan, pDegree, pU, pKnots, pBasis, lLeft, lLeft + (pDegree + 1));
    EndFix(pM, pForm, pDegree, pSpan, pU, pKnots, pBasis);
}

void EkzNurbsCurveEvaluator::EvaluateCurvePoint(int pM, int pN, int pForm, int pDegree, double pU,
                                                const double* pKnots, EkzVector4* pControlPoints,
                                                EkzVector4& pPoint) const
{
    pPoint = EkzVector4(0.0, 0.0, 0.0, -1.0);
    // The work rows and the knot index m + degree + 1 must stay countable.
    const int kMaxDegree = 1 << 20;
    if (pDegree < 0 || pDegree > kMaxDegree || pN < 1 || pM < pDegree || pM > INT_MAX - kMaxDegree - 2 ||
        !pKnots || !pControlPoints)
        return;
    const int lSpan = FindSpan(pM, pDegree, pU, pKnots);

    // Three work rows of degree + 1 values, on the stack for the usual degrees.
    const int kStackDegrees = 16;
    double lStack[3 * kStackDegrees];
    EkzArray<double> lHeap;
    double* lBasis = lStack;
    if (pDegree + 1 > kStackDegrees)
    {
        lHeap.Resize(3 * (pDegree + 1));
        lBasis = lHeap.GetArray();
    }
    double* lLeft = lBasis + (pDegree + 1);
    double* lRight = lLeft + (pDegree + 1);
    BasisValues(lSpan, pDegree, pU, pKnots, lBasis, lLeft, lRight);
    EndFix(pM, pForm, pDegree, lSpan, pU, pKnots, lBasis);

    double lX = 0.0;
    double lY = 0.0;
    double lZ = 0.0;
    double lW = 0.0;
    for (int i = 0; i <= pDegree; ++i)
    {
        int lIndex = lSpan - pDegree + i;
        if (lIndex >= pN)
            lIndex = pForm == 2 ? lIndex % pN : (pForm == 1 ? 0 : pN - 1);
        const EkzVector4& lPoint = pControlPoints[lIndex];
        lX += lBasis[i] * lPoint[0];
        lY += lBasis[i] * lPoint[1];
        lZ += lBasis[i] * lPoint[2];
        lW += lBasis[i] * lPoint[3];
    }
    if (lW != 0.0)
        pPoint = EkzVector4(lX / lW, lY / lW, lZ / lW, 1.0);
    else
        pPoint = EkzVector4(lX, lY, lZ, -1.0);
}
