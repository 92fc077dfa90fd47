#include "ekzsdk/scene/geometry/ekznode.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"

namespace
{
const EkzVector4 kZeroPivot(0.0, 0.0, 0.0, 1.0);

// A transform value clamped by the limits; the fourth component stays 1.
EkzVector4 Clamp(const EkzLimits& pLimits, const EkzVector4& pValue)
{
    return EkzVector4(pLimits.Apply(EkzDouble3(pValue[0], pValue[1], pValue[2])));
}
} // namespace

EkzClassId EkzNode::ClassId;

EkzNode::PivotSet::PivotSet()
    : mRotationOffset(kZeroPivot), mRotationPivot(kZeroPivot), mPreRotation(kZeroPivot),
      mPostRotation(kZeroPivot), mScalingOffset(kZeroPivot), mScalingPivot(kZeroPivot)
{
}

EkzNode::EkzNode(EkzManager& pManager, const char* pName)
    : EkzObject(pManager, pName), mLocalScaling(1.0, 1.0, 1.0, 1.0)
{
}

EkzClassId EkzNode::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzNode::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzNode>(pManager, pName, pFrom);
}

EkzNode* EkzNode::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzNode*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzNode* EkzNode::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzNode*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzNode::ConstructProperties(bool pForceSet)
{
    EkzObject::ConstructProperties(pForceSet);
    InheritType.StaticInit(this, "InheritType", EkzEnumDT, EkzTransform::eInheritRrSs, pForceSet);
    DefaultAttributeIndex.StaticInit(this, "DefaultAttributeIndex", EkzIntDT, -1, pForceSet);
    LclTranslation.StaticInit(this, "Lcl Translation", EkzLocalTranslationDT, EkzDouble3(0.0, 0.0, 0.0),
                              pForceSet, EkzPropertyFlags::eAnimatable);
    LclRotation.StaticInit(this, "Lcl Rotation", EkzLocalRotationDT, EkzDouble3(0.0, 0.0, 0.0), pForceSet,
                           EkzPropertyFlags::eAnimatable);
    LclScaling.StaticInit(this, "Lcl Scaling", EkzLocalScalingDT, EkzDouble3(1.0, 1.0, 1.0), pForceSet,
                          EkzPropertyFlags::eAnimatable);
    // Every construction offers the labels; a label already there is refused.
    EkzProperty lInheritType = InheritType;
    lInheritType.AddEnumValue("RrSs");
    lInheritType.AddEnumValue("RSrs");
    lInheritType.AddEnumValue("Rrs");
}

void EkzNode::Destruct(bool pRecursive)
{
    // A pose keeps a plain pointer to each of its nodes: the entries of this node go first.
    if (!GetWipeMode())
    {
        for (int i = 0; i < RootProperty.GetDstPropertyCount();)
        {
            EkzProperty lDst = RootProperty.GetDstProperty(i);
            EkzObject* lOwner = lDst.GetEkzObject();
            EkzPose* lPose = lOwner && lOwner->Is<EkzPose>() ? static_cast<EkzPose*>(lOwner) : nullptr;
            const int lEntry = lPose ? lPose->Find(this) : -1;
            if (lEntry >= 0)
                lPose->Remove(lEntry);
            else
                ++i;
        }
    }
    EkzObject::Destruct(pRecursive);
}

// ---------------------------------------------------------------------------------------------
// Hierarchy.

EkzNode* EkzNode::GetParent()
{
    return static_cast<EkzNode*>(RootProperty.GetDstObject(EkzCriteria::ObjectType(ClassId), 0));
}

const EkzNode* EkzNode::GetParent() const
{
    return const_cast<EkzNode*>(this)->GetParent();
}

void EkzNode::CollectAncestors(EkzArray<EkzNode*>& pChain)
{
    for (EkzNode* lNode = this; lNode && pChain.Find(lNode) < 0; lNode = lNode->GetParent())
        pChain.Add(lNode);
}

bool EkzNode::AddChild(EkzNode* pNode)
{
    if (!pNode)
        return false;
    EkzArray<EkzNode*> lAncestors;
    CollectAncestors(lAncestors);
    if (lAncestors.Find(pNode) >= 0)
        return false;
    EkzNode* lParent = pNode->GetParent();
    if (lParent)
        lParent->RootProperty.DisconnectSrcObject(pNode);
    return RootProperty.ConnectSrcObject(pNode);
}

EkzNode* EkzNode::RemoveChild(EkzNode* pNode)
{
    if (pNode)
        RootProperty.DisconnectSrcObject(pNode);
    return pNode;
}

int EkzNode::GetChildCount() const
{
    return RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(ClassId));
}

EkzNode* EkzNode::GetChild(int pIndex)
{
    if (pIndex < 0 || pIndex >= GetChildCount())
        return nullptr;
    return static_cast<EkzNode*>(RootProperty.GetSrcObject(EkzCriteria::ObjectType(ClassId), pIndex));
}

const EkzNode* EkzNode::GetChild(int pIndex) const
{
    return const_cast<EkzNode*>(this)->GetChild(pIndex);
}

// ---------------------------------------------------------------------------------------------
// Attributes.

int EkzNode::GetNodeAttributeCount() const
{
    return RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzNodeAttribute::ClassId));
}

EkzNodeAttribute* EkzNode::GetNodeAttributeByIndex(int pIndex) const
{
    if (pIndex < 0 || pIndex >= GetNodeAttributeCount())
        return nullptr;
    return static_cast<EkzNodeAttribute*>(
        RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzNodeAttribute::ClassId), pIndex));
}

EkzNodeAttribute* EkzNode::GetNodeAttribute() const
{
    return GetNodeAttributeByIndex(GetDefaultNodeAttributeIndex());
}

int EkzNode::GetDefaultNodeAttributeIndex() const
{
    return DefaultAttributeIndex.Get();
}

bool EkzNode::SetDefaultNodeAttributeIndex(int pIndex, EkzStatus* pStatus)
{
    if (pStatus)
        pStatus->Clear();
    if (pIndex < 0 || pIndex >= GetNodeAttributeCount())
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eIndexOutOfRange);
        return false;
    }
    DefaultAttributeIndex.Set(pIndex);
    return true;
}

bool EkzNode::AddNodeAttribute(EkzNodeAttribute* pNodeAttribute, EkzStatus* pStatus)
{
    if (!pNodeAttribute || RootProperty.IsConnectedSrcObject(pNodeAttribute))
        return false;
    if (!RootProperty.ConnectSrcObject(pNodeAttribute))
        return false;
    if (GetDefaultNodeAttributeIndex() < 0)
        SetDefaultNodeAttributeIndex(0, pStatus);
    return true;
}

EkzGeometry* EkzNode::GetGeometry() const
{
    EkzNodeAttribute* lAttribute = GetNodeAttribute();
    if (!lAttribute || !lAttribute->Is<EkzGeometry>())
        return nullptr;
    switch (lAttribute->GetAttributeType())
    {
    case EkzNodeAttribute::eMesh:
    case EkzNodeAttribute::eNurbs:
    case EkzNodeAttribute::ePatch:
    case EkzNodeAttribute::eNurbsCurve:
    case EkzNodeAttribute::eTrimNurbsSurface:
    case EkzNodeAttribute::eBoundary:
    case EkzNodeAttribute::eNurbsSurface:
    case EkzNodeAttribute::eSubDiv:
    case EkzNodeAttribute::eLine:
        return static_cast<EkzGeometry*>(lAttribute);
    default:
        return nullptr;
    }
}

EkzCamera* EkzNode::GetCamera() const
{
    EkzNodeAttribute* lAttribute = GetNodeAttribute();
    if (!lAttribute || lAttribute->GetAttributeType() != EkzNodeAttribute::eCamera ||
        !lAttribute->Is<EkzCamera>())
        return nullptr;
    return static_cast<EkzCamera*>(lAttribute);
}

EkzLight* EkzNode::GetLight() const
{
    EkzNodeAttribute* lAttribute = GetNodeAttribute();
    if (!lAttribute || lAttribute->GetAttributeType() != EkzNodeAttribute::eLight ||
        !lAttribute->Is<EkzLight>())
        return nullptr;
    return static_cast<EkzLight*>(lAttribute);
}

// ---------------------------------------------------------------------------------------------
// Transform settings.

void EkzNode::SetTransformationInheritType(EkzTransform::EInheritType pInheritType)
{
    InheritType.Set(pInheritType);
    mTransform.SetInheritType(pInheritType);
}

void EkzNode::GetTransformationInheritType(EkzTransform::EInheritType& pInheritType) const
{
    pInheritType = InheritType.Get();
}

void EkzNode::SetRotationOffset(EPivotSet pPivotSet, EkzVector4 pVector)
{
    mPivotSets[pPivotSet == eDestinationPivot].mRotationOffset = pVector;
    if (pPivotSet == eSourcePivot)
        mTransform.SetROffset(pVector);
}

const EkzVector4& EkzNode::GetRotationOffset(EPivotSet pPivotSet) const
{
    return mPivotSets[pPivotSet == eDestinationPivot].mRotationOffset;
}

void EkzNode::SetRotationPivot(EPivotSet pPivotSet, EkzVector4 pVector)
{
    mPivotSets[pPivotSet == eDestinationPivot].mRotationPivot = pVector;
    if (pPivotSet == eSourcePivot)
        mTransform.SetRPivot(pVector);
}

const EkzVector4& EkzNode::GetRotationPivot(EPivotSet pPivotSet) const
{
    return mPivotSets[pPivotSet == eDestinationPivot].mRotationPivot;
}

void EkzNode::SetPreRotation(EPivotSet pPivotSet, EkzVector4 pVector)
{
    mPivotSets[pPivotSet == eDestinationPivot].mPreRotation = pVector;
    if (pPivotSet == eSourcePivot)
        mTransform.SetPreRM(pVector);
}

const EkzVector4& EkzNode::GetPreRotation(EPivotSet pPivotSet) const
{
    return mPivotSets[pPivotSet == eDestinationPivot].mPreRotation;
}

void EkzNode::SetPostRotation(EPivotSet pPivotSet, EkzVector4 pVector)
{
    mPivotSets[pPivotSet == eDestinationPivot].mPostRotation = pVector;
    if (pPivotSet == eSourcePivot)
        mTransform.SetPostRM(pVector);
}

const EkzVector4& EkzNode::GetPostRotation(EPivotSet pPivotSet) const
{
    return mPivotSets[pPivotSet == eDestinationPivot].mPostRotation;
}

void EkzNode::SetScalingOffset(EPivotSet pPivotSet, EkzVector4 pVector)
{
    mPivotSets[pPivotSet == eDestinationPivot].mScalingOffset = pVector;
    if (pPivotSet == eSourcePivot)
        mTransform.SetSOffset(pVector);
}

const EkzVector4& EkzNode::GetScalingOffset(EPivotSet pPivotSet) const
{
    return mPivotSets[pPivotSet == eDestinationPivot].mScalingOffset;
}

void EkzNode::SetScalingPivot(EPivotSet pPivotSet, EkzVector4 pVector)
{
    mPivotSets[pPivotSet == eDestinationPivot].mScalingPivot = pVector;
    if (pPivotSet == eSourcePivot)
        mTransform.SetSPivot(pVector);
}

const EkzVector4& EkzNode::GetScalingPivot(EPivotSet pPivotSet) const
{
    return mPivotSets[pPivotSet == eDestinationPivot].mScalingPivot;
}

EkzTransform& EkzNode::GetTransform()
{
    return mTransform;
}

EkzLimits& EkzNode::GetTranslationLimits()
{
    return mTransform.GetTranslationLimits();
}

EkzLimits& EkzNode::GetRotationLimits()
{
    return mTransform.GetRotationLimits();
}

EkzLimits& EkzNode::GetScalingLimits()
{
    return mTransform.GetScalingLimits();
}

// ---------------------------------------------------------------------------------------------
// Evaluation.

void EkzNode::ComputeGlobalTransform(const EkzAMatrix* pParentGlobal, const EkzVector4& pParentLocalScaling,
                                     EPivotSet pPivotSet)
{
    // The evaluation transform mirrors the source set; the destination set is loaded into a copy.
    EkzTransform lTransform(mTransform);
    if (pPivotSet == eDestinationPivot)
    {
        const PivotSet& lSet = mPivotSets[1];
        lTransform.SetROffset(lSet.mRotationOffset);
        lTransform.SetRPivot(lSet.mRotationPivot);
        lTransform.SetPreRM(lSet.mPreRotation);
        lTransform.SetPostRM(lSet.mPostRotation);
        lTransform.SetSOffset(lSet.mScalingOffset);
        lTransform.SetSPivot(lSet.mScalingPivot);
    }
    EkzTransform::EInheritType lInheritType;
    GetTransformationInheritType(lInheritType);
    lTransform.SetInheritType(lInheritType);

    EkzVector4 lT(LclTranslation.Get());
    EkzVector4 lR(LclRotation.Get());
    EkzVector4 lS(LclScaling.Get());

    if (lTransform.GetTranslationLimits().GetActive())
        lT = Clamp(lTransform.GetTranslationLimits(), lT);
    if (lTransform.GetRotationLimits().GetActive())
    {
        if (lTransform.GetRotationSpaceForLimitOnly())
        {
            // Clamped in the rotation space, then taken back out of it.
            EkzAMatrix lRM;
            lTransform.DoF2LRM(lRM, lR, false);
            lTransform.LRM2DoF(lR, lRM, true);
            lR = Clamp(lTransform.GetRotationLimits(), lR);
            lTransform.DoF2LRM(lRM, lR, true);
            lTransform.LRM2DoF(lR, lRM, false);
        }
        else
        {
            lR = Clamp(lTransform.GetRotationLimits(), lR);
        }
    }
    if (lTransform.GetScalingLimits().GetActive())
        lS = Clamp(lTransform.GetScalingLimits(), lS);

    EkzAMatrix lLRM;
    lTransform.DoF2LRM(lLRM, lR, false);
    EkzAMatrix lLSM;
    lLSM.SetS(lS);
    EkzVector4 lLT;
    lTransform.DoF2LT(lLT, lT, lLRM, lLSM);

    EkzAMatrix lGRM;
    EkzAMatrix lGSM;
    EkzVector4 lGT;
    if (pParentGlobal)
    {
        EkzAMatrix lPRM;
        lPRM.SetR(pParentGlobal->GetR());
        lGRM = lPRM * lLRM;
        const EkzAMatrix lPGSM = lPRM.Inverse() * *pParentGlobal;
        lTransform.LSM2GSM(lGSM, lPGSM, lLSM, lLRM, pParentLocalScaling);
        lGT = pParentGlobal->MultT(lLT);
    }
    else
    {
        lGRM = lLRM;
        lGSM = lLSM;
        lGT = lLT;
    }
    lTransform.GTRSM2GX(mGlobalTransform, lGT, lGRM, lGSM);
    mLocalScaling = lS;
}

EkzAMatrix& EkzNode::EvaluateGlobalTransform(const EkzTime&, EPivotSet pPivotSet, bool, bool)
{
    // From the topmost ancestor down, each node from its parent's fresh result.
    EkzArray<EkzNode*> lChain;
    CollectAncestors(lChain);
    const EkzAMatrix* lParentGlobal = nullptr;
    EkzVector4 lParentLocalScaling(1.0, 1.0, 1.0, 1.0);
    for (int i = lChain.GetCount() - 1; i >= 0; --i)
    {
        EkzNode* lNode = lChain[i];
        lNode->ComputeGlobalTransform(lParentGlobal, lParentLocalScaling, pPivotSet);
        lParentGlobal = &lNode->mGlobalTransform;
        lParentLocalScaling = lNode->mLocalScaling;
    }
    return mGlobalTransform;
}

EkzAMatrix& EkzNode::EvaluateLocalTransform(const EkzTime& pTime, EPivotSet pPivotSet, bool pApplyTarget,
                                            bool pForceEval)
{
    EvaluateGlobalTransform(pTime, pPivotSet, pApplyTarget, pForceEval);
    // The parent's global transform was evaluated on the way, unless the chain met a node twice.
    EkzArray<EkzNode*> lChain;
    CollectAncestors(lChain);
    if (lChain.GetCount() > 1)
        mLocalTransform = lChain[1]->mGlobalTransform.Inverse() * mGlobalTransform;
    else
        mLocalTransform = mGlobalTransform;
    return mLocalTransform;
}
