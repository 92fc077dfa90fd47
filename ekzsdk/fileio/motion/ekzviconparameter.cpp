/*
 * Turns the parameter section of a C3D file into group and parameter records and back. On reading,
 * GetParameter takes a record's first two bytes, the KViconParameter constructor takes the name
 * and next-record word, and a KIScope made from that word limits what the value and description
 * may consume. On writing, KViconParameter::Write puts a zero word, and a KOScope counts the bytes
 * after it and patches the word when it ends. Reads must therefore go through Take and writes
 * through mCount, or neighbouring records lose their alignment. DATA_START and the section's block
 * count stay zero until ResolveParameterTags.
 */
#include "ekzsdk/fileio/motion/ekzviconparameter.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/fileio/motion/ekzviconloaderbase.h"

#include <cstdio>
#include <cstring>

namespace
{
// The low four bits of the result are the element size, so an unknown type byte gives type 0 with
// size 0, and the array read under it stays empty.
EkzUInt32 TypeOfByte(signed char pType)
{
    switch (pType)
    {
    case 1:
        return KViconArray::eUInt8;
    case 2:
        return KViconArray::eInt16;
    case 4:
        return KViconArray::eFloat;
    case -1:
        return KViconArray::eChar;
    default:
        return 0;
    }
}

// mCount has to equal the distance from the next-record word to the stream position, because
// ~KOScope seeks back by it.
bool PutCounted(KOScope& pScope, const char* pBytes, int pCount)
{
    pScope.mCount += pCount;
    return pScope.mLoader.PutString(pBytes, pCount);
}

bool PutCountedByte(KOScope& pScope, int pValue)
{
    const char lByte = static_cast<char>(pValue);
    return PutCounted(pScope, &lByte, 1);
}

// Names longer than the 32-byte field are cut to it.
void CopyName(char* pField, const char* pName)
{
    // At most 31 characters are kept, leaving room for the NUL; a null name becomes an empty one.
    size_t lLength = 0;
    while (pName && lLength < 31 && pName[lLength])
        ++lLength;
    if (lLength)
        std::memcpy(pField, pName, lLength);
    pField[lLength] = '\0';
}

bool PutCountedWord(KOScope& pScope, unsigned short pValue)
{
    pScope.mCount += 2;
    return pScope.mLoader.PutShort(pValue);
}
} // namespace

KIScope::~KIScope()
{
    // With a next-record word of 20 the budget is 18; if value and description took 15, the last 3
    // bytes are skipped here and the stream stands at the next record.
    if (mCount > 0 && !mLoader.mEndOfFile)
        mLoader.SkipString(static_cast<int>(mCount > 0x7FFFFFFF ? 0x7FFFFFFF : mCount));
}

// A refused request leaves the budget as it was, so callers ask before they read and stop when
// refused.
bool KIScope::Take(EkzInt64 pBytes)
{
    if (pBytes > mCount)
        return false;
    mCount -= pBytes;
    return true;
}

KOScope::~KOScope()
{
    if (mCount == 0)
        return;
    // Back to the next-record word, the count there, then forward to where the record ends.
    if (mLoader.Seek(-mCount, SEEK_CUR))
    {
        // Written directly, since PutCountedWord would change mCount between the two seeks. For
        // the DATA_START record the count is 7: the word 2, type 1, dimension count 1, value 2,
        // description length 1. The stream goes back 7, writes 2 and goes forward 5.
        mLoader.PutShort(static_cast<unsigned short>(mCount));
        mLoader.Seek(mCount - 2, SEEK_CUR);
    }
}

// A dimension count below 1 makes a scalar, held as one dimension of size 1. File order is
// innermost first and is reversed here: file sizes 4, 10 are stored as 10, 4.
KViconArray::KViconArray(EkzUInt32 pType, int pDimensionCount, const int* pFileDimensions)
    : mData(nullptr), mDimensions(nullptr), mType(pType), mDimensionCount(pDimensionCount < 1 ? 1 : pDimensionCount),
      mDataSize(0)
{
    mDimensions = EkzNewArray<int>(static_cast<size_t>(mDimensionCount) + 1);
    EkzInt64 lCount = 1;
    for (int i = 0; i < mDimensionCount; ++i)
    {
        const int lSize = pDimensionCount < 1 || !pFileDimensions ? 1 : pFileDimensions[i];
        mDimensions[mDimensionCount - 1 - i] = lSize;
        lCount *= lSize;
    }
    mDimensions[mDimensionCount] = 1;
    mDataSize = lCount * GetElementSize();
    mData = mDataSize > 0 ? EkzNewArray<unsigned char>(static_cast<size_t>(mDataSize)) : nullptr;
}

KViconArray::KViconArray(KIScope& pScope)
    : mData(nullptr), mDimensions(nullptr), mType(0), mDimensionCount(1), mDataSize(0)
{
    EkzViconLoaderBase& lLoader = pScope.mLoader;
    signed char lTypeByte = 0;
    unsigned char lCount = 0;
    const bool lTyped = pScope.Take(1) && lLoader.GetChar(lTypeByte) && lTypeByte != 0;
    if (lTyped)
        mType = TypeOfByte(lTypeByte);
    // Without a type or a dimension count the value is a single dimension of size 0 with no data.
    if (!lTyped || !pScope.Take(1) || !lLoader.GetChar(lCount))
    {
        mDimensions = EkzNewArray<int>(2);
        mDimensions[0] = 0;
        mDimensions[1] = 1;
        return;
    }
    mDimensionCount = lCount == 0 ? 1 : lCount;
    mDimensions = EkzNewArray<int>(static_cast<size_t>(mDimensionCount) + 1);
    // A dimension count of 0 means a scalar; the loop below then does not run and this 1 remains
    // its size.
    mDimensions[0] = 1;
    mDimensions[mDimensionCount] = 1;
    // Element counts are 64-bit: 255 dimensions of 255 overflow any machine word, so the count
    // stops growing once it exceeds the record's bytes, and such a value stays empty.
    EkzInt64 lElements = 1;
    bool lFits = true;
    for (int i = 0; i < lCount; ++i)
    {
        unsigned char lSize = 0;
        if (!pScope.Take(1) || !lLoader.GetChar(lSize))
        {
            lFits = false;
            break;
        }
        mDimensions[mDimensionCount - 1 - i] = lSize;
        // With 96 bytes left after sizes 20 and 10, the product 200 exceeds them and lFits turns
        // false. Later sizes are still read and stored, but no longer multiplied.
        if (lFits)
            lElements *= lSize;
        if (lElements > pScope.mCount)
            lFits = false;
    }
    const EkzInt64 lBytes = lElements * GetElementSize();
    if (!lFits || lBytes > pScope.mCount || lBytes == 0)
        return;
    mDataSize = lBytes;
    mData = EkzNewArray<unsigned char>(static_cast<size_t>(lBytes));
    for (EkzInt64 i = 0; i < lElements && pScope.Take(GetElementSize()); ++i)
    {
        bool lRead = true;
        if (mType == eUInt8)
        {
            unsigned char lValue = 0;
            lRead = lLoader.GetChar(lValue);
            // Any nonzero byte is normalised to 1, so the original byte value is not kept.
            mData[i] = lValue ? 1 : 0;
        }
        else if (mType == eInt16)
        {
            short lValue = 0;
            lRead = lLoader.GetShort(lValue);
            // mData is a plain byte buffer, so wider elements are moved with memcpy, here and in
            // GetDouble and SetDouble, instead of through a cast pointer.
            std::memcpy(mData + 2 * i, &lValue, 2);
        }
        else if (mType == eFloat)
        {
            float lValue = 0.0f;
            lRead = lLoader.GetFloat(lValue);
            std::memcpy(mData + 4 * i, &lValue, 4);
        }
        else
        {
            char lValue = 0;
            lRead = lLoader.GetChar(lValue);
            mData[i] = static_cast<unsigned char>(lValue);
        }
        if (!lRead)
            break;
    }
}

KViconArray::~KViconArray()
{
    if (mData)
        EkzDeleteArray(mData);
    if (mDimensions)
        EkzDeleteArray(mDimensions);
}

int KViconArray::GetSize(int pIndex) const
{
    return pIndex >= 0 && pIndex < mDimensionCount ? mDimensions[pIndex] : 0;
}

EkzInt64 KViconArray::GetElementCount() const
{
    // Type 0 has element size 0, which must not become a divisor.
    const int lSize = GetElementSize();
    return lSize > 0 ? mDataSize / lSize : 0;
}

const char* KViconArray::GetText(int pIndex, int& pLength) const
{
    pLength = 0;
    if (mType != eChar || !mData)
        return nullptr;
    // The inner size is the product of all dimensions but the outermost. Stored sizes 10, 4 give
    // 40 / 10 = 4, so text 2 starts at byte 8. A one-dimensional array is one text, at index 0.
    const EkzInt64 lInner = mDimensionCount > 1 ? mDataSize / (mDimensions[0] ? mDimensions[0] : 1) : mDataSize;
    const EkzInt64 lOffset = static_cast<EkzInt64>(pIndex) * lInner;
    if (pIndex < 0 || lOffset + lInner > mDataSize)
        return nullptr;
    pLength = static_cast<int>(lInner);
    return reinterpret_cast<const char*>(mData + lOffset);
}

double KViconArray::GetDouble(EkzInt64 pIndex) const
{
    if (!mData || pIndex < 0 || pIndex >= GetElementCount())
        return 0.0;
    if (mType == eInt16)
    {
        short lValue = 0;
        std::memcpy(&lValue, mData + 2 * pIndex, 2);
        return lValue;
    }
    if (mType == eFloat)
    {
        float lValue = 0.0f;
        std::memcpy(&lValue, mData + 4 * pIndex, 4);
        return lValue;
    }
    // Characters are read as signed and eUInt8 elements as unsigned: the byte 0xFF gives -1 here
    // and 255 below.
    if (mType == eChar)
        return static_cast<signed char>(mData[pIndex]);
    return mData[pIndex];
}

void KViconArray::SetDouble(double pValue, EkzInt64 pIndex)
{
    if (!mData || pIndex < 0 || pIndex >= GetElementCount())
        return;
    if (mType == eInt16)
    {
        const short lValue = static_cast<short>(pValue);
        std::memcpy(mData + 2 * pIndex, &lValue, 2);
    }
    else if (mType == eFloat)
    {
        const float lValue = static_cast<float>(pValue);
        std::memcpy(mData + 4 * pIndex, &lValue, 4);
    }
    else
        mData[pIndex] = static_cast<unsigned char>(static_cast<int>(pValue));
}

bool KViconArray::Write(KOScope& pScope) const
{
    int lTypeByte = 0;
    if (mType == eUInt8)
        lTypeByte = 1;
    else if (mType == eInt16 || mType == 0x00000002)
        lTypeByte = 2;
    else if (mType == eChar)
        lTypeByte = -1;
    else if (mType == eFloat)
        lTypeByte = 4;
    bool lGood = lTypeByte == 0 || PutCountedByte(pScope, lTypeByte);
    // A single element is written with dimension count 0 and no sizes, which the reading
    // constructor turns back into one dimension of size 1.
    if (mDimensionCount == 1 && mDimensions[0] == 1)
        lGood = PutCountedByte(pScope, 0) && lGood;
    else
    {
        lGood = PutCountedByte(pScope, mDimensionCount) && lGood;
        // Sizes go out innermost first, undoing the reversal made when they were stored: 10, 4 is
        // written as 4, 10.
        for (int i = mDimensionCount - 1; i >= 0; --i)
            lGood = PutCountedByte(pScope, mDimensions[i]) && lGood;
    }
    const EkzInt64 lCount = GetElementCount();
    for (EkzInt64 i = 0; i < lCount && lGood; ++i)
    {
        if (mType == eUInt8 || mType == eChar)
            lGood = PutCounted(pScope, reinterpret_cast<const char*>(mData + i), 1);
        else if (mType == eInt16)
            lGood = PutCountedWord(pScope, static_cast<unsigned short>(static_cast<short>(GetDouble(i))));
        else if (mType == eFloat)
        {
            // PutFloat bypasses the counting helpers, so its four bytes are added by hand.
            pScope.mCount += 4;
            lGood = pScope.mLoader.PutFloat(static_cast<float>(GetDouble(i)));
        }
    }
    return lGood;
}

KViconTag* KViconArray::WriteTag(KOScope& pScope, short pValue)
{
    // Type byte 2 and dimension count 0 announce one 16-bit value. PutShortTag does not count, so
    // its two bytes are added here; the caller owns the returned tag.
    PutCountedByte(pScope, 2);
    PutCountedByte(pScope, 0);
    pScope.mCount += 2;
    return pScope.mLoader.PutShortTag(pValue);
}

KViconParameter::KViconParameter(EkzViconLoaderBase& pLoader, signed char pNameLength, signed char pId)
    : mName{}, mLocked(pNameLength < 0 ? 1 : 0), mId(pId), mValue(nullptr), mDescription(nullptr), mOwnership(3)
{
    // A negative length marks a locked record: -5 is a locked name of five characters. Negating as
    // int lets -128 become 128, which with the NUL is why lName holds 129.
    const int lLength = pNameLength < 0 ? -static_cast<int>(pNameLength) : pNameLength;
    char lName[129];
    pLoader.GetString(lName, lLength);
    CopyName(mName, lName);
    unsigned short lNext = 0;
    if (!pLoader.GetShort(lNext))
        return;
    // The word counts its own two bytes, so they come off the budget; words 0 to 2 leave nothing
    // to read.
    KIScope lScope(pLoader, lNext > 2 ? lNext - 2 : 0);
    // Groups carry no value, only a description. In a parameter the value comes first, so this
    // order is fixed.
    if (IsParameter())
        mValue = EkzNew<KViconArray>(lScope);
    ReadDescription(lScope);
}

// Ownership 0 keeps the destructor from freeing value or description; both must outlive the
// record.
KViconParameter::KViconParameter(const char* pName, signed char pId, bool pLocked, const char* pDescription,
                                 KViconArray* pValue)
    : mName{}, mLocked(pLocked ? 1 : 0), mId(pId), mValue(pValue), mDescription(const_cast<char*>(pDescription)),
      mOwnership(0)
{
    CopyName(mName, pName);
}

KViconParameter::~KViconParameter()
{
    // Bit 1 of mOwnership covers the value, bit 2 the description; records read from a file set
    // both.
    if ((mOwnership & 1) && mValue)
        EkzDelete(mValue);
    if ((mOwnership & 2) && mDescription)
        EkzDeleteArray(mDescription);
}

void KViconParameter::ReadDescription(KIScope& pScope)
{
    unsigned char lLength = 0;
    if (pScope.mCount <= 0 || !pScope.Take(1) || !pScope.mLoader.GetChar(lLength) || lLength == 0)
        return;
    mDescription = EkzNewArray<char>(static_cast<size_t>(lLength) + 1);
    int lRead = 0;
    // A length of 10 with 4 bytes of budget left yields four characters, still terminated. A zero
    // length returns earlier and leaves the description null.
    while (lRead < lLength && pScope.Take(1) && pScope.mLoader.GetChar(mDescription[lRead]))
        ++lRead;
    mDescription[lRead] = '\0';
}

bool KViconParameter::Write(EkzViconLoaderBase& pLoader) const
{
    const int lLength = static_cast<int>(std::strlen(mName));
    bool lGood = pLoader.PutChar(static_cast<signed char>(mLocked ? -lLength : lLength)) && pLoader.PutChar(mId) &&
                 pLoader.PutString(mName, lLength) && pLoader.PutShort(static_cast<unsigned short>(0));
    // Must open right after the zero word: its count starts at 2 for exactly those bytes.
    KOScope lScope(pLoader);
    if (IsParameter() && mValue)
        lGood = mValue->Write(lScope) && lGood;
    const int lDescription = mDescription ? static_cast<int>(std::strlen(mDescription)) : 0;
    // The length is stored in one byte, so longer descriptions are cut to 255 characters.
    const int lCut = lDescription > 255 ? 255 : lDescription;
    lGood = PutCountedByte(lScope, lCut) && lGood;
    return PutCounted(lScope, mDescription, lCut) && lGood;
}

void StrNCpy(KViconArray& pArray, const char* pText, int pCount)
{
    if (pArray.GetType() != KViconArray::eChar || !pArray.GetVectorPtr())
        return;
    const int lRoom = static_cast<int>(pArray.GetElementCount() < pCount ? pArray.GetElementCount() : pCount);
    char* lData = reinterpret_cast<char*>(pArray.GetVectorPtr());
    int i = 0;
    // Bytes from 0x80 up are negative as signed char, so copying ends at the first non-ASCII byte;
    // a null text gives only spaces.
    for (; pText && i < lRoom && static_cast<signed char>(pText[i]) > 1; ++i)
        lData[i] = pText[i];
    for (; i < lRoom; ++i)
        lData[i] = ' ';
}

int KmAlign(int pValue, int pAlignment)
{
    // Works only for powers of two. With alignment 512, 513 becomes 1024 and 512 stays 512.
    return (pValue + pAlignment - 1) & ~(pAlignment - 1);
}

void Strip(char* pDestination, const char* pSource, int pCount)
{
    // The source needs no terminator within pCount, which suits the unterminated texts of GetText.
    int lLength = 0;
    while (lLength < pCount && pSource[lLength])
        ++lLength;
    while (lLength > 0 && pSource[lLength - 1] == ' ')
        --lLength;
    std::memcpy(pDestination, pSource, static_cast<size_t>(lLength));
    pDestination[lLength] = '\0';
}

void RemovePrefix(char* pDestination, const char* pSource)
{
    // Only the first colon counts: "a:b:c" becomes "b:c". The buffers must not overlap.
    const char* lColon = std::strchr(pSource, ':');
    std::strcpy(pDestination, lColon ? lColon + 1 : pSource);
}

void ReplaceChar(char* pText, char pOld, char pNew)
{
    for (; pText && *pText; ++pText)
        if (*pText == pOld)
            *pText = pNew;
}

KViconParameter* EkzViconLoaderBase::GetParameter()
{
    signed char lNameLength = 0;
    signed char lId = 0;
    // A zero name length or id ends the section, as does a failed read.
    if (!GetChar(lNameLength) || !GetChar(lId) || lNameLength == 0 || lId == 0)
        return nullptr;
    return EkzNew<KViconParameter>(*this, lNameLength, lId);
}

namespace
{
bool WriteSingle(EkzViconLoaderBase& pLoader, const char* pName, EkzUInt32 pType, double pValue)
{
    // Dimension count 0 makes a scalar. The record only refers to this local array and is gone
    // before it; id 1 places it in the group written with id -1.
    KViconArray lValue(pType, 0, nullptr);
    lValue.SetDouble(pValue);
    return KViconParameter(pName, 1, false, nullptr, &lValue).Write(pLoader);
}

bool WriteText(EkzViconLoaderBase& pLoader, const char* pName, const char* pText)
{
    const int lLength = static_cast<int>(std::strlen(pText));
    KViconArray lValue(KViconArray::eChar, 1, &lLength);
    StrNCpy(lValue, pText, lLength);
    return KViconParameter(pName, 1, false, nullptr, &lValue).Write(pLoader);
}
} // namespace

bool EkzViconLoaderBase::WriteParametersBase()
{
    bool lGood = PutChar(static_cast<char>(1)) && PutChar(static_cast<char>(80));
    // Taken between the second and third byte, so that it points at the zero block count.
    mBlockCountOffset = Tell();
    lGood = PutChar(static_cast<char>(0)) && PutChar(static_cast<char>(85)) && lGood;
    lGood = KViconParameter("POINT", -1, false, nullptr, nullptr).Write(*this) && lGood;
    lGood = WriteSingle(*this, "USED", KViconArray::eInt16, mPointCount) && lGood;
    // Both ends are included: frames 1 to 100 give 100.
    lGood = WriteSingle(*this, "FRAMES", KViconArray::eInt16, mLastFrame - mFirstFrame + 1) && lGood;
    // The data start is known only once the labels are written: its value is patched then.
    static const char kDataStart[] = "DATA_START";
    const int lNameLength = static_cast<int>(sizeof(kDataStart) - 1);
    // Written by hand in the layout of KViconParameter::Write, because the value's offset has to
    // be kept in a tag.
    lGood = PutChar(static_cast<signed char>(lNameLength)) && PutChar(static_cast<signed char>(1)) &&
            PutString(kDataStart, lNameLength) && PutShort(static_cast<unsigned short>(0)) && lGood;
    {
        // The inner block ends the scope before SCALE is written, so the word is patched while the
        // stream still stands at this record's end.
        KOScope lScope(*this);
        EkzDelete(mDataStartParameterTag);
        mDataStartParameterTag = KViconArray::WriteTag(lScope, 0);
        lGood = PutCountedByte(lScope, 0) && lGood;
    }
    lGood = WriteSingle(*this, "SCALE", KViconArray::eFloat, mScale) && lGood;
    lGood = WriteSingle(*this, "RATE", KViconArray::eFloat, mFrameRate) && lGood;
    lGood = WriteText(*this, "X_SCREEN", "+X") && lGood;
    lGood = WriteText(*this, "Y_SCREEN", "+Z") && lGood;
    return WriteText(*this, "UNITS", "mm  ") && lGood;
}

bool EkzViconLoaderBase::ResolveParameterTags(int pDataStart)
{
    bool lGood = mDataStartParameterTag && mDataStartParameterTag->Resolve(mFile, static_cast<EkzInt16>(pDataStart));
    if (mBlockCountOffset < 0 || !Seek(mBlockCountOffset, SEEK_SET))
        return false;
    // With the header in block 1 and this section from block 2, data starting at block 10 leaves
    // 10 - 2 = 8 parameter blocks. The stream stays just after this byte, so a caller must seek
    // before writing on.
    return PutChar(static_cast<char>(pDataStart - 2)) && lGood;
}
