#ifndef EKZSDK_SCENE_SHADING_EKZSURFACEMATERIAL_H
#define EKZSDK_SCENE_SHADING_EKZSURFACEMATERIAL_H

#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/core/math/ekzvectortypes.h"

// How a surface reflects light. The base names only its shading model; the Lambert and Phong
// kinds add their channels. All state lives in properties, which files store by name.
class EkzSurfaceMaterial : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzSurfaceMaterial* Create(EkzManager* pManager, const char* pName);
    // Connected to the container; null without a container or its manager.
    static EkzSurfaceMaterial* Create(EkzObject* pContainer, const char* pName);

    // The property names, of every material kind. Constants, so that they are there before any
    // code of the library runs.
    static constexpr const char* sShadingModel = "ShadingModel";
    static constexpr const char* sMultiLayer = "MultiLayer";

    static constexpr const char* sEmissive = "EmissiveColor";
    static constexpr const char* sEmissiveFactor = "EmissiveFactor";
    static constexpr const char* sAmbient = "AmbientColor";
    static constexpr const char* sAmbientFactor = "AmbientFactor";
    static constexpr const char* sDiffuse = "DiffuseColor";
    static constexpr const char* sDiffuseFactor = "DiffuseFactor";
    static constexpr const char* sSpecular = "SpecularColor";
    static constexpr const char* sSpecularFactor = "SpecularFactor";
    static constexpr const char* sShininess = "ShininessExponent";
    static constexpr const char* sBump = "Bump";
    static constexpr const char* sNormalMap = "NormalMap";
    static constexpr const char* sBumpFactor = "BumpFactor";
    static constexpr const char* sTransparentColor = "TransparentColor";
    static constexpr const char* sTransparencyFactor = "TransparencyFactor";
    static constexpr const char* sReflection = "ReflectionColor";
    static constexpr const char* sReflectionFactor = "ReflectionFactor";
    static constexpr const char* sDisplacementColor = "DisplacementColor";
    static constexpr const char* sDisplacementFactor = "DisplacementFactor";
    static constexpr const char* sVectorDisplacementColor = "VectorDisplacementColor";
    static constexpr const char* sVectorDisplacementFactor = "VectorDisplacementFactor";

    static constexpr const char* sShadingModelDefault = "Unknown";
    static constexpr bool sMultiLayerDefault = false;

    // "Unknown" here, "Lambert" and "Phong" for the two kinds.
    EkzPropertyT<EkzString> ShadingModel;
    EkzPropertyT<bool> MultiLayer;

protected:
    EkzSurfaceMaterial(EkzManager& pManager, const char* pName);
    ~EkzSurfaceMaterial() override;
    void ConstructProperties(bool pForceSet) override;

    // The colour's red, green and blue; its alpha is not stored.
    void SetColorParameter(EkzProperty pProperty, const EkzColor& pColor);
    // Red, green and blue into the colour; its alpha stays as it was.
    bool GetColorParameter(const EkzProperty& pProperty, EkzColor& pColor) const;
    void SetDoubleParameter(EkzProperty pProperty, double pValue);
    bool GetDoubleParameter(const EkzProperty& pProperty, double& pValue) const;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
