// Controller import of the COLLADA reader (skins, morphs, chains) and CGFX effects, end to end
// through the importer.
#include "colladadocument.h"

#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzimplementation.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"

#include <cmath>
#include <cstdlib>

namespace
{
// A square of four points; "moved" the same lifted by one, "short" a triangle.
std::string Geometry(const std::string& pID, const std::string& pPoints, int pCount)
{
    // pCount feeds both the array count and the accessor count, so it must match the triples in
    // pPoints: 4 points give 12 numbers at stride 3. The one triangle uses points 0 to 2, which
    // leaves the fourth point of a square as a control point without a polygon.
    return "<geometry id=\"" + pID + "\" name=\"" + pID + "\"><mesh>" +
           FloatSource(pID + "-pos", pPoints, pCount * 3, pCount, 3) + "<vertices id=\"" + pID +
           "-vtx\"><input semantic=\"POSITION\" source=\"#" + pID + "-pos\"/></vertices><triangles count=\"1\">"
           "<input semantic=\"VERTEX\" source=\"#" + pID + "-vtx\" offset=\"0\"/><p>0 1 2</p></triangles>"
           "</mesh></geometry>";
}
const std::string kGeometries = Geometry("sq", "0 0 0 1 0 0 0 1 0 1 1 0", 4) +
                                Geometry("moved", "0 0 1 1 0 1 0 1 1 1 1 1", 4) + Geometry("short", "0 0 0 1 0 0 0 1 0", 3);

// pArray is the tag of the array element. pCount is written as given to the array and to the
// accessor, so it has to agree with the number of names in pNames; nothing here counts them.
std::string NameSource(const std::string& pID, const char* pArray, const std::string& pNames, int pCount)
{
    return "<source id=\"" + pID + "\"><" + pArray + " id=\"" + pID + "-a\" count=\"" + std::to_string(pCount) +
           "\">" + pNames + "</" + pArray + "><technique_common><accessor source=\"#" + pID + "-a\" count=\"" +
           std::to_string(pCount) + "\" stride=\"1\"/></technique_common></source>";
}

// A skin of "sq" on the joints "j0" and "j1" (node ids), the given vertex weights element body.
std::string Skin(const std::string& pWeights, const std::string& pBindShape = "",
                 const std::string& pInverse = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 2 0 0 0 0 2 0 0 0 0 2 0 0 0 0 1")
{
    // Weight index 2 means a full weight, as the source holds 0.25, 0.75 and 1. pInverse needs 32
    // numbers, 16 per joint in the order j0, j1. The default is the identity for j0 and a scale by
    // 2 for j1, so a link matrix that was copied instead of inverted shows up on j1.
    return "<library_controllers><controller id=\"skin\" name=\"Skin\"><skin source=\"#sq\">" + pBindShape +
           NameSource("skin-joints", "IDREF_array", "j0 j1", 2) + FloatSource("skin-w", "0.25 0.75 1", 3, 3, 1) +
           FloatSource("skin-ibm", pInverse, 32, 2, 16) +
           "<joints><input semantic=\"JOINT\" source=\"#skin-joints\"/><input semantic=\"INV_BIND_MATRIX\" "
           "source=\"#skin-ibm\"/></joints>" +
           pWeights + "</skin></controller></library_controllers>";
}

// The joint list of the skin refers to the ids, while the tests look nodes up by name, so mixing
// up "j0" and "J0" makes a lookup fail.
const char kJointNodes[] = "<node id=\"j0\" name=\"J0\" type=\"JOINT\"><node id=\"j1\" name=\"J1\" type=\"JOINT\"/></node>";

class ColladaControllerTest : public ColladaImportTest
{
protected:
    EkzNode* Node(const char* pName) const { return mScene->FindNodeByName(pName); }
    EkzSkin* SkinOf(EkzNode* pNode) const
    {
        // A missing node, a node without geometry and a geometry without a skin all give null, so
        // a test needs one assertion for the three. With several skins the first is returned.
        EkzGeometry* lGeometry = pNode ? pNode->GetGeometry() : nullptr;
        return lGeometry && lGeometry->GetDeformerCount(EkzDeformer::eSkin) > 0
                   ? static_cast<EkzSkin*>(lGeometry->GetDeformer(0, EkzDeformer::eSkin))
                   : nullptr;
    }
};

TEST_F(ColladaControllerTest, ASkinGivesClustersByOffsetsAndABindPosePerInstancingNode)
{
    // WEIGHT comes first: the pairs read (weight, joint). Vertex 0: j0 0.25 and the bind shape
    // (-1); vertex 1: j1 0.75; vertex 2: a joint past the list; vertex 9 is no control point.
    const std::string lWeights =
        "<vertex_weights count=\"4\"><input semantic=\"WEIGHT\" source=\"#skin-w\" offset=\"0\"/><input "
        "semantic=\"JOINT\" source=\"#skin-joints\" offset=\"1\"/><vcount>2 1 1 0</vcount>"
        "<v>0 0 2 -1 1 1 2 7</v></vertex_weights>";
    // The vcount 2 1 1 0 deals out the four pairs: (0, 0) and (2, -1) go to vertex 0, (1, 1) to
    // vertex 1, (2, 7) to vertex 2 and none to vertex 3. Both nodes instance the same controller.
    const std::string lNodes = std::string(kJointNodes) +
                               "<node id=\"a\" name=\"A\"><instance_controller url=\"#skin\"/></node>"
                               "<node id=\"b\" name=\"B\"><instance_controller url=\"#skin\"/></node>";
    ASSERT_TRUE(Import(ColladaDocument(lNodes, kGeometries, "", Skin(lWeights)))) << Error();
    EkzSkin* lSkin = SkinOf(Node("A"));
    ASSERT_NE(lSkin, nullptr);
    // The pointers have to be equal: the second instance reuses the skin of the first, so the
    // controller is not imported again for B.
    EXPECT_EQ(lSkin, SkinOf(Node("B")));
    EXPECT_STREQ(lSkin->GetName(), "Skin");
    ASSERT_EQ(lSkin->GetClusterCount(), 2);
    EkzCluster* lFirst = lSkin->GetCluster(0);
    EkzCluster* lSecond = lSkin->GetCluster(1);
    EXPECT_EQ(lFirst->GetLink(), Node("J0"));
    EXPECT_EQ(lSecond->GetLink(), Node("J1"));
    EXPECT_EQ(lFirst->GetLinkMode(), EkzCluster::eNormalize);
    ASSERT_EQ(lFirst->GetControlPointIndicesCount(), 1);
    EXPECT_EQ(lFirst->GetControlPointIndices()[0], 0);
    EXPECT_EQ(lFirst->GetControlPointWeights()[0], 0.25);
    ASSERT_EQ(lSecond->GetControlPointIndicesCount(), 1);
    EXPECT_EQ(lSecond->GetControlPointIndices()[0], 1);
    EXPECT_EQ(lSecond->GetControlPointWeights()[0], 0.75);
    // The 1 is the pair with joint 7. The pair with joint -1 stands for the bind shape; it adds no
    // entry to a cluster and must not raise this number to 2.
    EXPECT_TRUE(HasMessage("Warning: Controller \"skin\" names 1 joints outside its joint list; dropped."));
    // The link matrix is the inverse of the inverse bind matrix.
    EkzAMatrix lLink;
    lSecond->GetTransformLinkMatrix(lLink);
    // The inverse bind matrix of j1 scales by 2, so its inverse has 1 / 2 = 0.5 on the diagonal.
    EXPECT_DOUBLE_EQ(lLink.mData[0].mData[0], 0.5);
    // A bind pose per instancing node, named after it.
    int lPoses = 0;
    for (int i = 0; i < mScene->GetPoseCount(); ++i)
    {
        EkzPose* lPose = mScene->GetPose(i);
        ASSERT_TRUE(lPose->IsBindPose());
        EXPECT_TRUE(std::string(lPose->GetName()) == "A" || std::string(lPose->GetName()) == "B");
        // Three entries fit the instancing node and the joints J0 and J1. The next test, where one
        // joint gets no link matrix, expects one entry fewer.
        EXPECT_EQ(lPose->GetCount(), 3);
        ++lPoses;
    }
    EXPECT_EQ(lPoses, 2);
}

TEST_F(ColladaControllerTest, AVertexPastTheControlPointsAndASingularMatrixAreDroppedWithAWarning)
{
    // Five vertices are declared for a geometry of four points. Here the joint comes first: vertex
    // 0 has the pair (0, 2), weight 1 on j0, and vertex 4 has (1, 2), which falls outside the
    // valid points 0 to 3.
    const std::string lWeights =
        "<vertex_weights count=\"5\"><input semantic=\"JOINT\" source=\"#skin-joints\" offset=\"0\"/><input "
        "semantic=\"WEIGHT\" source=\"#skin-w\" offset=\"1\"/><vcount>1 0 0 0 1</vcount><v>0 2 1 2</v>"
        "</vertex_weights>";
    const std::string lNodes = std::string(kJointNodes) + "<node id=\"a\" name=\"A\"><instance_controller "
                                                          "url=\"#skin\"/></node>";
    // The bind shape has 3 numbers in place of 16, and the matrix of j0 is all zeros and has no
    // inverse, while j1 gets the identity. Each defect costs its own part alone, so the import
    // still succeeds.
    ASSERT_TRUE(Import(ColladaDocument(lNodes, kGeometries, "",
                                       Skin(lWeights, "<bind_shape_matrix>1 0 0</bind_shape_matrix>",
                                            "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"))))
        << Error();
    EkzSkin* lSkin = SkinOf(Node("A"));
    ASSERT_NE(lSkin, nullptr);
    EXPECT_EQ(lSkin->GetCluster(0)->GetControlPointIndicesCount(), 1);
    // The cluster of j1 stays, with no points, although its one pair was dropped. Cluster indices
    // therefore keep matching the joint list.
    EXPECT_EQ(lSkin->GetCluster(1)->GetControlPointIndicesCount(), 0);
    EXPECT_TRUE(HasMessage("Warning: Controller \"skin\" weights 1 pairs of vertices past the control points; "
                           "dropped."));
    EXPECT_TRUE(HasMessage("Warning: The bind shape matrix of controller \"skin\" is not 16 numbers; the identity "
                           "is used."));
    EXPECT_TRUE(HasMessage("Warning: The inverse bind matrix of joint \"j0\" of controller \"skin\" cannot be "
                           "inverted; its link matrix is not set."));
    // No NaN reaches the poses.
    ASSERT_EQ(mScene->GetPoseCount(), 1);
    EkzPose* lPose = mScene->GetPose(0);
    EXPECT_EQ(lPose->GetCount(), 2);
    for (int i = 0; i < lPose->GetCount(); ++i)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_TRUE(std::isfinite(lPose->GetMatrix(i).mData[r].mData[c]));
}

TEST_F(ColladaControllerTest, CountsThatDisagreeWithTheTextFailTheRead)
{
    const char* kJoint = "<input semantic=\"JOINT\" source=\"#skin-joints\" offset=\"0\"/>"
                         "<input semantic=\"WEIGHT\" source=\"#skin-w\" offset=\"1\"/>";
    // Each case breaks one rule between count, vcount and v. A count of 1000000000 stands against
    // a single vcount number; two vertices with one pair each need 4 numbers in v, and 2 are
    // given.
    struct Case
    {
        const char* mWeights;
        const char* mMessage;
    } const kCases[] = {
        {"<vertex_weights count=\"1000000000\"><vcount>1</vcount><v>0 0</v>",
         "the <vcount> element does not hold \"count\" numbers"},
        {"<vertex_weights count=\"2\"><vcount>1 1</vcount><v>0 0</v>",
         "the <v> element does not hold the pairs <vcount> asks for"},
        {"<vertex_weights count=\"1\"><vcount>-1</vcount><v></v>", "a <vcount> number is negative"},
        {"<vertex_weights count=\"x\"><vcount></vcount><v></v>", "the weights' count is no integer of 0 or more"},
    };
    for (const Case& lCase : kCases)
    {
        // Rebuilding the fixture keeps messages of an earlier case from satisfying the check
        // below. TearDown comes first because the framework has run SetUp before the body and runs
        // TearDown again after it; the other order would break that pairing.
        TearDown();
        SetUp();
        // The inputs go in behind the first closing bracket, which ends the start tag, and the end
        // tag follows last. That is why the case strings are left open.
        const std::string lWeights = std::string(lCase.mWeights).insert(std::string(lCase.mWeights).find('>') + 1,
                                                                        kJoint) +
                                     "</vertex_weights>";
        const std::string lNodes = std::string(kJointNodes) + "<node id=\"a\" name=\"A\"><instance_controller "
                                                              "url=\"#skin\"/></node>";
        // With counts that contradict the text, pairs can no longer be assigned to vertices, so
        // the whole read fails. Single bad pairs, as in the tests above, are dropped with a
        // warning instead.
        EXPECT_FALSE(Import(ColladaDocument(lNodes, kGeometries, "", Skin(lWeights)))) << lCase.mWeights;
        EXPECT_TRUE(HasMessage(std::string("ERROR: Corrupted data in controller \"skin\": ") + lCase.mMessage + "."))
            << lCase.mWeights;
    }
}

TEST_F(ColladaControllerTest, AMorphGivesAChannelPerTargetAndDropsTargetsOfAnotherSize)
{
    // Instancing "s" has to follow the chain from the skin to the morph "m" and on to "sq", and
    // put both deformers on that geometry. The skin counts even without joints. Targets and
    // weights pair up by position: moved 0.25, sq 1, short 0.5.
    const std::string lLibraries =
        "<library_controllers><controller id=\"m\"><morph source=\"#sq\" method=\"NORMALIZED\">" +
        NameSource("m-t", "IDREF_array", "moved sq short", 3) + FloatSource("m-w", "0.25 1 0.5", 3, 3, 1) +
        "<targets><input semantic=\"MORPH_TARGET\" source=\"#m-t\"/><input semantic=\"MORPH_WEIGHT\" "
        "source=\"#m-w\"/></targets></morph></controller>"
        "<controller id=\"s\"><skin source=\"#m\"/></controller></library_controllers>";
    const std::string lNodes = "<node id=\"a\" name=\"A\"><instance_controller url=\"#s\"/></node>";
    ASSERT_TRUE(Import(ColladaDocument(lNodes, kGeometries, "", lLibraries))) << Error();
    EkzGeometry* lGeometry = Node("A")->GetGeometry();
    ASSERT_NE(lGeometry, nullptr);
    ASSERT_EQ(lGeometry->GetDeformerCount(EkzDeformer::eBlendShape), 1);
    EXPECT_EQ(lGeometry->GetDeformerCount(EkzDeformer::eSkin), 1);
    auto* lBlend = static_cast<EkzBlendShape*>(lGeometry->GetDeformer(0, EkzDeformer::eBlendShape));
    ASSERT_EQ(lBlend->GetBlendShapeChannelCount(), 2);
    // Weights become percents: 0.25 * 100 = 25 and 1 * 100 = 100. The 0.5 belongs to "short",
    // which has 3 points against 4 and gives no channel.
    const double kPercents[] = {25.0, 100.0};
    for (int i = 0; i < 2; ++i)
    {
        EkzBlendShapeChannel* lChannel = lBlend->GetBlendShapeChannel(i);
        EXPECT_DOUBLE_EQ(lChannel->DeformPercent.Get(), kPercents[i]);
        ASSERT_EQ(lChannel->GetTargetShapeCount(), 1);
        EXPECT_DOUBLE_EQ(lChannel->GetTargetShapeFullWeights()[0], 100.0);
    }
    EXPECT_EQ(lBlend->GetBlendShapeChannel(0)->GetTargetShape(0)->GetControlPoints()[0][2], 1.0);
    EXPECT_TRUE(HasMessage("Warning: The morph target \"short\" of controller \"m\" has another number of points "
                           "than its base; it is dropped."));
}

TEST_F(ColladaControllerTest, ControllerChainsThatCloseEndWithAnError)
{
    // The skin "p" is built on "q" and the morph "q" on "p", so following the sources never
    // reaches a geometry. The nodes enter the loop at either end, and neither start may recurse
    // without end.
    const std::string lLibraries = "<library_controllers><controller id=\"p\"><skin source=\"#q\"/></controller>"
                                   "<controller id=\"q\"><morph source=\"#p\"/></controller></library_controllers>";
    const std::string lNodes = "<node id=\"a\" name=\"A\"><instance_controller url=\"#p\"/></node>"
                               "<node id=\"b\" name=\"B\"><instance_controller url=\"#q\"/></node>";
    ASSERT_TRUE(Import(ColladaDocument(lNodes, kGeometries, "", lLibraries))) << Error();
    EXPECT_EQ(Node("A")->GetGeometry(), nullptr);
    EXPECT_EQ(Node("B")->GetGeometry(), nullptr);
    EXPECT_TRUE(HasMessage("ERROR: The controller \"p\" is met again inside its own import; it is skipped."));
}

TEST_F(ColladaControllerTest, ACgfxEffectGivesAMaterialWithAnImplementationAndAnEntryPerSetparam)
{
    // The url goes down one folder and up two, which ends one folder above the document. The
    // parameter "tint" is declared float3 but has two numbers, so the import has to fill in the
    // third.
    const std::string lLibraries =
        "<library_effects><effect id=\"fx\"><extra type=\"import\"><technique profile=\"NVIDIA_FXCOMPOSER\">"
        "<import url=\"shaders/../../skin.cgfx\" compiler_options=\"\" profile=\"CGFX\"/></technique></extra>"
        "</effect></library_effects><library_materials><material id=\"mat\" name=\"Mat\"><instance_effect "
        "url=\"#fx\"><setparam ref=\"gain\"><float>0.5</float></setparam><setparam ref=\"count\"><int>3</int>"
        "</setparam><setparam ref=\"tint\"><float3>1 0.5</float3></setparam></instance_effect></material>"
        "</library_materials>";
    const std::string lNodes = "<node id=\"a\" name=\"A\"><instance_geometry url=\"#sq\"><bind_material>"
                               "<technique_common><instance_material symbol=\"s\" target=\"#mat\"/>"
                               "</technique_common></bind_material></instance_geometry></node>";
    ASSERT_TRUE(Import(ColladaDocument(lNodes, kGeometries, "", lLibraries))) << Error();
    ASSERT_EQ(Node("A")->GetMaterialCount(), 1);
    EkzSurfaceMaterial* lMaterial = Node("A")->GetMaterial(0);
    EXPECT_STREQ(lMaterial->GetName(), "Mat");
    const EkzImplementation* lImplementation = lMaterial->GetDefaultImplementation();
    ASSERT_NE(lImplementation, nullptr);
    EXPECT_STREQ(lImplementation->GetName(), "Mat_Implementation");
    EXPECT_EQ(lImplementation->Language.Get(), "CGFX");
    EXPECT_EQ(lImplementation->RenderAPI.Get(), "OpenGL");
    EXPECT_EQ(lImplementation->RenderAPIVersion.Get(), "1.5");
    EXPECT_EQ(lImplementation->LanguageVersion.Get(), "1.5");
    const EkzBindingTable* lTable = lImplementation->GetRootTable();
    ASSERT_NE(lTable, nullptr);
    EXPECT_EQ(lTable->TargetName.Get(), "root");
    EXPECT_EQ(lTable->TargetType.Get(), "shader");
    // One entry each for gain, count and tint. The lookups that follow use different sides, gain
    // as a source and tint as a destination.
    EXPECT_EQ(lTable->GetEntryCount(), 3u);
    EXPECT_NE(lTable->GetEntryForSource("gain"), nullptr);
    EXPECT_NE(lTable->GetEntryForDestination("tint"), nullptr);
    // The climbing name is kept as data, joined to the document's folder, and warned of.
    EXPECT_NE(std::string(lTable->DescRelativeURL.Get().Buffer()).find("skin.cgfx"), std::string::npos);
    EXPECT_TRUE(HasMessage("Warning: The shader of a CGFX effect lies outside the document's folder, kept as "
                           "\"shaders/../../skin.cgfx\""));
    float lGain = 0.0f;
    ASSERT_TRUE(lMaterial->RootProperty.Find("gain").Get(&lGain, eEkzFloat));
    EXPECT_EQ(lGain, 0.5f);
    int lCount = 0;
    ASSERT_TRUE(lMaterial->RootProperty.Find("count").Get(&lCount, eEkzInt));
    EXPECT_EQ(lCount, 3);
    // A float3 arrives as a triple of doubles; the text "1 0.5" sets the first two and the missing
    // one becomes 0.
    EkzDouble3 lTint;
    ASSERT_TRUE(lMaterial->RootProperty.Find("tint").Get(&lTint, eEkzDouble3));
    EXPECT_EQ(lTint, EkzDouble3(1.0, 0.5, 0.0));
}
} // namespace

namespace
{
// A skinned model of a folder of shared test models, named by EKZ_COLLADA_MODELS when installed.
TEST_F(ColladaControllerTest, TheSkinnedBoxOfTheTestModelsHasOneClusterWeightingEveryPoint)
{
    // getenv gives null for an unset variable, and a string must not be built from null, hence the
    // fallback to an empty one. The skip tests lFolder too, so a path made from the fallback is
    // never opened.
    const char* lFolder = std::getenv("EKZ_COLLADA_MODELS");
    const std::string lPath = std::string(lFolder ? lFolder : "") + "/box_nested_animation.dae";
    if (!lFolder || access(lPath.c_str(), R_OK) != 0)
        GTEST_SKIP() << "the test models are not installed";
    const char* kPath = lPath.c_str();
    const int lFormat = mManager->GetIOPluginRegistry()->FindReaderIDByExtension("dae");
    ASSERT_TRUE(mImporter->Initialize(kPath, lFormat) && mImporter->Import(mScene)) << Error();
    EkzSkin* lSkin = nullptr;
    EkzNode* lHolder = nullptr;
    // The assignment in the condition is intended. The loop ends at the first node with a skin and
    // sets lHolder in the same pass, so lHolder is valid once lSkin has passed its assertion.
    for (int i = 0; i < mScene->GetNodeCount() && !lSkin; ++i)
        if ((lSkin = SkinOf(mScene->GetNode(i))))
            lHolder = mScene->GetNode(i);
    ASSERT_NE(lSkin, nullptr);
    ASSERT_EQ(lSkin->GetClusterCount(), 1);
    EkzCluster* lCluster = lSkin->GetCluster(0);
    EXPECT_STREQ(lCluster->GetName(), "Bone");
    EXPECT_NE(lCluster->GetLink(), nullptr);
    ASSERT_EQ(lCluster->GetControlPointIndicesCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(lCluster->GetControlPointWeights()[i], 1.0);
    bool lPoseFound = false;
    for (int i = 0; i < mScene->GetPoseCount(); ++i)
        lPoseFound = lPoseFound || (mScene->GetPose(i)->IsBindPose() &&
                                    std::string(mScene->GetPose(i)->GetName()) == lHolder->GetName());
    EXPECT_TRUE(lPoseFound);
}
} // namespace
