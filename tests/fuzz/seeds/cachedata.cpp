// Seeds of the cachedata target: data files of both flavours written by the library itself, a
// header alone and records of every array kind.
#include "../seedwriters.h"

#include "hx/hxCache/hxCacheFileIffIO.h"

#include <string>
#include <vector>

namespace
{
// Stops at the first call that fails. With pRecords at 0 the file holds the header alone, and a
// failing close counts as a failed seed.
bool WriteOne(const std::string& pPath, const char* pFormat, int pRecords)
{
    hxCacheFileIffIO lOut(hxCacheFileIO::eWrite, hxString::IString(pFormat, hxString::kUTF8));
    if (!lOut.open(hxString::IString(pPath.c_str(), hxString::kLocale)) ||
        !lOut.writeHeader(hxString::IString(L"0.1"), 0, 1))
        return false;
    // Six numbers serve both uses, as six scalars or as two vectors of three, which is why the
    // vector calls pass 2 and the plain ones 6.
    const std::vector<double> lDoubles = {1.0, -2.5, 3.25, 4.0, 5.5, 6.0};
    const std::vector<float> lFloats = {1.0f, -2.5f, 3.25f, 4.0f, 5.5f, 6.0f};
    const std::vector<int> lInts = {1, -2, 3};
    for (int i = 0; i < pRecords; ++i)
    {
        // Each name goes before the array it labels, and all five arrays sit in one chunk with its
        // time: 0, 250 and 500 for three records.
        const bool lOk = lOut.beginWriteChunk() && lOut.writeTime(250 * i) &&
                         lOut.writeChannelName(hxString::IString(L"points")) &&
                         lOut.writeFloatVectorArray(lFloats.data(), 2) &&
                         lOut.writeChannelName(hxString::IString(L"weights")) &&
                         lOut.writeFloatArray(lFloats.data(), 6) &&
                         lOut.writeChannelName(hxString::IString(L"ids")) && lOut.writeInt32Array(lInts.data(), 3) &&
                         lOut.writeChannelName(hxString::IString(L"values")) &&
                         lOut.writeDoubleArray(lDoubles.data(), 6) &&
                         lOut.writeChannelName(hxString::IString(L"normals")) &&
                         lOut.writeDoubleVectorArray(lDoubles.data(), 2) && lOut.endWriteChunk();
        if (!lOk)
            return false;
    }
    return lOut.close();
}

bool WriteCacheDataSeeds(const std::string& pFolder, int& pWritten)
{
    for (const char* lFormat : {"tcc", "tcx"})
    {
        // Two formats with two record counts make four files, from cachedata-tcc-0.mc to
        // cachedata-tcx-3.mc. The library writes them, so the count goes up here.
        for (int lRecords : {0, 3})
        {
            if (!WriteOne(pFolder + "/cachedata-" + lFormat + "-" + std::to_string(lRecords) + ".mc", lFormat,
                          lRecords))
                return false;
            ++pWritten;
        }
    }
    return true;
}
} // namespace

EKZ_SEED_WRITER(cachedata, WriteCacheDataSeeds);
