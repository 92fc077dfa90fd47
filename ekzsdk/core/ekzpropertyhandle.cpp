/*
 * Implements a handle that packs a property page and a property id into one word, and forwards
 * nearly all its work to that page. Reads look an id up in the page and may be answered by an
 * entry of a page it is an instance of; writes put an override in the handle's own page or change
 * the description where it is held. Descriptions can be shared between entries, so the setters
 * swap a shared one for a private copy before they touch it. Connections go through the connect
 * record of each end, and are recorded from the destination's side. Ids too large for the word are
 * replaced by a number from a table, kept per page or, without a page, in one table behind a
 * mutex. Failure shows as false, an empty handle, or a handle that keeps its page but has id -1.
 */
#include "ekzsdk/core/ekzpropertyhandle.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzlasting.h"
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/core/ekzpropertytypes.h"

#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

namespace
{
// Returned where a name or label is missing, so those callers get a pointer they can read; it also
// stands in for a null text that is compared or added to a list.
const char* const kEmptyText = "";

// Both types carry a list of texts. They part in the list setters below, where eEkzEnum refuses a
// text already listed and eEkzEnumM takes it again.
bool IsEnumType(EEkzType pType)
{
    return pType == eEkzEnum || pType == eEkzEnumM;
}

// Limit storage is freed without running a destructor, so only types whose values own no
// memory may have limits.
bool CanHoldLimit(EEkzType pType)
{
    return pType != eEkzString && pType != eEkzBlob;
}


// Accepts the page of an empty handle. A null result means there is no end point to work on, and
// the connection methods turn it into false, 0 or an empty handle.
EkzPropertyConnect* LocalConnect(EkzPropertyPage* pPage, int pId)
{
    if (!pPage)
        return nullptr;
    return pPage->GetLocalConnect(pId);
}

// The user data of the point is cast unchecked, so pPoint must be the end point of a property's
// connect record. A null point, or one without user data, gives an empty handle.
EkzPropertyHandle HandleOf(EkzConnectionPoint* pPoint)
{
    const EkzPropertyConnect* lConnect =
        pPoint ? static_cast<const EkzPropertyConnect*>(pPoint->GetUserData()) : nullptr;
    return lConnect ? EkzPropertyHandle(lConnect->GetPage(), lConnect->mId) : EkzPropertyHandle();
}

// The end point whose lists a count or listing reads: the record's own, or its filtered view.
EkzConnectionPoint* ListedPoint(EkzPropertyPage* pPage, int pId, EkzConnectionPointFilter* pFilter)
{
    EkzPropertyConnect* lConnect = LocalConnect(pPage, pId);
    if (!lConnect)
        return nullptr;
    EkzConnectionPoint* lPoint = lConnect->GetConnectionPoint();
    // With a filter the view is fetched or made here, so even a plain count can add a view to the
    // point. ClearConnectCache drops these views again.
    return pFilter ? lPoint->SubConnectGetOrCreate(pFilter) : lPoint;
}
} // namespace

// ---------------------------------------------------------------------------
// Identity and comparison.

bool EkzPropertyHandle::operator<(const EkzPropertyHandle& pHandle) const
{
    // std::less gives a total order over unrelated page pointers, which the built-in comparison
    // does not promise. Handles of one page sort next to each other by id; the order of the pages
    // follows their addresses and can differ from run to run.
    if (GetPage() != pHandle.GetPage())
        return std::less<const EkzPropertyPage*>()(GetPage(), pHandle.GetPage());
    return GetId() < pHandle.GetId();
}

// The exact mirror of operator<, with the arguments of std::less swapped. The two must change
// together, or sorted containers and comparisons would disagree.
bool EkzPropertyHandle::operator>(const EkzPropertyHandle& pHandle) const
{
    if (GetPage() != pHandle.GetPage())
        return std::less<const EkzPropertyPage*>()(pHandle.GetPage(), GetPage());
    return GetId() > pHandle.GetId();
}

bool EkzPropertyHandle::Is(const EkzPropertyHandle& pHandle) const
{
    return *this == pHandle;
}

// -1 and 0 are always held in the word: neither test reads a page.
bool EkzPropertyHandle::Valid() const
{
    // The id field holds the id plus one: 0 stands for -1 and 1 for the root. A non-zero field is
    // therefore an id of 0 or more. Whether the page still has an entry of that id is not asked;
    // AddChild looks that up itself.
    return GetPage() != nullptr && (Bits() & kIdMask) != 0;
}

// A field of 1 is id 0, the root. A handle with id 0 but no page is not a root.
bool EkzPropertyHandle::IsRoot() const
{
    return GetPage() != nullptr && (Bits() & kIdMask) == 1;
}

// ---------------------------------------------------------------------------
// Wide ids.

static_assert(alignof(EkzPropertyPage) >= (1 << 3), "a page address keeps its alignment bits free");
// 1 << 19 is 524288. CanName relies on the same bound to tell ids that fit the word directly from
// those that need a number.
static_assert(EkzPropertyWideIds::kCapacity == (1 << 19), "one number for each wide value of the id field");

namespace
{
// The numbers of wide ids in handles without a page: rare, and shared by every thread.
std::mutex gsPagelessMutex;
// The caller must hold gsPagelessMutex for as long as it uses the result: the lock guards the
// table's contents, not just the call. The table is made on the first call.
EkzPropertyWideIds& PagelessIds()
{
    static EkzLasting<EkzPropertyWideIds> sIds;
    return sIds.Get();
}

// Whether a handle of pPage could name pId, before a property of that id is made.
bool CanName(EkzPropertyPage* pPage, int pId)
{
    // Negative ids name no property that could be added.
    if (pId < 0)
        return false;
    // Widened to 64 bits so that adding one to the largest int cannot overflow. Since the field
    // holds the id plus one, 524286 is the last id that fits directly: 524287 is below 524288,
    // while the next id needs a number.
    if (static_cast<EkzInt64>(pId) + 1 < static_cast<EkzInt64>(EkzPropertyWideIds::kCapacity))
        return true;
    const EkzPropertyWideIds* lIds = pPage->FindWideIds();
    // A page without a table has given out no numbers yet, so its first wide id is accepted.
    // Otherwise the table itself decides.
    return !lIds || lIds->CanNumber(pId);
}
} // namespace

// Builds the word for an id that does not fit the id field: the field gets kWideFlag plus a table
// number, and WideId turns that number back into the id. The number means something only together
// with the table it came from, that of the page or the shared one.
EkzUInt64 EkzPropertyHandle::PackWide(EkzPropertyPage* pPage, int pId)
{
    const EkzUInt64 lAddress = static_cast<EkzUInt64>(reinterpret_cast<uintptr_t>(pPage));
    // An address with bits outside the mask would be cut by the packing and the handle would then
    // point at some other place, so it is refused with an exception.
    if ((lAddress & ~kAddressMask) != 0)
        throw std::bad_alloc();
    int lNumber = -1;
    if (pPage)
        lNumber = pPage->GetWideIds().Number(pId);
    else
    {
        // Number can add to the shared table, and any thread may be making or reading a handle
        // without a page at the same time.
        std::lock_guard<std::mutex> lLock(gsPagelessMutex);
        lNumber = PagelessIds().Number(pId);
    }
    // A negative number means the table gave none. AddChild asks CanName beforehand so that it
    // does not end here with a property already made that no handle can name.
    if (lNumber < 0)
        throw std::bad_alloc();
    // The low kAlignBits of a page address are zero, so the address is shifted by that much less
    // than the width of the id field. Its zero bits overlap the top of the field, and the OR
    // leaves the flag and the number intact.
    return (lAddress << (kIdBits - kAlignBits)) | (kWideFlag + static_cast<EkzUInt64>(lNumber));
}

// The way back from PackWide. It must choose the table by the same test, page or no page, as the
// number was taken from.
int EkzPropertyHandle::WideId(int pNumber) const
{
    if (const EkzPropertyPage* lPage = GetPage())
    {
        const EkzPropertyWideIds* lIds = lPage->FindWideIds();
        // Reading never makes a table: a page without one has no number to resolve, and the id
        // reads as -1.
        return lIds ? lIds->IdAt(pNumber) : -1;
    }
    std::lock_guard<std::mutex> lLock(gsPagelessMutex);
    return PagelessIds().IdAt(pNumber);
}

// ---------------------------------------------------------------------------
// Pages and properties.

EkzPropertyHandle EkzPropertyHandle::Create()
{
    // The handle names the root, id 0. Calling Destroy on such a root handle is what takes the
    // whole page down.
    return EkzPropertyHandle(EkzNew<EkzPropertyPage>(nullptr), 0);
}

EkzPropertyHandle EkzPropertyHandle::Create(const char* pName, EEkzType pType)
{
    return EkzPropertyHandle(EkzNew<EkzPropertyPage>(pName, pType), 0);
}

EkzPropertyHandle EkzPropertyHandle::Create(const char* pName, const EkzPropertyHandle& pTypeInfo)
{
    // Without a type page the new root has no type to derive from.
    if (!pTypeInfo.GetPage())
        return Create(pName, eEkzUndefined);
    // Only the page of pTypeInfo counts; the id in that handle plays no part. AddChild treats its
    // type argument in the same way.
    return EkzPropertyHandle(EkzNew<EkzPropertyPage>(pName, pTypeInfo.GetPage()), 0);
}

// Makes a page that is an instance of pInstanceOf's whole page, whichever property that handle
// names. An empty handle passes a null page on.
EkzPropertyHandle EkzPropertyHandle::Create(const EkzPropertyHandle& pInstanceOf)
{
    return EkzPropertyHandle(EkzNew<EkzPropertyPage>(pInstanceOf.GetPage()), 0);
}

// Does two different things by id. On the root it destroys the page with all its properties; on
// another id it marks the entry as deleted and leaves the page alive. The handle is emptied on
// success and stays as it was on failure.
bool EkzPropertyHandle::Destroy()
{
    if (!GetPage())
        return false;
    if (GetId() == 0)
    {
        // Other handles to this page are not told: after this call their page pointer must not be
        // used.
        EkzPropertyPage::Destroy(GetPage());
        *this = EkzPropertyHandle();
        return true;
    }
    EkzPropertyPage* lHolder = nullptr;
    if (!GetPage()->GetPropertyEntry(GetId(), &lHolder) || !lHolder)
        return false;
    // The deletion happens in the page that holds the entry, which can be one further up the
    // instance chain. An inherited property then disappears there, and with it for the other
    // instances that read that entry.
    lHolder->ChangePropertyEntryState(GetId(), EkzPropertyFlags::eDeleted);
    *this = EkzPropertyHandle();
    return true;
}

// The child gets a description of its own, which can later be changed without a copy. AddShared
// asks for a common one, which InfoToChange replaces by a copy when it is first changed.
EkzPropertyHandle EkzPropertyHandle::Add(const char* pName, const EkzPropertyHandle& pTypeInfo) const
{
    return AddChild(pName, pTypeInfo, false);
}

EkzPropertyHandle EkzPropertyHandle::AddShared(const char* pName, const EkzPropertyHandle& pTypeInfo) const
{
    return AddChild(pName, pTypeInfo, true);
}

// pValue may be null, in which case the child keeps the value it is made with and pValueType has
// no effect on the result.
EkzPropertyHandle EkzPropertyHandle::AddShared(const char* pName, const EkzPropertyHandle& pTypeInfo,
                                               const void* pValue, EEkzType pValueType) const
{
    return AddChild(pName, pTypeInfo, true, pValue, pValueType);
}

// Adds a child under this property in three steps: check that it can be made and named, obtain a
// description, then let the page add the entry, with the value where the types match. An empty
// handle means nothing was added; an exception is passed on after the shared reference is
// released.
EkzPropertyHandle EkzPropertyHandle::AddChild(const char* pName, const EkzPropertyHandle& pTypeInfo,
                                              bool pShared, const void* pValue, EEkzType pValueType) const
{
    // A child needs a parent that exists: under -1 it would pose as a second root.
    if (!Valid() || !pTypeInfo.GetPage() || !GetPage()->GetPropertyEntry(GetId()))
        return EkzPropertyHandle();
    // A property no handle could name is not made.
    if (!CanName(GetPage(), GetPage()->GetNextId()))
        return EkzPropertyHandle();
    // The type of the child is that of the root of the type page, id 0, not of the property
    // pTypeInfo happens to name.
    const EkzPropertyInfo* lTypeRoot = pTypeInfo.GetPage()->GetPropertyItem<EkzPropertyInfo>(0);
    const EEkzType lType = lTypeRoot ? lTypeRoot->GetType() : eEkzUndefined;
    // A value of the child's own type is taken as the cell is made; a reference starts null
    // there, so it is set after like any value of another type.
    const bool lInPlace = pValueType == lType && lType != eEkzUndefined && lType != eEkzReference;
    // A shared description comes with the caller's reference, dropped once the entry holds its own.
    EkzPropertyInfo* lShared = pShared ? EkzPropertyInfo::Share(pName, pTypeInfo.GetPage()) : nullptr;
    EkzPropertyInfo* lInfo = lShared;
    int lId = -1;
    try
    {
        if (!lInfo)
            lInfo = EkzPropertyInfo::Create(pName, pTypeInfo.GetPage());
        // A description of its own goes with a failed add.
        lId = GetPage()->AddWithValue(GetId(), lInfo, lInPlace ? pValue : nullptr, lType, true);
    }
    catch (...)
    {
        // Only the shared description carries a reference taken here. Without this release a
        // failed add would keep it alive for good.
        if (lShared)
            lShared->DecRef();
        throw;
    }
    if (lShared)
        lShared->DecRef();
    // For example, a double property given an int value is made without it, and Set then converts
    // the int. If no conversion exists the child is still returned, with the value it was made
    // with.
    const EkzPropertyHandle lChild(GetPage(), lId);
    if (pValue && !lInPlace)
        lChild.Set(pValue, pValueType, false);
    return lChild;
}

// The pointer belongs to the page, so all handles of that page see the same one. IsAReferenceTo,
// GetReferenceTo and GetReferencedBy report this pointer to describe how pages refer to each
// other.
void EkzPropertyHandle::SetPageDataPtr(void* pData) const
{
    if (GetPage())
        GetPage()->SetDataPtr(pData);
}

void* EkzPropertyHandle::GetPageDataPtr() const
{
    return GetPage() ? GetPage()->GetDataPtr() : nullptr;
}

void EkzPropertyHandle::BeginCreateOrFindProperty() const
{
    if (GetPage())
        GetPage()->BeginCreateOrFindProperty();
}

void EkzPropertyHandle::EndCreateOrFindProperty() const
{
    if (GetPage())
        GetPage()->EndCreateOrFindProperty();
}

bool EkzPropertyHandle::PushPropertiesToParentInstance() const
{
    // The push concerns the whole page, so it is accepted from the root handle alone.
    if (!GetPage() || GetId() != 0)
        return false;
    GetPage()->PushPropertiesToParentInstance();
    return true;
}

// ---------------------------------------------------------------------------
// Tree navigation.

namespace
{
// Returns -1 both for a root and for an id without an entry; a caller that must tell them apart
// has to look up the entry itself.
int ParentIdOf(const EkzPropertyPage* pPage, int pId)
{
    const EkzPropertyEntry* lEntry = pPage->GetPropertyEntry(pId);
    return lEntry ? lEntry->GetParentId() : -1;
}

// True when pAncestor is met following parent ids up from pId (pId itself not counted). Ids
// only grow from parent to child; the step bound keeps a malformed page from looping.
bool HasAncestor(const EkzPropertyPage* pPage, int pId, int pAncestor)
{
    // One step more than the page has entries. A chain of parents that runs in a circle uses up
    // the steps and ends in false.
    int lSteps = pPage->GetPropertyEntryCount() + 1;
    // Starting at the parent keeps a property from being its own ancestor.
    int lId = ParentIdOf(pPage, pId);
    while (lId != -1 && lSteps-- > 0)
    {
        if (lId == pAncestor)
            return true;
        const EkzPropertyEntry* lEntry = pPage->GetPropertyEntry(lId);
        if (!lEntry)
            return false;
        lId = lEntry->GetParentId();
    }
    return false;
}

// The first id after pAfter that descends from pId: for the root any id with a parent.
int NextDescendent(const EkzPropertyPage* pPage, int pId, int pAfter)
{
    if (pId == -1 || pAfter == -1)
        return -1;
    EkzPropertyEntry* lEntry = nullptr;
    // Ids are visited in rising order, not branch by branch. With 1 and 2 under the root and 3
    // under 1, the search below 1 starts at 2, rejects it because its parents lead to 0 and then
    // -1, and returns 3. Each candidate costs a walk up its parents unless pId is the root.
    for (int lId = pPage->GetMinimumPropertyIdAndEntry(pAfter, &lEntry); lId != -1;
         lId = pPage->GetMinimumPropertyIdAndEntry(lId, &lEntry))
    {
        // An entry whose parent is -1 is a root and descends from nothing.
        if (!lEntry || lEntry->GetParentId() == -1)
            continue;
        if (pId == 0 || HasAncestor(pPage, lId, pId))
            return lId;
    }
    return -1;
}
} // namespace

EkzPropertyHandle EkzPropertyHandle::GetParent() const
{
    if (!GetPage())
        return EkzPropertyHandle();
    // For the root, and for an id without an entry, the result keeps the page and has id -1, so
    // Valid is false while GetPage still works.
    return EkzPropertyHandle(GetPage(), ParentIdOf(GetPage(), GetId()));
}

EkzPropertyHandle EkzPropertyHandle::GetChild() const
{
    EkzPropertyPage* lPage = GetPage();
    if (!lPage)
        return EkzPropertyHandle();
    const int lParentId = GetId();
    if (lParentId == -1)
        return EkzPropertyHandle(lPage, -1);
    EkzPropertyEntry* lEntry = nullptr;
    // A child has a larger id than its parent, so the search can start right after the parent's
    // own id. The first match is the child with the lowest id.
    for (int lId = lPage->GetMinimumPropertyIdAndEntry(lParentId, &lEntry); lId != -1;
         lId = lPage->GetMinimumPropertyIdAndEntry(lId, &lEntry))
    {
        if (lEntry && lEntry->GetParentId() == lParentId)
            return EkzPropertyHandle(lPage, lId);
    }
    return EkzPropertyHandle(lPage, -1);
}

EkzPropertyHandle EkzPropertyHandle::GetSibling() const
{
    if (!GetPage())
        return EkzPropertyHandle();
    return EkzPropertyHandle(GetPage(), GetPage()->GetSibling(GetId()));
}

// The property's own id serves as the starting point, since its descendents all have larger ids.
EkzPropertyHandle EkzPropertyHandle::GetFirstDescendent() const
{
    if (!GetPage())
        return EkzPropertyHandle();
    return EkzPropertyHandle(GetPage(), NextDescendent(GetPage(), GetId(), GetId()));
}

// This handle is the ancestor and pHandle the position to go on from. Only the id of pHandle is
// used, so it should come from the same page. The end is reached when the result has id -1.
EkzPropertyHandle EkzPropertyHandle::GetNextDescendent(const EkzPropertyHandle& pHandle) const
{
    if (!GetPage())
        return EkzPropertyHandle();
    return EkzPropertyHandle(GetPage(), NextDescendent(GetPage(), GetId(), pHandle.GetId()));
}

EkzPropertyHandle EkzPropertyHandle::GetNextDescendentWithSrc(const EkzPropertyHandle& pHandle) const
{
    EkzPropertyPage* lPage = GetPage();
    const int lAncestorId = GetId();
    const int lAfterId = pHandle.GetId();
    if (!lPage || lAncestorId == -1 || lAfterId == -1)
        return EkzPropertyHandle();
    // The page hands out just the ids it lists as having a source, so unconnected properties are
    // skipped without a look at their parents.
    for (int lId = lPage->GetNextLocalIdWithSrc(lAfterId); lId != -1; lId = lPage->GetNextLocalIdWithSrc(lId))
    {
        const EkzPropertyEntry* lEntry = lPage->GetPropertyEntry(lId);
        if (!lEntry || lEntry->GetParentId() == -1)
            continue;
        if (lAncestorId == 0 || HasAncestor(lPage, lId, lAncestorId))
            return EkzPropertyHandle(lPage, lId);
    }
    // The end of this walk is an empty handle without a page, where GetNextDescendent returns one
    // that keeps its page. Valid is false for both.
    return EkzPropertyHandle();
}

bool EkzPropertyHandle::IsChildOf(const EkzPropertyHandle& pParent) const
{
    // Ids are compared within one page. The same property seen through an instance page is on
    // another page and does not match.
    if (!GetPage() || GetPage() != pParent.GetPage())
        return false;
    return pParent.GetId() == ParentIdOf(GetPage(), GetId());
}

bool EkzPropertyHandle::IsDescendentOf(const EkzPropertyHandle& pAncestor) const
{
    if (!GetPage() || GetPage() != pAncestor.GetPage())
        return false;
    // The ids 0 and -1 are answered without a walk: any handle of the page counts as lying under
    // them.
    if (pAncestor.GetId() < 1)
        return true;
    return HasAncestor(GetPage(), GetId(), pAncestor.GetId());
}

bool EkzPropertyHandle::SetParent(const EkzPropertyHandle&) const
{
    return false;
}

// ---------------------------------------------------------------------------
// Finding by name.

EkzPropertyHandle EkzPropertyHandle::Find(const char* pName, bool pCaseSensitive) const
{
    // An empty handle says there was no page to search; a null name gives a handle that keeps the
    // page with id -1. Testing Valid covers both, and the other overloads follow the same rule.
    if (!GetPage())
        return EkzPropertyHandle();
    if (!pName)
        return EkzPropertyHandle(GetPage(), -1);
    return EkzPropertyHandle(GetPage(), GetPage()->FastFind(GetId(), pName, nullptr, pCaseSensitive));
}

EkzPropertyHandle EkzPropertyHandle::Find(const char* pName, const EkzPropertyHandle& pTypeInfo,
                                          bool pCaseSensitive) const
{
    if (!GetPage())
        return EkzPropertyHandle();
    if (!pName)
        return EkzPropertyHandle(GetPage(), -1);
    // Only the type page is handed on. An empty pTypeInfo passes null, which makes this the same
    // search as the overload without a type.
    return EkzPropertyHandle(GetPage(), GetPage()->FastFind(GetId(), pName, pTypeInfo.GetPage(), pCaseSensitive));
}

EkzPropertyHandle EkzPropertyHandle::Find(const char* pName, const char* pChildSeparators,
                                          bool pCaseSensitive) const
{
    if (!GetPage())
        return EkzPropertyHandle();
    if (!pName)
        return EkzPropertyHandle(GetPage(), -1);
    // A path with separators goes through the page's Find, not FastFind, since the name may have
    // to be taken apart level by level.
    return EkzPropertyHandle(GetPage(),
                             GetPage()->Find(GetId(), pName, nullptr, pCaseSensitive, pChildSeparators));
}

EkzPropertyHandle EkzPropertyHandle::Find(const char* pName, const char* pChildSeparators,
                                          const EkzPropertyHandle& pTypeInfo, bool pCaseSensitive) const
{
    if (!GetPage())
        return EkzPropertyHandle();
    if (!pName)
        return EkzPropertyHandle(GetPage(), -1);
    return EkzPropertyHandle(
        GetPage(), GetPage()->Find(GetId(), pName, pTypeInfo.GetPage(), pCaseSensitive, pChildSeparators));
}

// ---------------------------------------------------------------------------
// Description.

namespace
{
// The description may belong to another page or be shared, although the pointer is not const. It
// is meant for reading and for checks; a writer must go through InfoToChange first when IsShared
// is true.
EkzPropertyInfo* InfoOf(const EkzPropertyPage* pPage, int pId)
{
    return pPage ? pPage->GetPropertyItem<EkzPropertyInfo>(pId) : nullptr;
}

// The description about to change. A shared one is first replaced by a copy in the entry
// holding it, so that only the pages reading that entry see the change.
EkzPropertyInfo* InfoToChange(const EkzPropertyPage* pPage, int pId)
{
    EkzPropertyPage* lHolder = nullptr;
    EkzPropertyInfo* lInfo = pPage ? pPage->GetPropertyItem<EkzPropertyInfo>(pId, &lHolder) : nullptr;
    // A missing description gives null, and one that is not shared can be changed where it is.
    if (!lInfo || !lInfo->IsShared())
        return lInfo;
    EkzPropertyPage* lIn = nullptr;
    EkzPropertyEntry* lEntry = lHolder ? lHolder->GetPropertyEntry(pId, &lIn) : nullptr;
    // The copy may only go into the entry that really holds this description. If the entry found
    // lies in another page or holds another description, null is returned and the callers give up
    // without a change.
    if (!lEntry || lIn != lHolder || lEntry->GetInfo() != lInfo)
        return nullptr;
    EkzPropertyInfo* lOwn = EkzPropertyInfo::OwnCopy(*lInfo);
    lEntry->SetInfo(lOwn);
    // Callers must go on with this pointer. Writing through the one they had before would change
    // the description in the other entries that share it.
    return lOwn;
}

// The enumeration list of an enumeration-typed property, created on first use; null for
// any other type.
EkzStringList* EnumListOf(EkzPropertyInfo* pInfo)
{
    if (!pInfo || !IsEnumType(pInfo->GetType()))
        return nullptr;
    // Making the list is already a change to the description, so pInfo should have come through
    // EnumInfoToChange.
    if (!pInfo->mEnumList)
        pInfo->mEnumList = EkzNew<EkzStringList>();
    return pInfo->mEnumList;
}

// The description of an enumeration-typed property, made its holder's own when shared; any
// other type's as it is, which has no list to change.
EkzPropertyInfo* EnumInfoToChange(const EkzPropertyPage* pPage, int pId)
{
    EkzPropertyInfo* lInfo = InfoOf(pPage, pId);
    return lInfo && lInfo->IsShared() && IsEnumType(lInfo->GetType()) ? InfoToChange(pPage, pId) : lInfo;
}

bool HasLimit(const EkzPropertyPage* pPage, int pId, EkzPropertyInfo::EValueIndex pIndex)
{
    const EkzPropertyInfo* lInfo = InfoOf(pPage, pId);
    return lInfo && lInfo->mMinMaxValue[pIndex];
}

// The limit is stored in the property's own type and converted to the caller's. False covers a
// missing limit, a null target and a pair of types without a conversion.
bool GetLimit(const EkzPropertyPage* pPage, int pId, EkzPropertyInfo::EValueIndex pIndex, void* pValue,
              EEkzType pValueType)
{
    const EkzPropertyInfo* lInfo = InfoOf(pPage, pId);
    if (!lInfo || !lInfo->mMinMaxValue[pIndex] || !pValue)
        return false;
    return EkzTypeCopy(pValue, pValueType, lInfo->mMinMaxValue[pIndex], lInfo->GetType());
}

// Stores a limit converted to the property's type, with the checks first, so that a null value or
// an unsuitable type is refused before a shared description is copied. An existing limit is
// overwritten in place; a new one gets a block that the description keeps.
bool SetLimit(const EkzPropertyPage* pPage, int pId, EkzPropertyInfo::EValueIndex pIndex, const void* pValue,
              EEkzType pValueType)
{
    EkzPropertyInfo* lInfo = InfoOf(pPage, pId);
    if (!lInfo || !pValue)
        return false;
    const EEkzType lType = lInfo->GetType();
    // A size of 0 means the type has no storage, so there is nothing a limit could be held in.
    const size_t lSize = EkzTypeSizeOf(lType);
    if (lSize == 0 || !CanHoldLimit(lType))
        return false;
    if (lInfo->IsShared() && !(lInfo = InfoToChange(pPage, pId)))
        return false;
    if (void* lLimit = lInfo->mMinMaxValue[pIndex])
    {
        // Limit types own no memory: their bytes tell whether anything changed.
        EkzTypedValue lOld(lType);
        if (!lOld.IsHeld())
            return false;
        // The old bytes have to be saved before the conversion, which writes straight over them.
        // If a double 10.0 converts to the int 10 already stored, the bytes match and no change is
        // noted.
        std::memcpy(lOld.Data(), lLimit, lSize);
        if (!EkzTypeCopy(lLimit, lType, pValue, pValueType))
            return false;
        if (std::memcmp(lOld.Data(), lLimit, lSize) != 0)
            EkzPropertyPage::NoteInfoChange(lInfo);
        return true;
    }
    // A refused conversion must not leave a limit behind.
    void* lStorage = EkzMalloc(lSize);
    // Zeroed so that each byte has a defined value, including ones a conversion might not write; a
    // later call compares the whole block byte by byte.
    std::memset(lStorage, 0, lSize);
    if (!EkzTypeCopy(lStorage, lType, pValue, pValueType))
    {
        EkzFree(lStorage);
        return false;
    }
    // The block is attached only after the conversion succeeded, so HasLimit never sees a
    // half-made limit.
    lInfo->mMinMaxValue[pIndex] = lStorage;
    EkzPropertyPage::NoteInfoChange(lInfo);
    return true;
}

// Null and an empty text count as the same, and letter case matters.
bool SameText(const char* pLeft, const char* pRight)
{
    return std::strcmp(pLeft ? pLeft : kEmptyText, pRight ? pRight : kEmptyText) == 0;
}
} // namespace

const char* EkzPropertyHandle::GetName() const
{
    const EkzPropertyInfo* lInfo = InfoOf(GetPage(), GetId());
    // Never null here on account of a missing page or property: both read as an empty name.
    return lInfo ? lInfo->GetName() : kEmptyText;
}

EEkzType EkzPropertyHandle::GetType() const
{
    const EkzPropertyInfo* lInfo = InfoOf(GetPage(), GetId());
    return lInfo ? lInfo->GetType() : eEkzUndefined;
}

EkzPropertyHandle EkzPropertyHandle::GetTypeInfo() const
{
    if (!GetPage())
        return EkzPropertyHandle();
    const EkzPropertyInfo* lInfo = InfoOf(GetPage(), GetId());
    // A missing description or type page gives a handle with id 0 but no page, for which Valid and
    // IsRoot are both false.
    return EkzPropertyHandle(lInfo ? lInfo->mTypeInfo : nullptr, 0);
}

const char* EkzPropertyHandle::GetLabel() const
{
    const EkzPropertyInfo* lInfo = InfoOf(GetPage(), GetId());
    const char* lLabel = lInfo ? static_cast<const char*>(lInfo->mLabel) : nullptr;
    // The label itself can be null even when the description exists, so it needs this second test.
    return lLabel ? lLabel : kEmptyText;
}

// Returns true when the label reads as pLabel afterwards, whether or not something had to change.
// False means there is no such property or its shared description could not be copied.
bool EkzPropertyHandle::SetLabel(const char* pLabel) const
{
    EkzPropertyInfo* lInfo = InfoOf(GetPage(), GetId());
    if (!lInfo)
        return false;
    if (SameText(lInfo->mLabel, pLabel))
    {
        // A null label and an empty one read the same: a shared description stays as it is.
        if (!lInfo->IsShared())
            lInfo->mLabel = pLabel;
        return true;
    }
    // From here lInfo may be another object. The label goes into the private copy, and the other
    // entries that shared the old description keep theirs.
    if (lInfo->IsShared() && !(lInfo = InfoToChange(GetPage(), GetId())))
        return false;
    EkzPropertyPage::NoteInfoChange(lInfo);
    lInfo->mLabel = pLabel;
    return true;
}

int EkzPropertyHandle::GetUserTag() const
{
    const EkzPropertyInfo* lInfo = InfoOf(GetPage(), GetId());
    // 0 is returned both for a tag of 0 and for a property that does not exist.
    return lInfo ? lInfo->mUserTag : 0;
}

bool EkzPropertyHandle::SetUserTag(int pUserTag) const
{
    EkzPropertyInfo* lInfo = InfoOf(GetPage(), GetId());
    if (!lInfo)
        return false;
    // Leaving early on an equal tag keeps a shared description shared and records no change.
    if (lInfo->mUserTag == pUserTag)
        return true;
    if (lInfo->IsShared() && !(lInfo = InfoToChange(GetPage(), GetId())))
        return false;
    EkzPropertyPage::NoteInfoChange(lInfo);
    lInfo->mUserTag = pUserTag;
    return true;
}

void* EkzPropertyHandle::GetUserData() const
{
    const EkzPropertyInfo* lInfo = InfoOf(GetPage(), GetId());
    return lInfo ? lInfo->mUserData : nullptr;
}

// Just the pointer is compared and stored. The previous one is overwritten without being freed, so
// whatever it points to stays the caller's to manage.
bool EkzPropertyHandle::SetUserData(void* pUserData) const
{
    EkzPropertyInfo* lInfo = InfoOf(GetPage(), GetId());
    if (!lInfo)
        return false;
    if (lInfo->mUserData == pUserData)
        return true;
    if (lInfo->IsShared() && !(lInfo = InfoToChange(GetPage(), GetId())))
        return false;
    EkzPropertyPage::NoteInfoChange(lInfo);
    lInfo->mUserData = pUserData;
    return true;
}

// ---------------------------------------------------------------------------
// Enumeration values.

int EkzPropertyHandle::GetEnumCount() const
{
    const EkzPropertyInfo* lInfo = InfoOf(GetPage(), GetId());
    return lInfo && lInfo->mEnumList ? lInfo->mEnumList->GetCount() : 0;
}

// There are two ways to get nothing: an empty text when the property has no description, and null
// when it is no enumeration, has no list, or pIndex is out of range. Callers must be ready for
// null.
const char* EkzPropertyHandle::GetEnumValue(int pIndex) const
{
    const EkzPropertyInfo* lInfo = InfoOf(GetPage(), GetId());
    if (!lInfo)
        return kEmptyText;
    if (!IsEnumType(lInfo->GetType()) || !lInfo->mEnumList)
        return nullptr;
    if (pIndex < 0 || pIndex >= lInfo->mEnumList->GetCount())
        return nullptr;
    return lInfo->mEnumList->GetStringAt(pIndex);
}

// Returns the index of the new item, or -1 when the property is no enumeration or a plain one
// already lists the text.
int EkzPropertyHandle::AddEnumValue(const char* pStringValue) const
{
    EkzPropertyInfo* lInfo = EnumInfoToChange(GetPage(), GetId());
    EkzStringList* lList = EnumListOf(lInfo);
    if (!lList)
        return -1;
    const char* lName = pStringValue ? pStringValue : kEmptyText;
    // A null text has become an empty one by now, so a plain enumeration accepts it once and
    // refuses it the second time.
    if (lInfo->GetType() == eEkzEnum && lList->FindIndex(lName) != -1)
        return -1;
    const int lIndex = lList->Add(lName);
    EkzPropertyPage::NoteInfoChange(lInfo);
    return lIndex;
}

void EkzPropertyHandle::InsertEnumValue(int pIndex, const char* pStringValue) const
{
    EkzPropertyInfo* lInfo = EnumInfoToChange(GetPage(), GetId());
    EkzStringList* lList = EnumListOf(lInfo);
    if (!lList)
        return;
    const char* lName = pStringValue ? pStringValue : kEmptyText;
    if (lInfo->GetType() == eEkzEnum && lList->FindIndex(lName) != -1)
        return;
    lList->InsertAt(pIndex, lName);
    EkzPropertyPage::NoteInfoChange(lInfo);
}

void EkzPropertyHandle::SetEnumValue(int pIndex, const char* pStringValue) const
{
    EkzPropertyInfo* lInfo = EnumInfoToChange(GetPage(), GetId());
    EkzStringList* lList = EnumListOf(lInfo);
    if (!lList || pIndex < 0 || pIndex >= lList->GetCount())
        return;
    const char* lName = pStringValue ? pStringValue : kEmptyText;
    // The search covers the slot being set too: writing the text it already holds is found as a
    // duplicate and ends here, with the list unchanged.
    if (lInfo->GetType() == eEkzEnum && lList->FindIndex(lName) != -1)
        return;
    lList->SetStringAt(pIndex, lName);
    EkzPropertyPage::NoteInfoChange(lInfo);
}

// Writes the texts over the list from index 0 and appends what goes beyond its end. Items past
// pCount stay, so the list never gets shorter. In a plain enumeration a text already held is
// skipped and its slot keeps what it had.
void EkzPropertyHandle::SetEnumValues(const char* const* pValues, int pCount) const
{
    EkzPropertyInfo* lInfo = EnumInfoToChange(GetPage(), GetId());
    EkzStringList* lList = EnumListOf(lInfo);
    if (!lList || !pValues)
        return;
    // Only plain enumerations refuse an item already listed; the index counts each text held.
    const bool lUnique = lInfo->GetType() == eEkzEnum;
    // Spares a search of the whole list for each new text. It holds counts, not just presence, so
    // that replacing one of two equal items still leaves the other one known.
    std::unordered_map<std::string, int> lHeld;
    if (lUnique)
    {
        // A negative pCount is taken as 0 here, since the cast would otherwise turn it into an
        // enormous size. The loop below simply does not run for it.
        lHeld.reserve(static_cast<size_t>(lList->GetCount()) + static_cast<size_t>(pCount > 0 ? pCount : 0));
        for (int i = 0; i < lList->GetCount(); ++i)
            ++lHeld[lList->GetStringAt(i)];
    }
    for (int i = 0; i < pCount; ++i)
    {
        const char* lName = pValues[i] ? pValues[i] : kEmptyText;
        if (lUnique)
        {
            // The reference stays valid through the other map access below, because unordered_map
            // does not move its elements when it grows.
            int& lCount = lHeld[lName];
            if (lCount > 0)
                continue;
            ++lCount;
            // The text about to be overwritten is released, so it may come back later. With A, B
            // in the list and A, C, B given: A is skipped, C replaces B and brings B's count to 0,
            // and B is then appended, which leaves A, C, B.
            if (i < lList->GetCount())
                --lHeld[lList->GetStringAt(i)];
        }
        // After skipped texts the list can be shorter than i, so an appended item may end up at a
        // lower index than it had in pValues.
        if (i < lList->GetCount())
            lList->SetStringAt(i, lName);
        else
            lList->Add(lName);
        EkzPropertyPage::NoteInfoChange(lInfo);
    }
}

// Only the list changes. Property values already stored as numbers are not adjusted to the new
// positions. An index out of range is ignored.
void EkzPropertyHandle::RemoveEnumValue(int pIndex) const
{
    EkzPropertyInfo* lInfo = EnumInfoToChange(GetPage(), GetId());
    EkzStringList* lList = EnumListOf(lInfo);
    if (!lList || pIndex < 0 || pIndex >= lList->GetCount())
        return;
    lList->RemoveAt(pIndex);
    EkzPropertyPage::NoteInfoChange(lInfo);
}

// ---------------------------------------------------------------------------
// Limits.

bool EkzPropertyHandle::HasMin() const
{
    return HasLimit(GetPage(), GetId(), EkzPropertyInfo::eValueMin);
}

// The four limits are independent slots of the description: nothing here compares a soft limit
// with a hard one, or a minimum with a maximum.
bool EkzPropertyHandle::HasSoftMin() const
{
    return HasLimit(GetPage(), GetId(), EkzPropertyInfo::eValueSoftMin);
}

bool EkzPropertyHandle::HasMax() const
{
    return HasLimit(GetPage(), GetId(), EkzPropertyInfo::eValueMax);
}

bool EkzPropertyHandle::HasSoftMax() const
{
    return HasLimit(GetPage(), GetId(), EkzPropertyInfo::eValueSoftMax);
}

bool EkzPropertyHandle::GetMin(void* pValue, EEkzType pValueType) const
{
    return GetLimit(GetPage(), GetId(), EkzPropertyInfo::eValueMin, pValue, pValueType);
}

bool EkzPropertyHandle::GetSoftMin(void* pValue, EEkzType pValueType) const
{
    return GetLimit(GetPage(), GetId(), EkzPropertyInfo::eValueSoftMin, pValue, pValueType);
}

bool EkzPropertyHandle::GetMax(void* pValue, EEkzType pValueType) const
{
    return GetLimit(GetPage(), GetId(), EkzPropertyInfo::eValueMax, pValue, pValueType);
}

bool EkzPropertyHandle::GetSoftMax(void* pValue, EEkzType pValueType) const
{
    return GetLimit(GetPage(), GetId(), EkzPropertyInfo::eValueSoftMax, pValue, pValueType);
}

// The value is converted to the property's type before it is kept, so GetMin returns what that
// conversion left. Text and blob properties refuse limits and give false.
bool EkzPropertyHandle::SetMin(const void* pValue, EEkzType pValueType) const
{
    return SetLimit(GetPage(), GetId(), EkzPropertyInfo::eValueMin, pValue, pValueType);
}

bool EkzPropertyHandle::SetSoftMin(const void* pValue, EEkzType pValueType) const
{
    return SetLimit(GetPage(), GetId(), EkzPropertyInfo::eValueSoftMin, pValue, pValueType);
}

bool EkzPropertyHandle::SetMax(const void* pValue, EEkzType pValueType) const
{
    return SetLimit(GetPage(), GetId(), EkzPropertyInfo::eValueMax, pValue, pValueType);
}

bool EkzPropertyHandle::SetSoftMax(const void* pValue, EEkzType pValueType) const
{
    return SetLimit(GetPage(), GetId(), EkzPropertyInfo::eValueSoftMax, pValue, pValueType);
}

// ---------------------------------------------------------------------------
// Flags.

EkzPropertyHandle::EFlags EkzPropertyHandle::GetFlags() const
{
    // These are the merged flags, with bits the page does not override taken from its parents.
    // Without a page no flag is set.
    return GetPage() ? GetPage()->GetFlags(GetId()) : EkzPropertyFlags::eNone;
}

EkzPropertyHandle::EInheritType EkzPropertyHandle::GetFlagsInheritType(EFlags pFlags,
                                                                       bool pCheckReferences) const
{
    if (!GetPage())
        return EkzPropertyFlags::eInherit;
    EkzPropertyPage* lHolder = nullptr;
    const EkzPropertyEntry* lEntry = GetPage()->GetPropertyEntry(GetId(), &lHolder);
    if (!lEntry)
        return EkzPropertyFlags::eInherit;
    // Without references the question is just whether this very page overrides the flags; an entry
    // found further up counts as inherited.
    if (!pCheckReferences)
        return lHolder == GetPage() ? lEntry->GetFlags()->GetFlagsInheritType(pFlags)
                                    : EkzPropertyFlags::eInherit;

    // Each page that holds an entry is asked once: the first override above this page is the
    // page that defines the flags, a second one is a referenced page overriding them.
    bool lOverrideMet = false;
    while (lEntry)
    {
        if (lEntry->GetFlags()->GetFlagsInheritType(pFlags) == EkzPropertyFlags::eOverride)
        {
            // Take a page P that is an instance of Q, itself an instance of R. An override in P
            // answers at once. Overrides in both Q and R give eOverride, as Q changes what R
            // defines; one in R alone is the definition, and the result is eInherit.
            if (lHolder == GetPage() || lOverrideMet)
                return EkzPropertyFlags::eOverride;
            lOverrideMet = true;
        }
        // The walk goes on from the holder, not from the next page up, so pages without an entry
        // of their own are passed over and no entry is asked twice.
        EkzPropertyPage* lNext = lHolder->GetInstanceOf();
        lEntry = lNext ? lNext->GetPropertyEntry(GetId(), &lHolder) : nullptr;
    }
    return EkzPropertyFlags::eInherit;
}

bool EkzPropertyHandle::ModifyFlags(EFlags pFlags, bool pValue) const
{
    if (!GetPage())
        return false;
    // The flags of the page's own entry may change in place.
    GetPage()->DropBindings();
    // There are two ways to avoid an override that changes nothing: an own entry that now matches
    // the parent gives its bits back, and an inherited entry that already has the wanted bits is
    // left alone. In the remaining cases the page overrides the flags itself.
    EkzPropertyPage* lHolder = nullptr;
    EkzPropertyEntry* lEntry = GetPage()->GetPropertyEntry(GetId(), &lHolder);
    EkzPropertyPage* lParent = GetPage()->GetInstanceOf();
    const EkzUInt32 lBits = static_cast<EkzUInt32>(pFlags);
    if (lEntry && lHolder == GetPage())
    {
        EkzPropertyFlags* lFlags = lEntry->GetFlags();
        lFlags->ModifyFlags(pFlags, pValue);
        // What the parent chain gives is its merged flags, not the bits of its nearest entry,
        // which may not mask these flags at all.
        if (lParent && lParent->GetPropertyEntry(GetId()))
        {
            const EkzUInt32 lInherited = static_cast<EkzUInt32>(lParent->GetFlags(GetId()));
            // The change has been made already, so the entry's new bits are compared with the
            // inherited ones, and only those in pFlags. If the parent is hidden and eHidden is set
            // here, both sides are 32 and the page goes back to inheriting that bit.
            if ((lInherited & lBits) == (static_cast<EkzUInt32>(lFlags->GetFlags()) & lBits))
            {
                // Clear the bits too: merging takes every stored bit, masked or not.
                lFlags->ModifyFlags(pFlags, false);
                lFlags->UnsetMask(pFlags);
                // Once no bit is masked the entry overrides nothing, and its flags go back to the
                // inherited state.
                if (lFlags->GetMask() == 0)
                    GetPage()->ChangePropertyItemState<EkzPropertyFlags>(GetId(), EkzPropertyFlags::eInherit);
                return true;
            }
        }
    }
    else if (lEntry)
    {
        // No page below the holder has an entry: the merge starts there.
        const EkzUInt32 lInherited = static_cast<EkzUInt32>(lHolder->GetFlags(GetId()));
        // All bits of pFlags must match. With eStatic and eHidden asked for, 33, and only eHidden
        // inherited, 32, an override is still needed.
        if ((lInherited & lBits) == (pValue ? lBits : 0u))
            return true;
    }
    // An own entry that differs from its parent comes through here as well. The second ModifyFlags
    // then sets the same bits to the same value.
    EkzPropertyFlags* lFlags =
        GetPage()->ChangePropertyItemState<EkzPropertyFlags>(GetId(), EkzPropertyFlags::eOverride);
    if (!lFlags)
        return false;
    lFlags->ModifyFlags(pFlags, pValue);
    return true;
}

bool EkzPropertyHandle::SetFlagsInheritType(EFlags pFlags, EInheritType pState) const
{
    return GetPage() ? GetPage()->SetFlagsInheritType(pState, pFlags, GetId()) : false;
}

// ---------------------------------------------------------------------------
// Values.

bool EkzPropertyHandle::Get(void* pValue, EEkzType pValueType) const
{
    if (!GetPage() || !pValue)
        return false;
    // The page gives the nearest value it can find, its own or an inherited one, and Get converts
    // it to pValueType.
    const EkzPropertyValue* lValue = GetPage()->GetPropertyItem<EkzPropertyValue>(GetId());
    return lValue ? lValue->Get(pValue, pValueType) : false;
}

// Writes a value to this page, making an override if the value was inherited. With
// pCheckValueEquality it avoids overrides that would say the same as the parent. False can mean a
// refused conversion, but also that the inherited value was equal already and nothing had to be
// done.
bool EkzPropertyHandle::Set(const void* pValue, EEkzType pValueType, bool pCheckValueEquality) const
{
    if (!GetPage() || !pValue)
        return false;
    EkzPropertyPage* lHolder = nullptr;
    EkzPropertyEntry* lNearest = nullptr;
    EkzPropertyPage* lNearestIn = nullptr;
    EkzPropertyValue* lValue = GetPage()->GetPropertyValueAndEntry(GetId(), lHolder, lNearest, lNearestIn);
    // Remembered before anything changes: it decides whether a failed conversion must take a fresh
    // copy away again, or leave a value that was here before.
    const bool lWasLocal = lValue && lHolder == GetPage();
    if (pCheckValueEquality)
    {
        if (lValue && !lWasLocal)
        {
            // The inherited value already says this. No override is made, and later changes in the
            // parent page still show through.
            if (lValue->Equals(pValue, pValueType))
                return false;
        }
        else if (EkzPropertyPage* lParent = GetPage()->GetInstanceOf())
        {
            const EkzPropertyValue* lInherited = lParent->GetPropertyItem<EkzPropertyValue>(GetId());
            if (lInherited && lInherited->Equals(pValue, pValueType))
            {
                // The page's own value has become superfluous. With 5 in the parent and 7 here,
                // setting 5 removes the 7, and the property reads the parent's 5 from then on.
                GetPage()->ChangePropertyItemState<EkzPropertyValue>(GetId(), EkzPropertyFlags::eInherit);
                return true;
            }
        }
    }
    // A first override in the value's own type is made from the new value, not copied and then set.
    if (lValue && !lWasLocal &&
        GetPage()->OverrideValueWith(GetId(), *lValue, pValue, pValueType, lNearest, lNearestIn))
        return true;
    // The value found above stands: nothing on the way changed the page.
    EkzPropertyValue* lLocal = GetPage()->OverrideValue(GetId(), lValue, lHolder);
    // Without a local cell there is nothing to write to, for instance when the property has no
    // value at all.
    if (!lLocal)
        return false;
    if (lLocal->Set(pValue, pValueType))
        return true;
    // A refused conversion changes nothing: the copy made for it goes again.
    if (!lWasLocal)
        GetPage()->ChangePropertyItemState<EkzPropertyValue>(GetId(), EkzPropertyFlags::eInherit);
    return false;
}

bool EkzPropertyHandle::GetDefaultValue(void* pValue, EEkzType pValueType) const
{
    if (!GetPage() || !pValue)
        return false;
    // The value is read from the page GetFirstPropertyItem picks, not from the handle's own page
    // as Get does.
    EkzPropertyPage* lFirst = GetPage()->GetFirstPropertyItem<EkzPropertyValue>(GetId());
    const EkzPropertyValue* lValue = lFirst ? lFirst->GetPropertyItem<EkzPropertyValue>(GetId()) : nullptr;
    return lValue ? lValue->Get(pValue, pValueType) : false;
}

EkzPropertyHandle::EInheritType EkzPropertyHandle::GetValueInheritType(bool pCheckReferences) const
{
    // A handle without a page answers eOverride here, while GetFlagsInheritType answers eInherit
    // for it.
    if (!GetPage())
        return EkzPropertyFlags::eOverride;
    EkzPropertyPage* lHolder = nullptr;
    const EkzPropertyValue* lValue = GetPage()->GetPropertyItem<EkzPropertyValue>(GetId(), &lHolder);
    if (lValue && lHolder == GetPage())
        return EkzPropertyFlags::eOverride;
    if (!pCheckReferences || !lValue)
        return EkzPropertyFlags::eInherit;
    // A value held below the page that defines it is an override in a referenced page.
    const EkzPropertyPage* lAbove = lHolder->GetInstanceOf();
    // If the holder's own parent can supply a value too, the holder overrides it. If it cannot,
    // the holder is where the value is defined, and this page merely inherits it.
    return lAbove && lAbove->GetPropertyItem<EkzPropertyValue>(GetId()) ? EkzPropertyFlags::eOverride
                                                                    : EkzPropertyFlags::eInherit;
}

bool EkzPropertyHandle::SetValueInheritType(EInheritType pState) const
{
    // Deletion is not a state a value can be put into here; a property is removed through Destroy.
    if (!GetPage() || pState == EkzPropertyFlags::eDeleted)
        return false;
    GetPage()->ChangePropertyItemState<EkzPropertyValue>(GetId(), pState);
    // The page is asked again after the change, as the request may not have taken effect. The
    // result is true only when the value now lies where pState wants it; asking for eInherit while
    // the value stays local gives false.
    EkzPropertyPage* lHolder = nullptr;
    const EkzPropertyValue* lValue = GetPage()->GetPropertyItem<EkzPropertyValue>(GetId(), &lHolder);
    const bool lLocal = lValue && lHolder == GetPage();
    return lLocal ? pState == EkzPropertyFlags::eOverride : pState == EkzPropertyFlags::eInherit;
}

// ---------------------------------------------------------------------------
// Connections.

bool EkzPropertyHandle::ConnectSrc(const EkzPropertyHandle& pSrc, EkzConnection::EType pType) const
{
    if (!GetPage() || !pSrc.GetPage())
        return false;
    // This property is the destination and pSrc the source. The page of the destination makes the
    // connection.
    return GetPage()->ConnectSrc(GetId(), pSrc.GetPage(), pSrc.GetId(), pType);
}

bool EkzPropertyHandle::ConnectDst(const EkzPropertyHandle& pDst, EkzConnection::EType pType) const
{
    if (!GetPage() || !pDst.GetPage())
        return false;
    // The same connection seen from the other end: the destination's page is asked to connect this
    // property as its source, so both methods share one path.
    return pDst.GetPage()->ConnectSrc(pDst.GetId(), GetPage(), GetId(), pType);
}

bool EkzPropertyHandle::DisconnectSrc(const EkzPropertyHandle& pSrc) const
{
    EkzPropertyConnect* lDst = LocalConnect(GetPage(), GetId());
    EkzPropertyConnect* lSrc = LocalConnect(pSrc.GetPage(), pSrc.GetId());
    if (!lDst || !lSrc)
        return false;
    // The destination's point does the work here too. DisconnectDst makes the same call with the
    // roles of the two handles exchanged.
    return lDst->GetConnectionPoint()->DisconnectSrc(lSrc->GetConnectionPoint());
}

bool EkzPropertyHandle::DisconnectDst(const EkzPropertyHandle& pDst) const
{
    EkzPropertyConnect* lSrc = LocalConnect(GetPage(), GetId());
    EkzPropertyConnect* lDst = LocalConnect(pDst.GetPage(), pDst.GetId());
    if (!lDst || !lSrc)
        return false;
    return lDst->GetConnectionPoint()->DisconnectSrc(lSrc->GetConnectionPoint());
}

bool EkzPropertyHandle::IsConnectedSrc(const EkzPropertyHandle& pSrc) const
{
    EkzPropertyConnect* lDst = LocalConnect(GetPage(), GetId());
    EkzPropertyConnect* lSrc = LocalConnect(pSrc.GetPage(), pSrc.GetId());
    if (!lDst || !lSrc)
        return false;
    return lDst->GetConnectionPoint()->IsConnectedSrc(lSrc->GetConnectionPoint());
}

bool EkzPropertyHandle::IsConnectedDst(const EkzPropertyHandle& pDst) const
{
    EkzPropertyConnect* lSrc = LocalConnect(GetPage(), GetId());
    EkzPropertyConnect* lDst = LocalConnect(pDst.GetPage(), pDst.GetId());
    if (!lDst || !lSrc)
        return false;
    return lDst->GetConnectionPoint()->IsConnectedSrc(lSrc->GetConnectionPoint());
}

int EkzPropertyHandle::GetSrcCount(EkzConnectionPointFilter* pFilter) const
{
    const EkzConnectionPoint* lPoint = ListedPoint(GetPage(), GetId(), pFilter);
    return lPoint ? lPoint->GetSrcCount() : 0;
}

EkzUInt64 EkzPropertyHandle::GetSrcStamp() const
{
    EkzPropertyConnect* lConnect = LocalConnect(GetPage(), GetId());
    // 0 is returned when the property has no connect record to take a stamp from.
    return lConnect ? lConnect->GetConnectionPoint()->GetSrcStamp() : 0;
}

// pIndex counts within the filtered list, so it belongs to GetSrcCount with the same filter. A
// null filter means the full list in both.
EkzPropertyHandle EkzPropertyHandle::GetSrc(EkzConnectionPointFilter* pFilter, int pIndex) const
{
    const EkzConnectionPoint* lPoint = ListedPoint(GetPage(), GetId(), pFilter);
    return lPoint ? HandleOf(lPoint->GetSrc(pIndex)) : EkzPropertyHandle();
}

// Adds the sources behind what pSrcs already holds; the array is not cleared.
void EkzPropertyHandle::AppendSrcs(EkzConnectionPointFilter* pFilter,
                                   EkzArray<EkzPropertyHandle>& pSrcs) const
{
    // A short list is filtered as it is read, as its view would be filled: a walk over many
    // objects then builds no view for each.
    const int kDirectLimit = 16;
    EkzPropertyConnect* lConnect = pFilter ? LocalConnect(GetPage(), GetId()) : nullptr;
    EkzConnectionPoint* lOwn = lConnect ? lConnect->GetConnectionPoint() : nullptr;
    // The direct way needs a filter, a list of at most 16 and no view made yet. With 17 sources,
    // or with a view already there, the code below reads the view, which is not filtered anew for
    // each call.
    if (lOwn && lOwn->GetSrcCount() <= kDirectLimit && !lOwn->SubConnectFind(pFilter))
    {
        for (int i = 0; i < lOwn->GetSrcCount(); ++i)
        {
            // The filter judges the point together with its connection type, so both must come
            // from the same index.
            if (pFilter->IsValidConnection(lOwn->GetSrc(i), lOwn->GetSrcType(i)))
                pSrcs.Add(HandleOf(lOwn->GetSrc(i)));
        }
        return;
    }
    const EkzConnectionPoint* lPoint = ListedPoint(GetPage(), GetId(), pFilter);
    const int lCount = lPoint ? lPoint->GetSrcCount() : 0;
    for (int i = 0; i < lCount; ++i)
        pSrcs.Add(HandleOf(lPoint->GetSrc(i)));
}

int EkzPropertyHandle::GetDstCount(EkzConnectionPointFilter* pFilter) const
{
    const EkzConnectionPoint* lPoint = ListedPoint(GetPage(), GetId(), pFilter);
    return lPoint ? lPoint->GetDstCount() : 0;
}

EkzPropertyHandle EkzPropertyHandle::GetDst(EkzConnectionPointFilter* pFilter, int pIndex) const
{
    const EkzConnectionPoint* lPoint = ListedPoint(GetPage(), GetId(), pFilter);
    return lPoint ? HandleOf(lPoint->GetDst(pIndex)) : EkzPropertyHandle();
}

void EkzPropertyHandle::ClearConnectCache() const
{
    EkzPropertyConnect* lConnect = GetPage() ? GetPage()->GetPropertyItem<EkzPropertyConnect>(GetId()) : nullptr;
    // Only the filtered views go; the connections stay, and ListedPoint makes a view again when
    // one is next asked for.
    if (lConnect)
        lConnect->GetConnectionPoint()->SubConnectRemoveAll();
}

void EkzPropertyHandle::WipeAllConnections() const
{
    EkzPropertyConnect* lConnect = GetPage() ? GetPage()->GetPropertyItem<EkzPropertyConnect>(GetId()) : nullptr;
    if (lConnect)
        lConnect->GetConnectionPoint()->WipeConnectionList();
}

// ---------------------------------------------------------------------------
// References between pages.

bool EkzPropertyHandle::IsAReferenceTo() const
{
    const EkzPropertyPage* lInstanceOf = GetPage() ? GetPage()->GetInstanceOf() : nullptr;
    // Being an instance is not enough: the parent page must also have a data pointer set through
    // SetPageDataPtr.
    return lInstanceOf && lInstanceOf->GetDataPtr() != nullptr;
}

void* EkzPropertyHandle::GetReferenceTo() const
{
    const EkzPropertyPage* lInstanceOf = GetPage() ? GetPage()->GetInstanceOf() : nullptr;
    return lInstanceOf ? lInstanceOf->GetDataPtr() : nullptr;
}

bool EkzPropertyHandle::IsReferencedBy() const
{
    return GetPage() && !GetPage()->GetInstances().Empty();
}

// Counts all instance pages, including those whose data pointer was never set.
int EkzPropertyHandle::GetReferencedByCount() const
{
    return GetPage() ? GetPage()->GetInstances().GetSize() : 0;
}

int EkzPropertyHandle::GetReferencedBy(EkzArray<void*>& pReferencedList) const
{
    if (!GetPage())
        return 0;
    const EkzPropertyPage::InstanceSet& lInstances = GetPage()->GetInstances();
    // The results are added behind what the array already holds, so the room is reckoned from its
    // present count.
    pReferencedList.Reserve(pReferencedList.GetCount() + lInstances.GetSize());
    for (const EkzPropertyPage::InstanceSet::RecordType* lRecord = lInstances.Minimum(); lRecord;
         lRecord = lRecord->Successor())
        pReferencedList.Add(lRecord->GetKey()->GetDataPtr());
    // This is the length of the whole array, not the number added: two items passed in and three
    // instances give 5.
    return pReferencedList.GetCount();
}

void* EkzPropertyHandle::GetReferencedBy(int pIndex) const
{
    // The list starts empty, so its count here is exactly the number of instances. It is built
    // anew on each call; to go through all instances, the overload that fills an array does the
    // work once.
    EkzArray<void*> lList;
    const int lCount = GetReferencedBy(lList);
    return pIndex >= 0 && pIndex < lCount ? lList.GetAt(pIndex) : nullptr;
}
