#ifndef EKZSDK_FILEIO_EKZ_EKZWRITEREKZ7_H
#define EKZSDK_FILEIO_EKZ_EKZWRITEREKZ7_H

#include "ekzsdk/fileio/ekzwriter.h"

class EkzExporter;
class EkzWriterEkz7_Impl;

// The writer of version-7 native files, binary (32-bit records up to file version 7400, 64-bit
// from 7500) or ASCII. One writer serves one export: the exporter creates it, creates the file
// through it, writes the document and destroys it, which closes the file.
class EkzWriterEkz7 : public EkzWriter
{
public:
    enum EExportMode
    {
        eASCII,
        eBINARY,
        eENCRYPTED
    };

    // Reports into the status and takes the exporter's settings tree; binary until told otherwise.
    EkzWriterEkz7(EkzManager& pManager, EkzExporter& pExporter, int pID, EkzStatus& pStatus);
    EkzWriterEkz7(EkzManager& pManager, EkzExporter& pExporter, EExportMode pMode, int pID,
                  EkzStatus& pStatus);
    ~EkzWriterEkz7() override;

    // For the next FileCreate.
    void SetExportMode(EExportMode pMode);
    EExportMode GetExportMode() const;

    // The file version and the record form follow the target version: "EKZ201400" and older
    // give 32-bit records, newer ones 64-bit; an empty or unknown target gives 7700 and
    // becomes "EKZ202000".
    bool FileCreate(const char* pFileName) override;
    bool FileCreate(EkzStream* pStream, void* pStreamData) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    void GetWriteOptions() override;
    bool Write(EkzDocument* pDocument) override;
    // With a file object the document goes into it and the caller ends the section; without
    // one into the writer's own file, whose section it ends.
    virtual bool Write(EkzDocument* pDocument, EkzIO* pFile);
    bool PreprocessScene(EkzScene& pScene) override;
    bool PostprocessScene(EkzScene& pScene) override;
    void PluginWriteParameters(EkzObject& pParams) override;
    void SetProgressHandler(EkzProgress* pProgress) override;
    // Kept for the file when none is created yet.
    void SetEmbeddedFileCallback(EkzEmbeddedFileCallback* pCallback) override;
    bool SupportsStreams() const override;

    // The file being written; null outside FileCreate and FileClose.
    EkzIO* GetFile() const;

private:
    // The file object for the record form, made anew when the existing one has the other form.
    void PrepareFile(int& pFileVersion);

    EkzWriterEkz7_Impl* mImpl;
};

#endif
