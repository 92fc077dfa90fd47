// The version-6 writer's geometry: polygon ends, meshes the file cannot hold, the first target of
// each blend-shape channel inside its geometry, and weighted maps.
#include "ekzsdk/fileio/ekz/ekzwriterekz6.h"

#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekzshape.h"

#include "fileio/ekz/scenefile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{
// Exports a mesh of a quad and a triangle, with or without a blend shape on it, and checks the
// geometry in the ASCII text and after an import. SetUp builds the mesh, and a test may then add
// polygons or call AddChannel before it calls Export. Export hands back the path through its
// parameter and the writer's result as its return value, so a test can also expect the write to
// fail. Both formats are read back because the text search covers only the ASCII form.
const int kBinary6 = 3;
const int kASCII6 = 4;

class EkzWriterEkz6GeometryTest : public scenefile::SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        mExporter = EkzExporter::Create(mManager, "exporter");
        mSettings = EkzIOSettings::Create(mManager, "io");
        // The polygons (0, 1, 2, 3) and (2, 3, 0).
        mMesh = EkzMesh::Create(mScene, "mesh");
        mMesh->InitControlPoints(4);
        // The points lie on a unit square at (0, 0), (1, 0), (0, 1) and (1, 1), all with z at 0.
        // The blend-shape test relies on that zero when it compares heights.
        for (int i = 0; i < 4; ++i)
            mMesh->SetControlPointAt(EkzVector4(i % 2, i / 2, 0.0, 1.0), i);
        mMesh->BeginPolygon();
        for (int i : {0, 1, 2, 3})
            mMesh->AddPolygon(i);
        mMesh->EndPolygon();
        mMesh->BeginPolygon();
        for (int i : {2, 3, 0})
            mMesh->AddPolygon(i);
        mMesh->EndPolygon();
        AddNode("node", mMesh);
    }
    // Only Initialize is checked here. The result of the export itself is left to the caller,
    // since one test needs it to be false.
    bool Export(int pFormat, std::string& pPath)
    {
        pPath = mFolder.File(pFormat == kASCII6 ? "geometry-ascii.ekz" : "geometry.ekz");
        EXPECT_TRUE(mExporter->Initialize(pPath.c_str(), pFormat, mSettings));
        mExporter->SetFileExportVersion("EKZ201000");
        return mExporter->Export(mScene);
    }
    static std::string Text(const std::string& pPath)
    {
        std::ifstream lStream(pPath);
        return std::string((std::istreambuf_iterator<char>(lStream)), std::istreambuf_iterator<char>());
    }

    // A blend shape on the mesh with one channel, whose target raises point 2 by pRaise.
    EkzBlendShapeChannel* AddChannel(const char* pShape, double pRaise)
    {
        EkzBlendShape* lBlend = EkzBlendShape::Create(mScene, "blend");
        EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(mScene, "channel");
        EkzShape* lShape = EkzShape::Create(mScene, pShape);
        lShape->InitControlPoints(4);
        // A target shape holds whole positions and not offsets, so each point starts from the
        // mesh's own. With pRaise at 1.0, point 2 goes from (0, 1, 0) to (0, 1, 1) and the other
        // three stay where they are.
        for (int i = 0; i < 4; ++i)
            lShape->SetControlPointAt(
                mMesh->GetControlPointAt(i) + EkzVector4(0.0, 0.0, i == 2 ? pRaise : 0.0, 0.0), i);
        mMesh->AddDeformer(lBlend);
        lBlend->AddBlendShapeChannel(lChannel);
        lChannel->AddTargetShape(lShape);
        return lChannel;
    }

    EkzExporter* mExporter = nullptr;
    EkzIOSettings* mSettings = nullptr;
    EkzMesh* mMesh = nullptr;
};
} // namespace

TEST_F(EkzWriterEkz6GeometryTest, PolygonEndsAreComplementedAndReadBack)
{
    std::string lPath;
    ASSERT_TRUE(Export(kASCII6, lPath));
    // The last index of a polygon is stored as its bitwise complement, which marks the end without
    // a separate count. The quad's final 3 becomes -4 and the triangle's final 0 becomes -1. Plain
    // negation would not do, as 0 would stay 0 and the end would be lost.
    EXPECT_NE(Text(lPath).find("0,1,2,-4,2,3,-1"), std::string::npos);
    for (int lFormat : {kBinary6, kASCII6})
    {
        ASSERT_TRUE(Export(lFormat, lPath));
        EkzScene* lRead = scenefile::Import(mManager, lPath, nullptr);
        ASSERT_NE(lRead, nullptr);
        EkzMesh* lMesh = scenefile::Find<EkzNode>(lRead, "node")->GetMesh();
        ASSERT_NE(lMesh, nullptr);
        ASSERT_EQ(lMesh->GetPolygonCount(), 2);
        EXPECT_EQ(lMesh->GetPolygonSize(0), 4);
        EXPECT_EQ(lMesh->GetPolygonSize(1), 3);
        // This is the corner stored as -1, so it must be complemented back to 0.
        EXPECT_EQ(lMesh->GetPolygonVertex(1, 2), 0);
        lRead->Destroy();
    }
}

TEST_F(EkzWriterEkz6GeometryTest, AMeshWithAnEmptyPolygonFailsTheWrite)
{
    // A polygon with no corners has no last index to complement, so the index list has no way to
    // show it.
    mMesh->BeginPolygon();
    mMesh->EndPolygon();
    // A valid triangle follows, so the empty polygon sits between good ones and is not merely the
    // last of the mesh.
    mMesh->BeginPolygon();
    mMesh->AddPolygon(1);
    mMesh->AddPolygon(2);
    mMesh->AddPolygon(3);
    mMesh->EndPolygon();
    std::string lPath;
    // Initialize is expected to succeed inside Export, so the false result has to come from the
    // write, whose status message is checked next.
    EXPECT_FALSE(Export(kBinary6, lPath));
    EXPECT_STREQ(mExporter->GetStatus().GetErrorString(),
                 "Mesh 'mesh' cannot be written: it has an empty polygon");
}

TEST_F(EkzWriterEkz6GeometryTest, TheFirstTargetOfAChannelIsWrittenInsideItsGeometry)
{
    EkzBlendShapeChannel* lChannel = AddChannel("raised", 1.0);
    EkzShape* lSecond = EkzShape::Create(mScene, "second");
    // The second target joins the same channel, which makes "raised" the first and the one that
    // the file should hold.
    lChannel->AddTargetShape(lSecond);
    std::string lPath;
    ASSERT_TRUE(Export(kASCII6, lPath));
    const std::string lText = Text(lPath);
    EXPECT_NE(lText.find("Shape: \"raised\""), std::string::npos);
    EXPECT_EQ(lText.find("Shape: \"second\""), std::string::npos);
    for (int lFormat : {kBinary6, kASCII6})
    {
        ASSERT_TRUE(Export(lFormat, lPath));
        EkzScene* lRead = scenefile::Import(mManager, lPath, nullptr);
        ASSERT_NE(lRead, nullptr);
        EkzShape* lReadShape = scenefile::Find<EkzShape>(lRead, "raised");
        ASSERT_NE(lReadShape, nullptr);
        ASSERT_EQ(lReadShape->GetControlPointsCount(), 4);
        // Point 2 comes back at the raised height of 1.0 and point 1 at the mesh's own 0.0, so the
        // read gives positions again and leaves the unraised points alone.
        EXPECT_DOUBLE_EQ(lReadShape->GetControlPointAt(2)[2], 1.0);
        EXPECT_DOUBLE_EQ(lReadShape->GetControlPointAt(1)[2], 0.0);
        lRead->Destroy();
    }
}

TEST_F(EkzWriterEkz6GeometryTest, AChannelsWeightIsWrittenOnItsGeometryEvenWithoutATakeAndGoesAfter)
{
    // With a raise of 0.0 the target equals the mesh at every point, so this test depends on the
    // channel's weight and not on any change of shape.
    EkzBlendShapeChannel* lChannel = AddChannel("raised", 0.0);
    lChannel->DeformPercent.Set(40.0);
    std::string lPath;
    ASSERT_TRUE(Export(kASCII6, lPath));
    EXPECT_NE(Text(lPath).find("Property: \"raised\""), std::string::npos);
    // The property named after the shape belongs to the file alone. Finding it on the mesh after
    // the export would mean that the writer had left it behind in the scene.
    EXPECT_FALSE(mMesh->RootProperty.Find("raised").IsValid());
    ASSERT_TRUE(Export(kBinary6, lPath));
    EkzScene* lRead = scenefile::Import(mManager, lPath, nullptr);
    ASSERT_NE(lRead, nullptr);
    // The channel is looked up by class and not by name. The static_cast further down relies on
    // this filter, and the count check guards the access at index 0.
    const EkzCriteria lChannels = EkzCriteria::ObjectType(EkzBlendShapeChannel::ClassId);
    ASSERT_GT(lRead->RootProperty.GetSrcObjectCount(lChannels), 0);
    EkzBlendShapeChannel* lReadChannel =
        static_cast<EkzBlendShapeChannel*>(lRead->RootProperty.GetSrcObject(lChannels, 0));
    EXPECT_DOUBLE_EQ(lReadChannel->DeformPercent.Get(), 40.0);
    lRead->Destroy();
}
