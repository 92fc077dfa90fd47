// The version-5 reader's materials and textures, in the old layout (fields of a model) and in the
// object layout, and the merging of equal materials and file textures once all are read.
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordtexture.h"

#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// Sections of this version and older keep the shininess scaled by 1.28.
const int kScaledShininessVersion = 2999;

// pCount doubles of a field when it is there with all of them; false leaves pValues alone.
bool ReadDoubles(EkzIO& pFile, const char* pName, double* pValues, int pCount)
{
    if (!pFile.FieldReadBegin(pName))
        return false;
    const bool lFull = pFile.FieldReadGetRemain() >= pCount;
    if (lFull)
        for (int i = 0; i < pCount; ++i)
            pValues[i] = pFile.FieldReadD();
    pFile.FieldReadEnd();
    return lFull;
}

// The position of pText in pTokens, pDefault when it is none of them; letter case counts.
int TokenIndex(const char* pText, std::initializer_list<const char*> pTokens, int pDefault)
{
    int lIndex = 0;
    for (const char* lToken : pTokens)
    {
        if (pText && std::strcmp(pText, lToken) == 0)
            return lIndex;
        ++lIndex;
    }
    return pDefault;
}

// An int field of the file taken as one of pCount enumerators, 0 when out of range.
int EnumValue(EkzIO& pFile, const char* pName, int pCount)
{
    const int lValue = pFile.FieldReadI(pName, 0);
    return lValue >= 0 && lValue < pCount ? lValue : 0;
}

// A colour and its factor, as the old layout gives them: the factor is then full.
void ReadColor(EkzIO& pFile, const char* pName, EkzPropertyT<EkzDouble3>& pColor, EkzPropertyT<double>& pFactor)
{
    double lValues[3] = {};
    if (!ReadDoubles(pFile, pName, lValues, 3))
        return;
    pColor.Set(EkzDouble3(lValues[0], lValues[1], lValues[2]));
    pFactor.Set(1.0);
}

size_t Mix(size_t pSeed, size_t pValue)
{
    return pSeed ^ (pValue + 0x9e3779b97f4a7c15ULL + (pSeed << 6) + (pSeed >> 2));
}

size_t HashDouble(double pValue)
{
    // Equal values must hash alike: both zeros are one.
    return std::hash<double>()(pValue == 0.0 ? 0.0 : pValue);
}

size_t HashDouble3(size_t pSeed, const EkzDouble3& pValue)
{
    for (int i = 0; i < 3; ++i)
        pSeed = Mix(pSeed, HashDouble(pValue[i]));
    return pSeed;
}

// A digest of a few values that materials equal by their equality share (the equality compares
// every property, so these among them): the class, the shading model and the colours and
// factors the files set. Cheap next to the equality, which it spares most pairs.
size_t MaterialDigest(const EkzSurfaceMaterial& pMaterial)
{
    size_t lHash = std::hash<std::string>()(pMaterial.GetClassId().GetName());
    lHash = Mix(lHash, std::hash<std::string>()(pMaterial.ShadingModel.Get().Buffer()));
    if (!pMaterial.Is<EkzSurfaceLambert>())
        return lHash;
    const EkzSurfaceLambert& lLambert = static_cast<const EkzSurfaceLambert&>(pMaterial);
    for (const EkzPropertyT<EkzDouble3>* lColor :
         {&lLambert.Diffuse, &lLambert.Ambient, &lLambert.Emissive, &lLambert.TransparentColor})
        lHash = HashDouble3(lHash, lColor->Get());
    for (const EkzPropertyT<double>* lFactor :
         {&lLambert.DiffuseFactor, &lLambert.AmbientFactor, &lLambert.EmissiveFactor, &lLambert.TransparencyFactor})
        lHash = Mix(lHash, HashDouble(lFactor->Get()));
    if (!pMaterial.Is<EkzSurfacePhong>())
        return lHash;
    const EkzSurfacePhong& lPhong = static_cast<const EkzSurfacePhong&>(pMaterial);
    lHash = HashDouble3(lHash, lPhong.Specular.Get());
    for (const EkzPropertyT<double>* lFactor : {&lPhong.SpecularFactor, &lPhong.Shininess, &lPhong.ReflectionFactor})
        lHash = Mix(lHash, HashDouble(lFactor->Get()));
    return lHash;
}

// What a file texture's equality compares of its names: the file and media names in full (the
// texture's own name is compared without its trailing digits, so it is left out).
size_t TextureDigest(EkzFileTexture& pTexture)
{
    size_t lHash = std::hash<std::string>()(pTexture.GetFileName());
    lHash = Mix(lHash, std::hash<std::string>()(pTexture.GetMediaName().Buffer()));
    lHash = Mix(lHash, HashDouble(pTexture.Alpha.Get()));
    return Mix(lHash, static_cast<size_t>(pTexture.GetMappingType()));
}

// Replaces the removed objects by the kept ones in the direct arrays of the elements.
template <class TElement, class TObject>
void ReplaceInElement(TElement* pElement, const std::unordered_map<TObject*, TObject*>& pKept)
{
    if (!pElement)
        return;
    auto& lArray = pElement->GetDirectArray();
    const int lCount = lArray.GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        const auto lFound = pKept.find(lArray.GetAt(i));
        if (lFound != pKept.end())
            lArray.SetAt(i, lFound->second);
    }
}

// The node's materials with the kept one in the removed one's place: material indices of the
// node's polygons keep meaning the same material.
void ReplaceNodeMaterial(EkzNode& pNode, EkzSurfaceMaterial& pRemoved, EkzSurfaceMaterial& pKept)
{
    std::vector<EkzSurfaceMaterial*> lMaterials;
    for (int i = 0; i < pNode.GetMaterialCount(); ++i)
    {
        EkzSurfaceMaterial* lMaterial = pNode.GetMaterial(i);
        lMaterials.push_back(lMaterial == &pRemoved ? &pKept : lMaterial);
    }
    pNode.RemoveAllMaterials();
    for (EkzSurfaceMaterial* lMaterial : lMaterials)
        if (lMaterial && !pNode.RootProperty.IsConnectedSrcObject(lMaterial))
            pNode.AddMaterial(lMaterial);
}

// The objects connected to a removed one are connected to the one kept in its place.
void MoveDestinations(EkzObject& pRemoved, EkzObject& pKept, EkzScene& pScene)
{
    EkzArray<EkzObject*> lDestinations;
    for (int i = 0; i < pRemoved.RootProperty.GetDstObjectCount(); ++i)
        lDestinations.Add(pRemoved.RootProperty.GetDstObject(i));
    for (int i = 0; i < lDestinations.GetCount(); ++i)
    {
        EkzObject* lObject = lDestinations[i];
        if (!lObject || lObject == &pScene)
            continue;
        if (lObject->Is<EkzNode>() && pRemoved.Is<EkzSurfaceMaterial>() && pKept.Is<EkzSurfaceMaterial>())
            ReplaceNodeMaterial(static_cast<EkzNode&>(*lObject), static_cast<EkzSurfaceMaterial&>(pRemoved),
                                static_cast<EkzSurfaceMaterial&>(pKept));
        else if (!lObject->RootProperty.IsConnectedSrcObject(&pKept))
            lObject->RootProperty.ConnectSrcObject(&pKept);
    }
}

// The pairs (removed, kept) of equal objects among pObjects: each compared only with those of
// its digest, the one of lowest index kept.
template <class T>
std::vector<std::pair<T*, T*>> EqualPairs(const std::vector<T*>& pObjects, const std::function<size_t(T&)>& pDigest,
                                          const std::function<bool(T&, T&)>& pEqual)
{
    std::vector<size_t> lDigests(pObjects.size());
    std::unordered_map<size_t, std::vector<size_t>> lGroups;
    for (size_t i = 0; i < pObjects.size(); ++i)
    {
        lDigests[i] = pDigest(*pObjects[i]);
        lGroups[lDigests[i]].push_back(i);
    }
    std::vector<bool> lRemoved(pObjects.size(), false);
    std::vector<std::pair<T*, T*>> lPairs;
    for (size_t i = 0; i < pObjects.size(); ++i)
    {
        if (lRemoved[i])
            continue;
        const std::vector<size_t>& lGroup = lGroups[lDigests[i]];
        for (size_t lOther : lGroup)
        {
            if (lOther <= i || lRemoved[lOther] || !pEqual(*pObjects[i], *pObjects[lOther]))
                continue;
            lRemoved[lOther] = true;
            lPairs.emplace_back(pObjects[lOther], pObjects[i]);
        }
    }
    return lPairs;
}
template <class T> std::vector<std::pair<EkzObject*, EkzObject*>> AsObjects(const std::vector<std::pair<T*, T*>>& pPairs)
{
    return std::vector<std::pair<EkzObject*, EkzObject*>>(pPairs.begin(), pPairs.end());
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Materials

bool EkzReaderEkz5::ReadSurfaceMaterial(EkzSurfacePhong& pMaterial)
{
    EkzIO& lFile = mContext->File();
    if (!lFile.IsBeforeVersion6())
    {
        lFile.FieldReadI("Version", 100);
        pMaterial.ShadingModel.Set(EkzString(lFile.FieldReadC("ShadingModel", "phong")).Lower());
        pMaterial.MultiLayer.Set(lFile.FieldReadI("MultiLayer", 0) != 0);
        ReadProperties(pMaterial);
        return true;
    }
    // The field is begun: its first value names the material, its block holds the rest.
    if (lFile.FieldReadGetRemain() > 0)
        pMaterial.SetName(EkzObject::StripPrefix(lFile.FieldReadC()).Buffer());
    if (!lFile.FieldReadBlockBegin())
        return true;
    pMaterial.ShadingModel.Set(EkzString(lFile.FieldReadC("ShadingModel", "phong")).Lower());
    ReadColor(lFile, "Ambient", pMaterial.Ambient, pMaterial.AmbientFactor);
    ReadColor(lFile, "Diffuse", pMaterial.Diffuse, pMaterial.DiffuseFactor);
    ReadColor(lFile, "Specular", pMaterial.Specular, pMaterial.SpecularFactor);
    ReadColor(lFile, "Emissive", pMaterial.Emissive, pMaterial.EmissiveFactor);
    double lValue = 0.0;
    if (ReadDoubles(lFile, "Shininess", &lValue, 1))
        pMaterial.Shininess.Set(lFile.ProjectGetCurrentSectionVersion() <= kScaledShininessVersion ? lValue / 1.28
                                                                                                  : lValue);
    if (ReadDoubles(lFile, "Reflectivity", &lValue, 1))
    {
        pMaterial.ReflectionFactor.Set(lValue);
        pMaterial.Reflection.Set(EkzDouble3(1.0, 1.0, 1.0));
    }
    if (ReadDoubles(lFile, "Alpha", &lValue, 1))
    {
        pMaterial.TransparentColor.Set(EkzDouble3(1.0, 1.0, 1.0));
        pMaterial.TransparencyFactor.Set(1.0 - lValue);
    }
    lFile.FieldReadBlockEnd();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Textures

bool EkzReaderEkz5::ReadTexture(EkzFileTexture& pTexture)
{
    EkzIO& lFile = mContext->File();
    if (!lFile.IsBeforeVersion6())
    {
        // The object layout's block is the later one, names, media, placement and cropping.
        ReadProperties(pTexture);
        return EkzFileTextureRecord::Read(*mContext, pTexture);
    }
    if (lFile.FieldReadGetRemain() > 0)
        pTexture.SetName(EkzObject::StripPrefix(lFile.FieldReadC()).Buffer());
    if (!lFile.FieldReadBlockBegin())
        return true;
    pTexture.SetMediaName(EkzObject::StripPrefix(lFile.FieldReadC("Media", "")).Buffer());
    double lValues[4] = {};
    if (ReadDoubles(lFile, "Translation", lValues, 2))
        pTexture.SetTranslation(lValues[0], lValues[1]);
    if (ReadDoubles(lFile, "Rotation", lValues, 3))
        pTexture.SetRotation(lValues[0], lValues[1], lValues[2]);
    if (ReadDoubles(lFile, "Scaling", lValues, 2))
        pTexture.SetScale(lValues[0], lValues[1]);
    if (ReadDoubles(lFile, "TextureAlpha", lValues, 1))
        pTexture.SetDefaultAlpha(std::min(1.0, std::max(0.0, lValues[0])));
    if (ReadDoubles(lFile, "ModelUVTranslation", lValues, 2))
        pTexture.SetUVTranslation(EkzVector2(lValues[0], lValues[1]));
    if (ReadDoubles(lFile, "ModelUVScaling", lValues, 2))
        pTexture.SetUVScaling(EkzVector2(lValues[0], lValues[1]));
    if (lFile.FieldGetInstanceCount("Texture_Alpha_Source") > 0)
        pTexture.SetAlphaSource(static_cast<EkzTexture::EAlphaSource>(
            TokenIndex(lFile.FieldReadC("Texture_Alpha_Source", ""), {"None", "RGB_Intensity", "Alpha_Black"}, 0)));
    EkzFileTextureRecord::ReadCropping(lFile, pTexture);
    pTexture.SetMappingType(static_cast<EkzTexture::EMappingType>(
        TokenIndex(lFile.FieldReadC("Texture_Mapping_Type", ""),
                   {"None", "Planar", "Spherical", "Cylindrical", "Box", "Face", "UV", "Environment"}, 0)));
    if (lFile.FieldGetInstanceCount("Texture_Planar_Mapping_Normal") > 0)
        pTexture.SetPlanarMappingNormal(static_cast<EkzTexture::EPlanarMappingNormal>(
            TokenIndex(lFile.FieldReadC("Texture_Planar_Mapping_Normal", ""), {"X", "Y", "Z"}, 0)));
    pTexture.SetSwapUV(lFile.FieldReadB("SwapUV", false));
    pTexture.SetMaterialUse(static_cast<EkzFileTexture::EMaterialUse>(EnumValue(lFile, "MaterialMode", 2)));
    pTexture.SetTextureUse(static_cast<EkzTexture::ETextureUse>(
        TokenIndex(lFile.FieldReadC("TextureUse", ""),
                   {"Standard", "ShadowMap", "LightMap", "SphericalReflexionMap", "SphereReflexionMap", "BumpNormalMap"},
                   0)));
    pTexture.SetWrapMode(static_cast<EkzTexture::EWrapMode>(EnumValue(lFile, "WrapU", 2)),
                         static_cast<EkzTexture::EWrapMode>(EnumValue(lFile, "WrapV", 2)));
    pTexture.SetBlendMode(static_cast<EkzTexture::EBlendMode>(EnumValue(lFile, "BlendMode", 5)));
    lFile.FieldReadBlockEnd();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Duplicate removal

void EkzReaderEkz5::RemoveDuplicateMaterials(EkzScene& pScene)
{
    std::vector<EkzSurfaceMaterial*> lMaterials;
    for (int i = 0; i < pScene.GetMaterialCount(); ++i)
        if (EkzSurfaceMaterial* lMaterial = pScene.GetMaterial(i))
            lMaterials.push_back(lMaterial);
    const auto lPairs = EqualPairs<EkzSurfaceMaterial>(
        lMaterials, [](EkzSurfaceMaterial& pMaterial) { return MaterialDigest(pMaterial); },
        [](EkzSurfaceMaterial& pA, EkzSurfaceMaterial& pB) { return pA == pB; });
    if (lPairs.empty())
        return;
    std::unordered_map<EkzSurfaceMaterial*, EkzSurfaceMaterial*> lKept(lPairs.begin(), lPairs.end());
    // While the removed ones still live: element arrays follow the nodes' material lists.
    for (int g = 0; g < pScene.GetGeometryCount(); ++g)
    {
        EkzGeometry* lGeometry = pScene.GetGeometry(g);
        const int lLayers = lGeometry ? lGeometry->GetLayerCount(EkzLayerElement::eMaterial) : 0;
        for (int l = 0; l < lLayers; ++l)
        {
            EkzLayer* lLayer = lGeometry->GetLayer(l, EkzLayerElement::eMaterial);
            ReplaceInElement(lLayer ? lLayer->GetMaterials() : nullptr, lKept);
        }
    }
    FinishDuplicateRemoval(pScene, AsObjects(lPairs), [&](EkzObject& pRemoved)
                           { pScene.RemoveMaterial(static_cast<EkzSurfaceMaterial*>(&pRemoved)); });
}

void EkzReaderEkz5::RemoveDuplicateTextures(EkzScene& pScene)
{
    std::vector<EkzFileTexture*> lTextures;
    for (int i = 0; i < pScene.GetTextureCount(); ++i)
    {
        EkzTexture* lTexture = pScene.GetTexture(i);
        if (lTexture && lTexture->GetClassId() == EkzFileTexture::ClassId)
            lTextures.push_back(static_cast<EkzFileTexture*>(lTexture));
    }
    const auto lPairs = EqualPairs<EkzFileTexture>(
        lTextures, [](EkzFileTexture& pTexture) { return TextureDigest(pTexture); },
        [](EkzFileTexture& pA, EkzFileTexture& pB) { return pA == pB; });
    if (lPairs.empty())
        return;
    std::unordered_map<EkzTexture*, EkzTexture*> lKept;
    for (const auto& lPair : lPairs)
        lKept.emplace(lPair.first, lPair.second);
    for (int g = 0; g < pScene.GetGeometryCount(); ++g)
    {
        EkzGeometry* lGeometry = pScene.GetGeometry(g);
        const int lLayers = lGeometry ? lGeometry->GetLayerCount(EkzLayerElement::eTextureDiffuse) : 0;
        for (int l = 0; l < lLayers; ++l)
        {
            EkzLayer* lLayer = lGeometry->GetLayer(l, EkzLayerElement::eTextureDiffuse);
            ReplaceInElement(lLayer ? lLayer->GetTextures(EkzLayerElement::eTextureDiffuse) : nullptr, lKept);
        }
    }
    FinishDuplicateRemoval(pScene, AsObjects(lPairs),
                           [&](EkzObject& pRemoved) { pScene.RemoveTexture(static_cast<EkzTexture*>(&pRemoved)); });
}

void EkzReaderEkz5::FinishDuplicateRemoval(EkzScene& pScene,
                                           const std::vector<std::pair<EkzObject*, EkzObject*>>& pPairs,
                                           const std::function<void(EkzObject&)>& pRemove)
{
    for (const auto& lPair : pPairs)
    {
        EkzObject& lRemoved = *lPair.first;
        EkzObject& lKept = *lPair.second;
        // What named the removed object finds the kept one: connections and takes are resolved
        // by name after this.
        const EkzString lFullName = EkzString(lRemoved.GetClassId().GetObjectTypePrefix()) + lRemoved.GetName();
        if (mContext->mNames.Find(lFullName.Buffer()))
            mContext->mNames.Set(lFullName.Buffer(), &lKept);
        MoveDestinations(lRemoved, lKept, pScene);
        pRemove(lRemoved);
        lRemoved.Destroy();
    }
}
