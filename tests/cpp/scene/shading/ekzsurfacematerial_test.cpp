/*
 * Checks the three material classes, base, Lambert and Phong, where each one adds shading channels
 * as properties to those of its parent. Most tests are driven by two tables: one describes every
 * channel with its file name, type, default, flag and the level that introduces it, the other
 * lists the kinds with their level. A channel must exist exactly when its level is not above that
 * of the kind. The rest covers creation, the protected parameter helpers, copying and the
 * replaceable name variables that decide what a new material calls its properties.
 */
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzpropertytypes.h"

#include "scene/shading/shadingtesthelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

// The defaults are constants: usable while other files of the library are still initialised.
static_assert(EkzSurfaceLambert::sDiffuseDefault.mData[0] == 0.8, "constant-initialised colour");
static_assert(EkzSurfacePhong::sShininessDefault == 20.0, "constant-initialised factor");
// The names are variables that writers on other threads read while a script may replace them.
static_assert(std::atomic<const char*>::is_always_lock_free, "names read without a lock");

namespace
{
// A Lambert that lets the tests reach the protected parameter helpers.
class EkzExposedLambert : public EkzSurfaceLambert
{
public:
    // Not fixed at compile time: it is assigned whenever the class is registered with a test's
    // manager and cleared again afterwards.
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override { return ClassId; }
    // The factory handed over at registration, through which the manager can build an object
    // without knowing its C++ type.
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        return AllocateObject<EkzExposedLambert>(pManager, pName, pFrom);
    }
    using EkzSurfaceMaterial::GetColorParameter;
    using EkzSurfaceMaterial::GetDoubleParameter;
    using EkzSurfaceMaterial::SetColorParameter;
    using EkzSurfaceMaterial::SetDoubleParameter;

protected:
    EkzExposedLambert(EkzManager& pManager, const char* pName) : EkzSurfaceLambert(pManager, pName) {}
    // The constructor is protected, so objects come into being through the allocation functions of
    // the base class only.
    friend class EkzObject;
};
EkzClassId EkzExposedLambert::ClassId;

class EkzSurfaceMaterialTest : public ShadingTest
{
protected:
    void SetUp() override
    {
        ShadingTest::SetUp();
        // Registration needs the manager made by the base set-up. It has to happen before a test
        // calls Make, which finds the class by its id.
        EkzExposedLambert::ClassId = mManager->Internal_RegisterEkzClass(
            "EkzExposedLambert", EkzSurfaceLambert::ClassId, &EkzExposedLambert::Allocate);
    }
    void TearDown() override
    {
        // Undone in reverse order: the class is unregistered while the manager still exists, and
        // the id is emptied so that no test keeps one from an earlier manager.
        mManager->Internal_UnregisterEkzClass(EkzExposedLambert::ClassId);
        EkzExposedLambert::ClassId = EkzClassId();
        ShadingTest::TearDown();
    }
};

// The order matters. Levels are compared with ">", so a derived class needs a higher value than
// its parent.
enum ELevel
{
    eMaterial,
    eLambert,
    ePhong
};

// Expected state of one channel. mName is the literal text files use, while mConstant is read from
// the library's name variable when the table is built, so the two can be checked against each
// other. With a single component only mDefault[0] is used. Rows must stay in creation order with
// the Phong channels last, as the listing test cuts them off the end.
struct ChannelRow
{
    const char* mName;
    const char* mConstant;
    const EkzDataType* mDataType;
    int mComponents;
    std::array<double, 3> mDefault;
    bool mAnimatable;
    ELevel mLevel;
};

// Every channel below "ShadingModel" and "MultiLayer", in creation order.
const ChannelRow kChannels[] = {
    {"EmissiveColor", EkzSurfaceMaterial::sEmissive, &EkzColor3DT, 3, {0, 0, 0}, true, eLambert},
    {"EmissiveFactor", EkzSurfaceMaterial::sEmissiveFactor, &EkzDoubleDT, 1, {1}, true, eLambert},
    {"AmbientColor", EkzSurfaceMaterial::sAmbient, &EkzColor3DT, 3, {0.2, 0.2, 0.2}, true, eLambert},
    {"AmbientFactor", EkzSurfaceMaterial::sAmbientFactor, &EkzDoubleDT, 1, {1}, true, eLambert},
    {"DiffuseColor", EkzSurfaceMaterial::sDiffuse, &EkzColor3DT, 3, {0.8, 0.8, 0.8}, true, eLambert},
    {"DiffuseFactor", EkzSurfaceMaterial::sDiffuseFactor, &EkzDoubleDT, 1, {1}, true, eLambert},
    {"Bump", EkzSurfaceMaterial::sBump, &EkzDouble3DT, 3, {0, 0, 0}, false, eLambert},
    {"NormalMap", EkzSurfaceMaterial::sNormalMap, &EkzDouble3DT, 3, {0, 0, 0}, false, eLambert},
    {"BumpFactor", EkzSurfaceMaterial::sBumpFactor, &EkzDoubleDT, 1, {1}, false, eLambert},
    {"TransparentColor", EkzSurfaceMaterial::sTransparentColor, &EkzColor3DT, 3, {0, 0, 0}, true, eLambert},
    {"TransparencyFactor", EkzSurfaceMaterial::sTransparencyFactor, &EkzDoubleDT, 1, {0}, true, eLambert},
    {"DisplacementColor",
     EkzSurfaceMaterial::sDisplacementColor,
     &EkzColor3DT,
     3,
     {0, 0, 0},
     false,
     eLambert},
    {"DisplacementFactor", EkzSurfaceMaterial::sDisplacementFactor, &EkzDoubleDT, 1, {1}, false, eLambert},
    {"VectorDisplacementColor",
     EkzSurfaceMaterial::sVectorDisplacementColor,
     &EkzColor3DT,
     3,
     {0, 0, 0},
     false,
     eLambert},
    {"VectorDisplacementFactor",
     EkzSurfaceMaterial::sVectorDisplacementFactor,
     &EkzDoubleDT,
     1,
     {1},
     false,
     eLambert},
    {"SpecularColor", EkzSurfaceMaterial::sSpecular, &EkzColor3DT, 3, {0.2, 0.2, 0.2}, true, ePhong},
    {"SpecularFactor", EkzSurfaceMaterial::sSpecularFactor, &EkzDoubleDT, 1, {1}, true, ePhong},
    {"ShininessExponent", EkzSurfaceMaterial::sShininess, &EkzDoubleDT, 1, {20}, true, ePhong},
    {"ReflectionColor", EkzSurfaceMaterial::sReflection, &EkzColor3DT, 3, {0, 0, 0}, true, ePhong},
    {"ReflectionFactor", EkzSurfaceMaterial::sReflectionFactor, &EkzDoubleDT, 1, {1}, true, ePhong},
};

// Holds a pointer to the class id, so the id is read when a test runs rather than when this table
// is initialised.
struct KindRow
{
    const EkzClassId* mClassId;
    ELevel mLevel;
    const char* mShadingModel;
};

const KindRow kKinds[] = {
    {&EkzSurfaceMaterial::ClassId, eMaterial, "Unknown"},
    {&EkzSurfaceLambert::ClassId, eLambert, "Lambert"},
    {&EkzSurfacePhong::ClassId, ePhong, "Phong"},
};

// Reads every channel of the kind through the names files use.
void ExpectDefaults(const EkzObject& pMaterial, const KindRow& pKind)
{
    // A failed ASSERT leaves this function only; the calling test goes on with its next object.
    EkzProperty lModel = pMaterial.RootProperty.Find("ShadingModel");
    ASSERT_TRUE(lModel.IsValid());
    EkzString lText;
    ASSERT_TRUE(lModel.Get(&lText, eEkzString));
    EXPECT_STREQ(lText.Buffer(), pKind.mShadingModel);
    EXPECT_TRUE(lModel.GetPropertyDataType() == EkzStringDT);

    EkzProperty lMultiLayer = pMaterial.RootProperty.Find("MultiLayer");
    ASSERT_TRUE(lMultiLayer.IsValid());
    // Starts as true, the opposite of the expected value, so a Get that writes nothing cannot
    // pass.
    bool lFlag = true;
    ASSERT_TRUE(lMultiLayer.Get(&lFlag, eEkzBool));
    EXPECT_FALSE(lFlag);
    for (const EkzProperty& lBase : {lModel, lMultiLayer})
    {
        EXPECT_TRUE(lBase.GetFlag(EkzPropertyFlags::eStatic));
        EXPECT_FALSE(lBase.GetFlag(EkzPropertyFlags::eAnimatable));
    }

    for (const ChannelRow& lRow : kChannels)
    {
        SCOPED_TRACE(lRow.mName);
        EkzProperty lChannel = pMaterial.RootProperty.Find(lRow.mName);
        // A channel from a higher level must be absent. For Lambert (1), "SpecularColor" (2) must
        // not be found, while "DiffuseColor" (1) is checked in full.
        if (lRow.mLevel > pKind.mLevel)
        {
            EXPECT_FALSE(lChannel.IsValid());
            continue;
        }
        ASSERT_TRUE(lChannel.IsValid());
        EXPECT_TRUE(lChannel.GetPropertyDataType() == *lRow.mDataType);
        EXPECT_TRUE(lChannel.GetFlag(EkzPropertyFlags::eStatic));
        EXPECT_EQ(lChannel.GetFlag(EkzPropertyFlags::eAnimatable), lRow.mAnimatable);
        if (lRow.mComponents == 3)
        {
            // No default in the table is -1, so the starting value shows whether Get really wrote
            // something.
            EkzDouble3 lValue(-1, -1, -1);
            ASSERT_TRUE(lChannel.Get(&lValue, eEkzDouble3));
            EXPECT_EQ(V3(lValue), lRow.mDefault);
        }
        else
        {
            double lValue = -1;
            ASSERT_TRUE(lChannel.Get(&lValue, eEkzDouble));
            EXPECT_EQ(lValue, lRow.mDefault[0]);
        }
    }
}
} // namespace

TEST_F(EkzSurfaceMaterialTest, EveryKindCarriesItsChannelsWithTheirDefaultsAndFlags)
{
    for (const KindRow& lKind : kKinds)
    {
        SCOPED_TRACE(lKind.mShadingModel);
        // The first instance makes the class defaults, the second inherits them.
        EkzObject* lFirst = mManager->CreateNewObjectFromClassId(*lKind.mClassId, "first");
        EkzObject* lSecond = mManager->CreateNewObjectFromClassId(*lKind.mClassId, "second");
        ASSERT_NE(lFirst, nullptr);
        ASSERT_NE(lSecond, nullptr);
        ExpectDefaults(*lFirst, lKind);
        ExpectDefaults(*lSecond, lKind);
    }
}

TEST_F(EkzSurfaceMaterialTest, PropertiesAreListedInCreationOrderWithBumpBeforeNormalMap)
{
    EkzSurfacePhong* lPhong = EkzSurfacePhong::Create(mManager, "phong");
    // The two properties of the base class come first and the table supplies the other 20, making
    // 22 names.
    std::vector<std::string> lExpected = {"ShadingModel", "MultiLayer"};
    for (const ChannelRow& lRow : kChannels)
        lExpected.push_back(lRow.mName);
    EXPECT_EQ(PropertyNames(*lPhong), lExpected);

    // The Lambert lists the same, without the Phong's five.
    EkzSurfaceLambert* lLambert = EkzSurfaceLambert::Create(mManager, "lambert");
    // Leaves 22 - 5 = 17 names, which is correct only while the Phong rows stand at the end of the
    // table.
    lExpected.resize(lExpected.size() - 5);
    EXPECT_EQ(PropertyNames(*lLambert), lExpected);
}

TEST_F(EkzSurfaceMaterialTest, NameConstantsAndMembersAreTheFileNames)
{
    EXPECT_STREQ(EkzSurfaceMaterial::sShadingModel, "ShadingModel");
    EXPECT_STREQ(EkzSurfaceMaterial::sMultiLayer, "MultiLayer");
    for (const ChannelRow& lRow : kChannels)
        EXPECT_STREQ(lRow.mConstant, lRow.mName);

    EkzSurfacePhong* lPhong = EkzSurfacePhong::Create(mManager, "phong");
    // Member names and file names are not always the same: Emissive stands for "EmissiveColor" and
    // Shininess for "ShininessExponent". Each member must refer to the very property that is found
    // under the file name, not merely to one with an equal value.
    const std::vector<std::pair<EkzProperty, const char*>> lMembers = {
        {lPhong->ShadingModel, "ShadingModel"},
        {lPhong->MultiLayer, "MultiLayer"},
        {lPhong->Emissive, "EmissiveColor"},
        {lPhong->EmissiveFactor, "EmissiveFactor"},
        {lPhong->Ambient, "AmbientColor"},
        {lPhong->AmbientFactor, "AmbientFactor"},
        {lPhong->Diffuse, "DiffuseColor"},
        {lPhong->DiffuseFactor, "DiffuseFactor"},
        {lPhong->NormalMap, "NormalMap"},
        {lPhong->Bump, "Bump"},
        {lPhong->BumpFactor, "BumpFactor"},
        {lPhong->TransparentColor, "TransparentColor"},
        {lPhong->TransparencyFactor, "TransparencyFactor"},
        {lPhong->DisplacementColor, "DisplacementColor"},
        {lPhong->DisplacementFactor, "DisplacementFactor"},
        {lPhong->VectorDisplacementColor, "VectorDisplacementColor"},
        {lPhong->VectorDisplacementFactor, "VectorDisplacementFactor"},
        {lPhong->Specular, "SpecularColor"},
        {lPhong->SpecularFactor, "SpecularFactor"},
        {lPhong->Shininess, "ShininessExponent"},
        {lPhong->Reflection, "ReflectionColor"},
        {lPhong->ReflectionFactor, "ReflectionFactor"},
    };
    for (const auto& lMember : lMembers)
        EXPECT_TRUE(lMember.first == lPhong->RootProperty.Find(lMember.second)) << lMember.second;
}

TEST_F(EkzSurfaceMaterialTest, RegistrationNamesTheMaterialFileType)
{
    for (const KindRow& lKind : kKinds)
    {
        // All three classes share one file type and have no subtype, so these names do not tell
        // them apart; the ShadingModel text does.
        EXPECT_STREQ(lKind.mClassId->GetEkzFileTypeName(), "Material");
        EXPECT_STREQ(lKind.mClassId->GetEkzFileSubTypeName(), "");
    }
    EXPECT_TRUE(EkzSurfacePhong::ClassId.Is(EkzSurfaceLambert::ClassId));
    EXPECT_TRUE(EkzSurfaceLambert::ClassId.Is(EkzSurfaceMaterial::ClassId));
    EkzSurfacePhong* lPhong = EkzSurfacePhong::Create(mManager, "phong");
    EXPECT_EQ(lPhong->GetClassId(), EkzSurfacePhong::ClassId);
    EXPECT_STREQ(lPhong->GetNameWithNameSpacePrefix().Buffer(), "Material::phong");
}

TEST_F(EkzSurfaceMaterialTest, CreateNeedsAManagerAndConnectsToTheContainer)
{
    // Refused before anything is allocated.
    const int lLiveBefore = Live();
    // The casts select the overload, since a bare nullptr would fit a manager as well as a
    // container.
    EXPECT_EQ(EkzSurfaceMaterial::Create(static_cast<EkzManager*>(nullptr), "m"), nullptr);
    EXPECT_EQ(EkzSurfaceLambert::Create(static_cast<EkzObject*>(nullptr), "m"), nullptr);
    EXPECT_EQ(EkzSurfacePhong::Create(static_cast<EkzObject*>(nullptr), "m"), nullptr);
    EXPECT_EQ(Live(), lLiveBefore);

    EkzObject* lHolder = EkzObject::Create(mManager, "holder");
    // Given a container, Create takes the manager from it and connects the new material as its
    // source.
    EkzSurfacePhong* lHeld = EkzSurfacePhong::Create(lHolder, "held");
    ASSERT_NE(lHeld, nullptr);
    EXPECT_EQ(lHeld->GetEkzManager(), mManager);
    EXPECT_TRUE(lHolder->RootProperty.IsConnectedSrcObject(lHeld));
    EkzSurfaceMaterial* lFree = EkzSurfaceMaterial::Create(mManager, "free");
    ASSERT_NE(lFree, nullptr);
    // Given only a manager, the material is connected to no destination.
    EXPECT_EQ(lFree->RootProperty.GetDstObjectCount(), 0);
}

TEST_F(EkzSurfaceMaterialTest, ColorParametersCarryRedGreenBlueAndLeaveAlphaAlone)
{
    EkzExposedLambert* lMaterial = Make<EkzExposedLambert>("clay");
    ASSERT_NE(lMaterial, nullptr);
    EXPECT_STREQ(lMaterial->ShadingModel.Get().Buffer(), "Lambert");

    // The property has three components, so the alpha of 0.4 is dropped.
    lMaterial->SetColorParameter(lMaterial->Diffuse, EkzColor(0.1, 0.2, 0.3, 0.4));
    EXPECT_EQ(V3(lMaterial->Diffuse.Get()), (std::array<double, 3>{0.1, 0.2, 0.3}));
    // The alpha differs from the one set above, so 0.25 afterwards proves that the getter writes
    // only red, green and blue.
    EkzColor lColor(0.9, 0.9, 0.9, 0.25);
    EXPECT_TRUE(lMaterial->GetColorParameter(lMaterial->Diffuse, lColor));
    EXPECT_EQ(lColor.mRed, 0.1);
    EXPECT_EQ(lColor.mGreen, 0.2);
    EXPECT_EQ(lColor.mBlue, 0.3);
    EXPECT_EQ(lColor.mAlpha, 0.25);

    // Set with the equality check: the class default stays inherited.
    lMaterial->SetColorParameter(lMaterial->Ambient, EkzColor(0.2, 0.2, 0.2, 1.0));
    EXPECT_FALSE(lMaterial->Ambient.Modified());
    lMaterial->SetDoubleParameter(lMaterial->BumpFactor, 1.0);
    EXPECT_FALSE(lMaterial->BumpFactor.Modified());

    // Differs from the default of 0, so this time a value is really stored.
    lMaterial->SetDoubleParameter(lMaterial->TransparencyFactor, 0.5);
    double lFactor = -1;
    EXPECT_TRUE(lMaterial->GetDoubleParameter(lMaterial->TransparencyFactor, lFactor));
    EXPECT_EQ(lFactor, 0.5);
}

TEST_F(EkzSurfaceMaterialTest, CopyTakesNameAndValuesOfTheSameKindOnly)
{
    EkzSurfacePhong* lSource = EkzSurfacePhong::Create(mManager, "shiny");
    lSource->Shininess.Set(64.0);
    lSource->Diffuse.Set(EkzDouble3(1, 0, 0));
    EkzSurfacePhong* lTarget = EkzSurfacePhong::Create(mManager, "target");
    // Copy returns the target itself and takes over the name too: "target" becomes "shiny".
    EXPECT_EQ(&lTarget->Copy(*lSource), lTarget);
    EXPECT_STREQ(lTarget->GetName(), "shiny");
    EXPECT_EQ(lTarget->Shininess.Get(), 64.0);
    EXPECT_EQ(V3(lTarget->Diffuse.Get()), (std::array<double, 3>{1, 0, 0}));
    EXPECT_STREQ(lTarget->ShadingModel.Get().Buffer(), "Phong");

    EkzSurfaceLambert* lLambert = EkzSurfaceLambert::Create(mManager, "lambert");
    // A Phong is also a Lambert by inheritance, yet the classes must be identical for Copy to act.
    // The name and the default diffuse of 0.8 therefore remain.
    lLambert->Copy(*lSource);
    EXPECT_STREQ(lLambert->GetName(), "lambert");
    EXPECT_EQ(V3(lLambert->Diffuse.Get()), (std::array<double, 3>{0.8, 0.8, 0.8}));
}

namespace
{
// Gives a name variable another text for one test, and its own back afterwards.
class EkzRenamed
{
public:
    // Remembers the current text before replacing it. Only pointers are stored, so pText must stay
    // valid for as long as the new name is in use.
    EkzRenamed(std::atomic<const char*>& pName, const char* pText) : mName(pName), mOld(pName.load())
    {
        mName.store(pText);
    }
    // Restoring in the destructor also covers a test that returns early from a failed ASSERT,
    // which would otherwise leave the changed name to later tests.
    ~EkzRenamed() { mName.store(mOld); }

private:
    std::atomic<const char*>& mName;
    const char* mOld;
};
} // namespace

TEST_F(EkzSurfaceMaterialTest, RenamedNamesReachMaterialsMadeAfterwardsOnly)
{
    EkzSurfaceLambert* lBefore = EkzSurfaceLambert::Create(mManager, "before");
    // Declared outside the block because it is examined after the name has been restored.
    EkzSurfaceLambert* lAfter = nullptr;
    {
        EkzRenamed lDiffuse(EkzSurfaceMaterial::sDiffuse, "Albedo");
        // The name variable is read while the material is being created, so this one gets "Albedo"
        // for its diffuse property.
        lAfter = EkzSurfaceLambert::Create(mManager, "after");
    }
    ASSERT_NE(lAfter, nullptr);
    // The original name is back in the variable by now, but the property keeps the one it was
    // created with. The member still refers to it, since it is bound to the property and not
    // looked up by name again.
    EXPECT_TRUE(lAfter->Diffuse == lAfter->RootProperty.Find("Albedo"));
    EXPECT_TRUE(lBefore->Diffuse == lBefore->RootProperty.Find("DiffuseColor"));
    EXPECT_FALSE(lBefore->RootProperty.Find("Albedo").IsValid());
    EXPECT_STREQ(EkzSurfaceMaterial::sDiffuse, "DiffuseColor");
}
