// What the geometry bodies of version-7 files share: the tail every body writes, control points
// and array fields.
#include "ekzsdk/fileio/ekz/internal/ekzrecordgeometry.h"

#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordlayerelement.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekztrimnurbssurface.h"

#include <vector>

namespace
{
const int kGeometryVersion = 124;
} // namespace

// ---------------------------------------------------------------------------------------------
// The tail of every body

bool EkzGeometryRecord::WriteTail(EkzWriteContext& pContext, EkzGeometryBase& pGeometry)
{
    pContext.File().FieldWriteI(EkzFields::kGeometryVersion, kGeometryVersion);
    EkzLayerElementRecord::Write(pContext, pGeometry);
    // Files of version 7100 hold no shape records: each channel's first target goes inline.
    if (pGeometry.Is<EkzGeometry>() && !pGeometry.Is<EkzTrimNurbsSurface>() &&
        pContext.ExportTarget() == 201100)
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
                if (EkzShape* lShape = lChannel ? lChannel->GetTargetShape(0) : nullptr)
                    pContext.mInlineShape(*lShape);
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
    if (pCount < 1 || !pPoints)
        return;
    EkzIO& lFile = pContext.File();
    const int lWidth = pHomogeneous ? 4 : 3;
    lFile.FieldWriteBegin(pFieldName);
    if (pPivot.IsIdentity(0.0))
    {
        // Straight from the points: each is four doubles.
        lFile.FieldWriteArrayD(pCount, pPoints[0].mData, lWidth, static_cast<int>(sizeof(EkzVector4)));
    }
    else
    {
        std::vector<double> lValues(static_cast<size_t>(pCount) * lWidth);
        for (int i = 0; i < pCount; ++i)
        {
            const EkzVector4 lPoint = pPivot.MultT(pPoints[i]);
            double* lAt = &lValues[static_cast<size_t>(i) * lWidth];
            lAt[0] = lPoint.mData[0];
            lAt[1] = lPoint.mData[1];
            lAt[2] = lPoint.mData[2];
            if (pHomogeneous)
                lAt[3] = pPoints[i].mData[3];
        }
        lFile.FieldWriteArrayD(pCount, lValues.data(), lWidth);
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
    if (pCount <= 0 || !pValues)
        return;
    pFile.FieldWriteBegin(pFieldName);
    pFile.FieldWriteArrayI(pCount, pValues);
    pFile.FieldWriteEnd();
}

void EkzGeometryRecord::WriteDoubles(EkzIO& pFile, const char* pFieldName, int pCount, const double* pValues)
{
    if (pCount <= 0 || !pValues)
        return;
    pFile.FieldWriteBegin(pFieldName);
    pFile.FieldWriteArrayD(pCount, pValues);
    pFile.FieldWriteEnd();
}
