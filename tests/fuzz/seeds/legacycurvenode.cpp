// Seeds of the legacy curve-node target: nodes stored through the animation utilities as the
// older native writers store them, each in a binary and an ASCII file.
#include "../seedwriters.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/animation/ekzanimutilities.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include <cstdint>
#include <vector>

namespace
{
KFCurveNode* Channel(const char* pName, float pValue, int pKeys)
{
    KFCurveNode* lNode = KFCurveNodeCreate(pName, KDataTypeNumber::DataType, 0, 0);
    KFCurve* lCurve = KFCurveCreate();
    lCurve->SetValue(pValue);
    for (int i = 0; i < pKeys; ++i)
    {
        EkzTime lTime;
        lTime.SetSecondDouble(i * 0.5);
        lCurve->KeyAppendFast(lTime, pValue + static_cast<float>(i * 7 % 5));
    }
    lNode->FCurveSet(lCurve, true);
    return lNode;
}

KFCurveNode* Compound(const char* pName, KDataType* pType, int pLayerType, int pKeys)
{
    KFCurveNode* lNode = KFCurveNodeCreate(pName, pType, pLayerType, 0);
    static const char* const kNames[] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i)
        lNode->Add(Channel(kNames[i], static_cast<float>(i), pKeys));
    return lNode;
}

// The stored nodes twice over: the first read is the template of the second, and the target reads
// a third into a curve node's legacy node.
bool Write(const std::string& pPath, KFCurveNode* pNode, bool pBinary, int& pWritten)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 7700;
    if (!lIO.ProjectCreate(EkzMalloc(1), 0, nullptr, pBinary, false, &lInfo))
        return false;
    EkzAnimUtilities::CurveNodeIntfce lNode(pNode);
    for (int i = 0; i < 3; ++i)
        EkzAnimUtilities::StoreCurveNode(lNode, &lIO);
    void* lResult = nullptr;
    size_t lSize = 0;
    const bool lStored = static_cast<bool>(lStatus);
    lIO.ProjectClose(&lResult, &lSize);
    std::string lBytes;
    if (lResult)
        lBytes.assign(static_cast<const char*>(lResult), lSize);
    EkzFree(lResult);
    // Byte 0 of a binary input picks the 64-bit form, unswapped.
    if (pBinary && !lBytes.empty())
        lBytes[0] = 1;
    return lStored && !lBytes.empty() && WriteTextSeed(pPath, lBytes, pWritten);
}

bool WriteLegacyCurveNodeSeeds(const std::string& pFolder, int& pWritten)
{
    KFCurve::AllocateGlobals();
    KFCurveNode* lWarp = Channel("Warp", 0.0f, 3);
    EkzMultiMap lSet(4);
    lSet.Add(3, static_cast<EkzHandle>(reinterpret_cast<uintptr_t>(lWarp)));
    KFCurve_SetTWSet(&lSet);

    std::vector<std::pair<std::string, KFCurveNode*>> lNodes;
    lNodes.push_back({"translation", Compound("T", KDataTypeTranslation::DataType, KFCL_ADD, 4)});
    KFCurveNode* lLayered = Compound("T", KDataTypeTranslation::DataType, KFCL_ADD, 3);
    KFCurveNode* lLayer = lLayered->LayerCreate(1, true);
    lLayer->Get(0)->FCurveGet()->KeyAppendFast(EkzTime(0), 5.0f);
    lLayered->TimeWarpSet(lWarp);
    lNodes.push_back({"layered", lLayered});
    lNodes.push_back({"leaf", Channel("Visibility", 1.0f, 2)});

    bool lOk = true;
    for (const auto& lNode : lNodes)
        for (bool lBinary : {true, false})
            lOk = Write(pFolder + "/legacycurvenode-" + lNode.first + (lBinary ? ".bin" : ".txt"), lNode.second,
                        lBinary, pWritten) &&
                  lOk;
    KFCurve_SetTWSet(nullptr);
    // The layered node held the warp: it goes with it.
    for (const auto& lNode : lNodes)
        lNode.second->Destroy();
    KFCurve::FreeGlobals();
    return lOk;
}
} // namespace

EKZ_SEED_WRITER(legacycurvenode, WriteLegacyCurveNodeSeeds);
