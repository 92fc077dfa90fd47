// The whole-scene clone; the clone set and its manager live in utils.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/animation/ekzanimevaluator.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/internal/ekzclonesetaccess.h"

EkzObject* EkzScene::Clone(ECloneType, EkzObject* pContainer, void* pSet) const
{
    EkzManager* lManager = GetEkzManager();
    if (!lManager)
        return nullptr;
    EkzObject* lObject = lManager->CreateNewObjectFromClassId(ClassId, GetName());
    if (!lObject)
        return nullptr;
    EkzScene* lScene = static_cast<EkzScene*>(lObject);
    try
    {
        lScene->Copy(*this);
        // The clone of this root node takes its place.
        if (lScene->mRootNode)
        {
            EkzNode* lRoot = lScene->mRootNode;
            lScene->mRootNode = nullptr;
            lRoot->Destroy(false);
        }

        // The new scene has a settings object and an evaluator of its own.
        const EkzObject* lSkipped[] = {
            RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzGlobalSettings::ClassId), 0),
            mAnimationEvaluator};
        EkzObject* lRootClone = nullptr;
        if (!EkzCloneSetAccess::CloneSceneContent(this, lSkipped, 2, lScene, pSet, mRootNode, lRootClone))
        {
            lScene->Destroy(false);
            return nullptr;
        }
        // Found by identity: a user node may bear the root's name.
        if (lRootClone && lRootClone->Is<EkzNode>() && lScene->RootProperty.IsConnectedSrcObject(lRootClone))
            lScene->mRootNode = static_cast<EkzNode*>(lRootClone);
        if (pContainer)
            pContainer->RootProperty.ConnectSrcObject(lScene);
    }
    catch (...)
    {
        lScene->Destroy(false);
        throw;
    }
    return lScene;
}
