#ifndef EKZSDK_CORE_SYNC_EKZSYNC_H
#define EKZSDK_CORE_SYNC_EKZSYNC_H

#include "ekzsdk/core/arch/ekztypes.h"

// The operand of every atomic operation: a full 64-bit word.
typedef volatile EkzInt64 EkzAtomic;

// Each operation is one sequentially consistent read-modify-write of the operand.
class EkzAtomOp
{
public:
    static void Inc(EkzAtomic& pOp);
    static void Dec(EkzAtomic& pOp);

    static bool Add(EkzAtomic& pOp, EkzInt64 pValue);
    static bool Sub(EkzAtomic& pOp, EkzInt64 pValue);
    static bool And(EkzAtomic& pOp, EkzInt64 pValue);
    static bool Or(EkzAtomic& pOp, EkzInt64 pValue);
    static bool Xor(EkzAtomic& pOp, EkzInt64 pValue);
    static bool Nand(EkzAtomic& pOp, EkzInt64 pValue);

    // Old values.
    static EkzInt64 TestAndSet(EkzAtomic& pOp);
    static EkzInt64 FetchAndSwap(EkzAtomic& pOp, EkzInt64 pValue);
    static EkzInt64 FetchAndInc(EkzAtomic& pOp);
    static EkzInt64 FetchAndDec(EkzAtomic& pOp);
    static EkzInt64 FetchAndAdd(EkzAtomic& pOp, EkzInt64 pValue);
    static EkzInt64 FetchAndSub(EkzAtomic& pOp, EkzInt64 pValue);
    static EkzInt64 FetchAndOr(EkzAtomic& pOp, EkzInt64 pValue);
    static EkzInt64 FetchAndAnd(EkzAtomic& pOp, EkzInt64 pValue);
    static EkzInt64 FetchAndXor(EkzAtomic& pOp, EkzInt64 pValue);
    static EkzInt64 FetchAndNand(EkzAtomic& pOp, EkzInt64 pValue);

    // New values.
    static EkzInt64 IncAndFetch(EkzAtomic& pOp);
    static EkzInt64 DecAndFetch(EkzAtomic& pOp);
    static EkzInt64 AddAndFetch(EkzAtomic& pOp, EkzInt64 pValue);
    static EkzInt64 SubAndFetch(EkzAtomic& pOp, EkzInt64 pValue);
    static EkzInt64 OrAndFetch(EkzAtomic& pOp, EkzInt64 pValue);
    static EkzInt64 AndAndFetch(EkzAtomic& pOp, EkzInt64 pValue);
    static EkzInt64 XorAndFetch(EkzAtomic& pOp, EkzInt64 pValue);
    static EkzInt64 NandAndFetch(EkzAtomic& pOp, EkzInt64 pValue);

    static bool CompareAndSwap(EkzAtomic& pOp, EkzInt64 pExpected, EkzInt64 pNewValue);
};

// Busy-waiting lock words for very short sections.
bool kMpAcquireSpinLock(EkzAtomic* pLock);
// Gives up after pAttempts failed exchanges; a count of 0 or less runs until the 32-bit
// count wraps round to 0.
bool kMpAcquireSpinLock(EkzAtomic* pLock, EkzInt32 pAttempts);
void kMpReleaseSpinLock(EkzAtomic* pLock);
EkzInt64 kMpFetch(EkzAtomic* pWord);
void kMpStore(EkzAtomic* pWord, EkzInt64 pValue);

// Suspends the calling thread for pCount x 100 microseconds; 0 yields.
void EkzSleep(EkzInt32 pCount);
// No high-resolution counter is offered on this platform: both return 0.
EkzInt64 EkzGetHighResCounter();
EkzInt64 EkzGetHighResFrequency();

// Not recursive; yields between attempts.
class EkzSpinLock
{
public:
    EkzSpinLock() : mSpinLock(0) {}
    void Acquire();
    void Release();

    EkzAtomic mSpinLock;
};

// Recursive: the holder may acquire it again and must release it as often.
class EkzMutex
{
public:
    explicit EkzMutex(bool pInitiallyHeld = false);
    virtual ~EkzMutex();
    EkzMutex(const EkzMutex&) = delete;
    EkzMutex& operator=(const EkzMutex&) = delete;

    void Acquire();
    void Release();
    // pRetries + 1 attempts without blocking; true when the mutex is held.
    bool TryAcquire(EkzInt32 pRetries);

private:
    void* mMutex;
};

// Holds a mutex for the lifetime of a scope.
class EkzMutexHolder
{
public:
    explicit EkzMutexHolder(EkzMutex& pMutex) : mMutex(pMutex) { mMutex.Acquire(); }
    ~EkzMutexHolder() { mMutex.Release(); }
    EkzMutexHolder(const EkzMutexHolder&) = delete;
    EkzMutexHolder& operator=(const EkzMutexHolder&) = delete;

private:
    EkzMutex& mMutex;
};

// Counting semaphore, count 0 at creation.
class EkzSemaphore
{
public:
    EkzSemaphore();
    virtual ~EkzSemaphore();
    EkzSemaphore(const EkzSemaphore&) = delete;
    EkzSemaphore& operator=(const EkzSemaphore&) = delete;

    bool Wait(EkzInt32 pCount = 1);
    bool Signal(EkzInt32 pCount = 1);

private:
    void* mState;
};

// An event that threads wait on until it opens; closed at creation.
class EkzGate
{
public:
    EkzGate();
    virtual ~EkzGate();
    EkzGate(const EkzGate&) = delete;
    EkzGate& operator=(const EkzGate&) = delete;

    void Open();
    void Close();
    bool IsOpen() const;
    bool Wait();

private:
    void* mState;
};

// Intrusive stack: callers embed items in their own blocks.
class EkzSyncStack
{
public:
    struct Item
    {
        Item* mNext;
    };

    EkzSyncStack() : mTop(nullptr) {}
    EkzSyncStack(const EkzSyncStack&) = delete;
    EkzSyncStack& operator=(const EkzSyncStack&) = delete;

    // Returns the previous top.
    Item* Push(Item* pItem);
    // Null when the stack is empty.
    Item* Pop();

private:
    EkzSpinLock mLock;
    Item* mTop;
};

typedef void (*EkzThreadProc)(void* pArg);

class EkzThreadImpl;

class EkzThread
{
public:
    enum EPriority
    {
        eDefault = 0,
        eIdle = 1,
        eLowest = 2,
        eBelowNormal = 3,
        eNormal = 4,
        eAboveNormal = 5,
        eHighest = 6,
        eTimeCritical = 7
    };

    // A thread started held waits before running its function until Resume.
    EkzThread(EkzThreadProc pProc, void* pArg, bool pStartHeld);
    EkzThread(EkzThreadProc pProc, void* pArg, EPriority pPriority, bool pStartHeld);
    // Waits for a thread that still runs; one started held and never resumed ends without
    // running its function.
    virtual ~EkzThread();
    EkzThread(const EkzThread&) = delete;
    EkzThread& operator=(const EkzThread&) = delete;

    bool Resume();
    bool Suspend();
    bool Join();
    bool Kill();
    // Only affects a thread not yet created.
    bool SetPriority(EPriority pPriority);
    EPriority GetPriority();
    EkzInt32 GetState();

private:
    EkzThreadImpl* mImpl;
};

#endif
