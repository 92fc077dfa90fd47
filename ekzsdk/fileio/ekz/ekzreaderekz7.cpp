/*
 * Passes the importer's calls on to one implementation object, which the constructor creates and
 * the destructor frees. Opening a file comes first: what is read at that point, as chosen through
 * SetReadAtOpen, supplies the later answers about axes, frame rate and statistics. The queries
 * that copy results out check for missing data and report it by returning false, while the take
 * list and scene info are handed out as pointers to what the implementation holds.
 */
#include "ekzsdk/fileio/ekz/ekzreaderekz7.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/fileio/ekz/ekzpropertyrecords.h"
#include "ekzsdk/fileio/ekz/internal/ekzreaderekz7impl.h"
#include "ekzsdk/fileio/ekz/ekzstatisticsekz.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/fileio/ekzimporter.h"

EkzReaderEkz7::EkzReaderEkz7(EkzManager& pManager, EkzImporter& pImporter, int pID, EkzStatus& pStatus)
    : EkzReader(pManager, pID, pStatus), mImpl(nullptr)
{
    // A constructor that throws runs no destructor: the reader's state is freed here.
    EkzAutoDeletePtr<EkzReaderEkz7_Impl> lImpl(
        EkzNew<EkzReaderEkz7_Impl>(pManager, pImporter, *this, pStatus));
    // The member is set before the settings are applied, while the local pointer still owns the
    // object. It lets go only on the last line, once nothing more can throw.
    mImpl = lImpl.Get();
    SetIOSettings(pImporter.GetIOSettings());
    lImpl.Release();
}

EkzReaderEkz7::~EkzReaderEkz7()
{
    EkzDelete(mImpl);
}

void EkzReaderEkz7::GetVersion(int& pMajor, int& pMinor, int& pRevision)
{
    mImpl->GetVersion(pMajor, pMinor, pRevision);
}

bool EkzReaderEkz7::FileOpen(const char* pFileName)
{
    return mImpl->FileOpen(pFileName);
}

bool EkzReaderEkz7::FileOpen(EkzStream* pStream, void* pStreamData)
{
    return mImpl->FileOpen(pStream, pStreamData);
}

bool EkzReaderEkz7::FileOpen(EkzFile* pFile)
{
    return mImpl->FileOpen(pFile);
}

bool EkzReaderEkz7::FileOpen(const char* pFileName, EFileOpenSpecialFlags pFlags)
{
    // The choice is stored in the implementation, so it also holds for later opens that carry no
    // flags. It must be set before the open, which acts on it.
    SetReadAtOpen((pFlags & eParseForGlobalSettings) != 0, (pFlags & eParseForStatistics) != 0);
    return FileOpen(pFileName);
}

void EkzReaderEkz7::SetReadAtOpen(bool pGlobalSettings, bool pStatistics)
{
    mImpl->SetReadAtOpen(pGlobalSettings, pStatistics);
}

bool EkzReaderEkz7::FileClose()
{
    return mImpl->FileClose();
}

bool EkzReaderEkz7::IsFileOpen()
{
    return mImpl->IsFileOpen();
}

bool EkzReaderEkz7::GetReadOptions(bool pParseFileAsNeeded)
{
    // A null file object selects the reader's own file.
    return GetReadOptions(nullptr, pParseFileAsNeeded);
}

bool EkzReaderEkz7::GetReadOptions(EkzIO* pEkzObject, bool pParseFileAsNeeded)
{
    return mImpl->GetReadOptions(pEkzObject, pParseFileAsNeeded);
}

bool EkzReaderEkz7::Read(EkzDocument* pDocument)
{
    return mImpl->Read(pDocument);
}

bool EkzReaderEkz7::Read(EkzDocument* pDocument, EkzIO* pEkzObject)
{
    return mImpl->Read(pDocument, pEkzObject);
}

void EkzReaderEkz7::PluginReadParameters(EkzObject& pParams)
{
    mImpl->GetContext().ReadPropertiesAndFlags(pParams);
}

bool EkzReaderEkz7::ReadPropertiesAndFlags(EkzIO& pIO, EkzObject& pObject)
{
    // Works on the file object passed in, which may differ from the reader's own;
    // PluginReadParameters uses the reader's context instead.
    return EkzPropertyRecordReader(pIO, mManager, GetStatus()).ReadPropertiesAndFlags(pObject);
}

bool EkzReaderEkz7::GetAxisInfo(EkzAxisSystem* pAxisSystem, EkzSystemUnit* pSystemUnits)
{
    EkzGlobalSettings* lSettings = mImpl->GetTempGlobalSettings();
    // On failure neither output is touched, so a caller's defaults survive.
    if (!pAxisSystem || !pSystemUnits || !lSettings)
        return false;
    *pAxisSystem = lSettings->GetAxisSystem();
    *pSystemUnits = lSettings->GetSystemUnit();
    return true;
}

bool EkzReaderEkz7::GetStatistics(EkzStatistics* pStatistics)
{
    if (!pStatistics)
        return false;
    if (const EkzStatisticsEkz* lStatistics = mImpl->GetStatistics())
    {
        *pStatistics = *lStatistics;
        return true;
    }
    // Unlike GetAxisInfo, a failure here empties the caller's object, so no counts from an earlier
    // file remain in it.
    pStatistics->Reset();
    return false;
}

bool EkzReaderEkz7::GetFrameRate(EkzTime::EMode& pTimeMode)
{
    EkzGlobalSettings* lSettings = mImpl->GetTempGlobalSettings();
    pTimeMode = lSettings ? lSettings->GetTimeMode() : EkzTime::eDefaultMode;
    // The default mode doubles as the sign for no answer: false comes back when no settings were
    // read and also when the settings themselves hold the default mode.
    return pTimeMode != EkzTime::eDefaultMode;
}

EkzDocumentInfo* EkzReaderEkz7::GetSceneInfo()
{
    return mImpl->GetSceneInfo();
}

EkzArray<EkzTakeInfo*>* EkzReaderEkz7::GetTakeInfo()
{
    // The address of the implementation's own list, so it is never null, and it must not be used
    // after the reader is destroyed.
    return &mImpl->GetTakeList();
}

void EkzReaderEkz7::SetProgressHandler(EkzProgress* pProgress)
{
    mImpl->SetProgress(pProgress);
}

void EkzReaderEkz7::SetEmbeddingExtractionFolder(const char* pExtractFolder)
{
    mImpl->SetEmbeddingExtractionFolder(pExtractFolder);
}

void EkzReaderEkz7::SetEmbeddedFileCallback(EkzEmbeddedFileCallback* pCallback)
{
    mImpl->SetEmbeddedFileCallback(pCallback);
}

bool EkzReaderEkz7::SupportsStreams() const
{
    return true;
}

int EkzReaderEkz7::GetImportMode() const
{
    return mImpl->GetImportMode();
}
