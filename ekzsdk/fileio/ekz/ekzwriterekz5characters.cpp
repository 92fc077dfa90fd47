// The version-5 blocks of characters: their links slot by slot, solver parameters and control
// sets, the "Constraints" block that repeats them, the bind and rest poses, and the character
// poses whose scenes are written as nested version-5 scenes into the same file.
#include "ekzsdk/fileio/ekz/ekzwriterekz5.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz5blocks.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzcharacterpose.h"
#include "ekzsdk/scene/constraint/ekzcontrolset.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

using EkzWriterEkz5Blocks::BeginBlock;
using EkzWriterEkz5Blocks::EndBlock;

namespace
{
// Highest slot version still written when the caller forces output and the slot has no link. With
// force on, an unlinked slot of version 4000 gets a LINK block and one of version 4001 does not; a
// linked slot is written whatever its version.
const int kLastForcedVersion = 4000;

// The group blocks of a character in file order; the control set writes all but the props.
struct GroupBlock
{
    const char* mName;
    EkzCharacter::EGroupId mGroup;
};
// WriteCharacter and WriteControlSet both walk this table, so moving or adding a row changes the
// character block and the control set block together.
const GroupBlock kGroupBlocks[] = {
    {"BASE", EkzCharacter::eGroupBase},         {"AUXILIARY", EkzCharacter::eGroupAuxiliary},
    {"SPINE", EkzCharacter::eGroupSpine},       {"NECK", EkzCharacter::eGroupNeck},
    {"ROLL", EkzCharacter::eGroupRoll},         {"SPECIAL", EkzCharacter::eGroupSpecial},
    {"LEFTHAND", EkzCharacter::eGroupLeftHand}, {"RIGHTHAND", EkzCharacter::eGroupRightHand},
    {"LEFTFOOT", EkzCharacter::eGroupLeftFoot}, {"RIGHTFOOT", EkzCharacter::eGroupRightFoot},
    {"PROPS", EkzCharacter::eGroupProps}};

// Membership is decided by comparing scene pointers, so a node that belongs to another scene
// counts the same as no node at all. A true result also proves that the pointer is not null.
bool InScene(const EkzNode* pNode, const EkzScene& pScene)
{
    return pNode && pNode->GetScene() == &pScene;
}

// The character's link of a slot when it counts: one in the scene, or one naming a template.
bool QualifyingLink(const EkzCharacter& pCharacter, int pSlot, const EkzScene& pScene,
                    EkzCharacterLink& pLink)
{
    if (!pCharacter.GetCharacterLink(static_cast<EkzCharacter::ENodeId>(pSlot), &pLink))
        return false;
    // A template name alone is enough, so after a true result pLink.mNode may still be null and
    // callers have to test it before they use it.
    return InScene(pLink.mNode, pScene) || !pLink.mTemplateName.IsEmpty();
}

bool QualifyingLink(const EkzControlSet& pControlSet, int pSlot, const EkzScene& pScene,
                    EkzControlSetLink& pLink)
{
    if (!pControlSet.GetControlSetLink(static_cast<EkzCharacter::ENodeId>(pSlot), &pLink))
        return false;
    return InScene(pLink.mNode, pScene) || !pLink.mTemplateName.IsEmpty();
}

// A solver parameter's number: its value as the property's type holds it, one component of a
// vector, 0 for any other type.
double PropertyNumber(const EkzProperty& pProperty, int pComponent)
{
    // Each case reads into a variable of the matching C++ type and only then widens to double. The
    // starting values stand if the read leaves the variable alone.
    switch (pProperty.GetPropertyDataType().GetType())
    {
    case eEkzInt:
    case eEkzEnum:
    {
        int lValue = 0;
        pProperty.Get(&lValue, eEkzInt);
        return lValue;
    }
    case eEkzBool:
    {
        bool lValue = false;
        pProperty.Get(&lValue, eEkzBool);
        return lValue ? 1.0 : 0.0;
    }
    case eEkzDouble:
    {
        double lValue = 0.0;
        pProperty.Get(&lValue, eEkzDouble);
        return lValue;
    }
    case eEkzDouble3:
    {
        EkzDouble3 lValue;
        pProperty.Get(&lValue, eEkzDouble3);
        // For a value of (10, 20, 30), component 1 gives 20, while component 3 or -1 gives 0
        // instead of reading outside the vector.
        return pComponent >= 0 && pComponent < 3 ? lValue[pComponent] : 0.0;
    }
    default:
        return 0.0;
    }
}

// Reduces the property that switches a solver parameter to the integer of the MODE field: 0 or 1
// for a bool, the stored value for an enum. Unlike in PropertyNumber, a plain int or double
// property gives 0 here.
int PropertyMode(const EkzProperty& pProperty)
{
    const EEkzType lType = pProperty.GetPropertyDataType().GetType();
    if (lType == eEkzBool)
    {
        bool lValue = false;
        pProperty.Get(&lValue, eEkzBool);
        return lValue ? 1 : 0;
    }
    if (lType == eEkzEnum)
    {
        int lValue = 0;
        pProperty.Get(&lValue, eEkzInt);
        return lValue;
    }
    return 0;
}

// The options a nested pose scene is written without, saved on entry and set back on exit.
class NestedPoseOptions
{
public:
    // Null settings are allowed and turn both the constructor and the destructor into no-ops.
    explicit NestedPoseOptions(EkzIOSettings* pSettings) : mSettings(pSettings)
    {
        if (!mSettings)
            return;
        for (int i = 0; i < kCount; ++i)
        {
            // The old value has to be read before the option is cleared. An option that the
            // settings do not hold is saved as the default passed here, false.
            mSaved[i] = mSettings->GetBoolProp(Name(i).Buffer(), false);
            mSettings->SetBoolProp(Name(i).Buffer(), false);
        }
    }
    // Restoring in the destructor also covers an exception leaving the nested export, so the outer
    // write goes on with the options it started with.
    ~NestedPoseOptions()
    {
        if (!mSettings)
            return;
        for (int i = 0; i < kCount; ++i)
            mSettings->SetBoolProp(Name(i).Buffer(), mSaved[i]);
    }
    // A copy would put the saved values back a second time, perhaps after the settings had changed
    // again, so copying is ruled out.
    NestedPoseOptions(const NestedPoseOptions&) = delete;
    NestedPoseOptions& operator=(const NestedPoseOptions&) = delete;

private:
    // Sizes both the name table and the saved values. It has to grow with the table: a larger
    // count without a new name would leave a null entry for Name to append.
    static const int kCount = 9;
    static EkzString Name(int pIndex)
    {
        static const char* const kNames[kCount] = {"Model", "Material",  "Texture",         "Shape",   "Gobo",
                                                   "Pivot", "Animation", "Global_Settings", "EMBEDDED"};
        // Builds the full option path; index 0 gives "Export|AdvOptGrp|Ekz|Model".
        return EkzString("Export|AdvOptGrp|Ekz|") + kNames[pIndex];
    }
    // Borrowed from the writer and never deleted here, so the settings must outlive this object.
    EkzIOSettings* mSettings;
    bool mSaved[kCount] = {};
};
} // namespace

void EkzWriterEkz5::WriteCharacter(EkzScene& pScene)
{
    EkzIO& lFile = *mFileObject;
    for (int i = 0; i < pScene.GetCharacterCount(); ++i)
    {
        // The block is opened before the character is looked up, so a null entry still leaves an
        // empty CHARACTER block. The number and order of blocks therefore match the scene's
        // character indices, which CHARACTERINDEX refers to.
        BeginBlock(lFile, "CHARACTER");
        WriteCharacter(pScene, i);
        EndBlock(lFile);
    }
}

// Writes the inside of one CHARACTER block; the caller opens and closes it. The links come first,
// then the solver parameters, and the control set is nested last.
void EkzWriterEkz5::WriteCharacter(EkzScene& pScene, int pIndex)
{
    EkzCharacter* lCharacter = pScene.GetCharacter(pIndex);
    if (!lCharacter)
        return;
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteB("CHARACTERIZE", true);
    lFile.FieldWriteB("LOCK_XFORM", false);
    lFile.FieldWriteB("LOCK_PICK", false);
    lFile.FieldWriteS("CONSTRAINT", lCharacter->GetNameWithNameSpacePrefix());
    const int lInput = static_cast<int>(lCharacter->GetInputType());
    lFile.FieldWriteI("INPUTOUTPUTTYPE", lInput);
    // An actor input writes neither index field. Other inputs write both, with ACTORINDEX fixed at
    // -1.
    if (lInput != EkzCharacter::eInputActor)
    {
        // Stays -1 unless the input is a character found in this scene. If the input is the
        // scene's first character, the search stops at i = 0 and CHARACTERINDEX is 0.
        int lInputIndex = -1;
        if (lInput == EkzCharacter::eInputCharacter)
            for (int i = 0; i < pScene.GetCharacterCount() && lInputIndex < 0; ++i)
                if (lCharacter->GetInputObject() && pScene.GetCharacter(i) == lCharacter->GetInputObject())
                    lInputIndex = i;
        lFile.FieldWriteI("ACTORINDEX", -1);
        lFile.FieldWriteI("CHARACTERINDEX", lInputIndex);
    }
    // These slots each get a block of their own name instead of a LINK entry inside a group. They
    // are written forced, so each block holds offsets even when nothing is linked.
    const struct
    {
        const char* mName;
        int mSlot;
    } lSlots[] = {{"REFERENCE", EkzCharacter::eReference},
                  {"LEFT_FLOOR", EkzCharacter::eLeftFloor},
                  {"RIGHT_FLOOR", EkzCharacter::eRightFloor},
                  {"LEFT_HANDFLOOR", EkzCharacter::eLeftHandFloor},
                  {"RIGHT_HANDFLOOR", EkzCharacter::eRightHandFloor}};
    for (const auto& lSlot : lSlots)
    {
        BeginBlock(lFile, lSlot.mName);
        WriteCharacterLink(*lCharacter, lSlot.mSlot, pScene, true);
        EndBlock(lFile);
    }
    for (const GroupBlock& lGroup : kGroupBlocks)
    {
        BeginBlock(lFile, lGroup.mName);
        WriteCharacterLinkGroup(*lCharacter, lGroup.mGroup, pScene, true);
        EndBlock(lFile);
    }
    BeginBlock(lFile, "FILTERSET");
    WriteFilterSet(*lCharacter);
    EndBlock(lFile);
    // Kept out of kGroupBlocks because the control set walks that table too and has no such block.
    BeginBlock(lFile, "GAMEMODEPARENT");
    WriteCharacterLinkGroup(*lCharacter, EkzCharacter::eGroupGameModeParent, pScene, true);
    EndBlock(lFile);
    BeginBlock(lFile, "KS_CONTROLSET");
    WriteControlSet(lCharacter->GetControlSet(), pScene, true);
    EndBlock(lFile);
}

// Writes the fields of one link into a block the caller has already opened. With pForce an
// unlinked slot still gets the default offsets; without it such a slot writes nothing.
void EkzWriterEkz5::WriteCharacterLink(EkzCharacter& pCharacter, int pSlot, EkzScene& pScene, bool pForce)
{
    EkzIO& lFile = *mFileObject;
    EkzCharacterLink lLink;
    // Defaults for a slot without a link: no translation, no rotation and unit scale. The fourth
    // component is never written.
    EkzVector4 lOffsets[3] = {EkzVector4(0.0, 0.0, 0.0, 1.0), EkzVector4(0.0, 0.0, 0.0, 1.0),
                              EkzVector4(1.0, 1.0, 1.0, 1.0)};
    if (QualifyingLink(pCharacter, pSlot, pScene, lLink))
    {
        // A link that qualified by its template name may have no node, and then only NAME is
        // written.
        if (lLink.mNode)
            lFile.FieldWriteS("MODEL", lLink.mNode->GetNameWithNameSpacePrefix());
        if (!lLink.mTemplateName.IsEmpty())
            lFile.FieldWriteS("NAME", lLink.mTemplateName);
        lOffsets[0] = lLink.mOffsetT;
        lOffsets[1] = lLink.mOffsetR;
        lOffsets[2] = lLink.mOffsetS;
    }
    else if (!pForce)
    {
        return;
    }
    // The order is tied to the index arithmetic below: i / 3 picks translation, rotation or scale
    // and i % 3 the axis. For i = 5 that is lOffsets[1][2], the Z rotation, under "ROFFSETZ".
    static const char* const kNames[9] = {"TOFFSETX", "TOFFSETY", "TOFFSETZ", "ROFFSETX", "ROFFSETY",
                                          "ROFFSETZ", "SOFFSETX", "SOFFSETY", "SOFFSETZ"};
    // A forced link writes the nine offsets twice, 18 fields in all, and an unforced one writes
    // them once.
    for (int lPass = 0; lPass < (pForce ? 2 : 1); ++lPass)
        for (int i = 0; i < 9; ++i)
            lFile.FieldWriteD(kNames[i], lOffsets[i / 3][i % 3]);
}

void EkzWriterEkz5::WriteCharacterLinkGroup(EkzCharacter& pCharacter, int pGroup, EkzScene& pScene,
                                            bool pForce)
{
    EkzIO& lFile = *mFileObject;
    const EkzCharacter::EGroupId lGroup = static_cast<EkzCharacter::EGroupId>(pGroup);
    for (int i = 0; i < EkzCharacter::GetCharacterGroupCount(lGroup); ++i)
    {
        // The position in the group and the slot id are different numbers: the name and version
        // are looked up by position, the link by slot id.
        const int lSlot = EkzCharacter::GetCharacterGroupElementByIndex(lGroup, i);
        const bool lOld = EkzCharacter::GetCharacterGroupVersionByIndex(lGroup, i) <= kLastForcedVersion;
        EkzCharacterLink lLink;
        const bool lLinked = QualifyingLink(pCharacter, lSlot, pScene, lLink);
        // A linked slot always passes. An unlinked one passes only when output is forced and its
        // version is old enough.
        if (!lLinked && !(pForce && lOld))
            continue;
        // The slot's name is a value of the LINK field itself and has to stand between the field
        // name and the opening of the block, so the three steps are spelled out instead of calling
        // BeginBlock.
        lFile.FieldWriteBegin("LINK");
        lFile.FieldWriteS(EkzCharacter::GetCharacterGroupNameByIndex(lGroup, i));
        lFile.FieldWriteBlockBegin();
        // An unlinked slot that got this far must be forced, or its block would stay empty. A
        // linked slot is forced only if it is also old, so a newer linked slot gets its offsets
        // once.
        WriteCharacterLink(pCharacter, lSlot, pScene, lLinked ? pForce && lOld : true);
        EndBlock(lFile);
    }
}

void EkzWriterEkz5::WriteFilterSet(EkzCharacter& pCharacter)
{
    EkzIO& lFile = *mFileObject;
    for (int i = 0; i < EkzCharacter::GetPropertyInfoCount(); ++i)
    {
        const char* lName = nullptr;
        const char* lModeName = nullptr;
        const char* lSolverName = nullptr;
        const char* lSolverModeName = nullptr;
        EkzCharacter::EPropertyUnit lUnit;
        int lComponent = 0;
        // Fills the two property names, the two solver names and the component through its
        // reference arguments. A name may still be null afterwards, so each is tested before it is
        // used.
        pCharacter.GetPropertyInfo(lName, lModeName, lUnit, lComponent, lSolverName, lSolverModeName, i);
        double lValue = 0.0;
        double lMin = 0.0;
        double lMax = 0.0;
        // A null name or a property that the character lacks ends as an invalid property, and the
        // value and limits stay 0.
        const EkzProperty lProperty = lName ? pCharacter.RootProperty.Find(lName) : EkzProperty();
        if (lProperty.IsValid())
        {
            lValue = PropertyNumber(lProperty, lComponent);
            // A limit that is not set is written as 0, so the file does not tell a missing limit
            // from one that is really 0.
            lMin = lProperty.HasMinLimit() ? lProperty.GetMinLimit() : 0.0;
            lMax = lProperty.HasMaxLimit() ? lProperty.GetMaxLimit() : 0.0;
        }
        const EkzProperty lModeProperty = lModeName ? pCharacter.RootProperty.Find(lModeName) : EkzProperty();
        const int lMode = lModeProperty.IsValid() ? PropertyMode(lModeProperty) : 0;
        // Written for each entry of the property table even when no property was found, so there
        // are as many PARAM blocks as GetPropertyInfoCount reports, in the same order.
        BeginBlock(lFile, "PARAM");
        lFile.FieldWriteS("NAME", lSolverName ? lSolverName : "");
        lFile.FieldWriteI("MODE", lMode);
        lFile.FieldWriteD("MIN", lMin);
        lFile.FieldWriteD("MAX", lMax);
        lFile.FieldWriteD("VALUE0", lValue);
        EndBlock(lFile);
    }
}

// Writes the control set into a block opened by the caller. pForce reaches only the group links;
// the reference and the effectors are written just as far as they are set.
void EkzWriterEkz5::WriteControlSet(EkzControlSet& pControlSet, EkzScene& pScene, bool pForce)
{
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteI("TYPE", static_cast<int>(pControlSet.GetType()));
    lFile.FieldWriteI("LOCK_XFORM", pControlSet.GetLockTransform() ? 1 : 0);
    lFile.FieldWriteI("LOCK_PICK", pControlSet.GetLock3DPick() ? 1 : 0);
    BeginBlock(lFile, "REFERENCE");
    WriteControlSetLink(pControlSet, EkzCharacter::eReference, pScene);
    EndBlock(lFile);
    // The control set has no props.
    for (const GroupBlock& lGroup : kGroupBlocks)
    {
        if (lGroup.mGroup == EkzCharacter::eGroupProps)
            continue;
        BeginBlock(lFile, lGroup.mName);
        WriteControlSetLinkGroup(pControlSet, lGroup.mGroup, pScene, pForce);
        EndBlock(lFile);
    }
    // Both effector blocks are always present, and effectors without a node in this scene add
    // nothing to them, so either block can be empty.
    BeginBlock(lFile, "EFFECTOR");
    for (int i = 0; i < EkzEffector::eNodeIdCount; ++i)
        WriteEffector(pControlSet, i, pScene);
    EndBlock(lFile);
    BeginBlock(lFile, "EFFECTOR_AUX1");
    for (int i = 0; i < EkzEffector::eNodeIdCount; ++i)
        WriteEffectorAux(pControlSet, i, pScene);
    EndBlock(lFile);
}

// Tests the node and the template name separately, so a link can give MODEL, NAME, both or
// neither. Unlike a character link it has no offsets, and a failed lookup leaves the caller's
// block empty.
void EkzWriterEkz5::WriteControlSetLink(EkzControlSet& pControlSet, int pSlot, EkzScene& pScene)
{
    EkzControlSetLink lLink;
    if (!pControlSet.GetControlSetLink(static_cast<EkzCharacter::ENodeId>(pSlot), &lLink))
        return;
    EkzIO& lFile = *mFileObject;
    if (InScene(lLink.mNode, pScene))
        lFile.FieldWriteS("MODEL", lLink.mNode->GetNameWithNameSpacePrefix());
    if (!lLink.mTemplateName.IsEmpty())
        lFile.FieldWriteS("NAME", lLink.mTemplateName);
}

void EkzWriterEkz5::WriteControlSetLinkGroup(EkzControlSet& pControlSet, int pGroup, EkzScene& pScene,
                                             bool pForce)
{
    EkzIO& lFile = *mFileObject;
    const EkzCharacter::EGroupId lGroup = static_cast<EkzCharacter::EGroupId>(pGroup);
    for (int i = 0; i < EkzCharacter::GetCharacterGroupCount(lGroup); ++i)
    {
        const int lSlot = EkzCharacter::GetCharacterGroupElementByIndex(lGroup, i);
        EkzControlSetLink lLink;
        const bool lLinked = QualifyingLink(pControlSet, lSlot, pScene, lLink);
        // Same rule as for the character's groups: with force on, an unlinked slot of an old
        // enough version still leaves a LINK block, here one with a name and no fields.
        if (!lLinked &&
            !(pForce && EkzCharacter::GetCharacterGroupVersionByIndex(lGroup, i) <= kLastForcedVersion))
            continue;
        lFile.FieldWriteBegin("LINK");
        lFile.FieldWriteS(EkzCharacter::GetCharacterGroupNameByIndex(lGroup, i));
        lFile.FieldWriteBlockBegin();
        WriteControlSetLink(pControlSet, lSlot, pScene);
        EndBlock(lFile);
    }
}

void EkzWriterEkz5::WriteEffector(EkzControlSet& pControlSet, int pEffector, EkzScene& pScene)
{
    const EkzEffector::ENodeId lId = static_cast<EkzEffector::ENodeId>(pEffector);
    EkzEffector lEffector;
    // The lookup has to succeed before the node is looked at, and InScene also rules out a null
    // node, which the MODEL line below relies on.
    if (!pControlSet.GetEffector(lId, &lEffector) || !InScene(lEffector.mNode, pScene))
        return;
    EkzIO& lFile = *mFileObject;
    BeginBlock(lFile, "LINK");
    lFile.FieldWriteS("NAME", EkzControlSet::GetEffectorNodeName(lId));
    lFile.FieldWriteS("MODEL", lEffector.mNode->GetNameWithNameSpacePrefix());
    lFile.FieldWriteI("SHOW", lEffector.mShow ? 1 : 0);
    lFile.FieldWriteI("TACTIVE", lEffector.mTActive ? 1 : 0);
    lFile.FieldWriteI("RACTIVE", lEffector.mRActive ? 1 : 0);
    lFile.FieldWriteI("CANDIDATE_TACTIVE", lEffector.mCandidateTActive ? 1 : 0);
    lFile.FieldWriteI("CANDIDATE_RACTIVE", lEffector.mCandidateRActive ? 1 : 0);
    EndBlock(lFile);
}

void EkzWriterEkz5::WriteEffectorAux(EkzControlSet& pControlSet, int pEffector, EkzScene& pScene)
{
    const EkzEffector::ENodeId lId = static_cast<EkzEffector::ENodeId>(pEffector);
    EkzNode* lNode = nullptr;
    // Only the first auxiliary set is asked for. The node starts as null, so an effector without
    // an auxiliary node is passed over without a block.
    if (!pControlSet.GetEffectorAux(lId, &lNode, EkzEffector::eAux1Set) || !InScene(lNode, pScene))
        return;
    EkzIO& lFile = *mFileObject;
    BeginBlock(lFile, "LINK");
    lFile.FieldWriteS("NAME", EkzControlSet::GetEffectorNodeName(lId));
    lFile.FieldWriteS("MODEL", lNode->GetNameWithNameSpacePrefix());
    EndBlock(lFile);
}

void EkzWriterEkz5::WriteConstraint(EkzScene& pScene)
{
    // Leaves the whole "Constraints" block out when the scene has no characters.
    if (pScene.GetCharacterCount() <= 0)
        return;
    EkzIO& lFile = *mFileObject;
    BeginBlock(lFile, "Constraints");
    lFile.FieldWriteD("Version", 4.0);
    lFile.FieldWriteBegin("Group");
    lFile.FieldWriteS("Constraint Group");
    lFile.FieldWriteBlockBegin();
    for (int i = 0; i < pScene.GetCharacterCount(); ++i)
    {
        EkzCharacter* lCharacter = pScene.GetCharacter(i);
        // A null entry is skipped before anything is opened, while WriteCharacter leaves an empty
        // block for it. Positions in this list need not match character indices.
        if (!lCharacter)
            continue;
        lFile.FieldWriteBegin("Constraint");
        lFile.FieldWriteS(lCharacter->GetNameWithNameSpacePrefix());
        lFile.FieldWriteBlockBegin();
        lFile.FieldWriteS("Type", "Character");
        lFile.FieldWriteB("MultiLayer", true);
        lFile.FieldWriteS("Flags", "Active");
        lFile.FieldWriteS("Description", "Character");
        EndBlock(lFile);
    }
    // Closes the group; the next call closes "Constraints". Each block opened above needs its own
    // close, or what follows in the file would nest inside it.
    EndBlock(lFile);
    EndBlock(lFile);
}

void EkzWriterEkz5::WritePose(EkzScene& pScene)
{
    EkzIO& lFile = *mFileObject;
    for (int i = 0; i < pScene.GetPoseCount(); ++i)
    {
        EkzPose* lPose = pScene.GetPose(i);
        if (!lPose)
            continue;
        lFile.FieldWriteBegin("Pose");
        lFile.FieldWriteS(lPose->GetNameWithNameSpacePrefix());
        lFile.FieldWriteBlockBegin();
        // The type depends on the bind flag alone, so any pose that is not a bind pose is written
        // as "RestPose".
        lFile.FieldWriteS("Type", lPose->IsBindPose() ? "BindPose" : "RestPose");
        WritePose(*lPose);
        EndBlock(lFile);
    }
}

void EkzWriterEkz5::WritePose(EkzPose& pPose)
{
    EkzIO& lFile = *mFileObject;
    const int lCount = pPose.GetCount();
    // The count matches the PoseNode blocks below, because the loop skips no entry, not even one
    // whose node is gone.
    lFile.FieldWriteI("NbPoseNodes", lCount);
    for (int i = 0; i < lCount; ++i)
    {
        BeginBlock(lFile, "PoseNode");
        // An entry whose node went keeps the name the pose recorded.
        EkzNode* lNode = pPose.GetNode(i);
        lFile.FieldWriteS("Node", lNode ? lNode->GetNameWithNameSpacePrefix()
                                        : EkzString(pPose.GetNodeName(i).GetCurrentName()));
        const EkzMatrix& lMatrix = pPose.GetMatrix(i);
        // One field holding 16 numbers, row by row: the four columns of row 0 first, then row 1
        // and so on.
        lFile.FieldWriteBegin("Matrix");
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                lFile.FieldWriteD(lMatrix[r][c]);
        lFile.FieldWriteEnd();
        // A bind pose gets no Local field; for a rest pose it tells for each entry whether the
        // matrix is local.
        if (!pPose.IsBindPose())
            lFile.FieldWriteB("Local", pPose.IsLocalMatrix(i));
        EndBlock(lFile);
    }
}

// The result tells whether the scene has character poses, not whether their nested scenes were
// written. A failed nested write is reported through mStatus by the overload below.
bool EkzWriterEkz5::WriteCharacterPose(EkzScene& pScene)
{
    const int lCount = pScene.GetCharacterPoseCount();
    if (lCount <= 0)
        return false;
    EkzIO& lFile = *mFileObject;
    for (int i = 0; i < lCount; ++i)
    {
        EkzCharacterPose* lPose = pScene.GetCharacterPose(i);
        if (!lPose)
            continue;
        lFile.FieldWriteBegin("Pose");
        lFile.FieldWriteS(lPose->GetNameWithNameSpacePrefix());
        lFile.FieldWriteBlockBegin();
        lFile.FieldWriteS("Type", "CharacterPose");
        BeginBlock(lFile, "PoseScene");
        WriteCharacterPose(*lPose);
        EndBlock(lFile);
        EndBlock(lFile);
    }
    return true;
}

bool EkzWriterEkz5::WriteCharacterPose(EkzCharacterPose& pPose)
{
    EkzScene* lPoseScene = pPose.GetPoseScene();
    // A pose without a scene counts as written, and its PoseScene block stays empty.
    if (!lPoseScene)
        return true;
    EkzExporter* lExporter = EkzExporter::Create(&mManager, "");
    if (!lExporter)
        return false;
    // This is the same settings object whose options are cleared below, so the clearing has to
    // last for as long as Export runs.
    lExporter->SetIOSettings(mIOSettings);
    bool lResult = false;
    {
        const NestedPoseOptions lOptions(mIOSettings);
        // The nested scene goes to the file object that is already open, so its output lands
        // inside the PoseScene block begun by the caller. The inner scope puts the options back as
        // soon as the export ends.
        lResult = lExporter->Export(lPoseScene, mFileObject);
    }
    // The outer write fails with what the nested one said.
    if (!lResult && !Failed())
    {
        // The message belongs to the nested exporter's status, so it has to be used before that
        // exporter is destroyed. An error the outer writer already holds is not overwritten.
        const char* lMessage = lExporter->GetStatus().GetErrorString();
        // Passing the message through "%s" keeps a percent sign in it from being read as a format.
        // An empty or null message is replaced by the fixed text.
        mStatus.SetCode(EkzStatus::eFailure, "%s", lMessage && *lMessage ? lMessage : "Out of disk space");
    }
    lExporter->Destroy();
    return lResult;
}
