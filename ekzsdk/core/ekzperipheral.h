#ifndef EKZSDK_CORE_EKZPERIPHERAL_H
#define EKZSDK_CORE_EKZPERIPHERAL_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzstream.h"

#include <cstdio>

class EkzObject;

// Where an object's bulky content goes while the object is unloaded. A document names one
// peripheral for its objects; the object's ContentUnload and ContentLoad call it.
class EkzPeripheral
{
public:
    EkzPeripheral() {}
    virtual ~EkzPeripheral() = 0;

    virtual void Reset() = 0;
    virtual bool UnloadContentOf(EkzObject* pObject) = 0;
    virtual bool LoadContentOf(EkzObject* pObject) = 0;
    virtual bool CanUnloadContentOf(EkzObject* pObject) = 0;
    virtual bool CanLoadContentOf(EkzObject* pObject) = 0;
    virtual void InitializeConnectionsOf(EkzObject* pObject) = 0;
    virtual void UninitializeConnectionsOf(EkzObject* pObject) = 0;

    // Called by an object's destruction: every temporary-file peripheral alive drops what
    // it holds for the object, so that a later object at the same address never loads it.
    // Nothing for null.
    static void ForgetContentOf(const EkzObject* pObject);

private:
    EkzPeripheral(const EkzPeripheral&) = delete;
    EkzPeripheral& operator=(const EkzPeripheral&) = delete;
};

// One object's place in the temporary file.
struct EkzOffloadRecord
{
    EkzObject* mObject;
    // The marker byte of the object's current block; -1 when it has none.
    EkzInt64 mOffset;
    // The bytes the object wrote after the marker.
    EkzInt64 mSize;
    // The file the block went to: a block of a discarded file is never read from its successor.
    EkzUInt64 mFileSerial;
};

// The stream over the temporary file. The file is created owner-only under a fresh name in
// the system temporary folder; discarding it (Flush) deletes it.
class EkzTempFileStream : public EkzStream
{
public:
    EkzTempFileStream();
    ~EkzTempFileStream() override;

    // 1 while a file is open; 2 when none is open and one was discarded; else 0.
    int GetState() override;
    bool Open(void* pStreamData) override;
    bool Close() override;
    // Closes and deletes the file: the stream's content is gone.
    bool Flush() override;
    EkzUInt64 Write(const void* pData, EkzUInt64 pSize) override;
    EkzUInt64 Read(void* pBuffer, EkzUInt64 pSize) const override;
    int GetReaderID() const override;
    int GetWriterID() const override;
    void Seek(const EkzInt64& pOffset, const EkzFile::ESeekPos& pSeekPos) override;
    // -1 without an open file.
    EkzInt64 GetPosition() const override;
    void SetPosition(EkzInt64 pPosition) override;
    int GetError() const override;
    void ClearError() override;

    // The name of the current file; empty before the first one and after it was deleted.
    const EkzString& GetFileName() const { return mFileName; }

private:
    friend class TempFilePeripheral;

    EkzTempFileStream(const EkzTempFileStream&) = delete;
    EkzTempFileStream& operator=(const EkzTempFileStream&) = delete;

    // Creates a new temporary file when none is open; false when none could be made.
    bool OpenFile();
    // Closes and deletes the file and forgets its name; the discarded flag is set.
    void Discard();
    // The size of the open file; -1 without one.
    EkzInt64 GetFileSize() const;
    // While a block is read, Read stops at its end; -1 lifts the bound.
    void SetReadLimit(EkzInt64 pEnd) { mReadLimit = pEnd; }
    EkzUInt64 GetFileSerial() const { return mFileSerial; }

    FILE* mFile;
    bool mDiscarded;
    EkzString mFileName;
    EkzInt64 mReadLimit;
    // Counts the files opened, so that records know which file they belong to.
    EkzUInt64 mFileSerial;
};

// Writes unloaded content into one temporary file, a block an unload appended at its end.
// A block is a marker byte (0xFF current, 0xFE superseded) followed by what the object's
// ContentWriteTo wrote.
class TempFilePeripheral : public EkzPeripheral
{
public:
    TempFilePeripheral();
    ~TempFilePeripheral() override;

    // Forgets every record, deletes the file and starts a new one.
    void Reset() override;
    bool UnloadContentOf(EkzObject* pObject) override;
    bool LoadContentOf(EkzObject* pObject) override;
    bool CanUnloadContentOf(EkzObject* pObject) override;
    bool CanLoadContentOf(EkzObject* pObject) override;
    void InitializeConnectionsOf(EkzObject* pObject) override;
    void UninitializeConnectionsOf(EkzObject* pObject) override;

    // Drops the object's record, if it has one.
    void ForgetRecordOf(const EkzObject* pObject);

    const EkzTempFileStream& GetStream() const { return mStream; }
    // The records kept, one an object unloaded since the last reset and still alive.
    int GetRecordCount() const { return mIndex.GetCount(); }

protected:
    bool WriteBlock(EkzOffloadRecord* pRecord, EkzObject* pObject);
    bool ReadBlock(EkzOffloadRecord* pRecord, EkzObject* pObject);
    bool InvalidateRecord(EkzOffloadRecord* pRecord);

private:
    // The record of the object and its index entry's position; null when it has none.
    EkzOffloadRecord* FindRecord(const EkzObject* pObject, int* pIndexPosition);
    // Frees every record and empties the index; the file is closed and deleted.
    void DropAll();
    // Pushes what the C stream buffers to the file; false when it cannot.
    bool FlushFile();
    // Closes and deletes the files of every live peripheral when the process exits.
    static void DiscardAllAtExit();
    void Link();
    void Unlink();

    EkzTempFileStream mStream;
    EkzArray<EkzOffloadRecord*> mRecords;
    EkzMultiMap mIndex;

    // The live peripherals, so that an object's destruction reaches every record of it.
    TempFilePeripheral* mPrevLive;
    TempFilePeripheral* mNextLive;
    static TempFilePeripheral* smFirstLive;

    friend class EkzPeripheral;
    friend class EkzTempFileStream;
};

// Keeps nothing: unloading drops the content, loading always fails.
class NullPeripheral : public EkzPeripheral
{
public:
    NullPeripheral();
    ~NullPeripheral() override;

    void Reset() override;
    bool UnloadContentOf(EkzObject* pObject) override;
    bool LoadContentOf(EkzObject* pObject) override;
    bool CanUnloadContentOf(EkzObject* pObject) override;
    bool CanLoadContentOf(EkzObject* pObject) override;
    void InitializeConnectionsOf(EkzObject* pObject) override;
    void UninitializeConnectionsOf(EkzObject* pObject) override;
};

// The process-wide peripherals: null until the first manager exists, and after the last one.
extern EkzPeripheral* TMPFILE_PERIPHERAL;
extern EkzPeripheral* NULL_PERIPHERAL;

// Creates each global peripheral that does not exist yet.
void AllocateGlobalPeripherals();
// Destroys both global peripherals (the temporary file goes with them) and clears the globals.
void FreeGlobalPeripherals();

#endif
