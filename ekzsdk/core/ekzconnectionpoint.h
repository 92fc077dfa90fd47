#ifndef EKZSDK_CORE_EKZCONNECTIONPOINT_H
#define EKZSDK_CORE_EKZCONNECTIONPOINT_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/base/ekzset.h"
#include <cstddef>
#include <cstdint>

class EkzConnectionPoint;

// Connection types: a set of bits stored per link. Only eUnidirectional changes what the
// end points do; the other bits are carried for filters and hooks.
class EkzConnection
{
public:
    enum EType
    {
        eNone = 0,
        eSystem = 1,
        eUser = 2,
        eSystemOrUser = 3,
        eReference = 4,
        eContains = 8,
        eData = 16,
        eLinkType = 28,
        eDefault = 6,
        eUnidirectional = 128
    };
};

// Decides which links of an end point a filtered view holds. Derived filters count
// references in Ref/Unref and compare their tests in IsEqual.
class EkzConnectionPointFilter
{
public:
    virtual ~EkzConnectionPointFilter();
    virtual EkzConnectionPointFilter* Ref();
    virtual void Unref();
    virtual EkzInt GetUniqueId() const;
    virtual bool IsValid(EkzConnectionPoint* pConnect) const;
    virtual bool IsValidConnection(EkzConnectionPoint* pConnect, EkzConnection::EType pType) const;
    virtual bool IsEqual(EkzConnectionPointFilter* pConnectFilter) const;
};

// One end of directed links. Sources and destinations are kept in link order; filtered views
// (sub-connection points) of the links are cached and kept in step with every change.
class EkzConnectionPoint
{
public:
    // Kind of end point, also the flag bit that marks a view.
    enum EType
    {
        eOrdinaryPoint = 0,
        eSubConnectPoint = 8
    };

    // Flag bits beside eSubConnectPoint.
    enum EFlags
    {
        eAcceptsSources = 1,
        eAcceptsDestinations = 2,
        eCacheOwned = 16
    };

    enum EEvent
    {
        eRequestSource = 0,
        eRequestDestination = 1,
        eBeforeConnectSource = 2,
        eBeforeConnectDestination = 3,
        eAfterConnectSource = 4,
        eAfterConnectDestination = 5,
        eBeforeDisconnectSource = 6,
        eBeforeDisconnectDestination = 7,
        eAfterDisconnectSource = 8,
        eAfterDisconnectDestination = 9,
        eReplaceBeginAtSource = 10,
        eReplaceEndAtSource = 11,
        eReplaceBeginAtDestination = 12,
        eReplaceEndAtDestination = 13,
        eBeforeReorderSource = 14,
        eAfterReorderSource = 15
    };

    struct Connection
    {
        EkzConnectionPoint* mConnect;
        EkzConnection::EType mType;
    };

    // One ordered list of links. A removal shifts the shorter side, so links leave either end
    // in constant time; once a list of more than a few links is searched, the links of each end
    // point are counted, so that looking up an end point listed once or not at all never scans
    // the whole list again. A single link is held in the list itself: most end points have one or
    // none on a side. New links of a counted list wait in a short queue beside the count table and
    // are counted a batch at a time, so that a long list's table is not missed in the cache once
    // for every link.
    class LinkList
    {
    public:
        LinkList();
        ~LinkList();
        LinkList(const LinkList&) = delete;
        LinkList& operator=(const LinkList&) = delete;

        int GetCount() const { return !mItems ? 0 : mItems == &mInline ? 1 : mSpan.mCount; }
        // Every change of any list takes a new number from one process-wide sequence.
        static void Touch();
        // The last number handed out to any list: while it stays, no list has changed.
        static EkzUInt64 GetLatestStamp();
        Connection operator[](int pIndex) const { return Unpack(mItems[pIndex]); }
        EkzConnectionPoint* GetConnect(int pIndex) const { return ConnectOf(mItems[pIndex]); }
        EkzConnection::EType GetType(int pIndex) const { return TypeOf(mItems[pIndex]); }
        // The first position of the end point, -1 when it is not listed.
        int Find(EkzConnectionPoint* pConnect) const;
        bool Contains(EkzConnectionPoint* pConnect) const;
        // An index past the end appends. Out of memory the list is left as it was.
        int InsertAt(int pIndex, const Connection& pEntry);
        // False for an index out of range, which changes nothing.
        bool RemoveAt(int pIndex);
        // Moves the entry at pIndex to pNewIndex, shifting those between: nothing is allocated.
        // False when nothing moved.
        bool Move(int pIndex, int pNewIndex);
        void Clear();

    private:
        // One link in one word: the end point's address below the type's byte. Every type bit
        // fits that byte, and user addresses are below 2^56 on the 64-bit platforms built for;
        // an address above is refused as memory would be.
        typedef EkzUInt64 Item;
        static const int kTypeShift = 56;
        static const Item kItemAddressMask = (Item(1) << kTypeShift) - 1;
        static EkzConnectionPoint* ConnectOf(Item pItem)
        {
            return reinterpret_cast<EkzConnectionPoint*>(static_cast<uintptr_t>(pItem & kItemAddressMask));
        }
        static EkzConnection::EType TypeOf(Item pItem)
        {
            return static_cast<EkzConnection::EType>(pItem >> kTypeShift);
        }
        static Connection Unpack(Item pItem) { return Connection{ConnectOf(pItem), TypeOf(pItem)}; }
        // Throws std::bad_alloc for an address the word cannot hold.
        static Item Pack(const Connection& pEntry);

        // One end point and how often it is listed, in one word: the address in the low bits, the
        // count above them. A count that reaches the top stays there until the end point's links
        // are counted again. An empty slot is zero.
        struct CountSlot
        {
            EkzUInt64 mBits;

            static const int kAddressBits = 48;
            static const EkzUInt64 kAddressMask = (EkzUInt64(1) << kAddressBits) - 1;
            static const int kMaxCount = 0xFFFF;

            static bool Fits(const EkzConnectionPoint* pConnect)
            {
                return (static_cast<EkzUInt64>(reinterpret_cast<uintptr_t>(pConnect)) >> kAddressBits) == 0;
            }
            static EkzUInt64 Key(const EkzConnectionPoint* pConnect)
            {
                return static_cast<EkzUInt64>(reinterpret_cast<uintptr_t>(pConnect));
            }
            EkzConnectionPoint* Connect() const
            {
                return reinterpret_cast<EkzConnectionPoint*>(static_cast<uintptr_t>(mBits & kAddressMask));
            }
            int Count() const { return static_cast<int>(mBits >> kAddressBits); }
            void SetCount(int pCount)
            {
                mBits = (mBits & kAddressMask) | (static_cast<EkzUInt64>(pCount) << kAddressBits);
            }
        };
        // The header takes the room of this many slots before the table.
        static const int kHeaderSlots = 2;
        // What a count table knows of itself, kept in its block before the slots: a list that
        // counts nothing carries none of it.
        struct CountHeader
        {
            int mSlots;
            int mUsed;
            int mQueued;
            int mSpare;
        };

        // Lists at least this long count their end points from their first search on; shorter
        // ones are simply searched.
        static const int kCountFrom = 16;
        static const int kInlineCount = 1;
        // A block of items starts with its capacity, right before the items; the items in the
        // list itself need none. A block with room for a counted list keeps the count table's
        // address before the capacity: a counted list is long, so its items are always in such a
        // block, and neither a short list nor its block carries the address.
        static const size_t kItemHeader = 8;
        static const size_t kCountedItemHeader = 16;

        bool InBlock() const { return mItems && mItems != &mInline; }
        // The block's first item, before the list's first when links left the front.
        Item* BlockItems() const { return mItems - mSpan.mHead; }
        int Capacity() const
        {
            return InBlock() ? *reinterpret_cast<const int*>(reinterpret_cast<const char*>(BlockItems()) - kItemHeader)
                             : kInlineCount;
        }
        static bool HasCountsRoom(int pCapacity) { return pCapacity >= kCountFrom; }
        static size_t HeaderSize(int pCapacity)
        {
            return HasCountsRoom(pCapacity) ? kCountedItemHeader : kItemHeader;
        }
        // The address kept before the capacity; the block has room for it. What only a counted
        // list does reads the table through it.
        CountSlot*& CountsRoom() const
        {
            return *reinterpret_cast<CountSlot**>(reinterpret_cast<char*>(BlockItems()) - kCountedItemHeader);
        }
        // An open-addressing table (a power of two of slots, at most three quarters full), null
        // while the list is not counted; once made it is kept until the list is cleared.
        // Read in one step: a search may put the table in place beside other searches.
        CountSlot* Counts() const
        {
            return InBlock() && HasCountsRoom(Capacity()) ? __atomic_load_n(&CountsRoom(), __ATOMIC_ACQUIRE) : nullptr;
        }
        void Reserve(int pCount);
        // A new table counting every entry, not yet in place; null when an address does not fit a
        // slot. Throws out of memory.
        CountSlot* CountAll() const;
        // The table a search reads: made by the first search of a long list, null while the list
        // is short or cannot be counted.
        CountSlot* SearchCounts() const
        {
            CountSlot* lCounts = Counts();
            return lCounts || GetCount() < kCountFrom ? lCounts : CountForSearch();
        }
        CountSlot* CountForSearch() const;
        // The first position of the end point, found by a scan of the items: in line, as every
        // search of a short list is one.
        int Scan(EkzConnectionPoint* pConnect) const
        {
            const Item lKey = static_cast<Item>(reinterpret_cast<uintptr_t>(pConnect));
            if (lKey & ~kItemAddressMask)
                return -1;
            const int lCount = GetCount();
            for (int i = 0; i < lCount; ++i)
            {
                if ((mItems[i] & kItemAddressMask) == lKey)
                    return i;
            }
            return -1;
        }
        // How often the end point is in the items, for a count that reached the top.
        int ListedCount(EkzConnectionPoint* pConnect) const;
        // A table of empty slots; throws out of memory.
        static CountSlot* NewCountTable(int pSlots);
        static void FreeCountTable(CountSlot* pTable);
        static CountHeader& HeaderOf(CountSlot* pTable) { return *reinterpret_cast<CountHeader*>(pTable - kHeaderSlots); }
        CountHeader& Header() const { return HeaderOf(CountsRoom()); }
        // Makes room in the count table for pMore more end points; out of memory it stays as it was.
        void ReserveCount(int pMore);
        // The slot of the end point, or the empty slot where it would go.
        CountSlot* FindSlot(EkzConnectionPoint* pConnect) const;
        static CountSlot* FindSlotIn(CountSlot* pTable, EkzConnectionPoint* pConnect);
        void AddCount(EkzConnectionPoint* pConnect);
        static void AddCountTo(CountSlot* pTable, EkzConnectionPoint* pConnect);
        void RemoveCount(EkzConnectionPoint* pConnect);
        void FreeCounts();
        // The queue of links not yet counted, kept after the table's slots in the same block.
        EkzConnectionPoint** Queue() const
        {
            return reinterpret_cast<EkzConnectionPoint**>(CountsRoom() + Header().mSlots);
        }
        static int QueueRoom(int pSlots) { return pSlots >= 256 ? 32 : pSlots / 8; }
        int QueuedCount(EkzConnectionPoint* pConnect) const;
        // Counts the queued links; room was made beforehand.
        void CountQueue();

        // Where a block's links lie in it.
        struct Span
        {
            int mHead;
            int mCount;
        };
        // The first link: null for an empty list, mInline for a list of one held in itself, or
        // in a block, which then has the span.
        Item* mItems;
        union
        {
            Item mInline;
            Span mSpan;
        };
    };

    // The two ordered lists of an end point, edited without notifications or checks.
    class ConnectionList
    {
    public:
        ConnectionList();
        ~ConnectionList();
        ConnectionList(const ConnectionList&) = delete;
        ConnectionList& operator=(const ConnectionList&) = delete;

        int GetSrcCount() const { return mSrcList.GetCount(); }
        // A number that changes whenever the sources change, so that a reader holding a copy of
        // them knows whether it is still theirs; never 0.
        EkzUInt64 GetSrcStamp() const { return StampFrom(mSrcStamp, kSrcStampBits); }
        EkzConnectionPoint* GetSrc(int pIndex) const;
        EkzConnection::EType GetSrcType(int pIndex) const;
        int FindSrc(EkzConnectionPoint* pConnect) const { return mSrcList.Find(pConnect); }
        bool IsConnectedSrc(EkzConnectionPoint* pConnect) const { return mSrcList.Contains(pConnect); }

        int GetDstCount() const { return mDstList.GetCount(); }
        EkzUInt64 GetDstStamp() const { return StampFrom(mDstStamp, kDstStampBits); }
        EkzConnectionPoint* GetDst(int pIndex) const;
        EkzConnection::EType GetDstType(int pIndex) const;
        int FindDst(EkzConnectionPoint* pConnect) const { return mDstList.Find(pConnect); }

        void AddSrc(EkzConnectionPoint* pConnect, EkzConnection::EType pType);
        void InsertSrcAt(int pIndex, EkzConnectionPoint* pConnect, EkzConnection::EType pType);
        void RemoveSrcAt(int pIndex);
        void AddDst(EkzConnectionPoint* pConnect, EkzConnection::EType pType);
        void InsertDstAt(int pIndex, EkzConnectionPoint* pConnect, EkzConnection::EType pType);
        void RemoveDstAt(int pIndex);
        // Moves a source entry to pNewIndex, with its type, in place: the storage stays.
        void MoveSrc(int pIndex, int pNewIndex);
        void Clear();

    private:
        friend class EkzConnectionPoint;
        // A list keeps only the low bits of the number its last change took. The stamp read is
        // the latest number of the sequence that has those low bits: it is at least the number
        // the change took and at most the latest, so a later change always reads differently.
        // A list left alone reads a new stamp only each time the sequence passes another power
        // of two of its bits, which a reader takes as a change and reads the list again: the
        // sources, which caches of children and classes are kept by, have most of the bits; the
        // destinations are read again after a few changes elsewhere.
        static const int kSrcStampBits = 26;
        static const int kDstStampBits = 4;
        static EkzUInt64 StampFrom(EkzUInt32 pLow, int pBits)
        {
            const EkzUInt64 lLatest = LinkList::GetLatestStamp();
            return lLatest - ((lLatest - pLow) & ((EkzUInt64(1) << pBits) - 1));
        }
        static EkzUInt32 LatestLow(int pBits)
        {
            return static_cast<EkzUInt32>(LinkList::GetLatestStamp()) & ((EkzUInt32(1) << pBits) - 1);
        }

        LinkList mSrcList;
        LinkList mDstList;
        EkzUInt32 mSrcStamp : kSrcStampBits;
        EkzUInt32 mDstStamp : kDstStampBits;
        // Two marks of the owning point (see EkzConnectionPoint::InRecord), in the bits the stamps
        // leave: an end point is made for nearly every link, and the word would be padding.
        EkzUInt32 mInRecord : 1;
        EkzUInt32 mRecordInPlace : 1;
    };

    explicit EkzConnectionPoint(void* pUserData = nullptr);
    virtual ~EkzConnectionPoint();
    EkzConnectionPoint(const EkzConnectionPoint&) = delete;
    EkzConnectionPoint& operator=(const EkzConnectionPoint&) = delete;

    // Hooks, forwarded to the owner of a view. Requests are granted and notifications have no
    // effect unless a derived point answers otherwise.
    virtual bool IsInReplace(EkzConnectionPoint* pSrc, EkzConnectionPoint* pDst);
    virtual bool ConnectNotify(EEvent pAction, EkzConnectionPoint* pThis, int pIndex,
                               EkzConnectionPoint* pConnect, EkzConnection::EType pType,
                               EkzConnectionPoint* pNewConnect);
    virtual void ConnectCleanUp(EkzConnectionPoint* pThis);
    virtual bool SetOwnerConnect(EkzConnectionPoint* pOwner);

    void Destroy();
    void WipeConnectionList();
    void InternalClear();

    // Linking.
    bool ConnectSrc(EkzConnectionPoint* pSrc, EkzConnection::EType pType);
    bool ConnectDst(EkzConnectionPoint* pDst, EkzConnection::EType pType);
    bool ConnectSrcAt(int pDstIndex, EkzConnectionPoint* pSrc, EkzConnection::EType pType);
    bool ConnectDstAt(int pSrcIndex, EkzConnectionPoint* pDst, EkzConnection::EType pType);
    static bool ConnectConnect(EkzConnectionPoint* pSrc, EkzConnectionPoint* pDst,
                               EkzConnection::EType pType);
    static bool ConnectAt(EkzConnectionPoint* pSrc, int pSrcIndex, EkzConnectionPoint* pDst, int pDstIndex,
                          EkzConnection::EType pType);
    static bool UserConnectBefore(EkzConnectionPoint* pSrc, EkzConnectionPoint* pSrcBefore,
                                  EkzConnectionPoint* pDst, EkzConnectionPoint* pDstBefore,
                                  EkzConnection::EType pType);
    static bool InternalConnectBefore(EkzConnectionPoint* pSrc, EkzConnectionPoint* pSrcBefore,
                                      EkzConnectionPoint* pDst, EkzConnectionPoint* pDstBefore,
                                      EkzConnection::EType pType);

    // Unlinking.
    static bool DisconnectConnect(EkzConnectionPoint* pSrc, EkzConnectionPoint* pDst);
    bool DisconnectSrc(EkzConnectionPoint* pSrc);
    bool DisconnectDst(EkzConnectionPoint* pDst);
    bool DisconnectSrcAt(int pIndex);
    bool DisconnectDstAt(int pIndex);
    void DisconnectAllSrc();
    void DisconnectAllDst();

    // Editing links in place. A replacement link has the type eNone; a refused new link leaves
    // the old one removed.
    bool ReplaceSrcAt(int pIndex, EkzConnectionPoint* pNewSrc);
    bool ReplaceDstAt(int pIndex, EkzConnectionPoint* pNewDst);
    bool ReplaceInSrc(EkzConnectionPoint* pOldSrc, EkzConnectionPoint* pNewSrc, int pNewSrcDstIndex);
    bool ReplaceInDst(EkzConnectionPoint* pOldDst, EkzConnectionPoint* pNewDst, int pNewDstSrcIndex);
    static bool EmitReplaceNotify(EkzConnectionPoint* pDst, EkzConnectionPoint* pSrc, EEvent pAction,
                                  EkzConnectionPoint* pNewConnect);

    // Reordering of sources, mirrored into every view that lists the moving source.
    bool InternalMoveSrcBefore(int pIndex, int pBeforeIndex);
    bool MoveSrcAt(int pIndex, int pAtIndex);
    bool MoveSrcAt(EkzConnectionPoint* pSrc, EkzConnectionPoint* pAtSrc);
    bool SwapSrc(int pIndexA, int pIndexB);

    // Queries.
    bool IsConnectedSrc(EkzConnectionPoint* pSrc) const { return mConnectionList.IsConnectedSrc(pSrc); }
    bool IsConnectedDst(EkzConnectionPoint* pDst) const { return mConnectionList.FindDst(pDst) != -1; }
    bool IsValidSrc(EkzConnectionPoint* pConnect) const;
    bool IsValidDst(EkzConnectionPoint* pConnect) const;
    bool IsValidSrcConnection(EkzConnectionPoint* pConnect, EkzConnection::EType pType) const;
    bool IsValidDstConnection(EkzConnectionPoint* pConnect, EkzConnection::EType pType) const;
    bool RequestValidSrcConnection(EkzConnectionPoint* pConnect, EkzConnection::EType pType);
    bool RequestValidDstConnection(EkzConnectionPoint* pConnect, EkzConnection::EType pType);
    int FindSrcIndexFromOwnerConnectIndex(EkzConnectionPoint* pOwner, int pOwnerIndex) const;
    int FindDstIndexFromOwnerConnectIndex(EkzConnectionPoint* pOwner, int pOwnerIndex) const;

    int GetSrcCount() const { return mConnectionList.GetSrcCount(); }
    // Changes whenever the sources change (see LinkList::GetStamp); never 0.
    EkzUInt64 GetSrcStamp() const { return mConnectionList.GetSrcStamp(); }
    EkzConnectionPoint* GetSrc(int pIndex) const { return mConnectionList.GetSrc(pIndex); }
    EkzConnection::EType GetSrcType(int pIndex) const { return mConnectionList.GetSrcType(pIndex); }
    int FindSrc(EkzConnectionPoint* pConnect) const { return mConnectionList.FindSrc(pConnect); }
    int GetDstCount() const { return mConnectionList.GetDstCount(); }
    // Changes whenever the destinations change; never 0.
    EkzUInt64 GetDstStamp() const { return mConnectionList.GetDstStamp(); }
    EkzConnectionPoint* GetDst(int pIndex) const { return mConnectionList.GetDst(pIndex); }
    EkzConnection::EType GetDstType(int pIndex) const { return mConnectionList.GetDstType(pIndex); }
    int FindDst(EkzConnectionPoint* pConnect) const { return mConnectionList.FindDst(pConnect); }

    // Filtered views.
    EkzConnectionPoint* SubConnectGetOrCreate(EkzConnectionPointFilter* pFilter);
    EkzConnectionPoint* SubConnectFind(EkzConnectionPointFilter* pFilter);
    void SubConnectFill(EkzConnectionPoint* pConnect);
    void SubConnectAdd(EkzConnectionPoint* pConnect);
    void SubConnectRemove(EkzConnectionPoint* pConnect);
    void SubConnectRemoveAll();
    void SetFilter(EkzConnectionPointFilter* pFilter, EType pType);
    bool ConnectOwnedConnect(EkzConnectionPoint* pConnect);
    bool DisconnectOwnedConnect(EkzConnectionPoint* pConnect);

    // Fields.
    void* GetUserData() const
    {
        return mConnectionList.mInRecord ? const_cast<char*>(reinterpret_cast<const char*>(this)) - kRecordOffset : mUserData;
    }
    EkzConnectionPoint* GetOwner() const { return mExtra ? mExtra->mOwner : nullptr; }
    EkzConnectionPointFilter* GetFilter() const { return mExtra ? mExtra->mFilter : nullptr; }
    EkzUInt32 GetFlags() const { return mFlags; }
    void SetFlags(EkzUInt32 pFlags) { mFlags = pFlags; }
    bool IsSubConnectPoint() const { return (mFlags & eSubConnectPoint) != 0; }
    int GetSubConnectCount() const { return mExtra ? mExtra->mSubConnectList.GetCount() : 0; }
    EkzConnectionPoint* GetSubConnect(int pIndex) const;
    const ConnectionList& GetConnectionList() const { return mConnectionList; }

private:
    class IndexTable;

    // What only views, their owners and the sources of one-way links use: most points link
    // objects and never need it, so it is made on first need and kept while the point lives.
    struct Extra
    {
        EkzConnectionPoint* mOwner = nullptr;
        EkzConnectionPointFilter* mFilter = nullptr;
        EkzArray<EkzConnectionPoint*> mSubConnectList;
        // The ends holding a one-way link from this point, once per link: such a link is listed
        // at its destination only, and must still leave it when this point goes.
        EkzArray<EkzConnectionPoint*> mOneWayDsts;
    };
    // Throws out of memory, changing nothing.
    Extra& MakeExtra();
    // The insertion and after-notices of a link between two points that have no views.
    static bool LinkWithoutViews(EkzConnectionPoint* pSrc, int pSrcIndex, EkzConnectionPoint* pDst, int pDstIndex,
                                 EkzConnection::EType pType);
    void SubListAdd(EkzConnectionPoint* pView);
    void SubListRemove(EkzConnectionPoint* pView);
    void OneWayDstRemove(EkzConnectionPoint* pDst);

    void DetachFromOwner();
    // Takes out of pDst the one-way links from this point that a disconnection could not remove.
    void ForgetOneWayDst(EkzConnectionPoint* pDst);

    // Where a point inside a property record lies in it: such a point's user data is the
    // record, found from the point's address, and the word holds the record's page instead.
    static const size_t kRecordOffset = 8;

    // Whether the point is a property record's, and whether that record lives in its page's
    // storage: kept in the point, in what would be padding, rather than in the record.
    friend class EkzPropertyConnect;
    bool InRecord() const { return mConnectionList.mInRecord; }
    void SetInRecord() { mConnectionList.mInRecord = 1; }
    bool RecordInPlace() const { return mConnectionList.mRecordInPlace; }
    void SetRecordInPlace() { mConnectionList.mRecordInPlace = 1; }

    void* mUserData;
    Extra* mExtra;
    // The flags take the room the lists leave at their end.
    [[no_unique_address]] ConnectionList mConnectionList;
    EkzUInt32 mFlags;
};

#endif
