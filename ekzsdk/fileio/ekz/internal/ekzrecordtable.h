#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDTABLE_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDTABLE_H

// The records of the Objects section, one row per kind, read by both the reader's object
// dispatch and the writer's record dispatch.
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
//   document come from the object).
// - ekzrecord<kind>.cpp holds both, side by side, over the names of internal/ekzrecordfields.h
//   (the kind's section there) and, for values that map to tokens, one table in the file that
//   both directions walk. Everything else a record needs comes from the context; a record keeps
//   no state of its own. Split a kind by concern when its file passes about 800 lines.
// - The kind gets a row in kRecordRows (ekzrecordtable.cpp): its type tag and subtype, its
//   class, and its functions through EkzReadAs / EkzWriteAs. The rows are walked in order and
//   the first that fits wins, so a derived class comes before its base.
// - Another file version adds its own functions beside these (EkzNodeRecord6::Read, ...) with
//   the same contexts, and a table of its own.

#include "ekzsdk/core/ekzclassid.h"

class EkzObject;
class EkzReadContext;
class EkzWriteContext;

typedef bool (*EkzReadRecordFunction)(EkzReadContext& pContext, EkzObject& pObject);
typedef bool (*EkzWriteRecordFunction)(EkzWriteContext& pContext, EkzObject& pObject);

// One record kind of the Objects section.
struct EkzRecordRow
{
    // The type tag of the record, and its subtype; a null subtype stands for any.
    const char* mType;
    const char* mSubType;
    // The class the reader makes and the writer's objects are of (or derive from).
    const EkzClassId* mClass;
    // Null where one direction has no record of its own for the kind.
    EkzReadRecordFunction mRead;
    EkzWriteRecordFunction mWrite;
};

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
