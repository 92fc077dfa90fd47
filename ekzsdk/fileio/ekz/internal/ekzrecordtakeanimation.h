#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDTAKEANIMATION_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDTAKEANIMATION_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/scene/animation/ekzanimutilities.h"

#include <functional>

class EkzAnimCurveNode;
class EkzAnimLayer;
class EkzAnimStack;
class EkzDocument;
class EkzIO;
class EkzReadContext;
class EkzReader;
class EkzScene;
class EkzStatus;
class EkzTakeInfo;

// What the version-5 and version-6 readers share of a take's animation: the walk over the
// "Takes" section, the side file, the time warps and the import offset.
namespace EkzTakeAnimationRecord
{
typedef EkzAnimUtilities::CurveNodeIntfce LegacyNode;

// While a take is read the curve engine resolves time warps through the legacy warp nodes by
// id; on every way out the set is uninstalled and those nodes are destroyed. The scene's set of
// the take only ever holds curves.
class TimeWarpScope
{
public:
    TimeWarpScope() : mTimeWarps(16) {}
    ~TimeWarpScope();
    TimeWarpScope(const TimeWarpScope&) = delete;
    TimeWarpScope& operator=(const TimeWarpScope&) = delete;
    void Install();

    EkzMultiMap mTimeWarps;
};

// A take's content being read from pFile: the context's records read pFile, the scene has a
// time-warp set for the take's import name holding the take's warps as curves, the curve engine
// finds the legacy warp nodes, and the scene's information has its thumbnail; all but the set
// and its curves end with the scope.
class TakeScope
{
public:
    TakeScope(EkzReadContext& pContext, EkzIO& pFile, EkzScene& pScene, const EkzTakeInfo& pTake);
    ~TakeScope();
    TakeScope(const TakeScope&) = delete;
    TakeScope& operator=(const TakeScope&) = delete;

    EkzMultiMap* mTimeWarpSet;
    TimeWarpScope mWarps;

private:
    EkzReadContext& mContext;
    EkzIO* mMain;
};

// Layer pIndex of the stack, null past its layers.
EkzAnimLayer* StackLayer(EkzAnimStack& pStack, int pIndex);

// Each "Take" of the "Takes" section at the current level that matches a selected take info by
// name is read by pReadTake inside its block, which gives the stack it filled; the document
// keeps the take info with that stack's span. The current-take option then names the active
// stack. False when a take failed; true without the section.
bool ReadTakes(EkzReadContext& pContext, EkzDocument& pDocument, const EkzArray<EkzTakeInfo*>& pTakes,
               const std::function<bool(EkzTakeInfo&, EkzAnimStack*&)>& pReadTake);

// The take's content through pRead: from its side file when the block names one that may be
// opened, else from the main file's block unless the main file keeps its takes apart (the
// take then fails with the status set); then the take's import offset moves the stack's keys.
// The side file's own errors never reach the status, and a take never hides an earlier error.
bool ReadTakeContent(EkzIO& pMain, EkzReader& pReader, EkzStatus& pStatus, EkzScene& pScene,
                     EkzAnimStack& pStack, const EkzTakeInfo& pTake,
                     const std::function<bool(EkzIO&)>& pRead);

// The "TimeWarps" block: each id's first legacy node goes into pTimeWarps, its keys into a curve
// of pTimeWarpSet under the same id. Without a set no node is kept.
void ReadTimeWarps(EkzIO& pFile, EkzMultiMap* pTimeWarpSet, EkzMultiMap& pTimeWarps, EkzScene& pScene);

// The curve that stands for the legacy node's time warp in the take's set, made a source of the
// curve node.
void ConnectTimeWarp(const LegacyNode& pNode, EkzAnimCurveNode& pCurveNode, EkzMultiMap* pTimeWarpSet,
                     EkzMultiMap& pTimeWarps);

// The keys of the stack's node curves and its local span moved by the offset (relative), or so
// that the animation starts at it (absolute). Always true.
bool TimeShift(EkzScene& pScene, EkzAnimStack& pStack, int pOffsetType, EkzTime pOffset);
} // namespace EkzTakeAnimationRecord

#endif
