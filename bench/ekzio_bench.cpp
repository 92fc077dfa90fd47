// Native file arrays and field lists against their baselines in the same run.
//
// Reading: a file holding one array of 1,000,000 doubles or 2,000,000 ints (8 MB raw either way)
// is opened from memory and the array read back through the field reader; compressed files are
// set against zlib's uncompress of the same compressed bytes, raw ones against a memcpy of the
// raw bytes. Writing: the same arrays written through the field writer into a memory file,
// compressed against compress2 of the raw bytes at the same level, raw against fwrite of the raw
// bytes into a temporary file. Field lists: the top level of files of 25,000 to 200,000 small
// records parsed by a field list, and opened through the file object. Large arrays: 64 MB of
// doubles in a file on disk, raw against fread and compressed against fread and uncompress of
// the same compressed bytes.
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekziofieldlist.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
const int kDoubleCount = 1000000;
const int kIntCount = 2000000;
// The version-7 writer's default level.
const int kLevel = 1;

// Values shaped like geometry: smooth coordinates and slowly growing indices.
const std::vector<double>& Doubles()
{
    // The vector is filled on the first call and then shared by reference. The benchmarks here
    // fetch it before their timed loops, so the sin() fill is not measured. The first values are
    // 0, about 0.35, about 0.7 and about 0.3: the i % 3 term adds 0, 0.25 and 0.5 in turn on top
    // of the slow sine.
    static std::vector<double> sValues = []
    {
        std::vector<double> lValues(kDoubleCount);
        for (int i = 0; i < kDoubleCount; ++i)
            lValues[i] = std::sin(i * 0.001) * 100.0 + (i % 3) * 0.25;
        return lValues;
    }();
    return sValues;
}

const std::vector<int>& Ints()
{
    // Every fourth value is the bitwise complement of i / 2 and so is negative, as in index lists
    // that mark the end of a polygon. The sequence starts 0, 1, 3, -2, 2, 3, 5, -4: for i = 3, i /
    // 2 is 1 and ~1 is -2.
    static std::vector<int> sValues = []
    {
        std::vector<int> lValues(kIntCount);
        for (int i = 0; i < kIntCount; ++i)
            lValues[i] = (i % 4 == 3) ? ~(i / 2) : i / 2 + (i % 4);
        return lValues;
    }();
    return sValues;
}

// The primary template has no body; the two specializations map the element type to the typed
// field call. Using another element type compiles but does not link until a specialization is
// added.
template <typename T> void WriteArray(EkzIO& pIO, const std::vector<T>& pValues);
template <> void WriteArray<double>(EkzIO& pIO, const std::vector<double>& pValues)
{
    pIO.FieldWriteArrayD(static_cast<int>(pValues.size()), pValues.data());
}
template <> void WriteArray<int>(EkzIO& pIO, const std::vector<int>& pValues)
{
    pIO.FieldWriteArrayI(static_cast<int>(pValues.size()), pValues.data());
}

// Writes one array into a memory file; the bytes of the file.
template <typename T> std::vector<unsigned char> WriteFile(const std::vector<T>& pValues, bool pCompress)
{
    // The constructor takes lStatus, and it is tested only after ProjectClose, so an error from
    // the field calls or from closing also counts. The compression settings and the file version
    // are set before ProjectCreate because the file is started there.
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    lIO.CompressArrays(pCompress);
    lIO.CompressLevel(kLevel);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 7700;
    std::vector<unsigned char> lOut;
    // The memory file starts from a one-byte block with a used size of 0. That block is not freed
    // here: the finished file comes back as lResult from ProjectClose, and that is the block
    // released below. An empty vector tells the caller that the write failed.
    if (!lIO.ProjectCreate(EkzMalloc(1), 0, nullptr, true, false, &lInfo))
        return lOut;
    lIO.FieldWriteBegin("Array");
    WriteArray(lIO, pValues);
    lIO.FieldWriteEnd();
    // Both stay null and zero unless ProjectClose fills them in, which is why lResult is tested
    // along with the status before anything is copied.
    void* lResult = nullptr;
    size_t lSize = 0;
    lIO.ProjectClose(&lResult, &lSize);
    if (lStatus && lResult)
        lOut.assign(static_cast<unsigned char*>(lResult), static_cast<unsigned char*>(lResult) + lSize);
    EkzFree(lResult);
    return lOut;
}

// The element count comes back through pCount. Callers look at the returned pointer only while pIO
// is still alive.
template <typename T> const T* ReadArray(EkzIO& pIO, int& pCount);
template <> const double* ReadArray<double>(EkzIO& pIO, int& pCount)
{
    return pIO.FieldReadArrayD(pCount);
}
template <> const int* ReadArray<int>(EkzIO& pIO, int& pCount)
{
    return pIO.FieldReadArrayI(pCount);
}

template <typename T> const std::vector<T>& Values();
template <> const std::vector<double>& Values<double>()
{
    return Doubles();
}
template <> const std::vector<int>& Values<int>()
{
    return Ints();
}

template <typename T> void BM_ReadArray(benchmark::State& pState)
{
    const bool lCompress = pState.range(0) != 0;
    // The file is written once, before timing. Each iteration then builds its own EkzIO, so
    // opening the file and finding the field are part of the measured time along with the array
    // itself.
    std::vector<unsigned char> lFile = WriteFile(Values<T>(), lCompress);
    const size_t lRaw = Values<T>().size() * sizeof(T);
    for (auto _ : pState)
    {
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        lIO.Ekz7Support(true);
        // The || chain keeps the order: the field is looked for only in a file that opened, and
        // the array is read only once the field has been entered.
        if (!lIO.ProjectOpen(lFile.data(), lFile.size(), nullptr, false, true, nullptr) ||
            !lIO.FieldReadBegin("Array"))
        {
            pState.SkipWithError("unreadable file");
            break;
        }
        int lCount = 0;
        const T* lValues = ReadArray<T>(lIO, lCount);
        // This check comes before lValues is indexed. With a count of 0 the index lCount - 1 would
        // be -1.
        if (static_cast<size_t>(lCount) != Values<T>().size())
        {
            pState.SkipWithError("short array");
            break;
        }
        benchmark::DoNotOptimize(lValues[lCount - 1]);
    }
    // Throughput counts the raw bytes even when the file is compressed, so compressed and raw runs
    // can be compared directly. The size actually stored is reported apart, as file_bytes.
    pState.SetBytesProcessed(static_cast<int64_t>(pState.iterations()) * static_cast<int64_t>(lRaw));
    pState.counters["file_bytes"] = static_cast<double>(lFile.size());
}

template <typename T> void BM_ZlibUncompress(benchmark::State& pState)
{
    const std::vector<T>& lValues = Values<T>();
    const uLong lRaw = static_cast<uLong>(lValues.size() * sizeof(T));
    // compressBound gives the worst-case size, so the output fits whatever the data.
    // lCompressedSize goes into compress2 as the capacity and comes out as the real length, which
    // is what the loop feeds to uncompress.
    std::vector<unsigned char> lCompressed(compressBound(lRaw));
    uLongf lCompressedSize = static_cast<uLongf>(lCompressed.size());
    compress2(lCompressed.data(), &lCompressedSize, reinterpret_cast<const Bytef*>(lValues.data()), lRaw,
              kLevel);
    std::vector<unsigned char> lOut(lRaw);
    for (auto _ : pState)
    {
        // uncompress reads this as the capacity of lOut and overwrites it with the number of bytes
        // produced, so it is set again on each pass.
        uLongf lOutSize = lRaw;
        if (uncompress(lOut.data(), &lOutSize, lCompressed.data(), lCompressedSize) != Z_OK)
        {
            pState.SkipWithError("uncompress failed");
            break;
        }
        benchmark::DoNotOptimize(lOut.data());
        benchmark::ClobberMemory();
    }
    pState.SetBytesProcessed(static_cast<int64_t>(pState.iterations()) * static_cast<int64_t>(lRaw));
    pState.counters["file_bytes"] = static_cast<double>(lCompressedSize);
}

template <typename T> void BM_Memcpy(benchmark::State& pState)
{
    const std::vector<T>& lValues = Values<T>();
    const size_t lRaw = lValues.size() * sizeof(T);
    // The vector is zero-filled here, so its pages are already touched when timing starts, and the
    // same block is reused on each pass. The loop therefore measures the copy and not the
    // allocation.
    std::vector<unsigned char> lOut(lRaw);
    for (auto _ : pState)
    {
        std::memcpy(lOut.data(), lValues.data(), lRaw);
        // DoNotOptimize lets the block's address escape and ClobberMemory makes the compiler
        // assume its contents are read. Without them the repeated identical copies could be
        // dropped.
        benchmark::DoNotOptimize(lOut.data());
        benchmark::ClobberMemory();
    }
    pState.SetBytesProcessed(static_cast<int64_t>(pState.iterations()) * static_cast<int64_t>(lRaw));
}

// Writes one array through the field writer into a memory file, or into the file pPath.
template <typename T> size_t WriteOnce(const std::vector<T>& pValues, bool pCompress, const char* pPath)
{
    // Does the same steps as WriteFile but returns a byte count instead of the file's contents, so
    // the timed loop in BM_WriteArray does not pay for copying the result out. It also prepares
    // the large files on disk. A return of 0 means failure.
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    lIO.CompressArrays(pCompress);
    lIO.CompressLevel(kLevel);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 7700;
    // A path selects the overload that writes to disk; a null path selects the memory overload,
    // started from a one-byte block as in WriteFile.
    const bool lCreated = pPath ? lIO.ProjectCreate(pPath, nullptr, true, false, &lInfo)
                                : lIO.ProjectCreate(EkzMalloc(1), 0, nullptr, true, false, &lInfo);
    if (!lCreated)
        return 0;
    lIO.FieldWriteBegin("Array");
    WriteArray(lIO, pValues);
    lIO.FieldWriteEnd();
    void* lResult = nullptr;
    size_t lSize = 0;
    // The position has to be taken while the stream is still open. It covers what was written up
    // to the end of the field; anything ProjectClose adds afterwards is not counted.
    const size_t lWritten = static_cast<size_t>(lIO.GetTopStream()->Tell());
    lIO.ProjectClose(&lResult, &lSize);
    EkzFree(lResult);
    // The status is tested after closing, so a failure while finishing the file also turns the
    // result into 0.
    return lStatus ? lWritten : 0;
}

// pState.range(0): compressed; pState.range(1): into a file rather than memory.
template <typename T> void BM_WriteArray(benchmark::State& pState)
{
    const bool lCompress = pState.range(0) != 0;
    const std::vector<T>& lValues = Values<T>();
    const EkzString lPath = EkzGetSystemTempPath() + "/ekzio_bench_write.ekz";
    size_t lFileSize = 0;
    for (auto _ : pState)
    {
        // Each pass creates the file anew, at the same path when it goes to disk. Creating and
        // closing are therefore timed together with the array write.
        lFileSize = WriteOnce(lValues, lCompress, pState.range(1) ? lPath.Buffer() : nullptr);
        if (lFileSize == 0)
        {
            pState.SkipWithError("write failed");
            break;
        }
    }
    // This runs after a failed write too, because the loop is left with break. For memory runs no
    // such file was made by this benchmark and the result of the call is ignored.
    std::remove(lPath.Buffer());
    pState.SetBytesProcessed(static_cast<int64_t>(pState.iterations()) *
                             static_cast<int64_t>(lValues.size() * sizeof(T)));
    pState.counters["file_bytes"] = static_cast<double>(lFileSize);
}

template <typename T> void BM_ZlibCompress2(benchmark::State& pState)
{
    const std::vector<T>& lValues = Values<T>();
    const uLong lRaw = static_cast<uLong>(lValues.size() * sizeof(T));
    std::vector<unsigned char> lCompressed(compressBound(lRaw));
    uLongf lCompressedSize = 0;
    for (auto _ : pState)
    {
        // compress2 replaces the capacity with the compressed length. Without this reset the next
        // pass would offer only the previous length as room, not the full compressBound size.
        lCompressedSize = static_cast<uLongf>(lCompressed.size());
        if (compress2(lCompressed.data(), &lCompressedSize, reinterpret_cast<const Bytef*>(lValues.data()),
                      lRaw, kLevel) != Z_OK)
        {
            pState.SkipWithError("compress2 failed");
            break;
        }
        benchmark::DoNotOptimize(lCompressed.data());
    }
    pState.SetBytesProcessed(static_cast<int64_t>(pState.iterations()) * static_cast<int64_t>(lRaw));
    pState.counters["file_bytes"] = static_cast<double>(lCompressedSize);
}

template <typename T> void BM_Fwrite(benchmark::State& pState)
{
    const std::vector<T>& lValues = Values<T>();
    const size_t lRaw = lValues.size() * sizeof(T);
    for (auto _ : pState)
    {
        // Opening and closing are inside the loop to match WriteOnce, which creates and closes its
        // file on each pass. fclose flushes what is still buffered and also deletes the temporary
        // file, so no cleanup is needed afterwards.
        std::FILE* lFile = std::tmpfile();
        if (!lFile)
        {
            pState.SkipWithError("no temporary file");
            break;
        }
        if (std::fwrite(lValues.data(), 1, lRaw, lFile) != lRaw)
            pState.SkipWithError("fwrite failed");
        std::fclose(lFile);
    }
    pState.SetBytesProcessed(static_cast<int64_t>(pState.iterations()) * static_cast<int64_t>(lRaw));
}

// A file of pCount small records, like the property records of a scene.
std::vector<unsigned char> RecordFile(int pCount)
{
    // The names repeat every five records, so record 0 is "P", record 1 is "Connect" and record 5
    // is "P" again. Each record holds one string, one int and one double. A pCount of 0 leaves
    // only the fields that creating and closing the file produce, which HeaderFieldCount relies
    // on.
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 7700;
    std::vector<unsigned char> lOut;
    if (!lIO.ProjectCreate(EkzMalloc(1), 0, nullptr, true, false, &lInfo))
        return lOut;
    static const char* const sNames[] = {"P", "Connect", "Model", "Version", "Name"};
    for (int i = 0; i < pCount; ++i)
    {
        lIO.FieldWriteBegin(sNames[i % 5]);
        lIO.FieldWriteS("Lcl Translation");
        lIO.FieldWriteI(i);
        lIO.FieldWriteD(i * 0.5);
        lIO.FieldWriteEnd();
    }
    void* lResult = nullptr;
    size_t lSize = 0;
    lIO.ProjectClose(&lResult, &lSize);
    if (lStatus && lResult)
        lOut.assign(static_cast<unsigned char*>(lResult), static_cast<unsigned char*>(lResult) + lSize);
    EkzFree(lResult);
    return lOut;
}

// The records start right after the fixed binary header.
const EkzInt64 kFirstRecordOffset = 27;

// The top-level fields of a file without records.
int HeaderFieldCount()
{
    // The count is measured on a file with no records instead of being written down as a constant,
    // so BM_FieldListParse keeps working if the writer changes its own top-level fields. A failed
    // parse gives -1.
    std::vector<unsigned char> lFile = RecordFile(0);
    EkzChainedFile lStream(0, nullptr, 0, false);
    lStream.Open(lFile.data(), lFile.size());
    EkzIOFieldList lList(&lStream, kFirstRecordOffset, true, false, EkzIO::BinaryLarge);
    const int lCount = lList.Parse() ? lList.GetFieldCount() : -1;
    lStream.Close();
    return lCount;
}

void BM_FieldListParse(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    std::vector<unsigned char> lFile = RecordFile(lCount);
    // The stream is opened once over lFile and shared by all iterations, so lFile has to outlive
    // it. Only building and parsing the list is timed.
    EkzChainedFile lStream(0, nullptr, 0, false);
    lStream.Open(lFile.data(), lFile.size());
    // Every file starts with the header extension's own top-level fields; the five record
    // names come on top of those.
    const int lExpected = HeaderFieldCount() + 5;
    for (auto _ : pState)
    {
        // Each list is new and is given its start offset, so every pass parses from the first
        // record again wherever the previous pass left the stream.
        EkzIOFieldList lList(&lStream, kFirstRecordOffset, true, false, EkzIO::BinaryLarge);
        // The field count is per distinct name, not per record: 25,000 and 200,000 records both
        // add exactly five. The lookup of "Model" also checks that the names can be found after
        // the parse.
        if (!lList.Parse() || lList.GetFieldCount() != lExpected || !lList.FindField("Model"))
        {
            pState.SkipWithError("parse failed");
            break;
        }
        benchmark::DoNotOptimize(lList.GetField(0));
    }
    lStream.Close();
    // An item is one record. SetComplexityN passes the record count to the linear fit requested at
    // registration, which shows whether the time grows in step with the number of records.
    pState.SetItemsProcessed(static_cast<int64_t>(pState.iterations()) * lCount);
    pState.SetComplexityN(lCount);
}

void BM_OpenSection(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    std::vector<unsigned char> lFile = RecordFile(lCount);
    for (auto _ : pState)
    {
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        lIO.Ekz7Support(true);
        // "P" is the name of records 0, 5, 10 and so on, so the expected count is lCount / 5
        // rounded up. For 25,000 records that is 5,000; for 7 it would be 2, from (7 + 4) / 5. The
        // count also confirms that the open really read the records.
        if (!lIO.ProjectOpen(lFile.data(), lFile.size(), nullptr, false, true, nullptr) ||
            lIO.FieldGetInstanceCount("P") != (lCount + 4) / 5)
        {
            pState.SkipWithError("open failed");
            break;
        }
    }
    pState.SetItemsProcessed(static_cast<int64_t>(pState.iterations()) * lCount);
    pState.SetComplexityN(lCount);
}
// A 64 MB raw double array in a file on disk, read through the field reader, against fread of
// the same bytes into a fresh block of the same size (both from the page cache).
const int kBigDoubleCount = 8 * 1024 * 1024;

// Holds the path for the exit handler, apart from the static in BigArrayFile. That static is
// completed after the handler is registered and is therefore destroyed before the handler runs, so
// the handler could not use it.
EkzString& BigArrayPath()
{
    static EkzString sPath;
    return sPath;
}

void RemoveBigArrayFile()
{
    if (!BigArrayPath().IsEmpty())
        std::remove(BigArrayPath().Buffer());
}

const EkzString& BigArrayFile()
{
    // The lambda runs once per process, and both benchmarks of the raw big array share its file. A
    // failed write is remembered as an empty path, which ReadBigArrayEachIteration turns into a
    // skipped benchmark. The 64 MB source vector is released when the lambda returns.
    static const EkzString sPath = []
    {
        const EkzString lPath = EkzGetSystemTempPath() + "/ekzio_bench_bigarray.ekz";
        std::vector<double> lValues(kBigDoubleCount);
        for (int i = 0; i < kBigDoubleCount; ++i)
            lValues[i] = i * 0.5;
        // The order matters. This call constructs the static in BigArrayPath before atexit is
        // called, and exit work runs in reverse order, so the string still exists when
        // RemoveBigArrayFile reads it. Registering before the write means a partly written file is
        // removed too.
        BigArrayPath() = lPath;
        std::atexit(RemoveBigArrayFile);
        if (WriteOnce(lValues, false, lPath.Buffer()) == 0)
            return EkzString();
        return lPath;
    }();
    return sPath;
}

// Reads the big array of the file at pPath (none when empty) through the field layer once an
// iteration.
void ReadBigArrayEachIteration(benchmark::State& pState, const EkzString& pPath)
{
    for (auto _ : pState)
    {
        // The whole cycle from constructing EkzIO to ProjectClose is timed, just as the baselines
        // open and close their file on each pass. The path is tested first so that nothing is
        // opened when the file could not be made.
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        lIO.Ekz7Support(true);
        if (pPath.IsEmpty() || !lIO.ProjectOpen(pPath.Buffer(), nullptr, false, true, nullptr) ||
            !lIO.FieldReadBegin("Array"))
        {
            pState.SkipWithError("unreadable file");
            break;
        }
        int lCount = 0;
        const double* lValues = lIO.FieldReadArrayD(lCount);
        // Checked before the last element is read, since a short array would make the index wrong.
        if (lCount != kBigDoubleCount)
        {
            pState.SkipWithError("short array");
            break;
        }
        benchmark::DoNotOptimize(lValues[lCount - 1]);
        lIO.FieldReadEnd();
        lIO.ProjectClose();
    }
    // One pass counts 8,388,608 * 8 = 67,108,864 bytes. The iteration count is widened first, so
    // the whole product is computed in 64 bits.
    pState.SetBytesProcessed(static_cast<int64_t>(pState.iterations()) * kBigDoubleCount *
                             static_cast<int64_t>(sizeof(double)));
}

void BM_BigRawArrayRead(benchmark::State& pState)
{
    // Called before the loop so that making the file, if this is the first benchmark to need it,
    // stays out of the timing.
    const EkzString& lPath = BigArrayFile();
    ReadBigArrayEachIteration(pState, lPath);
}

void BM_BaselineBigFread(benchmark::State& pState)
{
    const EkzString& lPath = BigArrayFile();
    // The baseline reads this many bytes from the start of the same file. They include the file's
    // header, so they are not exactly the array's bytes, but the amount is the same and the file
    // is long enough to supply it.
    const size_t lRaw = static_cast<size_t>(kBigDoubleCount) * sizeof(double);
    for (auto _ : pState)
    {
        std::FILE* lFile = std::fopen(lPath.Buffer(), "rb");
        if (!lFile)
        {
            pState.SkipWithError("no file");
            break;
        }
        // Allocated inside the loop on purpose: the cost of a fresh, zero-filled 64 MB block
        // belongs to the baseline.
        std::vector<unsigned char> lBlock(lRaw);
        if (std::fread(lBlock.data(), 1, lRaw, lFile) != lRaw)
            pState.SkipWithError("short read");
        std::fclose(lFile);
        benchmark::DoNotOptimize(lBlock.data());
    }
    pState.SetBytesProcessed(static_cast<int64_t>(pState.iterations()) * static_cast<int64_t>(lRaw));
}

// The same 64 MB of doubles shaped like geometry, compressed, in a file read through the field
// reader; the baseline reads the same compressed bytes from a file of their own with fread and
// inflates them with uncompress into a fresh block (both from the page cache).
std::vector<double> BigDoubles()
{
    // Uses the same formula as Doubles() at the larger count. The vector is returned by value and
    // not cached, so its 64 MB can go once the files are written.
    std::vector<double> lValues(kBigDoubleCount);
    for (int i = 0; i < kBigDoubleCount; ++i)
        lValues[i] = std::sin(i * 0.001) * 100.0 + (i % 3) * 0.25;
    return lValues;
}

// mArray is the file for the field reader and mStream holds the bare zlib stream for the baseline.
// mStreamBytes is both the length of that stream and the validity mark: 0 means neither benchmark
// may use the files.
struct BigCompressedFiles
{
    EkzString mArray;
    EkzString mStream;
    size_t mStreamBytes = 0;
};

BigCompressedFiles& BigCompressedPaths()
{
    static BigCompressedFiles sFiles;
    return sFiles;
}

// The paths are set only after compression has succeeded. The tests skip a path that was left
// empty.
void RemoveBigCompressedFiles()
{
    if (!BigCompressedPaths().mArray.IsEmpty())
        std::remove(BigCompressedPaths().mArray.Buffer());
    if (!BigCompressedPaths().mStream.IsEmpty())
        std::remove(BigCompressedPaths().mStream.Buffer());
}

const BigCompressedFiles& BigCompressedFile()
{
    // The lambda runs once and its result is kept, so a failure is not retried by the second
    // benchmark. The values are compressed a first time for the baseline's stream and a second
    // time inside WriteOnce, both at kLevel.
    static const bool sMade = []
    {
        BigCompressedFiles& lFiles = BigCompressedPaths();
        const std::vector<double> lValues = BigDoubles();
        const uLong lRaw = static_cast<uLong>(lValues.size() * sizeof(double));
        std::vector<unsigned char> lCompressed(compressBound(lRaw));
        uLongf lSize = static_cast<uLongf>(lCompressed.size());
        if (compress2(lCompressed.data(), &lSize, reinterpret_cast<const Bytef*>(lValues.data()), lRaw, kLevel) !=
            Z_OK)
            return false;
        // Both paths are stored before the handler is registered and before any file is opened, so
        // whatever gets created is removed at exit, even when a later step fails.
        lFiles.mArray = EkzGetSystemTempPath() + "/ekzio_bench_bigcompressed.ekz";
        lFiles.mStream = EkzGetSystemTempPath() + "/ekzio_bench_bigcompressed.z";
        std::atexit(RemoveBigCompressedFiles);
        std::FILE* lFile = std::fopen(lFiles.mStream.Buffer(), "wb");
        if (!lFile)
            return false;
        const bool lWritten = std::fwrite(lCompressed.data(), 1, lSize, lFile) == lSize;
        std::fclose(lFile);
        lFiles.mStreamBytes = lWritten ? static_cast<size_t>(lSize) : 0;
        // The short circuit means the array file is written only when the whole stream reached its
        // own file.
        return lWritten && WriteOnce(lValues, true, lFiles.mArray.Buffer()) != 0;
    }();
    // The stream may have been written while the array file was not. Clearing the size then makes
    // both benchmarks skip, so neither reports a time without its counterpart.
    if (!sMade)
        BigCompressedPaths().mStreamBytes = 0;
    return BigCompressedPaths();
}

void BM_BigCompressedArrayRead(benchmark::State& pState)
{
    const BigCompressedFiles& lFiles = BigCompressedFile();
    // When the files are not usable an empty path is passed, and the shared loop reports the
    // error. The counter below is the length of the zlib stream, not the size of the array file,
    // so it matches the one the baseline reports.
    ReadBigArrayEachIteration(pState, lFiles.mStreamBytes == 0 ? EkzString() : lFiles.mArray);
    pState.counters["file_bytes"] = static_cast<double>(lFiles.mStreamBytes);
}

void BM_BaselineBigFreadUncompress(benchmark::State& pState)
{
    const BigCompressedFiles& lFiles = BigCompressedFile();
    const uLong lRaw = static_cast<uLong>(kBigDoubleCount) * sizeof(double);
    for (auto _ : pState)
    {
        // A size of 0 yields a null handle without trying to open anything, so unusable files and
        // a failed fopen end in the same skip.
        std::FILE* lFile = lFiles.mStreamBytes ? std::fopen(lFiles.mStream.Buffer(), "rb") : nullptr;
        if (!lFile)
        {
            pState.SkipWithError("no file");
            break;
        }
        // Both the compressed input and the output block are allocated on each pass, so the
        // baseline pays for its memory as well as for reading and inflating.
        std::vector<unsigned char> lCompressed(lFiles.mStreamBytes);
        const bool lRead = std::fread(lCompressed.data(), 1, lCompressed.size(), lFile) == lCompressed.size();
        // The file is closed before the read result is judged, so the handle is released on the
        // failing path too.
        std::fclose(lFile);
        std::vector<unsigned char> lBlock(lRaw);
        uLongf lOutSize = lRaw;
        if (!lRead || uncompress(lBlock.data(), &lOutSize, lCompressed.data(),
                                 static_cast<uLong>(lCompressed.size())) != Z_OK)
        {
            pState.SkipWithError("uncompress failed");
            break;
        }
        benchmark::DoNotOptimize(lBlock.data());
    }
    pState.SetBytesProcessed(static_cast<int64_t>(pState.iterations()) * static_cast<int64_t>(lRaw));
    pState.counters["file_bytes"] = static_cast<double>(lFiles.mStreamBytes);
}
} // namespace

// Argument 1 runs the compressed file, to be set against BM_ZlibUncompress, and 0 the raw one, to
// be set against BM_Memcpy.
BENCHMARK_TEMPLATE(BM_ReadArray, double)
    ->ArgName("compressed")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ReadArray, int)->ArgName("compressed")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ZlibUncompress, double)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ZlibUncompress, int)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Memcpy, double)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Memcpy, int)->Unit(benchmark::kMillisecond);
// The pairs are {compressed, file}. Compressed output is measured in memory only; raw output is
// measured in memory and on disk, the latter to compare with BM_Fwrite.
BENCHMARK_TEMPLATE(BM_WriteArray, double)
    ->ArgNames({"compressed", "file"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_WriteArray, int)
    ->ArgNames({"compressed", "file"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ZlibCompress2, double)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ZlibCompress2, int)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Fwrite, double)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Fwrite, int)->Unit(benchmark::kMillisecond);
// Each size doubles the one before, so with linear cost the time should roughly double from row to
// row. Complexity(oN) fits exactly that.
BENCHMARK(BM_FieldListParse)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSection)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
// The two benchmarks share one file, and whichever runs first makes it during its setup. Either
// can therefore be run alone with a filter.
BENCHMARK(BM_BaselineBigFread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BigRawArrayRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineBigFreadUncompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BigCompressedArrayRead)->Unit(benchmark::kMillisecond);
