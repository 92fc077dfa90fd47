#ifndef EKZSDK_FILEIO_EKZ_EKZREADEREKZ5_H
#define EKZSDK_FILEIO_EKZ_EKZREADEREKZ5_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/fileio/ekzreader.h"
#include "ekzsdk/scene/animation/ekzanimutilities.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class EkzAnimLayer;
class EkzAnimStack;
class EkzCamera;
class EkzCluster;
class EkzControlSet;
class EkzDocumentInfo;
class EkzFileTexture;
class EkzGeometry;
class EkzSkin;
class EkzSurfacePhong;
class EkzIO;
class EkzImporter;
class EkzMultiMap;
class EkzIOFileHeaderInfo;
class EkzNode;
class EkzMesh;
class EkzNurbs;
class EkzObject;
class EkzPatch;
class EkzPose;
class EkzReadContext;
class EkzScene;
class EkzTakeInfo;
class EkzTexture;
class EkzVideo;

// The reader of version-5 native files, of both layouts of 5.8.0, and of the nested version-5
// scenes in which later versions store character poses. The plug-in registry also opens every
// native file with it first to learn the file's version.
class EkzReaderEkz5 : public EkzReader
{
public:
    // Reports into the status and takes the importer's settings tree; nothing is opened.
    EkzReaderEkz5(EkzManager& pManager, EkzImporter& pImporter, int pID, EkzStatus& pStatus);
    ~EkzReaderEkz5() override;
    EkzReaderEkz5(const EkzReaderEkz5&) = delete;
    EkzReaderEkz5& operator=(const EkzReaderEkz5&) = delete;

    // Of section 0 of the opened file; zeros while none is open.
    void GetVersion(int& pMajor, int& pMinor, int& pRevision) override;
    bool FileOpen(const char* pFileName) override;
    bool FileOpen(EkzStream* pStream, void* pStreamData) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    bool GetReadOptions(bool pParseFileAsNeeded = true) override;
    // Only a scene can be read.
    bool Read(EkzDocument* pDocument) override;
    // The flags change nothing for this reader.
    bool FileOpen(const char* pFileName, EFileOpenSpecialFlags pFlags) override;
    EkzDocumentInfo* GetSceneInfo() override;
    EkzArray<EkzTakeInfo*>* GetTakeInfo() override;
    void SetProgressHandler(EkzProgress* pProgress) override;
    // Kept for a file opened later as well.
    void SetEmbeddingExtractionFolder(const char* pExtractFolder) override;
    void SetEmbeddedFileCallback(EkzEmbeddedFileCallback* pCallback) override;
    bool SupportsStreams() const override;
    bool FileOpen(EkzFile* pFile) override;

    // The flag changes nothing.
    virtual bool FileOpen(const char* pFileName, bool pIgnored);
    // With a file object given, its options are read in place of the reader's own file's.
    virtual bool GetReadOptions(EkzIO* pEkzObject, bool pParseFileAsNeeded = true);
    // With a file object given, the scene is read from it, at its current position when a
    // section of it is open (a nested scene), and the reader's own file is not touched.
    virtual bool Read(EkzScene& pScene, EkzIO* pEkzObject);

    // 2 for an encrypted file, else 1 binary, 0 ASCII.
    int GetImportMode() const;
    // Marks the file object as holding the old layout (a top-level "Model" list) from its
    // version; for 5.8.0 from the main section, opened for the test when pOpenMainSection.
    void SetIsBeforeVersion6WithMainSection(bool pOpenMainSection);
    // True for a file without a password, else the file object's check of pPassword.
    bool ReadPassword(const char* pPassword);

    // The version-5 property block and user properties of an object, in files of the old
    // layout; nothing for others. Always true.
    bool ReadProperties(EkzObject& pObject);
    bool ReadUserProperties(EkzNode& pNode);

    // Index of the first element equal to pString, -1 when none.
    static int FindString(const EkzString& pString, const std::vector<EkzString>& pStrings);

    // A material or texture of a read: in the old layout with the model's "Material" or
    // "Texture" field begun (its first value is the name), else inside the object's block.
    // Always true.
    bool ReadSurfaceMaterial(EkzSurfacePhong& pMaterial);
    bool ReadTexture(EkzFileTexture& pTexture);
    // Equal file textures, then equal materials, merged into the first of each: what used a
    // removed one, by name, connection or layer element, uses the kept one.
    void RemoveDuplicateTextures(EkzScene& pScene);
    void RemoveDuplicateMaterials(EkzScene& pScene);

    // A "Video" object of the later layout; nothing in the old layout. True when the clip ends
    // with a file name.
    bool ReadVideo(EkzVideo& pVideo);
    // The old layout's clips by media name give textures, camera backgrounds and light gobos
    // their files. Always true.
    bool ReadMedia(EkzScene& pScene);
    // Inside a clip's block: its file name, from its extracted content or else found on disk.
    EkzString ReadMediaClip();
    // The file name, else the relative one, joined to the read file's folder, whichever names a
    // regular file; else the joined file name when there is one, else the joined relative name.
    EkzString FindFile(const EkzString& pFileName, const EkzString& pRelative);

    // The "GoboManager" block at the current level: each assigned light takes its gobo's image
    // and projection switches. Always true.
    bool ReadGobo(EkzScene& pScene);

    // The old layout's top-level "CHARACTER" blocks: unnamed ones are "Character",
    // "Character1", ...; a character with a control set gets a plug "<name>_Ctrl"; inputs are
    // given once all are read. Nothing in the later layout.
    void ReadCharacter(EkzScene& pScene);
    // One character block; the input type and index the file gives, -1 when none.
    void ReadCharacter(EkzCharacter& pCharacter, int& pInputType, int& pInputIndex);
    // The "PARAM" entries of a "FILTERSET" block onto the character properties that hold them.
    void ReadFilterSet(EkzCharacter& pCharacter);
    // The type and locks of a control-set block.
    void ReadControlSet(EkzControlSet& pControlSet);

    // A skin or cluster block of the later layout: its "MultiLayer" switch, properties and fields.
    // Always true.
    bool ReadSkin(EkzSkin& pSkin);
    bool ReadCluster(EkzCluster& pCluster);
    // The clusters of the first skin of each geometry in pNode's subtree take as link and
    // associate model the nodes under pRoot that their stored names give, without type. True.
    bool ResolveLinks(EkzNode& pRoot, EkzNode& pNode);

    // The "Pose" fields of the current block when character poses are imported, else false.
    bool ReadPoses(EkzScene& pScene);
    // Every pose of the current block; false when it met a bind or rest pose.
    bool ReadCharacterPose(EkzScene& pScene);
    // Only the bind and rest poses of the current block.
    void ReadPose(EkzScene& pScene);

    // The takes of the file that match selected take infos, each into a stack of its own with
    // one layer "Layer0"; false when one failed. True without takes.
    bool ReadAnimation(EkzScene& pScene);
    // The legacy node under pRoot named after the property gives the property its values and,
    // unless pValuesOnly, the keys of its curves on the current take's layer.
    void TransferAnimation(const EkzAnimUtilities::CurveNodeIntfce& pRoot, EkzProperty& pProperty,
                           bool pValuesOnly);

private:
    void CreateFileObject();
    bool FinishOpen(bool pOpened, const EkzIOFileHeaderInfo& pHeaderInfo);
    // Options and takes from the main section, open at any position.
    void ReadOptionsInMainSection();
    void ReadGenericSectionOptions();
    bool ReadOptionsFromSummary();
    bool ReadDriver(EkzScene& pScene, EkzIO* pIO);
    void ClearScene(EkzScene& pScene);

    // Definitions and objects of the later layout, the "Model" list of the old one.
    void ReadDefinitionSection(std::vector<EkzString>& pTypes);
    void ReadObjectSection(EkzScene& pScene, const std::vector<EkzString>& pTypes);
    void ReadObject(EkzScene& pScene, const EkzString& pType, const EkzString& pSubType, const EkzString& pName,
                    const EkzString& pFullName);
    void ReadModelList(EkzScene& pScene);
    void ReadSceneGenericPersistenceSection(EkzScene& pScene);
    // Kind readers; those of kinds this reader does not read yet pass the block by.
    bool ReadNode(EkzNode& pNode);
    void ReadObjectBlock(EkzObject& pObject);
    void ReadGlobalSettings(EkzScene& pScene);
    void ReadConnectionSection();
    void RepairScene(EkzScene& pScene);
    // Points names and users of each removed object at its kept one, then removes and destroys it.
    // A gobo of the "GoboManager" block, for the read only.
    struct Gobo
    {
        EkzString mName;
        EkzString mPath;
        bool mGround = false;
        bool mVolumetric = false;
        bool mFrontFacing = false;
    };
    void ReadGobo(Gobo& pGobo);
    void ReadGoboSection(EkzScene& pScene);
    // Each clip entry of the old layout's top-level "Media" section, with its block open: its
    // name without prefix and its "Type".
    static void ForEachMediaClip(EkzIO& pFile, const std::function<void(const EkzString&, const char*)>& pClip);
    bool ReadPoseFields(EkzScene& pScene, bool pCharacterPoses);
    // Inside a pose's block: a bind or rest pose with its entries, into the scene.
    EkzPose* ReadPoseBlock(EkzScene& pScene, const EkzString& pName, bool pBindPose);
    // Inside a character pose's block: its nested scene; a pose whose scene fails is removed.
    // Nothing inside a nested scene.
    bool ReadCharacterPoseBlock(EkzScene& pScene, const EkzString& pName);
    void FinishDuplicateRemoval(EkzScene& pScene, const std::vector<std::pair<EkzObject*, EkzObject*>>& pPairs,
                                const std::function<void(EkzObject&)>& pRemove);

    // Nodes and their hierarchy (ekzreaderekz5nodes.cpp).
    void ReadNodeShading(EkzNode& pNode);
    void ReadNodeTarget(EkzNode& pNode);
    void ReadNodeChildrenName(EkzNode& pNode);
    void ReadNodeAttribute(EkzNode& pNode);
    void ReadNodeLimits(EkzNode& pNode);
    void ReadNodePivots(EkzNode& pNode);
    // The node block's "Channel" records give the node's property values, no animation.
    void ReadNodeDefaultAttributes(EkzNode& pNode);
    // The old layout's hierarchy from the child names, then targets and up-vector nodes; false
    // (status set) for a graph no tree can be made of.
    bool ReadHierarchy(EkzNode& pRoot);
    bool ResolveHierarchy(EkzNode& pRoot);
    void ResolveTargets(EkzNode& pRoot);
    void ResolveCameraBackgrounds(EkzScene& pScene);
    void ClearNodeLists();

    // The camera block (ekzreaderekz5camera.cpp).
    bool ReadCamera(EkzCamera& pCamera);

    // Geometry (ekzreaderekz5geometry.cpp); false for a mesh that is not to be kept.
    bool ReadMesh(EkzMesh& pMesh);
    bool ReadNurb(EkzNurbs& pNurbs);
    bool ReadPatch(EkzPatch& pPatch);
    // What the geometry kinds read after their own fields, in either layout.
    void ReadGeometryTail(EkzGeometry& pGeometry);
    void ReadParametricTail(EkzGeometry& pGeometry);
    // The old layout's per-geometry part: materials, textures, links, shapes, texture layers.
    void ReadGeometry(EkzGeometry& pGeometry);
    void ReadMeshLegacy(EkzMesh& pMesh, int pGeometryVersion);
    void ReadMeshTextureCoordinates(EkzMesh& pMesh);
    void ReadGeometryMaterial(EkzGeometry& pGeometry);
    void ReadGeometryTexture(EkzGeometry& pGeometry);
    void ReadGeometryLayer(EkzGeometry& pGeometry);
    bool ReadGeometryTextureLayer(EkzGeometry& pGeometry, int pLayer);
    void CorrectTextureLayers(EkzMesh& pMesh);
    void GenerateParametricGeometryLayer(EkzGeometry& pGeometry);

    EkzImporter& mImporter;
    EkzReadContext* mContext;
    // Nodes in reading order.
    EkzArray<EkzNode*> mNodes;
    EkzArray<EkzTakeInfo*> mTakeInfos;
    EkzDocumentInfo* mSceneInfo;
    EkzString mExtractionFolder;
    EkzEmbeddedFileCallback* mEmbeddedFileCallback;

    // A name read for a node, resolved once every node is read.
    struct NamedNode
    {
        EkzString mName;
        EkzNode* mNode;
    };
    std::vector<NamedNode> mTargets;
    std::vector<NamedNode> mUpNodes;
    struct CameraBackground
    {
        EkzString mFileName;
        EkzCamera* mCamera;
    };
    std::vector<CameraBackground> mCameraBackgrounds;
    // The textures of the geometry being read, which its legacy texture layers index.
    std::vector<EkzTexture*> mTextures;
    // Whether the read is of a nested scene, inside another file's block.
    bool mNested = false;

    // Takes (ekzreaderekz5takes.cpp): the stack made for the take is given back.
    bool ReadTakeAnimation(EkzScene& pScene, EkzTakeInfo& pTake, EkzAnimStack*& pStack);
    bool ReadNodeAnimation(EkzIO& pFile, EkzScene& pScene, EkzAnimStack& pStack, EkzTakeInfo& pTake);
    // The current block's channels into the object's properties.
    void ReadAnimation(EkzIO& pFile, EkzObject& pObject);
    // A take entry's object by the entry's name, with or without its type.
    EkzObject* FindTakeObject(const char* pType, const char* pEntry) const;
    // The take being read: its layer, the scene's time-warp set of the take, the legacy warp nodes.
    EkzAnimLayer* mAnimLayer = nullptr;
    EkzMultiMap* mTakeTimeWarpSet = nullptr;
    EkzMultiMap* mTakeTimeWarps = nullptr;

    // The old layout's producer cameras from the "Camera" entries of its "Settings" block
    // (ekzreaderekz5settings.cpp); other names are passed by.
    void ReadProducerCameras(EkzScene& pScene);

    // Control-set links and effectors of the old layout (ekzreaderekz5characters.cpp), their
    // nodes named without type.
    void ReadControlSetLink(EkzControlSet& pControlSet, EkzCharacter::ENodeId pSlot);
    void ReadEffector(EkzControlSet& pControlSet);
    void ReadEffectorAux(EkzControlSet& pControlSet);
    // The first node read under that name, null for none.
    EkzNode* FindReadNode(const char* pName);
    std::unordered_map<std::string, EkzNode*> mNodesByName;
};

#endif
