/*
 * Builds the Lambert material as a set of named properties on top of the general surface material.
 * Creation goes through the manager by class id, and the channels come to life in
 * ConstructProperties, which runs the base step, then adds its own properties, then names the
 * shading model. The property names are the shared ones of the base class, while the defaults
 * belong to this class. Derived materials extend the same chain by calling this step first.
 */
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"

EkzClassId EkzSurfaceLambert::ClassId;

namespace
{
const EkzPropertyFlags::EFlags gsAnimatable = EkzPropertyFlags::eAnimatable;
const EkzPropertyFlags::EFlags gsPlain = EkzPropertyFlags::eNone;
} // namespace

EkzSurfaceLambert::EkzSurfaceLambert(EkzManager& pManager, const char* pName)
    : EkzSurfaceMaterial(pManager, pName)
{
}

EkzSurfaceLambert::~EkzSurfaceLambert() {}

EkzClassId EkzSurfaceLambert::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzSurfaceLambert::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzSurfaceLambert>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzSurfaceLambert* EkzSurfaceLambert::Create(EkzManager* pManager, const char* pName)
{
    // The cast relies on ClassId standing for this very class; a null result passes through it
    // unchanged.
    return pManager ? static_cast<EkzSurfaceLambert*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzSurfaceLambert* EkzSurfaceLambert::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    // Passing the container along is what ties the new material to it; the manager is taken from
    // the container, so both belong together.
    return static_cast<EkzSurfaceLambert*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzSurfaceLambert::ConstructProperties(bool pForceSet)
{
    // The base step has to come first, because it initialises ShadingModel, which Init writes at
    // the end.
    EkzSurfaceMaterial::ConstructProperties(pForceSet);

    // The name is read from the shared table at this moment, so replacing a table entry affects
    // the materials constructed afterwards.
    Emissive.StaticInit(this, sEmissive, EkzColor3DT, sEmissiveDefault, pForceSet, gsAnimatable);
    EmissiveFactor.StaticInit(this, sEmissiveFactor, EkzDoubleDT, sEmissiveFactorDefault, pForceSet,
                              gsAnimatable);
    Ambient.StaticInit(this, sAmbient, EkzColor3DT, sAmbientDefault, pForceSet, gsAnimatable);
    AmbientFactor.StaticInit(this, sAmbientFactor, EkzDoubleDT, sAmbientFactorDefault, pForceSet,
                             gsAnimatable);
    Diffuse.StaticInit(this, sDiffuse, EkzColor3DT, sDiffuseDefault, pForceSet, gsAnimatable);
    DiffuseFactor.StaticInit(this, sDiffuseFactor, EkzDoubleDT, sDiffuseFactorDefault, pForceSet,
                             gsAnimatable);
    // The bump, normal map and displacement channels, factors included, are created without the
    // animatable flag that the colour and transparency channels carry. Creation order, not
    // declaration order, decides that Bump precedes NormalMap.
    Bump.StaticInit(this, sBump, EkzDouble3DT, sBumpDefault, pForceSet, gsPlain);
    NormalMap.StaticInit(this, sNormalMap, EkzDouble3DT, sNormalMapDefault, pForceSet, gsPlain);
    BumpFactor.StaticInit(this, sBumpFactor, EkzDoubleDT, sBumpFactorDefault, pForceSet, gsPlain);
    TransparentColor.StaticInit(this, sTransparentColor, EkzColor3DT, sTransparentDefault, pForceSet,
                                gsAnimatable);
    // The one factor in this class that starts at 0.0; the others start at 1.0.
    TransparencyFactor.StaticInit(this, sTransparencyFactor, EkzDoubleDT, sTransparencyFactorDefault,
                                  pForceSet, gsAnimatable);
    DisplacementColor.StaticInit(this, sDisplacementColor, EkzColor3DT, sDisplacementDefault, pForceSet,
                                 gsPlain);
    DisplacementFactor.StaticInit(this, sDisplacementFactor, EkzDoubleDT, sDisplacementFactorDefault,
                                  pForceSet, gsPlain);
    VectorDisplacementColor.StaticInit(this, sVectorDisplacementColor, EkzColor3DT,
                                       sVectorDisplacementDefault, pForceSet, gsPlain);
    VectorDisplacementFactor.StaticInit(this, sVectorDisplacementFactor, EkzDoubleDT,
                                        sVectorDisplacementFactorDefault, pForceSet, gsPlain);
    // Called whatever pForceSet says. Init is not virtual, so a derived class that wants another
    // model name has to set it after this step returns.
    Init();
}

void EkzSurfaceLambert::Init()
{
    ShadingModel.Set(EkzString("Lambert"));
}
