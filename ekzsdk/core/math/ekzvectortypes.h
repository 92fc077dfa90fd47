/*
 * Provides fixed arrays of two, three and four components with indexing, fill, copy and exact
 * comparison, which serve as storage for the vector classes and the 4x4 matrix value. Comparison
 * goes through EkzVectorComponentEqual one element at a time, so type-specific equality lives in
 * one place. A longer vector can be assigned from the next shorter one or viewed as it, which
 * relies on each template holding nothing but mData. The size checks and instantiation macros at
 * the end pin down that layout and the list of types compiled once.
 */
#ifndef EKZSDK_CORE_MATH_EKZVECTORTYPES_H
#define EKZSDK_CORE_MATH_EKZVECTORTYPES_H

#include "ekzsdk/core/arch/ekztypes.h"

#include <cstring>
#include <type_traits>

// Exact equality of one component. bool compares its stored byte; floating-point types use
// IEEE equality (NaN never equal, +0 equals -0); pointers compare addresses.
template <typename T> inline bool EkzVectorComponentEqual(const T& pA, const T& pB)
{
    // When the component is itself a vector, as in EkzDouble4x4, this calls that vector's
    // operator== and so descends to the scalars.
    return pA == pB;
}

// This specialisation has to be declared before any use that would instantiate the primary
// template for bool.
template <> inline bool EkzVectorComponentEqual<bool>(const bool& pA, const bool& pB)
{
    // Comparing storage avoids evaluating the bools, so bytes 1 and 2 count as different even
    // though both are non-zero.
    return memcmp(&pA, &pB, sizeof(bool)) == 0;
}

// Fixed-size vectors of plain components, laid out as a bare array so that Buffer() can be
// handed to code working on T[N] and values can be copied as plain memory.
template <typename T> class EkzVectorTemplate2
{
public:
    // T() value-initialises, so numbers start at zero and pointers at null.
    constexpr EkzVectorTemplate2() : mData{T(), T()} {}
    // Explicit, so that a lone scalar is not silently converted to a vector.
    constexpr explicit EkzVectorTemplate2(T pValue) : mData{pValue, pValue} {}
    constexpr EkzVectorTemplate2(T pValue0, T pValue1) : mData{pValue0, pValue1} {}
    EkzVectorTemplate2(const EkzVectorTemplate2& pVector) = default;

    // There is no bounds check; pIndex must be 0 or 1.
    T& operator[](int pIndex) { return mData[pIndex]; }
    const T& operator[](int pIndex) const { return mData[pIndex]; }

    // pValue may refer to one of this vector's own elements, because every write stores the same
    // value: v = v[1] turns (1, 2) into (2, 2).
    EkzVectorTemplate2& operator=(const T& pValue)
    {
        mData[0] = pValue;
        mData[1] = pValue;
        return *this;
    }
    EkzVectorTemplate2& operator=(const EkzVectorTemplate2& pVector) = default;
    bool operator==(const EkzVectorTemplate2& pVector) const
    {
        for (int i = 0; i < 2; ++i)
        {
            if (!EkzVectorComponentEqual(mData[i], pVector.mData[i]))
                return false;
        }
        return true;
    }
    // Defined as the negation of ==, so a vector with a NaN component reports true even against
    // itself.
    bool operator!=(const EkzVectorTemplate2& pVector) const { return !(*this == pVector); }

    T* Buffer() { return mData; }
    const T* Buffer() const { return mData; }

    // The sole data member, which makes the object exactly a T[2]. Another member or a virtual
    // function would change the size and break the assertions below.
    T mData[2];
};

template <typename T> class EkzVectorTemplate3
{
public:
    constexpr EkzVectorTemplate3() : mData{T(), T(), T()} {}
    constexpr explicit EkzVectorTemplate3(T pValue) : mData{pValue, pValue, pValue} {}
    constexpr EkzVectorTemplate3(T pValue0, T pValue1, T pValue2) : mData{pValue0, pValue1, pValue2} {}
    EkzVectorTemplate3(const EkzVectorTemplate3& pVector) = default;

    T& operator[](int pIndex) { return mData[pIndex]; }
    const T& operator[](int pIndex) const { return mData[pIndex]; }

    EkzVectorTemplate3& operator=(const T& pValue)
    {
        mData[0] = pValue;
        mData[1] = pValue;
        mData[2] = pValue;
        return *this;
    }
    // The last component keeps its value.
    EkzVectorTemplate3& operator=(const EkzVectorTemplate2<T>& pVector)
    {
        // Assigning (7, 8) to (1, 2, 3) gives (7, 8, 3).
        mData[0] = pVector.mData[0];
        mData[1] = pVector.mData[1];
        return *this;
    }
    // An exact match for a three-component source, so it is copied whole instead of passing
    // through its two-component view.
    EkzVectorTemplate3& operator=(const EkzVectorTemplate3& pVector) = default;
    // The first two components seen in place as the shorter vector; writes go through.
    operator EkzVectorTemplate2<T>&() const
    {
        return *reinterpret_cast<EkzVectorTemplate2<T>*>(const_cast<EkzVectorTemplate3*>(this));
    }

    bool operator==(const EkzVectorTemplate3& pVector) const
    {
        for (int i = 0; i < 3; ++i)
        {
            if (!EkzVectorComponentEqual(mData[i], pVector.mData[i]))
                return false;
        }
        return true;
    }
    bool operator!=(const EkzVectorTemplate3& pVector) const { return !(*this == pVector); }

    T* Buffer() { return mData; }
    const T* Buffer() const { return mData; }

    // The first two elements must stay at the start of the object, where the shorter view expects
    // them.
    T mData[3];
};

// T may be a vector as well: in EkzDouble4x4 each component is a row, so mData[r][c] selects the
// row first and then the column.
template <typename T> class EkzVectorTemplate4
{
public:
    constexpr EkzVectorTemplate4() : mData{T(), T(), T(), T()} {}
    // For EkzDouble4x4 the argument is a row, and the result repeats that row four times.
    constexpr explicit EkzVectorTemplate4(T pValue) : mData{pValue, pValue, pValue, pValue} {}
    constexpr EkzVectorTemplate4(T pValue0, T pValue1, T pValue2, T pValue3)
        : mData{pValue0, pValue1, pValue2, pValue3}
    {
    }
    // Defaulted copies stay trivial when T is trivially copyable; a hand-written body would fail
    // the is_trivially_copyable assertion below.
    EkzVectorTemplate4(const EkzVectorTemplate4& pVector) = default;

    T& operator[](int pIndex) { return mData[pIndex]; }
    const T& operator[](int pIndex) const { return mData[pIndex]; }

    EkzVectorTemplate4& operator=(const T& pValue)
    {
        mData[0] = pValue;
        mData[1] = pValue;
        mData[2] = pValue;
        mData[3] = pValue;
        return *this;
    }
    // The last component keeps its value.
    EkzVectorTemplate4& operator=(const EkzVectorTemplate3<T>& pVector)
    {
        // Assigning (9, 8, 7) to (1, 2, 3, 4) gives (9, 8, 7, 4). EkzVector4 behaves differently:
        // its own assignment from an EkzDouble3 sets the fourth component to 1.
        mData[0] = pVector.mData[0];
        mData[1] = pVector.mData[1];
        mData[2] = pVector.mData[2];
        return *this;
    }
    EkzVectorTemplate4& operator=(const EkzVectorTemplate4& pVector) = default;
    // The first three components seen in place as the shorter vector; writes go through.
    operator EkzVectorTemplate3<T>&() const
    {
        return *reinterpret_cast<EkzVectorTemplate3<T>*>(const_cast<EkzVectorTemplate4*>(this));
    }

    bool operator==(const EkzVectorTemplate4& pVector) const
    {
        for (int i = 0; i < 4; ++i)
        {
            if (!EkzVectorComponentEqual(mData[i], pVector.mData[i]))
                return false;
        }
        return true;
    }
    bool operator!=(const EkzVectorTemplate4& pVector) const { return !(*this == pVector); }

    T* Buffer() { return mData; }
    const T* Buffer() const { return mData; }

    T mData[4];
};

typedef EkzVectorTemplate2<EkzDouble> EkzDouble2;
typedef EkzVectorTemplate3<EkzDouble> EkzDouble3;
typedef EkzVectorTemplate4<EkzDouble> EkzDouble4;
// Four rows of four doubles, the sixteen lying contiguously in row order.
typedef EkzVectorTemplate4<EkzDouble4> EkzDouble4x4;

// Property values of these types are copied as plain memory.
static_assert(std::is_trivially_copyable<EkzDouble4x4>::value, "vector values must copy as plain memory");

// These catch padding or added members at compile time, since callers treat the objects as runs of
// doubles. With 8-byte doubles the four sizes are 16, 24, 32 and 128 bytes.
static_assert(sizeof(EkzDouble2) == 2 * sizeof(double), "EkzDouble2 must be two bare doubles");
static_assert(sizeof(EkzDouble3) == 3 * sizeof(double), "EkzDouble3 must be three bare doubles");
static_assert(sizeof(EkzDouble4) == 4 * sizeof(double), "EkzDouble4 must be four bare doubles");
static_assert(sizeof(EkzDouble4x4) == 16 * sizeof(double), "EkzDouble4x4 must be sixteen bare doubles");

// The instances over the scalar types and pointers to them are compiled once, in the library.
#define EKZSDK_VECTOR_TEMPLATE_INSTANCES(PREFIX, T)                                                          \
    PREFIX template class EkzVectorTemplate2<T>;                                                              \
    PREFIX template class EkzVectorTemplate3<T>;                                                              \
    PREFIX template class EkzVectorTemplate4<T>;                                                              \
    PREFIX template class EkzVectorTemplate2<T*>;                                                             \
    PREFIX template class EkzVectorTemplate3<T*>;                                                             \
    PREFIX template class EkzVectorTemplate4<T*>;

// PREFIX selects the role: extern yields instantiation declarations, and an empty argument yields
// the definitions. Sharing one list keeps the two in step. Eleven scalar types with six instances
// each, plus the 4x4 vector, make 67 instances. A type added here must be distinct from those
// listed, because a specialisation may be explicitly instantiated only once in a program.
#define EKZSDK_VECTOR_TEMPLATE_ALL_INSTANCES(PREFIX)                                                         \
    EKZSDK_VECTOR_TEMPLATE_INSTANCES(PREFIX, EkzBool)                                                         \
    EKZSDK_VECTOR_TEMPLATE_INSTANCES(PREFIX, EkzChar)                                                         \
    EKZSDK_VECTOR_TEMPLATE_INSTANCES(PREFIX, EkzUChar)                                                        \
    EKZSDK_VECTOR_TEMPLATE_INSTANCES(PREFIX, EkzShort)                                                        \
    EKZSDK_VECTOR_TEMPLATE_INSTANCES(PREFIX, EkzUShort)                                                       \
    EKZSDK_VECTOR_TEMPLATE_INSTANCES(PREFIX, EkzInt)                                                          \
    EKZSDK_VECTOR_TEMPLATE_INSTANCES(PREFIX, EkzUInt)                                                         \
    EKZSDK_VECTOR_TEMPLATE_INSTANCES(PREFIX, EkzLongLong)                                                     \
    EKZSDK_VECTOR_TEMPLATE_INSTANCES(PREFIX, EkzULongLong)                                                    \
    EKZSDK_VECTOR_TEMPLATE_INSTANCES(PREFIX, EkzFloat)                                                        \
    EKZSDK_VECTOR_TEMPLATE_INSTANCES(PREFIX, EkzDouble)                                                       \
    PREFIX template class EkzVectorTemplate4<EkzDouble4>;

// Including files then rely on the library's copies instead of generating their own; the bodies
// stay visible above, so calls can still be inlined.
EKZSDK_VECTOR_TEMPLATE_ALL_INSTANCES(extern)

#endif
