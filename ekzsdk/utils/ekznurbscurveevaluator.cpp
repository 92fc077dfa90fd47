#include "ekzsdk/utils/ekznurbscurveevaluator.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/math/ekzvector4.h"

#include <climits>

namespace
{
// The span s in [degree, m] with knots[s] <= u < knots[s + 1]; the end of the range belongs to
// span m. Parameters outside the range fall into the nearest end span.
int FindSpan(int pM, int pDegree, double pU, const double* pKnots)
{
    if (pU == pKnots[pM + 1])
        return pM;
    int lLow = pDegree;
    int lHigh = pM + 1;
    while (lHigh - lLow > 1)
    {
        const int lMid = lLow + (lHigh - lLow) / 2;
        if (pU < pKnots[lMid])
            lHigh = lMid;
        else
            lLow = lMid;
    }
    return lLow;
}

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
} // namespace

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
    const bool lAtEnd = pU == pKnots[pM + 1];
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
    // The end of an open or closed curve is its last point, whatever the clamping gives.
    if (lAtEnd && lSpan == pM && pForm != 2)
        lBasis[pDegree] = 1.0;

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
