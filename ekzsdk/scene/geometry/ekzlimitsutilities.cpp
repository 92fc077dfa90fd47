#include "ekzsdk/scene/geometry/ekzlimitsutilities.h"

#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekztransforms.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include <cmath>

namespace
{
const EkzNode::EPivotSet kSet = EkzNode::eSourcePivot;

EkzVector4 WithUnitW(const EkzDouble3& pValue)
{
    return EkzVector4(pValue[0], pValue[1], pValue[2], 1.0);
}

// The static values: the infinite time, no target, no forced evaluation.
EkzAMatrix GlobalOf(EkzNode* pNode)
{
    return pNode->EvaluateGlobalTransform(EKZSDK_TIME_INFINITE, kSet, false, false);
}

EkzVector4 LocalTranslationOf(EkzNode* pNode)
{
    return pNode->EvaluateLocalTranslation(EKZSDK_TIME_INFINITE, kSet, false, false);
}

// The rotation of a global transform without its scaling: rows 0 to 2 made unit, no translation.
// False when a row has no length (a zero scale), which has no rotation to give.
bool RotationOnly(const EkzAMatrix& pGlobal, EkzAMatrix& pRotation)
{
    pRotation.SetIdentity();
    for (int r = 0; r < 3; ++r)
    {
        EkzVector4 lRow = pGlobal.GetRow(r);
        lRow[3] = 0.0;
        const double lLength = lRow.Length();
        if (!(lLength > 0.0) || !std::isfinite(lLength))
            return false;
        pRotation.SetRow(r, lRow / lLength);
    }
    return true;
}

EkzVector4 Cross(const EkzVector4& pA, const EkzVector4& pB)
{
    return EkzVector4(pA[1] * pB[2] - pA[2] * pB[1], pA[2] * pB[0] - pA[0] * pB[2], pA[0] * pB[1] - pA[1] * pB[0], 0.0);
}

double Dot(const EkzVector4& pA, const EkzVector4& pB)
{
    return pA[0] * pB[0] + pA[1] * pB[1] + pA[2] * pB[2];
}

// The vector turned about the unit axis by the angle whose cosine and sine are given.
EkzVector4 Turn(const EkzVector4& pV, const EkzVector4& pAxis, double pCos, double pSin)
{
    const EkzVector4 lCross = Cross(pAxis, pV);
    const double lDot = Dot(pAxis, pV);
    EkzVector4 lResult;
    for (int i = 0; i < 3; ++i)
        lResult[i] = pV[i] * pCos + lCross[i] * pSin + pAxis[i] * lDot * (1.0 - pCos);
    return lResult;
}

// A rotation whose first row (the joint's X axis in global space) points along the unit
// direction D. With a bone direction A not parallel to D the plane of A and D fixes the turn
// about D, its normal taken on the side of Rn's third row; otherwise Rn is turned by the
// shortest rotation taking its first row onto D.
EkzAMatrix AimedRotation(const EkzAMatrix& pRn, const EkzVector4& pD, const EkzVector4* pA)
{
    EkzAMatrix lRt;
    if (pA)
    {
        EkzVector4 lNormal = Cross(pD, *pA);
        const double lLength = lNormal.Length();
        if (lLength > 1e-6)
        {
            lNormal = lNormal / lLength;
            if (Dot(lNormal, pRn.GetRow(2)) < 0.0)
                lNormal = -lNormal;
            lNormal[3] = 0.0;
            EkzVector4 lRow1 = Cross(lNormal, pD);
            lRow1[3] = 0.0;
            EkzVector4 lRow0 = pD;
            lRow0[3] = 0.0;
            lRt.SetRow(0, lRow0);
            lRt.SetRow(1, lRow1);
            lRt.SetRow(2, lNormal);
            return lRt;
        }
    }
    const EkzVector4 lFrom = pRn.GetRow(0);
    const double lCos = Dot(lFrom, pD);
    EkzVector4 lAxis = Cross(lFrom, pD);
    double lSin = lAxis.Length();
    if (lSin <= 1e-12)
    {
        if (lCos > 0.0)
            return pRn;
        // Opposite directions: half a turn about the second row, which is normal to the first.
        lAxis = pRn.GetRow(1);
        lSin = 0.0;
    }
    else
    {
        lAxis = lAxis / lSin;
    }
    const double lTurnCos = lSin == 0.0 ? -1.0 : lCos;
    for (int r = 0; r < 3; ++r)
    {
        EkzVector4 lRow = Turn(pRn.GetRow(r), lAxis, lTurnCos, lSin);
        lRow[3] = 0.0;
        lRt.SetRow(r, lRow);
    }
    return lRt;
}

struct Candidate
{
    double mLength = 0.0;
    EkzVector4 mTranslation;

    void Compete(double pLength, const EkzVector4& pTranslation)
    {
        if (pLength > mLength)
        {
            mLength = pLength;
            mTranslation = pTranslation;
        }
    }
};
} // namespace

EkzLimitsUtilities::EkzLimitsUtilities(EkzNode* pNode) : mNode(pNode), mAxisLength(1.0) {}

EkzLimits* EkzLimitsUtilities::GetLimits(EType pType) const
{
    if (!mNode)
        return nullptr;
    switch (pType)
    {
    case eTranslation:
        return &mNode->GetTranslationLimits();
    case eRotation:
        return &mNode->GetRotationLimits();
    case eScaling:
        return &mNode->GetScalingLimits();
    default:
        return nullptr;
    }
}

void EkzLimitsUtilities::SetAuto(EType pType, bool pAuto)
{
    EkzLimits* lLimits = GetLimits(pType);
    if (!lLimits)
        return;
    lLimits->SetActive(!pAuto);
    if (pType == eRotation && !pAuto)
        mNode->SetUseRotationSpaceForLimitOnly(kSet, true);
}

bool EkzLimitsUtilities::GetAuto(EType pType) const
{
    const EkzLimits* lLimits = GetLimits(pType);
    return lLimits ? !lLimits->GetActive() : true;
}

void EkzLimitsUtilities::SetEnable(EType pType, bool pEnable)
{
    EkzLimits* lLimits = GetLimits(pType);
    if (!lLimits || lLimits->GetAnyMinMaxActive() == pEnable)
        return;
    lLimits->SetMinActive(pEnable, pEnable, pEnable);
    lLimits->SetMaxActive(pEnable, pEnable, pEnable);
}

bool EkzLimitsUtilities::GetEnable(EType pType) const
{
    const EkzLimits* lLimits = GetLimits(pType);
    return lLimits && lLimits->GetAnyMinMaxActive();
}

void EkzLimitsUtilities::SetDefault(EType pType, const EkzVector4& pDefault)
{
    if (pType == eRotation)
    {
        if (mNode)
            mNode->SetPreRotation(kSet, pDefault);
        return;
    }
    SetMin(pType, pDefault);
    SetMax(pType, pDefault);
}

EkzVector4 EkzLimitsUtilities::GetDefault(EType pType) const
{
    if (pType == eRotation)
        return mNode ? mNode->GetPreRotation(kSet) : EkzVector4();
    return GetMin(pType);
}

void EkzLimitsUtilities::SetMin(EType pType, const EkzVector4& pMin)
{
    EkzLimits* lLimits = GetLimits(pType);
    if (lLimits)
        lLimits->SetMin(EkzDouble3(pMin[0], pMin[1], pMin[2]));
}

void EkzLimitsUtilities::SetMax(EType pType, const EkzVector4& pMax)
{
    EkzLimits* lLimits = GetLimits(pType);
    if (lLimits)
        lLimits->SetMax(EkzDouble3(pMax[0], pMax[1], pMax[2]));
}

EkzVector4 EkzLimitsUtilities::GetMin(EType pType) const
{
    const EkzLimits* lLimits = GetLimits(pType);
    return lLimits ? WithUnitW(lLimits->GetMin()) : EkzVector4();
}

EkzVector4 EkzLimitsUtilities::GetMax(EType pType) const
{
    const EkzLimits* lLimits = GetLimits(pType);
    return lLimits ? WithUnitW(lLimits->GetMax()) : EkzVector4();
}

void EkzLimitsUtilities::SetRotationType(ERotationType pType)
{
    if (mNode)
        mNode->SetRotationOrder(kSet, pType == eSphericRotation ? EkzEuler::eOrderSphericXYZ : EkzEuler::eOrderXYZ);
}

EkzLimitsUtilities::ERotationType EkzLimitsUtilities::GetRotationType() const
{
    return GetRotationClampType() == 1 ? eSphericRotation : ePlainRotation;
}

int EkzLimitsUtilities::GetRotationClampType() const
{
    if (!mNode)
        return 0;
    EkzEuler::EOrder lOrder;
    mNode->GetRotationOrder(kSet, lOrder);
    return lOrder == EkzEuler::eOrderSphericXYZ ? 1 : 0;
}

void EkzLimitsUtilities::SetRotationAxis(const EkzVector4& pAxis)
{
    if (mNode)
        mNode->SetPostRotation(kSet, pAxis);
}

EkzVector4 EkzLimitsUtilities::GetRotationAxis() const
{
    return mNode ? mNode->GetPostRotation(kSet) : EkzVector4();
}

EkzVector4 EkzLimitsUtilities::GetEndSite(const EkzNode* pNode) const
{
    const EkzGeometry* lGeometry = pNode ? pNode->GetGeometry() : nullptr;
    const int lCount = lGeometry ? lGeometry->GetControlPointsCount() : 0;
    if (lCount <= 0)
        return EkzVector4(0.0, 0.0, 0.0, 1.0);
    EkzVector4 lBest;
    double lBestLength = 0.0;
    for (int i = 0; i < lCount; ++i)
    {
        const EkzVector4 lPoint = lGeometry->GetControlPointAt(i);
        const double lLength = lPoint.Length();
        if (lLength > lBestLength)
        {
            lBestLength = lLength;
            lBest = lPoint;
        }
    }
    return lBest;
}

EkzVector4 EkzLimitsUtilities::GetEndPointTranslation(EkzNode* pNode) const
{
    if (!pNode)
        return EkzVector4();
    Candidate lAnyChild;
    Candidate lNoAttribute;
    Candidate lMarker;
    Candidate lRootSkeleton;
    Candidate lOtherSkeleton;
    const int lChildCount = pNode->GetChildCount();
    for (int i = 0; i < lChildCount; ++i)
    {
        EkzNode* lChild = pNode->GetChild(i);
        if (!lChild)
            continue;
        const EkzVector4 lTranslation = LocalTranslationOf(lChild);
        const double lLength = lTranslation.Length();
        lAnyChild.Compete(lLength, lTranslation);
        if (!lChild->GetNodeAttribute())
            lNoAttribute.Compete(lLength, lTranslation);
        else if (lChild->GetMarker())
            lMarker.Compete(lLength, lTranslation);
        else if (const EkzSkeleton* lSkeleton = lChild->GetSkeleton())
            (lSkeleton->GetSkeletonType() == EkzSkeleton::eRoot ? lRootSkeleton : lOtherSkeleton)
                .Compete(lLength, lTranslation);
    }

    const Candidate* lChosen = nullptr;
    if (const EkzSkeleton* lSkeleton = pNode->GetSkeleton())
        lChosen = lSkeleton->GetSkeletonType() == EkzSkeleton::eRoot ? &lRootSkeleton : &lOtherSkeleton;
    else if (!pNode->GetNodeAttribute())
        lChosen = &lNoAttribute;
    else if (pNode->GetMarker())
        lChosen = &lMarker;

    if (lChosen && lChosen->mLength > 0.0)
        return lChosen->mTranslation;
    if (lAnyChild.mLength > 0.0)
        return lAnyChild.mTranslation;
    return GetEndSite(pNode);
}

void EkzLimitsUtilities::UpdateAutomatic(EkzNode* pNode)
{
    if (!mNode || !pNode)
        return;
    EkzNode* lParent = pNode->GetParent();
    if (!lParent)
        return;
    const bool lTranslationAuto = GetAuto(eTranslation);
    const bool lRotationAuto = GetAuto(eRotation);
    const bool lScalingAuto = GetAuto(eScaling);
    if (!lTranslationAuto && !lRotationAuto && !lScalingAuto)
        return;

    // Copies: the evaluator's records move on with the next evaluation.
    const EkzAMatrix lParentGlobal = GlobalOf(lParent);
    const EkzAMatrix lGlobal = GlobalOf(pNode);
    const EkzVector4 lLocalTranslation = LocalTranslationOf(pNode);
    const EkzVector4 lLocalScaling = pNode->EvaluateLocalScaling(EKZSDK_TIME_INFINITE, kSet, false, false);

    if (lTranslationAuto)
    {
        SetMin(eTranslation, lLocalTranslation);
        SetMax(eTranslation, lLocalTranslation);
    }

    EkzAMatrix lRn;
    EkzAMatrix lRp;
    // A zero scale leaves no rotation to aim: the rotation settings stay as they were.
    if (lRotationAuto && RotationOnly(lGlobal, lRn) && RotationOnly(lParentGlobal, lRp))
    {
        const EkzVector4 lEnd = GetEndPointTranslation(pNode);
        const double lEndLength = lEnd.Length();
        EkzVector4 lBone = lGlobal.GetT() - lParentGlobal.GetT();
        lBone[3] = 0.0;
        const double lBoneLength = lBone.Length();

        EkzAMatrix lRt = lRn;
        if (lEndLength > 0.0)
        {
            EkzVector4 lDirection = lRn.MultT(lEnd / lEndLength);
            lDirection[3] = 0.0;
            const EkzVector4 lBoneDirection = lBoneLength > 0.0 ? lBone / lBoneLength : EkzVector4();
            lRt = AimedRotation(lRn, lDirection, lBoneLength > 0.0 ? &lBoneDirection : nullptr);
        }
        SetDefault(eRotation, (lRp.Inverse() * lRt).GetR());
        SetRotationAxis((lRn.Inverse() * lRt).GetR());
        mAxisLength = lEndLength;
        mNode->SetRotationOrder(kSet, lBoneLength > 0.0 ? EkzEuler::eOrderXYZ : EkzEuler::eOrderSphericXYZ);
    }

    if (lScalingAuto)
    {
        SetMin(eScaling, lLocalScaling);
        SetMax(eScaling, lLocalScaling);
    }
}
