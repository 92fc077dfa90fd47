#ifndef EKZSDK_FILEIO_EKZ_EKZWRITEREKZ7_H
#define EKZSDK_FILEIO_EKZ_EKZWRITEREKZ7_H

#include "ekzsdk/fileio/ekzunavailableformat.h"

class EkzExporter;

// The writer of version-7 native files. Not available yet: every create and write fails and says so.
class EkzWriterEkz7 : public EkzWriterUnavailable
{
public:
    enum EExportMode
    {
        eASCII,
        eBINARY,
        eENCRYPTED
    };

    // Reports into the status and takes the exporter's settings tree.
    EkzWriterEkz7(EkzManager& pManager, EkzExporter& pExporter, EExportMode pMode, int pID, EkzStatus& pStatus);
    ~EkzWriterEkz7() override;

    EExportMode GetExportMode() const { return mExportMode; }

private:
    EkzExporter& mExporter;
    EExportMode mExportMode;
};

#endif
