#ifndef EKZSDK_SCENE_EKZPOSE_H
#define EKZSDK_SCENE_EKZPOSE_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/math/ekzmatrix.h"
#include "ekzsdk/core/ekznamehandler.h"

#include <unordered_map>
#include <vector>

class EkzNode;
class EkzScene;
class EkzUserNotification;

// One node of a pose with its matrix, global or relative to the node's parent.
struct EkzPoseInfo
{
    EkzMatrix mMatrix;
    bool mMatrixIsLocal;
    EkzNode* mNode;
};

// A set of nodes with one matrix each: a bind pose (the nodes as skins were bound to them) or a
// rest pose. The entries' nodes are also the sources of "Nodes", in entry order; a node that
// leaves "Nodes" takes its entries with it.
class EkzPose : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzPose* Create(EkzManager* pManager, const char* pName);
    // Connected to the container; null without a container or its manager.
    static EkzPose* Create(EkzObject* pContainer, const char* pName);

    // Which names Find compares: bit 0 the initial names, bit 1 the current names.
    enum ENameComponent
    {
        eInitialNameComponent = 1,
        eCurrentNameComponent = 2,
        eAllNameComponents = 3
    };

    // A bind pose has the kind 'b', a rest pose 'r'; a new pose is a rest pose.
    void SetIsBindPose(bool pIsBindPose);
    bool IsBindPose() const;
    bool IsRestPose() const;
    char GetPoseType() const;
    // "BindPose" or "RestPose".
    const char* GetTypeName() const override;

    int GetCount() const;
    // The index of the new entry, or -1 for a null node or a list that cannot grow. With multiple
    // bind poses allowed an entry of the node is answered as it is; without, a node this pose or
    // another bind pose of the manager's scenes holds with another matrix is refused.
    int Add(EkzNode* pNode, const EkzMatrix& pMatrix, bool pLocalMatrix = false,
            bool pMultipleBindPose = true);
    // Nothing outside 0 to count-1.
    void Remove(int pIndex);
    // Null, a shared identity, false outside 0 to count-1.
    EkzNode* GetNode(int pIndex) const;
    const EkzMatrix& GetMatrix(int pIndex) const;
    bool SetMatrix(int pIndex, const EkzMatrix& pMatrix);
    bool IsLocalMatrix(int pIndex) const;
    // The names of the entry's node; an empty record without one.
    EkzNameHandler GetNodeName(int pIndex) const;
    // The first entry whose node matches the record by the chosen names, namespaces left out;
    // -1 when none does.
    int Find(const EkzNameHandler& pNodeName, char pCompareWhat = eAllNameComponents) const;
    // The first entry of the node, or -1 (also for null).
    int Find(const EkzNode* pNode) const;

    // Append the poses of the scene, or of every scene of the manager, that hold the node, and the
    // node's first entry in each; whether any was found. False for a null scene or node.
    static bool GetPosesContaining(EkzManager& pManager, EkzNode* pNode, EkzArray<EkzPose*>& pPoseList,
                                   EkzArray<int>& pIndex);
    static bool GetPosesContaining(EkzScene* pScene, EkzNode* pNode, EkzArray<EkzPose*>& pPoseList,
                                   EkzArray<int>& pIndex);
    static bool GetBindPoseContaining(EkzManager& pManager, EkzNode* pNode, EkzArray<EkzPose*>& pPoseList,
                                      EkzArray<int>& pIndex);
    static bool GetBindPoseContaining(EkzScene* pScene, EkzNode* pNode, EkzArray<EkzPose*>& pPoseList,
                                      EkzArray<int>& pIndex);
    static bool GetRestPoseContaining(EkzManager& pManager, EkzNode* pNode, EkzArray<EkzPose*>& pPoseList,
                                      EkzArray<int>& pIndex);
    static bool GetRestPoseContaining(EkzScene* pScene, EkzNode* pNode, EkzArray<EkzPose*>& pPoseList,
                                      EkzArray<int>& pIndex);
    // Kind 0 any pose, 1 bind poses, 2 rest poses; any other kind finds nothing.
    static bool GetSpecificPoseContaining(int pPoseType, EkzScene* pScene, EkzNode* pNode,
                                          EkzArray<EkzPose*>& pPoseList, EkzArray<int>& pIndex);

    // Whether the bind pose is complete and consistent below the root: every ancestor of its
    // nodes and every skin link is in it, and its matrices give each cluster's relative matrix
    // within the tolerance. The status says what was wrong last.
    bool IsValidBindPose(EkzNode* pRoot, double pMatrixCmpTolerance = 0.0001, EkzStatus* pStatus = nullptr);
    // The same, going on past each problem whose list is given and appending the offending nodes
    // to it once each: ancestors missing, links missing, ancestors of links missing, links whose
    // matrix does not match.
    bool IsValidBindPoseVerbose(EkzNode* pRoot, EkzArray<EkzNode*>& pNotInPose,
                                EkzArray<EkzNode*>& pNotInBindPoseLinks,
                                EkzArray<EkzNode*>& pNotInBindPoseAncestors,
                                EkzArray<EkzNode*>& pMatrixMismatch, double pMatrixCmpTolerance = 0.0001,
                                EkzStatus* pStatus = nullptr);
    // The same, reporting through the notification's bind-pose entries (defined in utils).
    bool IsValidBindPoseVerbose(EkzNode* pRoot, EkzUserNotification* pUserNotification,
                                double pMatrixCmpTolerance = 0.0001, EkzStatus* pStatus = nullptr);

    EkzObject& Copy(const EkzObject& pObject) override;
    bool ConnectNotify(const EkzConnectEvent& pEvent) override;

    EkzProperty Nodes;

protected:
    EkzPose(EkzManager& pManager, const char* pName);
    ~EkzPose() override;
    void Construct(const EkzObject* pFrom) override;
    void ConstructProperties(bool pForceSet) override;
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    bool IsValidIndex(int pIndex) const;
    // Drops the entries of nodes that left "Nodes", then takes each entry's node again from
    // "Nodes" when a copy left them to be taken.
    void RefreshEntries() const;
    // Whether the node is held with another matrix by another bind pose of the manager's scenes,
    // or by this one; pIndex receives this pose's entry of the node, or -1.
    bool ConflictsWith(const EkzNode* pNode, const EkzMatrix& pMatrix, int& pIndex) const;
    // "Nodes" again from the entries, in their order.
    void ReconnectNodes();
    void FreeEntries();
    // The first entry of each node, built on demand and kept up to date as entries are added;
    // any other change of the entries drops it.
    void ForgetNodeIndex() const;
    // The shared check; null lists end it at the first problem of their kind.
    bool ValidateBindPose(EkzNode* pRoot, double pTolerance, EkzStatus* pStatus,
                          EkzArray<EkzNode*>* pLists[4]);

    char mType;
    // Mutable: the entries of nodes that left "Nodes" go on the first access after.
    mutable EkzArray<EkzPoseInfo*> mPoseInfo;
    mutable bool mEntriesDirty;
    // Set while the pose itself rewrites "Nodes", whose events then concern no entry.
    bool mUpdatingNodes;
    mutable std::unordered_map<const EkzNode*, int> mNodeIndex;
    mutable bool mNodeIndexValid = false;
    // Nodes taken out of "Nodes" by others since the last access: their entries go together,
    // in one pass, so that a scene's teardown costs no walk over the entries per node.
    mutable std::vector<const EkzNode*> mLeftNodes;
};

#endif
