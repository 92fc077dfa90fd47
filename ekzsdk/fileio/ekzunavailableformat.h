#ifndef EKZSDK_FILEIO_EKZUNAVAILABLEFORMAT_H
#define EKZSDK_FILEIO_EKZUNAVAILABLEFORMAT_H

#include "ekzsdk/fileio/ekzreader.h"
#include "ekzsdk/fileio/ekzwriter.h"

// A registered reader whose format this build cannot read yet: it is created and configured like
// any reader, and every open and read fails through its status with "The <kind> reader is not
// available in this build".
// The whole text of the failure, where a format words it its own way.
struct EkzUnavailableText
{
    const char* mText;
};

class EkzReaderUnavailable : public EkzReader
{
public:
    EkzReaderUnavailable(EkzManager& pManager, int pID, EkzStatus& pStatus, const char* pKind);
    EkzReaderUnavailable(EkzManager& pManager, int pID, EkzStatus& pStatus, EkzUnavailableText pText);
    ~EkzReaderUnavailable() override;

    bool FileOpen(const char* pFileName) override;
    bool FileOpen(const char* pFileName, EFileOpenSpecialFlags pFlags) override;
    bool FileOpen(EkzStream* pStream, void* pStreamData) override;
    bool FileOpen(EkzFile* pFile) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    bool GetReadOptions(bool pParseFileAsNeeded = true) override;
    bool Read(EkzDocument* pDocument) override;
    // True, so that a stream import reports why the format cannot be read.
    bool SupportsStreams() const override;

    const EkzString& GetUnavailableMessage() const { return mMessage; }

protected:
    bool NotAvailable();

private:
    EkzString mMessage;
};

// The writer counterpart: every create and write fails with "The <kind> writer is not available
// in this build".
class EkzWriterUnavailable : public EkzWriter
{
public:
    EkzWriterUnavailable(EkzManager& pManager, int pID, EkzStatus& pStatus, const char* pKind);
    EkzWriterUnavailable(EkzManager& pManager, int pID, EkzStatus& pStatus, EkzUnavailableText pText);
    ~EkzWriterUnavailable() override;

    bool FileCreate(const char* pFileName) override;
    bool FileCreate(EkzStream* pStream, void* pStreamData) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    void GetWriteOptions() override;
    bool Write(EkzDocument* pDocument) override;
    bool PreprocessScene(EkzScene& pScene) override;
    bool PostprocessScene(EkzScene& pScene) override;
    bool SupportsStreams() const override;

    const EkzString& GetUnavailableMessage() const { return mMessage; }

protected:
    bool NotAvailable();

private:
    EkzString mMessage;
};

#endif
