// The node-attribute record of version-7 files, both directions: what every attribute kind's
// record shares, and the table of kinds both directions dispatch on.
#include "ekzsdk/fileio/ekz/internal/ekzrecordnodeattribute.h"

#include "ekzsdk/core/base/ekzstringlist.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzpropertyrecords.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcamera.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordshape.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordlight.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmarker.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnull.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordskeleton.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordtable.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/geometry/ekzcachedeffect.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcamerastereo.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekzgeometrybase.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzlodgroup.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekzopticalreference.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include <cstring>
#include <optional>

namespace
{
// One attribute kind. The reader makes the kind of the row whose subtype the record gives, sets
// the row's marker or skeleton type, and reads the row's body before the property block (and
// its content after it); the writer writes the body of the first row of the attribute's type.
struct KindRow
{
    // Null for a kind no record makes.
    const char* mSubType;
    const EkzClassId* mClass;
    // A definition class that replaces mClass when the manager knows it.
    const char* mDefinitionClass;
    // The marker or skeleton type of the subtype.
    int mKind;
    EkzNodeAttribute::EType mType;
    // Null where the kind has nothing beside its property block.
    EkzReadRecordFunction mRead;
    EkzReadRecordFunction mReadContent;
    EkzWriteRecordFunction mWrite;
    // Without the model option the kind is written as a plain null.
    bool mModelOnly;
};

const KindRow kKindRows[] = {
    {"CachedEffect", &EkzCachedEffect::ClassId, nullptr, 0, EkzNodeAttribute::eCachedEffect, nullptr, nullptr,
     nullptr, false},
    {"LodGroup", &EkzLODGroup::ClassId, nullptr, 0, EkzNodeAttribute::eLODGroup, nullptr, nullptr, nullptr,
     false},
    {"Null", &EkzNull::ClassId, nullptr, 0, EkzNodeAttribute::eNull, &EkzReadAs<EkzNull, EkzNullRecord::Read>,
     nullptr, &EkzWriteAs<EkzNull, EkzNullRecord::Write>, false},
    {"Light", &EkzLight::ClassId, "HLVRLightDefinition", 0, EkzNodeAttribute::eLight,
     &EkzReadAs<EkzLight, EkzLightRecord::Read>, nullptr, &EkzWriteAs<EkzLight, EkzLightRecord::Write>,
     false},
    {"Camera", &EkzCamera::ClassId, nullptr, 0, EkzNodeAttribute::eCamera,
     &EkzReadAs<EkzCamera, EkzCameraRecord::Read>, nullptr, &EkzWriteAs<EkzCamera, EkzCameraRecord::Write>,
     false},
    {"CameraStereo", &EkzCameraStereo::ClassId, nullptr, 0, EkzNodeAttribute::eCameraStereo,
     &EkzReadAs<EkzCameraStereo, EkzCameraStereoRecord::Read>,
     &EkzReadAs<EkzCameraStereo, EkzCameraStereoRecord::ReadContent>,
     &EkzWriteAs<EkzCameraStereo, EkzCameraStereoRecord::Write>, true},
    {"CameraSwitcher", &EkzCameraSwitcher::ClassId, nullptr, 0, EkzNodeAttribute::eCameraSwitcher,
     &EkzReadAs<EkzCameraSwitcher, EkzCameraSwitcherRecord::Read>, nullptr,
     &EkzWriteAs<EkzCameraSwitcher, EkzCameraSwitcherRecord::Write>, true},
    {"Optical", &EkzOpticalReference::ClassId, nullptr, 0, EkzNodeAttribute::eOpticalReference, nullptr,
     nullptr, nullptr, true},
    {"Marker", &EkzMarker::ClassId, nullptr, EkzMarker::eStandard, EkzNodeAttribute::eMarker,
     &EkzReadAs<EkzMarker, EkzMarkerRecord::Read>, nullptr,
     &EkzWriteAs<EkzNodeAttribute, EkzMarkerRecord::Write>, false},
    {"OpticalMarker", &EkzMarker::ClassId, nullptr, EkzMarker::eOptical, EkzNodeAttribute::eMarker,
     &EkzReadAs<EkzMarker, EkzMarkerRecord::Read>, nullptr,
     &EkzWriteAs<EkzNodeAttribute, EkzMarkerRecord::Write>, false},
    {"IKEffector", &EkzMarker::ClassId, nullptr, EkzMarker::eEffectorIK, EkzNodeAttribute::eMarker,
     &EkzReadAs<EkzMarker, EkzMarkerRecord::Read>, nullptr,
     &EkzWriteAs<EkzNodeAttribute, EkzMarkerRecord::Write>, false},
    {"FKEffector", &EkzMarker::ClassId, nullptr, EkzMarker::eEffectorFK, EkzNodeAttribute::eMarker,
     &EkzReadAs<EkzMarker, EkzMarkerRecord::Read>, nullptr,
     &EkzWriteAs<EkzNodeAttribute, EkzMarkerRecord::Write>, false},
    {"Root", &EkzSkeleton::ClassId, nullptr, EkzSkeleton::eRoot, EkzNodeAttribute::eSkeleton,
     &EkzReadAs<EkzSkeleton, EkzSkeletonRecord::Read>, nullptr,
     &EkzWriteAs<EkzSkeleton, EkzSkeletonRecord::Write>, false},
    {"Effector", &EkzSkeleton::ClassId, nullptr, EkzSkeleton::eEffector, EkzNodeAttribute::eSkeleton,
     &EkzReadAs<EkzSkeleton, EkzSkeletonRecord::Read>, nullptr,
     &EkzWriteAs<EkzSkeleton, EkzSkeletonRecord::Write>, false},
    {"Limb", &EkzSkeleton::ClassId, nullptr, EkzSkeleton::eLimb, EkzNodeAttribute::eSkeleton,
     &EkzReadAs<EkzSkeleton, EkzSkeletonRecord::Read>, nullptr,
     &EkzWriteAs<EkzSkeleton, EkzSkeletonRecord::Write>, false},
    {"LimbNode", &EkzSkeleton::ClassId, nullptr, EkzSkeleton::eLimbNode, EkzNodeAttribute::eSkeleton,
     &EkzReadAs<EkzSkeleton, EkzSkeletonRecord::Read>, nullptr,
     &EkzWriteAs<EkzSkeleton, EkzSkeletonRecord::Write>, false},
    // Written only.
    {nullptr, nullptr, nullptr, 0, EkzNodeAttribute::eOpticalMarker, nullptr, nullptr, nullptr, true},
    {nullptr, nullptr, nullptr, 0, EkzNodeAttribute::eSubDiv, nullptr, nullptr, nullptr, true},
};

const KindRow* FindSubType(const EkzString& pSubType)
{
    // Texts of another first byte differ: most rows are passed over without a comparison.
    const char* lSubType = pSubType.Buffer();
    for (const KindRow& lRow : kKindRows)
    {
        if (lRow.mSubType && lRow.mSubType[0] == lSubType[0] && std::strcmp(lSubType, lRow.mSubType) == 0)
            return &lRow;
    }
    return nullptr;
}

// What a level holds of fields whose names fold to a 'p', or may (a first byte outside ASCII):
// the property blocks of either form and a null's "Properties" block are among them. Most
// attribute levels hold a field or two, none of them such: those need no lookup.
struct PFields
{
    bool mAny = false;
    // Whether a property block of either form is there.
    bool mBlock = false;
};

PFields FindPFields(EkzIO& pFile)
{
    PFields lFound;
    const int lCount = pFile.FieldGetCount();
    for (int i = 0; i < lCount && !lFound.mAny; ++i)
    {
        const char* lName = pFile.FieldGetName(i);
        const unsigned char lFirst = lName ? static_cast<unsigned char>(lName[0]) : 0;
        lFound.mAny = lFirst >= 0x80 || (lFirst | 0x20) == 'p';
    }
    lFound.mBlock = lFound.mAny && (pFile.FieldGetInstanceCount(EkzFields::kProperties70) > 0 ||
                                    pFile.FieldGetInstanceCount("Properties60") > 0);
    return lFound;
}

const KindRow* FindType(EkzNodeAttribute::EType pType)
{
    for (const KindRow& lRow : kKindRows)
    {
        if (lRow.mType == pType)
            return &lRow;
    }
    return nullptr;
}

// The body after the property block, by the attribute's type; geometries write theirs.
void WriteBody(EkzWriteContext& pContext, EkzNodeAttribute& pAttribute)
{
    if (!pAttribute.GetObjectFlags(EkzObject::eSavable))
        return;
    if (!pAttribute.ContentIsLoaded())
        pAttribute.ContentLoad();
    const bool lModel = pContext.WritesModels();
    const EkzNodeAttribute::EType lType = pAttribute.GetAttributeType();
    if (const KindRow* lRow = FindType(lType))
    {
        if (lRow->mModelOnly && !lModel)
            EkzNullRecord::WritePlain(pContext);
        else if (lRow->mWrite)
            lRow->mWrite(pContext, pAttribute);
    }
    else if (lType != EkzNodeAttribute::eUnknown)
    {
        // Without the model option every geometry or shape is written as a plain null.
        if (!lModel)
            EkzNullRecord::WritePlain(pContext);
        else if (pAttribute.Is<EkzGeometryBase>())
        {
            if (const EkzRecordRow* lRow = EkzRecordTable::FindBodyWriter(pAttribute))
                lRow->mWriteBody(pContext, pAttribute);
            else if (pAttribute.Is<EkzShape>())
                EkzShapeRecord::Write(pContext, static_cast<EkzShape&>(pAttribute));
        }
    }
    if (lType != EkzNodeAttribute::eShape)
        pAttribute.ContentUnload();
}
} // namespace

EkzObject* EkzNodeAttributeRecord::Read(EkzReadContext& pContext, const EkzString& pSubType,
                                        const EkzString& pName, EkzInt64 pId, EkzObject* pReferenced)
{
    if (pId == 0)
        return nullptr;
    const KindRow* lRow = FindSubType(pSubType);
    EkzObject* lObject = nullptr;
    if (lRow)
    {
        EkzClassId lClass = *lRow->mClass;
        if (lRow->mDefinitionClass)
        {
            const EkzClassId lDefinition = pContext.mManager.FindClass(lRow->mDefinitionClass);
            if (lDefinition.IsValid() && lDefinition.Is(lClass))
                lClass = lDefinition;
        }
        lObject = pContext.CreateOrClone(lClass, pName, pReferenced, nullptr);
        if (lObject && !lObject->GetClassId().Is(*lRow->mClass))
        {
            lObject->Destroy();
            return nullptr;
        }
        if (lObject && lRow->mClass == &EkzSkeleton::ClassId)
            static_cast<EkzSkeleton*>(lObject)->SetSkeletonType(static_cast<EkzSkeleton::EType>(lRow->mKind));
    }
    else
    {
        lObject = pContext.CreateRuntimeObject(
            EkzNodeAttribute::ClassId, EkzString(EkzFields::kNodeAttribute), pSubType, pName, pReferenced);
    }
    if (!lObject)
        return nullptr;

    // The template first, so that what the kind's fields set wins over it; one property index
    // serves the template, the fields and the record. A record without a property block, most
    // nulls, makes none: the template opens its own when it has something to merge.
    // The kinds' fields are read at the record's level and leave it as they found it: a level
    // without a block has none after them either.
    bool lKept = true;
    {
        std::optional<EkzPropertyBatch> lBatch;
        // Without a file nothing is known of the fields: every read is made.
        const PFields lFields = pContext.mFile ? FindPFields(*pContext.mFile) : PFields{true, true};
        const bool lBlock = lFields.mBlock;
        if (pContext.mFile && lBlock)
            lBatch.emplace(lObject->RootProperty);
        pContext.mTemplates.MergeWithTemplate(lObject);
        if (lRow && lRow->mClass == &EkzMarker::ClassId)
            static_cast<EkzMarker*>(lObject)->SetType(static_cast<EkzMarker::EType>(lRow->mKind));
        // A null's fields lie in its "Properties" block.
        if (lRow && lRow->mRead &&
            (lFields.mAny || lRow->mRead != &EkzReadAs<EkzNull, EkzNullRecord::Read>))
            lKept = lRow->mRead(pContext, *lObject);
        if (lKept && lBlock)
            pContext.ReadPropertiesAndFlags(*lObject);
        else if (lKept)
            pContext.StepProgressWithoutProperties(*lObject);
    }
    if (!lKept)
    {
        lObject->Destroy();
        return nullptr;
    }
    if (lRow && lRow->mReadContent)
        lRow->mReadContent(pContext, *lObject);
    return lObject;
}

bool EkzNodeAttributeRecord::Write(EkzWriteContext& pContext, EkzNodeAttribute& pAttribute)
{
    const bool lKnown = pAttribute.GetAttributeType() != EkzNodeAttribute::eUnknown;
    const char* lTag = pAttribute.Is<EkzGeometryBase>() ? EkzFields::kGeometry : EkzFields::kNodeAttribute;
    const char* lSubType = pAttribute.GetTypeName();
    if (!lKnown)
    {
        // An attribute of no known kind is named by its class.
        const EkzClassId lClass = pAttribute.GetRuntimeClassId();
        const char* lClassTag = lClass.GetEkzFileTypeName(false);
        lTag = lClassTag && *lClassTag ? lClassTag : EkzFields::kNodeAttribute;
        lSubType = lClass.GetName();
    }
    // Effectors share the root's type name, which would read back as a root.
    else if (pAttribute.Is<EkzSkeleton>() &&
             static_cast<EkzSkeleton&>(pAttribute).GetSkeletonType() == EkzSkeleton::eEffector)
        lSubType = EkzFields::kEffector;
    if (!pContext.BeginRecord(pAttribute, lTag, lSubType))
        return false;
    pContext.WriteObjectPropertiesAndFlags(pAttribute);
    if (lKnown)
        WriteBody(pContext, pAttribute);
    EkzIO& lFile = pContext.File();
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return true;
}

void EkzNodeAttributeRecord::WriteTypeFlags(EkzWriteContext& pContext, const EkzStringList& pFlags)
{
    EkzIO& lFile = pContext.File();
    lFile.FieldWriteBegin(EkzFields::kTypeFlags);
    for (int i = 0; i < pFlags.GetCount(); ++i)
        lFile.FieldWriteC(pFlags.GetStringAt(i));
    lFile.FieldWriteEnd();
}

bool EkzNodeAttributeRecord::WriteNodeTypeFlags(EkzWriteContext& pContext, EkzNode& pNode)
{
    WriteTypeFlags(pContext, pNode.GetTypeFlags());
    return true;
}

void EkzNodeAttributeRecord::WriteKindBody(EkzWriteContext& pContext, EkzNodeAttribute& pAttribute)
{
    WriteBody(pContext, pAttribute);
}
