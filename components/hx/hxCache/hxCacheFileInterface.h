/*
 * Declares one class that puts cache writing, reading, channel queries, threaded preloading and
 * PC2 conversion behind a single object. Its only data member is a pointer to an
 * hxCacheFileAccessor. Many calls report success as a bool and hand their values back through
 * reference or pointer parameters. Channels are addressed by an unsigned index, which
 * hasChannelByName and addChannel hand out.
 */
#ifndef HX_HXCACHE_HXCACHEFILEINTERFACE_H
#define HX_HXCACHE_HXCACHEFILEINTERFACE_H

#include "hx/hxCache/hxCacheChannel.h"

// A forward declaration is enough because only a pointer is used here, so including this header
// does not pull in the accessor's own.
class hxCacheFileAccessor;

// The entry point for described multi-channel caches: writing, opening, channel queries,
// reads at any time and the PC2 conversions. Texts are UTF-8; every char** result is a new
// malloc block the caller frees, written only on success.
class hxCacheFileInterface
{
public:
    // Layouts are passed as plain int in initFileWrite and convertFromPc2, so the compiler does
    // not reject a number outside this list.
    enum cacheFileFormat
    {
        eOneFile = 0,
        eOneFilePerFrame = 1
    };

    hxCacheFileInterface();
    // Stops a running preload thread and waits for it before letting the accessor go.
    virtual ~hxCacheFileInterface();
    // Copying is ruled out because two objects would then hold the same raw pointer, and both
    // destructors would let go of the same accessor.
    hxCacheFileInterface(const hxCacheFileInterface&) = delete;
    hxCacheFileInterface& operator=(const hxCacheFileInterface&) = delete;

    bool initFileRead(const char* pBaseName, const char* pLocation);
    bool initFileWrite(const char* pLocation, const char* pBaseName, int pLayout, const char* pFormat,
                       int pTicksPerFrame);
    bool storageLocation(char** pText) const;
    bool baseFileName(char** pText) const;
    int format() const;
    int getTicksPerFrame() const;

    unsigned int numChannels() const;
    bool hasChannelByName(const char* pName, unsigned int& pIndex) const;
    bool channelName(unsigned int pIndex, char** pText) const;
    bool channelInterpretation(unsigned int pIndex, char** pText) const;
    bool channelDataType(unsigned int pIndex, hxCacheData::hxCacheDataType& pType) const;
    bool isChannelSamplingRegular(unsigned int pIndex) const;
    bool channelSamplingRate(unsigned int pIndex, int& pRate) const;
    // The time comes back by reference, so the result can report failure without reserving some
    // int as an error value.
    bool getChannelStartTime(unsigned int pIndex, int& pTime) const;
    bool getChannelEndTime(unsigned int pIndex, int& pTime) const;
    unsigned int getDataCount(unsigned int pIndex);
    bool getDataTime(unsigned int pIndex, unsigned int pSample, int& pTime);
    bool getNextTimeWithData(unsigned int pIndex, int pTime, int& pNext);
    // Told apart from the overload above by its argument count alone: this one takes no channel.
    bool getNextTimeWithData(int pTime, int& pNext);

    // pLength goes in as the buffer's capacity in elements.
    bool getArrayDataAtTime(unsigned int pIndex, int pTime, void*& pBuffer, unsigned int& pLength);
    // Gives a caller the length to size a buffer with before getArrayDataAtTime.
    bool getArrayLengthAtTime(unsigned int pIndex, int pTime, unsigned int& pLength);
    bool setOptimizeMultiChannelRead(bool pOn);
    unsigned int getDataFileCount();
    bool getDataFilePath(unsigned int pNumber, char** pPath);

    bool addChannel(const char* pName, const char* pInterpretation, hxCacheData::hxCacheDataType pType,
                    unsigned int& pIndex);
    bool beginWriteAtTime(int pTime);
    // pArray is untyped, so the compiler cannot check its elements against the type the channel
    // was given in addChannel.
    bool addArrayData(unsigned int pIndex, int pTime, const void* pArray, unsigned int pLength);
    bool endWriteAtTime();
    bool endFileWrite();
    bool reOpenForWrite();

    bool startMultiThreadRead(bool pVerbose);
    bool stopMultiThreadRead();
    bool isInMultiThreadReadMode() const;
    void setMemoryPreLoadQueueSize(unsigned int pSize);
    static bool copyChannelData(hxCacheFileInterface& pSource, unsigned int pSourceIndex,
                                hxCacheFileInterface& pTarget, unsigned int pTargetIndex, int pTime);

    static bool convertFromPc2(const char* pPc2Path, const char* pLocation, const char* pBaseName, int pLayout,
                               const char* pFormat, int pTicksPerFrame);
    static bool convertToPc2(const char* pPc2Path, const char* pLocation, const char* pBaseName,
                             unsigned int pChannel, int pDefaultRate);

    // A const interface still hands out a modifiable accessor. Do not use the pointer after the
    // interface is destroyed.
    hxCacheFileAccessor* accessor() const { return mAccessor; }

private:
    hxCacheFileAccessor* mAccessor;
};

#endif
