// Fuzz target: the input written as a ".pc2" file and opened by a cache object, which answers
// its header queries and reads the first and the last frame, by frame and by time. One manager
// and one cache serve every input; the file is closed before the next.
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/geometry/ekzcache.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A real header may ask for any count: the reads stop short of allocating for one this large.
const unsigned int kMaxPoints = 1u << 20;

struct Context
{
    Context()
    {
        const char* lFolder = std::getenv("TMPDIR");
        mPath = std::string(lFolder && *lFolder ? lFolder : "/tmp") + "/ekz-fuzz-cache-" +
                std::to_string(getpid()) + ".pc2";
        mManager = EkzManager::Create();
        mCache = EkzCache::Create(mManager, "cache");
        mCache->SetCacheFileName("", mPath.c_str());
        mCache->SetCacheFileFormat(EkzCache::eGantrixPointCacheV2);
    }
    ~Context()
    {
        mManager->Destroy();
        std::remove(mPath.c_str());
    }
    std::string mPath;
    EkzManager* mManager = nullptr;
    EkzCache* mCache = nullptr;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    static Context sContext;
    std::FILE* lFile = std::fopen(sContext.mPath.c_str(), "wb");
    if (!lFile)
        return 0;
    const bool lWritten = std::fwrite(pData, 1, pSize, lFile) == pSize;
    if (std::fclose(lFile) != 0 || !lWritten)
        return 0;

    EkzCache* lCache = sContext.mCache;
    EkzStatus lStatus;
    if (lCache->OpenFileForRead(&lStatus))
    {
        const unsigned int lSamples = lCache->GetSampleCount(&lStatus);
        const EkzUInt64 lValues = lCache->GetPointCount(&lStatus);
        lCache->GetFrameStartOffset(&lStatus);
        lCache->GetSamplingFrameRate(&lStatus);
        lCache->GetCacheTimePerFrame(&lStatus);
        lCache->GetChannelCount(&lStatus);
        const unsigned int lPoints = static_cast<unsigned int>(lValues / 3);
        const unsigned int lLast = lSamples ? lSamples - 1 : 0;
        // The caller's buffer is the caller's to size: only sizes a test can afford are asked for.
        if (lPoints <= kMaxPoints)
        {
            std::vector<double> lFrame(static_cast<size_t>(lPoints) * 3);
            for (unsigned int lIndex : {0u, lLast})
                lCache->Read(lIndex, lFrame.data(), lPoints, &lStatus);
        }
        for (unsigned int lIndex : {0u, lLast})
        {
            EkzTime lTime;
            lTime.SetFrame(lIndex);
            float* lFloats = nullptr;
            unsigned int lCount = 0;
            if (lCache->Read(&lFloats, lCount, lTime) && lCount)
            {
                volatile float lSum = lFloats[0] + lFloats[lCount - 1];
                (void)lSum;
            }
        }
        lCache->CloseFile(&lStatus);
    }
    return 0;
}
