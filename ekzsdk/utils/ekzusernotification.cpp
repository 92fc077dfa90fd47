#include "ekzsdk/utils/ekzusernotification.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/geometry/ekznode.h"

namespace
{
struct PredefinedEntry
{
    int mID;
    EkzAccumulatorEntry::EClass mClass;
    const char* mName;
    const char* mDescription;
};

// In the order they are added: 7 comes before 6.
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

// ---------------------------------------------------------------------------------------------
// Entry.

EkzAccumulatorEntry::EkzAccumulatorEntry(EClass pClass, const char* pName, const char* pDescription,
                                         const char* pDetail, bool pMuted)
    : mMute(pMuted), mClass(pClass), mName(pName), mDescription(pDescription)
{
    AddDetailText(EkzString(pDetail));
}

EkzAccumulatorEntry::~EkzAccumulatorEntry()
{
    EkzArrayDelete(mDetails);
}

EkzAccumulatorEntry::EClass EkzAccumulatorEntry::GetClass() const
{
    return mClass;
}

EkzString EkzAccumulatorEntry::GetName() const
{
    return mName;
}

EkzString EkzAccumulatorEntry::GetDescription() const
{
    return mDescription;
}

int EkzAccumulatorEntry::GetDetailsCount() const
{
    return mDetails.GetCount();
}

const EkzString* EkzAccumulatorEntry::GetDetail(int pIndex) const
{
    return pIndex >= 0 && pIndex < mDetails.GetCount() ? mDetails[pIndex] : nullptr;
}

void EkzAccumulatorEntry::Mute(bool pMute)
{
    mMute = pMute;
}

bool EkzAccumulatorEntry::IsMuted() const
{
    return mMute;
}

int EkzAccumulatorEntry::AddDetailText(const EkzString& pText)
{
    if (pText.IsEmpty())
        return -1;
    for (int i = 0; i < mDetails.GetCount(); ++i)
        if (*mDetails[i] == pText)
            return -1;
    EkzString* lText = EkzNew<EkzString>(pText);
    int lIndex = -1;
    try
    {
        lIndex = mDetails.Add(lText);
    }
    catch (...)
    {
        EkzDelete(lText);
        throw;
    }
    if (lIndex < 0)
        EkzDelete(lText);
    return lIndex;
}

// ---------------------------------------------------------------------------------------------
// Notification.

EkzUserNotification::EkzUserNotification(EkzManager* pManager, const char* pLogFileName,
                                         const char* pSessionDescription)
    : mLogFileName(pLogFileName ? pLogFileName : ""), mLogMessageEmitter(nullptr), mInitialized(false),
      mSessionDescription(pSessionDescription ? pSessionDescription : ""), mManager(pManager)
{
}

EkzUserNotification::~EkzUserNotification()
{
    // Whether or not it was cleared: nothing it made outlives it.
    ResetSequence();
    ResetAccumulator();
}

EkzUserNotification* EkzUserNotification::Create(EkzManager* pManager, const char* pLogFileName,
                                                 const char* pSessionDescription)
{
    if (!pManager)
        return nullptr;
    EkzUserNotification* lNotification = pManager->GetUserNotification();
    if (lNotification)
        return lNotification;
    lNotification = EkzNew<EkzUserNotification>(pManager, pLogFileName, pSessionDescription);
    try
    {
        lNotification->InitAccumulator();
    }
    catch (...)
    {
        EkzDelete(lNotification);
        throw;
    }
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
    lNotification->ClearAccumulator();
    void* lBlock = dynamic_cast<void*>(lNotification);
    lNotification->~EkzUserNotification();
    EkzFree(lBlock);
}

void EkzUserNotification::InitAccumulator()
{
    ResetSequence();
    ResetAccumulator();
    FillWithSdkMessages(this);
    mInitialized = true;
}

void EkzUserNotification::ClearAccumulator()
{
    if (!mInitialized)
        return;
    ResetSequence();
    ResetAccumulator();
    mInitialized = false;
}

void EkzUserNotification::ResetAccumulator()
{
    // The occurrences point at the entries.
    mSequence.Clear();
    EkzArrayDelete(mEntries);
    mEntryIDs.Clear();
}

void EkzUserNotification::ResetSequence()
{
    mSequence.Clear();
}

int EkzUserNotification::FindEntry(int pID) const
{
    return mEntryIDs.Find(pID);
}

int EkzUserNotification::AddEntry(int pID, const char* pName, const char* pDescription,
                                  EkzAccumulatorEntry::EClass pClass)
{
    if (FindEntry(pID) >= 0)
        return pID;
    EkzAccumulatorEntry* lEntry = EkzNew<EkzAccumulatorEntry>(pClass, pName, pDescription, "", true);
    bool lTaken = false;
    try
    {
        lTaken = mEntries.Add(lEntry) >= 0;
        if (lTaken && mEntryIDs.Add(pID) < 0)
        {
            mEntries.RemoveLast();
            lTaken = false;
        }
    }
    catch (...)
    {
        if (mEntries.GetCount() > mEntryIDs.GetCount())
            mEntries.RemoveLast();
        EkzDelete(lEntry);
        throw;
    }
    if (!lTaken)
        EkzDelete(lEntry);
    return pID;
}

int EkzUserNotification::AddDetail(int pID)
{
    return AddDetail(pID, EkzString(""));
}

int EkzUserNotification::AddDetail(int pID, const EkzNode* pNode)
{
    if (!pNode)
        return -1;
    return AddDetail(pID, EkzString(pNode->GetName()));
}

int EkzUserNotification::AddDetail(int pID, const EkzString& pDetail)
{
    if (pID < 0)
        return -1;
    const int lAt = FindEntry(pID);
    EkzAccumulatorEntry* lEntry = lAt >= 0 ? mEntries[lAt] : nullptr;
    if (!lEntry)
        return -1;
    lEntry->Mute(false);
    const AESequence lRecord = {lEntry, lEntry->AddDetailText(pDetail)};
    return mSequence.Add(lRecord);
}

int EkzUserNotification::GetNbEntries() const
{
    return mInitialized ? mEntries.GetCount() : -1;
}

EkzAccumulatorEntry* EkzUserNotification::GetEntry(int pID) const
{
    if (!mInitialized)
        return nullptr;
    const int lAt = FindEntry(pID);
    return lAt >= 0 ? mEntries[lAt] : nullptr;
}

EkzAccumulatorEntry* EkzUserNotification::GetEntryAt(int pIndex) const
{
    if (!mInitialized || pIndex < 0 || pIndex >= mEntries.GetCount())
        return nullptr;
    return mEntries[pIndex];
}

int EkzUserNotification::GetNbDetails() const
{
    return mInitialized ? mSequence.GetCount() : -1;
}

int EkzUserNotification::GetDetail(int pSequenceIndex, EkzAccumulatorEntry*& pAE) const
{
    pAE = nullptr;
    if (!mInitialized)
        return 0;
    if (pSequenceIndex < 0 || pSequenceIndex >= mSequence.GetCount())
        return -2;
    pAE = mSequence[pSequenceIndex].mAE;
    return mSequence[pSequenceIndex].mDetailIndex;
}

void EkzUserNotification::SetLogMessageEmitter(EkzMessageEmitter* pLogMessageEmitter)
{
    mLogMessageEmitter = pLogMessageEmitter;
}

void FillWithSdkMessages(EkzUserNotification* pNotification)
{
    if (!pNotification)
        return;
    for (const PredefinedEntry& lEntry : gsPredefinedEntries)
        pNotification->AddEntry(lEntry.mID, lEntry.mName, lEntry.mDescription, lEntry.mClass);
}
