#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMCURVEFILTER_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMCURVEFILTER_H

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/math/ekzmath.h"

class EkzAnimCurve;
class EkzAnimCurveNode;
class EkzAnimStack;
class EkzIOSettings;
class EkzObject;
class EkzRotationOrder;
class EkzVector4;
class KFCurve;

// Rewrites the keys of animation curves in place within a time span, unbounded by default.
// Every level answers a bool; a given status is written only by the filters' own levels, a null
// one keeps them silent. The stack, object and curve-node levels collect the curves and call the
// array level, which calls the curve level on each curve.
class EkzAnimCurveFilter
{
public:
    EkzAnimCurveFilter();
    virtual ~EkzAnimCurveFilter() = default;
    EkzAnimCurveFilter& operator=(const EkzAnimCurveFilter&) = delete;

    virtual const char* GetName() const;
    virtual bool NeedApply(EkzAnimStack* pAnimStack, EkzStatus* pStatus = nullptr);
    virtual bool NeedApply(EkzObject* pObj, EkzAnimStack* pAnimStack, EkzStatus* pStatus = nullptr);
    virtual bool NeedApply(EkzAnimCurveNode& pCurveNode, EkzStatus* pStatus = nullptr);
    virtual bool NeedApply(EkzAnimCurve** pCurve, int pCount, EkzStatus* pStatus = nullptr);
    virtual bool NeedApply(EkzAnimCurve& pCurve, EkzStatus* pStatus = nullptr);
    virtual bool Apply(EkzAnimStack* pAnimStack, EkzStatus* pStatus = nullptr);
    virtual bool Apply(EkzObject* pObj, EkzAnimStack* pAnimStack, EkzStatus* pStatus = nullptr);
    virtual bool Apply(EkzAnimCurveNode& pCurveNode, EkzStatus* pStatus = nullptr);
    // A null array with curves to visit gives false; null entries are skipped.
    virtual bool Apply(EkzAnimCurve** pCurve, int pCount, EkzStatus* pStatus = nullptr);
    virtual bool Apply(EkzAnimCurve& pCurve, EkzStatus* pStatus = nullptr) = 0;
    virtual void Reset();
    virtual void UpdateProgressInformation(EkzTime, EkzTime) {}

    EkzTime GetStartTime() const { return mStart; }
    void SetStartTime(const EkzTime& pTime) { mStart = pTime; }
    EkzTime GetStopTime() const { return mStop; }
    void SetStopTime(const EkzTime& pTime) { mStop = pTime; }
    // The key at or before the span's start and the one at or after its end; -1 without keys.
    int GetStartKey(EkzAnimCurve& pCurve) const;
    int GetStopKey(EkzAnimCurve& pCurve) const;

    // The engine records of the non-null curves, in order; pResult has room for pCount.
    static void GetKFCurvesFromAnimCurve(EkzAnimCurve** pSrc, int pSrcCount, KFCurve** pDst, int& pDstCount);
    // The whole turns, in degrees, between two Euler rotations; true when pCurrent lies nearer the
    // other solution of pPrevious.
    static bool GetContinuousOffset(EkzRotationOrder& pOrder, EkzVector4& pOffset, EkzVector4& pPrevious,
                                    EkzVector4& pCurrent);

protected:
    // Copies the span; for the filters' own copies.
    EkzAnimCurveFilter(const EkzAnimCurveFilter&) = default;

    // Clears a given status; with a message, fails it too. Always false with a message.
    static bool Fail(EkzStatus* pStatus, const char* pMessage);
    static void Clear(EkzStatus* pStatus);
    // False, with the message, for a null array or a null entry among pCount.
    static bool CheckArray(EkzAnimCurve** pCurves, int pCount, EkzStatus* pStatus);

    EkzTime mStart;
    EkzTime mStop;
};

// Gives curves common key times: each key time of one curve within the span becomes a key of
// every curve, valued as the curve was there, so that no shape changes.
class EkzAnimCurveFilterKeySync : public EkzAnimCurveFilter
{
public:
    EkzAnimCurveFilterKeySync();

    const char* GetName() const override;
    using EkzAnimCurveFilter::NeedApply;
    using EkzAnimCurveFilter::Apply;
    bool NeedApply(EkzAnimCurve** pCurve, int pCount, EkzStatus* pStatus = nullptr) override;
    bool NeedApply(EkzAnimCurve& pCurve, EkzStatus* pStatus = nullptr) override;
    bool Apply(EkzAnimCurve** pCurve, int pCount, EkzStatus* pStatus = nullptr) override;
    bool Apply(EkzAnimCurve& pCurve, EkzStatus* pStatus = nullptr) override;
};

// Removes runs of keys that stay within a band of values with flat cubic slopes; on a curve node
// the band's half-width is the threshold of the channel kind the node carries.
class EkzAnimCurveFilterConstantKeyReducer : public EkzAnimCurveFilter
{
public:
    EkzAnimCurveFilterConstantKeyReducer();

    const char* GetName() const override;
    using EkzAnimCurveFilter::Apply;
    // False for a node without keys, with quaternion interpolation, or holding constant keys only.
    bool Apply(EkzAnimCurveNode& pCurveNode, EkzStatus* pStatus = nullptr) override;
    bool Apply(EkzAnimCurve& pCurve, EkzStatus* pStatus = nullptr) override;
    void Reset() override;

    double GetDerivativeTolerance() const { return mDerivativeTolerance; }
    void SetDerivativeTolerance(double pValue) { mDerivativeTolerance = pValue; }
    double GetValueTolerance() const { return mValueTolerance; }
    void SetValueTolerance(double pValue) { mValueTolerance = pValue; }
    bool GetKeepFirstAndLastKeys() const { return mKeepFirstAndLastKeys; }
    void SetKeepFirstAndLastKeys(bool pKeep) { mKeepFirstAndLastKeys = pKeep; }
    bool GetKeepOneKey() const { return mKeepOneKey; }
    void SetKeepOneKey(bool pKeep) { mKeepOneKey = pKeep; }
    void SetKeepNotPureAutoKeys(bool pKeep) { mKeepNotPureAutoKeys = pKeep; }
    void SetTranslationThreshold(double pValue) { mTranslationThreshold = pValue; }
    void SetRotationThreshold(double pValue) { mRotationThreshold = pValue; }
    void SetScalingThreshold(double pValue) { mScalingThreshold = pValue; }
    void SetDefaultThreshold(double pValue) { mDefaultThreshold = pValue; }
    double GetTranslationThreshold() const { return mTranslationThreshold; }
    double GetRotationThreshold() const { return mRotationThreshold; }
    double GetScalingThreshold() const { return mScalingThreshold; }
    double GetDefaultThreshold() const { return mDefaultThreshold; }
    // The four thresholds from the import or export options; import also keeps one key.
    void SetModes(bool pExporting, EkzIOSettings& pIOS);

    bool IsKeyConstant(EkzAnimCurve& pCurve, int pIndex, int pStartIndex, int pStopIndex, double pMinValue,
                       double pMaxValue, bool pOnlyCheckAutoKeys);

private:
    double mDerivativeTolerance;
    double mValueTolerance;
    double mTranslationThreshold;
    double mRotationThreshold;
    double mScalingThreshold;
    double mDefaultThreshold;
    bool mKeepFirstAndLastKeys;
    bool mKeepOneKey;
    bool mKeepNotPureAutoKeys;
};

// Replaces the keys within the span by as few cubic keys as follow the curve within the
// precision; optionally gives the reduced curves of an array common key times.
class EkzAnimCurveFilterKeyReducer : public EkzAnimCurveFilter
{
public:
    EkzAnimCurveFilterKeyReducer();

    const char* GetName() const override;
    using EkzAnimCurveFilter::Apply;
    bool Apply(EkzAnimCurve** pCurve, int pCount, EkzStatus* pStatus = nullptr) override;
    bool Apply(EkzAnimCurve& pCurve, EkzStatus* pStatus = nullptr) override;
    void Reset() override;

    double GetPrecision() const { return mPrecision; }
    void SetPrecision(double pPrecision) { mPrecision = pPrecision; }
    bool GetKeySync() const { return mKeySync; }
    void SetKeySync(bool pKeySync) { mKeySync = pKeySync; }

    bool KeyReducer(EkzAnimCurve& pSCurve, EkzAnimCurve& pTCurve, EkzTime pStart, EkzTime pStop);
    // Refines pTCurve between source keys pLeft and pRight; false when the range was good enough.
    bool Subdivise(EkzAnimCurve& pSCurve, EkzAnimCurve& pTCurve, int pLeft, int pRight);
    double FindMaxError(EkzAnimCurve& pSCurve, EkzAnimCurve& pTCurve, int pLeft, int pRight, int& pSplit);

private:
    double mPrecision;
    int mSsiCurrentSubdivisionLevel;
    bool mKeySync;
};

// Replaces the keys within the span by keys at a fixed period.
class EkzAnimCurveFilterResample : public EkzAnimCurveFilter
{
public:
    EkzAnimCurveFilterResample();

    const char* GetName() const override;
    using EkzAnimCurveFilter::Apply;
    bool Apply(EkzAnimCurve& pCurve, EkzStatus* pStatus = nullptr) override;
    void Reset() override;

    void SetKeysOnFrame(bool pKeysOnFrame) { mKeysOnFrame = pKeysOnFrame; }
    bool GetKeysOnFrame() const { return mKeysOnFrame; }
    void SetPeriodTime(const EkzTime& pPeriod) { mPeriod = pPeriod; }
    EkzTime GetPeriodTime() const { return mPeriod; }
    void SetIntelligentMode(bool pIntelligent) { mIntelligent = pIntelligent; }
    bool GetIntelligentMode() const { return mIntelligent; }

private:
    bool mKeysOnFrame;
    EkzTime mPeriod;
    bool mIntelligent;
};

// Multiplies key values, and on a curve node the channels' static values, by a factor.
class EkzAnimCurveFilterScale : public EkzAnimCurveFilter
{
public:
    EkzAnimCurveFilterScale();

    const char* GetName() const override;
    using EkzAnimCurveFilter::Apply;
    // Refuses 0 and 1 before touching anything.
    bool Apply(EkzAnimCurveNode& pCurveNode, EkzStatus* pStatus = nullptr) override;
    bool Apply(EkzAnimCurve& pCurve, EkzStatus* pStatus = nullptr) override;
    void Reset() override;

    void SetScale(double pScale) { mScale = pScale; }
    double GetScale() const { return mScale; }

private:
    double mScale;
};

// Divides a curve by the values of a second one (a parent's scaling) after resampling it at the
// sampling rate of the import options.
class EkzAnimCurveFilterScaleCompensate : public EkzAnimCurveFilter
{
public:
    EkzAnimCurveFilterScaleCompensate();

    const char* GetName() const override;
    using EkzAnimCurveFilter::Apply;
    // Always fails: the filter needs the parent's curve.
    bool Apply(EkzAnimCurve& pCurve, EkzStatus* pStatus = nullptr) override;
    virtual bool Apply(EkzAnimCurve** pCurve, int pCount, EkzIOSettings& pIOS, EkzStatus* pStatus = nullptr);
    // The same at a given sampling rate in frames per second; a rate that is not finite and
    // positive, or whose period is below one tick, changes nothing and gives false.
    bool ApplyAtRate(EkzAnimCurve** pCurve, int pCount, double pRate, EkzStatus* pStatus = nullptr);
};

// Shifts the times of all keys, then scales them about time 0.
class EkzAnimCurveFilterTSS : public EkzAnimCurveFilter
{
public:
    EkzAnimCurveFilterTSS();

    const char* GetName() const override;
    // The coarser levels run the descent without a status.
    bool Apply(EkzAnimStack* pAnimStack, EkzStatus* pStatus = nullptr) override;
    bool Apply(EkzObject* pObj, EkzAnimStack* pAnimStack, EkzStatus* pStatus = nullptr) override;
    bool Apply(EkzAnimCurveNode& pCurveNode, EkzStatus* pStatus = nullptr) override;
    bool Apply(EkzAnimCurve** pCurve, int pCount, EkzStatus* pStatus = nullptr) override;
    // Refuses, changing nothing, when a key would leave the range of times or the order of keys.
    bool Apply(EkzAnimCurve& pCurve, EkzStatus* pStatus = nullptr) override;
    // Only shift and scale: the span stays.
    void Reset() override;

    void SetShift(const EkzTime& pShift) { mShift = pShift; }
    EkzTime GetShift() const { return mShift; }
    void SetScale(double pScale) { mScale = pScale; }
    double GetScale() const { return mScale; }

private:
    EkzTime mShift;
    double mScale;
};

// Makes the three Euler curves of a rotation continuous: each key's triple becomes the equivalent
// one nearest the key before it. Only values change; no key is added.
class EkzAnimCurveFilterUnroll : public EkzAnimCurveFilter
{
public:
    EkzAnimCurveFilterUnroll();

    const char* GetName() const override;
    bool NeedApply(EkzAnimStack*, EkzStatus* = nullptr) override { return false; }
    bool NeedApply(EkzObject*, EkzAnimStack*, EkzStatus* = nullptr) override { return false; }
    bool NeedApply(EkzAnimCurveNode& pCurveNode, EkzStatus* pStatus = nullptr) override;
    bool NeedApply(EkzAnimCurve** pCurve, int pCount, EkzStatus* pStatus = nullptr) override;
    bool NeedApply(EkzAnimCurve&, EkzStatus* = nullptr) override { return false; }
    bool Apply(EkzAnimStack*, EkzStatus* = nullptr) override { return false; }
    bool Apply(EkzObject*, EkzAnimStack*, EkzStatus* = nullptr) override { return false; }
    bool Apply(EkzAnimCurveNode& pCurveNode, EkzStatus* pStatus = nullptr) override;
    bool Apply(EkzAnimCurve** pCurve, int pCount, EkzStatus* pStatus = nullptr) override;
    bool Apply(EkzAnimCurve&, EkzStatus* = nullptr) override { return false; }
    // Also takes the engine's process-wide quality and path-test settings again.
    void Reset() override;

    double GetQualityTolerance() const { return mQualityTolerance; }
    void SetQualityTolerance(double pTolerance) { mQualityTolerance = pTolerance; }
    bool GetTestForPath() const { return mTestForPath; }
    void SetTestForPath(bool pTest) { mTestForPath = pTest; }
    bool GetForceAutoTangents() const { return mForceAutoTangents; }
    void SetForceAutoTangents(bool pForce) { mForceAutoTangents = pForce; }
    // From then on a curve node's own order is not taken, until Reset.
    void SetRotationOrder(EkzEuler::EOrder pOrder);
    // Near 1 when the Euler step is as short as the rotation it stands for, near 0 on a detour;
    // 100 for equal triples.
    double InterpolationQualityFactor(EkzVector4& pA, EkzVector4& pB);

private:
    // The node's legacy layer type into mLayerType; false, with the message, when not animated.
    bool ReadLayerType(EkzAnimCurveNode& pCurveNode, EkzStatus* pStatus, bool pTakeOrder);

    double mQualityTolerance;
    bool mTestForPath;
    bool mForceAutoTangents;
    EkzEuler::EOrder mRotationOrder;
    bool mOrderGiven;
    int mLayerType;
};

// Removes gimbal flips from the Euler curves of a rotation (or the four curves of a quaternion
// one): keys are brought next to the key before them, and where two keys are still far apart in
// rotation, keys are inserted along the shortest rotation between them.
class EkzAnimCurveFilterGimbleKiller : public EkzAnimCurveFilter
{
public:
    // Keys inserted between two given keys at most: a half turn needs about 21.
    static const int kMaxInsertedKeys = 64;

    EkzAnimCurveFilterGimbleKiller();
    // The copy has its own rotation order object.
    EkzAnimCurveFilterGimbleKiller(const EkzAnimCurveFilterGimbleKiller& pSource);
    ~EkzAnimCurveFilterGimbleKiller() override;

    const char* GetName() const override;
    bool NeedApply(EkzAnimStack*, EkzStatus* = nullptr) override { return false; }
    bool NeedApply(EkzObject*, EkzAnimStack*, EkzStatus* = nullptr) override { return false; }
    bool NeedApply(EkzAnimCurveNode& pCurveNode, EkzStatus* pStatus = nullptr) override;
    bool NeedApply(EkzAnimCurve** pCurve, int pCount, EkzStatus* pStatus = nullptr) override;
    bool NeedApply(EkzAnimCurve&, EkzStatus* = nullptr) override { return false; }
    bool Apply(EkzAnimStack*, EkzStatus* = nullptr) override { return false; }
    bool Apply(EkzObject*, EkzAnimStack*, EkzStatus* = nullptr) override { return false; }
    bool Apply(EkzAnimCurveNode& pCurveNode, EkzStatus* pStatus = nullptr) override;
    // Refuses, changing nothing, curves without common key times once key sync had its turn, and
    // keys that are not finite.
    bool Apply(EkzAnimCurve** pCurve, int pCount, EkzStatus* pStatus = nullptr) override;
    bool Apply(EkzAnimCurve&, EkzStatus* = nullptr) override { return false; }
    // The rotation order stays.
    void Reset() override;

    bool GetApplyKeySyncFilter() const { return mApplyKeySync; }
    void SetApplyKeySyncFilter(bool pApply) { mApplyKeySync = pApply; }

private:
    int RequiredCurves() const { return mLayerType == 4 ? 4 : 3; }
    // The node's legacy layer type (and with pTakeOrder its rotation order); false when refused.
    bool ReadNode(EkzAnimCurveNode& pCurveNode, EkzStatus* pStatus, bool pTakeOrder);

    EkzRotationOrder* mRotationOrder;
    bool mApplyKeySync;
    int mLayerType;
};

#endif
