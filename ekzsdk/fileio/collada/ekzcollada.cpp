// The COLLADA writer: options, file handling, the document frame, ids and the node tree.
#include "ekzsdk/fileio/collada/ekzcollada.h"

#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/fileio/collada/ekzcolladasource.h"
#include "ekzsdk/fileio/collada/ekzcolladautils.h"
#include "ekzsdk/fileio/collada/ekzcolladawriteutils.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/utils/ekzrenamingstrategyutils.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace
{
const char* const kNamespace = "http://www.collada.org/2005/11/COLLADASchema";
}

EkzWriterCollada::EkzWriterCollada(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzWriter(pManager, pID, pStatus), mFileOpen(false), mWriteOk(false), mXmlDocument(nullptr), mRoot(nullptr),
      mScene(nullptr), mLibraryAnimations(nullptr), mLibraryCameras(nullptr), mLibraryControllers(nullptr),
      mLibraryGeometries(nullptr), mLibraryImages(nullptr), mLibraryLights(nullptr), mLibraryMaterials(nullptr),
      mLibraryEffects(nullptr), mLibraryVisualScenes(nullptr), mTriangulate(false), mSingleMatrix(false)
{
    mSamplingPeriod.SetSecondDouble(1.0 / 30.0);
}

EkzWriterCollada::~EkzWriterCollada()
{
    if (IsFileOpen())
        FileClose();
    ReleaseDocument();
}

bool EkzWriterCollada::IsFileOpen()
{
    return mFileOpen;
}

bool EkzWriterCollada::FileCreate(const char* pFileName)
{
    if (IsFileOpen())
        FileClose();
    mFileName = EkzPathUtils::Clean(pFileName ? pFileName : "");
    const EkzString lFolder = EkzPathUtils::GetFolderName(mFileName.Buffer());
    if (!lFolder.IsEmpty())
        EkzPathUtils::Create(lFolder.Buffer());
    // The document goes to a file beside the target first; the target is replaced only by a
    // complete document. Creating it now tells at once whether the folder takes files.
    mPartName = mFileName + ".part";
    EkzFile lFile;
    if (mFileName.IsEmpty() || !lFile.Open(mPartName.Buffer(), EkzFile::eCreateWriteOnly, false))
    {
        GetStatus().SetCode(EkzStatus::eFailure, "File not opened");
        mFileName = "";
        mPartName = "";
        return false;
    }
    lFile.Close();
    mFileOpen = true;
    return true;
}

bool EkzWriterCollada::FileClose()
{
    if (mFileOpen && EkzFileUtils::Exist(mPartName.Buffer()))
        EkzFileUtils::Delete(mPartName.Buffer());
    mFileOpen = false;
    mFileName = "";
    mPartName = "";
    return true;
}

void EkzWriterCollada::GetWriteOptions() {}

bool EkzWriterCollada::PreprocessScene(EkzScene&)
{
    return true;
}

bool EkzWriterCollada::PostprocessScene(EkzScene&)
{
    return false;
}

void EkzWriterCollada::AddNotificationError(const EkzString& pText)
{
    DAE_AddNotificationError(&mManager, pText);
}

void EkzWriterCollada::AddNotificationWarning(const EkzString& pText)
{
    DAE_AddNotificationWarning(&mManager, pText);
}

bool EkzWriterCollada::Fail(const char* pMessage)
{
    GetStatus().SetCode(EkzStatus::eFailure, "%s", pMessage);
    mWriteOk = false;
    return false;
}

bool EkzWriterCollada::Write(EkzDocument* pDocument)
{
    if (!pDocument)
        return Fail("Invalid document handle");
    if (!pDocument->Is<EkzScene>())
        return Fail("Document not supported");
    if (!IsFileOpen())
        return Fail("File not opened");
    EkzScene* lScene = static_cast<EkzScene*>(pDocument);
    mTriangulate = mIOSettings ? mIOSettings->GetBoolProp(sTriangulateOption, true) : true;
    mSingleMatrix = mIOSettings ? mIOSettings->GetBoolProp(sSingleMatrixOption, true) : true;
    double lFrameRate = mIOSettings ? mIOSettings->GetDoubleProp(sFrameRateOption, 30.0) : 30.0;
    if (!(lFrameRate > 0.0))
        lFrameRate = 30.0;
    mSamplingPeriod.SetSecondDouble(1.0 / lFrameRate);
    if (!mSingleMatrix)
        AddNotificationWarning("Decomposed transforms are not written yet: every node gets one matrix.");

    ReleaseDocument();
    mUsedIds.clear();
    mNextSuffix.clear();
    mEncodedNames.clear();
    mObjectIds.clear();
    mWritten.clear();
    mImageIds.clear();
    mWriteOk = PreprocessScene(*lScene);
    if (!mWriteOk)
        return false;
    mScene = lScene;

    mRoot = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("COLLADA"));
    if (!mRoot)
        return Fail("Could not create the document");
    DAE_AddAttribute(mRoot, "xmlns", kNamespace);
    DAE_AddAttribute(mRoot, "version", "1.4.1");

    xmlNode* lAsset = ExportAsset(mRoot, lScene->GetDocumentInfo());
    mWriteOk = lAsset != nullptr;
    if (mWriteOk)
    {
        if (xmlNode* lSceneElement = ExportScene(lScene))
            xmlAddChild(mRoot, lSceneElement);
        else
            mWriteOk = false;
    }
    if (mWriteOk)
        mWriteOk = ExportLibraries(lAsset);
    if (mWriteOk && GetStatus().Error())
        mWriteOk = false;
    if (mWriteOk)
    {
        mXmlDocument = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
        mWriteOk = mXmlDocument != nullptr;
        if (mWriteOk)
        {
            xmlDocSetRootElement(mXmlDocument, mRoot);
            mRoot = nullptr;
            const bool lSaved = xmlSaveFormatFileEnc(mPartName.Buffer(), mXmlDocument, "utf-8", 1) >= 0;
            if (!lSaved || !EkzFileUtils::Rename(mPartName.Buffer(), mFileName.Buffer()))
                Fail("Could not save the file");
        }
        else
            Fail("Could not create the document");
    }
    else if (!GetStatus().Error())
        Fail("The scene could not be written");
    ReleaseDocument();
    mScene = nullptr;
    return mWriteOk;
}

void EkzWriterCollada::ReleaseDocument()
{
    xmlNode** const lLibraries[] = {&mLibraryAnimations, &mLibraryCameras,   &mLibraryControllers,
                                    &mLibraryGeometries, &mLibraryImages,    &mLibraryLights,
                                    &mLibraryMaterials,  &mLibraryEffects,   &mLibraryVisualScenes};
    for (xmlNode** lLibrary : lLibraries)
    {
        // A library still without a parent was never linked into the document.
        if (*lLibrary && !(*lLibrary)->parent)
            xmlFreeNode(*lLibrary);
        *lLibrary = nullptr;
    }
    if (mRoot)
        xmlFreeNode(mRoot);
    mRoot = nullptr;
    if (mXmlDocument)
        xmlFreeDoc(mXmlDocument);
    mXmlDocument = nullptr;
}

xmlNode* EkzWriterCollada::Library(xmlNode*& pLibrary, const char* pTag)
{
    if (!pLibrary)
        pLibrary = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>(pTag));
    return pLibrary;
}

// ---------------------------------------------------------------------------
// Ids.

EkzString EkzWriterCollada::UniqueId(const EkzString& pBase)
{
    std::string lBase = pBase.IsEmpty() ? std::string("unnamed") : std::string(pBase.Buffer());
    std::string lId = lBase;
    if (mUsedIds.count(lId))
    {
        // Numbering goes on from the last number given to the base, so many equal names stay cheap.
        int& lNext = mNextSuffix[lBase];
        do
            lId = lBase + "_ncl1_" + std::to_string(++lNext);
        while (mUsedIds.count(lId));
    }
    mUsedIds.insert(lId);
    return EkzString(lId.c_str());
}

const EkzString& EkzWriterCollada::EncodedName(const EkzObject* pObject)
{
    auto lFound = mEncodedNames.find(pObject);
    if (lFound != mEncodedNames.end())
        return lFound->second;
    EkzString lName = pObject ? pObject->GetNameWithoutNameSpacePrefix() : EkzString();
    if (!lName.IsEmpty())
    {
        EkzRenamingStrategyUtils::EncodeNonAlpha(lName, true, "-_.", true);
        // An NCName starts with a letter or "_": a leading "-" or "." is encoded as well.
        if (lName.Buffer()[0] == '-' || lName.Buffer()[0] == '.')
        {
            char lCode[16];
            std::snprintf(lCode, sizeof(lCode), "EKZASC%03d", static_cast<unsigned char>(lName.Buffer()[0]));
            lName = EkzString(lCode) + EkzString(lName.Buffer() + 1);
        }
    }
    return mEncodedNames.emplace(pObject, lName).first->second;
}

const EkzString& EkzWriterCollada::ObjectId(const EkzObject* pObject, const char* pSuffix, const char* pFallback)
{
    const auto lKey = std::make_pair(pObject, std::string(pSuffix));
    auto lFound = mObjectIds.find(lKey);
    if (lFound != mObjectIds.end())
        return lFound->second;
    const EkzString& lName = EncodedName(pObject);
    const EkzString lBase = (lName.IsEmpty() ? EkzString(pFallback) : lName) + pSuffix;
    return mObjectIds.emplace(lKey, UniqueId(lBase)).first->second;
}

// ---------------------------------------------------------------------------
// Document frame.

xmlNode* EkzWriterCollada::ExportAsset(xmlNode* pRoot, EkzDocumentInfo* pInfo)
{
    xmlNode* lAsset = DAE_AddChildElement(pRoot, "asset");
    if (!lAsset)
        return nullptr;
    xmlNode* lContributor = DAE_AddChildElement(lAsset, "contributor");
    const std::time_t lNow = std::time(nullptr);
    std::tm lTime{};
    gmtime_r(&lNow, &lTime);
    char lText[80] = {0};
    std::snprintf(lText, sizeof(lText), "%d-%02d-%02dT%02d:%02d:%02dZ", lTime.tm_year + 1900, lTime.tm_mon + 1,
                  lTime.tm_mday, lTime.tm_hour, lTime.tm_min, lTime.tm_sec);
    char lStamp[32] = {0};
    std::memcpy(lStamp, lText, sizeof(lStamp) - 1);
    if (pInfo)
    {
        DAE_AddChildElement(lContributor, "author", pInfo->mAuthor);
        DAE_AddChildElement(lContributor, "authoring_tool", EkzString("EKZ COLLADA exporter"));
        DAE_AddChildElement(lContributor, "comments", pInfo->mComment);
        DAE_AddChildElement(lAsset, "created", lStamp);
        DAE_AddChildElement(lAsset, "keywords", pInfo->mKeywords);
        DAE_AddChildElement(lAsset, "modified", lStamp);
        DAE_AddChildElement(lAsset, "revision", pInfo->mRevision);
        DAE_AddChildElement(lAsset, "subject", pInfo->mSubject);
        DAE_AddChildElement(lAsset, "title", pInfo->mTitle);
    }
    else
    {
        DAE_AddChildElement(lAsset, "created", lStamp);
        DAE_AddChildElement(lAsset, "modified", lStamp);
    }
    const EkzGlobalSettings& lSettings = mScene->GetGlobalSettings();
    xmlNode* lUnit = DAE_AddChildElement(lAsset, "unit");
    DAE_AddAttribute(lUnit, "meter", DAE_DoubleToText(lSettings.GetSystemUnit().GetScaleFactor() / 100.0));
    DAE_AddAttribute(lUnit, "name", "centimeter");
    int lSign = 1;
    const EkzAxisSystem lAxes = lSettings.GetAxisSystem();
    const EkzAxisSystem::EUpVector lUp = lAxes.GetUpVector(lSign);
    const char* lUpText = "Y_UP";
    if (lUp == EkzAxisSystem::eZAxis)
        lUpText = "Z_UP";
    else if (lUp == EkzAxisSystem::eXAxis)
        lUpText = "X_UP";
    else if (lUp != EkzAxisSystem::eYAxis)
        AddNotificationWarning("Invalid up-axis: default Y up is used");
    if (lSign < 0)
        AddNotificationWarning("Invalid direction for up-axis: exporter should convert scene.");
    if (lAxes.GetCoorSystem() == EkzAxisSystem::eLeftHanded)
        AddNotificationWarning("Axis system is Left Handed: exporter should convert scene.");
    DAE_AddChildElement(lAsset, "up_axis", EkzString(lUpText));
    return lAsset;
}

xmlNode* EkzWriterCollada::ExportScene(EkzScene* pScene)
{
    EkzString lSceneName = EncodedName(pScene);
    if (lSceneName.IsEmpty())
    {
        lSceneName = "dummy";
        if (EkzDocumentInfo* lInfo = pScene->GetDocumentInfo())
        {
            const EkzString lFile = EkzPathUtils::GetFileName(lInfo->Original_FileName.Get().Buffer(), false);
            if (!lFile.IsEmpty())
            {
                EkzRenamingStrategyUtils::EncodeNonAlpha(const_cast<EkzString&>(lFile), true, "-_.", true);
                lSceneName = lFile;
            }
        }
    }
    const EkzString lSceneId = UniqueId(lSceneName);
    xmlNode* lVisualScene = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("visual_scene"));
    if (!lVisualScene)
        return nullptr;
    // Linked at once, so that a failure below frees it with the library.
    xmlAddChild(Library(mLibraryVisualScenes, "library_visual_scenes"), lVisualScene);
    DAE_AddAttribute(lVisualScene, "id", lSceneId);
    DAE_AddAttribute(lVisualScene, "name", lSceneName);
    EkzNode* lRoot = pScene->GetRootNode();
    for (int i = 0; lRoot && i < lRoot->GetChildCount() && mWriteOk; ++i)
        mWriteOk = ExportNodeRecursive(lVisualScene, lRoot->GetChild(i));
    if (!mWriteOk)
        return nullptr;
    // The ambient node comes before the extra, as the schema orders them.
    ExportSceneAmbient(lVisualScene);
    const EkzGlobalSettings& lSettings = pScene->GetGlobalSettings();
    xmlNode* lExtra = DAE_AddChildElement(lVisualScene, "extra");
    xmlNode* lTrx = DAE_AddTechnique(lExtra, "TRX3D");
    const EkzTime::EMode lMode = lSettings.GetTimeMode();
    DAE_AddChildElement(lTrx, "frame_rate",
                        lMode == EkzTime::eCustom ? lSettings.GetCustomFrameRate() : EkzTime::GetFrameRate(lMode));
    xmlNode* lFc = DAE_AddTechnique(lExtra, "FCOLLADA");
    EkzTimeSpan lSpan;
    lSettings.GetTimelineDefaultTimeSpan(lSpan);
    DAE_AddChildElement(lFc, "start_time", lSpan.GetStart().GetSecondDouble());
    DAE_AddChildElement(lFc, "end_time", lSpan.GetStop().GetSecondDouble());

    xmlNode* lSceneElement = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("scene"));
    xmlNode* lInstance = DAE_AddChildElement(lSceneElement, "instance_visual_scene");
    DAE_AddAttribute(lInstance, "url", EkzString("#") + lSceneId);
    return lSceneElement;
}

void EkzWriterCollada::ExportSceneAmbient(xmlNode* pVisualScene)
{
    const EkzColor lAmbient = mScene->GetGlobalSettings().GetAmbientColor();
    if (lAmbient.mRed == 0.0 && lAmbient.mGreen == 0.0 && lAmbient.mBlue == 0.0)
        return;
    xmlNode* lLight = ExportLight(nullptr);
    if (!lLight)
        return;
    xmlNode* lNode = DAE_AddChildElement(pVisualScene, "node");
    xmlNode* lInstance = DAE_AddChildElement(lNode, "instance_light");
    DAE_AddAttribute(lInstance, "url", EkzString("#") + DAE_GetElementAttributeValue(lLight, "id"));
}

bool EkzWriterCollada::ExportLibraries(xmlNode* pAsset)
{
    xmlNode* const lOrder[] = {mLibraryImages,      mLibraryMaterials,   mLibraryEffects,
                               mLibraryGeometries,  mLibraryControllers, mLibraryAnimations,
                               mLibraryLights,      mLibraryCameras,     mLibraryVisualScenes};
    xmlNode* lAfter = pAsset;
    for (xmlNode* lLibrary : lOrder)
        if (lLibrary)
            lAfter = xmlAddNextSibling(lAfter, lLibrary);
    return true;
}

// ---------------------------------------------------------------------------
// Nodes.

bool EkzWriterCollada::ExportNodeRecursive(xmlNode* pParent, EkzNode* pNode)
{
    // A walk of its own rather than a call per level: files may nest nodes deeply.
    std::vector<std::pair<xmlNode*, EkzNode*>> lPending{{pParent, pNode}};
    while (!lPending.empty() && mWriteOk)
    {
        const std::pair<xmlNode*, EkzNode*> lAt = lPending.back();
        lPending.pop_back();
        if (!lAt.second)
            continue;
        xmlNode* lElement = ExportNode(lAt.first, lAt.second);
        if (!lElement)
        {
            AddNotificationError(EkzString("Could not export node ") + lAt.second->GetName());
            continue;
        }
        for (int i = lAt.second->GetChildCount() - 1; i >= 0; --i)
            lPending.emplace_back(lElement, lAt.second->GetChild(i));
    }
    return mWriteOk;
}

xmlNode* EkzWriterCollada::ExportNode(xmlNode* pParent, EkzNode* pNode)
{
    xmlNode* lElement = DAE_AddChildElement(pParent, "node");
    if (!lElement)
        return nullptr;
    const EkzString& lName = EncodedName(pNode);
    EkzString lId;
    const EkzProperty lColladaId = pNode->RootProperty.Find("COLLADA_ID", true);
    EkzString lText;
    if (lColladaId.IsValid() && lColladaId.GetPropertyDataType().GetType() == eEkzString &&
        lColladaId.Get(&lText, eEkzString) && !lText.IsEmpty())
    {
        EkzRenamingStrategyUtils::EncodeNonAlpha(lText, true, "-_.", true);
        lId = UniqueId(lText);
    }
    else
        lId = ObjectId(pNode, "", "node");
    if (!lName.IsEmpty())
        DAE_AddAttribute(lElement, "name", lName);
    DAE_AddAttribute(lElement, "id", lId);
    DAE_AddAttribute(lElement, "sid", lId);
    xmlNode* lMatrix = DAE_AddChildElement(lElement, "matrix", matrixToString(LocalMatrix(pNode)));
    DAE_AddAttribute(lMatrix, "sid", "matrix");
    mWriteOk = ExportNodeAttribute(lElement, pNode);
    return lElement;
}

EkzAMatrix EkzWriterCollada::LocalMatrix(EkzNode* pNode)
{
    EkzNodeAttribute* lAttribute = pNode->GetNodeAttribute();
    EkzVector4 lExtra;
    if (lAttribute && lAttribute->GetAttributeType() == EkzNodeAttribute::eCamera)
        lExtra = EkzVector4(0.0, 90.0, 0.0);
    else if (lAttribute && lAttribute->GetAttributeType() == EkzNodeAttribute::eLight)
    {
        const EkzLight::EType lType = static_cast<EkzLight*>(lAttribute)->LightType.Get();
        if (lType == EkzLight::eSpot || lType == EkzLight::eDirectional)
            lExtra = EkzVector4(90.0, 0.0, 0.0);
    }
    EkzTime lZero;
    const EkzAMatrix lLocal = pNode->EvaluateLocalTransform(lZero, EkzNode::eSourcePivot, false, true);
    if (lExtra[0] == 0.0 && lExtra[1] == 0.0)
        return lLocal;
    // COLLADA cameras and lights look down their -Z: the file's node turns by the rotation a
    // reader takes back as the node's post-rotation.
    EkzAMatrix lTurn;
    lTurn.SetR(lExtra * -1.0);
    return lLocal * lTurn;
}

bool EkzWriterCollada::ExportNodeAttribute(xmlNode* pElement, EkzNode* pNode)
{
    EkzNodeAttribute* lAttribute = pNode->GetNodeAttribute();
    if (!lAttribute)
        return true;
    const EkzString lTransformOnly = EkzString("Only the transform data of node: '") + pNode->GetName() + "' will be saved.";
    switch (lAttribute->GetAttributeType())
    {
    case EkzNodeAttribute::eNull:
        AddNotificationWarning(EkzString("'Null' type not supported by COLLADA. ") + lTransformOnly);
        return true;
    case EkzNodeAttribute::eMarker:
        AddNotificationWarning(EkzString("'Marker' type not supported by COLLADA. ") + lTransformOnly);
        return true;
    case EkzNodeAttribute::eCameraSwitcher:
        AddNotificationWarning(EkzString("'CameraSwitcher' type not supported by COLLADA. ") + lTransformOnly);
        return true;
    case EkzNodeAttribute::eSkeleton:
        DAE_AddAttribute(pElement, "type", "JOINT");
        return true;
    case EkzNodeAttribute::eCamera:
    {
        xmlNode* lCamera = CreateCameraLibrary(pNode);
        if (!lCamera)
            return false;
        DAE_AddAttribute(DAE_AddChildElement(pElement, "instance_camera"), "url",
                         EkzString("#") + DAE_GetElementAttributeValue(lCamera, "id"));
        return true;
    }
    case EkzNodeAttribute::eLight:
    {
        const EkzLight::EType lType = pNode->GetLight() ? pNode->GetLight()->LightType.Get() : EkzLight::ePoint;
        if (lType == EkzLight::eArea || lType == EkzLight::eVolume)
        {
            AddNotificationWarning(EkzString("Area and volume lights not supported by COLLADA. ") + lTransformOnly);
            return true;
        }
        xmlNode* lLight = CreateLightLibrary(pNode);
        if (!lLight)
            return false;
        DAE_AddAttribute(DAE_AddChildElement(pElement, "instance_light"), "url",
                         EkzString("#") + DAE_GetElementAttributeValue(lLight, "id"));
        return true;
    }
    case EkzNodeAttribute::eMesh:
    {
        EkzMesh* lMesh = pNode->GetMesh();
        if (!lMesh)
            return true;
        return CreateMeshLibrary(pElement, pNode, lMesh) != nullptr;
    }
    case EkzNodeAttribute::eNurbs:
    case EkzNodeAttribute::ePatch:
        AddNotificationWarning(EkzString("Nurbs and Patches not supported by COLLADA. ") + lTransformOnly);
        return true;
    default:
        AddNotificationWarning(EkzString("Unknown type. ") + lTransformOnly);
        return true;
    }
}
