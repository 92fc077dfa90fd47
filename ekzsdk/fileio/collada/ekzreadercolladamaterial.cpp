// Shading import of the COLLADA reader: effects become Lambert or Phong materials, images file
// textures, and a node's material binding gives it its materials and the symbols the polygon
// groups name.
#include "ekzsdk/fileio/collada/ekzreadercollada.h"

#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/fileio/collada/ekzcolladautils.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzimplementation.h"
#include "ekzsdk/scene/shading/ekzpropertyentryview.h"
#include "ekzsdk/scene/shading/ekzsemanticentryview.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include <string>
#include <strings.h>

namespace
{
const char kQuote[] = "\"";

// Text and comment nodes between the tags are skipped, so indentation in the document does not
// hide the element that is wanted. A null parent gives null, which lets ImportEffect pass in the
// result of a failed search directly.
xmlNode* FirstElement(const xmlNode* pParent)
{
    for (xmlNode* lChild = pParent ? pParent->children : nullptr; lChild; lChild = lChild->next)
        if (lChild->type == XML_ELEMENT_NODE)
            return lChild;
    return nullptr;
}

// Pops the parameter scope on every way out.
class ScopeGuard
{
public:
    // The push happens in the constructor and the matching pop in the destructor, so an early
    // return, such as the one in ImportEffect when no shading element is found, still leaves the
    // parameter stack balanced.
    ScopeGuard(EkzColladaNamespace& pNamespace, const xmlNode* pElement) : mNamespace(pNamespace)
    {
        mNamespace.Push(pElement);
    }
    ~ScopeGuard() { mNamespace.Pop(); }
    // A copy would pop the same scope a second time when it is destroyed and remove one that
    // belongs to a caller, so copying is ruled out.
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

private:
    // Held by reference, so the namespace has to outlive the guard. Guards must also end in the
    // reverse order of their creation, which local variables do by themselves.
    EkzColladaNamespace& mNamespace;
};

// The property's own data type, not the document, decides which of the two elements is read: a
// double takes pScalar, a double3 takes pVector. A property of another type is left as it was.
// Callers can therefore look up both elements and pass them on without knowing the type.
void SetValue(EkzProperty& pProperty, const xmlNode* pScalar, const xmlNode* pVector)
{
    const EEkzType lType = pProperty.GetPropertyDataType().GetType();
    if (lType == eEkzDouble)
    {
        double lValue = 0.0;
        DAE_GetElementContent(pScalar, lValue);
        pProperty.Set(&lValue, eEkzDouble, true);
    }
    else if (lType == eEkzDouble3)
    {
        // The fourth number (alpha) is not kept.
        EkzDouble4 lValue(0.0, 0.0, 0.0, 0.0);
        // Four numbers are read because COLLADA colours carry alpha: "0.8 0.2 0.1 1" is stored as
        // (0.8, 0.2, 0.1).
        DAE_GetElementContent(pVector, lValue);
        const EkzDouble3 lColor(lValue[0], lValue[1], lValue[2]);
        pProperty.Set(&lColor, eEkzDouble3, true);
    }
}
} // namespace

// The FX Composer extension takes precedence, and its result is returned even when it is null,
// without falling back to profile_COMMON. Otherwise the first element inside the common technique
// picks the material class, and its children fill the properties. The result is null when there is
// no such element.
EkzObject* EkzReaderCollada::ImportEffect(xmlNode* pEffectElement)
{
    xmlNode* lExtra = DAE_FindChildElementByTag(pEffectElement, "extra");
    if (lExtra && DAE_CompareAttributeValue(lExtra, "type", "import"))
        if (xmlNode* lTechnique = getTechniqueNode(lExtra, "NVIDIA_FXCOMPOSER"))
            return ImportEffectNVidiaExtension(lTechnique);

    xmlNode* lProfile = DAE_FindChildElementByTag(pEffectElement, "profile_COMMON");
    // The profile's parameters must be in scope before SetProperty and ImportTexture run, since
    // both look up names in mNamespace. The guard keeps them there until the method returns.
    ScopeGuard lScope(mNamespace, lProfile);
    xmlNode* lShading = FirstElement(DAE_FindChildElementByTag(lProfile, "technique"));
    if (!lShading)
        return nullptr;
    const EkzString lName = DAE_GetElementAttributeValue(pEffectElement, "name");
    const EkzString lShadingTag = DAE_GetElementTag(lShading);
    EkzSurfaceLambert* lMaterial = nullptr;
    // Stays null for a Lambert material. The branches below use it as the test for whether the
    // specular and reflection properties exist.
    EkzSurfacePhong* lPhong = nullptr;
    if (strcasecmp(lShadingTag.Buffer(), "lambert") == 0)
        lMaterial = EkzSurfaceLambert::Create(mScene, lName.Buffer());
    else
    {
        // Shading types other than lambert and phong, for instance blinn, also end up as Phong,
        // but with a warning. The comparison ignores case.
        if (strcasecmp(lShadingTag.Buffer(), "phong") != 0)
            AddNotificationWarning(EkzString("A <material> element with type ") + kQuote + lShadingTag + kQuote +
                                   " is converted to Phong material.");
        lMaterial = lPhong = EkzSurfacePhong::Create(mScene, lName.Buffer());
    }
    // Opacity depends on <transparent> and <transparency> together, so it is worked out once
    // before the loop, which sees one child at a time. The loop then only has to connect a
    // transparent texture.
    ImportTransparent(lShading, lMaterial);
    for (xmlNode* lChild = lShading->children; lChild; lChild = lChild->next)
    {
        if (lChild->type != XML_ELEMENT_NODE)
            continue;
        const EkzString lTag = DAE_GetElementTag(lChild);
        if (lTag == "emission")
        {
            SetProperty(lChild, lMaterial->Emissive);
            // The strength of the light is already contained in the colour, so the factor is set
            // to 1.0. The other colour parameters below follow the same pattern.
            lMaterial->EmissiveFactor.Set(1.0);
        }
        else if (lTag == "ambient")
        {
            SetProperty(lChild, lMaterial->Ambient);
            lMaterial->AmbientFactor.Set(1.0);
        }
        else if (lTag == "diffuse")
        {
            SetProperty(lChild, lMaterial->Diffuse);
            lMaterial->DiffuseFactor.Set(1.0);
        }
        else if (lTag == "specular" && lPhong)
        {
            SetProperty(lChild, lPhong->Specular);
            lPhong->SpecularFactor.Set(1.0);
        }
        else if (lTag == "shininess" && lPhong)
            SetProperty(lChild, lPhong->Shininess);
        else if (lTag == "reflective" || lTag == "reflectivity")
        {
            // Both tags are caught here even for a Lambert material, which then ignores them
            // without a warning. For Phong, <reflective> sets the factor to 1.0 and a later
            // <reflectivity> replaces it, so a colour followed by reflectivity 0.3 ends with a
            // factor of 0.3. This relies on <reflective> coming first, as the COLLADA schema
            // orders them.
            if (lPhong && lTag == "reflective")
            {
                SetProperty(lChild, lPhong->Reflection);
                lPhong->ReflectionFactor.Set(1.0);
            }
            else if (lPhong)
                SetProperty(lChild, lPhong->ReflectionFactor);
        }
        else if (lTag == "transparent")
        {
            // Only a texture is handled here, because ImportTransparent has already dealt with a
            // colour. If the image cannot be resolved, TransparentColor keeps the value it has.
            if (xmlNode* lTexture = DAE_FindChildElementByTag(lChild, "texture"))
                if (EkzObject* lFile = ImportTexture(lTexture))
                    lMaterial->TransparentColor.ConnectSrcObject(lFile);
        }
        else if (lTag == "transparency" || lTag == "index_of_refraction")
            continue;
        else
            AddNotificationWarning(EkzString("Material parameter not supported: ") + lTag);
    }
    return lMaterial;
}

// Builds a material whose look comes from an external CGFX shader. The implementation names the
// shader language and API, the binding table names the shader file, and each parameter
// modification in scope becomes a property on the material plus a table entry that ties it to a
// shader parameter. Both objects are created unnamed; ImportMaterial names them afterwards.
EkzObject* EkzReaderCollada::ImportEffectNVidiaExtension(xmlNode* pTechnique)
{
    xmlNode* lImport = DAE_FindChildElementByTag(pTechnique, "import");
    if (!lImport)
        return nullptr;
    EkzSurfaceMaterial* lMaterial = EkzSurfaceMaterial::Create(mScene, "");
    EkzImplementation* lImplementation = EkzImplementation::Create(mScene, "");
    lMaterial->AddImplementation(lImplementation);
    // ImportMaterial finds the implementation through GetDefaultImplementation in order to name
    // it, so it has to be the default as well as being added.
    lMaterial->SetDefaultImplementation(lImplementation);
    lImplementation->RenderAPI.Set("OpenGL");
    lImplementation->RenderAPIVersion.Set("1.5");
    lImplementation->Language.Set("CGFX");
    lImplementation->LanguageVersion.Set("1.5");
    // This must be the same name as the one given to AddNewTable below, since it is how the
    // implementation identifies its root table.
    lImplementation->RootBindingName.Set("root");
    EkzBindingTable* lTable = lImplementation->AddNewTable("root", "shader");
    // The shader file is only named, never opened here.
    const EkzString lUrl = DAE_GetElementAttributeValue(lImport, "url");
    if (lTable && !lUrl.IsEmpty())
    {
        const bool lClimbs = std::string(lUrl.Buffer()).find("..") != std::string::npos;
        if (!EkzPathUtils::IsRelative(lUrl.Buffer()))
        {
            lTable->DescAbsoluteURL.Set(lUrl);
            AddNotificationWarning(EkzString("The shader of a CGFX effect is named by an absolute path, kept as ") +
                                   kQuote + lUrl + kQuote);
        }
        else
        {
            lTable->DescRelativeURL.Set(
                EkzPathUtils::Bind(EkzPathUtils::GetFolderName(mFileName.Buffer()).Buffer(), lUrl.Buffer(), true));
            if (lClimbs)
                AddNotificationWarning(EkzString("The shader of a CGFX effect lies outside the document's folder, "
                                                 "kept as ") +
                                       kQuote + lUrl + kQuote);
        }
    }
    // The modifications come from the scopes pushed at the time of the call. ImportMaterial pushes
    // the <instance_effect> before it asks for the effect, which is what brings them into view
    // here. Without a table the loop does not run.
    for (int i = 0; lTable && i < mNamespace.GetParamModificationCount(); ++i)
    {
        xmlNode* lSetParam = mNamespace.GetParamModification(i);
        EkzBindingTableEntry& lEntry = lTable->AddNewEntry();
        const EkzString lRef = DAE_GetElementAttributeValue(lSetParam, "ref");
        for (xmlNode* lChild = lSetParam ? lSetParam->children : nullptr; lChild; lChild = lChild->next)
        {
            if (lChild->type != XML_ELEMENT_NODE)
                continue;
            ImportPropertyValue(lMaterial, lRef, lChild);
            // The property side and the semantic side of the entry both get the parameter's ref. A
            // ref of "gloss" thus links the property "gloss", created just above by
            // ImportPropertyValue, to the shader parameter "gloss".
            EkzPropertyEntryView(&lEntry, true, true).SetProperty(lRef.Buffer());
            EkzSemanticEntryView(&lEntry, false, true).SetSemantic(lRef.Buffer());
        }
    }
    return lMaterial;
}

// Creates a property called pName on the object, with a data type chosen by the tag of the value
// element. Numbers that cannot be read are stored as zero, so the property still exists for the
// binding table entry that names it. A tag not listed here creates nothing and gives no warning.
void EkzReaderCollada::ImportPropertyValue(EkzObject* pObject, const EkzString& pName, xmlNode* pValueElement)
{
    if (!pObject || !pValueElement)
        return;
    const EkzString lTag = DAE_GetElementTag(pValueElement);
    const char* lName = pName.Buffer();
    ElementContentAccessor lText(pValueElement);
    if (lTag == "int")
    {
        int lValue = 0;
        if (!FromString<int>(&lValue, lText.GetText()))
            lValue = 0;
        EkzProperty::Create(pObject, EkzIntDT, lName, lName).Set(&lValue, eEkzInt);
    }
    else if (lTag == "float")
    {
        double lRead = 0.0;
        if (!FromString<double>(&lRead, lText.GetText()))
            lRead = 0.0;
        // The text is parsed as a double and then narrowed, because the property is a float and
        // Set is told to expect one.
        const float lValue = static_cast<float>(lRead);
        EkzProperty::Create(pObject, EkzFloatDT, lName, lName).Set(&lValue, eEkzFloat);
    }
    else if (lTag == "float3")
    {
        EkzDouble3 lValue(0.0, 0.0, 0.0);
        const char* lAt = lText.GetText();
        // Each successful read moves lAt past the number just consumed. Reading stops at the first
        // failure and the remaining components stay zero, so "1 2" gives (1, 2, 0).
        for (int k = 0; k < 3 && lAt; ++k)
        {
            double lNumber = 0.0;
            const char* lNext = lAt;
            if (!FromString<double>(&lNumber, lAt, &lNext))
                break;
            lValue[k] = lNumber;
            lAt = lNext;
        }
        EkzProperty::Create(pObject, EkzDouble3DT, lName, lName).Set(&lValue, eEkzDouble3);
    }
    else if (lTag == "float4x4")
    {
        EkzAMatrix lValue;
        // A failed parse could leave the matrix partly filled, so it is replaced by a default one
        // instead of being stored half read.
        if (!FromString<EkzAMatrix>(&lValue, lText.GetText()))
            lValue = EkzAMatrix();
        const EkzDouble4x4 lMatrix = lValue;
        EkzProperty::Create(pObject, EkzTransformMatrixDT, lName, lName).Set(&lMatrix, eEkzDouble4x4);
    }
    else if (lTag == "string")
    {
        const EkzString lValue = lText.GetText() ? lText.GetText() : "";
        EkzProperty::Create(pObject, EkzStringDT, lName, lName).Set(&lValue, eEkzString);
    }
    else if (lTag == "surface")
    {
        // The property is created before the image is looked up, so it exists even if the image is
        // missing or is not a file texture. In that case it simply has no texture connected.
        EkzProperty lProperty = EkzProperty::Create(pObject, EkzDouble3DT, lName, lName);
        ElementContentAccessor lImageText(DAE_FindChildElementByTag(pValueElement, "init_from"));
        EkzString lImageID;
        if (FromString<EkzString>(&lImageID, lImageText.GetText()) && !lImageID.IsEmpty())
        {
            EkzObject* lTexture = GetLibrary(mImageTraits, lImageID);
            if (lTexture && lTexture->Is<EkzFileTexture>() && lProperty.IsValid())
                lProperty.ConnectSrcObject(lTexture);
        }
    }
}

// Combines the colour and the scalar of the shading element into TransparentColor, according to
// the opaque mode. It returns false, with the material untouched, when neither was given. It
// returns true otherwise, even for an invalid mode, where nothing but a warning results.
bool EkzReaderCollada::ImportTransparent(xmlNode* pShadingElement, EkzSurfaceLambert* pMaterial)
{
    EkzString lMode = "A_ONE";
    EkzDouble4 lColor(1.0, 1.0, 1.0, 1.0);
    double t = 1.0;
    bool lHasTransparency = false, lHasColor = false;
    if (xmlNode* lTransparency = DAE_FindChildElementByTag(pShadingElement, "transparency"))
    {
        // The number may sit in a <float> child or directly inside <transparency>; both forms are
        // accepted.
        xmlNode* lFloat = DAE_FindChildElementByTag(lTransparency, "float");
        DAE_GetElementContent(lFloat ? lFloat : lTransparency, t);
        lHasTransparency = true;
    }
    if (xmlNode* lTransparent = DAE_FindChildElementByTag(pShadingElement, "transparent"))
    {
        const EkzString lOpaque = DAE_GetElementAttributeValue(lTransparent, "opaque");
        // A missing opaque attribute keeps A_ONE, the default that COLLADA defines.
        if (!lOpaque.IsEmpty())
            lMode = lOpaque;
        if (xmlNode* lColorElement = DAE_FindChildElementByTag(lTransparent, "color"))
        {
            DAE_GetElementContent(lColorElement, lColor);
            lHasColor = true;
        }
        // This only warns. ImportEffect still connects the texture, whatever the mode. Because the
        // default is A_ONE, a texture without an opaque attribute also triggers the warning.
        if (DAE_FindChildElementByTag(lTransparent, "texture") && lMode != "RGB_ZERO")
            AddNotificationWarning(EkzString("Unsupported opaque mode for transparent texture: ") + kQuote + lMode +
                                   kQuote);
    }
    // A <transparent> that holds only a texture ends here, so no constant is written to the
    // property that the texture will drive.
    if (!lHasTransparency && !lHasColor)
        return false;
    const double r = lColor[0], g = lColor[1], b = lColor[2], a = lColor[3];
    // The result expresses transparency, not opacity: 0 is opaque. With A_ONE and only a scalar of
    // 0.75 it is 0.25 in all three channels. With RGB_ZERO, colour (0.5, 0.2, 0) and scalar 0.5 it
    // is (0.25, 0.1, 0).
    EkzDouble3 lResult;
    if (lMode == "A_ONE")
        lResult = lHasColor ? EkzDouble3((1 - a) * (1 - t)) : EkzDouble3(1 - t);
    else if (lMode == "RGB_ONE")
        lResult = lHasColor ? EkzDouble3((1 - r) * (1 - t), (1 - g) * (1 - t), (1 - b) * (1 - t)) : EkzDouble3(1 - t);
    else if (lMode == "A_ZERO")
        lResult = EkzDouble3(a * t);
    else if (lMode == "RGB_ZERO")
        lResult = EkzDouble3(r * t, g * t, b * t);
    else
    {
        AddNotificationWarning(EkzString("Invalid opaque mode ") + kQuote + lMode + kQuote);
        return true;
    }
    pMaterial->TransparentColor.Set(lResult);
    // The scalar t is already multiplied into the colour, so the factor must be 1.0 or it would be
    // applied twice.
    pMaterial->TransparencyFactor.Set(1.0);
    return true;
}

// Fills a property from one of three sources, tried in this order: a reference to a named
// parameter, a texture, or a literal value. The property keeps its present value when the
// parameter has no definition or the texture cannot be resolved.
void EkzReaderCollada::SetProperty(xmlNode* pParameterElement, EkzProperty& pProperty)
{
    if (xmlNode* lParam = DAE_FindChildElementByTag(pParameterElement, "param"))
    {
        const EkzString lRef = DAE_GetElementAttributeValue(lParam, "ref");
        xmlNode* lDefinition = mNamespace.FindParamDefinition(lRef.Buffer());
        if (!lDefinition)
            return;
        // A value set by the instance wins over the effect's own default: with 0.2 in the
        // definition and 0.9 in the modification, 0.9 is used. The definition must exist all the
        // same, since a modification alone is ignored by the check above.
        xmlNode* lModification = mNamespace.FindParamModification(lRef.Buffer());
        xmlNode* lValue = lModification ? lModification : lDefinition;
        // Parameters hold a vector in <float4>, whereas a literal inside the shading element uses
        // <color>, hence the different tag in the last branch.
        SetValue(pProperty, DAE_FindChildElementByTag(lValue, "float"), DAE_FindChildElementByTag(lValue, "float4"));
    }
    else if (xmlNode* lTexture = DAE_FindChildElementByTag(pParameterElement, "texture"))
    {
        if (EkzObject* lFile = ImportTexture(lTexture))
            pProperty.ConnectSrcObject(lFile);
    }
    else
        SetValue(pProperty, DAE_FindChildElementByTag(pParameterElement, "float"),
                 DAE_FindChildElementByTag(pParameterElement, "color"));
}

// The object produced for the effect itself becomes the material: it is renamed, and no second
// object is created. The result is null if the effect is missing or is not a surface material;
// only a missing <instance_effect> is reported here as an error.
EkzObject* EkzReaderCollada::ImportMaterial(xmlNode* pMaterialElement)
{
    const EkzString lName = DAE_GetElementAttributeValue(pMaterialElement, "name");
    const EkzString lID = DAE_GetElementAttributeValue(pMaterialElement, "id");
    xmlNode* lInstance = DAE_FindChildElementByTag(pMaterialElement, "instance_effect");
    if (!lInstance)
    {
        AddNotificationError(EkzString("No <instance_effect> element found for the <material> element with ID ") +
                             kQuote + lID + kQuote);
        return nullptr;
    }
    // Pushed before the effect is requested, so that an effect imported during the GetLibrary call
    // sees the parameter values set by this instance.
    ScopeGuard lScope(mNamespace, lInstance);
    EkzString lFile;
    EkzObject* lEffect = GetLibrary(mEffectTraits, DAE_GetIDFromUrlAttribute(lInstance, lFile));
    if (!lEffect || !lEffect->Is<EkzSurfaceMaterial>())
        return nullptr;
    EkzSurfaceMaterial* lMaterial = static_cast<EkzSurfaceMaterial*>(lEffect);
    DAE_SetName(lMaterial, lName, lID);
    // Materials that ImportEffect builds as Lambert or Phong are given no implementation there, so
    // this concerns the shader extension. The material has to be named first because the
    // implementation's name is derived from it: "Car" gives "Car_Implementation".
    if (EkzImplementation* lImplementation = lMaterial->GetDefaultImplementation())
        lImplementation->SetName((EkzString(lMaterial->GetName()) + "_Implementation").Buffer());
    return lMaterial;
}

// Follows the COLLADA chain from sampler to surface to image. For example, texture="skin-sampler"
// leads to a sampler2D whose source is "skin-surface", and that surface's init_from gives the
// image ID "skin-img". The parameters are searched in mNamespace, so the effect's profile must
// still be in scope.
EkzObject* EkzReaderCollada::ImportTexture(xmlNode* pTextureElement)
{
    const EkzString lSid = DAE_GetElementAttributeValue(pTextureElement, "texture");
    // If no parameter has this name, the attribute is taken as the image ID itself, which covers
    // documents that refer to the image directly.
    EkzString lImageID = lSid;
    if (xmlNode* lSampler = mNamespace.FindParamDefinition(lSid.Buffer()))
    {
        EkzString lSurfaceName;
        DAE_GetElementContent(DAE_FindChildElementByTag(DAE_FindChildElementByTag(lSampler, "sampler2D"), "source"),
                              lSurfaceName);
        if (xmlNode* lSurface = mNamespace.FindParamDefinition(lSurfaceName.Buffer()))
            DAE_GetElementContent(
                DAE_FindChildElementByTag(DAE_FindChildElementByTag(lSurface, "surface"), "init_from"), lImageID);
    }
    EkzObject* lObject = GetLibrary(mImageTraits, lImageID);
    if (!lObject || !lObject->Is<EkzFileTexture>())
        return nullptr;
    EkzFileTexture* lTexture = static_cast<EkzFileTexture*>(lObject);
    if (xmlNode* lTechnique = getTechniqueNode(DAE_FindChildElementByTag(pTextureElement, "extra"), "TUVO"))
    {
        // These defaults are applied whenever the TUVO technique is present, even if it leaves
        // some of the settings out.
        EkzTexture::EWrapMode lWrapU = EkzTexture::eRepeat, lWrapV = EkzTexture::eRepeat;
        EkzTexture::EBlendMode lBlend = EkzTexture::eTranslucent;
        for (xmlNode* lChild = lTechnique->children; lChild; lChild = lChild->next)
        {
            if (lChild->type != XML_ELEMENT_NODE)
                continue;
            const EkzString lTag = DAE_GetElementTag(lChild);
            EkzString lText;
            DAE_GetElementContent(lChild, lText);
            // Only the word FALSE, in any case, clamps; other text repeats.
            if (lTag == "wrapU" || lTag == "wrapV")
                (lTag == "wrapU" ? lWrapU : lWrapV) =
                    strcasecmp(lText.Buffer(), "FALSE") == 0 ? EkzTexture::eClamp : EkzTexture::eRepeat;
            else if (lTag == "blend_mode")
            {
                if (strcasecmp(lText.Buffer(), "NONE") == 0)
                    lBlend = EkzTexture::eTranslucent;
                else
                {
                    // A word other than NONE or ADD is reported and then treated like ADD.
                    if (strcasecmp(lText.Buffer(), "ADD") != 0)
                        AddNotificationWarning(EkzString("Texture blend mode not recognized: ") + lText);
                    lBlend = EkzTexture::eAdditive;
                }
            }
            else
                AddNotificationWarning(EkzString("This texture parameter not supported: ") + lTag);
        }
        lTexture->SetWrapMode(lWrapU, lWrapV);
        lTexture->SetBlendMode(lBlend);
        lTexture->SetMaterialUse(EkzFileTexture::eModelMaterial);
    }
    return lTexture;
}

// Turns the init_from URL into a plain file path and creates the file texture for it. The missing
// input case returns before the texture is created, so a failed import leaves no empty object in
// the scene.
EkzObject* EkzReaderCollada::ImportImage(xmlNode* pImageElement)
{
    const EkzString lID = DAE_GetElementAttributeValue(pImageElement, "id");
    const EkzString lName = DAE_GetElementAttributeValue(pImageElement, "name");
    const EkzString lFolder = EkzPathUtils::GetFolderName(mFileName.Buffer());
    xmlNode* lInit = DAE_FindChildElementByTag(pImageElement, "init_from");
    if (!lInit)
    {
        AddNotificationError(EkzString("Image ") + lID + " has no input file.");
        return nullptr;
    }
    EkzString lText;
    DAE_GetElementContent(lInit, lText);
    // Decoding comes first so that the prefix and drive tests below see real characters:
    // "my%20tex.png" becomes "my tex.png", and an encoded "%7C" is recognised as "|".
    std::string lPath = DecodePercentEncoding(lText).Buffer();
    // The prefix is eight characters long, so a drive letter would be at lAt + 8 and its ":" or
    // "|" at lAt + 9. The size test keeps that index inside the string.
    size_t lAt = lPath.find("file:///");
    // "file:///C:/..." names a drive; "file:///home/..." an absolute path, whose "/" stays.
    if (lAt != std::string::npos)
        lPath.erase(lAt, lPath.size() > lAt + 9 && (lPath[lAt + 9] == ':' || lPath[lAt + 9] == '|') ? 8 : 7);
    else if ((lAt = lPath.find("file://")) != std::string::npos)
        lPath.erase(lAt, 7);
    // Some URLs write the drive colon as "|". After the prefix is removed, "C|/tex/a.png" becomes
    // "C:/tex/a.png" here.
    if ((lAt = lPath.find('|')) != std::string::npos)
        lPath[lAt] = ':';
    EkzFileTexture* lTexture = EkzFileTexture::Create(mScene, "");
    DAE_SetName(lTexture, lName, lID);
    // The full name is built on the folder of the document being read, while the relative name
    // below keeps the path as the document gave it, only cleaned.
    lTexture->SetFileName(EkzPathUtils::Bind(lFolder.Buffer(), lPath.c_str(), true).Buffer());
    lTexture->SetRelativeFileName(EkzPathUtils::Clean(lPath.c_str()).Buffer());
    return lTexture;
}

// Materials are added to the node and their symbols to pSymbols in step, so that a position in one
// corresponds to the same position in the other. pSymbols is not cleared here, so it has to arrive
// empty for the positions to agree. The result is false only for a null node or element.
bool EkzReaderCollada::ConnectMaterialsToNode(EkzNode* pNode, xmlNode* pInstanceElement,
                                              EkzDynamicArray<EkzString>& pSymbols)
{
    if (!pNode || !pInstanceElement)
        return false;
    xmlNode* lBind = DAE_FindChildElementByTag(pInstanceElement, "bind_material");
    xmlNode* lTechnique = DAE_FindChildElementByTag(lBind, "technique_common");
    if (!lTechnique)
        lTechnique = DAE_FindChildElementByTag(lBind, "technique");
    // Having no binding is not a failure, and because this return precedes RemoveAllMaterials, the
    // node keeps the materials it already has.
    if (!lTechnique)
        return true;
    pNode->RemoveAllMaterials();
    for (xmlNode* lInstance = DAE_FindChildElementByTag(lTechnique, "instance_material"); lInstance;
         lInstance = DAE_FindChildElementByTag(lTechnique, "instance_material", lInstance))
    {
        const EkzString lSymbol = DAE_GetElementAttributeValue(lInstance, "symbol");
        EkzString lTarget = DAE_GetElementAttributeValue(lInstance, "target");
        const int lHash = lTarget.Find('#');
        // The target is a URL fragment, so "#mat1" is looked up as "mat1". A target without "#" is
        // used whole.
        if (lHash >= 0)
            lTarget = lTarget.Mid(static_cast<size_t>(lHash) + 1);
        EkzObject* lMaterial = GetLibrary(mMaterialTraits, lTarget);
        // A material that cannot be resolved adds neither an entry nor a symbol. If A, B and C are
        // bound and B is missing, the node gets the materials of A and C, and pSymbols gains A and
        // C, still aligned.
        if (lMaterial && lMaterial->Is<EkzSurfaceMaterial>())
        {
            pNode->AddMaterial(static_cast<EkzSurfaceMaterial*>(lMaterial));
            pSymbols.PushBack(lSymbol);
        }
    }
    return true;
}
