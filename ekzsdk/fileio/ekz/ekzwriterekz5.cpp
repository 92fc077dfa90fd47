// The version-5 write driver: file creation and closing, the order of the sections with their
// failure exits, the preparation for the version-5 target and its undoing, the password record.
#include "ekzsdk/fileio/ekz/ekzwriterekz5.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzscopedlocale.h"
#include "ekzsdk/fileio/ekz/internal/ekzlayerarrayview.h"
#include "ekzsdk/fileio/ekz/internal/ekznamelistholder.h"
#include "ekzsdk/fileio/ekz/internal/ekzpivotconversionundo.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz5walk.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekziofileheaderinfo.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimevaluator.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/utils/ekzrenamingstrategyekz.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <set>

using EkzWriterEkz5Walk::NodesFrom;

namespace
{
const char* const kOptionRoot = "Export|AdvOptGrp|Ekz|";
const char* const kTargetVersion = "EKZ53_KS55";
const char* const kOutOfDiskSpace = "Out of disk space";
const int kFileVersion = 5800;
const int kDefaultCacheSize = 8;

// The document as a scene; null, with the reason in the status, for anything else.
EkzScene* SceneOrFail(EkzDocument* pDocument, EkzStatus& pStatus)
{
    if (!pDocument)
    {
        pStatus.SetCode(EkzStatus::eFailure, "Invalid document handle");
        return nullptr;
    }
    if (!pDocument->GetClassId().Is(EkzScene::ClassId))
    {
        pStatus.SetCode(EkzStatus::eFailure, "Document not supported");
        return nullptr;
    }
    return static_cast<EkzScene*>(pDocument);
}

} // namespace

EkzWriterEkz5::EkzWriterEkz5(EkzManager& pManager, EkzExporter& pExporter, int pID, EkzStatus& pStatus)
    : EkzWriter(pManager, pID, pStatus),
      mFileObject(nullptr),
      mExporter(pExporter),
      mExportMode(eBINARY),
      mMediaCount(0),
      mScratchScene(nullptr)
{
    SetIOSettings(mExporter.GetIOSettings());
}

EkzWriterEkz5::~EkzWriterEkz5()
{
    if (mFileObject)
        FileClose();
}

bool EkzWriterEkz5::GetOption(const char* pName, bool pDefault) const
{
    return mIOSettings ? mIOSettings->GetBoolProp((EkzString(kOptionRoot) + pName).Buffer(), pDefault) : pDefault;
}

// ---------------------------------------------------------------------------------------------
// The file

EkzIOFileHeaderInfo* EkzWriterEkz5::PrepareFileObject()
{
    if (!mFileObject)
    {
        mFileObject = EkzIO::Create(EkzIO::BinaryNormal, mStatus);
        const int lCache = mIOSettings ? mIOSettings->GetIntProp("Export|AdvOptGrp|Cache|CacheSize", kDefaultCacheSize)
                                       : kDefaultCacheSize;
        mFileObject->CacheSize(static_cast<unsigned int>(lCache));
        mFileObject->SetIsBeforeVersion6(true);
    }
    EkzIOFileHeaderInfo* lHeader = mExporter.GetFileHeaderInfo();
    if (lHeader)
    {
        lHeader->mFileVersion = kFileVersion;
        lHeader->mCreationTimeStampPresent = false;
    }
    return lHeader;
}

bool EkzWriterEkz5::FileCreate(const char* pFileName)
{
    EkzIOFileHeaderInfo* lHeader = PrepareFileObject();
    const EkzString lPath = EkzPathUtils::Bind(EkzGetCurrentWorkPath().Buffer(), pFileName ? pFileName : "", true);
    return mFileObject->ProjectCreate(lPath.Buffer(), this, mExportMode != eASCII, mExportMode == eENCRYPTED,
                                      lHeader);
}

bool EkzWriterEkz5::FileCreate(EkzStream* pStream, void* pStreamData)
{
    EkzIOFileHeaderInfo* lHeader = PrepareFileObject();
    return mFileObject->ProjectCreate(pStream, pStreamData, this, mExportMode != eASCII,
                                      mExportMode == eENCRYPTED, lHeader);
}

bool EkzWriterEkz5::FileClose()
{
    if (!mFileObject)
    {
        mStatus.SetCode(EkzStatus::eFailure, "File not opened");
        return false;
    }
    const bool lResult = mFileObject->ProjectClose();
    EkzDelete(mFileObject);
    mFileObject = nullptr;
    return lResult;
}

bool EkzWriterEkz5::IsFileOpen()
{
    return mFileObject != nullptr;
}

void EkzWriterEkz5::GetWriteOptions() {}

bool EkzWriterEkz5::SupportsStreams() const
{
    return true;
}

// ---------------------------------------------------------------------------------------------
// Writing

bool EkzWriterEkz5::Write(EkzDocument* pDocument)
{
    EkzScene* lScene = SceneOrFail(pDocument, mStatus);
    if (!lScene)
        return false;
    // Numbers are written with '.'; only this thread is switched.
    EkzScopedNumericLocale lLocale;
    bool lResult = false;
    try
    {
        PreprocessScene(*lScene);
        lResult = Write(pDocument, nullptr);
    }
    catch (const std::bad_alloc&)
    {
        PostprocessScene(*lScene);
        throw;
    }
    PostprocessScene(*lScene);
    return lResult;
}

bool EkzWriterEkz5::Failed()
{
    return mStatus.GetCode() != EkzStatus::eSuccess;
}

bool EkzWriterEkz5::Write(EkzDocument* pDocument, EkzIO* pEkzObject)
{
    EkzScene* lScene = SceneOrFail(pDocument, mStatus);
    if (!lScene)
        return false;
    mMediaCount = 0;
    if (!pEkzObject)
        mPasswordWritten = false;
    EkzIO* lSaved = mFileObject;
    if (pEkzObject)
    {
        mFileObject = pEkzObject;
    }
    else if (!mFileObject)
    {
        mStatus.SetCode(EkzStatus::eFailure, "File not created");
        return false;
    }
    bool lResult = false;
    try
    {
        lResult = WriteSections(*lScene, pEkzObject == nullptr);
    }
    catch (const std::bad_alloc&)
    {
        ClearAnimatedChannels();
        if (pEkzObject)
            mFileObject = lSaved;
        throw;
    }
    if (pEkzObject)
        mFileObject = lSaved;
    return lResult;
}

bool EkzWriterEkz5::WriteSections(EkzScene& pScene, bool pStandalone)
{
    ConvertShapeNames(pScene, true);
    bool lResult = true;
    bool lFirstRun = true;
    do
    {
        if (GetOption("Texture", true))
            WriteMedia(pScene, GetOption("EMBEDDED", false), mMediaCount);
        if (Failed())
            break;
        WriteCameraSwitcher(pScene);
        if (Failed())
            break;
        FindAnimatedChannels(pScene);
        // The default channels make and destroy curve nodes, each looked for in the
        // evaluator's cache of lookups: emptied first, the node blocks stay linear.
        pScene.GetAnimationEvaluator()->Reset();
        WriteNode(pScene.GetRootNode());
        if (Failed())
            break;
        WritePassword();
        if (Failed())
            break;
        if (GetOption("Animation", true))
            WriteAnimation(pScene);
        if (Failed())
            break;
        ClearAnimatedChannels();
        lFirstRun = false;

        if (GetOption("Gobo", true))
            WriteGobo(pScene);
        if (Failed())
            break;
        const bool lCharacters = GetOption("Character", true);
        if (lCharacters)
            WriteCharacter(pScene);
        if (Failed())
            break;
        WriteSceneGenericPersistenceSection(pScene);
        if (Failed())
            break;
        if (lCharacters)
            WriteConstraint(pScene);
        if (Failed())
            break;
        if (GetOption("Global_Settings", true))
        {
            WriteGlobalLightSettings(pScene);
            WriteGlobalCameraAndTimeSettings(pScene);
        }
        if (Failed())
            break;
    } while (false);
    if (Failed())
    {
        // A message the field-file layer left names the fault better than the disk.
        if (!mStatus.GetErrorString() || !*mStatus.GetErrorString())
            mStatus.SetCode(EkzStatus::eFailure, kOutOfDiskSpace);
        else
            mStatus.SetCode(EkzStatus::eFailure, "%s", EkzString(mStatus.GetErrorString()).Buffer());
        if (lFirstRun)
            ClearAnimatedChannels();
        lResult = false;
    }
    if (pStandalone)
    {
        mFileObject->ProjectCloseSection();
        // ASCII files have none: the field-file layer refuses it.
        WriteExtensionSection(pScene, mMediaCount);
    }
    ConvertShapeNames(pScene, false);
    return lResult;
}

void EkzWriterEkz5::ConvertShapeNames(EkzScene& pScene, bool pToVersion5)
{
    EkzArray<EkzString*> lStacks;
    const EkzNameListHolder lStacksHeld(lStacks);
    pScene.FillAnimStackNameArray(lStacks);
    for (EkzNode* lNode : NodesFrom(pScene.GetRootNode()))
    {
        EkzGeometry* lGeometry = lNode->GetGeometry();
        if (!lGeometry)
            continue;
        if (pToVersion5)
            lGeometry->ClearTemporaryShapeNames();
        for (int i = 0; i < lStacks.GetCount(); ++i)
        {
            if (pToVersion5)
                lGeometry->ConvertShapeNamesToV5Format(*lStacks[i]);
            else
                lGeometry->RevertShapeNamesToV6Format(*lStacks[i]);
        }
        if (!pToVersion5)
            lGeometry->ClearTemporaryShapeNames();
    }
}

void EkzWriterEkz5::WritePassword()
{
    const EkzString lPassword =
        mIOSettings ? mIOSettings->GetStringProp((EkzString(kOptionRoot) + "Password").Buffer(), "") : EkzString();
    if (GetOption("Password_Enable", true) && !lPassword.IsEmpty())
        mPasswordWritten = mFileObject->WritePassword(lPassword.Buffer()) || mPasswordWritten;
}

int EkzWriterEkz5::FindString(const EkzString& pString, const EkzArray<EkzString*>& pStrings)
{
    for (int i = 0; i < pStrings.GetCount(); ++i)
        if (pStrings[i] && *pStrings[i] == pString)
            return i;
    return -1;
}

EkzString EkzWriterEkz5::GetMediaName(const EkzObject* pObject) const
{
    const auto lFound = mMediaNames.find(pObject);
    return lFound == mMediaNames.end() ? EkzString() : lFound->second;
}

// ---------------------------------------------------------------------------------------------
// Preparing the scene

void EkzWriterEkz5::AssignMaterialTextures(EkzScene& pScene)
{
    std::set<const EkzGeometry*> lDone;
    for (EkzNode* lNode : NodesFrom(pScene.GetRootNode()))
    {
        EkzGeometry* lGeometry = lNode->GetGeometry();
        EkzLayer* lLayer = lGeometry ? lGeometry->GetLayer(0) : nullptr;
        // A geometry with texture elements of its own is written from them.
        if (!lLayer || !lDone.insert(lGeometry).second ||
            lGeometry->GetLayer(0, EkzLayerElement::eTextureDiffuse) != nullptr)
            continue;
        // Each material's first file texture on its diffuse channel, -1 for none.
        std::vector<EkzTexture*> lTextures;
        std::vector<int> lOfMaterial;
        for (int i = 0; i < lNode->GetMaterialCount(); ++i)
        {
            EkzSurfaceMaterial* lMaterial = lNode->GetMaterial(i);
            const EkzProperty lDiffuse =
                lMaterial ? lMaterial->RootProperty.Find(EkzSurfaceMaterial::sDiffuse.load()) : EkzProperty();
            EkzObject* lSource =
                lDiffuse.IsValid()
                    ? lDiffuse.GetSrcObject(EkzCriteria::ObjectType(EkzFileTexture::ClassId), 0)
                    : nullptr;
            EkzTexture* lTexture = static_cast<EkzTexture*>(lSource);
            int lAt = -1;
            if (lTexture)
            {
                const auto lFound = std::find(lTextures.begin(), lTextures.end(), lTexture);
                lAt = static_cast<int>(lFound - lTextures.begin());
                if (lFound == lTextures.end())
                    lTextures.push_back(lTexture);
            }
            lOfMaterial.push_back(lAt);
        }
        if (lTextures.empty())
            continue;
        EkzLayerElementTexture* lElement = EkzLayerElementTexture::Create(lGeometry, "");
        if (!lElement)
            continue;
        lElement->SetReferenceMode(EkzLayerElement::eIndexToDirect);
        lElement->SetBlendMode(EkzLayerElementTexture::eNormal);
        for (EkzTexture* lTexture : lTextures)
            lElement->GetDirectArray().Add(lTexture);
        // By polygon where the materials are, each polygon taking its material's texture.
        const EkzLayerElementMaterial* lMaterials = lLayer->GetMaterials();
        if (lGeometry->Is<EkzMesh>() && lMaterials &&
            lMaterials->GetMappingMode() == EkzLayerElement::eByPolygon)
        {
            lElement->SetMappingMode(EkzLayerElement::eByPolygon);
            const int lPolygons = static_cast<EkzMesh*>(lGeometry)->GetPolygonCount();
            EkzLayerArrayView<int> lFrom(const_cast<EkzLayerElementMaterial*>(lMaterials)->GetIndexArray(),
                                         EkzLayerElementArray::eReadLock);
            EkzLayerArrayView<int> lTo(lElement->GetIndexArray(), lPolygons);
            for (int p = 0; lTo.Items() && p < lTo.Count(); ++p)
            {
                const int lMaterial = p < lFrom.Count() ? lFrom.Items()[p] : -1;
                lTo.Items()[p] = lMaterial >= 0 && lMaterial < static_cast<int>(lOfMaterial.size())
                                     ? lOfMaterial[static_cast<size_t>(lMaterial)]
                                     : -1;
            }
        }
        else
        {
            lElement->SetMappingMode(EkzLayerElement::eAllSame);
            lElement->GetIndexArray().Add(lOfMaterial.front() >= 0 ? lOfMaterial.front() : 0);
        }
        lLayer->SetTextures(EkzLayerElement::eTextureDiffuse, lElement);
        mTextureElements.push_back(TextureElementRecord{lGeometry, lElement});
    }
}

bool EkzWriterEkz5::PreprocessScene(EkzScene& pScene)
{
    RestoreScene();
    AssignMaterialTextures(pScene);
    if (mFileVersion != kTargetVersion)
        return false;
    const std::vector<EkzNode*> lNodes = NodesFrom(pScene.GetRootNode());
    // Every transform property gets a curve node in the current stack's first layer, so that
    // the takes list each node's T, R and S; those made here go again afterwards. Room for them
    // comes first, so that none is made without being kept.
    mForcedCurveNodes.reserve(mForcedCurveNodes.size() + 3 * lNodes.size());
    for (EkzNode* lNode : lNodes)
    {
        EkzProperty* lProperties[] = {&lNode->LclTranslation, &lNode->LclRotation, &lNode->LclScaling};
        for (EkzProperty* lProperty : lProperties)
            if (!lProperty->GetCurveNode(false))
                if (EkzAnimCurveNode* lMade = lProperty->GetCurveNode(true))
                    mForcedCurveNodes.push_back(lMade);
    }
    // Both pivot sets active.
    for (EkzNode* lNode : lNodes)
    {
        EkzNode::EPivotState lSource = EkzNode::ePivotActive;
        EkzNode::EPivotState lDestination = EkzNode::ePivotActive;
        lNode->GetPivotState(EkzNode::eSourcePivot, lSource);
        lNode->GetPivotState(EkzNode::eDestinationPivot, lDestination);
        mPivots.push_back(PivotRecord{lNode, lSource, lDestination});
        lNode->SetPivotState(EkzNode::eSourcePivot, EkzNode::ePivotActive);
        lNode->SetPivotState(EkzNode::eDestinationPivot, EkzNode::ePivotActive);
    }
    // The difference between the two pivot sets goes into the animation of every stack, at the
    // writer's resampling rate (none without one); recorded first, given back afterwards.
    // NURBS surfaces are written through converted copies, so the scene keeps them.
    const double lRate = GetResamplingRate();
    EkzNode* lRoot = pScene.GetRootNode();
    if (lRoot && std::isfinite(lRate) && lRate > 0.0)
    {
        if (!mPivotUndo)
            mPivotUndo.reset(new EkzPivotConversionUndo());
        mPivotUndo->Record(pScene, lNodes);
        lRoot->ConvertPivotAnimationRecursive(nullptr, EkzNode::eDestinationPivot, lRate, true);
    }

    // Names the version-5 reader decodes again; kept to be given back.
    const int lCount = pScene.RootProperty.GetSrcObjectCount();
    mNames.reserve(static_cast<size_t>(lCount));
    for (int i = 0; i < lCount; ++i)
        if (EkzObject* lObject = pScene.RootProperty.GetSrcObject(i))
            mNames.push_back(NameRecord{lObject, lObject->GetName(), lObject->GetNameSpaceOnly()});
    EkzRenamingStrategyEkz5 lEncoder;
    lEncoder.EncodeScene(&pScene);
    return false;
}

bool EkzWriterEkz5::PostprocessScene(EkzScene&)
{
    RestoreScene();
    return mFileVersion == kTargetVersion;
}

void EkzWriterEkz5::RestoreScene()
{
    for (const TextureElementRecord& lRecord : mTextureElements)
        lRecord.mGeometry->DestroyLayerElement(lRecord.mElement);
    mTextureElements.clear();
    for (const NameRecord& lRecord : mNames)
    {
        if (std::strcmp(lRecord.mObject->GetName(), lRecord.mName.Buffer()) != 0)
            lRecord.mObject->SetName(lRecord.mName.Buffer());
        if (lRecord.mObject->GetNameSpaceOnly() != lRecord.mNameSpace)
            lRecord.mObject->SetNameSpace(lRecord.mNameSpace);
    }
    mNames.clear();
    for (const PivotRecord& lRecord : mPivots)
    {
        // The node's own call refuses the reference state, so both places are set directly.
        EkzNode::Pivots& lPivots = lRecord.mNode->GetPivots();
        const int lStates[2] = {lRecord.mSource, lRecord.mDestination};
        for (int lSet = 0; lSet < 2; ++lSet)
        {
            lPivots.mPivotState[lSet] = static_cast<EkzNode::EPivotState>(lStates[lSet]);
            if (lPivots.mPivot[lSet])
                lPivots.mPivot[lSet]->mPivotState = static_cast<EkzNode::EPivotState>(lStates[lSet]);
        }
    }
    mPivots.clear();
    // After the names, which were taken after the conversion and so list what it made; before
    // the forced curve nodes, which it recorded as they were.
    if (mPivotUndo)
        mPivotUndo->Restore();
    // Every curve node destroyed is looked for in the evaluator's cache of property lookups,
    // which the takes filled: emptied first, the destruction stays linear.
    if (!mForcedCurveNodes.empty())
        if (EkzScene* lScene = mForcedCurveNodes.front()->GetScene())
            lScene->GetAnimationEvaluator()->Reset();
    // Last made first: each is then found at the end of its containers' lists.
    for (auto lCurveNode = mForcedCurveNodes.rbegin(); lCurveNode != mForcedCurveNodes.rend(); ++lCurveNode)
        (*lCurveNode)->Destroy();
    mForcedCurveNodes.clear();
}

void RemoveTypeIdentifierFromName(EkzString& pName)
{
    // The names of the Bool, Number, Color, Integer and Vector data types, as files spell them
    // whether or not a manager has registered the types yet.
    const char* const lTypes[] = {"Bool", "Number", "Color", "Integer", "Vector"};
    const size_t lLength = std::strlen(pName.Buffer());
    for (const char* lType : lTypes)
    {
        const EkzString lSuffix = EkzString(" (") + lType + ")";
        const size_t lSuffixLength = std::strlen(lSuffix.Buffer());
        if (lLength >= lSuffixLength &&
            std::strcmp(pName.Buffer() + lLength - lSuffixLength, lSuffix.Buffer()) == 0)
        {
            pName = EkzString(pName.Buffer(), lLength - lSuffixLength);
            return;
        }
    }
}
