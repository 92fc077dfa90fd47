// Fuzz target: the input as a point cache's data file of sniffed flavour: header, records,
// channel names, sizes and arrays of every kind, and time searches.
#include "hx/hxCache/hxCacheFileIffIO.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    // Built once per process; the process id keeps parallel runs from overwriting each other's
    // file.
    static const std::string sPath = (std::filesystem::temp_directory_path() /
                                      ("fuzz-cachedata-" + std::to_string(static_cast<long>(::getpid())) + ".mc"))
                                         .string();
    FILE* lFile = std::fopen(sPath.c_str(), "wb");
    if (!lFile)
        return 0;
    // An empty input passes, since zero bytes written equals pSize, and is opened as an empty
    // file.
    const bool lWritten = std::fwrite(pData, 1, pSize, lFile) == pSize;
    std::fclose(lFile);
    if (!lWritten)
        return 0;

    hxCacheFileIffIO lIn(hxCacheFileIO::eRead, hxString::IString());
    if (lIn.open(hxString::IString(sPath.c_str(), hxString::kLocale)))
    {
        std::vector<int> lTimes;
        // Stops at the first record that can't be begun, or after 64, so that a long file can't
        // stall the run.
        for (int lRecord = 0; lRecord < 64 && lIn.beginReadChunk(); ++lRecord)
        {
            int lTime = 0;
            if (lIn.readTime(lTime))
                lTimes.push_back(lTime);
            for (int lChannel = 0; lChannel < 64; ++lChannel)
            {
                hxString::IString lName;
                if (!lIn.readChannelName(lName))
                    break;
                const unsigned int lCount = lIn.readArraySize();
                // The count comes from the file, so it is checked before it sizes the buffer.
                if (lCount > (1u << 16))
                    break;
                // Sized for the widest kind, three doubles per element, and the extra one keeps
                // the buffer non-empty: a count of 2 gives 7 doubles, a count of 0 gives 1.
                std::vector<double> lValues(static_cast<size_t>(lCount) * 3 + 1);
                // The kinds are tried in turn until one succeeds, all into the same buffer. If
                // none does, the channel loop ends.
                const bool lRead = lIn.readFloatVectorArray(reinterpret_cast<float*>(lValues.data()), lCount) ||
                                   lIn.readFloatArray(reinterpret_cast<float*>(lValues.data()), lCount) ||
                                   lIn.readInt32Array(reinterpret_cast<int*>(lValues.data()), lCount) ||
                                   lIn.readDoubleArray(lValues.data(), lCount) ||
                                   lIn.readDoubleVectorArray(lValues.data(), lCount);
                if (!lRead)
                    break;
            }
            // Reached after every break above too, so each begun record is ended.
            lIn.endReadChunk();
        }
        int lFound = 0;
        for (int lTime : lTimes)
            lIn.findTime(lTime, lFound);
        // Searches for a time that need not be in the file.
        lIn.findTime(-1, lFound);
        // The channel is looked up only once a time was found. Without any recorded time, 0 is
        // searched for.
        if (lIn.findTime(lTimes.empty() ? 0 : lTimes.front(), lFound))
            lIn.findChannelName(hxString::IString(L"points"));
        lIn.close();
    }
    std::remove(sPath.c_str());
    return 0;
}
