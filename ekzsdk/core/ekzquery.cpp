/*
 * Evaluates yes-or-no tests on properties, built as trees of and, or, not and class checks, and
 * shares those trees. A test runs along one of two paths: IsValid takes a property and recurses
 * through virtual calls, while a filter takes a connection end point, wraps it in a Probe and
 * walks the tree in EkzQuery::Test; the two must agree for each query form. An operator holds one
 * reference on each operand, an EkzCriteria one on its query. The criteria builders go through one
 * cache under one mutex, so a repeated request gets the same query back until the cache is freed.
 */
#include "ekzsdk/core/ekzquery.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzpropertypage.h"

#include <mutex>
#include <typeinfo>

namespace
{
// The object whose root property this is; null for any other property or an ownerless page.
EkzObject* RootOwner(const EkzProperty& pProperty)
{
    const EkzPropertyHandle& lHandle = pProperty.GetPropertyHandle();
    // An id of 0 is not enough: without a page the property is no root, in line with
    // EkzQueryIsProperty, which accepts it.
    if (!lHandle.GetPage() || lHandle.GetId() != 0)
        return nullptr;
    return pProperty.GetEkzObject();
}

// Guards the cache pointer and its maps.
std::mutex& CacheMutex()
{
    // Built on first use in a thread-safe way, so criteria can be built even while static objects
    // are still being initialised.
    static std::mutex sMutex;
    return sMutex;
}

// Two absent operands match, one absent operand does not. Present ones are compared through
// IsEqual, not by address, so a tree with a plain EkzQuery in it is unequal even to itself.
bool SameQuery(EkzQuery* pLeft, EkzQuery* pRight)
{
    if (!pLeft || !pRight)
        return pLeft == pRight;
    return pLeft->IsEqual(pRight);
}
} // namespace

// The end point a filter judges. Views test every link they take in, mostly with class
// operands: the owner and its class are found once for all the operands of one test.
struct EkzQuery::Probe
{
    Probe(EkzPropertyPage* pPage, int pId) : mPage(pPage), mId(pId) {}

    bool IsRoot() const { return mPage && mId == 0; }
    // The root owner's class; invalid for any other property or an ownerless page.
    const EkzClassId& GetClass()
    {
        if (!mClassFound)
        {
            // Set before the lookup, so that a missing owner is remembered too and not looked for
            // again by the next operand.
            mClassFound = true;
            const EkzObject* lObject = IsRoot() ? static_cast<const EkzObject*>(mPage->GetDataPtr()) : nullptr;
            if (lObject)
            {
                // Kept apart from the class: an owner whose class was never registered has no
                // valid class id either.
                mHasOwner = true;
                mClass = lObject->GetRuntimeClassId();
            }
        }
        return mClass;
    }
    bool HasOwner()
    {
        // Called for its side effect of filling mHasOwner on first use.
        GetClass();
        return mHasOwner;
    }

    EkzPropertyPage* mPage;
    int mId;
    EkzClassId mClass;
    bool mClassFound = false;
    bool mHasOwner = false;
};

// ---------------------------------------------------------------------------
// EkzQuery::InternalFilter

EkzQuery::InternalFilter::~InternalFilter() {}

EkzConnectionPointFilter* EkzQuery::InternalFilter::Ref()
{
    mQuery->Ref();
    return this;
}

// May destroy the query and this embedded filter with it: touch neither after the call.
void EkzQuery::InternalFilter::Unref()
{
    mQuery->Unref();
}

// The id names the kind of query, not the single query: an and filter and an or filter both give
// 0x14000001.
EkzInt EkzQuery::InternalFilter::GetUniqueId() const
{
    return mQuery->GetUniqueId();
}

bool EkzQuery::InternalFilter::IsValid(EkzConnectionPoint* pConnect) const
{
    // Non-null user data is taken as an EkzPropertyConnect without a type check. A null point and
    // null user data both end up refused.
    EkzPropertyConnect* lConnect =
        pConnect ? static_cast<EkzPropertyConnect*>(pConnect->GetUserData()) : nullptr;
    if (!lConnect)
        return false;
    // One Probe per end point: the owner and class it remembers hold for this page and id only.
    Probe lProbe(lConnect->GetPage(), lConnect->GetId());
    return Test(mQuery, lProbe);
}

bool EkzQuery::InternalFilter::IsEqual(EkzConnectionPointFilter* pConnectFilter) const
{
    // A filter equals itself even when its query equals no other one (the base query): the
    // connection layer then finds the view it made for it instead of adding one per lookup.
    if (pConnectFilter == this)
        return true;
    if (!pConnectFilter || pConnectFilter->GetUniqueId() != GetUniqueId())
        return false;
    // Another filter kind could share an id by chance: only a query's filter has a query.
    const InternalFilter* lOther = dynamic_cast<const InternalFilter*>(pConnectFilter);
    return lOther && lOther->mQuery->IsEqual(mQuery);
}

// ---------------------------------------------------------------------------
// EkzQuery

EkzQuery::EForm EkzQuery::GetForm() const
{
    // Threads may race here. The query does not change, so each computes and stores the same
    // value, and relaxed order is enough.
    EkzInt8 lForm = mForm.load(std::memory_order_relaxed);
    if (lForm != eFormUnknown)
        return static_cast<EForm>(lForm);
    // Only the exact classes: a derived query may answer otherwise.
    const std::type_info& lType = typeid(*this);
    EForm lFound = eFormOther;
    if (lType == typeid(EkzQueryOperator))
        lFound = static_cast<const EkzQueryOperator*>(this)->GetOperator() == EkzQueryOperator::eAnd ? eFormAnd
                                                                                                     : eFormOr;
    else if (lType == typeid(EkzQueryOperatorUnary))
        lFound = eFormNot;
    else if (lType == typeid(EkzQueryClassId))
        lFound = eFormClass;
    else if (lType == typeid(EkzQueryIsA))
        lFound = eFormIsA;
    else if (lType == typeid(EkzQueryIsProperty))
        lFound = eFormIsProperty;
    mForm.store(lFound, std::memory_order_relaxed);
    return lFound;
}

// Walks the tree with one shared Probe. Take "class X and not a property": for id 5 the class
// operand finds no root owner, answers false, and the right side is skipped. For id 0 with an
// owner of class X the left is true, the property test is false, its negation is true, and the
// result is true.
bool EkzQuery::Test(const EkzQuery* pQuery, Probe& pProbe)
{
    // A missing operand refuses, as in the operators' own IsValid.
    if (!pQuery)
        return false;
    const EkzInt8 lKnown = pQuery->mForm.load(std::memory_order_relaxed);
    switch (lKnown != eFormUnknown ? static_cast<EForm>(lKnown) : pQuery->GetForm())
    {
    case eFormAnd:
    {
        const EkzQueryOperator* lOperator = static_cast<const EkzQueryOperator*>(pQuery);
        return Test(lOperator->GetLeft(), pProbe) && Test(lOperator->GetRight(), pProbe);
    }
    case eFormOr:
    {
        const EkzQueryOperator* lOperator = static_cast<const EkzQueryOperator*>(pQuery);
        // A missing left operand counts as a refusal, so the right one then decides alone.
        return Test(lOperator->GetLeft(), pProbe) || Test(lOperator->GetRight(), pProbe);
    }
    case eFormNot:
    {
        const EkzQuery* lOperand = static_cast<const EkzQueryOperatorUnary*>(pQuery)->GetOperand();
        // The operand is checked here because Test answers false for a missing one, and negating
        // that would accept every property.
        return lOperand && !Test(lOperand, pProbe);
    }
    case eFormClass:
        return pProbe.HasOwner() && pProbe.GetClass().Is(static_cast<const EkzQueryClassId*>(pQuery)->GetClassId());
    case eFormIsA:
    {
        // The empty class is no class: it must not match an object whose class was never registered.
        const EkzClassId& lClassId = static_cast<const EkzQueryIsA*>(pQuery)->GetClassId();
        return lClassId.IsValid() && pProbe.HasOwner() && pProbe.GetClass() == lClassId;
    }
    case eFormIsProperty:
        return !pProbe.IsRoot();
    default:
        // From here on the query's own IsValid tests its operands, so the Probe is not shared any
        // deeper on this branch.
        return pQuery->IsValid(EkzProperty(EkzPropertyHandle(pProbe.mPage, pProbe.mId)));
    }
}

// The count starts at 1, a reference that belongs to the creator. The form stays unknown because
// typeid in this constructor would still report EkzQuery, not the derived class.
EkzQuery::EkzQuery() : mFilter(this), mRefCount(1), mForm(eFormUnknown) {}

EkzQuery::~EkzQuery() {}

bool EkzQuery::IsValid(const EkzProperty&) const
{
    return true;
}

bool EkzQuery::IsEqual(EkzQuery*) const
{
    return false;
}

void EkzQuery::Unref()
{
    // fetch_sub returns the count before the decrement: of two holders the first sees 2 and
    // leaves, the second sees 1 and destroys. Release and acquire order the other holders' earlier
    // work before the destructor.
    if (mRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        EkzDelete(this);
}

// ---------------------------------------------------------------------------
// EkzQueryOperator

EkzQueryOperator* EkzQueryOperator::Create(EkzQuery* pA, EType pOperator, EkzQuery* pB)
{
    // The caller receives the first reference and must hand it to an EkzCriteria or Unref it.
    return EkzNew<EkzQueryOperator>(pA, pOperator, pB);
}

EkzQueryOperator::EkzQueryOperator(EkzQuery* pA, EType pOperator, EkzQuery* pB)
    : mA(pA), mB(pB), mOperator(pOperator)
{
    // The same query may be passed as both operands; it is then counted twice here and given back
    // twice in the destructor.
    if (mA)
        mA->Ref();
    if (mB)
        mB->Ref();
}

EkzQueryOperator::~EkzQueryOperator()
{
    // If this was the last reference the operand goes too, so dropping one operator can take down
    // a whole subtree.
    if (mA)
        mA->Unref();
    if (mB)
        mB->Unref();
}

bool EkzQueryOperator::IsValid(const EkzProperty& pProperty) const
{
    // A missing operand refuses.
    const bool lLeft = mA && mA->IsValid(pProperty);
    // Any value other than eAnd is handled as or. GetForm decides the same way, which keeps both
    // paths in agreement.
    if (mOperator == eAnd)
        return lLeft && mB && mB->IsValid(pProperty);
    return lLeft || (mB && mB->IsValid(pProperty));
}

bool EkzQueryOperator::IsEqual(EkzQuery* pOtherQuery) const
{
    // A null argument casts to null and compares unequal. Operand order counts: "a and b" does not
    // equal "b and a", though both accept the same properties.
    const EkzQueryOperator* lOther = dynamic_cast<const EkzQueryOperator*>(pOtherQuery);
    return lOther && lOther->mOperator == mOperator && SameQuery(mA, lOther->mA) && SameQuery(mB, lOther->mB);
}

// ---------------------------------------------------------------------------
// EkzQueryOperatorUnary

EkzQueryOperatorUnary* EkzQueryOperatorUnary::Create(EkzQuery* pA)
{
    return EkzNew<EkzQueryOperatorUnary>(pA);
}

EkzQueryOperatorUnary::EkzQueryOperatorUnary(EkzQuery* pA) : mA(pA)
{
    if (mA)
        mA->Ref();
}

EkzQueryOperatorUnary::~EkzQueryOperatorUnary()
{
    if (mA)
        mA->Unref();
}

bool EkzQueryOperatorUnary::IsValid(const EkzProperty& pProperty) const
{
    // Without an operand there is nothing to negate: refuse.
    return mA && !mA->IsValid(pProperty);
}

bool EkzQueryOperatorUnary::IsEqual(EkzQuery* pOtherQuery) const
{
    const EkzQueryOperatorUnary* lOther = dynamic_cast<const EkzQueryOperatorUnary*>(pOtherQuery);
    return lOther && SameQuery(mA, lOther->mA);
}

// ---------------------------------------------------------------------------
// EkzQueryClassId, EkzQueryIsA, EkzQueryIsProperty

EkzQueryClassId* EkzQueryClassId::Create(const EkzClassId& pClassId)
{
    return EkzNew<EkzQueryClassId>(pClassId);
}

bool EkzQueryClassId::IsValid(const EkzProperty& pProperty) const
{
    const EkzObject* lObject = RootOwner(pProperty);
    return lObject && lObject->IsRuntime(mClassId);
}

bool EkzQueryClassId::IsEqual(EkzQuery* pOtherQuery) const
{
    const EkzQueryClassId* lOther = dynamic_cast<const EkzQueryClassId*>(pOtherQuery);
    return lOther && lOther->mClassId == mClassId;
}

EkzQueryIsA* EkzQueryIsA::Create(const EkzClassId& pClassId)
{
    return EkzNew<EkzQueryIsA>(pClassId);
}

bool EkzQueryIsA::IsValid(const EkzProperty& pProperty) const
{
    // The empty class is no class: it must not match an object whose class was never registered.
    const EkzObject* lObject = mClassId.IsValid() ? RootOwner(pProperty) : nullptr;
    return lObject && lObject->GetRuntimeClassId() == mClassId;
}

bool EkzQueryIsA::IsEqual(EkzQuery* pOtherQuery) const
{
    const EkzQueryIsA* lOther = dynamic_cast<const EkzQueryIsA*>(pOtherQuery);
    return lOther && lOther->mClassId == mClassId;
}

EkzQueryIsProperty* EkzQueryIsProperty::Create()
{
    return EkzNew<EkzQueryIsProperty>();
}

bool EkzQueryIsProperty::IsValid(const EkzProperty& pProperty) const
{
    const EkzPropertyHandle& lHandle = pProperty.GetPropertyHandle();
    // The exact opposite of Probe::IsRoot: id 0 with a page gives false, id 0 without a page gives
    // true, id 7 gives true either way.
    return lHandle.GetId() != 0 || !lHandle.GetPage();
}

bool EkzQueryIsProperty::IsEqual(EkzQuery* pOtherQuery) const
{
    // There is no state to compare, so the class alone decides.
    return dynamic_cast<const EkzQueryIsProperty*>(pOtherQuery) != nullptr;
}

// ---------------------------------------------------------------------------
// EkzCriteria

EkzCriteria::EkzCriteria(const EkzCriteria& pCriteria) : mQuery(pCriteria.mQuery)
{
    if (mQuery)
        mQuery->Ref();
}

EkzCriteria::~EkzCriteria()
{
    if (mQuery)
        mQuery->Unref();
}

EkzCriteria& EkzCriteria::operator=(const EkzCriteria& pCriteria)
{
    if (this == &pCriteria)
        return *this;
    EkzQuery* lOld = mQuery;
    mQuery = pCriteria.mQuery;
    if (mQuery)
        mQuery->Ref();
    // The old query goes last, once the handle is in its final state, since this call may run
    // destructors. If both handles share one query, its count rises by one and falls back without
    // reaching 0.
    if (lOld)
        lOld->Unref();
    return *this;
}

EkzCriteria EkzCriteria::ObjectType(const EkzClassId& pClassId)
{
    // The result takes its own reference before the lock is released, so a later FreeGlobalCache
    // cannot remove the query from under the caller. The mutex is not recursive: cache methods
    // must not call these builders or operators.
    const std::lock_guard<std::mutex> lLock(CacheMutex());
    return CriteriaCache::Get().GetObjectType(pClassId);
}

EkzCriteria EkzCriteria::ObjectTypeStrict(const EkzClassId& pClassId)
{
    const std::lock_guard<std::mutex> lLock(CacheMutex());
    return CriteriaCache::Get().GetObjectTypeStrict(pClassId);
}

EkzCriteria EkzCriteria::IsProperty()
{
    const std::lock_guard<std::mutex> lLock(CacheMutex());
    return CriteriaCache::Get().GetIsProperty();
}

EkzCriteria EkzCriteria::operator&&(const EkzCriteria& pCriteria) const
{
    // Both operands are finished before the lock is taken, so "a && (b || c)" locks twice in turn,
    // not nested.
    const std::lock_guard<std::mutex> lLock(CacheMutex());
    return CriteriaCache::Get().GetAnd(*this, pCriteria);
}

EkzCriteria EkzCriteria::operator||(const EkzCriteria& pCriteria) const
{
    const std::lock_guard<std::mutex> lLock(CacheMutex());
    return CriteriaCache::Get().GetOr(*this, pCriteria);
}

EkzCriteria EkzCriteria::operator!() const
{
    const std::lock_guard<std::mutex> lLock(CacheMutex());
    return CriteriaCache::Get().GetNot(*this);
}

void EkzCriteria::FreeGlobalCache()
{
    // Not locked here, because Free takes the same mutex itself.
    CriteriaCache::Free();
}

// ---------------------------------------------------------------------------
// CriteriaCache

CriteriaCache* CriteriaCache::mCache = nullptr;

// Call with CacheMutex held, and use the returned reference only while it is held.
CriteriaCache& CriteriaCache::Get()
{
    if (!mCache)
        mCache = EkzNew<CriteriaCache>();
    return *mCache;
}

void CriteriaCache::Free()
{
    CriteriaCache* lCache = nullptr;
    {
        const std::lock_guard<std::mutex> lLock(CacheMutex());
        lCache = mCache;
        // The next builder starts a new cache. The same test built before and after this point
        // then gives two queries at different addresses, which IsEqual can still match.
        mCache = nullptr;
    }
    // Queries still held elsewhere live on; the rest go without the lock.
    EkzDelete(lCache);
}

CriteriaCache::~CriteriaCache()
{
    // These maps hold their inner maps by plain pointer and must delete them; the other members
    // drop their queries through the EkzCriteria destructor.
    EkzMapDelete(mAndMap);
    EkzMapDelete(mOrMap);
}

EkzCriteria CriteriaCache::GetObjectType(const EkzClassId& pClassId)
{
    // On a miss, the temporary criteria takes over the reference from Create, so no extra Ref or
    // Unref is needed.
    ClassIdMap::RecordType* lRecord = mObjectTypeMap.Find(pClassId);
    if (!lRecord)
        lRecord = mObjectTypeMap.Insert(pClassId, EkzCriteria(EkzQueryClassId::Create(pClassId))).mFirst;
    return lRecord->GetValue();
}

// Has a map of its own, since the same class id leads to a different query in GetObjectType.
EkzCriteria CriteriaCache::GetObjectTypeStrict(const EkzClassId& pClassId)
{
    ClassIdMap::RecordType* lRecord = mObjectTypeStrictMap.Find(pClassId);
    if (!lRecord)
        lRecord = mObjectTypeStrictMap.Insert(pClassId, EkzCriteria(EkzQueryIsA::Create(pClassId))).mFirst;
    return lRecord->GetValue();
}

EkzCriteria CriteriaCache::GetIsProperty()
{
    if (!mIsProperty.GetQuery())
        mIsProperty = EkzCriteria(EkzQueryIsProperty::Create());
    return mIsProperty;
}

EkzCriteria CriteriaCache::GetNot(const EkzCriteria& pA)
{
    // The negation of an empty criteria is empty as well: it refuses everything instead of
    // accepting everything.
    if (!pA.GetQuery())
        return EkzCriteria();
    // The key is itself a criteria and holds a reference, so the operand's address cannot pass to
    // another query while it serves as a key. Double negation is not folded: "!!a" is a new query,
    // not a.
    CriteriaMap::RecordType* lRecord = mNotMap.Find(pA);
    if (!lRecord)
        lRecord = mNotMap.Insert(pA, EkzCriteria(EkzQueryOperatorUnary::Create(pA.GetQuery()))).mFirst;
    return lRecord->GetValue();
}

EkzCriteria CriteriaCache::GetAnd(const EkzCriteria& pA, const EkzCriteria& pB)
{
    return GetBinary(mAndMap, pA, EkzQueryOperator::eAnd, pB);
}

EkzCriteria CriteriaCache::GetOr(const EkzCriteria& pA, const EkzCriteria& pB)
{
    return GetBinary(mOrMap, pA, EkzQueryOperator::eOr, pB);
}

// Looks up by left operand, then by right. Starting empty, "a && b", "a && c" and "b && a" make
// two inner maps, a with b and c, and b with a, holding three queries. A repeated "a && b" finds
// both levels and returns the first query.
EkzCriteria CriteriaCache::GetBinary(BinaryMap& pMap, const EkzCriteria& pA,
                                     EkzQueryOperator::EType pOperator, const EkzCriteria& pB)
{
    if (!pA.GetQuery() || !pB.GetQuery())
        return EkzCriteria();
    BinaryMap::RecordType* lOuter = pMap.Find(pA);
    if (!lOuter)
    {
        // Owns the new inner map until the outer one has it, so an exception from Insert does not
        // leak it.
        EkzAutoDeletePtr<CriteriaMap> lNewInner(EkzNew<CriteriaMap>());
        lOuter = pMap.Insert(pA, lNewInner.Get()).mFirst;
        // Only after the insertion: from here on the cache destructor is what deletes the inner
        // map.
        lNewInner.Release();
    }
    CriteriaMap* lInner = lOuter->GetValue();
    CriteriaMap::RecordType* lRecord = lInner->Find(pB);
    if (!lRecord)
    {
        // The operator takes its own references on both operands, so the result stays usable after
        // the cache and its keys are gone.
        EkzCriteria lResult(EkzQueryOperator::Create(pA.GetQuery(), pOperator, pB.GetQuery()));
        lRecord = lInner->Insert(pB, lResult).mFirst;
    }
    return lRecord->GetValue();
}
