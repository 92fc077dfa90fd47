/*
 * Extends the Lambert material with specular, shininess and reflection properties. Construction
 * runs the whole Lambert step first, adds the new properties under names from the shared table,
 * and finally replaces the model name. Creation by manager or container follows the same pattern
 * as the other materials.
 */
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"

EkzClassId EkzSurfacePhong::ClassId;

EkzSurfacePhong::EkzSurfacePhong(EkzManager& pManager, const char* pName) : EkzSurfaceLambert(pManager, pName)
{
}

EkzSurfacePhong::~EkzSurfacePhong() {}

EkzClassId EkzSurfacePhong::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzSurfacePhong::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzSurfacePhong>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzSurfacePhong* EkzSurfacePhong::Create(EkzManager* pManager, const char* pName)
{
    // A null manager gives null instead of an object; the cast relies on ClassId standing for this
    // class.
    return pManager ? static_cast<EkzSurfacePhong*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzSurfacePhong* EkzSurfacePhong::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzSurfacePhong*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzSurfacePhong::ConstructProperties(bool pForceSet)
{
    // The Lambert's step names its own model first; Init below renames it.
    EkzSurfaceLambert::ConstructProperties(pForceSet);

    // Passed to each property below, so this class adds no channel without the animatable flag.
    const EkzPropertyFlags::EFlags lAnimatable = EkzPropertyFlags::eAnimatable;
    Specular.StaticInit(this, sSpecular, EkzColor3DT, sSpecularDefault, pForceSet, lAnimatable);
    SpecularFactor.StaticInit(this, sSpecularFactor, EkzDoubleDT, sSpecularFactorDefault, pForceSet,
                              lAnimatable);
    // Starts at 20.0 and has no companion factor, unlike Specular and Reflection.
    Shininess.StaticInit(this, sShininess, EkzDoubleDT, sShininessDefault, pForceSet, lAnimatable);
    Reflection.StaticInit(this, sReflection, EkzColor3DT, sReflectionDefault, pForceSet, lAnimatable);
    ReflectionFactor.StaticInit(this, sReflectionFactor, EkzDoubleDT, sReflectionFactorDefault, pForceSet,
                                lAnimatable);
    // Has to stay after the Lambert step: ShadingModel goes from "Unknown" to "Lambert" to "Phong"
    // during one construction, and the last write stands.
    Init();
}

void EkzSurfacePhong::Init()
{
    ShadingModel.Set(EkzString("Phong"));
}
