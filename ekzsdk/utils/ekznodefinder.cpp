#include "ekzsdk/utils/ekznodefinder.h"

#include "ekzsdk/core/base/ekzpair.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

EkzNodeFinder::EkzNodeFinder() : mSearchRoot(nullptr) {}

EkzNodeFinder::~EkzNodeFinder() {}

EkzArray<EkzNode*>& EkzNodeFinder::Apply(EkzNode& pSearchRoot)
{
    mSearchRoot = &pSearchRoot;
    ApplyRecursive(pSearchRoot);
    return mNodes;
}

void EkzNodeFinder::Reset()
{
    mNodes.Clear();
}

void EkzNodeFinder::ApplyRecursive(EkzNode& pNode)
{
    // The walk keeps its own stack of (node, next child), so that a hierarchy of any depth, as a
    // file may build it, cannot exhaust the call stack. Child counts are read again at each step.
    if (CheckNode(pNode))
        mNodes.Add(&pNode);
    EkzArray<EkzPair<EkzNode*, int>> lPending;
    lPending.Add(EkzPair<EkzNode*, int>(&pNode, 0));
    while (lPending.GetCount() > 0)
    {
        EkzPair<EkzNode*, int>& lTop = lPending[lPending.GetCount() - 1];
        EkzNode* lParent = lTop.mFirst;
        const int lIndex = lTop.mSecond;
        if (lIndex >= lParent->GetChildCount(false))
        {
            lPending.RemoveLast();
            continue;
        }
        ++lTop.mSecond;
        EkzNode* lChild = lParent->GetChild(lIndex);
        if (!lChild)
            continue;
        if (CheckNode(*lChild))
            mNodes.Add(lChild);
        lPending.Add(EkzPair<EkzNode*, int>(lChild, 0));
    }
}

EkzNodeFinderDuplicateName::EkzNodeFinderDuplicateName(EkzScene* pReferenceScene)
    : mReferenceScene(pReferenceScene)
{
    for (int i = 0; i < eStateCount; ++i)
        mStates[i] = false;
    mStates[eCheckNodeName] = true;
    mStates[eCheckGenericNodeName] = true;
}

EkzNodeFinderDuplicateName::~EkzNodeFinderDuplicateName() {}

bool EkzNodeFinderDuplicateName::GetState(int pStateIndex) const
{
    return pStateIndex >= 0 && pStateIndex < eStateCount && mStates[pStateIndex];
}

void EkzNodeFinderDuplicateName::SetState(int pStateIndex, bool pValue)
{
    if (pStateIndex >= 0 && pStateIndex < eStateCount)
        mStates[pStateIndex] = pValue;
}

void EkzNodeFinderDuplicateName::Reset()
{
    mNodeArray.Clear();
    mDuplicateNodeArray.Clear();
    mNodeNames.Clear();
    mGatheredNodes.Clear();
    EkzNodeFinder::Reset();
}

bool EkzNodeFinderDuplicateName::CheckNode(EkzNode& pNode)
{
    return CheckNodeName(pNode);
}

bool EkzNodeFinderDuplicateName::CheckNodeName(EkzNode& pNode)
{
    if (!mStates[eCheckNodeName])
    {
        mNodeArray.Add(&pNode);
        return false;
    }
    const char* lName = pNode.GetName();
    bool lFound = false;
    if (mReferenceScene)
    {
        EkzNode* lRoot = mReferenceScene->GetRootNode();
        lFound = lRoot && lRoot->FindChild(lName, true) != nullptr;
    }
    const EkzString lKey(lName);
    if (!lFound)
        lFound = mNodeNames.Find(lKey) != nullptr;
    if (lFound)
        mDuplicateNodeArray.Add(&pNode);
    if (mGatheredNodes.Insert(&pNode).mSecond)
    {
        mNodeArray.Add(&pNode);
        mNodeNames.Insert(lKey);
    }
    return lFound;
}
