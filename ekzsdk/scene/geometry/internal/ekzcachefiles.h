#ifndef EKZSDK_SCENE_GEOMETRY_INTERNAL_EKZCACHEFILES_H
#define EKZSDK_SCENE_GEOMETRY_INTERNAL_EKZCACHEFILES_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/arch/ekztypes.h"

// The files a cache object opens are read and written by libraries above the scene: PC2 files
// by the point-cache library, archives by the Alembic import. The cache reaches them through
// these interfaces only; each maker is defined beside the library that serves it. XML-described
// caches are served by the point-cache library too.

// One PC2 file, open for reading or for writing.
class EkzCachePC2File
{
public:
    virtual ~EkzCachePC2File() {}
    // Reading checks the header; writing never replaces anything but a regular file.
    virtual bool OpenForRead(const char* pPath) = 0;
    virtual bool OpenForWrite(const char* pPath) = 0;
    virtual bool BeginWriteData(int pPointCount, int pSampleCount, float pStartFrame, float pSampleRate) = 0;
    virtual bool WriteSample(int pIndex, const float* pValues) = 0;
    // pPointCount must be the header's; otherwise it receives it and nothing is read.
    virtual bool ReadSample(unsigned int pIndex, float* pValues, unsigned int& pPointCount) = 0;
    // Whether the sample exists and its bytes lie inside the file, so a buffer may be sized for it.
    virtual bool HasSample(unsigned int pIndex) const = 0;
    virtual void EndWriteData() = 0;
    virtual int GetPointCount() const = 0;
    virtual float GetStartFrame() const = 0;
    virtual float GetSampleRate() const = 0;
    virtual int GetSampleCount() const = 0;
};

// The animated geometry properties of an archive, as channels.
class EkzCacheArchive
{
public:
    virtual ~EkzCacheArchive() {}
    virtual bool Open(const char* pPath, int pMode) = 0;
    virtual unsigned int GetNumChannels() = 0;
    virtual bool GetChannelName(unsigned int pChannel, EkzString& pName) = 0;
    virtual bool GetChannelIdFromName(const char* pName, unsigned int& pChannel) = 0;
    virtual unsigned int GetChannelNumSamples(unsigned int pChannel) = 0;
    virtual bool GetChannelStartEnd(unsigned int pChannel, EkzTime& pStart, EkzTime& pEnd) = 0;
    virtual unsigned int GetChannelTypeSize(unsigned int pChannel) = 0;
    virtual unsigned int GetChannelDataLength(unsigned int pChannel) = 0;
    virtual unsigned int GetChannelBufferLength(unsigned int pChannel) = 0;
    virtual bool GetChannelTypeIsFloat(unsigned int pChannel) = 0;
    // Writes pElements elements of the channel at the time, as floats.
    virtual bool GetChannelBuffer(unsigned int pChannel, float* pValues, unsigned int pElements,
                                  const EkzTime& pTime) = 0;
};

// An XML-described multi-channel cache: its description and data files. Times are cache ticks;
// channel data types are the numbers of EkzCache::ETCDataType.
class EkzCacheDescribed
{
public:
    virtual ~EkzCacheDescribed() {}
    virtual bool InitRead(const char* pBaseName, const char* pFolder) = 0;
    // pLayout: 0 one data file, 1 one per frame; pExtension "tcc" or "tcx".
    virtual bool InitWrite(const char* pFolder, const char* pBaseName, int pLayout, const char* pExtension,
                           int pTicksPerFrame) = 0;
    virtual int GetFormat() const = 0;
    virtual int GetTicksPerFrame() const = 0;

    virtual unsigned int GetChannelCount() const = 0;
    virtual bool FindChannel(const char* pName, unsigned int& pChannel) const = 0;
    virtual bool GetChannelName(unsigned int pChannel, EkzString& pName) const = 0;
    virtual bool GetChannelInterpretation(unsigned int pChannel, EkzString& pText) const = 0;
    virtual bool GetChannelDataType(unsigned int pChannel, int& pType) const = 0;
    virtual bool IsChannelSamplingRegular(unsigned int pChannel) const = 0;
    virtual bool GetChannelSamplingRate(unsigned int pChannel, int& pRate) const = 0;
    virtual bool GetChannelStartTime(unsigned int pChannel, int& pTime) const = 0;
    virtual bool GetChannelEndTime(unsigned int pChannel, int& pTime) const = 0;
    virtual unsigned int GetDataCount(unsigned int pChannel) = 0;
    virtual bool GetDataTime(unsigned int pChannel, unsigned int pSample, int& pTime) = 0;
    virtual bool GetNextTimeWithData(unsigned int pChannel, int pTime, int& pNext) = 0;
    virtual bool GetNextTimeWithDataAny(int pTime, int& pNext) = 0;
    virtual bool GetArrayLengthAtTime(unsigned int pChannel, int pTime, unsigned int& pLength) = 0;
    // pLength elements fit the buffer; the channel's array at the time must have as many.
    virtual bool GetArrayDataAtTime(unsigned int pChannel, int pTime, void* pBuffer, unsigned int pLength) = 0;
    virtual bool SetOptimizeMultiChannelRead(bool pOn) = 0;
    virtual unsigned int GetDataFileCount() = 0;
    virtual bool GetDataFilePath(unsigned int pNumber, EkzString& pPath) = 0;

    virtual bool AddChannel(const char* pName, const char* pInterpretation, int pType, unsigned int& pChannel) = 0;
    virtual bool BeginWriteAtTime(int pTime) = 0;
    virtual bool AddArrayData(unsigned int pChannel, int pTime, const void* pValues, unsigned int pLength) = 0;
    virtual bool EndWriteAtTime() = 0;
    virtual bool EndFileWrite() = 0;
};

// Made with EkzNew; the cache releases them with EkzDelete.
EkzCachePC2File* EkzCreateCachePC2File();
EkzCacheArchive* EkzCreateCacheArchive();
EkzCacheDescribed* EkzCreateCacheDescribed();
// A PC2 file written as an XML-described cache pBaseName in pFolder (one channel of points), and
// one channel of such a cache written as a PC2 file; true on success.
bool EkzConvertCachePC2ToDescribed(const char* pPC2Path, const char* pFolder, const char* pBaseName, int pLayout,
                                   const char* pExtension, int pTicksPerFrame);
bool EkzConvertCacheDescribedToPC2(const char* pPC2Path, const char* pFolder, const char* pBaseName,
                                   unsigned int pChannel, int pTicksPerFrame);

#endif
