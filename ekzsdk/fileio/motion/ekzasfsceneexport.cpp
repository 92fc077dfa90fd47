/*
 * Builds the tree of ASF bones under mRoot from the skeleton nodes of a scene, and can later tie
 * an existing tree to a scene's nodes by name. EKZToASF drops the old tree, makes the root and
 * lets RecursiveCreate work downwards: SetupNode computes a bone's axes, offset and length, and
 * AttachBelow copies the parent's results into the child. A bone therefore has to be set up before
 * something is attached below it. RemoveEndSite comes last, since it judges bones by their final
 * lengths and child counts.
 */
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/fileio/motion/ekzasfscene.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <vector>

namespace
{
const double kCentimetresPerInch = 2.54;

EkzVector4 Vector(const EkzDouble3& pValue)
{
    return EkzVector4(pValue[0], pValue[1], pValue[2]);
}

EkzAMatrix XyzMatrix(const EkzVector4& pAngles)
{
    EkzAMatrix lMatrix;
    lMatrix.SetR(pAngles);
    return lMatrix;
}

EkzEuler::EOrder RotationOrder(EkzNode* pNode)
{
    EkzEuler::EOrder lOrder = EkzEuler::eOrderXYZ;
    pNode->GetRotationOrder(EkzNode::eSourcePivot, lOrder);
    return lOrder;
}

// Where a child starts from its parent: its rotation offset, and with the default pose as base
// its translation at time 0 too.
EkzVector4 ChildOffset(EkzNode* pChild, bool pDefaultAsBase)
{
    EkzVector4 lOffset = pChild->GetRotationOffset(EkzNode::eSourcePivot);
    if (pDefaultAsBase)
        lOffset += Vector(pChild->LclTranslation.EvaluateValue(EkzTime(0)));
    lOffset[3] = 0.0;
    return lOffset;
}

// Compares x, y and z with a tolerance of 1e-6 each, so rounding noise does not split children
// that start at the same place; w is not looked at.
bool Differ(const EkzVector4& pA, const EkzVector4& pB)
{
    for (int i = 0; i < 3; ++i)
        if (std::fabs(pA[i] - pB[i]) > 1e-6)
            return true;
    return false;
}

// The name cut so that the suffix still fits the bone's name field.
void SetBoneName(EkzAsfNode* pBone, const char* pName, const char* pSuffix)
{
    // Bytes left for the name beside the suffix and the closing null: with "Dummy" that is
    // sNameSize - 6. The suffix has to be shorter than the field, since the subtraction is
    // unsigned.
    const size_t lRoom = EkzAsfNode::sNameSize - 1 - std::strlen(pSuffix);
    std::snprintf(pBone->mName, EkzAsfNode::sNameSize, "%.*s%s", static_cast<int>(lRoom), pName, pSuffix);
}

// The child gets copies of the parent's values, so pParent must have been through SetupNode; a
// later change to the parent does not reach the child.
void AttachBelow(EkzAsfNode* pParent, EkzAsfNode* pChild)
{
    pParent->AddChild(pChild);
    pChild->mParentOffset = pParent->mOffset;
    pChild->mParentAxisMatrix = pParent->mAxisMatrix;
    pChild->mParentAxisInverse = pParent->mAxisInverse;
}

// The skeleton limits of the node on the bone's DOF kinds: tx 0, ty 1, tz 2; rx 5, ry 4, rz 3.
void CopyLimits(EkzAsfNode* pBone, EkzNode* pNode, bool pTranslation)
{
    static const int kRotationKinds[3] = {5, 4, 3};
    EkzPropertyT<bool>* const kRotationFlags[2][3] = {{&pNode->RotationMinX, &pNode->RotationMinY, &pNode->RotationMinZ},
                                                      {&pNode->RotationMaxX, &pNode->RotationMaxY, &pNode->RotationMaxZ}};
    const EkzDouble3 lRotation[2] = {pNode->RotationMin.Get(), pNode->RotationMax.Get()};
    for (int lEnd = 0; lEnd < 2; ++lEnd)
        for (int i = 0; i < 3; ++i)
        {
            // In the second subscript 0 is the minimum and 1 the maximum: the x of RotationMax
            // goes to mLimits[5][1]. The value is copied even when its flag is off.
            pBone->mLimits[kRotationKinds[i]][lEnd] = lRotation[lEnd][i];
            pBone->mLimitActive[kRotationKinds[i]][lEnd] = kRotationFlags[lEnd][i]->Get();
        }
    // Without translation DOFs the bone's entries for kinds 0 to 2 stay as they were.
    if (!pTranslation)
        return;
    EkzPropertyT<bool>* const kTranslationFlags[2][3] = {
        {&pNode->TranslationMinX, &pNode->TranslationMinY, &pNode->TranslationMinZ},
        {&pNode->TranslationMaxX, &pNode->TranslationMaxY, &pNode->TranslationMaxZ}};
    const EkzDouble3 lTranslation[2] = {pNode->TranslationMin.Get(), pNode->TranslationMax.Get()};
    for (int lEnd = 0; lEnd < 2; ++lEnd)
        for (int i = 0; i < 3; ++i)
        {
            pBone->mLimits[i][lEnd] = lTranslation[lEnd][i];
            pBone->mLimitActive[i][lEnd] = kTranslationFlags[lEnd][i]->Get();
        }
}

// A missing curve node counts as no motion.
bool Moves(EkzAnimCurveNode* pCurveNode)
{
    return pCurveNode && pCurveNode->IsAnimated(true);
}
} // namespace

bool EkzAsfScene::EKZToASF(EkzNode* pRoot, bool pTranslation, const EkzVector4& pScale, bool pDefaultAsBase)
{
    std::snprintf(mName, sizeof(mName), "%s", "ASF");
    // SetupNode multiplies lengths by this, so it has to be set before the bones are built.
    mLengthUnit = 1.0;
    EkzAsfNode::Destroy(mRoot);
    // A null pRoot returns right below with true and an empty scene, so mRoot must not keep
    // pointing to the destroyed tree.
    mRoot = nullptr;
    if (!pRoot)
        return true;
    mRoot = CreateRoot(pRoot);
    RecursiveCreate(pRoot, mRoot, pTranslation, pScale, pDefaultAsBase);
    mRoot->RemoveEndSite();
    return true;
}

// The root gets six DOFs whatever pTranslation says: kinds 0, 1 and 2 in the first three slots,
// with the rotation slots left to OrderBufFromEulerOrder. The name "root" is the one the AMC
// reader looks for.
EkzAsfNode* EkzAsfScene::CreateRoot(EkzNode* pNode)
{
    EkzAsfNode* lRoot = EkzAsfNode::Create();
    SetBoneName(lRoot, "root", "");
    lRoot->mDofCount = 6;
    for (int i = 0; i < 3; ++i)
        lRoot->mDofs[i] = i;
    OrderBufFromEulerOrder(lRoot->mDofs, 6, RotationOrder(pNode));
    lRoot->GetCurveNodePointers(pNode);
    return lRoot;
}

// Walks the nodes with a stack of its own, so a deep hierarchy does not use up the call stack. For
// each node it decides where the bone points, sets the bone up, then creates and attaches the
// child bones, which are set up themselves when their turn comes.
void EkzAsfScene::RecursiveCreate(EkzNode* pNode, EkzAsfNode* pBone, bool pTranslation, const EkzVector4& pScale,
                                  bool pDefaultAsBase)
{
    // Node, bone and the scale above the node, a node before its children.
    std::vector<std::tuple<EkzNode*, EkzAsfNode*, EkzVector4>> lPending(1, std::make_tuple(pNode, pBone, pScale));
    while (!lPending.empty())
    {
        EkzNode* lNode = std::get<0>(lPending.back());
        EkzAsfNode* lBone = std::get<1>(lPending.back());
        EkzVector4 lScale = std::get<2>(lPending.back());
        lPending.pop_back();

        std::vector<EkzNode*> lChildren;
        // Direct children without a skeleton are passed over, and with them whatever hangs below.
        for (int i = 0; i < lNode->GetChildCount(); ++i)
            if (lNode->GetChild(i)->GetSkeleton())
                lChildren.push_back(lNode->GetChild(i));
        // The scale multiplies up along the path: 2 on the parent and 0.5 on this node leave 1 for
        // the offsets of its children.
        lScale *= Vector(lNode->LclScaling.Get());
        lScale[3] = 1.0;
        // A leaf has nothing to point at, so SetupNode is not run for it and its length stays what
        // Create gave it.
        if (lChildren.empty())
            continue;
        std::vector<EkzVector4> lOffsets;
        for (EkzNode* lChild : lChildren)
            lOffsets.push_back(ChildOffset(lChild, pDefaultAsBase));

        // A bone points to one place: children that start apart get a dummy bone each.
        bool lDummies = false;
        // The root's mOffset is overwritten further down with the node's own rotation offset, so a
        // single child that starts away from the root needs a dummy to carry its distance.
        if (lChildren.size() == 1)
            lDummies = lBone == mRoot && lOffsets[0].Length() > 0.0;
        // Children at (0, 5, 0) and (2, 5, 0) differ by 2 in x, so each gets a dummy; one child
        // that differs from the first is enough.
        for (size_t i = 1; i < lOffsets.size() && !lDummies; ++i)
            lDummies = Differ(lOffsets[i], lOffsets[0]);

        // With dummies the bone itself gets no length, and the dummies hold the offsets.
        const EkzVector4 lDirection = lDummies ? EkzVector4() : lOffsets[0];
        EkzVector4 lRotation;
        if (lBone != mRoot)
        {
            // With the default pose as base, the axes take in the rotation at time 0 between the
            // pre-rotation and the inverse post-rotation, so motion is measured from that pose.
            // Otherwise they take the pre-rotation alone.
            if (pDefaultAsBase)
            {
                const EkzVector4 lLocal = Vector(lNode->LclRotation.EvaluateValue(EkzTime(0)));
                lRotation = (XyzMatrix(lNode->GetPreRotation(EkzNode::eSourcePivot)) *
                             AsfRotationMatrix(lLocal, RotationOrder(lNode)) *
                             XyzMatrix(lNode->GetPostRotation(EkzNode::eSourcePivot)).Inverse())
                                .GetR();
            }
            else
                lRotation = lNode->GetPreRotation(EkzNode::eSourcePivot);
        }
        SetupNode(lBone, lDirection, lRotation, lScale);
        // SetupNode has just written both fields, so these values must come after it. mAxisMatrix
        // is left without the pre-rotation, and the bones below inherit it that way.
        if (lBone == mRoot)
        {
            // The AMC writer adds them to the root's values.
            lBone->mOffset = lNode->GetRotationOffset(EkzNode::eSourcePivot);
            lBone->mAxis = lNode->GetPreRotation(EkzNode::eSourcePivot);
        }

        std::vector<EkzAsfNode*> lChildBones;
        for (size_t k = 0; k < lChildren.size(); ++k)
        {
            EkzNode* lChild = lChildren[k];
            EkzAsfNode* lChildBone = EkzAsfNode::Create();
            SetBoneName(lChildBone, lChild->GetNameWithoutNameSpacePrefix().Buffer(), "");
            if (lDummies)
            {
                EkzAsfNode* lDummy = EkzAsfNode::Create();
                SetBoneName(lDummy, lChildBone->mName, "Dummy");
                AttachBelow(lBone, lDummy);
                // No rotation, so the dummy shares lBone's axes and the child below it inherits
                // the same ones.
                SetupNode(lDummy, lOffsets[k], EkzVector4(), lScale);
                AttachBelow(lDummy, lChildBone);
            }
            else
                AttachBelow(lBone, lChildBone);
            // The root is a point, placed by its own values (its rotation offset among them):
            // what hangs on it starts there, not a rotation offset further on.
            if (lBone == mRoot)
                lBone->GetChild(lBone->GetChildCount() - 1)->mParentOffset = EkzVector4();
            lChildBone->GetCurveNodePointers(lChild);
            // Translation DOFs come first: with pTranslation the kinds 0, 1, 2 and three rotation
            // slots make 6, without it there are 3.
            int lCount = 0;
            if (pTranslation)
                for (; lCount < 3; ++lCount)
                    lChildBone->mDofs[lCount] = lCount;
            lCount += 3;
            lChildBone->mDofCount = lCount;
            OrderBufFromEulerOrder(lChildBone->mDofs, lCount, RotationOrder(lChild));
            CopyLimits(lChildBone, lChild, pTranslation);
            lChildBones.push_back(lChildBone);
        }
        // Last first, so that the subtrees are built in the children's order.
        for (size_t k = lChildren.size(); k-- > 0;)
            lPending.emplace_back(lChildren[k], lChildBones[k], lScale);
    }
}

// Needs the parent axes from AttachBelow. pDirection comes in the bone's own axes and is scaled
// there, then turned by mAxisMatrix, so mOffset ends up in global axes. The turn keeps the length:
// (0, 5.08, 0) with scale 1 and unit 1 gives mLength 5.08 / 2.54 = 2.
void EkzAsfScene::SetupNode(EkzAsfNode* pBone, EkzVector4 pDirection, const EkzVector4& pRotation,
                            const EkzVector4& pScale)
{
    pBone->mAxisMatrix = pBone->mParentAxisMatrix * XyzMatrix(pRotation);
    pBone->mAxisInverse = pBone->mAxisMatrix.Inverse();
    pBone->mAxis = pBone->mAxisMatrix.GetR();
    for (int i = 0; i < 3; ++i)
        pDirection[i] *= pScale[i];
    pDirection[3] = 0.0;
    pBone->mOffset = pBone->mAxisMatrix.MultT(pDirection);
    pBone->mOffset[3] = 0.0;
    pBone->mDirection = pBone->mOffset;
    pBone->mDirection.Normalize();
    pBone->mLength = pBone->mOffset.Length() * mLengthUnit / kCentimetresPerInch;
}

// Returns true even without a tree or a node, where nothing is done. The root bone takes pRoot
// whatever its name; the bones below are matched by name.
bool EkzAsfScene::MergeEKZToASF(EkzNode* pRoot)
{
    if (!mRoot || !pRoot)
        return true;
    mRoot->GetCurveNodePointers(pRoot);
    return RecursiveMerge(pRoot, mRoot, mRoot);
}

bool EkzAsfScene::RecursiveMerge(EkzNode* pNode, EkzAsfNode* pBone, EkzAsfNode* pAncestor)
{
    std::vector<std::tuple<EkzNode*, EkzAsfNode*, EkzAsfNode*>> lPending(1, std::make_tuple(pNode, pBone, pAncestor));
    while (!lPending.empty())
    {
        EkzNode* lNode = std::get<0>(lPending.back());
        EkzAsfNode* lBone = std::get<1>(lPending.back());
        EkzAsfNode* lAncestor = std::get<2>(lPending.back());
        lPending.pop_back();
        for (int i = lBone->GetChildCount(); i-- > 0;)
        {
            EkzAsfNode* lChild = lBone->GetChild(i);
            EkzNode* lFound = lNode->FindChild(lChild->mName, true);
            if (!lFound)
            {
                // A bone without a node, such as a dummy, is passed through: its children are
                // looked for below the same node and keep the same ancestor.
                lPending.emplace_back(lNode, lChild, lAncestor);
                continue;
            }
            // The parent axes come from the last matched bone, not from an unmatched one in
            // between. BoneFrameOf in the AMC writer notices the change and computes its matrices
            // anew.
            lChild->mParentAxisMatrix = lAncestor->mAxisMatrix;
            lChild->mParentAxisInverse = lAncestor->mAxisInverse;
            lChild->GetCurveNodePointers(lFound);
            lPending.emplace_back(lFound, lChild, lChild);
        }
    }
    return true;
}

void EkzAsfNode::GetCurveNodePointers(EkzNode* pNode)
{
    if (!mScene)
        mScene = pNode->GetScene();
    // Curve nodes come from the first layer of the current stack. Without a scene, stack or layer
    // the three pointers become null, while the offset and rotations are still taken from the
    // node.
    EkzAnimStack* lStack = mScene ? mScene->GetCurrentAnimationStack() : nullptr;
    EkzAnimLayer* lLayer = lStack ? lStack->GetMember<EkzAnimLayer>(0) : nullptr;
    mRotationOffset = pNode->GetRotationOffset(EkzNode::eSourcePivot);
    mPreRotation = pNode->GetPreRotation(EkzNode::eSourcePivot);
    mPostRotation = pNode->GetPostRotation(EkzNode::eSourcePivot);
    mTranslationCurveNode = lLayer ? pNode->LclTranslation.GetCurveNode(lLayer, false) : nullptr;
    mRotationCurveNode = lLayer ? pNode->LclRotation.GetCurveNode(lLayer, false) : nullptr;
    mScalingCurveNode = lLayer ? pNode->LclScaling.GetCurveNode(lLayer, false) : nullptr;
}

// Covers this bone and its whole subtree; the offsets and rotations fetched along with the
// pointers stay.
void EkzAsfNode::ClearCurveNodePointers()
{
    std::vector<EkzAsfNode*> lBones;
    CollectPreOrder(lBones);
    for (EkzAsfNode* lBone : lBones)
    {
        lBone->mTranslationCurveNode = nullptr;
        lBone->mRotationCurveNode = nullptr;
        lBone->mScalingCurveNode = nullptr;
    }
}

void EkzAsfNode::RemoveEndSite()
{
    // Each bone drops its still leaves before its own children are looked at, so a bone that
    // only becomes a leaf here stays.
    std::vector<EkzAsfNode*> lPending(1, this);
    while (!lPending.empty())
    {
        EkzAsfNode* lBone = lPending.back();
        lPending.pop_back();
        // Counting down keeps the remaining indexes right while children are removed. A leaf of
        // zero length is kept when its translation or rotation is animated; a scaling curve does
        // not count.
        for (int i = lBone->GetChildCount(); i-- > 0;)
        {
            EkzAsfNode* lChild = lBone->GetChild(i);
            if (lChild->GetChildCount() == 0 && lChild->mLength == 0.0 && !Moves(lChild->mTranslationCurveNode) &&
                !Moves(lChild->mRotationCurveNode))
            {
                lBone->RemoveChild(lChild);
                Destroy(lChild);
            }
        }
        for (int i = lBone->GetChildCount(); i-- > 0;)
            lPending.push_back(lBone->GetChild(i));
    }
}
