#include "ekzsdk/fileio/alembic/alembicinterface.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/internal/ekzclassbinding.h"
#include "ekzsdk/scene/geometry/internal/ekzcachefiles.h"

AlembicInterface::AlembicInterface(bool pForCache) : mForCache(pForCache) {}

AlembicInterface::~AlembicInterface() {}

void AlembicInterface::CloseLibrary() {}

bool AlembicInterface::Open(const char*, int)
{
    return false;
}

unsigned int AlembicInterface::GetNumChannels()
{
    return 0;
}

bool AlembicInterface::GetChannelName(unsigned int, EkzString&)
{
    return false;
}

bool AlembicInterface::GetChannelIdFromName(const char*, unsigned int&)
{
    return false;
}

unsigned int AlembicInterface::GetChannelNumSamples(unsigned int)
{
    return 0;
}

bool AlembicInterface::GetChannelStartEnd(unsigned int, EkzTime&, EkzTime&)
{
    return false;
}

unsigned int AlembicInterface::GetChannelTypeSize(unsigned int)
{
    return 0;
}

unsigned int AlembicInterface::GetChannelDataLength(unsigned int)
{
    return 0;
}

unsigned int AlembicInterface::GetChannelBufferLength(unsigned int)
{
    return 0;
}

bool AlembicInterface::GetChannelTypeIsFloat(unsigned int)
{
    return false;
}

bool AlembicInterface::GetChannelBuffer(unsigned int, float*, unsigned int, const EkzTime&)
{
    return false;
}

// The only format that opens a library of its own.
void EkzClassBinding::CloseLibraries()
{
    AlembicInterface::CloseLibrary();
}

namespace
{
// The cache object's archives, served by the import's interface.
class AlembicCacheArchive : public EkzCacheArchive
{
public:
    AlembicCacheArchive() : mInterface(true) {}
    bool Open(const char* pPath, int pMode) override { return mInterface.Open(pPath, pMode); }
    unsigned int GetNumChannels() override { return mInterface.GetNumChannels(); }
    bool GetChannelName(unsigned int pChannel, EkzString& pName) override
    {
        return mInterface.GetChannelName(pChannel, pName);
    }
    bool GetChannelIdFromName(const char* pName, unsigned int& pChannel) override
    {
        return mInterface.GetChannelIdFromName(pName, pChannel);
    }
    unsigned int GetChannelNumSamples(unsigned int pChannel) override
    {
        return mInterface.GetChannelNumSamples(pChannel);
    }
    bool GetChannelStartEnd(unsigned int pChannel, EkzTime& pStart, EkzTime& pEnd) override
    {
        return mInterface.GetChannelStartEnd(pChannel, pStart, pEnd);
    }
    unsigned int GetChannelTypeSize(unsigned int pChannel) override { return mInterface.GetChannelTypeSize(pChannel); }
    unsigned int GetChannelDataLength(unsigned int pChannel) override
    {
        return mInterface.GetChannelDataLength(pChannel);
    }
    unsigned int GetChannelBufferLength(unsigned int pChannel) override
    {
        return mInterface.GetChannelBufferLength(pChannel);
    }
    bool GetChannelTypeIsFloat(unsigned int pChannel) override { return mInterface.GetChannelTypeIsFloat(pChannel); }
    bool GetChannelBuffer(unsigned int pChannel, float* pValues, unsigned int pElements, const EkzTime& pTime) override
    {
        return mInterface.GetChannelBuffer(pChannel, pValues, pElements, pTime);
    }

private:
    AlembicInterface mInterface;
};
} // namespace

EkzCacheArchive* EkzCreateCacheArchive()
{
    return EkzNew<AlembicCacheArchive>();
}
