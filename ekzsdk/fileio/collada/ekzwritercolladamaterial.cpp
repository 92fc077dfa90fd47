// COLLADA material, effect and image export, and the camera and light export.
#include "ekzsdk/fileio/collada/ekzcollada.h"

#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/fileio/collada/ekzcolladautils.h"
#include "ekzsdk/fileio/collada/ekzcolladawriteutils.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include <atomic>
#include <cmath>
#include <cstdio>

namespace
{
typedef EkzSurfaceMaterial SM;

// A parameter of a shading element: the COLLADA name, the colour or value property, the factor.
// The property names are the material's current ones, which scripts may have replaced.
struct ShadingParameter
{
    const char* mName;
    // The address of the name rather than the name itself, so each use loads the current value and
    // a replaced name takes effect without touching the table.
    const std::atomic<const char*>* mProperty;
    // Null for a parameter without a factor. Factor() then returns null too, so callers test this
    // field before they look the property up.
    const std::atomic<const char*>* mFactor;
    // True for a colour of three doubles, which may have a texture connected instead; false for a
    // single double, which is not checked for a texture.
    bool mColor;

    const char* Property() const { return mProperty->load(); }
    const char* Factor() const { return mFactor ? mFactor->load() : nullptr; }
};

// In the schema's order of the common profile's shading elements.
const ShadingParameter kParameters[] = {
    {"emission", &SM::sEmissive, &SM::sEmissiveFactor, true},
    {"ambient", &SM::sAmbient, &SM::sAmbientFactor, true},
    {"diffuse", &SM::sDiffuse, &SM::sDiffuseFactor, true},
    {"specular", &SM::sSpecular, &SM::sSpecularFactor, true},
    {"shininess", &SM::sShininess, nullptr, false},
    {"reflective", &SM::sReflection, nullptr, true},
    {"reflectivity", &SM::sReflectionFactor, nullptr, false},
    {"transparent", &SM::sTransparentColor, nullptr, true},
    {"transparency", &SM::sTransparencyFactor, nullptr, false},
};

// Which parameters a shading element has, by the bits of kParameters.
enum : unsigned
{
    // Bit i stands for kParameters[i], so moving an entry changes the meaning of all three masks
    // and of the i < 4 test in ExportEffect. This one has all nine bits set.
    kPhongParameters = 0x1FF,
    // Bits 0 to 2 and 6 to 8: emission, ambient, diffuse, reflectivity, transparent and
    // transparency. Specular, shininess and reflective are left out.
    kLambertParameters = 0x1C7,
    // Bits 0 and 6 to 8: emission, reflectivity, transparent and transparency.
    kConstantParameters = 0x1C1
};

// False when the property is missing or can't be read as a double. A missing property leaves
// pValue untouched, so the caller's starting value serves as the default.
bool ReadDouble(const EkzObject* pObject, const char* pName, double& pValue)
{
    const EkzProperty lProperty = pObject->RootProperty.Find(pName, false);
    return lProperty.IsValid() && lProperty.Get(&pValue, eEkzDouble);
}

bool ReadDouble3(const EkzObject* pObject, const char* pName, EkzDouble3& pValue)
{
    const EkzProperty lProperty = pObject->RootProperty.Find(pName, false);
    return lProperty.IsValid() && lProperty.Get(&pValue, eEkzDouble3);
}

// Gives the file texture connected to the named property. A missing property gives null, which
// callers treat as having no texture. The static cast relies on the class id passed to the query.
EkzFileTexture* ConnectedTexture(const EkzObject* pObject, const char* pName)
{
    const EkzProperty lProperty = pObject->RootProperty.Find(pName, false);
    if (!lProperty.IsValid())
        return nullptr;
    return static_cast<EkzFileTexture*>(lProperty.GetSrcObjectOfClass(EkzFileTexture::ClassId));
}

// A file URL: bytes outside the unreserved set and "/" and ":" percent-encoded.
EkzString FileUrl(const char* pFileName)
{
    std::string lPath = pFileName ? pFileName : "";
    // Only the first bar is turned into a colon; a later one is encoded as %7C.
    const size_t lBar = lPath.find('|');
    if (lBar != std::string::npos)
        lPath[lBar] = ':';
    std::string lUrl = "file://";
    for (unsigned char lByte : lPath)
    {
        if ((lByte >= 'A' && lByte <= 'Z') || (lByte >= 'a' && lByte <= 'z') || (lByte >= '0' && lByte <= '9') ||
            lByte == '-' || lByte == '.' || lByte == '_' || lByte == '~' || lByte == '/' || lByte == ':')
            lUrl += static_cast<char>(lByte);
        else
        {
            // Room for the percent sign, two hex digits and the terminating zero.
            char lCode[4];
            std::snprintf(lCode, sizeof(lCode), "%%%02X", lByte);
            lUrl += lCode;
        }
    }
    return EkzString(lUrl.c_str());
}
} // namespace

// Writes a material once, however many nodes use it; later calls find it in mWritten. The material
// element holds little more than a link to its effect, where the shading values go.
xmlNode* EkzWriterCollada::ExportMaterial(EkzSurfaceMaterial* pMaterial)
{
    auto lFound = mWritten.find(pMaterial);
    if (lFound != mWritten.end())
        return lFound->second;
    const EkzString& lId = ObjectId(pMaterial, "", "material");
    xmlNode* lMaterial = DAE_AddChildElement(Library(mLibraryMaterials, "library_materials"), "material");
    DAE_AddAttribute(lMaterial, "id", lId);
    if (!EncodedName(pMaterial).IsEmpty())
        DAE_AddAttribute(lMaterial, "name", EncodedName(pMaterial));
    // The effect's id is made here and handed to ExportEffect, so the url and the effect's own id
    // can't differ.
    const EkzString& lEffectId = ObjectId(pMaterial, "-fx", "material");
    DAE_AddAttribute(DAE_AddChildElement(lMaterial, "instance_effect"), "url", EkzString("#") + lEffectId);
    mWritten[pMaterial] = lMaterial;
    if (!ExportEffect(pMaterial, lEffectId))
        return nullptr;
    return lMaterial;
}

// Chooses the shading element from the material's class or, failing that, its shading model name,
// then walks kParameters in table order and writes those the element's mask allows. The table
// order matters because the schema fixes the order of these children.
xmlNode* EkzWriterCollada::ExportEffect(EkzSurfaceMaterial* pMaterial, const EkzString& pEffectId)
{
    xmlNode* lEffect = DAE_AddChildElement(Library(mLibraryEffects, "library_effects"), "effect");
    DAE_AddAttribute(lEffect, "id", pEffectId);
    if (!EncodedName(pMaterial).IsEmpty())
        DAE_AddAttribute(lEffect, "name", EncodedName(pMaterial));
    xmlNode* lTechnique = DAE_AddChildElement(DAE_AddChildElement(lEffect, "profile_COMMON"), "technique");
    DAE_AddAttribute(lTechnique, "sid", "standard");

    // The fallback as well: a material of neither class whose model name is not recognised is
    // written as phong.
    const char* lShading = "phong";
    unsigned lParameters = kPhongParameters;
    bool lOnlyPresent = false;
    if (pMaterial->Is<EkzSurfacePhong>())
        lShading = "phong";
    else if (pMaterial->Is<EkzSurfaceLambert>())
    {
        lShading = "lambert";
        lParameters = kLambertParameters;
    }
    else
    {
        const EkzString lModel = pMaterial->ShadingModel.Get();
        // A material of neither class may lack any of the usual properties, so nothing is filled
        // in for it: a parameter is written only if the material has a value or a texture for it.
        lOnlyPresent = true;
        if (lModel == "constant")
        {
            lShading = "constant";
            lParameters = kConstantParameters;
        }
        else if (lModel == "blinn")
            lShading = "blinn";
    }
    xmlNode* lElement = DAE_AddChildElement(lTechnique, lShading);
    const bool lBlinn = EkzString(lShading) == "blinn";
    for (int i = 0; i < static_cast<int>(sizeof(kParameters) / sizeof(kParameters[0])); ++i)
    {
        // Colours passed over here are looked at again in the second loop, which warns if one has
        // a texture. A lambert material with a specular texture gets such a warning, as bit 3 is
        // not in its mask.
        if (!(lParameters & (1u << i)))
            continue;
        const ShadingParameter& lParameter = kParameters[i];
        // The four lit colours are always written; the others only when the material has them.
        const bool lAlways = i < 4 && lParameter.mFactor;
        EkzFileTexture* lTexture = lParameter.mColor ? ConnectedTexture(pMaterial, lParameter.Property()) : nullptr;
        xmlNode* lParameterElement = nullptr;
        if (lParameter.mColor)
        {
            // Black and 1.0 stand in for whatever can't be read, so a colour without a factor is
            // written unscaled.
            EkzDouble3 lColor(0.0, 0.0, 0.0);
            double lFactor = 1.0;
            // A colour that is present is multiplied by its factor: 0.8 0.4 0 with a factor of 0.5
            // is written as 0.4 0.2 0. The factor itself is not written separately.
            const bool lHasColor = ReadDouble3(pMaterial, lParameter.Property(), lColor);
            const bool lHasFactor = lParameter.mFactor && ReadDouble(pMaterial, lParameter.Factor(), lFactor);
            // With neither colour, factor nor texture, a phong or lambert material still gets its
            // lit colours, as black, while reflective and transparent are dropped. Other materials
            // drop them all.
            if (!lHasColor && !lHasFactor && !lTexture && (lOnlyPresent || !lAlways))
                continue;
            if (!lHasColor && lHasFactor)
                lColor = lBlinn ? EkzDouble3(lFactor, lFactor, lFactor) : EkzDouble3(lFactor, 0.0, 0.0);
            else
                for (int c = 0; c < 3; ++c)
                    lColor[c] *= lFactor;
            // The schema lets the element hold either a colour or a texture, so with a texture the
            // colour and factor worked out above are not written.
            if (lTexture)
            {
                lParameterElement = DAE_AddChildElement(lElement, lParameter.mName);
                xmlNode* lTextureElement = DAE_AddChildElement(lParameterElement, "texture");
                // ExportImage writes the image at its first use and returns its id, which goes in
                // here without "#".
                DAE_AddAttribute(lTextureElement, "texture", ExportImage(lTexture));
                DAE_AddAttribute(lTextureElement, "texcoord", "CHANNEL0");
                xmlNode* lTuvo = DAE_AddTechnique(DAE_AddChildElement(lTextureElement, "extra"), "TUVO");
                // Wrapping has no place in the common profile's texture element, so it goes into
                // an extra technique. Any mode but clamp counts as wrapping.
                DAE_AddAttribute(DAE_AddChildElement(lTuvo, "wrapU",
                                                     EkzString(lTexture->GetWrapModeU() == EkzTexture::eClamp ? "FALSE" : "TRUE")),
                                 "sid", "wrapU0");
                DAE_AddAttribute(DAE_AddChildElement(lTuvo, "wrapV",
                                                     EkzString(lTexture->GetWrapModeV() == EkzTexture::eClamp ? "FALSE" : "TRUE")),
                                 "sid", "wrapV0");
                DAE_AddChildElement(lTuvo, "blend_mode",
                                    EkzString(lTexture->GetBlendMode() == EkzTexture::eTranslucent ? "NONE" : "ADD"));
            }
            else
                lParameterElement = DAE_AddParameter(lElement, lParameter.mName, lColor);
            // RGB_ZERO tells the reader that a black transparent colour means fully opaque. The
            // attribute is left off for materials that are neither phong nor lambert.
            if (EkzString(lParameter.mName) == "transparent" && !lOnlyPresent)
                DAE_AddAttribute(lParameterElement, "opaque", "RGB_ZERO");
        }
        else
        {
            double lValue = 0.0;
            // Single values have no default: a phong material without shininess gets no shininess
            // element.
            if (!ReadDouble(pMaterial, lParameter.Property(), lValue))
                continue;
            DAE_AddParameter(lElement, lParameter.mName, lValue);
        }
    }
    // A texture on a parameter the shading element lacks is not written.
    for (int i = 0; i < static_cast<int>(sizeof(kParameters) / sizeof(kParameters[0])); ++i)
        if (!(lParameters & (1u << i)) && kParameters[i].mColor && ConnectedTexture(pMaterial, kParameters[i].Property()))
            AddNotificationWarning(EkzString("The ") + lShading + " effect of material " + pMaterial->GetName() +
                                   " has no " + kParameters[i].mName + ": its texture is not written.");
    return lEffect;
}

// Returns the image's id and writes the image only at the first call for a texture. The key is the
// texture object, not its file name, so two textures of one file give two images.
EkzString EkzWriterCollada::ExportImage(EkzFileTexture* pTexture)
{
    auto lFound = mImageIds.find(pTexture);
    if (lFound != mImageIds.end())
        return lFound->second;
    const EkzString& lId = ObjectId(pTexture, "-image", "texture");
    xmlNode* lImage = DAE_AddChildElement(Library(mLibraryImages, "library_images"), "image");
    DAE_AddAttribute(lImage, "id", lId);
    if (!EncodedName(pTexture).IsEmpty())
        DAE_AddAttribute(lImage, "name", EncodedName(pTexture));
    DAE_AddChildElement(lImage, "init_from", FileUrl(pTexture->GetFileName()));
    mImageIds[pTexture] = lId;
    return lId;
}

// ---------------------------------------------------------------------------
// Cameras and lights.

xmlNode* EkzWriterCollada::LibraryEntry(const EkzObject* pAttribute, xmlNode*& pLibrary, const char* pTag,
                                        xmlNode* (EkzWriterCollada::*pExport)(EkzNode*), EkzNode* pNode)
{
    // The key is the camera or light, not the node, so nodes that share one also share its library
    // element.
    auto lFound = mWritten.find(pAttribute);
    if (lFound != mWritten.end())
        return lFound->second;
    // The exporter must return an element that has no parent yet, since linking it is done here.
    xmlNode* lElement = (this->*pExport)(pNode);
    // A failed export is not recorded, so the next node with the same attribute tries again and
    // may report the same error again.
    if (lElement)
    {
        xmlAddChild(Library(pLibrary, pTag), lElement);
        mWritten[pAttribute] = lElement;
    }
    return lElement;
}

// Reports a node without a camera as an error and returns null; otherwise returns the camera's
// library element, new or already written. pNode itself must not be null.
xmlNode* EkzWriterCollada::CreateCameraLibrary(EkzNode* pNode)
{
    if (!pNode->GetCamera())
    {
        AddNotificationError(EkzString("Could not get camera for node ") + pNode->GetName());
        return nullptr;
    }
    return LibraryEntry(pNode->GetCamera(), mLibraryCameras, "library_cameras", &EkzWriterCollada::ExportCamera, pNode);
}

// The same for lights. A null pNode is not allowed here, unlike in ExportLight, where it asks for
// the scene's ambient light.
xmlNode* EkzWriterCollada::CreateLightLibrary(EkzNode* pNode)
{
    if (!pNode->GetLight())
    {
        AddNotificationError(EkzString("Could not get light for node ") + pNode->GetName());
        return nullptr;
    }
    return LibraryEntry(pNode->GetLight(), mLibraryLights, "library_lights", &EkzWriterCollada::ExportLight, pNode);
}

// Returns an element without a parent, which LibraryEntry links into the library; a caller that
// doesn't link it has to free it.
xmlNode* EkzWriterCollada::ExportCamera(EkzNode* pNode)
{
    EkzCamera* lCamera = pNode->GetCamera();
    if (!lCamera)
        return nullptr;
    xmlNode* lElement = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("camera"));
    // Built from the node for a camera without a name: node "Cam1" gives "Cam1-camera" and a
    // nameless node "node-camera". It serves both the id and the name.
    const EkzString lFallback = (EncodedName(pNode).IsEmpty() ? EkzString("node") : EncodedName(pNode)) + "-camera";
    const EkzString& lId = ObjectId(lCamera, "", lFallback.Buffer());
    DAE_AddAttribute(lElement, "id", lId);
    DAE_AddAttribute(lElement, "name", EncodedName(lCamera).IsEmpty() ? lFallback : EncodedName(lCamera));
    xmlNode* lOptics = DAE_AddChildElement(lElement, "optics");
    xmlNode* lCommon = DAE_AddChildElement(lOptics, "technique_common");
    const bool lOrtho = lCamera->ProjectionType.Get() == EkzCamera::eOrthogonal;
    xmlNode* lProjection = DAE_AddChildElement(lCommon, lOrtho ? "orthographic" : "perspective");
    // The sid repeats the tag name, which lets an animation address the value, for instance as the
    // camera's id followed by "/xfov". The aspect ratio is written without one.
    auto AddValue = [](xmlNode* pParent, const char* pName, double pValue, bool pSid) {
        xmlNode* lValue = DAE_AddChildElement(pParent, pName, pValue);
        if (pSid)
            DAE_AddAttribute(lValue, "sid", pName);
    };
    const double lWidth = lCamera->GetApertureWidth();
    const double lHeight = lCamera->GetApertureHeight();
    // The schema allows an aspect ratio beside one field of view only.
    bool lAspect = true;
    if (lOrtho)
        AddValue(lProjection, "xmag", lCamera->OrthoZoom.Get(), true);
    else
    {
        // The aperture mode decides which axis the camera's angle belongs to: FieldOfView is
        // written as xfov in horizontal mode and as yfov in vertical mode. With both angles given,
        // the aspect ratio is left out.
        switch (lCamera->GetApertureMode())
        {
        case EkzCamera::eHorizontal:
            AddValue(lProjection, "xfov", lCamera->FieldOfView.Get(), true);
            break;
        case EkzCamera::eHorizAndVert:
            AddValue(lProjection, "xfov", lCamera->FieldOfViewX.Get(), true);
            AddValue(lProjection, "yfov", lCamera->FieldOfViewY.Get(), true);
            lAspect = false;
            break;
        case EkzCamera::eVertical:
            AddValue(lProjection, "yfov", lCamera->FieldOfView.Get(), true);
            break;
        case EkzCamera::eFocalLength:
            // In this mode the angle is computed from the focal length, and FieldOfView is not
            // read.
            AddValue(lProjection, "xfov", lCamera->ComputeFieldOfView(lCamera->FocalLength.Get()), true);
            break;
        default:
            // An unknown mode is treated like the horizontal one after the warning, so the
            // projection still has a field of view.
            AddNotificationWarning(EkzString("unknown camera aperture mode for camera: ") + lId);
            AddValue(lProjection, "xfov", lCamera->FieldOfView.Get(), true);
            break;
        }
    }
    // The height test prevents a division by zero; without a positive height no ratio is written.
    // An aperture of 0.816 by 0.612 gives about 1.3333.
    if (lAspect && lHeight > 0.0)
        AddValue(lProjection, "aspect_ratio", lWidth / lHeight, false);
    AddValue(lProjection, "znear", lCamera->GetNearPlane(), true);
    AddValue(lProjection, "zfar", lCamera->GetFarPlane(), true);
    xmlNode* lFc = DAE_AddTechnique(lOptics, "FCOLLADA");
    // The float constant is slightly below 2.54 and the results are rounded down to five decimals,
    // so an aperture of 1.0 is written as 2.53999. A double constant or ordinary rounding would
    // change the written values.
    const double kInch = static_cast<double>(2.54f);
    DAE_AddChildElement(lFc, "vertical_aperture", std::floor(lHeight * kInch * 100000.0) / 100000.0);
    DAE_AddChildElement(lFc, "horizontal_aperture", std::floor(lWidth * kInch * 100000.0) / 100000.0);
    DAE_AddChildElement(lFc, "lens_squeeze", lCamera->GetSqueezeRatio());
    return lElement;
}

// Has two modes. A null node writes the scene's ambient light and links it into the library at
// once; a node's light is returned without a parent for LibraryEntry to link.
xmlNode* EkzWriterCollada::ExportLight(EkzNode* pNode)
{
    if (!pNode)
    {
        xmlNode* lElement = DAE_AddChildElement(Library(mLibraryLights, "library_lights"), "light");
        // There is no object to tie the id to, so UniqueId is used. The light isn't recorded in
        // mWritten either, so each call with a null node adds another one.
        const EkzString lId = UniqueId("SceneAmbient");
        DAE_AddAttribute(lElement, "id", lId);
        DAE_AddAttribute(lElement, "name", "SceneAmbient");
        const EkzColor lAmbient = mScene->GetGlobalSettings().GetAmbientColor();
        xmlNode* lAmbientElement = DAE_AddChildElement(DAE_AddChildElement(lElement, "technique_common"), "ambient");
        DAE_AddChildElement(lAmbientElement, "color",
                            DAE_DoubleToText(lAmbient.mRed) + " " + DAE_DoubleToText(lAmbient.mGreen) + " " +
                                DAE_DoubleToText(lAmbient.mBlue));
        return lElement;
    }
    EkzLight* lLight = pNode->GetLight();
    if (!lLight)
        return nullptr;
    const EkzLight::EType lType = lLight->LightType.Get();
    const char* lKind = lType == EkzLight::ePoint ? "point"
                        : lType == EkzLight::eDirectional ? "directional"
                        : lType == EkzLight::eSpot ? "spot"
                                                   : nullptr;
    // Tested before the element is created, so an unsupported type leaves nothing behind to free.
    if (!lKind)
    {
        AddNotificationError(EkzString("Unknown light type: ") + static_cast<int>(lType));
        return nullptr;
    }
    xmlNode* lElement = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("light"));
    const EkzString lFallback = (EncodedName(pNode).IsEmpty() ? EkzString("node") : EncodedName(pNode)) + "-light";
    DAE_AddAttribute(lElement, "id", ObjectId(lLight, "", lFallback.Buffer()));
    DAE_AddAttribute(lElement, "name", EncodedName(lLight).IsEmpty() ? lFallback : EncodedName(lLight));
    xmlNode* lKindElement = DAE_AddChildElement(DAE_AddChildElement(lElement, "technique_common"), lKind);
    const EkzDouble3 lColor = lLight->Color.Get();
    // The colour is written without the intensity. A reader that ignores the extra technique below
    // therefore sees the unscaled colour.
    xmlNode* lColorElement = DAE_AddChildElement(
        lKindElement, "color",
        DAE_DoubleToText(lColor[0]) + " " + DAE_DoubleToText(lColor[1]) + " " + DAE_DoubleToText(lColor[2]));
    DAE_AddAttribute(lColorElement, "sid", "color");
    // Only the schema's spot element has a falloff angle, so the other kinds skip it.
    if (lType == EkzLight::eSpot)
        DAE_AddAttribute(DAE_AddChildElement(lKindElement, "falloff_angle", lLight->OuterAngle.Get()), "sid", "angle");
    xmlNode* lTuvo = DAE_AddTechnique(lElement, "TUVO");
    // The percentage becomes a factor, 100 giving 1.0. It goes into the extra technique because
    // the common profile's lights have no intensity element.
    DAE_AddAttribute(DAE_AddChildElement(lTuvo, "intensity", lLight->Intensity.Get() / 100.0), "sid", "intensity");
    return lElement;
}
