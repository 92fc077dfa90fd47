#ifndef EKZSDK_FILEIO_EKZPROGRESS_H
#define EKZSDK_FILEIO_EKZPROGRESS_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/sync/ekzsync.h"

#include <atomic>

// Called as the work advances: the argument given with it, the percentage (0 to 100) and the
// text of the current step. Returning false asks the work to stop.
typedef bool (*EkzProgressCallback)(void* pArgs, float pPercentage, const char* pStatus);

// How far an import or export has come. The working thread advances it while another thread
// may poll it; the state is always read and written under the spin lock, and the callback runs
// outside it on the working thread.
class EkzProgress
{
public:
    EkzProgress();
    // Every value, the callback included, with a spin lock of its own.
    EkzProgress(const EkzProgress& pProgress);
    ~EkzProgress();

    // Installed before the work starts and left alone while any thread uses the object.
    void SetProgressCallback(EkzProgressCallback pCallback, void* pArgs);
    // Above 0 is stored, anything else stores 0; a value that is not a number changes nothing.
    void SetTotal(float pTotal);
    // In percent: 100 or more (or not a number) stores 1, 0 or less stores 0.
    void SetThreshold(float pThreshold);

    // Advances by pStep, kept within 0 and the total; a step that is not a number changes
    // nothing, and nothing changes at all once the work was canceled.
    void Update(float pStep, const char* pStatus = nullptr);
    // Always tells the callback; a completed run is never marked canceled by it.
    void Complete(const char* pStatus = nullptr);
    // Back to 0 % and not canceled; total, threshold and callback stay.
    void Reset();

    // The percentage; pStatus, when given, receives a copy of the step's text.
    float GetProgress(EkzString* pStatus = nullptr);

    void Cancel();
    bool IsCanceled() const;
    float GetTotal() const;

    // The spin lock, for a caller reading several values at once.
    void Acquire();
    void Release();

private:
    EkzProgress& operator=(const EkzProgress&) = delete;

    // Under the lock.
    float GetPercent() const;
    // Outside the lock, with the values read under it; true without a callback.
    bool ExecuteCallback(float pPercent, const char* pStatus) const;
    void SetStatus(const char* pStatus);
    const char* StatusText() const { return mStatusText ? mStatusText : ""; }

    EkzSpinLock* mLock;
    float mCurrent;
    float mPrevious;
    // Written under the lock; atomic so that GetTotal may read it without.
    std::atomic<float> mTotal;
    float mThreshold;
    // The step's text in a block of its own that only grows: an import names every object it
    // reads, and a new string for each name would cost an allocation per object.
    char* mStatusText;
    size_t mStatusCapacity;
    EkzProgressCallback mCallback;
    void* mCallbackArgs;
    std::atomic<bool> mCanceled;
};

#endif
