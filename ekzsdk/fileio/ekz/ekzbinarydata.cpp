#include "ekzsdk/fileio/ekz/ekzbinarydata.h"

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

EkzBinaryBlobTarget::EkzBinaryBlobTarget() : mStored(0) {}

bool EkzBinaryBlobTarget::Initialize(int pSize)
{
    if (pSize < 0)
        return false;
    mBlob = EkzBlob(pSize);
    mStored = 0;
    return true;
}

bool EkzBinaryBlobTarget::AppendData(const char* pData, int pSize)
{
    if (pSize < 0 || pSize > mBlob.Size() - mStored)
        return false;
    if (pSize > 0)
        std::memcpy(static_cast<char*>(mBlob.Modify()) + mStored, pData, static_cast<size_t>(pSize));
    mStored += pSize;
    return true;
}

EkzBlob EkzBinaryBlobTarget::GetBlob() const
{
    if (mStored == mBlob.Size())
        return mBlob;
    return EkzBlob(mBlob.Access(), mStored);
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
    int lExpected = pIO.FieldReadI();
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
                pStatus.SetCode(EkzStatus::eFailure,
                                "Error decoding binary data chunk. The file may be corrupted.");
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
