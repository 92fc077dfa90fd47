#include "ekzsdk/fileio/ekz/ekzwriterekz6.h"

#include "ekzsdk/fileio/ekzexporter.h"

EkzWriterEkz6::EkzWriterEkz6(EkzManager& pManager, EkzExporter& pExporter, int pID, EkzStatus& pStatus)
    : EkzWriterUnavailable(pManager, pID, pStatus, "version-6 native"), mExporter(pExporter), mExportMode(eBINARY)
{
    SetIOSettings(mExporter.GetIOSettings());
}

EkzWriterEkz6::~EkzWriterEkz6() {}
