#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZTAKESPANS_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZTAKESPANS_H

#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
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

// The take information a write gives the stack of that name: the stored one, or one of that
// name. False for "Default" and for a take whose stored information is not selected. The
// document is read, never added to or changed.
inline bool Chosen(EkzScene& pScene, const EkzString& pName, EkzTakeInfo& pTake)
{
    if (pName == "Default")
        return false;
    pTake = EkzTakeInfo();
    pTake.mName = pName;
    if (const EkzTakeInfo* lStored = pScene.GetTakeInfo(pName.Buffer()))
    {
        if (!lStored->mSelect)
            return false;
        pTake = *lStored;
    }
    return true;
}

// The stack of that name in pStack and its first layer; null when either is missing.
inline EkzAnimLayer* FirstLayer(EkzScene& pScene, const EkzString& pName, EkzAnimStack*& pStack)
{
    pStack = static_cast<EkzAnimStack*>(
        pScene.RootProperty.FindSrcObject(EkzCriteria::ObjectType(EkzAnimStack::ClassId), pName.Buffer()));
    return pStack ? static_cast<EkzAnimLayer*>(
                        pStack->RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzAnimLayer::ClassId), 0))
                  : nullptr;
}

// The take as written: its own spans, or, for one that is zero at both ends, the stack's
// animation under the root joined with the camera switcher's node, 0 to one second when nothing
// is animated. The take information is read only.
inline EkzTakeInfo Resolve(const EkzTakeInfo& pTake, EkzAnimStack* pStack, EkzNode* pRoot, EkzNode* pSwitcherNode)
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
    EkzTakeInfo lTake = pTake;
    if (IsZero(lTake.mLocalTimeSpan))
        lTake.mLocalTimeSpan = lSpan;
    if (IsZero(lTake.mReferenceTimeSpan))
        lTake.mReferenceTimeSpan = lSpan;
    return lTake;
}

// "LocalTime" and "ReferenceTime" of the take as written.
inline void Write(EkzIO& pFile, const EkzTakeInfo& pTake, EkzAnimStack* pStack, EkzNode* pRoot,
                  EkzNode* pSwitcherNode)
{
    const EkzTakeInfo lTake = Resolve(pTake, pStack, pRoot, pSwitcherNode);
    pFile.FieldWriteTS("LocalTime", lTake.mLocalTimeSpan);
    pFile.FieldWriteTS("ReferenceTime", lTake.mReferenceTimeSpan);
}
} // namespace EkzTakeSpans

#endif
