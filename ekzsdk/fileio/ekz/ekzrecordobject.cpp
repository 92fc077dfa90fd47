// The generic object record of version-7 files, both directions, and the records read like it.
#include "ekzsdk/fileio/ekz/internal/ekzrecordobject.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/ekzcontainer.h"
#include "ekzsdk/scene/ekzcontainertemplate.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzscenereference.h"
#include "ekzsdk/scene/geometry/ekzdeformer.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekznode.h"

namespace
{
// The record version of each kind; the others have 100.
int RecordVersion(const EkzObject& pObject)
{
    return pObject.Is<EkzNode>() ? 232 : 100;
}

// One "Content" field holding the file.
void WriteContent(EkzIO& pFile, const char* pPath, const EkzClassId& pClassId)
{
    pFile.FieldWriteBegin(EkzFields::kContent);
    pFile.FieldWriteEmbeddedFile(pPath, pPath, pClassId);
    pFile.FieldWriteEnd();
}

// A container's template file goes into the record when the options embed files, followed by the
// templates it extends. A reader pairs the fields with the names in the first file by their order,
// so nothing follows a file that is missing: a later field would pass for it.
void WriteContainerContent(EkzWriteContext& pContext, EkzObject& pContainer)
{
    if (!pContext.GetOption("EMBEDDED", false))
        return;
    EkzString lPath;
    const EkzProperty lTemplatePath = pContainer.RootProperty.Find("templatePath");
    if (lTemplatePath.IsValid())
        lTemplatePath.Get(&lPath, eEkzString);
    if (!EkzIsEmbeddableFile(lPath.Buffer()))
        return;
    EkzIO& lFile = pContext.File();
    WriteContent(lFile, lPath.Buffer(), pContainer.GetClassId());
    const EkzContainerTemplate* lTemplate =
        pContainer.Is<EkzContainer>() ? static_cast<EkzContainer&>(pContainer).GetContainerTemplate() : nullptr;
    const int lCount = lTemplate ? lTemplate->GetExtendTemplateCount() : 0;
    for (int i = 0; i < lCount; ++i)
    {
        const char* lExtended = lTemplate->GetExtendTemplatePathAt(i);
        if (!EkzIsEmbeddableFile(lExtended))
            break;
        WriteContent(lFile, lExtended, EkzContainerTemplate::ClassId);
    }
}
} // namespace

const char* EkzObjectRecord::TypeTag(const EkzObject& pObject, const char* pTag)
{
    const char* lTag = pObject.GetRuntimeClassId().GetEkzFileTypeName(true);
    return lTag && *lTag ? lTag : pTag;
}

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
