/*
 * Runs the scene-wide repair passes on small hand-made scenes and checks what they leave behind in
 * layer elements, node connections and inherit types. The fixture's helpers build a mesh with one
 * layer, attach it to nodes and put texture or material elements with chosen arrays into that
 * layer. A test then calls a pass on the scene and reads the arrays, the reference modes and the
 * nodes' sources back through the static readers. Many cases hold indices or connections that do
 * not fit together, since mending or dropping those is the work of the passes.
 */
#include "ekzsdk/scene/ekzscene.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include "scene/scenetesthelpers.h"

namespace
{
// Geometry has to come before Textures and Materials, because both put their element into layer 0
// of the mesh they are given and expect that layer to exist.
class EkzSceneRepairsTest : public SceneTest
{
protected:
    // A mesh of the scene with one layer, used by the given nodes.
    EkzMesh* Geometry(std::initializer_list<EkzNode*> pNodes)
    {
        EkzMesh* lMesh = EkzMesh::Create(mScene, "mesh");
        lMesh->CreateLayer();
        // An empty list gives a mesh that belongs to the scene but to no node, and several nodes
        // share the one mesh as instances.
        for (EkzNode* lNode : pNodes)
            lNode->AddNodeAttribute(lMesh);
        return lMesh;
    }

    // Puts the element into the slot of the given channel in layer 0. The arrays are filled
    // exactly as passed, with no range check, so a test can store an index such as 5 beside two
    // textures.
    EkzLayerElementTexture* Textures(EkzMesh* pMesh, EkzLayerElement::EType pType,
                                     EkzLayerElement::EReferenceMode pMode,
                                     std::initializer_list<EkzTexture*> pDirect,
                                     std::initializer_list<int> pIndices = {})
    {
        EkzLayerElementTexture* lElement = EkzLayerElementTexture::Create(pMesh, "");
        lElement->SetReferenceMode(pMode);
        for (EkzTexture* lTexture : pDirect)
            lElement->GetDirectArray().Add(lTexture);
        for (int lIndex : pIndices)
            lElement->GetIndexArray().Add(lIndex);
        pMesh->GetLayer(0)->SetTextures(pType, lElement);
        return lElement;
    }

    // A material element; the materials given are stored by the element itself.
    EkzLayerElementMaterial* Materials(EkzMesh* pMesh, EkzLayerElement::EReferenceMode pMode,
                                       std::initializer_list<int> pIndices = {},
                                       std::initializer_list<EkzSurfaceMaterial*> pStored = {})
    {
        EkzLayerElementMaterial* lElement = EkzLayerElementMaterial::Create(pMesh, "");
        lElement->SetReferenceMode(pMode);
        // With an owner, the direct array of an element that stored nothing shows the materials of
        // the owner's node. The owner is taken off so that the given materials land in the
        // element's own storage, and it is put back before the element goes into the layer.
        lElement->SetOwner(nullptr);
        for (EkzSurfaceMaterial* lMaterial : pStored)
            lElement->GetDirectArray().Add(lMaterial);
        lElement->SetOwner(pMesh);
        for (int lIndex : pIndices)
            lElement->GetIndexArray().Add(lIndex);
        pMesh->GetLayer(0)->SetMaterials(lElement);
        return lElement;
    }

    EkzTexture* Texture(const char* pName) { return InScene<EkzFileTexture>(pName); }

    // The string property added here is what sets this material apart: ConnectMaterials replaces
    // materials that carry it and keeps those made without it.
    EkzSurfaceMaterial* AssetMaterial(const char* pName, const char* pAsset)
    {
        EkzSurfaceMaterial* lMaterial = EkzSurfacePhong::Create(mScene, pName);
        bool lFound = false;
        EkzProperty lProperty =
            EkzProperty::Create(lMaterial, EkzStringDT, "HLVRAssetReferenceID", "", true, &lFound);
        const EkzString lValue(pAsset);
        lProperty.Set(&lValue, eEkzString);
        return lMaterial;
    }

    static std::vector<int> Indices(const EkzLayerElementTemplate<EkzTexture*>& pElement)
    {
        std::vector<int> lIndices;
        for (int i = 0; i < pElement.GetIndexArray().GetCount(); ++i)
            lIndices.push_back(pElement.GetIndexArray().GetAt(i));
        return lIndices;
    }
    static std::vector<int> Indices(const EkzLayerElementTemplate<EkzSurfaceMaterial*>& pElement)
    {
        std::vector<int> lIndices;
        for (int i = 0; i < pElement.GetIndexArray().GetCount(); ++i)
            lIndices.push_back(pElement.GetIndexArray().GetAt(i));
        return lIndices;
    }
    static std::vector<EkzTexture*> Direct(const EkzLayerElementTexture& pElement)
    {
        std::vector<EkzTexture*> lDirect;
        for (int i = 0; i < pElement.GetDirectArray().GetCount(); ++i)
            lDirect.push_back(pElement.GetDirectArray().GetAt(i));
        return lDirect;
    }
    // Lists the sources in connection order, the node attribute included, so a test can check
    // order and duplicates in one comparison.
    static std::vector<EkzObject*> Sources(const EkzNode* pNode)
    {
        std::vector<EkzObject*> lSources;
        for (int i = 0; i < pNode->RootProperty.GetSrcObjectCount(); ++i)
            lSources.push_back(pNode->RootProperty.GetSrcObject(i));
        return lSources;
    }
    // The plain asset-reference objects among the node's sources.
    static std::vector<EkzObject*> AssetObjects(const EkzNode* pNode)
    {
        std::vector<EkzObject*> lObjects;
        // The strict criterion accepts objects whose class is exactly EkzObject. Meshes, textures
        // and materials derive from it and would be counted too if the match were not strict.
        const EkzCriteria lPlain = EkzCriteria::ObjectTypeStrict(EkzObject::ClassId);
        for (int i = 0; i < pNode->RootProperty.GetSrcObjectCount(lPlain); ++i)
            lObjects.push_back(pNode->RootProperty.GetSrcObject(lPlain, i));
        return lObjects;
    }
    static std::string AssetOf(const EkzObject* pObject)
    {
        EkzString lValue;
        // The replacement object is expected to carry the property under the same name and type as
        // the material did, so this works only on objects that have it.
        pObject->RootProperty.Find("HLVRAssetReferenceID", EkzStringDT, true).Get(&lValue, eEkzString);
        return lValue.Buffer();
    }
};
} // namespace

TEST_F(EkzSceneRepairsTest, ConnectTexturesIndexesDirectElementsAndConnectsTheirTextures)
{
    EkzNode* lNode = Node("node");
    EkzMesh* lMesh = Geometry({lNode});
    EkzTexture* lTextures[3] = {Texture("t0"), Texture("t1"), Texture("t2")};
    // A direct element has no indices of its own, so the pass must number its three entries 0, 1,
    // 2 when it changes the mode to index-to-direct.
    EkzLayerElementTexture* lDiffuse =
        Textures(lMesh, EkzLayerElement::eTextureDiffuse, EkzLayerElement::eDirect,
                 {lTextures[0], lTextures[1], lTextures[2]});
    // An index element is left alone.
    EkzLayerElementTexture* lBump =
        Textures(lMesh, EkzLayerElement::eTextureBump, EkzLayerElement::eIndex, {lTextures[0]}, {7});

    mScene->ConnectTextures();
    EXPECT_EQ(lDiffuse->GetReferenceMode(), EkzLayerElement::eIndexToDirect);
    EXPECT_EQ(Indices(*lDiffuse), (std::vector<int>{0, 1, 2}));
    // The mesh comes first because Geometry attached it before the pass connected the textures.
    // The texture t0 is listed once although the bump element holds it as well.
    EXPECT_EQ(Sources(lNode), (std::vector<EkzObject*>{lMesh, lTextures[0], lTextures[1], lTextures[2]}));
    EXPECT_EQ(lBump->GetReferenceMode(), EkzLayerElement::eIndex);
    EXPECT_EQ(Indices(*lBump), std::vector<int>{7});

    // Again: nothing is connected twice and the indices stay.
    mScene->ConnectTextures();
    // The four are the mesh and three textures; a pass that connected again without looking would
    // give seven.
    EXPECT_EQ(Sources(lNode).size(), 4u);
}

TEST_F(EkzSceneRepairsTest, IndicesThatReachNoDirectEntryBecomeMinusOne)
{
    EkzNode* lNode = Node("node");
    EkzMesh* lMesh = Geometry({lNode});
    // With two direct entries only 0 and 1 are valid. So 5 and 2 are too high, -3 is below the
    // range, and -1 stays as it is. The array keeps its six places, which matters because the
    // position of an index ties it to a piece of the geometry.
    EkzLayerElementTexture* lElement =
        Textures(lMesh, EkzLayerElement::eTextureSpecular, EkzLayerElement::eIndexToDirect,
                 {Texture("a"), Texture("b")}, {0, 5, -1, -3, 1, 2});
    mScene->ConnectTextureLayerElement(lMesh, EkzLayerElement::eTextureSpecular, lNode);
    EXPECT_EQ(Indices(*lElement), (std::vector<int>{0, -1, -1, -1, 1, -1}));

    // Nothing for a null container or node, or a type that is no texture channel.
    lElement->GetIndexArray().SetAt(0, 9);
    mScene->ConnectTextureLayerElement(nullptr, EkzLayerElement::eTextureSpecular, lNode);
    mScene->ConnectTextureLayerElement(lMesh, EkzLayerElement::eTextureSpecular, nullptr);
    mScene->ConnectTextureLayerElement(lMesh, EkzLayerElement::eMaterial, lNode);
    EXPECT_EQ(lElement->GetIndexArray().GetAt(0), 9);
}

TEST_F(EkzSceneRepairsTest, AGeometryThatNoNodeUsesLosesItsMaterialAndTextureElements)
{
    // The mesh is connected to the scene alone, which leaves no node that its textures or
    // materials could be connected to.
    EkzMesh* lMesh = Geometry({});
    // Adds layer 1, so the pass has to clear the slots of every layer and not just those of the
    // first.
    lMesh->CreateLayer();
    EkzLayerElementTexture* lShared =
        Textures(lMesh, EkzLayerElement::eTextureDiffuse, EkzLayerElement::eDirect, {Texture("t")});
    // The second layer holds the same element: both slots go, and the element once.
    lMesh->GetLayer(1)->SetTextures(EkzLayerElement::eTextureDiffuse, lShared);
    Textures(lMesh, EkzLayerElement::eTextureEmissive, EkzLayerElement::eIndexToDirect, {Texture("e")}, {0});
    Materials(lMesh, EkzLayerElement::eIndexToDirect, {0});

    mScene->ConnectTextures();
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(lMesh->GetLayer(i)->GetTextures(EkzLayerElement::eTextureDiffuse), nullptr);
        EXPECT_EQ(lMesh->GetLayer(i)->GetTextures(EkzLayerElement::eTextureEmissive), nullptr);
    }
    // ConnectTextures takes out texture elements only; the material element stays until
    // ConnectMaterials runs.
    ASSERT_NE(lMesh->GetLayer(0)->GetMaterials(), nullptr);
    mScene->ConnectMaterials();
    EXPECT_EQ(lMesh->GetLayer(0)->GetMaterials(), nullptr);
}

TEST_F(EkzSceneRepairsTest, ConnectMaterialsReplacesEveryAssetReferencedMaterialOnEveryNode)
{
    EkzNode* lFirst = Node("first");
    EkzNode* lSecond = Node("second");
    EkzMesh* lMesh = Geometry({lFirst, lSecond});
    EkzSurfaceMaterial* lBrick = AssetMaterial("brick", "asset://brick");
    EkzSurfaceMaterial* lStone = AssetMaterial("stone", "asset://stone");
    EkzSurfaceMaterial* lPlain = EkzSurfacePhong::Create(mScene, "plain");
    // Both nodes get the materials in the same order, brick 0, stone 1 and plain 2, as they share
    // one mesh and therefore one set of indices.
    for (EkzNode* lNode : {lFirst, lSecond})
    {
        lNode->AddMaterial(lBrick);
        lNode->AddMaterial(lStone);
        lNode->AddMaterial(lPlain);
    }
    // Nothing is stored in this element, so its direct array is a view of the node's materials and
    // has to follow when the pass changes them.
    EkzLayerElementMaterial* lElement = Materials(lMesh, EkzLayerElement::eIndexToDirect, {0, 1, 2});
    // An element of another geometry stores the brick itself: it lets go before the brick goes.
    EkzNode* lThird = Node("third");
    EkzMesh* lOtherMesh = Geometry({lThird});
    lThird->AddMaterial(lBrick);
    // Here the element itself holds brick at 0 and plain at 1, while its node holds the brick
    // only. Its entries therefore can't be refreshed from the node and must be emptied one by one.
    EkzLayerElementMaterial* lStoring =
        Materials(lOtherMesh, EkzLayerElement::eIndexToDirect, {0, 1}, {lBrick, lPlain});

    // Counted before the pass, since the two asset materials leave the scene while their
    // replacements are plain objects that GetMaterialCount does not count.
    const int lMaterialsBefore = mScene->GetMaterialCount();
    mScene->ConnectMaterials();

    // Both asset materials are gone from both nodes, each replaced by one plain object.
    EXPECT_EQ(mScene->GetMaterialCount(), lMaterialsBefore - 2);
    EXPECT_EQ(mScene->GetMaterial("brick"), nullptr);
    EXPECT_EQ(mScene->GetMaterial("stone"), nullptr);
    for (EkzNode* lNode : {lFirst, lSecond})
    {
        ASSERT_EQ(lNode->GetMaterialCount(), 1) << lNode->GetName();
        EXPECT_EQ(lNode->GetMaterial(0), lPlain);
        const std::vector<EkzObject*> lAssets = AssetObjects(lNode);
        ASSERT_EQ(lAssets.size(), 2u) << lNode->GetName();
        EXPECT_STREQ(lAssets[0]->GetName(), "brick");
        EXPECT_EQ(AssetOf(lAssets[0]), "asset://brick");
        EXPECT_STREQ(lAssets[1]->GetName(), "stone");
        EXPECT_EQ(AssetOf(lAssets[1]), "asset://stone");
        EXPECT_TRUE(mScene->RootProperty.IsConnectedSrcObject(lAssets[0]));
    }
    // Compares pointers: the nodes share the same two replacement objects, so one is made for each
    // material and not for each node.
    EXPECT_EQ(AssetObjects(lFirst), AssetObjects(lSecond));
    // The third node used only the brick, so it gets that one replacement, the same object the
    // other nodes hold.
    EXPECT_EQ(AssetObjects(lThird), std::vector<EkzObject*>{AssetObjects(lFirst)[0]});

    // The element that stored nothing shows its node's materials again.
    EXPECT_EQ(lElement->GetOwner(), lMesh);
    // The view had three entries before the pass; with brick and stone gone from the node, plain
    // is the only one left.
    ASSERT_EQ(lElement->GetDirectArray().GetCount(), 1);
    EXPECT_EQ(lElement->GetDirectArray().GetAt(0), lPlain);
    // The storing one keeps its positions, the brick's now empty.
    lStoring->SetOwner(nullptr);
    // The owner was taken off above so that the array shows what the element stores and not the
    // node's materials. The count stays 2, because removing the empty entry would shift plain to 0
    // and make index 1 point past the end.
    ASSERT_EQ(lStoring->GetDirectArray().GetCount(), 2);
    EXPECT_EQ(lStoring->GetDirectArray().GetAt(0), nullptr);
    EXPECT_EQ(lStoring->GetDirectArray().GetAt(1), lPlain);
    lStoring->SetOwner(lOtherMesh);
}

TEST_F(EkzSceneRepairsTest, BuildTextureLayersFillsDirectDiffuseAndRemapsIndicesThroughTheFirstNode)
{
    EkzNode* lNode = Node("node");
    EkzMesh* lMesh = Geometry({lNode});
    EkzTexture* lTextures[3] = {Texture("t0"), Texture("t1"), Texture("t2")};
    // The connection order gives the textures their numbers on the node: t0 is 0, t1 is 1 and t2
    // is 2. The bump indices below count in this order, not in that of the element's own direct
    // array.
    for (EkzTexture* lTexture : lTextures)
        lNode->RootProperty.ConnectSrcObject(lTexture);
    EkzLayerElementTexture* lDiffuse =
        Textures(lMesh, EkzLayerElement::eTextureDiffuse, EkzLayerElement::eDirect, {lTextures[0]});
    EkzLayerElementTexture* lSpecular =
        Textures(lMesh, EkzLayerElement::eTextureSpecular, EkzLayerElement::eDirect, {lTextures[1]});
    // Index 1 means t1, which is not in the direct array yet, so it is appended as entry 1. Index
    // 2 means t2, already entry 0. The node has no texture 7, and -1 names none, so both end as
    // -1. The result is 1, 0, -1, -1.
    EkzLayerElementTexture* lBump = Textures(lMesh, EkzLayerElement::eTextureBump, EkzLayerElement::eIndex,
                                             {lTextures[2]}, {1, 2, 7, -1});

    // Only the diffuse channel has a direct element filled up from the node; a specular one keeps
    // the single texture it was given.
    mScene->BuildTextureLayersDirectArrayForLayerType(lMesh, EkzLayerElement::eTextureSpecular);
    EXPECT_EQ(Direct(*lSpecular), std::vector<EkzTexture*>{lTextures[1]});
    mScene->BuildTextureLayersDirectArray();
    // The diffuse element started with t0 alone and now holds all the textures of its node, in the
    // node's order.
    EXPECT_EQ(Direct(*lDiffuse), (std::vector<EkzTexture*>{lTextures[0], lTextures[1], lTextures[2]}));
    EXPECT_EQ(Direct(*lSpecular), std::vector<EkzTexture*>{lTextures[1]});
    EXPECT_EQ(lBump->GetReferenceMode(), EkzLayerElement::eIndexToDirect);
    EXPECT_EQ(Direct(*lBump), (std::vector<EkzTexture*>{lTextures[2], lTextures[1]}));
    EXPECT_EQ(Indices(*lBump), (std::vector<int>{1, 0, -1, -1}));

    // A null mesh and a type that is not a texture channel must simply return; nothing is compared
    // afterwards, so getting through both calls is the check.
    mScene->BuildTextureLayersDirectArrayForLayerType(nullptr, EkzLayerElement::eTextureDiffuse);
    mScene->BuildTextureLayersDirectArrayForLayerType(lMesh, EkzLayerElement::eNormal);
}

TEST_F(EkzSceneRepairsTest, ReindexMaterialsMapsIndexElementsThroughTheFirstNodesMaterials)
{
    EkzNode* lNode = Node("node");
    EkzMesh* lMesh = Geometry({lNode});
    EkzSurfaceMaterial* lRed = EkzSurfacePhong::Create(mScene, "red");
    EkzSurfaceMaterial* lBlue = EkzSurfacePhong::Create(mScene, "blue");
    lNode->AddMaterial(lRed);
    lNode->AddMaterial(lBlue);
    // Through the node's order, index 1 is blue, index 0 is red and index 4 reaches no material.
    // Blue is stored in the element beforehand so that one index finds an existing entry and
    // another has to add one.
    EkzLayerElementMaterial* lIndexed = Materials(lMesh, EkzLayerElement::eIndex, {1, 0, 4}, {lBlue});
    mScene->ReindexMaterialConnections();
    EXPECT_EQ(lIndexed->GetReferenceMode(), EkzLayerElement::eIndexToDirect);
    // The blue one is the element's entry 0; the red one is appended.
    EXPECT_EQ(Indices(*lIndexed), (std::vector<int>{0, 1, -1}));

    // An index-to-direct element is not reindexed, only built.
    EkzLayerElementMaterial* lDirectIndexed = Materials(lMesh, EkzLayerElement::eIndexToDirect, {1, 1});
    mScene->ReindexMaterialConnections();
    EXPECT_EQ(Indices(*lDirectIndexed), (std::vector<int>{1, 1}));
    mScene->BuildMaterialLayersDirectArray();
    EXPECT_EQ(Indices(*lDirectIndexed), (std::vector<int>{1, 1}));
    // The element's view writes its order back into the node's materials; none is lost.
    EXPECT_EQ(lNode->GetMaterialCount(), 2);
    // The order of the two on the node may have changed, so they are looked up by name and any
    // index from 0 up is accepted.
    EXPECT_GE(lNode->GetMaterialIndex("red"), 0);
    EXPECT_GE(lNode->GetMaterialIndex("blue"), 0);
}

// The change from eInheritRrs to eInheritRSrs needs three things at once: a skeleton node with
// mReadFromFile set, a parent without a skeleton, and eInheritRrs as the present type. Each row
// after the first breaks just one of them.
TEST_F(EkzSceneRepairsTest, FixInheritTypeChangesOnlyMarkedSkeletonsBelowOtherNodes)
{
    struct Case
    {
        const char* mName;
        // Written to the child's mReadFromFile, the mark that lets the pass change the node.
        bool mMarked;
        bool mSkeletonParent;
        EkzTransform::EInheritType mFrom;
        EkzTransform::EInheritType mTo;
    };
    const Case lCases[] = {
        {"repaired", true, false, EkzTransform::eInheritRrs, EkzTransform::eInheritRSrs},
        {"skeleton parent", true, true, EkzTransform::eInheritRrs, EkzTransform::eInheritRrs},
        {"not marked", false, false, EkzTransform::eInheritRrs, EkzTransform::eInheritRrs},
        {"other type", true, false, EkzTransform::eInheritRrSs, EkzTransform::eInheritRrSs},
    };
    std::vector<EkzNode*> lChildren;
    for (const Case& lCase : lCases)
    {
        // Each case gets a parent of its own, so giving one parent a skeleton has no effect on the
        // other rows.
        EkzNode* lParent = Node("parent");
        if (lCase.mSkeletonParent)
            lParent->SetNodeAttribute(EkzSkeleton::Create(mScene, "parentBone"));
        EkzNode* lChild = Node(lCase.mName, lParent);
        lChild->SetNodeAttribute(EkzSkeleton::Create(mScene, "bone"));
        lChild->mReadFromFile = lCase.mMarked;
        lChild->SetTransformationInheritType(lCase.mFrom);
        lChildren.push_back(lChild);
    }
    // The node passed in is not looked at itself.
    EkzNode* lTop = Node("top");
    lTop->SetNodeAttribute(EkzSkeleton::Create(mScene, "topBone"));
    lTop->mReadFromFile = true;
    lTop->SetTransformationInheritType(EkzTransform::eInheritRrs);
    // The top node meets the conditions itself but has no children, so this call finds nothing to
    // change; the null call after it must return quietly.
    mScene->FixInheritType(lTop);
    mScene->FixInheritType(nullptr);

    mScene->FixInheritType(mScene->GetRootNode());
    // The children were collected in table order, so index i belongs to the same row in both
    // lists.
    for (size_t i = 0; i < lChildren.size(); ++i)
    {
        EkzTransform::EInheritType lType = EkzTransform::eInheritRrSs;
        lChildren[i]->GetTransformationInheritType(lType);
        EXPECT_EQ(lType, lCases[i].mTo) << lCases[i].mName;
    }
    // Below the scene's root the top node is a child like any other.
    EkzTransform::EInheritType lTopType = EkzTransform::eInheritRrSs;
    lTop->GetTransformationInheritType(lTopType);
    // The call on the scene's root reaches the top node as a child, and the root carries no
    // skeleton, so the node is converted this time.
    EXPECT_EQ(lTopType, EkzTransform::eInheritRSrs);
}
