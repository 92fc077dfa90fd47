/*
 * Keeps a character pose in a scene of its own, reached through mPoseScene. Construction makes the
 * scene and fills it through Reset; the queries then go from the scene to its first character,
 * from there to the link of the requested slot, and on to the linked node. Copying, cloning and
 * destruction all pass through DestroyPoseScene, so an old scene is taken down before the pointer
 * is given a new one. Any step may find no scene, so the accessors test for null first.
 */
#include "ekzsdk/scene/constraint/ekzcharacterpose.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/constraint/internal/ekzdeepclonetarget.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

namespace
{
const char* const kPoseCharacterName = "PoseCharacter";
} // namespace

EkzClassId EkzCharacterPose::ClassId;

EkzCharacterPose::EkzCharacterPose(EkzManager& pManager, const char* pName)
    : EkzObject(pManager, pName), mPoseScene(nullptr)
{
}

EkzCharacterPose::~EkzCharacterPose() {}

EkzClassId EkzCharacterPose::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzCharacterPose::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzCharacterPose>(pManager, pName, pFrom);
}

EkzCharacterPose* EkzCharacterPose::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzCharacterPose*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzCharacterPose* EkzCharacterPose::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzCharacterPose*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzCharacterPose::Construct(const EkzObject* pFrom)
{
    EkzObject::Construct(pFrom);
    mPoseScene = EkzScene::Create(GetEkzManager(), "");
    // Adds the character to the new scene; if no scene was made above, Reset tries once more and
    // otherwise leaves the pose without one.
    Reset();
}

void EkzCharacterPose::DestroyPoseScene()
{
    EkzScene* lScene = mPoseScene;
    // Cleared before anything is destroyed, so that a call reaching this pose during the teardown
    // finds no scene instead of one half destroyed.
    mPoseScene = nullptr;
    if (!lScene)
        return;
    // A source that survives its Destroy is stepped over, so that the walk always ends.
    int lIndex = 0;
    // The index stays put after a successful destroy because the next source moves into the freed
    // place. With sources A, B, C where B survives: A goes at index 0, B is then met at 0 and
    // moves the index to 1, C goes at 1, and the count of 1 ends the walk.
    while (lIndex < lScene->RootProperty.GetSrcObjectCount())
    {
        EkzObject* lObject = lScene->RootProperty.GetSrcObject(lIndex);
        if (!lObject)
        {
            ++lIndex;
            continue;
        }
        // The id tells a survivor from a new object made at the same address.
        const EkzUInt64 lId = lObject->GetUniqueID();
        lObject->Destroy(false);
        EkzObject* lNow = lScene->RootProperty.GetSrcObject(lIndex);
        if (lNow == lObject && lNow->GetUniqueID() == lId)
            ++lIndex;
    }
    lScene->Destroy(false);
}

void EkzCharacterPose::Destruct(bool pRecursive)
{
    // While the manager wipes everything, the scene is the manager's to destroy.
    if (!GetWipeMode())
        DestroyPoseScene();
    // Needed for the wipe case, where DestroyPoseScene has not run and the pointer would outlive
    // its scene.
    mPoseScene = nullptr;
    EkzObject::Destruct(pRecursive);
}

void EkzCharacterPose::Reset()
{
    if (!mPoseScene)
        mPoseScene = EkzScene::Create(GetEkzManager(), "");
    if (!mPoseScene)
        return;
    // Clearing comes first, so that the character made next is the first one, which GetCharacter
    // looks up by index 0.
    mPoseScene->Clear();
    mPoseScene->CreateCharacter(kPoseCharacterName);
}

EkzNode* EkzCharacterPose::GetRootNode() const
{
    return mPoseScene ? mPoseScene->GetRootNode() : nullptr;
}

EkzCharacter* EkzCharacterPose::GetCharacter() const
{
    return mPoseScene ? mPoseScene->GetCharacter(0) : nullptr;
}

EkzScene* EkzCharacterPose::GetPoseScene() const
{
    return mPoseScene;
}

bool EkzCharacterPose::GetOffset(EkzCharacter::ENodeId pCharacterNodeId, EkzAMatrix& pOffset) const
{
    const EkzCharacter* lCharacter = GetCharacter();
    EkzCharacterLink lLink;
    if (!lCharacter || !lCharacter->GetCharacterLink(pCharacterNodeId, &lLink))
        return false;
    // Reached only with a link in hand, so a failed lookup leaves pOffset as the caller set it.
    pOffset.SetTRS(lLink.mOffsetT, lLink.mOffsetR, lLink.mOffsetS);
    return true;
}

EkzNode* EkzCharacterPose::LinkedNode(EkzCharacter::ENodeId pCharacterNodeId) const
{
    const EkzCharacter* lCharacter = GetCharacter();
    EkzCharacterLink lLink;
    if (!lCharacter || !lCharacter->GetCharacterLink(pCharacterNodeId, &lLink))
        return nullptr;
    return lLink.mNode;
}

bool EkzCharacterPose::GetLocalPosition(EkzCharacter::ENodeId pCharacterNodeId, EkzVector4& pLocalT,
                                        EkzVector4& pLocalR, EkzVector4& pLocalS) const
{
    EkzNode* lNode = LinkedNode(pCharacterNodeId);
    if (!lNode)
        return false;
    pLocalT = lNode->EvaluateLocalTranslation(EKZSDK_TIME_INFINITE, EkzNode::eSourcePivot, false, false);
    pLocalR = lNode->EvaluateLocalRotation(EKZSDK_TIME_INFINITE, EkzNode::eSourcePivot, false, false);
    pLocalS = lNode->EvaluateLocalScaling(EKZSDK_TIME_INFINITE, EkzNode::eSourcePivot, false, false);
    return true;
}

bool EkzCharacterPose::GetGlobalPosition(EkzCharacter::ENodeId pCharacterNodeId,
                                         EkzAMatrix& pGlobalPosition) const
{
    EkzNode* lNode = LinkedNode(pCharacterNodeId);
    if (!lNode)
        return false;
    pGlobalPosition =
        lNode->EvaluateGlobalTransform(EKZSDK_TIME_INFINITE, EkzNode::eSourcePivot, false, false);
    return true;
}

EkzObject& EkzCharacterPose::Copy(const EkzObject& pObject)
{
    // An object that cannot be copied from leaves this pose unchanged, its scene included.
    if (!Copyable(pObject))
        return *this;
    EkzObject::Copy(pObject);
    // The other pose's scene is not shared: a clone with a scene gives this pose one again.
    DestroyPoseScene();
    return *this;
}

void EkzCharacterPose::Clone(EkzScene* pScene, ECloneType pCloneType, EkzObject* pContainer, void* pSet)
{
    DestroyPoseScene();
    if (!pScene)
        return;
    EkzObject* lClone = pScene->Clone(pCloneType, pContainer, pSet);
    // The clone comes back as a plain object, so its type is checked before the cast; one that is
    // not a scene is destroyed here, as nothing else would hold it.
    if (lClone && lClone->Is<EkzScene>())
        mPoseScene = static_cast<EkzScene*>(lClone);
    else if (lClone)
        lClone->Destroy();
}

// Only a deep clone is handled here; other clone types go to the base class.
EkzObject* EkzCharacterPose::Clone(ECloneType pCloneType, EkzObject* pContainer, void* pSet) const
{
    if (pCloneType != eDeepClone)
        return EkzObject::Clone(pCloneType, pContainer, pSet);
    EkzCharacterPose* lClone = NewDeepCloneTarget(*this, pContainer);
    if (!lClone)
        return nullptr;
    // Copy must come before the scene is cloned: it ends by destroying the target's scene, which
    // here is the one left from construction, and in the other order would destroy the new clone.
    // If this pose has no scene, the result has none either.
    lClone->Copy(*this);
    lClone->Clone(mPoseScene, eDeepClone, nullptr, nullptr);
    return lClone;
}
