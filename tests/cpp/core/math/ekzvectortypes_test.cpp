/*
 * Exercises the plain value vectors of two, three and four components, over several element types
 * and as a matrix whose elements are rows. A longer vector can be assigned from, or viewed as, the
 * next shorter one, and the tests check that both touch the leading components and leave the last
 * one alone. Comparison is exact throughout and follows the element type's own equality.
 */
#include "ekzsdk/core/math/ekzvectortypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(EkzVectorTypes, ConstructionFillsEveryComponent)
{
    const EkzDouble3 lDefault;
    EXPECT_EQ(lDefault[0], 0.0);
    EXPECT_EQ(lDefault[1], 0.0);
    EXPECT_EQ(lDefault[2], 0.0);

    const EkzDouble3 lFilled(2.5);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lFilled[i], 2.5);

    EkzDouble4 lAssigned(1.0, 2.0, 3.0, 4.0);
    lAssigned = 7.0;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lAssigned[i], 7.0);

    // Default construction must value-initialise the elements, so pointers come out null and not
    // indeterminate.
    const EkzVectorTemplate3<int*> lPointers;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lPointers[i], nullptr);

    const EkzVectorTemplate4<EkzBool> lBools;
    EXPECT_EQ(lBools, EkzVectorTemplate4<EkzBool>(false, false, false, false));
}

TEST(EkzVectorTypes, AssigningTheShorterVectorKeepsTheLastComponent)
{
    // Here 9 survives because a two-component source has nothing to write into the third slot.
    EkzDouble3 lThree(7.0, 8.0, 9.0);
    lThree = EkzDouble2(1.0, 2.0);
    EXPECT_EQ(lThree, EkzDouble3(1.0, 2.0, 9.0));

    EkzDouble4 lFour(5.0, 6.0, 7.0, 8.0);
    lFour = EkzDouble3(1.0, 2.0, 3.0);
    EXPECT_EQ(lFour, EkzDouble4(1.0, 2.0, 3.0, 8.0));
}

TEST(EkzVectorTypes, ShorterViewWritesThroughToTheLongerVector)
{
    // The view comes from a const member; the vector itself is not const, since writing to a
    // const object would be undefined.
    EkzDouble4 lFour(1.0, 2.0, 3.0, 4.0);
    const EkzDouble4& lConstFour = lFour;
    // A mutable reference binds to a const vector here, so constness of the longer vector does not
    // protect its components.
    EkzDouble3& lView = lConstFour;
    lView[0] = 9.0;
    lView[2] = -1.0;
    EXPECT_EQ(lFour[0], 9.0);
    EXPECT_EQ(lFour[2], -1.0);
    EXPECT_EQ(lFour[3], 4.0);
    // Equal addresses prove that the view is the vector's own storage and not a temporary copy.
    EXPECT_EQ(static_cast<const void*>(&lView), static_cast<const void*>(lFour.Buffer()));

    EkzDouble3 lThree(1.0, 2.0, 3.0);
    EkzDouble2& lTwo = lThree;
    lTwo[1] = 5.0;
    EXPECT_EQ(lThree, EkzDouble3(1.0, 5.0, 3.0));
}

TEST(EkzVectorTypes, EqualityIsExact)
{
    const double lNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        EkzDouble3 mA;
        EkzDouble3 mB;
        bool mEqual;
    };
    // The zero and NaN rows rule out a bytewise comparison: 0.0 and -0.0 differ in bits yet are
    // equal, while identical NaNs are not.
    const Case lCases[] = {
        {EkzDouble3(1.0, 2.0, 3.0), EkzDouble3(1.0, 2.0, 3.0), true},
        {EkzDouble3(1.0, 2.0, 3.0), EkzDouble3(1.0, 2.0, 3.0000001), false},
        {EkzDouble3(0.0, 1.0, 2.0), EkzDouble3(-0.0, 1.0, 2.0), true},
        {EkzDouble3(lNaN, 1.0, 2.0), EkzDouble3(lNaN, 1.0, 2.0), false},
        {EkzDouble3(1.0, 2.0, lNaN), EkzDouble3(1.0, 2.0, lNaN), false},
    };
    for (const Case& lCase : lCases)
    {
        EXPECT_EQ(lCase.mA == lCase.mB, lCase.mEqual) << lCase.mA[0] << " " << lCase.mB[2];
        EXPECT_EQ(lCase.mA != lCase.mB, !lCase.mEqual);
    }
    // Comparing an object with itself shows that there is no shortcut for equal addresses, which
    // would wrongly report true for NaN.
    const EkzDouble4 lSelfNaN(lNaN);
    EXPECT_FALSE(lSelfNaN == lSelfNaN);
    EXPECT_TRUE(lSelfNaN != lSelfNaN);

    EXPECT_NE(EkzVectorTemplate2<EkzChar>(1, 2), EkzVectorTemplate2<EkzChar>(1, 3));
    EXPECT_EQ(EkzVectorTemplate2<EkzULongLong>(1ull << 63, 2), EkzVectorTemplate2<EkzULongLong>(1ull << 63, 2));
    // 2.0000002f rounds to the next float above 2, so even the smallest step counts as a
    // difference.
    EXPECT_NE(EkzVectorTemplate2<EkzFloat>(1.0f, 2.0f), EkzVectorTemplate2<EkzFloat>(1.0f, 2.0000002f));
}

TEST(EkzVectorTypes, PointerVectorsCompareAddressesNotValues)
{
    // Both integers hold 1, so comparing the pointed-to values would make the last check fail.
    int lA = 1;
    int lB = 1;
    const EkzVectorTemplate3<int*> lSame(&lA, &lB, nullptr);
    EXPECT_EQ(lSame, EkzVectorTemplate3<int*>(&lA, &lB, nullptr));
    EXPECT_NE(lSame, EkzVectorTemplate3<int*>(&lA, &lA, nullptr));
}

TEST(EkzVectorTypes, MatrixIsFourContiguousRows)
{
    const EkzDouble4x4 lZero;
    // Indexing runs on from the first row through all 16 doubles, which relies on rows lying back
    // to back without padding.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(lZero.Buffer()->Buffer()[i], 0.0);

    const EkzDouble4 lRow(1.0, 2.0, 3.0, 4.0);
    const EkzDouble4x4 lRepeated(lRow);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(lRepeated[r], lRow);

    EkzDouble4x4 lMatrix(EkzDouble4(1, 2, 3, 4), EkzDouble4(5, 6, 7, 8), EkzDouble4(9, 10, 11, 12),
                         EkzDouble4(13, 14, 15, 16));
    const double* lFlat = lMatrix[0].Buffer();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(lFlat[i], i + 1.0);
    // Row 2, column 3 is flat index 2 * 4 + 3 = 11, which holds 12.
    EXPECT_EQ(lMatrix[2][3], 12.0);

    // Three rows are assigned, so the fourth keeps 13 to 16.
    lMatrix = EkzVectorTemplate3<EkzDouble4>(EkzDouble4(0.5));
    EXPECT_EQ(lMatrix[0], EkzDouble4(0.5));
    EXPECT_EQ(lMatrix[2], EkzDouble4(0.5));
    EXPECT_EQ(lMatrix[3], EkzDouble4(13, 14, 15, 16));

    EkzVectorTemplate3<EkzDouble4>& lTop = lMatrix;
    lTop[1][1] = -3.0;
    EXPECT_EQ(lMatrix[1][1], -3.0);

    // A single row assigned to the matrix is copied into all four rows, unlike the three-row
    // assignment above.
    lMatrix = lRow;
    EXPECT_EQ(lMatrix, lRepeated);
    lMatrix[3][3] = 4.0000001;
    EXPECT_NE(lMatrix, lRepeated);
}
