// The preload thread: loads whole time records ahead of the caller's requests.
#include <cstdio>
#include <system_error>
#include <thread>

#include "hx/hxCache/hxCacheFileAccessor.h"
#include "hx/hxCache/hxCacheFileIffIO.h"

namespace
{
using Lock = std::lock_guard<std::recursive_mutex>;
} // namespace

bool hxCacheFileAccessor::isInMultiThreadReadMode() const
{
    std::lock_guard<std::mutex> lLock(mStateMutex);
    return mMultiThread;
}

unsigned int hxCacheFileAccessor::memoryPreLoadQueueSize() const
{
    std::lock_guard<std::recursive_mutex> lWorking(mThreadWorkingMutex);
    return mQueueSize;
}

// Sizes of 2 or less are ignored without notice, because the window needs places for the requested
// time, one after it and one before it.
void hxCacheFileAccessor::setMemoryPreLoadQueueSize(unsigned int pSize)
{
    if (pSize <= 2)
        return;
    std::lock_guard<std::recursive_mutex> lWorking(mThreadWorkingMutex);
    mQueueSize = pSize;
}

// Shrinks the queue by a tenth, at least by 1, and stops at 3. A size of 25 loses 2 and becomes
// 23, 4 becomes 3, and 3 stays because 2 would be too small.
void hxCacheFileAccessor::reduceMemoryPreLoadQueueSize()
{
    std::lock_guard<std::recursive_mutex> lWorking(mThreadWorkingMutex);
    unsigned int lStep = static_cast<unsigned int>(mQueueSize * 0.1);
    if (lStep < 1)
        lStep = 1;
    // The second test covers the unsigned subtraction in the first, which would wrap to a huge
    // number if the step exceeded the size.
    if (mQueueSize - lStep > 2 && mQueueSize > lStep)
        mQueueSize -= lStep;
}

bool hxCacheFileAccessor::startMultiThreadRead(bool pVerbose)
{
    if (isInMultiThreadReadMode())
        return false;
    // A thread stopped a moment ago must be gone before a new one reads the same flag.
    waitForThreadExit();
    mVerbose = pVerbose;
    // Must finish before the thread starts: exact reads in threaded mode no longer scan and rely
    // on the times found here.
    scanForAllData();
    {
        // Set before the thread exists, since the worker leaves its loop as soon as it sees
        // mMultiThread false. The extra reference keeps this object alive for the detached thread,
        // which gives it back when it ends.
        std::lock_guard<std::mutex> lLock(mStateMutex);
        mMultiThread = true;
        mThreadRunning = true;
        ++mRefCount;
    }
    {
        std::lock_guard<std::mutex> lLock(mRequestMutex);
        mFailedTimes.clear();
    }
    try
    {
        std::thread([this] { workerThreadFunc(); }).detach();
    }
    catch (const std::system_error&)
    {
        // The thread could not be created, so nobody else will undo the flags or return the
        // reference.
        std::lock_guard<std::mutex> lLock(mStateMutex);
        mMultiThread = false;
        mThreadRunning = false;
        --mRefCount;
        return false;
    }
    return true;
}

// Only asks the thread to stop; waitForThreadExit waits until it has. The waiting callers are
// signalled after mStateMutex is released, because waitForRecord takes that mutex while holding
// mLoadedMutex and the opposite order here could deadlock.
bool hxCacheFileAccessor::stopMultiThreadRead()
{
    {
        std::lock_guard<std::mutex> lLock(mStateMutex);
        if (!mMultiThread)
            return false;
        mMultiThread = false;
        std::lock_guard<std::mutex> lWake(mWakeMutex);
        ++mWakeCount;
        mWake.notify_one();
    }
    // Callers waiting for a record give up.
    signalWorkerThreadEvent(true);
    return true;
}

// Returns at once when no thread runs. Without a stop request it blocks for as long as the thread
// goes on, and the worker itself must not call it.
void hxCacheFileAccessor::waitForThreadExit()
{
    std::unique_lock<std::mutex> lLock(mStateMutex);
    mThreadExit.wait(lLock, [this] { return !mThreadRunning; });
}

// Taking mLoadedMutex means the signal cannot fall between a waiter's checks and its wait. Waking
// a single waiter may reach one that wants a different time.
void hxCacheFileAccessor::signalWorkerThreadEvent(bool pAll)
{
    std::lock_guard<std::mutex> lLock(mLoadedMutex);
    ++mLoadedCount;
    if (pAll)
        mLoaded.notify_all();
    else
        mLoaded.notify_one();
}

void hxCacheFileAccessor::removeThreadFileAccessor()
{
    Lock lLock(hxCacheFileLibraryMutex());
    if (!mThreadIO)
        return;
    if (mThreadIO->isValid())
        mThreadIO->close();
    delete mThreadIO;
    mThreadIO = nullptr;
}

// Blocks until the record is in memory, has been marked as failed, or threaded mode ends. The
// conditions are checked again after each wake-up, since a signal may concern another time.
bool hxCacheFileAccessor::waitForRecord(hxCacheChannel& pChannel, int pTime)
{
    std::unique_lock<std::mutex> lLock(mLoadedMutex);
    for (;;)
    {
        std::size_t lIndex = 0;
        if (pChannel.hasDataInMemoryAtTime(pTime, lIndex))
            return true;
        {
            std::lock_guard<std::mutex> lRequest(mRequestMutex);
            if (mFailedTimes.count(pTime) != 0)
                return false;
        }
        if (!isInMultiThreadReadMode())
            return false;
        mLoaded.wait(lLock);
    }
}

// Picks the first time in the window that some channel has but does not hold in memory. One such
// channel is enough, because loading brings in the whole record. Times that failed since the last
// request are passed over.
bool hxCacheFileAccessor::preLoadWorkAvailable(int& pTime)
{
    int lRequested = 0;
    std::set<int> lFailed;
    {
        std::lock_guard<std::mutex> lLock(mRequestMutex);
        if (!mHasRequest)
            return false;
        lRequested = mLastRequestedTime;
        lFailed = mFailedTimes;
    }
    std::vector<int> lKeep;
    getDataTimesToBeCached(lRequested, lKeep);
    for (std::size_t p = 0; p < lKeep.size(); ++p)
    {
        const int lTime = lKeep[p];
        if (lFailed.count(lTime) != 0)
            continue;
        for (const hxCacheChannel* lChannel : mChannels)
        {
            std::size_t lIndex = 0;
            if (!lChannel->hasTime(lTime) || lChannel->hasDataInMemoryAtTime(lTime, lIndex))
                continue;
            pTime = lTime;
            // The position in the window stands for the fill level: the entry at index 1 of 4
            // prints 25%.
            if (mVerbose)
                std::printf("cacheBuffer %d%% full\n",
                            static_cast<int>(static_cast<float>(p) / static_cast<float>(lKeep.size()) * 100.0f));
            return true;
        }
    }
    return false;
}

bool hxCacheFileAccessor::threadLoadNextDataItem(int pTime)
{
    int lRequested = pTime;
    getLastRequestedTime(lRequested);
    std::vector<int> lKeep;
    getDataTimesToBeCached(lRequested, lKeep);
    return readAllDataAtTimeAndStoreInMemory(pTime, lKeep, mThreadIO);
}

// Body of the detached thread: loads one record per round, and sleeps when the window is complete.
// It reads through its own file object, so its file position is independent of mIO.
void hxCacheFileAccessor::workerThreadFunc()
{
    {
        Lock lLock(hxCacheFileLibraryMutex());
        // An empty format: each file's flavour is taken from its first bytes.
        setThreadFileAccessor(new hxCacheFileIffIO(hxCacheFileIO::eRead, hxString::IString()));
        if (mDistribution == eOneFile)
            mThreadIO->open(constructDataFilePathForOneFile());
    }
    for (;;)
    {
        if (!isInMultiThreadReadMode())
            break;
        // Held from choosing the time until the result is recorded, so the channels' sampling type
        // and the queue size stay the same throughout.
        std::unique_lock<std::recursive_mutex> lWorking(mThreadWorkingMutex);
        int lTime = 0;
        if (preLoadWorkAvailable(lTime))
        {
            bool lLoaded = threadLoadNextDataItem(lTime);
            // A record that lacks a channel the grid promises there cannot serve that channel.
            for (const hxCacheChannel* lChannel : mChannels)
            {
                std::size_t lIndex = 0;
                // Without this check the same time would be picked again in every round, as the
                // channel would still be missing from memory.
                if (lLoaded && lChannel->hasTime(lTime) && !lChannel->hasDataInMemoryAtTime(lTime, lIndex))
                    lLoaded = false;
            }
            if (!lLoaded)
            {
                // Not tried again before a new request; the caller waiting for it gives up.
                std::lock_guard<std::mutex> lRequest(mRequestMutex);
                mFailedTimes.insert(lTime);
            }
            lWorking.unlock();
            // A failed load also shrinks the window, so fewer records are held from then on.
            if (!lLoaded)
                reduceMemoryPreLoadQueueSize();
            // Sent after the record is stored or marked as failed, so the callers it wakes find
            // one or the other.
            signalWorkerThreadEvent(true);
            continue;
        }
        lWorking.unlock();
        std::unique_lock<std::mutex> lWake(mWakeMutex);
        // mWakeCount works as a semaphore: a request arriving between the search above and this
        // wait leaves the count above zero, and the thread does not sleep through it.
        mWake.wait(lWake, [this] { return mWakeCount > 0; });
        --mWakeCount;
    }
    removeThreadFileAccessor();
    bool lLast = false;
    {
        std::lock_guard<std::mutex> lLock(mStateMutex);
        mThreadRunning = false;
        mThreadExit.notify_all();
        --mRefCount;
        lLast = mRefCount < 1;
    }
    // Runs after the lock's scope has closed, because the mutex is a member and must not be
    // destroyed while locked. No member may be touched after this.
    if (lLast)
        delete this;
}
