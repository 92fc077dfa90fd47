// The constraint, character and control-set-plug records of version-7 files, both directions.
#include "ekzsdk/fileio/ekz/internal/ekzrecordconstraint.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnotify.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordobject.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"
#include "ekzsdk/scene/constraint/ekzcontrolsetplug.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <cstring>

namespace
{
typedef EkzCharacter C;

// A parent constraint with exactly this version number has its offsets in a separate field rather
// than among its properties; see ReadLegacyParentOffsets.
const int kLegacyParentOffsetVersion = 101;
// File versions below this follow the looser rule for link names in ReadLinkGroup.
const int kFirstVersion7 = 7000;
// The newest character slot a version-6 file may name.
const int kLastVersion6Slot = 2016499;

// The single slots and the groups of a character body, in file order.
struct SlotField
{
    const char* mField;
    C::ENodeId mSlot;
};
// The reader and the writer go through the same table, so a slot added here is handled in both
// directions. The names are file text and must match in old and new files.
const SlotField kSingleSlots[] = {{"REFERENCE", C::eReference},
                                  {"LEFT_FLOOR", C::eLeftFloor},
                                  {"RIGHT_FLOOR", C::eRightFloor},
                                  {"LEFT_HANDFLOOR", C::eLeftHandFloor},
                                  {"RIGHT_HANDFLOOR", C::eRightHandFloor}};

struct GroupField
{
    const char* mField;
    C::EGroupId mGroup;
};
// Shared by reading and writing like the single slots. The game-mode parent's group is left out on
// purpose: it is read from the old layout alone and never written from this table.
const GroupField kGroups[] = {
    {"BASE", C::eGroupBase},           {"AUXILIARY", C::eGroupAuxiliary}, {"SPINE", C::eGroupSpine},
    {"NECK", C::eGroupNeck},           {"ROLL", C::eGroupRoll},           {"SPECIAL", C::eGroupSpecial},
    {"LEFTHAND", C::eGroupLeftHand},   {"RIGHTHAND", C::eGroupRightHand}, {"LEFTFOOT", C::eGroupLeftFoot},
    {"RIGHTFOOT", C::eGroupRightFoot}, {"PROPS", C::eGroupProps}};

// The four offsets of a link, each with its three fields, its default and its slot property.
struct OffsetFields
{
    const char* mFields[3];
    double mDefault;
    EkzVector4 EkzCharacterLink::*mOffset;
    EkzProperty EkzCharacterLink::*mProperty;
};
const OffsetFields kOffsets[] = {{{"TOFFSETX", "TOFFSETY", "TOFFSETZ"},
                                  0.0,
                                  &EkzCharacterLink::mOffsetT,
                                  &EkzCharacterLink::mPropertyOffsetT},
                                 {{"ROFFSETX", "ROFFSETY", "ROFFSETZ"},
                                  0.0,
                                  &EkzCharacterLink::mOffsetR,
                                  &EkzCharacterLink::mPropertyOffsetR},
                                 {{"SOFFSETX", "SOFFSETY", "SOFFSETZ"},
                                  1.0,
                                  &EkzCharacterLink::mOffsetS,
                                  &EkzCharacterLink::mPropertyOffsetS},
                                 {{"PARENTROFFSETX", "PARENTROFFSETY", "PARENTROFFSETZ"},
                                  0.0,
                                  &EkzCharacterLink::mParentROffset,
                                  &EkzCharacterLink::mPropertyParentOffsetR}};

// Indexed 0, 1, 2 for x, y, z, both when the limits are read and when they are written.
const char* const kMinEnable[3] = {"XMINENABLE", "YMINENABLE", "ZMINENABLE"};
const char* const kMaxEnable[3] = {"XMAXENABLE", "YMAXENABLE", "ZMAXENABLE"};

bool IsOf(const EkzObject* pObject, const EkzClassId& pClassId)
{
    return pObject && pObject->GetClassId().Is(pClassId);
}

// The fourth component is dropped: the slot properties hold three values.
EkzDouble3 ToDouble3(const EkzVector4& pVector)
{
    return EkzDouble3(pVector[0], pVector[1], pVector[2]);
}

// ---------------------------------------------------------------------------------------------
// Reading

} // namespace

// Fills the rotation and translation offsets of a parent constraint from the "Offset" field of the
// one legacy version. The constraint's properties must have been read already, since the targets
// are found by their names. The first matching rotation property is the one that gets values; the
// function returns after it.
void EkzConstraintRecord::ReadLegacyParentOffsets(EkzReadContext& pContext, EkzConstraint& pConstraint,
                                                  bool pAnywhere)
{
    EkzIO& lFile = pContext.File();
    if (pConstraint.GetConstraintType() != EkzConstraint::eParent ||
        lFile.FieldGetInstanceCount(EkzFields::kVersion) <= 0 ||
        lFile.FieldReadI(EkzFields::kVersion, 0) != kLegacyParentOffsetVersion)
        return;
    static const char kRotationSuffix[] = ".Offset R";
    for (EkzProperty lAt = pConstraint.RootProperty.GetFirstDescendent(); lAt.IsValid();
         lAt = pConstraint.RootProperty.GetNextDescendent(lAt))
    {
        const EkzString lName = lAt.GetName();
        const char* lFound = std::strstr(lName.Buffer(), kRotationSuffix);
        // Nine characters past the match lies the end of the suffix. "Arm.Offset R" matches either
        // way, while "Arm.Offset RX" is taken only with pAnywhere.
        if (!lFound || (!pAnywhere && lFound[sizeof(kRotationSuffix) - 1] != '\0'))
            continue;
        if (!lFile.FieldReadBegin(EkzFields::kOffset))
            return;
        // Three values an offset: one the field cannot fill is left as it is.
        const EkzString lPrefix(lName.Buffer(), static_cast<size_t>(lFound - lName.Buffer()));
        EkzProperty lTranslation = pConstraint.RootProperty.Find((lPrefix + ".Offset T").Buffer());
        // Six values when the translation property exists, otherwise three for the rotation alone.
        const int lWanted = lTranslation.IsValid() ? 6 : 3;
        if (lFile.FieldReadGetRemain() < lWanted)
            EkzRecordNotify::Warning(pContext.mManager,
                                     EkzString("Constraint '") + pConstraint.GetName() +
                                         "': its offsets are short; what is missing is skipped.");
        // The field stores rotation before translation. With four values left, the rotation takes
        // three and the loop stops at the one remaining, so a property is never set from half a
        // triple.
        for (EkzProperty* lOffset : {&lAt, &lTranslation})
        {
            if (!lOffset->IsValid() || lFile.FieldReadGetRemain() < 3)
                break;
            EkzDouble3 lValue;
            for (int c = 0; c < 3; ++c)
                lValue[c] = lFile.FieldReadD();
            lOffset->Set(&lValue, eEkzDouble3);
        }
        lFile.FieldReadEnd();
        return;
    }
}

namespace
{
// Reads the optional rotation block of a link. Its absence clears mHasRotSpace, which makes
// WriteLink leave the block out again, while the link's other rotation members keep what they
// held.
void ReadRotationSpace(EkzReadContext& pContext, EkzCharacterLink& pLink)
{
    EkzIO& lFile = pContext.File();
    if (!lFile.FieldReadBegin(EkzFields::kRotationSpace))
    {
        pLink.mHasRotSpace = false;
        return;
    }
    pLink.mHasRotSpace = true;
    if (lFile.FieldReadBlockBegin())
    {
        pContext.Read3D(EkzFields::kPre, pLink.mPreRotation.mData);
        pContext.Read3D(EkzFields::kPost, pLink.mPostRotation.mData);
        pLink.mAxisLen = lFile.FieldReadD(EkzFields::kAxisLen, 0.0);
        pLink.mRotOrder = lFile.FieldReadI(EkzFields::kRotationOrder, 0);
        EkzLimits& lLimits = pLink.mRLimits;
        lLimits.SetMinActive(lFile.FieldReadI(kMinEnable[0], 0) != 0, lFile.FieldReadI(kMinEnable[1], 0) != 0,
                             lFile.FieldReadI(kMinEnable[2], 0) != 0);
        lLimits.SetMaxActive(lFile.FieldReadI(kMaxEnable[0], 0) != 0, lFile.FieldReadI(kMaxEnable[1], 0) != 0,
                             lFile.FieldReadI(kMaxEnable[2], 0) != 0);
        if (pContext.mVersion6)
        {
            // One vector for both ends: a block without "MAX" gets the minimum as its maximum.
            EkzDouble3 lLimit(0.0, 0.0, 0.0);
            // With a minimum of (-10, 0, 0) and no maximum, both ends become (-10, 0, 0); with
            // neither, both are zero.
            pContext.Read3D(EkzFields::kMin, lLimit.mData);
            lLimits.SetMin(lLimit);
            pContext.Read3D(EkzFields::kMax, lLimit.mData);
            lLimits.SetMax(lLimit);
        }
        else
        {
            // Later files start from the limits the link already has and set an end only when its
            // field was read, so a missing end keeps its value instead of taking the other's.
            EkzDouble3 lMin = lLimits.GetMin();
            if (pContext.Read3D(EkzFields::kMin, lMin.mData))
                lLimits.SetMin(lMin);
            EkzDouble3 lMax = lLimits.GetMax();
            if (pContext.Read3D(EkzFields::kMax, lMax.mData))
                lLimits.SetMax(lMax);
        }
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
}

// The link record at the current level into the slot, whatever the slot held. With pNodeByName
// the record's "MODEL" names the slot's node.
void ReadLink(EkzReadContext& pContext, EkzCharacter& pCharacter, C::ENodeId pSlot,
              const std::function<EkzNode*(const char*)>& pNodeByName)
{
    // A slot the character has no link for is passed over, and the record's contents are then
    // ignored.
    EkzCharacterLink* lLink = pCharacter.GetCharacterLinkPtr(pSlot);
    if (!lLink)
        return;
    EkzIO& lFile = pContext.File();
    EkzNode* lNode = nullptr;
    if (pNodeByName)
    {
        // The name is looked up without its prefix. An empty one means that the slot has no node,
        // and the callback is not asked.
        const EkzString lModel = EkzObject::StripPrefix(lFile.FieldReadC("MODEL", ""));
        lNode = lModel.IsEmpty() ? nullptr : pNodeByName(lModel.Buffer());
    }
    const EkzString lName = lFile.FieldReadC(EkzFields::kLinkName, "");
    // A record without a name leaves the slot's template name as it was, in contrast to the
    // offsets below, which are overwritten in any case.
    if (!lName.IsEmpty())
    {
        lLink->mTemplateName = lName;
        if (lLink->mPropertyTemplateName.IsValid())
            lLink->mPropertyTemplateName.Set(&lName, eEkzString);
    }
    for (const OffsetFields& lOffset : kOffsets)
    {
        EkzVector4& lValue = lLink->*lOffset.mOffset;
        // Each component falls back by itself: a record with just "SOFFSETY" of 2 gives the scale
        // (1, 2, 1). The vector's fourth component is not touched.
        for (int c = 0; c < 3; ++c)
            lValue[c] = lFile.FieldReadD(lOffset.mFields[c], lOffset.mDefault);
        EkzProperty& lProperty = lLink->*lOffset.mProperty;
        // The value lives in the link and in the slot's property. WriteLink prefers the property,
        // so both have to be set or a later save would bring back the old offset.
        if (lProperty.IsValid())
        {
            const EkzDouble3 lAsDouble3 = ToDouble3(lValue);
            lProperty.Set(&lAsDouble3, eEkzDouble3);
        }
    }
    ReadRotationSpace(pContext, *lLink);
    if (lNode)
    {
        // The character tells the node and its slot property of the link.
        EkzCharacterLink lWithNode(*lLink);
        lWithNode.mNode = lNode;
        pCharacter.SetCharacterLink(pSlot, lWithNode, true);
    }
}

// The field's block holds one link record; a field that is absent or does not open is skipped.
void ReadSingleSlot(EkzReadContext& pContext, EkzCharacter& pCharacter, const SlotField& pSlot,
                    const std::function<EkzNode*(const char*)>& pNodeByName)
{
    EkzIO& lFile = pContext.File();
    if (!lFile.FieldReadBegin(pSlot.mField))
        return;
    // The field is closed whether or not its block opened, so the reader is back at the parent
    // level for the next slot.
    if (lFile.FieldReadBlockBegin())
    {
        ReadLink(pContext, pCharacter, pSlot.mSlot, pNodeByName);
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
}

// The element name of a "LINK" value: what follows its first "::".
EkzString LinkName(const char* pValue)
{
    // "Link::Hips" gives "Hips", a value without "::" is returned whole, and a null value gives an
    // empty name. Only the first separator counts, so "A::B::C" gives "B::C".
    const char* lSeparator = pValue ? std::strstr(pValue, "::") : nullptr;
    return EkzString(lSeparator ? lSeparator + 2 : (pValue ? pValue : ""));
}

// ---------------------------------------------------------------------------------------------
// Writing

bool WritesLink(const EkzCharacterLink& pLink, const EkzScene* pScene)
{
    return (pLink.mNode && pScene && pLink.mNode->GetScene() == pScene) || !pLink.mTemplateName.IsEmpty();
}

// Writes the fields that ReadLink takes back, into a block the caller has already opened. The node
// is not written here.
void WriteLink(EkzIO& pFile, const EkzCharacterLink& pLink)
{
    if (!pLink.mTemplateName.IsEmpty())
        pFile.FieldWriteC(EkzFields::kLinkName, pLink.mTemplateName.Buffer());
    // The slot's properties hold the offsets when it has them; the record is left as it is.
    for (const OffsetFields& lOffset : kOffsets)
    {
        EkzVector4 lValue = pLink.*lOffset.mOffset;
        const EkzProperty& lProperty = pLink.*lOffset.mProperty;
        EkzDouble3 lFromProperty;
        // The property wins only when it is valid and its value can be read; otherwise the link's
        // own offset stays. The local copy keeps the link unchanged.
        if (lProperty.IsValid() && lProperty.Get(&lFromProperty, eEkzDouble3))
            lValue = EkzVector4(lFromProperty[0], lFromProperty[1], lFromProperty[2]);
        for (int c = 0; c < 3; ++c)
            pFile.FieldWriteD(lOffset.mFields[c], lValue[c]);
    }
    if (!pLink.mHasRotSpace)
        return;
    pFile.FieldWriteBegin(EkzFields::kRotationSpace);
    pFile.FieldWriteBlockBegin();
    pFile.FieldWrite3D(EkzFields::kPre, pLink.mPreRotation.mData);
    pFile.FieldWrite3D(EkzFields::kPost, pLink.mPostRotation.mData);
    pFile.FieldWriteD(EkzFields::kAxisLen, pLink.mAxisLen);
    pFile.FieldWriteI(EkzFields::kRotationOrder, pLink.mRotOrder);
    const EkzLimits& lLimits = pLink.mRLimits;
    // Gathered into arrays so the three flags can be paired with their field names by index: all
    // the minimum flags are written first, then all the maximum flags.
    const bool lMin[3] = {lLimits.GetMinXActive(), lLimits.GetMinYActive(), lLimits.GetMinZActive()};
    const bool lMax[3] = {lLimits.GetMaxXActive(), lLimits.GetMaxYActive(), lLimits.GetMaxZActive()};
    for (int c = 0; c < 3; ++c)
        pFile.FieldWriteI(kMinEnable[c], lMin[c] ? 1 : 0);
    for (int c = 0; c < 3; ++c)
        pFile.FieldWriteI(kMaxEnable[c], lMax[c] ? 1 : 0);
    pFile.FieldWrite3D(EkzFields::kMin, lLimits.GetMin().mData);
    pFile.FieldWrite3D(EkzFields::kMax, lLimits.GetMax().mData);
    pFile.FieldWriteBlockEnd();
    pFile.FieldWriteEnd();
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Constraint

bool EkzConstraintRecord::Read(EkzReadContext& pContext, EkzDocument* pDocument, const EkzString& pSubType,
                               const EkzString& pName, EkzInt64 pId, EkzObject* pReferenced)
{
    // Characters are dealt with before the switch is tested, so turning constraints off does not
    // drop them.
    if (pSubType == EkzFields::kCharacter)
    {
        EkzCharacter* lCharacter = EkzCharacter::Create(pDocument, pName.Buffer());
        if (lCharacter)
        {
            lCharacter->mVersion = pContext.File().FieldReadI(EkzFields::kVersion, 0);
            pContext.ReadPropertiesAndFlags(*lCharacter);
            // The body comes after the properties because it looks up the lock properties and the
            // slots' own properties and writes into them.
            ReadCharacterBody(pContext, *lCharacter);
            pContext.AddObjectId(pId, lCharacter);
        }
        return true;
    }
    if (!pContext.mSwitches.mConstraint)
        return false;
    EkzObject* lObject = nullptr;
    const EkzClassId lClass = pContext.mManager.FindEkzFileClass(EkzFields::kConstraint, pSubType.Buffer());
    // The registered class must derive from the constraint class; any other class, or none, goes
    // to the runtime object further down.
    if (lClass.IsValid() && lClass.Is(EkzConstraint::ClassId))
    {
        lObject = pContext.mManager.CreateNewObjectFromClassId(lClass, pName.Buffer());
        // What was created is tested as well, since only a real constraint may be kept here.
        // Anything else is destroyed and the runtime path takes over.
        if (lObject && !IsOf(lObject, EkzConstraint::ClassId))
        {
            lObject->Destroy();
            lObject = nullptr;
        }
        if (lObject)
            pContext.ReadPropertiesAndFlags(*lObject);
    }
    // The fallback for a sub type without a usable class: a runtime object keeps the record's
    // data, read through EkzObjectRecord instead of the constraint's own path.
    if (!lObject)
    {
        lObject = pContext.CreateRuntimeObject(EkzConstraint::ClassId, EkzString(EkzFields::kConstraint),
                                               pSubType, pName, pReferenced);
        if (lObject)
            EkzObjectRecord::Read(pContext, *lObject);
    }
    if (!lObject)
        return true;
    // The object may have come from the runtime path, so its class is checked before the cast. The
    // properties are in place by now, as the offsets need them.
    if (IsOf(lObject, EkzConstraint::ClassId))
        ReadLegacyParentOffsets(pContext, *static_cast<EkzConstraint*>(lObject));
    pContext.Register(pDocument, pId, lObject);
    return true;
}

// Writes one record: type, version, properties and, for a character, its body. An option that is
// off gives true with nothing written; false means that the record could not be begun.
bool EkzConstraintRecord::Write(EkzWriteContext& pContext, EkzConstraint& pConstraint)
{
    // Both the constraint type and the class must say character, as the pointer is cast on the
    // strength of this below.
    const bool lCharacter =
        pConstraint.GetConstraintType() == EkzConstraint::eCharacter && pConstraint.Is<EkzCharacter>();
    // Characters and the other constraints each have an option of their own.
    if (!pContext.GetOption(lCharacter ? "Character" : "Constraint", true))
        return true;
    const char* lType = pConstraint.GetTypeName();
    if (!pContext.BeginRecord(pConstraint, EkzObjectRecord::TypeTag(pConstraint, EkzFields::kConstraint),
                              lType))
        return false;
    EkzIO& lFile = pContext.File();
    lFile.FieldWriteC(EkzFields::kType, lType ? lType : "");
    lFile.FieldWriteI(EkzFields::kMultiLayer, 0);
    EkzCharacter* lAsCharacter = lCharacter ? static_cast<EkzCharacter*>(&pConstraint) : nullptr;
    // A legacy character gets no version field, and Read takes a missing one as 0.
    if (lAsCharacter && !lAsCharacter->IsLegacy())
        lFile.FieldWriteI(EkzFields::kVersion, lAsCharacter->mVersion);
    pContext.WriteObjectPropertiesAndFlags(pConstraint);
    if (lAsCharacter)
        WriteCharacterBody(pContext, *lAsCharacter, pContext.mScene);
    // Closes the block and the field that BeginRecord left open; every path after a successful
    // BeginRecord has to come through here.
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return true;
}

// Reads the locks, the single slots and the groups of a character. A node lookup is passed for the
// old layout, where records name their nodes; without it ReadLink leaves the nodes alone.
void EkzConstraintRecord::ReadCharacterBody(EkzReadContext& pContext, EkzCharacter& pCharacter,
                                            const std::function<EkzNode*(const char*)>& pNodeByName)
{
    EkzIO& lFile = pContext.File();
    const struct
    {
        const char* mField;
        const char* mProperty;
    } kLocks[] = {{EkzFields::kLockXForm, "LockXForm"}, {EkzFields::kLockPick, "LockPick"}};
    for (const auto& lLock : kLocks)
    {
        EkzProperty lProperty = pCharacter.RootProperty.Find(lLock.mProperty);
        if (lProperty.IsValid())
        {
            // A lock missing from the file is set to false rather than left at the value it had.
            const bool lValue = lFile.FieldReadB(lLock.mField, false);
            lProperty.Set(&lValue, eEkzBool);
        }
    }
    for (const SlotField& lSlot : kSingleSlots)
        ReadSingleSlot(pContext, pCharacter, lSlot, pNodeByName);
    // The group reader knows only slots; this closure adds the character and the node lookup, so
    // ReadLinkGroup stays independent of what is done with a link.
    const auto lReadLink = [&](C::ENodeId pSlot) { ReadLink(pContext, pCharacter, pSlot, pNodeByName); };
    const auto lReadGroup = [&](const GroupField& pGroup)
    {
        if (!lFile.FieldReadBegin(pGroup.mField))
            return;
        if (lFile.FieldReadBlockBegin())
        {
            ReadLinkGroup(pContext, pGroup.mGroup, lReadLink);
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    };
    for (const GroupField& lGroup : kGroups)
        lReadGroup(lGroup);
    // Only the old layout names the game-mode parent's group.
    if (pNodeByName)
        lReadGroup(GroupField{"GAMEMODEPARENT", C::eGroupGameModeParent});
}

// Finds the slot for each link record of the open group and calls pReadLink with the record's
// block open. A named link is placed by its name, an unnamed one by its position: the third link
// is element 2.
void EkzConstraintRecord::ReadLinkGroup(EkzReadContext& pContext, C::EGroupId pGroup,
                                        const std::function<void(C::ENodeId)>& pReadLink)
{
    EkzIO& lFile = pContext.File();
    const int lLinks = lFile.FieldGetInstanceCount(EkzFields::kCharacterLink);
    bool lNamed = false;
    if (lLinks > 0 && lFile.FieldReadBegin(EkzFields::kCharacterLink, 0))
        lNamed = !LinkName(lFile.FieldReadC()).IsEmpty();
    // Version-6 files name slots of the groups before a link's own as well: the name decides.
    const bool lAnyEarlierGroup = lFile.GetFileVersionNumber() < kFirstVersion7;
    for (int k = 0; k < lLinks; ++k)
    {
        if (!lFile.FieldReadBegin(EkzFields::kCharacterLink, k))
            continue;
        int lIndex = k;
        C::EGroupId lFoundGroup = pGroup;
        if (lNamed)
        {
            // An unknown name gives -1, and so does a name of another group in a version-7 file.
            // Older files may name such a slot, and then lFoundGroup replaces the group being
            // read.
            if (!C::FindCharacterGroupIndexByName(LinkName(lFile.FieldReadC()).Buffer(), true, lFoundGroup,
                                                  lIndex) ||
                (lFoundGroup != pGroup && !lAnyEarlierGroup))
                lIndex = -1;
        }
        // Position alone can run past the group: in a group of 2, a third unnamed link has index 2
        // and is skipped. The block is opened last, so a rejected link has just its field to
        // close.
        if (lIndex >= 0 && lIndex < C::GetCharacterGroupCount(lFoundGroup) && lFile.FieldReadBlockBegin())
        {
            pReadLink(C::GetCharacterGroupElementByIndex(lFoundGroup, lIndex));
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
}

// Writes the locks, then the single slots, then the groups, in the order of the two tables. The
// scene decides which links with a node are worth writing; see WritesLink.
void EkzConstraintRecord::WriteCharacterBody(EkzWriteContext& pContext, EkzCharacter& pCharacter,
                                             const EkzScene* pScene, bool pVersion6)
{
    EkzIO& lFile = pContext.File();
    // Version 6 keeps the locks the character holds; later files fix them.
    const auto lLock = [&](const char* pProperty, bool pFixed)
    {
        bool lValue = pFixed;
        const EkzProperty lFound = pCharacter.RootProperty.Find(pProperty);
        // For version 6 a property that is missing leaves the fixed value standing. Later files
        // get Characterize as true and both locks as false, whatever the character holds.
        if (pVersion6 && lFound.IsValid())
            lFound.Get(&lValue, eEkzBool);
        return lValue;
    };
    lFile.FieldWriteB(EkzFields::kCharacterize, lLock("Characterize", true));
    lFile.FieldWriteB(EkzFields::kLockXForm, lLock("LockXForm", false));
    lFile.FieldWriteB(EkzFields::kLockPick, lLock("LockPick", false));
    for (const SlotField& lSlot : kSingleSlots)
    {
        // The field and its block are written even for a slot with nothing to say, which gives an
        // empty block. The groups below do the same, but leave out single links that are empty.
        lFile.FieldWriteBegin(lSlot.mField);
        lFile.FieldWriteBlockBegin();
        const EkzCharacterLink* lLink = pCharacter.GetCharacterLinkPtr(lSlot.mSlot);
        if (lLink && WritesLink(*lLink, pScene))
            WriteLink(lFile, *lLink);
        lFile.FieldWriteBlockEnd();
        lFile.FieldWriteEnd();
    }
    for (const GroupField& lGroup : kGroups)
    {
        lFile.FieldWriteBegin(lGroup.mField);
        lFile.FieldWriteBlockBegin();
        const int lCount = C::GetCharacterGroupCount(lGroup.mGroup);
        for (int i = 0; i < lCount; ++i)
        {
            const C::ENodeId lSlot = C::GetCharacterGroupElementByIndex(lGroup.mGroup, i);
            if (!pCharacter.GetCharacterLink(lSlot))
                continue;
            // Slots newer than version 6 have no name a version-6 reader knows.
            if (pVersion6 && C::GetCharacterGroupVersionByIndex(lGroup.mGroup, i) > kLastVersion6Slot)
                continue;
            const EkzCharacterLink* lLink = pCharacter.GetCharacterLinkPtr(lSlot);
            if (!lLink || !WritesLink(*lLink, pScene))
                continue;
            lFile.FieldWriteBegin(EkzFields::kCharacterLink);
            // The element's name is what lets ReadLinkGroup find the slot again. It is needed
            // because skipped slots leave no gap: after one is passed over, the position no longer
            // equals the element's index.
            lFile.FieldWriteC(C::GetCharacterGroupNameByIndex(lGroup.mGroup, i));
            lFile.FieldWriteBlockBegin();
            WriteLink(lFile, *lLink);
            lFile.FieldWriteBlockEnd();
            lFile.FieldWriteEnd();
        }
        lFile.FieldWriteBlockEnd();
        lFile.FieldWriteEnd();
    }
}

// ---------------------------------------------------------------------------------------------
// Control-set plug

bool EkzControlSetPlugRecord::Read(EkzReadContext& pContext, EkzDocument* pDocument,
                                   const EkzString& pSubType, const EkzString& pName, EkzInt64 pId)
{
    // A record of another sub type is accepted and ignored; creating nothing is not reported as a
    // failure.
    if (pSubType != EkzFields::kControlSetPlug)
        return true;
    if (EkzControlSetPlug* lPlug = EkzControlSetPlug::Create(pDocument, pName.Buffer()))
    {
        pContext.ReadPropertiesAndFlags(*lPlug);
        // Registered by id so that connection records can find the plug afterwards.
        pContext.AddObjectId(pId, lPlug);
    }
    return true;
}

// The plug's record has no body after its properties. False means that the record could not be
// begun, in which case there is no block to close.
bool EkzControlSetPlugRecord::Write(EkzWriteContext& pContext, EkzControlSetPlug& pPlug)
{
    const char* lType = pPlug.GetTypeName();
    if (!pContext.BeginRecord(pPlug, EkzObjectRecord::TypeTag(pPlug, EkzFields::kControlSetPlug), lType))
        return false;
    EkzIO& lFile = pContext.File();
    // A null or empty type name is replaced by the plug's own record name, the sub type Read
    // insists on.
    lFile.FieldWriteC(EkzFields::kType, lType && *lType ? lType : EkzFields::kControlSetPlug);
    lFile.FieldWriteI(EkzFields::kMultiLayer, 0);
    pContext.WriteObjectPropertiesAndFlags(pPlug);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return true;
}
