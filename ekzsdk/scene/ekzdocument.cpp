/*
 * Implements a document as a collection that also owns a document info and a list of take infos,
 * both freed in Destruct before the base class part goes. Info and document point at each other,
 * and SetDocumentInfo, AdoptDocumentInfo and ForgetDocumentInfo keep the two pointers in step. The
 * enclosing document and the root members are held as property connections, not as pointer fields.
 * Take infos are tied to animation stacks by name alone, so SetTakeInfo needs the stack to exist
 * first. Loading and unloading content goes member by member and needs a peripheral set
 * beforehand.
 */
#include "ekzsdk/scene/ekzdocument.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekztakeinfo.h"

EkzClassId EkzDocument::ClassId;

namespace
{
// The documents that Compact has entered, innermost first. Documents may contain each other,
// directly or through other documents: a document already on the walk is not entered again, so
// that the walk ends. Each thread walks its own documents.
struct WalkFrame
{
    const EkzDocument* mDocument;
    const WalkFrame* mOuter;
};
thread_local const WalkFrame* sCompacting = nullptr;

// Each scope links a frame in front of sCompacting and unlinks it on leaving, so scopes must end
// in the reverse order of their start, as locals do. Only the current chain is remembered: with A
// holding B and B holding A, the inner visit to A finds A's frame and stops, while a document
// reached by two separate branches is compacted in both.
class CompactScope
{
public:
    explicit CompactScope(const EkzDocument* pDocument) : mEntered(true)
    {
        // The loop ends at the first match, because mEntered then turns false.
        for (const WalkFrame* lFrame = sCompacting; lFrame && mEntered; lFrame = lFrame->mOuter)
            mEntered = lFrame->mDocument != pDocument;
        mFrame.mDocument = pDocument;
        mFrame.mOuter = sCompacting;
        sCompacting = &mFrame;
    }
    ~CompactScope() { sCompacting = mFrame.mOuter; }
    // False when the document was on the walk already.
    bool Entered() const { return mEntered; }

private:
    // sCompacting points into this object, so a copy would restore or link the wrong frame.
    CompactScope(const CompactScope&) = delete;
    CompactScope& operator=(const CompactScope&) = delete;

    WalkFrame mFrame;
    bool mEntered;
};

// Appends a take info made by pMake, which the array owns from then on.
template <typename Make> EkzTakeInfo* AppendTakeInfo(EkzArray<EkzTakeInfo*>& pTakeInfos, Make pMake)
{
    EkzTakeInfo* lTakeInfo = pMake();
    try
    {
        pTakeInfos.Add(lTakeInfo);
    }
    catch (...)
    {
        EkzDelete(lTakeInfo);
        throw;
    }
    return lTakeInfo;
}
} // namespace

EkzDocument::EkzDocument(EkzManager& pManager, const char* pName)
    : EkzCollection(pManager, pName), mPeripheral(nullptr), mDocumentInfo(nullptr)
{
}

EkzClassId EkzDocument::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzDocument::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzDocument>(pManager, pName, pFrom);
}

EkzDocument* EkzDocument::Create(EkzManager* pManager, const char* pName)
{
    if (!pManager)
        return nullptr;
    return static_cast<EkzDocument*>(pManager->CreateNewObjectFromClassId(ClassId, pName));
}

EkzDocument* EkzDocument::Create(EkzObject* pContainer, const char* pName)
{
    EkzManager* lManager = pContainer ? pContainer->GetEkzManager() : nullptr;
    if (!lManager)
        return nullptr;
    return static_cast<EkzDocument*>(lManager->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

// ---------------------------------------------------------------------------
// Life cycle.

void EkzDocument::Construct(const EkzObject* pFrom)
{
    EkzCollection::Construct(pFrom);
    mPeripheral = nullptr;
    // The info belongs to the document alone: the manager's registry never lists it, so the
    // manager's own clean-up cannot destroy it under the document.
    EkzManager* lManager = GetEkzManager();
    if (lManager)
        AdoptDocumentInfo(
            static_cast<EkzDocumentInfo*>(EkzDocumentInfo::ClassId.Create(*lManager, "", nullptr)));

    if (pFrom && pFrom->GetClassId().Is(EkzDocument::ClassId) && mDocumentInfo)
    {
        const EkzDocumentInfo* lFromInfo = static_cast<const EkzDocument*>(pFrom)->GetDocumentInfo();
        if (lFromInfo)
        {
            mDocumentInfo->Copy(*lFromInfo);
            // The thumbnail is a link, which the copy leaves out: both infos share it.
            mDocumentInfo->SetSceneThumbnail(lFromInfo->GetSceneThumbnail());
        }
    }
}

void EkzDocument::ConstructProperties(bool pForceSet)
{
    EkzCollection::ConstructProperties(pForceSet);
    Roots.StaticInit(this, "SourceObject", EkzReferenceObjectDT, nullptr, pForceSet);
    ActiveAnimStackName.StaticInit(this, "ActiveAnimStackName", EkzStringDT, EkzString(""), pForceSet);
}

void EkzDocument::Destruct(bool pRecursive)
{
    // What the document owns goes before its members.
    for (int i = 0; i < mTakeInfos.GetCount(); ++i)
        EkzDelete(mTakeInfos[i]);
    mTakeInfos.Clear();
    SetDocumentInfo(nullptr);
    EkzCollection::Destruct(pRecursive);
}

// Take infos and the peripheral are not touched here. No new info is made afterwards, so a later
// Copy into this document skips the info until SetDocumentInfo supplies one.
void EkzDocument::Clear()
{
    SetDocumentInfo(nullptr);
    EkzCollection::Clear();
}

// ---------------------------------------------------------------------------
// Copies and compaction.

EkzObject& EkzDocument::Copy(const EkzObject& pObject)
{
    if (!Copyable(pObject))
        return *this;
    const EkzDocument& lSource = static_cast<const EkzDocument&>(pObject);
    EkzCollection::Copy(pObject);
    mPeripheral = lSource.mPeripheral;
    ActiveAnimStackName.Set(lSource.ActiveAnimStackName.Get());

    // Take infos are duplicated, since each document frees its own in Destruct. Names are not
    // compared: when both documents hold a take "A", this one ends up with two entries, and
    // GetTakeInfo returns the older.
    const int lCount = lSource.mTakeInfos.GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        const EkzTakeInfo* lTakeInfo = lSource.mTakeInfos[i];
        if (lTakeInfo)
            AppendTakeInfo(mTakeInfos, [lTakeInfo]() { return EkzNew<EkzTakeInfo>(*lTakeInfo); });
    }

    if (mDocumentInfo)
    {
        // Cleared first, so that a source without an info does not leave the old values behind.
        mDocumentInfo->Clear();
        if (lSource.mDocumentInfo)
            mDocumentInfo->Copy(*lSource.mDocumentInfo);
    }
    return *this;
}

void EkzDocument::Compact()
{
    const CompactScope lScope(this);
    if (!lScope.Entered())
        return;
    for (int i = 0; i < GetMemberCount(); ++i)
    {
        EkzObject* lMember = GetMember(i);
        if (lMember)
            lMember->Compact();
    }
    mTakeInfos.Compact();
}

// ---------------------------------------------------------------------------
// Peripheral, nesting, connections.

EkzPeripheral* EkzDocument::GetPeripheral()
{
    return mPeripheral;
}

void EkzDocument::SetPeripheral(EkzPeripheral* pPeripheral)
{
    mPeripheral = pPeripheral;
}

void EkzDocument::SetDocument(EkzDocument* pDocument)
{
    if (pDocument == this)
        return;
    // Both links are asked for from this end, so the connection hook does not come back here.
    EkzDocument* lCurrent = GetDocument();
    // Disconnecting comes first, so the old and the new enclosing document are not connected at
    // the same time. For null the work ends here, which is how a document is taken out of its
    // parent.
    if (lCurrent)
        RootProperty.DisconnectDstObject(lCurrent);
    if (pDocument && !RootProperty.IsConnectedDstObject(pDocument))
        RootProperty.ConnectDstObject(pDocument, EkzConnection::eNone);
}

bool EkzDocument::ConnectNotify(const EkzConnectEvent& pEvent)
{
    enum
    {
        eConnectRequest = 0,
        eAskedByDestination = 0
    };
    const EkzProperty* lSrc = pEvent.GetSrc();
    const EkzProperty* lDst = pEvent.GetDst();
    // A refusal needs all of these together: a connect request, the destination side asking,
    // RootProperty as the target, and a source already connected to this document. Any other event
    // is left to the base class.
    if (pEvent.GetType() == eConnectRequest && pEvent.GetDirection() == eAskedByDestination && lSrc && lDst &&
        *lDst == RootProperty && lSrc->IsConnectedDstObject(this))
        return false;
    return EkzCollection::ConnectNotify(pEvent);
}

// ---------------------------------------------------------------------------
// Root members.

bool EkzDocument::IsRootMember(const EkzObject* pMember) const
{
    return Roots.IsConnectedSrcObject(pMember);
}

void EkzDocument::AddRootMember(EkzObject* pMember)
{
    AddMember(pMember);
    Roots.ConnectSrcObject(pMember, EkzConnection::eNone);
}

void EkzDocument::RootRootRemoveMember(EkzObject* pMember)
{
    RemoveMember(pMember);
    Roots.DisconnectSrcObject(pMember);
}

bool EkzDocument::IsARootDocument() const
{
    return GetDocument() == nullptr;
}

// ---------------------------------------------------------------------------
// Document info.

EkzDocumentInfo* EkzDocument::GetDocumentInfo() const
{
    return mDocumentInfo;
}

void EkzDocument::SetDocumentInfo(EkzDocumentInfo* pDocumentInfo)
{
    EkzDocumentInfo* lOld = mDocumentInfo;
    // Giving the document its own info again must not destroy it.
    if (lOld == pDocumentInfo)
        return;
    // The old info is cut loose before it is destroyed: an info tells its owner when it goes, and
    // with the pointer cleared there is nobody to tell. Its destruction comes last, after the new
    // info is in place.
    if (lOld)
        lOld->mOwnerDocument = nullptr;
    mDocumentInfo = nullptr;
    AdoptDocumentInfo(pDocumentInfo);
    if (lOld)
        lOld->Destroy(false);
}

// Does not destroy an info already in the slot, so the caller empties the slot first, as
// SetDocumentInfo does. When document B takes the info of document A, A's pointer becomes null
// here, and A no longer destroys that info.
void EkzDocument::AdoptDocumentInfo(EkzDocumentInfo* pDocumentInfo)
{
    if (pDocumentInfo && pDocumentInfo->mOwnerDocument && pDocumentInfo->mOwnerDocument != this)
        pDocumentInfo->mOwnerDocument->mDocumentInfo = nullptr;
    mDocumentInfo = pDocumentInfo;
    if (pDocumentInfo)
        pDocumentInfo->mOwnerDocument = this;
}

// Only unlinks and destroys nothing. The slot is compared first, so a document that holds a
// different info keeps it.
void EkzDocument::ForgetDocumentInfo(EkzDocumentInfo* pDocumentInfo)
{
    if (mDocumentInfo == pDocumentInfo)
        mDocumentInfo = nullptr;
    pDocumentInfo->mOwnerDocument = nullptr;
}

// ---------------------------------------------------------------------------
// Content off-load.

int EkzDocument::UnloadContent(EkzStatus* pStatus)
{
    return MoveContent(false, pStatus);
}

int EkzDocument::LoadContent(EkzStatus* pStatus)
{
    return MoveContent(true, pStatus);
}

// The return value counts only results of 1, and a failing member does not stop the walk. Members
// answering 1, 2 and 0 in turn give a return value of 1, with eFailure in pStatus when the caller
// passed one.
int EkzDocument::MoveContent(bool pLoad, EkzStatus* pStatus)
{
    const int lCount = GetMemberCount();
    if (lCount == 0)
        return 0;
    if (pStatus)
        pStatus->Clear();
    if (!mPeripheral)
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eFailure,
                             "There is no Off-load peripheral associated to the Document");
        return 0;
    }

    // The peripheral may destroy members, the document or the manager.
    const InUseScope lUse(this);
    int lMoved = 0;
    for (int i = 0; i < lCount; ++i)
    {
        EkzObject* lMember = GetMember(i);
        if (!lMember)
            continue;
        // 2 tells that the content was in that state already: neither moved nor failed.
        const int lResult = pLoad ? lMember->ContentLoad() : lMember->ContentUnload();
        if (lResult == 1)
            ++lMoved;
        else if (lResult == 0 && pStatus)
            pStatus->SetCode(EkzStatus::eFailure, "Failed to off-load one or more objects");
    }
    return lMoved;
}

// ---------------------------------------------------------------------------
// Animation stacks and take infos.

bool EkzDocument::CreateAnimStack(const char* pName, EkzStatus* pStatus)
{
    if (pStatus)
        pStatus->Clear();
    const char* lName = EkzOrEmpty(pName);
    if (FindMember(EkzAnimStack::ClassId, lName))
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eFailure, "An AnimStack with this name already exists: %s", lName);
        return false;
    }

    EkzAnimStack* lStack = EkzAnimStack::Create(this, lName);
    // The layer is attempted only when the stack was made, so the one test of lLayer covers both
    // failures.
    EkzAnimLayer* lLayer = lStack ? EkzAnimLayer::Create(this, "Layer0") : nullptr;
    if (!lLayer)
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eFailure, "Unable to create the the animation stack: %s", lName);
        return false;
    }
    // Creating both with the document as container does not tie them to each other; this call puts
    // the layer into the stack.
    lStack->AddMember(lLayer);
    return true;
}

// Leaves mTakeInfos as it is: a take info stored for the removed stack is still there for
// GetTakeInfo, but SetTakeInfo refuses the name unless a member stack has it.
bool EkzDocument::RemoveAnimStack(const char* pName)
{
    EkzObject* lStack = FindMember(EkzAnimStack::ClassId, EkzOrEmpty(pName));
    if (!lStack)
        return false;
    lStack->Destroy(false);
    return true;
}

void EkzDocument::FillAnimStackNameArray(EkzArray<EkzString*>& pNameArray)
{
    // Strings already in the array are freed, so it may only come in holding pointers made with
    // EkzNew. Clearing it before the refill keeps freed pointers out of it if a later Add throws.
    for (int i = 0; i < pNameArray.GetCount(); ++i)
        EkzDelete(pNameArray[i]);
    pNameArray.Clear();

    const EkzCriteria lStacks = EkzCriteria::ObjectType(EkzAnimStack::ClassId);
    const int lCount = GetMemberCount(lStacks);
    for (int i = 0; i < lCount; ++i)
    {
        EkzObject* lStack = GetMember(lStacks, i);
        if (!lStack)
            continue;
        EkzString* lName = EkzNew<EkzString>(lStack->GetName());
        try
        {
            pNameArray.Add(lName);
        }
        catch (...)
        {
            EkzDelete(lName);
            throw;
        }
    }
}

bool EkzDocument::FindTakeName(const EkzString& pTakeName)
{
    // Names compare exactly, as the member search compares them.
    return FindMember(EkzAnimStack::ClassId, pTakeName.Buffer()) != nullptr;
}

EkzTakeInfo* EkzDocument::GetTakeInfo(const char* pTakeName) const
{
    const int lCount = mTakeInfos.GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        EkzTakeInfo* lTakeInfo = mTakeInfos[i];
        if (lTakeInfo && lTakeInfo->mName == pTakeName)
            return lTakeInfo;
    }
    return nullptr;
}

bool EkzDocument::SetTakeInfo(const EkzTakeInfo& pTakeInfo)
{
    // A take is kept only for a take that exists as an animation stack.
    if (!FindTakeName(pTakeInfo.mName))
        return false;

    // An existing entry is overwritten in place, so pointers handed out by GetTakeInfo stay valid
    // and see the new values. Otherwise a copy is appended; the caller's object itself is not
    // kept.
    EkzTakeInfo* lStored = GetTakeInfo(pTakeInfo.mName.Buffer());
    if (lStored)
        *lStored = pTakeInfo;
    else
        lStored = AppendTakeInfo(mTakeInfos, [&pTakeInfo]() { return EkzNew<EkzTakeInfo>(pTakeInfo); });

    // The reset uses the stored copy, which the document owns, rather than the caller's argument.
    EkzAnimStack* lStack = FindMember<EkzAnimStack>(lStored->mName.Buffer());
    if (lStack)
        lStack->Reset(lStored);
    return true;
}
