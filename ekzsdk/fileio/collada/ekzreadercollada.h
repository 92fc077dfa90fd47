#ifndef EKZSDK_FILEIO_COLLADA_EKZREADERCOLLADA_H
#define EKZSDK_FILEIO_COLLADA_EKZREADERCOLLADA_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzdynamicarray.h"
#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzvectortypes.h"
#include "ekzsdk/fileio/collada/ekzcolladaidmap.h"
#include "ekzsdk/fileio/collada/ekzcolladanamespace.h"
#include "ekzsdk/fileio/ekzreader.h"

#include <libxml/tree.h>

#include <string>
#include <utility>
#include <vector>

class EkzAMatrix;
class EkzColladaTree;
class EkzAnimLayer;
class EkzProperty;
class EkzSurfaceLambert;
class EkzVector4;
class EkzDocumentInfo;
class EkzGeometry;
class EkzGeometryBase;
class EkzGlobalSettings;
class EkzLayerElementArray;
class EkzMesh;
class EkzNode;
class EkzObject;
class EkzScene;
class EkzTakeInfo;

// A library element tag and the tag of its items.
struct LibraryTypeTraits
{
    LibraryTypeTraits() = default;
    LibraryTypeTraits(const char* pLibraryTag, const char* pElementTag)
        : mLibraryTag(pLibraryTag), mElementTag(pElementTag)
    {
    }
    EkzString mLibraryTag;
    EkzString mElementTag;
};

// A library item by id, with what was imported from it.
struct ColladaElementData
{
    explicit ColladaElementData(xmlNode* pElement = nullptr) : mElement(pElement) {}
    xmlNode* mElement = nullptr;
    // Cached after the first import (never for nodes, which every instance imports anew).
    EkzObject* mObject = nullptr;
    EkzArray<EkzObject*> mObjects;
};

struct AnimationClipData
{
    EkzString mID;
    EkzSet<EkzString> mAnimations;
    EkzAnimLayer* mAnimLayer = nullptr;
};

// Reads a COLLADA 1.4 document (".dae") into a scene: the asset (axis system, unit, document
// information), a take per animation clip, the visual scene with its extensions and node tree,
// and the geometry the nodes instance. Messages go to the manager's user notification ("Reading or
// writing file."); only failures that stop the read set the status, and a read succeeds exactly
// when the status holds no error at its end. The document is parsed without network access and
// without entity expansion; one that declares entities is refused.
class EkzReaderCollada : public EkzReader
{
public:
    EkzReaderCollada(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzReaderCollada() override;

    using EkzReader::FileOpen;
    bool FileOpen(const char* pFileName) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    bool GetReadOptions(bool pParseFileAsNeeded = true) override;
    bool Read(EkzDocument* pDocument) override;
    bool GetAxisInfo(EkzAxisSystem* pAxisSystem, EkzSystemUnit* pSystemUnits) override;
    EkzArray<EkzTakeInfo*>* GetTakeInfo() override;

    // The most nodes an import may make from instances, whatever the document holds; past it the
    // import fails.
    static constexpr const char* sMaxInstancedNodesOption = "Import|AdvOptGrp|Collada|MaxInstancedNodes";
    static constexpr int sMaxInstancedNodesDefault = 1000000;

    // Used by the content importers.
    void AddNotificationError(const EkzString& pText);
    void AddNotificationWarning(const EkzString& pText);
    EkzObject* GetLibrary(const LibraryTypeTraits& pTraits, xmlNode* pElement);
    EkzObject* GetLibrary(const LibraryTypeTraits& pTraits, const EkzString& pID);
    EkzAnimLayer* GetAnimLayer(const EkzString& pAnimationID);
    double GetLocalUnitConversion(const xmlNode* pElement);

    // Geometry.
    EkzGeometry* ImportGeometry(const EkzString& pID, const EkzDynamicArray<EkzString>& pMaterialSymbols);
    EkzGeometry* ImportMesh(xmlNode* pMeshElement, const EkzDynamicArray<EkzString>& pMaterialSymbols,
                            EkzArray<EkzObject*>& pObjects);
    bool ImportVertices(xmlNode* pVerticesElement, EkzGeometryBase* pGeometry);
    bool ImportPolygons(xmlNode* pMeshElement, EkzMesh& pMesh, const EkzDynamicArray<EkzString>& pMaterialSymbols);

    // Nodes: the name, the children, the instanced geometry and library nodes, the id and sid maps.
    // A top-level node goes below pRoot once its transforms are read, before its children: linked
    // after them, it would check each of them again for the scene they all are in already.
    EkzNode* ImportNode(xmlNode* pNodeElement, EkzNode* pRoot = nullptr);
    bool IsNodeExportable(const EkzString& pID);
    // False when the walk stopped at an element it does not know.
    bool ImportTransforms(xmlNode* pNodeElement, EkzNode* pNode);
    // Nodes whose still matrix holds a shear that their baked TRS lost: where the node's world
    // placement has none (its parent's scale applied after its own rotation), the node takes
    // that inheritance and its exact placement back.
    void ResolveShearedMatrices();
    // The component (0, 1 or 2) one "rotate" wrote; -1 when its axis is zero and it was skipped.
    int ImportRotationElement(xmlNode* pRotateElement, EkzDouble3& pRotation);
    void SetRotationOrder(EkzNode* pNode, const EkzArray<int>& pAxes);
    bool ImportLookAt(xmlNode* pNodeElement, EkzVector4& pEye, EkzVector4& pInterest, EkzVector4& pUp,
                      EkzAMatrix& pMatrix);
    bool ImportNodeFCOLLADAExtension(xmlNode* pTechnique, EkzNode* pNode);
    bool ImportNodeZRLExtension(xmlNode* pTechnique, EkzNode* pNode);
    bool ImportNodeEKZExtension(xmlNode* pTechnique, EkzNode* pNode);
    // Controllers: the geometry a controller finally deforms, shared by its instances. Skins are
    // recorded and built by ImportSkin once the node tree exists; morphs are built at once.
    EkzGeometry* ImportController(const EkzString& pID, const EkzDynamicArray<EkzString>& pMaterialSymbols);
    EkzGeometry* ImportMorph(xmlNode* pMorphElement, const EkzDynamicArray<EkzString>& pMaterialSymbols);
    bool ImportSkin(xmlNode* pSkinElement);

    // Animation by channel target.
    bool ImportMatrixAnimation(EkzNode* pNode, const EkzString& pTarget);
    // pScale multiplies the keys, as it does the still value (a light's fractional intensity).
    bool ImportPropertyAnimation(EkzProperty& pProperty, const EkzString& pTarget, const char* pChannel = nullptr,
                                 double pScale = 1.0);

    // Cameras and lights.
    EkzObject* ImportCamera(xmlNode* pCameraElement);
    EkzObject* ImportLight(xmlNode* pLightElement);

    // Effects, materials, textures and images.
    EkzObject* ImportEffect(xmlNode* pEffectElement);
    EkzObject* ImportEffectNVidiaExtension(xmlNode* pTechnique);
    // A dynamic property of the object from one typed value ("int", "float", "float3", "float4x4",
    // "string", "surface"); other tags make none.
    void ImportPropertyValue(EkzObject* pObject, const EkzString& pName, xmlNode* pValueElement);
    bool ImportTransparent(xmlNode* pShadingElement, EkzSurfaceLambert* pMaterial);
    void SetProperty(xmlNode* pParameterElement, EkzProperty& pProperty);
    EkzObject* ImportMaterial(xmlNode* pMaterialElement);
    EkzObject* ImportTexture(xmlNode* pTextureElement);
    EkzObject* ImportImage(xmlNode* pImageElement);
    bool ConnectMaterialsToNode(EkzNode* pNode, xmlNode* pInstanceElement, EkzDynamicArray<EkzString>& pSymbols);

private:
    bool ReadCollada(EkzScene* pScene, xmlNode* pColladaElement);
    bool ImportAsset(xmlNode* pAssetElement, EkzGlobalSettings* pSettings, EkzDocumentInfo* pInfo);
    bool CheckColladaVersion(const EkzString& pVersion);
    void Preprocess(xmlNode* pColladaElement);
    // The transform walk of a node whose id the caller read already.
    bool ImportTransforms(xmlNode* pNodeElement, EkzNode* pNode, const EkzString& pID);
    // Sets the instanced node limit from the count of the document's node elements.
    void CountInstancedNodeLimit();
    void BuildUpLibraryMap();
    void BuildUpLibraryMap(xmlNode* pElement, const EkzString& pElementTag);
    void MapSceneNodes();
    bool ImportScene(xmlNode* pColladaElement);
    bool ImportVisualScene(xmlNode* pVisualSceneElement, EkzScene* pScene);
    bool ImportVisualSceneTrx3DExtension(xmlNode* pTechnique);
    bool ImportVisualSceneFCOLLADAExtension(xmlNode* pTechnique);
    bool ImportVisualSceneTuvoExtension(xmlNode* pTechnique);
    // The display layer of that name in the scene, made when missing.
    EkzObject* GetDisplayLayer(const EkzString& pName);
    void FreeDocument();
    void DropDocumentInfo();
    // Geometry failures that stop the read: an error naming the geometry and eFailure.
    bool Corrupted(const EkzString& pGeometryID, const char* pWhat, const char* pKind = "geometry");
    // Adds a blend shape with a channel per target to the geometry the morph deforms.
    void AddMorphTargets(xmlNode* pMorphElement, EkzGeometry* pGeometry);
    // Adds the values of a polygon group input's source to the element's direct array (once per
    // source) and gives where they start; -1 when the source is corrupted.
    template <class T>
    int PopulateDirectArray(void* pElement, xmlNode* pSource, int pComponents, const EkzString& pGeometryID,
                            int& pDirectCount);

    EkzFile* mFile;
    EkzString mFileName;
    EkzColladaTree* mXmlDocument;
    EkzAnimLayer* mDefaultAnimLayer;
    EkzScene* mScene;
    EkzGlobalSettings* mGlobalSettings;
    EkzDocumentInfo* mDocumentInfo;
    EkzArray<EkzTakeInfo*> mTakeInfos;
    xmlNode* mColladaElement;
    EkzColladaIdMap<ColladaElementData> mLibraryMap;
    LibraryTypeTraits mEffectTraits;
    LibraryTypeTraits mMaterialTraits;
    LibraryTypeTraits mImageTraits;
    LibraryTypeTraits mGeometryTraits;
    LibraryTypeTraits mControllerTraits;
    LibraryTypeTraits mLightTraits;
    LibraryTypeTraits mCameraTraits;
    LibraryTypeTraits mNodeTraits;
    LibraryTypeTraits mAnimationTraits;
    EkzMap<EkzString, EkzArray<xmlNode*>> mAnimationElements;
    EkzMap<EkzString, xmlNode*> mSourceElements;
    EkzDynamicArray<AnimationClipData> mAnimationClips;
    EkzMap<EkzString, xmlNode*> mSkinElements;
    EkzColladaIdMap<EkzNode*> mIDToNodeMap;
    EkzColladaIdMap<EkzNode*> mSIDToNodeMap;
    EkzMap<EkzNode*, EkzString> mTargetIDs;
    std::vector<std::pair<EkzNode*, EkzAMatrix>> mShearedNodes;
    // The scene's display layers by name, taken from the scene on first use in a read.
    EkzMap<EkzString, EkzObject*> mDisplayLayers;
    bool mDisplayLayersKnown;
    // The visual scenes' nodes join the library map only when an instance misses it.
    bool mSceneNodesMapped = false;
    EkzColladaNamespace mNamespace;
    // The name of the node being read, for the messages of an import that runs out of memory.
    std::string mObjectLabel;
    // The id of the geometry a node instances.
    EkzString mGeometryID;
    // The id of a node as its transforms and its id property take it: most ids need no new block.
    EkzString mNodeID;
    // The geometry the last instance resolved, by the text of its url: the many instances of one
    // geometry, one after another, look it up once. Only a geometry imported already is kept, and
    // what a read keeps here points into that read's scene.
    struct GeometryInstance
    {
        EkzString mUrl;
        EkzGeometry* mGeometry = nullptr;
        EkzArray<EkzObject*> mObjects;
    } mGeometryInstance;

    // Library items whose import is under way: an item met again inside its own import is a cycle.
    EkzSet<EkzString> mImportsUnderWay;
    int mInstanceDepth;
    int mNodeDepth;
    // Nodes made through instancing; each instance copies a subtree, so chains of instances can
    // multiply the work without bound. The limit grows with the nodes the document holds; past
    // it instances are skipped. Past the total an import may make at all (an option), the import
    // fails.
    EkzInt64 mInstancedNodes;
    EkzInt64 mInstancedNodeLimit;
    EkzInt64 mInstancedNodeTotal;
    // Until the first instanced node, the limit is only its base, which no count has passed yet.
    bool mInstancedNodeLimitKnown;
    bool mInstancingStopped;

    // Whether node instances are no longer followed.
    bool InstancesCapped() const
    {
        return mInstancingStopped || (mInstanceDepth > 0 && mInstancedNodes > mInstancedNodeLimit);
    }
};

#endif
