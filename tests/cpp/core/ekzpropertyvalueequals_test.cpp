/*
 * Runs a table of stored value and datum pairs through EkzPropertyValue::Equals and compares each
 * answer with an expected bool. Every row wraps its comparison in a closure around one template
 * helper, which builds the value and asks it. The loop at the end calls the closures in table
 * order.
 */
#include "ekzsdk/core/ekzpropertydef.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/math/ekzvectortypes.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace
{
using EkzPropertyValueEqualsTest = LiveBlocks;

// A stored value compared with a datum: the same type compared where it lies, another type read
// in the datum's type first. Both must answer as reading the value out and comparing would.
struct Case
{
    const char* mName;
    std::function<bool()> mEquals;
    bool mExpected;
};

// The C++ types are deduced but the type tags are given by hand, so a row must keep the two in
// step: Equals sees just an address and a tag. The char row names signed char because a bare -3
// would deduce int.
template <typename S, typename D>
bool Equals(const S& pStored, EEkzType pStoredType, const D& pDatum, EEkzType pType)
{
    const EkzPropertyValue lValue(&pStored, pStoredType);
    return lValue.Equals(&pDatum, pType);
}

TEST_F(EkzPropertyValueEqualsTest, AnswersInTheCallersTypeAcrossPlainAndConvertedValues)
{
    // The NaN and negative zero rows together rule out a bytewise comparison, which would call the
    // same NaN equal and -0.0 and 0.0 different.
    const double lNaN = std::numeric_limits<double>::quiet_NaN();
    // A comparison made through double would miss the difference between this value and the one
    // below it, since both round to the same double.
    const unsigned long long lHuge = std::numeric_limits<unsigned long long>::max();
    const Case lCases[] = {
        {"int same", [] { return Equals(5, eEkzInt, 5, eEkzInt); }, true},
        {"int differs", [] { return Equals(5, eEkzInt, 6, eEkzInt); }, false},
        {"int read as double", [] { return Equals(2, eEkzInt, 2.0, eEkzDouble); }, true},
        {"double read as int truncates", [] { return Equals(2.5, eEkzDouble, 2, eEkzInt); }, true},
        {"double read as float", [] { return Equals(2.5, eEkzDouble, 2.5f, eEkzFloat); }, true},
        {"NaN is never equal", [=] { return Equals(lNaN, eEkzDouble, lNaN, eEkzDouble); }, false},
        {"negative zero equals zero", [] { return Equals(-0.0, eEkzDouble, 0.0, eEkzDouble); }, true},
        {"float same", [] { return Equals(1.5f, eEkzFloat, 1.5f, eEkzFloat); }, true},
        {"bool same", [] { return Equals(true, eEkzBool, true, eEkzBool); }, true},
        {"bool differs", [] { return Equals(true, eEkzBool, false, eEkzBool); }, false},
        {"enum same", [] { return Equals(1, eEkzEnum, 1, eEkzEnum); }, true},
        {"enum read as int", [] { return Equals(3, eEkzEnum, 3, eEkzInt); }, true},
        {"widest unsigned same", [=] { return Equals(lHuge, eEkzULongLong, lHuge, eEkzULongLong); }, true},
        {"widest unsigned differs", [=] { return Equals(lHuge, eEkzULongLong, lHuge - 1, eEkzULongLong); },
         false},
        {"char same", [] { return Equals<signed char, signed char>(-3, eEkzChar, -3, eEkzChar); }, true},
        {"vector same",
         []
         { return Equals(EkzDouble3(1.0, 2.0, 3.0), eEkzDouble3, EkzDouble3(1.0, 2.0, 3.0), eEkzDouble3); },
         true},
        {"vector differs in its last component",
         []
         { return Equals(EkzDouble3(1.0, 2.0, 3.0), eEkzDouble3, EkzDouble3(1.0, 2.0, 4.0), eEkzDouble3); },
         false},
        {"text same", [] { return Equals(EkzString("a"), eEkzString, EkzString("a"), eEkzString); }, true},
        {"text differs", [] { return Equals(EkzString("a"), eEkzString, EkzString("b"), eEkzString); },
         false},
        {"text read as int", [] { return Equals(EkzString("12"), eEkzString, 12, eEkzInt); }, true},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch, and the row's name tells which one
    // failed.
    for (const Case& lCase : lCases)
        EXPECT_EQ(lCase.mEquals(), lCase.mExpected) << lCase.mName;
}
} // namespace
