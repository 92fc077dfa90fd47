#ifndef EKZSDK_FILEIO_EKZ_EKZSTATISTICSEKZ_H
#define EKZSDK_FILEIO_EKZ_EKZSTATISTICSEKZ_H

#include "ekzsdk/fileio/ekzstatistics.h"

// The statistics of a native file: the object types its definitions list, each with its count,
// in file order and without merging repeats.
class EkzStatisticsEkz : public EkzStatistics
{
public:
    bool AddItem(EkzString& pItemName, int pItemCount) override;
};

#endif
