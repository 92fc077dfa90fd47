#ifndef EKZ_TESTS_FILEIO_EKZ_HANDGEOMETRY6_H
#define EKZ_TESTS_FILEIO_EKZ_HANDGEOMETRY6_H

#include "handrecords6.h"

#include <vector>

// The fields of version-6 node and geometry blocks, written through the field writer; shared by
// the reader tests and the seed maker of the fuzz targets.
namespace handfile
{
inline void Double3(EkzIO& pIO, const char* pName, double pX, double pY, double pZ)
{
    const double lValue[3] = {pX, pY, pZ};
    pIO.FieldWrite3D(pName, lValue);
}

// Version-6 files have no array values: a list is a field of single values.
inline void Ints(EkzIO& pIO, const char* pName, const std::vector<int>& pValues)
{
    pIO.FieldWriteBegin(pName);
    for (int lValue : pValues)
        pIO.FieldWriteI(lValue);
    pIO.FieldWriteEnd();
}

inline void Doubles(EkzIO& pIO, const char* pName, const std::vector<double>& pValues)
{
    pIO.FieldWriteBegin(pName);
    for (double lValue : pValues)
        pIO.FieldWriteD(lValue);
    pIO.FieldWriteEnd();
}

inline void Pair(EkzIO& pIO, const char* pName, int pFirst, int pSecond)
{
    pIO.FieldWriteBegin(pName);
    pIO.FieldWriteI(pFirst);
    pIO.FieldWriteI(pSecond);
    pIO.FieldWriteEnd();
}

// A version-6 connection record between two full names.
inline void Connect(EkzIO& pIO, const char* pSource, const char* pDestination)
{
    pIO.FieldWriteBegin("Connect");
    pIO.FieldWriteS("OO");
    pIO.FieldWriteS(pSource);
    pIO.FieldWriteS(pDestination);
    pIO.FieldWriteEnd();
}

// A quad and a triangle sharing an edge, over four points.
inline void QuadMesh(EkzIO& pIO)
{
    Doubles(pIO, "Vertices", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    Ints(pIO, "PolygonVertexIndex", {0, 1, 2, -4, 2, 3, 0});
}

// A "Shape" field of a geometry block: the points it moves and their offsets.
inline void Shape(EkzIO& pIO, const char* pName, const std::vector<int>& pIndexes,
                  const std::vector<double>& pOffsets)
{
    pIO.FieldWriteBegin("Shape");
    pIO.FieldWriteS(pName);
    pIO.FieldWriteBlockBegin();
    Ints(pIO, "Indexes", pIndexes);
    Doubles(pIO, "Vertices", pOffsets);
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}
} // namespace handfile

#endif
