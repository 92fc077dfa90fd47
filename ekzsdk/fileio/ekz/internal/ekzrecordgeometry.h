#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDGEOMETRY_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDGEOMETRY_H

#include "ekzsdk/fileio/ekz/ekzio.h"

#include <climits>
#include <type_traits>
#include <vector>

class EkzAMatrix;
class EkzGeometry;
class EkzGeometryBase;
class EkzReadContext;
class EkzVector4;
class EkzWriteContext;

// What the bodies of the geometry kinds share: the tail every body writes (its version, its layer
// elements and "Layer" blocks), control points, and the small fields several kinds have.
namespace EkzGeometryRecord
{
// Control points with a weight at or below this are refused.
constexpr double kMinimumWeight = 0.00001;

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

// The values of the current field as one array. An array value is used where it lies; files
// before version 7 have no array values and list single values instead, which are gathered into
// pStore (as many as the field holds). pCount 0 without values.
template <class T> const T* ReadArray(EkzIO& pFile, int& pCount, std::vector<T>& pStore)
{
    const T* lValues = pFile.FieldReadArray(pCount, static_cast<const T*>(nullptr));
    const int lRemain = pCount > 0 ? 0 : pFile.FieldReadGetRemain();
    if (lRemain <= 0)
        return lValues;
    pStore.resize(static_cast<size_t>(lRemain));
    for (T& lValue : pStore)
        lValue = static_cast<T>(std::is_floating_point<T>::value ? pFile.FieldReadD() : pFile.FieldReadI());
    pCount = lRemain;
    return pStore.data();
}

// The same for flags, as bytes: any but 0 is set.
inline const unsigned char* ReadFlagArray(EkzIO& pFile, int& pCount, std::vector<unsigned char>& pStore)
{
    const bool* lValues = pFile.FieldReadArrayB(pCount);
    const int lRemain = pCount > 0 ? 0 : pFile.FieldReadGetRemain();
    if (lRemain <= 0)
        return reinterpret_cast<const unsigned char*>(lValues);
    pStore.resize(static_cast<size_t>(lRemain));
    for (unsigned char& lValue : pStore)
        lValue = pFile.FieldReadI() != 0 ? 1 : 0;
    pCount = lRemain;
    return pStore.data();
}

// "Dimensions": 1 with the counts, 0 without the field, -1 (status set) for counts no grid can
// have.
int ReadDimensions(EkzReadContext& pContext, const char* pKind, int& pU, int& pV);
// "SurfaceDisplay" and "Step" onto a NURBS, NURBS surface or patch; what is absent stays as it is.
template <class Surface> void ReadSurfaceDisplay(EkzReadContext& pContext, Surface& pSurface);
template <class Surface> void WriteSurfaceDisplay(EkzWriteContext& pContext, Surface& pSurface);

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
// One field of two integer values.
void WritePair(EkzIO& pFile, const char* pName, int pFirst, int pSecond);
} // namespace EkzGeometryRecord

#endif
