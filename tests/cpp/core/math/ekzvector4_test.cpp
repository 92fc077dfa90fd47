/*
 * Pins down how the four-component vector treats x, y and z as geometry while w follows rules of
 * its own. Arithmetic works on all four components, but lengths, products, equality and value
 * repair look at x, y and z only. Results mostly go through a shared helper that reads each
 * component by index, because the vector's own equality ignores w and would hide a wrong one.
 * Inputs often carry an odd w such as 42 or 100 so that a change to it, or its use, shows up.
 */
#include "ekzsdk/core/math/ekzvector4.h"

#include "ekzsdk/core/math/ekzquaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace
{
const double gNaN = std::numeric_limits<double>::quiet_NaN();
const double gInf = std::numeric_limits<double>::infinity();

// NaN never equals itself, so an expected NaN in w needs its own branch. The other three
// components have no such branch, and a NaN expected there would fail. Zeros compare equal
// whatever their sign.
void ExpectComponents(const EkzVector4& pV, double pX, double pY, double pZ, double pW)
{
    EXPECT_EQ(pV[0], pX);
    EXPECT_EQ(pV[1], pY);
    EXPECT_EQ(pV[2], pZ);
    if (std::isnan(pW))
    {
        EXPECT_TRUE(std::isnan(pV[3]));
    }
    else
        EXPECT_EQ(pV[3], pW);
}
} // namespace

TEST(EkzVector4, ConstructorDefaultsWToZeroWhileSetDefaultsItToOne)
{
    ExpectComponents(EkzVector4(), 0, 0, 0, 0);
    ExpectComponents(EkzVector4(1, 2, 3), 1, 2, 3, 0);
    // Starting from nines shows that the three-argument call really overwrites w with 1 and does
    // not leave the old value.
    EkzVector4 lSet(9, 9, 9, 9);
    lSet.Set(1, 2, 3);
    ExpectComponents(lSet, 1, 2, 3, 1);
    ExpectComponents(EkzVector4(EkzDouble3(1, 2, 3)), 1, 2, 3, 1);
    EkzVector4 lAssigned(5, 5, 5, 5);
    lAssigned = EkzDouble3(4, 5, 6);
    ExpectComponents(lAssigned, 4, 5, 6, 1);
    // The fifth element is a decoy: just the first four values may reach the vector.
    const double lArray[5] = {1, 2, 3, 4, 5};
    ExpectComponents(EkzVector4(lArray), 1, 2, 3, 4);
    lAssigned = lArray;
    ExpectComponents(lAssigned, 1, 2, 3, 4);
    // A plain four-component value keeps its w instead of passing through the three-component view.
    ExpectComponents(EkzVector4(EkzDouble4(1, 2, 3, 7)), 1, 2, 3, 7);
    ExpectComponents(EkzZeroVector4, 0, 0, 0, 0);
}

TEST(EkzVector4, ArithmeticActsOnAllFourComponents)
{
    const EkzVector4 lV(1, 2, 3, 4);
    ExpectComponents(lV + 1, 2, 3, 4, 5);
    ExpectComponents(lV - 1, 0, 1, 2, 3);
    ExpectComponents(lV * 2, 2, 4, 6, 8);
    ExpectComponents(lV / 2, 0.5, 1, 1.5, 2);
    ExpectComponents(-lV, -1, -2, -3, -4);
    const EkzVector4 lO(2, 4, 8, 16);
    ExpectComponents(lV + lO, 3, 6, 11, 20);
    ExpectComponents(lV - lO, -1, -2, -5, -12);
    ExpectComponents(lV * lO, 2, 8, 24, 64);
    ExpectComponents(lO / lV, 2, 2, 8.0 / 3.0, 4);
    EkzVector4 lIn(lV);
    // Order matters in this chain. For x it runs 1 + 1 = 2, times 2 = 4, minus 1 = 3, halved to
    // 1.5; for w it runs 5, 80, 76, 38.
    lIn += 1;
    lIn *= lO;
    lIn -= lV;
    lIn /= 2;
    ExpectComponents(lIn, (2 * 2 - 1) / 2.0, (3 * 4 - 2) / 2.0, (4 * 8 - 3) / 2.0, (5 * 16 - 4) / 2.0);
}

TEST(EkzVector4, GeometricQueriesIgnoreW)
{
    const EkzVector4 lA(1, 2, 3, 100);
    const EkzVector4 lB(4, -5, 6, -100);
    // The sum is 4 - 10 + 18 = 12; including w would add -10000.
    EXPECT_EQ(lA.DotProduct(lB), 1.0 * 4 + 2.0 * -5 + 3.0 * 6);
    EXPECT_EQ(lA.SquareLength(), 14.0);
    EXPECT_EQ(lA.Length(), sqrt(14.0));
    EXPECT_EQ(lA.Distance(lB), sqrt(9.0 + 49.0 + 9.0));
    // The result's w is 1 whatever the inputs hold, here 5 and 7.
    ExpectComponents(EkzVector4(1, 0, 0, 5).CrossProduct(EkzVector4(0, 1, 0, 7)), 0, 0, 1, 1);
    ExpectComponents(lA.CrossProduct(lB), 2.0 * 6 - 3.0 * -5, 3.0 * 4 - 1.0 * 6, 1.0 * -5 - 2.0 * 4, 1);
}

TEST(EkzVector4, NormalizeKeepsWAndLeavesZeroAtZero)
{
    EkzVector4 lV(3, 0, 4, 9);
    lV.Normalize();
    ExpectComponents(lV, 3.0 / 5.0, 0, 4.0 / 5.0, 9);
    // Unlike the two-component vector, a zero length leaves the components at 0 instead of turning
    // them into NaN.
    EkzVector4 lZero(0, 0, 0, 7);
    lZero.Normalize();
    ExpectComponents(lZero, 0, 0, 0, 7);
}

TEST(EkzVector4, ComparisonUsesXYZWithinTolerance)
{
    struct Case
    {
        EkzVector4 mA;
        EkzVector4 mB;
        bool mEqual;
    };
    // The second and third rows bracket the tolerance: a difference of 0.0000005 still counts as
    // equal, while 0.000002 does not. The first row differs in w alone.
    const Case lCases[] = {
        {EkzVector4(1, 2, 3, 4), EkzVector4(1, 2, 3, 9), true},
        {EkzVector4(1, 2, 3), EkzVector4(1, 2, 3.0000005), true},
        {EkzVector4(1, 2, 3), EkzVector4(1, 2, 3.000002), false},
        {EkzVector4(1.000002, 2, 3), EkzVector4(1, 2, 3), false},
        // A NaN difference never exceeds the tolerance.
        {EkzVector4(gNaN, 2, 3), EkzVector4(1, 2, 3), true},
    };
    for (const Case& lCase : lCases)
    {
        EXPECT_EQ(lCase.mA == lCase.mB, lCase.mEqual) << lCase.mA[0] << " " << lCase.mB[2];
        EXPECT_EQ(lCase.mA != lCase.mB, !lCase.mEqual);
    }
}

TEST(EkzVector4, CompareWithZeroToleranceComparesBytesOfXYZ)
{
    // With a tolerance of 0 the sign bit of -0.0 makes the bytes differ, though the two zeros are
    // numerically equal; any positive tolerance compares them as numbers.
    EXPECT_NE(EkzVector4(0, 0, 0).Compare(EkzVector4(-0.0, 0, 0), 0.0), 0);
    EXPECT_EQ(EkzVector4(0, 0, 0).Compare(EkzVector4(-0.0, 0, 0), 1e-9), 0);
    EXPECT_EQ(EkzVector4(1, 2, 3, 4).Compare(EkzVector4(1, 2, 3, 5), 0.0), 0);
    const EkzVector4 lA(1, 2, 3);
    const EkzVector4 lB(1, 2, 4);
    // The 24 bytes are three doubles, so w stays out. Taking the expected value from memcmp avoids
    // assuming a sign, which depends on the machine's byte order.
    const int lExpected = memcmp(lA.Buffer(), lB.Buffer(), 24);
    EXPECT_EQ(lA.Compare(lB, 0.0), lExpected);
    // Identical NaN bit patterns match bytewise, which a numeric comparison would deny.
    EXPECT_EQ(EkzVector4(gNaN, 0, 0).Compare(EkzVector4(gNaN, 0, 0), 0.0), 0);
}

TEST(EkzVector4, IsZeroRejectsNegativeZero)
{
    struct Case
    {
        EkzVector4 mV;
        int mCount;
        bool mZero;
    };
    // Each row gives a vector, the number of leading components to check and the answer. A count
    // of 0 checks nothing and is true even for fives, and in the last row, where the count exceeds
    // four, w = 1 decides the result.
    const Case lCases[] = {
        {EkzVector4(0, 0, 0, 0), 4, true},   {EkzVector4(0, 0, 0, 1), 4, false},
        {EkzVector4(0, 0, 0, 1), 3, true},   {EkzVector4(-0.0, 0, 0, 0), 4, false},
        {EkzVector4(5, 5, 5, 5), 0, true},   {EkzVector4(0, -0.0, 1, 1), 1, true},
        {EkzVector4(0, -0.0, 1, 1), 2, false}, {EkzVector4(0, 0, 0, 1), 9, false},
    };
    for (const Case& lCase : lCases)
        EXPECT_EQ(lCase.mV.IsZero(lCase.mCount), lCase.mZero) << lCase.mCount;
    EXPECT_TRUE(EkzVector4().IsZero());
}

TEST(EkzVector4, FixIncorrectValueClearsNaNAndInfinityButNotW)
{
    EkzVector4 lV(gNaN, gInf, -gInf, gNaN);
    lV.FixIncorrectValue();
    ExpectComponents(lV, 0, 0, 0, gNaN);
    // The largest finite double, with either sign, must survive: the repair may replace infinities
    // but not merely huge values.
    EkzVector4 lFinite(1.7976931348623157e308, -1.7976931348623157e308, 1, gInf);
    lFinite.FixIncorrectValue();
    ExpectComponents(lFinite, 1.7976931348623157e308, -1.7976931348623157e308, 1, gInf);
}

TEST(EkzVector4, AxisAlignmentGivesTheTurnBetweenTwoDirections)
{
    const EkzVector4 lOrigin(1, 1, 1);
    // The sevens must be overwritten by the angles, while the 42 in w must outlast all three
    // calls.
    EkzVector4 lAngles(7, 7, 7, 42);
    EXPECT_TRUE(EkzVector4::AxisAlignmentInEulerAngle(lOrigin, EkzVector4(2, 1, 1), EkzVector4(2, 1, 1), lAngles));
    ExpectComponents(lAngles, 0, 0, 0, 42);

    EXPECT_TRUE(EkzVector4::AxisAlignmentInEulerAngle(lOrigin, EkzVector4(2, 1, 1), EkzVector4(0, 1, 1), lAngles));
    ExpectComponents(lAngles, 180, 0, 0, 42);

    // From X to Y is a quarter turn about Z.
    EXPECT_TRUE(EkzVector4::AxisAlignmentInEulerAngle(lOrigin, EkzVector4(3, 1, 1), EkzVector4(1, 5, 1), lAngles));
    // Measured from the origin point, the directions are (2, 0, 0) and (0, 4, 0); their different
    // lengths must not affect the angle.
    EXPECT_NEAR(lAngles[0], 0.0, 1e-12);
    EXPECT_NEAR(lAngles[1], 0.0, 1e-12);
    EXPECT_NEAR(lAngles[2], 90.0, 1e-12);
    EXPECT_EQ(lAngles[3], 42.0);
}

TEST(EkzVector4, SetXYZGivesEulerAnglesOfAQuaternion)
{
    // A quarter turn about Y, unnormalised on purpose: the matrix conversion does not need a unit quaternion.
    const double lS = sqrt(0.5);
    EkzVector4 lV(9, 9, 9, 9);
    lV.SetXYZ(EkzQuaternion(0, 2 * lS, 0, 2 * lS));
    EXPECT_NEAR(lV[0], 0.0, 1e-9);
    EXPECT_NEAR(lV[1], 90.0, 1e-6);
    EXPECT_NEAR(lV[2], 0.0, 1e-9);
    // The starting 9 in w is replaced by 0, not by the 1 that the three-number setter gives.
    EXPECT_EQ(lV[3], 0.0);
}

TEST(EkzVector4, QuaternionsNeverPassForVectorsImplicitly)
{
    // is_convertible tests implicit conversion only, so these checks hold while the explicit
    // constructions used in this file still compile. They fail at build time, before any test
    // runs.
    static_assert(!std::is_convertible<EkzQuaternion, EkzVector4>::value, "a quaternion is no Euler triple");
    static_assert(!std::is_convertible<EkzDouble4, EkzVector4>::value, "conversions from values are spelt out");
    static_assert(std::is_trivially_copyable<EkzVector4>::value, "vectors copy as plain memory");
    static_assert(sizeof(EkzVector4) == 4 * sizeof(double), "four bare doubles");
    const EkzQuaternion lQ(1, 2, 3, 4);
    ExpectComponents(EkzVector4(lQ), 1, 2, 3, 4);
}
