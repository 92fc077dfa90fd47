/*
 * Passes file calls down a chain of layers and adds a layer that checksums what lies below it. An
 * open request travels through mNext to the last layer, which creates or adopts the file object;
 * each layer then records its own mMode on the way back. Reads, writes and seeks take the same
 * path step by step, so a derived layer can step in, while questions such as IsOpen jump to the
 * end through GetLast. The checksum layer uses these calls to read the whole file back, either to
 * compare it in CheckCrc or to append the CRC in Close, which must therefore come after the last
 * write.
 */
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"

#include <cstdio>
#include <cstring>

// ---------------------------------------------------------------------------------------
// EkzChainedFile

EkzChainedFile::EkzChainedFile(EkzInt64 pStartOffset, EkzChainedFile* pNext, int pMode, bool pOwnsNext)
    : mStartOffset(pStartOffset), mNext(pNext), mMode(pMode), mFile(nullptr), mOwnsNext(pOwnsNext),
      mOwnsFile(true), mMeasuredSize(-1)
{
}

// An owned chain comes down from the top, because deleting mNext runs the same destructor one
// layer lower. A layer or file that belongs to someone else is only let go.
EkzChainedFile::~EkzChainedFile()
{
    if (mOwnsNext)
        EkzDelete(mNext);
    mNext = nullptr;
    SetFile(nullptr, true);
}

// mFile is deleted nowhere else, so an open path must pass through here before it stores a new
// object; otherwise the old owned one would leak. Handing in the file already held deletes nothing
// and only changes who owns it.
void EkzChainedFile::SetFile(EkzFile* pFile, bool pOwnsFile)
{
    if (mFile && mOwnsFile && mFile != pFile)
        EkzDelete(mFile);
    mFile = pFile;
    mOwnsFile = pOwnsFile;
    // A size measured on the former file must not answer for the new one.
    mMeasuredSize = -1;
}

// A layer with nothing below it is its own last layer, so the result is never null.
const EkzChainedFile* EkzChainedFile::GetLast() const
{
    const EkzChainedFile* lLayer = this;
    while (lLayer->mNext)
        lLayer = lLayer->mNext;
    return lLayer;
}

bool EkzChainedFile::Open(EkzFile* pFile)
{
    if (mNext)
    {
        const bool lResult = mNext->Open(pFile);
        // Only the end of the chain looks at the mode of pFile, so the layers above copy what it
        // found.
        mMode = mNext->mMode;
        return lResult;
    }
    if (!pFile)
    {
        SetFile(nullptr, true);
        mMode = eModeClosed;
        return false;
    }
    SetFile(pFile, false);
    // The file was opened elsewhere, so the layer derives its state from the file's mode. A file
    // in any other mode is still adopted and gives true, but the layer counts as closed and
    // CheckCrc, for one, refuses it.
    switch (pFile->GetFileMode())
    {
    case eReadOnly:
        mMode = eModeReading;
        break;
    case eCreateWriteOnly:
    case eCreateReadWrite:
    case eCreateAppend:
        mMode = eModeWriting;
        break;
    default:
        mMode = eModeClosed;
        break;
    }
    return true;
}

bool EkzChainedFile::Open(const char* pFileName, EMode pMode, bool pBinary)
{
    return Open(pFileName, pMode, pBinary, 0u);
}

bool EkzChainedFile::Open(const char* pFileName, EMode pMode, bool pBinary, unsigned int pCacheSize)
{
    bool lResult = false;
    if (mNext)
        lResult = mNext->Open(pFileName, pMode, pBinary, pCacheSize);
    else
    {
        SetFile(nullptr, true);
        if (pCacheSize != 0)
        {
            EkzCachedFile* lCached = EkzNew<EkzCachedFile>();
            // The cast comes before the multiplication so that the product is formed in size_t: a
            // 64 KiB request gives 65536 bytes, and where size_t has 64 bits, 4194304 KiB does not
            // wrap to 0 as it would in 32 bits.
            lCached->SetCacheSize(static_cast<size_t>(pCacheSize) * 1024u);
            mFile = lCached;
        }
        else
            mFile = EkzNew<EkzFile>();
        mOwnsFile = true;
        lResult = mFile->Open(pFileName, pMode, pBinary);
    }
    // Each layer works out its own mode from the shared result; any mode but eReadOnly counts as
    // writing.
    mMode = !lResult ? eModeClosed : (pMode == eReadOnly ? eModeReading : eModeWriting);
    return lResult;
}

bool EkzChainedFile::Open(void* pMemPtr, size_t pSize)
{
    bool lResult = false;
    if (mNext)
        lResult = mNext->Open(pMemPtr, pSize);
    else
    {
        SetFile(nullptr, true);
        EkzMemoryFile* lMemory = EkzNew<EkzMemoryFile>();
        mFile = lMemory;
        mOwnsFile = true;
        lResult = lMemory->Open(pMemPtr, pSize);
    }
    mMode = lResult ? eModeReading : eModeClosed;
    return lResult;
}

bool EkzChainedFile::Open(EkzStream* pStream, void* pStreamData, const char* pMode)
{
    bool lResult = false;
    if (mNext)
        lResult = mNext->Open(pStream, pStreamData, pMode);
    else
    {
        SetFile(nullptr, true);
        mFile = EkzNew<EkzFile>();
        mOwnsFile = true;
        lResult = mFile->Open(pStream, pStreamData, pMode);
        // The stream may arrive at any position, while work on it starts at offset 0.
        if (lResult)
            mFile->Seek(0, eBegin);
    }
    // An 'r' anywhere in pMode counts as reading, so "r+b" does too. Other modes, and null, give
    // eModeStreamWriting, for which EkzCRCFile::Close appends no CRC.
    if (!lResult)
        mMode = eModeClosed;
    else
        mMode = (pMode && std::strchr(pMode, 'r')) ? eModeReading : eModeStreamWriting;
    return lResult;
}

// After an owned file is closed its object stays in mFile until SetFile replaces it, so GetFile
// still returns it; an adopted file is gone from the layer at once.
bool EkzChainedFile::Close()
{
    bool lResult = true;
    if (mNext)
        lResult = mNext->Close();
    else if (mFile && mOwnsFile)
        lResult = mFile->Close();
    // A caller's file object stays open for its caller: the layer only lets go of it.
    else if (mFile)
        SetFile(nullptr, false);
    mMeasuredSize = -1;
    mMode = eModeClosed;
    return lResult;
}

void EkzChainedFile::Seek(EkzInt64 pOffset, ESeekPos pSeekPos)
{
    if (mNext)
        mNext->Seek(pOffset, pSeekPos);
    else if (mFile)
        mFile->Seek(pOffset, pSeekPos);
}

EkzInt64 EkzChainedFile::Tell()
{
    if (mNext)
        return mNext->Tell();
    return mFile ? mFile->Tell() : 0;
}

size_t EkzChainedFile::Read(void* pBuffer, size_t pSize)
{
    if (mNext)
        return mNext->Read(pBuffer, pSize);
    return mFile ? mFile->Read(pBuffer, pSize) : 0;
}

char* EkzChainedFile::ReadString(char* pBuffer, int pMaxSize, bool pStopAtWhiteSpace)
{
    if (mNext)
        return mNext->ReadString(pBuffer, pMaxSize, pStopAtWhiteSpace);
    return mFile ? mFile->ReadString(pBuffer, pMaxSize, pStopAtWhiteSpace) : nullptr;
}

size_t EkzChainedFile::Write(const void* pData, size_t pSize)
{
    if (mNext)
        return mNext->Write(pData, pSize);
    return mFile ? mFile->Write(pData, pSize) : 0;
}

bool EkzChainedFile::WriteFormatV(const char* pFormat, va_list pArgs)
{
    if (!IsOpen() || !pFormat)
        return false;
    // The first vsnprintf uses up pArgs, so a second pass needs its own copy, taken beforehand.
    va_list lRetry;
    va_copy(lRetry, pArgs);
    char* lBuffer = static_cast<char*>(EkzMalloc(kFormatBufferSize));
    const int lFormatted = std::vsnprintf(lBuffer, kFormatBufferSize, pFormat, pArgs);
    bool lResult = false;
    if (lFormatted >= 0)
    {
        const size_t lLen = static_cast<size_t>(lFormatted);
        bool lFormattedWhole = true;
        // vsnprintf returns the length without the terminating null, so a length equal to the
        // buffer size already means that the last character was cut.
        if (lLen >= static_cast<size_t>(kFormatBufferSize))
        {
            // Cutting the text would leave a silently damaged file: format it again whole.
            EkzFree(lBuffer);
            lBuffer = nullptr;
            lBuffer = static_cast<char*>(EkzMalloc(lLen + 1));
            const int lAgain = std::vsnprintf(lBuffer, lLen + 1, pFormat, lRetry);
            lFormattedWhole = lAgain >= 0 && static_cast<size_t>(lAgain) == lLen;
        }
        // Write is virtual, so the text goes through a derived layer's transformation like other
        // data. Exactly lLen bytes go out, without the terminating null.
        lResult = lFormattedWhole && Write(lBuffer, lLen) == lLen;
    }
    va_end(lRetry);
    EkzFree(lBuffer);
    return lResult;
}

bool EkzChainedFile::WriteFormat(const char* pFormat, ...)
{
    va_list lArgs;
    va_start(lArgs, pFormat);
    const bool lResult = WriteFormatV(pFormat, lArgs);
    va_end(lArgs);
    return lResult;
}

bool EkzChainedFile::Truncate(EkzInt64 pSize)
{
    if (mNext)
        return mNext->Truncate(pSize);
    return mFile ? mFile->Truncate(pSize) : false;
}

bool EkzChainedFile::EndOfFile() const
{
    if (mNext)
        return mNext->EndOfFile();
    return mFile ? mFile->EndOfFile() : true;
}

EkzInt64 EkzChainedFile::GetSize()
{
    if (mNext)
        return mNext->GetSize();
    if (!mFile)
        return 0;
    const EkzInt64 lSize = mFile->GetSize();
    // A size of 0 from an open file is ambiguous, either empty or not reported, and only that case
    // is worth measuring.
    if (lSize != 0 || !mFile->IsOpen())
        return lSize;
    // Only a read-only file keeps its measured size, since a write could change that of the
    // others. An empty file is remembered as 0, which differs from the -1 of "not measured".
    const bool lReadOnly = mFile->GetFileMode() == eReadOnly;
    if (lReadOnly && mMeasuredSize >= 0)
        return mMeasuredSize;
    // The buffered file reports no size of its own: measure it, keeping the position.
    const EkzInt64 lPosition = mFile->Tell();
    mFile->Seek(0, eEnd);
    const EkzInt64 lEnd = mFile->Tell();
    mFile->Seek(lPosition, eBegin);
    const EkzInt64 lMeasured = lEnd > 0 ? lEnd : 0;
    if (lReadOnly)
        mMeasuredSize = lMeasured;
    return lMeasured;
}

void EkzChainedFile::GetMemoryFileInfo(void** pMemPtr, size_t& pSize)
{
    if (!pMemPtr)
        return;
    *pMemPtr = nullptr;
    pSize = 0;
    // The block lives at the end of the chain; asking only the top layer would lose it (and
    // leak it) whenever a transforming layer sits above the memory file.
    const EkzChainedFile* lLast = GetLast();
    if (lLast->mFile)
        lLast->mFile->GetMemoryFileInfo(pMemPtr, pSize);
}

bool EkzChainedFile::IsOpen() const
{
    const EkzChainedFile* lLast = GetLast();
    return lLast->mFile ? lLast->mFile->IsOpen() : false;
}

EkzString EkzChainedFile::GetFilePathName() const
{
    const EkzChainedFile* lLast = GetLast();
    return lLast->mFile ? lLast->mFile->GetFilePathName() : EkzString();
}

EkzFile::EMode EkzChainedFile::GetFileMode() const
{
    return mFile ? mFile->GetFileMode() : eNone;
}

int EkzChainedFile::GetLastError() const
{
    const EkzChainedFile* lLast = GetLast();
    return lLast->mFile ? lLast->mFile->GetLastError() : 0;
}

void EkzChainedFile::ClearError()
{
    const EkzChainedFile* lLast = GetLast();
    if (lLast->mFile)
        lLast->mFile->ClearError();
}

// ---------------------------------------------------------------------------------------
// EkzCRCFile

namespace
{
// Large reads keep the per-call cost of the chain out of the checksum loop.
const size_t kCrcReadBlock = 65536;
} // namespace

EkzCRCFile::EkzCRCFile(EkzInt64 pStartOffset, EkzChainedFile* pNext, int pMode, bool pOwnsNext)
    : EkzChainedFile(pStartOffset, pNext, pMode, pOwnsNext)
{
    MakeCrcTable();
}

// Deleting the file below without closing this layer first would lose the CRC. After an explicit
// Close, mMode is eModeClosed and nothing is appended again.
EkzCRCFile::~EkzCRCFile()
{
    if (mMode == eModeWriting && (mOwnsNext || (!mNext && mFile && mOwnsFile)))
        Close();
}

// Entry i is the register left after shifting byte i, placed in the top 8 bits, through 8 steps.
// For i = 1, seven shifts move the bit to 0x80000000 and the eighth pushes it out, leaving the
// polynomial 0x04C11DB7.
void EkzCRCFile::MakeCrcTable()
{
    for (EkzUInt32 i = 0; i < 256; ++i)
    {
        EkzUInt32 lValue = i << 24;
        for (int lBit = 0; lBit < 8; ++lBit)
            lValue = (lValue & 0x80000000u) ? (lValue << 1) ^ kCrcPolynomial : (lValue << 1);
        mCrcTable[i] = lValue;
    }
}

// The top byte of the register, combined with the next data byte, picks the table entry. From
// 0xFFFFFFFF, a byte 0xFF picks entry 0, which is 0, and leaves 0xFFFFFF00. Start value and final
// complement are up to the caller.
EkzUInt32 EkzCRCFile::UpdateCrc(EkzUInt32 pRegister, const void* pData, size_t pSize) const
{
    const EkzUInt8* lBytes = static_cast<const EkzUInt8*>(pData);
    EkzUInt32 lRegister = pRegister;
    for (size_t i = 0; i < pSize; ++i)
        lRegister = (lRegister << 8) ^ mCrcTable[((lRegister >> 24) ^ lBytes[i]) & 0xFFu];
    return lRegister;
}

EkzUInt32 EkzCRCFile::ReadCrc()
{
    const EkzInt64 lPosition = Tell();
    Seek(0, eEnd);
    const EkzInt64 lSize = Tell();
    Seek(0, eBegin);
    EkzUInt32 lRegister = 0xFFFFFFFFu;
    if (lSize > 0)
    {
        EkzUInt8* lBlock = static_cast<EkzUInt8*>(EkzMalloc(kCrcReadBlock));
        EkzInt64 lLeft = lSize;
        while (lLeft > 0)
        {
            const size_t lWant =
                lLeft < static_cast<EkzInt64>(kCrcReadBlock) ? static_cast<size_t>(lLeft) : kCrcReadBlock;
            const size_t lGot = Read(lBlock, lWant);
            // A read that yields nothing ends the loop early; the register then covers only the
            // bytes obtained.
            if (lGot == 0)
                break;
            lRegister = UpdateCrc(lRegister, lBlock, lGot);
            lLeft -= static_cast<EkzInt64>(lGot);
        }
        EkzFree(lBlock);
    }
    Seek(lPosition, eBegin);
    return lRegister;
}

bool EkzCRCFile::CheckCrc()
{
    if (mMode != eModeReading)
        return false;
    // Fewer than 4 bytes cannot hold a CRC.
    if (GetSize() < 4)
        return false;
    // The register runs over the stored CRC as well, and a matching one always leaves the same
    // constant, so the last 4 bytes need not be split off and compared.
    return ReadCrc() == kCrcResidue;
}

bool EkzCRCFile::Close()
{
    bool lResult = true;
    if (mMode == eModeWriting && IsOpen())
    {
        // The data is read back from the file, not gathered during writing, so earlier bytes may
        // be rewritten until Close. The chain below must therefore allow reading too.
        const EkzUInt32 lCrc = ~ReadCrc();
        // The residue test in CheckCrc holds only for this byte order: 0x12345678 is stored as 12
        // 34 56 78.
        const EkzUInt8 lBytes[4] = {static_cast<EkzUInt8>(lCrc >> 24), static_cast<EkzUInt8>(lCrc >> 16),
                                    static_cast<EkzUInt8>(lCrc >> 8), static_cast<EkzUInt8>(lCrc)};
        // ReadCrc puts the old position back, which may lie in the middle of the file.
        Seek(0, eEnd);
        lResult = Write(lBytes, sizeof(lBytes)) == sizeof(lBytes);
    }
    // The chain is closed even when the CRC could not be written; the result reports either
    // failure.
    const bool lClosed = EkzChainedFile::Close();
    return lResult && lClosed;
}
