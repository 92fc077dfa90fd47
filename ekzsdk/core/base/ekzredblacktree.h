/*
 * Implements a binary search tree that stays balanced by colouring each record red or black, plus
 * the key orderings and the iterator used with it. Searches walk down from the root by the sign
 * Compare returns; Insert and Remove change the links, then repair the balance by recolouring and
 * rotating on the way up. Two rules hold between calls: a red record has no red child, and every
 * path from the root to a missing child passes the same number of black records. Parent links let
 * a walk in key order run without a stack.
 */
#ifndef EKZSDK_CORE_BASE_EKZREDBLACKTREE_H
#define EKZSDK_CORE_BASE_EKZREDBLACKTREE_H

#include "ekzsdk/core/base/ekzcontainerallocators.h"
#include "ekzsdk/core/base/ekzpair.h"
#include "ekzsdk/core/base/ekzstring.h"

#include <cstring>
#include <type_traits>
#include <new>

// Key orderings: called with (record key, searched key); negative when the record's key
// orders first, 0 when equal, positive when after.
template <typename T> struct EkzLessCompare
{
    int operator()(const T& pLeft, const T& pRight) const
    {
        // Needs only operator<: keys are equal when neither is less. 3 against 5 gives -1, 5
        // against 5 gives 0.
        if (pLeft < pRight)
            return -1;
        return pRight < pLeft ? 1 : 0;
    }
};

struct EkzStringCompare
{
    int operator()(const EkzString& pLeft, const EkzString& pRight) const { return pLeft.Compare(pRight); }
};

struct EkzStringCompareNoCase
{
    int operator()(const EkzString& pLeft, const EkzString& pRight) const { return pLeft.CompareNoCase(pRight); }
};

struct EkzCharPtrCompare
{
    // Orders by text, not by address. A tree with such keys stores just the pointer, so the text
    // must not change or be freed while its record is in the tree, and null is not allowed.
    int operator()(const char* pLeft, const char* pRight) const { return std::strcmp(pLeft, pRight); }
};

// Steps through the records of a tree in key order; a null record is the end. Record is
// the tree's record type, const-qualified for the read-only form.
template <typename Record> class EkzRedBlackIteratorT
{
    template <typename Other> friend class EkzRedBlackIteratorT;

public:
    EkzRedBlackIteratorT() : mRecord(nullptr) {}
    explicit EkzRedBlackIteratorT(Record* pRecord) : mRecord(pRecord) {}
    // A read-only iterator can be made from a writable one, never the reverse.
    template <typename Other, typename = typename std::enable_if<std::is_same<const Other, Record>::value &&
                                                                 !std::is_same<Other, Record>::value>::type>
    EkzRedBlackIteratorT(const EkzRedBlackIteratorT<Other>& pIterator) : mRecord(pIterator.mRecord)
    {
    }

    Record& operator*() const { return *mRecord; }
    Record* operator->() const { return mRecord; }

    EkzRedBlackIteratorT& operator++()
    {
        if (mRecord)
            mRecord = mRecord->Successor();
        return *this;
    }
    EkzRedBlackIteratorT operator++(int)
    {
        EkzRedBlackIteratorT lOld(*this);
        ++(*this);
        return lOld;
    }
    EkzRedBlackIteratorT& operator--()
    {
        // At the first record this gives the end, and at the end it stays there, since a null
        // record knows no tree to go back into.
        if (mRecord)
            mRecord = mRecord->Predecessor();
        return *this;
    }
    EkzRedBlackIteratorT operator--(int)
    {
        EkzRedBlackIteratorT lOld(*this);
        --(*this);
        return lOld;
    }
    EkzRedBlackIteratorT& operator+=(int pCount)
    {
        // Moves one record at a time and cannot leave the end again: from the second of five
        // records, += 10 and -= 2 both give the end.
        for (; pCount > 0; --pCount)
            ++(*this);
        for (; pCount < 0; ++pCount)
            --(*this);
        return *this;
    }
    EkzRedBlackIteratorT& operator-=(int pCount) { return *this += -pCount; }

    bool operator==(const EkzRedBlackIteratorT& pOther) const { return mRecord == pOther.mRecord; }
    bool operator!=(const EkzRedBlackIteratorT& pOther) const { return mRecord != pOther.mRecord; }

private:
    Record* mRecord;
};

template <typename Record> using EkzRedBlackIterator = EkzRedBlackIteratorT<Record>;
template <typename Record> using EkzRedBlackConstIterator = EkzRedBlackIteratorT<const Record>;

template <typename Tree> struct EkzRedBlackTreeChecker;

// The ordered container under every map and set. Records never move once inserted: a
// record pointer stays valid until that record itself is removed.
template <typename Data, typename Compare, typename Allocator> class EkzRedBlackTree
{
public:
    typedef Data DataType;
    typedef typename Data::KeyType KeyType;
    typedef typename Data::ValueType ValueType;

    enum ETreeType
    {
        eRed,
        eBlack
    };

    class RecordType
    {
    public:
        // Read-only, because changing a key in place would leave the record in the wrong spot for
        // later searches.
        const KeyType& GetKey() const { return mData.GetKey(); }
        decltype(auto) GetValue() const { return mData.GetValue(); }
        // decltype(auto) passes a reference from the data on as a reference, so a map's value can
        // be assigned through its record; auto would return a copy.
        decltype(auto) GetValue() { return mData.GetValue(); }
        const DataType& GetData() const { return mData; }
        DataType& GetData() { return mData; }

        const RecordType* Minimum() const
        {
            const RecordType* lRecord = this;
            while (lRecord->mLeftChild)
                lRecord = lRecord->mLeftChild;
            return lRecord;
        }
        RecordType* Minimum() { return const_cast<RecordType*>(static_cast<const RecordType*>(this)->Minimum()); }

        const RecordType* Maximum() const
        {
            const RecordType* lRecord = this;
            while (lRecord->mRightChild)
                lRecord = lRecord->mRightChild;
            return lRecord;
        }
        RecordType* Maximum() { return const_cast<RecordType*>(static_cast<const RecordType*>(this)->Maximum()); }

        const RecordType* Successor() const
        {
            // With a right subtree, the next key is its smallest. Otherwise climb until coming up
            // from a left child: with 4 at the root, 2 on its left and 3 to the right of 2, going
            // on from 3 passes 2 and stops at 4. From the largest key the climb runs off the root
            // and gives null.
            if (mRightChild)
                return mRightChild->Minimum();
            const RecordType* lRecord = this;
            const RecordType* lParent = mParent;
            while (lParent && lRecord == lParent->mRightChild)
            {
                lRecord = lParent;
                lParent = lParent->mParent;
            }
            return lParent;
        }
        RecordType* Successor()
        {
            return const_cast<RecordType*>(static_cast<const RecordType*>(this)->Successor());
        }

        const RecordType* Predecessor() const
        {
            // Mirror of Successor; from the smallest key it gives null.
            if (mLeftChild)
                return mLeftChild->Maximum();
            const RecordType* lRecord = this;
            const RecordType* lParent = mParent;
            while (lParent && lRecord == lParent->mLeftChild)
            {
                lRecord = lParent;
                lParent = lParent->mParent;
            }
            return lParent;
        }
        RecordType* Predecessor()
        {
            return const_cast<RecordType*>(static_cast<const RecordType*>(this)->Predecessor());
        }

        int GetBlackDepth() const { return static_cast<int>(mBlackDepth); }

    private:
        friend class EkzRedBlackTree;
        template <typename> friend struct EkzRedBlackTreeChecker;

        // A new record is red, since a red one leaves the black count of each path as it was.
        explicit RecordType(const DataType& pData)
            : mData(pData), mParent(nullptr), mLeftChild(nullptr), mRightChild(nullptr), mColor(eRed),
              mBlackDepth(0)
        {
        }

        // Copies data, colour and black depth; the links are set by the copying tree.
        RecordType(const RecordType& pRecord)
            : mData(pRecord.mData), mParent(nullptr), mLeftChild(nullptr), mRightChild(nullptr),
              mColor(pRecord.mColor), mBlackDepth(pRecord.mBlackDepth)
        {
        }

        RecordType& operator=(const RecordType&) = delete;

        DataType mData;
        RecordType* mParent;
        RecordType* mLeftChild;
        RecordType* mRightChild;
        unsigned int mColor : 2;
        unsigned int mBlackDepth : 30;
    };

    EkzRedBlackTree() : mRoot(nullptr), mAllocator(sizeof(RecordType)), mSize(0) {}

    EkzRedBlackTree(const EkzRedBlackTree& pTree) : mRoot(nullptr), mAllocator(sizeof(RecordType)), mSize(0)
    {
        CopyFrom(pTree);
    }

    ~EkzRedBlackTree() { Clear(); }

    EkzRedBlackTree& operator=(const EkzRedBlackTree& pTree)
    {
        if (this != &pTree)
        {
            // The old records go before the copy starts, so a copy that throws leaves this tree
            // empty, not as it was.
            Clear();
            CopyFrom(pTree);
        }
        return *this;
    }

    // Same size and equal data record for record in key order.
    bool operator==(const EkzRedBlackTree& pTree) const
    {
        if (this == &pTree)
            return true;
        // With equal sizes both walks end together. Shape does not count: inserting 1 then 2 puts
        // 1 at the root, 2 then 1 puts 2 there, and the trees still compare equal.
        if (mSize != pTree.mSize)
            return false;
        const RecordType* lLeft = Minimum();
        const RecordType* lRight = pTree.Minimum();
        for (; lLeft && lRight; lLeft = lLeft->Successor(), lRight = lRight->Successor())
            if (!(lLeft->mData == lRight->mData))
                return false;
        return true;
    }

    void Reserve(const unsigned int pRecordCount) { mAllocator.Reserve(pRecordCount); }

    int GetSize() const { return mSize; }
    bool Empty() const { return mSize == 0; }

    // An existing record with an equal key is returned with false and left unchanged.
    EkzPair<RecordType*, bool> Insert(const DataType& pData)
    {
        RecordType* lParent = nullptr;
        RecordType* lRecord = mRoot;
        int lOrder = 0;
        while (lRecord)
        {
            lOrder = Compare()(lRecord->GetKey(), pData.GetKey());
            if (lOrder == 0)
                return EkzPair<RecordType*, bool>(lRecord, false);
            lParent = lRecord;
            lRecord = lOrder < 0 ? lRecord->mRightChild : lRecord->mLeftChild;
        }
        // Reached only for a new key, so a duplicate costs no allocation. lOrder still holds the
        // last comparison and picks the side of lParent.
        void* lMemory = mAllocator.AllocateRecords(1);
        RecordType* lNew;
        try
        {
            lNew = new (lMemory) RecordType(pData);
        }
        catch (...)
        {
            mAllocator.FreeMemory(lMemory);
            throw;
        }
        lNew->mParent = lParent;
        if (!lParent)
            mRoot = lNew;
        else if (lOrder < 0)
            lParent->mRightChild = lNew;
        else
            lParent->mLeftChild = lNew;
        ++mSize;
        FixInsertion(lNew);
        return EkzPair<RecordType*, bool>(lNew, true);
    }

    bool Remove(const KeyType& pKey)
    {
        RecordType* lRecord = Find(pKey);
        if (!lRecord)
            return false;
        // pKey may refer to this record's own key; it is not used after Find, so it may die with
        // the record.
        RemoveNode(lRecord);
        --mSize;
        lRecord->~RecordType();
        mAllocator.FreeMemory(lRecord);
        return true;
    }

    const RecordType* Find(const KeyType& pKey) const
    {
        const RecordType* lRecord = mRoot;
        while (lRecord)
        {
            const int lOrder = Compare()(lRecord->GetKey(), pKey);
            if (lOrder == 0)
                return lRecord;
            lRecord = lOrder < 0 ? lRecord->mRightChild : lRecord->mLeftChild;
        }
        return nullptr;
    }
    RecordType* Find(const KeyType& pKey)
    {
        return const_cast<RecordType*>(static_cast<const EkzRedBlackTree*>(this)->Find(pKey));
    }

    // The first record whose key orders strictly after pKey.
    const RecordType* UpperBound(const KeyType& pKey) const
    {
        // In 10, 20, 30 with 20 at the root, searching 20 goes right, notes 30 and returns it;
        // searching 5 notes 20, then 10, and returns 10; searching 30 returns null.
        const RecordType* lRecord = mRoot;
        const RecordType* lBound = nullptr;
        while (lRecord)
        {
            if (Compare()(lRecord->GetKey(), pKey) > 0)
            {
                lBound = lRecord;
                lRecord = lRecord->mLeftChild;
            }
            else
                lRecord = lRecord->mRightChild;
        }
        return lBound;
    }
    RecordType* UpperBound(const KeyType& pKey)
    {
        return const_cast<RecordType*>(static_cast<const EkzRedBlackTree*>(this)->UpperBound(pKey));
    }

    const RecordType* Minimum() const { return mRoot ? mRoot->Minimum() : nullptr; }
    RecordType* Minimum() { return mRoot ? mRoot->Minimum() : nullptr; }
    const RecordType* Maximum() const { return mRoot ? mRoot->Maximum() : nullptr; }
    RecordType* Maximum() { return mRoot ? mRoot->Maximum() : nullptr; }

    void Clear()
    {
        DestroySubtree(mRoot);
        mRoot = nullptr;
        mSize = 0;
    }

private:
    // Lets tests walk the links and colours to check the balance rules.
    template <typename> friend struct EkzRedBlackTreeChecker;

    // A missing child counts as black, so the repair code can ask about null links.
    static bool IsRed(const RecordType* pRecord) { return pRecord && pRecord->mColor == eRed; }
    static bool IsBlack(const RecordType* pRecord) { return !IsRed(pRecord); }

    void RotateLeft(RecordType* pRecord)
    {
        // Needs a right child, which moves up to take pRecord's place while its own left subtree
        // changes sides. Key order is kept: those keys lie between the two records.
        RecordType* lPivot = pRecord->mRightChild;
        pRecord->mRightChild = lPivot->mLeftChild;
        if (lPivot->mLeftChild)
            lPivot->mLeftChild->mParent = pRecord;
        // Must come before pRecord's parent link is changed, as that link tells where the pivot is
        // to hang.
        ReplaceInParent(pRecord, lPivot);
        lPivot->mLeftChild = pRecord;
        pRecord->mParent = lPivot;
    }

    void RotateRight(RecordType* pRecord)
    {
        RecordType* lPivot = pRecord->mLeftChild;
        pRecord->mLeftChild = lPivot->mRightChild;
        if (lPivot->mRightChild)
            lPivot->mRightChild->mParent = pRecord;
        ReplaceInParent(pRecord, lPivot);
        lPivot->mRightChild = pRecord;
        pRecord->mParent = lPivot;
    }

    // Hangs pNew (may be null) where pOld hangs.
    void ReplaceInParent(RecordType* pOld, RecordType* pNew)
    {
        RecordType* lParent = pOld->mParent;
        if (!lParent)
            mRoot = pNew;
        else if (pOld == lParent->mLeftChild)
            lParent->mLeftChild = pNew;
        else
            lParent->mRightChild = pNew;
        if (pNew)
            pNew->mParent = lParent;
    }

    void FixInsertion(RecordType* pRecord)
    {
        // The one rule that can be broken here is a red record under a red parent. A red parent is
        // never the root, which is kept black, so the grandparent exists.
        while (pRecord != mRoot && IsRed(pRecord->mParent))
        {
            RecordType* lParent = pRecord->mParent;
            RecordType* lGrandParent = lParent->mParent;
            if (lParent == lGrandParent->mLeftChild)
            {
                RecordType* lUncle = lGrandParent->mRightChild;
                if (IsRed(lUncle))
                {
                    // A red uncle allows recolouring alone: black moves from the grandparent to
                    // both its children, and the red-red clash can only reappear two levels up.
                    lParent->mColor = eBlack;
                    lUncle->mColor = eBlack;
                    lGrandParent->mColor = eRed;
                    pRecord = lGrandParent;
                    continue;
                }
                if (pRecord == lParent->mRightChild)
                {
                    // An inner record is first turned into an outer one. Grandparent 30, parent
                    // 10, record 20: rotating at 10 gives 30, 20, 10 in a line, and the rotation
                    // at 30 then puts black 20 above red 10 and red 30.
                    pRecord = lParent;
                    RotateLeft(pRecord);
                    lParent = pRecord->mParent;
                }
                lParent->mColor = eBlack;
                lGrandParent->mColor = eRed;
                RotateRight(lGrandParent);
            }
            else
            {
                RecordType* lUncle = lGrandParent->mLeftChild;
                if (IsRed(lUncle))
                {
                    lParent->mColor = eBlack;
                    lUncle->mColor = eBlack;
                    lGrandParent->mColor = eRed;
                    pRecord = lGrandParent;
                    continue;
                }
                if (pRecord == lParent->mLeftChild)
                {
                    pRecord = lParent;
                    RotateRight(pRecord);
                    lParent = pRecord->mParent;
                }
                lParent->mColor = eBlack;
                lGrandParent->mColor = eRed;
                RotateLeft(lGrandParent);
            }
        }
        // A first record, or recolouring that reached the top, leaves the root red; making it
        // black adds one to every path alike.
        mRoot->mColor = eBlack;
    }

    // Unlinks the record; with two children its successor takes its place, links and
    // colour, so no data moves between records.
    void RemoveNode(RecordType* pRecord)
    {
        // What matters for the repair is the colour lost from the paths: the record's own, or the
        // successor's when that one moves.
        unsigned int lRemovedColor = pRecord->mColor;
        RecordType* lChild;
        RecordType* lChildParent;
        if (!pRecord->mLeftChild || !pRecord->mRightChild)
        {
            lChild = pRecord->mLeftChild ? pRecord->mLeftChild : pRecord->mRightChild;
            // Kept apart from lChild, which may be null and so cannot name its parent.
            lChildParent = pRecord->mParent;
            ReplaceInParent(pRecord, lChild);
        }
        else
        {
            // The successor has no left child, so its right child can simply take its old place.
            RecordType* lSuccessor = pRecord->mRightChild->Minimum();
            lRemovedColor = lSuccessor->mColor;
            lChild = lSuccessor->mRightChild;
            // When the successor is the record's own right child, it keeps its right subtree and
            // is itself the parent where the repair starts.
            if (lSuccessor->mParent == pRecord)
                lChildParent = lSuccessor;
            else
            {
                lChildParent = lSuccessor->mParent;
                ReplaceInParent(lSuccessor, lSuccessor->mRightChild);
                lSuccessor->mRightChild = pRecord->mRightChild;
                lSuccessor->mRightChild->mParent = lSuccessor;
            }
            ReplaceInParent(pRecord, lSuccessor);
            lSuccessor->mLeftChild = pRecord->mLeftChild;
            lSuccessor->mLeftChild->mParent = lSuccessor;
            lSuccessor->mColor = pRecord->mColor;
        }
        pRecord->mParent = pRecord->mLeftChild = pRecord->mRightChild = nullptr;
        // Losing a red record changes no black count, so only a black one needs repair.
        if (lRemovedColor == eBlack)
            FixRemoval(lChild, lChildParent);
    }

    void FixRemoval(RecordType* pRecord, RecordType* pParent)
    {
        // Paths through pRecord are one black short. It may be null, hence pParent. After the last
        // record is removed, both pRecord and mRoot are null and the loop is skipped.
        while (pRecord != mRoot && IsBlack(pRecord))
        {
            if (pRecord == pParent->mLeftChild)
            {
                // Never null: its side holds at least one black more than the short side. That
                // also makes the test above right for a null pRecord.
                RecordType* lSibling = pParent->mRightChild;
                if (IsRed(lSibling))
                {
                    // Rotating a red sibling up gives pRecord a black sibling, which the cases
                    // below need.
                    lSibling->mColor = eBlack;
                    pParent->mColor = eRed;
                    RotateLeft(pParent);
                    lSibling = pParent->mRightChild;
                }
                if (IsBlack(lSibling->mLeftChild) && IsBlack(lSibling->mRightChild))
                {
                    // Both sides are now equally short, so the shortage moves up to the parent. If
                    // that is red, the loop ends and the last step turns it black, which settles
                    // it.
                    lSibling->mColor = eRed;
                    pRecord = pParent;
                    pParent = pRecord->mParent;
                    continue;
                }
                if (IsBlack(lSibling->mRightChild))
                {
                    // The red child is on the near side; this rotation moves red to the far side
                    // for the final step.
                    lSibling->mLeftChild->mColor = eBlack;
                    lSibling->mColor = eRed;
                    RotateRight(lSibling);
                    lSibling = pParent->mRightChild;
                }
                // The sibling takes the parent's place and colour, the parent comes down black on
                // the short side and supplies the missing black, and the far child turns black to
                // replace the sibling.
                lSibling->mColor = pParent->mColor;
                pParent->mColor = eBlack;
                lSibling->mRightChild->mColor = eBlack;
                RotateLeft(pParent);
            }
            else
            {
                // The same cases with left and right exchanged.
                RecordType* lSibling = pParent->mLeftChild;
                if (IsRed(lSibling))
                {
                    lSibling->mColor = eBlack;
                    pParent->mColor = eRed;
                    RotateRight(pParent);
                    lSibling = pParent->mLeftChild;
                }
                if (IsBlack(lSibling->mLeftChild) && IsBlack(lSibling->mRightChild))
                {
                    lSibling->mColor = eRed;
                    pRecord = pParent;
                    pParent = pRecord->mParent;
                    continue;
                }
                if (IsBlack(lSibling->mLeftChild))
                {
                    lSibling->mRightChild->mColor = eBlack;
                    lSibling->mColor = eRed;
                    RotateLeft(lSibling);
                    lSibling = pParent->mLeftChild;
                }
                lSibling->mColor = pParent->mColor;
                pParent->mColor = eBlack;
                lSibling->mLeftChild->mColor = eBlack;
                RotateRight(pParent);
            }
            // The shortage is gone, and pointing at the root keeps the closing recolour away from
            // the mended part.
            pRecord = mRoot;
            break;
        }
        if (pRecord)
            pRecord->mColor = eBlack;
    }

    // Post-order: both subtrees before the record.
    void DestroySubtree(RecordType* pRecord)
    {
        if (!pRecord)
            return;
        DestroySubtree(pRecord->mLeftChild);
        DestroySubtree(pRecord->mRightChild);
        pRecord->~RecordType();
        mAllocator.FreeMemory(pRecord);
    }

    // Pre-order copy; every record is linked in at once, so a failing copy can be cleared.
    void CopyFrom(const EkzRedBlackTree& pTree)
    {
        // Expects an empty tree: mRoot is overwritten and mSize is counted up from its present
        // value.
        if (!pTree.mRoot)
            return;
        try
        {
            CopySubtree(pTree.mRoot, nullptr, &mRoot);
        }
        catch (...)
        {
            // When called from the copy constructor, the destructor will not run after a throw, so
            // the partial tree is freed here.
            Clear();
            throw;
        }
    }

    void CopySubtree(const RecordType* pSource, RecordType* pParent, RecordType** pSlot)
    {
        void* lMemory = mAllocator.AllocateRecords(1);
        RecordType* lRecord;
        try
        {
            lRecord = new (lMemory) RecordType(*pSource);
        }
        catch (...)
        {
            mAllocator.FreeMemory(lMemory);
            throw;
        }
        // Parent and slot are set before the children are copied, so Clear can reach each record
        // made so far. Shape and colours come from the source, so no comparison or repair is
        // needed.
        lRecord->mParent = pParent;
        *pSlot = lRecord;
        ++mSize;
        if (pSource->mLeftChild)
            CopySubtree(pSource->mLeftChild, lRecord, &lRecord->mLeftChild);
        if (pSource->mRightChild)
            CopySubtree(pSource->mRightChild, lRecord, &lRecord->mRightChild);
    }

    RecordType* mRoot;
    Allocator mAllocator;
    int mSize;
};

#endif
