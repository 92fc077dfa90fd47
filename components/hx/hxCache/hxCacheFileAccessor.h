#ifndef HX_HXCACHE_HXCACHEFILEACCESSOR_H
#define HX_HXCACHE_HXCACHEFILEACCESSOR_H

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "hx/hxCache/hxCacheChannel.h"
#include "hx/hxCache/hxCacheFileIO.h"

// The file library under the data files keeps process-wide state: every access to a cache's
// data files, from any cache and any thread, runs under this one lock.
std::recursive_mutex& hxCacheFileLibraryMutex();

// The core of a multi-channel cache: its channels, layout, file names, description, data-file
// writing, the times found in the data files, reads with interpolation and the preload thread.
// Shared by reference: the interface holds one, a running preload thread another.
class hxCacheFileAccessor
{
public:
    enum hxCacheFileDistribution
    {
        eNoLayout = 0,
        eOneFile = 1,
        eOneFilePerFrame = 2
    };

    static hxCacheFileAccessor* createHxCacheFileAccessor();
    void ref();
    void unref();
    std::int64_t refCount() const;

    // Takes ownership of the data I/O object.
    void setFileAccessor(hxCacheFileIO* pIO);
    hxCacheFileIO* fileAccessor() const { return mIO; }
    void setStorageLocation(const hxString::IString& pText) { mStorageLocation = pText; }
    void setBaseFileName(const hxString::IString& pText) { mBaseName = pText; }
    const hxString::IString& storageLocation() const { return mStorageLocation; }
    const hxString::IString& baseFileName() const { return mBaseName; }
    int distribution() const { return mDistribution; }
    void setDistribution(int pLayout) { mDistribution = pLayout; }
    const hxString::IString& format() const { return mFormat; }
    void setFormat(const hxString::IString& pFormat) { mFormat = pFormat; }
    int ticksPerFrame() const { return mTicksPerFrame; }
    // Frames are named by dividing by it: a value not above 0 is refused.
    bool setTicksPerFrame(int pTicks);

    // Channels.
    unsigned int numChannels() const { return static_cast<unsigned int>(mChannels.size()); }
    hxCacheChannel* channel(unsigned int pIndex) const;
    bool hasChannelByName(const hxString::IString& pName, unsigned int& pIndex) const;
    bool channelName(unsigned int pIndex, hxString::IString& pName) const;
    bool channelInterpretation(unsigned int pIndex, hxString::IString& pText) const;
    bool channelDataType(unsigned int pIndex, int& pType) const;
    bool isArrayData(unsigned int pIndex) const;
    bool isChannelSamplingRegular(unsigned int pIndex) const;
    bool channelSamplingRate(unsigned int pIndex, int& pRate) const;
    bool setChannelSamplingRate(unsigned int pIndex, int pRate);
    bool setChannelStartTime(unsigned int pIndex, int pTime);
    bool setChannelEndTime(unsigned int pIndex, int pTime);
    bool getChannelStartTime(unsigned int pIndex, int& pTime) const;
    bool getChannelEndTime(unsigned int pIndex, int& pTime) const;
    bool channelSamplingType(unsigned int pIndex, int& pType) const;
    bool setChannelSamplingType(unsigned int pIndex, int pType);
    bool channelInterpolation(unsigned int pIndex, int& pValue) const;
    bool setChannelInterpolation(unsigned int pIndex, int pValue);
    bool addChannel(const hxString::IString& pName, const hxString::IString& pInterpretation, int pType,
                    unsigned int& pIndex);
    // A copy of another accessor's channel description and times; no data.
    bool addChannel(const hxCacheChannel& pChannel, unsigned int& pIndex);
    std::size_t descriptionInfoCount() const { return mInfos.size(); }
    bool getDescriptionInfo(std::size_t pIndex, hxString::IString& pText) const;
    void addDescriptionInfo(const hxString::IString& pText) { mInfos.push_back(pText); }
    bool getStartEndTime(int& pStart, int& pEnd) const;
    bool setStartEndTime(int pStart, int pEnd);

    // Sample times; irregular channels learn theirs from the data files on first use.
    std::int64_t getDataCount(unsigned int pIndex);
    bool getDataTime(unsigned int pIndex, std::int64_t pSample, int& pTime);
    bool getNextTimeWithData(unsigned int pIndex, int pTime, int& pNext);
    bool getNextTimeWithData(int pTime, int& pNext);
    bool getPreviousTimeWithData(int pTime, int& pPrevious);
    bool getPrevTimeWithData(int pTime, int& pPrevious) { return getPreviousTimeWithData(pTime, pPrevious); }

    // Description and writing.
    bool readDescriptionFile(const hxString::IString& pBase, const hxString::IString& pLocation);
    bool writeDescriptionFile(const hxString::IString& pPath);
    bool endFileWrite();
    bool beginWriteAtTime(int pTime);
    bool addArrayData(unsigned int pIndex, int pTime, const void* pArray, unsigned int pLength);
    bool addData(unsigned int pIndex, int pTime, double pValue);
    bool endWriteAtTime();
    // Per-frame layout only; takes pIO when it answers true.
    bool reOpenForWrite(hxCacheFileIO* pIO);

    bool scanForData(unsigned int pIndex);
    bool scanForAllData();
    bool searchFileForData(unsigned int pIndex);
    bool searchDirectoryForDataTimes(std::vector<int>& pTimes);

    std::int64_t getDataFileCount();
    bool getDataFilePath(std::int64_t pNumber, hxString::IString& pPath);
    bool copyChannels(hxCacheFileAccessor& pTarget);
    static bool copyChannelData(hxCacheFileAccessor& pSource, unsigned int pSourceIndex, hxCacheFileAccessor& pTarget,
                                unsigned int pTargetIndex, int pTime, bool pPreviousTime);
    static bool copyChannelData(hxCacheFileAccessor& pSource, const hxString::IString& pSourceName,
                                hxCacheFileAccessor& pTarget, const hxString::IString& pTargetName, int pTime,
                                bool pPreviousTime);

    hxString::IString constructDescriptionFileFullPath() const;
    hxString::IString constructDataFilePathForOneFile() const;
    hxString::IString constructDataFilePathForOneFilePerFrame(int pTime) const;
    // The time a per-frame data file's trunk names; false for another cache's entry.
    bool timeFromFrameFileTrunk(const hxString::IString& pTrunk, int& pTime) const;

    // Reading.
    void* allocateDataForChannel(unsigned int pIndex, std::uint64_t pCount) const;
    bool getArrayDataAtTime(unsigned int pIndex, int pTime, unsigned int pCapacity, void*& pBuffer,
                            unsigned int& pLength);
    bool getStoredArrayDataAtTime(unsigned int pIndex, int pTime, unsigned int pCapacity, void*& pBuffer,
                                  unsigned int& pLength);
    bool getInterpolatedArrayDataAtTime(unsigned int pIndex, int pTime, unsigned int pCapacity, void*& pBuffer,
                                        unsigned int& pLength);
    bool getDataAtTime(unsigned int pIndex, int pTime, double& pValue);
    bool hasDataAtTime(unsigned int pIndex, int pTime);
    bool getArrayLengthAtTime(unsigned int pIndex, int pTime, unsigned int& pLength);
    bool readArrayLengthAtTime(unsigned int pIndex, int pTime, unsigned int& pLength);
    bool readChannelDataFromFile(unsigned int pIndex, void* pBuffer, unsigned int pCount, hxCacheFileIO& pIO);
    void getDataTimesToBeCached(int pTime, std::vector<int>& pTimes);
    bool readAllDataAtTimeAndStoreInMemory(int pTime, const std::vector<int>& pKeep, hxCacheFileIO* pIO);
    void setLastRequestedTime(int pTime);
    bool getLastRequestedTime(int& pTime) const;
    void setOptimizeMultiChannelRead(bool pOn) { mMultiChannel = pOn; }
    bool optimizeMultiChannelRead() const { return mMultiChannel; }

    template <class T>
    static T catmullRom(T p0, T p1, T p2, T p3, T w)
    {
        return T(0.5) * ((p2 - p0) * w + ((T(3) * p1 - p0 - T(3) * p2 + p3) * w * w * w +
                                          w * w * (T(2) * p0 - T(5) * p1 + T(4) * p2 - p3)) +
                         T(2) * p1);
    }

    // Preload thread.
    bool startMultiThreadRead(bool pVerbose);
    bool stopMultiThreadRead();
    bool isInMultiThreadReadMode() const;
    // Waits until a stopped preload thread has let go of the accessor.
    void waitForThreadExit();
    void setMemoryPreLoadQueueSize(unsigned int pSize);
    void reduceMemoryPreLoadQueueSize();
    unsigned int memoryPreLoadQueueSize() const;
    bool preLoadWorkAvailable(int& pTime);
    bool threadLoadNextDataItem(int pTime);

private:
    hxCacheFileAccessor();
    virtual ~hxCacheFileAccessor();
    hxCacheFileAccessor(const hxCacheFileAccessor&) = delete;
    hxCacheFileAccessor& operator=(const hxCacheFileAccessor&) = delete;

    // One frame's data file opened on pIO, closed again when the guard goes.
    bool openFrameFile(hxCacheFileIO& pIO, int pTime);
    bool findChannelDataFromFile(unsigned int pIndex, int pTime);
    bool readArrayLengthAtTimeFromFile(unsigned int pIndex, int pTime, unsigned int& pLength);
    bool readArrayDataFromFile(unsigned int pIndex, int pTime, unsigned int pCapacity, void* pBuffer,
                               unsigned int& pLength);
    bool writeArrayDataToFile(unsigned int pIndex, const void* pArray, unsigned int pLength);
    bool scanChannelInFrameFiles(hxCacheChannel& pChannel, const std::vector<int>& pTimes);
    bool readStored(unsigned int pIndex, int pTime, unsigned int pCapacity, void* pBuffer);
    // 0 done, 1 failed, 2 a sample was missing from a regular channel's grid.
    int interpolate(unsigned int pIndex, int pTime, int pPrevious, int pNext, bool pSpline, unsigned int pCapacity,
                    void* pBuffer);
    bool waitForRecord(hxCacheChannel& pChannel, int pTime);
    void workerThreadFunc();
    void setThreadFileAccessor(hxCacheFileIO* pIO) { mThreadIO = pIO; }
    void removeThreadFileAccessor();
    void signalWorkerThreadEvent(bool pAll);

    hxCacheFileIO* mIO;
    hxCacheFileIO* mThreadIO;
    int mDistribution;
    hxString::IString mStorageLocation;
    hxString::IString mBaseName;
    hxString::IString mFormat;
    int mTicksPerFrame;
    bool mMultiChannel;
    std::vector<hxString::IString> mInfos;
    std::vector<hxCacheChannel*> mChannels;
    // Each channel's position by name, so that adding and finding a channel cost the same at any count.
    std::unordered_map<std::wstring, unsigned int> mChannelIndex;
    std::int64_t mRefCount;
    bool mMultiThread;
    bool mThreadRunning;
    std::condition_variable mThreadExit;
    std::mutex mWakeMutex;
    std::condition_variable mWake;
    int mWakeCount;
    std::mutex mLoadedMutex;
    std::condition_variable mLoaded;
    std::uint64_t mLoadedCount;
    unsigned int mQueueSize;
    int mLastRequestedTime;
    bool mHasRequest;
    // Times the thread could not load since the last request; waiters give up on them.
    std::set<int> mFailedTimes;
    mutable std::mutex mStateMutex;
    mutable std::mutex mRequestMutex;
    // Recursive: scans run under it both from the thread, which holds it, and from the caller.
    mutable std::recursive_mutex mThreadWorkingMutex;
    bool mVerbose;
};

#endif
