#ifndef EKZSDK_SCENE_GEOMETRY_EKZLIGHT_H
#define EKZSDK_SCENE_GEOMETRY_EKZLIGHT_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/math/ekzvectortypes.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"

class EkzTexture;

// The attribute of a node that lights the scene. Everything it describes lives in properties
// that readers and writers move by name; the shadow texture is a source object of the light.
class EkzLight : public EkzNodeAttribute
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzLight* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzLight* Create(EkzObject* pContainer, const char* pName);

    // The kind of light; "LightType".
    enum EType
    {
        ePoint = 0,
        eDirectional = 1,
        eSpot = 2,
        eArea = 3,
        eVolume = 4
    };

    // How the intensity falls off with the distance; "DecayType".
    enum EDecayType
    {
        eNone = 0,
        eLinear = 1,
        eQuadratic = 2,
        eCubic = 3
    };

    // The outline of an area light; "AreaLightShape".
    enum EAreaLightShape
    {
        eRectangle = 0,
        eSphere = 1
    };

    // "Light".
    EkzStringList GetTypeFlags() const override;
    EkzNodeAttribute::EType GetAttributeType() const override;

    // Replaces the shadow texture; null or a refused connection changes nothing.
    void SetShadowTexture(EkzTexture* pTexture);
    // The first texture among the light's sources, or null.
    EkzTexture* GetShadowTexture() const;

    EkzPropertyT<EType> LightType;
    EkzPropertyT<bool> CastLight;
    EkzPropertyT<bool> DrawVolumetricLight;
    EkzPropertyT<bool> DrawGroundProjection;
    EkzPropertyT<bool> DrawFrontFacingVolumetricLight;
    // The base's "Color", animatable here and white by default.
    EkzPropertyT<EkzDouble3> Color;
    EkzPropertyT<double> Intensity;
    // Cone angles of a spot, in degrees.
    EkzPropertyT<double> InnerAngle;
    EkzPropertyT<double> OuterAngle;
    EkzPropertyT<double> Fog;
    EkzPropertyT<EDecayType> DecayType;
    EkzPropertyT<double> DecayStart;
    // The gobo file.
    EkzPropertyT<EkzString> FileName;
    EkzPropertyT<bool> EnableNearAttenuation;
    EkzPropertyT<double> NearAttenuationStart;
    EkzPropertyT<double> NearAttenuationEnd;
    EkzPropertyT<bool> EnableFarAttenuation;
    EkzPropertyT<double> FarAttenuationStart;
    EkzPropertyT<double> FarAttenuationEnd;
    EkzPropertyT<bool> CastShadows;
    EkzPropertyT<EkzDouble3> ShadowColor;
    EkzPropertyT<EAreaLightShape> AreaLightShape;
    // Barn-door angles in degrees, limited to -90 .. 90.
    EkzPropertyT<float> LeftBarnDoor;
    EkzPropertyT<float> RightBarnDoor;
    EkzPropertyT<float> TopBarnDoor;
    EkzPropertyT<float> BottomBarnDoor;
    EkzPropertyT<bool> EnableBarnDoor;

protected:
    EkzLight(EkzManager& pManager, const char* pName);
    ~EkzLight() override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
