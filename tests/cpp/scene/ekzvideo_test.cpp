#include "ekzsdk/scene/ekzvideo.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzaudio.h"
#include "ekzsdk/scene/ekzmediaclip.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class EkzVideoTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager = EkzManager::Create(); }
    void TearDown() override { mManager->Destroy(); }

    EkzManager* mManager = nullptr;
};
} // namespace

TEST_F(EkzVideoTest, ClipsKeepTheirFileNamesInPathAndRelPath)
{
    EkzVideo* lVideo = EkzVideo::Create(mManager, "clip");
    ASSERT_NE(lVideo, nullptr);
    for (const char* lName : {"Path", "RelPath"})
    {
        const EkzProperty lProperty = lVideo->RootProperty.Find(lName);
        ASSERT_TRUE(lProperty.IsValid()) << lName;
        EXPECT_TRUE(lProperty.GetPropertyDataType() == EkzXRefUrlDT);
        EXPECT_TRUE(lProperty.GetFlag(EkzPropertyFlags::eStatic));
    }
    EXPECT_STREQ(lVideo->GetFileName().Buffer(), "");
    EXPECT_STREQ(lVideo->GetRelativeFileName().Buffer(), "");

    EXPECT_TRUE(lVideo->SetFileName("/media/clip.mov"));
    EXPECT_TRUE(lVideo->SetRelativeFileName("../media//clip.mov"));
    // Stored as given.
    EXPECT_STREQ(lVideo->GetFileName().Buffer(), "/media/clip.mov");
    EXPECT_STREQ(lVideo->GetRelativeFileName().Buffer(), "../media//clip.mov");
    EkzString lPath;
    ASSERT_TRUE(lVideo->RootProperty.Find("Path").Get(&lPath, eEkzString));
    EXPECT_STREQ(lPath.Buffer(), "/media/clip.mov");

    // The video answers true for an empty name, which changes nothing.
    EXPECT_TRUE(lVideo->SetFileName(""));
    EXPECT_TRUE(lVideo->SetFileName(nullptr));
    EXPECT_TRUE(lVideo->SetRelativeFileName(""));
    EXPECT_STREQ(lVideo->GetFileName().Buffer(), "/media/clip.mov");
    EXPECT_STREQ(lVideo->GetRelativeFileName().Buffer(), "../media//clip.mov");
}

TEST_F(EkzVideoTest, TheClipItselfRefusesEmptyNamesAndMakesNoObjects)
{
    EkzAudio* lAudio =
        static_cast<EkzAudio*>(mManager->CreateNewObjectFromClassId(EkzAudio::ClassId, "sound"));
    ASSERT_NE(lAudio, nullptr);
    EkzMediaClip* lClip = lAudio;
    EXPECT_TRUE(lClip->SetFileName("a.wav"));
    EXPECT_FALSE(lClip->SetFileName(""));
    EXPECT_FALSE(lClip->SetRelativeFileName(nullptr));
    EXPECT_TRUE(lClip->SetFileName("a.wav"));
    EXPECT_STREQ(lClip->GetFileName().Buffer(), "a.wav");
    EXPECT_STREQ(lClip->GetRelativeFileName().Buffer(), "");

    EXPECT_EQ(mManager->CreateNewObjectFromClassId(EkzMediaClip::ClassId, "abstract"), nullptr);
    EXPECT_EQ(EkzVideo::Create(static_cast<EkzObject*>(nullptr), "v"), nullptr);
    EkzVideo* lHeld = EkzVideo::Create(lAudio, "held");
    ASSERT_NE(lHeld, nullptr);
    EXPECT_TRUE(lAudio->RootProperty.IsConnectedSrcObject(lHeld));
}
