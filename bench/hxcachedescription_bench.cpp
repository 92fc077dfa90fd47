// Opening a point cache's XML description of 10,000 and 100,000 channels, against the XML
// parser's own tree parse of the same two files, in the same run. The parse itself grows a
// little faster than the file; the open must not grow faster than 12 times for 10 times the
// channels, or than 1.5 times the parse's own growth where that is larger ("growth_aim").
#include "hx/hxCache/hxCacheFileAccessor.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace
{
const int kSmall = 10000;
const int kLarge = 100000;

// A one-file description of pCount channels, written once per size.
const std::string& Description(int pCount)
{
    static std::string sPaths[2];
    std::string& lPath = sPaths[pCount == kSmall ? 0 : 1];
    if (lPath.empty())
    {
        std::string lText = "<?xml version=\"1.0\"?>\n<Halvoran_Cache_File>\n"
                            "<cacheType Type=\"OneFile\" Format=\"tcc\"/>\n<time Range=\"250-2500\"/>\n"
                            "<cacheTimePerFrame TimePerFrame=\"250\"/>\n<cacheVersion Version=\"2.0\"/>\n<Channels>\n";
        for (int i = 0; i < pCount; ++i)
        {
            const std::string lNumber = std::to_string(i);
            lText += "<channel" + lNumber + " ChannelName=\"rig:body|mesh_" + lNumber +
                     "Shape\" ChannelType=\"FloatVectorArray\" ChannelInterpretation=\"positions\" "
                     "SamplingType=\"Regular\" SamplingRate=\"250\" StartTime=\"250\" EndTime=\"2500\"/>\n";
        }
        lText += "</Channels>\n</Halvoran_Cache_File>\n";
        lPath = EkzBench::WriteTempDocument(("hx-description-" + std::to_string(pCount)).c_str(), ".xml", lText);
    }
    return lPath;
}

// The best of three opens of the description, in seconds; 0 when one fails or loses channels.
double OpenSeconds(int pCount)
{
    const std::string& lPath = Description(pCount);
    const std::string lFolder = lPath.substr(0, lPath.rfind('/') + 1);
    const std::string lBase = lPath.substr(lFolder.size(), lPath.size() - lFolder.size() - 4);
    double lBest = 1e30;
    for (int i = 0; i < 3; ++i)
    {
        hxCacheFileAccessor* lAccessor = hxCacheFileAccessor::createHxCacheFileAccessor();
        lAccessor->ref();
        const auto lStart = std::chrono::steady_clock::now();
        const bool lRead =
            lAccessor->readDescriptionFile(hxString::IString(lBase.c_str(), hxString::kUTF8), hxString::IString(lFolder.c_str(), hxString::kUTF8));
        lBest = std::min(lBest, EkzBench::Seconds(lStart));
        const bool lAll = lRead && lAccessor->numChannels() == static_cast<unsigned int>(pCount);
        lAccessor->unref();
        if (!lAll)
            return 0.0;
    }
    return lBest;
}

// The parser's tree parse with the reader's own options.
double TreeParseSeconds(int pCount)
{
    const std::string& lPath = Description(pCount);
    double lBest = 1e30;
    for (int i = 0; i < 3; ++i)
    {
        const auto lStart = std::chrono::steady_clock::now();
        xmlFreeDoc(xmlReadFile(lPath.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
        lBest = std::min(lBest, EkzBench::Seconds(lStart));
    }
    return lBest;
}

void BM_OpenDescription(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    double lOpen = 0.0;
    double lParse = 0.0;
    for (auto _ : pState)
    {
        lOpen = OpenSeconds(lCount);
        lParse = TreeParseSeconds(lCount);
        if (lOpen <= 0.0)
            pState.SkipWithError("the description did not open with all its channels");
    }
    pState.counters["open_s"] = lOpen;
    pState.counters["tree_parse_s"] = lParse;
    pState.counters["open_over_tree_parse"] = EkzBench::Ratio(lOpen, lParse);
}
BENCHMARK(BM_OpenDescription)->Arg(kSmall)->Arg(kLarge)->Iterations(1)->Unit(benchmark::kMillisecond);

// The growth from 10,000 to 100,000 channels of the open and of the tree parse.
void BM_OpenDescriptionGrowth(benchmark::State& pState)
{
    double lOpenGrowth = 0.0;
    double lParseGrowth = 0.0;
    for (auto _ : pState)
    {
        lOpenGrowth = EkzBench::Ratio(OpenSeconds(kLarge), OpenSeconds(kSmall));
        lParseGrowth = EkzBench::Ratio(TreeParseSeconds(kLarge), TreeParseSeconds(kSmall));
    }
    const double lAim = std::max(12.0, 1.5 * lParseGrowth);
    pState.counters["open_growth"] = lOpenGrowth;
    pState.counters["tree_parse_growth"] = lParseGrowth;
    pState.counters["growth_aim"] = lAim;
    pState.counters["within_aim"] = lOpenGrowth > 0.0 && lOpenGrowth <= lAim ? 1.0 : 0.0;
}
BENCHMARK(BM_OpenDescriptionGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
