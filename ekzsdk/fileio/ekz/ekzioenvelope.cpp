// The binary envelope of a native file: the section identity records, the section footer with
// its source check and extension code, the walk that finds every section from the end of the
// file, and appending extension sections.

#include "ekzsdk/fileio/ekz/ekzio.h"

#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/ekziofieldinstance.h"
#include "ekzsdk/fileio/ekz/ekziofieldlist.h"
#include "ekzsdk/fileio/ekz/internal/ekzioimpl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Also the alignment of the extension block. The block plus its code is 144 bytes, a multiple of
// 16, so a block that starts aligned ends aligned.
const int kCheckSize = 16;
const int kExtensionBlockSize = 128;
const int kExtensionCodeSize = kExtensionBlockSize + kCheckSize;

// Fixed values of the format: changing any of them makes every written file unreadable.
const EkzUInt8 kSourceCompanyId[kCheckSize] = {0x28, 0xB3, 0x2A, 0xEB, 0xB6, 0x24, 0xCC, 0xC2,
                                               0xBF, 0xC8, 0xB0, 0x2A, 0xA9, 0x2B, 0xFC, 0xF1};
// Mixed into the source check between two passes; CreateSourceCheck and TestSourceCheck must use
// the same bytes.
const EkzUInt8 kEncryptionCode[kCheckSize] = {0xE2, 0x4F, 0x7B, 0x5F, 0xCD, 0xE4, 0xC8, 0x6D,
                                              0xDB, 0xD8, 0xFB, 0xD7, 0x40, 0x58, 0xC6, 0x78};
// Ends each extension block and is what BinaryReadExtensionCode recognises one by.
const EkzUInt8 kExtensionCode[kCheckSize] = {0xF8, 0x5A, 0x8C, 0x6A, 0xDE, 0xF5, 0xD9, 0x7E,
                                             0xEC, 0xE9, 0x0C, 0xE3, 0x75, 0x8F, 0x29, 0x0B};
// Starting value of the running byte. ChainedXor and ChainedXorInverse must share it, or one no
// longer undoes the other.
const EkzUInt8 kChainStart = 0x40;

// Takes the absolute value before limiting, so a negative field is mirrored rather than set to the
// lower bound: for 0 to 59, -5 gives 5 and -70 gives 59.
int Limit(int pValue, int pLow, int pHigh)
{
    // The absolute value of INT_MIN does not exist; it is as far out of range as can be.
    long long lValue = pValue < 0 ? -static_cast<long long>(pValue) : pValue;
    if (lValue < pLow)
        lValue = pLow;
    if (lValue > pHigh)
        lValue = pHigh;
    return static_cast<int>(lValue);
}

// The seven fields limited as the time texts need them.
void LimitedTime(const EkzLocalTime& pTime, int* pOut)
{
    // These bounds keep each field within the digits its format allows, which the fixed length of
    // the mangled time relies on. They do not check the calendar, so day 31 passes in any month.
    pOut[0] = Limit(pTime.mYear, 0, 9999);
    pOut[1] = Limit(pTime.mMonth, 1, 12);
    pOut[2] = Limit(pTime.mDay, 1, 31);
    pOut[3] = Limit(pTime.mHour, 0, 23);
    pOut[4] = Limit(pTime.mMinute, 0, 59);
    pOut[5] = Limit(pTime.mSecond, 0, 59);
    pOut[6] = Limit(pTime.mMillisecond, 0, 999);
}

// Combines pData into pBuffer in place, each result byte feeding the next, so a change in one byte
// carries through to the end. With a zero buffer and data 1, 2, the first bytes become 0x41 and
// 0x43.
void ChainedXor(EkzUInt8* pBuffer, const EkzUInt8* pData)
{
    EkzUInt8 lRunning = kChainStart;
    for (int i = 0; i < kCheckSize; ++i)
    {
        lRunning = static_cast<EkzUInt8>(lRunning ^ pData[i] ^ pBuffer[i]);
        pBuffer[i] = lRunning;
    }
}

// Undoes ChainedXor when given the same pData. From 0x41, 0x43 and data 1, 2 it gets back 0, 0.
void ChainedXorInverse(EkzUInt8* pBuffer, const EkzUInt8* pData)
{
    EkzUInt8 lRunning = kChainStart;
    for (int i = 0; i < kCheckSize; ++i)
    {
        // The byte before decoding is the running value for the next position, so it has to be
        // saved before it is overwritten.
        const EkzUInt8 lOld = pBuffer[i];
        pBuffer[i] = static_cast<EkzUInt8>(pData[i] ^ lOld ^ lRunning);
        lRunning = lOld;
    }
}

// Shifts rather than copying memory, so the result does not depend on the machine's byte order.
// 0x01020304 is stored as 04 03 02 01, or as 01 02 03 04 with pSwap.
void StoreUInt32(EkzUInt8* pOut, EkzUInt32 pValue, bool pSwap)
{
    for (int i = 0; i < 4; ++i)
        pOut[i] = static_cast<EkzUInt8>(pValue >> (8 * (pSwap ? 3 - i : i)));
}

EkzUInt32 LoadUInt32(const EkzUInt8* pIn, bool pSwap)
{
    EkzUInt32 lValue = 0;
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    for (int i = 0; i < 4; ++i)
        lValue |= static_cast<EkzUInt32>(pIn[i]) << (8 * (pSwap ? 3 - i : i));
    return lValue;
}

// The first value of the record named exactly pName in the level; none when absent.
EkzIOFieldInstance* FindExact(EkzIOFieldList* pList, const char* pName)
{
    int lIndex = -1;
    // A field found under a name that does not compare equal to pName is treated as absent.
    EkzIOField* lField = pList ? pList->FindField(pName, &lIndex) : nullptr;
    if (!lField || std::strcmp(pList->GetFieldName(lIndex), pName) != 0)
        return nullptr;
    return lField->GetInstance(0);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Creation time and source check

EkzString EkzIO::GetCreationTime() const
{
    // Gives text such as 2024-03-07 09:05:02:045. The colon before the milliseconds is the
    // separator SetCreationTime expects when it reads the text back.
    int lTime[7];
    LimitedTime(mCreationTime, lTime);
    char lText[48];
    std::snprintf(lText, sizeof(lText), "%04d-%02d-%02d %02d:%02d:%02d:%03d", lTime[0], lTime[1], lTime[2],
                  lTime[3], lTime[4], lTime[5], lTime[6]);
    return EkzString(lText);
}

// Reads as many of the seven fields as the text holds, in order, and stops at the first that does
// not fit. The others keep their present values, so "2024-03-07" changes the date and leaves the
// time of day alone.
void EkzIO::SetCreationTime(const char* pTime)
{
    if (!pTime)
        return;
    // Read through long long so that a long digit run cannot overflow the conversion.
    long long lFields[7] = {mCreationTime.mYear,   mCreationTime.mMonth,  mCreationTime.mDay,
                            mCreationTime.mHour,   mCreationTime.mMinute, mCreationTime.mSecond,
                            mCreationTime.mMillisecond};
    const char* lText = pTime;
    for (int i = 0; i < 7; ++i)
    {
        while (*lText == ' ' || *lText == '\t')
            ++lText;
        char* lEnd = nullptr;
        const long long lValue = std::strtoll(lText, &lEnd, 10);
        if (lEnd == lText)
            break;
        // Keeps the number well inside int for the casts below. Values outside the calendar are
        // stored as they are and limited when a text is made from them.
        lFields[i] = lValue < -99999 ? -99999 : (lValue > 99999 ? 99999 : lValue);
        lText = lEnd;
        // Date and time are apart by white space, which the next field skips.
        if (i == 2 || i == 6)
            continue;
        // The field before a wrong separator has already been taken: "2024/03" sets the year and
        // nothing else.
        if (*lText != (i < 2 ? '-' : ':'))
            break;
        ++lText;
    }
    mCreationTime.mYear = static_cast<int>(lFields[0]);
    mCreationTime.mMonth = static_cast<int>(lFields[1]);
    mCreationTime.mDay = static_cast<int>(lFields[2]);
    mCreationTime.mHour = static_cast<int>(lFields[3]);
    mCreationTime.mMinute = static_cast<int>(lFields[4]);
    mCreationTime.mSecond = static_cast<int>(lFields[5]);
    mCreationTime.mMillisecond = static_cast<int>(lFields[6]);
}

// This text is the data behind the file identity and the source check. 2024-03-07 09:05:02:045
// gives 0520240203040709. The last millisecond digit is dropped, so 045 and 049 give the same
// text.
EkzString EkzIO::GetMangledCreationTime() const
{
    int lTime[7];
    LimitedTime(mCreationTime, lTime);
    // Sixteen digits: minute, year, second, month, hundredths, day, hour.
    char lText[32];
    std::snprintf(lText, sizeof(lText), "%02d%04d%02d%02d%02d%02d%02d", lTime[4], lTime[0], lTime[5],
                  lTime[1], lTime[6] / 10, lTime[2], lTime[3]);
    return EkzString(lText);
}

// Chains the time digits into the company id. pFileId must have room for 16 bytes. The creation
// time must not change between this call and the footer, or the two no longer match.
void EkzIO::CreateFileId(EkzUInt8* pFileId) const
{
    const EkzString lTime = GetMangledCreationTime();
    EkzUInt8 lData[kCheckSize] = {0};
    // Copies the digits without a terminator; a shorter text would leave zeros at the end.
    std::memcpy(lData, lTime.Buffer(), lTime.GetLen() < kCheckSize ? lTime.GetLen() : kCheckSize);
    std::memcpy(pFileId, kSourceCompanyId, kCheckSize);
    ChainedXor(pFileId, lData);
}

// Builds the check in place from three chained passes over the company id: time, code, time. The
// first pass is the file identity itself, which ties the footer to the header.
void EkzIO::CreateSourceCheck(EkzUInt8* pSourceCheck) const
{
    const EkzString lTime = GetMangledCreationTime();
    EkzUInt8 lData[kCheckSize] = {0};
    std::memcpy(lData, lTime.Buffer(), lTime.GetLen() < kCheckSize ? lTime.GetLen() : kCheckSize);
    CreateFileId(pSourceCheck);
    ChainedXor(pSourceCheck, kEncryptionCode);
    ChainedXor(pSourceCheck, lData);
}

// Takes the passes off in reverse order, three from the check and one from the identity, and
// compares what remains. For a matching pair made by the two functions above, both sides come back
// to the company id. It works on copies, so the arguments stay unchanged.
bool EkzIO::TestSourceCheck(const EkzUInt8* pSourceCheck, const EkzUInt8* pIdentity) const
{
    const EkzString lTime = GetMangledCreationTime();
    EkzUInt8 lData[kCheckSize] = {0};
    std::memcpy(lData, lTime.Buffer(), lTime.GetLen() < kCheckSize ? lTime.GetLen() : kCheckSize);
    EkzUInt8 lCheck[kCheckSize];
    std::memcpy(lCheck, pSourceCheck, kCheckSize);
    ChainedXorInverse(lCheck, lData);
    ChainedXorInverse(lCheck, kEncryptionCode);
    ChainedXorInverse(lCheck, lData);
    EkzUInt8 lIdentity[kCheckSize];
    std::memcpy(lIdentity, pIdentity, kCheckSize);
    ChainedXorInverse(lIdentity, lData);
    return std::memcmp(lCheck, lIdentity, kCheckSize) == 0;
}

// ---------------------------------------------------------------------------------------------
// Writing

bool EkzIO::ProjectWriteSectionHeader()
{
    // The other form gets no identity records; the result then reports just the present status.
    if (IsBinary())
    {
        EkzUInt8 lFileId[kCheckSize];
        CreateFileId(lFileId);
        FieldWriteR("FileId", lFileId, kCheckSize);
        FieldWriteS("CreationTime", GetCreationTime());
        FieldWriteS("Creator", FileCreator(true));
    }
    // The results of the single writes are not looked at; a failure among them counts through
    // mStatus.
    return !mStatus.Error();
}

// The check goes directly after the last record, where BinaryReadSectionFooter looks for it, and
// the padding and extension block follow it.
void EkzIO::BinaryWriteSectionFooter()
{
    if (!GetTopStream() || !GetTopStream()->IsOpen())
        return;
    EkzUInt8 lCheck[kCheckSize];
    CreateSourceCheck(lCheck);
    if (GetTopStream()->Write(lCheck, kCheckSize) != static_cast<size_t>(kCheckSize))
    {
        if (!mStatus.Error())
            mStatus.SetCode(EkzStatus::eFailure);
        return;
    }
    // The main section is passed as start 0, which is stored as distance 0 and later ends the
    // backward walk.
    const EkzInt64 lStart = mCurrentSection > 0 ? mSectionOffsets[mCurrentSection] : 0;
    BinaryWriteExtensionCode(lStart, ProjectGetSectionVersion(mCurrentSection));
}

bool EkzIO::BinaryWriteExtensionCode(EkzInt64 pSectionStart, int pVersion)
{
    if (!GetTopStream() || !GetTopStream()->IsOpen())
        return false;
    const EkzInt64 lPosition = GetTopStream()->Tell();
    // Adds 1 to 16 zeros, so an aligned position still gets a full 16. From 1000 the block starts
    // at 1008, from 1008 at 1024. The reader depends on this alignment to find the block from the
    // end.
    const size_t lPadding = static_cast<size_t>(kCheckSize - (lPosition % kCheckSize));
    const EkzUInt8 lZeros[kCheckSize] = {0};
    // A short write costs the file its last section: the close has to say so.
    if (GetTopStream()->Write(lZeros, lPadding) != lPadding)
    {
        if (!mStatus.Error())
            mStatus.SetCode(EkzStatus::eFailure);
        return false;
    }
    EkzUInt8 lBlock[kExtensionCodeSize] = {0};
    const EkzInt64 lBlockStart = lPosition + static_cast<EkzInt64>(lPadding);
    // Stores how far back the section starts, counted from the block and not from the end of the
    // records: start 4096 and block 5120 give 1024. Otherwise the field stays 0, which stands for
    // the main section.
    if (pSectionStart > 0 && pSectionStart < lPosition)
        StoreUInt32(lBlock, static_cast<EkzUInt32>(lBlockStart - pSectionStart), IsByteSwapped());
    StoreUInt32(lBlock + 4, static_cast<EkzUInt32>(pVersion), IsByteSwapped());
    std::memcpy(lBlock + kExtensionBlockSize, kExtensionCode, kCheckSize);
    // A full byte count is not enough for success; an error reported by the stream fails the write
    // too.
    if (GetTopStream()->Write(lBlock, sizeof(lBlock)) != sizeof(lBlock) ||
        GetTopStream()->GetLastError() != 0)
    {
        if (!mStatus.Error())
            mStatus.SetCode(EkzStatus::eFailure);
        return false;
    }
    return true;
}

bool EkzIO::ProjectCreateExtensionSection(bool pOverwriteLastExtensionSection)
{
    // Needs an open stream, the binary form and no section in progress, which mCurrentSection
    // shows as -1.
    if ((GetTopStream() && !GetTopStream()->IsOpen()) || !GetTopStream() || mCurrentSection != -1 ||
        !IsBinary())
        return false;
    bool lReplaced = false;
    // With mAccess 2 the end of the existing file is examined first; with 1 the section simply
    // starts at the current position. Every other case, including an encrypted file with mAccess
    // 2, is refused.
    if (mAccess == 2 && !mEncrypted)
    {
        const EkzInt64 lEnd = GetTopStream()->GetSize();
        EkzInt64 lStart = 0;
        int lVersion = 0;
        if (BinaryReadExtensionCode(lEnd, lStart, lVersion))
        {
            // A start of 0 means the last block belongs to the main section, which must not be cut
            // off. In that case the new section is appended even when overwriting was asked for.
            if (pOverwriteLastExtensionSection && lStart != 0 && mSectionOffsets.GetCount() > 1)
            {
                GetTopStream()->Seek(lStart);
                if (!GetTopStream()->Truncate(lStart))
                    return false;
                // The replaced section keeps its place in both lists, with its offset and version
                // renewed, so nothing is added further down.
                mCurrentSection = mSectionOffsets.GetCount() - 1;
                mSectionOffsets[mCurrentSection] = lStart;
                mSectionVersions[mCurrentSection] = mFileVersion;
                lReplaced = true;
            }
            else
                GetTopStream()->Seek(lEnd);
        }
        else
        {
            // A file without extension code gets one for its main section first.
            GetTopStream()->Seek(lEnd);
            // The block ends on a multiple of 16, so the extension section starts right behind it
            // and the backward walk meets this block without a gap.
            if (!BinaryWriteExtensionCode(0, mFileVersion))
                return false;
        }
    }
    else if (mAccess != 1)
        return false;
    if (!lReplaced)
    {
        // Records the current position, so the stream must already stand where the section is to
        // begin.
        mSectionOffsets.Add(GetTopStream()->Tell());
        mSectionVersions.Add(mFileVersion);
        mCurrentSection = mSectionOffsets.GetCount() - 1;
    }
    mSectionMode = 1;
    if (mImpl)
        mImpl->ResetWriteCounters();
    if (!ProjectWriteSectionHeader())
    {
        // Takes back the entry and the section state so that another attempt can pass the check at
        // the top. For a replaced section the entry goes as well, since its data were already
        // truncated.
        mSectionOffsets.RemoveLast();
        mSectionVersions.RemoveLast();
        mCurrentSection = -1;
        mSectionMode = 0;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reading

size_t EkzIO::BinaryReadSectionFooter(EkzUInt8* pSourceCheck)
{
    if (!GetTopStream() || !GetTopStream()->IsOpen())
        return 0;
    // Looks ahead without moving the stream. The count returned may fall short at the end of the
    // file, and callers use it to tell whether there is a whole footer.
    const EkzInt64 lPosition = GetTopStream()->Tell();
    const size_t lRead = GetTopStream()->Read(pSourceCheck, kCheckSize);
    GetTopStream()->Seek(lPosition);
    return lRead;
}

// Expects the section's fields to be loaded and the stream to stand right behind its records. An
// identity, as FileId or Source, is accepted only together with a creation time and a footer that
// matches both.
bool EkzIO::BinaryReadSectionHeader()
{
    EkzUInt8 lFooter[kCheckSize] = {0};
    const size_t lFooterBytes = BinaryReadSectionFooter(lFooter);
    EkzIOFieldInstance* lFileId = FindExact(mSectionFieldList, "FileId");
    EkzIOFieldInstance* lSource = FindExact(mSectionFieldList, "Source");
    EkzIOFieldInstance* lTime = FindExact(mSectionFieldList, "CreationTime");
    // Has to come before TestSourceCheck, which derives its data from mCreationTime.
    if (lTime)
        SetCreationTime(lTime->GetValueC(0, IsByteSwapped()));

    EkzUInt8 lIdentity[kCheckSize] = {0};
    if (lFileId)
    {
        int lSize = 0;
        bool lFits = true;
        const void* lData = lFileId->GetValueR(0, IsByteSwapped(), lSize, lFits);
        if (lData && lFits && lSize == kCheckSize && lTime)
        {
            std::memcpy(lIdentity, lData, kCheckSize);
            return lFooterBytes == static_cast<size_t>(kCheckSize) && TestSourceCheck(lFooter, lIdentity);
        }
        if (lData && lFits && lSize == kCheckSize)
            return false;
        if (lTime)
            return false;
        // An identity of another size without time reads as a section without identity.
    }
    else if (lSource)
    {
        if (!lTime)
            return false;
        const char* lText = lSource->GetValueC(0, IsByteSwapped());
        const size_t lLength = lText ? std::strlen(lText) : 0;
        // The older of the two sides is not assumed here: the text of Source serves as identity by
        // its first 16 bytes, and a shorter one is filled up with zeros.
        std::memcpy(lIdentity, lText ? lText : "", lLength < kCheckSize ? lLength : kCheckSize);
        return lFooterBytes == static_cast<size_t>(kCheckSize) && TestSourceCheck(lFooter, lIdentity);
    }
    else if (lTime)
        return false;
    // Without any identity a section passes unless it is the last one and bytes still follow its
    // records.
    const bool lLast = mCurrentSection == mSectionOffsets.GetCount() - 1;
    return !(lLast && lFooterBytes > 0);
}

// Looks for the block that ends at pEndPosition or up to 15 bytes before it. On failure both
// results are 0; once the block has been looked for, the stream is left at pEndPosition.
bool EkzIO::BinaryReadExtensionCode(EkzInt64 pEndPosition, EkzInt64& pSectionStart, int& pVersion)
{
    pSectionStart = 0;
    pVersion = 0;
    if (!GetTopStream() || !GetTopStream()->IsOpen())
        return false;
    // Rounds down to 16 and steps back 144 bytes: an end of 5270 gives 5264 and a block at 5120.
    const EkzInt64 lBlock = pEndPosition - (pEndPosition % kCheckSize) - kExtensionCodeSize;
    if (lBlock < 0)
        return false;
    bool lFound = false;
    GetTopStream()->Seek(lBlock);
    EkzUInt8 lCode[kExtensionCodeSize];
    if (GetTopStream()->Read(lCode, sizeof(lCode)) == sizeof(lCode) &&
        std::memcmp(lCode + kExtensionBlockSize, kExtensionCode, kCheckSize) == 0)
    {
        const EkzUInt32 lDistance = LoadUInt32(lCode, IsByteSwapped());
        // Counted back from the block, as it was written: block 5120 with distance 1024 gives
        // start 4096. A distance beyond the block gives a negative start, at which the walk in
        // BinaryReadSectionPosition stops.
        pSectionStart = lDistance != 0 ? lBlock - static_cast<EkzInt64>(lDistance) : 0;
        pVersion = static_cast<int>(LoadUInt32(lCode + 4, IsByteSwapped()));
        lFound = true;
    }
    GetTopStream()->Seek(pEndPosition);
    return lFound;
}

// Must be called with the stream at the start of the main section, and returns it there. Where
// extension sections start at 4096 and 8192, the walk finds 8192, 4096 and then the main section,
// and the list ends up as main, 4096, 8192.
bool EkzIO::BinaryReadSectionPosition()
{
    mSectionOffsets.Clear();
    mSectionVersions.Clear();
    const EkzInt64 lMainStart = GetTopStream()->Tell();
    mSectionOffsets.Add(lMainStart);
    mSectionVersions.Add(mFileVersion);
    EkzInt64 lEnd = GetTopStream()->GetSize();
    // Found from the last to the first; kept apart and put in file order at the end, so that a
    // file of very many sections costs no more than its length.
    EkzArray<EkzInt64> lStarts;
    EkzArray<int> lVersions;
    // Every step goes strictly backwards, so the walk ends; a section cannot start before the
    // main section does.
    for (;;)
    {
        EkzInt64 lStart = 0;
        int lVersion = 0;
        // A start at or behind the end it was found from would keep the loop from moving
        // backwards, so it ends the walk.
        if (!BinaryReadExtensionCode(lEnd, lStart, lVersion) || lStart >= lEnd)
            break;
        if (lStart == 0)
        {
            // A stored version of 0 leaves the main section with mFileVersion, while extension
            // sections below fall back to 4000.
            if (lVersion != 0)
                mSectionVersions[0] = lVersion;
            break;
        }
        // Sections found up to this point are kept; just the implausible one is dropped.
        if (lStart <= lMainStart)
            break;
        lStarts.Add(lStart);
        lVersions.Add(lVersion != 0 ? lVersion : 4000);
        lEnd = lStart;
    }
    for (int i = lStarts.GetCount() - 1; i >= 0; --i)
    {
        mSectionOffsets.Add(lStarts[i]);
        mSectionVersions.Add(lVersions[i]);
    }
    GetTopStream()->Seek(lMainStart);
    return true;
}

void EkzIO::FinishWrittenSection()
{
    // Later writes stay refused after an error, but what came before it must still read back:
    // the open blocks, the top level and the footer are completed and the first error kept.
    const EkzStatus lKept = mStatus;
    // Cleared so that the closing writes below are not refused because of the earlier error.
    mStatus.Clear();
    // Closes the blocks from the innermost outwards. A failed close ends the loop, which could
    // otherwise go on at the same level.
    while (mImpl && mImpl->GetLevel() > 0 && mImpl->BinaryBlockEnd())
    {
    }
    // The top level has to be closed before the footer, because the reader takes the bytes right
    // behind the records as the source check.
    RecordCloseTopLevel();
    BinaryWriteSectionFooter();
    // Without an earlier error, one raised while completing the section stays in mStatus.
    if (lKept.Error())
        mStatus = lKept;
}
