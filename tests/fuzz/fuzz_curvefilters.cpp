// Fuzz target: the animation curve filters on curves read from hostile curve records. The first
// three top-level records become the X, Y and Z curves of a node's translation in a scene, the
// next six those of its rotation and scaling; every filter then runs at every level (stack,
// object, curve node, array, curve) over a span taken from the input, and the curves are checked
// after each run. The matrix converter then runs on the nine curves and on the three curve nodes.
// The first 27 bytes stand for the file header as for the other native targets; bytes 2 to 17
// hold the span, bytes 18 to 21 the filters' settings, bytes 22 to 26 the matrix converter's.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvefilter.h"
#include "ekzsdk/scene/animation/ekzanimcurvefiltermatrixconverter.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "fuzzheader.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
const int kHeaderSize = 27;
// Samples a resampling filter may make per curve: the span and period come from the input.
const double kMaxSamples = 20000.0;

void Require(bool pCondition)
{
    if (!pCondition)
        __builtin_trap();
}

// Strictly increasing key times and a value at every key.
void CheckCurve(EkzAnimCurve& pCurve)
{
    KFCurve* lRecord = pCurve.GetKFCurve();
    Require(lRecord && lRecord->CheckCurve());
    const int lCount = pCurve.KeyGetCount();
    for (int i = 1; i < lCount; ++i)
        Require(pCurve.KeyGetTime(i - 1) < pCurve.KeyGetTime(i));
    volatile float lSink = lCount > 0 ? pCurve.Evaluate(pCurve.KeyGetTime(lCount / 2)) : pCurve.Evaluate(0);
    (void)lSink;
}

EkzLongLong Read64(const uint8_t* pData)
{
    uint64_t lValue = 0;
    std::memcpy(&lValue, pData, sizeof(lValue));
    return static_cast<EkzLongLong>(lValue);
}

struct Scene
{
    Scene()
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
        mStack = EkzAnimStack::Create(mScene, "stack");
        mLayer = EkzAnimLayer::Create(mStack, "base");
        mNode = EkzNode::Create(mScene, "node");
        mScene->GetRootNode()->AddChild(mNode);
        mCurveNode = mNode->LclTranslation.GetCurveNode(mLayer, true);
        mNodes[0] = mCurveNode;
        mNodes[1] = mNode->LclRotation.GetCurveNode(mLayer, true);
        mNodes[2] = mNode->LclScaling.GetCurveNode(mLayer, true);
    }
    void CheckAll()
    {
        for (EkzAnimCurveNode* lNode : mNodes)
            for (unsigned int c = 0; c < lNode->GetChannelsCount(); ++c)
            {
                Require(std::isfinite(lNode->GetChannelValue<double>(c, 0.0)));
                for (int i = 0; i < lNode->GetCurveCount(c); ++i)
                    CheckCurve(*lNode->GetCurve(c, static_cast<unsigned int>(i)));
            }
    }
    ~Scene() { mManager->Destroy(); }

    EkzManager* mManager;
    EkzScene* mScene;
    EkzAnimStack* mStack;
    EkzAnimLayer* mLayer;
    EkzNode* mNode;
    EkzAnimCurveNode* mCurveNode;
    EkzAnimCurve* mCurves[3] = {nullptr, nullptr, nullptr};
    EkzAnimCurveNode* mNodes[3] = {nullptr, nullptr, nullptr};
    // Translation, rotation and scaling curves, in the converter's order.
    EkzAnimCurve* mAll[9] = {};
};

// The longest span of keys among the curves, in seconds (at least one tick's worth).
double KeySpanSeconds(Scene& pScene, EkzTime pStart, EkzTime pStop)
{
    double lSpan = 1.0 / 141120000.0;
    for (EkzAnimCurve* lCurve : pScene.mAll)
    {
        const int lCount = lCurve->KeyGetCount();
        if (lCount <= 0)
            continue;
        const EkzTime lFirst = pStart == EKZSDK_TIME_MINUS_INFINITE ? lCurve->KeyGetTime(0) : pStart;
        const EkzTime lLast = pStop == EKZSDK_TIME_INFINITE ? lCurve->KeyGetTime(lCount - 1) : pStop;
        lSpan = std::max(lSpan, (static_cast<double>(lLast.Get()) - static_cast<double>(lFirst.Get())) / 141120000.0);
    }
    return lSpan;
}

void RunLevels(EkzAnimCurveFilter& pFilter, Scene& pScene)
{
    EkzStatus lStatus;
    for (int lLevel = 0; lLevel < 5; ++lLevel)
    {
        switch (lLevel)
        {
        case 0:
            pFilter.NeedApply(pScene.mStack, &lStatus);
            pFilter.Apply(pScene.mStack, &lStatus);
            break;
        case 1:
            pFilter.NeedApply(pScene.mNode, pScene.mStack, &lStatus);
            pFilter.Apply(pScene.mNode, pScene.mStack, &lStatus);
            break;
        case 2:
            pFilter.NeedApply(*pScene.mCurveNode, &lStatus);
            pFilter.Apply(*pScene.mCurveNode, &lStatus);
            break;
        case 3:
            pFilter.NeedApply(pScene.mCurves, 3, &lStatus);
            pFilter.Apply(pScene.mCurves, 3, &lStatus);
            break;
        default:
            for (EkzAnimCurve* lCurve : pScene.mCurves)
            {
                pFilter.NeedApply(*lCurve, &lStatus);
                pFilter.Apply(*lCurve, &lStatus);
            }
        }
        for (EkzAnimCurve* lCurve : pScene.mCurves)
            CheckCurve(*lCurve);
    }
}

void RunFilters(Scene& pScene, const uint8_t* pSettings, EkzTime pStart, EkzTime pStop)
{
    std::vector<std::unique_ptr<EkzAnimCurveFilter>> lFilters;

    auto* lConstant = new EkzAnimCurveFilterConstantKeyReducer;
    lConstant->SetKeepOneKey(pSettings[0] & 1);
    lConstant->SetKeepFirstAndLastKeys(pSettings[0] & 2);
    lConstant->SetKeepNotPureAutoKeys(pSettings[0] & 4);
    lConstant->SetValueTolerance(pSettings[1] / 64.0);
    lFilters.emplace_back(lConstant);
    lFilters.emplace_back(new EkzAnimCurveFilterKeySync);

    auto* lScale = new EkzAnimCurveFilterScale;
    lScale->SetScale((static_cast<int>(pSettings[2]) - 128) / 16.0);
    lFilters.emplace_back(lScale);

    auto* lShift = new EkzAnimCurveFilterTSS;
    EkzTime lShiftBy;
    lShiftBy.SetSecondDouble(static_cast<int8_t>(pSettings[1]) / 4.0);
    lShift->SetShift(lShiftBy);
    lShift->SetScale(pSettings[3] / 32.0);
    lFilters.emplace_back(lShift);

    auto* lReducer = new EkzAnimCurveFilterKeyReducer;
    lReducer->SetPrecision(pSettings[1] / 256.0);
    lReducer->SetKeySync(pSettings[0] & 8);
    lFilters.emplace_back(lReducer);

    // The period keeps the samples few whatever the span; it is set when the filter runs, from the
    // keys as the filters before it left them (time scaling spreads them at every level).
    auto* lResample = new EkzAnimCurveFilterResample;
    lResample->SetKeysOnFrame(pSettings[0] & 16);
    lResample->SetIntelligentMode(pSettings[0] & 32);
    lFilters.emplace_back(lResample);

    // The rotation filters, with an order and their switches from the bytes.
    auto* lUnroll = new EkzAnimCurveFilterUnroll;
    if (pSettings[2] & 1)
        lUnroll->SetRotationOrder(static_cast<EkzEuler::EOrder>(pSettings[2] % 7));
    lUnroll->SetForceAutoTangents(pSettings[0] & 64);
    lUnroll->SetTestForPath(pSettings[0] & 128);
    lUnroll->SetQualityTolerance(pSettings[3] / 128.0);
    lFilters.emplace_back(lUnroll);
    auto* lKiller = new EkzAnimCurveFilterGimbleKiller;
    lKiller->SetApplyKeySyncFilter(pSettings[3] & 1);
    lFilters.emplace_back(lKiller);

    for (auto& lFilter : lFilters)
    {
        lFilter->SetStartTime(pStart);
        lFilter->SetStopTime(pStop);
        if (lFilter.get() == lResample)
        {
            const double lPeriod =
                std::max((1.0 + pSettings[3]) / 240.0, KeySpanSeconds(pScene, pStart, pStop) / kMaxSamples);
            EkzTime lPeriodTime;
            lPeriodTime.SetSecondDouble(std::min(lPeriod, 1e9));
            lResample->SetPeriodTime(lPeriodTime);
        }
        RunLevels(*lFilter, pScene);
    }

    // The parent's scaling is the second curve; the rate keeps the samples few over the keys as
    // the filters above left them (time scaling may have spread them), all of them: it has no span.
    EkzAnimCurveFilterScaleCompensate lCompensate;
    const double lKeySpan = KeySpanSeconds(pScene, EKZSDK_TIME_MINUS_INFINITE, EKZSDK_TIME_INFINITE);
    const double lRate = std::min(1.0 + pSettings[3], kMaxSamples / lKeySpan);
    EkzAnimCurve* lPair[] = {pScene.mCurves[0], pScene.mCurves[1]};
    lCompensate.ApplyAtRate(lPair, 2, lRate);
    lCompensate.ApplyAtRate(lPair, 2, -lRate);
    RunLevels(lCompensate, pScene);
}

EkzAMatrix FixedMatrix(uint8_t pAmount, uint8_t pAngle)
{
    EkzAMatrix lMatrix;
    lMatrix.SetR(EkzVector4(pAngle * 1.5, -pAngle / 3.0, pAngle, 0.0));
    lMatrix.SetT(EkzVector4(1.0 + pAmount / 16.0, -pAmount / 32.0, 0.5, 1.0));
    return lMatrix;
}

// The matrix converter between two setups of one fixed matrix each, orders and switches from the
// bytes, on the nine curves and then on the three nodes.
void RunMatrixConverter(Scene& pScene, const uint8_t* pSettings, EkzTime pStart, EkzTime pStop)
{
    const double lSpan = KeySpanSeconds(pScene, pStart, pStop);
    EkzAnimCurveFilterMatrixConverter lConverter;
    lConverter.SetStartTime(pStart);
    lConverter.SetStopTime(pStop);
    typedef EkzAnimCurveFilterMatrixConverter MC;
    lConverter.SetSourceMatrix(static_cast<MC::EMatrixIndex>(pSettings[0] % 13), FixedMatrix(pSettings[2], pSettings[3]));
    lConverter.SetDestMatrix(static_cast<MC::EMatrixIndex>(pSettings[1] % 13), FixedMatrix(pSettings[3], pSettings[2]));
    lConverter.SetSrcRotateOrder(static_cast<EkzEuler::EOrder>(pSettings[0] / 13 % 6));
    lConverter.SetDestRotateOrder(static_cast<EkzEuler::EOrder>(pSettings[1] / 13 % 6));
    const uint8_t lFlags = pSettings[4];
    lConverter.SetForceApply(lFlags & 1);
    lConverter.SetApplyUnroll(!(lFlags & 2));
    lConverter.SetApplyConstantKeyReducer(!(lFlags & 4));
    lConverter.SetGenerateLastKeyExactlyAtEndTime(!(lFlags & 8));
    lConverter.SetResamplingOnFrameRateMultiple(!(lFlags & 16));
    lConverter.SetResampleTranslation(!(lFlags & 32));
    EkzLimits lLimits;
    lLimits.SetActive(lFlags & 64);
    lLimits.SetMinActive(true, false, true);
    lLimits.SetMin(EkzDouble3(-pSettings[2], 0.0, 0.0));
    lConverter.SetRotationLimits(lLimits);
    // The period keeps the samples few whatever the span.
    EkzTime lPeriod;
    lPeriod.SetSecondDouble(std::min(std::max((1.0 + pSettings[2]) / 240.0, lSpan / kMaxSamples), 1e9));
    lConverter.SetResamplingPeriod(lPeriod);
    if (lFlags & 128)
        pScene.mNodes[1]->SetQuaternionInterpolation(pSettings[3] % 5);

    EkzStatus lStatus;
    double lValues[9] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0};
    lConverter.Apply(pScene.mAll, lValues, &lStatus);
    for (double lValue : lValues)
        Require(std::isfinite(lValue));
    pScene.CheckAll();
    lConverter.Apply(pScene.mAll, 9, &lStatus);
    pScene.CheckAll();
    lConverter.NeedApply(pScene.mNodes[0], pScene.mNodes[1], pScene.mNodes[2], &lStatus);
    lConverter.Apply(pScene.mNodes[0], pScene.mNodes[1], pScene.mNodes[2], &lStatus);
    pScene.CheckAll();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    if (pSize < static_cast<size_t>(kHeaderSize))
        return 0;
    Scene lScene;
    ReadNativeInput(pData, pSize,
                    [&](EkzIO& pIO)
                    {
                        int lRead = 0;
                        ForEachTopRecord(pIO, 9,
                                         [&](int f, int i)
                                         {
                                             if (!pIO.FieldReadBegin(f, i) || !pIO.FieldReadBlockBegin())
                                                 return;
                                             EkzAnimCurveNode* lNode = lScene.mNodes[lRead / 3];
                                             EkzAnimCurve* lCurve =
                                                 lNode->CreateCurve(lNode->GetName(), static_cast<unsigned int>(lRead % 3));
                                             if (lCurve)
                                             {
                                                 lCurve->Retrieve(&pIO);
                                                 lScene.mAll[lRead++] = lCurve;
                                             }
                                             pIO.FieldReadBlockEnd();
                                         });
                    });
    for (int c = 0; c < 9; ++c)
    {
        EkzAnimCurveNode* lNode = lScene.mNodes[c / 3];
        if (!lScene.mAll[c])
            lScene.mAll[c] = lNode->CreateCurve(lNode->GetName(), static_cast<unsigned int>(c % 3));
        Require(lScene.mAll[c] != nullptr);
        CheckCurve(*lScene.mAll[c]);
        if (c < 3)
            lScene.mCurves[c] = lScene.mAll[c];
    }

    // Zero bytes leave an end of the span unbounded.
    const EkzLongLong lStart = Read64(pData + 2);
    const EkzLongLong lStop = Read64(pData + 10);
    const EkzTime lFrom = lStart == 0 ? EKZSDK_TIME_MINUS_INFINITE : EkzTime(lStart);
    const EkzTime lTo = lStop == 0 ? EKZSDK_TIME_INFINITE : EkzTime(lStop);
    RunFilters(lScene, pData + 18, lFrom, lTo);
    RunMatrixConverter(lScene, pData + 22, lFrom, lTo);
    return 0;
}
