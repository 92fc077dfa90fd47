// The version-5 reader's global settings of the old layout: producer cameras placed from the
// "Camera" entries of the "Settings" block, next to the time settings of the same block.
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "ekzsdk/fileio/ekz/ekzwriterekz5.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"

#include "fileio/ekz/handlegacy.h"
#include "fileio/ekz/reader5fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Cameras() goes through mScene at the time of the call, so after a test swaps in another scene
// the same expression gives that scene's cameras.
class EkzReaderEkz5SettingsTest : public EkzReader5Fixture
{
protected:
    EkzGlobalCameraSettings& Cameras() { return mScene->GetGlobalCameraSettings(); }
};

// Writes one "Camera" entry: the name goes into the field's own values, the version and position
// into its block. Only X varies between calls, so the X a camera ends up with tells which entry
// reached it.
void ProducerEntry(EkzIO& pIO, const char* pName, double pX)
{
    handlegacy::Field(
        pIO, "Camera", [&](EkzIO& pOut) { pOut.FieldWriteS(pName); },
        [&](EkzIO& pOut)
        {
            pOut.FieldWriteI("Version", 210);
            const double lPosition[3] = {pX, 2.0, 3.0};
            pOut.FieldWrite3D("Position", lPosition);
        });
}

TEST_F(EkzReaderEkz5SettingsTest, OnlyProducerNamesPlaceTheirCameras)
{
    // Taken before the read, because the front camera is expected to keep whatever position the
    // scene gave it.
    const EkzDouble3 lFrontBefore = Cameras().GetCameraProducerFront()->Position.Get();
    ASSERT_TRUE(Read("producers.ekz",
                     [](EkzIO& pIO)
                     {
                         handlegacy::OldModel(pIO, "Model::A");
                         handlegacy::Field(
                             pIO, "Settings", [](EkzIO&) {},
                             [](EkzIO& pOut)
                             {
                                 // With or without type, exact names only.
                                 ProducerEntry(pOut, "Model::Producer Top", 11.0);
                                 ProducerEntry(pOut, "Producer Left", 12.0);
                                 // Lower case where the entries above have capitals, so 13.0 must
                                 // not reach the front camera.
                                 ProducerEntry(pOut, "producer front", 13.0);
                                 // Names the node written above, not a producer camera. The entry
                                 // must be passed over without giving that node a camera.
                                 ProducerEntry(pOut, "Model::A", 14.0);
                                 pOut.FieldWriteI("TimeMode", 6);
                             });
                     }));
    EXPECT_DOUBLE_EQ(Cameras().GetCameraProducerTop()->Position.Get()[0], 11.0);
    EXPECT_DOUBLE_EQ(Cameras().GetCameraProducerLeft()->Position.Get()[0], 12.0);
    EXPECT_EQ(Cameras().GetCameraProducerFront()->Position.Get(), lFrontBefore);
    // A node's name never reaches its camera through the settings.
    EkzNode* lNode = Node("A");
    ASSERT_NE(lNode, nullptr);
    EXPECT_EQ(lNode->GetCamera(), nullptr);
}

TEST_F(EkzReaderEkz5SettingsTest, AWrittenTopCameraIsPlacedBackWithTheTimeSettings)
{
    EkzCamera* lTop = Cameras().GetCameraProducerTop();
    ASSERT_NE(lTop, nullptr);
    // Three different values, so swapped coordinates would show in the comparison after reading.
    lTop->Position.Set(EkzDouble3(5.0, 600.0, 7.0));
    mScene->GetGlobalSettings().SetTimeMode(EkzTime::eFrames48);
    EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
    lExporter->SetIOSettings(mSettings);
    const std::string lPath = Path("written.ekz");
    {
        // The writer is built on a reference to the exporter, so this block ends the writer's life
        // before lExporter->Destroy() runs.
        EkzStatus lStatus;
        EkzWriterEkz5 lWriter(*mManager, *lExporter, 0, lStatus);
        lWriter.SetFileExportVersion("EKZ53_KS55");
        lWriter.SetExportMode(EkzWriterEkz5::eASCII);
        ASSERT_TRUE(lWriter.FileCreate(lPath.c_str())) << lStatus.GetErrorString();
        ASSERT_TRUE(lWriter.Write(mScene)) << lStatus.GetErrorString();
        ASSERT_TRUE(lWriter.FileClose());
    }
    lExporter->Destroy();
    // The written scene is set aside and a fresh one put into mScene. Otherwise the checks below
    // could find the values set above even if the file gave nothing.
    EkzScene* lWritten = mScene;
    mScene = EkzScene::Create(mManager, "read");
    ASSERT_TRUE(ReadFile(lPath));
    EXPECT_EQ(Cameras().GetCameraProducerTop()->Position.Get(), EkzDouble3(5.0, 600.0, 7.0));
    EXPECT_EQ(mScene->GetGlobalSettings().GetTimeMode(), EkzTime::eFrames48);
    // Only the scene made for reading is destroyed here. The fixture gets back the pointer it
    // started with.
    mScene->Destroy();
    mScene = lWritten;
}
} // namespace
