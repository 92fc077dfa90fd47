/*
 * Walks a node hierarchy and gathers, into public lists, the nodes a conversion touches and the
 * curve nodes that animate them. ExtractSceneObjects notes the start node and goes through its
 * children; the recursive ExtractNodesAnimCurveNodes decides for each node whether to record it
 * and whether to go deeper, and ExtractAnimCurveNodes adds the curves of a recorded node. That
 * walk never records the start node itself. mStartNode outlives the extraction and affects later
 * direct calls at the scale depth.
 */
#include "ekzsdk/scene/ekzobjectscontainer.h"

#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

EkzObjectsContainer::EkzObjectsContainer() : mStartNode(nullptr) {}

EkzObjectsContainer::~EkzObjectsContainer()
{
    // The lists only point at the scene's objects.
    mTranslationCurveNodes.Clear();
    mRotationCurveNodes.Clear();
    mScalingCurveNodes.Clear();
    mNodes.Clear();
    mStartNode = nullptr;
}

void EkzObjectsContainer::ExtractSceneObjects(EkzNode* pRootNode, EDepth pExtractDepth,
                                              const EkzArray<EkzNodeAttribute::EType>& pExclusionList)
{
    mStartNode = pRootNode;
    if (!pRootNode)
        return;
    EkzArray<EkzNode*> lPath;
    // The start node opens the path, so a descendant that lists it again as a child is not
    // followed.
    lPath.Add(pRootNode);
    for (int i = 0; i < pRootNode->GetChildCount(); ++i)
    {
        EkzNode* lChild = pRootNode->GetChild(i);
        if (pExtractDepth != eScaleNotInheritedBelowChildren)
        {
            ExtractNodesAnimCurveNodes(lChild, pExtractDepth, pExclusionList, lPath);
            continue;
        }
        if (!lChild || lPath.Find(lChild) >= 0)
            continue;
        // At this depth a child is not recorded, only stepped through, so its place on the path
        // has to be kept by hand here.
        lPath.Add(lChild);
        for (int j = 0; j < lChild->GetChildCount(); ++j)
            ExtractNodesAnimCurveNodes(lChild->GetChild(j), pExtractDepth, pExclusionList, lPath);
        lPath.RemoveLast();
    }
}

void EkzObjectsContainer::ExtractSceneObjects(EkzScene* pScene, EDepth pExtractDepth,
                                              const EkzArray<EkzNodeAttribute::EType>& pExclusionList)
{
    if (pScene)
        ExtractSceneObjects(pScene->GetRootNode(), pExtractDepth, pExclusionList);
}

void EkzObjectsContainer::ExtractNodesAnimCurveNodes(EkzNode* pNode, EDepth pExtractDepth,
                                                     const EkzArray<EkzNodeAttribute::EType>& pExclusionList)
{
    EkzArray<EkzNode*> lPath;
    ExtractNodesAnimCurveNodes(pNode, pExtractDepth, pExclusionList, lPath);
}

void EkzObjectsContainer::ExtractNodesAnimCurveNodes(EkzNode* pNode, EDepth pExtractDepth,
                                                     const EkzArray<EkzNodeAttribute::EType>& pExclusionList,
                                                     EkzArray<EkzNode*>& pPath)
{
    if (!pNode || pPath.Find(pNode) >= 0)
        return;
    const EkzNodeAttribute* lAttribute = pNode->GetNodeAttribute();
    if (lAttribute && pExclusionList.Find(lAttribute->GetAttributeType()) >= 0)
        return;

    bool lDescend = pExtractDepth != eChildrenOnly;
    // Direct calls of the public overload reach this test with mStartNode from the last
    // extraction, or null if there was none; a node whose parent equals it is passed over like one
    // that inherits scaling.
    if (pExtractDepth == eScaleNotInheritedBelowChildren &&
        (InheritsScale(pNode) || pNode->GetParent() == mStartNode))
    {
        // Passed over, but the walk goes on below it.
        lDescend = true;
    }
    else
    {
        mNodes.Add(pNode);
        ExtractAnimCurveNodes(pNode);
    }
    if (!lDescend)
        return;
    pPath.Add(pNode);
    for (int i = 0; i < pNode->GetChildCount(); ++i)
        ExtractNodesAnimCurveNodes(pNode->GetChild(i), pExtractDepth, pExclusionList, pPath);
    // Only ancestors stay on the path: a node met again in a sibling branch is walked again, while
    // one met below itself is not.
    pPath.RemoveLast();
}

void EkzObjectsContainer::ExtractAnimCurveNodes(EkzNode* pNode)
{
    EkzScene* lScene = pNode ? pNode->GetScene() : nullptr;
    if (!lScene)
        return;
    // Every stack once, in the scene's order: looking the stacks up by name would find the first
    // of two stacks of one name twice, and its curves would be converted twice.
    const EkzCriteria lStacks = EkzCriteria::ObjectType(EkzAnimStack::ClassId);
    const int lStackCount = lScene->RootProperty.GetSrcObjectCount(lStacks);
    for (int i = 0; i < lStackCount; ++i)
    {
        EkzAnimStack* lStack = static_cast<EkzAnimStack*>(lScene->RootProperty.GetSrcObject(lStacks, i));
        if (!lStack)
            continue;
        // A missing curve node is skipped, so the three lists run parallel neither to each other
        // nor to mNodes: with two stacks, a node translated on both and rotated on one adds two,
        // one and no entries.
        EkzAnimCurveNode* lCurveNode = pNode->LclTranslation.GetCurveNode(lStack, false);
        if (lCurveNode)
            mTranslationCurveNodes.Add(lCurveNode);
        lCurveNode = pNode->LclRotation.GetCurveNode(lStack, false);
        if (lCurveNode)
            mRotationCurveNodes.Add(lCurveNode);
        lCurveNode = pNode->LclScaling.GetCurveNode(lStack, false);
        if (lCurveNode)
            mScalingCurveNodes.Add(lCurveNode);
    }
}

bool EkzObjectsContainer::InheritsScale(EkzNode* pNode) const
{
    // A node without a scene counts as not inheriting, so the scale depth can record it, though
    // ExtractAnimCurveNodes then finds it no curves.
    if (!pNode || !pNode->GetScene())
        return false;
    EkzTransform::EInheritType lInheritType;
    pNode->GetTransformationInheritType(lInheritType);
    return lInheritType != EkzTransform::eInheritRrs;
}
