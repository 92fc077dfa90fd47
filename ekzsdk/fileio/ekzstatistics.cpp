#include "ekzsdk/fileio/ekzstatistics.h"

#include "ekzsdk/core/arch/ekznew.h"

EkzStatistics::EkzStatistics() {}

EkzStatistics::EkzStatistics(const EkzStatistics& pStatistics)
{
    *this = pStatistics;
}

EkzStatistics::~EkzStatistics()
{
    Reset();
}

EkzStatistics& EkzStatistics::operator=(const EkzStatistics& pStatistics)
{
    if (&pStatistics == this)
        return *this;
    Reset();
    const int lCount = pStatistics.GetNbItems();
    EkzString lName;
    int lItemCount = 0;
    for (int i = 0; i < lCount; ++i)
    {
        if (pStatistics.GetItemPair(i, lName, lItemCount))
            AppendItem(lName.Buffer(), lItemCount);
    }
    return *this;
}

bool EkzStatistics::AddItem(EkzString&, int)
{
    return false;
}

void EkzStatistics::Reset()
{
    const int lCount = mItemName.GetCount();
    for (int i = 0; i < lCount; ++i)
        EkzDelete(mItemName[i]);
    mItemName.Clear();
    mItemCount.Clear();
}

int EkzStatistics::GetNbItems() const
{
    return mItemName.GetCount();
}

bool EkzStatistics::GetItemPair(int pNum, EkzString& pItemName, int& pItemCount) const
{
    if (pNum < 0 || pNum >= mItemName.GetCount() || pNum >= mItemCount.GetCount())
        return false;
    pItemName = *mItemName[pNum];
    pItemCount = mItemCount[pNum];
    return true;
}

void EkzStatistics::AppendItem(const char* pItemName, int pItemCount)
{
    EkzString* lName = EkzNew<EkzString>(pItemName);
    try
    {
        mItemName.Add(lName);
    }
    catch (...)
    {
        EkzDelete(lName);
        throw;
    }
    try
    {
        mItemCount.Add(pItemCount);
    }
    catch (...)
    {
        mItemName.RemoveLast();
        EkzDelete(lName);
        throw;
    }
}
