// The matrix converter: its fixed matrices, the composition of a sample's total transform and the
// sampling of a node's nine transform curves.
#include "ekzsdk/scene/animation/ekzanimcurvefiltermatrixconverter.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/internal/ekzanimcurvefiltertemp.h"
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
typedef EkzAnimCurveFilterMatrixConverter MC;

// A default-constructed matrix serves as the identity that SetMatrix compares with and that the
// getters return for a bad index.
const EkzAMatrix kIdentity;

bool InRange(MC::EMatrixIndex pIndex)
{
    return pIndex >= 0 && pIndex < MC::eMatrixIndexCount;
}

// pMatrix times the cell's matrix, skipped when that counts as the identity.
void MultIf(EkzAMatrix& pMatrix, const MC::Cell& pCell, MC::EMatrixIndex pIndex)
{
    if (!pCell.mIsIdentity[pIndex])
        pMatrix = pMatrix * pCell.mMatrix[pIndex];
}

EkzAMatrix Translation(const EkzVector4& pT)
{
    EkzAMatrix lMatrix;
    lMatrix.SetT(pT);
    return lMatrix;
}
} // namespace

MC::Cell::Cell() : mAllIdentity(true)
{
    for (bool& lFlag : mIsIdentity)
        lFlag = true;
}

void MC::Cell::Reset()
{
    for (bool& lFlag : mIsIdentity)
        lFlag = true;
    mAllIdentity = true;
}

// Inverts in place, so a second call brings the matrices back, up to rounding. ExtractTransforms
// relies on this.
void MC::Cell::InverseMatrices()
{
    if (mAllIdentity)
        return;
    for (int i = 0; i < eMatrixIndexCount; ++i)
        if (!mIsIdentity[i])
            mMatrix[i] = mMatrix[i].Inverse();
}

void MC::Cell::SetMatrix(EMatrixIndex pIndex, const EkzAMatrix& pMatrix)
{
    if (!InRange(pIndex))
        return;
    mMatrix[pIndex] = pMatrix;
    mIsIdentity[pIndex] = pMatrix == kIdentity;
    // This flag can only fall here. Setting a matrix back to the identity does not raise it again;
    // Reset does. Until then the general path runs, which still skips each identity factor.
    mAllIdentity = mAllIdentity && mIsIdentity[pIndex];
}

// The period starts at zero, which FindTimeInterval refuses, so it must be set before curves with
// keys can be converted.
MC::EkzAnimCurveFilterMatrixConverter()
    : mSource(EkzNew<Cell>()), mDest(EkzNew<Cell>()), mResampleTranslation(true), mResamplingPeriod(0),
      mResamplingOnFrameRateMultiple(true), mApplyUnroll(true), mApplyConstantKeyReducer(true),
      mGenerateLastKeyExactlyAtEndTime(true), mForceApply(false), mSrcOrder(EkzNew<EkzRotationOrder>()),
      mDestOrder(EkzNew<EkzRotationOrder>()), mRotationCurveNode(nullptr)
{
}

// The cells and rotation orders are duplicated because each filter deletes its own. The rotation
// node is borrowed for the length of one conversion, so the copy starts without it.
MC::EkzAnimCurveFilterMatrixConverter(const EkzAnimCurveFilterMatrixConverter& pSource)
    : EkzAnimCurveFilter(pSource), mSource(EkzNew<Cell>(*pSource.mSource)), mDest(EkzNew<Cell>(*pSource.mDest)),
      mResampleTranslation(pSource.mResampleTranslation), mResamplingPeriod(pSource.mResamplingPeriod),
      mResamplingOnFrameRateMultiple(pSource.mResamplingOnFrameRateMultiple), mApplyUnroll(pSource.mApplyUnroll),
      mApplyConstantKeyReducer(pSource.mApplyConstantKeyReducer),
      mGenerateLastKeyExactlyAtEndTime(pSource.mGenerateLastKeyExactlyAtEndTime), mForceApply(pSource.mForceApply),
      mSrcOrder(EkzNew<EkzRotationOrder>(pSource.mSrcOrder->GetOrder())),
      mDestOrder(EkzNew<EkzRotationOrder>(pSource.mDestOrder->GetOrder())), mTranslationLimits(pSource.mTranslationLimits),
      mRotationLimits(pSource.mRotationLimits), mScalingLimits(pSource.mScalingLimits), mRotationCurveNode(nullptr)
{
}

MC::~EkzAnimCurveFilterMatrixConverter()
{
    EkzDelete(mSrcOrder);
    EkzDelete(mDestOrder);
    EkzDelete(mSource);
    EkzDelete(mDest);
}

void MC::SetSrcRotateOrder(EkzEuler::EOrder pOrder)
{
    mSrcOrder->SetOrder(pOrder);
}

void MC::SetDestRotateOrder(EkzEuler::EOrder pOrder)
{
    mDestOrder->SetOrder(pOrder);
}

const char* MC::GetName() const
{
    return "FCurve Matrix Converter";
}

// The resampling period, both rotation orders and the three limits keep their values through a
// reset.
void MC::Reset()
{
    EkzAnimCurveFilter::Reset();
    mSource->Reset();
    mDest->Reset();
    mResampleTranslation = true;
    mResamplingOnFrameRateMultiple = true;
    mApplyUnroll = true;
    mApplyConstantKeyReducer = true;
    mGenerateLastKeyExactlyAtEndTime = true;
    mForceApply = false;
    mRotationCurveNode = nullptr;
}

void MC::GetSourceMatrix(EMatrixIndex pIndex, EkzAMatrix& pMatrix) const
{
    pMatrix = InRange(pIndex) ? mSource->mMatrix[pIndex] : kIdentity;
}

void MC::SetSourceMatrix(EMatrixIndex pIndex, const EkzAMatrix& pMatrix)
{
    mSource->SetMatrix(pIndex, pMatrix);
}

void MC::GetDestMatrix(EMatrixIndex pIndex, EkzAMatrix& pMatrix) const
{
    pMatrix = InRange(pIndex) ? mDest->mMatrix[pIndex] : kIdentity;
}

void MC::SetDestMatrix(EMatrixIndex pIndex, const EkzAMatrix& pMatrix)
{
    mDest->SetMatrix(pIndex, pMatrix);
}

namespace
{
// The total transform of one sample under a cell; true when a pivot or the scale offset moves
// the translation.
bool Compose(EkzAMatrix& pGlobal, const MC::Cell& pCell, const EkzAMatrix& pTranslation, const EkzAMatrix& pRotation,
             const EkzAMatrix& pScaling)
{
    bool lMoves = false;
    // Factors are multiplied on the right from the outermost inwards. DestFactors groups the same
    // sequence, so a change of order here has to be made there too.
    pGlobal = pCell.mMatrix[MC::ePreGlobal];
    MultIf(pGlobal, pCell, MC::ePreTranslate);
    pGlobal = pGlobal * pTranslation;
    MultIf(pGlobal, pCell, MC::ePostTranslate);

    if (!pCell.mIsIdentity[MC::eScaleOffset])
    {
        EkzAMatrix lX;
        // The inactive rotations stand in only when the matching active one is the identity, and
        // they affect nothing but the direction of the scale offset.
        if (!pCell.mIsIdentity[MC::ePreRotate])
            lX = pCell.mMatrix[MC::ePreRotate];
        else if (!pCell.mIsIdentity[MC::eInactivePre])
            lX = pCell.mMatrix[MC::eInactivePre];
        lX = lX * pRotation;
        if (!pCell.mIsIdentity[MC::ePostRotate])
            lX = lX * pCell.mMatrix[MC::ePostRotate];
        else
            MultIf(lX, pCell, MC::eInactivePost);
        lX = lX * pCell.mMatrix[MC::eScaleOffset];
        // Only the translation of the product is used, so the offset is turned by the rotation
        // without adding a second rotation: an offset of (1, 0, 0) under 90 degrees about Z moves
        // the node by (0, 1, 0).
        pGlobal = pGlobal * Translation(lX.GetT());
        lMoves = true;
    }

    MultIf(pGlobal, pCell, MC::eRotationPivot);
    MultIf(pGlobal, pCell, MC::ePreRotate);
    pGlobal = pGlobal * pRotation;
    MultIf(pGlobal, pCell, MC::ePostRotate);
    // The pivot stands before the rotation and its inverse after it, so the turn is about the
    // pivot. With a pivot at (1, 0, 0), 180 degrees about Z takes the origin to (2, 0, 0), which
    // is why the translation counts as moved.
    if (!pCell.mIsIdentity[MC::eRotationPivot])
    {
        pGlobal = pGlobal * pCell.mMatrix[MC::eRotationPivot].Inverse();
        lMoves = true;
    }

    MultIf(pGlobal, pCell, MC::eScalingPivot);
    MultIf(pGlobal, pCell, MC::ePreScale);
    pGlobal = pGlobal * pScaling;
    MultIf(pGlobal, pCell, MC::ePostScale);
    // The same pairing for the scaling: a pivot at (1, 0, 0) and a factor of 3 take the origin to
    // (-2, 0, 0).
    if (!pCell.mIsIdentity[MC::eScalingPivot])
    {
        pGlobal = pGlobal * pCell.mMatrix[MC::eScalingPivot].Inverse();
        lMoves = true;
    }
    MultIf(pGlobal, pCell, MC::ePostGlobal);
    return lMoves;
}

// pMatrix times the inverse of the cell's matrix, when that counts.
void MultInverseIf(EkzAMatrix& pMatrix, const MC::Cell& pCell, MC::EMatrixIndex pIndex)
{
    if (!pCell.mIsIdentity[pIndex])
        pMatrix = pMatrix * pCell.mMatrix[pIndex].Inverse();
}
} // namespace

// The fixed factors a destination cell puts around the translation, the rotation and the
// scaling of the composition, inverted once for all the samples of a conversion.
struct MC::DestFactors
{
    explicit DestFactors(const Cell& pCell) : mCell(pCell)
    {
        EkzAMatrix lFront = pCell.mMatrix[ePreGlobal];
        MultIf(lFront, pCell, ePreTranslate);
        // The sample's translation and the scale offset are left out of the head. Both are pure
        // translations, so they change neither the rotation nor the scaling read back, and
        // Translation accounts for them afterwards.
        EkzAMatrix lHead = lFront;
        MultIf(lHead, pCell, ePostTranslate);
        MultIf(lHead, pCell, eRotationPivot);
        MultIf(lHead, pCell, ePreRotate);
        // Holds what Compose puts between the rotation and the scaling, in the same order.
        EkzAMatrix lMiddle;
        MultIf(lMiddle, pCell, ePostRotate);
        MultInverseIf(lMiddle, pCell, eRotationPivot);
        MultIf(lMiddle, pCell, eScalingPivot);
        MultIf(lMiddle, pCell, ePreScale);
        EkzAMatrix lTail;
        MultIf(lTail, pCell, ePostScale);
        MultInverseIf(lTail, pCell, eScalingPivot);
        MultIf(lTail, pCell, ePostGlobal);
        mFrontInv = lFront.Inverse();
        mHeadInv = lHead.Inverse();
        mMiddleInv = lMiddle.Inverse();
        mTailInv = lTail.Inverse();
    }

    // S and the rotation matrix: the product between the head and the tail is R M S, M fixed.
    void ScalingAndRotation(const EkzAMatrix& pGlobal, EkzVector4& pScaling, EkzAMatrix& pRotation) const
    {
        const EkzAMatrix lRMS = mHeadInv * pGlobal * mTailInv;
        pScaling = lRMS.GetS();
        EkzAMatrix lS;
        lS.SetS(pScaling);
        // Taking the scaling off on the right leaves R M, and the inverse of M then leaves R. A
        // scaling component of zero has no usable inverse, so callers must check the scaling
        // before they trust this rotation.
        pRotation.SetR((lRMS * lS.Inverse() * mMiddleInv).GetR());
    }

    // The translation is what is left once the rest of the composition is known; no inverse of
    // the scaling, so a node scaled to nothing keeps its place.
    EkzVector4 Translation(const EkzAMatrix& pGlobal, const EkzAMatrix& pRotation, const EkzVector4& pScaling) const
    {
        EkzAMatrix lS;
        lS.SetS(pScaling);
        EkzAMatrix lRest;
        // Composing with no translation shows where the other factors alone put the node. Seen
        // from behind the front factors, the translation is the difference: 5 with it and 2
        // without it give 3. Calling Compose directly leaves mResampleTranslation untouched.
        Compose(lRest, mCell, EkzAMatrix(), pRotation, lS);
        const EkzVector4 lWith = (mFrontInv * pGlobal).GetT();
        const EkzVector4 lWithout = (mFrontInv * lRest).GetT();
        return EkzVector4(lWith[0] - lWithout[0], lWith[1] - lWithout[1], lWith[2] - lWithout[2], 0.0);
    }

    // Held by reference and read again by Translation, so the cell must outlive this object and
    // keep the matrices from which the inverses were taken.
    const Cell& mCell;
    EkzAMatrix mFrontInv;
    EkzAMatrix mHeadInv;
    EkzAMatrix mMiddleInv;
    EkzAMatrix mTailInv;
};

// This only raises mResampleTranslation. When rotation or scaling shifts the node through a pivot
// or offset, the translation curves must be rewritten as well, and DoConvert reads the flag for
// that after sampling.
void MC::ComputeTotalMatrix(EkzAMatrix& pGlobal, const Cell& pCell, const EkzAMatrix& pTranslation,
                            const EkzAMatrix& pRotation, const EkzAMatrix& pScaling)
{
    if (Compose(pGlobal, pCell, pTranslation, pRotation, pScaling))
        mResampleTranslation = true;
}

void MC::ExtractTransforms(EkzVector4& pScaling, EkzVector4& pRotation, EkzVector4& pTranslation,
                           const EkzAMatrix& pGlobal, const Cell& pCell)
{
    // With no fixed factors, dividing out the scaling leaves a matrix whose rotation and
    // translation can be read directly. ConvertSample comes here only with such a cell.
    if (pCell.mAllIdentity)
    {
        pScaling = pGlobal.GetS();
        EkzAMatrix lN;
        lN.SetS(pScaling);
        lN = pGlobal * lN.Inverse();
        pRotation = lN.GetR();
        pTranslation = lN.GetT();
        return;
    }
    // The cell comes inverted: the composition is undone with its matrices as they were set.
    Cell lSet = pCell;
    // Inverting the caller's inverted cell recovers the matrices in the form DestFactors expects.
    // The work is done on a copy because pCell is const.
    lSet.InverseMatrices();
    const DestFactors lFactors(lSet);
    EkzAMatrix lRotation;
    lFactors.ScalingAndRotation(pGlobal, pScaling, lRotation);
    pRotation = lRotation.GetR();
    pTranslation = lFactors.Translation(pGlobal, lRotation, pScaling);
}

// Both arrays must hold eMatrixIndexCount matrices; the first pair that differs ends the
// comparison.
bool MC::MatricesEquivalence(const EkzAMatrix* pA, const EkzAMatrix* pB)
{
    for (int i = 0; i < eMatrixIndexCount; ++i)
        if (!(pA[i] == pB[i]))
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Sampling the curves

namespace
{
const char* const kNineCurves = "9 curves required";
const char* const kNotEnough = "Not enough curves provided";
const char* const kNoKeyChanged = "No key were changed by filter";
const char* const kInvalidInterval = "Invalid time interval definition.";
const char* const kBadRange = "Bad time interval range";

// Below this a scaling component hides the node: its rotation cannot be read back.
const double kHiddenScale = 1e-12;

// The fourth component passes through unchanged, limits or not.
EkzVector4 Clamped(const EkzVector4& pValue, const EkzLimits& pLimits, bool pUse)
{
    if (!pUse || !pLimits.GetActive())
        return pValue;
    const EkzDouble3 lOut = pLimits.Apply(EkzDouble3(pValue[0], pValue[1], pValue[2]));
    return EkzVector4(lOut[0], lOut[1], lOut[2], pValue[3]);
}

// Components that are not finite take the fallback's.
void KeepFinite(EkzVector4& pValue, const EkzVector4& pFallback)
{
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(pValue[i]))
            pValue[i] = pFallback[i];
}

bool Hidden(const EkzVector4& pScaling)
{
    // Written as a negated comparison so that NaN counts as hidden too.
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(pScaling[i]) > kHiddenScale))
            return true;
    return false;
}

// t + pPeriod, held at the largest time instead of wrapping.
EkzTime Advance(EkzTime pTime, EkzTime pPeriod)
{
    // Tested before adding because signed overflow is undefined. The subtraction cannot overflow
    // for the positive periods that FindTimeInterval lets through.
    if (pTime.Get() > INT64_MAX - pPeriod.Get())
        return EKZSDK_TIME_INFINITE;
    return EkzTime(pTime.Get() + pPeriod.Get());
}

// The interpolation and tangent mode a sample at pTime takes from three curves: those of the key
// at or before it. Samples come in time order, so pKeys holds each curve's key reached so far
// (-1 before the first).
void FillInterpAndTangent(EkzTime pTime, EkzAnimCurve* const* pCurves, int* pKeys,
                          EkzAnimCurveDef::EInterpolationType* pInterp, EkzAnimCurveDef::ETangentMode* pTangent)
{
    typedef EkzAnimCurveDef D;
    for (int c = 0; c < 3; ++c)
    {
        pInterp[c] = D::eInterpolationCubic;
        pTangent[c] = D::eTangentAuto;
        EkzAnimCurve& lCurve = *pCurves[c];
        const int lCount = lCurve.KeyGetCount();
        int& k = pKeys[c];
        // A key exactly at the sample time counts as reached: with keys at 0, 10 and 20, a sample
        // at 10 uses the second. The index only moves forward, so a pass over all samples visits
        // each key once.
        while (k + 1 < lCount && lCurve.KeyGetTime(k + 1) <= pTime)
            ++k;
        if (k < 0)
            continue;
        pInterp[c] = lCurve.KeyGetInterpolation(k);
        const int lMode = lCurve.KeyGetTangentMode(k, false);
        // User and auto modes are kept with or without the generic break bit, and TCB only when it
        // matches exactly. Anything else becomes auto on a cubic key and 0 on the others.
        const int lBase = lMode & ~D::eTangentGenericBreak;
        if (lBase == D::eTangentUser || lBase == D::eTangentAuto || lMode == D::eTangentTCB)
            pTangent[c] = static_cast<D::ETangentMode>(lMode);
        else
            pTangent[c] = pInterp[c] == D::eInterpolationCubic ? D::eTangentAuto : static_cast<D::ETangentMode>(0);
    }
}

EkzVector4 Evaluated(EkzAnimCurve* const* pCurves, int* pHints, EkzTime pTime)
{
    EkzVector4 lValue(0.0, 0.0, 0.0, 0.0);
    for (int c = 0; c < 3; ++c)
        lValue[c] = pCurves[c]->Evaluate(pTime, &pHints[c]);
    return lValue;
}

void SetDestCurves(EkzAnimCurve* const* pCurves, int pKey, EkzTime pTime, const EkzVector4& pValue,
                   const EkzAnimCurveDef::EInterpolationType* pInterp, const EkzAnimCurveDef::ETangentMode* pTangent)
{
    for (int c = 0; c < 3; ++c)
        pCurves[c]->KeySet(pKey, pTime, static_cast<float>(pValue[c]), pInterp[c], pTangent[c]);
}

// User and break tangents follow the straight line from the previous sample.
void SetDestTangents(EkzAnimCurve* const* pCurves, int pKey, const EkzAnimCurveDef::ETangentMode* pTangent,
                     const EkzVector4& pPrevious, const EkzVector4& pCurrent, double pPeriod)
{
    for (int c = 0; c < 3; ++c)
    {
        if (!(pTangent[c] & 0xC00))
            continue;
        // The slope is per second: a rise from 2 to 3 over 0.5 s gives 2. It goes on both ends of
        // the segment, so pKey must be at least 1.
        const float lSlope = static_cast<float>((pCurrent[c] - pPrevious[c]) / pPeriod);
        pCurves[c]->KeySetRightDerivative(pKey - 1, lSlope);
        pCurves[c]->KeySetLeftDerivative(pKey, lSlope);
    }
}

// Sets the order on the mirror node and its direct children. A node that has no mirror yet is left
// without one.
void PropagateRotationOrder(EkzAnimCurveNode* pNode, EkzEuler::EOrder pOrder)
{
    KFCurveNode* lMirror = pNode ? pNode->GetKFCurveNode(false) : nullptr;
    if (!lMirror)
        return;
    lMirror->SetRotationOrder(pOrder);
    for (int i = 0; i < lMirror->GetCount(); ++i)
        if (KFCurveNode* lChild = lMirror->Get(i))
            lChild->SetRotationOrder(pOrder);
}

bool HasKeys(EkzAnimCurve* const* pCurves, int pCount)
{
    for (int i = 0; i < pCount; ++i)
        if (pCurves[i]->KeyGetCount() > 0)
            return true;
    return false;
}
} // namespace

// Converts one sample in place: the source order and cell turn the three vectors into a total
// matrix, which is then split again under the destination cell. A null pFactors means the
// destination cell is all identity. The previous sample supplies whatever cannot be read back.
void MC::ConvertSample(const DestFactors* pFactors, EkzVector4& pT, EkzVector4& pR, EkzVector4& pS,
                       const EkzVector4& pPrevT, const EkzVector4& pPrevR, const EkzVector4& pPrevS)
{
    EkzAMatrix lMS;
    lMS.SetS(pS);
    EkzAMatrix lMR;
    mSrcOrder->V2M(lMR, pR);
    const EkzAMatrix lMT = Translation(pT);
    EkzAMatrix lGlobal;
    ComputeTotalMatrix(lGlobal, *mSource, lMT, lMR, lMS);
    if (!pFactors)
        ExtractTransforms(pS, pR, pT, lGlobal, *mDest);
    else
    {
        EkzAMatrix lRM;
        pFactors->ScalingAndRotation(lGlobal, pS, lRM);
        // A rotation read through a vanished scaling is meaningless, so the previous one is used.
        // This must come before the translation, which depends on the rotation when the
        // destination has pivots or an offset.
        if (Hidden(pS))
            mDestOrder->V2M(lRM, pPrevR);
        pT = pFactors->Translation(lGlobal, lRM, pS);
        pR = lRM.GetR();
    }
    // GetR yields XYZ angles, so only another destination order needs them rebuilt.
    if (mDestOrder->GetOrder() != EkzEuler::eOrderXYZ)
    {
        EkzAMatrix lRM;
        lRM.SetR(pR);
        mDestOrder->M2V(pR, lRM);
    }
    // Covers the path without factors as well, and keeps the previous angles exactly instead of a
    // version that went through a matrix.
    if (Hidden(pS))
        pR = pPrevR;
    KeepFinite(pT, pPrevT);
    KeepFinite(pR, pPrevR);
    KeepFinite(pS, pPrevS);
}

bool MC::FindTimeInterval(EkzAnimCurve** pCurve, EkzTime& pStart, EkzTime& pStop, int& pKeyRoom, EkzStatus* pStatus)
{
    // The extremes are seeded reversed so that the first curve with keys sets both. At least one
    // curve must have keys, which DoConvert checks before calling.
    EkzTime lFirst = EKZSDK_TIME_INFINITE;
    EkzTime lLast = EKZSDK_TIME_MINUS_INFINITE;
    for (int i = 0; i < 9; ++i)
    {
        const int lCount = pCurve[i]->KeyGetCount();
        if (lCount <= 0)
            continue;
        lFirst = std::min(lFirst, pCurve[i]->KeyGetTime(0));
        lLast = std::max(lLast, pCurve[i]->KeyGetTime(lCount - 1));
    }
    pStop = std::min(lLast, mStop);
    // Keys from 2 to 10 with a filter span of 4 to 8 give 4 to 8. If the filter stops at 1, before
    // the first key, the start is drawn back to 1 as well, unless mStart lies later and the
    // interval is refused.
    pStart = std::max(std::min(lFirst, pStop), mStart);
    if (pStop < pStart)
        return Fail(pStatus, kInvalidInterval);
    const EkzLongLong lPeriod = mResamplingPeriod.Get();
    if (lPeriod <= 0)
        return Fail(pStatus, kBadRange);
    // Integer division truncates towards zero: with a period of 10, a start of 27 becomes 20 and
    // one of -27 becomes -20.
    if (mResamplingOnFrameRateMultiple)
        pStart = EkzTime(pStart.Get() / lPeriod * lPeriod);
    if ((pStop == EKZSDK_TIME_MINUS_INFINITE && pStart != EKZSDK_TIME_MINUS_INFINITE) ||
        (pStop == EKZSDK_TIME_INFINITE && pStart != EKZSDK_TIME_INFINITE))
        return Fail(pStatus, kBadRange);
    const double lSeconds = mResamplingPeriod.GetSecondDouble();
    const double lSpan = (static_cast<double>(pStop.Get()) - static_cast<double>(pStart.Get())) /
                         static_cast<double>(lPeriod);
    // Counts the regular samples plus the closing one. With a period of 1 s, a span of exactly 4
    // periods gives floor(5.975) = 5 keys, and 4.5 periods give floor(6.475) = 6, the last being
    // the closing key.
    const double lRoom = std::floor(lSpan + 2.0 - 0.025 * lSeconds);
    // The samples are keys of one curve: a count an int cannot hold is refused before any room is made.
    if (!(lRoom > 0.0) || lRoom > static_cast<double>(INT_MAX))
        return Fail(pStatus, kBadRange);
    pKeyRoom = static_cast<int>(lRoom);
    return true;
}

// pCurve holds translation, rotation and scaling curves, three of each in that order. The value
// arrays carry the static values in and the first sample's values out. Results are built in
// temporary curves and copied back at the end, so a failure leaves both the curves and the values
// as they were.
bool MC::DoConvert(EkzAnimCurve** pCurve, double* pT, double* pR, double* pS, EkzStatus* pStatus)
{
    std::unique_ptr<EkzFilterTempCurve> lTemp[9];
    EkzAnimCurve* lWork[9];
    for (int i = 0; i < 9; ++i)
    {
        lTemp[i].reset(new EkzFilterTempCurve(*pCurve[i], false));
        lWork[i] = lTemp[i]->Get();
        if (!lWork[i])
            return Fail(pStatus, kNotEnough);
    }

    // Without a destination setup the plain decomposition does.
    const DestFactors lFactors(*mDest);
    const DestFactors* const lDest = mDest->mAllIdentity ? nullptr : &lFactors;
    const EkzVector4 lZero(0.0, 0.0, 0.0, 0.0);
    const EkzVector4 lOne(1.0, 1.0, 1.0, 0.0);
    EkzVector4 lOutS = Clamped(EkzVector4(pS[0], pS[1], pS[2], 0.0), mScalingLimits, true);
    EkzVector4 lOutR = Clamped(EkzVector4(pR[0], pR[1], pR[2], 0.0), mRotationLimits, true);
    EkzVector4 lOutT = Clamped(EkzVector4(pT[0], pT[1], pT[2], 0.0), mTranslationLimits, mResampleTranslation);
    // Converts the static values, which are the whole result when no curve has keys. It also
    // raises mResampleTranslation for a source with pivots or an offset before the first sample is
    // clamped.
    ConvertSample(lDest, lOutT, lOutR, lOutS, lZero, lZero, lOne);

    if (HasKeys(pCurve, 9))
    {
        EkzTime lStart;
        EkzTime lStop;
        int lRoom = 0;
        if (!FindTimeInterval(pCurve, lStart, lStop, lRoom, pStatus))
            return false;
        const double lPeriodSeconds = mResamplingPeriod.GetSecondDouble();
        EkzTime lEps;
        lEps.SetSecondDouble(0.025 * lPeriodSeconds);
        // Regular sampling ends 0.025 of a period, and at least one tick, before the stop, so no
        // regular key lands almost on top of the closing one. With a 1 s period and a stop at 10
        // s, a sample due at 9.98 s gives way to the closing key.
        const EkzTime lLimit = EkzTime(lStop.Get() - std::max<EkzLongLong>(1, lEps.Get()));

        for (EkzAnimCurve* lCurve : lWork)
        {
            lCurve->ResizeKeyBuffer(lRoom);
            // Matched by KeyModifyEnd after the loop. The sampling loop must therefore end by
            // break and not by return.
            lCurve->KeyModifyBegin();
        }
        if (mRotationCurveNode)
            PropagateRotationOrder(mRotationCurveNode, mDestOrder->GetOrder());

        EkzAnimCurve* const* lSrcT = pCurve;
        EkzAnimCurve* const* lSrcR = pCurve + 3;
        EkzAnimCurve* const* lSrcS = pCurve + 6;
        EkzAnimCurve* const* lDstT = lWork;
        EkzAnimCurve* const* lDstR = lWork + 3;
        EkzAnimCurve* const* lDstS = lWork + 6;
        // The key each source curve has reached, then the evaluation hints.
        int lHints[18];
        // Both halves run translation, rotation, scaling, so rotation uses offset 3 for its
        // reached keys and 12 for its evaluation hints.
        std::fill(lHints, lHints + 9, -1);
        std::fill(lHints + 9, lHints + 18, 0);
        EkzAnimCurveDef::EInterpolationType lInterp[9];
        EkzAnimCurveDef::ETangentMode lTangent[9];
        for (int c = 0; c < 9; ++c)
        {
            lInterp[c] = EkzAnimCurveDef::eInterpolationCubic;
            lTangent[c] = EkzAnimCurveDef::eTangentAuto;
        }

        // True while a closing sample is still owed after the regular ones. An interval too short
        // for regular samples starts with it false and gets a single key.
        bool lFinalDue = lStart < lLimit;
        EkzTime lTime = lFinalDue ? lStart
                                  : (mGenerateLastKeyExactlyAtEndTime ? lStop : Advance(lStart, mResamplingPeriod));
        EkzVector4 lPrevT = lZero;
        EkzVector4 lPrevR = lZero;
        EkzVector4 lPrevS = lOne;
        double lNodeValues[4] = {0.0, 0.0, 0.0, 0.0};
        for (int i = 0; i < INT_MAX; ++i)
        {
            FillInterpAndTangent(lTime, lSrcS, lHints + 6, lInterp + 6, lTangent + 6);
            EkzVector4 lS = Clamped(Evaluated(lSrcS, lHints + 15, lTime), mScalingLimits, true);
            EkzVector4 lR;
            // With quaternion interpolation the three angles depend on one another, so the node is
            // evaluated as a whole. Fewer than three values sends the sample back to the separate
            // curves.
            if (mRotationCurveNode && mRotationCurveNode->Evaluate(lNodeValues, 4, lTime) >= 3)
                lR = EkzVector4(lNodeValues[0], lNodeValues[1], lNodeValues[2], 0.0);
            else
                lR = Evaluated(lSrcR, lHints + 12, lTime);
            FillInterpAndTangent(lTime, lSrcR, lHints + 3, lInterp + 3, lTangent + 3);
            lR = Clamped(lR, mRotationLimits, true);
            EkzVector4 lT = Clamped(Evaluated(lSrcT, lHints + 9, lTime), mTranslationLimits, mResampleTranslation);
            FillInterpAndTangent(lTime, lSrcT, lHints, lInterp, lTangent);

            ConvertSample(lDest, lT, lR, lS, lPrevT, lPrevR, lPrevS);
            SetDestCurves(lDstT, i, lTime, lT, lInterp, lTangent);
            SetDestCurves(lDstS, i, lTime, lS, lInterp + 6, lTangent + 6);

            // The angles as the curves hold them, brought next to the previous sample's.
            const EkzVector4 lWritten(static_cast<float>(lR[0]), static_cast<float>(lR[1]), static_cast<float>(lR[2]),
                                      0.0);
            // After 179 degrees, an angle of -179 is written as 181, so the curve turns 2 degrees
            // between the keys instead of 358 the other way.
            mDestOrder->V2VRef(lR, lWritten, lPrevR);
            SetDestCurves(lDstR, i, lTime, lR, lInterp + 3, lTangent + 3);
            if (i == 0)
            {
                // The first sample replaces the converted static values as the values handed back.
                lOutT = lT;
                lOutR = lR;
                lOutS = lS;
            }
            else
            {
                SetDestTangents(lDstT, i, lTangent, lPrevT, lT, lPeriodSeconds);
                SetDestTangents(lDstR, i, lTangent + 3, lPrevR, lR, lPeriodSeconds);
                SetDestTangents(lDstS, i, lTangent + 6, lPrevS, lS, lPeriodSeconds);
            }
            // The rotation kept here is the one already brought close to its predecessor, so
            // several full turns can add up from sample to sample.
            lPrevT = lT;
            lPrevR = lR;
            lPrevS = lS;

            lTime = Advance(lTime, mResamplingPeriod);
            if (lTime < lLimit)
                continue;
            // The first time past the limit allows one more sample, the second ends the loop. With
            // a period of 10 and a stop of 45, the regular keys run from 0 to 40 and the closing
            // key falls at 45, or at 50 when an exact end is not asked for.
            if (!lFinalDue)
                break;
            if (mGenerateLastKeyExactlyAtEndTime)
                lTime = lStop;
            lFinalDue = false;
        }
        for (EkzAnimCurve* lCurve : lWork)
            lCurve->KeyModifyEnd();
    }

    // The translation curves keep their own keys unless resampling was asked for or a source pivot
    // or offset made it necessary.
    for (int i = 0; i < 9; ++i)
        if (i >= 3 || mResampleTranslation)
            pCurve[i]->CopyFrom(*lWork[i], true);
    for (int c = 0; c < 3; ++c)
    {
        pT[c] = lOutT[c];
        pR[c] = lOutR[c];
        pS[c] = lOutS[c];
    }
    return true;
}

// Uses zero translation and rotation and unit scaling as the static values, and discards the
// converted ones.
bool MC::Apply(EkzAnimCurve** pCurve, int pCount, EkzStatus* pStatus)
{
    Clear(pStatus);
    if (pCount != 9)
        return Fail(pStatus, kNineCurves);
    double lValues[9] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0};
    return Apply(pCurve, lValues, pStatus);
}

// pVals, when given, must hold nine doubles in curve order. They are read as the static values and
// overwritten on success.
bool MC::Apply(EkzAnimCurve** pCurve, double* pVals, EkzStatus* pStatus)
{
    Clear(pStatus);
    if (!CheckArray(pCurve, 9, pStatus))
        return false;
    double lDropped[9] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0};
    double* lValues = pVals ? pVals : lDropped;
    return DoConvert(pCurve, lValues, lValues + 3, lValues + 6, pStatus);
}

// Tells only whether all three nodes are there. Whether the matrices and orders call for any work
// is decided in Apply.
bool MC::NeedApply(EkzAnimCurveNode* pT, EkzAnimCurveNode* pR, EkzAnimCurveNode* pS, EkzStatus* pStatus)
{
    Clear(pStatus);
    return pT && pR && pS;
}

// Gathers the nine curves, converts them, stores the new channel values, then cleans up the keys.
// Once the nodes are known to be there, success and failure both run through the removal of unused
// curves at the end, so no early return belongs in between.
bool MC::Apply(EkzAnimCurveNode* pT, EkzAnimCurveNode* pR, EkzAnimCurveNode* pS, EkzStatus* pStatus)
{
    Clear(pStatus);
    if (!pT || !pR || !pS)
        return false;
    EkzAnimCurveNode* const lNodes[3] = {pT, pR, pS};

    // The first curve of each channel; a channel without one gets a curve, which this call
    // removes again when it holds no key at the end.
    EkzAnimCurve* lCurves[9] = {};
    std::vector<std::pair<EkzAnimCurveNode*, unsigned int>> lMade;
    bool lComplete = true;
    for (int n = 0; n < 3; ++n)
    {
        const unsigned int lChannels = lNodes[n]->GetChannelsCount();
        // Each node must give exactly three curves: the conversion reads them by position.
        int lFound = 0;
        // The scan does not stop at three curves, because a fourth must be noticed too: it brings
        // lFound to 4 and the node is refused.
        for (unsigned int c = 0; c < lChannels; ++c)
        {
            EkzAnimCurve* lCurve = lNodes[n]->GetCurve(c);
            if (!lCurve && (lCurve = lNodes[n]->CreateCurve(lNodes[n]->GetName(), c)) != nullptr)
                lMade.emplace_back(lNodes[n], c);
            if (lCurve && lFound < 3)
                lCurves[n * 3 + lFound] = lCurve;
            lFound += lCurve ? 1 : 0;
        }
        lComplete = lComplete && lFound == 3;
    }

    bool lResult = false;
    // Equal matrices and equal rotation orders leave nothing to convert, which is reported as a
    // failure unless mForceApply is set.
    if (!lComplete)
        Fail(pStatus, kNotEnough);
    else if (MatricesEquivalence(mSource->mMatrix, mDest->mMatrix) && !mForceApply &&
             mSrcOrder->GetOrder() == mDestOrder->GetOrder())
        Fail(pStatus, kNoKeyChanged);
    else
    {
        double lValues[9];
        for (int n = 0; n < 3; ++n)
            for (unsigned int c = 0; c < 3; ++c)
            {
                double lValue = lNodes[n]->GetChannelValue<double>(c, n == 2 ? 1.0 : 0.0);
                // A static scaling near zero, or NaN, becomes 1, so that it does not flatten the
                // node; -2 is kept as it is.
                if (n == 2 && !(std::fabs(lValue) > 1e-06))
                    lValue = 1.0;
                lValues[n * 3 + c] = lValue;
            }
        if (pR->GetQuaternionInterpolation() != 0)
            mRotationCurveNode = pR;
        lResult = DoConvert(lCurves, lValues, lValues + 3, lValues + 6, pStatus);
        if (lResult)
        {
            for (int n = 0; n < 3; ++n)
                for (unsigned int c = 0; c < 3 && c < lNodes[n]->GetChannelsCount(); ++c)
                    lNodes[n]->SetChannelValue<double>(c, lValues[n * 3 + c]);
            if (mApplyUnroll)
            {
                // The mirror has to carry the destination order before the unroll, because the
                // angles now follow it. What the unroll and resample return does not change
                // lResult.
                PropagateRotationOrder(pR, mDestOrder->GetOrder());
                EkzAnimCurveFilterUnroll lUnroll;
                lUnroll.SetForceAutoTangents(true);
                lUnroll.Apply(*pR, nullptr);
                EkzAnimCurveFilterResample lResample;
                lResample.SetIntelligentMode(true);
                lResample.SetPeriodTime(mResamplingPeriod);
                lResample.SetKeysOnFrame(mResamplingOnFrameRateMultiple);
                lResample.Apply(*pR, pStatus);
                // The mirror is let go once both rotation filters have run.
                pR->ReleaseKFCurveNode();
            }
            if (mApplyConstantKeyReducer)
            {
                EkzAnimCurveFilterConstantKeyReducer lReducer;
                // Comes last so that it also sees the unrolled rotation. The qualified call
                // selects the base class's overload for an array of curves.
                lReducer.EkzAnimCurveFilter::Apply(lCurves, 9, pStatus);
            }
        }
        // Cleared whatever the outcome: the node belongs to the caller, and a later conversion of
        // bare curves must not evaluate it.
        mRotationCurveNode = nullptr;
    }

    for (const auto& lEntry : lMade)
    {
        // The curve is looked up again from its channel instead of reusing an earlier pointer. It
        // is destroyed only if it is still empty and the disconnection succeeded, so no channel is
        // left referring to a destroyed curve.
        EkzAnimCurve* lCurve = lEntry.first->GetCurve(lEntry.second);
        if (lCurve && lCurve->KeyGetCount() == 0 && lEntry.first->DisconnectFromChannel(lCurve, lEntry.second))
            lCurve->Destroy();
    }
    return lResult;
}
