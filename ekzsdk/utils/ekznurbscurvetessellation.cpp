// The curve's sampling. Declared by the curve, defined beside the evaluator it runs.
#include "ekzsdk/scene/geometry/ekznurbscurve.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/utils/ekznurbscurveevaluator.h"

int EkzNurbsCurve::TessellateCurve(EkzArray<EkzVector4>& pPointArray, int pResolution, EkzStatus* pStatus)
{
    // Below order 2 the walk would need a knot past the end of the vector.
    const int lN = GetControlPointsCount();
    if (mOrder < 2 || lN < 1 || !KnotsFit())
        return 0;
    // A rational point divides by its blended weight: a weight of 0 gives no usable curve.
    const EkzVector4* lWeighted = GetControlPoints();
    for (int k = 0; lWeighted && k < lN; ++k)
        if (lWeighted[k][3] == 0.0)
        {
            if (pStatus)
                pStatus->SetCode(EkzStatus::eFailure, "Control point %d of \"%s\" has weight 0.", k, GetName());
            return 0;
        }
    const int lP = mOrder - 1;
    int lM = lN;
    int lForm = 0;
    if (mType == eClosed)
    {
        lM = lN + 1;
        lForm = 1;
    }
    else if (mType == ePeriodic)
    {
        lM = lN + lP;
        lForm = 2;
    }
    const int lKnots = mKnots.GetCount();
    const int lWalked = lKnots < lM + 1 ? lKnots : lM + 1;
    const double* lU = mKnots.GetArray();
    EkzVector4* lPoints = GetControlPoints();
    const EkzNurbsCurveEvaluator lEvaluator;
    int lSampled = 0;
    int i = 0;
    while (i < lWalked)
    {
        const double lU0 = lU[i];
        int j = i + 1;
        while (j < lWalked && lU[j] == lU0)
            ++j;
        const double lU1 = lU[j];
        const int lSteps = i == lWalked - 1 ? 1 : pResolution;
        for (int s = 0; s < lSteps; ++s)
        {
            const double lParameter = s * (lU1 - lU0) / lSteps + lU0;
            if (!(lParameter >= 0.0))
                continue;
            EkzVector4 lPoint;
            lEvaluator.EvaluateCurvePoint(lM, lN, lForm, lP, lParameter, lU, lPoints, lPoint);
            if (lPoint[3] >= 0.0)
            {
                pPointArray.Add(lPoint);
                ++lSampled;
            }
        }
        i = j;
    }
    return lSampled;
}
