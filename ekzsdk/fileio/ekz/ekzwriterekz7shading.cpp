// The animation-curve record of version-7 native files, and the dispatch to the records of the
// shading and animation kinds.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordbindingtable.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmaterial.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordtexture.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz7impl.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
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
        pWritten = WriteEkzObject(static_cast<EkzAnimCurve&>(pObject));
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
    return WriteDeformerRecord(pObject, pWritten);
}

bool EkzWriterEkz7_Impl::WriteEkzObject(EkzAnimCurve& pCurve)
{
    // A curve without keys has nothing the file needs.
    if (pCurve.KeyGetCount() <= 0)
        return true;
    if (!mContext.BeginRecord(pCurve, "AnimationCurve", ""))
        return false;
    mContext.WriteObjectPropertiesAndFlags(pCurve);
    const bool lLegacy = mContext.ExportTarget() == 201100;
    if (!lLegacy)
        pCurve.Store(mContext.mFile, false);
    else
        StoreLegacyCurve(pCurve);
    mContext.mFile->FieldWriteBlockEnd();
    mContext.mFile->FieldWriteEnd();
    return true;
}

void EkzWriterEkz7_Impl::StoreLegacyCurve(EkzAnimCurve& pCurve)
{
    // The older form has no clamped progressive tangents: such keys go as user tangents that
    // keep the slopes the curve has there.
    const auto lProgressive = [&](EkzAnimCurve& pOf, int pKey)
    { return (static_cast<int>(pOf.KeyGetTangentMode(pKey, true)) & 0x6000) == 0x6000; };
    bool lAny = false;
    for (int k = 0; k < pCurve.KeyGetCount() && !lAny; ++k)
        lAny = lProgressive(pCurve, k);
    // The copy is made outside the scene: the write does not change the document it writes.
    EkzAnimCurve* lCopy = lAny ? EkzAnimCurve::Create(&mContext.mManager, pCurve.GetName()) : nullptr;
    if (!lCopy)
    {
        pCurve.Store(mContext.mFile, true);
        return;
    }
    lCopy->CopyFrom(pCurve);
    lCopy->KeyModifyBegin();
    for (int k = 0; k < lCopy->KeyGetCount(); ++k)
    {
        if (!lProgressive(*lCopy, k))
            continue;
        const EkzTime lTime = lCopy->KeyGetTime(k);
        lCopy->KeySetTangentMode(k, EkzAnimCurveDef::eTangentUser);
        lCopy->KeySetLeftDerivative(k, pCurve.EvaluateLeftDerivative(lTime));
        lCopy->KeySetRightDerivative(k, pCurve.EvaluateRightDerivative(lTime));
    }
    lCopy->KeyModifyEnd();
    lCopy->Store(mContext.mFile, true);
    lCopy->Destroy();
}
