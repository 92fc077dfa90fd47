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
const int kNameRoom = kWorkSize - 24;

char Lower(char pCharacter)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(pCharacter)));
}
} // namespace

EkzUniqueNameObjectList::EkzUniqueNameObjectList(int pHashBits, int pGrowBy)
    : mHashMask(pHashBits < 1 ? 1 : (1 << (pHashBits > 20 ? 20 : pHashBits)) - 1), mCount(0), mPoolUsed(0),
      mBuckets(static_cast<size_t>(mHashMask) + 1), mGrowBy(pGrowBy < 1 ? 1 : pGrowBy)
{
}

EkzUniqueNameObjectList::~EkzUniqueNameObjectList()
{
    ClearObject();
}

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
}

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
        lCounter = std::strtoull(lWork + lDigit, nullptr, 10) + 1;
        lBase = lDigit;
    }
    else
    {
        lWork[lBase++] = ' ';
    }
    for (;;)
    {
        const int lWritten = std::snprintf(lWork + lBase, static_cast<size_t>(kWorkSize - lBase), "%llu", lCounter);
        lLength = lBase + lWritten;
        lBucket = GetBucket(lWork, lLength);
        if (FindStringInPool(lBucket, lWork, lLength) < 0)
            break;
        ++lCounter;
    }
    return AddObjectAndStringInPool(pObject, lBucket, lWork, lLength);
}

const char* EkzUniqueNameObjectList::AddObjectAndStringInPool(void* pObject, int pBucket, const char* pName,
                                                              int pLength)
{
    int lIndex = mCount;
    if (mCount == 0 || !mObjects[0])
        lIndex = 0;
    else
        for (int i = 1; i < mCount; ++i)
            if (!mObjects[static_cast<size_t>(i)])
            {
                lIndex = i;
                break;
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
    mNameLengths[lEntry] = pLength;
    mNameOffsets[lEntry] = mPoolUsed;
    if (static_cast<size_t>(pLength) + 1 >= mPool.size() - static_cast<size_t>(mPoolUsed))
        mPool.resize(mPool.size() +
                     static_cast<size_t>(mGrowBy) * ((static_cast<size_t>(pLength) + 1) / mGrowBy + 1) * 16);
    char* lStored = mPool.data() + mPoolUsed;
    std::memcpy(lStored, pName, static_cast<size_t>(pLength));
    lStored[pLength] = '\0';
    mPoolUsed += pLength + 1;
    std::vector<int>& lBucket = mBuckets[static_cast<size_t>(pBucket & mHashMask)];
    if (lBucket.size() == lBucket.capacity())
        lBucket.reserve(lBucket.size() + static_cast<size_t>(mGrowBy));
    lBucket.push_back(lIndex);
    return lStored;
}

int EkzUniqueNameObjectList::FindStringInPool(int pBucket, const char* pName, int pLength, int* pPosition) const
{
    if (pLength < 1)
        return -1;
    const std::vector<int>& lBucket = mBuckets[static_cast<size_t>(pBucket & mHashMask)];
    const char lLast = Lower(pName[pLength - 1]);
    for (size_t i = lBucket.size(); i-- > 0;)
    {
        const size_t lEntry = static_cast<size_t>(lBucket[i]);
        const int lLength = mNameLengths[lEntry];
        if (lLength < 1)
            continue;
        const char* lName = mPool.data() + mNameOffsets[lEntry];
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
    mObjects[lEntry] = nullptr;
    mNameOffsets[lEntry] = -1;
    mNameLengths[lEntry] = -1;
    while (mCount > 0 && !mObjects[static_cast<size_t>(mCount) - 1])
        --mCount;
    return lIndex;
}
