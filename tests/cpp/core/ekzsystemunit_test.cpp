#include "ekzsdk/core/ekzsystemunit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
const double kEpsilon52 = 2.220446049250313e-16;

struct NamedUnit
{
    const EkzSystemUnit* mUnit;
    double mScale;
    const char* mAbbreviated;
    const char* mFull;
    const char* mPlural;
};

const NamedUnit kNamedUnits[] = {
    {&EkzSystemUnit::mm, 0.1, "mm", "millimeter", "Millimeters"},
    {&EkzSystemUnit::cm, 1.0, "cm", "centimeter", "Centimeters"},
    {&EkzSystemUnit::dm, 10.0, "dm", "decimeter", "Decimeters"},
    {&EkzSystemUnit::m, 100.0, "m", "meter", "Meters"},
    {&EkzSystemUnit::km, 100000.0, "km", "kilometer", "Kilometers"},
    {&EkzSystemUnit::Inch, 2.54, "in", "inch", "Inches"},
    {&EkzSystemUnit::Foot, 30.48, "ft", "foot", "Feet"},
    {&EkzSystemUnit::Yard, 91.44, "yd", "yard", "Yards"},
    {&EkzSystemUnit::Mile, 160934.4, "mi", "mile", "Miles"},
};
} // namespace

TEST(EkzSystemUnit, PredefinedUnitsHaveTheirScaleAndNames)
{
    for (const NamedUnit& lCase : kNamedUnits)
    {
        SCOPED_TRACE(lCase.mFull);
        EXPECT_EQ(lCase.mUnit->GetScaleFactor(), lCase.mScale);
        EXPECT_EQ(lCase.mUnit->GetMultiplier(), 1.0);
        EXPECT_STREQ(lCase.mUnit->GetScaleFactorAsString(), lCase.mAbbreviated);
        EXPECT_STREQ(lCase.mUnit->GetScaleFactorAsString(false), lCase.mFull);
        EXPECT_STREQ(lCase.mUnit->GetScaleFactorAsString_Plurial(), lCase.mPlural);
        // A unit equal within the tolerance carries the same name.
        EXPECT_STREQ(EkzSystemUnit(lCase.mScale + 5e-7).GetScaleFactorAsString(), lCase.mAbbreviated);
    }
}

TEST(EkzSystemUnit, PredefinedArrayListsYardBeforeMile)
{
    const double lExpected[] = {0.1, 1.0, 10.0, 100.0, 100000.0, 2.54, 30.48, 91.44, 160934.4};
    ASSERT_NE(EkzSystemUnit::sPredefinedUnits, nullptr);
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(EkzSystemUnit::sPredefinedUnits[i].GetScaleFactor(), lExpected[i]) << i;
        EXPECT_EQ(EkzSystemUnit::sPredefinedUnits[i].GetMultiplier(), 1.0) << i;
    }
}

TEST(EkzSystemUnit, DefaultIsCentimetre)
{
    const EkzSystemUnit lUnit;
    EXPECT_EQ(lUnit.GetScaleFactor(), 1.0);
    EXPECT_EQ(lUnit.GetMultiplier(), 1.0);
    EXPECT_TRUE(lUnit == EkzSystemUnit::cm);
}

TEST(EkzSystemUnit, EqualityToleratesOneMillionth)
{
    EXPECT_TRUE(EkzSystemUnit::m == EkzSystemUnit(100.0000005, 1.0));
    EXPECT_FALSE(EkzSystemUnit::m != EkzSystemUnit(100.0000005, 1.0));
    EXPECT_FALSE(EkzSystemUnit::m == EkzSystemUnit(100.00001, 1.0));
    EXPECT_FALSE(EkzSystemUnit::m == EkzSystemUnit(100.0, 1.00001));
    EXPECT_TRUE(EkzSystemUnit::m != EkzSystemUnit(100.0, 2.0));
    EXPECT_FALSE(EkzSystemUnit(std::nan("")) == EkzSystemUnit(std::nan("")));
}

TEST(EkzSystemUnit, UnitWithOtherMultiplierOrScaleIsCustom)
{
    const EkzSystemUnit lScaled(100.0, 2.0);
    EXPECT_STREQ(lScaled.GetScaleFactorAsString(), "custom unit");
    EXPECT_STREQ(lScaled.GetScaleFactorAsString(false), "custom unit");
    EXPECT_STREQ(lScaled.GetScaleFactorAsString_Plurial(), "Custom unit");
    EXPECT_STREQ(EkzSystemUnit(3.0).GetScaleFactorAsString(), "custom unit");
}

TEST(EkzSystemUnit, ConversionFactorsBetweenUnits)
{
    EXPECT_EQ(EkzSystemUnit::cm.GetConversionFactorTo(EkzSystemUnit::m), 0.01);
    EXPECT_EQ(EkzSystemUnit::m.GetConversionFactorTo(EkzSystemUnit::cm), 100.0);
    EXPECT_EQ(EkzSystemUnit::m.GetConversionFactorFrom(EkzSystemUnit::cm), 0.01);
    EXPECT_EQ(EkzSystemUnit::cm.GetConversionFactorFrom(EkzSystemUnit::m), 100.0);
    EXPECT_EQ(EkzSystemUnit::Foot.GetConversionFactorTo(EkzSystemUnit::Inch), 30.48 / 2.54);
}

TEST(EkzSystemUnit, NearZeroScaleIsGuardedWithItsSign)
{
    // Zero counts as negative.
    EXPECT_EQ(EkzSystemUnit(0.0).GetConversionFactorTo(EkzSystemUnit::cm), -kEpsilon52);
    EXPECT_EQ(EkzSystemUnit(1e-17).GetConversionFactorTo(EkzSystemUnit::cm), kEpsilon52);
    EXPECT_EQ(EkzSystemUnit(-1e-17).GetConversionFactorTo(EkzSystemUnit::cm), -kEpsilon52);
    EXPECT_EQ(EkzSystemUnit(kEpsilon52).GetConversionFactorTo(EkzSystemUnit::cm), kEpsilon52);
    EXPECT_EQ(EkzSystemUnit::cm.GetConversionFactorFrom(EkzSystemUnit(0.0)), -kEpsilon52);
    // Only the source side is guarded: a zero target divides to infinity.
    EXPECT_TRUE(std::isinf(EkzSystemUnit::cm.GetConversionFactorTo(EkzSystemUnit(0.0))));
}

TEST(EkzSystemUnit, AssignmentAndCopyKeepBothMembers)
{
    EkzSystemUnit lUnit;
    lUnit = EkzSystemUnit(2.5, 3.0);
    EXPECT_EQ(lUnit.GetScaleFactor(), 2.5);
    EXPECT_EQ(lUnit.GetMultiplier(), 3.0);
    const EkzSystemUnit lCopy(lUnit);
    EXPECT_EQ(lCopy.GetScaleFactor(), 2.5);
    EXPECT_EQ(lCopy.GetMultiplier(), 3.0);
    static_assert(sizeof(EkzSystemUnit) == 2 * sizeof(double), "two doubles, no hidden members");
}
