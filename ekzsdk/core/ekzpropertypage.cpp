#include "ekzsdk/core/ekzpropertypage.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzlasting.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzobject.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <strings.h>

struct EkzPropertyPage::KeptIndex
{
    NameMap mNames;
    EkzArray<KeptName> mOrder;
    // Positions in mOrder plus one by hash of the key, 0 for free, a power of two long; empty
    // when it could not be made, the map then answering alone.
    EkzArray<EkzInt32> mSlots;
    // The count of info replacements when the index was built: any later one may rename.
    EkzUInt64 mGeneration = 0;
};

namespace
{
EkzUInt32 HashNameKey(const EkzPropertyNameKey& pKey);

// Keeps one reference on each item while a property is being built, so that an
// out-of-memory exception frees what no entry took.
class ItemHold
{
public:
    ItemHold() : mInfo(nullptr), mValue(nullptr), mConnect(nullptr) {}
    ItemHold(EkzPropertyInfo* pInfo, EkzPropertyValue* pValue, EkzPropertyConnect* pConnect)
        : mInfo(nullptr), mValue(nullptr), mConnect(nullptr)
    {
        Hold(pInfo);
        Hold(pValue);
        Hold(pConnect);
    }
    ~ItemHold()
    {
        if (mInfo)
            mInfo->DecRef();
        if (mValue)
            mValue->DecRef();
        if (mConnect)
            mConnect->DecRef();
    }
    ItemHold(const ItemHold&) = delete;
    ItemHold& operator=(const ItemHold&) = delete;

    void Hold(EkzPropertyInfo* pInfo)
    {
        if (pInfo)
            pInfo->IncRef();
        mInfo = pInfo;
    }
    void Hold(EkzPropertyValue* pValue)
    {
        if (pValue)
            pValue->IncRef();
        mValue = pValue;
    }
    void Hold(EkzPropertyConnect* pConnect)
    {
        if (pConnect)
            pConnect->IncRef();
        mConnect = pConnect;
    }

    EkzPropertyInfo* mInfo;
    EkzPropertyValue* mValue;
    EkzPropertyConnect* mConnect;
};

template <class T> T* ItemOf(const EkzPropertyEntry* pEntry);
template <> EkzPropertyInfo* ItemOf<EkzPropertyInfo>(const EkzPropertyEntry* pEntry)
{
    return pEntry->mInfo;
}
template <> EkzPropertyValue* ItemOf<EkzPropertyValue>(const EkzPropertyEntry* pEntry)
{
    return pEntry->mValue;
}
template <> EkzPropertyConnect* ItemOf<EkzPropertyConnect>(const EkzPropertyEntry* pEntry)
{
    return pEntry->mConnect;
}

template <class T> T* FindItem(const EkzPropertyPage* pPage, int pId, EkzPropertyPage** pFoundIn)
{
    for (const EkzPropertyPage* lPage = pPage; lPage; lPage = lPage->GetInstanceOf())
    {
        EkzPropertyPage* lFound = nullptr;
        const EkzPropertyEntry* lEntry = lPage->GetPropertyEntry(pId, &lFound);
        if (!lEntry)
            break;
        if (T* lItem = ItemOf<T>(lEntry))
        {
            if (pFoundIn)
                *pFoundIn = lFound;
            return lItem;
        }
        // The entry lacks the item: look above the page that holds it.
        lPage = lFound;
    }
    if (pFoundIn)
        *pFoundIn = nullptr;
    return nullptr;
}

template <class T> EkzPropertyPage* FindFirstItem(const EkzPropertyPage* pPage, int pId)
{
    EkzPropertyPage* lFarthest = nullptr;
    for (const EkzPropertyPage* lPage = pPage; lPage;)
    {
        EkzPropertyPage* lFound = nullptr;
        if (!FindItem<T>(lPage, pId, &lFound))
            break;
        lFarthest = lFound;
        lPage = lFound->GetInstanceOf();
    }
    return lFarthest;
}
} // namespace

// A type page being expanded into a new property, with the expansions around it.
struct EkzPropertyPage::AddFrame
{
    const EkzPropertyPage* mTypeInfo;
    const AddFrame* mOuter;
};

// ---------------------------------------------------------------------------
// EkzPropertyNameKeyCompare

int EkzPropertyNameKeyCompare::operator()(const EkzPropertyNameKey& pLeft,
                                          const EkzPropertyNameKey& pRight) const
{
    if (pLeft.mParentId != pRight.mParentId)
        return pLeft.mParentId < pRight.mParentId ? -1 : 1;
    return std::strcmp(pLeft.mName, pRight.mName);
}

// ---------------------------------------------------------------------------
// EkzPropertyInfo

EkzPropertyInfo* EkzPropertyInfo::Create(const char* pName, EEkzType pType)
{
    return EkzNew<EkzPropertyInfo>(pName, pType, nullptr);
}

EkzPropertyInfo* EkzPropertyInfo::Create(const char* pName, EkzPropertyPage* pTypeInfo)
{
    return EkzNew<EkzPropertyInfo>(pName, eEkzUndefined, pTypeInfo);
}

EkzPropertyInfo* EkzPropertyInfo::CreateCopy(const EkzPropertyInfo& pInfo)
{
    if (pInfo.mTypeInfo)
        return EkzNew<EkzPropertyInfo>(pInfo.mName, eEkzUndefined, pInfo.mTypeInfo);
    return EkzNew<EkzPropertyInfo>(pInfo.GetName(), pInfo.mType, nullptr);
}

namespace
{
// The shared descriptions alive. They are few (the component names of typed channels, say),
// and every page of every thread may hold them: their counts change under this lock, or
// atomically by a holder that already counts one.
const int kSharedCapacity = 64;
std::mutex gsSharedLock;
EkzPropertyInfo* gsShared[kSharedCapacity];
int gsSharedCount = 0;
} // namespace

EkzPropertyInfo* EkzPropertyInfo::Share(const char* pName, EkzPropertyPage* pTypeInfo)
{
    if (!pName || !*pName || !pTypeInfo || !gStringSymbolMap)
        return nullptr;
    std::lock_guard<std::mutex> lLock(gsSharedLock);
    for (int i = 0; i < gsSharedCount; ++i)
    {
        EkzPropertyInfo* lInfo = gsShared[i];
        if (lInfo->mTypeInfo == pTypeInfo && std::strcmp(lInfo->GetName(), pName) == 0)
        {
            __atomic_add_fetch(&lInfo->mRef, 1, __ATOMIC_RELAXED);
            return lInfo;
        }
    }
    if (gsSharedCount == kSharedCapacity)
        return nullptr;
    EkzPropertyInfo* lInfo = EkzNew<EkzPropertyInfo>(pName, eEkzUndefined, pTypeInfo);
    lInfo->mShared = true;
    lInfo->mRef = 1;
    gsShared[gsSharedCount++] = lInfo;
    return lInfo;
}

EkzPropertyInfo* EkzPropertyInfo::OwnCopy(const EkzPropertyInfo& pInfo)
{
    // A shared description holds no limits, enumeration values or filter: nobody changed it.
    EkzPropertyInfo* lCopy = CreateCopy(pInfo);
    lCopy->mLabel = pInfo.mLabel;
    lCopy->mUserTag = pInfo.mUserTag;
    lCopy->mUserData = pInfo.mUserData;
    lCopy->mBound = pInfo.mBound;
    return lCopy;
}

void EkzPropertyInfo::IncSharedRef()
{
    __atomic_add_fetch(&mRef, 1, __ATOMIC_RELAXED);
}

void EkzPropertyInfo::DecSharedRef()
{
    {
        std::lock_guard<std::mutex> lLock(gsSharedLock);
        if (__atomic_sub_fetch(&mRef, 1, __ATOMIC_ACQ_REL) != 0)
            return;
        for (int i = 0; i < gsSharedCount; ++i)
            if (gsShared[i] == this)
            {
                gsShared[i] = gsShared[--gsSharedCount];
                break;
            }
    }
    EkzDelete(this);
}

EkzPropertyInfo::EkzPropertyInfo(const char* pName, EEkzType pType, EkzPropertyPage* pTypeInfo)
    : mRef(0), mName(pName ? pName : ""), mType(pType), mTypeInfo(pTypeInfo), mUserTag(0), mMinMaxValue(),
      mUserData(nullptr), mFilter(nullptr), mEnumList(nullptr), mBound(false), mShared(false)
{
}

EkzPropertyInfo::EkzPropertyInfo(const EkzStringSymbol& pName, EEkzType pType, EkzPropertyPage* pTypeInfo)
    : mRef(0), mName(pName), mType(pType), mTypeInfo(pTypeInfo), mUserTag(0), mMinMaxValue(),
      mUserData(nullptr), mFilter(nullptr), mEnumList(nullptr), mBound(false), mShared(false)
{
}

EkzPropertyInfo::~EkzPropertyInfo()
{
    for (int i = 0; i < eValueCount; ++i)
    {
        EkzFree(mMinMaxValue[i]);
        mMinMaxValue[i] = nullptr;
    }
    EkzDelete(mEnumList);
    mEnumList = nullptr;
}

EEkzType EkzPropertyInfo::GetType() const
{
    const EkzPropertyInfo* lInfo = this;
    // A derived data type's root resolves through its own type page in turn.
    while (lInfo->mTypeInfo)
    {
        lInfo = lInfo->mTypeInfo->GetPropertyItem<EkzPropertyInfo>(0);
        if (!lInfo)
            return eEkzUndefined;
    }
    return lInfo->mType;
}

const char* EkzPropertyInfo::GetName() const
{
    const char* lName = mName;
    return lName ? lName : "";
}

void EkzPropertyInfo::DecRef()
{
    if (mShared)
        DecSharedRef();
    else if (--mRef == 0)
        EkzDelete(this);
}

// ---------------------------------------------------------------------------
// EkzPropertyConnect

EkzPropertyConnect* EkzPropertyConnect::Create(EkzPropertyPage* pPage, int pId)
{
    return EkzNew<EkzPropertyConnect>(pPage, pId);
}

EkzPropertyConnect* EkzPropertyConnect::CreateIn(void* pStorage, EkzPropertyPage* pPage, int pId)
{
    EkzPropertyConnect* lConnect = new (pStorage) EkzPropertyConnect(pPage, pId);
    lConnect->mConnectionPoint.SetRecordInPlace();
    return lConnect;
}

EkzPropertyConnect::EkzPropertyConnect(EkzPropertyPage* pPage, int pId)
    : mRef(0), mId(pId), mConnectionPoint(pPage)
{
    // The point finds the record kRecordOffset bytes before itself.
    mConnectionPoint.SetInRecord();
}

// The end point's destructor unlinks whatever is still listed, with notifications.
EkzPropertyConnect::~EkzPropertyConnect() {}

void EkzPropertyConnect::DecRef()
{
    if (--mRef != 0)
        return;
    // In wipe mode the far ends are being destroyed too: forget the links without telling them.
    if (EkzObject::GetWipeMode())
        mConnectionPoint.WipeConnectionList();
    if (mConnectionPoint.RecordInPlace())
        this->~EkzPropertyConnect();
    else
        EkzDelete(this);
}

// ---------------------------------------------------------------------------
// EkzPropertyEntry

namespace
{
// Counts the infos given to entries after their creation: a name index kept across calls is
// stale once it moves, whichever page the entry belongs to.
EkzUInt64 gsInfoGeneration = 0;
} // namespace

EkzPropertyEntry::EkzPropertyEntry(int pParentId, EkzPropertyInfo* pInfo, EkzPropertyValue* pValue,
                                   EkzPropertyConnect* pConnect)
    : mInfo(pInfo), mValue(nullptr), mConnect(nullptr), mParentId(pParentId), mBlock(0)
{
    // A new entry is in no index yet: its info is no rename.
    if (mInfo)
        mInfo->IncRef();
    SetValue(pValue);
    SetConnect(pConnect);
}

EkzPropertyEntry::~EkzPropertyEntry()
{
    EkzPropertyInfo* lInfo = mInfo;
    mInfo = nullptr;
    if (lInfo)
        lInfo->DecRef();
    SetValue(nullptr);
    SetConnect(nullptr);
}

void EkzPropertyEntry::SetInfo(EkzPropertyInfo* pInfo)
{
    ++gsInfoGeneration;
    if (pInfo)
        pInfo->IncRef();
    EkzPropertyInfo* lOld = mInfo;
    mInfo = pInfo;
    if (lOld)
        lOld->DecRef();
}

void EkzPropertyEntry::SetValue(EkzPropertyValue* pValue)
{
    if (pValue)
        pValue->IncRef();
    EkzPropertyValue* lOld = mValue;
    mValue = pValue;
    if (lOld)
        lOld->DecRef();
}

void EkzPropertyEntry::SetConnect(EkzPropertyConnect* pConnect)
{
    if (pConnect)
        pConnect->IncRef();
    EkzPropertyConnect* lOld = mConnect;
    mConnect = pConnect;
    if (lOld)
        lOld->DecRef();
}

bool EkzPropertyEntry::IsEmpty() const
{
    return !mInfo && !mValue && !mConnect && mFlags.GetMask() == 0;
}

// ---------------------------------------------------------------------------
// EkzPropertyPage: life

EkzPropertyPage::EkzPropertyPage(EkzPropertyPage* pInstanceOf)
    : mIndexed(false), mInPlace(false), mRootConnectUsed(false), mDataIsOwner(false), mSlotsInBlock(false),
      mInlineStart(0)
{
    Init(pInstanceOf);
    if (!pInstanceOf)
        InitRoot(nullptr, eEkzUndefined, nullptr);
}

EkzPropertyPage::EkzPropertyPage(const char* pName, EEkzType pType)
    : mIndexed(false), mInPlace(false), mRootConnectUsed(false), mDataIsOwner(false), mSlotsInBlock(false),
      mInlineStart(0)
{
    Init(nullptr);
    InitRoot(pName, pType, nullptr);
}

EkzPropertyPage::EkzPropertyPage(const char* pName, EkzPropertyPage* pTypeInfo)
    : mIndexed(false), mInPlace(false), mRootConnectUsed(false), mDataIsOwner(false), mSlotsInBlock(false),
      mInlineStart(0)
{
    Init(nullptr);
    InitRoot(pName, eEkzUndefined, pTypeInfo);
}

void EkzPropertyPage::Init(EkzPropertyPage* pInstanceOf)
{
    if (pInstanceOf)
    {
        // Made first: out of memory nothing is linked.
        Extra& lOf = pInstanceOf->MakeExtra();
        mInstanceOf = pInstanceOf;
        mNextInstance = lOf.mFirstInstance;
        if (mNextInstance)
            mNextInstance->mPrevInstance = this;
        lOf.mFirstInstance = this;
        ++lOf.mInstanceCount;
        EkzDelete(lOf.mInstanceSet);
        lOf.mInstanceSet = nullptr;
    }
    else
    {
        mPropNextId = EkzNew<EkzPropertyIdGenerator>();
        mPropNextId->mRef = 1;
        // A stand-alone page is in no instance list: the index takes the room of its place there.
        if (!mIndexed)
            new (&mEntryIndex) EkzArray<EkzPropertyEntry*>();
        mIndexed = true;
    }
}

void EkzPropertyPage::InitRoot(const char* pName, EEkzType pType, EkzPropertyPage* pTypeInfo)
{
    try
    {
        ItemHold lHold;
        lHold.Hold(pTypeInfo ? EkzPropertyInfo::Create(pName, pTypeInfo)
                             : EkzPropertyInfo::Create(pName, pType));
        // On a type page the root stores the type page's resolved type.
        lHold.Hold(EkzPropertyValue::Create(nullptr, lHold.mInfo->GetType()));
        AddProperty(-1, lHold.mInfo, lHold.mValue, nullptr, true, nullptr);
    }
    catch (...)
    {
        ReleaseAll();
        throw;
    }
}

EkzPropertyPage* EkzPropertyPage::CreateIn(void* pStorage, EkzPropertyPage* pInstanceOf, const void* pOwner)
{
    EkzPropertyPage* lPage = new (pStorage) EkzPropertyPage(pInstanceOf);
    lPage->mInPlace = true;
    const std::uintptr_t lAt = reinterpret_cast<std::uintptr_t>(pStorage);
    const std::uintptr_t lOwner = reinterpret_cast<std::uintptr_t>(pOwner);
    // An owner farther off than a byte reaches is pointed at through the extras block.
    if (pOwner && lOwner < lAt && lAt - lOwner <= 0xFF)
        lPage->mOwnerOffset = static_cast<EkzUInt8>(lAt - lOwner);
    return lPage;
}

void EkzPropertyPage::SetDataPtr(void* pDataPtr)
{
    if (mOwnerOffset && pDataPtr == reinterpret_cast<unsigned char*>(this) - mOwnerOffset)
    {
        mDataIsOwner = true;
        if (mExtra && mExtra->mDataPtr)
        {
            mExtra->mDataPtr = nullptr;
            TrimExtra();
        }
        return;
    }
    if (pDataPtr)
        MakeExtra().mDataPtr = pDataPtr;
    else if (mExtra && mExtra->mDataPtr)
    {
        mExtra->mDataPtr = nullptr;
        TrimExtra();
    }
    mDataIsOwner = false;
}

void EkzPropertyPage::Destroy(EkzPropertyPage* pPage)
{
    if (!pPage)
        return;
    if (pPage->mInPlace)
        pPage->~EkzPropertyPage();
    else
        EkzDelete(pPage);
}

namespace
{
EkzPropertyPage::DestroyedHook gsDestroyedHook = nullptr;
} // namespace

void EkzPropertyPage::SetDestroyedHook(DestroyedHook pHook)
{
    gsDestroyedHook = pHook;
}

EkzPropertyPage::~EkzPropertyPage()
{
    if (gsDestroyedHook)
        gsDestroyedHook(this);
    // An instance going changes nothing that the stand-alone count stands for.
    if (!mInstanceOf)
        NoteStandAloneChange();
    while (HasInstances())
        DetachInstance(mExtra->mFirstInstance);
    ReleaseAll();
    if (mIndexed)
        mEntryIndex.~EkzArray();
    if (!mExtra)
        return;
    EkzDelete(mExtra->mInstanceSet);
    mExtra->mInstanceSet = nullptr;
    EkzDelete(mExtra->mBindings);
    mExtra->mBindings = nullptr;
    // Last: handles named while the page went still read their ids here.
    EkzDelete(mExtra->mWideIds);
    mExtra->mWideIds = nullptr;
    EkzDelete(mExtra);
    mExtra = nullptr;
}

EkzPropertyPage::Extra& EkzPropertyPage::MakeExtra() const
{
    if (!mExtra)
        mExtra = EkzNew<Extra>();
    return *mExtra;
}

void EkzPropertyPage::TrimExtra() const
{
    if (mExtra && !mExtra->mFirstInstance && !mExtra->mInstanceSet && !mExtra->mBindings && !mExtra->mKept &&
        !mExtra->mWideIds && !mExtra->mDataPtr && !mExtra->mNames)
    {
        EkzDelete(mExtra);
        mExtra = nullptr;
    }
}

namespace
{
EkzUInt64 gsInfoChanges = 0;
EkzUInt64 gsBoundInfoChanges = 0;
std::atomic<EkzUInt64> gsStandAloneChanges(0);
} // namespace

void EkzPropertyPage::NoteStandAloneChange()
{
    gsStandAloneChanges.fetch_add(1, std::memory_order_relaxed);
}

EkzUInt64 EkzPropertyPage::GetStandAloneChangeCount()
{
    return gsStandAloneChanges.load(std::memory_order_relaxed);
}

void EkzPropertyPage::SetBindings(EkzPropertyBindings* pBindings)
{
    DropBindings();
    if (!pBindings)
        return;
    // Only a cache: out of memory the page goes on without them.
    try
    {
        MakeExtra();
    }
    catch (const std::bad_alloc&)
    {
        EkzDelete(pBindings);
        return;
    }
    mExtra->mBindings = pBindings;
    // Whatever the owners' construction read may be any description of the page.
    if (mRootEntry && mRootEntry->mInfo)
        mRootEntry->mInfo->mBound = true;
    for (int lSlot = 0; lSlot < mSlotCount; ++lSlot)
    {
        if (EkzPropertyInfo* lInfo = Slots()[lSlot].mEntry->mInfo)
            lInfo->mBound = true;
    }
    pBindings->mInfoChanges = gsBoundInfoChanges;
}

void EkzPropertyPage::FreeBindings()
{
    EkzDelete(mExtra->mBindings);
    mExtra->mBindings = nullptr;
    TrimExtra();
}

void EkzPropertyPage::NoteInfoChange(const EkzPropertyInfo* pInfo)
{
    ++gsInfoChanges;
    if (pInfo && pInfo->mBound)
        ++gsBoundInfoChanges;
}

EkzUInt64 EkzPropertyPage::GetInfoChangeCount()
{
    return gsInfoChanges;
}

EkzUInt64 EkzPropertyPage::GetBoundInfoChangeCount()
{
    return gsBoundInfoChanges;
}

const EkzPropertyPage::InstanceSet& EkzPropertyPage::GetInstances() const
{
    static EkzLasting<const InstanceSet> sNone;
    if (!HasInstances())
        return sNone.Get();
    if (!mExtra->mInstanceSet)
    {
        InstanceSet* lSet = EkzNew<InstanceSet>();
        try
        {
            for (EkzPropertyPage* lPage = mExtra->mFirstInstance; lPage; lPage = lPage->mNextInstance)
                lSet->Insert(lPage);
        }
        catch (...)
        {
            EkzDelete(lSet);
            throw;
        }
        mExtra->mInstanceSet = lSet;
    }
    return *mExtra->mInstanceSet;
}

void EkzPropertyPage::UnlinkFromInstanceOf()
{
    if (!mInstanceOf)
        return;
    // Linked in, the page above has its block.
    Extra& lOf = *mInstanceOf->mExtra;
    if (mPrevInstance)
        mPrevInstance->mNextInstance = mNextInstance;
    else
        lOf.mFirstInstance = mNextInstance;
    if (mNextInstance)
        mNextInstance->mPrevInstance = mPrevInstance;
    --lOf.mInstanceCount;
    EkzDelete(lOf.mInstanceSet);
    lOf.mInstanceSet = nullptr;
    mInstanceOf->TrimExtra();
    mPrevInstance = nullptr;
    mNextInstance = nullptr;
    mInstanceOf = nullptr;
}

void EkzPropertyPage::DetachInstance(EkzPropertyPage* pInstance)
{
    pInstance->DropBindings();
    const int lCount = GetPropertyEntryCount();
    for (int i = 0; i < lCount; ++i)
    {
        if (!pInstance->GetPropertyEntry(i))
            continue;
        // What the instance sees now, its own overrides included, becomes its own.
        const EFlags lFlags = pInstance->GetFlags(i);
        EkzPropertyEntry* lLocal = pInstance->ChangePropertyEntryState(i, EkzPropertyFlags::eOverride);
        EkzPropertyPage* lFound = nullptr;
        EkzPropertyInfo* lInfo = pInstance->GetPropertyItem<EkzPropertyInfo>(i, &lFound);
        if (lInfo && lFound != pInstance)
            lLocal->SetInfo(EkzPropertyInfo::CreateCopy(*lInfo));
        EkzPropertyValue* lValue = pInstance->GetPropertyItem<EkzPropertyValue>(i, &lFound);
        if (lValue && lFound != pInstance)
        {
            ItemHold lHold;
            lHold.Hold(lValue->Clone(pInstance));
            lLocal->SetValue(lHold.mValue);
        }
        lLocal->mFlags.SetFlags(EkzPropertyFlags::eAllFlags, lFlags);
        lLocal->mFlags.SetMask(EkzPropertyFlags::eAllFlags);
    }
    // Out of the family, the instance numbers what it adds with the family's counter still.
    EkzPropertyIdGenerator* lGenerator = Generator();
    pInstance->UnlinkFromInstanceOf();
    pInstance->mPropNextId = lGenerator;
    if (lGenerator)
        ++lGenerator->mRef;
    // The instance names everything itself now: an index it borrowed from here becomes its own.
    NameIndex* lNames = pInstance->Names();
    if (lNames && lNames->mFrom == this)
    {
        lNames->mFrom = nullptr;
        lNames->mMap.Clear();
        pInstance->FillNameMap(lNames->mMap);
    }
    pInstance->DropKeptNames();
}

void EkzPropertyPage::ReleaseAll()
{
    // Each entry leaves the page before its items go, so nothing reached from a
    // disconnection notification finds a freed entry. The root goes first, as it always did.
    if (EkzPropertyEntry* lRoot = mRootEntry)
    {
        EraseEntry(0);
        DeleteEntry(lRoot);
    }
    while (mSlotCount > 0)
    {
        // The list then starts after the entry in its block, so no entry goes at the cost of
        // moving those still to go.
        const LocalSlot lSlot = Slots()[0];
        if (mIndexed && lSlot.mId >= 0 && lSlot.mId < mEntryIndex.GetCount())
            mEntryIndex[lSlot.mId] = nullptr;
        if (mSlotsInBlock)
            ++mSlotBlock->mStart;
        else
            ++mInlineStart;
        --mSlotCount;
        DeleteEntry(lSlot.mEntry);
    }
    if (mSlotsInBlock)
        EkzFree(mSlotBlock);
    mSlotsInBlock = false;
    mInlineStart = 0;
    mRootEntry = nullptr;
    if (mIndexed)
        mEntryIndex.Clear();
    UnlinkFromInstanceOf();
    // Only a page that is an instance of none holds a counter.
    if (mPropNextId && --mPropNextId->mRef == 0)
        EkzDelete(mPropNextId);
    mPropNextId = nullptr;
    DropNameIndex();
    DropKeptNames();
}

// ---------------------------------------------------------------------------
// EkzPropertyPage: lookups

int EkzPropertyPage::UpperSlot(int pId) const
{
    // Ids mostly arrive in increasing order: look at the end first.
    const LocalSlot* lSlots = Slots();
    if (mSlotCount == 0 || lSlots[mSlotCount - 1].mId <= pId)
        return mSlotCount;
    int lLow = 0;
    int lHigh = mSlotCount - 1;
    while (lLow < lHigh)
    {
        const int lMiddle = lLow + (lHigh - lLow) / 2;
        if (lSlots[lMiddle].mId <= pId)
            lLow = lMiddle + 1;
        else
            lHigh = lMiddle;
    }
    return lLow;
}

int EkzPropertyPage::GetLastLocalId() const
{
    const int lRoot = mRootEntry ? 0 : -1;
    const LocalSlot* lSlots = Slots();
    return mSlotCount > 0 && lSlots[mSlotCount - 1].mId > lRoot ? lSlots[mSlotCount - 1].mId : lRoot;
}

EkzPropertyEntry* EkzPropertyPage::GetLocalEntry(int pId) const
{
    if (pId == 0)
        return mRootEntry;
    if (mIndexed)
        return pId > 0 && pId < mEntryIndex.GetCount() ? mEntryIndex[pId] : nullptr;
    const int lSlot = UpperSlot(pId) - 1;
    const LocalSlot* lSlots = Slots();
    return lSlot >= 0 && lSlots[lSlot].mId == pId ? lSlots[lSlot].mEntry : nullptr;
}

bool EkzPropertyPage::InsertEntry(int pId, EkzPropertyEntry* pEntry)
{
    // The place in the list is found once: it also tells whether the id is taken.
    const int lAt = pId == 0 ? 0 : UpperSlot(pId);
    if (pId == 0)
    {
        if (mRootEntry)
            return false;
    }
    else if (mIndexed ? GetLocalEntry(pId) != nullptr : lAt > 0 && Slots()[lAt - 1].mId == pId)
        return false;
    // Room first: out of memory neither the list nor the index changes.
    if (mIndexed && pId >= mEntryIndex.GetCount())
    {
        const int lOld = mEntryIndex.GetCount();
        if (!mEntryIndex.Resize(pId + 1))
            throw std::bad_alloc();
        for (int i = lOld; i <= pId; ++i)
            mEntryIndex[i] = nullptr;
    }
    if (pId == 0)
    {
        mRootEntry = pEntry;
    }
    else
    {
        const int lStart = mSlotsInBlock ? mSlotBlock->mStart : mInlineStart;
        const int lCapacity = mSlotsInBlock ? mSlotBlock->mCapacity : kInlineSlots;
        const bool lFull = lStart + mSlotCount == lCapacity;
        LocalSlot* lSlots = Slots();
        if (lStart > 0 && (lFull || lAt <= mSlotCount - lAt))
        {
            // A release left room before the list: the slots before the new one step back.
            --lSlots;
            if (mSlotsInBlock)
                --mSlotBlock->mStart;
            else
                --mInlineStart;
            std::memmove(static_cast<void*>(lSlots), lSlots + 1, sizeof(LocalSlot) * static_cast<size_t>(lAt));
        }
        else
        {
            // When the block is full nothing lies before the list (that took the branch above):
            // the list's start is the block's.
            if (lFull)
            {
                if (lCapacity > INT_MAX / 2)
                    throw std::bad_alloc();
                const int lNewCapacity = lCapacity * 2;
                const size_t lBytes = EkzAllocSize(static_cast<size_t>(lNewCapacity), sizeof(LocalSlot));
                if (lBytes > SIZE_MAX - sizeof(SlotBlock))
                    throw std::bad_alloc();
                SlotBlock* lBlock = static_cast<SlotBlock*>(EkzMalloc(sizeof(SlotBlock) + lBytes));
                lBlock->mCapacity = lNewCapacity;
                lBlock->mStart = 0;
                std::memcpy(static_cast<void*>(lBlock->Slots()), lSlots,
                            sizeof(LocalSlot) * static_cast<size_t>(mSlotCount));
                if (mSlotsInBlock)
                    EkzFree(mSlotBlock);
                mSlotBlock = lBlock;
                mSlotsInBlock = true;
                mInlineStart = 0;
                lSlots = lBlock->Slots();
            }
            std::memmove(static_cast<void*>(lSlots + lAt + 1), lSlots + lAt,
                         sizeof(LocalSlot) * static_cast<size_t>(mSlotCount - lAt));
        }
        lSlots[lAt].mId = pId;
        lSlots[lAt].mEntry = pEntry;
        ++mSlotCount;
    }
    if (mIndexed)
        mEntryIndex[pId] = pEntry;
    return true;
}

void EkzPropertyPage::EraseEntry(int pId)
{
    if (pId == 0)
    {
        mRootEntry = nullptr;
    }
    else
    {
        const int lSlot = UpperSlot(pId) - 1;
        LocalSlot* lSlots = Slots();
        if (lSlot >= 0 && lSlots[lSlot].mId == pId)
        {
            std::memmove(static_cast<void*>(lSlots + lSlot), lSlots + lSlot + 1,
                         sizeof(LocalSlot) * static_cast<size_t>(mSlotCount - lSlot - 1));
            --mSlotCount;
        }
    }
    if (mIndexed && pId >= 0 && pId < mEntryIndex.GetCount())
        mEntryIndex[pId] = nullptr;
}

EkzPropertyEntry* EkzPropertyPage::NewEntry(int pParentId, EkzPropertyInfo* pInfo, EkzPropertyValue* pValue,
                                            EkzPropertyConnect* pConnect)
{
    for (int i = 0; i < kInlineEntries; ++i)
    {
        if (!mEntryInPlace[i])
        {
            EkzPropertyEntry* lEntry =
                new (mEntryStorage[i].mBytes) EkzPropertyEntry(pParentId, pInfo, pValue, pConnect);
            mEntryInPlace[i] = true;
            return lEntry;
        }
    }
    return EkzNew<EkzPropertyEntry>(pParentId, pInfo, pValue, pConnect);
}

namespace
{
// A cell made with its entry lies right after it in the entry's block.
static_assert(sizeof(EkzPropertyEntry) % alignof(EkzPropertyValue) == 0, "the cell follows its entry");
static_assert(sizeof(EkzPropertyEntry) == 5 * sizeof(void*), "the block flags take the entry's padding");

EkzPropertyEntry* EntryBefore(void* pCell)
{
    return reinterpret_cast<EkzPropertyEntry*>(static_cast<unsigned char*>(pCell) - sizeof(EkzPropertyEntry));
}

EkzPropertyValue* CellAfter(EkzPropertyEntry* pEntry)
{
    return reinterpret_cast<EkzPropertyValue*>(pEntry + 1);
}
} // namespace

void EkzPropertyPage::NoteCellGone(void* pCell)
{
    EntryBefore(pCell)->mBlock |= EkzPropertyEntry::kCellGone;
}

void EkzPropertyPage::FreeEntryBlock(void* pCell)
{
    EkzFree(EntryBefore(pCell));
}

EkzPropertyEntry* EkzPropertyPage::NewEntryWithValue(int pParentId, const EkzPropertyValue& pValue,
                                                     const void* pData, size_t pSize)
{
    void* lBlock = EkzMalloc(sizeof(EkzPropertyEntry) + EkzPropertyValue::CellBytes(pSize));
    unsigned char* lCellStorage = static_cast<unsigned char*>(lBlock) + sizeof(EkzPropertyEntry);
    return PlaceEntryBeside(lBlock, pParentId, nullptr, pValue.CloneAsBesideEntry(lCellStorage, pData, pSize));
}

EkzPropertyEntry* EkzPropertyPage::PlaceEntryBeside(void* pBlock, int pParentId, EkzPropertyInfo* pInfo,
                                                    EkzPropertyValue* pCell)
{
    EkzPropertyEntry* lEntry = new (pBlock) EkzPropertyEntry(pParentId, pInfo, pCell, nullptr);
    lEntry->mBlock = EkzPropertyEntry::kCellBeside;
    return lEntry;
}

void EkzPropertyPage::DeleteEntry(EkzPropertyEntry* pEntry)
{
    if (!pEntry)
        return;
    for (int i = 0; i < kInlineEntries; ++i)
    {
        if (static_cast<void*>(pEntry) == static_cast<void*>(mEntryStorage[i].mBytes))
        {
            pEntry->~EkzPropertyEntry();
            mEntryInPlace[i] = false;
            return;
        }
    }
    if (!(pEntry->mBlock & EkzPropertyEntry::kCellBeside))
    {
        EkzDelete(pEntry);
        return;
    }
    // The cell made with the entry may be held elsewhere (an instance's entry shares it, or it
    // is on its way out): it then keeps the block, and frees it when it goes.
    EkzPropertyValue* lCell = CellAfter(pEntry);
    const bool lCellStands = !(pEntry->mBlock & EkzPropertyEntry::kCellGone);
    if (lCellStands)
        lCell->IncRef();
    pEntry->~EkzPropertyEntry();
    if (lCellStands && lCell->GetRef() > 1)
    {
        lCell->mPlace = EkzPropertyValue::eBesideNoEntry;
        lCell->DecRef();
        return;
    }
    if (lCellStands)
        lCell->~EkzPropertyValue();
    EkzFree(pEntry);
}

EkzPropertyConnect* EkzPropertyPage::NewConnect(int pId)
{
    // Taken once: a record given up stays taken down in place, and a later one comes from the hooks.
    if (pId == 0 && !mRootConnectUsed)
    {
        mRootConnectUsed = true;
        return EkzPropertyConnect::CreateIn(mRootConnectStorage, this, 0);
    }
    return EkzPropertyConnect::Create(this, pId);
}

EkzPropertyEntry* EkzPropertyPage::GetPropertyEntry(int pId, EkzPropertyPage** pFoundIn) const
{
    for (const EkzPropertyPage* lPage = this; lPage; lPage = lPage->mInstanceOf)
    {
        if (EkzPropertyEntry* lEntry = lPage->GetLocalEntry(pId))
        {
            if (pFoundIn)
                *pFoundIn = const_cast<EkzPropertyPage*>(lPage);
            return lEntry;
        }
    }
    if (pFoundIn)
        *pFoundIn = nullptr;
    return nullptr;
}

template <>
EkzPropertyInfo* EkzPropertyPage::GetPropertyItem<EkzPropertyInfo>(int pId, EkzPropertyPage** pFoundIn) const
{
    return FindItem<EkzPropertyInfo>(this, pId, pFoundIn);
}

template <>
EkzPropertyValue* EkzPropertyPage::GetPropertyItem<EkzPropertyValue>(int pId,
                                                                     EkzPropertyPage** pFoundIn) const
{
    return FindItem<EkzPropertyValue>(this, pId, pFoundIn);
}

EkzPropertyValue* EkzPropertyPage::GetPropertyValueAndEntry(int pId, EkzPropertyPage*& pFoundIn,
                                                             EkzPropertyEntry*& pNearest,
                                                             EkzPropertyPage*& pNearestIn) const
{
    // FindItem's first look is the nearest entry.
    pNearest = GetPropertyEntry(pId, &pNearestIn);
    pFoundIn = nullptr;
    if (!pNearest)
        return nullptr;
    if (EkzPropertyValue* lValue = pNearest->mValue)
    {
        pFoundIn = pNearestIn;
        return lValue;
    }
    const EkzPropertyPage* lAbove = pNearestIn->GetInstanceOf();
    return lAbove ? FindItem<EkzPropertyValue>(lAbove, pId, &pFoundIn) : nullptr;
}

template <>
EkzPropertyConnect* EkzPropertyPage::GetPropertyItem<EkzPropertyConnect>(int pId,
                                                                         EkzPropertyPage** pFoundIn) const
{
    return FindItem<EkzPropertyConnect>(this, pId, pFoundIn);
}

template <> EkzPropertyPage* EkzPropertyPage::GetFirstPropertyItem<EkzPropertyInfo>(int pId) const
{
    return FindFirstItem<EkzPropertyInfo>(this, pId);
}

template <> EkzPropertyPage* EkzPropertyPage::GetFirstPropertyItem<EkzPropertyValue>(int pId) const
{
    return FindFirstItem<EkzPropertyValue>(this, pId);
}

template <> EkzPropertyPage* EkzPropertyPage::GetFirstPropertyItem<EkzPropertyConnect>(int pId) const
{
    return FindFirstItem<EkzPropertyConnect>(this, pId);
}

EkzPropertyPage::EFlags EkzPropertyPage::GetFlags(int pId) const
{
    // Merging each page's entry over the merged flags below it, folded from the nearest
    // page upward: a page's bits count where no nearer page masks them.
    EkzUInt32 lFlags = 0;
    EkzUInt32 lDecided = 0;
    for (const EkzPropertyPage* lPage = this; lPage; lPage = lPage->mInstanceOf)
    {
        if (const EkzPropertyEntry* lEntry = lPage->GetLocalEntry(pId))
        {
            lFlags |= static_cast<EkzUInt32>(lEntry->mFlags.GetFlags()) & ~lDecided;
            lDecided |= static_cast<EkzUInt32>(lEntry->mFlags.GetMask());
        }
    }
    return static_cast<EFlags>(lFlags);
}

int EkzPropertyPage::GetMinimumPropertyIdAndEntry(int pId, EkzPropertyEntry** pEntry) const
{
    if (pId < 0)
        pId = 0;
    int lBest = -1;
    EkzPropertyEntry* lBestEntry = nullptr;
    for (const EkzPropertyPage* lPage = this; lPage; lPage = lPage->mInstanceOf)
    {
        const int lSlot = lPage->UpperSlot(pId);
        // On a tie the page farther up wins.
        if (lSlot < lPage->mSlotCount && (lBest == -1 || lPage->Slots()[lSlot].mId <= lBest))
        {
            lBest = lPage->Slots()[lSlot].mId;
            lBestEntry = lPage->Slots()[lSlot].mEntry;
        }
    }
    if (pEntry)
        *pEntry = lBestEntry;
    return lBest;
}

int EkzPropertyPage::GetNextLocalIdAndEntry(int pId, EkzPropertyEntry** pEntry) const
{
    const int lSlot = UpperSlot(pId < 0 ? 0 : pId);
    const bool lFound = lSlot < mSlotCount;
    if (pEntry)
        *pEntry = lFound ? Slots()[lSlot].mEntry : nullptr;
    return lFound ? Slots()[lSlot].mId : -1;
}

int EkzPropertyPage::GetNextLocalIdWithSrc(int pId) const
{
    if (pId < 0 && mRootEntry)
    {
        const EkzPropertyConnect* lConnect = mRootEntry->mConnect;
        if (lConnect && lConnect->mConnectionPoint.GetSrcCount() > 0)
            return 0;
    }
    for (int lSlot = UpperSlot(pId); lSlot < mSlotCount; ++lSlot)
    {
        const EkzPropertyConnect* lConnect = Slots()[lSlot].mEntry->mConnect;
        if (lConnect && lConnect->mConnectionPoint.GetSrcCount() > 0)
            return Slots()[lSlot].mId;
    }
    return -1;
}

int EkzPropertyPage::GetPropertyEntryCount() const
{
    int lCount = 0;
    for (const EkzPropertyPage* lPage = this; lPage; lPage = lPage->mInstanceOf)
    {
        const int lLast = lPage->GetLastLocalId();
        if (lLast + 1 > lCount)
            lCount = lLast + 1;
    }
    return lCount;
}

int EkzPropertyPage::GetSibling(int pId) const
{
    if (pId < 0)
        return -1;
    const EkzPropertyEntry* lEntry = GetPropertyEntry(pId);
    if (!lEntry || lEntry->mParentId == -1)
        return -1;
    const int lParentId = lEntry->mParentId;
    EkzPropertyEntry* lNext = nullptr;
    for (int lId = GetMinimumPropertyIdAndEntry(pId, &lNext); lId != -1;
         lId = GetMinimumPropertyIdAndEntry(lId, &lNext))
    {
        if (lNext->mParentId == lParentId)
            return lId;
    }
    return -1;
}

int EkzPropertyPage::FastFind(int pParentId, const char* pName, EkzPropertyPage* pTypeInfo,
                              bool pCaseSensitive) const
{
    if (!pName)
        return -1;

    if (IsNameIndexActive())
    {
        // The index is trusted, and exact. Inherited names come first, as they would in an
        // index of this page's own.
        const EkzPropertyNameKey lKey = {pParentId, pName};
        NameIndex* lNames = Names();
        int lId = lNames->mFrom ? lNames->mFrom->FindKeptName(lKey, lNames->mHint) : -1;
        if (lId >= lNames->mUpTo)
            lId = -1;
        if (lId == -1)
        {
            const NameMap::RecordType* lRecord = lNames->mMap.Find(lKey);
            if (!lRecord)
                return -1;
            lId = lRecord->GetValue();
        }
        if (lId == -1 || !pTypeInfo)
            return lId;
        const EkzPropertyInfo* lInfo = GetPropertyItem<EkzPropertyInfo>(lId);
        if (lInfo && lInfo->mTypeInfo == pTypeInfo)
            return lId;
    }

    if (pParentId < 0)
        return -1;
    EkzPropertyEntry* lEntry = nullptr;
    int lChild = pParentId;
    do
        lChild = GetMinimumPropertyIdAndEntry(lChild, &lEntry);
    while (lChild != -1 && lEntry->mParentId != pParentId);

    for (; lChild != -1; lChild = GetSibling(lChild))
    {
        const EkzPropertyInfo* lInfo = GetPropertyItem<EkzPropertyInfo>(lChild);
        if (!lInfo || (pTypeInfo && lInfo->mTypeInfo != pTypeInfo))
            continue;
        // Interned names are equal exactly when their texts are.
        const char* lName = lInfo->GetName();
        if (pCaseSensitive ? std::strcmp(lName, pName) == 0 : strcasecmp(lName, pName) == 0)
            return lChild;
    }
    return -1;
}

int EkzPropertyPage::Find(int pParentId, const char* pName, EkzPropertyPage* pTypeInfo, bool pCaseSensitive,
                          const char* pChildrenSeparators) const
{
    if (!pName)
        return -1;
    int lParentId = pParentId;
    const char* lRest = pName;
    // One level a part: a long path costs no stack.
    if (pChildrenSeparators && *pChildrenSeparators)
    {
        for (size_t lLength = std::strcspn(lRest, pChildrenSeparators); lRest[lLength] != '\0';
             lLength = std::strcspn(lRest, pChildrenSeparators))
        {
            const EkzString lPart(lRest, lLength);
            lParentId = FastFind(lParentId, lPart.Buffer(), nullptr, pCaseSensitive);
            if (lParentId == -1)
                return -1;
            lRest += lLength + 1;
        }
    }
    return FastFind(lParentId, lRest, pTypeInfo, pCaseSensitive);
}

// ---------------------------------------------------------------------------
// EkzPropertyPage: changes

int EkzPropertyPage::Add(int pParentId, EkzPropertyInfo* pInfo, EkzPropertyValue* pValue,
                         EkzPropertyConnect* pConnect, bool pRecursive)
{
    return AddProperty(pParentId, pInfo, pValue, pConnect, pRecursive, nullptr);
}

int EkzPropertyPage::AddProperty(int pParentId, EkzPropertyInfo* pInfo, EkzPropertyValue* pValue,
                                 EkzPropertyConnect* pConnect, bool pRecursive, const AddFrame* pOuter)
{
    ItemHold lHold(pInfo, pValue, pConnect);
    DropBindings();
    EkzPropertyIdGenerator* lGenerator = Generator();
    if (!lGenerator)
        return -1;
    const int lId = lGenerator->mNextId++;
    return EnterNewEntry(lId, NewEntry(pParentId, pInfo, pValue, pConnect), pParentId, pInfo, pRecursive, pOuter);
}

int EkzPropertyPage::AddWithValue(int pParentId, EkzPropertyInfo* pInfo, const void* pData, EEkzType pType,
                                  bool pRecursive)
{
    // Held from the start: a description nobody else holds goes if the cell cannot be made.
    ItemHold lHold;
    lHold.Hold(pInfo);
    bool lRoomKept = false;
    for (int i = 0; i < kInlineEntries; ++i)
        lRoomKept = lRoomKept || !mEntryInPlace[i];
    if (lRoomKept)
        return Add(pParentId, pInfo, EkzPropertyValue::Create(pData, pType), nullptr, pRecursive);
    EkzPropertyIdGenerator* lGenerator = Generator();
    if (!lGenerator)
    {
        DropBindings();
        return -1;
    }
    // The block and its cell are made before the id is taken: a child refused them takes none,
    // as a child refused its cell never did.
    void* lBlock = EkzMalloc(sizeof(EkzPropertyEntry) + sizeof(EkzPropertyValue));
    EkzPropertyValue* lCell = nullptr;
    try
    {
        lCell = new (static_cast<unsigned char*>(lBlock) + sizeof(EkzPropertyEntry)) EkzPropertyValue(pData, pType);
    }
    catch (...)
    {
        EkzFree(lBlock);
        throw;
    }
    DropBindings();
    const int lId = lGenerator->mNextId++;
    lCell->mPlace = EkzPropertyValue::eBesideEntry;
    return EnterNewEntry(lId, PlaceEntryBeside(lBlock, pParentId, pInfo, lCell), pParentId, pInfo, pRecursive, nullptr);
}

int EkzPropertyPage::EnterNewEntry(int pId, EkzPropertyEntry* pEntry, int pParentId, EkzPropertyInfo* pInfo,
                                   bool pRecursive, const AddFrame* pOuter)
{
    pEntry->mFlags.ModifyFlags(EkzPropertyFlags::eAllFlags, false);
    try
    {
        if (!InsertEntry(pId, pEntry))
        {
            DeleteEntry(pEntry);
            return -1;
        }
    }
    catch (...)
    {
        DeleteEntry(pEntry);
        throw;
    }

    if (IsNameIndexActive() && pInfo)
    {
        const EkzPropertyNameKey lKey = {pParentId, pInfo->GetName()};
        Names()->mMap.Insert(lKey, pId);
    }
    if (mExtra && mExtra->mKept && pInfo)
    {
        const EkzPropertyNameKey lKey = {pParentId, pInfo->GetName()};
        KeptIndex* lIndex = mExtra->mKept;
        // Only a cache: out of memory it goes, and is built again when next needed.
        try
        {
            if (lIndex->mNames.Insert(lKey, lIndex->mOrder.GetCount()).mSecond)
            {
                const KeptName lKept = {lKey, pId};
                lIndex->mOrder.Add(lKept);
                // The table takes the name while it stays at most half full; past that the map
                // answers alone until the index is built again.
                const int lCount = lIndex->mOrder.GetCount();
                const int lCapacity = lIndex->mSlots.GetCount();
                if (lCapacity >= 2 * lCount)
                {
                    EkzInt32* lSlots = lIndex->mSlots.GetArray();
                    const EkzUInt32 lMask = static_cast<EkzUInt32>(lCapacity) - 1u;
                    EkzUInt32 lAt = HashNameKey(lKey) & lMask;
                    while (lSlots[lAt] != 0)
                        lAt = (lAt + 1u) & lMask;
                    lSlots[lAt] = lCount;
                }
                else
                    lIndex->mSlots.Clear();
            }
        }
        catch (...)
        {
            DropKeptNames();
        }
    }

    if (pRecursive && pInfo && pInfo->mTypeInfo)
    {
        // A type that contains itself, directly or through other types, is expanded once.
        bool lExpanding = false;
        for (const AddFrame* lFrame = pOuter; lFrame && !lExpanding; lFrame = lFrame->mOuter)
            lExpanding = lFrame->mTypeInfo == pInfo->mTypeInfo;
        if (!lExpanding)
        {
            const AddFrame lFrame = {pInfo->mTypeInfo, pOuter};
            AddTypeChildren(pId, pInfo->mTypeInfo, &lFrame);
        }
    }
    return pId;
}

void EkzPropertyPage::AddTypeChildren(int pId, EkzPropertyPage* pTypeInfo, const AddFrame* pOuter)
{
    EkzPropertyEntry* lEntry = nullptr;
    int lChild = 0;
    do
        lChild = pTypeInfo->GetMinimumPropertyIdAndEntry(lChild, &lEntry);
    while (lChild != -1 && lEntry->mParentId != 0);

    for (; lChild != -1; lChild = pTypeInfo->GetSibling(lChild))
    {
        // Adding into the type page itself: only the children it had before this property.
        if (pTypeInfo == this && lChild >= pId)
            break;
        const EkzPropertyInfo* lInfo = pTypeInfo->GetPropertyItem<EkzPropertyInfo>(lChild);
        const EkzPropertyValue* lValue = pTypeInfo->GetPropertyItem<EkzPropertyValue>(lChild);
        const EkzPropertyConnect* lConnect = pTypeInfo->GetPropertyItem<EkzPropertyConnect>(lChild);

        ItemHold lHold;
        // The record belongs to the child about to be added, which takes the next id.
        if (lConnect)
            lHold.Hold(EkzPropertyConnect::Create(this, GetNextId()));
        if (lValue)
            lHold.Hold(lValue->Clone(this));
        if (lInfo)
            lHold.Hold(EkzPropertyInfo::CreateCopy(*lInfo));
        AddProperty(pId, lHold.mInfo, lHold.mValue, lHold.mConnect, true, pOuter);
    }
}

void EkzPropertyPage::RemoveEntry(int pId)
{
    EkzPropertyEntry* lEntry = GetLocalEntry(pId);
    if (!lEntry)
        return;
    DropBindings();
    EraseEntry(pId);
    if (lEntry->mInfo)
        DropKeptNames();
    DeleteEntry(lEntry);
}

EkzPropertyEntry* EkzPropertyPage::ChangePropertyEntryState(int pId, EInheritType pState)
{
    // The caller may write to what it is given.
    DropBindings();
    EkzPropertyPage* lFound = nullptr;
    EkzPropertyEntry* lEntry = GetPropertyEntry(pId, &lFound);
    switch (pState)
    {
    case EkzPropertyFlags::eOverride:
    {
        if (!lEntry || lFound == this)
            return lEntry;
        EkzPropertyEntry* lLocal = NewEntry(lEntry->mParentId, nullptr, nullptr, nullptr);
        try
        {
            InsertEntry(pId, lLocal);
        }
        catch (...)
        {
            DeleteEntry(lLocal);
            throw;
        }
        return lLocal;
    }
    case EkzPropertyFlags::eInherit:
    case EkzPropertyFlags::eDeleted:
        if (lEntry && lFound == this)
            RemoveEntry(pId);
        return nullptr;
    }
    return nullptr;
}

EkzPropertyValue* EkzPropertyPage::OverrideValue(int pId, EkzPropertyValue* pValue, EkzPropertyPage* pFoundIn)
{
    // The caller may write to what it is given.
    DropBindings();
    return OverrideFound(pId, pValue, pFoundIn);
}

bool EkzPropertyPage::OverrideValueWith(int pId, const EkzPropertyValue& pValue, const void* pData, EEkzType pType)
{
    EkzPropertyPage* lFound = nullptr;
    const EkzPropertyEntry* lNearest = GetPropertyEntry(pId, &lFound);
    return OverrideValueWith(pId, pValue, pData, pType, lNearest, lFound);
}

bool EkzPropertyPage::OverrideValueWith(int pId, const EkzPropertyValue& pValue, const void* pData, EEkzType pType,
                                        const EkzPropertyEntry* pNearest, EkzPropertyPage* pNearestIn)
{
    // A value made at once from its bytes goes in a new entry found missing by the one lookup.
    if (const size_t lSize = pValue.GetPlainSizeAs(pData, pType))
    {
        EkzPropertyPage* const lFound = pNearestIn;
        const EkzPropertyEntry* const lNearest = pNearest;
        if (!lNearest)
        {
            DropBindings();
            return false;
        }
        if (lFound != this)
        {
            bool lRoomKept = false;
            for (int i = 0; i < kInlineEntries; ++i)
                lRoomKept = lRoomKept || !mEntryInPlace[i];
            EkzPropertyEntry* lLocal = nullptr;
            if (lRoomKept)
            {
                // The entry takes the room the page keeps, which cannot fail.
                ItemHold lHold;
                lHold.Hold(pValue.CloneAsPlain(pData, lSize));
                lLocal = NewEntry(lNearest->mParentId, nullptr, lHold.mValue, nullptr);
            }
            else
            {
                // Past that room, the entry and its cell are made as one block.
                lLocal = NewEntryWithValue(lNearest->mParentId, pValue, pData, lSize);
            }
            DropBindings();
            bool lInserted = false;
            try
            {
                lInserted = InsertEntry(pId, lLocal);
            }
            catch (...)
            {
                DeleteEntry(lLocal);
                throw;
            }
            if (!lInserted)
                DeleteEntry(lLocal);
            return lInserted;
        }
    }
    ItemHold lHold;
    lHold.Hold(pValue.CloneAs(pData, pType));
    if (!lHold.mValue)
        return false;
    DropBindings();
    EkzPropertyEntry* lLocal = ChangePropertyEntryState(pId, EkzPropertyFlags::eOverride);
    if (!lLocal)
        return false;
    lLocal->SetValue(lHold.mValue);
    return true;
}

EkzPropertyValue* EkzPropertyPage::OverrideFound(int pId, EkzPropertyValue* pValue, EkzPropertyPage* pFoundIn)
{
    if (!pValue || pFoundIn == this)
        return pValue;
    ItemHold lHold;
    lHold.Hold(pValue->Clone(this));
    EkzPropertyEntry* lLocal = ChangePropertyEntryState(pId, EkzPropertyFlags::eOverride);
    if (!lLocal)
        return nullptr;
    lLocal->SetValue(lHold.mValue);
    return lHold.mValue;
}

template <>
EkzPropertyValue* EkzPropertyPage::ChangePropertyItemState<EkzPropertyValue>(int pId, EInheritType pState)
{
    DropBindings();
    EkzPropertyPage* lFound = nullptr;
    EkzPropertyValue* lValue = GetPropertyItem<EkzPropertyValue>(pId, &lFound);
    switch (pState)
    {
    case EkzPropertyFlags::eOverride:
        return OverrideFound(pId, lValue, lFound);
    case EkzPropertyFlags::eInherit:
    case EkzPropertyFlags::eDeleted:
    {
        if (!lValue || lFound != this)
            return nullptr;
        if (pState == EkzPropertyFlags::eInherit &&
            !(mInstanceOf && mInstanceOf->GetPropertyItem<EkzPropertyValue>(pId)))
            return nullptr;
        EkzPropertyEntry* lLocal = GetLocalEntry(pId);
        lLocal->SetValue(nullptr);
        if (lLocal->IsEmpty())
            ChangePropertyEntryState(pId, EkzPropertyFlags::eInherit);
        return nullptr;
    }
    }
    return nullptr;
}

template <>
EkzPropertyFlags* EkzPropertyPage::ChangePropertyItemState<EkzPropertyFlags>(int pId, EInheritType pState)
{
    DropBindings();
    EkzPropertyPage* lFound = nullptr;
    EkzPropertyEntry* lEntry = GetPropertyEntry(pId, &lFound);
    if (!lEntry)
        return nullptr;
    switch (pState)
    {
    case EkzPropertyFlags::eOverride:
    {
        if (lFound == this)
            return &lEntry->mFlags;
        EkzPropertyEntry* lLocal = ChangePropertyEntryState(pId, EkzPropertyFlags::eOverride);
        if (!lLocal)
            return nullptr;
        lLocal->mFlags = lEntry->mFlags.Clone(this);
        return &lLocal->mFlags;
    }
    case EkzPropertyFlags::eInherit:
    case EkzPropertyFlags::eDeleted:
        if (lFound != this)
            return nullptr;
        if (pState == EkzPropertyFlags::eInherit && !(mInstanceOf && mInstanceOf->GetPropertyEntry(pId)))
            return nullptr;
        lEntry->mFlags = EkzPropertyFlags();
        if (lEntry->IsEmpty())
            RemoveEntry(pId);
        return nullptr;
    }
    return nullptr;
}

bool EkzPropertyPage::SetFlagsInheritType(EInheritType pState, EFlags pFlags, int pId)
{
    DropBindings();
    switch (pState)
    {
    case EkzPropertyFlags::eOverride:
    {
        EkzPropertyFlags* lFlags =
            ChangePropertyItemState<EkzPropertyFlags>(pId, EkzPropertyFlags::eOverride);
        const EkzPropertyEntry* lInherited = mInstanceOf ? mInstanceOf->GetPropertyEntry(pId) : nullptr;
        if (!lFlags || !lInherited)
            return false;
        // Only the bits of pFlags are taken: a bit stored outside the mask would still show
        // through the merge and hide later changes of the page above.
        lFlags->SetFlags(pFlags, static_cast<EFlags>(mInstanceOf->GetFlags(pId) & pFlags));
        lFlags->SetMask(pFlags);
        return true;
    }
    case EkzPropertyFlags::eInherit:
    {
        EkzPropertyPage* lFound = nullptr;
        EkzPropertyEntry* lEntry = GetPropertyEntry(pId, &lFound);
        if (!lEntry)
            return false;
        if (lFound == this)
        {
            // The stored bits go too: the merge shows every stored bit, masked or not.
            lEntry->mFlags.ModifyFlags(pFlags, false);
            lEntry->mFlags.UnsetMask(pFlags);
            if (lEntry->mFlags.GetMask() == 0)
                ChangePropertyItemState<EkzPropertyFlags>(pId, EkzPropertyFlags::eInherit);
        }
        return true;
    }
    case EkzPropertyFlags::eDeleted:
        return false;
    }
    return false;
}

bool EkzPropertyPage::ConnectSrc(int pDstId, EkzPropertyPage* pSrcPage, int pSrcId,
                                 EkzConnection::EType pType)
{
    // Nothing changes unless both ends exist.
    if (!pSrcPage)
        return false;
    EkzPropertyPage* lDstFound = nullptr;
    EkzPropertyPage* lSrcFound = nullptr;
    EkzPropertyEntry* lDst = GetPropertyEntry(pDstId, &lDstFound);
    EkzPropertyEntry* lSrc = lDst ? pSrcPage->GetPropertyEntry(pSrcId, &lSrcFound) : nullptr;
    if (!lDst || !lSrc)
        return false;
    DropBindings();
    pSrcPage->DropBindings();
    // An entry found in its own page is what overriding it gives: it is not looked up again.
    if (lDstFound == this)
        DropBindings();
    else
        lDst = ChangePropertyEntryState(pDstId, EkzPropertyFlags::eOverride);
    if (lSrcFound == pSrcPage)
        pSrcPage->DropBindings();
    else
        lSrc = pSrcPage->ChangePropertyEntryState(pSrcId, EkzPropertyFlags::eOverride);
    if (!lDst || !lSrc)
        return false;
    // Records are never inherited into a connection: each end uses its own page's.
    if (!lDst->mConnect)
        lDst->SetConnect(NewConnect(pDstId));
    if (!lSrc->mConnect)
        lSrc->SetConnect(pSrcPage->NewConnect(pSrcId));
    return lDst->mConnect->mConnectionPoint.ConnectSrc(&lSrc->mConnect->mConnectionPoint, pType);
}

void EkzPropertyPage::PushPropertiesToParentInstance()
{
    EkzPropertyPage* lParent = mInstanceOf;
    if (!lParent)
        return;
    lParent->DropBindings();
    DropBindings();
    lParent->DropKeptNames();
    DropKeptNames();
    const int lCount = GetPropertyEntryCount();
    for (int i = 0; i < lCount; ++i)
    {
        const EkzPropertyEntry* lEntry = GetPropertyEntry(i);
        if (!lEntry)
            continue;

        EkzPropertyEntry* lParentEntry = lParent->ChangePropertyEntryState(i, EkzPropertyFlags::eOverride);
        if (!lParentEntry)
        {
            lParentEntry = lParent->NewEntry(lEntry->mParentId, nullptr, nullptr, nullptr);
            try
            {
                lParent->InsertEntry(i, lParentEntry);
            }
            catch (...)
            {
                lParent->DeleteEntry(lParentEntry);
                throw;
            }
        }

        // What this page sees moves up: an entry overriding only some items keeps the
        // parent's others, and only the flag bits it masks replace the parent's.
        lParentEntry->SetInfo(GetPropertyItem<EkzPropertyInfo>(i));
        lParentEntry->SetValue(GetPropertyItem<EkzPropertyValue>(i));
        lParentEntry->mFlags.SetFlags(lEntry->mFlags.GetMask(), lEntry->mFlags.GetFlags());

        EkzPropertyEntry* lLocal = GetLocalEntry(i);
        if (lLocal && lLocal->mInfo && lParent->GetPropertyItem<EkzPropertyInfo>(i))
        {
            lLocal->SetInfo(nullptr);
            if (lLocal->IsEmpty())
                RemoveEntry(i);
        }
        ChangePropertyItemState<EkzPropertyValue>(i, EkzPropertyFlags::eInherit);
        ChangePropertyItemState<EkzPropertyFlags>(i, EkzPropertyFlags::eInherit);
    }
}

void EkzPropertyPage::FillNameMap(NameMap& pMap, EkzArray<KeptName>* pOrder) const
{
    const auto lInsert = [&pMap, pOrder](const EkzPropertyNameKey& pKey, int pId) {
        if (!pOrder)
        {
            pMap.Insert(pKey, pId);
            return;
        }
        // A repeated key keeps its first id: only keys the index takes are listed.
        if (pMap.Insert(pKey, pOrder->GetCount()).mSecond)
        {
            const KeptName lKept = {pKey, pId};
            pOrder->Add(lKept);
        }
    };
    const EkzPropertyEntry* lRoot = GetPropertyEntry(0);
    const EkzPropertyInfo* lRootInfo = lRoot ? GetPropertyItem<EkzPropertyInfo>(0) : nullptr;
    if (lRootInfo)
    {
        const EkzPropertyNameKey lKey = {lRoot->mParentId, lRootInfo->GetName()};
        lInsert(lKey, 0);
    }
    EkzPropertyEntry* lEntry = nullptr;
    for (int lId = GetMinimumPropertyIdAndEntry(0, &lEntry); lId != -1;
         lId = GetMinimumPropertyIdAndEntry(lId, &lEntry))
    {
        if (!lEntry->mInfo)
            continue;
        const EkzPropertyNameKey lKey = {lEntry->mParentId, lEntry->mInfo->GetName()};
        lInsert(lKey, lId);
    }
}

namespace
{
EkzUInt32 HashNameKey(const EkzPropertyNameKey& pKey)
{
    // The length, the parent, the first and the last eight bytes and those between: every byte
    // counts, so that names alike but for a few bytes do not all land on one slot, and a name of
    // up to 16 bytes costs two loads.
    const size_t lLength = std::strlen(pKey.mName);
    EkzUInt64 lFirst = 0, lLast = 0, lMiddle = 0;
    if (lLength >= 8)
    {
        std::memcpy(&lFirst, pKey.mName, 8);
        std::memcpy(&lLast, pKey.mName + lLength - 8, 8);
        for (size_t lAt = 8; lAt + 8 < lLength; lAt += 8)
        {
            EkzUInt64 lWord;
            std::memcpy(&lWord, pKey.mName + lAt, 8);
            lMiddle = (lMiddle ^ lWord) * 0x94D049BB133111EBull;
        }
    }
    else
    {
        for (size_t lAt = 0; lAt < lLength; ++lAt)
            lFirst |= static_cast<EkzUInt64>(static_cast<unsigned char>(pKey.mName[lAt])) << (8 * lAt);
    }
    EkzUInt64 lHash = (lFirst * 0x9E3779B97F4A7C15ull) ^ (lLast * 0xC2B2AE3D27D4EB4Full) ^ lMiddle ^
                      ((static_cast<EkzUInt64>(lLength) << 32 | static_cast<EkzUInt32>(pKey.mParentId)) *
                       0x165667B19E3779F9ull);
    lHash ^= lHash >> 29;
    return static_cast<EkzUInt32>((lHash * 0xBF58476D1CE4E5B9ull) >> 32);
}
} // namespace

int EkzPropertyPage::FindKeptName(const EkzPropertyNameKey& pKey, EkzInt32& pHint) const
{
    GetKeptNames();
    // Classes look their properties up in the order they made them: try the next one first.
    const int lNext = pHint + 1;
    const KeptIndex* lIndex = mExtra->mKept;
    const EkzArray<KeptName>& lOrder = lIndex->mOrder;
    if (lNext >= 0 && lNext < lOrder.GetCount())
    {
        const KeptName& lKept = lOrder[lNext];
        if (lKept.mKey.mParentId == pKey.mParentId && std::strcmp(lKept.mKey.mName, pKey.mName) == 0)
        {
            pHint = lNext;
            return lKept.mId;
        }
    }
    if (const EkzInt32* lSlots = lIndex->mSlots.GetArray())
    {
        // The table is never full: a free slot ends every probe.
        const EkzUInt32 lMask = static_cast<EkzUInt32>(lIndex->mSlots.GetCount()) - 1u;
        for (EkzUInt32 lAt = HashNameKey(pKey) & lMask;; lAt = (lAt + 1u) & lMask)
        {
            const int lPosition = lSlots[lAt] - 1;
            if (lPosition < 0)
                return -1;
            const KeptName& lKept = lOrder[lPosition];
            if (lKept.mKey.mParentId == pKey.mParentId && std::strcmp(lKept.mKey.mName, pKey.mName) == 0)
            {
                pHint = lPosition;
                return lKept.mId;
            }
        }
    }
    const NameMap::RecordType* lRecord = lIndex->mNames.Find(pKey);
    if (!lRecord)
        return -1;
    pHint = lRecord->GetValue();
    return lOrder[pHint].mId;
}

const EkzPropertyPage::NameMap& EkzPropertyPage::GetKeptNames() const
{
    Extra& lExtra = MakeExtra();
    if (!lExtra.mKept || lExtra.mKept->mGeneration != gsInfoGeneration)
    {
        // Not valid while it is filled: a partial index would be trusted.
        KeptIndex* lKept = lExtra.mKept;
        lExtra.mKept = nullptr;
        try
        {
            if (!lKept)
                lKept = EkzNew<KeptIndex>();
            lKept->mNames.Clear();
            lKept->mOrder.Clear();
            lKept->mSlots.Clear();
            FillNameMap(lKept->mNames, &lKept->mOrder);
            // At most half full. Only a faster way to the same positions: without room for it
            // the map serves.
            const int lCount = lKept->mOrder.GetCount();
            int lCapacity = 8;
            while (lCapacity < 2 * lCount && lCapacity < (1 << 29))
                lCapacity *= 2;
            bool lSized = false;
            try
            {
                lSized = lCapacity >= 2 * lCount && lKept->mSlots.Resize(lCapacity);
            }
            catch (const std::bad_alloc&)
            {
                lSized = false;
            }
            if (lSized)
            {
                EkzInt32* lSlots = lKept->mSlots.GetArray();
                const EkzUInt32 lMask = static_cast<EkzUInt32>(lCapacity) - 1u;
                for (int i = 0; i < lCount; ++i)
                {
                    EkzUInt32 lAt = HashNameKey(lKept->mOrder[i].mKey) & lMask;
                    while (lSlots[lAt] != 0)
                        lAt = (lAt + 1u) & lMask;
                    lSlots[lAt] = i + 1;
                }
            }
            else
                lKept->mSlots.Clear();
        }
        catch (...)
        {
            EkzDelete(lKept);
            TrimExtra();
            throw;
        }
        lKept->mGeneration = gsInfoGeneration;
        lExtra.mKept = lKept;
    }
    return lExtra.mKept->mNames;
}

bool EkzPropertyPage::IsNameIndexActive() const
{
    const NameIndex* lNames = Names();
    if (!lNames)
        return false;
    if (!lNames->mMap.Empty())
        return true;
    // A borrowed index of a page that names nothing has nothing to trust either.
    return lNames->mFrom && !lNames->mFrom->GetKeptNames().Empty();
}

void EkzPropertyPage::DropKeptNames()
{
    if (!mExtra)
        return;
    EkzDelete(mExtra->mKept);
    mExtra->mKept = nullptr;
    TrimExtra();
}

void EkzPropertyPage::DropNameIndex()
{
    if (!mExtra || !mExtra->mNames)
        return;
    mExtra->mNames->~NameIndex();
    mExtra->mNames = nullptr;
    TrimExtra();
}

bool EkzPropertyPage::HasLocalNames() const
{
    if (mRootEntry && mRootEntry->mInfo)
        return true;
    for (int lSlot = 0; lSlot < mSlotCount; ++lSlot)
    {
        if (Slots()[lSlot].mEntry->mInfo)
            return true;
    }
    return false;
}

void EkzPropertyPage::BeginCreateOrFindProperty()
{
    NameIndex* lNames = Names();
    if (lNames && lNames->mOpen)
        return;
    if (!lNames)
    {
        Extra& lExtra = MakeExtra();
        lNames = lExtra.mNames = new (lExtra.mNameStorage) NameIndex();
    }
    try
    {
        // A fresh instance of a stand-alone page names nothing itself: the page's kept index
        // serves it, and only what it adds goes into an index of its own.
        if (mInstanceOf && !mInstanceOf->mInstanceOf && !HasLocalNames())
        {
            mInstanceOf->GetKeptNames();
            lNames->mFrom = mInstanceOf;
            const int lNextId = GetNextId();
            lNames->mUpTo = lNextId < 0 ? 0 : lNextId;
            lNames->mHint = -1;
            lNames->mOpen = true;
            return;
        }
        FillNameMap(lNames->mMap);
    }
    catch (...)
    {
        // A partial index would be trusted: leave none.
        DropNameIndex();
        throw;
    }
    lNames->mOpen = true;
}

void EkzPropertyPage::EndCreateOrFindProperty()
{
    if (NameIndex* lNames = Names())
    {
        if (lNames->mOpen)
            DropNameIndex();
    }
}

// ---------------------------------------------------------------------------
// Wide ids

namespace
{
EkzUInt32 WideIdHash(int pId)
{
    return static_cast<EkzUInt32>(pId) * 0x9E3779B1u;
}

// Up to this many ids a scan is quicker than hashing and costs no slots.
const int kScannedWideIds = 8;

// Puts the id's number in the first free slot from its hash on.
void PlaceWideId(EkzArray<EkzInt32>& pSlots, int pId, int pNumber)
{
    const EkzUInt32 lMask = static_cast<EkzUInt32>(pSlots.GetCount()) - 1;
    EkzUInt32 lSlot = WideIdHash(pId) & lMask;
    while (pSlots[static_cast<int>(lSlot)] != 0)
        lSlot = (lSlot + 1) & lMask;
    pSlots[static_cast<int>(lSlot)] = pNumber + 1;
}
} // namespace

int EkzPropertyWideIds::Find(int pId) const
{
    const int lCount = mIds.GetCount();
    const int lCapacity = mSlots.GetCount();
    if (lCapacity == 0)
    {
        for (int i = 0; i < lCount; ++i)
        {
            if (mIds[i] == pId)
                return i;
        }
        return -1;
    }
    const EkzUInt32 lMask = static_cast<EkzUInt32>(lCapacity) - 1;
    for (EkzUInt32 lSlot = WideIdHash(pId) & lMask;; lSlot = (lSlot + 1) & lMask)
    {
        const int lNumber = mSlots[static_cast<int>(lSlot)] - 1;
        if (lNumber < 0 || mIds[lNumber] == pId)
            return lNumber;
    }
}

void EkzPropertyWideIds::Rehash(int pCapacity)
{
    EkzArray<EkzInt32> lSlots;
    lSlots.Resize(pCapacity);
    if (lSlots.GetCount() != pCapacity)
        throw std::bad_alloc();
    for (int i = 0; i < pCapacity; ++i)
        lSlots[i] = 0;
    for (int i = 0; i < mIds.GetCount(); ++i)
        PlaceWideId(lSlots, mIds[i], i);
    mSlots = lSlots;
}

int EkzPropertyWideIds::Number(int pId)
{
    const int lFound = Find(pId);
    if (lFound != -1)
        return lFound;
    const int lNumber = mIds.GetCount();
    if (lNumber >= kCapacity)
        return -1;
    // The slots grow first: out of memory the list stays as it was.
    const int lCount = lNumber + 1;
    if (lCount > kScannedWideIds && lCount * 2 > mSlots.GetCount())
    {
        int lCapacity = 32;
        while (lCapacity < lCount * 4)
            lCapacity *= 2;
        Rehash(lCapacity);
    }
    if (mIds.Add(pId) != lNumber)
        throw std::bad_alloc();
    if (mSlots.GetCount() != 0)
        PlaceWideId(mSlots, pId, lNumber);
    return lNumber;
}

EkzPropertyWideIds& EkzPropertyPage::GetWideIds()
{
    Extra& lExtra = MakeExtra();
    if (!lExtra.mWideIds)
    {
        try
        {
            lExtra.mWideIds = EkzNew<EkzPropertyWideIds>();
        }
        catch (...)
        {
            TrimExtra();
            throw;
        }
    }
    return *lExtra.mWideIds;
}
