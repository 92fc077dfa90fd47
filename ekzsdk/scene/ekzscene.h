#ifndef EKZSDK_SCENE_EKZSCENE_H
#define EKZSDK_SCENE_EKZSCENE_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/scene/ekzdocument.h"

class EkzAnimEvaluator;
class EkzAnimStack;
class EkzGlobalCameraSettings;
class EkzGlobalLightSettings;
class EkzGlobalSettings;
class EkzNode;
class EkzPose;

// The document that holds one 3D scene. Every object of the scene is a source of its root
// property; from its construction on it holds the node "RootNode", one "GlobalSettings" object
// and its evaluator "EkzSdkSceneEvaluator" among them. It also owns its light and camera
// settings and its table of take time-warp sets.
class EkzScene : public EkzDocument
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // Through the manager's factory; null without a manager, or a container without one. The
    // container form makes the scene a source of the container.
    static EkzScene* Create(EkzManager* pManager, const char* pName);
    static EkzScene* Create(EkzObject* pContainer, const char* pName);

    // The document part, the light and camera settings, the first "GlobalSettings" object and
    // the time-warp sets (shared, not duplicated) of another scene; nothing unless Copyable.
    EkzObject& Copy(const EkzObject& pObject) override;
    // Destroys every object of the scene but the root node and the evaluator, which stay the same
    // objects, and builds the fixed content again: settings back to their defaults, a new
    // "GlobalSettings" object, no take info, no document info.
    void Clear() override;

    // The node "RootNode"; null once it has been destroyed or taken out of the scene, until the
    // next Clear makes a new one.
    EkzNode* GetRootNode();
    // The first source of the global-settings class; one named "GlobalSettings" is made when the
    // scene has none, so there always is one while the scene has a manager.
    EkzGlobalSettings& GetGlobalSettings();
    const EkzGlobalSettings& GetGlobalSettings() const;
    // Owned by the scene, which makes them in its construction.
    EkzGlobalLightSettings& GetGlobalLightSettings();
    EkzGlobalCameraSettings& GetGlobalCameraSettings();

    // The cached stack, else the source stack named by "ActiveAnimStackName" when there are
    // several, else the first source stack; null without any. The cache is dropped when its
    // stack leaves the scene.
    EkzAnimStack* GetCurrentAnimationStack();
    // A new stack resets the evaluator; "ActiveAnimStackName" is left as it is.
    void SetCurrentAnimationStack(EkzAnimStack* pAnimStack);

    // Only the pointer is kept: nothing is connected or destroyed. An evaluator that is a source
    // of the scene is forgotten when it leaves the scene; any other must outlive its use here.
    void SetAnimationEvaluator(EkzAnimEvaluator* pEvaluator);
    // Null while the scene has none (after its evaluator was destroyed, and from Destruct on).
    EkzAnimEvaluator* GetAnimationEvaluator();

    // Time-warp sets by take name, names compared without regard to case. Add never looks for a
    // set of the same name. The maps stay the scene's, shared with the scenes copied from it.
    EkzMultiMap* AddTakeTimeWarpSet(const char* pTakeName);
    EkzMultiMap* GetTakeTimeWarpSet(const char* pTakeName);

    // The poses are the scene's sources of the pose class, in connection order.
    bool AddPose(EkzPose* pPose);
    int GetPoseCount() const;
    // Null outside 0 to count-1.
    EkzPose* GetPose(int pIndex) const;

    // Forgets the members that leave the scene.
    bool ConnectNotify(const EkzConnectEvent& pEvent) override;

protected:
    EkzScene(EkzManager& pManager, const char* pName);
    ~EkzScene() override;
    void Construct(const EkzObject* pFrom) override;
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    // Disconnects or connects the root node and the evaluator without forgetting them.
    void LinkKeptObjects(bool pConnect);

    EkzNode* mRootNode;
    EkzGlobalLightSettings* mGlobalLightSettings;
    EkzGlobalCameraSettings* mGlobalCameraSettings;
    EkzAnimEvaluator* mAnimationEvaluator;
    EkzAnimStack* mCurrentAnimationStack;
    // Take name -> time-warp set record.
    EkzCharPtrSet mTakeTimeWarpSet;
    // Set while the scene itself takes its root node and evaluator out.
    bool mKeepingLinks;
};

// Drops the table's reference to each of its time-warp sets, freeing a set nobody else holds,
// and leaves the table empty.
void DecreaseTimeWarpSetReferencesAndUpdate(EkzCharPtrSet& pTimeWarpSets);

#endif
