// The version-7 reader's Definitions section: the object types in reading order, the per-type
// statistics, and the property template of each class.
#include "ekzsdk/fileio/ekz/internal/ekzreaderekz7impl.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/fileio/ekz/ekzstatisticsekz.h"
#include "ekzsdk/scene/ekzdocument.h"

#include <set>
#include <string>

namespace
{
// The flag bits a template may override.
const int kFlagBitCount = 23;

EkzPropertyFlags::EFlags FlagBit(int pBit)
{
    // Bit 0 gives 1 and bit 22, the last one used, gives 4194304, so the shift stays well inside
    // an int.
    return static_cast<EkzPropertyFlags::EFlags>(1 << pBit);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// ClassTemplateMap

ClassTemplateMap::ClassTemplateMap() {}

ClassTemplateMap::~ClassTemplateMap()
{
    Clear();
}

bool ClassTemplateMap::AddClassId(EkzClassId pClassId, EkzObject* pTemplate)
{
    // The map takes over the template in every case, including those where it is not stored: it is
    // destroyed here, and the caller must not use it after the call.
    if (!pClassId.IsValid())
    {
        if (pTemplate)
            pTemplate->Destroy(false);
        return false;
    }
    // The first template of a class wins. A second one is discarded, yet the result is true
    // because the class is in the map.
    if (mMap.Find(pClassId))
    {
        if (pTemplate)
            pTemplate->Destroy(false);
        return true;
    }
    Entry* lEntry = EkzNew<Entry>();
    lEntry->mTemplate = pTemplate;
    mMap.Insert(pClassId, lEntry);
    return true;
}

EkzObject* ClassTemplateMap::GetTemplate(const EkzClassId& pClassId) const
{
    const auto* lRecord = mMap.Find(pClassId);
    // Null covers both an unknown class and a class entered without a template. The map keeps
    // ownership.
    return lRecord ? lRecord->GetValue()->mTemplate : nullptr;
}

bool ClassTemplateMap::HasModifiedFlags(const EkzProperty& pProperty)
{
    for (int i = 0; i < kFlagBitCount; ++i)
    {
        if (pProperty.ModifiedFlag(FlagBit(i)))
            return true;
    }
    return false;
}

void ClassTemplateMap::FindItems(Entry& pEntry)
{
    // Set even if the walk finds nothing, so a template without overrides is not walked again for
    // each object. The entry must have a template, which MergeWithTemplate checks before calling.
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
            // Each modified flag sets the bit of its own number: flags 0 and 3 give 1 + 8 = 9.
            if (lFrom.ModifiedFlag(FlagBit(i)))
                lItem.mFlags |= 1u << i;
        }
        // A property with neither its own value nor a modified flag has nothing to pass on, and
        // leaving it out keeps the list short for the merges that follow.
        if (!lItem.mSetValue && lItem.mFlags == 0)
            continue;
        lItem.mFrom = lFrom;
        lItem.mName = lFrom.GetHierarchicalName();
        const EkzProperty lParent = lFrom.GetParent();
        // The parent's name stays empty for a property directly under the root, which the merge
        // reads as the root itself.
        if (lParent.IsValid() && lParent != lRoot)
            lItem.mParentName = lParent.GetHierarchicalName();
        pEntry.mItems.push_back(lItem);
    }
}

bool ClassTemplateMap::MergeWithTemplate(EkzObject* pObject) const
{
    if (!pObject)
        return false;
    const EkzClassId lClass = pObject->GetRuntimeClassId();
    if (!lClass.IsValid())
        return false;
    const auto* lRecord = mMap.Find(lClass);
    Entry* lEntry = lRecord ? lRecord->GetValue() : nullptr;
    if (!lEntry || !lEntry->mTemplate)
        return false;
    // The list is built at the first merge for a class and reused for its later objects.
    if (!lEntry->mItemsKnown)
        FindItems(*lEntry);
    // Having nothing to merge is a success, whereas an object whose class has no template gives
    // false.
    if (lEntry->mItems.empty())
        return true;

    EkzProperty& lRoot = pObject->RootProperty;
    // Paired with the end call after the loop. The loop body uses only continue, so the end call
    // is reached whichever way an item goes.
    lRoot.BeginCreateOrFindProperty();
    for (const MergeItem& lItem : lEntry->mItems)
    {
        const EkzProperty& lFrom = lItem.mFrom;
        EkzProperty lTo = lRoot.FindHierarchical(lItem.mName.Buffer(), true);
        if (lTo.IsValid())
        {
            // What the object sets itself takes precedence: the template's value is copied only if
            // the property is unmodified, and each flag is tested separately in the same way. An
            // object with its own value can thus still receive a flag from the template.
            if (lItem.mSetValue && !lTo.Modified())
                lTo.CopyValue(lFrom);
            for (int i = 0; lItem.mFlags && i < kFlagBitCount; ++i)
            {
                if ((lItem.mFlags & (1u << i)) && !lTo.ModifiedFlag(FlagBit(i)))
                    lTo.ModifyFlag(FlagBit(i), lFrom.GetFlag(FlagBit(i)));
            }
            continue;
        }
        // A property only the template has, such as a user property.
        EkzProperty lParent = lRoot;
        if (!lItem.mParentName.IsEmpty())
            lParent = lRoot.FindHierarchical(lItem.mParentName.Buffer(), true);
        // Without the parent there is nowhere to put the property, so the item is skipped and not
        // attached to the root.
        if (!lParent.IsValid())
            continue;
        EkzProperty lCreated = EkzProperty::CreateFrom(lParent, lFrom, false);
        if (lCreated.IsValid())
            lCreated.CopyValue(lFrom);
    }
    lRoot.EndCreateOrFindProperty();
    return true;
}

void ClassTemplateMap::Clear()
{
    for (auto lIter = mMap.Begin(); lIter != mMap.End(); ++lIter)
    {
        Entry* lEntry = lIter->GetValue();
        // The template goes before its entry, since the entry holds the only pointer to it. The
        // merge items refer to the template's properties and are discarded along with the entry.
        if (lEntry->mTemplate)
            lEntry->mTemplate->Destroy(false);
        EkzDelete(lEntry);
    }
    mMap.Clear();
}

// ---------------------------------------------------------------------------------------------
// Definitions

template <typename Visit> void EkzReaderEkz7_Impl::ForEachObjectType(Visit pVisit)
{
    // The visitor runs while the type's record is open and its name already read, so it may enter
    // the record's block, but it must leave that block again before returning. It gets a local
    // copy of the name, which it is free to change.
    if (!mContext.mFile->FieldReadBegin("Definitions"))
        return;
    if (mContext.mFile->FieldReadBlockBegin())
    {
        mContext.mFile->FieldReadI("Version", 0);
        const int lTypes = mContext.mFile->FieldGetInstanceCount("ObjectType");
        for (int i = 0; i < lTypes; ++i)
        {
            if (!mContext.mFile->FieldReadBegin("ObjectType", i))
                continue;
            EkzString lType = mContext.mFile->FieldReadS();
            pVisit(lType);
            mContext.mFile->FieldReadEnd();
        }
        mContext.mFile->FieldReadBlockEnd();
    }
    mContext.mFile->FieldReadEnd();
}

void EkzReaderEkz7_Impl::ReadPropertyTemplates()
{
    const int lTemplates = mContext.mFile->FieldGetInstanceCount("PropertyTemplate");
    for (int j = 0; j < lTemplates; ++j)
    {
        if (!mContext.mFile->FieldReadBegin("PropertyTemplate", j))
            continue;
        const EkzString lClassName = mContext.mFile->FieldReadS();
        // Runs inside an object type's block. A class the manager does not know yields an invalid
        // id, and its template is skipped while the field is still ended.
        const EkzClassId lClass = mContext.mManager.FindClass(lClassName.Buffer());
        // Documents never have templates: their records are read by the documents section, not
        // merged.
        if (lClass.IsValid() && !lClass.Is(EkzDocument::ClassId) && mContext.mFile->FieldReadIsBlock())
        {
            const EkzString lName = lClassName + "_TemplateObject";
            if (EkzObject* lTemplate = mContext.mManager.CreateNewObjectFromClassId(lClass, lName.Buffer()))
            {
                // The template is only a source of defaults and is taken off the manager's
                // register; from the call to AddClassId on, the template map is responsible for
                // destroying it.
                mContext.mManager.UnregisterObject(lTemplate);
                if (mContext.mFile->FieldReadBlockBegin())
                {
                    mContext.ReadProperties(*lTemplate);
                    mContext.mFile->FieldReadBlockEnd();
                }
                mContext.mTemplates.AddClassId(lClass, lTemplate);
            }
        }
        mContext.mFile->FieldReadEnd();
    }
}

bool EkzReaderEkz7_Impl::ReadDefinitionSection(EkzDocument*, EkzArray<EkzString*>& pTypeList)
{
    if (!mContext.mFile)
        return true;
    // The types listed so far, looked up in a set: a file may list very many.
    std::set<std::string> lListed;
    for (int i = 0; i < pTypeList.GetCount(); ++i)
        lListed.insert(pTypeList[i]->Buffer());
    ForEachObjectType(
        [&](EkzString& pType)
        {
            // Characters are stored as constraint records.
            if (pType == "Character")
                pType = "Constraint";
            // The renaming comes before this test, so a file listing "Constraint" and then
            // "Character" gets one "Constraint" entry. The block of the repeated type is not
            // entered.
            if (!lListed.insert(pType.Buffer()).second)
                return;
            // The strings are allocated here and the list holds plain pointers, so whoever owns
            // the list has to free them.
            pTypeList.Add(EkzNew<EkzString>(pType));
            if (mContext.mFile->FieldReadBlockBegin())
            {
                ReadPropertyTemplates();
                mContext.mFile->FieldReadBlockEnd();
            }
        });
    return true;
}

void EkzReaderEkz7_Impl::ReadDefinitionSectionForStats()
{
    // Created before the file is checked, so statistics exist, though empty, even when the section
    // cannot be opened.
    if (!mStatistics)
        mStatistics = EkzNew<EkzStatisticsEkz>();
    if (!mContext.mFile || !mContext.mFile->ProjectOpenMainSection())
        return;
    ForEachObjectType(
        [&](EkzString& pType)
        {
            // A type without a block or without a count is still added, with 0. Names are kept as
            // stored, so "Character" is not turned into "Constraint" here.
            int lCount = 0;
            if (mContext.mFile->FieldReadBlockBegin())
            {
                lCount = mContext.mFile->FieldReadI("Count", 0);
                mContext.mFile->FieldReadBlockEnd();
            }
            mStatistics->AddItem(pType, lCount);
        });
    // Closing the section puts its top level back at the start.
    mContext.mFile->ProjectCloseSection();
}

void EkzReaderEkz7_Impl::OrderTypeInfoSection(EkzArray<EkzString*>& pTypeList)
{
    static const char* const sFront[] = {"Video",    "Texture", "ProceduralTexture",
                                         "Material", "Model",   "NodeAttribute"};
    static const char* const sBack[] = {"Constraint", "TimelineX", "TimelineXTrack", "Clip", "Folder"};
    // Each type found is moved to the very front, so the last name in the table ends up first:
    // NodeAttribute, Model, Material and so on, with Video last. An index of 0 needs no move.
    for (const char* lType : sFront)
    {
        const int lIndex = FindString(lType, pTypeList);
        if (lIndex > 0)
        {
            EkzString* lEntry = pTypeList.RemoveAt(lIndex);
            pTypeList.InsertAt(0, lEntry);
        }
    }
    // These are appended in turn, so here the table's order is kept and Folder comes last. Both
    // loops together turn Video, Constraint, Model, Cube into Model, Video, Cube, Constraint;
    // types in neither table keep their relative order in the middle.
    for (const char* lType : sBack)
    {
        const int lIndex = FindString(lType, pTypeList);
        if (lIndex >= 0 && lIndex < pTypeList.GetCount() - 1)
        {
            EkzString* lEntry = pTypeList.RemoveAt(lIndex);
            pTypeList.Add(lEntry);
        }
    }
}
