/*
 * Moves a caller's array of mesh points in place for a given time, by blend shapes in one call and
 * by skin clusters in another. Init binds a node and its mesh, finds the animation layer and sizes
 * the scratch buffers, and both compute calls refuse to run before it has succeeded. When both are
 * wanted, shapes go first, because their offsets are measured from the incoming points to the
 * target shapes. Skinning takes its method from the first skin; the linear and the dual-quaternion
 * method both draw on BuildInfluences for the cluster transforms and a table of weights grouped by
 * point.
 */
#include "ekzsdk/utils/ekzdeformationsevaluator.h"

#include "ekzsdk/core/math/ekzmatrix.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include <cstdint>
#include <cstring>

namespace
{
// The node's geometric offset of the source pivot set.
EkzAMatrix GetGeometry(const EkzNode* pNode)
{
    EkzAMatrix lMatrix;
    // Null is accepted because ComputeClusterDeformation passes the mesh's first node in
    // unchecked; it then multiplies by the default matrix.
    if (!pNode)
        return lMatrix;
    lMatrix.SetTRS(pNode->GetGeometricTranslation(EkzNode::eSourcePivot),
                   pNode->GetGeometricRotation(EkzNode::eSourcePivot),
                   pNode->GetGeometricScaling(EkzNode::eSourcePivot));
    return lMatrix;
}

// Copied cell by cell because the pose hands out an EkzMatrix while the position code composes
// EkzAMatrix values. The index must come from a successful Find, as -1 is not checked here.
EkzAMatrix GetPoseMatrix(const EkzPose* pPose, int pIndex)
{
    EkzAMatrix lMatrix;
    const EkzMatrix& lPose = pPose->GetMatrix(pIndex);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            lMatrix.Double44()[r][c] = lPose.Double44()[r][c];
    return lMatrix;
}

// The node's global matrix at the time, or the pose's entry for it. Walks up the parents without
// recursion: local pose entries compose onto the parent's global matrix.
EkzAMatrix GetGlobalPosition(EkzNode* pNode, const EkzTime& pTime, const EkzPose* pPose)
{
    if (!pNode)
        return EkzAMatrix();
    std::vector<EkzAMatrix> lLocals;
    EkzNode* lNode = pNode;
    EkzAMatrix lBase;
    // A cycle of parents cannot be longer than the nodes it passes; stop at a sane depth.
    for (int lDepth = 0; lNode && lDepth < 100000; ++lDepth)
    {
        // A local entry places the node only relative to its parent, so it is put aside and the
        // walk goes up. A global entry, any entry of a bind pose, or a node the pose does not list
        // ends the walk.
        const int lIndex = pPose ? pPose->Find(lNode) : -1;
        if (lIndex >= 0 && !pPose->IsBindPose() && pPose->IsLocalMatrix(lIndex))
        {
            lLocals.push_back(GetPoseMatrix(pPose, lIndex));
            lNode = lNode->GetParent();
            continue;
        }
        // A node missing from the pose is evaluated at the time, even when nodes below it took
        // their matrices from the pose.
        lBase = lIndex >= 0 ? GetPoseMatrix(pPose, lIndex)
                            : lNode->EvaluateGlobalTransform(pTime, EkzNode::eSourcePivot, false, false);
        break;
    }
    // lLocals runs from the node upwards, so it is read backwards. For a node with local matrix N
    // under a parent with local matrix P and a base B above both, the result is B * P * N; the
    // other order would apply the parent inside the child.
    for (auto lLocal = lLocals.rbegin(); lLocal != lLocals.rend(); ++lLocal)
        lBase = lBase * *lLocal;
    return lBase;
}
} // namespace

EkzDeformationsEvaluator::~EkzDeformationsEvaluator()
{
    Cleanup();
}

// Drops the pointers without deleting what they point to. Emptying mInfluenceStart also guarantees
// that BuildInfluences rebuilds its table for the next mesh, since it expects one more entry than
// there are points.
void EkzDeformationsEvaluator::Cleanup()
{
    mShapePoints.clear();
    mLinearPoints.clear();
    mDualQuaternionPoints.clear();
    mPointWeights.clear();
    mPointDualQuaternions.clear();
    mInfluenceStart.clear();
    mInfluencePrint = 0;
    mInitialized = false;
    mNode = nullptr;
    mMesh = nullptr;
    mAnimLayer = nullptr;
    mPointCount = 0;
}

// Cleanup runs before the checks, so a failed call does not leave an earlier mesh bound. Node,
// mesh and layer are kept as raw pointers; the mesh must stay alive while bound, because Bound
// reads it on each compute call.
bool EkzDeformationsEvaluator::Init(const EkzNode* pNode, const EkzMesh* pMesh)
{
    Cleanup();
    if (!pNode || !pMesh || !pNode->RootProperty.IsConnectedSrcObject(pMesh))
        return false;
    EkzScene* lScene = const_cast<EkzNode*>(pNode)->GetScene();
    EkzAnimStack* lStack = lScene ? lScene->GetCurrentAnimationStack() : nullptr;
    EkzObject* lLayer =
        lStack ? lStack->RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzAnimLayer::ClassId), 0) : nullptr;
    if (!lLayer)
        return false;
    mNode = const_cast<EkzNode*>(pNode);
    mMesh = const_cast<EkzMesh*>(pMesh);
    mAnimLayer = static_cast<EkzAnimLayer*>(lLayer);
    mPointCount = mMesh->GetControlPointsCount();
    mInitialized = true;
    // A negative count would turn into a huge size_t, so it is clamped to 0.
    const size_t lCount = static_cast<size_t>(mPointCount > 0 ? mPointCount : 0);
    // Buffers are sized only for the deformers present now, and the compute calls read the sizes
    // as a sign of what to do: an empty shape buffer makes ComputeShapeDeformation succeed without
    // change, an empty weight buffer makes ComputeSkinDeformation fail. Deformers added to a mesh
    // that had none of their kind need a new Init.
    if (mMesh->GetShapeCount() > 0)
        mShapePoints.resize(lCount);
    if (mMesh->GetDeformerCount(EkzDeformer::eSkin) > 0)
    {
        mLinearPoints.resize(lCount);
        mDualQuaternionPoints.resize(lCount);
        mPointWeights.assign(lCount, 0.0);
        mPointDualQuaternions.assign(lCount, EkzDualQuaternion());
    }
    return true;
}

bool EkzDeformationsEvaluator::Bound() const
{
    // A mesh resized since the binding would run past the buffers and the caller's points.
    return mInitialized && mMesh && mMesh->GetControlPointsCount() == mPointCount;
}

bool EkzDeformationsEvaluator::ComputeShapeDeformation(EkzVector4* pVertexArray, const EkzTime& pTime)
{
    if (!Bound() || !pVertexArray)
        return false;
    if (mShapePoints.size() != static_cast<size_t>(mPointCount))
        return true;
    // Offsets gather in the scratch buffer while pVertexArray keeps the input until the end, so
    // channels do not build on each other's results.
    std::copy(pVertexArray, pVertexArray + mPointCount, mShapePoints.begin());
    for (int b = 0; b < mMesh->GetDeformerCount(EkzDeformer::eBlendShape); ++b)
    {
        EkzBlendShape* lShape = static_cast<EkzBlendShape*>(mMesh->GetDeformer(b, EkzDeformer::eBlendShape));
        for (int c = 0; lShape && c < lShape->GetBlendShapeChannelCount(); ++c)
        {
            EkzBlendShapeChannel* lChannel = lShape->GetBlendShapeChannel(c);
            if (!lChannel)
                continue;
            EkzAnimCurve* lCurve = mMesh->GetShapeChannel(b, c, mAnimLayer, false);
            // Without animation the channel's own value holds.
            const double w = lCurve ? static_cast<double>(lCurve->Evaluate(pTime)) : lChannel->DeformPercent.Get();
            const int n = lChannel->GetTargetShapeCount();
            const double* lFull = lChannel->GetTargetShapeFullWeights();
            if (n <= 0 || !lFull)
                continue;
            // The in-between target whose range holds the weight, else the first up to its full
            // weight; applied once.
            int lChosen = -1;
            // With full weights 50 and 100, a weight of 75 lies between them and picks target 1,
            // while 30 matches no range here and picks target 0 below; 0 or less picks none.
            for (int k = 1; k < n && lChosen < 0; ++k)
                if (lFull[k - 1] < w && w < lFull[k])
                    lChosen = k;
            if (lChosen < 0 && 0 < w && w <= lFull[0])
                lChosen = 0;
            const EkzShape* lTarget = lChosen >= 0 ? lChannel->GetTargetShape(lChosen) : nullptr;
            const EkzVector4* lPoints = lTarget ? lTarget->GetControlPoints() : nullptr;
            // A target of another point count does not line up with the mesh.
            if (!lPoints || lTarget->GetControlPointsCount() != mPointCount)
                continue;
            // The weight is a percentage. An input x of 2 with a target x of 4 at weight 50 adds
            // (4 - 2) * 50 * 0.01 = 1, giving 3 if no other channel moves the point.
            for (int i = 0; i < mPointCount; ++i)
                for (int k = 0; k < 4; ++k)
                    mShapePoints[static_cast<size_t>(i)][k] += (lPoints[i][k] - pVertexArray[i][k]) * w * 0.01;
        }
    }
    std::copy(mShapePoints.begin(), mShapePoints.end(), pVertexArray);
    return true;
}

// Yields the matrix that carries a point from where the bind matrices put it to where the link is
// at the time, expressed in the mesh's own space. The link must not be null; BuildInfluences
// filters such clusters out before calling.
void EkzDeformationsEvaluator::ComputeClusterDeformation(const EkzTime& pTime, const EkzAMatrix& pGlobal,
                                                         EkzCluster* pCluster, EkzAMatrix& pVertexTransform,
                                                         const EkzPose* pPose)
{
    EkzAMatrix lInit;
    pCluster->GetTransformMatrix(lInit);
    const EkzAMatrix lR0 = lInit * GetGeometry(mMesh->GetNode(0));
    EkzNode* lLink = pCluster->GetLink();
    EkzNode* lAssociate = pCluster->GetAssociateModel();
    // Additive mode measures the link's motion relative to the associate model and does not use
    // pGlobal. Without an associate it falls through to the ordinary formula below.
    if (pCluster->GetLinkMode() == EkzCluster::eAdditive && lAssociate)
    {
        EkzAMatrix lMatrix;
        const EkzAMatrix lA0 = pCluster->GetTransformAssociateModelMatrix(lMatrix) * GetGeometry(lAssociate);
        const EkzAMatrix lA1 = GetGlobalPosition(lAssociate, pTime, pPose);
        const EkzAMatrix lL0 = pCluster->GetTransformLinkMatrix(lMatrix) * GetGeometry(lLink);
        const EkzAMatrix lL1 = GetGlobalPosition(lLink, pTime, pPose);
        pVertexTransform = lR0.Inverse() * lA0 * lA1.Inverse() * lL1 * lL0.Inverse() * lR0;
        return;
    }
    EkzAMatrix lL0;
    pCluster->GetTransformLinkMatrix(lL0);
    const EkzAMatrix lL1 = GetGlobalPosition(lLink, pTime, pPose);
    // Read from the right: lR0 takes the point to its place at binding, lL0's inverse into the
    // link's space, lL1 to the link's present place, and pGlobal's inverse back into the mesh.
    // With pGlobal and lR0 identity and a link translated from x = 1 to x = 3, the point moves by
    // -1 + 3 = 2.
    pVertexTransform = (pGlobal.Inverse() * lL1) * (lL0.Inverse() * lR0);
}

namespace
{
// The first cluster of the first skin decides the link mode of all.
EkzCluster::ELinkMode FirstLinkMode(EkzMesh* pMesh)
{
    EkzSkin* lSkin = static_cast<EkzSkin*>(pMesh->GetDeformer(0, EkzDeformer::eSkin));
    EkzCluster* lCluster = lSkin && lSkin->GetClusterCount() > 0 ? lSkin->GetCluster(0) : nullptr;
    return lCluster ? lCluster->GetLinkMode() : EkzCluster::eNormalize;
}

} // namespace

void EkzDeformationsEvaluator::BuildInfluences(const EkzTime& pTime, const EkzAMatrix& pGlobal,
                                               const EkzPose* pPose)
{
    // Each point's influences in cluster order, so every point is blended in one go instead of
    // each cluster sweeping all the points.
    mClusterTransforms.clear();
    mFirstOfSkin.clear();
    std::vector<EkzCluster*> lClusters;
    for (int s = 0; s < mMesh->GetDeformerCount(EkzDeformer::eSkin); ++s)
    {
        EkzSkin* lSkin = static_cast<EkzSkin*>(mMesh->GetDeformer(s, EkzDeformer::eSkin));
        for (int c = 0; lSkin && c < lSkin->GetClusterCount(); ++c)
        {
            EkzCluster* lCluster = lSkin->GetCluster(c);
            // Skipped clusters take no slot. mClusterTransforms, mFirstOfSkin and lClusters are
            // pushed together because the influence table uses one index for all of them.
            if (!lCluster || !lCluster->GetLink())
                continue;
            EkzAMatrix lM;
            // Transforms depend on time and pose, so they are computed on every call; only the
            // influence table below is reused.
            ComputeClusterDeformation(pTime, pGlobal, lCluster, lM, pPose);
            mClusterTransforms.push_back(lM);
            mFirstOfSkin.push_back(c == 0 ? 1 : 0);
            lClusters.push_back(lCluster);
        }
    }
    // The table is kept while the clusters hold the same influences: a sequential fingerprint
    // of their arrays is far cheaper than the scatter that rebuilds it.
    unsigned long long lPrint = 1469598103934665603ull ^ static_cast<unsigned long long>(mPointCount);
    auto lMix = [&](unsigned long long pValue) { lPrint = (lPrint ^ pValue) * 1099511628211ull; };
    for (EkzCluster* lCluster : lClusters)
    {
        const int lCount = lCluster->GetControlPointIndicesCount();
        const int* lIndices = lCluster->GetControlPointIndices();
        const double* lWeights = lCluster->GetControlPointWeights();
        lMix(reinterpret_cast<uintptr_t>(lCluster));
        lMix(static_cast<unsigned long long>(lCount));
        // Multiplying by 31 at each step makes the sum depend on the order of the influences as
        // well as on their values; unsigned overflow simply wraps.
        unsigned long long lSum = 0;
        for (int k = 0; lIndices && lWeights && k < lCount; ++k)
        {
            unsigned long long lBits;
            std::memcpy(&lBits, &lWeights[k], sizeof(lBits));
            lSum = (lSum + static_cast<unsigned int>(lIndices[k])) * 31 + lBits;
        }
        lMix(lSum);
    }
    if (lPrint == mInfluencePrint && mInfluenceStart.size() == static_cast<size_t>(mPointCount) + 1)
        return;
    mInfluencePrint = lPrint;
    const size_t lPoints = static_cast<size_t>(mPointCount);
    mInfluenceStart.assign(lPoints + 1, 0);
    // Used once to count and once to fill. Both passes must accept exactly the same influences, or
    // the fill would write outside a point's slots; sharing the filter for bad indices and zero
    // weights ensures that.
    auto lEach = [&](auto pApply)
    {
        for (size_t c = 0; c < lClusters.size(); ++c)
        {
            const int* lIndices = lClusters[c]->GetControlPointIndices();
            const double* lWeights = lClusters[c]->GetControlPointWeights();
            const int lCount = lClusters[c]->GetControlPointIndicesCount();
            for (int k = 0; lIndices && lWeights && k < lCount; ++k)
                if (lIndices[k] >= 0 && lIndices[k] < mPointCount && lWeights[k] != 0.0)
                    pApply(c, static_cast<size_t>(lIndices[k]), lWeights[k]);
        }
    };
    // Counts go one place to the right so that the running sum turns them into start offsets. With
    // three points, cluster 0 on points 0 and 2 and cluster 1 on point 2, the counts 0, 1, 0, 2
    // become 0, 1, 1, 3: point 0 owns slot 0, point 1 none, point 2 slots 1 and 2.
    lEach([&](size_t, size_t i, double) { ++mInfluenceStart[i + 1]; });
    for (size_t i = 0; i < lPoints; ++i)
        mInfluenceStart[i + 1] += mInfluenceStart[i];
    const size_t lTotal = static_cast<size_t>(mInfluenceStart[lPoints]);
    mInfluenceCluster.resize(lTotal);
    mInfluenceWeight.resize(lTotal);
    std::vector<int> lNext(mInfluenceStart.begin(), mInfluenceStart.end() - 1);
    lEach(
        [&](size_t c, size_t i, double w)
        {
            // lNext holds each point's next free slot; it is a copy because mInfluenceStart must
            // keep the starts for the readers.
            const size_t n = static_cast<size_t>(lNext[i]++);
            mInfluenceCluster[n] = static_cast<int>(c);
            mInfluenceWeight[n] = w;
        });
}

void EkzDeformationsEvaluator::ComputeLinearDeformation(EkzVector4* pPoints, const EkzTime& pTime,
                                                        const EkzAMatrix& pGlobal, const EkzPose* pPose)
{
    const EkzCluster::ELinkMode lMode = FirstLinkMode(mMesh);
    BuildInfluences(pTime, pGlobal, pPose);
    // The twelve entries a point's move reads (three columns of the four rows), per cluster.
    std::vector<double> lEntries;
    // Must follow BuildInfluences, which refills the transforms. Entry (r, q) lands at 3 * r + q,
    // so the translation row takes places 9 to 11.
    for (const EkzAMatrix& lM : mClusterTransforms)
        for (int r = 0; r < 4; ++r)
            for (int q = 0; q < 3; ++q)
                lEntries.push_back(lM.Double44()[r][q]);
    for (int p = 0; p < mPointCount; ++p)
    {
        const size_t i = static_cast<size_t>(p);
        const int lFirst = mInfluenceStart[i];
        const int lEnd = mInfluenceStart[i + 1];
        if (lFirst == lEnd)
            continue;
        // The point's blended matrix and summed weight, kept only while the point is moved.
        double lSum[12] = {};
        double lWeight = 0.0;
        if (lMode == EkzCluster::eAdditive)
        {
            EkzAMatrix lPoint;
            for (int n = lFirst; n < lEnd; ++n)
            {
                const double w = mInfluenceWeight[static_cast<size_t>(n)];
                EkzAMatrix lW = mClusterTransforms[static_cast<size_t>(mInfluenceCluster[static_cast<size_t>(n)])];
                // Each matrix is faded towards identity by its weight, then multiplied onto the
                // earlier ones instead of summed. At weight 0.25 a diagonal entry of 2 becomes 2 *
                // 0.25 + 0.75 = 1.25, and an off-diagonal entry keeps a quarter.
                for (int r = 0; r < 4; ++r)
                    for (int q = 0; q < 4; ++q)
                        lW.Double44()[r][q] *= w;
                for (int d = 0; d < 4; ++d)
                    lW.Double44()[d][d] += 1.0 - w;
                lPoint = lW * lPoint;
            }
            // The fading has already used the weights, so 1 just gets the point past the zero test
            // below.
            lWeight = 1.0;
            for (int r = 0; r < 4; ++r)
                for (int q = 0; q < 3; ++q)
                    lSum[3 * r + q] = lPoint.Double44()[r][q];
        }
        else
            for (int n = lFirst; n < lEnd; ++n)
            {
                const double w = mInfluenceWeight[static_cast<size_t>(n)];
                const double* lM = &lEntries[12 * static_cast<size_t>(mInfluenceCluster[static_cast<size_t>(n)])];
                for (int e = 0; e < 12; ++e)
                    lSum[e] += lM[e] * w;
                lWeight += w;
            }
        // Weights that cancel out leave the point where it was and would otherwise divide by zero
        // in eNormalize.
        if (lWeight == 0.0)
            continue;
        // As the affine matrix moves a point: x, y, z through the rows plus the translation.
        const EkzVector4& lIn = pPoints[p];
        // lIn refers to the very element being replaced, so the result is built apart; writing x
        // back at once would feed the moved x into y and z.
        EkzVector4 lP;
        for (int c = 0; c < 3; ++c)
            lP[c] = lIn[0] * lSum[c] + lIn[1] * lSum[3 + c] + lIn[2] * lSum[6 + c] + lSum[9 + c];
        lP[3] = lIn[3];
        // With weights summing to 2, eNormalize halves the blended sum. With a sum of 0.75,
        // eTotalOne fills the gap with 0.25 of the unmoved point.
        if (lMode == EkzCluster::eNormalize)
            lP = lP / lWeight;
        else if (lMode == EkzCluster::eTotalOne)
            lP = lP + lIn * (1.0 - lWeight);
        pPoints[p] = lP;
    }
}

void EkzDeformationsEvaluator::ComputeDualQuaternionDeformation(EkzVector4* pPoints, const EkzTime& pTime,
                                                                const EkzAMatrix& pGlobal, const EkzPose* pPose)
{
    const EkzCluster::ELinkMode lMode = FirstLinkMode(mMesh);
    // Both arrays accumulate over the influences, so they start afresh on every call.
    mPointDualQuaternions.assign(static_cast<size_t>(mPointCount), EkzDualQuaternion());
    mPointWeights.assign(static_cast<size_t>(mPointCount), 0.0);
    BuildInfluences(pTime, pGlobal, pPose);
    std::vector<EkzDualQuaternion> lClusterQuaternions;
    // Only rotation and translation enter a dual quaternion, so scaling in a cluster's transform
    // does not reach the points.
    for (const EkzAMatrix& lM : mClusterTransforms)
    {
        EkzQuaternion lQ = lM.GetQ();
        lQ.Normalize();
        lClusterQuaternions.emplace_back(lQ, lM.GetT());
    }
    for (int p = 0; p < mPointCount; ++p)
    {
        const size_t i = static_cast<size_t>(p);
        EkzDualQuaternion& lPoint = mPointDualQuaternions[i];
        for (int n = mInfluenceStart[i]; n < mInfluenceStart[i + 1]; ++n)
        {
            const double w = mInfluenceWeight[static_cast<size_t>(n)];
            const size_t c = static_cast<size_t>(mInfluenceCluster[static_cast<size_t>(n)]);
            const EkzDualQuaternion& lDQ = lClusterQuaternions[c];
            const EkzDualQuaternion lD = lDQ * w;
            if (lMode == EkzCluster::eAdditive)
            {
                lPoint = lD;
                mPointWeights[i] = 1.0;
                continue;
            }
            // A quaternion and its negative describe the same rotation. When the dot product shows
            // the new one pointing the opposite way, it is subtracted, because adding q * 0.5 and
            // -q * 0.5 would cancel to nothing instead of keeping the rotation.
            if (mFirstOfSkin[c])
                lPoint = lD;
            else if (lPoint.GetFirstQuaternion().DotProduct(lDQ.GetFirstQuaternion()) >= 0)
                lPoint += lD;
            else
                lPoint -= lD;
            mPointWeights[i] += w;
        }
    }
    for (int i = 0; i < mPointCount; ++i)
    {
        const double lWeight = mPointWeights[static_cast<size_t>(i)];
        // Covers points without influences too: there is nothing to normalize, and they keep their
        // input position.
        if (lWeight == 0.0)
            continue;
        EkzDualQuaternion& lDQ = mPointDualQuaternions[static_cast<size_t>(i)];
        lDQ.Normalize();
        EkzVector4 lInput = pPoints[i];
        EkzVector4 lP = lDQ.Deform(lInput);
        if (lMode == EkzCluster::eNormalize)
            lP = lP / lWeight;
        else if (lMode == EkzCluster::eTotalOne)
            lP = lP + pPoints[i] * (1.0 - lWeight);
        pPoints[i] = lP;
    }
}

bool EkzDeformationsEvaluator::ComputeSkinDeformation(EkzVector4* pVertexArray, const EkzTime& pTime,
                                                      EkzAMatrix* pGX, const EkzPose* pPose)
{
    if (!Bound() || !pVertexArray || mPointWeights.size() != static_cast<size_t>(mPointCount))
        return false;
    EkzSkin* lSkin = static_cast<EkzSkin*>(mMesh->GetDeformer(0, EkzDeformer::eSkin));
    if (!lSkin)
        return false;
    const EkzAMatrix lGlobal = pGX ? *pGX : EkzAMatrix();
    // The first skin's type picks the method for the whole mesh, while the method itself runs over
    // the clusters of all its skins.
    switch (lSkin->GetSkinningType())
    {
    case EkzSkin::eRigid:
    case EkzSkin::eLinear:
        ComputeLinearDeformation(pVertexArray, pTime, lGlobal, pPose);
        break;
    case EkzSkin::eDualQuaternion:
        ComputeDualQuaternionDeformation(pVertexArray, pTime, lGlobal, pPose);
        break;
    case EkzSkin::eBlend:
    {
        // From the given points, so shapes applied before are kept.
        std::copy(pVertexArray, pVertexArray + mPointCount, mLinearPoints.begin());
        std::copy(pVertexArray, pVertexArray + mPointCount, mDualQuaternionPoints.begin());
        // Each method works on its own copy, since the second must not start from points the first
        // has moved. The second BuildInfluences finds the same fingerprint and keeps the table.
        ComputeLinearDeformation(mLinearPoints.data(), pTime, lGlobal, pPose);
        ComputeDualQuaternionDeformation(mDualQuaternionPoints.data(), pTime, lGlobal, pPose);
        const double* lBlend = lSkin->GetControlPointBlendWeights();
        const int lCount = lSkin->GetControlPointIndicesCount();
        for (int i = 0; lBlend && i < lCount && i < mPointCount; ++i)
        {
            // A blend weight of 0 gives the linear result and 1 the dual-quaternion one; 0.25
            // mixes three quarters linear with one quarter dual quaternion.
            const double b = lBlend[i];
            pVertexArray[i] = mLinearPoints[static_cast<size_t>(i)] * (1.0 - b) +
                              mDualQuaternionPoints[static_cast<size_t>(i)] * b;
        }
        break;
    }
    default:
        break;
    }
    return true;
}
