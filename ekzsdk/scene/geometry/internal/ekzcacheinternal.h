#ifndef EKZSDK_SCENE_GEOMETRY_INTERNAL_EKZCACHEINTERNAL_H
#define EKZSDK_SCENE_GEOMETRY_INTERNAL_EKZCACHEINTERNAL_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/scene/geometry/internal/ekzcachefiles.h"

// What a cache has open.
struct EkzCache_internal
{
    // The mode of the last successful open.
    int mOpenMode = 0;
    // The PC2 frame access's floats.
    float* mConvertBuffer = nullptr;
    EkzUInt64 mConvertBufferSize = 0;
    bool mWriteInProgress = false;
    EkzCacheDescribed* mTuvo = nullptr;
    EkzCachePC2File* mGantrix = nullptr;
    EkzCacheArchive* mAlembic = nullptr;
};

namespace EkzCacheMessages
{
const char* const kInvalidFormat = "Invalid/unspecified cache format";
const char* const kNotOpened = "Cache file not opened";
const char* const kInvalidOpenFlag = "Invalid open flag";
} // namespace EkzCacheMessages

// The point-cache library counts 6000 ticks a second.
inline int EkzCacheTicks(const EkzTime& pTime)
{
    return static_cast<int>(pTime.Get() / 23520);
}

inline EkzTime EkzCacheTime(int pTicks)
{
    return EkzTime(static_cast<EkzLongLong>(pTicks) * 23520);
}

#endif
