#include "ekzsdk/fileio/ekz/ekzwriterekz7.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzevent.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzpropertyrecords.h"
#include "ekzsdk/fileio/ekz/ekzscopedlocale.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordsettings.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz7impl.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/fileio/ekzprogress.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzthumbnail.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <algorithm>
#include <cstdio>

namespace
{
const char* const kOptionRoot = "Export|AdvOptGrp|Ekz|";
const char* const kOutOfDiskSpace = "out of disk space";
const char* const kSkippedProperties[] = {"thumbnail", "DescAbsoluteURL", "DescRelativeURL"};

EkzString OptionPath(const char* pName)
{
    return EkzString(kOptionRoot) + pName;
}

// The file version and record form of a target version value.
int FileVersionOf(int pTarget, bool& pLarge)
{
    pLarge = false;
    switch (pTarget)
    {
    case 201100:
        return 7100;
    case 201200:
        return 7200;
    case 201300:
        return 7300;
    case 201400:
        return 7400;
    case 201600:
    case 201800:
        pLarge = true;
        return 7500;
    default:
        pLarge = true;
        return 7700;
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The implementation object

EkzWriterEkz7_Impl::EkzWriterEkz7_Impl(EkzWriterEkz7& pWriter, EkzManager& pManager, EkzExporter& pExporter,
                                       EkzStatus& pStatus)
    : mContext(pWriter, pManager, pStatus, pExporter.GetIOSettings()), mExporter(pExporter),
      mExportMode(EkzWriterEkz7::eBINARY), mEmbeddedFileCallback(nullptr)
{
}

EkzWriterEkz7_Impl::~EkzWriterEkz7_Impl()
{
    mContext.ResetBlockWriter();
    EkzDelete(mContext.mFile);
}

void EkzWriterEkz7_Impl::SetCompressionOptions()
{
    mContext.mFile->CompressArrays(mContext.GetOption("Compress_Arrays", true));
    mContext.mFile->CompressMinimumSize(mContext.GetOption("Compress_Minsize", 1024));
    mContext.mFile->CompressLevel(mContext.GetOption("Compress_Level", 1));
}

void EkzWriterEkz7_Impl::WriteSectionComments(const char* pTitle)
{
    mContext.mFile->WriteComments("");
    mContext.mFile->WriteComments(pTitle);
    mContext.mFile->WriteComments(EkzString('-', 66).Buffer());
    mContext.mFile->WriteComments("");
}

bool EkzWriterEkz7_Impl::Write(EkzDocument& pDocument, EkzIO* pFile)
{
    mContext.BeginWrite(pDocument);
    EkzIO* lOwnFile = mContext.mFile;
    if (pFile)
        mContext.mFile = pFile;
    else if (!mContext.mFile)
    {
        mContext.mStatus.SetCode(EkzStatus::eFailure, "File not created");
        return false;
    }
    SetCompressionOptions();
    // Every member is named at least once.
    mContext.mIds.Reserve(mContext.mIds.SourcesOf(pDocument).size() + 16);

    bool lResult = WriteSections(pDocument);
    WritePassword();
    if (lResult)
    {
        WriteObjectConnections(&pDocument);
        if (mContext.mScene && !mContext.mStatus.Error() && mContext.GetOption("Animation", true))
            WriteTakes(&pDocument);
        if (mContext.mStatus.Error())
        {
            mContext.mStatus.SetCode(EkzStatus::eFailure, kOutOfDiskSpace);
            lResult = false;
        }
    }
    if (pFile)
        mContext.mFile = lOwnFile;
    else
        mContext.mFile->ProjectCloseSection();
    return lResult;
}

bool EkzWriterEkz7_Impl::WriteSections(EkzDocument& pDocument)
{
    // External objects are collapsed by the references section, which has none to name yet.
    if (!WriteEkzHeader(pDocument) || !WriteDocumentsSection(pDocument) || !WriteReferenceSection(pDocument))
        return false;
    WriteObjectDefinition(&pDocument);
    if (mContext.mStatus.Error())
    {
        mContext.mStatus.SetCode(EkzStatus::eFailure, kOutOfDiskSpace);
        return false;
    }
    WriteObjectsSection(&pDocument);
    if (mContext.mStatus.Error())
    {
        // A record that refused its object says which; other failures are the disk's.
        if (!mContext.mKeepStatus)
            mContext.mStatus.SetCode(EkzStatus::eFailure, kOutOfDiskSpace);
        return false;
    }
    return !mContext.mProgress.mCancelled;
}

bool EkzWriterEkz7_Impl::WriteEkzHeader(EkzDocument& pDocument)
{
    if (!mContext.mFile->ProjectWrite_BeginFileHeader())
    {
        if (mContext.mStatus.Error())
            mContext.mStatus.SetCode(EkzStatus::eFailure, "File is corrupted (or invalid)");
        return false;
    }
    // Only what the file layer writes itself: no camera resolution of the exporter's.
    EkzIOFileHeaderInfo lInfo;
    lInfo.mDefaultRenderResolution.mIsOK = false;
    mContext.mFile->ProjectWrite_BeginExtendedHeader();
    mContext.mFile->ProjectWrite_WriteExtendedHeader(&lInfo);
    if (EkzDocumentInfo* lDocumentInfo = pDocument.GetDocumentInfo())
        WriteDocumentInfo(*lDocumentInfo);
    mContext.mFile->ProjectWrite_EndExtendedHeader();
    mContext.mFile->ProjectWrite_EndFileHeader();

    int lMajor = 0, lMinor = 0, lRevision = 0;
    EkzIO::ProjectConvertVersionNumber(mContext.mFile->ProjectGetSectionVersion(0), lMajor, lMinor,
                                       lRevision);
    if (lMinor > 0 || lRevision > 0)
        EkzGlobalSettingsRecord::WriteOf(mContext, pDocument);
    if (mContext.mStatus.Error())
    {
        // A reason the file layer gave (an encryption it cannot do) is kept.
        if (!*mContext.mStatus.GetErrorString())
            mContext.mStatus.SetCode(EkzStatus::eFailure, "File is corrupted (or invalid)");
        return false;
    }
    return true;
}

bool EkzWriterEkz7_Impl::WriteDocumentsSection(EkzDocument& pDocument)
{
    EkzArray<EkzDocument*> lDocuments;
    EkzWriteIds::CollectDocumentHiearchy(lDocuments, pDocument);
    WriteSectionComments(" Documents Description");
    mContext.mFile->FieldWriteBegin("Documents");
    mContext.mFile->FieldWriteBlockBegin();
    mContext.mFile->FieldWriteI("Count", lDocuments.GetCount());
    bool lResult = true;
    for (int i = 0; i < lDocuments.GetCount() && lResult; ++i)
        lResult = WriteDocumentDescription(*lDocuments[i], i > 0);
    mContext.mFile->FieldWriteBlockEnd();
    mContext.mFile->FieldWriteEnd();
    if (mContext.mStatus.Error())
    {
        mContext.mStatus.SetCode(EkzStatus::eFailure, kOutOfDiskSpace);
        return false;
    }
    return lResult;
}

bool EkzWriterEkz7_Impl::WriteDocumentDescription(EkzDocument& pDocument, bool pWithSceneInfo)
{
    mContext.mFile->FieldWriteBegin("Document");
    mContext.mFile->FieldWriteLL(mContext.GetObjectId(&pDocument));
    mContext.mFile->FieldWriteS(pDocument.GetName());
    mContext.mFile->FieldWriteS(pDocument.GetRuntimeClassId().GetEkzFileTypeName(true));
    mContext.mFile->FieldWriteBlockBegin();
    mContext.WriteObjectProperties(pDocument);
    if (pDocument.Is<EkzScene>())
        mContext.mFile->FieldWriteLL("RootNode",
                                     mContext.GetObjectId(static_cast<EkzScene&>(pDocument).GetRootNode()));
    if (pWithSceneInfo)
        if (EkzDocumentInfo* lInfo = pDocument.GetDocumentInfo())
            WriteDocumentInfo(*lInfo);
    mContext.mFile->FieldWriteBlockEnd();
    mContext.mFile->FieldWriteEnd();
    return !mContext.mStatus.Error();
}

void EkzWriterEkz7_Impl::WriteDocumentInfo(EkzDocumentInfo& pInfo)
{
    mContext.mFile->FieldWriteBegin("SceneInfo");
    mContext.mFile->FieldWriteS("SceneInfo::GlobalInfo");
    mContext.mFile->FieldWriteS("UserData");
    mContext.mFile->FieldWriteBlockBegin();
    mContext.mFile->FieldWriteS("Type", "UserData");
    mContext.mFile->FieldWriteI("Version", 100);
    WriteThumbnail(pInfo.GetSceneThumbnail());
    mContext.mFile->FieldWriteBegin("MetaData");
    mContext.mFile->FieldWriteBlockBegin();
    mContext.mFile->FieldWriteI("Version", 100);
    mContext.mFile->FieldWriteS("Title", pInfo.mTitle);
    mContext.mFile->FieldWriteS("Subject", pInfo.mSubject);
    mContext.mFile->FieldWriteS("Author", pInfo.mAuthor);
    mContext.mFile->FieldWriteS("Keywords", pInfo.mKeywords);
    mContext.mFile->FieldWriteS("Revision", pInfo.mRevision);
    mContext.mFile->FieldWriteS("Comment", pInfo.mComment);
    mContext.mFile->FieldWriteBlockEnd();
    mContext.mFile->FieldWriteEnd();
    mContext.WriteObjectProperties(pInfo);
    mContext.mFile->FieldWriteBlockEnd();
    mContext.mFile->FieldWriteEnd();
}

bool EkzWriterEkz7_Impl::WriteThumbnail(EkzThumbnail* pThumbnail)
{
    if (!pThumbnail || pThumbnail->GetSize() == EkzThumbnail::eNotSet)
        return true;
    const EkzLongLong lBytes = pThumbnail->GetSizeInBytes();
    const EkzUChar* lImage = pThumbnail->GetThumbnailImage();
    mContext.mFile->FieldWriteBegin("Thumbnail");
    mContext.mFile->FieldWriteBlockBegin();
    mContext.mFile->FieldWriteI("Version", 100);
    mContext.mFile->FieldWriteI("Format", static_cast<int>(pThumbnail->GetDataFormat()));
    mContext.mFile->FieldWriteI("Size", static_cast<int>(pThumbnail->GetSize()));
    mContext.mFile->FieldWriteI("ImageEncoding", 0);
    mContext.mFile->FieldWriteBegin("ImageData");
    if (lImage && lBytes > 0 && lBytes <= 0x7FFFFFFF)
        mContext.mFile->FieldWriteArrayBytes(static_cast<int>(lBytes), lImage);
    else
        mContext.mFile->FieldWriteArrayBytes(0, nullptr);
    mContext.mFile->FieldWriteEnd();
    mContext.WriteObjectProperties(*pThumbnail);
    mContext.mFile->FieldWriteBlockEnd();
    mContext.mFile->FieldWriteEnd();
    return !mContext.mStatus.Error();
}

void EkzWriterEkz7_Impl::WritePassword()
{
    if (!mContext.GetOption("Password_Enable", true))
        return;
    const EkzString lPassword = mContext.GetOption("Password", "");
    if (!lPassword.IsEmpty())
        mContext.mFile->WritePassword(lPassword.Buffer());
}

bool EkzWriterEkz7_Impl::WriteReferenceSection(EkzDocument&)
{
    // No external objects are written yet: the section is there, and empty.
    mContext.mFile->FieldWriteBegin("References");
    mContext.mFile->FieldWriteBlockBegin();
    mContext.mFile->FieldWriteBlockEnd();
    mContext.mFile->FieldWriteEnd();
    return !mContext.mStatus.Error();
}

// ---------------------------------------------------------------------------------------------
// The public writer

EkzWriterEkz7::EkzWriterEkz7(EkzManager& pManager, EkzExporter& pExporter, int pID, EkzStatus& pStatus)
    : EkzWriter(pManager, pID, pStatus),
      mImpl(EkzNew<EkzWriterEkz7_Impl>(*this, pManager, pExporter, pStatus))
{
    SetIOSettings(pExporter.GetIOSettings());
}

EkzWriterEkz7::EkzWriterEkz7(EkzManager& pManager, EkzExporter& pExporter, EExportMode pMode, int pID,
                             EkzStatus& pStatus)
    : EkzWriterEkz7(pManager, pExporter, pID, pStatus)
{
    SetExportMode(pMode);
}

EkzWriterEkz7::~EkzWriterEkz7()
{
    if (IsFileOpen())
        FileClose();
    EkzDelete(mImpl);
}

void EkzWriterEkz7::SetExportMode(EExportMode pMode)
{
    mImpl->mExportMode = pMode;
}

EkzWriterEkz7::EExportMode EkzWriterEkz7::GetExportMode() const
{
    return mImpl->mExportMode;
}

EkzIO* EkzWriterEkz7::GetFile() const
{
    return mImpl->mContext.mFile;
}

void EkzWriterEkz7::PrepareFile(int& pFileVersion)
{
    const int lTarget = mImpl->mContext.ExportTarget();
    bool lLarge = true;
    pFileVersion = FileVersionOf(lTarget, lLarge);
    if (lTarget == -1)
        mFileVersion = "EKZ202000";
    const EkzIO::BinaryType lType = lLarge ? EkzIO::BinaryLarge : EkzIO::BinaryNormal;
    if (mImpl->mContext.mFile && mImpl->mContext.mFile->GetBinaryType() != lType)
    {
        // A file of the other record form could not be read back as this version.
        if (mImpl->mContext.mFile->GetTopStream())
            mImpl->mContext.mFile->ProjectClose();
        EkzDelete(mImpl->mContext.mFile);
        mImpl->mContext.mFile = nullptr;
    }
    if (!mImpl->mContext.mFile)
    {
        mImpl->mContext.mFile = EkzIO::Create(lType, mStatus);
        const int lCache = mIOSettings ? mIOSettings->GetIntProp("Export|AdvOptGrp|Cache|CacheSize", 8) : 8;
        mImpl->mContext.mFile->CacheSize(static_cast<unsigned int>(lCache < 0 ? 0 : lCache));
    }
    mImpl->mContext.mFile->Ekz7Support(true);
    if (mImpl->mEmbeddedFileCallback)
        mImpl->mContext.mFile->SetEmbeddedFileCallback(mImpl->mEmbeddedFileCallback);
}

bool EkzWriterEkz7::FileCreate(const char* pFileName)
{
    int lVersion = 0;
    PrepareFile(lVersion);
    const EkzString lPath =
        EkzPathUtils::Bind(EkzGetCurrentWorkPath().Buffer(), pFileName ? pFileName : "", true);
    const bool lBinary = mImpl->mExportMode != eASCII;
    return mImpl->mContext.mFile->ProjectCreateEmpty(pFileName && *pFileName ? lPath.Buffer() : "", this,
                                                     lVersion, lBinary, mImpl->mExportMode == eENCRYPTED);
}

bool EkzWriterEkz7::FileCreate(EkzStream* pStream, void* pStreamData)
{
    int lVersion = 0;
    PrepareFile(lVersion);
    const bool lBinary = mImpl->mExportMode != eASCII;
    return mImpl->mContext.mFile->ProjectCreateEmpty(pStream, pStreamData, this, lVersion, lBinary,
                                                     mImpl->mExportMode == eENCRYPTED);
}

bool EkzWriterEkz7::FileClose()
{
    if (!mImpl->mContext.mFile)
    {
        mStatus.SetCode(EkzStatus::eFailure, "File not opened");
        return false;
    }
    const bool lResult = mImpl->mContext.mFile->ProjectClose();
    EkzDelete(mImpl->mContext.mFile);
    mImpl->mContext.mFile = nullptr;
    return lResult;
}

bool EkzWriterEkz7::IsFileOpen()
{
    return mImpl->mContext.mFile != nullptr;
}

void EkzWriterEkz7::GetWriteOptions()
{
    if (!mIOSettings)
        return;
    // Embedding stays the caller's choice.
    mIOSettings->SetBoolProp(OptionPath("COLLAPSE EXTERNALS").Buffer(), true);
    mIOSettings->SetBoolProp(OptionPath("Compress_Arrays").Buffer(), true);
    EkzProperty lSkipped = mIOSettings->GetProperty(OptionPath("Embedded_Skipped_Properties").Buffer());
    if (!lSkipped.IsValid())
        return;
    lSkipped.DestroyChildren();
    for (int i = 0; i < 3; ++i)
    {
        char lName[16];
        std::snprintf(lName, sizeof(lName), "#%d", i);
        EkzProperty lChild = EkzProperty::Create(lSkipped, EkzStringDT, lName, "", false);
        const EkzString lValue(kSkippedProperties[i]);
        lChild.Set(&lValue, eEkzString);
    }
}

bool EkzWriterEkz7::Write(EkzDocument* pDocument)
{
    if (!pDocument)
    {
        mStatus.SetCode(EkzStatus::eFailure, "Invalid document handle");
        return false;
    }
    if (mStatus.Error())
        return false;
    EkzScopedNumericLocale lLocale;
    EkzScene* lScene = pDocument->Is<EkzScene>() ? static_cast<EkzScene*>(pDocument) : nullptr;
    mImpl->mContext.mScene = lScene;
    mImpl->mContext.mDocument = pDocument;
    mManager.EmitPluginsEvent(EkzEventPreExport(pDocument));
    if (lScene)
    {
        PreprocessScene(*lScene);
        PluginsWriteBegin(*lScene);
    }
    const bool lResult = Write(pDocument, nullptr);
    if (lScene)
    {
        PluginsWriteEnd(*lScene);
        PostprocessScene(*lScene);
    }
    mManager.EmitPluginsEvent(EkzEventPostExport(pDocument));
    mImpl->mContext.mScene = nullptr;
    mImpl->mContext.mDocument = nullptr;
    return lResult;
}

bool EkzWriterEkz7::Write(EkzDocument* pDocument, EkzIO* pFile)
{
    if (!pDocument)
    {
        mStatus.SetCode(EkzStatus::eFailure, "Invalid document handle");
        return false;
    }
    return mImpl->Write(*pDocument, pFile);
}

bool EkzWriterEkz7::PreprocessScene(EkzScene& pScene)
{
    mImpl->PreprocessScene(pScene, mImpl->mContext.ExportTarget());
    return true;
}

bool EkzWriterEkz7::PostprocessScene(EkzScene& pScene)
{
    mImpl->PostprocessScene(pScene);
    return true;
}

void EkzWriterEkz7::PluginWriteParameters(EkzObject& pParams)
{
    if (mImpl->mContext.mFile)
        mImpl->mContext.WriteObjectPropertiesAndFlags(pParams);
}

void EkzWriterEkz7::SetProgressHandler(EkzProgress* pProgress)
{
    mImpl->mContext.mProgress.mHandler = pProgress;
}

void EkzWriterEkz7::SetEmbeddedFileCallback(EkzEmbeddedFileCallback* pCallback)
{
    mImpl->mEmbeddedFileCallback = pCallback;
    if (mImpl->mContext.mFile)
        mImpl->mContext.mFile->SetEmbeddedFileCallback(pCallback);
}

bool EkzWriterEkz7::SupportsStreams() const
{
    return true;
}
