/*
 * Implements a curve as a null-tolerant layer over a KFCurve record, which holds the keys and
 * evaluates them. The record is either built in the curve's own storage or handed in through
 * SetKFCurve, and the curve releases it in both cases. Many calls just check for a record and a
 * valid index, then forward. The flag setters instead edit the key's attribute record, after
 * PrivateAttrOf has made sure that no other key shares it, and raise the change event themselves.
 * Extrapolation settings live in the base class: they are pushed into the record before it is
 * handed out or stored, and pulled back after a read.
 */
#include "ekzsdk/scene/animation/ekzanimcurvekfcurve.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/animation/kfcurve.h"

#include <cstring>
#include <new>

namespace
{
typedef EkzAnimCurveDef D;

const int kKeyValueEvent = KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyValue;
const int kKeyOtherEvent = KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyOther;

bool IsCubic(int pFlags)
{
    // The whole field is compared, not one bit, so a key with further interpolation bits set does
    // not count as cubic.
    return (pFlags & KFCURVE_INTERPOLATION_ALL) == KFCURVE_INTERPOLATION_CUBIC;
}

bool IsUserTangent(int pFlags)
{
    const int lMode = pFlags & KFCURVE_TANGEANT_ALL;
    return lMode == KFCURVE_TANGEANT_USER || lMode == KFCURVE_TANGEANT_BREAK;
}

// The engine keeps 32-bit counts; only the low half of the curve's count goes there.
int LowCount(unsigned long pCount)
{
    // Where unsigned long has 64 bits, 0x100000002 becomes 2. A low half of 0xFFFFFFFF becomes -1,
    // which Retrieve turns back into 4294967295.
    return static_cast<int>(static_cast<EkzUInt32>(pCount & 0xFFFFFFFFul));
}

// The key data of a key base: only an EkzAnimCurveKey of this curve kind carries any.
EkzAnimCurveKFCurveKey* KeyDataOf(EkzAnimCurveKeyBase& pKey)
{
    // Both casts give null on a mismatch, and the second also on a null implementation, so a plain
    // key base, another data class and a key without implementation all end up as null.
    EkzAnimCurveKey* lKey = dynamic_cast<EkzAnimCurveKey*>(&pKey);
    return lKey ? dynamic_cast<EkzAnimCurveKFCurveKey*>(lKey->GetImpl()) : nullptr;
}
// The public and the engine's tangent info have the same members, in the same order.
template <class To, class From> To CopyTangentInfo(const From& pFrom)
{
    // Copied member by member, since the two types are unrelated to the compiler even though they
    // look alike.
    To lTo;
    lTo.mDerivative = pFrom.mDerivative;
    lTo.mWeight = pFrom.mWeight;
    lTo.mVelocity = pFrom.mVelocity;
    lTo.mAuto = pFrom.mAuto;
    lTo.mWeighted = pFrom.mWeighted;
    lTo.mHasVelocity = pFrom.mHasVelocity;
    return lTo;
}
} // namespace

EkzClassId EkzAnimCurveKFCurve::ClassId;

EkzAnimCurveKFCurve::EkzAnimCurveKFCurve(EkzManager& pManager, const char* pName)
    : EkzAnimCurve(pManager, pName)
{
    // Marks the storage as holding no record yet, so that Record() has a defined answer before
    // Construct builds one.
    KFCurve::StorageHoldOther(mOwnRecord, nullptr);
}

EkzClassId EkzAnimCurveKFCurve::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzAnimCurveKFCurve::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzAnimCurveKFCurve>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzAnimCurveKFCurve* EkzAnimCurveKFCurve::Create(EkzManager* pManager, const char* pName)
{
    if (!pManager)
        return nullptr;
    return static_cast<EkzAnimCurveKFCurve*>(pManager->CreateNewObjectFromClassId(ClassId, pName));
}

EkzAnimCurveKFCurve* EkzAnimCurveKFCurve::Create(EkzObject* pContainer, const char* pName)
{
    // The manager comes from the container, so a null container, or one without a manager, gives
    // null.
    EkzManager* lManager = pContainer ? pContainer->GetEkzManager() : nullptr;
    if (!lManager)
        return nullptr;
    return static_cast<EkzAnimCurveKFCurve*>(lManager->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

// ---------------------------------------------------------------------------------------------
// Life cycle and copies

void EkzAnimCurveKFCurve::Construct(const EkzObject* pFrom)
{
    EkzAnimCurveBase::Construct(pFrom);
    // Built in place in the curve's own bytes, without a heap allocation. That is why
    // ReleaseRecord has to end it with a plain destructor call.
    KFCurve* lRecord = new (mOwnRecord) KFCurve();
    lRecord->SetHeldByAnimCurve(true);
}

// The own record sits in the curve's storage, so only its destructor may run; its memory goes with
// the curve. A record handed in is a separate object and ends through Destroy(). The caller must
// reset the storage afterwards, as SetKFCurve does.
void EkzAnimCurveKFCurve::ReleaseRecord(KFCurve* pRecord)
{
    if (pRecord == OwnRecord())
        pRecord->~KFCurve();
    else
        pRecord->Destroy();
}

void EkzAnimCurveKFCurve::Destruct(bool pRecursive)
{
    // The record goes first, while the curve is still whole; the base class is torn down after it.
    SetKFCurve(nullptr);
    EkzAnimCurve::Destruct(pRecursive);
}

// Takes over the record it is given and releases the one held before. Null leaves the curve
// without a record, and its methods then fall back to defaults. Passing the record already held
// releases nothing.
void EkzAnimCurveKFCurve::SetKFCurve(KFCurve* pKFCurve)
{
    // The old record is released before the storage is rewritten: the own record lives in those
    // same bytes, and overwriting them first would destroy it without its destructor.
    KFCurve* lHeld = Record();
    if (lHeld && lHeld != pKFCurve)
        ReleaseRecord(lHeld);
    // A record held already stays where it is, the own one too.
    if (lHeld != pKFCurve)
        KFCurve::StorageHoldOther(mOwnRecord, pKFCurve);
    if (pKFCurve)
        pKFCurve->SetHeldByAnimCurve(true);
}

// An object that is not copyable to this one is ignored without a sign. The const_cast below is
// needed because CopyFrom calls GetKFCurve(), which first updates the source's record and so is
// not const.
EkzObject& EkzAnimCurveKFCurve::Copy(const EkzObject& pObject)
{
    // Copyable: the same static class, so the source is a curve of this kind.
    if (Copyable(pObject))
        CopyFrom(const_cast<EkzAnimCurveKFCurve&>(static_cast<const EkzAnimCurveKFCurve&>(pObject)), true);
    return *this;
}

void EkzAnimCurveKFCurve::CopyFrom(EkzAnimCurve& pSource, bool pWithKeys)
{
    if (&pSource == this)
        return;
    EkzAnimCurveBase::Copy(pSource);
    // Asking the source through GetKFCurve() brings its record's extrapolation up to date before
    // the copy. If either side has no record, only the base class data is copied.
    KFCurve* lFrom = pSource.GetKFCurve();
    if (Record() && lFrom)
        Record()->CopyFrom(*lFrom, pWithKeys);
}

float* EkzAnimCurveKFCurve::GetColor()
{
    return Record() ? Record()->GetColor() : nullptr;
}

void EkzAnimCurveKFCurve::SetColor(float* pColor)
{
    if (Record() && pColor)
        Record()->SetColor(pColor);
}

// ---------------------------------------------------------------------------------------------
// Helpers

bool EkzAnimCurveKFCurve::IsKey(int pIndex) const
{
    // Existing keys only: with three keys, 0 to 2 pass and 3 does not. Calls that may append test
    // the index themselves.
    return Record() && pIndex >= 0 && pIndex < Record()->KeyGetCount();
}

// The attribute record returned may be shared with other keys, so use it for reading; get it from
// PrivateAttrOf before a change.
KPriFCurveKeyAttr* EkzAnimCurveKFCurve::AttrOf(int pIndex) const
{
    return IsKey(pIndex) ? Record()->KeyGetAttr(pIndex) : nullptr;
}

// Gives an attribute record that belongs to this key alone, splitting it off first if needed.
// Writing to a shared one would change the other keys that use it.
KPriFCurveKeyAttr* EkzAnimCurveKFCurve::PrivateAttrOf(int pIndex)
{
    KPriFCurveKeyAttr* lAttr = AttrOf(pIndex);
    if (!lAttr)
        return nullptr;
    // The pool's default record stands for every default key: never change it in place.
    const KPriFCurveKeyAttr* lDefault =
        KFCurve::smGlobalKeyAttrMemoryPool ? KFCurve::smGlobalKeyAttrMemoryPool->GetDefaultAttr() : nullptr;
    if (lAttr->mRefCount > 1 || lAttr == lDefault)
    {
        Record()->KeyAttrSeparate(pIndex);
        // Fetched again, because the separation gives the key another record. A pointer taken from
        // AttrOf earlier no longer describes this key.
        lAttr = Record()->KeyGetAttr(pIndex);
    }
    return lAttr;
}

// Raised after the flags are written, so a listener finds the new state. There is no check for a
// record here: callers have already found the key.
void EkzAnimCurveKFCurve::FlagsChanged(int pIndex)
{
    Record()->CallbackAddEvent(kKeyOtherEvent, pIndex);
}

// Accepts the index just past the last key, as an append: with three keys, 3 is fine and 4 is
// refused. It raises no event itself; the callers follow up with SetAttr, which sees to that.
bool EkzAnimCurveKFCurve::WriteTimeAndValue(int pIndex, EkzTime pTime, float pValue)
{
    if (!Record() || pIndex < 0 || pIndex > Record()->KeyGetCount())
        return false;
    // An append into a full buffer would land in the engine's shared spare record.
    if (Record()->InternalPriKeyGetPtr(pIndex) == KFCurve::InternalSafeGuard() &&
        !Record()->ResizeKeyBuffer(pIndex + 1, false))
        return false;
    // Looked up again, as growing the buffer may have moved it. If there still is no real slot,
    // the spare record must stay untouched.
    KPriFCurveKey* lKey = Record()->InternalPriKeyGetPtr(pIndex);
    if (lKey == KFCurve::InternalSafeGuard())
        return false;
    lKey->mTime = pTime;
    lKey->mValue = pValue;
    return true;
}

void EkzAnimCurveKFCurve::SetAttr(int pIndex, const KPriFCurveKeyAttr& pAttr)
{
    // The engine raises nothing for an attribute it already holds; time and value were written
    // all the same.
    const KPriFCurveKeyAttr* lCurrent = AttrOf(pIndex);
    // Compared before the attribute is set, since setting it may replace the record lCurrent
    // points to. For an append lCurrent is null, so this is false and no extra event is raised.
    const bool lUnchanged = lCurrent && lCurrent->IsEqual(pAttr);
    Record()->KeyAttrSet(pIndex, pAttr);
    if (lUnchanged)
        Record()->CallbackAddEvent(kKeyValueEvent | KFCurveEvent::eEventKeyTime, pIndex);
}

// ---------------------------------------------------------------------------------------------
// Keys

void EkzAnimCurveKFCurve::KeyClear()
{
    if (Record())
        Record()->KeyClear();
}

int EkzAnimCurveKFCurve::KeyGetCount() const
{
    return Record() ? Record()->KeyGetCount() : 0;
}

// The key is added at pTime; the time stored in pKey is not read. A key without data of this curve
// kind is refused with -1.
int EkzAnimCurveKFCurve::KeyAdd(EkzTime pTime, EkzAnimCurveKeyBase& pKey, int* pLast)
{
    EkzAnimCurveKFCurveKey* lKey = KeyDataOf(pKey);
    if (!lKey)
        return -1;
    return KeyAdd(pTime, *lKey, pLast);
}

int EkzAnimCurveKFCurve::KeyAdd(EkzTime pTime, EkzAnimCurveKFCurveKey& pKey, int* pLast)
{
    if (!Record())
        return 0;
    return Record()->KeyAdd(pTime, pKey.GetKFCurveKey(), pLast);
}

// The new key takes its data from a freshly made EkzAnimCurveKFCurveKey.
int EkzAnimCurveKFCurve::KeyAdd(EkzTime pTime, int* pLast)
{
    EkzAnimCurveKFCurveKey lKey;
    return KeyAdd(pTime, lKey, pLast);
}

bool EkzAnimCurveKFCurve::KeySet(int pIndex, EkzAnimCurveKeyBase& pKey)
{
    EkzAnimCurveKFCurveKey* lKey = KeyDataOf(pKey);
    // The index just past the last key is let through to the engine here, while the overload for
    // EkzAnimCurveKFCurveKey takes existing keys only.
    if (!lKey || !Record() || pIndex < 0 || pIndex > Record()->KeyGetCount())
        return false;
    return Record()->KeySet(pIndex, lKey->GetKFCurveKey());
}

bool EkzAnimCurveKFCurve::KeySet(int pIndex, EkzAnimCurveKFCurveKey& pKey)
{
    if (!IsKey(pIndex))
        return false;
    return Record()->KeySet(pIndex, pKey.GetKFCurveKey());
}

bool EkzAnimCurveKFCurve::KeyRemove(int pIndex)
{
    return Record() ? Record()->KeyRemove(pIndex) : false;
}

bool EkzAnimCurveKFCurve::KeyRemove(int pStartIndex, int pEndIndex)
{
    return Record() ? Record()->Delete(pStartIndex, pEndIndex) : false;
}

EkzTime EkzAnimCurveKFCurve::KeyGetTime(int pKeyIndex) const
{
    // Infinite rather than zero for a missing key, as zero is an ordinary key time.
    return IsKey(pKeyIndex) ? Record()->KeyGetTime(pKeyIndex) : EKZSDK_TIME_INFINITE;
}

void EkzAnimCurveKFCurve::KeySetTime(int pKeyIndex, EkzTime pTime)
{
    // Written in place: the keys are not reordered.
    if (IsKey(pKeyIndex))
        Record()->KeySetTime(pKeyIndex, pTime);
}

void EkzAnimCurveKFCurve::ResizeKeyBuffer(int pKeyCount)
{
    if (Record())
        Record()->ResizeKeyBuffer(pKeyCount, false);
}

// This and KeyModifyEnd() go to whichever record is held at the time of the call, so do not swap
// the record between the two.
void EkzAnimCurveKFCurve::KeyModifyBegin()
{
    if (Record())
        Record()->KeyModifyBegin();
}

void EkzAnimCurveKFCurve::KeyModifyEnd()
{
    if (Record())
        Record()->KeyModifyEnd();
}

int EkzAnimCurveKFCurve::KeyInsert(EkzTime pTime, int* pLast)
{
    return Record() ? Record()->KeyInsert(pTime, pLast) : 0;
}

double EkzAnimCurveKFCurve::KeyFind(EkzTime pTime, int* pLast)
{
    // Key positions start at 0, so -1.0 cannot be taken for one.
    return Record() ? Record()->KeyFind(pTime, pLast) : -1.0;
}

bool EkzAnimCurveKFCurve::KeyScaleValue(float pMultValue)
{
    return Record() ? Record()->KeyScaleValue(false, pMultValue) : false;
}

bool EkzAnimCurveKFCurve::KeyScaleValueAndTangent(float pMultValue)
{
    return Record() ? Record()->KeyScaleValueAndTangeant(false, pMultValue) : false;
}

// Lets a temporary KFCurveKey turn the arguments into flags and data words, then stores those as
// the key's attribute. Time and value are written first, straight into the key; if that fails, the
// attribute is left alone.
void EkzAnimCurveKFCurve::KeySet(int pKeyIndex, EkzTime pTime, float pValue, D::EInterpolationType pInterpolation,
                                 D::ETangentMode pTangentMode, float pData0, float pData1,
                                 D::EWeightedMode pTangentWeightMode, float pWeight0, float pWeight1,
                                 float pVelocity0, float pVelocity1)
{
    if (!WriteTimeAndValue(pKeyIndex, pTime, pValue))
        return;
    const KPriFCurveKeyAttr* lCurrent = Record()->KeyGetAttr(pKeyIndex);
    KFCurveKey lKey;
    // Starting from the key's present flags keeps the bits that Set does not touch. A new key has
    // none to keep.
    lKey.mFlags = lCurrent ? lCurrent->mFlags : 0;
    lKey.Set(pTime, pValue, pInterpolation, pTangentMode, pData0, pData1, pTangentWeightMode, pWeight0, pWeight1,
             pVelocity0, pVelocity1);
    KPriFCurveKeyAttr lAttr = {};
    lAttr.mFlags = lKey.mFlags;
    // Copied as raw bytes, because words 2 and 3 can hold two packed halves instead of one float.
    std::memcpy(lAttr.mData, lKey.mData, sizeof(lAttr.mData));
    SetAttr(pKeyIndex, lAttr);
}

void EkzAnimCurveKFCurve::KeySetTCB(int pKeyIndex, EkzTime pTime, float pValue, float pData0, float pData1,
                                    float pData2)
{
    if (!WriteTimeAndValue(pKeyIndex, pTime, pValue))
        return;
    KPriFCurveKeyAttr lAttr = {};
    // The flags are replaced as a whole, unlike in KeySet: a break, constant, weight or velocity
    // flag the key had is gone. Words 0 to 2 now hold the three parameters, so word 2 no longer
    // carries weights.
    lAttr.mFlags = KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_TCB;
    lAttr.mData[0] = pData0;
    lAttr.mData[1] = pData1;
    lAttr.mData[2] = pData2;
    lAttr.mData[3] = 0.0f;
    SetAttr(pKeyIndex, lAttr);
}

D::EInterpolationType EkzAnimCurveKFCurve::KeyGetInterpolation(int pKeyIndex) const
{
    const KPriFCurveKeyAttr* lAttr = AttrOf(pKeyIndex);
    // The flag bits are used directly as the enum value, so the public enum and the engine's flags
    // must keep the same numbers.
    return lAttr ? static_cast<D::EInterpolationType>(lAttr->mFlags & KFCURVE_INTERPOLATION_ALL)
                 : D::eInterpolationCubic;
}

// Returns early when nothing would change, before PrivateAttrOf, so that a shared attribute is not
// split and no event is raised for nothing.
void EkzAnimCurveKFCurve::KeySetInterpolation(int pKeyIndex, D::EInterpolationType pInterpolation)
{
    const KPriFCurveKeyAttr* lCurrent = AttrOf(pKeyIndex);
    if (!lCurrent || (lCurrent->mFlags & KFCURVE_INTERPOLATION_ALL) == pInterpolation)
        return;
    KPriFCurveKeyAttr* lAttr = PrivateAttrOf(pKeyIndex);
    if (!IsCubic(lAttr->mFlags) && pInterpolation == D::eInterpolationCubic)
    {
        // On the way into cubic, weights and velocities start afresh, so that whatever words 2 and
        // 3 held before is not read as such. Each word packs two halves, and both get the same
        // default. The slopes in words 0 and 1 stay.
        lAttr->mFlags &= ~(KFCURVE_WEIGHTED_ALL | KFCURVE_VELOCITY_ALL);
        lAttr->mData[2] = KPriFCurveKeyAttr::MakeHalves(KFCURVE_DEFAULT_WEIGHT, KFCURVE_DEFAULT_WEIGHT);
        lAttr->mData[3] = KPriFCurveKeyAttr::MakeHalves(0, 0);
    }
    // The old field is cleared before the new one is set; otherwise going from constant to linear
    // would leave both bits on. Tangent and other flags are kept.
    lAttr->mFlags = (lAttr->mFlags & ~KFCURVE_INTERPOLATION_ALL) | (pInterpolation & KFCURVE_INTERPOLATION_ALL);
    FlagsChanged(pKeyIndex);
}

D::EConstantMode EkzAnimCurveKFCurve::KeyGetConstantMode(int pKeyIndex) const
{
    const KPriFCurveKeyAttr* lAttr = AttrOf(pKeyIndex);
    return lAttr ? static_cast<D::EConstantMode>(lAttr->mFlags & KFCURVE_CONSTANT_NEXT) : D::eConstantStandard;
}

D::ETangentMode EkzAnimCurveKFCurve::KeyGetTangentMode(int pKeyIndex, bool pIncludeOverrides) const
{
    const KPriFCurveKeyAttr* lAttr = AttrOf(pKeyIndex);
    if (!lAttr)
        return D::eTangentAuto;
    // Without overrides the answer is cut down to the bits of KFCURVE_TANGEANT_ALL; with them it
    // shows the whole field that KeySetTangentMode writes.
    return static_cast<D::ETangentMode>(lAttr->mFlags &
                                        (pIncludeOverrides ? KFCURVE_TANGEANT_TYPE_MASK : KFCURVE_TANGEANT_ALL));
}

void EkzAnimCurveKFCurve::KeySetConstantMode(int pKeyIndex, D::EConstantMode pMode)
{
    const KPriFCurveKeyAttr* lCurrent = AttrOf(pKeyIndex);
    if (!lCurrent || (lCurrent->mFlags & KFCURVE_CONSTANT_NEXT) == (pMode & KFCURVE_CONSTANT_NEXT))
        return;
    KPriFCurveKeyAttr* lAttr = PrivateAttrOf(pKeyIndex);
    // Only this part of the flags changes, and only those bits of pMode are used, so a stray bit
    // in pMode cannot reach the interpolation or tangent fields.
    lAttr->mFlags = (lAttr->mFlags & ~KFCURVE_CONSTANT_NEXT) | (pMode & KFCURVE_CONSTANT_NEXT);
    FlagsChanged(pKeyIndex);
}

void EkzAnimCurveKFCurve::KeySetTangentMode(int pKeyIndex, D::ETangentMode pTangent)
{
    const KPriFCurveKeyAttr* lCurrent = AttrOf(pKeyIndex);
    if (!lCurrent)
        return;
    int lMode = pTangent;
    // For a cubic key with an auto tangent, a process-wide switch of the engine adds the
    // time-independent bit, whatever the caller passed.
    if (IsCubic(lCurrent->mFlags) && (lMode & KFCURVE_TANGEANT_AUTO) && KFCurve::sConvertAutoTimeIndepedent)
        lMode |= KFCURVE_GENERIC_TIME_INDEPENDENT;
    // Replaces the whole tangent field: a bit inside KFCURVE_TANGEANT_TYPE_MASK that the new mode
    // lacks is cleared, including one set earlier by another call. The result is compared only
    // now, since the line above may have added a bit.
    const int lFlags = (lCurrent->mFlags & ~KFCURVE_TANGEANT_TYPE_MASK) | (lMode & KFCURVE_TANGEANT_TYPE_MASK);
    if (lFlags == lCurrent->mFlags)
        return;
    PrivateAttrOf(pKeyIndex)->mFlags = lFlags;
    FlagsChanged(pKeyIndex);
}

void EkzAnimCurveKFCurve::KeySetBreak(int pKeyIndex, bool pVal)
{
    const KPriFCurveKeyAttr* lCurrent = AttrOf(pKeyIndex);
    // The flag is reduced to a bool before the comparison, as the masked value itself is rarely 1.
    if (!lCurrent || ((lCurrent->mFlags & KFCURVE_GENERIC_BREAK) != 0) == pVal)
        return;
    KPriFCurveKeyAttr* lAttr = PrivateAttrOf(pKeyIndex);
    KFCurve::SetFlag(lAttr->mFlags, KFCURVE_GENERIC_BREAK, pVal);
    FlagsChanged(pKeyIndex);
}

bool EkzAnimCurveKFCurve::KeyGetBreak(int pKeyIndex) const
{
    const KPriFCurveKeyAttr* lAttr = AttrOf(pKeyIndex);
    return lAttr && (lAttr->mFlags & KFCURVE_GENERIC_BREAK) != 0;
}

// Returns a copy, so changing it does not affect the curve until it is set again. A bad index
// gives a default key at time 0, and so does a key made while the allocator hook is empty.
EkzAnimCurveKey EkzAnimCurveKFCurve::KeyGet(int pIndex) const
{
    EkzAnimCurveKey lKey;
    EkzAnimCurveKFCurveKey* lData = dynamic_cast<EkzAnimCurveKFCurveKey*>(lKey.GetImpl());
    if (lData && IsKey(pIndex))
    {
        // The time is set apart from the data, because GetTime() of the returned key reads mTime
        // and not the engine's key.
        lKey.SetTime(Record()->KeyGetTime(pIndex));
        lData->GetKFCurveKey() = Record()->KeyGet(pIndex);
    }
    return lKey;
}

float EkzAnimCurveKFCurve::KeyGetValue(int pKeyIndex) const
{
    return IsKey(pKeyIndex) ? Record()->KeyGetValue(pKeyIndex) : 0.0f;
}

void EkzAnimCurveKFCurve::KeySetValue(int pKeyIndex, float pValue)
{
    if (IsKey(pKeyIndex))
        Record()->KeySetValue(pKeyIndex, pValue);
}

void EkzAnimCurveKFCurve::KeyIncValue(int pKeyIndex, float pValue)
{
    // Goes through KeySetValue and not into the key directly, so the record handles it like any
    // other value change. A key at 2.0 raised by 0.5 ends at 2.5.
    if (IsKey(pKeyIndex))
        Record()->KeySetValue(pKeyIndex, Record()->KeyGetValue(pKeyIndex) + pValue);
}

void EkzAnimCurveKFCurve::KeyMultValue(int pKeyIndex, float pValue)
{
    if (IsKey(pKeyIndex))
        Record()->KeySetValue(pKeyIndex, Record()->KeyGetValue(pKeyIndex) * pValue);
}

// Scales the slopes stored with this key: word 0 is its own right slope, word 1 the left slope of
// the next key. The key's own left slope is stored with the key before it and is not touched. Keys
// that are not cubic, other tangent modes and a factor of 1 are left alone, without an event.
void EkzAnimCurveKFCurve::KeyMultTangent(int pKeyIndex, float pValue)
{
    const KPriFCurveKeyAttr* lCurrent = AttrOf(pKeyIndex);
    if (!lCurrent || pValue == 1.0f || !IsCubic(lCurrent->mFlags))
        return;
    const int lMode = lCurrent->mFlags & KFCURVE_TANGEANT_ALL;
    if (IsUserTangent(lCurrent->mFlags))
    {
        // With a factor of 2, stored slopes of 1.5 and -0.5 become 3 and -1.
        KPriFCurveKeyAttr* lAttr = PrivateAttrOf(pKeyIndex);
        lAttr->mData[0] *= pValue;
        lAttr->mData[1] *= pValue;
        FlagsChanged(pKeyIndex);
    }
    else if (lMode == KFCURVE_TANGEANT_AUTO || lMode == KFCURVE_TANGEANT_AUTO_BREAK)
    {
        // Word 1 is the next key's left slope: it only matters when that key has a user tangent.
        const KPriFCurveKeyAttr* lNext = AttrOf(pKeyIndex + 1);
        if (!lNext || !IsUserTangent(lNext->mFlags))
            return;
        // Word 0 stays as it is here, because an auto tangent has its right slope computed and not
        // read from the data. The last key never gets this far, having no next key.
        PrivateAttrOf(pKeyIndex)->mData[1] *= pValue;
        FlagsChanged(pKeyIndex);
    }
}

// ---------------------------------------------------------------------------------------------
// Tangents, weights and velocities

EkzAnimCurveTangentInfo EkzAnimCurveKFCurve::EkzToNewTangentData(const KFCurveTangeantInfo& pInfo)
{
    return CopyTangentInfo<EkzAnimCurveTangentInfo>(pInfo);
}

KFCurveTangeantInfo EkzAnimCurveKFCurve::EkzToOldTangentData(const EkzAnimCurveTangentInfo& pInfo)
{
    return CopyTangentInfo<KFCurveTangeantInfo>(pInfo);
}

float EkzAnimCurveKFCurve::KeyGetLeftDerivative(int pIndex)
{
    return IsKey(pIndex) ? Record()->KeyGetLeftDerivative(pIndex) : 0.0f;
}

void EkzAnimCurveKFCurve::KeySetLeftDerivative(int pIndex, float pValue)
{
    if (Record() && pIndex >= 0 && pIndex <= Record()->KeyGetCount())
        Record()->KeySetLeftDerivative(pIndex, pValue);
}

float EkzAnimCurveKFCurve::KeyGetLeftAuto(int pIndex, bool pApplyOvershootProtection)
{
    return IsKey(pIndex) ? Record()->KeyGetLeftAuto(pIndex, pApplyOvershootProtection) : 0.0f;
}

EkzAnimCurveTangentInfo EkzAnimCurveKFCurve::KeyGetLeftDerivativeInfo(int pIndex)
{
    // A missing key gives a default-made info, so the caller cannot tell it from the result alone
    // and should check the index first.
    return IsKey(pIndex) ? EkzToNewTangentData(Record()->KeyGetLeftDerivativeInfo(pIndex))
                         : EkzAnimCurveTangentInfo();
}

void EkzAnimCurveKFCurve::KeySetLeftDerivativeInfo(int pIndex, const EkzAnimCurveTangentInfo& pValue,
                                                   bool pForceDerivative)
{
    // The engine ignores indices outside 1 to count - 1.
    if (Record())
        Record()->KeySetLeftDerivativeInfo(pIndex, EkzToOldTangentData(pValue), pForceDerivative);
}

float EkzAnimCurveKFCurve::KeyGetRightDerivative(int pIndex)
{
    return IsKey(pIndex) ? Record()->KeyGetRightDerivative(pIndex) : 0.0f;
}

void EkzAnimCurveKFCurve::KeySetRightDerivative(int pIndex, float pValue)
{
    if (IsKey(pIndex))
        Record()->KeySetRightDerivative(pIndex, pValue);
}

float EkzAnimCurveKFCurve::KeyGetRightAuto(int pIndex, bool pApplyOvershootProtection)
{
    return IsKey(pIndex) ? Record()->KeyGetRightAuto(pIndex, pApplyOvershootProtection) : 0.0f;
}

EkzAnimCurveTangentInfo EkzAnimCurveKFCurve::KeyGetRightDerivativeInfo(int pIndex)
{
    return IsKey(pIndex) ? EkzToNewTangentData(Record()->KeyGetRightDerivativeInfo(pIndex))
                         : EkzAnimCurveTangentInfo();
}

void EkzAnimCurveKFCurve::KeySetRightDerivativeInfo(int pIndex, const EkzAnimCurveTangentInfo& pValue,
                                                    bool pForceDerivative)
{
    if (IsKey(pIndex))
        Record()->KeySetRightDerivativeInfo(pIndex, EkzToOldTangentData(pValue), pForceDerivative);
}

bool EkzAnimCurveKFCurve::KeyIsLeftTangentWeighted(int pIndex) const
{
    // The key test comes first and stops the call, so the engine is not asked about a missing key
    // or through a null record.
    return IsKey(pIndex) && Record()->KeyIsLeftTangeantWeighted(pIndex);
}

bool EkzAnimCurveKFCurve::KeyIsRightTangentWeighted(int pIndex) const
{
    return IsKey(pIndex) && Record()->KeyIsRightTangeantWeighted(pIndex);
}

float EkzAnimCurveKFCurve::KeyGetLeftTangentWeight(int pIndex) const
{
    return IsKey(pIndex) ? Record()->KeyGetLeftTangeantWeight(pIndex) : 0.0f;
}

float EkzAnimCurveKFCurve::KeyGetRightTangentWeight(int pIndex) const
{
    return IsKey(pIndex) ? Record()->KeyGetRightTangeantWeight(pIndex) : 0.0f;
}

void EkzAnimCurveKFCurve::KeySetLeftTangentWeight(int pIndex, float pWeight, bool pAdjustTan)
{
    if (IsKey(pIndex))
        Record()->KeySetLeftTangeantWeight(pIndex, pWeight, pAdjustTan);
}

void EkzAnimCurveKFCurve::KeySetRightTangentWeight(int pIndex, float pWeight, bool pAdjustTan)
{
    if (IsKey(pIndex))
        Record()->KeySetRightTangeantWeight(pIndex, pWeight, pAdjustTan);
}

float EkzAnimCurveKFCurve::KeyGetLeftTangentVelocity(int pIndex) const
{
    return IsKey(pIndex) ? Record()->KeyGetLeftTangeantVelocity(pIndex) : 0.0f;
}

float EkzAnimCurveKFCurve::KeyGetRightTangentVelocity(int pIndex) const
{
    return IsKey(pIndex) ? Record()->KeyGetRightTangeantVelocity(pIndex) : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Evaluation

float EkzAnimCurveKFCurve::Evaluate(EkzTime pTime, int* pLast)
{
    // Without a record the curve evaluates to 0, so callers need no check of their own.
    return Record() ? Record()->Evaluate(pTime, pLast) : 0.0f;
}

float EkzAnimCurveKFCurve::EvaluateIndex(double pIndex)
{
    return Record() ? Record()->EvaluateIndex(pIndex) : 0.0f;
}

float EkzAnimCurveKFCurve::EvaluateLeftDerivative(EkzTime pTime, int* pLast)
{
    return Record() ? Record()->EvaluateLeftDerivative(pTime, pLast) : 0.0f;
}

float EkzAnimCurveKFCurve::EvaluateRightDerivative(EkzTime pTime, int* pLast)
{
    return Record() ? Record()->EvaluateRightDerivative(pTime, pLast) : 0.0f;
}

// Spans the first to the last key: keys at 1, 3 and 7 seconds give 1 to 7. With fewer than two
// keys it returns false and leaves pTimeInterval as it was. It goes by position, so the keys must
// be in time order, which KeySetTime does not restore.
bool EkzAnimCurveKFCurve::GetTimeInterval(EkzTimeSpan& pTimeInterval) const
{
    const int lCount = KeyGetCount();
    // This also covers a missing record, whose count is 0, so Record() can be used below without
    // another test.
    if (lCount < 2)
        return false;
    pTimeInterval.Set(Record()->KeyGetTime(0), Record()->KeyGetTime(lCount - 1));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Extrapolation, persistence and the static value

void EkzAnimCurveKFCurve::ExtrapolationSyncCallback()
{
    if (!Record())
        return;
    // One way only, from the curve to the record: settings changed directly on the record are
    // overwritten here.
    const Extrapolation lSettings = GetExtrapolation();
    Record()->SetPreExtrapolation(lSettings.mPre);
    Record()->SetPreExtrapolationCount(LowCount(lSettings.mPreCount));
    Record()->SetPostExtrapolation(lSettings.mPost);
    Record()->SetPostExtrapolationCount(LowCount(lSettings.mPostCount));
}

KFCurve* EkzAnimCurveKFCurve::GetKFCurve()
{
    // Brings the record up to date first, so code that works on the engine's curve sees the
    // present extrapolation. The result may be null, and the curve still owns it.
    ExtrapolationSyncCallback();
    return Record();
}

bool EkzAnimCurveKFCurve::Store(EkzIO* pFileObject, bool pLegacyVersion)
{
    if (!Record() || !pFileObject)
        return false;
    // The record is what gets written, so the curve's settings have to be in it before the call.
    ExtrapolationSyncCallback();
    return Record()->EkzStore(pFileObject, false, false, pLegacyVersion ? KFCurve::V4007 : KFCurve::V4009);
}

bool EkzAnimCurveKFCurve::Retrieve(EkzIO* pFileObject)
{
    if (!Record() || !pFileObject)
        return false;
    // The settings are taken over even if reading failed, so the curve and its record agree in
    // either case.
    const bool lResult = Record()->EkzRetrieve(pFileObject, false, false);
    // Read out first: each setter hands every setting back to the record.
    const int lPre = Record()->GetPreExtrapolation();
    const int lPreCount = Record()->GetPreExtrapolationCount();
    const int lPost = Record()->GetPostExtrapolation();
    const int lPostCount = Record()->GetPostExtrapolationCount();
    SetPreExtrapolation(static_cast<EExtrapolationType>(lPre));
    // Through the unsigned 32-bit type, so that -1 becomes 4294967295 and is not widened to a
    // larger number. LowCount later gives the record -1 again.
    SetPreExtrapolationCount(static_cast<EkzUInt32>(lPreCount));
    SetPostExtrapolation(static_cast<EExtrapolationType>(lPost));
    SetPostExtrapolationCount(static_cast<EkzUInt32>(lPostCount));
    return lResult;
}

// A connected channel answers first. The record's static value is used when the index is negative,
// when no valid property is connected there, or when the property cannot be read as a float.
float EkzAnimCurveKFCurve::GetValue(int pCurveNodeIndex)
{
    if (pCurveNodeIndex >= 0)
    {
        const EkzProperty lChannel = RootProperty.GetDstProperty(pCurveNodeIndex);
        float lValue = 0.0f;
        if (lChannel.IsValid() && lChannel.Get(&lValue, eEkzFloat))
            return lValue;
    }
    return Record() ? Record()->GetValue() : 0.0f;
}

// The value goes to one place only: with a valid channel the record keeps its old static value,
// and the return below makes sure of that. A negative index goes straight to the record.
void EkzAnimCurveKFCurve::SetValue(float pValue, int pCurveNodeIndex)
{
    if (pCurveNodeIndex >= 0)
    {
        EkzProperty lChannel = RootProperty.GetDstProperty(pCurveNodeIndex);
        if (lChannel.IsValid())
        {
            lChannel.Set(&pValue, eEkzFloat, true);
            return;
        }
    }
    if (Record())
        Record()->SetValue(pValue);
}
