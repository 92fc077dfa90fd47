/*
 * Reads and writes the header and point records of a binary motion file whose numbers may come
 * from processors with different byte orders and float formats. Reading goes through one buffered
 * block: Goto loads it, GetBytes moves on to the next when it runs out, and the typed getters
 * convert from mFileProcessor to mHostProcessor. GetFileProcessorType comes first, since it sets
 * the file size and leaves block 0 loaded for ReadHeader. Writing bypasses the block and goes
 * straight to the stream, with words low byte first and floats in the eDEC layout. Tags remember
 * where a header word stands so that it can be rewritten later.
 */
#include "ekzsdk/fileio/motion/ekzviconloaderbase.h"

#include "ekzsdk/core/arch/ekznew.h"

#include <cmath>
#include <cstring>
#include <sys/stat.h>

namespace
{
// Types outside the known range count as eIntel, which also keeps the indices into kFloatRules
// valid.
int Processor(int pType)
{
    return pType < EkzViconLoaderBase::eIntel || pType > EkzViconLoaderBase::eMIPS ? EkzViconLoaderBase::eIntel : pType;
}

// Words swap when exactly one side is big-endian.
bool SwapsWords(int pFrom, int pTo)
{
    return (Processor(pFrom) == EkzViconLoaderBase::eMIPS) != (Processor(pTo) == EkzViconLoaderBase::eMIPS);
}

struct FloatRule
{
    // Source byte i goes to destination byte mOrder[i].
    int mOrder[4];
    // Destination byte holding the sign and high exponent bits, and its adjustment.
    int mExponentByte;
    // One step in this byte moves the exponent by two, a factor of four, which is the difference
    // between an IEEE float and a DEC float with the same bits. An mExponentByte of -1 means that
    // reordering is enough.
    int mAdjust;
};

// [destination - 1][source - 1].
const FloatRule kFloatRules[3][3] = {
    {{{0, 1, 2, 3}, -1, 0}, {{2, 3, 0, 1}, 3, -1}, {{3, 2, 1, 0}, -1, 0}},
    {{{2, 3, 0, 1}, 1, 1}, {{0, 1, 2, 3}, -1, 0}, {{1, 0, 3, 2}, 1, 1}},
    {{{3, 2, 1, 0}, -1, 0}, {{1, 0, 3, 2}, 0, -1}, {{0, 1, 2, 3}, -1, 0}},
};
} // namespace

// Writes low byte first, as EncodeShort does. The stream is left just behind the rewritten word,
// so a caller that goes on writing must seek back to its own place.
bool KViconTag::Resolve(std::FILE* pStream, EkzInt16 pValue)
{
    mValue = pValue;
    if (!pStream || std::fseek(pStream, mOffset, SEEK_SET) != 0)
        return false;
    const unsigned char lBytes[2] = {static_cast<unsigned char>(pValue & 0xFF),
                                     static_cast<unsigned char>((pValue >> 8) & 0xFF)};
    return std::fwrite(lBytes, 1, 2, pStream) == 2;
}

// The sign of pScale chooses the layout: 8 bytes of scaled integers when it is not negative,
// otherwise 16 bytes of floats that take only the unit factor. The fields are set after the whole
// point has been read, so a point cut short leaves them unchanged. pSkip bytes that follow the
// point are then passed over.
bool KViconDataRecord::Read(EkzViconLoaderBase& pLoader, float pScale, int pSkip, double pUnitFactor)
{
    if (pScale >= 0.0f)
    {
        short lX = 0;
        short lY = 0;
        short lZ = 0;
        unsigned char lResidual = 0;
        unsigned char lCamera = 0;
        if (!pLoader.GetShort(lX) || !pLoader.GetShort(lY) || !pLoader.GetShort(lZ) || !pLoader.GetChar(lResidual) ||
            !pLoader.GetChar(lCamera))
            return false;
        const double lFactor = static_cast<double>(pScale) * pUnitFactor;
        mX = lX * lFactor;
        mY = lY * lFactor;
        mZ = lZ * lFactor;
        mResidual = lResidual * pUnitFactor;
        // The low six bits are the camera mask and the top bit marks an invalid point: 0x83 gives
        // mask 3 and mValid 0.
        mCameraMask = static_cast<EkzUInt16>(lCamera & 0x3F);
        mValid = (lCamera & 0x80) ? 0 : 1;
    }
    else
    {
        float lValues[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (float& lValue : lValues)
            if (!pLoader.GetFloat(lValue))
                return false;
        mX = lValues[0] * pUnitFactor;
        mY = lValues[1] * pUnitFactor;
        mZ = lValues[2] * pUnitFactor;
        mResidual = 0.0;
        mCameraMask = 0;
        // Truncated as an integer, then to 16 bits; values beyond any integer count as invalid.
        const double lFourth = lValues[3];
        // A fourth value of -1.0 is invalid, while -0.5 truncates to 0 and is valid. 40000.0
        // becomes -25536 in 16 bits and is invalid. The range test comes first because converting
        // a float that does not fit the integer is undefined.
        const bool lFits = std::isfinite(lFourth) && lFourth > -2147483648.0 && lFourth < 2147483648.0;
        mValid = lFits && static_cast<EkzInt16>(static_cast<EkzInt32>(lFourth)) >= 0 ? 1 : 0;
    }
    return pLoader.SkipString(pSkip) == (pSkip > 0 ? pSkip : 0);
}

bool KViconDataRecord::Write(EkzViconLoaderBase& pLoader, float pScale, double pX, double pY, double pZ,
                             double pUnitFactor)
{
    char lBytes[kLargestRecord];
    return pLoader.PutString(lBytes, Encode(lBytes, pScale, pX, pY, pZ, pUnitFactor));
}

// The inverse of Read, returning the bytes used: 8 or 16, so pBytes must have room for 16.
// Integers are truncated, not rounded. With scale 0.5 and unit factor 1, 150 is stored as 300, in
// bytes 2C 01, and reads back as 150.
int KViconDataRecord::Encode(char* pBytes, float pScale, double pX, double pY, double pZ,
                             double pUnitFactor) const
{
    const double lValues[3] = {pX, pY, pZ};
    if (pScale >= 0.0f)
    {
        const double lFactor = static_cast<double>(pScale) * pUnitFactor;
        for (int i = 0; i < 3; ++i)
        {
            const double lScaled = lFactor != 0.0 ? lValues[i] / lFactor : 0.0;
            // Values beyond 32 bits are clamped rather than left undefined; callers keep to 16.
            const double lClamped = lScaled > 2147483647.0 ? 2147483647.0 : (lScaled < -2147483648.0 ? -2147483648.0 : lScaled);
            // NaN passes the clamp, since both comparisons are false, and is stored as 0.
            const EkzInt32 lInteger = std::isfinite(lClamped) ? static_cast<EkzInt32>(lClamped) : 0;
            EkzViconLoaderBase::EncodeShort(static_cast<EkzUInt16>(lInteger & 0xFFFF), pBytes + 2 * i);
        }
        // Residual and camera mask are not carried over; the last byte holds only the invalid bit
        // that Read tests.
        pBytes[6] = 0;
        pBytes[7] = static_cast<char>(static_cast<unsigned char>(mValid ? 0 : 128));
        return 8;
    }
    for (int i = 0; i < 3; ++i)
        EkzViconLoaderBase::EncodeFloat(
            static_cast<float>(pUnitFactor != 0.0 ? lValues[i] / pUnitFactor : 0.0), pBytes + 4 * i);
    // Read takes a negative fourth value as invalid, so -1 and 0 carry mValid through the float
    // layout.
    EkzViconLoaderBase::EncodeFloat(mValid ? 0.0f : -1.0f, pBytes + 12);
    return 16;
}

// Block number -1 means that no block is loaded yet.
EkzViconLoaderBase::EkzViconLoaderBase()
    : mFile(nullptr), mBlockPosition(0), mBlockLength(0), mBlockNumber(-1), mEndOfFile(0), mParameterBlock(0),
      mPointCount(0), mAnalogCount(0), mFirstFrame(0), mLastFrame(0), mMaxGap(0), mDataStart(0), mAnalogSamples(0),
      mScale(0.0f), mFrameRate(0.0f), mPointGroupId(1), mKeepPrefixes(false), mUnitFactor(0.1), mAxisMap{1, 3, 2},
      mFileProcessor(eIntel), mHostProcessor(eIntel), mFirstWordTag(nullptr), mDataStartTag(nullptr),
      mDataStartParameterTag(nullptr), mBlockCountOffset(-1), mBlock{},
      mFileSize(0)
{
}

EkzViconLoaderBase::~EkzViconLoaderBase()
{
    EkzDelete(mFirstWordTag);
    EkzDelete(mDataStartTag);
    EkzDelete(mDataStartParameterTag);
}

// A short read is accepted, since the last block may be partial; only an empty one is the end of
// the file.
bool EkzViconLoaderBase::ReadBlock()
{
    const size_t lRead = std::fread(mBlock, 1, kBlockSize, mFile);
    mBlockLength = static_cast<int>(lRead);
    mBlockPosition = 0;
    if (lRead == 0)
    {
        mEndOfFile = 1;
        return false;
    }
    return true;
}

// Makes pBlock, counted from 0, the current block with the position at its start. A refused or
// failed seek sets mEndOfFile, which makes GetBytes fail from then on.
bool EkzViconLoaderBase::Goto(int pBlock, int pOrigin)
{
    if (!mFile || pBlock < 0)
        return false;
    if (pBlock == mBlockNumber && mBlockLength > 0)
    {
        mBlockPosition = 0;
        return true;
    }
    // After a full block the stream already stands at the next one, so reading in sequence needs
    // no seek. This holds only while nothing else moves the stream. The test for mBlockNumber >= 0
    // keeps the unloaded state -1 from passing as the predecessor of block 0.
    if (!(pBlock == mBlockNumber + 1 && mBlockLength == kBlockSize && mBlockNumber >= 0))
    {
        // Every block number past the end of the file is refused before seeking.
        if (pOrigin == SEEK_SET && static_cast<EkzInt64>(pBlock) * kBlockSize >= mFileSize)
        {
            mEndOfFile = 1;
            return false;
        }
        if (std::fseek(mFile, static_cast<long>(pBlock) * kBlockSize, pOrigin) != 0)
        {
            mEndOfFile = 1;
            return false;
        }
    }
    mEndOfFile = 0;
    mBlockNumber = pBlock;
    return ReadBlock();
}

long EkzViconLoaderBase::Tell() const
{
    return mFile ? std::ftell(mFile) : -1;
}

bool EkzViconLoaderBase::Seek(long pOffset, int pOrigin)
{
    return mFile && std::fseek(mFile, pOffset, pOrigin) == 0;
}

EkzInt64 EkzViconLoaderBase::GetRemainingBytes() const
{
    if (!mFile || mEndOfFile || mBlockNumber < 0)
        return 0;
    const EkzInt64 lPosition = static_cast<EkzInt64>(mBlockNumber) * kBlockSize + mBlockPosition;
    return lPosition < mFileSize ? mFileSize - lPosition : 0;
}

// Values may straddle two blocks, so the block is checked for each byte. On failure the bytes read
// so far are already in pBytes.
bool EkzViconLoaderBase::GetBytes(unsigned char* pBytes, int pCount)
{
    for (int i = 0; i < pCount; ++i)
    {
        if (mEndOfFile || !mFile)
            return false;
        if (mBlockPosition >= mBlockLength)
        {
            // A short block is the file's last: nothing follows it.
            if (mBlockLength < kBlockSize || !Goto(mBlockNumber + 1))
            {
                mEndOfFile = 1;
                return false;
            }
        }
        pBytes[i] = mBlock[mBlockPosition++];
    }
    return true;
}

bool EkzViconLoaderBase::GetChar(char& pValue)
{
    return GetBytes(reinterpret_cast<unsigned char*>(&pValue), 1);
}

bool EkzViconLoaderBase::GetChar(signed char& pValue)
{
    return GetBytes(reinterpret_cast<unsigned char*>(&pValue), 1);
}

bool EkzViconLoaderBase::GetChar(unsigned char& pValue)
{
    return GetBytes(&pValue, 1);
}

// The word is put together low byte first, then swapped if exactly one side is eMIPS: bytes 12 34
// give 0x3412, or 0x1234 for an eMIPS file on an eIntel host. pValue is untouched on failure.
bool EkzViconLoaderBase::GetShort(unsigned short& pValue)
{
    unsigned char lBytes[2];
    if (!GetBytes(lBytes, 2))
        return false;
    pValue = static_cast<unsigned short>(lBytes[0] | (lBytes[1] << 8));
    ConvertUShort(mFileProcessor, mHostProcessor, pValue);
    return true;
}

bool EkzViconLoaderBase::GetShort(short& pValue)
{
    unsigned short lValue = 0;
    if (!GetShort(lValue))
        return false;
    pValue = static_cast<short>(lValue);
    return true;
}

// The raw bytes go straight into pValue, so a failed read can leave it partly overwritten.
bool EkzViconLoaderBase::GetFloat(float& pValue)
{
    if (!GetBytes(reinterpret_cast<unsigned char*>(&pValue), 4))
        return false;
    ConvertFloat(mFileProcessor, mHostProcessor, pValue);
    return true;
}

// pBuffer needs pCount + 1 bytes, as the terminator follows the last byte read. A result below
// pCount means that the file ended.
int EkzViconLoaderBase::GetString(char* pBuffer, int pCount)
{
    if (!pBuffer)
        return 0;
    int lRead = 0;
    while (lRead < pCount && GetChar(pBuffer[lRead]))
        ++lRead;
    pBuffer[lRead] = '\0';
    return lRead;
}

bool EkzViconLoaderBase::SkipChar()
{
    return SkipString(1) == 1;
}

bool EkzViconLoaderBase::SkipShort()
{
    return SkipString(2) == 2;
}

bool EkzViconLoaderBase::SkipFloat()
{
    return SkipString(4) == 4;
}

// Returns the bytes really skipped, fewer than pCount at the end of the file and 0 for a negative
// count. With 4 bytes left in the block, skipping 10 takes those 4, then 1 through GetBytes, which
// loads the next block, then 5 in one step.
int EkzViconLoaderBase::SkipString(int pCount)
{
    int lSkipped = 0;
    while (lSkipped < pCount)
    {
        if (mBlockPosition >= mBlockLength || mEndOfFile)
        {
            unsigned char lByte = 0;
            if (!GetBytes(&lByte, 1))
                break;
            ++lSkipped;
            continue;
        }
        const int lStep = mBlockLength - mBlockPosition < pCount - lSkipped ? mBlockLength - mBlockPosition : pCount - lSkipped;
        mBlockPosition += lStep;
        lSkipped += lStep;
    }
    return lSkipped;
}

// Takes the type from the fourth byte of block 1, so a byte of 85 gives 2. An unreadable byte
// gives -83. The result is only returned; mFileProcessor is not set here.
int EkzViconLoaderBase::GetFileProcessorType(std::FILE* pStream)
{
    mFile = pStream;
    struct stat lStat;
    mFileSize = pStream && fstat(fileno(pStream), &lStat) == 0 ? static_cast<EkzInt64>(lStat.st_size) : 0;
    // Forgetting the loaded block forces a real seek and read, so that data from an earlier stream
    // is not reused.
    mBlockNumber = -1;
    mBlockLength = 0;
    unsigned char lType = 0;
    const bool lRead = Goto(1) && SkipString(3) == 3 && GetChar(lType);
    mBlockNumber = -1;
    mBlockLength = 0;
    Goto(0);
    return lRead ? static_cast<int>(lType) - 83 : -83;
}

// Reads on from the current block position, which must be the start of block 0. The counts and
// frames are stored as they are read and may have changed even when the answer is false.
bool EkzViconLoaderBase::ReadHeader(std::FILE* pStream)
{
    mFile = pStream;
    const int lProcessor = mFileProcessor;
    // The first word is low byte first whatever the file's processor, so it is read as eDEC. An
    // eMIPS file would otherwise turn 0x5002 into 0x0250 and be refused. 0x5002 passes the test
    // and gives parameter block 2.
    mFileProcessor = eDEC;
    unsigned short lFirst = 0;
    const bool lRead = GetShort(lFirst);
    mFileProcessor = lProcessor;
    if (!lRead || (lFirst & 0xF000) != 0x5000)
        return false;
    mParameterBlock = lFirst & 0x0FFF;
    unsigned short lWords[5] = {0, 0, 0, 0, 0};
    for (unsigned short& lWord : lWords)
        if (!GetShort(lWord))
            return false;
    mPointCount = lWords[0];
    mAnalogCount = lWords[1];
    mFirstFrame = lWords[2];
    mLastFrame = lWords[3];
    mMaxGap = lWords[4];
    if (mLastFrame < mFirstFrame)
        return false;
    unsigned short lDataStart = 0;
    unsigned short lSamples = 0;
    float lScale = 0.0f;
    float lRate = 0.0f;
    if (!GetFloat(lScale) || !GetShort(lDataStart) || !GetShort(lSamples) || !GetFloat(lRate))
        return false;
    // A negative scale is kept as it is, because its sign tells KViconDataRecord that the points
    // are floats.
    if (lScale >= 0.0f && !(static_cast<double>(lScale) > 0.001 && lScale < 1000.0f))
        lScale = 0.1449f;
    // Written as a negated range so that NaN also falls back to the default.
    if (!(lRate > 0.001f && lRate < 1000.0f))
        lRate = 30.0f;
    mScale = lScale;
    mFrameRate = lRate;
    mDataStart = lDataStart;
    mAnalogSamples = lSamples;
    unsigned short lKey = 0;
    unsigned short lEvents = 0;
    if (SkipString(274) != 274 || !GetShort(lKey) || !GetShort(lEvents))
        return false;
    // Events are not used; they take 9 bytes each, checked against what the file holds.
    const EkzInt64 lEventBytes = static_cast<EkzInt64>(lEvents) * 9;
    // Three events take 27 bytes, skipped below as 12, 3 and 12. Checking first refuses an event
    // count larger than the file before the loop runs.
    if (lEventBytes > GetRemainingBytes())
        return false;
    for (int i = 0; i < lEvents; ++i)
        if (!SkipFloat())
            return false;
    return SkipString(lEvents) == lEvents && SkipString(4 * lEvents) == 4 * lEvents;
}

void EkzViconLoaderBase::ConvertUShort(int pFrom, int pTo, unsigned short& pValue)
{
    if (SwapsWords(pFrom, pTo))
        pValue = static_cast<unsigned short>(((pValue & 0xFF) << 8) | ((pValue >> 8) & 0xFF));
}

void EkzViconLoaderBase::ConvertShort(int pFrom, int pTo, short& pValue)
{
    unsigned short lValue = static_cast<unsigned short>(pValue);
    ConvertUShort(pFrom, pTo, lValue);
    pValue = static_cast<short>(lValue);
}

// Bytes are placed by the table, then the exponent byte is adjusted. From eDEC to eIntel, 80 40 00
// 00 becomes 00 00 80 40 and then 00 00 80 3F, which is 1.0.
void EkzViconLoaderBase::ConvertFloat(int pFrom, int pTo, float& pValue)
{
    const int lFrom = Processor(pFrom);
    const int lTo = Processor(pTo);
    if (lFrom == lTo)
        return;
    unsigned char lSource[4];
    std::memcpy(lSource, &pValue, 4);
    // Zero has the same bytes in all the formats and must skip the adjustment, which could turn
    // its exponent byte from 0 into 0xFF.
    if (lSource[0] == 0 && (lSource[1] & 0x7F) == 0 && lSource[2] == 0 && lSource[3] == 0)
        return;
    const FloatRule& lRule = kFloatRules[lTo - 1][lFrom - 1];
    unsigned char lDestination[4];
    for (int i = 0; i < 4; ++i)
        lDestination[lRule.mOrder[i]] = lSource[i];
    if (lRule.mExponentByte >= 0)
        lDestination[lRule.mExponentByte] = static_cast<unsigned char>(lDestination[lRule.mExponentByte] + lRule.mAdjust);
    std::memcpy(&pValue, lDestination, 4);
}

// A negative count has to be caught here, as the cast to size_t would make it huge.
void EkzViconLoaderBase::FillVariable(void* pDestination, const void* pSource, int pCount)
{
    if (pCount > 0)
        std::memcpy(pDestination, pSource, static_cast<size_t>(pCount));
}

bool EkzViconLoaderBase::PutChar(char pValue)
{
    return mFile && std::fputc(static_cast<unsigned char>(pValue), mFile) != EOF;
}

bool EkzViconLoaderBase::PutChar(signed char pValue)
{
    return PutChar(static_cast<char>(pValue));
}

bool EkzViconLoaderBase::PutChar(unsigned char pValue)
{
    return PutChar(static_cast<char>(pValue));
}

bool EkzViconLoaderBase::PutString(const char* pText, int pCount)
{
    if (pCount <= 0)
        return true;
    return mFile && pText && std::fwrite(pText, 1, static_cast<size_t>(pCount), mFile) == static_cast<size_t>(pCount);
}

void EkzViconLoaderBase::EncodeShort(unsigned short pValue, char pBytes[2])
{
    pBytes[0] = static_cast<char>(pValue & 0xFF);
    pBytes[1] = static_cast<char>((pValue >> 8) & 0xFF);
}

bool EkzViconLoaderBase::PutShort(unsigned short pValue)
{
    char lBytes[2];
    EncodeShort(pValue, lBytes);
    return PutString(lBytes, 2);
}

bool EkzViconLoaderBase::PutShort(short pValue)
{
    return PutShort(static_cast<unsigned short>(pValue));
}

bool EkzViconLoaderBase::PadChar(char pCharacter, int pCount)
{
    bool lGood = true;
    for (int i = 0; i < pCount && lGood; ++i)
        lGood = PutChar(pCharacter);
    return lGood;
}

// The offset is taken before the word is written, so the tag points at the word itself. The caller
// owns the tag.
KViconTag* EkzViconLoaderBase::PutShortTag(short pValue)
{
    const long lOffset = Tell();
    PutShort(pValue);
    return EkzNew<KViconTag>(pValue, lOffset);
}

// Turns a little-endian IEEE float into the eDEC layout: 1.0, stored as 00 00 80 3F, goes out as
// 80 40 00 00.
void EkzViconLoaderBase::EncodeFloat(float pValue, char pBytes[4])
{
    unsigned char lBytes[4];
    std::memcpy(lBytes, &pValue, 4);
    // Negative zero thereby becomes plain zero, which is written as four zero bytes without the
    // exponent step.
    if (lBytes[3] == 0x80)
        lBytes[3] = 0;
    const bool lZero = lBytes[0] == 0 && lBytes[1] == 0 && lBytes[2] == 0 && lBytes[3] == 0;
    pBytes[0] = static_cast<char>(lBytes[2]);
    pBytes[1] = static_cast<char>(lZero ? lBytes[3] : lBytes[3] + 1);
    pBytes[2] = static_cast<char>(lBytes[0]);
    pBytes[3] = static_cast<char>(lBytes[1]);
}

bool EkzViconLoaderBase::PutFloat(float pValue)
{
    char lOut[4];
    EncodeFloat(pValue, lOut);
    return PutString(lOut, 4);
}

// Writes the fields in the order ReadHeader takes them, from the stream's current position; the
// two must change together. Counts and frames go out as 16 bits and have to lie between 0 and
// 65535 to come back unchanged.
bool EkzViconLoaderBase::WriteHeader(std::FILE* pStream)
{
    mFile = pStream;
    // The tags are owned here and those of an earlier header are released before new ones replace
    // them.
    EkzDelete(mFirstWordTag);
    EkzDelete(mDataStartTag);
    mFirstWordTag = PutShortTag(0x5002);
    bool lGood = PutShort(static_cast<unsigned short>(mPointCount)) && PutShort(static_cast<unsigned short>(mAnalogCount)) &&
                 PutShort(static_cast<unsigned short>(mFirstFrame)) && PutShort(static_cast<unsigned short>(mLastFrame)) &&
                 PutShort(static_cast<unsigned short>(mMaxGap)) && PutFloat(mScale);
    // Made even after a failed write, whereas the fields chained through lGood stop at the first
    // failure.
    mDataStartTag = PutShortTag(10);
    lGood = lGood && PutShort(static_cast<unsigned short>(mAnalogSamples)) && PutFloat(mFrameRate) && PadChar(0, 274) &&
            PutShort(static_cast<unsigned short>(12345)) && PutShort(static_cast<unsigned short>(0));
    return lGood;
}
