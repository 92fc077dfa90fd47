#include "ekzsdk/fileio/ekz/ekzstatisticsekz.h"

bool EkzStatisticsEkz::AddItem(EkzString& pItemName, int pItemCount)
{
    AppendItem(pItemName.Buffer(), pItemCount);
    return true;
}
