/*
 * Builds and edits a tree of animation nodes, each with an optional curve, children, a chain of
 * further layers and a time warp. A node owns its children unless it is flagged as a container;
 * layers and time warps are held by reference count, and name records are shared between nodes
 * through a count of their own. Tree operations recurse into the children, while settings that
 * concern the layer chain walk along mLayer. Changes are posted through CallbackAddEvent, which
 * calls the registered functions at once or stores the event while callbacks are disabled.
 */
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include "ekzsdk/core/arch/ekznew.h"

#include <algorithm>
#include <strings.h>

// mFunctions and mObjects are parallel: entry i of one belongs to entry i of the other, so both
// must be added to and removed from together. mEvent gathers changes until they have been
// delivered.
struct KFCurveNode::CallbackRecord
{
    KFCurveNodeEvent mEvent;
    EkzArray<KFCurveNodeCallback> mFunctions;
    EkzArray<void*> mObjects;
    bool mEnabled = true;
};

namespace
{
KFCurveNodeNameInfo* NewNameInfo(const char* pName, const char* pTimeWarpName, KDataType* pDataType)
{
    EkzAutoDeletePtr<KFCurveNodeNameInfo> lInfo(EkzNew<KFCurveNodeNameInfo>());
    lInfo->mName = pName;
    lInfo->mTimeWarpName = pTimeWarpName;
    lInfo->mDataType = pDataType;
    lInfo->mRefCount = 1;
    return lInfo.Release();
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Creation and destruction

void KFCurveNode::InitCommon()
{
    mUseQuaternion = 0;
    mNameInfo = nullptr;
    mFlags = KFCN_EXPENDED | KFCN_MULTILAYER;
    // A new node carries no reference. Release destroys at a count of 0 as well as 1, so a node
    // nobody counted goes at its first Release.
    mReferenceCount = 0;
    mFCurve = nullptr;
    mTimeWarp = nullptr;
    mLayer = nullptr;
    mObjectLayer = this;
    mTemplate = nullptr;
    mDataNode = nullptr;
    mParent = nullptr;
    mLayerType = 0;
    mLayerID = 0;
    mNodeUpdateId = 0;
    mRotationOrder = 0;
    mCandidateSpecificMethod = 1;
    mCandidateTotalMethod = 1;
    std::fill_n(mCandidateTotalInline, 4, 0.0);
    // The values start in the inline buffer of 4; the destructor frees mCandidateTotal only when
    // it points somewhere else.
    mCandidateTotal = mCandidateTotalInline;
    mCandidateTotalCapacity = 4;
    mCandidateTotalTime = EKZSDK_TIME_INFINITE;
    mCallback = nullptr;
    mUserLock = 0;
}

// InitCommon has to come first, since SetLayerType compares with mLayerType and counts children.
// No children exist yet, so asking for KFCL_QUAT here only sets the type and adds no W.
KFCurveNode::KFCurveNode(const char* pName, const char* pTimeWarpName, KDataType* pDataType, int pLayerType,
                         int pLayerId)
{
    InitCommon();
    mNameInfo = NewNameInfo(pName, pTimeWarpName, pDataType);
    if (pLayerType != 0)
        SetLayerType(pLayerType, nullptr);
    mLayerID = pLayerId;
}

// An instance shares the template's name record and takes over its layer type, rotation settings
// and candidate total, but none of its curves, children or layers. mTemplate is stored without a
// reference, so it does not keep the template alive.
KFCurveNode::KFCurveNode(KFCurveNode* pTemplate)
{
    InitCommon();
    if (!pTemplate)
    {
        mNameInfo = NewNameInfo("", "", nullptr);
        return;
    }
    mNameInfo = pTemplate->mNameInfo;
    if (mNameInfo)
        ++mNameInfo->mRefCount;
    mTemplate = pTemplate;
    if (pTemplate->mLayerType != 0)
        SetLayerType(pTemplate->mLayerType, nullptr);
    mRotationOrder = pTemplate->mRotationOrder;
    mUseQuaternion = pTemplate->mUseQuaternion;
    CopyCandidateTotal(*pTemplate);
}

KFCurveNode::~KFCurveNode()
{
    // Posted first, while children, curve and names still exist for the callbacks to read. The
    // record is then deleted before Clear, so tearing the node down posts nothing more from it.
    CallbackAddEvent(KFCurveNodeEvent::eDestroy);
    if (mCallback)
    {
        EkzDelete(mCallback);
        mCallback = nullptr;
    }
    Clear();
    // Covers a node destroyed directly while still in its parent's list, which would otherwise
    // keep a dangling pointer. When the parent deletes it, Remove has already cleared mParent and
    // this step is skipped.
    if (mParent)
    {
        const int lIndex = mParent->mNodes.Find(this);
        if (lIndex >= 0)
            mParent->mNodes.RemoveAt(lIndex);
    }
    ReleaseNameInfo();
    mNodes.Clear();
    if (mCandidateTotal != mCandidateTotalInline)
        EkzFree(mCandidateTotal);
}

void KFCurveNode::Destroy(int)
{
    EkzDelete(this);
}

KFCurveNode* KFCurveNodeCreate(const char* pName, KDataType* pDataType, int pLayerType, int pLayerId)
{
    const char* lTimeWarpName = pDataType == KDataTypeTimeWarp::DataType ? "" : pName;
    return EkzNew<KFCurveNode>(pName, lTimeWarpName, pDataType, pLayerType, pLayerId);
}

KFCurveNode* KFCurveNodeCreate(const char* pName, const char* pTimeWarpName, const char* pTypeName,
                               int pLayerType, int pLayerId)
{
    return EkzNew<KFCurveNode>(pName, pTimeWarpName, KDataTypeGet(pTypeName), pLayerType, pLayerId);
}

KFCurveNode* KFCurveNodeCreate(KFCurveNode* pTemplate)
{
    return EkzNew<KFCurveNode>(pTemplate);
}

// The data type decides how layers combine: rotations as Euler angles, scalings as factors,
// everything else by adding. Only types with more than one member get children, so a single number
// stays a leaf. Curves are left to CreateFCurve.
KFCurveNode* FCurveNodeCreateFromDataType(KDataType* pDataType, const char* pName)
{
    int lLayerType = KFCL_ADD;
    if (pDataType == KDataTypeRotation::DataType || pDataType == KDataTypeLclRotation::DataType ||
        pDataType == KDataTypeMatrixRotation::DataType)
        lLayerType = KFCL_EULER_XYZ;
    else if (pDataType == KDataTypeScaling::DataType || pDataType == KDataTypeLclScaling::DataType ||
             pDataType == KDataTypeMatrixScaling::DataType || pDataType == KDataTypeScalingUV::DataType)
        lLayerType = KFCL_MULT;
    KFCurveNode* lNode = KFCurveNodeCreate(pName, pDataType, lLayerType, 0);
    const int lMembers = pDataType ? pDataType->GetMemberCount() : 0;
    if (lMembers > 1)
    {
        static const char* const sNames[] = {"X", "Y", "Z"};
        for (int i = 0; i < lMembers; ++i)
            lNode->Add(KFCurveNodeCreate(i < 3 ? sNames[i] : " ", nullptr, 0, 0));
    }
    return lNode;
}

// The caller's pointer is cleared before anything is destroyed, so callbacks run by the destructor
// cannot reach the dying node through it. A count of 2 drops to 1 and the node lives on; 1 or 0
// destroys it.
void KFCurveNode::Release(KFCurveNode*& pNode)
{
    if (!pNode)
        return;
    KFCurveNode* lNode = pNode;
    pNode = nullptr;
    const int lBefore = lNode->mReferenceCount--;
    if (lBefore <= 1)
        lNode->Destroy();
}

// ---------------------------------------------------------------------------------------------
// Names

void KFCurveNode::ReleaseNameInfo()
{
    if (!mNameInfo)
        return;
    if (--mNameInfo->mRefCount <= 0)
        EkzDelete(mNameInfo);
    mNameInfo = nullptr;
}

const char* KFCurveNode::GetName() const
{
    return mNameInfo ? mNameInfo->mName.Buffer() : "";
}

const char* KFCurveNode::GetTimeWarpName() const
{
    return mNameInfo ? mNameInfo->mTimeWarpName.Buffer() : "";
}

// The name record may be shared with instances, which then see the new name too.
void KFCurveNode::SetTimeWarpName(const char* pName)
{
    if (mNameInfo)
        mNameInfo->mTimeWarpName = pName;
}

const char* KFCurveNode::GetTypeName() const
{
    const KDataType* lType = GetDataType();
    return lType ? lType->GetName() : "";
}

void KFCurveNode::SetNameInfo(KFCurveNodeNameInfo* pNameInfo)
{
    // Needed because releasing first could free the very record that is about to be stored.
    if (pNameInfo == mNameInfo)
        return;
    ReleaseNameInfo();
    mNameInfo = pNameInfo;
    if (mNameInfo)
        ++mNameInfo->mRefCount;
}

// ---------------------------------------------------------------------------------------------
// Children

KFCurveNode* KFCurveNode::Get(int pIndex) const
{
    if (pIndex < 0 || pIndex >= GetCount())
        return nullptr;
    return mNodes.GetAt(pIndex);
}

bool KFCurveNode::IsAncestorOrSelf(const KFCurveNode* pNode) const
{
    for (const KFCurveNode* lNode = this; lNode; lNode = lNode->GetParent())
        if (lNode == pNode)
            return true;
    // Containers do not re-parent: look down from the candidate as well.
    return const_cast<KFCurveNode*>(pNode)->IsChild(const_cast<KFCurveNode*>(this), true);
}

// Returns the new index, or -1 when the node is refused; ownership then stays with the caller,
// which has to destroy the node itself as FindOrCreate does. A container only lists the node and
// leaves its parent alone.
int KFCurveNode::Add(KFCurveNode* pNode)
{
    // A node under itself would make every walk endless.
    if (!pNode || IsAncestorOrSelf(pNode))
        return -1;
    if (!(mFlags & KFCN_CONTAINER))
        pNode->SetParent(this);
    return mNodes.Add(pNode);
}

// Expects the children to be in order already. The node goes before the first name that is not
// smaller, ignoring case: adding b to A, B, C returns index 1, ahead of B.
int KFCurveNode::SortedAdd(KFCurveNode* pNode)
{
    if (!pNode || IsAncestorOrSelf(pNode))
        return -1;
    const int lCount = GetCount();
    for (int i = 0; i < lCount; ++i)
        if (strcasecmp(Get(i)->GetName(), pNode->GetName()) >= 0)
            return mNodes.InsertAt(i, pNode);
    return mNodes.Add(pNode);
}

void KFCurveNode::Remove(int pIndex)
{
    if (pIndex < 0 || pIndex >= mNodes.GetCount())
        return;
    KFCurveNode* lChild = mNodes.GetAt(pIndex);
    if (!(mFlags & KFCN_CONTAINER) && lChild)
        lChild->SetParent(nullptr);
    mNodes.RemoveAt(pIndex);
}

void KFCurveNode::Delete(int pIndex)
{
    if (pIndex < 0 || pIndex >= mNodes.GetCount())
        return;
    KFCurveNode* lChild = mNodes.GetAt(pIndex);
    // Unless this is a container, unlinking first clears the child's parent, so its destructor
    // does not search this list again.
    Remove(pIndex);
    if (lChild)
        lChild->Destroy();
}

void KFCurveNode::Delete(KFCurveNode* pNode)
{
    if (!pNode)
        return;
    const int lIndex = mNodes.Find(pNode);
    if (lIndex >= 0)
        Remove(lIndex);
    pNode->Destroy();
}

bool KFCurveNode::IsChild(KFCurveNode* pNode, bool pRecursive) const
{
    const int lCount = GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        KFCurveNode* lChild = Get(i);
        if (lChild == pNode)
            return true;
        if (pRecursive && lChild && lChild->IsChild(pNode, true))
            return true;
    }
    return false;
}

int KFCurveNode::Find(const char* pName) const
{
    if (!pName)
        return -1;
    const int lCount = GetCount();
    for (int i = 0; i < lCount; ++i)
        if (strcasecmp(Get(i)->GetName(), pName) == 0)
            return i;
    return -1;
}

int KFCurveNode::Find(KFCurveNode* pNode) const
{
    const int lCount = GetCount();
    for (int i = 0; i < lCount; ++i)
        if (Get(i) == pNode)
            return i;
    return -1;
}

KFCurveNode* KFCurveNode::Find(KDataType* pDataType) const
{
    const int lCount = GetCount();
    for (int i = 0; i < lCount; ++i)
        if (Get(i)->GetDataType() == pDataType)
            return Get(i);
    return nullptr;
}

// Searches depth first: a child's whole subtree comes before the next sibling. The shorthands T, R
// and S are case-sensitive and also match the local translation, rotation and scaling types, while
// names are compared without case.
KFCurveNode* KFCurveNode::FindRecursive(const char* pName) const
{
    if (!pName)
        return nullptr;
    KDataType* lShorthand = nullptr;
    if (std::strcmp(pName, "T") == 0)
        lShorthand = KDataTypeLclTranslation::DataType;
    else if (std::strcmp(pName, "R") == 0)
        lShorthand = KDataTypeLclRotation::DataType;
    else if (std::strcmp(pName, "S") == 0)
        lShorthand = KDataTypeLclScaling::DataType;
    const int lCount = GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        KFCurveNode* lChild = Get(i);
        if (strcasecmp(lChild->GetName(), pName) == 0 || (lShorthand && lChild->GetDataType() == lShorthand))
            return lChild;
        if (KFCurveNode* lFound = lChild->FindRecursive(pName))
            return lFound;
    }
    return nullptr;
}

KFCurveNode* KFCurveNode::FindRecursive(KDataType* pDataType) const
{
    const int lCount = GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        KFCurveNode* lChild = Get(i);
        if (lChild->GetDataType() == pDataType)
            return lChild;
        if (KFCurveNode* lFound = lChild->FindRecursive(pDataType))
            return lFound;
    }
    return nullptr;
}

// An existing child is reused whatever its type, and gets a curve if pCreateCurve is set and it
// has none. The result of FCurveSet can be ignored because there is no old curve to hand back.
KFCurveNode* KFCurveNode::FindOrCreate(const char* pName, bool pCreateCurve)
{
    const int lIndex = Find(pName);
    KFCurveNode* lNode = lIndex >= 0 ? Get(lIndex) : nullptr;
    if (!lNode)
    {
        lNode = EkzNew<KFCurveNode>(pName, pName, nullptr, 0, 0);
        if (Add(lNode) < 0)
        {
            lNode->Destroy();
            return nullptr;
        }
    }
    if (pCreateCurve && !lNode->mFCurve)
        lNode->FCurveSet(KFCurveCreate(), false);
    return lNode;
}

void KFCurveNode::Clear()
{
    const bool lContainer = (mFlags & KFCN_CONTAINER) != 0;
    // Runs backwards because each step takes an entry out and shifts those behind it.
    for (int i = GetCount() - 1; i >= 0; --i)
    {
        if (lContainer)
            Remove(i);
        else
            Delete(i);
    }
    mNodes.Clear();
    // A record an animation curve holds is that curve's to free, never a node's.
    if (mFCurve && !mFCurve->IsHeldByAnimCurve())
        mFCurve->Destroy();
    mFCurve = nullptr;
    Release(mLayer);
    mObjectLayer = this;
    Release(mTimeWarp);
}

// ---------------------------------------------------------------------------------------------
// Curves

KFCurve* KFCurveNode::FCurveSet(KFCurve* pCurve, bool pDestroyOldCurve)
{
    // Setting the curve already in place posts no event and returns null. Otherwise
    // pDestroyOldCurve decides whether the old curve is disposed of here or handed back to the
    // caller, who must then take care of it.
    if (pCurve == mFCurve)
        return nullptr;
    KFCurve* lOld = mFCurve;
    if (pDestroyOldCurve && lOld)
    {
        if (!lOld->IsHeldByAnimCurve())
            lOld->Destroy();
        lOld = nullptr;
    }
    mFCurve = pCurve;
    CallbackAddEvent(KFCurveNodeEvent::eCurve);
    return pDestroyOldCurve ? nullptr : lOld;
}

void KFCurveNode::CreateFCurve()
{
    const int lCount = GetCount();
    if (lCount == 0)
    {
        if (!mFCurve)
            FCurveSet(KFCurveCreate(), false);
        return;
    }
    for (int i = 0; i < lCount; ++i)
        Get(i)->CreateFCurve();
}

// Checks leaves only: with children X, Y and Z, one leaf lacking a curve makes the answer false. A
// curve on a node with children is not looked at.
bool KFCurveNode::FCurveCreated() const
{
    const int lCount = GetCount();
    if (lCount == 0)
        return mFCurve != nullptr;
    for (int i = 0; i < lCount; ++i)
        if (!Get(i)->FCurveCreated())
            return false;
    return true;
}

void KFCurveNode::SetColor(float* pColor)
{
    if (mFCurve)
        mFCurve->SetColor(pColor);
}

// Writes this node's value, then each subtree in child order, and returns the position after the
// last value so the next sibling can go on from there. The array needs one slot per curve: X, Y
// and Z under a parent without a curve advance it by 3.
double* KFCurveNode::GetValue(double* pValue) const
{
    if (mFCurve)
        *pValue++ = mFCurve->GetValue();
    const int lCount = GetCount();
    for (int i = 0; i < lCount; ++i)
        pValue = Get(i)->GetValue(pValue);
    return pValue;
}

// Reads in the order in which GetValue writes, so a set from one fits the other on the same tree.
// Values narrow to float.
double* KFCurveNode::SetValue(double* pValue)
{
    if (mFCurve)
        mFCurve->SetValue(static_cast<float>(*pValue++));
    const int lCount = GetCount();
    for (int i = 0; i < lCount; ++i)
        pValue = Get(i)->SetValue(pValue);
    return pValue;
}

// Fills in the values that change nothing when combined: 0 for additive and Euler layers, 1 for
// factors, 0, 0, 0, 1 for quaternions. The quaternion case writes four slots whatever the child
// count; a type outside the tested range writes none.
void KFCurveNode::GetZeroValues(double* pValues) const
{
    if (mLayerType == KFCL_QUAT)
    {
        pValues[0] = 0.0;
        pValues[1] = 0.0;
        pValues[2] = 0.0;
        pValues[3] = 1.0;
        return;
    }
    if (mLayerType < 0 || mLayerType > KFCL_QUAT)
        return;
    const int lCount = GetCount();
    const int lValues = lCount > 0 ? lCount : (mFCurve ? 1 : 0);
    std::fill_n(pValues, lValues, mLayerType == KFCL_MULT ? 1.0 : 0.0);
}

// The curve's setters post the key event with index -1 themselves.
bool KFCurveNode::SetCurveSetting(void (KFCurve::*pSetter)(int), unsigned pValue, bool pRespectUserLock)
{
    if (!mFCurve || (pRespectUserLock && IsUserLocked()))
        return false;
    (mFCurve->*pSetter)(static_cast<int>(pValue));
    return true;
}

bool KFCurveNode::SetPreExtrapolation(unsigned pType, bool pRespectUserLock)
{
    return SetCurveSetting(&KFCurve::SetPreExtrapolation, pType, pRespectUserLock);
}

bool KFCurveNode::SetPreExtrapolationCount(unsigned pCount, bool pRespectUserLock)
{
    return SetCurveSetting(&KFCurve::SetPreExtrapolationCount, pCount, pRespectUserLock);
}

bool KFCurveNode::SetPostExtrapolation(unsigned pType, bool pRespectUserLock)
{
    return SetCurveSetting(&KFCurve::SetPostExtrapolation, pType, pRespectUserLock);
}

bool KFCurveNode::SetPostExtrapolationCount(unsigned pCount, bool pRespectUserLock)
{
    return SetCurveSetting(&KFCurve::SetPostExtrapolationCount, pCount, pRespectUserLock);
}

// ---------------------------------------------------------------------------------------------
// Flags, templates, data nodes, time warps, locks and rotation settings

void KFCurveNode::SetMultiLayer(bool pMultiLayer)
{
    SetBit(KFCN_MULTILAYER, pMultiLayer);
    const int lCount = GetCount();
    for (int i = 0; i < lCount; ++i)
        Get(i)->SetMultiLayer(pMultiLayer);
}

// An index of -1 means the node itself; any other hands the change to that child, which then acts
// on itself. With pLayers the later layers are served first. The event is posted even if the index
// is out of range or the flag stays the same.
void KFCurveNode::SetVisibility(bool pVisible, bool pRecursive, bool pLayers, int pChildIndex)
{
    if (pLayers && mLayer)
        mLayer->SetVisibility(pVisible, pRecursive, pLayers, pChildIndex);
    if (pChildIndex == -1)
    {
        SetBit(KFCN_VISIBLE, pVisible);
        if (pRecursive)
        {
            const int lCount = GetCount();
            for (int i = 0; i < lCount; ++i)
                Get(i)->SetVisibility(pVisible, true, pLayers, -1);
        }
    }
    else if (KFCurveNode* lChild = Get(pChildIndex))
    {
        lChild->SetVisibility(pVisible, pRecursive, pLayers, -1);
    }
    CallbackAddEvent(KFCurveNodeEvent::eVisibility);
}

// Children are paired by index up to the shorter list, so surplus ones keep their template.
// Setting the same template again still goes down the tree. Null detaches this node alone and
// leaves its name record in place.
void KFCurveNode::TemplateSet(KFCurveNode* pTemplate)
{
    if (pTemplate != mTemplate)
    {
        mTemplate = pTemplate;
        if (pTemplate)
            SetNameInfo(pTemplate->mNameInfo);
    }
    if (!pTemplate)
        return;
    const int lCount = std::min(GetCount(), pTemplate->GetCount());
    for (int i = 0; i < lCount; ++i)
        Get(i)->TemplateSet(pTemplate->Get(i));
}

void KFCurveNode::DataNodeSet(KFCurveNode* pDataNode, bool pRecursive)
{
    // A node pointing at itself is stored as null, which DataNodeGet reads as the end of the
    // chain. A null data node is not passed on to the children, even when pRecursive is set.
    mDataNode = pDataNode == this ? nullptr : pDataNode;
    if (!pRecursive || !pDataNode)
        return;
    const int lCount = std::min(GetCount(), pDataNode->GetCount());
    for (int i = 0; i < lCount; ++i)
        Get(i)->DataNodeSet(pDataNode->Get(i), true);
}

KFCurveNode* KFCurveNode::DataNodeGet()
{
    KFCurveNode* lNode = this;
    // A chain that comes back on itself stops where it started.
    while (lNode->mDataNode && lNode->mDataNode != this)
        lNode = lNode->mDataNode;
    return lNode;
}

void KFCurveNode::TimeWarpSet(KFCurveNode* pTimeWarp)
{
    if (pTimeWarp == mTimeWarp)
        return;
    // The old time warp may be destroyed here if this was its last reference. The new one is
    // counted below, to match the Release in Clear.
    Release(mTimeWarp);
    mTimeWarp = pTimeWarp;
    if (mTimeWarp)
        mTimeWarp->IncReferenceCount();
    CallbackAddEvent(KFCurveNodeEvent::eTimeWarp);
}

// The lock is a count, not a flag: two adds need two removes. The change reaches the subtree but
// not other layers; UserLockAdd and UserLockRemove walk those.
void KFCurveNode::AdjustUserLock(int pDelta)
{
    mUserLock += pDelta;
    const int lCount = GetCount();
    for (int i = 0; i < lCount; ++i)
        Get(i)->AdjustUserLock(pDelta);
}

void KFCurveNode::UserLockAdd()
{
    for (KFCurveNode* lNode = this; lNode; lNode = lNode->mLayer)
        lNode->AdjustUserLock(1);
}

void KFCurveNode::UserLockRemove()
{
    for (KFCurveNode* lNode = this; lNode; lNode = lNode->mLayer)
        lNode->AdjustUserLock(-1);
}

void KFCurveNode::SetUseQuaternion(unsigned short pMode)
{
    for (KFCurveNode* lNode = this; lNode; lNode = lNode->mLayer)
    {
        lNode->mUseQuaternion = pMode;
        KFCurveNode* lObject = lNode->mObjectLayer ? lNode->mObjectLayer : lNode;
        lObject->CandidateClear(0, true);
        lObject->CallbackAddEvent(KFCurveNodeEvent::eLayer);
    }
}

void KFCurveNode::SetRotationOrder(EkzEuler::EOrder pOrder)
{
    for (KFCurveNode* lNode = this; lNode; lNode = lNode->mLayer)
        lNode->mRotationOrder = static_cast<int>(pOrder);
}

// Keeps the children in line with the type: going to KFCL_QUAT with three children adds a W child
// with its own curve, and going from KFCL_QUAT to KFCL_EULER_XYZ deletes the fourth. Any other
// change alters the type alone. Values in existing curves are not converted.
void KFCurveNode::SetLayerType(int pType, KFCurveNode* pObjectLayer)
{
    if (pType == mLayerType)
        return;
    const int lCount = GetCount();
    const int lWanted = pType == KFCL_EULER_XYZ ? 3 : (pType == KFCL_QUAT ? 4 : lCount);
    if (lCount != lWanted)
    {
        if (pType == KFCL_QUAT && lCount == 3)
        {
            KFCurveNode* lW = EkzNew<KFCurveNode>("W", "W", KDataTypeNumber::DataType, 0, mLayerID);
            lW->FCurveSet(KFCurveCreate(), false);
            if (pObjectLayer)
                lW->ObjectLayerSet(pObjectLayer);
            if (Add(lW) < 0)
                lW->Destroy();
        }
        else if (pType == KFCL_EULER_XYZ && lCount == 4 && mLayerType == KFCL_QUAT)
        {
            Delete(3);
        }
    }
    // Assigned last because the test above still needs the old type to recognize a quaternion
    // node.
    mLayerType = pType;
}

// ---------------------------------------------------------------------------------------------
// Update ids

EkzUInt32 KFCurveNode::GetUpdateId() const
{
    // The sum over the subtree's curves serves for comparison with an earlier sum; it wraps as an
    // unsigned number. Later layers are left out here, whereas GetValuesUpdateId includes them.
    EkzUInt32 lId = mFCurve ? mFCurve->GetUpdateId() : 0;
    const int lCount = GetCount();
    for (int i = 0; i < lCount; ++i)
        lId += Get(i)->GetUpdateId();
    return lId;
}

EkzUInt32 KFCurveNode::GetValuesUpdateId() const
{
    EkzUInt32 lId = mFCurve ? mFCurve->GetValuesUpdateId() : 0;
    if (mLayer)
        lId += mLayer->GetValuesUpdateId();
    const int lCount = GetCount();
    for (int i = 0; i < lCount; ++i)
        lId += Get(i)->GetValuesUpdateId();
    return lId;
}

// ---------------------------------------------------------------------------------------------
// Callbacks

void KFCurveNode::CallbackRegister(KFCurveNodeCallback pCallback, void* pObject)
{
    if (!mCallback)
        mCallback = EkzNew<CallbackRecord>();
    mCallback->mFunctions.Add(pCallback);
    mCallback->mObjects.Add(pObject);
}

void KFCurveNode::CallbackUnregister(KFCurveNodeCallback pCallback, void* pObject)
{
    if (!mCallback)
        return;
    const int lCount = mCallback->mFunctions.GetCount();
    if (lCount == 0)
    {
        EkzDelete(mCallback);
        mCallback = nullptr;
        return;
    }
    // Removes one matching pair, the latest registered first, so a pair added twice needs two
    // calls. The emptied record stays until another call finds it empty.
    for (int i = lCount - 1; i >= 0; --i)
    {
        if (mCallback->mFunctions.GetAt(i) == pCallback && mCallback->mObjects.GetAt(i) == pObject)
        {
            mCallback->mFunctions.RemoveAt(i);
            mCallback->mObjects.RemoveAt(i);
            return;
        }
    }
}

// Without a record nothing happens, not even a step of mNodeUpdateId. While callbacks are
// disabled, events pile up as merged type bits and a count until CallbackEnable delivers them.
void KFCurveNode::CallbackAddEvent(int pEventType)
{
    if (!mCallback)
        return;
    mCallback->mEvent.mEventType |= pEventType;
    ++mCallback->mEvent.mEventCount;
    ++mNodeUpdateId;
    if (!mCallback->mEnabled)
        return;
    // A callback may unregister itself or others: the record is read again after each call.
    for (int i = mCallback->mFunctions.GetCount() - 1; i >= 0; --i)
    {
        if (!mCallback)
            return;
        if (i >= mCallback->mFunctions.GetCount())
            continue;
        KFCurveNodeCallback lFunction = mCallback->mFunctions.GetAt(i);
        if (lFunction)
            lFunction(this, &mCallback->mEvent, mCallback->mObjects.GetAt(i));
    }
    if (mCallback)
        mCallback->mEvent.Clear();
}

// Without a record the request is not stored, yet the result is true. Turning callbacks on with
// events pending calls each function once with the merged event, in registration order. mEnabled
// changes only after that, so an event raised by one of these functions starts no nested round.
bool KFCurveNode::CallbackEnable(bool pEnable)
{
    if (!mCallback || mCallback->mEnabled == pEnable)
        return true;
    if (pEnable && mCallback->mEvent.mEventCount > 0)
    {
        for (int i = 0; mCallback && i < mCallback->mFunctions.GetCount(); ++i)
        {
            KFCurveNodeCallback lFunction = mCallback->mFunctions.GetAt(i);
            if (lFunction)
                lFunction(this, &mCallback->mEvent, mCallback->mObjects.GetAt(i));
        }
        if (mCallback)
            mCallback->mEvent.Clear();
    }
    if (mCallback)
        mCallback->mEnabled = pEnable;
    return true;
}

bool KFCurveNode::CallbackIsEnable() const
{
    return mCallback ? mCallback->mEnabled : true;
}

void KFCurveNode::CallbackClear()
{
    if (mCallback)
        mCallback->mEvent.Clear();
}

int KFCurveNode::CallbackGetCount() const
{
    return mCallback ? mCallback->mFunctions.GetCount() : 0;
}

// ---------------------------------------------------------------------------------------------
// Cloning

KFCurveNode* KFCurveNode::CloneTemplate(bool pAsInstance, bool pCopyCurves, bool pEmptyCurves, int pLayerId)
{
    // Layers and the time warp are not cloned, only the node and its children. An instance is
    // built by the template constructor without using pLayerId; a copy gets its own name record
    // and takes pLayerId, where -1 keeps the id of the source.
    KFCurveNode* lClone = nullptr;
    int lChildId = pLayerId;
    if (pAsInstance)
    {
        lClone = KFCurveNodeCreate(this);
    }
    else
    {
        const int lId = pLayerId == -1 ? mLayerID : pLayerId;
        lChildId = lId;
        lClone = EkzNew<KFCurveNode>(GetName(), GetTimeWarpName(), GetDataType(), mLayerType, lId);
        lClone->mUserLock = mUserLock;
        lClone->SetUseQuaternion(mUseQuaternion);
        lClone->SetRotationOrder(GetRotationOrder());
        if (GetVisibility())
            lClone->SetBit(KFCN_VISIBLE, true);
        // Must stay after SetUseQuaternion, which clears the cache of mObjectLayer and posts to
        // it: until here that is the clone itself, so the source's object layer is not disturbed.
        // With id 0 the clone remains its own object layer.
        if (lId != 0)
            lClone->mObjectLayer = mObjectLayer;
    }
    if (mFCurve)
    {
        if (pCopyCurves)
        {
            KFCurve* lCurve = KFCurveCreate();
            lCurve->CopyFrom(*mFCurve, true);
            lClone->FCurveSet(lCurve, true);
        }
        else if (pEmptyCurves)
        {
            lClone->FCurveSet(KFCurveCreate(), true);
        }
    }
    const int lCount = GetCount();
    // The clone has no children until now, since setting KFCL_QUAT in its constructor added none,
    // so the source's W child arrives once, through this loop.
    for (int i = 0; i < lCount; ++i)
    {
        KFCurveNode* lChild = Get(i)->CloneTemplate(pAsInstance, pCopyCurves, pEmptyCurves, lChildId);
        if (lClone->Add(lChild) < 0)
            lChild->Destroy();
    }
    return lClone;
}

// Hands out the curves in place, not copies, for translation, rotation and scaling in that order.
// A missing part or axis returns false with earlier results already filled in: if rotation lacks
// its Y curve, pT and pR[0] are set, while pR[1], pR[2] and pS are not.
bool KFCurveNode::GetTransformCurves(KFCurve* pT[3], KFCurve* pR[3], KFCurve* pS[3])
{
    struct Part
    {
        const char* mShorthand;
        KDataType* mType;
        KFCurve** mCurves;
    };
    const Part lParts[3] = {{"T", KDataTypeLclTranslation::DataType, pT},
                            {"R", KDataTypeLclRotation::DataType, pR},
                            {"S", KDataTypeLclScaling::DataType, pS}};
    static const char* const sAxes[3] = {"X", "Y", "Z"};
    for (const Part& lPart : lParts)
    {
        KFCurveNode* lNode = FindRecursive(lPart.mShorthand);
        if (!lNode)
            lNode = FindRecursive(lPart.mType);
        if (!lNode)
            return false;
        for (int i = 0; i < 3; ++i)
        {
            KFCurveNode* lAxis = lNode->FindRecursive(sAxes[i]);
            if (!lAxis || !lAxis->mFCurve)
                return false;
            lPart.mCurves[i] = lAxis->mFCurve;
        }
    }
    return true;
}
