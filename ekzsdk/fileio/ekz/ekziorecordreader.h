#ifndef EKZSDK_FILEIO_EKZ_EKZIORECORDREADER_H
#define EKZSDK_FILEIO_EKZ_EKZIORECORDREADER_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"

#include <cstddef>
#include <cstring>

class EkzChainedFile;

// One record header of a binary native file, as read.
struct EkzIORecordHeader
{
    // First byte of the record.
    EkzInt64 mPosition;
    // Position after the record and its block; 0 for the null record that ends a level.
    EkzInt64 mNextField;
    EkzInt64 mValueCount;
    EkzInt64 mValueSize;
    // First byte of the value area.
    EkzInt64 mValuePosition;
    // First byte of the nested block (the end of the value area); -1 without a block.
    EkzInt64 mBlockPosition;
    int mNameLength;
    // The name, terminated: in the reader's name pool for a record of a parsed level, in its
    // scratch buffer (until the next read) for a header read alone.
    const char* mName;

    bool IsNull() const { return mNextField == 0; }
    bool HasBlock() const { return mBlockPosition >= 0; }
};

// One value of a value area. Scalars hold their payload in mBits, zero-extended (a float or
// double as its bit pattern); texts, raw blocks and arrays point into the decoded area.
struct EkzIOValue
{
    char mType;
    int mWidth;
    EkzUInt64 mBits;
    const EkzUInt8* mData;
    EkzUInt64 mSize;
    // Arrays: the element count and the encoding (0 raw elements, 1 a zlib stream).
    EkzUInt32 mCount;
    int mEncoding;
    // An array whose extent is sound but whose encoding is unknown or whose raw data do not
    // match its count: it costs only itself.
    bool mDamaged;

    EkzInt64 AsInt64() const;
    EkzUInt64 AsUInt64() const { return mBits; }
    float AsFloat() const;
    double AsDouble() const;
};

// Decodes a value area one value at a time. Every length is checked against the bytes that
// remain before it is used; a malformed value (unknown type code, a length past the end) stops
// the cursor for good. An array with an encoding other than 0 or 1, or raw data that do not
// match its count, is handed out marked damaged.
class EkzIOValueCursor
{
public:
    EkzIOValueCursor(const void* pData, EkzUInt64 pSize, bool pByteSwap);

    // False at the end of the area or on a malformed value (then Failed is true).
    bool Next(EkzIOValue& pValue);
    bool AtEnd() const { return !mFailed && mPosition == mSize; }
    bool Failed() const { return mFailed; }
    EkzUInt64 GetRemaining() const { return mSize - mPosition; }

    // Copies the raw elements of an encoding-0 array into pOut, in the host's byte order; false
    // for another value or when pOut is smaller than the data.
    static bool CopyArrayElements(const EkzIOValue& pValue, void* pOut, size_t pOutSize, bool pByteSwap);
    // The text of a string value, a stored "name 0x00 0x01 prefix" turned back into
    // "prefix::name".
    static EkzString DecodeString(const EkzIOValue& pValue);
    // The pSize stored bytes of a text as a text read hands them out, into pOut (pSize + 1 bytes,
    // terminated): "name 0x00 0x01 prefix", its first zero followed by 0x01, as "prefix::name",
    // which is as long; any other text as it is stored.
    static void UnpackText(const char* pText, size_t pSize, char* pOut);
    // True when the area holds exactly pCount well-formed values.
    static bool Validate(const void* pData, EkzUInt64 pSize, EkzInt64 pCount, bool pByteSwap);
    // The bytes of the value starting at pData (its type byte included) among the pRemaining
    // that are left, with the checks of Next; false where Next would fail or find no value.
    static bool SizeOf(const EkzUInt8* pData, EkzUInt64 pRemaining, bool pByteSwap, EkzUInt64& pSize);
    // Where each of the first pCount values of an area of pSize bytes has its payload (the byte
    // after its type byte), into pStarts, and pEnd the end of the last one: false where SizeOf
    // fails for one of them or the area ends before them. A value area is walked once.
    static bool FindStarts(const EkzUInt8* pData, EkzUInt64 pSize, int pCount, bool pByteSwap, EkzInt32* pStarts,
                           EkzUInt64& pEnd);
    // FindStarts for an area Validate passed with the same count and byte order: each size is
    // taken as stored, without checking it again.
    static void FindValidStarts(const EkzUInt8* pData, int pCount, bool pByteSwap, EkzInt32* pStarts,
                                EkzUInt64& pEnd);
    // A number of pWidth bytes (at most 8) stored least significant first, most significant
    // first when swapped. The one place a stored number is put together; the widths of record
    // integers and most values are read in place on a host of the stored order.
    static EkzUInt64 Load(const EkzUInt8* pData, int pWidth, bool pByteSwap)
    {
#if !(defined(__BYTE_ORDER__) && defined(__ORDER_BIG_ENDIAN__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__)
        if (!pByteSwap && pWidth == 4)
        {
            EkzUInt32 lValue;
            std::memcpy(&lValue, pData, sizeof(lValue));
            return lValue;
        }
        if (!pByteSwap && pWidth == 8)
        {
            EkzUInt64 lValue;
            std::memcpy(&lValue, pData, sizeof(lValue));
            return lValue;
        }
#endif
        return LoadAny(pData, pWidth, pByteSwap);
    }

private:
    static EkzUInt64 LoadAny(const EkzUInt8* pData, int pWidth, bool pByteSwap);
    bool Fail();
    bool Take(EkzUInt64 pSize, const EkzUInt8*& pOut);
    EkzUInt64 LoadNumber(const EkzUInt8* pData, int pWidth) const;

    const EkzUInt8* mData;
    EkzUInt64 mSize;
    EkzUInt64 mPosition;
    bool mByteSwap;
    bool mFailed;
};

// Clears an error text of a parse; a level mostly starts with none set, and then nothing is done.
inline void EkzIOClearError(EkzString& pError)
{
    if (pError.Buffer()[0] != '\0')
        pError.Clear();
}

// Reads the records of one level of a binary native file in one pass: every header, name and
// value area as the chain of next positions reaches it. Every next position must grow and stay
// inside the file, and every name and value area must end inside its record; the tables grow
// with the records checked. A level whose chain breaks reports that, wherever a record before
// the break failed otherwise. A failed level keeps nothing.
class EkzIORecordReader
{
public:
    // Above this, value areas get blocks of their own (small ones several to a block) instead of
    // one level buffer.
    static constexpr EkzInt64 kLevelBufferLimit = 262144000;
    // A value area at least this big always gets its own block, placed so that an array first
    // in it starts aligned and can be handed out without a copy.
    static constexpr EkzInt64 kOwnBlockSize = 1 << 20;
    // The bytes the record-by-record parse reads ahead at once.
    static constexpr EkzInt64 kWindowLimit = 32768;

    // pBinaryType 0 reads 32-bit record integers, any other value 64-bit ones.
    EkzIORecordReader(EkzChainedFile* pStream, int pBinaryType, bool pByteSwap);
    ~EkzIORecordReader();
    EkzIORecordReader(const EkzIORecordReader&) = delete;
    EkzIORecordReader& operator=(const EkzIORecordReader&) = delete;

    // Levels with more bytes than this get blocks of their own for their values; for hosts short
    // of memory.
    void SetLevelBufferLimit(EkzInt64 pLimit) { mLevelBufferLimit = pLimit; }
    EkzInt64 GetLevelBufferLimit() const { return mLevelBufferLimit; }

    int GetRecordWidth() const { return mWidth; }
    bool GetByteSwap() const { return mByteSwap; }
    int GetHeaderSize() const { return 3 * mWidth + 1; }

    // The header and name of the record at pPosition. A null record reads as one (next
    // position 0). False on a short read or a header that does not fit its record.
    bool ReadHeader(EkzInt64 pPosition, EkzIORecordHeader& pHeader);

    // Parses the level whose first record is at pFirst; pFileSize 0 when unknown. pEnd, when
    // known (above pFirst), is where the record owning the level ends: a short level is then
    // read in one piece and parsed in memory. pSource, when given with pEnd, holds the bytes of
    // [pFirst, pEnd) as another reader keeps them (see GetSpanBytes): the level then points into
    // them, which must stay unchanged while it is used, instead of reading its own copy.
    bool ParseLevel(EkzInt64 pFirst, EkzInt64 pFileSize, EkzInt64 pEnd = 0,
                    const EkzUInt8* pSource = nullptr);
    // ParseLevel's parse of pSource alone: false, the level cleared, when it does not parse.
    bool ParseBorrowedSpan(EkzInt64 pFirst, EkzInt64 pEnd, EkzInt64 pFileSize, const EkzUInt8* pSource);
    // The file's bytes of [pFirst, pEnd), a span short enough to be read in one piece, when this
    // reader can hand them out from memory: from the level it read in one piece, or from the
    // window of a level it parsed record by record (refilled from pFirst when they lie outside
    // it). They stay valid until this reader parses again, is cleared or is asked for another
    // span; null when it cannot serve them.
    const EkzUInt8* GetSpanBytes(EkzInt64 pFirst, EkzInt64 pEnd, EkzInt64 pFileSize);
    // ParseBorrowedSpan of the bytes pOwner's GetSpanBytes hands out for the span: false, the level
    // cleared when its bytes were there, when they are not or do not parse.
    bool ParseSpanOf(EkzIORecordReader& pOwner, EkzInt64 pFirst, EkzInt64 pEnd, EkzInt64 pFileSize);
    // The records of the parsed level, null record excluded.
    int GetRecordCount() const { return mRecords.GetCount(); }
    const EkzIORecordHeader* GetRecord(int pIndex) const
    {
        return pIndex < 0 || pIndex >= mRecords.GetCount() ? nullptr : &mRecords[pIndex];
    }
    // The value area of record pIndex (its mValueSize bytes); none for a record without values.
    const EkzUInt8* GetValues(int pIndex) const
    {
        const EkzIORecordHeader* lRecord = GetRecord(pIndex);
        if (!lRecord || lRecord->mValueCount == 0 || lRecord->mValueSize == 0)
            return nullptr;
        return pIndex < mRecordValues.GetCount() ? mRecordValues[pIndex] : nullptr;
    }
    // Where values 1 to 7 of record pIndex's area have their payload, one byte each, as the
    // parse found them (see EkzIOFieldInstance::SetBufferValues); whole only for an area of at
    // most 255 bytes; null for a record without values.
    const EkzUInt8* GetValueStarts(int pIndex) const
    {
        return GetValues(pIndex) && pIndex < mRecordStarts.GetCount()
                   ? reinterpret_cast<const EkzUInt8*>(&mRecordStarts[pIndex])
                   : nullptr;
    }
    // The tables of a parsed level, for a walk over every record: record i's header, its value
    // area as GetValues gives it and, for an area, its starts as GetValueStarts gives them. False,
    // with nothing set, unless each table holds every record.
    bool GetTables(const EkzIORecordHeader*& pRecords, const EkzUInt8* const*& pValues,
                   const EkzUInt64*& pStarts) const
    {
        const int lCount = mRecords.GetCount();
        if (mRecordValues.GetCount() != lCount || mRecordStarts.GetCount() != lCount)
            return false;
        pRecords = mRecords.GetArray();
        pValues = mRecordValues.GetArray();
        pStarts = mRecordStarts.GetArray();
        return true;
    }
    // The first record named pName (exact comparison) from pStart on, -1 for none.
    int FindRecord(const char* pName, int pStart = 0) const;
    EkzInt64 GetNullRecordPosition() const { return mNullPosition; }
    // Why the last parse or header read failed; empty after a success.
    const char* GetErrorMessage() const { return mError.Buffer(); }
    // Forgets the level. The record tables and a small level buffer keep their room for the next
    // level; value blocks of their own are freed.
    void Clear()
    {
        // A block's reader is cleared when the block ends and again when the next one is parsed:
        // one that holds nothing since is left as it is. In line: it runs twice for every block.
        if (mHolds)
            ClearHeld();
    }

    // Enters the block of the level's first record when that record is named pName and owns a
    // block: pBlockPosition is the block's first record, pOutPosition the record after the
    // named one, or the position after the level's null record when the named one is last.
    bool SetPositionToFirstBlock(EkzInt64 pFirst, const char* pName, EkzInt64& pBlockPosition,
                                 EkzInt64& pOutPosition);

private:
    // The level of [pFirst, pEnd) read at once, or taken from pSource when given; false, to be
    // parsed record by record, on anything but a well-formed level inside that span.
    bool ParseSpan(EkzInt64 pFirst, EkzInt64 pEnd, EkzInt64 pFileSize, const EkzUInt8* pSource);
    bool Fail(const char* pMessage, EkzInt64 pPosition);
    // GetSpanBytes for a span its checks passed.
    const EkzUInt8* SpanBytes(EkzInt64 pFirst, EkzInt64 pEnd, EkzInt64 pFileSize);
    // Clear for a reader that holds a level.
    void ClearHeld();
    // The record-by-record parse, the level's values in its buffer or not as pBuffered says;
    // pExpected the level's bytes if it ends as a sound one does, 0 when unknown. 1 for a parsed
    // level, 0 for a failed one, -1 when the level's size proves pBuffered wrong, unless pFinal.
    int ParseRecords(EkzInt64 pFirst, EkzInt64 pFileSize, bool pBuffered, EkzInt64 pExpected, bool pFinal);
    // Follows the chain of next positions from pPosition to the null record, each checked as the
    // parse checks it: false, the error set, where it breaks.
    bool WalkChain(EkzInt64 pPosition, EkzInt64 pFileSize);
    // A record at pPosition failed with the error set: the level is cleared and a break of the
    // chain from there on is reported instead. Always false.
    bool FailRecord(EkzInt64 pPosition, EkzInt64 pFileSize);
    // pSize bytes of the file at pPosition from a window read ahead, refilled from there when
    // they lie outside it; null on a short read or for more bytes than a window holds.
    const EkzUInt8* Window(EkzInt64 pPosition, size_t pSize, EkzInt64 pFileSize);
    // Window for bytes mostly inside it already: those are handed out without a call.
    const EkzUInt8* WindowAt(EkzInt64 pPosition, size_t pSize, EkzInt64 pFileSize)
    {
        if (mWindowBytes > 0 && pPosition >= mWindowStart && pSize <= static_cast<size_t>(kWindowLimit) &&
            static_cast<EkzInt64>(pSize) <= mWindowStart + mWindowBytes - pPosition)
            return mWindow + (pPosition - mWindowStart);
        return Window(pPosition, pSize, pFileSize);
    }
    // The header words at pBytes into pHeader, its name left empty in the scratch.
    void DecodeHeader(const EkzUInt8* pBytes, EkzIORecordHeader& pHeader);
    // The next position, the value count and size and the name length only.
    void DecodeWords(const EkzUInt8* pBytes, EkzIORecordHeader& pHeader) const;
    // ReadHeader through the window.
    bool ReadHeaderWindowed(EkzInt64 pPosition, EkzIORecordHeader& pHeader, EkzInt64 pFileSize);
    void FreeValues();
    // Copies a record's name of pLength bytes into the pool, terminated: its offset there, -1
    // when the pool cannot grow.
    int KeepName(const char* pName, int pLength);
    // KeepName for a name other than the last one kept.
    int KeepNewName(const char* pName, int pLength);

    EkzChainedFile* mStream;
    int mWidth;
    bool mByteSwap;
    EkzArray<EkzIORecordHeader> mRecords;
    // A block among the own blocks for the areas that do not fit the level buffer's block of
    // pSize bytes: twice as large, within a limit, and at least pNeeded; pSize becomes its size.
    // Null for no memory.
    EkzUInt8* NewBufferBlock(size_t pNeeded, size_t& pSize);
    // Reads a big value area into a block of its own; null on a short read or no memory.
    EkzUInt8* ReadOwnBlock(EkzInt64 pPosition, size_t pSize);
    // A copy of a small value area in the shared block being filled, aligned as an own block
    // would be; null for no memory.
    EkzUInt8* PackArea(const EkzUInt8* pBytes, size_t pSize);

    // The level buffer and, for the areas past it, blocks of twice its size and more among the
    // own blocks; or blocks of their own when the level is larger than the limit (small value
    // areas packed several to a block). Big value areas always have their own block. No block
    // moves once allocated.
    EkzUInt8* mLevelBuffer;
    EkzInt64 mLevelBufferSize;
    // Each record's value area (null for none), inside the level buffer or an own block.
    EkzArray<EkzUInt8*> mRecordValues;
    // Each record's value starts as GetValueStarts hands them out.
    EkzArray<EkzUInt64> mRecordStarts;
    // The blocks to free, as allocated.
    EkzArray<void*> mOwnBlocks;
    // The shared block small value areas are packed into, and its bytes taken; among the own
    // blocks.
    EkzUInt8* mPacked;
    size_t mPackedUsed;
    // The names of the level's records, one after the other, each terminated.
    EkzArray<char> mNames;
    // The record-by-record parse: each record's name offset in the pool, and the length and offset
    // of the last name kept (-1 for none in this level). A level parsed in one piece sizes the pool
    // first and points each record at its name at once.
    EkzArray<int> mNameOffsets;
    int mLastNameLength;
    int mLastNameOffset;
    char mNameScratch[256];
    // The record-by-record parse reads headers and small value areas through this window
    // instead of one seek and read each; it is forgotten at the start of every parse.
    EkzUInt8* mWindow;
    EkzInt64 mWindowStart;
    EkzInt64 mWindowBytes;
    EkzInt64 mNullPosition;
    // The bytes of the level parsed in one piece (its buffer or the source it was given) and
    // their span; null otherwise.
    const EkzUInt8* mSpanBytes;
    EkzInt64 mSpanFirst;
    EkzInt64 mSpanEnd;
    // The level was parsed record by record through the window, which may serve its blocks.
    bool mWindowServes;
    // Whether anything was parsed or kept since the last clear.
    bool mHolds;
    EkzInt64 mLevelBufferLimit;
    EkzString mError;
};

#endif
