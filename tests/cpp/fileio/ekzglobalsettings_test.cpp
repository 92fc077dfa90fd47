/*
 * Checks the document-wide settings: axis system, units, color, camera, time modes, timeline and
 * time markers. The values sit in properties, and the tests compare the setters and getters with
 * what the properties hold, or write properties by name as a reader would. Markers are children of
 * the TimeMarker property, named by index and holding a text, while the object keeps a count that
 * is refreshed when markers are counted or added. Time mode and protocol fall back to process-wide
 * values, which the fixture sets again after each test. The last tests follow the values through
 * copies and clones.
 */
#include "ekzsdk/fileio/ekzglobalsettings.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Number of time ticks used as the unit in these tests. A new settings object is expected to end
// its timeline span at exactly this value, and a marker at two of them is stored as 282240000.
const EkzLongLong kSecond = 141120000;

// Gives each test its own manager and settings object, with helpers that reach the marker
// properties directly, past the methods under test.
class EkzGlobalSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        ASSERT_NE(mManager, nullptr);
        mSettings = EkzGlobalSettings::Create(mManager, "GlobalSettings");
        ASSERT_NE(mSettings, nullptr);
    }
    void TearDown() override
    {
        mManager->Destroy();
        // The mode and protocol are process-wide, so a value left by one test would change what
        // the next one reads for a default mode.
        EkzTime::SetGlobalTimeMode(EkzTime::eFrames30);
        EkzTime::SetGlobalTimeProtocol(EkzTime::eFrameCount);
    }

    // A child of "TimeMarker" made the way a reader makes it: by name, with a text.
    static void AddMarkerChild(EkzGlobalSettings* pSettings, const char* pName, const char* pText)
    {
        // Going through the property leaves the object's own marker count unchanged, so these
        // children are out of reach for GetTimeMarker until something counts them.
        EkzProperty lMarkers = pSettings->RootProperty.Find("TimeMarker");
        ASSERT_TRUE(lMarkers.IsValid());
        EkzProperty lChild = EkzProperty::Create(lMarkers, EkzStringDT, pName);
        ASSERT_TRUE(lChild.IsValid());
        // The value goes in by address with a separate type tag, so the object pointed to must be
        // of the type the tag names.
        const EkzString lText(pText);
        ASSERT_TRUE(lChild.Set(&lText, eEkzString));
    }
    // Returns the stored text unparsed, which lets a test check the written format apart from the
    // code that reads it back.
    static EkzString MarkerChildText(EkzGlobalSettings* pSettings, const char* pName)
    {
        EkzString lText;
        pSettings->RootProperty.Find("TimeMarker").Find(pName).Get(&lText, eEkzString);
        return lText;
    }
    // Walks the sibling chain instead of asking GetTimeMarkerCount, so children that are doubled,
    // left over or wrongly created show up even when the object's count looks right.
    static int MarkerChildCount(EkzGlobalSettings* pSettings)
    {
        int lCount = 0;
        const EkzProperty lMarkers = pSettings->RootProperty.Find("TimeMarker");
        for (EkzPropertyHandle lChild = lMarkers.GetPropertyHandle().GetChild(); lChild.Valid();
             lChild = lChild.GetSibling())
            ++lCount;
        return lCount;
    }
    static EkzGlobalSettings::TimeMarker Marker(const char* pName, EkzLongLong pTicks, bool pLoop)
    {
        EkzGlobalSettings::TimeMarker lMarker;
        lMarker.mName = pName;
        lMarker.mTime = EkzTime(pTicks);
        lMarker.mLoop = pLoop;
        return lMarker;
    }
    static void ExpectMarker(const EkzGlobalSettings::TimeMarker& pMarker, const char* pName,
                             EkzLongLong pTicks, bool pLoop)
    {
        EXPECT_STREQ(pMarker.mName.Buffer(), pName);
        EXPECT_EQ(pMarker.mTime.Get(), pTicks);
        EXPECT_EQ(pMarker.mLoop, pLoop);
    }
    // The value a failed or out-of-range read returns: empty name, tick 0, no loop.
    static void ExpectDefaultMarker(const EkzGlobalSettings::TimeMarker& pMarker)
    {
        ExpectMarker(pMarker, "", 0, false);
    }

    EkzManager* mManager = nullptr;
    EkzGlobalSettings* mSettings = nullptr;
};

TEST_F(EkzGlobalSettingsTest, NewObjectHoldsTheDefaults)
{
    EXPECT_EQ(mSettings->GetAxisSystem(), EkzAxisSystem::Kinestra);
    EXPECT_EQ(mSettings->GetOriginalUpAxis(), -1);
    EXPECT_EQ(mSettings->GetSystemUnit(), EkzSystemUnit::cm);
    EXPECT_EQ(mSettings->GetOriginalSystemUnit(), EkzSystemUnit::cm);
    EXPECT_EQ(mSettings->GetAmbientColor(), EkzColor(0.0, 0.0, 0.0, 1.0));
    EXPECT_STREQ(mSettings->GetDefaultCamera().Buffer(), "Producer Perspective");
    // The properties keep the default value itself; GetTimeMode and GetTimeProtocol resolve it
    // against the process-wide values set next.
    EXPECT_EQ(mSettings->TimeMode.Get(), EkzTime::eDefaultMode);
    EXPECT_EQ(mSettings->TimeProtocol.Get(), EkzTime::eDefaultProtocol);

    EkzTime::SetGlobalTimeMode(EkzTime::eFrames30);
    EkzTime::SetGlobalTimeProtocol(EkzTime::eDefaultProtocol);
    EXPECT_EQ(mSettings->GetTimeMode(), EkzTime::eFrames30);
    EXPECT_EQ(mSettings->GetTimeProtocol(), EkzTime::eFrameCount);
    EXPECT_EQ(mSettings->GetSnapOnFrameMode(), EkzGlobalSettings::eNoSnap);
    EXPECT_EQ(mSettings->GetCustomFrameRate(), -1.0);

    // The span starts with values other than the expected ones, so both ends must have been
    // written by the call.
    EkzTimeSpan lSpan(EkzTime(5), EkzTime(7));
    mSettings->GetTimelineDefaultTimeSpan(lSpan);
    EXPECT_EQ(lSpan.GetStart().Get(), 0);
    EXPECT_EQ(lSpan.GetStop().Get(), kSecond);

    EXPECT_EQ(mSettings->GetTimeMarkerCount(), 0);
    EXPECT_EQ(mSettings->GetCurrentTimeMarker(), -1);
}

TEST_F(EkzGlobalSettingsTest, PropertiesAreMadeInOrderWithTheirTypesAndFlags)
{
    struct Row
    {
        const char* mName;
        const EkzDataType* mType;
        bool mStatic;
    };
    // The order matters: the sibling chain is compared with this table position by position.
    // TimeMarker is the one compound and the one row without the static flag; the marker children
    // hang below it.
    const Row kRows[] = {
        {"UpAxis", &EkzIntDT, true},
        {"UpAxisSign", &EkzIntDT, true},
        {"FrontAxis", &EkzIntDT, true},
        {"FrontAxisSign", &EkzIntDT, true},
        {"CoordAxis", &EkzIntDT, true},
        {"CoordAxisSign", &EkzIntDT, true},
        {"OriginalUpAxis", &EkzIntDT, true},
        {"OriginalUpAxisSign", &EkzIntDT, true},
        {"UnitScaleFactor", &EkzDoubleDT, true},
        {"OriginalUnitScaleFactor", &EkzDoubleDT, true},
        {"AmbientColor", &EkzColor3DT, true},
        {"DefaultCamera", &EkzStringDT, true},
        {"TimeMode", &EkzEnumDT, true},
        {"TimeProtocol", &EkzEnumDT, true},
        {"SnapOnFrameMode", &EkzEnumDT, true},
        {"TimeSpanStart", &EkzTimeDT, true},
        {"TimeSpanStop", &EkzTimeDT, true},
        {"CustomFrameRate", &EkzDoubleDT, true},
        {"TimeMarker", &EkzCompoundDT, false},
        {"CurrentTimeMarker", &EkzIntDT, true},
    };
    std::vector<std::string> lNames;
    for (EkzPropertyHandle lChild = mSettings->RootProperty.GetPropertyHandle().GetChild(); lChild.Valid();
         lChild = lChild.GetSibling())
        lNames.push_back(lChild.GetName());
    ASSERT_EQ(lNames.size(), sizeof(kRows) / sizeof(kRows[0]));
    for (size_t i = 0; i < lNames.size(); ++i)
    {
        SCOPED_TRACE(kRows[i].mName);
        EXPECT_EQ(lNames[i], kRows[i].mName);
        const EkzProperty lProperty = mSettings->RootProperty.Find(kRows[i].mName);
        EXPECT_TRUE(lProperty.GetPropertyDataType() == *kRows[i].mType)
            << lProperty.GetPropertyDataType().GetName();
        EXPECT_EQ(lProperty.GetFlag(EkzPropertyFlags::eStatic), kRows[i].mStatic);
        EXPECT_STREQ(lProperty.GetLabel(false).Buffer(), "");
    }

    // The labels sit at the positions of their values.
    ASSERT_EQ(mSettings->TimeMode.GetEnumCount(), 19);
    EXPECT_STREQ(mSettings->TimeMode.GetEnumValue(EkzTime::eDefaultMode), "Default");
    EXPECT_STREQ(mSettings->TimeMode.GetEnumValue(EkzTime::eFrames30Drop), "Frames30_DROP");
    EXPECT_STREQ(mSettings->TimeMode.GetEnumValue(EkzTime::eCustom), "Custom");
    EXPECT_STREQ(mSettings->TimeMode.GetEnumValue(EkzTime::eFrames59dot94), "Frames5994");
    EXPECT_STREQ(mSettings->TimeMode.GetEnumValue(18), "TimeModeCount");
    ASSERT_EQ(mSettings->TimeProtocol.GetEnumCount(), 3);
    EXPECT_STREQ(mSettings->TimeProtocol.GetEnumValue(EkzTime::eFrameCount), "FrameCount");
    ASSERT_EQ(mSettings->SnapOnFrameMode.GetEnumCount(), 4);
    EXPECT_STREQ(mSettings->SnapOnFrameMode.GetEnumValue(EkzGlobalSettings::eSnapAndPlayOnFrame),
                 "SnapAndPlayOnFrame");

    // A second instance finds the class's properties and labels without adding any.
    EkzGlobalSettings* lSecond = EkzGlobalSettings::Create(mManager, "second");
    EXPECT_EQ(lSecond->GetFlatPropertyCount(), mSettings->GetFlatPropertyCount());
    // Adding the labels again for each instance would give 38 here.
    EXPECT_EQ(lSecond->TimeMode.GetEnumCount(), 19);
}

TEST_F(EkzGlobalSettingsTest, ClassIsRegisteredUnderItsFileTypeName)
{
    EXPECT_STREQ(EkzGlobalSettings::ClassId.GetName(), "EkzGlobalSettings");
    EXPECT_TRUE(EkzGlobalSettings::ClassId.GetParent() == EkzObject::ClassId);
    EXPECT_STREQ(EkzGlobalSettings::ClassId.GetEkzFileTypeName(), "GlobalSettings");
    EXPECT_TRUE(mSettings->GetClassId() == EkzGlobalSettings::ClassId);

    // The casts choose between the manager and the object overload, which a bare nullptr would
    // leave ambiguous. Either way a null parent gives null.
    EXPECT_EQ(EkzGlobalSettings::Create(static_cast<EkzManager*>(nullptr), "x"), nullptr);
    EXPECT_EQ(EkzGlobalSettings::Create(static_cast<EkzObject*>(nullptr), "x"), nullptr);
    EkzObject* lContainer = EkzObject::Create(mManager, "container");
    EkzGlobalSettings* lInside = EkzGlobalSettings::Create(lContainer, "inside");
    ASSERT_NE(lInside, nullptr);
    EXPECT_TRUE(lContainer->RootProperty.IsConnectedSrcObject(lInside));
}

TEST_F(EkzGlobalSettingsTest, SceneHoldsSettingsWithTheDefaults)
{
    EkzScene* lScene =
        static_cast<EkzScene*>(mManager->CreateNewObjectFromClassId(EkzScene::ClassId, "scene"));
    ASSERT_NE(lScene, nullptr);
    // No settings were created by hand here: the scene brings its own, with the same axis system
    // and marker selection as a free-standing object.
    EkzGlobalSettings& lSettings = lScene->GetGlobalSettings();
    EXPECT_STREQ(lSettings.GetName(), "GlobalSettings");
    EXPECT_EQ(lSettings.GetAxisSystem(), EkzAxisSystem::Kinestra);
    EXPECT_EQ(lSettings.GetCurrentTimeMarker(), -1);
}

TEST_F(EkzGlobalSettingsTest, EveryPresetGoesThroughTheSixAxisProperties)
{
    // An axis system is stored as three pairs of index and sign. Each preset must survive the
    // split into properties and the rebuild by GetAxisSystem.
    const EkzAxisSystem* const kPresets[] = {
        &EkzAxisSystem::TuvoZUp, &EkzAxisSystem::TuvoYUp, &EkzAxisSystem::Gantrix,  &EkzAxisSystem::Kinestra,
        &EkzAxisSystem::OpenGL,  &EkzAxisSystem::DirectX, &EkzAxisSystem::Lightwave};
    for (const EkzAxisSystem* lPreset : kPresets)
    {
        mSettings->SetAxisSystem(*lPreset);
        EXPECT_EQ(mSettings->UpAxis.Get(), lPreset->mUpAxis.mAxisIndex);
        EXPECT_EQ(mSettings->UpAxisSign.Get(), lPreset->mUpAxis.mSign);
        EXPECT_EQ(mSettings->FrontAxis.Get(), lPreset->mFrontAxis.mAxisIndex);
        EXPECT_EQ(mSettings->FrontAxisSign.Get(), lPreset->mFrontAxis.mSign);
        EXPECT_EQ(mSettings->CoordAxis.Get(), lPreset->mCoordAxis.mAxisIndex);
        EXPECT_EQ(mSettings->CoordAxisSign.Get(), lPreset->mCoordAxis.mSign);
        EXPECT_EQ(mSettings->GetAxisSystem(), *lPreset);
    }
}

TEST_F(EkzGlobalSettingsTest, AxisPropertiesSetByNameAreReadWithOutOfRangeValuesMended)
{
    struct Row
    {
        int mIndex;
        int mSign;
        int mExpectedIndex;
        int mExpectedSign;
    };
    // An index outside 0 to 2 reads as 0. The sign is judged only as negative or not: -3 gives -1,
    // while 7 and 0 give 1. INT32_MIN has no positive counterpart in an int, so it would catch a
    // sign worked out by negation.
    const Row kRows[] = {{5, -3, 0, -1}, {-1, 0, 0, 1}, {2, 7, 2, 1}, {3, -1, 0, -1}, {1, INT32_MIN, 1, -1}};
    for (const Row& lRow : kRows)
    {
        SCOPED_TRACE(lRow.mIndex);
        // Writing by name passes by SetAxisSystem, so the mending seen here happens in
        // GetAxisSystem.
        EkzProperty lUp = mSettings->RootProperty.Find("UpAxis");
        EkzProperty lUpSign = mSettings->RootProperty.Find("UpAxisSign");
        ASSERT_TRUE(lUp.Set(&lRow.mIndex, eEkzInt));
        ASSERT_TRUE(lUpSign.Set(&lRow.mSign, eEkzInt));
        const EkzAxisSystem lRead = mSettings->GetAxisSystem();
        EXPECT_EQ(lRead.mUpAxis.mAxisIndex, lRow.mExpectedIndex);
        EXPECT_EQ(lRead.mUpAxis.mSign, lRow.mExpectedSign);
        // The other entries keep the defaults.
        EXPECT_EQ(lRead.mFrontAxis.mAxisIndex, 2);
        EXPECT_EQ(lRead.mCoordAxis.mAxisIndex, 0);
    }

    // Nothing makes the indices distinct.
    mSettings->FrontAxis.Set(0);
    // Each index is in range on its own, so a system with three equal axes comes back as stored.
    mSettings->CoordAxis.Set(0);
    mSettings->UpAxis.Set(0);
    const EkzAxisSystem lSame = mSettings->GetAxisSystem();
    EXPECT_EQ(lSame.mUpAxis.mAxisIndex, 0);
    EXPECT_EQ(lSame.mFrontAxis.mAxisIndex, 0);
    EXPECT_EQ(lSame.mCoordAxis.mAxisIndex, 0);
}

TEST_F(EkzGlobalSettingsTest, OriginalUpAxisReadsMinusOneOutsideTheAxes)
{
    mSettings->SetOriginalUpAxis(EkzAxisSystem::TuvoZUp);
    EXPECT_EQ(mSettings->GetOriginalUpAxis(), 2);
    EXPECT_EQ(mSettings->OriginalUpAxisSign.Get(), 1);

    // A negated up vector points down the axis. The index and sign are stored apart, so the getter
    // still answers 0 and only the sign property tells the direction.
    const EkzAxisSystem lDown(static_cast<EkzAxisSystem::EUpVector>(-EkzAxisSystem::eXAxis),
                              EkzAxisSystem::eParityEven, EkzAxisSystem::eRightHanded);
    mSettings->SetOriginalUpAxis(lDown);
    EXPECT_EQ(mSettings->GetOriginalUpAxis(), 0);
    EXPECT_EQ(mSettings->OriginalUpAxisSign.Get(), -1);

    for (int lValue : {3, -2, 100})
    {
        // Unlike GetAxisSystem, which turns a bad index into 0, this getter answers -1, so a
        // caller can tell that the stored value is not an axis.
        mSettings->OriginalUpAxis.Set(lValue);
        EXPECT_EQ(mSettings->GetOriginalUpAxis(), -1) << lValue;
    }
}

TEST_F(EkzGlobalSettingsTest, UnitsKeepTheScaleFactorOnly)
{
    // The multiplier has no property of its own: the 3.0 given here is lost and reads back as 1.0.
    // For the same reason a unit of 100.0 with multiplier 0.5 compares equal to EkzSystemUnit::m
    // below.
    mSettings->SetSystemUnit(EkzSystemUnit(2.54, 3.0));
    mSettings->SetOriginalSystemUnit(EkzSystemUnit(100.0, 0.5));
    EXPECT_EQ(mSettings->UnitScaleFactor.Get(), 2.54);
    EXPECT_EQ(mSettings->OriginalUnitScaleFactor.Get(), 100.0);
    EXPECT_EQ(mSettings->GetSystemUnit().GetScaleFactor(), 2.54);
    EXPECT_EQ(mSettings->GetSystemUnit().GetMultiplier(), 1.0);
    EXPECT_EQ(mSettings->GetOriginalSystemUnit(), EkzSystemUnit::m);
}

TEST_F(EkzGlobalSettingsTest, AmbientColorDropsTheAlphaAndCameraRefusesOnlyNull)
{
    // The property holds three doubles, so the alpha of 0.125 is dropped and the getter fills in
    // 1.0.
    mSettings->SetAmbientColor(EkzColor(0.25, 0.5, 0.75, 0.125));
    const EkzDouble3 lStored = mSettings->AmbientColor.Get();
    EXPECT_EQ(lStored[0], 0.25);
    EXPECT_EQ(lStored[1], 0.5);
    EXPECT_EQ(lStored[2], 0.75);
    const EkzColor lColor = mSettings->GetAmbientColor();
    EXPECT_EQ(lColor.mRed, 0.25);
    EXPECT_EQ(lColor.mBlue, 0.75);
    EXPECT_EQ(lColor.mAlpha, 1.0);

    EXPECT_TRUE(mSettings->SetDefaultCamera("Producer Top"));
    // A refused null leaves the earlier name in place, while an empty string is accepted and
    // replaces it.
    EXPECT_FALSE(mSettings->SetDefaultCamera(nullptr));
    EXPECT_STREQ(mSettings->GetDefaultCamera().Buffer(), "Producer Top");
    EXPECT_TRUE(mSettings->SetDefaultCamera(""));
    EXPECT_STREQ(mSettings->GetDefaultCamera().Buffer(), "");
}

TEST_F(EkzGlobalSettingsTest, TimeModeAndProtocolResolveTheDefaults)
{
    struct ModeRow
    {
        EkzTime::EMode mStored;
        EkzTime::EMode mGlobal;
        EkzTime::EMode mExpected;
    };
    // Three steps decide the mode: a stored value other than the default wins; a stored default
    // takes the process-wide mode; if that is a default too, the result is eFrames30. A stored
    // ePAL thus stays ePAL under a global eFrames24.
    const ModeRow kModes[] = {
        {EkzTime::eDefaultMode, EkzTime::eFrames24, EkzTime::eFrames24},
        {EkzTime::eDefaultMode, EkzTime::eDefaultMode, EkzTime::eFrames30},
        {EkzTime::ePAL, EkzTime::eFrames24, EkzTime::ePAL},
        {EkzTime::eCustom, EkzTime::eDefaultMode, EkzTime::eCustom},
    };
    for (const ModeRow& lRow : kModes)
    {
        EkzTime::SetGlobalTimeMode(lRow.mGlobal);
        ASSERT_EQ(EkzTime::GetGlobalTimeMode(), lRow.mGlobal);
        mSettings->SetTimeMode(lRow.mStored);
        // The property holds exactly what was set: resolving is done by the getter, not by the
        // setter.
        EXPECT_EQ(mSettings->TimeMode.Get(), lRow.mStored);
        EXPECT_EQ(mSettings->GetTimeMode(), lRow.mExpected) << lRow.mStored << " " << lRow.mGlobal;
    }

    struct ProtocolRow
    {
        EkzTime::EProtocol mStored;
        EkzTime::EProtocol mGlobal;
        EkzTime::EProtocol mExpected;
    };
    // The protocol follows the same three steps, with eFrameCount as the last resort.
    const ProtocolRow kProtocols[] = {
        {EkzTime::eDefaultProtocol, EkzTime::eSMPTE, EkzTime::eSMPTE},
        {EkzTime::eDefaultProtocol, EkzTime::eDefaultProtocol, EkzTime::eFrameCount},
        {EkzTime::eSMPTE, EkzTime::eFrameCount, EkzTime::eSMPTE},
    };
    for (const ProtocolRow& lRow : kProtocols)
    {
        EkzTime::SetGlobalTimeProtocol(lRow.mGlobal);
        mSettings->SetTimeProtocol(lRow.mStored);
        EXPECT_EQ(mSettings->TimeProtocol.Get(), lRow.mStored);
        EXPECT_EQ(mSettings->GetTimeProtocol(), lRow.mExpected) << lRow.mStored << " " << lRow.mGlobal;
    }

    mSettings->SetSnapOnFrameMode(EkzGlobalSettings::ePlayOnFrame);
    EXPECT_EQ(mSettings->GetSnapOnFrameMode(), EkzGlobalSettings::ePlayOnFrame);
}

TEST_F(EkzGlobalSettingsTest, CustomFrameRateIsReadOnlyInCustomMode)
{
    // The setter stores the rate although the mode is not custom yet; only the getter looks at the
    // mode. With 12.5 stored, eFrames24 reads -1 and switching to eCustom brings the 12.5 back.
    mSettings->SetCustomFrameRate(12.5);
    EXPECT_EQ(mSettings->CustomFrameRate.Get(), 12.5);
    mSettings->SetTimeMode(EkzTime::eFrames24);
    EXPECT_EQ(mSettings->GetCustomFrameRate(), -1.0);
    mSettings->SetTimeMode(EkzTime::eCustom);
    EXPECT_EQ(mSettings->GetCustomFrameRate(), 12.5);

    // A default mode counts as custom when the process-wide mode is.
    mSettings->SetTimeMode(EkzTime::eDefaultMode);
    EkzTime::SetGlobalTimeMode(EkzTime::eCustom, 12.5);
    EXPECT_EQ(mSettings->GetCustomFrameRate(), 12.5);

    // No check on the rate itself.
    mSettings->SetCustomFrameRate(-7.0);
    EXPECT_EQ(mSettings->GetCustomFrameRate(), -7.0);
}

TEST_F(EkzGlobalSettingsTest, TimelineSpanKeepsBothEndsExactly)
{
    // The span is stored as two plain times: a start after the stop, as in 5 to -5, is not
    // swapped, and the extreme values are not clamped.
    const EkzTimeSpan kSpans[] = {
        EkzTimeSpan(EkzTime(-kSecond), EkzTime(3 * kSecond)),
        EkzTimeSpan(EkzTime(5), EkzTime(-5)),
        EkzTimeSpan(EkzTime(INT64_MIN), EKZSDK_TIME_INFINITE),
    };
    for (const EkzTimeSpan& lSpan : kSpans)
    {
        mSettings->SetTimelineDefaultTimeSpan(lSpan);
        EkzTimeSpan lRead;
        mSettings->GetTimelineDefaultTimeSpan(lRead);
        EXPECT_EQ(lRead, lSpan);
    }
}

TEST_F(EkzGlobalSettingsTest, MarkersAreStoredAsTextAndReadBack)
{
    EkzStatus lStatus;
    mSettings->AddTimeMarker(Marker("Start", 2 * kSecond, true), &lStatus);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);
    // The separator is allowed in a name because the text is split from the right: the last two
    // bars mark off ticks and loop, and the rest is the name.
    mSettings->AddTimeMarker(Marker("a|b", 1, true));
    mSettings->AddTimeMarker(Marker("", -kSecond, false));
    // Beyond 2^53 ticks a double would round the count.
    const EkzLongLong lLarge = (static_cast<EkzLongLong>(1) << 53) + 1;
    // The count here is 9007199254740993, which a double would turn into 9007199254740992, so
    // whole ticks must not be read through one.
    mSettings->AddTimeMarker(Marker("late", lLarge, false));
    mSettings->AddTimeMarker(Marker("last", INT64_MAX, true));

    ASSERT_EQ(mSettings->GetTimeMarkerCount(), 5);
    // A marker's text is its name, its ticks and 1 or 0 for the loop, joined by bars.
    EXPECT_STREQ(MarkerChildText(mSettings, "0").Buffer(), "Start|282240000|1");
    EXPECT_STREQ(MarkerChildText(mSettings, "2").Buffer(), "|-141120000|0");
    EXPECT_EQ(mSettings->RootProperty.Find("TimeMarker").Find("0").GetPropertyDataType().GetType(),
              eEkzString);

    ExpectMarker(mSettings->GetTimeMarker(0, &lStatus), "Start", 2 * kSecond, true);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);
    ExpectMarker(mSettings->GetTimeMarker(1), "a|b", 1, true);
    ExpectMarker(mSettings->GetTimeMarker(2), "", -kSecond, false);
    ExpectMarker(mSettings->GetTimeMarker(3), "late", lLarge, false);
    ExpectMarker(mSettings->GetTimeMarker(4), "last", INT64_MAX, true);

    // Replacing rewrites the text of the child with that index, so the order and the count stay.
    mSettings->ReplaceTimeMarker(1, Marker("middle", 42, false), &lStatus);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);
    ExpectMarker(mSettings->GetTimeMarker(1), "middle", 42, false);
    EXPECT_EQ(mSettings->GetTimeMarkerCount(), 5);
}

TEST_F(EkzGlobalSettingsTest, MarkerIndexAndStatusRules)
{
    EkzStatus lStatus;
    ExpectDefaultMarker(mSettings->GetTimeMarker(0, &lStatus));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eIndexOutOfRange);

    mSettings->AddTimeMarker(Marker("one", 1, false));
    // With one marker, index 1 equals the count and is already out of range.
    for (int lIndex : {-1, 1, INT32_MAX})
    {
        ExpectDefaultMarker(mSettings->GetTimeMarker(lIndex, &lStatus));
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eIndexOutOfRange) << lIndex;
    }

    // Reading clears a given status; writing leaves an earlier error in place.
    lStatus.SetCode(EkzStatus::eFailure);
    mSettings->GetTimeMarker(0, &lStatus);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);
    // A write that succeeds does not touch the status, so the old error survives a good replace. A
    // caller must clear the status before a write to learn anything from it.
    lStatus.SetCode(EkzStatus::eInvalidParameter);
    mSettings->ReplaceTimeMarker(0, Marker("uno", 1, true), &lStatus);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eInvalidParameter);
    ExpectMarker(mSettings->GetTimeMarker(0), "uno", 1, true);

    for (int lIndex : {-1, 1})
    {
        lStatus.Clear();
        mSettings->ReplaceTimeMarker(lIndex, Marker("x", 9, false), &lStatus);
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eIndexOutOfRange) << lIndex;
    }
    EXPECT_EQ(mSettings->GetTimeMarkerCount(), 1);
    EXPECT_EQ(MarkerChildCount(mSettings), 1);
    // Without a status the same failures are silent.
    mSettings->ReplaceTimeMarker(5, Marker("x", 9, false));
    ExpectDefaultMarker(mSettings->GetTimeMarker(5));
}

TEST_F(EkzGlobalSettingsTest, MarkerTextsAreParsedLikeTheCLibrary)
{
    struct Row
    {
        const char* mText;
        EkzStatus::EStatusCode mCode;
        const char* mName;
        EkzLongLong mTicks;
        bool mLoop;
    };
    // Ticks are read as a leading number and cut toward zero: 12.9 gives 12, -3.7 gives -3, 1e3
    // gives 1000, and text after the number is ignored. Loop is true only for a leading integer
    // equal to 1, so 01 and 1x count while 2, -1 and yes do not. Fewer than two bars is a failure;
    // empty ticks pass as 0 when there is a name, but a text with neither fails.
    const Row kRows[] = {
        {"only|one", EkzStatus::eFailure, "", 0, false},
        {"abc", EkzStatus::eFailure, "", 0, false},
        {"||1", EkzStatus::eFailure, "", 0, false},
        {"", EkzStatus::eFailure, "", 0, false},
        {"x||1", EkzStatus::eSuccess, "x", 0, true},
        {"n| 12.9 | 01", EkzStatus::eSuccess, "n", 12, true},
        {"n|-3.7|2", EkzStatus::eSuccess, "n", -3, false},
        {"n|1e3|1x", EkzStatus::eSuccess, "n", 1000, true},
        {"n|0x10|-1", EkzStatus::eSuccess, "n", 16, false},
        {"n|12abc|yes", EkzStatus::eSuccess, "n", 12, false},
        {"a|b|c|5|1", EkzStatus::eSuccess, "a|b|c", 5, true},
        // Out of the tick range: held at the ends rather than converted without a meaning.
        {"n|1e300|0", EkzStatus::eSuccess, "n", INT64_MAX, false},
        {"n|-1e300|0", EkzStatus::eSuccess, "n", INT64_MIN, false},
        {"n|99999999999999999999|0", EkzStatus::eSuccess, "n", INT64_MAX, false},
        {"n|nan|0", EkzStatus::eSuccess, "n", 0, false},
    };
    const int lCount = static_cast<int>(sizeof(kRows) / sizeof(kRows[0]));
    // Children are named by position, since GetTimeMarker finds a marker by its index as a name.
    for (int i = 0; i < lCount; ++i)
        AddMarkerChild(mSettings, std::to_string(i).c_str(), kRows[i].mText);
    // This call also brings the object's count up to date; without it the reads below would be out
    // of range.
    ASSERT_EQ(mSettings->GetTimeMarkerCount(), lCount);
    for (int i = 0; i < lCount; ++i)
    {
        SCOPED_TRACE(kRows[i].mText);
        EkzStatus lStatus;
        const EkzGlobalSettings::TimeMarker lMarker = mSettings->GetTimeMarker(i, &lStatus);
        EXPECT_EQ(lStatus.GetCode(), kRows[i].mCode);
        ExpectMarker(lMarker, kRows[i].mName, kRows[i].mTicks, kRows[i].mLoop);
    }
}

TEST_F(EkzGlobalSettingsTest, MarkersMadeByAReaderAreSeenOnceCounted)
{
    AddMarkerChild(mSettings, "0", "zero|10|0");
    AddMarkerChild(mSettings, "1", "one|20|1");
    AddMarkerChild(mSettings, "2", "two|30|0");

    // The cache has not counted them yet.
    EkzStatus lStatus;
    ExpectDefaultMarker(mSettings->GetTimeMarker(0, &lStatus));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eIndexOutOfRange);
    ASSERT_EQ(mSettings->GetTimeMarkerCount(), 3);
    ExpectMarker(mSettings->GetTimeMarker(0, &lStatus), "zero", 10, false);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);

    // The new marker takes the count as its name, here 3, so the reader's 0 to 2 are not
    // overwritten.
    mSettings->AddTimeMarker(Marker("three", 40, true), &lStatus);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);
    EXPECT_EQ(mSettings->GetTimeMarkerCount(), 4);
    EXPECT_STREQ(MarkerChildText(mSettings, "0").Buffer(), "zero|10|0");
    EXPECT_STREQ(MarkerChildText(mSettings, "1").Buffer(), "one|20|1");
    EXPECT_STREQ(MarkerChildText(mSettings, "2").Buffer(), "two|30|0");
    EXPECT_STREQ(MarkerChildText(mSettings, "3").Buffer(), "three|40|1");
}

TEST_F(EkzGlobalSettingsTest, AppendingBeforeAnyCountStartsAfterTheReadersMarkers)
{
    AddMarkerChild(mSettings, "0", "zero|10|0");
    AddMarkerChild(mSettings, "1", "one|20|1");
    // The add has to count the children itself first. Starting from a count of 0, it would pick
    // the name 0, which is taken.
    mSettings->AddTimeMarker(Marker("two", 30, false));
    EXPECT_EQ(mSettings->GetTimeMarkerCount(), 3);
    EXPECT_STREQ(MarkerChildText(mSettings, "0").Buffer(), "zero|10|0");
    ExpectMarker(mSettings->GetTimeMarker(2), "two", 30, false);
}

TEST_F(EkzGlobalSettingsTest, MarkerChildrenWithAGapNeitherReadNorGetOverwritten)
{
    // Two children, counted as two, but numbered 0 and 2.
    AddMarkerChild(mSettings, "0", "zero|10|0");
    AddMarkerChild(mSettings, "2", "two|30|0");
    ASSERT_EQ(mSettings->GetTimeMarkerCount(), 2);

    EkzStatus lStatus;
    // Index 1 is below the count of 2, so this is no range error: the child named 1 is missing,
    // and that is reported as a failure.
    ExpectDefaultMarker(mSettings->GetTimeMarker(1, &lStatus));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);

    // The next index is taken: the marker there is kept and the append is refused.
    mSettings->AddTimeMarker(Marker("new", 50, true), &lStatus);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
    EXPECT_STREQ(MarkerChildText(mSettings, "2").Buffer(), "two|30|0");
    EXPECT_EQ(mSettings->GetTimeMarkerCount(), 2);
    EXPECT_EQ(MarkerChildCount(mSettings), 2);

    // Replacing the missing one fails too, and creates nothing.
    lStatus.Clear();
    mSettings->ReplaceTimeMarker(1, Marker("new", 50, true), &lStatus);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
    EXPECT_EQ(MarkerChildCount(mSettings), 2);
}

TEST_F(EkzGlobalSettingsTest, CurrentMarkerMustBeAMarkerOrMinusOne)
{
    EkzStatus lStatus;
    EXPECT_FALSE(mSettings->SetCurrentTimeMarker(0, &lStatus));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eIndexOutOfRange);
    // Selecting -1 means no current marker and works with an empty list. It also clears the range
    // error left by the call before, unlike the marker writes.
    EXPECT_TRUE(mSettings->SetCurrentTimeMarker(-1, &lStatus));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);

    for (int i = 0; i < 3; ++i)
        mSettings->AddTimeMarker(Marker("m", i, false));
    EXPECT_TRUE(mSettings->SetCurrentTimeMarker(2, &lStatus));
    EXPECT_EQ(mSettings->GetCurrentTimeMarker(), 2);
    // With three markers the choices are -1 to 2. A refused index leaves the selection of 2 as it
    // was.
    for (int lIndex : {3, -2, INT32_MIN})
    {
        EXPECT_FALSE(mSettings->SetCurrentTimeMarker(lIndex, &lStatus)) << lIndex;
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eIndexOutOfRange);
    }
    EXPECT_EQ(mSettings->GetCurrentTimeMarker(), 2);
    EXPECT_FALSE(mSettings->SetCurrentTimeMarker(7));

    // The selection counts markers a reader made.
    EkzGlobalSettings* lRead = EkzGlobalSettings::Create(mManager, "read");
    AddMarkerChild(lRead, "0", "zero|10|0");
    // Nothing asked for the marker count on this object before, so the setter must count the
    // children itself to accept index 0.
    EXPECT_TRUE(lRead->SetCurrentTimeMarker(0));
}

TEST_F(EkzGlobalSettingsTest, RemovingAllMarkersStartsAgainAtZero)
{
    for (int i = 0; i < 3; ++i)
        mSettings->AddTimeMarker(Marker("m", i, false));
    mSettings->SetCurrentTimeMarker(1);
    mSettings->RemoveAllTimeMarkers();
    EXPECT_EQ(mSettings->GetTimeMarkerCount(), 0);
    EXPECT_EQ(MarkerChildCount(mSettings), 0);
    EXPECT_EQ(mSettings->GetCurrentTimeMarker(), -1);

    // The name starts again at 0, so the count must have been reset along with the children.
    mSettings->AddTimeMarker(Marker("again", 5, true));
    EXPECT_EQ(mSettings->GetTimeMarkerCount(), 1);
    EXPECT_STREQ(MarkerChildText(mSettings, "0").Buffer(), "again|5|1");
}

TEST_F(EkzGlobalSettingsTest, CopyTakesModeRateMarkersAndCurrentMarker)
{
    mSettings->SetTimeMode(EkzTime::eCustom);
    mSettings->SetCustomFrameRate(12.5);
    mSettings->SetAxisSystem(EkzAxisSystem::DirectX);
    mSettings->SetAmbientColor(EkzColor(0.1, 0.2, 0.3));
    mSettings->SetDefaultCamera("Producer Front");
    mSettings->SetTimelineDefaultTimeSpan(EkzTimeSpan(EkzTime(7), EkzTime(9)));
    mSettings->SetSystemUnit(EkzSystemUnit::m);
    for (int i = 0; i < 3; ++i)
        mSettings->AddTimeMarker(Marker(("m" + std::to_string(i)).c_str(), 10 * i, i == 1));
    mSettings->SetCurrentTimeMarker(2);

    EkzGlobalSettings* lCopy = EkzGlobalSettings::Create(mManager, "copy");
    // The target gets more markers than the source, so leftovers would show: appending would give
    // eight, and overwriting only the first three would leave five.
    for (int i = 0; i < 5; ++i)
        lCopy->AddTimeMarker(Marker("old", i, false));
    EXPECT_EQ(&lCopy->Copy(*mSettings), lCopy);

    EXPECT_EQ(lCopy->GetTimeMode(), EkzTime::eCustom);
    EXPECT_EQ(lCopy->GetCustomFrameRate(), 12.5);
    EXPECT_EQ(lCopy->GetAxisSystem(), EkzAxisSystem::DirectX);
    EXPECT_EQ(lCopy->GetAmbientColor(), EkzColor(0.1, 0.2, 0.3));
    EXPECT_STREQ(lCopy->GetDefaultCamera().Buffer(), "Producer Front");
    EkzTimeSpan lSpan;
    lCopy->GetTimelineDefaultTimeSpan(lSpan);
    EXPECT_EQ(lSpan, EkzTimeSpan(EkzTime(7), EkzTime(9)));
    EXPECT_EQ(lCopy->GetSystemUnit(), EkzSystemUnit::m);
    ASSERT_EQ(lCopy->GetTimeMarkerCount(), 3);
    // Both the object's count and the actual children are checked, since either one alone could be
    // out of step.
    EXPECT_EQ(MarkerChildCount(lCopy), 3);
    for (int i = 0; i < 3; ++i)
        ExpectMarker(lCopy->GetTimeMarker(i), ("m" + std::to_string(i)).c_str(), 10 * i, i == 1);
    EXPECT_EQ(lCopy->GetCurrentTimeMarker(), 2);
    // The source is left as it was.
    EXPECT_EQ(mSettings->GetTimeMarkerCount(), 3);
    EXPECT_EQ(MarkerChildCount(mSettings), 3);
}

TEST_F(EkzGlobalSettingsTest, CopyResolvesTheDefaultModeAndDropsAnUnusedRate)
{
    EkzTime::SetGlobalTimeMode(EkzTime::eFrames24);
    // The source's mode is still the default, which reads as eFrames24, so its rate reads as -1.
    // The copy takes these resolved values: it stores eFrames24 rather than the default, and the
    // 12.5 does not come along.
    mSettings->SetCustomFrameRate(12.5);
    EkzGlobalSettings* lCopy = EkzGlobalSettings::Create(mManager, "copy");
    lCopy->Copy(*mSettings);
    EXPECT_EQ(lCopy->TimeMode.Get(), EkzTime::eFrames24);
    EXPECT_EQ(lCopy->CustomFrameRate.Get(), -1.0);

    // Neither itself nor another class is copied.
    lCopy->SetDefaultCamera("mine");
    EXPECT_EQ(&lCopy->Copy(*lCopy), lCopy);
    EkzObject* lOther = EkzObject::Create(mManager, "other");
    EXPECT_EQ(&lCopy->Copy(*lOther), lCopy);
    EXPECT_STREQ(lCopy->GetDefaultCamera().Buffer(), "mine");
    // The name comes with the copy of another settings object.
    EXPECT_STREQ(lCopy->GetName(), "GlobalSettings");
}

TEST_F(EkzGlobalSettingsTest, ConstructionFromASourceEndsWithExactlyItsMarkers)
{
    mSettings->SetAxisSystem(EkzAxisSystem::TuvoZUp);
    for (int i = 0; i < 3; ++i)
        mSettings->AddTimeMarker(Marker(("m" + std::to_string(i)).c_str(), 100 + i, i == 0));
    mSettings->SetCurrentTimeMarker(1);

    // Here the source is given at construction rather than through Copy. The markers must arrive
    // once only: three children, not six.
    EkzObject* lObject =
        mManager->CreateNewObjectFromClassId(EkzGlobalSettings::ClassId, "clone", nullptr, mSettings);
    ASSERT_NE(lObject, nullptr);
    EkzGlobalSettings* lClone = static_cast<EkzGlobalSettings*>(lObject);
    EXPECT_EQ(lClone->GetAxisSystem(), EkzAxisSystem::TuvoZUp);
    ASSERT_EQ(lClone->GetTimeMarkerCount(), 3);
    EXPECT_EQ(MarkerChildCount(lClone), 3);
    for (int i = 0; i < 3; ++i)
        ExpectMarker(lClone->GetTimeMarker(i), ("m" + std::to_string(i)).c_str(), 100 + i, i == 0);
    EXPECT_EQ(lClone->GetCurrentTimeMarker(), 1);
    EXPECT_EQ(mSettings->GetTimeMarkerCount(), 3);
    EXPECT_EQ(MarkerChildCount(mSettings), 3);

    // The reference clone goes the same way.
    EkzObject* lReference = mSettings->Clone(EkzObject::eReferenceClone);
    // A reference clone shows the source's values until it gets its own. The same markers must be
    // seen through it, neither doubled nor taken away from the source.
    ASSERT_NE(lReference, nullptr);
    EkzGlobalSettings* lRef = static_cast<EkzGlobalSettings*>(lReference);
    EXPECT_EQ(lRef->GetTimeMarkerCount(), 3);
    EXPECT_EQ(MarkerChildCount(lRef), 3);
    for (int i = 0; i < 3; ++i)
        ExpectMarker(lRef->GetTimeMarker(i), ("m" + std::to_string(i)).c_str(), 100 + i, i == 0);
    EXPECT_EQ(lRef->GetCurrentTimeMarker(), 1);
    // Its copy step leaves the source's markers where they are.
    EXPECT_EQ(MarkerChildCount(mSettings), 3);
    ExpectMarker(mSettings->GetTimeMarker(2), "m2", 102, false);

    // A marker rewritten on either side stays on that side.
    lRef->ReplaceTimeMarker(0, Marker("changed", 1, false));
    ExpectMarker(mSettings->GetTimeMarker(0), "m0", 100, true);
    mSettings->ReplaceTimeMarker(0, Marker("source", 2, false));
    ExpectMarker(lRef->GetTimeMarker(0), "changed", 1, false);

    // The reference's markers are the source's: removing them there keeps them in the source,
    // and the reference shows the source's again.
    lRef->RemoveAllTimeMarkers();
    EXPECT_EQ(lRef->GetCurrentTimeMarker(), -1);
    EXPECT_EQ(MarkerChildCount(mSettings), 3);
    EXPECT_EQ(mSettings->GetTimeMarkerCount(), 3);
    ExpectMarker(mSettings->GetTimeMarker(0), "source", 2, false);
    // After the removal the count finds the source's three children again, and marker 0 reads
    // "source", not the "changed" text the reference had.
    ASSERT_EQ(lRef->GetTimeMarkerCount(), 3);
    ExpectMarker(lRef->GetTimeMarker(0), "source", 2, false);

    // A copy onto the reference neither doubles the markers nor touches the source's.
    EkzGlobalSettings* lTwo = EkzGlobalSettings::Create(mManager, "two");
    lTwo->AddTimeMarker(Marker("a", 1, false));
    lTwo->AddTimeMarker(Marker("b", 2, true));
    // The reference shows three markers of its source here and gets two from the copy; exactly two
    // must be left, with no third one showing through.
    lRef->Copy(*lTwo);
    ASSERT_EQ(lRef->GetTimeMarkerCount(), 2);
    ExpectMarker(lRef->GetTimeMarker(0), "a", 1, false);
    ExpectMarker(lRef->GetTimeMarker(1), "b", 2, true);
    EXPECT_EQ(MarkerChildCount(mSettings), 3);
    ExpectMarker(mSettings->GetTimeMarker(1), "m1", 101, false);

    // A source of another class only gives the object model's part.
    EkzObject* lOther = EkzObject::Create(mManager, "other");
    // The source is a plain object, so there are no markers to take, and the construction still
    // succeeds.
    EkzObject* lFromOther =
        mManager->CreateNewObjectFromClassId(EkzGlobalSettings::ClassId, "fromother", nullptr, lOther);
    ASSERT_NE(lFromOther, nullptr);
    EXPECT_EQ(static_cast<EkzGlobalSettings*>(lFromOther)->GetTimeMarkerCount(), 0);
}
} // namespace
