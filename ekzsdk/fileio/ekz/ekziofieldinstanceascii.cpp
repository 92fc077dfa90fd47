// ASCII array values: the "*count" value of an occurrence and the block of element texts it
// points at.
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/fileio/ekz/internal/ekzioasciilines.h"
#include "ekzsdk/fileio/ekz/internal/ekzioasciitext.h"
#include "ekzsdk/fileio/ekz/ekziofieldinstance.h"
#include "ekzsdk/fileio/ekz/ekziofieldlist.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <limits>
#include <type_traits>

namespace
{
// The conversion of one element text, as the one-by-one getters convert it.
template <typename T> T Element(const char* pText, size_t pLength)
{
    return EkzIOTextToValue<T>(pText, pLength);
}
template <> bool Element<bool>(const char* pText, size_t pLength)
{
    return EkzIOTextToValue<int>(pText, pLength) != 0;
}
template <> float Element<float>(const char* pText, size_t pLength)
{
    return EkzIOFlushReal(EkzIOTextToValue<float>(pText, pLength));
}
template <> double Element<double>(const char* pText, size_t pLength)
{
    return EkzIOFlushReal(EkzIOTextToValue<double>(pText, pLength));
}

// The common element text, converted exactly and fast: a number that is the whole text and
// lies in the type's range. pNext is then the next packed text. Anything else is left to
// Element, which reads it the way the C library does.
template <typename T> struct Fast
{
    typedef T Type;
    static T Finish(T pValue) { return pValue; }
};
template <> struct Fast<bool>
{
    typedef int Type;
    static bool Finish(int pValue) { return pValue != 0; }
};
template <> struct Fast<float>
{
    typedef float Type;
    static float Finish(float pValue) { return EkzIOFlushReal(pValue); }
};
template <> struct Fast<double>
{
    typedef double Type;
    static double Finish(double pValue) { return EkzIOFlushReal(pValue); }
};

// A decimal integer of at most 18 digits with an optional minus sign, read straight: pEnd is
// where it stopped. False when the text starts otherwise or is longer.
inline bool ShortDecimal(const char* pText, const char* pLimit, long long& pValue, const char*& pEnd)
{
    const char* p = pText;
    const bool lNegative = p < pLimit && *p == '-';
    if (lNegative)
        ++p;
    const char* const lDigits = p;
    long long lValue = 0;
    while (p < pLimit && static_cast<unsigned char>(*p - '0') < 10u)
    {
        // Longer numbers could overflow: they are left to the C library's reading.
        if (p - lDigits == 18)
            return false;
        lValue = lValue * 10 + (*p - '0');
        ++p;
    }
    if (p == lDigits)
        return false;
    pValue = lNegative ? -lValue : lValue;
    pEnd = p;
    return true;
}

// One element at pText of a line ending at pLimit: true with the value and the end of its text
// when the text is a number the type holds exactly.
template <typename T> bool QuickElement(const char* pText, const char* pLimit, T& pValue, const char*& pEnd)
{
    if constexpr (std::is_integral<T>::value && !std::is_same<T, bool>::value)
    {
        long long lValue = 0;
        if (!ShortDecimal(pText, pLimit, lValue, pEnd) ||
            lValue < static_cast<long long>(std::numeric_limits<T>::min()) ||
            (std::is_same<T, unsigned long long>::value ? lValue < 0
                                                        : lValue > static_cast<long long>(std::numeric_limits<T>::max())))
            return false;
        pValue = static_cast<T>(lValue);
        return true;
    }
    else
    {
        typename Fast<T>::Type lValue;
        const std::from_chars_result lResult = std::from_chars(pText, pLimit, lValue);
        if (lResult.ec != std::errc())
            return false;
        pValue = Fast<T>::Finish(lValue);
        pEnd = lResult.ptr;
        return true;
    }
}

template <typename T> bool FastElement(const char* pText, const char* pEnd, T& pValue, const char*& pNext)
{
    typename Fast<T>::Type lValue;
    const std::from_chars_result lResult = std::from_chars(pText, pEnd, lValue);
    if (lResult.ec != std::errc() || lResult.ptr == pEnd || *lResult.ptr != '\0')
        return false;
    pValue = Fast<T>::Finish(lValue);
    pNext = lResult.ptr + 1;
    return true;
}

// The element of a token that is not NUL-terminated.
template <typename T> T TokenElement(const char* pBegin, const char* pEnd)
{
    typename Fast<T>::Type lValue;
    const std::from_chars_result lResult = std::from_chars(pBegin, pEnd, lValue);
    if (lResult.ec == std::errc() && lResult.ptr == pEnd)
        return Fast<T>::Finish(lValue);
    const size_t lLength = static_cast<size_t>(pEnd - pBegin);
    char lShort[64];
    char* lText = lLength < sizeof(lShort) ? lShort : static_cast<char*>(EkzMalloc(lLength + 1));
    std::memcpy(lText, pBegin, lLength);
    lText[lLength] = '\0';
    const T lElement = Element<T>(lText, lLength);
    if (lText != lShort)
        EkzFree(lText);
    return lElement;
}

struct CountValues
{
    void Value(const char*, const char*) {}
    void DataLine(const char*, const char*) {}
};

template <typename T> struct StoreValues
{
    void Value(const char* pBegin, const char* pEnd)
    {
        if (mIndex < mCount)
            mOut[mIndex] = TokenElement<T>(pBegin, pEnd);
        ++mIndex;
    }
    // A line of plain values and commas only.
    void DataLine(const char* pBegin, const char* pEnd)
    {
        const char* p = pBegin;
        while (p < pEnd)
        {
            if (*p == ',')
            {
                ++p;
                continue;
            }
            T lValue;
            const char* lToken = p;
            if (QuickElement(p, pEnd, lValue, lToken) && (lToken == pEnd || *lToken == ','))
            {
                if (mIndex < mCount)
                    mOut[mIndex] = lValue;
            }
            else
            {
                lToken = static_cast<const char*>(std::memchr(p, ',', static_cast<size_t>(pEnd - p)));
                if (!lToken)
                    lToken = pEnd;
                if (mIndex < mCount)
                    mOut[mIndex] = TokenElement<T>(p, lToken);
            }
            ++mIndex;
            p = lToken;
        }
    }
    T* mOut;
    EkzInt64 mCount;
    EkzInt64 mIndex;
};

// What a failed array read points at.
template <typename T> T* ZeroElement()
{
    alignas(16) static T sZero = T();
    return &sZero;
}
} // namespace

void EkzIOFieldInstance::SetASCIIValueBlock(int pIndex, EkzInt64 pPosition)
{
    if (mInfo->IsBinary() || pIndex < 0 || pIndex >= GetValueCount())
        return;
    if (!mInfo->mASCIIBlocks)
        mInfo->mASCIIBlocks = EkzNew<EkzArray<EkzInt64>>();
    EkzArray<EkzInt64>& lBlocks = *mInfo->mASCIIBlocks;
    while (lBlocks.GetCount() <= pIndex)
        lBlocks.Add(0);
    lBlocks[pIndex] = pPosition;
}

EkzInt64 EkzIOFieldInstance::GetASCIIValueBlock(int pIndex) const
{
    const EkzArray<EkzInt64>* lBlocks = mInfo->mASCIIBlocks;
    if (!lBlocks || pIndex < 0 || pIndex >= lBlocks->GetCount())
        return 0;
    return (*lBlocks)[pIndex];
}

template <typename T>
EkzIOFieldArray<T> EkzIOFieldInstance::FieldInfo::GetASCIIArrayValue(int pIndex, EkzIOFieldList* pFieldList)
{
    const EkzIOFieldArray<T> lNone = {0, ZeroElement<T>()};
    if (!mASCIITexts || pIndex < 0 || pIndex >= mASCIITexts->GetCount() || !pFieldList)
        return lNone;
    // An array's own block; else the occurrence's, as a single array of a field has it.
    EkzInt64 lPosition = 0;
    if (mASCIIBlocks && pIndex < mASCIIBlocks->GetCount())
        lPosition = (*mASCIIBlocks)[pIndex];
    if (lPosition == 0)
        lPosition = mExtensionPosition;
    if (lPosition <= 0)
        return lNone;
    const char* lText = (*mASCIITexts)[pIndex];
    if (!lText || lText[0] != '*')
        return lNone;
    const long long lCount = EkzIOTextToValue<long long>(lText + 1);
    // Every element's scratch byte count must fit an int.
    if (lCount <= 0 || lCount > static_cast<long long>(INT_MAX / sizeof(T)))
        return lNone;

    // The count is only believed once the block shows that many values, before anything is sized.
    EkzChainedFile* lFile = pFieldList->GetFile();
    if (!lFile || !lFile->IsOpen())
        return lNone;
    const EkzInt64 lFileSize = lFile->GetSize();
    if (lFileSize >= 0 && lPosition > lFileSize)
        return lNone;
    // The block as the writer writes it is read twice straight from the file: once to count,
    // once to convert. Any other block is parsed in full.
    CountValues lCounter;
    const EkzInt64 lPlain = EkzIOScanPlainValues(lFile, lPosition, lCounter);
    if (lPlain == -2 || (lPlain >= 0 && lPlain != lCount))
        return lNone;
    if (lPlain >= 0)
    {
        T* lOut = static_cast<T*>(AllocateTempBuffer(static_cast<size_t>(lCount) * sizeof(T)));
        StoreValues<T> lStore = {lOut, lCount, 0};
        if (EkzIOScanPlainValues(lFile, lPosition, lStore) != lCount)
            return lNone;
        const EkzIOFieldArray<T> lResult = {static_cast<int>(lCount), lOut};
        return lResult;
    }
    EkzIOFieldList lBlock(pFieldList->GetFile(), lPosition, false, false, pFieldList->GetBinaryType());
    const char* lValues = nullptr;
    const char* lEnd = nullptr;
    EkzInt64 lFound = 0;
    if (!lBlock.AsciiParseValues(lValues, lEnd, lFound) || lFound != lCount)
        return lNone;
    T* lOut = static_cast<T*>(AllocateTempBuffer(static_cast<size_t>(lCount) * sizeof(T)));
    for (long long i = 0; i < lCount; ++i)
    {
        if (FastElement(lValues, lEnd, lOut[i], lValues))
            continue;
        const size_t lLength = std::strlen(lValues);
        lOut[i] = Element<T>(lValues, lLength);
        lValues += lLength + 1;
    }
    const EkzIOFieldArray<T> lResult = {static_cast<int>(lCount), lOut};
    return lResult;
}

template EkzIOFieldArray<signed char>
EkzIOFieldInstance::FieldInfo::GetASCIIArrayValue<signed char>(int, EkzIOFieldList*);
template EkzIOFieldArray<unsigned char>
EkzIOFieldInstance::FieldInfo::GetASCIIArrayValue<unsigned char>(int, EkzIOFieldList*);
template EkzIOFieldArray<bool> EkzIOFieldInstance::FieldInfo::GetASCIIArrayValue<bool>(int, EkzIOFieldList*);
template EkzIOFieldArray<short> EkzIOFieldInstance::FieldInfo::GetASCIIArrayValue<short>(int, EkzIOFieldList*);
template EkzIOFieldArray<unsigned short>
EkzIOFieldInstance::FieldInfo::GetASCIIArrayValue<unsigned short>(int, EkzIOFieldList*);
template EkzIOFieldArray<int> EkzIOFieldInstance::FieldInfo::GetASCIIArrayValue<int>(int, EkzIOFieldList*);
template EkzIOFieldArray<unsigned int>
EkzIOFieldInstance::FieldInfo::GetASCIIArrayValue<unsigned int>(int, EkzIOFieldList*);
template EkzIOFieldArray<long long>
EkzIOFieldInstance::FieldInfo::GetASCIIArrayValue<long long>(int, EkzIOFieldList*);
template EkzIOFieldArray<unsigned long long>
EkzIOFieldInstance::FieldInfo::GetASCIIArrayValue<unsigned long long>(int, EkzIOFieldList*);
template EkzIOFieldArray<float> EkzIOFieldInstance::FieldInfo::GetASCIIArrayValue<float>(int, EkzIOFieldList*);
template EkzIOFieldArray<double> EkzIOFieldInstance::FieldInfo::GetASCIIArrayValue<double>(int,
                                                                                           EkzIOFieldList*);
