/*
 * Keeps the in-memory side of a multi-channel cache in step with its files: a description document
 * and either one data file or one per frame. Channel settings are read from and written to the
 * description, while arrays go out through the I/O object in mIO. A write runs beginWriteAtTime,
 * addArrayData per channel, then endWriteAtTime; endFileWrite then saves the description.
 * Irregular channels get their sample times by scanning data files, and the time queries and
 * channel copies run that scan first. Data-file access holds the library mutex, and scans take
 * mThreadWorkingMutex before it.
 */
#include "hx/hxCache/hxCacheFileAccessor.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "hx/Base/Utility/hxfile.h"
#include "hx/Base/Utility/hxfilename.h"
#include "hx/hxCache/hxCacheDescriptionIO.h"

namespace
{
using Lock = std::lock_guard<std::recursive_mutex>;

hxString::IString Plus(const hxString::IString& a, const wchar_t* b)
{
    hxString::IString lResult(a);
    lResult.append(hxString::IString(b));
    return lResult;
}

// Decimal as strtol reads it: blanks and a sign, digits up to the first other character, none
// giving 0. False when the number does not fit an int.
bool ReadDecimal(const hxString::IString& pText, long long& pValue)
{
    bool lOk = true;
    const char* lText = pText.asMultibyte(hxString::kUTF8, &lOk);
    if (!lOk || !lText)
        return false;
    // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE from an
    // earlier call would reject a good number.
    errno = 0;
    const long lValue = std::strtol(lText, nullptr, 10);
    // Where long has 32 bits, an overflowing text comes back clamped to a value that still passes
    // the int comparison, and ERANGE alone reveals it. Where long has 64 bits, the comparison
    // catches numbers that fit a long but not an int.
    if (errno == ERANGE || lValue < INT_MIN || lValue > INT_MAX)
        return false;
    pValue = lValue;
    return true;
}
} // namespace

std::recursive_mutex& hxCacheFileLibraryMutex()
{
    // Built on the first call, so it is ready even when another static object's constructor needs
    // it. Being recursive, it lets a holder call another function that locks it again.
    static std::recursive_mutex sMutex;
    return sMutex;
}

// The reference count starts at 0, not 1: whoever creates the accessor must call ref() before a
// matching unref() can delete it.
hxCacheFileAccessor::hxCacheFileAccessor()
    : mIO(nullptr), mThreadIO(nullptr), mDistribution(eNoLayout), mFormat(L"tcc"), mTicksPerFrame(250),
      mMultiChannel(false), mRefCount(0), mMultiThread(false), mThreadRunning(false), mWakeCount(0),
      mLoadedCount(0), mQueueSize(3), mLastRequestedTime(0), mHasRequest(false), mVerbose(false)
{
}

// Reached through unref(), since the destructor is private. mChannels holds plain pointers that
// this object owns, so they are deleted by hand; closing and deleting mIO waits for the library
// lock because both may touch the file library.
hxCacheFileAccessor::~hxCacheFileAccessor()
{
    for (hxCacheChannel* lChannel : mChannels)
        delete lChannel;
    Lock lLock(hxCacheFileLibraryMutex());
    if (mIO)
    {
        if (mIO->isValid())
            mIO->close();
        delete mIO;
    }
}

hxCacheFileAccessor* hxCacheFileAccessor::createHxCacheFileAccessor()
{
    return new hxCacheFileAccessor;
}

void hxCacheFileAccessor::ref()
{
    std::lock_guard<std::mutex> lLock(mStateMutex);
    ++mRefCount;
}

void hxCacheFileAccessor::unref()
{
    bool lLast = false;
    {
        std::lock_guard<std::mutex> lLock(mStateMutex);
        --mRefCount;
        lLast = mRefCount < 1;
    }
    // The deletion happens after the inner block has released mStateMutex: that mutex is a member,
    // and destroying it while locked is undefined behaviour. The result is taken into lLast under
    // the lock, so mRefCount is not read again here.
    if (lLast)
        delete this;
}

std::int64_t hxCacheFileAccessor::refCount() const
{
    std::lock_guard<std::mutex> lLock(mStateMutex);
    return mRefCount;
}

void hxCacheFileAccessor::setFileAccessor(hxCacheFileIO* pIO)
{
    mIO = pIO;
}

bool hxCacheFileAccessor::setTicksPerFrame(int pTicks)
{
    if (pTicks <= 0)
        return false;
    mTicksPerFrame = pTicks;
    return true;
}

// Gives null past the end. The getters and setters below turn that null into a false return and
// leave their output argument as it was, except channelSamplingRate, which writes 0.
hxCacheChannel* hxCacheFileAccessor::channel(unsigned int pIndex) const
{
    return pIndex < mChannels.size() ? mChannels[pIndex] : nullptr;
}

bool hxCacheFileAccessor::hasChannelByName(const hxString::IString& pName, unsigned int& pIndex) const
{
    const auto lFound = mChannelIndex.find(pName.str());
    if (lFound == mChannelIndex.end())
        return false;
    pIndex = lFound->second;
    return true;
}

bool hxCacheFileAccessor::channelName(unsigned int pIndex, hxString::IString& pName) const
{
    const hxCacheChannel* lChannel = channel(pIndex);
    if (lChannel)
        pName = lChannel->name();
    return lChannel != nullptr;
}

bool hxCacheFileAccessor::channelInterpretation(unsigned int pIndex, hxString::IString& pText) const
{
    const hxCacheChannel* lChannel = channel(pIndex);
    if (lChannel)
        pText = lChannel->interpretation();
    return lChannel != nullptr;
}

bool hxCacheFileAccessor::channelDataType(unsigned int pIndex, int& pType) const
{
    const hxCacheChannel* lChannel = channel(pIndex);
    if (lChannel)
        pType = lChannel->dataType();
    return lChannel != nullptr;
}

// The range test relies on the array types being consecutive enumerators from eDoubleArray to
// eFloatVectorArray. An array type added outside that range would be refused by
// writeArrayDataToFile.
bool hxCacheFileAccessor::isArrayData(unsigned int pIndex) const
{
    const hxCacheChannel* lChannel = channel(pIndex);
    return lChannel && lChannel->dataType() >= hxCacheData::eDoubleArray &&
           lChannel->dataType() <= hxCacheData::eFloatVectorArray;
}

bool hxCacheFileAccessor::isChannelSamplingRegular(unsigned int pIndex) const
{
    const hxCacheChannel* lChannel = channel(pIndex);
    return lChannel && lChannel->samplingType() == hxCacheChannel::eRegular;
}

// An irregular channel has no rate to report, so it answers false with 0, the same as a bad index.
bool hxCacheFileAccessor::channelSamplingRate(unsigned int pIndex, int& pRate) const
{
    const hxCacheChannel* lChannel = channel(pIndex);
    if (!lChannel || lChannel->samplingType() != hxCacheChannel::eRegular)
    {
        pRate = 0;
        return false;
    }
    pRate = lChannel->samplingRate();
    return true;
}

bool hxCacheFileAccessor::setChannelSamplingRate(unsigned int pIndex, int pRate)
{
    hxCacheChannel* lChannel = channel(pIndex);
    if (lChannel)
        lChannel->setSamplingRate(pRate);
    return lChannel != nullptr;
}

bool hxCacheFileAccessor::setChannelStartTime(unsigned int pIndex, int pTime)
{
    hxCacheChannel* lChannel = channel(pIndex);
    if (lChannel)
        lChannel->setStartTime(pTime);
    return lChannel != nullptr;
}

bool hxCacheFileAccessor::setChannelEndTime(unsigned int pIndex, int pTime)
{
    hxCacheChannel* lChannel = channel(pIndex);
    if (lChannel)
        lChannel->setEndTime(pTime);
    return lChannel != nullptr;
}

bool hxCacheFileAccessor::getChannelStartTime(unsigned int pIndex, int& pTime) const
{
    const hxCacheChannel* lChannel = channel(pIndex);
    if (lChannel)
        pTime = lChannel->startTime();
    return lChannel != nullptr;
}

bool hxCacheFileAccessor::getChannelEndTime(unsigned int pIndex, int& pTime) const
{
    const hxCacheChannel* lChannel = channel(pIndex);
    if (lChannel)
        pTime = lChannel->endTime();
    return lChannel != nullptr;
}

bool hxCacheFileAccessor::channelSamplingType(unsigned int pIndex, int& pType) const
{
    const hxCacheChannel* lChannel = channel(pIndex);
    if (lChannel)
        pType = lChannel->samplingType();
    return lChannel != nullptr;
}

// Switching a channel to irregular makes its explicit time list count, so the data files are
// scanned at once if the list is empty. The outcome of the scan does not change the answer: true
// means only that the channel exists.
bool hxCacheFileAccessor::setChannelSamplingType(unsigned int pIndex, int pType)
{
    hxCacheChannel* lChannel = channel(pIndex);
    if (!lChannel)
        return false;
    lChannel->setSamplingType(pType);
    if (pType == hxCacheChannel::eIrregular)
        scanForData(pIndex);
    return true;
}

bool hxCacheFileAccessor::channelInterpolation(unsigned int pIndex, int& pValue) const
{
    const hxCacheChannel* lChannel = channel(pIndex);
    if (lChannel)
        pValue = lChannel->interpolation();
    return lChannel != nullptr;
}

bool hxCacheFileAccessor::setChannelInterpolation(unsigned int pIndex, int pValue)
{
    hxCacheChannel* lChannel = channel(pIndex);
    if (lChannel)
        lChannel->setInterpolation(pValue);
    return lChannel != nullptr;
}

// Names are unique within an accessor: a duplicate returns false and leaves both the channels and
// pIndex unchanged. Channels are only ever appended here, so the position stored in mChannelIndex
// stays right.
bool hxCacheFileAccessor::addChannel(const hxString::IString& pName, const hxString::IString& pInterpretation,
                                     int pType, unsigned int& pIndex)
{
    const unsigned int lIndex = static_cast<unsigned int>(mChannels.size());
    // One emplace both tests for a duplicate and reserves the name, so the map is searched once.
    if (!mChannelIndex.emplace(pName.str(), lIndex).second)
        return false;
    try
    {
        // The unique_ptr keeps ownership until push_back has succeeded; if growing the vector
        // throws, the channel is still freed.
        std::unique_ptr<hxCacheChannel> lChannel(new hxCacheChannel(pName, pInterpretation, pType));
        mChannels.push_back(lChannel.get());
        lChannel.release();
    }
    catch (...)
    {
        // Takes the reserved name back, otherwise the index would point at a position that holds
        // no channel.
        mChannelIndex.erase(pName.str());
        throw;
    }
    pIndex = lIndex;
    return true;
}

// Adds through the other overload, then fills in the settings that it leaves at their defaults.
// mChannels.back() is the new channel because a successful add appends.
bool hxCacheFileAccessor::addChannel(const hxCacheChannel& pChannel, unsigned int& pIndex)
{
    if (!addChannel(pChannel.name(), pChannel.interpretation(), pChannel.dataType(), pIndex))
        return false;
    hxCacheChannel* lCopy = mChannels.back();
    lCopy->setStartTime(pChannel.startTime());
    lCopy->setEndTime(pChannel.endTime());
    lCopy->setSamplingRate(pChannel.samplingRate());
    lCopy->setSamplingType(pChannel.samplingType());
    // The time list is copied only for an irregular source; a regular channel is described by its
    // start, end and rate.
    if (pChannel.samplingType() == hxCacheChannel::eIrregular)
        lCopy->copyCacheTimes(pChannel);
    return true;
}

bool hxCacheFileAccessor::getDescriptionInfo(std::size_t pIndex, hxString::IString& pText) const
{
    if (pIndex >= mInfos.size())
        return false;
    pText = mInfos[pIndex];
    return true;
}

// Gives the union of the channels' ranges: 0 to 500 and 250 to 1000 give 0 to 1000. Without
// channels it returns false and leaves both arguments alone, so callers that ignore the result
// must initialise them.
bool hxCacheFileAccessor::getStartEndTime(int& pStart, int& pEnd) const
{
    if (mChannels.empty())
        return false;
    int lStart = mChannels[0]->startTime();
    int lEnd = mChannels[0]->endTime();
    for (const hxCacheChannel* lChannel : mChannels)
    {
        lStart = std::min(lStart, lChannel->startTime());
        lEnd = std::max(lEnd, lChannel->endTime());
    }
    pStart = lStart;
    pEnd = lEnd;
    return true;
}

// Narrows ranges and does not widen them: a channel spanning 0 to 1000, given 250 and 2000, ends
// up at 250 to 1000.
bool hxCacheFileAccessor::setStartEndTime(int pStart, int pEnd)
{
    for (hxCacheChannel* lChannel : mChannels)
    {
        if (lChannel->startTime() < pStart)
            lChannel->setStartTime(pStart);
        if (lChannel->endTime() > pEnd)
            lChannel->setEndTime(pEnd);
    }
    return true;
}

// The scan comes first because an irregular channel's count is known only once its time list is
// filled; an unknown index counts as 0.
std::int64_t hxCacheFileAccessor::getDataCount(unsigned int pIndex)
{
    hxCacheChannel* lChannel = channel(pIndex);
    if (!lChannel)
        return 0;
    scanForData(pIndex);
    return lChannel->getDataCount();
}

bool hxCacheFileAccessor::getDataTime(unsigned int pIndex, std::int64_t pSample, int& pTime)
{
    hxCacheChannel* lChannel = channel(pIndex);
    if (!lChannel)
        return false;
    scanForData(pIndex);
    return lChannel->getDataTime(pSample, pTime);
}

bool hxCacheFileAccessor::getNextTimeWithData(unsigned int pIndex, int pTime, int& pNext)
{
    hxCacheChannel* lChannel = channel(pIndex);
    if (!lChannel)
        return false;
    scanForData(pIndex);
    return !lChannel->isEmpty() && lChannel->getNextTime(pTime, pNext);
}

// Asks each channel for its next sample time and keeps the earliest, so the answer may come from a
// different channel at each step.
bool hxCacheFileAccessor::getNextTimeWithData(int pTime, int& pNext)
{
    scanForAllData();
    bool lFound = false;
    for (const hxCacheChannel* lChannel : mChannels)
    {
        int lNext = 0;
        // The lFound test comes before the comparison, so the caller's initial pNext is not
        // compared and may hold anything.
        if (!lChannel->isEmpty() && lChannel->getNextTime(pTime, lNext) && (!lFound || lNext < pNext))
        {
            pNext = lNext;
            lFound = true;
        }
    }
    return lFound;
}

// Mirror of the search above: of the channels' previous sample times, the latest wins.
bool hxCacheFileAccessor::getPreviousTimeWithData(int pTime, int& pPrevious)
{
    scanForAllData();
    bool lFound = false;
    for (const hxCacheChannel* lChannel : mChannels)
    {
        int lPrevious = 0;
        if (!lChannel->isEmpty() && lChannel->getPreviousTime(pTime, lPrevious) && (!lFound || lPrevious > pPrevious))
        {
            pPrevious = lPrevious;
            lFound = true;
        }
    }
    return lFound;
}

hxString::IString hxCacheFileAccessor::constructDescriptionFileFullPath() const
{
    return Plus(hxString::plus(mStorageLocation, mBaseName), L".xml");
}

hxString::IString hxCacheFileAccessor::constructDataFilePathForOneFile() const
{
    hxString::IString lPath = Plus(hxString::plus(mStorageLocation, mBaseName), L".");
    // Without an I/O object the extension follows the format: "tcx" for tcx, and "tc" for anything
    // else, including the default tcc.
    const hxString::IString lExtension = mIO ? mIO->extension() : hxString::IString(mFormat.str() == L"tcx" ? L"tcx" : L"tc");
    return hxString::plus(lPath, lExtension);
}

// Splits the time into whole frames and leftover ticks. At 250 ticks per frame, 1000 gives
// "Frame4." and 1100 gives "Frame4Tick100."; the trailing dot leads into the extension.
// timeFromFrameFileTrunk reverses this, so the two must change together.
hxString::IString hxCacheFileAccessor::constructDataFilePathForOneFilePerFrame(int pTime) const
{
    const int lFrame = pTime / mTicksPerFrame;
    // Quotient and remainder both truncate toward zero, so a negative time keeps its sign in both
    // parts: -300 at 250 ticks becomes "Frame-1Tick-50", which reads back as -250 - 50.
    const int lTick = pTime % mTicksPerFrame;
    hxString::IString lNumber;
    if (lTick != 0)
        lNumber.format(L"Frame%dTick%d.", lFrame, lTick);
    else
        lNumber.format(L"Frame%d.", lFrame);
    const hxString::IString lExtension = mIO ? mIO->extension() : hxString::IString(mFormat.str() == L"tcx" ? L"tcx" : L"tc");
    return hxString::plus(hxString::plus(hxString::plus(mStorageLocation, mBaseName), lNumber), lExtension);
}

bool hxCacheFileAccessor::timeFromFrameFileTrunk(const hxString::IString& pTrunk, int& pTime) const
{
    const hxString::IString lPrefix = Plus(mBaseName, L"Frame");
    // The prefix includes the base name, so files of another cache in the same folder are normally
    // passed over. The comparison is case-sensitive.
    if (pTrunk.length() < lPrefix.length() || pTrunk.substr(0, lPrefix.length()).str() != lPrefix.str())
        return false;
    const hxString::IString lRest = pTrunk.substr(lPrefix.length());
    const std::uint32_t lTickAt = lRest.find(hxString::IString(L"Tick"));
    long long lFrame = 0;
    long long lTick = 0;
    if (lTickAt == hxString::npos)
    {
        if (!ReadDecimal(lRest, lFrame))
            return false;
    }
    else if (!ReadDecimal(lRest.substr(0, lTickAt), lFrame) || !ReadDecimal(lRest.substr(lTickAt + 4), lTick))
        return false;
    // Computed in long long because two int factors can overflow an int; the check below then
    // refuses a time that pTime cannot hold.
    const long long lTime = static_cast<long long>(mTicksPerFrame) * lFrame + lTick;
    if (lTime < INT_MIN || lTime > INT_MAX)
        return false;
    pTime = static_cast<int>(lTime);
    return true;
}

// The location and base name are stored first because the description's path is built from them,
// and they stay set even when reading fails. Channels and texts are added to those already
// present.
bool hxCacheFileAccessor::readDescriptionFile(const hxString::IString& pBase, const hxString::IString& pLocation)
{
    mStorageLocation = pLocation;
    mBaseName = pBase;
    hxCacheDescriptionIO lDescription(constructDescriptionFileFullPath());
    // A tick count of 0 or less is refused here because the per-frame file names divide by it.
    if (!lDescription.readFile() || lDescription.timePerFrame() <= 0)
        return false;
    mDistribution = lDescription.cacheType();
    mFormat = lDescription.cacheFormat().length() > 0 ? lDescription.cacheFormat() : hxString::IString(L"tcc");
    mTicksPerFrame = lDescription.timePerFrame();
    for (std::size_t i = 0; i < lDescription.headerInfoCount(); ++i)
    {
        hxString::IString lText;
        lDescription.headerInfo(i, lText);
        mInfos.push_back(lText);
    }
    for (std::size_t i = 0; i < lDescription.numChannels(); ++i)
    {
        hxString::IString lName;
        hxString::IString lInterpretation;
        int lType = 0;
        lDescription.channelName(i, lName);
        lDescription.channelInterpretation(i, lInterpretation);
        lDescription.channelType(i, lType);
        unsigned int lIndex = 0;
        // On a repeated name the first channel wins, and the later one is skipped together with
        // its settings.
        if (!addChannel(lName, lInterpretation, lType, lIndex))
            continue;
        hxCacheChannel* lChannel = mChannels[lIndex];
        // Set on the channel itself rather than through setChannelSamplingType, which would scan
        // the data files at once. The scan waits until the times are first asked for, when start
        // and end times are in place to filter the frame files.
        lChannel->setSamplingType(lDescription.samplingType(i));
        lChannel->setSamplingRate(lDescription.samplingRate(i));
        lChannel->setStartTime(lDescription.channelStartTime(i));
        lChannel->setEndTime(lDescription.channelEndTime(i));
    }
    return true;
}

bool hxCacheFileAccessor::writeDescriptionFile(const hxString::IString& pPath)
{
    hxCacheDescriptionIO lDescription(pPath);
    lDescription.setCacheType(mDistribution);
    lDescription.setCacheFormat(mFormat);
    int lStart = 0;
    int lEnd = 0;
    // The result can be ignored: with no channels both times keep their initial 0.
    getStartEndTime(lStart, lEnd);
    lDescription.setStartEnd(lStart, lEnd);
    lDescription.setTimePerFrame(mTicksPerFrame);
    lDescription.setCacheFileVersion(hxString::IString(L"2.0"));
    for (const hxString::IString& lInfo : mInfos)
        lDescription.addHeaderInfo(lInfo);
    for (const hxCacheChannel* lChannel : mChannels)
        lDescription.addChannel(lChannel->name(), lChannel->dataType(), lChannel->interpretation(),
                                lChannel->samplingType(), lChannel->samplingRate(), lChannel->startTime(),
                                lChannel->endTime());
    return lDescription.writeFile();
}

bool hxCacheFileAccessor::endFileWrite()
{
    return writeDescriptionFile(constructDescriptionFileFullPath());
}

// Starts one time step and must succeed before arrays are added. In the per-frame layout it opens
// a new file and puts the time in its header; in the one-file layout it uses the file already open
// and puts the time inside the chunk.
bool hxCacheFileAccessor::beginWriteAtTime(int pTime)
{
    Lock lLock(hxCacheFileLibraryMutex());
    if (!mIO)
        return false;
    bool lOk = true;
    if (mDistribution == eOneFilePerFrame)
    {
        lOk = mIO->open(constructDataFilePathForOneFilePerFrame(pTime)) &&
              mIO->writeHeader(hxString::IString(L"0.1"), pTime, pTime);
    }
    if (!mIO->isValid())
        return false;
    // The call stands left of the && so that it runs even when an earlier step failed; lOk still
    // carries that failure to the caller.
    lOk = mIO->beginWriteChunk() && lOk;
    // One file holds many steps, so each chunk must carry its own time for searchFileForData to
    // find it later.
    if (mDistribution == eOneFile)
        lOk = mIO->writeTime(pTime) && lOk;
    return lOk;
}

bool hxCacheFileAccessor::writeArrayDataToFile(unsigned int pIndex, const void* pArray, unsigned int pLength)
{
    // Indexed without a check because addArrayData has already refused an index out of range.
    const hxCacheChannel* lChannel = mChannels[pIndex];
    if (!mIO || !mIO->isValid() || !isArrayData(pIndex))
        return false;
    // The name goes before the array, since a reader finds a channel's data by looking up its name
    // within the chunk.
    if (!mIO->writeChannelName(lChannel->name()))
        return false;
    switch (lChannel->dataType())
    {
    case hxCacheData::eDoubleArray:
        return mIO->writeDoubleArray(static_cast<const double*>(pArray), pLength);
    case hxCacheData::eDoubleVectorArray:
        return mIO->writeDoubleVectorArray(static_cast<const double*>(pArray), pLength);
    case hxCacheData::eInt32Array:
        return mIO->writeInt32Array(static_cast<const int*>(pArray), pLength);
    case hxCacheData::eFloatArray:
        return mIO->writeFloatArray(static_cast<const float*>(pArray), pLength);
    // isArrayData has already limited the type to the array range, so what remains here is the
    // float vector array.
    default:
        return mIO->writeFloatVectorArray(static_cast<const float*>(pArray), pLength);
    }
}

// Records the time on the channel and writes the array into the current chunk, so it belongs
// between beginWriteAtTime and endWriteAtTime. With eNoLayout only the time is recorded, and
// pArray is not read.
bool hxCacheFileAccessor::addArrayData(unsigned int pIndex, int pTime, const void* pArray, unsigned int pLength)
{
    hxCacheChannel* lChannel = channel(pIndex);
    if (!lChannel)
        return false;
    Lock lLock(hxCacheFileLibraryMutex());
    // Checked before the time is recorded, so a closed file or a channel of a non-array type does
    // not leave a time behind without data.
    if (mDistribution != eNoLayout && (!mIO || !mIO->isValid() || !isArrayData(pIndex)))
        return false;
    lChannel->addDataTime(pTime);
    if (mDistribution == eNoLayout)
        return true;
    return writeArrayDataToFile(pIndex, pArray, pLength);
}

bool hxCacheFileAccessor::addData(unsigned int, int, double)
{
    return false;
}

bool hxCacheFileAccessor::endWriteAtTime()
{
    Lock lLock(hxCacheFileLibraryMutex());
    if (!mIO || !mIO->isValid())
        return false;
    bool lOk = mIO->endWriteChunk();
    // Close is called even if ending the chunk failed, so the frame file is not left open. The
    // one-file layout stays open for the next step.
    if (mDistribution == eOneFilePerFrame)
        lOk = mIO->close() && lOk;
    return lOk;
}

// On false, pIO still belongs to the caller. On true the old I/O object has been closed and
// deleted, so pointers obtained earlier from fileAccessor() are dead.
bool hxCacheFileAccessor::reOpenForWrite(hxCacheFileIO* pIO)
{
    if (mDistribution != eOneFilePerFrame)
        return false;
    {
        // The inner block drops the library lock before scanning. Scans take mThreadWorkingMutex
        // first and the library mutex second; holding the library mutex here would reverse that
        // order and could deadlock with another thread.
        Lock lLock(hxCacheFileLibraryMutex());
        if (mIO && mIO->isValid())
            mIO->close();
        delete mIO;
        mIO = pIO;
    }
    scanForAllData();
    return true;
}

// Walks the single data file chunk by chunk from the start and adds the time of each chunk that
// contains the channel's name. Each call is a full pass for one channel.
bool hxCacheFileAccessor::searchFileForData(unsigned int pIndex)
{
    hxCacheChannel* lChannel = channel(pIndex);
    Lock lLock(hxCacheFileLibraryMutex());
    if (!lChannel || mDistribution != eOneFile || !mIO || !mIO->isValid())
        return false;
    mIO->rewind();
    while (mIO->beginReadChunk())
    {
        int lTime = 0;
        // A chunk without a readable time ends the walk, but the times found so far are kept and
        // the answer is still true.
        if (!mIO->readNextTime(lTime))
        {
            mIO->endReadChunk();
            break;
        }
        if (mIO->findChannelName(lChannel->name()))
            lChannel->addDataTime(lTime);
        mIO->endReadChunk();
    }
    return true;
}

// Derives times from file names alone, without opening a file. They come in the order the
// directory lists them, not sorted.
bool hxCacheFileAccessor::searchDirectoryForDataTimes(std::vector<int>& pTimes)
{
    pTimes.clear();
    std::unique_ptr<hxOS::File> lFolder(hxOS::FileFactory::getFileFactory().getFile(mStorageLocation));
    if (!lFolder)
        return false;
    std::vector<hxString::IString> lEntries;
    if (lFolder->readDir(lEntries, false).code() != 0)
        return false;
    int lStart = 0;
    int lEnd = 0;
    getStartEndTime(lStart, lEnd);
    for (const hxString::IString& lEntry : lEntries)
    {
        if (lEntry.str() == L"." || lEntry.str() == L"..")
            continue;
        const hxOS::Filename lName(lEntry);
        int lTime = 0;
        // Times outside the channels' combined range are dropped, so the start and end times must
        // be set before this is called; frame files outside the range are ignored.
        if (timeFromFrameFileTrunk(lName.baseTrunk(), lTime) && lTime >= lStart && lTime <= lEnd)
            pTimes.push_back(lTime);
    }
    return true;
}

// Opens the listed frame files one after another on mIO. The sample's time comes from the file
// name, so the chunk is only checked for the channel's name.
bool hxCacheFileAccessor::scanChannelInFrameFiles(hxCacheChannel& pChannel, const std::vector<int>& pTimes)
{
    Lock lLock(hxCacheFileLibraryMutex());
    if (!mIO)
        return false;
    for (int lTime : pTimes)
    {
        // A file that cannot be opened is skipped and does not fail the scan, as the directory may
        // have changed since it was listed.
        if (!mIO->open(constructDataFilePathForOneFilePerFrame(lTime)))
            continue;
        if (mIO->beginReadChunk() && mIO->findChannelName(pChannel.name()))
            pChannel.addDataTime(lTime);
        mIO->close();
    }
    return true;
}

bool hxCacheFileAccessor::scanForData(unsigned int pIndex)
{
    hxCacheChannel* lChannel = channel(pIndex);
    if (!lChannel)
        return true;
    // Scans fill time lists that a running preload thread reads.
    std::lock_guard<std::recursive_mutex> lWorking(mThreadWorkingMutex);
    // Only an irregular channel with an empty list needs the files. One recorded time is enough to
    // count as scanned, so files that appear later are not picked up by another call.
    if (lChannel->samplingType() != hxCacheChannel::eIrregular || !lChannel->timeList().empty())
        return true;
    if (mDistribution == eOneFilePerFrame)
    {
        std::vector<int> lTimes;
        return searchDirectoryForDataTimes(lTimes) && scanChannelInFrameFiles(*lChannel, lTimes);
    }
    if (mDistribution == eOneFile)
        return searchFileForData(pIndex);
    return true;
}

bool hxCacheFileAccessor::scanForAllData()
{
    std::lock_guard<std::recursive_mutex> lWorking(mThreadWorkingMutex);
    std::vector<int> lTimes;
    // The directory is listed at most once, when the first channel needs it, and the result is
    // reused for the others; each channel still opens the frame files itself.
    bool lListed = false;
    for (unsigned int i = 0; i < mChannels.size(); ++i)
    {
        hxCacheChannel* lChannel = mChannels[i];
        if (lChannel->samplingType() != hxCacheChannel::eIrregular || !lChannel->timeList().empty())
            continue;
        if (mDistribution == eOneFilePerFrame)
        {
            if (!mIO)
                return false;
            if (!lListed && !searchDirectoryForDataTimes(lTimes))
                return false;
            lListed = true;
            if (!scanChannelInFrameFiles(*lChannel, lTimes))
                return false;
        }
        else if (mDistribution == eOneFile && !searchFileForData(i))
            return false;
    }
    return true;
}

// Counts the description as well as the data files: 2 for one file, and for the per-frame layout
// one more than the number of distinct sample times. Samples at 0, 250 and 500 give 4.
std::int64_t hxCacheFileAccessor::getDataFileCount()
{
    if (mDistribution == eOneFile)
        return 2;
    if (mDistribution != eOneFilePerFrame)
        return 0;
    scanForAllData();
    int lStart = 0;
    bool lAny = false;
    for (const hxCacheChannel* lChannel : mChannels)
    {
        if (lChannel->isEmpty())
            continue;
        lStart = lAny ? std::min(lStart, lChannel->startTime()) : lChannel->startTime();
        lAny = true;
    }
    if (!lAny)
        return 0;
    // Starts with the description and the frame at lStart; each later time found adds one.
    std::int64_t lCount = 2;
    for (int lTime = lStart, lNext = 0; getNextTimeWithData(lTime, lNext); lTime = lNext)
        ++lCount;
    return lCount;
}

// Number 0 is the description and data files start at 1, matching getDataFileCount. In the
// per-frame layout they follow in time order.
bool hxCacheFileAccessor::getDataFilePath(std::int64_t pNumber, hxString::IString& pPath)
{
    if (pNumber == 0 && mDistribution != eNoLayout)
    {
        pPath = constructDescriptionFileFullPath();
        return true;
    }
    if (mDistribution == eOneFile)
    {
        if (pNumber != 1)
            return false;
        pPath = constructDataFilePathForOneFile();
        return true;
    }
    if (mDistribution != eOneFilePerFrame || pNumber < 1)
        return false;
    scanForAllData();
    int lTime = 0;
    bool lAny = false;
    for (const hxCacheChannel* lChannel : mChannels)
    {
        if (lChannel->isEmpty())
            continue;
        lTime = lAny ? std::min(lTime, lChannel->startTime()) : lChannel->startTime();
        lAny = true;
    }
    if (!lAny)
        return false;
    // Number 1 is the frame at the earliest start, so the walk takes pNumber - 1 steps: with
    // samples at 0, 250 and 500, number 3 steps twice and names the file for 500. Running out of
    // samples gives false.
    for (std::int64_t lStep = 1; lStep < pNumber; ++lStep)
    {
        int lNext = 0;
        if (!getNextTimeWithData(lTime, lNext))
            return false;
        lTime = lNext;
    }
    pPath = constructDataFilePathForOneFilePerFrame(lTime);
    return true;
}

// Copies channel descriptions, times and texts, not arrays. It stops at the first name the target
// already has; channels added before that stay there, and the texts are not copied.
bool hxCacheFileAccessor::copyChannels(hxCacheFileAccessor& pTarget)
{
    for (unsigned int i = 0; i < mChannels.size(); ++i)
    {
        // Fills an irregular channel's time list first, so that the copy receives the times and
        // not an empty list.
        scanForData(i);
        unsigned int lIndex = 0;
        if (!pTarget.addChannel(*mChannels[i], lIndex))
            return false;
    }
    for (const hxString::IString& lInfo : mInfos)
        pTarget.addDescriptionInfo(lInfo);
    return true;
}

bool hxCacheFileAccessor::copyChannelData(hxCacheFileAccessor& pSource, unsigned int pSourceIndex,
                                          hxCacheFileAccessor& pTarget, unsigned int pTargetIndex, int pTime,
                                          bool pPreviousTime)
{
    unsigned int lLength = 0;
    const bool lArray = pSource.isArrayData(pSourceIndex);
    if (!pPreviousTime || pSource.hasDataAtTime(pSourceIndex, pTime))
    {
        if (!pSource.hasDataAtTime(pSourceIndex, pTime))
            return false;
        if (lArray && !pSource.getArrayLengthAtTime(pSourceIndex, pTime, lLength))
            return false;
    }
    else
    {
        int lPrevious = 0;
        if (!pSource.getPreviousTimeWithData(pTime, lPrevious))
            return false;
        if (lArray && !pSource.getArrayLengthAtTime(pSourceIndex, lPrevious, lLength))
            return false;
    }
    const hxCacheChannel* lFrom = pSource.channel(pSourceIndex);
    const hxCacheChannel* lTo = pTarget.channel(pTargetIndex);
    // Both types must match because the buffer is handed on as raw memory, without conversion.
    // Channels of a non-array type and empty arrays are refused.
    if (!lFrom || !lTo || lFrom->dataType() != lTo->dataType() || !lArray || lLength == 0)
        return false;
    void* lBuffer = pSource.allocateDataForChannel(pSourceIndex, lLength);
    if (!lBuffer)
        return false;
    unsigned int lRead = 0;
    const bool lOk = pSource.getArrayDataAtTime(pSourceIndex, pTime, lLength, lBuffer, lRead) &&
                     pTarget.addArrayData(pTargetIndex, pTime, lBuffer, lLength);
    // Released with std::free, so allocateDataForChannel has to provide memory from the malloc
    // family.
    std::free(lBuffer);
    return lOk;
}

// Resolves both names to indices and passes them on; if either name is unknown, nothing is read or
// written.
bool hxCacheFileAccessor::copyChannelData(hxCacheFileAccessor& pSource, const hxString::IString& pSourceName,
                                          hxCacheFileAccessor& pTarget, const hxString::IString& pTargetName,
                                          int pTime, bool pPreviousTime)
{
    unsigned int lTarget = 0;
    unsigned int lSource = 0;
    if (!pTarget.hasChannelByName(pTargetName, lTarget) || !pSource.hasChannelByName(pSourceName, lSource))
        return false;
    return copyChannelData(pSource, lSource, pTarget, lTarget, pTime, pPreviousTime);
}
