#include "ekzsdk/fileio/ekz/ekzwriterekz5.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/scene/ekzscene.h"

EkzWriterEkz5::EkzWriterEkz5(EkzManager& pManager, EkzExporter& pExporter, int pID, EkzStatus& pStatus)
    : EkzWriterUnavailable(pManager, pID, pStatus,
                           EkzUnavailableText{"Version-5 native files are not available yet"}),
      mExporter(pExporter)
{
    SetIOSettings(mExporter.GetIOSettings());
}

EkzWriterEkz5::~EkzWriterEkz5() {}

bool EkzWriterEkz5::Write(EkzDocument* pDocument, EkzIO*)
{
    if (!pDocument || !pDocument->GetClassId().Is(EkzScene::ClassId))
    {
        mStatus.SetCode(EkzStatus::eFailure, "Not a scene");
        return false;
    }
    return NotAvailable();
}
