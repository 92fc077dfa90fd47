#ifndef EKZSDK_FILEIO_EKZ_EKZBINARYDATA_H
#define EKZSDK_FILEIO_EKZ_EKZBINARYDATA_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzpropertytypes.h"

class EkzIO;
class EkzStatus;

// Byte data of any length in a version-7 file: a 32-bit byte count as the record's last value,
// then a block whose "BinaryData" record carries the bytes as raw values.

// Where the bytes of a binary data record come from.
class EkzBinaryDataReader
{
public:
    virtual ~EkzBinaryDataReader() {}
    virtual int GetSize() = 0;
    // The next piece of at most pMaxSize bytes; pData null starts again from the first byte.
    // False when no byte is left.
    virtual bool GetNextChunk(const char*& pData, int& pSize, int pMaxSize) = 0;
};

// Hands out a blob's own bytes in place, without a copy.
class EkzBinaryBlobReader : public EkzBinaryDataReader
{
public:
    explicit EkzBinaryBlobReader(const EkzBlob& pBlob);
    int GetSize() override;
    bool GetNextChunk(const char*& pData, int& pSize, int pMaxSize) override;

private:
    EkzBlob mBlob;
    const char* mBytes;
    int mPosition;
};

// Streams a file on disk through a buffer of at most 512 KiB, never loading it whole. Only a
// regular file below 2 GiB is served; a file whose size changes while it is read ends the read
// with an error, so that no record claims bytes it does not hold.
class EkzBinaryFileReader : public EkzBinaryDataReader
{
public:
    static constexpr int kBufferSize = 524288;

    // Opens the file for reading; IsOpen tells whether it can be served.
    explicit EkzBinaryFileReader(const char* pPath);
    ~EkzBinaryFileReader() override;
    EkzBinaryFileReader(const EkzBinaryFileReader&) = delete;
    EkzBinaryFileReader& operator=(const EkzBinaryFileReader&) = delete;
    bool IsOpen() const { return mFd >= 0; }
    int GetSize() override { return mSize; }
    bool GetNextChunk(const char*& pData, int& pSize, int pMaxSize) override;
    // A read error, or the file grew or shrank since it was opened.
    bool Failed() const { return mFailed; }
    // The bytes of the last refill, for the tests of its sizing.
    int GetBufferedSize() const { return mBuffered; }

private:
    bool Refill(int pMaxSize);

    int mFd;
    int mSize;
    int mPosition;
    char* mBuffer;
    int mBuffered;
    // File position of the buffer's first byte.
    int mBufferStart;
    bool mFailed;
};

// Where the bytes of a binary data record go.
class EkzBinaryTarget
{
public:
    virtual ~EkzBinaryTarget() {}
    // Called once, before the bytes, with the count the record announces.
    virtual bool Initialize(int pSize) = 0;
    virtual bool AppendData(const char* pData, int pSize) = 0;
};

// Collects the bytes into a blob of at most the announced size. The blob grows with the bytes
// really found, so a count that claims more than the record holds costs nothing.
class EkzBinaryBlobTarget : public EkzBinaryTarget
{
public:
    EkzBinaryBlobTarget();
    ~EkzBinaryBlobTarget() override;
    EkzBinaryBlobTarget(const EkzBinaryBlobTarget&) = delete;
    EkzBinaryBlobTarget& operator=(const EkzBinaryBlobTarget&) = delete;
    bool Initialize(int pSize) override;
    bool AppendData(const char* pData, int pSize) override;
    // Only the bytes really found: a record may hold fewer than it announces.
    EkzBlob GetBlob() const;
    // Whether fewer bytes were found than announced.
    bool IsShort() const { return mStored < mAnnounced; }

private:
    char* mBytes;
    int mStored;
    int mCapacity;
    int mAnnounced;
};

// Writes the bytes into a new file, created exclusively and through no link: an existing file
// is never overwritten. Only a file this target made is ever deleted by it.
class EkzBinaryFileTarget : public EkzBinaryTarget
{
public:
    explicit EkzBinaryFileTarget(const char* pPath);
    ~EkzBinaryFileTarget() override;
    EkzBinaryFileTarget(const EkzBinaryFileTarget&) = delete;
    EkzBinaryFileTarget& operator=(const EkzBinaryFileTarget&) = delete;
    // Creates the file (its folder with missing parents first); false when it exists or cannot
    // be made.
    bool Create();
    // Creates the file unless Create did already.
    bool Initialize(int pSize) override;
    bool AppendData(const char* pData, int pSize) override;
    // Closes the file; true when every byte reached it.
    bool Finish();
    // Removes the file when this target created it.
    void DeleteCreated();
    bool Created() const { return mCreated; }

private:
    EkzString mPath;
    int mFd;
    bool mCreated;
    bool mFailed;
};

// Writes the count and the block of the binary data form into the field being written.
void EkzOutputBinaryBuffer(EkzIO& pIO, EkzBinaryDataReader& pReader);

// Reads the binary data of the field just begun into the target; false, with the status set,
// when the data cannot be decoded.
bool EkzReadBinaryData(EkzIO& pIO, EkzBinaryTarget& pTarget, EkzStatus& pStatus);
// The same once the byte count was read.
bool EkzReadBinaryData(EkzIO& pIO, int pExpected, EkzBinaryTarget& pTarget, EkzStatus& pStatus);

// Sets eFailure with the message of binary data that is damaged.
void EkzReportBinaryDataCorrupted(EkzStatus& pStatus);

#endif
