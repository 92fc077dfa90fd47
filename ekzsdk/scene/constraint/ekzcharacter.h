#ifndef EKZSDK_SCENE_CONSTRAINT_EKZCHARACTER_H
#define EKZSDK_SCENE_CONSTRAINT_EKZCHARACTER_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/math/ekzmath.h"
#include "ekzsdk/core/math/ekztransforms.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/constraint/ekzcharacterproperties.inc"
#include "ekzsdk/scene/constraint/ekzconstraint.h"

class EkzControlSet;
class EkzNode;

// The link record of one body slot of a character. Copies take the slot's values only: a
// record's property handles stay its own.
class EkzCharacterLink
{
public:
    EkzCharacterLink();
    EkzCharacterLink(const EkzCharacterLink& pCharacterLink);
    EkzCharacterLink& operator=(const EkzCharacterLink& pCharacterLink);

    // Every field back to an empty slot, the link property's handle included.
    void Reset();

    // A rotation order as a link order code (the order doubled); -1 for an unknown order.
    static int FromEkzEOrder(EkzEuler::EOrder pOrder);
    // An even code 0 to 12 halved; XYZ for any other code.
    static EkzEuler::EOrder ToEkzEOrder(int pOrder);

    EkzNode* mNode;
    // A record with a template name and no node still counts as set.
    EkzString mTemplateName;
    EkzVector4 mOffsetT;
    // Euler degrees.
    EkzVector4 mOffsetR;
    EkzVector4 mOffsetS;
    EkzVector4 mParentROffset;
    bool mHasRotSpace;
    EkzLimits mRLimits;
    EkzVector4 mPreRotation;
    EkzVector4 mPostRotation;
    // A rotation order doubled.
    int mRotOrder;
    double mAxisLen;

    // The character's "%sLink" property of the slot, set by the character's construction.
    EkzProperty mPropertyLink;
    EkzProperty mPropertyOffsetT;
    EkzProperty mPropertyOffsetR;
    EkzProperty mPropertyOffsetS;
    EkzProperty mPropertyParentOffsetR;
    EkzProperty mPropertyTemplateName;
};

// A character rig: each of the 241 body slots may be played by a node of the scene, through the
// slot's record and its "%sLink" property, which are kept in step both ways. A node keeps a back
// reference (character, 0, slot id, 0) for every slot it plays, and clears itself out of the slot
// when it is destroyed first. The character owns its control set; it may take its motion from
// another character or from a control-set plug.
class EkzCharacter : public EkzConstraint
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // Through the manager's factory; null without a manager, or a container without one.
    static EkzCharacter* Create(EkzManager* pManager, const char* pName);
    static EkzCharacter* Create(EkzObject* pContainer, const char* pName);

    // The kinds of the character's enumeration properties ("Posture", "FootFloorPivot", ...).
    enum EOffAutoUser : int
    {
        eParamModeOff = 0,
        eParamModeAuto = 1,
        eParamModeUser = 2
    };
    enum EAutoUser : int
    {
        eParamModeAuto2 = 0,
        eParamModeUser2 = 1
    };
    enum EPostureMode : int
    {
        ePostureBiped = 0,
        ePostureQuadriped = 1,
        ePostureCount = 2
    };
    enum EFloorPivot : int
    {
        eFloorPivotAuto = 0,
        eFloorPivotAnkle = 1,
        eFloorPivotToes = 2,
        eFloorPivotCount = 3
    };
    enum ERollExtractionMode : int
    {
        eRelativeRollExtraction = 0,
        eAbsoluteRollExtraction = 1,
        eRollExtractionTypeCount = 2
    };
    enum EHipsTranslationMode : int
    {
        eHipsTranslationWorldRigid = 0,
        eHipsTranslationBodyRigid = 1,
        eHipsTranslationTypeCount = 2
    };
    enum EFootContactType : int
    {
        eFootTypeNormal = 0,
        eFootTypeAnkle = 1,
        eFootTypeToeBase = 2,
        eFootTypeHoof = 3,
        eFootContactModeCount = 4
    };
    enum EHandContactType : int
    {
        eHandTypeNormal = 0,
        eHandTypeWrist = 1,
        eHandTypeFingerBase = 2,
        eHandTypeHoof = 3,
        eHandContactModeCount = 4
    };
    enum EFingerContactMode : int
    {
        eFingerContactModeSticky = 0,
        eFingerContactModeSpread = 1,
        eFingerContactModeStickySpread = 2,
        eFingerContactModeCount = 3
    };
    enum EContactBehaviour : int
    {
        eContactNeverSync = 0,
        eContactSyncOnKey = 1,
        eContactAlwaysSync = 2,
        eContactBehaviorCount = 3
    };

    // The body slots; the values are stored in files.
    enum ENodeId : int
    {
        eHips = 0,
        eLeftHip = 1,
        eLeftKnee = 2,
        eLeftAnkle = 3,
        eLeftFoot = 4,
        eRightHip = 5,
        eRightKnee = 6,
        eRightAnkle = 7,
        eRightFoot = 8,
        eWaist = 9,
        eChest = 10,
        eLeftCollar = 11,
        eLeftShoulder = 12,
        eLeftElbow = 13,
        eLeftWrist = 14,
        eRightCollar = 15,
        eRightShoulder = 16,
        eRightElbow = 17,
        eRightWrist = 18,
        eNeck = 19,
        eHead = 20,
        eLeftHipRoll = 21,
        eLeftKneeRoll = 22,
        eRightHipRoll = 23,
        eRightKneeRoll = 24,
        eLeftShoulderRoll = 25,
        eLeftElbowRoll = 26,
        eRightShoulderRoll = 27,
        eRightElbowRoll = 28,
        eSpine2 = 29,
        eSpine3 = 30,
        eSpine4 = 31,
        eSpine5 = 32,
        eSpine6 = 33,
        eSpine7 = 34,
        eSpine8 = 35,
        eSpine9 = 36,
        eLeftThumbA = 37,
        eLeftThumbB = 38,
        eLeftThumbC = 39,
        eLeftIndexA = 40,
        eLeftIndexB = 41,
        eLeftIndexC = 42,
        eLeftMiddleA = 43,
        eLeftMiddleB = 44,
        eLeftMiddleC = 45,
        eLeftRingA = 46,
        eLeftRingB = 47,
        eLeftRingC = 48,
        eLeftPinkyA = 49,
        eLeftPinkyB = 50,
        eLeftPinkyC = 51,
        eRightThumbA = 52,
        eRightThumbB = 53,
        eRightThumbC = 54,
        eRightIndexA = 55,
        eRightIndexB = 56,
        eRightIndexC = 57,
        eRightMiddleA = 58,
        eRightMiddleB = 59,
        eRightMiddleC = 60,
        eRightRingA = 61,
        eRightRingB = 62,
        eRightRingC = 63,
        eRightPinkyA = 64,
        eRightPinkyB = 65,
        eRightPinkyC = 66,
        eReference = 67,
        eLeftFloor = 68,
        eRightFloor = 69,
        eHipsTranslation = 70,
        eProps0 = 71,
        eProps1 = 72,
        eProps2 = 73,
        eProps3 = 74,
        eProps4 = 75,
        eGameModeParentLeftHipRoll = 76,
        eGameModeParentLeftKnee = 77,
        eGameModeParentLeftKneeRoll = 78,
        eGameModeParentRightHipRoll = 79,
        eGameModeParentRightKnee = 80,
        eGameModeParentRightKneeRoll = 81,
        eGameModeParentLeftShoulderRoll = 82,
        eGameModeParentLeftElbow = 83,
        eGameModeParentLeftElbowRoll = 84,
        eGameModeParentRightShoulderRoll = 85,
        eGameModeParentRightElbow = 86,
        eGameModeParentRightElbowRoll = 87,
        eLeftUpLegRoll = 88,
        eLeftLegRoll = 89,
        eRightUpLegRoll = 90,
        eRightLegRoll = 91,
        eLeftArmRoll = 92,
        eLeftForeArmRoll = 93,
        eRightArmRoll = 94,
        eRightForeArmRoll = 95,
        eLeftHandFloor = 96,
        eRightHandFloor = 97,
        eLeftHand = 98,
        eRightHand = 99,
        eNeck1 = 100,
        eNeck2 = 101,
        eNeck3 = 102,
        eNeck4 = 103,
        eNeck5 = 104,
        eNeck6 = 105,
        eNeck7 = 106,
        eNeck8 = 107,
        eNeck9 = 108,
        eLeftInHandThumb = 109,
        eLeftThumbD = 110,
        eLeftInHandIndex = 111,
        eLeftIndexD = 112,
        eLeftInHandMiddle = 113,
        eLeftMiddleD = 114,
        eLeftInHandRing = 115,
        eLeftRingD = 116,
        eLeftInHandPinky = 117,
        eLeftPinkyD = 118,
        eLeftInHandExtraFinger = 119,
        eLeftExtraFingerA = 120,
        eLeftExtraFingerB = 121,
        eLeftExtraFingerC = 122,
        eLeftExtraFingerD = 123,
        eRightInHandThumb = 124,
        eRightThumbD = 125,
        eRightInHandIndex = 126,
        eRightIndexD = 127,
        eRightInHandMiddle = 128,
        eRightMiddleD = 129,
        eRightInHandRing = 130,
        eRightRingD = 131,
        eRightInHandPinky = 132,
        eRightPinkyD = 133,
        eRightInHandExtraFinger = 134,
        eRightExtraFingerA = 135,
        eRightExtraFingerB = 136,
        eRightExtraFingerC = 137,
        eRightExtraFingerD = 138,
        eLeftInFootThumb = 139,
        eLeftFootThumbA = 140,
        eLeftFootThumbB = 141,
        eLeftFootThumbC = 142,
        eLeftFootThumbD = 143,
        eLeftInFootIndex = 144,
        eLeftFootIndexA = 145,
        eLeftFootIndexB = 146,
        eLeftFootIndexC = 147,
        eLeftFootIndexD = 148,
        eLeftInFootMiddle = 149,
        eLeftFootMiddleA = 150,
        eLeftFootMiddleB = 151,
        eLeftFootMiddleC = 152,
        eLeftFootMiddleD = 153,
        eLeftInFootRing = 154,
        eLeftFootRingA = 155,
        eLeftFootRingB = 156,
        eLeftFootRingC = 157,
        eLeftFootRingD = 158,
        eLeftInFootPinky = 159,
        eLeftFootPinkyA = 160,
        eLeftFootPinkyB = 161,
        eLeftFootPinkyC = 162,
        eLeftFootPinkyD = 163,
        eLeftInFootExtraFinger = 164,
        eLeftFootExtraFingerA = 165,
        eLeftFootExtraFingerB = 166,
        eLeftFootExtraFingerC = 167,
        eLeftFootExtraFingerD = 168,
        eRightInFootThumb = 169,
        eRightFootThumbA = 170,
        eRightFootThumbB = 171,
        eRightFootThumbC = 172,
        eRightFootThumbD = 173,
        eRightInFootIndex = 174,
        eRightFootIndexA = 175,
        eRightFootIndexB = 176,
        eRightFootIndexC = 177,
        eRightFootIndexD = 178,
        eRightInFootMiddle = 179,
        eRightFootMiddleA = 180,
        eRightFootMiddleB = 181,
        eRightFootMiddleC = 182,
        eRightFootMiddleD = 183,
        eRightInFootRing = 184,
        eRightFootRingA = 185,
        eRightFootRingB = 186,
        eRightFootRingC = 187,
        eRightFootRingD = 188,
        eRightInFootPinky = 189,
        eRightFootPinkyA = 190,
        eRightFootPinkyB = 191,
        eRightFootPinkyC = 192,
        eRightFootPinkyD = 193,
        eRightInFootExtraFinger = 194,
        eRightFootExtraFingerA = 195,
        eRightFootExtraFingerB = 196,
        eRightFootExtraFingerC = 197,
        eRightFootExtraFingerD = 198,
        eLeftCollarExtra = 199,
        eRightCollarExtra = 200,
        eLeafLeftHipRoll1 = 201,
        eLeafLeftKneeRoll1 = 202,
        eLeafRightHipRoll1 = 203,
        eLeafRightKneeRoll1 = 204,
        eLeafLeftShoulderRoll1 = 205,
        eLeafLeftElbowRoll1 = 206,
        eLeafRightShoulderRoll1 = 207,
        eLeafRightElbowRoll1 = 208,
        eLeafLeftHipRoll2 = 209,
        eLeafLeftKneeRoll2 = 210,
        eLeafRightHipRoll2 = 211,
        eLeafRightKneeRoll2 = 212,
        eLeafLeftShoulderRoll2 = 213,
        eLeafLeftElbowRoll2 = 214,
        eLeafRightShoulderRoll2 = 215,
        eLeafRightElbowRoll2 = 216,
        eLeafLeftHipRoll3 = 217,
        eLeafLeftKneeRoll3 = 218,
        eLeafRightHipRoll3 = 219,
        eLeafRightKneeRoll3 = 220,
        eLeafLeftShoulderRoll3 = 221,
        eLeafLeftElbowRoll3 = 222,
        eLeafRightShoulderRoll3 = 223,
        eLeafRightElbowRoll3 = 224,
        eLeafLeftHipRoll4 = 225,
        eLeafLeftKneeRoll4 = 226,
        eLeafRightHipRoll4 = 227,
        eLeafRightKneeRoll4 = 228,
        eLeafLeftShoulderRoll4 = 229,
        eLeafLeftElbowRoll4 = 230,
        eLeafRightShoulderRoll4 = 231,
        eLeafRightElbowRoll4 = 232,
        eLeafLeftHipRoll5 = 233,
        eLeafLeftKneeRoll5 = 234,
        eLeafRightHipRoll5 = 235,
        eLeafRightKneeRoll5 = 236,
        eLeafLeftShoulderRoll5 = 237,
        eLeafLeftElbowRoll5 = 238,
        eLeafRightShoulderRoll5 = 239,
        eLeafRightElbowRoll5 = 240,
        eNodeIdCount = 241,
        eNodeIdInvalid = -1
    };

    // The slot groups of the body-slot tables; the reference slot belongs to none.
    enum EGroupId : int
    {
        eGroupBase = 0,
        eGroupAuxiliary = 1,
        eGroupSpine = 2,
        eGroupRoll = 3,
        eGroupSpecial = 4,
        eGroupLeftHand = 5,
        eGroupRightHand = 6,
        eGroupProps = 7,
        eGroupGameModeParent = 8,
        eGroupNeck = 9,
        eGroupLeftFoot = 10,
        eGroupRightFoot = 11,
        eGroupFloorContact = 12,
        eGroupIdCount = 13
    };

    // The unit of a solver parameter.
    enum EPropertyUnit : int
    {
        ePropertyNoUnit = 0,
        ePropertyPercent = 1,
        ePropertySecond = 2,
        ePropertyCentimeter = 3,
        ePropertyDegree = 4,
        ePropertyEnum = 5,
        ePropertyReal = 6
    };

    enum EInputType : int
    {
        eInputActor = 0,
        eInputCharacter = 1,
        eInputMarkerSet = 2,
        eOutputMarkerSet = 3,
        eInputStancePose = 4
    };

    // Declared for callers; no operation reports one.
    enum EErrorCode : int
    {
        eInternalError = 0,
        eErrorCount = 1
    };

    // Body-slot tables. Outside a group's range the accessors give 0, eNodeIdInvalid, null and 0.
    static int GetCharacterGroupCount(EGroupId pCharacterGroupId);
    static ENodeId GetCharacterGroupElementByIndex(EGroupId pCharacterGroupId, int pIndex);
    static const char* GetCharacterGroupNameByIndex(EGroupId pCharacterGroupId, int pIndex);
    static int GetCharacterGroupVersionByIndex(EGroupId pCharacterGroupId, int pIndex);
    // Exact, case-sensitive. With pForceGroupId only the groups up to pCharacterGroupId are
    // searched (all of them for a bound above 12, none below 0). The reference slot is not found.
    // The out-parameters are written on success only.
    static bool FindCharacterGroupIndexByName(const char* pName, bool pForceGroupId,
                                              EGroupId& pCharacterGroupId, int& pIndex);
    static bool GetCharacterGroupIndexByElement(ENodeId pCharacterNodeId, EGroupId& pCharacterGroupId,
                                                int& pIndex);
    // The reference slot answers version 4000 and name "Reference".
    static bool GetCharacterGroupVersionByElement(ENodeId pCharacterNodeId, int& pVersion);
    static bool GetCharacterNodeNameFromNodeId(ENodeId pCharacterNodeId, EkzString& pName);
    static bool GetCharacterNodeIdFromNodeName(const char* pName, ENodeId& pCharacterNodeId);

    EType GetConstraintType() const override;
    EkzStringList GetTypeFlags() const override;

    // The roll parameters of older files, kept as 100 minus the value (ekzcharacterlegacy.cpp).
    bool IsLegacy() const;
    // A double becomes 100 minus itself and a bool its negation, with the curves of every layer
    // of the character's scene; false for an invalid property.
    bool InverseProperty(EkzProperty& pProperty);
    // Records the version and puts the four roll parameters in their legacy meaning, as files
    // hold them.
    void SetValuesForLegacySave(int pVersion);
    // Brings legacy values back to the current meaning; the character is then current.
    void SetValuesFromLegacyLoad();
    // Undoes exactly the last save: its inversion and its version. Without one pending, as
    // SetValuesFromLegacyLoad.
    void RestoreValuesFromLegacySave();

    // False for an id outside 0 to 240. The node formerly in the slot loses its back reference,
    // the new one gets it; with pUpdateObjectList the slot's link property takes the new node as
    // its only source.
    bool SetCharacterLink(ENodeId pCharacterNodeId, const EkzCharacterLink& pCharacterLink,
                          bool pUpdateObjectList = true);
    // False outside 0 to 240 and for a slot with neither node nor template name; otherwise the
    // record is copied into pCharacterLink when it is given.
    bool GetCharacterLink(ENodeId pCharacterNodeId, EkzCharacterLink* pCharacterLink = nullptr) const;
    // The slot's own record; null outside 0 to 240.
    EkzCharacterLink* GetCharacterLinkPtr(ENodeId pCharacterNodeId);

    // Empties every slot and the control set, taking the back references off their nodes; the
    // initial name becomes empty. The link properties keep their connections, the records forget
    // their handles.
    void Reset();

    // A character for eInputCharacter, a control-set plug for eInputMarkerSet; anything else,
    // or a null object, changes nothing.
    void SetInput(EInputType pInputType, EkzObject* pInputObject = nullptr);
    // From the first source of "SourceObject": eInputCharacter, eInputMarkerSet, else
    // eInputStancePose.
    EInputType GetInputType() const;
    EkzObject* GetInputObject() const;

    EkzControlSet& GetControlSet();
    const EkzControlSet& GetControlSet() const;

    // Links, offsets and control set of another character, without its nodes.
    EkzObject& Copy(const EkzObject& pObject) override;
    // A deep clone also clones the control set's nodes into the container; the slots of the
    // clone have no nodes.
    EkzObject* Clone(ECloneType pCloneType = eDeepClone, EkzObject* pContainer = nullptr,
                     void* pSet = nullptr) const override;

    // A node connected to a "%sLink" property plays that slot; a plug or a character connected
    // to the character becomes its input.
    bool ConnectNotify(const EkzConnectEvent& pEvent) override;

    // The character properties that hold a solver parameter (ekzcharacterpropertybridge.cpp).
    // The out texts are the table's own; a parameter without a mode or a value property gives
    // null there. The first row of exactly that name is read; nothing is written for a name of
    // no row, a null name, or a row outside 0 to GetPropertyInfoCount() - 1.
    void GetEkzCharacterPropertyFromVQSProperty(const char*& pEkzCharacterPropertyName,
                                                const char*& pEkzCharacterPropertyModeName,
                                                EPropertyUnit& pUnit, int& pPropertyIndex,
                                                const char* pVQSPropertyName) const;
    // The solver mode name is the character's mode property name: both share it.
    void GetPropertyInfo(const char*& pEkzCharacterPropertyName, const char*& pEkzCharacterPropertyModeName,
                         EPropertyUnit& pUnit, int& pPropertyIndex, const char*& pVQSPropertyName,
                         const char*& pVQSPropertyModeName, int pPropertyInfoIndex) const;
    static int GetPropertyInfoCount();

    // One typed member per property, bound to it at construction: its object references and
    // solver parameters (ekzcharacterproperties.inc).
#define EKZ_CHARACTER_DECLARE_MEMBER(pType, pMember, pName, pDefault, pFlags) EkzPropertyT<pType> pMember;
    EKZ_CHARACTER_PROPERTIES_IN_MEMBER_ORDER(EKZ_CHARACTER_DECLARE_MEMBER)
#undef EKZ_CHARACTER_DECLARE_MEMBER

    // The character-format version of the stored solver values.
    int mVersion;

protected:
    EkzCharacter(EkzManager& pManager, const char* pName);
    ~EkzCharacter() override;
    void Construct(const EkzObject* pFrom) override;
    void ConstructProperties(bool pForceSet) override;
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    void InvertLegacyRolls();

    EkzCharacterLink mSlotLinks[eNodeIdCount];
    EkzControlSet* mControlSet;
    // Saves since the last restore or load: the restore undoes their inversions and gives the
    // version from before them back.
    int mLegacySaves;
    int mVersionBeforeSave;
};

// The number of solver properties a character has after its five object references.
int EkzCharacterSolverPropertyCount();

// Appends the display labels of the property's enumeration, in value order; one instance for each
// enumeration of the character's properties.
template <typename T> void EkzCharacterAddEnumValue(EkzPropertyT<T>& pProperty);

// One solver parameter: its name, the character properties of its mode and value (null when it
// has none), the component of the value property, and its unit.
struct EkzCharacterPropertyInfo
{
    const char* mVQSPropertyName;
    const char* mEkzCharacterPropertyModeName;
    const char* mEkzCharacterPropertyName;
    int mIndex;
    EkzCharacter::EPropertyUnit mUnit;
};

extern const EkzCharacterPropertyInfo gVQS2EkzCharacterPropertyBridge[];
extern const int gVQS2EkzCharacterPropertyBridgeSize;

// One element of a body-slot group table.
struct CharacterGroupElement
{
    EkzCharacter::ENodeId mNodeId;
    const char* mName;
    int mVersion;
};

#endif
