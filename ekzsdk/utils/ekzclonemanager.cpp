#include "ekzsdk/utils/ekzclonemanager.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzdeformer.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayercontainer.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/internal/ekzdeformerhelpers.h"
#include "ekzsdk/scene/internal/ekzclonesetaccess.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/scene/shading/ekztexture.h"
#include "ekzsdk/utils/internal/ekzdependentswalk.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace
{
typedef EkzSet<EkzObject*> ObjectIndex;

// Addresses looked up in constant time, each with a value: open addressing over a power of two
// of slots, at most half full. A null address is never held. Out of memory it throws.
class AddressIndex
{
public:
    AddressIndex() : mSlots(nullptr), mMask(0), mCount(0) {}
    ~AddressIndex() { EkzFree(mSlots); }
    AddressIndex(const AddressIndex&) = delete;
    AddressIndex& operator=(const AddressIndex&) = delete;

    // Room for this many addresses without growing.
    void Reserve(int pCount)
    {
        if (pCount > 0 && static_cast<size_t>(pCount) * 2 > SlotCount())
            Grow(pCount);
    }

    // False when the address is held already; its value then stays.
    bool Insert(const void* pKey, void* pValue = nullptr)
    {
        if (!pKey)
            return false;
        Reserve(mCount + 1);
        Slot* lSlot = Probe(pKey);
        if (lSlot->mKey)
            return false;
        lSlot->mKey = pKey;
        lSlot->mValue = pValue;
        ++mCount;
        return true;
    }

    bool Contains(const void* pKey) const { return mSlots && pKey && Probe(pKey)->mKey; }

    // The address's value; null when it is not held.
    void* Get(const void* pKey) const
    {
        if (!mSlots || !pKey)
            return nullptr;
        const Slot* lSlot = Probe(pKey);
        return lSlot->mKey ? lSlot->mValue : nullptr;
    }

private:
    struct Slot
    {
        const void* mKey;
        void* mValue;
    };

    size_t SlotCount() const { return mSlots ? mMask + 1 : 0; }

    static size_t Hash(const void* pKey)
    {
        const EkzUInt64 lKey = static_cast<EkzUInt64>(reinterpret_cast<uintptr_t>(pKey));
        return static_cast<size_t>((lKey ^ (lKey >> 29)) * 0x9E3779B97F4A7C15ull >> 32);
    }

    Slot* Probe(const void* pKey) const
    {
        size_t i = Hash(pKey) & mMask;
        while (mSlots[i].mKey && mSlots[i].mKey != pKey)
            i = (i + 1) & mMask;
        return &mSlots[i];
    }

    void Grow(int pCount)
    {
        size_t lSlots = 16;
        while (lSlots < static_cast<size_t>(pCount) * 2)
        {
            if (lSlots > (SIZE_MAX / sizeof(Slot)) / 4)
                throw std::bad_alloc();
            lSlots *= 2;
        }
        Slot* lNew = static_cast<Slot*>(EkzCalloc(lSlots, sizeof(Slot)));
        if (!lNew)
            throw std::bad_alloc();
        Slot* lOld = mSlots;
        const size_t lOldSlots = SlotCount();
        mSlots = lNew;
        mMask = lSlots - 1;
        for (size_t i = 0; i < lOldSlots; ++i)
        {
            if (lOld[i].mKey)
                *Probe(lOld[i].mKey) = lOld[i];
        }
        EkzFree(lOld);
    }

    Slot* mSlots;
    size_t mMask;
    int mCount;
};

// The objects a dependents walk meets, in the order met, with an index of them; the curve
// nodes among them as well when asked, told apart while the walk has each object at hand.
class FoundRecord
{
public:
    explicit FoundRecord(bool pListCurveNodes) : mListCurveNodes(pListCurveNodes) {}

    bool Insert(EkzObject* pObject)
    {
        if (!mIndex.Insert(pObject))
            return false;
        mObjects.Add(pObject);
        if (mListCurveNodes && pObject->Is<EkzAnimCurveNode>())
            mCurveNodes.Add(pObject);
        return true;
    }

    bool Contains(EkzObject* pObject) const { return mIndex.Contains(pObject); }

    EkzArray<EkzObject*>& GetObjects() { return mObjects; }
    const EkzArray<EkzObject*>& GetCurveNodes() const { return mCurveNodes; }

private:
    const bool mListCurveNodes;
    AddressIndex mIndex;
    EkzArray<EkzObject*> mObjects;
    EkzArray<EkzObject*> mCurveNodes;
};

int CompareAddresses(const void* pA, const void* pB)
{
    const std::uintptr_t lA = reinterpret_cast<std::uintptr_t>(*static_cast<EkzObject* const*>(pA));
    const std::uintptr_t lB = reinterpret_cast<std::uintptr_t>(*static_cast<EkzObject* const*>(pB));
    return lA < lB ? -1 : lA > lB ? 1 : 0;
}

// Finds the entries of a set during the second pass of a job, when clone operations no longer
// add any: through an index of the set as it stood when indexed, or through the set itself
// when it is not indexed or its size changed since.
class EntryFinder
{
public:
    typedef EkzCloneManager::CloneSet CloneSet;

    explicit EntryFinder(const CloneSet& pSet) : mSet(pSet), mIndexedSize(-1) {}

    void Index()
    {
        mIndex.Reserve(mSet.GetSize());
        for (const CloneSet::RecordType* lEntry = mSet.Minimum(); lEntry; lEntry = lEntry->Successor())
            mIndex.Insert(lEntry->GetKey(), const_cast<CloneSet::RecordType*>(lEntry));
        mIndexedSize = mSet.GetSize();
    }

    const CloneSet::RecordType* Find(EkzObject* pObject) const
    {
        if (mIndexedSize == mSet.GetSize())
            return static_cast<const CloneSet::RecordType*>(mIndex.Get(pObject));
        return mSet.Find(pObject);
    }

private:
    const CloneSet& mSet;
    AddressIndex mIndex;
    int mIndexedSize;
};

bool HasDestinationOfClass(const EkzObject& pObject, const EkzClassId& pClassId)
{
    return pObject.RootProperty.GetDstObjectOfClass(pClassId, 0) != nullptr;
}

// The first blend shape of the channel is attached to a geometry.
bool ChannelOnGeometry(const EkzObject& pChannel)
{
    const EkzObject* lBlendShape = pChannel.RootProperty.GetDstObjectOfClass(EkzBlendShape::ClassId, 0);
    return lBlendShape && HasDestinationOfClass(*lBlendShape, EkzGeometry::ClassId);
}

// What an entry of the layer-element arrays becomes in the clone: the clone of its kind, or the
// original when the set has none, so that a clone's polygons never lose their material.
template <class T> T* Replacement(T* pOriginal, const EntryFinder& pSet)
{
    if (!pOriginal)
        return nullptr;
    const EkzCloneManager::CloneSet::RecordType* lEntry = pSet.Find(static_cast<EkzObject*>(pOriginal));
    EkzObject* lClone = lEntry ? lEntry->GetValue().mClone : nullptr;
    return lClone && lClone->Is<T>() ? static_cast<T*>(lClone) : pOriginal;
}

// Re-points the clone's direct array entry by entry; false when the arrays do not match.
template <class T>
bool RepointArray(const EkzLayerElementTemplate<T*>& pFrom, EkzLayerElementTemplate<T*>& pTo,
                  const EntryFinder& pSet)
{
    EkzLayerElementArrayTemplate<T*>& lFrom = pFrom.GetDirectArray();
    EkzLayerElementArrayTemplate<T*>& lTo = pTo.GetDirectArray();
    const int lCount = lFrom.GetCount();
    if (lTo.GetCount() != lCount)
        return false;
    void* lFromItems = lFrom.GetLocked(EkzLayerElementArray::eReadLock, lFrom.GetValueType());
    if (!lFromItems)
        return false;
    void* lToItems = lTo.GetLocked(EkzLayerElementArray::eReadLock, lTo.GetValueType());
    bool lDone = false;
    // A view whose length changed on locking is not overwritten.
    if (lToItems && lTo.GetCount() == lCount && lFrom.GetCount() == lCount)
    {
        T* const* lSource = static_cast<T* const*>(lFromItems);
        T** lTarget = static_cast<T**>(lToItems);
        for (int j = 0; j < lCount; ++j)
            lTarget[j] = Replacement(lSource[j], pSet);
        lDone = true;
    }
    if (lToItems)
        lTo.Release(&lToItems, lTo.GetValueType());
    lFrom.Release(&lFromItems, lFrom.GetValueType());
    return lDone;
}

// The property of the clone that stands where the original's source property stands on its owner.
EkzProperty Counterpart(const EkzProperty& pProperty, const EkzObject& pOwner, EkzObject& pOwnerClone)
{
    if (pProperty == pOwner.RootProperty)
        return pOwnerClone.RootProperty;
    return pOwnerClone.RootProperty.FindHierarchical(pProperty.GetHierarchicalName().Buffer());
}

const EkzPropertyFlags::EFlags kCopiedFlags[] = {
    EkzPropertyFlags::eStatic,   EkzPropertyFlags::eAnimatable,  EkzPropertyFlags::eAnimated,
    EkzPropertyFlags::eImported, EkzPropertyFlags::eUserDefined, EkzPropertyFlags::eNotSavable,
    EkzPropertyFlags::eHidden};

void CopyFlags(const EkzProperty& pFrom, EkzProperty& pTo)
{
    // Each side's flags are read once; the clone's again only after one of them changed.
    const EkzUInt32 lFrom = static_cast<EkzUInt32>(pFrom.GetFlags());
    EkzUInt32 lTo = static_cast<EkzUInt32>(pTo.GetFlags());
    for (EkzPropertyFlags::EFlags lFlag : kCopiedFlags)
    {
        const bool lValue = (lFrom & static_cast<EkzUInt32>(lFlag)) != 0;
        // Setting a flag that already holds the value would only add an override.
        if (((lTo & static_cast<EkzUInt32>(lFlag)) != 0) != lValue)
        {
            pTo.ModifyFlag(lFlag, lValue);
            lTo = static_cast<EkzUInt32>(pTo.GetFlags());
        }
    }
}

// The property's own link end, or null: links are never inherited.
const EkzConnectionPoint* OwnLinks(const EkzProperty& pProperty)
{
    const EkzPropertyHandle& lHandle = pProperty.GetPropertyHandle();
    EkzPropertyPage* lPage = lHandle.GetPage();
    if (!lPage)
        return nullptr;
    EkzPropertyConnect* lConnect = lPage->GetLocalConnect(lHandle.GetId());
    return lConnect ? lConnect->GetConnectionPoint() : nullptr;
}

EkzProperty NextInWalk(const EkzProperty& pRoot, const EkzProperty& pProperty)
{
    return pProperty == pRoot ? pRoot.GetFirstDescendent() : pRoot.GetNextDescendent(pProperty);
}

// The walk over an original's and its clone's properties side by side, the roots first, each
// side in id order. Where both pages are instances of one stand-alone page, a step at which
// neither page holds an entry of its own stands at the same property of that page on both
// sides, with no links (links are never inherited) and the same flags: it does nothing and is
// skipped. Where one side holds a property the other lacks, the sides part, and the walk goes
// on step by step.
class PairWalk
{
public:
    PairWalk(const EkzProperty& pFromRoot, const EkzProperty& pToRoot)
        : mFromRoot(pFromRoot), mToRoot(pToRoot), mFromPage(pFromRoot.GetPropertyHandle().GetPage()),
          mToPage(pToRoot.GetPropertyHandle().GetPage()), mClassPage(nullptr), mStarted(false), mLast(0)
    {
        const EkzPropertyPage* lClassPage = mFromPage ? mFromPage->GetInstanceOf() : nullptr;
        if (lClassPage && !lClassPage->GetInstanceOf() && mToPage && mToPage != mFromPage &&
            mToPage->GetInstanceOf() == lClassPage && pFromRoot.GetPropertyHandle().GetId() == 0 &&
            pToRoot.GetPropertyHandle().GetId() == 0)
            mClassPage = lClassPage;
    }

    // The next pair that may do something; false at the end.
    bool Next(EkzProperty& pFrom, EkzProperty& pTo)
    {
        if (!mStarted)
        {
            mStarted = true;
            pFrom = mFromRoot;
            pTo = mToRoot;
            return pFrom.IsValid() && pTo.IsValid();
        }
        if (mClassPage && NextOwn(pFrom, pTo))
            return true;
        if (mClassPage)
        {
            // The sides part here: every step from the last pair on.
            mClassPage = nullptr;
            pFrom = EkzProperty(EkzPropertyHandle(mFromPage, mLast));
            pTo = EkzProperty(EkzPropertyHandle(mToPage, mLast));
            if (mLast < 0)
                return false;
        }
        pFrom = NextInWalk(mFromRoot, pFrom);
        pTo = NextInWalk(mToRoot, pTo);
        return pFrom.IsValid() && pTo.IsValid();
    }

private:
    // The next property either page holds itself, when both sides stand at it; false, with
    // mLast at the end (-1) or at the last pair, when the walk ends or the sides part.
    bool NextOwn(EkzProperty& pFrom, EkzProperty& pTo)
    {
        for (;;)
        {
            EkzPropertyEntry* lFromOwn = nullptr;
            EkzPropertyEntry* lToOwn = nullptr;
            const int lFromId = mFromPage->GetNextLocalIdAndEntry(mLast, &lFromOwn);
            const int lToId = mToPage->GetNextLocalIdAndEntry(mLast, &lToOwn);
            const int lId = lFromId < 0 ? lToId : lToId < 0 ? lFromId : std::min(lFromId, lToId);
            if (lId < 0)
            {
                // Only the stand-alone page's properties are left, the same on both sides.
                mLast = -1;
                return false;
            }
            // The walk reads the entry farthest up each chain.
            const EkzPropertyEntry* lShared = mClassPage->GetPropertyEntry(lId);
            const EkzPropertyEntry* lFrom = lShared ? lShared : lFromId == lId ? lFromOwn : nullptr;
            const EkzPropertyEntry* lTo = lShared ? lShared : lToId == lId ? lToOwn : nullptr;
            if (!lFrom || !lTo || (lFrom->GetParentId() == -1) != (lTo->GetParentId() == -1))
                return false;
            mLast = lId;
            if (lFrom->GetParentId() == -1)
                continue;
            pFrom = EkzProperty(EkzPropertyHandle(mFromPage, lId));
            pTo = EkzProperty(EkzPropertyHandle(mToPage, lId));
            return true;
        }
    }

    const EkzProperty& mFromRoot;
    const EkzProperty& mToRoot;
    EkzPropertyPage* mFromPage;
    EkzPropertyPage* mToPage;
    const EkzPropertyPage* mClassPage;
    bool mStarted;
    int mLast;
};

// Empties the list and keeps its block for the next use.
template <class T> void Empty(EkzArray<T>& pItems)
{
    pItems.RemoveRange(0, pItems.GetCount());
}

// The lists the connection step reads links into, kept from entry to entry of one job so that,
// once grown, no step allocates lists of its own.
struct LinkScratch
{
    EkzArray<EkzObject*> mSources;
    EkzArray<EkzPropertyHandle> mSourceEnds;
    EkzArray<EkzObject*> mDestinations;
    EkzArray<EkzPropertyHandle> mDestinationEnds;
    EkzArray<EkzObject*> mCurrent;
    // Partners in the set met among the destinations, each followed by its clone.
    EkzArray<EkzObject*> mPartners;
};

bool ConnectClone(const EkzCloneManager& pManager, EkzCloneManager::CloneSet::RecordType* pEntry,
                  const EntryFinder& pSet, LinkScratch& pScratch);
bool RepointLayerElements(EkzCloneManager::CloneSet::RecordType* pEntry, const EntryFinder& pSet);

// What a property lists of its links, read straight from them (no filtered view): its source
// or destination properties, as GetSrcProperty and GetDstProperty list them, or its destination
// objects, as GetDstObjectOfClass lists them. Read again once the links changed, so that each
// entry is what the listing would answer at that moment.
template <class T> class LinkedEnds
{
public:
    enum EKind
    {
        eSrcProperties,
        eDstProperties,
        eDstObjects
    };

    // The list is the caller's, kept from step to step; its contents are this reader's.
    LinkedEnds(const EkzProperty& pProperty, EKind pKind, EkzArray<T>& pItems)
        : mProperty(pProperty), mKind(pKind), mStamp(0), mRead(false), mItems(pItems)
    {
    }

    int GetCount()
    {
        Refresh();
        return mItems.GetCount();
    }

    T Get(int pIndex)
    {
        Refresh();
        return pIndex >= 0 && pIndex < mItems.GetCount() ? mItems[pIndex] : T();
    }

private:
    void Refresh()
    {
        const EkzConnectionPoint* lLinks = OwnLinks(mProperty);
        const EkzUInt64 lStamp = !lLinks ? 0 : mKind == eSrcProperties ? lLinks->GetSrcStamp() : lLinks->GetDstStamp();
        if (mRead && lStamp == mStamp)
            return;
        Empty(mItems);
        Append(mItems);
        mStamp = lStamp;
        mRead = true;
    }

    void Append(EkzArray<EkzPropertyHandle>& pItems) const
    {
        if (mKind == eSrcProperties)
            mProperty.AppendSrcPropertyHandles(pItems);
        else
            mProperty.AppendDstPropertyHandles(pItems);
    }

    void Append(EkzArray<EkzObject*>& pItems) const { mProperty.AppendDstObjectsOfClass(EkzObject::ClassId, pItems); }

    const EkzProperty& mProperty;
    const EKind mKind;
    EkzUInt64 mStamp;
    bool mRead;
    EkzArray<T>& mItems;
};

// A set of the few objects a property links, searched in place until it grows.
class SmallIndex
{
public:
    SmallIndex() : mCount(0) {}

    bool Find(EkzObject* pObject) const
    {
        for (int i = 0; i < mCount; ++i)
        {
            if (mInline[i] == pObject)
                return true;
        }
        return mCount == kInline && mMore.Find(pObject);
    }

    void Insert(EkzObject* pObject)
    {
        if (Find(pObject))
            return;
        if (mCount < kInline)
            mInline[mCount++] = pObject;
        else
            mMore.Insert(pObject);
    }

private:
    static const int kInline = 8;
    EkzObject* mInline[kInline];
    int mCount;
    ObjectIndex mMore;
};

// Both sides' names through their compound parents are the same; an object's root goes by the
// object's name, compared without making a copy of it.
bool SameHierarchicalName(const EkzProperty& pFrom, const EkzProperty& pTo)
{
    if (pFrom.GetPropertyHandle().IsRoot() && pTo.GetPropertyHandle().IsRoot())
        return std::strcmp(pFrom.GetNameAsCStr(), pTo.GetNameAsCStr()) == 0;
    return pFrom.GetHierarchicalName() == pTo.GetHierarchicalName();
}

// One source of an original's property carried over: to its partner's clone when the policy
// asks for clones and the set has one, else, when the policy asks for originals, to itself. A
// partner in the set without a clone is a failure.
template <class ToClone, class ToOriginal>
bool LinkSource(EkzObject* pOwner, bool pToClone, bool pToOriginal, const EntryFinder& pSet,
                ToClone&& pConnectClone, ToOriginal&& pConnectOriginal)
{
    bool lResult = true;
    if (pToClone)
    {
        const EkzCloneManager::CloneSet::RecordType* lPartner = pOwner ? pSet.Find(pOwner) : nullptr;
        if (lPartner && lPartner->GetValue().mClone)
            return pConnectClone(*lPartner->GetValue().mClone);
        if (lPartner)
            lResult = false;
    }
    if (pToOriginal)
        lResult = pConnectOriginal() && lResult;
    return lResult;
}

// A link the clone has already counts as made. A property without sources of its own links
// nothing yet: the source's end is not looked up.
bool ConnectSrcObjectOnce(EkzProperty& pProperty, EkzObject* pObject)
{
    const EkzConnectionPoint* lLinks = OwnLinks(pProperty);
    if (lLinks && lLinks->GetSrcCount() > 0 && pProperty.IsConnectedSrcObject(pObject))
        return true;
    return pProperty.ConnectSrcObject(pObject, EkzConnection::eNone);
}

bool ConnectSrcPropertyOnce(EkzProperty& pProperty, const EkzProperty& pSource)
{
    if (!pSource.IsValid())
        return false;
    return pProperty.IsConnectedSrcProperty(pSource) || pProperty.ConnectSrcProperty(pSource);
}
// Clones that a caller recorded are the caller's; the others are the job's to take back.
ObjectIndex RecordedClones(const EkzCloneManager::CloneSet& pSet)
{
    ObjectIndex lPreset;
    for (const EkzCloneManager::CloneSet::RecordType* lEntry = pSet.Minimum(); lEntry; lEntry = lEntry->Successor())
    {
        if (lEntry->GetValue().mClone)
            lPreset.Insert(lEntry->GetKey());
    }
    return lPreset;
}

// A failed job leaves no half-linked clones behind.
void TakeBackClones(EkzCloneManager::CloneSet& pSet, const ObjectIndex& pPreset, EkzManager* pManager)
{
    EkzCloneManager::ObjectList lMade;
    EkzArray<EkzUInt64> lMadeIds;
    ObjectIndex lMadeIndex;
    for (EkzCloneManager::CloneSet::RecordType* lEntry = pSet.Minimum(); lEntry; lEntry = lEntry->Successor())
    {
        EkzCloneManager::CloneSetElement& lMadeElement = lEntry->GetValue();
        if (lMadeElement.mClone && !pPreset.Find(lEntry->GetKey()))
        {
            if (lMadeIndex.Insert(lMadeElement.mClone).mSecond)
            {
                lMade.Add(lMadeElement.mClone);
                lMadeIds.Add(lMadeElement.mClone->GetUniqueID());
            }
            lMadeElement.mClone = nullptr;
        }
    }
    for (int i = 0; i < lMade.GetCount(); ++i)
    {
        // Destroying one clone may take down others that it owns.
        if (pManager && pManager->IsLiveObject(lMade[i], lMadeIds[i]))
            lMade[i]->Destroy();
    }
}
} // namespace

EkzCloneManager::EkzCloneManager() : mSameScene(false), mListed(nullptr), mListedCount(0) {}

EkzCloneManager::~EkzCloneManager() {}

bool EkzCloneManager::CheckIfCloneOnSameScene(const EkzObject* pObject, EkzObject* pContainer) const
{
    if (!pObject)
        return true;
    if (mSameScene)
        return true;
    mSameScene = !pContainer;
    if (!pContainer)
        return true;
    const EkzObject* lTarget = pContainer->Is<EkzDocument>() ? pContainer : nullptr;
    if (lTarget)
    {
        // Among the object's documents only the target itself counts: one look along its links.
        const EkzConnectionPoint* lLinks = OwnLinks(pObject->RootProperty);
        const EkzConnectionPoint* lTargetEnd = OwnLinks(lTarget->RootProperty);
        if (lLinks && lTargetEnd && lTarget->IsRuntime(EkzDocument::ClassId) &&
            lTarget->IsRuntime(EkzObject::ClassId) &&
            lLinks->FindDst(const_cast<EkzConnectionPoint*>(lTargetEnd)) != -1)
            mSameScene = true;
        return mSameScene;
    }
    const int lCount = pObject->RootProperty.GetDstObjectCountOfClass(EkzDocument::ClassId);
    for (int i = 0; i < lCount; ++i)
    {
        const EkzObject* lDocument = pObject->RootProperty.GetDstObjectOfClass(EkzDocument::ClassId, i);
        const int lContainerCount = pContainer->RootProperty.GetDstObjectCountOfClass(EkzDocument::ClassId);
        for (int j = 0; j < lContainerCount; ++j)
        {
            if (pContainer->RootProperty.GetDstObjectOfClass(EkzDocument::ClassId, j) == lDocument)
                return mSameScene = true;
        }
    }
    return mSameScene;
}

bool EkzCloneManager::NeedToBeExcluded(EkzObject* pObject) const
{
    if (!pObject)
        return false;
    // The class is asked for once for the four tests.
    const EkzClassId lClassId = pObject->GetClassId();
    if (lClassId.Is(EkzDeformer::ClassId))
        return HasDestinationOfClass(*pObject, EkzGeometry::ClassId);
    if (lClassId.Is(EkzCluster::ClassId))
        return HasDestinationOfClass(*pObject, EkzDeformer::ClassId);
    if (lClassId.Is(EkzShape::ClassId))
    {
        const int lCount = pObject->RootProperty.GetDstObjectCountOfClass(EkzBlendShapeChannel::ClassId);
        for (int i = 0; i < lCount; ++i)
        {
            const EkzObject* lChannel = pObject->RootProperty.GetDstObjectOfClass(EkzBlendShapeChannel::ClassId, i);
            if (lChannel && ChannelOnGeometry(*lChannel))
                return true;
        }
        return false;
    }
    if (lClassId.Is(EkzBlendShapeChannel::ClassId))
        return ChannelOnGeometry(*pObject);
    return false;
}

void EkzCloneManager::AddDependents(CloneSet& pSet, const EkzObject* pObject, const CloneSetElement& pElement,
                                    EkzCriteria pCriteria, int pDepth) const
{
    // Across documents a curve node needs its layer and stack there as well.
    FoundRecord lFound(!mSameScene);
    EkzDependentsWalk<FoundRecord>(lFound, pCriteria).Walk(pObject, pDepth);
    const EkzArray<EkzObject*>& lCurveNodes = lFound.GetCurveNodes();
    for (int i = 0; i < lCurveNodes.GetCount(); ++i)
    {
        if (EkzObject* lLayer = lCurveNodes[i]->RootProperty.GetDstObjectOfClass(EkzAnimLayer::ClassId, 0))
        {
            pSet.Insert(lLayer, pElement);
            if (EkzObject* lStack = lLayer->RootProperty.GetDstObjectOfClass(EkzAnimStack::ClassId, 0))
                pSet.Insert(lStack, pElement);
        }
    }
    // In address order, as the set keeps them: each insertion then follows the last one's path.
    EkzArray<EkzObject*>& lObjects = lFound.GetObjects();
    lObjects.Sort(CompareAddresses);
    for (int i = 0; i < lObjects.GetCount(); ++i)
        pSet.Insert(lObjects[i], pElement);
}

void EkzCloneManager::IndexList(const ObjectList& pList)
{
    if (mListed != &pList || mListedCount > pList.GetCount())
    {
        mListedIndex.Clear();
        mListed = &pList;
        mListedCount = 0;
    }
    for (; mListedCount < pList.GetCount(); ++mListedCount)
        mListedIndex.Insert(pList[mListedCount]);
}

void EkzCloneManager::LookForIndirectDependent(const EkzObject* pObject, CloneSet& pSet, ObjectList& pList)
{
    if (!pObject)
        return;
    IndexList(pList);
    // Read straight from the links: no filtered view on the original.
    EkzArray<EkzPropertyHandle> lDestinations;
    pObject->RootProperty.AppendDstPropertyHandles(lDestinations);
    for (int i = 0; i < lDestinations.GetCount(); ++i)
    {
        EkzObject* lOwner = EkzProperty(lDestinations[i]).GetEkzObject();
        if (!lOwner || !lOwner->Is<EkzCharacter>() || pSet.Find(lOwner) || mListedIndex.Find(lOwner))
            continue;
        EkzObject* lInput = static_cast<EkzCharacter*>(lOwner)->GetInputObject();
        if (lInput && !pSet.Find(lInput) && !mListedIndex.Find(lInput))
            pList.Add(lInput);
        pList.Add(lOwner);
        IndexList(pList);
    }
}

namespace
{
// The two passes of a job. On the way the manager learns whether the clones go into a document
// that holds an original; a job whose manager is asked nothing afterwards leaves that out.
bool CloneEntries(const EkzCloneManager& pManager, EkzCloneManager::CloneSet& pSet, EkzObject* pContainer,
                  bool pLearnSameScene)
{
    typedef EkzCloneManager::CloneSet CloneSet;
    if (pSet.Empty())
        return true;
    bool lResult = true;
    // Clone operations may add entries meanwhile: the walk follows the successor links.
    for (CloneSet::RecordType* lEntry = pSet.Minimum(); lEntry; lEntry = lEntry->Successor())
    {
        EkzObject* lKey = lEntry->GetKey();
        if (!lKey)
            continue;
        if (pLearnSameScene)
            pManager.CheckIfCloneOnSameScene(lKey, pContainer);
        EkzCloneManager::CloneSetElement& lElement = lEntry->GetValue();
        if (!lElement.mClone)
            lElement.mClone = lKey->Clone(lElement.mCloneType, pContainer, &pSet);
        if (!lElement.mClone)
            lResult = false;
    }
    // Each link looks its partner up: the set is indexed once for the whole pass.
    EntryFinder lFinder(pSet);
    lFinder.Index();
    LinkScratch lScratch;
    for (CloneSet::RecordType* lEntry = pSet.Minimum(); lEntry; lEntry = lEntry->Successor())
    {
        lResult = RepointLayerElements(lEntry, lFinder) && lResult;
        lResult = ConnectClone(pManager, lEntry, lFinder, lScratch) && lResult;
    }
    return lResult;
}
} // namespace

bool EkzCloneManager::Clone(CloneSet& pSet, EkzObject* pContainer) const
{
    return CloneEntries(*this, pSet, pContainer, true);
}

namespace
{
bool RepointLayerElements(EkzCloneManager::CloneSet::RecordType* pEntry, const EntryFinder& pSet)
{
    if (!pEntry || !pEntry->GetKey() || !pEntry->GetValue().mClone)
        return false;
    EkzCloneManager::CloneSetElement& lElement = pEntry->GetValue();
    if (lElement.mLayerElementsDone)
        return true;
    EkzObject* lKey = pEntry->GetKey();
    if (!lKey->Is<EkzLayerContainer>())
        return true;
    if (!lElement.mClone->Is<EkzLayerContainer>())
        return false;
    lElement.mLayerElementsDone = true;
    const EkzLayerContainer& lFrom = *static_cast<const EkzLayerContainer*>(lKey);
    EkzLayerContainer& lTo = *static_cast<EkzLayerContainer*>(lElement.mClone);

    const int lMaterialLayers = lFrom.GetLayerCount(EkzLayerElement::eMaterial);
    for (int i = 0; i < lMaterialLayers; ++i)
    {
        const EkzLayer* lFromLayer = lFrom.GetLayer(i, EkzLayerElement::eMaterial);
        const EkzLayerElementMaterial* lFromElement = lFromLayer ? lFromLayer->GetMaterials() : nullptr;
        if (!lFromElement || lFromElement->GetDirectArray().GetCount() == 0)
            continue;
        EkzLayer* lToLayer = lTo.GetLayer(i, EkzLayerElement::eMaterial);
        EkzLayerElementMaterial* lToElement = lToLayer ? lToLayer->GetMaterials() : nullptr;
        if (!lToElement || !RepointArray(*lFromElement, *lToElement, pSet))
            return false;
    }

    const int lLayers = lFrom.GetLayerCount();
    for (int i = 0; i < lLayers; ++i)
    {
        const EkzLayer* lFromLayer = lFrom.GetLayer(i);
        if (!lFromLayer)
            continue;
        EkzLayer* lToLayer = lTo.GetLayer(i);
        if (!lToLayer)
            return false;
        for (int lType = EkzLayerElement::sTypeTextureStartIndex;
             lType <= EkzLayerElement::sTypeTextureEndIndex; ++lType)
        {
            const EkzLayerElement::EType lChannel = static_cast<EkzLayerElement::EType>(lType);
            const EkzLayerElementTexture* lFromElement = lFromLayer->GetTextures(lChannel);
            if (!lFromElement)
                continue;
            EkzLayerElementTexture* lToElement = lToLayer->GetTextures(lChannel);
            if (!lToElement)
                return false;
            if (lFromElement->GetDirectArray().GetCount() == 0)
                continue;
            if (!RepointArray(*lFromElement, *lToElement, pSet))
                return false;
        }
    }
    return true;
}
} // namespace

bool EkzCloneManager::ReAssignLayerElements(CloneSet::RecordType* pEntry, const CloneSet& pSet) const
{
    const EntryFinder lFinder(pSet);
    return RepointLayerElements(pEntry, lFinder);
}

namespace
{
// The connection step of one entry, reading links into the job's lists.
bool ConnectClone(const EkzCloneManager& pManager, EkzCloneManager::CloneSet::RecordType* pEntry,
                  const EntryFinder& pSet, LinkScratch& pScratch)
{
    typedef EkzCloneManager::CloneSet CloneSet;
    if (!pEntry || !pEntry->GetKey() || !pEntry->GetValue().mClone)
        return false;
    EkzCloneManager::CloneSetElement& lElement = pEntry->GetValue();
    if (lElement.mSourcePolicy == 0 && lElement.mExternalDestinationPolicy == 0)
        return true;
    if (lElement.mConnectionsDone)
        return true;
    lElement.mConnectionsDone = true;

    const bool lToClone = (lElement.mSourcePolicy & EkzCloneManager::sConnectToClone) != 0;
    const bool lToOriginal = (lElement.mSourcePolicy & EkzCloneManager::sConnectToOriginal) != 0;
    const bool lExternal = (lElement.mExternalDestinationPolicy & EkzCloneManager::sConnectToOriginal) != 0;
    const EkzObject& lKey = *pEntry->GetKey();
    EkzObject& lCloneObject = *lElement.mClone;
    const EkzProperty& lFromRoot = lKey.RootProperty;
    const EkzProperty& lToRoot = lCloneObject.RootProperty;
    bool lResult = true;
    EkzArray<EkzObject*>& lSources = pScratch.mSources;
    PairWalk lWalk(lFromRoot, lToRoot);
    for (EkzProperty lFrom, lTo; lWalk.Next(lFrom, lTo);)
    {
        // Names are compared only where there is something to connect.
        const EkzConnectionPoint* lLinks = OwnLinks(lFrom);
        const bool lHasSources = lLinks && lLinks->GetSrcCount() > 0;
        const bool lHasDestinations = lExternal && lLinks && lLinks->GetDstCount() > 0;
        if ((lHasSources || lHasDestinations) && SameHierarchicalName(lFrom, lTo))
        {
            if (lHasSources)
            {
                Empty(lSources);
                lFrom.AppendSrcObjectsOfClass(EkzObject::ClassId, lSources);
                for (int i = 0; i < lSources.GetCount(); ++i)
                {
                    EkzObject* lSource = lSources[i];
                    if (!lSource || pManager.NeedToBeExcluded(lSource))
                        continue;
                    lResult = LinkSource(
                                  lSource, lToClone, lToOriginal, pSet,
                                  [&](EkzObject& pPartnerClone)
                                  { return ConnectSrcObjectOnce(lTo, &pPartnerClone); },
                                  [&]() { return ConnectSrcObjectOnce(lTo, lSource); }) &&
                              lResult;
                }
                LinkedEnds<EkzPropertyHandle> lSourceEnds(lFrom, LinkedEnds<EkzPropertyHandle>::eSrcProperties,
                                                          pScratch.mSourceEnds);
                const int lSourceProperties = lSourceEnds.GetCount();
                for (int i = 0; i < lSourceProperties; ++i)
                {
                    const EkzProperty lSource(lSourceEnds.Get(i));
                    if (!lSource.IsValid())
                        continue;
                    EkzObject* lOwner = lSource.GetEkzObject();
                    lResult = LinkSource(
                                  lOwner, lToClone, lToOriginal, pSet,
                                  [&](EkzObject& pPartnerClone) {
                                      return ConnectSrcPropertyOnce(
                                          lTo, Counterpart(lSource, *lOwner, pPartnerClone));
                                  },
                                  [&]() { return ConnectSrcPropertyOnce(lTo, lSource); }) &&
                              lResult;
                }
            }
            if (lHasDestinations)
            {
                // The clone's own destinations as they stood when the step began. They are read
                // at the first destination outside the set, before the step links anything:
                // most clones link only partners and their scene, and never need them.
                SmallIndex lCurrent;
                bool lCurrentRead = false;
                const auto lReadCurrent = [&]()
                {
                    if (lCurrentRead)
                        return;
                    lCurrentRead = true;
                    // Read straight from the links: no filtered view on either side.
                    Empty(pScratch.mCurrent);
                    lTo.AppendDstObjectsOfClass(EkzObject::ClassId, pScratch.mCurrent);
                    for (int i = 0; i < pScratch.mCurrent.GetCount(); ++i)
                        lCurrent.Insert(pScratch.mCurrent[i]);
                };
                // A partner the clone already links adds nothing; the others' clones are kept
                // aside until a destination outside the set asks for them.
                EkzArray<EkzObject*>& lPartners = pScratch.mPartners;
                Empty(lPartners);
                int lPartnersTaken = 0;
                SmallIndex lClonedPartners;
                const EkzObject* lSceneRoot = nullptr;
                LinkedEnds<EkzObject*> lDestinationObjects(lFrom, LinkedEnds<EkzObject*>::eDstObjects,
                                                           pScratch.mDestinations);
                const int lCount = lDestinationObjects.GetCount();
                for (int i = 0; i < lCount; ++i)
                {
                    EkzObject* lDestination = lDestinationObjects.Get(i);
                    if (!lDestination || pManager.NeedToBeExcluded(lDestination))
                        continue;
                    // A clone joins its own scene, never the original's or its root node.
                    if (lDestination->Is<EkzScene>())
                    {
                        lSceneRoot = static_cast<EkzScene*>(lDestination)->GetRootNode();
                        continue;
                    }
                    if (lDestination == lSceneRoot)
                        continue;
                    if (const CloneSet::RecordType* lPartner = pSet.Find(lDestination))
                    {
                        // The partner's clone gets the link from its own step.
                        if (lPartner->GetValue().mClone)
                        {
                            lPartners.Add(lDestination);
                            lPartners.Add(lPartner->GetValue().mClone);
                        }
                        continue;
                    }
                    lReadCurrent();
                    if (lCurrent.Find(lDestination))
                        continue;
                    for (; lPartnersTaken < lPartners.GetCount(); lPartnersTaken += 2)
                    {
                        if (!lCurrent.Find(lPartners[lPartnersTaken]))
                            lClonedPartners.Insert(lPartners[lPartnersTaken + 1]);
                    }
                    if (lClonedPartners.Find(lDestination))
                        continue;
                    lResult = lTo.ConnectDstObject(lDestination, EkzConnection::eNone) && lResult;
                }
                LinkedEnds<EkzPropertyHandle> lDestinationEnds(
                    lFrom, LinkedEnds<EkzPropertyHandle>::eDstProperties, pScratch.mDestinationEnds);
                const int lPropertyCount = lDestinationEnds.GetCount();
                for (int i = 0; i < lPropertyCount; ++i)
                {
                    const EkzProperty lDestination(lDestinationEnds.Get(i));
                    if (!lDestination.IsValid())
                        continue;
                    EkzObject* lOwner = lDestination.GetEkzObject();
                    if (lOwner && (pManager.NeedToBeExcluded(lOwner) || pSet.Find(lOwner)))
                        continue;
                    if (lTo.FindDstProperty(lDestination.GetName().Buffer(), 0).IsValid())
                        continue;
                    lResult = lTo.ConnectDstProperty(lDestination) && lResult;
                }
            }
        }
        if (lResult)
            CopyFlags(lFrom, lTo);
    }
    return lResult;
}
} // namespace

bool EkzCloneManager::CloneConnections(CloneSet::RecordType* pEntry, const CloneSet& pSet) const
{
    const EntryFinder lFinder(pSet);
    LinkScratch lScratch;
    return ConnectClone(*this, pEntry, lFinder, lScratch);
}

EkzObject* EkzCloneManager::Clone(const EkzObject* pObject, CloneSet* pSet, EkzObject* pContainer)
{
    if (!pObject)
        return nullptr;
    EkzCloneManager lManager;
    lManager.CheckIfCloneOnSameScene(pObject, pContainer);
    CloneSet lLocalSet;
    CloneSet& lSet = pSet ? *pSet : lLocalSet;
    const CloneSetElement lElement(sConnectToClone, sConnectToOriginal, EkzObject::eDeepClone);
    const EkzCriteria lEveryObject = EkzCriteria::ObjectType(EkzObject::ClassId);
    EkzObject* lObject = const_cast<EkzObject*>(pObject);

    lManager.AddDependents(lSet, pObject, lElement, lEveryObject, sMaximumCloneDepth);
    lSet.Insert(lObject, lElement);
    ObjectList lExcluded;
    ObjectList lIndirect;
    for (CloneSet::RecordType* lEntry = lSet.Minimum(); lEntry; lEntry = lEntry->Successor())
    {
        if (lManager.NeedToBeExcluded(lEntry->GetKey()))
            lExcluded.Add(lEntry->GetKey());
        else
            lManager.LookForIndirectDependent(lEntry->GetKey(), lSet, lIndirect);
    }
    for (int i = 0; i < lIndirect.GetCount(); ++i)
    {
        lManager.AddDependents(lSet, lIndirect[i], lElement, lEveryObject, sMaximumCloneDepth);
        lSet.Insert(lIndirect[i], lElement);
    }
    for (int i = 0; i < lExcluded.GetCount(); ++i)
        lSet.Remove(lExcluded[i]);

    const ObjectIndex lPreset = RecordedClones(lSet);
    // The manager is asked nothing after the job.
    if (CloneEntries(lManager, lSet, pContainer, false))
    {
        const CloneSet::RecordType* lEntry = lSet.Find(lObject);
        return lEntry && lEntry->GetValue().mClone ? lEntry->GetValue().mClone : lObject;
    }
    TakeBackClones(lSet, lPreset, pObject->GetEkzManager());
    return lObject;
}

EkzObject* EkzCloneManager::Clone(const EkzObject* pObject, EkzObject* pContainer)
{
    if (!pObject)
        return nullptr;
    return Clone(pObject, nullptr, pContainer);
}

// The clone operations of the scene classes reach the clone set through these.
void* EkzCloneSetAccess::NewSet()
{
    return EkzNew<EkzCloneManager::CloneSet>();
}

void EkzCloneSetAccess::FreeSet(void* pSet)
{
    EkzDelete(static_cast<EkzCloneManager::CloneSet*>(pSet));
}

bool EkzCloneSetAccess::FindEntry(void* pSet, const EkzObject* pObject, EkzObject*& pClone,
                                  EkzObject::ECloneType& pCloneType)
{
    EkzCloneManager::CloneSet* lSet = static_cast<EkzCloneManager::CloneSet*>(pSet);
    EkzCloneManager::CloneSet::RecordType* lEntry =
        lSet && pObject ? lSet->Find(const_cast<EkzObject*>(pObject)) : nullptr;
    if (!lEntry)
        return false;
    pClone = lEntry->GetValue().mClone;
    pCloneType = lEntry->GetValue().mCloneType;
    return true;
}

void EkzCloneSetAccess::SetClone(void* pSet, const EkzObject* pObject, EkzObject* pClone)
{
    EkzCloneManager::CloneSet* lSet = static_cast<EkzCloneManager::CloneSet*>(pSet);
    EkzCloneManager::CloneSet::RecordType* lEntry =
        lSet && pObject ? lSet->Find(const_cast<EkzObject*>(pObject)) : nullptr;
    if (lEntry)
        lEntry->GetValue().mClone = pClone;
}

void EkzCloneSetAccess::EnterDone(void* pSet, EkzObject* pOriginal, EkzObject* pClone)
{
    EkzCloneManager::CloneSet* lSet = static_cast<EkzCloneManager::CloneSet*>(pSet);
    if (!lSet || !pOriginal)
        return;
    EkzCloneManager::CloneSetElement lElement(0, 0, EkzObject::eDeepClone);
    lElement.mClone = pClone;
    lSet->Insert(pOriginal, lElement);
}

EkzObject* EkzCloneSetAccess::CloneWithDependents(const EkzObject* pObject, void* pSet, EkzObject* pContainer)
{
    return EkzCloneManager::Clone(pObject, static_cast<EkzCloneManager::CloneSet*>(pSet), pContainer);
}

// The deep clones of the deformation objects fill the clone set through this.
void EkzDeepClone::Enter(void* pSet, EkzObject* pOriginal, EkzObject* pClone)
{
    EkzCloneManager::CloneSet* lSet = static_cast<EkzCloneManager::CloneSet*>(pSet);
    if (!lSet || !pOriginal || lSet->Find(pOriginal))
        return;
    EkzCloneManager::CloneSetElement lElement(EkzCloneManager::sConnectToClone,
                                              EkzCloneManager::sConnectToOriginal, EkzObject::eDeepClone);
    lElement.mClone = pClone;
    lSet->Insert(pOriginal, lElement);
}

bool EkzCloneSetAccess::CloneSceneContent(const EkzObject* pScene, const EkzObject* const* pSkipped,
                                          int pSkippedCount, EkzObject* pNewScene, void* pSet,
                                          const EkzObject* pFind, EkzObject*& pFound)
{
    pFound = nullptr;
    if (!pScene || !pNewScene)
        return false;
    EkzCloneManager lManager;
    EkzCloneManager::CloneSet lLocalSet;
    EkzCloneManager::CloneSet& lSet = pSet ? *static_cast<EkzCloneManager::CloneSet*>(pSet) : lLocalSet;
    const EkzCloneManager::CloneSetElement lElement(EkzCloneManager::sConnectToClone, 0, EkzObject::eDeepClone);
    const EkzCriteria lEveryObject = EkzCriteria::ObjectType(EkzObject::ClassId);
    EkzCloneManager::ObjectList lExcluded;
    EkzCloneManager::ObjectList lIndirect;

    EkzArray<EkzObject*> lSources;
    pScene->RootProperty.AppendSrcObjectsOfClass(EkzObject::ClassId, lSources);
    for (int i = 0; i < lSources.GetCount(); ++i)
    {
        EkzObject* lSource = lSources[i];
        bool lSkip = !lSource;
        for (int j = 0; !lSkip && j < pSkippedCount; ++j)
            lSkip = pSkipped[j] == lSource;
        if (lSkip)
            continue;
        if (lManager.NeedToBeExcluded(lSource))
            lExcluded.Add(lSource);
        else
            lManager.LookForIndirectDependent(lSource, lSet, lIndirect);
        if (lSet.Find(lSource))
            continue;
        lManager.AddDependents(lSet, lSource, lElement, lEveryObject, EkzCloneManager::sMaximumCloneDepth);
        lSet.Insert(lSource, lElement);
    }
    for (int i = 0; i < lExcluded.GetCount(); ++i)
        lSet.Remove(lExcluded[i]);
    for (int i = 0; i < lIndirect.GetCount(); ++i)
    {
        lManager.AddDependents(lSet, lIndirect[i], lElement, lEveryObject, EkzCloneManager::sMaximumCloneDepth);
        lSet.Insert(lIndirect[i], lElement);
    }

    const ObjectIndex lPreset = RecordedClones(lSet);
    if (!CloneEntries(lManager, lSet, pNewScene, false))
    {
        TakeBackClones(lSet, lPreset, pScene->GetEkzManager());
        return false;
    }
    const EkzCloneManager::CloneSet::RecordType* lEntry =
        pFind ? lSet.Find(const_cast<EkzObject*>(pFind)) : nullptr;
    pFound = lEntry ? lEntry->GetValue().mClone : nullptr;
    return true;
}
