// Geometry bodies in version-7 native files.
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordgeometry.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmesh.h"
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
#include "ekzsdk/utils/ekzgeometryconverter.h"

#include <vector>

namespace
{
const char* SurfaceFormText(int pForm)
{
    return pForm == 0 ? "Periodic" : pForm == 1 ? "Closed" : "Open";
}

const char* CurveFormText(EkzNurbsCurve::EType pForm)
{
    return pForm == EkzNurbsCurve::ePeriodic ? "Periodic"
           : pForm == EkzNurbsCurve::eClosed ? "Closed"
                                             : "Open";
}

// One field of two integer values.
void WritePair(EkzIO& pFile, const char* pName, int pFirst, int pSecond)
{
    pFile.FieldWriteBegin(pName);
    pFile.FieldWriteI(pFirst);
    pFile.FieldWriteI(pSecond);
    pFile.FieldWriteEnd();
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Geometry kinds

bool EkzWriterEkz7_Impl::WriteGeometryBody(EkzNodeAttribute& pAttribute)
{
    if (pAttribute.Is<EkzShape>())
        return WriteShape(static_cast<EkzShape&>(pAttribute), false);
    if (pAttribute.Is<EkzMesh>())
        return EkzMeshRecord::Write(mContext, static_cast<EkzMesh&>(pAttribute));
    if (pAttribute.Is<EkzNurbs>())
        return WriteNurb(static_cast<EkzNurbs&>(pAttribute));
    if (pAttribute.Is<EkzNurbsSurface>())
        return WriteNurbsSurface(static_cast<EkzNurbsSurface&>(pAttribute));
    if (pAttribute.Is<EkzPatch>())
        return WritePatch(static_cast<EkzPatch&>(pAttribute));
    if (pAttribute.Is<EkzNurbsCurve>())
        return WriteNurbsCurve(static_cast<EkzNurbsCurve&>(pAttribute));
    if (pAttribute.Is<EkzTrimNurbsSurface>())
        return WriteTrimNurbsSurface(static_cast<EkzTrimNurbsSurface&>(pAttribute));
    if (pAttribute.Is<EkzBoundary>())
        return WriteBoundary(static_cast<EkzBoundary&>(pAttribute));
    if (pAttribute.Is<EkzLine>())
        return WriteLine(static_cast<EkzLine&>(pAttribute));
    return false;
}

template <class Surface> void EkzWriterEkz7_Impl::WriteSurfaceHead(Surface& pSurface, const char* pOrderField)
{
    mContext.mFile->FieldWriteBegin("SurfaceDisplay");
    mContext.mFile->FieldWriteI(pSurface.GetSurfaceMode());
    mContext.mFile->FieldWriteI(pSurface.GetUStep());
    mContext.mFile->FieldWriteI(pSurface.GetVStep());
    mContext.mFile->FieldWriteEnd();
    WritePair(*mContext.mFile, pOrderField, pSurface.GetUOrder(), pSurface.GetVOrder());
    WritePair(*mContext.mFile, "Dimensions", pSurface.GetUCount(), pSurface.GetVCount());
    WritePair(*mContext.mFile, "Step", pSurface.GetUStep(), pSurface.GetVStep());
    mContext.mFile->FieldWriteBegin("Form");
    mContext.mFile->FieldWriteC(SurfaceFormText(pSurface.GetNurbsUType()));
    mContext.mFile->FieldWriteC(SurfaceFormText(pSurface.GetNurbsVType()));
    mContext.mFile->FieldWriteEnd();
}

void EkzWriterEkz7_Impl::WriteDoubles(const char* pFieldName, int pCount, const double* pValues)
{
    EkzGeometryRecord::WriteDoubles(*mContext.mFile, pFieldName, pCount, pValues);
}

void EkzWriterEkz7_Impl::WriteInts(const char* pFieldName, int pCount, const int* pValues)
{
    EkzGeometryRecord::WriteInts(*mContext.mFile, pFieldName, pCount, pValues);
}

bool EkzWriterEkz7_Impl::WriteNurb(EkzNurbs& pNurbs)
{
    EkzNurbs* lWritten = &pNurbs;
    EkzNurbs* lCopy = nullptr;
    if (pNurbs.GetApplyFlipUV() || pNurbs.GetApplyFlipLinks())
    {
        EkzGeometryConverter lConverter(&mContext.mManager);
        lCopy = lConverter.FlipNurbs(&pNurbs, pNurbs.GetApplyFlipUV(), pNurbs.GetApplyFlipLinks());
        if (lCopy)
            lWritten = lCopy;
    }
    if (lWritten->GetControlPointsCount() >= 1)
    {
        mContext.mFile->FieldWriteI("NurbVersion", 200);
        WriteSurfaceHead(*lWritten, "NurbOrder");
        EkzGeometryRecord::WriteGeometryControlPoints(mContext, *lWritten, "Points", true);
        WriteInts("MultiplicityU", lWritten->GetUCount(), lWritten->GetUMultiplicityVector());
        WriteInts("MultiplicityV", lWritten->GetVCount(), lWritten->GetVMultiplicityVector());
        WriteDoubles("KnotVectorU", lWritten->GetUKnotCount(), lWritten->GetUKnotVector());
        WriteDoubles("KnotVectorV", lWritten->GetVKnotCount(), lWritten->GetVKnotVector());
        EkzGeometryRecord::WriteTail(mContext, *lWritten);
    }
    if (lCopy)
        lCopy->Destroy(false);
    return true;
}

bool EkzWriterEkz7_Impl::WriteNurbsSurface(EkzNurbsSurface& pSurface)
{
    EkzNurbsSurface* lWritten = &pSurface;
    EkzNurbsSurface* lCopy = nullptr;
    if (pSurface.GetApplyFlipUV() || pSurface.GetApplyFlipLinks())
    {
        EkzGeometryConverter lConverter(&mContext.mManager);
        lCopy =
            lConverter.FlipNurbsSurface(&pSurface, pSurface.GetApplyFlipUV(), pSurface.GetApplyFlipLinks());
        if (lCopy)
            lWritten = lCopy;
    }
    if (lWritten->GetControlPointsCount() >= 1)
    {
        mContext.mFile->FieldWriteC("Type", "NurbsSurface");
        mContext.mFile->FieldWriteI("NurbsSurfaceVersion", 100);
        WriteSurfaceHead(*lWritten, "NurbsSurfaceOrder");
        EkzGeometryRecord::WriteGeometryControlPoints(mContext, *lWritten, "Points", true);
        WriteDoubles("KnotVectorU", lWritten->GetUKnotCount(), lWritten->GetUKnotVector());
        WriteDoubles("KnotVectorV", lWritten->GetVKnotCount(), lWritten->GetVKnotVector());
        EkzGeometryRecord::WriteTail(mContext, *lWritten);
        mContext.mFile->FieldWriteI("FlipNormals", lWritten->GetFlipNormals() ? 1 : 0);
    }
    if (lCopy)
        lCopy->Destroy(false);
    return true;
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
    WritePair(*mContext.mFile, "Dimensions", pPatch.GetUCount(), pPatch.GetVCount());
    WritePair(*mContext.mFile, "Step", pPatch.GetUStep(), pPatch.GetVStep());
    WritePair(*mContext.mFile, "Closed", pPatch.GetUClosed() ? 1 : 0, pPatch.GetVClosed() ? 1 : 0);
    WritePair(*mContext.mFile, "UCapped", pPatch.GetUCappedBottom() ? 1 : 0, pPatch.GetUCappedTop() ? 1 : 0);
    WritePair(*mContext.mFile, "VCapped", pPatch.GetVCappedBottom() ? 1 : 0, pPatch.GetVCappedTop() ? 1 : 0);
    EkzGeometryRecord::WriteGeometryControlPoints(mContext, pPatch, "Points", false);
    EkzGeometryRecord::WriteTail(mContext, pPatch);
    return true;
}

bool EkzWriterEkz7_Impl::WriteNurbsCurve(EkzNurbsCurve& pCurve)
{
    if (pCurve.GetControlPointsCount() < 1)
        return true;
    EkzGeometryRecord::WriteTail(mContext, pCurve);
    mContext.mFile->FieldWriteC("Type", "NurbsCurve");
    mContext.mFile->FieldWriteI("NurbsCurveVersion", 100);
    mContext.mFile->FieldWriteI("Order", pCurve.GetOrder());
    mContext.mFile->FieldWriteI("Dimension", pCurve.GetDimension());
    mContext.mFile->FieldWriteC("Form", CurveFormText(pCurve.GetType()));
    mContext.mFile->FieldWriteB("Rational", pCurve.IsRational());
    EkzGeometryRecord::WriteGeometryControlPoints(mContext, pCurve, "Points", true);
    WriteDoubles("KnotVector", pCurve.GetKnotCount(), pCurve.GetKnotVector());
    return true;
}

bool EkzWriterEkz7_Impl::WriteTrimNurbsSurface(EkzTrimNurbsSurface& pSurface)
{
    if (!pSurface.GetNurbsSurface() || pSurface.GetBoundaryCount(0) < 1)
        return false;
    EkzBoundary* lFirst = pSurface.GetBoundary(0, 0);
    if (!lFirst || lFirst->GetCurveCount() < 1)
        return false;
    mContext.mFile->FieldWriteI("TrimmedNurbVersion", 100);
    mContext.mFile->FieldWriteC("Type", "TrimNurbsSurface");
    mContext.mFile->FieldWriteB("FlipNormals", pSurface.GetFlipNormals());
    EkzGeometryRecord::WriteTail(mContext, pSurface);
    return true;
}

bool EkzWriterEkz7_Impl::WriteBoundary(EkzBoundary& pBoundary)
{
    if (pBoundary.GetCurveCount() < 1)
        return false;
    EkzGeometryRecord::WriteTail(mContext, pBoundary);
    mContext.mFile->FieldWriteC("Type", "Boundary");
    mContext.mFile->FieldWriteI("BoundaryVersion", 100);
    mContext.WriteObjectPropertiesAndFlags(pBoundary);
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
