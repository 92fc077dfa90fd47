/*
 * Keeps weighted links between two numbered sets and carries one such table in a scene object.
 * Each link is stored twice, in the list of its source element and in the list of its destination
 * element, so that either side can be walked directly; Add and Normalize write both copies. The
 * relation queries and these writers reach a list through List, which answers null for an element
 * that does not exist. The scene object owns a private copy of a mapping, made in SetValues and
 * freed there, in Destruct or in the destructor.
 */
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"

#include <cmath>

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"

// ---------------------------------------------------------------------------
// The mapping.

// A constructor that throws runs no destructor: the lists made before the throw are freed here.
EkzWeightedMapping::EkzWeightedMapping(int pSourceSize, int pDestinationSize)
{
    try
    {
        Reset(pSourceSize, pDestinationSize);
    }
    catch (...)
    {
        Clear();
        throw;
    }
}

// The sizes are set first and the assignment then fills the lists, each of them allocated for this
// mapping alone.
EkzWeightedMapping::EkzWeightedMapping(const EkzWeightedMapping& pMapping)
{
    try
    {
        Reset(pMapping.GetElementCount(eSource), pMapping.GetElementCount(eDestination));
        *this = pMapping;
    }
    catch (...)
    {
        Clear();
        throw;
    }
}

EkzWeightedMapping::~EkzWeightedMapping()
{
    Clear();
}

// The table owns its lists through raw pointers, so each list is deleted before the pointers are
// dropped; clearing the table alone would leak them.
void EkzWeightedMapping::FreeTable(EkzArray<RelationList*>& pTable)
{
    for (int i = 0; i < pTable.GetCount(); ++i)
        EkzDelete(pTable[i]);
    pTable.Clear();
}

void EkzWeightedMapping::Resize(EkzArray<RelationList*>& pTable, int pSize)
{
    const int lOld = pTable.GetCount();
    // A table only grows here: a size at or below the present one, negative sizes included, leaves
    // it untouched.
    if (pSize <= lOld)
        return;
    // Room is made before the first list is allocated. If a later allocation throws, the lists
    // already added are in the table, where Clear finds them.
    pTable.Reserve(pSize);
    for (int i = lOld; i < pSize; ++i)
        pTable.Add(EkzNew<RelationList>());
}

void EkzWeightedMapping::Reset(int pSourceSize, int pDestinationSize)
{
    // Resize neither shrinks nor empties a table: without this, going from 5 elements to 3 would
    // keep all 5 with their old relations.
    Clear();
    Resize(mElements[eSource], pSourceSize);
    Resize(mElements[eDestination], pDestinationSize);
}

void EkzWeightedMapping::Clear()
{
    FreeTable(mElements[eSource]);
    FreeTable(mElements[eDestination]);
}

const EkzWeightedMapping::RelationList* EkzWeightedMapping::List(ESet pSet, int pElement) const
{
    // The set is an index into a two-entry array, and a cast can put other values into the enum.
    if (pSet != eSource && pSet != eDestination)
        return nullptr;
    const EkzArray<RelationList*>& lTable = mElements[pSet];
    // In a set of 3 elements, 0 to 2 give a list, while -1 and 3 give null.
    return pElement >= 0 && pElement < lTable.GetCount() ? lTable.GetArray()[pElement] : nullptr;
}

EkzWeightedMapping::RelationList* EkzWeightedMapping::List(ESet pSet, int pElement)
{
    // The range checks live in the const overload alone. Casting const away again is allowed
    // because this object is not const here.
    return const_cast<RelationList*>(static_cast<const EkzWeightedMapping*>(this)->List(pSet, pElement));
}

int EkzWeightedMapping::GetElementCount(ESet pSet) const
{
    return pSet == eSource || pSet == eDestination ? mElements[pSet].GetCount() : 0;
}

int EkzWeightedMapping::GetRelationCount(ESet pSet, int pElement) const
{
    const RelationList* lList = List(pSet, pElement);
    return lList ? lList->GetCount() : 0;
}

EkzWeightedMapping::Element& EkzWeightedMapping::GetRelation(ESet pSet, int pElement, int pIndex)
{
    RelationList* lList = List(pSet, pElement);
    if (lList && pIndex >= 0 && pIndex < lList->GetCount())
        return lList->GetArray()[pIndex];
    // Outside the relations: an element of nobody's, which writes cannot carry into the mapping.
    thread_local Element sDetached;
    // Both fields are set again on each call, so a value written through an earlier detached
    // reference does not show up. Such references on one thread all name the same element.
    sDetached.mIndex = -1;
    sDetached.mWeight = 0.0;
    return sDetached;
}

int EkzWeightedMapping::GetRelationIndex(ESet pSet, int pElement, int pIndex) const
{
    const RelationList* lList = List(pSet, pElement);
    const int lCount = lList ? lList->GetCount() : 0;
    for (int i = 0; i < lCount; ++i)
        if (lList->GetArray()[i].mIndex == pIndex)
            return i;
    return -1;
}

// An element without relations, or outside the set, sums to 0. Weights -1 and 3 give 2, or 4 with
// pAbsoluteValue.
double EkzWeightedMapping::GetRelationSum(ESet pSet, int pElement, bool pAbsoluteValue) const
{
    const RelationList* lList = List(pSet, pElement);
    const int lCount = lList ? lList->GetCount() : 0;
    double lSum = 0.0;
    for (int i = 0; i < lCount; ++i)
    {
        const double lWeight = lList->GetArray()[i].mWeight;
        lSum += pAbsoluteValue ? std::fabs(lWeight) : lWeight;
    }
    return lSum;
}

// An existing pair is not looked for: linking 2 to 5 twice records two relations.
void EkzWeightedMapping::Add(int pSourceIndex, int pDestinationIndex, double pWeight)
{
    RelationList* lSource = List(eSource, pSourceIndex);
    RelationList* lDestination = List(eDestination, pDestinationIndex);
    // Both ends must exist, or the two sides would disagree.
    if (!lSource || !lDestination)
        return;
    const Element lToDestination = {pDestinationIndex, pWeight};
    const Element lToSource = {pSourceIndex, pWeight};
    lSource->Add(lToDestination);
    try
    {
        lDestination->Add(lToSource);
    }
    catch (...)
    {
        // The first append succeeded and the second threw, so the first is taken back; otherwise
        // the source would list a destination that does not list it.
        lSource->RemoveLast();
        throw;
    }
}

// Weights -1 and 3 have the sum 2 and become -0.5 and 1.5; with pAbsoluteValue the sum is 4 and
// they become 0.25 and 0.75, the sign lost. As the mirrored weights change too, the sums of the
// other set move with them.
void EkzWeightedMapping::Normalize(ESet pSet, bool pAbsoluteValue)
{
    if (pSet != eSource && pSet != eDestination)
        return;
    const ESet lOther = pSet == eSource ? eDestination : eSource;
    const int lCount = GetElementCount(pSet);
    for (int e = 0; e < lCount; ++e)
    {
        RelationList* lList = List(pSet, e);
        const int lRelations = lList ? lList->GetCount() : 0;
        if (lRelations == 0)
            continue;
        // Taken once, before the loop below writes: a sum taken between writes would mix old and
        // new weights.
        const double lSum = GetRelationSum(pSet, e, pAbsoluteValue);
        for (int r = 0; r < lRelations; ++r)
        {
            Element& lRelation = lList->GetArray()[r];
            // Weights 1 and -1 sum to 0 without pAbsoluteValue; both become 0 rather than
            // infinite.
            double lWeight = lSum == 0.0 ? 0.0 : lRelation.mWeight / lSum;
            if (pAbsoluteValue)
                lWeight = std::fabs(lWeight);
            lRelation.mWeight = lWeight;
            // The mirror is looked for only inside the other set.
            const int lMirror = GetRelationIndex(lOther, lRelation.mIndex, e);
            if (lMirror >= 0)
                List(lOther, lRelation.mIndex)->GetArray()[lMirror].mWeight = lWeight;
        }
    }
}

EkzWeightedMapping& EkzWeightedMapping::operator=(const EkzWeightedMapping& pMapping)
{
    if (&pMapping == this)
        return *this;
    for (int lSet = eSource; lSet <= eDestination; ++lSet)
    {
        const EkzArray<RelationList*>& lFrom = pMapping.mElements[lSet];
        EkzArray<RelationList*>& lTo = mElements[lSet];
        // Gives this side a list for each index the loop below writes to.
        Resize(lTo, lFrom.GetCount());
        for (int i = 0; i < lFrom.GetCount(); ++i)
            *lTo.GetArray()[i] = *lFrom.GetArray()[i];
    }
    return *this;
}

// ---------------------------------------------------------------------------
// The scene object.

EkzClassId EkzGeometryWeightedMap::ClassId;

EkzGeometryWeightedMap::EkzGeometryWeightedMap(EkzManager& pManager, const char* pName)
    : EkzObject(pManager, pName)
{
}

EkzGeometryWeightedMap::~EkzGeometryWeightedMap()
{
    FreeValues();
}

EkzClassId EkzGeometryWeightedMap::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzGeometryWeightedMap::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzGeometryWeightedMap>(pManager, pName, pFrom);
}

EkzGeometryWeightedMap* EkzGeometryWeightedMap::Create(EkzManager* pManager, const char* pName)
{
    return pManager
               ? static_cast<EkzGeometryWeightedMap*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
               : nullptr;
}

EkzGeometryWeightedMap* EkzGeometryWeightedMap::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzGeometryWeightedMap*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzGeometryWeightedMap::Construct(const EkzObject* pFrom)
{
    EkzObject::Construct(pFrom);
}

void EkzGeometryWeightedMap::Destruct(bool pRecursive)
{
    // The base Destruct comes last, so that nothing here touches the object after it.
    FreeValues();
    EkzObject::Destruct(pRecursive);
}

void EkzGeometryWeightedMap::FreeValues()
{
    EkzDelete(mValues);
    // Destruct and the destructor both come here; the null keeps the second visit from freeing the
    // same mapping again.
    mValues = nullptr;
}

void EkzGeometryWeightedMap::SetValues(const EkzWeightedMapping* pWeightedMappingTable)
{
    // The map's own values are already what they would become.
    if (pWeightedMappingTable && pWeightedMappingTable == mValues)
        return;
    // The copy is made before the old mapping is freed, so the map keeps its former values if
    // copying throws.
    EkzWeightedMapping* lNew =
        pWeightedMappingTable ? EkzNew<EkzWeightedMapping>(*pWeightedMappingTable) : nullptr;
    FreeValues();
    mValues = lNew;
}

EkzWeightedMapping* EkzGeometryWeightedMap::GetValues() const
{
    return mValues;
}

EkzGeometry* EkzGeometryWeightedMap::GetSourceGeometry()
{
    // Asks for the entry at index 0 among the connected sources of the geometry class; the class
    // filter is what the cast rests on.
    return static_cast<EkzGeometry*>(
        RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzGeometry::ClassId), 0));
}

EkzGeometry* EkzGeometryWeightedMap::GetDestinationGeometry()
{
    return static_cast<EkzGeometry*>(
        RootProperty.GetDstObject(EkzCriteria::ObjectType(EkzGeometry::ClassId), 0));
}

EkzObject& EkzGeometryWeightedMap::Copy(const EkzObject& pObject)
{
    if (&pObject == this || !Copyable(pObject))
        return *this;
    EkzObject::Copy(pObject);
    // The cast rests on the Copyable check above. The other map's mapping is copied, not shared,
    // and another map without values leaves this one without any.
    SetValues(static_cast<const EkzGeometryWeightedMap&>(pObject).GetValues());
    return *this;
}
