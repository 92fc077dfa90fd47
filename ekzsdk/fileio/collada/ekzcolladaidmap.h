#ifndef EKZSDK_FILEIO_COLLADA_EKZCOLLADAIDMAP_H
#define EKZSDK_FILEIO_COLLADA_EKZCOLLADAIDMAP_H

#include "ekzsdk/core/base/ekzstring.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

// Document ids to what the reader made or found for them. A document may hold an id for each of
// a hundred thousand nodes, and every node enters its id: the ids are hashed into a flat table
// of small slots, so that an entry or a miss touches one slot line and, on a match, one record.
// Records keep their place while others are entered. The order of the ids is never needed.
// Ids that are mostly never looked up (those of the nodes) may be set without a lookup: their
// records wait, unhashed, for the next lookup, so that a document whose node ids nobody asks for
// touches no slot for them.
template <class T> class EkzColladaIdMap
{
public:
    class Record
    {
    public:
        explicit Record(const EkzString& pID) : mID(pID) {}
        T& GetValue() { return mValue; }
        const T& GetValue() const { return mValue; }

    private:
        friend class EkzColladaIdMap;
        const char* GetID() const { return mBorrowed ? mBorrowed : mID.Buffer(); }
        EkzString mID;
        // An id text the record does not own, in place of mID.
        const char* mBorrowed = nullptr;
        T mValue{};
    };

    // An absent id gets a record with a value-initialised value.
    T& operator[](const EkzString& pID)
    {
        return Enter(pID.Buffer(), [&](EkzString& pRecordID) { pRecordID = pID; });
    }
    // The same, an absent id's record taking pID's text and leaving pID empty; a present id
    // leaves pID as it is.
    T& Take(EkzString& pID)
    {
        return Enter(pID.Buffer(), [&](EkzString& pRecordID) { pRecordID.Swap(pID); });
    }
    // The same for a text read in place: only an absent id's record copies it.
    T& Take(const char* pID)
    {
        return Enter(pID, [&](EkzString& pRecordID) { pRecordID = pID; });
    }
    // As Take(pID) = pValue, the id looked up only at the next lookup of the map: pID's text is
    // taken, and pID left empty, whether or not the id is present.
    void Set(EkzString& pID, const T& pValue)
    {
        mRecords.emplace_back(EkzString());
        mRecords.back().mID.Swap(pID);
        mRecords.back().mValue = pValue;
    }
    // The same for a text that stays, unchanged, for as long as the map is looked up (one of the
    // document tree's): the record only points to it, and copies nothing.
    void SetInPlace(const char* pID, const T& pValue)
    {
        mRecords.emplace_back(EkzString());
        mRecords.back().mBorrowed = pID;
        mRecords.back().mValue = pValue;
    }
    Record* Find(const EkzString& pID)
    {
        PlaceWaiting();
        return Find(pID.Buffer(), HashOf(pID.Buffer()));
    }
    // Enters the waiting ids too: a record found while they wait could lose its id to an earlier
    // one once they are entered. The map belongs to one read and is never shared.
    const Record* Find(const EkzString& pID) const { return const_cast<EkzColladaIdMap*>(this)->Find(pID); }
    bool Empty() const { return mRecords.empty(); }
    // The number of ids.
    int GetSize()
    {
        PlaceWaiting();
        return static_cast<int>(mRecords.size() - mMerged);
    }
    void Clear()
    {
        mRecords.clear();
        mSlots.clear();
        mPlaced = 0;
        mMerged = 0;
    }

private:
    // The record of pID, a new one given its id by pName when absent.
    template <class Name> T& Enter(const char* pID, Name pName)
    {
        PlaceWaiting();
        const std::uint32_t lHash = HashOf(pID);
        if (Record* lRecord = Find(pID, lHash))
            return lRecord->mValue;
        // Grown at half full: probes stay short.
        if ((mRecords.size() + 1) * 2 > mSlots.size())
            Grow();
        mRecords.emplace_back(EkzString());
        pName(mRecords.back().mID);
        Place(lHash, static_cast<std::uint32_t>(mRecords.size() - 1));
        mPlaced = mRecords.size();
        return mRecords.back().mValue;
    }

    // The records set without a lookup are entered in the order they were set: the value of one
    // whose id is present goes to the present record, as Take would have it, and the waiting
    // record is given up, keeping only its place.
    void PlaceWaiting()
    {
        for (; mPlaced < mRecords.size(); ++mPlaced)
        {
            Record& lWaiting = mRecords[mPlaced];
            const std::uint32_t lHash = HashOf(lWaiting.GetID());
            if (Record* lRecord = Find(lWaiting.GetID(), lHash))
            {
                lRecord->mValue = lWaiting.mValue;
                lWaiting.mID = EkzString();
                lWaiting.mBorrowed = nullptr;
                lWaiting.mValue = T{};
                ++mMerged;
                continue;
            }
            if ((mRecords.size() - mMerged) * 2 > mSlots.size())
                Grow();
            Place(lHash, static_cast<std::uint32_t>(mPlaced));
        }
    }

    // A used slot holds the record's index plus one; zero is free.
    struct Slot
    {
        std::uint32_t mHash;
        std::uint32_t mRecord;
    };

    static std::uint32_t HashOf(const char* pID)
    {
        // FNV-1a over the bytes.
        std::uint32_t lHash = 2166136261u;
        for (const unsigned char* lByte = reinterpret_cast<const unsigned char*>(pID); *lByte; ++lByte)
            lHash = (lHash ^ *lByte) * 16777619u;
        return lHash;
    }

    Record* Find(const char* pID, std::uint32_t pHash)
    {
        if (mSlots.empty())
            return nullptr;
        const size_t lMask = mSlots.size() - 1;
        for (size_t i = pHash & lMask;; i = (i + 1) & lMask)
        {
            const Slot& lSlot = mSlots[i];
            if (lSlot.mRecord == 0)
                return nullptr;
            if (lSlot.mHash == pHash)
            {
                Record& lRecord = mRecords[lSlot.mRecord - 1];
                if (std::strcmp(lRecord.GetID(), pID) == 0)
                    return &lRecord;
            }
        }
    }

    void Place(std::uint32_t pHash, std::uint32_t pIndex)
    {
        const size_t lMask = mSlots.size() - 1;
        size_t i = pHash & lMask;
        while (mSlots[i].mRecord != 0)
            i = (i + 1) & lMask;
        mSlots[i] = Slot{pHash, pIndex + 1};
    }

    void Grow()
    {
        std::vector<Slot> lOld;
        lOld.swap(mSlots);
        mSlots.assign(lOld.empty() ? 64 : lOld.size() * 2, Slot{0, 0});
        for (const Slot& lSlot : lOld)
            if (lSlot.mRecord != 0)
                Place(lSlot.mHash, lSlot.mRecord - 1);
    }

    std::deque<Record> mRecords;
    std::vector<Slot> mSlots;
    // The records before this one are in the table; those after wait for a lookup.
    size_t mPlaced = 0;
    // The records given up to a present one.
    size_t mMerged = 0;
};

#endif
