// The cache object's XML-described caches, served by this library's cache file interface.
#include <cstdlib>

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/scene/geometry/internal/ekzcachefiles.h"
#include "hx/hxCache/hxCacheFileInterface.h"

namespace
{
// The interface's texts are malloc blocks the caller frees.
bool TakeText(bool pDone, char* pText, EkzString& pOut)
{
    // pOut is written only on success with a non-null text; otherwise it keeps what it held. An
    // empty text still counts as success.
    if (pDone && pText)
        pOut = pText;
    // Freed on every path, including a failed call that left a block behind; free accepts null. It
    // has to come after the assignment, which reads the block.
    std::free(pText);
    return pDone && pText;
}

// Adapts hxCacheFileInterface to EkzCacheDescribed by passing calls on to one file object. Results
// come back unchanged except where the two sides differ in type: texts go through TakeText, and
// data types are converted between the enum and int. The class keeps no state besides the file
// object, so whatever order of calls that object needs is up to the caller.
class hxCacheDescribed : public EkzCacheDescribed
{
public:
    bool InitRead(const char* pBaseName, const char* pFolder) override
    {
        return mFile.initFileRead(pBaseName, pFolder);
    }
    // Takes the folder before the base name, the reverse of InitRead. Both are const char*, so
    // swapped arguments would compile without a warning.
    bool InitWrite(const char* pFolder, const char* pBaseName, int pLayout, const char* pExtension,
                   int pTicksPerFrame) override
    {
        return mFile.initFileWrite(pFolder, pBaseName, pLayout, pExtension, pTicksPerFrame);
    }
    int GetFormat() const override { return mFile.format(); }
    int GetTicksPerFrame() const override { return mFile.getTicksPerFrame(); }

    unsigned int GetChannelCount() const override { return mFile.numChannels(); }
    bool FindChannel(const char* pName, unsigned int& pChannel) const override
    {
        return mFile.hasChannelByName(pName, pChannel);
    }
    bool GetChannelName(unsigned int pChannel, EkzString& pName) const override
    {
        char* lText = nullptr;
        // The call gets its own statement because the order in which arguments are evaluated is
        // not fixed: inside the TakeText call, lText could be read before it is filled in. It
        // starts as null so that a call that sets nothing leaves nothing to free.
        const bool lDone = mFile.channelName(pChannel, &lText);
        return TakeText(lDone, lText, pName);
    }
    bool GetChannelInterpretation(unsigned int pChannel, EkzString& pText) const override
    {
        char* lText = nullptr;
        const bool lDone = mFile.channelInterpretation(pChannel, &lText);
        return TakeText(lDone, lText, pText);
    }
    bool GetChannelDataType(unsigned int pChannel, int& pType) const override
    {
        // A reference to the enum cannot bind to the caller's int, hence the local. pType is
        // assigned only on success.
        hxCacheData::hxCacheDataType lType = hxCacheData::eUnknown;
        if (!mFile.channelDataType(pChannel, lType))
            return false;
        pType = lType;
        return true;
    }
    bool IsChannelSamplingRegular(unsigned int pChannel) const override
    {
        return mFile.isChannelSamplingRegular(pChannel);
    }
    bool GetChannelSamplingRate(unsigned int pChannel, int& pRate) const override
    {
        return mFile.channelSamplingRate(pChannel, pRate);
    }
    bool GetChannelStartTime(unsigned int pChannel, int& pTime) const override
    {
        return mFile.getChannelStartTime(pChannel, pTime);
    }
    bool GetChannelEndTime(unsigned int pChannel, int& pTime) const override
    {
        return mFile.getChannelEndTime(pChannel, pTime);
    }
    unsigned int GetDataCount(unsigned int pChannel) override { return mFile.getDataCount(pChannel); }
    bool GetDataTime(unsigned int pChannel, unsigned int pSample, int& pTime) override
    {
        return mFile.getDataTime(pChannel, pSample, pTime);
    }
    bool GetNextTimeWithData(unsigned int pChannel, int pTime, int& pNext) override
    {
        return mFile.getNextTimeWithData(pChannel, pTime, pNext);
    }
    // Uses the overload without a channel, where GetNextTimeWithData passes one.
    bool GetNextTimeWithDataAny(int pTime, int& pNext) override { return mFile.getNextTimeWithData(pTime, pNext); }
    bool GetArrayLengthAtTime(unsigned int pChannel, int pTime, unsigned int& pLength) override
    {
        return mFile.getArrayLengthAtTime(pChannel, pTime, pLength);
    }
    bool GetArrayDataAtTime(unsigned int pChannel, int pTime, void* pBuffer, unsigned int pLength) override
    {
        // The interface works on this copy of the length, and any change it makes to it is not
        // reported back. A null buffer returns false without calling the interface.
        unsigned int lLength = pLength;
        return pBuffer && mFile.getArrayDataAtTime(pChannel, pTime, pBuffer, lLength);
    }
    bool SetOptimizeMultiChannelRead(bool pOn) override { return mFile.setOptimizeMultiChannelRead(pOn); }
    unsigned int GetDataFileCount() override { return mFile.getDataFileCount(); }
    bool GetDataFilePath(unsigned int pNumber, EkzString& pPath) override
    {
        char* lText = nullptr;
        const bool lDone = mFile.getDataFilePath(pNumber, &lText);
        return TakeText(lDone, lText, pPath);
    }

    bool AddChannel(const char* pName, const char* pInterpretation, int pType, unsigned int& pChannel) override
    {
        // The cast does not check its value, so pType must already be one of the hxCacheDataType
        // values, such as GetChannelDataType returns.
        return mFile.addChannel(pName, pInterpretation, static_cast<hxCacheData::hxCacheDataType>(pType), pChannel);
    }
    bool BeginWriteAtTime(int pTime) override { return mFile.beginWriteAtTime(pTime); }
    bool AddArrayData(unsigned int pChannel, int pTime, const void* pValues, unsigned int pLength) override
    {
        return mFile.addArrayData(pChannel, pTime, pValues, pLength);
    }
    bool EndWriteAtTime() override { return mFile.endWriteAtTime(); }
    bool EndFileWrite() override { return mFile.endFileWrite(); }

private:
    hxCacheFileInterface mFile;
};
} // namespace

// The object is handed over through its base type and no pointer to it is kept here, so its
// release is up to the caller.
EkzCacheDescribed* EkzCreateCacheDescribed()
{
    return EkzNew<hxCacheDescribed>();
}

// Both conversions are static calls and need no open cache object. The PC2 path comes first in
// both directions, as the source here and as the destination in the function below, which also
// takes the one channel to convert.
bool EkzConvertCachePC2ToDescribed(const char* pPC2Path, const char* pFolder, const char* pBaseName, int pLayout,
                                   const char* pExtension, int pTicksPerFrame)
{
    return hxCacheFileInterface::convertFromPc2(pPC2Path, pFolder, pBaseName, pLayout, pExtension, pTicksPerFrame);
}

bool EkzConvertCacheDescribedToPC2(const char* pPC2Path, const char* pFolder, const char* pBaseName,
                                   unsigned int pChannel, int pTicksPerFrame)
{
    return hxCacheFileInterface::convertToPc2(pPC2Path, pFolder, pBaseName, pChannel, pTicksPerFrame);
}
