/*
 * Works directly on the two doubles in mData; the lengths are plain sums of squares with no
 * scaling, so very large components overflow to infinity.
 */
#include "ekzsdk/core/math/ekzvector2.h"

#include <cfloat>
#include <cmath>
#include <cstring>

double EkzVector2::Length() const
{
    return sqrt(mData[0] * mData[0] + mData[1] * mData[1]);
}

double EkzVector2::Distance(const EkzVector2& pV) const
{
    const double lX = mData[0] - pV[0];
    const double lY = mData[1] - pV[1];
    return sqrt(lX * lX + lY * lY);
}

void EkzVector2::Normalize()
{
    // Taken once before either write, since both divisions need the original length: (3, 4) has
    // length 5 and becomes (0.6, 0.8).
    const double lLength = Length();
    mData[0] = mData[0] / lLength;
    mData[1] = mData[1] / lLength;
}

bool EkzVector2::IsZero(int pCount) const
{
    static const double sZero[2] = {0.0, 0.0};
    if (pCount <= 0)
        return true;
    // Without this clamp memcmp would read past both two-element arrays.
    if (pCount > 2)
        pCount = 2;
    return memcmp(mData, sZero, sizeof(double) * pCount) == 0;
}

void EkzVector2::FixIncorrectValue()
{
    for (int i = 0; i < 2; ++i)
    {
        // NaN fails every ordered comparison, so the range tests alone would let it through.
        if (std::isnan(mData[i]) || mData[i] > DBL_MAX || mData[i] < -DBL_MAX)
            mData[i] = 0.0;
    }
}
