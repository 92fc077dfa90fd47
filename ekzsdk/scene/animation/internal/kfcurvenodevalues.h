#ifndef EKZSDK_SCENE_ANIMATION_INTERNAL_KFCURVENODEVALUES_H
#define EKZSDK_SCENE_ANIMATION_INTERNAL_KFCURVENODEVALUES_H

#include "ekzsdk/core/arch/ekzalloc.h"

#include <algorithm>

// A zero-filled working array of values for one node: on the stack up to sixteen values (every
// node the system builds), from the allocation hooks beyond.
class KFCurveNodeValues
{
public:
    explicit KFCurveNodeValues(int pCount) : mData(mInline), mCount(pCount < 0 ? 0 : pCount)
    {
        if (mCount > kInline)
            mData =
                static_cast<double*>(EkzMalloc(EkzAllocSize(static_cast<size_t>(mCount), sizeof(double))));
        std::fill_n(mData, mCount > kInline ? mCount : kInline, 0.0);
    }
    ~KFCurveNodeValues()
    {
        if (mData != mInline)
            EkzFree(mData);
    }
    KFCurveNodeValues(const KFCurveNodeValues&) = delete;
    KFCurveNodeValues& operator=(const KFCurveNodeValues&) = delete;

    double* Data() { return mData; }
    double& operator[](int pIndex) { return mData[pIndex]; }
    int Count() const { return mCount; }

private:
    static const int kInline = 16;
    double mInline[kInline];
    double* mData;
    int mCount;
};

#endif
