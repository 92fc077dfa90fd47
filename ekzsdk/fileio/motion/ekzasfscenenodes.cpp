/*
 * Turns ASF bones into skeleton nodes of a scene, either as a new hierarchy or merged into nodes
 * that are already there. ASFToEKZ goes through the bones parents first and gives each a limb node
 * with curves, rotation order, the requested offsets and, if asked, limits. MergeASFToEKZ follows
 * matching names down, gives matched skeleton nodes new curves, and calls ASFToEKZ for the subtree
 * where a name is missing. The curves in mCurves pass from the bone to the scene on the way, so a
 * bone can hand them over just once.
 */
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/fileio/motion/ekzasfscene.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include <cstdio>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
// The node comes back without a parent; the caller attaches it. Its skeleton attribute is what the
// export and merge code test before they take a node for a bone.
EkzNode* CreateLimbNode(EkzScene* pScene, const char* pName)
{
    EkzNode* lNode = EkzNode::Create(pScene, pName);
    EkzSkeleton* lSkeleton = EkzSkeleton::Create(pScene, "");
    lSkeleton->SetSkeletonType(EkzSkeleton::eLimbNode);
    lNode->SetNodeAttribute(lSkeleton);
    return lNode;
}

EkzDouble3 Double3(const EkzVector4& pVector)
{
    return EkzDouble3(pVector[0], pVector[1], pVector[2]);
}

// Hands three sampled curves to the property's curve node of the stack; the scene owns them then.
void ConnectCurves(EkzPropertyT<EkzDouble3>& pProperty, EkzAnimStack* pStack, EkzAnimCurve** pCurves,
                   const EkzVector4& pBase)
{
    // The base value is set first, so the property has it even when no curves or stack follow.
    pProperty.Set(Double3(pBase));
    // The first curve stands for all three. On this return and the next one the curves stay with
    // the bone.
    if (!pCurves[0] || !pStack)
        return;
    EkzAnimCurveNode* lCurveNode = pProperty.GetCurveNode(pStack, true);
    if (!lCurveNode)
        return;
    for (unsigned i = 0; i < 3; ++i)
    {
        lCurveNode->SetChannelValue(i, pBase[i]);
        // GetCurve is asked anew each time round, so an old curve has to be disconnected for the
        // loop to end.
        while (EkzAnimCurve* lOld = lCurveNode->GetCurve(i))
        {
            lCurveNode->DisconnectFromChannel(lOld, i);
            lOld->Destroy();
        }
        if (pCurves[i])
            lCurveNode->ConnectToChannel(pCurves[i], i);
        // The curve is the scene's now; an empty slot keeps the bone from handing it over again.
        pCurves[i] = nullptr;
    }
}
} // namespace

EkzNode* EkzAsfScene::ASFToEKZ(EkzScene* pScene, const char* pTakeName, bool pLimits, bool pTInOffset,
                               bool pRInPreRotation)
{
    return mRoot ? mRoot->ASFToEKZ(pScene, pTakeName, pLimits, pTInOffset, pRInPreRotation) : nullptr;
}

EkzNode* EkzAsfNode::ASFToEKZ(EkzScene* pScene, const char* pTakeName, bool pLimits, bool pTInOffset,
                              bool pRInPreRotation)
{
    if (!pScene)
        return nullptr;
    std::vector<EkzAsfNode*> lBones;
    CollectPreOrder(lBones);
    std::unordered_map<EkzAsfNode*, EkzNode*> lNodes;
    // Pre-order puts a parent's node into lNodes before its children look it up.
    for (EkzAsfNode* lBone : lBones)
    {
        EkzNode* lNode = CreateLimbNode(pScene, lBone->mName);
        lNodes[lBone] = lNode;
        lBone->SetKFCurves(lNode, pTakeName);
        lBone->SetDoFs(lNode, pTInOffset, pRInPreRotation);
        // The two placement flags also choose the limits: translation limits go with pTInOffset,
        // rotation limits with pRInPreRotation.
        if (pLimits)
            lBone->SetLimits(lNode, pTInOffset, pRInPreRotation);
        // When a merge asks for a subtree, this bone has a parent that is not in lNodes; the
        // caller attaches the returned node instead.
        if (lBone != this)
            lNodes[lBone->mParent]->AddChild(lNode);
        // A leaf with a length gets an extra node to mark its tip, "Hand" giving "Hand_End". The
        // negated test also passes over a NaN length.
        if (lBone->GetChildCount() > 0 || !(lBone->mLength > 0.0))
            continue;
        char lName[1024];
        std::snprintf(lName, sizeof(lName), "%s%s", lBone->mName, "_End");
        EkzNode* lEnd = CreateLimbNode(pScene, lName);
        // mOffset is in global axes; the inverse turns it back into the bone's own, which the end
        // node's offset is given in.
        const EkzVector4 lOffset = lBone->mAxisInverse.MultT(lBone->mOffset);
        if (pTInOffset)
            lEnd->SetRotationOffset(EkzNode::eSourcePivot, lOffset);
        else
            lEnd->LclTranslation.Set(Double3(lOffset));
        lNode->AddChild(lEnd);
    }
    return lNodes[this];
}

void EkzAsfNode::SetDoFs(EkzNode* pNode, bool pTInOffset, bool pRInPreRotation)
{
    // Axes and offsets in the bones are global, those of the node relative to its parent. Parent
    // axes at 30 degrees about z and bone axes at 50 about z give a pre-rotation of 20 about z.
    const EkzAMatrix lParentInverse = mParent ? mParent->mAxisMatrix.Inverse() : EkzAMatrix();
    // This changes the bone itself: the root has no parent to hand it an offset, so its own stands
    // in.
    if (!mParent && pTInOffset)
        mParentOffset = mRotationOffset;
    const EkzVector4 lOffset = lParentInverse.MultT(mParentOffset);
    const EkzVector4 lRelative = AsfEulerAngles(lParentInverse * mAxisMatrix, EkzEuler::eOrderXYZ);
    pNode->SetRotationActive(true);
    pNode->SetRotationOrder(EkzNode::eSourcePivot, EulerOrderFromOrderBuf(mDofs, mDofCount));
    if (pTInOffset)
        pNode->SetRotationOffset(EkzNode::eSourcePivot, lOffset);
    if (pRInPreRotation)
        pNode->SetPreRotation(EkzNode::eSourcePivot, lRelative);
}

// Pass 0 handles translation, pass 1 rotation. A pass without an active limit leaves the node's
// properties alone. Otherwise an inactive end is set to 0 with its flag off: with just an rx
// maximum of 90, in mLimits[5][1], lMax is (90, 0, 0) and RotationMaxX is the one flag set.
void EkzAsfNode::SetLimits(EkzNode* pNode, bool pTranslation, bool pRotation)
{
    // Kinds: tx 0, ty 1, tz 2 for axes x, y, z; rx 5, ry 4, rz 3.
    static const int kTranslationKinds[3] = {0, 1, 2};
    static const int kRotationKinds[3] = {5, 4, 3};
    for (int lPass = 0; lPass < 2; ++lPass)
    {
        if (!(lPass == 0 ? pTranslation : pRotation))
            continue;
        const int* lKinds = lPass == 0 ? kTranslationKinds : kRotationKinds;
        bool lAny = false;
        EkzDouble3 lMin, lMax;
        for (int i = 0; i < 3; ++i)
        {
            const int lKind = lKinds[i];
            lAny |= mLimitActive[lKind][0] || mLimitActive[lKind][1];
            lMin[i] = mLimitActive[lKind][0] ? mLimits[lKind][0] : 0.0;
            lMax[i] = mLimitActive[lKind][1] ? mLimits[lKind][1] : 0.0;
        }
        if (!lAny)
            continue;
        // Minimum x, y, z, then maximum x, y, z: the order has to match lFlags below.
        const bool* lActive[6] = {&mLimitActive[lKinds[0]][0], &mLimitActive[lKinds[1]][0], &mLimitActive[lKinds[2]][0],
                                  &mLimitActive[lKinds[0]][1], &mLimitActive[lKinds[1]][1], &mLimitActive[lKinds[2]][1]};
        if (lPass == 0)
        {
            pNode->TranslationActive.Set(true);
            EkzPropertyT<bool>* lFlags[6] = {&pNode->TranslationMinX, &pNode->TranslationMinY, &pNode->TranslationMinZ,
                                             &pNode->TranslationMaxX, &pNode->TranslationMaxY, &pNode->TranslationMaxZ};
            for (int i = 0; i < 6; ++i)
                lFlags[i]->Set(*lActive[i]);
            pNode->TranslationMin.Set(lMin);
            pNode->TranslationMax.Set(lMax);
        }
        else
        {
            pNode->SetRotationActive(true);
            EkzPropertyT<bool>* lFlags[6] = {&pNode->RotationMinX, &pNode->RotationMinY, &pNode->RotationMinZ,
                                             &pNode->RotationMaxX, &pNode->RotationMaxY, &pNode->RotationMaxZ};
            for (int i = 0; i < 6; ++i)
                lFlags[i]->Set(*lActive[i]);
            pNode->RotationMin.Set(lMin);
            pNode->RotationMax.Set(lMax);
        }
    }
}

void EkzAsfNode::SetKFCurves(EkzNode* pNode, const char* pTakeName)
{
    EkzScene* lScene = pNode->GetScene();
    // Without a take name or a stack of that name, the base values are still set but no curves are
    // connected.
    EkzAnimStack* lStack = lScene && pTakeName ? lScene->FindMember<EkzAnimStack>(pTakeName) : nullptr;
    // mCurves holds translation x, y, z in 0 to 2 and rotation x, y, z in 3 to 5.
    ConnectCurves(pNode->LclTranslation, lStack, mCurves, mBaseTranslation);
    ConnectCurves(pNode->LclRotation, lStack, mCurves + 3, mBaseRotation);
}

void EkzAsfScene::MergeASFToEKZ(EkzScene* pScene, EkzNode* pParent, const char* pTakeName, bool pLimits,
                                bool pTInOffset, bool pRInPreRotation)
{
    if (!mRoot || !pParent)
        return;
    // The root may lie at any depth below pParent. The merge itself looks among direct children,
    // so it starts from the parent of the node found.
    EkzNode* lFound = pParent->FindChild(mRoot->mName, true);
    if (!lFound || !lFound->GetParent())
    {
        if (EkzNode* lNode = mRoot->ASFToEKZ(pScene, pTakeName, pLimits, pTInOffset, pRInPreRotation))
            pParent->AddChild(lNode);
        return;
    }
    mRoot->MergeASFToEKZ(pScene, lFound->GetParent(), pTakeName, pLimits, pTInOffset, pRInPreRotation);
}

void EkzAsfNode::MergeASFToEKZ(EkzScene* pScene, EkzNode* pParent, const char* pTakeName, bool pLimits,
                               bool pTInOffset, bool pRInPreRotation)
{
    std::vector<std::pair<EkzAsfNode*, EkzNode*>> lPending(1, std::make_pair(this, pParent));
    while (!lPending.empty())
    {
        EkzAsfNode* lBone = lPending.back().first;
        EkzNode* lParent = lPending.back().second;
        lPending.pop_back();
        EkzNode* lNode = lParent->FindChild(lBone->mName, false);
        // A node of that name without a skeleton is not reused: a new one is made beside it.
        if (!lNode || !lNode->GetSkeleton())
        {
            if (EkzNode* lMade = lBone->ASFToEKZ(pScene, pTakeName, pLimits, pTInOffset, pRInPreRotation))
                lParent->AddChild(lMade);
            // ASFToEKZ has built the bone's children too, so they must not be queued.
            continue;
        }
        // A matched node keeps its own offsets, rotation order and limits; its translation and
        // rotation values and curves are replaced.
        lBone->SetKFCurves(lNode, pTakeName);
        for (int i = lBone->GetChildCount(); i-- > 0;)
            lPending.emplace_back(lBone->GetChild(i), lNode);
    }
}
