#include "ekzsdk/fileio/ekzprogress.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace
{
class LockScope
{
public:
    explicit LockScope(EkzSpinLock* pLock) : mLock(pLock) { mLock->Acquire(); }
    ~LockScope() { mLock->Release(); }

private:
    LockScope(const LockScope&) = delete;
    LockScope& operator=(const LockScope&) = delete;

    EkzSpinLock* mLock;
};
} // namespace

EkzProgress::EkzProgress()
    : mLock(EkzNew<EkzSpinLock>()), mCurrent(0.0f), mPrevious(0.0f), mTotal(100.0f), mThreshold(0.01f),
      mStatusText(nullptr), mStatusCapacity(0), mCallback(nullptr), mCallbackArgs(nullptr), mCanceled(false)
{
}

EkzProgress::EkzProgress(const EkzProgress& pProgress)
    : mLock(nullptr), mCurrent(0.0f), mPrevious(0.0f), mTotal(100.0f), mThreshold(0.01f),
      mStatusText(nullptr), mStatusCapacity(0), mCallback(pProgress.mCallback), mCallbackArgs(pProgress.mCallbackArgs), mCanceled(false)
{
    {
        // The source may be advanced by its working thread meanwhile.
        LockScope lScope(pProgress.mLock);
        mCurrent = pProgress.mCurrent;
        mPrevious = pProgress.mPrevious;
        mTotal.store(pProgress.mTotal.load());
        mThreshold = pProgress.mThreshold;
        SetStatus(pProgress.StatusText());
        mCanceled.store(pProgress.mCanceled.load());
    }
    mLock = EkzNew<EkzSpinLock>();
}

EkzProgress::~EkzProgress()
{
    EkzDelete(mLock);
    EkzFree(mStatusText);
}

void EkzProgress::SetProgressCallback(EkzProgressCallback pCallback, void* pArgs)
{
    mCallback = pCallback;
    mCallbackArgs = pArgs;
}

void EkzProgress::SetTotal(float pTotal)
{
    if (std::isnan(pTotal))
        return;
    LockScope lLock(mLock);
    mTotal.store(pTotal > 0.0f ? pTotal : 0.0f, std::memory_order_relaxed);
}

void EkzProgress::SetThreshold(float pThreshold)
{
    LockScope lLock(mLock);
    if (std::isnan(pThreshold) || pThreshold >= 100.0f)
        mThreshold = 1.0f;
    else if (pThreshold <= 0.0f)
        mThreshold = 0.0f;
    else
        mThreshold = pThreshold / 100.0f;
}

void EkzProgress::SetStatus(const char* pStatus)
{
    const char* lStatus = pStatus ? pStatus : "";
    // Most steps have no text: a text block already made just becomes empty.
    if (!lStatus[0] && mStatusText)
    {
        mStatusText[0] = '\0';
        return;
    }
    const size_t lLength = std::strlen(lStatus);
    if (lLength >= mStatusCapacity)
    {
        size_t lCapacity = mStatusCapacity < 32 ? 32 : mStatusCapacity;
        while (lCapacity <= lLength && lCapacity <= SIZE_MAX / 2)
            lCapacity *= 2;
        char* lText = lCapacity > lLength ? static_cast<char*>(EkzMalloc(lCapacity)) : nullptr;
        if (!lText)
        {
            // Without room the step has no text rather than an old one.
            if (mStatusText)
                mStatusText[0] = '\0';
            return;
        }
        EkzFree(mStatusText);
        mStatusText = lText;
        mStatusCapacity = lCapacity;
    }
    std::memmove(mStatusText, lStatus, lLength + 1);
}

void EkzProgress::Update(float pStep, const char* pStatus)
{
    if (mCanceled.load(std::memory_order_acquire) || std::isnan(pStep))
        return;

    float lPercent = 0.0f;
    // Most steps call nothing: only a step that calls has the text copied for the callback.
    std::optional<EkzString> lStatus;
    {
        LockScope lLock(mLock);
        const float lTotal = mTotal.load(std::memory_order_relaxed);
        float lCurrent = mCurrent + pStep;
        if (lCurrent > lTotal)
            lCurrent = lTotal;
        if (lCurrent < 0.0f)
            lCurrent = 0.0f;
        mCurrent = lCurrent;
        SetStatus(pStatus);
        if (mCallback && mCurrent - mPrevious > mThreshold * lTotal)
        {
            mPrevious = mCurrent;
            lPercent = GetPercent();
            lStatus.emplace(StatusText());
        }
    }
    // A Cancel from another thread meanwhile is not undone by a callback that answers true.
    if (lStatus && !ExecuteCallback(lPercent, lStatus->Buffer()))
        mCanceled.store(true, std::memory_order_release);
}

void EkzProgress::Complete(const char* pStatus)
{
    float lPercent = 0.0f;
    EkzString lStatus;
    {
        LockScope lLock(mLock);
        mCurrent = mTotal.load(std::memory_order_relaxed);
        mPrevious = mCurrent;
        SetStatus(pStatus);
        lPercent = GetPercent();
        if (mCallback)
            lStatus = StatusText();
    }
    ExecuteCallback(lPercent, lStatus.Buffer());
}

void EkzProgress::Reset()
{
    LockScope lLock(mLock);
    mCurrent = 0.0f;
    mPrevious = 0.0f;
    if (mStatusText)
        mStatusText[0] = '\0';
    mCanceled.store(false, std::memory_order_release);
}

float EkzProgress::GetProgress(EkzString* pStatus)
{
    LockScope lLock(mLock);
    if (pStatus)
        *pStatus = StatusText();
    return GetPercent();
}

void EkzProgress::Cancel()
{
    mCanceled.store(true, std::memory_order_release);
}

bool EkzProgress::IsCanceled() const
{
    return mCanceled.load(std::memory_order_acquire);
}

float EkzProgress::GetTotal() const
{
    // Without the lock, so that a caller holding it through Acquire may ask.
    return mTotal.load(std::memory_order_relaxed);
}

void EkzProgress::Acquire()
{
    mLock->Acquire();
}

void EkzProgress::Release()
{
    mLock->Release();
}

float EkzProgress::GetPercent() const
{
    const float lPercent = mCurrent / mTotal.load(std::memory_order_relaxed) * 100.0f;
    // 0 / 0 is a run with nothing to do: done.
    if (std::isnan(lPercent) || lPercent > 100.0f)
        return 100.0f;
    return lPercent < 0.0f ? 0.0f : lPercent;
}

bool EkzProgress::ExecuteCallback(float pPercent, const char* pStatus) const
{
    return mCallback ? mCallback(mCallbackArgs, pPercent, pStatus) : true;
}
