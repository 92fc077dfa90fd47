#include "ekzsdk/core/ekzobject.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzlasting.h"
#include "ekzsdk/core/ekzfixedproperty.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzperipheral.h"
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/core/internal/ekzclassbinding.h"
#include "ekzsdk/core/internal/ekzownentrywalk.h"
#include "ekzsdk/core/internal/ekzpropertyrecorder.h"

#include <climits>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>

EkzClassId EkzObject::ClassId;
bool EkzObject::mWipeMode = false;
const EkzObject::Allocation* EkzObject::sAllocation = nullptr;

// ---------------------------------------------------------------------------
// The property recorder.

EkzPropertyRecorder* EkzPropertyRecorder::sCurrent = nullptr;
bool EkzPropertyRecorder::sCheckEveryObject = false;
int EkzPropertyRecorder::sMismatches = 0;

EkzPropertyRecorder::EkzPropertyRecorder(const void* pBlock, size_t pSize)
    : mOuter(sCurrent), mBlock(static_cast<const char*>(pBlock)), mSize(pBlock ? pSize : 0), mFailed(false)
{
    sCurrent = this;
}

EkzPropertyRecorder::~EkzPropertyRecorder()
{
    sCurrent = mOuter;
}

void EkzPropertyRecorder::Note(const void* pProperty, size_t pSize, EkzUInt32 pMark)
{
    const char* lAt = static_cast<const char*>(pProperty);
    // Only the record's own members: temporaries and other objects' properties are no bindings.
    if (mSize < pSize || lAt < mBlock || lAt > mBlock + (mSize - pSize) ||
        static_cast<size_t>(lAt - mBlock) >= kFixedMember)
        return;
    const EkzUInt32 lOffset = static_cast<EkzUInt32>(lAt - mBlock) | pMark;
    for (int i = mOffsets.GetCount() - 1; i >= 0; --i)
    {
        if (mOffsets[i] == lOffset)
            return;
    }
    // An assignment never fails: out of memory the notes are only marked incomplete.
    try
    {
        mOffsets.Add(lOffset);
    }
    catch (const std::bad_alloc&)
    {
        mFailed = true;
    }
}

namespace
{
// The source of unique ids: shared by every manager, never reset.
EkzUInt64 sUniqueIDCounter = 0;

// The objects being taken down, innermost first. An object that owns, through a cycle of
// links, one of the objects destroying it must not destroy that one a second time.
struct DestroyFrame
{
    const EkzObject* mObject;
    const DestroyFrame* mOuter;
};
const DestroyFrame* sDestroying = nullptr;
int sDestroyDepth = 0;

// Past this many nested destructions a source that dies with its owner is taken down once the
// outermost destruction is done, so that a deep chain of owners never exhausts the stack.
const int kDeepestDestroy = 128;

struct DeferredDestroy
{
    EkzObject* mObject;
    bool mRecursive;
};
// Emptied by the outermost destruction; an entry whose object went meanwhile is null.
EkzArray<DeferredDestroy>& Deferred()
{
    static EkzLasting<EkzArray<DeferredDestroy>> sDeferred;
    return sDeferred.Get();
}
bool sDraining = false;

// The innermost in-use scope of the thread, and the calls left to the end of the outermost.
thread_local EkzObject::InUseScope* sInUse = nullptr;
struct AtEndCall
{
    void (*mFunction)(void*);
    void* mData;
};
thread_local EkzArray<AtEndCall> sAtEnd;

bool IsBeingDestroyed(const EkzObject* pObject)
{
    for (const DestroyFrame* lFrame = sDestroying; lFrame; lFrame = lFrame->mOuter)
    {
        if (lFrame->mObject == pObject)
            return true;
    }
    return false;
}

class DestroyScope
{
public:
    explicit DestroyScope(const EkzObject* pObject)
    {
        mFrame.mObject = pObject;
        mFrame.mOuter = sDestroying;
        sDestroying = &mFrame;
        ++sDestroyDepth;
    }
    ~DestroyScope()
    {
        sDestroying = mFrame.mOuter;
        --sDestroyDepth;
    }

private:
    DestroyScope(const DestroyScope&) = delete;
    DestroyScope& operator=(const DestroyScope&) = delete;

    DestroyFrame mFrame;
};

// The children of every property under a root, each list in sibling order, from one walk over
// the page's ids: a walk by child and sibling looks every step up across the page again.
class ChildLists
{
public:
    explicit ChildLists(const EkzPropertyHandle& pRoot) : mPage(pRoot.GetPage()), mRootFirst(-1)
    {
        if (!mPage || pRoot.GetId() < 0)
            return;
        const int lRootId = pRoot.GetId();
        int lRootLast = -1;
        EkzPropertyEntry* lEntry = nullptr;
        for (int lId = mPage->GetMinimumPropertyIdAndEntry(lRootId, &lEntry); lId != -1;
             lId = mPage->GetMinimumPropertyIdAndEntry(lId, &lEntry))
        {
            const int lParent = lEntry ? lEntry->GetParentId() : -1;
            // A child is only ever looked for above its parent's id.
            if (lParent < lRootId || lParent >= lId)
                continue;
            const int lIndex = mNodes.GetCount();
            const Node lNode = {lId, -1, -1, -1};
            mNodes.Add(lNode);
            int* lLast = &lRootLast;
            int* lFirst = &mRootFirst;
            if (lParent != lRootId)
            {
                const int lParentIndex = IndexOf(lParent);
                if (lParentIndex < 0)
                    continue;
                lFirst = &mNodes[lParentIndex].mFirst;
                lLast = &mNodes[lParentIndex].mLast;
            }
            if (*lLast < 0)
                *lFirst = lIndex;
            else
                mNodes[*lLast].mNext = lIndex;
            *lLast = lIndex;
        }
    }

    int First() const { return mRootFirst; }
    int First(int pIndex) const { return mNodes[pIndex].mFirst; }
    int Next(int pIndex) const { return mNodes[pIndex].mNext; }
    EkzPropertyHandle Handle(int pIndex) const { return EkzPropertyHandle(mPage, mNodes[pIndex].mId); }

private:
    struct Node
    {
        int mId;
        int mFirst;
        int mLast;
        int mNext;
    };

    // Ids rise along the list.
    int IndexOf(int pId) const
    {
        int lLow = 0;
        int lHigh = mNodes.GetCount();
        while (lLow < lHigh)
        {
            const int lMiddle = lLow + (lHigh - lLow) / 2;
            if (mNodes[lMiddle].mId < pId)
                lLow = lMiddle + 1;
            else
                lHigh = lMiddle;
        }
        return lLow < mNodes.GetCount() && mNodes[lLow].mId == pId ? lLow : -1;
    }

    EkzPropertyPage* mPage;
    int mRootFirst;
    EkzArray<Node> mNodes;
};

// Both sides read one inherited value cell: a set of the value read would find it equal and
// change nothing. A value unequal to itself (not a number) is set all the same.
bool InheritSameValue(const EkzProperty& pDst, const EkzProperty& pSrc, EEkzType pType)
{
    if (pType == eEkzUndefined || pType == eEkzReference || pDst.GetPropertyDataType().GetType() != pType)
        return false;
    const EkzPropertyHandle& lDst = pDst.GetPropertyHandle();
    const EkzPropertyHandle& lSrc = pSrc.GetPropertyHandle();
    if (!lDst.GetPage() || !lSrc.GetPage())
        return false;
    EkzPropertyPage* lDstHolder = nullptr;
    EkzPropertyPage* lSrcHolder = nullptr;
    const EkzPropertyValue* lDstValue = lDst.GetPage()->GetPropertyItem<EkzPropertyValue>(lDst.GetId(), &lDstHolder);
    const EkzPropertyValue* lSrcValue = lSrc.GetPage()->GetPropertyItem<EkzPropertyValue>(lSrc.GetId(), &lSrcHolder);
    if (!lDstValue || lDstValue != lSrcValue || lDstHolder == lDst.GetPage() || lSrcHolder == lSrc.GetPage())
        return false;
    const EEkzType lCarried = (pType == eEkzEnum || pType == eEkzEnumM) ? eEkzInt : pType;
    EkzTypedValue lValue(lCarried);
    return lValue.IsHeld() && lSrcValue->Get(lValue.Data(), lCarried) &&
           EkzTypeCompare(lValue.Data(), lValue.Data(), lCarried);
}

void CopyChildren(const EkzProperty& pDst, const ChildLists& pSrc, int pFirst)
{
    for (int lChild = pFirst; lChild >= 0; lChild = pSrc.Next(lChild))
    {
        const EkzProperty lSource(pSrc.Handle(lChild));
        const EEkzType lType = lSource.GetPropertyDataType().GetType();
        if (lType == eEkzReference)
            continue;
        // Most properties are there already: found by name without a copy of the name.
        const char* lName = lSource.GetNameAsCStr();
        const EkzPropertyHandle lFound = lName ? pDst.GetPropertyHandle().Find(lName, true) : EkzPropertyHandle();
        EkzProperty lCopy = lFound.Valid() ? EkzProperty(lFound) : EkzProperty::CreateFrom(pDst, lSource, true);
        if (!InheritSameValue(lCopy, lSource, lType))
            lCopy.CopyValue(lSource);
        if (pSrc.First(lChild) >= 0)
            CopyChildren(lCopy, pSrc, pSrc.First(lChild));
    }
}

// The copy between two instances of one class page, or from that page onto an instance (a
// reset): only what either holds of its own can differ, every other property the walk would
// find and leave as it is.
bool CopyOwnEntries(EkzProperty& pDst, const EkzProperty& pSrc)
{
    EkzPropertyPage* lSrcPage = pSrc.GetPropertyHandle().GetPage();
    EkzPropertyPage* lDstPage = pDst.GetPropertyHandle().GetPage();
    if (!lSrcPage || !lDstPage || pSrc.GetPropertyHandle().GetId() != 0 || pDst.GetPropertyHandle().GetId() != 0)
        return false;
    // From the page the target is an instance of, the full walk reads every value of it: an
    // object owning that page hears each read.
    if (lDstPage->GetInstanceOf() == lSrcPage && pSrc.GetEkzObject())
        return false;
    EkzOwnEntryWalk lWalk(*lSrcPage, *lDstPage);
    if (!lWalk.IsReady())
        return false;
    for (int lId = lWalk.Next(); lId >= 0; lId = lWalk.Next())
    {
        const EkzProperty lSource(EkzPropertyHandle(lSrcPage, lId));
        EkzProperty lCopy(EkzPropertyHandle(lDstPage, lId));
        const EEkzType lType = lSource.GetPropertyDataType().GetType();
        if (!InheritSameValue(lCopy, lSource, lType))
            lCopy.CopyValue(lSource);
    }
    return true;
}

// Finds or creates under pDst every property of pSrc's tree with its value; object references
// are links, not values, and stay where they are.
void CopyPropertyTree(EkzProperty& pDst, const EkzProperty& pSrc)
{
    if (!pSrc.IsValid() || CopyOwnEntries(pDst, pSrc))
        return;
    const ChildLists lSource(pSrc.GetPropertyHandle());
    if (lSource.First() < 0)
        return;
    // The page's name index serves every find of the copy, and takes what the copy adds.
    pDst.BeginCreateOrFindProperty();
    try
    {
        CopyChildren(pDst, lSource, lSource.First());
    }
    catch (...)
    {
        pDst.EndCreateOrFindProperty();
        throw;
    }
    pDst.EndCreateOrFindProperty();
}
} // namespace

// ---------------------------------------------------------------------------
// Creation and destruction.

EkzObject::EkzObject(EkzManager& pManager, const char* pName)
    : mManager(&pManager), mHeldMembers(nullptr), mUniqueId(sUniqueIDCounter++),
      mObjectFlags(eSavable | eContentLoaded), mContentLockCount(1), mName(EkzOrEmpty(pName))
{
}

EkzObject::~EkzObject()
{
    // The held member handles own nothing. Destruct gives the user data back; this covers an
    // object taken down without it.
    while (mHeldMembers)
    {
        HeldMember* lNext = mHeldMembers->mNext;
        if (mHeldMembers->mOffset == kExtraOffset)
        {
            Extra* lExtra = reinterpret_cast<Extra*>(mHeldMembers);
            EkzFree(lExtra->mUserData);
            EkzDelete(lExtra);
        }
        else
            EkzFree(mHeldMembers);
        mHeldMembers = lNext;
    }
}

EkzObject* EkzObject::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? pManager->CreateNewObjectFromClassId(ClassId, pName, nullptr, nullptr) : nullptr;
}

EkzObject* EkzObject::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer, nullptr);
}

EkzObject* EkzObject::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzObject>(pManager, pName, pFrom);
}

namespace
{
// The object whose Construct runs on this thread, innermost first, made with an allocation
// record or not: only it may write its members' ids.
thread_local const EkzObject* tlConstructing = nullptr;
} // namespace

void EkzObject::FinishAllocate(EkzObject* pObject, const EkzObject* pFrom)
{
    const EkzObject* lOuter = tlConstructing;
    tlConstructing = pObject;
    try
    {
        pObject->Construct(pFrom);
    }
    catch (...)
    {
        tlConstructing = lOuter;
        pObject->Release(false);
        throw;
    }
    tlConstructing = lOuter;
    pObject->SetObjectFlags(eInitialized, true);
}

void EkzObject::FinishAllocate(EkzObject* pObject, const EkzObject* pFrom, const Allocation& pAllocation)
{
    // Objects made while this one is constructed stand in front of it until they are made.
    const Allocation* lOuter = sAllocation;
    sAllocation = &pAllocation;
    try
    {
        FinishAllocate(pObject, pFrom);
    }
    catch (...)
    {
        sAllocation = lOuter;
        throw;
    }
    sAllocation = lOuter;
}

void EkzObject::Destroy(bool pRecursive)
{
    // An object on its way out, reached again through its own links, is not taken down twice.
    if (IsBeingDestroyed(this))
        return;
    // A library call still uses it: it goes when the call is done.
    if (sInUse && InUseScope::Names(this))
    {
        if (!DeferDestroy(pRecursive))
            throw std::bad_alloc();
        return;
    }
    if (mManager)
        mManager->UnregisterObject(this);
    Release(pRecursive);
}

void EkzObject::Release(bool pRecursive)
{
    // Going now: a deferred entry must not reach it later.
    Extra* lExtra = FindExtra();
    if (lExtra && lExtra->mDeferredIndex >= 0)
    {
        Deferred()[lExtra->mDeferredIndex].mObject = nullptr;
        lExtra->mDeferredIndex = -1;
    }
    {
        const DestroyScope lScope(this);
        Destruct(pRecursive);
    }
    void* lBlock = dynamic_cast<void*>(this);
    this->~EkzObject();
    EkzFree(lBlock);

    if (sDestroyDepth != 0)
        return;
    DrainDeferred();
}

void EkzObject::DrainDeferred()
{
    if (sDraining || Deferred().GetCount() == 0)
        return;
    // The outermost destruction takes down what deeper ones left, in the order they left it;
    // each may leave more.
    sDraining = true;
    try
    {
        for (int i = 0; i < Deferred().GetCount(); ++i)
        {
            const DeferredDestroy lEntry = Deferred()[i];
            // One that a library call still uses waits for the end of that use.
            if (!lEntry.mObject || (sInUse && InUseScope::Names(lEntry.mObject)))
                continue;
            lEntry.mObject->FindExtra()->mDeferredIndex = -1;
            Deferred()[i].mObject = nullptr;
            lEntry.mObject->Destroy(lEntry.mRecursive);
        }
    }
    catch (...)
    {
        // What is still listed stays alive and linked; forget the entries, not the objects.
        for (int i = 0; i < Deferred().GetCount(); ++i)
        {
            if (Deferred()[i].mObject)
                Deferred()[i].mObject->FindExtra()->mDeferredIndex = -1;
        }
        Deferred().Clear();
        sDraining = false;
        throw;
    }
    // What waits stays listed, in its order.
    for (int i = Deferred().GetCount() - 1; i >= 0; --i)
    {
        if (!Deferred()[i].mObject)
            Deferred().RemoveAt(i);
    }
    for (int i = 0; i < Deferred().GetCount(); ++i)
        Deferred()[i].mObject->FindExtra()->mDeferredIndex = i;
    if (Deferred().GetCount() == 0)
        Deferred().Clear();
    sDraining = false;
}

// ---------------------------------------------------------------------------
// Objects in use.

EkzObject::InUseScope::InUseScope(EkzObject* pObject, EkzObject* pOther)
    : mObjects{pObject, pOther}, mManager(pObject ? pObject->GetEkzManager() : nullptr),
      mManagerDestroyAsked(false), mOuter(sInUse)
{
    sInUse = this;
}

EkzObject::InUseScope::~InUseScope()
{
    sInUse = mOuter;
    if (!mOuter && sDestroyDepth == 0)
    {
        try
        {
            DrainDeferred();
        }
        catch (...)
        {
            // Out of memory the objects stay alive; a destructor must not throw.
        }
    }
    // Each call may open scopes of its own and leave more.
    while (!mOuter && sAtEnd.GetCount() > 0)
    {
        const AtEndCall lCall = sAtEnd.RemoveFirst();
        try
        {
            lCall.mFunction(lCall.mData);
        }
        catch (...)
        {
            // Out of memory what the call would have taken down stays.
        }
    }
    // The list keeps no block between uses.
    if (!mOuter)
        sAtEnd.Clear();
    // Asked of the outermost scope that names it, which no inner use outlives.
    if (mManagerDestroyAsked && mManager && !Names(mManager))
    {
        try
        {
            mManager->Destroy();
        }
        catch (...)
        {
            // Out of memory the manager stays; a destructor must not throw.
        }
    }
}

bool EkzObject::InUseScope::Names(const void* pAddress)
{
    for (const InUseScope* lScope = sInUse; lScope; lScope = lScope->mOuter)
    {
        if (lScope->mObjects[0] == pAddress || lScope->mObjects[1] == pAddress ||
            lScope->mManager == pAddress)
            return true;
    }
    return false;
}

bool EkzObject::InUseScope::AtEnd(void (*pFunction)(void*), void* pData)
{
    if (!sInUse)
        return false;
    for (int i = 0; i < sAtEnd.GetCount(); ++i)
    {
        if (sAtEnd[i].mFunction == pFunction && sAtEnd[i].mData == pData)
            return true;
    }
    sAtEnd.Add(AtEndCall{pFunction, pData});
    return true;
}

bool EkzObject::InUseScope::DeferManagerDestroy(EkzManager* pManager)
{
    InUseScope* lOutermost = nullptr;
    for (InUseScope* lScope = sInUse; lScope; lScope = lScope->mOuter)
    {
        if (lScope->mManager == pManager)
            lOutermost = lScope;
    }
    if (!lOutermost)
        return false;
    lOutermost->mManagerDestroyAsked = true;
    return true;
}

bool EkzObject::DeferDestroy(bool pRecursive)
{
    const Extra* lFound = FindExtra();
    if (lFound && lFound->mDeferredIndex >= 0)
        return true;
    try
    {
        Extra& lExtra = MakeExtra();
        const DeferredDestroy lEntry = {this, pRecursive};
        lExtra.mDeferredIndex = Deferred().Add(lEntry);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

namespace
{
// Whether the stretches of pBlock the bindings' image covers hold the image's bytes.
bool MatchesImage(const EkzPropertyBindings& pBindings, const void* pBlock)
{
    const char* lBlock = static_cast<const char*>(pBlock);
    const unsigned char* lImage = pBindings.mImage.GetArray();
    for (int i = 0; i < pBindings.mRuns.GetCount(); ++i)
    {
        const EkzPropertyBindings::Run& lRun = pBindings.mRuns[i];
        if (std::memcmp(lBlock + lRun.mOffset, lImage, lRun.mSize) != 0)
            return false;
        lImage += lRun.mSize;
    }
    return true;
}

// Lays out the bytes binding leaves in the fixed members: each member's bytes before its bound
// word as its constructor left them in pBlock (they depend on the layout only), then the word,
// later bindings over earlier ones as one by one they would be. Bytes no member holds are left
// out of every run. pStarts holds each fixed binding's member offset. Throws std::bad_alloc.
void MakeImage(EkzPropertyBindings& pBindings, const char* pBlock, const EkzArray<EkzUInt32>& pStarts)
{
    const int lCount = pBindings.mBindings.GetCount();
    EkzUInt32 lLow = 0xFFFFFFFFu, lHigh = 0;
    for (int i = 0; i < lCount; ++i)
    {
        const EkzPropertyBindings::Binding& lBinding = pBindings.mBindings[i];
        if (!lBinding.mFixed)
        {
            pBindings.mHandles.Add(lBinding);
            continue;
        }
        lLow = pStarts[i] < lLow ? pStarts[i] : lLow;
        const EkzUInt32 lEnd = lBinding.mOffset + static_cast<EkzUInt32>(sizeof(EkzUInt16));
        lHigh = lEnd > lHigh ? lEnd : lHigh;
    }
    if (lHigh <= lLow)
        return;
    const int lSpan = static_cast<int>(lHigh - lLow);
    EkzArray<unsigned char> lBytes, lCovered;
    lBytes.Resize(lSpan);
    lCovered.Resize(lSpan);
    for (int i = 0; i < lCount; ++i)
    {
        const EkzPropertyBindings::Binding& lBinding = pBindings.mBindings[i];
        if (!lBinding.mFixed)
            continue;
        const EkzUInt32 lStart = pStarts[i] - lLow;
        const EkzUInt32 lWordAt = lBinding.mOffset - lLow;
        std::memcpy(lBytes.GetArray() + lStart, pBlock + pStarts[i], lWordAt - lStart);
        std::memcpy(lBytes.GetArray() + lWordAt, &lBinding.mWord, sizeof(lBinding.mWord));
        std::memset(lCovered.GetArray() + lStart, 1, lWordAt - lStart + sizeof(lBinding.mWord));
    }
    pBindings.mImage.Reserve(lSpan);
    for (int lAt = 0; lAt < lSpan;)
    {
        if (!lCovered[lAt])
        {
            ++lAt;
            continue;
        }
        int lEnd = lAt;
        while (lEnd < lSpan && lCovered[lEnd])
            pBindings.mImage.Add(lBytes[lEnd++]);
        const EkzPropertyBindings::Run lRun = {lLow + static_cast<EkzUInt32>(lAt),
                                               static_cast<EkzUInt32>(lEnd - lAt)};
        pBindings.mRuns.Add(lRun);
        lAt = lEnd;
    }
}
} // namespace

void EkzObject::Construct(const EkzObject* pFrom)
{
    EkzClassId lClassId = GetClassId();
    EkzProperty lClassRoot = GetClassRootProperty();
    lClassId.ClassInstanceIncRef();
    const Allocation* lAllocation = sAllocation && sAllocation->mObject == this ? sAllocation : nullptr;
    // The page is made in the object's own storage.
    const auto lNewPage = [this](EkzPropertyPage* pInstanceOf)
    { return EkzProperty(EkzPropertyHandle(EkzPropertyPage::CreateIn(mPageStorage, pInstanceOf, this), 0)); };

    bool lForceSet = false;
    bool lOfClassPage = false;
    if (pFrom && lClassId.Is(pFrom->GetClassId()))
    {
        // A clone's page is an instance of its source's page.
        RootProperty = lNewPage(pFrom->RootProperty.mPropertyHandle.GetPage());
        mObjectFlags = pFrom->mObjectFlags;
    }
    else if (lClassId.GetRootClassDefaultPropertyHandle())
    {
        if (!lClassRoot.IsValid())
        {
            // The first instance since the last one went: its properties become the class's.
            lClassRoot = EkzProperty(EkzPropertyHandle::Create(lClassId.GetName(), eEkzUndefined));
            SetClassRootProperty(lClassRoot);
            lForceSet = true;
        }
        RootProperty = lNewPage(lClassRoot.mPropertyHandle.GetPage());
        lOfClassPage = true;
    }
    else
    {
        // Without a class record there is no class page to share: the object keeps its own.
        RootProperty = lNewPage(nullptr);
        lForceSet = true;
    }

    const EkzPropertyHandle& lRoot = RootProperty.mPropertyHandle;
    lRoot.SetPageDataPtr(this);

    // A class that only binds its fixed properties binds them from the class page, once an
    // object has found them all there. The first object of the class creates them instead.
    EkzPropertyPage* lClassPage = nullptr;
    if (lOfClassPage && !lForceSet && lAllocation && lAllocation->mConstruction == ePropertiesOnce)
        lClassPage = lClassRoot.mPropertyHandle.GetPage();
    if (lClassPage && !EkzPropertyRecorder::sCheckEveryObject && BindFromClass(*lAllocation, *lClassPage))
        return;
    // Any other object of the type the class's bindings are for starts from their id table,
    // current or not: its members find the same ids, and the construction copies the table
    // only where they differ.
    if (lAllocation && lClassRoot.IsValid())
    {
        const EkzPropertyBindings* lClassBindings = lClassRoot.mPropertyHandle.GetPage()->GetBindings();
        if (lClassBindings && lClassBindings->mIds && lClassBindings->mKey == lAllocation->mType)
        {
            EkzFixedPropertyOwner* lOwner = static_cast<EkzFixedPropertyOwner*>(this);
            if (!lOwner->mFixedIds)
            {
                lOwner->mFixedIds = lClassBindings->mIds;
                lOwner->mFixedIds->AddRef();
            }
        }
    }
    // A clone of an object of its own type starts from the source's table, bindings or none.
    if (lAllocation && pFrom && typeid(*pFrom) == *lAllocation->mType)
    {
        const EkzFixedPropertyOwner* lSource = dynamic_cast<const EkzFixedPropertyOwner*>(pFrom);
        EkzFixedPropertyOwner* lOwner = lSource ? static_cast<EkzFixedPropertyOwner*>(this) : nullptr;
        if (lSource && lSource->mFixedIds && !lOwner->mFixedIds)
        {
            lOwner->mFixedIds = lSource->mFixedIds;
            lOwner->mFixedIds->AddRef();
        }
    }

    const EkzUInt64 lInfoChanges = EkzPropertyPage::GetInfoChangeCount();
    EkzPropertyBindings* lBindings = nullptr;
    {
        const EkzPropertyRecorder lRecorder(lClassPage ? lAllocation->mBlock : nullptr,
                                            lAllocation ? lAllocation->mSize : 0);
        lRoot.BeginCreateOrFindProperty();
        try
        {
            ConstructProperties(lForceSet);
        }
        catch (...)
        {
            lRoot.EndCreateOrFindProperty();
            throw;
        }
        lRoot.EndCreateOrFindProperty();
        // Changing a description is more than binding.
        if (lClassPage && !lRecorder.HasFailed() && EkzPropertyPage::GetInfoChangeCount() == lInfoChanges)
            lBindings = MakeBindings(*lAllocation, *lClassPage, lRecorder.GetOffsets());
    }

    if (lForceSet && lClassRoot.IsValid())
        lRoot.PushPropertiesToParentInstance();

    if (!lBindings)
        return;
    const EkzPropertyBindings* lHeld = lClassPage->GetBindings();
    if (EkzPropertyRecorder::sCheckEveryObject && lHeld && lHeld->mKey == lBindings->mKey &&
        lHeld->mInfoChanges == EkzPropertyPage::GetBoundInfoChangeCount())
    {
        // The bindings an object would have been given must be those its construction made.
        bool lSame = lHeld->mBindings.GetCount() == lBindings->mBindings.GetCount();
        for (int i = 0; lSame && i < lHeld->mBindings.GetCount(); ++i)
        {
            const EkzPropertyBindings::Binding& lA = lHeld->mBindings[i];
            const EkzPropertyBindings::Binding& lB = lBindings->mBindings[i];
            lSame = lA.mOffset == lB.mOffset && lA.mId == lB.mId && lA.mOnPage == lB.mOnPage &&
                    lA.mFixed == lB.mFixed && lA.mWord == lB.mWord;
        }
        // So must the bytes the image would have stamped.
        lSame = lSame && MatchesImage(*lHeld, lAllocation->mBlock);
        if (!lSame)
            ++EkzPropertyRecorder::sMismatches;
        EkzDelete(lBindings);
        return;
    }
    lClassPage->SetBindings(lBindings);
}

bool EkzObject::BindFromClass(const Allocation& pAllocation, EkzPropertyPage& pClassPage)
{
    const EkzPropertyBindings* lBindings = pClassPage.GetBindings();
    if (!lBindings || lBindings->mKey != pAllocation.mType ||
        lBindings->mInfoChanges != EkzPropertyPage::GetBoundInfoChangeCount())
        return false;
    EkzPropertyPage* lPage = RootProperty.mPropertyHandle.GetPage();
    char* lBlock = static_cast<char*>(pAllocation.mBlock);
    if (lBindings->mIds)
    {
        // Bindings of the object's type hold ids only for an owner of members taking them.
        EkzFixedPropertyOwner* lOwner = static_cast<EkzFixedPropertyOwner*>(this);
        lOwner->mFixedIds = lBindings->mIds;
        lOwner->mFixedIds->AddRef();
    }
    // The fixed members come out of the image a few stretches at a time; only the handles,
    // which name the object's own page, are made one by one.
    const int lRunCount = lBindings->mRuns.GetCount();
    const EkzPropertyBindings::Run* lRuns = lBindings->mRuns.GetArray();
    const unsigned char* lImage = lBindings->mImage.GetArray();
    for (int i = 0; i < lRunCount; ++i)
    {
        std::memcpy(lBlock + lRuns[i].mOffset, lImage, lRuns[i].mSize);
        lImage += lRuns[i].mSize;
    }
    const int lCount = lBindings->mHandles.GetCount();
    const EkzPropertyBindings::Binding* lEntries = lBindings->mHandles.GetArray();
    for (int i = 0; i < lCount; ++i)
    {
        const EkzPropertyBindings::Binding& lBinding = lEntries[i];
        EkzProperty* lMember = reinterpret_cast<EkzProperty*>(lBlock + lBinding.mOffset);
        lMember->mPropertyHandle = EkzPropertyHandle(lBinding.mOnPage ? lPage : nullptr, lBinding.mId);
    }
    return true;
}

EkzPropertyBindings* EkzObject::MakeBindings(const Allocation& pAllocation, const EkzPropertyPage& pClassPage,
                                             const EkzArray<EkzUInt32>& pOffsets) const
{
    const EkzPropertyPage* lPage = RootProperty.mPropertyHandle.GetPage();
    // Everything found in a class page that stands alone, and nothing made or changed here.
    // A held member handle was more than bound, or was reached by reference, which the
    // recorder does not see.
    if (!lPage || lPage->GetInstanceOf() != &pClassPage || pClassPage.GetInstanceOf() ||
        lPage->HasLocalEntries() || HasHeldMembers())
        return nullptr;
    const char* lBlock = static_cast<const char*>(pAllocation.mBlock);
    EkzPropertyBindings* lBindings = nullptr;
    bool lClassIds = false;
    try
    {
        lBindings = EkzNew<EkzPropertyBindings>();
        lBindings->mKey = pAllocation.mType;
        lBindings->mBindings.Reserve(pOffsets.GetCount());
        EkzArray<EkzUInt32> lStarts;
        lStarts.Reserve(pOffsets.GetCount());
        for (int i = 0; i < pOffsets.GetCount(); ++i)
        {
            const bool lFixed = (pOffsets[i] & EkzPropertyRecorder::kFixedMember) != 0;
            const EkzUInt32 lOffset = pOffsets[i] & ~EkzPropertyRecorder::kFixedMember;
            const EkzPropertyHandle lHandle =
                lFixed ? reinterpret_cast<const EkzFixedProperty*>(lBlock + lOffset)->GetHandle()
                       : reinterpret_cast<const EkzProperty*>(lBlock + lOffset)->mPropertyHandle;
            const int lId = lHandle.GetId();
            // A handle on another page, or on a property the class page lacks, is more than a
            // binding of the class's properties; so is one a fixed member cannot hold itself.
            const bool lOnPage = lHandle.GetPage() == lPage;
            if ((!lOnPage && lHandle.GetPage()) ||
                (lOnPage && lId > 0 && !pClassPage.GetPropertyEntry(lId)) ||
                (lFixed && !EkzFixedProperty::CanBind(lOnPage, lId)))
            {
                EkzDelete(lBindings);
                return nullptr;
            }
            std::ptrdiff_t lAt = 0;
            EkzUInt16 lWord = 0;
            if (lFixed)
            {
                const EkzFixedProperty* lMember = reinterpret_cast<const EkzFixedProperty*>(lBlock + lOffset);
                lMember->BoundWord(lId, lAt, lWord);
                lClassIds = lClassIds || lMember->HasClassId();
            }
            const EkzPropertyBindings::Binding lBinding = {lOffset + static_cast<EkzUInt32>(lAt), lId, lOnPage, lFixed,
                                                           lWord};
            lBindings->mBindings.Add(lBinding);
            lStarts.Add(lOffset);
        }
        MakeImage(*lBindings, lBlock, lStarts);
        if (lClassIds)
        {
            // Later objects read these members' ids from the object's table.
            EkzFixedIdTable* lIds = static_cast<const EkzFixedPropertyOwner*>(this)->mFixedIds;
            if (!lIds)
            {
                EkzDelete(lBindings);
                return nullptr;
            }
            lBindings->mIds = lIds;
            lIds->AddRef();
        }
    }
    catch (const std::bad_alloc&)
    {
        // Only a shortcut: the next object runs the construction again.
        EkzDelete(lBindings);
        return nullptr;
    }
    return lBindings;
}

// ---------------------------------------------------------------------------
// Fixed property members.

EkzFixedIdTable* EkzFixedIdTable::Create(int pFirst, int pCount, const EkzFixedIdTable* pFrom)
{
    if (pCount < 0)
        pCount = 0;
    void* lBlock = EkzMalloc(sizeof(EkzFixedIdTable) + static_cast<size_t>(pCount) * sizeof(EkzUInt16));
    if (!lBlock)
        throw std::bad_alloc();
    EkzFixedIdTable* lTable = new (lBlock) EkzFixedIdTable();
    lTable->mRefs = 1;
    lTable->mFirst = pFirst;
    lTable->mCount = pCount;
    for (int i = 0; i < pCount; ++i)
        lTable->Ids()[i] = 0xFFFF;
    if (pFrom)
    {
        const int lFrom = pFrom->mFirst > pFirst ? pFrom->mFirst : pFirst;
        const int lEndFrom = pFrom->mFirst + pFrom->mCount;
        const int lEnd = lEndFrom < pFirst + pCount ? lEndFrom : pFirst + pCount;
        if (lEnd > lFrom)
            std::memcpy(lTable->Ids() + (lFrom - pFirst), pFrom->Ids() + (lFrom - pFrom->mFirst),
                        static_cast<size_t>(lEnd - lFrom) * sizeof(EkzUInt16));
    }
    return lTable;
}

void EkzFixedIdTable::Release()
{
    if (__atomic_sub_fetch(&mRefs, 1, __ATOMIC_ACQ_REL) == 0)
    {
        this->~EkzFixedIdTable();
        EkzFree(this);
    }
}

EkzFixedPropertyOwner::~EkzFixedPropertyOwner()
{
    if (mFixedIds)
        mFixedIds->Release();
}

EkzPropertyBindings::~EkzPropertyBindings()
{
    if (mIds)
        mIds->Release();
}

EkzPropertyHandle EkzFixedProperty::HeldHandle() const
{
    const EkzProperty* lHeld = FindEntry();
    return lHeld ? lHeld->GetPropertyHandle() : EkzPropertyHandle();
}

namespace
{
// Held entries are made while other threads may read the same object: they are made one at a
// time and published whole, and never removed before the object goes.
std::mutex gsHeldMembersLock;
} // namespace

bool EkzFixedProperty::IsHeld() const
{
    if (HasClassId())
        return (__atomic_load_n(&mWord, __ATOMIC_ACQUIRE) & kClassIdsHeld) != 0;
    return (__atomic_load_n(&static_cast<const EkzOwnIdFixedProperty*>(this)->mId, __ATOMIC_ACQUIRE) & kHeld) != 0;
}

void EkzFixedProperty::MarkHeld()
{
    if (HasClassId())
        __atomic_store_n(&mWord, static_cast<EkzUInt16>(GetWord() | kClassIdsHeld), __ATOMIC_RELEASE);
    else
        __atomic_store_n(&static_cast<EkzOwnIdFixedProperty*>(this)->mId, kHeld, __ATOMIC_RELEASE);
}

void EkzFixedProperty::RefuseOffset()
{
    throw std::length_error("a fixed property member lies too far into its object");
}

EkzProperty* EkzFixedProperty::FindEntry() const
{
    if (!IsHeld())
        return nullptr;
    const EkzUInt32 lOffset = static_cast<EkzUInt32>(OffsetOf(GetWord()));
    for (EkzObject::HeldMember* lEntry = __atomic_load_n(&GetOwner()->mHeldMembers, __ATOMIC_ACQUIRE); lEntry;
         lEntry = lEntry->mNext)
    {
        if (lEntry->mOffset == lOffset)
            return lEntry->mProperty;
    }
    return nullptr;
}

namespace
{
// The slots an id table grows by.
const int kGrowth = 16;
} // namespace

bool EkzFixedProperty::SetClassId(int pId)
{
    EkzFixedPropertyOwner* lOwner = static_cast<EkzFixedPropertyOwner*>(GetOwner());
    EkzFixedIdTable* lTable = lOwner->mFixedIds;
    const int lSlot = mWord >> 2;
    if (!lTable || !lTable->Covers(lSlot) || lTable->GetId(lSlot) != pId)
    {
        // Only the owner's own construction changes its ids: nobody reads the owner yet, and a
        // table shared with others is copied first.
        if (tlConstructing != lOwner)
            return false;
        if (!lTable || lTable->IsShared() || !lTable->Covers(lSlot))
        {
            // Sized by the slots the members take, grown by a few at once: a construction
            // giving many members their ids makes few tables.
            int lFirst = lSlot;
            int lEnd = lSlot + 1;
            if (lTable)
            {
                const int lOldEnd = lTable->GetFirst() + lTable->GetCount();
                lFirst = lTable->GetFirst() < lFirst ? lTable->GetFirst() : lFirst;
                lEnd = lOldEnd > lEnd ? lOldEnd : lEnd;
                if (!lTable->Covers(lSlot))
                {
                    if (lSlot < lTable->GetFirst())
                        lFirst = lSlot - kGrowth > 0 ? lSlot - kGrowth : 0;
                    else
                        lEnd = lSlot + kGrowth;
                }
            }
            else
                lEnd = lSlot + kGrowth;
            EkzFixedIdTable* lOwn = EkzFixedIdTable::Create(lFirst, lEnd - lFirst, lTable);
            if (lTable)
                lTable->Release();
            lOwner->mFixedIds = lTable = lOwn;
        }
        lTable->SetId(lSlot, static_cast<EkzUInt16>(pId));
    }
    mWord = static_cast<EkzUInt16>(mWord & ~kClassIdsHeld);
    return true;
}

bool EkzFixedProperty::SetWithoutEntry(const EkzPropertyHandle& pHandle)
{
    if (EkzProperty* lHeld = FindEntry())
    {
        lHeld->mPropertyHandle = pHandle;
        return true;
    }
    const int lId = pHandle.GetId();
    if (pHandle.GetPage() && pHandle.GetPage() == GetOwner()->RootProperty.mPropertyHandle.GetPage() &&
        lId >= 0 && lId < kHeld)
    {
        if (!HasClassId())
        {
            static_cast<EkzOwnIdFixedProperty*>(this)->mId = static_cast<EkzUInt16>(lId);
            return true;
        }
        if (SetClassId(lId))
            return true;
    }
    if (pHandle == EkzPropertyHandle())
    {
        if (HasClassId())
            mWord = static_cast<EkzUInt16>(mWord | kClassIdsHeld);
        else
            static_cast<EkzOwnIdFixedProperty*>(this)->mId = kHeld;
        return true;
    }
    return false;
}

EkzProperty& EkzFixedProperty::MakeEntry(const EkzPropertyHandle& pHandle, MakeTyped pMake) const
{
    EkzObject::HeldMember* lEntry =
        static_cast<EkzObject::HeldMember*>(EkzMalloc(sizeof(EkzObject::HeldMember)));
    if (!lEntry)
        throw std::bad_alloc();
    const std::lock_guard<std::mutex> lLock(gsHeldMembersLock);
    // Two readers of one object taking the member by reference at once get one entry.
    if (EkzProperty* lHeld = FindEntry())
    {
        EkzFree(lEntry);
        if (lHeld->mPropertyHandle != pHandle)
            lHeld->mPropertyHandle = pHandle;
        return *lHeld;
    }
    EkzObject* lOwner = GetOwner();
    lEntry->mProperty = pMake(lEntry->mStorage, pHandle);
    lEntry->mOffset = static_cast<EkzUInt32>(OffsetOf(GetWord()));
    lEntry->mNext = lOwner->mHeldMembers;
    __atomic_store_n(&lOwner->mHeldMembers, lEntry, __ATOMIC_RELEASE);
    const_cast<EkzFixedProperty*>(this)->MarkHeld();
    return *lEntry->mProperty;
}

EkzProperty& EkzFixedProperty::Held(MakeTyped pMake) const
{
    if (EkzProperty* lHeld = FindEntry())
        return *lHeld;
    return MakeEntry(GetHandle(), pMake);
}

void EkzFixedProperty::NoteAssigned() const
{
    EkzPropertyRecorder::NoteAssigned(this);
}

void EkzObject::ConstructProperties(bool) {}

void EkzObject::Destruct(bool pRecursive)
{
    // The peripheral keys what it holds by address: a later object at this address must not
    // find this one's content.
    EkzPeripheral::ForgetContentOf(this);

    // A half-made object (its construction ran out of memory) has no page and no links: going
    // through the criteria would only allocate again on the way out.
    if (!mWipeMode && RootProperty.IsValid())
    {
        // Sources that the ownership rule gives to this object die with it. Destroying one may
        // destroy others: the count is read again at every step.
        // The plain list is walked (an object's source is the root property of another
        // object): a filtered walk would build criteria and views, which may fail for want of
        // memory on this way out.
        for (int i = 0; i < RootProperty.GetSrcCount();)
        {
            const EkzProperty lSourceEnd = RootProperty.GetSrc(i);
            EkzObject* lSource =
                lSourceEnd.GetPropertyHandle().IsRoot() ? lSourceEnd.GetEkzObject() : nullptr;
            if (lSource && mManager && !IsBeingDestroyed(lSource) &&
                mManager->CanAutoDestroySrcObject(this, lSource, pRecursive))
            {
                if (sDestroyDepth >= kDeepestDestroy && lSource->DeferDestroy(pRecursive))
                    ++i;
                else
                    lSource->Destroy(pRecursive);
            }
            else
                ++i;
        }
        RootProperty.DisconnectAllSrc();
        RootProperty.DisconnectAllDst();
    }

    if (Extra* lExtra = FindExtra())
    {
        EkzFree(lExtra->mUserData);
        lExtra->mUserData = nullptr;
        lExtra->mUserDataCount = 0;
    }

    RootProperty.mPropertyHandle.Destroy();

    EkzClassId lClassId = GetClassId();
    if (lClassId.ClassInstanceDecRef() == 0)
    {
        EkzPropertyHandle* lClassRoot = lClassId.GetRootClassDefaultPropertyHandle();
        if (lClassRoot)
            lClassRoot->Destroy();
    }
}

void EkzObject::SetWipeMode(bool pState)
{
    mWipeMode = pState;
}

bool EkzObject::GetWipeMode()
{
    return mWipeMode;
}

// ---------------------------------------------------------------------------
// Copies and clones.

EkzObject& EkzObject::Copy(const EkzObject& pObject)
{
    if (!Copyable(pObject))
        return *this;
    mName = pObject.mName;
    NameChanged();
    CopyPropertiesFrom(pObject);
    return *this;
}

EkzObject* EkzObject::Clone(ECloneType pCloneType, EkzObject* pContainer, void*) const
{
    const EkzObject* lFrom = nullptr;
    switch (pCloneType)
    {
    case eDeepClone:
        break;
    case eReferenceClone:
        lFrom = this;
        break;
    default:
        return nullptr;
    }
    if (!mManager)
        return nullptr;
    EkzObject* lClone = mManager->CreateNewObjectFromClassId(GetClassId(), GetName(), pContainer, lFrom);
    if (!lClone)
        return nullptr;
    try
    {
        lClone->Copy(*this);
    }
    catch (...)
    {
        lClone->Destroy();
        throw;
    }
    return lClone;
}

bool EkzObject::Copyable(const EkzObject& pObject) const
{
    return &pObject != this && GetClassId() == pObject.GetClassId();
}

void EkzObject::CopyPropertiesFrom(const EkzObject& pObject)
{
    CopyPropertyTree(RootProperty, pObject.RootProperty);
}

void EkzObject::ResetProperties()
{
    const EkzProperty lClassRoot = GetClassRootProperty();
    // A page that holds nothing of its own reads every value from the class page: copying them
    // back would set each to itself, which changes nothing (a new object, most of all).
    const EkzPropertyPage* lPage = RootProperty.mPropertyHandle.GetPage();
    if (lPage && lClassRoot.IsValid() && lPage->GetInstanceOf() == lClassRoot.mPropertyHandle.GetPage() &&
        !lPage->HasLocalEntries())
        return;
    CopyPropertyTree(RootProperty, lClassRoot);
}

int EkzObject::GetFlatPropertyCount() const
{
    const EkzPropertyHandle& lRoot = RootProperty.mPropertyHandle;
    int lCount = 0;
    for (EkzPropertyHandle lProperty = lRoot.GetFirstDescendent(); lProperty.Valid();
         lProperty = lRoot.GetNextDescendent(lProperty))
        ++lCount;
    return lCount;
}

bool EkzObject::operator==(const EkzObject& pObject) const
{
    if (GetClassId() != pObject.GetClassId() || GetFlatPropertyCount() != pObject.GetFlatPropertyCount())
        return false;

    const EkzPropertyHandle& lRoot = RootProperty.mPropertyHandle;
    const EkzPropertyHandle& lOtherRoot = pObject.RootProperty.mPropertyHandle;
    EkzPropertyHandle lOtherHandle = lOtherRoot.GetFirstDescendent();
    for (EkzPropertyHandle lHandle = lRoot.GetFirstDescendent(); lHandle.Valid();
         lHandle = lRoot.GetNextDescendent(lHandle))
    {
        const EkzProperty lThis(lHandle);
        EkzProperty lOther(lOtherHandle);
        if (lOtherHandle.Valid())
            lOtherHandle = lOtherRoot.GetNextDescendent(lOtherHandle);

        const EEkzType lType = lThis.GetPropertyDataType().GetType();
        if (lType == eEkzReference)
            continue;
        if (!lOther.IsValid() || std::strcmp(lThis.GetNameAsCStr(), lOther.GetNameAsCStr()) != 0)
        {
            lOther = pObject.RootProperty.Find(lThis.GetNameAsCStr(), lThis.GetPropertyDataType(), true);
            if (!lOther.IsValid())
                return false;
        }
        // A compound holds no value of its own: only its presence counts.
        if (lType != eEkzUndefined && !lThis.CompareValue(lOther))
            return false;
    }
    return true;
}

bool EkzObject::operator!=(const EkzObject& pObject) const
{
    return !(*this == pObject);
}

void EkzObject::WipeAllConnections()
{
    if (RootProperty.IsValid())
        RootProperty.mPropertyHandle.WipeAllConnections();
}

// ---------------------------------------------------------------------------
// Class queries.

void EkzObject::SetRuntimeClassId(const EkzClassId& pClassId)
{
    // An object made as its own class answers that class without keeping it: most objects are.
    Extra* lExtra = FindExtra();
    if (!lExtra && (!pClassId.IsValid() || pClassId == GetClassId()))
        return;
    (lExtra ? *lExtra : MakeExtra()).mRuntimeClassId = pClassId;
}

void* EkzObject::GetClassExtra() const
{
    const Extra* lExtra = FindExtra();
    return lExtra ? lExtra->mClassExtra : nullptr;
}

void EkzObject::SetClassExtra(void* pBlock)
{
    Extra* lExtra = FindExtra();
    if (!lExtra && !pBlock)
        return;
    (lExtra ? *lExtra : MakeExtra()).mClassExtra = pBlock;
}

EkzClassId EkzObject::HeldRuntimeClassId() const
{
    const Extra* lExtra = FindExtra();
    return lExtra && lExtra->mRuntimeClassId.IsValid() ? lExtra->mRuntimeClassId : GetClassId();
}

bool EkzObject::IsRuntime(const EkzClassId& pClassId) const
{
    return GetRuntimeClassId().Is(pClassId);
}

bool EkzObject::IsRuntimePlug() const
{
    return GetRuntimeClassId() != GetClassId();
}

EkzProperty EkzObject::GetClassRootProperty() const
{
    const EkzPropertyHandle* lHandle = GetClassId().GetRootClassDefaultPropertyHandle();
    return lHandle ? EkzProperty(*lHandle) : EkzProperty();
}

void EkzObject::SetClassRootProperty(EkzProperty& pProperty)
{
    EkzPropertyHandle* lHandle = GetClassId().GetRootClassDefaultPropertyHandle();
    if (lHandle)
        *lHandle = pProperty.mPropertyHandle;
}

const char* EkzObject::GetTypeName() const
{
    return EkzOrEmpty(GetRuntimeClassId().GetEkzFileSubTypeName());
}

EkzStringList EkzObject::GetTypeFlags() const
{
    return EkzStringList();
}

// ---------------------------------------------------------------------------
// Names.

void EkzObject::SetName(const char* pName)
{
    mName.SetCurrentName(pName);
    NameChanged();
}

void EkzObject::NameChanged()
{
}

const char* EkzObject::GetName() const
{
    return mName.GetCurrentName();
}

EkzString EkzObject::GetNameWithoutNameSpacePrefix() const
{
    return EkzString(mName.GetCurrentName());
}

void EkzObject::SetInitialName(const char* pName)
{
    mName.SetInitialName(pName);
    NameChanged();
}

const char* EkzObject::GetInitialName() const
{
    return mName.GetInitialName();
}

void EkzObject::SetNameSpace(EkzString pNameSpace)
{
    mName.SetNameSpace(pNameSpace.Buffer());
}

EkzString EkzObject::GetNameSpaceOnly() const
{
    return EkzString(mName.GetNameSpace());
}

EkzString EkzObject::GetNameOnly() const
{
    EkzString lName(mName.GetCurrentName());
    const char* lNameSpace = mName.GetNameSpace();
    // The separator after the namespace goes with it; a name that does not hold the namespace
    // keeps every character.
    if (lNameSpace[0] && lName.FindAndReplace(lNameSpace, "", 0))
        lName = lName.Mid(1);
    return lName;
}

EkzArray<EkzString*> EkzObject::GetNameSpaceArray(char pSeparator) const
{
    return mName.GetNameSpaceArray(pSeparator);
}

EkzString EkzObject::GetNameSpacePrefix() const
{
    return EkzString(EkzOrEmpty(GetRuntimeClassId().GetObjectTypePrefix()));
}

EkzString EkzObject::GetNameWithNameSpacePrefix() const
{
    return GetNameSpacePrefix() + mName.GetCurrentName();
}

EkzString EkzObject::RemovePrefix(const char* pName)
{
    if (!pName)
        return EkzString();
    const char* lLast = std::strrchr(pName, ':');
    return EkzString(lLast ? lLast + 1 : pName);
}

EkzString EkzObject::StripPrefix(EkzString& pName)
{
    return StripPrefix(pName.Buffer());
}

EkzString EkzObject::StripPrefix(const char* pName)
{
    if (!pName)
        return EkzString();
    const char* lFirst = std::strstr(pName, "::");
    return EkzString(lFirst ? lFirst + 2 : pName);
}

// ---------------------------------------------------------------------------
// Flags, id, selection.

void EkzObject::SetObjectFlags(EObjectFlag pFlags, bool pValue)
{
    if (pValue)
        mObjectFlags |= static_cast<EkzUInt32>(pFlags);
    else
        mObjectFlags &= ~static_cast<EkzUInt32>(pFlags);
}

bool EkzObject::GetObjectFlags(EObjectFlag pFlags) const
{
    return (mObjectFlags & static_cast<EkzUInt32>(pFlags)) != 0;
}

EkzUInt32 EkzObject::GetAllObjectFlags() const
{
    return mObjectFlags;
}

void EkzObject::SetAllObjectFlags(EkzUInt32 pFlags)
{
    mObjectFlags = pFlags;
}

const EkzUInt64& EkzObject::GetUniqueID() const
{
    return mUniqueId;
}

bool EkzObject::GetSelected()
{
    return GetObjectFlags(eSelected);
}

void EkzObject::SetSelected(bool pSelected)
{
    SetObjectFlags(eSelected, pSelected);
}

// ---------------------------------------------------------------------------
// User data.

void EkzObject::SetUserDataPtr(const EkzUInt64& pUserID, void* pUserData)
{
    Extra* lFound = FindExtra();
    const int lCount = lFound ? lFound->mUserDataCount : 0;
    for (int i = 0; i < lCount; ++i)
    {
        if (lFound->mUserData[i].mId == pUserID)
        {
            lFound->mUserData[i].mPtr = pUserData;
            return;
        }
    }
    if (lCount == INT_MAX)
        return;
    const size_t lSize = EkzAllocSize(static_cast<size_t>(lCount) + 1, sizeof(UserDataEntry));
    Extra& lExtra = MakeExtra();
    lExtra.mUserData = static_cast<UserDataEntry*>(EkzRealloc(lExtra.mUserData, lSize));
    lExtra.mUserData[lCount].mId = pUserID;
    lExtra.mUserData[lCount].mPtr = pUserData;
    ++lExtra.mUserDataCount;
}

void* EkzObject::GetUserDataPtr(const EkzUInt64& pUserID) const
{
    const Extra* lFound = FindExtra();
    const int lCount = lFound ? lFound->mUserDataCount : 0;
    for (int i = 0; i < lCount; ++i)
    {
        if (lFound->mUserData[i].mId == pUserID)
            return lFound->mUserData[i].mPtr;
    }
    return nullptr;
}

EkzObject::Extra& EkzObject::MakeExtra()
{
    if (Extra* lFound = FindExtra())
        return *lFound;
    Extra* lExtra = EkzNew<Extra>();
    lExtra->mLink.mProperty = nullptr;
    lExtra->mLink.mOffset = kExtraOffset;
    const std::lock_guard<std::mutex> lLock(gsHeldMembersLock);
    lExtra->mLink.mNext = mHeldMembers;
    __atomic_store_n(&mHeldMembers, &lExtra->mLink, __ATOMIC_RELEASE);
    return *lExtra;
}

EkzObject::Extra* EkzObject::FindExtra() const
{
    for (HeldMember* lEntry = __atomic_load_n(&mHeldMembers, __ATOMIC_ACQUIRE); lEntry; lEntry = lEntry->mNext)
    {
        if (lEntry->mOffset == kExtraOffset)
            return reinterpret_cast<Extra*>(lEntry);
    }
    return nullptr;
}

bool EkzObject::HasHeldMembers() const
{
    for (const HeldMember* lEntry = mHeldMembers; lEntry; lEntry = lEntry->mNext)
    {
        if (lEntry->mOffset != kExtraOffset)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Manager. What an object finds of its documents, scene, library, implementations and messages
// is defined beside those classes, in the layers above.

EkzManager* EkzObject::GetEkzManager() const
{
    return mManager;
}

int EkzObject::Compare(EkzObject*)
{
    return 0;
}

// ---------------------------------------------------------------------------
// References.

bool EkzObject::IsAReferenceTo() const
{
    return RootProperty.mPropertyHandle.IsAReferenceTo();
}

EkzObject* EkzObject::GetReferenceTo() const
{
    if (!IsAReferenceTo())
        return nullptr;
    return static_cast<EkzObject*>(RootProperty.mPropertyHandle.GetReferenceTo());
}

bool EkzObject::IsReferencedBy() const
{
    return RootProperty.mPropertyHandle.IsReferencedBy();
}

int EkzObject::GetReferencedByCount() const
{
    return RootProperty.mPropertyHandle.GetReferencedByCount();
}

int EkzObject::GetReferencedBy(EkzArray<EkzObject*>& pReferencedBy) const
{
    EkzArray<void*> lList;
    RootProperty.mPropertyHandle.GetReferencedBy(lList);
    for (int i = 0; i < lList.GetCount(); ++i)
        pReferencedBy.Add(static_cast<EkzObject*>(lList.GetAt(i)));
    return pReferencedBy.GetCount();
}

EkzObject* EkzObject::GetReferencedBy(int pIndex) const
{
    return static_cast<EkzObject*>(RootProperty.mPropertyHandle.GetReferencedBy(pIndex));
}

// ---------------------------------------------------------------------------
// Content.

bool EkzObject::ContentWriteTo(EkzStream&) const
{
    return false;
}

bool EkzObject::ContentReadFrom(const EkzStream&)
{
    return false;
}

void EkzObject::ContentClear() {}

int EkzObject::ContentUnload()
{
    // The peripheral may destroy this object, its document or the manager.
    const InUseScope lUse(this, EkzClassBinding::AsObject(GetDocument()));
    EkzPeripheral* lPeripheral = GetPeripheral();
    if (!lPeripheral)
        return 0;
    if (!ContentIsLoaded())
        return 2;
    if (mContentLockCount > 0)
    {
        --mContentLockCount;
        if (mContentLockCount > 0)
            return 0;
    }
    if (!lPeripheral->UnloadContentOf(this))
        return 0;
    ContentClear();
    SetObjectFlags(eContentLoaded, false);
    return 1;
}

int EkzObject::ContentLoad()
{
    const InUseScope lUse(this, EkzClassBinding::AsObject(GetDocument()));
    EkzPeripheral* lPeripheral = GetPeripheral();
    if (!lPeripheral)
        return 0;
    if (ContentIsLoaded())
    {
        ContentIncrementLockCount();
        return 2;
    }
    if (!lPeripheral->LoadContentOf(this))
        return 0;
    ContentIncrementLockCount();
    SetObjectFlags(eContentLoaded, true);
    return 1;
}

bool EkzObject::ContentIsLoaded() const
{
    return GetObjectFlags(eContentLoaded);
}

void EkzObject::ContentIncrementLockCount()
{
    ++mContentLockCount;
}

void EkzObject::ContentDecrementLockCount()
{
    if (mContentLockCount > 0)
        --mContentLockCount;
}

bool EkzObject::ContentIsLocked() const
{
    return mContentLockCount > 0;
}

// ---------------------------------------------------------------------------
// Messages, texts, URL.

const char* EkzObject::Localize(const char* pID, const char* pDefault) const
{
    if (mManager)
        return mManager->Localize(pID, pDefault);
    return pDefault ? pDefault : pID;
}

EkzString EkzObject::GetUrl() const
{
    EkzString lUrl;
    const EkzProperty lProperty = RootProperty.Find("Url");
    if (lProperty.IsValid())
        lProperty.Get(&lUrl, eEkzString);
    return lUrl;
}

bool EkzObject::SetUrl(const char* pUrl)
{
    EkzProperty lProperty = RootProperty.Find("Url");
    if (!lProperty.IsValid())
        return false;
    const EkzString lUrl(EkzOrEmpty(pUrl));
    return lProperty.Set(&lUrl, eEkzString);
}

void EkzObject::Compact() {}

// ---------------------------------------------------------------------------
// Hooks.

bool EkzObject::PropertyNotify(EPropertyNotifyType pType, EkzProperty& pProperty)
{
    if (pType == ePropertySet)
    {
        const EkzObjectPropertyChanged lEvent(pProperty);
        Emit(lEvent);
    }
    return true;
}
