#ifndef EKZSDK_FILEIO_EKZ_EKZWRITEREKZ6_H
#define EKZSDK_FILEIO_EKZ_EKZWRITEREKZ6_H

#include "ekzsdk/fileio/ekzunavailableformat.h"

class EkzExporter;

// The writer of version-6 native files. Not available yet: every create and write fails and says so.
class EkzWriterEkz6 : public EkzWriterUnavailable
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

    void SetExportMode(EExportMode pMode) { mExportMode = pMode; }
    EExportMode GetExportMode() const { return mExportMode; }

private:
    EkzExporter& mExporter;
    EExportMode mExportMode;
};

#endif
