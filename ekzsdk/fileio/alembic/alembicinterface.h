#ifndef EKZSDK_FILEIO_ALEMBIC_ALEMBICINTERFACE_H
#define EKZSDK_FILEIO_ALEMBIC_ALEMBICINTERFACE_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekztime.h"

// One open archive of the Alembic import, serving its animated geometry properties as cache
// channels. No archive library is built in yet: nothing opens, and there are no channels.
class AlembicInterface
{
public:
    explicit AlembicInterface(bool pForCache);
    ~AlembicInterface();

    // Called once by the last manager: the library keeps no state to release.
    static void CloseLibrary();

    bool Open(const char* pPath, int pMode);
    unsigned int GetNumChannels();
    bool GetChannelName(unsigned int pChannel, EkzString& pName);
    // False for a null or empty name.
    bool GetChannelIdFromName(const char* pName, unsigned int& pChannel);
    unsigned int GetChannelNumSamples(unsigned int pChannel);
    bool GetChannelStartEnd(unsigned int pChannel, EkzTime& pStart, EkzTime& pEnd);
    // 0 or false for an unknown channel.
    unsigned int GetChannelTypeSize(unsigned int pChannel);
    unsigned int GetChannelDataLength(unsigned int pChannel);
    unsigned int GetChannelBufferLength(unsigned int pChannel);
    bool GetChannelTypeIsFloat(unsigned int pChannel);
    bool GetChannelBuffer(unsigned int pChannel, float* pValues, unsigned int pElements, const EkzTime& pTime);

private:
    bool mForCache;
};

#endif
