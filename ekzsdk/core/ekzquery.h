#ifndef EKZSDK_CORE_EKZQUERY_H
#define EKZSDK_CORE_EKZQUERY_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/ekzclassid.h"
#include "ekzsdk/core/ekzconnectionpoint.h"

#include <atomic>

class EkzProperty;

// An immutable test on a property, shared through reference counts. Its embedded filter lets
// the connection layer keep one filtered view per distinct test. Queries live in blocks from the
// allocation hooks: the last Unref runs the destructor and gives the block back.
class EkzQuery
{
public:
    // What the connection layer sees of a query; it counts references on the query itself.
    class InternalFilter : public EkzConnectionPointFilter
    {
    public:
        explicit InternalFilter(EkzQuery* pQuery) : mQuery(pQuery) {}
        ~InternalFilter() override;
        EkzConnectionPointFilter* Ref() override;
        void Unref() override;
        EkzInt GetUniqueId() const override;
        // False for an end point without a property behind it (a view).
        bool IsValid(EkzConnectionPoint* pConnect) const override;
        bool IsEqual(EkzConnectionPointFilter* pConnectFilter) const override;

        EkzQuery* GetQuery() const { return mQuery; }

    private:
        InternalFilter(const InternalFilter&) = delete;
        InternalFilter& operator=(const InternalFilter&) = delete;

        EkzQuery* mQuery;
    };

    EkzQuery();

    virtual EkzInt GetUniqueId() const { return 0x14000000; }
    virtual bool IsValid(const EkzProperty& pProperty) const;
    virtual bool IsEqual(EkzQuery* pOtherQuery) const;
    virtual ~EkzQuery();

    void Ref() { mRefCount.fetch_add(1, std::memory_order_relaxed); }
    void Unref();
    EkzInt32 GetRefCount() const { return mRefCount.load(std::memory_order_acquire); }

    InternalFilter* GetFilter() { return &mFilter; }

private:
    EkzQuery(const EkzQuery&) = delete;
    EkzQuery& operator=(const EkzQuery&) = delete;

    // What the filter knows of a query's own class: a query of a class it does not know, or of
    // one derived from those it knows, is asked through its IsValid.
    enum EForm : EkzInt8
    {
        eFormUnknown = -1,
        eFormOther,
        eFormAnd,
        eFormOr,
        eFormNot,
        eFormClass,
        eFormIsA,
        eFormIsProperty
    };
    struct Probe;
    EForm GetForm() const;
    // As IsValid on the probe's property, that property made only for queries of other forms.
    static bool Test(const EkzQuery* pQuery, Probe& pProbe);

    InternalFilter mFilter;
    std::atomic<EkzInt32> mRefCount;
    // Found on the first filter test; queries never change.
    mutable std::atomic<EkzInt8> mForm;
};

// Conjunction or disjunction; the right operand is evaluated only when the left does not decide.
class EkzQueryOperator : public EkzQuery
{
public:
    enum EType
    {
        eAnd = 0,
        eOr = 1
    };

    // Each holds one new reference on both operands.
    static EkzQueryOperator* Create(EkzQuery* pA, EType pOperator, EkzQuery* pB);
    EkzQueryOperator(EkzQuery* pA, EType pOperator, EkzQuery* pB);
    ~EkzQueryOperator() override;

    EkzInt GetUniqueId() const override { return 0x14000001; }
    bool IsValid(const EkzProperty& pProperty) const override;
    bool IsEqual(EkzQuery* pOtherQuery) const override;

    EkzQuery* GetLeft() const { return mA; }
    EkzQuery* GetRight() const { return mB; }
    EType GetOperator() const { return mOperator; }

private:
    EkzQuery* mA;
    EkzQuery* mB;
    EType mOperator;
};

// Negation of its operand.
class EkzQueryOperatorUnary : public EkzQuery
{
public:
    static EkzQueryOperatorUnary* Create(EkzQuery* pA);
    explicit EkzQueryOperatorUnary(EkzQuery* pA);
    ~EkzQueryOperatorUnary() override;

    EkzInt GetUniqueId() const override { return 0x14000002; }
    bool IsValid(const EkzProperty& pProperty) const override;
    bool IsEqual(EkzQuery* pOtherQuery) const override;

    EkzQuery* GetOperand() const { return mA; }

private:
    EkzQuery* mA;
};

// The root property of an object of the class or of a class derived from it.
class EkzQueryClassId : public EkzQuery
{
public:
    static EkzQueryClassId* Create(const EkzClassId& pClassId);
    explicit EkzQueryClassId(const EkzClassId& pClassId) : mClassId(pClassId) {}

    EkzInt GetUniqueId() const override { return 0x14000003; }
    bool IsValid(const EkzProperty& pProperty) const override;
    bool IsEqual(EkzQuery* pOtherQuery) const override;

    const EkzClassId& GetClassId() const { return mClassId; }

private:
    EkzClassId mClassId;
};

// The root property of an object of exactly the class.
class EkzQueryIsA : public EkzQuery
{
public:
    static EkzQueryIsA* Create(const EkzClassId& pClassId);
    explicit EkzQueryIsA(const EkzClassId& pClassId) : mClassId(pClassId) {}

    EkzInt GetUniqueId() const override { return 0x14000004; }
    bool IsValid(const EkzProperty& pProperty) const override;
    bool IsEqual(EkzQuery* pOtherQuery) const override;

    const EkzClassId& GetClassId() const { return mClassId; }

private:
    EkzClassId mClassId;
};

// Any property but a root property.
class EkzQueryIsProperty : public EkzQuery
{
public:
    static EkzQueryIsProperty* Create();
    EkzQueryIsProperty() {}

    EkzInt GetUniqueId() const override { return 0x14000005; }
    bool IsValid(const EkzProperty& pProperty) const override;
    bool IsEqual(EkzQuery* pOtherQuery) const override;
};

// A shared handle on a query. The static builders and the operators come from a process-wide
// cache, so that equal tests share one query and the connection layer one filtered view.
// An empty criteria refuses every property, and combining it with anything gives an empty one.
class EkzCriteria
{
public:
    EkzCriteria() : mQuery(nullptr) {}
    EkzCriteria(const EkzCriteria& pCriteria);
    // Takes over one reference the caller already holds.
    explicit EkzCriteria(EkzQuery* pQuery) : mQuery(pQuery) {}
    ~EkzCriteria();
    EkzCriteria& operator=(const EkzCriteria& pCriteria);

    EkzQuery* GetQuery() const { return mQuery; }

    static EkzCriteria ObjectType(const EkzClassId& pClassId);
    static EkzCriteria ObjectTypeStrict(const EkzClassId& pClassId);
    static EkzCriteria IsProperty();

    EkzCriteria operator&&(const EkzCriteria& pCriteria) const;
    EkzCriteria operator||(const EkzCriteria& pCriteria) const;
    EkzCriteria operator!() const;

    // Drops the cache's references; queries still held elsewhere live on.
    static void FreeGlobalCache();

private:
    EkzQuery* mQuery;
};

// The process-wide store of every criteria built by the static builders and the operators. The
// builders lock it: any thread may build criteria.
class CriteriaCache
{
public:
    // Class records and queries are ordered by address: equal keys are the same record or query.
    struct ClassIdCompare
    {
        int operator()(const EkzClassId& pLeft, const EkzClassId& pRight) const
        {
            return EkzLessCompare<const void*>()(pLeft.GetClassIdInfo(), pRight.GetClassIdInfo());
        }
    };
    struct CriteriaCompare
    {
        int operator()(const EkzCriteria& pLeft, const EkzCriteria& pRight) const
        {
            return EkzLessCompare<const void*>()(pLeft.GetQuery(), pRight.GetQuery());
        }
    };

    typedef EkzMap<EkzClassId, EkzCriteria, ClassIdCompare> ClassIdMap;
    typedef EkzMap<EkzCriteria, EkzCriteria, CriteriaCompare> CriteriaMap;
    typedef EkzMap<EkzCriteria, CriteriaMap*, CriteriaCompare> BinaryMap;

    // Null until the first criteria is requested.
    static CriteriaCache* mCache;

    // The cache, created empty when there is none.
    static CriteriaCache& Get();
    static void Free();

    EkzCriteria GetObjectType(const EkzClassId& pClassId);
    EkzCriteria GetObjectTypeStrict(const EkzClassId& pClassId);
    EkzCriteria GetIsProperty();
    EkzCriteria GetAnd(const EkzCriteria& pA, const EkzCriteria& pB);
    EkzCriteria GetOr(const EkzCriteria& pA, const EkzCriteria& pB);
    EkzCriteria GetNot(const EkzCriteria& pA);

    CriteriaCache() {}
    ~CriteriaCache();
    CriteriaCache(const CriteriaCache&) = delete;
    CriteriaCache& operator=(const CriteriaCache&) = delete;

private:
    EkzCriteria GetBinary(BinaryMap& pMap, const EkzCriteria& pA, EkzQueryOperator::EType pOperator,
                          const EkzCriteria& pB);

    ClassIdMap mObjectTypeMap;
    ClassIdMap mObjectTypeStrictMap;
    EkzCriteria mIsProperty;
    BinaryMap mAndMap;
    BinaryMap mOrMap;
    CriteriaMap mNotMap;
};

#endif
