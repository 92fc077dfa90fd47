/*
 * Holds the bone tree of an ASF skeleton and works out its rest pose. SetupPosition hands each
 * parent's bone vector and axes down to its children and derives the base translation and rotation
 * from them; RemoveDummy relies on those values when it takes out bones without DOFs and joins
 * their children to the bone above. A bone owns its children and the curves still in mCurves, so
 * moving either elsewhere means clearing the old place first. The free functions translate between
 * DOF lists, Euler orders and matrices.
 */
#include "ekzsdk/fileio/motion/ekzasfscene.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"

#include <cstring>
#include <vector>

namespace
{
// Axis number of a rotation DOF kind: rx 0, ry 1, rz 2.
int RotationAxis(int pKind)
{
    return 5 - pKind;
}

} // namespace

EkzEuler::EOrder EulerOrderFromOrderBuf(const int* pDofs, int pCount)
{
    if (!pDofs || pCount <= 0)
        return EkzEuler::eOrderXYZ;
    // These defaults make a list without rotations come out as XYZ.
    int lLast = 2;
    int lBefore = 1;
    int lFound = 0;
    // The last two rotations settle the order, so the scan runs from the end and stops after two.
    // For rx, ry, rz it finds Z, then Y, and gives XYZ.
    for (int i = pCount - 1; i >= 0 && lFound < 2; --i)
    {
        if (pDofs[i] <= 2 || pDofs[i] > 5)
            continue;
        if (lFound == 0)
            lLast = RotationAxis(pDofs[i]);
        else
            lBefore = RotationAxis(pDofs[i]);
        ++lFound;
    }
    // The row is the last axis, the column the one before it. A missing axis goes first: rx, rz
    // gives YXZ. The diagonal serves lists that leave both equal, such as a lone ry, where the
    // default 1 remains and ZXY results.
    static const EkzEuler::EOrder kOrders[3][3] = {
        {EkzEuler::eOrderZYX, EkzEuler::eOrderZYX, EkzEuler::eOrderYZX},
        {EkzEuler::eOrderZXY, EkzEuler::eOrderZXY, EkzEuler::eOrderXZY},
        {EkzEuler::eOrderYXZ, EkzEuler::eOrderXYZ, EkzEuler::eOrderXYZ}};
    return kOrders[lLast][lBefore];
}

void OrderBufFromEulerOrder(int* pDofs, int pCount, EkzEuler::EOrder pOrder)
{
    // Kinds: rz 3, ry 4, rx 5.
    int lKinds[3];
    switch (pOrder)
    {
    case EkzEuler::eOrderXYZ: lKinds[0] = 5, lKinds[1] = 4, lKinds[2] = 3; break;
    case EkzEuler::eOrderXZY: lKinds[0] = 5, lKinds[1] = 3, lKinds[2] = 4; break;
    case EkzEuler::eOrderYZX: lKinds[0] = 4, lKinds[1] = 3, lKinds[2] = 5; break;
    case EkzEuler::eOrderYXZ: lKinds[0] = 4, lKinds[1] = 5, lKinds[2] = 3; break;
    case EkzEuler::eOrderZXY: lKinds[0] = 3, lKinds[1] = 5, lKinds[2] = 4; break;
    case EkzEuler::eOrderZYX: lKinds[0] = 3, lKinds[1] = 4, lKinds[2] = 5; break;
    default: return;
    }
    // A null or too short list is left untouched. With six entries and ZXY, entries 3 to 5 become
    // 3, 5, 4 and the first three keep their values.
    if (!pDofs || pCount < 3)
        return;
    for (int i = 0; i < 3; ++i)
        pDofs[pCount - 3 + i] = lKinds[i];
}

EkzAMatrix AsfRotationMatrix(const EkzVector4& pAngles, EkzEuler::EOrder pOrder)
{
    int lOrder = pOrder;
    if (lOrder < EkzEuler::eOrderXYZ || lOrder > EkzEuler::eOrderZYX)
        lOrder = EkzEuler::eOrderXYZ;
    EkzVector4 lSequence;
    // SetR is given the angles in order of application, not by axis. With a table row of 2, 0, 1
    // the angles (10, 20, 30) become (30, 10, 20).
    for (int i = 0; i < 3; ++i)
        lSequence[i] = pAngles[EkzEuler::AxisTable[lOrder][i]];
    EkzAMatrix lMatrix;
    lMatrix.SetR(lSequence, lOrder);
    return lMatrix;
}

EkzVector4 AsfEulerAngles(const EkzAMatrix& pMatrix, EkzEuler::EOrder pOrder)
{
    int lOrder = pOrder;
    if (lOrder < EkzEuler::eOrderXYZ || lOrder > EkzEuler::eOrderZYX)
        lOrder = EkzEuler::eOrderXYZ;
    const EkzVector4 lSequence = pMatrix.GetR(static_cast<EkzEuler::EOrder>(lOrder));
    EkzVector4 lAngles;
    // The same table puts each angle back on its axis, undoing the reordering of
    // AsfRotationMatrix.
    for (int i = 0; i < 3; ++i)
        lAngles[EkzEuler::AxisTable[lOrder][i]] = lSequence[i];
    return lAngles;
}

EkzAsfNode::EkzAsfNode()
    : mDofCount(0), mAxisOrder(EkzEuler::eOrderXYZ), mLength(0.0), mParent(nullptr),
      mTranslationCurveNode(nullptr), mRotationCurveNode(nullptr), mScalingCurveNode(nullptr),
      mLimitsInvalid(false), mScene(nullptr)
{
    mName[0] = '\0';
    // Zero is also the kind tx, so mDofCount and not the content tells which entries count.
    std::memset(mDofs, 0, sizeof(mDofs));
    std::memset(mLimits, 0, sizeof(mLimits));
    std::memset(mLimitActive, 0, sizeof(mLimitActive));
    for (EkzAnimCurve*& lCurve : mCurves)
        lCurve = nullptr;
}

// The parent's list is not touched here: a bone that hangs in a tree has to leave it through
// RemoveChild before it is destroyed.
EkzAsfNode::~EkzAsfNode()
{
    ReleaseCurves();
    // Descendants go without recursion, however deep the tree.
    std::vector<EkzAsfNode*> lNodes;
    for (int i = 0; i < mChildren.Size(); ++i)
        mChildren[i]->CollectPreOrder(lNodes);
    mChildren.Clear();
    // With the lists emptied, the destructor of each descendant finds no children, which prevents
    // both recursion and a second delete.
    for (EkzAsfNode* lNode : lNodes)
        lNode->mChildren.Clear();
    for (EkzAsfNode* lNode : lNodes)
        EkzDelete(lNode);
}

void EkzAsfNode::CollectPreOrder(std::vector<EkzAsfNode*>& pNodes)
{
    std::vector<EkzAsfNode*> lStack(1, this);
    while (!lStack.empty())
    {
        EkzAsfNode* lNode = lStack.back();
        lStack.pop_back();
        pNodes.push_back(lNode);
        // Pushed last to first, so that the first child is popped next and its whole subtree comes
        // before its siblings.
        for (int i = lNode->GetChildCount() - 1; i >= 0; --i)
            lStack.push_back(lNode->GetChild(i));
    }
}

EkzAsfNode* EkzAsfNode::Create()
{
    return EkzNew<EkzAsfNode>();
}

void EkzAsfNode::Destroy(EkzAsfNode* pNode)
{
    EkzDelete(pNode);
}

// Destroys whatever is still in mCurves, so a curve handed to another owner must have been set to
// null there.
void EkzAsfNode::ReleaseCurves()
{
    for (EkzAnimCurve*& lCurve : mCurves)
    {
        if (lCurve)
            lCurve->Destroy();
        lCurve = nullptr;
    }
}

EkzAsfNode* EkzAsfNode::Find(const char* pName)
{
    if (!pName)
        return nullptr;
    std::vector<EkzAsfNode*> lStack(1, this);
    while (!lStack.empty())
    {
        EkzAsfNode* lNode = lStack.back();
        lStack.pop_back();
        if (std::strcmp(lNode->mName, pName) == 0)
            return lNode;
        for (int i = lNode->GetChildCount() - 1; i >= 0; --i)
            lStack.push_back(lNode->GetChild(i));
    }
    return nullptr;
}

// Does not take the bone out of a former parent's list. The caller has to do that, or both parents
// would destroy it.
void EkzAsfNode::AddChild(EkzAsfNode* pNode)
{
    if (!pNode)
        return;
    pNode->mParent = this;
    mChildren.Add(pNode);
}

// The bone is detached but not destroyed, and the caller becomes its owner. A bone that is not a
// child here is left alone.
void EkzAsfNode::RemoveChild(EkzAsfNode* pNode)
{
    const int lIndex = mChildren.Find(pNode);
    if (lIndex < 0)
        return;
    mChildren.RemoveAt(lIndex);
    pNode->mParent = nullptr;
}

EkzAsfNode* EkzAsfNode::GetChild(int pIndex) const
{
    return pIndex >= 0 && pIndex < mChildren.Size() ? mChildren[pIndex] : nullptr;
}

// Needs mParentAxisInverse, and mParentOffset for the translation, to be up to date. A flag that
// is set leaves the matching base value as it was.
void EkzAsfNode::SetBaseFromParent(bool pTInOffset, bool pRInPreRotation)
{
    if (!pTInOffset)
        mBaseTranslation = mParentAxisInverse.MultT(mParentOffset);
    if (!pRInPreRotation)
        mBaseRotation =
            AsfEulerAngles(mParentAxisInverse * mAxisMatrix, EulerOrderFromOrderBuf(mDofs, mDofCount));
}

void EkzAsfNode::SetupOne(bool pTInOffset, bool pRInPreRotation)
{
    if (pTInOffset && pRInPreRotation)
    {
        mBaseTranslation = EkzVector4();
        mBaseRotation = EkzVector4();
        // Direction (0, 1, 0) with length 2.5 gives (0, 2.5, 0), which the children then read as
        // their parent offset.
        mOffset = mDirection * mLength;
        mParentOffset = mParent ? mParent->mOffset : EkzVector4();
        return;
    }
    if (mParent)
    {
        mOffset = mDirection * mLength;
        mParentOffset = mParent->mOffset;
        mParentAxisMatrix = mParent->mAxisMatrix;
        mParentAxisInverse = mParent->mAxisInverse;
        // Comes after the copies above, because it computes from them.
        SetBaseFromParent(pTInOffset, pRInPreRotation);
        return;
    }
    // A bone without a parent has no axes to convert into: its own offset serves as the rest
    // translation and is not recomputed from direction and length.
    if (!pTInOffset)
        mBaseTranslation = mOffset;
    if (!pRInPreRotation)
        mBaseRotation = AsfEulerAngles(mAxisMatrix, EulerOrderFromOrderBuf(mDofs, mDofCount));
}

void EkzAsfNode::SetupPosition(bool pTInOffset, bool pRInPreRotation)
{
    // Parents come before their children, so each bone sees its parent's new bone vector.
    std::vector<EkzAsfNode*> lNodes;
    CollectPreOrder(lNodes);
    for (EkzAsfNode* lNode : lNodes)
        lNode->SetupOne(pTInOffset, pRInPreRotation);
}

void EkzAsfNode::RemoveDummy(bool pTInOffset, bool pRInPreRotation)
{
    // Children are done before their parent, last child first, as a recursive walk would.
    std::vector<EkzAsfNode*> lPost;
    std::vector<EkzAsfNode*> lStack(1, this);
    while (!lStack.empty())
    {
        EkzAsfNode* lNode = lStack.back();
        lStack.pop_back();
        lPost.push_back(lNode);
        for (int i = lNode->GetChildCount() - 1; i >= 0; --i)
            lStack.push_back(lNode->GetChild(i));
    }
    // Walking the pre-order list backwards also means that a bone is destroyed before its parent
    // is looked at, so mParent is still valid here.
    for (auto lIt = lPost.rbegin(); lIt != lPost.rend(); ++lIt)
    {
        EkzAsfNode* lChild = *lIt;
        EkzAsfNode* lParent = lChild->mParent;
        // The starting bone stays even without DOFs, as the caller still holds it.
        if (lChild == this || !lParent || lChild->mDofCount != 0)
            continue;
        for (int i = lChild->GetChildCount() - 1; i >= 0; --i)
        {
            EkzAsfNode* lGrandChild = lChild->GetChild(i);
            lGrandChild->mParentAxisMatrix = lChild->mParentAxisMatrix;
            lGrandChild->mParentAxisInverse = lChild->mParentAxisInverse;
            // The child now hangs one bone higher, so both vectors add up: (0, 1, 0) and (0, 2, 0)
            // give (0, 3, 0). In a chain of dummies the sum grows with each one removed.
            lGrandChild->mParentOffset += lChild->mParentOffset;
            // Children are appended from last to first, so A, B arrive at the new parent as B, A.
            lParent->AddChild(lGrandChild);
            lGrandChild->SetBaseFromParent(pTInOffset, pRInPreRotation);
        }
        // Must precede Destroy, which would otherwise delete the children that have just moved up.
        lChild->mChildren.Clear();
        lParent->RemoveChild(lChild);
        Destroy(lChild);
    }
}

EkzAsfScene::EkzAsfScene() : mMassUnit(1.0), mLengthUnit(1.0), mAngleFactor(1.0), mRoot(nullptr)
{
    mName[0] = '\0';
}

// The scene owns its root and, through it, the whole tree.
EkzAsfScene::~EkzAsfScene()
{
    EkzAsfNode::Destroy(mRoot);
}

EkzAsfScene* EkzAsfScene::Create()
{
    return EkzNew<EkzAsfScene>();
}

// Pairs with Create, so the object must come from there and must not be used afterwards.
void EkzAsfScene::Destroy()
{
    EkzDelete(this);
}
