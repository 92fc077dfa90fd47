#ifndef EKZSDK_FILEIO_MOTION_EKZUNIQUENAMEOBJECTLIST_H
#define EKZSDK_FILEIO_MOTION_EKZUNIQUENAMEOBJECTLIST_H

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
    int mHashMask;
    std::vector<void*> mObjects;
    int mCount;
    std::vector<int> mNameOffsets;
    std::vector<int> mNameLengths;
    std::vector<char> mPool;
    int mPoolUsed;
    std::vector<std::vector<int>> mBuckets;
    int mGrowBy;
};

#endif
