// The classic evaluator's node transforms over blended layers: 10,000 nodes in a tree of fan-out
// 10, translation, rotation and scaling animated in a base layer and in an additive layer at
// weight 50 by 100-key cubic curves, global transforms of every node at 1,000 increasing times
// through GetNodeGlobalTransform, against evaluating the same engine records with one key hint
// per channel and blending and composing by hand with the same blend formulas and matrix
// products. The channels draw their curves from a pool of 3,000 so that the scene stays small.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimevalclassic.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
typedef EkzAnimCurveDef D;

const int kNodeCount = 10000;
const int kFanOut = 10;
const int kKeyCount = 100;
const int kTimeCount = 1000;
// A multiple of 3, because curve c is of kind c % 3 and the channel lookup picks one of kCurvePool
// / 3 = 1000 triples. With another count the last curves would not form a whole triple.
const int kCurvePool = 3000;
const EkzLongLong kFrame = 141120000 / 30;

// The scene and the lookup tables that both benchmarks share. The evaluator works on the scene
// itself, while mRecords and mParents describe the same tree as flat arrays, so the hand loop
// needs no scene calls. The pointers in the vectors are not owned: the manager is the only object
// destroyed here.
struct Data
{
    EkzManager* mManager;
    EkzScene* mScene;
    // Top-down order: a node's parent always comes before it.
    std::vector<EkzNode*> mNodes;
    std::vector<int> mParents;
    // Per node, per layer (2), per property (T, R, S), per channel (3).
    std::vector<KFCurve*> mRecords;
    std::vector<EkzTime> mTimes;

    Data() : mManager(EkzManager::Create())
    {
        mScene = EkzScene::Create(mManager, "scene");
        EkzAnimStack* lStack = EkzAnimStack::Create(mScene, "stack");
        EkzAnimLayer* lLayers[2] = {EkzAnimLayer::Create(lStack, "base"), EkzAnimLayer::Create(lStack, "additive")};
        // The hand loop repeats this weight and blend mode as the constants 0.5 and
        // eBlendAdditive, so a change here needs the same change in HandEvaluation::Run.
        lLayers[1]->Weight.Set(50.0);
        lLayers[1]->BlendMode.Set(EkzAnimLayer::eBlendAdditive);
        mScene->SetCurrentAnimationStack(lStack);

        std::vector<EkzAnimCurve*> lPool;
        for (int c = 0; c < kCurvePool; ++c)
        {
            EkzAnimCurve* lCurve = EkzAnimCurve::Create(mScene, "");
            lCurve->ResizeKeyBuffer(kKeyCount);
            lCurve->KeyModifyBegin();
            // Rotations within a quarter turn, scalings around 1, translations a few units.
            const int lKind = c % 3;
            for (int k = 0; k < kKeyCount; ++k)
            {
                // Steps of 7 modulo 13 visit all 13 levels before repeating, so neighbouring keys
                // always differ. For c = 1 and k = 3, 22 % 13 = 9 gives a wave of 9/13, about
                // 0.69, and kind 1 turns that into a rotation value of about 15.4.
                const float lWave = static_cast<float>((k * 7 + c) % 13) / 13.0f;
                const float lValue = lKind == 0 ? 4.0f * lWave : (lKind == 1 ? 80.0f * lWave - 40.0f : 0.5f + lWave);
                lCurve->KeySet(k, EkzTime(kFrame * k), lValue, D::eInterpolationCubic);
            }
            lCurve->KeyModifyEnd();
            lPool.push_back(lCurve);
        }

        for (int n = 0; n < kNodeCount; ++n)
        {
            EkzNode* lNode = EkzNode::Create(mScene, "node");
            // Integer division shapes the tree: nodes 1 to 10 get parent 0, nodes 11 to 20 get
            // parent 1. The result is always below n, so mNodes already holds the parent when the
            // child is attached.
            const int lParent = n == 0 ? -1 : (n - 1) / kFanOut;
            (lParent < 0 ? mScene->GetRootNode() : mNodes[static_cast<size_t>(lParent)])->AddChild(lNode);
            mNodes.push_back(lNode);
            mParents.push_back(lParent);
            for (int l = 0; l < 2; ++l)
            {
                EkzProperty* lProperties[3] = {&lNode->LclTranslation, &lNode->LclRotation, &lNode->LclScaling};
                for (int p = 0; p < 3; ++p)
                {
                    EkzAnimCurveNode* lCurveNode = lProperties[p]->GetCurveNode(lLayers[l], true);
                    for (unsigned int c = 0; c < 3; ++c)
                    {
                        // Same kind of curve as the property: the pool's index modulo 3 is p.
                        const int lIndex = ((n * 18 + l * 9 + static_cast<int>(c) * 3) % (kCurvePool / 3)) * 3 + p;
                        // For n = 100, l = 1, c = 2 and p = 1, (1800 + 9 + 6) % 1000 = 815 and the
                        // index is 815 * 3 + 1 = 2446, a rotation curve since 2446 % 3 = 1. The
                        // largest index is 999 * 3 + 2 = 2999, the last of the pool.
                        EkzAnimCurve* lCurve = lPool[static_cast<size_t>(lIndex)];
                        lCurveNode->ConnectToChannel(lCurve, c);
                        // Pushed in loop order, so a channel's record sits at n * 18 + l * 9 + p *
                        // 3 + c, the index that Run computes again. Channels that share a pool
                        // curve push the same pointer, which gives 180,000 entries.
                        mRecords.push_back(lCurve->GetKFCurve());
                    }
                }
            }
        }
        mTimes = EkzBench::TimesAcrossKeys(kFrame, kKeyCount, kTimeCount);
    }
    ~Data() { mManager->Destroy(); }
};

Data& GetData()
{
    static Data sData;
    return sData;
}

void Count(benchmark::State& pState)
{
    pState.SetItemsProcessed(static_cast<int64_t>(pState.iterations()) * kTimeCount * kNodeCount);
}

// One node by hand: the base layer's values, the additive layer blended in at half weight, the
// transform composed under the parent's.
struct HandEvaluation
{
    // One hint per channel rather than per pool curve. They are kept between calls to Run, so each
    // time starts from the hints that the previous one left.
    std::vector<int> mHints;
    std::vector<EkzAMatrix> mGlobals;
    std::vector<EkzVector4> mScalings;

    explicit HandEvaluation(const Data& pData)
        : mHints(pData.mRecords.size(), 0), mGlobals(pData.mNodes.size()), mScalings(pData.mNodes.size())
    {
    }

    void Run(const Data& pData, const EkzTime& pTime)
    {
        for (size_t n = 0; n < pData.mNodes.size(); ++n)
        {
            const size_t lBase = n * 18;
            double lValues[2][3][3];
            for (int l = 0; l < 2; ++l)
                for (int p = 0; p < 3; ++p)
                    for (int c = 0; c < 3; ++c)
                    {
                        const size_t lIndex = lBase + static_cast<size_t>(l * 9 + p * 3 + c);
                        lValues[l][p][c] = pData.mRecords[lIndex]->Evaluate(pTime, &mHints[lIndex]);
                    }
            // These point into the base layer's values, which the blends below overwrite with the
            // result; the additive layer's values are only input.
            double* lT = lValues[0][0];
            double* lR = lValues[0][1];
            double* lS = lValues[0][2];
            EkzAnimEvalClassic::BlendSimple(lT, 3, lValues[1][0], 3, 0.5, EkzAnimLayer::eBlendAdditive);
            EkzAnimEvalClassic::BlendRotation(lR, 3, lValues[1][1], 3, 0.5, EkzAnimLayer::eBlendAdditive,
                                              EkzAnimLayer::eRotationByLayer, EkzEuler::eOrderXYZ);
            EkzAnimEvalClassic::BlendScaling(lS, 3, lValues[1][2], 3, 0.5, EkzAnimLayer::eBlendAdditive,
                                             EkzAnimLayer::eScaleMultiply);
            const EkzVector4 lTranslation(lT[0], lT[1], lT[2]);
            const EkzVector4 lScaling(lS[0], lS[1], lS[2]);
            EkzAMatrix lLRM;
            lLRM.SetR(EkzVector4(lR[0], lR[1], lR[2]));
            EkzAMatrix lLSM;
            lLSM.SetS(lScaling);
            const int lParent = pData.mParents[n];
            // A top node hangs directly under the scene's root node and is composed as if that
            // node had an identity transform.
            if (lParent < 0)
            {
                mGlobals[n].SetTRS(lTranslation, lLRM, lScaling);
            }
            else
            {
                // Already computed for this pTime, because a parent's index is smaller than its
                // child's. In another order this would read the matrix left by the previous call.
                const EkzAMatrix& lPGX = mGlobals[static_cast<size_t>(lParent)];
                EkzAMatrix lPRM;
                lPRM.SetR(lPGX.GetR());
                const EkzAMatrix lGRM = lPRM * lLRM;
                // Takes the rotation out of the parent's global: for T * R * S, multiplying by the
                // inverse of R leaves S as the linear part. The translation is cleared because lGT
                // alone carries the position.
                EkzAMatrix lPGSM = lPRM.Inverse() * lPGX;
                lPGSM.SetTOnly(EkzVector4(0.0, 0.0, 0.0, 0.0));
                const EkzAMatrix lGSM = lPGSM * lLSM;
                EkzAMatrix lGT;
                lGT.SetT(lPGX.MultT(lTranslation));
                // The parent's scaling stands to the right of both rotations, so it acts along the
                // child's own axes. With a parent scaled (2, 1, 1) and a child turned 90 degrees
                // about Z, the stretch follows the child's X axis, where the plain product of the
                // parent's global and the local matrix would stretch its Y axis.
                mGlobals[n] = lGT * lGRM * lGSM;
            }
            mScalings[n] = lScaling;
        }
    }
};

void BM_EvaluatorGlobalTransforms(benchmark::State& pState)
{
    Data& lData = GetData();
    EkzAnimEvaluator* lEvaluator = lData.mScene->GetAnimationEvaluator();
    // The two roads must agree before they are timed.
    HandEvaluation lHand(lData);
    lHand.Run(lData, lData.mTimes[500]);
    // Samples nodes 0, 997, 1994 and so on up to 9970, eleven in all. A nonzero Compare counts as
    // a difference beyond the tolerance of 1e-6.
    for (size_t n = 0; n < lData.mNodes.size(); n += 997)
    {
        if (lEvaluator->GetNodeGlobalTransform(lData.mNodes[n], lData.mTimes[500]).Compare(lHand.mGlobals[n], 1e-6))
        {
            const EkzAMatrix& lA = lEvaluator->GetNodeGlobalTransform(lData.mNodes[n], lData.mTimes[500]);
            for (int r = 0; r < 4; ++r)
                fprintf(stderr, "%zu: %g %g %g %g | %g %g %g %g\n", n, lA.Get(r, 0), lA.Get(r, 1), lA.Get(r, 2),
                        lA.Get(r, 3), lHand.mGlobals[n].Get(r, 0), lHand.mGlobals[n].Get(r, 1),
                        lHand.mGlobals[n].Get(r, 2), lHand.mGlobals[n].Get(r, 3));
            pState.SkipWithError("the evaluator and the hand evaluation differ");
            return;
        }
    }
    for (auto _ : pState)
    {
        double lSum = 0.0;
        for (const EkzTime& lTime : lData.mTimes)
        {
            for (EkzNode* lNode : lData.mNodes)
                lSum += lEvaluator->GetNodeGlobalTransform(lNode, lTime).Get(3, 0);
        }
        benchmark::DoNotOptimize(lSum);
    }
    Count(pState);
}

void BM_HandEvaluationBaseline(benchmark::State& pState)
{
    Data& lData = GetData();
    HandEvaluation lHand(lData);
    for (auto _ : pState)
    {
        double lSum = 0.0;
        for (const EkzTime& lTime : lData.mTimes)
        {
            lHand.Run(lData, lTime);
            lSum += lHand.mGlobals.back().Get(3, 0);
        }
        benchmark::DoNotOptimize(lSum);
    }
    Count(pState);
}
} // namespace

// One pass already asks for 10,000,000 node transforms, so the iteration count is fixed at one
// instead of being left to the library.
BENCHMARK(BM_EvaluatorGlobalTransforms)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HandEvaluationBaseline)->Unit(benchmark::kMillisecond)->Iterations(1);
