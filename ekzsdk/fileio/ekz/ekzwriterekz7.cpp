#include "ekzsdk/fileio/ekz/ekzwriterekz7.h"

#include "ekzsdk/fileio/ekzexporter.h"

EkzWriterEkz7::EkzWriterEkz7(EkzManager& pManager, EkzExporter& pExporter, EExportMode pMode, int pID,
                             EkzStatus& pStatus)
    : EkzWriterUnavailable(pManager, pID, pStatus, "version-7 native"), mExporter(pExporter), mExportMode(pMode)
{
    SetIOSettings(mExporter.GetIOSettings());
}

EkzWriterEkz7::~EkzWriterEkz7() {}
