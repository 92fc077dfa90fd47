/*
 * Implements a set of small value types (a clamped color, a half-float converter, a
 * reference-counted byte buffer, a date-time and a distance with a unit) and the functions that
 * handle values known only by a type code. A table indexed by type code gives each value's size,
 * and that size decides whether EkzTypeAllocate builds the value inside the caller's storage or on
 * the heap with a pointer left in the storage. EkzTypeDeallocate repeats the same test, so both
 * calls need the same type and capacity. EkzTypeCompare takes pointers to the values themselves
 * and picks the comparison by type.
 */
#include "ekzsdk/core/ekzpropertytypes.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

#if defined(_WIN32)
#include <windows.h>
#endif

// ---------------------------------------------------------------------------
// EkzColor

namespace
{
// Colors compare equal when each component differs by at most this much, so equality is not
// transitive: 0, 0.000001 and 0.000002 match only as neighbours.
const double kColorTolerance = 1e-6;

// A NaN passes both tests and is kept, so that IsValid can report it.
double ClampComponent(double pValue)
{
    if (pValue < 0.0)
        return 0.0;
    if (pValue > 1.0)
        return 1.0;
    return pValue;
}

bool IsUnitComponent(double pValue)
{
    // Both comparisons are false for a NaN, so a NaN counts as out of range here although
    // ClampComponent lets it through.
    return pValue >= 0.0 && pValue <= 1.0;
}

bool NearComponent(double pA, double pB)
{
    const double lDiff = pA > pB ? pA - pB : pB - pA;
    return lDiff <= kColorTolerance;
}
} // namespace

EkzColor::EkzColor() : mRed(1.0), mGreen(1.0), mBlue(1.0), mAlpha(1.0) {}

EkzColor::EkzColor(double pRed, double pGreen, double pBlue, double pAlpha)
    : mRed(ClampComponent(pRed)), mGreen(ClampComponent(pGreen)), mBlue(ClampComponent(pBlue)),
      mAlpha(ClampComponent(pAlpha))
{
}

EkzColor::EkzColor(const EkzDouble3& pRGB, double pAlpha)
    : mRed(ClampComponent(pRGB[0])), mGreen(ClampComponent(pRGB[1])), mBlue(ClampComponent(pRGB[2])),
      mAlpha(ClampComponent(pAlpha))
{
}

EkzColor::EkzColor(const EkzDouble4& pRGBA)
    : mRed(ClampComponent(pRGBA[0])), mGreen(ClampComponent(pRGBA[1])), mBlue(ClampComponent(pRGBA[2])),
      mAlpha(ClampComponent(pRGBA[3]))
{
}

EkzColor::EkzColor(const EkzColor& pColor)
    : mRed(pColor.mRed), mGreen(pColor.mGreen), mBlue(pColor.mBlue), mAlpha(pColor.mAlpha)
{
}

void EkzColor::Set(double pRed, double pGreen, double pBlue, double pAlpha)
{
    mRed = ClampComponent(pRed);
    mGreen = ClampComponent(pGreen);
    mBlue = ClampComponent(pBlue);
    mAlpha = ClampComponent(pAlpha);
}

EkzColor& EkzColor::operator=(const EkzColor& pColor)
{
    // Assignment clamps again, while the copy constructor takes the components as they are. The
    // two differ only for a color that was given an out-of-range component through operator[].
    Set(pColor.mRed, pColor.mGreen, pColor.mBlue, pColor.mAlpha);
    return *this;
}

EkzColor& EkzColor::operator=(const EkzDouble3& pRGB)
{
    // Three components carry no alpha, so the present alpha is passed back in and survives.
    Set(pRGB[0], pRGB[1], pRGB[2], mAlpha);
    return *this;
}

EkzColor& EkzColor::operator=(const EkzDouble4& pRGBA)
{
    Set(pRGBA[0], pRGBA[1], pRGBA[2], pRGBA[3]);
    return *this;
}

bool EkzColor::IsValid() const
{
    return IsUnitComponent(mRed) && IsUnitComponent(mGreen) && IsUnitComponent(mBlue) &&
           IsUnitComponent(mAlpha);
}

bool EkzColor::operator==(const EkzColor& pColor) const
{
    return NearComponent(mRed, pColor.mRed) && NearComponent(mGreen, pColor.mGreen) &&
           NearComponent(mBlue, pColor.mBlue) && NearComponent(mAlpha, pColor.mAlpha);
}

// Hands out the member itself, so a value written through the reference is not clamped and IsValid
// may then return false. Any index other than 0, 1 or 2, negative ones included, gives alpha.
double& EkzColor::operator[](int pIndex)
{
    switch (pIndex)
    {
    case 0:
        return mRed;
    case 1:
        return mGreen;
    case 2:
        return mBlue;
    default:
        return mAlpha;
    }
}

const double& EkzColor::operator[](int pIndex) const
{
    // The other overload changes nothing itself, so casting const away only lets both share one
    // index mapping.
    return const_cast<EkzColor*>(this)->operator[](pIndex);
}

// ---------------------------------------------------------------------------
// EkzHalfFloat

EkzUInt16 EkzHalfFloat::FtoHF(const float* pValue)
{
    EkzUInt32 lBits;
    std::memcpy(&lBits, pValue, sizeof(lBits));
    // The sign moves from bit 31 to bit 15, where a half keeps it. Copying the bits with memcpy
    // avoids reading a float through an integer pointer.
    const EkzUInt32 lSign = (lBits >> 16) & 0x8000u;
    const EkzUInt32 lExponent = (lBits >> 23) & 0xFFu;
    const EkzUInt32 lFraction = lBits & 0x7FFFFFu;

    // A float exponent field of 143 means 2 to the 16th, one step beyond the largest half
    // exponent, so these values become infinity. Every NaN collapses to a single payload and keeps
    // its sign.
    if (lExponent >= 143)
    {
        if (lExponent == 255 && lFraction != 0)
            return static_cast<EkzUInt16>(lSign | 0x7FFFu);
        return static_cast<EkzUInt16>(lSign | 0x7C00u);
    }
    // Rebiases the exponent from 127 to 15, hence the 112. For 1.0f the field is 127, which gives
    // 15 << 10 = 0x3C00. The low 13 fraction bits are dropped rather than rounded, so 65535.0f
    // becomes 0x7BFF, which is 65504.
    if (lExponent >= 113)
        return static_cast<EkzUInt16>(lSign | ((lExponent - 112) << 10) | (lFraction >> 13));
    // Too small for a normal half: the implicit leading one is made explicit and shifted into the
    // fraction. With field 103 and fraction 0 the shift is 23, leaving 1, the smallest subnormal.
    if (lExponent >= 103)
        return static_cast<EkzUInt16>(lSign | ((lFraction | 0x800000u) >> (126 - lExponent)));
    // Anything smaller still becomes a zero that keeps its sign.
    return static_cast<EkzUInt16>(lSign);
}

float EkzHalfFloat::HFtoF(EkzUInt16 pValue)
{
    const EkzUInt32 lSign = static_cast<EkzUInt32>(pValue & 0x8000u) << 16;
    const EkzUInt32 lExponent = (pValue >> 10) & 0x1Fu;
    EkzUInt32 lFraction = pValue & 0x3FFu;
    EkzUInt32 lBits;

    // Exponent 31 marks infinity or NaN and must be tested first, since the rebias by 112 would
    // otherwise turn it into the ordinary exponent 143.
    if (lExponent == 31)
        lBits = lSign | (lFraction == 0 ? 0x7F800000u : 0x7FFFFFFFu);
    else if (lExponent != 0)
        lBits = lSign | ((lExponent + 112) << 23) | (lFraction << 13);
    else if (lFraction == 0)
        lBits = lSign;
    else
    {
        // Subnormal: normalise the fraction, lowering the exponent once per shift.
        EkzUInt32 lShifts = 0;
        while ((lFraction & 0x400u) == 0)
        {
            lFraction <<= 1;
            ++lShifts;
        }
        // For input 0x0001 the loop shifts 10 times, so the field is 113 - 10 = 103, which is 2 to
        // the -24th. The mask removes the leading one, which a float leaves implicit.
        lBits = lSign | ((113 - lShifts) << 23) | ((lFraction & 0x3FFu) << 13);
    }
    float lValue;
    std::memcpy(&lValue, &lBits, sizeof(lValue));
    return lValue;
}

// ---------------------------------------------------------------------------
// EkzBlob

EkzBlob::EkzBlob() : mRefCount(nullptr), mData(nullptr), mSize(0) {}

// Reserves pSize bytes without writing to them; the caller fills them through Modify. Zero or a
// negative size leaves the blob empty, with all members null or zero.
EkzBlob::EkzBlob(int pSize) : mRefCount(nullptr), mData(nullptr), mSize(0)
{
    if (pSize <= 0)
        return;
    EkzInt32* lCount = static_cast<EkzInt32*>(EkzMalloc(sizeof(EkzInt32)));
    try
    {
        mData = EkzMalloc(EkzAllocSize(static_cast<size_t>(pSize), 1));
    }
    catch (...)
    {
        // A constructor that throws gets no destructor call, so the counter block has to be freed
        // here.
        EkzFree(lCount);
        throw;
    }
    *lCount = 1;
    mRefCount = lCount;
    mSize = pSize;
}

EkzBlob::EkzBlob(const void* pData, int pSize) : mRefCount(nullptr), mData(nullptr), mSize(0)
{
    if (pSize > 0)
        TakeCopy(pData, pSize);
}

// Shares the buffer and adds one to its count; no bytes are copied until Modify is called on a
// shared blob. An empty blob has no counter to raise.
EkzBlob::EkzBlob(const EkzBlob& pBlob) : mRefCount(pBlob.mRefCount), mData(pBlob.mData), mSize(pBlob.mSize)
{
    if (mRefCount)
        ++*mRefCount;
}

EkzBlob::~EkzBlob()
{
    Release();
}

EkzBlob& EkzBlob::operator=(const EkzBlob& pBlob)
{
    // Without this test, self-assignment would release the share and then copy the emptied members
    // back. Two different blobs on one buffer need no such care, as pBlob's share keeps the count
    // above zero during Release.
    if (this == &pBlob)
        return *this;
    Release();
    mRefCount = pBlob.mRefCount;
    mData = pBlob.mData;
    mSize = pBlob.mSize;
    if (mRefCount)
        ++*mRefCount;
    return *this;
}

void EkzBlob::Assign(const void* pData, int pSize)
{
    // The bytes may be this blob's own: copy them before the old share goes.
    EkzBlob lCopy(pData, pSize);
    // If the copy above throws, this line is not reached and the old contents remain. Adopt needs
    // an empty blob, so Release comes first.
    Release();
    Adopt(lCopy);
}

// Gives a writable pointer after making this blob the only owner of its bytes, or null when it is
// empty. Call it again after the blob has been copied: a pointer kept from before would write into
// the buffer that the copy now shares.
void* EkzBlob::Modify()
{
    if (mRefCount && *mRefCount > 1)
    {
        // Copy before giving up the share, so that running out of memory leaves the
        // blob sharing its bytes instead of emptied.
        EkzBlob lCopy(mData, mSize);
        Release(); // others still hold the buffer
        Adopt(lCopy);
    }
    return mData;
}

void EkzBlob::Clear()
{
    Release();
}

bool EkzBlob::operator==(const EkzBlob& pBlob) const
{
    if (mSize != pBlob.mSize)
        return false;
    // An empty blob has a null mData, so the size test keeps memcmp from being handed null
    // pointers.
    return mSize == 0 || std::memcmp(mData, pBlob.mData, static_cast<size_t>(mSize)) == 0;
}

void EkzBlob::Release()
{
    // The last owner frees both the bytes and the counter. Clearing the members afterwards makes a
    // second Release harmless, so Clear can be followed by the destructor.
    if (mRefCount)
    {
        if (--*mRefCount == 0)
        {
            EkzFree(mData);
            EkzFree(mRefCount);
        }
    }
    mRefCount = nullptr;
    mData = nullptr;
    mSize = 0;
}

// Expects an empty blob; takes over the share of pBlob, which ends empty.
void EkzBlob::Adopt(EkzBlob& pBlob)
{
    // The share moves over, so the count stays as it is. Existing members are overwritten without
    // being released, which is why this blob must be empty on entry.
    mRefCount = pBlob.mRefCount;
    mData = pBlob.mData;
    mSize = pBlob.mSize;
    pBlob.mRefCount = nullptr;
    pBlob.mData = nullptr;
    pBlob.mSize = 0;
}

// Expects an empty blob; makes it the sole owner of a copy of the bytes.
void EkzBlob::TakeCopy(const void* pData, int pSize)
{
    EkzInt32* lCount = static_cast<EkzInt32*>(EkzMalloc(sizeof(EkzInt32)));
    void* lData = nullptr;
    try
    {
        lData = EkzMalloc(EkzAllocSize(static_cast<size_t>(pSize), 1));
    }
    catch (...)
    {
        EkzFree(lCount);
        throw;
    }
    // The members are set only after both allocations have succeeded, so a throw leaves the blob
    // empty. Callers pass a positive size and at least that many readable bytes.
    std::memcpy(lData, pData, static_cast<size_t>(pSize));
    *lCount = 1;
    mRefCount = lCount;
    mData = lData;
    mSize = pSize;
}

// ---------------------------------------------------------------------------
// EkzDateTime

namespace
{
const char* const kDateTimeFormat = "%02d/%02d/%04d %02d:%02d:%02d.%03d";
const size_t kDateTimeTextSize = 25; // a five-digit year gives 24 characters

// Fields keep the low bits of what they are given.
EkzShort Low16(int pValue)
{
    // Going through unsigned types makes the narrowing wrap modulo 65536: 65537 is kept as 1.
    // isValid later sees only the narrowed value.
    return static_cast<EkzShort>(static_cast<EkzUInt16>(static_cast<unsigned>(pValue)));
}

EkzChar Low8(int pValue)
{
    return static_cast<EkzChar>(static_cast<EkzUChar>(static_cast<unsigned>(pValue)));
}
} // namespace

EkzDateTime::EkzDateTime() : mMillisecond(0), mYear(0), mMonth(0), mDay(0), mHour(0), mMinute(0), mSecond(0)
{
}

EkzDateTime::EkzDateTime(int pDay, int pMonth, int pYear, int pHour, int pMinute, int pSecond,
                         int pMillisecond)
    : mMillisecond(Low16(pMillisecond)), mYear(Low16(pYear)), mMonth(Low8(pMonth)), mDay(Low8(pDay)),
      mHour(Low8(pHour)), mMinute(Low8(pMinute)), mSecond(Low8(pSecond))
{
    if (!isValid())
        Clear();
}

void EkzDateTime::setDate(int pDay, int pMonth, int pYear)
{
    mDay = Low8(pDay);
    mMonth = Low8(pMonth);
    mYear = Low16(pYear);
    // An invalid result wipes the time as well as the date.
    if (!isValid())
        Clear();
}

void EkzDateTime::setTime(int pHour, int pMinute, int pSecond, int pMillisecond)
{
    mHour = Low8(pHour);
    mMinute = Low8(pMinute);
    mSecond = Low8(pSecond);
    mMillisecond = Low16(pMillisecond);
    // The date is checked too, so setting a time on an empty object clears it again, because month
    // and day are still 0. Call setDate before setTime.
    if (!isValid())
        Clear();
}

void EkzDateTime::Clear()
{
    mMillisecond = 0;
    mYear = 0;
    mMonth = 0;
    mDay = 0;
    mHour = 0;
    mMinute = 0;
    mSecond = 0;
}

// The month length is not checked: the 31st of February is accepted.
bool EkzDateTime::isValid() const
{
    // Month and day start at 1, so the all-zero state left by Clear is itself invalid. That is how
    // an empty or rejected date-time is recognised. Year 0 is accepted.
    return mMonth >= 1 && mMonth <= 12 && mDay >= 1 && mDay <= 31 && mYear >= 0 && mHour >= 0 &&
           mHour <= 23 && mMinute >= 0 && mMinute <= 59 && mSecond >= 0 && mSecond <= 59 &&
           mMillisecond >= 0 && mMillisecond <= 999;
}

bool EkzDateTime::operator==(const EkzDateTime& pDateTime) const
{
    return mMillisecond == pDateTime.mMillisecond && mYear == pDateTime.mYear && mMonth == pDateTime.mMonth &&
           mDay == pDateTime.mDay && mHour == pDateTime.mHour && mMinute == pDateTime.mMinute &&
           mSecond == pDateTime.mSecond;
}

EkzString EkzDateTime::toString() const
{
    if (!isValid())
        return EkzString();
    char lText[kDateTimeTextSize];
    EKZSDK_sprintf(lText, sizeof(lText), kDateTimeFormat, int(mDay), int(mMonth), int(mYear), int(mHour),
                   int(mMinute), int(mSecond), int(mMillisecond));
    return EkzString(lText);
}

bool EkzDateTime::fromString(const char* pText)
{
    if (!pText)
        return false;
    // Field widths bound every number, so nothing read can overflow an int.
    int lDay, lMonth, lYear, lHour, lMinute, lSecond, lMillisecond;
    // All seven numbers must be read, and text after the milliseconds is ignored. The year takes
    // at most four digits, so for year 12345 the fifth digit is read as the hour, the next
    // separator fails to match and the text is refused. On failure the object keeps its old value.
    if (std::sscanf(pText, "%2d/%2d/%4d %2d:%2d:%2d.%3d", &lDay, &lMonth, &lYear, &lHour, &lMinute, &lSecond,
                    &lMillisecond) != 7)
        return false;
    const EkzDateTime lParsed(lDay, lMonth, lYear, lHour, lMinute, lSecond, lMillisecond);
    if (!lParsed.isValid())
        return false;
    *this = lParsed;
    return true;
}

EkzDateTime EkzDateTime::currentDateTimeGMT()
{
    EkzDateTime lNow;
#if defined(_WIN32)
    SYSTEMTIME lTime;
    GetSystemTime(&lTime);
    // The date has to go first, since setTime on the still empty object would clear it.
    lNow.setDate(lTime.wDay, lTime.wMonth, lTime.wYear);
    lNow.setTime(lTime.wHour, lTime.wMinute, lTime.wSecond, lTime.wMilliseconds);
#else
    const time_t lSeconds = std::time(nullptr);
    struct tm lTime;
    // Greenwich time, as the name says and as on Windows, whatever the process's time zone.
    if (!gmtime_r(&lSeconds, &lTime))
        return lNow;
    // struct tm counts months from 0 and years from 1900, so March 2001 arrives as 2 and 101.
    // std::time gives whole seconds, which leaves the milliseconds at 0.
    lNow.setDate(lTime.tm_mday, lTime.tm_mon + 1, lTime.tm_year + 1900);
    lNow.setTime(lTime.tm_hour, lTime.tm_min, lTime.tm_sec, 0);
#endif
    return lNow;
}

// ---------------------------------------------------------------------------
// EkzDistance

namespace
{
struct DistanceUnitNames
{
    // Rows with fewer than five spellings are padded with null, which FindDistanceUnit skips.
    const char* mNames[5];
    const EkzSystemUnit* mUnit;
};

// Matched row by row, whole text, ignoring ASCII case.
const DistanceUnitNames gsDistanceUnitNames[] = {
    {{"mm", "millimeter", "millimetre", "millimeters", "millimetres"}, &EkzSystemUnit::mm},
    {{"cm", "centimeter", "centimetre", "centimeters", "centimetres"}, &EkzSystemUnit::cm},
    {{"dm", "decimeter", "decimetre", "decimeters", "decimetres"}, &EkzSystemUnit::dm},
    {{"m", "meter", "metre", "meters", "metres"}, &EkzSystemUnit::m},
    {{"km", "kilometer", "kilometre", "kilometers", "kilometres"}, &EkzSystemUnit::km},
    {{"in", "inch", "\"", "inches", nullptr}, &EkzSystemUnit::Inch},
    {{"ft", "foot", "'", "feet", nullptr}, &EkzSystemUnit::Foot},
    {{"yd", "yard", "yards", nullptr, nullptr}, &EkzSystemUnit::Yard},
    {{"mi", "mile", "miles", nullptr, nullptr}, &EkzSystemUnit::Mile},
};

char AsciiLower(char pChar)
{
    return (pChar >= 'A' && pChar <= 'Z') ? static_cast<char>(pChar - 'A' + 'a') : pChar;
}

bool EqualNoAsciiCase(const char* pA, const char* pB)
{
    for (; *pA && *pB; ++pA, ++pB)
    {
        if (AsciiLower(*pA) != AsciiLower(*pB))
            return false;
    }
    // At least one text has ended here, and the result is true only if both have. "m" against "mm"
    // compares the terminator with 'm' and fails.
    return *pA == *pB;
}

const EkzSystemUnit* FindDistanceUnit(const char* pName)
{
    if (!pName)
        return nullptr;
    for (const DistanceUnitNames& lRow : gsDistanceUnitNames)
    {
        for (const char* lName : lRow.mNames)
        {
            if (lName && EqualNoAsciiCase(pName, lName))
                return lRow.mUnit;
        }
    }
    return nullptr;
}
} // namespace

EkzDistance::EkzDistance() : mValue(0.0f), mUnit(1.0, 1.0) {}

EkzDistance::EkzDistance(float pValue, EkzSystemUnit pUnit) : mValue(pValue), mUnit(pUnit) {}

EkzDistance::EkzDistance(float pValue, const char* pUnitName) : mValue(pValue), mUnit(1.0, 1.0)
{
    // A null or unrecognised name raises no error: the value is kept with the unit built from
    // (1.0, 1.0).
    if (const EkzSystemUnit* lUnit = FindDistanceUnit(pUnitName))
        mUnit = *lUnit;
}

EkzDistance::EkzDistance(const EkzDistance& pDistance) : mValue(pDistance.mValue), mUnit(pDistance.mUnit) {}

EkzDistance& EkzDistance::operator=(const EkzDistance& pDistance)
{
    mValue = pDistance.mValue;
    mUnit = pDistance.mUnit;
    return *this;
}

bool EkzDistance::operator==(const EkzDistance& pDistance) const
{
    // Compares what is stored, without converting, so 12 inches and 1 foot are not equal.
    return mValue == pDistance.mValue && mUnit == pDistance.mUnit;
}

EkzString EkzDistance::unitName() const
{
    return mUnit.GetScaleFactorAsString(true);
}

float EkzDistance::internalValue() const
{
    return valueAs(EkzSystemUnit::Inch);
}

float EkzDistance::valueAs(const EkzSystemUnit& pUnit) const
{
    // Multiplies in double and rounds to float once, at the end.
    return static_cast<float>(static_cast<double>(mValue) * mUnit.GetConversionFactorTo(pUnit));
}

// ---------------------------------------------------------------------------
// Per-type services

namespace
{
// These bounds fix the table's length and its index offset. A type added at the end needs a new
// row and a higher kLastType.
const int kFirstType = -17; // eEkzEnumM
const int kLastType = 23;   // eEkzDateTime

struct TypeTraits
{
    // Bytes taken by one value, or 0 for a code that names no type. One byte limits this to 255;
    // the largest entry is 128.
    unsigned char mSize;
    // Count of numeric parts, with 0 for values handled as a whole, such as strings.
    // EkzTypeCompare uses it as the number of doubles to compare.
    unsigned char mComponents;
};

// Indexed by type + 17; the negative values other than eEkzEnumM name no type.
// clang-format off
const TypeTraits gsTypeTraits[kLastType - kFirstType + 1] = {
    {4, 1},                                         // eEkzEnumM
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, // -16 to -11
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},         // -10 to -6
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},         // -5 to -1
    {0, 0},                                         // eEkzUndefined
    {1, 1},                                         // eEkzChar
    {1, 1},                                         // eEkzUChar
    {2, 1},                                         // eEkzShort
    {2, 1},                                         // eEkzUShort
    {4, 1},                                         // eEkzUInt
    {8, 1},                                         // eEkzLongLong
    {8, 1},                                         // eEkzULongLong
    {2, 1},                                         // eEkzHalfFloat
    {1, 1},                                         // eEkzBool
    {4, 1},                                         // eEkzInt
    {4, 1},                                         // eEkzFloat
    {8, 1},                                         // eEkzDouble
    {16, 2},                                        // eEkzDouble2
    {24, 3},                                        // eEkzDouble3
    {32, 4},                                        // eEkzDouble4
    {128, 16},                                      // eEkzDouble4x4
    {4, 1},                                         // eEkzEnum
    {8, 0},                                         // eEkzString
    {8, 0},                                         // eEkzTime
    {8, 0},                                         // eEkzReference
    {24, 0},                                        // eEkzBlob
    {24, 0},                                        // eEkzDistance
    {10, 0},                                        // eEkzDateTime
};
// clang-format on

static_assert(sizeof(EkzString) == 8, "the string value is one pointer");
// The table holds these sizes as plain numbers that decide both how much is allocated and whether
// a value fits in place. A changed class layout therefore has to stop the build here.
static_assert(sizeof(EkzBlob) == 24, "the blob value size is part of the value storage layout");
static_assert(sizeof(EkzDistance) == 24, "the distance value size is part of the value storage layout");
static_assert(sizeof(EkzDateTime) == 10, "the date-time value size is part of the value storage layout");
static_assert(sizeof(EkzDouble4x4) == 128, "sixteen contiguous doubles");

bool IsKnownType(EEkzType pType)
{
    return static_cast<int>(pType) >= kFirstType && static_cast<int>(pType) <= kLastType;
}

// Types that hold a value: eEkzEnumM and eEkzChar to eEkzDateTime.
bool HasValue(EEkzType pType)
{
    return pType == eEkzEnumM || (static_cast<int>(pType) > 0 && static_cast<int>(pType) <= kLastType);
}

// Expects raw memory of at least the type's size. A live string or blob at pPlace would be
// overwritten without being released.
void ConstructZero(EEkzType pType, void* pPlace)
{
    switch (pType)
    {
    case eEkzDouble4x4:
        new (pPlace) EkzDouble4x4();
        break;
    case eEkzString:
        new (pPlace) EkzString();
        break;
    case eEkzBlob:
        new (pPlace) EkzBlob();
        break;
    case eEkzDistance:
        new (pPlace) EkzDistance();
        break;
    case eEkzDateTime:
        new (pPlace) EkzDateTime();
        break;
    default:
        // Plain numbers, enums, times and references all start as zero bytes.
        std::memset(pPlace, 0, EkzTypeSizeOf(pType));
        break;
    }
}

void DestroyValue(EEkzType pType, void* pPlace)
{
    switch (pType)
    {
    case eEkzString:
        static_cast<EkzString*>(pPlace)->~EkzString();
        break;
    case eEkzBlob:
        // Drops this value's share of the buffer; the bytes go only with the last share.
        static_cast<EkzBlob*>(pPlace)->Clear();
        break;
    case eEkzDistance:
        static_cast<EkzDistance*>(pPlace)->~EkzDistance();
        break;
    default:
        // The remaining types own nothing. For a reference only the stored pointer is given up,
        // and the object it points to is left alone.
        break;
    }
}

template <typename T> T Load(const void* pData)
{
    T lValue;
    // Copying the bytes out works for any alignment and breaks no aliasing rule, so pData may
    // point into untyped storage.
    std::memcpy(&lValue, pData, sizeof(T));
    return lValue;
}

template <typename T> bool SameBits(const void* pA, const void* pB)
{
    return Load<T>(pA) == Load<T>(pB);
}

bool SameDoubles(const void* pA, const void* pB, int pCount)
{
    const char* lA = static_cast<const char*>(pA);
    const char* lB = static_cast<const char*>(pB);
    for (int i = 0; i < pCount; ++i)
    {
        if (Load<double>(lA + i * sizeof(double)) != Load<double>(lB + i * sizeof(double)))
            return false;
    }
    return true;
}
} // namespace

size_t EkzTypeSizeOf(EEkzType pType)
{
    return IsKnownType(pType) ? gsTypeTraits[pType - kFirstType].mSize : 0;
}

int EkzTypeComponentCount(EEkzType pType)
{
    return IsKnownType(pType) ? gsTypeTraits[pType - kFirstType].mComponents : 0;
}

void* EkzTypeAllocate(EEkzType pType)
{
    if (!HasValue(pType))
        return nullptr;
    if (pType == eEkzDouble4x4)
        return EkzNew<EkzDouble4x4>();
    void* lBlock = EkzMalloc(EkzTypeSizeOf(pType));
    ConstructZero(pType, lBlock);
    return lBlock;
}

// pStorage plays two parts: the start of pCapacity bytes that hold the value itself, or a pointer
// to a heap block. With a capacity of 8, a double is built in place, while an EkzDouble3 of 24
// bytes goes to the heap.
bool EkzTypeAllocate(EEkzType pType, void*& pStorage, size_t pCapacity)
{
    if (!IsKnownType(pType))
        return false;
    if (pCapacity < EkzTypeSizeOf(pType))
    {
        pStorage = EkzTypeAllocate(pType);
        return pStorage != nullptr;
    }
    // Codes without a value have size 0 and so pass the capacity test; they are refused here with
    // the storage untouched.
    if (!HasValue(pType))
        return false;
    ConstructZero(pType, &pStorage);
    return true;
}

bool EkzTypeDeallocate(EEkzType pType, void* pBlock)
{
    if (!HasValue(pType))
        return false;
    // A null block is accepted and still reported as success, provided the type holds a value.
    if (pBlock)
    {
        DestroyValue(pType, pBlock);
        EkzFree(pBlock);
    }
    return true;
}

bool EkzTypeDeallocate(EEkzType pType, void*& pStorage, size_t pCapacity)
{
    if (!IsKnownType(pType))
        return false;
    // Must come out the same as in EkzTypeAllocate, or the bytes of an in-place value would be
    // taken for a heap pointer. pStorage is not reset, so after this call it still holds the freed
    // address.
    if (pCapacity < EkzTypeSizeOf(pType))
        return EkzTypeDeallocate(pType, pStorage);
    if (!HasValue(pType))
        return false;
    DestroyValue(pType, &pStorage);
    return true;
}

bool EkzTypeCompare(const void* pA, const void* pB, EEkzType pType)
{
    switch (pType)
    {
    case eEkzChar:
    case eEkzUChar:
    case eEkzBool:
        return SameBits<EkzUInt8>(pA, pB);
    case eEkzShort:
    case eEkzUShort:
    case eEkzHalfFloat:
        // Half floats are compared by bit pattern, so 0x0000 and 0x8000, the two zeros, differ
        // while identical NaNs match. The float and double cases below behave the other way round.
        return SameBits<EkzUInt16>(pA, pB);
    case eEkzEnumM:
    case eEkzUInt:
    case eEkzInt:
    case eEkzEnum:
        return SameBits<EkzUInt32>(pA, pB);
    case eEkzLongLong:
    case eEkzULongLong:
    case eEkzTime:
        return SameBits<EkzUInt64>(pA, pB);
    case eEkzFloat:
        return Load<float>(pA) == Load<float>(pB);
    case eEkzDouble:
        return Load<double>(pA) == Load<double>(pB);
    case eEkzDouble2:
    case eEkzDouble3:
    case eEkzDouble4:
    case eEkzDouble4x4:
        return SameDoubles(pA, pB, EkzTypeComponentCount(pType));
    case eEkzString:
        return *static_cast<const EkzString*>(pA) == *static_cast<const EkzString*>(pB);
    case eEkzBlob:
        return *static_cast<const EkzBlob*>(pA) == *static_cast<const EkzBlob*>(pB);
    case eEkzDistance:
        return *static_cast<const EkzDistance*>(pA) == *static_cast<const EkzDistance*>(pB);
    case eEkzDateTime:
        return *static_cast<const EkzDateTime*>(pA) == *static_cast<const EkzDateTime*>(pB);
    default:
        // References always count as changed.
        return false;
    }
}

// ---------------------------------------------------------------------------
// Free helpers

int EKZSDK_sprintf(char* pBuffer, size_t pSize, const char* pFormat, ...)
{
    va_list lArgs;
    va_start(lArgs, pFormat);
    // Returns the length of the full text even when it was cut: with a size of 4, "12345" stores
    // "123" and returns 5. A size of 0 writes nothing and only measures.
    const int lLength = std::vsnprintf(pSize ? pBuffer : nullptr, pSize, pFormat, lArgs);
    va_end(lArgs);
    return lLength;
}

int downcast_to_int(long long pValue)
{
    // A value that does not fit gives 0, not the nearest limit: 2147483648 returns 0, just as a
    // real 0 does.
    if (pValue < -2147483648LL || pValue > 2147483647LL)
        return 0;
    return static_cast<int>(pValue);
}
