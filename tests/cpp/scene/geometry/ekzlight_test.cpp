/*
 * Exercises the light attribute of the scene library through GoogleTest cases that run on a shared
 * fixture with one manager. A constant table holds the expected name, handle, data type, default
 * and animatable flag of the light's properties, and several cases walk it instead of spelling out
 * checks for each property. ExpectDefault reads a property in the type its row names, so the same
 * rows serve a fresh light and a light made after another one was altered. The remaining cases
 * cover enumeration labels, limits, copying and the shadow texture, which is held as an object
 * connection and not as a property value.
 */
#include "ekzsdk/scene/geometry/ekzlight.h"

#include "ekzsdk/core/base/ekzstringlist.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekztexture.h"

#include "scene/geometry/nodetesthelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{
class EkzLightTest : public NodeTestBase
{
protected:
    EkzLight* Light(const char* pName) { return EkzLight::Create(mManager, pName); }
    // The manager hands back a general object, and the static cast does no runtime check. The
    // class id passed in must therefore be that of EkzTexture or a class derived from it. A null
    // result stays null through the cast.
    EkzTexture* Texture(const EkzClassId& pClassId, const char* pName)
    {
        return static_cast<EkzTexture*>(mManager->CreateNewObjectFromClassId(pClassId, pName));
    }
};

// Selects which C++ type ExpectDefault reads a property into. It is separate from mDataType
// because a switch needs a constant, while the data types are objects reached by address.
enum class EKind
{
    eBool,
    eEnum,
    eDouble,
    eFloat,
    eColor,
    eString
};

// One expected property. The rows are plain aggregates, so the order of the fields here must match
// the order of the values in kRows.
struct PropertyRow
{
    const char* mName;
    // Fetches the typed member of a given light as a general property handle, so that members of
    // different types fit into one table. A plain function pointer suffices because the lambdas in
    // the table capture nothing.
    EkzProperty (*mMember)(EkzLight&);
    // Only the address is stored, so filling the table does not depend on the data type objects
    // having been constructed before it.
    const EkzDataType* mDataType;
    EKind mKind;
    // Wide enough for a colour; scalar rows fill just the first element and the rest become zero,
    // so {45} is stored as 45, 0, 0. String rows ignore it, since their expected default is the
    // empty string.
    std::array<double, 3> mValue;
    // Flags do not simply follow the kind: EnableBarnDoor is the one bool row that expects true,
    // while the other bool rows expect false.
    bool mAnimatable;
};

// Wraps a member name in a captureless lambda, which converts to the function pointer in
// PropertyRow. The member is not always spelled like the property: CastLightOnObject is reached
// through CastLight.
#define EKZ_MEMBER(pMember) [](EkzLight& pLight) -> EkzProperty { return pLight.pMember; }

// Creation order, member, type, default and animatable flag of every light property.
const PropertyRow kRows[] = {
    {"LightType", EKZ_MEMBER(LightType), &EkzEnumDT, EKind::eEnum, {0}, false},
    {"CastLightOnObject", EKZ_MEMBER(CastLight), &EkzBoolDT, EKind::eBool, {1}, false},
    {"DrawVolumetricLight", EKZ_MEMBER(DrawVolumetricLight), &EkzBoolDT, EKind::eBool, {1}, false},
    {"DrawGroundProjection", EKZ_MEMBER(DrawGroundProjection), &EkzBoolDT, EKind::eBool, {1}, false},
    {"DrawFrontFacingVolumetricLight",
     EKZ_MEMBER(DrawFrontFacingVolumetricLight),
     &EkzBoolDT,
     EKind::eBool,
     {0},
     false},
    {"Color", EKZ_MEMBER(Color), &EkzColor3DT, EKind::eColor, {1, 1, 1}, true},
    {"Intensity", EKZ_MEMBER(Intensity), &EkzDoubleDT, EKind::eDouble, {100}, true},
    {"InnerAngle", EKZ_MEMBER(InnerAngle), &EkzDoubleDT, EKind::eDouble, {0}, true},
    {"OuterAngle", EKZ_MEMBER(OuterAngle), &EkzDoubleDT, EKind::eDouble, {45}, true},
    {"Fog", EKZ_MEMBER(Fog), &EkzDoubleDT, EKind::eDouble, {50}, true},
    {"DecayType", EKZ_MEMBER(DecayType), &EkzEnumDT, EKind::eEnum, {0}, false},
    {"DecayStart", EKZ_MEMBER(DecayStart), &EkzDoubleDT, EKind::eDouble, {0}, true},
    {"FileName", EKZ_MEMBER(FileName), &EkzStringDT, EKind::eString, {0}, false},
    {"EnableNearAttenuation", EKZ_MEMBER(EnableNearAttenuation), &EkzBoolDT, EKind::eBool, {0}, false},
    {"NearAttenuationStart", EKZ_MEMBER(NearAttenuationStart), &EkzDoubleDT, EKind::eDouble, {0}, true},
    {"NearAttenuationEnd", EKZ_MEMBER(NearAttenuationEnd), &EkzDoubleDT, EKind::eDouble, {0}, true},
    {"EnableFarAttenuation", EKZ_MEMBER(EnableFarAttenuation), &EkzBoolDT, EKind::eBool, {0}, false},
    {"FarAttenuationStart", EKZ_MEMBER(FarAttenuationStart), &EkzDoubleDT, EKind::eDouble, {0}, true},
    {"FarAttenuationEnd", EKZ_MEMBER(FarAttenuationEnd), &EkzDoubleDT, EKind::eDouble, {0}, true},
    {"CastShadows", EKZ_MEMBER(CastShadows), &EkzBoolDT, EKind::eBool, {0}, false},
    {"ShadowColor", EKZ_MEMBER(ShadowColor), &EkzColor3DT, EKind::eColor, {0, 0, 0}, true},
    {"AreaLightShape", EKZ_MEMBER(AreaLightShape), &EkzEnumDT, EKind::eEnum, {0}, false},
    {"LeftBarnDoor", EKZ_MEMBER(LeftBarnDoor), &EkzFloatDT, EKind::eFloat, {20}, true},
    {"RightBarnDoor", EKZ_MEMBER(RightBarnDoor), &EkzFloatDT, EKind::eFloat, {20}, true},
    {"TopBarnDoor", EKZ_MEMBER(TopBarnDoor), &EkzFloatDT, EKind::eFloat, {20}, true},
    {"BottomBarnDoor", EKZ_MEMBER(BottomBarnDoor), &EkzFloatDT, EKind::eFloat, {20}, true},
    {"EnableBarnDoor", EKZ_MEMBER(EnableBarnDoor), &EkzBoolDT, EKind::eBool, {0}, true},
};

#undef EKZ_MEMBER

// Checks the value of a light property against its row, read in the property's own type.
void ExpectDefault(const EkzProperty& pProperty, const PropertyRow& pRow)
{
    // Each case starts its local with a value that differs from the expected default, so a Get
    // that reports success without writing anything still fails the comparison. An ASSERT that
    // fails here leaves only this function; the caller's loop goes on with its next row.
    switch (pRow.mKind)
    {
    case EKind::eBool:
    {
        // Starts as the opposite of the expected value: a row with 1 begins with false and must be
        // turned to true by the read.
        bool lValue = pRow.mValue[0] == 0.0;
        ASSERT_TRUE(pProperty.Get(&lValue, eEkzBool));
        EXPECT_EQ(lValue, pRow.mValue[0] != 0.0);
        break;
    }
    case EKind::eEnum:
    {
        int lValue = -1;
        ASSERT_TRUE(pProperty.Get(&lValue, eEkzEnum));
        EXPECT_EQ(lValue, static_cast<int>(pRow.mValue[0]));
        break;
    }
    case EKind::eDouble:
    {
        double lValue = -1.0;
        ASSERT_TRUE(pProperty.Get(&lValue, eEkzDouble));
        EXPECT_EQ(lValue, pRow.mValue[0]);
        break;
    }
    case EKind::eFloat:
    {
        float lValue = -1.0f;
        ASSERT_TRUE(pProperty.Get(&lValue, eEkzFloat));
        // The table keeps doubles, so the expected value is narrowed to float first. The barn door
        // default of 20 is exact in both types, which lets the check use plain equality.
        EXPECT_EQ(lValue, static_cast<float>(pRow.mValue[0]));
        break;
    }
    case EKind::eColor:
    {
        EkzDouble3 lValue(-1.0, -1.0, -1.0);
        ASSERT_TRUE(pProperty.Get(&lValue, eEkzDouble3));
        EXPECT_EQ(V3(lValue), pRow.mValue);
        break;
    }
    case EKind::eString:
    {
        // A non-empty start is needed because the expected default is itself empty.
        EkzString lValue("unset");
        ASSERT_TRUE(pProperty.Get(&lValue, eEkzString));
        EXPECT_STREQ(lValue.Buffer(), "");
        break;
    }
    }
}

// Collects the labels in index order. Comparing the whole vector then catches a missing label, a
// wrong order and a repeated label in one check.
std::vector<std::string> Labels(const EkzProperty& pProperty)
{
    std::vector<std::string> lLabels;
    for (int i = 0; i < pProperty.GetEnumCount(); ++i)
        lLabels.push_back(pProperty.GetEnumValue(i));
    return lLabels;
}

// Takes the base class pointer so that lights, nulls and cameras are all read through the same
// base handle. The result of Get is not checked; if nothing is written, the -1 components match
// neither grey nor white and the caller's comparison fails.
EkzDouble3 ColorOf(EkzNodeAttribute* pAttribute)
{
    EkzDouble3 lColor(-1.0, -1.0, -1.0);
    pAttribute->Color.Get(&lColor, eEkzDouble3);
    return lColor;
}

// Compared exactly, so the default has to be the double 0.8. A value that had passed through float
// would no longer be equal.
const std::array<double, 3> kGrey = {0.8, 0.8, 0.8};
const std::array<double, 3> kWhite = {1.0, 1.0, 1.0};
} // namespace

TEST_F(EkzLightTest, IsALightAttributeOfItsOwnClassRecord)
{
    EkzLight* lLight = Light("lamp");
    ASSERT_NE(lLight, nullptr);
    EXPECT_EQ(lLight->GetClassId(), EkzLight::ClassId);
    EXPECT_TRUE(lLight->Is<EkzNodeAttribute>());
    EXPECT_EQ(lLight->GetAttributeType(), EkzNodeAttribute::eLight);
    // Pins the number as well as the enumerator, so that adding or moving an enumerator ahead of
    // eLight is noticed.
    EXPECT_EQ(static_cast<int>(lLight->GetAttributeType()), 10);
    // The class has three names: its own, the type it shares with other node attributes, and the
    // subtype that tells a light apart. GetTypeName on the object gives the same text as the
    // subtype.
    EXPECT_STREQ(EkzLight::ClassId.GetName(), "EkzLight");
    EXPECT_STREQ(EkzLight::ClassId.GetEkzFileTypeName(), "NodeAttribute");
    EXPECT_STREQ(EkzLight::ClassId.GetEkzFileSubTypeName(), "Light");
    EXPECT_STREQ(lLight->GetTypeName(), "Light");

    const EkzStringList lFlags = lLight->GetTypeFlags();
    ASSERT_EQ(lFlags.GetCount(), 1);
    EXPECT_STREQ(lFlags.GetStringAt(0), "Light");
    EXPECT_EQ(lFlags.GetReferenceAt(0), static_cast<EkzHandle>(0));

    // A node finds it as its light.
    EkzNode* lNode = Node("node");
    // The light was created without a node, so this call makes the link that both directions are
    // then read from.
    lNode->SetNodeAttribute(lLight);
    EXPECT_EQ(lNode->GetLight(), lLight);
    EXPECT_EQ(lLight->GetNode(), lNode);
}

TEST_F(EkzLightTest, CreateNeedsAManagerAndConnectsToTheContainer)
{
    // The casts choose between the manager and the object overload; a bare nullptr would fit both
    // pointer types and be ambiguous.
    EXPECT_EQ(EkzLight::Create(static_cast<EkzManager*>(nullptr), "x"), nullptr);
    EXPECT_EQ(EkzLight::Create(static_cast<EkzObject*>(nullptr), "x"), nullptr);

    EkzLight* lFree = Light("free");
    ASSERT_NE(lFree, nullptr);
    EXPECT_STREQ(lFree->GetName(), "free");
    // A light made directly from the manager is not attached to any object, in contrast to the one
    // made from a node below.
    EXPECT_EQ(lFree->RootProperty.GetDstObjectCount(), 0);

    EkzNode* lNode = Node("holder");
    // Passing an object as container creates the light in that object's manager and also connects
    // it as a source of the object's root property.
    EkzLight* lHeld = EkzLight::Create(lNode, "held");
    ASSERT_NE(lHeld, nullptr);
    EXPECT_EQ(lHeld->GetEkzManager(), mManager);
    EXPECT_TRUE(lNode->RootProperty.IsConnectedSrcObject(lHeld));
}

TEST_F(EkzLightTest, ANewLightHasEveryPropertyWithItsTypeDefaultAndFlags)
{
    EkzLight* lLight = Light("lamp");
    for (const PropertyRow& lRow : kRows)
    {
        // Adds the property name to any failure in this round, including those raised inside
        // ExpectDefault, which otherwise could not be told apart between rows.
        SCOPED_TRACE(lRow.mName);
        EkzProperty lFound = lLight->RootProperty.Find(lRow.mName);
        // Ends the whole test at the first missing property, because the checks that follow need a
        // valid handle.
        ASSERT_TRUE(lFound.IsValid());
        // The member is the handle of that very property.
        EXPECT_TRUE(lRow.mMember(*lLight) == lFound);
        EXPECT_TRUE(lFound.GetPropertyDataType() == *lRow.mDataType);
        EXPECT_TRUE(lFound.GetFlag(EkzPropertyFlags::eStatic));
        EXPECT_EQ(lFound.GetFlag(EkzPropertyFlags::eAnimatable), lRow.mAnimatable);
        ExpectDefault(lFound, lRow);
    }
    // The typed handles read the same values.
    EXPECT_EQ(lLight->LightType.Get(), EkzLight::ePoint);
    EXPECT_EQ(lLight->DecayType.Get(), EkzLight::eNone);
    EXPECT_EQ(lLight->AreaLightShape.Get(), EkzLight::eRectangle);
    EXPECT_EQ(lLight->Intensity.Get(), 100.0);
    EXPECT_EQ(lLight->LeftBarnDoor.Get(), 20.0f);
}

// The order matters to code that walks the properties one after another, so a new light property
// needs its row at the matching place in kRows.
TEST_F(EkzLightTest, PropertiesAreCreatedInTableOrderAfterTheBaseColor)
{
    EkzLight* lLight = Light("lamp");
    // The base's "Color" keeps its place; the light's own properties follow in order.
    std::vector<std::string> lExpected;
    // Color is left out because the base class has already created it before the light adds its
    // own. Of the 27 rows, 26 remain as expected names.
    for (const PropertyRow& lRow : kRows)
        if (std::string(lRow.mName) != "Color")
            lExpected.push_back(lRow.mName);

    std::vector<std::string> lActual;
    bool lColorSeen = false;
    // Walks the direct children of the root from first to last. Names up to and including Color
    // are skipped, so other properties the base may create ahead of it do not disturb the
    // comparison.
    for (EkzProperty lChild = lLight->RootProperty.GetPropertyHandle().GetChild(); lChild.IsValid();
         lChild = lChild.GetPropertyHandle().GetSibling())
    {
        const std::string lName = lChild.GetName().Buffer();
        if (lName == "Color")
            lColorSeen = true;
        else if (lColorSeen)
            lActual.push_back(lName);
    }
    EXPECT_TRUE(lColorSeen);
    // Both lists must have the same length too, so a property added to the light without a row in
    // kRows fails here.
    EXPECT_EQ(lActual, lExpected);
}

// The light changes the default of a property it inherits. The change has to stay with the light
// class and must not reach the record that other node attributes share.
TEST_F(EkzLightTest, OnlyLightsTurnTheNodeAttributeColorWhite)
{
    // Attributes made before and after the first light keep the node attribute's grey.
    EkzNull* lNullBefore = MakeNull(mManager, "nullBefore");
    EkzLight* lFirst = Light("first");
    EkzLight* lSecond = Light("second");
    EkzNull* lNullAfter = MakeNull(mManager, "nullAfter");
    EkzNodeAttribute* lCamera = MakeAttribute(mManager, EkzCamera::ClassId, "camera");
    EkzNodeAttribute* lBase = EkzNodeAttribute::Create(mManager, "base");
    ASSERT_NE(lCamera, nullptr);
    ASSERT_NE(lBase, nullptr);

    for (EkzLight* lLight : {lFirst, lSecond})
    {
        EXPECT_EQ(V3(ColorOf(lLight)), kWhite);
        // The base class's handle addresses the same property.
        EXPECT_TRUE(static_cast<EkzNodeAttribute*>(lLight)->Color == lLight->Color);
        // The light also makes the inherited colour animatable; the checks at the end show that
        // the base attribute and the null keep it off.
        EXPECT_TRUE(lLight->Color.GetFlag(EkzPropertyFlags::eAnimatable));
    }
    // The casts give the list one element type, since a braced list in a range loop cannot mix
    // pointer types.
    for (EkzNodeAttribute* lOther : {static_cast<EkzNodeAttribute*>(lNullBefore),
                                     static_cast<EkzNodeAttribute*>(lNullAfter), lCamera, lBase})
    {
        SCOPED_TRACE(lOther->GetName());
        EXPECT_EQ(V3(ColorOf(lOther)), kGrey);
    }
    EXPECT_FALSE(lBase->Color.GetFlag(EkzPropertyFlags::eAnimatable));
    EXPECT_FALSE(lNullAfter->Color.GetFlag(EkzPropertyFlags::eAnimatable));
}

TEST_F(EkzLightTest, EnumerationsCarryTheirLabelsOnceInValueOrder)
{
    const std::vector<std::string> lTypes = {"Point Light", "Infinite Light", "Spot Light", "Area Light",
                                             "Volume Light"};
    const std::vector<std::string> lDecays = {"None", "Linear", "Quadratic", "Cubic"};
    const std::vector<std::string> lShapes = {"Rectangle", "Sphere"};
    // Every construction offers the labels again: later lights must not list them twice.
    EkzLight* lFirst = Light("first");
    EkzLight* lSecond = Light("second");
    EkzLight* lThird = Light("third");
    for (EkzLight* lLight : {lFirst, lSecond, lThird})
    {
        SCOPED_TRACE(lLight->GetName());
        EXPECT_EQ(Labels(lLight->LightType), lTypes);
        EXPECT_EQ(Labels(lLight->DecayType), lDecays);
        EXPECT_EQ(Labels(lLight->AreaLightShape), lShapes);
    }
    // Uses each last enumerator as an index, which ties the enum values to the label positions:
    // eVolume must be 4, eCubic 3 and eSphere 1.
    EXPECT_EQ(lTypes[EkzLight::eVolume], "Volume Light");
    EXPECT_EQ(lDecays[EkzLight::eCubic], "Cubic");
    EXPECT_EQ(lShapes[EkzLight::eSphere], "Sphere");
}

// Two lights are examined because limits that were set up only during the first construction would
// be absent from the second.
TEST_F(EkzLightTest, BarnDoorsAreLimitedOnEveryLight)
{
    EkzLight* lFirst = Light("first");
    EkzLight* lSecond = Light("second");
    for (EkzLight* lLight : {lFirst, lSecond})
    {
        for (const char* lName : {"LeftBarnDoor", "RightBarnDoor", "TopBarnDoor", "BottomBarnDoor"})
        {
            SCOPED_TRACE(std::string(lLight->GetName()) + " " + lName);
            EkzProperty lDoor = lLight->RootProperty.Find(lName);
            ASSERT_TRUE(lDoor.IsValid());
            EXPECT_TRUE(lDoor.HasMinLimit());
            EXPECT_TRUE(lDoor.HasMaxLimit());
            // Limits are read as doubles even though the barn door properties hold floats; both
            // bounds are exact in either type.
            EXPECT_EQ(lDoor.GetMinLimit(), -90.0);
            EXPECT_EQ(lDoor.GetMaxLimit(), 90.0);
        }
        // The other angles have no limits.
        EkzProperty lOuter = lLight->OuterAngle;
        EXPECT_FALSE(lOuter.HasMinLimit());
        EXPECT_FALSE(lOuter.HasMaxLimit());
    }
}

TEST_F(EkzLightTest, LaterLightsInheritTheClassDefaultsNotAnotherLightsValues)
{
    EkzLight* lFirst = Light("first");
    // These changes belong to the first light alone. They are made before the second light exists,
    // so a value that had leaked into the class defaults would show up in it.
    lFirst->Intensity.Set(7.5);
    lFirst->LightType.Set(EkzLight::eSpot);
    lFirst->Color.Set(EkzDouble3(0.25, 0.5, 0.75));
    lFirst->FileName.Set(EkzString("gobo.png"));
    lFirst->LeftBarnDoor.Set(-45.0f);

    EkzLight* lSecond = Light("second");
    for (const PropertyRow& lRow : kRows)
    {
        SCOPED_TRACE(lRow.mName);
        ExpectDefault(lSecond->RootProperty.Find(lRow.mName), lRow);
    }
    // Read again after the second construction, which must not reset an existing light to the
    // defaults either.
    EXPECT_EQ(lFirst->Intensity.Get(), 7.5);
    EXPECT_EQ(lFirst->LightType.Get(), EkzLight::eSpot);
    EXPECT_EQ(V3(lFirst->Color.Get()), (std::array<double, 3>{0.25, 0.5, 0.75}));
    EXPECT_STREQ(lFirst->FileName.Get().Buffer(), "gobo.png");
    EXPECT_EQ(lFirst->LeftBarnDoor.Get(), -45.0f);
}

TEST_F(EkzLightTest, CopyTakesNameAndValuesButNotTheShadowTexture)
{
    EkzLight* lSource = Light("source");
    // The values set here differ from the defaults, for example 12 against 100 for Intensity, so
    // the target can only show them if Copy transferred them.
    lSource->Intensity.Set(12.0);
    lSource->DecayType.Set(EkzLight::eQuadratic);
    lSource->ShadowColor.Set(EkzDouble3(0.1, 0.2, 0.3));
    lSource->FileName.Set(EkzString("clip.avi"));
    lSource->CastShadows.Set(true);
    lSource->SetShadowTexture(Texture(EkzTexture::ClassId, "shadow"));

    EkzLight* lTarget = Light("target");
    // Copying onto an existing light replaces its name as well as its values.
    lTarget->Copy(*lSource);
    EXPECT_STREQ(lTarget->GetName(), "source");
    EXPECT_EQ(lTarget->Intensity.Get(), 12.0);
    EXPECT_EQ(lTarget->DecayType.Get(), EkzLight::eQuadratic);
    EXPECT_EQ(V3(lTarget->ShadowColor.Get()), (std::array<double, 3>{0.1, 0.2, 0.3}));
    EXPECT_STREQ(lTarget->FileName.Get().Buffer(), "clip.avi");
    EXPECT_TRUE(lTarget->CastShadows.Get());
    // The shadow texture is an object connection, and Copy carries over property values but not
    // this connection. Code that needs the texture on the copy has to set it separately.
    EXPECT_EQ(lTarget->GetShadowTexture(), nullptr);
    EXPECT_NE(lSource->GetShadowTexture(), nullptr);
}

TEST_F(EkzLightTest, ShadowTextureIsTheTextureSourceOfTheLight)
{
    EkzLight* lLight = Light("lamp");
    EXPECT_EQ(lLight->GetShadowTexture(), nullptr);

    // Sources of other classes are no shadow texture.
    EkzNull* lNotATexture = MakeNull(mManager, "null");
    // Connects an unrelated source first, so that a getter which simply returned source number
    // zero would be caught.
    ASSERT_TRUE(lLight->RootProperty.ConnectSrcObject(lNotATexture));
    EXPECT_EQ(lLight->GetShadowTexture(), nullptr);

    // A null texture changes nothing.
    lLight->SetShadowTexture(nullptr);
    EXPECT_EQ(lLight->GetShadowTexture(), nullptr);
    // The single source is still the null attribute: passing a null texture neither adds a
    // connection nor clears existing ones.
    EXPECT_EQ(lLight->RootProperty.GetSrcObjectCount(), 1);

    EkzTexture* lTexture = Texture(EkzTexture::ClassId, "shadow");
    lLight->SetShadowTexture(lTexture);
    EXPECT_EQ(lLight->GetShadowTexture(), lTexture);
    EXPECT_TRUE(lLight->RootProperty.IsConnectedSrcObject(lTexture));
    EXPECT_TRUE(lTexture->RootProperty.IsConnectedDstObject(lLight));
    // Setting it again keeps a single connection.
    lLight->SetShadowTexture(lTexture);
    EXPECT_EQ(lLight->GetShadowTexture(), lTexture);
    // Counts textures only; without the criteria the null attribute would be included and the
    // count would be 2.
    EXPECT_EQ(lLight->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzTexture::ClassId)), 1);
    // The other source stays.
    EXPECT_TRUE(lLight->RootProperty.IsConnectedSrcObject(lNotATexture));
}

TEST_F(EkzLightTest, ShadowTextureMatchesDerivedTextureClasses)
{
    EkzLight* lLight = Light("lamp");
    // The file texture is handled through a base class pointer. The search for the shadow texture
    // must accept derived classes and not just an exact match with EkzTexture.
    EkzTexture* lFile = Texture(EkzFileTexture::ClassId, "file");
    ASSERT_NE(lFile, nullptr);
    lLight->SetShadowTexture(lFile);
    EXPECT_EQ(lLight->GetShadowTexture(), lFile);
}

TEST_F(EkzLightTest, ANewShadowTextureReplacesTheEarlierOne)
{
    EkzLight* lLight = Light("lamp");
    EkzTexture* lFirst = Texture(EkzTexture::ClassId, "first");
    // Of a different class than the first texture, so replacement is shown to work across texture
    // classes.
    EkzTexture* lSecond = Texture(EkzFileTexture::ClassId, "second");
    lLight->SetShadowTexture(lFirst);
    lLight->SetShadowTexture(lSecond);
    EXPECT_EQ(lLight->GetShadowTexture(), lSecond);
    EXPECT_FALSE(lLight->RootProperty.IsConnectedSrcObject(lFirst));
    EXPECT_EQ(lLight->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzTexture::ClassId)), 1);

    // A texture already connected among others (as a reader may leave it) becomes the only one.
    ASSERT_TRUE(lLight->RootProperty.ConnectSrcObject(lFirst));
    EXPECT_EQ(lLight->GetShadowTexture(), lSecond);
    // The texture is already connected at this point, yet the setter still has to detach the other
    // one. Returning early for an existing connection would leave lSecond as the result.
    lLight->SetShadowTexture(lFirst);
    EXPECT_EQ(lLight->GetShadowTexture(), lFirst);
    EXPECT_FALSE(lLight->RootProperty.IsConnectedSrcObject(lSecond));
}
