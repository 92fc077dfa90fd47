/*
 * Carries vectors, angles, transforms, limits and animation from one set of axes to another. The
 * constructor builds a signed permutation matrix and packs the same mapping into target and sign
 * fields; the two must agree, because some conversions read the fields and others multiply by the
 * matrix. Property conversions rewrite the static value first, then the curve nodes of animatable
 * properties. Curves usually move whole between channels, following a probe vector, but XYZ
 * rotations whose axes change places are re-keyed, because their angles mix.
 */
#include "ekzsdk/scene/ekzconversionmatrix.h"

#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/math/ekztransforms.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvedef.h"
#include "ekzsdk/scene/animation/ekzanimcurvefilter.h"
#include "ekzsdk/scene/animation/ekzanimcurvekey.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/ekzaxissystem.h"

#include <cmath>

namespace
{
// Copies the elements through the common 4x4 base without checking them, so the argument has to be
// affine already.
EkzAMatrix ToAffine(const EkzMatrix& pMatrix)
{
    EkzAMatrix lAffine;
    static_cast<EkzDouble4x4&>(lAffine) = pMatrix;
    return lAffine;
}

EkzDouble3 ToDouble3(const EkzVector4& pVector)
{
    return EkzDouble3(pVector[0], pVector[1], pVector[2]);
}

EkzDouble3 ReadDouble3(const EkzProperty& pProperty)
{
    EkzDouble3 lValue(0.0, 0.0, 0.0);
    pProperty.Get(&lValue, eEkzDouble3);
    return lValue;
}

// The converted angles of each key time are one solution among equivalent ones: bring every key
// next to the one before it so that the curves do not jump by whole turns or flip between keys.
// The array level takes any rotation property, XYZ as the conversion writes it.
void UnrollEulerCurves(EkzAnimCurveNode& pCurveNode)
{
    EkzAnimCurve* lCurves[3];
    for (unsigned k = 0; k < 3; ++k)
        if (!(lCurves[k] = pCurveNode.GetCurve(k)))
            return;
    EkzAnimCurveFilterUnroll lUnroll;
    lUnroll.SetRotationOrder(EkzEuler::eOrderXYZ);
    lUnroll.Apply(lCurves, 3);
}
} // namespace

void MultCurve(EkzAnimCurve* pCurve, float pFactor)
{
    // Just the sign of the factor counts: -2 negates exactly as -1 does. NaN leaves here too.
    if (!pCurve || !(pFactor < 0.0f))
        return;
    pCurve->KeyModifyBegin();
    const int lCount = pCurve->KeyGetCount();
    for (int i = 0; i < lCount; ++i)
    {
        pCurve->KeyMultValue(i, -1.0f);
        pCurve->KeyMultTangent(i, -1.0f);
    }
    pCurve->KeyModifyEnd();
}

EkzConversionMatrix::EkzConversionMatrix(const EkzAxisSystem& pSource, const EkzAxisSystem& pTarget)
    : mTargetX(0), mTargetY(1), mTargetZ(2), mNegateX(0), mNegateY(0), mNegateZ(0), mHandednessChange(0)
{
    // Each role (coordinate, up, front) carries the source axis of that role to the target axis
    // of the same role, with the product of the two signs.
    const EkzAxisSystem::AxisEntry* lSource[3] = {&pSource.mCoordAxis, &pSource.mUpAxis, &pSource.mFrontAxis};
    const EkzAxisSystem::AxisEntry* lTarget[3] = {&pTarget.mCoordAxis, &pTarget.mUpAxis, &pTarget.mFrontAxis};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            Set(r, c, 0.0);
    // Example: the source has up on +Y and front on +Z, the target up on +Z and front on -Y, and X
    // is shared. The cells set are (0,0) = 1, (1,2) = 1 and (2,1) = -1.
    for (int lRole = 0; lRole < 3; ++lRole)
        Set(lSource[lRole]->mAxisIndex, lTarget[lRole]->mAxisIndex,
            static_cast<double>(lSource[lRole]->mSign * lTarget[lRole]->mSign));

    // The example reads back as targets 0, 2, 1 with Z negated, so ConvertVector turns (1, 2, 3)
    // into (1, -3, 2). The three roles must use distinct axes, or a row stays empty.
    unsigned lTargets[3] = {0, 1, 2};
    bool lNegates[3] = {false, false, false};
    for (int lRow = 0; lRow < 3; ++lRow)
        for (int lColumn = 0; lColumn < 3; ++lColumn)
            if (Get(lRow, lColumn) != 0.0)
            {
                lTargets[lRow] = static_cast<unsigned>(lColumn);
                lNegates[lRow] = Get(lRow, lColumn) < 0.0;
                break;
            }
    mTargetX = lTargets[0];
    mTargetY = lTargets[1];
    mTargetZ = lTargets[2];
    mNegateX = lNegates[0];
    mNegateY = lNegates[1];
    mNegateZ = lNegates[2];
    mHandednessChange = pSource.GetCoorSystem() != pTarget.GetCoorSystem();
}

EkzDouble3 EkzConversionMatrix::ConvertVector(const EkzDouble3& pVector) const
{
    EkzDouble3 lResult(0.0, 0.0, 0.0);
    // The target index selects the output component. Using it to select the input would give the
    // inverse permutation, which differs when three axes rotate places.
    lResult[mTargetX] = mNegateX ? -pVector[0] : pVector[0];
    lResult[mTargetY] = mNegateY ? -pVector[1] : pVector[1];
    lResult[mTargetZ] = mNegateZ ? -pVector[2] : pVector[2];
    return lResult;
}

EkzDouble3 EkzConversionMatrix::ConvertUnsigned(const EkzDouble3& pVector) const
{
    EkzDouble3 lResult(0.0, 0.0, 0.0);
    lResult[mTargetX] = pVector[0];
    lResult[mTargetY] = pVector[1];
    lResult[mTargetZ] = pVector[2];
    return lResult;
}

EkzMatrix EkzConversionMatrix::ConvertTransform(const EkzMatrix& pMatrix) const
{
    const EkzMatrix lC = Base();
    // The transpose serves as the inverse because a signed permutation is orthogonal. Both factors
    // are needed to re-express a transform in the new axes.
    return (lC * pMatrix) * lC.Transpose();
}

EkzAMatrix EkzConversionMatrix::ConvertTransform(const EkzAMatrix& pMatrix) const
{
    // The explicit EkzMatrix selects the general overload; passing pMatrix itself would call this
    // method again without end.
    return ToAffine(ConvertTransform(EkzMatrix(pMatrix)));
}

EkzDouble3 EkzConversionMatrix::ConvertTranslation(const EkzDouble3& pTranslation) const
{
    EkzAMatrix lMatrix;
    lMatrix.SetTRS(EkzVector4(pTranslation), EkzVector4(0.0, 0.0, 0.0), EkzVector4(1.0, 1.0, 1.0));
    return ToDouble3(ConvertTransform(lMatrix).GetT());
}

EkzDouble3 EkzConversionMatrix::ConvertEulerRotationXYZ(const EkzDouble3& pRotation) const
{
    // Angles cannot be moved like vectors. With Z alone mirrored, ConvertVector turns (1, 2, 3)
    // into (1, 2, -3), but the angles become (-1, -2, 3), because the mirror reverses rotation
    // about X and Y. The matrix route yields these signs.
    EkzAMatrix lMatrix;
    lMatrix.SetTRS(EkzVector4(0.0, 0.0, 0.0), EkzVector4(pRotation), EkzVector4(1.0, 1.0, 1.0));
    return ToDouble3(ConvertTransform(lMatrix).GetR());
}

EkzDouble3 EkzConversionMatrix::ConvertEulerRotation(const EkzDouble3& pRotation, EkzEuler::EOrder pFrom,
                                                     EkzEuler::EOrder pTo) const
{
    EkzAMatrix lMatrix;
    EkzRotationOrder(pFrom).V2M(lMatrix, EkzVector4(pRotation));
    const EkzAMatrix lConverted = ConvertTransform(lMatrix);
    EkzVector4 lAngles;
    EkzRotationOrder(pTo).M2V(lAngles, lConverted);
    return ToDouble3(lAngles);
}

EkzDouble3 EkzConversionMatrix::CustomConvertPostRotation(const EkzDouble3& pRotation,
                                                          const EkzMatrix& pMirror) const
{
    EkzAMatrix lRotation;
    lRotation.SetTRS(EkzVector4(0.0, 0.0, 0.0), EkzVector4(pRotation), EkzVector4(1.0, 1.0, 1.0));
    EkzMatrix lResult = EkzMatrix(lRotation) * Base().Transpose();
    // After a handedness change the product is a reflection, which Euler angles cannot express.
    // pMirror has to be a reflection too, so that the result is a rotation again.
    if (mHandednessChange)
        lResult = pMirror * lResult;
    return ToDouble3(ToAffine(lResult).GetR());
}

void EkzConversionMatrix::ConvertXYZProperties(EkzProperty& pX, EkzProperty& pY, EkzProperty& pZ) const
{
    EkzProperty* lProperties[3] = {&pX, &pY, &pZ};
    bool lFlags[3] = {false, false, false};
    // All three flags are read before any is written; when Y and Z trade places, an immediate
    // write would overwrite a flag still to be read.
    for (int i = 0; i < 3; ++i)
        lProperties[i]->Get(&lFlags[i], eEkzBool);
    const unsigned lTargets[3] = {mTargetX, mTargetY, mTargetZ};
    for (int i = 0; i < 3; ++i)
        if (lProperties[lTargets[i]]->IsValid())
            lProperties[lTargets[i]]->Set(&lFlags[i], eEkzBool);
}

void EkzConversionMatrix::GetCurveNodesFromProperty(const EkzProperty& pProperty, CurveNodeSet& pCurveNodes)
{
    const int lCount = pProperty.GetSrcObjectCount();
    for (int i = 0; i < lCount; ++i)
    {
        EkzObject* lSource = pProperty.GetSrcObject(i);
        if (lSource && lSource->Is<EkzAnimCurveNode>())
            pCurveNodes.Insert(static_cast<EkzAnimCurveNode*>(lSource));
    }
}

// Example: the probe (1, -3, 2) means that X stays, Y goes to component 2 and Z goes to component
// 1 negated: mTarget {0, 2, 1}, mNegate {false, false, true}.
EkzConversionMatrix::AxisMove EkzConversionMatrix::MoveFromProbe(const EkzDouble3& pProbe)
{
    AxisMove lMove = {{-1, -1, -1}, {false, false, false}};
    // Rotation probes come back near 1, 2 and 3 degrees, not exactly on them, hence the tolerance.
    // Below one half the windows stay apart, so a component matches at most one source axis.
    for (int i = 0; i < 3; ++i)
        for (int k = 1; k <= 3; ++k)
            if (std::fabs(k - std::fabs(pProbe[i])) < 0.49)
            {
                lMove.mTarget[k - 1] = i;
                lMove.mNegate[k - 1] = pProbe[i] < 0.0;
            }
    return lMove;
}

void EkzConversionMatrix::RemapLimits(EkzLimits& pLimits, const AxisMove& pMove)
{
    const EkzDouble3 lMin = pLimits.GetMin();
    const EkzDouble3 lMax = pLimits.GetMax();
    bool lMinActive[3];
    bool lMaxActive[3];
    pLimits.GetMinActive(lMinActive[0], lMinActive[1], lMinActive[2]);
    pLimits.GetMaxActive(lMaxActive[0], lMaxActive[1], lMaxActive[2]);
    // Copies are needed because axes may trade places. They start from the old values, so a
    // component that receives no source axis keeps its limits.
    EkzDouble3 lNewMin = lMin;
    EkzDouble3 lNewMax = lMax;
    bool lNewMinActive[3] = {lMinActive[0], lMinActive[1], lMinActive[2]};
    bool lNewMaxActive[3] = {lMaxActive[0], lMaxActive[1], lMaxActive[2]};
    for (int k = 0; k < 3; ++k)
    {
        const int i = pMove.mTarget[k];
        if (i < 0)
            continue;
        // Negation turns the range around: -10 to 30 becomes -30 to 10. A limit active just at its
        // maximum becomes active just at its minimum.
        if (pMove.mNegate[k])
        {
            lNewMin[i] = -lMax[k];
            lNewMax[i] = -lMin[k];
            lNewMinActive[i] = lMaxActive[k];
            lNewMaxActive[i] = lMinActive[k];
        }
        else
        {
            lNewMin[i] = lMin[k];
            lNewMax[i] = lMax[k];
            lNewMinActive[i] = lMinActive[k];
            lNewMaxActive[i] = lMaxActive[k];
        }
    }
    pLimits.SetMin(lNewMin);
    pLimits.SetMinActive(lNewMinActive[0], lNewMinActive[1], lNewMinActive[2]);
    pLimits.SetMax(lNewMax);
    pLimits.SetMaxActive(lNewMaxActive[0], lNewMaxActive[1], lNewMaxActive[2]);
}

template <class F>
void EkzConversionMatrix::ConvertDouble3AnimCurveNode(EkzAnimCurveNode& pCurveNode, F pValue) const
{
    EkzAnimCurve* lCurves[3];
    EkzDouble3 lDefaults(0.0, 0.0, 0.0);
    for (unsigned k = 0; k < 3; ++k)
    {
        lCurves[k] = pCurveNode.GetCurve(k);
        lDefaults[k] = pCurveNode.GetChannelValue<double>(k, 0.0);
    }
    const EkzDouble3 lNewDefaults = pValue(lDefaults);
    for (unsigned k = 0; k < 3; ++k)
        pCurveNode.SetChannelValue<double>(k, lNewDefaults[k]);

    // Moving the curves of a node with fewer channels would drop them.
    if (pCurveNode.GetChannelsCount() < 3)
        return;
    // One probe decides for the whole curve, so pValue has to behave like a signed permutation;
    // keys are moved or negated, not re-evaluated.
    const AxisMove lMove = MoveFromProbe(pValue(EkzDouble3(1.0, 2.0, 3.0)));
    // All curves are detached before any is attached, so that an arriving curve never meets the
    // one it replaces.
    for (unsigned k = 0; k < 3; ++k)
        if (lCurves[k])
            pCurveNode.DisconnectFromChannel(lCurves[k], k);
    for (int k = 0; k < 3; ++k)
    {
        if (!lCurves[k] || lMove.mTarget[k] < 0)
            continue;
        if (lMove.mNegate[k])
            MultCurve(lCurves[k], -1.0f);
        pCurveNode.ConnectToChannel(lCurves[k], static_cast<unsigned>(lMove.mTarget[k]), false);
    }
}

template <class F>
void EkzConversionMatrix::ConvertDouble3Property(EkzProperty& pProperty, F pValue, bool pSigned) const
{
    if (!pProperty.IsValid())
        return;
    const EkzDouble3 lValue = pValue(ReadDouble3(pProperty));
    pProperty.Set(&lValue, eEkzDouble3);
    if (!pProperty.GetFlag(EkzPropertyFlags::eAnimatable))
        return;
    CurveNodeSet lCurveNodes;
    GetCurveNodesFromProperty(pProperty, lCurveNodes);
    for (CurveNodeSet::Iterator lIt = lCurveNodes.Begin(); lIt != lCurveNodes.End(); ++lIt)
    {
        // Without signs the probe goes through ConvertUnsigned and has no negative component, so
        // the curves change channels but no key is negated.
        if (pSigned)
            ConvertDouble3AnimCurveNode(*lIt->GetKey(), pValue);
        else
            ConvertDouble3AnimCurveNode(*lIt->GetKey(),
                                        [this](const EkzDouble3& pV) { return ConvertUnsigned(pV); });
    }
}

void EkzConversionMatrix::ConvertTranslationProperty(EkzProperty& pProperty) const
{
    ConvertDouble3Property(
        pProperty, [this](const EkzDouble3& pV) { return ConvertTranslation(pV); }, true);
}

void EkzConversionMatrix::ConvertVectorProperty(EkzProperty& pProperty) const
{
    ConvertDouble3Property(
        pProperty, [this](const EkzDouble3& pV) { return ConvertVector(pV); }, true);
}

void EkzConversionMatrix::ConvertScaleProperty(EkzProperty& pProperty) const
{
    // A scale has no direction: when Y goes to Z and Z to -Y, (2, 3, 4) becomes (2, 4, 3).
    ConvertDouble3Property(
        pProperty, [this](const EkzDouble3& pV) { return ConvertUnsigned(pV); }, false);
}

void EkzConversionMatrix::ConvertRotationProperty(EkzProperty& pProperty, EkzEuler::EOrder pFrom,
                                                  EkzEuler::EOrder pTo) const
{
    ConvertDouble3Property(
        pProperty, [this, pFrom, pTo](const EkzDouble3& pV) { return ConvertEulerRotation(pV, pFrom, pTo); },
        true);
}

void EkzConversionMatrix::ConvertRotationProperty(EkzProperty& pProperty) const
{
    if (!pProperty.IsValid())
        return;
    const EkzDouble3 lValue = ConvertEulerRotationXYZ(ReadDouble3(pProperty));
    pProperty.Set(&lValue, eEkzDouble3);
    if (!pProperty.GetFlag(EkzPropertyFlags::eAnimatable))
        return;
    // With the axes in place the conversion at most flips angle signs, so whole curves can be kept
    // with their tangents. Once axes trade places, the rotations would follow another order, and
    // each new XYZ angle can depend on all three old ones.
    const bool lInPlace = mTargetX == 0 && mTargetY == 1 && mTargetZ == 2;
    CurveNodeSet lCurveNodes;
    GetCurveNodesFromProperty(pProperty, lCurveNodes);
    for (CurveNodeSet::Iterator lIt = lCurveNodes.Begin(); lIt != lCurveNodes.End(); ++lIt)
    {
        if (lInPlace)
            ConvertDouble3AnimCurveNode(*lIt->GetKey(),
                                        [this](const EkzDouble3& pV) { return ConvertEulerRotationXYZ(pV); });
        else
            ConvertXYZRotationAnimCurveNode(*lIt->GetKey());
    }
}

void EkzConversionMatrix::ConvertVectorAnimCurveNode(EkzAnimCurveNode& pCurveNode) const
{
    ConvertDouble3AnimCurveNode(pCurveNode, [this](const EkzDouble3& pV) { return ConvertVector(pV); });
}

void EkzConversionMatrix::ConvertXYZRotationAnimCurveNode(EkzAnimCurveNode& pCurveNode) const
{
    EkzAnimCurve* lCurves[3];
    for (unsigned k = 0; k < 3; ++k)
        lCurves[k] = pCurveNode.GetCurve(k);
    if (!lCurves[0] && !lCurves[1] && !lCurves[2])
        return;
    if (pCurveNode.GetChannelsCount() < 3)
        return;
    // An angle can land on a channel that had no curve: rotation about Y alone ends up on Z when
    // the two trade places. The final unroll needs three curves as well.
    for (unsigned k = 0; k < 3; ++k)
        if (!lCurves[k])
            lCurves[k] = pCurveNode.CreateCurve(pCurveNode.GetName(), k);

    EkzDouble3 lDefaults(0.0, 0.0, 0.0);
    for (unsigned k = 0; k < 3; ++k)
        lDefaults[k] = pCurveNode.GetChannelValue<double>(k, 0.0);
    const EkzDouble3 lNewDefaults = ConvertEulerRotationXYZ(lDefaults);
    for (unsigned k = 0; k < 3; ++k)
        pCurveNode.SetChannelValue<double>(k, lNewDefaults[k]);

    // Since the angles mix, a time keyed on one curve needs a key on the others. Keys at 0 and 2
    // on X and at 1 on Y give the times 0, 1 and 2.
    EkzSet<EkzTime> lTimes;
    for (EkzAnimCurve* lCurve : lCurves)
    {
        const int lCount = lCurve ? lCurve->KeyGetCount() : 0;
        for (int i = 0; i < lCount; ++i)
            lTimes.Insert(lCurve->KeyGet(i).GetTime());
    }
    for (EkzSet<EkzTime>::Iterator lIt = lTimes.Begin(); lIt != lTimes.End(); ++lIt)
    {
        const EkzTime lTime = lIt->GetKey();
        EkzDouble3 lAngles(0.0, 0.0, 0.0);
        for (int j = 0; j < 3; ++j)
            lAngles[j] = lCurves[j] ? lCurves[j]->Evaluate(lTime) : 0.0;
        // The three angles are read before any key of this time is written, because each result
        // depends on all of them.
        const EkzDouble3 lConverted = ConvertEulerRotationXYZ(lAngles);
        for (int j = 0; j < 3; ++j)
        {
            if (!lCurves[j])
                continue;
            const int lKey = lCurves[j]->KeyInsert(lTime);
            // The old tangents described a single source angle and do not fit the mixed result, so
            // the keys become linear with zero slopes.
            lCurves[j]->KeySet(lKey, lTime, static_cast<float>(lConverted[j]),
                               EkzAnimCurveDef::eInterpolationLinear, EkzAnimCurveDef::eTangentAuto, 0.0f,
                               0.0f, EkzAnimCurveDef::eWeightedNone, EkzAnimCurveDef::sDEFAULT_WEIGHT,
                               EkzAnimCurveDef::sDEFAULT_WEIGHT, EkzAnimCurveDef::sDEFAULT_VELOCITY,
                               EkzAnimCurveDef::sDEFAULT_VELOCITY);
        }
    }
    // Has to come after the last key is written: it compares neighbouring keys, such as 179
    // followed by -179, which are two degrees apart.
    UnrollEulerCurves(pCurveNode);
}
