// Rewrites subtrees whose nodes do not inherit their parent's scaling into the inherit type that
// does, dividing the children's scaling and scaling curves by their parent's.
#include "ekzsdk/scene/ekzscene.h"

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvefilter.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <cmath>
#include <vector>

namespace
{
const double kTolerance = 1e-6;
// The reciprocal of kTolerance, so the factor does not jump where the division gives way to the
// limit.
const double kLargestFactor = 1e6;

// What dividing by the value does: near zero the largest factor of the value's sign, none at
// all (1) near one.
double InverseFactor(double pValue)
{
    // Zero counts as positive: 0 gives 1e6, and -1e-9 gives -1e6.
    if (std::fabs(pValue) <= kTolerance)
        return pValue < 0.0 ? -kLargestFactor : kLargestFactor;
    // Exactly 1, because ScaleCurve compares with == to skip curves that need no change.
    if (std::fabs(pValue - 1.0) <= kTolerance)
        return 1.0;
    return 1.0 / pValue;
}

void ScaleCurve(EkzAnimCurve* pCurve, double pFactor)
{
    if (!pCurve || pFactor == 1.0)
        return;
    EkzAnimCurveFilterScale lScale;
    lScale.SetScale(pFactor);
    lScale.Apply(*pCurve);
}

// The curve of a channel of the scaling's curve node, or null.
EkzAnimCurve* ChannelCurve(EkzAnimCurveNode* pCurveNode, int pChannel)
{
    return pCurveNode ? pCurveNode->GetCurve(static_cast<unsigned int>(pChannel)) : nullptr;
}

int KeyCount(EkzAnimCurve* pCurve)
{
    return pCurve ? pCurve->KeyGetCount() : 0;
}

// One layer's share of a node's conversion, gathered before anything changes.
struct LayerWork
{
    EkzAnimLayer* mLayer;
    EkzAnimCurve* mChild[3];
    EkzAnimCurve* mParent[3];
    // The child's scaling curve node: found, or made when some curve exists.
    EkzAnimCurveNode* mCurveNode;
    // True when either side has a curve object on some channel, even one without keys;
    // ConvertCurves looks at the key counts later.
    bool mAnyCurve;
};

// One run over a subtree: Walk orders the nodes, Convert decides on each and gathers its layers,
// ConvertCurves rewrites them. The options are held by reference and must outlive the object.
// mReducer may point at the object's own default reducer, so a copy would point into the original.
class ScaleCompensation
{
public:
    ScaleCompensation(EkzScene& pScene, const EkzScene::ScaleCompensateOptions& pOptions)
        : mScene(pScene), mOptions(pOptions)
    {
        // The unit scale is used as a divisor, so a value near zero becomes 1. NaN fails this
        // comparison and is caught by the finiteness test that follows.
        mUnitScale = std::fabs(pOptions.mUnitScale) <= kTolerance ? 1.0 : pOptions.mUnitScale;
        if (!std::isfinite(mUnitScale))
            mUnitScale = 1.0;
        mReducer = pOptions.mKeyReducer;
        if (!mReducer)
        {
            mDefaultReducer.SetKeepNotPureAutoKeys(false);
            mDefaultReducer.SetKeepOneKey(true);
            mReducer = &mDefaultReducer;
        }
    }

    // Children before their parent, by position, the child count read again after each child.
    void Walk(EkzNode* pTop)
    {
        // An explicit stack, so the depth of the hierarchy does not use up the call stack.
        struct Frame
        {
            EkzNode* mNode;
            int mNextChild;
        };
        std::vector<Frame> lStack;
        lStack.push_back({pTop, 0});
        while (!lStack.empty())
        {
            Frame& lFrame = lStack.back();
            if (lFrame.mNextChild < lFrame.mNode->GetChildCount())
            {
                // The position moves on before the push, since push_back may reallocate and leave
                // lFrame dangling. A null child is simply passed over.
                EkzNode* lChild = lFrame.mNode->GetChild(lFrame.mNextChild++);
                if (lChild)
                    lStack.push_back({lChild, 0});
                continue;
            }
            EkzNode* lNode = lFrame.mNode;
            lStack.pop_back();
            // By now the children have been divided by this node's scaling as it was. Converting
            // the parent first would make them divide by an already changed value and see its new
            // inherit type.
            Convert(lNode);
        }
    }

private:
    void Convert(EkzNode* pNode)
    {
        EkzNode* lParent = pNode->GetParent();
        EkzNode* lRoot = mScene.GetRootNode();
        // Only nodes of type eInheritRrs are converted, and those without a parent or directly
        // under the root stay as they are.
        if (pNode->InheritType.Get() != EkzTransform::eInheritRrs || !lParent || lParent == lRoot)
            return;

        const EkzDouble3 lN = pNode->LclScaling.Get();
        EkzDouble3 lP = lParent->LclScaling.Get();
        const bool lUnitCorrection =
            lParent->InheritType.Get() != EkzTransform::eInheritRrs && lParent->GetParent() != lRoot;
        // With a unit scale of 100, a parent scaling of 2 counts as 0.02.
        if (lUnitCorrection)
            for (int c = 0; c < 3; ++c)
                lP[c] /= mUnitScale;
        EkzDouble3 lQ;
        // A child scaling of 3 under a parent of 2 becomes 1.5; under a parent of 0 it becomes 3e6
        // instead of infinity.
        for (int c = 0; c < 3; ++c)
            lQ[c] = std::fabs(lP[c]) <= kTolerance ? lN[c] * InverseFactor(lP[c]) : lN[c] / lP[c];

        // Everything that could fail is found first, so that a node is converted whole or not at
        // all.
        mWork.clear();
        for (int s = 0; s < mScene.RootProperty.GetSrcObjectCountOfClass(EkzAnimStack::ClassId); ++s)
        {
            // Only the first animation layer of each stack takes part; a stack without one is
            // skipped.
            EkzObject* lStack = mScene.RootProperty.GetSrcObjectOfClass(EkzAnimStack::ClassId, s);
            EkzAnimLayer* lLayer = lStack ? static_cast<EkzAnimLayer*>(
                                                lStack->RootProperty.GetSrcObjectOfClass(EkzAnimLayer::ClassId, 0))
                                          : nullptr;
            if (!lLayer)
                continue;
            LayerWork lWork = {lLayer, {}, {}, nullptr, false};
            lWork.mCurveNode = pNode->LclScaling.GetCurveNode(lLayer, false);
            EkzAnimCurveNode* lParentNode = lParent->LclScaling.GetCurveNode(lLayer, false);
            for (int c = 0; c < 3; ++c)
            {
                lWork.mChild[c] = ChannelCurve(lWork.mCurveNode, c);
                lWork.mParent[c] = ChannelCurve(lParentNode, c);
                lWork.mAnyCurve = lWork.mAnyCurve || lWork.mChild[c] || lWork.mParent[c];
            }
            if (lWork.mAnyCurve && !lWork.mCurveNode)
            {
                lWork.mCurveNode = pNode->LclScaling.GetCurveNode(lLayer, true);
                // No scaling value, key or inherit type has been written at this point.
                if (!lWork.mCurveNode)
                    return;
            }
            mWork.push_back(lWork);
        }

        pNode->LclScaling.Set(lQ);
        for (LayerWork& lWork : mWork)
            ConvertCurves(lWork, lN, lP, lQ, lUnitCorrection);
        // The new type also keeps a second run from dividing the same node again.
        pNode->InheritType.Set(EkzTransform::eInheritRSrs);
    }

    void ConvertCurves(LayerWork& pWork, const EkzDouble3& pN, const EkzDouble3& pP, const EkzDouble3& pQ,
                       bool pUnitCorrection)
    {
        EkzAnimCurveNode* lCurveNode = pWork.mCurveNode;
        if (!pWork.mAnyCurve)
        {
            // Without curves only the channel values need to follow the new static scaling.
            if (lCurveNode)
                for (unsigned int c = 0; c < 3; ++c)
                    lCurveNode->SetChannelValue<double>(c, pQ[c]);
            return;
        }
        int lMode[3];
        // Mode 2: the parent's channel has keys; 1: only the child's has; 0: neither. Decided
        // before the loop below creates missing curves.
        for (int c = 0; c < 3; ++c)
            lMode[c] = KeyCount(pWork.mParent[c]) > 0 ? 2 : KeyCount(pWork.mChild[c]) > 0 ? 1 : 0;
        for (int c = 0; c < 3; ++c)
        {
            // A channel with an animated parent keeps the undivided value, as the filter below
            // does the compensation there.
            lCurveNode->SetChannelValue<double>(static_cast<unsigned int>(c), lMode[c] == 2 ? pN[c] : pQ[c]);
            if (!pWork.mChild[c])
                pWork.mChild[c] = lCurveNode->CreateCurve(lCurveNode->GetName(), static_cast<unsigned int>(c));
        }
        for (int c = 0; c < 3; ++c)
        {
            EkzAnimCurve* lChild = pWork.mChild[c];
            if (lMode[c] == 0 || !lChild)
                continue;
            if (lMode[c] == 1)
            {
                // A constant parent needs one factor for the whole curve: a parent of 2 halves
                // each key. pP already includes the unit correction, so it is not applied again
                // here.
                ScaleCurve(lChild, InverseFactor(pP[c]));
                continue;
            }
            EkzAnimCurve* lPair[2] = {lChild, pWork.mParent[c]};
            EkzAnimCurveFilterScaleCompensate lCompensate;
            if (lCompensate.ApplyAtRate(lPair, 2, mOptions.mSamplingRate))
                mReducer->Apply(*lChild);
            // The parent's curve holds values not divided by the unit scale, so the correction is
            // made on the result: 3 over 2 is 1.5, times 100 is 150, the same as 3 / 0.02.
            if (pUnitCorrection && std::fabs(mUnitScale - 1.0) > kTolerance)
                ScaleCurve(lChild, mUnitScale);
        }
    }

    EkzScene& mScene;
    const EkzScene::ScaleCompensateOptions& mOptions;
    double mUnitScale;
    EkzAnimCurveFilterConstantKeyReducer mDefaultReducer;
    EkzAnimCurveFilterConstantKeyReducer* mReducer;
    // Refilled for each node that gets converted; cleared first so no layer of an earlier node is
    // carried over.
    std::vector<LayerWork> mWork;
};
} // namespace

// The given node is converted too, after all its descendants. A null node does nothing.
void EkzScene::UpdateScaleCompensate(EkzNode* pNode, const ScaleCompensateOptions& pOptions)
{
    if (!pNode)
        return;
    ScaleCompensation(*this, pOptions).Walk(pNode);
}
