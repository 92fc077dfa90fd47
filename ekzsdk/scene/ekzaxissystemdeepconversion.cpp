// The deep conversion of a scene into an axis system: every connected object is rewritten in
// place, without a compensating node.

#include "ekzsdk/scene/ekzaxissystem.h"

#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/math/ekztransforms.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"
#include "ekzsdk/scene/ekzconversionmatrix.h"
#include "ekzsdk/scene/ekzdeepgeometryconversion.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/internal/ekzaxisconversionhelpers.h"

namespace
{
using EkzAxisConversion::ActivateRotation;
using EkzAxisConversion::XYZ;

// W is passed separately because the conversions work on three components: pivot vectors are
// rebuilt with 1.0, while damping values and character link vectors get their own W back.
EkzVector4 Vector(const EkzDouble3& pValue, double pW)
{
    return EkzVector4(pValue[0], pValue[1], pValue[2], pW);
}

// Exact comparison of X, Y and Z, with no tolerance and without W. Since -0.0 equals 0.0, a zero
// whose sign was flipped is no change, so a pivot at the origin is not written.
bool Differs(const EkzDouble3& pA, const EkzVector4& pB)
{
    return pA[0] != pB[0] || pA[1] != pB[1] || pA[2] != pB[2];
}

// The source axis each axis of a rotation order names, first to last.
const int kOrderAxes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};

// The order whose first two axes are where the old order's first two go.
EkzEuler::EOrder ConvertOrder(EkzEuler::EOrder pOrder, const EkzConversionMatrix& pConversion)
{
    // The values 0 to 5 serve as row numbers of kOrderAxes; a value outside them has no row and is
    // returned unchanged.
    const int lOrder = static_cast<int>(pOrder);
    if (lOrder < 0 || lOrder > 5)
        return pOrder;
    // Indexed by source axis, giving the axis it lands on. With X to X, Y to Z and Z to Y, order
    // 0, whose row is {0, 1, 2}, gives lFirst 0 and lSecond 2, which matches row 1, {0, 2, 1}. Two
    // axes are enough, as the third is then fixed.
    const int lTargets[3] = {static_cast<int>(pConversion.mTargetX), static_cast<int>(pConversion.mTargetY),
                             static_cast<int>(pConversion.mTargetZ)};
    const int lFirst = lTargets[kOrderAxes[lOrder][0]];
    const int lSecond = lTargets[kOrderAxes[lOrder][1]];
    for (int i = 0; i < 6; ++i)
        if (kOrderAxes[i][0] == lFirst && kOrderAxes[i][1] == lSecond)
            return static_cast<EkzEuler::EOrder>(i);
    // Reached only when the first two targets are not two different axes from 0 to 2.
    return pOrder;
}

// Rewrites one object at a time and keeps no state between objects. A second pass over the same
// object would apply the change of axes twice, so the caller must hand in each object once.
class DeepConverter
{
public:
    explicit DeepConverter(const EkzConversionMatrix& pConversion) : mC(pConversion) {}

    // Takes the first class that matches and leaves objects of other classes unchanged, so the
    // caller can hand in whatever it found connected. Characters arrive through the constraint
    // branch, meshes and shapes through the attribute branch.
    void Convert(EkzObject* pObject)
    {
        if (pObject->Is<EkzNode>())
            ConvertNode(static_cast<EkzNode*>(pObject));
        else if (pObject->Is<EkzNodeAttribute>())
            ConvertAttribute(static_cast<EkzNodeAttribute*>(pObject));
        else if (pObject->Is<EkzPose>())
            ConvertPose(static_cast<EkzPose*>(pObject));
        else if (pObject->Is<EkzConstraint>())
            ConvertConstraint(static_cast<EkzConstraint*>(pObject));
        else if (pObject->Is<EkzCluster>())
            ConvertCluster(static_cast<EkzCluster*>(pObject));
    }

private:
    // Converts the pivots first, then the local transform, then the limits, because the rotation
    // steps need the rotation order from both before and after the pivots change.
    void ConvertNode(EkzNode* pNode)
    {
        ActivateRotation(pNode);
        EkzEuler::EOrder lBefore;
        // Has to be read before ConvertPivots, which overwrites the order; the angles in
        // LclRotation are still meant in this one.
        pNode->GetRotationOrder(EkzNode::eSourcePivot, lBefore);
        ConvertPivots(pNode, EkzNode::eSourcePivot);
        ConvertPivots(pNode, EkzNode::eDestinationPivot);
        EkzEuler::EOrder lAfter;
        // Read back from the source pivot set, which also supplied lBefore. The destination set's
        // order plays no part in converting the local rotation or its limits.
        pNode->GetRotationOrder(EkzNode::eSourcePivot, lAfter);

        mC.ConvertTranslationProperty(pNode->LclTranslation);
        mC.ConvertRotationProperty(pNode->LclRotation, lBefore, lAfter);
        mC.ConvertScaleProperty(pNode->LclScaling);

        pNode->SetRotationStiffness(Permuted(pNode->GetRotationStiffness()));
        pNode->SetMinDampRange(Permuted(pNode->GetMinDampRange()));
        pNode->SetMinDampStrength(Permuted(pNode->GetMinDampStrength()));
        pNode->SetMaxDampRange(Permuted(pNode->GetMaxDampRange()));
        pNode->SetMaxDampStrength(Permuted(pNode->GetMaxDampStrength()));
        pNode->SetPreferedAngle(Permuted(pNode->GetPreferedAngle()));

        // Three different magnitudes, so each component of the converted probe shows which source
        // axis it came from and whether its sign turned. If Y goes to Z and Z to minus Y, (1, 2,
        // 3) becomes (1, -3, 2): an old Z range of 10 to 30 then corresponds to a new Y range of
        // -30 to -10.
        const EkzDouble3 lProbe(1.0, 2.0, 3.0);
        EkzConversionMatrix::RemapLimits(pNode->GetTranslationLimits(),
                                         EkzConversionMatrix::MoveFromProbe(mC.ConvertVector(lProbe)));
        // Rotation needs its own probe because its signs can differ from those of a translation:
        // mirroring X negates a translation along X, but reverses the turns about Y and Z instead.
        EkzConversionMatrix::RemapLimits(
            pNode->GetRotationLimits(),
            EkzConversionMatrix::MoveFromProbe(mC.ConvertEulerRotation(lProbe, lBefore, lAfter)));
        EkzConversionMatrix::RemapLimits(pNode->GetScalingLimits(),
                                         EkzConversionMatrix::MoveFromProbe(mC.ConvertUnsigned(lProbe)));

        // Comes after the last change to pivots and limits, so that the properties are refreshed
        // from converted values.
        pNode->UpdatePropertiesFromPivotsAndLimits();
        pNode->SetRotationActive(true);
    }

    // Converts X, Y and Z with the unsigned conversion, which scale factors also use, and carries
    // W over untouched.
    EkzVector4 Permuted(const EkzVector4& pValue) const
    {
        return Vector(mC.ConvertUnsigned(XYZ(pValue)), pValue[3]);
    }

    // Pivot vectors are written only when they change, so that a set left at its defaults keeps
    // no record of its own.
    void ConvertPivots(EkzNode* pNode, EkzNode::EPivotSet pSet)
    {
        // The signature shared by the five translation setters, so lTranslate can take each one as
        // a member pointer and the compare-and-write rule stands in one place.
        typedef void (EkzNode::*Setter)(EkzNode::EPivotSet, EkzVector4);
        const auto lTranslate = [&](const EkzVector4& pOld, Setter pSetter)
        {
            const EkzDouble3 lNew = mC.ConvertTranslation(XYZ(pOld));
            if (Differs(lNew, pOld))
                (pNode->*pSetter)(pSet, Vector(lNew, 1.0));
        };
        lTranslate(pNode->GetRotationOffset(pSet), &EkzNode::SetRotationOffset);
        lTranslate(pNode->GetRotationPivot(pSet), &EkzNode::SetRotationPivot);
        lTranslate(pNode->GetScalingOffset(pSet), &EkzNode::SetScalingOffset);
        lTranslate(pNode->GetScalingPivot(pSet), &EkzNode::SetScalingPivot);
        lTranslate(pNode->GetGeometricTranslation(pSet), &EkzNode::SetGeometricTranslation);
        const EkzVector4 lGeometricS = pNode->GetGeometricScaling(pSet);
        const EkzDouble3 lNewGeometricS = mC.ConvertUnsigned(XYZ(lGeometricS));
        if (Differs(lNewGeometricS, lGeometricS))
            pNode->SetGeometricScaling(pSet, Vector(lNewGeometricS, 1.0));

        EkzEuler::EOrder lOrder;
        // Each pivot set converts its own order, and unlike the vectors the order is set even when
        // it comes out the same.
        pNode->GetRotationOrder(pSet, lOrder);
        pNode->SetRotationOrder(pSet, ConvertOrder(lOrder, mC));

        // Cameras and aimed lights use a custom conversion with a mirror matrix, diagonal (1, 1,
        // -1) for a camera and (-1, 1, 1) for a light; the camera test wins if both apply.
        // ConvertAttribute has no case for lights, so a light's aim can follow the new axes only
        // through its node.
        const EkzVector4 lPost = pNode->GetPostRotation(pSet);
        EkzDouble3 lNewPost;
        if (EkzAxisConversion::CameraOf(pNode))
            lNewPost = mC.CustomConvertPostRotation(
                XYZ(lPost), EkzMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1));
        else if (IsAimedLight(pNode))
            lNewPost = mC.CustomConvertPostRotation(
                XYZ(lPost), EkzMatrix(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
        else
            lNewPost = mC.ConvertEulerRotationXYZ(XYZ(lPost));
        if (Differs(lNewPost, lPost))
            pNode->SetPostRotation(pSet, Vector(lNewPost, 1.0));

        // Pre-rotation and geometric rotation are converted as XYZ angles whatever lOrder is; only
        // the local rotation and its limits, in ConvertNode, use the node's order.
        const EkzVector4 lPre = pNode->GetPreRotation(pSet);
        const EkzDouble3 lNewPre = mC.ConvertEulerRotationXYZ(XYZ(lPre));
        if (Differs(lNewPre, lPre))
            pNode->SetPreRotation(pSet, Vector(lNewPre, 1.0));
        const EkzVector4 lGeometricR = pNode->GetGeometricRotation(pSet);
        const EkzDouble3 lNewGeometricR = mC.ConvertEulerRotationXYZ(XYZ(lGeometricR));
        if (Differs(lNewGeometricR, lGeometricR))
            pNode->SetGeometricRotation(pSet, Vector(lNewGeometricR, 1.0));
    }

    // A node without a light, or with a light of another type, falls through to the plain
    // post-rotation conversion.
    static bool IsAimedLight(EkzNode* pNode)
    {
        const EkzLight* lLight = pNode->GetLight();
        if (!lLight)
            return false;
        const EkzLight::EType lType = lLight->LightType.Get();
        return lType == EkzLight::eDirectional || lType == EkzLight::eSpot || lType == EkzLight::eArea;
    }

    // The member pointer selects the conversion, so one lookup serves vector, translation and
    // scale properties.
    void ConvertNamed(EkzObject* pObject, const char* pName,
                      void (EkzConversionMatrix::*pConvert)(EkzProperty&) const)
    {
        EkzProperty lProperty = pObject->RootProperty.Find(pName);
        (mC.*pConvert)(lProperty);
    }

    // The class is checked before each geometry cast because static_cast does not verify the
    // object, and the attribute type alone does not establish its class. Attribute types without a
    // case keep their data.
    void ConvertAttribute(EkzNodeAttribute* pAttribute)
    {
        switch (pAttribute->GetAttributeType())
        {
        case EkzNodeAttribute::eUnknown:
        case EkzNodeAttribute::eNurbs:
        case EkzNodeAttribute::ePatch:
        case EkzNodeAttribute::eNurbsSurface:
        case EkzNodeAttribute::eLine:
            if (pAttribute->Is<EkzGeometry>())
                DeepConvertGeometry(*static_cast<EkzGeometry*>(pAttribute), mC, false);
            break;
        case EkzNodeAttribute::eMesh:
            if (!pAttribute->Is<EkzMesh>())
                break;
            DeepConvertGeometry(*static_cast<EkzMesh*>(pAttribute), mC, false);
            // A change of handedness mirrors the points, which turns a counter-clockwise polygon
            // clockwise when seen from the same side; reversing the winding restores its facing. A
            // pure rotation keeps the facing, so the winding must stay as it is then.
            if (mC.mHandednessChange)
                DeepConvertChangeMeshWinding(*static_cast<EkzMesh*>(pAttribute));
            break;
        case EkzNodeAttribute::eMarker:
        case EkzNodeAttribute::eOpticalMarker:
            ConvertNamed(pAttribute, "IKPivot", &EkzConversionMatrix::ConvertVectorProperty);
            break;
        case EkzNodeAttribute::eCamera:
        case EkzNodeAttribute::eCameraStereo:
            ConvertNamed(pAttribute, "Position", &EkzConversionMatrix::ConvertVectorProperty);
            ConvertNamed(pAttribute, "InterestPosition", &EkzConversionMatrix::ConvertVectorProperty);
            ConvertNamed(pAttribute, "UpVector", &EkzConversionMatrix::ConvertVectorProperty);
            break;
        case EkzNodeAttribute::eNurbsCurve:
            // A planar curve keeps its points in its own plane.
            if (pAttribute->Is<EkzNurbsCurve>() &&
                static_cast<EkzNurbsCurve*>(pAttribute)->GetDimension() == EkzNurbsCurve::e3D)
                DeepConvertGeometry(*static_cast<EkzGeometry*>(pAttribute), mC, false);
            break;
        case EkzNodeAttribute::eTrimNurbsSurface:
            if (pAttribute->Is<EkzGeometry>())
                DeepConvertGeometry(*static_cast<EkzGeometry*>(pAttribute), mC, true);
            break;
        case EkzNodeAttribute::eShape:
            if (!pAttribute->Is<EkzShape>())
                break;
            DeepConvertGeometryBase(*static_cast<EkzShape*>(pAttribute), mC, false);
            // Same condition as for the mesh winding, so that meshes and the normals of their
            // shapes change together or not at all.
            if (mC.mHandednessChange)
                DeepConvertChangeShapeNormalsWinding(*static_cast<EkzShape*>(pAttribute));
            break;
        default:
            break;
        }
    }

    // Each entry is a whole transform and is converted as a matrix; left alone, the pose would no
    // longer agree with the converted nodes.
    void ConvertPose(EkzPose* pPose)
    {
        for (int i = 0; i < pPose->GetCount(); ++i)
            pPose->SetMatrix(i, mC.ConvertTransform(pPose->GetMatrix(i)));
    }

    // The per-axis values sit in three separate properties and must move together: if Y and Z
    // trade places, what AffectY held belongs in AffectZ and the reverse. If one of the three is
    // missing, none is changed.
    void ConvertAffects(EkzConstraint* pConstraint, const char* pX, const char* pY, const char* pZ)
    {
        EkzProperty lX = pConstraint->RootProperty.Find(pX);
        EkzProperty lY = pConstraint->RootProperty.Find(pY);
        EkzProperty lZ = pConstraint->RootProperty.Find(pZ);
        if (lX.IsValid() && lY.IsValid() && lZ.IsValid())
            mC.ConvertXYZProperties(lX, lY, lZ);
    }

    void ConvertXYZRotation(EkzObject* pObject, const char* pName)
    {
        // Converted without rotation orders, where ConvertNode passes the node's old and new
        // order.
        EkzProperty lProperty = pObject->RootProperty.Find(pName);
        mC.ConvertRotationProperty(lProperty);
    }

    void ConvertConstraint(EkzConstraint* pConstraint)
    {
        switch (pConstraint->GetConstraintType())
        {
        case EkzConstraint::ePosition:
            ConvertNamed(pConstraint, "Translation", &EkzConversionMatrix::ConvertTranslationProperty);
            ConvertAffects(pConstraint, "AffectX", "AffectY", "AffectZ");
            break;
        case EkzConstraint::eRotation:
            ConvertXYZRotation(pConstraint, "Rotation");
            ConvertAffects(pConstraint, "AffectX", "AffectY", "AffectZ");
            break;
        case EkzConstraint::eScale:
            ConvertNamed(pConstraint, "Scaling", &EkzConversionMatrix::ConvertScaleProperty);
            ConvertAffects(pConstraint, "AffectX", "AffectY", "AffectZ");
            break;
        case EkzConstraint::eParent:
            for (int i = 0; i < pConstraint->GetConstraintSourceCount(); ++i)
            {
                EkzObject* lSource = pConstraint->GetConstraintSource(i);
                if (!lSource)
                    continue;
                // The offsets belong to the constraint but are named after each source: a source
                // called Hand has "Hand.Offset T" and "Hand.Offset R". A null source gives no name
                // to build from and is skipped above.
                const EkzString lName(lSource->GetName());
                EkzString lTranslation(lName);
                lTranslation += ".Offset T";
                EkzString lRotation(lName);
                lRotation += ".Offset R";
                ConvertNamed(pConstraint, lTranslation.Buffer(),
                             &EkzConversionMatrix::ConvertTranslationProperty);
                ConvertXYZRotation(pConstraint, lRotation.Buffer());
            }
            // The three groups are independent: a missing property in one does not stop the other
            // two from being converted.
            ConvertAffects(pConstraint, "AffectTranslationX", "AffectTranslationY", "AffectTranslationZ");
            ConvertAffects(pConstraint, "AffectRotationX", "AffectRotationY", "AffectRotationZ");
            ConvertAffects(pConstraint, "AffectScalingX", "AffectScalingY", "AffectScalingZ");
            break;
        case EkzConstraint::eSingleChainIK:
            ConvertNamed(pConstraint, "PoleVector", &EkzConversionMatrix::ConvertVectorProperty);
            break;
        case EkzConstraint::eAim:
            ConvertXYZRotation(pConstraint, "RotationOffset");
            ConvertNamed(pConstraint, "WorldUpVector", &EkzConversionMatrix::ConvertVectorProperty);
            ConvertNamed(pConstraint, "UpVector", &EkzConversionMatrix::ConvertVectorProperty);
            ConvertNamed(pConstraint, "AimVector", &EkzConversionMatrix::ConvertVectorProperty);
            ConvertAffects(pConstraint, "AffectX", "AffectY", "AffectZ");
            break;
        case EkzConstraint::eCharacter:
            if (pConstraint->Is<EkzCharacter>())
                ConvertCharacter(static_cast<EkzCharacter*>(pConstraint));
            break;
        default:
            break;
        }
    }

    void ConvertCharacter(EkzCharacter* pCharacter)
    {
        ConvertNamed(pCharacter, "HipsTOffset", &EkzConversionMatrix::ConvertTranslationProperty);
        ConvertNamed(pCharacter, "ChestTOffset", &EkzConversionMatrix::ConvertTranslationProperty);
        for (int lSlot = 0; lSlot < EkzCharacter::eNodeIdCount; ++lSlot)
        {
            const EkzCharacter::ENodeId lId = static_cast<EkzCharacter::ENodeId>(lSlot);
            // A local working record: GetCharacterLink fills it, the steps below rewrite it, and
            // SetCharacterLink has to store it or the changes are lost. A slot that yields no link
            // is skipped.
            EkzCharacterLink lLink;
            if (!pCharacter->GetCharacterLink(lId, &lLink))
                continue;
            lLink.mOffsetT = Vector(mC.ConvertTranslation(XYZ(lLink.mOffsetT)), lLink.mOffsetT[3]);
            lLink.mOffsetR = Vector(mC.ConvertEulerRotationXYZ(XYZ(lLink.mOffsetR)), lLink.mOffsetR[3]);
            lLink.mOffsetS = Vector(mC.ConvertUnsigned(XYZ(lLink.mOffsetS)), lLink.mOffsetS[3]);
            lLink.mParentROffset =
                Vector(mC.ConvertEulerRotationXYZ(XYZ(lLink.mParentROffset)), lLink.mParentROffset[3]);
            // The link keeps its order in an enum of its own, so it is translated for ConvertOrder
            // and back again for storing. Pre-rotation, post-rotation and limits go from lOld to
            // lNew, while the offsets above are XYZ angles.
            const EkzEuler::EOrder lOld = EkzCharacterLink::ToEkzEOrder(lLink.mRotOrder);
            const EkzEuler::EOrder lNew = ConvertOrder(lOld, mC);
            lLink.mRotOrder = EkzCharacterLink::FromEkzEOrder(lNew);
            lLink.mPreRotation =
                Vector(mC.ConvertEulerRotation(XYZ(lLink.mPreRotation), lOld, lNew), lLink.mPreRotation[3]);
            lLink.mPostRotation =
                Vector(mC.ConvertEulerRotation(XYZ(lLink.mPostRotation), lOld, lNew), lLink.mPostRotation[3]);
            EkzConversionMatrix::RemapLimits(
                lLink.mRLimits, EkzConversionMatrix::MoveFromProbe(
                                    mC.ConvertEulerRotation(EkzDouble3(1.0, 2.0, 3.0), lOld, lNew)));
            pCharacter->SetCharacterLink(lId, lLink, true);
        }
    }

    // Converts all four matrices alike, since changing only some would break the relation between
    // mesh and link. lMatrix is a shared scratch buffer: each value is converted and stored before
    // the next getter reuses it.
    void ConvertCluster(EkzCluster* pCluster)
    {
        EkzAMatrix lMatrix;
        pCluster->SetTransformMatrix(mC.ConvertTransform(pCluster->GetTransformMatrix(lMatrix)));
        pCluster->SetTransformLinkMatrix(mC.ConvertTransform(pCluster->GetTransformLinkMatrix(lMatrix)));
        pCluster->SetTransformAssociateModelMatrix(
            mC.ConvertTransform(pCluster->GetTransformAssociateModelMatrix(lMatrix)));
        pCluster->SetTransformParentMatrix(mC.ConvertTransform(pCluster->GetTransformParentMatrix(lMatrix)));
    }

    // Held by reference, so the conversion must outlive the converter; DeepConvertScene declares
    // it first, and it is therefore destroyed last.
    const EkzConversionMatrix& mC;
};

// Everything connected to the scene, in either direction, directly or through other objects.
// Other documents (an enclosing one, a library, another scene) are neither entered nor listed:
// their objects are not the scene's to rewrite.
void CollectConnected(EkzScene* pScene, EkzSet<EkzObject*>& pVisited)
{
    // An explicit stack instead of recursion, so a long chain of connections does not deepen the
    // call stack.
    EkzArray<EkzObject*> lStack;
    lStack.Add(pScene);
    auto lVisit = [&](EkzObject* pObject)
    {
        // The starting scene is exempt from the document test. It is on the stack without being in
        // pVisited, so an object connected back to it adds it once, and that second walk finds
        // nothing new.
        if (!pObject || (pObject != pScene && pObject->Is<EkzDocument>()))
            return;
        // mSecond is true only for a first insertion, so cycles end and an object reached by
        // several paths, such as an attribute shared by nodes, is listed once.
        if (pVisited.Insert(pObject).mSecond)
            lStack.Add(pObject);
    };
    while (lStack.GetCount() > 0)
    {
        EkzObject* lObject = lStack[lStack.GetCount() - 1];
        lStack.RemoveLast();
        const int lDstCount = lObject->RootProperty.GetDstObjectCount();
        for (int i = 0; i < lDstCount; ++i)
            lVisit(lObject->RootProperty.GetDstObject(i));
        const int lSrcCount = lObject->RootProperty.GetSrcObjectCount();
        for (int i = 0; i < lSrcCount; ++i)
            lVisit(lObject->RootProperty.GetSrcObject(i));
    }
}
} // namespace

// Collects first and converts afterwards, so no connection list is walked while objects are being
// rewritten. A null scene, or one already in this axis system, returns with nothing changed.
void EkzAxisSystem::DeepConvertScene(EkzScene* pScene) const
{
    if (!pScene)
        return;
    EkzGlobalSettings& lSettings = pScene->GetGlobalSettings();
    // A copy, because the settings are overwritten below while the old system is still needed to
    // build the conversion.
    const EkzAxisSystem lFrom = lSettings.GetAxisSystem();
    if (lFrom == *this)
        return;
    const EkzConversionMatrix lConversion(lFrom, *this);
    // Recording the new system makes a repeated call stop at the comparison above, which keeps the
    // objects from being converted twice.
    lSettings.SetAxisSystem(*this);

    EkzSet<EkzObject*> lObjects;
    CollectConnected(pScene, lObjects);
    DeepConverter lConverter(lConversion);
    // Follows the order of the set, not the hierarchy; a child may come before its parent because
    // each node's local values are converted from its own data.
    for (EkzSet<EkzObject*>::Iterator lIt = lObjects.Begin(); lIt != lObjects.End(); ++lIt)
        lConverter.Convert(lIt->GetKey());
}
