/*
 * Exercises a marker whose type decides which extra properties it carries: an occlusion for the
 * optical type, reach and pull values for the IK effector. SetType adds the properties of the new
 * type and takes away those of the old one, together with their values. Reset also returns the
 * marker to the standard type, but it leaves the type's property in place, so the value can be
 * found again later. The remaining checks cover the defaults, the colour accessors and copying.
 */
#include "ekzsdk/scene/geometry/ekzmarker.h"

#include "ekzsdk/core/ekzmanager.h"

#include <gtest/gtest.h>

namespace
{
// Each test gets a standard marker from a manager of its own, so a type change in one test does
// not reach the next.
class EkzMarkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mMarker = EkzMarker::Create(mManager, "marker");
    }
    void TearDown() override { mManager->Destroy(); }

    EkzManager* mManager = nullptr;
    EkzMarker* mMarker = nullptr;
};
} // namespace

TEST_F(EkzMarkerTest, ANewMarkerIsAStandardRedCubeMarker)
{
    EXPECT_EQ(mMarker->GetType(), EkzMarker::eStandard);
    EXPECT_EQ(mMarker->Look.Get(), EkzMarker::eCube);
    EXPECT_EQ(mMarker->Look.GetEnumCount(), 10);
    // Ten looks numbered from 0 make 9 the last one, so this pins the end of the list as well as
    // its length.
    EXPECT_STREQ(mMarker->Look.GetEnumValue(9), "Stick");
    EXPECT_TRUE(mMarker->DrawLink.Get());
    EXPECT_EQ(mMarker->Size.Get(), 100.0);
    EXPECT_FALSE(mMarker->ShowLabel.Get());
    EXPECT_EQ(mMarker->IKPivot.Get(), EkzDouble3(0.0, 0.0, 0.0));
    EXPECT_EQ(mMarker->Color.Get(), EkzDouble3(1.0, 0.0, 0.0));
    EXPECT_STREQ(mMarker->GetTypeName(), "Marker");
    EXPECT_EQ(mMarker->GetAttributeType(), EkzNodeAttribute::eMarker);
    EXPECT_STREQ(mMarker->GetTypeFlags().GetStringAt(0), "Marker");
    EXPECT_EQ(EkzMarker::Create(static_cast<EkzObject*>(nullptr), "none"), nullptr);
}

TEST_F(EkzMarkerTest, TheTypeBringsAndTakesItsProperties)
{
    mMarker->SetType(EkzMarker::eOptical);
    EXPECT_STREQ(mMarker->GetTypeName(), "OpticalMarker");
    // The marker type changes the type name but not the attribute type.
    EXPECT_EQ(mMarker->GetAttributeType(), EkzNodeAttribute::eMarker);
    ASSERT_TRUE(mMarker->GetOcclusion().IsValid());
    EXPECT_TRUE(mMarker->GetOcclusion().GetFlag(EkzPropertyFlags::eAnimatable));
    EXPECT_EQ(mMarker->GetDefaultOcclusion(), 0.0);
    mMarker->SetDefaultOcclusion(0.5);
    EXPECT_EQ(mMarker->GetDefaultOcclusion(), 0.5);

    mMarker->SetType(EkzMarker::eEffectorIK);
    EXPECT_STREQ(mMarker->GetTypeName(), "IKEffector");
    EXPECT_FALSE(mMarker->GetOcclusion().IsValid());
    // The 0.5 set above went with the property, and the accessor falls back to 0 when there is
    // nothing to read.
    EXPECT_EQ(mMarker->GetDefaultOcclusion(), 0.0);
    for (const EkzProperty& lProperty : {mMarker->GetIKReachTranslation(), mMarker->GetIKReachRotation(),
                                         mMarker->GetIKPull(), mMarker->GetIKPullHips()})
        EXPECT_TRUE(lProperty.IsValid());
    // Differs from the fallback of 0, so the check after the round trip can tell a new property
    // from a kept one.
    mMarker->SetDefaultIKPull(0.75);
    EXPECT_EQ(mMarker->GetDefaultIKPull(), 0.75);

    // Away and back: the values are gone.
    mMarker->SetType(EkzMarker::eEffectorFK);
    EXPECT_STREQ(mMarker->GetTypeName(), "FKEffector");
    EXPECT_FALSE(mMarker->GetIKPull().IsValid());
    mMarker->SetType(EkzMarker::eEffectorIK);
    EXPECT_EQ(mMarker->GetDefaultIKPull(), 0.0);
}

TEST_F(EkzMarkerTest, AccessorsOfAnotherTypeDoNothing)
{
    // On a standard marker the setter does not create the missing property; it has no effect.
    mMarker->SetDefaultIKPull(1.0);
    EXPECT_FALSE(mMarker->GetIKPull().IsValid());
    EXPECT_EQ(mMarker->GetDefaultIKPull(), 0.0);

    mMarker->SetType(EkzMarker::eOptical);
    mMarker->SetDefaultOcclusion(0.5);
    // The property itself survives this call, but the default accessor goes by the current type
    // and so answers 0, not the stored 0.5.
    mMarker->Reset();
    EXPECT_EQ(mMarker->GetType(), EkzMarker::eStandard);
    EXPECT_TRUE(mMarker->GetOcclusion().IsValid());
    EXPECT_EQ(mMarker->GetDefaultOcclusion(), 0.0);
    // Back to optical: the kept property and its value are found again.
    mMarker->SetType(EkzMarker::eOptical);
    EXPECT_EQ(mMarker->GetDefaultOcclusion(), 0.5);
}

TEST_F(EkzMarkerTest, ColourDropsAlphaAndCopyTakesTheType)
{
    // The colour property has three components, so the alpha of 0.3 has no place to go and reads
    // back as 1.
    EkzColor lColor(0.2, 0.4, 0.6, 0.3);
    mMarker->SetDefaultColor(lColor);
    EkzColor lRead;
    mMarker->GetDefaultColor(lRead);
    EXPECT_EQ(lRead, EkzColor(0.2, 0.4, 0.6, 1.0));

    mMarker->SetType(EkzMarker::eEffectorIK);
    mMarker->Size.Set(12.0);
    // Starts as a standard marker of size 100, so both checks below can pass only with values
    // taken from the source.
    EkzMarker* lCopy = EkzMarker::Create(mManager, "copy");
    lCopy->Copy(*mMarker);
    EXPECT_EQ(lCopy->GetType(), EkzMarker::eEffectorIK);
    EXPECT_EQ(lCopy->Size.Get(), 12.0);
}
