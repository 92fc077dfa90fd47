// The cache object's PC2 files, served by this library's PC2 reader and writer.
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/scene/geometry/internal/ekzcachefiles.h"
#include "hx/hxCache/hxpointcache2io.h"

namespace
{
// A thin adapter: each override passes its arguments unchanged to the one mIO member and hands
// back its answer, so open mode, header values and sample state live there and nowhere else. The
// two opens share one initialize call and differ just in the mode flag.
class hxCachePC2File : public EkzCachePC2File
{
public:
    bool OpenForRead(const char* pPath) override { return mIO.initialize(pPath, hxPointCache2IO::eRead); }
    bool OpenForWrite(const char* pPath) override { return mIO.initialize(pPath, hxPointCache2IO::eWrite); }
    bool BeginWriteData(int pPointCount, int pSampleCount, float pStartFrame, float pSampleRate) override
    {
        return mIO.beginWriteData(pPointCount, pSampleCount, pStartFrame, pSampleRate);
    }
    bool WriteSample(int pIndex, const float* pValues) override { return mIO.writeSample(pIndex, pValues); }
    bool ReadSample(unsigned int pIndex, float* pValues, unsigned int& pPointCount) override
    {
        return mIO.readSample(pIndex, pValues, pPointCount);
    }
    bool HasSample(unsigned int pIndex) const override { return mIO.hasSample(pIndex); }
    void EndWriteData() override { mIO.endWriteData(); }
    int GetPointCount() const override { return mIO.pointCount(); }
    float GetStartFrame() const override { return mIO.startFrame(); }
    float GetSampleRate() const override { return mIO.sampleRate(); }
    int GetSampleCount() const override { return mIO.sampleCount(); }

private:
    hxPointCache2IO mIO;
};
} // namespace

EkzCachePC2File* EkzCreateCachePC2File()
{
    // Callers get the object as its base type, because the class is local to this file. A call
    // makes a new object with its own mIO, so two caches share no reader or writer state.
    return EkzNew<hxCachePC2File>();
}
