// Surface-material and animation-curve records of version-7 native files.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz7impl.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/shading/ekzbindingoperator.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"
#include "ekzsdk/scene/shading/ekzproceduraltexture.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include <cstring>
#include <functional>
#include <vector>

namespace
{
// The colours in the older single-value form, kept beside the current ones for older readers.
struct LegacyRow
{
    const char* mName;
    bool mColor;
    bool mPhongOnly;
    const char* mInputs[2];
};

const LegacyRow kLegacyRows[] = {
    {"Emissive", true, false, {"EmissiveColor", "EmissiveFactor"}},
    {"Ambient", true, false, {"AmbientColor", "AmbientFactor"}},
    {"Diffuse", true, false, {"DiffuseColor", "DiffuseFactor"}},
    {"Specular", true, true, {"SpecularColor", "SpecularFactor"}},
    {"Shininess", false, true, {"ShininessExponent", nullptr}},
    {"Opacity", false, false, {"TransparentColor", "TransparencyFactor"}},
    {"Reflectivity", false, true, {"ReflectionColor", "ReflectionFactor"}},
};

EkzDouble3 Color(const EkzObject& pObject, const char* pName)
{
    EkzDouble3 lValue(0.0, 0.0, 0.0);
    const EkzProperty lProperty = pObject.RootProperty.Find(pName);
    if (lProperty.IsValid())
        lProperty.Get(&lValue, eEkzDouble3);
    return lValue;
}

double Number(const EkzObject& pObject, const char* pName)
{
    double lValue = 0.0;
    const EkzProperty lProperty = pObject.RootProperty.Find(pName);
    if (lProperty.IsValid())
        lProperty.Get(&lValue, eEkzDouble);
    return lValue;
}

// Whether the referenced material holds exactly the inputs of the row (a NaN never matches).
bool SameInputs(const EkzObject& pMaterial, const EkzObject& pOther, const LegacyRow& pRow)
{
    for (const char* lInput : pRow.mInputs)
    {
        if (!lInput)
            continue;
        const EkzProperty lMine = pMaterial.RootProperty.Find(lInput);
        const EkzProperty lTheirs = pOther.RootProperty.Find(lInput);
        if (!lMine.IsValid() || !lTheirs.IsValid())
            return false;
        if (lMine.GetPropertyDataType().GetType() == eEkzDouble3)
        {
            const EkzDouble3 lA = Color(pMaterial, lInput), lB = Color(pOther, lInput);
            if (!(lA[0] == lB[0] && lA[1] == lB[1] && lA[2] == lB[2]))
                return false;
        }
        else if (!(Number(pMaterial, lInput) == Number(pOther, lInput)))
            return false;
    }
    return true;
}

// A legacy property set for the write: made by it, or one the material had with its value.
struct LegacyProperty
{
    EkzProperty mProperty;
    bool mMade;
    EkzDouble3 mColor;
    double mValue;
};

// Sets the legacy properties of the material for the write.
std::vector<LegacyProperty> AddLegacyProperties(EkzSurfaceMaterial& pMaterial, const EkzObject* pReference)
{
    std::vector<LegacyProperty> lSet;
    const bool lPhong = pMaterial.Is<EkzSurfacePhong>();
    if (!lPhong && !pMaterial.Is<EkzSurfaceLambert>())
        return lSet;
    for (const LegacyRow& lRow : kLegacyRows)
    {
        if (lRow.mPhongOnly && !lPhong)
            continue;
        const bool lSameKind = pReference && (lRow.mPhongOnly ? pReference->Is<EkzSurfacePhong>()
                                                              : pReference->Is<EkzSurfaceLambert>());
        EkzProperty lOld = pMaterial.RootProperty.Find(lRow.mName);
        // What the referenced material holds already is not repeated; a property of the
        // material's own stays as it is.
        if (lSameKind && SameInputs(pMaterial, *pReference, lRow))
            continue;
        LegacyProperty lEntry{EkzProperty(), !lOld.IsValid(), EkzDouble3(0.0, 0.0, 0.0), 0.0};
        if (lOld.IsValid())
        {
            lEntry.mProperty = lOld;
            if (lRow.mColor)
                lOld.Get(&lEntry.mColor, eEkzDouble3);
            else
                lOld.Get(&lEntry.mValue, eEkzDouble);
        }
        else
            lEntry.mProperty = EkzProperty::Create(&pMaterial, lRow.mColor ? EkzDouble3DT : EkzDoubleDT,
                                                   lRow.mName, "", true);
        EkzProperty& lProperty = lEntry.mProperty;
        if (!lProperty.IsValid())
            continue;
        if (lRow.mColor)
        {
            const EkzDouble3 lColor = Color(pMaterial, lRow.mInputs[0]);
            const double lFactor = Number(pMaterial, lRow.mInputs[1]);
            const EkzDouble3 lValue(lColor[0] * lFactor, lColor[1] * lFactor, lColor[2] * lFactor);
            lProperty.Set(&lValue, eEkzDouble3);
        }
        else
        {
            double lValue = 0.0;
            if (lRow.mInputs[1])
            {
                const EkzDouble3 lColor = Color(pMaterial, lRow.mInputs[0]);
                const double lMean = (lColor[0] + lColor[1] + lColor[2]) / 3.0;
                const double lFactor = Number(pMaterial, lRow.mInputs[1]);
                lValue = std::strcmp(lRow.mName, "Opacity") == 0 ? 1.0 - lMean * lFactor : lMean * lFactor;
            }
            else
                lValue = Number(pMaterial, lRow.mInputs[0]);
            lProperty.Set(&lValue, eEkzDouble);
        }
        lSet.push_back(lEntry);
    }
    return lSet;
}

// Destroys what the write made and gives the material's own properties their values back.
void RestoreLegacyProperties(std::vector<LegacyProperty>& pSet)
{
    for (LegacyProperty& lEntry : pSet)
    {
        if (lEntry.mMade)
            lEntry.mProperty.Destroy();
        else if (lEntry.mProperty.GetPropertyDataType().GetType() == eEkzDouble3)
            lEntry.mProperty.Set(&lEntry.mColor, eEkzDouble3);
        else
            lEntry.mProperty.Set(&lEntry.mValue, eEkzDouble);
    }
}
} // namespace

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
    return false;
}

bool EkzWriterEkz7_Impl::WriteEkzObject(EkzSurfaceMaterial& pMaterial)
{
    if (!mContext.BeginRecord(pMaterial, "Material", ""))
        return false;
    const EkzObject* lReference = pMaterial.GetReferenceTo();
    const EkzSurfaceMaterial* lOther = lReference && lReference->Is<EkzSurfaceMaterial>()
                                           ? static_cast<const EkzSurfaceMaterial*>(lReference)
                                           : nullptr;
    mContext.mFile->FieldWriteI("Version", 102);
    const EkzString lModel = pMaterial.ShadingModel.Get();
    if (!lOther || !(lOther->ShadingModel.Get() == lModel))
        mContext.mFile->FieldWriteC("ShadingModel", lModel.Lower().Buffer());
    if (!lOther || lOther->MultiLayer.Get() != pMaterial.MultiLayer.Get())
        mContext.mFile->FieldWriteB("MultiLayer", pMaterial.MultiLayer.Get());
    std::vector<LegacyProperty> lLegacy = AddLegacyProperties(pMaterial, lOther);
    mContext.WriteObjectPropertiesAndFlags(pMaterial);
    RestoreLegacyProperties(lLegacy);
    mContext.mFile->FieldWriteBlockEnd();
    mContext.mFile->FieldWriteEnd();
    return true;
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
