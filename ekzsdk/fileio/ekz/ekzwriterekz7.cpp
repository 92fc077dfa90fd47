/*
 * Writes a document as a version-7 file, in binary, encrypted or ASCII form, to a path or a
 * stream. FileCreate comes first: it settles the file version and record form and makes the file
 * object that the later calls use through the shared context. Write then prepares a scene, sends
 * the plug-in events and has the implementation object write the sections in order: header,
 * document, references, definitions, objects, connections and takes. Failures are recorded in the
 * shared status, and a status already in error stops the public Write at once. FileClose ends the
 * file and discards its object.
 */
#include "ekzsdk/fileio/ekz/ekzwriterekz7.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzevent.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzpropertyrecords.h"
#include "ekzsdk/fileio/ekz/ekzscopedlocale.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordtake.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordconnections.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddefinitions.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddocument.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordreferences.h"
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
// GetWriteOptions turns these into child properties with a fixed count of three, so a further name
// needs that count raised.
const char* const kSkippedProperties[] = {"thumbnail", "DescAbsoluteURL", "DescRelativeURL"};

EkzString OptionPath(const char* pName)
{
    return EkzString(kOptionRoot) + pName;
}

// The file version and record form of a target version value.
int FileVersionOf(int pTarget, bool& pLarge)
{
    pLarge = false;
    // For example, 201400 gives 7400 with normal records, while 201600 and 201800 both give 7500
    // with large ones. Any value not listed, including -1, gets 7700 and large records.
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
    : mContext(pWriter, pManager, pStatus, pExporter.GetIOSettings()), mPreparation(mContext),
      mExportMode(EkzWriterEkz7::eBINARY), mEmbeddedFileCallback(nullptr)
{
}

EkzWriterEkz7_Impl::~EkzWriterEkz7_Impl()
{
    // The block writer is reset while the file still exists, and only then is the file deleted.
    mContext.ResetBlockWriter();
    EkzDelete(mContext.mFile);
}

// Needs mFile to be set. It runs at each write, so options changed after FileCreate still count.
// By default arrays are compressed, with a minimum size of 1024 and level 1.
void EkzWriterEkz7_Impl::SetCompressionOptions()
{
    mContext.mFile->CompressArrays(mContext.GetOption("Compress_Arrays", true));
    mContext.mFile->CompressMinimumSize(mContext.GetOption("Compress_Minsize", 1024));
    mContext.mFile->CompressLevel(mContext.GetOption("Compress_Level", 1));
}

bool EkzWriterEkz7_Impl::Write(EkzDocument& pDocument, EkzIO* pFile)
{
    mContext.BeginWrite(pDocument);
    // A file passed in by the caller takes the place of the writer's own for this call only. The
    // own one, which may be null, is put back at the end, and the caller's section is not closed
    // here.
    EkzIO* lOwnFile = mContext.mFile;
    if (pFile)
        mContext.mFile = pFile;
    else if (!mContext.mFile)
    {
        mContext.mStatus.SetCode(EkzStatus::eFailure, "File not created");
        return false;
    }
    SetCompressionOptions();
    // An ASCII file cannot hold a password record: a file without the protection asked for
    // is not written.
    if (!pFile && !mContext.mFile->IsBinary() && EkzDocumentRecord::WantsPassword(mContext))
    {
        mContext.mStatus.SetCode(EkzStatus::eFailure, "An ASCII file cannot be password protected");
        // This return bypasses the closing at the end of the function, so the section is closed
        // here.
        mContext.mFile->ProjectCloseSection();
        return false;
    }
    // Every member is named at least once.
    mContext.mIds.Reserve(mContext.mIds.SourcesOf(pDocument).size() + 16);

    bool lResult = WriteSections(pDocument);
    // Comes after the sections, and is called even when they failed or were cancelled.
    EkzDocumentRecord::WritePassword(mContext);
    if (lResult)
    {
        EkzConnectionRecord::WriteSection(mContext, &pDocument);
        // Takes are written only for a scene, only while no error is recorded, and only if the
        // animation option, on by default, is set.
        if (mContext.mScene && !mContext.mStatus.Error() && mContext.GetOption("Animation", true))
            EkzTakeRecord::Write(mContext, &pDocument);
        // Neither of the two calls above returns a result, so the status is checked once for both.
        if (mContext.mStatus.Error())
        {
            mContext.mStatus.SetCode(EkzStatus::eFailure, kOutOfDiskSpace);
            lResult = false;
        }
    }
    // Reached after a failed write too, so that objects moved by the collapse go back to their
    // documents. The cached source lists described the document with those objects in it and are
    // dropped.
    if (mCollapse.GetMovedCount() > 0)
    {
        mCollapse.Restore();
        mContext.mIds.ForgetDocumentSources();
    }
    if (pFile)
        mContext.mFile = lOwnFile;
    else
        mContext.mFile->ProjectCloseSection();
    return lResult;
}

// Writes everything up to and including the objects, and stops at the first failure. It leaves
// collapsed objects where they are, since Write needs them in place for the connections.
bool EkzWriterEkz7_Impl::WriteSections(EkzDocument& pDocument)
{
    if (!EkzDocumentRecord::WriteHeader(mContext, pDocument))
        return false;
    // Objects referred to from outside the document are written with it, in mirrors of their
    // documents; Write puts them back.
    if (mContext.GetOption("COLLAPSE EXTERNALS", true))
    {
        const bool lCollapsed = mCollapse.Collapse(pDocument);
        // Dropped even if the collapse failed, because lists made earlier may no longer match the
        // document's members.
        mContext.mIds.ForgetDocumentSources();
        if (!lCollapsed)
            return false;
    }
    if (!EkzDocumentRecord::WriteSection(mContext, pDocument) ||
        !EkzReferencesRecord::Write(mContext, pDocument))
        return false;
    EkzDefinitionsRecord::Write(mContext, &pDocument);
    // The definitions record returns nothing, so its failure shows only in the status. The objects
    // section below is checked in the same way.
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
    // A cancelled export gives false without an error code being set here, and Write then leaves
    // out connections and takes.
    return !mContext.mProgress.mCancelled;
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
    // The mode lives in the implementation object, which the delegated constructor has already
    // made.
    SetExportMode(pMode);
}

EkzWriterEkz7::~EkzWriterEkz7()
{
    // FileClose works through mImpl, so it has to run before mImpl is deleted.
    if (IsFileOpen())
        FileClose();
    EkzDelete(mImpl);
}

// The mode is read when a file is created. Changing it afterwards does not alter a file that is
// already open.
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

// Picks the version for the export target and makes sure that a file object of the matching record
// form exists. An existing object of the right form is used again.
void EkzWriterEkz7::PrepareFile(int& pFileVersion)
{
    const int lTarget = mImpl->mContext.ExportTarget();
    bool lLarge = true;
    pFileVersion = FileVersionOf(lTarget, lLarge);
    // A target of -1 has no entry in the version table and gets 7700 there. The version string is
    // set here to go with it.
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
        // The default is 8, also without settings. A negative setting becomes 0 before the cast,
        // which would otherwise turn it into a huge unsigned size.
        const int lCache = mIOSettings ? mIOSettings->GetIntProp("Export|AdvOptGrp|Cache|CacheSize", 8) : 8;
        mImpl->mContext.mFile->CacheSize(static_cast<unsigned int>(lCache < 0 ? 0 : lCache));
    }
    mImpl->mContext.mFile->Ekz7Support(true);
    // The callback may have been set before there was a file, so it is kept in mImpl and passed on
    // to the file here.
    if (mImpl->mEmbeddedFileCallback)
        mImpl->mContext.mFile->SetEmbeddedFileCallback(mImpl->mEmbeddedFileCallback);
}

bool EkzWriterEkz7::FileCreate(const char* pFileName)
{
    int lVersion = 0;
    PrepareFile(lVersion);
    const EkzString lPath =
        EkzPathUtils::Bind(EkzGetCurrentWorkPath().Buffer(), pFileName ? pFileName : "", true);
    // Encrypted files are binary too, so ASCII is the only mode that turns this off.
    const bool lBinary = mImpl->mExportMode != eASCII;
    // A null or empty name is passed on as an empty string and not as the bound path, which would
    // be made from the working directory alone.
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
    // The file object is discarded even if closing failed, so IsFileOpen then gives false and the
    // next FileCreate starts with a new object.
    const bool lResult = mImpl->mContext.mFile->ProjectClose();
    EkzDelete(mImpl->mContext.mFile);
    mImpl->mContext.mFile = nullptr;
    return lResult;
}

// Tells whether a file object exists. PrepareFile makes it before the file itself is created.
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
    // The old children go first, so that calling this twice leaves three entries and not six.
    lSkipped.DestroyChildren();
    for (int i = 0; i < 3; ++i)
    {
        char lName[16];
        // The children are named "#0", "#1" and "#2", and the skipped property's name is their
        // value.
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
    // Null for a document that is not a scene. Such a document is written without scene
    // preparation and without the plug-ins' begin and end calls.
    EkzScene* lScene = pDocument->Is<EkzScene>() ? static_cast<EkzScene*>(pDocument) : nullptr;
    mImpl->mContext.mScene = lScene;
    mImpl->mContext.mDocument = pDocument;
    mManager.EmitPluginsEvent(EkzEventPreExport(pDocument));
    if (lScene)
    {
        PreprocessScene(*lScene);
        PluginsWriteBegin(*lScene);
    }
    // The result is held and not returned at once, so that the plug-ins' end call, the scene's
    // postprocessing and the closing event also follow a failed write.
    const bool lResult = Write(pDocument, nullptr);
    if (lScene)
    {
        PluginsWriteEnd(*lScene);
        PostprocessScene(*lScene);
    }
    mManager.EmitPluginsEvent(EkzEventPostExport(pDocument));
    // Cleared so that the context does not keep pointing at a document that may be gone before the
    // next write.
    mImpl->mContext.mScene = nullptr;
    mImpl->mContext.mDocument = nullptr;
    return lResult;
}

// Goes straight to the implementation, without plug-in events, scene preparation or the check of
// an earlier error. With a null file it writes to the one made by FileCreate.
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
    mImpl->mPreparation.PreprocessScene(pScene, mImpl->mContext.ExportTarget());
    return true;
}

// Counterpart of PreprocessScene on the same preparation object. The public Write calls it after
// the plug-ins' end call, in the reverse order of the start.
bool EkzWriterEkz7::PostprocessScene(EkzScene& pScene)
{
    mImpl->mPreparation.PostprocessScene(pScene);
    return true;
}

// Does nothing when there is no file, since the parameters are written straight into it.
void EkzWriterEkz7::PluginWriteParameters(EkzObject& pParams)
{
    if (mImpl->mContext.mFile)
        mImpl->mContext.WriteObjectPropertiesAndFlags(pParams);
}

void EkzWriterEkz7::SetProgressHandler(EkzProgress* pProgress)
{
    mImpl->mContext.mProgress.mHandler = pProgress;
}

// Kept for files made later, and also given at once to a file that already exists. A null callback
// reaches an existing file here, whereas PrepareFile passes on only a non-null one.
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
