#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDTABLE_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDTABLE_H

// The records of the Objects section, one row per kind, read by both the reader's object
// walk and the writer's record dispatch.
//
// How a kind's record is laid out:
// - internal/ekzrecord<kind>.h declares the kind's functions in a namespace of its own:
//       namespace EkzNodeRecord
//       {
//       bool Read(EkzReadContext& pContext, EkzNode& pNode);
//       bool Write(EkzWriteContext& pContext, EkzNode& pNode);
//       }
//   Read fills the object the reader made from the record's header, at the level of the
//   record's block; Write writes the whole record, header included (its subtype and its
//   document come from the object). A kind written inside another kind's record (an attribute's
//   body) has a Write for that body only.
// - ekzrecord<kind>.cpp holds both, side by side, over the names of internal/ekzrecordfields.h
//   (the kind's section there); values that map to tokens get one table in the file that both
//   directions walk. Everything else a record needs comes from the context; a record keeps no
//   state of its own. Split a kind by concern when its file passes about 800 lines.
// - The kind's row in kRecordRows (ekzrecordtable.cpp) gets its functions as
//   &EkzReadAs<EkzMesh, EkzMeshRecord::Read> and &EkzWriteAs<EkzMesh, EkzMeshRecord::Write>.
//   The reader walks the rows in order by type and subtype and reads the body with the row's
//   function (a row without one has no body past its properties); the writer takes the first
//   row with a write function whose class the object is of, else writes the generic object
//   record. Keep a derived class before its base.
// - Node-attribute kinds register in the kind table of ekzrecordnodeattribute.cpp instead: the
//   attribute record writes their frame and dispatches on the attribute type. Geometries, which
//   have records of their own to read, keep their rows here with the body as mWriteBody: the
//   attribute record finds it by class.
// - Another file version adds its own functions beside these (EkzNodeRecord6::Read, ...) with
//   the same contexts, and a table of its own.

#include "ekzsdk/core/ekzclassid.h"

class EkzObject;
class EkzReadContext;
class EkzWriteContext;

typedef bool (*EkzReadRecordFunction)(EkzReadContext& pContext, EkzObject& pObject);
typedef bool (*EkzWriteRecordFunction)(EkzWriteContext& pContext, EkzObject& pObject);

// When the reader makes the object of a row.
enum EkzRecordCondition
{
    eRecordAlways,
    // Only in a scene; elsewhere the later rows decide.
    eRecordInScene,
    // Only with the switch on; otherwise the record makes nothing.
    eRecordWithShape,
    eRecordInSceneWithShape,
    eRecordWithAnimation,
    eRecordWithAudio,
    eRecordWithAnimationOrAudio,
    // The reader makes the object its own way (the object section's first checks); the walk
    // over the rows passes these by.
    eRecordOwnCreation
};

// One record kind of the Objects section.
struct EkzRecordRow
{
    // The type tag of the record, and its subtype; a null subtype stands for any.
    const char* mType;
    const char* mSubType;
    // The class the reader makes and the writer's objects are of (or derive from).
    const EkzClassId* mClass;
    EkzRecordCondition mCondition;
    // A definition class that replaces mClass when the manager knows it.
    const char* mDefinitionClass;
    // The body inside the record's block, after the template and the property block for the
    // objects the walk makes; null for a kind with none, or whose body the reader still reads
    // in its own code.
    EkzReadRecordFunction mRead;
    // The whole record; null for a kind written by another row's record (attributes are all
    // written by the node-attribute record), or still by the writer's own code.
    EkzWriteRecordFunction mWrite;
    // The body of a kind whose record another row writes (a geometry's, inside its attribute
    // record), found by class; null for none.
    EkzWriteRecordFunction mWriteBody = nullptr;
};

namespace EkzRecordTable
{
// The rows in order, pCount set to their number.
const EkzRecordRow* GetRows(int& pCount);
// The first row with a write function whose class the object is of; null for none.
const EkzRecordRow* FindWriter(const EkzObject& pObject);
// The first row with a body write function whose class the object is of; null for none.
const EkzRecordRow* FindBodyWriter(const EkzObject& pObject);
} // namespace EkzRecordTable

// A kind's function over its own class, as a table entry; the table's class check comes first.
template <class T, bool (*Function)(EkzReadContext&, T&)>
bool EkzReadAs(EkzReadContext& pContext, EkzObject& pObject)
{
    return Function(pContext, static_cast<T&>(pObject));
}

template <class T, bool (*Function)(EkzWriteContext&, T&)>
bool EkzWriteAs(EkzWriteContext& pContext, EkzObject& pObject)
{
    return Function(pContext, static_cast<T&>(pObject));
}

#endif
