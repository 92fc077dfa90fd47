#ifndef EKZSDK_UTILS_EKZNURBSCURVEEVALUATOR_H
#define EKZSDK_UTILS_EKZNURBSCURVEEVALUATOR_H

class EkzVector4;

// Points of a NURBS curve from its knots and homogeneous control points. The evaluator holds no
// state.
class EkzNurbsCurveEvaluator
{
public:
    // n control points, m the evaluation count (n open, n + 1 closed, n + degree periodic), form
    // 0 open, 1 closed, 2 periodic. The knot vector must hold m + degree + 1 values. The point
    // is the rational point with w 1; w is -1 when the weighted basis sums to zero and for a
    // curve that cannot be evaluated (negative degree, no points, fewer spans than the degree).
    void EvaluateCurvePoint(int pM, int pN, int pForm, int pDegree, double pU, const double* pKnots,
                            EkzVector4* pControlPoints, EkzVector4& pPoint) const;

    // The span s in [degree, m] holding u, by bisection; the end of the range belongs to span m
    // and a parameter outside the range falls into the nearest end span. The knots must hold
    // m + 2 values and the degree must not exceed m.
    int FindSpan(int pM, int pDegree, double pU, const double* pKnots) const;
    // The degree + 1 non-zero basis values at u in the span (a zero-length interval contributes
    // zero); at the very end of an open or closed curve the last value is exactly 1. The knots must
    // hold span + degree + 1 values.
    void GetBasisFunction(int pM, int pForm, int pDegree, int pSpan, double pU, const double* pKnots,
                          double* pBasis) const;
};

#endif
