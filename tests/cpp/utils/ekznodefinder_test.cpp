/*
 * Builds small scenes in memory and checks which nodes, materials, textures, videos and generic
 * nodes EkzNodeFinderDuplicateName reports as sharing a name with one met before. A test hands a
 * top node to Apply, which walks it and its descendants, returns the accepted nodes and fills one
 * gathered and one duplicate array per kind. Those arrays keep their contents from one walk to the
 * next until Reset, so the order of Apply calls in a test matters. A reference scene given to the
 * constructor adds names that count as met before the walk starts. The fixture supplies the
 * manager, the scene and helpers that build node trees and textured meshes.
 */
#include "ekzsdk/utils/ekznodefinder.h"

#include "core/liveblocks.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzvideo.h"
#include "ekzsdk/scene/geometry/ekzgenericnode.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Gives each test its own manager and scene. What a test creates belongs to one of them, so tests
// release nothing themselves.
class EkzNodeFinderTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        AllLiveBlocks::SetUp();
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
    }
    void TearDown() override
    {
        // Destroying the manager has to bring the live count to zero, which makes a leak in any
        // test fail here. The finders are locals of the test body and are already gone by now.
        mManager->Destroy();
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }
    // A top node with the named children, in order.
    EkzNode* Hierarchy(EkzScene* pScene, const char* pTop, const std::vector<const char*>& pChildren)
    {
        EkzNode* lTop = EkzNode::Create(pScene, pTop);
        pScene->GetRootNode()->AddChild(lTop);
        for (const char* lName : pChildren)
            lTop->AddChild(EkzNode::Create(pScene, lName));
        return lTop;
    }

    // A mesh on the node with one layer per entry: a material element and a diffuse texture
    // element of the given reference mode holding the textures.
    EkzMesh* MeshOn(EkzNode* pNode, const std::vector<EkzLayerElement::EReferenceMode>& pModes,
                    const std::vector<EkzTexture*>& pTextures)
    {
        // The mesh is new and has no layers, so the layer made in round l of the loop can be
        // fetched again as index l.
        EkzMesh* lMesh = EkzMesh::Create(mScene, "mesh");
        pNode->SetNodeAttribute(lMesh);
        for (size_t l = 0; l < pModes.size(); ++l)
        {
            lMesh->CreateLayer();
            // The element only carries the reference mode. The materials themselves are added to
            // the node by the test.
            EkzLayerElementMaterial* lMaterials = EkzLayerElementMaterial::Create(lMesh, "");
            lMaterials->SetReferenceMode(pModes[l]);
            lMesh->GetLayer(static_cast<int>(l))->SetMaterials(lMaterials);
            EkzLayerElementTexture* lTextures = EkzLayerElementTexture::Create(lMesh, "");
            lTextures->SetReferenceMode(pModes[l]);
            // The same textures go into every layer, so a mesh with two modes offers each of them
            // twice.
            for (EkzTexture* lTexture : pTextures)
                lTextures->GetDirectArray().Add(lTexture);
            lMesh->GetLayer(static_cast<int>(l))->SetTextures(EkzLayerElement::eTextureDiffuse, lTextures);
        }
        return lMesh;
    }
    EkzTexture* TextureWithVideo(const char* pName, const char* pVideo)
    {
        EkzTexture* lTexture = EkzFileTexture::Create(mScene, pName);
        // The video hangs on the texture's root property. Each call makes a new video, so two
        // textures given the same video name hold two distinct videos with equal names.
        if (pVideo)
            lTexture->RootProperty.ConnectSrcObject(EkzVideo::Create(mScene, pVideo));
        return lTexture;
    }
    // Copies the names out in array order, so an expectation on the result checks order and
    // repeats as well as content.
    template <typename T> std::vector<std::string> Names(EkzArray<T*>& pItems)
    {
        std::vector<std::string> lNames;
        for (int i = 0; i < pItems.GetCount(); ++i)
            lNames.push_back(pItems[i]->GetName());
        return lNames;
    }

    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
};
} // namespace

TEST_F(EkzNodeFinderTest, NodesNamedLikeAnEarlierNodeAreDuplicatesInVisitingOrder)
{
    // The walk meets A, B, A, A, arm, Arm. The top node takes the name A first, so both children
    // named A are duplicates, while arm and Arm differ in case and count as two names.
    EkzNode* lTop = Hierarchy(mScene, "A", {"B", "A", "A", "arm", "Arm"});
    EkzNodeFinderDuplicateName lFinder(nullptr);
    EXPECT_TRUE(lFinder.GetState(EkzNodeFinderDuplicateName::eCheckNodeName));
    EXPECT_FALSE(lFinder.GetState(EkzNodeFinderDuplicateName::eCheckMaterialName));
    EXPECT_TRUE(lFinder.GetState(EkzNodeFinderDuplicateName::eCheckGenericNodeName));
    // A state index outside the known ones reads as off.
    EXPECT_FALSE(lFinder.GetState(9));
    EkzArray<EkzNode*>& lFound = lFinder.Apply(*lTop);
    EXPECT_EQ(Names(lFound), (std::vector<std::string>{"A", "A"}));
    EXPECT_EQ(lFinder.GetDuplicateNodeArray().GetCount(), 2);
    // The array holds the later node, not the one that had the name first: child 1 is the first A
    // below the top.
    EXPECT_EQ(lFinder.GetDuplicateNodeArray()[0], lTop->GetChild(1));
    // Duplicates are gathered too: the top and its five children make 6.
    EXPECT_EQ(lFinder.GetNodeArray().GetCount(), 6);

    // A second walk without a reset meets the names of the first.
    EkzNode* lOther = Hierarchy(mScene, "B", {"New"});
    // B was met as a child in the first walk, so this top node is a duplicate although it is the
    // first of its own walk. New is not.
    lFinder.Apply(*lOther);
    EXPECT_EQ(Names(lFinder.GetDuplicateNodeArray()), (std::vector<std::string>{"A", "A", "B"}));
    // Reset empties the arrays but leaves the switches as they were.
    lFinder.Reset();
    EXPECT_EQ(lFinder.GetNodeArray().GetCount(), 0);
    EXPECT_EQ(lFinder.GetDuplicateNodeArray().GetCount(), 0);
    EXPECT_TRUE(lFinder.GetState(EkzNodeFinderDuplicateName::eCheckNodeName));
}

TEST_F(EkzNodeFinderTest, NodeNamesOffGathersEveryNodeAndReportsNone)
{
    EkzNode* lTop = Hierarchy(mScene, "A", {"A"});
    EkzNodeFinderDuplicateName lFinder(nullptr);
    lFinder.SetState(EkzNodeFinderDuplicateName::eCheckNodeName, false);
    EXPECT_EQ(lFinder.Apply(*lTop).GetCount(), 0);
    // With the check off nothing filters repeats: two walks over two nodes gather 4. With the
    // check on, a node walked again is gathered once.
    lFinder.Apply(*lTop);
    EXPECT_EQ(lFinder.GetNodeArray().GetCount(), 4);
    EXPECT_EQ(lFinder.GetDuplicateNodeArray().GetCount(), 0);
}

TEST_F(EkzNodeFinderTest, ANameBelowTheReferenceScenesRootIsADuplicateAtOnce)
{
    EkzScene* lReference = EkzScene::Create(mManager, "reference");
    Hierarchy(lReference, "Body", {"Arm"});
    // Arm is the first node walked, so only the reference scene can make it a duplicate. The child
    // called RootNode would be reported as well if the reference root's own name counted.
    EkzNode* lTop = Hierarchy(mScene, "Arm", {"Leg", "RootNode"});
    EkzNodeFinderDuplicateName lFinder(lReference);
    lFinder.Apply(*lTop);
    // The reference scene's root node itself takes no part.
    EXPECT_EQ(Names(lFinder.GetDuplicateNodeArray()), (std::vector<std::string>{"Arm"}));
}

TEST_F(EkzNodeFinderTest, AVeryDeepHierarchyIsWalkedWithoutRecursion)
{
    EkzNode* lParent = mScene->GetRootNode();
    EkzNode* lTop = nullptr;
    for (int i = 0; i < 2000; ++i)
    {
        // Even rounds give unique names, odd rounds all give the name odd. Of those 1000 equal
        // names the first is new, which leaves 999 duplicates.
        EkzNode* lNode = EkzNode::Create(mScene, i % 2 ? "odd" : ("n" + std::to_string(i)).c_str());
        lParent->AddChild(lNode);
        if (!lTop)
            lTop = lNode;
        lParent = lNode;
    }
    EkzNodeFinderDuplicateName lFinder(nullptr);
    EXPECT_EQ(lFinder.Apply(*lTop).GetCount(), 999);
}

TEST_F(EkzNodeFinderTest, ANodeWalkedAgainIsNoDuplicateOfItself)
{
    EkzNode* lTop = Hierarchy(mScene, "Top", {"A", "B"});
    EkzNodeFinderDuplicateName lFinder(nullptr);
    lFinder.Apply(*lTop);
    // Duplicates are told by identity as well as by name: meeting the very same node again is not
    // a clash, and the gathered count stays at 3.
    EXPECT_EQ(lFinder.Apply(*lTop).GetCount(), 0);
    EXPECT_EQ(lFinder.GetDuplicateNodeArray().GetCount(), 0);
    EXPECT_EQ(lFinder.GetNodeArray().GetCount(), 3);

    // Nor is a node of the reference scene walked against that scene.
    EkzNodeFinderDuplicateName lAgainstItself(mScene);
    lAgainstItself.Apply(*lTop);
    EXPECT_EQ(lAgainstItself.GetDuplicateNodeArray().GetCount(), 0);
}

TEST_F(EkzNodeFinderTest, MaterialsTexturesAndVideosNamedLikeOthersAreDuplicates)
{
    EkzNode* lTop = Hierarchy(mScene, "Top", {"N1", "N2", "N3"});
    EkzSurfaceMaterial* lShared = EkzSurfacePhong::Create(mScene, "Shared");
    // Same name as the first material but another object. It is put on N3 alone, whose mesh is
    // skipped, so this clash is never seen.
    EkzSurfaceMaterial* lOther = EkzSurfacePhong::Create(mScene, "Shared");
    EkzTexture* lWood = TextureWithVideo("Wood", "clip");
    EkzTexture* lStone = TextureWithVideo("Stone", "clip");
    EkzTexture* lWoodAgain = TextureWithVideo("Wood", nullptr);
    for (int i = 0; i < 3; ++i)
    {
        EkzNode* lNode = lTop->GetChild(i);
        lNode->AddMaterial(i < 2 ? lShared : lOther);
    }
    // Two layers offer every material and texture twice.
    MeshOn(lTop->GetChild(0), {EkzLayerElement::eIndexToDirect, EkzLayerElement::eDirect}, {lWood, lStone});
    MeshOn(lTop->GetChild(1), {EkzLayerElement::eIndexToDirect}, {lWood, lWoodAgain});
    // Skipped whole: its materials and textures take no part.
    MeshOn(lTop->GetChild(2), {EkzLayerElement::eIndex}, {lWoodAgain});

    EkzNodeFinderDuplicateName lFinder(nullptr);
    for (int s = 0; s < EkzNodeFinderDuplicateName::eStateCount; ++s)
        lFinder.SetState(s, true);
    EkzArray<EkzNode*>& lFound = lFinder.Apply(*lTop);
    // N1 offers the shared material in two layers and N2 in one. It is one object each time, so it
    // is gathered once and never reported.
    EXPECT_EQ(Names(lFinder.GetMaterialArray()), (std::vector<std::string>{"Shared"}));
    EXPECT_EQ(lFinder.GetDuplicateMaterialArray().GetCount(), 0);
    // The second Wood is a different texture, met on N2. Duplicates are gathered as well as
    // reported.
    EXPECT_EQ(Names(lFinder.GetTextureArray()), (std::vector<std::string>{"Wood", "Stone", "Wood"}));
    ASSERT_EQ(lFinder.GetDuplicateTextureArray().GetCount(), 1);
    EXPECT_EQ(lFinder.GetDuplicateTextureArray()[0], lWoodAgain);
    // Both videos are named clip: from the stone texture on, each meeting of either is reported.
    EXPECT_EQ(lFinder.GetVideoArray().GetCount(), 2);
    // The meetings run Wood, Stone, Wood, Stone on N1 and Wood on N2. The first finds no other
    // clip; each of the other four finds the other video under the same name. Unlike a texture, a
    // video met again is therefore reported again.
    EXPECT_EQ(Names(lFinder.GetDuplicateVideoArray()), (std::vector<std::string>{"clip", "clip", "clip", "clip"}));
    // Only the node whose texture is a duplicate is accepted; a duplicate video accepts none.
    EXPECT_EQ(Names(lFound), (std::vector<std::string>{"N2"}));

    // With the switches off every meeting is gathered, repeats included.
    EkzNodeFinderDuplicateName lGather(nullptr);
    lGather.Apply(*lTop);
    // Two layers on N1 and one on N2 make 3 materials. For textures it is two layers of two plus
    // one layer of two, 6 in all.
    EXPECT_EQ(lGather.GetMaterialArray().GetCount(), 3);
    EXPECT_EQ(lGather.GetTextureArray().GetCount(), 6);
    EXPECT_EQ(lGather.GetDuplicateMaterialArray().GetCount(), 0);

    // Materials, textures and videos of the reference scene count as met before.
    EkzScene* lReference = EkzScene::Create(mManager, "reference");
    // Being created in the reference scene is enough; these objects are not attached to any node
    // there.
    EkzSurfacePhong::Create(lReference, "Shared");
    EkzFileTexture::Create(lReference, "Stone");
    EkzNodeFinderDuplicateName lAgainst(lReference);
    for (int s = 0; s < EkzNodeFinderDuplicateName::eStateCount; ++s)
        lAgainst.SetState(s, true);
    lAgainst.Apply(*lTop);
    // A clash with the reference scene is reported at each meeting, so the one shared material
    // appears three times. Stone appears twice for the two layers of N1, and the final Wood
    // clashes with the first texture of the walk, not with the reference.
    EXPECT_EQ(Names(lAgainst.GetDuplicateMaterialArray()), (std::vector<std::string>{"Shared", "Shared", "Shared"}));
    EXPECT_EQ(Names(lAgainst.GetDuplicateTextureArray()),
              (std::vector<std::string>{"Stone", "Stone", "Wood"}));
    lAgainst.Reset();
    for (EkzArray<EkzSurfaceMaterial*>* lArray : {&lAgainst.GetMaterialArray(), &lAgainst.GetDuplicateMaterialArray()})
        EXPECT_EQ(lArray->GetCount(), 0);
    EXPECT_EQ(lAgainst.GetVideoArray().GetCount(), 0);
    EXPECT_TRUE(lAgainst.GetState(EkzNodeFinderDuplicateName::eCheckVideoName));
}

TEST_F(EkzNodeFinderTest, GenericNodeNamesAreComparedWithTheGatheredAndTheReferenceOnes)
{
    EkzNodeFinderDuplicateName lUntouched(nullptr);
    char lName[] = "Solver";
    // Without a reference scene or gathered generic nodes there is nothing to match, so the answer
    // is false even though this check is on by default. A null name also gives false.
    EXPECT_FALSE(lUntouched.CheckGenericNodeName(lName));
    EXPECT_FALSE(lUntouched.CheckGenericNodeName(nullptr));

    EkzGenericNode* lSceneSolver = EkzGenericNode::Create(mScene, "Solver");
    EkzNodeFinderDuplicateName lFinder(mScene);
    EXPECT_TRUE(lFinder.CheckGenericNodeName(lName));
    ASSERT_EQ(lFinder.GetDuplicateGenericNodeArray().GetCount(), 1);
    // The check receives only a name, so what it records is the existing object that bears it.
    EXPECT_EQ(lFinder.GetDuplicateGenericNodeArray()[0], lSceneSolver);
    // Names are never gathered by the check; the caller fills the array.
    EXPECT_EQ(lFinder.GetGenericNodeArray().GetCount(), 0);
    // Made in the manager and not in the scene, so it can be matched only through the gathered
    // array.
    EkzGenericNode* lGathered = EkzGenericNode::Create(mManager, "Gathered");
    lFinder.GetGenericNodeArray().Add(lGathered);
    char lOther[] = "Gathered";
    EXPECT_TRUE(lFinder.CheckGenericNodeName(lOther));
    EXPECT_EQ(lFinder.GetDuplicateGenericNodeArray()[1], lGathered);
    lFinder.SetState(EkzNodeFinderDuplicateName::eCheckGenericNodeName, false);
    // The same name matched a moment ago; the switch alone turns the answer to false.
    EXPECT_FALSE(lFinder.CheckGenericNodeName(lOther));
}

TEST_F(EkzNodeFinderTest, AHundredThousandDeepChainIsCheckedInOneWalk)
{
    EkzNode* lParent = mScene->GetRootNode();
    EkzNode* lTop = nullptr;
    for (int i = 0; i < 100000; ++i)
    {
        // The names n0 to n49999 run through the chain twice, so each name is borne by exactly two
        // nodes, 50000 levels apart.
        EkzNode* lNode = EkzNode::Create(mScene, ("n" + std::to_string(i % 50000)).c_str());
        lParent->AddChild(lNode);
        lTop = lTop ? lTop : lNode;
        lParent = lNode;
    }
    EkzNodeFinderDuplicateName lFinder(mScene);
    // The chain lies in the reference scene itself, so each node meets its namesake there, the
    // first half included. Without a reference only the second half repeats a name.
    EXPECT_EQ(lFinder.Apply(*lTop).GetCount(), 100000);
    EkzNodeFinderDuplicateName lAlone(nullptr);
    EXPECT_EQ(lAlone.Apply(*lTop).GetCount(), 50000);
}
