// The version-5 "Material" and "Texture" blocks a geometry carries inline: premultiplied colours
// and three scalars per material, the placement and use of each file texture.
#include "ekzsdk/fileio/ekz/ekzwriterekz5.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace
{
// Leaves pValue untouched when the property is missing or is not exactly a double, so whatever the
// caller put there beforehand serves as the default.
bool FindDouble(const EkzSurfaceMaterial& pMaterial, const char* pName, double& pValue)
{
    const EkzProperty lProperty = pMaterial.RootProperty.Find(pName, false);
    if (!lProperty.IsValid() || lProperty.GetPropertyDataType().GetType() != eEkzDouble)
        return false;
    lProperty.Get(&pValue, eEkzDouble);
    return true;
}

// The colour counterpart of FindDouble, with the same contract: false means pValue was not
// written. Only the three-double type is accepted.
bool FindColor(const EkzSurfaceMaterial& pMaterial, const char* pName, EkzDouble3& pValue)
{
    const EkzProperty lProperty = pMaterial.RootProperty.Find(pName, false);
    if (!lProperty.IsValid() || lProperty.GetPropertyDataType().GetType() != eEkzDouble3)
        return false;
    lProperty.Get(&pValue, eEkzDouble3);
    return true;
}

void WriteVector2(EkzIO& pFile, const char* pName, double pX, double pY)
{
    pFile.FieldWriteBegin(pName);
    pFile.FieldWriteD(pX);
    pFile.FieldWriteD(pY);
    pFile.FieldWriteEnd();
}

// "AnimatedProperty" and "Animated" with the names whose flags are set; nothing when none is.
void WriteAnimatedNames(EkzIO& pFile, std::initializer_list<std::pair<bool, const char*>> pFlags)
{
    // The names are collected first because the same list is written twice, and because an empty
    // list must leave no field behind. Only the pointers are kept, so the strings have to outlive
    // the call, as literals do.
    std::vector<const char*> lNames;
    for (const auto& lFlag : pFlags)
        if (lFlag.first)
            lNames.push_back(lFlag.second);
    if (lNames.empty())
        return;
    // With the flags for "Emissive" and "Opacity" set, both fields hold those two names, in the
    // order of the caller's list.
    for (const char* lField : {"AnimatedProperty", "Animated"})
    {
        pFile.FieldWriteBegin(lField);
        for (const char* lName : lNames)
            pFile.FieldWriteC(lName);
        pFile.FieldWriteEnd();
    }
}
} // namespace

// Reads a material by property name into plain values. Each output is assigned a default first, so
// the caller's earlier contents never survive and a missing property simply leaves its default:
// black, opaque, no shininess and no reflection.
void ExtractMaterialValues(const EkzSurfaceMaterial& pMaterial, EkzString& pShadingModel, EkzDouble3& pAmbient,
                           EkzDouble3& pDiffuse, EkzDouble3& pSpecular, EkzDouble3& pEmissive, double& pShininess,
                           double& pAlpha, double& pReflectivity)
{
    pShadingModel = pMaterial.ShadingModel.Get();
    pAmbient = pDiffuse = pSpecular = pEmissive = EkzDouble3(0.0, 0.0, 0.0);
    pShininess = 0.0;
    pAlpha = 1.0;
    pReflectivity = 0.0;
    // A Lambert material has no specular terms even when it carries properties of those names;
    // Phong and other classes are read by name, which for Phong finds every property.
    const bool lLambertOnly = !pMaterial.Is<EkzSurfacePhong>() && pMaterial.Is<EkzSurfaceLambert>();
    // One row per colour: the two property names to look up, the output to fill, and whether the
    // term is skipped for Lambert materials.
    struct Term
    {
        const char* mColor;
        const char* mFactor;
        EkzDouble3* mValue;
        bool mSpecular;
    };
    const Term lTerms[] = {{"AmbientColor", "AmbientFactor", &pAmbient, false},
                           {"DiffuseColor", "DiffuseFactor", &pDiffuse, false},
                           {"SpecularColor", "SpecularFactor", &pSpecular, true},
                           {"EmissiveColor", "EmissiveFactor", &pEmissive, false}};
    for (const Term& lTerm : lTerms)
    {
        // Skipping leaves the specular colour at the black set above.
        if (lTerm.mSpecular && lLambertOnly)
            continue;
        // The factor starts at 1 for each term, so a colour without a factor property is written
        // unscaled. A factor without a colour has no effect.
        double lFactor = 1.0;
        FindDouble(pMaterial, lTerm.mFactor, lFactor);
        EkzDouble3 lColor;
        // The file has no separate factor fields, so the factor is folded into the colour: (0.8,
        // 0.4, 0.2) with a factor of 0.5 becomes (0.4, 0.2, 0.1).
        if (FindColor(pMaterial, lTerm.mColor, lColor))
            *lTerm.mValue = EkzDouble3(lColor[0] * lFactor, lColor[1] * lFactor, lColor[2] * lFactor);
    }
    if (!lLambertOnly)
    {
        FindDouble(pMaterial, "ShininessExponent", pShininess);
        FindDouble(pMaterial, "ReflectionFactor", pReflectivity);
    }
    // Transparency is a colour times a factor, while the block stores one alpha, so the colour is
    // averaged. The colour (0.2, 0.4, 0.6) averages 0.4; with a factor of 0.5 the alpha is 1 - 0.4
    // * 0.5 = 0.8.
    EkzDouble3 lTransparent;
    double lTransparency = 1.0;
    const bool lHasColor = FindColor(pMaterial, "TransparentColor", lTransparent);
    const bool lHasFactor = FindDouble(pMaterial, "TransparencyFactor", lTransparency);
    // A missing colour counts as white, so a factor of 0.25 alone gives an alpha of 0.75. A colour
    // alone is used at full strength.
    const double lAverage = lHasColor ? (lTransparent[0] + lTransparent[1] + lTransparent[2]) / 3.0 : 1.0;
    // Without this test a material with neither property would take both defaults of 1 and come
    // out with alpha 0, fully transparent; it keeps the alpha of 1 instead.
    if (lHasColor || lHasFactor)
        pAlpha = 1.0 - lAverage * lTransparency;
}

// Gets its values from ExtractMaterialValues and writes them in a fixed order. The colours already
// include their factors, so they must not be scaled again here.
int EkzWriterEkz5::WriteSurfaceMaterial(EkzSurfaceMaterial& pMaterial)
{
    EkzString lShading;
    EkzDouble3 lAmbient, lDiffuse, lSpecular, lEmissive;
    double lShininess = 0.0, lAlpha = 1.0, lReflectivity = 0.0;
    ExtractMaterialValues(pMaterial, lShading, lAmbient, lDiffuse, lSpecular, lEmissive, lShininess, lAlpha,
                          lReflectivity);
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteBegin("Material");
    lFile.FieldWriteS(pMaterial.GetNameWithNameSpacePrefix());
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteI("Version", 100);
    // The shading model is written in lower case, for example "phong" for "Phong".
    lFile.FieldWriteS("ShadingModel", lShading.Lower());
    lFile.FieldWrite3D("Ambient", lAmbient.Buffer());
    lFile.FieldWrite3D("Diffuse", lDiffuse.Buffer());
    lFile.FieldWrite3D("Specular", lSpecular.Buffer());
    lFile.FieldWrite3D("Emissive", lEmissive.Buffer());
    lFile.FieldWriteD("Shininess", lShininess);
    lFile.FieldWriteD("Alpha", lAlpha);
    lFile.FieldWriteD("Reflectivity", lReflectivity);
    // Without a channel record for this material the animated fields are left out, just as when no
    // flag is set.
    if (const MaterialChannels* lChannels = GetMaterialChannels(&pMaterial))
        WriteAnimatedNames(lFile, {{lChannels->mEmissive, "Emissive"},
                                   {lChannels->mAmbient, "Ambient"},
                                   {lChannels->mDiffuse, "Diffuse"},
                                   {lChannels->mSpecular, "Specular"},
                                   {lChannels->mOpacity, "Opacity"},
                                   {lChannels->mReflectivity, "Reflectivity"},
                                   {lChannels->mShininess, "Shininess"}});
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return 1;
}

// Writes how the texture is placed and used. The picture's path is not part of this block; it
// names a media entry instead, and WriteMedia writes the paths with the clips.
int EkzWriterEkz5::WriteTexture(EkzFileTexture& pTexture)
{
    EkzIO& lFile = *mFileObject;
    // The same name heads the block and fills "TextureName".
    const EkzString lName = pTexture.GetNameWithNameSpacePrefix();
    lFile.FieldWriteBegin("Texture");
    lFile.FieldWriteS(lName);
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteC("Type", "TextureVideoClip");
    lFile.FieldWriteI("Version", 202);
    lFile.FieldWriteS("TextureName", lName);
    lFile.FieldWriteS("Media", GetMediaName(&pTexture));
    // These are the default values of the placement; animated channels are only named at the end
    // of the block. Translation and scaling lose their third component, while the rotation keeps
    // all three.
    EkzVector4 lT, lR, lS;
    pTexture.GetDefaultT(lT);
    pTexture.GetDefaultR(lR);
    pTexture.GetDefaultS(lS);
    WriteVector2(lFile, "Translation", lT[0], lT[1]);
    WriteVector2(lFile, "Scaling", lS[0], lS[1]);
    // The UV placement is kept apart from the texture's own translation and scaling and goes to
    // separate fields. The casts select the const getters.
    const EkzVector2& lUVTranslation = static_cast<const EkzFileTexture&>(pTexture).GetUVTranslation();
    const EkzVector2& lUVScaling = static_cast<const EkzFileTexture&>(pTexture).GetUVScaling();
    WriteVector2(lFile, "ModelUVTranslation", lUVTranslation[0], lUVTranslation[1]);
    WriteVector2(lFile, "ModelUVScaling", lUVScaling[0], lUVScaling[1]);
    const double lRotation[3] = {lR[0], lR[1], lR[2]};
    lFile.FieldWrite3D("Rotation", lRotation);
    lFile.FieldWriteD("TextureAlpha", pTexture.GetDefaultAlpha());
    const EkzTexture::EAlphaSource lSource = pTexture.GetAlphaSource();
    // An alpha source other than the two tested is written as "None".
    lFile.FieldWriteC("Texture_Alpha_Source", lSource == EkzTexture::eRGBIntensity ? "RGB_Intensity"
                                              : lSource == EkzTexture::eBlack      ? "Alpha_Black"
                                                                                   : "None");
    lFile.FieldWriteBegin("Cropping");
    // The four borders share one field without labels, so their order, left, right, top, bottom,
    // carries the meaning.
    lFile.FieldWriteI(pTexture.GetCroppingLeft());
    lFile.FieldWriteI(pTexture.GetCroppingRight());
    lFile.FieldWriteI(pTexture.GetCroppingTop());
    lFile.FieldWriteI(pTexture.GetCroppingBottom());
    lFile.FieldWriteEnd();
    // Indexed by the numeric value of the mapping enum, so the order of the names must follow it.
    static const char* const kMappings[] = {"None", "Planar", "Spherical", "Cylindrical",
                                            "Box",  "Face",   "UV",        "Environment"};
    const int lMapping = static_cast<int>(pTexture.GetMappingType());
    // A value of 1 gives "Planar", while 8 or a negative value lies outside the table and falls
    // back to "UV".
    lFile.FieldWriteC("Texture_Mapping_Type", lMapping >= 0 && lMapping < 8 ? kMappings[lMapping] : "UV");
    const EkzTexture::EPlanarMappingNormal lNormal = pTexture.GetPlanarMappingNormal();
    lFile.FieldWriteC("Texture_Planar_Mapping_Normal", lNormal == EkzTexture::ePlanarNormalY   ? "Y"
                                                       : lNormal == EkzTexture::ePlanarNormalZ ? "Z"
                                                                                               : "X");
    lFile.FieldWriteI("SwapUV", pTexture.GetSwapUV() ? 1 : 0);
    // Like the wrap and blend modes below, this is the bare enum number, so renumbering those
    // enums would change what the file says.
    lFile.FieldWriteI("MaterialMode", static_cast<int>(pTexture.GetMaterialUse()));
    // Also indexed by enum value, and the spellings are file content, to be left as they are.
    // Values outside 0 to 5 become "Standard".
    static const char* const kUses[] = {"Standard",           "ShadowMap",          "LightMap",
                                        "SphericalReflexionMap", "SphereReflexionMap", "BumpNormalMap"};
    const int lUse = static_cast<int>(pTexture.GetTextureUse());
    lFile.FieldWriteC("TextureUse", lUse >= 0 && lUse < 6 ? kUses[lUse] : "Standard");
    lFile.FieldWriteI("WrapU", static_cast<int>(pTexture.GetWrapModeU()));
    lFile.FieldWriteI("WrapV", static_cast<int>(pTexture.GetWrapModeV()));
    lFile.FieldWriteI("BlendMode", static_cast<int>(pTexture.GetBlendMode()));
    // Same rule as for materials: no channel record or no flag set, no animated fields.
    if (const TextureChannels* lChannels = GetTextureChannels(&pTexture))
        WriteAnimatedNames(lFile, {{lChannels->mTranslation, "Translation"},
                                   {lChannels->mRotation, "Rotation"},
                                   {lChannels->mScaling, "Scaling"},
                                   {lChannels->mAlpha, "Alpha"}});
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return 1;
}
