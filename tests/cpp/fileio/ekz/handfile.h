#ifndef EKZ_TESTS_FILEIO_EKZ_HANDFILE_H
#define EKZ_TESTS_FILEIO_EKZ_HANDFILE_H

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzio.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Version-7 files written record by record through the field writer, as a writer of the system
// lays them out, so that a reader can be tested on exactly the records a case needs.
namespace handfile
{
typedef std::function<void(EkzIO&)> Body;

// Writes the file; pHeader adds records at the end of the header extension (the scene
// information). The record form follows the version (64-bit from 7500).
inline void Write(const std::string& pPath, const Body& pBody, int pVersion = 7700, bool pBinary = true,
                  const Body& pHeader = Body())
{
    EkzStatus lStatus;
    EkzIO lIO(pVersion >= 7500 ? EkzIO::BinaryLarge : EkzIO::BinaryNormal, lStatus);
    lIO.Ekz7Support(true);
    ASSERT_TRUE(lIO.ProjectCreateEmpty(pPath.c_str(), nullptr, pVersion, pBinary, false))
        << lStatus.GetErrorString();
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = pVersion;
    ASSERT_TRUE(lIO.ProjectWrite_BeginFileHeader());
    lIO.ProjectWrite_BeginExtendedHeader();
    lIO.ProjectWrite_WriteExtendedHeader(&lInfo);
    if (pHeader)
        pHeader(lIO);
    lIO.ProjectWrite_EndExtendedHeader();
    ASSERT_TRUE(lIO.ProjectWrite_EndFileHeader());
    pBody(lIO);
    EXPECT_TRUE(lStatus) << lStatus.GetErrorString();
    lIO.ProjectClose();
}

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

// "Documents" with the given count and one record for the document being read.
inline void Documents(EkzIO& pIO, int pCount = 1, const Body& pMore = Body())
{
    Block(pIO, "Documents",
          [&](EkzIO& pOut)
          {
              pOut.FieldWriteI("Count", pCount);
              pOut.FieldWriteBegin("Document");
              pOut.FieldWriteLL(1000);
              pOut.FieldWriteS("Scene");
              pOut.FieldWriteS("Scene");
              pOut.FieldWriteBlockBegin();
              pOut.FieldWriteLL("RootNode", 0);
              pOut.FieldWriteBlockEnd();
              pOut.FieldWriteEnd();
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
} // namespace handfile

#endif
