#include "ekzsdk/utils/ekznurbscurveevaluator.h"

#include "ekzsdk/core/math/ekzvector4.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(EkzNurbsCurveEvaluatorSpans, SearchFindsTheIntervalOrTheNearestEnd)
{
    // Degree 2, five points: spans 2 to 4 over [0, 3].
    const double lKnots[] = {0, 0, 0, 1, 2, 3, 3, 3};
    const EkzNurbsCurveEvaluator lEvaluator;
    struct Case
    {
        double mU;
        int mSpan;
    };
    const Case lCases[] = {{0.0, 2}, {0.5, 2}, {1.0, 3}, {1.5, 3}, {2.5, 4}, {3.0, 4}, {-1.0, 2}, {9.0, 4}};
    for (const Case& lCase : lCases)
        EXPECT_EQ(lEvaluator.FindSpan(4, 2, lCase.mU, lKnots), lCase.mSpan) << lCase.mU;
}

TEST(EkzNurbsCurveEvaluatorSpans, BasisValuesSumToOneAndEndOnTheLastPoint)
{
    const double lKnots[] = {0, 0, 0, 1, 1, 3, 3, 3};
    const EkzNurbsCurveEvaluator lEvaluator;
    double lBasis[3];
    lEvaluator.GetBasisFunction(4, 0, 2, 4, 2.0, lKnots, lBasis);
    EXPECT_NEAR(lBasis[0] + lBasis[1] + lBasis[2], 1.0, 1e-15);
    // Inside the last span the values are the true ones; at its end the last is exactly 1.
    EXPECT_LT(lBasis[2], 1.0);
    lEvaluator.GetBasisFunction(4, 0, 2, 4, 3.0, lKnots, lBasis);
    EXPECT_EQ(lBasis[2], 1.0);
    // A periodic curve keeps what the recursion gives.
    lEvaluator.GetBasisFunction(4, 2, 2, 4, 3.0, lKnots, lBasis);
    EXPECT_TRUE(std::isfinite(lBasis[0]));
    // Degree 0 is one value of 1.
    double lOne = 0.0;
    lEvaluator.GetBasisFunction(4, 0, 0, 3, 0.5, lKnots, &lOne);
    EXPECT_EQ(lOne, 1.0);
}
