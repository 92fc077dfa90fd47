// The COLLADA writer's nodes: decomposed transforms with their sids, the single matrix, the
// geometric "-Pivot" child, the extra after the children, surfaces written triangulated, and the
// placement of every node read back through the COLLADA reader.
#include "colladadocument.h"
#include "colladascene.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Read in binary, so the line ends stay as written. A file that cannot be opened gives an empty
// text.
std::string ReadText(const std::string& pPath)
{
    std::ifstream lFile(pPath, std::ios::binary);
    std::stringstream lText;
    lText << lFile.rdbuf();
    return lText.str();
}

// Export writes a scene in one of the two transform forms and validates the result; NodeText
// builds a scene around one node and returns just the part of the document that describes it.
class ColladaNodeExportTest : public ColladaImportTest
{
protected:
    bool Export(EkzScene* pScene, const std::string& pPath, bool pSingleMatrix)
    {
        EkzIOSettings* lSettings = EkzIOSettings::Create(mManager, "settings");
        lSettings->SetBoolProp("Export|AdvOptGrp|Collada|SingleMatrix", pSingleMatrix);
        EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
        const int lFormat = mManager->GetIOPluginRegistry()->FindWriterIDByExtension("dae");
        const bool lDone = lExporter->Initialize(pPath.c_str(), lFormat, lSettings) && lExporter->Export(pScene);
        // The exporter and its settings are released on success and on failure alike, before the
        // file is validated.
        lExporter->Destroy();
        lSettings->Destroy();
        if (lDone)
            ExpectValidColladaFile(pPath);
        return lDone;
    }

    // The written text of the scene, one node "N" under the root set up by pSetUp.
    std::string NodeText(const std::function<void(EkzScene*, EkzNode*)>& pSetUp, bool pSingleMatrix = false)
    {
        // A new scene for each call, so no case sees nodes or curves of another.
        EkzScene* lScene = EkzScene::Create(mManager, "nodes");
        EkzNode* lNode = EkzNode::Create(lScene, "N");
        lScene->GetRootNode()->AddChild(lNode);
        pSetUp(lScene, lNode);
        const std::string lPath = Write("", "node.dae");
        // EXPECT rather than ASSERT, because the function returns a value. After a failed export
        // no node is found and the text comes out empty.
        EXPECT_TRUE(Export(lScene, lPath, pSingleMatrix));
        const std::string lText = ReadText(lPath);
        // Cutting from the node's start tag to the end of the visual scene keeps the libraries in
        // front of it out of the searches, while the node's children stay in.
        const size_t lStart = lText.find("<node name=\"N\"");
        const size_t lEnd = lText.find("</visual_scene>");
        return lStart == std::string::npos || lEnd == std::string::npos ? std::string()
                                                                       : lText.substr(lStart, lEnd - lStart);
    }
};

// True when the pieces stand in the text in this order.
bool InOrder(const std::string& pText, const std::vector<std::string>& pPieces)
{
    size_t lAt = 0;
    for (const std::string& lPiece : pPieces)
    {
        // The search starts behind the previous match, so a piece that is listed twice, such as a
        // closing tag, must really occur twice. An empty list is in order.
        lAt = pText.find(lPiece, lAt);
        if (lAt == std::string::npos)
            return false;
        lAt += lPiece.size();
    }
    return true;
}
} // namespace

// An element is left out when its value is at rest, unless it carries something else: a rotation
// order or a curve that needs it as a target.
TEST_F(ColladaNodeExportTest, DecomposedTransformsWriteOnlyWhatDiffersFromRestInTheirOrder)
{
    struct Case
    {
        const char* mName;
        std::function<void(EkzScene*, EkzNode*)> mSetUp;
        // Must all be found, in this order.
        std::vector<std::string> mPresent;
        // Must not occur anywhere in the node's text.
        std::vector<std::string> mAbsent;
    };
    // COLLADA composes transforms in the order they are listed, so the last one acts on a point
    // first. For ZYX the elements therefore stand as X, Y, Z, and all three are written at zero
    // degrees, since the order would be lost without them. The two translation cases enclose the
    // limit: 0.0000005 is left out and 0.000001 is written.
    const std::vector<Case> kCases = {
        {"identity", [](EkzScene*, EkzNode*) {}, {}, {"<translate", "<rotate", "<scale", "<matrix"}},
        {"order ZYX",
         [](EkzScene*, EkzNode* pNode) { pNode->SetRotationOrder(EkzNode::eSourcePivot, EkzEuler::eOrderZYX); },
         {"<rotate sid=\"rotateX\">1 0 0 0.000000</rotate>", "<rotate sid=\"rotateY\">0 1 0 0.000000</rotate>",
          "<rotate sid=\"rotateZ\">0 0 1 0.000000</rotate>"},
         {"<translate"}},
        {"tiny translation",
         [](EkzScene*, EkzNode* pNode) { pNode->LclTranslation.Set(EkzDouble3(0.0, 0.0, 0.0000005)); },
         {},
         {"<translate"}},
        {"small translation",
         [](EkzScene*, EkzNode* pNode) { pNode->LclTranslation.Set(EkzDouble3(0.0, 0.0, 0.000001)); },
         {"<translate sid=\"translate\">0.000000 0.000000 0.000001</translate>"},
         {}},
        {"rotation Z",
         [](EkzScene*, EkzNode* pNode) { pNode->LclRotation.Set(EkzDouble3(0.0, 0.0, 30.0)); },
         {"<rotate sid=\"rotateZ\">0 0 1 30.000000</rotate>"},
         {"rotateX", "rotateY"}},
        {"keyed X",
         [](EkzScene* pScene, EkzNode* pNode)
         {
             // A curve on X makes rotateX appear although its value is 0, as a channel needs an
             // element to target. Y and Z have no curve and stay out.
             EkzAnimLayer* lLayer = EkzAnimLayer::Create(EkzAnimStack::Create(pScene, "stack"), "layer");
             EkzAnimCurve* lX = pNode->LclRotation.GetCurve(lLayer, "X", true);
             lX->KeyModifyBegin();
             lX->KeySetValue(lX->KeyAdd(EkzTime()), 0.0f);
             lX->KeyModifyEnd();
         },
         {"<rotate sid=\"rotateX\">1 0 0 0.000000</rotate>"},
         {"rotateY", "rotateZ"}},
        {"pre-rotation",
         [](EkzScene*, EkzNode* pNode)
         {
             pNode->SetRotationActive(true);
             // The pre-rotation is written as a joint orientation before the node's own rotation,
             // and its two zero axes leave no element.
             pNode->SetPreRotation(EkzNode::eSourcePivot, EkzVector4(0.0, 90.0, 0.0));
             pNode->LclRotation.Set(EkzDouble3(10.0, 0.0, 0.0));
         },
         {"<rotate sid=\"jointOrientY\">0 1 0 90.000000</rotate>", "<rotate sid=\"rotateX\">1 0 0 10.000000</rotate>"},
         {"jointOrientX", "jointOrientZ"}},
        {"rotation pivot",
         [](EkzScene*, EkzNode* pNode)
         {
             // The pivot's translation is undone by its negative after the rotations, and the
             // scale follows behind it.
             pNode->SetRotationPivot(EkzNode::eSourcePivot, EkzVector4(1.0, 2.0, 3.0));
             pNode->SetRotationActive(true);
             // The post-rotation enters the transform as its inverse, so 5 degrees about X are
             // written as -5.
             pNode->SetPostRotation(EkzNode::eSourcePivot, EkzVector4(5.0, 0.0, 0.0));
             pNode->LclScaling.Set(EkzDouble3(2.0, 2.0, 2.0));
         },
         {"<translate sid=\"rotatePivot\">1.000000 2.000000 3.000000</translate>",
          "<rotate sid=\"post-rotationX\">1 0 0 -5.000000</rotate>",
          "<translate sid=\"rotatePivotInverse\">-1.000000 -2.000000 -3.000000</translate>",
          "<scale sid=\"scale\">2.000000 2.000000 2.000000</scale>"},
         {}},
    };
    for (const Case& lCase : kCases)
    {
        const std::string lText = NodeText(lCase.mSetUp);
        // Without this check an empty text would pass every search for absent pieces.
        ASSERT_FALSE(lText.empty()) << lCase.mName;
        EXPECT_TRUE(InOrder(lText, lCase.mPresent)) << lCase.mName << "\n" << lText;
        for (const std::string& lAbsent : lCase.mAbsent)
            EXPECT_EQ(lText.find(lAbsent), std::string::npos) << lCase.mName << " " << lAbsent << "\n" << lText;
    }
}

// Covers the matrix of a child in the single-matrix form, and then the order of pivot child, child
// nodes and extra.
TEST_F(ColladaNodeExportTest, SingleMatrixChildAndTheNodeElementsAroundTheTransform)
{
    const std::string lMatrix = NodeText(
        [](EkzScene* pScene, EkzNode* pNode)
        {
            EkzNode* lChild = EkzNode::Create(pScene, "C");
            lChild->LclTranslation.Set(EkzDouble3(1.0, 2.0, 3.0));
            pNode->AddChild(lChild);
        },
        true);
    // The matrix is written row by row, so the translation 1, 2, 3 stands in the fourth, eighth
    // and twelfth number. The parent is at rest, so this text can only come from the child.
    EXPECT_NE(lMatrix.find("<matrix sid=\"matrix\">1.000000 0.000000 0.000000 1.000000 0.000000 1.000000 0.000000 "
                           "2.000000 0.000000 0.000000 1.000000 3.000000 0.000000 0.000000 0.000000 1.000000</matrix>"),
              std::string::npos)
        << lMatrix;

    // A geometric translation puts the instance into a "-Pivot" child; the extra with the
    // visibility and the target comes after every child node.
    const std::string lText = NodeText(
        [](EkzScene* pScene, EkzNode* pNode)
        {
            EkzMesh* lMesh = EkzMesh::Create(pScene, "mesh");
            lMesh->InitControlPoints(3);
            lMesh->BeginPolygon();
            for (int i = 0; i < 3; ++i)
                lMesh->AddPolygon(i);
            lMesh->EndPolygon();
            pNode->SetNodeAttribute(lMesh);
            // A geometric offset moves the node's attribute but not its children. That is why the
            // instance goes into a child of its own, and why the bone must not end up below it.
            pNode->SetGeometricTranslation(EkzNode::eSourcePivot, EkzVector4(0.0, 1.0, 0.0));
            pNode->Visibility.Set(0.0);
            EkzNode* lChild = EkzNode::Create(pScene, "Bone");
            // The skeleton attribute is what gives the node its type JOINT.
            lChild->SetNodeAttribute(EkzSkeleton::Create(pScene, "skeleton"));
            const EkzString lAbc("abc");
            // The property replaces the name as the node's id: the bone is written with id abc and
            // keeps its name and sid Bone.
            EkzProperty::Create(lChild, EkzStringDT, "COLLADA_ID", "", true).Set(&lAbc, eEkzString);
            pNode->AddChild(lChild);
            // The target is written as a reference to the child's id, #abc, not to its name.
            pNode->SetTarget(lChild);
        });
    // The first closing tag ends the pivot child and the second the bone, so the bone is a sibling
    // of the pivot child and the extra follows both. The pivot child's transforms have no sid, and
    // its rotation is written although it is zero.
    EXPECT_TRUE(InOrder(lText, {"<node id=\"N-Pivot\" name=\"N-Pivot\">",
                                "<translate>0.000000 1.000000 0.000000</translate>",
                                "<rotate>0.000000 0.000000 0.000000 0.000000</rotate>", "<instance_geometry url=\"#N-lib\"",
                                "</node>", "<node name=\"Bone\" id=\"abc\" sid=\"Bone\" type=\"JOINT\"", "</node>",
                                "<extra>", "<technique profile=\"FCOLLADA\">", "<visibility>0", "<technique profile=\"EKZ\">",
                                "<target>#abc</target>"}))
        << lText;
}

// Surfaces without a COLLADA form here are triangulated, with a warning that names the node, and
// are then instanced like a mesh.
TEST_F(ColladaNodeExportTest, PatchesAreWrittenAsTriangleMeshes)
{
    const std::string lText = NodeText(
        [](EkzScene* pScene, EkzNode* pNode)
        {
            EkzPatch* lPatch = EkzPatch::Create(pScene, "patch");
            // Four control points in each direction, the fewest a cubic B-spline can have.
            lPatch->InitControlPoints(4, EkzPatch::eBSpline, 4, EkzPatch::eBSpline);
            lPatch->SetStep(4, 4);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    lPatch->SetControlPointAt(EkzVector4(c, r, (c + r) % 2, 1.0), r * 4 + c);
            // The heights alternate between 0 and 1 from point to point, so the surface is not
            // flat.
            pNode->SetNodeAttribute(lPatch);
        });
    EXPECT_TRUE(HasMessage("Warning: Nurbs and Patches not supported by COLLADA. Node 'N' will be triangulated."));
    EXPECT_NE(lText.find("<instance_geometry url=\"#N-lib\""), std::string::npos) << lText;
}

// Parent and child together use pivots, offsets, pre- and post-rotation and a rotation order of
// their own. An element that is lost or misplaced moves at least one of the two nodes.
TEST_F(ColladaNodeExportTest, EveryNodeReadsBackAtItsGlobalPlacementInBothForms)
{
    for (const bool lSingleMatrix : {false, true})
    {
        EkzScene* lScene = EkzScene::Create(mManager, "tree");
        EkzNode* lParent = EkzNode::Create(lScene, "Parent");
        lScene->GetRootNode()->AddChild(lParent);
        lParent->SetRotationActive(true);
        lParent->LclTranslation.Set(EkzDouble3(1.0, -2.0, 3.0));
        lParent->LclRotation.Set(EkzDouble3(10.0, 20.0, 30.0));
        lParent->SetRotationOrder(EkzNode::eSourcePivot, EkzEuler::eOrderZYX);
        // The two pivots differ from each other and from zero, so mixing them up would change the
        // placement.
        lParent->SetRotationPivot(EkzNode::eSourcePivot, EkzVector4(0.5, 0.25, -1.0));
        lParent->SetScalingPivot(EkzNode::eSourcePivot, EkzVector4(-0.5, 1.0, 2.0));
        // Uniform: the file's nodes inherit scale as matrices do, whatever the source's inherit type.
        lParent->LclScaling.Set(EkzDouble3(2.0, 2.0, 2.0));
        EkzNode* lChild = EkzNode::Create(lScene, "Child");
        lParent->AddChild(lChild);
        lChild->SetRotationActive(true);
        // Pre-rotation, rotation and post-rotation all turn about Y, but the pre-rotation also has
        // a part about Z, so they do not simply add up.
        lChild->SetPreRotation(EkzNode::eSourcePivot, EkzVector4(0.0, 45.0, 15.0));
        lChild->SetPostRotation(EkzNode::eSourcePivot, EkzVector4(0.0, 20.0, 0.0));
        lChild->SetRotationOffset(EkzNode::eSourcePivot, EkzVector4(1.0, 0.0, 0.0));
        lChild->LclRotation.Set(EkzDouble3(0.0, 30.0, 0.0));
        lChild->LclTranslation.Set(EkzDouble3(0.0, 4.0, 0.0));
        // The evaluation reads the pivot values through the node's properties.
        lParent->UpdatePropertiesFromPivotsAndLimits();
        // Has to be done before the export and the comparison, since the expected placement is
        // evaluated from the same properties.
        lChild->UpdatePropertiesFromPivotsAndLimits();
        // Each form has a file of its own, so the second round does not replace the first one's
        // output.
        const std::string lPath = Write("", lSingleMatrix ? "tree-matrix.dae" : "tree-decomposed.dae");
        ASSERT_TRUE(Export(lScene, lPath, lSingleMatrix));

        EkzScene* lRead = EkzScene::Create(mManager, "read");
        const int lFormat = mManager->GetIOPluginRegistry()->FindReaderIDByExtension("dae");
        ASSERT_TRUE(mImporter->Initialize(lPath.c_str(), lFormat) && mImporter->Import(lRead)) << Error();
        for (EkzNode* lSource : {lParent, lChild})
        {
            EkzNode* lBack = lRead->FindNodeByName(lSource->GetName());
            ASSERT_NE(lBack, nullptr) << lSource->GetName();
            // The global placement is compared, not the single properties: in the matrix form the
            // pivots and offsets are merged and cannot come back as they were.
            const EkzAMatrix lWant = lSource->EvaluateGlobalTransform();
            const EkzAMatrix lGot = lBack->EvaluateGlobalTransform();
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    EXPECT_NEAR(lGot.Get(r, c), lWant.Get(r, c), 1e-9)
                        << lSource->GetName() << (lSingleMatrix ? " matrix " : " decomposed ") << r << c;
        }
    }
}

// Node curves become channels on the elements of the decomposed form. The id and the name of the
// box differ here, so the checks show which of them is used where.
TEST_F(ColladaNodeExportTest, TransformAndVisibilityCurvesAreWrittenInTheNodesAnimationAndReadBack)
{
    EkzScene* lScene = EkzScene::Create(mManager, "animated");
    EkzNode* lBox = EkzNode::Create(lScene, "Box");
    lScene->GetRootNode()->AddChild(lBox);
    // Unlike the name Box, so that an id built from the wrong one would be noticed.
    const EkzString lId("BoxId");
    EkzProperty::Create(lBox, EkzStringDT, "COLLADA_ID", "", true).Set(&lId, eEkzString);
    EkzNode* lStill = EkzNode::Create(lScene, "Still");
    lScene->GetRootNode()->AddChild(lStill);
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(EkzAnimStack::Create(lScene, "stack"), "layer");
    // Puts pCount keys one second apart with values rising by 2: three keys give 0, 2 and 4 at 0,
    // 1 and 2 seconds.
    const auto lKeys = [&](EkzAnimCurve* pCurve, int pCount)
    {
        pCurve->KeyModifyBegin();
        for (int i = 0; i < pCount; ++i)
        {
            EkzTime lTime;
            lTime.SetSecondDouble(i);
            // The index returned by KeyAdd goes straight into KeySetValue, while it is still
            // current.
            pCurve->KeySetValue(pCurve->KeyAdd(lTime), 2.0f * i);
        }
        pCurve->KeyModifyEnd();
    };
    lKeys(lBox->LclTranslation.GetCurve(lLayer, "X", true), 2);
    lKeys(lBox->LclRotation.GetCurve(lLayer, "Z", true), 3);
    lKeys(lBox->Visibility.GetCurve(lLayer, true), 2);
    // One key makes the node animated but is no curve to write.
    lKeys(lStill->LclTranslation.GetCurve(lLayer, "Y", true), 1);
    const std::string lPath = Write("", "animated.dae");
    ASSERT_TRUE(Export(lScene, lPath, false));
    const std::string lText = ReadText(lPath);
    // The animation's id comes from the node's id and its name from the node's name. The channels
    // follow as translation, rotation and visibility.
    EXPECT_TRUE(InOrder(lText, {"<library_animations>", "<animation id=\"BoxId-anim\" name=\"Box\">",
                                "target=\"BoxId/translate.X\"", "target=\"BoxId/rotateZ.ANGLE\"",
                                "target=\"BoxId/visibility\"", "</library_animations>"}))
        << lText;
    // The visibility channel's ids follow the node's name; its target, the node's element.
    for (const char* lPiece : {"<source id=\"Box-visibility-animation-input\">",
                               "<source id=\"Box-visibility-animation-intan\">",
                               "<sampler id=\"Box-visibility-animation\">",
                               "<channel source=\"#Box-visibility-animation\" target=\"BoxId/visibility\"/>"})
        EXPECT_NE(lText.find(lPiece), std::string::npos) << lPiece;
    // With its single key the second node gets no animation element at all.
    EXPECT_EQ(lText.find("Still-anim"), std::string::npos);
    // A keyed translation is written even at zero, where one without keys would be left out.
    EXPECT_NE(lText.find("<translate sid=\"translate\">0.000000 0.000000 0.000000</translate>"), std::string::npos);

    EkzScene* lRead = EkzScene::Create(mManager, "read");
    const int lFormat = mManager->GetIOPluginRegistry()->FindReaderIDByExtension("dae");
    ASSERT_TRUE(mImporter->Initialize(lPath.c_str(), lFormat) && mImporter->Import(lRead)) << Error();
    EkzNode* lBack = lRead->FindNodeByName("Box");
    ASSERT_NE(lBack, nullptr);
    // The times are 0, 0.5 and 1 second. The middle one lies between two keys, so the
    // interpolation has to match too, and not just the key values.
    for (int i = 0; i < 3; ++i)
    {
        EkzTime lTime;
        lTime.SetSecondDouble(0.5 * i);
        const EkzAMatrix lWant = lBox->EvaluateGlobalTransform(lTime);
        const EkzAMatrix lGot = lBack->EvaluateGlobalTransform(lTime);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(lGot.Get(r, c), lWant.Get(r, c), 1e-9) << i << " " << r << c;
    }
}

// Runs through three inheritance types, the child with and without a rotation, and both transform
// forms, which makes 12 round trips.
TEST_F(ColladaNodeExportTest, ChildrenOfNonUniformlyScaledParentsReadBackAtTheirPlacementWhateverTheirInheritance)
{
    // The file's nodes compose as matrices: a child inheriting its parent's scale otherwise is
    // written as a matrix (relative to the parent), and one whose matrix then holds a shear
    // takes that inheritance back when read.
    for (int lInherit = 0; lInherit < 3; ++lInherit)
        for (const bool lRotated : {false, true})
            for (const bool lSingleMatrix : {false, true})
            {
                EkzScene* lScene = EkzScene::Create(mManager, "tree");
                EkzNode* lParent = EkzNode::Create(lScene, "Parent");
                lScene->GetRootNode()->AddChild(lParent);
                // The scale differs along the axes, so a child rotated below it is sheared when it
                // inherits as matrices do. With a uniform scale the inheritance types would be
                // much harder to tell apart.
                lParent->LclScaling.Set(EkzDouble3(1.0, 2.0, 3.0));
                lParent->LclRotation.Set(EkzDouble3(0.0, 0.0, 20.0));
                EkzNode* lChild = EkzNode::Create(lScene, "Child");
                lParent->AddChild(lChild);
                // The loop's numbers 0 to 2 are used directly as values of the enumeration. Only
                // the child is given a type; the parent and the grandchild keep their default.
                lChild->SetTransformationInheritType(static_cast<EkzTransform::EInheritType>(lInherit));
                // Without a rotation the child's axes stay in line with the parent's scale and no
                // shear arises.
                if (lRotated)
                    lChild->LclRotation.Set(EkzDouble3(10.0, 0.0, 30.0));
                lChild->LclTranslation.Set(EkzDouble3(1.0, 1.0, 0.0));
                // The grandchild shows what the child passes on: a child that is placed correctly
                // but read with another scale or inheritance would still misplace it.
                EkzNode* lGrandChild = EkzNode::Create(lScene, "GrandChild");
                lChild->AddChild(lGrandChild);
                lGrandChild->LclTranslation.Set(EkzDouble3(0.0, 2.0, 1.0));
                lGrandChild->LclRotation.Set(EkzDouble3(0.0, 45.0, 0.0));
                // The same file name serves every round, so each export is read back before the
                // next one replaces it.
                const std::string lPath = Write("", "scaled.dae");
                ASSERT_TRUE(Export(lScene, lPath, lSingleMatrix));
                EkzScene* lRead = EkzScene::Create(mManager, "read");
                const int lFormat = mManager->GetIOPluginRegistry()->FindReaderIDByExtension("dae");
                ASSERT_TRUE(mImporter->Initialize(lPath.c_str(), lFormat) && mImporter->Import(lRead)) << Error();
                // Below a parent whose world placement is sheared (a rotated child inheriting as
                // matrices do), a node inheriting otherwise has no TRS that a reader could give it.
                const bool lShearedChild = lInherit == EkzTransform::eInheritRSrs && lRotated;
                for (EkzNode* lSource : {lChild, lGrandChild})
                {
                    // The child itself is still compared in this case. The grandchild is left out
                    // in the two rounds, one for each form, where the child is rotated and
                    // inherits with eInheritRSrs.
                    if (lShearedChild && lSource == lGrandChild)
                        continue;
                    const EkzAMatrix lWant = lSource->EvaluateGlobalTransform();
                    // Nodes are paired by name, as their order in the file is not part of what is
                    // tested.
                    const EkzAMatrix lGot = lRead->FindNodeByName(lSource->GetName())->EvaluateGlobalTransform();
                    // Six decimals in the file.
                    for (int r = 0; r < 4; ++r)
                        for (int c = 0; c < 4; ++c)
                            EXPECT_NEAR(lGot.Get(r, c), lWant.Get(r, c), 1e-5)
                                << lSource->GetName() << " inherit " << lInherit << (lRotated ? " rotated" : "")
                                << (lSingleMatrix ? " matrix " : " decomposed ") << r << c;
                }
            }
    // Asked once after all rounds, so it is enough that one of them gave the warning.
    EXPECT_TRUE(HasMessage("Warning: Node 'Child' inherits its parent's scale unlike COLLADA's nodes: its transform is "
                           "written as a matrix."));
}
