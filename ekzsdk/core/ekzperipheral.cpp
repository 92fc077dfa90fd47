#include "ekzsdk/core/ekzperipheral.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzobject.h"

#include <cstdlib>
#include <sys/types.h>

EkzPeripheral* TMPFILE_PERIPHERAL = nullptr;
EkzPeripheral* NULL_PERIPHERAL = nullptr;
TempFilePeripheral* TempFilePeripheral::smFirstLive = nullptr;

namespace
{
const unsigned char kCurrentBlock = 0xFF;
const unsigned char kSupersededBlock = 0xFE;
const char* const kTempFilePrefix = "tolp";

// Once the process exits no new temporary file is made: nothing would delete it.
bool gsExiting = false;
bool gsAtExitRegistered = false;
} // namespace

// ---------------------------------------------------------------------------
// EkzPeripheral

EkzPeripheral::~EkzPeripheral() {}

void EkzPeripheral::ForgetContentOf(const EkzObject* pObject)
{
    if (!pObject)
        return;
    for (TempFilePeripheral* lPeripheral = TempFilePeripheral::smFirstLive; lPeripheral;
         lPeripheral = lPeripheral->mNextLive)
        lPeripheral->ForgetRecordOf(pObject);
}

// ---------------------------------------------------------------------------
// EkzTempFileStream

EkzTempFileStream::EkzTempFileStream() : mFile(nullptr), mDiscarded(false), mReadLimit(-1), mFileSerial(0) {}

// The peripheral has discarded its stream's file by now; a stream of its own still holds one.
EkzTempFileStream::~EkzTempFileStream()
{
    if (mFile || !mFileName.IsEmpty())
        Discard();
}

int EkzTempFileStream::GetState()
{
    if (mFile)
        return 1;
    return mDiscarded ? 2 : 0;
}

bool EkzTempFileStream::Open(void*)
{
    if (mFile)
        return true;
    return OpenFile();
}

bool EkzTempFileStream::Close()
{
    if (mFile)
    {
        std::fclose(mFile);
        mFile = nullptr;
    }
    return true;
}

bool EkzTempFileStream::Flush()
{
    if (!Close())
        return false;
    if (!mFileName.IsEmpty())
        EkzFileUtils::Delete(mFileName);
    mFileName.Clear();
    mDiscarded = true;
    return true;
}

EkzUInt64 EkzTempFileStream::Write(const void* pData, EkzUInt64 pSize)
{
    if (!mFile || !pData || pSize == 0)
        return 0;
    return std::fwrite(pData, 1, static_cast<size_t>(pSize), mFile);
}

EkzUInt64 EkzTempFileStream::Read(void* pBuffer, EkzUInt64 pSize) const
{
    if (!mFile || !pBuffer || pSize == 0)
        return 0;
    if (mReadLimit >= 0)
    {
        // An object reads its own block and nothing of the next one.
        const EkzInt64 lPosition = ftello(mFile);
        if (lPosition < 0 || lPosition >= mReadLimit)
            return 0;
        const EkzUInt64 lLeft = static_cast<EkzUInt64>(mReadLimit - lPosition);
        if (pSize > lLeft)
            pSize = lLeft;
    }
    return std::fread(pBuffer, 1, static_cast<size_t>(pSize), mFile);
}

int EkzTempFileStream::GetReaderID() const
{
    return -1;
}

int EkzTempFileStream::GetWriterID() const
{
    return -1;
}

void EkzTempFileStream::Seek(const EkzInt64& pOffset, const EkzFile::ESeekPos& pSeekPos)
{
    if (!mFile)
        return;
    int lOrigin;
    switch (pSeekPos)
    {
    case EkzFile::eBegin:
        lOrigin = SEEK_SET;
        break;
    case EkzFile::eCurrent:
        lOrigin = SEEK_CUR;
        break;
    case EkzFile::eEnd:
        lOrigin = SEEK_END;
        break;
    default:
        return;
    }
    fseeko(mFile, static_cast<off_t>(pOffset), lOrigin);
}

EkzInt64 EkzTempFileStream::GetPosition() const
{
    return mFile ? static_cast<EkzInt64>(ftello(mFile)) : -1;
}

void EkzTempFileStream::SetPosition(EkzInt64 pPosition)
{
    Seek(pPosition, EkzFile::eBegin);
}

int EkzTempFileStream::GetError() const
{
    return 0;
}

void EkzTempFileStream::ClearError() {}

bool EkzTempFileStream::OpenFile()
{
    if (mFile)
        return true;
    if (gsExiting)
        return false;
    // A file closed but not discarded would otherwise be left behind under a forgotten name.
    if (!mFileName.IsEmpty())
    {
        EkzFileUtils::Delete(mFileName);
        mFileName.Clear();
    }
    const EkzString lFolder = EkzGetSystemTempPath();
    if (lFolder.IsEmpty())
        return false;
    // Created exclusively and owner-only: nobody else can read the content or plant the file.
    EkzString lPath;
    FILE* lFile = EkzOpenTemporaryFile(lFolder, kTempFilePrefix, lPath);
    if (!lFile)
        return false;
    if (!gsAtExitRegistered)
    {
        gsAtExitRegistered = true;
        std::atexit(&TempFilePeripheral::DiscardAllAtExit);
    }
    mFile = lFile;
    mFileName.Swap(lPath);
    ++mFileSerial;
    return true;
}

void EkzTempFileStream::Discard()
{
    Close();
    if (!mFileName.IsEmpty())
        EkzFileUtils::Delete(mFileName);
    mFileName.Clear();
    mDiscarded = true;
}

EkzInt64 EkzTempFileStream::GetFileSize() const
{
    if (!mFile)
        return -1;
    const off_t lPosition = ftello(mFile);
    if (lPosition < 0 || fseeko(mFile, 0, SEEK_END) != 0)
        return -1;
    const off_t lSize = ftello(mFile);
    if (fseeko(mFile, lPosition, SEEK_SET) != 0)
        return -1;
    return static_cast<EkzInt64>(lSize);
}

// ---------------------------------------------------------------------------
// TempFilePeripheral

TempFilePeripheral::TempFilePeripheral() : mIndex(20), mPrevLive(nullptr), mNextLive(nullptr)
{
    Link();
}

TempFilePeripheral::~TempFilePeripheral()
{
    Unlink();
    DropAll();
}

void TempFilePeripheral::Link()
{
    mPrevLive = nullptr;
    mNextLive = smFirstLive;
    if (smFirstLive)
        smFirstLive->mPrevLive = this;
    smFirstLive = this;
}

void TempFilePeripheral::Unlink()
{
    if (mPrevLive)
        mPrevLive->mNextLive = mNextLive;
    else if (smFirstLive == this)
        smFirstLive = mNextLive;
    if (mNextLive)
        mNextLive->mPrevLive = mPrevLive;
    mPrevLive = nullptr;
    mNextLive = nullptr;
}

void TempFilePeripheral::DiscardAllAtExit()
{
    gsExiting = true;
    for (TempFilePeripheral* lPeripheral = smFirstLive; lPeripheral; lPeripheral = lPeripheral->mNextLive)
        lPeripheral->mStream.Discard();
}

void TempFilePeripheral::DropAll()
{
    mStream.Discard();
    const int lCount = mRecords.GetCount();
    for (int i = 0; i < lCount; ++i)
        EkzDelete(mRecords.GetAt(i));
    mRecords.Clear();
    mIndex.Clear();
}

bool TempFilePeripheral::FlushFile()
{
    return mStream.mFile && std::fflush(mStream.mFile) == 0;
}

void TempFilePeripheral::Reset()
{
    DropAll();
    mStream.OpenFile();
}

EkzOffloadRecord* TempFilePeripheral::FindRecord(const EkzObject* pObject, int* pIndexPosition)
{
    if (pIndexPosition)
        *pIndexPosition = -1;
    if (!pObject || mIndex.GetCount() == 0)
        return nullptr;
    int lPosition = -1;
    const EkzHandle lItem = mIndex.Get(reinterpret_cast<EkzHandle>(pObject), &lPosition);
    if (lPosition < 0 || lItem >= static_cast<EkzHandle>(mRecords.GetCount()))
        return nullptr;
    EkzOffloadRecord* lRecord = mRecords.GetAt(static_cast<int>(lItem));
    if (!lRecord || lRecord->mObject != pObject)
        return nullptr;
    if (pIndexPosition)
        *pIndexPosition = lPosition;
    return lRecord;
}

void TempFilePeripheral::ForgetRecordOf(const EkzObject* pObject)
{
    int lPosition = -1;
    EkzOffloadRecord* lRecord = FindRecord(pObject, &lPosition);
    if (!lRecord)
        return;
    // The slot stays empty so that the positions the index holds remain right.
    const int lSlot = static_cast<int>(mIndex.GetFromIndex(lPosition));
    mRecords.SetAt(lSlot, nullptr);
    mIndex.RemoveFromIndex(lPosition);
    EkzDelete(lRecord);
}

bool TempFilePeripheral::UnloadContentOf(EkzObject* pObject)
{
    if (!pObject || !pObject->ContentIsLoaded())
        return false;
    if (!mStream.OpenFile())
        return false;

    bool lWritten = false;
    EkzOffloadRecord* lRecord = FindRecord(pObject, nullptr);
    if (lRecord)
    {
        InvalidateRecord(lRecord);
        mStream.Seek(0, EkzFile::eEnd);
        lWritten = WriteBlock(lRecord, pObject) && FlushFile();
        // A failed unload leaves no current block: the superseded one must not be loaded.
        if (!lWritten)
            lRecord->mOffset = -1;
    }
    else
    {
        mStream.Seek(0, EkzFile::eEnd);
        lRecord = EkzNew<EkzOffloadRecord>(EkzOffloadRecord{pObject, -1, 0, 0});
        try
        {
            lWritten = WriteBlock(lRecord, pObject) && FlushFile();
            if (lWritten)
            {
                const int lSlot = mRecords.Add(lRecord);
                try
                {
                    mIndex.Add(reinterpret_cast<EkzHandle>(pObject), static_cast<EkzHandle>(lSlot));
                }
                catch (...)
                {
                    mRecords.RemoveLast();
                    throw;
                }
            }
        }
        catch (...)
        {
            EkzDelete(lRecord);
            throw;
        }
        if (!lWritten)
            EkzDelete(lRecord);
    }
    FlushFile();
    return lWritten;
}

bool TempFilePeripheral::LoadContentOf(EkzObject* pObject)
{
    if (!pObject)
        return false;
    if (!mStream.OpenFile())
        return false;
    EkzOffloadRecord* lRecord = FindRecord(pObject, nullptr);
    if (!lRecord)
        return false;
    const bool lRead = ReadBlock(lRecord, pObject);
    FlushFile();
    return lRead;
}

bool TempFilePeripheral::CanUnloadContentOf(EkzObject* pObject)
{
    return pObject != nullptr;
}

bool TempFilePeripheral::CanLoadContentOf(EkzObject* pObject)
{
    return CanUnloadContentOf(pObject);
}

void TempFilePeripheral::InitializeConnectionsOf(EkzObject*) {}

void TempFilePeripheral::UninitializeConnectionsOf(EkzObject*) {}

bool TempFilePeripheral::WriteBlock(EkzOffloadRecord* pRecord, EkzObject* pObject)
{
    if (!pRecord)
        return true;
    if (!pObject)
        return false;
    const EkzInt64 lOffset = mStream.GetPosition();
    if (lOffset < 0)
        return false;
    pRecord->mOffset = lOffset;
    pRecord->mSize = 0;
    pRecord->mFileSerial = mStream.GetFileSerial();
    if (mStream.Write(&kCurrentBlock, 1) != 1)
        return false;
    if (!pObject->ContentWriteTo(mStream))
        return false;
    // The content must have reached this same file whole: a short write is no unload.
    if (!mStream.mFile || mStream.GetFileSerial() != pRecord->mFileSerial || std::ferror(mStream.mFile))
        return false;
    const EkzInt64 lEnd = mStream.GetFileSize();
    if (lEnd <= lOffset)
        return false;
    pRecord->mSize = lEnd - lOffset - 1;
    return true;
}

bool TempFilePeripheral::ReadBlock(EkzOffloadRecord* pRecord, EkzObject* pObject)
{
    if (!pRecord || !pObject || pRecord->mOffset < 0)
        return false;
    // A block of a discarded file, or one the file cannot hold whole, is never read.
    if (!mStream.mFile || pRecord->mFileSerial != mStream.GetFileSerial())
        return false;
    const EkzInt64 lFileSize = mStream.GetFileSize();
    if (lFileSize < 0 || pRecord->mSize < 0 || pRecord->mOffset >= lFileSize ||
        pRecord->mSize > lFileSize - pRecord->mOffset - 1)
        return false;

    mStream.Seek(pRecord->mOffset, EkzFile::eBegin);
    unsigned char lMarker = 0;
    if (mStream.Read(&lMarker, 1) != 1 || lMarker != kCurrentBlock)
        return false;
    mStream.SetReadLimit(pRecord->mOffset + 1 + pRecord->mSize);
    bool lRead = false;
    try
    {
        lRead = pObject->ContentReadFrom(mStream);
    }
    catch (...)
    {
        mStream.SetReadLimit(-1);
        throw;
    }
    mStream.SetReadLimit(-1);
    return lRead;
}

bool TempFilePeripheral::InvalidateRecord(EkzOffloadRecord* pRecord)
{
    if (!pRecord)
        return true;
    // Nothing to supersede: no current block, or one in a file that is gone.
    if (pRecord->mOffset < 0 || pRecord->mFileSerial != mStream.GetFileSerial())
    {
        pRecord->mOffset = -1;
        return true;
    }
    const EkzInt64 lFileSize = mStream.GetFileSize();
    if (lFileSize < 0 || pRecord->mOffset >= lFileSize)
        return false;
    mStream.Seek(pRecord->mOffset, EkzFile::eBegin);
    unsigned char lMarker = 0;
    if (mStream.Read(&lMarker, 1) != 1 || (lMarker != kCurrentBlock && lMarker != kSupersededBlock))
        return false;
    // A read is followed by a seek before the stream may write.
    mStream.Seek(pRecord->mOffset, EkzFile::eBegin);
    if (mStream.Write(&kSupersededBlock, 1) != 1)
        return false;
    pRecord->mOffset = -1;
    return true;
}

// ---------------------------------------------------------------------------
// NullPeripheral

NullPeripheral::NullPeripheral() {}

NullPeripheral::~NullPeripheral() {}

void NullPeripheral::Reset() {}

bool NullPeripheral::UnloadContentOf(EkzObject*)
{
    return true;
}

bool NullPeripheral::LoadContentOf(EkzObject*)
{
    return false;
}

bool NullPeripheral::CanUnloadContentOf(EkzObject* pObject)
{
    return pObject != nullptr;
}

bool NullPeripheral::CanLoadContentOf(EkzObject*)
{
    return false;
}

void NullPeripheral::InitializeConnectionsOf(EkzObject*) {}

void NullPeripheral::UninitializeConnectionsOf(EkzObject*) {}

// ---------------------------------------------------------------------------
// The global peripherals.

void AllocateGlobalPeripherals()
{
    if (!TMPFILE_PERIPHERAL)
        TMPFILE_PERIPHERAL = EkzNew<TempFilePeripheral>();
    if (!NULL_PERIPHERAL)
        NULL_PERIPHERAL = EkzNew<NullPeripheral>();
}

void FreeGlobalPeripherals()
{
    EkzPeripheral* lTempFile = TMPFILE_PERIPHERAL;
    EkzPeripheral* lNull = NULL_PERIPHERAL;
    TMPFILE_PERIPHERAL = nullptr;
    NULL_PERIPHERAL = nullptr;
    EkzDelete(lTempFile);
    EkzDelete(lNull);
}
