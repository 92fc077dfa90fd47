// Reproducible pseudo-random values and curves for the animation benchmarks.
#ifndef EKZ_BENCH_RANDOMKEYS_H
#define EKZ_BENCH_RANDOMKEYS_H

#include "ekzsdk/scene/animation/kfcurve.h"

#include <cstdint>

// A xorshift generator: the same sequence on every run and every machine.
struct Random
{
    uint64_t mState = 0x9E3779B97F4A7C15ull;
    uint64_t Next()
    {
        mState ^= mState << 13;
        mState ^= mState >> 7;
        mState ^= mState << 17;
        return mState;
    }
    float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1 << 24); }
};

// Fills pCurve with pKeys cubic user-tangent keys of random values and slopes, key i at
// pTimeOfKey(i).
template <typename TTimeOfKey> void FillRandomCubicKeys(KFCurve* pCurve, Random& pRandom, int pKeys, TTimeOfKey pTimeOfKey)
{
    pCurve->ResizeKeyBuffer(pKeys);
    pCurve->KeyModifyBegin();
    for (int i = 0; i < pKeys; ++i)
    {
        KFCurveKey lKey;
        lKey.mTime = pTimeOfKey(i);
        lKey.mValue = pRandom.Unit() * 10.0f;
        lKey.mFlags = KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_USER;
        lKey.mData[0] = pRandom.Unit() * 4.0f - 2.0f;
        lKey.mData[1] = pRandom.Unit() * 4.0f - 2.0f;
        lKey.mData[2] = KPriFCurveKeyAttr::MakeHalves(3333, 3333);
        pCurve->KeySet(i, lKey);
    }
    pCurve->KeyModifyEnd();
}

#endif
