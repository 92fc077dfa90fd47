// The version-6 reader's nodes and node attributes: the "Model" block with its attribute, inline
// or an object of its own, and the "NodeAttribute" objects. The attribute bodies are the
// version-7 records' where both forms agree.
#include "ekzsdk/fileio/ekz/ekzreaderekz6.h"

#include "ekzsdk/fileio/ekz/internal/ekz6typereadreferences.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcamera.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordlight.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmarker.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnode.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnull.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordskeleton.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordtable.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzpropertydef.h"
#include "ekzsdk/fileio/ekz/ekzpropertyrecords.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcamerastereo.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzlodgroup.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekzopticalreference.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include <cmath>
#include <cstring>

namespace
{
// Largest difference per axis, in absolute units, at which two camera positions still count as
// equal: 10.0 against 10.0000005 differs by 5e-7 and passes, 10.0 against 10.00001 does not.
const double kViewTolerance = 1e-6;

// Matched whole and by case against the node's name, so "Producer top" or a name with a suffix is
// an ordinary camera.
const char* const kProducerCameras[] = {"Producer Perspective", "Producer Top",   "Producer Front",
                                        "Producer Back",        "Producer Right", "Producer Left",
                                        "Producer Bottom"};

// The cast is unchecked. It holds because ReadNodeAttribute compares the object's class with the
// row's before calling this, so T must be the class named in the same row.
template <class T> void ResetClone(EkzObject& pObject)
{
    static_cast<T&>(pObject).Reset();
}

// One attribute kind of a version-6 node: its class (or a definition class the manager may have
// for it), the marker or skeleton type of its subtype, and the reader of its fields, either a
// record both versions share or one of this reader's own.
struct AttributeRow
{
    const char* mSubType;
    // Also compared by address to tell marker and skeleton rows apart, so a row must point at the
    // class's own ClassId and not at a copy.
    const EkzClassId* mClass;
    // Null where a kind has no such class; otherwise looked up by name on each read, with mClass
    // used when the manager knows none.
    const char* mDefinitionClass;
    // Used for marker and skeleton rows only; the 0 in the other rows is never read.
    int mKind;
    // A clone of a referenced attribute is emptied first: the file holds it whole again.
    void (*mReset)(EkzObject&);
    // Tried before mOwn, so a row sets one of the two. With both null the object keeps what
    // creation and the template gave it, and no fields are read.
    EkzReadRecordFunction mRecord;
    bool (EkzReaderEkz6::*mOwn)(EkzObject&);
};

bool IsProducerCamera(const char* pName)
{
    for (const char* lName : kProducerCameras)
        if (std::strcmp(pName, lName) == 0)
            return true;
    return false;
}

void SetDouble3(EkzPropertyT<EkzDouble3>& pProperty, const double* pValue)
{
    pProperty.Set(EkzDouble3(pValue[0], pValue[1], pValue[2]));
}

void GetDouble3(const EkzPropertyT<EkzDouble3>& pProperty, double* pValue)
{
    const EkzDouble3 lValue = pProperty.Get();
    for (int i = 0; i < 3; ++i)
        pValue[i] = lValue[i];
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Nodes

bool EkzReaderEkz6::ReadNode(EkzNode& pNode, const EkzString& pSubType, Ekz6TypeReadReferences& pReferences)
{
    // "Hidden" is read and passed over with the shading.
    EkzNodeRecord::ReadHead(*mContext, pNode);
    // Tells the property read below whether this block carries the attribute's data. The attribute
    // call's own result is not used: a node whose attribute cannot be made still gets its
    // properties.
    bool lHere = false;
    ReadNodeAttribute(pNode, pSubType, lHere, pReferences);
    ReadPropertiesAndFlags(pNode, mContext->File(), lHere);
    // Works from the property values, so it has to follow the read above.
    pNode.UpdatePivotsAndLimitsFromProperties();
    // Comes last because it copies onto the attribute values that the node holds only after its
    // properties are read.
    FinishNodeAttribute(pNode);
    return true;
}

// Finds or makes the node's attribute. A full name without a reference is first looked up among
// the objects already known; a name with a reference gives an object to clone; in the remaining
// cases the attribute is made from this block. pHere ends true only when the block itself produced
// an attribute. False is returned only if the name belongs to an object that is not an attribute.
bool EkzReaderEkz6::ReadNodeAttribute(EkzNode& pNode, const EkzString& pSubType, bool& pHere,
                                      Ekz6TypeReadReferences& pReferences)
{
    EkzIO& lFile = mContext->File();
    pHere = true;
    const EkzString lReferenceName = lFile.FieldReadC("NodeAttributeRefTo", "");
    const EkzString lFullName = lFile.FieldReadC("NodeAttributeName", "");
    EkzObject* lReferenced = nullptr;
    if (!lFullName.IsEmpty())
    {
        if (lReferenceName.IsEmpty())
        {
            // An inline attribute is mapped under its full name once read, so a later node giving
            // the same name shares that object instead of making a second one.
            if (EkzObject* lRead = FindObject(lFullName.Buffer()))
            {
                // An attribute read as its own object: the block holds none of its fields.
                pHere = false;
                if (!lRead->Is<EkzNodeAttribute>())
                    return false;
                pNode.SetNodeAttribute(static_cast<EkzNodeAttribute*>(lRead));
                return true;
            }
        }
        else
        {
            EkzString lObjectName;
            bool lExternal = false;
            EkzObject* lResolved = nullptr;
            // An external reference brings its object along; an internal one brings only a name,
            // which must already be known here. If neither yields an object, lReferenced stays
            // null and the attribute is made with nothing to clone.
            if (pReferences.GetReferenceResolution(lReferenceName.Buffer(), lObjectName, lExternal,
                                                   lResolved))
                lReferenced = lExternal ? lResolved : FindObject(lObjectName.Buffer());
        }
    }
    // The object is named without its prefix, while the full name goes along unchanged as the key
    // it is mapped under.
    const EkzString lName = lFullName.IsEmpty() ? lFullName : EkzObject::StripPrefix(lFullName.Buffer());
    EkzObject* lAttribute = ReadNodeAttribute(pSubType, lName, lFullName, lReferenced);
    if (lAttribute)
        pNode.SetNodeAttribute(static_cast<EkzNodeAttribute*>(lAttribute));
    else
        pHere = false;
    return true;
}

// Makes an attribute from the block being read: the subtype picks a row, the row gives the class
// and the field reader, and the result is mapped by full name. "LimbNode", for example, makes an
// EkzSkeleton of type eLimbNode read by EkzSkeletonRecord::Read. Returns null, leaving no object
// behind, for a subtype without a row, a failed creation, a class of another kind or a reader that
// returns false.
EkzObject* EkzReaderEkz6::ReadNodeAttribute(const EkzString& pSubType, const EkzString& pName,
                                            const EkzString& pFullName, EkzObject* pReferenced)
{
    // Each subtype appears once, so the order of rows does not matter. A new row needs a reset
    // function if its reader expects an empty object when the attribute was cloned.
    static const AttributeRow kRows[] = {
        {"LodGroup", &EkzLODGroup::ClassId, nullptr, 0, nullptr, nullptr, nullptr},
        {"Null", &EkzNull::ClassId, nullptr, 0, nullptr, &EkzReadAs<EkzNull, EkzNullRecord::Read>, nullptr},
        {"Marker", &EkzMarker::ClassId, nullptr, EkzMarker::eStandard, nullptr,
         &EkzReadAs<EkzMarker, EkzMarkerRecord::Read>, nullptr},
        {"OpticalMarker", &EkzMarker::ClassId, nullptr, EkzMarker::eOptical, nullptr,
         &EkzReadAs<EkzMarker, EkzMarkerRecord::Read>, nullptr},
        {"IKEffector", &EkzMarker::ClassId, nullptr, EkzMarker::eEffectorIK, nullptr,
         &EkzReadAs<EkzMarker, EkzMarkerRecord::Read>, nullptr},
        {"FKEffector", &EkzMarker::ClassId, nullptr, EkzMarker::eEffectorFK, nullptr,
         &EkzReadAs<EkzMarker, EkzMarkerRecord::Read>, nullptr},
        {"Root", &EkzSkeleton::ClassId, nullptr, EkzSkeleton::eRoot, nullptr,
         &EkzReadAs<EkzSkeleton, EkzSkeletonRecord::Read>, nullptr},
        {"Limb", &EkzSkeleton::ClassId, nullptr, EkzSkeleton::eLimb, nullptr,
         &EkzReadAs<EkzSkeleton, EkzSkeletonRecord::Read>, nullptr},
        {"LimbNode", &EkzSkeleton::ClassId, nullptr, EkzSkeleton::eLimbNode, nullptr,
         &EkzReadAs<EkzSkeleton, EkzSkeletonRecord::Read>, nullptr},
        {"Effector", &EkzSkeleton::ClassId, nullptr, EkzSkeleton::eEffector, nullptr, nullptr, nullptr},
        {"Nurb", &EkzNurbs::ClassId, nullptr, 0, &ResetClone<EkzNurbs>, nullptr,
         &EkzReaderEkz6::ReadNurbBody},
        {"Patch", &EkzPatch::ClassId, nullptr, 0, &ResetClone<EkzPatch>, nullptr,
         &EkzReaderEkz6::ReadPatchBody},
        {"Mesh", &EkzMesh::ClassId, nullptr, 0, &ResetClone<EkzMesh>, nullptr, &EkzReaderEkz6::ReadMeshBody},
        {"Light", &EkzLight::ClassId, "HLVRLightDefinition", 0, nullptr, nullptr, &EkzReaderEkz6::ReadLight},
        {"Camera", &EkzCamera::ClassId, nullptr, 0, &ResetClone<EkzCamera>, nullptr,
         &EkzReaderEkz6::ReadCamera},
        {"CameraStereo", &EkzCameraStereo::ClassId, nullptr, 0, &ResetClone<EkzCameraStereo>,
         &EkzReadAs<EkzCameraStereo, EkzCameraStereoRecord::Read>, nullptr},
        {"CameraSwitcher", &EkzCameraSwitcher::ClassId, nullptr, 0, nullptr,
         &EkzReadAs<EkzCameraSwitcher, EkzCameraSwitcherRecord::Read>, nullptr},
        {"Optical", &EkzOpticalReference::ClassId, nullptr, 0, nullptr, nullptr, nullptr},
    };
    const AttributeRow* lRow = nullptr;
    for (const AttributeRow& lEntry : kRows)
    {
        if (pSubType == lEntry.mSubType)
        {
            lRow = &lEntry;
            break;
        }
    }
    if (!lRow)
        return nullptr;

    EkzClassId lClass = *lRow->mClass;
    if (lRow->mDefinitionClass)
    {
        const EkzClassId lDefinition = mManager.FindClass(lRow->mDefinitionClass);
        if (lDefinition.IsValid())
            lClass = lDefinition;
    }
    bool lCloned = false;
    EkzObject* lObject = mContext->CreateOrClone(lClass, pName, pReferenced, &lCloned);
    if (!lObject)
        return nullptr;
    // Must stand before the reset, the type setters and the readers, which all cast to the row's
    // class without a check.
    if (!lObject->GetClassId().Is(*lRow->mClass))
    {
        // A definition class that is not of the kind makes no attribute.
        lObject->Destroy();
        return nullptr;
    }
    if (lCloned && lRow->mReset)
        lRow->mReset(*lObject);

    // Stays true for rows without a reader, such as "LodGroup", so their objects are kept.
    bool lKept = true;
    {
        // One property index serves the template and the fields.
        EkzPropertyBatch lBatch(lObject->RootProperty);
        // Merged before the type and the fields are set, so that what the file states overrides
        // the template's defaults.
        mContext->mTemplates.MergeWithTemplate(lObject);
        if (lRow->mClass == &EkzMarker::ClassId)
            static_cast<EkzMarker*>(lObject)->SetType(static_cast<EkzMarker::EType>(lRow->mKind));
        else if (lRow->mClass == &EkzSkeleton::ClassId)
            static_cast<EkzSkeleton*>(lObject)->SetSkeletonType(static_cast<EkzSkeleton::EType>(lRow->mKind));
        if (lRow->mRecord)
            lKept = lRow->mRecord(*mContext, *lObject);
        else if (lRow->mOwn)
            lKept = (this->*lRow->mOwn)(*lObject);
    }
    // The batch on the object's properties ended with the scope above, so it does not outlive an
    // object destroyed here.
    if (!lKept)
    {
        lObject->Destroy(false);
        return nullptr;
    }
    // Only kept objects are mapped, and an attribute without a name is not, so no later node can
    // share it by name.
    if (!pFullName.IsEmpty())
        MapObject(pFullName, lObject);
    return lObject;
}

// Completes the attribute from its node once the node's properties are read. A shared attribute
// passes through here for each of its nodes, so where several hold the same property the last one
// read wins.
void EkzReaderEkz6::FinishNodeAttribute(EkzNode& pNode)
{
    EkzNodeAttribute* lAttribute = pNode.GetNodeAttribute();
    if (!lAttribute)
        return;
    {
        // Values older files keep on the node under the attribute's names and types.
        EkzPropertyBatch lBatch(pNode.RootProperty);
        const EkzProperty lRoot = lAttribute->RootProperty;
        for (EkzProperty lProperty = lRoot.GetFirstDescendent(); lProperty.IsValid();
             lProperty = lRoot.GetNextDescendent(lProperty))
        {
            const EkzProperty lOnNode = pNode.RootProperty.Find(lProperty.GetNameAsCStr(), true);
            // A node property that shares only the name but has another data type is left alone.
            if (lOnNode.IsValid() && lOnNode.GetPropertyDataType() == lProperty.GetPropertyDataType())
                lProperty.CopyValue(lOnNode);
        }
    }
    if (GetImportMode() != 0 && lAttribute->GetAttributeType() == EkzNodeAttribute::eCameraStereo)
        EkzCameraStereoRecord::ReadContent(*mContext, static_cast<EkzCameraStereo&>(*lAttribute));

    // A producer camera's view is the one of its own camera block, over its properties.
    if (!lAttribute->Is<EkzCamera>() || !IsProducerCamera(pNode.GetName()))
        return;
    EkzCamera& lCamera = static_cast<EkzCamera&>(*lAttribute);
    // Searched by address. A camera that did not pass through ReadCamera has no entry and keeps
    // its properties' view.
    for (const CameraView& lView : mCameraViews)
    {
        if (lView.mCamera != &lCamera)
            continue;
        double lPosition[3];
        GetDouble3(lCamera.Position, lPosition);
        bool lMoved = false;
        // The position alone decides. If the block has X at 0 and the property has 100, position,
        // up vector and interest are all put back; if the positions agree, all three stay as the
        // properties set them.
        for (int i = 0; i < 3; ++i)
            lMoved = lMoved || std::fabs(lPosition[i] - lView.mView[0][i]) > kViewTolerance;
        if (lMoved)
        {
            SetDouble3(lCamera.Position, lView.mView[0]);
            SetDouble3(lCamera.UpVector, lView.mView[1]);
            SetDouble3(lCamera.InterestPosition, lView.mView[2]);
        }
        // ReadCamera keeps one entry per camera, so there is nothing further to look for.
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Attribute bodies

bool EkzReaderEkz6::ReadCamera(EkzObject& pCamera)
{
    EkzCamera& lCamera = static_cast<EkzCamera&>(pCamera);
    EkzCameraRecord::Read(*mContext, lCamera);
    // Taken straight after the camera's fields, before the node's properties can overwrite them.
    // The rows are position, up vector and interest, in the order FinishNodeAttribute reads them
    // back.
    CameraView lView;
    lView.mCamera = &lCamera;
    GetDouble3(lCamera.Position, lView.mView[0]);
    GetDouble3(lCamera.UpVector, lView.mView[1]);
    GetDouble3(lCamera.InterestPosition, lView.mView[2]);
    // A camera read again under a name of its own keeps the view of its last block.
    for (CameraView& lKnown : mCameraViews)
    {
        if (lKnown.mCamera == &lCamera)
        {
            lKnown = lView;
            return true;
        }
    }
    mCameraViews.push_back(lView);
    // The list now holds the camera's address. A false result would make ReadNodeAttribute destroy
    // the camera and leave that address dangling.
    return true;
}

// A false result from the fields makes ReadNodeAttribute destroy the light, and the node is left
// without an attribute.
bool EkzReaderEkz6::ReadLight(EkzObject& pLight)
{
    // The properties block read after these fields holds what the writers store.
    return EkzLightRecord::ReadFields(*mContext, static_cast<EkzLight&>(pLight));
}
