/*
 * Moves binary content between files or blobs and the fields of an EkzIO. Writing pulls chunks
 * from a reader and stores them after a byte count, as raw values of one "BinaryData" field inside
 * a block. Reading takes that count, announces it to a target through Initialize, then appends
 * pieces until the count is used up or the records end. Binary input is streamed straight from the
 * underlying file, while other input goes through the field calls. A file target is afterwards
 * closed with Finish or removed with DeleteCreated, which the reading functions leave to their
 * caller.
 */
#include "ekzsdk/fileio/ekz/ekzbinarydata.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekziofieldinstance.h"
#include "ekzsdk/fileio/ekz/ekziofieldlist.h"
#include "ekzsdk/fileio/ekz/ekziorecordreader.h"

#include "ekzsdk/core/base/ekzutils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <strings.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The pointer is taken from the member mBlob, so mBlob must stay declared ahead of mBytes.
EkzBinaryBlobReader::EkzBinaryBlobReader(const EkzBlob& pBlob)
    : mBlob(pBlob), mBytes(static_cast<const char*>(mBlob.Access())), mPosition(0)
{
}

int EkzBinaryBlobReader::GetSize()
{
    return mBlob.Size();
}

// A null pData on entry starts again from the first byte; otherwise pData only signals "go on",
// and the place is kept in mPosition. At the end, or for a limit of zero or less, the size is 0
// and the result false.
bool EkzBinaryBlobReader::GetNextChunk(const char*& pData, int& pSize, int pMaxSize)
{
    if (!pData)
        mPosition = 0;
    const int lLeft = mBlob.Size() - mPosition;
    pSize = std::max(0, std::min(lLeft, pMaxSize));
    pData = mBytes ? mBytes + mPosition : nullptr;
    mPosition += pSize;
    return pSize > 0;
}

// ---------------------------------------------------------------------------------------------
// Files on disk

EkzBinaryFileReader::EkzBinaryFileReader(const char* pPath)
    : mFd(-1), mSize(0), mPosition(0), mBuffer(nullptr), mBuffered(0), mBufferStart(0), mFailed(false)
{
    if (!pPath || !*pPath)
        return;
    // Without O_NONBLOCK, opening a pipe that has no writer would hang here, before the type check
    // below could refuse it. The check uses the descriptor, so it describes the very file that was
    // opened. After any refusal mFd stays -1 and the reader yields no chunks.
    const int lFd = open(pPath, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (lFd < 0)
        return;
    struct stat lInfo;
    // A pipe or a device could block or never end; a count holds at most 2^31 - 1 bytes.
    if (fstat(lFd, &lInfo) != 0 || !S_ISREG(lInfo.st_mode) || lInfo.st_size < 0 || lInfo.st_size > INT_MAX)
    {
        close(lFd);
        return;
    }
    mFd = lFd;
    mSize = static_cast<int>(lInfo.st_size);
}

EkzBinaryFileReader::~EkzBinaryFileReader()
{
    if (mFd >= 0)
        close(mFd);
    EkzFree(mBuffer);
}

// Loads the buffer from mPosition onwards; the caller has made sure that bytes are left. The
// buffer is allocated on first use, so a reader that is never read costs none.
bool EkzBinaryFileReader::Refill(int pMaxSize)
{
    if (!mBuffer)
        mBuffer = static_cast<char*>(EkzMalloc(kBufferSize));
    // Whole chunks per refill, so that no chunk straddles two.
    int lWanted = kBufferSize;
    // With a buffer of 1000 bytes and chunks of 300, for example, 900 bytes are wanted, which is
    // three full chunks. A limit above the buffer size leaves the whole buffer wanted, and chunks
    // then come out smaller than the limit.
    if (pMaxSize > 0 && pMaxSize <= kBufferSize)
        lWanted = (kBufferSize / pMaxSize) * pMaxSize;
    const int lLeft = mSize - mPosition;
    if (lWanted > lLeft)
        lWanted = lLeft;
    int lGot = 0;
    while (lGot < lWanted)
    {
        // pread takes an explicit offset and leaves the descriptor's own alone, so mPosition is
        // the only position to keep right. It may deliver less than asked, hence the loop.
        const ssize_t lRead = pread(mFd, mBuffer + lGot, static_cast<size_t>(lWanted - lGot),
                                    static_cast<off_t>(mPosition) + lGot);
        if (lRead < 0 && errno == EINTR)
            continue;
        if (lRead <= 0)
            break;
        lGot += static_cast<int>(lRead);
    }
    mBufferStart = mPosition;
    mBuffered = lGot;
    if (lGot != lWanted)
    {
        // The file shrank, or could not be read: the record would claim bytes it lacks.
        mFailed = true;
        EkzFree(mBuffer);
        mBuffer = nullptr;
        mBuffered = 0;
        return false;
    }
    return true;
}

// The returned pointer leads into the shared buffer and holds only until a later call refills it.
// A null pData on entry rewinds and drops the buffered bytes, so they are read from disk again. A
// recorded failure survives the rewind.
bool EkzBinaryFileReader::GetNextChunk(const char*& pData, int& pSize, int pMaxSize)
{
    pSize = 0;
    if (!pData)
    {
        mPosition = 0;
        mBuffered = 0;
        mBufferStart = 0;
    }
    pData = nullptr;
    if (mFd < 0 || mFailed || mPosition >= mSize || pMaxSize <= 0)
    {
        // The result is false at the end either way; mFailed is what tells a changed file from an
        // ordinary end.
        if (mFd >= 0 && !mFailed && mPosition >= mSize && mSize > 0)
        {
            // A file that grew since it was opened is not the file the count describes.
            struct stat lInfo;
            if (fstat(mFd, &lInfo) != 0 || lInfo.st_size != mSize)
                mFailed = true;
        }
        return false;
    }
    // Refill only when mPosition lies outside the buffered range, which is also the case while
    // nothing is buffered.
    if (mPosition < mBufferStart || mPosition >= mBufferStart + mBuffered)
    {
        if (!Refill(pMaxSize))
            return false;
    }
    const int lAvailable = mBufferStart + mBuffered - mPosition;
    pSize = std::min(lAvailable, pMaxSize);
    pData = mBuffer + (mPosition - mBufferStart);
    mPosition += pSize;
    return pSize > 0;
}

// Only the path is kept here; the disk is not touched before Initialize or Create.
EkzBinaryFileTarget::EkzBinaryFileTarget(const char* pPath)
    : mPath(pPath ? pPath : ""), mFd(-1), mCreated(false), mFailed(false)
{
}

EkzBinaryFileTarget::~EkzBinaryFileTarget()
{
    if (mFd >= 0)
        close(mFd);
}

// The size is checked for its sign only, and no space is reserved. A file already opened by Create
// is accepted as it is.
bool EkzBinaryFileTarget::Initialize(int pSize)
{
    if (pSize < 0)
        return false;
    return mFd >= 0 || Create();
}

// Works once per target: mCreated stays set after Finish, so a finished file is not opened again
// unless DeleteCreated has cleared the mark.
bool EkzBinaryFileTarget::Create()
{
    if (mFd >= 0 || mPath.IsEmpty() || mCreated)
        return false;
    const EkzString lFolder = EkzPathUtils::GetFolderName(mPath.Buffer());
    // The result of making the folder is not needed, since a missing folder makes the open below
    // fail.
    if (!lFolder.IsEmpty() && !EkzPathUtils::Exist(lFolder.Buffer()))
        EkzPathUtils::Create(lFolder.Buffer());
    // Exclusive and without following a link at the name: nothing there is ever replaced.
    mFd = open(mPath.Buffer(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (mFd < 0)
        return false;
    mCreated = true;
    mFailed = false;
    return true;
}

bool EkzBinaryFileTarget::AppendData(const char* pData, int pSize)
{
    if (mFd < 0 || pSize < 0 || (pSize > 0 && !pData))
        return false;
    const char* lData = pData;
    size_t lLeft = static_cast<size_t>(pSize);
    // write may accept fewer bytes than offered, so the rest is offered again. An interrupted call
    // is repeated; any other failure is remembered for Finish.
    while (lLeft > 0)
    {
        const ssize_t lWritten = write(mFd, lData, lLeft);
        if (lWritten < 0 && errno == EINTR)
            continue;
        if (lWritten <= 0)
        {
            mFailed = true;
            return false;
        }
        lData += lWritten;
        lLeft -= static_cast<size_t>(lWritten);
    }
    return true;
}

bool EkzBinaryFileTarget::Finish()
{
    if (mFd < 0)
        return false;
    // Some write errors are only reported on closing, so the result of close counts as much as the
    // earlier writes. The descriptor is given up either way, and a second call returns false.
    const bool lClosed = close(mFd) == 0;
    mFd = -1;
    return lClosed && !mFailed;
}

void EkzBinaryFileTarget::DeleteCreated()
{
    if (mFd >= 0)
    {
        close(mFd);
        mFd = -1;
    }
    // Only a file this target made is removed; one that was already there, and so made Create
    // fail, is left alone. This also works after Finish.
    if (mCreated)
        unlink(mPath.Buffer());
    mCreated = false;
}

// ---------------------------------------------------------------------------------------------
// Blobs

EkzBinaryBlobTarget::EkzBinaryBlobTarget() : mBytes(nullptr), mStored(0), mCapacity(0), mAnnounced(0) {}

EkzBinaryBlobTarget::~EkzBinaryBlobTarget()
{
    EkzFree(mBytes);
}

// Starting over keeps the buffer and its capacity for reuse; only the stored count goes back to
// zero.
bool EkzBinaryBlobTarget::Initialize(int pSize)
{
    if (pSize < 0)
        return false;
    // Nothing is sized from the count: it only bounds what the chunks may add.
    mStored = 0;
    mAnnounced = pSize;
    return true;
}

bool EkzBinaryBlobTarget::AppendData(const char* pData, int pSize)
{
    // Comparing with the room left, rather than adding the sizes, cannot overflow.
    if (pSize < 0 || pSize > mAnnounced - mStored)
        return false;
    if (pSize == 0)
        return true;
    if (pSize > mCapacity - mStored)
    {
        // Doubling keeps many small chunks linear; never beyond the announced size.
        const long long lWanted = std::max(static_cast<long long>(mStored) + pSize, 2LL * mCapacity);
        // With 100 bytes announced and chunks of 30, the capacity goes 30, 60, then 100 instead of
        // 120. A fourth chunk is refused above, as only 10 bytes are left. The sums are done in
        // long long because doubling an int capacity could overflow.
        const int lCapacity = static_cast<int>(std::min(lWanted, static_cast<long long>(mAnnounced)));
        mBytes = static_cast<char*>(EkzRealloc(mBytes, static_cast<size_t>(lCapacity)));
        mCapacity = lCapacity;
    }
    std::memcpy(mBytes + mStored, pData, static_cast<size_t>(pSize));
    mStored += pSize;
    return true;
}

EkzBlob EkzBinaryBlobTarget::GetBlob() const
{
    return mStored > 0 ? EkzBlob(mBytes, mStored) : EkzBlob();
}

// The count goes first because readers need it to announce the size and to know when to stop. An
// empty source still gets its count of 0 and an empty block, but no "BinaryData" field.
void EkzOutputBinaryBuffer(EkzIO& pIO, EkzBinaryDataReader& pReader)
{
    const int lSize = pReader.GetSize();
    pIO.FieldWriteI(lSize);
    pIO.FieldWriteBlockBegin();
    if (lSize > 0)
    {
        pIO.FieldWriteBegin("BinaryData");
        const int lMaxChunk = pIO.GetFieldRMaxChunkSize();
        // The null pointer makes the reader start from its beginning, even if it was used before.
        const char* lData = nullptr;
        int lChunk = 0;
        while (pReader.GetNextChunk(lData, lChunk, lMaxChunk))
            pIO.FieldWriteR(lData, lChunk);
        pIO.FieldWriteEnd();
    }
    pIO.FieldWriteBlockEnd();
}

namespace
{
// Binary files: the raw values of the block's "BinaryData" records go from the file to the target
// a piece at a time, so that a file embedded whole never sits in memory whole. 0 on success, 1
// for a block that cannot be entered, 2 for damaged data.
int StreamBinaryData(EkzIO& pIO, EkzBinaryTarget& pTarget, int pExpected)
{
    EkzIOFieldList* lLevel = pIO.GetCurrentReadLevel();
    EkzIOField* lField = lLevel ? lLevel->GetCurrentField() : nullptr;
    EkzIOFieldInstance* lInstance = lField ? lField->GetReadCurrent() : nullptr;
    EkzChainedFile* lStream = pIO.GetTopStream();
    if (!lInstance || !lStream || lInstance->GetExtensionPosition() <= 0)
        return 1;
    const bool lSwap = lLevel->GetByteSwap();
    EkzIORecordReader lReader(lStream, static_cast<int>(lLevel->GetBinaryType()), lSwap);
    // The walk moves the shared stream about, so its position is put back at the end, on success
    // and on failure alike.
    const EkzInt64 lSaved = lStream->Tell();
    const EkzInt64 lFileSize = lStream->GetSize();
    // Through the allocation hooks, so that hosts see the one piece this costs.
    char* lPiece = nullptr;
    size_t lPieceSize = 0;
    int lExpected = pExpected;
    int lResult = 0;
    EkzInt64 lPosition = lInstance->GetExtensionPosition();
    // Positions only grow, so the walk ends.
    while (lExpected > 0 && lResult == 0)
    {
        EkzIORecordHeader lHeader;
        if (!lReader.ReadHeader(lPosition, lHeader))
        {
            lResult = 2;
            break;
        }
        if (lHeader.IsNull())
            break;
        // Each record must end beyond its start and hold its values within itself; otherwise a
        // damaged offset could send the walk backwards or out of the record. The file's end is
        // checked only when its size is known to be above zero.
        if (lHeader.mNextField <= lPosition || (lFileSize > 0 && lHeader.mNextField > lFileSize) ||
            lHeader.mValueSize < 0 || lHeader.mValuePosition + lHeader.mValueSize > lHeader.mNextField)
        {
            lResult = 2;
            break;
        }
        if (strcasecmp(lHeader.mName, "BinaryData") == 0)
        {
            EkzInt64 lAt = lHeader.mValuePosition;
            const EkzInt64 lEnd = lHeader.mValuePosition + lHeader.mValueSize;
            for (EkzInt64 v = 0; v < lHeader.mValueCount && lExpected > 0; ++v)
            {
                // A raw value is the letter 'R', a four-byte length in the file's byte order, then
                // the bytes themselves. Reading these five bytes leaves the stream at the first
                // data byte.
                EkzUInt8 lHead[5];
                lStream->Seek(lAt);
                if (lEnd - lAt < 5 || lStream->Read(lHead, 5) != 5 || lHead[0] != 'R')
                {
                    lResult = 2;
                    break;
                }
                const EkzInt64 lLength = static_cast<EkzInt64>(EkzIOValueCursor::Load(lHead + 1, 4, lSwap));
                if (lLength <= 0 || lLength > lEnd - lAt - 5)
                {
                    lResult = 2;
                    break;
                }
                // The last value may hold more than is still expected: with 25 bytes expected and
                // values of 10, the takes are 10, 10 and 5.
                EkzInt64 lTake = std::min<EkzInt64>(lLength, lExpected);
                lExpected -= static_cast<int>(lTake);
                while (lTake > 0)
                {
                    const size_t lCount = static_cast<size_t>(std::min<EkzInt64>(lTake, EkzBinaryFileReader::kBufferSize));
                    // The piece grows only when too small. Its old bytes are already with the
                    // target, so it is freed and allocated anew rather than copied.
                    if (lPieceSize < lCount)
                    {
                        EkzFree(lPiece);
                        lPiece = static_cast<char*>(EkzMalloc(lCount));
                        lPieceSize = lCount;
                    }
                    if (lStream->Read(lPiece, lCount) != lCount ||
                        !pTarget.AppendData(lPiece, static_cast<int>(lCount)))
                    {
                        lResult = 2;
                        break;
                    }
                    lTake -= static_cast<EkzInt64>(lCount);
                }
                // Steps over the head and the full length, whatever was taken: a value of 10 bytes
                // moves lAt by 15.
                lAt += 5 + lLength;
            }
        }
        lPosition = lHeader.mNextField;
    }
    EkzFree(lPiece);
    lStream->Seek(lSaved);
    return lResult;
}
} // namespace

// The field must stand at the count that EkzOutputBinaryBuffer writes ahead of the block. A caller
// that has already read the count uses the other overload.
bool EkzReadBinaryData(EkzIO& pIO, EkzBinaryTarget& pTarget, EkzStatus& pStatus)
{
    const int lExpected = pIO.FieldReadI();
    return EkzReadBinaryData(pIO, lExpected, pTarget, pStatus);
}

bool EkzReadBinaryData(EkzIO& pIO, int pExpected, EkzBinaryTarget& pTarget, EkzStatus& pStatus)
{
    int lExpected = pExpected;
    // The target must be ready before any bytes arrive; for a file target this creates the file,
    // so an existing file at that path ends the read here.
    if (!pTarget.Initialize(lExpected))
    {
        pStatus.SetCode(EkzStatus::eFailure, "Error decoding binary data chunk. Cannot write data.");
        return false;
    }
    if (pIO.IsBinary())
    {
        const int lStreamed = StreamBinaryData(pIO, pTarget, lExpected);
        // Only damaged data sets the status. A block that cannot be entered gives a plain false,
        // as it does in the other branch below.
        if (lStreamed == 2)
            EkzReportBinaryDataCorrupted(pStatus);
        return lStreamed == 0;
    }
    if (!pIO.FieldReadBlockBegin())
        return false;
    const int lRecords = pIO.FieldGetInstanceCount("BinaryData");
    for (int i = 0; i < lRecords && lExpected > 0; ++i)
    {
        if (!pIO.FieldReadBegin("BinaryData", i))
            break;
        while (lExpected > 0 && pIO.FieldReadGetRemain() > 0)
        {
            int lSize = 0;
            const void* lData = pIO.FieldReadR(lSize);
            // A chunk longer than the bytes still expected is cut, so the target never gets more
            // than was announced.
            const int lTake = std::min(lExpected, lSize);
            if (!lData || lSize <= 0 || !pTarget.AppendData(static_cast<const char*>(lData), lTake))
            {
                EkzReportBinaryDataCorrupted(pStatus);
                // Both levels entered above are left before returning, so the caller's field
                // position stays balanced after a failure.
                pIO.FieldReadEnd();
                pIO.FieldReadBlockEnd();
                return false;
            }
            lExpected -= lTake;
        }
        pIO.FieldReadEnd();
    }
    pIO.FieldReadBlockEnd();
    return true;
}

// Kept in one place so that both ways of reading report damage with the same code and text.
void EkzReportBinaryDataCorrupted(EkzStatus& pStatus)
{
    pStatus.SetCode(EkzStatus::eFailure, "Error decoding binary data chunk. The file may be corrupted.");
}
