// Seeds of the cachexml target: descriptions written by the library itself (both layouts,
// regular and irregular channels, extra texts) and a few hand-made variants.
#include "../seedwriters.h"

#include "hx/hxCache/hxCacheDescriptionIO.h"

#include <string>

namespace
{
bool WriteCacheXmlSeeds(const std::string& pFolder, int& pWritten)
{
    // Both layouts get the same content, so the two files differ just in what the cache type
    // changes.
    for (int lLayout = 1; lLayout <= 2; ++lLayout)
    {
        const std::string lPath = pFolder + "/cachexml-layout" + std::to_string(lLayout) + ".xml";
        hxCacheDescriptionIO lOut(hxString::IString(lPath.c_str(), hxString::kUTF8));
        lOut.setCacheType(lLayout);
        lOut.setStartEnd(250, 2500);
        lOut.setCacheFileVersion(hxString::IString(L"2.0"));
        lOut.addHeaderInfo(hxString::IString(L"written for the fuzzer"));
        // points repeats the 250 to 2500 of setStartEnd, while weights ends at 700 and so covers a
        // different span than the file.
        lOut.addChannel(hxString::IString(L"points"), 6, hxString::IString(L"Points"), 0, 250, 250, 2500);
        lOut.addChannel(hxString::IString(L"weights"), 4, hxString::IString(L"weight"), 1, 0, 0, 700);
        if (!lOut.writeFile())
            return false;
        ++pWritten;
    }
    // The hand-made text has a channel element called x, an empty interpretation and an EndTime of
    // 9 outside the Range of 0-1. WriteTextSeed is handed the counter, and its result becomes that
    // of the whole function.
    return WriteTextSeed(pFolder + "/cachexml-other-root.xml",
                         "<?xml version=\"1.0\"?><Tavel_Cache_File><cacheType Type=\"OneFile\" Format=\"tcx\"/>"
                         "<time Range=\"0-1\"/><Channels><x ChannelName=\"a\" ChannelType=\"Double\" "
                         "ChannelInterpretation=\"\" SamplingType=\"Irregular\" SamplingRate=\"1\" StartTime=\"0\" "
                         "EndTime=\"9\"/></Channels></Tavel_Cache_File>",
                         pWritten);
}
} // namespace

EKZ_SEED_WRITER(cachexml, WriteCacheXmlSeeds);
