#ifndef EKZSDK_FILEIO_COLLADA_EKZCOLLADA_H
#define EKZSDK_FILEIO_COLLADA_EKZCOLLADA_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/fileio/collada/ekzreadercollada.h"
#include "ekzsdk/fileio/ekzwriter.h"

#include <libxml/tree.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class EkzAMatrix;
class EkzAnimCurve;
class EkzCamera;
class EkzDocumentInfo;
class EkzFileTexture;
class EkzBlendShapeChannel;
class EkzGeometry;
class EkzShape;
class EkzProperty;
class EkzVector4;
class EkzMesh;
class EkzNode;
class EkzObject;
class EkzScene;
class EkzSurfaceMaterial;

// Writes a scene as a COLLADA 1.4.1 document (".dae"): the asset, the visual scene with one
// local matrix per node, meshes with their layer elements and material groups, materials and
// effects with file textures, cameras and lights. The whole document is built as a tree, saved
// beside the target and renamed over it only once complete, so a failed write keeps the old file.
// The caller's scene is left as it was: ids are made on the side, triangulated copies are
// destroyed after use, and no process-wide state (the numeric locale) is touched.
class EkzWriterCollada : public EkzWriter
{
public:
    EkzWriterCollada(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzWriterCollada() override;

    using EkzWriter::FileCreate;
    bool FileCreate(const char* pFileName) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    void GetWriteOptions() override;
    bool Write(EkzDocument* pDocument) override;
    // Nothing to prepare: the export reads the scene as it is. True.
    bool PreprocessScene(EkzScene& pScene) override;
    bool PostprocessScene(EkzScene& pScene) override;

    static constexpr const char* sTriangulateOption = "Export|AdvOptGrp|Collada|Triangulate";
    static constexpr const char* sSingleMatrixOption = "Export|AdvOptGrp|Collada|SingleMatrix";
    static constexpr const char* sFrameRateOption = "Export|AdvOptGrp|Collada|FrameRate";

    void AddNotificationError(const EkzString& pText);
    void AddNotificationWarning(const EkzString& pText);

    // Ids: every id of a document is a unique NCName. The base is made legal, then suffixed
    // "_ncl1_" and a number while taken.
    EkzString UniqueId(const EkzString& pBase);
    // An object's name made a legal NCName (empty for an empty name); cached per object.
    const EkzString& EncodedName(const EkzObject* pObject);
    // The id of an object's element of one kind (the suffix tells the kind); made once.
    const EkzString& ObjectId(const EkzObject* pObject, const char* pSuffix, const char* pFallback = "unnamed");

    // Document frame.
    xmlNode* ExportAsset(xmlNode* pRoot, EkzDocumentInfo* pInfo);
    xmlNode* ExportScene(EkzScene* pScene);
    void ExportSceneAmbient(xmlNode* pVisualScene);
    bool ExportLibraries(xmlNode* pAsset);

    // Nodes: name, id, layer, sid, the transform (one matrix, or translate, rotate and scale
    // elements with fixed sids), the geometric "-Pivot" child, the attribute's instance and the
    // visibility and target extra, which goes after the child nodes.
    xmlNode* ExportNode(xmlNode* pParent, EkzNode* pNode);
    bool ExportNodeRecursive(xmlNode* pParent, EkzNode* pNode);
    bool ExportNodeAttribute(xmlNode* pElement, EkzNode* pNode);
    bool ExportTransform(xmlNode* pElement, EkzNode* pNode);
    // True when the node inherits its parent's scale otherwise than as a matrix product (as
    // COLLADA's nodes compose), so that its decomposed transform would place it elsewhere.
    static bool InheritsUnlikeMatrices(EkzNode* pNode);
    // The node's matrix relative to its parent at the time, as the file's nodes compose.
    EkzAMatrix LocalMatrix(EkzNode* pNode, const EkzTime& pTime = EkzTime());
    // The node's element id: its "COLLADA_ID" when it has one, else made from its name; made once.
    const EkzString& NodeId(EkzNode* pNode);
    // The rotation that turns a camera or light of the scene into COLLADA's looking down -Z, as
    // a post-rotation (degrees); zero for other nodes.
    static EkzVector4 ViewTurn(EkzNode* pNode);
    // A key on one channel of the property's curve node (any channel when pChannel is negative).
    static bool IsAnimated(EkzProperty& pProperty, int pChannel = -1);
    // Controllers. The clusters of all skins of the geometry.
    static int SkinClusterCount(EkzGeometry* pGeometry);
    // The skin controller of the mesh over pSkinSource (a geometry or morph id); its id, empty
    // when it could not be written.
    EkzString ExportController(EkzNode* pNode, EkzMesh* pMesh, const EkzString& pSkinSource);
    // The morph controller of the mesh over its written geometry, its targets written as copies
    // of that geometry with the targets' positions; its id, empty when it could not be written.
    EkzString ExportControllerShape(EkzNode* pNode, EkzMesh* pMesh, xmlNode* pGeometry);
    xmlNode* ExportShapeGeometry(xmlNode* pBaseGeometry, EkzMesh* pMesh, EkzShape* pShape);
    // The blend-shape channels of the geometry that have a first target, with that target.
    static std::vector<std::pair<EkzBlendShapeChannel*, EkzShape*>> MorphChannels(EkzGeometry* pGeometry);
    // Animation: for every node an "animation" of its own, written only when it holds a channel:
    // the transform curves of two keys or more (decomposed form) or the local matrix sampled at
    // the frame rate (single-matrix form), the visibility, the light's colour, intensity and cone
    // angle, the camera's field of view and the blend-shape weights. False when a node would take
    // more samples than a document can sensibly hold (the status tells which).
    bool ExportAnimation(EkzNode* pRoot);
    bool ExportMatrixSamples(xmlNode* pNodeAnimation, EkzNode* pNode);
    // The channels of the node's camera, light or morph, once per attribute.
    void ExportAttributeCurves(xmlNode*& pNodeAnimation, EkzNode* pNode);
    // One curve as an "animation" in the node's animation element: the times, values, in- and
    // out-tangents and interpolations as five sources, a sampler and a channel. The ids are the
    // node's name (with "-lib" for a weight or library target), "-" + pName, the kind's suffix
    // and pMember; values are divided by 100 for a weight or a percentage. The channel targets
    // the element the document holds: pTargetId + "/" + pName (+ "." + pMember), or for a weight
    // pTargetId + "(" + pMember + ")".
    bool ExportCurve(xmlNode* pParent, EkzAnimCurve* pCurve, const char* pName, const char* pMember,
                     bool pWeightTarget, bool pPercentage, bool pLibraryTarget, const EkzString& pTargetId);
    // Fills pFieldOfView with one key per focal-length key: the camera's field of view of it,
    // user tangents of cubic keys carried through the same mapping by finite differences.
    static void ConvertFocalLengthCurveToFOV(EkzAnimCurve* pFieldOfView, EkzAnimCurve* pFocalLength,
                                             const EkzCamera* pCamera);
    // The node's animation element, made and linked on first use.
    xmlNode* NodeAnimation(xmlNode*& pNodeAnimation, EkzNode* pNode);
    // NURBS and patches: written as a triangulated copy, transform-only when that fails.
    bool ExportSurface(xmlNode* pNodeElement, EkzNode* pNode, EkzGeometry* pSurface);

    // Meshes.
    // The geometry in the library and its instance, with the material binding, in the node's
    // element; a triangulated copy is written when the option asks for one.
    xmlNode* CreateMeshLibrary(xmlNode* pNodeElement, EkzNode* pNode, EkzMesh* pMesh);
    // The "mesh" element, null when the mesh cannot be written (the status tells why).
    xmlNode* ExportMesh(EkzNode* pNode, EkzMesh* pMesh);

    // Materials, effects and images.
    xmlNode* ExportMaterial(EkzSurfaceMaterial* pMaterial);
    xmlNode* ExportEffect(EkzSurfaceMaterial* pMaterial, const EkzString& pEffectId);
    EkzString ExportImage(EkzFileTexture* pTexture);

    // Cameras and lights; a shared attribute is written once.
    xmlNode* CreateCameraLibrary(EkzNode* pNode);
    xmlNode* CreateLightLibrary(EkzNode* pNode);
    xmlNode* ExportCamera(EkzNode* pNode);
    // Null node: the scene's ambient light.
    xmlNode* ExportLight(EkzNode* pNode);

    // Library elements, made on first use, linked into the document by ExportLibraries.
    xmlNode* Library(xmlNode*& pLibrary, const char* pTag);
    // The element of a camera or light attribute: written by pExport on first use, then reused.
    xmlNode* LibraryEntry(const EkzObject* pAttribute, xmlNode*& pLibrary, const char* pTag,
                          xmlNode* (EkzWriterCollada::*pExport)(EkzNode*), EkzNode* pNode);

private:
    // Frees what the write made and was not linked into a document.
    void ReleaseDocument();

public:
    // The write fails with eFailure and the message; false.
    bool Fail(const char* pMessage);

private:
    EkzString mFileName;
    // The file beside the target that the document is saved to before it is renamed.
    EkzString mPartName;
    bool mFileOpen;
    bool mWriteOk;
    xmlDoc* mXmlDocument;
    xmlNode* mRoot;
    EkzScene* mScene;

    xmlNode* mLibraryAnimations;
    xmlNode* mLibraryCameras;
    xmlNode* mLibraryControllers;
    xmlNode* mLibraryGeometries;
    xmlNode* mLibraryImages;
    xmlNode* mLibraryLights;
    xmlNode* mLibraryMaterials;
    xmlNode* mLibraryEffects;
    xmlNode* mLibraryVisualScenes;

    bool mTriangulate;
    bool mSingleMatrix;
    EkzTime mSamplingPeriod;

    std::set<std::string> mUsedIds;
    std::map<std::string, int> mNextSuffix;
    std::map<const EkzObject*, EkzString> mEncodedNames;
    std::map<std::pair<const EkzObject*, std::string>, EkzString> mObjectIds;
    // Elements written once per object (cameras, lights, materials, effects, images).
    std::map<const EkzObject*, xmlNode*> mWritten;
    std::map<const EkzObject*, EkzString> mImageIds;
    // Camera, light and geometry attributes whose channels are written.
    std::set<const EkzObject*> mAnimatedAttributes;
    // Node elements and their extra, moved behind the child nodes once the tree is written.
    std::vector<std::pair<xmlNode*, xmlNode*>> mNodeExtras;
};

#endif
