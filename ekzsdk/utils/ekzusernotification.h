#ifndef EKZSDK_UTILS_EKZUSERNOTIFICATION_H
#define EKZSDK_UTILS_EKZUSERNOTIFICATION_H

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/core/base/ekzstring.h"

class EkzLogFile;
class EkzManager;
class EkzMessageEmitter;
class EkzNode;
class EkzUserNotification;
class EkzUserNotificationFilteredIterator;

// One kind of user-facing problem: a class, a name, a description and the detail texts of its
// occurrences, each distinct text kept once, in the order first added. Created muted; its first
// detail unmutes it.
class EkzAccumulatorEntry
{
public:
    // Bits: a filter passes an entry whose class shares a bit with it.
    enum EClass
    {
        eError = 1,
        eWarning = 2,
        eInformation = 4
    };

    // A non-empty detail becomes the first detail.
    EkzAccumulatorEntry(EClass pAEClass, const EkzString& pName, const EkzString& pDescription,
                        EkzString pDetail = EkzString(), bool pMuteState = true);
    // Copies the details too unless they are skipped.
    EkzAccumulatorEntry(const EkzAccumulatorEntry& pAE, bool pSkipDetails);
    ~EkzAccumulatorEntry();

    EClass GetClass() const { return mAEClass; }
    EkzString GetName() const { return mName; }
    EkzString GetDescription() const { return mDescription; }
    int GetDetailsCount() const { return mDetails.GetCount(); }
    // Null outside 0 to count-1.
    const EkzString* GetDetail(int pIndex) const;
    const EkzArray<EkzString*>& GetDetails() const { return mDetails; }
    void Mute(bool pState) { mMute = pState; }
    bool IsMuted() const { return mMute; }

    // Appends the text unless it is empty or held already: its new index, else -1. Looking a
    // text up costs the same however many details the entry holds.
    int AddDetailText(const EkzString& pDetail);

private:
    EkzAccumulatorEntry(const EkzAccumulatorEntry&) = delete;
    EkzAccumulatorEntry& operator=(const EkzAccumulatorEntry&) = delete;

    // The slot of the text in the index: its detail's slot, or the empty slot where it would go.
    int FindSlot(const char* pText, size_t pLen, EkzUInt32 pHash) const;
    void GrowIndex();

    bool mMute;
    EClass mAEClass;
    EkzString mName;
    EkzString mDescription;
    EkzArray<EkzString*> mDetails;
    // Open-addressed table of detail indices plus one (0 is a free slot); its size is a power of
    // two kept at least twice the detail count.
    EkzArray<int> mDetailIndex;
};

// The manager's accumulator of user-facing problems met while checking poses, reading or writing
// files: entries by id, each occurrence a detail of its entry and a record of the running sequence.
// The entries go as log lines through the manager's message emitter to a log file in the temporary
// folder, and to whatever extra devices a subclass adds. A manager owns at most one and destroys it
// with itself, so it comes from the allocation hooks.
class EkzUserNotification
{
public:
    // One made with new is destroyed by the manager that holds it.
    EKZ_HOOK_ALLOCATED_CLASS

    // The predefined entries; a reporter's own ids start at eEntryStartID. Any int may be an id.
    enum EEntryID
    {
        eBindPoseInvalidObject = 0,
        eBindPoseInvalidRoot = 1,
        eBindPoseNotAllAncestorsNodes = 2,
        eBindPoseNotAllDeformingNodes = 3,
        eBindPoseNotAllAncestorsDefinitionNodes = 4,
        eBindPoseRelativeMatrix = 5,
        eEmbedMediaNotify = 6,
        eFileIONotify = 7,
        eFileIONotifyMaterial = 8,
        eFileIONotifyDXFNotSupportNurbs = 9,
        eEntryStartID = 10
    };

    enum EOutputSource
    {
        eAccumulatorEntry = 0,
        eSequencedDetails = 1
    };

    // One occurrence: its entry and the index of its own detail text, -1 when it has none.
    struct AESequence
    {
        AESequence(EkzAccumulatorEntry* pAE, int pDetailIndex) : mAE(pAE), mDetailIndex(pDetailIndex) {}
        EkzAccumulatorEntry* AE() const { return mAE; }
        int DetailIndex() const { return mDetailIndex; }

        EkzAccumulatorEntry* mAE;
        int mDetailIndex;
    };

    // The manager's notification when it has one (the other arguments are then ignored); else a new
    // one, initialised and handed to the manager. Null without a manager.
    static EkzUserNotification* Create(EkzManager* pManager, const EkzString& pLogFileName,
                                       const EkzString& pSessionDescription);
    // Clears, destroys and frees the manager's notification and forgets it; nothing when it has none.
    static void Destroy(EkzManager* pManager);

    // Not initialised; an empty log file name means no log file, and so does one that is
    // absolute or holds "..": the log stays inside its folder.
    EkzUserNotification(EkzManager* pManager, const EkzString& pLogFileName,
                        const EkzString& pSessionDescription);
    // Releases whatever ClearAccumulator would have.
    virtual ~EkzUserNotification();

    // Sets up the log (text, and file listener on the manager's emitter when a log file name is
    // given), discards what was added before and adds the predefined entries. Called again, it
    // first releases the previous log text and listener.
    void InitAccumulator();
    // Closes the extra devices, deletes the entries, the sequence, the log text and the log file
    // listener. Nothing on an object that is not initialised.
    void ClearAccumulator();
    // Deletes every entry, and with them the sequence records that point into them.
    void ResetAccumulator();
    void ResetSequence();

    // The id; an id already present leaves its entry unchanged.
    int AddEntry(const int pID, const EkzString& pName, const EkzString& pDescr,
                 EkzAccumulatorEntry::EClass pClass = EkzAccumulatorEntry::eWarning);
    // Each returns the index of the new sequence record, or -1 for a negative or unknown id. An
    // empty text (or a null node) records an occurrence without a detail of its own.
    int AddDetail(int pEntryId);
    int AddDetail(int pEntryId, EkzString pString);
    int AddDetail(int pEntryId, EkzNode* pNode);

    // Not initialised: -1 counts, null entries, 0 from GetDetail.
    int GetNbEntries() const;
    EkzAccumulatorEntry* GetEntry(int pEntryId) const;
    // In the order of adding.
    EkzAccumulatorEntry* GetEntryAt(int pEntryIndex) const;
    int GetNbDetails() const;
    // The record's detail index and its entry; -2 for an index outside the sequence.
    int GetDetail(int pDetailId, EkzAccumulatorEntry*& pAE) const;

    // Hands entries or records to the extra devices and, unless pExtraDevicesOnly, to the log.
    // pIndex -1 means all of them.
    bool Output(EOutputSource pOutSrc = eAccumulatorEntry, int pIndex = -1, bool pExtraDevicesOnly = false);
    bool OutputById(EEntryID pId, EOutputSource pOutSrc = eAccumulatorEntry, bool pExtraDevicesOnly = false);
    // A one-off entry, not stored.
    bool Output(const EkzString& pName, const EkzString& pDescr, EkzAccumulatorEntry::EClass pClass,
                bool pExtraDevicesOnly = false);
    bool Output(EkzUserNotificationFilteredIterator& pAEFIterator, bool pExtraDevicesOnly = false);

    // Where the log lines go; not owned, and no listener is moved.
    void SetLogMessageEmitter(EkzMessageEmitter* pLogMessageEmitter);

    void SendToLog(EOutputSource pOutSrc, int pId);
    void SendToLog(const EkzAccumulatorEntry* pAE, int pDetailIndex = -1);

    // What the log has been sent since the accumulator was set up; empty when it is not.
    const EkzString* GetLogText() const { return mLog; }

protected:
    // The folder of the log file; the base gives a private folder (mode 0700) of its own in the
    // system temporary folder, and empty when none can be made (no log file then).
    virtual void GetLogFilePath(EkzString& pPath);
    virtual bool PostTerminate();
    virtual void AccumulatorInit();
    virtual void AccumulatorClear();
    virtual void OpenExtraDevices();
    virtual bool SendToExtraDevices(bool pOutputNow, const EkzArray<EkzAccumulatorEntry*>& pEntries);
    virtual bool SendToExtraDevices(bool pOutputNow, const EkzArray<AESequence*>& pAESequence);
    virtual bool SendToExtraDevices(bool pOutputNow, const EkzAccumulatorEntry* pAccEntry,
                                    int pDetailId = -1);
    virtual void CloseExtraDevices();

private:
    EkzUserNotification(const EkzUserNotification&) = delete;
    EkzUserNotification& operator=(const EkzUserNotification&) = delete;

    // The log text and the log file listener go; the emitter is forgotten with the listener.
    void ReleaseLog();

    EkzString mLogFileName;
    EkzString* mLog;
    EkzLogFile* mLogFile;
    EkzMessageEmitter* mLogMessageEmitter;
    bool mInitialized;
    EkzString mSessionDescription;
    EkzMultiMap mAccuHT;
    EkzArray<EkzAccumulatorEntry*> mAccu;
    EkzArray<AESequence*> mAESequence;
    EkzManager* mManager;
    // Made by the first GetLogFilePath of the base class.
    EkzString mPrivateFolder;
};

// Adds the predefined entries, muted and without details; nothing for null.
void FillWithSdkMessages(EkzUserNotification& pUN);
void FillWithSdkMessages(EkzUserNotification* pUN);
// 0 for the error bit, else 1 for the warning bit, else 2 for the information bit, else 0.
int AEClassToIndex(EkzAccumulatorEntry::EClass pAEClass);

// A snapshot of a notification's unmuted entries whose class passes the filter: copies of the
// entries, or one entry per sequence record with that record's detail only. Later changes of the
// notification do not reach it.
class EkzUserNotificationFilteredIterator
{
public:
    EkzUserNotificationFilteredIterator(
        EkzUserNotification& pAccumulator, int pFilterClass,
        EkzUserNotification::EOutputSource pSrc = EkzUserNotification::eSequencedDetails,
        bool pNoDetail = true);
    virtual ~EkzUserNotificationFilteredIterator();

    int GetNbItems() const;
    // Back before the first item.
    void Reset();
    EkzAccumulatorEntry* First();
    EkzAccumulatorEntry* Next();
    EkzAccumulatorEntry* Previous();

protected:
    virtual void BuildFilteredList(EkzUserNotification& pAccumulator);

    int mCrtIndex;
    int mFilterClass;
    bool mNoDetail;
    EkzUserNotification::EOutputSource mAccuSrcData;
    EkzArray<EkzAccumulatorEntry*> mFilteredAE;

private:
    EkzUserNotificationFilteredIterator(const EkzUserNotificationFilteredIterator&) = delete;
    EkzUserNotificationFilteredIterator& operator=(const EkzUserNotificationFilteredIterator&) = delete;
};

#endif
