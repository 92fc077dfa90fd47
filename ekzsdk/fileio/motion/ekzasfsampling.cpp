/*
 * Turns the motion values of a bone tree into animation curves. CreateDataFromDOF makes the
 * curves, AddSampleFromDOF then keys one bone at one time, and StopSamplingData drops curves
 * without motion and filters the rest. The three steps share each bone's mCurves, and a sample for
 * a kind without curves is ignored, so the curves have to exist before the first sample. The
 * offset and pre-rotation flags decide whether the keys include the rest pose; they should be the
 * same for every sample of a motion.
 */
#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/fileio/motion/ekzasfscene.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvefilter.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"

#include <cstdio>
#include <vector>

namespace
{
// Same order as mCurves. Rotations run X, Y, Z here, while the DOF kinds run the other way: rz 3,
// ry 4, rx 5.
const char* const kCurveSuffixes[6] = {"_tx", "_ty", "_tz", "_rx", "_ry", "_rz"};

std::vector<EkzAsfNode*> PreOrder(EkzAsfNode* pRoot)
{
    std::vector<EkzAsfNode*> lNodes;
    pRoot->CollectPreOrder(lNodes);
    return lNodes;
}

void DestroyCurves(EkzAnimCurve** pCurves)
{
    for (int i = 0; i < 3; ++i)
    {
        if (pCurves[i])
            pCurves[i]->Destroy();
        pCurves[i] = nullptr;
    }
}

// Reduces three curves together; a curve left without keys gives its first value to the base pose.
void ReduceConstantKeys(EkzAnimCurve** pCurves, EkzVector4& pBase)
{
    // The first values are read before filtering, because the reducer may remove the very keys
    // that hold them.
    double lFirst[3];
    for (int i = 0; i < 3; ++i)
        lFirst[i] = pCurves[i] && pCurves[i]->KeyGetCount() > 0 ? pCurves[i]->KeyGetValue(0) : pBase[i];
    EkzAnimCurveFilterConstantKeyReducer lReducer;
    lReducer.Apply(pCurves, 3);
    for (int i = 0; i < 3; ++i)
        if (!pCurves[i] || pCurves[i]->KeyGetCount() == 0)
            pBase[i] = lFirst[i];
}

// Keeps three curves of one kind when they move; the X curve judges, as all three are keyed together.
void CloseTriple(EkzAnimCurve** pCurves, EkzVector4& pBase, bool pRotation, EkzEuler::EOrder pOrder)
{
    if (!pCurves[0])
        return;
    // One key is no motion: the three curves go and the base pose stays as it was.
    if (pCurves[0]->KeyGetCount() <= 1)
    {
        DestroyCurves(pCurves);
        return;
    }
    // Rotation filters treat the three curves as one rotation, so they run before the reducer can
    // thin out the keys.
    if (pRotation)
    {
        const int lFilter = KFCURVE_GetRotationFilterToApply();
        if (lFilter == 2)
        {
            EkzAnimCurveFilterUnroll lUnroll;
            lUnroll.SetRotationOrder(pOrder);
            lUnroll.Apply(pCurves, 3);
        }
        else if (lFilter == 1)
        {
            EkzAnimCurveFilterGimbleKiller lGimbal;
            lGimbal.Apply(pCurves, 3);
        }
    }
    if (KFCURVE_GetUseConstantKeyReducer())
        ReduceConstantKeys(pCurves, pBase);
}
} // namespace

void EkzAsfNode::CreateDataFromDOF(EkzScene* pScene)
{
    for (EkzAsfNode* lNode : PreOrder(this))
    {
        lNode->mScene = pScene;
        bool lTranslation = false;
        bool lRotation = false;
        for (int i = 0; i < lNode->mDofCount; ++i)
        {
            lTranslation |= lNode->mDofs[i] >= 0 && lNode->mDofs[i] <= 2;
            lRotation |= lNode->mDofs[i] >= 3 && lNode->mDofs[i] <= 5;
        }
        for (int i = 0; i < 6; ++i)
        {
            // One DOF of a kind brings all three curves of that kind, since the axis conversion
            // can spread its value over X, Y and Z. A bone with just rx gets _rx, _ry and _rz.
            // Existing curves are kept.
            if (lNode->mCurves[i] || !(i < 3 ? lTranslation : lRotation))
                continue;
            char lName[sNameSize + 8];
            std::snprintf(lName, sizeof(lName), "%s%s", lNode->mName, kCurveSuffixes[i]);
            lNode->mCurves[i] = EkzAnimCurve::Create(pScene, lName);
        }
    }
}

void EkzAsfNode::AddSampleFromDOF(const double* pValues, EkzTime pTime, double pTranslationScale,
                                  double pRotationScale, bool pTInOffset, bool pRInPreRotation)
{
    EkzVector4 lTranslation;
    EkzVector4 lRotation;
    EkzAMatrix lMatrix;
    for (int i = 0; i < mDofCount; ++i)
    {
        const int lKind = mDofs[i];
        if (lKind >= 0 && lKind <= 2)
            lTranslation[lKind] += pValues[i] * pTranslationScale;
        else if (lKind >= 3 && lKind <= 5)
        {
            // Maps the kind to its axis: rz 3 gives 2, ry 4 gives 1, rx 5 gives 0.
            const int lAxis = 5 - lKind;
            const double lAngle = pValues[i] * pRotationScale;
            lRotation[lAxis] += lAngle;
            // The matrix is only needed when the keys leave the rest rotation in the node.
            if (!pRInPreRotation)
            {
                EkzVector4 lSingle;
                lSingle[lAxis] = lAngle;
                // Each later DOF multiplies from the left, so the first listed is applied first:
                // rx, ry, rz builds Rz * Ry * Rx. The order passed here does not matter, as just
                // one angle is set.
                lMatrix = AsfRotationMatrix(lSingle, EkzEuler::eOrderXYZ) * lMatrix;
            }
        }
    }
    // With the rest translation in the node, the keys hold the movement alone, turned from the
    // bone's axes into its parent's. Otherwise the parent's bone vector is added before that turn.
    if (pTInOffset)
    {
        lTranslation = mAxisMatrix.MultT(lTranslation);
        if (mParent)
            lTranslation = mParent->mAxisInverse.MultT(lTranslation);
    }
    else
        lTranslation = mParentAxisInverse.MultT(mAxisMatrix.MultT(lTranslation) + mParentOffset);
    // Replaces the summed angles by the full local rotation, rest axes included, in the order of
    // the DOF list.
    if (!pRInPreRotation)
        lRotation = AsfEulerAngles(mParentAxisInverse * mAxisMatrix * lMatrix, EulerOrderFromOrderBuf(mDofs, mDofCount));

    const EkzAnimCurveDef::ETangentMode lTangent = static_cast<EkzAnimCurveDef::ETangentMode>(
        EkzAnimCurveDef::eTangentAuto | (KFCurve::sConvertAutoTimeIndepedent ? EkzAnimCurveDef::eTangentGenericTimeIndependent : 0));
    for (int i = 0; i < 6; ++i)
    {
        if (!mCurves[i])
            continue;
        const double lValue = i < 3 ? lTranslation[i] : lRotation[i - 3];
        // A negative index means there is no key to set, and this curve goes without the sample.
        const int lIndex = mCurves[i]->KeyAdd(pTime);
        if (lIndex >= 0)
            mCurves[i]->KeySet(lIndex, pTime, static_cast<float>(lValue), EkzAnimCurveDef::eInterpolationCubic, lTangent);
    }
}

void EkzAsfNode::StopSamplingData()
{
    for (EkzAsfNode* lNode : PreOrder(this))
    {
        CloseTriple(lNode->mCurves, lNode->mBaseTranslation, false, EkzEuler::eOrderXYZ);
        CloseTriple(lNode->mCurves + 3, lNode->mBaseRotation, true, EulerOrderFromOrderBuf(lNode->mDofs, lNode->mDofCount));
    }
}
