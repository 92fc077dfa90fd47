// The version-6 objects section: which objects are written, in which order; nodes with their
// inline attributes and the attributes kept on their own; and the records of the kinds that have
// no writer of their own yet (header, "Version" and properties).
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddocument.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddeformer.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnode.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnodeattribute.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnull.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordsettings.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz6impl.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz7impl.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"
#include "ekzsdk/scene/ekzcollection.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzgeometrybase.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"

#include <algorithm>
#include <cstring>

namespace
{
const int kModelVersion = 232;
const int kDocumentVersion = 100;

// The "Version" of the least record of each kind, by field name; 100 for the others.
int KindVersion(const char* pFieldName)
{
    static const struct
    {
        const char* mName;
        int mVersion;
    } kVersions[] = {{"Material", 102}, {"Texture", 202}, {"Geometry", 124}, {"Model", kModelVersion}};
    for (const auto& lRow : kVersions)
        if (std::strcmp(lRow.mName, pFieldName) == 0)
            return lRow.mVersion;
    return 100;
}

const char* const kMultiTake = "MultiTake";
const char* const kNodeAttributeName = "NodeAttributeName";
const char* const kNodeAttributeRefTo = "NodeAttributeRefTo";

// Whether the record of an attribute of the type gets its fields and its name: kinds without
// fields in files get neither, and without the model option only the kinds that are not models
// keep theirs.
bool NamedByItsRecord(EkzNodeAttribute::EType pType, bool pModel)
{
    typedef EkzNodeAttribute A;
    switch (pType)
    {
    case A::eNull:
    case A::eMarker:
    case A::eSkeleton:
    case A::eCamera:
    case A::eLight:
    case A::eLODGroup:
        return true;
    case A::eMesh:
    case A::eNurbs:
    case A::ePatch:
    case A::eNurbsCurve:
    case A::eTrimNurbsSurface:
    case A::eBoundary:
    case A::eNurbsSurface:
    case A::eSubDiv:
    case A::eCameraStereo:
    case A::eCameraSwitcher:
    case A::eShape:
        return pModel;
    default:
        return false;
    }
}

bool IsCharacter(const EkzObject& pObject)
{
    return pObject.Is<EkzConstraint>() &&
           static_cast<const EkzConstraint&>(pObject).GetConstraintType() == EkzConstraint::eCharacter;
}
} // namespace

const char* EkzWriterEkz6_Impl::FieldNameOf(const EkzObject& pObject)
{
    // As the definitions count it.
    if (IsCharacter(pObject) && mContext.GetOption("Character", true))
        return EkzFields::kCharacter;
    const char* lName = pObject.GetRuntimeClassId().GetEkzFileTypeName(true);
    return lName ? lName : "";
}

bool EkzWriterEkz6_Impl::WriteKindRecord(EkzObject& pObject, const char* pFieldName, int pVersion)
{
    EkzIO& lFile = mContext.File();
    const char* lSubType = pObject.GetTypeName();
    if (!mContext.WriteObjectHeaderAndReferenceIfAny(pObject, pFieldName, lSubType ? lSubType : ""))
    {
        lFile.FieldWriteEnd();
        return false;
    }
    lFile.FieldWriteBlockBegin();
    if (pVersion > 0)
        lFile.FieldWriteI(EkzFields::kVersion, pVersion);
    mContext.WriteObjectPropertiesAndFlags(pObject);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return true;
}

void EkzWriterEkz6_Impl::WriteKind(EkzDocument& pDocument, const char* pClassName)
{
    if (WriteOwnKind(pDocument, pClassName))
        return;
    const EkzClassId lClass = mContext.mManager.FindClass(pClassName);
    if (!lClass.IsValid())
        return;
    // What refers to others comes after what it refers to.
    std::vector<KReferenceDepth> lObjects;
    for (EkzObject* lObject : mContext.mIds.SourcesOf(pDocument, lClass))
        lObjects.push_back({lObject, EkzWriterEkz7_Impl::ComputeReferenceDepth(lObject)});
    std::stable_sort(lObjects.begin(), lObjects.end(),
                     [](const KReferenceDepth& pA, const KReferenceDepth& pB) { return pA.mDepth < pB.mDepth; });
    for (const KReferenceDepth& lEntry : lObjects)
    {
        if (!lEntry.mObject->GetObjectFlags(EkzObject::eSavable))
            continue;
        const char* lField = FieldNameOf(*lEntry.mObject);
        WriteKindRecord(*lEntry.mObject, lField, KindVersion(lField));
    }
}

bool EkzWriterEkz6_Impl::WriteDocuments(EkzDocument& pDocument)
{
    for (EkzObject* lObject : mContext.mIds.SourcesOf(pDocument, EkzDocument::ClassId))
        if (lObject != &pDocument)
            WriteDocument(static_cast<EkzDocument&>(*lObject));
    return true;
}

bool EkzWriterEkz6_Impl::WriteDocument(EkzDocument& pDocument)
{
    return WriteKindRecord(pDocument, EkzFields::kDocument, kDocumentVersion);
}

bool EkzWriterEkz6_Impl::WriteCollections(EkzDocument& pDocument)
{
    // Only plain collections: the derived kinds have records of their own or are generic.
    for (EkzObject* lObject : mContext.mIds.SourcesOf(pDocument, EkzCollection::ClassId))
        if (lObject->GetRuntimeClassId() == EkzCollection::ClassId && lObject->GetObjectFlags(EkzObject::eSavable))
            WriteKindRecord(*lObject, "Collection", kDocumentVersion);
    return true;
}

void EkzWriterEkz6_Impl::WriteNodes(EkzDocument& pDocument, const EkzObject* pExcept)
{
    if (pDocument.Is<EkzScene>())
    {
        EkzScene& lScene = static_cast<EkzScene&>(pDocument);
        for (int i = 0; i < lScene.GetNodeCount(); ++i)
            if (EkzNode* lNode = lScene.GetNode(i))
                if (lNode != pExcept)
                    WriteNode(*lNode);
        return;
    }
    for (EkzObject* lObject : mContext.mIds.SourcesOf(pDocument, EkzNode::ClassId))
        if (lObject != pExcept)
            WriteNode(static_cast<EkzNode&>(*lObject));
}

void EkzWriterEkz6_Impl::WriteNode(EkzNode& pNode)
{
    if (!pNode.GetObjectFlags(EkzObject::eSavable))
        return;
    EkzIO& lFile = mContext.File();
    if (!mContext.WriteObjectHeaderAndReferenceIfAny(pNode, EkzFields::kModel, pNode.GetTypeName()))
    {
        lFile.FieldWriteEnd();
        return;
    }
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteI(EkzFields::kVersion, kModelVersion);
    pNode.UpdatePropertiesFromPivotsAndLimits();
    // The block carries the properties of the inline attribute too.
    mContext.WriteObjectPropertiesAndFlags(pNode);
    lFile.FieldWriteB(EkzFields::kMultiLayer, false);
    lFile.FieldWriteI(kMultiTake, 0);
    EkzNodeRecord::WriteShadingAndCulling(mContext, pNode);
    EkzNodeAttribute* lAttribute = pNode.GetNodeAttribute();
    if (!EkzWriteContext::IsStorableNodeAttribute(lAttribute))
    {
        mCurrentNode = &pNode;
        mContext.mVersion6.mNode = &pNode;
        WriteNodeAttribute(lAttribute);
        mContext.mVersion6.mNode = nullptr;
        mCurrentNode = nullptr;
    }
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
}

void EkzWriterEkz6_Impl::WriteNodeAttribute(EkzNodeAttribute* pAttribute)
{
    if (!pAttribute)
    {
        EkzNullRecord::WritePlain(mContext);
        return;
    }
    if (!pAttribute->GetObjectFlags(EkzObject::eSavable))
        return;
    const EkzNodeAttribute::EType lType = pAttribute->GetAttributeType();
    const bool lModel = mContext.WritesModels();
    if (!NamedByItsRecord(lType, lModel))
    {
        // A kind the file has no fields for stands as a plain null.
        if (!lModel && lType != EkzNodeAttribute::eLODGroup)
            EkzNullRecord::WritePlain(mContext);
        return;
    }
    // Loads the content for the time of the fields and unloads it after, shapes excepted.
    EkzNodeAttributeRecord::WriteKindBody(mContext, *pAttribute);
    EkzIO& lFile = mContext.File();
    lFile.FieldWriteS(kNodeAttributeName, pAttribute->GetNameWithNameSpacePrefix());
    EkzString lReference;
    if (const EkzObject* lReferenced = pAttribute->GetReferenceTo())
        if (mContext.mReferences.GetReferenceName(lReferenced, lReference))
            lFile.FieldWriteS(kNodeAttributeRefTo, lReference);
}

void EkzWriterEkz6_Impl::WriteNodeAttributes(EkzDocument& pDocument)
{
    for (EkzObject* lObject : mContext.mIds.SourcesOf(pDocument, EkzNodeAttribute::ClassId))
    {
        EkzNodeAttribute& lAttribute = static_cast<EkzNodeAttribute&>(*lObject);
        // Those their node's record carries have no record of their own; a node whose default
        // attribute is a subdivision carries none.
        EkzNode* lNode = lAttribute.GetNode(0);
        if (lNode && !EkzWriteContext::IsStorableNodeAttribute(lObject))
        {
            const EkzNodeAttribute* lDefault = lNode->GetNodeAttribute();
            if (!lDefault || lDefault->GetAttributeType() != EkzNodeAttribute::eSubDiv)
                continue;
        }
        if (lAttribute.GetAttributeType() == EkzNodeAttribute::eShape)
            continue;
        EkzIO& lFile = mContext.File();
        const char* lTag = lObject->Is<EkzGeometryBase>() ? EkzFields::kGeometry : EkzFields::kNodeAttribute;
        const char* lSubType = lAttribute.GetTypeName();
        if (!mContext.WriteObjectHeaderAndReferenceIfAny(lAttribute, lTag, lSubType ? lSubType : ""))
        {
            lFile.FieldWriteEnd();
            continue;
        }
        lFile.FieldWriteBlockBegin();
        mContext.WriteObjectPropertiesAndFlags(lAttribute);
        WriteNodeAttribute(&lAttribute);
        lFile.FieldWriteBlockEnd();
        lFile.FieldWriteEnd();
    }
}

void EkzWriterEkz6_Impl::WriteGenericObjects(EkzDocument& pDocument)
{
    for (EkzObject* lObject : mContext.mIds.SourcesOf(pDocument))
    {
        if (!lObject->GetObjectFlags(EkzObject::eSavable))
            continue;
        const char* lField = FieldNameOf(*lObject);
        const KTypeDefinitionInfo* lInfo = mContext.mTypeDefinitions.GetDefinitionFromName(lField);
        if (lInfo && lInfo->mGeneric)
            WriteKindRecord(*lObject, lField, 0);
    }
}

void EkzWriterEkz6_Impl::WriteSceneInfo(EkzDocumentInfo* pInfo)
{
    if (pInfo)
        EkzDocumentInfoRecord::Write(mContext, *pInfo);
}

void EkzWriterEkz6_Impl::WriteGlobalSettings(EkzGlobalSettings& pSettings)
{
    // The version-7 record: a version and the properties.
    EkzGlobalSettingsRecord::Write(mContext, pSettings);
}

void EkzWriterEkz6_Impl::WriteObjectProperties(EkzDocument& pDocument)
{
    EkzIO& lFile = mContext.File();
    EkzDocumentRecord::WriteSectionComments(mContext, " Object properties");
    lFile.FieldWriteBegin("Objects");
    lFile.FieldWriteBlockBegin();
    // Each object written in this section is one step of the progress.
    mContext.mProgress.mDefinitionsPass = false;
    WriteDocuments(pDocument);
    if (pDocument.Is<EkzScene>())
    {
        EkzScene& lScene = static_cast<EkzScene&>(pDocument);
        mContext.mWriter.PluginsWrite(lFile, false);
        if (lScene.GetRootNode())
            WriteNodes(lScene, lScene.GetRootNode());
        if (mContext.GetOption("Model", true))
        {
            WriteNodeAttributes(lScene);
            // Every map, whatever its flags, as the version-7 writer does.
            for (EkzObject* lMap : mContext.mIds.SourcesOf(lScene, EkzGeometryWeightedMap::ClassId))
                EkzGeometryWeightedMapRecord::Write(mContext, static_cast<EkzGeometryWeightedMap&>(*lMap));
        }
        WriteGenericNodes(lScene);
        WriteContainers(lScene);
        WriteSceneInfo(lScene.GetDocumentInfo());
        for (const char* lClass : {"EkzPose", "EkzSelectionNode", "EkzSelectionSet", "EkzSurfaceMaterial", "EkzSkin",
                                   "EkzCluster", "EkzVertexCacheDeformer", "EkzVideo", "EkzTexture", "EkzCache",
                                   "EkzImplementation", "EkzBindingTable", "EkzBindingOperator"})
            if (!WriteSelectionKind(lScene, lClass))
                WriteKind(lScene, lClass);
        if (mContext.GetOption("Character", true))
        {
            WriteKind(lScene, "EkzCharacterPose");
            WriteKind(lScene, "EkzControlSetPlug");
        }
        if (mContext.GetOption("Constraint", true) || mContext.GetOption("Character", true))
            WriteKind(lScene, "EkzConstraint");
        WriteGlobalSettings(lScene.GetGlobalSettings());
    }
    else
    {
        WriteSceneInfo(pDocument.GetDocumentInfo());
        for (const char* lClass : {"EkzSurfaceMaterial", "EkzVideo", "EkzTexture", "EkzImplementation",
                                   "EkzBindingTable", "EkzBindingOperator"})
            WriteKind(pDocument, lClass);
        WriteCollections(pDocument);
        WriteKind(pDocument, "EkzThumbnail");
        WriteNodes(pDocument, nullptr);
        WriteNodeAttributes(pDocument);
    }
    WriteGenericObjects(pDocument);
    mContext.mProgress.mDefinitionsPass = true;
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
}
