#include "ekzsdk/fileio/ekzioworker.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/sync/ekzsync.h"

#include <mutex>

namespace
{
// The worker whose process runs on this thread, so that a close reached from inside the process
// does not wait for itself.
thread_local const EkzIOWorker* tlsRunningWorker = nullptr;

std::mutex& ListMutex()
{
    static std::mutex sMutex;
    return sMutex;
}

EkzIOWorker* gsFirstListed = nullptr;

// Managers and their objects are used from one thread at a time: the processes of the workers
// take turns, so that two background runs never meet in the object model's process-wide state.
std::mutex& RunMutex()
{
    static std::mutex sMutex;
    return sMutex;
}
} // namespace

EkzIOWorker::EkzIOWorker()
    : mThread(nullptr), mRecord(nullptr), mBusy(false), mResult(false), mManager(nullptr), mNextListed(nullptr),
      mListed(false)
{
}

EkzIOWorker::~EkzIOWorker()
{
    Stop();
}

bool EkzIOWorker::Start(ProcessFunction pProcess, void* pOwner, EkzDocument* pDocument, EkzStatus& pStatus,
                        const EkzManager* pManager)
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
    List(pManager);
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
        const std::lock_guard<std::mutex> lTurn(RunMutex());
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

void EkzIOWorker::WaitForManager(const EkzManager* pManager)
{
    // A worker's own process holds the turn that the others wait for: it cannot wait for them.
    if (!pManager || IsAnyWorkerThread())
        return;
    for (;;)
    {
        EkzIOWorker* lBusy = nullptr;
        {
            const std::lock_guard<std::mutex> lLock(ListMutex());
            for (EkzIOWorker* lWorker = gsFirstListed; lWorker && !lBusy; lWorker = lWorker->mNextListed)
                if (lWorker->mManager == pManager && lWorker->IsBusy())
                    lBusy = lWorker;
        }
        if (!lBusy)
            return;
        // Only the owner's thread forgets a worker, and that is this thread: it stays listed.
        lBusy->Wait();
    }
}

void EkzIOWorker::List(const EkzManager* pManager)
{
    const std::lock_guard<std::mutex> lLock(ListMutex());
    mManager = pManager;
    if (mListed)
        return;
    mNextListed = gsFirstListed;
    gsFirstListed = this;
    mListed = true;
}

void EkzIOWorker::Unlist()
{
    const std::lock_guard<std::mutex> lLock(ListMutex());
    if (!mListed)
        return;
    for (EkzIOWorker** lLink = &gsFirstListed; *lLink; lLink = &(*lLink)->mNextListed)
        if (*lLink == this)
        {
            *lLink = mNextListed;
            break;
        }
    mNextListed = nullptr;
    mManager = nullptr;
    mListed = false;
}

void EkzIOWorker::Forget()
{
    Unlist();
    EkzDelete(mThread);
    mThread = nullptr;
    EkzDelete(mRecord);
    mRecord = nullptr;
}
