/*
 * Writes the Objects section of a version-7 file as a series of passes, one class after another,
 * with the objects of a pass ordered by how deep their reference chain is. WriteObjectsSection
 * opens the section and chooses one sequence of passes for scenes and another for other documents.
 * An ordinary pass runs through WriteEkzObjects, which gathers with CollectObjectsByDepth and
 * hands savable objects to WriteEkzObject; generic objects, weighted maps, collections and a
 * scene's nodes have loops of their own because they filter differently. The context's cancel flag
 * is tested between objects and between passes, and the section is closed even after a cancel.
 */
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordtable.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz7impl.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddocument.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordobject.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordsettings.h"
#include "ekzsdk/scene/ekzcontainer.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzgenericnode.h"
#include "ekzsdk/scene/geometry/ekzgeometrybase.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"

#include <algorithm>

// Counts the steps along GetReferenceTo. A null object or one that refers to nothing has depth 0;
// if A refers to B and B to C, then C has 0, B has 1 and A has 2.
int EkzWriterEkz7_Impl::ComputeReferenceDepth(const EkzObject* pObject)
{
    int lDepth = 0;
    // A chain never holds more objects than exist; the bound only guards against a cycle.
    for (const EkzObject* lAt = pObject ? pObject->GetReferenceTo() : nullptr; lAt && lDepth < (1 << 20);
         lAt = lAt->GetReferenceTo())
        ++lDepth;
    return lDepth;
}

// Appends to pArray and then sorts the whole array, so a referenced object comes before those that
// refer to it. The recursion into sub-documents sorts at each level, and the outermost call
// settles the final order: depths 0, 1 from the document and 0 from a sub-document end up as 0, 0,
// 1, with the document's own 0 in front.
void EkzWriterEkz7_Impl::CollectObjectsByDepth(EkzDocument* pDocument, const EkzClassId& pClassId,
                                               std::vector<KReferenceDepth>& pArray, ECollectPolicy pPolicy,
                                               const EkzObject* pExcept)
{
    if (!pDocument || !pClassId.IsValid())
        return;
    for (EkzObject* lObject : mContext.mIds.SourcesOf(*pDocument, pClassId))
    {
        if (pPolicy == eCollectExcept && lObject == pExcept)
            continue;
        // Under this policy the savable flag is tested while collecting; with the other policies
        // that test is left to the caller.
        if (pPolicy == eCollectGenericObject)
        {
            if (!lObject->GetObjectFlags(EkzObject::eSavable))
                continue;
            const KTypeDefinitionInfo* lInfo = mContext.mTypeDefinitions.GetDefinitionFromName(
                lObject->GetRuntimeClassId().GetEkzFileTypeName(true));
            // An object whose type has no definition, or one not marked generic, is not taken.
            if (!lInfo || !lInfo->mGeneric)
                continue;
        }
        pArray.push_back({lObject, ComputeReferenceDepth(lObject)});
    }
    // A document can turn up among its own sources, and following it there would recurse without
    // end.
    for (EkzObject* lDocument : mContext.mIds.SourcesOf(*pDocument, EkzDocument::ClassId))
        if (lDocument != pDocument)
            CollectObjectsByDepth(static_cast<EkzDocument*>(lDocument), pClassId, pArray, pPolicy, pExcept);
    // Equal depths keep their order: a document's objects before those of its sub-documents.
    std::stable_sort(pArray.begin(), pArray.end(),
                     [](const KReferenceDepth& pA, const KReferenceDepth& pB)
                     { return pA.mDepth < pB.mDepth; });
}

bool EkzWriterEkz7_Impl::WriteEkzObject(EkzObject& pObject)
{
    // The record of the object's kind, else the generic object record.
    if (const EkzRecordRow* lRow = EkzRecordTable::FindWriter(pObject))
        return lRow->mWrite(mContext, pObject);
    return EkzObjectRecord::Write(mContext, pObject);
}

// False means that nothing was attempted, because of a null document or an earlier cancel. A
// cancel halfway through or a record that fails still gives true.
bool EkzWriterEkz7_Impl::WriteEkzObjects(EkzDocument* pDocument, const EkzClassId& pClassId)
{
    if (mContext.mProgress.mCancelled || !pDocument)
        return false;
    std::vector<KReferenceDepth> lObjects;
    CollectObjectsByDepth(pDocument, pClassId, lObjects, eCollectAll);
    for (const KReferenceDepth& lEntry : lObjects)
    {
        if (mContext.mProgress.mCancelled)
            break;
        // The result is ignored on purpose of the pass as a whole: one failing record does not
        // keep the remaining objects out.
        if (lEntry.mObject->GetObjectFlags(EkzObject::eSavable))
            WriteEkzObject(*lEntry.mObject);
    }
    return true;
}

// With pAll the root node is written like any other node; without it the root is left out. In the
// second form the first record that fails ends the loop, yet the result is still true.
bool EkzWriterEkz7_Impl::WriteNodes(EkzScene& pScene, bool pAll)
{
    if (pAll)
        return WriteEkzObjects(&pScene, EkzNode::ClassId);
    std::vector<KReferenceDepth> lNodes;
    CollectObjectsByDepth(&pScene, EkzNode::ClassId, lNodes, eCollectExcept, pScene.GetRootNode());
    for (const KReferenceDepth& lEntry : lNodes)
    {
        if (mContext.mProgress.mCancelled)
            break;
        if (!WriteEkzObject(*lEntry.mObject))
            break;
    }
    return true;
}

// Returns false if the write was cancelled at any point up to the end of the passes, unlike
// WriteEkzObjects, which reports only a cancel it met on entry.
bool EkzWriterEkz7_Impl::WriteAnimObjects(EkzDocument* pDocument)
{
    if (mContext.mProgress.mCancelled || !pDocument)
        return false;
    for (const char* lClass :
         {"EkzAnimStack", "EkzAnimCurve", "EkzAnimCurveNode", "EkzAnimLayer", "EkzAudioLayer", "EkzAudio"})
        WriteEkzObjects(pDocument, mContext.mManager.FindClass(lClass));
    return !mContext.mProgress.mCancelled;
}

void EkzWriterEkz7_Impl::WriteGenericObjects(EkzDocument* pDocument)
{
    std::vector<KReferenceDepth> lObjects;
    CollectObjectsByDepth(pDocument, EkzObject::ClassId, lObjects, eCollectGenericObject);
    // No savable test is needed in this loop, since the collecting policy has already applied it.
    for (const KReferenceDepth& lEntry : lObjects)
    {
        if (mContext.mProgress.mCancelled)
            break;
        WriteEkzObject(*lEntry.mObject);
    }
}

void EkzWriterEkz7_Impl::WriteAllGeometryWeightedMaps(EkzDocument* pDocument)
{
    if (!pDocument)
        return;
    std::vector<KReferenceDepth> lMaps;
    CollectObjectsByDepth(pDocument, EkzGeometryWeightedMap::ClassId, lMaps, eCollectAll);
    // Unlike the other kinds, a map goes into the file whatever its flags say.
    for (const KReferenceDepth& lEntry : lMaps)
    {
        if (mContext.mProgress.mCancelled)
            break;
        WriteEkzObject(*lEntry.mObject);
    }
}

void EkzWriterEkz7_Impl::WriteCollections(EkzDocument* pDocument)
{
    // Documents, animation stacks and layers, and selection sets are collections with records of
    // their own; exclusive collections go with the generic objects.
    std::vector<EkzClassId> lOwnRecords;
    for (const char* lClass : {"EkzDocument", "EkzAnimStack", "EkzAnimLayer", "EkzAudioLayer",
                               "EkzSelectionSet", "EkzCollectionExclusive"})
        lOwnRecords.push_back(mContext.mManager.FindClass(lClass));
    std::vector<KReferenceDepth> lObjects;
    CollectObjectsByDepth(pDocument, mContext.mManager.FindClass("EkzCollection"), lObjects, eCollectAll);
    for (const KReferenceDepth& lEntry : lObjects)
    {
        if (mContext.mProgress.mCancelled)
            break;
        EkzObject* lObject = lEntry.mObject;
        bool lOwn = false;
        for (const EkzClassId& lClass : lOwnRecords)
            lOwn = lOwn || lObject->GetClassId().Is(lClass);
        // The class test comes on top of the flag: a savable object of one of the listed classes
        // is still passed over.
        if (!lOwn && lObject->GetObjectFlags(EkzObject::eSavable))
            WriteEkzObject(*lObject);
    }
}

void EkzWriterEkz7_Impl::WriteObjectsSection(EkzDocument* pDocument)
{
    if (!pDocument)
        return;
    EkzDocumentRecord::WriteSectionComments(mContext, " Object properties");
    mContext.mFile->FieldWriteBegin("Objects");
    mContext.mFile->FieldWriteBlockBegin();
    // Looks the class up by name and runs one ordinary pass, or does nothing once the write is
    // cancelled.
    auto lPass = [&](const char* pClass)
    {
        if (!mContext.mProgress.mCancelled)
            WriteEkzObjects(pDocument, mContext.mManager.FindClass(pClass));
    };
    if (pDocument->Is<EkzScene>())
    {
        EkzScene& lScene = static_cast<EkzScene&>(*pDocument);
        // Plug-ins write inside the open Objects block, ahead of the records of the scene itself.
        if (!mContext.mProgress.mCancelled)
            mContext.mWriter.PluginsWrite(*mContext.mFile, true);
        // Plug-ins may change the options.
        mContext.mOptions.mModel = -1;
        // Attributes and weighted maps depend on the model option; the nodes below are written
        // either way.
        if (mContext.WritesModels())
        {
            lPass("EkzNodeAttribute");
            if (!mContext.mProgress.mCancelled)
                WriteAllGeometryWeightedMaps(pDocument);
        }
        if (!mContext.mProgress.mCancelled && lScene.GetRootNode())
            WriteNodes(lScene, false);
        for (const char* lClass :
             {"EkzGenericNode", "EkzPose", "EkzSurfaceMaterial", "EkzSkin", "EkzCluster",
              "EkzVertexCacheDeformer", "EkzBlendShape", "EkzBlendShapeChannel", "EkzVideo", "EkzFileTexture",
              "EkzCache", "EkzImplementation", "EkzBindingTable", "EkzBindingOperator", "EkzLayeredTexture",
              "EkzProceduralTexture"})
            lPass(lClass);
        if (mContext.GetOption("Character", true))
        {
            lPass("EkzCharacterPose");
            lPass("EkzControlSetPlug");
        }
        for (const char* lClass :
             {"EkzContainer", "EkzSelectionNode", "EkzSelectionSet", "EkzSceneReference"})
            lPass(lClass);
        // Either option is enough: with Constraint off and Character on, constraints are still
        // written.
        if (mContext.GetOption("Constraint", true) || mContext.GetOption("Character", true))
            lPass("EkzConstraint");
        if (!mContext.mProgress.mCancelled)
            WriteAnimObjects(pDocument);
    }
    else
    {
        for (const char* lClass :
             {"EkzSurfaceMaterial", "EkzVideo", "EkzFileTexture", "EkzImplementation", "EkzBindingTable",
              "EkzBindingOperator", "EkzLayeredTexture", "EkzProceduralTexture"})
            lPass(lClass);
        if (!mContext.mProgress.mCancelled)
            WriteCollections(pDocument);
        // Nodes take the ordinary pass here, so no root node is singled out as it is for a scene.
        for (const char* lClass : {"EkzThumbnail", "EkzNodeAttribute", "EkzNode"})
            lPass(lClass);
        if (!mContext.mProgress.mCancelled)
            WriteAnimObjects(pDocument);
    }
    int lMajor = 0, lMinor = 0, lRevision = 0;
    EkzIO::ProjectConvertVersionNumber(mContext.mFile->ProjectGetSectionVersion(0), lMajor, lMinor,
                                       lRevision);
    // The global settings go into this section only when the minor number of the section version
    // is 0.
    if (lMinor == 0 && !mContext.mProgress.mCancelled)
        EkzGlobalSettingsRecord::WriteOf(mContext, *pDocument);
    if (!mContext.mProgress.mCancelled)
        WriteGenericObjects(pDocument);
    // Reached after a cancel as well, so the block and field opened at the top are balanced in
    // every case past the null check.
    mContext.mFile->FieldWriteBlockEnd();
    mContext.mFile->FieldWriteEnd();
}
