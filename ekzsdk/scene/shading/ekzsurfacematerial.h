#ifndef EKZSDK_SCENE_SHADING_EKZSURFACEMATERIAL_H
#define EKZSDK_SCENE_SHADING_EKZSURFACEMATERIAL_H

#include <atomic>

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

    // The property names, of every material kind, read when a material is constructed and when a
    // writer looks its properties up. Scripts may replace them; a text once stored stays alive for
    // the process, as a writer on another thread may still be reading it. Constant-initialised, so
    // they are there before any code of the library runs.
    static std::atomic<const char*> sShadingModel;
    static std::atomic<const char*> sMultiLayer;

    static std::atomic<const char*> sEmissive;
    static std::atomic<const char*> sEmissiveFactor;
    static std::atomic<const char*> sAmbient;
    static std::atomic<const char*> sAmbientFactor;
    static std::atomic<const char*> sDiffuse;
    static std::atomic<const char*> sDiffuseFactor;
    static std::atomic<const char*> sSpecular;
    static std::atomic<const char*> sSpecularFactor;
    static std::atomic<const char*> sShininess;
    static std::atomic<const char*> sBump;
    static std::atomic<const char*> sNormalMap;
    static std::atomic<const char*> sBumpFactor;
    static std::atomic<const char*> sTransparentColor;
    static std::atomic<const char*> sTransparencyFactor;
    static std::atomic<const char*> sReflection;
    static std::atomic<const char*> sReflectionFactor;
    static std::atomic<const char*> sDisplacementColor;
    static std::atomic<const char*> sDisplacementFactor;
    static std::atomic<const char*> sVectorDisplacementColor;
    static std::atomic<const char*> sVectorDisplacementFactor;

    static std::atomic<const char*> sShadingModelDefault;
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
