#ifndef EKZSDK_SCENE_SHADING_EKZSURFACELAMBERT_H
#define EKZSDK_SCENE_SHADING_EKZSURFACELAMBERT_H

#include "ekzsdk/scene/shading/ekzsurfacematerial.h"

// Diffuse shading, with emissive, ambient, bump, transparency and displacement channels.
// Textures attach by connecting to a channel's property.
class EkzSurfaceLambert : public EkzSurfaceMaterial
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzSurfaceLambert* Create(EkzManager* pManager, const char* pName);
    // Connected to the container; null without a container or its manager.
    static EkzSurfaceLambert* Create(EkzObject* pContainer, const char* pName);

    // Constant-initialised, so that they are there before any code of the library runs.
    static constexpr EkzDouble3 sEmissiveDefault{0.0, 0.0, 0.0};
    static constexpr double sEmissiveFactorDefault = 1.0;
    static constexpr EkzDouble3 sAmbientDefault{0.2, 0.2, 0.2};
    static constexpr double sAmbientFactorDefault = 1.0;
    static constexpr EkzDouble3 sDiffuseDefault{0.8, 0.8, 0.8};
    static constexpr double sDiffuseFactorDefault = 1.0;
    static constexpr EkzDouble3 sBumpDefault{0.0, 0.0, 0.0};
    static constexpr EkzDouble3 sNormalMapDefault{0.0, 0.0, 0.0};
    static constexpr double sBumpFactorDefault = 1.0;
    static constexpr EkzDouble3 sTransparentDefault{0.0, 0.0, 0.0};
    static constexpr double sTransparencyFactorDefault = 0.0;
    static constexpr EkzDouble3 sDisplacementDefault{0.0, 0.0, 0.0};
    static constexpr double sDisplacementFactorDefault = 1.0;
    static constexpr EkzDouble3 sVectorDisplacementDefault{0.0, 0.0, 0.0};
    static constexpr double sVectorDisplacementFactorDefault = 1.0;

    EkzPropertyT<EkzDouble3> Emissive;
    EkzPropertyT<double> EmissiveFactor;
    EkzPropertyT<EkzDouble3> Ambient;
    EkzPropertyT<double> AmbientFactor;
    EkzPropertyT<EkzDouble3> Diffuse;
    EkzPropertyT<double> DiffuseFactor;
    // Declared before Bump, created after it: files list "Bump" first.
    EkzPropertyT<EkzDouble3> NormalMap;
    EkzPropertyT<EkzDouble3> Bump;
    EkzPropertyT<double> BumpFactor;
    EkzPropertyT<EkzDouble3> TransparentColor;
    EkzPropertyT<double> TransparencyFactor;
    EkzPropertyT<EkzDouble3> DisplacementColor;
    EkzPropertyT<double> DisplacementFactor;
    EkzPropertyT<EkzDouble3> VectorDisplacementColor;
    EkzPropertyT<double> VectorDisplacementFactor;

protected:
    EkzSurfaceLambert(EkzManager& pManager, const char* pName);
    ~EkzSurfaceLambert() override;
    void ConstructProperties(bool pForceSet) override;

private:
    // Names the shading model, on every construction.
    void Init();

    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
