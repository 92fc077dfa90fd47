// Hostile files through the importer, under a memory limit the test sets for itself: each costs
// bounded memory or fails with a clear status, on the calling thread and on the worker alike;
// what was read before the hostile object stays, and the process goes on to import a good file.
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/fileio/collada/ekzreadercollada.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "core/plugins/ekztestpluginlog.h"
#include "fileio/ekz/tempfolder.h"
#include "fileio/hostilefiles.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define EKZ_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EKZ_TEST_ADDRESS_SANITIZER 1
#endif
#endif

namespace
{
// The bytes and blocks taken through the allocation hooks and not given back, the high-water
// mark of the bytes, and a ceiling above which the hooks refuse (none while 0). Blocks taken
// before the hooks were set may come back through them: only differences count.
struct HookMemory
{
    static std::atomic<long long> sInUse;
    static std::atomic<long long> sPeak;
    static std::atomic<long long> sBlocks;
    static std::atomic<long long> sCeiling;

    static void Took(void* pBlock)
    {
        const long long lNow = sInUse += static_cast<long long>(malloc_usable_size(pBlock));
        ++sBlocks;
        long long lPeak = sPeak.load();
        while (lNow > lPeak && !sPeak.compare_exchange_weak(lPeak, lNow))
        {
        }
    }
    static void Gave(void* pBlock)
    {
        sInUse -= static_cast<long long>(malloc_usable_size(pBlock));
        --sBlocks;
    }
    static bool Refuses(size_t pSize)
    {
        const long long lCeiling = sCeiling.load();
        return lCeiling > 0 && sInUse.load() + static_cast<long long>(pSize) > lCeiling;
    }
    static void* Malloc(size_t pSize)
    {
        if (Refuses(pSize))
            return nullptr;
        void* lBlock = std::malloc(pSize ? pSize : 1);
        if (lBlock)
            Took(lBlock);
        return lBlock;
    }
    static void* Calloc(size_t pCount, size_t pSize)
    {
        if (pSize && pCount > static_cast<size_t>(-1) / pSize)
            return nullptr;
        if (Refuses(pCount * pSize))
            return nullptr;
        void* lBlock = std::calloc(pCount ? pCount : 1, pSize ? pSize : 1);
        if (lBlock)
            Took(lBlock);
        return lBlock;
    }
    static void* Realloc(void* pBlock, size_t pSize)
    {
        if (Refuses(pSize))
            return nullptr;
        const long long lOld = pBlock ? static_cast<long long>(malloc_usable_size(pBlock)) : 0;
        void* lGrown = std::realloc(pBlock, pSize ? pSize : 1);
        if (!lGrown)
            return nullptr;
        sInUse -= lOld;
        if (pBlock)
            --sBlocks;
        Took(lGrown);
        return lGrown;
    }
    static void Free(void* pBlock)
    {
        if (pBlock)
            Gave(pBlock);
        std::free(pBlock);
    }
};
std::atomic<long long> HookMemory::sInUse(0);
std::atomic<long long> HookMemory::sPeak(0);
std::atomic<long long> HookMemory::sBlocks(0);
std::atomic<long long> HookMemory::sCeiling(0);

const long long kMegabyte = 1024 * 1024;

struct Case
{
    const char* mName;
    const char* mFile;
    std::function<bool(const std::string&)> mWrite;
    bool mImports;
    EkzStatus::EStatusCode mCode;
    const char* mMessage;
    // Bytes the import may add through the hooks; 0 leaves them unmeasured.
    long long mMostAdded;
    // What the hostile object left, looked at in the scene read.
    std::function<std::string(EkzScene&)> mCheck;
    // The COLLADA option of the most nodes made from instances; 0 leaves the default.
    int mMaxInstancedNodes;
    // Bytes the hooks let the import add before they refuse; 0 keeps the test's ceiling.
    long long mCeiling;
};

// The message, or its start when the expected one ends in '*'.
bool SameMessage(const char* pMessage, const char* pExpected)
{
    const size_t lLength = std::strlen(pExpected);
    if (lLength > 0 && pExpected[lLength - 1] == '*')
        return std::strncmp(pMessage, pExpected, lLength - 1) == 0;
    return std::strcmp(pMessage, pExpected) == 0;
}

std::string BlobHoldsItsChunk(EkzScene& pScene)
{
    EkzNode* lNode = pScene.GetRootNode()->FindChild("Claim");
    if (!lNode)
        return "no node Claim";
    EkzProperty lProperty = lNode->RootProperty.Find("BlobClaim");
    EkzBlob lBlob;
    if (!lProperty.IsValid() || !lProperty.Get(&lBlob, eEkzBlob))
        return "no blob";
    if (lBlob.Size() != 3 || std::memcmp(lBlob.Access(), "abc", 3) != 0)
        return "the blob holds " + std::to_string(lBlob.Size()) + " bytes";
    return "";
}

const Case kCases[] = {
    {"blob claim, binary 7400", "claim-7400.ekz",
     [](const std::string& pPath) { return hostilefile::WriteBlobClaim(pPath, 7400, true); }, true,
     EkzStatus::eFailure, "Error decoding binary data chunk. The file may be corrupted.", 10 * kMegabyte,
     BlobHoldsItsChunk, 0, 0},
    {"blob claim, binary 7700", "claim-7700.ekz",
     [](const std::string& pPath) { return hostilefile::WriteBlobClaim(pPath, 7700, true); }, true,
     EkzStatus::eFailure, "Error decoding binary data chunk. The file may be corrupted.", 10 * kMegabyte,
     BlobHoldsItsChunk, 0, 0},
    {"blob claim, ASCII", "claim-ascii.ekz",
     [](const std::string& pPath) { return hostilefile::WriteBlobClaim(pPath, 7400, false); }, true,
     EkzStatus::eFailure, "Error decoding binary data chunk. The file may be corrupted.", 10 * kMegabyte,
     BlobHoldsItsChunk, 0, 0},
    {"patch grid beyond its points", "patch.ekz", hostilefile::WritePatchClaim, true, EkzStatus::eFailure,
     "[Patch] Bad number of elements in array (Points)", 10 * kMegabyte, nullptr, 0, 0},
    {"weighted map counts beyond the file", "map.ekz", hostilefile::WriteWeightedMapClaim, true,
     EkzStatus::eInvalidParameter, "[GeometryWeightedMap] Bad number of elements in array (SourceCount)",
     10 * kMegabyte, nullptr, 0, 0},
    {"a gigabyte inflated from a megabyte", "inflate.ekz",
     [](const std::string& pPath) { return hostilefile::WriteInflatingMesh(pPath); }, false,
     EkzStatus::eInsufficientMemory, "Insufficient memory while reading the object \"Geometry::Big\"", 0,
     nullptr, 0, 0},
    {"instances past the total", "fanout.dae",
     [](const std::string& pPath) { return hostilefile::WriteText(pPath, hostilefile::FanOutDocument()); },
     false, EkzStatus::eFailure,
     "Instances make more than 5000 nodes, the most an import may make (option "
     "\"Import|AdvOptGrp|Collada|MaxInstancedNodes\"); the import is stopped.",
     0, nullptr, 5000, 0},
    // Which node meets the ceiling depends on the allocator's block sizes.
    {"COLLADA nodes past 20 MB", "fanout.dae",
     [](const std::string& pPath) { return hostilefile::WriteText(pPath, hostilefile::FanOutDocument()); },
     false, EkzStatus::eInsufficientMemory, "Insufficient memory while reading the object \"node *", 0,
     nullptr, 0, 20 * kMegabyte},
};

// Imports pPath into a fresh scene of pManager; "" when all went as pCase says, else what did not.
std::string ImportAs(EkzManager& pManager, const Case& pCase, const std::string& pPath, bool pNonBlocking)
{
    std::string lProblems;
    auto lProblem = [&](const std::string& pText)
    { lProblems += std::string(pCase.mName) + ": " + pText + "\n"; };

    // An object of the process's own from before the import.
    EkzScene* lEarlier = EkzScene::Create(&pManager, "Earlier");
    EkzNode* lMine = EkzNode::Create(lEarlier, "Mine");
    lEarlier->GetRootNode()->AddChild(lMine);
    lMine->LclTranslation.Set(EkzDouble3(1.0, 2.0, 3.0));

    EkzIOSettings* lSettings = EkzIOSettings::Create(&pManager, IOSROOT);
    if (pCase.mMaxInstancedNodes > 0)
        lSettings->SetIntProp(EkzReaderCollada::sMaxInstancedNodesOption, pCase.mMaxInstancedNodes);
    EkzImporter* lImporter = EkzImporter::Create(&pManager, "");
    EkzScene* lScene = EkzScene::Create(&pManager, "Read");
    const long long lStart = HookMemory::sInUse.load();
    HookMemory::sPeak = lStart;
    const long long lCeiling = HookMemory::sCeiling.load();
    if (pCase.mCeiling > 0)
        HookMemory::sCeiling = lStart + pCase.mCeiling;
    bool lImported = false;
    if (!lImporter->Initialize(pPath.c_str(), -1, lSettings))
        lProblem(std::string("not opened: ") + lImporter->GetStatus().GetErrorString());
    else if (!pNonBlocking)
        lImported = lImporter->Import(lScene);
    else if (lImporter->Import(lScene, true))
    {
        while (lImporter->IsImporting(lImported))
            EkzSleep(5);
    }
    else
        lProblem("the worker did not start");
    const long long lAdded = HookMemory::sPeak.load() - lStart;
    HookMemory::sCeiling = lCeiling;

    const EkzStatus& lStatus = lImporter->GetStatus();
    if (lImported != pCase.mImports)
        lProblem(std::string("imported: ") + (lImported ? "yes" : "no") + ", " + lStatus.GetErrorString());
    if (lStatus.GetCode() != pCase.mCode || !SameMessage(lStatus.GetErrorString(), pCase.mMessage))
        lProblem("status " + std::to_string(lStatus.GetCode()) + " \"" + lStatus.GetErrorString() + "\"");
    if (pCase.mMostAdded > 0 && lAdded > pCase.mMostAdded)
        lProblem("added " + std::to_string(lAdded / kMegabyte) + " MB");
    // Connections come after the objects: a read stopped among them leaves the node unparented.
    EkzNode* lBefore = nullptr;
    for (int i = 0; i < lScene->GetNodeCount() && !lBefore; ++i)
        if (std::strcmp(lScene->GetNode(i)->GetName(), "Before") == 0)
            lBefore = lScene->GetNode(i);
    if (lBefore)
    {
        EkzProperty lKept = lBefore->RootProperty.Find("Kept");
        if (std::strstr(pPath.c_str(), ".ekz") && (!lKept.IsValid() || lKept.EvaluateValue<double>() != 1.5))
            lProblem("the node read before lost its property");
    }
    else
        lProblem("the node read before is gone");
    if (pCase.mCheck)
    {
        const std::string lLeft = pCase.mCheck(*lScene);
        if (!lLeft.empty())
            lProblem(lLeft);
    }
    if (lEarlier->GetRootNode()->FindChild("Mine") != lMine || lMine->LclTranslation.Get()[1] != 2.0)
        lProblem("an earlier object changed");

    lImporter->Destroy();
    lSettings->Destroy();
    return lProblems;
}

// A manager with the test plug-ins loaded.
EkzManager* NewManager(std::string& pProblems)
{
    EkzManager* lManager = EkzManager::Create();
    if (!lManager->LoadPlugin((std::string(EKZ_TEST_PLUGIN_DIR) + "/ekztestplugin_two.so").c_str()))
        pProblems += "the plug-ins were not loaded\n";
    return lManager;
}

// Every case, each imported on the calling thread and on the worker, then a good file; with
// pOnly, that case alone. Every case gets a manager of its own, and the blocks it took are all
// given back once that is gone.
std::string RunCases(const TempFolder& pFolder, const char* pOnly)
{
    std::string lProblems;
    const std::string lGood = pFolder.File("good.ekz");
    if (!hostilefile::WriteNative(lGood, 7700, true, {{"Model", 1, handfile::Body()}}, [](EkzIO&) {}))
        return "the good file was not written\n";
    const Case lGoodCase = {"good file", "good.ekz", nullptr, true, EkzStatus::eSuccess,
                            "",          0,          nullptr, 0,    0};
    {
        // What the first read of a process sets up once is not the business of the cases.
        EkzManager* lManager = NewManager(lProblems);
        lProblems += ImportAs(*lManager, lGoodCase, lGood, false);
        lManager->Destroy();
    }
    for (const Case& lCase : kCases)
    {
        if (pOnly && std::strcmp(lCase.mName, pOnly) != 0)
            continue;
        const std::string lPath = pFolder.File(lCase.mFile);
        if (!lCase.mWrite(lPath))
        {
            lProblems += std::string(lCase.mName) + ": not written\n";
            continue;
        }
        const long long lBlocks = HookMemory::sBlocks.load();
        // The plug-ins hear the end of every native read they heard begin, a failed one too.
        std::vector<std::string> lLog;
        EkzTestPluginLogTarget() = &lLog;
        EkzManager* lManager = NewManager(lProblems);
        for (bool lNonBlocking : {false, true})
        {
            lProblems += ImportAs(*lManager, lCase, lPath, lNonBlocking);
            lProblems += ImportAs(*lManager, lGoodCase, lGood, lNonBlocking);
        }
        const long lBegun = std::count(lLog.begin(), lLog.end(), "readbegin:TwoA");
        const long lEnded = std::count(lLog.begin(), lLog.end(), "readend:TwoA");
        const long lNative = std::strstr(lCase.mFile, ".ekz") ? 4 : 2;
        if (lBegun != lNative || lEnded != lNative)
            lProblems += std::string(lCase.mName) + ": " + std::to_string(lBegun) + " reads begun, " +
                         std::to_string(lEnded) + " ended\n";
        lManager->Destroy();
        EkzTestPluginLogTarget() = nullptr;
        if (HookMemory::sBlocks.load() > lBlocks)
            lProblems += std::string(lCase.mName) + ": " +
                         std::to_string(HookMemory::sBlocks.load() - lBlocks) + " blocks not given back\n";
        EkzPathUtils::Delete(lPath.c_str());
    }
    return lProblems;
}

#ifndef EKZ_TEST_ADDRESS_SANITIZER
// In a child of its own: the case under an address-space limit of pBytes, then a good file; the
// exit code tells how it went and the problems go to the error stream.
[[noreturn]] void RunUnderAddressLimit(const TempFolder& pFolder, long long pBytes, const char* pCase)
{
    rlimit lLimit;
    lLimit.rlim_cur = static_cast<rlim_t>(pBytes);
    lLimit.rlim_max = static_cast<rlim_t>(pBytes);
    if (setrlimit(RLIMIT_AS, &lLimit) != 0)
        std::exit(2);
    const std::string lProblems = RunCases(pFolder, pCase);
    std::fputs(lProblems.c_str(), stderr);
    std::exit(lProblems.empty() ? 0 : 1);
}
#endif

class EkzImporterHostileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EkzSetMallocHandler(HookMemory::Malloc);
        EkzSetCallocHandler(HookMemory::Calloc);
        EkzSetReallocHandler(HookMemory::Realloc);
        EkzSetFreeHandler(HookMemory::Free);
    }
    void TearDown() override
    {
        HookMemory::sCeiling = 0;
        EkzSetMallocHandler(EkzGetDefaultMallocHandler());
        EkzSetCallocHandler(EkzGetDefaultCallocHandler());
        EkzSetReallocHandler(EkzGetDefaultReallocHandler());
        EkzSetFreeHandler(EkzGetDefaultFreeHandler());
    }

    TempFolder mFolder;
};
} // namespace

// The limit is the hooks' own: the SDK's blocks may grow by 512 MB at most. This works in every
// build, the sanitized one included.
TEST_F(EkzImporterHostileTest, EachFileCostsBoundedMemoryOrFailsClearly)
{
    ASSERT_FALSE(mFolder.mPath.empty());
    HookMemory::sCeiling = HookMemory::sInUse.load() + 512 * kMegabyte;
    EXPECT_EQ(RunCases(mFolder, nullptr), "");
}

// The limit of a service: 2 GB of address space for the whole process, set in a child of its own.
// The sanitizers' shadow memory cannot live under such a limit.
TEST_F(EkzImporterHostileTest, AGigabyteInflateFailsUnderTwoGigabytesAndTheProcessGoesOn)
{
#ifdef EKZ_TEST_ADDRESS_SANITIZER
    GTEST_SKIP() << "no address-space limit under the address sanitizer";
#else
    ASSERT_FALSE(mFolder.mPath.empty());
    EXPECT_EXIT(RunUnderAddressLimit(mFolder, 2048 * kMegabyte, "a gigabyte inflated from a megabyte"),
                ::testing::ExitedWithCode(0), "");
#endif
}
