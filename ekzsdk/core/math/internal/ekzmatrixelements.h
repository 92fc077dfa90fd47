/*
 * Reads and writes elements, rows and columns of an EkzDouble4x4 in place. Each accessor passes
 * its indices through IsIndex before touching mData, and a rejected index is not reported to the
 * caller.
 */
#ifndef EKZSDK_CORE_MATH_INTERNAL_EKZMATRIXELEMENTS_H
#define EKZSDK_CORE_MATH_INTERNAL_EKZMATRIXELEMENTS_H

#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/core/math/ekzvectortypes.h"

// The bounded element, row and column access that both 4x4 matrices share: an index outside
// 0..3 reads as 0 (or a zero vector) and is ignored when writing.
namespace EkzMatrixElements
{
inline bool IsIndex(int pIndex)
{
    return pIndex >= 0 && pIndex <= 3;
}

inline double Get(const EkzDouble4x4& pMatrix, int pRow, int pColumn)
{
    // Both indices need the test: row 1, column 4 gives 0 here rather than running on into row 2.
    if (!IsIndex(pRow) || !IsIndex(pColumn))
        return 0.0;
    return pMatrix.mData[pRow][pColumn];
}

inline void Set(EkzDouble4x4& pMatrix, int pRow, int pColumn, double pValue)
{
    if (!IsIndex(pRow) || !IsIndex(pColumn))
        return;
    pMatrix.mData[pRow][pColumn] = pValue;
}

inline EkzVector4 GetRow(const EkzDouble4x4& pMatrix, int pRow)
{
    if (!IsIndex(pRow))
        return EkzVector4();
    // The row is an EkzDouble4, so the explicit constructor carries its fourth element over
    // instead of setting it to 1.
    return EkzVector4(pMatrix.mData[pRow]);
}

inline EkzVector4 GetColumn(const EkzDouble4x4& pMatrix, int pColumn)
{
    if (!IsIndex(pColumn))
        return EkzVector4();
    const EkzDouble4* lRows = pMatrix.mData;
    // Storage is by rows, so column 1 gathers elements 1, 5, 9 and 13 of the sixteen.
    return EkzVector4(lRows[0][pColumn], lRows[1][pColumn], lRows[2][pColumn], lRows[3][pColumn]);
}

inline void SetRow(EkzDouble4x4& pMatrix, int pRow, const EkzVector4& pRowValue)
{
    if (!IsIndex(pRow))
        return;
    for (int c = 0; c < 4; ++c)
        pMatrix.mData[pRow][c] = pRowValue[c];
}

inline void SetColumn(EkzDouble4x4& pMatrix, int pColumn, const EkzVector4& pColumnValue)
{
    if (!IsIndex(pColumn))
        return;
    // One element per row is written; the other twelve keep their values.
    for (int r = 0; r < 4; ++r)
        pMatrix.mData[r][pColumn] = pColumnValue[r];
}
} // namespace EkzMatrixElements

#endif
