/*
 * Splits a key into a value that callers handle and a polymorphic data object behind it.
 * EkzAnimCurveKeyBase holds the time, EkzAnimCurveKey adds a pointer to an EkzAnimCurveKey_Impl,
 * and its data methods mirror that interface, so callers need not know the concrete data class. A
 * curve can take a key by its base type and reach the data through GetImpl().
 */
#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMCURVEKEY_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMCURVEKEY_H

#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/scene/animation/ekzanimcurvedef.h"

// The time of a key, and nothing else.
class EkzAnimCurveKeyBase
{
public:
    EkzAnimCurveKeyBase() : mTime(0) {}
    // Virtual, so that a key deleted through this base also releases its implementation.
    virtual ~EkzAnimCurveKeyBase();
    virtual EkzTime GetTime() const;
    virtual void SetTime(const EkzTime& pTime);

    // The one time that GetTime() reports, in the base and in EkzAnimCurveKey alike.
    EkzTime mTime;
};

// The data of one key, as a curve class keeps it.
class EkzAnimCurveKey_Impl
{
public:
    virtual ~EkzAnimCurveKey_Impl();
    // Lets a key overwrite the data it has without knowing its class. The source is known only by
    // this interface, so each data class decides how to read it.
    virtual EkzAnimCurveKey_Impl& operator=(const EkzAnimCurveKey_Impl& pFrom) = 0;
    virtual void Set(EkzTime pTime, float pValue) = 0;
    virtual void SetTCB(EkzTime pTime, float pValue, float pData0, float pData1, float pData2) = 0;
    virtual float GetValue() const = 0;
    virtual void SetValue(float pValue) = 0;
    virtual EkzAnimCurveDef::EInterpolationType GetInterpolation() const = 0;
    virtual void SetInterpolation(EkzAnimCurveDef::EInterpolationType pInterpolation) = 0;
    virtual EkzAnimCurveDef::ETangentMode GetTangentMode(bool pIncludeOverrides) const = 0;
    virtual void SetTangentMode(EkzAnimCurveDef::ETangentMode pTangentMode) = 0;
    virtual EkzAnimCurveDef::EWeightedMode GetTangentWeightMode() const = 0;
    virtual void SetTangentWeightMode(EkzAnimCurveDef::EWeightedMode pTangentWeightMode,
                                      EkzAnimCurveDef::EWeightedMode pMask) = 0;
    virtual void SetTangentWeightAndAdjustTangent(EkzAnimCurveDef::EDataIndex pIndex, double pWeight) = 0;
    virtual EkzAnimCurveDef::EVelocityMode GetTangentVelocityMode() const = 0;
    virtual void SetTangentVelocityMode(EkzAnimCurveDef::EVelocityMode pTangentVelocityMode,
                                        EkzAnimCurveDef::EVelocityMode pMask) = 0;
    virtual EkzAnimCurveDef::EConstantMode GetConstantMode() const = 0;
    virtual void SetConstantMode(EkzAnimCurveDef::EConstantMode pMode) = 0;
    virtual float GetDataFloat(EkzAnimCurveDef::EDataIndex pIndex) const = 0;
    virtual void SetDataFloat(EkzAnimCurveDef::EDataIndex pIndex, float pValue) = 0;
    virtual void SetTangentVisibility(EkzAnimCurveDef::ETangentVisibility pVisibility) = 0;
    virtual EkzAnimCurveDef::ETangentVisibility GetTangentVisibility() const = 0;
    virtual void SetBreak(bool pVal) = 0;
    virtual bool GetBreak() const = 0;

protected:
    EkzAnimCurveKey_Impl() = default;
    // Protected, so code that holds just the interface cannot copy through it; a key is copied
    // with the copy hook instead.
    EkzAnimCurveKey_Impl(const EkzAnimCurveKey_Impl&) = default;
};

// A key value on the caller's side: its data lives in an implementation made through three
// process-wide hooks, which the first manager installs. A key made before that has no
// implementation: it reads as a default key, ignores changes, and curves refuse it.
class EkzAnimCurveKey : public EkzAnimCurveKeyBase
{
public:
    typedef EkzAnimCurveKey_Impl* (*AllocatorFct)();
    // Called only with a source that is not null. The result belongs to the new key.
    typedef EkzAnimCurveKey_Impl* (*CopyAllocatorFct)(EkzAnimCurveKey_Impl*);
    // Called only with a pointer that is not null, once per implementation, from the key's
    // destructor.
    typedef void (*DeallocatorFct)(EkzAnimCurveKey_Impl*);

    EkzAnimCurveKey();
    // Not explicit, so an EkzTime turns into a key by itself where a key is expected.
    EkzAnimCurveKey(EkzTime pTime);
    EkzAnimCurveKey(EkzTime pTime, float pVal);
    EkzAnimCurveKey(const EkzAnimCurveKey& pFrom);
    // Takes the other key's implementation over.
    EkzAnimCurveKey(EkzAnimCurveKey&& pFrom) noexcept;
    // Serves temporaries too: with a move constructor declared but no move assignment, assigning
    // from a temporary copies the data.
    EkzAnimCurveKey& operator=(const EkzAnimCurveKey& pFrom);
    ~EkzAnimCurveKey() override;

    EkzTime GetTime() const override;
    void SetTime(const EkzTime& pTime) override;

    void Set(EkzTime pTime, float pValue);
    void SetTCB(EkzTime pTime, float pValue, float pData0 = 0.0f, float pData1 = 0.0f, float pData2 = 0.0f);
    float GetValue() const;
    void SetValue(float pValue);
    EkzAnimCurveDef::EInterpolationType GetInterpolation() const;
    void SetInterpolation(EkzAnimCurveDef::EInterpolationType pInterpolation);
    EkzAnimCurveDef::ETangentMode GetTangentMode(bool pIncludeOverrides = false) const;
    void SetTangentMode(EkzAnimCurveDef::ETangentMode pTangentMode);
    EkzAnimCurveDef::EWeightedMode GetTangentWeightMode() const;
    void SetTangentWeightMode(EkzAnimCurveDef::EWeightedMode pTangentWeightMode,
                              EkzAnimCurveDef::EWeightedMode pMask = EkzAnimCurveDef::eWeightedAll);
    void SetTangentWeightAndAdjustTangent(EkzAnimCurveDef::EDataIndex pIndex, double pWeight);
    EkzAnimCurveDef::EVelocityMode GetTangentVelocityMode() const;
    void SetTangentVelocityMode(EkzAnimCurveDef::EVelocityMode pTangentVelocityMode,
                                EkzAnimCurveDef::EVelocityMode pMask = EkzAnimCurveDef::eVelocityAll);
    EkzAnimCurveDef::EConstantMode GetConstantMode() const;
    void SetConstantMode(EkzAnimCurveDef::EConstantMode pMode);
    float GetDataFloat(EkzAnimCurveDef::EDataIndex pIndex) const;
    void SetDataFloat(EkzAnimCurveDef::EDataIndex pIndex, float pValue);
    void SetTangentVisibility(EkzAnimCurveDef::ETangentVisibility pVisibility);
    EkzAnimCurveDef::ETangentVisibility GetTangentVisibility() const;
    void SetBreak(bool pVal);
    bool GetBreak() const;

    // May be null. The key stays the owner, so the pointer is good only while the key lives and
    // has not been moved from. A const key still gives write access to its data.
    EkzAnimCurveKey_Impl* GetImpl() const { return mImpl; }

    // A change is seen by all keys at once. The three hooks belong together: what the allocator
    // and the copy hook make, the deallocator must be able to free.
    static void SetAllocatorFct(AllocatorFct pAllocatorFct);
    static void SetCopyAllocatorFct(CopyAllocatorFct pCopyAllocatorFct);
    static void SetDeallocatorFct(DeallocatorFct pDeallocatorFct);

    // Public, so that the helper in the source file, which is no member, can read it.
    static AllocatorFct mAllocatorFct;
    static CopyAllocatorFct mCopyAllocatorFct;
    static DeallocatorFct mDeallocatorFct;

private:
    // What a key without implementation answers.
    const EkzAnimCurveKey_Impl& Data() const;

    // Owned, and freed by the destructor. Null is a normal state, so each use has to test it
    // first.
    EkzAnimCurveKey_Impl* mImpl;
};

#endif
