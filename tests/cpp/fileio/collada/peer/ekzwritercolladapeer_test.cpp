// What the COLLADA writer writes, counted by an open peer importer: the nodes, meshes (one per
// material), corners, polygons, materials, cameras and lights of the export test scene.
#include "../colladadocument.h"
#include "../colladascene.h"
#include "peernodes.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
class ColladaWriterPeer : public ::testing::TestWithParam<bool>
{
};
} // namespace

TEST_P(ColladaWriterPeer, ThePeerCountsWhatWasWritten)
{
    const bool lTriangulate = GetParam();
    EkzManager* lManager = EkzManager::Create();
    const std::string lPath = std::string(::testing::TempDir()) + "ekz-collada-peer-" + std::to_string(getpid()) +
                              (lTriangulate ? "-tri" : "-poly") + ".dae";
    ColladaTestScene lSource = BuildColladaTestScene(lManager, "checker.png");
    ASSERT_TRUE(ExportCollada(lManager, lSource.mScene, lPath, lTriangulate));

    Assimp::Importer lPeer;
    const aiScene* lScene = lPeer.ReadFile(lPath, 0);
    ASSERT_NE(lScene, nullptr) << lPeer.GetErrorString();
    // The root, the mesh node with the light below it, the camera and the ambient light's node.
    EXPECT_EQ(CountPeerNodes(lScene->mRootNode), 5);
    ASSERT_EQ(lScene->mNumMeshes, 2u);
    unsigned lCorners = 0, lPolygons = 0;
    for (unsigned i = 0; i < lScene->mNumMeshes; ++i)
    {
        const aiMesh* lMesh = lScene->mMeshes[i];
        lCorners += lMesh->mNumVertices;
        lPolygons += lMesh->mNumFaces;
        EXPECT_TRUE(lMesh->HasNormals());
        EXPECT_TRUE(lMesh->HasTextureCoords(0));
        EXPECT_TRUE(lMesh->HasTextureCoords(1));
        EXPECT_TRUE(lMesh->HasVertexColors(0));
    }
    EXPECT_EQ(lCorners, 8u + (lTriangulate ? 4u : 0u));
    EXPECT_EQ(lPolygons, lTriangulate ? 4u : 2u);
    EXPECT_EQ(lScene->mNumMaterials, 2u);
    EXPECT_EQ(lScene->mNumCameras, 1u);
    EXPECT_EQ(lScene->mNumLights, 2u);
    std::remove(lPath.c_str());
    lManager->Destroy();
}

INSTANTIATE_TEST_SUITE_P(TriangulateOnAndOff, ColladaWriterPeer, ::testing::Bool());
