#include "ekzsdk/core/ekzconnectionpoint.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <typeinfo>

// ---------------------------------------------------------------------------------------------
// EkzConnectionPointFilter

EkzConnectionPointFilter::~EkzConnectionPointFilter() {}

EkzConnectionPointFilter* EkzConnectionPointFilter::Ref()
{
    return this;
}

void EkzConnectionPointFilter::Unref() {}

EkzInt EkzConnectionPointFilter::GetUniqueId() const
{
    return 0;
}

bool EkzConnectionPointFilter::IsValid(EkzConnectionPoint*) const
{
    return false;
}

bool EkzConnectionPointFilter::IsValidConnection(EkzConnectionPoint* pConnect, EkzConnection::EType) const
{
    return IsValid(pConnect);
}

bool EkzConnectionPointFilter::IsEqual(EkzConnectionPointFilter*) const
{
    return false;
}

// ---------------------------------------------------------------------------------------------
// Per-view positions during one link or unlink. The common case stays on the stack without
// allocating; an end point with more views than the inline room moves the table to the heap
// instead of writing past its end.
class EkzConnectionPoint::IndexTable
{
public:
    IndexTable() : mData(mInline), mCount(0), mCapacity(kInlineCount) {}
    ~IndexTable()
    {
        if (mData != mInline)
            EkzFree(mData);
    }
    IndexTable(const IndexTable&) = delete;
    IndexTable& operator=(const IndexTable&) = delete;

    // Sets the count; every entry reads -1 (no part in the operation).
    void Reset(int pCount)
    {
        if (pCount < 0)
            pCount = 0;
        if (pCount > mCapacity)
        {
            int* lData = static_cast<int*>(EkzMalloc(EkzAllocSize(static_cast<size_t>(pCount), sizeof(int))));
            if (mData != mInline)
                EkzFree(mData);
            mData = lData;
            mCapacity = pCount;
        }
        mCount = pCount;
        for (int i = 0; i < mCount; ++i)
            mData[i] = -1;
    }

    int GetCount() const { return mCount; }
    int& operator[](int pIndex) { return mData[pIndex]; }

private:
    static const int kInlineCount = 256;

    int mInline[kInlineCount];
    int* mData;
    int mCount;
    int mCapacity;
};

// ---------------------------------------------------------------------------------------------
// EkzConnectionPoint::LinkList

namespace
{
// Shared by every list of every thread, so that no two states of any list ever carry one stamp.
std::atomic<EkzUInt64> gsLinkListStamp(0);
} // namespace

EkzConnectionPoint::LinkList::LinkList() : mItems(nullptr), mInline(0)
{
    Touch();
}

void EkzConnectionPoint::LinkList::Touch()
{
    gsLinkListStamp.fetch_add(1, std::memory_order_relaxed);
}

EkzUInt64 EkzConnectionPoint::LinkList::GetLatestStamp()
{
    return gsLinkListStamp.load(std::memory_order_relaxed);
}

EkzConnectionPoint::LinkList::~LinkList()
{
    Clear();
}

namespace
{
// Spreads the bits of an end point's address over the table; the low bits of an address carry
// its alignment, not its identity.
size_t SlotHash(const EkzConnectionPoint* pConnect)
{
    const EkzUInt64 lKey = static_cast<EkzUInt64>(reinterpret_cast<uintptr_t>(pConnect));
    return static_cast<size_t>((lKey ^ (lKey >> 29)) * 0x9E3779B97F4A7C15ull >> 32);
}
} // namespace

namespace
{
// Whether pUsed end points fill more of a count table than it may hold. Three quarters keep a
// lookup's probes within a line or two, and the table of a long list of distinct end points not
// much larger than its items.
bool Overfull(EkzInt64 pUsed, int pSlots)
{
    return pUsed * 4 > static_cast<EkzInt64>(pSlots) * 3;
}
} // namespace

EkzConnectionPoint::LinkList::CountSlot*
EkzConnectionPoint::LinkList::FindSlot(EkzConnectionPoint* pConnect) const
{
    return FindSlotIn(CountsRoom(), pConnect);
}

EkzConnectionPoint::LinkList::CountSlot* EkzConnectionPoint::LinkList::FindSlotIn(CountSlot* pTable,
                                                                                 EkzConnectionPoint* pConnect)
{
    CountSlot* const lCounts = pTable;
    const size_t lMask = static_cast<size_t>(HeaderOf(pTable).mSlots) - 1;
    const EkzUInt64 lKey = CountSlot::Key(pConnect);
    size_t i = SlotHash(pConnect) & lMask;
    while (lCounts[i].mBits && (lCounts[i].mBits & CountSlot::kAddressMask) != lKey)
        i = (i + 1) & lMask;
    return lCounts + i;
}

EkzConnectionPoint::LinkList::CountSlot* EkzConnectionPoint::LinkList::NewCountTable(int pSlots)
{
    // The slots, then the queue of links waiting to be counted.
    const size_t lSlots = static_cast<size_t>(pSlots);
    const size_t lQueueSlots =
        (static_cast<size_t>(QueueRoom(pSlots)) * sizeof(EkzConnectionPoint*) + sizeof(CountSlot) - 1) /
        sizeof(CountSlot);
    // The header's room first.
    static_assert(sizeof(CountHeader) == kHeaderSlots * sizeof(CountSlot), "the header takes two slots' room");
    CountSlot* lBlock = static_cast<CountSlot*>(
        EkzMalloc(EkzAllocSize(kHeaderSlots + lSlots + lQueueSlots, sizeof(CountSlot))));
    if (!lBlock)
        throw std::bad_alloc();
    *reinterpret_cast<CountHeader*>(lBlock) = CountHeader{pSlots, 0, 0, 0};
    CountSlot* lTable = lBlock + kHeaderSlots;
    for (size_t i = 0; i < lSlots; ++i)
        lTable[i] = CountSlot{0};
    return lTable;
}

void EkzConnectionPoint::LinkList::FreeCountTable(CountSlot* pTable)
{
    if (pTable)
        EkzFree(pTable - kHeaderSlots);
}

void EkzConnectionPoint::LinkList::ReserveCount(int pMore)
{
    CountSlot* const lOld = Counts();
    const CountHeader lOldHeader = lOld ? Header() : CountHeader{0, 0, 0, 0};
    const EkzInt64 lWanted = static_cast<EkzInt64>(lOldHeader.mUsed) + pMore;
    if (lOld && !Overfull(lWanted, lOldHeader.mSlots))
        return;
    int lSlots = lOldHeader.mSlots > 0 ? lOldHeader.mSlots : 16;
    while (Overfull(lWanted, lSlots))
    {
        if (lSlots > INT_MAX / 2)
            throw std::bad_alloc();
        lSlots *= 2;
    }
    CountSlot* lNew = NewCountTable(lSlots);
    EkzConnectionPoint* const* lOldQueue = lOld ? Queue() : nullptr;
    CountsRoom() = lNew;
    Header().mUsed = lOldHeader.mUsed;
    Header().mQueued = lOldHeader.mQueued;
    for (int i = 0; i < lOldHeader.mSlots; ++i)
    {
        if (lOld[i].mBits)
            *FindSlot(lOld[i].Connect()) = lOld[i];
    }
    // The queue's room only grows with the table.
    if (lOldHeader.mQueued > 0)
        std::memcpy(Queue(), lOldQueue,
                    static_cast<size_t>(lOldHeader.mQueued) * sizeof(EkzConnectionPoint*));
    FreeCountTable(lOld);
}

int EkzConnectionPoint::LinkList::QueuedCount(EkzConnectionPoint* pConnect) const
{
    EkzConnectionPoint* const* lQueue = Queue();
    const int lQueued = Header().mQueued;
    int lCount = 0;
    for (int i = 0; i < lQueued; ++i)
        lCount += lQueue[i] == pConnect;
    return lCount;
}

void EkzConnectionPoint::LinkList::CountQueue()
{
    // The slots are asked for all at once, so that their cache misses overlap.
    EkzConnectionPoint* const* lQueue = Queue();
    CountHeader& lHeader = Header();
    const size_t lMask = static_cast<size_t>(lHeader.mSlots) - 1;
    for (int i = 0; i < lHeader.mQueued; ++i)
        __builtin_prefetch(CountsRoom() + (SlotHash(lQueue[i]) & lMask), 1);
    for (int i = 0; i < lHeader.mQueued; ++i)
        AddCount(lQueue[i]);
    lHeader.mQueued = 0;
}

void EkzConnectionPoint::LinkList::AddCount(EkzConnectionPoint* pConnect)
{
    AddCountTo(CountsRoom(), pConnect);
}

void EkzConnectionPoint::LinkList::AddCountTo(CountSlot* pTable, EkzConnectionPoint* pConnect)
{
    // Room was made beforehand: this cannot fail.
    CountSlot* lSlot = FindSlotIn(pTable, pConnect);
    if (!lSlot->mBits)
    {
        lSlot->mBits = CountSlot::Key(pConnect) | (EkzUInt64(1) << CountSlot::kAddressBits);
        ++HeaderOf(pTable).mUsed;
    }
    else if (lSlot->Count() < CountSlot::kMaxCount)
        lSlot->SetCount(lSlot->Count() + 1);
}

void EkzConnectionPoint::LinkList::RemoveCount(EkzConnectionPoint* pConnect)
{
    // A link still queued leaves the queue; which of the end point's links is uncounted is all one.
    EkzConnectionPoint** lQueue = Queue();
    CountHeader& lHeader = Header();
    for (int i = lHeader.mQueued - 1; i >= 0; --i)
    {
        if (lQueue[i] == pConnect)
        {
            lQueue[i] = lQueue[--lHeader.mQueued];
            return;
        }
    }
    CountSlot* lSlot = FindSlot(pConnect);
    if (!lSlot->mBits)
        return;
    // A count at the top may stand for more: the items say how many are left. None of the end
    // point's links is queued here, so every one of them in the items is counted.
    const int lLeft = lSlot->Count() == CountSlot::kMaxCount ? ListedCount(pConnect) - 1 : lSlot->Count() - 1;
    if (lLeft > 0)
    {
        lSlot->SetCount(lLeft < CountSlot::kMaxCount ? lLeft : CountSlot::kMaxCount);
        return;
    }
    // Linear probing without tombstones: the entries after the hole that belong before it move up.
    CountSlot* const lCounts = CountsRoom();
    const size_t lMask = static_cast<size_t>(lHeader.mSlots) - 1;
    size_t lHole = static_cast<size_t>(lSlot - lCounts);
    size_t i = lHole;
    for (;;)
    {
        i = (i + 1) & lMask;
        if (!lCounts[i].mBits)
            break;
        const size_t lHome = SlotHash(lCounts[i].Connect()) & lMask;
        // Whether the entry's home lies cyclically in (lHole, i]: then it stays.
        const bool lStays = lHole <= i ? (lHole < lHome && lHome <= i) : (lHole < lHome || lHome <= i);
        if (!lStays)
        {
            lCounts[lHole] = lCounts[i];
            lHole = i;
        }
    }
    lCounts[lHole] = CountSlot{0};
    --lHeader.mUsed;
}

void EkzConnectionPoint::LinkList::FreeCounts()
{
    CountSlot* lCounts = Counts();
    if (!lCounts)
        return;
    FreeCountTable(lCounts);
    CountsRoom() = nullptr;
}

EkzConnectionPoint::LinkList::CountSlot* EkzConnectionPoint::LinkList::CountForSearch() const
{
    // The first search of a long list counts it, so that the later ones need not scan. Searching
    // changes nothing one can see, and never fails: out of memory the list is scanned this time.
    // Searches may run side by side, each only reading the list: the table is filled aside and put
    // in place in one step, and a search that finds one put in place meanwhile gives its own back.
    CountSlot* lTable = nullptr;
    try
    {
        lTable = CountAll();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    if (!lTable)
        return nullptr;
    CountSlot* lPlaced = nullptr;
    if (__atomic_compare_exchange_n(&CountsRoom(), &lPlaced, lTable, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        return lTable;
    FreeCountTable(lTable);
    return lPlaced;
}

int EkzConnectionPoint::LinkList::Find(EkzConnectionPoint* pConnect) const
{
    const Item* lItems = mItems;
    const int lCount = GetCount();
    // An address the word cannot hold is never listed.
    const Item lKey = static_cast<Item>(reinterpret_cast<uintptr_t>(pConnect));
    if (lKey & ~kItemAddressMask)
        return -1;
    if (!SearchCounts())
        return Scan(pConnect);
    const CountSlot* lListed = FindSlot(pConnect);
    const int lListedCount = lListed->Count() + QueuedCount(pConnect);
    if (lListedCount == 0)
        return -1;
    if (lListedCount == 1)
    {
        // Listed once: searched from both ends, so a link near either end is found at once.
        for (int i = 0, j = lCount - 1; i <= j; ++i, --j)
        {
            if ((lItems[i] & kItemAddressMask) == lKey)
                return i;
            if ((lItems[j] & kItemAddressMask) == lKey)
                return j;
        }
        return -1;
    }
    return Scan(pConnect);
}

bool EkzConnectionPoint::LinkList::Contains(EkzConnectionPoint* pConnect) const
{
    // A list that cannot be counted is scanned once, not asked to count again by Find.
    if (!SearchCounts())
        return Scan(pConnect) != -1;
    // The table first: most end points looked for were counted long ago, and the queue is
    // searched only for those it does not know.
    if (FindSlot(pConnect)->mBits != 0)
        return true;
    EkzConnectionPoint* const* lQueue = Queue();
    for (int i = Header().mQueued - 1; i >= 0; --i)
    {
        if (lQueue[i] == pConnect)
            return true;
    }
    return false;
}

EkzConnectionPoint::LinkList::CountSlot* EkzConnectionPoint::LinkList::CountAll() const
{
    // A list holding an address too wide for a slot goes on without the counts: it is searched.
    const Item* lItems = mItems;
    const int lCount = GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        if (!CountSlot::Fits(ConnectOf(lItems[i])))
            return nullptr;
    }
    int lSlots = 16;
    while (Overfull(static_cast<EkzInt64>(lCount) + 1, lSlots))
        lSlots *= 2;
    // Only a list that long is counted: its items are in a block with room for the address.
    CountSlot* const lTable = NewCountTable(lSlots);
    for (int i = 0; i < lCount; ++i)
        AddCountTo(lTable, ConnectOf(lItems[i]));
    return lTable;
}

int EkzConnectionPoint::LinkList::ListedCount(EkzConnectionPoint* pConnect) const
{
    const Item* lItems = mItems;
    const int lListed = GetCount();
    int lCount = 0;
    for (int i = 0; i < lListed; ++i)
        lCount += ConnectOf(lItems[i]) == pConnect;
    return lCount;
}

void EkzConnectionPoint::LinkList::Reserve(int pCount)
{
    // Room at the end only; the free room before the head serves insertions in the front half.
    const bool lInBlock = InBlock();
    const int lOldCapacity = Capacity();
    const int lHead = lInBlock ? mSpan.mHead : 0;
    const int lCount = GetCount();
    if (lHead + pCount <= lOldCapacity)
        return;
    if (pCount <= lOldCapacity / 2 + 1 && lHead > 0)
    {
        Item* const lStart = BlockItems();
        std::memmove(lStart, mItems, static_cast<size_t>(lCount) * sizeof(Item));
        mItems = lStart;
        mSpan.mHead = 0;
        return;
    }
    if (lOldCapacity > INT_MAX / 2)
        throw std::bad_alloc();
    // A long list grows by half, which keeps the copying per link constant with less room left over.
    int lCapacity = lOldCapacity < 4096 ? lOldCapacity * 2 : lOldCapacity + lOldCapacity / 2;
    if (lCapacity < pCount)
        lCapacity = pCount;
    const size_t lItemBytes = EkzAllocSize(static_cast<size_t>(lCapacity), sizeof(Item));
    const size_t lHeader = HeaderSize(lCapacity);
    if (lItemBytes > SIZE_MAX - lHeader)
        throw std::bad_alloc();
    char* lBlock = static_cast<char*>(EkzMalloc(lHeader + lItemBytes));
    if (!lBlock)
        throw std::bad_alloc();
    Item* lItems = reinterpret_cast<Item*>(lBlock + lHeader);
    *reinterpret_cast<int*>(reinterpret_cast<char*>(lItems) - kItemHeader) = lCapacity;
    if (lHeader == kCountedItemHeader)
        *reinterpret_cast<CountSlot**>(lBlock) = Counts();
    // The items are copied before the span takes the room of a link held in the list itself.
    if (lCount > 0)
        std::memcpy(lItems, mItems, static_cast<size_t>(lCount) * sizeof(Item));
    if (lInBlock)
        EkzFree(reinterpret_cast<char*>(BlockItems()) - HeaderSize(lOldCapacity));
    mItems = lItems;
    mSpan.mHead = 0;
    mSpan.mCount = lCount;
}

EkzConnectionPoint::LinkList::Item EkzConnectionPoint::LinkList::Pack(const Connection& pEntry)
{
    static_assert((EkzConnection::eSystemOrUser | EkzConnection::eLinkType | EkzConnection::eUnidirectional) <
                      (1 << (64 - kTypeShift)),
                  "every type bit fits the item's type byte");
    const Item lAddress = static_cast<Item>(reinterpret_cast<uintptr_t>(pEntry.mConnect));
    if (lAddress & ~kItemAddressMask)
        throw std::bad_alloc();
    return lAddress | (static_cast<Item>(static_cast<EkzUInt32>(pEntry.mType) & 0xFF) << kTypeShift);
}

int EkzConnectionPoint::LinkList::InsertAt(int pIndex, const Connection& pEntry)
{
    const Item lItem = Pack(pEntry);
    const int lCount = GetCount();
    const int lIndex = pIndex < lCount ? pIndex : lCount;
    const bool lAtFront = InBlock() && mSpan.mHead > 0 && lIndex < lCount / 2;
    if (!lAtFront)
        Reserve(lCount + 1);
    // Counted before the entries move: out of memory the list stays as it was. A list is counted
    // from its first search on (see SearchCounts): one that is only ever added to, as the long
    // lists an import fills, pays for no table.
    // An address too wide for a slot ends the counting: the list is searched from then on.
    if (Counts() && !CountSlot::Fits(pEntry.mConnect))
        FreeCounts();
    if (Counts())
    {
        // A full queue is counted first; the room for it is made before anything changes.
        if (Header().mQueued == QueueRoom(Header().mSlots))
        {
            ReserveCount(Header().mQueued + 1);
            CountQueue();
        }
        Queue()[Header().mQueued++] = pEntry.mConnect;
    }
    if (!InBlock())
    {
        // The list was empty, and holds its one link itself.
        mInline = lItem;
        mItems = &mInline;
    }
    else
    {
        if (lAtFront)
        {
            --mItems;
            --mSpan.mHead;
            std::memmove(mItems, mItems + 1, static_cast<size_t>(lIndex) * sizeof(Item));
        }
        else
        {
            Item* lAt = mItems + lIndex;
            std::memmove(lAt + 1, lAt, static_cast<size_t>(lCount - lIndex) * sizeof(Item));
        }
        mItems[lIndex] = lItem;
        ++mSpan.mCount;
    }
    Touch();
    return lIndex;
}

bool EkzConnectionPoint::LinkList::RemoveAt(int pIndex)
{
    const int lCount = GetCount();
    if (pIndex < 0 || pIndex >= lCount)
        return false;
    if (!InBlock())
    {
        mItems = nullptr;
        mInline = 0;
        Touch();
        return true;
    }
    Item* lItems = mItems;
    if (Counts())
        RemoveCount(ConnectOf(lItems[pIndex]));
    if (pIndex < lCount / 2)
    {
        std::memmove(lItems + 1, lItems, static_cast<size_t>(pIndex) * sizeof(Item));
        ++mItems;
        ++mSpan.mHead;
    }
    else
    {
        std::memmove(lItems + pIndex, lItems + pIndex + 1,
                     static_cast<size_t>(lCount - pIndex - 1) * sizeof(Item));
    }
    if (--mSpan.mCount == 0)
    {
        mItems = BlockItems();
        mSpan.mHead = 0;
    }
    Touch();
    return true;
}

bool EkzConnectionPoint::LinkList::Move(int pIndex, int pNewIndex)
{
    const int lCount = GetCount();
    if (pIndex < 0 || pIndex >= lCount || pNewIndex < 0 || pNewIndex >= lCount || pIndex == pNewIndex)
        return false;
    // Shifting in place cannot run out of memory, so a move never loses the entry half way.
    Item* lItems = mItems;
    const Item lEntry = lItems[pIndex];
    if (pIndex < pNewIndex)
        std::memmove(lItems + pIndex, lItems + pIndex + 1, static_cast<size_t>(pNewIndex - pIndex) * sizeof(Item));
    else
        std::memmove(lItems + pNewIndex + 1, lItems + pNewIndex,
                     static_cast<size_t>(pIndex - pNewIndex) * sizeof(Item));
    lItems[pNewIndex] = lEntry;
    Touch();
    return true;
}

void EkzConnectionPoint::LinkList::Clear()
{
    FreeCounts();
    if (InBlock())
        EkzFree(reinterpret_cast<char*>(BlockItems()) - HeaderSize(Capacity()));
    mItems = nullptr;
    mInline = 0;
    Touch();
}

// ---------------------------------------------------------------------------------------------
// EkzConnectionPoint::ConnectionList

EkzConnectionPoint::ConnectionList::ConnectionList()
    : mSrcStamp(LatestLow(kSrcStampBits)), mDstStamp(LatestLow(kDstStampBits)), mInRecord(0), mRecordInPlace(0)
{
}

EkzConnectionPoint::ConnectionList::~ConnectionList() {}

EkzConnectionPoint* EkzConnectionPoint::ConnectionList::GetSrc(int pIndex) const
{
    if (pIndex < 0 || pIndex >= mSrcList.GetCount())
        return nullptr;
    return mSrcList.GetConnect(pIndex);
}

EkzConnection::EType EkzConnectionPoint::ConnectionList::GetSrcType(int pIndex) const
{
    if (pIndex < 0 || pIndex >= mSrcList.GetCount())
        return EkzConnection::eNone;
    return mSrcList.GetType(pIndex);
}

EkzConnectionPoint* EkzConnectionPoint::ConnectionList::GetDst(int pIndex) const
{
    if (pIndex < 0 || pIndex >= mDstList.GetCount())
        return nullptr;
    return mDstList.GetConnect(pIndex);
}

EkzConnection::EType EkzConnectionPoint::ConnectionList::GetDstType(int pIndex) const
{
    if (pIndex < 0 || pIndex >= mDstList.GetCount())
        return EkzConnection::eNone;
    return mDstList.GetType(pIndex);
}

void EkzConnectionPoint::ConnectionList::AddSrc(EkzConnectionPoint* pConnect, EkzConnection::EType pType)
{
    InsertSrcAt(mSrcList.GetCount(), pConnect, pType);
}

void EkzConnectionPoint::ConnectionList::InsertSrcAt(int pIndex, EkzConnectionPoint* pConnect,
                                                     EkzConnection::EType pType)
{
    if (pIndex < 0)
        return;
    mSrcList.InsertAt(pIndex, Connection{pConnect, pType});
    mSrcStamp = LatestLow(kSrcStampBits);
}

void EkzConnectionPoint::ConnectionList::RemoveSrcAt(int pIndex)
{
    if (mSrcList.RemoveAt(pIndex))
        mSrcStamp = LatestLow(kSrcStampBits);
}

void EkzConnectionPoint::ConnectionList::AddDst(EkzConnectionPoint* pConnect, EkzConnection::EType pType)
{
    InsertDstAt(mDstList.GetCount(), pConnect, pType);
}

void EkzConnectionPoint::ConnectionList::InsertDstAt(int pIndex, EkzConnectionPoint* pConnect,
                                                     EkzConnection::EType pType)
{
    if (pIndex < 0)
        return;
    mDstList.InsertAt(pIndex, Connection{pConnect, pType});
    mDstStamp = LatestLow(kDstStampBits);
}

void EkzConnectionPoint::ConnectionList::RemoveDstAt(int pIndex)
{
    if (mDstList.RemoveAt(pIndex))
        mDstStamp = LatestLow(kDstStampBits);
}

void EkzConnectionPoint::ConnectionList::MoveSrc(int pIndex, int pNewIndex)
{
    if (mSrcList.Move(pIndex, pNewIndex))
        mSrcStamp = LatestLow(kSrcStampBits);
}

void EkzConnectionPoint::ConnectionList::Clear()
{
    mSrcList.Clear();
    mDstList.Clear();
    mSrcStamp = LatestLow(kSrcStampBits);
    mDstStamp = LatestLow(kDstStampBits);
}

// ---------------------------------------------------------------------------------------------
// EkzConnectionPoint: life

EkzConnectionPoint::EkzConnectionPoint(void* pUserData)
    : mUserData(pUserData), mExtra(nullptr), mFlags(eAcceptsSources | eAcceptsDestinations)
{
}

EkzConnectionPoint::~EkzConnectionPoint()
{
    InternalClear();
    // A view destroyed on its own must not stay listed in its owner.
    DetachFromOwner();
    if (mExtra)
    {
        if (mExtra->mFilter)
            mExtra->mFilter->Unref();
        mExtra->mFilter = nullptr;
        EkzDelete(mExtra);
        mExtra = nullptr;
    }
}

EkzConnectionPoint::Extra& EkzConnectionPoint::MakeExtra()
{
    if (!mExtra)
        mExtra = EkzNew<Extra>();
    return *mExtra;
}

void EkzConnectionPoint::SubListAdd(EkzConnectionPoint* pView)
{
    MakeExtra().mSubConnectList.Add(pView);
}

void EkzConnectionPoint::SubListRemove(EkzConnectionPoint* pView)
{
    if (mExtra)
        mExtra->mSubConnectList.RemoveIt(pView);
}

void EkzConnectionPoint::OneWayDstRemove(EkzConnectionPoint* pDst)
{
    if (mExtra)
        mExtra->mOneWayDsts.RemoveIt(pDst);
}

void EkzConnectionPoint::Destroy()
{
    InternalClear();
    EkzDelete(this);
}

void EkzConnectionPoint::WipeConnectionList()
{
    mConnectionList.Clear();
    if (mExtra)
        mExtra->mOneWayDsts.Clear();
    SubConnectRemoveAll();
}

void EkzConnectionPoint::InternalClear()
{
    // A view only mirrors its owner's links: it never unlinks anything itself.
    if (!IsSubConnectPoint())
    {
        DisconnectAllSrc();
        // A source whose one-way link this point could not refuse must not go on naming it.
        for (int i = 0; i < GetSrcCount(); ++i)
        {
            if ((GetSrcType(i) & EkzConnection::eUnidirectional) && GetSrc(i))
                GetSrc(i)->OneWayDstRemove(this);
        }
        DisconnectAllDst();
        // One-way links are listed at the far end only: without this they would name a freed point.
        while (mExtra && mExtra->mOneWayDsts.GetCount() > 0)
        {
            const int lCount = mExtra->mOneWayDsts.GetCount();
            EkzConnectionPoint* lDst = mExtra->mOneWayDsts.GetLast();
            DisconnectConnect(this, lDst);
            if (mExtra->mOneWayDsts.GetCount() == lCount && mExtra->mOneWayDsts.GetLast() == lDst)
                ForgetOneWayDst(lDst);
        }
    }
    SubConnectRemoveAll();
}

void EkzConnectionPoint::ForgetOneWayDst(EkzConnectionPoint* pDst)
{
    for (int lIndex = pDst->FindSrc(this); lIndex != -1; lIndex = pDst->FindSrc(this))
        pDst->mConnectionList.RemoveSrcAt(lIndex);
    for (int i = 0; i < pDst->GetSubConnectCount(); ++i)
    {
        EkzConnectionPoint* lView = pDst->GetSubConnect(i);
        for (int lIndex = lView->FindSrc(this); lIndex != -1; lIndex = lView->FindSrc(this))
            lView->mConnectionList.RemoveSrcAt(lIndex);
    }
    if (!mExtra)
        return;
    for (int i = mExtra->mOneWayDsts.GetCount() - 1; i >= 0; --i)
    {
        if (mExtra->mOneWayDsts[i] == pDst)
            mExtra->mOneWayDsts.RemoveAt(i);
    }
}

void EkzConnectionPoint::DetachFromOwner()
{
    // Only a view is listed in its owner. An ordinary point merely forwards its hooks there,
    // and its owner may already be gone.
    if (!mExtra)
        return;
    if (mExtra->mOwner && IsSubConnectPoint())
        mExtra->mOwner->SubListRemove(this);
    mExtra->mOwner = nullptr;
}

EkzConnectionPoint* EkzConnectionPoint::GetSubConnect(int pIndex) const
{
    if (pIndex < 0 || pIndex >= GetSubConnectCount())
        return nullptr;
    return mExtra->mSubConnectList.GetAt(pIndex);
}

// ---------------------------------------------------------------------------------------------
// Hooks

bool EkzConnectionPoint::IsInReplace(EkzConnectionPoint* pSrc, EkzConnectionPoint* pDst)
{
    EkzConnectionPoint* lOwner = GetOwner();
    return lOwner ? lOwner->IsInReplace(pSrc, pDst) : false;
}

bool EkzConnectionPoint::ConnectNotify(EEvent pAction, EkzConnectionPoint* pThis, int pIndex,
                                       EkzConnectionPoint* pConnect, EkzConnection::EType pType,
                                       EkzConnectionPoint* pNewConnect)
{
    // The cache's own views are kept in step by their owner, which already heard of the change.
    EkzConnectionPoint* lOwner = GetOwner();
    if (lOwner && !(mFlags & eCacheOwned))
        return lOwner->ConnectNotify(pAction, pThis, pIndex, pConnect, pType, pNewConnect);
    return true;
}

void EkzConnectionPoint::ConnectCleanUp(EkzConnectionPoint* pThis)
{
    if (EkzConnectionPoint* lOwner = GetOwner())
        lOwner->ConnectCleanUp(pThis);
}

// ---------------------------------------------------------------------------------------------
// Validation

bool EkzConnectionPoint::IsValidSrc(EkzConnectionPoint* pConnect) const
{
    if (!(mFlags & eAcceptsSources))
        return false;
    EkzConnectionPointFilter* lFilter = GetFilter();
    return !lFilter || lFilter->IsValid(pConnect);
}

bool EkzConnectionPoint::IsValidDst(EkzConnectionPoint* pConnect) const
{
    if (!(mFlags & eAcceptsDestinations))
        return false;
    EkzConnectionPointFilter* lFilter = GetFilter();
    return !lFilter || lFilter->IsValid(pConnect);
}

bool EkzConnectionPoint::IsValidSrcConnection(EkzConnectionPoint* pConnect, EkzConnection::EType pType) const
{
    if (!(mFlags & eAcceptsSources))
        return false;
    EkzConnectionPointFilter* lFilter = GetFilter();
    return !lFilter || lFilter->IsValidConnection(pConnect, pType);
}

bool EkzConnectionPoint::IsValidDstConnection(EkzConnectionPoint* pConnect, EkzConnection::EType pType) const
{
    if (!(mFlags & eAcceptsDestinations))
        return false;
    EkzConnectionPointFilter* lFilter = GetFilter();
    return !lFilter || lFilter->IsValidConnection(pConnect, pType);
}

bool EkzConnectionPoint::RequestValidSrcConnection(EkzConnectionPoint* pConnect, EkzConnection::EType pType)
{
    if (!IsValidSrcConnection(pConnect, pType))
        return false;
    return ConnectNotify(eRequestSource, this, -1, pConnect, pType, nullptr);
}

bool EkzConnectionPoint::RequestValidDstConnection(EkzConnectionPoint* pConnect, EkzConnection::EType pType)
{
    if (!IsValidDstConnection(pConnect, pType))
        return false;
    return ConnectNotify(eRequestDestination, this, -1, pConnect, pType, nullptr);
}

namespace
{
// Where a link about to be inserted at pOwnerIndex of the owner's list lands in a view so
// that the view keeps the owner's order. The view's entries are a subsequence of the owner's.
template <typename ViewAt, typename OwnerAt>
int MapOwnerIndexToView(int pOwnerIndex, int pCount, int pOwnerCount, ViewAt pViewAt, OwnerAt pOwnerAt)
{
    if (pOwnerIndex < 0)
        return -1;
    if (pOwnerIndex >= pOwnerCount)
        return pCount;
    if (pCount == 0)
        return 0;
    int lPos = 0;
    for (int k = 0; k < pCount; ++k)
    {
        EkzConnectionPoint* lEntry = pViewAt(k);
        while (lPos < pOwnerCount && pOwnerAt(lPos) != lEntry)
            ++lPos;
        if (pOwnerIndex <= lPos)
            return k;
        // The next view entry lies after this one in the owner (a pair linked twice included).
        ++lPos;
    }
    return pCount;
}
} // namespace

int EkzConnectionPoint::FindSrcIndexFromOwnerConnectIndex(EkzConnectionPoint* pOwner, int pOwnerIndex) const
{
    return MapOwnerIndexToView(
        pOwnerIndex, GetSrcCount(), pOwner ? pOwner->GetSrcCount() : 0, [this](int i) { return GetSrc(i); },
        [pOwner](int i) { return pOwner->GetSrc(i); });
}

int EkzConnectionPoint::FindDstIndexFromOwnerConnectIndex(EkzConnectionPoint* pOwner, int pOwnerIndex) const
{
    return MapOwnerIndexToView(
        pOwnerIndex, GetDstCount(), pOwner ? pOwner->GetDstCount() : 0, [this](int i) { return GetDst(i); },
        [pOwner](int i) { return pOwner->GetDst(i); });
}

// ---------------------------------------------------------------------------------------------
// Linking

namespace
{
// A plain point grants every request and does nothing with a notice unless it forwards them to an
// owner, which a view the cache made for itself never does: a link need not call such hooks. Asked
// just before each call would be made, as what a hook does may change any point. The plain type is
// known by the address of its type record; where another copy of that record is met, the hooks
// are simply called.
bool HasQuietHooks(const EkzConnectionPoint* pPoint)
{
    return &typeid(*pPoint) == &typeid(EkzConnectionPoint) &&
           ((pPoint->GetFlags() & EkzConnectionPoint::eCacheOwned) || !pPoint->GetOwner());
}

// The filter is asked first, as it may give the point an owner who must hear the request.
bool TakesSrc(EkzConnectionPoint* pPoint, EkzConnectionPoint* pSrc, EkzConnection::EType pType)
{
    if (!pPoint->IsValidSrcConnection(pSrc, pType))
        return false;
    return HasQuietHooks(pPoint) ||
           pPoint->ConnectNotify(EkzConnectionPoint::eRequestSource, pPoint, -1, pSrc, pType, nullptr);
}

bool TakesDst(EkzConnectionPoint* pPoint, EkzConnectionPoint* pDst, EkzConnection::EType pType)
{
    if (!pPoint->IsValidDstConnection(pDst, pType))
        return false;
    return HasQuietHooks(pPoint) ||
           pPoint->ConnectNotify(EkzConnectionPoint::eRequestDestination, pPoint, -1, pDst, pType, nullptr);
}

void Tell(EkzConnectionPoint* pPoint, EkzConnectionPoint::EEvent pAction, int pIndex, EkzConnectionPoint* pConnect,
          EkzConnection::EType pType)
{
    if (!HasQuietHooks(pPoint))
        pPoint->ConnectNotify(pAction, pPoint, pIndex, pConnect, pType, nullptr);
}

// Removes the entry that InsertSrcAt / InsertDstAt just placed at pIndex (clamped to the end).
void UndoInsertSrc(EkzConnectionPoint::ConnectionList& pList, int pIndex)
{
    const int lLast = pList.GetSrcCount() - 1;
    pList.RemoveSrcAt(pIndex < lLast ? pIndex : lLast);
}

void UndoInsertDst(EkzConnectionPoint::ConnectionList& pList, int pIndex)
{
    const int lLast = pList.GetDstCount() - 1;
    pList.RemoveDstAt(pIndex < lLast ? pIndex : lLast);
}
} // namespace

bool EkzConnectionPoint::ConnectSrc(EkzConnectionPoint* pSrc, EkzConnection::EType pType)
{
    return UserConnectBefore(pSrc, nullptr, this, nullptr, pType);
}

bool EkzConnectionPoint::ConnectDst(EkzConnectionPoint* pDst, EkzConnection::EType pType)
{
    return UserConnectBefore(this, nullptr, pDst, nullptr, pType);
}

bool EkzConnectionPoint::ConnectConnect(EkzConnectionPoint* pSrc, EkzConnectionPoint* pDst,
                                        EkzConnection::EType pType)
{
    return UserConnectBefore(pSrc, nullptr, pDst, nullptr, pType);
}

bool EkzConnectionPoint::ConnectAt(EkzConnectionPoint* pSrc, int pSrcIndex, EkzConnectionPoint* pDst,
                                   int pDstIndex, EkzConnection::EType pType)
{
    if (!pSrc || !pDst)
        return false;
    // Out-of-range indices give no neighbour: the link is appended.
    return UserConnectBefore(pSrc, pSrc->GetDst(pSrcIndex), pDst, pDst->GetSrc(pDstIndex), pType);
}

bool EkzConnectionPoint::ConnectSrcAt(int pDstIndex, EkzConnectionPoint* pSrc, EkzConnection::EType pType)
{
    return ConnectAt(pSrc, -1, this, pDstIndex, pType);
}

bool EkzConnectionPoint::ConnectDstAt(int pSrcIndex, EkzConnectionPoint* pDst, EkzConnection::EType pType)
{
    return ConnectAt(this, pSrcIndex, pDst, -1, pType);
}

bool EkzConnectionPoint::UserConnectBefore(EkzConnectionPoint* pSrc, EkzConnectionPoint* pSrcBefore,
                                           EkzConnectionPoint* pDst, EkzConnectionPoint* pDstBefore,
                                           EkzConnection::EType pType)
{
    const bool lOneWay = (pType & EkzConnection::eUnidirectional) != 0;
    for (;;)
    {
        EkzConnectionPoint* lSrcOwner = (pSrc && pSrc->IsSubConnectPoint()) ? pSrc->GetOwner() : nullptr;
        EkzConnectionPoint* lDstOwner = (pDst && pDst->IsSubConnectPoint()) ? pDst->GetOwner() : nullptr;
        if (!pSrc || !pDst || pSrc == pDst)
            return false;
        if (!TakesSrc(pDst, pSrc, pType))
            return false;
        if (!lOneWay && !TakesDst(pSrc, pDst, pType))
            return false;
        if (!lSrcOwner && !lDstOwner)
            return InternalConnectBefore(pSrc, pSrcBefore, pDst, pDstBefore, pType);
        // A link asked of a view is validated by the view, then by its owner, and made between owners.
        if (lSrcOwner)
            pSrc = lSrcOwner;
        if (lDstOwner)
            pDst = lDstOwner;
    }
}

bool EkzConnectionPoint::LinkWithoutViews(EkzConnectionPoint* pSrc, int pSrcIndex, EkzConnectionPoint* pDst,
                                          int pDstIndex, EkzConnection::EType pType)
{
    const bool lOneWay = (pType & EkzConnection::eUnidirectional) != 0;
    // Out of memory on the second side, the first gives its entry back: no list is left
    // naming a far end that does not name it.
    pDst->mConnectionList.InsertSrcAt(pSrcIndex, pSrc, pType);
    if (lOneWay)
    {
        try
        {
            pSrc->MakeExtra().mOneWayDsts.Add(pDst);
        }
        catch (...)
        {
            UndoInsertSrc(pDst->mConnectionList, pSrcIndex);
            throw;
        }
        Tell(pDst, eAfterConnectSource, pSrcIndex, pSrc, pType);
        return true;
    }
    try
    {
        pSrc->mConnectionList.InsertDstAt(pDstIndex, pDst, pType);
    }
    catch (...)
    {
        UndoInsertSrc(pDst->mConnectionList, pSrcIndex);
        throw;
    }
    Tell(pDst, eAfterConnectSource, pSrcIndex, pSrc, pType);
    Tell(pSrc, eAfterConnectDestination, pDstIndex, pDst, pType);
    return true;
}

bool EkzConnectionPoint::InternalConnectBefore(EkzConnectionPoint* pSrc, EkzConnectionPoint* pSrcBefore,
                                               EkzConnectionPoint* pDst, EkzConnectionPoint* pDstBefore,
                                               EkzConnection::EType pType)
{
    if (!pSrc || !pDst)
        return false;
    const bool lOneWay = (pType & EkzConnection::eUnidirectional) != 0;

    Tell(pDst, eBeforeConnectSource, -1, pSrc, pType);
    if (!lOneWay)
        Tell(pSrc, eBeforeConnectDestination, -1, pDst, pType);

    int lSrcIndex = pDstBefore ? pDst->FindSrc(pDstBefore) : -1;
    if (lSrcIndex < 0)
        lSrcIndex = pDst->GetSrcCount();
    int lDstIndex = -1;
    if (!lOneWay)
    {
        lDstIndex = pSrcBefore ? pSrc->FindDst(pSrcBefore) : -1;
        if (lDstIndex < 0)
            lDstIndex = pSrc->GetDstCount();
    }

    // Most links join two points without views: no table is set up, and no view is walked.
    if (pDst->GetSubConnectCount() == 0 && (lOneWay || pSrc->GetSubConnectCount() == 0))
        return LinkWithoutViews(pSrc, lSrcIndex, pDst, lDstIndex, pType);

    // Hooks may change the view lists: every walk below stays within both the table and the list.
    IndexTable lDstViews;
    lDstViews.Reset(pDst->GetSubConnectCount());
    for (int i = 0; i < lDstViews.GetCount() && i < pDst->GetSubConnectCount(); ++i)
    {
        EkzConnectionPoint* lView = pDst->mExtra->mSubConnectList.GetAt(i);
        if (TakesSrc(lView, pSrc, pType))
            lDstViews[i] = lView->FindSrcIndexFromOwnerConnectIndex(pDst, lSrcIndex);
    }
    IndexTable lSrcViews;
    if (!lOneWay)
    {
        lSrcViews.Reset(pSrc->GetSubConnectCount());
        for (int i = 0; i < lSrcViews.GetCount() && i < pSrc->GetSubConnectCount(); ++i)
        {
            EkzConnectionPoint* lView = pSrc->mExtra->mSubConnectList.GetAt(i);
            if (TakesDst(lView, pDst, pType))
                lSrcViews[i] = lView->FindDstIndexFromOwnerConnectIndex(pSrc, lDstIndex);
        }
    }

    for (int i = 0; i < lDstViews.GetCount() && i < pDst->GetSubConnectCount(); ++i)
    {
        EkzConnectionPoint* lView = pDst->mExtra->mSubConnectList.GetAt(i);
        if (lDstViews[i] >= 0)
            Tell(lView, eBeforeConnectSource, -1, pSrc, pType);
    }
    for (int i = 0; i < lSrcViews.GetCount() && i < pSrc->GetSubConnectCount(); ++i)
    {
        EkzConnectionPoint* lView = pSrc->mExtra->mSubConnectList.GetAt(i);
        if (lSrcViews[i] >= 0)
            Tell(lView, eBeforeConnectDestination, -1, pDst, pType);
    }

    // Out of memory half way, the link is taken back out of every list it already reached:
    // a point listed on one side only would be left pointing at a far end that forgets it.
    bool lInDst = false;
    bool lInSrc = false;
    int lDstViewsDone = 0;
    int lSrcViewsDone = 0;
    try
    {
        pDst->mConnectionList.InsertSrcAt(lSrcIndex, pSrc, pType);
        lInDst = true;
        if (!lOneWay)
        {
            pSrc->mConnectionList.InsertDstAt(lDstIndex, pDst, pType);
            lInSrc = true;
        }
        for (int i = 0; i < lDstViews.GetCount() && i < pDst->GetSubConnectCount(); ++i)
        {
            if (lDstViews[i] >= 0)
                pDst->mExtra->mSubConnectList.GetAt(i)->mConnectionList.InsertSrcAt(lDstViews[i], pSrc, pType);
            lDstViewsDone = i + 1;
        }
        for (int i = 0; i < lSrcViews.GetCount() && i < pSrc->GetSubConnectCount(); ++i)
        {
            if (lSrcViews[i] >= 0)
                pSrc->mExtra->mSubConnectList.GetAt(i)->mConnectionList.InsertDstAt(lSrcViews[i], pDst, pType);
            lSrcViewsDone = i + 1;
        }
        if (lOneWay)
            pSrc->MakeExtra().mOneWayDsts.Add(pDst);
    }
    catch (...)
    {
        for (int i = lSrcViewsDone - 1; i >= 0; --i)
        {
            if (lSrcViews[i] >= 0)
                UndoInsertDst(pSrc->GetSubConnect(i)->mConnectionList, lSrcViews[i]);
        }
        for (int i = lDstViewsDone - 1; i >= 0; --i)
        {
            if (lDstViews[i] >= 0)
                UndoInsertSrc(pDst->GetSubConnect(i)->mConnectionList, lDstViews[i]);
        }
        if (lInSrc)
            UndoInsertDst(pSrc->mConnectionList, lDstIndex);
        if (lInDst)
            UndoInsertSrc(pDst->mConnectionList, lSrcIndex);
        throw;
    }

    Tell(pDst, eAfterConnectSource, lSrcIndex, pSrc, pType);
    if (!lOneWay)
        Tell(pSrc, eAfterConnectDestination, lDstIndex, pDst, pType);
    for (int i = 0; i < lDstViews.GetCount() && i < pDst->GetSubConnectCount(); ++i)
    {
        EkzConnectionPoint* lView = pDst->mExtra->mSubConnectList.GetAt(i);
        if (lDstViews[i] >= 0)
            Tell(lView, eAfterConnectSource, lDstViews[i], pSrc, pType);
    }
    for (int i = 0; i < lSrcViews.GetCount() && i < pSrc->GetSubConnectCount(); ++i)
    {
        EkzConnectionPoint* lView = pSrc->mExtra->mSubConnectList.GetAt(i);
        if (lSrcViews[i] >= 0)
            Tell(lView, eAfterConnectDestination, lSrcViews[i], pDst, pType);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Unlinking

bool EkzConnectionPoint::DisconnectConnect(EkzConnectionPoint* pSrc, EkzConnectionPoint* pDst)
{
    for (;;)
    {
        EkzConnectionPoint* lSrcOwner = (pSrc && pSrc->IsSubConnectPoint()) ? pSrc->GetOwner() : nullptr;
        EkzConnectionPoint* lDstOwner = (pDst && pDst->IsSubConnectPoint()) ? pDst->GetOwner() : nullptr;
        if (!lSrcOwner && !lDstOwner)
            break;
        if (lSrcOwner)
            pSrc = lSrcOwner;
        if (lDstOwner)
            pDst = lDstOwner;
    }
    if (!pSrc || !pDst)
        return false;
    int lSrcIndex = pDst->FindSrc(pSrc);
    // A one-way link never asked the source end when it was made: its undoing does not either.
    const bool lOneWay = lSrcIndex != -1 && (pDst->GetSrcType(lSrcIndex) & EkzConnection::eUnidirectional);
    if (!pDst->IsValidSrc(pSrc) || (!lOneWay && !pSrc->IsValidDst(pDst)))
        return false;

    int lDstIndex = pSrc->FindDst(pDst);
    if (lSrcIndex == -1 && lDstIndex == -1)
        return false;

    IndexTable lDstViews;
    if (lSrcIndex != -1)
    {
        lDstViews.Reset(pDst->GetSubConnectCount());
        for (int i = 0; i < lDstViews.GetCount(); ++i)
            lDstViews[i] = pDst->GetSubConnect(i)->IsValidSrc(pSrc) ? 1 : -1;
    }
    IndexTable lSrcViews;
    if (lDstIndex != -1)
    {
        lSrcViews.Reset(pSrc->GetSubConnectCount());
        for (int i = 0; i < lSrcViews.GetCount(); ++i)
            lSrcViews[i] = pSrc->GetSubConnect(i)->IsValidDst(pDst) ? 1 : -1;
    }

    if (lSrcIndex != -1)
        Tell(pDst, eBeforeDisconnectSource, lSrcIndex, pSrc, EkzConnection::eNone);
    if (lDstIndex != -1)
        Tell(pSrc, eBeforeDisconnectDestination, lDstIndex, pDst, EkzConnection::eNone);
    for (int i = 0; i < lDstViews.GetCount() && i < pDst->GetSubConnectCount(); ++i)
    {
        if (lDstViews[i] >= 0)
            Tell(pDst->mExtra->mSubConnectList.GetAt(i), eBeforeDisconnectSource, -1, pSrc, EkzConnection::eNone);
    }
    for (int i = 0; i < lSrcViews.GetCount() && i < pSrc->GetSubConnectCount(); ++i)
    {
        if (lSrcViews[i] >= 0)
            Tell(pSrc->mExtra->mSubConnectList.GetAt(i), eBeforeDisconnectDestination, -1, pDst,
                 EkzConnection::eNone);
    }

    // The hooks above may have edited the lists: remove what is really there now, never the entry
    // that merely moved into the old position.
    if (lSrcIndex != -1)
        lSrcIndex = pDst->FindSrc(pSrc);
    if (lDstIndex != -1)
        lDstIndex = pSrc->FindDst(pDst);
    lDstViews.Reset(lSrcIndex != -1 ? pDst->GetSubConnectCount() : 0);
    for (int i = 0; i < lDstViews.GetCount(); ++i)
        lDstViews[i] = pDst->GetSubConnect(i)->FindSrc(pSrc);
    lSrcViews.Reset(lDstIndex != -1 ? pSrc->GetSubConnectCount() : 0);
    for (int i = 0; i < lSrcViews.GetCount(); ++i)
        lSrcViews[i] = pSrc->GetSubConnect(i)->FindDst(pDst);

    if (lSrcIndex != -1)
    {
        if (pDst->GetSrcType(lSrcIndex) & EkzConnection::eUnidirectional)
            pSrc->OneWayDstRemove(pDst);
        pDst->mConnectionList.RemoveSrcAt(lSrcIndex);
    }
    if (lDstIndex != -1)
        pSrc->mConnectionList.RemoveDstAt(lDstIndex);
    for (int i = 0; i < lDstViews.GetCount(); ++i)
    {
        if (lDstViews[i] != -1)
            pDst->GetSubConnect(i)->mConnectionList.RemoveSrcAt(lDstViews[i]);
    }
    for (int i = 0; i < lSrcViews.GetCount(); ++i)
    {
        if (lSrcViews[i] != -1)
            pSrc->GetSubConnect(i)->mConnectionList.RemoveDstAt(lSrcViews[i]);
    }

    if (lSrcIndex != -1)
        Tell(pDst, eAfterDisconnectSource, lSrcIndex, pSrc, EkzConnection::eNone);
    if (lDstIndex != -1)
        Tell(pSrc, eAfterDisconnectDestination, lDstIndex, pDst, EkzConnection::eNone);
    for (int i = 0; i < lDstViews.GetCount() && i < pDst->GetSubConnectCount(); ++i)
    {
        if (lDstViews[i] != -1)
            Tell(pDst->mExtra->mSubConnectList.GetAt(i), eAfterDisconnectSource, lDstViews[i], pSrc,
                 EkzConnection::eNone);
    }
    for (int i = 0; i < lSrcViews.GetCount() && i < pSrc->GetSubConnectCount(); ++i)
    {
        if (lSrcViews[i] != -1)
            Tell(pSrc->mExtra->mSubConnectList.GetAt(i), eAfterDisconnectDestination, lSrcViews[i], pDst,
                 EkzConnection::eNone);
    }

    if (pSrc->IsInReplace(pDst, pSrc))
        return true;
    pDst->ConnectCleanUp(pDst);
    pSrc->ConnectCleanUp(pSrc);
    return true;
}

bool EkzConnectionPoint::DisconnectSrc(EkzConnectionPoint* pSrc)
{
    return DisconnectConnect(pSrc, this);
}

bool EkzConnectionPoint::DisconnectDst(EkzConnectionPoint* pDst)
{
    return DisconnectConnect(this, pDst);
}

bool EkzConnectionPoint::DisconnectSrcAt(int pIndex)
{
    EkzConnectionPoint* lSrc = GetSrc(pIndex);
    return lSrc ? DisconnectConnect(lSrc, this) : false;
}

bool EkzConnectionPoint::DisconnectDstAt(int pIndex)
{
    EkzConnectionPoint* lDst = GetDst(pIndex);
    return lDst ? DisconnectConnect(this, lDst) : false;
}

// From the last link to the first; hooks may unlink further links meanwhile, so the cursor is
// pulled back inside the list after every step.
void EkzConnectionPoint::DisconnectAllSrc()
{
    int i = GetSrcCount() - 1;
    while (i >= 0)
    {
        EkzConnectionPoint* lSrc = GetSrc(i);
        if (lSrc)
            DisconnectConnect(lSrc, this);
        const int lLast = GetSrcCount() - 1;
        i = (i - 1 < lLast) ? i - 1 : lLast;
    }
}

void EkzConnectionPoint::DisconnectAllDst()
{
    int i = GetDstCount() - 1;
    while (i >= 0)
    {
        EkzConnectionPoint* lDst = GetDst(i);
        if (lDst)
            DisconnectConnect(this, lDst);
        const int lLast = GetDstCount() - 1;
        i = (i - 1 < lLast) ? i - 1 : lLast;
    }
}

// ---------------------------------------------------------------------------------------------
// Filtered views

EkzConnectionPoint* EkzConnectionPoint::SubConnectGetOrCreate(EkzConnectionPointFilter* pFilter)
{
    EkzConnectionPoint* lView = SubConnectFind(pFilter);
    if (lView)
        return lView;
    lView = EkzNew<EkzConnectionPoint>(nullptr);
    try
    {
        ConnectOwnedConnect(lView);
        lView->SetFilter(pFilter, eSubConnectPoint);
    }
    catch (...)
    {
        EkzDelete(lView);
        throw;
    }
    lView->mFlags |= eCacheOwned;
    return lView;
}

EkzConnectionPoint* EkzConnectionPoint::SubConnectFind(EkzConnectionPointFilter* pFilter)
{
    if (!pFilter)
        return this;
    for (int i = GetSubConnectCount() - 1; i >= 0; --i)
    {
        EkzConnectionPoint* lView = mExtra->mSubConnectList.GetAt(i);
        EkzConnectionPointFilter* lFilter = lView->GetFilter();
        if (lFilter && lFilter->IsEqual(pFilter))
            return lView;
    }
    return nullptr;
}

void EkzConnectionPoint::SubConnectFill(EkzConnectionPoint* pConnect)
{
    if (!pConnect || pConnect == this)
        return;
    // A view mirrors exactly one owner: whatever it held before (a former owner's links) goes.
    if (pConnect->IsSubConnectPoint())
        pConnect->mConnectionList.Clear();
    const int lSrcCount = GetSrcCount();
    for (int i = 0; i < lSrcCount; ++i)
    {
        EkzConnectionPoint* lSrc = GetSrc(i);
        const EkzConnection::EType lType = GetSrcType(i);
        if (pConnect->IsValidSrcConnection(lSrc, lType))
            pConnect->mConnectionList.AddSrc(lSrc, lType);
    }
    const int lDstCount = GetDstCount();
    for (int i = 0; i < lDstCount; ++i)
    {
        EkzConnectionPoint* lDst = GetDst(i);
        const EkzConnection::EType lType = GetDstType(i);
        if (pConnect->IsValidDstConnection(lDst, lType))
            pConnect->mConnectionList.AddDst(lDst, lType);
    }
}

void EkzConnectionPoint::SubConnectAdd(EkzConnectionPoint* pConnect)
{
    if (!pConnect)
        return;
    SubListAdd(pConnect);
    SubConnectFill(pConnect);
}

void EkzConnectionPoint::SubConnectRemove(EkzConnectionPoint* pConnect)
{
    SubListRemove(pConnect);
    // As when the whole cache is cleared: an unlisted view must not reach back here later,
    // when this point may be gone.
    if (pConnect && pConnect->GetOwner() == this &&
        (!mExtra || mExtra->mSubConnectList.Find(pConnect) == -1))
        pConnect->mExtra->mOwner = nullptr;
}

void EkzConnectionPoint::SubConnectRemoveAll()
{
    if (!mExtra)
        return;
    EkzArray<EkzConnectionPoint*>& lViews = mExtra->mSubConnectList;
    int i = lViews.GetCount() - 1;
    while (i >= 0)
    {
        EkzConnectionPoint* lView = lViews.GetAt(i);
        lViews.RemoveIt(lView);
        if (lView->mFlags & eCacheOwned)
        {
            if (lView->mExtra)
                lView->mExtra->mOwner = nullptr;
            lView->InternalClear();
            EkzDelete(lView);
        }
        else if (lView->GetOwner() == this)
        {
            // An unlisted view no longer hears of this point's changes, nor may it lead back here.
            lView->mExtra->mOwner = nullptr;
        }
        const int lLast = lViews.GetCount() - 1;
        i = (i - 1 < lLast) ? i - 1 : lLast;
    }
}

void EkzConnectionPoint::SetFilter(EkzConnectionPointFilter* pFilter, EType pType)
{
    if (pFilter)
        MakeExtra();
    EkzConnectionPointFilter* lPrevious = GetFilter();
    if (mExtra)
        mExtra->mFilter = pFilter ? pFilter->Ref() : nullptr;
    if ((mFlags & eSubConnectPoint) != static_cast<EkzUInt32>(pType))
    {
        mFlags = (mFlags & ~static_cast<EkzUInt32>(eSubConnectPoint)) | static_cast<EkzUInt32>(pType);
        EkzConnectionPoint* lOwner = GetOwner();
        if (pType == eSubConnectPoint && lOwner)
        {
            lOwner->SubListAdd(this);
            lOwner->SubConnectFill(this);
        }
    }
    if (lPrevious)
        lPrevious->Unref();
}

bool EkzConnectionPoint::SetOwnerConnect(EkzConnectionPoint* pOwner)
{
    if (pOwner == GetOwner())
        return false;
    if (!pOwner)
    {
        // Only a point with an owner gets here: its block is made.
        if (IsSubConnectPoint())
            mExtra->mOwner->SubListRemove(this);
        mExtra->mOwner = nullptr;
        return true;
    }
    MakeExtra();
    SetOwnerConnect(nullptr);
    mExtra->mOwner = pOwner;
    if (IsSubConnectPoint())
    {
        pOwner->SubListAdd(this);
        pOwner->SubConnectFill(this);
    }
    return true;
}

bool EkzConnectionPoint::ConnectOwnedConnect(EkzConnectionPoint* pConnect)
{
    if (!pConnect || pConnect->GetOwner() == this)
        return false;
    pConnect->SetOwnerConnect(this);
    return true;
}

// The counterpart of ConnectOwnedConnect: detaches a view that this point owns.
bool EkzConnectionPoint::DisconnectOwnedConnect(EkzConnectionPoint* pConnect)
{
    if (!pConnect || pConnect->GetOwner() != this)
        return false;
    pConnect->SetOwnerConnect(nullptr);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Replacement of links

namespace
{
// The end point a link through a view is finally made on.
EkzConnectionPoint* LinkEnd(EkzConnectionPoint* pConnect)
{
    while (pConnect && pConnect->IsSubConnectPoint() && pConnect->GetOwner())
        pConnect = pConnect->GetOwner();
    return pConnect;
}

// A new link that is refused in any case (no end, or both ends the same after redirection)
// must not cost the old one.
bool CanNeverLink(EkzConnectionPoint* pSrc, EkzConnectionPoint* pDst)
{
    return !pSrc || !pDst || LinkEnd(pSrc) == LinkEnd(pDst);
}
} // namespace

bool EkzConnectionPoint::EmitReplaceNotify(EkzConnectionPoint* pDst, EkzConnectionPoint* pSrc, EEvent pAction,
                                           EkzConnectionPoint* pNewConnect)
{
    bool lEnd = false;
    switch (pAction)
    {
    case eReplaceBeginAtSource:
    case eReplaceBeginAtDestination:
        break;
    case eReplaceEndAtSource:
    case eReplaceEndAtDestination:
        lEnd = true;
        break;
    default:
        return false;
    }
    if (!pDst || !pSrc)
        return false;

    // Each end hears the code of its own role, whichever code of the pair was given.
    const EEvent lDstCode = lEnd ? eReplaceEndAtDestination : eReplaceBeginAtDestination;
    const EEvent lSrcCode = lEnd ? eReplaceEndAtSource : eReplaceBeginAtSource;
    pDst->ConnectNotify(lDstCode, pDst, -1, pSrc, EkzConnection::eNone, pNewConnect);
    pSrc->ConnectNotify(lSrcCode, pSrc, -1, pDst, EkzConnection::eNone, pNewConnect);
    for (int i = 0; i < pDst->GetSubConnectCount(); ++i)
        pDst->GetSubConnect(i)->ConnectNotify(lDstCode, pDst, -1, pSrc, EkzConnection::eNone, pNewConnect);
    for (int i = 0; i < pSrc->GetSubConnectCount(); ++i)
        pSrc->GetSubConnect(i)->ConnectNotify(lSrcCode, pSrc, -1, pDst, EkzConnection::eNone, pNewConnect);
    if (lEnd)
    {
        pSrc->ConnectCleanUp(pSrc);
        pDst->ConnectCleanUp(pDst);
    }
    return true;
}

bool EkzConnectionPoint::ReplaceInSrc(EkzConnectionPoint* pOldSrc, EkzConnectionPoint* pNewSrc,
                                      int pNewSrcDstIndex)
{
    if (!pOldSrc || FindSrc(pOldSrc) == -1 || CanNeverLink(pNewSrc, this))
        return false;
    EmitReplaceNotify(this, pOldSrc, eReplaceBeginAtDestination, pNewSrc);
    // Found again: the begin hooks may have edited the list.
    const int lIndex = FindSrc(pOldSrc);
    bool lOk = lIndex != -1 && DisconnectSrcAt(lIndex);
    if (lOk)
        lOk = UserConnectBefore(pNewSrc, pNewSrc->GetDst(pNewSrcDstIndex), this, GetSrc(lIndex),
                                EkzConnection::eNone);
    EmitReplaceNotify(this, pOldSrc, eReplaceEndAtDestination, pNewSrc);
    return lOk;
}

bool EkzConnectionPoint::ReplaceInDst(EkzConnectionPoint* pOldDst, EkzConnectionPoint* pNewDst,
                                      int pNewDstSrcIndex)
{
    if (!pOldDst || FindDst(pOldDst) == -1 || CanNeverLink(this, pNewDst))
        return false;
    EmitReplaceNotify(pOldDst, this, eReplaceBeginAtSource, pNewDst);
    const int lIndex = FindDst(pOldDst);
    bool lOk = lIndex != -1 && DisconnectDstAt(lIndex);
    if (lOk)
        lOk = UserConnectBefore(this, GetDst(lIndex), pNewDst, pNewDst->GetSrc(pNewDstSrcIndex),
                                EkzConnection::eNone);
    EmitReplaceNotify(pOldDst, this, eReplaceEndAtSource, pNewDst);
    return lOk;
}

bool EkzConnectionPoint::ReplaceSrcAt(int pIndex, EkzConnectionPoint* pNewSrc)
{
    if (pIndex < 0)
        return false;
    if (pIndex >= GetSrcCount())
        return UserConnectBefore(pNewSrc, nullptr, this, nullptr, EkzConnection::eNone);
    return ReplaceInSrc(GetSrc(pIndex), pNewSrc, -1);
}

bool EkzConnectionPoint::ReplaceDstAt(int pIndex, EkzConnectionPoint* pNewDst)
{
    if (pIndex < 0)
        return false;
    if (pIndex >= GetDstCount())
        return UserConnectBefore(this, nullptr, pNewDst, nullptr, EkzConnection::eNone);
    return ReplaceInDst(GetDst(pIndex), pNewDst, -1);
}

// ---------------------------------------------------------------------------------------------
// Reordering of sources

namespace
{
// Where a move of the owner's source at pIndex to before pBefore lands in a view: the view
// position of that very entry (-1 when the view does not hold it) and the view position to move
// it before. View entries are matched to the owner's in order by end point and type, so the
// right entry moves also for a pair linked twice.
void MapMoveIntoView(const EkzConnectionPoint& pOwner, const EkzConnectionPoint& pView, int pIndex,
                     int pBefore, int& pViewIndex, int& pViewBefore)
{
    pViewIndex = -1;
    pViewBefore = 0;
    const int lOwnerCount = pOwner.GetSrcCount();
    const int lViewCount = pView.GetSrcCount();
    int lPos = 0;
    for (int k = 0; k < lViewCount; ++k)
    {
        EkzConnectionPoint* lEntry = pView.GetSrc(k);
        const EkzConnection::EType lType = pView.GetSrcType(k);
        while (lPos < lOwnerCount && (pOwner.GetSrc(lPos) != lEntry || pOwner.GetSrcType(lPos) != lType))
            ++lPos;
        if (lPos >= lOwnerCount)
            return;
        if (lPos == pIndex)
            pViewIndex = k;
        if (lPos < pBefore)
            pViewBefore = k + 1;
        ++lPos;
    }
}
} // namespace

bool EkzConnectionPoint::InternalMoveSrcBefore(int pIndex, int pBeforeIndex)
{
    const int lCount = GetSrcCount();
    if (pIndex < 0 || pIndex >= lCount || pBeforeIndex < 0 || pBeforeIndex > lCount ||
        pIndex == pBeforeIndex || pIndex == pBeforeIndex - 1)
        return false;
    EkzConnectionPoint* lSrc = GetSrc(pIndex);
    const EkzConnection::EType lType = GetSrcType(pIndex);
    // Hooks may edit the links meanwhile; the move is then dropped rather than applied to
    // whatever entry took the position.
    auto lStillInPlace = [&]()
    { return GetSrc(pIndex) == lSrc && GetSrcType(pIndex) == lType && pBeforeIndex <= GetSrcCount(); };

    bool lInPlace = true;
    for (int i = 0; i < GetSubConnectCount(); ++i)
    {
        lInPlace = lStillInPlace();
        if (!lInPlace)
            break;
        EkzConnectionPoint* lView = GetSubConnect(i);
        int lViewIndex = -1;
        int lViewBefore = 0;
        MapMoveIntoView(*this, *lView, pIndex, pBeforeIndex, lViewIndex, lViewBefore);
        if (lViewIndex >= 0)
            lView->InternalMoveSrcBefore(lViewIndex, lViewBefore);
    }
    if (lInPlace)
    {
        ConnectNotify(eBeforeReorderSource, this, pIndex, lSrc, lType, nullptr);
        lInPlace = lStillInPlace();
    }
    if (!lInPlace)
    {
        // Views already moved are brought back in step with this point's actual order.
        for (int i = 0; i < GetSubConnectCount(); ++i)
        {
            EkzConnectionPoint* lView = GetSubConnect(i);
            if (lView->IsSubConnectPoint() && lView->GetOwner() == this)
                SubConnectFill(lView);
        }
        return false;
    }

    const int lNewIndex = pIndex < pBeforeIndex ? pBeforeIndex - 1 : pBeforeIndex;
    mConnectionList.MoveSrc(pIndex, lNewIndex);
    ConnectNotify(eAfterReorderSource, this, lNewIndex, lSrc, lType, nullptr);
    return true;
}

bool EkzConnectionPoint::MoveSrcAt(int pIndex, int pAtIndex)
{
    const int lCount = GetSrcCount();
    if (pIndex < 0 || pIndex >= lCount || pAtIndex < 0 || pAtIndex >= lCount || pIndex == pAtIndex)
        return false;
    // A view's order follows its owner's: the owner moves, and the move comes back here.
    if (IsSubConnectPoint() && GetOwner())
        return GetOwner()->MoveSrcAt(GetSrc(pIndex), GetSrc(pAtIndex));
    return InternalMoveSrcBefore(pIndex, pIndex < pAtIndex ? pAtIndex + 1 : pAtIndex);
}

bool EkzConnectionPoint::MoveSrcAt(EkzConnectionPoint* pSrc, EkzConnectionPoint* pAtSrc)
{
    const int lIndex = pSrc ? FindSrc(pSrc) : -1;
    if (lIndex == -1)
        return false;
    return MoveSrcAt(lIndex, pAtSrc ? FindSrc(pAtSrc) : -1);
}

bool EkzConnectionPoint::SwapSrc(int pIndexA, int pIndexB)
{
    const int lCount = GetSrcCount();
    if (pIndexA < 0 || pIndexA >= lCount || pIndexB < 0 || pIndexB >= lCount)
        return false;
    if (pIndexA == pIndexB)
        return true;
    const int lLow = pIndexA < pIndexB ? pIndexA : pIndexB;
    const int lHigh = pIndexA < pIndexB ? pIndexB : pIndexA;
    if (!MoveSrcAt(lHigh, lLow))
        return false;
    // Neighbours are swapped by the first move alone.
    return lLow + 1 == lHigh || MoveSrcAt(lLow + 1, lHigh);
}
