/*
 * Checks the axis table and the parity and repeat queries of the Euler orders against a table
 * written by hand.
 */
#include "ekzsdk/core/math/ekzmath.h"

#include <gtest/gtest.h>

TEST(EkzEuler, OrderTablesAndParity)
{
    const struct
    {
        EkzEuler::EOrder mOrder;
        int mAxes[3];
        // True when an odd number of swaps turns (0, 1, 2) into mAxes: one for (0, 2, 1), two for
        // (1, 2, 0).
        bool mOdd;
    } lTable[] = {
        {EkzEuler::eOrderXYZ, {0, 1, 2}, false}, {EkzEuler::eOrderXZY, {0, 2, 1}, true},
        {EkzEuler::eOrderYZX, {1, 2, 0}, false}, {EkzEuler::eOrderYXZ, {1, 0, 2}, true},
        {EkzEuler::eOrderZXY, {2, 0, 1}, false}, {EkzEuler::eOrderZYX, {2, 1, 0}, true},
    };
    EXPECT_EQ(EkzEuler::AxisTableSize, 6);
    for (const auto& lEntry : lTable)
    {
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(EkzEuler::AxisTable[lEntry.mOrder][i], lEntry.mAxes[i]) << lEntry.mOrder;
        EXPECT_EQ(EkzEuler::IsParityOdd(lEntry.mOrder), lEntry.mOdd) << lEntry.mOrder;
        EXPECT_FALSE(EkzEuler::IsRepeat(lEntry.mOrder));
    }
    EXPECT_FALSE(EkzEuler::IsParityOdd(EkzEuler::eOrderSphericXYZ));
    EXPECT_FALSE(EkzEuler::IsRepeat(EkzEuler::eOrderSphericXYZ));
    // A number that names no order must still get the answer false.
    EXPECT_FALSE(EkzEuler::IsParityOdd(static_cast<EkzEuler::EOrder>(42)));
    EXPECT_EQ(EkzEuler::eOrderSphericXYZ, 6);
}
