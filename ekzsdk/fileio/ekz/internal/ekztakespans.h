#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZTAKESPANS_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZTAKESPANS_H

#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <cstdint>

// The spans of a native take record, shared by the writers of every version that has takes.
namespace EkzTakeSpans
{
inline bool IsZero(const EkzTimeSpan& pSpan)
{
    return pSpan.GetStart().Get() == 0 && pSpan.GetStop().Get() == 0;
}

// "LocalTime" and "ReferenceTime": the take's own, or, for one that is zero at both ends, the
// stack's animation under the root joined with the camera switcher's node, 0 to one second when
// nothing is animated. The take information is read only.
inline void Write(EkzIO& pFile, const EkzTakeInfo& pTake, EkzAnimStack* pStack, EkzNode* pRoot,
                  EkzNode* pSwitcherNode)
{
    EkzTimeSpan lSpan(EKZSDK_TIME_INFINITE, EkzTime(-INT64_MAX + 1));
    if (IsZero(pTake.mLocalTimeSpan) || IsZero(pTake.mReferenceTimeSpan))
    {
        EkzTimeSpan lSwitcherSpan(EKZSDK_TIME_INFINITE, EkzTime(-INT64_MAX + 1));
        if (pSwitcherNode)
            pSwitcherNode->GetAnimationInterval(lSwitcherSpan, pStack, 0);
        if (pRoot)
            pRoot->GetAnimationInterval(lSpan, pStack, 0);
        lSpan.UnionAssignment(lSwitcherSpan, 1);
    }
    if (lSpan.GetStop() < lSpan.GetStart())
    {
        EkzTime lSecond;
        lSecond.SetTime(0, 0, 1);
        lSpan.Set(EkzTime(0), lSecond);
    }
    pFile.FieldWriteTS("LocalTime", IsZero(pTake.mLocalTimeSpan) ? lSpan : pTake.mLocalTimeSpan);
    pFile.FieldWriteTS("ReferenceTime", IsZero(pTake.mReferenceTimeSpan) ? lSpan : pTake.mReferenceTimeSpan);
}
} // namespace EkzTakeSpans

#endif
