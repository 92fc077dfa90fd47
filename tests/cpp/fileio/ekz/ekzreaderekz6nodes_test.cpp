// The version-6 reader's nodes, node attributes and geometry: the fields of the "Model" block,
// attributes inline or as objects of their own, producer cameras, the geometry kinds with their
// hostile counts, and the shapes stored inside geometry blocks.
#include "ekzsdk/fileio/ekz/ekzreaderekz6.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"
#include "ekzsdk/scene/geometry/ekzsubdiv.h"

#include "fileio/ekz/handfile.h"
#include "fileio/ekz/handgeometry6.h"
#include "fileio/ekz/tempfolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace handfile;

namespace
{
// Writes small version-6 files by hand and reads them straight through EkzReaderEkz6. Tests look
// at three things after a read: the return value, mStatus, and what Find gets out of mScene.
class EkzReaderEkz6NodesTest : public ::testing::Test
{
protected:
    // The manager comes first because the other objects are created from it. The importer gets the
    // same settings object as the reader, so a switch set in a test holds for both.
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mSettings = EkzIOSettings::Create(mManager, IOSROOT);
        mScene = EkzScene::Create(mManager, "scene");
        mImporter = EkzImporter::Create(mManager, "");
        mImporter->SetIOSettings(mSettings);
    }
    // Settings, scene and importer are not destroyed one by one; the tests leave them to the
    // manager that created them.
    void TearDown() override { mManager->Destroy(); }

    // The objects (types listed in that order), then the connections, read into the scene.
    bool ReadObjects(std::initializer_list<Type> pTypes, const Body& pObjects,
                     const Body& pConnections = Body(), bool pBinary = true)
    {
        // Binary and ASCII go to separate files, so a loop over both never reads the other form by
        // mistake.
        const std::string lPath = mFolder.File(pBinary ? "nodes.ekz" : "nodes-ascii.ekz");
        Write(
            lPath,
            [&](EkzIO& pIO)
            {
                // Definitions precede the objects they count, and connections come last because
                // they refer to objects by name. Without a connections body the block is left out,
                // not written empty.
                Definitions(pIO, pTypes);
                Block(pIO, "Objects", pObjects);
                if (pConnections)
                    Block(pIO, "Connections", pConnections);
            },
            6100, pBinary);
        // mStatus outlives the read. Without the reset, an error from an earlier pass of a loop
        // would still be there after a good one.
        mStatus.SetCode(EkzStatus::eSuccess);
        // The reader reports into mStatus and lives only for this call, so whatever a test
        // inspects afterwards has to be in the scene.
        EkzReaderEkz6 lReader(*mManager, *mImporter, 0, mStatus);
        lReader.SetIOSettings(mSettings);
        // False can mean that the file did not open or that the read failed. This helper does not
        // clear the scene, so loops that need an empty one do it themselves.
        if (!lReader.FileOpen(lPath.c_str()))
            return false;
        return lReader.Read(mScene);
    }

    // Looks among the objects connected to the scene and returns the first that matches in both
    // type and name, or null. The type test matters twice: a node and its attribute may share a
    // name, and the cast below is valid only after it.
    template <class T> T* Find(const char* pName) const
    {
        for (int i = 0; i < mScene->RootProperty.GetSrcObjectCount(); ++i)
        {
            EkzObject* lObject = mScene->RootProperty.GetSrcObject(i);
            if (lObject && lObject->Is<T>() && std::strcmp(lObject->GetName(), pName) == 0)
                return static_cast<T*>(lObject);
        }
        return nullptr;
    }

    TempFolder mFolder;
    EkzStatus mStatus;
    EkzManager* mManager = nullptr;
    EkzIOSettings* mSettings = nullptr;
    EkzScene* mScene = nullptr;
    EkzImporter* mImporter = nullptr;
};

// Lets the tests index one component of a property directly, as in D3(lMarker.Color)[0].
EkzDouble3 D3(const EkzPropertyT<EkzDouble3>& pProperty)
{
    return pProperty.Get();
}
} // namespace

// Six models in one file, each aimed at a few field rules; the checks below follow in the order
// the models are written.
TEST_F(EkzReaderEkz6NodesTest, ModelBlocksGiveTheirNodeFieldsAndAttributeFields)
{
    ASSERT_TRUE(ReadObjects({{"Model", 6, Body()}},
                            [](EkzIO& pIO)
                            {
                                Object6(pIO, "Model", "Model::Limb", "LimbNode",
                                        [](EkzIO& pIn)
                                        {
                                            // No "Version" field here, unlike Dummy; the two nodes
                                            // differ in mReadFromFile below.
                                            pIn.FieldWriteCH("Shading", 'Z');
                                            // The wrong letter case is deliberate: this spelling
                                            // is not recognised and culling stays off, while
                                            // Dummy's exact "CullingOnCW" is.
                                            pIn.FieldWriteC("Culling", "cullingoncw");
                                            // For a limb the size read is a hundred times the one
                                            // written, so 0.3 becomes 30.0.
                                            pIn.FieldWriteD("Size", 0.3);
                                        });
                                Object6(pIO, "Model", "Model::Dummy", "Null",
                                        [](EkzIO& pIn)
                                        {
                                            pIn.FieldWriteI("Version", 232);
                                            pIn.FieldWriteCH("Shading", 'W');
                                            pIn.FieldWriteC("Culling", "CullingOnCW");
                                            Double3(pIn, "PostTargetRotation", 1, 2, 3);
                                            // The size of a null sits one block deeper, under
                                            // "Properties", and is taken unscaled: 7.0 stays 7.0.
                                            Block(pIn, "Properties",
                                                  [](EkzIO& p) { p.FieldWriteD("Size", 7.0); });
                                        });
                                Object6(pIO, "Model", "Model::Effector", "IKEffector",
                                        [](EkzIO& pIn)
                                        {
                                            // The older colour form: the channels' defaults.
                                            pIn.FieldWriteBegin("Channel");
                                            pIn.FieldWriteS("Color");
                                            pIn.FieldWriteBlockBegin();
                                            // Only X and Z are written, so components 0 and 2 are
                                            // the ones checked below.
                                            for (const char* lPart : {"X", "Z"})
                                            {
                                                pIn.FieldWriteBegin("Channel");
                                                pIn.FieldWriteS(lPart);
                                                pIn.FieldWriteBlockBegin();
                                                pIn.FieldWriteD("Default", 0.25);
                                                pIn.FieldWriteBlockEnd();
                                                pIn.FieldWriteEnd();
                                            }
                                            pIn.FieldWriteBlockEnd();
                                            pIn.FieldWriteEnd();
                                            pIn.FieldWriteD("IKReachTranslation", 0.5);
                                        });
                                Object6(pIO, "Model", "Model::OldLight", "Light",
                                        [](EkzIO& pIn)
                                        {
                                            // One below the version at which the light's fields
                                            // count; the Intensity that follows must not reach the
                                            // light.
                                            pIn.FieldWriteI("LightTypeVersion", 201);
                                            pIn.FieldWriteD("Intensity", 50.0);
                                        });
                                Object6(pIO, "Model", "Model::NewLight", "Light",
                                        [](EkzIO& pIn)
                                        {
                                            // From 202 on the fields are read. Intensity is left
                                            // out on purpose to show the value used when it is
                                            // missing.
                                            pIn.FieldWriteI("LightTypeVersion", 202);
                                            pIn.FieldWriteD("ConeAngle", 30.0);
                                            pIn.FieldWriteI("LightType", 2);
                                        });
                                // Only the position is given; AudioColor and OrthoZoom, checked
                                // below, have to come from the reader or the class.
                                Object6(pIO, "Model", "Model::View", "Camera",
                                        [](EkzIO& pIn) { Double3(pIn, "Position", 7, 8, 9); });
                            }))
        << mStatus.GetErrorString();

    EkzNode* lLimb = Find<EkzNode>("Limb");
    ASSERT_NE(lLimb, nullptr);
    // True for the model without a version and false for Dummy, which wrote 232.
    EXPECT_TRUE(lLimb->mReadFromFile);
    EXPECT_EQ(lLimb->GetShadingMode(), EkzNode::eHardShading);
    EXPECT_EQ(lLimb->mCullingType, EkzNode::eCullingOff);
    ASSERT_NE(lLimb->GetSkeleton(), nullptr);
    EXPECT_EQ(lLimb->GetSkeleton()->GetSkeletonType(), EkzSkeleton::eLimbNode);
    // 0.3 times 100.
    EXPECT_DOUBLE_EQ(lLimb->GetSkeleton()->Size.Get(), 30.0);

    EkzNode* lDummy = Find<EkzNode>("Dummy");
    ASSERT_NE(lDummy, nullptr);
    EXPECT_FALSE(lDummy->mReadFromFile);
    EXPECT_EQ(lDummy->GetShadingMode(), EkzNode::eWireFrame);
    EXPECT_EQ(lDummy->mCullingType, EkzNode::eCullingOnCW);
    // Component 2 is the third number of 1, 2, 3, so the order of the axes is covered too.
    EXPECT_EQ(lDummy->GetPostTargetRotation()[2], 3.0);
    ASSERT_NE(lDummy->GetNull(), nullptr);
    EXPECT_EQ(lDummy->GetNull()->Size.Get(), 7.0);

    EkzNode* lEffector = Find<EkzNode>("Effector");
    ASSERT_NE(lEffector, nullptr);
    ASSERT_NE(lEffector->GetMarker(), nullptr);
    EkzMarker& lMarker = *lEffector->GetMarker();
    EXPECT_EQ(lMarker.GetType(), EkzMarker::eEffectorIK);
    EXPECT_EQ(lMarker.GetDefaultIKReachTranslation(), 0.5);
    EXPECT_EQ(D3(lMarker.Color)[0], 0.25);
    EXPECT_EQ(D3(lMarker.Color)[2], 0.25);
    // Only the translation reach was written, yet the rotation property is there as well: an
    // effector gets its set of reach properties whatever the file names.
    EXPECT_TRUE(lMarker.RootProperty.Find("IK Reach Rotation").IsValid());

    // A missing node turns into a null light, so the assertions fail with a message instead of the
    // test crashing.
    EkzLight* lOld = Find<EkzNode>("OldLight") ? Find<EkzNode>("OldLight")->GetLight() : nullptr;
    EkzLight* lNew = Find<EkzNode>("NewLight") ? Find<EkzNode>("NewLight")->GetLight() : nullptr;
    ASSERT_NE(lOld, nullptr);
    ASSERT_NE(lNew, nullptr);
    // Before version 202 the fields are not the light's.
    EXPECT_NE(lOld->Intensity.Get(), 50.0);
    // The missing Intensity becomes 0.0 in a version 202 light.
    EXPECT_EQ(lNew->Intensity.Get(), 0.0);
    // The file's ConeAngle ends up in OuterAngle, and light type 2 is a spot.
    EXPECT_EQ(lNew->OuterAngle.Get(), 30.0);
    EXPECT_EQ(lNew->LightType.Get(), EkzLight::eSpot);
    // Not in the file; a light read this way casts light.
    EXPECT_TRUE(lNew->CastLight.Get());

    EkzCamera* lCamera = Find<EkzNode>("View") ? Find<EkzNode>("View")->GetCamera() : nullptr;
    ASSERT_NE(lCamera, nullptr);
    EXPECT_EQ(D3(lCamera->Position)[1], 8.0);
    // Neither the audio colour nor the zoom was written, and both come back as 1.0.
    EXPECT_EQ(D3(lCamera->AudioColor)[1], 1.0);
    EXPECT_EQ(lCamera->OrthoZoom.Get(), 1.0);
}

// A camera model named "Producer Top" is looked up in the scene's global camera settings. Three
// positions compete for it: its own block's, the one in its property list, and that of another
// camera read earlier. The block's own must win.
TEST_F(EkzReaderEkz6NodesTest, ProducerCameraTakesTheViewOfItsOwnCameraBlock)
{
    // The same camera fields are written once inline in the model and once in an attribute object
    // that the model names.
    for (bool lOwnObject : {false, true})
    {
        SCOPED_TRACE(lOwnObject);
        // Another camera's block read before must not lend its view.
        auto lCameraFields = [](EkzIO& pIn, double pBase)
        {
            // pBase keeps the cameras apart: base 0 gives position 1, 2, 3 and base 10 gives 11,
            // 12, 13, so a wrong source shows in the numbers.
            Double3(pIn, "Position", pBase + 1, pBase + 2, pBase + 3);
            Double3(pIn, "Up", 0, 0, pBase + 1);
            Double3(pIn, "LookAt", pBase, pBase, pBase);
        };
        auto lProperties = [](EkzIO& pIn)
        {
            // A rival position of 4, 5, 6, given as a property of the same camera.
            Properties6(pIn, false,
                        [](EkzIO& p)
                        {
                            Property(p, false, "Position", "Vector3D", "", "",
                                     [](EkzIO& v) {
                                         v.FieldWrite3D(std::vector<double>{4, 5, 6}.data());
                                     });
                        });
        };
        // The definitions announce a NodeAttribute in both passes although the inline pass writes
        // none; the read has to succeed all the same.
        ASSERT_TRUE(ReadObjects(
            {{"NodeAttribute", 1, Body()}, {"Model", 2, Body()}},
            [&](EkzIO& pIO)
            {
                // Has to come first in the file, so that its view is already known when the
                // producer camera is read.
                Object6(pIO, "Model", "Model::Other", "Camera", [&](EkzIO& pIn) { lCameraFields(pIn, 10); });
                if (lOwnObject)
                {
                    // Written before the model, so the attribute exists by the time the model
                    // refers to it by name.
                    Object6(pIO, "NodeAttribute", "NodeAttribute::TopCamera", "Camera",
                            [&](EkzIO& pIn)
                            {
                                lCameraFields(pIn, 0);
                                lProperties(pIn);
                            });
                    // This model holds no view of its own, only the name, so the numbers checked
                    // can come only from the attribute object.
                    Object6(pIO, "Model", "Model::Producer Top", "Camera",
                            [](EkzIO& pIn)
                            { pIn.FieldWriteC("NodeAttributeName", "NodeAttribute::TopCamera"); });
                }
                else
                {
                    Object6(pIO, "Model", "Model::Producer Top", "Camera",
                            [&](EkzIO& pIn)
                            {
                                lCameraFields(pIn, 0);
                                lProperties(pIn);
                            });
                }
            }))
            << mStatus.GetErrorString();
        EkzCamera* lTop = mScene->GetGlobalCameraSettings().GetCameraProducerTop();
        ASSERT_NE(lTop, nullptr);
        // 1 is the block's own x; 4 would be the property's and 11 the other camera's.
        EXPECT_EQ(D3(lTop->Position)[0], 1.0);
        EXPECT_EQ(D3(lTop->Position)[2], 3.0);
        EXPECT_EQ(D3(lTop->UpVector)[2], 1.0);
        // The look-at point is 0 for this camera and 10 for the other, so this also catches a
        // borrowed view.
        EXPECT_EQ(D3(lTop->InterestPosition)[0], 0.0);
    }
}

// Covers an attribute shared by name, and a model whose kind the reader does not know.
TEST_F(EkzReaderEkz6NodesTest, AnAttributeReadAsItsOwnObjectBecomesTheNodesAttribute)
{
    ASSERT_TRUE(ReadObjects({{"NodeAttribute", 1, Body()}, {"Model", 2, Body()}},
                            [](EkzIO& pIO)
                            {
                                // 4.0 here against 9.0 in the model below shows which of the two
                                // the skeleton was filled from.
                                Object6(pIO, "NodeAttribute", "NodeAttribute::Bones", "Limb",
                                        [](EkzIO& pIn) { pIn.FieldWriteD("LimbLength", 4.0); });
                                Object6(pIO, "Model", "Model::Arm", "Limb",
                                        [](EkzIO& pIn)
                                        {
                                            pIn.FieldWriteC("NodeAttributeName", "NodeAttribute::Bones");
                                            // Not read: the attribute is the object above.
                                            pIn.FieldWriteD("LimbLength", 9.0);
                                        });
                                // An unknown kind is no error: the node is made without an
                                // attribute and the read still returns true.
                                Object6(pIO, "Model", "Model::Odd", "NoSuchKind", Body());
                            }))
        << mStatus.GetErrorString();
    EkzNode* lArm = Find<EkzNode>("Arm");
    ASSERT_NE(lArm, nullptr);
    ASSERT_NE(lArm->GetSkeleton(), nullptr);
    // The skeleton keeps the attribute's own name, not the node's, so it is the object read
    // earlier and not a new one.
    EXPECT_STREQ(lArm->GetSkeleton()->GetName(), "Bones");
    EXPECT_EQ(lArm->GetSkeleton()->LimbLength.Get(), 4.0);
    ASSERT_NE(Find<EkzNode>("Odd"), nullptr);
    EXPECT_EQ(Find<EkzNode>("Odd")->GetNodeAttribute(), nullptr);
}

// Follows shapes stored inside a mesh block all the way: one blend shape on the mesh, a channel
// for each shape, and the old weight property turned into a channel's percentage.
TEST_F(EkzReaderEkz6NodesTest, MeshPolygonsAndShapesBecomeOneBlendShapeWithAChannelPerShape)
{
    // Both file forms go through the same checks, so neither may lose a shape or a weight.
    for (bool lBinary : {true, false})
    {
        SCOPED_TRACE(lBinary);
        ASSERT_TRUE(ReadObjects(
            {{"Geometry", 1, Body()}},
            [](EkzIO& pIO)
            {
                Object6(pIO, "Geometry", "Geometry::Head", "Mesh",
                        [](EkzIO& pIn)
                        {
                            QuadMesh(pIn);
                            // A shape is a list of point indices and one offset triple for each:
                            // here point 1 moves by 1 in z.
                            Shape(pIn, "Geometry::Head.Smile", {1}, {0, 0, 1});
                            // Two indices take two triples, so point 2 moves by -1 in z and point
                            // 3 by -2.
                            Shape(pIn, "Geometry::Head.Frown", {2, 3}, {0, 0, -1, 0, 0, -2});
                            Properties6(pIn, false,
                                        [](EkzIO& p) {
                                            // The weight is matched by the shape's full name after
                                            // "Geometry::". Frown has no such property.
                                            Property(p, false, "Head.Smile", "double", "", "AU",
                                                     [](EkzIO& v) { v.FieldWriteD(40.0); });
                                        });
                        });
            },
            Body(), lBinary))
            << mStatus.GetErrorString();
        EkzMesh* lMesh = Find<EkzMesh>("Head");
        ASSERT_NE(lMesh, nullptr);
        ASSERT_EQ(lMesh->GetPolygonCount(), 2);
        ASSERT_EQ(lMesh->GetPolygonSize(0), 4);
        ASSERT_EQ(lMesh->GetPolygonSize(1), 3);
        // The quad 0, 1, 2, 3 and then the triangle 2, 3, 0; 4 + 3 corners give the seven values
        // compared.
        const int lExpected[] = {0, 1, 2, 3, 2, 3, 0};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(lMesh->GetPolygonVertices()[i], lExpected[i]) << i;

        ASSERT_EQ(lMesh->GetDeformerCount(EkzDeformer::eBlendShape), 1);
        EkzBlendShape* lBlend = static_cast<EkzBlendShape*>(lMesh->GetDeformer(0, EkzDeformer::eBlendShape));
        // The blend shape takes the mesh's name.
        EXPECT_STREQ(lBlend->GetName(), "Head");
        ASSERT_EQ(lBlend->GetBlendShapeChannelCount(), 2);
        // Channel names drop the leading "Head." that the shapes keep, as lFrown's name shows
        // below.
        const char* const kChannels[] = {"Smile", "Frown"};
        for (int c = 0; c < 2; ++c)
        {
            EkzBlendShapeChannel* lChannel = lBlend->GetBlendShapeChannel(c);
            EXPECT_STREQ(lChannel->GetName(), kChannels[c]);
            ASSERT_EQ(lChannel->GetTargetShapeCount(), 1);
            // One target for each channel, reached in full at 100, so the old weight of 40 can be
            // used as a percentage unchanged.
            EXPECT_EQ(lChannel->GetTargetShapeFullWeights()[0], 100.0);
        }
        // The targets are whole after the read: the base's points with the offsets added.
        EkzShape* lFrown = lBlend->GetBlendShapeChannel(1)->GetTargetShape(0);
        EXPECT_STREQ(lFrown->GetName(), "Head.Frown");
        ASSERT_EQ(lFrown->GetControlPointsCount(), 4);
        // Point 3 is the second index of Frown, so it takes the second triple, on a base z of 0.
        EXPECT_EQ(lFrown->GetControlPoints()[3][2], -2.0);
        // Frown does not list point 1, so its x is the base's. Were only offsets stored, this
        // would be 0.
        EXPECT_EQ(lFrown->GetControlPoints()[1][0], 1.0);
        // The old weight property moved onto the channel.
        EkzBlendShapeChannel* lSmile = lBlend->GetBlendShapeChannel(0);
        EXPECT_EQ(lSmile->DeformPercent.Get(), 40.0);
        // The property is gone from the mesh once moved, so the weight lives in one place only.
        EXPECT_FALSE(lMesh->RootProperty.Find("Head.Smile").IsValid());
    }
}

// Indices and offsets run in parallel, so dropping a bad index must drop its triple too, or the
// ones after it would slide onto the wrong points.
TEST_F(EkzReaderEkz6NodesTest, BadShapeIndicesAreSkippedWithTheirOffsets)
{
    ASSERT_TRUE(
        ReadObjects({{"Geometry", 1, Body()}},
                    [](EkzIO& pIO)
                    {
                        Object6(pIO, "Geometry", "Geometry::Base", "Mesh",
                                [](EkzIO& pIn)
                                {
                                    QuadMesh(pIn);
                                    // The mesh has points 0 to 3. Indices 5 and -1 are refused
                                    // together with their 9, 9, 9 triples; index 1 keeps the third
                                    // triple, 0, 1, 0.
                                    Shape(pIn, "Geometry::Base.Bad", {5, -1, 1}, {9, 9, 9, 9, 9, 9, 0, 1, 0});
                                });
                    }))
        << mStatus.GetErrorString();
    // The read returned true and yet left an error: bad indices cost the shape some entries but
    // fail neither the mesh nor the file.
    EXPECT_EQ(mStatus.GetCode(), EkzStatus::eIndexOutOfRange);
    // Only a part of the message is compared, so text around it may change.
    EXPECT_NE(std::strstr(mStatus.GetErrorString(), "Bad value in array (Shape)"), nullptr);
    EkzMesh* lMesh = Find<EkzMesh>("Base");
    ASSERT_NE(lMesh, nullptr);
    ASSERT_EQ(lMesh->GetDeformerCount(EkzDeformer::eBlendShape), 1);
    // The chain relies on one channel with one target: the shape must survive even though two of
    // its three indices were refused.
    EkzShape* lShape = static_cast<EkzBlendShape*>(lMesh->GetDeformer(0, EkzDeformer::eBlendShape))
                           ->GetBlendShapeChannel(0)
                           ->GetTargetShape(0);
    ASSERT_EQ(lShape->GetControlPointsCount(), 4);
    // Point 0 keeps its place; only the good index moved.
    EXPECT_EQ(lShape->GetControlPoints()[0][0], 0.0);
    // Exactly the third triple's 1 in y; a 9 here would mean that the offsets had slipped by one
    // or two places.
    EXPECT_EQ(lShape->GetControlPoints()[1][1], 1.0);
}

TEST_F(EkzReaderEkz6NodesTest, PolygonIndicesPastThePointsRefuseTheMeshUnlessTheReadIsRelaxed)
{
    for (bool lRelaxed : {false, true})
    {
        SCOPED_TRACE(lRelaxed);
        // Set in both passes, since the settings object is shared by them.
        mSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Ekz|RelaxedEkzCheck", lRelaxed);
        // The return value is left unchecked, as the strict pass is meant to lose its only object;
        // what counts is whether the mesh can be found.
        ReadObjects({{"Geometry", 1, Body()}},
                    [](EkzIO& pIO)
                    {
                        Object6(pIO, "Geometry", "Geometry::Far", "Mesh",
                                [](EkzIO& pIn)
                                {
                                    // Three points, so the good indices are 0 to 2.
                                    Doubles(pIn, "Vertices", {0, 0, 0, 1, 0, 0, 1, 1, 0});
                                    // Index 7 is past the points. The last value is the lowest
                                    // int, written as a subtraction because 2147483648 does not
                                    // fit an int before the minus sign applies. Being negative, it
                                    // also closes the polygon.
                                    Ints(pIn, "PolygonVertexIndex", {0, 1, 7, -2147483647 - 1});
                                });
                    });
        EkzMesh* lMesh = Find<EkzMesh>("Far");
        // Strictly the whole mesh is refused, not just the polygon that has the bad index.
        if (!lRelaxed)
        {
            EXPECT_EQ(lMesh, nullptr);
            EXPECT_EQ(mStatus.GetCode(), EkzStatus::eIndexOutOfRange);
            continue;
        }
        ASSERT_NE(lMesh, nullptr);
        ASSERT_EQ(lMesh->GetPolygonCount(), 1);
        // The lowest int closes the polygon and is stored as 2147483646, one less than plain -i -
        // 1 would give.
        EXPECT_EQ(lMesh->GetPolygonVertices()[3], 2147483646);
        // Asked for through the mesh, the stored index never reaches past its points.
        EXPECT_EQ(lMesh->GetPolygonVertex(0, 2), 7);
        mScene->Clear();
    }
}

// Sizes taken from the file are tested against sane bounds and the data present. Each case is a
// small file whose numbers ask for far more than it holds, or for a negative amount.
TEST_F(EkzReaderEkz6NodesTest, HostileCountsRefuseTheirObjectBeforeAllocating)
{
    // mKept says whether the object should be in the scene afterwards; one good case guards
    // against a reader that refuses everything.
    struct Case
    {
        const char* mName;
        const char* mSubType;
        Body mFields;
        bool mKept;
    };
    // The products show why dimensions need care: 100000 x 100000 is 10000000000, beyond a 32-bit
    // int, and 65536 x 65536 is 4294967296, which wraps to 0 in 32 bits. For levels, 3 is kept
    // while 33 and -1 are refused.
    const std::vector<Case> lCases = {
        {"NegativePatch", "Patch", [](EkzIO& p) { Pair(p, "Dimensions", -4, 4); }, false},
        {"HugePatch", "Patch", [](EkzIO& p) { Pair(p, "Dimensions", 100000, 100000); }, false},
        // Dimensions the points do not fill.
        {"HollowPatch", "Patch",
         [](EkzIO& p)
         {
             // 2 x 2 needs four points, and six doubles give only two.
             Pair(p, "Dimensions", 2, 2);
             Doubles(p, "Points", {0, 0, 0, 1, 0, 0});
         },
         false},
        {"HugeNurb", "Nurb", [](EkzIO& p) { Pair(p, "Dimensions", 65536, 65536); }, false},
        {"Levels33", "Subdiv", [](EkzIO& p) { p.FieldWriteI("LevelCount", 33); }, false},
        {"LevelsNegative", "Subdiv", [](EkzIO& p) { p.FieldWriteI("LevelCount", -1); }, false},
        {"Levels3", "Subdiv", [](EkzIO& p) { p.FieldWriteI("LevelCount", 3); }, true},
    };
    // The relaxed check is on for all cases, so these refusals are shown to hold even there.
    mSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Ekz|RelaxedEkzCheck", true);
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        const std::string lFullName = std::string("Geometry::") + lCase.mName;
        // Only the scene is examined, so it does not matter here whether a refused object also
        // makes the read return false.
        ReadObjects({{"Geometry", 1, Body()}}, [&](EkzIO& pIO)
                    { Object6(pIO, "Geometry", lFullName.c_str(), lCase.mSubType, lCase.mFields); });
        // Patches, nurbs and subdivisions are all found through their common base EkzGeometry, so
        // a single lookup serves each case.
        EXPECT_EQ(Find<EkzGeometry>(lCase.mName) != nullptr, lCase.mKept);
        mScene->Clear();
    }
}

// Two subjects in one file: a nurbs surface with a different form in each direction, and a
// subdivision whose meshes are given by connections to its node.
TEST_F(EkzReaderEkz6NodesTest, NurbFormsAndKnotsAndSubdivisionLevelsFromTheNode)
{
    mSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Ekz|RelaxedEkzCheck", true);
    ASSERT_TRUE(ReadObjects(
        {{"Geometry", 4, Body()}, {"Model", 1, Body()}},
        [](EkzIO& pIO)
        {
            Object6(pIO, "Geometry", "Geometry::Sheet", "Nurb",
                    [](EkzIO& pIn)
                    {
                        // One field with two values, the first for U and the second for V. The
                        // mixed case is on purpose: "CLOSED" must be recognised as well as "Open".
                        pIn.FieldWriteBegin("Form");
                        pIn.FieldWriteC("Open");
                        pIn.FieldWriteC("CLOSED");
                        pIn.FieldWriteEnd();
                        Pair(pIn, "NurbOrder", 2, 2);
                        Pair(pIn, "Dimensions", 2, 2);
                        // Four numbers for each point, the last a weight of 1, so the sixteen
                        // doubles are the four points that 2 x 2 calls for.
                        Doubles(pIn, "Points", {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1});
                        Ints(pIn, "MultiplicityU", {2, 2});
                        Ints(pIn, "MultiplicityV", {1, 1});
                        // Longer than needed: the first values are used.
                        Doubles(pIn, "KnotVectorU", {0, 0, 1, 1, 5, 6});
                    });
            Object6(pIO, "Geometry", "Geometry::Ladder", "Subdiv",
                    [](EkzIO& pIn)
                    {
                        // Three levels are announced, though only two meshes are connected below.
                        pIn.FieldWriteI("LevelCount", 3);
                        pIn.FieldWriteI("CurrentLevel", 1);
                        // Smoothness 2 is read as eMedium. No tessellation pattern is written, and
                        // ePower2 is expected for it.
                        pIn.FieldWriteI("Smoothness", 2);
                    });
            // Both meshes are plain geometry objects that do not mention the subdivision; only the
            // connections below give them their place.
            Object6(pIO, "Geometry", "Geometry::Coarse", "Mesh", [](EkzIO& pIn) { QuadMesh(pIn); });
            Object6(pIO, "Geometry", "Geometry::Fine", "Mesh", [](EkzIO& pIn) { QuadMesh(pIn); });
            // The model calls itself a mesh but names the subdivision as its attribute, and the
            // name decides.
            Object6(pIO, "Model", "Model::Smooth", "Mesh",
                    [](EkzIO& pIn) { pIn.FieldWriteC("NodeAttributeName", "Geometry::Ladder"); });
        },
        [](EkzIO& pIO)
        {
            // The meshes are connected to the node, not to the subdivision. The order carries
            // meaning: the first becomes the base mesh and the last the finest.
            Connect(pIO, "Geometry::Coarse", "Model::Smooth");
            Connect(pIO, "Geometry::Fine", "Model::Smooth");
        }))
        << mStatus.GetErrorString();
    EkzNurbs* lSheet = Find<EkzNurbs>("Sheet");
    ASSERT_NE(lSheet, nullptr);
    // U is open and V closed, which would fail if the two values were swapped or the first used
    // twice.
    EXPECT_EQ(lSheet->GetNurbsUType(), EkzNurbs::eOpen);
    EXPECT_EQ(lSheet->GetNurbsVType(), EkzNurbs::eClosed);

    EkzSubDiv* lLadder = Find<EkzSubDiv>("Ladder");
    ASSERT_NE(lLadder, nullptr);
    EXPECT_EQ(lLadder->GetLevelCount(), 3);
    EXPECT_EQ(lLadder->GetCurrentLevel(), 1);
    EXPECT_EQ(lLadder->GetDisplaySmoothness(), EkzSubDiv::eMedium);
    EXPECT_EQ(lLadder->GetTessPattern(), EkzSubDiv::ePower2);
    // Comparing pointers shows that the subdivision holds the very meshes read from the file and
    // no copies.
    EXPECT_EQ(lLadder->GetBaseMesh(), Find<EkzMesh>("Coarse"));
    EXPECT_EQ(lLadder->GetFinestMesh(), Find<EkzMesh>("Fine"));
}

// A curve without "Form" has none of the three forms and counts its knots as an open curve; it
// reads, in the strict check too, and is written back as an open curve.
TEST_F(EkzReaderEkz6NodesTest, ACurveWithoutFormReadsWithOpenKnotsAndWritesBackOpen)
{
    // One way to write the form, the type expected from it, and a knot vector of the length that
    // type calls for.
    struct Case
    {
        // Null means that the field is not written at all.
        const char* mForm;
        // Held as an int, because the curve without a form has the value -1, which is none of the
        // named types.
        int mType;
        std::vector<double> mKnots;
    };
    // With four points of order 4, the open and formless curves have 4 + 4 = 8 knots, while the
    // closed one has 9. The lower case "closed" shows that letter case does not matter.
    for (const Case& lCase : {Case{nullptr, -1, {0, 0, 0, 0, 1, 1, 1, 1}},
                              Case{"Open", EkzNurbsCurve::eOpen, {0, 0, 0, 0, 1, 1, 1, 1}},
                              Case{"closed", EkzNurbsCurve::eClosed, {0, 1, 2, 3, 4, 5, 6, 7, 8}}})
    {
        for (bool lBinary : {true, false})
        {
            // The null form is replaced before the string is built, as a std::string must not be
            // made from a null pointer.
            SCOPED_TRACE(std::string(lCase.mForm ? lCase.mForm : "no form") +
                         (lBinary ? " binary" : " ASCII"));
            // Each pass reads a curve of the same name, so an older one left in the scene could be
            // checked in place of the new one, and would be exported too.
            mScene->Clear();
            ASSERT_TRUE(ReadObjects(
                {{"Geometry", 1, Body()}},
                [&](EkzIO& pIO)
                {
                    Object6(pIO, "Geometry", "Geometry::Curve", "NurbsCurve",
                            [&](EkzIO& pIn)
                            {
                                pIn.FieldWriteC("Type", "NurbsCurve");
                                pIn.FieldWriteI("NurbsCurveVersion", 100);
                                pIn.FieldWriteI("Order", 4);
                                pIn.FieldWriteI("Dimension", 3);
                                if (lCase.mForm)
                                    pIn.FieldWriteC("Form", lCase.mForm);
                                // Each point is x, y, z and weight, so sixteen doubles are the
                                // four points counted below.
                                Doubles(pIn, "Points", {0, 0, 0, 1, 1, 1, 0, 1, 2, 0, 0, 1, 3, 1, 0, 1});
                                Doubles(pIn, "KnotVector", lCase.mKnots);
                            });
                },
                Body(), lBinary))
                << mStatus.GetErrorString();
            EkzNurbsCurve* lCurve = Find<EkzNurbsCurve>("Curve");
            ASSERT_NE(lCurve, nullptr);
            // The missing form is still visible as -1 here; it is only the export that settles on
            // open.
            EXPECT_EQ(static_cast<int>(lCurve->GetType()), lCase.mType);
            ASSERT_EQ(lCurve->GetKnotCount(), static_cast<int>(lCase.mKnots.size()));
            // Knot 4 tells the vectors apart: it is the first 1 in the open one and 4 in the
            // closed one.
            EXPECT_EQ(lCurve->GetKnotVector()[4], lCase.mKnots[4]);
            ASSERT_EQ(lCurve->GetControlPointsCount(), 4);

            const std::string lPath = mFolder.File("curve-back.ekz");
            EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
            // The format number follows the form just read, 3 for binary and 4 for ASCII, so each
            // curve goes back in the form it came in.
            ASSERT_TRUE(lExporter->Initialize(lPath.c_str(), lBinary ? 3 : 4, mSettings));
            // The file version is chosen after Initialize and before Export, so that the export
            // sees it.
            lExporter->SetFileExportVersion("EKZ201000");
            ASSERT_TRUE(lExporter->Export(mScene)) << lExporter->GetStatus().GetErrorString();
            lExporter->Destroy();
            // The file is read into a scene of its own, so the curve found there cannot be the one
            // that was exported.
            EkzScene* lBack = EkzScene::Create(mManager, "back");
            EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
            // Import runs only if Initialize succeeded, and the message printed is the importer's
            // status in either case.
            ASSERT_TRUE(lImporter->Initialize(lPath.c_str(), -1, mSettings) && lImporter->Import(lBack))
                << lImporter->GetStatus().GetErrorString();
            lImporter->Destroy();
            EkzNurbsCurve* lRead = nullptr;
            // Find searches mScene only, hence this loop over the other scene. It takes the first
            // curve by type alone, which is enough because a single curve was exported.
            for (int i = 0; i < lBack->RootProperty.GetSrcObjectCount() && !lRead; ++i)
                if (EkzObject* lObject = lBack->RootProperty.GetSrcObject(i))
                    if (lObject->Is<EkzNurbsCurve>())
                        lRead = static_cast<EkzNurbsCurve*>(lObject);
            ASSERT_NE(lRead, nullptr);
            // The type -1 does not survive the trip: such a curve comes back as open, and the
            // other two keep their type.
            EXPECT_EQ(static_cast<int>(lRead->GetType()),
                      lCase.mType < 0 ? EkzNurbsCurve::eOpen : lCase.mType);
            // Count and value both have to match, so turning a formless curve into an open one
            // must leave its knots alone.
            ASSERT_EQ(lRead->GetKnotCount(), static_cast<int>(lCase.mKnots.size()));
            EXPECT_EQ(lRead->GetKnotVector()[4], lCase.mKnots[4]);
            // A new scene is made in each of the six passes, so it is released here rather than
            // kept until TearDown.
            lBack->Destroy();
        }
    }
}

// Here the mesh is written inside a Model block, so the old weights are properties of the node and
// not of the mesh. The move has to look there, without taking a property that the node's class
// owns.
TEST_F(EkzReaderEkz6NodesTest, WeightsOnTheNodeMoveButNeverAPropertyOfTheNodesOwnClass)
{
    ASSERT_TRUE(ReadObjects({{"Model", 1, Body()}},
                            [](EkzIO& pIO)
                            {
                                Object6(pIO, "Model", "Model::Face", "Mesh",
                                        [](EkzIO& pIn)
                                        {
                                            QuadMesh(pIn);
                                            // The "Face." prefix is the name of the node, and the
                                            // weight property below has the same full name.
                                            Shape(pIn, "Geometry::Face.Smile", {1}, {0, 0, 1});
                                            // No prefix, and the same name as a property every
                                            // EkzNode has; the file itself gives no weight for it.
                                            Shape(pIn, "Geometry::Visibility", {2}, {0, 0, 1});
                                            Properties6(pIn, false,
                                                        [](EkzIO& p) {
                                                            Property(p, false, "Face.Smile", "double", "",
                                                                     "AU",
                                                                     [](EkzIO& v) { v.FieldWriteD(60.0); });
                                                        });
                                        });
                            }))
        << mStatus.GetErrorString();
    EkzNode* lNode = Find<EkzNode>("Face");
    ASSERT_NE(lNode, nullptr);
    ASSERT_NE(lNode->GetMesh(), nullptr);
    EkzMesh& lMesh = *lNode->GetMesh();
    EXPECT_EQ(lMesh.GetPolygonCount(), 2);
    ASSERT_EQ(lMesh.GetDeformerCount(EkzDeformer::eBlendShape), 1);
    EkzBlendShape* lBlend = static_cast<EkzBlendShape*>(lMesh.GetDeformer(0, EkzDeformer::eBlendShape));
    ASSERT_EQ(lBlend->GetBlendShapeChannelCount(), 2);
    // The 60.0 written as a node property is now the percentage of the first channel.
    EXPECT_EQ(lBlend->GetBlendShapeChannel(0)->DeformPercent.Get(), 60.0);
    // Moved, not copied: the node no longer has the property.
    EXPECT_FALSE(lNode->RootProperty.Find("Face.Smile").IsValid());
    // A shape named like a property of the node's class leaves that property alone.
    EXPECT_STREQ(lBlend->GetBlendShapeChannel(1)->GetName(), "Visibility");
    // The file never wrote this property, so finding it shows that the class's own was left in
    // place, although a channel now has the same name.
    EXPECT_TRUE(lNode->RootProperty.Find("Visibility").IsValid());
}
