#ifndef EKZSDK_FILEIO_ALEMBIC_EKZALEMBICREADER_H
#define EKZSDK_FILEIO_ALEMBIC_EKZALEMBICREADER_H

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekzreader.h"

class AlembicInterface;

// Constructed before the reader base, which keeps a reference to it.
struct EkzAlembicReaderStatus
{
    EkzStatus mOwnStatus;
};

// The reader of Alembic archives: transforms become nodes with keys, polygon meshes meshes with
// normals and UVs, material networks Lambert or Phong materials, animated mesh properties
// vertex-cache deformers. It reports into a status of its own (two imports never share one),
// which the importer takes over when the reader fails.
class EkzAlembicReader : private EkzAlembicReaderStatus, public EkzReader
{
public:
    EkzAlembicReader(EkzManager& pManager, int pID);
    ~EkzAlembicReader() override;

    const EkzStatus& GetOwnStatus() const { return mOwnStatus; }

    void GetVersion(int& pMajor, int& pMinor, int& pRevision) override;
    using EkzReader::FileOpen;
    bool FileOpen(const char* pFileName) override;
    // After a close the reader has no archive interface: it opens and reads nothing more.
    bool FileClose() override;
    bool IsFileOpen() override;
    bool GetReadOptions(bool pParseFileAsNeeded = true) override;
    bool Read(EkzDocument* pDocument) override;
    void SetProgressHandler(EkzProgress* pProgress) override;

private:
    AlembicInterface* mInterface;
};

#endif
