#ifndef EKZSDK_SCENE_EKZSCENE_H
#define EKZSDK_SCENE_EKZSCENE_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"

class EkzAnimCurveFilterConstantKeyReducer;
class EkzAnimEvaluator;
class EkzAnimStack;
class EkzCharacter;
class EkzCharacterPose;
class EkzControlSetPlug;
class EkzGenericNode;
class EkzGeometry;
class EkzGlobalCameraSettings;
class EkzGlobalLightSettings;
class EkzGlobalSettings;
class EkzIOSettings;
class EkzLayerContainer;
class EkzNode;
class EkzPose;
class EkzSurfaceMaterial;
class EkzTexture;
class EkzVideo;

// The document that holds one 3D scene. Every object of the scene is a source of its root
// property; from its construction on it holds the node "RootNode", one "GlobalSettings" object
// and its evaluator "EkzSdkSceneEvaluator" among them. It also owns its light and camera
// settings and its table of take time-warp sets.
class EkzScene : public EkzDocument
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // Through the manager's factory; null without a manager, or a container without one. The
    // container form makes the scene a source of the container.
    static EkzScene* Create(EkzManager* pManager, const char* pName);
    static EkzScene* Create(EkzObject* pContainer, const char* pName);

    // The document part, the light and camera settings, the first "GlobalSettings" object and
    // the time-warp sets (shared, not duplicated) of another scene; nothing unless Copyable.
    EkzObject& Copy(const EkzObject& pObject) override;
    // Destroys every object of the scene but the root node and the evaluator, which stay the same
    // objects, and builds the fixed content again: settings back to their defaults, a new
    // "GlobalSettings" object, no take info, no document info.
    void Clear() override;
    // A new scene of this name with the document data and settings copied and deep clones of
    // every object the scene holds (its own "GlobalSettings" and evaluator aside, which the new
    // scene has). The clone type is not used. pSet, a clone set of the clone manager, afterwards
    // holds the scene's objects with their clones. Null, with nothing made left behind, when an
    // object cannot be cloned.
    EkzObject* Clone(ECloneType pCloneType = eDeepClone, EkzObject* pContainer = nullptr,
                     void* pSet = nullptr) const override;
    // Destroys the scene and every object that belongs only to it in one sweep, wipe mode on;
    // objects that also serve others survive without any link to what died. The scene is freed:
    // it must not be used afterwards. Not for use while other threads create or connect objects.
    void ForceKill();

    // The node "RootNode"; null once it has been destroyed or taken out of the scene, until the
    // next Clear makes a new one.
    EkzNode* GetRootNode();
    // The first source of the global-settings class; one named "GlobalSettings" is made when the
    // scene has none, so there always is one while the scene has a manager.
    EkzGlobalSettings& GetGlobalSettings();
    const EkzGlobalSettings& GetGlobalSettings() const;
    // Owned by the scene, which makes them in its construction.
    EkzGlobalLightSettings& GetGlobalLightSettings();
    EkzGlobalCameraSettings& GetGlobalCameraSettings();

    // The cached stack, else the source stack named by "ActiveAnimStackName" when there are
    // several, else the first source stack; null without any. The cache is dropped when its
    // stack leaves the scene.
    EkzAnimStack* GetCurrentAnimationStack();
    // A new stack resets the evaluator; "ActiveAnimStackName" is left as it is.
    void SetCurrentAnimationStack(EkzAnimStack* pAnimStack);

    // Only the pointer is kept: nothing is connected or destroyed. An evaluator that is a source
    // of the scene is forgotten when it leaves the scene; any other must outlive its use here.
    void SetAnimationEvaluator(EkzAnimEvaluator* pEvaluator);
    // Null while the scene has none (after its evaluator was destroyed, and from Destruct on).
    EkzAnimEvaluator* GetAnimationEvaluator();

    // Time-warp sets by take name, names compared without regard to case. Add never looks for a
    // set of the same name. The maps stay the scene's, shared with the scenes copied from it.
    EkzMultiMap* AddTakeTimeWarpSet(const char* pTakeName);
    EkzMultiMap* GetTakeTimeWarpSet(const char* pTakeName);

    // -----------------------------------------------------------------------------------------
    // Object lists: the scene's sources of a class (derived classes included), in connection
    // order. Getters answer null outside 0 to count-1 and for a null name; Add connects the object
    // and Remove disconnects it without destroying it, both false for null.

    int GetMaterialCount() const;
    EkzSurfaceMaterial* GetMaterial(int pIndex) const;
    EkzSurfaceMaterial* GetMaterial(const char* pName) const;
    bool AddMaterial(EkzSurfaceMaterial* pMaterial);
    bool RemoveMaterial(EkzSurfaceMaterial* pMaterial);

    int GetTextureCount() const;
    EkzTexture* GetTexture(int pIndex) const;
    EkzTexture* GetTexture(const char* pName) const;
    bool AddTexture(EkzTexture* pTexture);
    bool RemoveTexture(EkzTexture* pTexture);

    int GetNodeCount() const;
    EkzNode* GetNode(int pIndex) const;
    bool AddNode(EkzNode* pNode);
    bool RemoveNode(EkzNode* pNode);

    int GetGeometryCount() const;
    EkzGeometry* GetGeometry(int pIndex) const;
    bool AddGeometry(EkzGeometry* pGeometry);
    bool RemoveGeometry(EkzGeometry* pGeometry);

    int GetVideoCount() const;
    EkzVideo* GetVideo(int pIndex) const;
    bool AddVideo(EkzVideo* pVideo);
    bool RemoveVideo(EkzVideo* pVideo);

    int GetGenericNodeCount() const;
    EkzGenericNode* GetGenericNode(int pIndex) const;
    EkzGenericNode* GetGenericNode(const char* pName) const;
    bool AddGenericNode(EkzGenericNode* pGenericNode);
    bool RemoveGenericNode(EkzGenericNode* pGenericNode);

    int GetPoseCount() const;
    EkzPose* GetPose(int pIndex) const;
    bool AddPose(EkzPose* pPose);
    bool RemovePose(EkzPose* pPose);
    // False when there is no pose at the index.
    bool RemovePose(int pIndex);

    // Characters, control-set plugs and character poses. Create makes the object in the scene and
    // answers the list's count minus one; Destroy destroys the object at the index, if any.
    int GetCharacterCount() const;
    EkzCharacter* GetCharacter(int pIndex) const;
    int CreateCharacter(const char* pName);
    void DestroyCharacter(int pIndex);

    int GetControlSetPlugCount() const;
    EkzControlSetPlug* GetControlSetPlug(int pIndex) const;
    int CreateControlSetPlug(const char* pName);
    void DestroyControlSetPlug(int pIndex);

    int GetCharacterPoseCount() const;
    EkzCharacterPose* GetCharacterPose(int pIndex) const;
    int CreateCharacterPose(const char* pName);
    void DestroyCharacterPose(int pIndex);

    // The array ends up holding exactly the list, in order.
    void FillTextureArray(EkzArray<EkzTexture*>& pTextureArray) const;
    void FillMaterialArray(EkzArray<EkzSurfaceMaterial*>& pMaterialArray) const;
    void FillPoseArray(EkzArray<EkzPose*>& pPoseArray) const;

    // Over the scene's NURBS surfaces.
    int GetCurveOnSurfaceCount() const;
    // The first node of exactly that name (case counts), or null.
    EkzNode* FindNodeByName(const EkzString& pName) const;
    // The box of the shown nodes (with pSelected, of the shown and selected ones) and its centre.
    // False, the vectors untouched, when no node qualifies; false, with the extreme start values,
    // when none of them had anything to measure.
    bool ComputeBoundingBoxMinMaxCenter(EkzVector4& pBBoxMin, EkzVector4& pBBoxMax, EkzVector4& pBBoxCenter,
                                        bool pSelected = false, const EkzTime& pTime = EKZSDK_TIME_INFINITE);
    // The nodes that share one node attribute are all shown only when all of them were.
    void SyncShowPropertyForInstance();

    // -----------------------------------------------------------------------------------------
    // Repairs between the layer form of materials and textures (elements of the geometries) and
    // their connections to the nodes, and of the inherit type of old skeleton nodes. Null
    // arguments change nothing.

    // Layer form to connections, for every geometry and each of its nodes; a geometry that no
    // node uses loses its material or texture elements.
    void ConnectMaterials();
    void ConnectTextures();
    // One texture channel of one geometry onto one node.
    void ConnectTextureLayerElement(EkzLayerContainer* pLayerContainer, EkzLayerElement::EType pLayerType,
                                    EkzNode* pNode);
    // Connections of each geometry's first node to the texture layer form.
    void BuildTextureLayersDirectArray();
    void BuildTextureLayersDirectArrayForLayerType(EkzLayerContainer* pLayerContainer,
                                                   EkzLayerElement::EType pLayerType);
    // Connections of each geometry's first node to the material layer form.
    void ReindexMaterialConnections();
    void BuildMaterialLayersDirectArray();
    // Marked skeleton nodes below the node (not the node itself) under a parent that is no
    // skeleton take eInheritRSrs in place of eInheritRrs.
    void FixInheritType(EkzNode* pNode);

    // -----------------------------------------------------------------------------------------
    // Scale compensation and attribute conversions.

    // What the scale compensation takes from the import options: the unit scale, the rate at
    // which compensated curves are resampled, and the reducer run on them afterwards (a default
    // one when null).
    struct ScaleCompensateOptions
    {
        double mUnitScale = 1.0;
        double mSamplingRate = 30.0;
        EkzAnimCurveFilterConstantKeyReducer* mKeyReducer = nullptr;
    };

    // Bottom-up below and including the node: each node of inherit type eInheritRrs under a
    // parent that is not the root node takes eInheritRSrs, its local scaling and scaling curves
    // divided by its parent's. A node is converted whole or not at all; an animation stack
    // without a layer is passed over. The option form reads the unit scale, the sampling rate
    // and the constant-key reducer's settings from the import options.
    void UpdateScaleCompensate(EkzNode* pNode, EkzIOSettings& pIOSettings);
    void UpdateScaleCompensate(EkzNode* pNode, const ScaleCompensateOptions& pOptions);
    // Over the nodes of the scene whose default attribute is of the kind: NURBS surfaces become
    // NURBS; per-polygon-vertex normals are generated again per control point; NURBS curves are
    // taken off their nodes (not destroyed).
    void ConvertNurbsSurfaceToNurbs();
    void ConvertMeshNormals();
    void ConvertNurbsCurvesToNulls();
    // The class of a node-attribute kind; the node-attribute class for any unknown kind.
    static EkzClassId ConvertAttributeTypeToClassID(EkzNodeAttribute::EType pAttributeType);

    // Forgets the members that leave the scene.
    bool ConnectNotify(const EkzConnectEvent& pEvent) override;

protected:
    EkzScene(EkzManager& pManager, const char* pName);
    ~EkzScene() override;
    void Construct(const EkzObject* pFrom) override;
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    // Disconnects or connects the root node and the evaluator without forgetting them.
    void LinkKeptObjects(bool pConnect);

    EkzNode* mRootNode;
    EkzGlobalLightSettings* mGlobalLightSettings;
    EkzGlobalCameraSettings* mGlobalCameraSettings;
    EkzAnimEvaluator* mAnimationEvaluator;
    EkzAnimStack* mCurrentAnimationStack;
    // Take name -> time-warp set record.
    EkzCharPtrSet mTakeTimeWarpSet;
    // Set while the scene itself takes its root node and evaluator out.
    bool mKeepingLinks;
};

// Drops the table's reference to each of its time-warp sets, freeing a set nobody else holds,
// and leaves the table empty.
void DecreaseTimeWarpSetReferencesAndUpdate(EkzCharPtrSet& pTimeWarpSets);

// The forced destruction's marking: the object goes into the marked set and array (once), and
// so, in turn, does every object whose counted destination links all come from marked objects.
// The count map holds, for each object met but not marked, how many of its destination links
// are not known to come from marked objects.
void EkzMarkObject(EkzObject* pObject, EkzMap<EkzObject*, int>& pCountMap, EkzSet<EkzObject*>& pMarkedSet,
                   EkzArray<EkzObject*>& pMarkedArray);
// Marks the scene and its sources with what belongs only to them, and cuts every link between a
// marked object and a survivor. The array is filled with the marked objects, the scene first.
void EkzCleanUpConnectionsAtDestructionBoundary(EkzScene* pScene, EkzArray<EkzObject*>& pMarkedArray);

#endif
