// The version-7 writer's records of the scene graph: nodes, their attributes and generic nodes.
#include "ekzsdk/core/base/ekzstringlist.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnodeattribute.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcamera.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordlight.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmarker.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnull.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordskeleton.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz7impl.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcamerastereo.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekzgenericnode.h"
#include "ekzsdk/scene/geometry/ekzgeometrybase.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

// ---------------------------------------------------------------------------------------------
// Node attributes

bool EkzWriterEkz7_Impl::WriteEkzObject(EkzNodeAttribute& pAttribute)
{
    // An attribute of unknown kind still gets a full record of its own, but just with its
    // properties and flags: the typed body further down is skipped for it.
    const bool lKnown = pAttribute.GetAttributeType() != EkzNodeAttribute::eUnknown;
    const char* lTag = pAttribute.Is<EkzGeometryBase>() ? "Geometry" : "NodeAttribute";
    const char* lSubType = pAttribute.GetTypeName();
    if (!lKnown)
    {
        // An attribute of no known kind is named by its class.
        const EkzClassId lClass = pAttribute.GetRuntimeClassId();
        // The class may have no file type name. Null and the empty string both fall back to the
        // generic tag, so the record never starts with an empty one.
        const char* lClassTag = lClass.GetEkzFileTypeName(false);
        lTag = lClassTag && *lClassTag ? lClassTag : "NodeAttribute";
        lSubType = lClass.GetName();
    }
    // Effectors share the root's type name, which would read back as a root.
    else if (pAttribute.Is<EkzSkeleton>() &&
             static_cast<EkzSkeleton&>(pAttribute).GetSkeletonType() == EkzSkeleton::eEffector)
        lSubType = "Effector";
    // On failure the method leaves before the two closing calls at its end, so these pair only
    // with a record that was really begun.
    if (!mContext.BeginRecord(pAttribute, lTag, lSubType))
        return false;
    mContext.WriteObjectPropertiesAndFlags(pAttribute);
    if (lKnown)
        WriteNodeAttribute(&pAttribute);
    // The block has to be closed before the field that contains it.
    mContext.mFile->FieldWriteBlockEnd();
    mContext.mFile->FieldWriteEnd();
    return true;
}

// Writes the typed body inside a record that the caller has already begun. The attribute type
// picks the record writer, and the model option decides whether stereo cameras, switchers,
// geometry and the like keep their own body or shrink to a plain null.
void EkzWriterEkz7_Impl::WriteNodeAttribute(EkzNodeAttribute* pAttribute)
{
    // A missing attribute still produces a body, that of a plain null.
    if (!pAttribute)
    {
        EkzNullRecord::WritePlain(mContext);
        return;
    }
    // Unlike the null case, an attribute that is not savable adds nothing here, and its content is
    // neither loaded nor unloaded.
    if (!pAttribute->GetObjectFlags(EkzObject::eSavable))
        return;
    // The body writers below read the content, so it has to be present before the switch.
    if (!pAttribute->ContentIsLoaded())
        pAttribute->ContentLoad();
    const bool lModel = mContext.WritesModels();
    const EkzNodeAttribute::EType lType = pAttribute->GetAttributeType();
    switch (lType)
    {
    // These kinds add no body of their own, but they leave through the break, so the unload at the
    // end still applies to them.
    case EkzNodeAttribute::eUnknown:
    case EkzNodeAttribute::eLODGroup:
    case EkzNodeAttribute::eCachedEffect:
        break;
    case EkzNodeAttribute::eNull:
        EkzNullRecord::Write(mContext, *static_cast<EkzNull*>(pAttribute));
        break;
    case EkzNodeAttribute::eMarker:
        EkzMarkerRecord::Write(mContext, *pAttribute);
        break;
    case EkzNodeAttribute::eSkeleton:
        EkzSkeletonRecord::Write(mContext, *static_cast<EkzSkeleton*>(pAttribute));
        break;
    case EkzNodeAttribute::eCamera:
        EkzCameraRecord::Write(mContext, *static_cast<EkzCamera*>(pAttribute));
        break;
    case EkzNodeAttribute::eLight:
        EkzLightRecord::Write(mContext, *static_cast<EkzLight*>(pAttribute));
        break;
    case EkzNodeAttribute::eCameraStereo:
        if (lModel)
            EkzCameraStereoRecord::Write(mContext, *static_cast<EkzCameraStereo*>(pAttribute));
        else
            EkzNullRecord::WritePlain(mContext);
        break;
    case EkzNodeAttribute::eCameraSwitcher:
        if (lModel)
            EkzCameraSwitcherRecord::Write(mContext, *static_cast<EkzCameraSwitcher*>(pAttribute));
        else
            EkzNullRecord::WritePlain(mContext);
        break;
    // With models on, nothing is added for these three; with models off they become plain nulls
    // like the other model kinds.
    case EkzNodeAttribute::eOpticalReference:
    case EkzNodeAttribute::eOpticalMarker:
    case EkzNodeAttribute::eSubDiv:
        if (!lModel)
            EkzNullRecord::WritePlain(mContext);
        break;
    default:
        // Without the model option every geometry or shape is written as a plain null.
        if (!lModel)
            EkzNullRecord::WritePlain(mContext);
        else if (pAttribute->Is<EkzGeometryBase>())
            WriteGeometryBody(*pAttribute);
        break;
    }
    // Shapes keep their content after writing. For other types the unload does not ask whether
    // this call did the loading, so content that was present beforehand is released too.
    if (lType != EkzNodeAttribute::eShape)
        pAttribute->ContentUnload();
}
