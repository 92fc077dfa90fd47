/*
 * Holds the values of one field occurrence and converts them on request, from either a binary
 * value area or a list of ASCII texts. SetAnyBufferValues records where each binary value starts
 * and AddValue appends texts; from then on a non-null mValueBytes decides which of the two forms
 * the typed getters read. Binary reads turn an index into a payload offset and size, then either
 * load the bytes directly or let the value cursor check and decode them. Array getters pass
 * through ArrayOf to a template that copies, inflates or points at the stored elements. Converted
 * results share one scratch buffer per instance, so a caller must finish with one before asking
 * for the next.
 */
#include "ekzsdk/fileio/ekz/ekziofieldinstance.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzbase64.h"
#include "ekzsdk/fileio/ekz/internal/ekzioasciitext.h"
#include "ekzsdk/fileio/ekz/ekziofieldlist.h"
#include "ekzsdk/fileio/ekz/ekziofieldzlib.h"
#include "ekzsdk/fileio/ekz/internal/ekzioimpl.h"
#include "ekzsdk/fileio/ekz/ekziorecordreader.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

namespace
{
// Deflate cannot expand data by more than about 1032 to 1, so a larger declared size is a lie.
const EkzInt64 kLargestInflateRatio = 1032;

// Reverses the bytes of each element in place: at width 4, 01 02 03 04 becomes 04 03 02 01. It
// writes to the block it is given, so it must get a private copy and not the stored value bytes.
void ReverseElements(void* pData, EkzInt64 pCount, int pWidth)
{
    EkzUInt8* lBytes = static_cast<EkzUInt8*>(pData);
    for (EkzInt64 e = 0; e < pCount; ++e, lBytes += pWidth)
    {
        for (int i = 0, j = pWidth - 1; i < j; ++i, --j)
        {
            const EkzUInt8 lByte = lBytes[i];
            lBytes[i] = lBytes[j];
            lBytes[j] = lByte;
        }
    }
}

// Applied to scalar results, after any narrowing or widening. The elements of binary arrays do not
// pass through here.
float FlushFloat(float pValue)
{
    return EkzIOFlushReal(pValue);
}

double FlushDouble(double pValue)
{
    return EkzIOFlushReal(pValue);
}

// Text conversions of the ASCII values, with the clamps of each width.
template <typename T> T TextTo(const char* pText)
{
    return EkzIOTextToValue<T>(pText);
}

// One shared empty text, so that GetValueC can answer without null and without touching the
// scratch buffer.
const char gsEmptyText[1] = {'\0'};
} // namespace

// ---------------------------------------------------------------------------------------
// FieldInfo

void EkzIOFieldInstance::FieldInfo::ReleaseHeld()
{
    // This frees everything but a scratch block of up to kKeptScratch bytes, which a reset keeps
    // for reuse; the lines below let that one go too. Afterwards mScratch is back on the inline
    // bytes.
    ReleaseAndReset();
    if (mScratch != mInlineScratch)
        EkzFree(mScratch);
    mScratch = mInlineScratch;
}

void EkzIOFieldInstance::FieldInfo::ReleaseAndReset()
{
    // The list holds plain pointers, so each text is freed before the list itself.
    if (mASCIITexts)
    {
        for (int i = 0; i < mASCIITexts->GetCount(); ++i)
            EkzFree((*mASCIITexts)[i]);
        EkzDelete(mASCIITexts);
        mASCIITexts = nullptr;
    }
    // Most instances hold no table: the call is spared them.
    if (mOffsets)
        EkzFree(mOffsets);
    mOffsets = nullptr;
    if (mOwnsValueBytes)
        EkzFree(mValueBytes);
    // ResetValueFields leaves this flag and mOffsets alone, so both are cleared here. It does null
    // mValueBytes, which is why owned bytes are freed before that call.
    mOwnsValueBytes = false;
    ResetValueFields();
    EkzDelete(mASCIIBlocks);
    mASCIIBlocks = nullptr;
    // An array's block is not worth keeping for the texts of the next use.
    if (mScratchCapacity > kKeptScratch)
    {
        EkzFree(mScratch);
        mScratch = nullptr;
        mScratchCapacity = 0;
    }
}

void* EkzIOFieldInstance::FieldInfo::AllocateAnyTempBuffer(size_t pSize)
{
    // A request for nothing leaves the current scratch, and any result still in it, untouched.
    if (pSize == 0)
        return nullptr;
    if (pSize <= sizeof(mInlineScratch))
    {
        // A short request returns to the inline bytes and gives up the larger block. After this,
        // AllocateTempBuffer takes its inline path again.
        if (mScratch != mInlineScratch)
        {
            EkzFree(mScratch);
            mScratch = mInlineScratch;
            mScratchCapacity = 0;
        }
        return mScratch;
    }
    // A block big enough for this one serves the conversions after it.
    if (pSize > mScratchCapacity)
    {
        if (mScratch != mInlineScratch)
            EkzFree(mScratch);
        // Cleared before the allocation, so that a null result leaves pointer and capacity
        // agreeing that there is no block.
        mScratch = nullptr;
        mScratchCapacity = 0;
        mScratch = EkzMalloc(pSize);
        if (mScratch)
            mScratchCapacity = pSize;
    }
    return mScratch;
}

bool EkzIOFieldInstance::FieldInfo::DecodeValue(int pIndex, bool pByteSwap, EkzIOValue& pValue) const
{
    const EkzInt64 lOffset = GetPayloadOffset(pIndex);
    const EkzInt64 lSize = GetPayloadSize(pIndex);
    // An index out of range gives -1 for both. A valid payload offset is at least 1, because the
    // type byte stands in front of it.
    if (lOffset < 1 || lSize < 0)
        return false;
    // The value from its type byte to the next value's.
    EkzIOValueCursor lCursor(mValueBytes + lOffset - 1, static_cast<EkzUInt64>(lSize) + 1, pByteSwap);
    return lCursor.Next(pValue);
}

bool EkzIOFieldInstance::FieldInfo::PlainBits(int pIndex, char pType, int pWidth, bool pByteSwap,
                                              EkzUInt64& pBits) const
{
    const EkzInt64 lOffset = GetPayloadOffset(pIndex);
    // The offset is tested first, as the type byte is read at lOffset - 1. A false result only
    // means that this shortcut does not apply; GetValueD then asks DecodeValue.
    if (lOffset < 1 || static_cast<char>(mValueBytes[lOffset - 1]) != pType || GetPayloadSize(pIndex) != pWidth)
        return false;
    pBits = EkzIOValueCursor::Load(mValueBytes + lOffset, pWidth, pByteSwap);
    return true;
}

bool EkzIOFieldInstance::FieldInfo::PlainText(int pIndex, bool pByteSwap, const char*& pText, size_t& pSize) const
{
    // GetPayloadOffset and GetPayloadSize with the index checked once.
    if (!mValueBytes || pIndex < 0 || pIndex >= mValueCount)
        return false;
    // Value 0 has its type byte at offset 0, so its payload starts at 1 and its table entry is not
    // consulted.
    const EkzInt64 lOffset = pIndex == 0 ? 1 : (mOffsets ? mOffsets[pIndex] : mInlineOffsets[pIndex]);
    if (lOffset < 1 || static_cast<char>(mValueBytes[lOffset - 1]) != EkzIOInternalImpl::kTypeString)
        return false;
    // A value ends at the next value's type byte.
    const EkzInt64 lEnd = pIndex + 1 < mValueCount
                              ? (mOffsets ? mOffsets[pIndex + 1] : mInlineOffsets[pIndex + 1]) - 1
                              : mValuesEnd;
    const EkzInt64 lSize = lEnd - lOffset;
    if (lSize < 4)
        return false;
    const EkzUInt64 lLength = EkzIOValueCursor::Load(mValueBytes + lOffset, 4, pByteSwap);
    // The length must match the payload exactly. A shorter or longer one is left to the cursor,
    // which GetValueC tries next.
    if (lLength != static_cast<EkzUInt64>(lSize - 4))
        return false;
    pText = reinterpret_cast<const char*>(mValueBytes + lOffset + 4);
    pSize = static_cast<size_t>(lLength);
    return true;
}

void* EkzIOFieldInstance::FieldInfo::DecompressArray(const void* pSource, EkzInt64 pLength,
                                                     EkzInt64 pOutputSize)
{
    if (!pSource || pLength <= 0 || pOutputSize <= 0)
        return nullptr;
    void* lBlock = AllocateTempBuffer(static_cast<size_t>(pOutputSize));
    EkzFieldZlibBufferConsumer lConsumer(lBlock, pOutputSize);
    EkzIOFieldZlib lZlib;
    const EkzInt64 lConsumed = lZlib.DecompressBuffer(lConsumer, pSource, pLength);
    // Both ends must match: all the input consumed and the output filled exactly. Trailing input
    // bytes therefore reject the array just as a short result does.
    if (lConsumed != pLength || lConsumer.GetFillCount() != pOutputSize)
        return nullptr;
    return lBlock;
}

template <typename T>
EkzIOFieldArray<T> EkzIOFieldInstance::FieldInfo::GetBinaryArrayValue(int pIndex, bool pByteSwap)
{
    const EkzIOFieldArray<T> lNone = {0, nullptr};
    // The cursor checks that the header and the data lie inside the value.
    EkzIOValue lValue;
    // The stored type only has to be some array type; it is not compared with T. The byte sizes
    // decide instead: three stored doubles take 24 bytes, so asking for them as float expects 12
    // and gives none, while an int array asked for as float passes and its bits are reinterpreted.
    if (!DecodeValue(pIndex, pByteSwap, lValue) || EkzIOInternalImpl::GetArrayElementWidth(lValue.mType) == 0)
        return lNone;
    const EkzUInt64 lCount = lValue.mCount;
    const int lEncoding = lValue.mEncoding;
    const EkzUInt64 lLength = lValue.mSize;
    if (lEncoding != 0 && lEncoding != 1)
        return lNone;
    // The count is handed out as an int.
    if (lCount == 0 || lCount > static_cast<EkzUInt64>(INT_MAX))
        return lNone;
    // The count is at most INT_MAX and an element at most 8 bytes, so this product cannot overflow
    // 64 bits.
    const EkzInt64 lSize = static_cast<EkzInt64>(lCount) * static_cast<EkzInt64>(sizeof(T));
    const EkzUInt8* lData = lValue.mData;
    void* lBlock = nullptr;
    if (lEncoding == 1)
    {
        // Checked before anything is allocated.
        if (lLength == 0 || lSize / kLargestInflateRatio > static_cast<EkzInt64>(lLength))
            return lNone;
        lBlock = DecompressArray(lData, static_cast<EkzInt64>(lLength), lSize);
    }
    else if (lLength == static_cast<EkzUInt64>(lSize))
    {
        // Elements already in the host's order and 16-byte aligned are handed out where the reader
        // keeps them: a big array is then read from the file once and never copied.
        const bool lAsStored = (sizeof(T) == 1 || pByteSwap == EkzIOInternalImpl::HostIsBigEndian()) &&
                               !std::is_same<T, bool>::value &&
                               reinterpret_cast<std::uintptr_t>(lData) % 16 == 0;
        if (lAsStored)
        {
            // This result points into the value bytes instead of the scratch buffer. It outlives
            // later conversions but not the value bytes, and writing through it changes the stored
            // value.
            const EkzIOFieldArray<T> lStored = {static_cast<int>(lCount),
                                                reinterpret_cast<T*>(const_cast<EkzUInt8*>(lData))};
            return lStored;
        }
        lBlock = AllocateTempBuffer(static_cast<size_t>(lSize));
        std::memcpy(lBlock, lData, static_cast<size_t>(lSize));
    }
    // Still null when the stored length does not equal the expected size, or when inflating
    // failed.
    if (!lBlock)
        return lNone;
    // From here on lBlock is scratch memory, so reordering and normalising do not reach the stored
    // bytes.
    if (sizeof(T) > 1 && pByteSwap != EkzIOInternalImpl::HostIsBigEndian())
        ReverseElements(lBlock, static_cast<EkzInt64>(lCount), static_cast<int>(sizeof(T)));
    if (std::is_same<T, bool>::value)
    {
        // Any byte other than 0 is true; a bool must hold 0 or 1.
        EkzUInt8* lBytes = static_cast<EkzUInt8*>(lBlock);
        for (EkzUInt64 i = 0; i < lCount; ++i)
            lBytes[i] = lBytes[i] != 0 ? 1 : 0;
    }
    const EkzIOFieldArray<T> lResult = {static_cast<int>(lCount), static_cast<T*>(lBlock)};
    return lResult;
}

// ---------------------------------------------------------------------------------------
// EkzIOFieldInstance

bool EkzIOFieldInstance::SetAnyBufferValues(int pValueCount, EkzInt64 pByteLength, void* pValueBytes,
                                            bool pByteSwap, bool pOwned, bool pValidated, const EkzUInt8* pStarts)
{
    FieldInfo& lInfo = *mInfo;
    // Handing the same bytes over again must not free them, since they are about to be kept.
    if (lInfo.mOwnsValueBytes && lInfo.mValueBytes != pValueBytes)
        EkzFree(lInfo.mValueBytes);
    if (lInfo.mOffsets)
        EkzFree(lInfo.mOffsets);
    lInfo.mOffsets = nullptr;
    lInfo.mValueBytes = static_cast<EkzUInt8*>(pValueBytes);
    // Ownership is taken before the checks below, so owned bytes belong to the instance even when
    // the call returns false, and the caller must not free them.
    lInfo.mOwnsValueBytes = pOwned && pValueBytes;
    // The count stays 0 until the starts are known. After a false return every index is therefore
    // out of range and the getters give their neutral results.
    lInfo.mValueCount = 0;
    lInfo.mByteLength = 0;
    lInfo.mValuesEnd = 0;
    if (pValueCount < 1)
        return true;
    // Every value takes at least two bytes, so the count is checked before the table is made.
    if (pByteLength < 0 || pByteLength > INT_MAX || !pValueBytes || pValueCount > pByteLength / 2)
        return false;
    // Inline offsets are single bytes, so they serve areas of up to 255 bytes and 8 values. A
    // single value needs no table whatever its size, because its payload offset is always 1.
    if (pValueCount >= 2 && (pByteLength > 255 || pValueCount > 8))
    {
        lInfo.mOffsets = static_cast<EkzInt32*>(
            EkzMalloc(EkzAllocSize(static_cast<size_t>(pValueCount), sizeof(EkzInt32))));
        if (!lInfo.mOffsets)
            return false;
    }
    lInfo.mByteLength = static_cast<int>(pByteLength);
    if (pValidated && pStarts && !lInfo.mOffsets)
    {
        // The validating walk ended exactly at the area's end.
        std::memcpy(lInfo.mInlineOffsets, pStarts, sizeof(lInfo.mInlineOffsets));
        lInfo.mValueCount = pValueCount;
        lInfo.mValuesEnd = static_cast<int>(pByteLength);
        return true;
    }

    // Only where each value starts is wanted here: its size, with the cursor's checks. Small
    // areas take their starts on the stack, then as bytes.
    const EkzUInt8* lBytes = static_cast<const EkzUInt8*>(pValueBytes);
    // Eight entries are enough: without a table there are at most 8 values.
    EkzInt32 lInline[8];
    EkzInt32* lStarts = lInfo.mOffsets ? lInfo.mOffsets : lInline;
    EkzUInt64 lStart = 0;
    if (pValidated)
        EkzIOValueCursor::FindValidStarts(lBytes, pValueCount, pByteSwap, lStarts, lStart);
    else if (!EkzIOValueCursor::FindStarts(lBytes, static_cast<EkzUInt64>(pByteLength), pValueCount, pByteSwap,
                                           lStarts, lStart))
        return false;
    // The narrowing to a byte loses nothing, since two or more values without a table mean an area
    // of at most 255 bytes. Entry 0 is skipped because GetPayloadOffset answers 1 for it without
    // looking.
    if (!lInfo.mOffsets)
        for (int i = 1; i < pValueCount; ++i)
            lInfo.mInlineOffsets[i] = static_cast<EkzUInt8>(lStarts[i]);
    lInfo.mValueCount = pValueCount;
    // The walk leaves lStart at the end of the last value, which can lie before the end of the
    // area.
    lInfo.mValuesEnd = static_cast<int>(lStart);
    return true;
}

void EkzIOFieldInstance::AddValue(const char* pText, int pLength)
{
    // An instance with value bytes is read as binary only, so a text added to it would not be
    // seen.
    if (mInfo->IsBinary())
        return;
    if (!pText)
        pText = "";
    // A negative length means that the text ends at its null.
    const size_t lLength = pLength < 0 ? std::strlen(pText) : static_cast<size_t>(pLength);
    if (!mInfo->mASCIITexts)
        mInfo->mASCIITexts = EkzNew<EkzArray<char*>>();
    // The list owns the copy once added; a list that cannot grow lets it go.
    std::unique_ptr<char, void (*)(void*)> lCopy(static_cast<char*>(EkzMalloc(lLength + 1)), &EkzFree);
    std::memcpy(lCopy.get(), pText, lLength);
    lCopy.get()[lLength] = '\0';
    if (mInfo->mASCIITexts->Add(lCopy.get()) >= 0)
        lCopy.release();
}

int EkzIOFieldInstance::GetValueCount() const
{
    if (mInfo->IsBinary())
        return mInfo->mValueCount;
    return mInfo->mASCIITexts ? mInfo->mASCIITexts->GetCount() : 0;
}

const char* EkzIOFieldInstance::GetASCIIText(int pIndex) const
{
    // Null tells a missing value from an empty text; the getters turn it into their own neutral
    // result.
    if (!mInfo->mASCIITexts || pIndex < 0 || pIndex >= mInfo->mASCIITexts->GetCount())
        return nullptr;
    return (*mInfo->mASCIITexts)[pIndex];
}

char EkzIOFieldInstance::GetValueType(int pIndex) const
{
    if (mInfo->IsBinary())
    {
        const EkzInt64 lOffset = mInfo->GetPayloadOffset(pIndex);
        return lOffset < 0 ? 'S' : static_cast<char>(mInfo->mValueBytes[lOffset - 1]);
    }
    const char* lText = GetASCIIText(pIndex);
    // A text such as "*12" is an array header and gives 'a'.
    return lText && lText[0] == '*' ? 'a' : 'S';
}

char EkzIOFieldInstance::GetValueCH(int pIndex, bool)
{
    if (mInfo->IsBinary())
    {
        // The size test keeps the read below inside the value when its type byte has no payload
        // after it. An index out of range ends here too, with a size of -1.
        if (GetValueType(pIndex) != EkzIOInternalImpl::kTypeChar || mInfo->GetPayloadSize(pIndex) < 1)
            return 0;
        return static_cast<char>(mInfo->mValueBytes[mInfo->GetPayloadOffset(pIndex)]);
    }
    const char* lText = GetASCIIText(pIndex);
    return lText ? lText[0] : 0;
}

const char* EkzIOFieldInstance::GetValueC(int pIndex, bool pByteSwap)
{
    if (!mInfo->IsBinary())
    {
        const char* lText = GetASCIIText(pIndex);
        return lText ? lText : gsEmptyText;
    }
    // The cursor checks that the text lies inside the value, where its length does not match
    // the value's extent.
    const char* lText = nullptr;
    size_t lSize = 0;
    // The direct read covers a length that matches the payload; otherwise the cursor decides
    // whether the text is usable.
    if (!mInfo->PlainText(pIndex, pByteSwap, lText, lSize))
    {
        EkzIOValue lValue;
        if (!mInfo->DecodeValue(pIndex, pByteSwap, lValue) || lValue.mType != EkzIOInternalImpl::kTypeString)
            return gsEmptyText;
        lText = reinterpret_cast<const char*>(lValue.mData);
        lSize = static_cast<size_t>(lValue.mSize);
    }
    if (lSize == 0)
        return gsEmptyText;
    // The two separator bytes become "::", so unpacking does not lengthen the text and one extra
    // byte for the terminator is enough. Texts of up to 31 bytes fit the 32 inline bytes; one of
    // 32 takes a block.
    char* lOut = static_cast<char*>(mInfo->AllocateTempBuffer(lSize + 1));
    EkzIOValueCursor::UnpackText(lText, lSize, lOut);
    return lOut;
}

float EkzIOFieldInstance::GetValueF(int pIndex, bool pByteSwap)
{
    if (!mInfo->IsBinary())
    {
        const char* lText = GetASCIIText(pIndex);
        return lText ? FlushFloat(EkzIOTextToValue<float>(lText)) : 0.0f;
    }
    EkzIOValue lValue;
    if (!mInfo->DecodeValue(pIndex, pByteSwap, lValue))
        return 0.0f;
    if (lValue.mType == EkzIOInternalImpl::kTypeFloat)
        return FlushFloat(lValue.AsFloat());
    if (lValue.mType == EkzIOInternalImpl::kTypeDouble)
        return FlushFloat(static_cast<float>(lValue.AsDouble()));
    return 0.0f;
}

double EkzIOFieldInstance::GetValueD(int pIndex, bool pByteSwap)
{
    if (!mInfo->IsBinary())
    {
        const char* lText = GetASCIIText(pIndex);
        return lText ? FlushDouble(EkzIOTextToValue<double>(lText)) : 0.0;
    }
    EkzUInt64 lBits = 0;
    // A double with a payload of exactly 8 bytes is read directly; a float, or anything irregular,
    // goes through the cursor below.
    if (mInfo->PlainBits(pIndex, EkzIOInternalImpl::kTypeDouble, 8, pByteSwap, lBits))
    {
        double lDouble;
        // Copying the bits is the defined way to view them as a double; a pointer cast would break
        // the aliasing rules.
        std::memcpy(&lDouble, &lBits, sizeof(lDouble));
        return FlushDouble(lDouble);
    }
    EkzIOValue lValue;
    if (!mInfo->DecodeValue(pIndex, pByteSwap, lValue))
        return 0.0;
    if (lValue.mType == EkzIOInternalImpl::kTypeDouble)
        return FlushDouble(lValue.AsDouble());
    if (lValue.mType == EkzIOInternalImpl::kTypeFloat)
        return FlushDouble(static_cast<double>(lValue.AsFloat()));
    return 0.0;
}

template <typename T> T EkzIOFieldInstance::GetASCIIIntegral(int pIndex) const
{
    const char* lText = GetASCIIText(pIndex);
    return lText ? TextTo<T>(lText) : T(0);
}

template <typename T> T EkzIOFieldInstance::GetValueIntegral(int pIndex, bool pByteSwap)
{
    if (!mInfo->IsBinary())
        return GetASCIIIntegral<T>(pIndex);
    const EkzInt64 lOffset = mInfo->GetPayloadOffset(pIndex);
    const EkzInt64 lAvailable = mInfo->GetPayloadSize(pIndex);
    // Stops before the shift below would see a width of 0 or less.
    if (lOffset < 0 || lAvailable <= 0)
        return T(0);
    // Only the bytes the value holds are read.
    const int lWidth = lAvailable < static_cast<EkzInt64>(sizeof(T)) ? static_cast<int>(lAvailable)
                                                                     : static_cast<int>(sizeof(T));
    EkzUInt64 lBits = EkzIOValueCursor::Load(mInfo->mValueBytes + lOffset, lWidth, pByteSwap);
    // Sign extension of a short read: the 2-byte value 0xFFFE has bit 15 set, so the bits above
    // are filled and an int gives -2, while an unsigned int gives 65534. A width of 8 is left out
    // because it fills lBits already and shifting by 64 is undefined.
    if (std::is_signed<T>::value && lWidth < 8 && (lBits >> (8 * lWidth - 1)) != 0)
        lBits |= ~0ull << (8 * lWidth);
    return static_cast<T>(lBits);
}

// The template's body is in this file, so other files can use GetValueIntegral only with the eight
// types instantiated here. A further type needs its own line.
template int EkzIOFieldInstance::GetValueIntegral<int>(int, bool);
template unsigned int EkzIOFieldInstance::GetValueIntegral<unsigned int>(int, bool);
template short EkzIOFieldInstance::GetValueIntegral<short>(int, bool);
template unsigned short EkzIOFieldInstance::GetValueIntegral<unsigned short>(int, bool);
template long long EkzIOFieldInstance::GetValueIntegral<long long>(int, bool);
template unsigned long long EkzIOFieldInstance::GetValueIntegral<unsigned long long>(int, bool);
template signed char EkzIOFieldInstance::GetValueIntegral<signed char>(int, bool);
template unsigned char EkzIOFieldInstance::GetValueIntegral<unsigned char>(int, bool);

int EkzIOFieldInstance::GetValueI(int pIndex, bool pByteSwap)
{
    return GetValueIntegral<int>(pIndex, pByteSwap);
}

unsigned int EkzIOFieldInstance::GetValueUI(int pIndex, bool pByteSwap)
{
    return GetValueIntegral<unsigned int>(pIndex, pByteSwap);
}

short EkzIOFieldInstance::GetValueShort(int pIndex, bool pByteSwap)
{
    return GetValueIntegral<short>(pIndex, pByteSwap);
}

unsigned short EkzIOFieldInstance::GetValueUShort(int pIndex, bool pByteSwap)
{
    return GetValueIntegral<unsigned short>(pIndex, pByteSwap);
}

long long EkzIOFieldInstance::GetValueLL(int pIndex, bool pByteSwap)
{
    return GetValueIntegral<long long>(pIndex, pByteSwap);
}

unsigned long long EkzIOFieldInstance::GetValueULL(int pIndex, bool pByteSwap)
{
    return GetValueIntegral<unsigned long long>(pIndex, pByteSwap);
}

// A stored byte 0xFF gives -1 here and 255 from GetValueUByte.
signed char EkzIOFieldInstance::GetValueByte(int pIndex, bool pByteSwap)
{
    return GetValueIntegral<signed char>(pIndex, pByteSwap);
}

unsigned char EkzIOFieldInstance::GetValueUByte(int pIndex, bool pByteSwap)
{
    return GetValueIntegral<unsigned char>(pIndex, pByteSwap);
}

const void* EkzIOFieldInstance::GetValueR(int pIndex, bool pByteSwap, int& pSize, bool& pFits)
{
    // Both outputs are set before anything can fail, so each early return reports size 0 and pFits
    // true.
    pSize = 0;
    pFits = true;
    if (!mInfo->IsBinary())
    {
        const char* lText = GetASCIIText(pIndex);
        const size_t lLength = lText ? std::strlen(lText) : 0;
        if (lLength == 0 || lLength > static_cast<size_t>(INT_MAX))
            return nullptr;
        // Base64 turns 4 characters into at most 3 bytes, so a block as long as the text is large
        // enough: 8 characters give at most 6 bytes.
        void* lBlock = mInfo->AllocateTempBuffer(lLength);
        const int lDecoded =
            EkzBase64Decoder::Decode(lText, static_cast<int>(lLength), lBlock, static_cast<int>(lLength));
        if (lDecoded <= 0)
            return nullptr;
        pSize = lDecoded;
        return lBlock;
    }
    const EkzInt64 lOffset = mInfo->GetPayloadOffset(pIndex);
    // The 4 bytes taken off are the length prefix. A payload shorter than that, or an index out of
    // range (-1 - 4 = -5), turns negative and gives none.
    const EkzInt64 lAvailable = mInfo->GetPayloadSize(pIndex) - 4;
    if (lOffset < 0 || lAvailable < 0)
        return nullptr;
    const EkzUInt8* lPayload = mInfo->mValueBytes + lOffset;
    // The cast to a signed 32-bit number makes a stored 0xFFFFFFFF read as -1, which is refused
    // below.
    const EkzInt64 lLength = static_cast<EkzInt32>(EkzIOValueCursor::Load(lPayload, 4, pByteSwap));
    if (lLength <= 0)
        return nullptr;
    // With a 14-byte payload announcing 20 bytes, 10 are available: pSize is 10 and pFits false.
    // With only the prefix stored, pSize is 0 and the result null, but pFits still tells that data
    // was announced.
    pFits = lLength <= lAvailable;
    pSize = static_cast<int>(pFits ? lLength : lAvailable);
    return pSize > 0 ? lPayload + 4 : nullptr;
}

namespace
{
// The one place where the array getters choose between the two stored forms. Their calls also
// instantiate GetBinaryArrayValue for each element type.
template <typename T>
EkzIOFieldArray<T> ArrayOf(EkzIOFieldInstance::FieldInfo* pInfo, int pIndex, bool pByteSwap,
                           EkzIOFieldList* pList)
{
    // A binary value holds its elements itself, so pList is used for ASCII only.
    if (pInfo->IsBinary())
        return pInfo->GetBinaryArrayValue<T>(pIndex, pByteSwap);
    return pInfo->GetASCIIArrayValue<T>(pIndex, pList);
}
} // namespace

EkzIOFieldArray<signed char> EkzIOFieldInstance::GetValueArraySBytes(int pIndex, bool pByteSwap,
                                                                     EkzIOFieldList* pList)
{
    return ArrayOf<signed char>(mInfo, pIndex, pByteSwap, pList);
}

EkzIOFieldArray<unsigned char> EkzIOFieldInstance::GetValueArrayBytes(int pIndex, bool pByteSwap,
                                                                      EkzIOFieldList* pList)
{
    return ArrayOf<unsigned char>(mInfo, pIndex, pByteSwap, pList);
}

// Binary elements are single bytes normalised to 0 or 1 in a copy, so this getter does not point
// into the value bytes.
EkzIOFieldArray<bool> EkzIOFieldInstance::GetValueArrayB(int pIndex, bool pByteSwap, EkzIOFieldList* pList)
{
    return ArrayOf<bool>(mInfo, pIndex, pByteSwap, pList);
}

EkzIOFieldArray<short> EkzIOFieldInstance::GetValueArrayShort(int pIndex, bool pByteSwap,
                                                              EkzIOFieldList* pList)
{
    return ArrayOf<short>(mInfo, pIndex, pByteSwap, pList);
}

EkzIOFieldArray<unsigned short> EkzIOFieldInstance::GetValueArrayUShort(int pIndex, bool pByteSwap,
                                                                        EkzIOFieldList* pList)
{
    return ArrayOf<unsigned short>(mInfo, pIndex, pByteSwap, pList);
}

EkzIOFieldArray<int> EkzIOFieldInstance::GetValueArrayI(int pIndex, bool pByteSwap, EkzIOFieldList* pList)
{
    return ArrayOf<int>(mInfo, pIndex, pByteSwap, pList);
}

EkzIOFieldArray<unsigned int> EkzIOFieldInstance::GetValueArrayUI(int pIndex, bool pByteSwap,
                                                                  EkzIOFieldList* pList)
{
    return ArrayOf<unsigned int>(mInfo, pIndex, pByteSwap, pList);
}

EkzIOFieldArray<long long> EkzIOFieldInstance::GetValueArrayLL(int pIndex, bool pByteSwap,
                                                               EkzIOFieldList* pList)
{
    return ArrayOf<long long>(mInfo, pIndex, pByteSwap, pList);
}

EkzIOFieldArray<unsigned long long> EkzIOFieldInstance::GetValueArrayULL(int pIndex, bool pByteSwap,
                                                                         EkzIOFieldList* pList)
{
    return ArrayOf<unsigned long long>(mInfo, pIndex, pByteSwap, pList);
}

// Binary elements come with their stored bits, subnormals included, unlike the results of
// GetValueF.
EkzIOFieldArray<float> EkzIOFieldInstance::GetValueArrayF(int pIndex, bool pByteSwap, EkzIOFieldList* pList)
{
    return ArrayOf<float>(mInfo, pIndex, pByteSwap, pList);
}

EkzIOFieldArray<double> EkzIOFieldInstance::GetValueArrayD(int pIndex, bool pByteSwap, EkzIOFieldList* pList)
{
    return ArrayOf<double>(mInfo, pIndex, pByteSwap, pList);
}

// ---------------------------------------------------------------------------------------
// ASCII element conversions

void get_array_value(EkzIOFieldInstance* pInstance, int pIndex, signed char* pValue)
{
    *pValue = pInstance->GetValueByte(pIndex, false);
}

// The text is converted at the signed width and then cast, so "-1" gives 255; the range applied is
// that of signed char.
void get_array_value(EkzIOFieldInstance* pInstance, int pIndex, unsigned char* pValue)
{
    *pValue = static_cast<unsigned char>(pInstance->GetValueByte(pIndex, false));
}

// Reads an int first, so "2" and "-1" are true, and "0.5" is false because integer parsing stops
// at the point.
void get_array_value(EkzIOFieldInstance* pInstance, int pIndex, bool* pValue)
{
    *pValue = pInstance->GetValueI(pIndex, false) != 0;
}

void get_array_value(EkzIOFieldInstance* pInstance, int pIndex, short* pValue)
{
    *pValue = pInstance->GetValueShort(pIndex, false);
}

void get_array_value(EkzIOFieldInstance* pInstance, int pIndex, unsigned short* pValue)
{
    *pValue = pInstance->GetValueUShort(pIndex, false);
}

// The type of pValue picks the overload, which lets code templated on the element type call one
// name for every conversion.
void get_array_value(EkzIOFieldInstance* pInstance, int pIndex, int* pValue)
{
    *pValue = pInstance->GetValueI(pIndex, false);
}

void get_array_value(EkzIOFieldInstance* pInstance, int pIndex, unsigned int* pValue)
{
    *pValue = pInstance->GetValueUI(pIndex, false);
}

// Uses the 64-bit getter, since passing through GetValueI would lose values beyond 32 bits.
void get_array_value(EkzIOFieldInstance* pInstance, int pIndex, long long* pValue)
{
    *pValue = pInstance->GetValueLL(pIndex, false);
}

void get_array_value(EkzIOFieldInstance* pInstance, int pIndex, unsigned long long* pValue)
{
    *pValue = pInstance->GetValueULL(pIndex, false);
}

// Goes through GetValueF, so very small elements read as 0 here.
void get_array_value(EkzIOFieldInstance* pInstance, int pIndex, float* pValue)
{
    *pValue = pInstance->GetValueF(pIndex, false);
}

void get_array_value(EkzIOFieldInstance* pInstance, int pIndex, double* pValue)
{
    *pValue = pInstance->GetValueD(pIndex, false);
}
