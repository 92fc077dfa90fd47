#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDGEOMETRY_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDGEOMETRY_H

#include "ekzsdk/fileio/ekz/ekzio.h"

#include <climits>

class EkzAMatrix;
class EkzGeometry;
class EkzGeometryBase;
class EkzVector4;
class EkzWriteContext;

// What the bodies of the geometry kinds share: the tail every body writes (its version, its layer
// elements and "Layer" blocks), control points, and the small fields several kinds have.
namespace EkzGeometryRecord
{
// A closing entry v < 0 of a polygon or line index array stands for |v| - 1, |v| saturating at
// the largest int.
inline int DecodeEnd(int pValue)
{
    return pValue == INT_MIN ? INT_MAX - 1 : -pValue - 1;
}

// Calls pSet with the file, at the field's first value, when the field is there.
template <class F> void ReadIfPresent(EkzIO& pFile, const char* pName, F&& pSet)
{
    if (!pFile.FieldReadBegin(pName))
        return;
    pSet(pFile);
    pFile.FieldReadEnd();
}

// The tail of every geometry body: "GeometryVersion", the layer elements and the "Layer" blocks,
// and in files of version 7100 the shapes nested in the geometry; true. (Read side: each kind's
// body ends with EkzLayerElementRecord::Read.)
bool WriteTail(EkzWriteContext& pContext, EkzGeometryBase& pGeometry);

// Points moved by the pivot unless it is the identity; three doubles each, or four with the
// weight kept as it is. Nothing without points.
void WriteControlPoints(EkzWriteContext& pContext, const char* pFieldName, int pCount,
                        const EkzVector4* pPoints, const EkzAMatrix& pPivot, bool pHomogeneous);
// The geometry's control points through its pivot.
void WriteGeometryControlPoints(EkzWriteContext& pContext, EkzGeometry& pGeometry, const char* pFieldName,
                                bool pHomogeneous);

// Array fields; nothing for an empty or missing array.
void WriteInts(EkzIO& pFile, const char* pFieldName, int pCount, const int* pValues);
void WriteDoubles(EkzIO& pFile, const char* pFieldName, int pCount, const double* pValues);
} // namespace EkzGeometryRecord

#endif
