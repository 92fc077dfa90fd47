// The Definitions section of version-7 files, both directions: the object types with their
// counts, the property template of each class, and the class templates the reader keeps.
#include "ekzsdk/fileio/ekz/internal/ekzrecorddefinitions.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzpropertyrecords.h"
#include "ekzsdk/fileio/ekz/ekzstatisticsekz.h"
#include "ekzsdk/fileio/ekz/internal/ekzclasstemplatemap.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddocument.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/fileio/ekzprogress.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"

#include <algorithm>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace
{
// Handles the section that lists a file's object types, their counts and their property templates.
// On reading, each type's templates become objects held in the context's ClassTemplateMap, and
// MergeWithTemplate later copies their overrides into objects that have not set their own. On
// writing, the document's objects are tallied into a KTypeDefinition, the entries are marked for
// generic writing and for templates, and WriteSection puts them out. That order is needed: the
// marks go on entries the tally has made, and the total is written ahead of the entries. The
// version-6 form takes the same path with its own class list, entry order and property records.
const int kDefinitionsVersion = 100;
// The flag bits a template may override.
const int kFlagBitCount = 23;

// Bit 3 gives the flag value 8. The callers loop from 0 to kFlagBitCount - 1, so the shift stays
// well within an int.
EkzPropertyFlags::EFlags FlagBit(int pBit)
{
    return static_cast<EkzPropertyFlags::EFlags>(1 << pBit);
}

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
        // A name the manager does not know is left out, so callers compare against valid ids alone
        // and the result may be shorter than the list of names.
        const EkzClassId lClass = pManager.FindClass(lName);
        if (lClass.IsValid())
            lClasses.push_back(lClass);
    }
    return lClasses;
}

// The test goes through Is, so a class derived from a listed one matches too. An empty list
// matches nothing.
bool IsOneOf(const EkzClassId& pClassId, const std::vector<EkzClassId>& pClasses)
{
    for (const EkzClassId& lClass : pClasses)
        if (pClassId.Is(lClass))
            return true;
    return false;
}

bool IsCharacter(const EkzObject& pObject)
{
    // The type test has to come first: it guards the static_cast on the next line.
    return pObject.Is<EkzConstraint>() &&
           static_cast<const EkzConstraint&>(pObject).GetConstraintType() == EkzConstraint::eCharacter;
}

// Calls pVisit with the type name of each "ObjectType" record of the Definitions section at the
// current level, the record begun; pVisit may enter its block.
template <typename Visit> void ForEachObjectType(EkzIO& pFile, Visit pVisit)
{
    if (!pFile.FieldReadBegin(EkzFields::kDefinitions))
        return;
    if (pFile.FieldReadBlockBegin())
    {
        // The version is read and dropped; the loop below treats all versions alike.
        pFile.FieldReadI(EkzFields::kVersion, 0);
        const int lTypes = pFile.FieldGetInstanceCount(EkzFields::kObjectType);
        for (int i = 0; i < lTypes; ++i)
        {
            // A record that did not begin must not be ended, hence the jump past FieldReadEnd.
            if (!pFile.FieldReadBegin(EkzFields::kObjectType, i))
                continue;
            // The string is this loop's own copy, taken by pVisit as a reference, so a visitor may
            // rewrite the name without touching the file's data or the next round.
            EkzString lType = pFile.FieldReadS();
            pVisit(lType);
            // Ends the record begun above. A visitor that enters the block must therefore have
            // left it again before it returns.
            pFile.FieldReadEnd();
        }
        pFile.FieldReadBlockEnd();
    }
    pFile.FieldReadEnd();
}

// The "PropertyTemplate" records of the current level into the context's template map.
void ReadPropertyTemplates(EkzReadContext& pContext)
{
    EkzIO& lFile = pContext.File();
    const int lTemplates = lFile.FieldGetInstanceCount(EkzFields::kPropertyTemplate);
    for (int j = 0; j < lTemplates; ++j)
    {
        if (!lFile.FieldReadBegin(EkzFields::kPropertyTemplate, j))
            continue;
        const EkzString lClassName = lFile.FieldReadS();
        // A class that is not registered gives an invalid id; its record is then passed over but
        // still ended below, so the next index starts from the same level.
        const EkzClassId lClass = pContext.mManager.FindClass(lClassName.Buffer());
        // Documents never have templates: their records are read by the documents section, not
        // merged.
        if (lClass.IsValid() && !lClass.Is(EkzDocument::ClassId) && lFile.FieldReadIsBlock())
        {
            const EkzString lName = lClassName + "_TemplateObject";
            // Out of the manager's list only the holder frees a template its read leaves halfway.
            EkzAutoDestroyPtr<EkzObject> lTemplate(
                pContext.mManager.CreateNewObjectFromClassId(lClass, lName.Buffer()));
            if (lTemplate)
            {
                pContext.mManager.UnregisterObject(lTemplate.Get());
                // Stays false when the block cannot be entered. A version-7 template is kept even
                // then, with the defaults of its class, while a version-6 one is freed by the
                // holder.
                bool lRead = false;
                if (lFile.FieldReadBlockBegin())
                {
                    lRead = pContext.ReadProperties(*lTemplate);
                    lFile.FieldReadBlockEnd();
                }
                // A version-6 template without a property block is not kept.
                if (lRead || !pContext.mVersion6)
                    pContext.mTemplates.AddClassId(lClass, lTemplate.Release());
            }
        }
        lFile.FieldReadEnd();
    }
}

// Tallies the savable objects of a document into mTypeDefinitions, by recursion. A nested document
// is not counted itself; its objects are added to the same tally, so the section's total covers
// all levels.
void BuildObjectDefinition(EkzWriteContext& pContext, EkzDocument* pDocument)
{
    if (!pDocument)
        return;
    // The scene's root node is left out of the counts. For a document that is no scene this is
    // null and excludes nothing.
    const EkzObject* lRoot =
        pDocument->Is<EkzScene>() ? static_cast<EkzScene*>(pDocument)->GetRootNode() : nullptr;
    // With the option off, a character is counted under the file type name of its class like other
    // objects, instead of under the character kind.
    const bool lCharacters = pContext.GetOption("Character", true);
    for (EkzObject* lObject : pContext.mIds.SourcesOf(*pDocument))
    {
        if (lObject == lRoot || !lObject->GetObjectFlags(EkzObject::eSavable))
            continue;
        if (lObject->Is<EkzDocument>())
            BuildObjectDefinition(pContext, static_cast<EkzDocument*>(lObject));
        else if (lCharacters && IsCharacter(*lObject))
            pContext.mTypeDefinitions.AddObject(EkzFields::kCharacter, lObject->GetRuntimeClassId());
        else
            pContext.mTypeDefinitions.AddObject(*lObject);
    }
}

// Decides for each tallied type whether the generic writer takes its objects and whether it gets a
// template. It must run after the tally, which creates the entries, and before the section is
// written, which reads mTemplate.
void SetObjectWriteSupport(EkzWriteContext& pContext)
{
    const EkzClassId lExclusive = pContext.mManager.FindClass("EkzCollectionExclusive");
    const std::vector<EkzClassId> lOwnWriters = FindClasses(pContext.mManager, kOwnWriters);
    const std::vector<EkzClassId> lNoTemplate = FindClasses(pContext.mManager, kNoTemplate);
    for (int i = 0; i < pContext.mTypeDefinitions.GetDefinitionCount(); ++i)
    {
        KTypeDefinitionInfo* lInfo = pContext.mTypeDefinitions.GetDefinition(i);
        const EkzClassId& lClass = lInfo->mClassId;
        // Tested ahead of the list of own writers, so this class and those derived from it go to
        // the generic writer even when they match that list as well. A class matching neither test
        // keeps the value its entry was created with.
        if (lExclusive.IsValid() && lClass.Is(lExclusive))
            lInfo->mGeneric = true;
        else if (IsOneOf(lClass, lOwnWriters))
            lInfo->mGeneric = false;
        // Independent of the choice above: a class may have a writer of its own and still get a
        // template.
        if (IsOneOf(lClass, lNoTemplate))
            lInfo->mTemplate = false;
    }
}

// The class's "PropertyTemplate" with every property of its default root, each through
// pRecord; nothing for a class whose first property is not savable.
template <typename Record>
void WriteTemplateOf(EkzWriteContext& pContext, const EkzClassId& pClassId, const char* pBlock, Record pRecord)
{
    // All the checks come before the first write, so a class without usable defaults leaves no
    // half-open or empty record in the file.
    const EkzPropertyHandle* lHandle = pClassId.GetRootClassDefaultPropertyHandle();
    if (!lHandle || !lHandle->Valid())
        return;
    const EkzProperty lRoot(*lHandle);
    const EkzProperty lFirst = lRoot.GetFirstDescendent();
    // The first property speaks for the class here; the loop below does not look at the flag again
    // and hands over each property it meets.
    if (!lFirst.IsValid() || lFirst.GetFlag(EkzPropertyFlags::eNotSavable))
        return;
    EkzIO& lFile = pContext.File();
    // The record nests twice: the class name with a block, and in it the field pBlock with a block
    // of its own that holds the property records. The four closing calls below undo these in
    // reverse order.
    lFile.FieldWriteBegin(EkzFields::kPropertyTemplate);
    lFile.FieldWriteS(pClassId.GetName());
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteBegin(pBlock);
    lFile.FieldWriteBlockBegin();
    // The walk goes through descendants at all depths, so nested properties come out as one flat
    // list of records.
    for (EkzProperty lProperty = lFirst; lProperty.IsValid(); lProperty = lRoot.GetNextDescendent(lProperty))
        pRecord(lFile, lProperty);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
}

void WritePropertyTemplate(EkzWriteContext& pContext, const EkzClassId& pClassId)
{
    WriteTemplateOf(pContext, pClassId, EkzFields::kProperties70,
                    [](EkzIO& pFile, const EkzProperty& pProperty) { EkzWritePropertyRecord(pFile, pProperty); });
}
} // namespace

// ---------------------------------------------------------------------------------------------
// ClassTemplateMap

ClassTemplateMap::ClassTemplateMap() {}

ClassTemplateMap::~ClassTemplateMap()
{
    Clear();
}

// Takes over pTemplate whatever the outcome: it is stored, or destroyed for an invalid class, a
// class already present, or a failed allocation. The caller must not use or free it afterwards
// unless it finds it again through GetTemplate. The result is false for an invalid class only; for
// a duplicate it is true and the first template stays.
bool ClassTemplateMap::AddClassId(EkzClassId pClassId, EkzObject* pTemplate)
{
    // MergeWithTemplate also remembers a class that had no entry. Without this reset, a template
    // added after such a miss would be overlooked for as long as that class stayed the last one
    // asked for.
    mLastClass = EkzClassId();
    if (!pClassId.IsValid())
    {
        if (pTemplate)
            pTemplate->Destroy(false);
        return false;
    }
    if (mMap.Find(pClassId))
    {
        if (pTemplate)
            pTemplate->Destroy(false);
        return true;
    }
    // The map owns the entry, and the entry the template, once inserted; until then both are
    // let go here when memory runs out.
    Entry* lEntry = nullptr;
    try
    {
        lEntry = EkzNew<Entry>();
        // From here the entry points at the template but does not free it; that is why the handler
        // below lets go of the two separately.
        lEntry->mTemplate = pTemplate;
        mMap.Insert(pClassId, lEntry);
    }
    catch (const std::bad_alloc&)
    {
        EkzDelete(lEntry);
        if (pTemplate)
            pTemplate->Destroy(false);
        // Passed on, so the caller learns that the template is gone rather than taking the class
        // for registered.
        throw;
    }
    return true;
}

// Null both for a class without an entry and for an entry added with a null template. The map
// keeps ownership of what it returns, and Clear makes the pointer invalid.
EkzObject* ClassTemplateMap::GetTemplate(const EkzClassId& pClassId) const
{
    const auto* lRecord = mMap.Find(pClassId);
    return lRecord ? lRecord->GetValue()->mTemplate : nullptr;
}

// Looks at the same kFlagBitCount bits that a merge copies, and stops at the first modified one.
bool ClassTemplateMap::HasModifiedFlags(const EkzProperty& pProperty)
{
    for (int i = 0; i < kFlagBitCount; ++i)
    {
        if (pProperty.ModifiedFlag(FlagBit(i)))
            return true;
    }
    return false;
}

// Boils a template down to the properties that override something, so that merging many objects of
// one class does not walk the whole template each time. The caller has checked that mTemplate is
// not null. The list is built once per entry; changes made to the template after its first merge
// are not picked up.
void ClassTemplateMap::FindItems(Entry& pEntry)
{
    // Kept apart from the list itself, as a template with no overrides has an empty list and would
    // otherwise be walked again for each object.
    pEntry.mItemsKnown = true;
    const EkzProperty& lRoot = pEntry.mTemplate->RootProperty;
    for (EkzProperty lFrom = lRoot.GetFirstDescendent(); lFrom.IsValid();
         lFrom = lRoot.GetNextDescendent(lFrom))
    {
        MergeItem lItem;
        lItem.mSetValue = lFrom.GetValueInheritType() == EkzPropertyFlags::eOverride;
        lItem.mFlags = 0;
        for (int i = 0; i < kFlagBitCount; ++i)
        {
            // One mask bit per modified flag: with bits 0 and 3 modified, mFlags is 1 | 8 = 9. The
            // mask says which flags to copy, not their values; those are read from mFrom at merge
            // time.
            if (lFrom.ModifiedFlag(FlagBit(i)))
                lItem.mFlags |= 1u << i;
        }
        if (!lItem.mSetValue && lItem.mFlags == 0)
            continue;
        lItem.mFrom = lFrom;
        lItem.mName = lFrom.GetHierarchicalName();
        const EkzProperty lParent = lFrom.GetParent();
        // An empty parent name stands for the root, which lets the merge attach a top-level
        // property without a lookup.
        if (lParent.IsValid() && lParent != lRoot)
            lItem.mParentName = lParent.GetHierarchicalName();
        pEntry.mItems.push_back(lItem);
    }
}

// Fills in what the object has not set itself from the template of its exact runtime class. True
// means that the class has a template, even one with nothing to give; false means there was
// nothing to merge from. When given, pValuesSet collects the ids of existing properties whose
// value was copied; properties created here are not reported.
bool ClassTemplateMap::MergeWithTemplate(EkzObject* pObject, std::vector<int>* pValuesSet) const
{
    if (!pObject)
        return false;
    const EkzClassId lClass = pObject->GetRuntimeClassId();
    if (!lClass.IsValid())
        return false;
    // Objects of one class often come in a row, so the last lookup is kept, a miss included.
    // AddClassId and Clear reset mLastClass; as lClass is valid at this point, it cannot equal
    // that reset value and the stale mLastEntry is not used.
    if (lClass != mLastClass)
    {
        const auto* lRecord = mMap.Find(lClass);
        mLastEntry = lRecord ? lRecord->GetValue() : nullptr;
        mLastClass = lClass;
    }
    Entry* lEntry = mLastEntry;
    if (!lEntry || !lEntry->mTemplate)
        return false;
    if (!lEntry->mItemsKnown)
        FindItems(*lEntry);
    // Leaves before BeginCreateOrFindProperty, so that no begin is left without its end.
    if (lEntry->mItems.empty())
        return true;

    EkzProperty& lRoot = pObject->RootProperty;
    // Paired with the EndCreateOrFindProperty after the loop. The loop body may continue but must
    // not return, or the pair would be broken.
    lRoot.BeginCreateOrFindProperty();
    for (const MergeItem& lItem : lEntry->mItems)
    {
        const EkzProperty& lFrom = lItem.mFrom;
        EkzProperty lTo = lRoot.FindHierarchical(lItem.mName.Buffer(), true);
        if (lTo.IsValid())
        {
            // A value the object already carries wins over the template's.
            if (lItem.mSetValue && !lTo.Modified())
            {
                lTo.CopyValue(lFrom);
                if (pValuesSet)
                    pValuesSet->push_back(lTo.GetPropertyHandle().GetId());
            }
            // Flags are settled one by one, apart from the value. With a mask of 9 and bit 3
            // already modified on the object, bit 0 alone is taken over. A zero mask ends the loop
            // at once.
            for (int i = 0; lItem.mFlags && i < kFlagBitCount; ++i)
            {
                if ((lItem.mFlags & (1u << i)) && !lTo.ModifiedFlag(FlagBit(i)))
                    lTo.ModifyFlag(FlagBit(i), lFrom.GetFlag(FlagBit(i)));
            }
            continue;
        }
        // A property only the template has, such as a user property.
        EkzProperty lParent = lRoot;
        // The parent is looked up in the object, where an earlier item of this same loop may have
        // just created it.
        if (!lItem.mParentName.IsEmpty())
            lParent = lRoot.FindHierarchical(lItem.mParentName.Buffer(), true);
        // Without its parent the property has no place in the object and is skipped; the remaining
        // items still go ahead.
        if (!lParent.IsValid())
            continue;
        // The value is copied whether or not mSetValue is set, since a property made here has no
        // value of the object's own to protect.
        EkzProperty lCreated = EkzProperty::CreateFrom(lParent, lFrom, false);
        if (lCreated.IsValid())
            lCreated.CopyValue(lFrom);
    }
    lRoot.EndCreateOrFindProperty();
    return true;
}

void ClassTemplateMap::Clear()
{
    // The remembered entry is about to be deleted. With an invalid last class, the next merge has
    // to look its class up again instead of following the old pointer.
    mLastClass = EkzClassId();
    for (auto lIter = mMap.Begin(); lIter != mMap.End(); ++lIter)
    {
        Entry* lEntry = lIter->GetValue();
        // The entry does not free its template, so the template goes first, while the pointer to
        // it can still be read.
        if (lEntry->mTemplate)
            lEntry->mTemplate->Destroy(false);
        EkzDelete(lEntry);
    }
    mMap.Clear();
}

// ---------------------------------------------------------------------------------------------
// KTypeDefinition

KTypeDefinition::~KTypeDefinition()
{
    // mInfos owns the descriptions; mByName points at the same ones and must not free them.
    for (KTypeDefinitionInfo* lInfo : mInfos)
        EkzDelete(lInfo);
}

// Counts one object under a type name. Three calls with "Model" and one with "Video" leave two
// descriptions, with counts 3 and 1, and an object count of 4. A null or empty name is refused and
// changes no count.
bool KTypeDefinition::AddObject(const char* pName, const EkzClassId& pClassId)
{
    if (!pName || !*pName)
        return false;
    auto lFound = mByName.find(pName);
    if (lFound != mByName.end())
        ++lFound->second->mCount;
    else
    {
        // The list owns the description once it is in; until then the holder does.
        EkzAutoDeletePtr<KTypeDefinitionInfo> lInfo(EkzNew<KTypeDefinitionInfo>());
        // The class of the first object met under the name stands for the whole entry; later calls
        // raise the count and leave the class as it is.
        lInfo->mClassId = pClassId;
        lInfo->mName = pName;
        lInfo->mCount = 1;
        mInfos.push_back(lInfo.Get());
        mByName.emplace(pName, lInfo.Release());
    }
    ++mObjectCount;
    return true;
}

bool KTypeDefinition::AddObject(const EkzObject& pObject)
{
    const EkzClassId lClass = pObject.GetRuntimeClassId();
    // The key is the file type name, so different classes that share one name fall into one entry.
    return AddObject(lClass.GetEkzFileTypeName(true), lClass);
}

KTypeDefinitionInfo* KTypeDefinition::GetDefinition(int pIndex) const
{
    // An index outside the list gives null rather than reading past it.
    return pIndex >= 0 && pIndex < GetDefinitionCount() ? mInfos[static_cast<size_t>(pIndex)] : nullptr;
}

KTypeDefinitionInfo* KTypeDefinition::GetDefinitionFromName(const char* pName) const
{
    if (!pName)
        return nullptr;
    auto lFound = mByName.find(pName);
    return lFound == mByName.end() ? nullptr : lFound->second;
}

// Reorders the list that fixes the order of entries in the file. The name map holds pointers, not
// positions, and stays valid. An unknown name does nothing.
void KTypeDefinition::MoveDefinition(const char* pName, int pPosition)
{
    KTypeDefinitionInfo* lInfo = GetDefinitionFromName(pName);
    if (!lInfo)
        return;
    mInfos.erase(std::find(mInfos.begin(), mInfos.end(), lInfo));
    // The position counts in the list with the entry already taken out; a negative one, or one
    // past the end, means the end. From A, B, C, D, moving C to 0 gives C, A, B, D, and moving A
    // to -1 in the first list gives B, C, D, A.
    const size_t lAt = pPosition < 0 ? mInfos.size() : std::min(static_cast<size_t>(pPosition), mInfos.size());
    mInfos.insert(mInfos.begin() + static_cast<std::ptrdiff_t>(lAt), lInfo);
}

// Brings the tally back to empty. Pointers obtained from GetDefinition or GetDefinitionFromName
// are invalid afterwards.
void KTypeDefinition::Clear()
{
    for (KTypeDefinitionInfo* lInfo : mInfos)
        EkzDelete(lInfo);
    mInfos.clear();
    mByName.clear();
    mObjectCount = 0;
}

// ---------------------------------------------------------------------------------------------
// Definitions

bool EkzDefinitionsRecord::Read(EkzReadContext& pContext, std::vector<EkzString>& pTypeList)
{
    if (!pContext.mFile)
        return true;
    EkzIO& lFile = pContext.File();
    // The types listed so far, looked up in a set: a file may list very many.
    std::set<std::string> lListed;
    // Names the caller passes in count as listed, so they are neither added again nor have their
    // templates read.
    for (const EkzString& lType : pTypeList)
        lListed.insert(lType.Buffer());
    ForEachObjectType(lFile,
                      [&](EkzString& pType)
                      {
                          // Characters are stored as constraint records.
                          if (pType == EkzFields::kCharacter)
                              pType = EkzFields::kConstraint;
                          // A repeated type is dropped together with its templates. After the
                          // renaming above, "Character" followed by "Constraint" gives a single
                          // "Constraint", with the templates of the first of the two records.
                          if (!lListed.insert(pType.Buffer()).second)
                              return;
                          pTypeList.push_back(pType);
                          if (lFile.FieldReadBlockBegin())
                          {
                              ReadPropertyTemplates(pContext);
                              lFile.FieldReadBlockEnd();
                          }
                      });
    return true;
}

void EkzDefinitionsRecord::ReadStatistics(EkzReadContext& pContext, EkzStatisticsEkz& pStatistics)
{
    // Declared before the section is opened, so it is destroyed on the early return too, and
    // otherwise after the section has been closed.
    const EkzReadSectionRestore lSection(pContext.mFile);
    if (!pContext.mFile || !pContext.mFile->ProjectOpenMainSection())
        return;
    EkzIO& lFile = pContext.File();
    ForEachObjectType(lFile,
                      [&](EkzString& pType)
                      {
                          // A type without a block is still reported, with a count of 0. Unlike
                          // Read, this passes names on as stored: characters keep their own kind
                          // and a repeated type is added each time.
                          int lCount = 0;
                          if (lFile.FieldReadBlockBegin())
                          {
                              lCount = lFile.FieldReadI(EkzFields::kCount, 0);
                              lFile.FieldReadBlockEnd();
                          }
                          pStatistics.AddItem(pType, lCount);
                      });
    // Closing the section puts its top level back at the start.
    lFile.ProjectCloseSection();
}

// Gives the index of the first match, or -1, which the callers must tell apart from index 0.
int EkzDefinitionsRecord::FindString(const EkzString& pString, std::vector<EkzString>& pList)
{
    for (size_t i = 0; i < pList.size(); ++i)
    {
        if (pList[i] == pString)
            return static_cast<int>(i);
    }
    return -1;
}

// Sorts the type list in place, leaving the types named in neither table in their relative order.
// The list Clip, Model, Constraint becomes Model, Clip, Constraint after the first loop and Model,
// Constraint, Clip after the second.
void EkzDefinitionsRecord::OrderTypeInfoSection(std::vector<EkzString>& pTypeList)
{
    static const char* const sFront[] = {"Video",    "Texture", "ProceduralTexture",
                                         "Material", "Model",   "NodeAttribute"};
    static const char* const sBack[] = {"Constraint", "TimelineX", "TimelineXTrack", "Clip", "Folder"};
    // Each type found goes to the very front, ahead of those moved before it, so the table ends up
    // reversed: NodeAttribute first if present, then Model, and Video last of the group.
    for (const char* lType : sFront)
    {
        const int lIndex = FindString(lType, pTypeList);
        // Index 0 is in place already and -1 means absent; neither needs a move.
        if (lIndex > 0)
            std::rotate(pTypeList.begin(), pTypeList.begin() + lIndex, pTypeList.begin() + lIndex + 1);
    }
    // Each type found goes to the very end, so this table keeps its own order, with Folder last if
    // present.
    for (const char* lType : sBack)
    {
        const int lIndex = FindString(lType, pTypeList);
        if (lIndex >= 0 && lIndex < static_cast<int>(pTypeList.size()) - 1)
            std::rotate(pTypeList.begin() + lIndex, pTypeList.begin() + lIndex + 1, pTypeList.end());
    }
}

namespace
{
// The section of the built definitions, both forms: an "ObjectType" per kind with its count and
// what pTemplate writes of it, then one for the plug-ins' parameters when there are plug-ins.
template <typename Template> void WriteSection(EkzWriteContext& pContext, Template pTemplate)
{
    EkzIO& lFile = pContext.File();
    const int lPlugins = pContext.mManager.GetPluginCount();
    EkzDocumentRecord::WriteSectionComments(pContext, " Object definitions");
    lFile.FieldWriteBegin(EkzFields::kDefinitions);
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteI(EkzFields::kVersion, kDefinitionsVersion);
    // The plug-in entry adds one to the total however many plug-ins there are. With four objects
    // and two plug-ins the total is 5, while the plug-in entry written at the end has a count of
    // 2.
    lFile.FieldWriteI(EkzFields::kCount, pContext.mTypeDefinitions.GetObjectCount() + (lPlugins > 0 ? 1 : 0));
    for (int i = 0; i < pContext.mTypeDefinitions.GetDefinitionCount(); ++i)
    {
        const KTypeDefinitionInfo* lInfo = pContext.mTypeDefinitions.GetDefinition(i);
        lFile.FieldWriteBegin(EkzFields::kObjectType);
        lFile.FieldWriteS(lInfo->mName);
        lFile.FieldWriteBlockBegin();
        lFile.FieldWriteI(EkzFields::kCount, lInfo->mCount);
        // Types without a template still get their entry and count.
        if (lInfo->mTemplate)
            pTemplate(*lInfo);
        lFile.FieldWriteBlockEnd();
        lFile.FieldWriteEnd();
    }
    if (lPlugins > 0)
    {
        lFile.FieldWriteBegin(EkzFields::kObjectType);
        lFile.FieldWriteS(EkzFields::kPluginParameters);
        lFile.FieldWriteBlockBegin();
        lFile.FieldWriteI(EkzFields::kCount, lPlugins);
        lFile.FieldWriteBlockEnd();
        lFile.FieldWriteEnd();
    }
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
}
} // namespace

// Expects an empty mTypeDefinitions, as the tally adds to whatever is there. A null document
// writes nothing.
void EkzDefinitionsRecord::Write(EkzWriteContext& pContext, EkzDocument* pDocument)
{
    if (!pDocument)
        return;
    // Set for the whole of the tally and the writing, and taken back at the end, so code reached
    // from here can tell this pass from the writing of the objects.
    pContext.mProgress.mDefinitionsPass = true;
    BuildObjectDefinition(pContext, pDocument);
    // The total is known once the tally is done, so the handler cannot be told any earlier.
    if (pContext.mProgress.mHandler)
        pContext.mProgress.mHandler->SetTotal(static_cast<float>(pContext.mTypeDefinitions.GetObjectCount()));
    SetObjectWriteSupport(pContext);
    WriteSection(pContext,
                 [&](const KTypeDefinitionInfo& pInfo) { WritePropertyTemplate(pContext, pInfo.mClassId); });
    pContext.mProgress.mDefinitionsPass = false;
}

// ---------------------------------------------------------------------------------------------
// Version-6 definitions, written

namespace
{
// The classes a dedicated writer of the version-6 objects section writes (their derived classes
// too); the others go with the generic objects.
const char* const kOwnWriters6[] = {
    "EkzSurfaceMaterial", "EkzVideo",       "EkzTexture",        "EkzImplementation",   "EkzBindingTable",
    "EkzBindingOperator", "EkzLayeredTexture", "EkzCollection",   "EkzThumbnail",        "EkzCache",
    "EkzDocument",        "EkzGeometry",    "EkzMesh",           "EkzNurbs",            "EkzPatch",
    "EkzNurbsCurve",      "EkzBoundary",    "EkzNurbsSurface",   "EkzGeometryWeightedMap", "EkzSkin",
    "EkzCluster",         "EkzVertexCacheDeformer", "EkzConstraint", "EkzNode",         "EkzCharacter",
    "EkzCharacterPose",   "EkzControlSetPlug", "EkzPose",        "EkzNodeAttribute",    "EkzLayerContainer",
    "EkzGenericNode",     "EkzGlobalSettings", "EkzContainer",   "EkzSelectionNode"};

// The version-6 tally. Unlike BuildObjectDefinition it counts the document's info as an object and
// does not descend into nested documents, which count as single objects. It also puts the entries
// in order, as the section is written in list order.
void BuildObjectDefinition6(EkzWriteContext& pContext, EkzDocument& pDocument)
{
    KTypeDefinition& lDefinitions = pContext.mTypeDefinitions;
    if (EkzDocumentInfo* lInfo = pDocument.GetDocumentInfo())
        lDefinitions.AddObject(*lInfo);
    const EkzObject* lRoot = pDocument.Is<EkzScene>() ? static_cast<EkzScene&>(pDocument).GetRootNode() : nullptr;
    const bool lCharacters = pContext.GetOption("Character", true);
    for (EkzObject* lObject : pContext.mIds.SourcesOf(pDocument))
    {
        if (lObject == lRoot || !lObject->GetObjectFlags(EkzObject::eSavable))
            continue;
        // An attribute its node's record carries has no entry of its own.
        if (lObject->Is<EkzNodeAttribute>() &&
            static_cast<EkzNodeAttribute*>(lObject)->GetNodeCount() > 0 &&
            !EkzWriteContext::IsStorableNodeAttribute(lObject))
            continue;
        if (lCharacters && IsCharacter(*lObject))
            lDefinitions.AddObject(EkzFields::kCharacter, lObject->GetRuntimeClassId());
        else
            lDefinitions.AddObject(*lObject);
    }
    // Fixed indexes: a missing kind leaves its place to the next one.
    const char* const kFront[] = {"Model", "Material", "Texture", "Video"};
    // From Video, Cluster, Model, the first move gives Model, Video, Cluster. Material and Texture
    // are absent, and Video asked to go to 3 lands at the end: Model, Cluster, Video.
    for (int i = 0; i < 4; ++i)
        lDefinitions.MoveDefinition(kFront[i], i);
    // Each one found moves behind the one before it, so those present close the list in this
    // order.
    for (const char* lType : {"Constraint", "TimelineX", "TimelineXTrack", "Clip", "Folder"})
        lDefinitions.MoveDefinition(lType, -1);
}

void SetObjectWriteSupport6(EkzWriteContext& pContext)
{
    const EkzClassId lExclusive = pContext.mManager.FindClass("EkzCollectionExclusive");
    const std::vector<EkzClassId> lOwnWriters = FindClasses(pContext.mManager, kOwnWriters6);
    for (int i = 0; i < pContext.mTypeDefinitions.GetDefinitionCount(); ++i)
    {
        KTypeDefinitionInfo* lInfo = pContext.mTypeDefinitions.GetDefinition(i);
        const EkzClassId& lClass = lInfo->mClassId;
        // Assigned for each entry, with no default left standing: a class is generic when it is of
        // the exclusive collection kind or has no writer in the version-6 list.
        lInfo->mGeneric = (lExclusive.IsValid() && lClass.Is(lExclusive)) || !IsOneOf(lClass, lOwnWriters);
        // One switch of the write options decides for all types together; here no class is
        // excluded by name.
        lInfo->mTemplate = pContext.mVersion6.mTemplates;
    }
}

void WritePropertyTemplate6(EkzWriteContext& pContext, const EkzClassId& pClassId)
{
    const bool lAttribute = pClassId.Is(EkzNodeAttribute::ClassId);
    // Picks both the name of the block and the form of the records in it, so the two agree.
    const bool l70 = pContext.mVersion6.mProperties70;
    WriteTemplateOf(pContext, pClassId, l70 ? EkzFields::kProperties70 : "Properties60",
                    [&](EkzIO& pFile, const EkzProperty& pProperty)
                    { Ekz6WritePropertyRecord(pFile, pProperty, l70, lAttribute); });
}

// The templates of the attribute classes whose objects node records carry, each class once.
void WriteAttributeTemplates6(EkzWriteContext& pContext, EkzDocument& pDocument)
{
    std::vector<EkzClassId> lMet;
    for (EkzObject* lObject : pContext.mIds.SourcesOf(pDocument, EkzNodeAttribute::ClassId))
    {
        // The reverse of the test by which the tally leaves attributes out. Attributes with an
        // entry of their own get their template there; this finds the ones that have none.
        const bool lOwnObject = static_cast<EkzNodeAttribute*>(lObject)->GetNodeCount() == 0 ||
                                EkzWriteContext::IsStorableNodeAttribute(lObject);
        const EkzClassId lClass = lObject->GetRuntimeClassId();
        // Compared by exact class, so a derived attribute class gets its own template beside that
        // of its base.
        if (lOwnObject || std::find(lMet.begin(), lMet.end(), lClass) != lMet.end())
            continue;
        lMet.push_back(lClass);
        WritePropertyTemplate6(pContext, lClass);
    }
}
} // namespace

void EkzDefinitionsRecord::Write6(EkzWriteContext& pContext, EkzDocument& pDocument)
{
    // Starts from zero, so that counts of an earlier tally in the same context do not run into
    // this one.
    pContext.mTypeDefinitions.Clear();
    BuildObjectDefinition6(pContext, pDocument);
    if (pContext.mProgress.mHandler)
        pContext.mProgress.mHandler->SetTotal(static_cast<float>(pContext.mTypeDefinitions.GetObjectCount()));
    SetObjectWriteSupport6(pContext);

    // The attribute templates follow the first node template, once.
    bool lAttributeTemplates = false;
    // The callback runs for entries with mTemplate set, so with templates switched off the
    // attribute templates are left out as well.
    WriteSection(pContext,
                 [&](const KTypeDefinitionInfo& pInfo)
                 {
                     WritePropertyTemplate6(pContext, pInfo.mClassId);
                     // Is also accepts classes derived from the node class, hence the flag for the
                     // first one. The call comes while that type's block is still open, which
                     // places the attribute templates inside the node entry, after its own
                     // template.
                     if (pInfo.mClassId.Is(EkzNode::ClassId) && !lAttributeTemplates)
                     {
                         lAttributeTemplates = true;
                         WriteAttributeTemplates6(pContext, pDocument);
                     }
                 });
}
