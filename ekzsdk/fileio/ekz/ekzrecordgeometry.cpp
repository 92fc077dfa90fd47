// What the geometry bodies of version-7 files share, both directions: the tail every body writes,
// control points, and the surface fields of NURBS and patches.
#include "ekzsdk/fileio/ekz/internal/ekzrecordgeometry.h"

#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordshape.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordlayerelement.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordvalues.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekztrimnurbssurface.h"

#include <vector>

namespace
{
const int kGeometryVersion = 124;
} // namespace

// ---------------------------------------------------------------------------------------------
// Surface fields

int EkzGeometryRecord::ReadDimensions(EkzReadContext& pContext, const char* pKind, int& pU, int& pV)
{
    // Three results tell the cases apart: 0 when the field is absent, 1 when both counts are
    // usable, -1 after a failure status is set. Both counts are 0 in the first case; in the last
    // they still hold the refused values, so a caller has to look at the result before using them.
    // A count of 0 passes as usable.
    EkzIO& lFile = pContext.File();
    pU = pV = 0;
    if (!lFile.FieldReadBegin(EkzFields::kDimensions))
        return 0;
    pU = lFile.FieldReadI();
    pV = lFile.FieldReadI();
    // Closed before the check, so that a refusal leaves no field open. The check multiplies in 64
    // bits because two valid ints can overflow one: 65536 by 65536 is 4294967296, above INT_MAX,
    // while in 32 bits it could wrap to 0 and pass.
    lFile.FieldReadEnd();
    // Counts straight from the file: no grid is made for ones that cannot be.
    if (pU < 0 || pV < 0 || static_cast<long long>(pU) * pV > INT_MAX)
    {
        pContext.mStatus.SetCode(EkzStatus::eFailure, "[%s] Bad number of elements in array (Dimensions)",
                                 pKind);
        return -1;
    }
    return 1;
}

template <class Surface>
void EkzGeometryRecord::ReadSurfaceDisplay(EkzReadContext& pContext, Surface& pSurface)
{
    EkzIO& lFile = pContext.File();
    // Start from the surface's own steps, so a file with neither field leaves them as they were.
    // The separate step field, read second, wins over the steps in the display field.
    int lUStep = pSurface.GetUStep(), lVStep = pSurface.GetVStep();
    if (lFile.FieldReadBegin(EkzFields::kSurfaceDisplay))
    {
        const int lMode = lFile.FieldReadI();
        lUStep = lFile.FieldReadI();
        lVStep = lFile.FieldReadI();
        lFile.FieldReadEnd();
        // A mode outside this range is dropped and the surface keeps its own; the steps read
        // beside it still count.
        if (lMode >= EkzGeometry::eRaw && lMode <= EkzGeometry::eHigh)
            pSurface.SetSurfaceMode(static_cast<EkzGeometry::ESurfaceMode>(lMode));
    }
    if (lFile.FieldReadBegin(EkzFields::kStep))
    {
        lUStep = lFile.FieldReadI();
        lVStep = lFile.FieldReadI();
        lFile.FieldReadEnd();
    }
    pSurface.SetStep(lUStep, lVStep);
}

template <class Surface>
void EkzGeometryRecord::WriteSurfaceDisplay(EkzWriteContext& pContext, Surface& pSurface)
{
    EkzIO& lFile = pContext.File();
    // Mode, U step, V step: ReadSurfaceDisplay takes the values by position, so the order must
    // stay the same on both sides. The steps go only here; no separate step field is written.
    lFile.FieldWriteBegin(EkzFields::kSurfaceDisplay);
    lFile.FieldWriteI(pSurface.GetSurfaceMode());
    lFile.FieldWriteI(pSurface.GetUStep());
    lFile.FieldWriteI(pSurface.GetVStep());
    lFile.FieldWriteEnd();
}

// The surface kinds that have these fields.
template void EkzGeometryRecord::ReadSurfaceDisplay(EkzReadContext&, EkzNurbs&);
// The template bodies live in this source file, so other sources can link only against the types
// instantiated here; a further surface kind needs a line in both groups.
template void EkzGeometryRecord::ReadSurfaceDisplay(EkzReadContext&, EkzNurbsSurface&);
template void EkzGeometryRecord::ReadSurfaceDisplay(EkzReadContext&, EkzPatch&);
template void EkzGeometryRecord::WriteSurfaceDisplay(EkzWriteContext&, EkzNurbs&);
template void EkzGeometryRecord::WriteSurfaceDisplay(EkzWriteContext&, EkzNurbsSurface&);
template void EkzGeometryRecord::WriteSurfaceDisplay(EkzWriteContext&, EkzPatch&);

// ---------------------------------------------------------------------------------------------
// The tail of every body

bool EkzGeometryRecord::WriteTail(EkzWriteContext& pContext, EkzGeometryBase& pGeometry)
{
    pContext.File().FieldWriteI(EkzFields::kGeometryVersion, kGeometryVersion);
    if (pContext.mVersion6.mOn)
        EkzLayerElementRecord::WriteVersion6(pContext, pGeometry);
    else
        EkzLayerElementRecord::Write(pContext, pGeometry);
    // Files of version 7100 and version-6 files hold no shape records: each channel's first
    // target goes inline.
    if (pGeometry.Is<EkzGeometry>() && !pGeometry.Is<EkzTrimNurbsSurface>() &&
        (pContext.ExportTarget() == 201100 || pContext.mVersion6.mOn))
    {
        EkzGeometry& lGeometry = static_cast<EkzGeometry&>(pGeometry);
        const int lBlends = lGeometry.GetDeformerCount(EkzDeformer::eBlendShape);
        for (int b = 0; b < lBlends; ++b)
        {
            EkzBlendShape* lBlend =
                static_cast<EkzBlendShape*>(lGeometry.GetDeformer(b, EkzDeformer::eBlendShape));
            for (int c = 0; lBlend && c < lBlend->GetBlendShapeChannelCount(); ++c)
            {
                EkzBlendShapeChannel* lChannel = lBlend->GetBlendShapeChannel(c);
                // Target 0 only: a null channel, or one without a target, writes nothing, and
                // further targets of a channel are left out.
                if (EkzShape* lShape = lChannel ? lChannel->GetTargetShape(0) : nullptr)
                    EkzShapeRecord::WriteInline(pContext, *lShape);
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Control points and array fields

void EkzGeometryRecord::WriteControlPoints(EkzWriteContext& pContext, const char* pFieldName, int pCount,
                                           const EkzVector4* pPoints, const EkzAMatrix& pPivot,
                                           bool pHomogeneous)
{
    // Without points the whole field is left out, not written empty.
    if (pCount < 1 || !pPoints)
        return;
    EkzIO& lFile = pContext.File();
    const int lWidth = pHomogeneous ? 4 : 3;
    lFile.FieldWriteBegin(pFieldName);
    // Tolerance 0: only an exact identity takes the short way. The stride of a whole EkzVector4
    // steps over the fourth value when the width is 3.
    if (pPivot.IsIdentity(0.0))
    {
        // Straight from the points: each is four doubles.
        EkzRecordValues::WriteD(lFile, pCount, pPoints[0].mData, lWidth,
                                static_cast<int>(sizeof(EkzVector4)));
    }
    else
    {
        // Widened before multiplying: 600 million points of width 4 make 2.4 billion values, more
        // than an int holds. In this packed buffer point 2 of width 3 starts at value 6.
        std::vector<double> lValues(static_cast<size_t>(pCount) * lWidth);
        for (int i = 0; i < pCount; ++i)
        {
            const EkzVector4 lPoint = pPivot.MultT(pPoints[i]);
            double* lAt = &lValues[static_cast<size_t>(i) * lWidth];
            lAt[0] = lPoint.mData[0];
            lAt[1] = lPoint.mData[1];
            lAt[2] = lPoint.mData[2];
            // The weight comes from the stored point, not from the product, so the pivot moves the
            // position and leaves the weight alone.
            if (pHomogeneous)
                lAt[3] = pPoints[i].mData[3];
        }
        EkzRecordValues::WriteD(lFile, pCount, lValues.data(), lWidth);
    }
    lFile.FieldWriteEnd();
}

void EkzGeometryRecord::WriteGeometryControlPoints(EkzWriteContext& pContext, EkzGeometry& pGeometry,
                                                   const char* pFieldName, bool pHomogeneous)
{
    EkzAMatrix lPivot;
    pGeometry.GetPivot(lPivot);
    WriteControlPoints(pContext, pFieldName, pGeometry.GetControlPointsCount(), pGeometry.GetControlPoints(),
                       lPivot, pHomogeneous);
}

void EkzGeometryRecord::WriteInts(EkzIO& pFile, const char* pFieldName, int pCount, const int* pValues)
{
    // An empty array leaves no field behind, so a reader meets an absent field and not one without
    // values.
    if (pCount <= 0 || !pValues)
        return;
    pFile.FieldWriteBegin(pFieldName);
    EkzRecordValues::WriteI(pFile, pCount, pValues);
    pFile.FieldWriteEnd();
}

void EkzGeometryRecord::WriteDoubles(EkzIO& pFile, const char* pFieldName, int pCount, const double* pValues)
{
    if (pCount <= 0 || !pValues)
        return;
    pFile.FieldWriteBegin(pFieldName);
    EkzRecordValues::WriteD(pFile, pCount, pValues);
    pFile.FieldWriteEnd();
}

void EkzGeometryRecord::WritePair(EkzIO& pFile, const char* pName, int pFirst, int pSecond)
{
    // Unlike the array writers this has no empty case: zeros are written too. Two ints in one
    // field is the layout ReadDimensions reads.
    pFile.FieldWriteBegin(pName);
    pFile.FieldWriteI(pFirst);
    pFile.FieldWriteI(pSecond);
    pFile.FieldWriteEnd();
}
