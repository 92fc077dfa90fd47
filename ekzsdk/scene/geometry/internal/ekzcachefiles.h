#ifndef EKZSDK_SCENE_GEOMETRY_INTERNAL_EKZCACHEFILES_H
#define EKZSDK_SCENE_GEOMETRY_INTERNAL_EKZCACHEFILES_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/arch/ekztypes.h"

// The files a cache object opens are read and written by libraries above the scene: PC2 files
// by the point-cache library, archives by the Alembic import. The cache reaches them through
// these interfaces only; each maker is defined beside the library that serves it.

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

// Made with EkzNew; the cache releases them with EkzDelete.
EkzCachePC2File* EkzCreateCachePC2File();
EkzCacheArchive* EkzCreateCacheArchive();

#endif
