#ifndef EKZSDK_CORE_EKZTYPEIDS_H
#define EKZSDK_CORE_EKZTYPEIDS_H

#include "ekzsdk/core/arch/ekztypes.h"

// Storage type of a property value. The numbers are stored in files: never renumber.
enum EEkzType : EkzInt32
{
    eEkzUndefined = 0,
    eEkzChar = 1,
    eEkzUChar = 2,
    eEkzShort = 3,
    eEkzUShort = 4,
    eEkzUInt = 5,
    eEkzLongLong = 6,
    eEkzULongLong = 7,
    eEkzHalfFloat = 8,
    eEkzBool = 9,
    eEkzInt = 10,
    eEkzFloat = 11,
    eEkzDouble = 12,
    eEkzDouble2 = 13,
    eEkzDouble3 = 14,
    eEkzDouble4 = 15,
    eEkzDouble4x4 = 16,
    eEkzEnum = 17,
    // An enumeration whose list of value names may repeat a name.
    eEkzEnumM = -17,
    eEkzString = 18,
    eEkzTime = 19,
    eEkzReference = 20,
    eEkzBlob = 21,
    eEkzDistance = 22,
    eEkzDateTime = 23,
    eEkzTypeCount = 24
};

#endif
