// Geometry bodies in version-7 native files.
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordgeometry.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmesh.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnurbs.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz7impl.h"
#include "ekzsdk/scene/geometry/ekzboundary.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzline.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekztrimnurbssurface.h"

#include <vector>

// ---------------------------------------------------------------------------------------------
// Geometry kinds

bool EkzWriterEkz7_Impl::WriteGeometryBody(EkzNodeAttribute& pAttribute)
{
    if (pAttribute.Is<EkzShape>())
        return WriteShape(static_cast<EkzShape&>(pAttribute), false);
    if (pAttribute.Is<EkzMesh>())
        return EkzMeshRecord::Write(mContext, static_cast<EkzMesh&>(pAttribute));
    if (pAttribute.Is<EkzNurbs>())
        return EkzNurbsRecord::Write(mContext, static_cast<EkzNurbs&>(pAttribute));
    if (pAttribute.Is<EkzNurbsSurface>())
        return EkzNurbsSurfaceRecord::Write(mContext, static_cast<EkzNurbsSurface&>(pAttribute));
    if (pAttribute.Is<EkzPatch>())
        return WritePatch(static_cast<EkzPatch&>(pAttribute));
    if (pAttribute.Is<EkzNurbsCurve>())
        return EkzNurbsCurveRecord::Write(mContext, static_cast<EkzNurbsCurve&>(pAttribute));
    if (pAttribute.Is<EkzTrimNurbsSurface>())
        return EkzTrimNurbsSurfaceRecord::Write(mContext, static_cast<EkzTrimNurbsSurface&>(pAttribute));
    if (pAttribute.Is<EkzBoundary>())
        return EkzBoundaryRecord::Write(mContext, static_cast<EkzBoundary&>(pAttribute));
    if (pAttribute.Is<EkzLine>())
        return WriteLine(static_cast<EkzLine&>(pAttribute));
    return false;
}

void EkzWriterEkz7_Impl::WriteDoubles(const char* pFieldName, int pCount, const double* pValues)
{
    EkzGeometryRecord::WriteDoubles(*mContext.mFile, pFieldName, pCount, pValues);
}

void EkzWriterEkz7_Impl::WriteInts(const char* pFieldName, int pCount, const int* pValues)
{
    EkzGeometryRecord::WriteInts(*mContext.mFile, pFieldName, pCount, pValues);
}

void EkzWriterEkz7_Impl::WritePatchType(EkzPatch&, int pType)
{
    static const char* const kTypes[] = {"Bezier", "BezierQuadric", "Cardinal", "BSpline", "Linear"};
    if (pType >= 0 && pType <= 4)
        mContext.mFile->FieldWriteC(kTypes[pType]);
}

bool EkzWriterEkz7_Impl::WritePatch(EkzPatch& pPatch)
{
    if (pPatch.GetControlPointsCount() < 1)
        return true;
    mContext.mFile->FieldWriteI("PatchVersion", 100);
    mContext.mFile->FieldWriteBegin("SurfaceDisplay");
    mContext.mFile->FieldWriteI(pPatch.GetSurfaceMode());
    mContext.mFile->FieldWriteI(pPatch.GetUStep());
    mContext.mFile->FieldWriteI(pPatch.GetVStep());
    mContext.mFile->FieldWriteEnd();
    mContext.mFile->FieldWriteBegin("PatchType");
    WritePatchType(pPatch, pPatch.GetPatchUType());
    WritePatchType(pPatch, pPatch.GetPatchVType());
    mContext.mFile->FieldWriteEnd();
    EkzGeometryRecord::WritePair(*mContext.mFile, "Dimensions", pPatch.GetUCount(), pPatch.GetVCount());
    EkzGeometryRecord::WritePair(*mContext.mFile, "Step", pPatch.GetUStep(), pPatch.GetVStep());
    EkzGeometryRecord::WritePair(*mContext.mFile, "Closed", pPatch.GetUClosed() ? 1 : 0,
                                 pPatch.GetVClosed() ? 1 : 0);
    EkzGeometryRecord::WritePair(*mContext.mFile, "UCapped", pPatch.GetUCappedBottom() ? 1 : 0,
                                 pPatch.GetUCappedTop() ? 1 : 0);
    EkzGeometryRecord::WritePair(*mContext.mFile, "VCapped", pPatch.GetVCappedBottom() ? 1 : 0,
                                 pPatch.GetVCappedTop() ? 1 : 0);
    EkzGeometryRecord::WriteGeometryControlPoints(mContext, pPatch, "Points", false);
    EkzGeometryRecord::WriteTail(mContext, pPatch);
    return true;
}

bool EkzWriterEkz7_Impl::WriteLine(EkzLine& pLine)
{
    if (pLine.GetControlPointsCount() < 1)
        return true;
    EkzGeometryRecord::WriteTail(mContext, pLine);
    mContext.mFile->FieldWriteC("Type", "Line");
    mContext.mFile->FieldWriteI("LineVersion", 100);
    EkzGeometryRecord::WriteGeometryControlPoints(mContext, pLine, "Points", false);
    const int lSize = pLine.GetIndexArraySize();
    if (lSize > 0)
    {
        std::vector<int> lIndices(static_cast<size_t>(lSize));
        for (int i = 0; i < lSize; ++i)
            lIndices[i] = pLine.GetPointIndexAt(i);
        // End points are positions; one outside the array marks nothing.
        for (int e = 0; e < pLine.GetEndPointCount(); ++e)
        {
            const int lAt = pLine.GetEndPointAt(e);
            if (lAt >= 0 && lAt < lSize && lIndices[lAt] >= 0)
                lIndices[lAt] = -lIndices[lAt] - 1;
        }
        WriteInts("PointsIndex", lSize, lIndices.data());
    }
    mContext.WriteObjectPropertiesAndFlags(pLine);
    return true;
}
