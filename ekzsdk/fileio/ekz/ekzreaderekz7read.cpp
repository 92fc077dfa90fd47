// The version-7 read driver: the order of the sections, the import switches, the checks at the
// end, and the takes applied to the scene.
#include "ekzsdk/fileio/ekz/internal/ekzreaderekz7impl.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcamera.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordanimstack.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordtake.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordconnections.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddefinitions.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddocument.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordembedding.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmedia.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordreferences.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordsettings.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordshape.h"
#include "ekzsdk/fileio/ekz/internal/ekzsceneobjects.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzevent.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzreaderekz7.h"
#include "ekzsdk/fileio/ekz/ekzscopedlocale.h"
#include "ekzsdk/fileio/ekzprogress.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/utils/ekzscenecheckutility.h"

#include <new>
#include <vector>

namespace
{
const char* const kSwitchPrefix = "Import|AdvOptGrp|FileFormat|Ekz|";
const struct
{
    EkzLayerElement::EType mKind;
    const char* mName;
} kLayerElementSwitches[] = {{EkzLayerElement::eNormal, "LayerElementNormal"},
                             {EkzLayerElement::eBiNormal, "LayerElementBinormal"},
                             {EkzLayerElement::eTangent, "LayerElementTangent"},
                             {EkzLayerElement::eVertexColor, "LayerElementVertexColor"},
                             {EkzLayerElement::ePolygonGroup, "LayerElementPolygroup"},
                             {EkzLayerElement::eSmoothing, "LayerElementSmoothing"},
                             {EkzLayerElement::eUserData, "LayerElementUserData"},
                             {EkzLayerElement::eVisibility, "LayerElementVisibility"},
                             {EkzLayerElement::eEdgeCrease, "LayerElementEdgeCrease"},
                             {EkzLayerElement::eVertexCrease, "LayerElementVertexCrease"},
                             {EkzLayerElement::eHole, "LayerElementHole"}};
const char* const kRelaxedOption = "Import|AdvOptGrp|FileFormat|Ekz|RelaxedEkzCheck";
} // namespace

// Both native readers take their switches here.
void EkzReadContext::ReadSwitches()
{
    auto lSwitch = [&](const char* pName)
    { return GetBoolOption((EkzString(kSwitchPrefix) + pName).Buffer(), true); };
    mSwitches.mAnimation = lSwitch("Animation");
    mSwitches.mAudio = lSwitch("Audio");
    mSwitches.mShape = lSwitch("Shape");
    for (const auto& lEntry : kLayerElementSwitches)
        mSwitches.mLayerElement[lEntry.mKind] = lSwitch(lEntry.mName);
    mSwitches.mCalculateLegacyShapeNormal = lSwitch("CalculateLegacyShapeNormal");
    mSwitches.mLink = lSwitch("Link");
    mSwitches.mExtractEmbeddedData = lSwitch("ExtractEmbeddedData");
    mSwitches.mConstraint = lSwitch("Constraint");
}

bool EkzReaderEkz7_Impl::Read(EkzDocument* pDocument)
{
    return mContext.ReadWithPlugins(pDocument,
                                    [&]()
                                    {
                                        // Numbers in files are written with '.'.
                                        EkzScopedNumericLocale lLocale;
                                        return static_cast<EkzReaderEkz7&>(mContext.mReader).Read(pDocument,
                                                                                                   nullptr);
                                    });
}

bool EkzReaderEkz7_Impl::Read(EkzDocument* pDocument, EkzIO* pIO)
{
    if (!pDocument)
    {
        mContext.mStatus.SetCode(EkzStatus::eFailure, "Invalid document handle");
        return false;
    }
    EkzIO* lOwn = mContext.mFile;
    bool lResult = false;
    try
    {
        lResult = ReadDocument(pDocument, pIO);
    }
    catch (const std::bad_alloc&)
    {
        // The objects read so far stay, as after any other failed read; the reader's own state
        // is put back.
        mContext.mReader.ReportOutOfMemory(mContext.mFile ? mContext.mFile->GetFilename() : "");
        mNodeNames.Clear();
    }
    mContext.mFile = lOwn;
    mContext.mScene = nullptr;
    mContext.mReader.SetObjectBeingRead(nullptr);
    return lResult;
}

bool EkzReaderEkz7_Impl::ReadDocument(EkzDocument* pDocument, EkzIO* pIO)
{
    mContext.mScene =
        pDocument->GetClassId().Is(EkzScene::ClassId) ? static_cast<EkzScene*>(pDocument) : nullptr;
    EkzDelete(mContext.mCheck);
    mContext.mCheck = EkzNew<EkzSceneCheckUtility>(mContext.mScene, &mContext.mStatus);
    mContext.ReadSwitches();
    EkzManager* lDocumentManager = pDocument->GetEkzManager();
    if (lDocumentManager)
        lDocumentManager->EmitPluginsEvent(EkzEventPreImport(pDocument));
    // Entries of an earlier read would name objects destroyed since.
    mContext.mTemplates.Clear();
    mContext.mIds.Clear();
    mContext.mProgress.mAbort = false;

    EkzIO* lOwn = mContext.mFile;
    if (pIO)
        mContext.mFile = pIO;
    bool lOpen = mContext.mFile != nullptr;
    if (!lOpen)
        mContext.mStatus.SetCode(EkzStatus::eFailure, "File not opened");
    EkzIO::EkzAutoResetXRefManager lXRef(mContext.mFile, mContext.mManager.GetXRefManager());
    const EkzReadSectionRestore lSection(mContext.mFile);
    if (lOpen)
    {
        if (mContext.mFile->ProjectGetCurrentSection() == -1)
        {
            if (!mContext.mFile->ProjectOpenMainSection())
            {
                mContext.mStatus.SetCode(EkzStatus::eInvalidFile, "File is corrupted: '%s'",
                                         mContext.mFile->GetFilename());
                lOpen = false;
            }
        }
        else if (!pIO)
        {
            mContext.mFile->FieldReadResetPosition();
        }
        if (lOpen && !pIO && !EkzDocumentRecord::CheckPassword(mContext))
            lOpen = false;
    }

    if (mContext.mScene)
        mContext.mScene->Clear();
    mNodeNames.Clear();
    if (mHeaderDocumentInfo)
    {
        pDocument->SetDocumentInfo(mHeaderDocumentInfo);
        mHeaderDocumentInfo = nullptr;
    }

    std::vector<EkzString> lTypes;
    bool lResult = false;
    if (lOpen)
    {
        if (mContext.mScene)
            EkzGlobalSettingsRecord::ReadSection(mContext, mContext.mScene->GetGlobalSettings());
        const bool lSections = EkzDocumentRecord::ReadSection(mContext, pDocument);
        if (lSections)
        {
            EkzReferencesRecord::Read(mContext, *pDocument, mReferences);
            EkzReferencesRecord::Resolve(mContext, *pDocument, mReferences);
        }
        if (lSections)
            EkzDefinitionsRecord::Read(mContext, lTypes);
        if (mContext.mProgress.mHandler)
            mContext.mProgress.mHandler->SetTotal(mContext.mProgress.mHandler->GetTotal() * 1.15f);
        bool lObjects = false;
        if (lSections)
        {
            mContext.mProgress.mPaused = false;
            // The reader's own file read its top level from the start and has not read the
            // switcher or the objects yet; a caller's file object may have read anything before.
            if (pIO)
                mContext.mFile->FieldReadResetPosition();
            if (mContext.mScene)
            {
                EkzCameraSwitcherRecord::ReadSceneSwitcher(mContext, *mContext.mScene);
                if (pIO)
                    mContext.mFile->FieldReadResetPosition();
            }
            lObjects = ReadObjectSection(pDocument, lTypes);
            if (lObjects)
                EkzMediaRecord::ReadMedia(mContext, pDocument);
            mContext.mProgress.mPaused = true;
        }
        if (lObjects)
        {
            mContext.mProgress.mPaused = false;
            EkzConnectionRecord::ReadSection(mContext, pDocument);
            bool lAnimation = true;
            if (mContext.mSwitches.mAnimation && mTakeList.GetCount() > 0)
            {
                lAnimation = EkzTakeRecord::ReadDocumentAnimation(mContext, pDocument, mTakeList);
                if (lAnimation && mContext.mScene)
                    EkzAnimLayerRecord::SetCurveNodeLayerTypes(*mContext.mScene);
            }
            mContext.mProgress.mPaused = true;
            // Embedded files are extracted whatever an earlier step left in the status: only a
            // failure of the extraction itself fails the read.
            if (lAnimation && !EkzEmbeddingRecord::Read(mContext, *pDocument))
                lAnimation = false;
            if (lAnimation)
            {
                lResult = true;
                if (!mContext.GetBoolOption(kRelaxedOption, false))
                {
                    // One listing of the scene's objects serves the check's walks and the class
                    // lookups of the passes before and after it.
                    if (mContext.mScene)
                    {
                        mContext.mCheck->ListObjects();
                        NoteSourceClasses(*mContext.mScene, mContext.mCheck->GetListedClasses(),
                                          mContext.mCheck->GetListedStamp());
                    }
                    if (mContext.mScene && mContext.mSwitches.mShape)
                        EkzShapeRecord::DropEntriesOutsideBases(mContext, *mContext.mScene);
                    if (!mContext.mCheck->Validate(EkzSceneCheckUtility::eCheckCycles, false))
                        lResult = false;
                    else
                        mContext.mCheck->Validate(EkzSceneCheckUtility::eCheckOtherData, true);
                }
                if (lResult)
                {
                    if (mContext.mScene)
                        PostprocessScene(*mContext.mScene);
                    PostprocessDocument(*pDocument);
                    mContext.mFile = lOwn;
                    if (lDocumentManager)
                        lDocumentManager->EmitPluginsEvent(EkzEventPostImport(pDocument));
                }
            }
        }
    }
    mContext.mFile = lOwn;

    mContext.mScene = nullptr;
    // A corrupted record met anywhere fails a strict read.
    if (lResult && !mContext.GetBoolOption(kRelaxedOption, false) &&
        mContext.mStatus.GetCode() == EkzStatus::eInvalidFile)
        lResult = false;
    return lResult;
}
