// The version-5 reader's characters of the old layout: the top-level "CHARACTER" blocks with
// their links, solver parameters and control sets, the names of unnamed characters, and the
// inputs and control-set plugs given once all are read.
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordconstraint.h"

#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzpropertyrecords.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzcontrolset.h"
#include "ekzsdk/scene/constraint/ekzcontrolsetplug.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace
{
const char* const kCharacter = "CHARACTER";
const char* const kParam = "PARAM";

// A character's input as the file gives it, applied once every character is read.
struct CharacterInput
{
    // Owned outside this list. Only non-null characters are recorded, so the second pass of
    // ReadCharacter uses the pointer without a test.
    EkzCharacter* mCharacter;
    // The file's INPUTOUTPUTTYPE number, compared with the character's input types once all blocks
    // are read; -1 matches no read value.
    int mType;
    // For a character input this is a position among the scene's characters, which may be that of
    // a block further on in the file. It stays -1 when the file gives no index.
    int mIndex;
};

// A solver parameter's value on the character property that holds it.
void SetParameter(EkzProperty& pProperty, int pIndex, double pValue)
{
    // The file stores each parameter as a double, so the property's own type decides the
    // conversion. A property of a type not listed keeps its value.
    switch (pProperty.GetPropertyDataType().GetType())
    {
    case eEkzInt:
    case eEkzEnum:
    {
        // The cast drops the fraction and does not round: 2.7 becomes 2 and -2.7 becomes -2. Enums
        // take the same path and are set through the int type.
        const int lValue = static_cast<int>(pValue);
        pProperty.Set(&lValue, eEkzInt);
        break;
    }
    case eEkzBool:
    {
        // Only a value above zero switches the property on; 0.0 and -1.0 both give false.
        const bool lValue = pValue > 0.0;
        pProperty.Set(&lValue, eEkzBool);
        break;
    }
    case eEkzDouble:
        pProperty.Set(&pValue, eEkzDouble);
        break;
    case eEkzDouble3:
    {
        EkzDouble3 lValue;
        // One parameter holds one component of the vector, so the present value is read first and
        // the other two components are written back unchanged. With (1, 2, 3), index 1 and value 9
        // the property becomes (1, 9, 3). An index outside 0 to 2 changes nothing.
        if (pIndex >= 0 && pIndex < 3 && pProperty.Get(&lValue, eEkzDouble3))
        {
            lValue[pIndex] = pValue;
            pProperty.Set(&lValue, eEkzDouble3);
        }
        break;
    }
    default:
        break;
    }
}
} // namespace

// Works in two passes. The first creates a scene character for each block and lets the other
// ReadCharacter fill it; the second makes the control-set plugs and connects the inputs. Inputs
// have to wait because an index may name a character whose block comes later. Files of version 6
// and later return at once, as these top-level blocks belong to the old layout.
void EkzReaderEkz5::ReadCharacter(EkzScene& pScene)
{
    EkzIO& lFile = mContext->File();
    if (!lFile.IsBeforeVersion6())
        return;
    std::vector<CharacterInput> lInputs;
    int lUnnamed = 0;
    const int lCount = lFile.FieldGetInstanceCount(kCharacter);
    for (int i = 0; i < lCount; ++i)
    {
        // Each begin that succeeds is paired with its end, even if the block inside does not open.
        // The same pairing holds in the readers below, and an early exit between the two would
        // leave the file positioned inside this field for the next one.
        if (!lFile.FieldReadBegin(kCharacter, i))
            continue;
        if (lFile.FieldReadBlockBegin())
        {
            EkzString lName;
            // The presence of the field decides, not its text. Characters without it are numbered
            // from the second on: the first is "Character", then come "Character1" and
            // "Character2", because the counter has already been raised when the number is taken
            // from it.
            if (lFile.FieldGetInstanceCount("CONSTRAINT") > 0)
                lName = EkzObject::StripPrefix(lFile.FieldReadC("CONSTRAINT", ""));
            else
                lName = lUnnamed++ == 0 ? EkzString("Character")
                                        : EkzString("Character") + std::to_string(lUnnamed - 1).c_str();
            const int lIndex = pScene.CreateCharacter(lName.Buffer());
            // A character that could not be created is skipped, but its block and field are still
            // closed below.
            if (EkzCharacter* lCharacter = lIndex >= 0 ? pScene.GetCharacter(lIndex) : nullptr)
            {
                // Both numbers start as -1 and are filled through references by the call that
                // follows. The record is pushed only after that, since the list keeps a copy.
                CharacterInput lInput{lCharacter, -1, -1};
                ReadCharacter(*lCharacter, lInput.mType, lInput.mIndex);
                lInputs.push_back(lInput);
            }
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
    // By now every character that could be created is in the scene, so an index can be checked
    // against the final count.
    for (CharacterInput& lInput : lInputs)
    {
        EkzCharacter& lCharacter = *lInput.mCharacter;
        EkzControlSet& lControlSet = lCharacter.GetControlSet();
        // A plug is made only for a control set whose type was read as something other than eNone.
        // Its name comes from the character: one called "Hero" gets "Hero_Ctrl".
        if (lControlSet.GetType() != EkzControlSet::eNone)
        {
            const EkzString lPlugName = EkzString(lCharacter.GetName()) + "_Ctrl";
            const int lPlug = pScene.CreateControlSetPlug(lPlugName.Buffer());
            if (EkzControlSetPlug* lCreated = lPlug >= 0 ? pScene.GetControlSetPlug(lPlug) : nullptr)
            {
                lControlSet.ToPlug(lCreated);
                lInput.mIndex = lPlug;
            }
        }
        // The stored type selects the list that the index is checked against, characters or plugs.
        // A marker-set input has no index field of its own in the file, so it depends on the plug
        // made just above. An index outside the list leaves the character's input as it was.
        if (lInput.mType == EkzCharacter::eInputCharacter && lInput.mIndex >= 0 &&
            lInput.mIndex < pScene.GetCharacterCount())
            lCharacter.SetInput(EkzCharacter::eInputCharacter, pScene.GetCharacter(lInput.mIndex));
        else if (lInput.mType == EkzCharacter::eInputMarkerSet && lInput.mIndex >= 0 &&
                 lInput.mIndex < pScene.GetControlSetPlugCount())
            lCharacter.SetInput(EkzCharacter::eInputMarkerSet, pScene.GetControlSetPlug(lInput.mIndex));
    }
}

// Reads the block at the file's current place into a character that already exists, and hands the
// input back as plain numbers because the character it names may not exist yet. The body record is
// shared by both layouts; input, filter set and control set are read only before version 6. The
// caller must have opened the block.
void EkzReaderEkz5::ReadCharacter(EkzCharacter& pCharacter, int& pInputType, int& pInputIndex)
{
    EkzIO& lFile = mContext->File();
    const bool lBefore6 = lFile.IsBeforeVersion6();
    lFile.FieldReadB("CHARACTERIZE", true);
    // Both results are reset first, so a caller reading the later layout gets "no input" whatever
    // it passed in.
    pInputType = -1;
    pInputIndex = -1;
    if (lBefore6)
    {
        lFile.FieldReadC("CONSTRAINT", "");
        // A missing field falls back to the type the character already has. Only actor and
        // character inputs carry an index, each in a field of its own; with other types the index
        // stays -1.
        pInputType = lFile.FieldReadI("INPUTOUTPUTTYPE", static_cast<int>(pCharacter.GetInputType()));
        if (pInputType == EkzCharacter::eInputActor)
            pInputIndex = lFile.FieldReadI("ACTORINDEX", -1);
        else if (pInputType == EkzCharacter::eInputCharacter)
            pInputIndex = lFile.FieldReadI("CHARACTERINDEX", -1);
    }
    // The locks, single links and groups have the later layout's form; the old one names their
    // nodes and has a game-mode parent group.
    EkzConstraintRecord::ReadCharacterBody(*mContext, pCharacter,
                                           lBefore6 ? std::function<EkzNode*(const char*)>(
                                                          [this](const char* pName) { return FindReadNode(pName); })
                                                    : nullptr);
    // The filter set and control set below are fields of the old layout, so the later one is
    // finished here.
    if (!lBefore6)
        return;
    if (lFile.FieldReadBegin("FILTERSET"))
    {
        if (lFile.FieldReadBlockBegin())
        {
            ReadFilterSet(pCharacter);
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
    // The block goes by either of two names, and "CONTROLSET" wins if both are present. With
    // neither, the begin below fails and the control set keeps its type.
    const char* lControlSet = lFile.FieldGetInstanceCount("CONTROLSET") > 0 ? "CONTROLSET" : "KS_CONTROLSET";
    if (lFile.FieldReadBegin(lControlSet))
    {
        if (lFile.FieldReadBlockBegin())
        {
            ReadControlSet(pCharacter.GetControlSet());
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
}

// Turns each solver parameter into up to two property changes: its value with limits, and its
// mode. The file's parameter name is first translated to property names, and either translation
// may be missing, so the two are looked up and applied independently. A parameter whose name has
// no translation is passed over.
void EkzReaderEkz5::ReadFilterSet(EkzCharacter& pCharacter)
{
    EkzIO& lFile = mContext->File();
    const int lCount = lFile.FieldGetInstanceCount(kParam);
    // Each parameter finds its properties by name among the character's hundreds: through the
    // page's name index, not a walk of them all.
    EkzPropertyBatch lBatch(pCharacter.RootProperty);
    for (int i = 0; i < lCount; ++i)
    {
        if (!lFile.FieldReadBegin(kParam, i))
            continue;
        if (lFile.FieldReadBlockBegin())
        {
            const EkzString lName(lFile.FieldReadC("NAME", "PARAM"));
            const int lMode = lFile.FieldReadI("MODE", 0);
            // The inner read runs first and serves as the default of the outer one. "VALUE0"
            // therefore wins when present, "VALUE" comes next, and 0.0 stands when both are
            // missing.
            const double lValue = lFile.FieldReadD("VALUE0", lFile.FieldReadD("VALUE", 0.0));
            const double lMin = lFile.FieldReadD("MIN", 0.0);
            const double lMax = lFile.FieldReadD("MAX", 0.0);
            // Both names start as null, so that a parameter the translation does not know ends in
            // the null branches below and not in a lookup by an unset pointer.
            const char* lPropertyName = nullptr;
            const char* lModeName = nullptr;
            EkzCharacter::EPropertyUnit lUnit{};
            int lComponent = 0;
            pCharacter.GetEkzCharacterPropertyFromVQSProperty(lPropertyName, lModeName, lUnit, lComponent,
                                                               lName.Buffer());
            EkzProperty lProperty = lPropertyName ? pCharacter.RootProperty.Find(lPropertyName) : EkzProperty();
            if (lProperty.IsValid())
            {
                // For a vector property lComponent says which of the three values this parameter
                // holds; the other types ignore it.
                SetParameter(lProperty, lComponent, lValue);
                lProperty.SetMinLimit(lMin);
                lProperty.SetMaxLimit(lMax);
            }
            EkzProperty lModeProperty = lModeName ? pCharacter.RootProperty.Find(lModeName) : EkzProperty();
            if (lModeProperty.IsValid())
            {
                // The mode number is read differently by type. Mode 2 turns a bool property off,
                // because only 1 counts as on, but is stored as 2 in an enum property. Properties
                // of other types are left alone.
                if (lModeProperty.GetPropertyDataType().GetType() == eEkzBool)
                {
                    const bool lOn = lMode == 1;
                    lModeProperty.Set(&lOn, eEkzBool);
                }
                else if (lModeProperty.GetPropertyDataType().GetType() == eEkzEnum)
                {
                    lModeProperty.Set(&lMode, eEkzInt);
                }
            }
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
}

// Reads type and locks, then the reference link, the grouped links, and the effectors with their
// auxiliaries. Everything missing from the file keeps the value the control set already has. The
// type set here is what the scene-level ReadCharacter later tests to decide on a plug.
void EkzReaderEkz5::ReadControlSet(EkzControlSet& pControlSet)
{
    EkzIO& lFile = mContext->File();
    const int lType = lFile.FieldReadI("TYPE", static_cast<int>(pControlSet.GetType()));
    // The cast to the enum is made only inside the range eNone to eIkOnly; other numbers leave the
    // type unchanged. A type added after eIkOnly would be refused until this test is widened.
    if (lType >= EkzControlSet::eNone && lType <= EkzControlSet::eIkOnly)
        pControlSet.SetType(static_cast<EkzControlSet::EType>(lType));
    // The locks are stored as integers. The present state is passed as the default, and any number
    // but 0 means locked.
    pControlSet.SetLockTransform(lFile.FieldReadI("LOCK_XFORM", pControlSet.GetLockTransform() ? 1 : 0) != 0);
    pControlSet.SetLock3DPick(lFile.FieldReadI("LOCK_PICK", pControlSet.GetLock3DPick() ? 1 : 0) != 0);
    if (lFile.FieldReadBegin("REFERENCE"))
    {
        if (lFile.FieldReadBlockBegin())
        {
            // The reference has a block of its own outside the groups, so its slot is given
            // directly.
            ReadControlSetLink(pControlSet, EkzCharacter::eReference);
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
    // Pairs each block name with the group whose slots it fills. Blocks missing from the file are
    // skipped one by one, so a partial control set is still read.
    const struct
    {
        const char* mField;
        EkzCharacter::EGroupId mGroup;
    } lGroups[] = {{"BASE", EkzCharacter::eGroupBase},           {"AUXILIARY", EkzCharacter::eGroupAuxiliary},
                   {"SPINE", EkzCharacter::eGroupSpine},         {"NECK", EkzCharacter::eGroupNeck},
                   {"ROLL", EkzCharacter::eGroupRoll},           {"SPECIAL", EkzCharacter::eGroupSpecial},
                   {"LEFTHAND", EkzCharacter::eGroupLeftHand},   {"RIGHTHAND", EkzCharacter::eGroupRightHand},
                   {"LEFTFOOT", EkzCharacter::eGroupLeftFoot},   {"RIGHTFOOT", EkzCharacter::eGroupRightFoot}};
    for (const auto& lGroup : lGroups)
    {
        if (!lFile.FieldReadBegin(lGroup.mField))
            continue;
        if (lFile.FieldReadBlockBegin())
        {
            // The group record supplies the slot, and the callback reads the link's fields into
            // the control set. The callback captures by reference, so it must not be kept beyond
            // this call.
            EkzConstraintRecord::ReadLinkGroup(*mContext, lGroup.mGroup, [&](EkzCharacter::ENodeId pSlot)
                                               { ReadControlSetLink(pControlSet, pSlot); });
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
    // Both blocks hold the same kind of "LINK" list, and the flag picks the method that reads each
    // entry. Main effectors come first, the auxiliary ones after them.
    const struct
    {
        const char* mField;
        bool mAux;
    } lEffectors[] = {{"EFFECTOR", false}, {"EFFECTOR_AUX1", true}};
    for (const auto& lEffector : lEffectors)
    {
        if (!lFile.FieldReadBegin(lEffector.mField))
            continue;
        if (lFile.FieldReadBlockBegin())
        {
            const int lCount = lFile.FieldGetInstanceCount("LINK");
            for (int i = 0; i < lCount; ++i)
            {
                if (!lFile.FieldReadBegin("LINK", i))
                    continue;
                if (lFile.FieldReadBlockBegin())
                {
                    if (lEffector.mAux)
                        ReadEffectorAux(pControlSet);
                    else
                        ReadEffector(pControlSet);
                    lFile.FieldReadBlockEnd();
                }
                lFile.FieldReadEnd();
            }
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
}

// Finds a node among those already in mNodes, through a name map filled on first use. Nodes must
// therefore be read before the first link asks: once the map has entries, a node added later is
// not found. A null name is looked up as the empty string, and an unknown name gives null.
EkzNode* EkzReaderEkz5::FindReadNode(const char* pName)
{
    // Built once a read: a file may name nodes in thousands of links.
    if (mNodesByName.empty())
        for (int i = 0; i < mNodes.GetCount(); ++i)
            if (mNodes[i])
                mNodesByName.emplace(mNodes[i]->GetName(), mNodes[i]);
    const auto lFound = mNodesByName.find(pName ? pName : "");
    return lFound == mNodesByName.end() ? nullptr : lFound->second;
}

// Reads one link at the file's current place, so the caller must have opened its block. The node
// is matched by name without its prefix, since the map is keyed by the nodes' own names.
void EkzReaderEkz5::ReadControlSetLink(EkzControlSet& pControlSet, EkzCharacter::ENodeId pSlot)
{
    EkzIO& lFile = mContext->File();
    EkzControlSetLink lLink;
    const EkzString lModel = EkzObject::StripPrefix(lFile.FieldReadC("MODEL", ""));
    lLink.mNode = lModel.IsEmpty() ? nullptr : FindReadNode(lModel.Buffer());
    lLink.mTemplateName = lFile.FieldReadC("NAME", "");
    // A link with a template name but no node is still kept. With neither, the slot is left as it
    // was and not overwritten by an empty link.
    if (lLink.mNode || !lLink.mTemplateName.IsEmpty())
        pControlSet.SetControlSetLink(pSlot, lLink);
}

// An effector is stored only if its name is known and its model is among the nodes read; otherwise
// the control set stays untouched.
void EkzReaderEkz5::ReadEffector(EkzControlSet& pControlSet)
{
    EkzIO& lFile = mContext->File();
    const EkzEffector::ENodeId lId = EkzControlSet::GetEffectorNodeId(lFile.FieldReadC("NAME", "Unknown"));
    if (lId == EkzEffector::eNodeIdInvalid)
        return;
    const EkzString lModel = EkzObject::StripPrefix(lFile.FieldReadC("MODEL", ""));
    EkzNode* lNode = lModel.IsEmpty() ? nullptr : FindReadNode(lModel.Buffer());
    if (!lNode)
        return;
    EkzEffector lEffector;
    // Starting from the effector already there keeps whatever the file does not mention. If only
    // "SHOW" is given, the four activity flags are written back as they were.
    pControlSet.GetEffector(lId, &lEffector);
    lEffector.mNode = lNode;
    // The table holds pointers to members, so one loop reads all the flags by the same rule: the
    // present value is the default, and any number but 0 is true. A further flag needs only a row
    // here.
    const struct
    {
        const char* mField;
        bool EkzEffector::*mFlag;
    } lFlags[] = {{"SHOW", &EkzEffector::mShow},
                  {"TACTIVE", &EkzEffector::mTActive},
                  {"RACTIVE", &EkzEffector::mRActive},
                  {"CANDIDATE_TACTIVE", &EkzEffector::mCandidateTActive},
                  {"CANDIDATE_RACTIVE", &EkzEffector::mCandidateRActive}};
    for (const auto& lFlag : lFlags)
        lEffector.*lFlag.mFlag = lFile.FieldReadI(lFlag.mField, lEffector.*lFlag.mFlag ? 1 : 0) != 0;
    pControlSet.SetEffector(lId, lEffector);
}

// An auxiliary entry carries just a node for an effector id, with no flags. An unknown id or model
// is skipped without changing the effector.
void EkzReaderEkz5::ReadEffectorAux(EkzControlSet& pControlSet)
{
    EkzIO& lFile = mContext->File();
    const EkzEffector::ENodeId lId = EkzControlSet::GetEffectorNodeId(lFile.FieldReadC("NAME", "Unknown"));
    if (lId == EkzEffector::eNodeIdInvalid)
        return;
    const EkzString lModel = EkzObject::StripPrefix(lFile.FieldReadC("MODEL", ""));
    if (EkzNode* lNode = lModel.IsEmpty() ? nullptr : FindReadNode(lModel.Buffer()))
        pControlSet.SetEffectorAux(lId, lNode, EkzEffector::eAux1Set);
}
