// The version-7 reader's records of the scene graph: nodes, node attributes with their older
// forms, generic nodes, and the camera switcher's block and animated indices.
#include "ekzsdk/fileio/ekz/internal/ekzreaderekz7impl.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcamera.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmarker.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnull.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordskeleton.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcachedeffect.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcamerastereo.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekzgenericnode.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzlodgroup.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekzopticalreference.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include <string>
#include <vector>

namespace
{
// Makes the object for one node-attribute record: a table turns the record's subtype into a class
// and a reading step, and subtypes outside the table go to a class made at run time. The object is
// then filled in a fixed order: template, fields of its kind, properties and flags. One property
// index spans all of that and has to be closed on both the success and the refusal path. A null
// result means that nothing was kept, since a refused object is destroyed here.
enum EKindStep
{
    eNoStep,
    eNullStep,
    eMarkerStep,
    eCameraStep,
    eStereoStep,
    eSwitcherStep,
    eSkeletonStep
};

// The node-attribute class of each subtype, with what is set right after creation and the step
// that reads the body; any other subtype takes a class registered for it.
struct AttributeRow
{
    const char* mSubType;
    // The address of the id is kept, not its value, so the id is read when a record arrives and
    // not while this table is being initialised.
    const EkzClassId* mClass;
    EKindStep mStep;
    // An EkzMarker::EType or an EkzSkeleton::EType, depending on mStep. Rows with another step
    // hold 0 and it is not read.
    int mKind;
};

// Subtypes are compared exactly and none is listed twice, so the order of the rows has no effect.
const AttributeRow kAttributeRows[] = {
    {"CachedEffect", &EkzCachedEffect::ClassId, eNoStep, 0},
    {"LodGroup", &EkzLODGroup::ClassId, eNoStep, 0},
    {"Null", &EkzNull::ClassId, eNullStep, 0},
    {"Light", &EkzLight::ClassId, eNoStep, 0},
    {"Camera", &EkzCamera::ClassId, eCameraStep, 0},
    {"CameraStereo", &EkzCameraStereo::ClassId, eStereoStep, 0},
    {"CameraSwitcher", &EkzCameraSwitcher::ClassId, eSwitcherStep, 0},
    {"Optical", &EkzOpticalReference::ClassId, eNoStep, 0},
    {"Marker", &EkzMarker::ClassId, eMarkerStep, EkzMarker::eStandard},
    {"OpticalMarker", &EkzMarker::ClassId, eMarkerStep, EkzMarker::eOptical},
    {"IKEffector", &EkzMarker::ClassId, eMarkerStep, EkzMarker::eEffectorIK},
    {"FKEffector", &EkzMarker::ClassId, eMarkerStep, EkzMarker::eEffectorFK},
    {"Root", &EkzSkeleton::ClassId, eSkeletonStep, EkzSkeleton::eRoot},
    {"Effector", &EkzSkeleton::ClassId, eSkeletonStep, EkzSkeleton::eEffector},
    {"Limb", &EkzSkeleton::ClassId, eSkeletonStep, EkzSkeleton::eLimb},
    {"LimbNode", &EkzSkeleton::ClassId, eSkeletonStep, EkzSkeleton::eLimbNode},
};
} // namespace

// ---------------------------------------------------------------------------------------------
// Node attributes

EkzObject* EkzReaderEkz7_Impl::ReadNodeAttribute(const EkzString& pSubType, const EkzString& pName,
                                                 EkzInt64 pId, EkzObject* pReferenced)
{
    // A record with id 0 is turned away before anything is created, so there is nothing to clean
    // up.
    if (pId == 0)
        return nullptr;
    const AttributeRow* lRow = nullptr;
    for (const AttributeRow& lEntry : kAttributeRows)
    {
        if (pSubType == lEntry.mSubType)
        {
            lRow = &lEntry;
            break;
        }
    }
    EkzObject* lObject = nullptr;
    if (lRow)
    {
        EkzClassId lClass = *lRow->mClass;
        // A registered light definition class takes the place of the plain light, provided it
        // derives from EkzLight; otherwise the cast to a light elsewhere would not hold.
        if (lClass == EkzLight::ClassId)
        {
            const EkzClassId lDefinition = mContext.mManager.FindClass("HLVRLightDefinition");
            if (lDefinition.IsValid() && lDefinition.Is(EkzLight::ClassId))
                lClass = lDefinition;
        }
        lObject = mContext.CreateOrClone(lClass, pName, pReferenced, nullptr);
        // The object may come from pReferenced, so its class is checked before the casts below.
        // The test is against the row's class and not lClass, so any class derived from the row's
        // also passes.
        if (lObject && !lObject->GetClassId().Is(*lRow->mClass))
        {
            lObject->Destroy();
            return nullptr;
        }
        // The skeleton type is set before the template is merged, while the marker type is set
        // after it, in the switch.
        if (lObject && lRow->mStep == eSkeletonStep)
            static_cast<EkzSkeleton*>(lObject)->SetSkeletonType(static_cast<EkzSkeleton::EType>(lRow->mKind));
    }
    else
    {
        // With no row there is no step either: such an object gets its template, properties and
        // flags only.
        lObject = mContext.CreateRuntimeObject(EkzNodeAttribute::ClassId, EkzString("NodeAttribute"),
                                               pSubType, pName, pReferenced);
    }
    if (!lObject)
        return nullptr;

    // The template first, so that what the kind's fields set wins over it; one property index
    // serves the template, the fields and the record.
    lObject->RootProperty.BeginCreateOrFindProperty();
    mContext.mTemplates.MergeWithTemplate(lObject);
    bool lKept = true;
    // The stereo and skeleton steps do not touch lKept, so these two kinds are kept whatever their
    // readers meet.
    switch (lRow ? lRow->mStep : eNoStep)
    {
    case eNullStep:
        lKept = EkzNullRecord::Read(mContext, *static_cast<EkzNull*>(lObject));
        break;
    case eMarkerStep:
        static_cast<EkzMarker*>(lObject)->SetType(static_cast<EkzMarker::EType>(lRow->mKind));
        lKept = EkzMarkerRecord::Read(mContext, *static_cast<EkzMarker*>(lObject));
        break;
    case eCameraStep:
        lKept = EkzCameraRecord::Read(mContext, *static_cast<EkzCamera*>(lObject));
        break;
    case eStereoStep:
        EkzCameraStereoRecord::Read(mContext, *static_cast<EkzCameraStereo*>(lObject));
        break;
    case eSwitcherStep:
        lKept = EkzCameraSwitcherRecord::Read(mContext, *static_cast<EkzCameraSwitcher*>(lObject));
        break;
    case eSkeletonStep:
        EkzSkeletonRecord::Read(mContext, *static_cast<EkzSkeleton*>(lObject));
        break;
    case eNoStep:
        break;
    }
    // The property index opened above is closed before the object goes, to match the Begin call.
    if (!lKept)
    {
        lObject->RootProperty.EndCreateOrFindProperty();
        lObject->Destroy();
        return nullptr;
    }
    mContext.ReadPropertiesAndFlags(*lObject);
    lObject->RootProperty.EndCreateOrFindProperty();
    // The stereo camera's content is read last, when its properties are in place and the index is
    // closed.
    if (lRow && lRow->mStep == eStereoStep)
        EkzCameraStereoRecord::ReadContent(mContext, *static_cast<EkzCameraStereo*>(lObject));
    return lObject;
}
