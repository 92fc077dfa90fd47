// Every node's global transform in a hierarchy with 10 children per node, each node with a
// translation, an XYZ rotation, a scaling and a rotation pivot, evaluated at one time through
// EvaluateGlobalTransform (parents before children, each node computed once per time), then
// asked again at the same time from the evaluator's cache. The baseline composes the same
// matrices by hand over plain structs: scaling, the pivot, the rotation, the pivot back and the
// translation, times the parent's world matrix (the nodes inherit the parent's whole matrix). 10,000 and 100,000 nodes show the growth.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/animation/ekzanimevaluator.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace
{
const int kFanOut = 10;
const EkzLongLong kFrame = 141120000 / 30;

// Node i's parent: the root for the first ten, else the node one level up.
int ParentIndex(int pIndex)
{
    return pIndex < kFanOut ? -1 : pIndex / kFanOut - 1;
}

double Translation(int pIndex, int pAxis)
{
    return 0.5 * ((pIndex + pAxis) % 7) - 1.0;
}

double Rotation(int pIndex, int pAxis)
{
    return 7.0 * ((pIndex * 3 + pAxis) % 11) - 30.0;
}

double Scaling(int pIndex, int pAxis)
{
    return 1.0 + 0.01 * ((pIndex + 2 * pAxis) % 5);
}

double Pivot(int pIndex, int pAxis)
{
    return 0.25 * ((pIndex + pAxis) % 3);
}

// ---------------------------------------------------------------------------------------------
// The plain structs: row vectors, as the SDK's matrices.

struct Matrix
{
    double m[4][4];
};

Matrix Identity()
{
    Matrix lMatrix = {};
    for (int i = 0; i < 4; ++i)
        lMatrix.m[i][i] = 1.0;
    return lMatrix;
}

Matrix Multiply(const Matrix& pA, const Matrix& pB)
{
    Matrix lResult;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            lResult.m[i][j] = pA.m[i][0] * pB.m[0][j] + pA.m[i][1] * pB.m[1][j] + pA.m[i][2] * pB.m[2][j] +
                              pA.m[i][3] * pB.m[3][j];
    return lResult;
}

Matrix Translate(double pX, double pY, double pZ)
{
    Matrix lMatrix = Identity();
    lMatrix.m[3][0] = pX;
    lMatrix.m[3][1] = pY;
    lMatrix.m[3][2] = pZ;
    return lMatrix;
}

Matrix Scale(double pX, double pY, double pZ)
{
    Matrix lMatrix = Identity();
    lMatrix.m[0][0] = pX;
    lMatrix.m[1][1] = pY;
    lMatrix.m[2][2] = pZ;
    return lMatrix;
}

// X first, then Y, then Z.
Matrix RotateXYZ(double pX, double pY, double pZ)
{
    const double kDegree = 3.14159265358979323846 / 180.0;
    const double lCx = std::cos(pX * kDegree), lSx = std::sin(pX * kDegree);
    const double lCy = std::cos(pY * kDegree), lSy = std::sin(pY * kDegree);
    const double lCz = std::cos(pZ * kDegree), lSz = std::sin(pZ * kDegree);
    Matrix lX = Identity();
    lX.m[1][1] = lCx;
    lX.m[1][2] = lSx;
    lX.m[2][1] = -lSx;
    lX.m[2][2] = lCx;
    Matrix lY = Identity();
    lY.m[0][0] = lCy;
    lY.m[0][2] = -lSy;
    lY.m[2][0] = lSy;
    lY.m[2][2] = lCy;
    Matrix lZ = Identity();
    lZ.m[0][0] = lCz;
    lZ.m[0][1] = lSz;
    lZ.m[1][0] = -lSz;
    lZ.m[1][1] = lCz;
    return Multiply(Multiply(lX, lY), lZ);
}

struct PlainNode
{
    int mParent;
    double mT[3], mR[3], mS[3], mPivot[3];
    Matrix mGlobal;
};

void ComposeAll(std::vector<PlainNode>& pNodes)
{
    for (PlainNode& lNode : pNodes)
    {
        const Matrix lLocal = Multiply(
            Multiply(Multiply(Multiply(Scale(lNode.mS[0], lNode.mS[1], lNode.mS[2]),
                                       Translate(-lNode.mPivot[0], -lNode.mPivot[1], -lNode.mPivot[2])),
                              RotateXYZ(lNode.mR[0], lNode.mR[1], lNode.mR[2])),
                     Translate(lNode.mPivot[0], lNode.mPivot[1], lNode.mPivot[2])),
            Translate(lNode.mT[0], lNode.mT[1], lNode.mT[2]));
        lNode.mGlobal = lNode.mParent < 0 ? lLocal : Multiply(lLocal, pNodes[lNode.mParent].mGlobal);
    }
}

// ---------------------------------------------------------------------------------------------
// The scene.

struct SceneData
{
    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
    std::vector<EkzNode*> mNodes;
    std::vector<PlainNode> mPlain;

    explicit SceneData(int pCount)
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
        mNodes.resize(pCount);
        mPlain.resize(pCount);
        for (int i = 0; i < pCount; ++i)
        {
            EkzNode* lNode = EkzNode::Create(mScene, "");
            PlainNode& lPlain = mPlain[i];
            lPlain.mParent = ParentIndex(i);
            for (int k = 0; k < 3; ++k)
            {
                lPlain.mT[k] = Translation(i, k);
                lPlain.mR[k] = Rotation(i, k);
                lPlain.mS[k] = Scaling(i, k);
                lPlain.mPivot[k] = Pivot(i, k);
            }
            lNode->LclTranslation.Set(EkzDouble3(lPlain.mT[0], lPlain.mT[1], lPlain.mT[2]));
            lNode->LclRotation.Set(EkzDouble3(lPlain.mR[0], lPlain.mR[1], lPlain.mR[2]));
            lNode->LclScaling.Set(EkzDouble3(lPlain.mS[0], lPlain.mS[1], lPlain.mS[2]));
            lNode->RotationPivot.Set(EkzDouble3(lPlain.mPivot[0], lPlain.mPivot[1], lPlain.mPivot[2]));
            lNode->UpdatePivotsAndLimitsFromProperties();
            // Children take the parent's whole matrix, scaling and shear included.
            lNode->SetTransformationInheritType(EkzTransform::eInheritRSrs);
            EkzNode* lParent = lPlain.mParent < 0 ? mScene->GetRootNode() : mNodes[lPlain.mParent];
            lParent->AddChild(lNode);
            mNodes[i] = lNode;
        }
        Check();
    }
    ~SceneData() { mManager->Destroy(); }

    // The two ways must agree, or the comparison means nothing.
    void Check()
    {
        ComposeAll(mPlain);
        double lWorst = 0.0;
        for (size_t i = 0; i < mNodes.size(); i += 997)
        {
            const EkzAMatrix lGlobal = mNodes[i]->EvaluateGlobalTransform(EkzTime(kFrame));
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    lWorst = std::max(lWorst, std::fabs(lGlobal.Get(r, c) - mPlain[i].mGlobal.m[r][c]));
        }
        if (lWorst > 1e-9)
            std::fprintf(stderr, "the baseline differs from the evaluation by %g\n", lWorst);
    }
};

SceneData& Data(int pCount)
{
    static std::map<int, std::unique_ptr<SceneData>> sData;
    std::unique_ptr<SceneData>& lData = sData[pCount];
    if (!lData)
        lData.reset(new SceneData(pCount));
    return *lData;
}

void BM_EvaluateGlobalTransform(benchmark::State& pState)
{
    SceneData& lData = Data(static_cast<int>(pState.range(0)));
    EkzLongLong lFrame = 0;
    for (auto _ : pState)
    {
        // A new time each round: every record is stale, every node computed once.
        const EkzTime lTime(++lFrame * kFrame);
        double lSum = 0.0;
        for (EkzNode* lNode : lData.mNodes)
            lSum += lNode->EvaluateGlobalTransform(lTime).Get(3, 0);
        benchmark::DoNotOptimize(lSum);
    }
    pState.SetItemsProcessed(pState.iterations() * static_cast<int64_t>(lData.mNodes.size()));
}

void BM_EvaluateGlobalTransformCached(benchmark::State& pState)
{
    SceneData& lData = Data(static_cast<int>(pState.range(0)));
    const EkzTime lTime(kFrame);
    for (EkzNode* lNode : lData.mNodes)
        lNode->EvaluateGlobalTransform(lTime);
    for (auto _ : pState)
    {
        double lSum = 0.0;
        for (EkzNode* lNode : lData.mNodes)
            lSum += lNode->EvaluateGlobalTransform(lTime).Get(3, 0);
        benchmark::DoNotOptimize(lSum);
    }
    pState.SetItemsProcessed(pState.iterations() * static_cast<int64_t>(lData.mNodes.size()));
}

void BM_ComposeByHandBaseline(benchmark::State& pState)
{
    SceneData& lData = Data(static_cast<int>(pState.range(0)));
    for (auto _ : pState)
    {
        ComposeAll(lData.mPlain);
        benchmark::DoNotOptimize(lData.mPlain.back().mGlobal.m[3][0]);
    }
    pState.SetItemsProcessed(pState.iterations() * static_cast<int64_t>(lData.mPlain.size()));
}
} // namespace

BENCHMARK(BM_EvaluateGlobalTransform)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvaluateGlobalTransformCached)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeByHandBaseline)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
