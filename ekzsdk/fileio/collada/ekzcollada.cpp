// The COLLADA writer: options, file handling, the document frame, ids and the node tree.
#include "ekzsdk/fileio/collada/ekzcollada.h"

#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzquaternion.h"
#include "ekzsdk/fileio/collada/ekzcolladaanimation.h"
#include "ekzsdk/fileio/collada/ekzcolladasource.h"
#include "ekzsdk/fileio/collada/ekzcolladautils.h"
#include "ekzsdk/fileio/collada/ekzcolladawriteutils.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/ekzdisplaylayer.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/utils/ekzrenamingstrategyutils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace
{
// Write sets this as the default namespace on the root, so the elements below it can be created
// with a null libxml2 namespace and plain, unprefixed tags.
const char* const kNamespace = "http://www.collada.org/2005/11/COLLADASchema";
}

// A null library pointer means that no entry of that kind exists yet: Library creates the element
// on first use and ExportLibraries skips those still null. The two option flags and the sampling
// period are placeholders that Write sets again from the settings.
EkzWriterCollada::EkzWriterCollada(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzWriter(pManager, pID, pStatus), mFileOpen(false), mWriteOk(false), mXmlDocument(nullptr), mRoot(nullptr),
      mScene(nullptr), mLibraryAnimations(nullptr), mLibraryCameras(nullptr), mLibraryControllers(nullptr),
      mLibraryGeometries(nullptr), mLibraryImages(nullptr), mLibraryLights(nullptr), mLibraryMaterials(nullptr),
      mLibraryEffects(nullptr), mLibraryVisualScenes(nullptr), mTriangulate(false), mSingleMatrix(false)
{
    mSamplingPeriod.SetSecondDouble(1.0 / 30.0);
}

// Closing first removes a leftover part file; ReleaseDocument then frees any nodes that an
// interrupted Write left behind.
EkzWriterCollada::~EkzWriterCollada()
{
    if (IsFileOpen())
        FileClose();
    ReleaseDocument();
}

// The flag stands for an accepted target path, not for an open handle: FileCreate closes its test
// file before setting it.
bool EkzWriterCollada::IsFileOpen()
{
    return mFileOpen;
}

// Claims a target without touching a file already there. For "out/a.dae" it creates the folder
// "out" and an empty "out/a.dae.part", then keeps both names for Write. A target still open from
// an earlier call is closed first, which also deletes its part file.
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
    // The empty name is tested before the open, otherwise a null or empty path would create a file
    // called just ".part".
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

// After a successful Write the part file has been renamed to the target, so there is nothing to
// delete here. After a failed Write, or none at all, this removes the leftover. The target itself
// is not touched, and with nothing open the call just clears the names and returns true.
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

// A false result makes Write stop before it creates any XML node.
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

// Returns false so that a caller can report and leave in one statement. The message goes in as an
// argument of "%s", so a percent sign inside it is not read as a format.
bool EkzWriterCollada::Fail(const char* pMessage)
{
    GetStatus().SetCode(EkzStatus::eFailure, "%s", pMessage);
    mWriteOk = false;
    return false;
}

// Builds the whole tree in memory and saves it last. The nodes are exported before ExportLibraries
// because exporting them is what creates library entries. mWriteOk carries the first failure past
// the remaining steps, down to the common cleanup at the end. The file still counts as open
// afterwards, until FileClose.
bool EkzWriterCollada::Write(EkzDocument* pDocument)
{
    if (!pDocument)
        return Fail("Invalid document handle");
    if (!pDocument->Is<EkzScene>())
        return Fail("Document not supported");
    if (!IsFileOpen())
        return Fail("File not opened");
    EkzScene* lScene = static_cast<EkzScene*>(pDocument);
    // Without settings, triangulation and the single matrix are both on and the rate is 30.
    mTriangulate = mIOSettings ? mIOSettings->GetBoolProp(sTriangulateOption, true) : true;
    mSingleMatrix = mIOSettings ? mIOSettings->GetBoolProp(sSingleMatrixOption, true) : true;
    double lFrameRate = mIOSettings ? mIOSettings->GetDoubleProp(sFrameRateOption, 30.0) : 30.0;
    // The period is the inverse of the rate, 25 giving 0.04 seconds, so zero, negative, infinite
    // and NaN rates have no usable period. Writing the test as !(rate > 0) covers zero and
    // negatives alike.
    if (!std::isfinite(lFrameRate) || !(lFrameRate > 0.0))
    {
        AddNotificationWarning(EkzString("The frame rate ") + DAE_DoubleToText(lFrameRate) +
                               " cannot sample matrices: 30 frames per second are used.");
        lFrameRate = 30.0;
    }
    mSamplingPeriod.SetSecondDouble(1.0 / lFrameRate);

    ReleaseDocument();
    // Ids and names are kept per object pointer and belong to one document. Left over from an
    // earlier Write, the used ids would turn a lone "Cube" into "Cube_ncl1_1", and a new object at
    // a reused address would get the old object's id.
    mUsedIds.clear();
    mNextSuffix.clear();
    mEncodedNames.clear();
    mObjectIds.clear();
    mWritten.clear();
    mImageIds.clear();
    mAnimatedAttributes.clear();
    mWriteOk = PreprocessScene(*lScene);
    if (!mWriteOk)
        return false;
    // Must be set before ExportAsset and ExportSceneAmbient run, since both read the global
    // settings through mScene.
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
        // The scene element comes back without a parent and is linked behind the asset.
        // ExportLibraries later inserts the libraries between the two, which gives the order the
        // schema asks for: asset, libraries, scene.
        if (xmlNode* lSceneElement = ExportScene(lScene))
            xmlAddChild(mRoot, lSceneElement);
        else
            mWriteOk = false;
    }
    if (mWriteOk)
        mWriteOk = ExportAnimation(lScene->GetRootNode());
    if (mWriteOk)
        mWriteOk = ExportLibraries(lAsset);
    // A step may record an error in the status and still return true; this test keeps such a
    // document from being saved.
    if (mWriteOk && GetStatus().Error())
        mWriteOk = false;
    if (mWriteOk)
    {
        mXmlDocument = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
        mWriteOk = mXmlDocument != nullptr;
        if (mWriteOk)
        {
            // The document owns the root from here on. Clearing mRoot keeps ReleaseDocument from
            // freeing the same tree twice, once as a node and once with the document.
            xmlDocSetRootElement(mXmlDocument, mRoot);
            mRoot = nullptr;
            // libxml2 returns the number of bytes written, or -1 on failure. The rename is tried
            // only after a full save, so a failed one leaves the previous target as it was and the
            // part file for FileClose to delete.
            const bool lSaved = xmlSaveFormatFileEnc(mPartName.Buffer(), mXmlDocument, "utf-8", 1) >= 0;
            if (!lSaved || !EkzFileUtils::Rename(mPartName.Buffer(), mFileName.Buffer()))
                Fail("Could not save the file");
        }
        else
            Fail("Could not create the document");
    }
    else if (!GetStatus().Error())
        Fail("The scene could not be written");
    // Runs after success and failure alike, since the tree is needed only until it is saved.
    ReleaseDocument();
    mScene = nullptr;
    return mWriteOk;
}

// Frees whatever stage the document has reached: loose libraries, a root not yet handed over, or a
// complete document. Each pointer is null afterwards, so the call can be repeated and Write can
// begin with it.
void EkzWriterCollada::ReleaseDocument()
{
    // The libraries go first because the test reads their parent pointers. Once the root or the
    // document is freed, a linked library is gone with it and its pointer could no longer be read.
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

// Takes the member by reference, so an element created here is stored back and the next call with
// the same member returns it. The result is null if libxml2 cannot allocate the node.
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
    // Three requests for "Cube" give "Cube", "Cube_ncl1_1" and "Cube_ncl1_2". An empty base counts
    // as "unnamed", so the result is not empty.
    std::string lBase = pBase.IsEmpty() ? std::string("unnamed") : std::string(pBase.Buffer());
    std::string lId = lBase;
    if (mUsedIds.count(lId))
    {
        // Numbering goes on from the last number given to the base, so many equal names stay cheap.
        int& lNext = mNextSuffix[lBase];
        // A new counter starts at 0 and is raised before use, so the first number is 1. The loop
        // steps over numbered ids already taken, for instance by an object that is itself called
        // "Cube_ncl1_1".
        do
            lId = lBase + "_ncl1_" + std::to_string(++lNext);
        while (mUsedIds.count(lId));
    }
    mUsedIds.insert(lId);
    return EkzString(lId.c_str());
}

// Works out the name once per object and then serves it from the cache; a null object has an empty
// name. An empty result stays empty on purpose, because each caller has its own substitute:
// ObjectId its fallback, ExportScene the file name, ExportNode the id.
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
            // The character becomes its three-digit decimal code: "-" is 45, so "-arm" turns into
            // "EKZASC045arm".
            char lCode[16];
            std::snprintf(lCode, sizeof(lCode), "EKZASC%03d", static_cast<unsigned char>(lName.Buffer()[0]));
            lName = EkzString(lCode) + EkzString(lName.Buffer() + 1);
        }
    }
    return mEncodedNames.emplace(pObject, lName).first->second;
}

// The key joins the object and the suffix, so one object can own several ids, one for each suffix,
// while repeated requests for the same pair return the same id. The fallback matters only on the
// first request for an unnamed object: with "node" and no suffix, two such objects get "node" and
// "node_ncl1_1".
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
    // The tm structure counts years from 1900 and months from 0, hence the two additions. The
    // final Z marks UTC, which is what gmtime_r returns.
    std::snprintf(lText, sizeof(lText), "%d-%02d-%02dT%02d:%02d:%02dZ", lTime.tm_year + 1900, lTime.tm_mon + 1,
                  lTime.tm_mday, lTime.tm_hour, lTime.tm_min, lTime.tm_sec);
    // The array is zeroed and at most 31 bytes are copied, so the text stays terminated. A stamp
    // with a four-digit year takes 20 characters and fits whole.
    char lStamp[32] = {0};
    std::memcpy(lStamp, lText, sizeof(lStamp) - 1);
    // The schema fixes the sequence of these elements and requires both created and modified, so
    // the two branches each write that pair and a new element has to go in at its proper place.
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
    // The scale factor counts centimeters per unit while the attribute wants meters: a factor of 1
    // gives 0.01 and a factor of 100 gives 1.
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
    // COLLADA's up_axis names an axis without a sign, and its coordinates are right-handed. A
    // downward axis or a left-handed system therefore cannot be expressed here and leads to a
    // warning only.
    if (lSign < 0)
        AddNotificationWarning("Invalid direction for up-axis: exporter should convert scene.");
    if (lAxes.GetCoorSystem() == EkzAxisSystem::eLeftHanded)
        AddNotificationWarning("Axis system is Left Handed: exporter should convert scene.");
    DAE_AddChildElement(lAsset, "up_axis", EkzString(lUpText));
    return lAsset;
}

// Puts the visual scene into its library and returns the separate scene element that refers to it;
// the caller has to link that element or free it. The scene's name falls back to the original
// file's name and then to "dummy".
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
    // The scene takes its id before any node is exported, so a node with the same name is the one
    // that gets a number: scene "Room" keeps "Room" and the node becomes "Room_ncl1_1".
    const EkzString lSceneId = UniqueId(lSceneName);
    xmlNode* lVisualScene = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("visual_scene"));
    if (!lVisualScene)
        return nullptr;
    // Linked at once, so that a failure below frees it with the library.
    xmlAddChild(Library(mLibraryVisualScenes, "library_visual_scenes"), lVisualScene);
    DAE_AddAttribute(lVisualScene, "id", lSceneId);
    DAE_AddAttribute(lVisualScene, "name", lSceneName);
    EkzNode* lRoot = pScene->GetRootNode();
    // The root node itself is not written; its children become the top-level nodes of the visual
    // scene.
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
    // The custom mode has no fixed rate of its own, so its rate is read from the settings.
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

// Carries the global ambient color as a light: ExportLight is called with a null node, and an
// extra node of the visual scene instances the result. Black adds no light and writes nothing. If
// the light cannot be made, the scene goes out without it and the export continues.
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
    // Each library goes in right behind the one before it, starting at the asset. With only
    // geometries and visual scenes present, the root ends up as asset, geometries, visual scenes,
    // scene. Once linked, a library has a parent and is freed with the tree.
    xmlNode* lAfter = pAsset;
    for (xmlNode* lLibrary : lOrder)
        if (lLibrary)
            lAfter = xmlAddNextSibling(lAfter, lLibrary);
    return true;
}

// ---------------------------------------------------------------------------
// Nodes.

namespace
{
// Decides whether a transform element is worth writing: 0.0000005 counts as zero, 0.000001 does
// not. NaN fails the comparison and so counts as zero too.
bool NotZero(double pValue)
{
    return std::fabs(pValue) >= 1e-6;
}

// Tests the three coordinates only; the fourth component plays no part, here or in NotValue.
bool NotZero(const EkzVector4& pVector)
{
    return NotZero(pVector[0]) || NotZero(pVector[1]) || NotZero(pVector[2]);
}

bool NotValue(const EkzVector4& pVector, double pValue)
{
    return NotZero(pVector[0] - pValue) || NotZero(pVector[1] - pValue) || NotZero(pVector[2] - pValue);
}

EkzString Vector3Text(const EkzVector4& pVector)
{
    return DAE_DoubleToText(pVector[0]) + " " + DAE_DoubleToText(pVector[1]) + " " + DAE_DoubleToText(pVector[2]);
}

// The sid is the name by which an animation channel addresses the element. A null pSid leaves it
// out, as for the fixed geometric transform.
xmlNode* AddTransformElement(xmlNode* pElement, const char* pTag, const char* pSid, const EkzString& pText)
{
    xmlNode* lChild = DAE_AddChildElement(pElement, pTag, pText);
    if (lChild && pSid)
        DAE_AddAttribute(lChild, "sid", pSid);
    return lChild;
}

// The trailing space lets the angle be appended directly: "0 1 0 " and 90 degrees form "0 1 0 90",
// the axis and angle of a rotate element.
const char* const kAxisTexts[3] = {"1 0 0 ", "0 1 0 ", "0 0 1 "};
} // namespace

// Walks one subtree with an explicit stack of pairs, each holding the parent's XML element and the
// node to write under it. ExportNode collects every extra in mNodeExtras, and these are moved once
// the whole subtree exists.
bool EkzWriterCollada::ExportNodeRecursive(xmlNode* pParent, EkzNode* pNode)
{
    // A walk of its own rather than a call per level: files may nest nodes deeply.
    mNodeExtras.clear();
    std::vector<std::pair<xmlNode*, EkzNode*>> lPending{{pParent, pNode}};
    while (!lPending.empty() && mWriteOk)
    {
        // Copied rather than referenced, because pop_back destroys the entry.
        const std::pair<xmlNode*, EkzNode*> lAt = lPending.back();
        lPending.pop_back();
        if (!lAt.second)
            continue;
        xmlNode* lElement = ExportNode(lAt.first, lAt.second);
        if (!lElement)
        {
            // Without an element there is nothing to hang the children on, so the node is skipped
            // with its subtree while its siblings go on.
            AddNotificationError(EkzString("Could not export node ") + lAt.second->GetName());
            continue;
        }
        // The stack returns the last entry first, so children are pushed backwards: C, B, A go in
        // and A is written first, which keeps the scene's order among siblings. Null children are
        // dropped when popped.
        for (int i = lAt.second->GetChildCount() - 1; i >= 0; --i)
            lPending.emplace_back(lElement, lAt.second->GetChild(i));
    }
    // The schema puts a node's extra after its child nodes.
    for (const auto& lExtra : mNodeExtras)
    {
        // ExportNode added the extra before any child node existed. Unlinking it and adding it
        // again makes it the last child.
        xmlUnlinkNode(lExtra.second);
        xmlAddChild(lExtra.first, lExtra.second);
    }
    mNodeExtras.clear();
    return mWriteOk;
}

// Returns null only when the element cannot be created. A failing attribute is reported through
// mWriteOk instead, which ends the walk and the whole export. The returned element is the node's
// own, not the pivot child, so child nodes do not pick up the geometric transform.
xmlNode* EkzWriterCollada::ExportNode(xmlNode* pParent, EkzNode* pNode)
{
    xmlNode* lElement = DAE_AddChildElement(pParent, "node");
    if (!lElement)
        return nullptr;
    const EkzString& lName = EncodedName(pNode);
    const EkzString lId = NodeId(pNode);
    if (!lName.IsEmpty())
        DAE_AddAttribute(lElement, "name", lName);
    DAE_AddAttribute(lElement, "id", lId);
    if (EkzScene* lScene = pNode->GetScene())
    {
        const EkzCriteria lLayers = EkzCriteria::ObjectType(EkzDisplayLayer::ClassId);
        // The first display layer that contains the node supplies the attribute; later layers are
        // not looked at.
        for (int i = 0; i < lScene->RootProperty.GetSrcObjectCount(lLayers); ++i)
        {
            EkzDisplayLayer* lLayer = static_cast<EkzDisplayLayer*>(lScene->RootProperty.GetSrcObject(lLayers, i));
            if (lLayer && lLayer->IsMember(pNode))
            {
                EkzString lLayerName = lLayer->GetName();
                // The attribute is a list of NCNames.
                EkzRenamingStrategyUtils::EncodeNonAlpha(lLayerName, true, "-_.", true);
                if (!lLayerName.IsEmpty())
                    DAE_AddAttribute(lElement, "layer", lLayerName);
                break;
            }
        }
    }
    DAE_AddAttribute(lElement, "sid", lName.IsEmpty() ? lId : lName);
    ExportTransform(lElement, pNode);

    // The geometric transform moves the attribute only: it goes into a child node of its own.
    xmlNode* lAttributeElement = lElement;
    const EkzVector4 lGeoT = pNode->GetGeometricTranslation(EkzNode::eSourcePivot);
    const EkzVector4 lGeoR = pNode->GetGeometricRotation(EkzNode::eSourcePivot);
    const EkzVector4 lGeoS = pNode->GetGeometricScaling(EkzNode::eSourcePivot);
    if (NotZero(lGeoT) || NotZero(lGeoR) || NotValue(lGeoS, 1.0))
    {
        xmlNode* lPivot = DAE_AddChildElement(lElement, "node");
        if (!lPivot)
            return lElement;
        const EkzString lPivotName = (lName.IsEmpty() ? lId : lName) + "-Pivot";
        DAE_AddAttribute(lPivot, "id", UniqueId(lPivotName));
        DAE_AddAttribute(lPivot, "name", lPivotName);
        AddTransformElement(lPivot, "translate", nullptr, Vector3Text(lGeoT));
        EkzQuaternion lQ;
        // The three Euler angles are folded into a single axis and angle. A turn of 90 degrees
        // about X gives the quaternion (0.7071, 0, 0, 0.7071); twice the arc cosine of 0.7071 is
        // 1.5708 radians, or 90 degrees, about the axis 1 0 0.
        lQ.ComposeSphericalXYZ(lGeoR);
        // Rounding can push the component slightly past 1, where acos would return NaN.
        const double lW = std::max(-1.0, std::min(1.0, lQ[3]));
        const double lAngle = 2.0 * std::acos(lW) * 57.29577951308232;
        const double lLength = std::sqrt(lQ[0] * lQ[0] + lQ[1] * lQ[1] + lQ[2] * lQ[2]);
        EkzVector4 lAxis(0.0, 0.0, 0.0);
        // Without a rotation, as when just the translation is set, the vector part has no length.
        // The axis then stays 0 0 0 instead of being divided by zero.
        if (lLength > 9.999999974752427e-07)
            lAxis = EkzVector4(static_cast<float>(lQ[0] / lLength), static_cast<float>(lQ[1] / lLength),
                               static_cast<float>(lQ[2] / lLength));
        AddTransformElement(lPivot, "rotate", nullptr, Vector3Text(lAxis) + " " + DAE_DoubleToText(lAngle));
        if (NotValue(lGeoS, 1.0))
            AddTransformElement(lPivot, "scale", nullptr, Vector3Text(lGeoS));
        lAttributeElement = lPivot;
    }

    mWriteOk = ExportNodeAttribute(lAttributeElement, pNode);
    if (mWriteOk)
    {
        xmlNode* lExtra = DAE_AddChildElement(lElement, "extra");
        xmlNode* lFc = DAE_AddTechnique(lExtra, "FCOLLADA");
        DAE_AddChildElement(lFc, "visibility", pNode->Visibility.Get());
        if (EkzNode* lTarget = pNode->GetTarget())
        {
            xmlNode* lEkz = DAE_AddTechnique(lExtra, "EKZ");
            // The target may not have been exported yet. NodeId reserves its id now and returns
            // the same one when its turn comes, so the reference matches.
            DAE_AddChildElement(lEkz, "target", EkzString("#") + NodeId(lTarget));
        }
        if (lExtra)
            mNodeExtras.emplace_back(lElement, lExtra);
    }
    return lElement;
}

// An id stored on the node as a COLLADA_ID string wins over one made from its name. Either is
// still made unique, then cached under the key "#node", apart from the ids that ObjectId keeps by
// suffix.
const EkzString& EkzWriterCollada::NodeId(EkzNode* pNode)
{
    const auto lKey = std::make_pair(static_cast<const EkzObject*>(pNode), std::string("#node"));
    auto lFound = mObjectIds.find(lKey);
    if (lFound != mObjectIds.end())
        return lFound->second;
    const EkzProperty lColladaId = pNode->RootProperty.Find("COLLADA_ID", true);
    EkzString lText;
    // The type is checked before Get, because the value is read into a string object; a property
    // of another type is ignored.
    if (lColladaId.IsValid() && lColladaId.GetPropertyDataType().GetType() == eEkzString &&
        lColladaId.Get(&lText, eEkzString) && !lText.IsEmpty())
    {
        EkzRenamingStrategyUtils::EncodeNonAlpha(lText, true, "-_.", true);
        return mObjectIds.emplace(lKey, UniqueId(lText)).first->second;
    }
    return mObjectIds.emplace(lKey, ObjectId(pNode, "", "node")).first->second;
}

// Gives the angles, in degrees, that join the node's post-rotation so that the written node looks
// down -Z. ExportTransform and LocalMatrix both use it, which keeps the two ways of writing a
// transform in agreement.
EkzVector4 EkzWriterCollada::ViewTurn(EkzNode* pNode)
{
    EkzNodeAttribute* lAttribute = pNode->GetNodeAttribute();
    // The turn is applied inverted: -90 degrees about Y carries -Z to +X, the camera's viewing
    // direction in the scene.
    if (lAttribute && lAttribute->GetAttributeType() == EkzNodeAttribute::eCamera)
        return EkzVector4(0.0, 90.0, 0.0);
    if (lAttribute && lAttribute->GetAttributeType() == EkzNodeAttribute::eLight)
    {
        // Inverted, -90 degrees about X carries -Z to -Y, the direction of these lights in the
        // scene. Other light types are left unturned.
        const EkzLight::EType lType = static_cast<EkzLight*>(lAttribute)->LightType.Get();
        if (lType == EkzLight::eSpot || lType == EkzLight::eDirectional)
            return EkzVector4(90.0, 0.0, 0.0);
    }
    return EkzVector4(0.0, 0.0, 0.0);
}

// Tells whether a property has at least one curve with a key, on one channel or, for a negative
// pChannel, on any of them. ExportTransform uses it to keep an element whose current value is the
// default, since an animation needs its sid as a target.
bool EkzWriterCollada::IsAnimated(EkzProperty& pProperty, int pChannel)
{
    EkzAnimCurveNode* lCurveNode = pProperty.IsValid() ? pProperty.GetCurveNode(false) : nullptr;
    if (!lCurveNode)
        return false;
    const int lChannels = static_cast<int>(lCurveNode->GetChannelsCount());
    for (int c = 0; c < lChannels; ++c)
    {
        if (pChannel >= 0 && c != pChannel)
            continue;
        for (int i = 0; i < lCurveNode->GetCurveCount(static_cast<unsigned int>(c)); ++i)
        {
            EkzAnimCurve* lCurve = lCurveNode->GetCurve(static_cast<unsigned int>(c), static_cast<unsigned int>(i));
            if (lCurve && lCurve->KeyGetCount() > 0)
                return true;
        }
    }
    return false;
}

bool EkzWriterCollada::ExportTransform(xmlNode* pElement, EkzNode* pNode)
{
    // A skinned mesh is placed by its controller's bind-shape matrix.
    if (SkinClusterCount(pNode->GetMesh()) > 0)
        return true;
    // Separate elements can only express inheritance that works like multiplying matrices. With
    // the single matrix already chosen the question does not arise, so neither the check nor its
    // warning runs.
    const bool lInherited = !mSingleMatrix && InheritsUnlikeMatrices(pNode);
    if (lInherited)
        AddNotificationWarning(EkzString("Node '") + pNode->GetName() +
                               "' inherits its parent's scale unlike COLLADA's nodes: its transform is written as a matrix.");
    if (mSingleMatrix || lInherited)
    {
        xmlNode* lMatrix = DAE_AddChildElement(pElement, "matrix", matrixToString(LocalMatrix(pNode)));
        DAE_AddAttribute(lMatrix, "sid", "matrix");
        return true;
    }
    const EkzNode::EPivotSet lSet = EkzNode::eSourcePivot;
    const EkzDouble3 t3 = pNode->LclTranslation.Get(), r3 = pNode->LclRotation.Get(), s3 = pNode->LclScaling.Get();
    const EkzVector4 lT(t3[0], t3[1], t3[2]), lR(r3[0], r3[1], r3[2]), lS(s3[0], s3[1], s3[2]);
    const EkzVector4 lRotationPivot = pNode->GetRotationPivot(lSet), lScalingPivot = pNode->GetScalingPivot(lSet);
    const EkzVector4 lRotationOffset = pNode->GetRotationOffset(lSet), lScalingOffset = pNode->GetScalingOffset(lSet);
    EkzVector4 lPre(0.0, 0.0, 0.0), lPost(0.0, 0.0, 0.0);
    // When the node keeps its rotation space for limits only, both rotations stay zero and write
    // no elements.
    if (!pNode->GetUseRotationSpaceForLimitOnly(lSet))
    {
        lPre = pNode->GetPreRotation(lSet);
        lPost = pNode->GetPostRotation(lSet);
    }
    // Cameras and lights of the file look down -Z; the turn joins the post-rotation.
    const EkzVector4 lTurn = ViewTurn(pNode);
    lPost = EkzVector4(lPost[0] + lTurn[0], lPost[1] + lTurn[1], lPost[2] + lTurn[2]);

    // COLLADA multiplies a node's transforms in document order, so the last element acts on the
    // points first. The calls below must keep their sequence: translation, rotation offset and
    // pivot, pre-rotation, rotation, inverse post-rotation, inverse pivot, scaling offset and
    // pivot, scale, inverse scaling pivot.
    if (NotZero(lT) || IsAnimated(pNode->LclTranslation))
        AddTransformElement(pElement, "translate", "translate", Vector3Text(lT));
    if (NotZero(lRotationOffset))
        AddTransformElement(pElement, "translate", "rotatePivotTranslation", Vector3Text(lRotationOffset));
    if (NotZero(lRotationPivot))
        AddTransformElement(pElement, "translate", "rotatePivot", Vector3Text(lRotationPivot));
    // Writes Z, Y, X, so that X is applied first. Angles of (90, 0, 45) give 45 about Z, then 90
    // about X, and nothing for Y.
    const auto lRotations = [&](const EkzVector4& pAngles, const char* const pSids[3])
    {
        for (int lAxis = 2; lAxis >= 0; --lAxis)
            if (NotZero(pAngles[lAxis]))
                AddTransformElement(pElement, "rotate", pSids[lAxis],
                                    EkzString(kAxisTexts[lAxis]) + DAE_DoubleToText(pAngles[lAxis]));
    };
    static const char* const kPreSids[3] = {"jointOrientX", "jointOrientY", "jointOrientZ"};
    lRotations(lPre, kPreSids);

    EkzEuler::EOrder lOrder = EkzEuler::eOrderXYZ;
    pNode->GetRotationOrder(lSet, lOrder);
    // Document order of the axes: the one applied last comes first.
    int lAxes[3] = {2, 1, 0};
    // Each list is the reverse of the order's name. eOrderXZY applies X, then Z, then Y, so the
    // document has Y, Z, X, which is 1, 2, 0.
    switch (lOrder)
    {
    case EkzEuler::eOrderXZY: lAxes[0] = 1; lAxes[1] = 2; lAxes[2] = 0; break;
    case EkzEuler::eOrderYZX: lAxes[0] = 0; lAxes[1] = 2; lAxes[2] = 1; break;
    case EkzEuler::eOrderYXZ: lAxes[0] = 2; lAxes[1] = 0; lAxes[2] = 1; break;
    case EkzEuler::eOrderZXY: lAxes[0] = 1; lAxes[1] = 0; lAxes[2] = 2; break;
    case EkzEuler::eOrderZYX: lAxes[0] = 0; lAxes[1] = 1; lAxes[2] = 2; break;
    default: break;
    }
    static const char* const kRotateSids[3] = {"rotateX", "rotateY", "rotateZ"};
    // For any order but XYZ all three axes are written, zeros included, so the element sequence
    // still shows the order. For XYZ a zero axis is kept only if its own channel is animated.
    for (int lAxis : lAxes)
        if (NotZero(lR[lAxis]) || lOrder != EkzEuler::eOrderXYZ || IsAnimated(pNode->LclRotation, lAxis))
            AddTransformElement(pElement, "rotate", kRotateSids[lAxis],
                                EkzString(kAxisTexts[lAxis]) + DAE_DoubleToText(lR[lAxis]));

    // The node applies its post-rotation inverted: the file's elements are the inverse, X first.
    static const char* const kPostSids[3] = {"post-rotationX", "post-rotationY", "post-rotationZ"};
    // Inverting a product reverses its factors and negates the angles. An unrotated camera, with
    // its turn of 90 about Y, gets a single rotate of -90 about Y here.
    for (int lAxis = 0; lAxis < 3; ++lAxis)
        if (NotZero(lPost[lAxis]))
            AddTransformElement(pElement, "rotate", kPostSids[lAxis],
                                EkzString(kAxisTexts[lAxis]) + DAE_DoubleToText(-lPost[lAxis]));
    // Tests the same value as the rotatePivot element above, so the pair is written together or
    // not at all; the scaling pivot follows the same rule.
    if (NotZero(lRotationPivot))
        AddTransformElement(pElement, "translate", "rotatePivotInverse", Vector3Text(lRotationPivot * -1.0));
    if (NotZero(lScalingOffset))
        AddTransformElement(pElement, "translate", "scalePivotTranslation", Vector3Text(lScalingOffset));
    if (NotZero(lScalingPivot))
        AddTransformElement(pElement, "translate", "scalePivot", Vector3Text(lScalingPivot));
    if (NotValue(lS, 1.0) || IsAnimated(pNode->LclScaling))
        AddTransformElement(pElement, "scale", "scale", Vector3Text(lS));
    if (NotZero(lScalingPivot))
        AddTransformElement(pElement, "translate", "scalePivotInverse", Vector3Text(lScalingPivot * -1.0));
    return true;
}

// Finds nodes whose global transform is not simply the parent's matrix times their own, which is
// how COLLADA nests nodes. eInheritRSrs is that plain product, and a node without a parent
// inherits nothing, so both give false.
bool EkzWriterCollada::InheritsUnlikeMatrices(EkzNode* pNode)
{
    EkzNode* lParent = pNode->GetParent();
    EkzTransform::EInheritType lType = EkzTransform::eInheritRSrs;
    pNode->GetTransformationInheritType(lType);
    if (!lParent || lType == EkzTransform::eInheritRSrs)
        return false;
    // A parent whose scale changes may make the difference at some time.
    if (IsAnimated(lParent->LclScaling))
        return true;
    // This type leaves out the parent's own scaling, so the difference disappears only when that
    // scaling is 1 on all axes.
    if (lType == EkzTransform::eInheritRrs)
    {
        const EkzDouble3 lScale = lParent->LclScaling.Get();
        return NotValue(EkzVector4(lScale[0], lScale[1], lScale[2]), 1.0);
    }
    // Scaling applied after the node's own rotation differs from the matrix product only when
    // the parent's scale is not uniform.
    const EkzVector4 lScale = lParent->EvaluateGlobalTransform().GetS();
    // Comparing with the first component tests for uniformity: (2, 2, 2) gives false, (2, 1, 2)
    // gives true.
    return NotValue(lScale, lScale[0]);
}

// The local transform at one time, with the turn for cameras and lights multiplied on the right so
// that it acts before the node's own transform.
EkzAMatrix EkzWriterCollada::LocalMatrix(EkzNode* pNode, const EkzTime& pTime)
{
    const EkzVector4 lExtra = ViewTurn(pNode);
    const EkzAMatrix lLocal = pNode->EvaluateLocalTransform(pTime, EkzNode::eSourcePivot, false, true);
    // ViewTurn sets X or Y only, so Z needs no test.
    if (lExtra[0] == 0.0 && lExtra[1] == 0.0)
        return lLocal;
    // COLLADA cameras and lights look down their -Z: the file's node turns by the rotation a
    // reader takes back as the node's post-rotation.
    EkzAMatrix lTurn;
    // Negated because a post-rotation is applied inverted, just as ExportTransform writes these
    // angles with the opposite sign.
    lTurn.SetR(lExtra * -1.0);
    return lLocal * lTurn;
}

// Writes what the node carries into pElement, which is the pivot child if there is a geometric
// transform. Unsupported types give a warning and true, so the node keeps its transform and the
// export goes on; false ends the whole export.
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
        // A skeleton node has no library entry; the type attribute alone marks it as a joint.
        DAE_AddAttribute(pElement, "type", "JOINT");
        return true;
    case EkzNodeAttribute::eCamera:
    {
        xmlNode* lCamera = CreateCameraLibrary(pNode);
        if (!lCamera)
            return false;
        // The reference is read back from the library entry's own id attribute, so it matches
        // whatever id that entry was given.
        DAE_AddAttribute(DAE_AddChildElement(pElement, "instance_camera"), "url",
                         EkzString("#") + DAE_GetElementAttributeValue(lCamera, "id"));
        return true;
    }
    case EkzNodeAttribute::eLight:
    {
        // The type is checked before CreateLightLibrary, so an area or volume light leaves no
        // unused entry in the library.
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
        // Unlike the camera and light cases, no instance is added here: the element is passed
        // along and the result is only tested for failure.
        return CreateMeshLibrary(pElement, pNode, lMesh) != nullptr;
    }
    case EkzNodeAttribute::eNurbs:
    case EkzNodeAttribute::eNurbsSurface:
    case EkzNodeAttribute::ePatch:
        AddNotificationWarning(EkzString("Nurbs and Patches not supported by COLLADA. Node '") + pNode->GetName() +
                               "' will be triangulated.");
        return ExportSurface(pElement, pNode, static_cast<EkzGeometry*>(lAttribute));
    default:
        AddNotificationWarning(EkzString("Unknown type. ") + lTransformOnly);
        return true;
    }
}
