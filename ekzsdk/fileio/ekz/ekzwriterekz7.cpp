#include "ekzsdk/fileio/ekz/ekzwriterekz7.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzevent.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzpropertyrecords.h"
#include "ekzsdk/fileio/ekz/ekzscopedlocale.h"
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
    : mFile(nullptr), mManager(pManager), mStatus(pStatus), mExporter(pExporter), mWriter(pWriter),
      mExportMode(EkzWriterEkz7::eBINARY), mIOSettings(pExporter.GetIOSettings()), mScene(nullptr),
      mDocument(nullptr), mProgress(nullptr), mEmbeddedFileCallback(nullptr), mDefinitionsPass(true),
      mCancelled(false), mNextObjectId(1)
{
}

EkzWriterEkz7_Impl::~EkzWriterEkz7_Impl()
{
    ResetBlockWriter();
    EkzDelete(mFile);
}

void EkzWriterEkz7_Impl::ResetBlockWriter()
{
    EkzDelete(mBlockWriter);
    mBlockWriter = nullptr;
}

bool EkzWriterEkz7_Impl::GetOption(const char* pName, bool pDefault) const
{
    return mIOSettings ? mIOSettings->GetBoolProp(OptionPath(pName).Buffer(), pDefault) : pDefault;
}

int EkzWriterEkz7_Impl::GetOption(const char* pName, int pDefault) const
{
    return mIOSettings ? mIOSettings->GetIntProp(OptionPath(pName).Buffer(), pDefault) : pDefault;
}

EkzString EkzWriterEkz7_Impl::GetOption(const char* pName, const char* pDefault) const
{
    return mIOSettings ? mIOSettings->GetStringProp(OptionPath(pName).Buffer(), pDefault)
                       : EkzString(pDefault);
}

bool EkzWriterEkz7_Impl::WritesModels()
{
    if (mModelOption < 0)
        mModelOption = GetOption("Model", true) ? 1 : 0;
    return mModelOption == 1;
}

int EkzWriterEkz7_Impl::ExportTarget() const
{
    return EkzFileVersionStrToInt(mWriter.GetFileExportVersion().Buffer());
}

long long EkzWriterEkz7_Impl::GetObjectId(const EkzObject* pObject)
{
    if (!pObject)
        return -1;
    if (mScene && pObject == mScene->GetRootNode())
        return 0;
    ObjectRecord& lRecord = mObjects[pObject];
    if (lRecord.mId < 0)
        lRecord.mId = mNextObjectId++;
    return lRecord.mId;
}

void EkzWriterEkz7_Impl::SetCompressionOptions()
{
    mFile->CompressArrays(GetOption("Compress_Arrays", true));
    mFile->CompressMinimumSize(GetOption("Compress_Minsize", 1024));
    mFile->CompressLevel(GetOption("Compress_Level", 1));
}

void EkzWriterEkz7_Impl::WriteSectionComments(const char* pTitle)
{
    mFile->WriteComments("");
    mFile->WriteComments(pTitle);
    mFile->WriteComments(EkzString('-', 66).Buffer());
    mFile->WriteComments("");
}

bool EkzWriterEkz7_Impl::WriteObjectProperties(EkzObject& pObject)
{
    const KTypeDefinitionInfo* lInfo =
        mTypeDefinitions.GetDefinitionFromName(pObject.GetRuntimeClassId().GetEkzFileTypeName(true));
    ObjectRecord& lRecord = mObjects[&pObject];
    lRecord.mBlockOf = mWriteCount;
    std::vector<int>& lConnected = lRecord.mConnected;
    lConnected.clear();
    if (mBlockWriter && &mBlockWriter->GetFile() != mFile)
        ResetBlockWriter();
    if (!mBlockWriter)
        mBlockWriter = EkzNew<EkzPropertyBlockWriter>(*mFile);
    mBlockWriter->Write(pObject, lInfo && lInfo->mTemplate, &lConnected);
    return true;
}

std::vector<EkzObject*> EkzWriterEkz7_Impl::SourcesOf(EkzDocument& pDocument, const EkzClassId& pClassId)
{
    const std::vector<EkzObject*>& lSources = SourcesOf(pDocument);
    auto lFound = mDocumentClasses.find(&pDocument);
    if (lFound == mDocumentClasses.end())
    {
        // Few classes, many objects: each pass then tests classes, not objects.
        std::vector<ClassBucket>& lBuckets = mDocumentClasses[&pDocument];
        for (size_t i = 0; i < lSources.size(); ++i)
        {
            const EkzClassId lClass = lSources[i]->GetClassId();
            ClassBucket* lBucket = nullptr;
            for (ClassBucket& lAt : lBuckets)
                if (lAt.mClassId == lClass)
                    lBucket = &lAt;
            if (!lBucket)
            {
                lBuckets.push_back(ClassBucket{lClass, {}});
                lBucket = &lBuckets.back();
            }
            lBucket->mIndices.push_back(static_cast<int>(i));
        }
        lFound = mDocumentClasses.find(&pDocument);
    }
    std::vector<int> lIndices;
    int lMatching = 0;
    for (const ClassBucket& lBucket : lFound->second)
        if (lBucket.mClassId.Is(pClassId))
        {
            lIndices.insert(lIndices.end(), lBucket.mIndices.begin(), lBucket.mIndices.end());
            ++lMatching;
        }
    if (lMatching > 1)
        std::sort(lIndices.begin(), lIndices.end());
    std::vector<EkzObject*> lObjects;
    lObjects.reserve(lIndices.size());
    for (int lIndex : lIndices)
        lObjects.push_back(lSources[static_cast<size_t>(lIndex)]);
    return lObjects;
}

EkzDocument* EkzWriterEkz7_Impl::DocumentOf(const EkzObject& pObject)
{
    if (!mMembershipBuilt && mDocument)
    {
        mMembershipBuilt = true;
        EkzArray<EkzDocument*> lDocuments;
        CollectDocumentHiearchy(lDocuments, *mDocument);
        size_t lMembers = 0;
        for (int d = 0; d < lDocuments.GetCount(); ++d)
            lMembers += SourcesOf(*lDocuments[d]).size();
        mObjects.reserve(mObjects.size() + lMembers);
        for (int d = 0; d < lDocuments.GetCount(); ++d)
            for (EkzObject* lObject : SourcesOf(*lDocuments[d]))
            {
                ObjectRecord& lRecord = mObjects[lObject];
                if (lRecord.mMemberOf != mWriteCount)
                {
                    lRecord.mMemberOf = mWriteCount;
                    lRecord.mDocument = lDocuments[d];
                }
                else
                    lRecord.mDocument = nullptr;
            }
    }
    auto lFound = mObjects.find(&pObject);
    if (lFound != mObjects.end() && lFound->second.mMemberOf == mWriteCount && lFound->second.mDocument)
        return lFound->second.mDocument;
    return pObject.GetDocument();
}

const std::vector<EkzObject*>& EkzWriterEkz7_Impl::SourcesOf(EkzDocument& pDocument)
{
    auto lFound = mDocumentSources.find(&pDocument);
    if (lFound != mDocumentSources.end())
        return lFound->second;
    EkzArray<EkzObject*> lSources;
    pDocument.RootProperty.AppendSrcObjects(EkzCriteria::ObjectType(EkzObject::ClassId), lSources);
    std::vector<EkzObject*>& lList = mDocumentSources[&pDocument];
    lList.assign(lSources.GetArray(), lSources.GetArray() + lSources.GetCount());
    return lList;
}

bool EkzWriterEkz7_Impl::WriteObjectPropertiesAndFlags(EkzObject& pObject)
{
    if (mProgress && !mDefinitionsPass)
    {
        mProgress->Update(1.0f, pObject.GetName());
        mCancelled = mProgress->IsCanceled();
    }
    return WriteObjectProperties(pObject);
}

bool EkzWriterEkz7_Impl::Write(EkzDocument& pDocument, EkzIO* pFile)
{
    mScene = pDocument.Is<EkzScene>() ? static_cast<EkzScene*>(&pDocument) : nullptr;
    mDocument = &pDocument;
    mDocumentSources.clear();
    mDocumentClasses.clear();
    ++mWriteCount;
    mMembershipBuilt = false;
    mModelOption = -1;
    ResetBlockWriter();
    mKeepStatus = false;
    EkzIO* lOwnFile = mFile;
    if (pFile)
        mFile = pFile;
    else if (!mFile)
    {
        mStatus.SetCode(EkzStatus::eFailure, "File not created");
        return false;
    }
    SetCompressionOptions();
    // Every member is named at least once.
    mObjects.reserve(SourcesOf(pDocument).size() + 16);

    bool lResult = WriteSections(pDocument);
    WritePassword();
    if (lResult)
    {
        WriteObjectConnections(&pDocument);
        if (mScene && !mStatus.Error() && GetOption("Animation", true))
            WriteTakes(&pDocument);
        if (mStatus.Error())
        {
            mStatus.SetCode(EkzStatus::eFailure, kOutOfDiskSpace);
            lResult = false;
        }
    }
    if (pFile)
        mFile = lOwnFile;
    else
        mFile->ProjectCloseSection();
    return lResult;
}

bool EkzWriterEkz7_Impl::WriteSections(EkzDocument& pDocument)
{
    // External objects are collapsed by the references section, which has none to name yet.
    if (!WriteEkzHeader(pDocument) || !WriteDocumentsSection(pDocument) || !WriteReferenceSection(pDocument))
        return false;
    WriteObjectDefinition(&pDocument);
    if (mStatus.Error())
    {
        mStatus.SetCode(EkzStatus::eFailure, kOutOfDiskSpace);
        return false;
    }
    WriteObjectsSection(&pDocument);
    if (mStatus.Error())
    {
        // A record that refused its object says which; other failures are the disk's.
        if (!mKeepStatus)
            mStatus.SetCode(EkzStatus::eFailure, kOutOfDiskSpace);
        return false;
    }
    return !mCancelled;
}

bool EkzWriterEkz7_Impl::WriteEkzHeader(EkzDocument& pDocument)
{
    if (!mFile->ProjectWrite_BeginFileHeader())
    {
        if (mStatus.Error())
            mStatus.SetCode(EkzStatus::eFailure, "File is corrupted (or invalid)");
        return false;
    }
    // Only what the file layer writes itself: no camera resolution of the exporter's.
    EkzIOFileHeaderInfo lInfo;
    lInfo.mDefaultRenderResolution.mIsOK = false;
    mFile->ProjectWrite_BeginExtendedHeader();
    mFile->ProjectWrite_WriteExtendedHeader(&lInfo);
    if (EkzDocumentInfo* lDocumentInfo = pDocument.GetDocumentInfo())
        WriteDocumentInfo(*lDocumentInfo);
    mFile->ProjectWrite_EndExtendedHeader();
    mFile->ProjectWrite_EndFileHeader();

    int lMajor = 0, lMinor = 0, lRevision = 0;
    EkzIO::ProjectConvertVersionNumber(mFile->ProjectGetSectionVersion(0), lMajor, lMinor, lRevision);
    if (lMinor > 0 || lRevision > 0)
        WriteGlobalSettings(pDocument);
    if (mStatus.Error())
    {
        // A reason the file layer gave (an encryption it cannot do) is kept.
        if (!*mStatus.GetErrorString())
            mStatus.SetCode(EkzStatus::eFailure, "File is corrupted (or invalid)");
        return false;
    }
    return true;
}

void EkzWriterEkz7_Impl::WriteGlobalSettings(EkzDocument& pDocument)
{
    if (pDocument.Is<EkzScene>())
        WriteGlobalSettings(static_cast<EkzScene&>(pDocument).GetGlobalSettings());
}

void EkzWriterEkz7_Impl::WriteGlobalSettings(EkzGlobalSettings& pSettings)
{
    mFile->FieldWriteBegin("GlobalSettings");
    mFile->FieldWriteBlockBegin();
    mFile->FieldWriteI("Version", 1000);
    WriteObjectProperties(pSettings);
    mFile->FieldWriteBlockEnd();
    mFile->FieldWriteEnd();
}

void EkzWriterEkz7_Impl::CollectDocumentHiearchy(EkzArray<EkzDocument*>& pDocuments, EkzDocument& pDocument)
{
    if (pDocuments.Find(&pDocument) >= 0)
        return;
    pDocuments.Add(&pDocument);
    EkzArray<EkzObject*> lSources;
    pDocument.RootProperty.AppendSrcObjects(EkzCriteria::ObjectType(EkzDocument::ClassId), lSources);
    for (int i = 0; i < lSources.GetCount(); ++i)
        CollectDocumentHiearchy(pDocuments, *static_cast<EkzDocument*>(lSources[i]));
}

bool EkzWriterEkz7_Impl::WriteDocumentsSection(EkzDocument& pDocument)
{
    EkzArray<EkzDocument*> lDocuments;
    CollectDocumentHiearchy(lDocuments, pDocument);
    WriteSectionComments(" Documents Description");
    mFile->FieldWriteBegin("Documents");
    mFile->FieldWriteBlockBegin();
    mFile->FieldWriteI("Count", lDocuments.GetCount());
    bool lResult = true;
    for (int i = 0; i < lDocuments.GetCount() && lResult; ++i)
        lResult = WriteDocumentDescription(*lDocuments[i], i > 0);
    mFile->FieldWriteBlockEnd();
    mFile->FieldWriteEnd();
    if (mStatus.Error())
    {
        mStatus.SetCode(EkzStatus::eFailure, kOutOfDiskSpace);
        return false;
    }
    return lResult;
}

bool EkzWriterEkz7_Impl::WriteDocumentDescription(EkzDocument& pDocument, bool pWithSceneInfo)
{
    mFile->FieldWriteBegin("Document");
    mFile->FieldWriteLL(GetObjectId(&pDocument));
    mFile->FieldWriteS(pDocument.GetName());
    mFile->FieldWriteS(pDocument.GetRuntimeClassId().GetEkzFileTypeName(true));
    mFile->FieldWriteBlockBegin();
    WriteObjectProperties(pDocument);
    if (pDocument.Is<EkzScene>())
        mFile->FieldWriteLL("RootNode", GetObjectId(static_cast<EkzScene&>(pDocument).GetRootNode()));
    if (pWithSceneInfo)
        if (EkzDocumentInfo* lInfo = pDocument.GetDocumentInfo())
            WriteDocumentInfo(*lInfo);
    mFile->FieldWriteBlockEnd();
    mFile->FieldWriteEnd();
    return !mStatus.Error();
}

void EkzWriterEkz7_Impl::WriteDocumentInfo(EkzDocumentInfo& pInfo)
{
    mFile->FieldWriteBegin("SceneInfo");
    mFile->FieldWriteS("SceneInfo::GlobalInfo");
    mFile->FieldWriteS("UserData");
    mFile->FieldWriteBlockBegin();
    mFile->FieldWriteS("Type", "UserData");
    mFile->FieldWriteI("Version", 100);
    WriteThumbnail(pInfo.GetSceneThumbnail());
    mFile->FieldWriteBegin("MetaData");
    mFile->FieldWriteBlockBegin();
    mFile->FieldWriteI("Version", 100);
    mFile->FieldWriteS("Title", pInfo.mTitle);
    mFile->FieldWriteS("Subject", pInfo.mSubject);
    mFile->FieldWriteS("Author", pInfo.mAuthor);
    mFile->FieldWriteS("Keywords", pInfo.mKeywords);
    mFile->FieldWriteS("Revision", pInfo.mRevision);
    mFile->FieldWriteS("Comment", pInfo.mComment);
    mFile->FieldWriteBlockEnd();
    mFile->FieldWriteEnd();
    WriteObjectProperties(pInfo);
    mFile->FieldWriteBlockEnd();
    mFile->FieldWriteEnd();
}

bool EkzWriterEkz7_Impl::WriteThumbnail(EkzThumbnail* pThumbnail)
{
    if (!pThumbnail || pThumbnail->GetSize() == EkzThumbnail::eNotSet)
        return true;
    const EkzLongLong lBytes = pThumbnail->GetSizeInBytes();
    const EkzUChar* lImage = pThumbnail->GetThumbnailImage();
    mFile->FieldWriteBegin("Thumbnail");
    mFile->FieldWriteBlockBegin();
    mFile->FieldWriteI("Version", 100);
    mFile->FieldWriteI("Format", static_cast<int>(pThumbnail->GetDataFormat()));
    mFile->FieldWriteI("Size", static_cast<int>(pThumbnail->GetSize()));
    mFile->FieldWriteI("ImageEncoding", 0);
    mFile->FieldWriteBegin("ImageData");
    if (lImage && lBytes > 0 && lBytes <= 0x7FFFFFFF)
        mFile->FieldWriteArrayBytes(static_cast<int>(lBytes), lImage);
    else
        mFile->FieldWriteArrayBytes(0, nullptr);
    mFile->FieldWriteEnd();
    WriteObjectProperties(*pThumbnail);
    mFile->FieldWriteBlockEnd();
    mFile->FieldWriteEnd();
    return !mStatus.Error();
}

void EkzWriterEkz7_Impl::WritePassword()
{
    if (!GetOption("Password_Enable", true))
        return;
    const EkzString lPassword = GetOption("Password", "");
    if (!lPassword.IsEmpty())
        mFile->WritePassword(lPassword.Buffer());
}

bool EkzWriterEkz7_Impl::WriteReferenceSection(EkzDocument&)
{
    // No external objects are written yet: the section is there, and empty.
    mFile->FieldWriteBegin("References");
    mFile->FieldWriteBlockBegin();
    mFile->FieldWriteBlockEnd();
    mFile->FieldWriteEnd();
    return !mStatus.Error();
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
    return mImpl->mFile;
}

void EkzWriterEkz7::PrepareFile(int& pFileVersion)
{
    const int lTarget = mImpl->ExportTarget();
    bool lLarge = true;
    pFileVersion = FileVersionOf(lTarget, lLarge);
    if (lTarget == -1)
        mFileVersion = "EKZ202000";
    const EkzIO::BinaryType lType = lLarge ? EkzIO::BinaryLarge : EkzIO::BinaryNormal;
    if (mImpl->mFile && mImpl->mFile->GetBinaryType() != lType)
    {
        // A file of the other record form could not be read back as this version.
        if (mImpl->mFile->GetTopStream())
            mImpl->mFile->ProjectClose();
        EkzDelete(mImpl->mFile);
        mImpl->mFile = nullptr;
    }
    if (!mImpl->mFile)
    {
        mImpl->mFile = EkzIO::Create(lType, mStatus);
        const int lCache = mIOSettings ? mIOSettings->GetIntProp("Export|AdvOptGrp|Cache|CacheSize", 8) : 8;
        mImpl->mFile->CacheSize(static_cast<unsigned int>(lCache < 0 ? 0 : lCache));
    }
    mImpl->mFile->Ekz7Support(true);
    if (mImpl->mEmbeddedFileCallback)
        mImpl->mFile->SetEmbeddedFileCallback(mImpl->mEmbeddedFileCallback);
}

bool EkzWriterEkz7::FileCreate(const char* pFileName)
{
    int lVersion = 0;
    PrepareFile(lVersion);
    const EkzString lPath =
        EkzPathUtils::Bind(EkzGetCurrentWorkPath().Buffer(), pFileName ? pFileName : "", true);
    const bool lBinary = mImpl->mExportMode != eASCII;
    return mImpl->mFile->ProjectCreateEmpty(pFileName && *pFileName ? lPath.Buffer() : "", this, lVersion,
                                            lBinary, mImpl->mExportMode == eENCRYPTED);
}

bool EkzWriterEkz7::FileCreate(EkzStream* pStream, void* pStreamData)
{
    int lVersion = 0;
    PrepareFile(lVersion);
    const bool lBinary = mImpl->mExportMode != eASCII;
    return mImpl->mFile->ProjectCreateEmpty(pStream, pStreamData, this, lVersion, lBinary,
                                            mImpl->mExportMode == eENCRYPTED);
}

bool EkzWriterEkz7::FileClose()
{
    if (!mImpl->mFile)
    {
        mStatus.SetCode(EkzStatus::eFailure, "File not opened");
        return false;
    }
    const bool lResult = mImpl->mFile->ProjectClose();
    EkzDelete(mImpl->mFile);
    mImpl->mFile = nullptr;
    return lResult;
}

bool EkzWriterEkz7::IsFileOpen()
{
    return mImpl->mFile != nullptr;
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
    mImpl->mScene = lScene;
    mImpl->mDocument = pDocument;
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
    mImpl->mScene = nullptr;
    mImpl->mDocument = nullptr;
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
    mImpl->PreprocessScene(pScene, mImpl->ExportTarget());
    return true;
}

bool EkzWriterEkz7::PostprocessScene(EkzScene& pScene)
{
    mImpl->PostprocessScene(pScene);
    return true;
}

void EkzWriterEkz7::PluginWriteParameters(EkzObject& pParams)
{
    if (mImpl->mFile)
        mImpl->WriteObjectPropertiesAndFlags(pParams);
}

void EkzWriterEkz7::SetProgressHandler(EkzProgress* pProgress)
{
    mImpl->mProgress = pProgress;
}

void EkzWriterEkz7::SetEmbeddedFileCallback(EkzEmbeddedFileCallback* pCallback)
{
    mImpl->mEmbeddedFileCallback = pCallback;
    if (mImpl->mFile)
        mImpl->mFile->SetEmbeddedFileCallback(pCallback);
}

bool EkzWriterEkz7::SupportsStreams() const
{
    return true;
}
