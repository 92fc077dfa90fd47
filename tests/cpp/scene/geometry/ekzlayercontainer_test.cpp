/*
 * Drives a layer container through its public calls and checks what comes back: layer lookup by
 * index and by held element type, element sharing and disposal, copying, conversion of direct
 * materials, texture and material access by layer number, and document membership. Each test
 * starts with a fresh manager and one container, and builds layers and elements on it. Ownership
 * is judged by reference counts inside a test and by the block count in TearDown, so a test can
 * prove that something was freed without an assertion of its own. Objects made through the manager
 * are left for the manager to destroy.
 */
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayercontainer.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "tests/cpp/core/liveblocks.h"

#include <gtest/gtest.h>

namespace
{
// A manager for the test's lifetime; every block taken through the hooks must be back at the end.
class EkzLayerContainerTest : public AllLiveBlocks
{
protected:
    // The base set-up runs before the manager is created, so that the manager's own blocks fall
    // under the count that TearDown compares with zero.
    void SetUp() override
    {
        AllLiveBlocks::SetUp();
        mManager = EkzManager::Create();
        mContainer = Container("Geometry");
    }
    // Order matters: destroying the manager disposes of the containers, nodes and textures the
    // tests leave behind, and ReleaseContentPointers drops the process-wide record of written
    // pointers. Either one done after the Live check would show up as a leak.
    void TearDown() override
    {
        mManager->Destroy();
        EkzLayerElement::ReleaseContentPointers();
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }
    // The static_cast is unchecked and holds because the class id passed in is that of the type
    // cast to. The object stays the manager's, so callers don't destroy it.
    EkzLayerContainer* Container(const char* pName)
    {
        return static_cast<EkzLayerContainer*>(
            mManager->CreateNewObjectFromClassId(EkzLayerContainer::ClassId, pName));
    }
    // T has to offer a static ClassId; using the same T for the id and for the cast keeps the two
    // in step.
    template <class T> T* Object(const char* pName)
    {
        return static_cast<T*>(mManager->CreateNewObjectFromClassId(T::ClassId, pName));
    }

    EkzManager* mManager = nullptr;
    EkzLayerContainer* mContainer = nullptr;
};
} // namespace

// Layer 0 stays empty and layer 1 gets normals, so a position among all layers and a position
// among the layers holding normals differ, and mixing them up cannot pass.
TEST_F(EkzLayerContainerTest, LayersAreFoundByIndexAndByTheTypesTheyHold)
{
    ASSERT_NE(mContainer, nullptr);
    EXPECT_EQ(mContainer->GetLayerCount(), 0);
    EXPECT_EQ(mContainer->GetAttributeType(), EkzNodeAttribute::eUnknown);
    EXPECT_EQ(mContainer->CreateLayer(), 0);
    EXPECT_EQ(mContainer->CreateLayer(), 1);
    EXPECT_EQ(mContainer->GetLayerCount(), 2);
    EXPECT_EQ(mContainer->GetLayer(-1), nullptr);
    EXPECT_EQ(mContainer->GetLayer(2), nullptr);
    mContainer->GetLayer(1)->CreateLayerElementOfType(EkzLayerElement::eNormal);

    // The first argument counts only layers that hold the type: position 0 is layer 1, and
    // position 1 is already past the single match. A negative position gives -1 as well.
    EXPECT_EQ(mContainer->GetLayerIndex(0, EkzLayerElement::eNormal), 1);
    EXPECT_EQ(mContainer->GetLayerIndex(1, EkzLayerElement::eNormal), -1);
    EXPECT_EQ(mContainer->GetLayerIndex(-1, EkzLayerElement::eNormal), -1);
    EXPECT_EQ(mContainer->GetLayer(0, EkzLayerElement::eNormal), mContainer->GetLayer(1));
    EXPECT_EQ(mContainer->GetLayer(1, EkzLayerElement::eNormal), nullptr);
    // The opposite direction: layer 1 is number 0 among those with normals. A layer without the
    // type and a layer that does not exist both give -1.
    EXPECT_EQ(mContainer->GetLayerTypedIndex(1, EkzLayerElement::eNormal), 0);
    EXPECT_EQ(mContainer->GetLayerTypedIndex(0, EkzLayerElement::eNormal), -1);
    EXPECT_EQ(mContainer->GetLayerTypedIndex(5, EkzLayerElement::eNormal), -1);
    EXPECT_EQ(mContainer->GetLayerCount(EkzLayerElement::eNormal), 1);
}

// One element type covers two kinds of content, and the last argument picks the kind. Layers 0 and
// 1 get UV sets and layer 2 a texture, so UV position 1 is layer 1, while texture position 0 is
// layer 2.
TEST_F(EkzLayerContainerTest, UVCountFlagChoosesBetweenUVSetsAndTextures)
{
    mContainer->CreateLayer();
    mContainer->CreateLayer();
    mContainer->CreateLayer();
    mContainer->GetLayer(0)->CreateLayerElementOfType(EkzLayerElement::eTextureDiffuse, true);
    mContainer->GetLayer(1)->CreateLayerElementOfType(EkzLayerElement::eTextureDiffuse, true);
    mContainer->GetLayer(2)->CreateLayerElementOfType(EkzLayerElement::eTextureDiffuse, false);
    EXPECT_EQ(mContainer->GetLayerCount(EkzLayerElement::eTextureDiffuse, true), 2);
    EXPECT_EQ(mContainer->GetLayerCount(EkzLayerElement::eTextureDiffuse, false), 1);
    EXPECT_EQ(mContainer->GetLayerIndex(1, EkzLayerElement::eTextureDiffuse, true), 1);
    EXPECT_EQ(mContainer->GetLayerIndex(0, EkzLayerElement::eTextureDiffuse, false), 2);
}

// The leak check of the fixture and the sanitizer show what a wrong count leaves or frees twice.
TEST_F(EkzLayerContainerTest, ClearLayersFreesATextureElementSharedByTwoLayersOnce)
{
    mContainer->CreateLayer();
    mContainer->CreateLayer();
    EkzLayerElementTexture* lShared = EkzLayerElementTexture::Create(mContainer, "shared");
    mContainer->GetLayer(0)->SetTextures(EkzLayerElement::eTextureDiffuse, lShared);
    mContainer->GetLayer(1)->SetTextures(EkzLayerElement::eTextureDiffuse, lShared);
    mContainer->GetLayer(1)->SetTextures(EkzLayerElement::eTextureBump, lShared);
    // Holders are counted per slot, not per layer: diffuse in layer 0, diffuse in layer 1 and bump
    // in layer 1 make 3. Clearing has to give back all three and free the element once.
    ASSERT_EQ(lShared->GetRefCount(), 3);
    EkzLayerElementNormal* lNormals = EkzLayerElementNormal::Create(mContainer, "n");
    mContainer->GetLayer(0)->SetNormals(lNormals);
    mContainer->GetLayer(1)->SetNormals(lNormals);
    // Taken out of its layer, an element is still the container's to free.
    EkzLayerElement* lLoose = mContainer->GetLayer(0)->CreateLayerElementOfType(EkzLayerElement::eSmoothing);
    // Setting null empties the slot, so no layer leads to lLoose any longer; only the container's
    // own list of elements still does.
    mContainer->GetLayer(0)->SetLayerElementOfType(nullptr, EkzLayerElement::eSmoothing);
    ASSERT_NE(lLoose, nullptr);

    // From here on lShared, lNormals and lLoose point at freed elements and must not be used.
    mContainer->ClearLayers();
    EXPECT_EQ(mContainer->GetLayerCount(), 0);
    // Usable again afterwards.
    EXPECT_EQ(mContainer->CreateLayer(), 0);
    mContainer->GetLayer(0)->CreateLayerElementOfType(EkzLayerElement::eNormal);
}

TEST_F(EkzLayerContainerTest, ElementHeldByAnotherContainerOutlivesItsOwnerAndGoesWithTheHolder)
{
    EkzLayerContainer* lOther = Container("Other");
    mContainer->CreateLayer();
    lOther->CreateLayer();
    EkzLayerElementTexture* lShared = EkzLayerElementTexture::Create(mContainer, "shared");
    mContainer->GetLayer(0)->SetTextures(EkzLayerElement::eTextureDiffuse, lShared);
    lOther->GetLayer(0)->SetTextures(EkzLayerElement::eTextureDiffuse, lShared);

    // The element starts with two holders, one layer in each container. Clearing its owner takes
    // the count from 2 to 1 and removes the owner, but must not free what lOther still shows.
    mContainer->ClearLayers();
    ASSERT_EQ(lOther->GetLayer(0)->GetTextures(EkzLayerElement::eTextureDiffuse), lShared);
    EXPECT_EQ(lShared->GetRefCount(), 1);
    EXPECT_EQ(lShared->GetOwner(), nullptr);
    EXPECT_STREQ(lShared->GetName(), "shared");
    // This gives up the last hold, so the element is freed here although lOther was never its
    // owner.
    lOther->ClearLayers();
}

// The target starts with two layers and the source has one, so a count of 1 after the copy shows
// that Copy replaces layers instead of appending them.
TEST_F(EkzLayerContainerTest, CopyMakesIndependentLayersAndCopyingNothingEmpties)
{
    mContainer->CreateLayer();
    EkzLayerElementNormal* lNormals = static_cast<EkzLayerElementNormal*>(
        mContainer->GetLayer(0)->CreateLayerElementOfType(EkzLayerElement::eNormal));
    lNormals->GetDirectArray().Add(EkzVector4(1, 2, 3, 1));

    EkzLayerContainer* lCopy = Container("Copy");
    lCopy->CreateLayer();
    lCopy->CreateLayer();
    lCopy->Copy(*mContainer);
    ASSERT_EQ(lCopy->GetLayerCount(), 1);
    const EkzLayerElementNormal* lCopied = lCopy->GetLayer(0)->GetNormals();
    ASSERT_NE(lCopied, nullptr);
    // A new element owned by lCopy is required: with a shared pointer, clearing or changing one
    // container would reach into the other.
    EXPECT_NE(lCopied, lNormals);
    EXPECT_EQ(lCopied->GetOwner(), lCopy);
    EXPECT_EQ(lCopied->GetDirectArray().GetCount(), 1);

    EkzLayerContainer* lEmpty = Container("Empty");
    lCopy->Copy(*lEmpty);
    EXPECT_EQ(lCopy->GetLayerCount(), 0);
    // Copying itself keeps what it has.
    mContainer->Copy(*mContainer);
    // Since Copy replaces the target's layers, emptying the target before reading the source would
    // leave 0 here.
    EXPECT_EQ(mContainer->GetLayerCount(), 1);
}

// The call reports true only when it changed something. It gives false for a layer that does not
// exist, for a layer without materials and for an element that is converted already.
TEST_F(EkzLayerContainerTest, DirectMaterialsBecomeIndexToDirectOnce)
{
    EXPECT_FALSE(mContainer->ConvertDirectToIndexToDirect(0));
    mContainer->CreateLayer();
    EXPECT_FALSE(mContainer->ConvertDirectToIndexToDirect(0));
    EkzLayerElementMaterial* lMaterials = static_cast<EkzLayerElementMaterial*>(
        mContainer->GetLayer(0)->CreateLayerElementOfType(EkzLayerElement::eMaterial));
    ASSERT_NE(lMaterials, nullptr);
    for (int i = 0; i < 3; ++i)
        lMaterials->GetDirectArray().Add(Object<EkzSurfaceMaterial>("m"));
    ASSERT_EQ(lMaterials->GetDirectArray().GetCount(), 3);
    EXPECT_TRUE(mContainer->ConvertDirectToIndexToDirect(0));
    EXPECT_EQ(lMaterials->GetReferenceMode(), EkzLayerElement::eIndexToDirect);
    // Direct item i belonged to position i, so the indices that keep the assignment are 0, 1, 2.
    // The reference stays in use for the check after the second call.
    EkzLayerElementArrayTemplate<int>& lIndices = lMaterials->GetIndexArray();
    ASSERT_EQ(lIndices.GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lIndices.GetAt(i), i);
    // Running the conversion again must not append another three indices.
    EXPECT_FALSE(mContainer->ConvertDirectToIndexToDirect(0));
    EXPECT_EQ(lIndices.GetCount(), 3);
}

TEST_F(EkzLayerContainerTest, LegacyTextureAccessCreatesLayersAndFindsTextures)
{
    EkzTexture* lTexture = Object<EkzFileTexture>("wood");
    EkzTexture* lOther = Object<EkzFileTexture>("stone");
    EXPECT_EQ(mContainer->AT(lTexture, 2, EkzLayerElement::eTextureDiffuse), 0);
    // Asking for layer 2 of an empty container requires layers 0, 1 and 2 to exist, hence three.
    EXPECT_EQ(mContainer->GetLayerCount(), 3);
    EXPECT_EQ(mContainer->AT(lTexture, 2, EkzLayerElement::eTextureDiffuse), 0);
    EXPECT_EQ(mContainer->AT(lOther, 2, EkzLayerElement::eTextureDiffuse), 1);
    EXPECT_EQ(mContainer->GTC(2, EkzLayerElement::eTextureDiffuse), 2);
    EXPECT_EQ(mContainer->GT(1, 2, EkzLayerElement::eTextureDiffuse), lOther);
    EXPECT_EQ(mContainer->GT(2, 2, EkzLayerElement::eTextureDiffuse), nullptr);
    EXPECT_EQ(mContainer->GT(0, 7, EkzLayerElement::eTextureDiffuse), nullptr);
    EXPECT_EQ(mContainer->GTI("stone", 2, EkzLayerElement::eTextureDiffuse), 1);
    // Names are compared with case, so Stone does not find stone; a null name is answered with -1
    // too.
    EXPECT_EQ(mContainer->GTI("Stone", 2, EkzLayerElement::eTextureDiffuse), -1);
    EXPECT_EQ(mContainer->GTI(nullptr, 2, EkzLayerElement::eTextureDiffuse), -1);
    // Layer 0 exists only because layer 2 was asked for, and it holds no texture.
    EXPECT_EQ(mContainer->GTC(0, EkzLayerElement::eTextureDiffuse), 0);
    EXPECT_EQ(mContainer->AT(lTexture, 0, EkzLayerElement::eNormal), -1);
}

TEST_F(EkzLayerContainerTest, LegacyMaterialAccessThroughLayerOrNode)
{
    EkzSurfaceMaterial* lMaterial = Object<EkzSurfaceMaterial>("red");
    // No node uses the container yet.
    EXPECT_EQ(mContainer->AM(lMaterial, 0), -1);
    EXPECT_EQ(mContainer->GMC(0), 0);
    EXPECT_EQ(mContainer->GM(0, 0), nullptr);
    EXPECT_EQ(mContainer->GMI("red", 0), -1);

    // The element made here has no owner until a node takes the container; it must still go.
    EXPECT_EQ(mContainer->AM(lMaterial, 1, nullptr, true), 0);
    // Layer number 1 needs layers 0 and 1.
    EXPECT_EQ(mContainer->GetLayerCount(), 2);
    EXPECT_EQ(mContainer->AM(lMaterial, 1, nullptr, true), -1);
    EkzLayerElementMaterial* lElement = mContainer->GetLayer(1)->GetMaterials();
    ASSERT_NE(lElement, nullptr);
    lElement->SetMappingMode(EkzLayerElement::eAllSame);
    EXPECT_EQ(mContainer->AM(Object<EkzSurfaceMaterial>("blue"), 1, nullptr, true), 1);
    // A single item for the whole surface no longer fits two materials, so the mapping has moved
    // on from the eAllSame set by hand above.
    EXPECT_EQ(lElement->GetMappingMode(), EkzLayerElement::eByPolygon);

    // The container is never attached to this node; the calls below reach the node only through
    // their last argument.
    EkzNode* lNode = EkzNode::Create(mManager, "node");
    EXPECT_EQ(mContainer->AM(lMaterial, 0, lNode), 0);
    EXPECT_EQ(mContainer->GMC(0, lNode), 1);
    EXPECT_EQ(mContainer->GM(0, 0, lNode), lMaterial);
    EXPECT_EQ(mContainer->GMI("red", 0, lNode), 0);
}

// An element made while no node uses the container has no owner. Attaching the container to a node
// fills it in, and from then on the container answers material counts with those of the node.
TEST_F(EkzLayerContainerTest, NodeConnectionGivesMaterialElementsTheContainer)
{
    mContainer->AM(Object<EkzSurfaceMaterial>("red"), 0, nullptr, true);
    EkzLayerElementMaterial* lElement = mContainer->GetLayer(0)->GetMaterials();
    ASSERT_NE(lElement, nullptr);
    EXPECT_EQ(lElement->GetOwner(), nullptr);
    EkzNode* lNode = EkzNode::Create(mManager, "node");
    lNode->SetNodeAttribute(mContainer);
    EXPECT_EQ(lElement->GetOwner(), mContainer);
    EXPECT_EQ(mContainer->GMC(0), lNode->GetMaterialCount());
}

// The first document sticks: a direct change to another one is ignored, while null is accepted and
// detaches the container. The texture follows the container into the document because a layer
// refers to it.
TEST_F(EkzLayerContainerTest, ContainerStaysInItsFirstDocument)
{
    EkzScene* lFirst = EkzScene::Create(mManager, "first");
    EkzScene* lSecond = EkzScene::Create(mManager, "second");
    EkzTexture* lTexture = Object<EkzFileTexture>("wood");
    mContainer->AT(lTexture, 0, EkzLayerElement::eTextureDiffuse);
    mContainer->SetDocument(lFirst);
    EXPECT_EQ(mContainer->GetDocument(), lFirst);
    EXPECT_EQ(lTexture->GetDocument(), lFirst);
    mContainer->SetDocument(lSecond);
    EXPECT_EQ(mContainer->GetDocument(), lFirst);
    mContainer->SetDocument(nullptr);
    EXPECT_EQ(mContainer->GetDocument(), nullptr);
}
