// The version-6 writer's connections: records by full names, the root as "Model::Scene", no link
// from an attribute to the node that carries it, and the hierarchy read back.
#include "ekzsdk/fileio/ekz/ekzwriterekz6.h"

#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"

#include "fileio/ekz/scenefile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{
// Exports one small scene and checks the links between its objects, first as ASCII text and then
// in a scene imported from the file. SetUp builds the scene anew for each test: a parent with a
// child mesh node, a node with a curve, and a property link from the parent to the child. Export
// writes that scene in the chosen format and returns the path, which goes either to Text for
// searching or to scenefile::Import for reading back.
const int kBinary6 = 3;
const int kASCII6 = 4;

class EkzWriterEkz6ConnectionsTest : public scenefile::SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        mExporter = EkzExporter::Create(mManager, "exporter");
        mSettings = EkzIOSettings::Create(mManager, "io");
        // The root gets a name that occurs nowhere else in the scene, so the text test can tell
        // that this name stays out of the file.
        mScene->GetRootNode()->SetName("RootNode");
        mParent = AddNode("parent", EkzNull::Create(mScene, "parentNull"));
        mChild = EkzNode::Create(mScene, "child");
        EkzMesh* lMesh = EkzMesh::Create(mScene, "quad");
        lMesh->InitControlPoints(3);
        lMesh->BeginPolygon();
        for (int i : {0, 1, 2})
            lMesh->AddPolygon(i);
        lMesh->EndPolygon();
        mChild->SetNodeAttribute(lMesh);
        mParent->AddChild(mChild);
        EkzNurbsCurve* lCurve = EkzNurbsCurve::Create(mScene, "curve");
        // A curve of order 4 needs at least four control points, so the four set here are the
        // fewest that make a valid curve.
        lCurve->SetOrder(4);
        lCurve->InitControlPoints(4, EkzNurbsCurve::eOpen);
        for (int i = 0; i < 4; ++i)
            lCurve->SetControlPointAt(EkzVector4(i, 1.0, 0.0, 1.0), i);
        AddNode("curveNode", lCurve);
        // A property fed by another object's property.
        mChild->LclTranslation.ConnectSrcProperty(mParent->LclTranslation);
    }
    std::string Export(int pFormat)
    {
        const std::string lPath = mFolder.File(pFormat == kASCII6 ? "links-ascii.ekz" : "links.ekz");
        // The checks here are EXPECT and not ASSERT because a fatal gtest assertion can only stand
        // in a function returning void. After a failure the path is still returned, and the
        // caller's own checks run on whatever the file holds.
        EXPECT_TRUE(mExporter->Initialize(lPath.c_str(), pFormat, mSettings));
        mExporter->SetFileExportVersion("EKZ201000");
        EXPECT_TRUE(mExporter->Export(mScene)) << mExporter->GetStatus().GetErrorString();
        return lPath;
    }
    static std::string Text(const std::string& pPath)
    {
        std::ifstream lStream(pPath);
        return std::string((std::istreambuf_iterator<char>(lStream)), std::istreambuf_iterator<char>());
    }

    EkzExporter* mExporter = nullptr;
    EkzIOSettings* mSettings = nullptr;
    EkzNode* mParent = nullptr;
    EkzNode* mChild = nullptr;
};
} // namespace

TEST_F(EkzWriterEkz6ConnectionsTest, RecordsNameObjectsAndTheRootIsTheScene)
{
    const std::string lText = Text(Export(kASCII6));
    EXPECT_STREQ(mScene->GetRootNode()->GetName(), "RootNode");
    EXPECT_NE(lText.find("Connect: \"OO\", \"Model::parent\", \"Model::Scene\""), std::string::npos);
    // The source comes first and the destination second, so the child is named before the parent
    // that holds it.
    EXPECT_NE(lText.find("Connect: \"OO\", \"Model::child\", \"Model::parent\""), std::string::npos);
    EXPECT_EQ(lText.find("RootNode"), std::string::npos);
    // The mesh is inside its node's record; the curve is an object of its own.
    EXPECT_EQ(lText.find("Connect: \"OO\", \"Geometry::quad\""), std::string::npos);
    EXPECT_NE(lText.find("Connect: \"OO\", \"Geometry::curve\", \"Model::curveNode\""), std::string::npos);
    // A property link names the source object and its property, then the destination object and
    // its property. The parent comes first here because SetUp connects its translation as the
    // source of the child's.
    EXPECT_NE(lText.find("Connect: \"PP\", \"Model::parent\", \"Lcl Translation\", \"Model::child\", "
                         "\"Lcl Translation\""),
              std::string::npos);
}

TEST_F(EkzWriterEkz6ConnectionsTest, TheHierarchyAndPropertyLinksReadBack)
{
    for (int lFormat : {kBinary6, kASCII6})
    {
        SCOPED_TRACE(lFormat == kBinary6 ? "binary" : "ascii");
        EkzScene* lRead = scenefile::Import(mManager, Export(lFormat), nullptr);
        ASSERT_NE(lRead, nullptr);
        EkzNode* lParent = scenefile::Find<EkzNode>(lRead, "parent");
        EkzNode* lChild = scenefile::Find<EkzNode>(lRead, "child");
        ASSERT_NE(lParent, nullptr);
        ASSERT_NE(lChild, nullptr);
        EXPECT_EQ(lParent->GetParent(), lRead->GetRootNode());
        EXPECT_EQ(lChild->GetParent(), lParent);
        ASSERT_NE(lChild->GetMesh(), nullptr);
        EXPECT_EQ(lChild->GetMesh()->GetPolygonCount(), 1);
        // The comparison is with the parent of the imported scene, so the link must have been
        // rebuilt between the objects that were read.
        EXPECT_EQ(lChild->LclTranslation.GetSrcProperty(0), lParent->LclTranslation);
        EkzNode* lCurveNode = scenefile::Find<EkzNode>(lRead, "curveNode");
        ASSERT_NE(lCurveNode, nullptr);
        ASSERT_NE(lCurveNode->GetNodeAttribute(), nullptr);
        EXPECT_STREQ(lCurveNode->GetNodeAttribute()->GetName(), "curve");
        // Both passes import into the same manager, so each destroys its scene before the next one
        // starts.
        lRead->Destroy();
    }
}
