#ifndef EKZ_TESTS_CORE_MEMORYSTREAM_H
#define EKZ_TESTS_CORE_MEMORYSTREAM_H

#include "ekzsdk/core/ekzstream.h"

#include <algorithm>
#include <cstring>
#include <string>

// A host stream over a std::string; it can be told to accept only so many bytes.
class MemoryStream : public EkzStream
{
public:
    int GetState() override { return mOpen ? 1 : 0; }
    bool Open(void* pStreamData) override
    {
        mOpenData = pStreamData;
        mOpen = mOpenResult;
        return mOpenResult;
    }
    bool Close() override
    {
        ++mCloseCount;
        mOpen = false;
        return true;
    }
    bool Flush() override { return true; }
    EkzUInt64 Write(const void* pData, EkzUInt64 pSize) override
    {
        // The limit is a budget across calls, not per call: with 10 left, writing 6 and then 6
        // accepts 6 and then 4.
        const EkzUInt64 lAccepted = std::min(pSize, mWriteLimit);
        mWriteLimit -= lAccepted;
        if (mPosition + lAccepted > mBytes.size())
            mBytes.resize(mPosition + lAccepted);
        std::memcpy(&mBytes[mPosition], pData, lAccepted);
        mPosition += lAccepted;
        return lAccepted;
    }
    EkzUInt64 Read(void* pBuffer, EkzUInt64 pSize) const override
    {
        // The inner minimum keeps the unsigned subtraction from wrapping when the position lies
        // past the end: with 10 bytes and position 12 it gives 10 - 10 = 0.
        const EkzUInt64 lCount =
            std::min<EkzUInt64>(pSize, mBytes.size() - std::min<EkzUInt64>(mPosition, mBytes.size()));
        if (lCount > 0)
            std::memcpy(pBuffer, mBytes.data() + mPosition, lCount);
        mPosition += lCount;
        return lCount;
    }
    int GetReaderID() const override { return 7; }
    int GetWriterID() const override { return 8; }
    void Seek(const EkzInt64& pOffset, const EkzFile::ESeekPos& pSeekPos) override
    {
        mLastOrigin = pSeekPos;
        if (pSeekPos == EkzFile::eBegin)
            mPosition = static_cast<EkzUInt64>(pOffset);
        else if (pSeekPos == EkzFile::eCurrent)
            mPosition += static_cast<EkzUInt64>(pOffset);
        else
            mPosition = mBytes.size() + static_cast<EkzUInt64>(pOffset);
    }
    EkzInt64 GetPosition() const override { return static_cast<EkzInt64>(mPosition); }
    void SetPosition(EkzInt64 pPosition) override { mPosition = static_cast<EkzUInt64>(pPosition); }
    int GetError() const override { return mError; }
    void ClearError() override { mError = 0; }

    std::string mBytes;
    // Mutable because the const Read must advance it.
    mutable EkzUInt64 mPosition = 0;
    // All bits set is the largest value, so writes are in effect unlimited until a test lowers it.
    EkzUInt64 mWriteLimit = ~EkzUInt64(0);
    void* mOpenData = nullptr;
    bool mOpenResult = true;
    bool mOpen = false;
    int mCloseCount = 0;
    int mError = 0;
    EkzFile::ESeekPos mLastOrigin = EkzFile::eBegin;
};

#endif
