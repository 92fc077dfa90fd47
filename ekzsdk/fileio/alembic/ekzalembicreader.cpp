/*
 * Adapts the general reader interface to AlembicInterface, which does the opening and importing.
 * The interface object exists from construction until FileClose, and each method that uses it
 * tests for null first, so calls after a close fail or do nothing.
 */
#include "ekzsdk/fileio/alembic/ekzalembicreader.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/fileio/alembic/alembicinterface.h"
#include "ekzsdk/scene/ekzscene.h"

EkzAlembicReader::EkzAlembicReader(EkzManager& pManager, int pID)
    : EkzAlembicReaderStatus(), EkzReader(pManager, pID, mOwnStatus),
      mInterface(EkzNew<AlembicInterface>(&mOwnStatus, true))
{
}

EkzAlembicReader::~EkzAlembicReader()
{
    // The interface was given the address of mOwnStatus, so it is deleted here while that status,
    // held in a base, still exists.
    FileClose();
}

void EkzAlembicReader::GetVersion(int& pMajor, int& pMinor, int& pRevision)
{
    pMajor = 1;
    pMinor = 0;
    pRevision = 0;
}

bool EkzAlembicReader::FileOpen(const char* pFileName)
{
    if (!mInterface || !pFileName || !*pFileName)
        return false;
    return mInterface->Open(pFileName, 1);
}

bool EkzAlembicReader::FileClose()
{
    EkzDelete(mInterface);
    // The null marks the reader as closed for the other methods.
    mInterface = nullptr;
    return true;
}

bool EkzAlembicReader::IsFileOpen()
{
    return mInterface && mInterface->IsFileOpen();
}

bool EkzAlembicReader::GetReadOptions(bool)
{
    return true;
}

bool EkzAlembicReader::Read(EkzDocument* pDocument)
{
    // Only a null document records a message here; a closed reader or a document that isn't a
    // scene just returns false.
    if (!pDocument)
    {
        mOwnStatus.SetCode(EkzStatus::eFailure, "Invalid document handle");
        return false;
    }
    if (!mInterface || !pDocument->Is<EkzScene>())
        return false;
    return mInterface->ImportInto(static_cast<EkzScene*>(pDocument));
}

void EkzAlembicReader::SetProgressHandler(EkzProgress* pProgress)
{
    if (mInterface)
        mInterface->SetProgress(pProgress);
}
