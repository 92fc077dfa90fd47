/*
 * Checks how the global light settings keep their ambient, fog and shadow values, hold fog start,
 * fog end and shadow intensity inside their ranges, and own a list of shadow planes. Two helpers
 * compare a single plane and the whole set of defaults, after construction, restoring and
 * assignment. Fog start and fog end limit each other, so the order in which they are set decides
 * the result. The last tests count live memory blocks to show who owns the record and the plane
 * list, and what is left after a failed growth.
 */
#include "ekzsdk/fileio/ekzgloballightsettings.h"

#include "ekzsdk/core/arch/ekznew.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <new>

namespace
{
typedef EkzGlobalLightSettings::ShadowPlane Plane;

// The height goes only into the origin's Y, so planes in a list can be told apart. The normal is
// +Z, unlike the +Y of a default plane.
Plane MakePlane(bool pEnable, double pY)
{
    Plane lPlane;
    lPlane.mEnable = pEnable;
    lPlane.mOrigin = EkzVector4(1.0, pY, 3.0, 1.0);
    lPlane.mNormal = EkzVector4(0.0, 0.0, 1.0, 0.0);
    return lPlane;
}

// The null check is an ASSERT, which leaves this helper before the pointer is read but lets the
// calling test go on.
void ExpectSamePlane(const Plane* pPlane, const Plane& pExpected)
{
    ASSERT_NE(pPlane, nullptr);
    EXPECT_EQ(pPlane->mEnable, pExpected.mEnable);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(pPlane->mOrigin[i], pExpected.mOrigin[i]);
        EXPECT_EQ(pPlane->mNormal[i], pExpected.mNormal[i]);
    }
}

void ExpectDefaults(EkzGlobalLightSettings& pSettings)
{
    const EkzColor lAmbient = pSettings.GetAmbientColor();
    EXPECT_EQ(lAmbient.mRed, 0.4);
    EXPECT_EQ(lAmbient.mGreen, 0.4);
    EXPECT_EQ(lAmbient.mBlue, 0.4);
    EXPECT_EQ(lAmbient.mAlpha, 0.0);
    EXPECT_FALSE(pSettings.GetFogEnable());
    const EkzColor lFog = pSettings.GetFogColor();
    EXPECT_EQ(lFog.mRed, 1.0);
    EXPECT_EQ(lFog.mGreen, 1.0);
    EXPECT_EQ(lFog.mBlue, 1.0);
    EXPECT_EQ(lFog.mAlpha, 0.0);
    EXPECT_EQ(pSettings.GetFogMode(), EkzGlobalLightSettings::eLinear);
    EXPECT_EQ(pSettings.GetFogStart(), 0.3);
    EXPECT_EQ(pSettings.GetFogEnd(), 1000.0);
    EXPECT_EQ(pSettings.GetFogDensity(), 0.002);
    EXPECT_FALSE(pSettings.GetShadowEnable());
    EXPECT_EQ(pSettings.GetShadowIntensity(), 0.0);
    EXPECT_EQ(pSettings.GetShadowPlaneCount(), 0);
}

TEST(EkzGlobalLightSettingsTest, NewAndRestoredSettingsHoldTheDefaults)
{
    EkzGlobalLightSettings lSettings;
    ExpectDefaults(lSettings);

    // The values set from here on differ from the defaults, so the later restore cannot pass by
    // leaving something untouched.
    lSettings.SetAmbientColor(EkzColor(0.1, 0.2, 0.3, 0.5));
    lSettings.SetFogEnable(true);
    lSettings.SetFogColor(EkzColor(0.0, 0.5, 0.0, 1.0));
    lSettings.SetFogMode(EkzGlobalLightSettings::eExponentialSquareRoot);
    lSettings.SetFogEnd(50.0);
    lSettings.SetFogStart(10.0);
    lSettings.SetFogDensity(-4.0);
    lSettings.SetShadowEnable(true);
    lSettings.SetShadowIntensity(12.0);
    lSettings.AddShadowPlane(MakePlane(false, 2.0));

    EXPECT_EQ(lSettings.GetAmbientColor(), EkzColor(0.1, 0.2, 0.3, 0.5));
    EXPECT_TRUE(lSettings.GetFogEnable());
    EXPECT_EQ(lSettings.GetFogColor(), EkzColor(0.0, 0.5, 0.0, 1.0));
    EXPECT_EQ(lSettings.GetFogMode(), EkzGlobalLightSettings::eExponentialSquareRoot);
    EXPECT_EQ(lSettings.GetFogStart(), 10.0);
    EXPECT_EQ(lSettings.GetFogEnd(), 50.0);
    // The density is stored as given.
    EXPECT_EQ(lSettings.GetFogDensity(), -4.0);
    EXPECT_TRUE(lSettings.GetShadowEnable());
    EXPECT_EQ(lSettings.GetShadowIntensity(), 12.0);
    EXPECT_EQ(lSettings.GetShadowPlaneCount(), 1);

    lSettings.RestoreDefaultSettings();
    ExpectDefaults(lSettings);
}

TEST(EkzGlobalLightSettingsTest, FogStartEndAndShadowIntensityAreClamped)
{
    // The start is limited to the range from 0 to the current end: with the end at 1000, a start
    // of 2000 becomes 1000 and -1 becomes 0.
    struct Row
    {
        double mEnd;
        double mStart;
        double mExpectedStart;
    };
    // The end is set first, from the default start 0.3.
    const Row kStarts[] = {
        {1000.0, 2000.0, 1000.0},
        {1000.0, -1.0, 0.0},
        {1000.0, 0.0, 0.0},
        {1000.0, 1000.0, 1000.0},
        {1000.0, 5.5, 5.5},
        // The end comes first: a negative end (held at the start) then lets only 0.3 through.
        {-5.0, -1.0, 0.0},
    };
    for (const Row& lRow : kStarts)
    {
        // New settings for each row bring the start back to 0.3. A start left at 5.5 by the row
        // before would hold the end of -5 at 5.5 instead.
        EkzGlobalLightSettings lSettings;
        lSettings.SetFogEnd(lRow.mEnd);
        lSettings.SetFogStart(lRow.mStart);
        EXPECT_EQ(lSettings.GetFogStart(), lRow.mExpectedStart) << lRow.mEnd << " " << lRow.mStart;
    }

    EkzGlobalLightSettings lSettings;
    // The end is held at or above the current start, so 0.1 becomes 0.3, while an end equal to the
    // start is accepted.
    lSettings.SetFogEnd(0.1);
    EXPECT_EQ(lSettings.GetFogEnd(), 0.3);
    lSettings.SetFogEnd(0.3);
    EXPECT_EQ(lSettings.GetFogEnd(), 0.3);
    lSettings.SetFogEnd(7.0);
    EXPECT_EQ(lSettings.GetFogEnd(), 7.0);
    // A start past the end lands on the end, and the end can then not go below it.
    lSettings.SetFogStart(9.0);
    EXPECT_EQ(lSettings.GetFogStart(), 7.0);
    lSettings.SetFogEnd(1.0);
    EXPECT_EQ(lSettings.GetFogEnd(), 7.0);

    // Pairs of given and expected intensity. The range is 0 to 300 with both ends allowed: 450
    // becomes 300, -2 becomes 0, and 42.5 passes unchanged.
    const double kIntensities[][2] = {{450.0, 300.0}, {-2.0, 0.0}, {300.0, 300.0}, {0.0, 0.0}, {42.5, 42.5}};
    for (const auto& lRow : kIntensities)
    {
        lSettings.SetShadowIntensity(lRow[0]);
        EXPECT_EQ(lSettings.GetShadowIntensity(), lRow[1]) << lRow[0];
    }
}

TEST(EkzGlobalLightSettingsTest, ShadowPlanesAreAddedAndChangedInPlace)
{
    EkzGlobalLightSettings lSettings;
    EkzStatus lStatus;
    EXPECT_EQ(lSettings.GetShadowPlane(0, &lStatus), nullptr);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eIndexOutOfRange);
    EXPECT_EQ(lSettings.GetShadowPlane(0), nullptr);

    // A new plane is enabled, at the origin, facing +Y.
    const Plane lDefault;
    EXPECT_TRUE(lDefault.mEnable);
    EXPECT_EQ(lDefault.mOrigin, EkzVector4(0.0, 0.0, 0.0, 0.0));
    EXPECT_EQ(lDefault.mNormal, EkzVector4(0.0, 1.0, 0.0, 0.0));

    lSettings.AddShadowPlane(lDefault);
    for (int i = 1; i < 5; ++i)
        lSettings.AddShadowPlane(MakePlane(i % 2 == 0, i));
    // Plane 0 is the default one; planes 1 to 4 carry their index as height and are enabled when
    // it is even.
    ASSERT_EQ(lSettings.GetShadowPlaneCount(), 5);
    ExpectSamePlane(lSettings.GetShadowPlane(0), lDefault);
    for (int i = 1; i < 5; ++i)
        ExpectSamePlane(lSettings.GetShadowPlane(i), MakePlane(i % 2 == 0, i));

    // The status starts as a failure, so the success seen below must have been written by the
    // call.
    lStatus.SetCode(EkzStatus::eFailure);
    // The pointer leads into the stored list, so writes through it change the settings. The list
    // grows through the realloc hook, which may move it, so such a pointer must not be kept across
    // a later add.
    Plane* lPlane = lSettings.GetShadowPlane(2, &lStatus);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);
    ASSERT_NE(lPlane, nullptr);
    lPlane->mEnable = false;
    lPlane->mNormal = EkzVector4(1.0, 0.0, 0.0, 0.0);
    EXPECT_FALSE(lSettings.GetShadowPlane(2)->mEnable);
    EXPECT_EQ(lSettings.GetShadowPlane(2)->mNormal[0], 1.0);

    for (int lIndex : {-1, 5, 1 << 30})
    {
        EXPECT_EQ(lSettings.GetShadowPlane(lIndex, &lStatus), nullptr) << lIndex;
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eIndexOutOfRange);
    }

    lSettings.RemoveAllShadowPlanes();
    EXPECT_EQ(lSettings.GetShadowPlaneCount(), 0);
    EXPECT_EQ(lSettings.GetShadowPlane(0), nullptr);
}

TEST(EkzGlobalLightSettingsTest, AssignmentCopiesEveryValueAndThePlanes)
{
    EkzGlobalLightSettings lSource;
    lSource.SetAmbientColor(EkzColor(0.1, 0.2, 0.3, 0.5));
    lSource.SetFogEnable(true);
    lSource.SetFogColor(EkzColor(0.6, 0.7, 0.8, 0.9));
    lSource.SetFogMode(EkzGlobalLightSettings::eExponential);
    lSource.SetFogEnd(80.0);
    lSource.SetFogStart(20.0);
    lSource.SetFogDensity(0.5);
    lSource.SetShadowEnable(true);
    lSource.SetShadowIntensity(150.0);
    for (int i = 0; i < 3; ++i)
        lSource.AddShadowPlane(MakePlane(i != 1, i));

    EkzGlobalLightSettings lTarget;
    // The target starts with a plane of its own, so a copy that appended would end with four
    // planes instead of three.
    lTarget.AddShadowPlane(MakePlane(false, 99.0));
    lTarget = lSource;
    EXPECT_EQ(lTarget.GetAmbientColor(), EkzColor(0.1, 0.2, 0.3, 0.5));
    EXPECT_TRUE(lTarget.GetFogEnable());
    EXPECT_EQ(lTarget.GetFogColor(), EkzColor(0.6, 0.7, 0.8, 0.9));
    EXPECT_EQ(lTarget.GetFogMode(), EkzGlobalLightSettings::eExponential);
    EXPECT_EQ(lTarget.GetFogStart(), 20.0);
    EXPECT_EQ(lTarget.GetFogEnd(), 80.0);
    EXPECT_EQ(lTarget.GetFogDensity(), 0.5);
    EXPECT_TRUE(lTarget.GetShadowEnable());
    EXPECT_EQ(lTarget.GetShadowIntensity(), 150.0);
    ASSERT_EQ(lTarget.GetShadowPlaneCount(), 3);
    for (int i = 0; i < 3; ++i)
        ExpectSamePlane(lTarget.GetShadowPlane(i), MakePlane(i != 1, i));

    // The planes are copies: changing one side leaves the other.
    lTarget.GetShadowPlane(0)->mEnable = false;
    EXPECT_TRUE(lSource.GetShadowPlane(0)->mEnable);

    // A copy construction is as independent as an assignment.
    EkzGlobalLightSettings lCopy(lSource);
    ASSERT_EQ(lCopy.GetShadowPlaneCount(), 3);
    EXPECT_EQ(lCopy.GetFogStart(), 20.0);
    lCopy.RemoveAllShadowPlanes();
    EXPECT_EQ(lSource.GetShadowPlaneCount(), 3);

    // Assigning settings with no plane releases this side's planes.
    EkzGlobalLightSettings lEmpty;
    lTarget = lEmpty;
    EXPECT_EQ(lTarget.GetShadowPlaneCount(), 0);
    ExpectDefaults(lTarget);

    // Self-assignment keeps everything.
    EkzGlobalLightSettings& lSame = lSource;
    // An assignment that dropped the old planes before copying would lose them here, since both
    // sides are the same object.
    lSource = lSame;
    EXPECT_EQ(lSource.GetShadowPlaneCount(), 3);
    EXPECT_EQ(lSource.GetFogEnd(), 80.0);
}

TEST(EkzGlobalLightSettingsTest, ASharedHandleActsOnTheSameSettings)
{
    EkzGlobalLightSettings lSettings;
    // The handle is a second object over the same record: a write through either one is read
    // through the other, and both return the same plane address.
    EkzGlobalLightSettings* lHandle = EkzGlobalLightSettings::CreateSharedHandle(lSettings);
    lHandle->SetFogDensity(0.5);
    lHandle->AddShadowPlane(MakePlane(false, 2.0));
    EXPECT_EQ(lSettings.GetFogDensity(), 0.5);
    ASSERT_EQ(lSettings.GetShadowPlaneCount(), 1);
    EXPECT_EQ(lHandle->GetShadowPlane(0), lSettings.GetShadowPlane(0));
    lSettings.SetShadowIntensity(7.0);
    EXPECT_EQ(lHandle->GetShadowIntensity(), 7.0);
    // Deleting the handle releases only the handle; the record and the planes stay with the
    // settings and are read again below.
    EkzDelete(lHandle);
    EXPECT_EQ(lSettings.GetFogDensity(), 0.5);
    ExpectSamePlane(lSettings.GetShadowPlane(0), MakePlane(false, 2.0));
}

class EkzGlobalLightSettingsMemoryTest : public AllLiveBlocks
{
};

TEST_F(EkzGlobalLightSettingsMemoryTest, ASharedHandleIsOneBlockAndFreesNoStorage)
{
    {
        EkzGlobalLightSettings lSettings;
        EkzGlobalLightSettings* lHandle = EkzGlobalLightSettings::CreateSharedHandle(lSettings);
        // The settings hold one block and the handle adds one, so deleting the handle brings the
        // count from 2 to 1.
        EXPECT_EQ(Live(), 2);
        EkzDelete(lHandle);
        EXPECT_EQ(Live(), 1);
    }
    EXPECT_EQ(Live(), 0);
}

TEST_F(EkzGlobalLightSettingsMemoryTest, RecordAndPlanesComeFromTheHooksAndGoBack)
{
    {
        EkzGlobalLightSettings lSettings;
        EXPECT_EQ(Live(), 1);
        // The plane list is one block, grown in place of the previous one.
        for (int i = 0; i < 4; ++i)
            lSettings.AddShadowPlane(MakePlane(true, i));
        EXPECT_EQ(Live(), 2);
        EkzGlobalLightSettings lOther;
        lOther = lSettings;
        // The copy has its own record and its own plane list, so two blocks become four. Restoring
        // the defaults then frees the copied list but keeps the record, which leaves three.
        EXPECT_EQ(Live(), 4);
        lOther.RestoreDefaultSettings();
        EXPECT_EQ(Live(), 3);
    }
    EXPECT_EQ(Live(), 0);
}

TEST_F(EkzGlobalLightSettingsMemoryTest, AFailedGrowthKeepsThePlanesAndRaisesOutOfMemory)
{
    EkzGlobalLightSettings lSettings;
    lSettings.AddShadowPlane(MakePlane(true, 1.0));
    // From here a growth gets null back. The first plane was added before, so there is something
    // to lose if the old list were dropped on failure.
    EkzSetReallocHandler([](void*, size_t) -> void* { return nullptr; });
    EXPECT_THROW(lSettings.AddShadowPlane(MakePlane(false, 2.0)), std::bad_alloc);
    // The counting handler is put back before the ASSERT, which may leave the test early, so that
    // the failing one does not stay installed.
    EkzSetReallocHandler(CountingRealloc);
    ASSERT_EQ(lSettings.GetShadowPlaneCount(), 1);
    ExpectSamePlane(lSettings.GetShadowPlane(0), MakePlane(true, 1.0));
}
} // namespace
