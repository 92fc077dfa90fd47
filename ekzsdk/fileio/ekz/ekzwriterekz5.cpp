#include "ekzsdk/fileio/ekz/ekzwriterekz5.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/scene/ekzscene.h"

EkzWriterEkz5::EkzWriterEkz5(EkzManager& pManager, EkzExporter& pExporter, int pID, EkzStatus& pStatus)
    : EkzWriter(pManager, pID, pStatus), mExporter(pExporter)
{
    SetIOSettings(mExporter.GetIOSettings());
}

EkzWriterEkz5::~EkzWriterEkz5() {}

bool EkzWriterEkz5::NotAvailable()
{
    mStatus.SetCode(EkzStatus::eFailure, "Version-5 native files are not available yet");
    return false;
}

bool EkzWriterEkz5::FileCreate(const char*)
{
    return NotAvailable();
}

bool EkzWriterEkz5::FileCreate(EkzStream*, void*)
{
    return NotAvailable();
}

bool EkzWriterEkz5::FileClose()
{
    return true;
}

bool EkzWriterEkz5::IsFileOpen()
{
    return false;
}

void EkzWriterEkz5::GetWriteOptions() {}

bool EkzWriterEkz5::Write(EkzDocument*)
{
    return NotAvailable();
}

bool EkzWriterEkz5::PreprocessScene(EkzScene&)
{
    return true;
}

bool EkzWriterEkz5::PostprocessScene(EkzScene&)
{
    return true;
}

bool EkzWriterEkz5::SupportsStreams() const
{
    return true;
}

bool EkzWriterEkz5::Write(EkzDocument* pDocument, EkzIO*)
{
    if (!pDocument || !pDocument->GetClassId().Is(EkzScene::ClassId))
    {
        mStatus.SetCode(EkzStatus::eFailure, "Not a scene");
        return false;
    }
    return NotAvailable();
}
