#ifndef EKZSDK_UTILS_EKZUSERNOTIFICATION_H
#define EKZSDK_UTILS_EKZUSERNOTIFICATION_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"

class EkzManager;
class EkzMessageEmitter;
class EkzNode;

// One kind of problem for the user, with the details (object or file names) met so far, each
// text once. Entries start muted; their first detail unmutes them.
class EkzAccumulatorEntry
{
public:
    enum EClass
    {
        eError = 1,
        eWarning = 2,
        eInformation = 4
    };

    // A non-empty detail becomes the first one.
    EkzAccumulatorEntry(EClass pClass, const char* pName, const char* pDescription, const char* pDetail = "",
                        bool pMuted = true);
    ~EkzAccumulatorEntry();

    EClass GetClass() const;
    EkzString GetName() const;
    EkzString GetDescription() const;
    int GetDetailsCount() const;
    // Null outside 0 to count-1.
    const EkzString* GetDetail(int pIndex) const;
    void Mute(bool pMute);
    bool IsMuted() const;

    // The index of the text among the details; -1 for an empty text or one already held.
    int AddDetailText(const EkzString& pText);

private:
    EkzAccumulatorEntry(const EkzAccumulatorEntry&) = delete;
    EkzAccumulatorEntry& operator=(const EkzAccumulatorEntry&) = delete;

    bool mMute;
    EClass mClass;
    EkzString mName;
    EkzString mDescription;
    EkzArray<EkzString*> mDetails;
};

// Collects the problems met while reading, writing and checking scenes, for the user: entries by
// id, and the sequence of their occurrences. Reporters find it through the manager and report
// nothing when there is none. For now it keeps the entries only: the log file and the output
// devices come with the import and export subsystem. A manager owns at most one and destroys it
// with itself, so it comes from the allocation hooks.
class EkzUserNotification
{
public:
    // The ids of the predefined entries; any other int may name an entry too.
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

    // One occurrence: its entry and the index of its detail text there, or -1.
    struct AESequence
    {
        EkzAccumulatorEntry* mAE;
        int mDetailIndex;
    };

    EkzUserNotification(EkzManager* pManager, const char* pLogFileName, const char* pSessionDescription);
    virtual ~EkzUserNotification();

    // The manager's notification, or a new initialised one that the manager then owns; null
    // without a manager.
    static EkzUserNotification* Create(EkzManager* pManager, const char* pLogFileName,
                                       const char* pSessionDescription);
    // Destroys and frees the manager's notification and forgets it; nothing when it has none.
    static void Destroy(EkzManager* pManager);

    // Starts over with the predefined entries, muted and without details.
    void InitAccumulator();
    // Frees every entry and occurrence; nothing unless initialised.
    void ClearAccumulator();
    void ResetAccumulator();
    void ResetSequence();

    // The id; an id already present keeps its entry as it is.
    int AddEntry(int pID, const char* pName, const char* pDescription, EkzAccumulatorEntry::EClass pClass);
    // Unmutes the entry, keeps the text once among its details and records the occurrence; the
    // index of the occurrence, or -1 for an id without entry (nothing changes then).
    int AddDetail(int pID);
    int AddDetail(int pID, const EkzString& pDetail);
    // The node's name; -1 for a null node.
    int AddDetail(int pID, const EkzNode* pNode);

    // -1 when not initialised.
    int GetNbEntries() const;
    // Null when not initialised or missing.
    EkzAccumulatorEntry* GetEntry(int pID) const;
    // In adding order.
    EkzAccumulatorEntry* GetEntryAt(int pIndex) const;
    // The occurrences; -1 when not initialised.
    int GetNbDetails() const;
    // The occurrence's detail index, with its entry; 0 (and a null entry) when not initialised,
    // -2 outside the sequence.
    int GetDetail(int pSequenceIndex, EkzAccumulatorEntry*& pAE) const;

    // Where the log lines go; not owned.
    void SetLogMessageEmitter(EkzMessageEmitter* pLogMessageEmitter);

private:
    EkzUserNotification(const EkzUserNotification&) = delete;
    EkzUserNotification& operator=(const EkzUserNotification&) = delete;

    // The position of the id's entry in adding order, or -1.
    int FindEntry(int pID) const;

    EkzString mLogFileName;
    EkzMessageEmitter* mLogMessageEmitter;
    bool mInitialized;
    EkzString mSessionDescription;
    // Parallel: the ids and their entries, which this object owns, in adding order.
    EkzArray<int> mEntryIDs;
    EkzArray<EkzAccumulatorEntry*> mEntries;
    EkzArray<AESequence> mSequence;
    EkzManager* mManager;
};

// Adds the predefined entries; nothing for null.
void FillWithSdkMessages(EkzUserNotification* pNotification);

#endif
