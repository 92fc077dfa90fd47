// The version-6 writer: the plug-in surface, the file creation and the write driver. The
// records are the version-7 writer's, written through the same context in their version-6 form.
#include "ekzsdk/fileio/ekz/ekzwriterekz6.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzevent.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzscopedlocale.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordconnections.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddefinitions.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddocument.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordreferences.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordversion5settings.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz6impl.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekziofileheaderinfo.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzdeformer.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/geometry/ekzsubdeformer.h"

#include <cstring>
#include <vector>

namespace
{
// Stamped into the header info of each created file; PostprocessScene also uses it in place of a
// target value that is zero or negative.
const int kFileVersion = 6100;
const char* const kDefaultTarget = "EKZ201000";
// The one target that makes Write switch on both mProperties70 and mTemplates; any other target
// switches both off.
const char* const kTemplateTarget = "EKZ200900v7";
// The target version value of "EKZ201000".
const int kLatestTargetValue = 201000;
const char* const kOutOfDiskSpace = "Out of disk space";
// SectionSucceeded compares the status text with this to tell a bare error code from one that came
// with a reason.
const char* const kNoReason = "Unknown error";
} // namespace

// ---------------------------------------------------------------------------------------------
// The implementation object

EkzWriterEkz6_Impl::EkzWriterEkz6_Impl(EkzWriterEkz6& pWriter, EkzManager& pManager, EkzExporter& pExporter,
                                       EkzStatus& pStatus)
    : mContext(pWriter, pManager, pStatus, pExporter.GetIOSettings()), mExporter(pExporter),
      mExportMode(EkzWriterEkz6::eBINARY), mEmbeddedFileCallback(nullptr), mFlattened(nullptr),
      mPasswordWritten(false)
{
    mContext.mVersion6.mOn = true;
}

EkzWriterEkz6_Impl::~EkzWriterEkz6_Impl()
{
    // Impl Write undoes the flattening on its normal and exception paths, so this usually finds
    // nothing to put back. The file pointer is likewise null here once the public writer's
    // destructor has closed an open file.
    UnFlattenDocument();
    EkzDelete(mContext.mFile);
}

// The gate between sections: answers whether the status is still free of errors, and makes sure
// that a failure leaves here with a readable reason.
bool EkzWriterEkz6_Impl::SectionSucceeded()
{
    if (!mContext.mStatus.Error())
        return true;
    // A code set without a reason carries its standard text only.
    const char* lReason = mContext.mStatus.GetErrorString();
    // Only an empty text or the bare "Unknown error" is replaced. A specific reason, such as
    // "Password protection is not available", passes through unchanged.
    if (!*lReason || std::strcmp(lReason, kNoReason) == 0)
        mContext.mStatus.SetCode(EkzStatus::eFailure, kOutOfDiskSpace);
    return false;
}

// Writes into pFile when given, otherwise into the file made by FileCreate. A given file only
// borrows the context's file pointer: the writer's own one is put back on return and on an
// exception, so FileClose and the destructor never delete the caller's file.
bool EkzWriterEkz6_Impl::Write(EkzDocument& pDocument, EkzIO* pFile)
{
    mContext.BeginWrite(pDocument);
    mPasswordWritten = false;
    EkzIO* lOwnFile = mContext.mFile;
    if (pFile)
        mContext.mFile = pFile;
    else if (!mContext.mFile)
    {
        // Leaves before FlattenDocument, so there are no moved members or changed names to put
        // back.
        mContext.mStatus.SetCode(EkzStatus::eFailure, "File not created");
        return false;
    }
    // Must come before the sections: the definitions, objects and connections then see the objects
    // of sub-documents as members of the one written document, under their path names.
    FlattenDocument(pDocument);
    bool lResult = false;
    try
    {
        // The second argument tells the sections whether the file is the writer's own; a caller
        // that passed pFile ends its section itself.
        lResult = WriteSections(pDocument, pFile == nullptr);
    }
    catch (...)
    {
        // Without this an exception would leave the caller's sub-documents emptied and their
        // objects renamed.
        UnFlattenDocument();
        mContext.mFile = lOwnFile;
        throw;
    }
    UnFlattenDocument();
    mContext.mTypeDefinitions.Clear();
    mContext.mReferences.Clear();
    mContext.mFile = lOwnFile;
    return lResult;
}

// Runs the sections in file order and stops at the first that fails: lOk guards each later step,
// while closing the main section depends only on pOwnFile.
bool EkzWriterEkz6_Impl::WriteSections(EkzDocument& pDocument, bool pOwnFile)
{
    // When this is null, the takes, the version-5 settings and the extension section are left out
    // and the rest is still written.
    EkzScene* lScene = mContext.mScene;
    bool lOk = WriteDescriptionSection(pDocument) && EkzReferencesRecord::Write(mContext, pDocument) &&
               SectionSucceeded();
    if (lOk)
    {
        // The definitions count the objects before any is written, so whatever the objects section
        // will leave out must already be marked non-savable. PreprocessScene sees to that;
        // changing the savable flags between the two steps would make the counts disagree with the
        // objects.
        EkzDefinitionsRecord::Write6(mContext, pDocument);
        lOk = SectionSucceeded();
    }
    if (lOk)
    {
        WriteObjectProperties(pDocument);
        lOk = SectionSucceeded();
    }
    // WritePassword answers false when protection was asked for and refused; the check after it
    // also catches an error raised while the record was being written.
    lOk = lOk && WritePassword() && SectionSucceeded();
    if (lOk)
    {
        // Pairs each flattened object with the document it came from. At this point the objects
        // are members of pDocument, so the connection records could not find their former owners
        // by looking at the membership. The list is empty when there were no sub-documents.
        std::vector<std::pair<EkzObject*, EkzDocument*>> lMoved;
        for (int i = 0; i < mHierarchy.GetCount(); ++i)
            lMoved.emplace_back(mHierarchy.GetObject(i), mHierarchy.GetObjectDocument(i));
        EkzConnectionRecord::WriteSection6(mContext, pDocument, lMoved);
        lOk = SectionSucceeded();
    }
    if (lOk && lScene && mContext.GetOption("Animation", true))
    {
        // A take that cannot be told is left out with a warning; the section holds the others.
        WriteTakesSection(*lScene);
        lOk = SectionSucceeded();
    }
    if (lOk && lScene && mContext.GetOption("Global_Settings", true))
    {
        WriteVersion5Section(*lScene);
        lOk = SectionSucceeded();
    }
    if (pOwnFile)
    {
        // What was written reads back: the main section is closed whatever failed.
        mContext.mFile->ProjectCloseSection();
        // The extension follows the closed main section, and only in a binary file of the writer's
        // own to which everything so far was written without error.
        if (lOk && lScene && mContext.mFile->IsBinary())
        {
            WriteExtensionSection(*lScene, 0);
            lOk = SectionSucceeded();
        }
    }
    return lOk;
}

bool EkzWriterEkz6_Impl::WriteDescriptionSection(EkzDocument& pDocument)
{
    EkzIO& lFile = mContext.File();
    EkzDocumentRecord::WriteSectionComments(mContext, " Document Description");
    lFile.FieldWriteBegin(EkzFields::kDocument);
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteS(EkzFields::kName, pDocument.GetName());
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return SectionSucceeded();
}

// Answers true when no password is wanted as well as when one was written; mPasswordWritten tells
// the two apart.
bool EkzWriterEkz6_Impl::WritePassword()
{
    mPasswordWritten = false;
    if (!EkzDocumentRecord::WantsPassword(mContext))
        return true;
    EkzDocumentRecord::WritePassword(mContext);
    // A file the protection asked for cannot hold is not passed off as protected.
    if (!mContext.File().IsPasswordProtected())
    {
        // An error that the password record already reported keeps its own reason; the general one
        // is used only when there is none.
        if (!mContext.mStatus.Error())
            mContext.mStatus.SetCode(EkzStatus::eFailure, "Password protection is not available");
        return false;
    }
    mPasswordWritten = true;
    return true;
}

// Keeps the section's title and field in the file with a block that holds no records.
void EkzWriterEkz6_Impl::WriteEmptySection(const char* pTitle, const char* pField)
{
    EkzIO& lFile = mContext.File();
    EkzDocumentRecord::WriteSectionComments(mContext, pTitle);
    lFile.FieldWriteBegin(pField);
    lFile.FieldWriteBlockBegin();
    // The takes name the current one even when none is written.
    if (std::strcmp(pField, EkzFields::kTakes) == 0 && mContext.mDocument)
        lFile.FieldWriteS(EkzFields::kCurrent, mContext.mDocument->ActiveAnimStackName.Get());
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
}

void EkzWriterEkz6_Impl::WriteVersion5Section(EkzScene& pScene)
{
    EkzIO& lFile = mContext.File();
    lFile.WriteComments("Version 5 settings");
    // A ruler of 66 dashes under the title. The temporary string lives until the end of this
    // statement, so its buffer stays valid for the call.
    lFile.WriteComments(EkzString('-', 66).Buffer());
    lFile.WriteComments("");
    lFile.FieldWriteBegin("Version5");
    lFile.FieldWriteBlockBegin();
    EkzVersion5SettingsRecord::WriteLightSettings(mContext, pScene);
    EkzVersion5SettingsRecord::WriteTimeSettings(mContext, pScene);
    EkzVersion5SettingsRecord::WriteCameraSettings(mContext, pScene);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
}

// ---------------------------------------------------------------------------------------------
// The public writer

EkzWriterEkz6::EkzWriterEkz6(EkzManager& pManager, EkzExporter& pExporter, int pID, EkzStatus& pStatus)
    : EkzWriter(pManager, pID, pStatus), mImpl(EkzNew<EkzWriterEkz6_Impl>(*this, pManager, pExporter, pStatus))
{
    // Needs mImpl, which the initializer list has just made, because SetIOSettings also stores the
    // tree in the context the records read from.
    SetIOSettings(pExporter.GetIOSettings());
}

EkzWriterEkz6::~EkzWriterEkz6()
{
    // Closing goes through mImpl, so it has to happen before mImpl is deleted.
    if (IsFileOpen())
        FileClose();
    EkzDelete(mImpl);
}

void EkzWriterEkz6::SetExportMode(EExportMode pMode)
{
    mImpl->mExportMode = pMode;
}

EkzWriterEkz6::EExportMode EkzWriterEkz6::GetExportMode() const
{
    return mImpl->mExportMode;
}

// During a Write that was given a file this is the caller's file, not the one FileCreate made.
EkzIO* EkzWriterEkz6::GetFile() const
{
    return mImpl->mContext.mFile;
}

// Shared by both FileCreate overloads. A file object that is still there is kept with its cache
// size; the callback and the header values are applied on each call.
void EkzWriterEkz6::PrepareFile()
{
    EkzWriteContext& lContext = mImpl->mContext;
    if (!lContext.mFile)
    {
        lContext.mFile = EkzIO::Create(EkzIO::BinaryNormal, mStatus);
        const int lCache = mIOSettings ? mIOSettings->GetIntProp("Export|AdvOptGrp|Cache|CacheSize", 8) : 8;
        // A negative setting becomes 0 before the cast: -1 converted straight to a 32-bit unsigned
        // int would ask for 4294967295.
        lContext.mFile->CacheSize(static_cast<unsigned int>(lCache < 0 ? 0 : lCache));
    }
    // Hands over a callback that was set before there was a file to receive it.
    if (mImpl->mEmbeddedFileCallback)
        lContext.mFile->SetEmbeddedFileCallback(mImpl->mEmbeddedFileCallback);
    if (EkzIOFileHeaderInfo* lInfo = mImpl->mExporter.GetFileHeaderInfo())
    {
        lInfo->mCreationTimeStampPresent = false;
        lInfo->mFileVersion = kFileVersion;
    }
}

bool EkzWriterEkz6::FileCreate(const char* pFileName)
{
    PrepareFile();
    // Stands in when the exporter has no header info of its own; the exporter's was already
    // stamped by PrepareFile.
    EkzIOFileHeaderInfo lLocal;
    lLocal.mFileVersion = kFileVersion;
    EkzIOFileHeaderInfo* lInfo = mImpl->mExporter.GetFileHeaderInfo() ? mImpl->mExporter.GetFileHeaderInfo() : &lLocal;
    const EkzString lPath =
        EkzPathUtils::Bind(EkzGetCurrentWorkPath().Buffer(), pFileName ? pFileName : "", true);
    // The mode becomes two flags, binary and encrypted: eASCII gives false and false, eBINARY true
    // and false, eENCRYPTED true and true.
    const bool lBinary = mImpl->mExportMode != eASCII;
    // A null or empty name is passed on as an empty string, not as the path bound to the work
    // directory.
    return mImpl->mContext.mFile->ProjectCreate(pFileName && *pFileName ? lPath.Buffer() : "", this, lBinary,
                                                mImpl->mExportMode == eENCRYPTED, lInfo);
}

bool EkzWriterEkz6::FileCreate(EkzStream* pStream, void* pStreamData)
{
    PrepareFile();
    EkzIOFileHeaderInfo lLocal;
    lLocal.mFileVersion = kFileVersion;
    EkzIOFileHeaderInfo* lInfo = mImpl->mExporter.GetFileHeaderInfo() ? mImpl->mExporter.GetFileHeaderInfo() : &lLocal;
    const bool lBinary = mImpl->mExportMode != eASCII;
    return mImpl->mContext.mFile->ProjectCreate(pStream, pStreamData, this, lBinary, mImpl->mExportMode == eENCRYPTED,
                                                lInfo);
}

bool EkzWriterEkz6::FileClose()
{
    if (!mImpl->mContext.mFile)
    {
        mStatus.SetCode(EkzStatus::eFailure, "File not opened");
        return false;
    }
    // The answer is taken first because the file object is deleted next. Clearing the pointer
    // makes IsFileOpen false, a second close fail with "File not opened", and keeps the destructor
    // from deleting the file again.
    const bool lResult = mImpl->mContext.mFile->ProjectClose();
    EkzDelete(mImpl->mContext.mFile);
    mImpl->mContext.mFile = nullptr;
    return lResult;
}

bool EkzWriterEkz6::IsFileOpen()
{
    return mImpl->mContext.mFile != nullptr;
}

void EkzWriterEkz6::GetWriteOptions() {}

// The complete write: target and flags, pre-export event, scene preparation, plug-ins, sections,
// then the closing steps in the opposite order. When the sections merely answer false, the closing
// steps still run and the false is returned at the end.
bool EkzWriterEkz6::Write(EkzDocument* pDocument)
{
    if (!pDocument)
    {
        mStatus.SetCode(EkzStatus::eFailure, "Invalid document handle");
        return false;
    }
    // Numbers in files are written with '.'; only this thread is switched.
    EkzScopedNumericLocale lLocale;
    EkzScene* lScene = pDocument->Is<EkzScene>() ? static_cast<EkzScene*>(pDocument) : nullptr;
    // The default is stored in mFileVersion, so it also holds for later writes until another
    // target is set.
    if (mFileVersion.IsEmpty())
        mFileVersion = kDefaultTarget;
    const bool lTemplates = mFileVersion == kTemplateTarget;
    // Set on every write, in both directions, since the target may differ from that of the
    // previous write.
    mImpl->mContext.mVersion6.mProperties70 = lTemplates;
    mImpl->mContext.mVersion6.mTemplates = lTemplates;
    // Sent before PreprocessScene, so changes that listeners make to the scene are still covered
    // by the preparation.
    mManager.EmitPluginsEvent(EkzEventPreExport(pDocument));
    if (lScene)
    {
        PreprocessScene(*lScene);
        PluginsWriteBegin(*lScene);
    }
    bool lResult = false;
    try
    {
        lResult = Write(pDocument, nullptr);
    }
    catch (...)
    {
        // The scene gets its names, flags and values back whatever stopped the write.
        if (lScene)
            PostprocessScene(*lScene);
        mImpl->mContext.mScene = nullptr;
        mImpl->mContext.mDocument = nullptr;
        throw;
    }
    if (lScene)
    {
        PluginsWriteEnd(*lScene);
        PostprocessScene(*lScene);
    }
    mManager.EmitPluginsEvent(EkzEventPostExport(pDocument));
    // The context outlives this call, while the document belongs to the caller and may be gone
    // before the next write.
    mImpl->mContext.mScene = nullptr;
    mImpl->mContext.mDocument = nullptr;
    return lResult;
}

// Writes the sections only. The numeric locale, the target flags, the events and the preparation
// of the scene belong to the other overload, so a direct caller has to arrange for what it needs
// of them.
bool EkzWriterEkz6::Write(EkzDocument* pDocument, EkzIO* pFile)
{
    if (!pDocument)
    {
        mStatus.SetCode(EkzStatus::eFailure, "Invalid document handle");
        return false;
    }
    return mImpl->Write(*pDocument, pFile);
}

bool EkzWriterEkz6::PreprocessScene(EkzScene& pScene)
{
    // The version-6 steps only: none of the later targets' repairs (made clips, base layers).
    EkzWriterEkz7Preparation& lPreparation = mImpl->mPreparation;
    lPreparation.ConvertShapePropertyToOldStyle(pScene);
    lPreparation.HideLegacyUnwritableObjects(pScene);
    mImpl->PrepareVersion6(pScene);
    mImpl->NameUnnamedObjects(pScene);
    lPreparation.MakeAreaLightsPoints(pScene);
    lPreparation.AddLegacyLightAngles(pScene, false);
    lPreparation.ReverseConstrainedObjects(pScene);
    mImpl->HideUnsupportedProperties(pScene, mImpl->mContext.ExportTarget());
    mImpl->PrepareVersion6Characters(pScene);
    mImpl->LeaveOutUnwritableCharacterPoses(pScene);
    // Animation goes into the takes, not among the objects.
    for (const char* lClass :
         {"EkzAnimStack", "EkzAnimLayer", "EkzAnimCurveNode", "EkzAnimCurve", "EkzAudioLayer", "EkzAudio"})
    {
        const EkzClassId lClassId = mManager.FindClass(lClass);
        // Classes are looked up by name, and one the manager does not know is skipped.
        if (!lClassId.IsValid())
            continue;
        const EkzCriteria lCriteria = EkzCriteria::ObjectType(lClassId);
        // Collected first, so that the walk by index over the scene's sources is finished before
        // any object is changed.
        std::vector<EkzObject*> lObjects;
        for (int i = 0; i < pScene.RootProperty.GetSrcObjectCount(lCriteria); ++i)
            lObjects.push_back(pScene.RootProperty.GetSrcObject(lCriteria, i));
        for (EkzObject* lObject : lObjects)
            lPreparation.MakeNonSavableAndRemember(lObject);
    }
    // Last: the names written are the encoded ones of every object above.
    mImpl->EncodeNames(pScene);
    return true;
}

bool EkzWriterEkz6::PostprocessScene(EkzScene& pScene)
{
    // Gives back exactly what the preparation changed, object by object.
    mImpl->RestoreVersion6();
    mImpl->RestoreNames();
    mImpl->mPreparation.PostprocessScene(pScene);
    const int lTarget = mImpl->mContext.ExportTarget();
    // Answers whether the target is older than 200900: 200611 gives true, 200900 and 201000 give
    // false, and 0 counts as 6100 and gives true. Write does not use the answer.
    return lTarget <= kLatestTargetValue && (lTarget > 0 ? lTarget : kFileVersion) < 200900;
}

void EkzWriterEkz6::PluginWriteParameters(EkzObject& pParams)
{
    // Without a file there is nowhere to write the parameters, and the call does nothing.
    if (mImpl->mContext.mFile)
        mImpl->mContext.WriteObjectPropertiesAndFlags(pParams);
}

void EkzWriterEkz6::SetProgressHandler(EkzProgress* pProgress)
{
    mImpl->mContext.mProgress.mHandler = pProgress;
}

void EkzWriterEkz6::SetEmbeddedFileCallback(EkzEmbeddedFileCallback* pCallback)
{
    mImpl->mEmbeddedFileCallback = pCallback;
    if (mImpl->mContext.mFile)
        mImpl->mContext.mFile->SetEmbeddedFileCallback(pCallback);
}

bool EkzWriterEkz6::SupportsStreams() const
{
    return true;
}

void EkzWriterEkz6::SetIOSettings(EkzIOSettings* pIOSettings)
{
    EkzWriter::SetIOSettings(pIOSettings);
    // The base class and the record context each hold the tree, and both must change together:
    // PrepareFile reads the cache size from the base's, the records their options from the
    // context's.
    mImpl->mContext.mOptions.mSettings = pIOSettings;
}

// ---------------------------------------------------------------------------------------------
// Names for the write

void EkzWriterEkz6_Impl::NameUnnamedObjects(EkzScene& pScene)
{
    RestoreNames();
    auto lGive = [this](EkzObject& pObject, const EkzString& pName)
    {
        // Both names are recorded before they are overwritten, since RestoreNames has no other
        // source for them.
        mGivenNames.push_back({&pObject, pObject.GetName(), pObject.GetInitialName()});
        pObject.SetInitialName(pName.Buffer());
        pObject.SetName(pName.Buffer());
    };
    EkzArray<EkzObject*> lAttributes;
    pScene.RootProperty.AppendSrcObjectsOfClass(EkzNodeAttribute::ClassId, lAttributes);
    for (int i = 0; i < lAttributes.GetCount(); ++i)
    {
        EkzNodeAttribute& lAttribute = static_cast<EkzNodeAttribute&>(*lAttributes[i]);
        if (*lAttribute.GetName())
            continue;
        EkzNode* lNode = lAttribute.GetNode(0);
        // An attribute takes the name of its first node. Without a node it gets its index in the
        // whole attribute list, named ones included: a lone unnamed attribute at index 3 becomes
        // "NodeAttribute 3".
        lGive(lAttribute, lNode ? EkzString(lNode->GetName()) : EkzString("NodeAttribute ") + EkzString(i));
    }
    EkzArray<EkzObject*> lDeformers;
    pScene.RootProperty.AppendSrcObjectsOfClass(EkzDeformer::ClassId, lDeformers);
    for (int i = 0; i < lDeformers.GetCount(); ++i)
    {
        EkzDeformer& lDeformer = static_cast<EkzDeformer&>(*lDeformers[i]);
        EkzObject* lGeometry = lDeformer.RootProperty.GetDstObjectOfClass(EkzGeometry::ClassId);
        EkzObject* lNode =
            lGeometry ? lGeometry->RootProperty.GetDstObjectOfClass(EkzNode::ClassId) : nullptr;
        // A deformer is named after the node its geometry hangs on; without a geometry or a node
        // it stays unnamed.
        if (*lDeformer.GetName() || !lNode)
            continue;
        // On a node called "Body" a skin becomes "Skin Body" and a vertex cache "VertexCache
        // Body"; any other type gets just the space, " Body".
        const char* lPrefix = lDeformer.GetDeformerType() == EkzDeformer::eSkin          ? "Skin "
                              : lDeformer.GetDeformerType() == EkzDeformer::eVertexCache ? "VertexCache "
                                                                                         : " ";
        lGive(lDeformer, EkzString(lPrefix) + lNode->GetName());
    }
    EkzArray<EkzObject*> lSubDeformers;
    pScene.RootProperty.AppendSrcObjectsOfClass(EkzSubDeformer::ClassId, lSubDeformers);
    for (int i = 0; i < lSubDeformers.GetCount(); ++i)
    {
        EkzObject* lObject = lSubDeformers[i];
        // A cluster's link is its first source.
        EkzObject* lLink = lObject->RootProperty.GetSrcObject(0);
        // Only an unnamed sub-deformer whose first source is a node is renamed; linked to "Arm" it
        // becomes "Cluster Arm".
        if (!*lObject->GetName() && lLink && lLink->Is<EkzNode>())
            lGive(*lObject, EkzString("Cluster ") + lLink->GetName());
    }
}

void EkzWriterEkz6_Impl::RestoreNames()
{
    // Walks backwards so that an object recorded twice ends with the name from its first record,
    // the one it had before any change.
    for (auto lAt = mGivenNames.rbegin(); lAt != mGivenNames.rend(); ++lAt)
    {
        lAt->mObject->SetInitialName(lAt->mInitialName.Buffer());
        lAt->mObject->SetName(lAt->mName.Buffer());
    }
    // Emptied so that a second call changes nothing, even if the objects were renamed in the
    // meantime.
    mGivenNames.clear();
}
