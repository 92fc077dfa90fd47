#ifndef HX_HXCACHE_HXCACHEFILEIO_H
#define HX_HXCACHE_HXCACHEFILEIO_H

#include "hx/Base/Utility/hxstring.h"

class hxCacheFileAccessor;

// The data files of a multi-channel cache as the accessor sees them: a header, then time
// records holding per channel a name, an element count and an array. Writes answer whether the
// bytes reached the file layer.
class hxCacheFileIO
{
public:
    enum hxCacheFileAccess
    {
        eRead = 0,
        eWrite = 1,
        eUpdate = 2
    };

    explicit hxCacheFileIO(int pAccess) : mStartTime(0), mEndTime(0), mAccess(pAccess) {}
    virtual ~hxCacheFileIO() = default;
    hxCacheFileIO(const hxCacheFileIO&) = delete;
    hxCacheFileIO& operator=(const hxCacheFileIO&) = delete;

    virtual bool open(const hxString::IString& pPath) = 0;
    // False when the file layer reported a failure while writing or closing.
    virtual bool close() = 0;
    virtual bool isValid() const = 0;
    virtual bool readHeader() = 0;
    virtual bool writeHeader(const hxString::IString& pVersion, int pStartTime, int pEndTime) = 0;
    virtual bool beginWriteChunk() = 0;
    virtual bool endWriteChunk() = 0;
    virtual bool beginReadChunk() = 0;
    virtual void endReadChunk() = 0;
    virtual bool writeTime(int pTime) = 0;
    virtual bool readTime(int& pTime) = 0;
    virtual bool findTime(int pTime, int& pFound) = 0;
    virtual bool readNextTime(int& pTime) = 0;
    virtual unsigned int readArraySize() = 0;
    virtual bool writeDoubleArray(const double* pValues, unsigned int pCount) = 0;
    virtual bool readDoubleArray(double* pValues, unsigned int pCount) = 0;
    virtual bool writeFloatArray(const float* pValues, unsigned int pCount) = 0;
    virtual bool readInt32Array(int* pValues, unsigned int pCount) = 0;
    virtual bool writeInt32Array(const int* pValues, unsigned int pCount) = 0;
    virtual bool readFloatArray(float* pValues, unsigned int pCount) = 0;
    virtual bool writeDoubleVectorArray(const double* pValues, unsigned int pCount) = 0;
    virtual bool readDoubleVectorArray(double* pValues, unsigned int pCount) = 0;
    virtual bool writeFloatVectorArray(const float* pValues, unsigned int pCount) = 0;
    virtual bool readFloatVectorArray(float* pValues, unsigned int pCount) = 0;
    virtual bool writeChannelName(const hxString::IString& pName) = 0;
    virtual bool findChannelName(const hxString::IString& pName) = 0;
    virtual bool readChannelName(hxString::IString& pName) = 0;
    virtual bool rewind() = 0;
    virtual hxString::IString extension() const = 0;
    virtual bool handlesDescription() const { return false; }
    virtual bool readDescription(hxCacheFileAccessor*) { return false; }
    virtual bool writeDescription(hxCacheFileAccessor*) { return false; }
    // The next data chunk as pCount elements of the channel type pType, in a new unsigned char[]
    // block; null when the chunk is another or its size is not the count's. Nothing is allocated
    // before the chunk's size matched.
    virtual unsigned char* readNewArray(int, unsigned int) { return nullptr; }
    // Passes over the next chunk of the current record.
    virtual bool skipNextChunk() { return false; }

    int startTime() const { return mStartTime; }
    int endTime() const { return mEndTime; }
    const hxString::IString& version() const { return mVersion; }
    int access() const { return mAccess; }

protected:
    int mStartTime;
    int mEndTime;
    hxString::IString mVersion;
    int mAccess;
};

#endif
