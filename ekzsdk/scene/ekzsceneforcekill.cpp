// Forced destruction of a whole scene: what belongs only to the scene is marked, the links to
// the survivors are cut, and the marked objects die in wipe mode without undoing their links
// one by one.
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"
#include "ekzsdk/fileio/ekzgloballightsettings.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzcharacterpose.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/ekzthumbnail.h"
#include "ekzsdk/scene/geometry/ekznode.h"

namespace
{
typedef EkzMap<EkzObject*, int> CountMap;
typedef EkzSet<EkzObject*> MarkedSet;

// Destination links of the root property and of every property below it.
int DestinationTotal(const EkzObject& pObject)
{
    const EkzProperty& lRoot = pObject.RootProperty;
    int lTotal = lRoot.GetDstCount();
    for (EkzProperty lProperty = lRoot.GetFirstDescendent(); lProperty.IsValid();
         lProperty = lRoot.GetNextDescendent(lProperty))
        lTotal += lProperty.GetDstCount();
    return lTotal;
}

// The root property, then each descendant.
EkzProperty NextInWalk(const EkzObject& pObject, const EkzProperty& pProperty, bool pFirst)
{
    if (pFirst)
        return pObject.RootProperty;
    if (pProperty == pObject.RootProperty)
        return pObject.RootProperty.GetFirstDescendent();
    return pObject.RootProperty.GetNextDescendent(pProperty);
}

// The next property of the walk that has a source of its own: the marking only follows sources,
// and most properties have none.
EkzProperty NextWithSource(const EkzObject& pObject, const EkzProperty& pProperty)
{
    const EkzPropertyHandle& lRoot = pObject.RootProperty.GetPropertyHandle();
    return EkzProperty(lRoot.GetNextDescendentWithSrc(pProperty.GetPropertyHandle()));
}

// Cuts each destination link of the object, last first, whose owner is (or is not) marked; the
// owners met are added to pOwners.
void CutDestinations(EkzObject& pObject, const MarkedSet& pMarked, bool pCutMarked, EkzSet<EkzObject*>& pOwners)
{
    for (EkzProperty lProperty = NextInWalk(pObject, EkzProperty(), true); lProperty.IsValid();
         lProperty = NextInWalk(pObject, lProperty, false))
    {
        for (int i = lProperty.GetDstCount() - 1; i >= 0; --i)
        {
            if (i >= lProperty.GetDstCount())
                continue;
            const EkzProperty lDst = lProperty.GetDst(i);
            EkzObject* lOwner = lDst.GetEkzObject();
            const bool lMarked = lOwner && pMarked.Find(lOwner) != nullptr;
            if (lMarked != pCutMarked)
                continue;
            lProperty.DisconnectDst(lDst);
            if (lOwner)
                pOwners.Insert(lOwner);
        }
    }
}

// A character and the nodes of its slots point at each other besides their links, and a cut
// asked for from the node's end does not reach the character: the survivors let go of what dies.
void ForgetCharacterLinks(EkzObject& pSurvivor, const MarkedSet& pMarked)
{
    if (pSurvivor.Is<EkzNode>())
    {
        EkzNode& lNode = static_cast<EkzNode&>(pSurvivor);
        for (int i = lNode.GetCharacterLinkCount() - 1; i >= 0; --i)
        {
            EkzCharacter* lCharacter = nullptr;
            int lType = 0, lId = 0, lSubId = 0;
            if (lNode.GetCharacterLink(i, &lCharacter, &lType, &lId, &lSubId) && lCharacter &&
                pMarked.Find(lCharacter))
                lNode.RemoveCharacterLink(lCharacter, lType, lId, lSubId);
        }
    }
    else if (pSurvivor.Is<EkzCharacter>())
    {
        EkzCharacter& lCharacter = static_cast<EkzCharacter&>(pSurvivor);
        for (int i = 0; i < EkzCharacter::eNodeIdCount; ++i)
        {
            const EkzCharacter::ENodeId lId = static_cast<EkzCharacter::ENodeId>(i);
            EkzCharacterLink lLink;
            if (lCharacter.GetCharacterLink(lId, &lLink) && lLink.mNode && pMarked.Find(lLink.mNode))
            {
                lLink.mNode = nullptr;
                lCharacter.SetCharacterLink(lId, lLink, false);
            }
        }
    }
}

// Restores the wipe mode and the destruction depth however the kill ends.
class KillScope
{
public:
    explicit KillScope(EkzManager* pManager) : mManager(pManager), mWipeMode(EkzObject::GetWipeMode())
    {
        if (mManager)
            mManager->IncreaseDestroyingSceneFlag();
    }
    ~KillScope()
    {
        EkzObject::SetWipeMode(mWipeMode);
        if (mManager)
            mManager->DecreaseDestroyingSceneFlag();
    }

private:
    KillScope(const KillScope&) = delete;
    KillScope& operator=(const KillScope&) = delete;

    EkzManager* mManager;
    bool mWipeMode;
};

// Switches the wipe mode off for a nested step and back on after it, however it ends.
class WipeOff
{
public:
    WipeOff() { EkzObject::SetWipeMode(false); }
    ~WipeOff() { EkzObject::SetWipeMode(true); }

private:
    WipeOff(const WipeOff&) = delete;
    WipeOff& operator=(const WipeOff&) = delete;
};
} // namespace

void EkzMarkObject(EkzObject* pObject, EkzMap<EkzObject*, int>& pCountMap, EkzSet<EkzObject*>& pMarkedSet,
                   EkzArray<EkzObject*>& pMarkedArray)
{
    // The walk a recursion would make, on a stack of its own: chains of sources can be as long
    // as the scene is large.
    struct Frame
    {
        EkzObject* mObject;
        EkzProperty mProperty;
        int mSource;
    };
    EkzArray<Frame> lStack;
    auto lEnter = [&](EkzObject* lObject) {
        pCountMap.Remove(lObject);
        if (!pMarkedSet.Insert(lObject).mSecond)
            return;
        pMarkedArray.Add(lObject);
        lStack.Add(Frame{lObject, lObject->RootProperty, 0});
    };
    if (!pObject)
        return;
    lEnter(pObject);
    while (lStack.GetCount() > 0)
    {
        Frame& lTop = lStack[lStack.GetCount() - 1];
        if (!lTop.mProperty.IsValid())
        {
            lStack.RemoveLast();
            continue;
        }
        if (lTop.mSource >= lTop.mProperty.GetSrcCount())
        {
            lTop.mProperty = NextWithSource(*lTop.mObject, lTop.mProperty);
            lTop.mSource = 0;
            continue;
        }
        EkzObject* lOwner = lTop.mProperty.GetSrc(lTop.mSource++).GetEkzObject();
        if (!lOwner || pMarkedSet.Find(lOwner))
            continue;
        CountMap::RecordType* lEntry = pCountMap.Find(lOwner);
        if (!lEntry)
            lEntry = pCountMap.Insert(lOwner, DestinationTotal(*lOwner)).mFirst;
        if (--lEntry->GetValue() <= 0)
            lEnter(lOwner);
    }
}

void EkzCleanUpConnectionsAtDestructionBoundary(EkzScene* pScene, EkzArray<EkzObject*>& pMarkedArray)
{
    if (!pScene)
        return;
    CountMap lCounts;
    MarkedSet lMarked;
    EkzArray<EkzObject*> lRoots;
    lRoots.Add(pScene);
    pScene->RootProperty.AppendSrcObjects(EkzCriteria::ObjectType(EkzObject::ClassId), lRoots);
    for (int i = 0; i < lRoots.GetCount(); ++i)
        EkzMarkObject(lRoots[i], lCounts, lMarked, pMarkedArray);

    // What the scene's objects give to survivors, and what survivors give to them.
    EkzSet<EkzObject*> lTouched;
    for (int i = 0; i < lRoots.GetCount(); ++i)
        CutDestinations(*lRoots[i], lMarked, false, lTouched);
    EkzArray<EkzObject*> lSurvivors;
    for (CountMap::RecordType* lEntry = lCounts.Minimum(); lEntry; lEntry = lEntry->Successor())
        lSurvivors.Add(lEntry->GetKey());
    EkzSet<EkzObject*> lUnused;
    for (int i = 0; i < lSurvivors.GetCount(); ++i)
    {
        CutDestinations(*lSurvivors[i], lMarked, true, lUnused);
        lTouched.Insert(lSurvivors[i]);
    }
    for (EkzSet<EkzObject*>::RecordType* lEntry = lTouched.Minimum(); lEntry; lEntry = lEntry->Successor())
        ForgetCharacterLinks(*lEntry->GetValue(), lMarked);
}

void EkzScene::ForceKill()
{
    EkzManager* lManager = GetEkzManager();
    const KillScope lScope(lManager);

    EkzDelete(mGlobalLightSettings);
    mGlobalLightSettings = nullptr;
    EkzDelete(mGlobalCameraSettings);
    mGlobalCameraSettings = nullptr;
    DecreaseTimeWarpSetReferencesAndUpdate(mTakeTimeWarpSet);
    EkzArrayDelete(mTakeInfos);
    mAnimationEvaluator = nullptr;
    mCurrentAnimationStack = nullptr;

    EkzDocumentInfo* lInfo = GetDocumentInfo();
    EkzThumbnail* lThumbnail = lInfo ? lInfo->GetSceneThumbnail() : nullptr;
    if (lThumbnail)
    {
        const EkzProperty& lRoot = lThumbnail->RootProperty;
        if (lRoot.GetSrcObjectCount() + lRoot.GetDstObjectCount() + lRoot.GetSrcPropertyCount() +
                lRoot.GetDstPropertyCount() <
            2)
            lThumbnail->Destroy(false);
    }

    SetWipeMode(true);
    EkzArray<EkzObject*> lMarked;
    EkzCleanUpConnectionsAtDestructionBoundary(this, lMarked);
    for (int i = 0; i < lMarked.GetCount(); ++i)
        lMarked[i]->WipeAllConnections();

    EkzArray<EkzDocument*> lDocuments;
    EkzArray<EkzScene*> lPoseScenes;
    for (int i = 1; i < lMarked.GetCount(); ++i)
    {
        EkzObject* lObject = lMarked[i];
        if (lObject->Is<EkzDocument>())
        {
            lDocuments.Add(static_cast<EkzDocument*>(lObject));
            continue;
        }
        if (lObject->Is<EkzCharacterPose>())
        {
            EkzScene* lPoseScene = static_cast<EkzCharacterPose*>(lObject)->GetPoseScene();
            if (lPoseScene)
                lPoseScenes.Add(lPoseScene);
        }
        if (lObject == mRootNode)
            mRootNode = nullptr;
        lObject->Destroy(false);
    }
    for (int i = 0; i < lDocuments.GetCount(); ++i)
    {
        if (lDocuments[i]->Is<EkzScene>())
        {
            const WipeOff lOff;
            static_cast<EkzScene*>(lDocuments[i])->ForceKill();
        }
        else
            lDocuments[i]->Destroy(false);
    }
    if (lPoseScenes.GetCount() > 0)
    {
        // A pose scene is no member of this scene: it goes the ordinary way.
        const WipeOff lOff;
        if (lManager)
            lManager->DecreaseDestroyingSceneFlag();
        try
        {
            for (int i = 0; i < lPoseScenes.GetCount(); ++i)
                lPoseScenes[i]->ForceKill();
        }
        catch (...)
        {
            if (lManager)
                lManager->IncreaseDestroyingSceneFlag();
            throw;
        }
        if (lManager)
            lManager->IncreaseDestroyingSceneFlag();
    }

    // The document part goes with its wiped links; the scene's own Destruct finds nothing left
    // to release.
    mRootNode = nullptr;
    Destroy(true);
}
