// The version-7 read driver: the order of the sections, the import switches, the checks at the
// end, and the takes applied to the scene.
#include "ekzsdk/fileio/ekz/ekzreaderekz7impl.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzevent.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekz/ekzreaderekz7.h"
#include "ekzsdk/fileio/ekz/ekzscopedlocale.h"
#include "ekzsdk/fileio/ekzprogress.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/utils/ekzscenecheckutility.h"

#include <map>
#include <string>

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
const char* const kPasswordOption = "Import|AdvOptGrp|FileFormat|Ekz|Password";
const char* const kRelaxedOption = "Import|AdvOptGrp|FileFormat|Ekz|RelaxedEkzCheck";

void DestroyStrings(EkzArray<EkzString*>& pList)
{
    for (int i = 0; i < pList.GetCount(); ++i)
        EkzDelete(pList[i]);
    pList.Clear();
}
} // namespace

void EkzReaderEkz7_Impl::ReadSwitches()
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
    if (!pDocument)
    {
        mStatus.SetCode(EkzStatus::eFailure, "Invalid document handle");
        return false;
    }
    EkzScene* lScene =
        pDocument->GetClassId().Is(EkzScene::ClassId) ? static_cast<EkzScene*>(pDocument) : nullptr;
    if (lScene)
        mReader.PluginsReadBegin(*lScene);
    bool lResult = false;
    {
        // Numbers in files are written with '.'.
        EkzScopedNumericLocale lLocale;
        lResult = mReader.Read(pDocument, nullptr);
    }
    if (lScene)
        mReader.PluginsReadEnd(*lScene);
    return lResult;
}

bool EkzReaderEkz7_Impl::Read(EkzDocument* pDocument, EkzIO* pIO)
{
    if (!pDocument)
    {
        mStatus.SetCode(EkzStatus::eFailure, "Invalid document handle");
        return false;
    }
    mScene = pDocument->GetClassId().Is(EkzScene::ClassId) ? static_cast<EkzScene*>(pDocument) : nullptr;
    EkzDelete(mCheck);
    mCheck = EkzNew<EkzSceneCheckUtility>(mScene, &mStatus);
    ReadSwitches();
    EkzManager* lDocumentManager = pDocument->GetEkzManager();
    if (lDocumentManager)
        lDocumentManager->EmitPluginsEvent(EkzEventPreImport(pDocument));
    // Entries of an earlier read would name objects destroyed since.
    mTemplates.Clear();
    ClearIdMaps();
    mAbort = false;

    EkzIO* lOwn = mEkz;
    if (pIO)
        mEkz = pIO;
    bool lOpen = mEkz != nullptr;
    if (!lOpen)
        mStatus.SetCode(EkzStatus::eFailure, "File not opened");
    EkzIO::EkzAutoResetXRefManager lXRef(mEkz, mManager.GetXRefManager());
    if (lOpen)
    {
        if (mEkz->ProjectGetCurrentSection() == -1)
        {
            if (!mEkz->ProjectOpenMainSection())
            {
                mStatus.SetCode(EkzStatus::eInvalidFile, "File is corrupted: '%s'", mEkz->GetFilename());
                lOpen = false;
            }
        }
        else if (!pIO)
        {
            mEkz->FieldReadResetPosition();
        }
        if (lOpen && !pIO && mEkz->IsPasswordProtected() &&
            !mEkz->CheckPassword(GetStringOption(kPasswordOption, "").Buffer()))
        {
            mStatus.SetCode(EkzStatus::ePasswordError, "Wrong password");
            lOpen = false;
        }
    }

    if (mScene)
        mScene->Clear();
    ClearNodeNames();
    if (mHeaderDocumentInfo)
    {
        pDocument->SetDocumentInfo(mHeaderDocumentInfo);
        mHeaderDocumentInfo = nullptr;
    }

    EkzArray<EkzString*> lTypes;
    bool lResult = false;
    if (lOpen)
    {
        if (mScene)
            ReadGlobalSettings(mScene->GetGlobalSettings(), false);
        // References are not read yet: a file's references section is passed over.
        const bool lSections = ReadDescriptionSection(pDocument);
        if (lSections)
            ReadDefinitionSection(pDocument, lTypes);
        if (mProgress)
            mProgress->SetTotal(mProgress->GetTotal() * 1.15f);
        bool lObjects = false;
        if (lSections)
        {
            mProgressPaused = false;
            // The reader's own file read its top level from the start and has not read the
            // switcher or the objects yet; a caller's file object may have read anything before.
            if (pIO)
                mEkz->FieldReadResetPosition();
            if (mScene)
            {
                ReadCameraSwitcher(*mScene);
                if (pIO)
                    mEkz->FieldReadResetPosition();
            }
            lObjects = ReadObjectSection(pDocument, lTypes);
            mProgressPaused = true;
        }
        if (lObjects)
        {
            mProgressPaused = false;
            ReadConnectionSection(pDocument);
            bool lAnimation = true;
            if (mSwitches.mAnimation && mTakeList.GetCount() > 0)
            {
                lAnimation = ReadDocumentAnimation(pDocument);
                if (lAnimation && mScene)
                    SetCurveNodeLayerTypes(*mScene);
            }
            mProgressPaused = true;
            if (lAnimation)
            {
                lResult = true;
                if (!GetBoolOption(kRelaxedOption, false))
                {
                    if (!mCheck->Validate(EkzSceneCheckUtility::eCheckCycles, false))
                        lResult = false;
                    else
                        mCheck->Validate(EkzSceneCheckUtility::eCheckData, true);
                }
                if (lResult)
                {
                    if (mScene)
                        PostprocessScene(*mScene);
                    PostprocessDocument(*pDocument);
                    mEkz = lOwn;
                    if (lDocumentManager)
                        lDocumentManager->EmitPluginsEvent(EkzEventPostImport(pDocument));
                }
            }
        }
    }
    mEkz = lOwn;

    mScene = nullptr;
    // A corrupted record met anywhere fails a strict read.
    if (lResult && !GetBoolOption(kRelaxedOption, false) && mStatus.GetCode() == EkzStatus::eInvalidFile)
        lResult = false;
    DestroyStrings(lTypes);
    return lResult;
}

// ---------------------------------------------------------------------------------------------
// Takes and animation

bool EkzReaderEkz7_Impl::ReadDocumentAnimation(EkzDocument* pDocument)
{
    if (!pDocument || !pDocument->GetClassId().Is(EkzScene::ClassId) || !mEkz)
        return true;
    if (!mEkz->FieldReadBegin("Takes"))
        return true;
    if (mEkz->FieldReadBlockBegin())
    {
        // The first take info of each name decides for every record of that name.
        std::map<std::string, const EkzTakeInfo*> lByName;
        for (int j = 0; j < mTakeList.GetCount(); ++j)
        {
            if (mTakeList[j])
                lByName.emplace(mTakeList[j]->mName.Buffer(), mTakeList[j]);
        }
        const int lCount = mEkz->FieldGetInstanceCount("Take");
        for (int i = 0; i < lCount; ++i)
        {
            if (!mEkz->FieldReadBegin("Take", i))
                continue;
            const std::string lName = mEkz->FieldReadS();
            mEkz->FieldReadEnd();
            const auto lTake = lName.empty() ? lByName.end() : lByName.find(lName);
            if (lTake != lByName.end() && lTake->second->mSelect)
                pDocument->SetTakeInfo(*lTake->second);
        }
        mEkz->FieldReadBlockEnd();
    }
    mEkz->FieldReadEnd();
    return true;
}

void EkzReaderEkz7_Impl::SetCurveNodeLayerTypes(EkzScene& pScene)
{
    EkzArray<EkzObject*> lCurveNodes;
    pScene.RootProperty.AppendSrcObjects(EkzCriteria::ObjectType(EkzAnimCurveNode::ClassId), lCurveNodes);
    for (int i = 0; i < lCurveNodes.GetCount(); ++i)
    {
        EkzAnimCurveNode* lCurveNode = static_cast<EkzAnimCurveNode*>(lCurveNodes[i]);
        if (lCurveNode->RootProperty.GetDstPropertyCount() != 1)
            continue;
        EkzProperty lProperty = lCurveNode->RootProperty.GetDstProperty(0);
        lCurveNode->SetKFCurveNodeLayerType(lProperty);
    }
}

void EkzReaderEkz7_Impl::AddMissingBaseLayers(EkzScene& pScene)
{
    EkzArray<EkzObject*> lStacks;
    pScene.RootProperty.AppendSrcObjects(EkzCriteria::ObjectType(EkzAnimStack::ClassId), lStacks);
    const EkzCriteria lLayers = EkzCriteria::ObjectType(EkzAnimLayer::ClassId);
    for (int i = 0; i < lStacks.GetCount(); ++i)
    {
        EkzAnimStack* lStack = static_cast<EkzAnimStack*>(lStacks[i]);
        if (lStack->RootProperty.GetSrcObjectCount(lLayers) > 0)
            continue;
        if (EkzAnimLayer* lLayer = EkzAnimLayer::Create(&pScene, "Base Layer"))
            lStack->AddMember(lLayer);
    }
}
