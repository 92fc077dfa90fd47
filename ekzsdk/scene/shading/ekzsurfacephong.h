#ifndef EKZSDK_SCENE_SHADING_EKZSURFACEPHONG_H
#define EKZSDK_SCENE_SHADING_EKZSURFACEPHONG_H

#include "ekzsdk/scene/shading/ekzsurfacelambert.h"

// Lambert shading with specular highlights and reflection.
class EkzSurfacePhong : public EkzSurfaceLambert
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzSurfacePhong* Create(EkzManager* pManager, const char* pName);
    // Connected to the container; null without a container or its manager.
    static EkzSurfacePhong* Create(EkzObject* pContainer, const char* pName);

    // Constant-initialised, so that they are there before any code of the library runs.
    static constexpr EkzDouble3 sSpecularDefault{0.2, 0.2, 0.2};
    static constexpr double sSpecularFactorDefault = 1.0;
    static constexpr double sShininessDefault = 20.0;
    static constexpr EkzDouble3 sReflectionDefault{0.0, 0.0, 0.0};
    static constexpr double sReflectionFactorDefault = 1.0;

    EkzPropertyT<EkzDouble3> Specular;
    EkzPropertyT<double> SpecularFactor;
    EkzPropertyT<double> Shininess;
    EkzPropertyT<EkzDouble3> Reflection;
    EkzPropertyT<double> ReflectionFactor;

protected:
    EkzSurfacePhong(EkzManager& pManager, const char* pName);
    ~EkzSurfacePhong() override;
    void ConstructProperties(bool pForceSet) override;

private:
    // Names the shading model, on every construction.
    void Init();

    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
