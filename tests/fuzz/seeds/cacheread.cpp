// Seeds of the cacheread target: one-file data files written by the library itself, with every
// record, with one left out and with a channel missing from a record.
#include "../seedwriters.h"

#include "hx/hxCache/hxCacheFileIffIO.h"

#include <string>
#include <vector>

namespace
{
bool WriteOne(const std::string& pPath, const std::vector<int>& pTimes, bool pSkipIds)
{
    hxCacheFileIffIO lOut(hxCacheFileIO::eWrite, hxString::IString(L"tcc"));
    if (!lOut.open(hxString::IString(pPath.c_str(), hxString::kLocale)) ||
        !lOut.writeHeader(hxString::IString(L"0.1"), 0, 1))
        return false;
    const std::vector<float> lFloats = {1.0f, -2.5f, 3.25f, 4.0f, 5.5f, 6.0f};
    const std::vector<int> lInts = {1, -2};
    for (int lTime : pTimes)
    {
        bool lOk = lOut.beginWriteChunk() && lOut.writeTime(lTime) &&
                   lOut.writeChannelName(hxString::IString(L"points")) &&
                   lOut.writeFloatVectorArray(lFloats.data(), 2);
        // Leaves ids out of the record at 250 alone; the records at 0 and 500 keep it, so the
        // channel exists in the file but has a hole.
        if (!pSkipIds || lTime != 250)
            lOk = lOk && lOut.writeChannelName(hxString::IString(L"ids")) && lOut.writeInt32Array(lInts.data(), 2);
        // The chunk is ended after all its writes worked; a failure returns at once, without the
        // call to close.
        if (!lOk || !lOut.endWriteChunk())
            return false;
    }
    return lOut.close();
}

bool WriteCacheReadSeeds(const std::string& pFolder, int& pWritten)
{
    // The times are steps of 250. gap has no record at 250, so neither channel has data there;
    // noids has that record with its points but no ids.
    const struct
    {
        const char* mName;
        std::vector<int> mTimes;
        bool mSkipIds;
    } kSeeds[] = {{"all", {0, 250, 500}, false}, {"gap", {0, 500}, false}, {"noids", {0, 250, 500}, true}};
    for (const auto& lSeed : kSeeds)
    {
        if (!WriteOne(pFolder + "/cacheread-" + lSeed.mName + ".tc", lSeed.mTimes, lSeed.mSkipIds))
            return false;
        ++pWritten;
    }
    return true;
}
} // namespace

EKZ_SEED_WRITER(cacheread, WriteCacheReadSeeds);
