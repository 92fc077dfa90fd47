#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDCONSTRAINT_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDCONSTRAINT_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"

#include <functional>

class EkzConstraint;
class EkzControlSetPlug;
class EkzDocument;
class EkzNode;
class EkzObject;
class EkzReadContext;
class EkzScene;
class EkzString;
class EkzWriteContext;

// The "Constraint" record: "Type", "MultiLayer", a character's "Version", the property block
// and, for a character, the body of its slot links.
namespace EkzConstraintRecord
{
// Makes and reads the record's object: a character always, another constraint only with the
// constraint switch on (the manager's class for the subtype, else its definition class).
bool Read(EkzReadContext& pContext, EkzDocument* pDocument, const EkzString& pSubType, const EkzString& pName,
          EkzInt64 pId, EkzObject* pReferenced);
// The whole record; false when the header is refused.
bool Write(EkzWriteContext& pContext, EkzConstraint& pConstraint);
// A parent constraint of record version 101 keeps its first source's offsets in an "Offset"
// field, for the first property whose name ends with ".Offset R" (pAnywhere: holds it anywhere;
// the translation's name is then the text before it and ".Offset T").
void ReadLegacyParentOffsets(EkzReadContext& pContext, EkzConstraint& pConstraint, bool pAnywhere = false);

// A character's body past its property block: locks, single slots and groups. A link record
// fills its slot whatever the slot holds: the node comes later, from the connections. The old
// version-5 layout names each link's node by a "MODEL" field instead and has a game-mode parent
// group: pNodeByName, given for that layout, finds a node by its name without type.
void ReadCharacterBody(EkzReadContext& pContext, EkzCharacter& pCharacter,
                       const std::function<EkzNode*(const char*)>& pNodeByName = nullptr);
// The "LINK" entries of a group block at the current level, named or by position; pReadLink
// reads each one inside its block, given the body slot it names.
void ReadLinkGroup(EkzReadContext& pContext, EkzCharacter::EGroupId pGroup,
                   const std::function<void(EkzCharacter::ENodeId)>& pReadLink);
// The body, each link written when its node is in pScene or it has a template name.
// pVersion6 writes the character's own locks and leaves out the slots version 6 lacks.
void WriteCharacterBody(EkzWriteContext& pContext, EkzCharacter& pCharacter, const EkzScene* pScene,
                        bool pVersion6 = false);
} // namespace EkzConstraintRecord

// The "ControlSetPlug" record: "Type", "MultiLayer" and the property block.
namespace EkzControlSetPlugRecord
{
// Plugs of a scene, subtype "ControlSetPlug"; other subtypes make nothing.
bool Read(EkzReadContext& pContext, EkzDocument* pDocument, const EkzString& pSubType, const EkzString& pName,
          EkzInt64 pId);
bool Write(EkzWriteContext& pContext, EkzControlSetPlug& pPlug);
} // namespace EkzControlSetPlugRecord

#endif
