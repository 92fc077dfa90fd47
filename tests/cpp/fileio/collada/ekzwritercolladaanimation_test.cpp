// The COLLADA writer's animation: sampled local matrices in the single-matrix form, the frame
// rate's bounds, and the channels of lights, cameras and morph weights with the targets the
// document holds.
#include "colladadocument.h"
#include "colladascene.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzshape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Counts occurrences that do not overlap: after a match the search goes on behind its last
// character. pPiece must hold at least one character, since the search moves on by its length.
size_t Count(const std::string& pText, const std::string& pPiece)
{
    size_t lCount = 0;
    for (size_t lAt = pText.find(pPiece); lAt != std::string::npos; lAt = pText.find(pPiece, lAt + pPiece.size()))
        ++lCount;
    return lCount;
}

// An exact match, so the pieces in the tests must repeat the writer's quotes, spaces and number of
// decimals.
bool Has(const std::string& pText, const std::string& pPiece)
{
    return pText.find(pPiece) != std::string::npos;
}

// Holds a source scene with one animation layer, on which the tests put their curves. Export
// writes that scene and leaves the path and the error text in the fixture; ReadBack reads the file
// at that path, so it belongs after an export that succeeded.
class ColladaAnimationExportTest : public ColladaImportTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, since mManager, on which the scene is created, belongs to
        // it.
        ColladaImportTest::SetUp();
        mSource = EkzScene::Create(mManager, "animated");
        // The layer hangs in a stack of the source scene, so the curves made on it are exported
        // with that scene.
        mLayer = EkzAnimLayer::Create(EkzAnimStack::Create(mSource, "stack"), "layer");
    }

    // The node goes directly under the root, so its local transform is also its global one.
    // Without an attribute it is a plain transform node.
    EkzNode* AddNode(const char* pName, EkzNodeAttribute* pAttribute = nullptr)
    {
        EkzNode* lNode = EkzNode::Create(mSource, pName);
        mSource->GetRootNode()->AddChild(lNode);
        if (pAttribute)
            lNode->SetNodeAttribute(pAttribute);
        return lNode;
    }

    // Keys (seconds, value), linear unless pCubic.
    static void Keys(EkzAnimCurve* pCurve, const std::vector<std::pair<double, float>>& pKeys, bool pCubic = false)
    {
        pCurve->KeyModifyBegin();
        for (const auto& lKey : pKeys)
        {
            EkzTime lTime;
            lTime.SetSecondDouble(lKey.first);
            // The index is used at once for the value and the interpolation, before another key is
            // added that could shift it.
            const int lIndex = pCurve->KeyAdd(lTime);
            pCurve->KeySetValue(lIndex, lKey.second);
            pCurve->KeySetInterpolation(lIndex, pCubic ? EkzAnimCurveDef::eInterpolationCubic
                                                       : EkzAnimCurveDef::eInterpolationLinear);
        }
        pCurve->KeyModifyEnd();
    }

    // Writes the source scene; the written text, empty when the write failed.
    std::string Export(bool pSingleMatrix, double pFrameRate = 30.0)
    {
        // Settings and exporter are made anew for a call and destroyed before it returns, so one
        // test can export the same scene several times with other options.
        EkzIOSettings* lSettings = EkzIOSettings::Create(mManager, "settings");
        lSettings->SetBoolProp("Export|AdvOptGrp|Collada|SingleMatrix", pSingleMatrix);
        lSettings->SetDoubleProp("Export|AdvOptGrp|Collada|FrameRate", pFrameRate);
        EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
        // Writing empty text first yields the path and leaves a file of length 0, which is what a
        // failed export is expected to leave behind. The name is the same in each call, so the
        // latest export replaces the one before.
        mPath = Write("", "animated.dae");
        const int lFormat = mManager->GetIOPluginRegistry()->FindWriterIDByExtension("dae");
        // The scene is exported only when Initialize succeeded; either failure gives the empty
        // text.
        const bool lDone = lExporter->Initialize(mPath.c_str(), lFormat, lSettings) && lExporter->Export(mSource);
        // The error text is copied before the exporter goes, because the status belongs to the
        // exporter.
        mExportError = lExporter->GetStatus().GetErrorString();
        lExporter->Destroy();
        lSettings->Destroy();
        if (!lDone)
            return std::string();
        // Each document that was written is validated, so a test that compares a few pieces of
        // text still checks the whole file.
        ExpectValidColladaFile(mPath);
        // Binary mode keeps the line ends as written; some expected pieces contain a line feed.
        std::ifstream lFile(mPath, std::ios::binary);
        std::stringstream lText;
        lText << lFile.rdbuf();
        return lText.str();
    }

    // Imports the file of the latest Export into a new scene. A failed import is reported with
    // EXPECT, as ASSERT cannot be used in a function that returns a value, so the caller still
    // gets the scene and has to check what it looks up in it.
    EkzScene* ReadBack()
    {
        EkzScene* lRead = EkzScene::Create(mManager, "read");
        const int lFormat = mManager->GetIOPluginRegistry()->FindReaderIDByExtension("dae");
        EXPECT_TRUE(mImporter->Initialize(mPath.c_str(), lFormat) && mImporter->Import(lRead)) << Error();
        return lRead;
    }

    EkzScene* mSource = nullptr;
    EkzAnimLayer* mLayer = nullptr;
    // Set by Export and read by ReadBack.
    std::string mPath;
    // The status text of the latest Export; tests print it when the returned text is empty, or
    // compare it when a failure is expected.
    std::string mExportError;
};
} // namespace

// Both ends of the keyed span are sampled: 1 second at 30 frames gives 31 samples, half a second
// gives 16, and a lone key gives 1.
TEST_F(ColladaAnimationExportTest, SingleMatrixSamplesTheLocalMatrixAtTheFrameRateAndReadsBack)
{
    EkzNode* lParent = AddNode("Box");
    // Two properties of one node are keyed over the same second; the baked form joins them in a
    // single matrix channel.
    Keys(lParent->LclTranslation.GetCurve(mLayer, "X", true), {{0.0, 0.0f}, {1.0, 3.0f}});
    Keys(lParent->LclRotation.GetCurve(mLayer, "Z", true), {{0.0, 0.0f}, {1.0, 90.0f}});
    EkzNode* lChild = EkzNode::Create(mSource, "Lid");
    lParent->AddChild(lChild);
    // This translation has no keys but must still be part of the baked matrices, next to the keyed
    // scale.
    lChild->LclTranslation.Set(EkzDouble3(0.0, 1.0, 0.0));
    Keys(lChild->LclScaling.GetCurve(mLayer, "Y", true), {{0.0, 1.0f}, {0.5, 2.0f}});
    // A single key is enough to bake, and gives one sample at its instant.
    EkzNode* lStill = AddNode("Still");
    Keys(lStill->LclTranslation.GetCurve(mLayer, "Z", true), {{0.0, 5.0f}});

    const std::string lText = Export(true);
    ASSERT_FALSE(lText.empty()) << mExportError;
    // The target is the sid of the node's matrix element, not one of its transform components.
    EXPECT_TRUE(Has(lText, "<channel source=\"#Box-anim-Matrix-animation-transform\" target=\"Box/matrix\"/>")) << lText;
    EXPECT_TRUE(Has(lText, "<channel source=\"#Still-anim-Matrix-animation-transform\" target=\"Still/matrix\"/>"));
    EXPECT_TRUE(Has(lText, "<float_array id=\"Box-anim-Matrix-animation-input-array\" count=\"31\">"));
    EXPECT_TRUE(Has(lText, "<float_array id=\"Lid-anim-Matrix-animation-input-array\" count=\"16\">"));
    EXPECT_TRUE(Has(lText, "<float_array id=\"Still-anim-Matrix-animation-input-array\" count=\"1\">"));
    // 31 samples of 16 numbers make 496.
    EXPECT_TRUE(Has(lText, "<float_array id=\"Box-anim-Matrix-animation-output-transform-array\" count=\"496\">"));
    EXPECT_TRUE(Has(lText, "<param name=\"TRANSFORM\" type=\"float4x4\"/>"));
    const size_t lNames = lText.find("<Name_array id=\"Box-anim-Interpolations-array\" count=\"31\">");
    // This must hold before the text is cut, since substr throws when its start lies past the end.
    ASSERT_NE(lNames, std::string::npos);
    // The cut ends at the first closing tag after the array's start, so the names of other nodes'
    // arrays are not counted.
    EXPECT_EQ(Count(lText.substr(lNames, lText.find("</Name_array>", lNames) - lNames), "LINEAR"), 31u);
    // No curve channels beside the baked matrix.
    EXPECT_FALSE(Has(lText, "translate.X"));
    // The single-matrix form now carries the animation, so the message that it is dropped must not
    // appear.
    EXPECT_FALSE(HasMessage("Warning: Animation is written for decomposed transforms only: no animation is saved."));

    EkzScene* lRead = ReadBack();
    for (EkzNode* lSource : {lParent, lChild, lStill})
    {
        EkzNode* lBack = lRead->FindNodeByName(lSource->GetName());
        ASSERT_NE(lBack, nullptr);
        // The frames are the start, one inside, the end of the lid's keys at 0.5 seconds and the
        // end of the box's. They all lie on the sampling grid, so no matrix between two samples is
        // compared. At frame 30 the lid and the still node are past their last sample and must
        // hold it.
        for (int lFrame : {0, 7, 15, 30})
        {
            EkzTime lTime;
            lTime.SetSecondDouble(lFrame / 30.0);
            // Global transforms are compared, so the lid's result also depends on the animation
            // read back for its parent.
            const EkzAMatrix lWant = lSource->EvaluateGlobalTransform(lTime);
            const EkzAMatrix lGot = lBack->EvaluateGlobalTransform(lTime);
            // The file holds six decimals and the curves single precision.
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    EXPECT_NEAR(lGot.Get(r, c), lWant.Get(r, c), 1e-5) << lSource->GetName() << " " << lFrame;
        }
    }
}

// A rate that is no usable number falls back to 30 frames, while one that is merely too high makes
// the write fail.
TEST_F(ColladaAnimationExportTest, FrameRatesThatCannotSampleFallBackOrFailNamingTheNode)
{
    EkzNode* lBox = AddNode("Box");
    Keys(lBox->LclTranslation.GetCurve(mLayer, "X", true), {{0.0, 0.0f}, {1.0, 3.0f}});
    // Zero, a negative rate, not-a-number and infinity. The 31 samples found for one second of
    // keys show that 30 frames per second were used.
    for (const double lRate : {0.0, -5.0, std::nan(""), HUGE_VAL})
    {
        const std::string lText = Export(true, lRate);
        ASSERT_FALSE(lText.empty()) << lRate << " " << mExportError;
        EXPECT_TRUE(Has(lText, "<float_array id=\"Box-anim-Matrix-animation-input-array\" count=\"31\">")) << lRate;
    }
    // The rate is printed in the message, so infinity appears as the text INF.
    EXPECT_TRUE(HasMessage("Warning: The frame rate 0.000000 cannot sample matrices: 30 frames per second are used."));
    EXPECT_TRUE(HasMessage("Warning: The frame rate INF cannot sample matrices: 30 frames per second are used."));

    // Ten million samples and more: the write fails before sampling, and the file stays as it was.
    EXPECT_TRUE(Export(true, 1.0e7).empty());
    // One second at this rate spans 10000000 frames, and the sample at the other end makes
    // 10000001, one above the limit.
    EXPECT_EQ(mExportError, "The animation of node Box would take more than 10000000 matrix samples at the frame rate.");
    // Opened at its end, the file gives its length as the position: 0, as Export's empty file left
    // it.
    EXPECT_EQ(std::ifstream(mPath, std::ios::ate).tellg(), 0);
    // Just below the limit is only a matter of size; the decomposed form never samples.
    EXPECT_FALSE(Export(false, 1.0e7).empty()) << mExportError;
}

// A channel may only target an element that the document holds, so which curves are written
// depends on the light's type, the camera's aperture mode and the targets of the blend shape
// channels.
TEST_F(ColladaAnimationExportTest, LightCameraAndMorphChannelsTargetTheElementsTheDocumentHolds)
{
    EkzLight* lSpot = EkzLight::Create(mSource, "Spot");
    lSpot->LightType.Set(EkzLight::eSpot);
    AddNode("L", lSpot);
    // Percentages in the scene: 150 and 50 must be written as 1.500000 and 0.500000.
    Keys(lSpot->Intensity.GetCurve(mLayer, true), {{0.0, 150.0f}, {1.0, 50.0f}});
    // Red alone has a curve, so a channel for color.R is expected and none for color.G.
    Keys(lSpot->Color.GetCurve(mLayer, "X", true), {{0.0, 1.0f}, {1.0, 0.5f}});
    // Cubic keys, so that the comparison between the keys further down depends on the tangents
    // too.
    Keys(lSpot->OuterAngle.GetCurve(mLayer, true), {{0.0, 30.0f}, {2.0, 60.0f}}, true);
    // A point light has no cone angle element: its angle curve is no channel.
    EkzLight* lPoint = EkzLight::Create(mSource, "Bulb");
    AddNode("P", lPoint);
    Keys(lPoint->OuterAngle.GetCurve(mLayer, true), {{0.0, 30.0f}, {2.0, 60.0f}});

    EkzCamera* lLens = EkzCamera::Create(mSource, "Lens");
    // The aperture mode decides the element: here the focal length's keys must go to xfov,
    // converted to angles.
    lLens->SetApertureMode(EkzCamera::eFocalLength);
    AddNode("C", lLens);
    Keys(lLens->FocalLength.GetCurve(mLayer, true), {{0.0, 35.0f}, {1.0, 50.0f}, {2.0, 85.0f}}, true);
    EkzCamera* lBoth = EkzCamera::Create(mSource, "Both");
    // In this mode the document holds yfov and no xfov for the camera.
    lBoth->SetApertureMode(EkzCamera::eHorizAndVert);
    AddNode("C2", lBoth);
    Keys(lBoth->FieldOfViewY.GetCurve(mLayer, true), {{0.0, 30.0f}, {1.0, 40.0f}});

    // A single triangle is enough, as the blend shape only needs a mesh to hang on.
    EkzMesh* lMesh = EkzMesh::Create(mSource, "face");
    lMesh->InitControlPoints(3);
    lMesh->BeginPolygon();
    for (int i = 0; i < 3; ++i)
        lMesh->AddPolygon(i);
    lMesh->EndPolygon();
    EkzBlendShape* lBlend = EkzBlendShape::Create(mSource, "blend");
    // The null name makes a channel without a target, placed in the middle so that a renumbering
    // of the remaining weights would show.
    for (const char* lName : std::vector<const char*>{"Smile", nullptr, "Frown"})
    {
        EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(mSource, "channel");
        if (lName)
        {
            EkzShape* lShape = EkzShape::Create(mSource, lName);
            // As many points as the mesh, so the target is a full one without an index list.
            lShape->InitControlPoints(3);
            lChannel->AddTargetShape(lShape);
        }
        // The channel without a target is added and keyed like the others. It takes index 1, which
        // is why the names are Weight_0_0 and Weight_0_2.
        lBlend->AddBlendShapeChannel(lChannel);
        Keys(lChannel->DeformPercent.GetCurve(mLayer, true), {{0.0, 0.0f}, {1.0, 100.0f}});
    }
    lMesh->AddDeformer(lBlend);
    AddNode("Head", lMesh);

    // No node transform is keyed, so both forms must give the same channels. The last round writes
    // the single-matrix form, and that is the file read back below.
    for (const bool lSingleMatrix : {false, true})
    {
        const std::string lText = Export(lSingleMatrix);
        ASSERT_FALSE(lText.empty()) << mExportError;
        // Each piece of text, and whether the document holds it.
        const std::vector<std::pair<std::string, bool>> kPieces = {
            {"<animation id=\"L-anim\" name=\"L\">", true},
            {"target=\"Spot/intensity\"", true},
            {"<float_array id=\"L-lib-intensity-animation-output-array\" count=\"2\">\n1.500000\n0.500000\n"
             "</float_array>",
             true},
            // Every channel holds five sources, tangents too for linear keys; the ids follow the
            // node's name, the library mark, the channel, the kind and the member.
            {"<sampler id=\"L-lib-intensity-animation\">", true},
            {"<input semantic=\"IN_TANGENT\" source=\"#L-lib-intensity-animation-intan\"/>", true},
            {"<input semantic=\"OUT_TANGENT\" source=\"#L-lib-intensity-animation-outtan\"/>", true},
            {"<input semantic=\"INTERPOLATION\" source=\"#L-lib-intensity-animation-interpolation\"/>", true},
            {"<channel source=\"#L-lib-intensity-animation\" target=\"Spot/intensity\"/>", true},
            {"<source id=\"L-lib-color-animation-inputR\">", true},
            {"<param name=\"R\" type=\"float\"/>", true},
            {"Spot-intensity-input", false},
            {"target=\"Spot/color.R\"", true},
            {"target=\"Spot/color.G\"", false},
            {"target=\"Spot/angle\"", true},
            {"target=\"Bulb/angle\"", false},
            {"P-anim", false},
            // The focal-length camera's element gives its field of view as "xfov".
            {"target=\"Lens/xfov\"", true},
            {"target=\"Both/yfov\"", true},
            {"target=\"Both/xfov\"", false},
            // The morph's channels are those with a target: channel 1 of blend shape 0 is left out.
            {"target=\"Head-lib-morph-weights(Weight_0_0)\"", true},
            {"Weight_0_1", false},
            {"target=\"Head-lib-morph-weights(Weight_0_2)\"", true},
            {"<source id=\"Head-lib-morph-weights\">", true},
            {"id=\"Head-lib-morph-weights-animation-outputWeight_0_2-array\" count=\"2\">\n0.000000\n1.000000\n"
             "</float_array>",
             true},
        };
        // Comparing with the expected flag checks presence and absence in one loop.
        for (const auto& lPiece : kPieces)
            EXPECT_EQ(Has(lText, lPiece.first), lPiece.second) << lPiece.first << (lSingleMatrix ? " matrix" : "");
    }
    EXPECT_TRUE(HasMessage("Warning: Camera Focal Length converted to Field Of View"));

    // Read back: the light's and camera's keys come back on their properties.
    EkzScene* lRead = ReadBack();
    EkzLight* lLight = lRead->FindNodeByName("L")->GetLight();
    ASSERT_NE(lLight, nullptr);
    // A scene read without a stack gives a null layer, which the next check reports.
    EkzAnimLayer* lReadLayer = lRead->GetCurrentAnimationStack()
                                   ? lRead->GetCurrentAnimationStack()->GetMember<EkzAnimLayer>(0)
                                   : nullptr;
    ASSERT_NE(lReadLayer, nullptr);
    // No curve is asked to be created here, unlike in the set-up, so the test does not make what
    // it looks for.
    EkzAnimCurve* lAngle = lLight->OuterAngle.GetCurve(lReadLayer);
    ASSERT_NE(lAngle, nullptr);
    EkzAnimCurve* lSourceAngle = lSpot->OuterAngle.GetCurve(mLayer);
    // The times 0.5 and 1.3 lie between the keys at 0 and 2 seconds, so the tangents have to
    // survive as well as the key values.
    for (double lSecond : {0.0, 0.5, 1.3, 2.0})
    {
        EkzTime lTime;
        lTime.SetSecondDouble(lSecond);
        EXPECT_NEAR(lAngle->Evaluate(lTime), lSourceAngle->Evaluate(lTime), 1e-4) << lSecond;
    }
    // The intensity is a percentage in the scene and a fraction in the file, keys as the value.
    EkzAnimCurve* lIntensity = lLight->Intensity.GetCurve(lReadLayer);
    ASSERT_NE(lIntensity, nullptr);
    ASSERT_EQ(lIntensity->KeyGetCount(), 2);
    EXPECT_FLOAT_EQ(lIntensity->KeyGetValue(0), 150.0f);
    EXPECT_FLOAT_EQ(lIntensity->KeyGetValue(1), 50.0f);
    EkzCamera* lCamera = lRead->FindNodeByName("C")->GetCamera();
    ASSERT_NE(lCamera, nullptr);
    // The focal length was written as an angle, so its keys return on the field of view.
    EkzAnimCurve* lFov = lCamera->FieldOfView.GetCurve(lReadLayer);
    ASSERT_NE(lFov, nullptr);
    ASSERT_EQ(lFov->KeyGetCount(), 3);
    EkzAnimCurve* lFocal = lLens->FocalLength.GetCurve(mLayer);
    // The values are compared at the keys: 35, 50 and 85 each go through the source camera's own
    // conversion. The angle does not follow the focal length linearly, so the curves between keys
    // are left out.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(lFov->KeyGetValue(i), lLens->ComputeFieldOfView(lFocal->KeyGetValue(i)), 1e-4) << i;
}
