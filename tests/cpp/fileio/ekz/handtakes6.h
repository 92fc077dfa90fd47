#ifndef EKZ_TESTS_FILEIO_EKZ_HANDTAKES6_H
#define EKZ_TESTS_FILEIO_EKZ_HANDTAKES6_H

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include <cstdint>
#include <initializer_list>

// The "Channel" records of version-6 takes, in the curve engine's own stored form; shared by the
// reader tests, the benchmark and the seed maker of the fuzz targets.
namespace handtakes6
{
const EkzLongLong kSecond = 46186158000LL;

// Keys of one curve: pKeys keys one second apart from pStart, values pValue, pValue + 1, ...
struct Keys
{
    EkzTime mStart;
    int mKeys;
    float mValue;
};

inline KFCurve* Curve(const Keys& pKeys)
{
    KFCurve* lCurve = KFCurveCreate();
    lCurve->KeyModifyBegin();
    for (int i = 0; i < pKeys.mKeys; ++i)
        lCurve->KeyAppendFast(pKeys.mStart + EkzTime(EkzLongLong(i) * kSecond), pKeys.mValue + i);
    lCurve->KeyModifyEnd();
    return lCurve;
}

// One stored node: a curve per child name, or the node's own curve for no children; with a time
// warp id, the node refers to that warp (pWarp, a node whose curve is the warp's).
inline void Channel(EkzIO& pIO, const char* pName, std::initializer_list<const char*> pChildren, const Keys& pKeys,
                    int pWarpId = 0, KFCurveNode* pWarp = nullptr)
{
    KFCurveNode* lNode = EkzNew<KFCurveNode>(pName, pName, nullptr, 0, 0);
    if (pChildren.size() == 0)
        lNode->FCurveSet(Curve(pKeys), true);
    for (const char* lChild : pChildren)
    {
        KFCurveNode* lChannel = EkzNew<KFCurveNode>(lChild, lChild, nullptr, 0, 0);
        lChannel->FCurveSet(Curve(pKeys), true);
        lNode->Add(lChannel);
    }
    EkzMultiMap lSet(4);
    if (pWarp)
    {
        lSet.Add(static_cast<EkzHandle>(pWarpId), static_cast<EkzHandle>(reinterpret_cast<uintptr_t>(pWarp)));
        KFCurve_SetTWSet(&lSet);
        lNode->TimeWarpSet(pWarp);
    }
    lNode->EkzStore(&pIO, false, false, true, "Channel", true, KFCurve::V4005);
    if (pWarp)
    {
        lNode->TimeWarpSet(nullptr);
        KFCurve_SetTWSet(nullptr);
    }
    lNode->Destroy();
}

// A "Transform" channel holding translation, rotation and scaling channels of three curves each.
inline void TransformChannel(EkzIO& pIO, const Keys& pKeys)
{
    pIO.FieldWriteBegin("Channel");
    pIO.FieldWriteS("Transform");
    pIO.FieldWriteBlockBegin();
    for (const char* lName : {"T", "R", "S"})
        Channel(pIO, lName, {"X", "Y", "Z"}, pKeys);
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}
} // namespace handtakes6

#endif
