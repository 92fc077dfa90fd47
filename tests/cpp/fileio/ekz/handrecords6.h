#ifndef EKZ_TESTS_FILEIO_EKZ_HANDRECORDS6_H
#define EKZ_TESTS_FILEIO_EKZ_HANDRECORDS6_H

#include "handrecords.h"

// Version-6 records written one by one through the field writer; shared by the reader tests and
// the seed maker of the fuzz targets.
namespace handfile
{
// One "Property" record; pDataType is written only in "Properties70" blocks.
inline void Property(EkzIO& pIO, bool p70, const char* pName, const char* pType, const char* pDataType,
                     const char* pFlags, const Body& pValues = Body())
{
    pIO.FieldWriteBegin("Property");
    pIO.FieldWriteS(pName);
    pIO.FieldWriteS(pType);
    if (p70)
        pIO.FieldWriteS(pDataType);
    pIO.FieldWriteS(pFlags);
    if (pValues)
        pValues(pIO);
    pIO.FieldWriteEnd();
}

inline void Properties6(EkzIO& pIO, bool p70, const Body& pRecords)
{
    Block(pIO, p70 ? "Properties70" : "Properties60", pRecords);
}

// A version-6 object field: full name, subtype, optionally a reference, then its block.
inline void Object6(EkzIO& pIO, const char* pType, const char* pFullName, const char* pSubType,
                    const Body& pInner, const char* pReference = nullptr)
{
    pIO.FieldWriteBegin(pType);
    pIO.FieldWriteS(pFullName);
    pIO.FieldWriteS(pSubType);
    if (pReference)
    {
        pIO.FieldWriteS("ReferenceTo");
        pIO.FieldWriteS(pReference);
    }
    pIO.FieldWriteBlockBegin();
    if (pInner)
        pInner(pIO);
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}
} // namespace handfile

#endif
