#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMCURVE_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMCURVE_H

#include "ekzsdk/scene/animation/ekzanimcurvebase.h"
#include "ekzsdk/scene/animation/ekzanimcurvedef.h"
#include "ekzsdk/scene/animation/ekzanimcurvekey.h"

class KFCurve;
class EkzScene;

// The full curve interface: key editing, tangents, weights, velocities and copies. Every curve
// the object model makes is keyframe-curve-backed.
class EkzAnimCurve : public EkzAnimCurveBase
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    // Abstract: never assigned, so the class makes no objects.
    static EkzObjectCreateProc Allocate;

    // A curve unconnected to anything; null without a manager.
    static EkzAnimCurve* Create(EkzManager* pManager, const char* pName);
    // A curve in the scene's manager, connected as a source of the scene; null without a scene.
    static EkzAnimCurve* Create(EkzScene* pScene, const char* pName);

    using EkzAnimCurveBase::KeyAdd;
    using EkzAnimCurveBase::KeySet;

    // Appended after the curve base's virtual operations.
    virtual void ResizeKeyBuffer(int pKeyCount) = 0;
    virtual void KeyModifyBegin() = 0;
    virtual void KeyModifyEnd() = 0;
    virtual int KeyAdd(EkzTime pTime, int* pLast = nullptr) = 0;
    virtual int KeyInsert(EkzTime pTime, int* pLast = nullptr) = 0;
    virtual double KeyFind(EkzTime pTime, int* pLast = nullptr) = 0;
    virtual bool KeyScaleValue(float pMultValue) = 0;
    virtual bool KeyScaleValueAndTangent(float pMultValue) = 0;
    // Data 0 and 1 are the right slope and the next key's left slope; weights and velocities are
    // the right and next-left ones.
    virtual void KeySet(int pKeyIndex, EkzTime pTime, float pValue,
                        EkzAnimCurveDef::EInterpolationType pInterpolation = EkzAnimCurveDef::eInterpolationCubic,
                        EkzAnimCurveDef::ETangentMode pTangentMode = EkzAnimCurveDef::eTangentAuto,
                        float pData0 = 0.0f, float pData1 = 0.0f,
                        EkzAnimCurveDef::EWeightedMode pTangentWeightMode = EkzAnimCurveDef::eWeightedNone,
                        float pWeight0 = EkzAnimCurveDef::sDEFAULT_WEIGHT,
                        float pWeight1 = EkzAnimCurveDef::sDEFAULT_WEIGHT,
                        float pVelocity0 = EkzAnimCurveDef::sDEFAULT_VELOCITY,
                        float pVelocity1 = EkzAnimCurveDef::sDEFAULT_VELOCITY) = 0;
    virtual void KeySetTCB(int pKeyIndex, EkzTime pTime, float pValue, float pData0 = 0.0f,
                           float pData1 = 0.0f, float pData2 = 0.0f) = 0;
    virtual EkzAnimCurveDef::EInterpolationType KeyGetInterpolation(int pKeyIndex) const = 0;
    virtual void KeySetInterpolation(int pKeyIndex, EkzAnimCurveDef::EInterpolationType pInterpolation) = 0;
    virtual EkzAnimCurveDef::EConstantMode KeyGetConstantMode(int pKeyIndex) const = 0;
    // The flag asks for the generic modifier bits too.
    virtual EkzAnimCurveDef::ETangentMode KeyGetTangentMode(int pKeyIndex, bool pIncludeOverrides = false) const = 0;
    virtual void KeySetConstantMode(int pKeyIndex, EkzAnimCurveDef::EConstantMode pMode) = 0;
    virtual void KeySetTangentMode(int pKeyIndex, EkzAnimCurveDef::ETangentMode pTangent) = 0;
    virtual EkzAnimCurveKey KeyGet(int pIndex) const = 0;
    virtual float KeyGetValue(int pKeyIndex) const = 0;
    virtual void KeySetValue(int pKeyIndex, float pValue) = 0;
    virtual void KeyIncValue(int pKeyIndex, float pValue) = 0;
    virtual void KeyMultValue(int pKeyIndex, float pValue) = 0;
    virtual void KeyMultTangent(int pKeyIndex, float pValue) = 0;
    virtual void KeySetBreak(int pKeyIndex, bool pVal) = 0;
    virtual bool KeyGetBreak(int pKeyIndex) const = 0;
    virtual float KeyGetLeftDerivative(int pIndex) = 0;
    virtual void KeySetLeftDerivative(int pIndex, float pValue) = 0;
    virtual float KeyGetLeftAuto(int pIndex, bool pApplyOvershootProtection = false) = 0;
    virtual EkzAnimCurveTangentInfo KeyGetLeftDerivativeInfo(int pIndex) = 0;
    virtual void KeySetLeftDerivativeInfo(int pIndex, const EkzAnimCurveTangentInfo& pValue,
                                          bool pForceDerivative = false) = 0;
    virtual float KeyGetRightDerivative(int pIndex) = 0;
    virtual void KeySetRightDerivative(int pIndex, float pValue) = 0;
    virtual float KeyGetRightAuto(int pIndex, bool pApplyOvershootProtection = false) = 0;
    virtual EkzAnimCurveTangentInfo KeyGetRightDerivativeInfo(int pIndex) = 0;
    virtual void KeySetRightDerivativeInfo(int pIndex, const EkzAnimCurveTangentInfo& pValue,
                                           bool pForceDerivative = false) = 0;
    virtual bool KeyIsLeftTangentWeighted(int pIndex) const = 0;
    virtual bool KeyIsRightTangentWeighted(int pIndex) const = 0;
    virtual float KeyGetLeftTangentWeight(int pIndex) const = 0;
    virtual float KeyGetRightTangentWeight(int pIndex) const = 0;
    // The flag asks the engine to adjust the tangent.
    virtual void KeySetLeftTangentWeight(int pIndex, float pWeight, bool pAdjustTan = false) = 0;
    virtual void KeySetRightTangentWeight(int pIndex, float pWeight, bool pAdjustTan = false) = 0;
    virtual float KeyGetLeftTangentVelocity(int pIndex) const = 0;
    virtual float KeyGetRightTangentVelocity(int pIndex) const = 0;
    virtual float EvaluateLeftDerivative(EkzTime pTime, int* pLast = nullptr) = 0;
    virtual float EvaluateRightDerivative(EkzTime pTime, int* pLast = nullptr) = 0;
    // The flag asks for the keys too.
    virtual void CopyFrom(EkzAnimCurve& pSource, bool pWithKeys = true) = 0;
    // The value without keys: that of the channel the curve animates, else the engine's default.
    virtual float GetValue(int pCurveNodeIndex = 0) = 0;
    virtual void SetValue(float pValue, int pCurveNodeIndex = 0) = 0;
    // The engine record, its extrapolation brought up to date first.
    virtual KFCurve* GetKFCurve() = 0;

protected:
    EkzAnimCurve(EkzManager& pManager, const char* pName);
};

#endif
