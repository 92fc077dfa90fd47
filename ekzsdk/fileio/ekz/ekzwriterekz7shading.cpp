// The writer's dispatch to the records of the shading and animation kinds.
#include "ekzsdk/fileio/ekz/internal/ekzrecordanimstack.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordbindingtable.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcurve.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmaterial.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordtexture.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz7impl.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/shading/ekzbindingoperator.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"
#include "ekzsdk/scene/shading/ekzproceduraltexture.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"

bool EkzWriterEkz7_Impl::WriteOwnRecord(EkzObject& pObject, bool& pWritten)
{
    if (pObject.Is<EkzSurfaceMaterial>())
    {
        pWritten = EkzSurfaceMaterialRecord::Write(mContext, static_cast<EkzSurfaceMaterial&>(pObject));
        return true;
    }
    if (pObject.Is<EkzAnimCurve>())
    {
        pWritten = EkzAnimCurveRecord::Write(mContext, static_cast<EkzAnimCurve&>(pObject));
        return true;
    }
    if (pObject.Is<EkzAnimCurveNode>())
    {
        pWritten = EkzAnimCurveNodeRecord::Write(mContext, static_cast<EkzAnimCurveNode&>(pObject));
        return true;
    }
    if (pObject.Is<EkzFileTexture>())
    {
        pWritten = EkzFileTextureRecord::Write(mContext, static_cast<EkzFileTexture&>(pObject));
        return true;
    }
    if (pObject.Is<EkzLayeredTexture>())
    {
        pWritten = EkzLayeredTextureRecord::Write(mContext, static_cast<EkzLayeredTexture&>(pObject));
        return true;
    }
    if (pObject.Is<EkzBindingTable>())
    {
        pWritten = EkzBindingTableRecord::Write(mContext, static_cast<EkzBindingTable&>(pObject));
        return true;
    }
    if (pObject.Is<EkzBindingOperator>())
    {
        pWritten = EkzBindingOperatorRecord::Write(mContext, static_cast<EkzBindingOperator&>(pObject));
        return true;
    }
    if (pObject.Is<EkzProceduralTexture>())
    {
        pWritten = EkzProceduralTextureRecord::Write(mContext, static_cast<EkzProceduralTexture&>(pObject));
        return true;
    }
    if (pObject.Is<EkzAnimStack>())
    {
        pWritten = EkzAnimStackRecord::Write(mContext, static_cast<EkzAnimStack&>(pObject));
        return true;
    }
    if (pObject.Is<EkzAnimLayer>())
    {
        pWritten = EkzAnimLayerRecord::Write(mContext, static_cast<EkzAnimLayer&>(pObject));
        return true;
    }
    return false;
}
