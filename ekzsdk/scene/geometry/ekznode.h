#ifndef EKZSDK_SCENE_GEOMETRY_EKZNODE_H
#define EKZSDK_SCENE_GEOMETRY_EKZNODE_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/ekzfixedproperty.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekztransforms.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/animation/kfcurve.h"

class EkzAnimCurveFilterMatrixConverter;
class EkzAnimEvaluator;
class EkzAnimLayer;
class EkzAnimStack;
class EkzCachedEffect;
class EkzCamera;
class EkzCameraStereo;
class EkzCameraSwitcher;
class EkzCharacter;
class EkzGeometry;
class EkzLight;
class EkzLine;
class EkzLODGroup;
class EkzMarker;
class EkzMesh;
class EkzNodeAttribute;
class EkzNull;
class EkzNurbs;
class EkzNurbsCurve;
class EkzNurbsSurface;
class EkzOpticalReference;
class EkzPatch;
class EkzSkeleton;
class EkzSubDiv;
class EkzSurfaceMaterial;
class EkzTrimNurbsSurface;

// The element of the scene graph. Children, parent, attributes, materials and targets are all
// connections of the node's root property: children are its sources of the node class, the parent
// its first destination of that class.
class EkzNode : public EkzFixedPropertyOwner
{
    // The list of a node's children: per child the hash of its name and what a search needs to
    // go on below it, so that a search by name walks the lists and reads a node only where a
    // hash matches (see the definitions).
    struct ChildList;

    // What a walk over children reads of each node, first in the node: right after the name
    // record, whose hashes the root class keeps last, and the members' id table.
    //
    // The children as the root property's sources of the stamp held beside them last listed,
    // in a block of their own once the node had a child (null until then), and the latest
    // stamp of all lists when they were last found current.
    mutable ChildList* mChildList;
    mutable EkzUInt64 mChildrenChecked;
    // The last walk that passed this node: a walk meets a node linked below two parents, or a
    // loop, only once.
    mutable EkzUInt64 mWalked;
    mutable EkzUInt64 mChildrenStamp;

public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzNode* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzNode* Create(EkzObject* pContainer, const char* pName);

    // An int underneath, so that a value from outside (a script, a file) can be held and refused.
    enum EPivotSet : int
    {
        eSourcePivot = 0,
        eDestinationPivot = 1
    };

    enum EPivotState
    {
        ePivotActive = 0,
        ePivotReference = 1
    };

    enum EShadingMode
    {
        eHardShading = 0,
        eWireFrame = 1,
        eFlatShading = 2,
        eLightShading = 3,
        eTextureShading = 4,
        eFullShading = 5
    };

    // Stored in files as the "Culling" text, not as a property.
    enum ECullingType
    {
        eCullingOff = 0,
        eCullingOnCCW = 1,
        eCullingOnCW = 2
    };

    // -----------------------------------------------------------------------------------------
    // Pivot sets. A set with a record of its own only once one of its values left the default;
    // until then reads come from the shared default record.

    class Pivot
    {
    public:
        Pivot();
        ~Pivot();

        // Frees the nine vectors and returns every setting to its default.
        void Reset();

        const EkzVector4& GetRotationOffset() const;
        const EkzVector4& GetRotationPivot() const;
        const EkzVector4& GetPreRotation() const;
        const EkzVector4& GetPostRotation() const;
        const EkzVector4& GetScalingOffset() const;
        const EkzVector4& GetScalingPivot() const;
        const EkzVector4& GetGeometricTranslation() const;
        const EkzVector4& GetGeometricRotation() const;
        const EkzVector4& GetGeometricScaling() const;

        void SetRotationOffset(const EkzVector4& pVector);
        void SetRotationPivot(const EkzVector4& pVector);
        void SetPreRotation(const EkzVector4& pVector);
        void SetPostRotation(const EkzVector4& pVector);
        void SetScalingOffset(const EkzVector4& pVector);
        void SetScalingPivot(const EkzVector4& pVector);
        void SetGeometricTranslation(const EkzVector4& pVector);
        void SetGeometricRotation(const EkzVector4& pVector);
        void SetGeometricScaling(const EkzVector4& pVector);

        // Unset vectors read as these: zero, and one for the geometric scaling.
        static const EkzVector4 sZeroVector;
        static const EkzVector4 sOneVector;

        EkzVector4* mRotationOffset;
        EkzVector4* mRotationPivot;
        EkzVector4* mPreRotation;
        EkzVector4* mPostRotation;
        EkzVector4* mScalingOffset;
        EkzVector4* mScalingPivot;
        EkzVector4* mGeometricTranslation;
        EkzVector4* mGeometricRotation;
        EkzVector4* mGeometricScaling;
        EkzEuler::EOrder mRotationOrder;
        bool mRotationSpaceForLimitOnly;
        EEkzQuatInterpMode mQuaternionInterpolate;
        EPivotState mPivotState;

    private:
        Pivot(const Pivot&) = delete;
        Pivot& operator=(const Pivot&) = delete;
    };

    class Pivots
    {
    public:
        Pivots();
        ~Pivots();

        // The set's record: the shared default record while the set is default and has none,
        // else its own, allocated on first use. The record carries the set's state.
        Pivot& Get(int pPivotSet);
        // The set's record, or the shared default record; allocates nothing.
        const Pivot& Peek(int pPivotSet) const;

        // Each stores nothing while the set is default and the value is the vector's default;
        // otherwise the set stops being default and the vector is stored.
        void SetRotationOffset(int pPivotSet, const EkzVector4& pVector);
        void SetRotationPivot(int pPivotSet, const EkzVector4& pVector);
        void SetPreRotation(int pPivotSet, const EkzVector4& pVector);
        void SetPostRotation(int pPivotSet, const EkzVector4& pVector);
        void SetScalingOffset(int pPivotSet, const EkzVector4& pVector);
        void SetScalingPivot(int pPivotSet, const EkzVector4& pVector);
        void SetGeometricTranslation(int pPivotSet, const EkzVector4& pVector);
        void SetGeometricRotation(int pPivotSet, const EkzVector4& pVector);
        void SetGeometricScaling(int pPivotSet, const EkzVector4& pVector);

        // The record shared by every default set.
        static Pivot smDefaultPivot;
        // The flag alone, which every node with rotation limits sets, makes no record: a set
        // without one keeps it here, and a record made later takes it.
        void SetRotationSpaceForLimitOnly(int pPivotSet, bool pValue);

        Pivot* mPivot[2];
        // EPivotState values, a byte each: the record fits in three words.
        EkzUInt8 mPivotState[2];
        bool mIsDefault[2];
        bool mLimitOnly[2];

    private:
        Pivots(const Pivots&) = delete;
        Pivots& operator=(const Pivots&) = delete;
    };

    // Reference to the node in a character or its control set, so that a node being destroyed can
    // clear itself out of their tables. Kinds: 0 character slot, 1 control-set slot, 2 effector,
    // 3 auxiliary effector (the sub-index is its set id minus one).
    struct LinkToCharacter
    {
        EkzCharacter* mCharacter;
        int mLinkKind;
        int mIndex;
        int mSubIndex;
    };

    // -----------------------------------------------------------------------------------------
    // Life cycle.

    // Both pivot sets back to default and the reference state; their records stay allocated.
    // Properties are not touched.
    void Reset();
    EkzObject& Copy(const EkzObject& pObject) override;

    // -----------------------------------------------------------------------------------------
    // Hierarchy.

    EkzNode* GetParent();
    const EkzNode* GetParent() const;
    // Moves the child from its former parent. Refused (false) for null, for the node itself and
    // for one of its ancestors, which would close a cycle.
    bool AddChild(EkzNode* pNode);
    // Returns the node given.
    EkzNode* RemoveChild(EkzNode* pNode);
    // With pRecursive, every descendant, each once.
    int GetChildCount(bool pRecursive = false) const;
    // Whether linking pChild as a child of pParent would put a node below itself (both nodes,
    // the child the parent or above it through any of its parents). AddChild refuses such a
    // link; a plain connection still makes it, as a file may, for the scene check to report.
    static bool ChildLinkWouldLoop(const EkzObject* pParent, const EkzObject* pChild);
    // Appends pStart and every node below it, each once and in pre-order, whatever the links
    // between them (a node below two parents, or links that loop).
    static void CollectBelow(EkzNode* pStart, EkzArray<EkzNode*>& pNodes);
    // Whether some node lies below itself, through any of its parent links, on the child lists
    // from pRoot and then from each of pNodes the walks before did not reach. pNodes may hold
    // null and objects of any class: only those not reached are looked at, and only nodes are
    // walked from.
    static bool HasLoopBelow(const EkzNode* pRoot, const EkzArray<EkzObject*>& pNodes);
    // Null outside 0 to count-1.
    EkzNode* GetChild(int pIndex);
    const EkzNode* GetChild(int pIndex) const;
    // Depth first, pre-order: a match among a child's descendants wins over its later siblings.
    EkzNode* FindChild(const char* pName, bool pRecursive = true, bool pInitial = false);

    // -----------------------------------------------------------------------------------------
    // Look-at and up-vector targets: the sources of "LookAtProperty" and "UpVectorProperty".

    void SetTarget(EkzNode* pNode);
    EkzNode* GetTarget() const;
    void SetPostTargetRotation(EkzVector4 pVector);
    EkzVector4 GetPostTargetRotation() const;
    void SetTargetUp(EkzNode* pNode);
    EkzNode* GetTargetUp() const;
    void SetTargetUpVector(EkzVector4 pVector);
    EkzVector4 GetTargetUpVector() const;

    // -----------------------------------------------------------------------------------------
    // Display.

    void SetVisibility(bool pIsVisible);
    bool GetVisibility() const;
    void SetShadingMode(EShadingMode pShadingMode);
    EShadingMode GetShadingMode() const;

    // -----------------------------------------------------------------------------------------
    // Materials: the node's sources of the surface-material class.

    // The new material's index, when the connection was taken.
    int AddMaterial(EkzSurfaceMaterial* pMaterial);
    bool RemoveMaterial(EkzSurfaceMaterial* pMaterial);
    int GetMaterialCount() const;
    EkzSurfaceMaterial* GetMaterial(int pIndex) const;
    void RemoveAllMaterials();
    // The lowest index of a material of that exact name; -1 when none.
    int GetMaterialIndex(const char* pName) const;

    // -----------------------------------------------------------------------------------------
    // Node attributes: the node's sources of the node-attribute class; "DefaultAttributeIndex"
    // names the one that answers for the node.

    int GetNodeAttributeCount() const;
    // Null outside 0 to count-1.
    EkzNodeAttribute* GetNodeAttributeByIndex(int pIndex);
    const EkzNodeAttribute* GetNodeAttributeByIndex(int pIndex) const;
    // The default attribute; null when the default index is -1 or out of range.
    EkzNodeAttribute* GetNodeAttribute();
    const EkzNodeAttribute* GetNodeAttribute() const;
    int GetDefaultNodeAttributeIndex() const;
    bool SetDefaultNodeAttributeIndex(int pIndex, EkzStatus* pStatus = nullptr);
    int GetNodeAttributeIndex(EkzNodeAttribute* pNodeAttribute, EkzStatus* pStatus = nullptr) const;
    // False for null or an attribute already connected; the first one becomes the default.
    bool AddNodeAttribute(EkzNodeAttribute* pNodeAttribute, EkzStatus* pStatus = nullptr);
    // Replaces every attribute by this one. The former default is returned, disconnected, and is
    // the caller's; the others are destroyed. Null when pNodeAttribute was attached already.
    EkzNodeAttribute* SetNodeAttribute(EkzNodeAttribute* pNodeAttribute);
    // Disconnects (does not destroy) and returns the attribute; null when there is none.
    EkzNodeAttribute* RemoveNodeAttributeByIndex(int pIndex);
    EkzNodeAttribute* RemoveNodeAttribute(EkzNodeAttribute* pNodeAttribute);
    // A deep clone with clones of its targets and attributes; children are not cloned.
    EkzNode* DeepCloneWithNodeAttributes();

    // The default attribute when it reports that kind and is of that class, else null.
    EkzNull* GetNull() const;
    EkzMarker* GetMarker() const;
    EkzSkeleton* GetSkeleton() const;
    EkzCamera* GetCamera() const;
    EkzCameraStereo* GetCameraStereo() const;
    EkzCameraSwitcher* GetCameraSwitcher() const;
    EkzLight* GetLight() const;
    EkzOpticalReference* GetOpticalReference() const;
    EkzLODGroup* GetLodGroup() const;
    EkzCachedEffect* GetCachedEffect() const;
    // The default attribute when it is a geometry of one of the geometry kinds (a shape is not).
    EkzGeometry* GetGeometry() const;
    // The default geometry when it is of that kind, else the first attribute of that kind; null
    // when there is none or the one found is not of that class.
    EkzMesh* GetMesh() const;
    EkzNurbs* GetNurbs() const;
    EkzPatch* GetPatch() const;
    EkzNurbsCurve* GetNurbsCurve() const;
    EkzTrimNurbsSurface* GetTrimNurbsSurface() const;
    EkzNurbsSurface* GetNurbsSurface() const;
    EkzSubDiv* GetSubdiv() const;
    EkzLine* GetLine() const;

    // The default attribute's; "Null" without one.
    const char* GetTypeName() const override;
    EkzStringList GetTypeFlags() const override;

    // -----------------------------------------------------------------------------------------
    // Transform settings kept in step with their properties.

    void SetTransformationInheritType(EkzTransform::EInheritType pInheritType);
    void GetTransformationInheritType(EkzTransform::EInheritType& pInheritType) const;
    // The rotation limits' active flag and "RotationActive" together.
    void SetRotationActive(bool pVal);
    bool GetRotationActive() const;
    // "RotationActive" alone.
    void SetRotationActiveProperty(bool pVal);
    // For the source set "QuaternionInterpolate" too; the getter reads the set only.
    void SetQuaternionInterpolation(EPivotSet pPivotSet, EEkzQuatInterpMode pQuatIterp);
    EEkzQuatInterpMode GetQuaternionInterpolation(EPivotSet pPivotSet) const;

    // Three properties each (X, Y, Z); the getters give w = 0.
    void SetRotationStiffness(EkzVector4 pRotationStiffness);
    EkzVector4 GetRotationStiffness() const;
    void SetMinDampRange(EkzVector4 pMinDampRange);
    EkzVector4 GetMinDampRange() const;
    void SetMaxDampRange(EkzVector4 pMaxDampRange);
    EkzVector4 GetMaxDampRange() const;
    void SetMinDampStrength(EkzVector4 pMinDampStrength);
    EkzVector4 GetMinDampStrength() const;
    void SetMaxDampStrength(EkzVector4 pMaxDampStrength);
    EkzVector4 GetMaxDampStrength() const;
    void SetPreferedAngle(EkzVector4 pPreferedAngle);
    EkzVector4 GetPreferedAngle() const;

    // -----------------------------------------------------------------------------------------
    // Pivot-set values. Pre- and post-rotation are Euler angles in degrees. Setting the source
    // set also sets the evaluation transform; no setter writes a property.

    void SetRotationOffset(EPivotSet pPivotSet, EkzVector4 pVector);
    const EkzVector4& GetRotationOffset(EPivotSet pPivotSet) const;
    void SetRotationPivot(EPivotSet pPivotSet, EkzVector4 pVector);
    const EkzVector4& GetRotationPivot(EPivotSet pPivotSet) const;
    void SetPreRotation(EPivotSet pPivotSet, EkzVector4 pVector);
    const EkzVector4& GetPreRotation(EPivotSet pPivotSet) const;
    void SetPostRotation(EPivotSet pPivotSet, EkzVector4 pVector);
    const EkzVector4& GetPostRotation(EPivotSet pPivotSet) const;
    void SetScalingOffset(EPivotSet pPivotSet, EkzVector4 pVector);
    const EkzVector4& GetScalingOffset(EPivotSet pPivotSet) const;
    void SetScalingPivot(EPivotSet pPivotSet, EkzVector4 pVector);
    const EkzVector4& GetScalingPivot(EPivotSet pPivotSet) const;
    void SetGeometricTranslation(EPivotSet pPivotSet, EkzVector4 pVector);
    EkzVector4 GetGeometricTranslation(EPivotSet pPivotSet) const;
    void SetGeometricRotation(EPivotSet pPivotSet, EkzVector4 pVector);
    EkzVector4 GetGeometricRotation(EPivotSet pPivotSet) const;
    void SetGeometricScaling(EPivotSet pPivotSet, EkzVector4 pVector);
    EkzVector4 GetGeometricScaling(EPivotSet pPivotSet) const;

    void SetRotationOrder(EPivotSet pPivotSet, EkzEuler::EOrder pRotationOrder);
    void GetRotationOrder(EPivotSet pPivotSet, EkzEuler::EOrder& pRotationOrder) const;
    void SetUseRotationSpaceForLimitOnly(EPivotSet pPivotSet, bool pUseForLimitOnly);
    bool GetUseRotationSpaceForLimitOnly(EPivotSet pPivotSet) const;
    // Only ePivotActive is taken; Construct and Reset alone bring back the reference state.
    void SetPivotState(EPivotSet pPivotSet, EPivotState pPivotState);
    void GetPivotState(EPivotSet pPivotSet, EPivotState& pPivotState) const;

    // Copies one pivot set into the evaluation transform.
    void PivotSetToKSTransform(EPivotSet pPivotSet);
    // Properties to the source set, the transform and the limits; the readers' step.
    void UpdatePivotsAndLimitsFromProperties();
    // Whether that step would change nothing: the pivot properties hold their defaults and the
    // limits already are what their properties say.
    bool PivotsAndLimitsFollowProperties();
    // Whether a property of one of the ids (of this node's properties) is one that step reads.
    bool IsPivotOrLimitProperty(const int* pIds, int pCount);
    // The source set and the limits to the properties; the writers' step.
    void UpdatePropertiesFromPivotsAndLimits();
    // Clears the limit properties of the node and its descendants and takes them into the limits.
    static void ResetLimitsRecursive(EkzNode* pNode);

    // -----------------------------------------------------------------------------------------
    // Pivot conversion: re-expresses the subtree so that the values of one pivot set become
    // those of the other while every node moves and every mesh deforms as before; the difference
    // goes into the local T, R and S curves and values, the geometry and the skin binding.

    // Moves rotation pivots into rotation offsets (unless pToNodeCenter), converts the animation
    // of every stack of the scene to an identity destination set, then makes the source set
    // identity too. Nothing changes outside a scene or for a rate that is not finite above 0.
    void ResetPivotSetAndConvertAnimation(double pFrameRate, bool pKeyReduce, bool pToNodeCenter,
                                          bool pForceResetLimits);
    // The set to the identity layout on the node and every node below it.
    void ResetPivotSet(EPivotSet pPivotSet);
    // From the other set to pConversionTarget on the node and every node below it, in pre-order;
    // a null stack stands for every stack of the node's scene. A geometry shared by several
    // nodes is moved once.
    void ConvertPivotAnimationRecursive(EkzAnimStack* pAnimStack, EPivotSet pConversionTarget, double pFrameRate,
                                        bool pKeyReduce = true);
    // The walk of the call above, with the identities of the geometries converted so far.
    void ConvertPivotAnimationRecurseLoop(EkzAnimStack* pAnimStack, EPivotSet pConversionTarget, double pFrameRate,
                                          bool pKeyReduce, EkzSet<EkzUInt64>& pConvertedGeometries);
    // This node alone. Nothing changes outside a scene or for a rate that is not finite above 0.
    void ConvertPivotAnimation(EkzAnimStack* pAnimStack, EPivotSet pConversionTarget, double pFrameRate,
                               bool pKeyReduce, EkzSet<EkzUInt64>& pConvertedGeometries);
    // Configures the converter for the change from one set to the other (and moves the
    // geometric transforms into the geometry); true when the curves must be resampled.
    bool ConvertPivotAnimation_SetupMatrixConverter(EkzAnimCurveFilterMatrixConverter& pConverter,
                                                    const EPivotSet& pSrcSet, const EPivotSet& pDstSet,
                                                    double pFrameRate, bool pKeyReduce,
                                                    EkzSet<EkzUInt64>& pConvertedGeometries);
    // The difference of the geometric transforms into the node's geometry, once per geometry
    // shared by several nodes.
    void ConvertPivotAnimation_ApplyGeometryPivot(const EPivotSet& pSrcSet, const EPivotSet& pDstSet,
                                                  EkzSet<EkzUInt64>& pConvertedGeometries);
    // Moves the source set's rotation pivots and scaling offsets of the nodes below into their
    // rotation offsets, scaling pivots and geometry, with the clusters and bind poses that
    // follow them; the node of the call keeps its own unless it has a parent.
    void SetRotationPivotAsCenterRecursive(EkzVector4 pParentOffset = EkzVector4());

    // The transform the node is evaluated with; it mirrors the source pivot set and holds the
    // limits and the inherit type. The limits are made on first use; the const forms make none.
    EkzTransform& GetTransform();
    EkzLimits& GetTranslationLimits();
    EkzLimits& GetRotationLimits();
    EkzLimits& GetScalingLimits();
    const EkzTransform& GetTransform() const;
    const EkzLimits& GetTranslationLimits() const;
    const EkzLimits& GetRotationLimits() const;
    const EkzLimits& GetScalingLimits() const;
    Pivots& GetPivots();

    // -----------------------------------------------------------------------------------------
    // Character back references.

    void AddCharacterLink(EkzCharacter* pCharacter, int pCharacterLinkType, int pNodeId, int pNodeSubId);
    // Removes the record FindCharacterLink finds and returns its position, or -1.
    int RemoveCharacterLink(EkzCharacter* pCharacter, int pCharacterLinkType, int pNodeId, int pNodeSubId);
    int GetCharacterLinkCount() const;
    // False out of range or when an out pointer is null; nothing is written then.
    bool GetCharacterLink(int pIndex, EkzCharacter** pCharacter, int* pCharacterLinkType, int* pNodeId,
                          int* pNodeSubId);
    // -1 for a null character or no such record.
    int FindCharacterLink(EkzCharacter* pCharacter, int pCharacterLinkType, int pNodeId,
                          int pNodeSubId) const;

    // -----------------------------------------------------------------------------------------
    // Child names read before the children exist.

    void AddChildName(const char* pChildName);
    // Null outside 0 to count-1.
    const char* GetChildName(unsigned int pIndex) const;
    int GetChildNameCount() const;

    // -----------------------------------------------------------------------------------------
    // Evaluation.

    // The node's transforms at a time, as records of its evaluator's cache: a reference stays
    // valid until the evaluator flushes the record or moves to another time, so the caller copies
    // it. A cached record is handed out as it is unless the evaluation is forced; a property
    // write on the node flushes its records.
    EkzAMatrix& EvaluateGlobalTransform(const EkzTime& pTime = EKZSDK_TIME_INFINITE,
                                        EPivotSet pPivotSet = eSourcePivot, bool pApplyTarget = false,
                                        bool pForceEval = false);
    // Relative to the parent.
    EkzAMatrix& EvaluateLocalTransform(const EkzTime& pTime = EKZSDK_TIME_INFINITE,
                                       EPivotSet pPivotSet = eSourcePivot, bool pApplyTarget = false,
                                       bool pForceEval = false);
    EkzVector4& EvaluateLocalTranslation(const EkzTime& pTime = EKZSDK_TIME_INFINITE,
                                        EPivotSet pPivotSet = eSourcePivot, bool pApplyTarget = false,
                                        bool pForceEval = false);
    // Euler degrees.
    EkzVector4& EvaluateLocalRotation(const EkzTime& pTime = EKZSDK_TIME_INFINITE,
                                     EPivotSet pPivotSet = eSourcePivot, bool pApplyTarget = false,
                                     bool pForceEval = false);
    EkzVector4& EvaluateLocalScaling(const EkzTime& pTime = EKZSDK_TIME_INFINITE,
                                    EPivotSet pPivotSet = eSourcePivot, bool pApplyTarget = false,
                                    bool pForceEval = false);
    // The scene's evaluator; outside a scene, or in one without its own, the manager's default.
    EkzAnimEvaluator* GetAnimationEvaluator() const;

    // The span in which the node and its subtree are animated in one layer of the stack (the
    // scene's first stack when null). The span starts empty and is only widened; false when
    // nothing in the layer animates the subtree, or there is no such stack or layer.
    bool GetAnimationInterval(EkzTimeSpan& pTimeInterval, EkzAnimStack* pAnimStack = nullptr,
                              int pAnimLayerId = 0);
    // Widens the span by the subtree's curve nodes of the layer; true when one reported.
    bool GetAnimationIntervalRecursive(EkzTimeSpan& pTimeInterval, EkzAnimLayer* pAnimLayer);

    // The world box of the node's meshes at the time, with its centre; the w components are 0.
    // False when no mesh has a point: the box is then (largest, largest, largest, 0) to its
    // negative and the centre 0.
    bool EvaluateGlobalBoundingBoxMinMaxCenter(EkzVector4& pBBoxMin, EkzVector4& pBBoxMax,
                                               EkzVector4& pBBoxCenter,
                                               const EkzTime& pTime = EKZSDK_TIME_INFINITE);
    // The nearest hit of the ray on the triangles of the node's triangle meshes at the time, w
    // 1; the hit is untouched when nothing is hit.
    bool EvaluateRayIntersectionPoint(EkzVector4& pOut, const EkzVector4& pRayOrigin, const EkzVector4& pRayDir,
                                      bool pCullBackface = false, const EkzTime& pTime = EKZSDK_TIME_INFINITE);

    // -----------------------------------------------------------------------------------------
    // Properties, in declaration order; each keeps only where it lies until it is needed as a
    // handle, the ids being kept once for the class.

    EkzClassFixedPropertyT<EkzDouble3> LclTranslation{this};
    EkzClassFixedPropertyT<EkzDouble3> LclRotation{this};
    EkzClassFixedPropertyT<EkzDouble3> LclScaling{this};
    EkzClassFixedPropertyT<double> Visibility{this};
    EkzClassFixedPropertyT<bool> VisibilityInheritance{this};
    EkzClassFixedPropertyT<EEkzQuatInterpMode> QuaternionInterpolate{this};
    EkzClassFixedPropertyT<EkzDouble3> RotationOffset{this};
    EkzClassFixedPropertyT<EkzDouble3> RotationPivot{this};
    EkzClassFixedPropertyT<EkzDouble3> ScalingOffset{this};
    EkzClassFixedPropertyT<EkzDouble3> ScalingPivot{this};
    EkzClassFixedPropertyT<bool> TranslationActive{this};
    EkzClassFixedPropertyT<EkzDouble3> TranslationMin{this};
    EkzClassFixedPropertyT<EkzDouble3> TranslationMax{this};
    EkzClassFixedPropertyT<bool> TranslationMinX{this};
    EkzClassFixedPropertyT<bool> TranslationMinY{this};
    EkzClassFixedPropertyT<bool> TranslationMinZ{this};
    EkzClassFixedPropertyT<bool> TranslationMaxX{this};
    EkzClassFixedPropertyT<bool> TranslationMaxY{this};
    EkzClassFixedPropertyT<bool> TranslationMaxZ{this};
    EkzClassFixedPropertyT<EkzEuler::EOrder> RotationOrder{this};
    EkzClassFixedPropertyT<bool> RotationSpaceForLimitOnly{this};
    EkzClassFixedPropertyT<double> RotationStiffnessX{this};
    EkzClassFixedPropertyT<double> RotationStiffnessY{this};
    EkzClassFixedPropertyT<double> RotationStiffnessZ{this};
    EkzClassFixedPropertyT<double> AxisLen{this};
    EkzClassFixedPropertyT<EkzDouble3> PreRotation{this};
    EkzClassFixedPropertyT<EkzDouble3> PostRotation{this};
    EkzClassFixedPropertyT<bool> RotationActive{this};
    EkzClassFixedPropertyT<EkzDouble3> RotationMin{this};
    EkzClassFixedPropertyT<EkzDouble3> RotationMax{this};
    EkzClassFixedPropertyT<bool> RotationMinX{this};
    EkzClassFixedPropertyT<bool> RotationMinY{this};
    EkzClassFixedPropertyT<bool> RotationMinZ{this};
    EkzClassFixedPropertyT<bool> RotationMaxX{this};
    EkzClassFixedPropertyT<bool> RotationMaxY{this};
    EkzClassFixedPropertyT<bool> RotationMaxZ{this};
    EkzClassFixedPropertyT<EkzTransform::EInheritType> InheritType{this};
    EkzClassFixedPropertyT<bool> ScalingActive{this};
    EkzClassFixedPropertyT<EkzDouble3> ScalingMin{this};
    EkzClassFixedPropertyT<EkzDouble3> ScalingMax{this};
    EkzClassFixedPropertyT<bool> ScalingMinX{this};
    EkzClassFixedPropertyT<bool> ScalingMinY{this};
    EkzClassFixedPropertyT<bool> ScalingMinZ{this};
    EkzClassFixedPropertyT<bool> ScalingMaxX{this};
    EkzClassFixedPropertyT<bool> ScalingMaxY{this};
    EkzClassFixedPropertyT<bool> ScalingMaxZ{this};
    EkzClassFixedPropertyT<EkzDouble3> GeometricTranslation{this};
    EkzClassFixedPropertyT<EkzDouble3> GeometricRotation{this};
    EkzClassFixedPropertyT<EkzDouble3> GeometricScaling{this};
    EkzClassFixedPropertyT<double> MinDampRangeX{this};
    EkzClassFixedPropertyT<double> MinDampRangeY{this};
    EkzClassFixedPropertyT<double> MinDampRangeZ{this};
    EkzClassFixedPropertyT<double> MaxDampRangeX{this};
    EkzClassFixedPropertyT<double> MaxDampRangeY{this};
    EkzClassFixedPropertyT<double> MaxDampRangeZ{this};
    EkzClassFixedPropertyT<double> MinDampStrengthX{this};
    EkzClassFixedPropertyT<double> MinDampStrengthY{this};
    EkzClassFixedPropertyT<double> MinDampStrengthZ{this};
    EkzClassFixedPropertyT<double> MaxDampStrengthX{this};
    EkzClassFixedPropertyT<double> MaxDampStrengthY{this};
    EkzClassFixedPropertyT<double> MaxDampStrengthZ{this};
    EkzClassFixedPropertyT<double> PreferedAngleX{this};
    EkzClassFixedPropertyT<double> PreferedAngleY{this};
    EkzClassFixedPropertyT<double> PreferedAngleZ{this};
    EkzClassFixedPropertyT<EkzObject*> LookAtProperty{this};
    EkzClassFixedPropertyT<EkzObject*> UpVectorProperty{this};
    EkzClassFixedPropertyT<bool> Show{this};
    EkzClassFixedPropertyT<bool> NegativePercentShapeSupport{this};
    EkzClassFixedPropertyT<int> DefaultAttributeIndex{this};
    EkzClassFixedPropertyT<bool> Freeze{this};
    EkzClassFixedPropertyT<bool> LODBox{this};

    // The legacy-inherit mark: set by the native readers on the nodes of old files; the scene's
    // inherit-type repair only changes such nodes.
    ECullingType mCullingType;
    bool mReadFromFile;

protected:
    EkzNode(EkzManager& pManager, const char* pName);
    ~EkzNode() override;
    void Construct(const EkzObject* pFrom) override;
    void ConstructProperties(bool pForceSet) override;
    void Destruct(bool pRecursive) override;
    bool PropertyNotify(EPropertyNotifyType pType, EkzProperty& pProperty) override;
    // The name hashes in the parents' lists follow the names.
    void NameChanged() override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    // Marks this node's cached transforms, and those of its descendants, for evaluation again.
    void FlushEvaluation(EkzAnimEvaluator& pEvaluator);
    // A pivot-set vector setter: the record rule, then the transform for the source set.
    void SetPivotVector(EPivotSet pPivotSet, void (Pivots::*pSetter)(int, const EkzVector4&),
                        void (EkzTransform::*pTransformSetter)(const EkzVector4&), const EkzVector4& pVector);
    // Clears this node out of the character and control-set tables that refer to it.
    void ClearCharacterLinks();
    // The child nodes in link order, listed again from the root property's sources whenever
    // those changed since the last listing; null while the node never had a child.
    ChildList* Children() const;
    // The same with every entry vouched for (see ChildList), which may read every child.
    ChildList* VouchedChildren() const;
    // Lists the children again from the root property's sources of that stamp.
    void ListChildren(EkzUInt64 pStamp) const;
    // The entry of pChild at pIndex of this node's list, vouched for when it can be.
    void SetEntry(ChildList& pList, int pIndex, EkzNode* pChild, bool pChildCurrent) const;
    // Room for pCount children; the parents' entries follow a block that moves.
    ChildList& ReserveChildren(int pCount) const;
    // Calls pVisit with the reference and the hash at this node's position in the lists of its
    // parents, where the entries that vouch for it are.
    template <typename Visit> void VisitListings(Visit pVisit) const;
    // Takes pIndex as the position the entries that vouch for this node lie at: those at the
    // position before vouch no more.
    void ListAt(EkzUInt32 pIndex) const;
    // Whether pNode is a parent of this node, as its node destinations give them.
    bool HasParent(const EkzNode* pNode) const;
    // Links pObject as a source of the root property, keeping a current child list current.
    bool ConnectRootSrc(EkzObject* pObject);
    // Whether pNode is this node or any node above it, through every parent it has.
    bool IsSelfOrAbove(const EkzNode* pNode) const;
    // Marks the node for the walk of that mark; false when it was marked for it already.
    bool MarkWalked(EkzUInt64 pWalk) const;

    EkzTransform mTransform;
    Pivots mPivots;
    // Both read as zero until set.
    struct TargetVectors
    {
        EkzVector4 mPostTargetRotation;
        EkzVector4 mTargetUpVector;
    };
    // What few nodes hold, in one block made on first need: most nodes have no target, no child
    // names read before the children, and no character that refers to them.
    struct Rare
    {
        TargetVectors mTargets;
        EkzArray<EkzString*> mChildrenNameList;
        EkzArray<LinkToCharacter> mLinkToCharacter;
    };
    // Throws out of memory.
    Rare& MakeRare();
    Rare* mRare;
    EShadingMode mShadingMode;
    // The position of this node in the list of the parent that listed it last, where an entry
    // that vouches for it lies; all ones before any listing.
    mutable EkzUInt32 mListedAt;
};

// Sets the pivot state of the node and its descendants; nothing for null.
void SetPivotStateRecursive(EkzNode* pNode, EkzNode::EPivotSet pPivotSet, EkzNode::EPivotState pPivotState);

// The ray-triangle test (epsilon 1e-6, x, y and z only): on a hit in front of the origin, t is
// its distance in units of the direction's length; t is written only on a hit.
bool EkzTriangleIntersect(double& pT, const EkzVector4& pOrigin, const EkzVector4& pDirection,
                          const EkzVector4& pA, const EkzVector4& pB, const EkzVector4& pC, bool pCullBackface);
// The axis-aligned box of the box's eight corners transformed by the matrix.
void GXBoxCorners(EkzVector4& pBBoxMin, EkzVector4& pBBoxMax, const EkzAMatrix& pMatrix);
// Turns a copy of the mesh's control points into world space at the time: skinned or shaped
// meshes through their deformations at a finite time, others by the node's global and
// geometric transforms.
void EkzComputeMeshDeformation(EkzArray<EkzVector4>& pPoints, EkzNode* pNode, EkzMesh* pMesh,
                               const EkzTime& pTime);
// The box of the mesh's points after its shapes and skins at the time; 0 when neither applies
// (or no point), else bit 0 for a skinned box (already in world space), bit 1 for shapes.
int EkzComputeBBoxFromDeformedMesh(EkzVector4& pBBoxMin, EkzVector4& pBBoxMax, const EkzTime& pTime,
                                   EkzNode* pNode, EkzMesh* pMesh);

#endif
