// Fuzz target: the input as the one data file of a cache with a fixed description; opening,
// channel times, lengths and reads at every data time and between them, on both read paths.
#include "hx/hxCache/hxCacheFileAccessor.h"
#include "hx/hxCache/hxCacheFileInterface.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A folder holding a cache "fz" written once: a FloatVectorArray channel and an Int32Array one.
const std::string& Folder()
{
    // The initialiser runs once per process, on the first call, and the folder path keeps its
    // trailing slash because callers append file names to it.
    static const std::string sFolder = [] {
        const std::filesystem::path lPath = std::filesystem::temp_directory_path() /
                                            ("fuzz-cacheread-" + std::to_string(static_cast<long>(::getpid())));
        std::filesystem::create_directories(lPath);
        const std::string lFolder = lPath.string() + "/";
        hxCacheFileInterface lCache;
        unsigned int lPoints = 0;
        unsigned int lIds = 0;
        if (lCache.initFileWrite(lFolder.c_str(), "fz", 0, "tcc", 250) &&
            lCache.addChannel("points", "positions", hxCacheData::eFloatVectorArray, lPoints) &&
            lCache.addChannel("ids", "ids", hxCacheData::eInt32Array, lIds))
        {
            // Six floats make two vectors: the length passed below counts elements, not floats,
            // and so is 2 for both channels.
            const float lValues[6] = {1, 2, 3, 4, 5, 6};
            const int lIdValues[2] = {1, 2};
            for (int lTime : {0, 250, 500})
            {
                lCache.beginWriteAtTime(lTime);
                lCache.addArrayData(lPoints, lTime, lValues, 2);
                lCache.addArrayData(lIds, lTime, lIdValues, 2);
                lCache.endWriteAtTime();
            }
            lCache.endFileWrite();
        }
        return lFolder;
    }();
    return sFolder;
}

// When the length is unknown or above 65536, the data is still asked for with a length of 2, so
// the read's own handling of such a time is exercised as well. The buffer holds three doubles per
// element plus one, 7 for a length of 2, which is room enough for either channel's type.
void ReadAt(hxCacheFileInterface& pCache, unsigned int pChannel, int pTime)
{
    unsigned int lLength = 0;
    if (!pCache.getArrayLengthAtTime(pChannel, pTime, lLength) || lLength > (1u << 16))
        lLength = 2;
    std::vector<double> lBuffer(static_cast<size_t>(lLength) * 3 + 1);
    void* lData = lBuffer.data();
    pCache.getArrayDataAtTime(pChannel, pTime, lData, lLength);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    // Folder() must run first: it writes the description and a valid data file, which the input
    // then replaces. Each later input overwrites the same file.
    const std::string lData = Folder() + "fz.tc";
    FILE* lFile = std::fopen(lData.c_str(), "wb");
    if (!lFile)
        return 0;
    const bool lWritten = std::fwrite(pData, 1, pSize, lFile) == pSize;
    std::fclose(lFile);
    if (!lWritten)
        return 0;
    // Each pass opens the cache anew, so nothing read by the first is reused by the second.
    for (bool lMultiChannel : {false, true})
    {
        hxCacheFileInterface lCache;
        // The description and data are the same for both passes, so a failed open ends the loop.
        if (!lCache.initFileRead("fz", Folder().c_str()))
            break;
        lCache.setOptimizeMultiChannelRead(lMultiChannel);
        for (unsigned int lChannel = 0; lChannel < lCache.numChannels(); ++lChannel)
        {
            // The second channel is read as an irregular one: its times come from the file.
            if (lChannel == 1)
                lCache.accessor()->setChannelSamplingType(lChannel, hxCacheChannel::eIrregular);
            // Interpolation changes along with the read path: linear with the option off,
            // Catmull-Rom with it on.
            lCache.accessor()->setChannelInterpolation(lChannel, lMultiChannel ? hxCacheChannel::eCatmullRom
                                                                                : hxCacheChannel::eLinear);
            const unsigned int lCount = lCache.getDataCount(lChannel);
            // The count comes from the cache being read, so at most 64 times per channel are
            // visited.
            for (unsigned int i = 0; i < lCount && i < 64; ++i)
            {
                int lTime = 0;
                if (!lCache.getDataTime(lChannel, i, lTime))
                    break;
                ReadAt(lCache, lChannel, lTime);
                // Half of the 250 between the times written in Folder(): after a read at 250 this
                // one asks for 375, between two samples.
                ReadAt(lCache, lChannel, lTime + 125);
            }
            // Lies before the times written in Folder(), and is asked for even when the channel
            // reports no data times.
            ReadAt(lCache, lChannel, -1000);
        }
        lCache.getDataFileCount();
    }
    return 0;
}
