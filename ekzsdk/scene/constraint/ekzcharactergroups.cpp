/*
 * Answers lookups between a character's body slots and their group, index, display name and
 * version, from constant tables fixed at compile time. Two parallel arrays, one of table pointers
 * and one of row counts, are indexed by group id, and both kinds of lookup go through them.
 * Lookups by group and index are range checked in one helper; lookups by id or name scan the
 * tables in group order and take the first match. The reference slot has no row, so the functions
 * that answer for it test for it after the tables have given nothing. No state is changed here, so
 * the calls need no order.
 */
#include "ekzsdk/scene/constraint/ekzcharacter.h"

#include "ekzsdk/core/base/ekzstring.h"

namespace
{
// Each group's slots in their fixed order, one a line: the id, the display name that files and
// property names use, and the character-format version that introduced the slot.
// clang-format off
const CharacterGroupElement kGroupBase[] = {
    {EkzCharacter::eHips, "Hips", 4000},
    {EkzCharacter::eLeftHip, "LeftUpLeg", 4000},
    {EkzCharacter::eLeftKnee, "LeftLeg", 4000},
    {EkzCharacter::eLeftAnkle, "LeftFoot", 4000},
    {EkzCharacter::eRightHip, "RightUpLeg", 4000},
    {EkzCharacter::eRightKnee, "RightLeg", 4000},
    {EkzCharacter::eRightAnkle, "RightFoot", 4000},
    {EkzCharacter::eWaist, "Spine", 4000},
    {EkzCharacter::eLeftShoulder, "LeftArm", 4000},
    {EkzCharacter::eLeftElbow, "LeftForeArm", 4000},
    {EkzCharacter::eLeftWrist, "LeftHand", 4000},
    {EkzCharacter::eRightShoulder, "RightArm", 4000},
    {EkzCharacter::eRightElbow, "RightForeArm", 4000},
    {EkzCharacter::eRightWrist, "RightHand", 4000},
    {EkzCharacter::eHead, "Head", 4000},
};

// Display names do not follow the enumerator names, here and in the base group: eLeftCollar is
// shown as "LeftShoulder" while eLeftShoulder is shown as "LeftArm", and eLeftFoot is
// "LeftToeBase" while eLeftAnkle is "LeftFoot". Pair an id with its text by the row, not by
// resemblance.
const CharacterGroupElement kGroupAuxiliary[] = {
    {EkzCharacter::eLeftFoot, "LeftToeBase", 4000},
    {EkzCharacter::eRightFoot, "RightToeBase", 4000},
    {EkzCharacter::eLeftCollar, "LeftShoulder", 4000},
    {EkzCharacter::eRightCollar, "RightShoulder", 4000},
    {EkzCharacter::eNeck, "Neck", 4000},
    {EkzCharacter::eLeftHand, "LeftFingerBase", 4500},
    {EkzCharacter::eRightHand, "RightFingerBase", 4500},
    {EkzCharacter::eLeftCollarExtra, "LeftShoulderExtra", 4500},
    {EkzCharacter::eRightCollarExtra, "RightShoulderExtra", 4500},
};

// Holds the spine slots after the first: "Spine" itself is eWaist in the base group. Index 0 is
// therefore "Spine1", with id eChest (10), and the ids then jump to 29 for "Spine2", so an id
// cannot be computed from the index across the whole group.
const CharacterGroupElement kGroupSpine[] = {
    {EkzCharacter::eChest, "Spine1", 4000},
    {EkzCharacter::eSpine2, "Spine2", 4000},
    {EkzCharacter::eSpine3, "Spine3", 4000},
    {EkzCharacter::eSpine4, "Spine4", 4000},
    {EkzCharacter::eSpine5, "Spine5", 4000},
    {EkzCharacter::eSpine6, "Spine6", 4000},
    {EkzCharacter::eSpine7, "Spine7", 4000},
    {EkzCharacter::eSpine8, "Spine8", 4000},
    {EkzCharacter::eSpine9, "Spine9", 4000},
};

// The ids here are not in rising order throughout: eLeftForeArmRoll (93) stands at index 12,
// before eLeftArmRoll (92) at 13, and the right side does the same at 14 and 15. Callers address
// rows by index, so sorting them would change what an index means. From index 16 on, the leaf rows
// run in eights and id equals index plus 185: index 16 is 201 and index 55 is 240. The "Ex" suffix
// keeps the names of ids 88 to 95 apart from those of 21 to 28.
const CharacterGroupElement kGroupRoll[] = {
    {EkzCharacter::eLeftHipRoll, "LeftUpLegRoll", 4000},
    {EkzCharacter::eLeftKneeRoll, "LeftLegRoll", 4000},
    {EkzCharacter::eRightHipRoll, "RightUpLegRoll", 4000},
    {EkzCharacter::eRightKneeRoll, "RightLegRoll", 4000},
    {EkzCharacter::eLeftShoulderRoll, "LeftArmRoll", 4000},
    {EkzCharacter::eLeftElbowRoll, "LeftForeArmRoll", 4000},
    {EkzCharacter::eRightShoulderRoll, "RightArmRoll", 4000},
    {EkzCharacter::eRightElbowRoll, "RightForeArmRoll", 4000},
    {EkzCharacter::eLeftUpLegRoll, "LeftUpLegRollEx", 4600},
    {EkzCharacter::eLeftLegRoll, "LeftLegRollEx", 4600},
    {EkzCharacter::eRightUpLegRoll, "RightUpLegRollEx", 4600},
    {EkzCharacter::eRightLegRoll, "RightLegRollEx", 4600},
    {EkzCharacter::eLeftForeArmRoll, "LeftForeArmRollEx", 4600},
    {EkzCharacter::eLeftArmRoll, "LeftArmRollEx", 4600},
    {EkzCharacter::eRightForeArmRoll, "RightForeArmRollEx", 4600},
    {EkzCharacter::eRightArmRoll, "RightArmRollEx", 4600},
    {EkzCharacter::eLeafLeftHipRoll1, "LeafLeftUpLegRoll1", 2016500},
    {EkzCharacter::eLeafLeftKneeRoll1, "LeafLeftLegRoll1", 2016500},
    {EkzCharacter::eLeafRightHipRoll1, "LeafRightUpLegRoll1", 2016500},
    {EkzCharacter::eLeafRightKneeRoll1, "LeafRightLegRoll1", 2016500},
    {EkzCharacter::eLeafLeftShoulderRoll1, "LeafLeftArmRoll1", 2016500},
    {EkzCharacter::eLeafLeftElbowRoll1, "LeafLeftForeArmRoll1", 2016500},
    {EkzCharacter::eLeafRightShoulderRoll1, "LeafRightArmRoll1", 2016500},
    {EkzCharacter::eLeafRightElbowRoll1, "LeafRightForeArmRoll1", 2016500},
    {EkzCharacter::eLeafLeftHipRoll2, "LeafLeftUpLegRoll2", 2016500},
    {EkzCharacter::eLeafLeftKneeRoll2, "LeafLeftLegRoll2", 2016500},
    {EkzCharacter::eLeafRightHipRoll2, "LeafRightUpLegRoll2", 2016500},
    {EkzCharacter::eLeafRightKneeRoll2, "LeafRightLegRoll2", 2016500},
    {EkzCharacter::eLeafLeftShoulderRoll2, "LeafLeftArmRoll2", 2016500},
    {EkzCharacter::eLeafLeftElbowRoll2, "LeafLeftForeArmRoll2", 2016500},
    {EkzCharacter::eLeafRightShoulderRoll2, "LeafRightArmRoll2", 2016500},
    {EkzCharacter::eLeafRightElbowRoll2, "LeafRightForeArmRoll2", 2016500},
    {EkzCharacter::eLeafLeftHipRoll3, "LeafLeftUpLegRoll3", 2016500},
    {EkzCharacter::eLeafLeftKneeRoll3, "LeafLeftLegRoll3", 2016500},
    {EkzCharacter::eLeafRightHipRoll3, "LeafRightUpLegRoll3", 2016500},
    {EkzCharacter::eLeafRightKneeRoll3, "LeafRightLegRoll3", 2016500},
    {EkzCharacter::eLeafLeftShoulderRoll3, "LeafLeftArmRoll3", 2016500},
    {EkzCharacter::eLeafLeftElbowRoll3, "LeafLeftForeArmRoll3", 2016500},
    {EkzCharacter::eLeafRightShoulderRoll3, "LeafRightArmRoll3", 2016500},
    {EkzCharacter::eLeafRightElbowRoll3, "LeafRightForeArmRoll3", 2016500},
    {EkzCharacter::eLeafLeftHipRoll4, "LeafLeftUpLegRoll4", 2016500},
    {EkzCharacter::eLeafLeftKneeRoll4, "LeafLeftLegRoll4", 2016500},
    {EkzCharacter::eLeafRightHipRoll4, "LeafRightUpLegRoll4", 2016500},
    {EkzCharacter::eLeafRightKneeRoll4, "LeafRightLegRoll4", 2016500},
    {EkzCharacter::eLeafLeftShoulderRoll4, "LeafLeftArmRoll4", 2016500},
    {EkzCharacter::eLeafLeftElbowRoll4, "LeafLeftForeArmRoll4", 2016500},
    {EkzCharacter::eLeafRightShoulderRoll4, "LeafRightArmRoll4", 2016500},
    {EkzCharacter::eLeafRightElbowRoll4, "LeafRightForeArmRoll4", 2016500},
    {EkzCharacter::eLeafLeftHipRoll5, "LeafLeftUpLegRoll5", 2016500},
    {EkzCharacter::eLeafLeftKneeRoll5, "LeafLeftLegRoll5", 2016500},
    {EkzCharacter::eLeafRightHipRoll5, "LeafRightUpLegRoll5", 2016500},
    {EkzCharacter::eLeafRightKneeRoll5, "LeafRightLegRoll5", 2016500},
    {EkzCharacter::eLeafLeftShoulderRoll5, "LeafLeftArmRoll5", 2016500},
    {EkzCharacter::eLeafLeftElbowRoll5, "LeafLeftForeArmRoll5", 2016500},
    {EkzCharacter::eLeafRightShoulderRoll5, "LeafRightArmRoll5", 2016500},
    {EkzCharacter::eLeafRightElbowRoll5, "LeafRightForeArmRoll5", 2016500},
};

// A single slot is still kept as an array of one row, so that the pointer and count arrays can
// treat this group like the others.
const CharacterGroupElement kGroupSpecial[] = {
    {EkzCharacter::eHipsTranslation, "HipsTranslation", 4000},
};

// The first 15 rows are joints 1 to 3 of five fingers; the 4500 slots follow as a block instead of
// being sorted in beside their finger. "LeftHandThumb4" is therefore at index 16, not next to
// "LeftHandThumb3" at index 2.
const CharacterGroupElement kGroupLeftHand[] = {
    {EkzCharacter::eLeftThumbA, "LeftHandThumb1", 4000},
    {EkzCharacter::eLeftThumbB, "LeftHandThumb2", 4000},
    {EkzCharacter::eLeftThumbC, "LeftHandThumb3", 4000},
    {EkzCharacter::eLeftIndexA, "LeftHandIndex1", 4000},
    {EkzCharacter::eLeftIndexB, "LeftHandIndex2", 4000},
    {EkzCharacter::eLeftIndexC, "LeftHandIndex3", 4000},
    {EkzCharacter::eLeftMiddleA, "LeftHandMiddle1", 4000},
    {EkzCharacter::eLeftMiddleB, "LeftHandMiddle2", 4000},
    {EkzCharacter::eLeftMiddleC, "LeftHandMiddle3", 4000},
    {EkzCharacter::eLeftRingA, "LeftHandRing1", 4000},
    {EkzCharacter::eLeftRingB, "LeftHandRing2", 4000},
    {EkzCharacter::eLeftRingC, "LeftHandRing3", 4000},
    {EkzCharacter::eLeftPinkyA, "LeftHandPinky1", 4000},
    {EkzCharacter::eLeftPinkyB, "LeftHandPinky2", 4000},
    {EkzCharacter::eLeftPinkyC, "LeftHandPinky3", 4000},
    {EkzCharacter::eLeftInHandThumb, "LeftInHandThumb", 4500},
    {EkzCharacter::eLeftThumbD, "LeftHandThumb4", 4500},
    {EkzCharacter::eLeftInHandIndex, "LeftInHandIndex", 4500},
    {EkzCharacter::eLeftIndexD, "LeftHandIndex4", 4500},
    {EkzCharacter::eLeftInHandMiddle, "LeftInHandMiddle", 4500},
    {EkzCharacter::eLeftMiddleD, "LeftHandMiddle4", 4500},
    {EkzCharacter::eLeftInHandRing, "LeftInHandRing", 4500},
    {EkzCharacter::eLeftRingD, "LeftHandRing4", 4500},
    {EkzCharacter::eLeftInHandPinky, "LeftInHandPinky", 4500},
    {EkzCharacter::eLeftPinkyD, "LeftHandPinky4", 4500},
    {EkzCharacter::eLeftInHandExtraFinger, "LeftInHandExtraFinger", 4500},
    {EkzCharacter::eLeftExtraFingerA, "LeftHandExtraFinger1", 4500},
    {EkzCharacter::eLeftExtraFingerB, "LeftHandExtraFinger2", 4500},
    {EkzCharacter::eLeftExtraFingerC, "LeftHandExtraFinger3", 4500},
    {EkzCharacter::eLeftExtraFingerD, "LeftHandExtraFinger4", 4500},
};

// Mirrors the left hand row for row, so one index names the same joint on both sides, and the
// right id is the left id plus 15: index 0 gives 37 and 52, index 29 gives 123 and 138. A row
// added to one hand only, or at another place, would break that pairing.
const CharacterGroupElement kGroupRightHand[] = {
    {EkzCharacter::eRightThumbA, "RightHandThumb1", 4000},
    {EkzCharacter::eRightThumbB, "RightHandThumb2", 4000},
    {EkzCharacter::eRightThumbC, "RightHandThumb3", 4000},
    {EkzCharacter::eRightIndexA, "RightHandIndex1", 4000},
    {EkzCharacter::eRightIndexB, "RightHandIndex2", 4000},
    {EkzCharacter::eRightIndexC, "RightHandIndex3", 4000},
    {EkzCharacter::eRightMiddleA, "RightHandMiddle1", 4000},
    {EkzCharacter::eRightMiddleB, "RightHandMiddle2", 4000},
    {EkzCharacter::eRightMiddleC, "RightHandMiddle3", 4000},
    {EkzCharacter::eRightRingA, "RightHandRing1", 4000},
    {EkzCharacter::eRightRingB, "RightHandRing2", 4000},
    {EkzCharacter::eRightRingC, "RightHandRing3", 4000},
    {EkzCharacter::eRightPinkyA, "RightHandPinky1", 4000},
    {EkzCharacter::eRightPinkyB, "RightHandPinky2", 4000},
    {EkzCharacter::eRightPinkyC, "RightHandPinky3", 4000},
    {EkzCharacter::eRightInHandThumb, "RightInHandThumb", 4500},
    {EkzCharacter::eRightThumbD, "RightHandThumb4", 4500},
    {EkzCharacter::eRightInHandIndex, "RightInHandIndex", 4500},
    {EkzCharacter::eRightIndexD, "RightHandIndex4", 4500},
    {EkzCharacter::eRightInHandMiddle, "RightInHandMiddle", 4500},
    {EkzCharacter::eRightMiddleD, "RightHandMiddle4", 4500},
    {EkzCharacter::eRightInHandRing, "RightInHandRing", 4500},
    {EkzCharacter::eRightRingD, "RightHandRing4", 4500},
    {EkzCharacter::eRightInHandPinky, "RightInHandPinky", 4500},
    {EkzCharacter::eRightPinkyD, "RightHandPinky4", 4500},
    {EkzCharacter::eRightInHandExtraFinger, "RightInHandExtraFinger", 4500},
    {EkzCharacter::eRightExtraFingerA, "RightHandExtraFinger1", 4500},
    {EkzCharacter::eRightExtraFingerB, "RightHandExtraFinger2", 4500},
    {EkzCharacter::eRightExtraFingerC, "RightHandExtraFinger3", 4500},
    {EkzCharacter::eRightExtraFingerD, "RightHandExtraFinger4", 4500},
};

// These names count from 0, unlike the spine and neck names, so the index and the number in the
// name agree: index 4 is "Props4", id 75.
const CharacterGroupElement kGroupProps[] = {
    {EkzCharacter::eProps0, "Props0", 4000},
    {EkzCharacter::eProps1, "Props1", 4000},
    {EkzCharacter::eProps2, "Props2", 4000},
    {EkzCharacter::eProps3, "Props3", 4000},
    {EkzCharacter::eProps4, "Props4", 4000},
};

// These names keep the hip, knee, shoulder and elbow wording of the enumerators, where the base
// and roll groups say "UpLeg", "Leg", "Arm" and "ForeArm". The id is 76 plus the index, up to 87
// at index 11.
const CharacterGroupElement kGroupGameModeParent[] = {
    {EkzCharacter::eGameModeParentLeftHipRoll, "GameModeParentLeftHipRoll", 4000},
    {EkzCharacter::eGameModeParentLeftKnee, "GameModeParentLeftKnee", 4000},
    {EkzCharacter::eGameModeParentLeftKneeRoll, "GameModeParentLeftKneeRoll", 4000},
    {EkzCharacter::eGameModeParentRightHipRoll, "GameModeParentRightHipRoll", 4000},
    {EkzCharacter::eGameModeParentRightKnee, "GameModeParentRightKnee", 4000},
    {EkzCharacter::eGameModeParentRightKneeRoll, "GameModeParentRightKneeRoll", 4000},
    {EkzCharacter::eGameModeParentLeftShoulderRoll, "GameModeParentLeftShoulderRoll", 4000},
    {EkzCharacter::eGameModeParentLeftElbow, "GameModeParentLeftElbow", 4000},
    {EkzCharacter::eGameModeParentLeftElbowRoll, "GameModeParentLeftElbowRoll", 4000},
    {EkzCharacter::eGameModeParentRightShoulderRoll, "GameModeParentRightShoulderRoll", 4000},
    {EkzCharacter::eGameModeParentRightElbow, "GameModeParentRightElbow", 4000},
    {EkzCharacter::eGameModeParentRightElbowRoll, "GameModeParentRightElbowRoll", 4000},
};

// Only the numbered neck slots are here; plain "Neck" is eNeck in the auxiliary group and has the
// older version 4000. Index 0 is "Neck1", id 100.
const CharacterGroupElement kGroupNeck[] = {
    {EkzCharacter::eNeck1, "Neck1", 4500},
    {EkzCharacter::eNeck2, "Neck2", 4500},
    {EkzCharacter::eNeck3, "Neck3", 4500},
    {EkzCharacter::eNeck4, "Neck4", 4500},
    {EkzCharacter::eNeck5, "Neck5", 4500},
    {EkzCharacter::eNeck6, "Neck6", 4500},
    {EkzCharacter::eNeck7, "Neck7", 4500},
    {EkzCharacter::eNeck8, "Neck8", 4500},
    {EkzCharacter::eNeck9, "Neck9", 4500},
};

// Each toe takes five rows in a run, the "InFoot" slot and then joints 1 to 4, unlike the hands,
// where the fourth joints come later. The id is 139 plus the index: index 7 is "LeftFootIndex2",
// id 146.
const CharacterGroupElement kGroupLeftFoot[] = {
    {EkzCharacter::eLeftInFootThumb, "LeftInFootThumb", 4500},
    {EkzCharacter::eLeftFootThumbA, "LeftFootThumb1", 4500},
    {EkzCharacter::eLeftFootThumbB, "LeftFootThumb2", 4500},
    {EkzCharacter::eLeftFootThumbC, "LeftFootThumb3", 4500},
    {EkzCharacter::eLeftFootThumbD, "LeftFootThumb4", 4500},
    {EkzCharacter::eLeftInFootIndex, "LeftInFootIndex", 4500},
    {EkzCharacter::eLeftFootIndexA, "LeftFootIndex1", 4500},
    {EkzCharacter::eLeftFootIndexB, "LeftFootIndex2", 4500},
    {EkzCharacter::eLeftFootIndexC, "LeftFootIndex3", 4500},
    {EkzCharacter::eLeftFootIndexD, "LeftFootIndex4", 4500},
    {EkzCharacter::eLeftInFootMiddle, "LeftInFootMiddle", 4500},
    {EkzCharacter::eLeftFootMiddleA, "LeftFootMiddle1", 4500},
    {EkzCharacter::eLeftFootMiddleB, "LeftFootMiddle2", 4500},
    {EkzCharacter::eLeftFootMiddleC, "LeftFootMiddle3", 4500},
    {EkzCharacter::eLeftFootMiddleD, "LeftFootMiddle4", 4500},
    {EkzCharacter::eLeftInFootRing, "LeftInFootRing", 4500},
    {EkzCharacter::eLeftFootRingA, "LeftFootRing1", 4500},
    {EkzCharacter::eLeftFootRingB, "LeftFootRing2", 4500},
    {EkzCharacter::eLeftFootRingC, "LeftFootRing3", 4500},
    {EkzCharacter::eLeftFootRingD, "LeftFootRing4", 4500},
    {EkzCharacter::eLeftInFootPinky, "LeftInFootPinky", 4500},
    {EkzCharacter::eLeftFootPinkyA, "LeftFootPinky1", 4500},
    {EkzCharacter::eLeftFootPinkyB, "LeftFootPinky2", 4500},
    {EkzCharacter::eLeftFootPinkyC, "LeftFootPinky3", 4500},
    {EkzCharacter::eLeftFootPinkyD, "LeftFootPinky4", 4500},
    {EkzCharacter::eLeftInFootExtraFinger, "LeftInFootExtraFinger", 4500},
    {EkzCharacter::eLeftFootExtraFingerA, "LeftFootExtraFinger1", 4500},
    {EkzCharacter::eLeftFootExtraFingerB, "LeftFootExtraFinger2", 4500},
    {EkzCharacter::eLeftFootExtraFingerC, "LeftFootExtraFinger3", 4500},
    {EkzCharacter::eLeftFootExtraFingerD, "LeftFootExtraFinger4", 4500},
};

// Has the same row order as the left foot, with each id 30 higher: index 0 is 139 on the left and
// 169 here.
const CharacterGroupElement kGroupRightFoot[] = {
    {EkzCharacter::eRightInFootThumb, "RightInFootThumb", 4500},
    {EkzCharacter::eRightFootThumbA, "RightFootThumb1", 4500},
    {EkzCharacter::eRightFootThumbB, "RightFootThumb2", 4500},
    {EkzCharacter::eRightFootThumbC, "RightFootThumb3", 4500},
    {EkzCharacter::eRightFootThumbD, "RightFootThumb4", 4500},
    {EkzCharacter::eRightInFootIndex, "RightInFootIndex", 4500},
    {EkzCharacter::eRightFootIndexA, "RightFootIndex1", 4500},
    {EkzCharacter::eRightFootIndexB, "RightFootIndex2", 4500},
    {EkzCharacter::eRightFootIndexC, "RightFootIndex3", 4500},
    {EkzCharacter::eRightFootIndexD, "RightFootIndex4", 4500},
    {EkzCharacter::eRightInFootMiddle, "RightInFootMiddle", 4500},
    {EkzCharacter::eRightFootMiddleA, "RightFootMiddle1", 4500},
    {EkzCharacter::eRightFootMiddleB, "RightFootMiddle2", 4500},
    {EkzCharacter::eRightFootMiddleC, "RightFootMiddle3", 4500},
    {EkzCharacter::eRightFootMiddleD, "RightFootMiddle4", 4500},
    {EkzCharacter::eRightInFootRing, "RightInFootRing", 4500},
    {EkzCharacter::eRightFootRingA, "RightFootRing1", 4500},
    {EkzCharacter::eRightFootRingB, "RightFootRing2", 4500},
    {EkzCharacter::eRightFootRingC, "RightFootRing3", 4500},
    {EkzCharacter::eRightFootRingD, "RightFootRing4", 4500},
    {EkzCharacter::eRightInFootPinky, "RightInFootPinky", 4500},
    {EkzCharacter::eRightFootPinkyA, "RightFootPinky1", 4500},
    {EkzCharacter::eRightFootPinkyB, "RightFootPinky2", 4500},
    {EkzCharacter::eRightFootPinkyC, "RightFootPinky3", 4500},
    {EkzCharacter::eRightFootPinkyD, "RightFootPinky4", 4500},
    {EkzCharacter::eRightInFootExtraFinger, "RightInFootExtraFinger", 4500},
    {EkzCharacter::eRightFootExtraFingerA, "RightFootExtraFinger1", 4500},
    {EkzCharacter::eRightFootExtraFingerB, "RightFootExtraFinger2", 4500},
    {EkzCharacter::eRightFootExtraFingerC, "RightFootExtraFinger3", 4500},
    {EkzCharacter::eRightFootExtraFingerD, "RightFootExtraFinger4", 4500},
};

// The feet come first and the hands second; their ids lie apart, 68 and 69 for the feet, 96 and 97
// for the hands.
const CharacterGroupElement kGroupFloorContact[] = {
    {EkzCharacter::eLeftFloor, "LeftFloorContact", 4000},
    {EkzCharacter::eRightFloor, "RightFloorContact", 4000},
    {EkzCharacter::eLeftHandFloor, "LeftHandFloorContact", 4000},
    {EkzCharacter::eRightHandFloor, "RightHandFloorContact", 4000},
};

// Indexed directly by EGroupId, so the order must be that of the enumeration: entry 4 must be the
// special group because eGroupSpecial is 4. A new group needs an enumerator, an entry here and an
// entry at the same place in the count array.
const CharacterGroupElement* const kGroups[EkzCharacter::eGroupIdCount] = {
    kGroupBase,
    kGroupAuxiliary,
    kGroupSpine,
    kGroupRoll,
    kGroupSpecial,
    kGroupLeftHand,
    kGroupRightHand,
    kGroupProps,
    kGroupGameModeParent,
    kGroupNeck,
    kGroupLeftFoot,
    kGroupRightFoot,
    kGroupFloorContact,
};

// The row counts, in the same order as the table pointers; a swapped pair would let an index run
// past the end of the shorter table. They are taken from the arrays themselves, since an entry of
// kGroups is only a pointer and has lost its length. Adding a row therefore updates its count by
// itself. The counts add up to 240, which with the reference slot makes the 241 of eNodeIdCount.
const int kGroupCounts[EkzCharacter::eGroupIdCount] = {
    static_cast<int>(sizeof(kGroupBase) / sizeof(kGroupBase[0])),
    static_cast<int>(sizeof(kGroupAuxiliary) / sizeof(kGroupAuxiliary[0])),
    static_cast<int>(sizeof(kGroupSpine) / sizeof(kGroupSpine[0])),
    static_cast<int>(sizeof(kGroupRoll) / sizeof(kGroupRoll[0])),
    static_cast<int>(sizeof(kGroupSpecial) / sizeof(kGroupSpecial[0])),
    static_cast<int>(sizeof(kGroupLeftHand) / sizeof(kGroupLeftHand[0])),
    static_cast<int>(sizeof(kGroupRightHand) / sizeof(kGroupRightHand[0])),
    static_cast<int>(sizeof(kGroupProps) / sizeof(kGroupProps[0])),
    static_cast<int>(sizeof(kGroupGameModeParent) / sizeof(kGroupGameModeParent[0])),
    static_cast<int>(sizeof(kGroupNeck) / sizeof(kGroupNeck[0])),
    static_cast<int>(sizeof(kGroupLeftFoot) / sizeof(kGroupLeftFoot[0])),
    static_cast<int>(sizeof(kGroupRightFoot) / sizeof(kGroupRightFoot[0])),
    static_cast<int>(sizeof(kGroupFloorContact) / sizeof(kGroupFloorContact[0])),
};

// clang-format on

bool IsGroupId(int pGroupId)
{
    // Converting to unsigned turns a negative id into a very large number, so one comparison
    // rejects both ends: -1 fails just as 13 does, while 0 to 12 pass.
    return static_cast<unsigned int>(pGroupId) < static_cast<unsigned int>(EkzCharacter::eGroupIdCount);
}

// Null for a group outside 0 to 12 or an index outside its group.
const CharacterGroupElement* ElementAt(EkzCharacter::EGroupId pCharacterGroupId, int pIndex)
{
    // Must come before the index test, which already uses the group id to read the count array.
    if (!IsGroupId(pCharacterGroupId))
        return nullptr;
    // The same unsigned comparison covers a negative index. For the spine group with its 9 rows, 0
    // to 8 pass, while 9 and -1 give null.
    if (static_cast<unsigned int>(pIndex) >= static_cast<unsigned int>(kGroupCounts[pCharacterGroupId]))
        return nullptr;
    // Points into a constant table that lasts as long as the program, so there is nothing to
    // release.
    return &kGroups[pCharacterGroupId][pIndex];
}

// The reference slot belongs to no group.
const char* const kReferenceName = "Reference";
// Kept as a constant of its own because there is no table row to hold it.
const int kReferenceVersion = 4000;

// Scans up to 240 rows in group order. Each id stands in one row only, so the first match is the
// only one. Null is the answer for eReference as well as for values that are no slot, such as
// eNodeIdInvalid or eNodeIdCount; callers that support the reference slot must tell these apart
// themselves.
const CharacterGroupElement* FindById(EkzCharacter::ENodeId pCharacterNodeId)
{
    for (int g = 0; g < EkzCharacter::eGroupIdCount; ++g)
    {
        for (int i = 0; i < kGroupCounts[g]; ++i)
        {
            if (kGroups[g][i].mNodeId == pCharacterNodeId)
                return &kGroups[g][i];
        }
    }
    return nullptr;
}
} // namespace

// Valid indices for the other group accessors run from 0 to this count minus 1. An unknown group
// counts 0, so a loop over its elements simply does not run. The roll group, for example, gives
// 56.
int EkzCharacter::GetCharacterGroupCount(EGroupId pCharacterGroupId)
{
    return IsGroupId(pCharacterGroupId) ? kGroupCounts[pCharacterGroupId] : 0;
}

EkzCharacter::ENodeId EkzCharacter::GetCharacterGroupElementByIndex(EGroupId pCharacterGroupId, int pIndex)
{
    const CharacterGroupElement* lElement = ElementAt(pCharacterGroupId, pIndex);
    // The failure value has to be -1 and not 0, because 0 is a real slot, eHips.
    return lElement ? lElement->mNodeId : eNodeIdInvalid;
}

const char* EkzCharacter::GetCharacterGroupNameByIndex(EGroupId pCharacterGroupId, int pIndex)
{
    const CharacterGroupElement* lElement = ElementAt(pCharacterGroupId, pIndex);
    // The text is a literal owned by the table; the caller must not free it, and must expect null
    // for a bad group or index.
    return lElement ? lElement->mName : nullptr;
}

int EkzCharacter::GetCharacterGroupVersionByIndex(EGroupId pCharacterGroupId, int pIndex)
{
    const CharacterGroupElement* lElement = ElementAt(pCharacterGroupId, pIndex);
    // 0 is unambiguous as a failure value, since no row has that version.
    return lElement ? lElement->mVersion : 0;
}

// pCharacterGroupId is both input and output: with pForceGroupId it is first read as the upper
// bound, and a match then overwrites it. It does not pin the search to that one group. With the
// bound eGroupSpine, "Hips" is found and the argument becomes eGroupBase, while "Neck1", in group
// 9, is not found. A caller that reuses the variable for a further search must set the bound
// again.
bool EkzCharacter::FindCharacterGroupIndexByName(const char* pName, bool pForceGroupId,
                                                 EGroupId& pCharacterGroupId, int& pIndex)
{
    int lLastGroup = eGroupIdCount - 1;
    if (pForceGroupId)
    {
        if (pCharacterGroupId < 0)
            return false;
        // Only ever lowers the limit. A bound of 12 or more leaves it at the last group, so the
        // loop cannot read beyond the 13 tables.
        if (pCharacterGroupId < lLastGroup)
            lLastGroup = pCharacterGroupId;
    }
    // Built once before the loops, so that the name is not converted again for each row.
    const EkzString lName(pName);
    for (int g = 0; g <= lLastGroup; ++g)
    {
        for (int i = 0; i < kGroupCounts[g]; ++i)
        {
            // A null name is the empty text, and no slot has an empty name.
            if (lName.Compare(kGroups[g][i].mName) == 0)
            {
                // Overwriting the argument here cannot disturb the search, because its bound was
                // already copied into lLastGroup.
                pCharacterGroupId = static_cast<EGroupId>(g);
                pIndex = i;
                return true;
            }
        }
    }
    // "Reference" also ends here, whatever the bound, because it has no row;
    // GetCharacterNodeIdFromNodeName adds that case.
    return false;
}

// The reverse of GetCharacterGroupElementByIndex. It has its own loops because the caller needs
// the position, which the row returned by FindById does not state. For example, eLeftForeArmRoll
// gives eGroupRoll and 12, and eChest gives eGroupSpine and 0.
bool EkzCharacter::GetCharacterGroupIndexByElement(ENodeId pCharacterNodeId, EGroupId& pCharacterGroupId,
                                                   int& pIndex)
{
    for (int g = 0; g < eGroupIdCount; ++g)
    {
        for (int i = 0; i < kGroupCounts[g]; ++i)
        {
            if (kGroups[g][i].mNodeId == pCharacterNodeId)
            {
                pCharacterGroupId = static_cast<EGroupId>(g);
                pIndex = i;
                return true;
            }
        }
    }
    // The reference slot and values that are no slot both give false, with the two out-parameters
    // left as they were.
    return false;
}

// Lets a caller see which format version a slot needs without knowing its group: eLeftWrist gives
// 4000, eLeftHand 4500 and eLeftUpLegRoll 4600.
bool EkzCharacter::GetCharacterGroupVersionByElement(ENodeId pCharacterNodeId, int& pVersion)
{
    const CharacterGroupElement* lElement = FindById(pCharacterNodeId);
    if (lElement)
    {
        pVersion = lElement->mVersion;
        return true;
    }
    // Reached only when no table has the id, so this is the one real slot that still needs an
    // answer.
    if (pCharacterNodeId == eReference)
    {
        pVersion = kReferenceVersion;
        return true;
    }
    // Values such as -1 or 241 come here and pVersion keeps its old content, so a caller must test
    // the result before using it.
    return false;
}

// Gives the display name, not the enumerator's wording: eLeftAnkle yields "LeftFoot" and eWaist
// yields "Spine". Passing the result to GetCharacterNodeIdFromNodeName leads back to the same id.
bool EkzCharacter::GetCharacterNodeNameFromNodeId(ENodeId pCharacterNodeId, EkzString& pName)
{
    const CharacterGroupElement* lElement = FindById(pCharacterNodeId);
    if (lElement)
    {
        pName = lElement->mName;
        return true;
    }
    if (pCharacterNodeId == eReference)
    {
        pName = kReferenceName;
        return true;
    }
    // pName is left unchanged on failure, not emptied.
    return false;
}

// The reverse of GetCharacterNodeNameFromNodeId. It takes the display name, so "LeftShoulder"
// gives eLeftCollar (11) and not eLeftShoulder (12), whose name is "LeftArm".
bool EkzCharacter::GetCharacterNodeIdFromNodeName(const char* pName, ENodeId& pCharacterNodeId)
{
    // Ends a null name here, so the later comparison with the reference name always has a text to
    // work on.
    if (!pName)
        return false;
    EGroupId lGroup = eGroupBase;
    int lIndex = 0;
    // Without a forced group all 13 tables are searched, and the starting value of lGroup is not
    // read as a bound.
    if (FindCharacterGroupIndexByName(pName, false, lGroup, lIndex))
    {
        // The table is read without the range checks of ElementAt, because a successful search has
        // just set both values to an existing row.
        pCharacterNodeId = kGroups[lGroup][lIndex].mNodeId;
        return true;
    }
    // Tested separately because the group search cannot find this name.
    if (EkzString(kReferenceName) == pName)
    {
        pCharacterNodeId = eReference;
        return true;
    }
    // An unknown name leaves pCharacterNodeId as the caller set it; it is not set to
    // eNodeIdInvalid.
    return false;
}
