// ASCII array values: the "*count" value of an occurrence and the block of element texts it
// points at.
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/fileio/ekz/internal/ekzioasciitext.h"
#include "ekzsdk/fileio/ekz/ekziofieldinstance.h"
#include "ekzsdk/fileio/ekz/ekziofieldlist.h"

#include <climits>
#include <cstring>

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

// What a failed array read points at.
template <typename T> T* ZeroElement()
{
    alignas(16) static T sZero = T();
    sZero = T();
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
    EkzIOFieldList lBlock(pFieldList->GetFile(), lPosition, false, false, pFieldList->GetBinaryType());
    const char* lValues = nullptr;
    EkzInt64 lFound = 0;
    if (!lBlock.AsciiParseValues(lValues, lFound) || lFound != lCount)
        return lNone;
    T* lOut = static_cast<T*>(AllocateTempBuffer(static_cast<size_t>(lCount) * sizeof(T)));
    for (long long i = 0; i < lCount; ++i)
    {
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
