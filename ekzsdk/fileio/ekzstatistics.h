#ifndef EKZSDK_FILEIO_EKZSTATISTICS_H
#define EKZSDK_FILEIO_EKZSTATISTICS_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"

// What a file holds: (item name, count) pairs in the order they were added. The base class adds
// nothing; the readers' statistics classes add their pairs through AddItem.
class EkzStatistics
{
public:
    EkzStatistics();
    // Deep copies.
    EkzStatistics(const EkzStatistics& pStatistics);
    EkzStatistics& operator=(const EkzStatistics& pStatistics);
    virtual ~EkzStatistics();

    // False here: the base class adds nothing.
    virtual bool AddItem(EkzString& pItemName, int pItemCount);

    void Reset();
    int GetNbItems() const;
    // False, and nothing written, for an index outside 0 to GetNbItems() - 1.
    bool GetItemPair(int pNum, EkzString& pItemName, int& pItemCount) const;

protected:
    // Appends a pair; both lists keep the same length even when memory runs out.
    void AppendItem(const char* pItemName, int pItemCount);

    EkzArray<EkzString*> mItemName;
    EkzArray<int> mItemCount;
};

#endif
