/*
 * Supplies what the material kinds have in common: the table of property names, the shading model
 * and multi-layer properties, and helpers that move colours and numbers in and out of properties.
 * A material is created through the manager by class id, and ConstructProperties then reads the
 * names from the table to set up its properties. Derived classes call that step first and add
 * channels under names from the same table. The table is shared by all materials of the process
 * and is atomic, so a name can be replaced while another thread reads it.
 */
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"

EkzClassId EkzSurfaceMaterial::ClassId;

std::atomic<const char*> EkzSurfaceMaterial::sShadingModel{"ShadingModel"};
std::atomic<const char*> EkzSurfaceMaterial::sMultiLayer{"MultiLayer"};
// The constant and its text differ here and for the ambient, diffuse, specular and reflection
// colours, whose texts end in "Color"; look properties up through the constant, not by its
// spelling.
std::atomic<const char*> EkzSurfaceMaterial::sEmissive{"EmissiveColor"};
std::atomic<const char*> EkzSurfaceMaterial::sEmissiveFactor{"EmissiveFactor"};
std::atomic<const char*> EkzSurfaceMaterial::sAmbient{"AmbientColor"};
std::atomic<const char*> EkzSurfaceMaterial::sAmbientFactor{"AmbientFactor"};
std::atomic<const char*> EkzSurfaceMaterial::sDiffuse{"DiffuseColor"};
std::atomic<const char*> EkzSurfaceMaterial::sDiffuseFactor{"DiffuseFactor"};
std::atomic<const char*> EkzSurfaceMaterial::sSpecular{"SpecularColor"};
std::atomic<const char*> EkzSurfaceMaterial::sSpecularFactor{"SpecularFactor"};
// Another text that differs from the constant's name.
std::atomic<const char*> EkzSurfaceMaterial::sShininess{"ShininessExponent"};
std::atomic<const char*> EkzSurfaceMaterial::sBump{"Bump"};
std::atomic<const char*> EkzSurfaceMaterial::sNormalMap{"NormalMap"};
std::atomic<const char*> EkzSurfaceMaterial::sBumpFactor{"BumpFactor"};
std::atomic<const char*> EkzSurfaceMaterial::sTransparentColor{"TransparentColor"};
std::atomic<const char*> EkzSurfaceMaterial::sTransparencyFactor{"TransparencyFactor"};
std::atomic<const char*> EkzSurfaceMaterial::sReflection{"ReflectionColor"};
std::atomic<const char*> EkzSurfaceMaterial::sReflectionFactor{"ReflectionFactor"};
std::atomic<const char*> EkzSurfaceMaterial::sDisplacementColor{"DisplacementColor"};
std::atomic<const char*> EkzSurfaceMaterial::sDisplacementFactor{"DisplacementFactor"};
std::atomic<const char*> EkzSurfaceMaterial::sVectorDisplacementColor{"VectorDisplacementColor"};
std::atomic<const char*> EkzSurfaceMaterial::sVectorDisplacementFactor{"VectorDisplacementFactor"};
// A default value rather than a property name, though it is replaceable in the same way.
std::atomic<const char*> EkzSurfaceMaterial::sShadingModelDefault{"Unknown"};

EkzSurfaceMaterial::EkzSurfaceMaterial(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName)
{
}

EkzSurfaceMaterial::~EkzSurfaceMaterial() {}

EkzClassId EkzSurfaceMaterial::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzSurfaceMaterial::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzSurfaceMaterial>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzSurfaceMaterial* EkzSurfaceMaterial::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzSurfaceMaterial*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzSurfaceMaterial* EkzSurfaceMaterial::Create(EkzObject* pContainer, const char* pName)
{
    // Both tests are needed before the manager is used below: the container may be null or may
    // have no manager.
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzSurfaceMaterial*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzSurfaceMaterial::ConstructProperties(bool pForceSet)
{
    EkzObject::ConstructProperties(pForceSet);
    // The default text is wrapped in a string for the typed property. Derived classes overwrite
    // this value once their own properties are set up.
    ShadingModel.StaticInit(this, sShadingModel, EkzStringDT, EkzString(sShadingModelDefault), pForceSet);
    MultiLayer.StaticInit(this, sMultiLayer, EkzBoolDT, sMultiLayerDefault, pForceSet);
}

void EkzSurfaceMaterial::SetColorParameter(EkzProperty pProperty, const EkzColor& pColor)
{
    // A colour of red 0.5, green 0.25, blue 1.0 is written as the triple (0.5, 0.25, 1.0). The
    // property is passed by value, as a handle to the value being written.
    const EkzDouble3 lRGB(pColor.mRed, pColor.mGreen, pColor.mBlue);
    pProperty.Set(&lRGB, eEkzDouble3, true);
}

bool EkzSurfaceMaterial::GetColorParameter(const EkzProperty& pProperty, EkzColor& pColor) const
{
    // Starts at black, so the colour receives defined numbers even if Get writes nothing.
    EkzDouble3 lRGB(0.0, 0.0, 0.0);
    pProperty.Get(&lRGB, eEkzDouble3);
    pColor.mRed = lRGB[0];
    pColor.mGreen = lRGB[1];
    pColor.mBlue = lRGB[2];
    // The result is a constant, and does not tell whether Get found a value.
    return true;
}

void EkzSurfaceMaterial::SetDoubleParameter(EkzProperty pProperty, double pValue)
{
    pProperty.Set(&pValue, eEkzDouble, true);
}

bool EkzSurfaceMaterial::GetDoubleParameter(const EkzProperty& pProperty, double& pValue) const
{
    // Reads straight into the caller's variable, with no fallback set first as the colour reader
    // does. Callers should give it a value beforehand.
    pProperty.Get(&pValue, eEkzDouble);
    return true;
}
