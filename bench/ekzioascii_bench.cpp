// ASCII native arrays against a plain text-conversion loop in the same run.
//
// 10,000,000 doubles or ints are written as one ASCII array through the field writer into a
// memory file, set against a std::to_chars loop writing the same values as comma-separated text
// into a block; the file is read back (opened from memory and the array read through the field
// reader), set against a std::from_chars loop over that comma-separated text.
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/ekzio.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
const int kCount = 10000000;

// Values shaped like geometry: coordinates with full precision and polygon vertex indices.
template <typename T> const std::vector<T>& Values();
template <> const std::vector<double>& Values<double>()
{
    // Filled on the first call and shared by reference afterwards. The sine gives most values a
    // long fraction, so the conversion has to deal with many digits instead of short round
    // numbers.
    static std::vector<double> sValues = []
    {
        std::vector<double> lValues(kCount);
        for (int i = 0; i < kCount; ++i)
            lValues[static_cast<size_t>(i)] = std::sin(i * 0.001) * 100.0 + (i % 3) * 0.25;
        return lValues;
    }();
    return sValues;
}
template <> const std::vector<int>& Values<int>()
{
    // The values start 0, 1, 3, -2, 2, 3, 5, -4. Every fourth is a complement, so the text
    // contains minus signs, and the number of digits grows along the array.
    static std::vector<int> sValues = []
    {
        std::vector<int> lValues(kCount);
        for (int i = 0; i < kCount; ++i)
            lValues[static_cast<size_t>(i)] = (i % 4 == 3) ? ~(i / 2) : i / 2 + (i % 4);
        return lValues;
    }();
    return sValues;
}

void WriteArray(EkzIO& pIO, const std::vector<double>& pValues)
{
    pIO.FieldWriteArrayD(static_cast<int>(pValues.size()), pValues.data());
}
void WriteArray(EkzIO& pIO, const std::vector<int>& pValues)
{
    pIO.FieldWriteArrayI(static_cast<int>(pValues.size()), pValues.data());
}
// The unnamed pointer parameter is not read. It only selects the overload, because the element
// type otherwise appears in nothing but the return type, and C++ cannot overload on that.
const double* ReadArray(EkzIO& pIO, int& pCount, const double*)
{
    return pIO.FieldReadArrayD(pCount);
}
const int* ReadArray(EkzIO& pIO, int& pCount, const int*)
{
    return pIO.FieldReadArrayI(pCount);
}

// The ASCII file of one array; empty when the write failed.
template <typename T> std::vector<unsigned char> WriteFile()
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 7700;
    std::vector<unsigned char> lOut;
    // The first false asks for an ASCII file. The memory file starts from a one-byte block, and
    // the finished block comes back from ProjectClose as lResult, which is copied and then freed
    // here.
    if (!lIO.ProjectCreate(EkzMalloc(1), 0, nullptr, false, false, &lInfo))
        return lOut;
    lIO.FieldWriteBegin("Array");
    WriteArray(lIO, Values<T>());
    lIO.FieldWriteEnd();
    void* lResult = nullptr;
    size_t lSize = 0;
    lIO.ProjectClose(&lResult, &lSize);
    if (lStatus && lResult)
        lOut.assign(static_cast<unsigned char*>(lResult), static_cast<unsigned char*>(lResult) + lSize);
    EkzFree(lResult);
    return lOut;
}

// The baseline's text: the values separated by commas.
template <typename T> size_t ToChars(const std::vector<T>& pValues, std::vector<char>& pText)
{
    // pText.size() is the room available on entry, and the return value is the part used. The text
    // ends with a comma after the last value too, which the loop in BM_FromCharsLoop depends on.
    char* lOut = pText.data();
    char* const lEnd = pText.data() + pText.size();
    for (const T& lValue : pValues)
    {
        // Without a precision argument to_chars writes the shortest text that reads back to the
        // same value. For a double that is at most 24 characters, 25 with the comma, so the 32
        // bytes per value that callers provide are enough.
        lOut = std::to_chars(lOut, lEnd, lValue).ptr;
        *lOut++ = ',';
    }
    return static_cast<size_t>(lOut - pText.data());
}

template <typename T> void BM_AsciiWrite(benchmark::State& pState)
{
    size_t lBytes = 0;
    for (auto _ : pState)
    {
        // Creating, writing, closing and freeing the memory file are all part of each pass.
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        lIO.Ekz7Support(true);
        EkzIOFileHeaderInfo lInfo;
        lInfo.mFileVersion = 7700;
        if (!lIO.ProjectCreate(EkzMalloc(1), 0, nullptr, false, false, &lInfo))
        {
            pState.SkipWithError("cannot create");
            break;
        }
        lIO.FieldWriteBegin("Array");
        WriteArray(lIO, Values<T>());
        lIO.FieldWriteEnd();
        // Taken while the stream is still open, so anything ProjectClose adds is not in
        // file_bytes.
        lBytes = static_cast<size_t>(lIO.GetTopStream()->Tell());
        void* lResult = nullptr;
        size_t lSize = 0;
        lIO.ProjectClose(&lResult, &lSize);
        EkzFree(lResult);
        // Tested after closing, so errors from the write and from finishing the file are both
        // caught.
        if (!lStatus)
        {
            pState.SkipWithError("write failed");
            break;
        }
    }
    pState.SetItemsProcessed(static_cast<int64_t>(pState.iterations()) * kCount);
    pState.counters["file_bytes"] = static_cast<double>(lBytes);
}

template <typename T> void BM_ToCharsLoop(benchmark::State& pState)
{
    // 10,000,000 * 32 bytes is 320 MB, allocated once and reused, so the loop itself allocates
    // nothing for its output.
    std::vector<char> lText(static_cast<size_t>(kCount) * 32);
    size_t lBytes = 0;
    for (auto _ : pState)
    {
        lBytes = ToChars(Values<T>(), lText);
        benchmark::DoNotOptimize(lText.data());
        benchmark::ClobberMemory();
    }
    pState.SetItemsProcessed(static_cast<int64_t>(pState.iterations()) * kCount);
    pState.counters["text_bytes"] = static_cast<double>(lBytes);
}

template <typename T> void BM_AsciiRead(benchmark::State& pState)
{
    std::vector<unsigned char> lFile = WriteFile<T>();
    for (auto _ : pState)
    {
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        lIO.Ekz7Support(true);
        // An empty vector means WriteFile failed and is tested first, so there is no attempt to
        // open it. The file itself was written once, before timing.
        if (lFile.empty() || !lIO.ProjectOpen(lFile.data(), lFile.size(), nullptr, false, true, nullptr) ||
            !lIO.FieldReadBegin("Array"))
        {
            pState.SkipWithError("unreadable file");
            break;
        }
        int lCount = 0;
        const T* lValues = ReadArray(lIO, lCount, static_cast<const T*>(nullptr));
        // The count is compared first so that the last index is valid. The last value must match
        // exactly, for doubles as well, so the text has to carry enough digits for a lossless
        // round trip.
        if (lCount != kCount || lValues[kCount - 1] != Values<T>()[kCount - 1])
        {
            pState.SkipWithError("array not read back");
            break;
        }
        benchmark::DoNotOptimize(lValues[lCount - 1]);
    }
    pState.SetItemsProcessed(static_cast<int64_t>(pState.iterations()) * kCount);
    pState.counters["file_bytes"] = static_cast<double>(lFile.size());
}

template <typename T> void BM_FromCharsLoop(benchmark::State& pState)
{
    std::vector<char> lText(static_cast<size_t>(kCount) * 32);
    // ToChars runs before the resize, so it still sees the full room. The vector is then cut to
    // the text actually written, and its end becomes the limit for parsing.
    lText.resize(ToChars(Values<T>(), lText));
    std::vector<T> lOut(static_cast<size_t>(kCount));
    for (auto _ : pState)
    {
        const char* lIn = lText.data();
        const char* const lEnd = lText.data() + lText.size();
        // from_chars stops at the comma and the + 1 steps over it: for "12,-3," it reads 12, moves
        // to '-', reads -3 and ends at the end of the text. The loop is driven by lOut, which has
        // as many elements as values were written.
        for (T& lValue : lOut)
            lIn = std::from_chars(lIn, lEnd, lValue).ptr + 1;
        benchmark::DoNotOptimize(lOut.data());
        benchmark::ClobberMemory();
    }
    pState.SetItemsProcessed(static_cast<int64_t>(pState.iterations()) * kCount);
}
} // namespace

// Each field-layer benchmark is followed by its baseline for the same element type, so the two
// rows to compare stand next to each other in the results.
BENCHMARK_TEMPLATE(BM_AsciiWrite, double)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ToCharsLoop, double)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_AsciiWrite, int)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ToCharsLoop, int)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_AsciiRead, double)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FromCharsLoop, double)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_AsciiRead, int)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FromCharsLoop, int)->Unit(benchmark::kMillisecond);
