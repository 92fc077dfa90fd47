// The resample filter: keys at a fixed period within the span.
#include "ekzsdk/scene/animation/ekzanimcurvefilter.h"

#include "ekzsdk/core/arch/ekzsysteminfo.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/animation/kfcurveutils.h"

namespace
{
const char* const kBadInterval = "Bad interval";
const char* const kOutOfMemory = "Out of memory. No key were changed by filter";

// Whether the key storage of the three curves a resample holds at once (the copy of the keys,
// the samples and the merged result) could fit the machine at all: a count a curve addresses
// may still need far more memory than there is, and building it would only run until it ran out.
bool KeysFitMemory(__int128 pKeys, __int128 pSamples)
{
    const uint64_t lMemory = EkzGetPhysicalMemorySize();
    if (lMemory == 0)
        return true;
    const __int128 lKeys = pKeys + pSamples + (pKeys + pSamples);
    const __int128 lBytes = (lKeys / KEY_BLOCK_COUNT + 3) * KEY_BLOCK_SIZE;
    return lBytes <= static_cast<__int128>(lMemory);
}

// An engine record that lives for one call.
struct OwnedRecord
{
    explicit OwnedRecord(KFCurve* pRecord) : mRecord(pRecord) {}
    ~OwnedRecord()
    {
        if (mRecord)
            mRecord->Destroy();
    }
    OwnedRecord(const OwnedRecord&) = delete;
    OwnedRecord& operator=(const OwnedRecord&) = delete;
    KFCurve* mRecord;
};
} // namespace

EkzAnimCurveFilterResample::EkzAnimCurveFilterResample()
{
    Reset();
}

const char* EkzAnimCurveFilterResample::GetName() const
{
    return "FCurve Resample";
}

void EkzAnimCurveFilterResample::Reset()
{
    EkzAnimCurveFilter::Reset();
    mKeysOnFrame = false;
    mPeriod.SetTime(0, 0, 0, 1, 0, EkzTime::eDefaultMode);
    mIntelligent = false;
}

// The sample count is checked before anything is made: the keys outside the span and the
// samples must fit one curve together, and their storage the machine.
bool EkzAnimCurveFilterResample::Apply(EkzAnimCurve& pCurve, EkzStatus* pStatus)
{
    Clear(pStatus);
    const EkzLongLong lPeriod = mPeriod.Get();
    if (lPeriod < 1)
        return Fail(pStatus, "Bad period");
    const int lCount = pCurve.KeyGetCount();
    EkzTime lStart = mStart;
    EkzTime lStop = mStop;
    if (lStart == EKZSDK_TIME_MINUS_INFINITE && lCount > 0)
        lStart = pCurve.KeyGetTime(0);
    if (lStop == EKZSDK_TIME_INFINITE && lCount > 0)
        lStop = pCurve.KeyGetTime(lCount - 1);
    if (lStart == EKZSDK_TIME_MINUS_INFINITE || lStop == EKZSDK_TIME_INFINITE)
        return Fail(pStatus, kBadInterval);
    if (mKeysOnFrame && lStart.Get() % lPeriod != 0 && (lStart.Get() / lPeriod) * lPeriod > 0)
    {
        const __int128 lNext = (static_cast<__int128>(lStart.Get()) / lPeriod + 1) * lPeriod;
        if (lNext >= EKZSDK_TIME_INFINITE.Get())
            return Fail(pStatus, kBadInterval);
        lStart = EkzTime(static_cast<EkzLongLong>(lNext));
    }
    if (!(lStart < lStop))
        return Fail(pStatus, kBadInterval);
    const __int128 lSamples = (static_cast<__int128>(lStop.Get()) - lStart.Get()) / lPeriod + 2;
    if (lSamples + lCount > KFCURVE_MAX_KEY_COUNT)
        return Fail(pStatus, kBadInterval);
    if (!KeysFitMemory(lCount, lSamples))
        return Fail(pStatus, kOutOfMemory);
    KFCurve* lRecord = pCurve.GetKFCurve();
    if (!lRecord)
        return Fail(pStatus, kBadInterval);
    OwnedRecord lWhole(lRecord->Copy());
    OwnedRecord lSampled(KFCurveCreate());
    if (!lWhole.mRecord || !lSampled.mRecord)
        return Fail(pStatus, kOutOfMemory);
    lSampled.mRecord->CopyFrom(*lRecord, false);
    EkzTime lPeriodTime(lPeriod);
    if (mIntelligent)
        KFCurveUtils::Resample(*lWhole.mRecord, *lSampled.mRecord, lStart, lStop, lPeriodTime, true);
    else
        KFCurveUtils::Resample(*lWhole.mRecord, *lSampled.mRecord, lStart, lStop, lPeriodTime,
                               KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_AUTO, true);
    KFCurveUtils::Merge(*lWhole.mRecord, *lSampled.mRecord, *lRecord);
    return true;
}
