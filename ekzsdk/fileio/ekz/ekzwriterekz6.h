#ifndef EKZSDK_FILEIO_EKZ_EKZWRITEREKZ6_H
#define EKZSDK_FILEIO_EKZ_EKZWRITEREKZ6_H

#include "ekzsdk/fileio/ekzwriter.h"

class EkzExporter;
class EkzWriterEkz6_Impl;

// The writer of version-6 native files (file version 6100, 32-bit records), binary or ASCII, for
// the targets "EKZ201000", "EKZ200900", "EKZ200611" and "EKZ200900v7"; the last one writes
// "Properties70" blocks and property templates. Sub-documents are written flattened into the
// document and put back afterwards.
class EkzWriterEkz6 : public EkzWriter
{
public:
    enum EExportMode
    {
        eASCII,
        eBINARY,
        eENCRYPTED
    };

    // Reports into the status and takes the exporter's settings tree; binary until told otherwise.
    EkzWriterEkz6(EkzManager& pManager, EkzExporter& pExporter, int pID, EkzStatus& pStatus);
    ~EkzWriterEkz6() override;
    EkzWriterEkz6(const EkzWriterEkz6&) = delete;
    EkzWriterEkz6& operator=(const EkzWriterEkz6&) = delete;

    // For the next FileCreate.
    void SetExportMode(EExportMode pMode);
    EExportMode GetExportMode() const;

    bool FileCreate(const char* pFileName) override;
    bool FileCreate(EkzStream* pStream, void* pStreamData) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    // Options are read where they are used.
    void GetWriteOptions() override;
    bool Write(EkzDocument* pDocument) override;
    // The sections into the writer's own file, or into pFile when given, whose section the
    // caller ends. False, with the status saying why, at the first section that fails.
    virtual bool Write(EkzDocument* pDocument, EkzIO* pFile);
    // Adapts the scene to what version 6 holds (shapes' old-style weights, area lights as point
    // lights with the old cone angles, legacy character values, animation kept out of the
    // objects, ...); the postprocessing gives back exactly what was changed and answers whether
    // the target is older than "EKZ200900".
    bool PreprocessScene(EkzScene& pScene) override;
    bool PostprocessScene(EkzScene& pScene) override;
    void PluginWriteParameters(EkzObject& pParams) override;
    void SetProgressHandler(EkzProgress* pProgress) override;
    // Kept for the file of a later create too.
    void SetEmbeddedFileCallback(EkzEmbeddedFileCallback* pCallback) override;
    bool SupportsStreams() const override;
    // The records read their options from the tree given last.
    void SetIOSettings(EkzIOSettings* pIOSettings) override;

    // The file being written; null outside FileCreate and FileClose.
    EkzIO* GetFile() const;

private:
    void PrepareFile();

    EkzWriterEkz6_Impl* mImpl;
};

#endif
