/*
 * Keeps a list of nodes with a matrix each, and mirrors those nodes as sources of the property
 * "Nodes". Add and Remove write both sides, with mUpdatingNodes set so that ConnectNotify ignores
 * the pose's own disconnections. A node disconnected by others is only noted in mLeftNodes, and
 * Copy only sets mEntriesDirty; RefreshEntries settles both on the next access. The public readers
 * of entries therefore refresh first, and an index or matrix reference obtained earlier may no
 * longer hold after such a call. The static searches run Find on the poses of one scene or of
 * every scene.
 */
#include "ekzsdk/scene/ekzpose.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <unordered_set>

namespace
{
// What a missing entry answers; handed out by reference, so it is never changed.
const EkzMatrix gsFallbackMatrix;

// Callers of GetSpecificPoseContaining pass these as plain ints, so the numbers belong to the
// public interface and cannot be renumbered here alone.
enum
{
    eAnyPose = 0,
    eBindPoseKind = 1,
    eRestPoseKind = 2
};

// The scenes among the manager's documents, counted once.
EkzArray<EkzScene*> ScenesOf(EkzManager& pManager)
{
    EkzArray<EkzScene*> lScenes;
    const int lCount = pManager.GetDocumentCount();
    for (int i = 0; i < lCount; ++i)
    {
        EkzDocument* lDocument = pManager.GetDocument(i);
        if (lDocument && lDocument->Is<EkzScene>())
            lScenes.Add(static_cast<EkzScene*>(lDocument));
    }
    return lScenes;
}

// The search of every scene of the manager; whether any found the node.
bool SearchScenes(int pPoseType, EkzManager& pManager, EkzNode* pNode, EkzArray<EkzPose*>& pPoseList,
                  EkzArray<int>& pIndex)
{
    if (!pNode)
        return false;
    bool lFound = false;
    const EkzArray<EkzScene*> lScenes = ScenesOf(pManager);
    for (int i = 0; i < lScenes.GetCount(); ++i)
        if (EkzPose::GetSpecificPoseContaining(pPoseType, lScenes[i], pNode, pPoseList, pIndex))
            lFound = true;
    return lFound;
}
} // namespace

EkzClassId EkzPose::ClassId;

EkzPose::EkzPose(EkzManager& pManager, const char* pName)
    : EkzObject(pManager, pName), mType('r'), mEntriesDirty(false), mUpdatingNodes(false)
{
}

EkzPose::~EkzPose()
{
    FreeEntries();
}

EkzClassId EkzPose::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzPose::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzPose>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzPose* EkzPose::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzPose*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzPose* EkzPose::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzPose*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzPose::Construct(const EkzObject* pFrom)
{
    EkzObject::Construct(pFrom);
    mType = 'r';
    mEntriesDirty = false;
}

void EkzPose::ConstructProperties(bool pForceSet)
{
    EkzObject::ConstructProperties(pForceSet);
    bool lWasFound = false;
    Nodes = EkzProperty::Create(this, EkzReferenceObjectDT, "Nodes", "", true, &lWasFound);
    // A property that already existed keeps its connections and its eNotSavable flag as they are
    // unless pForceSet asks for a reset; eStatic is set either way.
    if (pForceSet || !lWasFound)
    {
        Nodes.ModifyFlag(EkzPropertyFlags::eNotSavable, true);
        Nodes.DisconnectAllSrcObject();
    }
    Nodes.ModifyFlag(EkzPropertyFlags::eStatic, true);
}

void EkzPose::Destruct(bool pRecursive)
{
    FreeEntries();
    EkzObject::Destruct(pRecursive);
}

void EkzPose::FreeEntries()
{
    EkzArrayDelete(mPoseInfo);
    mLeftNodes.clear();
    ForgetNodeIndex();
}

void EkzPose::ForgetNodeIndex() const
{
    mNodeIndex.clear();
    mNodeIndexValid = false;
}

void EkzPose::SetIsBindPose(bool pIsBindPose)
{
    // mType holds 'b' or 'r' and nothing else: IsBindPose tests for the one, GetTypeName for the
    // other, so a third value would be named BindPose without being one.
    mType = pIsBindPose ? 'b' : 'r';
}

bool EkzPose::IsBindPose() const
{
    return mType == 'b';
}

bool EkzPose::IsRestPose() const
{
    return mType == 'r';
}

char EkzPose::GetPoseType() const
{
    return mType;
}

const char* EkzPose::GetTypeName() const
{
    return mType == 'r' ? "RestPose" : "BindPose";
}

// ---------------------------------------------------------------------------------------------
// Entries.

void EkzPose::RefreshEntries() const
{
    // Departures are settled first, while entries still carry the node pointers they are matched
    // by. The pointers in mLeftNodes are compared, never followed, so the nodes may be gone
    // already.
    if (!mLeftNodes.empty())
    {
        const std::unordered_set<const EkzNode*> lLeft(mLeftNodes.begin(), mLeftNodes.end());
        mLeftNodes.clear();
        // The other entries keep their order, so they stay in step with "Nodes".
        int lKept = 0;
        const int lCount = mPoseInfo.GetCount();
        // Compacts in place in one pass: with A, B, C and B gone, A stays at 0, C moves to 1 and
        // RemoveRange(2, 1) cuts the leftover slot.
        for (int i = 0; i < lCount; ++i)
        {
            EkzPoseInfo* lInfo = mPoseInfo[i];
            if (lInfo->mNode && lLeft.count(lInfo->mNode))
                EkzDelete(lInfo);
            else
                mPoseInfo[lKept++] = lInfo;
        }
        if (lKept < lCount)
        {
            mPoseInfo.RemoveRange(lKept, lCount - lKept);
            ForgetNodeIndex();
        }
    }
    if (!mEntriesDirty)
        return;
    // Pairs by position: entry i takes the i-th node source. This is why a change must keep the
    // entries in the order of "Nodes"; entries beyond the last source end up without a node.
    const EkzCriteria lNodes = EkzCriteria::ObjectType(EkzNode::ClassId);
    const int lSourceCount = Nodes.GetSrcObjectCount(lNodes);
    for (int i = 0; i < mPoseInfo.GetCount(); ++i)
        mPoseInfo[i]->mNode =
            i < lSourceCount ? static_cast<EkzNode*>(Nodes.GetSrcObject(lNodes, i)) : nullptr;
    mEntriesDirty = false;
    ForgetNodeIndex();
}

int EkzPose::GetCount() const
{
    RefreshEntries();
    return mPoseInfo.GetCount();
}

bool EkzPose::IsValidIndex(int pIndex) const
{
    // Refreshing comes first because it can shrink the list. With A, B, C and B taken out of
    // "Nodes", index 2 was C before and is out of range now; C answers to 1.
    RefreshEntries();
    return pIndex >= 0 && pIndex < mPoseInfo.GetCount();
}

int EkzPose::Find(const EkzNode* pNode) const
{
    // Must precede the look at mNodeIndexValid, which a refresh may clear.
    RefreshEntries();
    if (!pNode)
        return -1;
    if (!mNodeIndexValid)
    {
        mNodeIndex.clear();
        mNodeIndex.reserve(static_cast<size_t>(mPoseInfo.GetCount()));
        // The first entry of a node wins, as a walk from the start finds it.
        for (int i = 0; i < mPoseInfo.GetCount(); ++i)
            if (mPoseInfo[i]->mNode)
                mNodeIndex.emplace(mPoseInfo[i]->mNode, i);
        mNodeIndexValid = true;
    }
    const auto lFound = mNodeIndex.find(pNode);
    return lFound == mNodeIndex.end() ? -1 : lFound->second;
}

int EkzPose::Find(const EkzNameHandler& pNodeName, char pCompareWhat) const
{
    RefreshEntries();
    const bool lInitial = (pCompareWhat & eInitialNameComponent) != 0;
    const bool lCurrent = (pCompareWhat & eCurrentNameComponent) != 0;
    // Only the two low bits count; a mask without either, such as 0 or 4, matches nothing rather
    // than everything.
    if (!lInitial && !lCurrent)
        return -1;
    const EkzString lWantedInitial = EkzObject::StripPrefix(pNodeName.GetInitialName());
    const EkzString lWantedCurrent = EkzObject::StripPrefix(pNodeName.GetCurrentName());
    // Position outranks the kind of name: entry 0 matching by current name is returned even if
    // entry 2 matches by initial name. Entries without a node cannot match.
    for (int i = 0; i < mPoseInfo.GetCount(); ++i)
    {
        const EkzNode* lNode = mPoseInfo[i]->mNode;
        if (!lNode)
            continue;
        if (lInitial && EkzObject::StripPrefix(lNode->GetInitialName()) == lWantedInitial)
            return i;
        if (lCurrent && EkzObject::StripPrefix(lNode->GetName()) == lWantedCurrent)
            return i;
    }
    return -1;
}

EkzNode* EkzPose::GetNode(int pIndex) const
{
    return IsValidIndex(pIndex) ? mPoseInfo[pIndex]->mNode : nullptr;
}

const EkzMatrix& EkzPose::GetMatrix(int pIndex) const
{
    // The reference points into a separately allocated entry, so it survives additions but not the
    // entry's removal, which a later refreshing call may carry out. Copy the matrix to keep it.
    return IsValidIndex(pIndex) ? mPoseInfo[pIndex]->mMatrix : gsFallbackMatrix;
}

bool EkzPose::SetMatrix(int pIndex, const EkzMatrix& pMatrix)
{
    if (!IsValidIndex(pIndex))
        return false;
    mPoseInfo[pIndex]->mMatrix = pMatrix;
    return true;
}

bool EkzPose::IsLocalMatrix(int pIndex) const
{
    return IsValidIndex(pIndex) && mPoseInfo[pIndex]->mMatrixIsLocal;
}

EkzNameHandler EkzPose::GetNodeName(int pIndex) const
{
    const EkzNode* lNode = GetNode(pIndex);
    if (!lNode)
        return EkzNameHandler("");
    EkzNameHandler lName(lNode->GetInitialName());
    lName.SetCurrentName(lNode->GetName());
    lName.SetNameSpace(lNode->GetNameSpaceOnly().Buffer());
    return lName;
}

bool EkzPose::ConflictsWith(const EkzNode* pNode, const EkzMatrix& pMatrix, int& pIndex) const
{
    pIndex = -1;
    EkzManager* lManager = GetEkzManager();
    // A rest pose gets an empty scene list, so only its own entry can conflict with it.
    const EkzArray<EkzScene*> lScenes =
        IsBindPose() && lManager ? ScenesOf(*lManager) : EkzArray<EkzScene*>();
    for (int i = 0; i < lScenes.GetCount(); ++i)
    {
        const int lPoseCount = lScenes[i]->GetPoseCount();
        for (int j = 0; j < lPoseCount; ++j)
        {
            const EkzPose* lPose = lScenes[i]->GetPose(j);
            if (!lPose || lPose == this || !lPose->IsBindPose() || lPose->GetCount() == 0)
                continue;
            const int lEntry = lPose->Find(pNode);
            if (lEntry >= 0 && lPose->GetMatrix(lEntry) != pMatrix)
                return true;
        }
    }
    // The caller needs the entry even without a conflict: Add returns it in place of making a
    // second one for the node.
    pIndex = Find(pNode);
    return pIndex >= 0 && GetMatrix(pIndex) != pMatrix;
}

int EkzPose::Add(EkzNode* pNode, const EkzMatrix& pMatrix, bool pLocalMatrix, bool pMultipleBindPose)
{
    if (!pNode)
        return -1;
    // Suppose the node is held here with matrix M. Adding it with another matrix returns the
    // existing index in the first branch, M left as it is, and -1 in the second; adding it with M
    // again returns the existing index in the first, and in the second too if no other bind pose
    // disagrees.
    if (pMultipleBindPose)
    {
        const int lExisting = Find(pNode);
        if (lExisting >= 0)
            return lExisting;
    }
    else
    {
        int lExisting = -1;
        if (ConflictsWith(pNode, pMatrix, lExisting))
            return -1;
        if (lExisting >= 0)
            return lExisting;
    }

    EkzPoseInfo* lInfo = EkzNew<EkzPoseInfo>();
    lInfo->mMatrix = pMatrix;
    lInfo->mMatrixIsLocal = pLocalMatrix;
    lInfo->mNode = pNode;
    int lIndex = -1;
    // Until the array has taken the pointer, the entry belongs to this function alone, so both a
    // throw and a refusal have to delete it.
    try
    {
        lIndex = mPoseInfo.Add(lInfo);
    }
    catch (...)
    {
        EkzDelete(lInfo);
        throw;
    }
    if (lIndex < 0)
    {
        EkzDelete(lInfo);
        return -1;
    }
    if (mNodeIndexValid)
        mNodeIndex.emplace(pNode, lIndex);
    mUpdatingNodes = true;
    Nodes.ConnectSrcObject(pNode);
    mUpdatingNodes = false;
    mEntriesDirty = false;
    return lIndex;
}

void EkzPose::Remove(int pIndex)
{
    if (!IsValidIndex(pIndex))
        return;
    // RemoveAt hands the pointer back for deletion. Later entries move down by one, so removing 1
    // of A, B, C takes C from 2 to 1 and the cached positions are dropped.
    EkzDelete(mPoseInfo.RemoveAt(pIndex));
    ForgetNodeIndex();
    ReconnectNodes();
}

void EkzPose::ReconnectNodes()
{
    // Without the flag, the disconnection below would list the nodes in mLeftNodes and the next
    // access would delete their entries.
    mUpdatingNodes = true;
    try
    {
        Nodes.DisconnectAllSrcObject();
        for (int i = 0; i < mPoseInfo.GetCount(); ++i)
            if (mPoseInfo[i]->mNode)
                Nodes.ConnectSrcObject(mPoseInfo[i]->mNode);
    }
    catch (...)
    {
        mUpdatingNodes = false;
        throw;
    }
    mUpdatingNodes = false;
}

bool EkzPose::ConnectNotify(const EkzConnectEvent& pEvent)
{
    enum
    {
        eBeforeDisconnect = 4,
        eAfterDisconnect = 5
    };
    const EkzProperty* lSrc = pEvent.GetSrc();
    const EkzProperty* lDst = pEvent.GetDst();
    const int lType = pEvent.GetType();
    // Only whole nodes leaving "Nodes" matter: the source must be an object's root property, not
    // one of its others.
    if (!mUpdatingNodes && (lType == eBeforeDisconnect || lType == eAfterDisconnect) && lSrc && lDst &&
        *lDst == Nodes && lSrc->GetPropertyHandle().IsRoot())
    {
        EkzObject* lObject = lSrc->GetEkzObject();
        if (lObject && lObject->Is<EkzNode>())
        {
            // The entries must know their nodes while the leaving one is still connected.
            if (lType == eBeforeDisconnect)
            {
                // Copied entries have no nodes yet and are paired by position; once the source is
                // gone, the positions would be off by one for those behind it.
                if (mEntriesDirty)
                    RefreshEntries();
            }
            else if (!Nodes.IsConnectedSrcObject(lObject))
            {
                // A node taken out of "Nodes" by anyone else takes its entries along, on the
                // next access.
                mLeftNodes.push_back(static_cast<const EkzNode*>(lObject));
            }
        }
    }
    return EkzObject::ConnectNotify(pEvent);
}

EkzObject& EkzPose::Copy(const EkzObject& pObject)
{
    if (!Copyable(pObject))
        return *this;
    const EkzPose& lOther = static_cast<const EkzPose&>(pObject);
    EkzObject::Copy(pObject);
    mType = lOther.mType == 'b' ? 'b' : 'r';
    const int lCount = lOther.GetCount();
    // mEntriesDirty is set only after the loop, since each Add refreshes the entries and would
    // otherwise refill the nodes cleared below.
    for (int i = 0; i < lCount; ++i)
    {
        EkzNode* lNode = lOther.GetNode(i);
        if (!lNode)
            continue;
        const int lIndex = Add(lNode, lOther.GetMatrix(i), lOther.IsLocalMatrix(i), true);
        if (lIndex >= 0)
        {
            // Clearing the node and its index record makes the next Add see no entry for it, so a
            // source that holds a node twice yields two entries in an empty target as well, each
            // with its own matrix.
            mPoseInfo[lIndex]->mNode = nullptr;
            // A new last entry was the node's only one; an older one may have a later twin.
            if (lIndex == mPoseInfo.GetCount() - 1)
                mNodeIndex.erase(lNode);
            else
                ForgetNodeIndex();
        }
    }
    // Taken again from "Nodes" on the next access.
    mEntriesDirty = true;
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Searches.

bool EkzPose::GetSpecificPoseContaining(int pPoseType, EkzScene* pScene, EkzNode* pNode,
                                        EkzArray<EkzPose*>& pPoseList, EkzArray<int>& pIndex)
{
    if (!pScene || !pNode)
        return false;
    bool lFound = false;
    const int lPoseCount = pScene->GetPoseCount();
    for (int i = 0; i < lPoseCount; ++i)
    {
        EkzPose* lPose = pScene->GetPose(i);
        if (!lPose)
            continue;
        const bool lWanted = pPoseType == eAnyPose || (pPoseType == eBindPoseKind && lPose->IsBindPose()) ||
                             (pPoseType == eRestPoseKind && lPose->IsRestPose());
        if (!lWanted)
            continue;
        const int lEntry = lPose->Find(pNode);
        if (lEntry < 0)
            continue;
        // Both lists grow together, so the pose at position k belongs to the index at position k;
        // this relies on callers passing lists of equal length.
        pPoseList.Add(lPose);
        pIndex.Add(lEntry);
        lFound = true;
    }
    return lFound;
}

bool EkzPose::GetPosesContaining(EkzScene* pScene, EkzNode* pNode, EkzArray<EkzPose*>& pPoseList,
                                 EkzArray<int>& pIndex)
{
    return GetSpecificPoseContaining(eAnyPose, pScene, pNode, pPoseList, pIndex);
}

bool EkzPose::GetBindPoseContaining(EkzScene* pScene, EkzNode* pNode, EkzArray<EkzPose*>& pPoseList,
                                    EkzArray<int>& pIndex)
{
    return GetSpecificPoseContaining(eBindPoseKind, pScene, pNode, pPoseList, pIndex);
}

bool EkzPose::GetRestPoseContaining(EkzScene* pScene, EkzNode* pNode, EkzArray<EkzPose*>& pPoseList,
                                    EkzArray<int>& pIndex)
{
    return GetSpecificPoseContaining(eRestPoseKind, pScene, pNode, pPoseList, pIndex);
}

bool EkzPose::GetPosesContaining(EkzManager& pManager, EkzNode* pNode, EkzArray<EkzPose*>& pPoseList,
                                 EkzArray<int>& pIndex)
{
    return SearchScenes(eAnyPose, pManager, pNode, pPoseList, pIndex);
}

bool EkzPose::GetBindPoseContaining(EkzManager& pManager, EkzNode* pNode, EkzArray<EkzPose*>& pPoseList,
                                    EkzArray<int>& pIndex)
{
    return SearchScenes(eBindPoseKind, pManager, pNode, pPoseList, pIndex);
}

bool EkzPose::GetRestPoseContaining(EkzManager& pManager, EkzNode* pNode, EkzArray<EkzPose*>& pPoseList,
                                    EkzArray<int>& pIndex)
{
    return SearchScenes(eRestPoseKind, pManager, pNode, pPoseList, pIndex);
}
