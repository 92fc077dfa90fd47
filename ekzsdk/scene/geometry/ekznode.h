#ifndef EKZSDK_SCENE_GEOMETRY_EKZNODE_H
#define EKZSDK_SCENE_GEOMETRY_EKZNODE_H

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekztransforms.h"
#include "ekzsdk/core/math/ekzvector4.h"

class EkzNodeAttribute;
class EkzGeometry;
class EkzCamera;
class EkzLight;

// Completed with the nodes, attributes, constraints and characters subsystem; for now its class
// handle, allocator, transform properties, hierarchy, attributes, pivot sets, limits and the
// evaluation of its static transform.
class EkzNode : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzNode* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzNode* Create(EkzObject* pContainer, const char* pName);

    enum EPivotSet
    {
        eSourcePivot = 0,
        eDestinationPivot = 1
    };

    // Hierarchy: the children are the node's sources of the node class, the parent its first
    // destination of that class.
    EkzNode* GetParent();
    const EkzNode* GetParent() const;
    // Moves the child from its former parent. Refused (false) for null, for the node itself and
    // for one of its ancestors, which would close a cycle.
    bool AddChild(EkzNode* pNode);
    // Returns the node given.
    EkzNode* RemoveChild(EkzNode* pNode);
    int GetChildCount() const;
    // Null outside 0 to count-1.
    EkzNode* GetChild(int pIndex);
    const EkzNode* GetChild(int pIndex) const;

    // Attributes: the node's sources of the node-attribute class; "DefaultAttributeIndex" names
    // the one that answers for the node.
    int GetNodeAttributeCount() const;
    EkzNodeAttribute* GetNodeAttributeByIndex(int pIndex) const;
    // Null when the default index is -1 or out of range.
    EkzNodeAttribute* GetNodeAttribute() const;
    int GetDefaultNodeAttributeIndex() const;
    bool SetDefaultNodeAttributeIndex(int pIndex, EkzStatus* pStatus = nullptr);
    // False for null or an attribute already connected; the first one becomes the default.
    bool AddNodeAttribute(EkzNodeAttribute* pNodeAttribute, EkzStatus* pStatus = nullptr);
    // The default attribute when it is of that kind, else null.
    EkzGeometry* GetGeometry() const;
    EkzCamera* GetCamera() const;
    EkzLight* GetLight() const;

    // Inheritance of the parent's rotation and scaling ("InheritType"); the setter also sets the
    // evaluation transform's.
    void SetTransformationInheritType(EkzTransform::EInheritType pInheritType);
    void GetTransformationInheritType(EkzTransform::EInheritType& pInheritType) const;

    // Pivot sets. Pre- and post-rotation are Euler angles in degrees; every vector starts at
    // (0, 0, 0, 1). Setting the source set also sets the evaluation transform.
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

    // The limits of the evaluation transform; an active rotation limit also switches on the
    // pre- and post-rotation.
    // The transform the node is evaluated with; it mirrors the source pivot set and holds the
    // limits and the inherit type.
    EkzTransform& GetTransform();
    EkzLimits& GetTranslationLimits();
    EkzLimits& GetRotationLimits();
    EkzLimits& GetScalingLimits();

    // The node's matrices from its static transform values, pivots and limits and those of its
    // ancestors; the reference stays valid until the node is evaluated again, so the caller copies
    // it. Nothing animates a node yet and no target is aimed at: the time and the two flags change
    // nothing.
    EkzAMatrix& EvaluateGlobalTransform(const EkzTime& pTime = EKZSDK_TIME_INFINITE,
                                        EPivotSet pPivotSet = eSourcePivot, bool pApplyTarget = false,
                                        bool pForceEval = false);
    EkzAMatrix& EvaluateLocalTransform(const EkzTime& pTime = EKZSDK_TIME_INFINITE,
                                       EPivotSet pPivotSet = eSourcePivot, bool pApplyTarget = false,
                                       bool pForceEval = false);

    EkzPropertyT<EkzDouble3> LclTranslation;
    EkzPropertyT<EkzDouble3> LclRotation;
    EkzPropertyT<EkzDouble3> LclScaling;
    EkzPropertyT<EkzTransform::EInheritType> InheritType;
    EkzPropertyT<int> DefaultAttributeIndex;

protected:
    EkzNode(EkzManager& pManager, const char* pName);
    void ConstructProperties(bool pForceSet) override;
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    struct PivotSet
    {
        PivotSet();
        EkzVector4 mRotationOffset;
        EkzVector4 mRotationPivot;
        EkzVector4 mPreRotation;
        EkzVector4 mPostRotation;
        EkzVector4 mScalingOffset;
        EkzVector4 mScalingPivot;
    };

    // This node's global transform from its parent's (null for none) and the parent's local
    // scaling.
    void ComputeGlobalTransform(const EkzAMatrix* pParentGlobal, const EkzVector4& pParentLocalScaling,
                                EPivotSet pPivotSet);
    // The node and its ancestors, nearest first, stopping before a node met twice.
    void CollectAncestors(EkzArray<EkzNode*>& pChain);

    PivotSet mPivotSets[2];
    EkzTransform mTransform;
    EkzAMatrix mGlobalTransform;
    EkzAMatrix mLocalTransform;
    EkzVector4 mLocalScaling;
};

#endif
