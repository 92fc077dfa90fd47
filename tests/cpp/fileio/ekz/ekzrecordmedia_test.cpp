// Video, audio, thumbnail and cache records through the version-7 writer and reader.
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzaudio.h"
#include "ekzsdk/scene/ekzthumbnail.h"
#include "ekzsdk/scene/ekzvideo.h"
#include "ekzsdk/scene/geometry/ekzcache.h"
#include "ekzsdk/utils/ekzusernotification.h"

#include "fileio/ekz/scenefile.h"
#include "fileio/ekz/textedit.h"

#include <cstdio>
#include <fstream>

namespace
{
using namespace scenefile;

// Adds to the scene fixture an accumulator of user notifications, through which a test can count
// the media an export could not embed.
class EkzRecordMediaTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        mNotes = EkzUserNotification::Create(mManager, "", "media");
        // The accumulator is started before any export, so that the entries a test asks for
        // afterwards can be found.
        mNotes->InitAccumulator();
    }

    bool ExportWith(const std::string& pPath, int pFormat, bool pEmbedded)
    {
        EkzIOSettings* lSettings = EkzIOSettings::Create(mManager, "out");
        lSettings->SetBoolProp("Export|AdvOptGrp|Ekz|EMBEDDED", pEmbedded);
        EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
        // Export is tried only if Initialize succeeded. The error text is read from the exporter,
        // so the exporter is destroyed after the check.
        const bool lDone =
            lExporter->Initialize(pPath.c_str(), pFormat, lSettings) && lExporter->Export(mScene);
        EXPECT_TRUE(lDone) << lExporter->GetStatus().GetErrorString();
        lExporter->Destroy();
        lSettings->Destroy();
        return lDone;
    }

    // No entry means that nothing was reported, and counts as zero.
    int MissingMediaDetails() const
    {
        EkzAccumulatorEntry* lEntry = mNotes->GetEntry(EkzUserNotification::eEmbedMediaNotify);
        return lEntry ? lEntry->GetDetailsCount() : 0;
    }

    EkzUserNotification* mNotes = nullptr;
};

TEST_F(EkzRecordMediaTest, AVideoAndACacheReadBackEqual)
{
    EkzVideo* lVideo = EkzVideo::Create(mScene, "Clip");
    // No such file is needed: embedding is off in this test, and only the names are compared.
    lVideo->SetFileName("/nowhere/clip.mov");
    lVideo->SetRelativeFileName("clip.mov");
    lVideo->ImageTextureSetMipMap(true);
    lVideo->StartFrame.Set(12);
    EkzCache* lCache = EkzCache::Create(mScene, "Cache");
    lCache->SetCacheFileName("points.pc2", "/nowhere/points.pc2");
    for (int lFormat : {kBinary, kASCII})
    {
        SCOPED_TRACE(lFormat);
        // One file per format, so the second export does not overwrite the first.
        const std::string lPath = mFolder.File(lFormat == kBinary ? "media.ekz" : "media-ascii.ekz");
        ASSERT_TRUE(ExportWith(lPath, lFormat, false));
        // The clip keeps its own names through the write.
        EXPECT_EQ(lVideo->GetRelativeFileName(), EkzString("clip.mov"));
        EkzScene* lRead = Import(mManager, lPath, {});
        ASSERT_TRUE(lRead);
        EkzVideo* lClip = Find<EkzVideo>(lRead, "Clip");
        ASSERT_TRUE(lClip);
        EXPECT_EQ(lClip->GetFileName(), EkzString("/nowhere/clip.mov"));
        EXPECT_TRUE(lClip->ImageTextureGetMipMap());
        EXPECT_EQ(lClip->GetStartFrame(), 12);
        EXPECT_TRUE(lClip->GetOriginalFormat());
        // The test sets no original name; the one read back equals the absolute file name.
        EXPECT_STREQ(lClip->GetOriginalFilename(), "/nowhere/clip.mov");
        EkzCache* lReadCache = Find<EkzCache>(lRead, "Cache");
        ASSERT_TRUE(lReadCache);
        EkzString lRelative, lAbsolute;
        lReadCache->GetCacheFileName(lRelative, lAbsolute);
        EXPECT_EQ(lRelative, EkzString("points.pc2"));
        EXPECT_EQ(lAbsolute, EkzString("/nowhere/points.pc2"));
        lRead->Destroy();
    }
}

TEST_F(EkzRecordMediaTest, StaleClipAndCacheNamesFindTheirFilesOnlyInsideTheReadFilesFolder)
{
    // Written beside its media, the file is then moved with them to another folder.
    const std::string lFrom = mFolder.File("from");
    const std::string lTo = mFolder.File("to");
    ASSERT_TRUE(EkzPathUtils::Create(lFrom.c_str()));
    ASSERT_TRUE(EkzPathUtils::Create(lTo.c_str()));
    for (const char* lName : {"clip.mov", "points.pc2"})
        std::ofstream(lFrom + "/" + lName) << "content";
    // This file lies in the parent of both folders, so "../outside.pc2" would reach a real file
    // from "to". The name is therefore refused for leaving the folder, not for lack of a file.
    std::ofstream(mFolder.File("outside.pc2")) << "content";
    EkzVideo* lVideo = EkzVideo::Create(mScene, "Clip");
    // Only the absolute name is set on the clip, unlike the cache, which is also given a relative
    // one.
    lVideo->SetFileName((lFrom + "/clip.mov").c_str());
    EkzCache* lCache = EkzCache::Create(mScene, "Cache");
    lCache->SetCacheFileName("points.pc2", (lFrom + "/points.pc2").c_str());
    EkzCache* lOutside = EkzCache::Create(mScene, "Outside");
    lOutside->SetCacheFileName("../outside.pc2", "/nowhere/outside.pc2");
    ASSERT_TRUE(ExportWith(lFrom + "/stale.ekz", kBinary, false));
    // All three are moved, so the absolute names stored in the file no longer lead anywhere.
    for (const char* lName : {"clip.mov", "points.pc2", "stale.ekz"})
        ASSERT_EQ(std::rename((lFrom + "/" + lName).c_str(), (lTo + "/" + lName).c_str()), 0);
    const std::string lPath = lTo + "/stale.ekz";
    {
        EkzScene* lRead = Import(mManager, lPath, {});
        ASSERT_TRUE(lRead);
        EXPECT_EQ(Find<EkzVideo>(lRead, "Clip")->GetFileName(), EkzString((lTo + "/clip.mov").c_str()));
        EkzString lRelative, lAbsolute;
        Find<EkzCache>(lRead, "Cache")->GetCacheFileName(lRelative, lAbsolute);
        EXPECT_EQ(lAbsolute, EkzString((lTo + "/points.pc2").c_str()));
        // A relative name that leaves the file's folder is not followed.
        Find<EkzCache>(lRead, "Outside")->GetCacheFileName(lRelative, lAbsolute);
        EXPECT_EQ(lAbsolute, EkzString("/nowhere/outside.pc2"));
        lRead->Destroy();
    }
    // With extraction switched off the clip keeps its stale name, although a file of that name
    // lies beside the one read.
    EkzScene* lRead = Import(mManager, lPath, Switch("ExtractEmbeddedData", false));
    ASSERT_TRUE(lRead);
    EXPECT_EQ(Find<EkzVideo>(lRead, "Clip")->GetFileName(), EkzString((lFrom + "/clip.mov").c_str()));
    lRead->Destroy();
}

TEST_F(EkzRecordMediaTest, EmbeddingPutsRealFilesInAndReportsMissingOnes)
{
    // The length is given because the third byte is zero and would end a plain C string there: 4
    // bytes and 12 characters make 16.
    const std::string lBytes("\x01\x02\x00\xff media bytes", 16);
    {
        // The inner block closes the stream, so the bytes are on disk before the export reads
        // them.
        std::ofstream lOut(mFolder.File("real.mov"), std::ios::binary);
        lOut << lBytes;
    }
    EkzVideo* lMissing = EkzVideo::Create(mScene, "Missing");
    lMissing->SetFileName(mFolder.File("missing.mov").c_str());
    EkzVideo* lReal = EkzVideo::Create(mScene, "Real");
    lReal->SetFileName(mFolder.File("real.mov").c_str());
    lReal->SetRelativeFileName("real.mov");
    EkzAudio* lSound =
        static_cast<EkzAudio*>(mManager->CreateNewObjectFromClassId(EkzAudio::ClassId, "Sound"));
    ASSERT_TRUE(lSound);
    // An object created by class id in the manager has to be connected to the scene to be exported
    // with it.
    mScene->RootProperty.ConnectSrcObject(lSound);
    lSound->SetFileName(mFolder.File("missing.wav").c_str());
    const std::string lPath = mFolder.File("embedded.ekz");
    ASSERT_TRUE(ExportWith(lPath, kBinary, true));
    // One detail for missing.mov and one for missing.wav; the real clip adds none.
    EXPECT_EQ(MissingMediaDetails(), 2);
    EXPECT_EQ(lReal->GetRelativeFileName(), EkzString("real.mov"));

    // With the source file gone, the bytes found after the import can only have come from the
    // scene file.
    std::remove(mFolder.File("real.mov").c_str());
    EkzScene* lRead = Import(mManager, lPath, {});
    ASSERT_TRUE(lRead);
    EXPECT_EQ(textedit::ReadText(mFolder.File("embedded.ekm/real.mov")), lBytes);
    EkzVideo* lBack = Find<EkzVideo>(lRead, "Real");
    ASSERT_TRUE(lBack);
    // The clip must name a file that holds the embedded bytes, so its name has to lead to the
    // extracted copy and not to the removed source.
    EXPECT_EQ(textedit::ReadText(lBack->GetFileName().Buffer()), lBytes);
    // Media that could not be embedded still keep their objects in the file.
    EXPECT_TRUE(Find<EkzVideo>(lRead, "Missing"));
    EXPECT_TRUE(Find<EkzAudio>(lRead, "Sound"));
    lRead->Destroy();
}

TEST_F(EkzRecordMediaTest, ThumbnailsKeepTheirImageAndThoseWithoutASizeAreLeftOut)
{
    // Thumbnails are written in the objects of documents that are not scenes.
    EkzDocument* lDocument = EkzDocument::Create(mManager, "doc");
    EkzThumbnail* lThumbnail = EkzThumbnail::Create(lDocument, "Thumb");
    lThumbnail->SetDataFormat(EkzThumbnail::eRGB_24);
    lThumbnail->SetSize(EkzThumbnail::e64x64);
    // 64 x 64 pixels of 3 bytes make 12288. The loop below relies on this size, so a mismatch
    // stops the test before it writes.
    ASSERT_EQ(lThumbnail->GetSizeInBytes(), 12288);
    // The cast keeps the low 8 bits, so i = 37 gives 259 - 256 = 3. As 7 is odd, all 256 byte
    // values occur before the pattern repeats, zero included.
    for (int i = 0; i < 12288; ++i)
        lThumbnail->GetThumbnailImage()[i] = static_cast<EkzUChar>(i * 7);
    // No size is set on this one, which is the reason it must be missing after the read.
    EkzThumbnail::Create(lDocument, "Unset");
    for (int lFormat : {kBinary, kASCII})
    {
        SCOPED_TRACE(lFormat);
        const std::string lPath = mFolder.File(lFormat == kBinary ? "thumb.ekz" : "thumb-ascii.ekz");
        EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
        ASSERT_TRUE(lExporter->Initialize(lPath.c_str(), lFormat));
        ASSERT_TRUE(lExporter->Export(lDocument)) << lExporter->GetStatus().GetErrorString();
        lExporter->Destroy();
        // The document is not a scene, yet it is read back into one, and the thumbnail is looked
        // up there.
        EkzScene* lRead = Import(mManager, lPath, {});
        ASSERT_TRUE(lRead);
        EkzThumbnail* lBack = Find<EkzThumbnail>(lRead, "Thumb");
        ASSERT_TRUE(lBack);
        EXPECT_FALSE(Find<EkzThumbnail>(lRead, "Unset"));
        EXPECT_EQ(lBack->GetSize(), EkzThumbnail::e64x64);
        // Asserted, not just expected, because the comparison below reads exactly this many bytes.
        ASSERT_EQ(lBack->GetSizeInBytes(), 12288);
        // Strings built with a length compare the zero bytes too, where a C string comparison
        // would stop at the first.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(lBack->GetThumbnailImage()), 12288),
                  std::string(reinterpret_cast<const char*>(lThumbnail->GetThumbnailImage()), 12288));
        lRead->Destroy();
    }
}
} // namespace
