#ifndef EKZSDK_CORE_EKZPROPERTYPAGE_H
#define EKZSDK_CORE_EKZPROPERTYPAGE_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzcontainerallocators.h"
#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/base/ekzpair.h"
#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/core/base/ekzstringlist.h"
#include "ekzsdk/core/ekzconnectionpoint.h"
#include "ekzsdk/core/ekzpropertydef.h"
#include "ekzsdk/core/ekzsymbol.h"
#include "ekzsdk/core/ekztypeids.h"

class EkzPropertyPage;
class EkzFixedIdTable;

// The description of a property: name, label, type, limits and enumeration values.
// Reference counted: every entry that holds it counts one.
class EkzPropertyInfo
{
public:
    enum EValueIndex
    {
        eValueMin = 0,
        eValueSoftMin = 1,
        eValueMax = 2,
        eValueSoftMax = 3,
        eValueCount = 4
    };

    // A new info from the allocation hooks, reference count 0, no label, limits or list.
    static EkzPropertyInfo* Create(const char* pName, EEkzType pType);
    static EkzPropertyInfo* Create(const char* pName, EkzPropertyPage* pTypeInfo);
    // Name and type (or type page) only, as a type's child or a detached instance gets it.
    static EkzPropertyInfo* CreateCopy(const EkzPropertyInfo& pInfo);
    // The one description of that name and type page, with nothing else, that every caller
    // shares while someone holds it; the reference taken is the caller's. Null when it cannot be
    // shared (an empty name, no interned names, or too many shared already). A shared
    // description is never changed: who would change it takes a copy of its own (OwnCopy).
    static EkzPropertyInfo* Share(const char* pName, EkzPropertyPage* pTypeInfo);
    // A copy for a holder of a shared description to change in its place.
    static EkzPropertyInfo* OwnCopy(const EkzPropertyInfo& pInfo);
    bool IsShared() const { return mShared; }

    // The storage type, resolved through the type-info page's root when there is one.
    EEkzType GetType() const;

    // The name text; the empty text when the name is empty or symbols are unavailable.
    const char* GetName() const;

    void IncRef()
    {
        if (mShared)
            IncSharedRef();
        else
            ++mRef;
    }
    // Frees the info when the count reaches 0.
    void DecRef();

    EkzInt32 mRef;
    EkzStringSymbol mName;
    EkzStringSymbol mLabel;
    EEkzType mType;
    EkzPropertyPage* mTypeInfo;
    EkzInt32 mUserTag;
    void* mMinMaxValue[eValueCount];
    void* mUserData;
    EkzConnectionPointFilter* mFilter;
    // Owned; created on the first enumeration operation.
    EkzStringList* mEnumList;
    // Held by a class page whose bindings rely on it: changing it makes them stale.
    bool mBound;
    // Listed among the shared descriptions: its count is kept under their lock.
    bool mShared;

    EkzPropertyInfo(const char* pName, EEkzType pType, EkzPropertyPage* pTypeInfo);
    EkzPropertyInfo(const EkzStringSymbol& pName, EEkzType pType, EkzPropertyPage* pTypeInfo);
    ~EkzPropertyInfo();
    EkzPropertyInfo(const EkzPropertyInfo&) = delete;
    EkzPropertyInfo& operator=(const EkzPropertyInfo&) = delete;

private:
    void IncSharedRef();
    void DecSharedRef();
};

// The end point of one property for connections. The end point's user data is the record
// itself, so a listed end point leads back to its page and id.
class EkzPropertyConnect
{
public:
    // A new record from the allocation hooks, reference count 0.
    static EkzPropertyConnect* Create(EkzPropertyPage* pPage, int pId);
    // A new record in storage its page keeps for it: at 0 it is taken down but not freed.
    static EkzPropertyConnect* CreateIn(void* pStorage, EkzPropertyPage* pPage, int pId);

    void IncRef() { ++mRef; }
    // Destroys the record at 0: in wipe mode the links are forgotten first, without notifications.
    void DecRef();

    EkzPropertyPage* GetPage() const { return static_cast<EkzPropertyPage*>(mConnectionPoint.mUserData); }
    int GetId() const { return mId; }
    EkzConnectionPoint* GetConnectionPoint() { return &mConnectionPoint; }

    // The page, kept in the end point's user-data word (the point finds its record from its own
    // address): reads as the page, and takes no room.
    class PageField
    {
    public:
        operator EkzPropertyPage*() const;
    };
    [[no_unique_address]] PageField mPage;
    // The id right before the end point, and the page in its first words: a listed end point
    // leads to them in the same line.
    EkzInt32 mRef;
    EkzInt32 mId;
    // Made by CreateIn, the storage being the page's, when the point is marked as lying in place.
    EkzConnectionPoint mConnectionPoint;

    EkzPropertyConnect(EkzPropertyPage* pPage, int pId);
    ~EkzPropertyConnect();
    EkzPropertyConnect(const EkzPropertyConnect&) = delete;
    EkzPropertyConnect& operator=(const EkzPropertyConnect&) = delete;
};

// The field lies at the start of its record.
inline EkzPropertyConnect::PageField::operator EkzPropertyPage*() const
{
    return reinterpret_cast<const EkzPropertyConnect*>(this)->GetPage();
}

// One property in one page: what the page holds of it. Missing items are inherited.
class EkzPropertyEntry
{
public:
    // Takes one reference on each item given.
    EkzPropertyEntry(int pParentId, EkzPropertyInfo* pInfo, EkzPropertyValue* pValue,
                     EkzPropertyConnect* pConnect);
    // Releases the items.
    ~EkzPropertyEntry();
    EkzPropertyEntry(const EkzPropertyEntry&) = delete;
    EkzPropertyEntry& operator=(const EkzPropertyEntry&) = delete;

    EkzPropertyInfo* GetInfo() const { return mInfo; }
    EkzPropertyValue* GetValue() const { return mValue; }
    EkzPropertyConnect* GetConnect() const { return mConnect; }
    int GetParentId() const { return mParentId; }
    EkzPropertyFlags* GetFlags() { return &mFlags; }
    const EkzPropertyFlags* GetFlags() const { return &mFlags; }

    // Each takes a reference on the new item before releasing the old one; null drops it.
    void SetInfo(EkzPropertyInfo* pInfo);
    void SetValue(EkzPropertyValue* pValue);
    void SetConnect(EkzPropertyConnect* pConnect);

    // No item and an empty flag mask: the entry adds nothing to what the page inherits.
    bool IsEmpty() const;

    EkzPropertyInfo* mInfo;
    EkzPropertyValue* mValue;
    EkzPropertyConnect* mConnect;
    EkzInt32 mParentId;
    EkzPropertyFlags mFlags;
    // Set by the page: the entry leads a block that also has room for the value cell made with
    // it, right after the entry (kCellBeside); that cell has gone (kCellGone).
    enum : EkzUInt8
    {
        kCellBeside = 1,
        kCellGone = 2
    };
    EkzUInt8 mBlock;
};

// Where the owners of a class page's instances keep handles on the class's fixed properties: a
// new owner copies these ids instead of finding each property by name. Each binding is the
// offset of a handle in the owner's record and what the handle holds; the key tells owner
// layouts apart. Any change of the class page, or of a description it holds, that could change
// what the finding gives makes the bindings stale.
class EkzPropertyBindings
{
public:
    struct Binding
    {
        EkzUInt32 mOffset;
        EkzInt32 mId;
        // The handle is on the owner's page; otherwise it has no page.
        bool mOnPage;
        // The offset is a fixed property member's, which holds only the id.
        bool mFixed;
        // For a fixed property member, which mOffset then names the 16 bits of that bind it:
        // what they take.
        EkzUInt16 mWord;
    };

    EkzPropertyBindings() : mKey(nullptr), mInfoChanges(0), mIds(nullptr) {}
    ~EkzPropertyBindings();
    EkzPropertyBindings(const EkzPropertyBindings&) = delete;
    EkzPropertyBindings& operator=(const EkzPropertyBindings&) = delete;

    const void* mKey;
    // The count of changes of bound descriptions when the bindings were made.
    EkzUInt64 mInfoChanges;
    EkzArray<Binding> mBindings;
    // What binding leaves in the fixed members, as stretches of the record (offset and size)
    // stamped from mImage, where their bytes lie back to back; the other bindings apart.
    struct Run
    {
        EkzUInt32 mOffset;
        EkzUInt32 mSize;
    };
    EkzArray<Run> mRuns;
    EkzArray<unsigned char> mImage;
    EkzArray<Binding> mHandles;
    // The id table of the fixed property members that take their ids from it, one reference
    // held; null when there are none.
    EkzFixedIdTable* mIds;
};

// The id counter shared by every page of an instance family.
class EkzPropertyIdGenerator
{
public:
    EkzPropertyIdGenerator() : mRef(0), mNextId(0) {}

    EkzInt32 mRef;
    EkzInt32 mNextId;
};

// The ids of a page too large for a handle to hold itself, numbered in the order handles
// first named them. A number stays with its id while the list lives, so that equal handles
// stay equal words.
class EkzPropertyWideIds
{
public:
    // As many as a handle's id field can number.
    static const int kCapacity = 1 << 19;

    // The id's number, given it when new; -1 once every number is taken.
    int Number(int pId);
    // True when pId has a number or could still get one.
    bool CanNumber(int pId) const { return mIds.GetCount() < kCapacity || Find(pId) != -1; }
    int IdAt(int pNumber) const { return mIds.GetAt(pNumber); }

private:
    int Find(int pId) const;
    void Rehash(int pCapacity);

    EkzArray<EkzInt32> mIds;
    // Open addressing over the numbers (number + 1, 0 for free), made once the list is long.
    EkzArray<EkzInt32> mSlots;
};

// A key of the name index: parent id first, then the name texts with strcmp.
struct EkzPropertyNameKey
{
    EkzInt32 mParentId;
    const char* mName;
};

struct EkzPropertyNameKeyCompare
{
    int operator()(const EkzPropertyNameKey& pLeft, const EkzPropertyNameKey& pRight) const;
};

// A tree of properties under integer ids. A page may be an instance of another page: it
// then sees every property of that page and holds only what it overrides.
class EkzPropertyPage
{
public:
    typedef EkzPropertyFlags::EFlags EFlags;
    typedef EkzPropertyFlags::EInheritType EInheritType;
    typedef EkzSet<EkzPropertyPage*> InstanceSet;
    typedef EkzMap<EkzPropertyNameKey, EkzInt32, EkzPropertyNameKeyCompare> NameMap;

    // An instance of pInstanceOf, or for null a stand-alone page with an unnamed root.
    explicit EkzPropertyPage(EkzPropertyPage* pInstanceOf = nullptr);
    // A stand-alone page whose root has that name and storage type.
    EkzPropertyPage(const char* pName, EEkzType pType);
    // A stand-alone page whose root has that name and type page, and copies of the type
    // page's first-level children.
    EkzPropertyPage(const char* pName, EkzPropertyPage* pTypeInfo);
    // Detaches the instances (they keep copies of what they inherited, connections aside).
    ~EkzPropertyPage();

    // An instance page of pInstanceOf (a stand-alone page for null) made in pStorage, which
    // holds sizeof(EkzPropertyPage) bytes suitably aligned: the block of the page's owner.
    // With pOwner, the block that holds pStorage: the page then points at it without keeping
    // the pointer.
    static EkzPropertyPage* CreateIn(void* pStorage, EkzPropertyPage* pInstanceOf, const void* pOwner = nullptr);
    // Takes the page down, and gives its memory back unless it was made in its owner's block.
    static void Destroy(EkzPropertyPage* pPage);

    // Told of every page as its destruction starts, for holders of handles that live outside
    // the library (the Python module) and must learn when their handles dangle. Null by default.
    typedef void (*DestroyedHook)(EkzPropertyPage* pPage);
    static void SetDestroyedHook(DestroyedHook pHook);
    EkzPropertyPage(const EkzPropertyPage&) = delete;
    EkzPropertyPage& operator=(const EkzPropertyPage&) = delete;

    // Lookups: this page first, then up the instance chain.

    // The nearest entry of the id; pFoundIn receives its page (null when none).
    EkzPropertyEntry* GetPropertyEntry(int pId, EkzPropertyPage** pFoundIn = nullptr) const;

    // The nearest item of a kind, T being EkzPropertyInfo, EkzPropertyValue or
    // EkzPropertyConnect. An entry lacking the item does not hide one further up.
    template <class T> T* GetPropertyItem(int pId, EkzPropertyPage** pFoundIn = nullptr) const;
    // GetPropertyItem<EkzPropertyValue>, giving besides the id's nearest entry and its page, as
    // GetPropertyEntry would: a first set needs both and looks once.
    EkzPropertyValue* GetPropertyValueAndEntry(int pId, EkzPropertyPage*& pFoundIn, EkzPropertyEntry*& pNearest,
                                               EkzPropertyPage*& pNearestIn) const;

    // This page's own link record of the id, null when it has none: records are never
    // inherited, so an entry further up the chain does not count. The root's is at hand.
    EkzPropertyConnect* GetLocalConnect(int pId) const
    {
        const EkzPropertyEntry* lEntry = pId == 0 ? mRootEntry : GetLocalEntry(pId);
        return lEntry ? lEntry->mConnect : nullptr;
    }

    // The farthest page up the chain that holds an item of that kind for the id, or null.
    template <class T> EkzPropertyPage* GetFirstPropertyItem(int pId) const;

    // The merged flags: each page contributes the bits its entry masks, the nearest winning.
    EFlags GetFlags(int pId) const;

    // The smallest id above pId (-1 counts as 0) over the chain, -1 when none. For an id held
    // by several pages the entry is the one farthest up the chain.
    int GetMinimumPropertyIdAndEntry(int pId, EkzPropertyEntry** pEntry = nullptr) const;

    // As GetMinimumPropertyIdAndEntry over this page's own entries only.
    int GetNextLocalIdAndEntry(int pId, EkzPropertyEntry** pEntry) const;

    // The smallest id above pId whose entry in this page has a link record listing at least one
    // source, -1 when none. Link records are never inherited, so only this page's entries count.
    int GetNextLocalIdWithSrc(int pId) const;

    // One more than the greatest id of the chain; 0 when the chain holds no entry.
    int GetPropertyEntryCount() const;

    // The next property with the same parent, -1 when none (the root has no siblings).
    int GetSibling(int pId) const;

    // A child of pParentId named pName; -1 when none. While the name index is active it is
    // trusted and case-sensitive whatever pCaseSensitive says.
    int FastFind(int pParentId, const char* pName, EkzPropertyPage* pTypeInfo, bool pCaseSensitive) const;
    // As FastFind, a name holding one of pChildrenSeparators being a path of names; the type
    // filter applies to the last part only.
    int Find(int pParentId, const char* pName, EkzPropertyPage* pTypeInfo, bool pCaseSensitive,
             const char* pChildrenSeparators) const;

    void* GetDataPtr() const
    {
        if (mDataIsOwner)
            return const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(this)) - mOwnerOffset;
        return mExtra ? mExtra->mDataPtr : nullptr;
    }
    // Throws out of memory, changing nothing; a page kept in its owner's block that is given
    // its owner allocates nothing.
    void SetDataPtr(void* pDataPtr);
    EkzPropertyPage* GetInstanceOf() const { return mInstanceOf; }
    // The instance pages, in ascending address order. The set is made when asked for: a class
    // page with many instances keeps only a list through them.
    const InstanceSet& GetInstances() const;
    bool HasInstances() const { return mExtra && mExtra->mFirstInstance; }
    int GetInstanceCount() const { return mExtra ? mExtra->mInstanceCount : 0; }

    // Ids too large for a handle to hold itself get their numbers here, made on first need
    // and kept while the page lives.
    EkzPropertyWideIds& GetWideIds();
    const EkzPropertyWideIds* FindWideIds() const { return mExtra ? mExtra->mWideIds : nullptr; }
    // The id the next property added to the page's family takes; -1 when none can be added.
    int GetNextId() const
    {
        const EkzPropertyIdGenerator* lGenerator = Generator();
        return lGenerator ? lGenerator->mNextId : -1;
    }

    // Changes.

    // Adds a property under pParentId and returns its new id. The entry takes a reference on
    // each item; items nobody else holds are freed when the add fails. With pRecursive, a
    // type page's first-level children are copied under the new property.
    int Add(int pParentId, EkzPropertyInfo* pInfo, EkzPropertyValue* pValue, EkzPropertyConnect* pConnect,
            bool pRecursive = true);
    // As Add, the entry holding a new cell of pType made from pData (null: the type's zero).
    // Past the room the page keeps for entries, the entry and its cell are made as one block.
    int AddWithValue(int pParentId, EkzPropertyInfo* pInfo, const void* pData, EEkzType pType,
                     bool pRecursive = true);

    // eOverride: the local entry, created empty when the nearest one is inherited; null when
    // none exists anywhere. eInherit, eDeleted: removes a local entry; always null.
    EkzPropertyEntry* ChangePropertyEntryState(int pId, EInheritType pState);

    // For T = EkzPropertyValue or EkzPropertyFlags. eOverride: the local item, a value being
    // copied from the inherited one and flags starting empty; null when there is none. eInherit drops a local
    // item when one is inherited in its place; eDeleted drops it in any case; both answer null.
    template <class T> T* ChangePropertyItemState(int pId, EInheritType pState);
    // As ChangePropertyItemState<EkzPropertyValue> with eOverride, for a caller that has just
    // looked the value up: pValue is the nearest value of the id, held by pFoundIn.
    EkzPropertyValue* OverrideValue(int pId, EkzPropertyValue* pValue, EkzPropertyPage* pFoundIn);
    // Overrides pValue, found in a page other than this one, with a value made at once from
    // pData. False, with nothing changed, when pData is not of the value's own type.
    bool OverrideValueWith(int pId, const EkzPropertyValue& pValue, const void* pData, EEkzType pType);
    // The same for a caller that has the id's nearest entry and its page at hand, found since the
    // page last changed (see GetPropertyValueAndEntry).
    bool OverrideValueWith(int pId, const EkzPropertyValue& pValue, const void* pData, EEkzType pType,
                           const EkzPropertyEntry* pNearest, EkzPropertyPage* pNearestIn);

    // eOverride: the flags pFlags become the page's own, with the inherited bits. eInherit:
    // the page stops overriding pFlags. eDeleted: false.
    bool SetFlagsInheritType(EInheritType pState, EFlags pFlags, int pId);

    // Links the source property (pSrcPage, pSrcId) to the destination pDstId of this page,
    // through connect records local to both pages.
    bool ConnectSrc(int pDstId, EkzPropertyPage* pSrcPage, int pSrcId,
                    EkzConnection::EType pType = EkzConnection::eDefault);

    // Moves every property's info, value and flags into the page this one is an instance of;
    // connections stay here.
    void PushPropertiesToParentInstance();

    // The name index, from (parent id, name) to id. Begin while it is active does nothing;
    // the first End closes it.
    void BeginCreateOrFindProperty();
    void EndCreateOrFindProperty();
    bool IsNameIndexActive() const;

    // Whether the page holds any entry of its own (an instance page may hold none).
    bool HasLocalEntries() const { return mRootEntry != nullptr || mSlotCount > 0; }

    // The bindings of the owners of this page's instances; null until set, and again after
    // any change of the page. SetBindings takes them over and marks the page's descriptions.
    const EkzPropertyBindings* GetBindings() const { return mExtra ? mExtra->mBindings : nullptr; }
    void SetBindings(EkzPropertyBindings* pBindings);
    void DropBindings()
    {
        if (!mInstanceOf)
            NoteStandAloneChange();
        if (mExtra && mExtra->mBindings)
            FreeBindings();
    }
    // Counts the changes and the destructions of every stand-alone page (a class page, which
    // its instances read through), for whoever keeps what it learnt of one.
    static EkzUInt64 GetStandAloneChangeCount();
    // Every change of a description (label, user tag and data, limits, enumeration values) is
    // counted here; those of marked descriptions are counted apart as well.
    static void NoteInfoChange(const EkzPropertyInfo* pInfo);
    static EkzUInt64 GetInfoChangeCount();
    static EkzUInt64 GetBoundInfoChangeCount();

private:
    friend class EkzPropertyValue;
    // A cell made beside its entry tells the entry it has gone, or frees the block the entry left.
    static void NoteCellGone(void* pCell);
    static void FreeEntryBlock(void* pCell);
    // An entry made with its first value, a cell of pValue's type holding the pSize bytes of
    // pData (as GetPlainSizeAs tells), in one block: what would take an entry and a cell apart.
    EkzPropertyEntry* NewEntryWithValue(int pParentId, const EkzPropertyValue& pValue, const void* pData,
                                        size_t pSize);
    // The entry made at the head of the block whose cell pCell follows it.
    static EkzPropertyEntry* PlaceEntryBeside(void* pBlock, int pParentId, EkzPropertyInfo* pInfo,
                                              EkzPropertyValue* pCell);

    struct AddFrame;
    struct KeptIndex;
    // The name index while it is open, made when needed: most pages never have one.
    struct NameIndex
    {
        NameMap mMap;
        // The page whose kept index stands for every inherited name, and the first id given out
        // after Begin (the index shows what existed then).
        const EkzPropertyPage* mFrom = nullptr;
        EkzInt32 mUpTo = 0;
        EkzInt32 mHint = -1;
        bool mOpen = false;
    };

    // What a page that others are instances of, that keeps caches or that points at anything but
    // the owner of its block holds beside its entries:
    // most pages are an object's, read through by nothing, so this is made on first need and
    // kept while the page lives.
    struct Extra
    {
        // The instances, linked through their own pages: adding or removing one allocates nothing.
        EkzPropertyPage* mFirstInstance = nullptr;
        EkzInt32 mInstanceCount = 0;
        // The set GetInstances answers, made on demand and dropped when the list changes.
        InstanceSet* mInstanceSet = nullptr;
        EkzPropertyBindings* mBindings = nullptr;
        // The kept name index while it is valid.
        KeptIndex* mKept = nullptr;
        EkzPropertyWideIds* mWideIds = nullptr;
        // What the page points at, unless that is the owner of its block.
        void* mDataPtr = nullptr;
        // The name index, made in mNameStorage: a page that opens one makes this block with it.
        NameIndex* mNames = nullptr;
        alignas(NameIndex) unsigned char mNameStorage[sizeof(NameIndex)];
    };
    NameIndex* Names() const { return mExtra ? mExtra->mNames : nullptr; }
    // Throws out of memory, changing nothing.
    Extra& MakeExtra() const;
    // Gives the block back once it holds nothing.
    void TrimExtra() const;

    // An entry of the page's own (the root's aside), in the list sorted by id.
    // Packed: the page keeps two in line, and the padding would cost an object 8 bytes.
    struct __attribute__((packed, aligned(4))) LocalSlot
    {
        EkzInt32 mId;
        EkzPropertyEntry* mEntry;
    };
    // What leads the slots of a block: its capacity counts every slot of the block, and mStart
    // of them lie before the list (as mInlineStart for the page's own).
    struct SlotBlock
    {
        EkzInt32 mCapacity;
        EkzInt32 mStart;
        LocalSlot* Slots() { return reinterpret_cast<LocalSlot*>(this + 1); }
    };
    static_assert(sizeof(SlotBlock) % alignof(LocalSlot) == 0, "slots follow the block's lead");
    static const int kInlineSlots = 2;
    static const int kInlineEntries = 2;

    void Init(EkzPropertyPage* pInstanceOf);
    // The first slot of the list.
    LocalSlot* Slots() const
    {
        if (mSlotsInBlock)
            return mSlotBlock->Slots() + mSlotBlock->mStart;
        return const_cast<LocalSlot*>(mInlineSlots) + mInlineStart;
    }
    // The family's counter; null once the top page is released.
    EkzPropertyIdGenerator* Generator() const
    {
        const EkzPropertyPage* lPage = this;
        while (lPage->mInstanceOf)
            lPage = lPage->mInstanceOf;
        return lPage->mPropNextId;
    }
    void InitRoot(const char* pName, EEkzType pType, EkzPropertyPage* pTypeInfo);
    int AddProperty(int pParentId, EkzPropertyInfo* pInfo, EkzPropertyValue* pValue,
                    EkzPropertyConnect* pConnect, bool pRecursive, const AddFrame* pOuter);
    // The rest of an add once its new entry is made: the entry goes in under pId, or goes.
    int EnterNewEntry(int pId, EkzPropertyEntry* pEntry, int pParentId, EkzPropertyInfo* pInfo, bool pRecursive,
                      const AddFrame* pOuter);
    void AddTypeChildren(int pId, EkzPropertyPage* pTypeInfo, const AddFrame* pOuter);
    EkzPropertyEntry* GetLocalEntry(int pId) const;
    // OverrideValue once the bindings are dropped.
    EkzPropertyValue* OverrideFound(int pId, EkzPropertyValue* pValue, EkzPropertyPage* pFoundIn);
    // Every change of the page's own entries goes through these two, which keep the root entry.
    bool InsertEntry(int pId, EkzPropertyEntry* pEntry);
    void EraseEntry(int pId);
    // Entries take the storage the page keeps for a few when it is free; the root's end point
    // takes the storage kept for it.
    EkzPropertyEntry* NewEntry(int pParentId, EkzPropertyInfo* pInfo, EkzPropertyValue* pValue,
                               EkzPropertyConnect* pConnect);
    void DeleteEntry(EkzPropertyEntry* pEntry);
    EkzPropertyConnect* NewConnect(int pId);
    // The position of the first own entry whose id is above pId.
    int UpperSlot(int pId) const;
    // The largest id among the page's own entries, -1 when it has none.
    int GetLastLocalId() const;
    void UnlinkFromInstanceOf();
    void FreeBindings();
    static void NoteStandAloneChange();
    // What a name index of this page holds: the root's name, then every named entry of the
    // chain by id, the entry farthest up the chain naming each id.
    // With pOrder, the keys are listed there in id order and the index maps to their positions.
    struct KeptName
    {
        EkzPropertyNameKey mKey;
        EkzInt32 mId;
    };
    void FillNameMap(NameMap& pMap, EkzArray<KeptName>* pOrder = nullptr) const;
    // The id of the kept name pKey, -1 when none; pHint is the position of the last one found.
    int FindKeptName(const EkzPropertyNameKey& pKey, EkzInt32& pHint) const;
    // The kept index of a stand-alone page, built on first use; instances that name nothing of
    // their own search it instead of building an index each.
    const NameMap& GetKeptNames() const;
    void DropKeptNames();
    void DropNameIndex();
    bool HasLocalNames() const;
    void RemoveEntry(int pId);
    void DetachInstance(EkzPropertyPage* pInstance);
    void ReleaseAll();

    // First: a walk over linked objects reads this of each page, and the flags below for the
    // page's object. The entry of the root, looked up with every link of the page's object.
    EkzPropertyEntry* mRootEntry = nullptr;
    // The page's own entries but the root's, sorted by id (see Slots).
    EkzInt32 mSlotCount = 0;
    // Flags in one byte; the constructors clear them. mInPlace: made in its owner's block by
    // CreateIn. mRootConnectUsed: whether the root's end point ever took its storage.
    bool mIndexed : 1;
    bool mInPlace : 1;
    bool mRootConnectUsed : 1;
    // Whether the page points at the owner of its block, which lies mOwnerOffset bytes before it.
    bool mDataIsOwner : 1;
    // Whether the slots are in a block of their own (mSlotBlock) rather than the page.
    bool mSlotsInBlock : 1;
    // While the slots are in the page, how many of them lie before the list: the release takes
    // entries off the front without closing up the rest.
    EkzUInt8 mInlineStart : 2;
    // Which of the entry storages below are taken.
    bool mEntryInPlace[kInlineEntries] = {};
    EkzUInt8 mOwnerOffset = 0;
    // The first few slots in the page itself, so that a fresh instance holds nothing and one
    // with an override or two needs no block; past them the list moves to a block, which then
    // takes their room.
    union
    {
        LocalSlot mInlineSlots[kInlineSlots];
        SlotBlock* mSlotBlock;
    };
    EkzPropertyPage* mInstanceOf = nullptr;
    // A page is either indexed or an instance, so the two share their room: every object's page
    // is an instance and carries no index.
    union
    {
        // This page's place in the list of mInstanceOf's instances, while mIndexed is off.
        EkzPropertyPage* mPrevInstance = nullptr;
        // While mIndexed is on: a stand-alone page (a class page, which every instance reads
        // through) also indexes its entries by id; ids are dense from 0.
        EkzArray<EkzPropertyEntry*> mEntryIndex;
    };
    // Every page of an instance family numbers its properties with the counter of the
    // stand-alone page at the top: only a page that is an instance of none holds one, and only
    // a page that is an instance has a next one in its list.
    union
    {
        EkzPropertyPage* mNextInstance = nullptr;
        EkzPropertyIdGenerator* mPropNextId;
    };
    mutable Extra* mExtra = nullptr;
    // Where the first entries (an object's root and one override, usually) and the root's end
    // point live when the page keeps them itself.
    struct EntryStorage
    {
        alignas(EkzPropertyEntry) unsigned char mBytes[sizeof(EkzPropertyEntry)];
    };
    EntryStorage mEntryStorage[kInlineEntries];
    alignas(EkzPropertyConnect) unsigned char mRootConnectStorage[sizeof(EkzPropertyConnect)];
};

template <>
EkzPropertyInfo* EkzPropertyPage::GetPropertyItem<EkzPropertyInfo>(int pId, EkzPropertyPage** pFoundIn) const;
template <>
EkzPropertyValue* EkzPropertyPage::GetPropertyItem<EkzPropertyValue>(int pId,
                                                                     EkzPropertyPage** pFoundIn) const;
template <>
EkzPropertyConnect* EkzPropertyPage::GetPropertyItem<EkzPropertyConnect>(int pId,
                                                                         EkzPropertyPage** pFoundIn) const;

template <> EkzPropertyPage* EkzPropertyPage::GetFirstPropertyItem<EkzPropertyInfo>(int pId) const;
template <> EkzPropertyPage* EkzPropertyPage::GetFirstPropertyItem<EkzPropertyValue>(int pId) const;
template <> EkzPropertyPage* EkzPropertyPage::GetFirstPropertyItem<EkzPropertyConnect>(int pId) const;

template <>
EkzPropertyValue* EkzPropertyPage::ChangePropertyItemState<EkzPropertyValue>(int pId, EInheritType pState);
template <>
EkzPropertyFlags* EkzPropertyPage::ChangePropertyItemState<EkzPropertyFlags>(int pId, EInheritType pState);

#endif
