#include "ekzsdk/fileio/ekz/ekziorecordreader.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/internal/ekzioimpl.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
// The largest level buffer a reader keeps between levels.
const EkzInt64 kKeptLevelBuffer = 65536;
// The longest level read in one piece: an object's record, not a section of them.
const EkzInt64 kSpanLimit = kKeptLevelBuffer;
// Whether [pFirst, pEnd) is a span read in one piece: short, and inside the file when its size
// is known.
inline bool SpanFits(EkzInt64 pFirst, EkzInt64 pEnd, EkzInt64 pFileSize)
{
    return pFirst >= 0 && pEnd > pFirst && pEnd - pFirst <= kSpanLimit && (pFileSize <= 0 || pEnd <= pFileSize);
}
const EkzInt64 kWindowSize = EkzIORecordReader::kWindowLimit;
// A level without its buffer packs value areas up to this size into shared blocks of this one.
const size_t kPackedAreaLimit = 4096;
const size_t kPackedBlockSize = 65536;
// The largest block a level's areas go on in past its buffer: no block near a level's size.
const size_t kBufferBlockLimit = 8u << 20;
// The alignment of every block and packed area: an array first in an area is shifted so that
// its elements start on it.
const size_t kAreaAlignment = 16;

size_t AreaShift(EkzUInt8 pType)
{
    if (EkzIOInternalImpl::GetArrayElementWidth(static_cast<char>(pType)) == 0)
        return 0;
    return (kAreaAlignment - (1 + EkzIOInternalImpl::kArrayHeaderSize) % kAreaAlignment) % kAreaAlignment;
}

// What is wrong with a header whose value position is set, or null; its block position is set
// when it has a block.
const char* HeaderFault(EkzIORecordHeader& pHeader)
{
    if (pHeader.mNextField == 0)
        return nullptr;
    // The name and the value area must end inside the record.
    if (pHeader.mNextField < pHeader.mValuePosition)
        return "Record header longer than its record";
    if (pHeader.mValueCount < 0 || pHeader.mValueSize < 0 ||
        pHeader.mValueSize > pHeader.mNextField - pHeader.mValuePosition)
        return "Value area outside its record";
    const EkzInt64 lValueEnd = pHeader.mValuePosition + pHeader.mValueSize;
    if (lValueEnd < pHeader.mNextField)
        pHeader.mBlockPosition = lValueEnd;
    return nullptr;
}

// Load, inlined where values are walked.
inline EkzUInt64 LoadBits(const EkzUInt8* pData, int pWidth, bool pByteSwap)
{
    // Least significant first on a host of that order: the bytes are the number as they are.
    if (!pByteSwap && !EkzIOInternalImpl::HostIsBigEndian())
    {
        switch (pWidth)
        {
        case 1:
            return pData[0];
        case 2:
        {
            EkzUInt16 lValue;
            std::memcpy(&lValue, pData, sizeof(lValue));
            return lValue;
        }
        case 4:
        {
            EkzUInt32 lValue;
            std::memcpy(&lValue, pData, sizeof(lValue));
            return lValue;
        }
        case 8:
        {
            EkzUInt64 lValue;
            std::memcpy(&lValue, pData, sizeof(lValue));
            return lValue;
        }
        default:
            break;
        }
    }
    EkzUInt8 lBytes[8];
    std::memcpy(lBytes, pData, static_cast<size_t>(pWidth));
    if (pByteSwap)
        EkzIOInternalImpl::ReverseBytes(lBytes, pWidth);
    EkzUInt64 lValue = 0;
    for (int i = pWidth - 1; i >= 0; --i)
        lValue = (lValue << 8) | lBytes[i];
    return lValue;
}

// The byte length an array value's header (after its type byte) gives its elements.
inline EkzUInt64 ArrayLength(const EkzUInt8* pHeader, bool pByteSwap)
{
    return LoadBits(pHeader + 8, 4, pByteSwap) | (LoadBits(pHeader + 5, 2, pByteSwap) << 32) |
           (static_cast<EkzUInt64>(pHeader[7]) << 48);
}

// What a value's type byte says of its size, one byte for each of the 256: the payload width
// of a scalar (1 to 8), kLengthForm for a text or raw block (a 4-byte length first), kArrayForm
// for an array (its header first), 0 for a byte that is no type. One load instead of two
// switches on every value walked.
constexpr EkzUInt8 kLengthForm = 0x40;
constexpr EkzUInt8 kArrayForm = 0x80;
struct ValueForms
{
    EkzUInt8 mForm[256];
    constexpr ValueForms() : mForm()
    {
        for (int i = 0; i < 256; ++i)
        {
            const char lType = static_cast<char>(i);
            const int lWidth = EkzIOInternalImpl::GetScalarWidth(lType);
            if (lWidth != 0)
                mForm[i] = static_cast<EkzUInt8>(lWidth);
            else if (lType == EkzIOInternalImpl::kTypeString || lType == EkzIOInternalImpl::kTypeRaw)
                mForm[i] = kLengthForm;
            else if (lType == EkzIOInternalImpl::kTypeArrayBool || lType == EkzIOInternalImpl::kTypeArrayByte ||
                     lType == EkzIOInternalImpl::kTypeArrayShort || lType == EkzIOInternalImpl::kTypeArrayInt ||
                     lType == EkzIOInternalImpl::kTypeArrayLongLong || lType == EkzIOInternalImpl::kTypeArrayFloat ||
                     lType == EkzIOInternalImpl::kTypeArrayDouble)
                mForm[i] = kArrayForm;
        }
    }
};
constexpr ValueForms kValueForms;

// SizeOf, inlined where values are walked.
inline __attribute__((always_inline)) bool ValueSize(const EkzUInt8* pData, EkzUInt64 pRemaining, bool pByteSwap,
                                                      EkzUInt64& pSize)
{
    if (!pData || pRemaining == 0)
        return false;
    // After the type byte; every length is compared with what remains, which cannot overflow.
    const EkzUInt64 lLeft = pRemaining - 1;
    const EkzUInt8 lForm = kValueForms.mForm[pData[0]];
    EkzUInt64 lPayload = 0;
    if (lForm == kLengthForm)
    {
        if (lLeft < 4)
            return false;
        const EkzUInt64 lLength = LoadBits(pData + 1, 4, pByteSwap);
        if (lLength > lLeft - 4)
            return false;
        lPayload = 4 + lLength;
    }
    else if (lForm == kArrayForm)
    {
        const EkzUInt64 lHeader = static_cast<EkzUInt64>(EkzIOInternalImpl::kArrayHeaderSize);
        if (lLeft < lHeader)
            return false;
        const EkzUInt64 lLength = ArrayLength(pData + 1, pByteSwap);
        if (lLength > lLeft - lHeader)
            return false;
        lPayload = lHeader + lLength;
    }
    else if (lForm == 0)
        return false;
    else
        lPayload = lForm;
    if (lPayload > lLeft)
        return false;
    pSize = 1 + lPayload;
    return true;
}

// ValidateArea for an area of at least one byte, walked by pointer.
inline __attribute__((always_inline)) bool ValidateFilledArea(const EkzUInt8* pData, EkzUInt64 pSize,
                                                              EkzInt64 pCount, bool pByteSwap,
                                                              EkzUInt64& pStarts)
{
    EkzUInt8 lStarts[8] = {};
    const EkzUInt8* lValue = pData;
    const EkzUInt8* const lEnd = pData + pSize;
    EkzInt64 lCount = 0;
    do
    {
        // A value more than the record counts.
        if (lCount >= pCount)
            return false;
        // After the type byte; every length is compared with what remains, which cannot overflow.
        const EkzUInt64 lLeft = static_cast<EkzUInt64>(lEnd - lValue) - 1;
        const EkzUInt8 lForm = kValueForms.mForm[lValue[0]];
        EkzUInt64 lPayload = lForm;
        if (lForm == kLengthForm)
        {
            if (lLeft < 4)
                return false;
            lPayload = 4 + LoadBits(lValue + 1, 4, pByteSwap);
        }
        else if (lForm == kArrayForm)
        {
            const EkzUInt64 lHeader = static_cast<EkzUInt64>(EkzIOInternalImpl::kArrayHeaderSize);
            if (lLeft < lHeader)
                return false;
            lPayload = lHeader + ArrayLength(lValue + 1, pByteSwap);
        }
        else if (lForm == 0)
            return false;
        if (lPayload > lLeft)
            return false;
        if (static_cast<EkzUInt64>(lCount - 1) < 7)
            lStarts[lCount] = static_cast<EkzUInt8>(lValue - pData + 1);
        ++lCount;
        lValue += 1 + lPayload;
    } while (lValue != lEnd);
    std::memcpy(&pStarts, lStarts, sizeof(pStarts));
    return lCount == pCount;
}

// Validate, giving besides the payload offsets of values 1 to 7 one byte each (value 0 starts
// at 1; a slot past the values is 0). They are whole only for an area of at most 255 bytes.
inline __attribute__((always_inline)) bool ValidateArea(const EkzUInt8* pData, EkzUInt64 pSize, EkzInt64 pCount,
                                                         bool pByteSwap, EkzUInt64& pStarts)
{
    if (!pData || pSize == 0)
    {
        pStarts = 0;
        return pCount == 0;
    }
    return ValidateFilledArea(pData, pSize, pCount, pByteSwap, pStarts);
}
} // namespace

// ---------------------------------------------------------------------------------------
// EkzIOValue

EkzInt64 EkzIOValue::AsInt64() const
{
    switch (mWidth)
    {
    case 1:
        return static_cast<EkzInt8>(mBits);
    case 2:
        return static_cast<EkzInt16>(mBits);
    case 4:
        return static_cast<EkzInt32>(mBits);
    default:
        return static_cast<EkzInt64>(mBits);
    }
}

float EkzIOValue::AsFloat() const
{
    if (mType == EkzIOInternalImpl::kTypeDouble)
        return static_cast<float>(AsDouble());
    const EkzUInt32 lBits = static_cast<EkzUInt32>(mBits);
    float lValue;
    std::memcpy(&lValue, &lBits, sizeof(lValue));
    return lValue;
}

double EkzIOValue::AsDouble() const
{
    if (mType == EkzIOInternalImpl::kTypeFloat)
        return static_cast<double>(AsFloat());
    double lValue;
    std::memcpy(&lValue, &mBits, sizeof(lValue));
    return lValue;
}

// ---------------------------------------------------------------------------------------
// EkzIOValueCursor

EkzIOValueCursor::EkzIOValueCursor(const void* pData, EkzUInt64 pSize, bool pByteSwap)
    : mData(static_cast<const EkzUInt8*>(pData)), mSize(pData ? pSize : 0), mPosition(0),
      mByteSwap(pByteSwap), mFailed(false)
{
}

bool EkzIOValueCursor::Fail()
{
    mFailed = true;
    return false;
}

bool EkzIOValueCursor::Take(EkzUInt64 pSize, const EkzUInt8*& pOut)
{
    // Compared with what remains, which cannot overflow.
    if (pSize > mSize - mPosition)
        return Fail();
    pOut = mData + mPosition;
    mPosition += pSize;
    return true;
}

EkzUInt64 EkzIOValueCursor::LoadAny(const EkzUInt8* pData, int pWidth, bool pByteSwap)
{
    return LoadBits(pData, pWidth, pByteSwap);
}

EkzUInt64 EkzIOValueCursor::LoadNumber(const EkzUInt8* pData, int pWidth) const
{
    return LoadBits(pData, pWidth, mByteSwap);
}

bool EkzIOValueCursor::Next(EkzIOValue& pValue)
{
    if (mFailed || mPosition >= mSize)
        return false;
    std::memset(&pValue, 0, sizeof(pValue));
    const EkzUInt8* lBytes = nullptr;
    if (!Take(1, lBytes))
        return false;
    const char lType = static_cast<char>(lBytes[0]);
    pValue.mType = lType;
    int lWidth = 0;
    switch (lType)
    {
    case EkzIOInternalImpl::kTypeString:
    case EkzIOInternalImpl::kTypeRaw:
    {
        if (!Take(4, lBytes))
            return false;
        const EkzUInt64 lLength = LoadNumber(lBytes, 4);
        if (!Take(lLength, lBytes))
            return false;
        pValue.mData = lBytes;
        pValue.mSize = lLength;
        return true;
    }
    default:
    {
        lWidth = EkzIOInternalImpl::GetScalarWidth(lType);
        if (lWidth != 0)
            break;
        const int lElement = EkzIOInternalImpl::GetArrayElementWidth(lType);
        if (lElement == 0)
            return Fail();
        if (!Take(static_cast<EkzUInt64>(EkzIOInternalImpl::kArrayHeaderSize), lBytes))
            return false;
        pValue.mWidth = lElement;
        pValue.mCount = static_cast<EkzUInt32>(LoadNumber(lBytes, 4));
        pValue.mEncoding = lBytes[4];
        const EkzUInt64 lLength = ArrayLength(lBytes, mByteSwap);
        if (pValue.mEncoding != 0 && pValue.mEncoding != 1)
            pValue.mDamaged = true;
        if (pValue.mEncoding == 0 &&
            lLength != static_cast<EkzUInt64>(pValue.mCount) * static_cast<EkzUInt64>(lElement))
            pValue.mDamaged = true;
        if (!Take(lLength, lBytes))
            return false;
        pValue.mData = lBytes;
        pValue.mSize = lLength;
        return true;
    }
    }
    if (!Take(static_cast<EkzUInt64>(lWidth), lBytes))
        return false;
    pValue.mWidth = lWidth;
    pValue.mBits = LoadNumber(lBytes, lWidth);
    return true;
}

bool EkzIOValueCursor::CopyArrayElements(const EkzIOValue& pValue, void* pOut, size_t pOutSize,
                                         bool pByteSwap)
{
    const int lWidth = EkzIOInternalImpl::GetArrayElementWidth(pValue.mType);
    if (lWidth == 0 || pValue.mEncoding != 0 || pValue.mDamaged || !pOut ||
        pValue.mSize > static_cast<EkzUInt64>(pOutSize))
        return false;
    const size_t lSize = static_cast<size_t>(pValue.mSize);
    if (lSize > 0)
        std::memcpy(pOut, pValue.mData, lSize);
    if (lWidth > 1 && pByteSwap != EkzIOInternalImpl::HostIsBigEndian())
    {
        EkzUInt8* lBytes = static_cast<EkzUInt8*>(pOut);
        for (size_t i = 0; i + static_cast<size_t>(lWidth) <= lSize; i += static_cast<size_t>(lWidth))
            EkzIOInternalImpl::ReverseBytes(lBytes + i, lWidth);
    }
    return true;
}

void EkzIOValueCursor::UnpackText(const char* pText, size_t pSize, char* pOut)
{
    const void* lZero = std::memchr(pText, '\0', pSize);
    const size_t lNameLength = lZero ? static_cast<size_t>(static_cast<const char*>(lZero) - pText) : pSize;
    if (lZero && lNameLength + 1 < pSize && pText[lNameLength + 1] == '\x01')
    {
        const size_t lPrefixLength = pSize - lNameLength - 2;
        std::memcpy(pOut, pText + lNameLength + 2, lPrefixLength);
        pOut[lPrefixLength] = ':';
        pOut[lPrefixLength + 1] = ':';
        std::memcpy(pOut + lPrefixLength + 2, pText, lNameLength);
    }
    else
    {
        std::memcpy(pOut, pText, pSize);
    }
    pOut[pSize] = '\0';
}

EkzString EkzIOValueCursor::DecodeString(const EkzIOValue& pValue)
{
    if (pValue.mType != EkzIOInternalImpl::kTypeString || !pValue.mData)
        return EkzString();
    const char* lText = reinterpret_cast<const char*>(pValue.mData);
    const size_t lSize = static_cast<size_t>(pValue.mSize);
    for (size_t i = 0; i + 1 < lSize; ++i)
    {
        if (lText[i] == '\0' && lText[i + 1] == '\x01')
        {
            EkzString lResult(lText + i + 2, lSize - i - 2);
            lResult += "::";
            lResult.Append(lText, i);
            return lResult;
        }
    }
    return EkzString(lText, lSize);
}

bool EkzIOValueCursor::SizeOf(const EkzUInt8* pData, EkzUInt64 pRemaining, bool pByteSwap, EkzUInt64& pSize)
{
    return ValueSize(pData, pRemaining, pByteSwap, pSize);
}

bool EkzIOValueCursor::Validate(const void* pData, EkzUInt64 pSize, EkzInt64 pCount, bool pByteSwap)
{
    EkzUInt64 lStarts = 0;
    return ValidateArea(static_cast<const EkzUInt8*>(pData), pSize, pCount, pByteSwap, lStarts);
}

bool EkzIOValueCursor::FindStarts(const EkzUInt8* pData, EkzUInt64 pSize, int pCount, bool pByteSwap,
                                  EkzInt32* pStarts, EkzUInt64& pEnd)
{
    EkzUInt64 lStart = 0;
    for (int i = 0; i < pCount; ++i)
    {
        EkzUInt64 lSize = 0;
        if (lStart >= pSize || !ValueSize(pData + lStart, pSize - lStart, pByteSwap, lSize))
            return false;
        pStarts[i] = static_cast<EkzInt32>(lStart + 1);
        lStart += lSize;
    }
    pEnd = lStart;
    return true;
}

void EkzIOValueCursor::FindValidStarts(const EkzUInt8* pData, int pCount, bool pByteSwap, EkzInt32* pStarts,
                                       EkzUInt64& pEnd)
{
    EkzUInt64 lStart = 0;
    for (int i = 0; i < pCount; ++i)
    {
        const EkzUInt8* lValue = pData + lStart;
        const char lType = static_cast<char>(lValue[0]);
        EkzUInt64 lSize = static_cast<EkzUInt64>(EkzIOInternalImpl::GetScalarWidth(lType));
        if (lType == EkzIOInternalImpl::kTypeString || lType == EkzIOInternalImpl::kTypeRaw)
            lSize = 4 + LoadBits(lValue + 1, 4, pByteSwap);
        else if (lSize == 0)
            lSize = static_cast<EkzUInt64>(EkzIOInternalImpl::kArrayHeaderSize) + ArrayLength(lValue + 1, pByteSwap);
        pStarts[i] = static_cast<EkzInt32>(lStart + 1);
        lStart += 1 + lSize;
    }
    pEnd = lStart;
}

// ---------------------------------------------------------------------------------------
// EkzIORecordReader

// In line: it runs for every record of every level.
inline __attribute__((always_inline)) void EkzIORecordReader::DecodeWords(const EkzUInt8* pBytes, EkzIORecordHeader& pHeader) const
{
    if (!mByteSwap && !EkzIOInternalImpl::HostIsBigEndian() && mWidth == 8)
    {
        EkzInt64 lWords[3];
        std::memcpy(lWords, pBytes, sizeof(lWords));
        pHeader.mNextField = lWords[0];
        pHeader.mValueCount = lWords[1];
        pHeader.mValueSize = lWords[2];
    }
    else
    {
        pHeader.mNextField = static_cast<EkzInt64>(LoadBits(pBytes, mWidth, mByteSwap));
        pHeader.mValueCount = static_cast<EkzInt64>(LoadBits(pBytes + mWidth, mWidth, mByteSwap));
        pHeader.mValueSize = static_cast<EkzInt64>(LoadBits(pBytes + 2 * mWidth, mWidth, mByteSwap));
    }
    pHeader.mNameLength = pBytes[3 * mWidth];
}

// Records mostly bear the name of the one before: it is kept once for them all.
inline __attribute__((always_inline)) int EkzIORecordReader::KeepName(const char* pName, int pLength)
{
    if (mLastNameOffset >= 0 && mLastNameLength == pLength)
    {
        const int lLast = mLastNameOffset;
        if (std::memcmp(mNames.GetArray() + lLast, pName, static_cast<size_t>(pLength)) == 0)
            return lLast;
    }
    return KeepNewName(pName, pLength);
}

EkzIORecordReader::EkzIORecordReader(EkzChainedFile* pStream, int pBinaryType, bool pByteSwap)
    : mStream(pStream), mWidth(pBinaryType == 0 ? 4 : 8), mByteSwap(pByteSwap), mLevelBuffer(nullptr),
      mLevelBufferSize(0), mPacked(nullptr), mPackedUsed(0), mLastNameLength(-1), mLastNameOffset(-1),
      mWindow(nullptr), mWindowStart(0), mWindowBytes(0), mNullPosition(0), mSpanBytes(nullptr), mSpanFirst(0), mSpanEnd(0),
      mWindowServes(false), mHolds(false), mLevelBufferLimit(kLevelBufferLimit)
{
}

EkzIORecordReader::~EkzIORecordReader()
{
    Clear();
    EkzFree(mLevelBuffer);
    EkzFree(mWindow);
}

void EkzIORecordReader::FreeValues()
{
    // A small buffer serves the next level; a big one is not held while nothing uses it.
    if (mLevelBufferSize > kKeptLevelBuffer)
    {
        EkzFree(mLevelBuffer);
        mLevelBuffer = nullptr;
        mLevelBufferSize = 0;
    }
    // Mostly a level parsed in one piece, which has none.
    if (mOwnBlocks.GetCount() > 0)
    {
        for (int i = 0; i < mOwnBlocks.GetCount(); ++i)
            EkzFree(mOwnBlocks[i]);
        mOwnBlocks.RemoveRange(0, mOwnBlocks.GetCount());
    }
    mPacked = nullptr;
    mPackedUsed = 0;
    mRecordValues.RemoveRange(0, mRecordValues.GetCount());
    mRecordStarts.RemoveRange(0, mRecordStarts.GetCount());
}

EkzUInt8* EkzIORecordReader::NewBufferBlock(size_t pNeeded, size_t& pSize)
{
    size_t lSize = pSize < kPackedBlockSize / 2 ? kPackedBlockSize : 2 * pSize;
    if (lSize > kBufferBlockLimit)
        lSize = kBufferBlockLimit;
    if (lSize < pNeeded)
        lSize = pNeeded;
    if (mOwnBlocks.Reserve(mOwnBlocks.GetCount() + 1) == false)
        return nullptr;
    void* lBlock = EkzMalloc(lSize);
    if (!lBlock)
        return nullptr;
    mOwnBlocks.Add(lBlock);
    pSize = lSize;
    return static_cast<EkzUInt8*>(lBlock);
}

EkzUInt8* EkzIORecordReader::ReadOwnBlock(EkzInt64 pPosition, size_t pSize)
{
    // Room to shift the area so that the payload of an array first in it is 16-byte aligned.
    const size_t kSlack = kAreaAlignment;
    if (pSize == 0 || pSize > SIZE_MAX - kSlack || mOwnBlocks.Reserve(mOwnBlocks.GetCount() + 1) == false)
        return nullptr;
    mStream->Seek(pPosition, EkzFile::eBegin);
    EkzUInt8 lType = 0;
    if (mStream->Tell() != pPosition || mStream->Read(&lType, 1) != 1)
        return nullptr;
    const size_t lShift = AreaShift(lType);
    void* lBlock = EkzMalloc(pSize + kSlack);
    if (!lBlock)
        return nullptr;
    EkzUInt8* lValues = static_cast<EkzUInt8*>(lBlock) + lShift;
    lValues[0] = lType;
    if (pSize > 1 && mStream->Read(lValues + 1, pSize - 1) != pSize - 1)
    {
        EkzFree(lBlock);
        return nullptr;
    }
    mOwnBlocks.Add(lBlock);
    return lValues;
}

EkzUInt8* EkzIORecordReader::PackArea(const EkzUInt8* pBytes, size_t pSize)
{
    if (!pBytes || pSize == 0 || pSize > kPackedAreaLimit)
        return nullptr;
    const size_t lShift = AreaShift(pBytes[0]);
    const size_t lNeeded = lShift + pSize;
    if (!mPacked || lNeeded > kPackedBlockSize - mPackedUsed)
    {
        if (mOwnBlocks.Reserve(mOwnBlocks.GetCount() + 1) == false)
            return nullptr;
        void* lBlock = EkzMalloc(kPackedBlockSize);
        if (!lBlock)
            return nullptr;
        mOwnBlocks.Add(lBlock);
        mPacked = static_cast<EkzUInt8*>(lBlock);
        mPackedUsed = 0;
    }
    EkzUInt8* lValues = mPacked + mPackedUsed + lShift;
    std::memcpy(lValues, pBytes, pSize);
    // The next area starts aligned; the block's size is a multiple of the alignment.
    mPackedUsed += (lNeeded + kAreaAlignment - 1) / kAreaAlignment * kAreaAlignment;
    return lValues;
}

void EkzIORecordReader::ClearHeld()
{
    FreeValues();
    mRecords.RemoveRange(0, mRecords.GetCount());
    mNames.RemoveRange(0, mNames.GetCount());
    mNameOffsets.RemoveRange(0, mNameOffsets.GetCount());
    mLastNameOffset = -1;
    mNullPosition = 0;
    mSpanBytes = nullptr;
    mSpanFirst = 0;
    mSpanEnd = 0;
    mWindowServes = false;
    mHolds = false;
}

bool EkzIORecordReader::Fail(const char* pMessage, EkzInt64 pPosition)
{
    char lText[160];
    std::snprintf(lText, sizeof(lText), "%s (record at %lld)", pMessage, static_cast<long long>(pPosition));
    mError = lText;
    return false;
}

const EkzUInt8* EkzIORecordReader::Window(EkzInt64 pPosition, size_t pSize, EkzInt64 pFileSize)
{
    if (pSize > static_cast<size_t>(kWindowSize) || pPosition < 0)
        return nullptr;
    const EkzInt64 lSize = static_cast<EkzInt64>(pSize);
    if (mWindowBytes > 0 && pPosition >= mWindowStart && lSize <= mWindowStart + mWindowBytes - pPosition)
        return mWindow + (pPosition - mWindowStart);
    if (!mWindow)
    {
        mWindow = static_cast<EkzUInt8*>(EkzMalloc(static_cast<size_t>(kWindowSize)));
        if (!mWindow)
            return nullptr;
    }
    mWindowBytes = 0;
    // No more than the file holds past the position, when its size is known.
    EkzInt64 lWanted = kWindowSize;
    if (pFileSize > pPosition && pFileSize - pPosition < lWanted)
        lWanted = pFileSize - pPosition < lSize ? lSize : pFileSize - pPosition;
    mStream->Seek(pPosition, EkzFile::eBegin);
    if (mStream->Tell() != pPosition)
        return nullptr;
    const size_t lRead = mStream->Read(mWindow, static_cast<size_t>(lWanted));
    if (lRead < pSize)
        return nullptr;
    mWindowStart = pPosition;
    mWindowBytes = static_cast<EkzInt64>(lRead);
    return mWindow;
}

inline __attribute__((always_inline)) void EkzIORecordReader::DecodeHeader(const EkzUInt8* pBytes,
                                                                        EkzIORecordHeader& pHeader)
{
    DecodeWords(pBytes, pHeader);
    pHeader.mName = mNameScratch;
    mNameScratch[0] = '\0';
}

bool EkzIORecordReader::ReadHeaderWindowed(EkzInt64 pPosition, EkzIORecordHeader& pHeader, EkzInt64 pFileSize)
{
    std::memset(&pHeader, 0, sizeof(pHeader));
    pHeader.mPosition = pPosition;
    pHeader.mBlockPosition = -1;
    if (pPosition < 0)
        return Fail("Record out of range", pPosition);
    const size_t lSize = static_cast<size_t>(GetHeaderSize());
    const EkzUInt8* lBytes = WindowAt(pPosition, lSize, pFileSize);
    if (!lBytes)
        return Fail("Short record header", pPosition);
    DecodeHeader(lBytes, pHeader);
    if (pHeader.mNameLength > 0)
    {
        // The name mostly follows the header in the window already.
        const EkzInt64 lNameEnd = pPosition + static_cast<EkzInt64>(lSize) + pHeader.mNameLength;
        const EkzUInt8* lName =
            lNameEnd <= mWindowStart + mWindowBytes
                ? lBytes + lSize
                : WindowAt(pPosition + static_cast<EkzInt64>(lSize), static_cast<size_t>(pHeader.mNameLength), pFileSize);
        if (!lName)
            return Fail("Short record name", pPosition);
        std::memcpy(mNameScratch, lName, static_cast<size_t>(pHeader.mNameLength));
    }
    mNameScratch[pHeader.mNameLength] = '\0';
    pHeader.mValuePosition = pPosition + static_cast<EkzInt64>(lSize) + pHeader.mNameLength;
    if (const char* lFault = HeaderFault(pHeader))
        return Fail(lFault, pPosition);
    return true;
}

bool EkzIORecordReader::ReadHeader(EkzInt64 pPosition, EkzIORecordHeader& pHeader)
{
    std::memset(&pHeader, 0, sizeof(pHeader));
    pHeader.mPosition = pPosition;
    pHeader.mBlockPosition = -1;
    if (!mStream || pPosition < 0)
        return Fail("Record out of range", pPosition);
    EkzUInt8 lBytes[3 * 8 + 1];
    const size_t lSize = static_cast<size_t>(GetHeaderSize());
    mStream->Seek(pPosition, EkzFile::eBegin);
    if (mStream->Tell() != pPosition || mStream->Read(lBytes, lSize) != lSize)
        return Fail("Short record header", pPosition);
    DecodeHeader(lBytes, pHeader);
    if (pHeader.mNameLength > 0 && mStream->Read(mNameScratch, static_cast<size_t>(pHeader.mNameLength)) !=
                                       static_cast<size_t>(pHeader.mNameLength))
        return Fail("Short record name", pPosition);
    mNameScratch[pHeader.mNameLength] = '\0';
    pHeader.mValuePosition = pPosition + static_cast<EkzInt64>(lSize) + pHeader.mNameLength;
    if (const char* lFault = HeaderFault(pHeader))
        return Fail(lFault, pPosition);
    return true;
}

int EkzIORecordReader::KeepNewName(const char* pName, int pLength)
{
    mLastNameLength = pLength;
    const int lOffset = mNames.GetCount();
    const EkzInt64 lNeeded = static_cast<EkzInt64>(lOffset) + pLength + 1;
    if (lNeeded > INT_MAX)
        return -1;
    if (mNames.GetCapacity() < lNeeded)
    {
        const EkzInt64 lDoubled = 2 * static_cast<EkzInt64>(mNames.GetCapacity());
        const EkzInt64 lCapacity = lDoubled > lNeeded ? lDoubled : lNeeded;
        if (!mNames.Reserve(static_cast<int>(lCapacity > INT_MAX ? INT_MAX : lCapacity)))
            return -1;
    }
    if (!mNames.ResizeUninitialized(static_cast<int>(lNeeded), true))
        return -1;
    char* lKept = mNames.GetArray() + lOffset;
    std::memcpy(lKept, pName, static_cast<size_t>(pLength));
    lKept[pLength] = '\0';
    mLastNameOffset = lOffset;
    return lOffset;
}

int EkzIORecordReader::FindRecord(const char* pName, int pStart) const
{
    if (!pName)
        return -1;
    for (int i = pStart < 0 ? 0 : pStart; i < mRecords.GetCount(); ++i)
    {
        if (std::strcmp(mRecords[i].mName, pName) == 0)
            return i;
    }
    return -1;
}

bool EkzIORecordReader::ParseSpan(EkzInt64 pFirst, EkzInt64 pEnd, EkzInt64 pFileSize, const EkzUInt8* pSource)
{
    Clear();
    mHolds = true;
    EkzIOClearError(mError);
    const EkzInt64 lBytes = pEnd - pFirst;
    if (lBytes > mLevelBufferLimit)
        return false;
    if (!pSource)
    {
        if (lBytes > mLevelBufferSize)
        {
            EkzFree(mLevelBuffer);
            mLevelBuffer = static_cast<EkzUInt8*>(EkzMalloc(static_cast<size_t>(lBytes)));
            mLevelBufferSize = mLevelBuffer ? lBytes : 0;
            if (!mLevelBuffer)
                return false;
        }
        mStream->Seek(pFirst, EkzFile::eBegin);
        if (mStream->Tell() != pFirst ||
            mStream->Read(mLevelBuffer, static_cast<size_t>(lBytes)) != static_cast<size_t>(lBytes))
            return false;
    }
    // Only read here: the values of a borrowed span point into its owner's bytes.
    EkzUInt8* const lSpan = pSource ? const_cast<EkzUInt8*>(pSource) : mLevelBuffer;

    // The chain first, as the record-by-record parse walks it, every header inside the span.
    const EkzInt64 lHeaderSize = GetHeaderSize();
    EkzInt64 lPosition = pFirst;
    int lCount = 0;
    // The room every name takes at most, terminated: the pool is sized once and never moves
    // while the names are kept, so that each record points at its name as soon as it is kept.
    EkzInt64 lNameRoom = 0;
    for (;;)
    {
        if (lHeaderSize > pEnd - lPosition)
            return false;
        const EkzUInt8* lHeaderAt = lSpan + (lPosition - pFirst);
        const EkzInt64 lNext = static_cast<EkzInt64>(LoadBits(lHeaderAt, mWidth, mByteSwap));
        if (lNext == 0)
            break;
        // A record shorter than its header fails below: no table is sized for it. The chain
        // only goes forward, which also keeps the difference from overflowing.
        if (lNext <= lPosition || lNext - lPosition < lHeaderSize || (pFileSize > 0 && lNext >= pFileSize))
            return false;
        // A name is kept only once it lies inside its record: the room asked for all of them stays
        // below the span's size, whatever the lengths say.
        const EkzInt64 lNameLength = lHeaderAt[3 * mWidth];
        const EkzInt64 lNameFits = lNext - lPosition - lHeaderSize;
        lNameRoom += (lNameLength < lNameFits ? lNameLength : lNameFits) + 1;
        lPosition = lNext;
        ++lCount;
    }
    const EkzInt64 lNullPosition = lPosition;
    // Each record's tables sized once, the count known: every header lies in the short span.
    // An empty level keeps their room.
    const int lNamesBase = mNames.GetCount();
    try
    {
        if (lCount > 0 &&
            (!mRecords.ResizeUninitialized(lCount, true) || !mRecordValues.ResizeUninitialized(lCount, true) ||
             !mRecordStarts.ResizeUninitialized(lCount, true) ||
             !mNames.Reserve(lNamesBase + static_cast<int>(lNameRoom))))
            return false;
    }
    catch (...)
    {
        // A table sized before the one that could not be holds no record yet.
        ClearHeld();
        throw;
    }
    EkzIORecordHeader* const lRecords = mRecords.GetArray();
    EkzUInt8** const lRecordValues = mRecordValues.GetArray();
    EkzUInt64* const lRecordStarts = mRecordStarts.GetArray();
    char* const lNames = lCount > 0 ? mNames.GetArray() + lNamesBase : nullptr;
    int lNamesUsed = 0;
    const char* lLastName = nullptr;
    int lLastLength = -1;

    lPosition = pFirst;
    for (int r = 0; r < lCount; ++r)
    {
        // Each header and name lies inside the span: the chain put the header there. The name is
        // kept from the span's bytes.
        const EkzUInt8* lBytesAt = lSpan + (lPosition - pFirst);
        EkzIORecordHeader& lHeader = lRecords[r];
        DecodeWords(lBytesAt, lHeader);
        lHeader.mPosition = lPosition;
        lHeader.mBlockPosition = -1;
        if (lHeader.mNameLength > pEnd - lPosition - lHeaderSize)
            return false;
        lHeader.mValuePosition = lPosition + lHeaderSize + lHeader.mNameLength;
        // The next position is one the chain above checked: the same bytes in memory.
        if (HeaderFault(lHeader))
            return false;
        EkzUInt8* lValues = nullptr;
        EkzUInt64 lStarts = 0;
        if (lHeader.mValueCount != 0)
        {
            // Inside its record, which ends inside the span.
            lValues = lHeader.mValueSize > 0 ? lSpan + (lHeader.mValuePosition - pFirst) : nullptr;
            if (!ValidateArea(lValues, static_cast<EkzUInt64>(lHeader.mValueSize), lHeader.mValueCount, mByteSwap,
                              lStarts))
                return false;
        }
        lRecordValues[r] = lValues;
        lRecordStarts[r] = lStarts;
        // Records mostly bear the name of the one before: it is kept once for them all.
        const char* lName = reinterpret_cast<const char*>(lBytesAt + lHeaderSize);
        const int lLength = lHeader.mNameLength;
        if (lLength != lLastLength || std::memcmp(lLastName, lName, static_cast<size_t>(lLength)) != 0)
        {
            char* lKept = lNames + lNamesUsed;
            std::memcpy(lKept, lName, static_cast<size_t>(lLength));
            lKept[lLength] = '\0';
            lNamesUsed += lLength + 1;
            lLastName = lKept;
            lLastLength = lLength;
        }
        lHeader.mName = lLastName;
        lPosition = lHeader.mNextField;
    }
    // The null record: its header and name inside the span as well.
    EkzIORecordHeader lNull;
    DecodeWords(lSpan + (lPosition - pFirst), lNull);
    if (lNull.mNameLength > pEnd - lPosition - lHeaderSize)
        return false;
    const EkzInt64 lAfterNull = lPosition + lHeaderSize + lNull.mNameLength;
    if (lCount > 0)
        mNames.ResizeUninitialized(lNamesBase + lNamesUsed, true);
    mNullPosition = lNullPosition;
    mSpanBytes = lSpan;
    mSpanFirst = pFirst;
    mSpanEnd = pEnd;
    // Where reading the level record by record leaves the stream; a borrowed span read nothing.
    if (!pSource)
        mStream->Seek(lAfterNull, EkzFile::eBegin);
    return true;
}

bool EkzIORecordReader::ParseBorrowedSpan(EkzInt64 pFirst, EkzInt64 pEnd, EkzInt64 pFileSize,
                                          const EkzUInt8* pSource)
{
    const bool lSpan = mStream && pSource && SpanFits(pFirst, pEnd, pFileSize);
    if (lSpan && ParseSpan(pFirst, pEnd, pFileSize, pSource))
        return true;
    Clear();
    return false;
}

bool EkzIORecordReader::ParseLevel(EkzInt64 pFirst, EkzInt64 pFileSize, EkzInt64 pEnd,
                                   const EkzUInt8* pSource)
{
    const bool lSpan = mStream && SpanFits(pFirst, pEnd, pFileSize);
    // A borrowed span that does not parse is read again from the file, as any other span.
    if (lSpan && pSource && ParseSpan(pFirst, pEnd, pFileSize, pSource))
        return true;
    if (lSpan && ParseSpan(pFirst, pEnd, pFileSize, nullptr))
        return true;
    // The level's size is known only at its null record. A sound level ends with the record that
    // owns it, or before the end of the file: its values are placed as for a level of that size,
    // and placed again the other way in the rare level that proves shorter or longer.
    EkzInt64 lExpected = 0;
    if (pFirst >= 0 && pEnd > pFirst)
        lExpected = pEnd - GetHeaderSize() - pFirst + 1;
    else if (pFirst >= 0 && pFileSize > pFirst)
        lExpected = pFileSize - pFirst;
    const bool lBuffered = lExpected <= mLevelBufferLimit;
    const int lParsed = ParseRecords(pFirst, pFileSize, lBuffered, lExpected, false);
    if (lParsed >= 0)
        return lParsed > 0;
    return ParseRecords(pFirst, pFileSize, !lBuffered, lExpected, true) > 0;
}

bool EkzIORecordReader::WalkChain(EkzInt64 pPosition, EkzInt64 pFileSize)
{
    for (;;)
    {
        const EkzUInt8* lBytes = WindowAt(pPosition, static_cast<size_t>(mWidth), pFileSize);
        if (!lBytes)
            return Fail("Short record header", pPosition);
        // 32-bit integers are unsigned, 64-bit ones signed.
        const EkzInt64 lNext = static_cast<EkzInt64>(LoadBits(lBytes, mWidth, mByteSwap));
        if (lNext == 0)
            return true;
        if (lNext <= pPosition || (pFileSize > 0 && lNext >= pFileSize))
            return Fail("Next record position out of range", pPosition);
        pPosition = lNext;
    }
}

bool EkzIORecordReader::FailRecord(EkzInt64 pPosition, EkzInt64 pFileSize)
{
    Clear();
    WalkChain(pPosition, pFileSize);
    return false;
}

int EkzIORecordReader::ParseRecords(EkzInt64 pFirst, EkzInt64 pFileSize, bool pBuffered, EkzInt64 pExpected,
                                    bool pFinal)
{
    Clear();
    mHolds = true;
    EkzIOClearError(mError);
    if (!mStream || pFirst < 0)
        return Fail("Record out of range", pFirst);
    // The file may have changed under the stream since the last level.
    mWindowBytes = 0;
    if (!pBuffered)
    {
        EkzFree(mLevelBuffer);
        mLevelBuffer = nullptr;
        mLevelBufferSize = 0;
    }
    // One pass: each header, name and value area as the chain reaches it, its next position
    // checked before it is followed. The tables and the name pool grow with the records checked.
    const EkzInt64 lHeaderSize = GetHeaderSize();
    const bool lPlainWords = !mByteSwap && !EkzIOInternalImpl::HostIsBigEndian() && mWidth == 8;
    const bool lLimited = pBuffered && !pFinal;
    const EkzInt64 lLimit = mLevelBufferLimit;
    EkzInt64 lUsed = 0;
    EkzInt64 lPosition = pFirst;
    // The tables are filled in place and given their count once the level is parsed: room for
    // one more record is made, doubling, only once a record passed its checks.
    int lCount = 0;
    int lCapacity = 0;
    EkzIORecordHeader* lRecords = nullptr;
    EkzUInt8** lRecordValues = nullptr;
    EkzUInt64* lRecordStarts = nullptr;
    int* lNameOffsets = nullptr;
    try
    {
        // The level's span holds its children's levels too, whose values this level does not
        // read: the buffer starts small, and the areas past it go on in blocks of their own.
        if (pBuffered && !mLevelBuffer)
        {
            const EkzInt64 lFirstSize =
                pExpected > 0 && pExpected < kKeptLevelBuffer ? pExpected : kKeptLevelBuffer;
            mLevelBuffer = static_cast<EkzUInt8*>(EkzMalloc(static_cast<size_t>(lFirstSize)));
            if (mLevelBuffer)
                mLevelBufferSize = lFirstSize;
        }
        const bool lInBuffer = mLevelBuffer != nullptr;
        // The block the level's areas are placed in, its size and the bytes taken.
        EkzUInt8* lRoom = mLevelBuffer;
        size_t lRoomSize = static_cast<size_t>(mLevelBufferSize);
        size_t lRoomUsed = 0;
        for (;;)
        {
            // The window as it is now: an empty one holds no byte.
            const EkzInt64 lWindowStart = mWindowStart;
            const EkzInt64 lWindowEnd = mWindowBytes > 0 ? lWindowStart + mWindowBytes : lWindowStart;
            // Most records lie whole in the window, bear the name of the one before and have
            // values that fit the block being filled: a run of them is read in a loop of its own,
            // each header decoded into its table's room. The first record that is not one of them,
            // or fails a check, is left as it is for the reading below, which reads it as any.
            if (lPlainWords && mLastNameOffset >= 0)
            {
                const EkzUInt8* const lWindow = mWindow;
                const char* const lLastName = mNames.GetArray() + mLastNameOffset;
                const EkzInt64 lLastLength = mLastNameLength;
                const int lLastOffset = mLastNameOffset;
                // Values are copied only into a block being filled, which is there with the
                // level buffer.
                const bool lRoomHere = lInBuffer && lRoom;
                while (lCount < lCapacity && lPosition >= lWindowStart &&
                       lHeaderSize <= lWindowEnd - lPosition)
                {
                    const EkzUInt8* const lBytes = lWindow + (lPosition - lWindowStart);
                    EkzIORecordHeader& lRun = lRecords[lCount];
                    EkzInt64 lWords[3];
                    std::memcpy(lWords, lBytes, sizeof(lWords));
                    const EkzInt64 lNameLength = lBytes[24];
                    if (lNameLength != lLastLength || lNameLength > lWindowEnd - lPosition - lHeaderSize ||
                        std::memcmp(lBytes + lHeaderSize, lLastName, static_cast<size_t>(lNameLength)) != 0)
                        break;
                    lRun.mPosition = lPosition;
                    lRun.mNextField = lWords[0];
                    lRun.mValueCount = lWords[1];
                    lRun.mValueSize = lWords[2];
                    lRun.mValuePosition = lPosition + lHeaderSize + lNameLength;
                    lRun.mBlockPosition = -1;
                    lRun.mNameLength = static_cast<int>(lNameLength);
                    lRun.mName = nullptr;
                    // The null record, a fault or a next position out of range: read below.
                    if (lRun.mNextField <= lPosition || (pFileSize > 0 && lRun.mNextField >= pFileSize) ||
                        HeaderFault(lRun))
                        break;
                    const EkzInt64 lRunEnd = lRun.mNextField - pFirst;
                    if (lLimited && lRunEnd >= lLimit)
                        break;
                    EkzUInt8* lRunValues = nullptr;
                    EkzUInt64 lRunStarts = 0;
                    const size_t lRunSize = static_cast<size_t>(lRun.mValueSize);
                    if (lRun.mValueCount != 0)
                    {
                        // Values that fit as the fast copy above takes them, and check.
                        if (!lRoomHere || lRunSize == 0 || lRunSize > lRoomSize - lRoomUsed ||
                            lRun.mValueSize > lWindowEnd - lRun.mValuePosition ||
                            lRun.mValueSize > lRunEnd - lUsed)
                            break;
                        lRunValues = lRoom + lRoomUsed;
                        std::memcpy(lRunValues, lWindow + (lRun.mValuePosition - lWindowStart), lRunSize);
                        if (!ValidateFilledArea(lRunValues, static_cast<EkzUInt64>(lRun.mValueSize),
                                                lRun.mValueCount, mByteSwap, lRunStarts))
                            break;
                        lUsed += lRun.mValueSize;
                        lRoomUsed += lRunSize;
                    }
                    lRecordValues[lCount] = lRunValues;
                    lRecordStarts[lCount] = lRunStarts;
                    lNameOffsets[lCount] = lLastOffset;
                    ++lCount;
                    lPosition = lRun.mNextField;
                }
            }
            EkzIORecordHeader lHeader;
            // The name is kept from the window when header and name lie in it, as they mostly do.
            const char* lName = nullptr;
            const EkzUInt8* lHeaderBytes = nullptr;
            if (lPosition >= lWindowStart && lHeaderSize <= lWindowEnd - lPosition)
                lHeaderBytes = mWindow + (lPosition - lWindowStart);
            if (lHeaderBytes && lHeaderBytes[3 * mWidth] <= lWindowEnd - lPosition - lHeaderSize)
            {
                if (lPlainWords)
                {
                    EkzInt64 lWords[3];
                    std::memcpy(lWords, lHeaderBytes, sizeof(lWords));
                    lHeader.mNextField = lWords[0];
                    lHeader.mValueCount = lWords[1];
                    lHeader.mValueSize = lWords[2];
                    lHeader.mNameLength = lHeaderBytes[24];
                }
                else
                    DecodeWords(lHeaderBytes, lHeader);
                lHeader.mPosition = lPosition;
                lHeader.mBlockPosition = -1;
                lHeader.mValuePosition = lPosition + lHeaderSize + lHeader.mNameLength;
                lHeader.mName = nullptr;
                lName = reinterpret_cast<const char*>(lHeaderBytes + lHeaderSize);
                if (const char* lFault = HeaderFault(lHeader))
                {
                    Fail(lFault, lPosition);
                    return FailRecord(lPosition, pFileSize);
                }
            }
            else
            {
                if (!ReadHeaderWindowed(lPosition, lHeader, pFileSize))
                    return FailRecord(lPosition, pFileSize);
                lName = lHeader.mName;
            }
            if (lHeader.mNextField == 0)
            {
                // Where reading the null record's header leaves the stream.
                mStream->Seek(lHeader.mValuePosition, EkzFile::eBegin);
                break;
            }
            if (lHeader.mNextField <= lPosition || (pFileSize > 0 && lHeader.mNextField >= pFileSize))
            {
                Clear();
                return Fail("Next record position out of range", lPosition);
            }
            // Every area read so far lies before the record's end.
            const EkzInt64 lRecordEnd = lHeader.mNextField - pFirst;
            // The level reaches past the limit: its values take blocks of their own.
            if (lLimited && lRecordEnd >= lLimit)
                return -1;
            EkzUInt8* lValues = nullptr;
            EkzUInt64 lStarts = 0;
            const size_t lSize = static_cast<size_t>(lHeader.mValueSize);
            // The window may have been refilled for the header.
            const EkzInt64 lWindowLeft = mWindowStart + mWindowBytes - lHeader.mValuePosition;
            if (lHeader.mValueCount != 0 && lInBuffer && lSize > 0 &&
                lHeader.mValuePosition >= mWindowStart && lHeader.mValueSize <= lWindowLeft &&
                lSize <= lRoomSize - lRoomUsed && lRoom && lHeader.mValueSize <= lRecordEnd - lUsed)
            {
                // The values lie in the window and fit the block being filled, as they mostly do:
                // copied from the window at once. A window holds less than an own block's area.
                lValues = lRoom + lRoomUsed;
                std::memcpy(lValues, mWindow + (lHeader.mValuePosition - mWindowStart), lSize);
                lUsed += lHeader.mValueSize;
                lRoomUsed += lSize;
                if (!ValidateFilledArea(lValues, static_cast<EkzUInt64>(lHeader.mValueSize),
                                        lHeader.mValueCount, mByteSwap, lStarts))
                {
                    Fail("Malformed value area", lPosition);
                    return FailRecord(lPosition, pFileSize);
                }
            }
            else if (lHeader.mValueCount != 0)
            {
                // Values that run past the window refill it: the name is set aside first.
                if (lName != mNameScratch && lHeader.mValueSize > lWindowLeft)
                {
                    std::memcpy(mNameScratch, lName, static_cast<size_t>(lHeader.mNameLength));
                    lName = mNameScratch;
                }
                const bool lOwnBlock = !lInBuffer || lHeader.mValueSize >= kOwnBlockSize;
                if (lInBuffer && lHeader.mValueSize > lRecordEnd - lUsed)
                {
                    Fail("Value area outside its level", lPosition);
                    return FailRecord(lPosition, pFileSize);
                }
                EkzUInt8* lPlace = nullptr;
                bool lRead = true;
                if (lSize > 0 && !lOwnBlock)
                {
                    lUsed += lHeader.mValueSize;
                    // Past the buffer the areas go on in a block of its own: none read moves.
                    if (lSize > lRoomSize - lRoomUsed)
                    {
                        lRoom = NewBufferBlock(lSize, lRoomSize);
                        lRoomUsed = 0;
                    }
                    lPlace = lRoom ? lRoom + lRoomUsed : nullptr;
                    lRoomUsed += lSize;
                    lRead = lPlace != nullptr;
                }
                if (lSize > 0 && lOwnBlock && !lInBuffer && lSize <= kPackedAreaLimit)
                {
                    // Without a level buffer, small areas share blocks: one allocation for many.
                    const EkzUInt8* lBytes = WindowAt(lHeader.mValuePosition, lSize, pFileSize);
                    lValues = lBytes ? PackArea(lBytes, lSize) : nullptr;
                    lRead = lValues != nullptr;
                }
                else if (lSize > 0 && lOwnBlock)
                {
                    lValues = ReadOwnBlock(lHeader.mValuePosition, lSize);
                    lRead = lValues != nullptr;
                }
                else if (lSize > 0 && lRead)
                {
                    lValues = lPlace;
                    if (lSize <= static_cast<size_t>(kWindowSize))
                    {
                        const EkzUInt8* lBytes = WindowAt(lHeader.mValuePosition, lSize, pFileSize);
                        lRead = lBytes != nullptr;
                        if (lRead)
                            std::memcpy(lValues, lBytes, lSize);
                    }
                    else
                    {
                        mStream->Seek(lHeader.mValuePosition, EkzFile::eBegin);
                        lRead = mStream->Read(lValues, lSize) == lSize;
                    }
                }
                if (!lRead || !ValidateArea(lValues, static_cast<EkzUInt64>(lHeader.mValueSize),
                                            lHeader.mValueCount, mByteSwap, lStarts))
                {
                    Fail(lRead ? "Malformed value area" : "Short value area", lPosition);
                    return FailRecord(lPosition, pFileSize);
                }
            }
            // As a table that cannot grow any further.
            if (lCount == INT_MAX)
                throw std::bad_alloc();
            const int lNameOffset = KeepName(lName, lHeader.mNameLength);
            if (lNameOffset < 0)
            {
                Fail("Out of memory", lPosition);
                return FailRecord(lPosition, pFileSize);
            }
            if (lCount == lCapacity)
            {
                // The record passed: room for it in every table. They keep their room between
                // levels, which may differ from one table to the other.
                const int lNeeded = lCapacity < INT_MAX / 2 ? (lCapacity > 0 ? 2 * lCapacity : 1) : INT_MAX;
                if (!mRecords.ReserveUninitialized(lNeeded) || !mRecordValues.ReserveUninitialized(lNeeded) ||
                    !mRecordStarts.ReserveUninitialized(lNeeded) ||
                    !mNameOffsets.ReserveUninitialized(lNeeded))
                {
                    Fail("Out of memory", lPosition);
                    return FailRecord(lPosition, pFileSize);
                }
                lCapacity = lNeeded;
                lRecords = mRecords.GetArray();
                lRecordValues = mRecordValues.GetArray();
                lRecordStarts = mRecordStarts.GetArray();
                lNameOffsets = mNameOffsets.GetArray();
            }
            lRecords[lCount] = lHeader;
            lRecordValues[lCount] = lValues;
            lRecordStarts[lCount] = lStarts;
            lNameOffsets[lCount] = lNameOffset;
            ++lCount;
            lPosition = lHeader.mNextField;
        }
    }
    catch (const std::bad_alloc&)
    {
        // A broken chain further on is what the level reports, as when memory does not run out.
        Clear();
        if (!WalkChain(lPosition, pFileSize))
            return 0;
        throw;
    }
    if (!pFinal && pBuffered != (lPosition - pFirst + 1 <= mLevelBufferLimit))
        return -1;
    // Within the room made above: no table moves.
    if (lCount > 0)
    {
        mRecords.ResizeUninitialized(lCount, true);
        mRecordValues.ResizeUninitialized(lCount, true);
        mRecordStarts.ResizeUninitialized(lCount, true);
        mNameOffsets.ResizeUninitialized(lCount, true);
    }
    // The pool no longer moves: point each record at its name.
    const char* const lNames = mNames.GetArray();
    for (int i = 0; i < lCount; ++i)
        lRecords[i].mName = lNames + lNameOffsets[i];
    mNullPosition = lPosition;
    mWindowServes = true;
    return 1;
}

inline const EkzUInt8* EkzIORecordReader::SpanBytes(EkzInt64 pFirst, EkzInt64 pEnd, EkzInt64 pFileSize)
{
    if (mSpanBytes && pFirst >= mSpanFirst && pEnd <= mSpanEnd)
        return mSpanBytes + (pFirst - mSpanFirst);
    // The window was refilled from the file during this level's parse: it holds no older bytes.
    if (mWindowServes && mStream)
        return WindowAt(pFirst, static_cast<size_t>(pEnd - pFirst), pFileSize);
    return nullptr;
}

const EkzUInt8* EkzIORecordReader::GetSpanBytes(EkzInt64 pFirst, EkzInt64 pEnd, EkzInt64 pFileSize)
{
    if (!SpanFits(pFirst, pEnd, pFileSize))
        return nullptr;
    return SpanBytes(pFirst, pEnd, pFileSize);
}

bool EkzIORecordReader::ParseSpanOf(EkzIORecordReader& pOwner, EkzInt64 pFirst, EkzInt64 pEnd, EkzInt64 pFileSize)
{
    // The checks of GetSpanBytes and ParseBorrowedSpan, which are the same, made once.
    if (!mStream || !SpanFits(pFirst, pEnd, pFileSize))
        return false;
    const EkzUInt8* lSource = pOwner.SpanBytes(pFirst, pEnd, pFileSize);
    if (!lSource)
        return false;
    if (ParseSpan(pFirst, pEnd, pFileSize, lSource))
        return true;
    Clear();
    return false;
}

bool EkzIORecordReader::SetPositionToFirstBlock(EkzInt64 pFirst, const char* pName, EkzInt64& pBlockPosition,
                                                EkzInt64& pOutPosition)
{
    EkzIOClearError(mError);
    EkzIORecordHeader lHeader;
    if (!ReadHeader(pFirst, lHeader))
        return false;
    if (lHeader.IsNull())
        return Fail("Empty level", pFirst);
    if (!pName || std::strcmp(lHeader.mName, pName) != 0)
        return Fail("First record has another name", pFirst);
    if (!lHeader.HasBlock())
        return Fail("First record has no block", pFirst);
    EkzIORecordHeader lFollowing;
    if (!ReadHeader(lHeader.mNextField, lFollowing))
        return false;
    pBlockPosition = lHeader.mBlockPosition;
    pOutPosition = lHeader.mNextField;
    if (lFollowing.IsNull())
        pOutPosition = lHeader.mNextField + GetHeaderSize();
    mStream->Seek(pOutPosition, EkzFile::eBegin);
    return true;
}
