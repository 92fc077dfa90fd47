// Fuzz target: take-node records in a hostile native file, read through the top-level node
// reader with a time-warp set installed (nicks 1 and 3). An input whose first byte is ';' is an
// ASCII file as it stands; any other input is binary, its first 27 bytes standing for the file
// header as for the file-object target (byte 0: bit 0 the 64-bit form, bit 1 swapped bytes).
// Every node read is checked, evaluated with its layers and time warp, stored again, reduced by
// the constant key reducer and destroyed; the warps of the set must survive it.
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/animation/kfcurvefilter.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include "fuzzheader.h"

#include <cstdint>
#include <vector>

namespace
{
const int kMaxNodes = 16;
// Walks of a read tree stop here; the reader nests no deeper.
const int kMaxDepth = 80;

void Require(bool pCondition)
{
    if (!pCondition)
        __builtin_trap();
}

struct Engine
{
    EkzManager* mManager = EkzManager::Create();
    KFCurveNode* mWarps[2];
    EkzMultiMap mSet{4};

    Engine()
    {
        for (int i = 0; i < 2; ++i)
        {
            mWarps[i] = KFCurveNodeCreate(i ? "Warp3" : "Warp1", KDataTypeTimeWarp::DataType, 0, 0);
            KFCurve* lCurve = KFCurveCreate();
            lCurve->KeyAppendFast(EkzTime(0), 0.0f);
            lCurve->KeyAppendFast(EkzTime(141120000), 2.0f);
            mWarps[i]->FCurveSet(lCurve, true);
        }
        mSet.Add(1, static_cast<EkzHandle>(reinterpret_cast<uintptr_t>(mWarps[0])));
        mSet.Add(3, static_cast<EkzHandle>(reinterpret_cast<uintptr_t>(mWarps[1])));
    }
    // The warps go before the manager takes the engine's pools with it.
    ~Engine()
    {
        for (KFCurveNode* lWarp : mWarps)
            lWarp->Destroy();
        mManager->Destroy();
    }
};

// Every curve of the tree keeps its keys in order; no walk of the tree goes deeper than the
// reader allows.
void CheckTree(KFCurveNode* pNode)
{
    std::vector<std::pair<KFCurveNode*, int>> lStack = {{pNode, 0}};
    while (!lStack.empty())
    {
        const std::pair<KFCurveNode*, int> lTop = lStack.back();
        lStack.pop_back();
        Require(lTop.second < kMaxDepth);
        KFCurveNode* lNode = lTop.first;
        if (KFCurve* lCurve = lNode->FCurveGet())
        {
            Require(lCurve->CheckCurve());
            for (int i = 1; i < lCurve->KeyGetCount(); ++i)
                Require(lCurve->KeyGetTime(i - 1) < lCurve->KeyGetTime(i));
        }
        for (int i = 0; i < lNode->GetCount(); ++i)
            lStack.push_back({lNode->Get(i), lTop.second + 1});
        if (lNode->LayerGet())
        {
            Require(lNode->LayerGet()->GetLayerID() > lNode->GetLayerID());
            lStack.push_back({lNode->LayerGet(), lTop.second + 1});
        }
        Require(lNode->GetLayerType() >= KFCL_NOLAYER && lNode->GetLayerType() <= KFCL_QUAT);
    }
}

void Exercise(KFCurveNode* pNode)
{
    CheckTree(pNode);
    EkzTime lStart;
    EkzTime lStop;
    pNode->GetTimeSpan(lStart, lStop);
    std::vector<double> lValues(static_cast<size_t>(pNode->GeneralEvaluateValueCount()) + 4);
    for (EkzTime lTime : {EkzTime(0), lStart, lStop})
    {
        pNode->GeneralEvaluate(lValues.data(), lTime);
        pNode->Evaluate(lValues.data(), lTime);
    }
    volatile int lKeys = pNode->KeyGetCount(true);
    (void)lKeys;

    EkzStatus lStatus;
    EkzIO lOut(EkzIO::BinaryLarge, lStatus);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 7700;
    if (lOut.ProjectCreate(EkzMalloc(1), 0, nullptr, true, false, &lInfo))
    {
        pNode->EkzStore(&lOut, false, true);
        void* lBytes = nullptr;
        size_t lSize = 0;
        lOut.ProjectClose(&lBytes, &lSize);
        EkzFree(lBytes);
    }
    KFCurveFilterConstantKeyReducer lReducer;
    lReducer.Apply(*pNode, true);
    CheckTree(pNode);
}

void ReadNodes(EkzIO& pIO, Engine& pEngine)
{
    for (int i = 0; i < kMaxNodes; ++i)
    {
        KFCurveNode* lNode = KFCurveNodeCreate(&pIO, false, true);
        if (!lNode)
            break;
        Exercise(lNode);
        lNode->Destroy();
    }
    // The set's warps outlive every node that took them.
    for (KFCurveNode* lWarp : pEngine.mWarps)
        Require(lWarp->FCurveGet() && lWarp->GetReferenceCount() >= 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    if (pSize < 27)
        return 0;
    // The manager makes the engine's pools; it and the warps live for the whole run.
    static Engine sEngine;
    KFCurve_SetTWSet(&sEngine.mSet);
    if (pData[0] == ';')
    {
        std::vector<unsigned char> lText(pData, pData + pSize);
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        if (lIO.ProjectOpen(lText.data(), lText.size(), nullptr, false, true, nullptr) && !lIO.IsBinary())
            ReadNodes(lIO, sEngine);
        lIO.ProjectClose();
    }
    else
    {
        ReadNativeInput(pData, pSize, [&](EkzIO& pIO) { ReadNodes(pIO, sEngine); });
    }
    KFCurve_SetTWSet(nullptr);
    return 0;
}
