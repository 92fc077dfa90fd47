/*
 * Exercises the atomic operations, locks, semaphore, gate, stack, threads and sleep of the sync
 * library. The single-threaded tests pin down return values and stored results. The concurrent
 * ones hand a thread function an untyped pointer to a probe, which holds the object under test and
 * its counters, and check the counters after joining. That join is what makes it right to read
 * plain fields such as the mPlain counter without a lock. Tests that show a thread being held back
 * sleep for a while first, to give it time to go wrong.
 */
#include "ekzsdk/core/sync/ekzsync.h"

#include <gtest/gtest.h>

#include <functional>
#include <sched.h>
#include <set>
#include <thread>
#include <vector>

namespace
{
// One row of the table: mOp runs on a word holding mStart with the operand mValue, must return
// mResult and must leave mEnd in the word. With 10 and 5, FetchAndAdd returns the old 10 and
// AddAndFetch the new 15, and both leave 15.
struct AtomCase
{
    const char* mName;
    EkzInt64 mStart;
    EkzInt64 mValue;
    // A function object, so that two-operand operations can be listed as they are and one-operand
    // ones wrapped in a lambda that ignores the second argument.
    std::function<EkzInt64(EkzAtomic&, EkzInt64)> mOp;
    EkzInt64 mResult;
    EkzInt64 mEnd;
};

TEST(EkzAtomOp, ReturnsOldOrNewValueAndLeavesTheResult)
{
    // In binary 12 is 1100 and 10 is 1010, so their and is 8 and their xor 6. Nand is the
    // complement of the and: 3 & 6 is 2, and ~2 is -3. TestAndSet returns the old value and leaves
    // 1 whether the word was set before or not. The last row wraps from the largest to the
    // smallest 64-bit value.
    const std::vector<AtomCase> lCases = {
        {"FetchAndAdd", 10, 5, EkzAtomOp::FetchAndAdd, 10, 15},
        {"AddAndFetch", 10, 5, EkzAtomOp::AddAndFetch, 15, 15},
        {"FetchAndSub", 10, 3, EkzAtomOp::FetchAndSub, 10, 7},
        {"SubAndFetch", 10, 3, EkzAtomOp::SubAndFetch, 7, 7},
        {"FetchAndOr", 12, 3, EkzAtomOp::FetchAndOr, 12, 15},
        {"OrAndFetch", 12, 3, EkzAtomOp::OrAndFetch, 15, 15},
        {"FetchAndAnd", 12, 10, EkzAtomOp::FetchAndAnd, 12, 8},
        {"AndAndFetch", 12, 10, EkzAtomOp::AndAndFetch, 8, 8},
        {"FetchAndXor", 12, 10, EkzAtomOp::FetchAndXor, 12, 6},
        {"XorAndFetch", 12, 10, EkzAtomOp::XorAndFetch, 6, 6},
        {"FetchAndNand", 3, 6, EkzAtomOp::FetchAndNand, 3, -3},
        {"NandAndFetch", 3, 6, EkzAtomOp::NandAndFetch, -3, -3},
        {"FetchAndSwap", 3, 42, EkzAtomOp::FetchAndSwap, 3, 42},
        {"FetchAndInc", 7, 0, [](EkzAtomic& a, EkzInt64) { return EkzAtomOp::FetchAndInc(a); }, 7, 8},
        {"FetchAndDec", 7, 0, [](EkzAtomic& a, EkzInt64) { return EkzAtomOp::FetchAndDec(a); }, 7, 6},
        {"IncAndFetch", 7, 0, [](EkzAtomic& a, EkzInt64) { return EkzAtomOp::IncAndFetch(a); }, 8, 8},
        {"DecAndFetch", 7, 0, [](EkzAtomic& a, EkzInt64) { return EkzAtomOp::DecAndFetch(a); }, 6, 6},
        {"TestAndSet", 0, 0, [](EkzAtomic& a, EkzInt64) { return EkzAtomOp::TestAndSet(a); }, 0, 1},
        {"TestAndSetHeld", 1, 0, [](EkzAtomic& a, EkzInt64) { return EkzAtomOp::TestAndSet(a); }, 1, 1},
        // The whole 64-bit word takes part.
        {"AddAndFetchHighBits", 0x100000000LL, 0x100000000LL, EkzAtomOp::AddAndFetch, 0x200000000LL,
         0x200000000LL},
        {"FetchAndAddWraps", INT64_MAX, 1, EkzAtomOp::FetchAndAdd, INT64_MAX, INT64_MIN},
    };
    for (const AtomCase& lCase : lCases)
    {
        // A fresh word for each row, so no row depends on the one before.
        EkzAtomic lWord = lCase.mStart;
        EXPECT_EQ(lCase.mOp(lWord, lCase.mValue), lCase.mResult) << lCase.mName;
        EXPECT_EQ(lWord, lCase.mEnd) << lCase.mName;
    }
}

TEST(EkzAtomOp, PlainOperationsReturnTrueAndChangeTheOperand)
{
    // One word is carried through the steps: 10, 11, 9, 14, 12, then 12 & 10 = 8, 8 | 3 = 11 and
    // 11 ^ 1 = 10.
    EkzAtomic lWord = 10;
    EkzAtomOp::Inc(lWord);
    EXPECT_EQ(lWord, 11);
    EkzAtomOp::Dec(lWord);
    EkzAtomOp::Dec(lWord);
    EXPECT_EQ(lWord, 9);
    EXPECT_TRUE(EkzAtomOp::Add(lWord, 5));
    EXPECT_EQ(lWord, 14);
    EXPECT_TRUE(EkzAtomOp::Sub(lWord, 2));
    EXPECT_EQ(lWord, 12);
    EXPECT_TRUE(EkzAtomOp::And(lWord, 10));
    EXPECT_EQ(lWord, 8);
    EXPECT_TRUE(EkzAtomOp::Or(lWord, 3));
    EXPECT_EQ(lWord, 11);
    EXPECT_TRUE(EkzAtomOp::Xor(lWord, 1));
    EXPECT_EQ(lWord, 10);
    lWord = 3;
    EXPECT_TRUE(EkzAtomOp::Nand(lWord, 6));
    EXPECT_EQ(lWord, -3);
}

TEST(EkzAtomOp, CompareAndSwapStoresOnlyOnMatch)
{
    EkzAtomic lWord = 7;
    // The value to compare comes before the one to store: 8 does not match 7, so the 9 is not
    // stored.
    EXPECT_FALSE(EkzAtomOp::CompareAndSwap(lWord, 8, 9));
    EXPECT_EQ(lWord, 7);
    EXPECT_TRUE(EkzAtomOp::CompareAndSwap(lWord, 7, 9));
    EXPECT_EQ(lWord, 9);
}

// Shared by all threads of a run. mPlain is not atomic, so its total comes out right only if the
// lock around it keeps the other threads out.
struct Counter
{
    EkzAtomic mAtomic = 0;
    EkzInt64 mPlain = 0;
    EkzSpinLock mSpin;
    EkzAtomic mWordLock = 0;
};

// Each run must end at 4 * 20000 = 80000; a lost increment shows as a smaller total.
const int kThreadCount = 4;
const int kRounds = 20000;

void IncrementAtomic(void* pArg)
{
    Counter* lCounter = static_cast<Counter*>(pArg);
    for (int i = 0; i < kRounds; ++i)
        EkzAtomOp::Inc(lCounter->mAtomic);
}

void IncrementUnderSpinLock(void* pArg)
{
    Counter* lCounter = static_cast<Counter*>(pArg);
    for (int i = 0; i < kRounds; ++i)
    {
        lCounter->mSpin.Acquire();
        // A read, an addition and a write: without the lock two threads could read the same value,
        // and one of the increments would vanish.
        ++lCounter->mPlain;
        lCounter->mSpin.Release();
    }
}

// The same work as under the spin lock object, but with the lock functions that work on a bare
// word.
void IncrementUnderWordLock(void* pArg)
{
    Counter* lCounter = static_cast<Counter*>(pArg);
    for (int i = 0; i < kRounds; ++i)
    {
        kMpAcquireSpinLock(&lCounter->mWordLock);
        ++lCounter->mPlain;
        kMpReleaseSpinLock(&lCounter->mWordLock);
    }
}

// Starts the threads on one counter and returns only after joining and deleting each of them, so
// the caller may read the counter directly.
void RunOnThreads(EkzThreadProc pProc, Counter& pCounter)
{
    std::vector<EkzThread*> lThreads;
    for (int i = 0; i < kThreadCount; ++i)
        lThreads.push_back(new EkzThread(pProc, &pCounter, false));
    for (EkzThread* lThread : lThreads)
    {
        EXPECT_TRUE(lThread->Join());
        delete lThread;
    }
}

TEST(EkzSync, ConcurrentIncrementsAreNeverLost)
{
    Counter lCounter;
    RunOnThreads(IncrementAtomic, lCounter);
    EXPECT_EQ(lCounter.mAtomic, kThreadCount * kRounds);

    RunOnThreads(IncrementUnderSpinLock, lCounter);
    EXPECT_EQ(lCounter.mPlain, kThreadCount * kRounds);
    // The last Release must have put the lock word back to 0.
    EXPECT_EQ(lCounter.mSpin.mSpinLock, 0);

    // The previous run left 80000 here, and the next one counts in the same field.
    lCounter.mPlain = 0;
    RunOnThreads(IncrementUnderWordLock, lCounter);
    EXPECT_EQ(lCounter.mPlain, kThreadCount * kRounds);
}

TEST(KMpSpinLock, AcquireWithAttemptsGivesUpOnAHeldWord)
{
    EkzAtomic lWord = 0;
    // A free word is 0 and a held one 1.
    EXPECT_TRUE(kMpAcquireSpinLock(&lWord, 3));
    EXPECT_EQ(kMpFetch(&lWord), 1);
    // The lock is not recursive: even the thread that holds it is turned away, and the failed
    // attempts leave the word at 1.
    EXPECT_FALSE(kMpAcquireSpinLock(&lWord, 3));
    EXPECT_FALSE(kMpAcquireSpinLock(&lWord, 1));
    EXPECT_EQ(kMpFetch(&lWord), 1);
    kMpReleaseSpinLock(&lWord);
    EXPECT_EQ(kMpFetch(&lWord), 0);
    EXPECT_TRUE(kMpAcquireSpinLock(&lWord));
    EXPECT_EQ(kMpFetch(&lWord), 1);
}

TEST(KMpSpinLock, FetchAndStoreMoveTheWholeWord)
{
    EkzAtomic lWord = 0;
    // Negative and wider than 32 bits, so a store or fetch that handled only half of the word
    // would change it.
    kMpStore(&lWord, -0x123456789ALL);
    EXPECT_EQ(kMpFetch(&lWord), -0x123456789ALL);
}

struct MutexProbe
{
    EkzMutex* mMutex;
    bool mAcquired;
};

void TryFromOtherThread(void* pArg)
{
    MutexProbe* lProbe = static_cast<MutexProbe*>(pArg);
    // A timeout of 0 asks without waiting, so the probing thread ends at once when the mutex is
    // held.
    lProbe->mAcquired = lProbe->mMutex->TryAcquire(0);
    // Gives the mutex back on success, so the probe leaves it as it was.
    if (lProbe->mAcquired)
        lProbe->mMutex->Release();
}

// Asks from a second thread because the mutex is recursive: the holder's own TryAcquire succeeds
// and says nothing about other threads. mAcquired is read only after the join.
bool OtherThreadCanAcquire(EkzMutex& pMutex)
{
    MutexProbe lProbe = {&pMutex, false};
    EkzThread lThread(TryFromOtherThread, &lProbe, false);
    EXPECT_TRUE(lThread.Join());
    return lProbe.mAcquired;
}

TEST(EkzMutex, IsRecursiveAndNeedsAReleasePerAcquire)
{
    // Constructed with true, the mutex is already held by this thread. Acquire and TryAcquire add
    // two more holds, so three releases are due: after two the other thread is still refused,
    // after the third it gets in.
    EkzMutex lMutex(true);
    lMutex.Acquire();
    EXPECT_TRUE(lMutex.TryAcquire(0));
    lMutex.Release();
    lMutex.Release();
    EXPECT_FALSE(OtherThreadCanAcquire(lMutex));
    lMutex.Release();
    EXPECT_TRUE(OtherThreadCanAcquire(lMutex));
}

TEST(EkzMutex, ConstructedFreeCanBeTakenByAnotherThread)
{
    EkzMutex lMutex;
    EXPECT_TRUE(OtherThreadCanAcquire(lMutex));
    lMutex.Acquire();
    EXPECT_FALSE(OtherThreadCanAcquire(lMutex));
    lMutex.Release();
}

struct SemaphoreProbe
{
    EkzSemaphore mSemaphore;
    EkzAtomic mPassed = 0;
};

// Asks for two units in one call and counts only a wait that succeeded.
void WaitTwice(void* pArg)
{
    SemaphoreProbe* lProbe = static_cast<SemaphoreProbe*>(pArg);
    if (lProbe->mSemaphore.Wait(2))
        EkzAtomOp::Inc(lProbe->mPassed);
}

TEST(EkzSemaphore, WaitReturnsOnceEnoughUnitsWereSignalled)
{
    SemaphoreProbe lProbe;
    EXPECT_TRUE(lProbe.mSemaphore.Signal(3));
    // Uses up all three units, so the thread below starts with none left over.
    EXPECT_TRUE(lProbe.mSemaphore.Wait(3));

    EkzThread lThread(WaitTwice, &lProbe, false);
    // Units add up, so it does not matter whether the thread waits before or after these signals;
    // one of them alone is not enough for Wait(2).
    EXPECT_TRUE(lProbe.mSemaphore.Signal(1));
    EXPECT_TRUE(lProbe.mSemaphore.Signal(1));
    EXPECT_TRUE(lThread.Join());
    EXPECT_EQ(lProbe.mPassed, 1);
    // The units are used up again by now, and a wait for none still succeeds.
    EXPECT_TRUE(lProbe.mSemaphore.Wait(0));
}

struct GateProbe
{
    EkzGate mGate;
    EkzAtomic mPassed = 0;
};

void WaitAtGate(void* pArg)
{
    GateProbe* lProbe = static_cast<GateProbe*>(pArg);
    if (lProbe->mGate.Wait())
        EkzAtomOp::Inc(lProbe->mPassed);
}

TEST(EkzGate, WaitersPassOnlyOnceItOpens)
{
    GateProbe lProbe;
    EXPECT_FALSE(lProbe.mGate.IsOpen());
    EkzThread lFirst(WaitAtGate, &lProbe, false);
    EkzThread lSecond(WaitAtGate, &lProbe, false);
    // Gives both threads time to reach the closed gate; neither may have passed it by then.
    EkzSleep(50);
    EXPECT_EQ(lProbe.mPassed, 0);
    // A single Open lets both waiters through, and the gate stays open until Close.
    lProbe.mGate.Open();
    EXPECT_TRUE(lProbe.mGate.IsOpen());
    EXPECT_TRUE(lFirst.Join());
    EXPECT_TRUE(lSecond.Join());
    EXPECT_EQ(lProbe.mPassed, 2);
    // An open gate lets a waiter through at once.
    EXPECT_TRUE(lProbe.mGate.Wait());
    lProbe.mGate.Close();
    EXPECT_FALSE(lProbe.mGate.IsOpen());
}

TEST(EkzSyncStack, PopsInReverseOrderOfPushes)
{
    EkzSyncStack lStack;
    EkzSyncStack::Item lA, lB;
    EXPECT_EQ(lStack.Pop(), nullptr);
    // Push returns the item that was on top before: null for the empty stack, then lA.
    EXPECT_EQ(lStack.Push(&lA), nullptr);
    EXPECT_EQ(lStack.Push(&lB), &lA);
    EXPECT_EQ(lStack.Pop(), &lB);
    EXPECT_EQ(lStack.Pop(), &lA);
    EXPECT_EQ(lStack.Pop(), nullptr);
}

const int kStackItems = 64;
const int kStackRounds = 20000;

struct StackProbe
{
    EkzSyncStack mStack;
    EkzAtomic mTaken = 0;
};

// The free-list pattern: take an item, use it, give it back.
void TakeAndGiveBack(void* pArg)
{
    StackProbe* lProbe = static_cast<StackProbe*>(pArg);
    for (int i = 0; i < kStackRounds; ++i)
    {
        EkzSyncStack::Item* lItem = lProbe->mStack.Pop();
        // Nothing to take: the round is dropped rather than waited out.
        if (!lItem)
            continue;
        EkzAtomOp::Inc(lProbe->mTaken);
        // Each item taken goes back, which is why the test can expect all 64 on the stack at the
        // end.
        lProbe->mStack.Push(lItem);
    }
}

TEST(EkzSyncStack, ConcurrentPopsAndPushesKeepEveryItemOnce)
{
    StackProbe lProbe;
    std::vector<EkzSyncStack::Item> lItems(kStackItems);
    for (EkzSyncStack::Item& lItem : lItems)
        lProbe.mStack.Push(&lItem);
    {
        EkzThread lFirst(TakeAndGiveBack, &lProbe, false);
        EkzThread lSecond(TakeAndGiveBack, &lProbe, false);
        EkzThread lThird(TakeAndGiveBack, &lProbe, false);
        EXPECT_TRUE(lFirst.Join());
        EXPECT_TRUE(lSecond.Join());
        EXPECT_TRUE(lThird.Join());
    }
    // Without a single successful pop the threads would have tested nothing.
    EXPECT_GT(lProbe.mTaken, 0);
    // Drains the stack with no other thread left. An item that comes up twice fails the insert,
    // and a lost one leaves the set short of 64.
    std::set<EkzSyncStack::Item*> lSeen;
    while (EkzSyncStack::Item* lItem = lProbe.mStack.Pop())
    {
        EXPECT_TRUE(lSeen.insert(lItem).second);
        ASSERT_LE(lSeen.size(), lItems.size());
    }
    EXPECT_EQ(lSeen.size(), lItems.size());
}

// Thread functions take an untyped pointer; the counters are volatile words.
void* Arg(EkzAtomic& pWord)
{
    // A pointer to a volatile word does not convert to void* by itself, so the qualifier is cast
    // away here. The thread functions cast back to EkzAtomic before they touch the word.
    return const_cast<EkzInt64*>(&pWord);
}

void CountRun(void* pArg)
{
    EkzAtomOp::Inc(*static_cast<EkzAtomic*>(pArg));
}

TEST(EkzThread, HeldThreadRunsOnlyAfterResume)
{
    EkzAtomic lRuns = 0;
    // The last argument creates the thread held; the sleep would let a thread that started anyway
    // show itself in lRuns.
    EkzThread lThread(CountRun, Arg(lRuns), true);
    EkzSleep(100);
    EXPECT_EQ(lRuns, 0);
    EXPECT_TRUE(lThread.Resume());
    EXPECT_TRUE(lThread.Join());
    EXPECT_EQ(lRuns, 1);
    // A thread can be joined once; after that both Join and Kill answer false.
    EXPECT_FALSE(lThread.Join());
    EXPECT_FALSE(lThread.Kill());
}

TEST(EkzThread, AThreadWithoutFunctionEndsAtOnce)
{
    // A null function is accepted, and the thread can be resumed and joined like any other.
    EkzThread lThread(nullptr, nullptr, true);
    EXPECT_TRUE(lThread.Resume());
    EXPECT_TRUE(lThread.Join());
}

TEST(EkzThread, ResumeOfAThreadNotHeldDoesNothing)
{
    EkzAtomic lRuns = 0;
    EkzThread lThread(CountRun, Arg(lRuns), false);
    // False, because the thread was not created held. Suspend fails too, and state and priority
    // read 0 on a live thread.
    EXPECT_FALSE(lThread.Resume());
    EXPECT_FALSE(lThread.Suspend());
    EXPECT_EQ(lThread.GetState(), 0);
    EXPECT_EQ(lThread.GetPriority(), 0);
    EXPECT_TRUE(lThread.Join());
    EXPECT_EQ(lRuns, 1);
}

TEST(EkzThread, RepeatedResumeRunsTheFunctionOnce)
{
    EkzAtomic lRuns = 0;
    EkzThread lThread(CountRun, Arg(lRuns), true);
    EXPECT_TRUE(lThread.Resume());
    // Still answers true, unlike Resume on a thread that was never held; the count below shows
    // that the function did not run again.
    EXPECT_TRUE(lThread.Resume());
    EXPECT_TRUE(lThread.Join());
    EXPECT_EQ(lRuns, 1);
}

void ResumeFrom(EkzThread* pThread, EkzAtomic* pResumed)
{
    if (pThread->Resume())
        EkzAtomOp::Inc(*pResumed);
}

TEST(EkzThread, ResumeFromSeveralThreadsAtOnceRunsTheFunctionOnce)
{
    EkzAtomic lRuns = 0;
    EkzAtomic lResumed = 0;
    EkzThread lThread(CountRun, Arg(lRuns), true);
    std::vector<std::thread> lResumers;
    for (int i = 0; i < 4; ++i)
        lResumers.emplace_back(ResumeFrom, &lThread, &lResumed);
    // With the resumers joined no call to Resume is still using lThread, and lResumed has its
    // final value.
    for (std::thread& lResumer : lResumers)
        lResumer.join();
    EXPECT_TRUE(lThread.Join());
    EXPECT_EQ(lRuns, 1);
    // All four calls report success, though the function ran only once.
    EXPECT_EQ(lResumed, 4);
}

void SlowRun(void* pArg)
{
    // Long enough that the destructor normally begins while the function is still asleep.
    EkzSleep(200);
    EkzAtomOp::Inc(*static_cast<EkzAtomic*>(pArg));
}

TEST(EkzThread, DestructionWaitsForARunningThread)
{
    EkzAtomic lRuns = 0;
    {
        // There is no Join: the destructor at the closing brace must wait for the function, or
        // lRuns would still be 0 below.
        EkzThread lThread(SlowRun, Arg(lRuns), false);
    }
    EXPECT_EQ(lRuns, 1);
}

TEST(EkzThread, DestructionOfAHeldThreadNeverRunsItsFunction)
{
    EkzAtomic lRuns = 0;
    {
        // Destroyed while held: the destructor has to end the thread without letting it into
        // CountRun.
        EkzThread lThread(CountRun, Arg(lRuns), true);
    }
    EXPECT_EQ(lRuns, 0);
}

// Never returns by itself; the sleep in the loop is where a Kill can take effect.
void RunUntilCancelled(void* pArg)
{
    EkzAtomOp::Inc(*static_cast<EkzAtomic*>(pArg));
    for (;;)
        EkzSleep(10);
}

TEST(EkzThread, KillEndsTheThreadAtItsNextCancellationPoint)
{
    EkzAtomic lStarted = 0;
    EkzThread lThread(RunUntilCancelled, Arg(lStarted), false);
    // Waits until the function has begun, so that Kill meets a running thread.
    while (kMpFetch(&lStarted) == 0)
        EkzSleep(1);
    EXPECT_TRUE(lThread.Kill());
    // A second Kill answers false, but the killed thread must still be joined, and that succeeds.
    EXPECT_FALSE(lThread.Kill());
    EXPECT_TRUE(lThread.Join());
}

struct GateWaiter
{
    EkzGate* mGate;
    EkzAtomic mWaiting;
};

void WaitAtGateUntilKilled(void* pArg)
{
    GateWaiter* lWaiter = static_cast<GateWaiter*>(pArg);
    // Counted before the wait, so the test knows that the thread is about to enter the gate, not
    // that it already blocks there.
    EkzAtomOp::Inc(lWaiter->mWaiting);
    lWaiter->mGate->Wait();
}

TEST(EkzThread, AWaiterKilledAtAGateLeavesTheGateUsable)
{
    EkzGate lGate;
    GateWaiter lWaiter = {&lGate, 0};
    EkzThread lThread(WaitAtGateUntilKilled, &lWaiter, false);
    while (kMpFetch(&lWaiter.mWaiting) == 0)
        EkzSleep(1);
    EXPECT_TRUE(lThread.Kill());
    EXPECT_TRUE(lThread.Join());
    // Had the killed waiter left the gate's inner state locked, Open or the Wait below would not
    // return.
    lGate.Open();
    EXPECT_TRUE(lGate.IsOpen());
    EXPECT_TRUE(lGate.Wait());
}

TEST(EkzThread, KilledHeldThreadCanStillBeDestroyed)
{
    EkzAtomic lRuns = 0;
    {
        EkzThread lThread(CountRun, Arg(lRuns), true);
        // Killed before it was ever resumed, and not joined: the destructor must cope with both,
        // and the function must not have run.
        EXPECT_TRUE(lThread.Kill());
    }
    EXPECT_EQ(lRuns, 0);
}

TEST(EkzThread, EveryPriorityLevelRunsAndReportsWhatTheSystemAccepts)
{
    struct Level
    {
        EkzThread::EPriority mLevel;
        // The priority number expected for the level; eDefault and eNormal share 40.
        int mValue;
    };
    const Level lLevels[] = {{EkzThread::eDefault, 40},  {EkzThread::eIdle, 0},
                             {EkzThread::eLowest, 1},    {EkzThread::eBelowNormal, 20},
                             {EkzThread::eNormal, 40},   {EkzThread::eAboveNormal, 110},
                             {EkzThread::eHighest, 199}, {EkzThread::eTimeCritical, 240}};
    // The default policy is kept, so its range decides which values are accepted.
    const int lMin = sched_get_priority_min(SCHED_OTHER);
    // On Linux both limits are 0 for this policy, so only eIdle with its value 0 lies within the
    // range and only its SetPriority should succeed.
    const int lMax = sched_get_priority_max(SCHED_OTHER);
    for (const Level& lLevel : lLevels)
    {
        EkzAtomic lRuns = 0;
        EkzThread lThread(CountRun, Arg(lRuns), lLevel.mLevel, false);
        EXPECT_TRUE(lThread.Join()) << lLevel.mLevel;
        EXPECT_EQ(lRuns, 1) << lLevel.mLevel;
        EXPECT_EQ(lThread.SetPriority(lLevel.mLevel), lLevel.mValue >= lMin && lLevel.mValue <= lMax)
            << lLevel.mLevel;
        EXPECT_EQ(lThread.GetPriority(), 0);
    }
}

TEST(EkzSleep, ZeroYieldsAndCountersAreAbsent)
{
    EkzSleep(0);
    // A negative time is accepted and the call returns.
    EkzSleep(-5);
    EkzSleep(1);
    // Counter and frequency both read 0, so a caller must not divide by the frequency.
    EXPECT_EQ(EkzGetHighResCounter(), 0);
    EXPECT_EQ(EkzGetHighResFrequency(), 0);
}
} // namespace
