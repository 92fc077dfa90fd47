#ifndef EKZ_TESTS_FILEIO_EKZ_HANDRECORDS_H
#define EKZ_TESTS_FILEIO_EKZ_HANDRECORDS_H

#include "ekzsdk/fileio/ekz/ekzio.h"

#include <functional>
#include <initializer_list>

// Version-7 records written one by one through the field writer; shared by the reader tests
// and the seed maker of the fuzz targets, so they need no test framework.
namespace handfile
{
typedef std::function<void(EkzIO&)> Body;

// A field with a block around what pInner writes.
inline void Block(EkzIO& pIO, const char* pName, const Body& pInner)
{
    pIO.FieldWriteBegin(pName);
    pIO.FieldWriteBlockBegin();
    pInner(pIO);
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

// One "P" record: name, type, data type, flags, then what pValues writes.
inline void P(EkzIO& pIO, const char* pName, const char* pType, const char* pDataType, const char* pFlags,
              const Body& pValues)
{
    pIO.FieldWriteBegin("P");
    pIO.FieldWriteS(pName);
    pIO.FieldWriteS(pType);
    pIO.FieldWriteS(pDataType);
    pIO.FieldWriteS(pFlags);
    pValues(pIO);
    pIO.FieldWriteEnd();
}

inline void PDouble(EkzIO& pIO, const char* pName, double pValue, const char* pFlags = "")
{
    P(pIO, pName, "double", "Number", pFlags, [&](EkzIO& pOut) { pOut.FieldWriteD(pValue); });
}

inline void PInt(EkzIO& pIO, const char* pName, int pValue, const char* pFlags = "")
{
    P(pIO, pName, "int", "Integer", pFlags, [&](EkzIO& pOut) { pOut.FieldWriteI(pValue); });
}

inline void Properties(EkzIO& pIO, const Body& pRecords)
{
    Block(pIO, "Properties70", pRecords);
}

inline void DocumentRecord(EkzIO& pIO, long long pId, const char* pName, const char* pClass, long long pRoot)
{
    pIO.FieldWriteBegin("Document");
    pIO.FieldWriteLL(pId);
    pIO.FieldWriteS(pName);
    pIO.FieldWriteS(pClass);
    pIO.FieldWriteBlockBegin();
    pIO.FieldWriteLL("RootNode", pRoot);
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

// "Documents" with the given count and one record for the document being read.
inline void Documents(EkzIO& pIO, int pCount = 1, const Body& pMore = Body())
{
    Block(pIO, "Documents",
          [&](EkzIO& pOut)
          {
              pOut.FieldWriteI("Count", pCount);
              DocumentRecord(pOut, 1000, "Scene", "Scene", 0);
              if (pMore)
                  pMore(pOut);
          });
}

struct Type
{
    const char* mName;
    int mCount;
    // Writes the "PropertyTemplate" records; may be empty.
    Body mTemplates;
};

inline void Definitions(EkzIO& pIO, std::initializer_list<Type> pTypes)
{
    Block(pIO, "Definitions",
          [&](EkzIO& pOut)
          {
              pOut.FieldWriteI("Version", 100);
              for (const Type& lType : pTypes)
              {
                  pOut.FieldWriteBegin("ObjectType");
                  pOut.FieldWriteS(lType.mName);
                  pOut.FieldWriteBlockBegin();
                  pOut.FieldWriteI("Count", lType.mCount);
                  if (lType.mTemplates)
                      lType.mTemplates(pOut);
                  pOut.FieldWriteBlockEnd();
                  pOut.FieldWriteEnd();
              }
          });
}

inline void Template(EkzIO& pIO, const char* pClassName, const Body& pRecords)
{
    pIO.FieldWriteBegin("PropertyTemplate");
    pIO.FieldWriteS(pClassName);
    pIO.FieldWriteBlockBegin();
    Properties(pIO, pRecords);
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

// An object record: type tag, id, prefixed name, subtype, then its block.
inline void Object(EkzIO& pIO, const char* pType, long long pId, const char* pName, const char* pSubType,
                   const Body& pInner = Body())
{
    pIO.FieldWriteBegin(pType);
    pIO.FieldWriteLL(pId);
    pIO.FieldWriteS(pName);
    pIO.FieldWriteS(pSubType);
    pIO.FieldWriteBlockBegin();
    pIO.FieldWriteI("Version", 100);
    if (pInner)
        pInner(pIO);
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

inline void OO(EkzIO& pIO, long long pSrc, long long pDst, const char* pKind = "OO")
{
    pIO.FieldWriteBegin("C");
    pIO.FieldWriteS(pKind);
    pIO.FieldWriteLL(pSrc);
    pIO.FieldWriteLL(pDst);
    pIO.FieldWriteEnd();
}

inline void OP(EkzIO& pIO, long long pSrc, long long pDst, const char* pProperty)
{
    pIO.FieldWriteBegin("C");
    pIO.FieldWriteS("OP");
    pIO.FieldWriteLL(pSrc);
    pIO.FieldWriteLL(pDst);
    pIO.FieldWriteS(pProperty);
    pIO.FieldWriteEnd();
}
// One "Reference" record of the references section: its name and kind, its "Object" (with the
// id first when pId is not negative), then what pPath writes (the document path).
inline void Reference(EkzIO& pIO, const char* pName, const char* pKind, long long pId, const char* pObject,
                      const Body& pPath)
{
    pIO.FieldWriteBegin("Reference");
    pIO.FieldWriteS(pName);
    pIO.FieldWriteS(pKind);
    pIO.FieldWriteBlockBegin();
    pIO.FieldWriteBegin("Object");
    if (pId >= 0)
        pIO.FieldWriteLL(pId);
    pIO.FieldWriteS(pObject);
    pIO.FieldWriteEnd();
    if (pPath)
        pPath(pIO);
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

} // namespace handfile

#endif
