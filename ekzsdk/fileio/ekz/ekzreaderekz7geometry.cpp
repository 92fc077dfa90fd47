// What follows an object's property block in version-7 native files: the body of its kind, by the
// record table's row or, for the kinds still read here, by its class.
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreaderekz7impl.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordbindingtable.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcluster.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcurve.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordinlineshape.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordshape.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordtexture.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/shading/ekzbindingtablebase.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"

// ---------------------------------------------------------------------------------------------
// Dispatch

bool EkzReaderEkz7_Impl::ReadObjectBody(EkzObject& pObject, EkzReadRecordFunction pBody)
{
    const bool lRead = pBody ? pBody(mContext, pObject) : ReadObjectBodyOnly(pObject);
    if (lRead && mContext.mSwitches.mLink && pObject.Is<EkzGeometry>() && !pObject.Is<EkzShape>())
        EkzClusterRecord::ReadGeometryLinks(mContext, static_cast<EkzGeometry&>(pObject));
    // Only a geometry that stays gets the shapes stored inside its record.
    if (lRead && mContext.mSwitches.mShape &&
        (pObject.Is<EkzMesh>() || pObject.Is<EkzNurbs>() || pObject.Is<EkzNurbsSurface>() ||
         pObject.Is<EkzPatch>()))
        EkzInlineShapeRecord::ReadGeometryShapes(mContext, static_cast<EkzGeometry&>(pObject));
    return lRead;
}

bool EkzReaderEkz7_Impl::ReadObjectBodyOnly(EkzObject& pObject)
{
    if (pObject.Is<EkzShape>())
        return EkzShapeRecord::Read(mContext, static_cast<EkzShape&>(pObject));
    if (pObject.Is<EkzFileTexture>())
        return EkzFileTextureRecord::Read(mContext, static_cast<EkzFileTexture&>(pObject));
    if (pObject.Is<EkzBindingTableBase>())
        return EkzBindingTableRecord::Read(mContext, static_cast<EkzBindingTableBase&>(pObject));
    if (pObject.Is<EkzLayeredTexture>())
        return EkzLayeredTextureRecord::Read(mContext, static_cast<EkzLayeredTexture&>(pObject));
    if (pObject.Is<EkzAnimCurve>())
        return EkzAnimCurveRecord::Read(mContext, static_cast<EkzAnimCurve&>(pObject));
    return true;
}
