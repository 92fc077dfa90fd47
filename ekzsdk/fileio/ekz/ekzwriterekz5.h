#ifndef EKZSDK_FILEIO_EKZ_EKZWRITEREKZ5_H
#define EKZSDK_FILEIO_EKZ_EKZWRITEREKZ5_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/core/math/ekzvectortypes.h"
#include "ekzsdk/fileio/ekzwriter.h"

#include <map>
#include <memory>
#include <vector>

class EkzAnimCurveNode;
class EkzCamera;
class EkzCameraSwitcher;
class EkzCharacter;
class EkzCharacterPose;
class EkzControlSet;
class EkzDocumentInfo;
class EkzPose;
class EkzThumbnail;
class EkzLayerElementTexture;
class EkzLight;
class EkzMesh;
class EkzNurbs;
class EkzPivotConversionUndo;
class EkzNurbsSurface;
class EkzPatch;
class EkzOpticalReference;
class EkzSkeleton;
class EkzAnimLayer;
class EkzExporter;
class EkzFileTexture;
class EkzCluster;
class EkzShape;
class EkzGeometry;
class EkzIO;
class EkzIOFileHeaderInfo;
class EkzNode;
class EkzObject;
class EkzScene;
class EkzSurfaceMaterial;
class EkzTexture;
class KFCurveNode;

// The writer of version-5 native files (file version 5800) and of the nested version-5 scenes
// that later versions store character poses in. A write leaves the scene as it found it: what
// the version-5 layout needs computed (media names, take spans) lives in the writer only, and
// what the preparation for the version-5 target changes is given back afterwards.
class EkzWriterEkz5 : public EkzWriter
{
public:
    enum EExportMode
    {
        eASCII,
        eBINARY,
        eENCRYPTED
    };

    // Animated-channel flags of a texture and of a material, found before the node blocks.
    struct TextureChannels
    {
        bool mTranslation = false;
        bool mRotation = false;
        bool mScaling = false;
        bool mAlpha = false;
    };
    struct MaterialChannels
    {
        bool mAmbient = false;
        bool mDiffuse = false;
        bool mSpecular = false;
        bool mEmissive = false;
        bool mOpacity = false;
        bool mShininess = false;
        bool mReflectivity = false;
    };

    // Reports into the status and takes the exporter's settings tree; binary until told otherwise.
    EkzWriterEkz5(EkzManager& pManager, EkzExporter& pExporter, int pID, EkzStatus& pStatus);
    ~EkzWriterEkz5() override;

    void SetExportMode(EExportMode pMode) { mExportMode = pMode; }
    EExportMode GetExportMode() const { return mExportMode; }

    bool FileCreate(const char* pFileName) override;
    bool FileCreate(EkzStream* pStream, void* pStreamData) override;
    bool FileClose() override;
    // Whether the writer holds a field-file object, open or not.
    bool IsFileOpen() override;
    void GetWriteOptions() override;
    // Standalone: prepares the scene, writes it into the created file and gives it back.
    bool Write(EkzDocument* pDocument) override;
    // Prepares the scene for the "EKZ53_KS55" target; always false. The changes are recorded
    // and undone by PostprocessScene.
    bool PreprocessScene(EkzScene& pScene) override;
    // Gives back what PreprocessScene changed; true for the "EKZ53_KS55" target.
    bool PostprocessScene(EkzScene& pScene) override;
    bool SupportsStreams() const override;

    // The main write sequence: with a file object, the scene goes into it where it stands (a
    // nested scene) and the file stays the caller's; with null, into the created file.
    virtual bool Write(EkzDocument* pDocument, EkzIO* pEkzObject);

    // Index of the first element equal to pString (case-sensitive), -1 when none.
    static int FindString(const EkzString& pString, const EkzArray<EkzString*>& pStrings);
    // Appends, in increasing order, each index at which the shape's X, Y or Z differs.
    static void FindShapeValidIndices(const EkzArray<EkzVector4>& pBase, const EkzArray<EkzVector4>& pShape,
                                      EkzArray<int>& pIndices);

    // What the last write computed for its media: the media name given to a texture or camera,
    // empty when none. Valid until the next write.
    EkzString GetMediaName(const EkzObject* pObject) const;
    int GetMediaCount() const { return mMediaCount; }
    // The records of the last write's channel search; only between the search and the end of
    // the node blocks.
    const TextureChannels* GetTextureChannels(const EkzTexture* pTexture) const;
    const MaterialChannels* GetMaterialChannels(const EkzSurfaceMaterial* pMaterial) const;

private:
    // Steps of the main sequence.
    EkzIOFileHeaderInfo* PrepareFileObject();
    // Shape names to the version-5 form for each stack before the blocks, and back after.
    void ConvertShapeNames(EkzScene& pScene, bool pToVersion5);
    bool WriteSections(EkzScene& pScene, bool pStandalone);
    bool Failed();
    bool GetOption(const char* pName, bool pDefault) const;
    void WritePassword();

    // Media and gobos.
    bool WriteMedia(EkzScene& pScene, bool pEmbedded, int& pMediaCount);
    bool WriteMediaClip(const EkzString& pFileName, bool pEmbedded);
    void WriteDefaultMedia();
    void WriteGobo(EkzScene& pScene);
    void WriteGoboSection(EkzScene& pScene);

    // Node blocks.
    int WriteNode(EkzNode* pNode);
    int WriteNode(EkzNode& pNode);
    // The fields from "Version" to the node's "Properties" block, attribute included.
    int WriteNodeParameters(EkzNode& pNode);
    void WriteNodeLimits(EkzNode& pNode);
    void WriteNodeTarget(EkzNode& pNode);
    void WriteNodeAttribute(EkzNode& pNode);
    void WriteNull(EkzObject* pNull);
    void WriteProperties(EkzObject* pObject);
    int WriteNodeDefaultAttributes(EkzNode& pNode);
    void WriteCameraSwitcher(EkzScene& pScene);

    // Node attributes.
    int WriteMarker(EkzNode& pNode);
    int WriteOpticalReference(EkzOpticalReference& pReference);
    // pProducer: the global camera settings' form, without the leading "Type".
    int WriteCamera(EkzCamera& pCamera, bool pProducer);
    int WriteCameraSwitcher(EkzCameraSwitcher& pSwitcher);
    int WriteLight(EkzLight& pLight);
    // 0, writing nothing, for a type outside root, limb, limb node and effector.
    int WriteSkeleton(EkzSkeleton& pSkeleton);
    int WriteSkeletonRoot(EkzSkeleton& pSkeleton);
    int WriteSkeletonLimb(EkzSkeleton& pSkeleton);
    int WriteSkeletonLimbNode(EkzSkeleton& pSkeleton);
    int WriteSkeletonEffector(EkzSkeleton& pSkeleton);

    // Geometry.
    // Nothing for a mesh without control points.
    int WriteMesh(EkzMesh& pMesh);
    // The sections every geometry carries: materials, textures, links, shapes, geometry layers.
    int WriteGeometry(EkzGeometry& pGeometry);
    int WriteMeshVertices(EkzMesh& pMesh);
    int WriteMeshNormals(EkzMesh& pMesh);
    int WriteMeshMaterial(EkzMesh& pMesh);
    int WriteMeshTexture(EkzMesh& pMesh);
    int WriteMeshPolyVertexIndex(EkzMesh& pMesh);
    int WriteMeshPolyGroupIndex(EkzMesh& pMesh);
    int WriteMeshGeometryUVInfo(EkzMesh& pMesh);
    // 0, writing nothing, when the colours do not match the mesh.
    int WriteMeshVertexColors(EkzMesh& pMesh);
    // From a flipped copy when the NURBS asks for flipping; the copy goes again.
    int WriteNurb(EkzNurbs& pNurbs);
    int WritePatch(EkzPatch& pPatch);
    // One patch-type value into the open field; nothing for a type outside the five.
    int WritePatchType(EkzPatch& pPatch, int pType);
    // Scene-wide sections.
    void WriteGlobalLightSettings(EkzScene& pScene);
    void WriteAmbientColor(EkzScene& pScene);
    void WriteFogOption(EkzScene& pScene);
    // Only when the scene has a shadow plane.
    void WriteShadowPlane(EkzScene& pScene);
    void WriteShadowPlaneSection(EkzScene& pScene);

    // Skin links and shapes.
    // 0, writing nothing, for a cluster without a link node.
    int WriteLink(EkzCluster& pCluster);
    int WriteShape(EkzShape& pShape, EkzString pName, EkzGeometry& pGeometry);

    // Materials and textures.
    int WriteSurfaceMaterial(EkzSurfaceMaterial& pMaterial);
    int WriteTexture(EkzFileTexture& pTexture);
    // The logical and of the texture layers' results.
    int WriteGeometryLayer(EkzGeometry& pGeometry);
    // 0, writing nothing, for an element the version-5 form cannot express.
    int WriteGeometryTextureLayer(EkzGeometry& pGeometry, int pLayer);

    // Animation.
    void FindAnimatedChannels(EkzScene& pScene);
    void ClearAnimatedChannels();
    int WriteNodeAnimatedProperties(EkzNode& pNode);
    int WriteTakeNode(EkzObject& pObject, EkzAnimLayer* pLayer, const char* pFieldName, bool pMaterial);
    void WriteTakeNode(KFCurveNode* pTree, bool pMaterial);
    int WriteAnimation(EkzNode& pNode, EkzAnimLayer* pLayer);
    int WriteAnimation(EkzScene& pScene);
    // Curve-engine records: the store version this file asks for, and a tree stored as
    // "Channel" fields.
    int CurveStoreVersion() const;

    // What the preparation changed, given back after the write.
    struct NameRecord
    {
        EkzObject* mObject;
        EkzString mName;
        EkzString mNameSpace;
    };
    struct PivotRecord
    {
        EkzNode* mNode;
        int mSource;
        int mDestination;
    };
    // A diffuse texture element made for the write in a geometry's layer 0.
    struct TextureElementRecord
    {
        EkzGeometry* mGeometry;
        EkzLayerElementTexture* mElement;
    };
    // Textures connected to the diffuse channel of a node's materials go into a layer-0
    // texture element of a geometry that has none, the only form version-5 files hold.
    void AssignMaterialTextures(EkzScene& pScene);
    void RestoreScene();

    // The display fields of a node block, with the visibility and shading given.
    void WriteNodeDisplay(EkzNode& pNode, bool pVisible, int pShading);

    // Renderer, camera and time settings, generic persistence, scene information, summary.
    void WriteGlobalCameraAndTimeSettings(EkzScene& pScene);
    // The block of one producer camera, written as hidden wireframe without changing its node.
    void WriteProducerCamera(EkzCamera& pCamera, const char* pName);
    void WriteSceneGenericPersistenceSection(EkzScene& pScene);
    void WriteSceneInfo(EkzDocumentInfo* pInfo);
    bool WriteThumbnail(EkzThumbnail* pThumbnail);
    bool WriteExtensionSection(EkzScene& pScene, int pMediaCount);

    // Characters, control sets, poses and constraints.
    void WriteCharacter(EkzScene& pScene);
    void WriteCharacter(EkzScene& pScene, int pIndex);
    void WriteCharacterLink(EkzCharacter& pCharacter, int pSlot, EkzScene& pScene, bool pForce);
    void WriteCharacterLinkGroup(EkzCharacter& pCharacter, int pGroup, EkzScene& pScene, bool pForce);
    void WriteFilterSet(EkzCharacter& pCharacter);
    void WriteControlSet(EkzControlSet& pControlSet, EkzScene& pScene, bool pForce);
    void WriteControlSetLink(EkzControlSet& pControlSet, int pSlot, EkzScene& pScene);
    void WriteControlSetLinkGroup(EkzControlSet& pControlSet, int pGroup, EkzScene& pScene, bool pForce);
    void WriteEffector(EkzControlSet& pControlSet, int pEffector, EkzScene& pScene);
    void WriteEffectorAux(EkzControlSet& pControlSet, int pEffector, EkzScene& pScene);
    void WriteConstraint(EkzScene& pScene);
    void WritePose(EkzScene& pScene);
    void WritePose(EkzPose& pPose);
    // False, writing nothing, for a scene without character poses.
    bool WriteCharacterPose(EkzScene& pScene);
    // False, with the nested write's message in the status, when the pose scene failed.
    bool WriteCharacterPose(EkzCharacterPose& pPose);

    // NURBS surfaces: written through a converted copy that stands for the node's geometry.
    int WriteNurbsSurface(EkzNode& pNode, EkzNurbsSurface& pSurface);
    // The geometry's node, or the node a copy being written stands for.
    EkzNode* GeometryNode(const EkzGeometry& pGeometry) const;

    EkzIO* mFileObject;
    EkzExporter& mExporter;
    EExportMode mExportMode;
    int mMediaCount;
    std::map<const EkzObject*, EkzString> mMediaNames;
    std::map<const EkzObject*, TextureChannels> mTextureChannels;
    std::map<const EkzObject*, MaterialChannels> mMaterialChannels;
    std::vector<NameRecord> mNames;
    std::vector<PivotRecord> mPivots;
    std::vector<EkzAnimCurveNode*> mForcedCurveNodes;
    std::vector<TextureElementRecord> mTextureElements;
    // What the pivot conversion for the version-5 target changed.
    std::unique_ptr<EkzPivotConversionUndo> mPivotUndo;
    // Holds the default channels' curve nodes while the node blocks are written.
    EkzScene* mScratchScene;
    EkzNode* mCopyNode = nullptr;
    // Whether this write's password record went into the file: the summary claims no more.
    bool mPasswordWritten = false;
};

// Cuts one type suffix " (Bool)", " (Number)", " (Color)", " (Integer)" or " (Vector)", the
// first that ends the name, from a user-property name.
void RemoveTypeIdentifierFromName(EkzString& pName);

// The version-5 values of a material: the shading model, premultiplied ambient, diffuse,
// specular and emissive colours, shininess, alpha and reflectivity.
void ExtractMaterialValues(const EkzSurfaceMaterial& pMaterial, EkzString& pShadingModel, EkzDouble3& pAmbient,
                           EkzDouble3& pDiffuse, EkzDouble3& pSpecular, EkzDouble3& pEmissive, double& pShininess,
                           double& pAlpha, double& pReflectivity);

#endif
