#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMCURVEKFCURVE_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMCURVEKFCURVE_H

#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvekfcurvekey.h"

class KFCurve;
struct KPriFCurveKeyAttr;

// The one concrete curve: one keyframe-curve engine record, owned, behind the whole curve
// interface. Bad indices and a missing record give neutral answers and change nothing.
class EkzAnimCurveKFCurve : public EkzAnimCurve
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    static EkzAnimCurveKFCurve* Create(EkzManager* pManager, const char* pName);
    // Null without a container or a manager; the curve becomes a source of the container.
    static EkzAnimCurveKFCurve* Create(EkzObject* pContainer, const char* pName);

    // All of the source curve, keys included, when Copyable.
    EkzObject& Copy(const EkzObject& pObject) override;

    using EkzAnimCurve::KeyAdd;
    using EkzAnimCurve::KeySet;

    // Curve base.
    void KeyClear() override;
    int KeyGetCount() const override;
    // -1 for a key that is not an EkzAnimCurveKey or has no implementation; 0 without record.
    int KeyAdd(EkzTime pTime, EkzAnimCurveKeyBase& pKey, int* pLast = nullptr) override;
    bool KeySet(int pIndex, EkzAnimCurveKeyBase& pKey) override;
    bool KeyRemove(int pIndex) override;
    bool KeyRemove(int pStartIndex, int pEndIndex) override;
    EkzTime KeyGetTime(int pKeyIndex) const override;
    void KeySetTime(int pKeyIndex, EkzTime pTime) override;
    float Evaluate(EkzTime pTime, int* pLast = nullptr) override;
    float EvaluateIndex(double pIndex) override;
    bool GetTimeInterval(EkzTimeSpan& pTimeInterval) const override;
    bool Store(EkzIO* pFileObject, bool pLegacyVersion = false) override;
    bool Retrieve(EkzIO* pFileObject) override;
    void ExtrapolationSyncCallback() override;

    // Curve.
    void ResizeKeyBuffer(int pKeyCount) override;
    void KeyModifyBegin() override;
    void KeyModifyEnd() override;
    int KeyAdd(EkzTime pTime, int* pLast = nullptr) override;
    int KeyInsert(EkzTime pTime, int* pLast = nullptr) override;
    double KeyFind(EkzTime pTime, int* pLast = nullptr) override;
    bool KeyScaleValue(float pMultValue) override;
    bool KeyScaleValueAndTangent(float pMultValue) override;
    // At the key count the key is appended, the key buffer grown by one when it is full.
    void KeySet(int pKeyIndex, EkzTime pTime, float pValue,
                EkzAnimCurveDef::EInterpolationType pInterpolation = EkzAnimCurveDef::eInterpolationCubic,
                EkzAnimCurveDef::ETangentMode pTangentMode = EkzAnimCurveDef::eTangentAuto,
                float pData0 = 0.0f, float pData1 = 0.0f,
                EkzAnimCurveDef::EWeightedMode pTangentWeightMode = EkzAnimCurveDef::eWeightedNone,
                float pWeight0 = EkzAnimCurveDef::sDEFAULT_WEIGHT,
                float pWeight1 = EkzAnimCurveDef::sDEFAULT_WEIGHT,
                float pVelocity0 = EkzAnimCurveDef::sDEFAULT_VELOCITY,
                float pVelocity1 = EkzAnimCurveDef::sDEFAULT_VELOCITY) override;
    void KeySetTCB(int pKeyIndex, EkzTime pTime, float pValue, float pData0 = 0.0f, float pData1 = 0.0f,
                   float pData2 = 0.0f) override;
    EkzAnimCurveDef::EInterpolationType KeyGetInterpolation(int pKeyIndex) const override;
    void KeySetInterpolation(int pKeyIndex, EkzAnimCurveDef::EInterpolationType pInterpolation) override;
    EkzAnimCurveDef::EConstantMode KeyGetConstantMode(int pKeyIndex) const override;
    EkzAnimCurveDef::ETangentMode KeyGetTangentMode(int pKeyIndex, bool pIncludeOverrides = false) const override;
    void KeySetConstantMode(int pKeyIndex, EkzAnimCurveDef::EConstantMode pMode) override;
    void KeySetTangentMode(int pKeyIndex, EkzAnimCurveDef::ETangentMode pTangent) override;
    EkzAnimCurveKey KeyGet(int pIndex) const override;
    float KeyGetValue(int pKeyIndex) const override;
    void KeySetValue(int pKeyIndex, float pValue) override;
    void KeyIncValue(int pKeyIndex, float pValue) override;
    void KeyMultValue(int pKeyIndex, float pValue) override;
    void KeyMultTangent(int pKeyIndex, float pValue) override;
    void KeySetBreak(int pKeyIndex, bool pVal) override;
    bool KeyGetBreak(int pKeyIndex) const override;
    float KeyGetLeftDerivative(int pIndex) override;
    void KeySetLeftDerivative(int pIndex, float pValue) override;
    float KeyGetLeftAuto(int pIndex, bool pApplyOvershootProtection = false) override;
    EkzAnimCurveTangentInfo KeyGetLeftDerivativeInfo(int pIndex) override;
    void KeySetLeftDerivativeInfo(int pIndex, const EkzAnimCurveTangentInfo& pValue,
                                  bool pForceDerivative = false) override;
    float KeyGetRightDerivative(int pIndex) override;
    void KeySetRightDerivative(int pIndex, float pValue) override;
    float KeyGetRightAuto(int pIndex, bool pApplyOvershootProtection = false) override;
    EkzAnimCurveTangentInfo KeyGetRightDerivativeInfo(int pIndex) override;
    void KeySetRightDerivativeInfo(int pIndex, const EkzAnimCurveTangentInfo& pValue,
                                   bool pForceDerivative = false) override;
    bool KeyIsLeftTangentWeighted(int pIndex) const override;
    bool KeyIsRightTangentWeighted(int pIndex) const override;
    float KeyGetLeftTangentWeight(int pIndex) const override;
    float KeyGetRightTangentWeight(int pIndex) const override;
    void KeySetLeftTangentWeight(int pIndex, float pWeight, bool pAdjustTan = false) override;
    void KeySetRightTangentWeight(int pIndex, float pWeight, bool pAdjustTan = false) override;
    float KeyGetLeftTangentVelocity(int pIndex) const override;
    float KeyGetRightTangentVelocity(int pIndex) const override;
    float EvaluateLeftDerivative(EkzTime pTime, int* pLast = nullptr) override;
    float EvaluateRightDerivative(EkzTime pTime, int* pLast = nullptr) override;
    void CopyFrom(EkzAnimCurve& pSource, bool pWithKeys = true) override;
    float GetValue(int pCurveNodeIndex = 0) override;
    void SetValue(float pValue, int pCurveNodeIndex = 0) override;
    KFCurve* GetKFCurve() override;

    // Added after the curve's operations: the engine's own key record, passed as it is.
    virtual int KeyAdd(EkzTime pTime, EkzAnimCurveKFCurveKey& pKey, int* pLast = nullptr);
    virtual bool KeySet(int pIndex, EkzAnimCurveKFCurveKey& pKey);

    // The curve owns the record given (null allowed); a different previous one is destroyed.
    void SetKFCurve(KFCurve* pKFCurve);
    // Three floats, or null without record.
    float* GetColor();
    void SetColor(float* pColor);

    static EkzAnimCurveTangentInfo EkzToNewTangentData(const KFCurveTangeantInfo& pInfo);
    static KFCurveTangeantInfo EkzToOldTangentData(const EkzAnimCurveTangentInfo& pInfo);

protected:
    EkzAnimCurveKFCurve(EkzManager& pManager, const char* pName);
    void Construct(const EkzObject* pFrom) override;
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    bool IsKey(int pIndex) const;
    // The attribute record of an accepted key, null otherwise (or when the key has none).
    KPriFCurveKeyAttr* AttrOf(int pIndex) const;
    // The same record made private to the key first when other keys share it.
    KPriFCurveKeyAttr* PrivateAttrOf(int pIndex);
    void FlagsChanged(int pIndex);
    // Time and value into the storage of key pIndex (0 to count), the buffer grown by one when
    // an append finds it full; false when there is no room, nothing written then.
    bool WriteTimeAndValue(int pIndex, EkzTime pTime, float pValue);
    // The attribute of key pIndex (0 to count) handed to the engine, with the change events.
    void SetAttr(int pIndex, const KPriFCurveKeyAttr& pAttr);

    // The record the curve is made with, in the curve's own block; one given later lives apart.
    KFCurve* OwnRecord() { return reinterpret_cast<KFCurve*>(mOwnRecord); }
    // The record held: the own one while it lives, else the one given (or null), whose address
    // the own record's storage keeps once the own record is taken down.
    KFCurve* Record() const { return KFCurve::StorageRecord(const_cast<unsigned char*>(mOwnRecord)); }
    // Takes the record down, freeing it unless it is the curve's own.
    void ReleaseRecord(KFCurve* pRecord);

    alignas(KFCurve) unsigned char mOwnRecord[sizeof(KFCurve)];
};

#endif
