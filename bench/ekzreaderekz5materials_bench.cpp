// Duplicate materials of version-5 files: an old-layout file of 10,000 materials on 1,000 models,
// half of them equal to another one, read through the importer against a file of the same shape
// whose materials all differ, in the same run. The difference is what merging the duplicates
// costs the read.
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/scene/ekzscene.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
using EkzBench::Ratio;
using EkzBench::Seconds;
using EkzBench::SystemTempFile;

const int kModels = 1000;
const int kMaterialsPerModel = 10;
// 10,000 materials in all. The duplicate file is expected to keep half of them, so this number has
// to stay even.
const int kMaterials = kModels * kMaterialsPerModel;

// Material i's alpha: all differ, or the second half repeats the first.
double Alpha(int pIndex, bool pDuplicates)
{
    // Index 7000 gets 0.7 when all differ, and 0.2 with duplicates, the same as index 2000.
    // Dividing by a double keeps the fraction.
    return (pDuplicates ? pIndex % (kMaterials / 2) : pIndex) / double(kMaterials);
}

std::string WriteFile(const char* pName, bool pDuplicates)
{
    const std::string lPath = SystemTempFile(pName);
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryNormal, lStatus);
    EkzBench::CreateEkz5File(lIO, lPath);
    for (int m = 0; m < kModels; ++m)
    {
        lIO.FieldWriteBegin("Model");
        lIO.FieldWriteS(("Model::N" + std::to_string(m)).c_str());
        lIO.FieldWriteBlockBegin();
        lIO.FieldWriteI("Version", 232);
        for (int k = 0; k < kMaterialsPerModel; ++k)
        {
            // Duplicates stand far from what they repeat, on other models.
            const int lIndex = k * kModels + m;
            // Material 7003 is slot 7 of model 3, and with duplicates its alpha is that of 2003,
            // slot 2. The names remain unique, so the halved count expected later can only come
            // from comparing the materials' values.
            lIO.FieldWriteBegin("Material");
            lIO.FieldWriteS(("Material::M" + std::to_string(lIndex)).c_str());
            lIO.FieldWriteBlockBegin();
            lIO.FieldWriteC("ShadingModel", "Phong");
            // The colour is the same for every material, which leaves alpha as the one value that
            // tells them apart.
            const double lDiffuse[3] = {0.5, 0.25, 0.125};
            lIO.FieldWrite3D("Diffuse", lDiffuse);
            lIO.FieldWriteD("Alpha", Alpha(lIndex, pDuplicates));
            lIO.FieldWriteBlockEnd();
            lIO.FieldWriteEnd();
        }
        lIO.FieldWriteBlockEnd();
        lIO.FieldWriteEnd();
    }
    // The file is closed before the status is tested, so an error while finishing it counts too. A
    // file that failed to write ends the run instead of being measured.
    if (!lIO.ProjectClose() || !lStatus)
        std::abort();
    return lPath;
}

const std::string& File(bool pDuplicates)
{
    // The first call writes both files, whichever one was asked for.
    static const std::string sDistinct = WriteFile("ekzreaderekz5materials_distinct.ekz", false);
    static const std::string sDuplicates = WriteFile("ekzreaderekz5materials_duplicates.ekz", true);
    static const bool sCleanup = []
    {
        // atexit takes a plain function, so the lambda captures nothing and builds the paths
        // again. The names must match those given to WriteFile above.
        std::atexit(
            []
            {
                std::remove(SystemTempFile("ekzreaderekz5materials_distinct.ekz").c_str());
                std::remove(SystemTempFile("ekzreaderekz5materials_duplicates.ekz").c_str());
            });
        return true;
    }();
    (void)sCleanup;
    return pDuplicates ? sDuplicates : sDistinct;
}

double ImportSeconds(bool pDuplicates, int& pMaterials)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzImporter* lImporter = EkzImporter::Create(lManager, "importer");
    // The clock covers opening and importing. Creating the objects and destroying the manager stay
    // outside.
    const auto lStart = std::chrono::steady_clock::now();
    if (!lImporter->Initialize(File(pDuplicates).c_str(), -1) || !lImporter->Import(lScene))
        std::abort();
    const double lSeconds = Seconds(lStart);
    // Read while the scene still exists, before the manager is destroyed.
    pMaterials = lScene->GetMaterialCount();
    lManager->Destroy();
    return lSeconds;
}

void BM_DuplicateMaterials(benchmark::State& pState)
{
    // Writes the files ahead of the loop. ImportSeconds calls File within its timed stretch, so
    // the first import would otherwise include generating them.
    File(false);
    File(true);
    double lDistinct = 0.0, lDuplicates = 0.0;
    int lDistinctCount = 0, lKept = 0;
    for (auto _ : pState)
    {
        // Both files are read in every iteration, so a change in the machine's speed during the
        // run affects them alike.
        lDistinct += ImportSeconds(false, lDistinctCount);
        lDuplicates += ImportSeconds(true, lKept);
    }
    // Expects 10,000 materials from the distinct file and 5,000 from the other. Timings are
    // meaningless if the merge did not happen or took too much.
    if (lDistinctCount != kMaterials || lKept != kMaterials / 2)
        pState.SkipWithError("the materials kept are not the distinct ones");
    const double lRuns = static_cast<double>(pState.iterations());
    pState.counters["distinct_read_s"] = lDistinct / lRuns;
    pState.counters["duplicates_read_s"] = lDuplicates / lRuns;
    pState.counters["duplicates_over_distinct"] = Ratio(lDuplicates, lDistinct);
}
BENCHMARK(BM_DuplicateMaterials)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
