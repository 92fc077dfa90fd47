/*
 * Checks what a video object stores, copies and hands to the objects it is connected to. The first
 * tests write through setters and read back through getters or through properties found by name.
 * The later ones connect a named video to a texture, a light or a binding table and look at what
 * arrived there. The video's names are filled in before those connections are made, because the
 * checks look at what the connection itself delivers. UrlTable is a class of these tests alone and
 * must be registered with the manager before one can be created.
 */
#include "ekzsdk/scene/ekzvideo.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzaudio.h"
#include "ekzsdk/scene/ekzmediaclip.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Every test gets a manager of its own, so the objects and connections of one test are not seen by
// the next. The tests do not destroy the objects they create; they leave them to the manager.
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
    // The expectations run in order on one video: empty names first, then stored ones, then calls
    // that must leave the stored ones alone.
    EkzVideo* lVideo = EkzVideo::Create(mManager, "clip");
    ASSERT_NE(lVideo, nullptr);
    for (const char* lName : {"Path", "RelPath"})
    {
        const EkzProperty lProperty = lVideo->RootProperty.Find(lName);
        // ASSERT leaves the test at a missing property, since the checks below would say nothing
        // about an invalid one. The streamed name tells which of the two failed.
        ASSERT_TRUE(lProperty.IsValid()) << lName;
        EXPECT_TRUE(lProperty.GetPropertyDataType() == EkzXRefUrlDT);
        EXPECT_TRUE(lProperty.GetFlag(EkzPropertyFlags::eStatic));
    }
    EXPECT_STREQ(lVideo->GetFileName().Buffer(), "");
    EXPECT_STREQ(lVideo->GetRelativeFileName().Buffer(), "");

    EXPECT_TRUE(lVideo->SetFileName("/media/clip.mov"));
    // The doubled slash is deliberate: any tidying of the path would turn it into one slash and
    // fail the comparison below.
    EXPECT_TRUE(lVideo->SetRelativeFileName("../media//clip.mov"));
    // Stored as given.
    EXPECT_STREQ(lVideo->GetFileName().Buffer(), "/media/clip.mov");
    EXPECT_STREQ(lVideo->GetRelativeFileName().Buffer(), "../media//clip.mov");
    // Reads the same value through the property found by name, which proves that the setter writes
    // to that property and keeps no separate copy for the getter.
    EkzString lPath;
    ASSERT_TRUE(lVideo->RootProperty.Find("Path").Get(&lPath, eEkzString));
    EXPECT_STREQ(lPath.Buffer(), "/media/clip.mov");

    // The video answers true for an empty name, which changes nothing.
    EXPECT_TRUE(lVideo->SetFileName(""));
    EXPECT_TRUE(lVideo->SetFileName(nullptr));
    // Both names are filled at this point, so a call that cleared one instead of ignoring the
    // empty input would show in the next two checks.
    EXPECT_TRUE(lVideo->SetRelativeFileName(""));
    EXPECT_STREQ(lVideo->GetFileName().Buffer(), "/media/clip.mov");
    EXPECT_STREQ(lVideo->GetRelativeFileName().Buffer(), "../media//clip.mov");
}

// The counterpart to the test above: through an EkzMediaClip pointer to an audio clip, an empty or
// null name is answered with false, where the video answers true. In both cases the stored name
// stays.
TEST_F(EkzVideoTest, TheClipItselfRefusesEmptyNamesAndMakesNoObjects)
{
    // Creation by class id returns a plain object pointer. The static_cast checks nothing at run
    // time, so it relies on the id and the target type naming the same class.
    EkzAudio* lAudio =
        static_cast<EkzAudio*>(mManager->CreateNewObjectFromClassId(EkzAudio::ClassId, "sound"));
    ASSERT_NE(lAudio, nullptr);
    EkzMediaClip* lClip = lAudio;
    EXPECT_TRUE(lClip->SetFileName("a.wav"));
    EXPECT_FALSE(lClip->SetFileName(""));
    EXPECT_FALSE(lClip->SetRelativeFileName(nullptr));
    // Setting the name it already has still gives true: the result reports that the name was
    // accepted, not that something changed.
    EXPECT_TRUE(lClip->SetFileName("a.wav"));
    EXPECT_STREQ(lClip->GetFileName().Buffer(), "a.wav");
    EXPECT_STREQ(lClip->GetRelativeFileName().Buffer(), "");

    EXPECT_EQ(mManager->CreateNewObjectFromClassId(EkzMediaClip::ClassId, "abstract"), nullptr);
    // The cast gives the null pointer the object type, so this tests creation inside another
    // object, as with lAudio below, when that object is missing.
    EXPECT_EQ(EkzVideo::Create(static_cast<EkzObject*>(nullptr), "v"), nullptr);
    // Creating a video inside another object also connects it there as a source, without a
    // separate connect call.
    EkzVideo* lHeld = EkzVideo::Create(lAudio, "held");
    ASSERT_NE(lHeld, nullptr);
    EXPECT_TRUE(lAudio->RootProperty.IsConnectedSrcObject(lHeld));
}

namespace
{
// A binding table that carries the two URL properties a video fills.
class UrlTable : public EkzBindingTable
{
public:
    // Empty until the light and binding table test registers the class and stores the id here;
    // that test empties it again at its end.
    static inline EkzClassId ClassId;
    EkzClassId GetClassId() const override { return ClassId; }
    // Has the signature the registration expects, so its address can be passed there and the
    // manager can build a UrlTable from the class id.
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        return AllocateObject<UrlTable>(pManager, pName, pFrom);
    }
    EkzPropertyT<EkzString> Absolute;
    EkzPropertyT<EkzString> Relative;
    EkzPropertyT<EkzString> Other;

protected:
    // The constructor is protected; this lets the allocation code in EkzObject call it.
    friend class EkzObject;
    UrlTable(EkzManager& pManager, const char* pName) : EkzBindingTable(pManager, pName) {}
    // The base class goes first, so that its own properties are set up before the three added
    // here.
    void ConstructProperties(bool pForceSet) override
    {
        EkzBindingTable::ConstructProperties(pForceSet);
        // Library code cannot know the members of this test class, so it can reach these
        // properties by their names alone. Renaming one of the two URL properties would cut the
        // table off from the video.
        Absolute.StaticInit(this, "DescAbsoluteURL", EkzUrlDT, EkzString(""), pForceSet);
        Relative.StaticInit(this, "DescRelativeURL", EkzUrlDT, EkzString(""), pForceSet);
        // Same type and default as the two above, so only its name sets it apart. It shows that a
        // connection to some other URL property fills nothing.
        Other.StaticInit(this, "Other", EkzUrlDT, EkzString(""), pForceSet);
    }
};

// Returns a std::string so that EXPECT_EQ compares characters and not pointers. The text is copied
// out before lValue, which owns the buffer, goes out of scope.
std::string Text(const EkzProperty& pProperty)
{
    EkzString lValue;
    pProperty.Get(&lValue, eEkzString);
    return lValue.Buffer();
}

// The two names differ by the leading slash, so a receiver that swapped them would be caught. The
// object name "clip" matters too: a texture takes it as its media name.
EkzVideo* NamedVideo(EkzManager* pManager)
{
    EkzVideo* lVideo = EkzVideo::Create(pManager, "clip");
    lVideo->SetFileName("/media/clip.png");
    lVideo->SetRelativeFileName("media/clip.png");
    return lVideo;
}
} // namespace

TEST_F(EkzVideoTest, ANewVideoHasEveryPropertyAtItsDefaultAllStatic)
{
    EkzVideo* lVideo = EkzVideo::Create(mManager, "clip");
    ASSERT_NE(lVideo, nullptr);
    struct Expected
    {
        const char* mName;
        // Points at the library's type object; the loop dereferences it and compares the types by
        // value.
        const EkzDataType* mType;
    };
    const Expected lTable[] = {
        {"Path", &EkzXRefUrlDT},
        {"RelPath", &EkzXRefUrlDT},
        {"Color", &EkzColor3DT},
        {"ClipIn", &EkzTimeDT},
        {"ClipOut", &EkzTimeDT},
        {"Offset", &EkzTimeDT},
        {"PlaySpeed", &EkzDoubleDT},
        {"FreeRunning", &EkzBoolDT},
        {"Loop", &EkzBoolDT},
        {"Mute", &EkzBoolDT},
        {"AccessMode", &EkzEnumDT},
        {"ImageSequence", &EkzBoolDT},
        {"ImageSequenceOffset", &EkzIntDT},
        {"FrameRate", &EkzDoubleDT},
        {"LastFrame", &EkzIntDT},
        {"Width", &EkzIntDT},
        {"Height", &EkzIntDT},
        {"StartFrame", &EkzIntDT},
        {"StopFrame", &EkzIntDT},
        {"InterlaceMode", &EkzEnumDT},
    };
    for (const Expected& lRow : lTable)
    {
        const EkzProperty lProperty = lVideo->RootProperty.Find(lRow.mName);
        ASSERT_TRUE(lProperty.IsValid()) << lRow.mName;
        EXPECT_TRUE(lProperty.GetPropertyDataType() == *lRow.mType) << lRow.mName;
        EXPECT_TRUE(lProperty.GetFlag(EkzPropertyFlags::eStatic)) << lRow.mName;
        // Static and animatable are separate flags: all twenty properties must have the first and
        // lack the second.
        EXPECT_FALSE(lProperty.GetFlag(EkzPropertyFlags::eAnimatable)) << lRow.mName;
    }

    const EkzColor lColor = lVideo->GetColor();
    EXPECT_DOUBLE_EQ(lColor.mRed, 0.8);
    EXPECT_DOUBLE_EQ(lColor.mGreen, 0.8);
    EXPECT_DOUBLE_EQ(lColor.mBlue, 0.8);
    // The colour property has three components, so the alpha of 1.0 is not read from it.
    EXPECT_DOUBLE_EQ(lColor.mAlpha, 1.0);
    EXPECT_EQ(lVideo->GetClipIn(), EkzTime(0));
    EXPECT_EQ(lVideo->GetClipOut(), EkzTime(0));
    EXPECT_EQ(lVideo->GetOffset(), EkzTime(0));
    // Zero, not one.
    EXPECT_EQ(lVideo->GetPlaySpeed(), 0.0);
    EXPECT_FALSE(lVideo->GetFreeRunning());
    EXPECT_FALSE(lVideo->GetLoop());
    EXPECT_FALSE(lVideo->GetMute());
    EXPECT_EQ(lVideo->GetAccessMode(), EkzMediaClip::eDisk);
    EXPECT_TRUE(lVideo->GetOriginalFormat());
    EXPECT_STREQ(lVideo->GetOriginalFilename(), "");
    EXPECT_FALSE(lVideo->ImageTextureGetMipMap());
    EXPECT_EQ(lVideo->GetInterlaceMode(), EkzVideo::eNone);
    EXPECT_EQ(lVideo->GetFrameRate(), 0.0);
    EXPECT_EQ(lVideo->GetLastFrame(), 0);
    EXPECT_EQ(lVideo->GetWidth(), 0);
    EXPECT_EQ(lVideo->GetHeight(), 0);

    // Labels in the order of their values; 7 has none but is kept.
    EXPECT_EQ(lVideo->AccessMode.GetEnumCount(), 3);
    EXPECT_STREQ(lVideo->AccessMode.GetEnumValue(2), "DiskAsync");
    EXPECT_EQ(lVideo->InterlaceMode.GetEnumCount(), 7);
    EXPECT_STREQ(lVideo->InterlaceMode.GetEnumValue(6), "FullEvenOdd");
    // The seven labels cover 0 to 6, so this sets a value past the last label. It must come back
    // unchanged, not be limited to the labelled range.
    lVideo->SetInterlaceMode(EkzVideo::eFullOddEven);
    EXPECT_EQ(lVideo->GetInterlaceMode(), EkzVideo::eFullOddEven);

    // A second video finds the labels on the class and adds none.
    EkzVideo* lSecond = EkzVideo::Create(mManager, "second");
    EXPECT_EQ(lSecond->InterlaceMode.GetEnumCount(), 7);
    EXPECT_EQ(lSecond->AccessMode.GetEnumCount(), 3);
}

TEST_F(EkzVideoTest, SettersStoreTheirValuesAndTheColourDropsItsAlpha)
{
    EkzVideo* lVideo = EkzVideo::Create(mManager, "clip");
    // The alpha of 0.2 is there to be lost: red, green and blue return as given, while alpha reads
    // 1.0 again.
    lVideo->SetColor(EkzColor(0.1, 0.2, 0.3, 0.2));
    const EkzColor lColor = lVideo->GetColor();
    EXPECT_DOUBLE_EQ(lColor.mRed, 0.1);
    EXPECT_DOUBLE_EQ(lColor.mGreen, 0.2);
    EXPECT_DOUBLE_EQ(lColor.mBlue, 0.3);
    EXPECT_DOUBLE_EQ(lColor.mAlpha, 1.0);

    lVideo->SetClipIn(EkzTime(141120000));
    lVideo->SetClipOut(EkzTime(282240000));
    // A negative offset is valid and must not be raised to zero.
    lVideo->SetOffset(EkzTime(-5));
    lVideo->SetPlaySpeed(1.5);
    lVideo->SetFreeRunning(true);
    lVideo->SetLoop(true);
    lVideo->SetMute(true);
    lVideo->SetAccessMode(EkzMediaClip::eDiskAsync);
    lVideo->SetImageSequence(true);
    lVideo->SetImageSequenceOffset(12);
    lVideo->SetStartFrame(3);
    lVideo->SetStopFrame(9);
    lVideo->ImageTextureSetMipMap(true);
    // Reading starts after all the values are written, and the numbers differ from one another, so
    // a setter that wrote to another one's numeric property would show.
    EXPECT_EQ(lVideo->GetClipIn(), EkzTime(141120000));
    EXPECT_EQ(lVideo->GetClipOut(), EkzTime(282240000));
    EXPECT_EQ(lVideo->GetOffset(), EkzTime(-5));
    EXPECT_EQ(lVideo->GetPlaySpeed(), 1.5);
    EXPECT_TRUE(lVideo->GetFreeRunning());
    EXPECT_TRUE(lVideo->GetLoop());
    EXPECT_TRUE(lVideo->GetMute());
    EXPECT_EQ(lVideo->GetAccessMode(), EkzMediaClip::eDiskAsync);
    EXPECT_TRUE(lVideo->GetImageSequence());
    EXPECT_EQ(lVideo->GetImageSequenceOffset(), 12);
    EXPECT_EQ(lVideo->GetStartFrame(), 3);
    EXPECT_EQ(lVideo->GetStopFrame(), 9);
    EXPECT_TRUE(lVideo->ImageTextureGetMipMap());

    // Reset touches the reader's bookkeeping and the mip-map flag only.
    lVideo->SetOriginalFormat(false);
    // Format, file name and mip-map flag are all moved off their defaults before Reset; otherwise
    // the checks after it would pass even if it did nothing.
    lVideo->SetOriginalFilename("C:\\old\\clip.png");
    EXPECT_STREQ(lVideo->GetOriginalFilename(), "C:\\old\\clip.png");
    lVideo->Reset();
    EXPECT_TRUE(lVideo->GetOriginalFormat());
    EXPECT_STREQ(lVideo->GetOriginalFilename(), "");
    EXPECT_FALSE(lVideo->ImageTextureGetMipMap());
    // The loop flag and start frame set earlier are properties, and Reset must leave them as they
    // are.
    EXPECT_TRUE(lVideo->GetLoop());
    EXPECT_EQ(lVideo->GetStartFrame(), 3);

    EkzStringList lFlags = lVideo->GetTypeFlags();
    ASSERT_EQ(lFlags.GetCount(), 1);
    EXPECT_STREQ(lFlags.GetStringAt(0), "Clip");
    EXPECT_EQ(EkzMediaClip::Create(mManager, "abstract"), nullptr);
}

TEST_F(EkzVideoTest, CopyTakesPropertiesAndBookkeepingOnlyFromAnotherVideo)
{
    // Each value set here differs from the default of a new video, so finding it in lTo proves
    // that it was copied.
    EkzVideo* lFrom = EkzVideo::Create(mManager, "from");
    lFrom->SetLoop(true);
    lFrom->Width.Set(640);
    lFrom->SetOriginalFormat(false);
    lFrom->SetOriginalFilename("stored.png");
    lFrom->ImageTextureSetMipMap(true);
    EkzVideo* lTo = EkzVideo::Create(mManager, "to");
    // Comparing addresses shows that Copy returns the object it was called on, not the source.
    EXPECT_EQ(&lTo->Copy(*lFrom), lTo);
    EXPECT_TRUE(lTo->GetLoop());
    EXPECT_EQ(lTo->GetWidth(), 640);
    EXPECT_FALSE(lTo->GetOriginalFormat());
    EXPECT_STREQ(lTo->GetOriginalFilename(), "stored.png");
    EXPECT_TRUE(lTo->ImageTextureGetMipMap());

    // From an audio clip, or from itself: nothing changes.
    EkzAudio* lAudio =
        static_cast<EkzAudio*>(mManager->CreateNewObjectFromClassId(EkzAudio::ClassId, "sound"));
    // Mute exists on both kinds of clip. Setting it on the audio clip makes a partial copy of the
    // shared properties visible: lUntouched would then be muted.
    static_cast<EkzMediaClip*>(lAudio)->SetMute(true);
    EkzVideo* lUntouched = EkzVideo::Create(mManager, "untouched");
    EXPECT_EQ(&lUntouched->Copy(*lAudio), lUntouched);
    EXPECT_FALSE(lUntouched->GetMute());
    // A copy that cleared its target before reading the source would lose the width of 640 here.
    EXPECT_EQ(&lTo->Copy(*lTo), lTo);
    EXPECT_EQ(lTo->GetWidth(), 640);
}

TEST_F(EkzVideoTest, ConnectedFromTheTextureSideTheVideoHandsOverItsNames)
{
    EkzVideo* lVideo = NamedVideo(mManager);
    EkzFileTexture* lTexture = EkzFileTexture::Create(mManager, "texture");
    ASSERT_TRUE(lTexture->RootProperty.ConnectSrcObject(lVideo));
    EXPECT_STREQ(lTexture->GetFileName(), "/media/clip.png");
    EXPECT_STREQ(lTexture->GetRelativeFileName(), "media/clip.png");
    // The media name is the name of the video object, not a part of its file name.
    EXPECT_STREQ(lTexture->GetMediaName().Buffer(), "clip");

    // Connected from the video's own side, the texture is told nothing.
    EkzFileTexture* lOther = EkzFileTexture::Create(mManager, "other");
    // The link made here is of the same kind, with the video as source and the texture as
    // destination. What differs is the side that was asked to connect, and that decides whether
    // names are passed.
    ASSERT_TRUE(lVideo->RootProperty.ConnectDstObject(lOther));
    EXPECT_STREQ(lOther->GetFileName(), "");
    EXPECT_STREQ(lOther->GetMediaName().Buffer(), "");

    // Leaving keeps the names the texture has.
    ASSERT_TRUE(lTexture->RootProperty.DisconnectSrcObject(lVideo));
    EXPECT_STREQ(lTexture->GetFileName(), "/media/clip.png");
}

TEST_F(EkzVideoTest, ALightTakesTheFileNameAndABindingTableItsTwoUrls)
{
    EkzVideo* lVideo = NamedVideo(mManager);
    EkzLight* lLight =
        static_cast<EkzLight*>(mManager->CreateNewObjectFromClassId(EkzLight::ClassId, "light"));
    // A light has one place for a name, and it takes the absolute one.
    ASSERT_TRUE(lLight->RootProperty.ConnectSrcObject(lVideo));
    EXPECT_STREQ(lLight->FileName.Get().Buffer(), "/media/clip.png");
    // The same video feeds a texture too, which gets the name as well.
    EkzFileTexture* lTexture = EkzFileTexture::Create(mManager, "texture");
    ASSERT_TRUE(lTexture->RootProperty.ConnectSrcObject(lVideo));
    EXPECT_STREQ(lTexture->GetFileName(), "/media/clip.png");
    EXPECT_STREQ(lLight->FileName.Get().Buffer(), "/media/clip.png");

    // Registration has to come before the two creations below, which look the class up by this id.
    // Storing the id in the class also makes GetClassId answer with it.
    UrlTable::ClassId =
        mManager->Internal_RegisterEkzClass("UrlTable", EkzBindingTable::ClassId, &UrlTable::Allocate);
    UrlTable* lTable =
        static_cast<UrlTable*>(mManager->CreateNewObjectFromClassId(UrlTable::ClassId, "table"));
    UrlTable* lElsewhere =
        static_cast<UrlTable*>(mManager->CreateNewObjectFromClassId(UrlTable::ClassId, "elsewhere"));
    // Only the absolute URL property is the place that takes the names.
    ASSERT_TRUE(lElsewhere->Other.ConnectSrcObject(lVideo));
    // The connection to Other succeeds, yet both URLs stay empty.
    EXPECT_EQ(Text(lElsewhere->Absolute), "");
    EXPECT_EQ(Text(lElsewhere->Relative), "");
    ASSERT_TRUE(lTable->Absolute.ConnectSrcObject(lVideo));
    EXPECT_EQ(Text(lTable->Absolute), "/media/clip.png");
    EXPECT_EQ(Text(lTable->Relative), "media/clip.png");

    // A plain table without the two properties is left alone.
    EkzBindingTable* lPlain = static_cast<EkzBindingTable*>(
        mManager->CreateNewObjectFromClassId(EkzBindingTable::ClassId, "plain"));
    EXPECT_TRUE(lPlain->RootProperty.ConnectSrcObject(lVideo));
    // The id is still needed for this call, so it is emptied afterwards and not before.
    mManager->Internal_UnregisterEkzClass(UrlTable::ClassId);
    UrlTable::ClassId = EkzClassId();
}
