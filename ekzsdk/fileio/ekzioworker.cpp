#include "ekzsdk/fileio/ekzioworker.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/sync/ekzsync.h"

namespace
{
// The worker whose process runs on this thread, so that a close reached from inside the process
// does not wait for itself.
thread_local const EkzIOWorker* tlsRunningWorker = nullptr;
} // namespace

EkzIOWorker::EkzIOWorker() : mThread(nullptr), mRecord(nullptr), mBusy(false), mResult(false) {}

EkzIOWorker::~EkzIOWorker()
{
    Stop();
}

bool EkzIOWorker::Start(ProcessFunction pProcess, void* pOwner, EkzDocument* pDocument, EkzStatus& pStatus)
{
    // A finished thread that nobody polled is let go with its result.
    Stop();
    mRecord = EkzNew<Record>();
    mRecord->mWorker = this;
    mRecord->mProcess = pProcess;
    mRecord->mOwner = pOwner;
    mRecord->mDocument = pDocument;
    mRecord->mStatus = &pStatus;
    mResult.store(false, std::memory_order_relaxed);
    mBusy.store(true, std::memory_order_release);
    // Started held, so that a thread the system refused to create shows in Resume.
    try
    {
        mThread = EkzNew<EkzThread>(&EkzIOWorker::Run, mRecord, true);
    }
    catch (...)
    {
        mBusy.store(false, std::memory_order_release);
        Forget();
        throw;
    }
    if (mThread->Resume())
        return true;
    mBusy.store(false, std::memory_order_release);
    Forget();
    return false;
}

void EkzIOWorker::Run(void* pRecord)
{
    Record* lRecord = static_cast<Record*>(pRecord);
    if (!lRecord)
        return;
    EkzIOWorker* lWorker = lRecord->mWorker;
    tlsRunningWorker = lWorker;
    bool lResult = false;
    try
    {
        lResult = lRecord->mProcess(lRecord->mOwner, lRecord->mDocument);
    }
    catch (...)
    {
        // Out of memory on the worker: nobody above it could catch it.
        try
        {
            lRecord->mStatus->SetCode(EkzStatus::eInsufficientMemory);
        }
        catch (...)
        {
        }
    }
    tlsRunningWorker = nullptr;
    lWorker->mResult.store(lResult, std::memory_order_relaxed);
    lWorker->mBusy.store(false, std::memory_order_release);
}

bool EkzIOWorker::Poll(bool& pResult)
{
    if (IsBusy())
        return true;
    if (!mThread)
        return false;
    mThread->Join();
    pResult = mResult.load(std::memory_order_acquire);
    Forget();
    return false;
}

void EkzIOWorker::Wait()
{
    if (mThread && !IsCurrentThread())
        mThread->Join();
}

void EkzIOWorker::Stop()
{
    if (IsCurrentThread())
        return;
    if (mThread)
        mThread->Join();
    Forget();
    mResult.store(false, std::memory_order_relaxed);
    mBusy.store(false, std::memory_order_release);
}

bool EkzIOWorker::IsCurrentThread() const
{
    return tlsRunningWorker == this;
}

bool EkzIOWorker::IsAnyWorkerThread()
{
    return tlsRunningWorker != nullptr;
}

void EkzIOWorker::Forget()
{
    EkzDelete(mThread);
    mThread = nullptr;
    EkzDelete(mRecord);
    mRecord = nullptr;
}
