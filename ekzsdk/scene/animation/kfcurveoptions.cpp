// Process-wide options of plotting and filtering, the two filter runs that use them, the
// time-warp set and the interpolation test of a node tree.
#include "ekzsdk/scene/animation/kfcurveglobal.h"

#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/animation/kfcurvefilter.h"
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include <atomic>

namespace
{
// 1/30 s in ticks.
const EkzLongLong kDefaultPlotPeriod = 4704000;

// Ticks per plot sample, by default 141120000 / 30 = 4704000. Each option in this group is its own
// atomic, so threads can read or set one without a lock, but several of them cannot be changed as
// one unit.
std::atomic<EkzLongLong> sgPlotPeriod(kDefaultPlotPeriod);
// 1 selects the gimble killer and 2 the unroll filter in KFCURVE_ApplyRotationFilter; with another
// value that call leaves the node alone.
std::atomic<int> sgRotationFilterToApply(2);
std::atomic<double> sgRotationFilterUnrollQuality(0.25);
std::atomic<bool> sgRotationFilterUnrollTestForPath(false);
std::atomic<bool> sgUseConstantKeyReducer(true);
// The four thresholds are copied into a new filter on each reducer run, so a change counts from
// the next run on.
std::atomic<double> sgConstantKeyReducerTranslationThreshold(5e-13);
std::atomic<double> sgConstantKeyReducerRotationThreshold(0.0005);
std::atomic<double> sgConstantKeyReducerScalingThreshold(5e-13);
std::atomic<double> sgConstantKeyReducerDefaultThreshold(5e-13);
std::atomic<bool> sgUseConstantKeyReducerOnDevices(true);
std::atomic<bool> sgConstantKeyReducerKeepOneKey(true);
std::atomic<bool> gPlotOnFrame(true);
std::atomic<bool> gsPlotTranslationOnRootOnly(false);
std::atomic<bool> gsPreciseTimeDiscontinuities(false);

// Each importing thread installs its own set.
thread_local EkzMultiMap* gsTimeWarpSet = nullptr;

// Relaxed order keeps a single value untorn but orders nothing around it: a thread that sees one
// new option may still read an older value of another.
template <typename T> T Load(const std::atomic<T>& pOption)
{
    return pOption.load(std::memory_order_relaxed);
}

// T is deduced from both arguments, so a value whose type differs from the atomic's does not
// compile.
template <typename T> void Store(std::atomic<T>& pOption, T pValue)
{
    pOption.store(pValue, std::memory_order_relaxed);
}

// The set stores node addresses as integer handles; going through uintptr_t makes the change to
// pointer width explicit.
KFCurveNode* NodeOf(EkzHandle pItem)
{
    return reinterpret_cast<KFCurveNode*>(static_cast<uintptr_t>(pItem));
}

// Only the low 32 bits of a key carry the nick number: key 0x100000005 gives 5, and 0xFFFFFFFF
// gives -1.
int NickOf(EkzHandle pKey)
{
    return static_cast<int>(static_cast<EkzUInt32>(pKey & 0xFFFFFFFFu));
}

// Visits the whole tree: the walk does not stop at the first disagreement.
void VisitInterpolation(KFCurveNode* pNode, unsigned int pMask, bool pWithLayers, bool& pAllSame,
                        bool& pAnyKey)
{
    // The flag decides for the whole subtree. When it is set, each layer calls on to the one after
    // it, and children follow their own layers too.
    if (pWithLayers && pNode->LayerGet())
        VisitInterpolation(pNode->LayerGet(), pMask, true, pAllSame, pAnyKey);
    const int lChildren = pNode->GetCount();
    for (int i = 0; i < lChildren; ++i)
        VisitInterpolation(pNode->Get(i), pMask, pWithLayers, pAllSame, pAnyKey);
    // A node's own curve is checked besides its children, so a tree may hold keys at several
    // levels.
    if (KFCurve* lCurve = pNode->FCurveGet())
    {
        const int lKeys = lCurve->KeyGetCount();
        for (int k = 0; k < lKeys; ++k)
        {
            // Set before the flags are tested, since a key that disagrees still proves the tree is
            // not empty.
            pAnyKey = true;
            // A key without attributes counts as having no interpolation bits and so fails against
            // whatever mask is given.
            const KPriFCurveKeyAttr* lAttr = lCurve->KeyGetAttr(k);
            const unsigned int lFlags = lAttr ? static_cast<unsigned int>(lAttr->mFlags) : 0u;
            // One shared bit is enough. A mask of constant and linear bits therefore accepts a
            // tree that mixes constant and linear keys, while a mask of 0 rejects each key.
            if ((lFlags & KFCURVE_INTERPOLATION_ALL & pMask) == 0)
                pAllSame = false;
        }
    }
}
} // namespace

EkzTime KFCURVE_GetPlotPeriod()
{
    return EkzTime(Load(sgPlotPeriod));
}

// The period is stored without a range check. KFCurve_PlotInLayers returns without plotting when
// it is handed a period of zero or less.
void KFCURVE_SetPlotPeriod(EkzTime pPeriod)
{
    Store(sgPlotPeriod, static_cast<EkzLongLong>(pPeriod.Get()));
}

// Each use defines one getter and one setter over an atomic. Type must equal the atomic's value
// type, or the call to Store in the setter fails to compile. Values are not clamped.
#define KFCURVE_OPTION(Type, Getter, Setter, Variable)                                                       \
    Type Getter()                                                                                            \
    {                                                                                                        \
        return Load(Variable);                                                                               \
    }                                                                                                        \
    void Setter(Type pValue)                                                                                 \
    {                                                                                                        \
        Store(Variable, pValue);                                                                             \
    }

KFCURVE_OPTION(int, KFCURVE_GetRotationFilterToApply, KFCURVE_SetRotationFilterToApply,
               sgRotationFilterToApply)
KFCURVE_OPTION(double, KFCURVE_GetRotationFilterUnrollQuality, KFCURVE_SetRotationFilterUnrollQuality,
               sgRotationFilterUnrollQuality)
KFCURVE_OPTION(bool, KFCURVE_GetRotationFilterUnrollTestForPath, KFCURVE_SetRotationFilterUnrollTestForPath,
               sgRotationFilterUnrollTestForPath)
KFCURVE_OPTION(bool, KFCURVE_GetUseConstantKeyReducer, KFCURVE_SetUseConstantKeyReducer,
               sgUseConstantKeyReducer)
KFCURVE_OPTION(double, KFCURVE_GetUseConstantKeyReducerTranslationThreshold,
               KFCURVE_SetUseConstantKeyReducerTranslationThreshold, sgConstantKeyReducerTranslationThreshold)
KFCURVE_OPTION(double, KFCURVE_GetUseConstantKeyReducerRotationThreshold,
               KFCURVE_SetUseConstantKeyReducerRotationThreshold, sgConstantKeyReducerRotationThreshold)
KFCURVE_OPTION(double, KFCURVE_GetUseConstantKeyReducerScalingThreshold,
               KFCURVE_SetUseConstantKeyReducerScalingThreshold, sgConstantKeyReducerScalingThreshold)
KFCURVE_OPTION(double, KFCURVE_GetUseConstantKeyReducerDefaultThreshold,
               KFCURVE_SetUseConstantKeyReducerDefaultThreshold, sgConstantKeyReducerDefaultThreshold)
KFCURVE_OPTION(bool, KFCURVE_GetUseConstantKeyReducerOnDevices, KFCURVE_SetUseConstantKeyReducerOnDevices,
               sgUseConstantKeyReducerOnDevices)
KFCURVE_OPTION(bool, KFCURVE_GetConstantKeyReducerKeepOneKey, KFCURVE_SetConstantKeyReducerKeepOneKey,
               sgConstantKeyReducerKeepOneKey)
KFCURVE_OPTION(bool, KFCURVE_GetPlotOnFrame, KFCURVE_SetPlotOnFrame, gPlotOnFrame)
KFCURVE_OPTION(bool, KFCURVE_GetPlotTranslationOnRootOnly, KFCURVE_SetPlotTranslationOnRootOnly,
               gsPlotTranslationOnRootOnly)
KFCURVE_OPTION(bool, KFCURVE_GetPreciseTimeDiscontinuities, KFCURVE_SetPreciseTimeDiscontinuities,
               gsPreciseTimeDiscontinuities)

#undef KFCURVE_OPTION

void KFCURVE_ApplyRotationFilter(KFCurveNode* pNode, EkzTime pStart, EkzTime pStop)
{
    if (!pNode)
        return;
    // Read once, so both tests below see the same choice even if another thread changes the option
    // meanwhile.
    const int lChoice = KFCURVE_GetRotationFilterToApply();
    // Takes the filter by its base class, so both kinds share these steps. The span is set before
    // Apply, which runs with it.
    const auto lRun = [&](KFCurveFilter& pFilter)
    {
        pFilter.SetStartTime(pStart);
        pFilter.SetStopTime(pStop);
        pFilter.Apply(*pNode, true);
    };
    if (lChoice == 1)
    {
        KFCurveFilterGimbleKiller lFilter;
        lRun(lFilter);
    }
    else if (lChoice == 2)
    {
        KFCurveFilterUnroll lFilter;
        lRun(lFilter);
    }
}

// Runs the reducer with the current options whenever pNode is not null. The on/off option is not
// read here, so a caller that wants to honour it asks KFCURVE_GetUseConstantKeyReducer first.
void KFCURVE_ApplyConstantKeyReducer(KFCurveNode* pNode, EkzTime pStart, EkzTime pStop)
{
    if (!pNode)
        return;
    KFCurveFilterConstantKeyReducer lFilter;
    lFilter.SetStartTime(pStart);
    lFilter.SetStopTime(pStop);
    // The settings are loaded one at a time; a setter running on another thread can leave this run
    // with a mix of old and new values.
    lFilter.SetKeepOneKey(KFCURVE_GetConstantKeyReducerKeepOneKey());
    lFilter.SetTranslationThreshold(KFCURVE_GetUseConstantKeyReducerTranslationThreshold());
    lFilter.SetRotationThreshold(KFCURVE_GetUseConstantKeyReducerRotationThreshold());
    lFilter.SetScalingThreshold(KFCURVE_GetUseConstantKeyReducerScalingThreshold());
    lFilter.SetDefaultThreshold(KFCURVE_GetUseConstantKeyReducerDefaultThreshold());
    lFilter.Apply(*pNode, true);
}

// Keeps the bare pointer for the calling thread only and frees nothing, neither the old set nor
// the new. The set must outlive the lookups made on this thread; passing null uninstalls it.
void KFCurve_SetTWSet(EkzMultiMap* pSet)
{
    gsTimeWarpSet = pSet;
}

EkzMultiMap* KFCurve_GetTWSet()
{
    return gsTimeWarpSet;
}

// Scans the calling thread's set in index order and returns the first match. Keys that differ only
// above bit 31 have the same nick number, so the lower index wins. Null means no set or no match.
KFCurveNode* KFCurve_FindTWFromNickNumber(int pNickNumber)
{
    EkzMultiMap* lSet = gsTimeWarpSet;
    if (!lSet)
        return nullptr;
    const int lCount = lSet->GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        EkzHandle lKey = 0;
        const EkzHandle lItem = lSet->GetFromIndex(i, &lKey);
        if (NickOf(lKey) == pNickNumber)
            return NodeOf(lItem);
    }
    return nullptr;
}

// The reverse lookup, comparing node addresses. pNickNumber is written only on success, so it
// keeps the caller's value when false is returned.
bool KFCurve_FindNickNumberFromTW(int& pNickNumber, KFCurveNode* pTimeWarp)
{
    EkzMultiMap* lSet = gsTimeWarpSet;
    if (!lSet || !pTimeWarp)
        return false;
    const int lCount = lSet->GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        EkzHandle lKey = 0;
        if (NodeOf(lSet->GetFromIndex(i, &lKey)) == pTimeWarp)
        {
            pNickNumber = NickOf(lKey);
            return true;
        }
    }
    return false;
}

// True only if at least one key exists and each key shares a bit with the mask.
// KFCurve_PlotInLayers uses the answer to choose between merging step curves and sampling.
bool KFCURVE_IsAllSameInterpolation(KFCurveNode* pNode, unsigned int pInterpolationMask, bool pWithLayers)
{
    if (!pNode)
        return false;
    // Starts true and can only be cleared. Without lAnyKey, a tree with no keys would pass as
    // uniform.
    bool lAllSame = true;
    bool lAnyKey = false;
    VisitInterpolation(pNode, pInterpolationMask, pWithLayers, lAllSame, lAnyKey);
    return lAllSame && lAnyKey;
}
