#ifndef EKZSDK_FILEIO_MOTION_EKZUNIQUENAMEOBJECTLIST_H
#define EKZSDK_FILEIO_MOTION_EKZUNIQUENAMEOBJECTLIST_H

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// Objects under names unique within the list: a taken name gets a numbered form (the number
// after its trailing number, or a space and a counter). Names live in one pool; lookups go
// through buckets chosen by the byte sum of the name and match ignoring case.
class EkzUniqueNameObjectList
{
public:
    EkzUniqueNameObjectList(int pHashBits, int pGrowBy);
    ~EkzUniqueNameObjectList();
    EkzUniqueNameObjectList(const EkzUniqueNameObjectList&) = delete;
    EkzUniqueNameObjectList& operator=(const EkzUniqueNameObjectList&) = delete;

    void ClearObject();
    // The stored name, valid until the next addition; null for an empty name.
    const char* AddObject(const char* pName, void* pObject);
    const char* AddObjectAndStringInPool(void* pObject, int pBucket, const char* pName, int pLength);
    int FindStringInPool(int pBucket, const char* pName, int pLength, int* pPosition = nullptr) const;
    const char* GetNameByObject(void* pObject) const;
    void* GetObjectByName(const char* pName) const;
    // Null past the entries in use, "Empty Space" for a removed entry.
    const char* GetObjectNameByIndex(int pIndex) const;
    int RemoveObject(const char* pName, void* pObject = nullptr);

    int GetBucket(const char* pName, int pLength) const;

private:
    // The key of a name in its bucket: the bucket, then the name in lower case.
    std::string NameKey(int pBucket, const char* pName, int pLength) const;

    int mHashMask;
    std::vector<void*> mObjects;
    int mCount;
    std::vector<int> mNameOffsets;
    std::vector<int> mNameLengths;
    std::vector<char> mPool;
    int mPoolUsed;
    std::vector<std::vector<int>> mBuckets;
    int mGrowBy;
    // Entries of each name key, oldest first, as the buckets hold them.
    std::unordered_map<std::string, std::vector<int>> mNameIndex;
    // A reused entry that still had a name leaves an older bucket entry naming it anew: the
    // index then no longer stands for the buckets, and lookups walk them.
    bool mIndexExact = true;
    // Free entries below mCount.
    std::set<int> mFree;
    // For a numbered form's base and first counter, the next counter not known to be taken:
    // names are never taken back without a removal, which forgets these.
    std::unordered_map<std::string, unsigned long long> mNextCounter;
};

#endif
