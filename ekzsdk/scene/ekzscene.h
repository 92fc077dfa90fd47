#ifndef EKZSDK_SCENE_EKZSCENE_H
#define EKZSDK_SCENE_EKZSCENE_H

#include "ekzsdk/scene/ekzdocument.h"

class EkzAnimEvaluator;
class EkzAnimStack;
class EkzGlobalSettings;
class EkzNode;
class EkzPose;

// Completed with the documents and scenes subsystem; for now its class handle, allocator, root
// node, global settings, poses and the animation accessors that properties ask for.
class EkzScene : public EkzDocument
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // The scene's own evaluator: none until the scene makes one.
    EkzAnimEvaluator* GetAnimationEvaluator();
    // None is current until the scene keeps track of one.
    EkzAnimStack* GetCurrentAnimationStack();

    // The node "RootNode", a source of the scene; made on the first request. Null only when the
    // scene has no manager to make it with.
    EkzNode* GetRootNode();
    // The first source of the global-settings class; one named "GlobalSettings" is made when the
    // scene has none, so there always is one while the scene has a manager.
    EkzGlobalSettings& GetGlobalSettings();

    // The poses are the scene's sources of the pose class, in connection order.
    bool AddPose(EkzPose* pPose);
    int GetPoseCount() const;
    // Null outside 0 to count-1.
    EkzPose* GetPose(int pIndex) const;

protected:
    EkzScene(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    // Only compared with the scene's sources, never followed unless it is still one of them.
    EkzNode* mRootNode;
};

#endif
