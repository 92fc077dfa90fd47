// The generic object record of version-7 files, both directions, and the records read like it.
#include "ekzsdk/fileio/ekz/internal/ekzrecordobject.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzcharacterpose.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"
#include "ekzsdk/scene/constraint/ekzcontrolsetplug.h"
#include "ekzsdk/scene/ekzcontainer.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzscenereference.h"
#include "ekzsdk/scene/geometry/ekzdeformer.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekznode.h"

namespace
{
const int kControlSetPlugVersion = 100;

bool IsOf(const EkzObject* pObject, const EkzClassId& pClassId)
{
    return pObject && pObject->GetClassId().Is(pClassId);
}

// The record version of each kind; the others have 100.
int RecordVersion(const EkzObject& pObject)
{
    return pObject.Is<EkzNode>() ? 232 : 100;
}

// A container's template file goes into the record when the options embed files.
void WriteContainerContent(EkzWriteContext& pContext, EkzObject& pContainer)
{
    if (!pContext.GetOption("EMBEDDED", false))
        return;
    EkzString lPath;
    const EkzProperty lTemplatePath = pContainer.RootProperty.Find("templatePath");
    if (lTemplatePath.IsValid())
        lTemplatePath.Get(&lPath, eEkzString);
    if (EkzIsEmbeddableFile(lPath.Buffer()))
    {
        EkzIO& lFile = pContext.File();
        lFile.FieldWriteBegin(EkzFields::kContent);
        lFile.FieldWriteEmbeddedFile(lPath.Buffer(), lPath.Buffer(), pContainer.GetClassId());
        lFile.FieldWriteEnd();
    }
}
} // namespace

bool EkzObjectRecord::Read(EkzReadContext& pContext, EkzObject& pObject)
{
    pContext.MergeAndReadProperties(pObject);
    return true;
}

bool EkzObjectRecord::Write(EkzWriteContext& pContext, EkzObject& pObject)
{
    EkzIO& lFile = pContext.File();
    const char* lTag = pObject.GetRuntimeClassId().GetEkzFileTypeName(true);
    const char* lSubType = pObject.GetTypeName();
    if (!lTag || !*lTag)
        lTag = EkzFields::kObject;
    const bool lHeader = pContext.WriteObjectHeaderAndReferenceIfAny(pObject, lTag, lSubType ? lSubType : "");
    const bool lContainer = pObject.Is<EkzContainer>();
    if (!lHeader && lContainer)
    {
        // The container record stops at a refused header: the field is closed as it stands.
        lFile.FieldWriteEnd();
        return false;
    }
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteI(EkzFields::kVersion, RecordVersion(pObject));
    pContext.WriteObjectPropertiesAndFlags(pObject);
    if (lContainer)
        WriteContainerContent(pContext, pObject);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return true;
}

bool EkzObjectRecord::ReadRuntimeObject(EkzReadContext& pContext, EkzDocument* pDocument,
                                        const EkzString& pType, const EkzString& pSubType,
                                        const EkzString& pName, EkzInt64 pId, EkzObject* pReferenced)
{
    EkzClassId lBase = EkzObject::ClassId;
    // These type tags have definition classes that derive from a base of their own.
    if (pType == EkzFields::kGeometry)
        lBase = EkzGeometry::ClassId;
    else if (pType == EkzFields::kDeformer)
        lBase = EkzDeformer::ClassId;
    if (EkzObject* lObject = pContext.CreateRuntimeObject(lBase, pType, pSubType, pName, pReferenced))
    {
        Read(pContext, *lObject);
        pContext.Register(pDocument, pId, lObject);
    }
    return true;
}

bool EkzObjectRecord::ReadPose(EkzReadContext& pContext, EkzScene& pScene, const EkzString& pSubType,
                               const EkzString& pName, EkzInt64 pId)
{
    if (pSubType == EkzFields::kCharacterPose)
    {
        const int lIndex = pScene.CreateCharacterPose(pName.Buffer());
        if (EkzCharacterPose* lPose = lIndex >= 0 ? pScene.GetCharacterPose(lIndex) : nullptr)
        {
            pContext.ReadPropertiesAndFlags(*lPose);
            pContext.AddObjectId(pId, lPose);
        }
    }
    else if (pSubType == EkzFields::kBindPose || pSubType == EkzFields::kRestPose)
    {
        if (EkzPose* lPose = EkzPose::Create(&pContext.mManager, pName.Buffer()))
        {
            lPose->SetIsBindPose(pSubType == EkzFields::kBindPose);
            pContext.ReadPropertiesAndFlags(*lPose);
            pContext.Register(&pScene, pId, lPose);
        }
    }
    return true;
}

bool EkzObjectRecord::ReadControlSetPlug(EkzReadContext& pContext, EkzDocument* pDocument,
                                         const EkzString& pSubType, const EkzString& pName, EkzInt64 pId)
{
    if (pSubType == EkzFields::kControlSetPlug)
    {
        if (EkzControlSetPlug* lPlug = EkzControlSetPlug::Create(pDocument, pName.Buffer()))
        {
            pContext.File().FieldReadI(EkzFields::kVersion, kControlSetPlugVersion);
            pContext.ReadPropertiesAndFlags(*lPlug);
            pContext.AddObjectId(pId, lPlug);
        }
    }
    return true;
}

bool EkzObjectRecord::ReadConstraint(EkzReadContext& pContext, EkzDocument* pDocument,
                                     const EkzString& pSubType, const EkzString& pName, EkzInt64 pId,
                                     EkzObject* pReferenced)
{
    if (pSubType == EkzFields::kCharacter)
    {
        EkzCharacter* lCharacter = EkzCharacter::Create(pDocument, pName.Buffer());
        if (lCharacter)
        {
            pContext.ReadPropertiesAndFlags(*lCharacter);
            pContext.AddObjectId(pId, lCharacter);
        }
        return true;
    }
    const EkzClassId lClass = pContext.mManager.FindEkzFileClass(EkzFields::kConstraint, pSubType.Buffer());
    if (lClass.IsValid() && lClass.Is(EkzConstraint::ClassId))
    {
        EkzObject* lObject = pContext.mManager.CreateNewObjectFromClassId(lClass, pName.Buffer());
        if (IsOf(lObject, EkzConstraint::ClassId))
        {
            pContext.ReadPropertiesAndFlags(*lObject);
            pContext.Register(pDocument, pId, lObject);
            return true;
        }
        if (lObject)
            lObject->Destroy();
    }
    EkzObject* lObject = pContext.CreateRuntimeObject(
        EkzConstraint::ClassId, EkzString(EkzFields::kConstraint), pSubType, pName, pReferenced);
    if (lObject)
    {
        Read(pContext, *lObject);
        pContext.Register(pDocument, pId, lObject);
    }
    return true;
}

bool EkzObjectRecord::ReadSceneReference(EkzReadContext& pContext, const EkzString& pName,
                                         EkzObject* pReferenced)
{
    EkzObject* lReference = pContext.CreateOrClone(EkzSceneReference::ClassId, pName, pReferenced, nullptr);
    if (lReference)
    {
        Read(pContext, *lReference);
        pContext.mManager.AddReference(static_cast<EkzSceneReference*>(lReference));
    }
    return true;
}
