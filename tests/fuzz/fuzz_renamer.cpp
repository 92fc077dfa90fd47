// Fuzz target: whole scenes renamed for export. The input is cut at line breaks (64 lines at
// most, each of 256 bytes at most); each line is a node: its first byte picks the parent among
// the root and the nodes before it, the rest is the name, whose namespace is the part before its
// last ':'. A material carries the first name. Every renaming mode then runs over the tree in
// turn, and after the mode the 3DS, DXF and OBJ writers use, every node name must be made of
// letters, digits, '_' and ':'.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/utils/ekzscenerenamer.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const size_t kMaxNodes = 64;
const size_t kMaxNameLength = 256;

void Require(bool pCondition)
{
    if (!pCondition)
        __builtin_trap();
}

bool IsPlainName(const char* pName)
{
    for (const char* c = pName; *c; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_' && *c != ':')
            return false;
    return true;
}

// One manager for the whole run; each input's scene is destroyed after it.
struct ManagerHolder
{
    EkzManager* mManager = EkzManager::Create();
    ~ManagerHolder() { mManager->Destroy(); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    static ManagerHolder sHolder;
    EkzScene* lScene = EkzScene::Create(sHolder.mManager, "renamed");
    std::vector<EkzNode*> lNodes;
    const char* lText = reinterpret_cast<const char*>(pData);
    for (size_t lStart = 0; lStart < pSize && lNodes.size() < kMaxNodes;)
    {
        const void* lBreak = std::memchr(lText + lStart, '\n', pSize - lStart);
        const size_t lEnd = lBreak ? static_cast<size_t>(static_cast<const char*>(lBreak) - lText) : pSize;
        const size_t lLength = lEnd - lStart;
        const unsigned char lParentByte = lLength ? static_cast<unsigned char>(lText[lStart]) : 0;
        const std::string lName(lText + lStart + (lLength ? 1 : 0), std::min(lLength ? lLength - 1 : 0, kMaxNameLength));
        lStart = lEnd + 1;
        EkzNode* lNode = EkzNode::Create(lScene, lName.c_str());
        const size_t lColon = lName.rfind(':');
        if (lColon != std::string::npos)
            lNode->SetNameSpace(lName.substr(0, lColon).c_str());
        const size_t lParent = lParentByte % (lNodes.size() + 1);
        (lParent == 0 ? lScene->GetRootNode() : lNodes[lParent - 1])->AddChild(lNode);
        lNodes.push_back(lNode);
    }
    if (!lNodes.empty())
        EkzSurfaceMaterial::Create(lScene, lNodes[0]->GetName());

    EkzSceneRenamer lRenamer(lScene);
    for (int lMode = 0; lMode <= 18; ++lMode)
    {
        lRenamer.RenameFor(static_cast<EkzSceneRenamer::ERenamingMode>(lMode));
        if (lMode == EkzSceneRenamer::eTUVO_TO_EKZ_KS70)
            for (EkzNode* lNode : lNodes)
                Require(IsPlainName(lNode->GetName()));
    }
    lScene->Destroy(true);
    return 0;
}
