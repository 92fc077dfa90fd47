// A whole rigged and animated scene through the COLLADA writer, in both transform forms: the file
// validates, and the COLLADA reader gives back every node's global placement at each key time,
// the keys of the curves, the look-at target, the skin, the morph and the triangulated surface.
#include "colladadocument.h"
#include "colladarigscene.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
// The bool parameter picks the transform form and goes straight to ExportColladaRig: true asks for
// one matrix per node, false for decomposed transforms.
class ColladaRigExportTest : public ColladaImportTest, public ::testing::WithParamInterface<bool>
{
};

// Compares by absolute difference, element by element. EXPECT_NEAR lets the loops go on after a
// mismatch, so a failure lists every wrong element with its row and column digits at the end of
// the message.
void ExpectSameMatrix(const EkzAMatrix& pGot, const EkzAMatrix& pWant, const std::string& pWhat,
                      double pTolerance = 1e-9)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(pGot.Get(r, c), pWant.Get(r, c), pTolerance) << pWhat << " " << r << c;
}

// The ASSERTs leave only this helper, so the calling test carries on with its next check. pWant is
// used without a null check, so callers must name a curve that the source scene really has.
void ExpectSameKeys(EkzAnimCurve* pGot, EkzAnimCurve* pWant, const std::string& pWhat)
{
    ASSERT_NE(pGot, nullptr) << pWhat;
    ASSERT_EQ(pGot->KeyGetCount(), pWant->KeyGetCount()) << pWhat;
    for (int k = 0; k < pWant->KeyGetCount(); ++k)
    {
        // Key times must match exactly, while values are compared as floats within a few units in
        // the last place.
        EXPECT_EQ(pGot->KeyGetTime(k).Get(), pWant->KeyGetTime(k).Get()) << pWhat << " key " << k;
        EXPECT_FLOAT_EQ(pGot->KeyGetValue(k), pWant->KeyGetValue(k)) << pWhat << " key " << k;
    }
}

// The read node for a written one: lights and cameras may come back under their attribute's name.
EkzNode* ReadNode(EkzScene* pRead, EkzNode* pSource)
{
    EkzNode* lNode = pRead->FindNodeByName(pSource->GetName());
    if (!lNode && pSource->GetNodeAttribute())
        lNode = pRead->FindNodeByName(pSource->GetNodeAttribute()->GetName());
    // Still null when neither name is found, so a caller has to check before using the node unless
    // an earlier check covers it.
    return lNode;
}
} // namespace

// The source scene stays alive beside the one read back and serves as the reference: expected
// placements and keys are evaluated from lRig, not written out as constants.
TEST_P(ColladaRigExportTest, TheRigValidatesAndReadsBackAtEveryKeyTimeWithItsKeys)
{
    const bool lSingleMatrix = GetParam();
    const std::string lForm = lSingleMatrix ? "matrix" : "decomposed";
    ColladaRigScene lRig = BuildColladaRigScene(mManager);
    const std::string lPath = Write("", "rig.dae");
    ASSERT_EQ(ExportColladaRig(mManager, lRig.mScene, lPath, lSingleMatrix), "");
    ExpectValidColladaFile(lPath);
    // Binary mode keeps the line ends as written, because the search for the weight array below
    // spans a "\n".
    std::ifstream lFile(lPath, std::ios::binary);
    std::stringstream lStream;
    lStream << lFile.rdbuf();
    const std::string lText = lStream.str();
    // The morph weight's keys, as fractions.
    EXPECT_NE(lText.find("target=\"Body-lib-morph-weights(Weight_0_0)\""), std::string::npos) << lText;
    // The closing "<" pins the end of the array: a third value after 1.000000 would break the
    // match, as would a count other than 2.
    EXPECT_NE(lText.find("id=\"Body-lib-morph-weights-animation-outputWeight_0_0-array\" count=\"2\">\n0.000000\n"
                         "1.000000\n<"),
              std::string::npos)
        << lText;

    EkzScene* lRead = EkzScene::Create(mManager, "read");
    const int lFormat = mManager->GetIOPluginRegistry()->FindReaderIDByExtension("dae");
    // The && keeps Import from running when Initialize fails, and either failure prints the
    // importer's error.
    ASSERT_TRUE(mImporter->Initialize(lPath.c_str(), lFormat) && mImporter->Import(lRead)) << Error();

    // The sampled matrices come back as curves, whose keys hold single precision.
    const double lTolerance = lSingleMatrix ? 1e-6 : 1e-9;
    // Nodes are paired by name, not by position, so the order in which the reader creates them
    // does not matter.
    for (EkzNode* lSource : lRig.mNodes)
    {
        EkzNode* lBack = ReadNode(lRead, lSource);
        ASSERT_NE(lBack, nullptr) << lSource->GetName();
        for (const double lSecond : {0.0, 0.5, 1.0})
        {
            EkzTime lTime;
            lTime.SetSecondDouble(lSecond);
            ExpectSameMatrix(lBack->EvaluateGlobalTransform(lTime), lSource->EvaluateGlobalTransform(lTime),
                             lForm + " " + lSource->GetName() + " at " + std::to_string(lSecond), lTolerance);
        }
    }

    // The surface comes back as triangles at its geometric placement.
    EkzNode* lPivot = lRead->FindNodeByName("Sheet-Pivot");
    ASSERT_NE(lPivot, nullptr);
    EkzAMatrix lGeometric;
    // Only the translation is carried over, so this check holds as long as the sheet has no
    // geometric rotation or scaling.
    lGeometric.SetT(lRig.mSheet->GetGeometricTranslation(EkzNode::eSourcePivot));
    ExpectSameMatrix(lPivot->EvaluateGlobalTransform(), lRig.mSheet->EvaluateGlobalTransform() * lGeometric,
                     lForm + " Sheet-Pivot", lTolerance);
    ASSERT_NE(lPivot->GetMesh(), nullptr);
    // Without this check a mesh that lost all its polygons would pass, since the loop below would
    // never run.
    EXPECT_GT(lPivot->GetMesh()->GetPolygonCount(), 0);
    for (int p = 0; p < lPivot->GetMesh()->GetPolygonCount(); ++p)
        EXPECT_EQ(lPivot->GetMesh()->GetPolygonSize(p), 3) << p;

    EkzNode* lSpot = ReadNode(lRead, lRig.mSpot);
    ASSERT_NE(lSpot->GetTarget(), nullptr);
    // The target is compared by name because the read scene holds its own node objects, never the
    // source's pointers.
    EXPECT_STREQ(lSpot->GetTarget()->GetName(), "Aim");

    EkzMesh* lBody = ReadNode(lRead, lRig.mBody)->GetMesh();
    ASSERT_NE(lBody, nullptr);
    EkzSkin* lSkin = static_cast<EkzSkin*>(lBody->GetDeformer(0, EkzDeformer::eSkin));
    ASSERT_NE(lSkin, nullptr);
    // An ASSERT, because the fixed cluster indices below need both clusters to exist. Their order
    // is checked too: Hip first, then Knee.
    ASSERT_EQ(lSkin->GetClusterCount(), 2);
    EXPECT_STREQ(lSkin->GetCluster(0)->GetLink()->GetName(), "Hip");
    EXPECT_STREQ(lSkin->GetCluster(1)->GetLink()->GetName(), "Knee");
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(lSkin->GetCluster(c)->GetControlPointIndicesCount(), 3) << c;
    ASSERT_EQ(lBody->GetDeformerCount(EkzDeformer::eBlendShape), 1);
    EkzBlendShape* lBlend = static_cast<EkzBlendShape*>(lBody->GetDeformer(0, EkzDeformer::eBlendShape));
    ASSERT_EQ(lBlend->GetBlendShapeChannelCount(), 1);
    EkzShape* lSmile = lBlend->GetBlendShapeChannel(0)->GetTargetShape(0);
    ASSERT_NE(lSmile, nullptr);
    ASSERT_EQ(lSmile->GetControlPointsCount(), 4);
    // The smile lifts the odd control points only: z is 0.0, 0.5, 0.0, 0.5 for points 0 to 3.
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(lSmile->GetControlPoints()[i][2], i % 2 ? 0.5 : 0.0) << i;

    // The keys: every curve in the decomposed form; the sampled transforms have the frames' keys.
    EkzAnimLayer* lLayer =
        lRead->GetCurrentAnimationStack() ? lRead->GetCurrentAnimationStack()->GetMember<EkzAnimLayer>(0) : nullptr;
    // Also catches a file read without an animation stack, for which the expression above gives
    // null.
    ASSERT_NE(lLayer, nullptr);
    // The fixed indices into mNodes here and below (0, 1 and 4) rely on the order in which
    // BuildColladaRigScene fills it. A reordering there would make these checks look at other
    // nodes.
    EkzNode* const lArm = lRig.mNodes[1];
    ExpectSameKeys(ReadNode(lRead, lArm)->Visibility.GetCurve(lLayer), lArm->Visibility.GetCurve(lRig.mLayer),
                   lForm + " Arm visibility");
    // Visibility and intensity are not part of the node's transform, so their keys must survive in
    // both forms.
    ExpectSameKeys(lSpot->GetLight()->Intensity.GetCurve(lLayer),
                   lRig.mSpot->GetLight()->Intensity.GetCurve(lRig.mLayer), lForm + " Spot intensity");
    // With single matrices the transform curves hold sampled keys, which need not match the
    // source's in number or time, so the per-channel comparison below applies to the decomposed
    // form only.
    if (lSingleMatrix)
        return;
    // One component curve to compare. mProperty points into the source node mNode, and its name is
    // used to find the matching property on the read node.
    struct Channel
    {
        EkzNode* mNode;
        EkzPropertyT<EkzDouble3>* mProperty;
        const char* mChannel;
    };
    EkzNode* const lTop = lRig.mNodes[0];
    EkzNode* const lKnee = lRig.mNodes[4];
    for (const Channel& lChannel : {Channel{lTop, &lTop->LclTranslation, "X"}, Channel{lTop, &lTop->LclRotation, "Y"},
                                    Channel{lKnee, &lKnee->LclRotation, "Z"},
                                    Channel{lRig.mAim, &lRig.mAim->LclScaling, "X"}})
    {
        EkzNode* lBack = ReadNode(lRead, lChannel.mNode);
        EkzProperty lProperty = lBack->RootProperty.Find(lChannel.mProperty->GetName().Buffer(), true);
        ASSERT_TRUE(lProperty.IsValid());
        // A curve lost on the way comes back null and fails inside the helper, with node, property
        // and channel in the message.
        ExpectSameKeys(lProperty.GetCurve(lLayer, lChannel.mChannel),
                       lChannel.mProperty->GetCurve(lRig.mLayer, lChannel.mChannel),
                       std::string(lChannel.mNode->GetName()) + " " + lChannel.mProperty->GetName().Buffer() + " " +
                           lChannel.mChannel);
    }
}

// Bool() yields false, then true, so instance 0 is the decomposed form and instance 1 the single
// matrix.
INSTANTIATE_TEST_SUITE_P(DecomposedAndSingleMatrix, ColladaRigExportTest, ::testing::Bool());
