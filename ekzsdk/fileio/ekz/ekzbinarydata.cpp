#include "ekzsdk/fileio/ekz/ekzbinarydata.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzio.h"

#include <algorithm>
#include <cstring>

EkzBinaryBlobReader::EkzBinaryBlobReader(const EkzBlob& pBlob)
    : mBlob(pBlob), mBytes(static_cast<const char*>(mBlob.Access())), mPosition(0)
{
}

int EkzBinaryBlobReader::GetSize()
{
    return mBlob.Size();
}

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

EkzBinaryBlobTarget::EkzBinaryBlobTarget() : mBytes(nullptr), mStored(0), mCapacity(0), mAnnounced(0) {}

EkzBinaryBlobTarget::~EkzBinaryBlobTarget()
{
    EkzFree(mBytes);
}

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
    if (pSize < 0 || pSize > mAnnounced - mStored)
        return false;
    if (pSize == 0)
        return true;
    if (pSize > mCapacity - mStored)
    {
        // Doubling keeps many small chunks linear; never beyond the announced size.
        const long long lWanted = std::max(static_cast<long long>(mStored) + pSize, 2LL * mCapacity);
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

void EkzOutputBinaryBuffer(EkzIO& pIO, EkzBinaryDataReader& pReader)
{
    const int lSize = pReader.GetSize();
    pIO.FieldWriteI(lSize);
    pIO.FieldWriteBlockBegin();
    if (lSize > 0)
    {
        pIO.FieldWriteBegin("BinaryData");
        const int lMaxChunk = pIO.GetFieldRMaxChunkSize();
        const char* lData = nullptr;
        int lChunk = 0;
        while (pReader.GetNextChunk(lData, lChunk, lMaxChunk))
            pIO.FieldWriteR(lData, lChunk);
        pIO.FieldWriteEnd();
    }
    pIO.FieldWriteBlockEnd();
}

bool EkzReadBinaryData(EkzIO& pIO, EkzBinaryTarget& pTarget, EkzStatus& pStatus)
{
    const int lExpected = pIO.FieldReadI();
    return EkzReadBinaryData(pIO, lExpected, pTarget, pStatus);
}

bool EkzReadBinaryData(EkzIO& pIO, int pExpected, EkzBinaryTarget& pTarget, EkzStatus& pStatus)
{
    int lExpected = pExpected;
    if (!pTarget.Initialize(lExpected))
    {
        pStatus.SetCode(EkzStatus::eFailure, "Error decoding binary data chunk. Cannot write data.");
        return false;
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
            const int lTake = std::min(lExpected, lSize);
            if (!lData || lSize <= 0 || !pTarget.AppendData(static_cast<const char*>(lData), lTake))
            {
                EkzReportBinaryDataCorrupted(pStatus);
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

void EkzReportBinaryDataCorrupted(EkzStatus& pStatus)
{
    pStatus.SetCode(EkzStatus::eFailure, "Error decoding binary data chunk. The file may be corrupted.");
}
