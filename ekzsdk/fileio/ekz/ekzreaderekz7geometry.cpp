// What follows an object's property block in version-7 native files: the body of its kind, by the
// record table's row or, for the kinds still read here, by its class.
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreaderekz7impl.h"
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
        ReadGeometryLinks(static_cast<EkzGeometry&>(pObject));
    // Only a geometry that stays gets the shapes stored inside its record.
    if (lRead && mContext.mSwitches.mShape &&
        (pObject.Is<EkzMesh>() || pObject.Is<EkzNurbs>() || pObject.Is<EkzNurbsSurface>() ||
         pObject.Is<EkzPatch>()))
        ReadGeometryShapes(static_cast<EkzGeometry&>(pObject));
    return lRead;
}

bool EkzReaderEkz7_Impl::ReadObjectBodyOnly(EkzObject& pObject)
{
    if (pObject.Is<EkzShape>())
        return ReadShape(static_cast<EkzShape&>(pObject));
    if (pObject.Is<EkzFileTexture>())
    {
        ReadFileTexture(static_cast<EkzFileTexture&>(pObject));
        return true;
    }
    if (pObject.Is<EkzBindingTableBase>())
    {
        ReadBindingEntries(static_cast<EkzBindingTableBase&>(pObject));
        return true;
    }
    if (pObject.Is<EkzLayeredTexture>())
    {
        ReadLayeredTexture(static_cast<EkzLayeredTexture&>(pObject));
        return true;
    }
    if (pObject.Is<EkzAnimCurve>())
    {
        // A keyframe block the curve cannot read leaves it as it is; the object stays.
        static_cast<EkzAnimCurve&>(pObject).Retrieve(mContext.mFile);
        return true;
    }
    ReadDeformerBody(pObject);
    return true;
}
