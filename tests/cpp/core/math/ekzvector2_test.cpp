/*
 * Checks the two-component vector's arithmetic, exact comparison and zero handling against values
 * worked out by hand. The tests share no state, since each builds its own vectors. Many
 * expectations compare whole vectors through the class's own equality operator, so they rest on
 * the rules that the second test pins down.
 */
#include "ekzsdk/core/math/ekzvector2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(EkzVector2, ArithmeticAndQueriesUseBothComponents)
{
    const EkzVector2 lA(3, 4);
    const EkzVector2 lB(1, -2);
    EXPECT_EQ(lA + 1, EkzVector2(4, 5));
    EXPECT_EQ(lA - 1, EkzVector2(2, 3));
    EXPECT_EQ(lA * 2, EkzVector2(6, 8));
    EXPECT_EQ(lA / 2, EkzVector2(1.5, 2));
    EXPECT_EQ(-lA, EkzVector2(-3, -4));
    EXPECT_EQ(lA + lB, EkzVector2(4, 2));
    EXPECT_EQ(lA - lB, EkzVector2(2, 6));
    EXPECT_EQ(lA * lB, EkzVector2(3, -8));
    EXPECT_EQ(lA / lB, EkzVector2(3, -2));
    EXPECT_EQ(lA.DotProduct(lB), -5.0);
    EXPECT_EQ(lA.Length(), 5.0);
    EXPECT_EQ(lA.SquareLength(), 25.0);
    EXPECT_EQ(lA.Distance(lB), sqrt(4.0 + 36.0));
    EkzVector2 lIn(lA);
    lIn += lB;
    // The in-place steps accumulate: (3, 4) plus (1, -2) is (4, 2), and times 3 that is (12, 6).
    lIn *= 3;
    EXPECT_EQ(lIn, EkzVector2(12, 6));
    lIn.Set(7, 8);
    EXPECT_EQ(lIn, EkzVector2(7, 8));
    const double lArray[2] = {5, 6};
    EXPECT_EQ(EkzVector2(lArray), EkzVector2(5, 6));
    EXPECT_EQ(EkzVector2(), EkzVector2(0, 0));
}

TEST(EkzVector2, EqualityIsExact)
{
    const double lNaN = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(EkzVector2(1, 2) == EkzVector2(1, 2.0000000001));
    EXPECT_TRUE(EkzVector2(1, 2) != EkzVector2(1, 2.0000000001));
    EXPECT_TRUE(EkzVector2(0.0, 1) == EkzVector2(-0.0, 1));
    EXPECT_FALSE(EkzVector2(lNaN, 1) == EkzVector2(lNaN, 1));
}

TEST(EkzVector2, NormalizeHasNoZeroGuard)
{
    EkzVector2 lV(3, 4);
    lV.Normalize();
    EXPECT_EQ(lV, EkzVector2(3.0 / 5.0, 4.0 / 5.0));
    // The length here is 0, so each component becomes 0/0, which is NaN.
    EkzVector2 lZero;
    lZero.Normalize();
    EXPECT_TRUE(std::isnan(lZero[0]));
    EXPECT_TRUE(std::isnan(lZero[1]));
}

TEST(EkzVector2, IsZeroAndFixIncorrectValue)
{
    EXPECT_TRUE(EkzVector2(0, 0).IsZero(2));
    // The argument counts the leading components to check: the negative zero in y fails a count of
    // 2 but goes unseen with 1.
    EXPECT_FALSE(EkzVector2(0, -0.0).IsZero(2));
    EXPECT_TRUE(EkzVector2(0, -0.0).IsZero(1));
    EXPECT_TRUE(EkzVector2(1, 1).IsZero(0));
    EkzVector2 lV(std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity());
    lV.FixIncorrectValue();
    EXPECT_EQ(lV, EkzVector2(0, 0));
}
