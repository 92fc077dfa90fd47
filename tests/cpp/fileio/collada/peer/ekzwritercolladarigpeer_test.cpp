// The rigged and animated scene as an open peer importer reads it from the COLLADA writer's file,
// in both transform forms: its nodes, meshes, bones, light and animated nodes, the nodes'
// placements, and each animated node's local placement at every key the peer has. The peer's
// version on Debian 12 rejects the whole file once it holds a morph controller (it cannot resolve
// the "#" reference to the base geometry that the schema gives), so the body is skinned only
// here; the COLLADA reader's test covers the morph.
#include "../colladadocument.h"
#include "../colladarigscene.h"
#include "peernodes.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// The placement below the peer's root, which holds the file's unit and up axis.
aiMatrix4x4 PeerGlobal(const aiNode* pNode)
{
    aiMatrix4x4 lMatrix = pNode->mTransformation;
    for (const aiNode* lParent = pNode->mParent; lParent && lParent->mParent; lParent = lParent->mParent)
        lMatrix = lParent->mTransformation * lMatrix;
    return lMatrix;
}

// The peer's matrices are row-major with the translation in the last column; ours keep it in the
// last row, and the peer keeps single precision.
void ExpectSameMatrix(const aiMatrix4x4& pPeer, const EkzAMatrix& pOurs, const std::string& pWhat)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(pPeer[c][r], pOurs.Get(r, c), 1e-4) << pWhat << " " << r << c;
}

class ColladaRigPeer : public ::testing::TestWithParam<bool>
{
};
} // namespace

TEST_P(ColladaRigPeer, ThePeerCountsAndPlacesWhatWasWritten)
{
    const bool lSingleMatrix = GetParam();
    const std::string lForm = lSingleMatrix ? "matrix" : "decomposed";
    EkzManager* lManager = EkzManager::Create();
    const std::string lPath =
        std::string(::testing::TempDir()) + "ekz-collada-rig-peer-" + std::to_string(getpid()) + "-" + lForm + ".dae";
    ColladaRigScene lRig = BuildColladaRigScene(lManager, false);
    ASSERT_EQ(ExportColladaRig(lManager, lRig.mScene, lPath, lSingleMatrix), "");

    Assimp::Importer lPeer;
    const aiScene* lScene = lPeer.ReadFile(lPath, 0);
    ASSERT_NE(lScene, nullptr) << lPeer.GetErrorString();
    // The visual scene's root, the eight nodes and the surface's "-Pivot" node.
    EXPECT_EQ(CountPeerNodes(lScene->mRootNode), 10);
    // The surface's triangles and the skinned body.
    ASSERT_EQ(lScene->mNumMeshes, 2u);
    unsigned lBones = 0;
    for (unsigned i = 0; i < lScene->mNumMeshes; ++i)
        lBones += lScene->mMeshes[i]->mNumBones;
    EXPECT_EQ(lBones, 2u);
    EXPECT_EQ(lScene->mNumLights, 1u);

    // Placements at rest, where every curve starts at its property's value. The spot's node
    // holds the turn that points the file's light down its -Z.
    for (EkzNode* lSource : lRig.mNodes)
    {
        if (lSource == lRig.mSpot)
            continue;
        const aiNode* lNode = lScene->mRootNode->FindNode(lSource->GetName());
        ASSERT_NE(lNode, nullptr) << lSource->GetName();
        ExpectSameMatrix(PeerGlobal(lNode), lSource->EvaluateGlobalTransform(), lForm + " " + lSource->GetName());
    }

    // The nodes with transform curves, each local placement at the peer's keys.
    ASSERT_GE(lScene->mNumAnimations, 1u);
    std::set<std::string> lAnimated;
    for (unsigned a = 0; a < lScene->mNumAnimations; ++a)
    {
        const aiAnimation* lAnimation = lScene->mAnimations[a];
        const double lTicks = lAnimation->mTicksPerSecond > 0.0 ? lAnimation->mTicksPerSecond : 1.0;
        for (unsigned c = 0; c < lAnimation->mNumChannels; ++c)
        {
            const aiNodeAnim* lChannel = lAnimation->mChannels[c];
            const std::string lName = lChannel->mNodeName.C_Str();
            lAnimated.insert(lName);
            EkzNode* lSource = lRig.mScene->FindNodeByName(lName.c_str());
            ASSERT_NE(lSource, nullptr) << lName;
            ASSERT_GT(lChannel->mNumPositionKeys, 1u) << lName;
            ASSERT_EQ(lChannel->mNumRotationKeys, lChannel->mNumPositionKeys) << lName;
            ASSERT_EQ(lChannel->mNumScalingKeys, lChannel->mNumPositionKeys) << lName;
            for (unsigned k = 0; k < lChannel->mNumPositionKeys; ++k)
            {
                EkzTime lTime;
                lTime.SetSecondDouble(lChannel->mPositionKeys[k].mTime / lTicks);
                const aiMatrix4x4 lLocal(lChannel->mScalingKeys[k].mValue, lChannel->mRotationKeys[k].mValue,
                                         lChannel->mPositionKeys[k].mValue);
                ExpectSameMatrix(lLocal, lSource->EvaluateLocalTransform(lTime),
                                 lForm + " " + lName + " key " + std::to_string(k));
            }
        }
    }
    EXPECT_EQ(lAnimated, (std::set<std::string>{"Rig", "Knee", "Aim"})) << lForm;
    std::remove(lPath.c_str());
    lManager->Destroy();
}

INSTANTIATE_TEST_SUITE_P(DecomposedAndSingleMatrix, ColladaRigPeer, ::testing::Bool());
