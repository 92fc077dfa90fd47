/*
 * Writes small version-5 scenes through EkzIO, reads them back with EkzReaderEkz5 and checks the
 * resulting nodes, attributes, layers, shapes and status. The fixture keeps one manager, importer
 * and settings object per test, while a new scene for every Read lets a test loop over cases.
 * Old-layout bodies list models whose tree comes from child names; bodies that begin with
 * definitions use objects and connections instead. Helpers write the common geometry and channels,
 * and results are then looked up by node name without its type. Pointers found that way belong to
 * the scene of the latest Read.
 */
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/animation/kfcurvenode.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzlimitsutilities.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekzopticalreference.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"

#include "fileio/ekz/handfile.h"
#include "fileio/ekz/handgeometry6.h"
#include "fileio/ekz/handlegacy.h"
#include "fileio/ekz/tempfolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace handlegacy;
using handfile::Doubles;
using handfile::Ints;
using handfile::Pair;

namespace
{
// The settings, importer and scene are all created from mManager, and TearDown destroys only that
// manager.
class EkzReaderEkz5NodesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manager comes first because the other objects are created from it. The settings are
        // attached to the importer before any Read, so an option that a test changes through
        // mSettings is in place when the reader, which is given the importer, runs.
        mManager = EkzManager::Create();
        mSettings = EkzIOSettings::Create(mManager, IOSROOT);
        mImporter = EkzImporter::Create(mManager, "");
        mImporter->SetIOSettings(mSettings);
        mScene = EkzScene::Create(mManager, "scene");
    }
    void TearDown() override { mManager->Destroy(); }

    // Writes the file (the old layout unless it has "Definitions") and reads it into a fresh
    // scene.
    bool Read(const Body& pBody)
    {
        // The same path serves every Read of a test, so a looping test goes on writing to one file
        // name.
        const std::string lPath = mFolder.File("five.ekz");
        handfile::Write(lPath, pBody, 5800);
        // From here on, pointers that Node or Attribute returned for the previous scene are
        // dangling; a test must look its objects up again after every Read.
        mScene->Destroy();
        mScene = EkzScene::Create(mManager, "scene");
        // The status outlives a Read so that tests can inspect it. Without this call the error of
        // one case could still be there when the next case is checked.
        mStatus.Clear();
        EkzReaderEkz5 lReader(*mManager, *mImporter, 0, mStatus);
        // EXPECT rather than ASSERT, because a fatal GoogleTest assertion returns without a value
        // and cannot be used in a function that returns bool.
        EXPECT_TRUE(lReader.FileOpen(lPath.c_str())) << mStatus.GetErrorString();
        return lReader.Read(mScene);
    }

    // The search starts at the root of the current scene and takes the name without "Model::",
    // which the reader strips from node names.
    EkzNode* Node(const char* pName) { return mScene->GetRootNode()->FindChild(pName); }

    // Gives null for an unknown node, for a node without attribute and for an attribute of another
    // class. A test that asserts the result is not null has therefore checked the type as well,
    // and the Is test makes the cast valid.
    template <class T> T* Attribute(const char* pName)
    {
        EkzNode* lNode = Node(pName);
        EkzNodeAttribute* lAttribute = lNode ? lNode->GetNodeAttribute() : nullptr;
        return lAttribute && lAttribute->Is<T>() ? static_cast<T*>(lAttribute) : nullptr;
    }

    TempFolder mFolder;
    EkzManager* mManager = nullptr;
    EkzIOSettings* mSettings = nullptr;
    EkzImporter* mImporter = nullptr;
    // Replaced by every Read; the scene made in SetUp only ensures that the first Read has one to
    // destroy.
    EkzScene* mScene = nullptr;
    // Handed to the reader by reference, so it still holds the code and message after the reader
    // is gone.
    EkzStatus mStatus;
};

// Writes all the names as values of a single field, in the order given. That order matters,
// because the reader goes through the list from the front.
void Children(EkzIO& pIO, std::initializer_list<const char*> pNames)
{
    pIO.FieldWriteBegin("Children");
    for (const char* lName : pNames)
        pIO.FieldWriteS(lName);
    pIO.FieldWriteEnd();
}

// A quad over four points, in the one-value-per-entry form of these files.
void Quad(EkzIO& pIO)
{
    // Three numbers per point, so the twelve values are four points.
    Doubles(pIO, "Vertices", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    // The last index of a polygon is stored as -(i + 1). Here -4 is point 3, which makes one
    // polygon of points 0, 1, 2 and 3.
    Ints(pIO, "PolygonVertexIndex", {0, 1, 2, -4});
}

// Three triangles over three points.
void Triangles(EkzIO& pIO)
{
    Doubles(pIO, "Vertices", {0, 0, 0, 1, 0, 0, 0, 1, 0});
    // The same triangle three times, -3 being point 2. Tests rely on the counts this gives: three
    // polygons, hence three group or texture numbers, and nine polygon vertices, hence nine UV
    // indices.
    Ints(pIO, "PolygonVertexIndex", {0, 1, -3, 0, 1, -3, 0, 1, -3});
}
} // namespace

// The expected tree has Arm, Body, Torso and one Twin under the root, which gives the count of
// four. Hand sits under Arm, Shared under Torso and the second Twin under the first.
TEST_F(EkzReaderEkz5NodesTest, TheHierarchyComesFromChildNamesInAnyLetterCase)
{
    ASSERT_TRUE(Read(
        [](EkzIO& pIO)
        {
            OldModel(pIO, "Model::Arm",
                     [](EkzIO& pIn)
                     {
                         // "HAND" finds the model written as "Hand", and "Nowhere" has no model
                         // and is passed over without failing the read.
                         Children(pIn, {"Model::HAND", "Model::Nowhere", "", "Model::Shared"});
                         pIn.FieldWriteC("Type", "Null");
                     });
            OldModel(pIO, "Model::Hand",
                     [](EkzIO& pIn)
                     {
                         pIn.FieldWriteC("Type", "Null");
                         // The value is text, and the two hidden models differ in it: "TRUE" hides
                         // Hand, while the "Yes" given to Shared leaves that node visible.
                         pIn.FieldWriteC("Hidden", "TRUE");
                         pIn.FieldWriteCH("Shading", 'W');
                         pIn.FieldWriteC("Culling", "CullingOnCW");
                         pIn.FieldWriteS("LookAtModel", "Model::Arm");
                         // Differs from "Model::Shared" in one letter's case only. That would be
                         // enough for a child name but not for a target, so Hand ends without an
                         // up target.
                         pIn.FieldWriteS("UpVectorModel", "Model::shared");
                     });
            // Named again by a node later in name order: it ends under that one.
            OldModel(pIO, "Model::Shared",
                     [](EkzIO& pIn)
                     {
                         pIn.FieldWriteC("Type", "Null");
                         pIn.FieldWriteC("Hidden", "Yes");
                     });
            OldModel(pIO, "Model::Body",
                     [](EkzIO& pIn)
                     {
                         pIn.FieldWriteC("Type", "Null");
                         Children(pIn, {"Model::Shared"});
                     });
            OldModel(pIO, "Model::Torso", [](EkzIO& pIn) { Children(pIn, {"Model::Shared"}); });
            // Nodes of one name: the name a node gives is another's.
            OldModel(pIO, "Model::Twin", [](EkzIO& pIn) { Children(pIn, {"Model::Twin"}); });
            OldModel(pIO, "Model::Twin");
        }))
        << mStatus.GetErrorString();
    EkzNode* lRoot = mScene->GetRootNode();
    ASSERT_EQ(lRoot->GetChildCount(), 4);
    EkzNode* lTwin = Node("Twin");
    ASSERT_NE(lTwin, nullptr);
    // Had the name been matched to the node that gives it, this would be a ring of one, which the
    // next test expects to be refused.
    ASSERT_EQ(lTwin->GetChildCount(), 1);
    EXPECT_STREQ(lTwin->GetChild(0)->GetName(), "Twin");
    EkzNode* lArm = Node("Arm");
    EkzNode* lHand = Node("Hand");
    EkzNode* lShared = Node("Shared");
    ASSERT_TRUE(lArm && lHand && lShared);
    EXPECT_EQ(lHand->GetParent(), lArm);
    EXPECT_EQ(lShared->GetParent(), Node("Torso"));
    EXPECT_EQ(Node("Body")->GetParent(), lRoot);
    // The end of the names stops the list.
    EXPECT_EQ(lArm->GetChildCount(), 1);

    // "Hidden" has to show in both places, the node's visibility and its Show property.
    EXPECT_FALSE(lHand->GetVisibility());
    EXPECT_FALSE(lHand->Show.Get());
    EXPECT_TRUE(lShared->GetVisibility());
    EXPECT_EQ(lHand->GetShadingMode(), EkzNode::eWireFrame);
    EXPECT_EQ(lHand->mCullingType, EkzNode::eCullingOnCW);
    EXPECT_EQ(lHand->GetTarget(), lArm);
    // Targets are found by their exact name.
    EXPECT_EQ(lHand->GetTargetUp(), nullptr);
}

// A ring cannot be hung under the root, so the whole read fails with one code and one message,
// whatever the ring's length.
TEST_F(EkzReaderEkz5NodesTest, RingsOfChildNamesAreMalformedGraphs)
{
    const struct
    {
        const char* mCase;
        // Each inner list is a model's name, followed by the one child it names, if any. Every
        // case also has a model outside the ring, so the read must fail even though part of the
        // graph is sound. The ring of three closes through "Model::a", which shows that rings are
        // found with letter case ignored.
        std::vector<std::vector<const char*>> mNodes;
    } kCases[] = {
        {"self", {{"Model::A", "Model::A"}, {"Model::B"}}},
        {"two", {{"Model::A", "Model::B"}, {"Model::B", "Model::A"}, {"Model::C"}}},
        {"three", {{"Model::A", "Model::B"}, {"Model::B", "Model::C"}, {"Model::C", "Model::a"}, {"Model::D"}}},
    };
    for (const auto& lCase : kCases)
    {
        // Not a fatal check, so the remaining rings are still tried when one of them is wrongly
        // accepted.
        EXPECT_FALSE(Read(
            [&](EkzIO& pIO)
            {
                for (const auto& lNode : lCase.mNodes)
                    OldModel(pIO, lNode[0],
                             [&](EkzIO& pIn)
                             {
                                 pIn.FieldWriteC("Type", "Null");
                                 // A list of one name is a model without children, and no
                                 // "Children" field is written for it.
                                 if (lNode.size() > 1)
                                     Children(pIn, {lNode[1]});
                             });
            }))
            << lCase.mCase;
        // Read cleared the status at its start, so the code and the message come from this ring
        // and not from the one before.
        EXPECT_EQ(mStatus.GetCode(), EkzStatus::eInvalidFile) << lCase.mCase;
        EXPECT_STREQ(mStatus.GetErrorString(), "Malformed scene graph") << lCase.mCase;
    }
}

// An empty scene is written with no node at all; its settings must still read back.
TEST_F(EkzReaderEkz5NodesTest, AFileWithoutNodesReads)
{
    EXPECT_TRUE(Read([](EkzIO&) {})) << mStatus.GetErrorString();
}

// All sixteen sub-types go into one file, one model each, and the table says what every model must
// become.
TEST_F(EkzReaderEkz5NodesTest, EachSubTypeMakesItsAttribute)
{
    const struct
    {
        // Null writes no "Type" field at all, and that is how this layout marks a mesh. The
        // literal "Mesh" is not a known sub-type here and gets no attribute, just like "Lamp".
        const char* mType;
        // eUnknown says that no attribute is expected, except for "Optical", which the loop checks
        // by class instead.
        EkzNodeAttribute::EType mAttribute;
        // The marker or skeleton type to compare, or -1 where the attribute has no such kind.
        int mKind;
        // Whether the "Aim" property written into every model is found on the node afterwards. The
        // camera switcher, "Mesh" and "Lamp" are the three that do not get it.
        bool mUserProperties;
    } kCases[] = {
        {nullptr, EkzNodeAttribute::eMesh, -1, true},
        {"Null", EkzNodeAttribute::eNull, -1, true},
        {"Marker", EkzNodeAttribute::eMarker, EkzMarker::eStandard, true},
        {"OpticalMarker", EkzNodeAttribute::eMarker, EkzMarker::eOptical, true},
        {"IKEffector", EkzNodeAttribute::eMarker, EkzMarker::eEffectorIK, true},
        {"FKEffector", EkzNodeAttribute::eMarker, EkzMarker::eEffectorFK, true},
        {"Root", EkzNodeAttribute::eSkeleton, EkzSkeleton::eRoot, true},
        {"Limb", EkzNodeAttribute::eSkeleton, EkzSkeleton::eLimb, true},
        {"LimbNode", EkzNodeAttribute::eSkeleton, EkzSkeleton::eLimbNode, true},
        {"Effector", EkzNodeAttribute::eSkeleton, EkzSkeleton::eEffector, true},
        {"Light", EkzNodeAttribute::eLight, -1, true},
        {"Camera", EkzNodeAttribute::eCamera, -1, true},
        {"CameraSwitcher", EkzNodeAttribute::eCameraSwitcher, -1, false},
        {"Optical", EkzNodeAttribute::eUnknown, -1, true},
        {"Mesh", EkzNodeAttribute::eUnknown, -1, false},
        {"Lamp", EkzNodeAttribute::eUnknown, -1, false},
    };
    std::vector<std::string> lNames;
    ASSERT_TRUE(Read(
        [&](EkzIO& pIO)
        {
            for (const auto& lCase : kCases)
            {
                // Naming each model after its type keeps the names distinct, so the second loop
                // can find every node again. The row without type is called "Absent".
                const std::string lName = std::string("Model::") + (lCase.mType ? lCase.mType : "Absent");
                OldModel(pIO, lName.c_str(),
                         [&](EkzIO& pIn)
                         {
                             if (lCase.mType)
                                 pIn.FieldWriteC("Type", lCase.mType);
                             // Written for all types alike, so its presence after the read depends
                             // on the type alone.
                             UserProperty(pIn, "Aim", "Vector", {1.0, 2.0, 3.0});
                         });
            }
        }))
        << mStatus.GetErrorString();
    for (const auto& lCase : kCases)
    {
        const char* lName = lCase.mType ? lCase.mType : "Absent";
        EkzNode* lNode = Node(lName);
        ASSERT_NE(lNode, nullptr) << lName;
        EkzNodeAttribute* lAttribute = lNode->GetNodeAttribute();
        // Has to come before the eUnknown branch: the table gives "Optical" that value too, and
        // the branch would demand that there be no attribute.
        if (std::string(lName) == "Optical")
        {
            EXPECT_TRUE(lAttribute && lAttribute->Is<EkzOpticalReference>());
        }
        else if (lCase.mAttribute == EkzNodeAttribute::eUnknown)
        {
            EXPECT_EQ(lAttribute, nullptr) << lName;
        }
        else
        {
            // Fatal, because the lines below dereference the attribute.
            ASSERT_NE(lAttribute, nullptr) << lName;
            EXPECT_EQ(lAttribute->GetAttributeType(), lCase.mAttribute) << lName;
            EXPECT_STREQ(lAttribute->GetName(), "") << lName;
        }
        if (lCase.mKind >= 0 && lCase.mAttribute == EkzNodeAttribute::eMarker)
        {
            EXPECT_EQ(static_cast<EkzMarker*>(lAttribute)->GetType(), lCase.mKind) << lName;
        }
        if (lCase.mKind >= 0 && lCase.mAttribute == EkzNodeAttribute::eSkeleton)
        {
            EXPECT_EQ(static_cast<EkzSkeleton*>(lAttribute)->GetSkeletonType(), lCase.mKind) << lName;
        }
        EXPECT_EQ(lNode->RootProperty.Find("Aim").IsValid(), lCase.mUserProperties) << lName;
    }
}

TEST_F(EkzReaderEkz5NodesTest, LimitsAndPivotsComeFromTheirBlocks)
{
    ASSERT_TRUE(Read(
        [](EkzIO& pIO)
        {
            OldModel(pIO, "Model::Joint",
                     [](EkzIO& pIn)
                     {
                         pIn.FieldWriteC("Type", "Null");
                         Block(pIn, "Limits",
                               [](EkzIO& pLimits)
                               {
                                   // Only the X default of the scaling limit is written. X becomes
                                   // 2.0 while Y and Z stay at 1.0, and the maximum, which has no
                                   // field here, is expected to follow the default on X and Y.
                                   pLimits.FieldWriteD("SXDefault", 2.0);
                                   // Switches the automatic limit off for rotation only;
                                   // translation has no such field and must still report it as on.
                                   pLimits.FieldWriteI("RAuto", 0);
                                   pLimits.FieldWriteI("REnable", 1);
                                   pLimits.FieldWriteD("RYDefault", 30.0);
                                   pLimits.FieldWriteD("AxisLen", 4.0);
                               });
                         Block(pIn, "Pivots",
                               [](EkzIO& pPivots)
                               {
                                   pPivots.FieldWriteI("Version", 100);
                                   // The two blocks fill different pivot sets: "Package" goes to
                                   // the source pivot and "File" to the destination pivot. Each
                                   // writes another kind of pivot, so values put into the wrong
                                   // set would be noticed.
                                   Block(pPivots, "Package",
                                         [](EkzIO& pSet)
                                         {
                                             // Makes the source set active, which is checked
                                             // through GetPivotState at the end.
                                             pSet.FieldWriteI("PivotEnabled", 1);
                                             handfile::Double3(pSet, "RotationPivot", 1.0, 2.0, 3.0);
                                         });
                                   Block(pPivots, "File",
                                         [](EkzIO& pSet) { handfile::Double3(pSet, "ScalingPivot", 0.0, 5.0, 0.0); });
                               });
                     });
        }))
        << mStatus.GetErrorString();
    EkzNode* lJoint = Node("Joint");
    ASSERT_NE(lJoint, nullptr);
    EkzLimitsUtilities lLimits(lJoint);
    const EkzVector4 lScale = lLimits.GetDefault(EkzLimitsUtilities::eScaling);
    EXPECT_DOUBLE_EQ(lScale[0], 2.0);
    EXPECT_DOUBLE_EQ(lScale[1], 1.0);
    EXPECT_DOUBLE_EQ(lScale[2], 1.0);
    EXPECT_DOUBLE_EQ(lLimits.GetMax(EkzLimitsUtilities::eScaling)[0], 2.0);
    EXPECT_DOUBLE_EQ(lLimits.GetMax(EkzLimitsUtilities::eScaling)[1], 1.0);
    EXPECT_FALSE(lLimits.GetAuto(EkzLimitsUtilities::eRotation));
    EXPECT_TRUE(lLimits.GetAuto(EkzLimitsUtilities::eTranslation));
    EXPECT_TRUE(lLimits.GetEnable(EkzLimitsUtilities::eRotation));
    EXPECT_DOUBLE_EQ(lLimits.GetDefault(EkzLimitsUtilities::eRotation)[1], 30.0);

    EXPECT_DOUBLE_EQ(lJoint->GetRotationPivot(EkzNode::eSourcePivot)[2], 3.0);
    EXPECT_DOUBLE_EQ(lJoint->GetScalingPivot(EkzNode::eDestinationPivot)[1], 5.0);
    // Starts at a value other than the expected one, so the check fails if GetPivotState leaves
    // the variable alone.
    EkzNode::EPivotState lState = EkzNode::ePivotReference;
    lJoint->GetPivotState(EkzNode::eSourcePivot, lState);
    EXPECT_EQ(lState, EkzNode::ePivotActive);
}

// Two fields change their meaning with the block's version, and the rows stand on both sides of
// each change: 116 and 117 for the aspect, 209 and 210 for the aperture.
TEST_F(EkzReaderEkz5NodesTest, CameraFieldsFollowTheBlockVersion)
{
    const struct
    {
        // From 117 on the aspect is a double, and 640.5 shows it, since reading it as an int would
        // lose the half.
        int mVersion;
        double mAspectWidth;
        // A negative number here or in mFocalLength means that this version has nothing to
        // compare.
        double mFieldOfView;
        double mFocalLength;
    } kCases[] = {{116, 640.0, 40.0, -1.0}, {117, 640.5, 40.0, -1.0}, {209, 640.5, 40.0, -1.0},
                  {210, 640.5, -1.0, 35.0}};
    for (const auto& lCase : kCases)
    {
        ASSERT_TRUE(Read(
            [&](EkzIO& pIO)
            {
                OldModel(pIO, "Model::Eye",
                         [&](EkzIO& pIn)
                         {
                             pIn.FieldWriteC("Type", "Camera");
                             pIn.FieldWriteI("Version", lCase.mVersion);
                             pIn.FieldWriteI("AspectType", EkzCamera::eFixedResolution);
                             // Older blocks store the aspect as ints.
                             if (lCase.mVersion < 117)
                             {
                                 pIn.FieldWriteI("AspectW", 640);
                                 pIn.FieldWriteI("AspectH", 480);
                             }
                             else
                             {
                                 pIn.FieldWriteD("AspectW", 640.5);
                                 pIn.FieldWriteD("AspectH", 480.0);
                             }
                             // Up to version 209 this value is the field of view, so 40.0 comes
                             // back there. For 210 the test expects a focal length of 35.0
                             // instead, although no focal length is written.
                             pIn.FieldWriteD("Aperture", 40.0);
                             Block(pIn, "CameraAndLens",
                                   [](EkzIO& pLens)
                                   {
                                       // One field with three values, two ints and a double, and
                                       // the reader has to take them in this order. Antialiasing
                                       // is then on, while the real-time depth of field option
                                       // stays off.
                                       pLens.FieldWriteBegin("Antialiasing");
                                       pLens.FieldWriteI(1);
                                       pLens.FieldWriteI(1);
                                       pLens.FieldWriteD(0.5);
                                       pLens.FieldWriteEnd();
                                   });
                         });
            }))
            << mStatus.GetErrorString();
        EkzCamera* lCamera = Attribute<EkzCamera>("Eye");
        ASSERT_NE(lCamera, nullptr) << lCase.mVersion;
        EXPECT_DOUBLE_EQ(lCamera->AspectWidth.Get(), lCase.mAspectWidth) << lCase.mVersion;
        // Skips the rows marked negative; for them the field of view is left unchecked.
        if (lCase.mFieldOfView >= 0.0)
        {
            EXPECT_DOUBLE_EQ(lCamera->FieldOfView.Get(), lCase.mFieldOfView) << lCase.mVersion;
        }
        if (lCase.mFocalLength >= 0.0)
        {
            EXPECT_DOUBLE_EQ(lCamera->FocalLength.Get(), lCase.mFocalLength) << lCase.mVersion;
        }
        // Absent fields take the block's defaults.
        EXPECT_EQ(lCamera->GetFormat(), EkzCamera::eCustomFormat);
        EXPECT_EQ(lCamera->GetApertureFormat(), EkzCamera::e35mmTVProjection);
        EXPECT_FALSE(lCamera->BackPlateFitImage.Get());
        EXPECT_TRUE(lCamera->BackPlateCenter.Get());
        EXPECT_TRUE(lCamera->BackPlateKeepRatio.Get());
        EXPECT_FALSE(lCamera->BackPlateCrop.Get());
        EXPECT_TRUE(lCamera->UseAntialiasing.Get());
        EXPECT_FALSE(lCamera->UseRealTimeDOFAndAA.Get());
    }
}

TEST_F(EkzReaderEkz5NodesTest, AnOldCameraBackgroundIsConnectedToTheFileTextureOfItsName)
{
    ASSERT_TRUE(Read(
        [](EkzIO& pIO)
        {
            OldModel(pIO, "Model::Board",
                     [](EkzIO& pIn)
                     {
                         Quad(pIn);
                         // This mesh brings the file texture into the scene; the camera block
                         // below holds nothing but names. Without it there would be no texture for
                         // the camera to be connected to.
                         pIn.FieldWriteS("Texture", "Texture::plate.png");
                     });
            OldModel(pIO, "Model::Eye",
                     [](EkzIO& pIn)
                     {
                         pIn.FieldWriteC("Type", "Camera");
                         // At this version the name in "VideoClipTexture" is used and the one in
                         // "BackgroundTexture" is not: the file name must be "plate.png", never
                         // "other.png".
                         pIn.FieldWriteI("Version", 150);
                         pIn.FieldWriteS("BackgroundTexture", "other.png");
                         pIn.FieldWriteS("VideoClipTexture", "plate.png");
                     });
        }))
        << mStatus.GetErrorString();
    EkzCamera* lCamera = Attribute<EkzCamera>("Eye");
    ASSERT_NE(lCamera, nullptr);
    EXPECT_STREQ(lCamera->GetBackgroundFileName(), "plate.png");
    // The connection is made by name. The mesh wrote "Texture::plate.png" and the camera
    // "plate.png", so the type has to be dropped before the two can match.
    EkzObject* lTexture = lCamera->BackgroundTexture.GetSrcObject();
    ASSERT_NE(lTexture, nullptr);
    EXPECT_TRUE(lTexture->Is<EkzFileTexture>());
    EXPECT_STREQ(lTexture->GetName(), "plate.png");
}

TEST_F(EkzReaderEkz5NodesTest, LegacyMeshFieldsBecomeLayerZeroElements)
{
    ASSERT_TRUE(Read(
        [](EkzIO& pIO)
        {
            OldModel(pIO, "Model::Quad",
                     [](EkzIO& pIn)
                     {
                         Quad(pIn);
                         // Twelve numbers are four normals, one per point of the quad.
                         Doubles(pIn, "Normals", {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});
                         // One number for the one polygon, so the counts match and a group element
                         // is made.
                         Ints(pIn, "PolygonGroup", {7});
                         Block(pIn, "VertexColorInfo",
                               [](EkzIO& pColors)
                               {
                                   pColors.FieldWriteC("MappingInformationType", "ByVertice");
                                   // Four components per colour, so these eight numbers are two
                                   // colours and the valid indices are 0 and 1.
                                   Doubles(pColors, "Colors", {1, 0, 0, 1, 0, 1, 0, 1});
                                   // One index per point. The 9 lies past the two colours and is
                                   // stored as -1, while its neighbours are kept: the array
                                   // becomes 0, 1, -1, 1.
                                   Ints(pColors, "ColorIndex", {0, 1, 9, 1});
                               });
                     });
            // One group fewer than polygons: no element.
            OldModel(pIO, "Model::Triangles",
                     [](EkzIO& pIn)
                     {
                         Triangles(pIn);
                         Ints(pIn, "PolygonGroup", {1, 2});
                     });
            // Points past the vertices: the mesh is not kept.
            OldModel(pIO, "Model::Broken",
                     [](EkzIO& pIn)
                     {
                         Doubles(pIn, "Vertices", {0, 0, 0});
                         // The mesh has one point, yet the polygon asks for points 5 and 2.
                         Ints(pIn, "PolygonVertexIndex", {0, 5, -3});
                     });
        }));
    EkzMesh* lQuad = Attribute<EkzMesh>("Quad");
    ASSERT_NE(lQuad, nullptr);
    EkzLayer* lLayer = lQuad->GetLayer(0);
    ASSERT_NE(lLayer, nullptr);
    ASSERT_NE(lLayer->GetNormals(), nullptr);
    EXPECT_EQ(lLayer->GetNormals()->GetDirectArray().GetCount(), 4);
    EXPECT_DOUBLE_EQ(lLayer->GetNormals()->GetDirectArray().GetAt(3)[2], 1.0);
    ASSERT_NE(lLayer->GetPolygonGroups(), nullptr);
    EXPECT_EQ(lLayer->GetPolygonGroups()->GetIndexArray().GetAt(0), 7);
    EkzLayerElementVertexColor* lColors = lLayer->GetVertexColors();
    ASSERT_NE(lColors, nullptr);
    EXPECT_EQ(lColors->GetMappingMode(), EkzLayerElement::eByControlPoint);
    EXPECT_EQ(lColors->GetReferenceMode(), EkzLayerElement::eIndexToDirect);
    EXPECT_EQ(lColors->GetDirectArray().GetCount(), 2);
    ASSERT_EQ(lColors->GetIndexArray().GetCount(), 4);
    EXPECT_EQ(lColors->GetIndexArray().GetAt(2), -1);
    EXPECT_EQ(lColors->GetIndexArray().GetAt(3), 1);

    EkzMesh* lTriangles = Attribute<EkzMesh>("Triangles");
    ASSERT_NE(lTriangles, nullptr);
    // Either form is accepted: no layer at all, or a layer without group element.
    EXPECT_TRUE(!lTriangles->GetLayer(0) || !lTriangles->GetLayer(0)->GetPolygonGroups());

    // Bad indices cost the node its mesh and nothing more: the read succeeded and the node itself
    // is there.
    ASSERT_NE(Node("Broken"), nullptr);
    EXPECT_EQ(Node("Broken")->GetNodeAttribute(), nullptr);
    // Counts the meshes of Quad and Triangles. A third would mean that the broken mesh was taken
    // off its node but left behind in the scene.
    EXPECT_EQ(mScene->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzMesh::ClassId)), 2);
}

TEST_F(EkzReaderEkz5NodesTest, VertexColoursWhoseCountDoesNotFitAreEmptied)
{
    const struct
    {
        // The file has two colours in both rows, mapped by polygon vertex. With two polygon
        // vertices they fit and are kept; with three they do not, and the array is emptied.
        int mPolygonVertices;
        int mColors;
    } kCases[] = {{2, 2}, {3, 0}};
    for (const auto& lCase : kCases)
    {
        ASSERT_TRUE(Read(
            [&](EkzIO& pIO)
            {
                OldModel(pIO, "Model::Line",
                         [&](EkzIO& pIn)
                         {
                             Doubles(pIn, "Vertices", {0, 0, 0, 1, 0, 0, 0, 1, 0});
                             // {0, -2} is a polygon of points 0 and 1, since -2 stands for 1, and
                             // {0, 1, -3} is the triangle of all three points.
                             Ints(pIn, "PolygonVertexIndex", lCase.mPolygonVertices == 2 ? std::vector<int>{0, -2}
                                                                                         : std::vector<int>{0, 1, -3});
                             Block(pIn, "VertexColorInfo",
                                   [](EkzIO& pColors)
                                   {
                                       pColors.FieldWriteC("MappingInformationType", "ByPolygonVertex");
                                       Doubles(pColors, "Colors", {1, 0, 0, 1, 0, 1, 0, 1});
                                   });
                         });
            }))
            << mStatus.GetErrorString();
        EkzMesh* lMesh = Attribute<EkzMesh>("Line");
        ASSERT_NE(lMesh, nullptr);
        EkzLayerElementVertexColor* lColors = lMesh->GetLayer(0)->GetVertexColors();
        // The element has to exist in both rows: a count that does not fit removes the colours,
        // not the element that held them.
        ASSERT_NE(lColors, nullptr);
        EXPECT_EQ(lColors->GetDirectArray().GetCount(), lCase.mColors) << lCase.mPolygonVertices;
        EXPECT_EQ(lColors->GetReferenceMode(), EkzLayerElement::eDirect);
    }
}

TEST_F(EkzReaderEkz5NodesTest, LegacyTextureLayersIndexTheGeometryTextures)
{
    // Every call writes a separate "GeometryLayer" with one texture block, so three calls make
    // three layers.
    auto lLayer = [](EkzIO& pIO, const Body& pInfo)
    { Block(pIO, "GeometryLayer", [&](EkzIO& pLayer) { Block(pLayer, "LayerTextureInfo", pInfo); }); };
    ASSERT_TRUE(Read(
        [&](EkzIO& pIO)
        {
            OldModel(pIO, "Model::Tiles",
                     [&](EkzIO& pIn)
                     {
                         Triangles(pIn);
                         // The textures are numbered in the order of these fields, from 0, so
                         // "second" is 1. The "TextureId" entries below are such numbers, one per
                         // polygon.
                         pIn.FieldWriteS("Texture", "Texture::first");
                         pIn.FieldWriteS("Texture", "Texture::second");
                         lLayer(pIn, [](EkzIO& pInfo) { pInfo.FieldWriteI("TextureMode", 2); });
                         lLayer(pIn,
                                [](EkzIO& pInfo)
                                {
                                    pInfo.FieldWriteI("TextureMode", 6);
                                    Ints(pInfo, "TextureId", {1, 1, 0});
                                    pInfo.FieldWriteI("UVMode", 8);
                                    // Claims far more UVs than follow. The four numbers below are
                                    // two pairs, and the element must end up with those two and
                                    // not be sized by this count.
                                    pInfo.FieldWriteI("UVCount", 1000000000);
                                    Doubles(pInfo, "UV", {0, 0, 1, 1});
                                    // Nine indices, one per polygon vertex of the three triangles.
                                    // The third is 2, but the pairs are 0 and 1, so it is stored
                                    // as 0.
                                    Ints(pInfo, "UVId", {0, 1, 2, 1, 0, 1, 0, 0, 0});
                                });
                         lLayer(pIn,
                                [](EkzIO& pInfo)
                                {
                                    pInfo.FieldWriteI("TextureMode", 6);
                                    // There are textures 0 and 1 only, so 7 points at nothing.
                                    Ints(pInfo, "TextureId", {7, 0, 0});
                                });
                     });
        }))
        << mStatus.GetErrorString();
    // The bad texture number is reported in the status although Read returned true, so the two
    // have to be checked separately.
    EXPECT_EQ(mStatus.GetCode(), EkzStatus::eIndexOutOfRange);
    EkzMesh* lMesh = Attribute<EkzMesh>("Tiles");
    ASSERT_NE(lMesh, nullptr);
    // Each block appends a layer after those the polygons made; their textures move onto
    // materials once the scene is read, their UVs stay.
    const int lCount = lMesh->GetLayerCount();
    // The polygons have made layers of their own before these, and their number is not fixed here.
    // The test therefore counts back from the end: the last layer is the third block and the one
    // before it the second.
    ASSERT_GE(lCount, 3);
    EkzLayer* lSecond = lMesh->GetLayer(lCount - 2);
    EkzLayer* lThird = lMesh->GetLayer(lCount - 1);

    // The count stops at the pairs there are; an index past them stands as 0.
    EkzLayerElementUV* lUVs = lSecond->GetUVs(EkzLayerElement::eTextureDiffuse);
    ASSERT_NE(lUVs, nullptr);
    EXPECT_EQ(lUVs->GetMappingMode(), EkzLayerElement::eByPolygonVertex);
    EXPECT_EQ(lUVs->GetReferenceMode(), EkzLayerElement::eIndexToDirect);
    EXPECT_EQ(lUVs->GetDirectArray().GetCount(), 2);
    ASSERT_EQ(lUVs->GetIndexArray().GetCount(), 9);
    EXPECT_EQ(lUVs->GetIndexArray().GetAt(1), 1);
    EXPECT_EQ(lUVs->GetIndexArray().GetAt(2), 0);
    // The third block has no UV fields and must not get an element from the layer before it.
    EXPECT_EQ(lThird->GetUVs(EkzLayerElement::eTextureDiffuse), nullptr);
}

TEST_F(EkzReaderEkz5NodesTest, OldNurbsFormsFollowTheirVersion)
{
    // The file is the same in both rounds apart from the version, so any difference in the surface
    // comes from "NurbVersion".
    for (int lVersion : {100, 101})
    {
        ASSERT_TRUE(Read(
            [&](EkzIO& pIO)
            {
                OldModel(pIO, "Model::Sheet",
                         [&](EkzIO& pIn)
                         {
                             pIn.FieldWriteC("Type", "Nurb");
                             pIn.FieldWriteI("NurbVersion", lVersion);
                             pIn.FieldWriteBegin("Form");
                             // The word is written for both directions. Version 100 means a
                             // periodic surface by it and version 101 a closed one.
                             pIn.FieldWriteC("Closed");
                             pIn.FieldWriteC("Closed");
                             pIn.FieldWriteEnd();
                             Pair(pIn, "NurbOrder", 2, 2);
                             Pair(pIn, "Dimensions", 2, 2);
                             // Four points in two rows of two, each with x, y, z and a weight: 2 x
                             // 2 x 4 = 16 numbers.
                             Doubles(pIn, "Points", {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1});
                             Ints(pIn, "MultiplicityU", {2, 2});
                             Ints(pIn, "MultiplicityV", {2, 2});
                             Doubles(pIn, "KnotVectorU", {0, 0, 1, 1});
                             Doubles(pIn, "KnotVectorV", {0, 0, 1, 1});
                         });
            }))
            << mStatus.GetErrorString();
        EkzNurbs* lSheet = Attribute<EkzNurbs>("Sheet");
        ASSERT_NE(lSheet, nullptr) << lVersion;
        const EkzNurbs::EType lExpected = lVersion == 100 ? EkzNurbs::ePeriodic : EkzNurbs::eClosed;
        EXPECT_EQ(lSheet->GetNurbsUType(), lExpected) << lVersion;
        EXPECT_EQ(lSheet->GetNurbsVType(), lExpected) << lVersion;
    }
}

TEST_F(EkzReaderEkz5NodesTest, AShapeIndexOutsideItsBaseMovesNothing)
{
    ASSERT_TRUE(Read(
        [](EkzIO& pIO)
        {
            OldModel(pIO, "Model::Quad",
                     [](EkzIO& pIn)
                     {
                         Quad(pIn);
                         // Two offsets for two indices: (5, 5, 5) belongs to index 99 and (0, 0,
                         // 2) to index 1. The quad has no point 99, so the first offset is dropped
                         // and the second still counts.
                         handfile::Shape(pIn, "Shape::Smile", {99, 1}, {5, 5, 5, 0, 0, 2});
                     });
        }))
        << mStatus.GetErrorString();
    EkzMesh* lQuad = Attribute<EkzMesh>("Quad");
    ASSERT_NE(lQuad, nullptr);
    ASSERT_EQ(lQuad->GetDeformerCount(EkzDeformer::eBlendShape), 1);
    EkzBlendShape* lBlend = static_cast<EkzBlendShape*>(lQuad->GetDeformer(0, EkzDeformer::eBlendShape));
    ASSERT_EQ(lBlend->GetBlendShapeChannelCount(), 1);
    EkzShape* lShape = lBlend->GetBlendShapeChannel(0)->GetTargetShape(0);
    ASSERT_NE(lShape, nullptr);
    // The target holds all four points of the base at their final positions, not only the moved
    // one. Point 1 has z 0 in the base, and 0 + 2 gives the 2.0 checked below; point 0 would have
    // moved if index 99 had fallen back to 0.
    ASSERT_EQ(lShape->GetControlPointsCount(), 4);
    // Point 0 stays where the base has it; point 1 moves.
    EXPECT_DOUBLE_EQ(lShape->GetControlPointAt(0)[0], 0.0);
    EXPECT_DOUBLE_EQ(lShape->GetControlPointAt(1)[2], 2.0);
}

TEST_F(EkzReaderEkz5NodesTest, LaterLayoutMeshesReadTheirLayerElements)
{
    ASSERT_TRUE(Read(
        [](EkzIO& pIO)
        {
            // Writing definitions is what turns the file into the later layout; the objects and
            // connections that follow belong to it.
            Definitions(pIO, {"Model"});
            Block(pIO, "Objects",
                  [](EkzIO& pOut)
                  {
                      Object(pOut, "Model", "Model::Quad", "Mesh",
                             [](EkzIO& pIn)
                             {
                                 Quad(pIn);
                                 // The element stands beside the layers and has its own number,
                                 // the 0 written as the field's value.
                                 Field(
                                     pIn, "LayerElementNormal", [](EkzIO& pValue) { pValue.FieldWriteI(0); },
                                     [](EkzIO& pElement)
                                     {
                                         pElement.FieldWriteI("Version", 101);
                                         pElement.FieldWriteC("MappingInformationType", "ByVertice");
                                         pElement.FieldWriteC("ReferenceInformationType", "Direct");
                                         Doubles(pElement, "Normals", {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});
                                     });
                                 Field(
                                     pIn, "Layer", [](EkzIO& pValue) { pValue.FieldWriteI(0); },
                                     [](EkzIO& pLayer)
                                     {
                                         pLayer.FieldWriteI("Version", 100);
                                         // The layer refers to the element by type and number. The
                                         // 0 in "TypedIndex" is the number "LayerElementNormal"
                                         // was written with.
                                         Block(pLayer, "LayerElement",
                                               [](EkzIO& pEntry)
                                               {
                                                   pEntry.FieldWriteC("Type", "LayerElementNormal");
                                                   pEntry.FieldWriteI("TypedIndex", 0);
                                               });
                                     });
                             });
                      // The later layout keeps most camera values as properties.
                      Object(pOut, "Model", "Model::Eye", "Camera",
                             [](EkzIO& pIn)
                             {
                                 pIn.FieldWriteC("Type", "Camera");
                                 // Roll and near plane are written as plain fields here and must
                                 // be ignored, while "ShowAudio" and "Position" are still read
                                 // from such fields.
                                 pIn.FieldWriteD("Roll", 45.0);
                                 pIn.FieldWriteD("NearPlane", 50.0);
                                 pIn.FieldWriteI("ShowAudio", 1);
                                 handfile::Double3(pIn, "Position", 1.0, 2.0, 3.0);
                             });
                  });
            Block(pIO, "Connections",
                  [](EkzIO& pOut)
                  {
                      // The tree comes from these connections and not from child names as in the
                      // old layout. "Model::Scene" has no object record of its own.
                      Connect(pOut, {"OO", "Model::Quad", "Model::Scene"});
                      Connect(pOut, {"OO", "Model::Eye", "Model::Scene"});
                  });
        }))
        << mStatus.GetErrorString();
    EkzMesh* lQuad = Attribute<EkzMesh>("Quad");
    ASSERT_NE(lQuad, nullptr);
    EXPECT_EQ(lQuad->GetPolygonCount(), 1);
    ASSERT_NE(lQuad->GetLayer(0), nullptr);
    EkzLayerElementNormal* lNormals = lQuad->GetLayer(0)->GetNormals();
    ASSERT_NE(lNormals, nullptr);
    EXPECT_EQ(lNormals->GetDirectArray().GetCount(), 4);

    EkzCamera* lEye = Attribute<EkzCamera>("Eye");
    ASSERT_NE(lEye, nullptr);
    EXPECT_TRUE(lEye->ShowAudio.Get());
    EXPECT_DOUBLE_EQ(lEye->Position.Get()[2], 3.0);
    EXPECT_DOUBLE_EQ(lEye->Roll.Get(), 0.0);
    // Compared with a newly created camera instead of a fixed number, so the check says only that
    // the 50.0 in the file was not taken.
    EXPECT_DOUBLE_EQ(lEye->NearPlane.Get(), EkzCamera::Create(mManager, "fresh")->NearPlane.Get());
}

namespace
{
// A stored channel of X, Y and Z curves without keys, each of value pValue.
void DefaultChannel(EkzIO& pIO, const char* pName, float pValue)
{
    // The channel is built as a curve node in memory and stored by that class, so the test need
    // not spell out the channel's own fields.
    KFCurveNode* lNode = EkzNew<KFCurveNode>(pName, pName, nullptr, 0, 0);
    for (const char* lChild : {"X", "Y", "Z"})
    {
        KFCurveNode* lChannel = EkzNew<KFCurveNode>(lChild, lChild, nullptr, 0, 0);
        KFCurve* lCurve = KFCurveCreate();
        // The curve gets a value and no keys, which makes the channel a plain default and not an
        // animation.
        lCurve->SetValue(pValue);
        lChannel->FCurveSet(lCurve, true);
        lNode->Add(lChannel);
    }
    // Must come before Destroy. Only the parent is destroyed explicitly; the three children were
    // added to it.
    lNode->EkzStore(&pIO, false, false, true, "Channel", true, KFCurve::V4005);
    lNode->Destroy();
}
} // namespace

// "Channel" records of a node block give the node's values only: the read makes no animation.
TEST_F(EkzReaderEkz5NodesTest, ChannelsOfANodeBlockGiveItsDefaultValues)
{
    ASSERT_TRUE(Read(
        [](EkzIO& pIO)
        {
            OldModel(pIO, "Model::Mover",
                     [](EkzIO& pIn)
                     {
                         pIn.FieldWriteC("Type", "Null");
                         // The outer channel named "Transform" carries no value and only groups
                         // the channels in its block. There is none for rotation, which must
                         // therefore stay at 0.
                         pIn.FieldWriteBegin("Channel");
                         pIn.FieldWriteS("Transform");
                         pIn.FieldWriteBlockBegin();
                         // 2.5 and 4.0 differ from what an unmoved, unscaled node has, and both
                         // are exact as floats, so the checks in doubles need no tolerance.
                         DefaultChannel(pIn, "T", 2.5f);
                         DefaultChannel(pIn, "S", 4.0f);
                         pIn.FieldWriteBlockEnd();
                         pIn.FieldWriteEnd();
                     });
        }))
        << mStatus.GetErrorString();
    EkzNode* lMover = Node("Mover");
    ASSERT_NE(lMover, nullptr);
    const EkzDouble3 lTranslation = lMover->LclTranslation.Get();
    const EkzDouble3 lScaling = lMover->LclScaling.Get();
    const EkzDouble3 lRotation = lMover->LclRotation.Get();
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_DOUBLE_EQ(lTranslation[c], 2.5) << c;
        EXPECT_DOUBLE_EQ(lScaling[c], 4.0) << c;
        // A property without its channel keeps its value.
        EXPECT_DOUBLE_EQ(lRotation[c], 0.0) << c;
    }
    EXPECT_EQ(mScene->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzAnimCurveNode::ClassId)), 0);
}

namespace
{
// Accepts null, so the result of Attribute can be passed straight in. It demands exactly one blend
// shape: none and several both give null, so a caller that asserts the result also rules out a
// duplicate.
EkzBlendShape* OnlyBlendShape(EkzGeometry* pGeometry)
{
    if (!pGeometry || pGeometry->GetDeformerCount(EkzDeformer::eBlendShape) != 1)
        return nullptr;
    return static_cast<EkzBlendShape*>(pGeometry->GetDeformer(0, EkzDeformer::eBlendShape));
}
} // namespace

// Version-5 shapes have no names: a blend shape, its channels and targets are made unnamed, and a
// geometry without any "Shape" still gets its (empty) blend shape.
TEST_F(EkzReaderEkz5NodesTest, ShapesAreUnnamedAndEveryMeshGetsItsBlendShape)
{
    // Both layouts must end in the same shapes, so one set of checks serves the two.
    for (bool lLaterLayout : {false, true})
    {
        SCOPED_TRACE(lLaterLayout ? "later layout" : "old layout");
        // Shared by the two layouts, which then differ only in the records around it.
        const Body lQuadBody = [](EkzIO& pIn)
        {
            Quad(pIn);
            // The names are in the file and must not reach the scene. This shape moves point 1 by
            // 2 in z, and the next one moves points 2 and 3 by -1.
            handfile::Shape(pIn, "Shape::Face.Smile", {1}, {0, 0, 2});
            handfile::Shape(pIn, "Shape::Frown", {2, 3}, {0, 0, -1, 0, 0, -1});
        };
        ASSERT_TRUE(Read(
            [&](EkzIO& pIO)
            {
                if (!lLaterLayout)
                {
                    OldModel(pIO, "Model::Quad", lQuadBody);
                    OldModel(pIO, "Model::Plain", [](EkzIO& pIn) { Quad(pIn); });
                    // Ends the file before the definitions, which would make it a later-layout
                    // one.
                    return;
                }
                Definitions(pIO, {"Model"});
                Block(pIO, "Objects",
                      [&](EkzIO& pOut)
                      {
                          Object(pOut, "Model", "Model::Quad", "Mesh", lQuadBody);
                          Object(pOut, "Model", "Model::Plain", "Mesh", [](EkzIO& pIn) { Quad(pIn); });
                      });
                Block(pIO, "Connections",
                      [](EkzIO& pOut)
                      {
                          Connect(pOut, {"OO", "Model::Quad", "Model::Scene"});
                          Connect(pOut, {"OO", "Model::Plain", "Model::Scene"});
                      });
            }))
            << mStatus.GetErrorString();
        EkzBlendShape* lBlend = OnlyBlendShape(Attribute<EkzMesh>("Quad"));
        ASSERT_NE(lBlend, nullptr);
        EXPECT_STREQ(lBlend->GetName(), "");
        // One channel per "Shape" field, in the order of the file, which the two checks on moved
        // points depend on.
        ASSERT_EQ(lBlend->GetBlendShapeChannelCount(), 2);
        for (int i = 0; i < 2; ++i)
        {
            EkzBlendShapeChannel* lChannel = lBlend->GetBlendShapeChannel(i);
            ASSERT_NE(lChannel, nullptr);
            EXPECT_STREQ(lChannel->GetName(), "");
            ASSERT_NE(lChannel->GetTargetShape(0), nullptr);
            EXPECT_STREQ(lChannel->GetTargetShape(0)->GetName(), "");
        }
        // The base has z 0 everywhere, so the offsets show up as they are: 0 + 2 for point 1 in
        // the first target, 0 - 1 for point 3 in the second.
        EXPECT_DOUBLE_EQ(lBlend->GetBlendShapeChannel(0)->GetTargetShape(0)->GetControlPointAt(1)[2], 2.0);
        EXPECT_DOUBLE_EQ(lBlend->GetBlendShapeChannel(1)->GetTargetShape(0)->GetControlPointAt(3)[2], -1.0);
        EkzBlendShape* lEmpty = OnlyBlendShape(Attribute<EkzMesh>("Plain"));
        ASSERT_NE(lEmpty, nullptr);
        EXPECT_EQ(lEmpty->GetBlendShapeChannelCount(), 0);
    }
}

// Damaged shapes and NURBS say so in the version-5 reader's words; a damaged entry costs only
// itself.
TEST_F(EkzReaderEkz5NodesTest, DamagedShapesAndNurbsGiveTheVersion5Messages)
{
    // The sound part of a NURBS surface: order 2 and two points in both directions. The cases add
    // one damaged entry to it, plus the sound entries they need. The bodies hold these pieces by
    // reference, so the pieces must be declared ahead of the table and outlive it.
    const Body lSheet = [](EkzIO& pIn)
    {
        pIn.FieldWriteC("Type", "Nurb");
        pIn.FieldWriteI("NurbVersion", 101);
        Pair(pIn, "NurbOrder", 2, 2);
        Pair(pIn, "Dimensions", 2, 2);
    };
    const Body lPoints = [](EkzIO& pIn) {
        // Sixteen numbers for 2 x 2 points, with positive weights, so a case that uses them cannot
        // fail on its points.
        Doubles(pIn, "Points", {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1});
    };
    const Body lMultiplicities = [](EkzIO& pIn)
    {
        // Two entries for the two points of each direction.
        Ints(pIn, "MultiplicityU", {2, 2});
        Ints(pIn, "MultiplicityV", {2, 2});
    };
    // Code and message are compared exactly, so a case passes only if its own damage is what the
    // status ends with.
    struct Case
    {
        const char* mWhat;
        Body mBody;
        EkzStatus::EStatusCode mCode;
        const char* mMessage;
    };
    const Case lCases[] = {
        {"shape index",
         [](EkzIO& pIn)
         {
             Quad(pIn);
             // One index of the two lies outside the four points. This case is read again at the
             // end of the test, by its place at the head of the table.
             handfile::Shape(pIn, "Shape::S", {99, 1}, {5, 5, 5, 0, 0, 2});
         },
         EkzStatus::eInvalidParameter, "Invalid parameter while reading shape indices"},
        {"offsets past the points",
         [](EkzIO& pIn)
         {
             Quad(pIn);
             // Every index exists on the quad, with 0 given twice. It is the size that is wrong:
             // five offsets for a base of four points.
             handfile::Shape(pIn, "Shape::S", {0, 1, 2, 3, 0}, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});
         },
         EkzStatus::eInvalidParameter, "Invalid shape control points size"},
        {"offsets past the indices",
         [](EkzIO& pIn)
         {
             Quad(pIn);
             // Two offsets but a single index, so the second offset has no point to move.
             handfile::Shape(pIn, "Shape::S", {0}, {0, 0, 1, 0, 0, 1});
         },
         EkzStatus::eInvalidParameter, "Invalid shape control points size greater than indices array"},
        {"unknown form",
         [&](EkzIO& pIn)
         {
             lSheet(pIn);
             pIn.FieldWriteBegin("Form");
             // One unknown word is enough; the other direction has a known one.
             pIn.FieldWriteC("Twisted");
             pIn.FieldWriteC("Open");
             pIn.FieldWriteEnd();
             lPoints(pIn);
         },
         EkzStatus::eInvalidParameter, "Type of nurb unknown"},
        {"points",
         [&](EkzIO& pIn)
         {
             lSheet(pIn);
             // Four numbers where 2 x 2 points need sixteen.
             Doubles(pIn, "Points", {0, 0, 0, 1});
         },
         EkzStatus::eFailure, "Control point definition error (wrong number of data)"},
        {"weight",
         [&](EkzIO& pIn)
         {
             lSheet(pIn);
             // The number of values is right. The weight of the second point, the eighth number,
             // is 0.
             Doubles(pIn, "Points", {0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 0, 1});
         },
         EkzStatus::eFailure, "Weight must be greater than 0 (invalid data)"},
        {"knots",
         [&](EkzIO& pIn)
         {
             lSheet(pIn);
             lPoints(pIn);
             lMultiplicities(pIn);
             // Nine knots, where the sound sheet of the test above has four. Points and
             // multiplicities are sound, so only the knots can be blamed.
             Doubles(pIn, "KnotVectorU", {0, 0, 0, 0, 1, 1, 1, 1, 1});
         },
         EkzStatus::eFailure, "U knot vector definition error (wrong number of data)"},
        {"multiplicity",
         [&](EkzIO& pIn)
         {
             lSheet(pIn);
             lPoints(pIn);
             // One entry where two points need two.
             Ints(pIn, "MultiplicityV", {2});
         },
         EkzStatus::eFailure, "Multiplicity V definition error (wrong number of data)"}};
    // The scene check would put its own findings last.
    mSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Ekz|RelaxedEkzCheck", true);
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        // The result of Read is ignored on purpose: a damaged entry is judged by the status alone.
        Read([&](EkzIO& pIO) { OldModel(pIO, "Model::Damaged", lCase.mBody); });
        EXPECT_EQ(mStatus.GetCode(), lCase.mCode);
        EXPECT_STREQ(mStatus.GetErrorString(), lCase.mMessage);
    }
    // The valid offset of the damaged shape still moves its point, the scene check on.
    mSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Ekz|RelaxedEkzCheck", false);
    // A second read of the first case, because the loop checked only messages. The scene has to
    // come from a read with the check switched back on.
    Read([&](EkzIO& pIO) { OldModel(pIO, "Model::Damaged", lCases[0].mBody); });
    EkzBlendShape* lBlend = OnlyBlendShape(Attribute<EkzMesh>("Damaged"));
    ASSERT_NE(lBlend, nullptr);
    ASSERT_EQ(lBlend->GetBlendShapeChannelCount(), 1);
    EkzShape* lShape = lBlend->GetBlendShapeChannel(0)->GetTargetShape(0);
    ASSERT_NE(lShape, nullptr);
    EXPECT_DOUBLE_EQ(lShape->GetControlPointAt(1)[2], 2.0);
    // Point 0 must not receive the offset (5, 5, 5) that belonged to index 99.
    EXPECT_DOUBLE_EQ(lShape->GetControlPointAt(0)[0], 0.0);
}

// Group numbers that do not match the polygons put every polygon in group 0.
TEST_F(EkzReaderEkz5NodesTest, PolygonGroupsThatDoNotMatchThePolygonsMakeGroupZero)
{
    struct Case
    {
        const char* mWhat;
        std::vector<int> mGroups;
        // Tells a file without the field from one with a field; an empty list alone would not say
        // whether it is to be written.
        bool mPresent;
        std::vector<int> mExpected;
    };
    const Case lCases[] = {{"matching", {4, 5, 6}, true, {4, 5, 6}},
                           {"one short", {1, 2}, true, {0, 0, 0}},
                           {"absent", {}, false, {0, 0, 0}}};
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        ASSERT_TRUE(Read(
            [&](EkzIO& pIO)
            {
                OldModel(pIO, "Model::Triangles",
                         [&](EkzIO& pIn)
                         {
                             Triangles(pIn);
                             // The absent case writes no field at all, not a field without
                             // numbers.
                             if (lCase.mPresent)
                                 Ints(pIn, "PolygonGroup", lCase.mGroups);
                         });
            }))
            << mStatus.GetErrorString();
        EkzMesh* lMesh = Attribute<EkzMesh>("Triangles");
        ASSERT_NE(lMesh, nullptr);
        ASSERT_EQ(lMesh->GetPolygonCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(lMesh->GetPolygonGroup(i), lCase.mExpected[static_cast<size_t>(i)]) << i;
        // The right-hand side is evaluated only when layer 0 exists, since a mesh without groups
        // may have no layer.
        const bool lElement = lMesh->GetLayer(0) && lMesh->GetLayer(0)->GetPolygonGroups();
        // Only matching numbers make an element. In the other two cases the zeros above are thus
        // the mesh's own answer when there is none, not zeros stored in one.
        EXPECT_EQ(lElement, std::string(lCase.mWhat) == "matching");
    }
}

// Later-layout layer elements of version 5: normals have no index array whatever their reference,
// and "ByEdge" maps nothing, with no count compared.
TEST_F(EkzReaderEkz5NodesTest, LaterLayoutNormalsHaveNoIndexAndByEdgeMapsNothing)
{
    ASSERT_TRUE(Read(
        [](EkzIO& pIO)
        {
            Definitions(pIO, {"Model"});
            Block(pIO, "Objects",
                  [](EkzIO& pOut)
                  {
                      Object(pOut, "Model", "Model::Quad", "Mesh",
                             [](EkzIO& pIn)
                             {
                                 Quad(pIn);
                                 Field(
                                     pIn, "LayerElementNormal", [](EkzIO& pValue) { pValue.FieldWriteI(0); },
                                     [](EkzIO& pElement)
                                     {
                                         pElement.FieldWriteI("Version", 101);
                                         pElement.FieldWriteC("MappingInformationType", "ByVertice");
                                         // The element keeps this mode after the read, although
                                         // the index array that goes with it is not taken over.
                                         pElement.FieldWriteC("ReferenceInformationType", "IndexToDirect");
                                         Doubles(pElement, "Normals", {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});
                                         // Valid indices for the four normals, and still the array
                                         // must come out with no entries.
                                         Ints(pElement, "NormalsIndex", {0, 1, 2, 3});
                                     });
                                 Field(
                                     pIn, "LayerElementColor", [](EkzIO& pValue) { pValue.FieldWriteI(0); },
                                     [](EkzIO& pElement)
                                     {
                                         pElement.FieldWriteI("Version", 101);
                                         // Becomes a mapping of none. The two colours do not fit
                                         // the quad's four edges, yet they are kept, because no
                                         // count is compared.
                                         pElement.FieldWriteC("MappingInformationType", "ByEdge");
                                         pElement.FieldWriteC("ReferenceInformationType", "Direct");
                                         Doubles(pElement, "Colors", {1, 0, 0, 1, 0, 1, 0, 1});
                                     });
                                 Field(
                                     pIn, "Layer", [](EkzIO& pValue) { pValue.FieldWriteI(0); },
                                     [](EkzIO& pLayer)
                                     {
                                         pLayer.FieldWriteI("Version", 100);
                                         // Both entries use number 0, which is no clash: elements
                                         // are numbered within their own type.
                                         for (const char* lType : {"LayerElementNormal", "LayerElementColor"})
                                             Block(pLayer, "LayerElement",
                                                   [&](EkzIO& pEntry)
                                                   {
                                                       pEntry.FieldWriteC("Type", lType);
                                                       pEntry.FieldWriteI("TypedIndex", 0);
                                                   });
                                     });
                             });
                  });
            Block(pIO, "Connections",
                  [](EkzIO& pOut) {
                      Connect(pOut, {"OO", "Model::Quad", "Model::Scene"});
                  });
        }))
        << mStatus.GetErrorString();
    EkzMesh* lQuad = Attribute<EkzMesh>("Quad");
    ASSERT_NE(lQuad, nullptr);
    ASSERT_NE(lQuad->GetLayer(0), nullptr);
    EkzLayerElementNormal* lNormals = lQuad->GetLayer(0)->GetNormals();
    ASSERT_NE(lNormals, nullptr);
    EXPECT_EQ(lNormals->GetReferenceMode(), EkzLayerElement::eIndexToDirect);
    EXPECT_EQ(lNormals->GetDirectArray().GetCount(), 4);
    // Code that uses these normals cannot go by the reference mode alone: it says indexed while
    // there are no indices.
    EXPECT_EQ(lNormals->GetIndexArray().GetCount(), 0);
    EkzLayerElementVertexColor* lColors = lQuad->GetLayer(0)->GetVertexColors();
    ASSERT_NE(lColors, nullptr);
    EXPECT_EQ(lColors->GetMappingMode(), EkzLayerElement::eNone);
    EXPECT_EQ(lColors->GetDirectArray().GetCount(), 2);
}

namespace
{
// A stored channel with pCount children of value pValue each, or, for 0, one curve of its own.
void Channel(EkzIO& pIO, const char* pName, int pCount, float pValue)
{
    // Takes the number of children freely, unlike DefaultChannel, so that counts which fit no
    // property can be written too.
    KFCurveNode* lNode = EkzNew<KFCurveNode>(pName, pName, nullptr, 0, 0);
    // With no children the node carries the curve itself, and the loop below does not run.
    if (pCount == 0)
    {
        KFCurve* lCurve = KFCurveCreate();
        lCurve->SetValue(pValue);
        lNode->FCurveSet(lCurve, true);
    }
    for (int i = 0; i < pCount; ++i)
    {
        // The names C0, C1 and so on are no axis names. The three-child case still expects a full
        // translation, so the children count by their order.
        const std::string lName = "C" + std::to_string(i);
        KFCurveNode* lChild = EkzNew<KFCurveNode>(lName.c_str(), lName.c_str(), nullptr, 0, 0);
        KFCurve* lCurve = KFCurveCreate();
        // Every child gets another value, for instance 0.25, 1.25 and 2.25 for three, so
        // components in the wrong order would be noticed.
        lCurve->SetValue(pValue + static_cast<float>(i));
        lChild->FCurveSet(lCurve, true);
        lNode->Add(lChild);
    }
    lNode->EkzStore(&pIO, false, false, true, "Channel", true, KFCurve::V4005);
    lNode->Destroy();
}
} // namespace

// The default values of a node block go through the whole transfer: a channel of its own sets one
// value, children set one value each for the counts a property's type has, and any other count
// (past the sixteen of a matrix too) sets nothing.
TEST_F(EkzReaderEkz5NodesTest, DefaultChannelsSetTheValuesOfTheirCount)
{
    struct Case
    {
        const char* mWhat;
        const char* mChannel;
        // Three fits a translation and is taken over. Five and twenty fit no property, and neither
        // may leave part of its values behind: X stays 0, not 0.25.
        int mChildren;
        EkzDouble3 mTranslation;
        // 1.0 is the visibility of a node that no channel touches; only the first row changes it.
        double mVisibility;
    };
    const Case lCases[] = {{"a curve of its own", "Visibility", 0, EkzDouble3(0, 0, 0), 0.25},
                           {"three children", "T", 3, EkzDouble3(0.25, 1.25, 2.25), 1.0},
                           {"five children", "T", 5, EkzDouble3(0, 0, 0), 1.0},
                           {"twenty children", "T", 20, EkzDouble3(0, 0, 0), 1.0}};
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        // A count that fits nothing is no error, so the read succeeds in all four cases.
        ASSERT_TRUE(Read(
            [&](EkzIO& pIO)
            {
                OldModel(pIO, "Model::Mover",
                         [&](EkzIO& pIn)
                         {
                             pIn.FieldWriteC("Type", "Null");
                             // 0.25 is exact as a float, and so are the sums with small whole
                             // numbers, which is why the doubles can be compared directly.
                             Channel(pIn, lCase.mChannel, lCase.mChildren, 0.25f);
                         });
            }))
            << mStatus.GetErrorString();
        EkzNode* lMover = Node("Mover");
        ASSERT_NE(lMover, nullptr);
        const EkzDouble3 lTranslation = lMover->LclTranslation.Get();
        for (int c = 0; c < 3; ++c)
            EXPECT_DOUBLE_EQ(lTranslation[c], lCase.mTranslation[c]) << c;
        // Both properties are checked in every case, so a channel that lands on the wrong one is
        // caught too.
        EXPECT_DOUBLE_EQ(lMover->Visibility.Get(), lCase.mVisibility);
        // The values have to sit in the properties themselves; no curve node may be left in the
        // scene.
        EXPECT_EQ(mScene->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzAnimCurveNode::ClassId)),
                  0);
    }
}
