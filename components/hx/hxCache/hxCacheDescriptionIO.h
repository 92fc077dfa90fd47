#ifndef HX_HXCACHE_HXCACHEDESCRIPTIONIO_H
#define HX_HXCACHE_HXCACHEDESCRIPTIONIO_H

#include <cstddef>
#include <vector>

#include "hx/Base/Utility/hxstring.h"

// One channel as a description names it.
struct hxCachePerChannelInfo
{
    hxString::IString mName;
    int mDataType = 0;
    hxString::IString mInterpretation;
    int mSamplingType = 0;
    int mSamplingRate = 0;
    int mStartTime = 0;
    int mEndTime = 0;
};

// The XML document beside a multi-channel cache: its layout, data format, ticks per frame,
// version, free texts and channels.
class hxCacheDescriptionIO
{
public:
    enum hxCacheFileDistribution
    {
        eOneFile = 1,
        eOneFilePerFrame = 2
    };
    // Ticks per frame when a document does not say.
    static constexpr int kDefaultTimePerFrame = 250;

    explicit hxCacheDescriptionIO(const hxString::IString& pPath);
    virtual ~hxCacheDescriptionIO() = default;

    // The document is written beside the file and then renamed over it: a failed save is
    // false and leaves the old description whole.
    bool writeFile();
    bool readFile();
    // The same checks on a document in memory.
    bool readMemory(const char* pBytes, std::size_t pSize);

    int cacheType() const { return mCacheType; }
    void setCacheType(int pType) { mCacheType = pType; }
    const hxString::IString& fileVersion() const { return mVersion; }
    void setCacheFileVersion(const hxString::IString& pVersion) { mVersion = pVersion; }
    const hxString::IString& cacheFormat() const { return mFormat; }
    void setCacheFormat(const hxString::IString& pFormat) { mFormat = pFormat; }
    void setStartEnd(int pStart, int pEnd);
    int startTime() const { return mStartTime; }
    int endTime() const { return mEndTime; }
    bool hasTimeRange() const { return mHasTimeRange; }
    int timePerFrame() const { return mTimePerFrame; }
    void setTimePerFrame(int pTicks) { mTimePerFrame = pTicks; }

    std::size_t numChannels() const { return mChannels.size(); }
    bool channelName(std::size_t pIndex, hxString::IString& pName) const;
    bool channelInterpretation(std::size_t pIndex, hxString::IString& pText) const;
    bool channelType(std::size_t pIndex, int& pType) const;
    int samplingType(std::size_t pIndex) const;
    int samplingRate(std::size_t pIndex) const;
    int channelStartTime(std::size_t pIndex) const;
    int channelEndTime(std::size_t pIndex) const;
    void addChannel(const hxString::IString& pName, int pType, const hxString::IString& pInterpretation,
                    int pSamplingType, int pSamplingRate, int pStartTime, int pEndTime);

    std::size_t headerInfoCount() const { return mHeaderInfos.size(); }
    void headerInfo(std::size_t pIndex, hxString::IString& pText) const;
    void addHeaderInfo(const hxString::IString& pText) { mHeaderInfos.push_back(pText); }

    static const char* channelTypeToString(int pType);
    static int stringToChannelType(const char* pName);

    // pFirst is the first child of a "Channels" element (an xmlNode); every node but text is
    // read as a channel.
    bool parseChannels(void* pFirst);

private:
    bool readDocument(void* pDocument);

    hxString::IString mPath;
    std::vector<hxCachePerChannelInfo> mChannels;
    hxString::IString mVersion;
    std::vector<hxString::IString> mHeaderInfos;
    int mCacheType;
    int mStartTime;
    int mEndTime;
    int mTimePerFrame;
    bool mHasTimeRange;
    hxString::IString mFormat;
};

#endif
