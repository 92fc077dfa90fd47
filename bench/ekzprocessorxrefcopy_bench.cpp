// The reference copy processor against a plain std::filesystem::copy_file loop over the same
// files: 10,000 files of 64 KB, each named by one URL property of its own object, copied into
// a fresh output folder on every iteration.
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzxrefmanager.h"
#include "ekzsdk/utils/ekzprocessorxrefcopy.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// One pass copies 10,000 times 65,536 bytes, which is 625 MiB, and the sources take up as much
// again on disk.
const int kFiles = 10000;
const size_t kFileSize = 64 * 1024;

// The source files, made once per run in a private folder.
struct Sources
{
    Sources()
    {
        // mkdtemp overwrites the six X characters in place, so it needs this writable string and
        // not a constant. If it fails, mRoot stays empty and mNames has no entries.
        std::string lTemplate = (std::filesystem::temp_directory_path() / "ekzbench-XXXXXX").string();
        if (!mkdtemp(&lTemplate[0]))
            return;
        mRoot = lTemplate;
        std::filesystem::create_directories(mRoot + "/src");
        const std::string lBytes(kFileSize, 'x');
        for (int i = 0; i < kFiles; ++i)
        {
            mNames.push_back("f" + std::to_string(i) + ".png");
            // The stream is a temporary, so the file is flushed and closed at the end of the
            // statement and no handles pile up over the 10,000 files.
            std::ofstream(mRoot + "/src/" + mNames.back(), std::ios::binary) << lBytes;
        }
    }
    ~Sources()
    {
        // The error_code overload reports a failed removal through lError, where the other
        // overload would throw out of a destructor. An empty mRoot means that no folder was made,
        // so there is nothing to remove.
        std::error_code lError;
        if (!mRoot.empty())
            std::filesystem::remove_all(mRoot, lError);
    }
    void ClearOutput() const
    {
        std::error_code lError;
        std::filesystem::remove_all(mRoot + "/out", lError);
    }
    std::string mRoot;
    std::vector<std::string> mNames;
};

// The files are written on the first call, shared by both benchmarks, and removed when the static
// object is destroyed at normal program exit.
const Sources& GetSources()
{
    static Sources sSources;
    return sSources;
}

void BM_XRefCopyProcessor(benchmark::State& pState)
{
    const Sources& lSources = GetSources();
    EkzManager* lManager = EkzManager::Create();
    lManager->GetXRefManager().AddXRefProject("src", (lSources.mRoot + "/src").c_str());
    std::vector<EkzObject*> lObjects;
    // Runs parallel to mNames: entry i is the URL property for file i, which the reset in the loop
    // depends on.
    std::vector<EkzProperty> lUrls;
    for (const std::string& lName : lSources.mNames)
    {
        lObjects.push_back(EkzObject::Create(lManager, "o"));
        lUrls.push_back(EkzProperty::Create(lObjects.back(), EkzXRefUrlDT, "Url"));
    }
    EkzProcessorXRefCopy* lProcessor = EkzProcessorXRefCopy::Create(lManager, "copy");
    lProcessor->OutputDirectory.Set(EkzString((lSources.mRoot + "/out").c_str()));
    lProcessor->UpdateProperties.Set(false);
    for (auto _ : pState)
    {
        // Emptying the output folder and setting each property back to its bare name, such as
        // "f12.png", happen with the clock stopped, so that just the ProcessObject calls are
        // timed.
        pState.PauseTiming();
        lSources.ClearOutput();
        std::filesystem::create_directories(lSources.mRoot + "/out");
        for (size_t i = 0; i < lUrls.size(); ++i)
        {
            EkzString lName(lSources.mNames[i].c_str());
            lUrls[i].Set(&lName, eEkzString, true);
        }
        pState.ResumeTiming();
        for (EkzObject* lObject : lObjects)
            lProcessor->ProcessObject(lObject);
    }
    lManager->Destroy();
}
BENCHMARK(BM_XRefCopyProcessor)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CopyFileLoopBaseline(benchmark::State& pState)
{
    const Sources& lSources = GetSources();
    for (auto _ : pState)
    {
        // The same clearing as for the processor, also untimed, so both benchmarks start from an
        // empty output folder.
        pState.PauseTiming();
        lSources.ClearOutput();
        std::filesystem::create_directories(lSources.mRoot + "/out");
        pState.ResumeTiming();
        for (const std::string& lName : lSources.mNames)
        {
            std::error_code lError;
            std::filesystem::copy_file(lSources.mRoot + "/src/" + lName, lSources.mRoot + "/out/" + lName,
                                       std::filesystem::copy_options::overwrite_existing, lError);
        }
    }
}
BENCHMARK(BM_CopyFileLoopBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
