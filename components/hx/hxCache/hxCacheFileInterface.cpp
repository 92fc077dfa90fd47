/*
 * Gives callers with plain C strings one object for reading, writing and converting caches, and
 * passes the work to a reference-counted accessor. Texts come in as UTF-8 and go out as newly
 * allocated copies. Reading starts with initFileRead. Writing runs from initFileWrite through
 * addChannel, then beginWriteAtTime, addArrayData and endWriteAtTime for each time, and ends with
 * endFileWrite. The two point-cache converters follow these same sequences on a cache object of
 * their own. The library mutex is held here while a file accessor is installed, opened or closed.
 */
#include "hx/hxCache/hxCacheFileInterface.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "hx/Base/Utility/hxfilename.h"
#include "hx/hxCache/hxCacheFileAccessor.h"
#include "hx/hxCache/hxCacheFileIffIO.h"
#include "hx/hxCache/hxpointcache2io.h"

namespace
{
hxString::IString Text(const char* pText)
{
    // A null text becomes an empty one, so the accessor cannot tell the two apart.
    return hxString::IString(pText ? pText : "", hxString::kUTF8);
}

// Hands out a copy that the caller owns and releases with free. On failure the caller's pointer
// keeps its old value.
bool Copy(const hxString::IString& pText, char** pOut)
{
    if (!pOut)
        return false;
    bool lOk = true;
    char* lCopy = pText.copyAsMultibyte(hxString::kUTF8, &lOk);
    if (!lOk || !lCopy)
    {
        // A failed conversion may still have returned a block; free accepts null when it did not.
        std::free(lCopy);
        return false;
    }
    *pOut = lCopy;
    return true;
}
} // namespace

hxCacheFileInterface::hxCacheFileInterface() : mAccessor(hxCacheFileAccessor::createHxCacheFileAccessor())
{
    // This reference keeps the accessor alive until the destructor gives it back.
    mAccessor->ref();
}

hxCacheFileInterface::~hxCacheFileInterface()
{
    // Background reading is told to stop and waited for before the reference is dropped, so the
    // threads do not outlive this object's hold on the accessor.
    mAccessor->stopMultiThreadRead();
    mAccessor->waitForThreadExit();
    mAccessor->unref();
}

bool hxCacheFileInterface::initFileRead(const char* pBaseName, const char* pLocation)
{
    // The description comes first because the format and the distribution used below are taken
    // from it.
    if (!mAccessor->readDescriptionFile(Text(pBaseName), Text(pLocation)))
        return false;
    std::lock_guard<std::recursive_mutex> lLock(hxCacheFileLibraryMutex());
    mAccessor->setFileAccessor(new hxCacheFileIffIO(hxCacheFileIO::eRead, mAccessor->format()));
    // A one-file cache opens its data file now, so a missing file or bad header fails here. With
    // one file per frame no data file has been opened yet when this succeeds. Other distributions
    // are refused.
    if (mAccessor->distribution() == hxCacheFileAccessor::eOneFile)
        return mAccessor->fileAccessor()->open(mAccessor->constructDataFilePathForOneFile());
    return mAccessor->distribution() == hxCacheFileAccessor::eOneFilePerFrame;
}

bool hxCacheFileInterface::initFileWrite(const char* pLocation, const char* pBaseName, int pLayout,
                                         const char* pFormat, int pTicksPerFrame)
{
    // Location and name are set before the layout and ticks are checked, so a refused call has
    // already changed them.
    mAccessor->setStorageLocation(Text(pLocation));
    mAccessor->setBaseFileName(Text(pBaseName));
    if (pLayout != eOneFile && pLayout != eOneFilePerFrame)
        return false;
    if (!mAccessor->setTicksPerFrame(pTicksPerFrame))
        return false;
    mAccessor->setDistribution(pLayout == eOneFile ? hxCacheFileAccessor::eOneFile
                                                   : hxCacheFileAccessor::eOneFilePerFrame);
    const hxString::IString lFormat = Text(pFormat);
    std::lock_guard<std::recursive_mutex> lLock(hxCacheFileLibraryMutex());
    mAccessor->setFileAccessor(new hxCacheFileIffIO(hxCacheFileIO::eWrite, lFormat));
    mAccessor->setFormat(lFormat);
    // With one file per frame no data file is created yet, so success here says nothing about
    // whether the location can be written to.
    if (pLayout != eOneFile)
        return true;
    hxCacheFileIO* lIO = mAccessor->fileAccessor();
    // The header must precede all records, so it is written before any sample time is known, with
    // the fixed range 0 to 1.
    return lIO->open(mAccessor->constructDataFilePathForOneFile()) &&
           lIO->writeHeader(hxString::IString(L"0.1"), 0, 1);
}

bool hxCacheFileInterface::storageLocation(char** pText) const
{
    return Copy(mAccessor->storageLocation(), pText);
}

bool hxCacheFileInterface::baseFileName(char** pText) const
{
    return Copy(mAccessor->baseFileName(), pText);
}

int hxCacheFileInterface::format() const
{
    // This is the layout, not the "tcc" or "tcx" text. Any distribution other than one file is
    // reported as one file per frame.
    return mAccessor->distribution() == hxCacheFileAccessor::eOneFile ? eOneFile : eOneFilePerFrame;
}

int hxCacheFileInterface::getTicksPerFrame() const
{
    return mAccessor->ticksPerFrame();
}

unsigned int hxCacheFileInterface::numChannels() const
{
    return mAccessor->numChannels();
}

bool hxCacheFileInterface::hasChannelByName(const char* pName, unsigned int& pIndex) const
{
    return mAccessor->hasChannelByName(Text(pName), pIndex);
}

bool hxCacheFileInterface::channelName(unsigned int pIndex, char** pText) const
{
    hxString::IString lText;
    return mAccessor->channelName(pIndex, lText) && Copy(lText, pText);
}

bool hxCacheFileInterface::channelInterpretation(unsigned int pIndex, char** pText) const
{
    hxString::IString lText;
    return mAccessor->channelInterpretation(pIndex, lText) && Copy(lText, pText);
}

bool hxCacheFileInterface::channelDataType(unsigned int pIndex, hxCacheData::hxCacheDataType& pType) const
{
    // The accessor fills an int, so a local stands between; pType changes only on success.
    int lType = 0;
    if (!mAccessor->channelDataType(pIndex, lType))
        return false;
    pType = static_cast<hxCacheData::hxCacheDataType>(lType);
    return true;
}

bool hxCacheFileInterface::isChannelSamplingRegular(unsigned int pIndex) const
{
    return mAccessor->isChannelSamplingRegular(pIndex);
}

bool hxCacheFileInterface::channelSamplingRate(unsigned int pIndex, int& pRate) const
{
    return mAccessor->channelSamplingRate(pIndex, pRate);
}

bool hxCacheFileInterface::getChannelStartTime(unsigned int pIndex, int& pTime) const
{
    return mAccessor->getChannelStartTime(pIndex, pTime);
}

bool hxCacheFileInterface::getChannelEndTime(unsigned int pIndex, int& pTime) const
{
    return mAccessor->getChannelEndTime(pIndex, pTime);
}

unsigned int hxCacheFileInterface::getDataCount(unsigned int pIndex)
{
    const std::int64_t lCount = mAccessor->getDataCount(pIndex);
    // Counts too large for the result are held at its maximum: 5000000000 gives 4294967295 instead
    // of wrapping to a small number.
    return lCount > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<unsigned int>(lCount);
}

bool hxCacheFileInterface::getDataTime(unsigned int pIndex, unsigned int pSample, int& pTime)
{
    return mAccessor->getDataTime(pIndex, pSample, pTime);
}

bool hxCacheFileInterface::getNextTimeWithData(unsigned int pIndex, int pTime, int& pNext)
{
    return mAccessor->getNextTimeWithData(pIndex, pTime, pNext);
}

bool hxCacheFileInterface::getNextTimeWithData(int pTime, int& pNext)
{
    return mAccessor->getNextTimeWithData(pTime, pNext);
}

bool hxCacheFileInterface::getArrayDataAtTime(unsigned int pIndex, int pTime, void*& pBuffer, unsigned int& pLength)
{
    // pLength serves twice: it brings in the room of the buffer in elements and receives the
    // resulting length. Set it again before each call.
    return mAccessor->getArrayDataAtTime(pIndex, pTime, pLength, pBuffer, pLength);
}

bool hxCacheFileInterface::getArrayLengthAtTime(unsigned int pIndex, int pTime, unsigned int& pLength)
{
    return mAccessor->readArrayLengthAtTime(pIndex, pTime, pLength);
}

bool hxCacheFileInterface::setOptimizeMultiChannelRead(bool pOn)
{
    // The switch is set before the scan. The scan runs when switching off as well, and its result
    // is the answer.
    mAccessor->setOptimizeMultiChannelRead(pOn);
    return mAccessor->scanForAllData();
}

unsigned int hxCacheFileInterface::getDataFileCount()
{
    const std::int64_t lCount = mAccessor->getDataFileCount();
    return lCount > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<unsigned int>(lCount);
}

bool hxCacheFileInterface::getDataFilePath(unsigned int pNumber, char** pPath)
{
    hxString::IString lPath;
    return mAccessor->getDataFilePath(pNumber, lPath) && Copy(lPath, pPath);
}

bool hxCacheFileInterface::addChannel(const char* pName, const char* pInterpretation,
                                      hxCacheData::hxCacheDataType pType, unsigned int& pIndex)
{
    return mAccessor->addChannel(Text(pName), Text(pInterpretation), pType, pIndex);
}

bool hxCacheFileInterface::beginWriteAtTime(int pTime)
{
    return mAccessor->beginWriteAtTime(pTime);
}

bool hxCacheFileInterface::addArrayData(unsigned int pIndex, int pTime, const void* pArray, unsigned int pLength)
{
    return mAccessor->addArrayData(pIndex, pTime, pArray, pLength);
}

bool hxCacheFileInterface::endWriteAtTime()
{
    return mAccessor->endWriteAtTime();
}

bool hxCacheFileInterface::endFileWrite()
{
    bool lOk = true;
    // A one-file cache's data file is complete only once closed; a failed close is reported.
    if (mAccessor->distribution() == hxCacheFileAccessor::eOneFile && mAccessor->fileAccessor())
    {
        // Closing here, under the mutex, is what makes the result of the last writes known. A file
        // opened for reading is left alone.
        std::lock_guard<std::recursive_mutex> lLock(hxCacheFileLibraryMutex());
        hxCacheFileIO* lIO = mAccessor->fileAccessor();
        if (lIO->access() != hxCacheFileIO::eRead && lIO->isValid())
            lOk = lIO->close();
    }
    // The accessor's own ending stands first in the expression, so it runs even after a failed
    // close.
    return mAccessor->endFileWrite() && lOk;
}

bool hxCacheFileInterface::reOpenForWrite()
{
    hxCacheFileIO* lIO = new hxCacheFileIffIO(hxCacheFileIO::eWrite, mAccessor->format());
    // The accessor keeps the new file object only when it accepts it; otherwise it still belongs
    // to this method and is deleted.
    if (mAccessor->reOpenForWrite(lIO))
        return true;
    delete lIO;
    return false;
}

bool hxCacheFileInterface::startMultiThreadRead(bool pVerbose)
{
    return mAccessor->startMultiThreadRead(pVerbose);
}

bool hxCacheFileInterface::stopMultiThreadRead()
{
    return mAccessor->stopMultiThreadRead();
}

bool hxCacheFileInterface::isInMultiThreadReadMode() const
{
    return mAccessor->isInMultiThreadReadMode();
}

void hxCacheFileInterface::setMemoryPreLoadQueueSize(unsigned int pSize)
{
    mAccessor->setMemoryPreLoadQueueSize(pSize);
}

bool hxCacheFileInterface::copyChannelData(hxCacheFileInterface& pSource, unsigned int pSourceIndex,
                                           hxCacheFileInterface& pTarget, unsigned int pTargetIndex, int pTime)
{
    return hxCacheFileAccessor::copyChannelData(*pSource.mAccessor, pSourceIndex, *pTarget.mAccessor, pTargetIndex,
                                                pTime, false);
}

// Makes a cache with one channel of double vectors, named after the source file without its
// directory and extension, and writes one record per sample. When a sample fails, the records
// already written stay in the cache.
bool hxCacheFileInterface::convertFromPc2(const char* pPc2Path, const char* pLocation, const char* pBaseName,
                                          int pLayout, const char* pFormat, int pTicksPerFrame)
{
    hxPointCache2IO lPc2;
    if (!pPc2Path || !lPc2.initialize(pPc2Path, hxPointCache2IO::eRead))
        return false;
    hxCacheFileInterface lCache;
    if (!lCache.initFileWrite(pLocation, pBaseName, pLayout, pFormat, pTicksPerFrame))
        return false;
    const hxOS::Filename lName(hxString::IString(pPc2Path, hxString::kLocale));
    bool lOk = true;
    const char* lTrunk = lName.baseTrunk().asUTF8(&lOk);
    unsigned int lChannel = 0;
    if (!lOk || !lTrunk || !lCache.addChannel(lTrunk, "Points", hxCacheData::eDoubleVectorArray, lChannel))
        return false;
    // The reader checked the header against the file's size: these counts are real.
    const std::uint64_t lPoints = static_cast<std::uint32_t>(lPc2.pointCount());
    std::vector<float> lFloats;
    std::vector<double> lDoubles;
    try
    {
        // Three numbers per point, multiplied in 64 bits: 1500000000 points need 4500000000
        // numbers, more than 32 bits hold.
        lFloats.resize(lPoints * 3);
        lDoubles.resize(lPoints * 3);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    bool lWritten = true;
    for (int i = 0; i < lPc2.sampleCount(); ++i)
    {
        // Frames turn into ticks here. Sample 3 at a rate of 0.5 from start frame 1 is frame 2.5,
        // which at 250 ticks per frame is time 625.
        const float lFrame = static_cast<float>(i) * lPc2.sampleRate() + lPc2.startFrame();
        const float lTicks = lFrame * static_cast<float>(pTicksPerFrame);
        // Converting a float outside the range of int is undefined, so such times are refused. The
        // negated form also catches NaN, for which both comparisons are false.
        if (!(lTicks > -2147483648.0f && lTicks < 2147483648.0f))
        {
            lCache.endFileWrite();
            return false;
        }
        // The fraction is cut off: frame 0.5 at 25 ticks per frame is 12.5 and becomes 12.
        const int lTime = static_cast<int>(lTicks);
        unsigned int lCount = static_cast<unsigned int>(lPoints);
        if (!lPc2.readSample(static_cast<unsigned int>(i), lFloats.data(), lCount))
        {
            // The cache is ended properly before giving up, so its file is closed and not left to
            // the destructor.
            lCache.endFileWrite();
            return false;
        }
        for (std::size_t k = 0; k < lFloats.size(); ++k)
            lDoubles[k] = lFloats[k];
        // Each call stands before lWritten so that it runs even after an earlier failure. Begin
        // and end stay paired, and one failed step makes the final answer false without stopping
        // the loop.
        lWritten = lCache.beginWriteAtTime(lTime) && lWritten;
        lWritten = lCache.addArrayData(lChannel, lTime, lDoubles.data(), static_cast<unsigned int>(lPoints)) && lWritten;
        lWritten = lCache.endWriteAtTime() && lWritten;
    }
    return lCache.endFileWrite() && lWritten;
}

// Writes one channel as a point cache with evenly spaced samples and a point count that is fixed
// for the whole file. Rates and times are in ticks on the cache side and in frames on the other.
bool hxCacheFileInterface::convertToPc2(const char* pPc2Path, const char* pLocation, const char* pBaseName,
                                        unsigned int pChannel, int pDefaultRate)
{
    hxPointCache2IO lPc2;
    if (!pPc2Path || !lPc2.initialize(pPc2Path, hxPointCache2IO::eWrite))
        return false;
    hxCacheFileInterface lCache;
    if (!lCache.initFileRead(pBaseName, pLocation))
        return false;
    hxCacheData::hxCacheDataType lType = hxCacheData::eUnknown;
    if (pChannel >= lCache.numChannels() || !lCache.channelDataType(pChannel, lType))
        return false;
    // Only types that can be read as three numbers per point are taken; double arrays and integer
    // arrays are refused.
    if (lType != hxCacheData::eDoubleVectorArray && lType != hxCacheData::eFloatArray &&
        lType != hxCacheData::eFloatVectorArray)
        return false;
    // The default rate, in ticks, matters only for a channel without regular sampling; a regular
    // channel replaces it with its own.
    int lRate = pDefaultRate;
    if (lCache.isChannelSamplingRegular(pChannel) && !lCache.channelSamplingRate(pChannel, lRate))
        return false;
    int lStart = 0;
    int lEnd = 0;
    lCache.getChannelStartTime(pChannel, lStart);
    lCache.getChannelEndTime(pChannel, lEnd);
    std::int64_t lSamples = 0;
    // A regular channel knows its number of samples. Otherwise the range is cut into steps of the
    // rate: 0 to 1100 at 250 gives 1100 / 250 + 1 = 5 samples, the last at 1000. The subtraction
    // is done in 64 bits because the difference of two ints may not fit one.
    if (lCache.isChannelSamplingRegular(pChannel))
        lSamples = lCache.getDataCount(pChannel);
    else if (lEnd >= lStart && lRate > 0)
        lSamples = (static_cast<std::int64_t>(lEnd) - lStart) / lRate + 1;
    // A single sample needs no rate; more would never advance.
    if (lSamples <= 0 || lSamples > 0x7FFFFFFF || (lSamples > 1 && lRate <= 0))
        return false;
    // The length at the start time decides the point count for all samples.
    unsigned int lLength = 0;
    if (!lCache.getArrayLengthAtTime(pChannel, lStart, lLength))
        return false;
    // A FloatArray holds its points' numbers one after another: three per point.
    if (lType == hxCacheData::eFloatArray && lLength % 3 != 0)
        return false;
    // Twelve floats are 4 points, while twelve vectors are 12.
    const std::uint64_t lPoints = lType == hxCacheData::eFloatArray ? lLength / 3 : lLength;
    if (lPoints > 0x7FFFFFFF)
        return false;
    const float lTicks = static_cast<float>(lCache.getTicksPerFrame());
    // Ticks turn back into frames: at 250 ticks per frame, a start of 500 is frame 2 and a rate of
    // 125 is 0.5.
    if (!lPc2.beginWriteData(static_cast<int>(lPoints), static_cast<int>(lSamples), static_cast<float>(lStart) / lTicks,
                             static_cast<float>(lRate) / lTicks))
        return false;
    std::vector<float> lFloats;
    std::vector<double> lDoubles;
    try
    {
        // The output is float, so this buffer is needed for every type. The double buffer is
        // filled only for double vectors, and its being empty later selects where samples are read
        // to.
        lFloats.resize(lPoints * 3);
        if (lType == hxCacheData::eDoubleVectorArray)
            lDoubles.resize(lPoints * 3);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    // The time is stepped once more after the last sample. In 64 bits that cannot overflow, even
    // when the last time is close to the largest int.
    std::int64_t lTime = lStart;
    for (std::int64_t lSample = 0; lSample < lSamples; ++lSample, lTime += lRate)
    {
        // Float channels are read straight into the output buffer. Double vectors go through
        // lDoubles and are narrowed below.
        void* lBuffer = lDoubles.empty() ? static_cast<void*>(lFloats.data()) : static_cast<void*>(lDoubles.data());
        // The room is set afresh for each sample because the call receives it by reference and may
        // change it. It counts channel elements, so a FloatArray of 12 floats has room 12 although
        // it is 4 points.
        unsigned int lCapacity = lLength;
        if (!lCache.getArrayDataAtTime(pChannel, static_cast<int>(lTime), lBuffer, lCapacity))
            return false;
        for (std::size_t k = 0; k < lDoubles.size(); ++k)
            lFloats[k] = static_cast<float>(lDoubles[k]);
        if (!lPc2.writeSample(static_cast<int>(lSample), lFloats.data()))
            return false;
    }
    lPc2.endWriteData();
    return true;
}
