#ifndef EKZSDK_FILEIO_EKZIOWORKER_H
#define EKZSDK_FILEIO_EKZIOWORKER_H

#include <atomic>

class EkzDocument;
class EkzManager;
class EkzStatus;
class EkzThread;

// The one worker thread of a non-blocking import or export, shared by the importer and the
// exporter. The processes of all workers run one at a time. The worker stores its result and then clears the busy flag as its last action; the
// caller's thread reads the flag and, once it is clear, joins the thread before it hands the
// result out.
class EkzIOWorker
{
public:
    // The import or export process of the owner, run on the worker thread.
    typedef bool (*ProcessFunction)(void* pOwner, EkzDocument* pDocument);

    EkzIOWorker();
    // Waits for a thread that still runs.
    ~EkzIOWorker();

    // Busy from the call on; false, and not busy, when the thread could not be started. A process
    // that runs out of memory fails with eInsufficientMemory in the status. The worker counts as
    // one of the manager's runs until its thread is forgotten.
    bool Start(ProcessFunction pProcess, void* pOwner, EkzDocument* pDocument, EkzStatus& pStatus,
               const EkzManager* pManager = nullptr);
    bool IsBusy() const { return mBusy.load(std::memory_order_acquire); }
    bool HasThread() const { return mThread != nullptr; }
    // Busy: true. No thread: false. Otherwise joins the finished thread, forgets it, writes its
    // result and answers false.
    bool Poll(bool& pResult);
    // Waits for the thread to end; its result is kept for Poll.
    void Wait();
    // Waits for the thread and forgets it with its result. Nothing on the worker thread itself,
    // which cannot wait for its own end.
    void Stop();
    // Whether the caller runs on this worker's thread.
    bool IsCurrentThread() const;
    // Whether the caller runs on the thread of any worker, inside its process.
    static bool IsAnyWorkerThread();
    // Waits for every busy worker of the manager, unless the caller is a worker; their results are
    // kept for Poll. The manager waits so before it takes down what the workers use.
    static void WaitForManager(const EkzManager* pManager);

private:
    EkzIOWorker(const EkzIOWorker&) = delete;
    EkzIOWorker& operator=(const EkzIOWorker&) = delete;

    struct Record
    {
        EkzIOWorker* mWorker;
        ProcessFunction mProcess;
        void* mOwner;
        EkzDocument* mDocument;
        EkzStatus* mStatus;
    };

    static void Run(void* pRecord);
    void Forget();
    void List(const EkzManager* pManager);
    void Unlist();

    EkzThread* mThread;
    Record* mRecord;
    std::atomic<bool> mBusy;
    std::atomic<bool> mResult;
    // The process-wide list of workers with a thread, under its lock.
    const EkzManager* mManager;
    EkzIOWorker* mNextListed;
    bool mListed;
};

#endif
