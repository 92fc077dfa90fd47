// Fuzz target: names read back from files. The input is cut at line breaks into names (64 at
// most, each of 512 bytes at most); each goes through both native encoders' DecodeString and the
// renaming strategy's RenameFromEKZ under the settings that the first byte picks, and the names
// become a chain of nodes, each the child of the one before, for RemoveImportNameSpaceClash.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekznamehandler.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/utils/ekzrenamingstrategy.h"
#include "ekzsdk/utils/ekzrenamingstrategyekz.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const size_t kMaxNames = 64;
const size_t kMaxNameLength = 512;

void Require(bool pCondition)
{
    if (!pCondition)
        __builtin_trap();
}

// One scene for the whole run; each input's nodes are destroyed after it.
struct SceneHolder
{
    EkzManager* mManager = EkzManager::Create();
    EkzScene* mScene = EkzScene::Create(mManager, "names");
    ~SceneHolder() { mManager->Destroy(); }
};

// A decoder that finds nothing to take out leaves the name as it was.
void Decode(EkzRenamingStrategyBase& pDecoder, const std::string& pName)
{
    EkzNameHandler lName(pName.c_str());
    const bool lDecoded = pDecoder.DecodeString(lName);
    Require(lDecoded || pName.compare(0, std::string::npos, lName.GetCurrentName()) == 0 ||
            std::strlen(pName.c_str()) != pName.size());
    volatile size_t lLength = std::strlen(lName.GetCurrentName());
    (void)lLength;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    if (pSize == 0)
        return 0;
    static SceneHolder sHolder;
    const uint8_t lSettings = pData[0];
    std::vector<std::string> lNames;
    const char* lText = reinterpret_cast<const char*>(pData + 1);
    const size_t lSize = pSize - 1;
    for (size_t lStart = 0; lStart <= lSize && lNames.size() < kMaxNames;)
    {
        const void* lBreak = std::memchr(lText + lStart, '\n', lSize - lStart);
        const size_t lEnd = lBreak ? static_cast<size_t>(static_cast<const char*>(lBreak) - lText) : lSize;
        lNames.emplace_back(lText + lStart, std::min(lEnd - lStart, kMaxNameLength));
        lStart = lEnd + 1;
    }

    static const char* const kSymbols[] = {":", ".", "_", ""};
    EkzRenamingStrategy lFrom(EkzRenamingStrategy::eFromEKZ);
    lFrom.SetInNameSpaceSymbol(kSymbols[lSettings & 3]);
    lFrom.SetOutNameSpaceSymbol(kSymbols[(lSettings >> 2) & 3]);
    lFrom.SetReplaceNonAlphaNum((lSettings & 16) != 0);
    lFrom.SetFirstNotNum((lSettings & 32) != 0);
    EkzRenamingStrategyEkz5 lVersion5;
    EkzRenamingStrategyEkz6 lVersion6;
    for (const std::string& lName : lNames)
    {
        Decode(lVersion5, lName);
        Decode(lVersion6, lName);
        EkzNameHandler lRecord(lName.c_str());
        lFrom.RenameFromEKZ(lRecord);
        volatile size_t lLength = std::strlen(lRecord.GetCurrentName()) + std::strlen(lRecord.GetNameSpace());
        (void)lLength;
    }

    EkzScene* lScene = sHolder.mScene;
    EkzNode* lParent = lScene->GetRootNode();
    EkzNode* lTop = nullptr;
    for (const std::string& lName : lNames)
    {
        EkzNode* lNode = EkzNode::Create(lScene, lName.c_str());
        lParent->AddChild(lNode);
        lTop = lTop ? lTop : lNode;
        lParent = lNode;
    }
    lFrom.RemoveImportNameSpaceClash(lScene->GetRootNode());
    if (lTop && (lSettings & 64))
        lFrom.RenameUnparentNameSpace(lTop, true);
    if (lTop)
        lTop->Destroy(true);
    return 0;
}
