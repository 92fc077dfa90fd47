#ifndef EKZSDK_SCENE_EKZOBJECTSCONTAINER_H
#define EKZSDK_SCENE_EKZOBJECTSCONTAINER_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"

class EkzAnimCurveNode;
class EkzNode;
class EkzScene;

// Collects the nodes below a start node that a scene conversion touches, with the curve nodes of
// their translation, rotation and scaling on every animation stack of their scene. The lists hold
// pointers only and extractions append to them.
class EkzObjectsContainer
{
public:
    enum EDepth
    {
        // The start node's children.
        eChildrenOnly = 0,
        // Every node below the start node.
        eWholeSubtree = 1,
        // From the grandchildren down, the nodes that do not inherit their parent's scaling.
        eScaleNotInheritedBelowChildren = 2
    };

    EkzObjectsContainer();
    virtual ~EkzObjectsContainer();

    // A node whose default attribute is of an excluded kind is left out with its whole subtree.
    void ExtractSceneObjects(EkzNode* pRootNode, EDepth pExtractDepth,
                             const EkzArray<EkzNodeAttribute::EType>& pExclusionList);
    // From the scene's root node; nothing for a null scene.
    void ExtractSceneObjects(EkzScene* pScene, EDepth pExtractDepth,
                             const EkzArray<EkzNodeAttribute::EType>& pExclusionList);
    // The node (unless left out) and, by the depth, what lies below it.
    void ExtractNodesAnimCurveNodes(EkzNode* pNode, EDepth pExtractDepth,
                                    const EkzArray<EkzNodeAttribute::EType>& pExclusionList);
    // The node's translation, rotation and scaling curve nodes on every stack of its scene.
    void ExtractAnimCurveNodes(EkzNode* pNode);
    // False for a node outside a scene; otherwise whether its inherit type passes the parent's
    // scaling on.
    bool InheritsScale(EkzNode* pNode) const;

    EkzArray<EkzAnimCurveNode*> mTranslationCurveNodes;
    EkzArray<EkzAnimCurveNode*> mRotationCurveNodes;
    EkzArray<EkzAnimCurveNode*> mScalingCurveNodes;
    EkzArray<EkzNode*> mNodes;
    EkzNode* mStartNode;

private:
    EkzObjectsContainer(const EkzObjectsContainer&) = delete;
    EkzObjectsContainer& operator=(const EkzObjectsContainer&) = delete;

    // pPath holds the nodes from the start node down to the parent of pNode, so that a hierarchy
    // closed into a cycle by hand ends the walk instead of running it forever.
    void ExtractNodesAnimCurveNodes(EkzNode* pNode, EDepth pExtractDepth,
                                    const EkzArray<EkzNodeAttribute::EType>& pExclusionList,
                                    EkzArray<EkzNode*>& pPath);
};

#endif
