#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMUTILITIES_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMUTILITIES_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/scene/animation/ekzanimcurvedef.h"

class EkzAnimCurve;
class EkzAnimCurveNode;
class EkzAnimLayer;
class EkzAnimStack;
class EkzIO;
class EkzMultiMap;
class EkzObject;
class EkzScene;

// Stateless helpers over the animation graph: animated checks, curve sharing and comparison,
// resampling, and splitting a stack by time ranges; and the bridge through which the older native
// readers and writers handle the curve engine's legacy curve nodes without seeing its types.
class EkzAnimUtilities
{
public:
    // A legacy curve node, not owned: the wrapper's end does nothing to it. Every member takes an
    // empty wrapper as holding nothing.
    class CurveNodeIntfce
    {
    public:
        explicit CurveNodeIntfce(void* pHandle = nullptr) : mImp(pHandle) {}
        bool IsValid() const { return mImp != nullptr; }
        bool operator==(const CurveNodeIntfce& pOther) const { return mImp == pOther.mImp; }

        void* GetHandle() const { return mImp; }
        // The node's second name; null for an empty wrapper.
        const char* GetTimeWarpName() const;
        CurveNodeIntfce GetTimeWarp() const;
        CurveNodeIntfce GetLayer(int pLayerId) const;
        unsigned int GetCount() const;
        // Child pIndex; null past the children.
        void* GetHandle(unsigned int pIndex) const;
        // With -1 the node's own curve, else child pIndex's; null outside -1 to count - 1.
        void* GetCurveHandle(int pIndex) const;
        // Attaches the curve to the node (-1) or to a child; the previous curve is detached only.
        void SetCurveHandle(void* pCurve, int pIndex);
        // A descendant by name, case-insensitive, depth first.
        CurveNodeIntfce FindRecursive(const char* pName) const;

        void* mImp;
    };

    // A legacy keyframe curve, bare or held by an animation curve of the keyframe-backed class.
    // Not owned.
    class CurveIntfce
    {
    public:
        explicit CurveIntfce(void* pHandle = nullptr) : mImp(pHandle), mIsAnimCurveImp(false) {}
        // Empty for a null curve or one that is not keyframe-backed.
        explicit CurveIntfce(EkzAnimCurve* pCurve);
        bool IsValid() const { return mImp != nullptr; }
        bool operator==(const CurveIntfce& pOther) const
        {
            return mImp == pOther.mImp && mIsAnimCurveImp == pOther.mIsAnimCurveImp;
        }

        float GetValue() const;
        void SetValue(float pValue);
        int KeyGetCount() const;
        // A wrapped animation curve takes the record, its own being destroyed; nothing otherwise.
        void SetCurveHandle(void* pCurve);
        void* GetCurveHandle() const;
        int GetPreExtrapolation() const;
        int GetPreExtrapolationCount() const;
        int GetPostExtrapolation() const;
        int GetPostExtrapolationCount() const;

        void* mImp;
        bool mIsAnimCurveImp;
    };

    // The process-wide set through which read legacy nodes find their time warps by nick number.
    static void SetTimeWarpSet(EkzMultiMap* pTimeWarpSet);
    // A new legacy node of that name, without data type; the caller destroys it.
    static CurveNodeIntfce CreateCurveNode(const char* pName);
    // The stream's next "Channel" field as a new node, keys included; empty when there is none.
    static CurveNodeIntfce CreateCurveNode(EkzIO* pFileObject);
    // The stream's next "Channel" field into the template's child of that name, made when missing.
    static CurveNodeIntfce CreateCurveNode(EkzIO* pFileObject, CurveNodeIntfce& pTemplate, bool pOnlyDefaults);
    // A time-warp node sharing the curve's record, held once for the caller; the curve's name, or
    // pName when that is empty, is its time-warp name.
    static CurveNodeIntfce CreateTimeWarpNode(EkzAnimCurve* pTimeWarpCurve, const char* pName);
    // The legacy node the curve node builds and keeps; released with ReleaseCurveNode.
    static CurveNodeIntfce GrabCurveNode(EkzAnimCurveNode* pCurveNode);
    static void RestrieveCurveNode(CurveNodeIntfce& pCurveNode, EkzIO* pFileObject);
    static void StoreCurveNode(CurveNodeIntfce& pCurveNode, EkzIO* pFileObject);
    static void ReleaseCurveNode(EkzAnimCurveNode* pCurveNode);
    // Destroys a node the caller owns. Curve records that animation curves hold are detached first
    // at every level, so those curves survive. The wrapper must not be used afterwards.
    static void DestroyCurveNode(CurveNodeIntfce& pCurveNode);
    static void DestroyCurve(CurveIntfce& pCurve);
    // Gives the legacy node the time warp that the node's time-warp curve has in the take of its
    // stack, found by id in pTimeWarpNodes.
    static void ConnectTimeWarp(EkzAnimCurveNode* pCurveNode, CurveNodeIntfce& pLegacyNode,
                                EkzMultiMap& pTimeWarpNodes);
    // Plots the layers and time warps of the object's legacy nodes in the layer into their base.
    static void MergeLayerAndTimeWarp(EkzObject* pObj, EkzAnimLayer* pLayer);
    // The keys and default value of the source's record into the destination's.
    static void CopyFrom(EkzAnimCurve* pDst, CurveIntfce& pSrc);

    // One range to cut out of a stack into a stack of its own; both ends are included.
    struct EkzAnimSplitDef
    {
        EkzString mName;
        EkzTime mStart;
        EkzTime mStop;
    };

    // True when the first curve of some channel of the first curve node of one of the object's
    // animatable properties has a key.
    static bool IsAnimated(EkzObject* pObj);
    // The same for one property, found by its exact name, and one channel (null or empty: the
    // first).
    static bool IsChannelAnimated(EkzObject* pObj, const char* pPropertyName, const char* pChannelName = nullptr);
    // In every layer of the scene where the source property has a curve node, the destination
    // property's curve node (made when missing) gets the same curve objects on the same
    // channels: both properties are then animated by the very same curves.
    static void ShareAnimCurves(EkzProperty& pDstProperty, EkzProperty& pSrcProperty, EkzScene* pScene);
    // Equal static values and keys within 2^-52 (times in seconds), interpolations, and for cubic
    // keys tangent modes and the slopes or TCB values their mode uses.
    static bool CompareCurves(EkzAnimCurve* pCurve1, EkzAnimCurve* pCurve2);

    // Keys every period from the start through the stop (and at the stop itself with
    // pAddStopKey when the span is not a whole number of periods), of the given kind. Nothing
    // happens when the stop is not after the start, the period is not positive or the keys
    // would not fit a curve. Source and target may be the same curve.
    static void Resample(EkzAnimCurve& pSourceCurve, EkzAnimCurve& pTargetCurve, const EkzTime& pStart,
                         const EkzTime& pStop, const EkzTime& pPeriod,
                         EkzAnimCurveDef::EInterpolationType pInterpolation,
                         EkzAnimCurveDef::ETangentMode pTangentMode, bool pAddStopKey = false);
    // The same, each key taking the kind of the source key it falls on.
    static void Resample(EkzAnimCurve& pSourceCurve, EkzAnimCurve& pTargetCurve, const EkzTime& pStart,
                         const EkzTime& pStop, const EkzTime& pPeriod, bool pAddStopKey = false);
    // In place, with cubic auto keys; the infinite times stand for the first and the last key.
    // With pKeysOnFrame a start above one period moves up to a multiple of the period.
    static void Resample(EkzAnimCurve& pCurve, EkzTime pPeriod, EkzTime pStart = EKZSDK_TIME_MINUS_INFINITE,
                         EkzTime pStop = EKZSDK_TIME_INFINITE, bool pKeysOnFrame = false);

    // One new stack per definition, with copies of the reference stack's layers and curve nodes
    // holding the keys inside the range at their own times. 0 on success, 1 for a missing
    // argument, 2 when something could not be made (what was made stays), 3 when a composite
    // curve node was skipped.
    static int SplitAnimationIntoMultipleStacks(EkzScene* pScene, const EkzArray<EkzAnimSplitDef*>& pSplitDefs,
                                                EkzAnimStack* const& pRefStack,
                                                EkzArray<EkzAnimStack*>& pOutStacks);
};

#endif
