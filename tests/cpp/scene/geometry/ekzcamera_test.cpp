/*
 * Checks the EkzCamera attribute through its public setters, getters and properties: what a new
 * camera holds, how lens, film back, resolution and clip plane values depend on one another, and
 * how plates, copying and resetting behave. The fixture gives each test its own manager, and
 * cameras are created through it. Many tests run a table of rows, naming the row with SCOPED_TRACE
 * so that a failure can be placed. The property table near the top is shared: it describes a new
 * camera and also serves as the expected state after a reset. Expected doubles are mostly compared
 * exactly, so the order of arithmetic in an expected expression matters.
 */
#include "ekzsdk/scene/geometry/ekzcamera.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/geometry/ekzcamerastereo.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekztexture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Reads the remembered up direction, which only the view computations use.
struct CameraPeek : EkzCamera
{
    // Naming the member through CameraPeek makes it reachable even when it is protected in
    // EkzCamera. The resulting member pointer still applies to a plain EkzCamera, so no CameraPeek
    // object has to exist and no cast is needed.
    static std::array<double, 4> PreviousUp(const EkzCamera& pCamera)
    {
        const EkzVector4& lUp = pCamera.*(&CameraPeek::mPreviousUp);
        return {lUp[0], lUp[1], lUp[2], lUp[3]};
    }
};

// Turns the SDK vector into a std::array, which gtest can compare with == and print component by
// component on a failure.
std::array<double, 3> V3(const EkzDouble3& pValue)
{
    return {pValue[0], pValue[1], pValue[2]};
}

// GoogleTest builds a new fixture object for each TEST_F, so no test sees objects or class
// defaults left by another test's manager.
class EkzCameraTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager = EkzManager::Create(); }
    void TearDown() override
    {
        // Many tests leave their cameras undestroyed and rely on this call to end the manager they
        // belong to. Pointers to those objects must not be used after it.
        mManager->Destroy();
        mManager = nullptr;
    }

    // The result is a raw pointer into the manager's objects, and callers do not delete it. Loops
    // that want a clean camera for each row call Destroy on the old one themselves.
    EkzCamera* Camera(const char* pName = "camera") { return EkzCamera::Create(mManager, pName); }

    // Set between SetUp and TearDown and null otherwise, so Camera() may be called from a test
    // body but not from a static table.
    EkzManager* mManager = nullptr;
};

// ---------------------------------------------------------------------------
// Construction.

struct PropertyRow
{
    const char* mName;
    // Holds the address of a library-wide data type object, and the check dereferences it to
    // compare the types by value.
    const EkzDataType* mType;
    // Expected state of the eAnimatable flag. The static flag has no column because the check
    // demands it of every row.
    bool mAnimatable;
    double mX, mY, mZ; // the default; only mX for one-component values
};

// Fills the components that a one-value property does not have. ValueOf puts the same value in
// those places, so whole arrays can be compared without first asking how many components count.
const double kNone = 0.0;

// Every property in creation order, after the attribute's own "Color".
const PropertyRow kProperties[] = {
    {"Position", &EkzDouble3DT, true, 0, 0, 0},
    {"UpVector", &EkzDouble3DT, true, 0, 1, 0},
    {"InterestPosition", &EkzDouble3DT, true, 0, 0, 0},
    {"Roll", &EkzRollDT, true, 0, kNone, kNone},
    {"OpticalCenterX", &EkzOpticalCenterXDT, true, 0, kNone, kNone},
    {"OpticalCenterY", &EkzOpticalCenterYDT, true, 0, kNone, kNone},
    {"BackgroundColor", &EkzColor3DT, true, 0.63, 0.63, 0.63},
    {"TurnTable", &EkzDoubleDT, true, 0, kNone, kNone},
    {"DisplayTurnTableIcon", &EkzBoolDT, false, 0, kNone, kNone},
    {"UseMotionBlur", &EkzBoolDT, false, 0, kNone, kNone},
    {"UseRealTimeMotionBlur", &EkzBoolDT, false, 1, kNone, kNone},
    {"Motion Blur Intensity", &EkzDoubleDT, true, 1, kNone, kNone},
    {"AspectRatioMode", &EkzEnumDT, false, 0, kNone, kNone},
    {"AspectWidth", &EkzDoubleDT, false, 320, kNone, kNone},
    {"AspectHeight", &EkzDoubleDT, false, 200, kNone, kNone},
    {"PixelAspectRatio", &EkzDoubleDT, false, 1, kNone, kNone},
    {"FilmOffsetX", &EkzDoubleDT, true, 0, kNone, kNone},
    {"FilmOffsetY", &EkzDoubleDT, true, 0, kNone, kNone},
    {"FilmWidth", &EkzDoubleDT, false, 0.816, kNone, kNone},
    {"FilmHeight", &EkzDoubleDT, false, 0.612, kNone, kNone},
    {"FilmAspectRatio", &EkzDoubleDT, false, 1.3333333333333333, kNone, kNone},
    {"FilmSqueezeRatio", &EkzDoubleDT, false, 1, kNone, kNone},
    {"FilmFormatIndex", &EkzEnumDT, false, 0, kNone, kNone},
    {"PreScale", &EkzDoubleDT, true, 1, kNone, kNone},
    {"FilmTranslateX", &EkzDoubleDT, true, 0, kNone, kNone},
    {"FilmTranslateY", &EkzDoubleDT, true, 0, kNone, kNone},
    {"FilmRollPivotX", &EkzDoubleDT, true, 0, kNone, kNone},
    {"FilmRollPivotY", &EkzDoubleDT, true, 0, kNone, kNone},
    {"FilmRollValue", &EkzDoubleDT, true, 0, kNone, kNone},
    {"FilmRollOrder", &EkzEnumDT, false, 0, kNone, kNone},
    {"ApertureMode", &EkzEnumDT, false, 2, kNone, kNone},
    {"GateFit", &EkzEnumDT, false, 0, kNone, kNone},
    {"FieldOfView", &EkzFieldOfViewDT, true, 25.114999771118164, kNone, kNone},
    {"FieldOfViewX", &EkzFieldOfViewXDT, true, 40, kNone, kNone},
    {"FieldOfViewY", &EkzFieldOfViewYDT, true, 40, kNone, kNone},
    {"FocalLength", &EkzDoubleDT, true, 34.89327621672628, kNone, kNone},
    {"CameraFormat", &EkzEnumDT, false, 0, kNone, kNone},
    {"UseFrameColor", &EkzBoolDT, false, 0, kNone, kNone},
    {"FrameColor", &EkzColor3DT, false, 0.3, 0.3, 0.3},
    {"ShowName", &EkzBoolDT, false, 1, kNone, kNone},
    {"ShowInfoOnMoving", &EkzBoolDT, false, 1, kNone, kNone},
    {"ShowGrid", &EkzBoolDT, false, 1, kNone, kNone},
    {"ShowOpticalCenter", &EkzBoolDT, false, 0, kNone, kNone},
    {"ShowAzimut", &EkzBoolDT, false, 1, kNone, kNone},
    {"ShowTimeCode", &EkzBoolDT, false, 0, kNone, kNone},
    {"ShowAudio", &EkzBoolDT, false, 0, kNone, kNone},
    {"AudioColor", &EkzDouble3DT, false, 0, 1, 0},
    {"NearPlane", &EkzDoubleDT, false, 10, kNone, kNone},
    {"FarPlane", &EkzDoubleDT, false, 4000, kNone, kNone},
    {"AutoComputeClipPanes", &EkzBoolDT, false, 0, kNone, kNone},
    {"ViewCameraToLookAt", &EkzBoolDT, false, 1, kNone, kNone},
    {"ViewFrustumNearFarPlane", &EkzBoolDT, false, 0, kNone, kNone},
    {"ViewFrustumBackPlaneMode", &EkzEnumDT, false, 2, kNone, kNone},
    {"BackPlaneDistance", &EkzDoubleDT, true, 4000, kNone, kNone},
    {"BackPlaneDistanceMode", &EkzEnumDT, false, 1, kNone, kNone},
    {"ViewFrustumFrontPlaneMode", &EkzEnumDT, false, 2, kNone, kNone},
    {"FrontPlaneDistance", &EkzDoubleDT, true, 10, kNone, kNone},
    {"FrontPlaneDistanceMode", &EkzEnumDT, false, 1, kNone, kNone},
    {"LockMode", &EkzBoolDT, false, 0, kNone, kNone},
    {"LockInterestNavigation", &EkzBoolDT, false, 0, kNone, kNone},
    {"BackPlateFitImage", &EkzBoolDT, false, 0, kNone, kNone},
    {"BackPlateCrop", &EkzBoolDT, false, 0, kNone, kNone},
    {"BackPlateCenter", &EkzBoolDT, false, 1, kNone, kNone},
    {"BackPlateKeepRatio", &EkzBoolDT, false, 1, kNone, kNone},
    {"BackgroundAlphaTreshold", &EkzDoubleDT, false, 0.5, kNone, kNone},
    {"ShowBackplate", &EkzBoolDT, false, 1, kNone, kNone},
    {"BackPlaneOffsetX", &EkzDoubleDT, true, 0, kNone, kNone},
    {"BackPlaneOffsetY", &EkzDoubleDT, true, 0, kNone, kNone},
    {"BackPlaneRotation", &EkzDoubleDT, true, 0, kNone, kNone},
    {"BackPlaneScaleX", &EkzDoubleDT, true, 1, kNone, kNone},
    {"BackPlaneScaleY", &EkzDoubleDT, true, 1, kNone, kNone},
    {"Background Texture", &EkzReferenceObjectDT, false, 0, kNone, kNone},
    {"FrontPlateFitImage", &EkzBoolDT, false, 1, kNone, kNone},
    {"FrontPlateCrop", &EkzBoolDT, false, 0, kNone, kNone},
    {"FrontPlateCenter", &EkzBoolDT, false, 1, kNone, kNone},
    {"FrontPlateKeepRatio", &EkzBoolDT, false, 1, kNone, kNone},
    {"Foreground Opacity", &EkzDoubleDT, false, 1, kNone, kNone},
    {"ShowFrontplate", &EkzBoolDT, false, 1, kNone, kNone},
    {"FrontPlaneOffsetX", &EkzDoubleDT, true, 0, kNone, kNone},
    {"FrontPlaneOffsetY", &EkzDoubleDT, true, 0, kNone, kNone},
    {"FrontPlaneRotation", &EkzDoubleDT, true, 0, kNone, kNone},
    {"FrontPlaneScaleX", &EkzDoubleDT, true, 1, kNone, kNone},
    {"FrontPlaneScaleY", &EkzDoubleDT, true, 1, kNone, kNone},
    {"Foreground Texture", &EkzReferenceObjectDT, false, 0, kNone, kNone},
    {"DisplaySafeArea", &EkzBoolDT, false, 0, kNone, kNone},
    {"DisplaySafeAreaOnRender", &EkzBoolDT, false, 0, kNone, kNone},
    {"SafeAreaDisplayStyle", &EkzEnumDT, false, 1, kNone, kNone},
    {"SafeAreaAspectRatio", &EkzDoubleDT, false, 1.33333333333333, kNone, kNone},
    {"Use2DMagnifierZoom", &EkzBoolDT, false, 0, kNone, kNone},
    {"2D Magnifier Zoom", &EkzDoubleDT, true, 100, kNone, kNone},
    {"2D Magnifier X", &EkzDoubleDT, true, 50, kNone, kNone},
    {"2D Magnifier Y", &EkzDoubleDT, true, 50, kNone, kNone},
    {"CameraProjectionType", &EkzEnumDT, false, 0, kNone, kNone},
    {"OrthoZoom", &EkzDoubleDT, false, 1, kNone, kNone},
    {"UseRealTimeDOFAndAA", &EkzBoolDT, false, 0, kNone, kNone},
    {"UseDepthOfField", &EkzBoolDT, false, 0, kNone, kNone},
    {"FocusSource", &EkzEnumDT, false, 0, kNone, kNone},
    {"FocusAngle", &EkzDoubleDT, false, 3.5, kNone, kNone},
    {"FocusDistance", &EkzDoubleDT, false, 200, kNone, kNone},
    {"UseAntialiasing", &EkzBoolDT, false, 0, kNone, kNone},
    {"AntialiasingIntensity", &EkzDoubleDT, false, 0.77777, kNone, kNone},
    {"AntialiasingMethod", &EkzEnumDT, false, 0, kNone, kNone},
    {"UseAccumulationBuffer", &EkzBoolDT, false, 0, kNone, kNone},
    {"FrameSamplingCount", &EkzIntDT, false, 7, kNone, kNone},
    {"FrameSamplingType", &EkzEnumDT, false, 1, kNone, kNone},
};

// The value of any property of the table as up to three doubles.
std::array<double, 3> ValueOf(const EkzProperty& pProperty)
{
    // Switches on the basic type rather than on the data type object. Named types such as
    // EkzRollDT or EkzFieldOfViewDT thus share the branch of the basic type they are built on, and
    // a new named type needs no case of its own.
    switch (pProperty.GetPropertyDataType().GetType())
    {
    case eEkzBool:
    {
        bool lValue = false;
        pProperty.Get(&lValue, eEkzBool);
        return {lValue ? 1.0 : 0.0, kNone, kNone};
    }
    case eEkzInt:
    case eEkzEnum:
    {
        // Enumerations are read as plain integers here. The starting -1 is no default in the
        // table, so a read that leaves the variable alone shows up as a mismatch.
        int lValue = -1;
        pProperty.Get(&lValue, eEkzInt);
        return {static_cast<double>(lValue), kNone, kNone};
    }
    case eEkzDouble:
    {
        // Starts at -1 for the same reason as the integer case: no row expects it, while a start
        // of 0 would agree with the many zero defaults.
        double lValue = -1.0;
        pProperty.Get(&lValue, eEkzDouble);
        return {lValue, kNone, kNone};
    }
    case eEkzDouble3:
    {
        EkzDouble3 lValue(-1.0, -1.0, -1.0);
        pProperty.Get(&lValue, eEkzDouble3);
        return V3(lValue);
    }
    case eEkzReference:
        // A reference property has no number to read, so the count of connected source objects
        // stands in for its value. The table's 0 for the two texture properties therefore means
        // that nothing is connected.
        return {static_cast<double>(pProperty.GetSrcObjectCount()), kNone, kNone};
    default:
        // No row expects three times -1, so a property whose basic type has no case above fails
        // the comparison instead of passing unnoticed.
        return {-1.0, -1.0, -1.0};
    }
}

// Compares a camera with the whole table. The ASSERT macros return from this helper alone, so
// after a fatal failure the calling test still goes on with its next statement.
void ExpectPropertyTable(EkzCamera* pCamera)
{
    std::vector<EkzProperty> lProperties;
    const EkzPropertyHandle& lRoot = pCamera->RootProperty.GetPropertyHandle();
    // Collects the descendants first, in the order in which the root hands them out, because that
    // order is itself part of what is checked. The walk ends at the first handle that is not
    // valid.
    for (EkzPropertyHandle lHandle = lRoot.GetFirstDescendent(); lHandle.Valid();
         lHandle = lRoot.GetNextDescendent(lHandle))
        lProperties.push_back(EkzProperty(lHandle));

    const size_t lCount = sizeof(kProperties) / sizeof(kProperties[0]);
    // Pins the table's length to a literal, so a row added or dropped by mistake is noticed here.
    // Change the number together with the table.
    ASSERT_EQ(lCount, 105u);
    // The extra one is the attribute's own "Color" in front. This has to be an ASSERT, since the
    // loop below indexes up to lCount and would run past the end of a shorter list.
    ASSERT_EQ(lProperties.size(), lCount + 1);
    EXPECT_EQ(lProperties[0].GetName(), "Color");
    for (size_t i = 0; i < lCount; ++i)
    {
        const PropertyRow& lRow = kProperties[i];
        // Shifted by one to skip "Color": row 0, "Position", is compared with property 1, and the
        // last row with the last property.
        const EkzProperty& lProperty = lProperties[i + 1];
        SCOPED_TRACE(lRow.mName);
        EXPECT_EQ(lProperty.GetName(), lRow.mName);
        EXPECT_TRUE(lProperty.GetPropertyDataType() == *lRow.mType)
            << lProperty.GetPropertyDataType().GetName();
        EXPECT_EQ(lProperty.GetFlag(EkzPropertyFlags::eAnimatable), lRow.mAnimatable);
        EXPECT_TRUE(lProperty.GetFlag(EkzPropertyFlags::eStatic));
        const bool lThree = lRow.mType->GetType() == eEkzDouble3;
        // The second and third columns are used just for three-component types. For a
        // one-component row they are replaced by kNone, so whatever stands in those columns has no
        // effect.
        const std::array<double, 3> lExpected = {lRow.mX, lThree ? lRow.mY : kNone, lThree ? lRow.mZ : kNone};
        // An exact comparison of doubles: a default that differs in its last digit fails, which is
        // why some rows are written with up to 17 digits.
        EXPECT_EQ(ValueOf(lProperty), lExpected);
    }
}

TEST_F(EkzCameraTest, ANewCameraHasEveryPropertyInOrderWithItsTypeFlagsAndDefault)
{
    ExpectPropertyTable(Camera("first"));
}

TEST_F(EkzCameraTest, LaterCamerasInheritTheSameClassDefaults)
{
    EkzCamera* lFirst = Camera("first");
    EkzCamera* lSecond = Camera("second");
    // Checked while the first camera is still alive, so the second one's values come from class
    // defaults that already exist rather than from building them.
    ExpectPropertyTable(lSecond);
    // Once the last camera is gone the next one builds the class defaults again.
    lFirst->Destroy();
    lSecond->Destroy();
    ExpectPropertyTable(Camera("third"));
}

TEST_F(EkzCameraTest, ANewCameraReadsTheLensAndClipDefaults)
{
    // A braced list is evaluated from left to right and before the loop body runs. Both cameras
    // therefore exist at the first check, one that built the class defaults and one that found
    // them in place.
    for (EkzCamera* lCamera : {Camera("first"), Camera("second")})
    {
        // This is 25.115 rounded to a float and widened again. Writing 25.115 here would fail the
        // exact comparison by about 2e-7.
        EXPECT_EQ(lCamera->FieldOfView.Get(), 25.114999771118164);
        // Belongs to an angle of exactly 25.115 degrees, as a row of the lens test shows, and not
        // to the rounded angle stored in FieldOfView. Computing the focal length from the stored
        // angle gives a value larger by roughly 3e-7.
        EXPECT_EQ(lCamera->FocalLength.Get(), 34.89327621672628);
        EXPECT_EQ(lCamera->GetApertureMode(), EkzCamera::eVertical);
        EXPECT_EQ(lCamera->FilmAspectRatio.Get(), 1.3333333333333333);
        EXPECT_EQ(lCamera->GetNearPlane(), 10.0);
        EXPECT_EQ(lCamera->GetFarPlane(), 4000.0);
        EXPECT_EQ(lCamera->GetFormat(), EkzCamera::eCustomFormat);
        EXPECT_EQ(lCamera->GetApertureFormat(), EkzCamera::eCustomAperture);
    }
}

TEST_F(EkzCameraTest, EnumerationPropertiesCarryTheirLabelsOnceInValueOrder)
{
    struct LabelRow
    {
        const char* mProperty;
        // The position in the list is the enumeration value: for "ApertureMode", index 2 is
        // "Vertical", which matches the default of 2 in the property table.
        std::vector<std::string> mLabels;
    };
    const std::vector<LabelRow> lRows = {
        {"CameraProjectionType", {"Perspective", "Orthogonal"}},
        {"CameraFormat",
         {"Custom Format", "D1 NTSC", "NTSC", "PAL", "D1 PAL", "HD", "640 x 480", "320 x 200", "320 x 240",
          "128 x 128", "Full Screen"}},
        {"AspectRatioMode",
         {"Window Size", "Fixed Ratio", "Fixed Resolution", "Fixed Width", "Fixed Height"}},
        {"FilmFormatIndex",
         {"Aperture Format", "16mm Theatrical", "Super 16mm", "35mm Academy", "35mm TV Projection",
          "35mm Full Aperture", "35mm 185 Projection", "35mm Anamorphic", "70mm Projection", "VistaVision",
          "DynaVision", "IMax"}},
        {"ApertureMode", {"Horizontal And Vertical", "Horizontal", "Vertical", "Focal Length"}},
        {"GateFit", {"No Fit", "Vertical Fit", "Horizontal Fit", "Fill Fit", "Overscan Fit", "Stretch Fit"}},
        {"FilmRollOrder", {"Rotate-Translate", "Translate-Rotate"}},
        {"ViewFrustumBackPlaneMode", {"Disabled", "Always", "When Media"}},
        {"ViewFrustumFrontPlaneMode", {"Disabled", "Always", "When Media"}},
        {"BackPlaneDistanceMode", {"Relative To Interest", "Absolute From Camera"}},
        {"FrontPlaneDistanceMode", {"Relative To Interest", "Absolute From Camera"}},
        {"SafeAreaDisplayStyle", {"Round", "Square"}},
        {"FocusSource", {"Camera Interest", "Specific Distance"}},
        {"FrameSamplingType", {"Uniform", "Stochastic"}},
    };
    // The second camera offers the labels again.
    Camera("first");
    // If creating another camera appended its labels to those already there,
    // "CameraProjectionType" would now report four labels instead of two.
    EkzCamera* lCamera = Camera("second");
    for (const LabelRow& lRow : lRows)
    {
        SCOPED_TRACE(lRow.mProperty);
        const EkzProperty lProperty = lCamera->RootProperty.Find(lRow.mProperty);
        // Stops here when the name is not found, so the label loop does not run on an invalid
        // property.
        ASSERT_TRUE(lProperty.IsValid());
        std::vector<std::string> lLabels;
        for (int i = 0; i < lProperty.GetEnumCount(); ++i)
            lLabels.push_back(lProperty.GetEnumValue(i));
        // Comparing the vectors covers count, order and text at once. The labels were stored as
        // std::string because comparing char pointers would compare addresses.
        EXPECT_EQ(lLabels, lRow.mLabels);
    }
    // For this property the test fixes the number of labels and that the two differ in text, but
    // not their wording.
    const EkzProperty lMethod = lCamera->RootProperty.Find("AntialiasingMethod");
    ASSERT_EQ(lMethod.GetEnumCount(), 2);
    EXPECT_STRNE(lMethod.GetEnumValue(0), lMethod.GetEnumValue(1));
}

TEST_F(EkzCameraTest, PixelRatioAnglesAndClipPlanesHaveTheirLimits)
{
    struct LimitRow
    {
        const char* mProperty;
        double mMin, mMax;
    };
    // These bounds reappear in the setter tests further down: SetPixelRatio clamps to 0.05 and 20,
    // and the clip plane setters to 0.001 and 600000. Change a limit in both places.
    const LimitRow lRows[] = {{"PixelAspectRatio", 0.05, 20.0}, {"FieldOfView", 1.0, 179.0},
                              {"FieldOfViewX", 1.0, 179.0},     {"FieldOfViewY", 1.0, 179.0},
                              {"NearPlane", 0.001, 600000.0},   {"FarPlane", 0.001, 600000.0}};
    EkzCamera* lCamera = Camera();
    for (const LimitRow& lRow : lRows)
    {
        SCOPED_TRACE(lRow.mProperty);
        const EkzProperty lProperty = lCamera->RootProperty.Find(lRow.mProperty);
        EXPECT_TRUE(lProperty.HasMinLimit() && lProperty.HasMaxLimit());
        EXPECT_EQ(lProperty.GetMinLimit(), lRow.mMin);
        EXPECT_EQ(lProperty.GetMaxLimit(), lRow.mMax);
    }
    EXPECT_FALSE(lCamera->RootProperty.Find("FocalLength").HasMinLimit());
}

TEST_F(EkzCameraTest, IsACameraAttributeNamedCameraInItsFlags)
{
    EkzCamera* lCamera = Camera();
    EXPECT_EQ(lCamera->GetAttributeType(), EkzNodeAttribute::eCamera);
    // Is() must also accept a base class here: the camera's class id has to count as a node
    // attribute although it is a class of its own.
    EXPECT_TRUE(lCamera->GetClassId().Is(EkzNodeAttribute::ClassId));
    EXPECT_STREQ(lCamera->GetTypeName(), "Camera");
    const EkzStringList lFlags = lCamera->GetTypeFlags();
    ASSERT_EQ(lFlags.GetCount(), 1);
    EXPECT_STREQ(lFlags.GetStringAt(0), "Camera");

    EkzNode* lNode = EkzNode::Create(mManager, "node");
    // Null is expected for a node that had no attribute before. The ASSERT keeps the two link
    // checks below from running after a failed attachment.
    ASSERT_TRUE(lNode->SetNodeAttribute(lCamera) == nullptr);
    EXPECT_EQ(lNode->GetCamera(), lCamera);
    // The link is checked from both ends, since the node has to find its camera and the camera its
    // node.
    EXPECT_EQ(lCamera->GetNode(), lNode);
}

TEST_F(EkzCameraTest, CreateInAContainerConnectsItAndRefusesAMissingOne)
{
    // The casts choose the overload: a bare nullptr converts equally well to a manager and to an
    // object pointer, so the call would be ambiguous.
    EXPECT_EQ(EkzCamera::Create(static_cast<EkzManager*>(nullptr), "camera"), nullptr);
    EXPECT_EQ(EkzCamera::Create(static_cast<EkzObject*>(nullptr), "camera"), nullptr);
    EkzObject* lContainer = EkzObject::Create(mManager, "container");
    EkzCamera* lCamera = EkzCamera::Create(lContainer, "camera");
    ASSERT_NE(lCamera, nullptr);
    // Creating the camera in a container has to connect it as a source object of the container's
    // root property, at index 0 because the container is new.
    EXPECT_EQ(lContainer->RootProperty.GetSrcObject(0), lCamera);
    EXPECT_STREQ(lCamera->GetName(), "camera");
}

// ---------------------------------------------------------------------------
// Lens.

struct LensRow
{
    double mFilmWidth, mFilmHeight, mSqueeze;
    EkzCamera::EApertureMode mMode;
    // Angle in degrees across the film dimension that mMode selects.
    double mAngle;
    // The expected values fit size * 25.4 / 2 / tan(angle / 2), with the film size in inches and
    // the result in millimetres. For the 2.072 high film at 90 degrees the tangent is 1, which
    // leaves 2.072 * 12.7 = 26.3144.
    double mFocalLength;
};

TEST_F(EkzCameraTest, FocalLengthAndFieldOfViewFollowTheFilmDimensionTheModePicks)
{
    // The vertical mode measures across the height and the other three across the width times the
    // squeeze. The squeezed row uses 0.864 * 2 = 1.728 as its width, giving 21.9456 / tan(20
    // degrees), about 60.295.
    const LensRow lRows[] = {
        // The default film back, across its height.
        {0.816, 0.612, 1.0, EkzCamera::eVertical, 40.0, 21.354493494969105},
        {0.816, 0.612, 1.0, EkzCamera::eVertical, 25.115, 34.89327621672628},
        // Worked out independently: across the width, the squeeze widening the film.
        {0.816, 0.612, 1.0, EkzCamera::eHorizontal, 40.0, 28.47265799329214},
        {0.816, 0.612, 1.0, EkzCamera::eHorizAndVert, 40.0, 28.47265799329214},
        {0.816, 0.612, 1.0, EkzCamera::eFocalLength, 40.0, 28.47265799329214},
        {0.864, 0.732, 2.0, EkzCamera::eHorizontal, 40.0, 60.29504045638336},
        {2.772, 2.072, 1.0, EkzCamera::eVertical, 90.0, 26.314400000000003},
        {0.404, 0.295, 1.0, EkzCamera::eVertical, 1.0, 429.3063777094584},
    };
    EkzCamera* lCamera = Camera();
    for (const LensRow& lRow : lRows)
    {
        SCOPED_TRACE(testing::Message() << lRow.mFilmWidth << " x " << lRow.mFilmHeight << " mode "
                                        << lRow.mMode << " at " << lRow.mAngle);
        // One camera serves all rows, so each pass writes all four inputs, or a value from the row
        // before would leak in. The film values go straight to the properties, past the minimums
        // and the format change of the setters.
        lCamera->FilmWidth.Set(lRow.mFilmWidth);
        lCamera->FilmHeight.Set(lRow.mFilmHeight);
        lCamera->FilmSqueezeRatio.Set(lRow.mSqueeze);
        lCamera->SetApertureMode(lRow.mMode);
        EXPECT_EQ(lCamera->ComputeFocalLength(lRow.mAngle), lRow.mFocalLength);
        // The way back goes through an arc tangent and cannot be expected to return the angle to
        // the last bit, hence a tolerance here and none on the line above.
        EXPECT_NEAR(lCamera->ComputeFieldOfView(lRow.mFocalLength), lRow.mAngle, 1e-12);
    }
}

TEST_F(EkzCameraTest, LensFormulasGiveZeroForZero)
{
    EkzCamera* lCamera = Camera();
    // Put plainly into the lens formula, a focal length of 0 divides by zero and tends to 180
    // degrees, and an angle of 0 tends to an infinite focal length. Both functions have to answer
    // 0 instead.
    EXPECT_EQ(lCamera->ComputeFieldOfView(0.0), 0.0);
    EXPECT_EQ(lCamera->ComputeFocalLength(0.0), 0.0);
    // Repeated in a mode that measures the width, so the zero rule is checked for both film
    // dimensions.
    lCamera->SetApertureMode(EkzCamera::eHorizontal);
    EXPECT_EQ(lCamera->ComputeFieldOfView(0.0), 0.0);
    EXPECT_EQ(lCamera->ComputeFocalLength(0.0), 0.0);
}

// ---------------------------------------------------------------------------
// Film back.

struct FilmBackRow
{
    EkzCamera::EApertureFormat mFormat;
    double mWidth, mHeight, mSqueeze;
};

TEST_F(EkzCameraTest, EveryFilmBackPresetSetsItsSizeSqueezeAndRatio)
{
    const FilmBackRow lRows[] = {
        {EkzCamera::e16mmTheatrical, 0.404, 0.295, 1},
        {EkzCamera::eSuper16mm, 0.493, 0.292, 1},
        {EkzCamera::e35mmAcademy, 0.864, 0.630, 1},
        {EkzCamera::e35mmTVProjection, 0.816, 0.612, 1},
        {EkzCamera::e35mmFullAperture, 0.980, 0.735, 1},
        {EkzCamera::e35mm185Projection, 0.825, 0.446, 1},
        {EkzCamera::e35mmAnamorphic, 0.864, 0.732, 2},
        {EkzCamera::e70mmProjection, 2.066, 0.906, 1},
        {EkzCamera::eVistaVision, 1.485, 0.991, 1},
        {EkzCamera::eDynaVision, 2.080, 1.480, 1},
        {EkzCamera::eIMAX, 2.772, 2.072, 1},
    };
    // The rows share one camera, so a preset must also undo the one before it: after the
    // anamorphic squeeze of 2, the next row expects a squeeze of 1 again.
    EkzCamera* lCamera = Camera();
    for (const FilmBackRow& lRow : lRows)
    {
        SCOPED_TRACE(lRow.mFormat);
        lCamera->SetApertureFormat(lRow.mFormat);
        EXPECT_EQ(lCamera->GetApertureFormat(), lRow.mFormat);
        EXPECT_EQ(lCamera->GetApertureWidth(), lRow.mWidth);
        EXPECT_EQ(lCamera->GetApertureHeight(), lRow.mHeight);
        EXPECT_EQ(lCamera->GetSqueezeRatio(), lRow.mSqueeze);
        // The squeeze is left out of the ratio: the anamorphic film gives 0.864 / 0.732, about
        // 1.18, and not twice that.
        EXPECT_EQ(lCamera->FilmAspectRatio.Get(), lRow.mWidth / lRow.mHeight);
    }
}

TEST_F(EkzCameraTest, AValueThatIsNoFilmBackPresetOnlySelectsTheCustomAperture)
{
    EkzCamera* lCamera = Camera();
    // 0 is the custom aperture itself and 12 is one past the last of the eleven presets. -1 and
    // 1000 lie well outside the range.
    for (int lFormat : {0, 12, -1, 1000})
    {
        SCOPED_TRACE(lFormat);
        // Gives each pass a known film of 2.772 by 2.072 and a format other than custom, so that
        // the fallback to custom can be seen.
        lCamera->SetApertureFormat(EkzCamera::eIMAX);
        // The ratio is worked out from the film as it stands.
        lCamera->FilmWidth.Set(1.0);
        lCamera->SetApertureFormat(static_cast<EkzCamera::EApertureFormat>(lFormat));
        EXPECT_EQ(lCamera->GetApertureFormat(), EkzCamera::eCustomAperture);
        EXPECT_EQ(lCamera->GetApertureWidth(), 1.0);
        EXPECT_EQ(lCamera->GetApertureHeight(), 2.072);
        // The preset left a ratio of about 1.338, and writing the width property did not go
        // through a setter. Seeing 1.0 / 2.072, about 0.483, shows that the call itself recomputed
        // it.
        EXPECT_EQ(lCamera->FilmAspectRatio.Get(), 1.0 / 2.072);
    }
}

TEST_F(EkzCameraTest, AZeroFilmHeightKeepsTheFilmRatioFinite)
{
    EkzCamera* lCamera = Camera();
    // Written to the property because SetApertureHeight would raise the zero to its minimum.
    // Selecting an aperture format then has to work out a ratio with a zero divisor, and the
    // expected result is the ratio a new camera has.
    lCamera->FilmHeight.Set(0.0);
    lCamera->SetApertureFormat(EkzCamera::eCustomAperture);
    EXPECT_EQ(lCamera->FilmAspectRatio.Get(), 1.3333333333333333);
}

TEST_F(EkzCameraTest, FilmSettersKeepAMinimumAndMakeTheApertureCustom)
{
    EkzCamera* lCamera = Camera();
    lCamera->SetApertureFormat(EkzCamera::e35mmAnamorphic);
    // Starts from 0.864 by 0.732 with a preset selected. Zero is raised to 0.0001, and the ratio
    // has to follow the raised value and not the zero passed in.
    lCamera->SetApertureWidth(0.0);
    EXPECT_EQ(lCamera->GetApertureWidth(), 0.0001);
    EXPECT_EQ(lCamera->GetApertureFormat(), EkzCamera::eCustomAperture);
    EXPECT_EQ(lCamera->FilmAspectRatio.Get(), 0.0001 / 0.732);

    // Selecting the preset again restores the width and leaves the custom format, so the height
    // setter is checked independently of the width change above.
    lCamera->SetApertureFormat(EkzCamera::e35mmAnamorphic);
    lCamera->SetApertureHeight(-3.0);
    EXPECT_EQ(lCamera->GetApertureHeight(), 0.0001);
    // The ratio becomes 0.864 / 0.0001 = 8640, using the clamped height; the -3 passed in would
    // have given a negative ratio.
    EXPECT_EQ(lCamera->FilmAspectRatio.Get(), 0.864 / 0.0001);

    // The squeeze does not enter the film ratio.
    lCamera->SetApertureFormat(EkzCamera::e35mmAcademy);
    // Every ordered comparison with NaN is false, so a clamp written as "if the value is below the
    // minimum" would let it through. The setter has to treat it like a value that is too small.
    lCamera->SetSqueezeRatio(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(lCamera->GetSqueezeRatio(), 0.0001);
    EXPECT_EQ(lCamera->GetApertureFormat(), EkzCamera::eCustomAperture);
    EXPECT_EQ(lCamera->FilmAspectRatio.Get(), 0.864 / 0.630);
}

TEST_F(EkzCameraTest, FilmSettersGivenTheCurrentValueChangeNothing)
{
    EkzCamera* lCamera = Camera();
    // The three calls below pass exactly what this preset stored. A setter that marked the
    // aperture custom without comparing first would lose the preset.
    lCamera->SetApertureFormat(EkzCamera::eVistaVision);
    lCamera->SetApertureWidth(1.485);
    lCamera->SetApertureHeight(0.991);
    lCamera->SetSqueezeRatio(1.0);
    EXPECT_EQ(lCamera->GetApertureFormat(), EkzCamera::eVistaVision);
}

// ---------------------------------------------------------------------------
// Resolution and aspect.

struct ResolutionRow
{
    EkzCamera::EFormat mFormat;
    // Resolution in pixels and the pixel ratio that the preset stores next to it.
    double mWidth, mHeight, mPixelRatio;
};

// The pixel ratios fit a picture ratio cut off after ten decimals, divided by width / height. For
// 640 x 480 that is 1.3333333333 / (640 / 480) = 0.999999999975, so these must not be tidied up to
// 1; HD fits 1.7777777777 in the same way.
const ResolutionRow kResolutionRows[] = {
    {EkzCamera::eD1NTSC, 720, 486, 0.8999999999775},     {EkzCamera::eNTSC, 640, 480, 0.999999999975},
    {EkzCamera::ePAL, 570, 486, 1.1368421052347366},     {EkzCamera::eD1PAL, 720, 576, 1.06666666664},
    {EkzCamera::eHD, 1920, 1080, 0.99999999995625},      {EkzCamera::e640x480, 640, 480, 0.999999999975},
    {EkzCamera::e320x200, 320, 200, 0.8333333333124999}, {EkzCamera::e320x240, 320, 240, 0.999999999975},
    {EkzCamera::e128x128, 128, 128, 1.3333333333},       {EkzCamera::eFullscreen, 1280, 1024, 1.06666666664},
};

TEST_F(EkzCameraTest, EveryResolutionPresetFixesItsResolutionAndPixelRatio)
{
    for (const ResolutionRow& lRow : kResolutionRows)
    {
        SCOPED_TRACE(lRow.mFormat);
        // In both starting modes the preset stores plain pixels and ends in the fixed resolution
        // mode. The window size mode is thus replaced, unlike the modes in the next test.
        for (EkzCamera::EAspectRatioMode lMode : {EkzCamera::eWindowSize, EkzCamera::eFixedResolution})
        {
            EkzCamera* lCamera = Camera();
            // Set through the property, since SetAspect would also change the width and height.
            lCamera->AspectRatioMode.Set(lMode);
            lCamera->SetFormat(lRow.mFormat);
            EXPECT_EQ(lCamera->AspectWidth.Get(), lRow.mWidth);
            EXPECT_EQ(lCamera->AspectHeight.Get(), lRow.mHeight);
            EXPECT_EQ(lCamera->GetPixelRatio(), lRow.mPixelRatio);
            EXPECT_EQ(lCamera->GetFormat(), lRow.mFormat);
            EXPECT_EQ(lCamera->GetAspectRatioMode(), EkzCamera::eFixedResolution);
            lCamera->Destroy();
        }
    }
}

TEST_F(EkzCameraTest, APresetKeepsTheMeaningOfARatioWidthOrHeightMode)
{
    for (const ResolutionRow& lRow : kResolutionRows)
    {
        SCOPED_TRACE(lRow.mFormat);
        EkzCamera* lRatio = Camera("ratio");
        lRatio->AspectRatioMode.Set(EkzCamera::eFixedRatio);
        lRatio->SetFormat(lRow.mFormat);
        // In the fixed ratio mode the width holds the whole picture ratio, pixel ratio included,
        // against a height of 1. Keep the division before the multiplication: the comparison is
        // exact, and another order may round differently.
        EXPECT_EQ(lRatio->AspectWidth.Get(), (lRow.mWidth / lRow.mHeight) * lRow.mPixelRatio);
        EXPECT_EQ(lRatio->AspectHeight.Get(), 1.0);
        EXPECT_EQ(lRatio->GetAspectRatioMode(), EkzCamera::eFixedRatio);
        EXPECT_EQ(lRatio->GetFormat(), lRow.mFormat);

        EkzCamera* lWidth = Camera("width");
        lWidth->AspectRatioMode.Set(EkzCamera::eFixedWidth);
        lWidth->SetFormat(lRow.mFormat);
        EXPECT_EQ(lWidth->AspectWidth.Get(), lRow.mWidth);
        // In the fixed width mode the height property is a fraction of the width: HD gives 1920
        // and 1080 / 1920 = 0.5625. The pixel ratio does not enter here.
        EXPECT_EQ(lWidth->AspectHeight.Get(), lRow.mHeight / lRow.mWidth);
        EXPECT_EQ(lWidth->GetAspectRatioMode(), EkzCamera::eFixedWidth);

        EkzCamera* lHeight = Camera("height");
        lHeight->AspectRatioMode.Set(EkzCamera::eFixedHeight);
        lHeight->SetFormat(lRow.mFormat);
        // Mirror image of the fixed width mode: the height stays in pixels and the width becomes a
        // factor, so HD gives 1920 / 1080, about 1.778, and 1080.
        EXPECT_EQ(lHeight->AspectWidth.Get(), lRow.mWidth / lRow.mHeight);
        EXPECT_EQ(lHeight->AspectHeight.Get(), lRow.mHeight);
        EXPECT_EQ(lHeight->GetAspectRatioMode(), EkzCamera::eFixedHeight);

        for (EkzCamera* lCamera : {lRatio, lWidth, lHeight})
            lCamera->Destroy();
    }
}

TEST_F(EkzCameraTest, PalOnAFixedRatioCameraGivesTheWorkedRatio)
{
    EkzCamera* lCamera = Camera();
    // Puts the camera in the fixed ratio mode with a width of 2, which the preset must replace.
    // The calls cannot be swapped, because SetAspect makes the format custom.
    lCamera->SetAspect(EkzCamera::eFixedRatio, 2.0, 0.0);
    lCamera->SetFormat(EkzCamera::ePAL);
    // 570 / 486 is about 1.1728, and times 1.1368 it comes to about 1.3333, the picture ratio
    // behind the PAL row.
    EXPECT_EQ(lCamera->AspectWidth.Get(), (570.0 / 486.0) * 1.1368421052347366);
    EXPECT_EQ(lCamera->AspectHeight.Get(), 1.0);
    EXPECT_EQ(lCamera->GetAspectRatioMode(), EkzCamera::eFixedRatio);
}

TEST_F(EkzCameraTest, AValueThatIsNoResolutionPresetOnlySelectsTheCustomFormat)
{
    // 0 is the custom format and 11 is one past the last of the ten presets.
    for (int lFormat : {0, 11, -1})
    {
        SCOPED_TRACE(lFormat);
        EkzCamera* lCamera = Camera();
        lCamera->SetFormat(EkzCamera::eHD);
        // HD has just switched the camera to the fixed resolution mode. Moving it to fixed width
        // makes a wrong recalculation visible: the height must remain 1080 and not turn into
        // 0.5625.
        lCamera->AspectRatioMode.Set(EkzCamera::eFixedWidth);
        lCamera->SetFormat(static_cast<EkzCamera::EFormat>(lFormat));
        EXPECT_EQ(lCamera->GetFormat(), EkzCamera::eCustomFormat);
        EXPECT_EQ(lCamera->GetAspectRatioMode(), EkzCamera::eFixedWidth);
        EXPECT_EQ(lCamera->AspectWidth.Get(), 1920.0);
        EXPECT_EQ(lCamera->AspectHeight.Get(), 1080.0);
        EXPECT_EQ(lCamera->GetPixelRatio(), 0.99999999995625);
        lCamera->Destroy();
    }
}

TEST_F(EkzCameraTest, SetAspectKeepsEachModesMinimumsAndMakesTheFormatCustom)
{
    const double lNaN = std::numeric_limits<double>::quiet_NaN();
    struct AspectRow
    {
        EkzCamera::EAspectRatioMode mMode;
        double mWidth, mHeight;
        double mExpectedWidth, mExpectedHeight;
    };
    // The minimum depends on what a number means in the mode: 1 for a size in pixels, 0.001 for a
    // ratio or factor. The fixed ratio mode ignores the height passed in and stores 1, and the
    // window size mode stores both numbers unchanged, even a negative one.
    const AspectRow lRows[] = {
        {EkzCamera::eWindowSize, 0.0, -5.0, 0.0, -5.0},
        {EkzCamera::eFixedRatio, 0.0, 7.0, 0.001, 1.0},
        {EkzCamera::eFixedRatio, 1.5, 7.0, 1.5, 1.0},
        {EkzCamera::eFixedResolution, 0.5, -2.0, 1.0, 1.0},
        {EkzCamera::eFixedResolution, 800.0, 600.0, 800.0, 600.0},
        {EkzCamera::eFixedWidth, 0.0, 0.0, 1.0, 0.001},
        {EkzCamera::eFixedWidth, 640.0, 0.75, 640.0, 0.75},
        {EkzCamera::eFixedHeight, 0.0, 0.0, 0.001, 1.0},
        {EkzCamera::eFixedHeight, 1.25, 480.0, 1.25, 480.0},
        // Not a number: the minimum is taken.
        {EkzCamera::eFixedResolution, lNaN, lNaN, 1.0, 1.0},
        {EkzCamera::eFixedWidth, lNaN, lNaN, 1.0, 0.001},
    };
    for (const AspectRow& lRow : lRows)
    {
        SCOPED_TRACE(testing::Message()
                     << "mode " << lRow.mMode << " " << lRow.mWidth << " x " << lRow.mHeight);
        EkzCamera* lCamera = Camera();
        // Starts from a preset so that the change to the custom format can be seen, and so that
        // there is a preset pixel ratio which SetAspect must leave alone.
        lCamera->SetFormat(EkzCamera::eNTSC);
        lCamera->SetAspect(lRow.mMode, lRow.mWidth, lRow.mHeight);
        EXPECT_EQ(lCamera->AspectWidth.Get(), lRow.mExpectedWidth);
        EXPECT_EQ(lCamera->AspectHeight.Get(), lRow.mExpectedHeight);
        EXPECT_EQ(lCamera->GetAspectRatioMode(), lRow.mMode);
        EXPECT_EQ(lCamera->GetFormat(), EkzCamera::eCustomFormat);
        EXPECT_EQ(lCamera->GetPixelRatio(), 0.999999999975);
        lCamera->Destroy();
    }
}

TEST_F(EkzCameraTest, SetAspectWithAnUnknownModeOnlyStoresTheMode)
{
    EkzCamera* lCamera = Camera();
    lCamera->SetFormat(EkzCamera::eHD);
    lCamera->SetAspect(static_cast<EkzCamera::EAspectRatioMode>(7), 5.0, 6.0);
    // With mode 7 there is no rule for the numbers, so 5 and 6 are dropped and the HD size stays.
    // The mode itself is still stored and the format still becomes custom.
    EXPECT_EQ(lCamera->AspectWidth.Get(), 1920.0);
    EXPECT_EQ(lCamera->AspectHeight.Get(), 1080.0);
    EXPECT_EQ(static_cast<int>(lCamera->GetAspectRatioMode()), 7);
    EXPECT_EQ(lCamera->GetFormat(), EkzCamera::eCustomFormat);
}

TEST_F(EkzCameraTest, SetPixelRatioClampsToTheLimitsAndMakesTheFormatCustom)
{
    struct RatioRow
    {
        double mRatio, mStored;
    };
    // NaN ends at the lower limit while infinity ends at the upper one. A limit is therefore
    // chosen even where a comparison gives no useful answer.
    const RatioRow lRows[] = {{50.0, 20.0},
                              {0.01, 0.05},
                              {-1.0, 0.05},
                              {2.5, 2.5},
                              {std::numeric_limits<double>::quiet_NaN(), 0.05},
                              {std::numeric_limits<double>::infinity(), 20.0}};
    for (const RatioRow& lRow : lRows)
    {
        SCOPED_TRACE(lRow.mRatio);
        EkzCamera* lCamera = Camera();
        // HD stores a ratio close to 1, which none of the rows uses. This matters because setting
        // the current ratio is expected to change nothing, not even the format.
        lCamera->SetFormat(EkzCamera::eHD);
        lCamera->SetPixelRatio(lRow.mRatio);
        EXPECT_EQ(lCamera->GetPixelRatio(), lRow.mStored);
        EXPECT_EQ(lCamera->GetFormat(), EkzCamera::eCustomFormat);
        lCamera->Destroy();
    }
}

TEST_F(EkzCameraTest, SetPixelRatioWithTheCurrentValueChangesNothing)
{
    EkzCamera* lCamera = Camera();
    lCamera->SetFormat(EkzCamera::eHD);
    // The ratio must be the preset's stored number and not a rounded 1.0, since the test is about
    // passing the value the camera already has.
    lCamera->SetPixelRatio(0.99999999995625);
    EXPECT_EQ(lCamera->GetFormat(), EkzCamera::eHD);
}

TEST_F(EkzCameraTest, ComputePixelRatioCountsAZeroDimensionAsOne)
{
    EkzCamera* lCamera = Camera();
    EXPECT_EQ(lCamera->ComputePixelRatio(640, 480, 4.0 / 3.0), (4.0 / 3.0) / (640.0 / 480.0));
    EXPECT_EQ(lCamera->ComputePixelRatio(720, 486, 1.3333333333), 1.3333333333 / (720.0 / 486.0));
    // With the width counted as 1 the result is 1 / (1 / 480) = 480. Counting a zero as 1 keeps
    // both divisions defined, and with two zeros the picture ratio comes back unchanged.
    EXPECT_EQ(lCamera->ComputePixelRatio(0, 480, 1.0), 480.0);
    EXPECT_EQ(lCamera->ComputePixelRatio(640, 0, 1.0), 1.0 / 640.0);
    EXPECT_EQ(lCamera->ComputePixelRatio(0, 0, 2.0), 2.0);
}

// ---------------------------------------------------------------------------
// Clipping planes.

TEST_F(EkzCameraTest, ClipPlanesAreClampedAndPushEachOtherAlong)
{
    struct PlaneRow
    {
        // Selects the setter under test: true calls SetNearPlane and false calls SetFarPlane.
        bool mNear;
        double mDistance;
        double mExpectedNear, mExpectedFar;
    };
    // Rows start from the defaults 10 and 4000. The distance is clamped first and the other plane
    // follows only if the order would be broken: near 5000 pushes far up to 5000, far 5 pulls near
    // down to 5, while near 20 leaves far at 4000. Equal planes are thus an allowed result.
    const PlaneRow lRows[] = {
        {true, 5000.0, 5000.0, 5000.0},
        {true, 0.0, 0.001, 4000.0},
        {true, 1e9, 600000.0, 600000.0},
        {true, 20.0, 20.0, 4000.0},
        {false, 5.0, 5.0, 5.0},
        {false, 0.0, 0.001, 0.001},
        {false, 1e9, 10.0, 600000.0},
        {false, 300.0, 10.0, 300.0},
        {true, std::numeric_limits<double>::quiet_NaN(), 0.001, 4000.0},
    };
    for (const PlaneRow& lRow : lRows)
    {
        SCOPED_TRACE(testing::Message() << (lRow.mNear ? "near " : "far ") << lRow.mDistance);
        // A new camera for each row, because a plane pushed along by one row would change the
        // start of the next.
        EkzCamera* lCamera = Camera();
        if (lRow.mNear)
            lCamera->SetNearPlane(lRow.mDistance);
        else
            lCamera->SetFarPlane(lRow.mDistance);
        EXPECT_EQ(lCamera->GetNearPlane(), lRow.mExpectedNear);
        EXPECT_EQ(lCamera->GetFarPlane(), lRow.mExpectedFar);
        lCamera->Destroy();
    }
}

// ---------------------------------------------------------------------------
// Plates.

TEST_F(EkzCameraTest, PlateSwitchesReadAndWriteTheirProperties)
{
    struct SwitchRow
    {
        // Member function pointers let one loop drive all the pairs. The property is looked up by
        // its name, which ties each accessor to the stored property and not just to its partner.
        void (EkzCamera::*mSet)(bool);
        bool (EkzCamera::*mGet)() const;
        const char* mProperty;
    };
    const SwitchRow lRows[] = {
        {&EkzCamera::SetShowFrontPlate, &EkzCamera::GetShowFrontPlate, "ShowFrontplate"},
        {&EkzCamera::SetViewCameraInterest, &EkzCamera::GetViewCameraInterest, "ViewCameraToLookAt"},
        {&EkzCamera::SetViewNearFarPlanes, &EkzCamera::GetViewNearFarPlanes, "ViewFrustumNearFarPlane"},
        {&EkzCamera::SetBackPlateFitImage, &EkzCamera::GetBackPlateFitImage, "BackPlateFitImage"},
        {&EkzCamera::SetBackPlateCrop, &EkzCamera::GetBackPlateCrop, "BackPlateCrop"},
        {&EkzCamera::SetBackPlateCenter, &EkzCamera::GetBackPlateCenter, "BackPlateCenter"},
        {&EkzCamera::SetBackPlateKeepRatio, &EkzCamera::GetBackPlateKeepRatio, "BackPlateKeepRatio"},
        {&EkzCamera::SetFrontPlateFitImage, &EkzCamera::GetFrontPlateFitImage, "FrontPlateFitImage"},
        {&EkzCamera::SetFrontPlateCrop, &EkzCamera::GetFrontPlateCrop, "FrontPlateCrop"},
        {&EkzCamera::SetFrontPlateCenter, &EkzCamera::GetFrontPlateCenter, "FrontPlateCenter"},
        {&EkzCamera::SetFrontPlateKeepRatio, &EkzCamera::GetFrontPlateKeepRatio, "FrontPlateKeepRatio"},
    };
    EkzCamera* lCamera = Camera();
    for (const SwitchRow& lRow : lRows)
    {
        SCOPED_TRACE(lRow.mProperty);
        EkzProperty lProperty = lCamera->RootProperty.Find(lRow.mProperty);
        bool lBefore = false;
        lProperty.Get(&lBefore, eEkzBool);
        // The starting value is read and not assumed, since some of these switches are on by
        // default and others off.
        EXPECT_EQ((lCamera->*lRow.mGet)(), lBefore);
        (lCamera->*lRow.mSet)(!lBefore);
        // Starts with the old value, so a read that writes nothing fails the check below.
        bool lAfter = lBefore;
        lProperty.Get(&lAfter, eEkzBool);
        EXPECT_EQ(lAfter, !lBefore);
        EXPECT_EQ((lCamera->*lRow.mGet)(), !lBefore);
    }
}

TEST_F(EkzCameraTest, PlaneModesDistancesAndOpacityReadAndWriteTheirProperties)
{
    EkzCamera* lCamera = Camera();
    // Each value set here differs from its default, and the front and back plane modes get
    // different values, so a setter that does nothing or writes to the other plane's mode is
    // caught.
    lCamera->SetViewFrustumFrontPlaneMode(EkzCamera::ePlanesAlways);
    lCamera->SetViewFrustumBackPlaneMode(EkzCamera::ePlanesDisabled);
    lCamera->SetFrontPlaneDistanceMode(EkzCamera::eRelativeToInterest);
    lCamera->SetBackPlaneDistanceMode(EkzCamera::eRelativeToInterest);
    lCamera->SetFrontPlaneDistance(12.5);
    lCamera->SetForegroundOpacity(0.25);
    lCamera->SetBackgroundAlphaTreshold(0.75);

    // Reads the properties directly before using the getters further down, so a setter and getter
    // that agree on a wrong property do not hide each other.
    EXPECT_EQ(lCamera->ViewFrustumFrontPlaneMode.Get(), EkzCamera::ePlanesAlways);
    EXPECT_EQ(lCamera->ViewFrustumBackPlaneMode.Get(), EkzCamera::ePlanesDisabled);
    EXPECT_EQ(lCamera->FrontPlaneDistanceMode.Get(), EkzCamera::eRelativeToInterest);
    EXPECT_EQ(lCamera->BackPlaneDistanceMode.Get(), EkzCamera::eRelativeToInterest);
    EXPECT_EQ(lCamera->FrontPlaneDistance.Get(), 12.5);
    EXPECT_EQ(lCamera->ForegroundOpacity.Get(), 0.25);
    EXPECT_EQ(lCamera->BackgroundAlphaTreshold.Get(), 0.75);

    EXPECT_EQ(lCamera->GetViewFrustumFrontPlaneMode(), EkzCamera::ePlanesAlways);
    EXPECT_EQ(lCamera->GetViewFrustumBackPlaneMode(), EkzCamera::ePlanesDisabled);
    EXPECT_EQ(lCamera->GetFrontPlaneDistanceMode(), EkzCamera::eRelativeToInterest);
    EXPECT_EQ(lCamera->GetBackPlaneDistanceMode(), EkzCamera::eRelativeToInterest);
    EXPECT_EQ(lCamera->GetFrontPlaneDistance(), 12.5);
    EXPECT_EQ(lCamera->GetForegroundOpacity(), 0.25);
    EXPECT_EQ(lCamera->GetBackgroundAlphaTreshold(), 0.75);
}

TEST_F(EkzCameraTest, PlateNamesAreNullUntilSetAndAgainOnceEmptied)
{
    struct NameRow
    {
        void (EkzCamera::*mSet)(const char*);
        const char* (EkzCamera::*mGet)() const;
        const char* mWhich;
    };
    const NameRow lRows[] = {
        {&EkzCamera::SetBackgroundFileName, &EkzCamera::GetBackgroundFileName, "background file"},
        {&EkzCamera::SetBackgroundMediaName, &EkzCamera::GetBackgroundMediaName, "background media"},
        {&EkzCamera::SetForegroundFileName, &EkzCamera::GetForegroundFileName, "foreground file"},
        {&EkzCamera::SetForegroundMediaName, &EkzCamera::GetForegroundMediaName, "foreground media"},
    };
    EkzCamera* lCamera = Camera();
    for (const NameRow& lRow : lRows)
    {
        SCOPED_TRACE(lRow.mWhich);
        // A name that was not set is reported as null and not as an empty text, so code that uses
        // these getters has to test for null before reading.
        EXPECT_EQ((lCamera->*lRow.mGet)(), nullptr);
        char lBuffer[] = "plate.png";
        (lCamera->*lRow.mSet)(lBuffer);
        // Changes the caller's buffer after the call. The name read back must be unaffected, which
        // requires the camera to keep its own copy of the text.
        lBuffer[0] = 'X';
        EXPECT_STREQ((lCamera->*lRow.mGet)(), "plate.png");
        (lCamera->*lRow.mSet)("");
        EXPECT_EQ((lCamera->*lRow.mGet)(), nullptr);
        (lCamera->*lRow.mSet)("again");
        (lCamera->*lRow.mSet)(nullptr);
        // Passing null clears the name as well. A real name was set just before, so there is
        // something to clear.
        EXPECT_EQ((lCamera->*lRow.mGet)(), nullptr);
    }
    // The four are kept apart.
    lCamera->SetBackgroundFileName("bf");
    lCamera->SetBackgroundMediaName("bm");
    lCamera->SetForegroundFileName("ff");
    lCamera->SetForegroundMediaName("fm");
    EXPECT_STREQ(lCamera->GetBackgroundFileName(), "bf");
    EXPECT_STREQ(lCamera->GetBackgroundMediaName(), "bm");
    EXPECT_STREQ(lCamera->GetForegroundFileName(), "ff");
    EXPECT_STREQ(lCamera->GetForegroundMediaName(), "fm");
}

TEST_F(EkzCameraTest, TheForegroundTextureIsOneConnectedTextureOrNone)
{
    EkzCamera* lCamera = Camera();
    EXPECT_EQ(lCamera->GetForegroundTexture(), nullptr);
    EkzTexture* lFirst =
        static_cast<EkzTexture*>(mManager->CreateNewObjectFromClassId(EkzTexture::ClassId, "a"));
    // A derived texture class counts as a texture.
    EkzTexture* lSecond =
        static_cast<EkzTexture*>(mManager->CreateNewObjectFromClassId(EkzFileTexture::ClassId, "b"));

    lCamera->SetForegroundTexture(lFirst);
    EXPECT_EQ(lCamera->GetForegroundTexture(), lFirst);
    // Connecting a texture must also mark the property as overriding the class default on this
    // camera; a check of the connection alone would miss that.
    EXPECT_EQ(lCamera->ForegroundTexture.GetValueInheritType(), EkzPropertyFlags::eOverride);
    lCamera->SetForegroundTexture(lSecond);
    EXPECT_EQ(lCamera->GetForegroundTexture(), lSecond);
    // Setting a second texture replaces the first. If the setter only connected, the count would
    // be 2.
    EXPECT_EQ(lCamera->ForegroundTexture.GetSrcObjectCount(), 1);
    EXPECT_EQ(lCamera->BackgroundTexture.GetSrcObjectCount(), 0);

    lCamera->SetForegroundTexture(nullptr);
    EXPECT_EQ(lCamera->GetForegroundTexture(), nullptr);
    EXPECT_EQ(lCamera->ForegroundTexture.GetSrcObjectCount(), 0);

    // Something else connected there is not taken for a texture.
    EkzObject* lOther = EkzObject::Create(mManager, "other");
    // Connects past the setter, which takes textures. The getter has to check the class of what it
    // finds and answer null, though the connection itself succeeds.
    ASSERT_TRUE(lCamera->ForegroundTexture.ConnectSrcObject(lOther));
    EXPECT_EQ(lCamera->GetForegroundTexture(), nullptr);
}

// ---------------------------------------------------------------------------
// Copy and reset.

TEST_F(EkzCameraTest, CopyTakesTheNameValuesAndAllFourPlateNames)
{
    // The values set here differ from the defaults, so finding them in the target shows that they
    // were copied and not merely inherited.
    EkzCamera* lSource = Camera("source");
    lSource->SetApertureFormat(EkzCamera::eIMAX);
    lSource->SetNearPlane(42.0);
    lSource->SetBackgroundFileName("bf");
    lSource->SetBackgroundMediaName("bm");
    lSource->SetForegroundFileName("ff");
    lSource->SetForegroundMediaName("fm");

    EkzCamera* lTarget = Camera("target");
    // Copy returns the object copied into, so the address must be the target's own.
    EXPECT_EQ(&lTarget->Copy(*lSource), lTarget);
    EXPECT_STREQ(lTarget->GetName(), "source");
    EXPECT_EQ(lTarget->GetApertureFormat(), EkzCamera::eIMAX);
    // The film width was changed indirectly, by the preset, and has to arrive along with the
    // format.
    EXPECT_EQ(lTarget->GetApertureWidth(), 2.772);
    EXPECT_EQ(lTarget->GetNearPlane(), 42.0);
    EXPECT_STREQ(lTarget->GetBackgroundFileName(), "bf");
    EXPECT_STREQ(lTarget->GetBackgroundMediaName(), "bm");
    EXPECT_STREQ(lTarget->GetForegroundFileName(), "ff");
    EXPECT_STREQ(lTarget->GetForegroundMediaName(), "fm");

    // A clone goes through the same copy.
    EkzCamera* lClone = static_cast<EkzCamera*>(lSource->Clone(EkzObject::eDeepClone));
    // Must hold before the clone is read. The media name checked next is kept outside the property
    // table, so it shows that the clone carries more than properties.
    ASSERT_NE(lClone, nullptr);
    EXPECT_STREQ(lClone->GetForegroundMediaName(), "fm");
    EXPECT_EQ(lClone->GetNearPlane(), 42.0);
}

TEST_F(EkzCameraTest, CopyFromAnotherClassOrItselfChangesNothing)
{
    EkzCamera* lCamera = Camera("camera");
    lCamera->SetBackgroundFileName("mine");
    EkzObject* lPlain = EkzObject::Create(mManager, "plain");
    // A stereo camera can be used as an EkzCamera, yet as a copy source for a plain camera it
    // counts as another class. Sharing the base class is not enough for Copy.
    EkzCamera* lStereo =
        static_cast<EkzCamera*>(mManager->CreateNewObjectFromClassId(EkzCameraStereo::ClassId, "stereo"));
    ASSERT_NE(lStereo, nullptr);
    lStereo->SetBackgroundFileName("stereo's");
    // Name and near plane differ from the target's "mine" and 10, so even a partial copy would
    // show in the checks below.
    lStereo->SetNearPlane(77.0);

    // Tries an unrelated class, a derived class and the camera itself. The casts give the braced
    // list a single element type, without which the loop would not compile.
    for (const EkzObject* lFrom :
         {lPlain, static_cast<EkzObject*>(lStereo), static_cast<EkzObject*>(lCamera)})
    {
        EXPECT_EQ(&lCamera->Copy(*lFrom), lCamera);
        EXPECT_STREQ(lCamera->GetName(), "camera");
        EXPECT_STREQ(lCamera->GetBackgroundFileName(), "mine");
        EXPECT_EQ(lCamera->GetNearPlane(), 10.0);
    }
}

TEST_F(EkzCameraTest, ResetRestoresTheClassDefaultsAndTheUpDirectionButKeepsPlateNames)
{
    EkzCamera* lCamera = Camera();
    // The extra parentheses keep the commas inside the braces from being read as separators
    // between macro arguments. A new camera has no remembered up direction yet, so all four
    // numbers are 0.
    EXPECT_EQ(CameraPeek::PreviousUp(*lCamera), (std::array<double, 4>{0, 0, 0, 0}));
    lCamera->SetFormat(EkzCamera::eHD);
    lCamera->SetApertureFormat(EkzCamera::eIMAX);
    lCamera->FieldOfView.Set(60.0);
    // An up vector along x separates the two possible sources of the remembered direction: after
    // the reset it must follow the default 0, 1, 0 and not this value.
    lCamera->UpVector.Set(EkzDouble3(1.0, 0.0, 0.0));
    lCamera->SetBackgroundFileName("kept");

    lCamera->Reset();
    // The remembered direction is not in the property table and so needs its own check. Its fourth
    // component becomes 1, unlike the zero it had on the new camera.
    EXPECT_EQ(CameraPeek::PreviousUp(*lCamera), (std::array<double, 4>{0, 1, 0, 1}));
    EXPECT_STREQ(lCamera->GetBackgroundFileName(), "kept");
    // Runs the full table, so the presets, the angle and the up vector changed above must all be
    // back, and the order, types and flags of the properties must have survived the reset.
    ExpectPropertyTable(lCamera);
}
} // namespace
