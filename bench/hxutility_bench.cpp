// The point-cache library's hash over 64 MB against the standard library's string hash, and
// IString UTF-8 round trips of a million names against bare iconv calls doing the same work.
#include "hx/Base/Utility/hxhash.h"
#include "hx/Base/Utility/hxstring.h"

#include <benchmark/benchmark.h>

#include <iconv.h>

#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// Each benchmark and its counterpart read the same input, which a function-local static builds on
// the first call, before the timed loop starts. The hash pair reports bytes per second over one
// large buffer. The text pair adds up the encoded sizes of all names, so every conversion feeds a
// result that is kept.
const std::string& bytes()
{
    static const std::string sBytes = []
    {
        std::string lBytes(64u << 20, '\0');
        std::mt19937 lRandom(7);
        // Each draw keeps only its low byte. The generator's sequence is fixed by the standard, so
        // the seed gives the same bytes everywhere.
        for (char& c : lBytes)
            c = static_cast<char>(lRandom());
        return lBytes;
    }();
    return sBytes;
}

const std::vector<std::string>& names()
{
    static const std::vector<std::string> sNames = []
    {
        std::vector<std::string> lNames;
        lNames.reserve(1000000);
        // The accented letter takes two bytes, so the first name has 23 bytes but 22 characters
        // and a conversion cannot pass as a plain copy. The underscore ends the hex escape.
        for (int i = 0; i < 1000000; ++i)
            lNames.push_back("Character_" + std::to_string(i) + "_caf\xc3\xa9_Frame");
        return lNames;
    }();
    return sNames;
}

void BM_HxHash64MB(benchmark::State& pState)
{
    const std::string& lBytes = bytes();
    for (auto _ : pState)
        benchmark::DoNotOptimize(hx::hashfunction(lBytes.data(), lBytes.size()));
    pState.SetBytesProcessed(static_cast<int64_t>(pState.iterations()) * static_cast<int64_t>(lBytes.size()));
}

void BM_StdHash64MB(benchmark::State& pState)
{
    const std::string& lBytes = bytes();
    for (auto _ : pState)
        benchmark::DoNotOptimize(std::hash<std::string_view>()(lBytes));
    pState.SetBytesProcessed(static_cast<int64_t>(pState.iterations()) * static_cast<int64_t>(lBytes.size()));
}

void BM_IStringUtf8RoundTrip(benchmark::State& pState)
{
    const std::vector<std::string>& lNames = names();
    for (auto _ : pState)
    {
        std::size_t lTotal = 0;
        for (const std::string& lName : lNames)
        {
            const hxString::IString lText(lName.c_str(), hxString::kUTF8);
            lTotal += lText.asUTF8StoreSize();
        }
        benchmark::DoNotOptimize(lTotal);
    }
}

// Each name decoded to wide text and encoded back through converters kept open, the buffers
// sized from the input as a careful direct caller would.
void BM_IconvUtf8RoundTrip(benchmark::State& pState)
{
    const std::vector<std::string>& lNames = names();
    // iconv_open takes the target encoding first. Storing UCS-4LE in wchar_t counts on a
    // four-byte, little-endian wchar_t.
    iconv_t lToWide = iconv_open("UCS-4LE", "UTF-8");
    iconv_t lToUtf8 = iconv_open("UTF-8", "UCS-4LE");
    std::vector<wchar_t> lWide;
    std::string lBack;
    for (auto _ : pState)
    {
        std::size_t lTotal = 0;
        for (const std::string& lName : lNames)
        {
            // UTF-8 never decodes to more characters than it has bytes, so the output cannot run
            // out of room.
            lWide.resize(lName.size() + 1);
            char* lIn = const_cast<char*>(lName.data());
            std::size_t lInLeft = lName.size();
            char* lOut = reinterpret_cast<char*>(lWide.data());
            std::size_t lOutLeft = lWide.size() * sizeof(wchar_t);
            iconv(lToWide, &lIn, &lInLeft, &lOut, &lOutLeft);
            // iconv lowers lOutLeft as it writes, so the difference is what was written: a 23-byte
            // name gets 96 bytes of room, leaves 8 and yields 22 units.
            const std::size_t lUnits = (lWide.size() * sizeof(wchar_t) - lOutLeft) / sizeof(wchar_t);
            // Four bytes is the most a character takes in UTF-8, so 22 units get 89 bytes.
            lBack.resize(lUnits * 4 + 1);
            lIn = reinterpret_cast<char*>(lWide.data());
            // Only the units written are fed back, not the spare end of the buffer.
            lInLeft = lUnits * sizeof(wchar_t);
            lOut = &lBack[0];
            lOutLeft = lBack.size();
            iconv(lToUtf8, &lIn, &lInLeft, &lOut, &lOutLeft);
            // Bytes written plus one: 89 - 66 + 1 = 24 for the first name.
            lTotal += lBack.size() - lOutLeft + 1;
        }
        benchmark::DoNotOptimize(lTotal);
    }
    // Closed only after the last pass, since every name reuses the same pair of converters.
    iconv_close(lToWide);
    iconv_close(lToUtf8);
}
} // namespace

BENCHMARK(BM_HxHash64MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdHash64MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IStringUtf8RoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IconvUtf8RoundTrip)->Unit(benchmark::kMillisecond);
