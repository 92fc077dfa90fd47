#ifndef EKZSDK_CORE_BASE_EKZSTRINGLIST_H
#define EKZSDK_CORE_BASE_EKZSTRINGLIST_H

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

// One entry of a string list: a text and a reference (an object pointer or a number).
class EkzStringListItem
{
public:
    EkzStringListItem() : mReference(0) {}
    EkzStringListItem(const char* pString, EkzHandle pReference) : mString(pString), mReference(pReference) {}

    EkzString mString;
    EkzHandle mReference;
};

// Orders entry slots by their strings, without case.
template <class Type> int EkzCompareStringListSort(const void* pLeft, const void* pRight)
{
    const Type* lLeft = *static_cast<Type* const*>(pLeft);
    const Type* lRight = *static_cast<Type* const*>(pRight);
    return strcasecmp(lLeft->mString.Buffer(), lRight->mString.Buffer());
}

// An ordered list of owned entries with a flat text form: the strings joined by "~",
// without escaping. Insertion, removal, clearing and the text form are virtual so that a
// derived list can change them; the other operations go through them.
template <class Type> class EkzStringListT
{
public:
    EkzStringListT() {}
    virtual ~EkzStringListT() { ReleaseAll(); }

    EkzStringListT(const EkzStringListT&) = delete;
    EkzStringListT& operator=(const EkzStringListT&) = delete;

    int GetCount() const { return mList.GetCount(); }

    int Add(const char* pString, EkzHandle pReference = 0)
    {
        return InsertAt(GetCount(), pString, pReference);
    }

    // Virtual operations are declared in their table order.
    virtual bool SetStringAt(int pIndex, const char* pString)
    {
        Type* lItem = mList.GetAt(pIndex);
        if (!lItem)
            return false;
        lItem->mString = pString;
        return true;
    }

    // Inserts before the index (appends past the end); -1 for a negative index.
    virtual int InsertAt(int pIndex, const char* pString, EkzHandle pReference = 0)
    {
        if (pIndex < 0)
            return -1;
        Type* lItem = EkzNew<Type>(pString ? pString : "", pReference);
        return InsertOwned(pIndex, lItem);
    }

    // The list takes ownership of the entry.
    int AddItem(Type& pItem) { return InsertItemAt(GetCount(), pItem); }
    int InsertItemAt(int pIndex, Type& pItem)
    {
        if (pIndex < 0)
            return -1;
        return mList.InsertAt(pIndex, &pItem);
    }

    // Callers pass a valid index: an invalid one gives null.
    Type* GetItemAt(int pIndex) const { return mList.GetAt(pIndex); }

    // Callers pass a valid index: an invalid one gives an empty scratch string that is
    // not in the list.
    EkzString& operator[](int pIndex)
    {
        Type* lItem = mList.GetAt(pIndex);
        if (lItem)
            return lItem->mString;
        thread_local EkzString sScratch;
        sScratch.Clear();
        return sScratch;
    }

    const char* GetStringAt(int pIndex) const
    {
        Type* lItem = mList.GetAt(pIndex);
        return lItem ? lItem->mString.Buffer() : nullptr;
    }

    // Callers pass a valid index: an invalid one reads 0 and writes nothing.
    EkzHandle GetReferenceAt(int pIndex) const
    {
        Type* lItem = mList.GetAt(pIndex);
        return lItem ? lItem->mReference : 0;
    }
    void SetReferenceAt(int pIndex, EkzHandle pReference)
    {
        Type* lItem = mList.GetAt(pIndex);
        if (lItem)
            lItem->mReference = pReference;
    }

    // Callers pass a valid index: an invalid one removes nothing.
    virtual void RemoveAt(int pIndex)
    {
        Type* lItem = mList.GetAt(pIndex);
        if (!lItem)
            return;
        mList.RemoveAt(pIndex);
        EkzDelete(lItem);
    }

    void RemoveLast()
    {
        if (GetCount() > 0)
            RemoveAt(GetCount() - 1);
    }

    bool Remove(const char* pString)
    {
        const int lIndex = FindStringIndex(pString);
        if (lIndex < 0)
            return false;
        RemoveAt(lIndex);
        return true;
    }

    bool Remove(Type& pItem) { return RemoveIt(pItem); }
    bool RemoveIt(Type& pItem)
    {
        const int lIndex = FindItem(&pItem);
        if (lIndex < 0)
            return false;
        RemoveAt(lIndex);
        return true;
    }

    virtual void Clear() { ReleaseAll(); }

    int FindItem(const Type* pItem) const
    {
        for (int i = 0; i < GetCount(); ++i)
            if (mList[i] == pItem)
                return i;
        return -1;
    }
    int Find(const Type& pItem) const { return FindItem(&pItem); }

    int FindIndex(EkzHandle pReference) const
    {
        for (int i = 0; i < GetCount(); ++i)
            if (mList[i]->mReference == pReference)
                return i;
        return -1;
    }

    // The index of the first entry whose string equals the text (with case), or -1.
    int FindIndex(const char* pString) const { return FindStringIndex(pString); }

    EkzHandle FindReference(const char* pString) const
    {
        const int lIndex = FindStringIndex(pString);
        return lIndex >= 0 ? mList[lIndex]->mReference : 0;
    }

    void Sort() { mList.Sort(EkzCompareStringListSort<Type>); }

    // Binary searches over entries already in the matching order; the slot or null.
    Type** FindEqual(const char* pString) const { return Search(pString, false); }
    Type** FindCaseSensitive(const char* pString) const { return Search(pString, true); }

    // Appends the joined strings to the text, which is not emptied first.
    virtual void GetText(EkzString& pText) const
    {
        // Joined apart first: the text may be one of this list's own strings.
        EkzString lJoined;
        for (int i = 0; i < GetCount(); ++i)
        {
            if (i > 0)
                lJoined += '~';
            lJoined += mList[i]->mString;
        }
        pText += lJoined;
    }

    // Replaces the entries with the pieces of the text; returns the index of the last
    // entry added, or 0 when none was.
    virtual int SetText(const char* pText)
    {
        // Copied before clearing: the text may be one of this list's own strings.
        EkzString lCopy(pText);
        Clear();
        char* lPiece = lCopy.Buffer();
        int lLast = 0;
        for (char* lWalk = lPiece; *lWalk; ++lWalk)
        {
            if (*lWalk != '~')
                continue;
            *lWalk = 0;
            lLast = Added(Add(lPiece), lLast);
            lPiece = lWalk + 1;
        }
        if (*lPiece)
            lLast = Added(Add(lPiece), lLast);
        return lLast;
    }

protected:
    EkzArray<Type*> mList;

private:
    static int Added(int pIndex, int pLast) { return pIndex >= 0 ? pIndex : pLast; }

    int InsertOwned(int pIndex, Type* pItem)
    {
        try
        {
            return mList.InsertAt(pIndex, pItem);
        }
        catch (...)
        {
            EkzDelete(pItem);
            throw;
        }
    }

    int FindStringIndex(const char* pString) const
    {
        for (int i = 0; i < GetCount(); ++i)
            if (mList[i]->mString == pString)
                return i;
        return -1;
    }

    Type** Search(const char* pString, bool pCaseSensitive) const
    {
        if (!pString)
            return nullptr;
        Type** lItems = mList.GetArray();
        int lLow = 0;
        int lHigh = GetCount();
        while (lLow < lHigh)
        {
            const int lMiddle = lLow + (lHigh - lLow) / 2;
            const char* lString = lItems[lMiddle]->mString.Buffer();
            const int lOrder = pCaseSensitive ? std::strcmp(lString, pString) : strcasecmp(lString, pString);
            if (lOrder < 0)
                lLow = lMiddle + 1;
            else if (lOrder > 0)
                lHigh = lMiddle;
            else
                return lItems + lMiddle;
        }
        return nullptr;
    }

    void ReleaseAll()
    {
        for (int i = 0; i < GetCount(); ++i)
            EkzDelete(mList[i]);
        mList.Clear();
    }
};

class EkzStringList : public EkzStringListT<EkzStringListItem>
{
public:
    EkzStringList() {}
    EkzStringList(const EkzStringList& pOther) : EkzStringListT<EkzStringListItem>() { CopyFrom(pOther); }
    EkzStringList& operator=(const EkzStringList& pOther)
    {
        if (this != &pOther)
            CopyFrom(pOther);
        return *this;
    }

    // Copying a list onto itself keeps it as it is.
    void CopyFrom(const EkzStringList& pOther)
    {
        if (this == &pOther)
            return;
        Clear();
        for (int i = 0; i < pOther.GetCount(); ++i)
            Add(pOther.GetStringAt(i), pOther.GetReferenceAt(i));
    }
};

#endif
