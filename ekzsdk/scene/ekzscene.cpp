#include "ekzsdk/scene/ekzscene.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/geometry/ekznode.h"

EkzClassId EkzScene::ClassId;

EkzScene::EkzScene(EkzManager& pManager, const char* pName) : EkzDocument(pManager, pName), mRootNode(nullptr)
{
}

EkzClassId EkzScene::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzScene::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzScene>(pManager, pName, pFrom);
}

EkzAnimEvaluator* EkzScene::GetAnimationEvaluator()
{
    // The scene has no evaluator of its own yet: its objects share the manager's.
    EkzManager* lManager = GetEkzManager();
    return lManager ? lManager->GetDefaultAnimationEvaluator() : nullptr;
}

EkzAnimStack* EkzScene::GetCurrentAnimationStack()
{
    return nullptr;
}

EkzNode* EkzScene::GetRootNode()
{
    // The node may have been destroyed since: it is used only while the scene still lists it.
    if (mRootNode)
    {
        const EkzCriteria lNodes = EkzCriteria::ObjectType(EkzNode::ClassId);
        const int lCount = RootProperty.GetSrcObjectCount(lNodes);
        bool lListed = false;
        for (int i = 0; i < lCount && !lListed; ++i)
            lListed = RootProperty.GetSrcObject(lNodes, i) == mRootNode;
        if (!lListed)
            mRootNode = nullptr;
    }
    if (!mRootNode)
        mRootNode = EkzNode::Create(this, "RootNode");
    return mRootNode;
}

EkzGlobalSettings& EkzScene::GetGlobalSettings()
{
    const EkzCriteria lSettings = EkzCriteria::ObjectType(EkzGlobalSettings::ClassId);
    EkzObject* lFound = RootProperty.GetSrcObject(lSettings, 0);
    if (!lFound && GetEkzManager())
        lFound =
            GetEkzManager()->CreateNewObjectFromClassId(EkzGlobalSettings::ClassId, "GlobalSettings", this);
    return *static_cast<EkzGlobalSettings*>(lFound);
}

bool EkzScene::AddPose(EkzPose* pPose)
{
    return pPose && RootProperty.ConnectSrcObject(pPose);
}

int EkzScene::GetPoseCount() const
{
    return RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzPose::ClassId));
}

EkzPose* EkzScene::GetPose(int pIndex) const
{
    if (pIndex < 0 || pIndex >= GetPoseCount())
        return nullptr;
    return static_cast<EkzPose*>(
        RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzPose::ClassId), pIndex));
}
