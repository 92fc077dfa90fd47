/*
 * Checks query objects, the criteria that combine them and the filters that connection points ask.
 * The first group works on bare class records and pins down equality, sharing through the global
 * cache, reference counts and short-circuit evaluation. The second group builds real objects,
 * connects them and compares what a query says of a property with what its filter says of the
 * matching end point. Reference counts are asserted as exact numbers, so an extra criteria handle,
 * or one that lives longer, changes the expected values.
 */
#include "ekzsdk/core/ekzquery.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzpropertypage.h"
#include "liveblocks.h"
#include "querytestobjects.h"

#include <gtest/gtest.h>

namespace
{
// A query with a fixed answer that counts how often it is asked.
class FixedQuery : public EkzQuery
{
public:
    FixedQuery(bool pAnswer, int* pCalls) : mAnswer(pAnswer), mCalls(pCalls) {}
    bool IsValid(const EkzProperty&) const override
    {
        // IsValid is const, so the count goes through the pointer into the caller's variable. The
        // argument is ignored, which lets a test pass an empty property.
        ++*mCalls;
        return mAnswer;
    }

private:
    bool mAnswer;
    // Borrowed: the counter has to be alive whenever the query is asked.
    int* mCalls;
};

// A filter of another kind that happens to use a query's unique id.
class ForeignFilter : public EkzConnectionPointFilter
{
public:
    // This is the id a class query reports, so an equality check that trusted ids alone would take
    // this filter for a class query's.
    EkzInt GetUniqueId() const override { return 0x14000003; }
};

// Class records made by hand: the cache only needs their identity.
class EkzCriteriaCacheTest : public LiveBlocks
{
protected:
    // The base fixture is set up first, and mBase has to exist before mDerived, which names it as
    // its parent.
    void SetUp() override
    {
        LiveBlocks::SetUp();
        mBase = EkzClassId("QryBase", EkzClassId());
        mDerived = EkzClassId("QryDerived", mBase);
    }
    void TearDown() override
    {
        // The cache is static and outlives the test body. Its references have to go before the
        // live count is read, or the queries it holds would still be counted. The class records go
        // before the count too, the derived one ahead of its base.
        EkzCriteria::FreeGlobalCache();
        mDerived.Destroy();
        mBase.Destroy();
        EXPECT_EQ(Live(), 0);
        LiveBlocks::TearDown();
    }

    EkzClassId mBase;
    EkzClassId mDerived;
};
} // namespace

TEST_F(EkzCriteriaCacheTest, EachQueryKindHasItsUniqueId)
{
    EkzQuery* lClass = EkzQueryClassId::Create(mBase);
    EkzQuery* lIsA = EkzQueryIsA::Create(mBase);
    EkzQuery* lIsProperty = EkzQueryIsProperty::Create();
    // lAnd takes a reference on both operands and lNot takes another on lClass. With the creator's
    // own reference that makes 1 + 2 = 3 for lClass and 1 + 1 = 2 for lIsA, as checked below.
    EkzQuery* lAnd = EkzQueryOperator::Create(lClass, EkzQueryOperator::eAnd, lIsA);
    EkzQuery* lNot = EkzQueryOperatorUnary::Create(lClass);
    EkzQuery* lBase = EkzNew<EkzQuery>();
    // The rows also serve as the release list at the end: each query appears once, so each
    // creator's reference is given back once.
    const struct
    {
        EkzQuery* mQuery;
        EkzInt mId;
    } lCases[] = {{lBase, 0x14000000},  {lAnd, 0x14000001}, {lNot, 0x14000002},
                  {lClass, 0x14000003}, {lIsA, 0x14000004}, {lIsProperty, 0x14000005}};
    for (const auto& lCase : lCases)
    {
        EXPECT_EQ(lCase.mQuery->GetUniqueId(), lCase.mId);
        // The filter the connection layer sees answers for its query.
        EXPECT_EQ(lCase.mQuery->GetFilter()->GetUniqueId(), lCase.mId);
        EXPECT_EQ(lCase.mQuery->GetFilter()->GetQuery(), lCase.mQuery);
    }
    // The operators hold their operands.
    EXPECT_EQ(lClass->GetRefCount(), 3);
    EXPECT_EQ(lIsA->GetRefCount(), 2);
    for (const auto& lCase : lCases)
        lCase.mQuery->Unref();
}

TEST_F(EkzCriteriaCacheTest, QueriesAreEqualByKindAndContent)
{
    EkzQuery* lClassA = EkzQueryClassId::Create(mBase);
    EkzQuery* lClassB = EkzQueryClassId::Create(mBase);
    EkzQuery* lClassOther = EkzQueryClassId::Create(mDerived);
    EkzQuery* lIsA = EkzQueryIsA::Create(mBase);
    EkzQuery* lIsA2 = EkzQueryIsA::Create(mBase);
    EkzQuery* lPropA = EkzQueryIsProperty::Create();
    EkzQuery* lPropB = EkzQueryIsProperty::Create();
    // lAndA and lAndB have equal operands at different addresses, so they can be equal only if the
    // operands are compared by content and not by pointer.
    EkzQuery* lAndA = EkzQueryOperator::Create(lClassA, EkzQueryOperator::eAnd, lPropA);
    EkzQuery* lAndB = EkzQueryOperator::Create(lClassB, EkzQueryOperator::eAnd, lPropB);
    EkzQuery* lOr = EkzQueryOperator::Create(lClassA, EkzQueryOperator::eOr, lPropA);
    EkzQuery* lSwapped = EkzQueryOperator::Create(lPropA, EkzQueryOperator::eAnd, lClassA);
    EkzQuery* lNotA = EkzQueryOperatorUnary::Create(lClassA);
    EkzQuery* lNotB = EkzQueryOperatorUnary::Create(lClassB);
    EkzQuery* lNotOther = EkzQueryOperatorUnary::Create(lClassOther);
    EkzQuery* lBase = EkzNew<EkzQuery>();

    // The row of lBase with itself expects false: a plain EkzQuery does not report equality even
    // with itself. The filter check in the loop treats that row differently.
    const struct
    {
        EkzQuery* mLeft;
        EkzQuery* mRight;
        bool mEqual;
    } lCases[] = {
        {lClassA, lClassB, true},  {lClassA, lClassOther, false}, {lClassA, lIsA, false},
        {lIsA, lIsA2, true},       {lIsA, lClassA, false},        {lPropA, lPropB, true},
        {lPropA, lClassA, false},  {lPropA, lNotA, false},        {lAndA, lAndB, true},
        {lAndA, lOr, false},       {lAndA, lSwapped, false},      {lNotA, lNotB, true},
        {lNotA, lNotOther, false}, {lNotA, lClassA, false},       {lBase, lBase, false},
        {lBase, lPropA, false},
    };
    for (const auto& lCase : lCases)
    {
        EXPECT_EQ(lCase.mLeft->IsEqual(lCase.mRight), lCase.mEqual)
            << std::hex << lCase.mLeft->GetUniqueId() << " with " << lCase.mRight->GetUniqueId();
        // Filters add identity to the query's answer. For lBase with lBase the query says false
        // but the filter must say true, which is what lets a lookup find its own view again.
        EXPECT_EQ(lCase.mLeft->GetFilter()->IsEqual(lCase.mRight->GetFilter()),
                  lCase.mEqual || lCase.mLeft == lCase.mRight);
    }

    // A filter of another kind never equals a query's filter, even with the same id.
    ForeignFilter lForeign;
    EXPECT_FALSE(lClassA->GetFilter()->IsEqual(&lForeign));
    EXPECT_FALSE(lClassA->GetFilter()->IsEqual(nullptr));

    // Gives back the reference each Create or EkzNew handed out. The operators hold references of
    // their own, so operands may be released before them. A query left out here would show up in
    // the live count at tear-down.
    for (EkzQuery* lQuery : {lClassA, lClassB, lClassOther, lIsA, lIsA2, lPropA, lPropB, lAndA, lAndB, lOr,
                             lSwapped, lNotA, lNotB, lNotOther, lBase})
        lQuery->Unref();
}

TEST_F(EkzCriteriaCacheTest, EqualTestsShareOneQuery)
{
    const EkzCriteria lBase = EkzCriteria::ObjectType(mBase);
    const EkzCriteria lDerived = EkzCriteria::ObjectType(mDerived);
    // Without this check the sharing test on the next line would also pass for two null pointers.
    ASSERT_NE(lBase.GetQuery(), nullptr);
    EXPECT_EQ(EkzCriteria::ObjectType(mBase).GetQuery(), lBase.GetQuery());
    EXPECT_NE(lDerived.GetQuery(), lBase.GetQuery());
    EXPECT_EQ(lBase.GetQuery()->GetUniqueId(), 0x14000003);

    const EkzCriteria lStrict = EkzCriteria::ObjectTypeStrict(mBase);
    EXPECT_NE(lStrict.GetQuery(), lBase.GetQuery());
    EXPECT_EQ(EkzCriteria::ObjectTypeStrict(mBase).GetQuery(), lStrict.GetQuery());
    EXPECT_EQ(lStrict.GetQuery()->GetUniqueId(), 0x14000004);

    const EkzCriteria lProperty = EkzCriteria::IsProperty();
    EXPECT_EQ(EkzCriteria::IsProperty().GetQuery(), lProperty.GetQuery());
    EXPECT_EQ(lProperty.GetQuery()->GetUniqueId(), 0x14000005);

    // Operands are never reordered or simplified.
    const EkzCriteria lAnd = lBase && lProperty;
    EXPECT_EQ((lBase && lProperty).GetQuery(), lAnd.GetQuery());
    EXPECT_NE((lProperty && lBase).GetQuery(), lAnd.GetQuery());
    EXPECT_NE((lBase && lStrict).GetQuery(), lAnd.GetQuery());
    // The cast proves the kind of the query as well as giving access to its operands, and the
    // assertion after it guards the dereferences.
    const EkzQueryOperator* lAndQuery = dynamic_cast<EkzQueryOperator*>(lAnd.GetQuery());
    ASSERT_NE(lAndQuery, nullptr);
    EXPECT_EQ(lAndQuery->GetOperator(), EkzQueryOperator::eAnd);
    EXPECT_EQ(lAndQuery->GetLeft(), lBase.GetQuery());
    EXPECT_EQ(lAndQuery->GetRight(), lProperty.GetQuery());

    const EkzCriteria lOr = lBase || lProperty;
    EXPECT_EQ((lBase || lProperty).GetQuery(), lOr.GetQuery());
    EXPECT_NE(lOr.GetQuery(), lAnd.GetQuery());
    EXPECT_EQ(dynamic_cast<EkzQueryOperator*>(lOr.GetQuery())->GetOperator(), EkzQueryOperator::eOr);

    const EkzCriteria lNot = !lBase;
    EXPECT_EQ((!lBase).GetQuery(), lNot.GetQuery());
    // Negating twice gives two nested operators and not the first query back: the outer one's
    // operand is lNot's query, whose own operand is lBase's.
    const EkzCriteria lNotNot = !lNot;
    EXPECT_NE(lNotNot.GetQuery(), lBase.GetQuery());
    const EkzQueryOperatorUnary* lOuter = dynamic_cast<EkzQueryOperatorUnary*>(lNotNot.GetQuery());
    ASSERT_NE(lOuter, nullptr);
    EXPECT_EQ(lOuter->GetOperand(), lNot.GetQuery());
}

TEST_F(EkzCriteriaCacheTest, HandBuiltCriteriaStaysOutOfTheCacheButItsCombinationsAreCached)
{
    const EkzCriteria lCached = EkzCriteria::ObjectType(mBase);
    const EkzCriteria lByHand(EkzQueryClassId::Create(mBase));
    // A count of 1 shows that the criteria took over the reference from Create without adding one,
    // and that the cache holds none.
    EXPECT_EQ(lByHand.GetQuery()->GetRefCount(), 1);
    EXPECT_NE(lByHand.GetQuery(), lCached.GetQuery());
    EXPECT_TRUE(lByHand.GetQuery()->IsEqual(lCached.GetQuery()));
    // The query made by hand has not replaced the cached one, although the two are equal by
    // content.
    EXPECT_EQ(EkzCriteria::ObjectType(mBase).GetQuery(), lCached.GetQuery());

    // Combinations are keyed by query address: the hand-made query makes its own entries.
    const EkzCriteria lNotHand = !lByHand;
    // The second !lByHand finds the entry made by the first, and its temporary is gone at the end
    // of the statement, so it adds nothing to the count of 3 checked below.
    EXPECT_EQ((!lByHand).GetQuery(), lNotHand.GetQuery());
    EXPECT_NE((!lCached).GetQuery(), lNotHand.GetQuery());
    EXPECT_EQ(lByHand.GetQuery()->GetRefCount(), 3); // criteria, cache key, operator
}

TEST_F(EkzCriteriaCacheTest, CopiesAndAssignmentsCountReferences)
{
    EkzCriteria lA(EkzQueryIsProperty::Create());
    EkzCriteria lB(EkzQueryClassId::Create(mBase));
    // Raw pointers watch the counts without adding to them. They stay usable here because lA and
    // lB hold the queries for as long as they are needed.
    EkzQuery* lQueryA = lA.GetQuery();
    EkzQuery* lQueryB = lB.GetQuery();
    {
        const EkzCriteria lCopy(lA);
        EXPECT_EQ(lCopy.GetQuery(), lQueryA);
        EXPECT_EQ(lQueryA->GetRefCount(), 2);
    }
    EXPECT_EQ(lQueryA->GetRefCount(), 1);

    // Assigns lA to itself through an alias. An assignment that released the old query before
    // taking the new one would drop the last reference and free the query it is about to keep.
    EkzCriteria& lSelf = lA;
    lA = lSelf;
    EXPECT_EQ(lQueryA->GetRefCount(), 1);

    // lC first raises lQueryB to 2. Assigning lA then has to release that reference and take one
    // on lQueryA, which leaves 1 and 2.
    EkzCriteria lC(lB);
    lC = lA;
    EXPECT_EQ(lQueryA->GetRefCount(), 2);
    EXPECT_EQ(lQueryB->GetRefCount(), 1);
    lC = EkzCriteria();
    EXPECT_EQ(lC.GetQuery(), nullptr);
    EXPECT_EQ(lQueryA->GetRefCount(), 1);

    // The filter counts on its query: a view that keeps the filter keeps the query.
    EXPECT_EQ(lQueryB->GetFilter()->Ref(), lQueryB->GetFilter());
    EXPECT_EQ(lQueryB->GetRefCount(), 2);
    // Pairs with the Ref above. Without it the query would keep a count that no criteria gives
    // back, and the live count at tear-down would not reach zero.
    lQueryB->GetFilter()->Unref();
    EXPECT_EQ(lQueryB->GetRefCount(), 1);
}

TEST_F(EkzCriteriaCacheTest, FreeGlobalCacheDropsOnlyTheCachesReferences)
{
    // The pointer is shared by the whole test program, so this holds only if the tests that ran
    // before have freed the cache, as this fixture's TearDown does.
    EXPECT_EQ(CriteriaCache::mCache, nullptr);
    EkzCriteria::FreeGlobalCache(); // no cache yet: nothing happens
    EkzCriteria lKept;
    // These two pointers hold no reference. They stay valid after the block because the operator
    // in lKept holds both queries.
    EkzQuery* lBaseQuery = nullptr;
    EkzQuery* lPropertyQuery = nullptr;
    {
        const EkzCriteria lBase = EkzCriteria::ObjectType(mBase);
        EXPECT_NE(CriteriaCache::mCache, nullptr);
        const EkzCriteria lProperty = EkzCriteria::IsProperty();
        lBaseQuery = lBase.GetQuery();
        lPropertyQuery = lProperty.GetQuery();
        lKept = lBase && lProperty;
        // Adds four queries to the cache, of which only !lBase has lBase's query as a direct
        // operand. The others reach it at most through that operator, so they do not change the
        // count of 6.
        const EkzCriteria lOthers = (lProperty || !lBase) && EkzCriteria::ObjectTypeStrict(mDerived);
        EXPECT_EQ(lBaseQuery->GetRefCount(), 6); // lBase, the cache's value, two keys, two operators
    }
    EkzQuery* lKeptQuery = lKept.GetQuery();
    // One reference belongs to lKept and one to the cache's value. No other combination uses this
    // query, so no key or operator adds to it.
    EXPECT_EQ(lKeptQuery->GetRefCount(), 2);

    EkzCriteria::FreeGlobalCache();
    EXPECT_EQ(CriteriaCache::mCache, nullptr);
    // The kept combination and its operands survive, held only by what still holds them.
    EXPECT_EQ(lKeptQuery->GetRefCount(), 1);
    EXPECT_EQ(lBaseQuery->GetRefCount(), 1);
    EXPECT_EQ(lPropertyQuery->GetRefCount(), 1);

    // After a reset an equal test is a new query.
    const EkzCriteria lAgain = EkzCriteria::ObjectType(mBase);
    // lKept still keeps the old query alive, so the new one cannot have landed at the same address
    // and the comparison means something.
    EXPECT_NE(lAgain.GetQuery(), lBaseQuery);
    EXPECT_TRUE(lAgain.GetQuery()->IsEqual(lBaseQuery));

    // Read after lAgain was made, so that the new cache and query are already in the figure.
    // Dropping lKept then frees the operator, which in turn gives up the last reference on each
    // operand.
    const int lBefore = Live();
    lKept = EkzCriteria();
    // The operator and both operands are given back.
    EXPECT_EQ(Live(), lBefore - 3);
}

TEST_F(EkzCriteriaCacheTest, OperatorsEvaluateTheRightOperandOnlyWhenTheLeftDoesNotDecide)
{
    // The last column counts how often the right operand is asked. With eAnd a false left settles
    // the result, so the first row expects 0 calls; with a true left the right one decides, so the
    // second expects 1.
    const struct
    {
        EkzQueryOperator::EType mOperator;
        bool mLeft;
        bool mRight;
        bool mResult;
        int mRightCalls;
    } lCases[] = {
        {EkzQueryOperator::eAnd, false, true, false, 0}, {EkzQueryOperator::eAnd, true, false, false, 1},
        {EkzQueryOperator::eAnd, true, true, true, 1},   {EkzQueryOperator::eOr, true, false, true, 0},
        {EkzQueryOperator::eOr, false, true, true, 1},   {EkzQueryOperator::eOr, false, false, false, 1},
    };
    const EkzProperty lAnyProperty;
    for (const auto& lCase : lCases)
    {
        // Both counters start from zero in each round. The cache keeps the round's queries as keys
        // of its combinations after the counters are gone, so a query must not be asked again once
        // its round is over. Those kept keys also stop a later query from taking an old address
        // and finding an old entry.
        int lLeftCalls = 0;
        int lRightCalls = 0;
        const EkzCriteria lLeft(EkzNew<FixedQuery>(lCase.mLeft, &lLeftCalls));
        const EkzCriteria lRight(EkzNew<FixedQuery>(lCase.mRight, &lRightCalls));
        const EkzCriteria lCombined =
            lCase.mOperator == EkzQueryOperator::eAnd ? (lLeft && lRight) : (lLeft || lRight);
        EXPECT_EQ(lCombined.GetQuery()->IsValid(lAnyProperty), lCase.mResult);
        EXPECT_EQ(lLeftCalls, 1);
        EXPECT_EQ(lRightCalls, lCase.mRightCalls);

        // This asks the left query a second time, so it has to follow the check that lLeftCalls is
        // 1.
        const EkzCriteria lNot = !lLeft;
        EXPECT_EQ(lNot.GetQuery()->IsValid(lAnyProperty), !lCase.mLeft);
    }
}

TEST_F(EkzCriteriaCacheTest, EmptyCriteriaCombinesToEmpty)
{
    const EkzCriteria lEmpty;
    const EkzCriteria lBase = EkzCriteria::ObjectType(mBase);
    EXPECT_EQ((lEmpty && lBase).GetQuery(), nullptr);
    EXPECT_EQ((lBase && lEmpty).GetQuery(), nullptr);
    EXPECT_EQ((lEmpty || lBase).GetQuery(), nullptr);
    EXPECT_EQ((!lEmpty).GetQuery(), nullptr);
    // Operators built by hand over a missing operand refuse instead of failing.
    EkzCriteria lNoOperand(EkzQueryOperatorUnary::Create(nullptr));
    // The operator takes its own reference on the left query, so lBase keeps its own. A class
    // query refuses an empty property, so the left side cannot settle the eOr and hide the missing
    // right operand.
    EkzCriteria lNoRight(EkzQueryOperator::Create(lBase.GetQuery(), EkzQueryOperator::eOr, nullptr));
    EXPECT_FALSE(lNoOperand.GetQuery()->IsValid(EkzProperty()));
    EXPECT_FALSE(lNoRight.GetQuery()->IsValid(EkzProperty()));
}

// ---------------------------------------------------------------------------
// Evaluation on objects and their properties.

using EkzCriteriaTest = QueryObjects;

TEST_F(EkzCriteriaTest, ClassQueriesAcceptOnlyRootPropertiesOfObjectsOfTheirClass)
{
    QryNode* lNode = Make<QryNode>("Node");
    QryMesh* lMesh = Make<QryMesh>("Mesh");
    const EkzProperty lMeshChild = Child(lMesh, "Weight");
    const EkzProperty lClassRoot = lMesh->GetClassRootProperty();
    ASSERT_TRUE(lClassRoot.IsValid());
    const EkzProperty lNoPage;

    const EkzCriteria lAnyObject = EkzCriteria::ObjectType(EkzObject::ClassId);
    const EkzCriteria lNodeType = EkzCriteria::ObjectType(QryNode::ClassId);
    const EkzCriteria lNodeStrict = EkzCriteria::ObjectTypeStrict(QryNode::ClassId);
    const EkzCriteria lMeshStrict = EkzCriteria::ObjectTypeStrict(QryMesh::ClassId);
    const EkzCriteria lProperty = EkzCriteria::IsProperty();

    // Class queries and IsProperty are not opposites. The class root page fails all five tests,
    // while a property without a page counts as a property. The mesh root passes the node test but
    // not the strict one, as the strict form wants the exact class.
    const struct
    {
        const char* mWhat;
        EkzProperty mProperty;
        bool mAnyObject, mNodeType, mNodeStrict, mMeshStrict, mIsProperty;
    } lCases[] = {
        {"node root", lNode->RootProperty, true, true, true, false, false},
        {"mesh root", lMesh->RootProperty, true, true, false, true, false},
        {"child property", lMeshChild, false, false, false, false, true},
        {"class root page", lClassRoot, false, false, false, false, false},
        {"no page", lNoPage, false, false, false, false, true},
    };
    for (const auto& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        EXPECT_EQ(lAnyObject.GetQuery()->IsValid(lCase.mProperty), lCase.mAnyObject);
        EXPECT_EQ(lNodeType.GetQuery()->IsValid(lCase.mProperty), lCase.mNodeType);
        EXPECT_EQ(lNodeStrict.GetQuery()->IsValid(lCase.mProperty), lCase.mNodeStrict);
        EXPECT_EQ(lMeshStrict.GetQuery()->IsValid(lCase.mProperty), lCase.mMeshStrict);
        EXPECT_EQ(lProperty.GetQuery()->IsValid(lCase.mProperty), lCase.mIsProperty);
        // The negation turns round the bare answer, so it accepts the class root page even though
        // no class query does.
        EXPECT_EQ((!lProperty).GetQuery()->IsValid(lCase.mProperty), !lCase.mIsProperty);
    }

    // The runtime class decides: a node made as a mesh passes the strict mesh test.
    lNode->SetRuntimeClassId(QryMesh::ClassId);
    // The object is still a QryNode in C++. Only its runtime class id has changed, and both strict
    // answers change with it.
    EXPECT_TRUE(lMeshStrict.GetQuery()->IsValid(lNode->RootProperty));
    EXPECT_FALSE(lNodeStrict.GetQuery()->IsValid(lNode->RootProperty));
}

TEST_F(EkzCriteriaTest, FilterJudgesEndPointsThroughTheirProperties)
{
    QryNode* lNode = Make<QryNode>("Node");
    QryNode* lOther = Make<QryNode>("Other");
    ASSERT_TRUE(lOther->RootProperty.ConnectSrcObject(lNode));
    EkzPropertyConnect* lConnect =
        lNode->RootProperty.GetPropertyHandle().GetPage()->GetPropertyItem<EkzPropertyConnect>(0);
    ASSERT_NE(lConnect, nullptr);

    const EkzCriteria lNodeType = EkzCriteria::ObjectType(QryNode::ClassId);
    EkzQuery::InternalFilter* lFilter = lNodeType.GetQuery()->GetFilter();
    EXPECT_TRUE(lFilter->IsValid(lConnect->GetConnectionPoint()));
    // The same end point gives the opposite answer here because it belongs to a root property,
    // which IsProperty refuses.
    EXPECT_FALSE(EkzCriteria::IsProperty().GetQuery()->GetFilter()->IsValid(lConnect->GetConnectionPoint()));
    // An end point without a property behind it, such as a view, never passes.
    EkzConnectionPoint lView;
    EXPECT_FALSE(lFilter->IsValid(&lView));
    EXPECT_FALSE(lFilter->IsValid(nullptr));
}

TEST_F(EkzCriteriaTest, RepeatedLookupsWithOneQueryReuseOneView)
{
    QryNode* lNode = Make<QryNode>("Node");
    QryNode* lSource = Make<QryNode>("Source");
    ASSERT_TRUE(lNode->RootProperty.ConnectSrcObject(lSource));
    EkzConnectionPoint* lPoint = lNode->RootProperty.GetPropertyHandle()
                                     .GetPage()
                                     ->GetPropertyItem<EkzPropertyConnect>(0)
                                     ->GetConnectionPoint();
    // The starting figure is taken after the connection is made, so the differences checked below
    // come from the lookups alone.
    const int lViews = lPoint->GetSubConnectCount();

    // A query that equals nothing else still equals itself: lookups find its view again.
    const EkzCriteria lAny(EkzNew<EkzQuery>());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lNode->RootProperty.GetSrcCount(lAny), 1);
    // Three lookups add a single view. The plain query is not equal to itself by IsEqual, so the
    // match has to come from the identity of its filter.
    EXPECT_EQ(lPoint->GetSubConnectCount(), lViews + 1);

    // Equal class tests built apart share one view.
    const EkzCriteria lByHand(EkzQueryClassId::Create(QryNode::ClassId));
    EXPECT_EQ(lNode->RootProperty.GetSrcCount(EkzCriteria::ObjectType(QryNode::ClassId)), 1);
    EXPECT_EQ(lNode->RootProperty.GetSrcCount(lByHand), 1);
    // One view for the plain query and one for the class test. The cached query and the one made
    // by hand are different objects, but their filters are equal by content, so the second lookup
    // reuses the view of the first.
    EXPECT_EQ(lPoint->GetSubConnectCount(), lViews + 2);
}

TEST_F(EkzCriteriaTest, LastManagerFreesTheCache)
{
    const EkzCriteria lKept = EkzCriteria::ObjectType(QryNode::ClassId);
    EXPECT_NE(CriteriaCache::mCache, nullptr);
    EXPECT_EQ(lKept.GetQuery()->GetRefCount(), 2);
    EkzManager* lSecond = EkzManager::Create();
    // The fixture's own manager is still alive, so destroying this one must leave the cache in
    // place.
    lSecond->Destroy();
    EXPECT_NE(CriteriaCache::mCache, nullptr);
    // Now the last manager goes and the cache with it. lKept is outside the cache's control: its
    // query falls from 2 references to 1 but stays alive.
    mManager->Destroy();
    EXPECT_EQ(CriteriaCache::mCache, nullptr);
    mManager = EkzManager::Create(); // for the tear-down
    EXPECT_EQ(lKept.GetQuery()->GetRefCount(), 1);
}

namespace
{
// A class query that refuses what its class accepts: the filter must ask it, not its base.
class InvertedClassQuery : public EkzQueryClassId
{
public:
    explicit InvertedClassQuery(const EkzClassId& pClassId) : EkzQueryClassId(pClassId) {}
    // The unique id is inherited, so this query reports the same id as a plain class query. A
    // filter that chose a shortcut by id would skip this override. The qualified call reaches the
    // base test and avoids calling itself.
    bool IsValid(const EkzProperty& pProperty) const override { return !EkzQueryClassId::IsValid(pProperty); }
};
} // namespace

TEST_F(EkzCriteriaTest, FilterAnswersAsItsQueryForEveryFormAndEndPoint)
{
    QryNode* lHub = Make<QryNode>("Hub");
    QryNode* lNode = Make<QryNode>("Node");
    QryMesh* lMesh = Make<QryMesh>("Mesh");
    QryNode* lMadeAsMesh = Make<QryNode>("MadeAsMesh");
    // From here on its C++ type and its runtime class disagree, so a filter that went by anything
    // but the runtime class would differ from the query.
    lMadeAsMesh->SetRuntimeClassId(QryMesh::ClassId);
    QryWatcher* lWatcher = Make<QryWatcher>("Watcher");
    EkzProperty lChild = Child(lMesh, "Weight");
    ASSERT_TRUE(lHub->RootProperty.ConnectSrcObject(lNode));
    ASSERT_TRUE(lHub->RootProperty.ConnectSrcObject(lMesh));
    ASSERT_TRUE(lHub->RootProperty.ConnectSrcObject(lMadeAsMesh));
    ASSERT_TRUE(lHub->RootProperty.ConnectSrcObject(lWatcher));
    // Here the hub is the source and the child property the destination. It gives the child a
    // connection of its own without adding a source to the hub, which keeps four.
    ASSERT_TRUE(lChild.ConnectSrcObject(lHub));
    std::vector<EkzProperty> lEnds = {lNode->RootProperty, lMesh->RootProperty, lMadeAsMesh->RootProperty,
                                      lWatcher->RootProperty, lChild};

    const EkzCriteria lAny = EkzCriteria::ObjectType(EkzObject::ClassId);
    const EkzCriteria lNodes = EkzCriteria::ObjectType(QryNode::ClassId);
    const EkzCriteria lMeshes = EkzCriteria::ObjectType(QryMesh::ClassId);
    const EkzCriteria lNodeStrict = EkzCriteria::ObjectTypeStrict(QryNode::ClassId);
    const EkzCriteria lMeshStrict = EkzCriteria::ObjectTypeStrict(QryMesh::ClassId);
    const EkzCriteria lProperty = EkzCriteria::IsProperty();
    const EkzCriteria lNoClass(EkzQueryIsA::Create(EkzClassId()));
    const EkzCriteria lInverted(EkzNew<InvertedClassQuery>(QryMesh::ClassId));
    const EkzCriteria lBase(EkzNew<EkzQuery>());
    const EkzCriteria lNoOperand(EkzQueryOperatorUnary::Create(nullptr));
    const EkzCriteria lNoRight(EkzQueryOperator::Create(lAny.GetQuery(), EkzQueryOperator::eOr, nullptr));
    // No expected answers are listed: the query's own IsValid is the reference, and the filter
    // only has to agree with it. That makes it cheap to add a form, including ones with an empty
    // class id or a missing operand. The position in this array is the form number printed on a
    // failure.
    const EkzCriteria lForms[] = {
        lAny, lNodes, lMeshes, lNodeStrict, lMeshStrict, lProperty, lNoClass, lInverted, lBase, lNoOperand,
        lNoRight, !lMeshes, !lProperty, lNodes && !lMeshes, lNodeStrict || lMeshStrict, lProperty || lMeshes,
        !(lNodes && lMeshStrict), (lAny && !lNodes) || lProperty, lInverted && lNodes, !lInverted || lBase,
        lNodes && lNoClass, !(lNoRight && lNoOperand)};
    for (size_t lEnd = 0; lEnd < lEnds.size(); ++lEnd)
    {
        const EkzPropertyHandle& lHandle = lEnds[lEnd].GetPropertyHandle();
        // The entry is looked up by the handle's own id, because the child property shares a page
        // with its object's root and has a different entry there.
        EkzPropertyConnect* lConnect = lHandle.GetPage()->GetPropertyItem<EkzPropertyConnect>(lHandle.GetId());
        ASSERT_NE(lConnect, nullptr);
        for (size_t lForm = 0; lForm < sizeof(lForms) / sizeof(lForms[0]); ++lForm)
        {
            SCOPED_TRACE(testing::Message() << "end point " << lEnd << ", form " << lForm);
            EkzQuery* lQuery = lForms[lForm].GetQuery();
            ASSERT_NE(lQuery, nullptr);
            // Twice: the second test takes what the first learnt of the query.
            for (int lRound = 0; lRound < 2; ++lRound)
                EXPECT_EQ(lQuery->GetFilter()->IsValid(lConnect->GetConnectionPoint()),
                          lQuery->IsValid(lEnds[lEnd]));
        }
    }
    // The derived query decides by its own answer, in views too.
    EXPECT_EQ(lHub->RootProperty.GetSrcObjectCount(lInverted), 2);
    // Both counts are 2 but over different sources. The mesh test accepts the mesh and the node
    // made as a mesh, and the inverted one accepts the plain node and the watcher.
    EXPECT_EQ(lHub->RootProperty.GetSrcObjectCount(lMeshes), 2);
}
