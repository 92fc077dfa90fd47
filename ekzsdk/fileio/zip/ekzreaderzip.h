#ifndef EKZSDK_FILEIO_ZIP_EKZREADERZIP_H
#define EKZSDK_FILEIO_ZIP_EKZREADERZIP_H

#include "ekzsdk/fileio/ekzunavailableformat.h"

// The reader of ZIP archives, which extracts them into a folder. Not available yet: every open
// and read fails and says so.
class EkzReaderZip : public EkzReaderUnavailable
{
public:
    EkzReaderZip(EkzManager& pManager, int pID, EkzStatus& pStatus, const char* pExtractionFolder);
    ~EkzReaderZip() override;

    const char* GetExtractionFolder() const { return mExtractionFolder.Buffer(); }

private:
    EkzString mExtractionFolder;
};

#endif
