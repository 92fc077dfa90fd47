// Fuzz target: the input up to its first NUL read as an ASF skeleton file, the rest as an AMC
// motion sampled into that skeleton; the skeleton is then printed back and read again. Files open
// by name, so the bytes go to files of this process first. One manager and one settings tree serve
// every input; each input gets a scene of its own and fresh import options.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/fileio/motion/ekzasfscene.h"
#include "ekzsdk/fileio/motion/ekzfileacclaimamc.h"
#include "ekzsdk/fileio/motion/ekzfileacclaimasf.h"
#include "ekzsdk/scene/ekzscene.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
struct Context
{
    Context()
    {
        std::error_code lError;
        const std::string lBase =
            (std::filesystem::temp_directory_path(lError) / ("ekz-fuzz-asfamc-" + std::to_string(getpid()))).string();
        mAsfPath = lBase + ".asf";
        mWrittenPath = lBase + "-written.asf";
        mAmcPath = lBase + ".amc";
        mManager = EkzManager::Create();
        mSettings = EkzIOSettings::Create(mManager, "IOSRoot");
    }
    ~Context()
    {
        mManager->Destroy();
        std::remove(mAmcPath.c_str());
        std::remove(mAsfPath.c_str());
        std::remove(mWrittenPath.c_str());
    }
    std::string mAsfPath;
    std::string mWrittenPath;
    std::string mAmcPath;
    EkzManager* mManager = nullptr;
    EkzIOSettings* mSettings = nullptr;
};

bool WriteBytes(const std::string& pPath, const uint8_t* pData, size_t pSize)
{
    std::FILE* lFile = std::fopen(pPath.c_str(), "wb");
    if (!lFile)
        return false;
    const bool lWritten = pSize == 0 || std::fwrite(pData, 1, pSize, lFile) == pSize;
    return std::fclose(lFile) == 0 && lWritten;
}

// The skeleton of the file, or null when it does not read.
EkzAsfScene* ReadSkeleton(const std::string& pPath, bool pRemoveDummies, bool pFlags)
{
    EkzAsfScene* lScene = EkzAsfScene::Create();
    EkzFileAcclaimAsf lFile(false);
    if (lFile.Open(pPath.c_str(), "r") && lFile.Read(lScene, pRemoveDummies, pFlags, pFlags))
        return lScene;
    lScene->Destroy();
    return nullptr;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    static Context sContext;
    const void* lNul = pSize ? std::memchr(pData, 0, pSize) : nullptr;
    const size_t lAsfSize = lNul ? static_cast<const uint8_t*>(lNul) - pData : pSize;
    if (!WriteBytes(sContext.mAsfPath, pData, lAsfSize))
        return 0;
    // The last byte picks the reader's flags, so that each input tries one of the four forms.
    const uint8_t lChoice = pSize ? pData[pSize - 1] : 0;
    EkzAsfScene* lScene = ReadSkeleton(sContext.mAsfPath, lChoice & 1, (lChoice & 2) != 0);
    if (!lScene)
        return 0;
    const size_t lAmcFrom = lNul ? lAsfSize + 1 : pSize;
    if (WriteBytes(sContext.mAmcPath, pData + lAmcFrom, pSize - lAmcFrom))
    {
        sContext.mSettings->mImportInfo.Reset(EkzIOInfo::eImport);
        EkzScene* lMotionScene = EkzScene::Create(sContext.mManager, "scene");
        EkzFileAcclaimAmc lMotion(false);
        lMotion.mIOSettings = sContext.mSettings;
        if (lMotion.Open(sContext.mAmcPath.c_str(), "r") && lMotion.ReadOptions())
            lMotion.Read(lMotionScene, lScene, (lChoice & 2) != 0, (lChoice & 2) != 0);
        lMotion.Close();
        // Curves still held by the skeleton go with it, before the scene.
        lScene->Destroy();
        lScene = nullptr;
        lMotionScene->Destroy();
        if (!(lScene = ReadSkeleton(sContext.mAsfPath, lChoice & 1, (lChoice & 2) != 0)))
            return 0;
    }
    {
        EkzFileAcclaimAsf lFile(false);
        if (lFile.Open(sContext.mWrittenPath.c_str(), "w"))
            lFile.Write(lScene);
    }
    lScene->Destroy();
    if (EkzAsfScene* lAgain = ReadSkeleton(sContext.mWrittenPath, false, true))
        lAgain->Destroy();
    return 0;
}
