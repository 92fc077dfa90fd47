// EkzString against std::string on the operations names and paths use most.
#include "ekzsdk/core/base/ekzstring.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// The loops below pick a word with i % 5, so that modulus has to change whenever a word is added
// or removed. Sixty-four appends make twelve full rounds of 57 characters and then the first four
// words, 740 characters in all.
const char* const kWords[] = {"RootNode", "Lcl Translation", "DiffuseColor", "Model::Character|Hips", "a"};

void BM_EkzStringConcat(benchmark::State& pState)
{
    for (auto _ : pState)
    {
        // Built inside the loop, so every iteration pays for growth from an empty string and for
        // the release at the end.
        EkzString lText;
        for (int i = 0; i < 64; ++i)
            lText += kWords[i % 5];
        benchmark::DoNotOptimize(lText.Buffer());
    }
}

void BM_StdStringConcat(benchmark::State& pState)
{
    for (auto _ : pState)
    {
        std::string lText;
        for (int i = 0; i < 64; ++i)
            lText += kWords[i % 5];
        benchmark::DoNotOptimize(lText.data());
    }
}

void BM_EkzStringCopyAndCompare(benchmark::State& pState)
{
    // At 27 characters the text exceeds the inline buffer of the common std::string
    // implementations, so the std::string copy below has to allocate. The copy equals its source,
    // which means the comparison cannot stop early at a differing character.
    const EkzString lSource("Model::Character|Hips|Spine");
    for (auto _ : pState)
    {
        EkzString lCopy(lSource);
        benchmark::DoNotOptimize(lCopy == lSource);
    }
}

void BM_StdStringCopyAndCompare(benchmark::State& pState)
{
    const std::string lSource("Model::Character|Hips|Spine");
    for (auto _ : pState)
    {
        std::string lCopy(lSource);
        benchmark::DoNotOptimize(lCopy == lSource);
    }
}

void BM_EkzStringReplaceAll(benchmark::State& pState)
{
    for (auto _ : pState)
    {
        // The text is made anew each iteration because the replacement uses up its separators: 15
        // bars become 15 pairs of colons, and 31 characters grow to 46.
        EkzString lText("a|b|c|d|e|f|g|h|i|j|k|l|m|n|o|p");
        lText.ReplaceAll("|", "::");
        benchmark::DoNotOptimize(lText.Buffer());
    }
}

void BM_StdStringReplaceAll(benchmark::State& pState)
{
    for (auto _ : pState)
    {
        std::string lText("a|b|c|d|e|f|g|h|i|j|k|l|m|n|o|p");
        // Stepping by 2 resumes the search after the inserted pair. The first bar is at 1, the
        // search goes on from 3 and finds the next one at 4.
        for (size_t lPos = 0; (lPos = lText.find('|', lPos)) != std::string::npos; lPos += 2)
            lText.replace(lPos, 1, "::");
        benchmark::DoNotOptimize(lText.data());
    }
}
} // namespace

BENCHMARK(BM_StdStringConcat);
BENCHMARK(BM_EkzStringConcat);
BENCHMARK(BM_StdStringCopyAndCompare);
BENCHMARK(BM_EkzStringCopyAndCompare);
BENCHMARK(BM_StdStringReplaceAll);
BENCHMARK(BM_EkzStringReplaceAll);
