#ifndef EKZSDK_SCENE_CONSTRAINT_EKZCHARACTERPOSE_H
#define EKZSDK_SCENE_CONSTRAINT_EKZCHARACTERPOSE_H

#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"

class EkzNode;
class EkzScene;

// One pose of a character: a private scene, in no document, holding the posed nodes and the
// character "PoseCharacter" whose slots are linked to them. The pose owns the scene.
class EkzCharacterPose : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // Through the manager's factory; null without a manager, or a container without one.
    static EkzCharacterPose* Create(EkzManager* pManager, const char* pName);
    static EkzCharacterPose* Create(EkzObject* pContainer, const char* pName);

    // Empties the pose scene and makes a new "PoseCharacter" in it; a pose without a scene gets a
    // new one.
    void Reset();

    // Null while the pose has no scene.
    EkzNode* GetRootNode() const;
    EkzCharacter* GetCharacter() const;
    EkzScene* GetPoseScene() const;

    // The slot's offsets as one matrix. False, the output untouched, for a slot outside 0 to 240,
    // an empty slot, or a pose without scene or character.
    bool GetOffset(EkzCharacter::ENodeId pCharacterNodeId, EkzAMatrix& pOffset) const;
    // The linked node's local values and global transform; false as GetOffset, and also for a
    // slot that has a template name but no node.
    bool GetLocalPosition(EkzCharacter::ENodeId pCharacterNodeId, EkzVector4& pLocalT, EkzVector4& pLocalR,
                          EkzVector4& pLocalS) const;
    bool GetGlobalPosition(EkzCharacter::ENodeId pCharacterNodeId, EkzAMatrix& pGlobalPosition) const;

    // Replaces the pose scene by a clone of pScene; none for a null scene.
    void Clone(EkzScene* pScene, ECloneType pCloneType = eDeepClone, EkzObject* pContainer = nullptr,
               void* pSet = nullptr);

    // The name and properties; the pose is left without a scene.
    EkzObject& Copy(const EkzObject& pObject) override;
    // A deep clone owns a clone of this pose's scene.
    EkzObject* Clone(ECloneType pCloneType = eDeepClone, EkzObject* pContainer = nullptr,
                     void* pSet = nullptr) const override;

protected:
    EkzCharacterPose(EkzManager& pManager, const char* pName);
    ~EkzCharacterPose() override;
    void Construct(const EkzObject* pFrom) override;
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    // The slot's node; null when there is none.
    EkzNode* LinkedNode(EkzCharacter::ENodeId pCharacterNodeId) const;
    // Destroys the pose scene and everything in it.
    void DestroyPoseScene();

    EkzScene* mPoseScene;
};

#endif
