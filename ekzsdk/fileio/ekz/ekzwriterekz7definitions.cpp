#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzpropertyrecords.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddocument.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz7impl.h"
#include "ekzsdk/fileio/ekzprogress.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <vector>

namespace
{
// The classes that have a record writer of their own (their derived classes too).
const char* const kOwnWriters[] = {"EkzSurfaceMaterial",
                                   "EkzVideo",
                                   "EkzTexture",
                                   "EkzImplementation",
                                   "EkzBindingTable",
                                   "EkzBindingOperator",
                                   "EkzFileTexture",
                                   "EkzLayeredTexture",
                                   "EkzProceduralTexture",
                                   "EkzCollection",
                                   "EkzSelectionNode",
                                   "EkzSelectionSet",
                                   "EkzThumbnail",
                                   "EkzCache",
                                   "EkzDocument",
                                   "EkzGeometry",
                                   "EkzMesh",
                                   "EkzNurbs",
                                   "EkzPatch",
                                   "EkzNurbsCurve",
                                   "EkzBoundary",
                                   "EkzNurbsSurface",
                                   "EkzGeometryWeightedMap",
                                   "EkzSkin",
                                   "EkzBlendShape",
                                   "EkzBlendShapeChannel",
                                   "EkzCluster",
                                   "EkzVertexCacheDeformer",
                                   "EkzConstraint",
                                   "EkzNode",
                                   "EkzCharacter",
                                   "EkzCharacterPose",
                                   "EkzControlSetPlug",
                                   "EkzPose",
                                   "EkzNodeAttribute",
                                   "EkzLayerContainer",
                                   "EkzGenericNode",
                                   "EkzGlobalSettings",
                                   "EkzDocumentInfo",
                                   "EkzAnimCurve",
                                   "EkzAnimCurveNode",
                                   "EkzAnimLayer",
                                   "EkzAnimStack",
                                   "EkzAudio",
                                   "EkzAudioLayer",
                                   "EkzContainer",
                                   "EkzSceneReference"};
// Their settings are written where they belong, not as templates.
const char* const kNoTemplate[] = {"EkzDocumentInfo", "EkzGlobalSettings", "EkzDocument"};

// The classes of those names that are registered.
template <size_t N> std::vector<EkzClassId> FindClasses(EkzManager& pManager, const char* const (&pNames)[N])
{
    std::vector<EkzClassId> lClasses;
    for (const char* lName : pNames)
    {
        const EkzClassId lClass = pManager.FindClass(lName);
        if (lClass.IsValid())
            lClasses.push_back(lClass);
    }
    return lClasses;
}

bool IsOneOf(const EkzClassId& pClassId, const std::vector<EkzClassId>& pClasses)
{
    for (const EkzClassId& lClass : pClasses)
        if (pClassId.Is(lClass))
            return true;
    return false;
}

bool IsCharacter(const EkzObject& pObject)
{
    return pObject.Is<EkzConstraint>() &&
           static_cast<const EkzConstraint&>(pObject).GetConstraintType() == EkzConstraint::eCharacter;
}
} // namespace

KTypeDefinition::~KTypeDefinition()
{
    for (KTypeDefinitionInfo* lInfo : mInfos)
        EkzDelete(lInfo);
}

bool KTypeDefinition::AddObject(const char* pName, const EkzClassId& pClassId)
{
    if (!pName || !*pName)
        return false;
    auto lFound = mByName.find(pName);
    if (lFound != mByName.end())
        ++lFound->second->mCount;
    else
    {
        KTypeDefinitionInfo* lInfo = EkzNew<KTypeDefinitionInfo>();
        lInfo->mClassId = pClassId;
        lInfo->mName = pName;
        lInfo->mCount = 1;
        mInfos.push_back(lInfo);
        mByName.emplace(pName, lInfo);
    }
    ++mObjectCount;
    return true;
}

bool KTypeDefinition::AddObject(const EkzObject& pObject)
{
    const EkzClassId lClass = pObject.GetRuntimeClassId();
    return AddObject(lClass.GetEkzFileTypeName(true), lClass);
}

KTypeDefinitionInfo* KTypeDefinition::GetDefinition(int pIndex) const
{
    return pIndex >= 0 && pIndex < GetDefinitionCount() ? mInfos[static_cast<size_t>(pIndex)] : nullptr;
}

KTypeDefinitionInfo* KTypeDefinition::GetDefinitionFromName(const char* pName) const
{
    if (!pName)
        return nullptr;
    auto lFound = mByName.find(pName);
    return lFound == mByName.end() ? nullptr : lFound->second;
}

void EkzWriterEkz7_Impl::BuildObjectDefinition(EkzDocument* pDocument)
{
    if (!pDocument)
        return;
    const EkzObject* lRoot =
        pDocument->Is<EkzScene>() ? static_cast<EkzScene*>(pDocument)->GetRootNode() : nullptr;
    const bool lCharacters = mContext.GetOption("Character", true);
    for (EkzObject* lObject : mContext.mIds.SourcesOf(*pDocument))
    {
        if (lObject == lRoot || !lObject->GetObjectFlags(EkzObject::eSavable))
            continue;
        if (lObject->Is<EkzDocument>())
            BuildObjectDefinition(static_cast<EkzDocument*>(lObject));
        else if (lCharacters && IsCharacter(*lObject))
            mContext.mTypeDefinitions.AddObject("Character", lObject->GetRuntimeClassId());
        else
            mContext.mTypeDefinitions.AddObject(*lObject);
    }
}

void EkzWriterEkz7_Impl::SetObjectWriteSupport()
{
    const EkzClassId lExclusive = mContext.mManager.FindClass("EkzCollectionExclusive");
    const std::vector<EkzClassId> lOwnWriters = FindClasses(mContext.mManager, kOwnWriters);
    const std::vector<EkzClassId> lNoTemplate = FindClasses(mContext.mManager, kNoTemplate);
    for (int i = 0; i < mContext.mTypeDefinitions.GetDefinitionCount(); ++i)
    {
        KTypeDefinitionInfo* lInfo = mContext.mTypeDefinitions.GetDefinition(i);
        const EkzClassId& lClass = lInfo->mClassId;
        if (lExclusive.IsValid() && lClass.Is(lExclusive))
            lInfo->mGeneric = true;
        else if (IsOneOf(lClass, lOwnWriters))
            lInfo->mGeneric = false;
        if (IsOneOf(lClass, lNoTemplate))
            lInfo->mTemplate = false;
    }
}

void EkzWriterEkz7_Impl::WriteObjectDefinition(EkzDocument* pDocument)
{
    if (!pDocument)
        return;
    mContext.mProgress.mDefinitionsPass = true;
    BuildObjectDefinition(pDocument);
    if (mContext.mProgress.mHandler)
        mContext.mProgress.mHandler->SetTotal(static_cast<float>(mContext.mTypeDefinitions.GetObjectCount()));
    SetObjectWriteSupport();

    const int lPlugins = mContext.mManager.GetPluginCount();
    EkzDocumentRecord::WriteSectionComments(mContext, " Object definitions");
    mContext.mFile->FieldWriteBegin("Definitions");
    mContext.mFile->FieldWriteBlockBegin();
    mContext.mFile->FieldWriteI("Version", 100);
    mContext.mFile->FieldWriteI("Count", mContext.mTypeDefinitions.GetObjectCount() + (lPlugins > 0 ? 1 : 0));
    for (int i = 0; i < mContext.mTypeDefinitions.GetDefinitionCount(); ++i)
    {
        const KTypeDefinitionInfo* lInfo = mContext.mTypeDefinitions.GetDefinition(i);
        mContext.mFile->FieldWriteBegin("ObjectType");
        mContext.mFile->FieldWriteS(lInfo->mName);
        mContext.mFile->FieldWriteBlockBegin();
        mContext.mFile->FieldWriteI("Count", lInfo->mCount);
        if (lInfo->mTemplate)
            WritePropertyTemplate(lInfo->mClassId);
        mContext.mFile->FieldWriteBlockEnd();
        mContext.mFile->FieldWriteEnd();
    }
    if (lPlugins > 0)
    {
        mContext.mFile->FieldWriteBegin("ObjectType");
        mContext.mFile->FieldWriteS("PluginParameters");
        mContext.mFile->FieldWriteBlockBegin();
        mContext.mFile->FieldWriteI("Count", lPlugins);
        mContext.mFile->FieldWriteBlockEnd();
        mContext.mFile->FieldWriteEnd();
    }
    mContext.mFile->FieldWriteBlockEnd();
    mContext.mFile->FieldWriteEnd();
    mContext.mProgress.mDefinitionsPass = false;
}

void EkzWriterEkz7_Impl::WritePropertyTemplate(const EkzClassId& pClassId)
{
    const EkzPropertyHandle* lHandle = pClassId.GetRootClassDefaultPropertyHandle();
    if (!lHandle || !lHandle->Valid())
        return;
    const EkzProperty lRoot(*lHandle);
    const EkzProperty lFirst = lRoot.GetFirstDescendent();
    if (!lFirst.IsValid() || lFirst.GetFlag(EkzPropertyFlags::eNotSavable))
        return;
    mContext.mFile->FieldWriteBegin("PropertyTemplate");
    mContext.mFile->FieldWriteS(pClassId.GetName());
    mContext.mFile->FieldWriteBlockBegin();
    mContext.mFile->FieldWriteBegin("Properties70");
    mContext.mFile->FieldWriteBlockBegin();
    for (EkzProperty lProperty = lFirst; lProperty.IsValid(); lProperty = lRoot.GetNextDescendent(lProperty))
        EkzWritePropertyRecord(*mContext.mFile, lProperty);
    mContext.mFile->FieldWriteBlockEnd();
    mContext.mFile->FieldWriteEnd();
    mContext.mFile->FieldWriteBlockEnd();
    mContext.mFile->FieldWriteEnd();
}
