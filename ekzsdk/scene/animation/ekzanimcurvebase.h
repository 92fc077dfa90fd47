#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMCURVEBASE_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMCURVEBASE_H

#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/scene/animation/ekzanimcurvekey.h"

class EkzIO;

// Every curve: the most general key access, evaluation, persistence, and the extrapolation
// before the first and after the last key, which the curve only stores and hands on.
class EkzAnimCurveBase : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    // Abstract: never assigned, so the class makes no objects.
    static EkzObjectCreateProc Allocate;

    // Any int is a value: files and callers may hand over types outside the four.
    enum EExtrapolationType : int
    {
        eConstant = 1,
        eRepetition = 2,
        eMirrorRepetition = 3,
        eKeepSlope = 4
    };

    // Always null: the class has no allocator.
    static EkzAnimCurveBase* Create(EkzManager* pManager, const char* pName);

    // Object part, then the extrapolation settings; nothing when not Copyable.
    EkzObject& Copy(const EkzObject& pObject) override;

    // Appended after the object's virtual operations. Every int* is an optional in-out key index
    // from which the next search starts.
    virtual void KeyClear() = 0;
    virtual int KeyGetCount() const = 0;
    virtual int KeyAdd(EkzTime pTime, EkzAnimCurveKeyBase& pKey, int* pLast = nullptr) = 0;
    virtual bool KeySet(int pIndex, EkzAnimCurveKeyBase& pKey) = 0;
    virtual bool KeyRemove(int pIndex) = 0;
    virtual bool KeyRemove(int pStartIndex, int pEndIndex) = 0;
    // The infinite time.
    virtual EkzTime KeyGetTime(int pKeyIndex) const;
    virtual void KeySetTime(int pKeyIndex, EkzTime pTime) = 0;
    virtual float Evaluate(EkzTime pTime, int* pLast = nullptr) = 0;
    virtual float EvaluateIndex(double pIndex) = 0;
    // Sets the span to {0, 0} and answers false.
    virtual bool GetTimeInterval(EkzTimeSpan& pTimeInterval) const;
    // The flag asks for the older key-block version.
    virtual bool Store(EkzIO* pFileObject, bool pLegacyVersion = false) = 0;
    virtual bool Retrieve(EkzIO* pFileObject) = 0;
    // Run after every change of an extrapolation setting.
    virtual void ExtrapolationSyncCallback() = 0;

    EExtrapolationType GetPreExtrapolation() const
    {
        const Extrapolation* lSettings = Settings();
        return lSettings ? lSettings->mPre : eConstant;
    }
    unsigned long GetPreExtrapolationCount() const
    {
        const Extrapolation* lSettings = Settings();
        return lSettings ? lSettings->mPreCount : 0;
    }
    EExtrapolationType GetPostExtrapolation() const
    {
        const Extrapolation* lSettings = Settings();
        return lSettings ? lSettings->mPost : eConstant;
    }
    unsigned long GetPostExtrapolationCount() const
    {
        const Extrapolation* lSettings = Settings();
        return lSettings ? lSettings->mPostCount : 0;
    }
    // Any value is stored as given.
    void SetPreExtrapolation(EExtrapolationType pExtrapolation);
    void SetPreExtrapolationCount(unsigned long pCount);
    void SetPostExtrapolation(EExtrapolationType pExtrapolation);
    void SetPostExtrapolationCount(unsigned long pCount);

protected:
    EkzAnimCurveBase(EkzManager& pManager, const char* pName);
    ~EkzAnimCurveBase() override;
    void Construct(const EkzObject* pFrom) override;

    // The two types side by side: no padding between the counts.
    struct Extrapolation
    {
        EExtrapolationType mPre;
        EExtrapolationType mPost;
        unsigned long mPreCount;
        unsigned long mPostCount;
    };
    // All four settings from one look at the extras, for what hands them all on.
    Extrapolation GetExtrapolation() const
    {
        const Extrapolation* lSettings = Settings();
        return lSettings ? *lSettings : Extrapolation{eConstant, eConstant, 0, 0};
    }

private:
    // Made by the first setting that leaves the defaults (constant, count 0), and kept in the
    // object's extras: most curves keep the defaults, and every curve of a scene would pay a field.
    const Extrapolation* Settings() const { return static_cast<const Extrapolation*>(GetClassExtra()); }
    // The settings to change, made with the defaults when the curve has none yet.
    Extrapolation& EditExtrapolation();
    void ResetExtrapolation();
};

#endif
