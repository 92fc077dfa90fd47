// Surface-material and animation-curve records of version-7 native files.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz7impl.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"

bool EkzWriterEkz7_Impl::WriteOwnRecord(EkzObject& pObject, bool& pWritten)
{
    if (pObject.Is<EkzSurfaceMaterial>())
    {
        pWritten = WriteEkzObject(static_cast<EkzSurfaceMaterial&>(pObject));
        return true;
    }
    if (pObject.Is<EkzAnimCurve>())
    {
        pWritten = WriteEkzObject(static_cast<EkzAnimCurve&>(pObject));
        return true;
    }
    return false;
}

bool EkzWriterEkz7_Impl::WriteEkzObject(EkzSurfaceMaterial& pMaterial)
{
    if (!WriteObjectHeaderAndReferenceIfAny(pMaterial, "Material", ""))
    {
        mFile->FieldWriteEnd();
        return false;
    }
    const EkzObject* lReference = pMaterial.GetReferenceTo();
    const EkzSurfaceMaterial* lOther = lReference && lReference->Is<EkzSurfaceMaterial>()
                                           ? static_cast<const EkzSurfaceMaterial*>(lReference)
                                           : nullptr;
    mFile->FieldWriteBlockBegin();
    mFile->FieldWriteI("Version", 102);
    const EkzString lModel = pMaterial.ShadingModel.Get();
    if (!lOther || !(lOther->ShadingModel.Get() == lModel))
        mFile->FieldWriteC("ShadingModel", lModel.Lower().Buffer());
    if (!lOther || lOther->MultiLayer.Get() != pMaterial.MultiLayer.Get())
        mFile->FieldWriteB("MultiLayer", pMaterial.MultiLayer.Get());
    WriteObjectPropertiesAndFlags(pMaterial);
    mFile->FieldWriteBlockEnd();
    mFile->FieldWriteEnd();
    return true;
}

bool EkzWriterEkz7_Impl::WriteEkzObject(EkzAnimCurve& pCurve)
{
    // A curve without keys has nothing the file needs.
    if (pCurve.KeyGetCount() <= 0)
        return true;
    if (!WriteObjectHeaderAndReferenceIfAny(pCurve, "AnimationCurve", ""))
    {
        mFile->FieldWriteEnd();
        return false;
    }
    mFile->FieldWriteBlockBegin();
    WriteObjectPropertiesAndFlags(pCurve);
    const bool lLegacy = EkzFileVersionStrToInt(mWriter.GetFileExportVersion().Buffer()) == 201100;
    pCurve.Store(mFile, lLegacy);
    mFile->FieldWriteBlockEnd();
    mFile->FieldWriteEnd();
    return true;
}
