/*
 * Pairs the type enumerators with literal numbers, so a value that is renumbered, or shifted by
 * one inserted before it, fails the test.
 */
#include "ekzsdk/core/ekztypeids.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

// The numbers are written to files, so each one is pinned here.
TEST(EkzTypeIds, NumbersMatchTheStoredValues)
{
    // The signed type is needed because eEkzEnumM is negative: it is -17, the counterpart of
    // eEkzEnum at 17.
    static_assert(std::is_same<std::underlying_type<EEkzType>::type, int32_t>::value, "signed 32-bit");
    const struct
    {
        EEkzType mType;
        int mValue;
    } lTable[] = {
        {eEkzUndefined, 0}, {eEkzChar, 1},      {eEkzUChar, 2},     {eEkzShort, 3},      {eEkzUShort, 4},
        {eEkzUInt, 5},      {eEkzLongLong, 6},  {eEkzULongLong, 7}, {eEkzHalfFloat, 8},  {eEkzBool, 9},
        {eEkzInt, 10},      {eEkzFloat, 11},    {eEkzDouble, 12},   {eEkzDouble2, 13},   {eEkzDouble3, 14},
        {eEkzDouble4, 15},  {eEkzDouble4x4, 16}, {eEkzEnum, 17},    {eEkzEnumM, -17},    {eEkzString, 18},
        {eEkzTime, 19},     {eEkzReference, 20}, {eEkzBlob, 21},    {eEkzDistance, 22},  {eEkzDateTime, 23},
        {eEkzTypeCount, 24},
    };
    // The cast to int makes a failure print the two numbers.
    for (const auto& lEntry : lTable)
        EXPECT_EQ(static_cast<int>(lEntry.mType), lEntry.mValue);
}
