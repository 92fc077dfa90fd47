/*
 * Stores property values in reference-counted cells that carry a type tag, keeps property flags
 * beside a mask of overridden bits, and converts values from one type to another. Get and Set on a
 * cell both run through EkzTypeCopy, which looks the type pair up in a table of accepted
 * conversions and then picks a converter by destination type. Small values lie inside the cell,
 * while larger ones lie in their own allocation or right behind the cell in the same block; Data()
 * hides the difference. A cell starts with a count of 0 and ends when DecRef brings the count back
 * to 0, after which Destroy releases the memory according to where the cell was placed.
 */
#include "ekzsdk/core/ekzpropertydef.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/core/math/ekzvectortypes.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

// ---------------------------------------------------------------------------
// EkzPropertyFlags

EkzPropertyFlags EkzPropertyFlags::Clone(EkzPropertyPage*) const
{
    return EkzPropertyFlags();
}

// Replaces the bits named by pMask, leaves the other data bits alone and marks the masked bits as
// overridden. With data 011, mask 110 and flags 100, the kept part is 001 and the new data is 101.
bool EkzPropertyFlags::SetFlags(EFlags pMask, EFlags pFlags)
{
    mMaskData |= static_cast<EkzUInt32>(pMask);
    mFlagData = (mFlagData & ~static_cast<EkzUInt32>(pMask)) | static_cast<EkzUInt32>(pFlags);
    return true;
}

// Masked bits come from this object and the rest from pInherited. Inherited 0110 with mask 0011
// and data 0001 keeps 0100 from the parent and adds 0001, giving 0101.
EkzPropertyFlags::EFlags EkzPropertyFlags::GetMergedFlags(EFlags pInherited) const
{
    return static_cast<EFlags>((static_cast<EkzUInt32>(pInherited) & ~mMaskData) | mFlagData);
}

// The mask bit is set for both values of pValue, so passing false is an explicit "off" that hides
// an inherited "on"; it does not return the flag to inheriting.
bool EkzPropertyFlags::ModifyFlags(EFlags pFlags, bool pValue)
{
    mMaskData |= static_cast<EkzUInt32>(pFlags);
    if (pValue)
        mFlagData |= static_cast<EkzUInt32>(pFlags);
    else
        mFlagData &= ~static_cast<EkzUInt32>(pFlags);
    return true;
}

// One overridden bit among pFlags is enough for eOverride, so ask about a single flag when the
// answer must be exact.
EkzPropertyFlags::EInheritType EkzPropertyFlags::GetFlagsInheritType(EFlags pFlags) const
{
    return (mMaskData & static_cast<EkzUInt32>(pFlags)) ? eOverride : eInherit;
}

bool EkzPropertyFlags::SetMask(EFlags pFlags)
{
    mMaskData |= static_cast<EkzUInt32>(pFlags);
    return true;
}

bool EkzPropertyFlags::UnsetMask(EFlags pFlags)
{
    mMaskData &= ~static_cast<EkzUInt32>(pFlags);
    return true;
}

// Compares stored data bits only. The masks play no part, so an overridden flag and an inheriting
// one count as equal when their data bits match.
bool EkzPropertyFlags::Equal(const EkzPropertyFlags& pOther, EFlags pFlags) const
{
    const EkzUInt32 lBits = static_cast<EkzUInt32>(pFlags);
    return (mFlagData & lBits) == (pOther.mFlagData & lBits);
}

// ---------------------------------------------------------------------------
// EkzPropertyValue

EkzPropertyValue::EkzPropertyValue() : mRef(0), mPlace(eOwnBlock), mType(eEkzUndefined), mValue(nullptr) {}

// A conversion that Set refuses is not reported from here, which is why CloneAs creates an empty
// cell first and calls Set itself to see the result.
EkzPropertyValue::EkzPropertyValue(const void* pData, EEkzType pType)
    : mRef(0), mPlace(eOwnBlock), mType(pType), mValue(nullptr)
{
    // The destructor hands the same kInlineCapacity to EkzTypeDeallocate, and Data() tests against
    // it too. All three must agree on whether mValue holds the value itself or its address.
    EkzTypeAllocate(pType, mValue, kInlineCapacity);
    // A reference value always starts null.
    if (pData && pType != eEkzReference)
        Set(pData, pType);
}

EkzPropertyValue::~EkzPropertyValue()
{
    // A value kept in the cell's own block goes with the block.
    if (InBlock())
        return;
    EkzTypeDeallocate(GetType(), mValue, kInlineCapacity);
}

// Memory and construction are separate steps so that Destroy can run the destructor and then
// release the block with the call that fits its placement.
EkzPropertyValue* EkzPropertyValue::Create(const void* pData, EEkzType pType)
{
    void* lBlock = EkzMalloc(sizeof(EkzPropertyValue));
    try
    {
        return new (lBlock) EkzPropertyValue(pData, pType);
    }
    catch (...)
    {
        // Nothing else knows of the raw block when the constructor throws, so it is released here
        // before the exception goes on.
        EkzFree(lBlock);
        throw;
    }
}

EkzPropertyValue* EkzPropertyValue::Clone(EkzPropertyPage*) const
{
    return Create(Data(), GetType());
}

// Makes a new cell of this cell's type holding the given data, or returns nullptr when the types
// differ. Enum types count as int on both sides, so an enum cell given an int yields another enum
// cell. The new cell's count is still 0.
EkzPropertyValue* EkzPropertyValue::CloneAs(const void* pData, EEkzType pType) const
{
    const EEkzType lOwn = (GetType() == eEkzEnum || GetType() == eEkzEnumM) ? eEkzInt : GetType();
    const EEkzType lGiven = (pType == eEkzEnum || pType == eEkzEnumM) ? eEkzInt : pType;
    // A reference starts null whatever it is given.
    if (!pData || lOwn != lGiven || GetType() == eEkzReference)
        return nullptr;
    // A number, vector or matrix given in its own type (an enum and an int alike) is its bytes:
    // they go in at once, and what does not fit in the cell lies in the cell's own block, one
    // allocation where a cell and its value would take two.
    if (const size_t lSize = GetPlainSizeAs(pData, pType))
        return CloneAsPlain(pData, lSize);
    // Types that need real construction or assignment, such as strings, take this longer way.
    // Whether Set refuses or throws, the half-made cell is destroyed, so the caller gets a filled
    // cell or none.
    EkzPropertyValue* lValue = Create(nullptr, GetType());
    bool lSet = false;
    try
    {
        lSet = lValue->Set(pData, pType);
    }
    catch (...)
    {
        lValue->Destroy();
        throw;
    }
    if (lSet)
        return lValue;
    lValue->Destroy();
    return nullptr;
}

// A result of 0 means "not a plain byte copy", and CloneAs then falls back to Create and Set.
// Otherwise the result is the size of the cell's own type, ready to be passed on as pSize.
size_t EkzPropertyValue::GetPlainSizeAs(const void* pData, EEkzType pType) const
{
    const EEkzType lType = GetType();
    const EEkzType lOwn = (lType == eEkzEnum || lType == eEkzEnumM) ? eEkzInt : lType;
    const EEkzType lGiven = (pType == eEkzEnum || pType == eEkzEnumM) ? eEkzInt : pType;
    if (!pData || lOwn != lGiven || lType < eEkzChar || lType > eEkzEnum || (pType != lType && lOwn != eEkzInt))
        return 0;
    return EkzTypeSizeOf(lType);
}

// Builds a cell in storage supplied by the caller and copies the value's bytes in without
// conversion. The storage must hold the cell and, when pSize exceeds kInlineCapacity, another
// pSize bytes directly behind it.
EkzPropertyValue* EkzPropertyValue::MakeIn(void* pStorage, const void* pData, size_t pSize, EPlace pPlace) const
{
    EkzPropertyValue* lValue = new (pStorage) EkzPropertyValue();
    lValue->mType = mType;
    // Destroy reads this to choose how the memory is released, so it has to describe where
    // pStorage really came from.
    lValue->mPlace = pPlace;
    void* lData = &lValue->mValue;
    if (pSize > kInlineCapacity)
    {
        // The bytes start right after the cell, and mValue keeps their address with the tag added.
        // The tag tells the destructor that there is no separate allocation to free. It relies on
        // the tag bits being clear in the plain address, since Data() recovers that address by
        // masking them off.
        lData = lValue + 1;
        lValue->mValue = static_cast<unsigned char*>(lData) + kInBlockTag;
    }
    std::memcpy(lData, pData, pSize);
    return lValue;
}

EkzPropertyValue* EkzPropertyValue::CloneAsPlain(const void* pData, size_t pSize) const
{
    return MakeIn(EkzMalloc(CellBytes(pSize)), pData, pSize, eOwnBlock);
}

// Same layout as CloneAsPlain, but the memory belongs to an entry's block, so the cell must not
// free it as a block of its own.
EkzPropertyValue* EkzPropertyValue::CloneAsBesideEntry(void* pStorage, const void* pData, size_t pSize) const
{
    return MakeIn(pStorage, pData, pSize, eBesideEntry);
}

// The size test has to come first: for an inline value mValue holds the value's own bytes, and
// those could look like a tagged address.
bool EkzPropertyValue::InBlock() const
{
    return EkzTypeSizeOf(GetType()) > kInlineCapacity && (reinterpret_cast<std::uintptr_t>(mValue) & kInBlockTag) != 0;
}

// Gives the value's address for all three layouts: inside the cell, in a separate allocation, or
// behind the cell with the tag masked off. Code that needs the value should come through here, as
// mValue itself may be tagged.
const void* EkzPropertyValue::Data() const
{
    if (EkzTypeSizeOf(GetType()) <= kInlineCapacity)
        return &mValue;
    return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(mValue) & ~kInBlockTag);
}

void* EkzPropertyValue::Data()
{
    return const_cast<void*>(static_cast<const EkzPropertyValue*>(this)->Data());
}

// Converts from the cell's type to pType. It returns false when there is no value or the pair is
// not accepted, so pData should not be read without checking the result.
bool EkzPropertyValue::Get(void* pData, EEkzType pType) const
{
    const void* lData = Data();
    return lData && EkzTypeCopy(pData, pType, lData, GetType());
}

bool EkzPropertyValue::Set(const void* pData, EEkzType pType)
{
    void* lData = Data();
    return lData && EkzTypeCopy(lData, GetType(), pData, pType);
}

bool EkzPropertyValue::Equals(const void* pData, EEkzType pType) const
{
    // A type mismatch is mapped to eEkzUndefined so that it lands in the default branch. A stored
    // int 5 compared with a double 5.0 is thus first converted to 5.0 and then compared as a
    // double.
    switch (pType == GetType() ? pType : eEkzUndefined)
    {
    // A plain value read in its own type is a copy of itself: it is compared where it lies.
    case eEkzChar:
    case eEkzUChar:
    case eEkzBool:
    case eEkzShort:
    case eEkzUShort:
    case eEkzInt:
    case eEkzUInt:
    case eEkzEnum:
    case eEkzLongLong:
    case eEkzULongLong:
    case eEkzFloat:
    case eEkzDouble:
    case eEkzDouble2:
    case eEkzDouble3:
    case eEkzDouble4:
    {
        const void* lData = Data();
        return lData && EkzTypeCompare(pData, lData, pType);
    }
    default:
        break;
    }
    // The general path converts into a temporary of the caller's type, so the comparison takes
    // place in pType and not in the stored type. A conversion that is not accepted makes the
    // values unequal.
    EkzTypedValue lTemporary(pType);
    return lTemporary.IsHeld() && Get(lTemporary.Data(), pType) &&
           EkzTypeCompare(pData, lTemporary.Data(), pType);
}

size_t EkzPropertyValue::GetSizeOf() const
{
    return EkzTypeSizeOf(GetType());
}

int EkzPropertyValue::GetComponentCount() const
{
    return EkzTypeComponentCount(GetType());
}

// The count starts at 0, so a reference must have been taken before this is called. The cell may
// be gone on return and must not be touched afterwards.
void EkzPropertyValue::DecRef()
{
    if (--mRef == 0)
        Destroy();
}

void EkzPropertyValue::Destroy()
{
    // Read before the destructor runs, because the members may not be used once the object's
    // lifetime has ended.
    const EPlace lPlace = static_cast<EPlace>(mPlace);
    this->~EkzPropertyValue();
    void* lCell = this;
    switch (lPlace)
    {
    case eOwnBlock:
        EkzFree(lCell);
        break;
    case eBesideEntry:
        // The entry still stands and frees the block when it goes.
        EkzPropertyPage::NoteCellGone(lCell);
        break;
    // With no entry left to release the shared block, the cell does it.
    case eBesideNoEntry:
        EkzPropertyPage::FreeEntryBlock(lCell);
        break;
    }
}

// ---------------------------------------------------------------------------
// Conversion

namespace
{
// Copying bytes works for any alignment and keeps within the aliasing rules, which casting the
// untyped pointer and reading through it would not. Store does the same for writing.
template <typename T> T Load(const void* pData)
{
    T lValue;
    std::memcpy(&lValue, pData, sizeof(T));
    return lValue;
}

template <typename T> void Store(void* pData, T pValue)
{
    std::memcpy(pData, &pValue, sizeof(T));
}

// eEkzEnum and eEkzEnumM are 32-bit integers on both sides.
EEkzType Canonical(EEkzType pType)
{
    return (pType == eEkzEnum || pType == eEkzEnumM) ? eEkzInt : pType;
}

bool IsIntegerType(EEkzType pType)
{
    switch (pType)
    {
    case eEkzChar:
    case eEkzUChar:
    case eEkzShort:
    case eEkzUShort:
    case eEkzUInt:
    case eEkzInt:
    case eEkzLongLong:
    case eEkzULongLong:
        return true;
    default:
        return false;
    }
}

// A bit per (canonical) destination type.
typedef EkzUInt32 TypeSet;

// The shift is defined only for type numbers from 0 to 31. EkzTypeCopy range-checks the
// destination before calling this, and a type numbered 32 or higher would need a wider TypeSet.
constexpr TypeSet Bit(EEkzType pType)
{
    return TypeSet(1) << static_cast<int>(pType);
}

const TypeSet kScalarTargets = Bit(eEkzChar) | Bit(eEkzUChar) | Bit(eEkzShort) | Bit(eEkzUShort) |
                               Bit(eEkzUInt) | Bit(eEkzLongLong) | Bit(eEkzULongLong) | Bit(eEkzHalfFloat) |
                               Bit(eEkzBool) | Bit(eEkzInt) | Bit(eEkzFloat) | Bit(eEkzDouble) |
                               Bit(eEkzDouble2) | Bit(eEkzDouble3) | Bit(eEkzString) | Bit(eEkzBlob);

// The destinations each (canonical) source type converts to.
TypeSet AcceptedTargets(EEkzType pSource)
{
    // This table is the gate for the converters below and has to stay in step with them.
    // ScalarAsFloat has no string case, for instance, and a string source accordingly lists
    // neither float nor half here. The table is not symmetric: int converts to char and short but
    // unsigned int does not, and the 64-bit integers reach double but not float.
    switch (pSource)
    {
    case eEkzChar:
    case eEkzUChar:
    case eEkzBool:
    case eEkzInt:
    case eEkzFloat:
    case eEkzDouble:
        return kScalarTargets;
    case eEkzShort:
        return kScalarTargets & ~(Bit(eEkzChar) | Bit(eEkzUChar));
    case eEkzUShort:
        return kScalarTargets & ~(Bit(eEkzChar) | Bit(eEkzUChar) | Bit(eEkzShort));
    case eEkzUInt:
        return kScalarTargets & ~(Bit(eEkzChar) | Bit(eEkzUChar) | Bit(eEkzShort) | Bit(eEkzUShort));
    case eEkzLongLong:
    case eEkzULongLong:
        return kScalarTargets &
               ~(Bit(eEkzChar) | Bit(eEkzUChar) | Bit(eEkzShort) | Bit(eEkzUShort) | Bit(eEkzFloat));
    case eEkzHalfFloat:
        return Bit(eEkzHalfFloat) | Bit(eEkzFloat) | Bit(eEkzDouble) | Bit(eEkzDouble2) | Bit(eEkzDouble3) |
               Bit(eEkzString) | Bit(eEkzBlob);
    case eEkzDouble2:
        return Bit(eEkzDouble) | Bit(eEkzDouble2) | Bit(eEkzString) | Bit(eEkzBlob);
    case eEkzDouble3:
    case eEkzDouble4:
        return Bit(eEkzDouble) | Bit(eEkzDouble3) | Bit(eEkzDouble4) | Bit(eEkzString) | Bit(eEkzBlob);
    case eEkzDouble4x4:
        return Bit(eEkzDouble) | Bit(eEkzDouble4x4) | Bit(eEkzString) | Bit(eEkzBlob);
    case eEkzString:
        return Bit(eEkzChar) | Bit(eEkzUChar) | Bit(eEkzShort) | Bit(eEkzUShort) | Bit(eEkzUInt) |
               Bit(eEkzLongLong) | Bit(eEkzULongLong) | Bit(eEkzBool) | Bit(eEkzInt) | Bit(eEkzDouble) |
               Bit(eEkzString) | Bit(eEkzBlob) | Bit(eEkzDateTime);
    case eEkzTime:
        return Bit(eEkzDouble) | Bit(eEkzString) | Bit(eEkzTime) | Bit(eEkzBlob);
    case eEkzBlob:
        return Bit(eEkzString) | Bit(eEkzBlob);
    case eEkzDistance:
        return Bit(eEkzHalfFloat) | Bit(eEkzFloat) | Bit(eEkzDouble) | Bit(eEkzString) | Bit(eEkzDistance);
    case eEkzDateTime:
        return Bit(eEkzString) | Bit(eEkzDateTime);
    default:
        return 0; // eEkzUndefined, eEkzReference and the values that name no type
    }
}

// An integer source as the 64 bits its own signedness extends it to.
EkzUInt64 IntegerBits(const void* pSrc, EEkzType pType)
{
    // Signed types are extended with their sign and unsigned ones with zeros. A char of -1 becomes
    // 64 one-bits while an unsigned char of 255 stays 255, so storing them as short gives -1 and
    // 255.
    switch (pType)
    {
    case eEkzChar:
        return static_cast<EkzUInt64>(static_cast<EkzInt64>(Load<EkzInt8>(pSrc)));
    case eEkzUChar:
    case eEkzBool:
        return Load<EkzUInt8>(pSrc);
    case eEkzShort:
        return static_cast<EkzUInt64>(static_cast<EkzInt64>(Load<EkzInt16>(pSrc)));
    case eEkzUShort:
        return Load<EkzUInt16>(pSrc);
    case eEkzInt:
        return static_cast<EkzUInt64>(static_cast<EkzInt64>(Load<EkzInt32>(pSrc)));
    case eEkzUInt:
        return Load<EkzUInt32>(pSrc);
    case eEkzLongLong:
    case eEkzULongLong:
        return Load<EkzUInt64>(pSrc);
    default:
        return 0;
    }
}

bool IsSignedInteger(EEkzType pType)
{
    return pType == eEkzChar || pType == eEkzShort || pType == eEkzInt || pType == eEkzLongLong;
}

// A value that does not fit, or a NaN, gives the type's lowest value, as the hardware's
// truncating conversion does, instead of undefined behaviour.
EkzInt64 TruncateToInt64(double pValue)
{
    // The range test is written as a negation so that a NaN, for which both comparisons are false,
    // also takes the early return. The upper bound is exclusive because 2^63 itself does not fit.
    if (!(pValue >= -9223372036854775808.0 && pValue < 9223372036854775808.0))
        return INT64_MIN;
    return static_cast<EkzInt64>(pValue);
}

// The limits apply to the value after its fraction is dropped. -2147483648.9 truncates to
// -2147483648 and still fits, hence the strict comparison with -2147483649.
EkzInt32 TruncateToInt32(double pValue)
{
    if (!(pValue > -2147483649.0 && pValue < 2147483648.0))
        return INT32_MIN;
    return static_cast<EkzInt32>(pValue);
}

// Values from 2^63 up to 2^64 convert directly, and larger ones give the bit pattern of INT64_MIN.
// The rest go through the signed conversion, so -1.0 becomes 64 one-bits and a NaN again gives the
// INT64_MIN pattern.
EkzUInt64 TruncateToUInt64(double pValue)
{
    if (pValue >= 9223372036854775808.0 && pValue < 18446744073709551616.0)
        return static_cast<EkzUInt64>(pValue);
    if (pValue >= 18446744073709551616.0)
        return static_cast<EkzUInt64>(INT64_MIN);
    return static_cast<EkzUInt64>(TruncateToInt64(pValue));
}

double FloatingValue(const void* pSrc, EEkzType pType)
{
    return pType == eEkzFloat ? static_cast<double>(Load<float>(pSrc)) : Load<double>(pSrc);
}

// Text parsed as the destination's own integer type, then widened (sign-extended for the
// signed types) to the 64 bits the store step cuts down again.
template <typename T> EkzUInt64 ParsedIntegerBits(const EkzString& pText)
{
    T lValue;
    // T selects the parser and so the width: "300" for a signed char is already cut to 44 here,
    // before widening.
    EkzTypeCopyStr(lValue, pText);
    return static_cast<EkzUInt64>(static_cast<EkzInt64>(lValue));
}

// The bits an integer destination receives, before they are cut to its width.
bool IntegerTargetBits(EEkzType pDstType, const void* pSrc, EEkzType pSrcType, EkzUInt64& pBits)
{
    if (IsIntegerType(pSrcType) || pSrcType == eEkzBool)
    {
        pBits = IntegerBits(pSrc, pSrcType);
        return true;
    }
    if (pSrcType == eEkzFloat || pSrcType == eEkzDouble)
    {
        // Unsigned int goes through 64 bits because 3000000000.0 would not fit an int32 and would
        // come out as 2147483648. The narrower types go through int32 and lose their upper bits on
        // storing: 300.7 truncates to 300, which leaves 44 in a char.
        const double lValue = FloatingValue(pSrc, pSrcType);
        if (pDstType == eEkzULongLong)
            pBits = TruncateToUInt64(lValue);
        else if (pDstType == eEkzUInt || pDstType == eEkzLongLong)
            pBits = static_cast<EkzUInt64>(TruncateToInt64(lValue));
        else
            pBits = static_cast<EkzUInt64>(static_cast<EkzInt64>(TruncateToInt32(lValue)));
        return true;
    }
    if (pSrcType == eEkzString)
    {
        const EkzString& lText = *static_cast<const EkzString*>(pSrc);
        switch (pDstType)
        {
        case eEkzChar:
            pBits = ParsedIntegerBits<signed char>(lText);
            return true;
        case eEkzUChar:
            pBits = ParsedIntegerBits<unsigned char>(lText);
            return true;
        case eEkzShort:
            pBits = ParsedIntegerBits<short>(lText);
            return true;
        case eEkzUShort:
            pBits = ParsedIntegerBits<unsigned short>(lText);
            return true;
        case eEkzUInt:
            pBits = ParsedIntegerBits<unsigned int>(lText);
            return true;
        case eEkzLongLong:
            pBits = ParsedIntegerBits<long long>(lText);
            return true;
        case eEkzULongLong:
            pBits = ParsedIntegerBits<unsigned long long>(lText);
            return true;
        default:
            pBits = ParsedIntegerBits<int>(lText);
            return true;
        }
    }
    return false;
}

// Signed and unsigned types of one width share a case, as only the low bits are kept. An int of -1
// stored as unsigned short reads back as 65535.
void StoreIntegerBits(void* pDst, EEkzType pDstType, EkzUInt64 pBits)
{
    switch (pDstType)
    {
    case eEkzChar:
    case eEkzUChar:
        Store<EkzUInt8>(pDst, static_cast<EkzUInt8>(pBits));
        break;
    case eEkzShort:
    case eEkzUShort:
        Store<EkzUInt16>(pDst, static_cast<EkzUInt16>(pBits));
        break;
    case eEkzLongLong:
    case eEkzULongLong:
        Store<EkzUInt64>(pDst, pBits);
        break;
    default:
        Store<EkzUInt32>(pDst, static_cast<EkzUInt32>(pBits));
        break;
    }
}

// A scalar source (integer, bool, half, float or double) as a double.
double ScalarAsDouble(const void* pSrc, EEkzType pType)
{
    switch (pType)
    {
    case eEkzHalfFloat:
        return static_cast<double>(EkzHalfFloat::HFtoF(Load<EkzUInt16>(pSrc)));
    case eEkzFloat:
        return static_cast<double>(Load<float>(pSrc));
    case eEkzDouble:
        return Load<double>(pSrc);
    default:
    {
        // The signedness must be restored before the conversion. An int of -1 arrives as 64
        // one-bits, which read as unsigned would give about 1.8e19.
        const EkzUInt64 lBits = IntegerBits(pSrc, pType);
        return IsSignedInteger(pType) ? static_cast<double>(static_cast<EkzInt64>(lBits))
                                      : static_cast<double>(lBits);
    }
    }
}

// A scalar source as a float: integers straight to float, so that no double rounding occurs.
float ScalarAsFloat(const void* pSrc, EEkzType pType)
{
    switch (pType)
    {
    case eEkzHalfFloat:
        return EkzHalfFloat::HFtoF(Load<EkzUInt16>(pSrc));
    case eEkzFloat:
        return Load<float>(pSrc);
    case eEkzDouble:
        return static_cast<float>(Load<double>(pSrc));
    // Numeric targets take internalValue(), here and in StoreDouble, while TextOf writes value()
    // followed by the unit name.
    case eEkzDistance:
        return static_cast<const EkzDistance*>(pSrc)->internalValue();
    default:
    {
        const EkzUInt64 lBits = IntegerBits(pSrc, pType);
        return IsSignedInteger(pType) ? static_cast<float>(static_cast<EkzInt64>(lBits))
                                      : static_cast<float>(lBits);
    }
    }
}

// Puts a comma without a space between components and none at either end; a count of 0 gives an
// empty string.
EkzString JoinComponents(const double* pComponents, int pCount)
{
    EkzString lText;
    for (int i = 0; i < pCount; ++i)
    {
        if (i > 0)
            lText += ',';
        lText += EkzString(pComponents[i]);
    }
    return lText;
}

EkzString TextOf(const void* pSrc, EEkzType pType)
{
    switch (pType)
    {
    // These spellings match the bool parser, which accepts exactly "true", so a bool survives the
    // trip through text.
    case eEkzBool:
        return EkzString(Load<EkzUInt8>(pSrc) ? "true" : "false");
    case eEkzUInt:
    {
        // All of its digits, like the 64-bit values; "-1"-style text still reads back.
        char lText[16];
        EKZSDK_sprintf(lText, sizeof(lText), "%u", Load<unsigned int>(pSrc));
        return EkzString(lText);
    }
    case eEkzLongLong:
    {
        // The longest 64-bit text is 20 characters, sign included, plus the terminator, so 32
        // bytes are enough.
        char lText[32];
        EKZSDK_sprintf(lText, sizeof(lText), "%lld", Load<long long>(pSrc));
        return EkzString(lText);
    }
    case eEkzULongLong:
    {
        char lText[32];
        EKZSDK_sprintf(lText, sizeof(lText), "%llu", Load<unsigned long long>(pSrc));
        return EkzString(lText);
    }
    case eEkzHalfFloat:
    case eEkzFloat:
        return EkzString(ScalarAsFloat(pSrc, pType));
    case eEkzDouble:
        return EkzString(Load<double>(pSrc));
    case eEkzDouble2:
    case eEkzDouble3:
    case eEkzDouble4:
    {
        double lComponents[4];
        const int lCount = EkzTypeComponentCount(pType);
        std::memcpy(lComponents, pSrc, sizeof(double) * lCount);
        return JoinComponents(lComponents, lCount);
    }
    case eEkzDouble4x4:
    {
        double lRow[4];
        std::memcpy(lRow, pSrc, sizeof(lRow));
        return JoinComponents(lRow, 4);
    }
    case eEkzString:
        return *static_cast<const EkzString*>(pSrc);
    case eEkzTime:
    {
        char lText[128];
        const EkzUShort lSize = sizeof(lText);
        EkzTime(Load<EkzLongLong>(pSrc))
            .GetTimeString(lText, lSize, 5, EkzTime::eDefaultMode, EkzTime::eDefaultProtocol);
        return EkzString(lText);
    }
    // A fixed marker stands in for the contents. Converting a blob to text and back therefore
    // yields the marker's six characters, not the original bytes.
    case eEkzBlob:
        return EkzString("<blob>");
    case eEkzDistance:
    {
        const EkzDistance& lDistance = *static_cast<const EkzDistance*>(pSrc);
        return EkzString(lDistance.value()) + " " + lDistance.unitName();
    }
    case eEkzDateTime:
        return static_cast<const EkzDateTime*>(pSrc)->toString();
    default:
        // The other integers fit an int.
        return EkzString(static_cast<int>(static_cast<EkzInt32>(IntegerBits(pSrc, pType))));
    }
}

void AssignRawBytes(void* pDst, const void* pSrc, EEkzType pType)
{
    EkzBlob& lBlob = *static_cast<EkzBlob*>(pDst);
    switch (pType)
    {
    case eEkzString:
    {
        const EkzString& lText = *static_cast<const EkzString*>(pSrc);
        lBlob.Assign(lText.Buffer(), static_cast<int>(lText.GetLen()));
        break;
    }
    case eEkzBlob:
        lBlob = *static_cast<const EkzBlob*>(pSrc);
        break;
    // The value's memory is copied as it stands, in the machine's own byte order, so an int gives
    // a blob of four bytes. Class types other than string and blob must not get here, since their
    // raw bytes need not stand for their value; the table offers no blob target for distance or
    // date-time.
    default:
        lBlob.Assign(pSrc, static_cast<int>(EkzTypeSizeOf(pType)));
        break;
    }
}

// Reduces any accepted source to one double. Vectors lose all but their first component, and types
// with their own notion of a number, such as time and distance, are asked for it.
void StoreDouble(void* pDst, const void* pSrc, EEkzType pType)
{
    double lValue;
    switch (pType)
    {
    case eEkzDouble2:
    case eEkzDouble3:
    case eEkzDouble4:
    case eEkzDouble4x4:
        lValue = Load<double>(pSrc); // the first component; (0, 0) for the matrix
        break;
    case eEkzTime:
        lValue = EkzTime(Load<EkzLongLong>(pSrc)).GetSecondDouble();
        break;
    case eEkzDistance:
        lValue = static_cast<double>(static_cast<const EkzDistance*>(pSrc)->internalValue());
        break;
    case eEkzString:
        EkzTypeCopyStr(lValue, *static_cast<const EkzString*>(pSrc));
        break;
    default:
        lValue = ScalarAsDouble(pSrc, pType);
        break;
    }
    Store<double>(pDst, lValue);
}

// Writes the first pCount components of pDst from the source.
void StoreVector(void* pDst, int pCount, const void* pSrc, EEkzType pType)
{
    // A scalar fills every component, so an int 5 written to a three-component vector gives (5, 5,
    // 5). A vector source must have at least pCount components, which the accepted pairs and the
    // counts passed by EkzTypeCopy ensure. Going through the local array means the source is fully
    // read before the destination is written, so the two may overlap.
    double lComponents[4];
    if (pType == eEkzDouble2 || pType == eEkzDouble3 || pType == eEkzDouble4)
        std::memcpy(lComponents, pSrc, sizeof(double) * pCount);
    else
    {
        const double lValue = ScalarAsDouble(pSrc, pType);
        for (int i = 0; i < pCount; ++i)
            lComponents[i] = lValue;
    }
    std::memcpy(pDst, lComponents, sizeof(double) * pCount);
}
} // namespace

// Central conversion. A pair that is not accepted returns false before pDst is written. Neither
// pointer is checked for null. For string, blob, distance and date-time targets pDst must already
// be a constructed object, because the value is assigned to it and not built in place.
bool EkzTypeCopy(void* pDst, EEkzType pDstType, const void* pSrc, EEkzType pSrcType)
{
    // A number, vector or matrix into its own type is a copy of its bytes: no conversion is chosen.
    if (pDstType == pSrcType && pDstType >= eEkzChar && pDstType <= eEkzEnum)
    {
        std::memmove(pDst, pSrc, EkzTypeSizeOf(pDstType));
        return true;
    }
    // From here on enum types are treated as int, so the converters need no enum cases.
    const EEkzType lSrc = Canonical(pSrcType);
    const EEkzType lDst = Canonical(pDstType);
    // The range check must stay ahead of Bit(lDst), which would otherwise shift by an arbitrary
    // amount.
    if (lDst <= eEkzUndefined || lDst >= eEkzTypeCount || !(AcceptedTargets(lSrc) & Bit(lDst)))
        return false;

    switch (lDst)
    {
    case eEkzChar:
    case eEkzUChar:
    case eEkzShort:
    case eEkzUShort:
    case eEkzUInt:
    case eEkzInt:
    case eEkzLongLong:
    case eEkzULongLong:
    {
        // All integer targets pass through one 64-bit form: the source is widened here, then cut
        // to the destination's width on storing.
        EkzUInt64 lBits = 0;
        if (!IntegerTargetBits(lDst, pSrc, lSrc, lBits))
            return false;
        StoreIntegerBits(pDst, lDst, lBits);
        return true;
    }
    case eEkzBool:
    {
        bool lValue;
        if (lSrc == eEkzString)
            EkzTypeCopyStr(lValue, *static_cast<const EkzString*>(pSrc));
        else if (lSrc == eEkzFloat || lSrc == eEkzDouble)
            lValue = FloatingValue(pSrc, lSrc) != 0.0; // a NaN counts as non-zero
        else
            lValue = IntegerBits(pSrc, lSrc) != 0;
        Store<bool>(pDst, lValue);
        return true;
    }
    case eEkzHalfFloat:
        Store<EkzUInt16>(pDst, EkzHalfFloat(ScalarAsFloat(pSrc, lSrc)).internal_value());
        return true;
    case eEkzFloat:
        Store<float>(pDst, ScalarAsFloat(pSrc, lSrc));
        return true;
    case eEkzDouble:
        StoreDouble(pDst, pSrc, lSrc);
        return true;
    case eEkzDouble2:
        StoreVector(pDst, 2, pSrc, lSrc);
        return true;
    case eEkzDouble3:
        StoreVector(pDst, 3, pSrc, lSrc);
        return true;
    case eEkzDouble4:
        // From a three-component vector the fourth component keeps its value.
        StoreVector(pDst, lSrc == eEkzDouble3 ? 3 : 4, pSrc, lSrc);
        return true;
    case eEkzDouble4x4:
        std::memmove(pDst, pSrc, sizeof(EkzDouble4x4));
        return true;
    case eEkzTime:
        std::memmove(pDst, pSrc, sizeof(EkzLongLong));
        return true;
    case eEkzDistance:
        *static_cast<EkzDistance*>(pDst) = *static_cast<const EkzDistance*>(pSrc);
        return true;
    case eEkzDateTime:
        // This is the one text conversion that depends on what the text says for its success. The
        // other parsers return true for any text.
        if (lSrc == eEkzString)
            return static_cast<EkzDateTime*>(pDst)->fromString(*static_cast<const EkzString*>(pSrc));
        *static_cast<EkzDateTime*>(pDst) = *static_cast<const EkzDateTime*>(pSrc);
        return true;
    case eEkzString:
        // Text to text goes straight into the target's buffer, with no text made in between.
        if (lSrc == eEkzString)
            *static_cast<EkzString*>(pDst) = *static_cast<const EkzString*>(pSrc);
        else
            *static_cast<EkzString*>(pDst) = TextOf(pSrc, lSrc);
        return true;
    case eEkzBlob:
        AssignRawBytes(pDst, pSrc, lSrc);
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Text parsing

bool EkzTypeCopyStr(double& pDst, const EkzString& pSrc)
{
    // Reads a leading number and ignores what follows, so "12abc" gives 12, and text without a
    // number gives 0. The result is true either way, so callers cannot tell "0" from text that is
    // no number. The numeric overloads below behave alike.
    pDst = std::strtod(pSrc.Buffer(), nullptr);
    return true;
}

// The match is exact and case-sensitive: "True", "1" and " true" all give false.
bool EkzTypeCopyStr(bool& pDst, const EkzString& pSrc)
{
    pDst = std::strcmp(pSrc.Buffer(), "true") == 0;
    return true;
}

// The base is fixed at 10, so "0x10" stops at the x and gives 0.
bool EkzTypeCopyStr(int& pDst, const EkzString& pSrc)
{
    pDst = static_cast<int>(static_cast<EkzUInt32>(std::strtol(pSrc.Buffer(), nullptr, 10)));
    return true;
}

// The low eight bits are kept and then read as signed, so "200" becomes -56.
bool EkzTypeCopyStr(signed char& pDst, const EkzString& pSrc)
{
    pDst = static_cast<signed char>(static_cast<EkzUInt8>(std::strtol(pSrc.Buffer(), nullptr, 10)));
    return true;
}

bool EkzTypeCopyStr(unsigned char& pDst, const EkzString& pSrc)
{
    pDst = static_cast<unsigned char>(std::strtol(pSrc.Buffer(), nullptr, 10));
    return true;
}

bool EkzTypeCopyStr(short& pDst, const EkzString& pSrc)
{
    pDst = static_cast<short>(static_cast<EkzUInt16>(std::strtol(pSrc.Buffer(), nullptr, 10)));
    return true;
}

// Negative text wraps around: "-1" gives 65535.
bool EkzTypeCopyStr(unsigned short& pDst, const EkzString& pSrc)
{
    pDst = static_cast<unsigned short>(std::strtol(pSrc.Buffer(), nullptr, 10));
    return true;
}

// The unsigned parser accepts a minus sign and negates within its own type, so "-1" gives
// 4294967295 after the cut to 32 bits.
bool EkzTypeCopyStr(unsigned int& pDst, const EkzString& pSrc)
{
    pDst = static_cast<unsigned int>(std::strtoul(pSrc.Buffer(), nullptr, 10));
    return true;
}

// Text beyond the 64-bit range is held at the nearest limit by the library, unlike the narrow
// types, which drop upper bits.
bool EkzTypeCopyStr(long long& pDst, const EkzString& pSrc)
{
    pDst = std::strtoll(pSrc.Buffer(), nullptr, 10);
    return true;
}

bool EkzTypeCopyStr(unsigned long long& pDst, const EkzString& pSrc)
{
    pDst = std::strtoull(pSrc.Buffer(), nullptr, 10);
    return true;
}

// The text is read as a double and narrowed in steps, first to float and then to half.
bool EkzTypeCopyStr(EkzHalfFloat& pDst, const EkzString& pSrc)
{
    pDst = EkzHalfFloat(static_cast<float>(std::strtod(pSrc.Buffer(), nullptr)));
    return true;
}
