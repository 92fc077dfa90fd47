#ifndef EKZ_BENCH_BENCHSUPPORT_H
#define EKZ_BENCH_BENCHSUPPORT_H

// Pieces several benchmarks share: documents written once to the temporary folder, the XML tree
// parse they are measured against, field-layer property records, evaluation times, scenes
// written by the exporter and the ratios of the counters.

#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/scene/ekzscene.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace EkzBench
{
// pName in the system's temporary folder.
inline std::string SystemTempFile(const std::string& pName)
{
    return std::string(EkzGetSystemTempPath().Buffer()) + pName;
}

inline double Seconds(std::chrono::steady_clock::time_point pStart)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - pStart).count();
}

// The calling thread's processor time (system calls included), for ratios that other work on a
// loaded machine must not tilt.
inline double ThreadSeconds()
{
    timespec lTime;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &lTime);
    return static_cast<double>(lTime.tv_sec) + 1e-9 * static_cast<double>(lTime.tv_nsec);
}

// Writes pText to pStem-<process id>pExtension in $TMPDIR (else /tmp), removed again at exit;
// aborts when the file cannot be written.
inline std::string WriteTempDocument(const char* pStem, const char* pExtension, const std::string& pText)
{
    const char* lFolder = std::getenv("TMPDIR");
    const std::string lPath = std::string(lFolder && *lFolder ? lFolder : "/tmp") + "/" + pStem + "-" +
                              std::to_string(getpid()) + pExtension;
    std::FILE* lFile = std::fopen(lPath.c_str(), "wb");
    if (!lFile || std::fwrite(pText.data(), 1, pText.size(), lFile) != pText.size() ||
        std::fclose(lFile) != 0)
        std::abort();
    // Static strings may be gone when the exit handlers run: the list is never freed.
    static std::vector<std::string>* sWritten = nullptr;
    if (!sWritten)
    {
        sWritten = new std::vector<std::string>;
        std::atexit(
            []
            {
                for (const std::string& lWritten : *sWritten)
                    std::remove(lWritten.c_str());
            });
    }
    sWritten->push_back(lPath);
    return lPath;
}

// Writes the scene to pPath in the native binary form.
inline bool ExportScene(EkzManager* pManager, EkzScene* pScene, const std::string& pPath)
{
    EkzExporter* lExporter = EkzExporter::Create(pManager, "exporter");
    const bool lDone = lExporter->Initialize(pPath.c_str(), 0) && lExporter->Export(pScene);
    lExporter->Destroy();
    return lDone;
}

// Opens pPath for a version-7 binary file written through the field layer; options such as
// compression are set on pIO before.
inline bool CreateEkz7File(EkzIO& pIO, const std::string& pPath)
{
    pIO.Ekz7Support(true);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 7700;
    return pIO.ProjectCreate(pPath.c_str(), nullptr, true, false, &lInfo);
}

// pValue over pBase, or 0 where there is no base to measure against.
inline double Ratio(double pValue, double pBase)
{
    return pBase > 0.0 ? pValue / pBase : 0.0;
}

// The counters of one pass (pWhat: "write", "read") against the same pass of the baseline
// (pBase), both summed over the iterations: mean seconds, mean peaks of bytes held and ratios.
inline void CountAgainstBase(benchmark::State& pState, const std::string& pWhat, const std::string& pBase,
                             double pSeconds, double pBaseSeconds, long long pPeak, long long pBasePeak)
{
    const double lRuns = static_cast<double>(std::max<benchmark::IterationCount>(pState.iterations(), 1));
    pState.counters[pWhat + "_s"] = pSeconds / lRuns;
    pState.counters[pBase + "_" + pWhat + "_s"] = pBaseSeconds / lRuns;
    pState.counters[pWhat + "_over_" + pBase] = Ratio(pSeconds, pBaseSeconds);
    pState.counters[pWhat + "_peak_bytes"] = static_cast<double>(pPeak);
    pState.counters[pBase + "_" + pWhat + "_peak_bytes"] = static_cast<double>(pBasePeak);
    pState.counters[pWhat + "_peak_over_" + pBase] =
        Ratio(static_cast<double>(pPeak), static_cast<double>(pBasePeak));
}

inline xmlDoc* ReadTree(const std::string& pPath)
{
    return xmlReadFile(pPath.c_str(), nullptr, XML_PARSE_HUGE | XML_PARSE_NONET);
}

// The best of three tree parses, in seconds: the baseline of the import ratios.
inline double TreeParseSeconds(const std::string& pPath)
{
    double lBest = 1e30;
    for (int i = 0; i < 3; ++i)
    {
        const auto lStart = std::chrono::steady_clock::now();
        xmlFreeDoc(ReadTree(pPath));
        lBest = std::min(lBest, Seconds(lStart));
    }
    return lBest;
}

inline void RunTreeParse(benchmark::State& pState, const std::string& pPath)
{
    for (auto _ : pState)
    {
        xmlDoc* lDocument = ReadTree(pPath);
        benchmark::DoNotOptimize(lDocument);
        xmlFreeDoc(lDocument);
    }
}

// Imports pPath through the importer each iteration, each scene checked by pCheck outside the
// timing, and reports "x_tree_parse": the best import over the best tree parse of the same file.
template <class Check>
void RunImportAgainstTreeParse(benchmark::State& pState, const std::string& pPath, const char* pExtension,
                               Check&& pCheck)
{
    EkzManager* lManager = EkzManager::Create();
    const int lFormat = lManager->GetIOPluginRegistry()->FindReaderIDByExtension(pExtension);
    const double lTreeParse = TreeParseSeconds(pPath);
    double lBest = 1e30;
    for (auto _ : pState)
    {
        const auto lStart = std::chrono::steady_clock::now();
        EkzScene* lScene = EkzScene::Create(lManager, "scene");
        EkzImporter* lImporter = EkzImporter::Create(lManager, "importer");
        if (!lImporter->Initialize(pPath.c_str(), lFormat) || !lImporter->Import(lScene))
            pState.SkipWithError("import failed");
        lBest = std::min(lBest, Seconds(lStart));
        pState.PauseTiming();
        if (!pCheck(lScene))
            pState.SkipWithError("unexpected scene");
        lImporter->Destroy();
        lScene->Destroy();
        pState.ResumeTiming();
    }
    pState.counters["x_tree_parse"] = lBest / lTreeParse;
    lManager->Destroy();
}

// An animatable three-double "P" record of the given name and values.
// Where the walk leaves what it read, so that the reads are not optimised away.
inline volatile long long gsWalkSink;

// The field layer's own walk of a file, the baseline of the native readers: every value of the
// current level, every array, every nested level.
inline void WalkFields(EkzIO& pIO)
{
    const int lFields = pIO.FieldGetCount();
    for (int f = 0; f < lFields; ++f)
    {
        const int lInstances = pIO.FieldGetInstanceCount(pIO.FieldGetName(f));
        for (int i = 0; i < lInstances; ++i)
        {
            if (!pIO.FieldReadBegin(f, i))
                continue;
            const int lValues = pIO.FieldReadGetCount();
            for (int v = 0; v < lValues; ++v)
            {
                int lCount = 0;
                switch (pIO.FieldReadGetType())
                {
                case 'd':
                    gsWalkSink = gsWalkSink + static_cast<long long>(pIO.FieldReadArrayD(lCount)[0]) + lCount;
                    break;
                case 'i':
                    gsWalkSink = gsWalkSink + pIO.FieldReadArrayI(lCount)[0] + lCount;
                    break;
                case 'S':
                    gsWalkSink = gsWalkSink + pIO.FieldReadS()[0];
                    break;
                case 'L':
                    gsWalkSink = gsWalkSink + pIO.FieldReadLL();
                    break;
                case 'D':
                    gsWalkSink = gsWalkSink + static_cast<long long>(pIO.FieldReadD());
                    break;
                default:
                    gsWalkSink = gsWalkSink + pIO.FieldReadI();
                    break;
                }
            }
            if (pIO.FieldReadIsBlock() && pIO.FieldReadBlockBegin())
            {
                WalkFields(pIO);
                pIO.FieldReadBlockEnd();
            }
            pIO.FieldReadEnd();
        }
    }
}

inline void WriteDouble3Record(EkzIO& pIO, const char* pName, double pX, double pY, double pZ)
{
    pIO.FieldWriteBegin("P");
    pIO.FieldWriteS(pName);
    pIO.FieldWriteS(pName);
    pIO.FieldWriteS("");
    pIO.FieldWriteS("A");
    pIO.FieldWriteD(pX);
    pIO.FieldWriteD(pY);
    pIO.FieldWriteD(pZ);
    pIO.FieldWriteEnd();
}

// Each iteration builds a scene in a new manager, exports it and imports it back, and writes and
// reads the same records through the field layer (pLoopWrite, pLoopRead) on a file of their own.
// Counters: the mean seconds of each pass and the ratios export / loop write, import / loop read.
inline void RunAgainstFieldLoop(benchmark::State& pState, const std::string& pStem,
                                const std::function<EkzScene*(EkzManager*)>& pBuild,
                                const std::function<bool(const std::string&)>& pLoopWrite,
                                const std::function<bool(const std::string&)>& pLoopRead)
{
    const std::string lExported = SystemTempFile(pStem + "-exported.ekz");
    const std::string lLoop = SystemTempFile(pStem + "-loop.ekz");
    double lExport = 0.0, lImport = 0.0, lWrite = 0.0, lRead = 0.0;
    for (auto _ : pState)
    {
        EkzManager* lManager = EkzManager::Create();
        EkzScene* lScene = pBuild(lManager);

        auto lStart = std::chrono::steady_clock::now();
        if (!ExportScene(lManager, lScene, lExported))
            pState.SkipWithError("export failed");
        lExport += Seconds(lStart);

        lStart = std::chrono::steady_clock::now();
        if (!pLoopWrite(lLoop))
            pState.SkipWithError("loop write failed");
        lWrite += Seconds(lStart);

        EkzScene* lRead2 = EkzScene::Create(lManager, "read");
        lStart = std::chrono::steady_clock::now();
        EkzImporter* lImporter = EkzImporter::Create(lManager, "importer");
        if (!lImporter->Initialize(lExported.c_str(), -1) || !lImporter->Import(lRead2))
            pState.SkipWithError("import failed");
        lImporter->Destroy();
        lImport += Seconds(lStart);

        lStart = std::chrono::steady_clock::now();
        if (!pLoopRead(lLoop))
            pState.SkipWithError("loop read failed");
        lRead += Seconds(lStart);
        lManager->Destroy();
    }
    const double lRuns = static_cast<double>(pState.iterations());
    pState.counters["export_s"] = lExport / lRuns;
    pState.counters["loop_write_s"] = lWrite / lRuns;
    pState.counters["import_s"] = lImport / lRuns;
    pState.counters["loop_read_s"] = lRead / lRuns;
    pState.counters["export_ratio"] = Ratio(lExport, lWrite);
    pState.counters["import_ratio"] = Ratio(lImport, lRead);
    std::remove(lExported.c_str());
    std::remove(lLoop.c_str());
}

// pTimeCount increasing times from 0 across the span of pKeyCount keys pFrame apart.
inline std::vector<EkzTime> TimesAcrossKeys(EkzLongLong pFrame, int pKeyCount, int pTimeCount)
{
    std::vector<EkzTime> lTimes;
    const EkzLongLong lSpan = pFrame * (pKeyCount - 1);
    for (int i = 0; i < pTimeCount; ++i)
        lTimes.push_back(EkzTime(lSpan * i / pTimeCount));
    return lTimes;
}

// The size of the file in bytes, 0 when it cannot be told.
inline long long FileBytes(const std::string& pPath)
{
    std::FILE* lFile = std::fopen(pPath.c_str(), "rb");
    if (!lFile)
        return 0;
    std::fseek(lFile, 0, SEEK_END);
    const long lSize = std::ftell(lFile);
    std::fclose(lFile);
    return lSize > 0 ? lSize : 0;
}

// The bytes of a file of one pass against its baseline's, and the cost of a byte of the pass over
// that of a byte of the baseline (pSeconds and pBaseSeconds as for CountAgainstBase).
inline void CountBytesAgainstBase(benchmark::State& pState, const std::string& pWhat,
                                  const std::string& pBase, double pSeconds, double pBaseSeconds,
                                  long long pBytes, long long pBaseBytes)
{
    pState.counters[pWhat + "_file_bytes"] = static_cast<double>(pBytes);
    pState.counters[pBase + "_file_bytes"] = static_cast<double>(pBaseBytes);
    pState.counters[pWhat + "_bytes_over_" + pBase] =
        Ratio(static_cast<double>(pBytes), static_cast<double>(pBaseBytes));
    pState.counters[pWhat + "_per_byte_over_" + pBase] =
        pBytes > 0 && pBaseBytes > 0
            ? Ratio(pSeconds / static_cast<double>(pBytes), pBaseSeconds / static_cast<double>(pBaseBytes))
            : 0.0;
}

// The whole file and a NUL after it, as a hand-written reader loads it; empty when it cannot be
// read.
inline std::vector<char> ReadFileBytes(const std::string& pPath)
{
    std::vector<char> lBytes;
    std::FILE* lFile = std::fopen(pPath.c_str(), "rb");
    if (!lFile)
        return lBytes;
    std::fseek(lFile, 0, SEEK_END);
    const long lSize = std::ftell(lFile);
    std::fseek(lFile, 0, SEEK_SET);
    lBytes.resize(static_cast<size_t>(lSize > 0 ? lSize : 0) + 1);
    const size_t lRead = std::fread(lBytes.data(), 1, lBytes.size() - 1, lFile);
    std::fclose(lFile);
    lBytes[lRead] = '\0';
    return lBytes;
}

// Opens pPath for a 5800 binary file written through the field layer, its header written; the
// main section is open for the body. Aborts when the file cannot be made.
inline void CreateEkz5File(EkzIO& pIO, const std::string& pPath)
{
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 5800;
    if (!pIO.ProjectCreateEmpty(pPath.c_str(), nullptr, 5800, true, false) || !pIO.ProjectWrite_BeginFileHeader())
        std::abort();
    pIO.ProjectWrite_BeginExtendedHeader();
    pIO.ProjectWrite_WriteExtendedHeader(&lInfo);
    pIO.ProjectWrite_EndExtendedHeader();
    pIO.ProjectWrite_EndFileHeader();
}
} // namespace EkzBench

#endif
