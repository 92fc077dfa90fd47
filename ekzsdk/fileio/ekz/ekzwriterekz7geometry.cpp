// Geometry bodies in version-7 native files.
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordgeometry.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmesh.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnurbs.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordpatchline.h"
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
        return EkzPatchRecord::Write(mContext, static_cast<EkzPatch&>(pAttribute));
    if (pAttribute.Is<EkzNurbsCurve>())
        return EkzNurbsCurveRecord::Write(mContext, static_cast<EkzNurbsCurve&>(pAttribute));
    if (pAttribute.Is<EkzTrimNurbsSurface>())
        return EkzTrimNurbsSurfaceRecord::Write(mContext, static_cast<EkzTrimNurbsSurface&>(pAttribute));
    if (pAttribute.Is<EkzBoundary>())
        return EkzBoundaryRecord::Write(mContext, static_cast<EkzBoundary&>(pAttribute));
    if (pAttribute.Is<EkzLine>())
        return EkzLineRecord::Write(mContext, static_cast<EkzLine&>(pAttribute));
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
