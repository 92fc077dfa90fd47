/*
 * Checks a texture object's properties, its mapping state, its placement and its equality rule,
 * with one fixture for all tests. The mapping is held twice: as plain members behind getters such
 * as GetMappingType, and as one enum property, CurrentMappingType, whose single number covers both
 * the type and the planar normal. Several tests write one side and read the other, with
 * StoredMapping and StoreMapping giving them the raw number. The table kRows drives the
 * construction test, while the other tables are local to their tests. Textures come from a manager
 * made anew for each test, and those still alive at tear-down go with it.
 */
#include "ekzsdk/scene/shading/ekztexture.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"

#include "scene/shading/shadingtesthelpers.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
class EkzTextureTest : public ShadingTest
{
protected:
    // The manager owns the result, so a test need not destroy it. Tests that loop over rows still
    // do, so that each row starts from a fresh texture and no earlier one lingers.
    EkzTexture* Texture(const char* pName) { return EkzTexture::Create(mManager, pName); }
};

// One expected property. The position of a row in the table matters too, because the names are
// also compared as an ordered list.
struct PropertyRow
{
    const char* mName;
    // Picks the C++ member that must be the same property as the one found by name. A plain
    // function pointer is enough, as the lambdas in the table capture nothing.
    EkzProperty (*mMember)(EkzTexture&);
    // Only the address is taken when the table is built and it is dereferenced inside the test, so
    // the table does not depend on the data type object being initialised before it.
    const EkzDataType* mDataType;
    bool mAnimatable;
    // Enum labels by stored value: the label at index i belongs to value i. It stays empty for
    // properties that are not enums.
    std::vector<std::string> mLabels;
};

// Wraps a member in a lambda that returns it as a plain EkzProperty, so that members with
// different value types fit one pointer type.
#define EKZ_MEMBER(pMember) [](EkzTexture& pTexture) -> EkzProperty { return pTexture.pMember; }

// Rows stand in the order in which the object lists its properties, so a new property needs its
// row at the matching place. The name and the member can differ: "TextureRotationPivot" is reached
// through RotationPivot, and "Texture alpha" through Alpha.
const std::vector<PropertyRow> kRows = {
    {"TextureTypeUse",
     EKZ_MEMBER(TextureTypeUse),
     &EkzEnumDT,
     false,
     {"Color", "Spherical Reflection Map", "Sphere Map", "Shadow Map", "Light Map", "Bump Map (NormalMap)"}},
    {"Texture alpha", EKZ_MEMBER(Alpha), &EkzDoubleDT, true, {}},
    {"CurrentMappingType",
     EKZ_MEMBER(CurrentMappingType),
     &EkzEnumDT,
     false,
     {"UV", "Z", "X", "Y", "Spherical", "Cylindrical", "Environment", "Projection", "Box", "Face", "None"}},
    {"WrapModeU", EKZ_MEMBER(WrapModeU), &EkzEnumDT, false, {"Repeat", "Clamp"}},
    {"WrapModeV", EKZ_MEMBER(WrapModeV), &EkzEnumDT, false, {"Repeat", "Clamp"}},
    {"UVSwap", EKZ_MEMBER(UVSwap), &EkzBoolDT, false, {}},
    {"PremultiplyAlpha", EKZ_MEMBER(PremultiplyAlpha), &EkzBoolDT, false, {}},
    {"Translation", EKZ_MEMBER(Translation), &EkzDouble3DT, true, {}},
    {"Rotation", EKZ_MEMBER(Rotation), &EkzDouble3DT, true, {}},
    {"Scaling", EKZ_MEMBER(Scaling), &EkzDouble3DT, true, {}},
    {"TextureRotationPivot", EKZ_MEMBER(RotationPivot), &EkzDouble3DT, false, {}},
    {"TextureScalingPivot", EKZ_MEMBER(ScalingPivot), &EkzDouble3DT, false, {}},
    {"CurrentTextureBlendMode",
     EKZ_MEMBER(CurrentTextureBlendMode),
     &EkzEnumDT,
     false,
     {"Translucent", "Additive", "Modulate", "Modulate2"}},
    {"UVSet", EKZ_MEMBER(UVSet), &EkzStringDT, false, {}},
};

#undef EKZ_MEMBER

// Reads the property and not the member behind GetMappingType. The two can disagree, for example
// after Reset, so tests check them separately.
int StoredMapping(const EkzTexture& pTexture)
{
    return static_cast<int>(pTexture.CurrentMappingType.Get());
}

// "CurrentMappingType" written as a reader restoring stored values would.
void StoreMapping(EkzTexture& pTexture, int pValue)
{
    // The value goes in as a raw int with its type tag, which lets numbers outside the enum
    // through. A fatal assertion needs a function returning void, and it leaves only this helper,
    // not the calling test.
    ASSERT_TRUE(pTexture.CurrentMappingType.Set(&pValue, eEkzEnum));
}
} // namespace

// Uses the second texture because it meets properties that already exist for the class. Labels
// added again at that point would show up as a longer list.
TEST_F(EkzTextureTest, ANewTextureHasItsPropertiesInOrderWithDefaultsFlagsAndLabels)
{
    // The second texture finds the properties its class made; both read the same.
    Texture("first");
    EkzTexture* lTexture = Texture("second");
    ASSERT_NE(lTexture, nullptr);
    std::vector<std::string> lNames;
    for (const PropertyRow& lRow : kRows)
    {
        SCOPED_TRACE(lRow.mName);
        lNames.push_back(lRow.mName);
        EkzProperty lFound = lTexture->RootProperty.Find(lRow.mName);
        ASSERT_TRUE(lFound.IsValid());
        // Equal handles prove that the member and the lookup by name reach one and the same
        // property, not two with equal values.
        EXPECT_TRUE(lRow.mMember(*lTexture) == lFound);
        EXPECT_TRUE(lFound.GetPropertyDataType() == *lRow.mDataType);
        EXPECT_TRUE(lFound.GetFlag(EkzPropertyFlags::eStatic));
        EXPECT_EQ(lFound.GetFlag(EkzPropertyFlags::eAnimatable), lRow.mAnimatable);
        // Repeated construction leaves one set of labels.
        EXPECT_EQ(Labels(lFound), lRow.mLabels);
    }
    // Compares the complete list, so an extra property fails here as well, which the lookups by
    // name would not notice.
    EXPECT_EQ(PropertyNames(*lTexture), lNames);

    EXPECT_EQ(lTexture->TextureTypeUse.Get(), EkzTexture::eTEXTURE_USE_6_STANDARD);
    EXPECT_EQ(lTexture->Alpha.Get(), 1.0);
    EXPECT_EQ(lTexture->CurrentMappingType.Get(), EkzTexture::eUMT_UV);
    EXPECT_EQ(lTexture->GetWrapModeU(), EkzTexture::eRepeat);
    EXPECT_EQ(lTexture->GetWrapModeV(), EkzTexture::eRepeat);
    EXPECT_FALSE(lTexture->GetSwapUV());
    EXPECT_TRUE(lTexture->GetPremultiplyAlpha());
    EXPECT_EQ(V3(lTexture->Translation.Get()), (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(V3(lTexture->Scaling.Get()), (std::array<double, 3>{1, 1, 1}));
    EXPECT_EQ(lTexture->GetBlendMode(), EkzTexture::eAdditive);
    EXPECT_STREQ(lTexture->UVSet.Get().Buffer(), "default");

    // From here on the values come from getters without a row in the table, such as the alpha
    // source, the UV vectors and the cropping.
    EXPECT_EQ(lTexture->GetMappingType(), EkzTexture::eUV);
    EXPECT_EQ(lTexture->GetPlanarMappingNormal(), EkzTexture::ePlanarNormalX);
    EXPECT_EQ(lTexture->GetAlphaSource(), EkzTexture::eNone);
    EXPECT_EQ(lTexture->GetUVScaling(), EkzVector2(1, 1));
    EXPECT_EQ(lTexture->GetUVTranslation(), EkzVector2(0, 0));
    EXPECT_EQ(lTexture->GetCroppingLeft() + lTexture->GetCroppingRight() + lTexture->GetCroppingTop() +
                  lTexture->GetCroppingBottom(),
              0);
    EXPECT_STREQ(lTexture->GetTextureType().Buffer(), "TextureVideoClip");
    EXPECT_STREQ(EkzTexture::ClassId.GetName(), "EkzTexture");
    EXPECT_STREQ(EkzTexture::ClassId.GetEkzFileTypeName(), "");
}

// Goes from the members to the property. Only a planar mapping needs the normal to pick its
// number: X gives 2, Y gives 3 and Z gives 1, which is the order of the labels and not of the
// axes.
TEST_F(EkzTextureTest, SettingTheMappingTypeStoresItsUnifiedValue)
{
    struct Row
    {
        EkzTexture::EPlanarMappingNormal mNormal;
        EkzTexture::EMappingType mType;
        int mStored;
        const char* mLabel;
        // Differs from mType only for types without a meaning: 99 is stored as 10 and reads back
        // as eNull.
        EkzTexture::EMappingType mReadBack;
    };
    const Row lRows[] = {
        {EkzTexture::ePlanarNormalX, EkzTexture::eUV, 0, "UV", EkzTexture::eUV},
        {EkzTexture::ePlanarNormalX, EkzTexture::ePlanar, 2, "X", EkzTexture::ePlanar},
        {EkzTexture::ePlanarNormalY, EkzTexture::ePlanar, 3, "Y", EkzTexture::ePlanar},
        {EkzTexture::ePlanarNormalZ, EkzTexture::ePlanar, 1, "Z", EkzTexture::ePlanar},
        {EkzTexture::ePlanarNormalX, EkzTexture::eSpherical, 4, "Spherical", EkzTexture::eSpherical},
        {EkzTexture::ePlanarNormalX, EkzTexture::eCylindrical, 5, "Cylindrical", EkzTexture::eCylindrical},
        {EkzTexture::ePlanarNormalX, EkzTexture::eEnvironment, 6, "Environment", EkzTexture::eEnvironment},
        {EkzTexture::ePlanarNormalX, EkzTexture::eBox, 8, "Box", EkzTexture::eBox},
        {EkzTexture::ePlanarNormalX, EkzTexture::eFace, 9, "Face", EkzTexture::eFace},
        {EkzTexture::ePlanarNormalX, EkzTexture::eNull, 10, "None", EkzTexture::eNull},
        // A type without a meaning is no mapping.
        {EkzTexture::ePlanarNormalX, static_cast<EkzTexture::EMappingType>(99), 10, "None",
         EkzTexture::eNull},
        {EkzTexture::ePlanarNormalX, static_cast<EkzTexture::EMappingType>(-1), 10, "None",
         EkzTexture::eNull},
    };
    for (const Row& lRow : lRows)
    {
        SCOPED_TRACE(lRow.mStored);
        EkzTexture* lTexture = Texture("t");
        // The normal is set first, while the mapping is still UV, so it writes nothing by itself.
        // The next call then combines both: normal Y with ePlanar stores 3.
        lTexture->SetPlanarMappingNormal(lRow.mNormal);
        lTexture->SetMappingType(lRow.mType);
        EXPECT_EQ(StoredMapping(*lTexture), lRow.mStored);
        EXPECT_STREQ(lTexture->CurrentMappingType.GetEnumValue(StoredMapping(*lTexture)), lRow.mLabel);
        EXPECT_EQ(lTexture->GetMappingType(), lRow.mReadBack);
        // Holds for non-planar types as well, since setting a type must not disturb the normal.
        EXPECT_EQ(lTexture->GetPlanarMappingNormal(), lRow.mNormal);
        // Once more: the stored value no longer changes, the members still agree with it.
        lTexture->SetMappingType(lRow.mType);
        EXPECT_EQ(lTexture->GetMappingType(), lRow.mReadBack);
        lTexture->Destroy();
    }

    // A planar mapping with a normal without a meaning writes nothing.
    EkzTexture* lTexture = Texture("odd normal");
    // Box stores 8 first, so that a planar write that is skipped can be told from one that stores
    // some default.
    lTexture->SetMappingType(EkzTexture::eBox);
    lTexture->SetPlanarMappingNormal(static_cast<EkzTexture::EPlanarMappingNormal>(7));
    lTexture->SetMappingType(EkzTexture::ePlanar);
    // The two sides differ here: no number fits planar with normal 7, so the property keeps 8
    // while the member already says planar.
    EXPECT_EQ(StoredMapping(*lTexture), 8);
    EXPECT_EQ(lTexture->GetMappingType(), EkzTexture::ePlanar);
}

// Goes the other way, from the property to the members. Storing 1 must turn a spherical mapping
// with normal Y into a planar one with normal Z, without any call to a setter.
TEST_F(EkzTextureTest, StoringCurrentMappingTypeSetsTheMappingMembers)
{
    struct Row
    {
        int mStored;
        EkzTexture::EMappingType mType;
        EkzTexture::EPlanarMappingNormal mNormal;
    };
    // Non-planar values leave the normal as it was: Y here.
    const Row lRows[] = {
        {0, EkzTexture::eUV, EkzTexture::ePlanarNormalY},
        {1, EkzTexture::ePlanar, EkzTexture::ePlanarNormalZ},
        {2, EkzTexture::ePlanar, EkzTexture::ePlanarNormalX},
        {3, EkzTexture::ePlanar, EkzTexture::ePlanarNormalY},
        {4, EkzTexture::eSpherical, EkzTexture::ePlanarNormalY},
        {5, EkzTexture::eCylindrical, EkzTexture::ePlanarNormalY},
        {6, EkzTexture::eEnvironment, EkzTexture::ePlanarNormalY},
        {7, EkzTexture::eNull, EkzTexture::ePlanarNormalY},
        {8, EkzTexture::eBox, EkzTexture::ePlanarNormalY},
        {9, EkzTexture::eFace, EkzTexture::ePlanarNormalY},
        {10, EkzTexture::eNull, EkzTexture::ePlanarNormalY},
        // Read from a file, outside the labels: no mapping, and no label looked up.
        {11, EkzTexture::eNull, EkzTexture::ePlanarNormalY},
        {-4, EkzTexture::eNull, EkzTexture::ePlanarNormalY},
        {1 << 30, EkzTexture::eNull, EkzTexture::ePlanarNormalY},
    };
    for (const Row& lRow : lRows)
    {
        SCOPED_TRACE(lRow.mStored);
        EkzTexture* lTexture = Texture("t");
        // The start differs from the defaults, UV and X, so that a row expecting UV or X passes
        // only if storing the value really changed the members.
        lTexture->SetMappingType(EkzTexture::eSpherical);
        lTexture->SetPlanarMappingNormal(EkzTexture::ePlanarNormalY);
        StoreMapping(*lTexture, lRow.mStored);
        // The number itself is kept even if it has no meaning: after storing 11 the property still
        // reads 11, while the mapping type reads eNull.
        EXPECT_EQ(StoredMapping(*lTexture), lRow.mStored);
        EXPECT_EQ(lTexture->GetMappingType(), lRow.mType);
        EXPECT_EQ(lTexture->GetPlanarMappingNormal(), lRow.mNormal);
        lTexture->Destroy();
    }
}

// A new texture has a UV mapping, so a normal set now is only remembered. Switching to planar
// later uses it, which is why the stored value goes from 0 straight to 1 for Z.
TEST_F(EkzTextureTest, ThePlanarNormalIsWrittenOnlyWhileTheMappingIsPlanar)
{
    EkzTexture* lTexture = Texture("t");
    lTexture->SetPlanarMappingNormal(EkzTexture::ePlanarNormalZ);
    EXPECT_EQ(StoredMapping(*lTexture), 0);
    EXPECT_EQ(lTexture->GetPlanarMappingNormal(), EkzTexture::ePlanarNormalZ);

    lTexture->SetMappingType(EkzTexture::ePlanar);
    EXPECT_EQ(StoredMapping(*lTexture), 1);
    lTexture->SetPlanarMappingNormal(EkzTexture::ePlanarNormalX);
    EXPECT_EQ(StoredMapping(*lTexture), 2);
    lTexture->SetPlanarMappingNormal(EkzTexture::ePlanarNormalY);
    EXPECT_EQ(StoredMapping(*lTexture), 3);
    // A normal outside the three axes is kept in the member but has no stored number, so the
    // property stays at 3, the value for Y.
    lTexture->SetPlanarMappingNormal(static_cast<EkzTexture::EPlanarMappingNormal>(5));
    EXPECT_EQ(StoredMapping(*lTexture), 3);
    EXPECT_EQ(lTexture->GetPlanarMappingNormal(), 5);
}

// The setter translates a use to its index among the labels and the getter translates it back.
// eLightMap, for example, is stored as 4, the index of "Light Map".
TEST_F(EkzTextureTest, TextureUseGoesThroughItsStoredForm)
{
    const std::pair<EkzTexture::ETextureUse, int> lRows[] = {
        {EkzTexture::eStandard, 0},
        {EkzTexture::eShadowMap, 3},
        {EkzTexture::eLightMap, 4},
        {EkzTexture::eSphericalReflectionMap, 1},
        {EkzTexture::eSphereReflectionMap, 2},
        {EkzTexture::eBumpNormalMap, 5},
    };
    EkzTexture* lTexture = Texture("t");
    for (const auto& lRow : lRows)
    {
        lTexture->SetTextureUse(lRow.first);
        EXPECT_EQ(static_cast<int>(lTexture->TextureTypeUse.Get()), lRow.second);
        EXPECT_EQ(lTexture->GetTextureUse(), lRow.first);
    }
    // Puts 4 into the property first, so that the 0 expected below shows that the use without a
    // meaning was written as the plain colour texture and not ignored.
    lTexture->SetTextureUse(EkzTexture::eLightMap);
    lTexture->SetTextureUse(static_cast<EkzTexture::ETextureUse>(17));
    EXPECT_EQ(static_cast<int>(lTexture->TextureTypeUse.Get()), 0);

    // Stored values without a meaning read as a plain colour texture.
    for (int lStored : {9, 6, -1})
    {
        ASSERT_TRUE(lTexture->TextureTypeUse.Set(&lStored, eEkzEnum));
        EXPECT_EQ(lTexture->GetTextureUse(), EkzTexture::eStandard) << lStored;
    }
}

// Unlike the texture use, the blend mode has no fallback: the getter hands back the stored number,
// even one such as 250 that no enumerator in the table of labels covers.
TEST_F(EkzTextureTest, BlendAndWrapModesKeepWhatIsStoredWithOrWithoutALabel)
{
    EkzTexture* lTexture = Texture("t");
    lTexture->SetBlendMode(EkzTexture::eOver);
    EXPECT_EQ(lTexture->GetBlendMode(), EkzTexture::eOver);
    // The four labels take the indices 0 to 3, so 4 is the first index without one and gives null
    // instead of a string.
    EXPECT_EQ(lTexture->CurrentTextureBlendMode.GetEnumValue(4), nullptr);
    const int lStrange = 250;
    ASSERT_TRUE(lTexture->CurrentTextureBlendMode.Set(&lStrange, eEkzEnum));
    EXPECT_EQ(static_cast<int>(lTexture->GetBlendMode()), 250);

    // The two directions get different modes, so that swapped arguments would be noticed.
    lTexture->SetWrapMode(EkzTexture::eClamp, EkzTexture::eRepeat);
    EXPECT_EQ(lTexture->GetWrapModeU(), EkzTexture::eClamp);
    EXPECT_EQ(lTexture->GetWrapModeV(), EkzTexture::eRepeat);
    lTexture->SetSwapUV(true);
    lTexture->SetPremultiplyAlpha(false);
    EXPECT_TRUE(lTexture->UVSwap.Get());
    EXPECT_FALSE(lTexture->PremultiplyAlpha.Get());
}

// The setters for scale and translation take two numbers and leave the third component at its
// default, 1 for scaling and 0 for translation. Rotation takes all three.
TEST_F(EkzTextureTest, PlacementWritesTheVectorPropertiesAndReadsThemAsPoints)
{
    EkzTexture* lTexture = Texture("t");
    lTexture->SetScale(2, 3);
    lTexture->SetTranslation(0.5, -0.5);
    lTexture->SetRotation(10, 20, 30);
    lTexture->SetDefaultAlpha(0.75);
    EXPECT_EQ(V3(lTexture->Scaling.Get()), (std::array<double, 3>{2, 3, 1}));
    EXPECT_EQ(V3(lTexture->Translation.Get()), (std::array<double, 3>{0.5, -0.5, 0}));

    EkzVector4 lS;
    // The getter fills the caller's vector and returns a reference to that same object, which
    // allows it to be used inside an expression as below. The fourth component is 1.
    EXPECT_EQ(&lTexture->GetDefaultS(lS), &lS);
    EXPECT_EQ(lS, EkzVector4(2, 3, 1, 1));
    EkzVector4 lR;
    EXPECT_EQ(lTexture->GetDefaultR(lR), EkzVector4(10, 20, 30, 1));
    EkzVector4 lT;
    EXPECT_EQ(lTexture->GetDefaultT(lT), EkzVector4(0.5, -0.5, 0, 1));
    EXPECT_EQ(lTexture->GetScaleU(), 2);
    EXPECT_EQ(lTexture->GetScaleV(), 3);
    EXPECT_EQ(lTexture->GetTranslationU(), 0.5);
    EXPECT_EQ(lTexture->GetTranslationV(), -0.5);
    EXPECT_EQ(lTexture->GetRotationU(), 10);
    EXPECT_EQ(lTexture->GetRotationV(), 20);
    EXPECT_EQ(lTexture->GetRotationW(), 30);
    EXPECT_EQ(lTexture->GetDefaultAlpha(), 0.75);

    // The UV vectors are apart from the properties.
    lTexture->SetUVScaling(EkzVector2(4, 5));
    // Assigns through the returned reference, so this getter gives access to the member itself.
    lTexture->GetUVTranslation() = EkzVector2(0.25, 0.5);
    EXPECT_EQ(lTexture->GetUVScaling(), EkzVector2(4, 5));
    EXPECT_EQ(lTexture->GetUVTranslation(), EkzVector2(0.25, 0.5));
    EXPECT_EQ(V3(lTexture->Scaling.Get()), (std::array<double, 3>{2, 3, 1}));
}

// The order of the arguments is left, top, right, bottom. Four different numbers make any mix-up
// visible.
TEST_F(EkzTextureTest, CroppingTakesLeftTopRightBottomAndStaysWithItsTexture)
{
    EkzTexture* lSource = Texture("source");
    lSource->SetCropping(1, 2, 3, 4);
    EXPECT_EQ(lSource->GetCroppingLeft(), 1);
    EXPECT_EQ(lSource->GetCroppingTop(), 2);
    EXPECT_EQ(lSource->GetCroppingRight(), 3);
    EXPECT_EQ(lSource->GetCroppingBottom(), 4);
    lSource->SetAlphaSource(EkzTexture::eBlack);
    // With the normal set before the type, the source stores 3, and the copy must bring over both
    // the members and that number.
    lSource->SetPlanarMappingNormal(EkzTexture::ePlanarNormalY);
    lSource->SetMappingType(EkzTexture::ePlanar);
    lSource->SetUVScaling(EkzVector2(2, 2));
    lSource->SetUVTranslation(EkzVector2(0.5, 0));
    lSource->SetBlendMode(EkzTexture::eModulate);

    EkzTexture* lTarget = Texture("target");
    // Values unlike the source's 1 to 4 show that Copy leaves the target's cropping alone,
    // although it takes over the name, the mapping, the UV vectors and the blend mode.
    lTarget->SetCropping(9, 9, 9, 9);
    EXPECT_EQ(&lTarget->Copy(*lSource), lTarget);
    EXPECT_STREQ(lTarget->GetName(), "source");
    EXPECT_EQ(lTarget->GetCroppingLeft(), 9);
    EXPECT_EQ(lTarget->GetCroppingBottom(), 9);
    EXPECT_EQ(lTarget->GetAlphaSource(), EkzTexture::eBlack);
    EXPECT_EQ(lTarget->GetMappingType(), EkzTexture::ePlanar);
    EXPECT_EQ(lTarget->GetPlanarMappingNormal(), EkzTexture::ePlanarNormalY);
    EXPECT_EQ(StoredMapping(*lTarget), 3);
    EXPECT_EQ(lTarget->GetUVScaling(), EkzVector2(2, 2));
    EXPECT_EQ(lTarget->GetUVTranslation(), EkzVector2(0.5, 0));
    EXPECT_EQ(lTarget->GetBlendMode(), EkzTexture::eModulate);

    // Another class copies nothing.
    EkzFileTexture* lFile = EkzFileTexture::Create(mManager, "file");
    lFile->Copy(*lSource);
    EXPECT_STREQ(lFile->GetName(), "file");
    EXPECT_EQ(lFile->GetAlphaSource(), EkzTexture::eNone);
}

// Reset touches only the plain members. Translation and the stored mapping, being properties, keep
// their values.
TEST_F(EkzTextureTest, ResetRestoresThePlainStateButNotTheProperties)
{
    EkzTexture* lTexture = Texture("t");
    lTexture->SetTranslation(3, 4);
    lTexture->SetCropping(1, 1, 1, 1);
    lTexture->SetAlphaSource(EkzTexture::eRGBIntensity);
    lTexture->SetPlanarMappingNormal(EkzTexture::ePlanarNormalZ);
    lTexture->SetMappingType(EkzTexture::eBox);
    lTexture->SetUVScaling(EkzVector2(3, 3));
    lTexture->SetUVTranslation(EkzVector2(1, 1));
    lTexture->Reset();
    EXPECT_EQ(V3(lTexture->Translation.Get()), (std::array<double, 3>{3, 4, 0}));
    // After Reset the property still says box, 8, while GetMappingType says UV, so code that
    // resets a texture cannot rely on the two agreeing.
    EXPECT_EQ(StoredMapping(*lTexture), 8);
    EXPECT_EQ(lTexture->GetCroppingTop(), 0);
    EXPECT_EQ(lTexture->GetAlphaSource(), EkzTexture::eNone);
    EXPECT_EQ(lTexture->GetMappingType(), EkzTexture::eUV);
    EXPECT_EQ(lTexture->GetPlanarMappingNormal(), EkzTexture::ePlanarNormalX);
    EXPECT_EQ(lTexture->GetUVScaling(), EkzVector2(1, 1));
    EXPECT_EQ(lTexture->GetUVTranslation(), EkzVector2(0, 0));
}

// Digits and blanks at the end are dropped in any mixture before comparing: "Wall 12" and "Wall3"
// both become "Wall", and "12" and " 7 " both become empty. Case counts, and so do digits inside
// the name, so "A1b" differs from "A2b".
TEST_F(EkzTextureTest, NamesCompareWithoutTheirTrailingDigitsAndBlanks)
{
    struct Row
    {
        const char* mA;
        const char* mB;
        bool mEqual;
    };
    const Row lRows[] = {
        {"Brick 01", "Brick 02", true}, {"Wall 12", "Wall3", true},
        {"Brick", "brick", false},      {"12", " 7 ", true},
        {"Brick", "Bricks", false},     {"A1b", "A1b2", true},
        {"A1b", "A2b", false},          {"Tile\t9", "Tile", true},
    };
    for (const Row& lRow : lRows)
    {
        SCOPED_TRACE(std::string(lRow.mA) + " / " + lRow.mB);
        EkzTexture* lA = Texture(lRow.mA);
        EkzTexture* lB = Texture(lRow.mB);
        EXPECT_EQ(*lA == *lB, lRow.mEqual);
        // Both directions are tried because the stripping has to apply to each operand.
        EXPECT_EQ(*lB == *lA, lRow.mEqual);
        lA->Destroy();
        lB->Destroy();
    }
}

// Each row changes one thing on the second texture. The z parts of translation and scaling, the
// wrap and blend modes, the pivot and the UV set do not count, so two textures that differ only
// there compare equal.
TEST_F(EkzTextureTest, EqualityLooksAtTheFieldsTheReadersMergeBy)
{
    struct Row
    {
        const char* mChange;
        std::function<void(EkzTexture&)> mApply;
        bool mStillEqual;
    };
    const Row lRows[] = {
        {"translation x", [](EkzTexture& t) { t.SetTranslation(1, 0); }, false},
        {"translation z", [](EkzTexture& t) { t.Translation.Set(EkzDouble3(0, 0, 5)); }, true},
        {"rotation w", [](EkzTexture& t) { t.SetRotation(0, 0, 1); }, false},
        {"scaling v", [](EkzTexture& t) { t.SetScale(1, 2); }, false},
        {"scaling z", [](EkzTexture& t) { t.Scaling.Set(EkzDouble3(1, 1, 7)); }, true},
        {"alpha", [](EkzTexture& t) { t.SetDefaultAlpha(0.5); }, false},
        {"cropping", [](EkzTexture& t) { t.SetCropping(0, 0, 0, 1); }, false},
        {"alpha source", [](EkzTexture& t) { t.SetAlphaSource(EkzTexture::eBlack); }, false},
        {"mapping", [](EkzTexture& t) { t.SetMappingType(EkzTexture::eBox); }, false},
        {"planar normal", [](EkzTexture& t) { t.SetPlanarMappingNormal(EkzTexture::ePlanarNormalZ); }, false},
        {"use", [](EkzTexture& t) { t.SetTextureUse(EkzTexture::eLightMap); }, false},
        {"swap", [](EkzTexture& t) { t.SetSwapUV(true); }, false},
        {"premultiply", [](EkzTexture& t) { t.SetPremultiplyAlpha(false); }, false},
        {"uv scaling", [](EkzTexture& t) { t.SetUVScaling(EkzVector2(1, 2)); }, false},
        {"uv translation", [](EkzTexture& t) { t.SetUVTranslation(EkzVector2(0.5, 0)); }, false},
        {"wrap", [](EkzTexture& t) { t.SetWrapMode(EkzTexture::eClamp, EkzTexture::eClamp); }, true},
        {"blend", [](EkzTexture& t) { t.SetBlendMode(EkzTexture::eTranslucent); }, true},
        {"pivot", [](EkzTexture& t) { t.RotationPivot.Set(EkzDouble3(1, 1, 1)); }, true},
        {"uv set", [](EkzTexture& t) { t.UVSet.Set(EkzString("map2")); }, true},
    };
    for (const Row& lRow : lRows)
    {
        SCOPED_TRACE(lRow.mChange);
        // The names differ only in their trailing digit, so the pair starts out equal and the
        // row's change alone decides the result.
        EkzTexture* lA = Texture("Stone 1");
        EkzTexture* lB = Texture("Stone 2");
        ASSERT_TRUE(*lA == *lB);
        lRow.mApply(*lB);
        EXPECT_EQ(*lA == *lB, lRow.mStillEqual);
        EXPECT_EQ(*lA != *lB, !lRow.mStillEqual);
        lA->Destroy();
        lB->Destroy();
    }
}
