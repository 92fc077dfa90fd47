/*
 * Implements a process-wide table of named value types, together with their text conversion and
 * comparison. The static objects at the end add themselves through the KDataType constructor, and
 * DataTypesAdd sorts the table after each addition so that KDataTypeGet can use a binary search. A
 * type object holds only a description (size, member count, name, base); the values themselves
 * live in the caller's memory and are passed as untyped pointers. Composite values are plain runs
 * of doubles, written as brace lists by one shared pair of helpers.
 */
#include "ekzsdk/scene/animation/kdatatypes.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekztime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// The 47 singletons below fit with three slots to spare. A 51st registration makes the table grow,
// which calls EkzMalloc; during static initialisation that would come before a hook could be
// installed.
const int kInitialSlots = 50;
// Filled during static initialisation, before any allocation hook could be installed.
KDataType* gsInitialSlots[kInitialSlots] = {};

// This must remain the same byte-wise strcmp order that KDataTypeGet searches by, otherwise
// registered names would be missed.
bool NameLess(const KDataType* pA, const KDataType* pB)
{
    return std::strcmp(pA->GetName(), pB->GetName()) < 0;
}

// Copies the formatted text into the caller's buffer, cut to its length.
bool CopyOut(char* pBuffer, int pLength, const char* pText)
{
    // With a length below 1 there is no room even for the terminating zero.
    if (!pBuffer || pLength < 1)
        return false;
    // Cutting counts as success: "12.50" with a pLength of 4 is stored as "12." and the result is
    // still true.
    const size_t lLength = std::min(std::strlen(pText), static_cast<size_t>(pLength - 1));
    std::memcpy(pBuffer, pText, lLength);
    pBuffer[lLength] = '\0';
    return true;
}

// "{a,b,...}" with pCount doubles; members parsed before a failure keep their new values.
bool ParseBraceList(const char* pText, double* pValues, int pCount)
{
    // The brace must be the very first character; leading blanks are refused.
    if (!pText || !pValues || pText[0] != '{')
        return false;
    const char* lCursor = pText;
    for (int i = 0; i < pCount; ++i)
    {
        char* lEnd = nullptr;
        // The + 1 steps over the separator the cursor stands on: the opening brace for the first
        // member, a comma afterwards. For "{1,2,3}" the cursor rests on '{', then on each ',' and
        // finally on '}'. strtod skips blanks before a number, but a blank after one fails the
        // separator test.
        const double lValue = std::strtod(lCursor + 1, &lEnd);
        // strtod leaves the end at its start when it finds no number, as in "{1,,3}".
        if (lEnd == lCursor + 1)
            return false;
        pValues[i] = lValue;
        lCursor = lEnd;
        if (i + 1 < pCount && *lCursor != ',')
            return false;
    }
    // The list must close right after the last member, so a fourth number in a three-member list
    // fails. Text after the brace is not looked at.
    return *lCursor == '}';
}

bool FormatBraceList(char* pBuffer, int pLength, const double* pValues, int pCount)
{
    if (!pValues)
        return false;
    // 16 members of at most a few hundred characters each.
    char lText[16 * 330 + 4];
    // A double printed with two decimals takes at most 313 characters (sign, 309 digits, point,
    // two decimals), so 330 for each member also covers its separator.
    int lUsed = 0;
    lText[lUsed++] = '{';
    for (int i = 0; i < pCount; ++i)
    {
        // Each number is printed with the character that follows it, so the last one closes the
        // list: 1, 2.5 and 0 become "{1.00,2.50,0.00}". Digits beyond the second decimal are lost
        // when the text is read back.
        const int lWritten = std::snprintf(lText + lUsed, sizeof(lText) - static_cast<size_t>(lUsed),
                                           i + 1 < pCount ? "%.2f," : "%.2f}", pValues[i]);
        // snprintf returns the length it wanted, without the terminating zero; a total equal to
        // the buffer size therefore already means cut text.
        if (lWritten < 0 || lUsed + lWritten >= static_cast<int>(sizeof(lText)))
            return false;
        lUsed += lWritten;
    }
    // A short buffer receives the start of the list without its closing brace, which
    // ParseBraceList would refuse.
    return CopyOut(pBuffer, pLength, lText);
}

const char* NameAt(const char* const* pNames, int pCount, int pIndex)
{
    // An index out of range gives "?", whereas types that keep the base GetMemberName return null
    // for every index.
    return pIndex >= 0 && pIndex < pCount ? pNames[pIndex] : "?";
}
} // namespace

// A constant initialiser sets this pointer before any constructor runs, so the singletons can
// register while the program is still loading.
KDataType** KDataType::smDataTypes = gsInitialSlots;
int KDataType::smDataTypesCount = 0;
int KDataType::smDataTypesCapacity = kInitialSlots;

// A type starts as its own base with no size or members; the derived constructors fill these in
// through Describe.
KDataType::KDataType(const char* pName, bool pRegister)
    : mValueSize(0), mMemberCount(0), mName(pName ? pName : ""), mBaseDataType(this)
{
    // Registration happens before the derived constructors have run, so at this point only the
    // name may be relied on. DataTypesAdd needs no more than that for its lookup and sort.
    if (pRegister)
        DataTypesAdd(this);
}

// The base conversions refuse everything, so a type without overrides reports failure and leaves
// the value untouched.
bool KDataType::Init(void*)
{
    return false;
}

bool KDataType::Set(const char*, void*)
{
    return false;
}

bool KDataType::Get(char*, int, void*)
{
    return false;
}

const char* KDataType::GetMemberName(int)
{
    return nullptr;
}

KDataType* KDataType::DataTypesAdd(KDataType* pType)
{
    if (!pType)
        return nullptr;
    // The lookup must come before the insertion, or it could find pType itself instead of an
    // earlier type of that name.
    KDataType* lFound = KDataTypeGet(pType->GetName());
    if (smDataTypesCount == smDataTypesCapacity)
    {
        // Doubling takes the table from 50 to 100 slots, then to 200, so growth becomes rarer as
        // types are added.
        const int lCapacity = smDataTypesCapacity * 2;
        KDataType** lSlots = static_cast<KDataType**>(
            EkzMalloc(EkzAllocSize(static_cast<size_t>(lCapacity), sizeof(KDataType*))));
        std::copy(smDataTypes, smDataTypes + smDataTypesCount, lSlots);
        // The first table is a static array and must not go to EkzFree; only tables allocated by
        // an earlier growth may.
        if (smDataTypes != gsInitialSlots)
            EkzFree(smDataTypes);
        smDataTypes = lSlots;
        smDataTypesCapacity = lCapacity;
    }
    smDataTypes[smDataTypesCount++] = pType;
    // Being stable, the sort keeps types of equal name in the order they were registered.
    std::stable_sort(smDataTypes, smDataTypes + smDataTypesCount, NameLess);
    return lFound;
}

int KDataTypeGetCount()
{
    return KDataType::smDataTypesCount;
}

// Indices follow name order, not registration order, and can shift with each addition; keep the
// type pointer rather than its index.
KDataType* KDataTypeGet(int pIndex)
{
    if (pIndex < 0 || pIndex >= KDataType::smDataTypesCount)
        return nullptr;
    return KDataType::smDataTypes[pIndex];
}

KDataType* KDataTypeGet(const char* pName)
{
    if (!pName)
        return nullptr;
    // The action type is registered as "Action", so a search for this second name would not find
    // it. The alias is answered before the table is consulted.
    if (std::strcmp(pName, "Trigger") == 0)
        return KDataTypeAction::DataType;
    // The candidates are the half-open range from lLow up to but not including lHigh. Each miss
    // drops the middle slot as well, so the range shrinks until it is empty; with 47 types the
    // first probe is slot 23. Among equal names, the result is whichever one a probe meets first.
    int lLow = 0;
    int lHigh = KDataType::smDataTypesCount;
    while (lLow < lHigh)
    {
        const int lMiddle = (lLow + lHigh) / 2;
        const int lOrder = std::strcmp(pName, KDataType::smDataTypes[lMiddle]->GetName());
        if (lOrder == 0)
            return KDataType::smDataTypes[lMiddle];
        if (lOrder < 0)
            lHigh = lMiddle;
        else
            lLow = lMiddle + 1;
    }
    return nullptr;
}

bool KDataType::IsOrdinal() const
{
    const KDataType* lSelf = this;
    // The test is by identity with these six singletons. Another instance of the same class, or
    // one with the same name, is not ordinal.
    return lSelf == KDataTypeBool::DataType || lSelf == KDataTypeAction::DataType ||
           lSelf == KDataTypeInteger::DataType || lSelf == KDataTypeEnum::DataType ||
           lSelf == KDataTypeCameraIndex::DataType || lSelf == KDataTypeVisibility::DataType;
}

KDataType* KDataType::GetMemberDataType() const
{
    // Kinds such as integer or colour also report the number type, because their members are
    // stored as doubles.
    return this == KDataTypeTime::DataType ? KDataTypeTime::DataType : KDataTypeNumber::DataType;
}

bool KDataType::IsEqual(const void* pA, const void* pB, double pTolerance) const
{
    // Two nulls are equal; a null and a value are not.
    if (!pA || !pB)
        return pA == pB;
    // Time has no double members to compare, so its bytes must match exactly and pTolerance plays
    // no part.
    if (this == KDataTypeTime::DataType || mMemberCount == 0)
        return std::memcmp(pA, pB, static_cast<size_t>(mValueSize)) == 0;
    for (int i = 0; i < mMemberCount; ++i)
    {
        double lA;
        double lB;
        // Copying the bytes out avoids assuming that the caller's untyped memory is aligned for a
        // double.
        std::memcpy(&lA, static_cast<const char*>(pA) + i * sizeof(double), sizeof(double));
        std::memcpy(&lB, static_cast<const char*>(pB) + i * sizeof(double), sizeof(double));
        // The tolerance applies to each member separately and is inclusive: with 0.5, the values
        // 1.0 and 1.5 are equal.
        if (std::fabs(lA - lB) > pTolerance)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Root kinds

KDataTypeNumber::KDataTypeNumber(const char* pName, bool pRegister) : KDataType(pName, pRegister)
{
    // A root kind names itself as base. For a derived kind this runs first, and its own
    // constructor then reads the size and count back and replaces the base.
    Describe(8, 1, this);
}

bool KDataTypeNumber::Init(void* pValue)
{
    if (!pValue)
        return false;
    *static_cast<double*>(pValue) = 0.0;
    return true;
}

bool KDataTypeNumber::Set(const char* pText, void* pValue)
{
    // Only null pointers fail. Text that is not a number stores 0 and trailing text is ignored, so
    // "12abc" stores 12; both return true.
    if (!pText || !pValue)
        return false;
    *static_cast<double*>(pValue) = std::strtod(pText, nullptr);
    return true;
}

bool KDataTypeNumber::Get(char* pBuffer, int pLength, void* pValue)
{
    if (!pValue)
        return false;
    char lText[330];
    std::snprintf(lText, sizeof(lText), "%.2f", *static_cast<double*>(pValue));
    return CopyOut(pBuffer, pLength, lText);
}

KDataTypeTime::KDataTypeTime(const char* pName, bool pRegister) : KDataType(pName, pRegister)
{
    // Eight bytes but zero members: a time is not a run of doubles, and the zero count sends
    // IsEqual to its byte comparison.
    Describe(8, 0, this);
}

bool KDataTypeTime::Init(void* pValue)
{
    if (!pValue)
        return false;
    *static_cast<EkzTime*>(pValue) = EkzTime(0);
    return true;
}

bool KDataTypeTime::Set(const char* pText, void* pValue)
{
    if (!pText || !pValue)
        return false;
    // The outcome of the parsing is not reported; the result is true for any text that is not
    // null.
    static_cast<EkzTime*>(pValue)->SetTimeString(pText, EkzTime::eDefaultMode, EkzTime::eDefaultProtocol);
    return true;
}

bool KDataTypeTime::Get(char* pBuffer, int pLength, void* pValue)
{
    if (!pBuffer || pLength < 1 || !pValue)
        return false;
    // The time text is made at full length, then cut to the caller's buffer.
    char lText[128];
    static_cast<EkzTime*>(pValue)->GetTimeString(lText, sizeof(lText), 5, EkzTime::eDefaultMode,
                                                 EkzTime::eDefaultProtocol);
    // Guarantees a terminating zero inside the array, because CopyOut measures the text with
    // strlen.
    lText[sizeof(lText) - 1] = '\0';
    return CopyOut(pBuffer, pLength, lText);
}

const char* KDataTypeTime::GetMemberName(int)
{
    return "?";
}

KDataTypeVector::KDataTypeVector(const char* pName, bool pRegister) : KDataType(pName, pRegister)
{
    // Three doubles of 8 bytes each; the size and the member count must change together, since
    // IsEqual steps through the value by the count.
    Describe(24, 3, this);
}

bool KDataTypeVector::Init(void* pValue)
{
    if (!pValue)
        return false;
    std::fill_n(static_cast<double*>(pValue), 3, 0.0);
    return true;
}

bool KDataTypeVector::Set(const char* pText, void* pValue)
{
    // Null pointers are refused by the helper. After a failure the leading members may already be
    // new, so a caller that needs all or nothing should parse into a copy.
    return ParseBraceList(pText, static_cast<double*>(pValue), 3);
}

bool KDataTypeVector::Get(char* pBuffer, int pLength, void* pValue)
{
    return FormatBraceList(pBuffer, pLength, static_cast<const double*>(pValue), 3);
}

const char* KDataTypeVector::GetMemberName(int pIndex)
{
    static const char* const sNames[] = {"x", "y", "z"};
    return NameAt(sNames, 3, pIndex);
}

KDataTypeVector4::KDataTypeVector4(const char* pName, bool pRegister) : KDataType(pName, pRegister)
{
    Describe(32, 4, this);
}

bool KDataTypeVector4::Init(void* pValue)
{
    if (!pValue)
        return false;
    std::fill_n(static_cast<double*>(pValue), 4, 0.0);
    return true;
}

bool KDataTypeVector4::Set(const char* pText, void* pValue)
{
    return ParseBraceList(pText, static_cast<double*>(pValue), 4);
}

bool KDataTypeVector4::Get(char* pBuffer, int pLength, void* pValue)
{
    return FormatBraceList(pBuffer, pLength, static_cast<const double*>(pValue), 4);
}

const char* KDataTypeVector4::GetMemberName(int pIndex)
{
    static const char* const sNames[] = {"x", "y", "z", "w"};
    return NameAt(sNames, 4, pIndex);
}

KDataTypeMatrix::KDataTypeMatrix(const char* pName, bool pRegister) : KDataType(pName, pRegister)
{
    Describe(128, 16, this);
}

bool KDataTypeMatrix::Init(void* pValue)
{
    if (!pValue)
        return false;
    // The starting value is all zeros, not an identity matrix.
    std::fill_n(static_cast<double*>(pValue), 16, 0.0);
    return true;
}

bool KDataTypeMatrix::Set(const char* pText, void* pValue)
{
    return ParseBraceList(pText, static_cast<double*>(pValue), 16);
}

bool KDataTypeMatrix::Get(char* pBuffer, int pLength, void* pValue)
{
    return FormatBraceList(pBuffer, pLength, static_cast<const double*>(pValue), 16);
}

// ---------------------------------------------------------------------------------------------
// Kinds of the root types

#define KDATATYPE_KIND_BODY(Class, Base)                                                                     \
    Class::Class(const char* pName, bool pRegister) : Base(pName, pRegister)                                 \
    {                                                                                                        \
        Describe(SizeOf(), GetMemberCount(), Base::DataType);                                                \
    }
// The limit is the number of names listed, not the member count: the two UV kinds inherit three
// members from the vector but name two, so index 2 gives "?".
#define KDATATYPE_NAMES(Class, ...)                                                                          \
    const char* Class::GetMemberName(int pIndex)                                                             \
    {                                                                                                        \
        static const char* const sNames[] = {__VA_ARGS__};                                                   \
        return NameAt(sNames, static_cast<int>(sizeof(sNames) / sizeof(sNames[0])), pIndex);                 \
    }

// Each kind takes its size and member count from what the root constructor has just described,
// then records the root singleton as base. KDataTypeColor, for example, ends with 24 bytes, 3
// members and KDataTypeVector::DataType as its base.
KDATATYPE_KIND_BODY(KDataTypeReal, KDataTypeNumber)
KDATATYPE_KIND_BODY(KDataTypeInteger, KDataTypeNumber)
KDATATYPE_KIND_BODY(KDataTypeFloat, KDataTypeNumber)
KDATATYPE_KIND_BODY(KDataTypeAction, KDataTypeNumber)
KDATATYPE_KIND_BODY(KDataTypeIntensity, KDataTypeNumber)
KDATATYPE_KIND_BODY(KDataTypeConeAngle, KDataTypeNumber)
KDATATYPE_KIND_BODY(KDataTypeFog, KDataTypeNumber)
KDATATYPE_KIND_BODY(KDataTypeShape, KDataTypeNumber)
KDATATYPE_KIND_BODY(KDataTypeFieldOfView, KDataTypeNumber)
KDATATYPE_KIND_BODY(KDataTypeFieldOfViewX, KDataTypeNumber)
KDATATYPE_KIND_BODY(KDataTypeFieldOfViewY, KDataTypeNumber)
KDATATYPE_KIND_BODY(KDataTypeOpticalCenterX, KDataTypeNumber)
KDATATYPE_KIND_BODY(KDataTypeOpticalCenterY, KDataTypeNumber)
KDATATYPE_KIND_BODY(KDataTypeRoll, KDataTypeNumber)
KDATATYPE_KIND_BODY(KDataTypeCameraIndex, KDataTypeNumber)
KDATATYPE_KIND_BODY(KDataTypeTimeWarp, KDataTypeNumber)
KDATATYPE_KIND_BODY(KDataTypeVisibility, KDataTypeNumber)
KDATATYPE_KIND_BODY(KDataTypeBool, KDataTypeNumber)
KDATATYPE_KIND_BODY(KDataTypeEnum, KDataTypeNumber)
KDATATYPE_KIND_BODY(KDataTypeColor, KDataTypeVector)
KDATATYPE_KIND_BODY(KDataTypeColorAndAlpha, KDataTypeVector4)
KDATATYPE_KIND_BODY(KDataTypeTranslationUV, KDataTypeVector)
KDATATYPE_KIND_BODY(KDataTypeScalingUV, KDataTypeVector)
KDATATYPE_KIND_BODY(KDataTypeColorHSB, KDataTypeVector)
KDATATYPE_KIND_BODY(KDataTypeTranslation, KDataTypeVector)
KDATATYPE_KIND_BODY(KDataTypeScaling, KDataTypeVector)
KDATATYPE_KIND_BODY(KDataTypeRotation, KDataTypeVector)
KDATATYPE_KIND_BODY(KDataTypeLclTranslation, KDataTypeVector)
KDATATYPE_KIND_BODY(KDataTypeLclScaling, KDataTypeVector)
KDATATYPE_KIND_BODY(KDataTypeLclRotation, KDataTypeVector)
KDATATYPE_KIND_BODY(KDataTypeMatrixTranslation, KDataTypeMatrix)
KDATATYPE_KIND_BODY(KDataTypeMatrixScaling, KDataTypeMatrix)
KDATATYPE_KIND_BODY(KDataTypeMatrixRotation, KDataTypeMatrix)
KDATATYPE_KIND_BODY(KDataTypeMatrixTransformation, KDataTypeMatrix)
KDATATYPE_KIND_BODY(KDataTypeOrientation, KDataTypeVector)
KDATATYPE_KIND_BODY(KDataTypeLookAt, KDataTypeVector)
KDATATYPE_KIND_BODY(KDataTypeQuaternion, KDataTypeVector4)
KDATATYPE_KIND_BODY(KDataTypeLclQuaternion, KDataTypeVector4)
KDATATYPE_KIND_BODY(KDataTypeOcclusion, KDataTypeNumber)
KDATATYPE_KIND_BODY(KDataTypeWeight, KDataTypeNumber)
KDATATYPE_KIND_BODY(KDataTypeIKReachTranslation, KDataTypeNumber)
KDATATYPE_KIND_BODY(KDataTypeIKReachRotation, KDataTypeNumber)

KDATATYPE_NAMES(KDataTypeColor, "r", "g", "b")
KDATATYPE_NAMES(KDataTypeColorAndAlpha, "r", "g", "b", "a")
KDATATYPE_NAMES(KDataTypeTranslationUV, "U", "V")
KDATATYPE_NAMES(KDataTypeScalingUV, "U", "V")
KDATATYPE_NAMES(KDataTypeColorHSB, "H", "S", "B")

// ---------------------------------------------------------------------------------------------
// The singletons, built and registered in this order. Each class pointer is constant-initialised,
// so it is valid while the earlier singletons are being built.

#define KDATATYPE_SINGLETON(Class, Variable, Name)                                                           \
    static Class Variable(Name, true);                                                                       \
    KDataType* Class::DataType = &Variable;

KDATATYPE_SINGLETON(KDataTypeNumber, gsNumber, "Number")
KDATATYPE_SINGLETON(KDataTypeTime, gsTime, "Time")
KDATATYPE_SINGLETON(KDataTypeVector, gsVector, "Vector")
KDATATYPE_SINGLETON(KDataTypeVector4, gsVector4, "Vector4")
KDATATYPE_SINGLETON(KDataTypeMatrix, gsMatrix, "Matrix")
KDATATYPE_SINGLETON(KDataTypeReal, gsReal, "Real")
KDATATYPE_SINGLETON(KDataTypeInteger, gsInteger, "Integer")
KDATATYPE_SINGLETON(KDataTypeFloat, gsFloat, "Float")
KDATATYPE_SINGLETON(KDataTypeAction, gsAction, "Action")
KDATATYPE_SINGLETON(KDataTypeIntensity, gsIntensity, "Intensity")
KDATATYPE_SINGLETON(KDataTypeConeAngle, gsConeAngle, "Cone angle")
KDATATYPE_SINGLETON(KDataTypeFog, gsFog, "Fog")
KDATATYPE_SINGLETON(KDataTypeShape, gsShape, "Shape")
KDATATYPE_SINGLETON(KDataTypeFieldOfView, gsFieldOfView, "FieldOfView")
KDATATYPE_SINGLETON(KDataTypeFieldOfViewX, gsFieldOfViewX, "FieldOfViewX")
KDATATYPE_SINGLETON(KDataTypeFieldOfViewY, gsFieldOfViewY, "FieldOfViewY")
KDATATYPE_SINGLETON(KDataTypeOpticalCenterX, gsOpticalCenterX, "OpticalCenterX")
KDATATYPE_SINGLETON(KDataTypeOpticalCenterY, gsOpticalCenterY, "OpticalCenterY")
KDATATYPE_SINGLETON(KDataTypeRoll, gsRoll, "Roll")
KDATATYPE_SINGLETON(KDataTypeCameraIndex, gsCameraIndex, "Camera Index")
KDATATYPE_SINGLETON(KDataTypeTimeWarp, gsTimeWarp, "TimeWarp")
KDATATYPE_SINGLETON(KDataTypeVisibility, gsVisibility, "Visibility")
KDATATYPE_SINGLETON(KDataTypeBool, gsBool, "Bool")
KDATATYPE_SINGLETON(KDataTypeEnum, gsEnum, "Enum")
KDATATYPE_SINGLETON(KDataTypeColor, gsColor, "Color")
KDATATYPE_SINGLETON(KDataTypeColorAndAlpha, gsColorAndAlpha, "ColorAndAlpha")
KDATATYPE_SINGLETON(KDataTypeTranslationUV, gsTranslationUV, "Translation UV")
KDATATYPE_SINGLETON(KDataTypeScalingUV, gsScalingUV, "Scaling UV")
KDATATYPE_SINGLETON(KDataTypeColorHSB, gsColorHSB, "HSB")
KDATATYPE_SINGLETON(KDataTypeTranslation, gsTranslation, "Translation")
KDATATYPE_SINGLETON(KDataTypeScaling, gsScaling, "Scaling")
KDATATYPE_SINGLETON(KDataTypeRotation, gsRotation, "Rotation")
KDATATYPE_SINGLETON(KDataTypeLclTranslation, gsLclTranslation, "Lcl Translation")
KDATATYPE_SINGLETON(KDataTypeLclScaling, gsLclScaling, "Lcl Scaling")
KDATATYPE_SINGLETON(KDataTypeLclRotation, gsLclRotation, "Lcl Rotation")
KDATATYPE_SINGLETON(KDataTypeMatrixTranslation, gsMatrixTranslation, "Matrix Translation")
KDATATYPE_SINGLETON(KDataTypeMatrixScaling, gsMatrixScaling, "Matrix Scaling")
KDATATYPE_SINGLETON(KDataTypeMatrixRotation, gsMatrixRotation, "Matrix Rotation")
KDATATYPE_SINGLETON(KDataTypeMatrixTransformation, gsMatrixTransformation, "Matrix Transformation")
KDATATYPE_SINGLETON(KDataTypeOrientation, gsOrientation, "Orientation")
KDATATYPE_SINGLETON(KDataTypeLookAt, gsLookAt, "Look at")
KDATATYPE_SINGLETON(KDataTypeQuaternion, gsQuaternion, "Quaternion")
KDATATYPE_SINGLETON(KDataTypeLclQuaternion, gsLclQuaternion, "Lcl Quaternion")
KDATATYPE_SINGLETON(KDataTypeOcclusion, gsOcclusion, "Occlusion")
KDATATYPE_SINGLETON(KDataTypeWeight, gsWeight, "Weight")
KDATATYPE_SINGLETON(KDataTypeIKReachTranslation, gsIKReachTranslation, "IK Reach Translation")
KDATATYPE_SINGLETON(KDataTypeIKReachRotation, gsIKReachRotation, "IK Reach Rotation")
