#ifndef EKZSDK_SCENE_ANIMATION_KFCURVEFILTER_H
#define EKZSDK_SCENE_ANIMATION_KFCURVEFILTER_H

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/math/ekzvector4.h"

class KFCurve;
class KFCurveNode;

// A filter that rewrites the keys of curves and curve nodes over a time range. Failures are
// reported on the filter's status and make the operation return false; nothing is changed then.
class KFCurveFilter
{
public:
    explicit KFCurveFilter(const char* pName);
    virtual ~KFCurveFilter() = default;
    KFCurveFilter(const KFCurveFilter&) = delete;
    KFCurveFilter& operator=(const KFCurveFilter&) = delete;

    const char* GetName() const { return mName; }
    EkzTime GetStartTime() const { return mStart; }
    void SetStartTime(const EkzTime& pTime) { mStart = pTime; }
    EkzTime GetStopTime() const { return mStop; }
    void SetStopTime(const EkzTime& pTime) { mStop = pTime; }
    // The key at or just before the start of the range, and the one at or just before its end;
    // -1 for a curve without keys.
    int GetStartKey(KFCurve& pCurve) const;
    int GetStopKey(KFCurve& pCurve) const;
    EkzStatus& GetStatus() { return mStatus; }

    virtual bool NeedApply(KFCurveNode& pNode, bool pRecursive = true);
    virtual bool NeedApply(KFCurve** pCurves, int pCount);
    virtual bool NeedApply(KFCurve& pCurve);
    // The node form runs the filter's curve form on the node's curve after its children (when
    // recursive); the array form on each curve.
    virtual bool Apply(KFCurveNode& pNode, bool pRecursive = true) = 0;
    virtual bool Apply(KFCurve** pCurves, int pCount) = 0;
    virtual bool Apply(KFCurve& pCurve) = 0;
    virtual void Reset();
    virtual void UpdateProgressInformation(EkzTime, EkzTime) {}

protected:
    // The range reaches from minus infinity to infinity.
    void SetInfiniteRange();
    bool Fail(const char* pMessage);

    const char* mName;
    EkzTime mStart;
    EkzTime mStop;
    EkzStatus mStatus;
};

// Removes keys that sit in flat stretches of a curve: a key goes when it and the two keys on
// each side lie within the value tolerance of a band centre and carry flat automatic tangents.
class KFCurveFilterConstantKeyReducer : public KFCurveFilter
{
public:
    KFCurveFilterConstantKeyReducer();

    double GetDerivativeTolerance() const { return mDerivativeTolerance; }
    void SetDerivativeTolerance(double pTolerance) { mDerivativeTolerance = pTolerance; }
    double GetValueTolerance() const { return mValueTolerance; }
    void SetValueTolerance(double pTolerance) { mValueTolerance = pTolerance; }
    double GetTranslationThreshold() const { return mTranslationThreshold; }
    void SetTranslationThreshold(double pThreshold) { mTranslationThreshold = pThreshold; }
    double GetRotationThreshold() const { return mRotationThreshold; }
    void SetRotationThreshold(double pThreshold) { mRotationThreshold = pThreshold; }
    double GetScalingThreshold() const { return mScalingThreshold; }
    void SetScalingThreshold(double pThreshold) { mScalingThreshold = pThreshold; }
    double GetDefaultThreshold() const { return mDefaultThreshold; }
    void SetDefaultThreshold(double pThreshold) { mDefaultThreshold = pThreshold; }
    bool GetKeepFirstAndLastKeys() const { return mKeepFirstAndLastKeys; }
    void SetKeepFirstAndLastKeys(bool pKeep) { mKeepFirstAndLastKeys = pKeep; }
    bool GetKeepOneKey() const { return mKeepOneKey; }
    void SetKeepOneKey(bool pKeep) { mKeepOneKey = pKeep; }
    bool GetKeepNotPureAutoKeys() const { return mKeepNotPureAutoKeys; }
    void SetKeepNotPureAutoKeys(bool pKeep) { mKeepNotPureAutoKeys = pKeep; }

    void Reset() override;
    // False, without a status, for quaternion nodes and nodes whose keys are all constant.
    bool Apply(KFCurveNode& pNode, bool pRecursive = true) override;
    bool Apply(KFCurve** pCurves, int pCount) override;
    bool Apply(KFCurve& pCurve) override;

private:
    void ResetFields();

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

// Whether key pIndex is flat: the keys up to two places away (within pStartKey..pStopKey) lie in
// [pLow, pHigh] and, when cubic, carry flat automatic tangents.
bool IsKeyConstant(KFCurve& pCurve, int pIndex, int pStartKey, int pStopKey, float pLow, float pHigh,
                   bool pKeepNotPureAuto);

// Rewrites a rotation node's three Euler curves so that no key jumps to a distant equivalent
// angle, inserting intermediate keys where the rotation between two keys is large.
class KFCurveFilterGimbleKiller : public KFCurveFilter
{
public:
    KFCurveFilterGimbleKiller();

    bool GetApplyKeySyncFilter() const { return mApplyKeySyncFilter; }
    void SetApplyKeySyncFilter(bool pApply) { mApplyKeySyncFilter = pApply; }

    void Reset() override;
    bool Apply(KFCurveNode& pNode, bool pRecursive = true) override;
    bool Apply(KFCurve** pCurves, int pCount) override;
    bool Apply(KFCurve& pCurve) override;

private:
    bool mApplyKeySyncFilter;
};

// Gives up to 20 curves keys at the union of their key times, each new key on its curve's shape.
class KFCurveFilterKeySync : public KFCurveFilter
{
public:
    static const int kMaxCurves = 20;

    KFCurveFilterKeySync();

    bool NeedApply(KFCurveNode& pNode, bool pRecursive = true) override;
    bool NeedApply(KFCurve** pCurves, int pCount) override;
    bool NeedApply(KFCurve& pCurve) override;
    // The node forms work on the node's direct children.
    bool Apply(KFCurveNode& pNode, bool pRecursive = true) override;
    bool Apply(KFCurve** pCurves, int pCount) override;
    bool Apply(KFCurve& pCurve) override;

private:
    // The curves of the direct children; false (with the status) beyond kMaxCurves.
    bool ChildCurves(KFCurveNode& pNode, KFCurve** pCurves, int& pCount);
};

// Re-expresses each key of a rotation node's curves as the Euler triple closest to the previous
// key.
class KFCurveFilterUnroll : public KFCurveFilter
{
public:
    KFCurveFilterUnroll();

    double GetQualityTolerance() const { return mQualityTolerance; }
    void SetQualityTolerance(double pTolerance) { mQualityTolerance = pTolerance; }
    bool GetTestForPath() const { return mTestForPath; }
    void SetTestForPath(bool pTest) { mTestForPath = pTest; }

    void Reset() override;
    bool Apply(KFCurveNode& pNode, bool pRecursive = true) override;
    bool Apply(KFCurve** pCurves, int pCount) override;
    bool Apply(KFCurve& pCurve) override;
    bool DoUnroll(KFCurveNode* pNode);
    // Near 1 when the Euler step is as short as the rotation it stands for, small on a detour.
    double InterpolationQualityFactor(EkzVector4& pA, EkzVector4& pB);

private:
    void ResetFields();

    double mQualityTolerance;
    bool mTestForPath;
    int mRotationOrder;
};

#endif
