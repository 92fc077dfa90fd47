#ifndef EKZSDK_UTILS_EKZNODEFINDER_H
#define EKZSDK_UTILS_EKZNODEFINDER_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/core/base/ekzstring.h"

class EkzNode;
class EkzScene;

// Walks a node hierarchy depth first, pre-order, children in index order, and collects the nodes
// that CheckNode accepts.
class EkzNodeFinder
{
public:
    EkzNodeFinder();
    virtual ~EkzNodeFinder();

    // Not emptied first: a second Apply without Reset adds to what the first found.
    EkzArray<EkzNode*>& Apply(EkzNode& pSearchRoot);
    virtual void Reset() = 0;

protected:
    virtual void ApplyRecursive(EkzNode& pNode);
    virtual bool CheckNode(EkzNode& pNode) = 0;

    EkzNode* mSearchRoot;
    EkzArray<EkzNode*> mNodes;

private:
    EkzNodeFinder(const EkzNodeFinder&) = delete;
    EkzNodeFinder& operator=(const EkzNodeFinder&) = delete;
};

// Finds the nodes whose names equal that of a node met earlier (names compare exactly), or that of
// a node below the reference scene's root. Only the node-name check (state 0) is built; the other
// states are kept but check nothing yet. Names met and nodes gathered are indexed, so that a walk
// over a large hierarchy, as a file may build it, costs n log n and not n squared; a node met again
// in a later walk is a duplicate of its own first visit.
class EkzNodeFinderDuplicateName : public EkzNodeFinder
{
public:
    enum
    {
        eCheckNodeName = 0,
        eCheckMaterialName = 1,
        eCheckTextureName = 2,
        eCheckVideoName = 3,
        eCheckGenericNodeName = 4,
        eStateCount = 5
    };

    // The scene may be null.
    explicit EkzNodeFinderDuplicateName(EkzScene* pReferenceScene);
    ~EkzNodeFinderDuplicateName() override;

    // Indices outside 0 to 4 read false and set nothing.
    bool GetState(int pStateIndex) const;
    void SetState(int pStateIndex, bool pValue);

    // The nodes met, and those met with a name already seen, in visiting order.
    EkzArray<EkzNode*>& GetNodeArray() { return mNodeArray; }
    EkzArray<EkzNode*>& GetDuplicateNodeArray() { return mDuplicateNodeArray; }

    // Empties every array; the states and the reference scene stay.
    void Reset() override;

    bool CheckNodeName(EkzNode& pNode);

protected:
    bool CheckNode(EkzNode& pNode) override;

private:
    bool mStates[eStateCount];
    EkzArray<EkzNode*> mNodeArray;
    EkzArray<EkzNode*> mDuplicateNodeArray;
    EkzSet<EkzString> mNodeNames;
    EkzSet<EkzNode*> mGatheredNodes;
    EkzScene* mReferenceScene;
};

#endif
