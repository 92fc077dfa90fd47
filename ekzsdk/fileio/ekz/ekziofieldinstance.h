#ifndef EKZSDK_FILEIO_EKZ_EKZIOFIELDINSTANCE_H
#define EKZSDK_FILEIO_EKZ_EKZIOFIELDINSTANCE_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzarray.h"

#include <cstddef>
#include <cstring>

class EkzIOFieldList;
struct EkzIOValue;

// The result of an array getter: the element count and the first element. The elements live in
// the scratch buffer of the instance that handed them out.
template <typename T> struct EkzIOFieldArray
{
    int mCount;
    T* mValues;
};

// One occurrence of a field in a parsed level: its values as the file stored them (the bytes of a
// binary value area, or the texts of an ASCII field line), converted one at a time on request.
//
// Lifetimes: an ASCII text is the instance's own copy; a binary raw value points into the value
// bytes; every binary string, ASCII raw value and array is converted into the scratch buffer,
// which the next such conversion of the same instance replaces.
class EkzIOFieldInstance
{
public:
    // The decoded state of an instance.
    class FieldInfo
    {
    public:
        // In line, as the instance's: a level makes one for every record.
        FieldInfo()
            : mASCIITexts(nullptr), mValueBytes(nullptr), mValueCount(0), mInlineOffsets(), mOffsets(nullptr),
              mOwnsValueBytes(false), mByteLength(0), mValuesEnd(0), mExtensionPosition(0), mExtensionEnd(0),
              mScratch(mInlineScratch), mScratchCapacity(0), mInlineScratch(), mASCIIBlocks(nullptr)
        {
        }
        ~FieldInfo()
        {
            // Mostly an instance that holds no block of its own: nothing to do, in line.
            if (mASCIITexts || mOffsets || mOwnsValueBytes || mASCIIBlocks || mScratch != mInlineScratch)
                ReleaseHeld();
        }
        // What the destructor frees: every block the instance holds.
        void ReleaseHeld();
        FieldInfo(const FieldInfo&) = delete;
        FieldInfo& operator=(const FieldInfo&) = delete;

        // The scratch buffer of pSize bytes (none for 0), replacing what it held. A block big
        // enough is kept from one conversion to the next.
        void* AllocateTempBuffer(size_t pSize)
        {
            // Mostly a short text into the instance's own bytes, which it already uses.
            if (pSize != 0 && pSize <= sizeof(mInlineScratch) && mScratch == mInlineScratch)
                return mInlineScratch;
            return AllocateAnyTempBuffer(pSize);
        }
        // AllocateTempBuffer for any size and any earlier scratch.
        void* AllocateAnyTempBuffer(size_t pSize);
        // Back to the state of a new instance, keeping the scratch block for the next use.
        void Reset()
        {
            // Mostly an instance of a binary level that holds nothing of its own: the fields only.
            if (mASCIITexts || mOffsets || mOwnsValueBytes || mASCIIBlocks || mScratchCapacity > kKeptScratch)
            {
                ReleaseAndReset();
                return;
            }
            ResetValueFields();
        }
        // Reset for an instance that holds blocks of its own.
        void ReleaseAndReset();
        // The value's fields as a new instance has them; what they point at is the caller's.
        void ResetValueFields()
        {
            mValueBytes = nullptr;
            mValueCount = 0;
            std::memset(mInlineOffsets, 0, sizeof(mInlineOffsets));
            mByteLength = 0;
            mValuesEnd = 0;
            mExtensionPosition = 0;
            mExtensionEnd = 0;
        }
        // The largest scratch block an instance keeps when it is reset.
        static constexpr size_t kKeptScratch = 256;
        // Inflates pLength bytes into a new scratch buffer of exactly pOutputSize bytes; none
        // when the stream is malformed, ends early or would produce more.
        void* DecompressArray(const void* pSource, EkzInt64 pLength, EkzInt64 pOutputSize);
        template <typename T> EkzIOFieldArray<T> GetBinaryArrayValue(int pIndex, bool pByteSwap);
        template <typename T> EkzIOFieldArray<T> GetASCIIArrayValue(int pIndex, EkzIOFieldList* pFieldList);

        bool IsBinary() const { return mValueBytes != nullptr; }
        // Binary: offset of value pIndex's payload (the byte after its type byte), and the
        // payload's size; -1 for an index out of range.
        EkzInt64 GetPayloadOffset(int pIndex) const
        {
            if (!mValueBytes || pIndex < 0 || pIndex >= mValueCount)
                return -1;
            if (pIndex == 0)
                return 1;
            return mOffsets ? mOffsets[pIndex] : mInlineOffsets[pIndex];
        }
        EkzInt64 GetPayloadSize(int pIndex) const
        {
            const EkzInt64 lOffset = GetPayloadOffset(pIndex);
            if (lOffset < 0)
                return -1;
            // A value ends at the next value's type byte.
            const EkzInt64 lEnd = pIndex + 1 < mValueCount ? GetPayloadOffset(pIndex + 1) - 1 : mValuesEnd;
            return lEnd - lOffset;
        }
        // Binary: value pIndex decoded by the value cursor, with its checks; false without it.
        bool DecodeValue(int pIndex, bool pByteSwap, EkzIOValue& pValue) const;
        // Binary: the payload of value pIndex when its type byte is pType and its payload holds
        // exactly pWidth bytes, as DecodeValue would give it; false otherwise (DecodeValue then
        // says what the value is).
        bool PlainBits(int pIndex, char pType, int pWidth, bool pByteSwap, EkzUInt64& pBits) const;
        // Binary: the text and length of a string value whose length fits its payload, as
        // DecodeValue would give them; false otherwise.
        bool PlainText(int pIndex, bool pByteSwap, const char*& pText, size_t& pSize) const;

        EkzArray<char*>* mASCIITexts;
        EkzUInt8* mValueBytes;
        int mValueCount;
        // Payload offsets of values 1 on: single bytes inline for small areas (up to 8 values
        // and 255 bytes), else a table of one int per value.
        EkzUInt8 mInlineOffsets[8];
        EkzInt32* mOffsets;
        bool mOwnsValueBytes;
        int mByteLength;
        // End of the last value; the byte length for every area the parser hands over.
        int mValuesEnd;
        EkzInt64 mExtensionPosition;
        // Binary: the end of the record that owns the nested block; 0 when not known.
        EkzInt64 mExtensionEnd;
        // The scratch block: the inline bytes below from the start, so that a new instance's short
        // conversions take no detour.
        void* mScratch;
        size_t mScratchCapacity;
        // The scratch buffer of short conversions, most texts of a file: no block of its own.
        alignas(16) char mInlineScratch[32];
        // ASCII: the block position of each array value by value index (0 for other values), so
        // that every array of a field finds its own block.
        EkzArray<EkzInt64>* mASCIIBlocks;
    };

    EkzIOFieldInstance() : mValuePosition(0), mInfo(&mInfoStorage) {}
    ~EkzIOFieldInstance() {}
    EkzIOFieldInstance(const EkzIOFieldInstance&) = delete;
    EkzIOFieldInstance& operator=(const EkzIOFieldInstance&) = delete;

    // Takes a binary value area of pValueCount values and finds where each value starts. False
    // on an unknown type code, a value that runs past the area, a negative length, or an area
    // larger than 2 GiB. The bytes are kept (and freed with the instance when owned). An area
    // the record reader validated with this count and byte order is not walked with checks again,
    // nor walked at all when pStarts gives the starts the reader found (see
    // EkzIORecordReader::GetValueStarts) and the area is small enough for them.
    bool SetBufferValues(int pValueCount, EkzInt64 pByteLength, void* pValueBytes, bool pByteSwap,
                         bool pOwned, bool pValidated = false, const EkzUInt8* pStarts = nullptr)
    {
        // Mostly a small area the reader validated, its starts given, for an instance that holds
        // no block of its own: the fields only, in line.
        FieldInfo& lInfo = *mInfo;
        if (pValidated && pStarts && pValueBytes && !pOwned && !lInfo.mOwnsValueBytes && !lInfo.mOffsets &&
            pValueCount >= 1 && pValueCount <= 8 && pByteLength <= 255 && pValueCount <= pByteLength / 2)
        {
            lInfo.mValueBytes = static_cast<EkzUInt8*>(pValueBytes);
            lInfo.mByteLength = static_cast<int>(pByteLength);
            std::memcpy(lInfo.mInlineOffsets, pStarts, sizeof(lInfo.mInlineOffsets));
            lInfo.mValueCount = pValueCount;
            lInfo.mValuesEnd = static_cast<int>(pByteLength);
            return true;
        }
        return SetAnyBufferValues(pValueCount, pByteLength, pValueBytes, pByteSwap, pOwned, pValidated, pStarts);
    }
    // ASCII: appends a copy of pLength bytes of text as the next value. Nothing for a binary
    // instance.
    void AddValue(const char* pText, int pLength);
    // The nested block's file position; 0 for none.
    void SetExtensionPosition(EkzInt64 pPosition) { mInfo->mExtensionPosition = pPosition; }
    EkzInt64 GetExtensionPosition() const { return mInfo->mExtensionPosition; }
    // Binary: the block's position with the end of the record that owns it, as the parser
    // found them.
    void SetExtension(EkzInt64 pPosition, EkzInt64 pRecordEnd)
    {
        mInfo->mExtensionPosition = pPosition;
        mInfo->mExtensionEnd = pRecordEnd;
    }
    EkzInt64 GetExtensionEnd() const { return mInfo->mExtensionEnd; }
    // ASCII: the block position of array value pIndex; 0 when it has none of its own.
    void SetASCIIValueBlock(int pIndex, EkzInt64 pPosition);
    EkzInt64 GetASCIIValueBlock(int pIndex) const;

    // The index of the next value a reader takes.
    int GetValuePosition() const { return mValuePosition; }
    void SetValuePosition(int pPosition) { mValuePosition = pPosition; }

    bool IsBinary() const { return mInfo->IsBinary(); }
    FieldInfo* GetFieldInfo() const { return mInfo; }
    // Back to the state of a new instance, for a list that keeps its instances from one parse
    // to the next.
    void Reset()
    {
        mValuePosition = 0;
        mInfo->Reset();
    }

    int GetValueCount() const;
    // Binary: the stored bytes of pCount values from pFirst on, from the first one's type byte to
    // the end of the last; false for ASCII or values out of range.
    bool GetValueBytes(int pFirst, int pCount, const EkzUInt8*& pBytes, size_t& pSize) const
    {
        // In line: the property records peek at the bytes of every value they read.
        const FieldInfo& lInfo = *mInfo;
        if (!lInfo.IsBinary() || pFirst < 0 || pCount < 1 || pCount > lInfo.mValueCount - pFirst)
            return false;
        const EkzInt64 lStart = lInfo.GetPayloadOffset(pFirst) - 1;
        const EkzInt64 lEnd =
            pFirst + pCount < lInfo.mValueCount ? lInfo.GetPayloadOffset(pFirst + pCount) - 1 : lInfo.mValuesEnd;
        if (lStart < 0 || lEnd < lStart)
            return false;
        pBytes = lInfo.mValueBytes + lStart;
        pSize = static_cast<size_t>(lEnd - lStart);
        return true;
    }
    // Binary: the stored type byte. ASCII: 'a' for an array ("*count"), else 'S'. 'S' for an
    // index out of range.
    char GetValueType(int pIndex) const;

    // Typed getters: a neutral result (0, the empty text, none) for an index out of range. The
    // byte-swap flag reverses every multi-byte number at its width. ASCII texts are read like
    // strtol, strtoul, strtoll, strtoull and strtod.
    char GetValueCH(int pIndex, bool pByteSwap);
    // Binary: the text of an 'S' value, "name 0x00 0x01 prefix" turned into "prefix::name",
    // in the scratch buffer. ASCII: the stored text.
    const char* GetValueC(int pIndex, bool pByteSwap);
    // 'F' or 'D' only (0 for other types); subnormal results and the smallest normal exponent
    // read as 0.
    float GetValueF(int pIndex, bool pByteSwap);
    double GetValueD(int pIndex, bool pByteSwap);
    // Integral getters look at no type code: they take the first bytes of the value, as many as
    // the result has but never more than the value holds, and extend a shorter read by the
    // result's signedness.
    template <typename T> T GetValueIntegral(int pIndex, bool pByteSwap);
    int GetValueI(int pIndex, bool pByteSwap);
    unsigned int GetValueUI(int pIndex, bool pByteSwap);
    short GetValueShort(int pIndex, bool pByteSwap);
    unsigned short GetValueUShort(int pIndex, bool pByteSwap);
    long long GetValueLL(int pIndex, bool pByteSwap);
    unsigned long long GetValueULL(int pIndex, bool pByteSwap);
    signed char GetValueByte(int pIndex, bool pByteSwap);
    unsigned char GetValueUByte(int pIndex, bool pByteSwap);
    // A raw block: binary in place (after its 32-bit length, cut to the bytes the value holds;
    // pFits false when the length announces more), ASCII decoded from base64 into the scratch
    // buffer. None and size 0 when there is nothing.
    const void* GetValueR(int pIndex, bool pByteSwap, int& pSize, bool& pFits);

    // Arrays, {0, none} when malformed. pFieldList is the list the instance belongs to (ASCII
    // arrays are read from its file).
    EkzIOFieldArray<signed char> GetValueArraySBytes(int pIndex, bool pByteSwap, EkzIOFieldList* pFieldList);
    EkzIOFieldArray<unsigned char> GetValueArrayBytes(int pIndex, bool pByteSwap, EkzIOFieldList* pFieldList);
    EkzIOFieldArray<bool> GetValueArrayB(int pIndex, bool pByteSwap, EkzIOFieldList* pFieldList);
    EkzIOFieldArray<short> GetValueArrayShort(int pIndex, bool pByteSwap, EkzIOFieldList* pFieldList);
    EkzIOFieldArray<unsigned short> GetValueArrayUShort(int pIndex, bool pByteSwap,
                                                        EkzIOFieldList* pFieldList);
    EkzIOFieldArray<int> GetValueArrayI(int pIndex, bool pByteSwap, EkzIOFieldList* pFieldList);
    EkzIOFieldArray<unsigned int> GetValueArrayUI(int pIndex, bool pByteSwap, EkzIOFieldList* pFieldList);
    EkzIOFieldArray<long long> GetValueArrayLL(int pIndex, bool pByteSwap, EkzIOFieldList* pFieldList);
    EkzIOFieldArray<unsigned long long> GetValueArrayULL(int pIndex, bool pByteSwap,
                                                         EkzIOFieldList* pFieldList);
    EkzIOFieldArray<float> GetValueArrayF(int pIndex, bool pByteSwap, EkzIOFieldList* pFieldList);
    EkzIOFieldArray<double> GetValueArrayD(int pIndex, bool pByteSwap, EkzIOFieldList* pFieldList);

private:
    // SetBufferValues for any area and any earlier state.
    bool SetAnyBufferValues(int pValueCount, EkzInt64 pByteLength, void* pValueBytes, bool pByteSwap, bool pOwned,
                            bool pValidated, const EkzUInt8* pStarts);
    template <typename T> T GetASCIIIntegral(int pIndex) const;
    const char* GetASCIIText(int pIndex) const;

    int mValuePosition;
    // Held in the instance: one block less for every occurrence of every field.
    FieldInfo mInfoStorage;
    FieldInfo* mInfo;
};

// The ASCII element conversions one by one (byte swap off): the value of pIndex through the
// pointer; the bool form stores whether the int is not 0.
void get_array_value(EkzIOFieldInstance* pInstance, int pIndex, signed char* pValue);
void get_array_value(EkzIOFieldInstance* pInstance, int pIndex, unsigned char* pValue);
void get_array_value(EkzIOFieldInstance* pInstance, int pIndex, bool* pValue);
void get_array_value(EkzIOFieldInstance* pInstance, int pIndex, short* pValue);
void get_array_value(EkzIOFieldInstance* pInstance, int pIndex, unsigned short* pValue);
void get_array_value(EkzIOFieldInstance* pInstance, int pIndex, int* pValue);
void get_array_value(EkzIOFieldInstance* pInstance, int pIndex, unsigned int* pValue);
void get_array_value(EkzIOFieldInstance* pInstance, int pIndex, long long* pValue);
void get_array_value(EkzIOFieldInstance* pInstance, int pIndex, unsigned long long* pValue);
void get_array_value(EkzIOFieldInstance* pInstance, int pIndex, float* pValue);
void get_array_value(EkzIOFieldInstance* pInstance, int pIndex, double* pValue);

#endif
