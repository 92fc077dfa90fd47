/*
 * Builds and searches the binding tables and operators of an implementation, which belong to it
 * through the links of its root property. The Add methods create an object under a numbered name,
 * fill in its target texts and link it last; the lookups walk the sources by class and compare a
 * property's text. Lookups by text share one template search, and the operator lookup adds a
 * cached list tied to the stamp of the sources. Linking to the root property is thus what makes a
 * table or operator visible here.
 */
#include "ekzsdk/scene/shading/ekzimplementation.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/shading/ekzbindingoperator.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"

#include <atomic>

EkzClassId EkzImplementation::ClassId;

const char* EkzImplementation::sLanguage = "ShaderLanguage";
const char* EkzImplementation::sLanguageVersion = "ShaderLanguageVersion";
const char* EkzImplementation::sRenderAPI = "RenderAPI";
const char* EkzImplementation::sRenderAPIVersion = "RenderAPIVersion";
const char* EkzImplementation::sRootBindingName = "RootBindingName";
const char* EkzImplementation::sConstants = "Constants";
const char* EkzImplementation::sDefaultLanguage = "MentalRaySL";
const char* EkzImplementation::sDefaultLanguageVersion = "";
const char* EkzImplementation::sDefaultRenderAPI = "MentalRay";
const char* EkzImplementation::sDefaultRenderAPIVersion = "";
const char* EkzImplementation::sDefaultRootBindingName = "";

namespace
{
// Shared by every implementation and never reset; atomic so that threads building their own
// implementations never hand out a number twice.
std::atomic<int> gTableCounter(1);
std::atomic<int> gOperatorCounter(1);

// fetch_add yields the value before the increment, so with the counter at 1 "main" gives "main 1"
// and a following "detail" gives "detail 2". A null target still takes a number, leaving just the
// space and the digits.
EkzString NumberedName(const char* pTargetName, std::atomic<int>& pCounter)
{
    EkzString lName(pTargetName ? pTargetName : "");
    lName += " ";
    lName += pCounter.fetch_add(1);
    return lName;
}

template <class T, class SELF> T* NthSource(SELF* pSelf, int pIndex)
{
    // Only the lower bound is checked here; an index past the end is left to GetSrcObject.
    if (pIndex < 0)
        return nullptr;
    return static_cast<T*>(pSelf->RootProperty.GetSrcObject(EkzCriteria::ObjectType(T::ClassId), pIndex));
}

// Whether the text property reads pText, compared where it is held: no copy of each candidate.
template <class T> bool Reads(T* pObject, const char* pText, EkzPropertyT<EkzString> T::*pMember)
{
    // A read that fails counts as the empty text, as a fresh value would.
    bool lEqual = false;
    // pText is dereferenced below when the read fails, so it must not be null; both callers
    // replace null with an empty text first.
    const bool lRead = (pObject->*pMember).EkzProperty::GetTextEquals(pText, lEqual);
    return lRead ? lEqual : *pText == 0;
}

// The first source of the class, in link order, whose text property reads pText. The sources are
// read straight from the links (no filtered view).
template <class T, class SELF>
T* FindByProperty(SELF* pSelf, const char* pText, EkzPropertyT<EkzString> T::*pMember)
{
    // A null argument therefore finds the first object whose text is empty, not nothing.
    const char* lText = pText ? pText : "";
    // Past the last source of the class the lookup is null: no count is taken first.
    for (int i = 0;; ++i)
    {
        T* lObject = static_cast<T*>(pSelf->RootProperty.GetSrcObjectOfClass(T::ClassId, i));
        if (!lObject)
            return nullptr;
        if (Reads(lObject, lText, pMember))
            return lObject;
    }
}
} // namespace

// Stamp 0 stands for no stamp taken yet; the operator lookup never builds its list on it.
EkzImplementation::EkzImplementation(EkzManager& pManager, const char* pName)
    : EkzObject(pManager, pName), mOperatorStamp(0), mOperatorsListed(false)
{
}

EkzImplementation::~EkzImplementation() {}

EkzClassId EkzImplementation::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzImplementation::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzImplementation>(pManager, pName, pFrom);
}

EkzImplementation* EkzImplementation::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzImplementation*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzImplementation* EkzImplementation::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzImplementation*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzImplementation::ConstructProperties(bool pForceSet)
{
    EkzObject::ConstructProperties(pForceSet);
    Language.StaticInit(this, sLanguage, EkzStringDT, EkzString(sDefaultLanguage), pForceSet);
    LanguageVersion.StaticInit(this, sLanguageVersion, EkzStringDT, EkzString(sDefaultLanguageVersion), pForceSet);
    RenderAPI.StaticInit(this, sRenderAPI, EkzStringDT, EkzString(sDefaultRenderAPI), pForceSet);
    RenderAPIVersion.StaticInit(this, sRenderAPIVersion, EkzStringDT, EkzString(sDefaultRenderAPIVersion),
                                pForceSet);
    RootBindingName.StaticInit(this, sRootBindingName, EkzStringDT, EkzString(sDefaultRootBindingName), pForceSet);
    // Created through EkzProperty and not held in a member, so GetConstants has to find it by
    // name.
    EkzProperty::Create(this, EkzCompoundDT, sConstants, "", true);
}

// The number goes into the object's name only; TargetName keeps the plain text, which is what
// GetTableByTargetName compares. Two calls for "main" make two tables, and the lookup returns the
// one linked first. Nothing is linked when creation fails, though the number is used up.
EkzBindingTable* EkzImplementation::AddNewTable(const char* pTargetName, const char* pTargetType)
{
    const EkzString lName = NumberedName(pTargetName, gTableCounter);
    EkzDocument* lDocument = GetDocument();
    EkzBindingTable* lTable = lDocument ? EkzBindingTable::Create(lDocument, lName.Buffer())
                                        : EkzBindingTable::Create(GetEkzManager(), lName.Buffer());
    if (!lTable)
        return nullptr;
    lTable->TargetName.Set(EkzString(pTargetName ? pTargetName : ""));
    lTable->TargetType.Set(EkzString(pTargetType ? pTargetType : ""));
    RootProperty.ConnectSrcObject(lTable);
    return lTable;
}

int EkzImplementation::GetTableCount() const
{
    return RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzBindingTable::ClassId));
}

EkzBindingTable* EkzImplementation::GetTable(int pIndex)
{
    return NthSource<EkzBindingTable>(this, pIndex);
}

const EkzBindingTable* EkzImplementation::GetTable(int pIndex) const
{
    return NthSource<EkzBindingTable>(this, pIndex);
}

EkzBindingTable* EkzImplementation::GetTableByTargetName(const char* pName)
{
    return FindByProperty<EkzBindingTable>(this, pName, &EkzBindingTable::TargetName);
}

const EkzBindingTable* EkzImplementation::GetTableByTargetName(const char* pName) const
{
    return FindByProperty<EkzBindingTable>(this, pName, &EkzBindingTable::TargetName);
}

EkzBindingTable* EkzImplementation::GetTableByTargetType(const char* pType)
{
    return FindByProperty<EkzBindingTable>(this, pType, &EkzBindingTable::TargetType);
}

const EkzBindingTable* EkzImplementation::GetTableByTargetType(const char* pType) const
{
    return FindByProperty<EkzBindingTable>(this, pType, &EkzBindingTable::TargetType);
}

// Resolved anew on each call, so a change to RootBindingName or to a table's TargetName shows at
// once.
EkzBindingTable* EkzImplementation::GetRootTable()
{
    return GetTableByTargetName(RootBindingName.Get().Buffer());
}

const EkzBindingTable* EkzImplementation::GetRootTable() const
{
    return GetTableByTargetName(RootBindingName.Get().Buffer());
}

EkzBindingOperator* EkzImplementation::AddNewBindingOperator(const char* pTargetName, const char* pFunctionName)
{
    const EkzString lName = NumberedName(pTargetName, gOperatorCounter);
    EkzBindingOperator* lOperator = EkzBindingOperator::Create(GetEkzManager(), lName.Buffer());
    if (!lOperator)
        return nullptr;
    lOperator->FunctionName.Set(EkzString(pFunctionName ? pFunctionName : ""));
    lOperator->TargetName.Set(EkzString(pTargetName ? pTargetName : ""));
    // The new link changes the stamp of the sources, so the next GetOperatorByTargetName drops its
    // list and searches directly.
    RootProperty.ConnectSrcObject(lOperator);
    return lOperator;
}

int EkzImplementation::GetBindingOperatorCount() const
{
    return RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzBindingOperator::ClassId));
}

// Const for callers, yet it rewrites the mutable cache. With the sources at stamp 7, the first
// call notes 7 and searches the links, the second builds the list and scans it, and later ones
// only scan; a new link gives another stamp and the cycle restarts.
const EkzBindingOperator* EkzImplementation::GetOperatorByTargetName(const char* pName) const
{
    // The list is made on the second lookup that finds the sources as they were at the first one,
    // so that lookups between links (as a file read makes them) cost no more than a search.
    const EkzUInt64 lStamp = RootProperty.GetPropertyHandle().GetSrcStamp();
    if (lStamp == 0 || lStamp != mOperatorStamp)
    {
        mOperatorStamp = lStamp;
        mOperators.clear();
        mOperatorsListed = false;
        return FindByProperty<EkzBindingOperator>(this, pName, &EkzBindingOperator::TargetName);
    }
    if (!mOperatorsListed)
    {
        for (int i = 0;; ++i)
        {
            // Kept in link order so that the first match is the one the direct search would
            // return.
            EkzObject* lObject = RootProperty.GetSrcObjectOfClass(EkzBindingOperator::ClassId, i);
            if (!lObject)
                break;
            mOperators.push_back(static_cast<EkzBindingOperator*>(lObject));
        }
        // A separate flag, since an empty list is a valid result: without operators, testing
        // mOperators.empty() would repeat the listing on each call.
        mOperatorsListed = true;
    }
    // Only the pointers are cached; TargetName is read again on each scan, so a renamed operator
    // is found under its new name.
    const char* lText = pName ? pName : "";
    for (EkzBindingOperator* lOperator : mOperators)
        if (Reads(lOperator, lText, &EkzBindingOperator::TargetName))
            return lOperator;
    return nullptr;
}

EkzProperty EkzImplementation::GetConstants() const
{
    return RootProperty.Find(sConstants);
}
