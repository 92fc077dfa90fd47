// Fuzz target: hostile "Channel" fields read as legacy curve nodes through the animation
// utilities' bridge, as the older native readers do. An input whose first byte is ';' is an ASCII
// file as it stands; any other input is binary, its first 27 bytes standing for the file header
// (byte 0: bit 0 the 64-bit form, bit 1 swapped bytes). The first field read becomes a node of its
// own and the template of the next ones; every node's records go through the curve wrappers, one
// of them to an animation curve that must outlive the node, the node is stored again and
// destroyed. The next field is read into the legacy node of a translation curve node, whose layers
// and time warp are then merged into its curves.
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/animation/ekzanimutilities.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"
#include "ekzsdk/scene/animation/kfcurvenode.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "fuzzheader.h"

#include <cstdint>
#include <vector>

namespace
{
typedef EkzAnimUtilities U;

const int kMaxNodes = 16;

void Require(bool pCondition)
{
    if (!pCondition)
        __builtin_trap();
}

void CheckCurve(EkzAnimCurve& pCurve)
{
    KFCurve* lRecord = pCurve.GetKFCurve();
    Require(lRecord && lRecord->CheckCurve());
    for (int i = 1; i < pCurve.KeyGetCount(); ++i)
        Require(pCurve.KeyGetTime(i - 1) < pCurve.KeyGetTime(i));
}

struct Engine
{
    EkzManager* mManager = EkzManager::Create();
    KFCurveNode* mWarp = KFCurveNodeCreate("Warp3", KDataTypeTimeWarp::DataType, 0, 0);
    EkzMultiMap mSet{4};

    Engine()
    {
        KFCurve* lCurve = KFCurveCreate();
        lCurve->KeyAppendFast(EkzTime(0), 0.0f);
        lCurve->KeyAppendFast(EkzTime(141120000), 2.0f);
        mWarp->FCurveSet(lCurve, true);
        mSet.Add(3, static_cast<EkzHandle>(reinterpret_cast<uintptr_t>(mWarp)));
    }
    // The warp goes before the manager takes the engine's pools with it.
    ~Engine()
    {
        mWarp->Destroy();
        mManager->Destroy();
    }
};

struct Scene
{
    explicit Scene(EkzManager* pManager)
    {
        mScene = EkzScene::Create(pManager, "scene");
        mStack = EkzAnimStack::Create(mScene, "stack");
        mLayer = EkzAnimLayer::Create(mStack, "base");
        mNode = EkzNode::Create(mScene, "node");
        mScene->GetRootNode()->AddChild(mNode);
        mCurveNode = mNode->LclTranslation.GetCurveNode(mLayer, true);
        for (unsigned int c = 0; c < 3; ++c)
            mCurves[c] = mCurveNode->CreateCurve(mCurveNode->GetName(), c);
    }

    EkzScene* mScene;
    EkzAnimStack* mStack;
    EkzAnimLayer* mLayer;
    EkzNode* mNode;
    EkzAnimCurveNode* mCurveNode;
    EkzAnimCurve* mCurves[3] = {nullptr, nullptr, nullptr};
};

// The wrappers over every child and record of the node; the first record is handed to a fresh
// animation curve, which must keep it once the node is gone.
void Exercise(U::CurveNodeIntfce& pNode, Scene& pScene, std::vector<EkzAnimCurve*>& pTaken)
{
    const unsigned int lCount = pNode.GetCount();
    for (int i = -1; i <= static_cast<int>(lCount); ++i)
    {
        U::CurveIntfce lRecord(pNode.GetCurveHandle(i));
        volatile float lSink = lRecord.GetValue() + static_cast<float>(lRecord.KeyGetCount() +
                                                                        lRecord.GetPreExtrapolation() +
                                                                        lRecord.GetPostExtrapolationCount());
        (void)lSink;
        if (!lRecord.IsValid())
            continue;
        U::CopyFrom(pScene.mCurves[(i + 1) % 3], lRecord);
        CheckCurve(*pScene.mCurves[(i + 1) % 3]);
        if (pTaken.empty())
        {
            EkzAnimCurve* lCurve = EkzAnimCurve::Create(pScene.mScene, "taken");
            U::CurveIntfce(lCurve).SetCurveHandle(lRecord.GetCurveHandle());
            pTaken.push_back(lCurve);
        }
    }
    pNode.GetLayer(1);
    pNode.FindRecursive("X");
    volatile const char* lName = pNode.GetTimeWarpName();
    (void)lName;

    EkzStatus lStatus;
    EkzIO lOut(EkzIO::BinaryLarge, lStatus);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 6100;
    if (lOut.ProjectCreate(EkzMalloc(1), 0, nullptr, true, false, &lInfo))
    {
        U::StoreCurveNode(pNode, &lOut);
        void* lBytes = nullptr;
        size_t lSize = 0;
        lOut.ProjectClose(&lBytes, &lSize);
        EkzFree(lBytes);
    }
}

void ReadNodes(EkzIO& pIO, Engine& pEngine)
{
    // Its objects go with the engine's manager.
    Scene lScene(pEngine.mManager);
    std::vector<EkzAnimCurve*> lTaken;
    U::CurveNodeIntfce lTemplate = U::CreateCurveNode(&pIO);
    if (lTemplate.IsValid())
    {
        Exercise(lTemplate, lScene, lTaken);
        for (int i = 0; i < kMaxNodes; ++i)
        {
            U::CurveNodeIntfce lChild = U::CreateCurveNode(&pIO, lTemplate, (i & 1) != 0);
            if (!lChild.IsValid())
                break;
            Exercise(lChild, lScene, lTaken);
        }
        U::DestroyCurveNode(lTemplate);
    }
    for (EkzAnimCurve* lCurve : lTaken)
        CheckCurve(*lCurve);

    // The legacy node of a curve node read from the stream, then merged into its curves.
    U::CurveNodeIntfce lMirror = U::GrabCurveNode(lScene.mCurveNode);
    if (pIO.FieldReadBegin("Channel"))
    {
        if (pIO.FieldReadBlockBegin())
        {
            U::RestrieveCurveNode(lMirror, &pIO);
            pIO.FieldReadBlockEnd();
        }
        pIO.FieldReadEnd();
    }
    U::MergeLayerAndTimeWarp(lScene.mNode, lScene.mLayer);
    for (EkzAnimCurve* lCurve : lScene.mCurves)
        CheckCurve(*lCurve);
    U::ReleaseCurveNode(lScene.mCurveNode);
    Require(pEngine.mWarp->FCurveGet() && pEngine.mWarp->GetReferenceCount() >= 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    if (pSize < 27)
        return 0;
    Engine lEngine;
    U::SetTimeWarpSet(&lEngine.mSet);
    if (pData[0] == ';')
    {
        std::vector<unsigned char> lText(pData, pData + pSize);
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        if (lIO.ProjectOpen(lText.data(), lText.size(), nullptr, false, true, nullptr) && !lIO.IsBinary())
            ReadNodes(lIO, lEngine);
        lIO.ProjectClose();
    }
    else
    {
        ReadNativeInput(pData, pSize, [&](EkzIO& pIO) { ReadNodes(pIO, lEngine); });
    }
    U::SetTimeWarpSet(nullptr);
    return 0;
}
