// The version-6 writer's nodes and node attributes: the fields of the "Model" block, attributes
// written inline or as objects of their own, and what each kind reads back as.
#include "ekzsdk/fileio/ekz/ekzwriterekz6.h"

#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include "fileio/ekz/scenefile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{
// The registry's entries of the version-6 writer.
const int kBinary6 = 3;
const int kASCII6 = 4;

// Unlike a fixture with a ready scene, this one starts without nodes. Each test builds attributes
// with Quad, Curve or a class's own Create, hangs them on nodes with AddNode and then exports.
// Block works on text, so it must be given the path of an ASCII export.
class EkzWriterEkz6NodesTest : public scenefile::SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        mExporter = EkzExporter::Create(mManager, "exporter");
        mSettings = EkzIOSettings::Create(mManager, "io");
    }
    // A second export in the same format writes over the first file, so the blocks of an earlier
    // export have to be taken out before the next one.
    std::string Export(const char* pVersion, int pFormat)
    {
        const std::string lPath = mFolder.File(pFormat == kASCII6 ? "nodes-ascii.ekz" : "nodes.ekz");
        EXPECT_TRUE(mExporter->Initialize(lPath.c_str(), pFormat, mSettings));
        mExporter->SetFileExportVersion(pVersion);
        EXPECT_TRUE(mExporter->Export(mScene)) << mExporter->GetStatus().GetErrorString();
        return lPath;
    }
    // The text of the ASCII record that starts with pHead, up to its closing brace.
    std::string Block(const std::string& pPath, const std::string& pHead)
    {
        std::ifstream lStream(pPath);
        const std::string lText((std::istreambuf_iterator<char>(lStream)), std::istreambuf_iterator<char>());
        // The first match wins, so pHead has to include the closing quote of the name. Without it,
        // a longer name with the same start could match.
        const size_t lStart = lText.find(pHead);
        if (lStart == std::string::npos)
            return std::string();
        int lDepth = 0;
        // Braces are counted so that nested blocks stay inside the result. The record's own brace
        // brings the depth to 1, a nested block goes to 2 and back, and the brace that returns it
        // to 0 ends the record. Braces inside quoted strings count as well, so the names used in
        // these tests must not contain any.
        for (size_t i = lStart; i < lText.size(); ++i)
        {
            if (lText[i] == '{')
                ++lDepth;
            else if (lText[i] == '}' && --lDepth == 0)
                return lText.substr(lStart, i + 1 - lStart);
        }
        // This is reached only when the braces never balance, as in a file cut short. The caller
        // then gets everything from the head onwards.
        return lText.substr(lStart);
    }
    EkzMesh* Quad(const char* pName)
    {
        EkzMesh* lMesh = EkzMesh::Create(mScene, pName);
        lMesh->InitControlPoints(4);
        for (int i = 0; i < 4; ++i)
            lMesh->SetControlPointAt(EkzVector4(i % 2, i / 2, 0.0, 1.0), i);
        lMesh->BeginPolygon();
        // The points are numbered row by row, with 2 above 0 and 3 above 1. Going 0, 1, 3, 2
        // follows the outline, while 0, 1, 2, 3 would make the quad cross itself.
        for (int i : {0, 1, 3, 2})
            lMesh->AddPolygon(i);
        lMesh->EndPolygon();
        return lMesh;
    }
    EkzNurbsCurve* Curve(const char* pName)
    {
        EkzNurbsCurve* lCurve = EkzNurbsCurve::Create(mScene, pName);
        // Order 4 with four control points is the smallest open curve of that order.
        lCurve->SetOrder(4);
        lCurve->InitControlPoints(4, EkzNurbsCurve::eOpen);
        for (int i = 0; i < 4; ++i)
            lCurve->SetControlPointAt(EkzVector4(i, 1.0, 0.0, 1.0), i);
        return lCurve;
    }

    EkzExporter* mExporter = nullptr;
    EkzIOSettings* mSettings = nullptr;
};
} // namespace

TEST_F(EkzWriterEkz6NodesTest, EveryAttributeKindReadsBackOnItsNodeInEveryTargetAndForm)
{
    EkzNode* lMeshNode = AddNode("meshNode", Quad("quad"));
    // Shading and culling belong to the node and not to the mesh. They are set here on one node so
    // that the read can check them apart from the attribute.
    lMeshNode->SetShadingMode(EkzNode::eTextureShading);
    lMeshNode->mCullingType = EkzNode::eCullingOnCW;
    AddNode("nullNode", EkzNull::Create(mScene, "null"));
    AddNode("markerNode", EkzMarker::Create(mScene, "marker"));
    EkzSkeleton* lLimb = EkzSkeleton::Create(mScene, "limb");
    lLimb->SetSkeletonType(EkzSkeleton::eLimbNode);
    AddNode("limbNode", lLimb);
    EkzCamera* lCamera = EkzCamera::Create(mScene, "camera");
    lCamera->Position.Set(EkzDouble3(1.0, 2.0, 3.0));
    AddNode("cameraNode", lCamera);
    EkzLight* lLight = EkzLight::Create(mScene, "light");
    lLight->Intensity.Set(42.0);
    AddNode("lightNode", lLight);
    AddNode("curveNode", Curve("curve"));
    AddNode("empty", nullptr);
    // The three targets and two formats give six round trips of the same unchanged scene, so every
    // pass also depends on the earlier exports having left it intact.
    for (const char* lTarget : {"EKZ201000", "EKZ200611", "EKZ200900v7"})
        for (int lFormat : {kBinary6, kASCII6})
        {
            SCOPED_TRACE(std::string(lTarget) + (lFormat == kBinary6 ? " binary" : " ascii"));
            EkzScene* lRead = scenefile::Import(mManager, Export(lTarget, lFormat), nullptr);
            ASSERT_NE(lRead, nullptr);
            struct Case
            {
                const char* mNode;
                EkzNodeAttribute::EType mType;
                const char* mAttribute;
            };
            // The table leaves out "curveNode" and "empty". The first is covered by the search for
            // the curve itself further down, and the second has no attribute to compare.
            const Case kCases[] = {
                {"meshNode", EkzNodeAttribute::eMesh, "quad"},
                {"nullNode", EkzNodeAttribute::eNull, "null"},
                {"markerNode", EkzNodeAttribute::eMarker, "marker"},
                {"limbNode", EkzNodeAttribute::eSkeleton, "limb"},
                {"cameraNode", EkzNodeAttribute::eCamera, "camera"},
                {"lightNode", EkzNodeAttribute::eLight, "light"},
            };
            for (const Case& lCase : kCases)
            {
                SCOPED_TRACE(lCase.mNode);
                EkzNode* lNode = scenefile::Find<EkzNode>(lRead, lCase.mNode);
                // A failed ASSERT leaves the whole test. The code after this loop can therefore
                // use the mesh, camera and light nodes without checking again that they were
                // found.
                ASSERT_NE(lNode, nullptr);
                ASSERT_NE(lNode->GetNodeAttribute(), nullptr);
                EXPECT_EQ(lNode->GetNodeAttribute()->GetAttributeType(), lCase.mType);
                EXPECT_STREQ(lNode->GetNodeAttribute()->GetName(), lCase.mAttribute);
            }
            EkzNode* lReadMesh = scenefile::Find<EkzNode>(lRead, "meshNode");
            EXPECT_EQ(lReadMesh->GetShadingMode(), EkzNode::eTextureShading);
            EXPECT_EQ(lReadMesh->mCullingType, EkzNode::eCullingOnCW);
            EkzMesh* lMesh = lReadMesh->GetMesh();
            ASSERT_NE(lMesh, nullptr);
            EXPECT_EQ(lMesh->GetControlPointsCount(), 4);
            EXPECT_EQ(lMesh->GetPolygonCount(), 1);
            EkzCamera* lReadCamera = scenefile::Find<EkzNode>(lRead, "cameraNode")->GetCamera();
            ASSERT_NE(lReadCamera, nullptr);
            // Index 2 is the third component of the position (1, 2, 3) set above.
            EXPECT_EQ(lReadCamera->Position.Get()[2], 3.0);
            EkzLight* lReadLight = scenefile::Find<EkzNode>(lRead, "lightNode")->GetLight();
            ASSERT_NE(lReadLight, nullptr);
            EXPECT_EQ(lReadLight->Intensity.Get(), 42.0);
            // The curve is an object of its own, which the read finds.
            EXPECT_NE(scenefile::Find<EkzNurbsCurve>(lRead, "curve"), nullptr);
            lRead->Destroy();
        }
}

TEST_F(EkzWriterEkz6NodesTest, TheModelBlockCarriesItsFieldsAndOnlyTheAttributesItHolds)
{
    EkzNode* lHard = AddNode("hard", Quad("quad"));
    lHard->SetShadingMode(EkzNode::eHardShading);
    // The culling type is cast from a plain number, and the record is expected to say "CullingOff"
    // for it.
    lHard->mCullingType = static_cast<EkzNode::ECullingType>(5);
    // A second attribute of a mesh node is written nowhere.
    lHard->AddNodeAttribute(EkzNull::Create(mScene, "second"));
    AddNode("empty", nullptr);
    AddNode("curveNode", Curve("curve"));
    const std::string lPath = Export("EKZ201000", kASCII6);

    const std::string lMesh = Block(lPath, "Model: \"Model::hard\"");
    ASSERT_FALSE(lMesh.empty());
    EXPECT_NE(lMesh.find("Version: 232"), std::string::npos);
    EXPECT_NE(lMesh.find("MultiLayer: 0"), std::string::npos);
    EXPECT_NE(lMesh.find("MultiTake: 0"), std::string::npos);
    // Hard shading is shown by leaving the field out, so the whole block is searched to prove that
    // no such line exists.
    EXPECT_EQ(lMesh.find("Shading:"), std::string::npos);
    EXPECT_NE(lMesh.find("Culling: \"CullingOff\""), std::string::npos);
    EXPECT_NE(lMesh.find("NodeAttributeName: \"Geometry::quad\""), std::string::npos);
    // The vertices lie within the node's own block, which shows that the mesh is written inline
    // and not as a separate record.
    EXPECT_NE(lMesh.find("Vertices:"), std::string::npos);
    // Block returns an empty string when the head does not occur, so a size of 0 means that the
    // second attribute has no record of its own.
    EXPECT_EQ(Block(lPath, "NodeAttribute: \"NodeAttribute::second\"").size(), 0u);

    const std::string lEmpty = Block(lPath, "Model: \"Model::empty\"");
    // A node without an attribute is still given a type, but no attribute name, since there is
    // nothing to name.
    EXPECT_NE(lEmpty.find("TypeFlags: \"Null\""), std::string::npos);
    EXPECT_EQ(lEmpty.find("NodeAttributeName"), std::string::npos);

    const std::string lCurveNode = Block(lPath, "Model: \"Model::curveNode\"");
    // The curve is the opposite case to the mesh. Its node's block has neither the attribute's
    // name nor its points, which are found in the separate Geometry record checked below.
    EXPECT_EQ(lCurveNode.find("NodeAttributeName"), std::string::npos);
    EXPECT_EQ(lCurveNode.find("Points:"), std::string::npos);
    const std::string lCurve = Block(lPath, "Geometry: \"Geometry::curve\"");
    EXPECT_NE(lCurve.find("Points:"), std::string::npos);

    // Without models a mesh node holds a plain null.
    mSettings->SetBoolProp("Export|AdvOptGrp|Ekz|Model", false);
    // The option takes effect because Export passes mSettings to Initialize on each call. The node
    // still has its mesh in the scene, yet its block now looks like that of the empty node.
    const std::string lOff = Block(Export("EKZ201000", kASCII6), "Model: \"Model::hard\"");
    EXPECT_NE(lOff.find("TypeFlags: \"Null\""), std::string::npos);
    EXPECT_EQ(lOff.find("NodeAttributeName"), std::string::npos);
    EXPECT_EQ(lOff.find("Vertices:"), std::string::npos);
}
