#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZIOFIELDENCODER_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZIOFIELDENCODER_H

#include "ekzsdk/core/arch/ekztypes.h"

#include <cstddef>

class EkzIOInternalImpl;
class EkzStatus;

// One array value as the file object hands it over once it has checked it: mCount entries of
// mValuesPerEntry elements of mWidth bytes, the entries mStride bytes apart (the entry size when
// mPacked). mType is the array type code; mUnsigned tells how integer elements read.
struct EkzIOArrayValue
{
    char mType;
    int mWidth;
    bool mUnsigned;
    int mCount;
    const void* mValues;
    int mValuesPerEntry;
    EkzInt64 mStride;
    bool mPacked;
};

// The array compression the file object's settings ask for: arrays of at least mMinimumSize raw
// bytes at zlib level mLevel, when mEnabled. Only the binary form compresses.
struct EkzIOArrayCompression
{
    bool mEnabled;
    int mMinimumSize;
    int mLevel;
};

// How the field calls of a native file object become bytes in its form: the binary encoder
// writes records through the record layer, the ASCII encoder writes lines of text into the
// record layer's stream. The file object picks one when a file is created or opened, and keeps
// for itself what both forms share: the checks, the messages, the count of values in the open
// field. An encoder only puts a field, a block or a value into the file and says whether it did.
//
// pLater tells a value that follows another one of the same field.
class EkzIOFieldEncoder
{
public:
    virtual ~EkzIOFieldEncoder() {}
    EkzIOFieldEncoder(const EkzIOFieldEncoder&) = delete;
    EkzIOFieldEncoder& operator=(const EkzIOFieldEncoder&) = delete;

    virtual bool IsBinary() const = 0;
    // A section starts: the state the form keeps from one field to the next is forgotten.
    virtual void ResetSection() = 0;

    // Starting a field; false when nothing was started (the status then may not say why).
    virtual bool FieldBegin(const char* pName) = 0;
    virtual void FieldEnd() = 0;
    // Entering the block of the open field, one level deeper; false when refused.
    virtual bool BlockBegin() = 0;
    // Leaving the current block; false when there is none or the form refuses.
    virtual bool BlockEnd() = 0;
    // A comment line; the binary form has none.
    virtual void Comment(const char* pText) = 0;

    // An integer of value type pType (byte, short, int or long long) whose bits at that width
    // are pBits; pSigned tells whether they read as a negative number when the top bit is set.
    virtual bool WriteInteger(char pType, EkzUInt64 pBits, bool pSigned, bool pLater) = 0;
    virtual bool WriteChar(char pValue, bool pLater) = 0;
    virtual bool WriteFloat(float pValue, bool pLater) = 0;
    virtual bool WriteDouble(double pValue, bool pLater) = 0;
    virtual bool WriteString(const char* pText, bool pLater) = 0;
    // A raw block of pSize bytes, at most the chunk limit.
    virtual bool WriteRaw(const void* pData, int pSize, bool pLater) = 0;
    // The largest raw block one value may carry.
    virtual int GetRawChunkLimit(bool pEkz7Support) const = 0;
    // A raw value of pSize bytes handed over in pieces: the size step, then pieces that add up
    // to pSize. The binary form writes one value; the ASCII form counts the size step as a value
    // it writes nothing for, and writes each piece as values of at most pChunkLimit bytes.
    virtual bool WriteRawSize(size_t pSize) = 0;
    virtual bool WriteRawPiece(const void* pData, size_t pSize, int pChunkLimit) = 0;
    virtual bool WriteArray(const EkzIOArrayValue& pArray, const EkzIOArrayCompression& pCompression,
                            bool pLater) = 0;

    // Reading back what the form wrote. A time is stored as ticks (else as seconds in a double):
    // binary files tell by the stored type, ASCII files by the section's version.
    virtual bool IsTimeInTicks(char pStoredType, int pSectionVersion) const = 0;
    // Whether a value of the stored type is read as an array of the type code pCode.
    virtual bool IsArrayOf(char pStoredType, char pCode) const = 0;
    // Whether a value of the stored type holds a raw block.
    virtual bool IsRawValue(char pStoredType) const = 0;

protected:
    // Neither is owned; both outlive the encoder.
    EkzIOFieldEncoder(EkzIOInternalImpl& pRecords, EkzStatus& pStatus) : mRecords(pRecords), mStatus(pStatus)
    {
    }

    EkzIOInternalImpl& mRecords;
    EkzStatus& mStatus;
};

#endif
