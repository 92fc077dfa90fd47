/*
 * Keeps object pointers under unique names and renames a taken name by counting on from its
 * trailing number. An added name is cleaned, hashed to a bucket and looked up; its characters then
 * go into one shared pool, while parallel arrays hold the object, offset and length of each entry.
 * Lookups use a keyed index as long as it agrees with the buckets, and walk the buckets from the
 * newest entry once it does not. Removal leaves the indices of other entries alone and frees its
 * own for reuse.
 */
#include "ekzsdk/fileio/motion/ekzuniquenameobjectlist.h"

#include "ekzsdk/fileio/motion/ekztextfile.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// The working copy of a numbered name; longer names are cut so that a space and any counter fit.
const int kWorkSize = 1024;
// The 24 bytes kept back cover the added space, up to 20 digits of a 64-bit counter and the
// terminator.
const int kNameRoom = kWorkSize - 24;

// The cast to unsigned char is needed because tolower is undefined for negative values other than
// EOF, and bytes above 127 are negative where char is signed.
char Lower(char pCharacter)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(pCharacter)));
}
} // namespace

// The bucket count is a power of two so that a mask can pick the bucket: 4 bits give mask 15 and
// 16 buckets. Less than 1 bit still gives 2 buckets, and more than 20 count as 20. mBuckets is
// sized from mHashMask, which must therefore stay declared before it.
EkzUniqueNameObjectList::EkzUniqueNameObjectList(int pHashBits, int pGrowBy)
    : mHashMask(pHashBits < 1 ? 1 : (1 << (pHashBits > 20 ? 20 : pHashBits)) - 1), mCount(0), mPoolUsed(0),
      mBuckets(static_cast<size_t>(mHashMask) + 1), mGrowBy(pGrowBy < 1 ? 1 : pGrowBy)
{
}

EkzUniqueNameObjectList::~EkzUniqueNameObjectList()
{
    ClearObject();
}

// Swapping with empty vectors gives their memory back, which clear() does not promise. The outer
// bucket array keeps its size, since mHashMask still indexes it. The objects themselves are not
// deleted.
void EkzUniqueNameObjectList::ClearObject()
{
    for (std::vector<int>& lBucket : mBuckets)
        std::vector<int>().swap(lBucket);
    std::vector<void*>().swap(mObjects);
    std::vector<int>().swap(mNameOffsets);
    std::vector<int>().swap(mNameLengths);
    std::vector<char>().swap(mPool);
    mCount = 0;
    mPoolUsed = 0;
    mNameIndex.clear();
    mIndexExact = true;
    mFree.clear();
    mNextCounter.clear();
}

// The bucket is part of the key so that the index answers as a bucket walk would: spellings that
// differ in case match only when their byte sums fall in the same bucket.
std::string EkzUniqueNameObjectList::NameKey(int pBucket, const char* pName, int pLength) const
{
    std::string lKey(sizeof(int) + static_cast<size_t>(pLength), '\0');
    const int lBucket = pBucket & mHashMask;
    std::memcpy(&lKey[0], &lBucket, sizeof(int));
    for (int i = 0; i < pLength; ++i)
        lKey[sizeof(int) + static_cast<size_t>(i)] = Lower(pName[i]);
    return lKey;
}

// Case counts in the sum: "Ab" gives 65 + 98 = 163, which is bucket 3 under mask 15. Bytes above
// 127 can make the sum negative, but the mask still yields an index from 0 to mHashMask.
int EkzUniqueNameObjectList::GetBucket(const char* pName, int pLength) const
{
    int lSum = 0;
    for (int i = 0; i < pLength; ++i)
        lSum += static_cast<signed char>(pName[i]);
    return lSum & mHashMask;
}

const char* EkzUniqueNameObjectList::AddObject(const char* pName, void* pObject)
{
    if (!pName || !*pName)
        return nullptr;
    const size_t lSourceLength = std::strlen(pName);
    // At least kWorkSize bytes, because a counter may be written behind the name later, and enough
    // for the "Default" that replaces a name made only of spaces.
    std::vector<char> lClean(lSourceLength + 8 < kWorkSize ? kWorkSize : lSourceLength + 8);
    int lDigit = 0;
    int lLength = UnSpaceBeginEndStringAndFindDigit(pName, lClean.data(), lDigit);
    if (lLength > kNameRoom)
    {
        lLength = kNameRoom;
        lClean[static_cast<size_t>(lLength)] = '\0';
        if (lDigit > lLength)
            lDigit = lLength;
    }
    char* lWork = lClean.data();
    int lBucket = GetBucket(lWork, lLength);
    if (FindStringInPool(lBucket, lWork, lLength) < 0)
        return AddObjectAndStringInPool(pObject, lBucket, lWork, lLength);

    // Numbers of more than 18 digits would not count on: such a name takes a space and a counter.
    unsigned long long lCounter = 1;
    int lBase = lLength;
    if (lDigit < lLength && lLength - lDigit <= 18)
    {
        // A taken "Marker7" goes on with "Marker8", and so does "Marker007", as leading zeros are
        // not kept. A taken "Marker" has no number and tries "Marker 1" first.
        lCounter = std::strtoull(lWork + lDigit, nullptr, 10) + 1;
        lBase = lDigit;
    }
    else
    {
        lWork[lBase++] = ' ';
    }
    // Counters below the hint were all taken when it was set, and still are.
    std::string lHintKey(lWork, static_cast<size_t>(lBase));
    // The first counter belongs to the key: a hint reached from "Marker7" says nothing about
    // "Marker2", where the count for "Marker1" starts.
    lHintKey.append(reinterpret_cast<const char*>(&lCounter), sizeof(lCounter));
    const auto lHint = mNextCounter.find(lHintKey);
    if (lHint != mNextCounter.end() && lHint->second > lCounter)
        lCounter = lHint->second;
    for (;;)
    {
        const int lWritten = std::snprintf(lWork + lBase, static_cast<size_t>(kWorkSize - lBase), "%llu", lCounter);
        lLength = lBase + lWritten;
        lBucket = GetBucket(lWork, lLength);
        if (FindStringInPool(lBucket, lWork, lLength) < 0)
            break;
        ++lCounter;
    }
    // Stored before the addition, because that may take over a named entry and must then drop this
    // hint with the others.
    mNextCounter[lHintKey] = lCounter + 1;
    return AddObjectAndStringInPool(pObject, lBucket, lWork, lLength);
}

// Stores the name without checking whether it is taken; AddObject does that first. pName must not
// point into the pool, which may move before the copy. A null pObject leaves the entry named but
// listed as free, so a later addition can take it over.
const char* EkzUniqueNameObjectList::AddObjectAndStringInPool(void* pObject, int pBucket, const char* pName,
                                                              int pLength)
{
    // The first free entry, else a new one.
    const int lIndex = mFree.empty() ? mCount : *mFree.begin();
    if (lIndex < mCount && mNameOffsets[static_cast<size_t>(lIndex)] >= 0)
    {
        // The entry's old name is gone with it.
        mIndexExact = false;
        mNextCounter.clear();
    }
    if (lIndex >= static_cast<int>(mObjects.size()))
    {
        const size_t lCapacity = mObjects.size() + static_cast<size_t>(mGrowBy);
        mObjects.resize(lCapacity, nullptr);
        mNameOffsets.resize(lCapacity, -1);
        mNameLengths.resize(lCapacity, -1);
    }
    if (lIndex + 1 > mCount)
        mCount = lIndex + 1;
    const size_t lEntry = static_cast<size_t>(lIndex);
    mObjects[lEntry] = pObject;
    if (pObject)
        mFree.erase(lIndex);
    else
        mFree.insert(lIndex);
    mNameLengths[lEntry] = pLength;
    mNameOffsets[lEntry] = mPoolUsed;
    // With mGrowBy 10, a name of 6 characters needs 7 bytes and adds 10 * (7 / 10 + 1) * 16 = 160.
    // Growing may move the pool, which ends the life of name pointers handed out earlier.
    if (static_cast<size_t>(pLength) + 1 >= mPool.size() - static_cast<size_t>(mPoolUsed))
        mPool.resize(mPool.size() +
                     static_cast<size_t>(mGrowBy) * ((static_cast<size_t>(pLength) + 1) / mGrowBy + 1) * 16);
    char* lStored = mPool.data() + mPoolUsed;
    std::memcpy(lStored, pName, static_cast<size_t>(pLength));
    lStored[pLength] = '\0';
    mPoolUsed += pLength + 1;
    mBuckets[static_cast<size_t>(pBucket & mHashMask)].push_back(lIndex);
    if (mIndexExact && pLength > 0)
        mNameIndex[NameKey(pBucket, pName, pLength)].push_back(lIndex);
    return lStored;
}

// Gives the newest matching entry or -1, and on request its position within the bucket, which
// RemoveObject needs to erase it there.
int EkzUniqueNameObjectList::FindStringInPool(int pBucket, const char* pName, int pLength, int* pPosition) const
{
    if (pLength < 1)
        return -1;
    const std::vector<int>& lBucket = mBuckets[static_cast<size_t>(pBucket & mHashMask)];
    if (mIndexExact)
    {
        const auto lFound = mNameIndex.find(NameKey(pBucket, pName, pLength));
        if (lFound == mNameIndex.end() || lFound->second.empty())
            return -1;
        const int lIndex = lFound->second.back();
        if (pPosition)
            for (size_t i = lBucket.size(); i-- > 0;)
                if (lBucket[i] == lIndex)
                {
                    *pPosition = static_cast<int>(i);
                    break;
                }
        return lIndex;
    }
    const char lLast = Lower(pName[pLength - 1]);
    for (size_t i = lBucket.size(); i-- > 0;)
    {
        const size_t lEntry = static_cast<size_t>(lBucket[i]);
        const int lLength = mNameLengths[lEntry];
        if (lLength < 1)
            continue;
        const char* lName = mPool.data() + mNameOffsets[lEntry];
        // The last character is compared first because numbered forms share their beginning and
        // differ at the end.
        if (Lower(lName[lLength - 1]) != lLast || lLength != pLength ||
            strncasecmp(lName, pName, static_cast<size_t>(pLength)) != 0)
            continue;
        if (pPosition)
            *pPosition = static_cast<int>(i);
        return lBucket[i];
    }
    return -1;
}

const char* EkzUniqueNameObjectList::GetNameByObject(void* pObject) const
{
    for (int i = mCount; i-- > 0;)
        if (mObjects[static_cast<size_t>(i)] == pObject && mNameOffsets[static_cast<size_t>(i)] >= 0)
            return mPool.data() + mNameOffsets[static_cast<size_t>(i)];
    return nullptr;
}

// The name must be given as stored: unlike AddObject, this does not strip spaces. An entry holding
// a null object gives the same answer as an unknown name.
void* EkzUniqueNameObjectList::GetObjectByName(const char* pName) const
{
    if (!pName)
        return nullptr;
    const int lLength = static_cast<int>(std::strlen(pName));
    const int lIndex = FindStringInPool(GetBucket(pName, lLength), pName, lLength);
    return lIndex < 0 ? nullptr : mObjects[static_cast<size_t>(lIndex)];
}

const char* EkzUniqueNameObjectList::GetObjectNameByIndex(int pIndex) const
{
    if (pIndex < 0 || pIndex >= mCount)
        return nullptr;
    const size_t lEntry = static_cast<size_t>(pIndex);
    if (!mObjects[lEntry] || mNameOffsets[lEntry] < 0)
        return "Empty Space";
    return mPool.data() + mNameOffsets[lEntry];
}

int EkzUniqueNameObjectList::RemoveObject(const char* pName, void*)
{
    if (!pName)
        return -1;
    const int lLength = static_cast<int>(std::strlen(pName));
    const int lBucket = GetBucket(pName, lLength);
    int lPosition = 0;
    const int lIndex = FindStringInPool(lBucket, pName, lLength, &lPosition);
    if (lIndex < 0)
        return -1;
    const size_t lEntry = static_cast<size_t>(lIndex);
    const int lOffset = mNameOffsets[lEntry];
    std::memset(mPool.data() + lOffset, 0, static_cast<size_t>(mNameLengths[lEntry]));
    // Only a name at the end of the pool gives space back, together with any holes just before it.
    // With "ab" at 0 and "cde" at 3, mPoolUsed is 7; removing "cde" sets it to 3, while removing
    // "ab" leaves it at 7.
    if (lOffset + mNameLengths[lEntry] + 1 == mPoolUsed)
    {
        int lEnd = 0;
        for (int i = 0; i < mCount; ++i)
            if (static_cast<size_t>(i) != lEntry && mNameOffsets[static_cast<size_t>(i)] >= 0)
            {
                const int lNameEnd = mNameOffsets[static_cast<size_t>(i)] + mNameLengths[static_cast<size_t>(i)] + 1;
                if (lNameEnd > lEnd)
                    lEnd = lNameEnd;
            }
        mPoolUsed = lEnd;
    }
    std::vector<int>& lEntries = mBuckets[static_cast<size_t>(lBucket)];
    lEntries.erase(lEntries.begin() + lPosition);
    if (mIndexExact)
    {
        const auto lKeyed = mNameIndex.find(NameKey(lBucket, pName, lLength));
        if (lKeyed != mNameIndex.end())
        {
            std::vector<int>& lSame = lKeyed->second;
            for (size_t i = lSame.size(); i-- > 0;)
                if (lSame[i] == lIndex)
                {
                    lSame.erase(lSame.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
            if (lSame.empty())
                mNameIndex.erase(lKeyed);
        }
    }
    // A freed name may be counted to again.
    mNextCounter.clear();
    mObjects[lEntry] = nullptr;
    mNameOffsets[lEntry] = -1;
    mNameLengths[lEntry] = -1;
    mFree.insert(lIndex);
    // Trailing free entries leave the count, which keeps mFree to indices below mCount. With
    // entries 0 to 3 and 2 already free, removing 3 brings mCount from 4 to 2.
    while (mCount > 0 && !mObjects[static_cast<size_t>(mCount) - 1])
    {
        --mCount;
        mFree.erase(mCount);
    }
    return lIndex;
}
