/*
 * Gives the layer element tests a stream held in memory and a fixture with a manager and a mesh.
 * Records go in through Write or the Put helpers and come back through Read after a Rewind; both
 * directions share one position, so without the Rewind a read would start where the writing
 * stopped. Rewind sets the position directly and therefore also works on a stream that refuses to
 * seek.
 */
#ifndef EKZ_TESTS_SCENE_GEOMETRY_LAYERELEMENTTESTHELPERS_H
#define EKZ_TESTS_SCENE_GEOMETRY_LAYERELEMENTTESTHELPERS_H

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzstream.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// An in-memory content stream. It can refuse to seek (a pipe-like host stream) and can be cut
// short, so that records can be read back from every kind of stream the SDK may be given.
class ElementTestStream : public EkzStream
{
public:
    explicit ElementTestStream(bool pSeekable = true) : mSeekable(pSeekable) {}

    int GetState() override { return 1; }
    bool Open(void*) override { return true; }
    bool Close() override { return true; }
    bool Flush() override { return true; }
    EkzUInt64 Write(const void* pData, EkzUInt64 pSize) override
    {
        const char* lBytes = static_cast<const char*>(pData);
        // Inserts at the position and does not overwrite: with AB stored and the position at 1,
        // writing X gives AXB.
        mBytes.insert(mBytes.begin() + static_cast<std::ptrdiff_t>(mPosition), lBytes, lBytes + pSize);
        mPosition += static_cast<size_t>(pSize);
        return pSize;
    }
    EkzUInt64 Read(void* pBuffer, EkzUInt64 pSize) const override
    {
        // The position can lie past the end after a Seek or a Truncate, and the unsigned
        // subtraction would then wrap around, so that case counts as 0 left. With 3 bytes left, a
        // request for 8 delivers 3 and returns 3.
        const size_t lLeft = mBytes.size() > mPosition ? mBytes.size() - mPosition : 0;
        const size_t lTaken = pSize < lLeft ? static_cast<size_t>(pSize) : lLeft;
        if (lTaken > 0)
            std::memcpy(pBuffer, mBytes.data() + mPosition, lTaken);
        mPosition += lTaken;
        // Counts delivered bytes only; a stretch skipped by Seek does not show up here.
        mBytesRead += lTaken;
        return lTaken;
    }
    int GetReaderID() const override { return -1; }
    int GetWriterID() const override { return -1; }
    void Seek(const EkzInt64& pOffset, const EkzFile::ESeekPos& pSeekPos) override
    {
        if (!mSeekable)
            return;
        EkzInt64 lBase = 0;
        if (pSeekPos == EkzFile::eCurrent)
            lBase = static_cast<EkzInt64>(mPosition);
        else if (pSeekPos == EkzFile::eEnd)
            lBase = static_cast<EkzInt64>(mBytes.size());
        // With 10 bytes stored, eEnd and an offset of -4 give 6. A negative target leaves the
        // position alone.
        const EkzInt64 lTarget = lBase + pOffset;
        if (lTarget >= 0)
            mPosition = static_cast<size_t>(lTarget);
    }
    // A stream that cannot seek answers -1 here, while Position() still tells the real place.
    EkzInt64 GetPosition() const override { return mSeekable ? static_cast<EkzInt64>(mPosition) : -1; }
    void SetPosition(EkzInt64 pPosition) override { Seek(pPosition, EkzFile::eBegin); }
    int GetError() const override { return 0; }
    void ClearError() override {}

    // Reading starts again from the first byte.
    void Rewind()
    {
        mPosition = 0;
        mBytesRead = 0;
    }
    void Truncate(size_t pSize)
    {
        if (pSize < mBytes.size())
            mBytes.resize(pSize);
    }
    size_t Size() const { return mBytes.size(); }
    size_t Position() const { return mPosition; }
    size_t BytesRead() const { return mBytesRead; }
    std::vector<char>& Bytes() { return mBytes; }

    void PutInt(int32_t pValue) { Write(&pValue, sizeof(pValue)); }
    void PutBytes(const void* pData, size_t pSize) { Write(pData, pSize); }
    // Writes a four-byte length and then the characters without a terminator: abc takes 7 bytes,
    // an empty text 4.
    void PutText(const std::string& pText)
    {
        PutInt(static_cast<int32_t>(pText.size()));
        if (!pText.empty())
            Write(pText.data(), pText.size());
    }

private:
    std::vector<char> mBytes;
    // Mutable because Read is const yet has to move on.
    mutable size_t mPosition = 0;
    mutable size_t mBytesRead = 0;
    bool mSeekable;
};

// A manager and a mesh for the elements to be made for; the pointer index of the content
// records is released with them.
class LayerElementMeshTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mMesh = static_cast<EkzMesh*>(mManager->CreateNewObjectFromClassId(EkzMesh::ClassId, "mesh"));
    }
    void TearDown() override
    {
        // Released first, while the manager and the objects made with it still exist.
        EkzLayerElement::ReleaseContentPointers();
        mManager->Destroy();
    }

    EkzManager* mManager = nullptr;
    EkzMesh* mMesh = nullptr;
};

#endif
