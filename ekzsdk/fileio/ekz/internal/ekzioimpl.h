#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZIOIMPL_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZIOIMPL_H

#include "ekzsdk/core/arch/ekztypes.h"

#include <cstddef>

class EkzChainedFile;
class EkzStatus;

// The record layer of a native file object: the per-level record table, the writing counters
// and the binary record writer. A record is a header of three integers (the absolute position
// after the record, the value count, the value-area size), a name-length byte, the name, the
// values and an optional nested block closed by a null record. Headers are written as
// placeholders and completed by seeking back once the record's extent is known.
//
// The two record forms differ only in the width W of the header integers (4 unsigned or 8
// signed bytes), which is all the record table (EkzIORecordTable) decides.
class EkzIOInternalImpl
{
public:
    enum EBinaryType
    {
        eBinaryNormal = 0,
        eBinaryLarge = 1
    };

    // Levels 0 (the top level) to kLevelCount - 1 exist.
    static constexpr int kLevelCount = 200;
    static constexpr int kMaxNameLength = 255;
    // Per-value limit of a raw value.
    static constexpr EkzUInt64 kMaxRawLength = 0x7FFFFFFFull;
    // Array data lengths above this are stored as 0 in all seven length bytes.
    static constexpr EkzUInt64 kMaxArrayDataLength = 0x23456789ABCDEFull;
    static constexpr int kArrayHeaderSize = 12;

    // Value type codes.
    static constexpr char kTypeChar = 'C';
    static constexpr char kTypeByte = 'Z';
    static constexpr char kTypeShort = 'Y';
    static constexpr char kTypeInt = 'I';
    static constexpr char kTypeLongLong = 'L';
    static constexpr char kTypeFloat = 'F';
    static constexpr char kTypeDouble = 'D';
    static constexpr char kTypeString = 'S';
    static constexpr char kTypeRaw = 'R';
    static constexpr char kTypeArrayBool = 'b';
    static constexpr char kTypeArrayByte = 'c';
    static constexpr char kTypeArrayShort = 'h';
    static constexpr char kTypeArrayInt = 'i';
    static constexpr char kTypeArrayLongLong = 'l';
    static constexpr char kTypeArrayFloat = 'f';
    static constexpr char kTypeArrayDouble = 'd';

    // 0 gives the 32-bit form, any other value the 64-bit one; release with EkzDelete.
    static EkzIOInternalImpl* Create(int pBinaryType);
    virtual ~EkzIOInternalImpl();
    EkzIOInternalImpl(const EkzIOInternalImpl&) = delete;
    EkzIOInternalImpl& operator=(const EkzIOInternalImpl&) = delete;

    // The record table, at the form's width; a level outside the table is ignored (stores)
    // or reads 0 (gets, a null address).
    virtual void SetThisField(int pLevel, EkzInt64 pValue) = 0;
    virtual void SetNextField(int pLevel, EkzInt64 pValue) = 0;
    virtual void SetValueCount(int pLevel, EkzInt64 pValue) = 0;
    virtual void SetValueSize(int pLevel, EkzInt64 pValue) = 0;
    virtual EkzInt64 GetThisField(int pLevel) const = 0;
    virtual EkzInt64 GetNextField(int pLevel) const = 0;
    virtual EkzInt64 GetValueCount(int pLevel) const = 0;
    virtual EkzInt64 GetValueSize(int pLevel) const = 0;
    virtual void* GetThisFieldPtr(int pLevel) = 0;
    virtual void* GetNextFieldPtr(int pLevel) = 0;
    virtual void* GetValueCountPtr(int pLevel) = 0;
    virtual void* GetValueSizePtr(int pLevel) = 0;
    virtual int GetThisFieldSizeOf() const = 0;
    virtual int GetNextFieldSizeOf() const = 0;
    virtual int GetValueCountSizeOf() const = 0;
    virtual int GetValueSizeSizeOf() const = 0;

    EBinaryType GetBinaryType() const { return GetNextFieldSizeOf() == 4 ? eBinaryNormal : eBinaryLarge; }
    // W, and the bytes of a header before the name: 3W + 1 (13 or 25), also a null record's size.
    int GetRecordWidth() const { return GetNextFieldSizeOf(); }
    int GetHeaderSize() const { return 3 * GetNextFieldSizeOf() + 1; }
    // The largest position, count or size the form can hold.
    EkzInt64 GetMaxRecordValue() const;

    // The stream records are written to (the file object's top stream) and the status that
    // receives failures; neither is owned.
    void SetStream(EkzChainedFile* pStream) { mStream = pStream; }
    EkzChainedFile* GetStream() const { return mStream; }
    void SetStatus(EkzStatus* pStatus) { mStatus = pStatus; }
    EkzStatus* GetStatus() const { return mStatus; }
    // ASCII files complete no record headers.
    void SetBinary(bool pBinary) { mBinary = pBinary; }
    bool IsBinary() const { return mBinary; }
    // Every number is stored byte-reversed at its own width (a file declaring big-endian).
    void SetByteSwap(bool pByteSwap) { mByteSwap = pByteSwap; }
    bool GetByteSwap() const { return mByteSwap; }

    int GetLevel() const { return mLevel; }
    // Values written in the current field.
    int GetFieldValueCount() const { return mFieldValueCount; }
    void SetFieldValueCount(int pCount) { mFieldValueCount = pCount; }
    // ASCII writing state: indentation depth, column and line width.
    int GetASCIIDepth() const { return mASCIIDepth; }
    void SetASCIIDepth(int pDepth) { mASCIIDepth = pDepth; }
    int GetASCIIColumn() const { return mASCIIColumn; }
    void SetASCIIColumn(int pColumn) { mASCIIColumn = pColumn; }
    int GetASCIILineWidth() const { return mASCIILineWidth; }
    void SetASCIILineWidth(int pWidth) { mASCIILineWidth = pWidth; }
    // The writing counters to 0 and level 0's record start to 0, for a fresh section.
    void ResetWriteCounters();

    // Binary writing. Every operation below does nothing (false) once the status holds an error,
    // so a refused write never leaves a half-written record behind it.

    // Starts a record named pName at the current level, completing the level's previous record
    // first. A name enclosed in double quotes loses them. Refused (status set, nothing written)
    // for a name longer than 255 bytes.
    bool FieldWriteBegin(const char* pName);
    // Completes the latest record of the current level with the end position; nothing in
    // ASCII files or when the level has no record yet.
    bool BinaryCompleteLastField(EkzInt64 pEnd);
    // Closes the current level with a null record.
    bool BinaryCloseFieldList();
    // Enters the block of the latest record: one level deeper, its entry cleared. Refused with
    // a status at the last level of the table.
    bool BinaryBlockBegin();
    // Closes the current level with a null record and goes back to the owner's level.
    bool BinaryBlockEnd();

    // Value writers: each appends one value (type byte and payload) to the current record and
    // adds it to the level's value count and size. Refused with a status when the value area
    // would outgrow what the record form can hold.
    bool WriteValueChar(char pValue);
    bool WriteValueByte(EkzUInt8 pValue);
    bool WriteValueShort(EkzUInt16 pValue);
    bool WriteValueInt(EkzUInt32 pValue);
    bool WriteValueLongLong(EkzUInt64 pValue);
    bool WriteValueFloat(float pValue);
    bool WriteValueDouble(double pValue);
    // A text containing "::" is stored as the part after the first "::", 0x00, 0x01, then the
    // part before it.
    bool WriteValueString(const char* pText, size_t pLength);
    bool WriteValueString(const char* pText);
    bool WriteValueRaw(const void* pData, size_t pSize);
    // A raw value written in pieces: the header announcing pSize bytes, then the pieces, which
    // must add up to pSize.
    bool WriteValueRawSize(size_t pSize);
    bool WriteRawBytes(const void* pData, size_t pSize);
    // An array of raw elements (encoding 0); the width comes from the array type code.
    bool WriteValueArray(char pType, const void* pElements, EkzUInt32 pCount);
    // An array whose stored data are given as they go to the file (encoding 1: a zlib stream
    // of the raw elements, already in the file's byte order).
    bool WriteValueArrayData(char pType, EkzUInt32 pCount, int pEncoding, const void* pData,
                             EkzUInt64 pDataLength);

    // pCount entries of pPerEntry numbers of pWidth bytes, entries pStride bytes apart, each
    // number one scalar value of type pType: what as many single writes would give, in few
    // stream writes. The whole run is checked before anything is written.
    bool WriteScalarRun(char pType, const void* pValues, int pWidth, size_t pCount, int pPerEntry, size_t pStride);

    // 1, 2, 4 or 8 for an array type code, 0 for any other byte.
    static int GetArrayElementWidth(char pType);
    // Bytes of a one-number value after its type byte; 0 for any other type.
    static constexpr int GetScalarWidth(char pType)
    {
        switch (pType)
        {
        case kTypeChar:
        case kTypeByte:
            return 1;
        case kTypeShort:
            return 2;
        case kTypeInt:
        case kTypeFloat:
            return 4;
        case kTypeLongLong:
        case kTypeDouble:
            return 8;
        default:
            return 0;
        }
    }
    // True on a host that stores numbers most significant byte first.
    static constexpr bool HostIsBigEndian()
    {
#if defined(__BYTE_ORDER__) && defined(__ORDER_BIG_ENDIAN__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        return true;
#else
        return false;
#endif
    }
    // Reverses the pWidth bytes of one number in place.
    static void ReverseBytes(EkzUInt8* pBytes, int pWidth);
    // True for the type codes of the value table.
    static bool IsValueType(char pType);

protected:
    EkzIOInternalImpl();

private:
    // Adds one value of pBytes bytes to the current level, or sets the status and refuses.
    bool AddValue(EkzUInt64 pBytes);
    // Writes the header integers of a level at the form's width in the file's byte order.
    size_t StoreHeader(int pLevel, EkzUInt8* pOut);
    bool WriteAll(const void* pData, size_t pSize);
    bool WriteScalar(char pType, const void* pValue, int pWidth);
    bool WriteArray(char pType, EkzUInt32 pCount, int pEncoding, const void* pData, EkzUInt64 pDataLength,
                    bool pReverse);
    bool StreamFailed();
    void Fail(const char* pMessage);

    EkzChainedFile* mStream;
    EkzStatus* mStatus;
    bool mBinary;
    bool mByteSwap;
    int mLevel;
    int mFieldValueCount;
    int mASCIIDepth;
    int mASCIIColumn;
    int mASCIILineWidth;
};

// The record table of a form whose header integers are of type TOffset: EkzUInt32 (4 unsigned
// bytes) for files up to version 7400, EkzInt64 (8 signed bytes) from version 7500 on. A value
// stored is cut to the type, and read back at its sign.
template <typename TOffset> class EkzIORecordTable final : public EkzIOInternalImpl
{
public:
    EkzIORecordTable() : mTable() {}

    void SetThisField(int pLevel, EkzInt64 pValue) override
    {
        if (Holds(pLevel))
            mTable[pLevel].mThisField = static_cast<TOffset>(pValue);
    }
    void SetNextField(int pLevel, EkzInt64 pValue) override
    {
        if (Holds(pLevel))
            mTable[pLevel].mNextField = static_cast<TOffset>(pValue);
    }
    void SetValueCount(int pLevel, EkzInt64 pValue) override
    {
        if (Holds(pLevel))
            mTable[pLevel].mValueCount = static_cast<TOffset>(pValue);
    }
    void SetValueSize(int pLevel, EkzInt64 pValue) override
    {
        if (Holds(pLevel))
            mTable[pLevel].mValueSize = static_cast<TOffset>(pValue);
    }
    EkzInt64 GetThisField(int pLevel) const override
    {
        return Holds(pLevel) ? static_cast<EkzInt64>(mTable[pLevel].mThisField) : 0;
    }
    EkzInt64 GetNextField(int pLevel) const override
    {
        return Holds(pLevel) ? static_cast<EkzInt64>(mTable[pLevel].mNextField) : 0;
    }
    EkzInt64 GetValueCount(int pLevel) const override
    {
        return Holds(pLevel) ? static_cast<EkzInt64>(mTable[pLevel].mValueCount) : 0;
    }
    EkzInt64 GetValueSize(int pLevel) const override
    {
        return Holds(pLevel) ? static_cast<EkzInt64>(mTable[pLevel].mValueSize) : 0;
    }
    void* GetThisFieldPtr(int pLevel) override
    {
        return Holds(pLevel) ? &mTable[pLevel].mThisField : nullptr;
    }
    void* GetNextFieldPtr(int pLevel) override
    {
        return Holds(pLevel) ? &mTable[pLevel].mNextField : nullptr;
    }
    void* GetValueCountPtr(int pLevel) override
    {
        return Holds(pLevel) ? &mTable[pLevel].mValueCount : nullptr;
    }
    void* GetValueSizePtr(int pLevel) override
    {
        return Holds(pLevel) ? &mTable[pLevel].mValueSize : nullptr;
    }
    int GetThisFieldSizeOf() const override { return kWidth; }
    int GetNextFieldSizeOf() const override { return kWidth; }
    int GetValueCountSizeOf() const override { return kWidth; }
    int GetValueSizeSizeOf() const override { return kWidth; }

private:
    static constexpr int kWidth = static_cast<int>(sizeof(TOffset));
    static_assert(kWidth == 4 || kWidth == 8, "record integers are 4 or 8 bytes wide");

    static bool Holds(int pLevel) { return pLevel >= 0 && pLevel < kLevelCount; }

    struct Entry
    {
        TOffset mThisField;
        TOffset mNextField;
        TOffset mValueCount;
        TOffset mValueSize;
    };
    Entry mTable[kLevelCount];
};

#endif
