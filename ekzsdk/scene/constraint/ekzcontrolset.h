#ifndef EKZSDK_SCENE_CONSTRAINT_EKZCONTROLSET_H
#define EKZSDK_SCENE_CONSTRAINT_EKZCONTROLSET_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"

class EkzControlSetPlug;
class EkzNode;

// The rig node of one body slot of a control set.
class EkzControlSetLink
{
public:
    EkzControlSetLink();
    EkzControlSetLink(const EkzControlSetLink& pControlSetLink) = default;
    EkzControlSetLink& operator=(const EkzControlSetLink& pControlSetLink) = default;

    void Reset();

    EkzNode* mNode;
    // A link with a template name and no node still counts as set.
    EkzString mTemplateName;
};

// An effector of a control set: its node and its display and activation flags.
class EkzEffector
{
public:
    // The effectors; the values are stored in files.
    enum ENodeId : int
    {
        eHips = 0,
        eLeftAnkle = 1,
        eRightAnkle = 2,
        eLeftWrist = 3,
        eRightWrist = 4,
        eLeftKnee = 5,
        eRightKnee = 6,
        eLeftElbow = 7,
        eRightElbow = 8,
        eChestOrigin = 9,
        eChestEnd = 10,
        eLeftFoot = 11,
        eRightFoot = 12,
        eLeftShoulder = 13,
        eRightShoulder = 14,
        eHead = 15,
        eLeftHip = 16,
        eRightHip = 17,
        eLeftHand = 18,
        eRightHand = 19,
        eLeftHandThumb = 20,
        eLeftHandIndex = 21,
        eLeftHandMiddle = 22,
        eLeftHandRing = 23,
        eLeftHandPinky = 24,
        eLeftHandExtraFinger = 25,
        eRightHandThumb = 26,
        eRightHandIndex = 27,
        eRightHandMiddle = 28,
        eRightHandRing = 29,
        eRightHandPinky = 30,
        eRightHandExtraFinger = 31,
        eLeftFootThumb = 32,
        eLeftFootIndex = 33,
        eLeftFootMiddle = 34,
        eLeftFootRing = 35,
        eLeftFootPinky = 36,
        eLeftFootExtraFinger = 37,
        eRightFootThumb = 38,
        eRightFootIndex = 39,
        eRightFootMiddle = 40,
        eRightFootRing = 41,
        eRightFootPinky = 42,
        eRightFootExtraFinger = 43,
        eNodeIdCount = 44,
        eNodeIdInvalid = -1
    };

    // Set 0 is the effector itself, sets 1 to 14 its auxiliary effectors.
    enum ESetId : int
    {
        eDefaultSet = 0,
        eAux1Set = 1,
        eAux2Set = 2,
        eAux3Set = 3,
        eAux4Set = 4,
        eAux5Set = 5,
        eAux6Set = 6,
        eAux7Set = 7,
        eAux8Set = 8,
        eAux9Set = 9,
        eAux10Set = 10,
        eAux11Set = 11,
        eAux12Set = 12,
        eAux13Set = 13,
        eAux14Set = 14,
        eSetIdCount = 15
    };

    EkzEffector();
    EkzEffector(const EkzEffector& pEffector) = default;
    EkzEffector& operator=(const EkzEffector& pEffector) = default;

    // No node, shown, every activation flag off.
    void Reset();

    EkzNode* mNode;
    bool mShow;
    bool mTActive;
    bool mRActive;
    bool mCandidateTActive;
    bool mCandidateRActive;
};

// The control rig of a character: a node per body slot, a node and flags per effector, and up to
// 14 auxiliary nodes per effector. Every node it holds gets a back reference naming the owning
// character (kind 1 body slot, 2 effector, 3 auxiliary effector with the set id minus one); a
// control set of no character records nodes without telling them.
class EkzControlSet
{
public:
    enum EType : int
    {
        eNone = 0,
        eFkIk = 1,
        eIkOnly = 2
    };

    EkzControlSet();
    ~EkzControlSet();

    // Takes the back references off every node and empties the effectors; the type and the locks
    // go back to their defaults, the use-axis flag stays. A slot link without a node keeps its
    // template name.
    void Reset();

    void SetType(EType pType);
    EType GetType() const;
    void SetUseAxis(bool pUseAxis);
    bool GetUseAxis() const;
    void SetLockTransform(bool pLockTransform);
    bool GetLockTransform() const;
    void SetLock3DPick(bool pLock3DPick);
    bool GetLock3DPick() const;

    // False for a slot id outside 0 to 240. A link with neither node nor template name empties
    // the slot.
    bool SetControlSetLink(EkzCharacter::ENodeId pCharacterNodeId, const EkzControlSetLink& pControlSetLink);
    // False outside 0 to 240 and for a slot with neither node nor template name.
    bool GetControlSetLink(EkzCharacter::ENodeId pCharacterNodeId,
                           EkzControlSetLink* pControlSetLink = nullptr) const;

    // False for an effector id outside 0 to 43. Without a node the effector is reset, whatever
    // flags are passed.
    bool SetEffector(EkzEffector::ENodeId pEffectorNodeId, EkzEffector pEffector);
    // False outside 0 to 43 and for an effector without node.
    bool GetEffector(EkzEffector::ENodeId pEffectorNodeId, EkzEffector* pEffector = nullptr) const;

    // False for a set id outside 1 to 14 or an effector id outside 0 to 43; a null node clears the
    // auxiliary effector.
    bool SetEffectorAux(EkzEffector::ENodeId pEffectorNodeId, EkzNode* pNode = nullptr,
                        EkzEffector::ESetId pEffectorSetId = EkzEffector::eAux1Set);
    // False for a set id outside 1 to 14, an effector id outside 0 to 43 or no node stored.
    bool GetEffectorAux(EkzEffector::ENodeId pEffectorNodeId, EkzNode** pNode = nullptr,
                        EkzEffector::ESetId pEffectorSetId = EkzEffector::eAux1Set) const;

    // The stored name of an effector, null outside 0 to 43.
    static const char* GetEffectorNodeName(EkzEffector::ENodeId pEffectorNodeId);
    // Exact, case-sensitive; eNodeIdInvalid when no effector has that name.
    static EkzEffector::ENodeId GetEffectorNodeId(const char* pEffectorNodeName);

    // Rebuilds this set from the plug: type, use-axis flag, slot nodes, effector nodes and their
    // auxiliary nodes in connection order. Template names, effector flags and locks stay behind.
    void FromPlug(EkzControlSetPlug* pPlug);
    // Writes type, use-axis flag and nodes into the plug: each of its slot and effector
    // properties ends with exactly this set's nodes as sources.
    void ToPlug(EkzControlSetPlug* pPlug);

private:
    EkzControlSet(const EkzControlSet&) = delete;
    EkzControlSet& operator=(const EkzControlSet&) = delete;

    // A node being destroyed clears itself out of the tables; the character sets mCharacter.
    friend class EkzNode;
    friend class EkzCharacter;
    // Reads the flags of effectors that hold no node.
    friend class EkzControlSetTest;

    // The back references; nothing for a null node or without a character.
    void AddNodeLink(EkzNode* pNode, int pLinkKind, int pIndex, int pSubIndex);
    void RemoveNodeLink(EkzNode* pNode, int pLinkKind, int pIndex, int pSubIndex);
    // Hips, ankles and wrists start active.
    void SetDefaultActivation();

    EkzCharacter* mCharacter;
    EType mType;
    bool mUseAxis;
    bool mLockTransform;
    bool mLock3DPick;
    EkzControlSetLink mControlSetLink[EkzCharacter::eNodeIdCount];
    EkzEffector mEffector[EkzEffector::eNodeIdCount];
    EkzNode* mEffectorAux[EkzEffector::eNodeIdCount][EkzEffector::eSetIdCount - 1];
};

#endif
