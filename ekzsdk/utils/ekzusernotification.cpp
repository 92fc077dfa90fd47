/*
 * Collects errors, warnings and notices as entries found by id and writes them to a text log, an
 * optional log file and devices a subclass may add. InitAccumulator opens the log and adds the
 * predefined entries, AddDetail attaches text to an entry and appends a record to a sequence, and
 * the Output methods send entries or records to the devices first and then, unless told otherwise,
 * through SendToLog. Entries start muted, and one without a detail call stays out of the log. The
 * array owns the entries, while the map and the sequence records only point at them, so records
 * must go before entries. The filtered iterator works on its own copies, taken when it is built.
 */
#include "ekzsdk/utils/ekzusernotification.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/utils/ekzlogfile.h"
#include "ekzsdk/utils/ekzlogmsg.h"
#include "ekzsdk/utils/ekzmessage.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace
{
// Map key of an entry id. Adding and looking up must both go through here, because the id is
// sign-extended to 64 bits before it becomes a handle.
EkzHandle KeyOf(int pID)
{
    return static_cast<EkzHandle>(static_cast<EkzInt64>(pID));
}

// A log file name stays inside the log folder: no absolute path and no way up.
bool IsContainedName(const char* pName)
{
    // Null and empty names are refused first, which also makes reading the second character below
    // valid: a name of one character has its terminator there.
    if (!pName || !*pName || pName[0] == '/' || pName[0] == '\\')
        return false;
    // A drive prefix is refused even without a slash, so "C:log.txt" fails as "C:\log.txt" does.
    if (((pName[0] >= 'A' && pName[0] <= 'Z') || (pName[0] >= 'a' && pName[0] <= 'z')) && pName[1] == ':')
        return false;
    // Two dots are refused anywhere, so "a..b.txt" fails too. A subfolder such as "run/log.txt"
    // passes, and InitAccumulator creates that folder.
    return std::strstr(pName, "..") == nullptr;
}

// FNV-1a over the text's bytes.
EkzUInt32 HashText(const char* pText, size_t pLen)
{
    EkzUInt32 lHash = 2166136261u;
    for (size_t i = 0; i < pLen; ++i)
    {
        // Without the cast, bytes from 0x80 up would be sign-extended where char is signed and
        // would flip the upper 24 bits of the hash as well.
        lHash ^= static_cast<unsigned char>(pText[i]);
        lHash *= 16777619u;
    }
    return lHash;
}

// Deletes the pointed-to objects and then empties the array, so a second call finds nothing to
// delete. Use it only on arrays that own their elements.
template <class T> void DeleteAll(EkzArray<T*>& pArray)
{
    const int lCount = pArray.GetCount();
    for (int i = 0; i < lCount; ++i)
        EkzDelete(pArray[i]);
    pArray.Clear();
}

// Each tag is padded to seven characters, so the names after it line up in the log. The class is
// tested as bits with the gravest first; a class with none of the three bits counts as an error.
const char* ClassTag(int pClass)
{
    if (pClass & EkzAccumulatorEntry::eError)
        return "ERROR  ";
    if (pClass & EkzAccumulatorEntry::eWarning)
        return "WARNING";
    if (pClass & EkzAccumulatorEntry::eInformation)
        return "INFO   ";
    return "ERROR  ";
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Entries.

EkzAccumulatorEntry::EkzAccumulatorEntry(EClass pAEClass, const EkzString& pName,
                                         const EkzString& pDescription, EkzString pDetail, bool pMuteState)
    : mMute(pMuteState), mAEClass(pAEClass), mName(pName), mDescription(pDescription)
{
    // A constructor that throws gets no destructor call, so the detail strings added so far have
    // to be deleted here before the exception goes on.
    try
    {
        AddDetailText(pDetail);
    }
    catch (...)
    {
        DeleteAll(mDetails);
        throw;
    }
}

// Details are added again one by one instead of copying the arrays, which gives this entry its own
// strings and its own lookup table. Stored details are distinct and not empty, so each keeps its
// index in the copy.
EkzAccumulatorEntry::EkzAccumulatorEntry(const EkzAccumulatorEntry& pAE, bool pSkipDetails)
    : mMute(pAE.mMute), mAEClass(pAE.mAEClass), mName(pAE.mName), mDescription(pAE.mDescription)
{
    if (pSkipDetails)
        return;
    try
    {
        const int lCount = pAE.GetDetailsCount();
        for (int i = 0; i < lCount; ++i)
            AddDetailText(*pAE.mDetails[i]);
    }
    catch (...)
    {
        DeleteAll(mDetails);
        throw;
    }
}

EkzAccumulatorEntry::~EkzAccumulatorEntry()
{
    DeleteAll(mDetails);
}

// Gives null for an index out of range, including the -1 of a record without text; SendToLog and
// the filtered iterator rely on that. The string stays the entry's own.
const EkzString* EkzAccumulatorEntry::GetDetail(int pIndex) const
{
    return pIndex >= 0 && pIndex < mDetails.GetCount() ? mDetails[pIndex] : nullptr;
}

// Finds the slot that holds this text, or the free slot where it belongs, by open addressing with
// linear probing. A slot holds the detail's index plus one, and 0 means free. The table size must
// be a power of two for the mask to work, and one slot must be free or the loop would not end.
// With 16 slots, a hash ending in hex 1F starts at slot 15 and goes on at slot 0.
int EkzAccumulatorEntry::FindSlot(const char* pText, size_t pLen, EkzUInt32 pHash) const
{
    const int lMask = mDetailIndex.GetCount() - 1;
    for (int lSlot = static_cast<int>(pHash & static_cast<EkzUInt32>(lMask));; lSlot = (lSlot + 1) & lMask)
    {
        const int lIndex = mDetailIndex[lSlot] - 1;
        if (lIndex < 0)
            return lSlot;
        const EkzString* lDetail = mDetails[lIndex];
        if (lDetail->GetLen() == pLen && std::memcmp(lDetail->Buffer(), pText, pLen) == 0)
            return lSlot;
    }
}

// Doubles the table, from 16 to 32 to 64 and so on, which keeps its size a power of two. Slots
// depend on the size, so every detail is hashed and placed again.
void EkzAccumulatorEntry::GrowIndex()
{
    const int lOldSize = mDetailIndex.GetCount();
    int lSize = lOldSize > 0 ? lOldSize * 2 : 16;
    EkzArray<int> lIndex;
    lIndex.Resize(lSize);
    for (int i = 0; i < lSize; ++i)
        lIndex[i] = 0;
    // The emptied table must be in place before the loop, as FindSlot probes the member and not
    // the local array.
    mDetailIndex = lIndex;
    const int lCount = mDetails.GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        const EkzString& lDetail = *mDetails[i];
        mDetailIndex[FindSlot(lDetail.Buffer(), lDetail.GetLen(),
                              HashText(lDetail.Buffer(), lDetail.GetLen()))] = i + 1;
    }
}

// Returns the index of the new detail, or -1 when the text is empty or already stored. The table
// first grows at the first detail (2 > 0, to 16 slots) and next at the ninth (18 > 16, to 32).
int EkzAccumulatorEntry::AddDetailText(const EkzString& pDetail)
{
    if (pDetail.IsEmpty())
        return -1;
    // At most half full, so that every probe sequence ends on a free slot.
    if ((mDetails.GetCount() + 1) * 2 > mDetailIndex.GetCount())
        GrowIndex();
    const size_t lLen = pDetail.GetLen();
    // Looked up only after a possible growth, since growing moves the slots.
    const int lSlot = FindSlot(pDetail.Buffer(), lLen, HashText(pDetail.Buffer(), lLen));
    if (mDetailIndex[lSlot] != 0)
        return -1;
    EkzString* lCopy = EkzNew<EkzString>(pDetail);
    try
    {
        mDetails.Add(lCopy);
    }
    catch (...)
    {
        EkzDelete(lCopy);
        throw;
    }
    const int lIndex = mDetails.GetCount() - 1;
    // Written only once the string is in the array, so a failed add leaves no slot pointing at a
    // missing detail. The slot found above is still right, because adding to the array does not
    // touch the table.
    mDetailIndex[lSlot] = lIndex + 1;
    return lIndex;
}

// ---------------------------------------------------------------------------------------------
// The notification.

EkzUserNotification* EkzUserNotification::Create(EkzManager* pManager, const EkzString& pLogFileName,
                                                 const EkzString& pSessionDescription)
{
    // A manager has one notification: when it already holds one, that one is returned and the file
    // name and description given here are ignored. Null comes back only without a manager.
    if (!pManager)
        return nullptr;
    if (EkzUserNotification* lExisting = pManager->GetUserNotification())
        return lExisting;
    // The object is built in a raw block, so it must be ended by an explicit destructor call and
    // EkzFree, as the failure path below and Destroy do.
    void* lBlock = EkzMalloc(sizeof(EkzUserNotification));
    EkzUserNotification* lNotification = nullptr;
    try
    {
        lNotification = new (lBlock) EkzUserNotification(pManager, pLogFileName, pSessionDescription);
    }
    catch (...)
    {
        EkzFree(lBlock);
        throw;
    }
    try
    {
        lNotification->InitAccumulator();
    }
    catch (...)
    {
        lNotification->~EkzUserNotification();
        EkzFree(lBlock);
        throw;
    }
    // Registered only after the initialisation has succeeded, so the manager is not left with a
    // pointer to a block freed above.
    pManager->SetUserNotification(lNotification);
    return lNotification;
}

void EkzUserNotification::Destroy(EkzManager* pManager)
{
    if (!pManager)
        return;
    EkzUserNotification* lNotification = pManager->GetUserNotification();
    if (!lNotification)
        return;
    // Forgotten first, so that the manager never hands out a notification being destroyed.
    pManager->SetUserNotification(nullptr);
    // The destructor does not run CloseExtraDevices, AccumulatorClear or PostTerminate, so this
    // call has to, while the object is still complete.
    lNotification->ClearAccumulator();
    // Gives the start of the complete object even if this base lies further inside a derived one.
    // It must be taken before the destructor runs, since the cast needs a living object.
    void* lBlock = dynamic_cast<void*>(lNotification);
    lNotification->~EkzUserNotification();
    EkzFree(lBlock);
}

// Opens no log and adds no entries. Entries may be added before InitAccumulator, but that call
// discards them.
EkzUserNotification::EkzUserNotification(EkzManager* pManager, const EkzString& pLogFileName,
                                         const EkzString& pSessionDescription)
    : mLogFileName(pLogFileName), mLog(nullptr), mLogFile(nullptr), mLogMessageEmitter(nullptr),
      mInitialized(false), mSessionDescription(pSessionDescription), mAccuHT(20), mManager(pManager)
{
}

EkzUserNotification::~EkzUserNotification()
{
    // What was added without an initialisation, or left by a subclass that never cleared, goes too.
    ResetSequence();
    DeleteAll(mAccu);
    mAccuHT.Clear();
    ReleaseLog();
}

// Can be called repeatedly, as the pointers are cleared after use. An emitter set by
// SetLogMessageEmitter is dropped only when there is a log file; without one it stays in use.
void EkzUserNotification::ReleaseLog()
{
    EkzDelete(mLog);
    mLog = nullptr;
    if (mLogFile)
    {
        // The listener went to the manager's emitter, which a host may have sent the log past
        // since: it leaves both, so that no emitter keeps a listener about to be deleted.
        if (mManager)
            mManager->GetMessageEmitter().RemoveListener(*mLogFile);
        // Skipped when the current emitter is the manager's own, which the listener has just left.
        if (mLogMessageEmitter && (!mManager || mLogMessageEmitter != &mManager->GetMessageEmitter()))
            mLogMessageEmitter->RemoveListener(*mLogFile);
        EkzLogFile* lLogFile = mLogFile;
        mLogFile = nullptr;
        // Closes the file.
        EkzDelete(lLogFile);
        mLogMessageEmitter = nullptr;
    }
}

// Sets up the log, then the entries, then the extra devices. Without a usable file name or folder
// no file is opened, and lines still collect in mLog and go to an emitter set earlier.
void EkzUserNotification::InitAccumulator()
{
    // A second initialisation starts over: the previous listener would log every message twice.
    ReleaseLog();
    mLog = EkzNew<EkzString>();

    EkzString lFolder;
    if (!mLogFileName.IsEmpty() && IsContainedName(mLogFileName.Buffer()))
        GetLogFilePath(lFolder);
    if (!lFolder.IsEmpty())
    {
        mLogFile = EkzNew<EkzLogFile>(nullptr);
        const EkzString lPath = EkzPathUtils::Clean(lFolder + "\\" + mLogFileName);
        EkzPathUtils::Create(EkzPathUtils::GetFolderName(lPath));
        mLogFile->SetFile(lPath, false);
        mLogMessageEmitter = mManager ? &mManager->GetMessageEmitter() : nullptr;
        if (mLogMessageEmitter)
        {
            mLogMessageEmitter->AddListener(*mLogFile);
            mLogMessageEmitter->LogMessage(EkzLogMsg::CreateInfoLogMsg(mSessionDescription, nullptr));
        }
    }

    ResetSequence();
    ResetAccumulator();
    // The predefined entries come before AccumulatorInit. AddEntry keeps the first entry of an id,
    // so an id added there that is already predefined changes nothing.
    FillWithSdkMessages(this);
    AccumulatorInit();
    OpenExtraDevices();
    // Set last: during the two hooks above the getters still answer -1 or null and the Output
    // methods that take an index or id refuse, while AddEntry and AddDetail already work.
    mInitialized = true;
}

// Undoes InitAccumulator; a second call does nothing. The first two hooks run while the entries,
// the log and the flag are still there, so they can still output; PostTerminate finds all entries
// gone, and its result is ignored.
void EkzUserNotification::ClearAccumulator()
{
    if (!mInitialized)
        return;
    CloseExtraDevices();
    AccumulatorClear();
    ResetSequence();
    ResetAccumulator();
    // The listener goes whether or not the emitter still lists it.
    ReleaseLog();
    PostTerminate();
    mInitialized = false;
}

void EkzUserNotification::ResetAccumulator()
{
    // Every record points into an entry about to go.
    ResetSequence();
    DeleteAll(mAccu);
    // The map holds the entries' addresses, so it must be emptied together with them.
    mAccuHT.Clear();
}

// Removes the records only. The entries keep their details and stay unmuted.
void EkzUserNotification::ResetSequence()
{
    DeleteAll(mAESequence);
}

// Adds an entry without details, muted until AddDetail names it. An id already present keeps its
// old name, description and class, and the id is returned in both cases.
int EkzUserNotification::AddEntry(const int pID, const EkzString& pName, const EkzString& pDescr,
                                  EkzAccumulatorEntry::EClass pClass)
{
    // Stays -1 unless the lookup finds the key.
    int lIndex = -1;
    mAccuHT.Get(KeyOf(pID), &lIndex);
    if (lIndex >= 0)
        return pID;
    EkzAccumulatorEntry* lEntry = EkzNew<EkzAccumulatorEntry>(pClass, pName, pDescr, EkzString(), true);
    try
    {
        // The array owns the entry and the map stores its address as the value. If the map fails,
        // the array gives the entry up again before the outer handler deletes it; otherwise it
        // would keep a dangling pointer.
        mAccu.Add(lEntry);
        try
        {
            mAccuHT.Add(KeyOf(pID), reinterpret_cast<EkzHandle>(lEntry));
        }
        catch (...)
        {
            mAccu.RemoveLast();
            throw;
        }
    }
    catch (...)
    {
        EkzDelete(lEntry);
        throw;
    }
    return pID;
}

// Unmutes the entry and records that it occurred, without any text.
int EkzUserNotification::AddDetail(int pEntryId)
{
    return AddDetail(pEntryId, EkzString());
}

// A null node still unmutes the entry and adds a record, only without a name.
int EkzUserNotification::AddDetail(int pEntryId, EkzNode* pNode)
{
    return AddDetail(pEntryId, pNode ? EkzString(pNode->GetName()) : EkzString());
}

// Unmutes the entry, stores the text and appends a record of the event. A negative or unknown id
// changes nothing and gives -1.
int EkzUserNotification::AddDetail(int pEntryId, EkzString pString)
{
    if (pEntryId < 0)
        return -1;
    EkzAccumulatorEntry* lEntry = reinterpret_cast<EkzAccumulatorEntry*>(mAccuHT.Get(KeyOf(pEntryId)));
    if (!lEntry)
        return -1;
    lEntry->Mute(false);
    const int lDetailIndex = lEntry->AddDetailText(pString);
    // A record is made even when no text was stored because it was empty or already there. Its
    // detail index is then -1, which SendToLog takes as the whole entry with all its details.
    AESequence* lRecord = EkzNew<AESequence>(lEntry, lDetailIndex);
    try
    {
        return mAESequence.Add(lRecord);
    }
    catch (...)
    {
        EkzDelete(lRecord);
        throw;
    }
}

// -1 means not initialised, as opposed to 0 for no entries; the filtered iterator tells the two
// apart.
int EkzUserNotification::GetNbEntries() const
{
    return mInitialized ? mAccuHT.GetCount() : -1;
}

EkzAccumulatorEntry* EkzUserNotification::GetEntry(int pEntryId) const
{
    if (!mInitialized)
        return nullptr;
    // The map sorts itself on lookup.
    return reinterpret_cast<EkzAccumulatorEntry*>(const_cast<EkzMultiMap&>(mAccuHT).Get(KeyOf(pEntryId)));
}

EkzAccumulatorEntry* EkzUserNotification::GetEntryAt(int pEntryIndex) const
{
    if (!mInitialized || pEntryIndex < 0 || pEntryIndex >= mAccu.GetCount())
        return nullptr;
    return mAccu[pEntryIndex];
}

int EkzUserNotification::GetNbDetails() const
{
    return mInitialized ? mAESequence.GetCount() : -1;
}

// Check pAE and not the result to see whether a record was found: the result is 0 when not
// initialised, -2 for a bad position, and -1 for a valid record without text.
int EkzUserNotification::GetDetail(int pDetailId, EkzAccumulatorEntry*& pAE) const
{
    pAE = nullptr;
    if (!mInitialized)
        return 0;
    if (pDetailId < 0 || pDetailId >= mAESequence.GetCount())
        return -2;
    pAE = mAESequence[pDetailId]->AE();
    return mAESequence[pDetailId]->DetailIndex();
}

// Index -1 stands for all entries or all records. The result comes from the extra devices alone;
// writing to the log does not change it.
bool EkzUserNotification::Output(EOutputSource pOutSrc, int pIndex, bool pExtraDevicesOnly)
{
    if (!mInitialized || pIndex < -1 || pOutSrc > eSequencedDetails)
        return false;
    bool lResult = false;
    if (pOutSrc == eAccumulatorEntry)
    {
        // An entry index past the end reaches the device as a null entry, so an override of
        // SendToExtraDevices has to accept null.
        if (pIndex == -1)
            lResult = SendToExtraDevices(true, mAccu);
        else
            lResult = SendToExtraDevices(true, GetEntryAt(pIndex), -1);
    }
    else if (pIndex == -1)
    {
        lResult = SendToExtraDevices(true, mAESequence);
    }
    else
    {
        if (pIndex >= mAESequence.GetCount())
            return false;
        const AESequence* lRecord = mAESequence[pIndex];
        // A record without text has index -1 and passes this test, so it is sent as a whole entry.
        if (lRecord->DetailIndex() < lRecord->AE()->GetDetailsCount())
            lResult = SendToExtraDevices(true, lRecord->AE(), lRecord->DetailIndex());
    }
    if (!pExtraDevicesOnly)
        SendToLog(pOutSrc, pIndex);
    return lResult;
}

// For sequenced details each record of this entry goes to the devices separately, yet the log gets
// the entry once with all its details. An unknown id leaves a null entry, which SendToLog ignores.
bool EkzUserNotification::OutputById(EEntryID pId, EOutputSource pOutSrc, bool pExtraDevicesOnly)
{
    if (!mInitialized || pOutSrc > eSequencedDetails)
        return false;
    EkzAccumulatorEntry* lEntry = GetEntry(pId);
    bool lResult = false;
    if (pOutSrc == eAccumulatorEntry)
    {
        lResult = SendToExtraDevices(true, lEntry, -1);
    }
    else
    {
        const int lCount = mAESequence.GetCount();
        for (int i = 0; i < lCount; ++i)
        {
            const AESequence* lRecord = mAESequence[i];
            if (lEntry && lRecord->AE() == lEntry && lRecord->DetailIndex() < lEntry->GetDetailsCount())
                lResult = SendToExtraDevices(true, lEntry, lRecord->DetailIndex());
        }
    }
    if (!pExtraDevicesOnly)
        SendToLog(lEntry, -1);
    return lResult;
}

bool EkzUserNotification::Output(const EkzString& pName, const EkzString& pDescr,
                                 EkzAccumulatorEntry::EClass pClass, bool pExtraDevicesOnly)
{
    if (!mInitialized)
        return false;
    // Lives only for this call and joins neither the entries nor the sequence, so a device must
    // not keep its address. It is created unmuted, or SendToLog would skip it.
    EkzAccumulatorEntry lEntry(pClass, pName, pDescr, EkzString(), false);
    const bool lResult = SendToExtraDevices(true, &lEntry, -1);
    if (!pExtraDevicesOnly)
        SendToLog(&lEntry, -1);
    return lResult;
}

bool EkzUserNotification::Output(EkzUserNotificationFilteredIterator& pAEFIterator, bool pExtraDevicesOnly)
{
    if (pAEFIterator.GetNbItems() == 0)
        return false;
    bool lResult = false;
    for (EkzAccumulatorEntry* lEntry = pAEFIterator.First(); lEntry; lEntry = pAEFIterator.Next())
    {
        // One successful send makes the result true, whereas the array forms of SendToExtraDevices
        // need every send to succeed.
        lResult |= SendToExtraDevices(true, lEntry, -1);
        if (!pExtraDevicesOnly)
            SendToLog(lEntry, -1);
    }
    // Leaves the iterator before its first item, so the caller has to begin again with First.
    pAEFIterator.Reset();
    return lResult;
}

// Redirects later log messages; null leaves only the text in mLog. The log file stays a listener
// of the manager's emitter and is not moved to the new one.
void EkzUserNotification::SetLogMessageEmitter(EkzMessageEmitter* pLogMessageEmitter)
{
    mLogMessageEmitter = pLogMessageEmitter;
}

void EkzUserNotification::SendToLog(EOutputSource pOutSrc, int pId)
{
    if (!mInitialized || pId < -1 || pOutSrc > eSequencedDetails)
        return;
    if (pOutSrc == eAccumulatorEntry)
    {
        if (pId == -1)
        {
            const int lCount = mAccu.GetCount();
            for (int i = 0; i < lCount; ++i)
                SendToLog(mAccu[i], -1);
        }
        else if (pId < mAccu.GetCount())
        {
            SendToLog(mAccu[pId], -1);
        }
        return;
    }
    // Turns both cases into one range: -1 covers the whole sequence, while 3 covers 3 up to but
    // not including 4. The loop's second test makes a position past the end write nothing.
    const int lFirst = pId == -1 ? 0 : pId;
    const int lEnd = pId == -1 ? mAESequence.GetCount() : pId + 1;
    for (int i = lFirst; i < lEnd && i < mAESequence.GetCount(); ++i)
    {
        const AESequence* lRecord = mAESequence[i];
        if (lRecord->DetailIndex() < lRecord->AE()->GetDetailsCount())
            SendToLog(lRecord->AE(), lRecord->DetailIndex());
    }
}

// Writes one line to mLog and to the emitter; a muted entry writes nothing. An entry named "Disk"
// with description "Low space" and detail "C" gives "[WARNING] Disk - Low space C" as a warning.
// Detail index -1 appends every detail, and any other index without a detail appends none.
void EkzUserNotification::SendToLog(const EkzAccumulatorEntry* pAE, int pDetailIndex)
{
    if (!mInitialized || !mLog || !pAE || pAE->IsMuted())
        return;
    EkzString lLine("[");
    lLine += ClassTag(pAE->GetClass());
    lLine += "] ";
    lLine += pAE->GetName();
    lLine += " - ";
    lLine += pAE->GetDescription();
    const int lDetails = pAE->GetDetailsCount();
    if (pDetailIndex == -1)
    {
        for (int i = 0; i < lDetails; ++i)
        {
            lLine += " ";
            lLine += *pAE->GetDetail(i);
        }
    }
    else if (const EkzString* lDetail = pAE->GetDetail(pDetailIndex))
    {
        lLine += " ";
        lLine += *lDetail;
    }
    *mLog += lLine;

    if (mLogMessageEmitter)
    {
        EkzLogMsg* lMessage = nullptr;
        // Compares the whole class value and not single bits, so anything that is not exactly a
        // warning or an information goes out as an error.
        switch (static_cast<int>(pAE->GetClass()))
        {
        case EkzAccumulatorEntry::eWarning:
            lMessage = EkzLogMsg::CreateWarningLogMsg(lLine, nullptr);
            break;
        case EkzAccumulatorEntry::eInformation:
            lMessage = EkzLogMsg::CreateInfoLogMsg(lLine, nullptr);
            break;
        default:
            lMessage = EkzLogMsg::CreateErrorLogMsg(lLine.Buffer(), nullptr);
            break;
        }
        mLogMessageEmitter->LogMessage(lMessage);
    }
}

void EkzUserNotification::GetLogFilePath(EkzString& pPath)
{
    // The shared temporary folder is everyone's: the log goes into a folder only this user can
    // enter, made once for the notification, so that nobody can plant a file or link under it.
    if (mPrivateFolder.IsEmpty())
    {
        std::string lTemplate = EkzGetSystemTempPath().Buffer();
        // Avoids a doubled separator: "/tmp/" becomes "/tmp" before the name is added. The size
        // test keeps a lone "/" from being emptied.
        while (lTemplate.size() > 1 && lTemplate.back() == '/')
            lTemplate.pop_back();
        lTemplate += "/ekzlog-XXXXXX";
        // mkdtemp replaces the X characters in place, hence the writable buffer, and creates the
        // folder for its owner only. On failure the path stays empty, InitAccumulator opens no
        // file, and the next call tries again.
        if (mkdtemp(&lTemplate[0]))
            mPrivateFolder = lTemplate.c_str();
    }
    pPath = mPrivateFolder;
}

bool EkzUserNotification::PostTerminate()
{
    return true;
}

void EkzUserNotification::AccumulatorInit() {}

void EkzUserNotification::AccumulatorClear() {}

void EkzUserNotification::OpenExtraDevices() {}

// Sends the entries one at a time through the single-entry form. Because &= does not
// short-circuit, the rest are still sent after one fails. Without pOutputNow nothing is sent and
// the result is true.
bool EkzUserNotification::SendToExtraDevices(bool pOutputNow, const EkzArray<EkzAccumulatorEntry*>& pEntries)
{
    if (!pOutputNow)
        return true;
    bool lResult = true;
    const int lCount = pEntries.GetCount();
    for (int i = 0; i < lCount; ++i)
        lResult &= SendToExtraDevices(true, pEntries[i], -1);
    return lResult;
}

bool EkzUserNotification::SendToExtraDevices(bool pOutputNow, const EkzArray<AESequence*>& pAESequence)
{
    if (!pOutputNow)
        return true;
    bool lResult = true;
    const int lCount = pAESequence.GetCount();
    for (int i = 0; i < lCount; ++i)
        lResult &= SendToExtraDevices(true, pAESequence[i]->AE(), pAESequence[i]->DetailIndex());
    return lResult;
}

// There are no extra devices here, so every send counts as done.
bool EkzUserNotification::SendToExtraDevices(bool, const EkzAccumulatorEntry*, int)
{
    return true;
}

void EkzUserNotification::CloseExtraDevices() {}

// ---------------------------------------------------------------------------------------------
// Predefined entries.

namespace
{
struct PredefinedEntry
{
    int mID;
    EkzAccumulatorEntry::EClass mClass;
    const char* mName;
    const char* mDescription;
};

// In this order: id 7 comes before id 6.
const PredefinedEntry gsPredefinedEntries[] = {
    {EkzUserNotification::eBindPoseInvalidObject, EkzAccumulatorEntry::eError, "BindPose - Invalid BindPose",
     "This object is not a BindPose."},
    {EkzUserNotification::eBindPoseInvalidRoot, EkzAccumulatorEntry::eError, "BindPose - Invalid Argument",
     "The pRoot pointer is NULL."},
    {EkzUserNotification::eBindPoseNotAllAncestorsNodes, EkzAccumulatorEntry::eWarning,
     "BindPose - Incomplete BindPose [nodes parents]",
     "The following parent and/or ancestor node(s) is/are not part of the BindPose definition."},
    {EkzUserNotification::eBindPoseNotAllDeformingNodes, EkzAccumulatorEntry::eWarning,
     "BindPose - Incomplete BindPose [link nodes]",
     "The following Link node(s) is/are not part of the BindPose definition."},
    {EkzUserNotification::eBindPoseNotAllAncestorsDefinitionNodes, EkzAccumulatorEntry::eWarning,
     "BindPose - Incomplete BindPose [link nodes parents]",
     "The following parent and/or ancestor node of the Link(s) is/are not part of the BindPose definition."},
    {EkzUserNotification::eBindPoseRelativeMatrix, EkzAccumulatorEntry::eWarning,
     "BindPose - Mismatched Matrices",
     "The relative matrix of the following link(s) do not match the one stored in the BindPose definition."},
    {EkzUserNotification::eFileIONotify, EkzAccumulatorEntry::eWarning, "Reading or writing file.",
     "While reading or writing a file the following notifications have been raised."},
    {EkzUserNotification::eEmbedMediaNotify, EkzAccumulatorEntry::eWarning, "Embed Media:",
     "The following texture(s) will not be embedded in your scene, as the plug-in cannot locate them:"},
};
} // namespace

// The table's order becomes the order seen by GetEntryAt. Running it again adds nothing, since ids
// already present are kept.
void FillWithSdkMessages(EkzUserNotification& pUN)
{
    for (const PredefinedEntry& lEntry : gsPredefinedEntries)
        pUN.AddEntry(lEntry.mID, lEntry.mName, lEntry.mDescription, lEntry.mClass);
}

void FillWithSdkMessages(EkzUserNotification* pUN)
{
    if (pUN)
        FillWithSdkMessages(*pUN);
}

// Gives 0 for error, 1 for warning and 2 for information. The gravest bit wins, so warning and
// information together give 1, and a class with none of these bits gives 0.
int AEClassToIndex(EkzAccumulatorEntry::EClass pAEClass)
{
    const int lClass = static_cast<int>(pAEClass);
    if (lClass & EkzAccumulatorEntry::eError)
        return 0;
    if (lClass & EkzAccumulatorEntry::eWarning)
        return 1;
    if (lClass & EkzAccumulatorEntry::eInformation)
        return 2;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Filtered iterator.

EkzUserNotificationFilteredIterator::EkzUserNotificationFilteredIterator(
    EkzUserNotification& pAccumulator, int pFilterClass, EkzUserNotification::EOutputSource pSrc,
    bool pNoDetail)
    : mCrtIndex(-1), mFilterClass(pFilterClass), mNoDetail(pNoDetail), mAccuSrcData(pSrc)
{
    // The list is filled once here, so entries or details added later do not show up. The
    // destructor does not run if this throws, hence the cleanup below.
    try
    {
        BuildFilteredList(pAccumulator);
    }
    catch (...)
    {
        DeleteAll(mFilteredAE);
        throw;
    }
}

EkzUserNotificationFilteredIterator::~EkzUserNotificationFilteredIterator()
{
    DeleteAll(mFilteredAE);
}

int EkzUserNotificationFilteredIterator::GetNbItems() const
{
    return mFilteredAE.GetCount();
}

// After this, Next and Previous give null until First is called.
void EkzUserNotificationFilteredIterator::Reset()
{
    mCrtIndex = -1;
}

EkzAccumulatorEntry* EkzUserNotificationFilteredIterator::First()
{
    if (mFilteredAE.GetCount() == 0)
        return nullptr;
    mCrtIndex = 0;
    return mFilteredAE[0];
}

// Stops one past the last item and stays there. With two items, First is at 0, Next at 1, and the
// next call moves to 2 and gives null; Previous then returns to item 1.
EkzAccumulatorEntry* EkzUserNotificationFilteredIterator::Next()
{
    const int lCount = mFilteredAE.GetCount();
    if (lCount == 0 || mCrtIndex == -1 || mCrtIndex == lCount)
        return nullptr;
    ++mCrtIndex;
    return mCrtIndex < lCount ? mFilteredAE[mCrtIndex] : nullptr;
}

// Stepping back from the first item gives null and leaves the position at -1, from where only
// First starts again.
EkzAccumulatorEntry* EkzUserNotificationFilteredIterator::Previous()
{
    if (mCrtIndex == -1 || mFilteredAE.GetCount() == 0)
        return nullptr;
    --mCrtIndex;
    return mCrtIndex >= 0 ? mFilteredAE[mCrtIndex] : nullptr;
}

void EkzUserNotificationFilteredIterator::BuildFilteredList(EkzUserNotification& pAccumulator)
{
    // The count is -1 for a notification that is not initialised, and the list then stays empty.
    if (pAccumulator.GetNbEntries() < 0)
        return;
    if (mAccuSrcData == EkzUserNotification::eAccumulatorEntry)
    {
        // GetEntryAt gives null past the last entry, which ends the loop.
        for (int i = 0; EkzAccumulatorEntry* lEntry = pAccumulator.GetEntryAt(i); ++i)
        {
            // The filter is a mask of class bits, so one iterator can take warnings and errors
            // together. Muted entries, those no detail call has named, are left out.
            if ((lEntry->GetClass() & mFilterClass) == 0 || lEntry->IsMuted())
                continue;
            EkzAccumulatorEntry* lCopy = EkzNew<EkzAccumulatorEntry>(*lEntry, mNoDetail);
            try
            {
                mFilteredAE.Add(lCopy);
            }
            catch (...)
            {
                EkzDelete(lCopy);
                throw;
            }
        }
    }
    else if (mAccuSrcData == EkzUserNotification::eSequencedDetails)
    {
        const int lCount = pAccumulator.GetNbDetails();
        for (int i = 0; i < lCount; ++i)
        {
            EkzAccumulatorEntry* lEntry = nullptr;
            const int lDetailIndex = pAccumulator.GetDetail(i, lEntry);
            if (!lEntry || (lEntry->GetClass() & mFilterClass) == 0 || lEntry->IsMuted())
                continue;
            const EkzString* lDetail = lEntry->GetDetail(lDetailIndex);
            // Each record becomes an item of its own with just its one detail, so an entry
            // recorded three times appears three times. A record without text gives an item
            // without details, and mNoDetail plays no part here.
            EkzAccumulatorEntry* lItem =
                EkzNew<EkzAccumulatorEntry>(lEntry->GetClass(), lEntry->GetName(), lEntry->GetDescription(),
                                            lDetail ? *lDetail : EkzString(), false);
            try
            {
                mFilteredAE.Add(lItem);
            }
            catch (...)
            {
                EkzDelete(lItem);
                throw;
            }
        }
    }
}
