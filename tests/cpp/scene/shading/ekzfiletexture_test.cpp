/*
 * Tests a texture that refers to an image file, above all how it and the video feeding it keep
 * their file names in step. A name set on a texture goes to its first video, and a name set on a
 * video goes to its first texture, each passing it on until the next one already holds it. A
 * counting video, registered as a class of its own for the length of each test, records how often
 * it is called and read, so the tests can tell an exchange that stops from one that goes round
 * again. The remaining tests cover defaults, refused names, equality, copying and reset.
 */
#include "ekzsdk/scene/shading/ekzfiletexture.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/scene/ekzvideo.h"

#include "scene/shading/shadingtesthelpers.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// A video that counts the names it is given, from either side of the exchange.
class EkzCountingVideo : public EkzVideo
{
public:
    // Filled in by the fixture's SetUp and cleared in its TearDown, so it is valid only while a
    // test runs.
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override { return ClassId; }
    // Handed to the manager at registration, which is how a video made by class id gets this type.
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        return AllocateObject<EkzCountingVideo>(pManager, pName, pFrom);
    }
    bool SetFileName(const char* pName) override
    {
        // Counted before the base class runs, so calls that change nothing are counted too.
        ++mCalls;
        // A runaway exchange stops here instead of exhausting the stack.
        return mCalls > 100 ? false : EkzVideo::SetFileName(pName);
    }
    bool SetRelativeFileName(const char* pName) override
    {
        ++mRelativeCalls;
        return mRelativeCalls > 100 ? false : EkzVideo::SetRelativeFileName(pName);
    }
    // Every texture given a name reads its video's "Path" once: the reads tell how often the
    // exchange came back to a texture.
    bool PropertyNotify(EPropertyNotifyType pType, EkzProperty& pProperty) override
    {
        // Only reads of the file name property count; other notifications go straight to the base
        // class.
        if (pType == ePropertyGet && pProperty == mFileName)
            ++mPathReads;
        return EkzVideo::PropertyNotify(pType, pProperty);
    }
    // These add up over the life of the video. Tests that need the effect of one step compare with
    // an earlier value or set the counter back to zero.
    int mCalls = 0;
    int mRelativeCalls = 0;
    int mPathReads = 0;

protected:
    EkzCountingVideo(EkzManager& pManager, const char* pName) : EkzVideo(pManager, pName) {}
    friend class EkzObject;
};
EkzClassId EkzCountingVideo::ClassId;

class EkzFileTextureTest : public ShadingTest
{
protected:
    void SetUp() override
    {
        ShadingTest::SetUp();
        // Registered after the base SetUp because it needs the manager, and under EkzVideo as its
        // parent class.
        EkzCountingVideo::ClassId = mManager->Internal_RegisterEkzClass("EkzCountingVideo", EkzVideo::ClassId,
                                                                        &EkzCountingVideo::Allocate);
    }
    void TearDown() override
    {
        // Unregistered before the base TearDown, while the manager is still in use. Clearing the
        // static id then keeps a stale one from reaching the next test.
        mManager->Internal_UnregisterEkzClass(EkzCountingVideo::ClassId);
        EkzCountingVideo::ClassId = EkzClassId();
        ShadingTest::TearDown();
    }

    EkzFileTexture* File(const char* pName) { return EkzFileTexture::Create(mManager, pName); }
    EkzCountingVideo* Video(const char* pName) { return Make<EkzCountingVideo>(pName); }
    // The video feeds the texture: a source of the texture's root, connected from the texture.
    static void Feed(EkzFileTexture* pTexture, EkzVideo* pVideo)
    {
        // A failed ASSERT leaves only this helper, not the calling test, and it needs a function
        // that returns void.
        ASSERT_TRUE(pTexture->RootProperty.ConnectSrcObject(pVideo));
    }
};

// Returns a std::string so that EXPECT_EQ compares the characters; two char pointers would be
// compared by address.
std::string Path(const EkzVideo& pVideo)
{
    return pVideo.GetFileName().Buffer();
}

std::string RelPath(const EkzVideo& pVideo)
{
    return pVideo.GetRelativeFileName().Buffer();
}
} // namespace

TEST_F(EkzFileTextureTest, ANewFileTextureAddsItsTwoFlagsAndHasNoNames)
{
    EkzFileTexture* lTexture = File("brick");
    ASSERT_NE(lTexture, nullptr);
    const std::vector<std::string> lNames = PropertyNames(*lTexture);
    // Guards the step back by two from the end in the next check. Only the last two names are
    // compared, so the inherited properties before them may change freely.
    ASSERT_GE(lNames.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lNames.end() - 2, lNames.end()),
              (std::vector<std::string>{"UseMaterial", "UseMipMap"}));
    for (const EkzProperty& lFlag : {EkzProperty(lTexture->UseMaterial), EkzProperty(lTexture->UseMipMap)})
    {
        EXPECT_TRUE(lFlag.GetPropertyDataType() == EkzBoolDT);
        EXPECT_TRUE(lFlag.GetFlag(EkzPropertyFlags::eStatic));
        EXPECT_FALSE(lFlag.GetFlag(EkzPropertyFlags::eAnimatable));
    }
    EXPECT_FALSE(lTexture->UseMipMap.Get());
    EXPECT_EQ(lTexture->GetMaterialUse(), EkzFileTexture::eDefaultMaterial);
    EXPECT_STREQ(lTexture->GetFileName(), "");
    EXPECT_STREQ(lTexture->GetRelativeFileName(), "");
    EXPECT_STREQ(lTexture->GetMediaName().Buffer(), "");
    EXPECT_EQ(lTexture->GetMappingType(), EkzTexture::eUV);

    EXPECT_STREQ(EkzFileTexture::ClassId.GetEkzFileTypeName(), "Texture");
    EXPECT_STREQ(lTexture->GetNameWithNameSpacePrefix().Buffer(), "Texture::brick");
    EXPECT_TRUE(lTexture->Is<EkzTexture>());
}

TEST_F(EkzFileTextureTest, FileNamesRefuseNullAndEmptyTextsAndKeepThePreviousOne)
{
    using Setter = bool (EkzFileTexture::*)(const char*);
    using Getter = const char* (EkzFileTexture::*)() const;
    // Pairs each setter with its getter so that the absolute and the relative name go through the
    // same checks.
    const std::pair<Setter, Getter> lForms[] = {
        {&EkzFileTexture::SetFileName, &EkzFileTexture::GetFileName},
        {&EkzFileTexture::SetRelativeFileName, &EkzFileTexture::GetRelativeFileName},
    };
    for (const auto& lForm : lForms)
    {
        EkzFileTexture* lTexture = File("t");
        EkzCountingVideo* lVideo = Video("clip");
        Feed(lTexture, lVideo);
        EXPECT_TRUE((lTexture->*lForm.first)("images/brick.png"));
        EXPECT_STREQ((lTexture->*lForm.second)(), "images/brick.png");
        // Both counters are summed, so a refused name that reached the video by either route would
        // show.
        const int lCalls = lVideo->mCalls + lVideo->mRelativeCalls;
        EXPECT_FALSE((lTexture->*lForm.first)(""));
        EXPECT_FALSE((lTexture->*lForm.first)(nullptr));
        EXPECT_STREQ((lTexture->*lForm.second)(), "images/brick.png");
        EXPECT_EQ(lVideo->mCalls + lVideo->mRelativeCalls, lCalls);
        // The name is stored as given, also when it names the texture's own text.
        EXPECT_TRUE((lTexture->*lForm.first)((lTexture->*lForm.second)()));
        EXPECT_STREQ((lTexture->*lForm.second)(), "images/brick.png");
        // Each pass makes its own pair, so the second form starts with no stored names and with
        // counters at zero.
        lTexture->Destroy();
        lVideo->Destroy();
    }
}

TEST_F(EkzFileTextureTest, MaterialUseAndMediaName)
{
    EkzFileTexture* lTexture = File("t");
    lTexture->SetMaterialUse(EkzFileTexture::eModelMaterial);
    EXPECT_TRUE(lTexture->UseMaterial.Get());
    EXPECT_EQ(lTexture->GetMaterialUse(), EkzFileTexture::eModelMaterial);
    lTexture->SetMaterialUse(EkzFileTexture::eDefaultMaterial);
    EXPECT_FALSE(lTexture->UseMaterial.Get());

    lTexture->SetMediaName("Video::clip");
    EXPECT_STREQ(lTexture->GetMediaName().Buffer(), "Video::clip");
    // The getter returns a reference into the texture, so assigning to it changes the stored name.
    lTexture->GetMediaName() = "renamed";
    EXPECT_STREQ(lTexture->GetMediaName().Buffer(), "renamed");
    // Null clears the media name, unlike the two file names, which refuse null and keep what they
    // had.
    lTexture->SetMediaName(nullptr);
    EXPECT_STREQ(lTexture->GetMediaName().Buffer(), "");
}

TEST_F(EkzFileTextureTest, EqualityAddsMaterialUseFileAndMediaNames)
{
    struct Row
    {
        const char* mChange;
        std::function<void(EkzFileTexture&)> mApply;
        bool mStillEqual;
    };
    // Each row changes one thing on one of two equal textures. The relative name and the mip map
    // flag do not count towards equality; the others do, and file names are compared with case, so
    // "A.PNG" differs from "a.png".
    const Row lRows[] = {
        {"relative name", [](EkzFileTexture& t) { t.SetRelativeFileName("other/a.png"); }, true},
        {"mip map", [](EkzFileTexture& t) { t.UseMipMap.Set(true); }, true},
        {"file name", [](EkzFileTexture& t) { t.SetFileName("b.png"); }, false},
        {"file name case", [](EkzFileTexture& t) { t.SetFileName("A.PNG"); }, false},
        {"media name", [](EkzFileTexture& t) { t.SetMediaName("clip2"); }, false},
        {"material use", [](EkzFileTexture& t) { t.SetMaterialUse(EkzFileTexture::eModelMaterial); }, false},
        {"base field", [](EkzFileTexture& t) { t.SetSwapUV(true); }, false},
    };
    for (const Row& lRow : lRows)
    {
        SCOPED_TRACE(lRow.mChange);
        // The object names differ on purpose: the two must still compare equal before the change
        // is applied.
        EkzFileTexture* lA = File("Brick 01");
        EkzFileTexture* lB = File("Brick 02");
        for (EkzFileTexture* lTexture : {lA, lB})
        {
            lTexture->SetFileName("a.png");
            lTexture->SetRelativeFileName("a.png");
            lTexture->SetMediaName("clip");
        }
        // Without this check, a row that expects inequality could pass because the textures
        // already differed.
        ASSERT_TRUE(*lA == *lB);
        lRow.mApply(*lB);
        EXPECT_EQ(*lA == *lB, lRow.mStillEqual);
        lA->Destroy();
        lB->Destroy();
    }
}

TEST_F(EkzFileTextureTest, CopyTakesTheNamesAndResetKeepsThem)
{
    EkzFileTexture* lSource = File("source");
    lSource->SetFileName("/abs/a.png");
    lSource->SetRelativeFileName("a.png");
    lSource->SetMediaName("clip");
    // Neither scale nor translation is a default value, so finding them in the target shows that
    // the base class fields were copied too.
    lSource->SetUVScaling(EkzVector2(2, 3));
    lSource->SetUVTranslation(EkzVector2(0.5, 0.25));
    lSource->UseMipMap.Set(true);

    EkzFileTexture* lTarget = File("target");
    EXPECT_EQ(&lTarget->Copy(*lSource), lTarget);
    EXPECT_STREQ(lTarget->GetFileName(), "/abs/a.png");
    EXPECT_STREQ(lTarget->GetRelativeFileName(), "a.png");
    EXPECT_STREQ(lTarget->GetMediaName().Buffer(), "clip");
    EXPECT_EQ(lTarget->GetUVScaling(), EkzVector2(2, 3));
    EXPECT_EQ(lTarget->GetUVTranslation(), EkzVector2(0.5, 0.25));
    EXPECT_TRUE(lTarget->UseMipMap.Get());
    EXPECT_TRUE(*lTarget == *lSource);

    // Reset brings the scaling back to (1, 1) but leaves the file name alone.
    lTarget->Reset();
    EXPECT_STREQ(lTarget->GetFileName(), "/abs/a.png");
    EXPECT_EQ(lTarget->GetUVScaling(), EkzVector2(1, 1));

    // A plain texture is not copyable into a file texture.
    EkzTexture* lPlain = EkzTexture::Create(mManager, "plain");
    lPlain->Copy(*lSource);
    EXPECT_STREQ(lPlain->GetName(), "plain");
}

TEST_F(EkzFileTextureTest, ATextureNameReachesItsVideoOnceAndStops)
{
    EkzFileTexture* lTexture = File("t");
    EkzCountingVideo* lVideo = Video("clip");
    Feed(lTexture, lVideo);

    // Drops any reads made while the objects were created and connected, so that only the next
    // call is measured.
    lVideo->mPathReads = 0;
    EXPECT_TRUE(lTexture->SetFileName("a.png"));
    // The texture's comparison and the clip's own: the video does not hand the name back.
    EXPECT_EQ(lVideo->mPathReads, 2);
    EXPECT_EQ(Path(*lVideo), "a.png");
    EXPECT_EQ(lVideo->mCalls, 1);
    // The same name again: the video already holds it and is not called.
    EXPECT_TRUE(lTexture->SetFileName("a.png"));
    EXPECT_EQ(lVideo->mCalls, 1);

    EXPECT_TRUE(lTexture->SetRelativeFileName("rel/a.png"));
    EXPECT_EQ(RelPath(*lVideo), "rel/a.png");
    EXPECT_EQ(lVideo->mRelativeCalls, 1);
    // The relative name has a route of its own: sending it does not call the video's SetFileName.
    EXPECT_EQ(lVideo->mCalls, 1);

    // From the video's side the texture gets the name, and the video hears nothing back.
    EXPECT_TRUE(lVideo->SetFileName("b.png"));
    EXPECT_STREQ(lTexture->GetFileName(), "b.png");
    // One call came from the texture earlier and one is the direct call just above; a name handed
    // back by the texture would make it 3.
    EXPECT_EQ(lVideo->mCalls, 2);
    EXPECT_TRUE(lVideo->SetRelativeFileName("rel/b.png"));
    EXPECT_STREQ(lTexture->GetRelativeFileName(), "rel/b.png");
    EXPECT_EQ(lVideo->mRelativeCalls, 2);

    // A video connected from its own side still feeds the texture's root.
    EkzFileTexture* lOther = File("other");
    ASSERT_TRUE(lVideo->RootProperty.ConnectDstObject(lOther));
    EXPECT_TRUE(lOther->SetFileName("c.png"));
    EXPECT_EQ(Path(*lVideo), "c.png");
}

TEST_F(EkzFileTextureTest, AnExchangeThroughARingOfVideosAndTexturesEndsWithOneCallEach)
{
    // Both textures have both videos, V1 first; V1 feeds T2 first, V2 feeds T1 first.
    EkzFileTexture* lT1 = File("T1");
    EkzFileTexture* lT2 = File("T2");
    EkzCountingVideo* lV1 = Video("V1");
    EkzCountingVideo* lV2 = Video("V2");
    // The order of these four calls decides who is first on each side, and with it every path and
    // count in the table below.
    Feed(lT2, lV1);
    Feed(lT1, lV1);
    Feed(lT1, lV2);
    Feed(lT2, lV2);
    // Confirms the order the steps rely on, so a change in connection order fails here and not as
    // a puzzling count later.
    ASSERT_EQ(lV1->RootProperty.GetDstObject(0), lT2);
    ASSERT_EQ(lV2->RootProperty.GetDstObject(0), lT1);
    ASSERT_EQ(lT1->RootProperty.GetSrcObject(0), lV1);
    ASSERT_EQ(lT2->RootProperty.GetSrcObject(0), lV1);

    // One starting point in the ring, with the calls, reads and final holders expected from it.
    struct Step
    {
        const char* mPath;
        std::function<void(const char*)> mSet;
        int mV1Calls;
        int mV2Calls;
        int mV1Reads;
        // Which of T1, T2, V1, V2 hold the name afterwards.
        std::array<bool, 4> mHolders;
    };
    // In the first step T1 reads V1's old name (read 1) and calls V1, which reads its own (read 2)
    // and passes the name to T2. T2 reads V1 (read 3), finds the same name and stops. V2 is not
    // reached because it is the second video of both textures. Starting at T2 saves a read, since
    // V1's first texture already holds the name, and T1 then keeps its older one.
    const Step lSteps[] = {
        {"T1 > V1 > T2 (its first video V1 holds it)",
         [&](const char* pName) { lT1->SetFileName(pName); },
         1,
         0,
         3,
         {true, true, true, false}},
        {"T2 > V1 (its first texture T2 holds it)",
         [&](const char* pName) { lT2->SetFileName(pName); },
         1,
         0,
         2,
         {false, true, true, false}},
        {"V1 > T2 (its first video V1 holds it)",
         [&](const char* pName) { lV1->SetFileName(pName); },
         1,
         0,
         2,
         {false, true, true, false}},
        {"V2 > T1 > V1 > T2 (its first video V1 holds it)",
         [&](const char* pName) { lV2->SetFileName(pName); },
         1,
         1,
         3,
         {true, true, true, true}},
    };
    int lRound = 0;
    for (const Step& lStep : lSteps)
    {
        SCOPED_TRACE(lStep.mPath);
        // Each round needs a new name. A repeated one would already be held by some objects, which
        // would cut the exchange short and make the holders look right without any transfer.
        const std::string lName = "ring" + std::to_string(++lRound) + ".png";
        // The call counters keep growing over the rounds, so each step is judged by the
        // difference.
        const int lV1Before = lV1->mCalls;
        const int lV2Before = lV2->mCalls;
        lV1->mPathReads = 0;
        lStep.mSet(lName.c_str());
        // One read by each texture reached and one by V1 itself when it was given the name.
        EXPECT_EQ(lV1->mPathReads, lStep.mV1Reads);
        EXPECT_EQ(lV1->mCalls - lV1Before, lStep.mV1Calls);
        EXPECT_EQ(lV2->mCalls - lV2Before, lStep.mV2Calls);
        // The comparison with a std::string checks the text, not the pointer. The order is T1, T2,
        // V1, V2, as in the expected array.
        const std::array<bool, 4> lHolders = {lT1->GetFileName() == lName, lT2->GetFileName() == lName,
                                              Path(*lV1) == lName, Path(*lV2) == lName};
        EXPECT_EQ(lHolders, lStep.mHolders);
    }

    // The relative names go round the same way, each video called once.
    lV2->SetRelativeFileName("rel/ring.png");
    // Absolute counts work here because no relative name was set earlier in this test.
    EXPECT_EQ(lV2->mRelativeCalls, 1);
    EXPECT_EQ(lV1->mRelativeCalls, 1);
    EXPECT_STREQ(lT1->GetRelativeFileName(), "rel/ring.png");
    EXPECT_STREQ(lT2->GetRelativeFileName(), "rel/ring.png");
    EXPECT_EQ(RelPath(*lV1), "rel/ring.png");
}

TEST_F(EkzFileTextureTest, AVideoFeedingTwoTexturesGivesItsNameToTheFirstOnly)
{
    EkzFileTexture* lFirst = File("first");
    EkzFileTexture* lSecond = File("second");
    EkzCountingVideo* lVideo = Video("clip");
    // Connected first, so this texture is the one the video passes names to.
    Feed(lFirst, lVideo);
    Feed(lSecond, lVideo);
    EXPECT_TRUE(lVideo->SetFileName("shared.png"));
    EXPECT_STREQ(lFirst->GetFileName(), "shared.png");
    // The second texture is connected as well, yet a name set on the video does not reach it.
    EXPECT_STREQ(lSecond->GetFileName(), "");
    EXPECT_EQ(lVideo->mCalls, 1);

    // The second texture's own name reaches the video, which passes it to the first.
    EXPECT_TRUE(lSecond->SetFileName("second.png"));
    EXPECT_EQ(Path(*lVideo), "second.png");
    EXPECT_STREQ(lFirst->GetFileName(), "second.png");
    // The direct call and the one from the second texture make 2. The first texture receives the
    // name when the video already holds it, so it adds no third call.
    EXPECT_EQ(lVideo->mCalls, 2);

    // An empty name: the video answers true and changes nothing.
    EXPECT_TRUE(lVideo->SetFileName(""));
    EXPECT_TRUE(lVideo->SetRelativeFileName(nullptr));
    // The true answers above do not mean a change: both the video and its texture still hold the
    // previous name.
    EXPECT_EQ(Path(*lVideo), "second.png");
    EXPECT_STREQ(lFirst->GetFileName(), "second.png");
}
