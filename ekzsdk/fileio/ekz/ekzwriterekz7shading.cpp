// Animation-curve and texture records of version-7 native files, and the dispatch to the records
// of the shading and animation kinds.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmaterial.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz7impl.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/shading/ekzbindingoperator.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"
#include "ekzsdk/scene/shading/ekzproceduraltexture.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"

#include <cstring>
#include <functional>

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
        pWritten = WriteEkzObject(static_cast<EkzFileTexture&>(pObject));
        return true;
    }
    if (pObject.Is<EkzLayeredTexture>())
    {
        pWritten = WriteEkzObject(static_cast<EkzLayeredTexture&>(pObject));
        return true;
    }
    if (pObject.Is<EkzBindingTable>() || pObject.Is<EkzBindingOperator>())
    {
        pWritten = WriteBindingRecord(static_cast<EkzBindingTableBase&>(pObject),
                                      pObject.Is<EkzBindingTable>() ? "BindingTable" : "BindingOperator");
        return true;
    }
    if (pObject.Is<EkzProceduralTexture>())
    {
        pWritten = WriteEkzObject(static_cast<EkzProceduralTexture&>(pObject));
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

bool EkzWriterEkz7_Impl::WriteEkzObject(EkzFileTexture& pTexture)
{
    if (!mContext.BeginRecord(pTexture, "Texture", pTexture.GetTypeName()))
        return false;
    EkzObject* lReferenced = pTexture.GetReferenceTo();
    EkzFileTexture* lReference = lReferenced && lReferenced->Is<EkzFileTexture>()
                                     ? static_cast<EkzFileTexture*>(lReferenced)
                                     : nullptr;
    EkzWriteFileTextureFields(*mContext.mFile, pTexture, lReference,
                              [&] { mContext.WriteObjectPropertiesAndFlags(pTexture); });
    mContext.mFile->FieldWriteBlockEnd();
    mContext.mFile->FieldWriteEnd();
    return true;
}

void EkzWriteFileTextureFields(EkzIO& pFile, EkzFileTexture& pTexture, EkzFileTexture* pReference,
                               const std::function<void()>& pProperties)
{
    // What the referenced texture holds already is left to the reading side to take from it.
    const auto lText = [&](const char* pName, const EkzString& pValue, const EkzString& pTheirs)
    {
        if (!pReference || !(pValue == pTheirs))
            pFile.FieldWriteC(pName, pValue.Buffer());
    };
    const auto lPair = [&](const char* pName, const EkzVector2& pValue, const EkzVector2& pTheirs)
    {
        if (pReference && pValue[0] == pTheirs[0] && pValue[1] == pTheirs[1])
            return;
        pFile.FieldWriteBegin(pName);
        pFile.FieldWriteD(pValue[0]);
        pFile.FieldWriteD(pValue[1]);
        pFile.FieldWriteEnd();
    };
    const auto lAlphaText = [](EkzTexture::EAlphaSource pAlpha)
    {
        return EkzString(pAlpha == EkzTexture::eRGBIntensity ? "RGB_Intensity"
                         : pAlpha == EkzTexture::eBlack      ? "Alpha_Black"
                                                             : "None");
    };
    EkzFileTexture& lTheirs = pReference ? *pReference : pTexture;
    const EkzFileTexture& lMine = pTexture;
    lText("Type", pTexture.GetTextureType(), lTheirs.GetTextureType());
    pFile.FieldWriteI("Version", 202);
    lText("TextureName", pTexture.GetNameWithNameSpacePrefix(), lTheirs.GetNameWithNameSpacePrefix());
    if (pProperties)
        pProperties();
    lText("Media", EkzString("Video::") + pTexture.GetMediaName(),
          EkzString("Video::") + lTheirs.GetMediaName());
    lText("FileName", pTexture.GetFileName(), lTheirs.GetFileName());
    lText("RelativeFilename", pTexture.GetRelativeFileName(), lTheirs.GetRelativeFileName());
    lPair("ModelUVTranslation", lMine.GetUVTranslation(),
          static_cast<const EkzFileTexture&>(lTheirs).GetUVTranslation());
    lPair("ModelUVScaling", lMine.GetUVScaling(), static_cast<const EkzFileTexture&>(lTheirs).GetUVScaling());
    lText("Texture_Alpha_Source", lAlphaText(pTexture.GetAlphaSource()),
          lAlphaText(lTheirs.GetAlphaSource()));
    const int lCropping[4] = {pTexture.GetCroppingLeft(), pTexture.GetCroppingRight(),
                              pTexture.GetCroppingTop(), pTexture.GetCroppingBottom()};
    const int lOthers[4] = {lTheirs.GetCroppingLeft(), lTheirs.GetCroppingRight(), lTheirs.GetCroppingTop(),
                            lTheirs.GetCroppingBottom()};
    if (!pReference || std::memcmp(lCropping, lOthers, sizeof(lCropping)) != 0)
    {
        pFile.FieldWriteBegin("Cropping");
        for (int lValue : lCropping)
            pFile.FieldWriteI(lValue);
        pFile.FieldWriteEnd();
    }
}

bool EkzWriterEkz7_Impl::WriteEkzObject(EkzLayeredTexture& pTexture)
{
    if (!mContext.BeginRecord(pTexture, "LayeredTexture", pTexture.GetTypeName()))
        return false;
    // The oldest target keeps its alphas on the layer textures only.
    const bool lAlphas = mContext.ExportTarget() > 201100;
    mContext.mFile->FieldWriteI("LayeredTexture", lAlphas ? 101 : 100);
    mContext.WriteObjectPropertiesAndFlags(pTexture);
    const int lCount = pTexture.GetLayerRecordCount();
    mContext.mFile->FieldWriteBegin("BlendModes");
    for (int i = 0; i < lCount; ++i)
    {
        EkzLayeredTexture::EBlendMode lMode = EkzLayeredTexture::eNormal;
        pTexture.GetTextureBlendMode(i, lMode);
        mContext.mFile->FieldWriteI(static_cast<int>(lMode));
    }
    mContext.mFile->FieldWriteEnd();
    if (lAlphas)
    {
        mContext.mFile->FieldWriteBegin("Alphas");
        for (int i = 0; i < lCount; ++i)
        {
            double lAlpha = 1.0;
            pTexture.GetTextureAlpha(i, lAlpha);
            mContext.mFile->FieldWriteD(lAlpha);
        }
        mContext.mFile->FieldWriteEnd();
    }
    mContext.mFile->FieldWriteBlockEnd();
    mContext.mFile->FieldWriteEnd();
    return true;
}

bool EkzWriterEkz7_Impl::WriteEkzObject(EkzProceduralTexture& pTexture)
{
    if (!mContext.BeginRecord(pTexture, "ProceduralTexture", pTexture.GetTypeName()))
        return false;
    // The procedural data is a property: it travels in the block.
    mContext.mFile->FieldWriteI("ProceduralTexture", 100);
    mContext.WriteObjectPropertiesAndFlags(pTexture);
    mContext.mFile->FieldWriteBlockEnd();
    mContext.mFile->FieldWriteEnd();
    return true;
}

bool EkzWriterEkz7_Impl::WriteBindingRecord(EkzBindingTableBase& pTable, const char* pType)
{
    if (!mContext.BeginRecord(pTable, pType, pTable.GetTypeName()))
        return false;
    mContext.mFile->FieldWriteI("Version", 100);
    mContext.WriteObjectPropertiesAndFlags(pTable);
    for (size_t i = 0; i < pTable.GetEntryCount(); ++i)
    {
        const EkzBindingTableEntry& lEntry = pTable.GetEntry(i);
        mContext.mFile->FieldWriteBegin("Entry");
        mContext.mFile->FieldWriteC(lEntry.GetSource());
        mContext.mFile->FieldWriteC(lEntry.GetEntryType(true));
        mContext.mFile->FieldWriteC(lEntry.GetDestination());
        mContext.mFile->FieldWriteC(lEntry.GetEntryType(false));
        mContext.mFile->FieldWriteEnd();
    }
    mContext.mFile->FieldWriteBlockEnd();
    mContext.mFile->FieldWriteEnd();
    return true;
}
