/*
 * Holds how a texture is placed, wrapped, blended and mapped onto a surface. Part of the state
 * lives in named properties, and part in plain members: cropping, alpha source, mapping type,
 * planar normal and the UV scaling and translation. The mapping is kept in both forms, so
 * SetMappingType and SetPlanarMappingNormal write the property from the members, and
 * PropertyNotify updates the members when the property is set directly. ConstructProperties gives
 * the properties their defaults, and Init does so for the members. Copy and comparison have to
 * handle the members by hand.
 */
#include "ekzsdk/scene/shading/ekztexture.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"

#include <cstring>

EkzClassId EkzTexture::ClassId;

namespace
{
const EkzPropertyFlags::EFlags gsAnimatable = EkzPropertyFlags::eAnimatable;
const EkzPropertyFlags::EFlags gsPlain = EkzPropertyFlags::eNone;

// The count is passed separately from the array, so it must be kept equal to the array's length
// when a label is added or removed.
void AddLabels(EkzProperty pProperty, const char* const* pLabels, int pCount)
{
    // Offered at every construction; a label already listed is refused.
    for (int i = 0; i < pCount; ++i)
        pProperty.AddEnumValue(pLabels[i]);
}

bool IsDigitOrBlank(char pChar)
{
    // Spelled out rather than left to isdigit and isspace, whose answers can depend on the locale
    // and which are undefined for negative char values.
    return (pChar >= '0' && pChar <= '9') || pChar == ' ' || pChar == '\t' || pChar == '\n' ||
           pChar == '\r' || pChar == '\v' || pChar == '\f';
}

// The length of the name once its trailing run of digits and blanks is gone: "Wall 12" and
// "Wall3" both keep "Wall".
size_t StemLength(const char* pName)
{
    // A null name counts as empty, and a name made only of digits and blanks also ends at 0.
    size_t lLength = pName ? std::strlen(pName) : 0;
    while (lLength > 0 && IsDigitOrBlank(pName[lLength - 1]))
        --lLength;
    return lLength;
}

bool SameStem(const char* pA, const char* pB)
{
    const size_t lLengthA = StemLength(pA);
    // Lengths are compared first, so "Wall" and "Walls" differ without a byte comparison. Two
    // empty stems are equal, and the zero test keeps memcmp away from pointers that may be null:
    // "12", "7" and a null name all match one another.
    return lLengthA == StemLength(pB) && (lLengthA == 0 || std::memcmp(pA, pB, lLengthA) == 0);
}
} // namespace

// The members start with the same values that Init assigns; keep the two lists in step.
EkzTexture::EkzTexture(EkzManager& pManager, const char* pName)
    : EkzObject(pManager, pName), mCropping{0, 0, 0, 0}, mAlphaSource(eNone), mCurrentMappingType(eUV),
      mPlanarMappingNormal(ePlanarNormalX), mUVScaling(1.0, 1.0), mUVTranslation(0.0, 0.0)
{
}

EkzTexture::~EkzTexture() {}

EkzClassId EkzTexture::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzTexture::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzTexture>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzTexture* EkzTexture::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzTexture*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzTexture* EkzTexture::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzTexture*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzTexture::Construct(const EkzObject* pFrom)
{
    EkzObject::Construct(pFrom);
    // Comes after the base step, so the plain members end at their defaults whatever that step did
    // to them.
    Init();
}

void EkzTexture::ConstructProperties(bool pForceSet)
{
    EkzObject::ConstructProperties(pForceSet);

    static const char* const sUseLabels[] = {
        "Color", "Spherical Reflection Map", "Sphere Map", "Shadow Map", "Light Map", "Bump Map (NormalMap)"};
    // After "UV", the labels Z, X and Y are the normals that PropertyNotify pairs with eUMT_XY,
    // eUMT_YZ and eUMT_XZ.
    static const char* const sMappingLabels[] = {
        "UV", "Z", "X", "Y", "Spherical", "Cylindrical", "Environment", "Projection", "Box", "Face", "None"};
    static const char* const sWrapLabels[] = {"Repeat", "Clamp"};
    static const char* const sBlendLabels[] = {"Translucent", "Additive", "Modulate", "Modulate2"};

    // The labels are added only after StaticInit, since the handle has to refer to a property
    // before AddEnumValue can extend it. The other enum properties below follow the same order.
    TextureTypeUse.StaticInit(this, "TextureTypeUse", EkzEnumDT, eTEXTURE_USE_6_STANDARD, pForceSet, gsPlain);
    AddLabels(TextureTypeUse, sUseLabels, 6);
    // The stored name differs from the member's, with a blank in it; the two pivots below also
    // have names of their own. Lookups by name need the stored spelling.
    Alpha.StaticInit(this, "Texture alpha", EkzDoubleDT, 1.0, pForceSet, gsAnimatable);
    CurrentMappingType.StaticInit(this, "CurrentMappingType", EkzEnumDT, eUMT_UV, pForceSet, gsPlain);
    AddLabels(CurrentMappingType, sMappingLabels, 11);
    WrapModeU.StaticInit(this, "WrapModeU", EkzEnumDT, eRepeat, pForceSet, gsPlain);
    AddLabels(WrapModeU, sWrapLabels, 2);
    WrapModeV.StaticInit(this, "WrapModeV", EkzEnumDT, eRepeat, pForceSet, gsPlain);
    AddLabels(WrapModeV, sWrapLabels, 2);
    UVSwap.StaticInit(this, "UVSwap", EkzBoolDT, false, pForceSet, gsPlain);
    PremultiplyAlpha.StaticInit(this, "PremultiplyAlpha", EkzBoolDT, true, pForceSet, gsPlain);
    Translation.StaticInit(this, "Translation", EkzDouble3DT, EkzDouble3(0.0, 0.0, 0.0), pForceSet,
                           gsAnimatable);
    Rotation.StaticInit(this, "Rotation", EkzDouble3DT, EkzDouble3(0.0, 0.0, 0.0), pForceSet, gsAnimatable);
    // Scaling starts at 1 on each axis, the neutral value, where translation, rotation and the
    // pivots start at 0.
    Scaling.StaticInit(this, "Scaling", EkzDouble3DT, EkzDouble3(1.0, 1.0, 1.0), pForceSet, gsAnimatable);
    RotationPivot.StaticInit(this, "TextureRotationPivot", EkzDouble3DT, EkzDouble3(0.0, 0.0, 0.0), pForceSet,
                             gsPlain);
    ScalingPivot.StaticInit(this, "TextureScalingPivot", EkzDouble3DT, EkzDouble3(0.0, 0.0, 0.0), pForceSet,
                            gsPlain);
    // eOver (4) is stored like the others, without a label.
    CurrentTextureBlendMode.StaticInit(this, "CurrentTextureBlendMode", EkzEnumDT, eAdditive, pForceSet,
                                       gsPlain);
    AddLabels(CurrentTextureBlendMode, sBlendLabels, 4);
    UVSet.StaticInit(this, "UVSet", EkzStringDT, EkzString("default"), pForceSet, gsPlain);
}

// Covers the plain members only. No property is written here, so nothing in this method raises a
// property change.
void EkzTexture::Init()
{
    for (EkzInt32& lValue : mCropping)
        lValue = 0;
    mAlphaSource = eNone;
    mCurrentMappingType = eUV;
    mPlanarMappingNormal = ePlanarNormalX;
    mUVScaling.Set(1.0, 1.0);
    mUVTranslation.Set(0.0, 0.0);
}

void EkzTexture::Reset()
{
    // Property values stay as they were; only the members go back to their defaults.
    Init();
}

// Keeps the mapping members in step when CurrentMappingType is written directly, for instance by
// name. Other properties and other kinds of notice go straight to the base. A value stored by
// SetMappingType maps back to the same members: planar with normal Y is stored as eUMT_XZ, which
// gives ePlanar and ePlanarNormalY again.
bool EkzTexture::PropertyNotify(EPropertyNotifyType pType, EkzProperty& pProperty)
{
    if (pType == ePropertySet && pProperty == CurrentMappingType)
    {
        // Whatever the number stored, the members get one of their own values.
        switch (CurrentMappingType.Get())
        {
        // Only the three planar cases touch the normal. The other cases leave the last one in
        // place, ready for a later return to planar mapping.
        case eUMT_UV:
            mCurrentMappingType = eUV;
            break;
        // The plane is named by its two axes and the normal is the remaining one: XY has normal Z,
        // YZ has X, XZ has Y. SetMappingType and SetPlanarMappingNormal use the same pairs in
        // reverse, so all three places must agree.
        case eUMT_XY:
            mCurrentMappingType = ePlanar;
            mPlanarMappingNormal = ePlanarNormalZ;
            break;
        case eUMT_YZ:
            mCurrentMappingType = ePlanar;
            mPlanarMappingNormal = ePlanarNormalX;
            break;
        case eUMT_XZ:
            mCurrentMappingType = ePlanar;
            mPlanarMappingNormal = ePlanarNormalY;
            break;
        case eUMT_SPHERICAL:
            mCurrentMappingType = eSpherical;
            break;
        case eUMT_CYLINDRICAL:
            mCurrentMappingType = eCylindrical;
            break;
        case eUMT_ENVIRONMENT:
            mCurrentMappingType = eEnvironment;
            break;
        case eUMT_BOX:
            mCurrentMappingType = eBox;
            break;
        case eUMT_FACE:
            mCurrentMappingType = eFace;
            break;
        // Only the member becomes eNull; the property keeps the number that was stored.
        default:
            // Projection, no mapping, and numbers without a meaning.
            mCurrentMappingType = eNull;
            break;
        }
    }
    // The base sees each notice, handled above or not, and its answer is the one returned.
    return EkzObject::PropertyNotify(pType, pProperty);
}

EkzObject& EkzTexture::Copy(const EkzObject& pObject)
{
    // The cast further down relies on this test; a refused source leaves the texture untouched.
    if (!Copyable(pObject))
        return *this;
    // Runs before the members are assigned, so any change this step makes to the mapping members
    // is replaced by the source's own values.
    EkzObject::Copy(pObject);
    // Cropping stays this texture's own.
    const EkzTexture& lOther = static_cast<const EkzTexture&>(pObject);
    mAlphaSource = lOther.mAlphaSource;
    mCurrentMappingType = lOther.mCurrentMappingType;
    mPlanarMappingNormal = lOther.mPlanarMappingNormal;
    mUVScaling = lOther.mUVScaling;
    mUVTranslation = lOther.mUVTranslation;
    return *this;
}

// Compares a chosen set of values, not the whole texture. Names match by stem, so "Wall 12" can
// equal "Wall3". Wrap modes, blend mode, UV set and both pivots take no part, which means that
// textures differing only there are equal. Numbers are compared exactly, without a tolerance, and
// a NaN in a compared value makes the result false even against itself.
bool EkzTexture::operator==(const EkzTexture& pTexture) const
{
    if (!SameStem(GetName(), pTexture.GetName()))
        return false;

    const EkzDouble3 lT = Translation.Get(), lOtherT = pTexture.Translation.Get();
    const EkzDouble3 lR = Rotation.Get(), lOtherR = pTexture.Rotation.Get();
    const EkzDouble3 lS = Scaling.Get(), lOtherS = pTexture.Scaling.Get();
    // The third component of translation and scaling is left out; SetTranslation and SetScale put
    // a fixed 0.0 and 1.0 there. Rotation uses all three.
    if (lT[0] != lOtherT[0] || lT[1] != lOtherT[1] || lR[0] != lOtherR[0] || lR[1] != lOtherR[1] ||
        lR[2] != lOtherR[2] || lS[0] != lOtherS[0] || lS[1] != lOtherS[1] ||
        Alpha.Get() != pTexture.Alpha.Get())
        return false;

    // Cropping counts here although Copy does not transfer it, so a copy of a cropped texture can
    // compare unequal to its source.
    for (int i = 0; i < 4; ++i)
    {
        if (mCropping[i] != pTexture.mCropping[i])
            return false;
    }
    if (mAlphaSource != pTexture.mAlphaSource || mCurrentMappingType != pTexture.mCurrentMappingType ||
        mPlanarMappingNormal != pTexture.mPlanarMappingNormal)
        return false;

    if (TextureTypeUse.Get() != pTexture.TextureTypeUse.Get() || UVSwap.Get() != pTexture.UVSwap.Get() ||
        PremultiplyAlpha.Get() != pTexture.PremultiplyAlpha.Get())
        return false;

    return mUVScaling[0] == pTexture.mUVScaling[0] && mUVScaling[1] == pTexture.mUVScaling[1] &&
           mUVTranslation[0] == pTexture.mUVTranslation[0] && mUVTranslation[1] == pTexture.mUVTranslation[1];
}

// The public use and the stored one are separate enumerations, translated case by case instead of
// by number. GetTextureUse holds the reverse table, so a new use needs a case in both.
void EkzTexture::SetTextureUse(ETextureUse pTextureUse)
{
    // The starting value serves eStandard and any number without a case of its own.
    ETextureUse6 lStored = eTEXTURE_USE_6_STANDARD;
    switch (pTextureUse)
    {
    case eShadowMap:
        lStored = eTEXTURE_USE_6_SHADOW_MAP;
        break;
    case eLightMap:
        lStored = eTEXTURE_USE_6_LIGHT_MAP;
        break;
    case eSphericalReflectionMap:
        lStored = eTEXTURE_USE_6_SPHERICAL_REFLEXION_MAP;
        break;
    case eSphereReflectionMap:
        lStored = eTEXTURE_USE_6_SPHERE_REFLEXION_MAP;
        break;
    case eBumpNormalMap:
        lStored = eTEXTURE_USE_6_BUMP_NORMAL_MAP;
        break;
    default:
        break;
    }
    TextureTypeUse.Set(lStored);
}

EkzTexture::ETextureUse EkzTexture::GetTextureUse() const
{
    switch (TextureTypeUse.Get())
    {
    case eTEXTURE_USE_6_SPHERICAL_REFLEXION_MAP:
        return eSphericalReflectionMap;
    case eTEXTURE_USE_6_SPHERE_REFLEXION_MAP:
        return eSphereReflectionMap;
    case eTEXTURE_USE_6_SHADOW_MAP:
        return eShadowMap;
    case eTEXTURE_USE_6_LIGHT_MAP:
        return eLightMap;
    case eTEXTURE_USE_6_BUMP_NORMAL_MAP:
        return eBumpNormalMap;
    // Covers the stored standard use as well as numbers that no case names.
    default:
        return eStandard;
    }
}

// Sets the member first and derives the property from it. The range test leans on eNull being the
// lowest and eEnvironment the highest mapping value, so a new value has to fall between them and
// needs its own case below.
void EkzTexture::SetMappingType(EMappingType pMappingType)
{
    // A number without a meaning is no mapping, also when the stored value does not change.
    mCurrentMappingType = pMappingType >= eNull && pMappingType <= eEnvironment ? pMappingType : eNull;
    switch (mCurrentMappingType)
    {
    case eUV:
        CurrentMappingType.Set(eUMT_UV);
        break;
    // Planar mapping has three stored forms, chosen by the normal remembered so far. With normal Y
    // already set, eUMT_XZ is written; if the normal is set afterwards, SetPlanarMappingNormal
    // rewrites the property, so the two calls may come in either order.
    case ePlanar:
        // A normal without a meaning writes nothing.
        if (mPlanarMappingNormal == ePlanarNormalX)
            CurrentMappingType.Set(eUMT_YZ);
        else if (mPlanarMappingNormal == ePlanarNormalY)
            CurrentMappingType.Set(eUMT_XZ);
        else if (mPlanarMappingNormal == ePlanarNormalZ)
            CurrentMappingType.Set(eUMT_XY);
        break;
    case eSpherical:
        CurrentMappingType.Set(eUMT_SPHERICAL);
        break;
    case eCylindrical:
        CurrentMappingType.Set(eUMT_CYLINDRICAL);
        break;
    case eEnvironment:
        CurrentMappingType.Set(eUMT_ENVIRONMENT);
        break;
    case eBox:
        CurrentMappingType.Set(eUMT_BOX);
        break;
    case eFace:
        CurrentMappingType.Set(eUMT_FACE);
        break;
    // Reached for eNull, which includes the out-of-range numbers replaced above.
    default:
        CurrentMappingType.Set(eUMT_NO_MAPPING);
        break;
    }
}

EkzTexture::EMappingType EkzTexture::GetMappingType() const
{
    return mCurrentMappingType;
}

void EkzTexture::SetPlanarMappingNormal(EPlanarMappingNormal pPlanarMappingNormal)
{
    // Remembered even while the mapping is not planar, for the next SetMappingType(ePlanar) to
    // use. The property is written only under planar mapping, because storing a plane at other
    // times would change the mapping type itself.
    mPlanarMappingNormal = pPlanarMappingNormal;
    if (mCurrentMappingType != ePlanar)
        return;
    if (pPlanarMappingNormal == ePlanarNormalX)
        CurrentMappingType.Set(eUMT_YZ);
    else if (pPlanarMappingNormal == ePlanarNormalY)
        CurrentMappingType.Set(eUMT_XZ);
    else if (pPlanarMappingNormal == ePlanarNormalZ)
        CurrentMappingType.Set(eUMT_XY);
}

EkzTexture::EPlanarMappingNormal EkzTexture::GetPlanarMappingNormal() const
{
    return mPlanarMappingNormal;
}

// The two directions are independent properties; neither value is checked against the known modes.
void EkzTexture::SetWrapMode(EWrapMode pWrapU, EWrapMode pWrapV)
{
    WrapModeU.Set(pWrapU);
    WrapModeV.Set(pWrapV);
}

EkzTexture::EWrapMode EkzTexture::GetWrapModeU() const
{
    return WrapModeU.Get();
}

EkzTexture::EWrapMode EkzTexture::GetWrapModeV() const
{
    return WrapModeV.Get();
}

void EkzTexture::SetBlendMode(EBlendMode pBlendMode)
{
    // Stored as given, so eOver is accepted even though it has no label.
    CurrentTextureBlendMode.Set(pBlendMode);
}

EkzTexture::EBlendMode EkzTexture::GetBlendMode() const
{
    return CurrentTextureBlendMode.Get();
}

void EkzTexture::SetSwapUV(bool pSwapUV)
{
    UVSwap.Set(pSwapUV);
}

bool EkzTexture::GetSwapUV() const
{
    return UVSwap.Get();
}

void EkzTexture::SetPremultiplyAlpha(bool pPremultiplyAlpha)
{
    PremultiplyAlpha.Set(pPremultiplyAlpha);
}

bool EkzTexture::GetPremultiplyAlpha() const
{
    return PremultiplyAlpha.Get();
}

void EkzTexture::SetAlphaSource(EAlphaSource pAlphaSource)
{
    // A plain member, not a property, so setting it raises no property change and Copy has to
    // carry it explicitly.
    mAlphaSource = pAlphaSource;
}

EkzTexture::EAlphaSource EkzTexture::GetAlphaSource() const
{
    return mAlphaSource;
}

void EkzTexture::SetCropping(int pLeft, int pTop, int pRight, int pBottom)
{
    // The slots are addressed by the side constants, so the argument order (left, top, right,
    // bottom) need not match the array's layout. The numbers are stored unchecked: a right edge
    // smaller than the left one is kept as it is.
    mCropping[eLeft] = pLeft;
    mCropping[eRight] = pRight;
    mCropping[eTop] = pTop;
    mCropping[eBottom] = pBottom;
}

int EkzTexture::GetCroppingLeft() const
{
    return mCropping[eLeft];
}

int EkzTexture::GetCroppingRight() const
{
    return mCropping[eRight];
}

int EkzTexture::GetCroppingTop() const
{
    return mCropping[eTop];
}

int EkzTexture::GetCroppingBottom() const
{
    return mCropping[eBottom];
}

void EkzTexture::SetDefaultAlpha(double pAlpha)
{
    Alpha.Set(pAlpha);
}

double EkzTexture::GetDefaultAlpha() const
{
    return Alpha.Get();
}

void EkzTexture::SetTranslation(double pU, double pV)
{
    // Replaces the whole vector: SetTranslation(0.5, 0.25) stores (0.5, 0.25, 0.0), and an earlier
    // third component is lost.
    Translation.Set(EkzDouble3(pU, pV, 0.0));
}

void EkzTexture::SetRotation(double pU, double pV, double pW)
{
    Rotation.Set(EkzDouble3(pU, pV, pW));
}

void EkzTexture::SetScale(double pU, double pV)
{
    // The third component becomes 1.0, so that axis is left unscaled.
    Scaling.Set(EkzDouble3(pU, pV, 1.0));
}

namespace
{
// Widens a three-component property value to four, with 1.0 in the last place for translation,
// rotation and scaling alike. Returning the caller's own vector lets the getters below index the
// result in the same expression.
EkzVector4& FillPoint(EkzVector4& pVector, const EkzDouble3& pValue)
{
    pVector = EkzVector4(pValue[0], pValue[1], pValue[2], 1.0);
    return pVector;
}
} // namespace

// Fills the caller's vector and returns a reference to it, so the result lives only as long as
// that vector does.
EkzVector4& EkzTexture::GetDefaultT(EkzVector4& pT) const
{
    return FillPoint(pT, Translation.Get());
}

EkzVector4& EkzTexture::GetDefaultR(EkzVector4& pR) const
{
    return FillPoint(pR, Rotation.Get());
}

EkzVector4& EkzTexture::GetDefaultS(EkzVector4& pS) const
{
    return FillPoint(pS, Scaling.Get());
}

double EkzTexture::GetTranslationU() const
{
    EkzVector4 lT;
    // The reference returned points at the local lT, which is still alive when the component is
    // copied out as a double. The other single-component getters work the same way.
    return GetDefaultT(lT)[0];
}

double EkzTexture::GetTranslationV() const
{
    EkzVector4 lT;
    return GetDefaultT(lT)[1];
}

double EkzTexture::GetRotationU() const
{
    EkzVector4 lR;
    return GetDefaultR(lR)[0];
}

double EkzTexture::GetRotationV() const
{
    EkzVector4 lR;
    return GetDefaultR(lR)[1];
}

double EkzTexture::GetRotationW() const
{
    EkzVector4 lR;
    return GetDefaultR(lR)[2];
}

double EkzTexture::GetScaleU() const
{
    EkzVector4 lS;
    return GetDefaultS(lS)[0];
}

double EkzTexture::GetScaleV() const
{
    EkzVector4 lS;
    return GetDefaultS(lS)[1];
}

// Separate from the Translation property: this pair is a plain member, and SetTranslation does not
// change it, nor the reverse. UV scaling stands in the same relation to Scaling.
void EkzTexture::SetUVTranslation(const EkzVector2& pT)
{
    mUVTranslation = pT;
}

EkzVector2& EkzTexture::GetUVTranslation()
{
    // The caller gets the member itself, not a copy. Writes through the reference change the
    // texture without any property notice, and the reference must not outlive the texture.
    return mUVTranslation;
}

void EkzTexture::SetUVScaling(const EkzVector2& pS)
{
    mUVScaling = pS;
}

EkzVector2& EkzTexture::GetUVScaling()
{
    // Hands out the live member, on the same terms as GetUVTranslation.
    return mUVScaling;
}

EkzString EkzTexture::GetTextureType() const
{
    // A fixed text that does not depend on any property or member.
    return EkzString("TextureVideoClip");
}
