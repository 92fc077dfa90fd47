// The embedded-files accumulator runs on every embedding export: a document of 100,000 objects
// with one URL property each, naming 10,000 distinct existing files (ten users per file),
// against a hand-written loop that resolves the same texts with stat and fills a
// std::map<std::string, std::vector<...>>. The files and the document are made before the
// timed part; each iteration gathers into a fresh table.
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/utils/ekzembeddedfilesaccumulator.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
const int kObjects = 100000;
const int kFiles = 10000;

// The files, made once for the whole run.
struct Files
{
    Files()
    {
        std::string lTemplate = std::string(EkzGetSystemTempPath().Buffer()) + "ekz-accumulator-bench-XXXXXX";
        if (!mkdtemp(&lTemplate[0]))
            std::abort();
        mFolder = lTemplate;
        for (int i = 0; i < kFiles; ++i)
        {
            mPaths.push_back(mFolder + "/file" + std::to_string(i) + ".png");
            std::ofstream(mPaths.back()) << i;
        }
    }
    ~Files() { EkzPathUtils::Delete(mFolder.c_str()); }

    // The text that object i names.
    const std::string& Url(int pObject) const { return mPaths[static_cast<size_t>(pObject % kFiles)]; }

    std::string mFolder;
    std::vector<std::string> mPaths;
};

const Files& TheFiles()
{
    static Files sFiles;
    return sFiles;
}

void BM_EmbeddedFilesAccumulator(benchmark::State& pState)
{
    const Files& lFiles = TheFiles();
    EkzManager* lManager = EkzManager::Create();
    EkzDocument* lDocument = EkzDocument::Create(lManager, "document");
    for (int i = 0; i < kObjects; ++i)
    {
        EkzObject* lObject = EkzObject::Create(lManager, "object");
        lDocument->AddMember(lObject);
        EkzString lValue(lFiles.Url(i).c_str());
        EkzProperty::Create(lObject, EkzXRefUrlDT, "FileName").Set(&lValue, eEkzString);
    }
    const EkzEmbeddedFilesAccumulator::PropertyNameSet lSkip;
    for (auto _ : pState)
    {
        EkzEmbeddedFilesAccumulator lAccumulator(*lManager, "", lSkip);
        lAccumulator.ProcessCollection(lDocument);
        if (lAccumulator.mFiles.GetSize() != kFiles)
            pState.SkipWithError("wrong file count");
        benchmark::DoNotOptimize(lAccumulator.mFiles.GetSize());
    }
    pState.SetItemsProcessed(pState.iterations() * kObjects);
    lManager->Destroy();
}
BENCHMARK(BM_EmbeddedFilesAccumulator)->Unit(benchmark::kMillisecond);

struct Use
{
    int mObject;
    std::string mProperty;
    int mIndex;
};

void BM_StatMapBaseline(benchmark::State& pState)
{
    const Files& lFiles = TheFiles();
    std::vector<std::string> lUrls;
    for (int i = 0; i < kObjects; ++i)
        lUrls.push_back(lFiles.Url(i));
    for (auto _ : pState)
    {
        std::map<std::string, std::vector<Use>> lTable;
        for (int i = 0; i < kObjects; ++i)
        {
            struct stat lStat;
            if (stat(lUrls[static_cast<size_t>(i)].c_str(), &lStat) != 0 || !S_ISREG(lStat.st_mode))
                continue;
            lTable[lUrls[static_cast<size_t>(i)]].push_back(Use{i, "FileName", 0});
        }
        if (lTable.size() != static_cast<size_t>(kFiles))
            pState.SkipWithError("wrong file count");
        benchmark::DoNotOptimize(lTable.size());
    }
    pState.SetItemsProcessed(pState.iterations() * kObjects);
}
BENCHMARK(BM_StatMapBaseline)->Unit(benchmark::kMillisecond);
} // namespace
