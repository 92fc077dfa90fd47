/*
 * Checks EkzRedBlackTree by looking at its links and colours as well as its answers.
 * EkzRedBlackTreeChecker walks the records from mRoot and reports whether the tree is valid, or
 * whether two trees have the same shape. The tests drive the tree with scattered, sorted or
 * pseudo-random keys, run the checker after the edits, and compare the results with standard
 * containers or fixed lists. Keys and Lcg support them: one lists the keys in order through
 * Successor, the other repeats the same sequence on each run.
 */
#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/base/ekzredblacktree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

// Walks links and colours to check the balance rules and the key order.
template <typename Tree> struct EkzRedBlackTreeChecker
{
    typedef typename Tree::RecordType Record;

    // Black height of the subtree, or -1 when a rule is broken below.
    static int Check(const Record* pRecord, const Record* pParent, int& pCount)
    {
        // An absent child counts as a black leaf of height 1. Valid heights are therefore above 0,
        // and an empty tree passes too.
        if (!pRecord)
            return 1;
        ++pCount;
        // Each record must point back to the one it was reached from, and the root to null.
        if (pRecord->mParent != pParent)
            return -1;
        // A red record may not have a red child. Together with equal black heights, this limits
        // the longest path to about twice the shortest.
        if (pRecord->mColor == Tree::eRed &&
            ((pRecord->mLeftChild && pRecord->mLeftChild->mColor == Tree::eRed) ||
             (pRecord->mRightChild && pRecord->mRightChild->mColor == Tree::eRed)))
            return -1;
        // Both key comparisons are strict, so a child with the same key as its parent also counts
        // as broken.
        if (pRecord->mLeftChild && !(pRecord->mLeftChild->GetKey() < pRecord->GetKey()))
            return -1;
        if (pRecord->mRightChild && !(pRecord->GetKey() < pRecord->mRightChild->GetKey()))
            return -1;
        const int lLeft = Check(pRecord->mLeftChild, pRecord, pCount);
        const int lRight = Check(pRecord->mRightChild, pRecord, pCount);
        // Only the left height needs the sign test: if just the right one is -1, the two differ
        // anyway.
        if (lLeft < 0 || lLeft != lRight)
            return -1;
        // Red records add nothing. A black root with two red leaves gets 1 from each side and
        // returns 2.
        return lLeft + (pRecord->mColor == Tree::eBlack ? 1 : 0);
    }

    static bool IsValid(const Tree& pTree)
    {
        if (pTree.mRoot && pTree.mRoot->mColor != Tree::eBlack)
            return false;
        int lCount = 0;
        // Check has to run first, since it fills lCount. Comparing that count with GetSize catches
        // a record lost from the links or a size that was not kept up.
        return Check(pTree.mRoot, nullptr, lCount) > 0 && lCount == pTree.GetSize();
    }

    // Same keys, values, colours and black depths in the same shape.
    static bool SameShape(const Record* pLeft, const Record* pRight)
    {
        // If either side has ended, the shapes agree only when both have.
        if (!pLeft || !pRight)
            return pLeft == pRight;
        return pLeft->GetKey() == pRight->GetKey() && pLeft->GetValue() == pRight->GetValue() &&
               pLeft->mColor == pRight->mColor && pLeft->GetBlackDepth() == pRight->GetBlackDepth() &&
               SameShape(pLeft->mLeftChild, pRight->mLeftChild) && SameShape(pLeft->mRightChild, pRight->mRightChild);
    }

    static bool SameShape(const Tree& pLeft, const Tree& pRight) { return SameShape(pLeft.mRoot, pRight.mRoot); }

    static int Color(const Record* pRecord) { return pRecord->mColor; }
};

namespace
{
typedef EkzMap<int, int>::KeyValuePair IntPair;
typedef EkzRedBlackTree<IntPair, EkzLessCompare<int>, EkzBaseAllocator> IntTree;
typedef EkzRedBlackTreeChecker<IntTree> Checker;

std::vector<int> Keys(const IntTree& pTree)
{
    std::vector<int> lKeys;
    for (const IntTree::RecordType* lRecord = pTree.Minimum(); lRecord; lRecord = lRecord->Successor())
        lKeys.push_back(lRecord->GetKey());
    return lKeys;
}

// Small deterministic generator, so every run checks the same sequences.
struct Lcg
{
    uint32_t mState;
    // The state wraps modulo 2 to the 32nd. The low 8 bits are dropped because they repeat with
    // short periods in such a generator. The result lies in 0 to pBound - 1, so pBound must not be
    // 0. From state 7, the next state is 1025555898, shifted 4006077, and Next(2) gives 1.
    uint32_t Next(uint32_t pBound)
    {
        mState = mState * 1664525u + 1013904223u;
        return (mState >> 8) % pBound;
    }
};
} // namespace

TEST(EkzRedBlackTree, StaysBalancedAndOrderedThroughInsertionsAndRemovals)
{
    IntTree lTree;
    std::set<int> lReference;
    Lcg lRandom{12345};
    for (int lStep = 0; lStep < 3000; ++lStep)
    {
        // 3000 steps over only 400 keys make repeated inserts and removals of absent keys common,
        // so both refusals are tested along with the successes.
        const int lKey = static_cast<int>(lRandom.Next(400));
        if (lRandom.Next(3) == 0)
        {
            EXPECT_EQ(lTree.Remove(lKey), lReference.erase(lKey) == 1);
        }
        else
        {
            const bool lAdded = lReference.insert(lKey).second;
            EkzPair<IntTree::RecordType*, bool> lResult = lTree.Insert(IntPair(lKey, lKey * 2));
            EXPECT_EQ(lResult.mSecond, lAdded);
            // Holds for a refused insert as well: the returned record is then the one already
            // stored under the key.
            EXPECT_EQ(lResult.mFirst->GetKey(), lKey);
        }
        // Checking after every step stops at the first edit that breaks a rule, and the fixed seed
        // makes that step number reproducible.
        ASSERT_TRUE(Checker::IsValid(lTree)) << "step " << lStep;
    }
    EXPECT_EQ(Keys(lTree), std::vector<int>(lReference.begin(), lReference.end()));
    EXPECT_EQ(lTree.GetSize(), static_cast<int>(lReference.size()));
}

TEST(EkzRedBlackTree, AscendingAndDescendingInsertionsStayBalanced)
{
    IntTree lAscending;
    IntTree lDescending;
    for (int i = 0; i < 200; ++i)
    {
        // Sorted input would turn an unbalanced search tree into a list. The two directions load
        // opposite sides, so the mirrored rebalancing cases both run.
        lAscending.Insert(IntPair(i, 0));
        lDescending.Insert(IntPair(200 - i, 0));
    }
    EXPECT_TRUE(Checker::IsValid(lAscending));
    EXPECT_TRUE(Checker::IsValid(lDescending));
    for (int i = 0; i < 200; i += 2)
        EXPECT_TRUE(lAscending.Remove(i));
    EXPECT_TRUE(Checker::IsValid(lAscending));
    EXPECT_EQ(lAscending.GetSize(), 100);
    EXPECT_FALSE(lAscending.Remove(0));
}

TEST(EkzRedBlackTree, RemovalRelinksRecordsWithoutMovingThem)
{
    IntTree lTree;
    std::map<int, const IntTree::RecordType*> lAddresses;
    for (int i = 0; i < 64; ++i)
        lAddresses[i] = lTree.Insert(IntPair(i, i)).mFirst;
    Lcg lRandom{7};
    while (!lAddresses.empty())
    {
        // Prefer records with two children, whose successor takes their place.
        int lKey = -1;
        for (const auto& lEntry : lAddresses)
        {
            const IntTree::RecordType* lRecord = lEntry.second;
            // Having both neighbours in key order leaves out the smallest and largest records,
            // which cannot have two children. The coin toss spreads the choice over the others.
            if (lRecord->Successor() && lRecord->Predecessor() && lRandom.Next(2) == 0)
            {
                lKey = lEntry.first;
                break;
            }
        }
        // If no record was picked, the smallest goes, so each pass removes one and the loop ends.
        if (lKey < 0)
            lKey = lAddresses.begin()->first;
        ASSERT_TRUE(lTree.Remove(lKey));
        lAddresses.erase(lKey);
        for (const auto& lEntry : lAddresses)
        {
            // Survivors must keep their address and value. A removal that copied the successor's
            // content into the removed record's place would fail here.
            ASSERT_EQ(lTree.Find(lEntry.first), lEntry.second);
            ASSERT_EQ(lEntry.second->GetValue(), lEntry.first);
        }
        ASSERT_TRUE(Checker::IsValid(lTree));
    }
    EXPECT_TRUE(lTree.Empty());
    EXPECT_EQ(lTree.Minimum(), nullptr);
}

TEST(EkzRedBlackTree, NewRecordsStartRedWithBlackDepthZero)
{
    IntTree lTree;
    const IntTree::RecordType* lRoot = lTree.Insert(IntPair(10, 0)).mFirst;
    // A root must be black, so the first record cannot stay red; the second hangs below a black
    // parent and can.
    EXPECT_EQ(Checker::Color(lRoot), IntTree::eBlack);
    const IntTree::RecordType* lLeaf = lTree.Insert(IntPair(5, 0)).mFirst;
    EXPECT_EQ(Checker::Color(lLeaf), IntTree::eRed);
    EXPECT_EQ(lLeaf->GetBlackDepth(), 0);
    EXPECT_EQ(lRoot->GetBlackDepth(), 0);
}

TEST(EkzRedBlackTree, CopyKeepsShapeAndColoursAndIsIndependent)
{
    IntTree lTree;
    // 101 is prime, so the 50 keys are distinct and come in scattered order. Key 37 comes from i =
    // 1, so removing it succeeds and leaves the 49 records expected below.
    for (int i = 0; i < 50; ++i)
        lTree.Insert(IntPair((i * 37) % 101, i));
    lTree.Remove(37);
    IntTree lCopy(lTree);
    EXPECT_TRUE(Checker::SameShape(lTree, lCopy));
    EXPECT_NE(lCopy.Minimum(), lTree.Minimum());

    IntTree lAssigned;
    // Gives the target a record of its own, which the assignment must discard for the shapes to
    // match.
    lAssigned.Insert(IntPair(1000, 0));
    lAssigned = lTree;
    EXPECT_TRUE(Checker::SameShape(lTree, lAssigned));
    lAssigned = lAssigned;
    EXPECT_TRUE(Checker::SameShape(lTree, lAssigned));
    EXPECT_TRUE(lAssigned == lTree);

    lCopy.Clear();
    EXPECT_EQ(lTree.GetSize(), 49);
    EXPECT_TRUE(Checker::IsValid(lTree));
    EXPECT_FALSE(lCopy == lTree);
}

TEST(EkzRedBlackTree, UpperBoundIsTheFirstKeyStrictlyAfter)
{
    IntTree lTree;
    for (int lKey : {10, 20, 30, 40})
        lTree.Insert(IntPair(lKey, 0));
    struct Case
    {
        int mKey;
        int mExpected; // -1 for none
    };
    // An exact match must be passed over: 10 gives 20, and 40, the largest key, gives none.
    const Case lCases[] = {{5, 10}, {10, 20}, {25, 30}, {39, 40}, {40, -1}, {99, -1}};
    for (const Case& lCase : lCases)
    {
        const IntTree::RecordType* lBound = lTree.UpperBound(lCase.mKey);
        if (lCase.mExpected < 0)
        {
            EXPECT_EQ(lBound, nullptr) << lCase.mKey;
        }
        else
        {
            ASSERT_NE(lBound, nullptr) << lCase.mKey;
            EXPECT_EQ(lBound->GetKey(), lCase.mExpected) << lCase.mKey;
        }
    }
    EXPECT_EQ(IntTree().UpperBound(0), nullptr);
}

TEST(EkzRedBlackTree, RecordsStepInKeyOrderBothWays)
{
    IntTree lTree;
    // Gives 5 at the root with 3 and 8 below it, so stepping back from 8 to 5 climbs to a parent
    // while 5 to 4 descends into the left subtree.
    for (int lKey : {5, 3, 8, 1, 4, 9})
        lTree.Insert(IntPair(lKey, 0));
    std::vector<int> lBackwards;
    for (const IntTree::RecordType* lRecord = lTree.Maximum(); lRecord; lRecord = lRecord->Predecessor())
        lBackwards.push_back(lRecord->GetKey());
    EXPECT_EQ(lBackwards, (std::vector<int>{9, 8, 5, 4, 3, 1}));
    EXPECT_EQ(lTree.Minimum()->Predecessor(), nullptr);
    EXPECT_EQ(lTree.Maximum()->Successor(), nullptr);
}

TEST(EkzRedBlackTree, HungryAllocatorServesTheRecords)
{
    typedef EkzRedBlackTree<IntPair, EkzLessCompare<int>, EkzHungryAllocator> HungryTree;
    HungryTree lTree;
    lTree.Reserve(32);
    const HungryTree::RecordType* lFirst = lTree.Insert(IntPair(0, 0)).mFirst;
    const HungryTree::RecordType* lSecond = lTree.Insert(IntPair(1, 0)).mFirst;
    // Both from the one reserved block, one record apart.
    EXPECT_EQ(reinterpret_cast<const char*>(lSecond) - reinterpret_cast<const char*>(lFirst),
              static_cast<ptrdiff_t>(sizeof(HungryTree::RecordType)));
    // Goes well past the 32 reserved records, so further storage must join the first block while
    // the existing records stay linked.
    for (int i = 2; i < 100; ++i)
        lTree.Insert(IntPair(i, i));
    for (int i = 0; i < 100; i += 3)
        lTree.Remove(i);
    EXPECT_TRUE(EkzRedBlackTreeChecker<HungryTree>::IsValid(lTree));
    lTree.Clear();
    lTree.Insert(IntPair(7, 7));
    EXPECT_EQ(lTree.GetSize(), 1);
}
