#ifndef EKZSDK_SCENE_EKZPOSE_H
#define EKZSDK_SCENE_EKZPOSE_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/math/ekzmatrix.h"

class EkzNode;

// One node of a pose with its matrix, global or relative to the node's parent.
struct EkzPoseInfo
{
    EkzMatrix mMatrix;
    bool mMatrixIsLocal;
    EkzNode* mNode;
};

// Completed with the documents and scenes subsystem; for now its class handle, allocator, kind and
// entries. The entries' nodes are also the sources of "Nodes", in entry order.
class EkzPose : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzPose* Create(EkzManager* pManager, const char* pName);

    // A bind pose has the kind 'b', a rest pose 'r'; a new pose is a rest pose.
    void SetIsBindPose(bool pIsBindPose);
    bool IsBindPose() const;
    bool IsRestPose() const;
    char GetPoseType() const;

    int GetCount() const;
    // The index of the new entry, or -1 for a null node. With multiple bind poses allowed an entry
    // of the node is answered as it is; without, a node this pose or another bind pose of the
    // manager's scenes holds with another matrix is refused.
    int Add(EkzNode* pNode, const EkzMatrix& pMatrix, bool pLocalMatrix = false,
            bool pMultipleBindPose = true);
    // Nothing outside 0 to count-1.
    void Remove(int pIndex);
    // Null, a shared identity, false outside 0 to count-1.
    EkzNode* GetNode(int pIndex) const;
    const EkzMatrix& GetMatrix(int pIndex) const;
    bool IsLocalMatrix(int pIndex) const;
    // The first entry of the node, or -1.
    int Find(const EkzNode* pNode) const;

    // Appends every pose that holds the node, and the node's first entry in each; whether any was
    // found. False for a null node.
    static bool GetPosesContaining(EkzManager& pManager, EkzNode* pNode, EkzArray<EkzPose*>& pPoseList,
                                   EkzArray<int>& pIndex);
    // Appends every bind pose of the manager's scenes that holds the node, and the node's first entry
    // in it; whether any was found. False for a null node.
    static bool GetBindPoseContaining(EkzManager& pManager, EkzNode* pNode, EkzArray<EkzPose*>& pPoseList,
                                      EkzArray<int>& pIndex);

    EkzProperty Nodes;

protected:
    EkzPose(EkzManager& pManager, const char* pName);
    void ConstructProperties(bool pForceSet) override;
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    bool IsValidIndex(int pIndex) const;
    // Whether another bind pose of the manager's scenes holds the node with another matrix.
    bool ConflictsWithOtherBindPoses(const EkzNode* pNode, const EkzMatrix& pMatrix) const;
    void FreeEntries();

    char mType;
    EkzArray<EkzPoseInfo*> mPoseInfo;
};

#endif
