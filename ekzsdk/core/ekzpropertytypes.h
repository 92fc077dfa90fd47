#ifndef EKZSDK_CORE_EKZPROPERTYTYPES_H
#define EKZSDK_CORE_EKZPROPERTYTYPES_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzsystemunit.h"
#include "ekzsdk/core/ekztypeids.h"
#include "ekzsdk/core/math/ekzvectortypes.h"

#include <cstddef>

// The colour value of the scene interfaces: four components kept within 0 to 1.
class EkzColor
{
public:
    EkzColor();
    EkzColor(double pRed, double pGreen, double pBlue, double pAlpha = 1.0);
    EkzColor(const EkzDouble3& pRGB, double pAlpha);
    EkzColor(const EkzDouble4& pRGBA);
    // Copies as they are: only assignment clamps.
    EkzColor(const EkzColor& pColor);
    ~EkzColor() {}

    void Set(double pRed, double pGreen, double pBlue, double pAlpha = 1.0);
    EkzColor& operator=(const EkzColor& pColor);
    EkzColor& operator=(const EkzDouble3& pRGB);
    EkzColor& operator=(const EkzDouble4& pRGBA);

    bool IsValid() const;
    bool operator==(const EkzColor& pColor) const;
    bool operator!=(const EkzColor& pColor) const { return !(*this == pColor); }

    // No clamping here; the index must be 0 to 3 (red, green, blue, alpha).
    double& operator[](int pIndex);
    const double& operator[](int pIndex) const;

    double mRed;
    double mGreen;
    double mBlue;
    double mAlpha;
};

// An IEEE 754 binary16 bit pattern. Conversion from float truncates toward zero.
class EkzHalfFloat
{
public:
    EkzHalfFloat() : mValue(0) {}
    EkzHalfFloat(float pValue) : mValue(FtoHF(&pValue)) {}
    // Trivial copies, so that a half float can be stored and read as plain bytes.
    EkzHalfFloat(const EkzHalfFloat& pValue) = default;
    EkzHalfFloat& operator=(const EkzHalfFloat& pValue) = default;

    // Patterns, not numbers: +0 and -0 differ, one NaN pattern equals itself.
    bool operator==(const EkzHalfFloat& pValue) const { return mValue == pValue.mValue; }
    bool operator!=(const EkzHalfFloat& pValue) const { return mValue != pValue.mValue; }

    float value() const { return HFtoF(mValue); }
    EkzUInt16 internal_value() const { return mValue; }

    static EkzUInt16 FtoHF(const float* pValue);
    static float HFtoF(EkzUInt16 pValue);

private:
    EkzUInt16 mValue;
};

// A byte block shared between copies through a reference count; Modify unshares it.
// The count is a plain integer: sharers are used from one thread at a time.
class EkzBlob
{
public:
    EkzBlob();
    explicit EkzBlob(int pSize);
    EkzBlob(const void* pData, int pSize);
    EkzBlob(const EkzBlob& pBlob);
    ~EkzBlob();

    EkzBlob& operator=(const EkzBlob& pBlob);
    void Assign(const void* pData, int pSize);
    void* Modify();
    const void* Access() const { return mData; }
    int Size() const { return mSize; }
    void Clear();

    bool operator==(const EkzBlob& pBlob) const;
    bool operator!=(const EkzBlob& pBlob) const { return !(*this == pBlob); }

private:
    void Release();
    void Adopt(EkzBlob& pBlob);
    void TakeCopy(const void* pData, int pSize);

    EkzInt32* mRefCount;
    void* mData;
    EkzInt32 mSize;
};

// A calendar date with a time of day to the millisecond, no time zone. Always either
// valid or cleared (all fields 0).
class EkzDateTime
{
public:
    EkzDateTime();
    EkzDateTime(int pDay, int pMonth, int pYear, int pHour, int pMinute, int pSecond, int pMillisecond = 0);

    void setDate(int pDay, int pMonth, int pYear);
    void setTime(int pHour, int pMinute, int pSecond, int pMillisecond = 0);
    void Clear();
    bool isValid() const;

    bool operator==(const EkzDateTime& pDateTime) const;
    bool operator!=(const EkzDateTime& pDateTime) const { return !(*this == pDateTime); }

    // "DD/MM/YYYY hh:mm:ss.mmm"; empty when not valid.
    EkzString toString() const;
    bool fromString(const char* pText);

    // Greenwich time (UTC); the millisecond is 0 outside Windows.
    static EkzDateTime currentDateTimeGMT();

private:
    EkzShort mMillisecond;
    EkzShort mYear;
    EkzChar mMonth;
    EkzChar mDay;
    EkzChar mHour;
    EkzChar mMinute;
    EkzChar mSecond;
};

// A length with its unit.
class EkzDistance
{
public:
    EkzDistance();
    EkzDistance(float pValue, EkzSystemUnit pUnit);
    EkzDistance(float pValue, const char* pUnitName);
    EkzDistance(const EkzDistance& pDistance);
    ~EkzDistance() {}
    EkzDistance& operator=(const EkzDistance& pDistance);

    bool operator==(const EkzDistance& pDistance) const;
    bool operator!=(const EkzDistance& pDistance) const { return !(*this == pDistance); }

    EkzString unitName() const;
    EkzSystemUnit unit() const { return mUnit; }
    float value() const { return mValue; }
    // The distance in inches.
    float internalValue() const;
    float valueAs(const EkzSystemUnit& pUnit) const;

private:
    float mValue;
    EkzSystemUnit mUnit;
};

// Services on a value of any storage type, as the property value storage uses them.
size_t EkzTypeSizeOf(EEkzType pType);
int EkzTypeComponentCount(EEkzType pType);
class EkzObject;

// What a reference-typed property designates: an object, or none. It owns nothing, so copying
// or dropping one never touches the object.
class EkzReference
{
public:
    EkzReference(EkzObject* pObject = nullptr) : mObject(pObject) {}
    EkzObject* Get() const { return mObject; }

private:
    EkzObject* mObject;
};

// A new block holding the type's zero value, or null for a type without a value.
void* EkzTypeAllocate(EEkzType pType);
// The zero value in the caller's buffer (pStorage is its first word) when it fits in
// pCapacity bytes, else in a new block whose address goes into the first word.
bool EkzTypeAllocate(EEkzType pType, void*& pStorage, size_t pCapacity);
bool EkzTypeDeallocate(EEkzType pType, void* pBlock);
bool EkzTypeDeallocate(EEkzType pType, void*& pStorage, size_t pCapacity);
// Exact equality; a reference value never compares equal.
bool EkzTypeCompare(const void* pA, const void* pB, EEkzType pType);

// A scratch value of one storage type, starting at the type's zero value: values of up to
// 128 bytes live inside it, larger ones in a block that the destructor gives back.
class EkzTypedValue
{
public:
    explicit EkzTypedValue(EEkzType pType)
        : mType(pType), mHeld(EkzTypeAllocate(pType, mStorage[0], sizeof(mStorage)))
    {
    }
    ~EkzTypedValue()
    {
        if (mHeld)
            EkzTypeDeallocate(mType, mStorage[0], sizeof(mStorage));
    }
    EkzTypedValue(const EkzTypedValue&) = delete;
    EkzTypedValue& operator=(const EkzTypedValue&) = delete;

    // False for a type without a value; Data is then not to be used.
    bool IsHeld() const { return mHeld; }
    void* Data()
    {
        return sizeof(mStorage) < EkzTypeSizeOf(mType) ? mStorage[0] : static_cast<void*>(mStorage);
    }

private:
    EEkzType mType;
    alignas(16) void* mStorage[128 / sizeof(void*)];
    bool mHeld;
};

// printf into a buffer of pSize bytes, never writing more, the zero byte included.
// Returns the length of the complete text, or a negative number on a format failure.
int EKZSDK_sprintf(char* pBuffer, size_t pSize, const char* pFormat, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// The value when it fits a signed 32-bit integer, else 0.
int downcast_to_int(long long pValue);

#endif
