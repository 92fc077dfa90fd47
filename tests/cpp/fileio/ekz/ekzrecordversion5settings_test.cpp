/*
 * Checks how the "Version5" block of a 6100 file fills a scene's light, time and camera settings.
 * Each test that reads a file hands Read6 a function that writes the file's body; Read6 stores it
 * in a temporary folder and reads it into the fixture's scene, whose settings objects the test
 * then questions. The bodies range from a full block to empty, out-of-range and overstated fields,
 * and one sets the same value in two places to show which is applied last. The last test needs no
 * file and calls the camera name conversion directly.
 */
#include "ekzsdk/fileio/ekz/internal/ekzrecordversion5settings.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzreaderekz6.h"
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"
#include "ekzsdk/fileio/ekzgloballightsettings.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/scene/ekzscene.h"

#include "fileio/ekz/handfile.h"
#include "fileio/ekz/handlegacy.h"
#include "fileio/ekz/handrecords6.h"
#include "fileio/ekz/tempfolder.h"

#include <gtest/gtest.h>

#include <string>

using namespace handlegacy;
using EkzVersion5SettingsRecord::ConvertCameraName;

namespace
{
// Each test gets a new scene, so a setting that the file does not give still has its default when
// it is checked.
class Version5SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
        mImporter = EkzImporter::Create(mManager, "");
    }
    // The scene and the importer were created through the manager and are left to it.
    void TearDown() override { mManager->Destroy(); }

    // A 6100 file of the body read into the scene by the version-6 reader.
    void Read6(const handfile::Body& pBody)
    {
        const std::string lPath = mFolder.File("six.ekz");
        handfile::Write(lPath, pBody, 6100);
        // Declared before the reader that is given it, so it outlives the reader. Both are gone
        // when Read6 returns, and the tests look at nothing but the scene.
        EkzStatus lStatus;
        EkzReaderEkz6 lReader(*mManager, *mImporter, 0, lStatus);
        ASSERT_TRUE(lReader.FileOpen(lPath.c_str())) << lStatus.GetErrorString();
        ASSERT_TRUE(lReader.Read(mScene)) << lStatus.GetErrorString();
    }

    TempFolder mFolder;
    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
    EkzImporter* mImporter = nullptr;
};
} // namespace

TEST_F(Version5SettingsTest, TheVersion5BlockOfA6100FileGivesLightTimeAndCameraSettings)
{
    // The body comes from the included helpers, so the values expected below have to follow what
    // it writes.
    Read6(Version5Settings);
    const EkzGlobalLightSettings& lLight = mScene->GetGlobalLightSettings();
    EXPECT_TRUE(lLight.GetFogEnable());
    EXPECT_EQ(lLight.GetFogMode(), EkzGlobalLightSettings::eExponential);
    EXPECT_DOUBLE_EQ(lLight.GetFogDensity(), 0.5);
    const EkzColor lFog = lLight.GetFogColor();
    EXPECT_DOUBLE_EQ(lFog.mRed, 1.0);
    EXPECT_DOUBLE_EQ(lFog.mGreen, 0.0);
    EXPECT_DOUBLE_EQ(lFog.mAlpha, 1.0);
    // Three planes counted, two there.
    ASSERT_EQ(lLight.GetShadowPlaneCount(), 2);
    EXPECT_TRUE(lLight.GetShadowEnable());
    EXPECT_DOUBLE_EQ(lLight.GetShadowIntensity(), 0.75);
    // The ambient colour is asked of the general settings, while fog and shadows are asked of the
    // light settings.
    EXPECT_DOUBLE_EQ(mScene->GetGlobalSettings().GetAmbientColor().mBlue, 0.75);

    EkzGlobalSettings& lSettings = mScene->GetGlobalSettings();
    EXPECT_EQ(lSettings.GetTimeMode(), EkzTime::eFrames24);
    EXPECT_EQ(lSettings.GetTimeProtocol(), EkzTime::eFrameCount);
    EXPECT_EQ(lSettings.GetSnapOnFrameMode(), EkzGlobalSettings::ePlayOnFrame);
    EkzTimeSpan lSpan;
    lSettings.GetTimelineDefaultTimeSpan(lSpan);
    // Start and stop are expected to be equal. The next test, whose file gives no times, ends with
    // the same stop but a start of 0, so it is the start that proves the times were read.
    EXPECT_EQ(lSpan.GetStart().Get(), 141120000LL);
    EXPECT_EQ(lSpan.GetStop().Get(), 141120000LL);
    ASSERT_EQ(lSettings.GetTimeMarkerCount(), 2);
    EXPECT_STREQ(lSettings.GetTimeMarker(0).mName.Buffer(), "First");
    EXPECT_TRUE(lSettings.GetTimeMarker(1).mLoop);
    // The stored index is kept: it is applied once all markers are there.
    EXPECT_EQ(lSettings.GetCurrentTimeMarker(), 1);

    // The one default camera is kept in two settings objects, and both have to give the same name.
    EXPECT_STREQ(mScene->GetGlobalCameraSettings().GetDefaultCamera(), "Producer Top");
    EXPECT_STREQ(lSettings.GetDefaultCamera().Buffer(), "Producer Top");
    EXPECT_EQ(mScene->GetGlobalCameraSettings().GetDefaultViewingMode(), EkzGlobalCameraSettings::eXRay);
}

// Every block here is empty, incomplete or holds a value that is out of range. Read6 asserts that
// the read succeeds, so such fields may neither fail the file nor reach the scene.
TEST_F(Version5SettingsTest, MissingAndHostileFieldsKeepDefaults)
{
    Read6(
        [](EkzIO& pIO)
        {
            Block(pIO, "Version5",
                  [](EkzIO& pOut)
                  {
                      Block(pOut, "AmbientRenderSettings", [](EkzIO&) {});
                      // The value 7 is no fog mode and must not be cast into one; the mode stays
                      // linear.
                      Block(pOut, "FogOptions", [](EkzIO& pIn) { pIn.FieldWriteI("FogMode", 7); });
                      Block(pOut, "ShadowPlanes",
                            [](EkzIO& pIn)
                            {
                                // With a plane count of 0 the flag after it has no effect, and
                                // shadows stay off.
                                pIn.FieldWriteI("Count", 0);
                                pIn.FieldWriteB("UseShadow", true);
                            });
                      Block(pOut, "Settings",
                            [](EkzIO& pIn)
                            {
                                // A negative snap mode ends as no snapping. The block has no time
                                // fields either, so the timeline keeps its default span of 0 to
                                // 141120000.
                                pIn.FieldWriteI("SnapOnFrames", -3);
                            });
                      // No check below looks at the camera; an unknown name only has to get
                      // through the read without an error.
                      Block(pOut, "RendererSetting",
                            [](EkzIO& pIn) { pIn.FieldWriteS("DefaultCamera", "Model::NoSuchCamera"); });
                  });
        });
    const EkzGlobalLightSettings& lLight = mScene->GetGlobalLightSettings();
    EXPECT_DOUBLE_EQ(lLight.GetAmbientColor().mAlpha, 0.0);
    EXPECT_EQ(lLight.GetFogMode(), EkzGlobalLightSettings::eLinear);
    EXPECT_FALSE(lLight.GetShadowEnable());
    EXPECT_EQ(lLight.GetShadowPlaneCount(), 0);
    EkzTimeSpan lSpan;
    mScene->GetGlobalSettings().GetTimelineDefaultTimeSpan(lSpan);
    EXPECT_EQ(lSpan.GetStart().Get(), 0);
    EXPECT_EQ(lSpan.GetStop().Get(), 141120000LL);
    EXPECT_EQ(mScene->GetGlobalSettings().GetSnapOnFrameMode(), EkzGlobalSettings::eNoSnap);
}

TEST_F(Version5SettingsTest, AShadowPlaneCountFarBeyondTheEntriesReadsThoseThere)
{
    Read6(
        [](EkzIO& pIO)
        {
            Block(pIO, "Version5",
                  [](EkzIO& pOut)
                  {
                      Block(pOut, "ShadowPlanes",
                            [](EkzIO& pIn)
                            {
                                // The largest value a 32-bit int can hold, followed by a single
                                // plane. The count can therefore serve only as an upper bound, and
                                // reading has to end where the entries do.
                                pIn.FieldWriteI("Count", 0x7fffffff);
                                pIn.FieldWriteBegin("Plane");
                                // One plane entry is made up of six numbers and a flag.
                                const double lValues[6] = {1.0, 2.0, 3.0, 0.0, 0.0, 1.0};
                                pIn.FieldWriteDn(lValues, 6);
                                pIn.FieldWriteB(true);
                                pIn.FieldWriteEnd();
                                pIn.FieldWriteB("UseShadow", true);
                            });
                  });
        });
    const EkzGlobalLightSettings& lLight = mScene->GetGlobalLightSettings();
    ASSERT_EQ(lLight.GetShadowPlaneCount(), 1);
    // The same flag has no effect in the test above, where the count is 0. Here one plane was
    // read, so shadows come on.
    EXPECT_TRUE(lLight.GetShadowEnable());
}

// The time mode is given twice, as 30 frames in the "GlobalSettings" object and as 24 in the
// "Version5" block. The result must be 24, while the up axis and the unit, which only the object
// gives, must remain.
TEST_F(Version5SettingsTest, TheGlobalSettingsObjectGivesItsRecordsAndTheVersion5BlockComesAfterIt)
{
    Read6(
        [](EkzIO& pIO)
        {
            handfile::Definitions(pIO, {{"GlobalSettings", 1, handfile::Body()}});
            Block(pIO, "Objects",
                  [](EkzIO& pOut)
                  {
                      Block(pOut, "GlobalSettings",
                            [](EkzIO& pSettings)
                            {
                                pSettings.FieldWriteI("Version", 1000);
                                handfile::Properties6(
                                    pSettings, false,
                                    [](EkzIO& pRecords)
                                    {
                                        // The "H" is the property's flag text and has to come back
                                        // as the hidden flag, which is checked below together with
                                        // the value.
                                        handfile::Property(pRecords, false, "UpAxis", "int", "", "H",
                                                           [](EkzIO& pValue) { pValue.FieldWriteI(2); });
                                        handfile::Property(pRecords, false, "UnitScaleFactor", "double", "", "",
                                                           [](EkzIO& pValue) { pValue.FieldWriteD(100.0); });
                                        handfile::Property(
                                            pRecords, false, "TimeMode", "enum", "", "",
                                            [](EkzIO& pValue) { pValue.FieldWriteI(EkzTime::eFrames30); });
                                    });
                            });
                  });
            // The older block gives the rate as the text "24", not as the enum number that the
            // object's TimeMode uses.
            Block(pIO, "Version5",
                  [](EkzIO& pOut)
                  { Block(pOut, "Settings", [](EkzIO& pIn) { pIn.FieldWriteC("FrameRate", "24"); }); });
        });
    EkzGlobalSettings& lSettings = mScene->GetGlobalSettings();
    int lSign = 0;
    // The stored 2 stands for the Z axis. The call also fills in lSign, which is not checked.
    EXPECT_EQ(lSettings.GetAxisSystem().GetUpVector(lSign), EkzAxisSystem::eZAxis);
    EXPECT_TRUE(lSettings.RootProperty.Find("UpAxis").GetFlag(EkzPropertyFlags::eHidden));
    EXPECT_EQ(lSettings.GetSystemUnit().GetScaleFactor(), 100.0);
    // The older form of the same settings is read last.
    EXPECT_EQ(lSettings.GetTimeMode(), EkzTime::eFrames24);
}

// Whether the prefix goes depends on the name and on the form together. "Model::Producer Bottom"
// loses it under version 6 but keeps it under version 5, while "Model::Camera Switcher" loses it
// under version 5. "Model::Camera1" is an ordinary camera and keeps it, and a name without the
// prefix comes back unchanged.
TEST(Version5SettingsNames, ProducerCamerasLoseTheirNodePrefix)
{
    using EkzVersion5SettingsRecord::eVersion5;
    using EkzVersion5SettingsRecord::eVersion6;
    const struct
    {
        const char* mName;
        EkzVersion5SettingsRecord::EForm mForm;
        const char* mExpected;
    } kCases[] = {{"Model::Producer Top", eVersion6, "Producer Top"},
                  {"Model::Producer Bottom", eVersion6, "Producer Bottom"},
                  {"Model::Producer Bottom", eVersion5, "Model::Producer Bottom"},
                  {"Model::Camera Switcher", eVersion5, "Camera Switcher"},
                  {"Model::Camera1", eVersion6, "Model::Camera1"},
                  {"Producer Top", eVersion6, "Producer Top"}};
    // The converted string is a temporary that lives until the end of the whole statement, so its
    // buffer can still be read during the comparison.
    for (const auto& lCase : kCases)
        EXPECT_STREQ(ConvertCameraName(EkzString(lCase.mName), lCase.mForm).Buffer(), lCase.mExpected)
            << lCase.mName;
}
