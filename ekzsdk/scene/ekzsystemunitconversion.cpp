// The conversion of scenes and node hierarchies between units. The one place where the system
// unit reaches up to the scene classes.

#include "ekzsdk/core/ekzsystemunit.h"

#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzpropertyhandle.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzmatrix.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzobjectscontainer.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzlimitsutilities.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/internal/ekzaxisconversionhelpers.h"
#include "ekzsdk/scene/internal/ekzconversionroot.h"

#include <cmath>

// Each step that a caller can switch off is on by default.
const EkzSystemUnit::ConversionOptions EkzSystemUnit::DefaultConversionOptions = {true, true, true,
                                                                                  true, true, true};

namespace
{
// A factor that is not a finite positive number would collapse, mirror or blow up every length
// of the scene (a unit of scale 0, or a scene recording 0): nothing is converted with it.
bool IsUsableFactor(double pFactor)
{
    // The finite test is needed beside the sign test, because infinity is greater than zero too.
    return std::isfinite(pFactor) && pFactor > 0.0;
}

EkzAMatrix Tr(const EkzVector4& pTranslation)
{
    EkzAMatrix lMatrix;
    lMatrix.SetT(pTranslation);
    return lMatrix;
}

EkzAMatrix Sc(const EkzVector4& pScaling)
{
    EkzAMatrix lMatrix;
    lMatrix.SetS(pScaling);
    return lMatrix;
}

EkzVector4 Uniform(double pFactor)
{
    return EkzVector4(pFactor, pFactor, pFactor, 1.0);
}

// Each component of a three-double property times the factor.
void MultiplyDouble3(EkzProperty& pProperty, double pFactor)
{
    // The type tag passed with the raw pointer must name the type of lValue. A property that
    // cannot be read as three doubles is not written either.
    EkzDouble3 lValue;
    if (!pProperty.Get(&lValue, eEkzDouble3))
        return;
    lValue = EkzDouble3(lValue[0] * pFactor, lValue[1] * pFactor, lValue[2] * pFactor);
    pProperty.Set(&lValue, eEkzDouble3, true);
}

void MultiplyDouble(EkzProperty& pProperty, double pFactor)
{
    double lValue = 0.0;
    if (!pProperty.Get(&lValue, eEkzDouble))
        return;
    lValue *= pFactor;
    pProperty.Set(&lValue, eEkzDouble, true);
}

EkzDouble3 Scaled(const EkzVector4& pVector, double pFactor)
{
    return EkzDouble3(pVector[0] * pFactor, pVector[1] * pFactor, pVector[2] * pFactor);
}

// Every key's value and tangents times the factor.
void MultiplyKeys(EkzAnimCurve& pCurve, float pFactor)
{
    const int lKeyCount = pCurve.KeyGetCount();
    for (int i = 0; i < lKeyCount; ++i)
    {
        // Tangents measure the change of value over time, so they take the same factor as the
        // values: with 0.01, a value of 50 and a slope of 10 become 0.5 and 0.1. Key times stay.
        pCurve.KeyMultValue(i, pFactor);
        pCurve.KeyMultTangent(i, pFactor);
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Entry points.

void EkzSystemUnit::ConvertScene(EkzScene* pScene, const ConversionOptions& pOptions) const
{
    if (!pScene)
        return;
    EkzGlobalSettings& lSettings = pScene->GetGlobalSettings();
    const EkzSystemUnit lOldUnit = lSettings.GetSystemUnit();
    // Values change only when the units differ. With equal units the two settings at the end are
    // still written, so the unit in use is also recorded as the original one.
    if (lOldUnit != *this)
    {
        const double lFactor = GetConversionFactor(mScaleFactor, lOldUnit.mScaleFactor);
        // Leaving here skips the settings as well, so a scene that was not converted keeps the
        // unit its values are in.
        if (!IsUsableFactor(lFactor))
            return;
        EkzNode* lRoot = pScene->GetRootNode();
        // The multiplier goes in first, so the local transforms that ConvertChildren records for
        // fitting the pivots already contain it.
        ApplyMultiplier(lRoot, true);
        ConvertChildren(lRoot, lOldUnit, false, pOptions);
        AdjustPoses(pScene, lFactor);
    }
    lSettings.SetOriginalSystemUnit(lOldUnit);
    lSettings.SetSystemUnit(*this);
}

void EkzSystemUnit::ConvertScene(EkzScene* pScene, EkzNode* pEkzRoot, const ConversionOptions& pOptions) const
{
    if (!pScene || !pEkzRoot || !EkzIsConversionRoot(pEkzRoot))
        return;
    EkzGlobalSettings& lSettings = pScene->GetGlobalSettings();
    const EkzSystemUnit lOldUnit = lSettings.GetSystemUnit();
    if (lOldUnit == *this)
        return;
    const double lFactor = GetConversionFactor(mScaleFactor, lOldUnit.mScaleFactor);
    if (!IsUsableFactor(lFactor))
        return;
    // The whole change of size sits on the conversion root: its scaling is overwritten, then
    // multiplied, so a factor of 0.01 and a multiplier of 2 give 0.02. ApplyMultiplier must come
    // second, or this Set would wipe out its result. The nodes below keep their translation and
    // scaling, hence the true passed to ConvertChildren.
    pEkzRoot->LclScaling.Set(EkzDouble3(lFactor, lFactor, lFactor));
    ApplyMultiplier(pEkzRoot, false);
    ConvertChildren(pEkzRoot, lOldUnit, true, pOptions);
    AdjustPoses(pScene, lFactor);
    // The original unit is not recorded here, unlike in the conversion of a whole scene.
    lSettings.SetSystemUnit(*this);
}

void EkzSystemUnit::ConvertChildren(EkzNode* pRoot, const EkzSystemUnit& pSrcUnit,
                                    const ConversionOptions& pOptions) const
{
    // Poses and the scene's unit settings are left to the caller, and the direct children get no
    // multiplier.
    ConvertChildren(pRoot, pSrcUnit, false, pOptions);
}

// ---------------------------------------------------------------------------------------------
// Steps.

void EkzSystemUnit::ConvertChildren(EkzNode* pRoot, const EkzSystemUnit& pSrcUnit, bool pAdjustmentsOnly,
                                    const ConversionOptions& pOptions) const
{
    // The public overload comes straight here, so the checks made by ConvertScene are repeated.
    if (!pRoot || pSrcUnit == *this)
        return;
    const double lFactor = GetConversionFactor(mScaleFactor, pSrcUnit.mScaleFactor);
    if (!IsUsableFactor(lFactor))
        return;
    const EkzArray<EkzNodeAttribute::EType> lNoExclusion;

    // Converting the direct children resizes what hangs below them, because descendants inherit
    // the scaling; those that do not are handled at the end of this block. When the conversion
    // root already carries the factor, this block would apply it a second time, so it is skipped.
    if (!pAdjustmentsOnly)
    {
        EkzObjectsContainer lChildren;
        lChildren.ExtractSceneObjects(pRoot, EkzObjectsContainer::eChildrenOnly, lNoExclusion);

        // The pivots are fitted to the transforms the children had before anything changed.
        EkzArray<EkzAMatrix> lLocalTransforms;
        for (int i = 0; i < lChildren.mNodes.GetCount(); ++i)
            lLocalTransforms.Add(lChildren.mNodes[i]->EvaluateLocalTransform(
                EKZSDK_TIME_INFINITE, EkzNode::eSourcePivot, false, true));

        ConvertAnimCurveNode(lChildren.mScalingCurveNodes, lFactor);
        ConvertAnimCurveNode(lChildren.mTranslationCurveNodes, lFactor);
        // The static values must change before the pivots are fitted, because AdjustPivots reads
        // the new translation and scaling from the node. lLocalTransforms runs parallel to mNodes,
        // so the node list must keep its order until then.
        ConvertSTProperties(lChildren.mNodes, lFactor);
        for (int i = 0; i < lChildren.mNodes.GetCount(); ++i)
            AdjustPivots(lChildren.mNodes[i], lFactor, lLocalTransforms[i]);

        if (pOptions.mConvertRrsNodes)
        {
            // These do not take the scaling of their converted parents, so they get it here.
            EkzObjectsContainer lRrsNodes;
            lRrsNodes.ExtractSceneObjects(pRoot, EkzObjectsContainer::eScaleNotInheritedBelowChildren,
                                          lNoExclusion);
            ConvertAnimCurveNode(lRrsNodes.mScalingCurveNodes, lFactor);
            // The static scaling also takes the multiplier, which ApplyMultiplier does not bring
            // to these nodes: a scaling of 1 with factor 0.01 and multiplier 2 becomes 0.02.
            ConvertSProperty(lRrsNodes.mNodes, lFactor * mMultiplier);
        }
    }

    EkzObjectsContainer lSubtree;
    // This pass runs in both modes, so limits, skin bindings, light values and clip planes are
    // converted even when the conversion root carries the change of size.
    lSubtree.ExtractSceneObjects(pRoot, EkzObjectsContainer::eWholeSubtree, lNoExclusion);
    // An attribute that several nodes share (instancing) is adjusted once, through the first of
    // them: a second pass would convert its values twice.
    EkzArray<EkzNodeAttribute*> lAdjustedAttributes;
    for (int i = 0; i < lSubtree.mNodes.GetCount(); ++i)
    {
        EkzNode* lNode = lSubtree.mNodes[i];
        EkzNodeAttribute* lAttribute = lNode->GetNodeAttribute();
        const bool lFirstUse = !lAttribute || lAdjustedAttributes.Find(lAttribute) < 0;
        if (lAttribute && lFirstUse)
            lAdjustedAttributes.Add(lAttribute);

        // Limits belong to the node and not to its attribute, so they come before the skip for
        // shared attributes: of two nodes sharing one mesh, both get new limits, while the mesh's
        // skin is converted once.
        if (pOptions.mConvertLimits)
            AdjustLimits(lNode, lFactor);
        if (!lFirstUse)
            continue;
        if (pOptions.mConvertClusters)
            AdjustCluster(lNode, lFactor);
        if (pOptions.mConvertLightIntensity)
            AdjustLightIntensity(lNode, lFactor);
        if (pOptions.mConvertPhotometricLProperties)
            AdjustPhotometricLightProperties(lNode, lFactor);
        if (pOptions.mConvertCameraClipPlanes)
            AdjustCameraClipPlanes(lNode, lFactor);
    }
}

void EkzSystemUnit::ApplyMultiplier(EkzNode* pRoot, bool pSubChildrenOnly) const
{
    if (mMultiplier == 1.0 || !pRoot)
        return;
    // Either the conversion root itself takes the multiplier, or its direct children do and the
    // root stays untouched.
    if (!pSubChildrenOnly)
    {
        MultiplyDouble3(pRoot->LclScaling, mMultiplier);
        return;
    }
    EkzObjectsContainer lChildren;
    lChildren.ExtractSceneObjects(pRoot, EkzObjectsContainer::eChildrenOnly,
                                  EkzArray<EkzNodeAttribute::EType>());
    for (int i = 0; i < lChildren.mNodes.GetCount(); ++i)
        MultiplyDouble3(lChildren.mNodes[i]->LclScaling, mMultiplier);
}

void EkzSystemUnit::ConvertAnimCurveNode(EkzArray<EkzAnimCurveNode*>& pFCurves,
                                         double pConversionFactor) const
{
    const float lFactor = static_cast<float>(pConversionFactor);
    for (int i = 0; i < pFCurves.GetCount(); ++i)
    {
        // Find gives the first index holding the pointer: for a curve node at 0 and 2 it answers 0
        // when i is 2, and the repeat is skipped.
        EkzAnimCurveNode* lCurveNode = pFCurves[i];
        // A curve node listed twice (it animates two of the listed properties) is converted once.
        if (!lCurveNode || pFCurves.Find(lCurveNode) < i)
            continue;
        // A channel holds a value of its own beside its curve, so the value is scaled even where
        // there is no curve or the curve has no keys.
        for (unsigned int lChannel = 0; lChannel < 3; ++lChannel)
        {
            EkzProperty lValue = lCurveNode->GetChannel(lChannel);
            if (lValue.IsValid())
                MultiplyDouble(lValue, pConversionFactor);
            EkzAnimCurve* lCurve = lCurveNode->GetCurve(lChannel);
            if (lCurve && lCurve->KeyGetCount() > 0)
            {
                lCurve->KeyModifyBegin();
                MultiplyKeys(*lCurve, lFactor);
                lCurve->KeyModifyEnd();
            }
        }
    }
}

void EkzSystemUnit::ConvertSTProperties(EkzArray<EkzNode*>& pNodes, double pConversionFactor) const
{
    for (int i = 0; i < pNodes.GetCount(); ++i)
    {
        // Translation places the node in its parent and scaling resizes what it carries, so both
        // take the factor: with 0.01, a translation of 100 becomes 1 and a scaling of 1 becomes
        // 0.01.
        MultiplyDouble3(pNodes[i]->LclTranslation, pConversionFactor);
        MultiplyDouble3(pNodes[i]->LclScaling, pConversionFactor);
    }
}

void EkzSystemUnit::ConvertSProperty(EkzArray<EkzNode*>& pNodes, double pConversionFactor) const
{
    for (int i = 0; i < pNodes.GetCount(); ++i)
        MultiplyDouble3(pNodes[i]->LclScaling, pConversionFactor);
}

// Refits the rotation pivot, rotation offset and scaling offset so that the new local matrix
// equals the uniform scale times pOriginalLocalM. The node's translation and scaling must already
// be converted; the scaling pivot stays as it is. The old values are read into locals before the
// first setter, because the later formulas still need them.
void EkzSystemUnit::AdjustPivots(EkzNode* pNode, double pConversionFactor,
                                 const EkzAMatrix& pOriginalLocalM) const
{
    const EkzNode::EPivotSet lSet = EkzNode::eSourcePivot;
    const EkzVector4 lT(pNode->LclTranslation.Get());
    const EkzVector4 lR(pNode->LclRotation.Get());
    const EkzVector4 lS(pNode->LclScaling.Get());
    const EkzVector4 lRotationOffset = pNode->GetRotationOffset(lSet);
    const EkzVector4 lRotationPivot = pNode->GetRotationPivot(lSet);
    const EkzVector4 lScalingPivot = pNode->GetScalingPivot(lSet);
    const EkzAMatrix lScale = Sc(Uniform(pConversionFactor));

    // The local rotation as the node composes it: with the pre-rotation and the inverse of the
    // post-rotation only while its rotation limits are active. Fitting the pivots to any other
    // rotation moves a node that has a post-rotation, or inactive pre- and post-rotations.
    EkzAMatrix lQ;
    pNode->GetTransform().DoF2LRM(lQ, lR, false);
    // Where the rotation pivot ends up once the whole node is scaled, and the pivot that puts it
    // there with the new translation.
    const EkzAMatrix lPivotRotation = Tr(lRotationPivot) * lQ * Tr(lRotationPivot).Inverse();
    // Dividing by the factor recovers the old translation. Without rotation or offset, an old
    // translation of 10, a pivot of 2 and a factor of 0.1 put the pivot at 0.1 * (10 + 2) = 1.2;
    // the translation is now 1, so the new pivot is 0.2.
    const EkzVector4 lMovedPivot =
        (lScale * Tr(lT / pConversionFactor) * Tr(lRotationOffset) * lPivotRotation).MultT(lRotationPivot);
    const EkzAMatrix lY = Tr(lT) * Tr(lRotationOffset) * lPivotRotation;
    const EkzVector4 lNewRotationPivot = lY.Inverse().MultT(lMovedPivot);
    pNode->SetRotationPivot(lSet, lNewRotationPivot);

    // Turning about a different pivot shifts the node, and the new offset absorbs that shift:
    // offset and rotation about the new pivot together equal the old offset and rotation. Without
    // rotation the offset keeps its value.
    const EkzAMatrix lZ = Tr(lNewRotationPivot) * lQ * Tr(lNewRotationPivot).Inverse();
    const EkzVector4 lNewRotationOffset = (Tr(lRotationOffset) * lPivotRotation * lZ.Inverse()).GetT();
    pNode->SetRotationOffset(lSet, lNewRotationOffset);

    // lV is everything left of the scaling offset and lU everything right of it, so the offset is
    // what the target matrix still lacks between them. In the example above, with an old scaling
    // of 1 and a scaling pivot of 5, lU shifts by 5 - 0.5 = 4.5 and the offset becomes -4.5 to
    // cancel it.
    const EkzAMatrix lV = Tr(lT) * Tr(lNewRotationOffset) * lZ;
    const EkzAMatrix lU = Tr(lScalingPivot) * Sc(lS) * Tr(lScalingPivot).Inverse();
    pNode->SetScalingOffset(lSet, (lV.Inverse() * lScale * pOriginalLocalM * lU.Inverse()).GetT());
}

void EkzSystemUnit::AdjustPoses(EkzScene* pScene, double pConversionFactor) const
{
    const EkzMatrix lScale(Sc(Uniform(pConversionFactor)));
    EkzNode* lRoot = pScene->GetRootNode();
    for (int i = 0; i < pScene->GetPoseCount(); ++i)
    {
        EkzPose* lPose = pScene->GetPose(i);
        if (!lPose)
            continue;
        // From the last entry down: the entries added again at the end are not met again.
        for (int j = lPose->GetCount() - 1; j >= 0; --j)
        {
            EkzNode* lNode = lPose->GetNode(j);
            // An entry without a node could not be added again: it is left as it is.
            if (!lNode)
                continue;
            // A local matrix is relative to the parent, whose own converted entry or scaling
            // carries the factor. Directly below the scene root no parent carries it, so such an
            // entry is converted.
            if (lPose->IsLocalMatrix(j) && lNode->GetParent() != lRoot)
                continue;
            const EkzMatrix lMatrix = lScale * lPose->GetMatrix(j);
            // The matrix is computed before its entry goes. As entries return at the end, a pose
            // of A, B, C that is converted throughout ends as C, B, A.
            lPose->Remove(j);
            lPose->Add(lNode, lMatrix, false, true);
        }
    }
}

void EkzSystemUnit::AdjustLimits(EkzNode* pNode, double pConversionFactor) const
{
    EkzLimitsUtilities lLimits(pNode);
    const EkzLimitsUtilities::EType lTypes[] = {EkzLimitsUtilities::eScaling,
                                                EkzLimitsUtilities::eTranslation};
    // The bounds are scaled whether or not the limit is active. Rotation limits are angles and do
    // not depend on the unit.
    for (EkzLimitsUtilities::EType lType : lTypes)
    {
        lLimits.SetMin(lType, Scaled(lLimits.GetMin(lType), pConversionFactor));
        lLimits.SetMax(lType, Scaled(lLimits.GetMax(lType), pConversionFactor));
    }
}

void EkzSystemUnit::AdjustCluster(EkzNode* pNode, double pConversionFactor) const
{
    EkzGeometry* lGeometry = pNode->GetGeometry();
    if (!lGeometry)
        return;
    // The scale stands on the left, so it reaches the translation as well as the axes of each
    // matrix. All three matrices must take it: in the inverse of one times another the scale then
    // cancels, and the binding between mesh and link is unchanged.
    const EkzAMatrix lScale = Sc(Uniform(pConversionFactor));
    const int lSkinCount = lGeometry->GetDeformerCount(EkzDeformer::eSkin);
    for (int i = 0; i < lSkinCount; ++i)
    {
        EkzDeformer* lDeformer = lGeometry->GetDeformer(i, EkzDeformer::eSkin);
        if (!lDeformer || !lDeformer->Is<EkzSkin>())
            continue;
        EkzSkin* lSkin = static_cast<EkzSkin*>(lDeformer);
        for (int j = 0; j < lSkin->GetClusterCount(); ++j)
        {
            EkzCluster* lCluster = lSkin->GetCluster(j);
            if (!lCluster)
                continue;
            EkzAMatrix lMatrix;
            lCluster->SetTransformMatrix(lScale * lCluster->GetTransformMatrix(lMatrix));
            lCluster->SetTransformLinkMatrix(lScale * lCluster->GetTransformLinkMatrix(lMatrix));
            lCluster->SetTransformAssociateModelMatrix(lScale *
                                                       lCluster->GetTransformAssociateModelMatrix(lMatrix));
        }
    }
}

void EkzSystemUnit::AdjustLightIntensity(EkzNode* pNode, double pConversionFactor) const
{
    EkzLight* lLight = pNode->GetLight();
    if (!lLight)
        return;
    double lFactor = 1.0;
    // Light that fades with a power of the distance needs the same power of the factor to look
    // equally bright in the resized scene: 0.01 gives 0.01 for linear, 0.0001 for quadratic and
    // 0.000001 for cubic decay. Other decays keep 1 and leave below.
    switch (lLight->DecayType.Get())
    {
    case EkzLight::eLinear:
        lFactor = pConversionFactor;
        break;
    case EkzLight::eQuadratic:
        lFactor = pConversionFactor * pConversionFactor;
        break;
    case EkzLight::eCubic:
        lFactor = pConversionFactor * pConversionFactor * pConversionFactor;
        break;
    default:
        break;
    }
    if (lFactor == 1.0)
        return;
    EkzScene* lScene = lLight->GetScene();
    if (!lScene)
        return;

    // Only the animated intensity follows: the static value stays.
    const float lSingleFactor = static_cast<float>(lFactor);
    const EkzCriteria lStacks = EkzCriteria::ObjectType(EkzAnimStack::ClassId);
    const EkzCriteria lLayers = EkzCriteria::ObjectType(EkzAnimLayer::ClassId);
    for (int i = 0; i < lScene->RootProperty.GetSrcObjectCount(lStacks); ++i)
    {
        EkzObject* lStack = lScene->RootProperty.GetSrcObject(lStacks, i);
        if (!lStack)
            continue;
        for (int j = 0; j < lStack->RootProperty.GetSrcObjectCount(lLayers); ++j)
        {
            EkzAnimLayer* lLayer = static_cast<EkzAnimLayer*>(lStack->RootProperty.GetSrcObject(lLayers, j));
            if (!lLayer)
                continue;
            // The value stored in the curve node and the keys of the curve are separate data, so
            // each is looked up and scaled on its own if this layer has it.
            EkzAnimCurveNode* lCurveNode = lLight->Intensity.GetCurveNode(lLayer, false);
            if (lCurveNode)
            {
                EkzProperty lChannel = lCurveNode->GetChannel(0);
                float lValue = 0.0f;
                if (lChannel.IsValid() && lChannel.Get(&lValue, eEkzFloat))
                {
                    lValue *= lSingleFactor;
                    lChannel.Set(&lValue, eEkzFloat, true);
                }
            }
            EkzAnimCurve* lCurve = lLight->Intensity.GetCurve(lLayer, false);
            if (lCurve)
                MultiplyKeys(*lCurve, lSingleFactor);
        }
    }
}

void EkzSystemUnit::AdjustPhotometricLightProperties(EkzNode* pNode, double pConversionFactor) const
{
    EkzLight* lLight = pNode->GetLight();
    if (!lLight)
        return;
    static const char* const sLengths[] = {"illuminanceAt", "disc_radius",     "cylinder_radius",
                                           "sphere_radius", "rectangle_width", "rectangle_length"};
    // These properties are looked up by name, so a light that lacks some of them passes over those
    // names without an error. A misspelt name would go unnoticed in the same way.
    const EkzPropertyHandle& lRoot = lLight->RootProperty.GetPropertyHandle();
    for (const char* lName : sLengths)
    {
        EkzProperty lProperty(lRoot.Find(lName, true));
        if (lProperty.IsValid())
            MultiplyDouble(lProperty, pConversionFactor);
    }
    EkzProperty lAxis(lRoot.Find("cylinder_axis", true));
    if (lAxis.IsValid())
        MultiplyDouble3(lAxis, pConversionFactor);
}

void EkzSystemUnit::AdjustCameraClipPlanes(EkzNode* pNode, double pConversionFactor) const
{
    // A stereo rig is a camera too.
    EkzCamera* lCamera = EkzAxisConversion::CameraOf(pNode);
    if (!lCamera)
        return;
    // Both planes are distances from the camera and take the factor once, which keeps their ratio:
    // with 0.01, 10 and 4000 become 0.1 and 40.
    MultiplyDouble(lCamera->NearPlane, pConversionFactor);
    MultiplyDouble(lCamera->FarPlane, pConversionFactor);
}
