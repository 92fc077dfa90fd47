#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMCURVEKFCURVEKEY_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMCURVEKFCURVEKEY_H

#include "ekzsdk/scene/animation/ekzanimcurvekey.h"
#include "ekzsdk/scene/animation/kfcurve.h"

// The key implementation of the keyframe-curve-backed curve: the engine's public key record,
// held whole so that the engine's key operations take it as it is.
class EkzAnimCurveKFCurveKey : public EkzAnimCurveKey_Impl
{
public:
    // Time 0, value 0, cubic with automatic time-independent tangents, default data words.
    EkzAnimCurveKFCurveKey();
    EkzAnimCurveKFCurveKey(const EkzAnimCurveKFCurveKey& pFrom) = default;

    // Takes nothing from an implementation of another kind.
    EkzAnimCurveKey_Impl& operator=(const EkzAnimCurveKey_Impl& pFrom) override;
    EkzAnimCurveKFCurveKey& operator=(const EkzAnimCurveKFCurveKey& pFrom);
    void Set(EkzTime pTime, float pValue) override;
    void SetTCB(EkzTime pTime, float pValue, float pData0, float pData1, float pData2) override;
    float GetValue() const override;
    void SetValue(float pValue) override;
    EkzAnimCurveDef::EInterpolationType GetInterpolation() const override;
    void SetInterpolation(EkzAnimCurveDef::EInterpolationType pInterpolation) override;
    EkzAnimCurveDef::ETangentMode GetTangentMode(bool pIncludeOverrides) const override;
    void SetTangentMode(EkzAnimCurveDef::ETangentMode pTangentMode) override;
    EkzAnimCurveDef::EWeightedMode GetTangentWeightMode() const override;
    void SetTangentWeightMode(EkzAnimCurveDef::EWeightedMode pTangentWeightMode,
                              EkzAnimCurveDef::EWeightedMode pMask) override;
    void SetTangentWeightAndAdjustTangent(EkzAnimCurveDef::EDataIndex pIndex, double pWeight) override;
    EkzAnimCurveDef::EVelocityMode GetTangentVelocityMode() const override;
    void SetTangentVelocityMode(EkzAnimCurveDef::EVelocityMode pTangentVelocityMode,
                                EkzAnimCurveDef::EVelocityMode pMask) override;
    EkzAnimCurveDef::EConstantMode GetConstantMode() const override;
    void SetConstantMode(EkzAnimCurveDef::EConstantMode pMode) override;
    // Indices outside the key's data read 0 and change nothing.
    float GetDataFloat(EkzAnimCurveDef::EDataIndex pIndex) const override;
    void SetDataFloat(EkzAnimCurveDef::EDataIndex pIndex, float pValue) override;
    void SetTangentVisibility(EkzAnimCurveDef::ETangentVisibility pVisibility) override;
    EkzAnimCurveDef::ETangentVisibility GetTangentVisibility() const override;
    void SetBreak(bool pVal) override;
    bool GetBreak() const override;

    virtual EkzTime GetTime() const;
    virtual void SetTime(const EkzTime& pTime);

    KFCurveKey& GetKFCurveKey() { return mKey; }
    const KFCurveKey& GetKFCurveKey() const { return mKey; }

    // The three hooks of EkzAnimCurveKey: a new implementation, a copy of one (null for null or
    // for another kind), and freeing one (nothing for null).
    static EkzAnimCurveKey_Impl* AllocatorFct();
    static EkzAnimCurveKey_Impl* CopyAllocatorFct(EkzAnimCurveKey_Impl* pImpl);
    static void DeallocatorFct(EkzAnimCurveKey_Impl* pImpl);

    // The flag word and data words of a new key.
    static void SetDefault(KFCurveKey& pKey);
    // Weights: above 0.99 stored as 9899, below 1/9999 as 1, else times 9999 truncated.
    static EkzInt16 WeightToFixed(float pWeight);
    // Velocities: times 9999 truncated, unclamped (wrapping as a 16-bit store does).
    static EkzInt16 VelocityToFixed(float pVelocity);

private:
    KFCurveKey mKey;
};

#endif
