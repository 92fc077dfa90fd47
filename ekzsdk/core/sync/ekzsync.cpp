/*
 * Implements the SDK's atomic operations, locks, semaphore, gate, intrusive stack and threads on
 * the GCC atomic builtins and POSIX threads. The mutex, semaphore and gate keep their system
 * object behind a void pointer, allocated in the constructor and destroyed, then freed, in the
 * destructor, so the header needs no system include. EkzSyncStack guards its top with an
 * EkzSpinLock, which is itself built on EkzAtomOp::TestAndSet and EkzSleep. EkzThread keeps its
 * state in an EkzThreadImpl: the new system thread has to pass the start lock there before its
 * function runs, and the destructor joins it before that state is freed.
 */
#include "ekzsdk/core/sync/ekzsync.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"

#include <cerrno>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

// ---------------------------------------------------------------------------
// Atomic operations

#define EKZ_ATOMIC_ORDER __ATOMIC_SEQ_CST

void EkzAtomOp::Inc(EkzAtomic& pOp)
{
    __atomic_add_fetch(&pOp, 1, EKZ_ATOMIC_ORDER);
}
void EkzAtomOp::Dec(EkzAtomic& pOp)
{
    __atomic_sub_fetch(&pOp, 1, EKZ_ATOMIC_ORDER);
}

// The result is true whatever the new value is, here and in the operations down to Nand. A caller
// that needs the value takes the Fetch forms, since a separate read could already see another
// thread's change.
bool EkzAtomOp::Add(EkzAtomic& pOp, EkzInt64 pValue)
{
    __atomic_add_fetch(&pOp, pValue, EKZ_ATOMIC_ORDER);
    return true;
}

bool EkzAtomOp::Sub(EkzAtomic& pOp, EkzInt64 pValue)
{
    __atomic_sub_fetch(&pOp, pValue, EKZ_ATOMIC_ORDER);
    return true;
}

bool EkzAtomOp::And(EkzAtomic& pOp, EkzInt64 pValue)
{
    __atomic_and_fetch(&pOp, pValue, EKZ_ATOMIC_ORDER);
    return true;
}

bool EkzAtomOp::Or(EkzAtomic& pOp, EkzInt64 pValue)
{
    __atomic_or_fetch(&pOp, pValue, EKZ_ATOMIC_ORDER);
    return true;
}

bool EkzAtomOp::Xor(EkzAtomic& pOp, EkzInt64 pValue)
{
    __atomic_xor_fetch(&pOp, pValue, EKZ_ATOMIC_ORDER);
    return true;
}

// Stores ~(pOp & pValue), which is not the same as clearing bits: 6 with 3 gives ~2, that is -3.
bool EkzAtomOp::Nand(EkzAtomic& pOp, EkzInt64 pValue)
{
    __atomic_nand_fetch(&pOp, pValue, EKZ_ATOMIC_ORDER);
    return true;
}

// Writes 1 whatever was there, so a result of 0 means that this caller made the change from 0 to
// 1. EkzSpinLock::Acquire rests on that.
EkzInt64 EkzAtomOp::TestAndSet(EkzAtomic& pOp)
{
    return __atomic_exchange_n(&pOp, 1, EKZ_ATOMIC_ORDER);
}

EkzInt64 EkzAtomOp::FetchAndSwap(EkzAtomic& pOp, EkzInt64 pValue)
{
    return __atomic_exchange_n(&pOp, pValue, EKZ_ATOMIC_ORDER);
}

// With 5 in the word this returns 5 and leaves 6, where IncAndFetch would return 6.
EkzInt64 EkzAtomOp::FetchAndInc(EkzAtomic& pOp)
{
    return __atomic_fetch_add(&pOp, 1, EKZ_ATOMIC_ORDER);
}
EkzInt64 EkzAtomOp::FetchAndDec(EkzAtomic& pOp)
{
    return __atomic_fetch_sub(&pOp, 1, EKZ_ATOMIC_ORDER);
}

EkzInt64 EkzAtomOp::FetchAndAdd(EkzAtomic& pOp, EkzInt64 pValue)
{
    return __atomic_fetch_add(&pOp, pValue, EKZ_ATOMIC_ORDER);
}

EkzInt64 EkzAtomOp::FetchAndSub(EkzAtomic& pOp, EkzInt64 pValue)
{
    return __atomic_fetch_sub(&pOp, pValue, EKZ_ATOMIC_ORDER);
}

EkzInt64 EkzAtomOp::FetchAndOr(EkzAtomic& pOp, EkzInt64 pValue)
{
    return __atomic_fetch_or(&pOp, pValue, EKZ_ATOMIC_ORDER);
}

EkzInt64 EkzAtomOp::FetchAndAnd(EkzAtomic& pOp, EkzInt64 pValue)
{
    return __atomic_fetch_and(&pOp, pValue, EKZ_ATOMIC_ORDER);
}

EkzInt64 EkzAtomOp::FetchAndXor(EkzAtomic& pOp, EkzInt64 pValue)
{
    return __atomic_fetch_xor(&pOp, pValue, EKZ_ATOMIC_ORDER);
}

EkzInt64 EkzAtomOp::FetchAndNand(EkzAtomic& pOp, EkzInt64 pValue)
{
    return __atomic_fetch_nand(&pOp, pValue, EKZ_ATOMIC_ORDER);
}

EkzInt64 EkzAtomOp::IncAndFetch(EkzAtomic& pOp)
{
    return __atomic_add_fetch(&pOp, 1, EKZ_ATOMIC_ORDER);
}
// The result belongs to this very decrement: when three threads each count a word down from 3,
// exactly one of them gets 0.
EkzInt64 EkzAtomOp::DecAndFetch(EkzAtomic& pOp)
{
    return __atomic_sub_fetch(&pOp, 1, EKZ_ATOMIC_ORDER);
}

EkzInt64 EkzAtomOp::AddAndFetch(EkzAtomic& pOp, EkzInt64 pValue)
{
    return __atomic_add_fetch(&pOp, pValue, EKZ_ATOMIC_ORDER);
}

EkzInt64 EkzAtomOp::SubAndFetch(EkzAtomic& pOp, EkzInt64 pValue)
{
    return __atomic_sub_fetch(&pOp, pValue, EKZ_ATOMIC_ORDER);
}

EkzInt64 EkzAtomOp::OrAndFetch(EkzAtomic& pOp, EkzInt64 pValue)
{
    return __atomic_or_fetch(&pOp, pValue, EKZ_ATOMIC_ORDER);
}

EkzInt64 EkzAtomOp::AndAndFetch(EkzAtomic& pOp, EkzInt64 pValue)
{
    return __atomic_and_fetch(&pOp, pValue, EKZ_ATOMIC_ORDER);
}

EkzInt64 EkzAtomOp::XorAndFetch(EkzAtomic& pOp, EkzInt64 pValue)
{
    return __atomic_xor_fetch(&pOp, pValue, EKZ_ATOMIC_ORDER);
}

EkzInt64 EkzAtomOp::NandAndFetch(EkzAtomic& pOp, EkzInt64 pValue)
{
    return __atomic_nand_fetch(&pOp, pValue, EKZ_ATOMIC_ORDER);
}

bool EkzAtomOp::CompareAndSwap(EkzAtomic& pOp, EkzInt64 pExpected, EkzInt64 pNewValue)
{
    // On failure the builtin writes the value it found into its expected argument. The copy takes
    // that write, so the caller only learns that the exchange failed and has to read the word
    // again before a retry.
    EkzInt64 lExpected = pExpected;
    // The false asks for the strong form, which does not fail without cause: a false result means
    // that the word held another value.
    return __atomic_compare_exchange_n(&pOp, &lExpected, pNewValue, false, EKZ_ATOMIC_ORDER,
                                       EKZ_ATOMIC_ORDER);
}

// ---------------------------------------------------------------------------
// Spin lock words

bool kMpAcquireSpinLock(EkzAtomic* pLock)
{
    // An old value of 0 means that the lock was free and is now taken; a failed try writes 1 over
    // 1 and changes nothing. There is no yield, so a waiter keeps its processor busy until the
    // release.
    while (__atomic_exchange_n(pLock, 1, EKZ_ATOMIC_ORDER) != 0)
    {
    }
    return true;
}

bool kMpAcquireSpinLock(EkzAtomic* pLock, EkzInt32 pAttempts)
{
    // Unsigned, so that a count of 0 or less wraps instead of overflowing.
    EkzUInt32 lCount = static_cast<EkzUInt32>(pAttempts);
    while (__atomic_exchange_n(pLock, 1, EKZ_ATOMIC_ORDER) != 0)
    {
        // Only failed exchanges count: with 3 attempts, the third failure brings the count to 0
        // and gives up, while a success on the third try still returns true.
        if (--lCount == 0)
            return false;
    }
    return true;
}

// Does not check who set the word, so only the holder may call it; otherwise a second thread could
// enter the section.
void kMpReleaseSpinLock(EkzAtomic* pLock)
{
    __atomic_store_n(pLock, 0, EKZ_ATOMIC_ORDER);
}

// The read is atomic but orders nothing around it. Seeing a flag through it does not mean that the
// data written before the flag is visible too.
EkzInt64 kMpFetch(EkzAtomic* pWord)
{
    return __atomic_load_n(pWord, __ATOMIC_RELAXED);
}

// Relaxed like kMpFetch, so it cannot take the place of kMpReleaseSpinLock: writes made in the
// section might become visible only after the lock looks free.
void kMpStore(EkzAtomic* pWord, EkzInt64 pValue)
{
    __atomic_store_n(pWord, pValue, __ATOMIC_RELAXED);
}

// ---------------------------------------------------------------------------
// Time

void EkzSleep(EkzInt32 pCount)
{
    // Negative counts take this path too, so nanosleep never gets a negative time.
    if (pCount <= 0)
    {
        sched_yield();
        return;
    }
    // Widened before the multiplication, as a 32-bit product would overflow from a count of 21475.
    // A count of 25000 gives 2500000000 ns, split into 2 s and 500000000 ns, because tv_nsec has
    // to stay below one second.
    const EkzInt64 lNanoseconds = static_cast<EkzInt64>(pCount) * 100000;
    timespec lRequest;
    lRequest.tv_sec = static_cast<time_t>(lNanoseconds / 1000000000);
    lRequest.tv_nsec = static_cast<long>(lNanoseconds % 1000000000);
    timespec lRemaining;
    // A signal handler ends nanosleep early and the time left is stored, so the loop sleeps only
    // the rest. Any other error ends the sleep.
    while (nanosleep(&lRequest, &lRemaining) != 0 && errno == EINTR)
        lRequest = lRemaining;
}

EkzInt64 EkzGetHighResCounter()
{
    return 0;
}
// A caller that divides by the frequency has to test for 0 first.
EkzInt64 EkzGetHighResFrequency()
{
    return 0;
}

// ---------------------------------------------------------------------------
// EkzSpinLock

void EkzSpinLock::Acquire()
{
    // The yield lets a holder that lost its processor run on and release. A thread that acquires
    // the lock twice waits here forever.
    while (EkzAtomOp::TestAndSet(mSpinLock) != 0)
        EkzSleep(0);
}

void EkzSpinLock::Release()
{
    // Release order is enough: what the section wrote becomes visible before the 0 that the next
    // Acquire reads with its exchange.
    __atomic_store_n(&mSpinLock, 0, __ATOMIC_RELEASE);
}

// ---------------------------------------------------------------------------
// EkzMutex

EkzMutex::EkzMutex(bool pInitiallyHeld)
{
    pthread_mutex_t* lMutex = static_cast<pthread_mutex_t*>(EkzMalloc(sizeof(pthread_mutex_t)));
    pthread_mutexattr_t lAttr;
    pthread_mutexattr_init(&lAttr);
    // With another type, a second Acquire by the holder could block on itself.
    pthread_mutexattr_settype(&lAttr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(lMutex, &lAttr);
    pthread_mutexattr_destroy(&lAttr);
    mMutex = lMutex;
    // The constructing thread becomes the owner and has to call Release itself, since a recursive
    // mutex is unlocked by the thread that locked it.
    if (pInitiallyHeld)
        pthread_mutex_lock(lMutex);
}

// No thread may hold the mutex or wait for it any more: POSIX leaves destroying a locked mutex
// undefined.
EkzMutex::~EkzMutex()
{
    pthread_mutex_t* lMutex = static_cast<pthread_mutex_t*>(mMutex);
    pthread_mutex_destroy(lMutex);
    EkzFree(lMutex);
}

void EkzMutex::Acquire()
{
    pthread_mutex_lock(static_cast<pthread_mutex_t*>(mMutex));
}

void EkzMutex::Release()
{
    pthread_mutex_unlock(static_cast<pthread_mutex_t*>(mMutex));
}

bool EkzMutex::TryAcquire(EkzInt32 pRetries)
{
    pthread_mutex_t* lMutex = static_cast<pthread_mutex_t*>(mMutex);
    // A negative count still makes the one attempt.
    const EkzInt64 lAttempts = pRetries < 0 ? 1 : static_cast<EkzInt64>(pRetries) + 1;
    // The bound is 64-bit so that the largest pRetries plus one does not overflow. Two retries
    // make three attempts, one right after the other with no pause.
    for (EkzInt64 i = 0; i < lAttempts; ++i)
    {
        // Succeeds also when this thread already holds the mutex, adding a level that needs its
        // own Release.
        if (pthread_mutex_trylock(lMutex) == 0)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// EkzSemaphore

EkzSemaphore::EkzSemaphore()
{
    sem_t* lSemaphore = static_cast<sem_t*>(EkzMalloc(sizeof(sem_t)));
    // The first 0 keeps the semaphore to the threads of this process; the second is the starting
    // count, so a first Wait blocks until a Signal.
    sem_init(lSemaphore, 0, 0);
    mState = lSemaphore;
}

EkzSemaphore::~EkzSemaphore()
{
    sem_t* lSemaphore = static_cast<sem_t*>(mState);
    sem_destroy(lSemaphore);
    EkzFree(lSemaphore);
}

// Takes the units one by one and not as a group: two threads that each wait for 2 may get one each
// and both go on waiting. Units taken before a failure are not given back. A count of 0 or less
// returns true at once.
bool EkzSemaphore::Wait(EkzInt32 pCount)
{
    sem_t* lSemaphore = static_cast<sem_t*>(mState);
    for (EkzInt32 i = 0; i < pCount; ++i)
    {
        // A signal handler interrupting the wait is no failure of the semaphore.
        while (sem_wait(lSemaphore) != 0)
        {
            if (errno != EINTR)
                return false;
        }
    }
    return true;
}

// Waiters may wake before the last unit is posted. sem_post fails when the count would pass its
// maximum, and the units posted until then stay.
bool EkzSemaphore::Signal(EkzInt32 pCount)
{
    sem_t* lSemaphore = static_cast<sem_t*>(mState);
    for (EkzInt32 i = 0; i < pCount; ++i)
    {
        if (sem_post(lSemaphore) != 0)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// EkzGate

namespace
{
// mMutex guards mOpen; the condition carries no state and only tells waiters to look at the flag
// again.
struct GateState
{
    pthread_cond_t mCondition;
    pthread_mutex_t mMutex;
    bool mOpen;
};

void SetGate(void* pState, bool pOpen)
{
    GateState* lState = static_cast<GateState*>(pState);
    pthread_mutex_lock(&lState->mMutex);
    // Changed under the mutex, so a waiter that has just seen the gate closed is already in its
    // wait when the broadcast comes and cannot miss it.
    lState->mOpen = pOpen;
    // Wakes all waiters, as one opening lets them all through. After a Close they find the flag
    // false and wait again.
    pthread_cond_broadcast(&lState->mCondition);
    pthread_mutex_unlock(&lState->mMutex);
}
} // namespace

EkzGate::EkzGate()
{
    GateState* lState = static_cast<GateState*>(EkzMalloc(sizeof(GateState)));
    pthread_cond_init(&lState->mCondition, nullptr);
    pthread_mutex_init(&lState->mMutex, nullptr);
    lState->mOpen = false;
    mState = lState;
}

// No thread may still be in Wait, since destroying a condition that has waiters is undefined.
EkzGate::~EkzGate()
{
    GateState* lState = static_cast<GateState*>(mState);
    pthread_cond_destroy(&lState->mCondition);
    pthread_mutex_destroy(&lState->mMutex);
    EkzFree(lState);
}

// The opening is not used up by a waiter: every Wait passes until Close is called.
void EkzGate::Open()
{
    SetGate(mState, true);
}

// A waiter that Open woke but that gets the mutex only after this sees a closed gate and stays, so
// Open followed at once by Close may let nobody through.
void EkzGate::Close()
{
    SetGate(mState, false);
}

// Only a snapshot: the gate may change as soon as the mutex is free, so a thread that has to pass
// calls Wait.
bool EkzGate::IsOpen() const
{
    GateState* lState = static_cast<GateState*>(mState);
    pthread_mutex_lock(&lState->mMutex);
    const bool lOpen = lState->mOpen;
    pthread_mutex_unlock(&lState->mMutex);
    return lOpen;
}

bool EkzGate::Wait()
{
    GateState* lState = static_cast<GateState*>(mState);
    if (pthread_mutex_lock(&lState->mMutex) != 0)
        return false;
    // A waiter killed in the wait wakes up holding the mutex; let it go on the way out,
    // or the gate could never be opened or closed again.
    struct Unlocker
    {
        pthread_mutex_t* mMutex;
        ~Unlocker() { pthread_mutex_unlock(mMutex); }
    } lUnlocker = {&lState->mMutex};
    // Tests the flag again after each wake-up, because a condition wait may return without a
    // broadcast.
    while (!lState->mOpen)
        pthread_cond_wait(&lState->mCondition, &lState->mMutex);
    return true;
}

// ---------------------------------------------------------------------------
// EkzSyncStack

EkzSyncStack::Item* EkzSyncStack::Push(Item* pItem)
{
    // The stack only links the caller's item and never copies or frees it. The item has to stay
    // alive until it is popped and must not be pushed twice, as that would overwrite its mNext.
    mLock.Acquire();
    Item* lOld = mTop;
    pItem->mNext = lOld;
    // Release order pairs with the acquire load that Pop makes outside the lock.
    __atomic_store_n(&mTop, pItem, __ATOMIC_RELEASE);
    mLock.Release();
    return lOld;
}

EkzSyncStack::Item* EkzSyncStack::Pop()
{
    // Spares the lock when the stack is empty. A push under way at this moment may be missed, just
    // as if Pop had come before it.
    if (__atomic_load_n(&mTop, __ATOMIC_ACQUIRE) == nullptr)
        return nullptr;
    mLock.Acquire();
    // Read again under the lock, since another thread may have taken the last item after the first
    // look; the result is then null.
    Item* lTop = mTop;
    if (lTop)
        __atomic_store_n(&mTop, lTop->mNext, __ATOMIC_RELEASE);
    mLock.Release();
    // mNext of the returned item is not cleared and still holds its old link.
    return lTop;
}

// ---------------------------------------------------------------------------
// EkzThread

// The start lock is a flag under a mutex rather than a bare mutex: it is taken by the
// creating thread and released by Resume, possibly from yet another thread, which an
// owner-bound system mutex does not allow.
class EkzThreadImpl
{
public:
    // mCreateError starts at -1 so that IsCreated is false until pthread_create has returned 0.
    EkzThreadImpl(EkzThreadProc pProc, void* pArg, bool pStartHeld)
        : mProc(pProc), mArg(pArg), mCreateError(-1), mStartHeld(pStartHeld), mStartLocked(pStartHeld),
          mAbandoned(false), mResumed(false), mJoined(false), mKilled(false)
    {
        pthread_mutex_init(&mStartMutex, nullptr);
        pthread_cond_init(&mStartCondition, nullptr);
        // Ready before Create runs, so that a priority can be put into the attributes in between.
        pthread_attr_init(&mAttr);
    }

    // The thread uses the start mutex and condition, so it has to be joined, or never created,
    // before this runs.
    ~EkzThreadImpl()
    {
        pthread_attr_destroy(&mAttr);
        pthread_cond_destroy(&mStartCondition);
        pthread_mutex_destroy(&mStartMutex);
    }

    // The new thread gets this object as its argument, so the object has to outlive it.
    void Create() { mCreateError = pthread_create(&mThread, &mAttr, &EkzThreadImpl::Startup, this); }

    // False when the thread is to end without running its function.
    bool LockStart()
    {
        // Unlocks also when a cancellation request unwinds the wait.
        struct Unlocker
        {
            pthread_mutex_t* mMutex;
            ~Unlocker() { pthread_mutex_unlock(mMutex); }
        };
        pthread_mutex_lock(&mStartMutex);
        Unlocker lUnlocker = {&mStartMutex};
        // A thread not started held passes straight through. A held one sleeps until
        // ReleaseHeldStart clears mStartLocked.
        while (mStartLocked && !mAbandoned)
            pthread_cond_wait(&mStartCondition, &mStartMutex);
        if (mAbandoned)
            return false;
        // Taken again for the run of the function. For a held thread the flag goes from true to
        // false on Resume, to true here and to false in UnlockStart.
        mStartLocked = true;
        return true;
    }

    void UnlockStart()
    {
        pthread_mutex_lock(&mStartMutex);
        mStartLocked = false;
        pthread_cond_broadcast(&mStartCondition);
        pthread_mutex_unlock(&mStartMutex);
    }

    // Lets a held thread go once, to run its function or, abandoned, to end without it.
    // Under the start mutex: Resume may come from any thread, several at once.
    void ReleaseHeldStart(bool pAbandon)
    {
        pthread_mutex_lock(&mStartMutex);
        // The first call wins: when the destructor abandons a thread that was already resumed,
        // nothing changes and the function runs to its end.
        if (!mResumed)
        {
            mResumed = true;
            mStartLocked = false;
            mAbandoned = pAbandon;
            pthread_cond_broadcast(&mStartCondition);
        }
        pthread_mutex_unlock(&mStartMutex);
    }

    static void* Startup(void* pImpl)
    {
#if defined(__SANITIZE_ADDRESS__)
        // Cancellation unwinds the stack without telling the address sanitizer: the
        // discarded frames below this one stay poisoned and the thread's own teardown
        // would trip over them. Clear them when leaving, cancelled or not.
        struct StackUnpoisoner
        {
            StackUnpoisoner() : mLow(nullptr)
            {
                pthread_attr_t lAttr;
                size_t lSize = 0;
                // When the bounds cannot be read, mLow stays null and the destructor clears
                // nothing.
                if (pthread_getattr_np(pthread_self(), &lAttr) == 0)
                {
                    pthread_attr_getstack(&lAttr, &mLow, &lSize);
                    pthread_attr_destroy(&lAttr);
                }
            }
            ~StackUnpoisoner()
            {
                char* lLow = static_cast<char*>(mLow);
                // The stack grows downwards, so the discarded frames lie between its low end and
                // this frame.
                char* lHere = static_cast<char*>(__builtin_frame_address(0));
                if (lLow && lLow < lHere)
                    __asan_unpoison_memory_region(lLow, static_cast<size_t>(lHere - lLow));
            }
            void* mLow;
        } lUnpoisoner;
#endif
        EkzThreadImpl* lImpl = static_cast<EkzThreadImpl*>(pImpl);
        if (lImpl->LockStart())
        {
            // A null function is allowed; the thread then just ends.
            if (lImpl->mProc)
                lImpl->mProc(lImpl->mArg);
            lImpl->UnlockStart();
        }
        return nullptr;
    }

    bool IsCreated() const
    {
        return mCreateError == 0;
    }

    pthread_t mThread;
    pthread_attr_t mAttr;
    pthread_mutex_t mStartMutex;
    pthread_cond_t mStartCondition;
    EkzThreadProc mProc;
    void* mArg;
    int mCreateError;
    // Never changed after construction, so it tells that a thread was started held, not that it
    // still waits. mResumed tells whether it was let go.
    bool mStartHeld;
    bool mStartLocked;
    bool mAbandoned;
    bool mResumed;
    // Once set, the thread's handle is no longer valid and must not be joined or cancelled.
    bool mJoined;
    // The cancellation request was accepted; the thread may still be running and still has to be
    // joined.
    bool mKilled;
};

// Unless held, the thread may run pProc before this returns. A failed creation shows only later,
// when Resume, Join and Kill return false.
EkzThread::EkzThread(EkzThreadProc pProc, void* pArg, bool pStartHeld)
{
    mImpl = EkzNew<EkzThreadImpl>(pProc, pArg, pStartHeld);
    mImpl->Create();
}

EkzThread::EkzThread(EkzThreadProc pProc, void* pArg, EPriority pPriority, bool pStartHeld)
{
    mImpl = EkzNew<EkzThreadImpl>(pProc, pArg, pStartHeld);
    // Has to come before Create, because the system reads the attributes only when it makes the
    // thread.
    SetPriority(pPriority);
    mImpl->Create();
}

EkzThread::~EkzThread()
{
    // Never cancel a running thread behind its back: it may hold locks or own memory.
    // Wait for it instead; a held thread that was never resumed is let go without running.
    if (mImpl->IsCreated() && !mImpl->mJoined)
    {
        // A thread still waiting in LockStart would never end, and the join below would block
        // forever.
        if (mImpl->mStartHeld)
            mImpl->ReleaseHeldStart(true);
        pthread_join(mImpl->mThread, nullptr);
    }
    EkzDelete(mImpl);
}

// True for any created thread that was started held, also when an earlier call had already let it
// go.
bool EkzThread::Resume()
{
    if (!mImpl->IsCreated() || !mImpl->mStartHeld)
        return false;
    // A second Resume must not release the lock the running thread holds.
    mImpl->ReleaseHeldStart(false);
    return true;
}

bool EkzThread::Suspend()
{
    return false;
}

// A held thread does not end by itself, so this blocks until another thread calls Resume.
bool EkzThread::Join()
{
    if (!mImpl->IsCreated() || mImpl->mJoined)
        return false;
    if (pthread_join(mImpl->mThread, nullptr) != 0)
        return false;
    mImpl->mJoined = true;
    return true;
}

// Only asks for cancellation: the thread goes on until a cancellation point, such as a condition
// wait. Join or the destructor still has to collect it.
bool EkzThread::Kill()
{
    if (!mImpl->IsCreated() || mImpl->mJoined || mImpl->mKilled)
        return false;
    if (pthread_cancel(mImpl->mThread) != 0)
        return false;
    mImpl->mKilled = true;
    return true;
}

bool EkzThread::SetPriority(EPriority pPriority)
{
    bool lSystemScope = false;
    // eDefault and eNormal have no case of their own and both keep this value.
    int lValue = 40;
    switch (pPriority)
    {
    case eIdle:
        lValue = 0;
        break;
    case eLowest:
        lValue = 1;
        break;
    case eBelowNormal:
        lValue = 20;
        break;
    case eAboveNormal:
        lValue = 110;
        break;
    case eHighest:
        lSystemScope = true;
        lValue = 199;
        break;
    case eTimeCritical:
        lSystemScope = true;
        lValue = 240;
        break;
    default:
        break;
    }
    // Some systems only know one contention scope; a refused scope keeps the default.
    if (lSystemScope)
    {
        if (pthread_attr_setscope(&mImpl->mAttr, PTHREAD_SCOPE_SYSTEM) == EPERM)
            pthread_attr_setscope(&mImpl->mAttr, PTHREAD_SCOPE_PROCESS);
    }
    else
        pthread_attr_setscope(&mImpl->mAttr, PTHREAD_SCOPE_PROCESS);
    sched_param lParam;
    pthread_attr_getschedparam(&mImpl->mAttr, &lParam);
    lParam.sched_priority = lValue;
    // The system may refuse a value outside the range of the scheduling policy. The result is then
    // false and the attributes keep their earlier priority.
    return pthread_attr_setschedparam(&mImpl->mAttr, &lParam) == 0;
}

EkzThread::EPriority EkzThread::GetPriority()
{
    return eDefault;
}

EkzInt32 EkzThread::GetState()
{
    return 0;
}
