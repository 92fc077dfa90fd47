// The COLLADA reader's skins set against an open peer importer reading the same shared test model:
// the same joints, and per polygon vertex the same weights (the peer gives every polygon vertex a
// vertex of its own, in the order of the file's polygons).
#include "../colladadocument.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
TEST(ColladaPeer, TheSkinnedBoxHasThePeersJointsAndWeightsPerPolygonVertex)
{
    const std::string lPath = ColladaTestModel("box_nested_animation.dae");
    if (lPath.empty())
        GTEST_SKIP() << "the test models are not installed";

    Assimp::Importer lPeer;
    const aiScene* lPeerScene = lPeer.ReadFile(lPath, 0);
    ASSERT_NE(lPeerScene, nullptr) << lPeer.GetErrorString();
    const aiMesh* lPeerMesh = nullptr;
    for (unsigned i = 0; i < lPeerScene->mNumMeshes && !lPeerMesh; ++i)
        if (lPeerScene->mMeshes[i]->mNumBones > 0)
            lPeerMesh = lPeerScene->mMeshes[i];
    ASSERT_NE(lPeerMesh, nullptr);

    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzImporter* lImporter = EkzImporter::Create(lManager, "importer");
    const int lFormat = lManager->GetIOPluginRegistry()->FindReaderIDByExtension("dae");
    ASSERT_TRUE(lImporter->Initialize(lPath.c_str(), lFormat) && lImporter->Import(lScene));
    EkzSkin* lSkin = nullptr;
    EkzNode* lHolder = FirstSkinnedNode(lScene, &lSkin);
    ASSERT_NE(lHolder, nullptr);
    EkzMesh* lMesh = lHolder->GetMesh();
    ASSERT_NE(lMesh, nullptr);

    ASSERT_EQ(static_cast<unsigned>(lSkin->GetClusterCount()), lPeerMesh->mNumBones);
    ASSERT_EQ(static_cast<unsigned>(lMesh->GetPolygonVertexCount()), lPeerMesh->mNumVertices);
    for (unsigned b = 0; b < lPeerMesh->mNumBones; ++b)
    {
        const aiBone* lBone = lPeerMesh->mBones[b];
        // Both keep the joints in the order of the skin's joint list; the peer names a bone after
        // its node's id, a cluster is named after the joint's sid.
        EkzCluster* lCluster = lSkin->GetCluster(static_cast<int>(b));
        ASSERT_NE(lCluster, nullptr) << lBone->mName.C_Str();
        EXPECT_NE(std::string(lBone->mName.C_Str()).find(lCluster->GetName()), std::string::npos);
        std::map<int, double> lWeights;
        for (int i = 0; i < lCluster->GetControlPointIndicesCount(); ++i)
            lWeights[lCluster->GetControlPointIndices()[i]] = lCluster->GetControlPointWeights()[i];
        EXPECT_EQ(lBone->mNumWeights, lPeerMesh->mNumVertices);
        for (unsigned w = 0; w < lBone->mNumWeights; ++w)
        {
            const int lPoint = lMesh->GetPolygonVertices()[lBone->mWeights[w].mVertexId];
            ASSERT_TRUE(lWeights.count(lPoint)) << "polygon vertex " << lBone->mWeights[w].mVertexId;
            EXPECT_FLOAT_EQ(static_cast<float>(lWeights[lPoint]), lBone->mWeights[w].mWeight);
        }
    }
    lManager->Destroy();
}
} // namespace
