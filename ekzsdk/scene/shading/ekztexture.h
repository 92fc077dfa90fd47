#ifndef EKZSDK_SCENE_SHADING_EKZTEXTURE_H
#define EKZSDK_SCENE_SHADING_EKZTEXTURE_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/math/ekzvectortypes.h"
#include "ekzsdk/core/math/ekzvector2.h"
#include "ekzsdk/core/math/ekzvector4.h"

// The base of every texture: how it is used, mapped, wrapped and blended, its alpha and its
// placement. A texture is attached to a material by connecting it to one of the material's
// properties. The enumerations are int-based: a file may store any number, and every value
// reads back as it was stored.
class EkzTexture : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzTexture* Create(EkzManager* pManager, const char* pName);
    // Connected to the container; null without a container or its manager.
    static EkzTexture* Create(EkzObject* pContainer, const char* pName);

    enum ETextureUse : int
    {
        eStandard = 0,
        eShadowMap = 1,
        eLightMap = 2,
        eSphericalReflectionMap = 3,
        eSphereReflectionMap = 4,
        eBumpNormalMap = 5
    };

    // What "TextureTypeUse" stores.
    enum ETextureUse6 : int
    {
        eTEXTURE_USE_6_STANDARD = 0,
        eTEXTURE_USE_6_SPHERICAL_REFLEXION_MAP = 1,
        eTEXTURE_USE_6_SPHERE_REFLEXION_MAP = 2,
        eTEXTURE_USE_6_SHADOW_MAP = 3,
        eTEXTURE_USE_6_LIGHT_MAP = 4,
        eTEXTURE_USE_6_BUMP_NORMAL_MAP = 5
    };

    enum EMappingType : int
    {
        eNull = 0,
        ePlanar = 1,
        eSpherical = 2,
        eCylindrical = 3,
        eBox = 4,
        eFace = 5,
        eUV = 6,
        eEnvironment = 7
    };

    enum EPlanarMappingNormal : int
    {
        ePlanarNormalX = 0,
        ePlanarNormalY = 1,
        ePlanarNormalZ = 2
    };

    // What "CurrentMappingType" stores: the mapping type and the planar normal in one.
    enum EUnifiedMappingType : int
    {
        eUMT_UV = 0,
        eUMT_XY = 1,
        eUMT_YZ = 2,
        eUMT_XZ = 3,
        eUMT_SPHERICAL = 4,
        eUMT_CYLINDRICAL = 5,
        eUMT_ENVIRONMENT = 6,
        eUMT_PROJECTION = 7,
        eUMT_BOX = 8,
        eUMT_FACE = 9,
        eUMT_NO_MAPPING = 10
    };

    enum EWrapMode : int
    {
        eRepeat = 0,
        eClamp = 1
    };

    enum EBlendMode : int
    {
        eTranslucent = 0,
        eAdditive = 1,
        eModulate = 2,
        eModulate2 = 3,
        eOver = 4
    };

    enum EAlphaSource : int
    {
        eNone = 0,
        eRGBIntensity = 1,
        eBlack = 2
    };

    // The index order of the cropping values.
    enum EAlignMode : int
    {
        eLeft = 0,
        eRight = 1,
        eTop = 2,
        eBottom = 3
    };

    // The texture-space axes, in the order of the translation, rotation and scaling components.
    enum ECoordinates : int
    {
        eU = 0,
        eV = 1,
        eW = 2
    };

    // Names that other classes' properties use for vector maps.
    static constexpr const char* sVectorSpace = "VectorSpace";
    static constexpr const char* sVectorSpaceWorld = "World";
    static constexpr const char* sVectorSpaceObject = "Object";
    static constexpr const char* sVectorSpaceTangent = "Tangent";
    static constexpr const char* sVectorEncoding = "VectorEncoding";
    static constexpr const char* sVectorEncodingFP = "Floating-point Absolute";
    static constexpr const char* sVectorEncodingSE = "Signed Encoding";

    // Virtual operations after the object's.
    // Cropping, alpha source, mapping and UV vectors as a new texture has them; properties keep
    // their values.
    virtual void Reset();

    EkzObject& Copy(const EkzObject& pObject) override;
    // As the readers merge duplicates: names compared without their trailing digits and blanks,
    // placement, alpha, cropping, mapping, use, UV swap, premultiplied alpha and UV vectors.
    bool operator==(const EkzTexture& pTexture) const;
    bool operator!=(const EkzTexture& pTexture) const { return !(*this == pTexture); }

    void SetTextureUse(ETextureUse pTextureUse);
    // Any stored value without a meaning reads as eStandard.
    ETextureUse GetTextureUse() const;

    // Both write "CurrentMappingType", which in turn sets both when it is written directly.
    void SetMappingType(EMappingType pMappingType);
    EMappingType GetMappingType() const;
    void SetPlanarMappingNormal(EPlanarMappingNormal pPlanarMappingNormal);
    EPlanarMappingNormal GetPlanarMappingNormal() const;

    void SetWrapMode(EWrapMode pWrapU, EWrapMode pWrapV);
    EWrapMode GetWrapModeU() const;
    EWrapMode GetWrapModeV() const;

    void SetBlendMode(EBlendMode pBlendMode);
    EBlendMode GetBlendMode() const;

    void SetSwapUV(bool pSwapUV);
    bool GetSwapUV() const;
    void SetPremultiplyAlpha(bool pPremultiplyAlpha);
    bool GetPremultiplyAlpha() const;

    void SetAlphaSource(EAlphaSource pAlphaSource);
    EAlphaSource GetAlphaSource() const;

    // Note the argument order; the values are kept as left, right, top, bottom.
    void SetCropping(int pLeft, int pTop, int pRight, int pBottom);
    int GetCroppingLeft() const;
    int GetCroppingRight() const;
    int GetCroppingTop() const;
    int GetCroppingBottom() const;

    void SetDefaultAlpha(double pAlpha);
    double GetDefaultAlpha() const;

    // "Translation" (u, v, 0), "Rotation" (u, v, w), "Scaling" (u, v, 1).
    void SetTranslation(double pU, double pV);
    void SetRotation(double pU, double pV, double pW = 0.0);
    void SetScale(double pU, double pV);
    // The property's x, y, z with 1 as fourth component, in pT and returned.
    EkzVector4& GetDefaultT(EkzVector4& pT) const;
    EkzVector4& GetDefaultR(EkzVector4& pR) const;
    EkzVector4& GetDefaultS(EkzVector4& pS) const;
    double GetTranslationU() const;
    double GetTranslationV() const;
    double GetRotationU() const;
    double GetRotationV() const;
    double GetRotationW() const;
    double GetScaleU() const;
    double GetScaleV() const;

    // Kept apart from the "Translation" and "Scaling" properties.
    void SetUVTranslation(const EkzVector2& pT);
    EkzVector2& GetUVTranslation();
    const EkzVector2& GetUVTranslation() const { return mUVTranslation; }
    void SetUVScaling(const EkzVector2& pS);
    EkzVector2& GetUVScaling();
    const EkzVector2& GetUVScaling() const { return mUVScaling; }

    // "TextureVideoClip", for every texture.
    EkzString GetTextureType() const;

    EkzPropertyT<ETextureUse6> TextureTypeUse;
    EkzPropertyT<double> Alpha;
    EkzPropertyT<EUnifiedMappingType> CurrentMappingType;
    EkzPropertyT<EWrapMode> WrapModeU;
    EkzPropertyT<EWrapMode> WrapModeV;
    EkzPropertyT<bool> UVSwap;
    EkzPropertyT<bool> PremultiplyAlpha;
    EkzPropertyT<EkzDouble3> Translation;
    EkzPropertyT<EkzDouble3> Rotation;
    EkzPropertyT<EkzDouble3> Scaling;
    EkzPropertyT<EkzDouble3> RotationPivot;
    EkzPropertyT<EkzDouble3> ScalingPivot;
    EkzPropertyT<EBlendMode> CurrentTextureBlendMode;
    EkzPropertyT<EkzString> UVSet;

protected:
    EkzTexture(EkzManager& pManager, const char* pName);
    ~EkzTexture() override;
    void Construct(const EkzObject* pFrom) override;
    void ConstructProperties(bool pForceSet) override;
    // Keeps the mapping members in step with "CurrentMappingType".
    bool PropertyNotify(EPropertyNotifyType pType, EkzProperty& pProperty) override;

    // The plain state as a new texture has it.
    void Init();

private:
    EkzInt32 mCropping[4];
    EAlphaSource mAlphaSource;
    EMappingType mCurrentMappingType;
    EPlanarMappingNormal mPlanarMappingNormal;
    EkzVector2 mUVScaling;
    EkzVector2 mUVTranslation;

    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
