/*
 * Turns a parsed COLLADA document into scene objects in two stages. FileOpen parses the XML tree
 * and takes from it what callers may ask for before a read: axis system, unit, document
 * information and one take per animation clip. Read then resets the per-read tables, indexes
 * sources, channels and library items by id, and walks the visual scene, whose nodes pull in
 * library items through GetLibrary. Skins, targets and unit conversion wait until the nodes exist.
 * The tree is freed when Read ends, so another Read needs another FileOpen, and raw xmlNode
 * pointers kept in members are valid only until then.
 */
#include "ekzsdk/fileio/collada/ekzreadercollada.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzsystemunit.h"
#include "ekzsdk/fileio/collada/internal/ekzcolladatree.h"
#include "ekzsdk/fileio/collada/ekzcolladautils.h"
#include "ekzsdk/fileio/collada/ekzrenamingstrategycollada.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzaxissystem.h"
#include "ekzsdk/scene/ekzdisplaylayer.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <cstring>
#include <memory>

namespace
{
const char kUnparsable[] = "Unable to parse xml/dae file";

const char kQuote[] = "\"";

// How deep instances of library items may chain.
const int kMaxInstanceDepth = 64;
// Nodes that instances may make: a base, and a number per node element of the document.
const EkzInt64 kInstancedNodeBase = 20000;
const EkzInt64 kInstancedNodesPerElement = 16;
} // namespace

// mColladaElement is a borrowed pointer into the tree that mXmlDocument owns, so the two must be
// set and cleared together. The traits pair the tag of a library with the tag of its items;
// GetLibrary dispatches on the first and checks a found element against the second.
EkzReaderCollada::EkzReaderCollada(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzReader(pManager, pID, pStatus), mFile(nullptr), mXmlDocument(nullptr), mDefaultAnimLayer(nullptr),
      mScene(nullptr), mGlobalSettings(nullptr), mDocumentInfo(nullptr), mColladaElement(nullptr),
      mEffectTraits("library_effects", "effect"), mMaterialTraits("library_materials", "material"),
      mImageTraits("library_images", "image"), mGeometryTraits("library_geometries", "geometry"),
      mControllerTraits("library_controllers", "controller"), mLightTraits("library_lights", "light"),
      mCameraTraits("library_cameras", "camera"), mNodeTraits("library_nodes", "node"),
      mAnimationTraits("library_animations", "animation"), mDisplayLayersKnown(false), mInstanceDepth(0),
      mNodeDepth(0), mInstancedNodes(0), mInstancedNodeLimit(0), mInstancedNodeTotal(0),
      mInstancedNodeLimitKnown(false), mInstancingStopped(false)
{
    mFile = EkzNew<EkzFile>();
}

// mFile goes last because IsFileOpen and FileClose still use it. FreeDocument runs again even
// after a close, which is harmless since it leaves null pointers behind, and it covers a tree that
// exists while the file is not open.
EkzReaderCollada::~EkzReaderCollada()
{
    if (IsFileOpen())
        FileClose();
    FreeDocument();
    for (int i = 0; i < mTakeInfos.GetCount(); ++i)
        EkzDelete(mTakeInfos[i]);
    mTakeInfos.Clear();
    if (mGlobalSettings)
        mGlobalSettings->Destroy();
    mGlobalSettings = nullptr;
    EkzDelete(mFile);
}

void EkzReaderCollada::DropDocumentInfo()
{
    // Once a read gave it to a scene, the scene owns it.
    if (mDocumentInfo)
        mDocumentInfo->Destroy();
    mDocumentInfo = nullptr;
}

// May be called repeatedly: deleting a null tree does nothing. The other tables that hold element
// pointers, such as the library and source maps, are not cleared here but at the start of the next
// ReadCollada, so nothing may look into them between reads.
void EkzReaderCollada::FreeDocument()
{
    delete mXmlDocument;
    mXmlDocument = nullptr;
    mColladaElement = nullptr;
    // The skins waiting for their joints point into the tree just freed.
    mSkinElements.Clear();
}

// Opening while another file is open closes that one first, which also drops its settings and
// document information. On success the tree, the settings and, if the document has an asset
// element, the document information are ready for GetAxisInfo and Read.
bool EkzReaderCollada::FileOpen(const char* pFileName)
{
    if (IsFileOpen())
        FileClose();
    // The null test must come first, as it keeps a null name away from Open. The handle opened
    // here marks the reader as open; the XML itself is parsed from the path, not through this
    // handle.
    if (!pFileName || !mFile->Open(pFileName, EkzFile::eReadOnly, false))
    {
        mStatus.SetCode(EkzStatus::eFailure, "File not opened");
        return false;
    }
    mFileName = pFileName;
    FreeDocument();
    mXmlDocument = EkzColladaTree::Parse(pFileName);
    if (!mXmlDocument || !mXmlDocument->GetRootElement())
    {
        FreeDocument();
        mStatus.SetCode(EkzStatus::eFailure, kUnparsable);
        AddNotificationError(EkzString(kUnparsable) + "\n");
        return false;
    }
    // Borrowed from the tree, not a copy: it dangles once mXmlDocument is deleted, which is why
    // FreeDocument nulls it.
    mColladaElement = mXmlDocument->GetRootElement();
    if (mGlobalSettings)
        mGlobalSettings->Destroy();
    mGlobalSettings = EkzGlobalSettings::Create(&mManager, "");
    // A document without a unit is in metres.
    mGlobalSettings->SetSystemUnit(EkzSystemUnit(100.0, 1.0));
    DropDocumentInfo();
    if (xmlNode* lAsset = DAE_FindChildElementByTag(mColladaElement, "asset"))
    {
        mDocumentInfo = EkzDocumentInfo::Create(&mManager, "");
        ImportAsset(lAsset, mGlobalSettings, mDocumentInfo);
    }
    if (xmlNode* lClips = DAE_FindChildElementByTag(mColladaElement, "library_animation_clips"))
        for (xmlNode* lClip = DAE_FindChildElementByTag(lClips, "animation_clip"); lClip;
             lClip = DAE_FindChildElementByTag(lClips, "animation_clip", lClip))
        {
            // Only the ids of the instanced animations are kept, in a set, so an animation
            // instanced twice by a clip counts once. GetAnimLayer later searches these sets to
            // decide which clip's layer an animation belongs to.
            AnimationClipData lData;
            lData.mID = DAE_GetElementAttributeValue(lClip, "id");
            for (xmlNode* lInstance = DAE_FindChildElementByTag(lClip, "instance_animation"); lInstance;
                 lInstance = DAE_FindChildElementByTag(lClip, "instance_animation", lInstance))
            {
                EkzString lFile;
                lData.mAnimations.Insert(DAE_GetIDFromUrlAttribute(lInstance, lFile));
            }
            mAnimationClips.PushBack(lData);
            // The guard deletes the take if naming it or growing the array throws. It is released
            // only after Add has stored the pointer; from then on the array holds it and the
            // destructor deletes it.
            std::unique_ptr<EkzTakeInfo, void (*)(EkzTakeInfo*)> lTake(EkzNew<EkzTakeInfo>(),
                                                                       &EkzDelete<EkzTakeInfo>);
            // GetAnimLayer names the clip's animation stack with the same id, so a take listed
            // before the read can be matched to the stack by name. Change both together.
            lTake->mName = lData.mID;
            mTakeInfos.Add(lTake.get());
            lTake.release();
        }
    return !mStatus.Error();
}

// Fails with a status error when nothing is open. The settings go with the file, so GetAxisInfo
// returns false afterwards, while the take list stays until the reader is destroyed.
bool EkzReaderCollada::FileClose()
{
    if (!IsFileOpen())
    {
        mStatus.SetCode(EkzStatus::eFailure, "File not opened");
        return false;
    }
    mFile->Close();
    mFileName = "";
    if (mGlobalSettings)
        mGlobalSettings->Destroy();
    mGlobalSettings = nullptr;
    // A document opened but never read is not kept beyond its file, nor its information.
    FreeDocument();
    DropDocumentInfo();
    return true;
}

bool EkzReaderCollada::IsFileOpen()
{
    return mFile && mFile->IsOpen();
}

bool EkzReaderCollada::GetReadOptions(bool)
{
    return true;
}

// Works between a successful FileOpen and FileClose, with or without a Read, because it reports
// the settings taken from the asset element. Either pointer may be null when the caller wants only
// the other value.
bool EkzReaderCollada::GetAxisInfo(EkzAxisSystem* pAxisSystem, EkzSystemUnit* pSystemUnits)
{
    if (!mGlobalSettings)
        return false;
    if (pAxisSystem)
        *pAxisSystem = mGlobalSettings->GetAxisSystem();
    if (pSystemUnits)
        *pSystemUnits = mGlobalSettings->GetSystemUnit();
    return true;
}

EkzArray<EkzTakeInfo*>* EkzReaderCollada::GetTakeInfo()
{
    // The array and the takes in it stay the reader's property and are deleted in its destructor,
    // so a caller must neither delete them nor keep them longer than the reader.
    return &mTakeInfos;
}

// Accepts only a scene, which is what makes the cast below valid. Success is judged by the status
// alone: messages sent to the user notification do not make a read fail by themselves.
bool EkzReaderCollada::Read(EkzDocument* pDocument)
{
    if (!pDocument)
    {
        mStatus.SetCode(EkzStatus::eFailure, "Invalid document handle");
        return false;
    }
    if (!pDocument->Is<EkzScene>())
    {
        mStatus.SetCode(EkzStatus::eFailure, "Document not supported");
        return false;
    }
    // The number syntax is the reader's own: the process-wide numeric locale is left alone, so
    // that reads on worker threads do not change what the rest of the process formats.
    bool lRead = false;
    try
    {
        lRead = ReadCollada(static_cast<EkzScene*>(pDocument), mColladaElement);
    }
    catch (...)
    {
        // An exception, for instance from running out of memory, passes on to the caller, but the
        // tree is freed first so that it is not held by a reader whose import was cut short.
        FreeDocument();
        throw;
    }
    if (!lRead)
    {
        // An importer may already have set a more exact error; the general one is used only when
        // the status is still clear, so that the first cause is not overwritten.
        if (!mStatus.Error())
            mStatus.SetCode(EkzStatus::eFailure, kUnparsable);
        AddNotificationError(EkzString(kUnparsable) + "\n");
    }
    // The tree is used up by one read. A second Read without a new FileOpen finds mXmlDocument
    // null, makes ReadCollada return false and ends with the parse error.
    FreeDocument();
    return !mStatus.Error();
}

namespace
{
// Compares the layer with the scene's own layers only: a layer of a destroyed scene is not read.
bool SceneHoldsLayer(const EkzScene* pScene, const EkzAnimLayer* pLayer)
{
    if (!pLayer)
        return false;
    const EkzCriteria lLayers = EkzCriteria::ObjectType(EkzAnimLayer::ClassId);
    const int lCount = pScene->RootProperty.GetSrcObjectCount(lLayers);
    for (int i = 0; i < lCount; ++i)
        if (pScene->RootProperty.GetSrcObject(lLayers, i) == pLayer)
            return true;
    return false;
}
} // namespace

// Order matters here: stale tables are emptied first, then the scene gets its settings, then the
// document is indexed, and only then are nodes imported, since importing them looks up ids in
// those indexes. The result of ImportScene is not tested, so a document without a scene element is
// reported to the user but fails the read only if the status holds an error.
bool EkzReaderCollada::ReadCollada(EkzScene* pScene, xmlNode* pColladaElement)
{
    if (!mXmlDocument || !pColladaElement)
        return false;
    mScene = pScene;
    mDisplayLayersKnown = false;
    // What an earlier read entered points into its freed tree and into its own scene.
    mLibraryMap.Clear();
    // The cached geometry belongs to the scene of the earlier read. Kept across reads, an equal
    // url in the next document would hand out a geometry of the wrong scene.
    mGeometryInstance = GeometryInstance();
    mSourceElements.Clear();
    mAnimationElements.Clear();
    mIDToNodeMap.Clear();
    mSIDToNodeMap.Clear();
    mTargetIDs.Clear();
    mImportsUnderWay.Clear();
    mShearedNodes.clear();
    // Layers made by an earlier read belong to its scene, which may be gone: only those still in
    // this scene are taken again.
    if (!SceneHoldsLayer(pScene, mDefaultAnimLayer))
        mDefaultAnimLayer = nullptr;
    for (size_t i = 0; i < mAnimationClips.Size(); ++i)
        if (!SceneHoldsLayer(pScene, mAnimationClips[i].mAnimLayer))
            mAnimationClips[i].mAnimLayer = nullptr;
    // Animations that no clip names go to this layer, so it has to exist before any importer calls
    // GetAnimLayer.
    if (!mDefaultAnimLayer)
    {
        EkzAnimStack* lStack = EkzAnimStack::Create(pScene, "Take 001");
        mDefaultAnimLayer = EkzAnimLayer::Create(lStack, "Layer0");
    }
    if (!DAE_IsElement(pColladaElement, "COLLADA"))
        return false;
    CheckColladaVersion(DAE_GetElementAttributeValue(pColladaElement, "version"));
    pScene->GetGlobalSettings().SetAmbientColor(EkzColor(0.0, 0.0, 0.0, 1.0));
    if (mGlobalSettings)
    {
        pScene->GetGlobalSettings().SetSystemUnit(mGlobalSettings->GetSystemUnit());
        pScene->GetGlobalSettings().SetAxisSystem(mGlobalSettings->GetAxisSystem());
    }
    if (mDocumentInfo)
    {
        // Ownership passes to the scene here. Without the null assignment, DropDocumentInfo would
        // later destroy an object the scene still uses.
        pScene->SetDocumentInfo(mDocumentInfo);
        mDocumentInfo = nullptr;
    }
    Preprocess(mColladaElement);
    BuildUpLibraryMap();
    ImportScene(pColladaElement);
    EkzRenamingStrategyCollada lRenaming;
    // Names are decoded in one pass over the finished scene, after the last object has been
    // created, so objects added by later steps of the import must be made before this point.
    lRenaming.DecodeScene(mScene);
    return !mStatus.Error();
}

// Either target may be null. Without pInfo only the axis and the unit are looked at, and the
// remaining elements are passed over.
bool EkzReaderCollada::ImportAsset(xmlNode* pAssetElement, EkzGlobalSettings* pSettings, EkzDocumentInfo* pInfo)
{
    for (xmlNode* lChild = pAssetElement ? pAssetElement->children : nullptr; lChild; lChild = lChild->next)
    {
        if (lChild->type != XML_ELEMENT_NODE)
            continue;
        if (DAE_IsElement(lChild, "up_axis"))
        {
            EkzString lText;
            DAE_GetElementContent(lChild, lText);
            // Y up is both the value for Y_UP and the fallback: unknown text draws a warning and
            // still sets this axis system. A document with no up_axis element never gets here and
            // leaves the settings as they were created.
            EkzAxisSystem lAxis(EkzAxisSystem::eYAxis, EkzAxisSystem::eParityOdd, EkzAxisSystem::eRightHanded);
            if (lText == "X_UP")
                lAxis = EkzAxisSystem(EkzAxisSystem::eXAxis, EkzAxisSystem::eParityOdd, EkzAxisSystem::eRightHanded);
            else if (lText == "Z_UP")
                lAxis = EkzAxisSystem(EkzAxisSystem::eZAxis,
                                      static_cast<EkzAxisSystem::EFrontVector>(-EkzAxisSystem::eParityOdd),
                                      EkzAxisSystem::eRightHanded);
            else if (lText != "Y_UP")
                AddNotificationWarning(EkzString("Unrecognized up_axis value: ") + lText);
            if (pSettings)
                pSettings->SetAxisSystem(lAxis);
        }
        else if (DAE_IsElement(lChild, "unit"))
        {
            bool lBadMeter = false;
            const EkzSystemUnit lUnit = DAE_ImportUnit(lChild, &lBadMeter);
            if (lBadMeter)
                AddNotificationWarning(EkzString("The unit's meter value \"") +
                                       DAE_GetElementAttributeValue(lChild, "meter") +
                                       "\" is not a positive number; one meter is used.");
            if (pSettings)
                pSettings->SetSystemUnit(lUnit);
        }
        else if (!pInfo)
            continue;
        else if (DAE_IsElement(lChild, "contributor"))
        {
            DAE_GetElementContent(DAE_FindChildElementByTag(lChild, "author"), pInfo->mAuthor);
            DAE_GetElementContent(DAE_FindChildElementByTag(lChild, "comments"), pInfo->mComment);
        }
        else if (DAE_IsElement(lChild, "title"))
            DAE_GetElementContent(lChild, pInfo->mTitle);
        else if (DAE_IsElement(lChild, "subject"))
            DAE_GetElementContent(lChild, pInfo->mSubject);
        else if (DAE_IsElement(lChild, "keywords"))
            DAE_GetElementContent(lChild, pInfo->mKeywords);
        else if (DAE_IsElement(lChild, "revision"))
            DAE_GetElementContent(lChild, pInfo->mRevision);
    }
    return true;
}

// Compares as text, character by character. "1.4.1" sorts after "1.4" and before "1.5", so it
// passes silently; "1.5.0" gets the newer-format warning, and a missing version, read as an empty
// string, sorts before "1.4" and gets the old-format one. The outcome is only a warning; the
// import goes on either way.
bool EkzReaderCollada::CheckColladaVersion(const EkzString& pVersion)
{
    if (std::strcmp(pVersion.Buffer(), "1.4") < 0)
        AddNotificationWarning(EkzString("Old Collada format (") + pVersion +
                               "). This format is weakly supported and could cause read errors. There is strong "
                               "support for Collada format 1.4.*.");
    else if (std::strcmp(pVersion.Buffer(), "1.5") >= 0)
        AddNotificationWarning(EkzString("Collada format (") + pVersion +
                               ")  newer than supported format 1.4.*. Might be weakly supported.");
    return true;
}

// Builds the two indexes that let importers go from an id to its element without searching the
// tree, and resets the counters that bound instancing. It must run for each read, because both
// indexes point into the current tree.
void EkzReaderCollada::Preprocess(xmlNode* pColladaElement)
{
    EkzArray<xmlNode*> lAnimations;
    EkzArray<xmlNode*> lSources;
    if (xmlNode* lLibrary = DAE_FindChildElementByTag(pColladaElement, "library_animations"))
    {
        RecursiveSearchElement(lLibrary, "animation", lAnimations);
        RecursiveSearchElement(lLibrary, "source", lSources);
    }
    RecursiveSearchElement(DAE_FindChildElementByTag(pColladaElement, "library_geometries"), "source", lSources);
    RecursiveSearchElement(DAE_FindChildElementByTag(pColladaElement, "library_controllers"), "source", lSources);
    mInstancedNodes = 0;
    // The nodes of the document are counted when a node is first instanced: a document without
    // library instances is not walked for them.
    mInstancedNodeLimit = kInstancedNodeBase;
    mInstancedNodeLimitKnown = false;
    // The option is read anew for each import, so a change to the settings between two reads takes
    // effect. Without settings the default total applies.
    mInstancedNodeTotal = mIOSettings
                              ? mIOSettings->GetIntProp(sMaxInstancedNodesOption, sMaxInstancedNodesDefault)
                              : sMaxInstancedNodesDefault;
    mInstancingStopped = false;
    for (int i = 0; i < lSources.GetCount(); ++i)
    {
        // A source without an id cannot be referred to and is left out. When ids repeat, the later
        // entry replaces the earlier, and the sources were gathered from animations, then
        // geometries, then controllers.
        const EkzString lID = DAE_GetElementAttributeValue(lSources[i], "id");
        if (!lID.IsEmpty())
            mSourceElements[lID] = lSources[i];
    }
    // The key is the id part of the channel's target, not the animation's own id. An animation
    // whose channels drive two different nodes is therefore found under both of them.
    for (int i = 0; i < lAnimations.GetCount(); ++i)
        for (xmlNode* lChannel = DAE_FindChildElementByTag(lAnimations[i], "channel"); lChannel;
             lChannel = DAE_FindChildElementByTag(lAnimations[i], "channel", lChannel))
            mAnimationElements[DAE_GetIDFromTargetAttribute(lChannel)].Add(lAnimations[i]);
}

// A document with 100 node elements gets 20000 + 16 * 100 = 21600 instanced nodes before further
// instances are skipped. The sum is done in 64 bits, and the flag keeps the tree walk from being
// repeated.
void EkzReaderCollada::CountInstancedNodeLimit()
{
    mInstancedNodeLimit = kInstancedNodeBase + kInstancedNodesPerElement * RecursiveCountElement(mColladaElement, "node");
    mInstancedNodeLimitKnown = true;
}

void EkzReaderCollada::BuildUpLibraryMap()
{
    const LibraryTypeTraits* lPairs[] = {&mEffectTraits,     &mMaterialTraits, &mImageTraits,
                                         &mGeometryTraits,   &mControllerTraits, &mLightTraits,
                                         &mCameraTraits,     &mNodeTraits,     &mAnimationTraits};
    for (const LibraryTypeTraits* lPair : lPairs)
        if (xmlNode* lLibrary = DAE_FindChildElementByTag(mColladaElement, lPair->mLibraryTag))
            BuildUpLibraryMap(lLibrary, lPair->mElementTag);
    // The library map was just rebuilt without the nodes of visual scenes, so the next node id it
    // misses has to trigger MapSceneNodes again.
    mSceneNodesMapped = false;
}

void EkzReaderCollada::MapSceneNodes()
{
    // Set before the walk and whatever it finds, so a document with many unresolved node ids pays
    // for the walk once per read.
    mSceneNodesMapped = true;
    // An instance may name any node, also one of a visual scene; library items keep their ids.
    xmlNode* lScenes = DAE_FindChildElementByTag(mColladaElement, "library_visual_scenes");
    for (xmlNode* lScene = DAE_FindChildElementByTag(lScenes, "visual_scene"); lScene;
         lScene = DAE_FindChildElementByTag(lScenes, "visual_scene", lScene))
    {
        EkzArray<xmlNode*> lNodes;
        RecursiveSearchElement(lScene, "node", lNodes);
        for (int i = 0; i < lNodes.GetCount(); ++i)
        {
            const EkzString lID = DAE_GetElementAttributeValue(lNodes[i], "id");
            // Only ids still free are entered. A library item with the same id keeps its place,
            // and among scene nodes that share an id the first in document order wins.
            if (!lID.IsEmpty() && !mLibraryMap.Find(lID))
                mLibraryMap[lID] = ColladaElementData(lNodes[i]);
        }
    }
}

void EkzReaderCollada::BuildUpLibraryMap(xmlNode* pElement, const EkzString& pElementTag)
{
    // Nested items of the same tag are entered too; walked without recursion, in document order.
    EkzArray<xmlNode*> lItems;
    RecursiveSearchElement(pElement, pElementTag, lItems);
    EkzSet<xmlNode*> lReachable;
    for (int i = 0; i < lItems.GetCount(); ++i)
    {
        xmlNode* lItem = lItems[i];
        if (lItem->type != XML_ELEMENT_NODE)
            continue;
        // Only items reached through items of the same tag count; parents come first in the walk.
        if (lItem->parent != pElement && !lReachable.Find(lItem->parent))
            continue;
        // Marks the item as a valid parent for those nested directly in it. An animation inside an
        // animation is accepted this way, while an item sitting under an element of another tag is
        // not.
        lReachable.Insert(lItem);
        const EkzString lID = DAE_GetElementAttributeValue(lItem, "id");
        // Unlike in MapSceneNodes, a repeated id overwrites the earlier record, so the last item
        // in the order of the library list and the document is the one found.
        ColladaElementData* lData = &mLibraryMap[lID];
        *lData = ColladaElementData(lItem);
    }
}

// Follows the url of instance_visual_scene to the visual scene with that id. Each missing link
// gives its own message and returns false without touching the status.
bool EkzReaderCollada::ImportScene(xmlNode* pColladaElement)
{
    xmlNode* lScene = DAE_FindChildElementByTag(pColladaElement, "scene");
    if (!lScene)
    {
        AddNotificationError("There is no <scene> element in this COLLADA file.");
        return false;
    }
    xmlNode* lInstance = DAE_FindChildElementByTag(lScene, "instance_visual_scene");
    if (!lInstance)
    {
        AddNotificationError("There is no <instance_visual_scene> element in the <scene> element.");
        return false;
    }
    EkzString lFile;
    const EkzString lID = DAE_GetIDFromUrlAttribute(lInstance, lFile);
    xmlNode* lLibrary = DAE_FindChildElementByTag(pColladaElement, "library_visual_scenes");
    if (!lLibrary)
    {
        AddNotificationError("There is no <library_visual_scene> element in this COLLADA file.");
        return false;
    }
    xmlNode* lVisualScene = DAE_FindChildElementByAttribute(lLibrary, "id", lID, "");
    if (!lVisualScene)
    {
        AddNotificationError(EkzString("There is no <visual_scene> element with ID ") + kQuote + lID + kQuote + ".");
        return false;
    }
    return ImportVisualScene(lVisualScene, mScene);
}

// Children are taken in document order, then the steps that need the complete node tree follow:
// sheared matrices, skins, targets and, last, the unit conversion. New work that looks up nodes by
// id belongs after the loop.
bool EkzReaderCollada::ImportVisualScene(xmlNode* pVisualSceneElement, EkzScene* pScene)
{
    const EkzString lID = DAE_GetElementAttributeValue(pVisualSceneElement, "id");
    DAE_SetName(pScene, DAE_GetElementAttributeValue(pVisualSceneElement, "name"), lID);
    // Starts as the unit of the whole document and is replaced only if the visual scene carries an
    // asset with a unit of its own; the comparison at the end then decides whether a conversion is
    // needed.
    EkzSystemUnit lLocalUnit = mGlobalSettings ? mGlobalSettings->GetSystemUnit() : EkzSystemUnit();
    mShearedNodes.clear();
    for (xmlNode* lChild = pVisualSceneElement->children; lChild; lChild = lChild->next)
    {
        if (lChild->type != XML_ELEMENT_NODE)
            continue;
        if (DAE_IsElement(lChild, "node"))
        {
            ImportNode(lChild, pScene->GetRootNode());
        }
        else if (DAE_IsElement(lChild, "extra"))
        {
            for (xmlNode* lTechnique = DAE_FindChildElementByTag(lChild, "technique"); lTechnique;
                 lTechnique = DAE_FindChildElementByTag(lChild, "technique", lTechnique))
            {
                const EkzString lProfile = DAE_GetElementAttributeValue(lTechnique, "profile");
                if (lProfile == "TRX3D")
                    ImportVisualSceneTrx3DExtension(lTechnique);
                else if (lProfile == "FCOLLADA")
                    ImportVisualSceneFCOLLADAExtension(lTechnique);
                else if (lProfile == "TUVO")
                    ImportVisualSceneTuvoExtension(lTechnique);
                else
                    AddNotificationWarning(EkzString("The unsupported technique element with profile ") + kQuote +
                                           lProfile + kQuote + " in visual_scene element " + kQuote + lID + kQuote);
            }
        }
        else if (DAE_IsElement(lChild, "asset"))
        {
            if (xmlNode* lUnit = DAE_FindChildElementByTag(lChild, "unit"))
                lLocalUnit = DAE_ImportUnit(lUnit);
        }
        else
            AddNotificationError(EkzString("Structure ") + DAE_GetElementTag(lChild) + " unknown");
    }
    // Needs the world placement of each recorded node and of its parent, so it cannot run while
    // nodes are still being imported.
    ResolveShearedMatrices();
    // Skins are built once every joint node exists.
    for (auto lIt = mSkinElements.Begin(); lIt != mSkinElements.End(); ++lIt)
        ImportSkin(lIt->GetValue());
    // A target may be a node that comes later in the document than the one aiming at it, so nodes
    // only note the id during import and are linked here. An id that matches no node yields null
    // and is skipped.
    for (auto lIt = mTargetIDs.Begin(); lIt != mTargetIDs.End(); ++lIt)
    {
        EkzNode* lTarget = mIDToNodeMap[lIt->GetValue()];
        if (lIt->GetKey() && lTarget)
            lIt->GetKey()->SetTarget(lTarget);
    }
    // Converts below the root from the visual scene's unit to the document's. With a document in
    // metres and a visual scene in centimetres, the units differ and the nodes are converted; with
    // equal units nothing is touched. It comes last so that the imported nodes are converted
    // together.
    if (mGlobalSettings && mGlobalSettings->GetSystemUnit() != lLocalUnit)
        mGlobalSettings->GetSystemUnit().ConvertChildren(pScene->GetRootNode(), lLocalUnit,
                                                         EkzSystemUnit::DefaultConversionOptions);
    return true;
}

bool EkzReaderCollada::ImportVisualSceneTrx3DExtension(xmlNode* pTechnique)
{
    DAE_ReadExtensionElements(&mManager, pTechnique, "visual_scene TRX3D",
                              [&](xmlNode* pChild)
                              {
                                  if (!DAE_IsElement(pChild, "frame_rate"))
                                      return false;
                                  double lRate = 0.0;
                                  DAE_GetElementContent(pChild, lRate);
                                  EkzTime::EMode lMode = EkzTime::ConvertFrameRateToTimeMode(lRate, 1e-8);
                                  // A rate that matches no predefined mode within the tolerance is
                                  // stored as a custom rate, and the mode is then forced to custom
                                  // so that the stored number is the one in effect.
                                  if (lMode == EkzTime::eDefaultMode || lMode == EkzTime::eCustom)
                                  {
                                      mScene->GetGlobalSettings().SetCustomFrameRate(lRate);
                                      lMode = EkzTime::eCustom;
                                  }
                                  mScene->GetGlobalSettings().SetTimeMode(lMode);
                                  return true;
                              });
    return true;
}

bool EkzReaderCollada::ImportVisualSceneFCOLLADAExtension(xmlNode* pTechnique)
{
    DAE_ReadExtensionElements(&mManager, pTechnique, "visual_scene FCOLLADA",
                              [&](xmlNode* pChild)
                              {
                                  const bool lStart = DAE_IsElement(pChild, "start_time");
                                  if (!lStart && !DAE_IsElement(pChild, "end_time"))
                                      return false;
                                  double lSeconds = 0.0;
                                  DAE_GetElementContent(pChild, lSeconds);
                                  EkzTimeSpan lSpan;
                                  // The current span is read, one end is replaced and the span is
                                  // written back. start_time and end_time can thus come in either
                                  // order, and one without the other leaves the other end as it
                                  // was.
                                  mScene->GetGlobalSettings().GetTimelineDefaultTimeSpan(lSpan);
                                  EkzTime lTime;
                                  lTime.SetSecondDouble(lSeconds);
                                  if (lStart)
                                      lSpan.SetStart(lTime);
                                  else
                                      lSpan.SetStop(lTime);
                                  mScene->GetGlobalSettings().SetTimelineDefaultTimeSpan(lSpan);
                                  return true;
                              });
    return true;
}

EkzObject* EkzReaderCollada::GetDisplayLayer(const EkzString& pName)
{
    // Looked up by name in a map: a document may name a layer for every node.
    if (!mDisplayLayersKnown)
    {
        mDisplayLayers.Clear();
        const EkzCriteria lLayers = EkzCriteria::ObjectType(EkzDisplayLayer::ClassId);
        // Runs from the last layer to the first so that, when several layers share a name, the
        // first one is written last and is the one kept in the map.
        for (int i = mScene->RootProperty.GetSrcObjectCount(lLayers) - 1; i >= 0; --i)
            if (EkzObject* lLayer = mScene->RootProperty.GetSrcObject(lLayers, i))
                mDisplayLayers[EkzString(lLayer->GetName())] = lLayer;
        mDisplayLayersKnown = true;
    }
    if (auto* lKnown = mDisplayLayers.Find(pName))
        return lKnown->GetValue();
    EkzObject* lLayer = mManager.CreateNewObjectFromClassId(EkzDisplayLayer::ClassId, pName, mScene);
    // A new layer is added to the map at once, since the map is filled from the scene only once
    // per read; otherwise a second request for the name would make another layer.
    if (lLayer)
        mDisplayLayers.Insert(pName, lLayer);
    return lLayer;
}

bool EkzReaderCollada::ImportVisualSceneTuvoExtension(xmlNode* pTechnique)
{
    DAE_ReadExtensionElements(&mManager, pTechnique, "visual_scene TUVO",
                              [&](xmlNode* pChild)
                              {
                                  if (!DAE_IsElement(pChild, "layer"))
                                      return false;
                                  const EkzString lName = DAE_GetElementAttributeValue(pChild, "name");
                                  // An unnamed layer is passed over, yet the callback still
                                  // returns true, because the element was recognised and false is
                                  // kept for tags it does not know.
                                  EkzDisplayLayer* lLayer =
                                      lName.IsEmpty() ? nullptr : static_cast<EkzDisplayLayer*>(GetDisplayLayer(lName));
                                  if (!lLayer)
                                      return true;
                                  ElementContentAccessor lText(pChild);
                                  const char* lAt = lText.GetText();
                                  EkzString lNodeID;
                                  // Each call reads one id and moves lAt past it, until the text
                                  // holds no more. Only nodes already imported can be found, so
                                  // the layer elements have to follow the nodes they name; unknown
                                  // ids are ignored.
                                  while (FromString<EkzString>(&lNodeID, lAt, &lAt))
                                      if (const auto* lRecord = mIDToNodeMap.Find(lNodeID))
                                          if (lRecord->GetValue())
                                              lLayer->AddMember(lRecord->GetValue());
                                  return true;
                              });
    return true;
}

void EkzReaderCollada::AddNotificationError(const EkzString& pText)
{
    DAE_AddNotificationError(&mManager, pText);
}

void EkzReaderCollada::AddNotificationWarning(const EkzString& pText)
{
    DAE_AddNotificationWarning(&mManager, pText);
}

// Geometries, controllers and animations fall through to null: their importers take an id and
// further arguments and are called directly. Nodes are made without a root, so the caller has to
// place the result.
EkzObject* EkzReaderCollada::GetLibrary(const LibraryTypeTraits& pTraits, xmlNode* pElement)
{
    if (pTraits.mLibraryTag == "library_nodes")
        return ImportNode(pElement);
    if (pTraits.mLibraryTag == "library_effects")
        return ImportEffect(pElement);
    if (pTraits.mLibraryTag == "library_materials")
        return ImportMaterial(pElement);
    if (pTraits.mLibraryTag == "library_images")
        return ImportImage(pElement);
    if (pTraits.mLibraryTag == "library_lights")
        return ImportLight(pElement);
    if (pTraits.mLibraryTag == "library_cameras")
        return ImportCamera(pElement);
    return nullptr;
}

// Resolves an id to an imported object: look up the element, check its tag, return the cached
// object if there is one, otherwise import it under guards against cycles and deep nesting. Null
// means the instance is to be skipped, and a message has been sent where the id, a cycle or the
// depth was the cause.
EkzObject* EkzReaderCollada::GetLibrary(const LibraryTypeTraits& pTraits, const EkzString& pID)
{
    ColladaElementData* lData = nullptr;
    auto* lRecord = mLibraryMap.Find(pID);
    // The test compares addresses, so only a call with the reader's own mNodeTraits sets off the
    // walk of the visual scenes; an equal copy of the traits would not.
    if (!lRecord && !mSceneNodesMapped && &pTraits == &mNodeTraits)
    {
        MapSceneNodes();
        lRecord = mLibraryMap.Find(pID);
    }
    if (lRecord)
        lData = &lRecord->GetValue();
    // The item must be of the library asked for: a node id must not import a geometry.
    if (!lData || !DAE_IsElement(lData->mElement, pTraits.mElementTag))
    {
        AddNotificationError(EkzString("No <") + pTraits.mElementTag + "> element with ID " + kQuote + pID + kQuote +
                             " exists.");
        return nullptr;
    }
    // Items such as materials and images are imported once and shared by their users. Node records
    // never get an object stored, so they pass this test and are imported anew for each instance.
    if (lData->mObject)
        return lData->mObject;
    // If item A instances B and B instances A, the set holds A and B when A is asked for again,
    // and that inner request returns null. This ends the recursion while the rest of both items is
    // still imported.
    if (mImportsUnderWay.Find(pID))
    {
        AddNotificationError(EkzString("The <") + pTraits.mElementTag + "> element with ID " + kQuote + pID + kQuote +
                             " instances itself; the instance is skipped.");
        return nullptr;
    }
    // Catches long chains without a cycle, which would otherwise exhaust the call stack. 64
    // imports may be under way inside one another; the one that would be the 65th is refused.
    if (mInstanceDepth >= kMaxInstanceDepth)
    {
        AddNotificationError(EkzString("Instances nest too deep at the <") + pTraits.mElementTag +
                             "> element with ID " + kQuote + pID + kQuote + "; the instance is skipped.");
        return nullptr;
    }
    // Copied out of the record because the import below can add entries to the map and move it,
    // after which lData must not be used.
    xmlNode* lElement = lData->mElement;
    // Named by the message of an import that runs out of memory.
    SetObjectBeingRead((pTraits.mElementTag + " " + pID).Buffer());
    mImportsUnderWay.Insert(pID);
    ++mInstanceDepth;
    EkzObject* lObject = nullptr;
    try
    {
        lObject = GetLibrary(pTraits, lElement);
    }
    catch (...)
    {
        // The depth and the set have to be restored on this path too; a leftover id would make a
        // later request for the same item look like a cycle.
        --mInstanceDepth;
        mImportsUnderWay.Remove(pID);
        throw;
    }
    --mInstanceDepth;
    mImportsUnderWay.Remove(pID);
    // The record may have moved while the item was imported: look it up again.
    if (lObject && pTraits.mLibraryTag != "library_nodes")
        if (auto* lRecord = mLibraryMap.Find(pID))
            lRecord->GetValue().mObject = lObject;
    return lObject;
}

// The first clip that lists the animation wins, even if later clips list it as well. A clip's
// stack and layer are made on the first request, so a clip whose animations are never asked for
// adds no stack to the scene.
EkzAnimLayer* EkzReaderCollada::GetAnimLayer(const EkzString& pAnimationID)
{
    for (size_t i = 0; i < mAnimationClips.Size(); ++i)
    {
        AnimationClipData& lClip = mAnimationClips[i];
        if (!lClip.mAnimations.Find(pAnimationID))
            continue;
        if (!lClip.mAnimLayer)
        {
            EkzAnimStack* lStack = EkzAnimStack::Create(mScene, lClip.mID);
            lClip.mAnimLayer = EkzAnimLayer::Create(lStack, "Layer0");
        }
        return lClip.mAnimLayer;
    }
    return mDefaultAnimLayer;
}

// Gives the factor from the element's own unit to the document's, for elements that carry an asset
// of their own. Without a unit there, the values are already in the document's unit and the factor
// is 1.
double EkzReaderCollada::GetLocalUnitConversion(const xmlNode* pElement)
{
    const xmlNode* lUnit = DAE_FindChildElementByTag(DAE_FindChildElementByTag(pElement, "asset"), "unit");
    if (!lUnit)
        return 1.0;
    const EkzSystemUnit lSettingsUnit = mGlobalSettings ? mGlobalSettings->GetSystemUnit() : EkzSystemUnit();
    return DAE_ImportUnit(lUnit).GetConversionFactorTo(lSettingsUnit);
}
