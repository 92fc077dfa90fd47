#ifndef EKZSDK_FILEIO_EKZ_EKZWRITEREKZ5_H
#define EKZSDK_FILEIO_EKZ_EKZWRITEREKZ5_H

#include "ekzsdk/fileio/ekzunavailableformat.h"

class EkzExporter;
class EkzIO;

// The writer of version-5 native files and of the nested version-5 scenes that later versions
// store character poses in. Not available yet: every create and write fails and says so.
class EkzWriterEkz5 : public EkzWriterUnavailable
{
public:
    // Reports into the status and takes the exporter's settings tree.
    EkzWriterEkz5(EkzManager& pManager, EkzExporter& pExporter, int pID, EkzStatus& pStatus);
    ~EkzWriterEkz5() override;

    using EkzWriterUnavailable::Write;
    // The scene as a nested version-5 scene into the field-file object; false for a null
    // document or one that is not a scene.
    bool Write(EkzDocument* pDocument, EkzIO* pEkzObject);

private:
    EkzExporter& mExporter;
};

#endif
