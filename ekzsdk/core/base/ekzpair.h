#ifndef EKZSDK_CORE_BASE_EKZPAIR_H
#define EKZSDK_CORE_BASE_EKZPAIR_H

// Two values side by side; what the tree's Insert returns and what a map stores.
template <typename First, typename Second> class EkzPair
{
public:
    EkzPair() : mFirst(), mSecond() {}
    EkzPair(const First& pFirst, const Second& pSecond) : mFirst(pFirst), mSecond(pSecond) {}

    bool operator==(const EkzPair& pOther) const { return mFirst == pOther.mFirst && mSecond == pOther.mSecond; }
    bool operator!=(const EkzPair& pOther) const { return !(*this == pOther); }

    First mFirst;
    Second mSecond;
};

#endif
