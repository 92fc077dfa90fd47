// The animation curve filter base, the key synchroniser and the constant key reducer.
#include "ekzsdk/scene/animation/ekzanimcurvefilter.h"

#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/animation/internal/ekzanimcurvefiltertemp.h"
#include "ekzsdk/scene/animation/internal/kfcurveprivate.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/animation/kfcurvefilter.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"
#include "ekzsdk/scene/animation/kfcurvenode.h"
#include "ekzsdk/scene/ekzscene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
const char* const kNoKeyChanged = "No key were changed by filter";
const char* const kNoKeyToFilter = "No key to be filtered";
const char* const kNullCurve = "A curve to be filtered is missing";

// The fractional index rounded to a key index; NaN (a curve the search cannot place) gives 0.
int Floor(double pIndex)
{
    return std::isnan(pIndex) ? 0 : static_cast<int>(std::max(-1.0, std::floor(pIndex)));
}

int Ceil(double pIndex)
{
    return std::isnan(pIndex) ? 0 : static_cast<int>(std::min(2147483647.0, std::ceil(pIndex)));
}

bool CollectedApply(EkzAnimCurveFilter& pFilter, EkzArray<EkzAnimCurve*>& pCurves, EkzStatus* pStatus,
                    bool pNeed)
{
    EkzAnimCurve** lItems = pCurves.GetCount() > 0 ? pCurves.GetArray() : nullptr;
    const int lCount = pCurves.GetCount();
    return pNeed ? pFilter.NeedApply(lItems, lCount, pStatus) : pFilter.Apply(lItems, lCount, pStatus);
}

// Every curve of every channel of the node, in channel order.
void NodeCurves(EkzAnimCurveNode& pNode, EkzArray<EkzAnimCurve*>& pCurves)
{
    const unsigned int lChannels = pNode.GetChannelsCount();
    for (unsigned int c = 0; c < lChannels; ++c)
    {
        const int lCount = pNode.GetCurveCount(c);
        for (int i = 0; i < lCount; ++i)
            pCurves.Add(pNode.GetCurve(c, static_cast<unsigned int>(i)));
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Working curves

EkzFilterTempCurve::EkzFilterTempCurve(EkzAnimCurve& pLike, bool pWithKeys) : mCurve(nullptr)
{
    if (EkzScene* lScene = pLike.GetScene())
        mCurve = EkzAnimCurve::Create(lScene, "");
    else
        mCurve = EkzAnimCurve::Create(pLike.GetEkzManager(), "");
    if (mCurve)
        mCurve->CopyFrom(pLike, pWithKeys);
}

EkzFilterTempCurve::~EkzFilterTempCurve()
{
    if (mCurve)
        mCurve->Destroy();
}

// ---------------------------------------------------------------------------------------------
// Base

EkzAnimCurveFilter::EkzAnimCurveFilter() : mStart(EKZSDK_TIME_MINUS_INFINITE), mStop(EKZSDK_TIME_INFINITE) {}

const char* EkzAnimCurveFilter::GetName() const
{
    return nullptr;
}

void EkzAnimCurveFilter::Reset()
{
    mStart = EKZSDK_TIME_MINUS_INFINITE;
    mStop = EKZSDK_TIME_INFINITE;
}

void EkzAnimCurveFilter::Clear(EkzStatus* pStatus)
{
    if (pStatus)
        pStatus->Clear();
}

bool EkzAnimCurveFilter::Fail(EkzStatus* pStatus, const char* pMessage)
{
    if (pStatus)
        pStatus->SetCode(EkzStatus::eFailure, "%s", pMessage);
    return false;
}

bool EkzAnimCurveFilter::CheckArray(EkzAnimCurve** pCurves, int pCount, EkzStatus* pStatus)
{
    if (pCount > 0 && !pCurves)
        return Fail(pStatus, kNullCurve);
    for (int i = 0; i < pCount; ++i)
        if (!pCurves[i])
            return Fail(pStatus, kNullCurve);
    return true;
}

int EkzAnimCurveFilter::GetStartKey(EkzAnimCurve& pCurve) const
{
    if (pCurve.KeyGetCount() <= 0)
        return -1;
    const EkzTime lTime = std::max(mStart, pCurve.KeyGetTime(0));
    return std::max(0, Floor(pCurve.KeyFind(lTime)));
}

int EkzAnimCurveFilter::GetStopKey(EkzAnimCurve& pCurve) const
{
    const int lCount = pCurve.KeyGetCount();
    if (lCount <= 0)
        return -1;
    const EkzTime lTime = std::min(mStop, pCurve.KeyGetTime(lCount - 1));
    return std::max(0, std::min(lCount - 1, Ceil(pCurve.KeyFind(lTime))));
}

void EkzAnimCurveFilter::GetKFCurvesFromAnimCurve(EkzAnimCurve** pSrc, int pSrcCount, KFCurve** pDst,
                                                  int& pDstCount)
{
    if (!pSrc || !pDst)
        return;
    pDstCount = 0;
    for (int i = 0; i < pSrcCount; ++i)
        if (pSrc[i])
            pDst[pDstCount++] = pSrc[i]->GetKFCurve();
}

namespace
{
// The curves a coarse level collects, handed to the array level of the same kind.
bool StackLevel(EkzAnimCurveFilter& pFilter, EkzObject* pObj, EkzAnimStack* pStack, EkzStatus* pStatus, bool pNeed)
{
    if (!pStack)
        return false;
    EkzArray<EkzAnimCurve*> lCurves;
    if (pObj)
        GetAllAnimCurves(pObj, pStack, lCurves);
    else
        GetAllAnimCurves(pStack, lCurves);
    return CollectedApply(pFilter, lCurves, pStatus, pNeed);
}

bool NodeLevel(EkzAnimCurveFilter& pFilter, EkzAnimCurveNode& pNode, EkzStatus* pStatus, bool pNeed)
{
    if (!pNode.IsAnimated())
        return false;
    EkzArray<EkzAnimCurve*> lCurves;
    NodeCurves(pNode, lCurves);
    return CollectedApply(pFilter, lCurves, pStatus, pNeed);
}
} // namespace

bool EkzAnimCurveFilter::GetContinuousOffset(EkzRotationOrder& pOrder, EkzVector4& pOffset, EkzVector4& pPrevious,
                                             EkzVector4& pCurrent)
{
    return KFCurveNode::GetContinuousOffset(pOrder, pOffset, pPrevious, pCurrent);
}

bool EkzAnimCurveFilter::NeedApply(EkzAnimStack* pAnimStack, EkzStatus* pStatus)
{
    return StackLevel(*this, nullptr, pAnimStack, pStatus, true);
}

bool EkzAnimCurveFilter::NeedApply(EkzObject* pObj, EkzAnimStack* pAnimStack, EkzStatus* pStatus)
{
    return pObj && StackLevel(*this, pObj, pAnimStack, pStatus, true);
}

bool EkzAnimCurveFilter::NeedApply(EkzAnimCurveNode& pCurveNode, EkzStatus* pStatus)
{
    return NodeLevel(*this, pCurveNode, pStatus, true);
}

bool EkzAnimCurveFilter::NeedApply(EkzAnimCurve** pCurve, int pCount, EkzStatus* pStatus)
{
    if (pCount > 0 && !pCurve)
        return false;
    for (int i = 0; i < pCount; ++i)
        if (pCurve[i])
            NeedApply(*pCurve[i], pStatus);
    return true;
}

bool EkzAnimCurveFilter::NeedApply(EkzAnimCurve&, EkzStatus*)
{
    return true;
}

bool EkzAnimCurveFilter::Apply(EkzAnimStack* pAnimStack, EkzStatus* pStatus)
{
    return StackLevel(*this, nullptr, pAnimStack, pStatus, false);
}

bool EkzAnimCurveFilter::Apply(EkzObject* pObj, EkzAnimStack* pAnimStack, EkzStatus* pStatus)
{
    return pObj && StackLevel(*this, pObj, pAnimStack, pStatus, false);
}

bool EkzAnimCurveFilter::Apply(EkzAnimCurveNode& pCurveNode, EkzStatus* pStatus)
{
    return NodeLevel(*this, pCurveNode, pStatus, false);
}

bool EkzAnimCurveFilter::Apply(EkzAnimCurve** pCurve, int pCount, EkzStatus* pStatus)
{
    if (pCount > 0 && !pCurve)
        return false;
    for (int i = 0; i < pCount; ++i)
        if (pCurve[i])
            Apply(*pCurve[i], pStatus);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Key synchroniser

EkzAnimCurveFilterKeySync::EkzAnimCurveFilterKeySync() = default;

const char* EkzAnimCurveFilterKeySync::GetName() const
{
    return "FCurve Key Synchronizer";
}

bool EkzAnimCurveFilterKeySync::NeedApply(EkzAnimCurve&, EkzStatus*)
{
    return false;
}

bool EkzAnimCurveFilterKeySync::Apply(EkzAnimCurve&, EkzStatus*)
{
    return true;
}

bool EkzAnimCurveFilterKeySync::NeedApply(EkzAnimCurve** pCurve, int pCount, EkzStatus* pStatus)
{
    if (pCount < 2)
        return false;
    Clear(pStatus);
    if (!CheckArray(pCurve, pCount, pStatus))
        return false;
    const int lKeys = pCurve[0]->KeyGetCount();
    for (int i = 1; i < pCount; ++i)
        if (pCurve[i]->KeyGetCount() != lKeys)
        {
            Fail(pStatus, "Key count is different in the Curves to be filtered");
            return true;
        }
    for (int k = 0; k < lKeys; ++k)
        for (int i = 1; i < pCount; ++i)
            if (pCurve[i]->KeyGetTime(k) != pCurve[0]->KeyGetTime(k))
            {
                Fail(pStatus, "Keys are not synchronized");
                return true;
            }
    return false;
}

namespace
{
// The key times of the record within [pStart, pStop], ascending.
void TimesInSpan(KFCurve& pCurve, EkzTime pStart, EkzTime pStop, std::vector<EkzLongLong>& pTimes)
{
    pTimes.clear();
    const int lCount = pCurve.KeyGetCount();
    for (int k = 0; k < lCount; ++k)
    {
        const EkzTime lTime = pCurve.KeyGetTime(k);
        if (lTime >= pStart && lTime <= pStop)
            pTimes.push_back(lTime.Get());
    }
}

// The value of pCurve at pTime, strictly between its keys pPrev and pPrev + 1, found as the
// curve's evaluation finds it (the fractional key index, then the segment) but without the
// search when the segment is linear or constant; the evaluation itself for any other.
float SegmentValue(KFCurve& pCurve, int pPrev, EkzTime pTime, int& pHint)
{
    using namespace KFCurvePrivate;
    const KPriFCurveKey* lLo = pCurve.InternalPriKeyGetPtr(pPrev);
    const KPriFCurveKey* lHi = pCurve.InternalPriKeyGetPtr(pPrev + 1);
    const int lInterpolation = lLo->mAttr ? InterpOf(lLo->mAttr->mFlags) : 0;
    if (lInterpolation != KFCURVE_INTERPOLATION_LINEAR && lInterpolation != KFCURVE_INTERPOLATION_CONSTANT)
        return pCurve.Evaluate(pTime, &pHint);
    const double lIndex =
        pPrev + (pTime - lLo->mTime).GetSecondDouble() / (lHi->mTime - lLo->mTime).GetSecondDouble();
    // A segment too long for the index to tell the time from a key gives that key's value.
    if (FloorIndex(lIndex) == CeilIndex(lIndex))
        return FloorIndex(lIndex) == pPrev ? lLo->mValue : lHi->mValue;
    if (lInterpolation == KFCURVE_INTERPOLATION_CONSTANT)
        return (lLo->mAttr->mFlags & KFCURVE_CONSTANT_NEXT) ? lHi->mValue : lLo->mValue;
    return static_cast<float>(lLo->mValue +
                              static_cast<double>(lHi->mValue - lLo->mValue) * (lIndex - pPrev));
}

// The key inserting pTime would make between the last key of pBuilt and source key pNext (not
// appended yet), appended straight when that segment is linear or constant, where the insertion
// comes down to three words: the new key takes the interpolation and tangent mode of the key
// before it, that key's next-left slope becomes the segment's slope, and the new key's next-left
// slope what pNext had on its left. 1 when appended, -1 without memory, 0 when the segment needs
// the general insertion (cubic, a key without attributes, or a time the key search would round
// onto a key).
// With pShare, set when attributes will be shared again over the whole record before anyone sees
// it, a key whose attribute words come out equal to the key's before it takes that key's record
// rather than a record of its own: that pass would merge the two anyway, so the records it
// leaves are the same, and most keys of a resampled stretch cost no record at all. The key
// before must hold a record of its own (not the default one, which that pass never merges into
// an equal neighbour) and the words must compare equal, as the pass compares them.
int AppendOnStraightSegment(KFCurve& pBuilt, KFCurve& pSource, int pNext, EkzTime pTime, float pValue,
                            int& pHint, bool pShare)
{
    using namespace KFCurvePrivate;
    const int lLast = pBuilt.KeyGetCount() - 1;
    if (lLast < 0)
        return 0;
    const KPriFCurveKey* lPrev = pBuilt.InternalPriKeyGetPtr(lLast);
    const KPriFCurveKey* lNextKey = pSource.InternalPriKeyGetPtr(pNext);
    if (!lPrev->mAttr || !lNextKey->mAttr)
        return 0;
    const int lFlags = lPrev->mAttr->mFlags;
    const bool lLinear = InterpOf(lFlags) == KFCURVE_INTERPOLATION_LINEAR;
    if (!lLinear && InterpOf(lFlags) != KFCURVE_INTERPOLATION_CONSTANT)
        return 0;
    const EkzTime lPrevTime = lPrev->mTime;
    const double lSpan = (lNextKey->mTime - lPrevTime).GetSecondDouble();
    const double lIndex = lLast + (pTime - lPrevTime).GetSecondDouble() / lSpan;
    if (FloorIndex(lIndex) != lLast || CeilIndex(lIndex) != lLast + 1)
        return 0;

    KFCurveKey lKey;
    lKey.Set(pTime, pValue, static_cast<unsigned>(InterpOf(lFlags)), static_cast<unsigned>(ModeOf(lFlags)),
             0.0f, 0.0f, 0, 1.0f / 3.0f, 1.0f / 3.0f, 0.0f, 0.0f);
    const float lSlope = lLinear ? Slope(lPrev->mValue, lNextKey->mValue, lSpan) : 0.0f;
    const int lNextFlags = lNextKey->mAttr->mFlags;
    if (!(lNextFlags & KFCURVE_TANGEANT_TCB))
    {
        // An automatic cubic key keeps its left side as an auto value: full for a linear segment.
        const bool lNextAuto =
            InterpOf(lNextFlags) == KFCURVE_INTERPOLATION_CUBIC && (lNextFlags & KFCURVE_TANGEANT_AUTO);
        const float lLeft = lNextAuto ? (lLinear ? 100.0f : 0.0f) : lSlope;
        if (!(lKey.mData[1] == lLeft))
            lKey.mData[1] = lLeft;
    }
    if (!pShare)
    {
        pHint = lLast;
        if (pBuilt.KeyAdd(pTime, lKey, &pHint) < 0)
            return -1;
        if (!(lKey.mFlags & KFCURVE_TANGEANT_TCB))
            pBuilt.KeySetDataDouble(lLast, eNextLeftSlope, lSlope);
        return 1;
    }
    const KPriFCurveKeyAttr* lDefault =
        KFCurve::smGlobalKeyAttrMemoryPool ? KFCurve::smGlobalKeyAttrMemoryPool->GetDefaultAttr() : nullptr;
    // Bit for bit too: a record taken over is edited later as the key's own words would be, and
    // a zero of the other sign compares equal.
    const auto lSharable = [lDefault](const KPriFCurveKeyAttr* pAttr, const KPriFCurveKeyAttr& pWords)
    {
        return pAttr && pAttr != lDefault && pAttr->IsEqual(pWords) &&
               std::memcmp(pAttr->mData, pWords.mData, sizeof(pWords.mData)) == 0;
    };
    // The key before first: its next-left slope becomes the segment's.
    if (!(lKey.mFlags & KFCURVE_TANGEANT_TCB) && !(lPrev->mAttr->mData[1] == lSlope))
    {
        KPriFCurveKeyAttr lWords = *lPrev->mAttr;
        lWords.mData[1] = lSlope;
        if (!(lLast > 0 && lSharable(pBuilt.KeyGetAttr(lLast - 1), lWords) &&
              pBuilt.KeyAttrShare(lLast, lLast - 1)))
            pBuilt.KeySetDataDouble(lLast, eNextLeftSlope, lSlope);
    }
    KPriFCurveKeyAttr lWords = {};
    lWords.mFlags = lKey.mFlags;
    std::memcpy(lWords.mData, lKey.mData, sizeof(lWords.mData));
    if (lSharable(pBuilt.KeyGetAttr(lLast), lWords))
    {
        const int lIndex = pBuilt.KeyAppend(pTime, &pBuilt, lLast);
        if (lIndex < 0)
            return -1;
        pBuilt.KeySetValue(lIndex, pValue);
        pHint = lIndex;
        return 1;
    }
    pHint = lLast;
    return pBuilt.KeyAdd(pTime, lKey, &pHint) < 0 ? -1 : 1;
}

// pCurve rebuilt with a key at each of pTimes. The record is rebuilt by appending: the source's
// keys in order, and each new time appended straight on a linear or constant segment, or else
// inserted just before the source key after it, so that every insertion sees the same neighbours
// as one made in place and none moves the keys after it.
bool SyncRecord(KFCurve& pCurve, const std::vector<EkzLongLong>& pTimes)
{
    KFCurve* lBuilt = KFCurveCreate();
    if (!lBuilt)
        return false;
    lBuilt->CopyFrom(pCurve, false);
    // Attributes are shared again once, by the curve's own batch end when it will run over the
    // whole copy as the built record's would.
    if (pCurve.KeyModifyNesting() == 0 && !pCurve.IsLocked() &&
        (pCurve.GetFlags() & KFCurve::eOptimizeEnabled) &&
        pCurve.KeyGetOptimizeThreshold() <= lBuilt->KeyGetOptimizeThreshold())
        lBuilt->KeySetOptimizeEnable(false);
    const int lCount = pCurve.KeyGetCount();
    // Either batch end shares attributes again over every key once the count passes its
    // threshold, and keys are only added here.
    const bool lBuiltShares = (lBuilt->GetFlags() & KFCurve::eOptimizeEnabled) != 0;
    const bool lShare =
        lCount > (lBuiltShares ? lBuilt->KeyGetOptimizeThreshold() : pCurve.KeyGetOptimizeThreshold());
    bool lRoom = lBuilt->ResizeKeyBuffer(lCount + static_cast<int>(std::min<size_t>(pTimes.size(), 0x7FFFFFFF - lCount)));
    lBuilt->KeyModifyBegin();
    int lNext = 0;          // the next source key not yet appended
    bool lNextIn = false;   // whether it was appended early, ahead of an insertion
    int lHint = -1;
    int lSourceHint = -1;
    const auto lAppendNext = [&]() {
        if (lBuilt->KeyAppend(pCurve.KeyGetTime(lNext), &pCurve, lNext) < 0)
            lRoom = false;
    };
    for (size_t t = 0; t < pTimes.size() && lRoom; ++t)
    {
        const EkzTime lTime(pTimes[t]);
        while (lNext < lCount && pCurve.KeyGetTime(lNext) < lTime)
        {
            if (!lNextIn)
                lAppendNext();
            lNextIn = false;
            ++lNext;
        }
        if (lNext < lCount && pCurve.KeyGetTime(lNext) == lTime)
            continue;
        // A source key after the time means the time is finite.
        const bool lBefore = lNext < lCount;
        const float lValue = !lBefore    ? 0.0f
                             : lNext > 0 ? SegmentValue(pCurve, lNext - 1, lTime, lSourceHint)
                                         : pCurve.Evaluate(lTime, &lSourceHint);
        if (lBefore && !lNextIn)
        {
            const int lAppended =
                AppendOnStraightSegment(*lBuilt, pCurve, lNext, lTime, lValue, lHint, lShare);
            if (lAppended < 0)
                lRoom = false;
            if (lAppended != 0)
                continue;
            lAppendNext();
            lNextIn = true;
        }
        if (lTime == EKZSDK_TIME_INFINITE)
            continue;
        lHint = lBuilt->KeyGetCount() - 1;
        const int lIndex = lBuilt->KeyInsert(lTime, &lHint);
        if (lIndex < 0)
        {
            lRoom = false;
            break;
        }
        lBuilt->KeySetValue(lIndex, lBefore ? lValue : pCurve.Evaluate(lTime, &lSourceHint));
    }
    for (; lNext < lCount && lRoom; ++lNext)
    {
        if (!lNextIn)
            lAppendNext();
        lNextIn = false;
    }
    lBuilt->KeyModifyEnd();
    if (lRoom)
    {
        pCurve.KeyModifyBegin();
        pCurve.MoveKeysFrom(*lBuilt);
        pCurve.KeyModifyEnd();
    }
    lBuilt->Destroy();
    return lRoom;
}
} // namespace

bool EkzAnimCurveFilterKeySync::Apply(EkzAnimCurve** pCurve, int pCount, EkzStatus* pStatus)
{
    Clear(pStatus);
    if (pCount < 2)
        return Fail(pStatus, kNoKeyChanged);
    if (!CheckArray(pCurve, pCount, pStatus))
        return false;
    std::vector<KFCurve*> lRecords(static_cast<size_t>(pCount));
    for (int i = 0; i < pCount; ++i)
        if (!(lRecords[i] = pCurve[i]->GetKFCurve()))
            return Fail(pStatus, kNoKeyChanged);
    // The synchronisation times: every key time of any curve within the span.
    std::vector<EkzLongLong> lTimes;
    std::vector<EkzLongLong> lOne;
    std::vector<EkzLongLong> lMerged;
    for (KFCurve* lRecord : lRecords)
    {
        TimesInSpan(*lRecord, mStart, mStop, lOne);
        lMerged.clear();
        lMerged.reserve(lTimes.size() + lOne.size());
        std::set_union(lTimes.begin(), lTimes.end(), lOne.begin(), lOne.end(), std::back_inserter(lMerged));
        lTimes.swap(lMerged);
    }
    bool lResult = true;
    for (KFCurve* lRecord : lRecords)
        lResult = SyncRecord(*lRecord, lTimes) && lResult;
    return lResult ? true : Fail(pStatus, "Out of memory. No key were changed by filter");
}

// ---------------------------------------------------------------------------------------------
// Constant key reducer

namespace
{
bool Named(const char* pName, const char* pShort, const char* pLong)
{
    return pName && (std::strcmp(pName, pShort) == 0 || std::strcmp(pName, pLong) == 0);
}
} // namespace

EkzAnimCurveFilterConstantKeyReducer::EkzAnimCurveFilterConstantKeyReducer()
{
    Reset();
}

const char* EkzAnimCurveFilterConstantKeyReducer::GetName() const
{
    return "Constant Key Reducer";
}

void EkzAnimCurveFilterConstantKeyReducer::Reset()
{
    EkzAnimCurveFilter::Reset();
    // The single-precision constants, widened.
    mDerivativeTolerance = 0.009f;
    mValueTolerance = 0.009f;
    mTranslationThreshold = 0.00009f;
    mRotationThreshold = 0.009f;
    mScalingThreshold = 0.004f;
    mDefaultThreshold = 0.009f;
    mKeepFirstAndLastKeys = false;
    mKeepOneKey = false;
    mKeepNotPureAutoKeys = true;
}

bool EkzAnimCurveFilterConstantKeyReducer::IsKeyConstant(EkzAnimCurve& pCurve, int pIndex, int pStartIndex,
                                                         int pStopIndex, double pMinValue, double pMaxValue,
                                                         bool pOnlyCheckAutoKeys)
{
    for (int k = pIndex + 2; k >= pIndex - 2; --k)
    {
        if (k < pStartIndex || k > pStopIndex)
            continue;
        if (pCurve.KeyGetInterpolation(k) & EkzAnimCurveDef::eInterpolationCubic)
        {
            if (pOnlyCheckAutoKeys && !(pCurve.KeyGetTangentMode(k) & EkzAnimCurveDef::eTangentAuto))
                return false;
            if (pCurve.KeyGetLeftAuto(k, false) != 0.0f || pCurve.KeyGetRightAuto(k, false) != 0.0f)
                return false;
        }
        const double lValue = pCurve.KeyGetValue(k);
        if (!(lValue >= pMinValue && lValue <= pMaxValue))
            return false;
    }
    return true;
}

// The scan runs on the engine record, in one pass that removes the runs at the end; the span is
// handed over as the times of its first and last keys so that both scans cover the same keys.
bool EkzAnimCurveFilterConstantKeyReducer::Apply(EkzAnimCurve& pCurve, EkzStatus* pStatus)
{
    Clear(pStatus);
    if (pCurve.KeyGetCount() <= 0)
        return Fail(pStatus, kNoKeyToFilter);
    KFCurve* lRecord = pCurve.GetKFCurve();
    if (!lRecord)
        return Fail(pStatus, kNoKeyToFilter);
    KFCurveFilterConstantKeyReducer lEngine;
    lEngine.SetStartTime(pCurve.KeyGetTime(GetStartKey(pCurve)));
    lEngine.SetStopTime(pCurve.KeyGetTime(GetStopKey(pCurve)));
    lEngine.SetValueTolerance(mValueTolerance);
    lEngine.SetDerivativeTolerance(mDerivativeTolerance);
    lEngine.SetKeepFirstAndLastKeys(mKeepFirstAndLastKeys);
    lEngine.SetKeepOneKey(mKeepOneKey);
    lEngine.SetKeepNotPureAutoKeys(mKeepNotPureAutoKeys);
    lEngine.Apply(*lRecord);
    return true;
}

bool EkzAnimCurveFilterConstantKeyReducer::Apply(EkzAnimCurveNode& pCurveNode, EkzStatus* pStatus)
{
    if (!pCurveNode.IsAnimated() || pCurveNode.GetQuaternionInterpolation() != 0)
        return false;
    const double lDerivative = mDerivativeTolerance;
    const double lValue = mValueTolerance;
    KFCurveNode* lMirror = pCurveNode.GetKFCurveNode();
    if (!lMirror)
        return false;
    if (KFCURVE_IsAllSameInterpolation(lMirror, KFCURVE_INTERPOLATION_CONSTANT, false))
    {
        pCurveNode.ReleaseKFCurveNode();
        return false;
    }
    const char* lName = lMirror->GetName();
    const char* lParent = lMirror->GetParent() ? lMirror->GetParent()->GetName() : "";
    double lThreshold = mDefaultThreshold;
    if (Named(lName, "R", "Lcl Rotation") || Named(lParent, "R", "Lcl Rotation"))
        lThreshold = mRotationThreshold;
    else if (Named(lName, "S", "Lcl Scaling") || Named(lParent, "S", "Lcl Scaling"))
        lThreshold = mScalingThreshold;
    else if (Named(lName, "T", "Lcl Translation") || Named(lParent, "T", "Lcl Translation"))
        lThreshold = mTranslationThreshold;
    mDerivativeTolerance = lThreshold;
    mValueTolerance = lThreshold;
    pCurveNode.ReleaseKFCurveNode();
    const bool lResult = EkzAnimCurveFilter::Apply(pCurveNode, pStatus);
    mDerivativeTolerance = lDerivative;
    mValueTolerance = lValue;
    return lResult;
}
