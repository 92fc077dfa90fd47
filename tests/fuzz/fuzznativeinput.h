/*
 * Feeds the raw input bytes to a native reader class through an in-memory stream, so no file is
 * needed. ReadNativeInput borrows the manager of the shared FuzzSession, makes an importer and a
 * scene in it, and takes the reader through opening, options, frame rate, reading and closing in
 * that order. InputStream keeps just a pointer to the caller's bytes, which must outlive it.
 * EndInput comes last and destroys what the input left in the manager.
 */
#ifndef EKZ_TESTS_FUZZ_FUZZNATIVEINPUT_H
#define EKZ_TESTS_FUZZ_FUZZNATIVEINPUT_H

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzstream.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/scene/ekzscene.h"

#include "fuzzsession.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// A read-only stream over the input.
class InputStream : public EkzStream
{
public:
    InputStream(const uint8_t* pData, size_t pSize) : mData(pData), mSize(pSize) {}
    int GetState() override { return mOpen ? 1 : 0; }
    bool Open(void*) override { return mOpen = true; }
    bool Close() override
    {
        mOpen = false;
        return true;
    }
    bool Flush() override { return true; }
    EkzUInt64 Write(const void*, EkzUInt64) override { return 0; }
    EkzUInt64 Read(void* pBuffer, EkzUInt64 pSize) const override
    {
        // A position at or past the end leaves 0 bytes, so the unsigned subtraction cannot wrap:
        // size 10 and position 12 give 0, not a huge count.
        const EkzUInt64 lLeft = mPosition < mSize ? mSize - mPosition : 0;
        const EkzUInt64 lCount = std::min<EkzUInt64>(pSize, lLeft);
        if (lCount > 0)
            std::memcpy(pBuffer, mData + mPosition, lCount);
        mPosition += lCount;
        return lCount;
    }
    int GetReaderID() const override { return -1; }
    int GetWriterID() const override { return -1; }
    void Seek(const EkzInt64& pOffset, const EkzFile::ESeekPos& pSeekPos) override
    {
        EkzInt64 lBase = 0;
        if (pSeekPos == EkzFile::eCurrent)
            lBase = static_cast<EkzInt64>(mPosition);
        else if (pSeekPos == EkzFile::eEnd)
            lBase = static_cast<EkzInt64>(mSize);
        const EkzInt64 lTarget = lBase + pOffset;
        // A target before the start becomes 0; one past the end is kept, and Read then returns 0.
        mPosition = lTarget < 0 ? 0 : static_cast<EkzUInt64>(lTarget);
    }
    EkzInt64 GetPosition() const override { return static_cast<EkzInt64>(mPosition); }
    void SetPosition(EkzInt64 pPosition) override
    {
        mPosition = pPosition < 0 ? 0 : static_cast<EkzUInt64>(pPosition);
    }
    int GetError() const override { return 0; }
    void ClearError() override {}

private:
    const uint8_t* mData;
    EkzUInt64 mSize;
    // Mutable because Read is const yet has to advance it.
    mutable EkzUInt64 mPosition = 0;
    bool mOpen = false;
};

// Opens the input with a native reader from a stream and reads it into a new scene of the
// session's manager; the session takes back whatever the input made.
template <class Reader> void ReadNativeInput(const uint8_t* pData, size_t pSize)
{
    FuzzSession& lSession = FuzzSession::Get();
    EkzManager* lManager = &lSession.Manager();
    // Without a settings tree every option reads as its default; building one costs more than
    // most inputs.
    EkzImporter* lImporter = EkzImporter::Create(lManager, "");
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    {
        // This block ends the reader, the status and the stream before EndInput destroys the
        // importer and scene that the reader refers to.
        InputStream lStream(pData, pSize);
        EkzStatus lStatus;
        Reader lReader(*lManager, *lImporter, 0, lStatus);
        if (lReader.FileOpen(&lStream, nullptr))
        {
            lReader.GetReadOptions(true);
            EkzTime::EMode lMode = EkzTime::eDefaultMode;
            lReader.GetFrameRate(lMode);
            lReader.Read(lScene);
            lReader.FileClose();
        }
    }
    lSession.EndInput();
}

#endif
