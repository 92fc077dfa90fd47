#ifndef HX_HXCACHE_HXCACHECHANNEL_H
#define HX_HXCACHE_HXCACHECHANNEL_H

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "hx/Base/Utility/hxstring.h"

// One in-memory record of a channel: the array or number stored at one time.
class hxCacheData
{
public:
    enum hxCacheDataType
    {
        eUnknown = 0,
        eDouble = 1,
        eDoubleArray = 2,
        eDoubleVectorArray = 3,
        eInt32Array = 4,
        eFloatArray = 5,
        eFloatVectorArray = 6
    };
    // Bytes of one element of an array type; 0 for a type without elements.
    static std::size_t elementSize(int pType);

    explicit hxCacheData(int pTime) : mTime(pTime) {}
    virtual ~hxCacheData() = default;
    hxCacheData(const hxCacheData&) = delete;
    hxCacheData& operator=(const hxCacheData&) = delete;

    virtual void* cacheData() const = 0;
    virtual double cacheValue() const = 0;
    virtual unsigned int cacheLength() const { return 0; }
    // Whether the array was copied in and is freed with the record.
    virtual bool ownsArray() const { return false; }
    // Frees an owned array now; the record then holds none.
    virtual void freeArray() {}

    int time() const { return mTime; }

protected:
    int mTime;
};

class hxNumericCacheData : public hxCacheData
{
public:
    hxNumericCacheData(double pValue, int pTime) : hxCacheData(pTime), mValue(pValue) {}
    void* cacheData() const override { return nullptr; }
    double cacheValue() const override { return mValue; }

private:
    double mValue;
};

// Each record carries its own ownership: copied arrays are freed, caller arrays never are,
// whatever the other records of the channel hold.
class hxPtrCacheData : public hxCacheData
{
public:
    hxPtrCacheData(void* pData, unsigned int pLength, int pTime, bool pOwned = false)
        : hxCacheData(pTime), mData(pData), mLength(pLength), mOwned(pOwned)
    {
    }
    ~hxPtrCacheData() override { freeArray(); }
    void* cacheData() const override { return mData; }
    double cacheValue() const override { return 0.0; }
    unsigned int cacheLength() const override { return mLength; }
    bool ownsArray() const override { return mOwned; }
    void freeArray() override;

private:
    void* mData;
    unsigned int mLength;
    bool mOwned;
};

// One channel of a multi-channel cache: its description, the times it has samples at (a
// regular grid or an ascending list) and its in-memory records.
class hxCacheChannel
{
public:
    enum hxCacheSamplingType
    {
        eRegular = 0,
        eIrregular = 1
    };
    enum hxCacheInterpolation
    {
        eNone = 0,
        ePrevious = 1,
        eNext = 2,
        eLinear = 3,
        eCatmullRom = 4
    };

    hxCacheChannel();
    hxCacheChannel(const hxString::IString& pName, const hxString::IString& pInterpretation, int pType);
    virtual ~hxCacheChannel();
    hxCacheChannel(const hxCacheChannel&) = delete;
    hxCacheChannel& operator=(const hxCacheChannel&) = delete;

    const hxString::IString& name() const { return mName; }
    const hxString::IString& interpretation() const { return mInterpretation; }
    bool hasName(const hxString::IString& pName) const { return mName.str() == pName.str(); }
    bool hasInterpretation(const hxString::IString& pText) const { return mInterpretation.str() == pText.str(); }
    int dataType() const { return mDataType; }
    int interpolation() const { return mInterpolation; }
    void setInterpolation(int pInterpolation) { mInterpolation = pInterpolation; }
    // The copy flag of the latest array added; each record keeps its own.
    bool ownsArrays() const;

    int samplingType() const { return mSamplingType; }
    void setSamplingType(int pType);
    int samplingRate() const { return mSamplingRate; }
    void setSamplingRate(int pRate) { mSamplingRate = pRate; }
    int startTime() const { return mStartTime; }
    void setStartTime(int pTime) { mStartTime = pTime; }
    int endTime() const { return mEndTime; }
    void setEndTime(int pTime) { mEndTime = pTime; }
    const std::vector<int>& timeList() const { return mTimeList; }

    bool isEmpty() const;
    // 64-bit: a rate of 1 over the whole int range counts past 2^31.
    std::int64_t getDataCount() const;
    bool getDataTime(std::int64_t pIndex, int& pTime) const;
    bool hasTime(int pTime) const;
    bool getPreviousTime(int pTime, int& pPrevious) const;
    bool getNextTime(int pTime, int& pNext) const;
    void addDataTime(int pTime);
    void populateTimeList(int pTime);
    bool copyCacheTimes(const hxCacheChannel& pOther);
    bool copyCacheTimes(std::vector<int>& pList) const;

    // Fails for a type without an element size, a null array of some elements or a copy that
    // cannot be allocated.
    bool addArrayData(void* pArray, unsigned int pLength, bool pCopy, int pTime, bool pAddTime);
    void addData(double pValue, int pTime);
    // Takes the record; one of the same time is replaced.
    void addData(hxCacheData* pRecord);
    bool hasDataInMemoryAtTime(int pTime, std::size_t& pIndex, bool pLock = true) const;
    bool arrayDataForTime(void*& pArray, unsigned int& pLength, int pTime) const;
    bool copyArrayDataForTime(void* pBuffer, unsigned int pLength, int pTime) const;
    bool numericDataForTime(int pTime, double& pValue) const;
    std::size_t getDataInMemoryCount() const;
    void makeRoomInMemoryCache(const std::vector<int>& pKeep);
    void clearMemoryCache();
    void freeData(hxCacheData* pRecord);

private:
    bool findRecord(int pTime, std::size_t& pIndex) const;
    void insertRecord(hxCacheData* pRecord);
    void addListTime(int pTime);

    hxString::IString mName;
    hxString::IString mInterpretation;
    bool mOwnsArrays;
    int mDataType;
    int mInterpolation;
    int mSamplingType;
    int mSamplingRate;
    int mStartTime;
    int mEndTime;
    mutable std::mutex mRecordMutex;
    std::vector<hxCacheData*> mRecords;
    std::vector<int> mTimeList;
};

#endif
