/*
 * Clones nodes, meshes, skins and materials with EkzCloneManager, into their own scene or a second
 * one, and checks what arrives, how it is linked and what stays untouched. The base fixture
 * supplies the animated node with its layer and stack, and SetUp adds mOther as the foreign
 * destination. Two entry points are used: the static Clone takes one object and hands back its
 * clone, while the member Clone processes a whole CloneSet and returns a bool. A set given to
 * either also records the run, as it maps an object to its clone; CloneOf reads it, and Count
 * measures what a container holds.
 */
#include "ekzsdk/utils/ekzclonemanager.h"

#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include "scene/animation/animtestscene.h"

#include <algorithm>
#include <vector>

namespace
{
class EkzCloneManagerTest : public AnimTestScene
{
protected:
    void SetUp() override
    {
        // The base fixture has to run first, because the second scene is created under its
        // manager.
        AnimTestScene::SetUp();
        mOther = EkzScene::Create(mManager, "other");
    }

    // The node's translation animated by a curve in the scene's layer.
    EkzAnimCurveNode* Animate()
    {
        // The second argument asks for the curve node to be created when the property has none on
        // this layer, so the result can be used directly.
        EkzAnimCurveNode* lCurveNode = mNode->LclTranslation.GetCurveNode(mLayer, true);
        lCurveNode->ConnectToChannel(Curve({{0.0, 1.0f}, {1.0, 2.0f}}), 0u);
        return lCurveNode;
    }

    // Counts the sources connected to the container's root property that match the class. With
    // EkzObject::ClassId it covers objects of derived classes too, which makes it a
    // before-and-after measure of a whole scene.
    static int Count(const EkzObject* pContainer, const EkzClassId& pClassId)
    {
        return pContainer->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(pClassId));
    }

    // Gives null both when the set has no entry for the object and when the entry has no clone
    // yet. A test that must tell the two apart has to call Find itself.
    static EkzObject* CloneOf(const EkzCloneManager::CloneSet& pSet, EkzObject* pObject)
    {
        const EkzCloneManager::CloneSet::RecordType* lEntry = pSet.Find(pObject);
        return lEntry ? lEntry->GetValue().mClone : nullptr;
    }

    // A mesh on the node with one material layer whose view holds the material and a null.
    EkzMesh* MeshWithMaterial(EkzSurfacePhong*& pMaterial)
    {
        // The material is handed back through pMaterial. It is added to the node before the
        // element's array is first asked for, so the view already holds it when the null is
        // appended, giving two items.
        EkzMesh* lMesh = EkzMesh::Create(mScene, "mesh");
        mNode->SetNodeAttribute(lMesh);
        pMaterial = EkzSurfacePhong::Create(mScene, "phong");
        mNode->AddMaterial(pMaterial);
        lMesh->CreateLayer();
        EkzLayerElementMaterial* lElement = EkzLayerElementMaterial::Create(lMesh, "");
        lMesh->GetLayer(0)->SetMaterials(lElement);
        // The view loads the node's materials first.
        lElement->GetDirectArray().Add(nullptr);
        return lMesh;
    }

    // Returns a copy of the material view, so a result taken before a clone can be compared with
    // one taken after it. The cast is unchecked: the object must be a mesh whose layer 0 has a
    // material element.
    static std::vector<EkzSurfaceMaterial*> View(EkzObject* pMesh)
    {
        EkzLayerElementArrayTemplate<EkzSurfaceMaterial*>& lArray =
            static_cast<EkzMesh*>(pMesh)->GetLayer(0)->GetMaterials()->GetDirectArray();
        std::vector<EkzSurfaceMaterial*> lItems;
        for (int i = 0; i < lArray.GetCount(); ++i)
            lItems.push_back(lArray.GetAt(i));
        return lItems;
    }

    // Shares the manager with mScene but is a separate document, so cloning into it counts as
    // cloning to another scene.
    EkzScene* mOther = nullptr;
};
} // namespace

TEST_F(EkzCloneManagerTest, NothingToCloneIsASuccessAndNullGivesNull)
{
    EkzCloneManager::CloneSet lSet;
    // An empty set is no error for the member Clone, whereas the static forms answer a null object
    // with null. The set passed along must stay empty as well.
    EXPECT_TRUE(EkzCloneManager().Clone(lSet, mOther));
    EXPECT_EQ(EkzCloneManager::Clone(nullptr, mOther), nullptr);
    EXPECT_EQ(EkzCloneManager::Clone(nullptr, &lSet, mOther), nullptr);
    EXPECT_TRUE(lSet.Empty());
}

TEST_F(EkzCloneManagerTest, AnAnimatedNodeBringsItsLayerAndStackIntoAnotherSceneOnly)
{
    EkzAnimCurveNode* lCurveNode = Animate();
    EkzCloneManager::CloneSet lSet;
    EkzObject* lObject = EkzCloneManager::Clone(mNode, &lSet, mOther);
    // The static Clone returns its own argument when it fails, so getting a pointer other than
    // mNode is the sign of success. The type check after it makes the static_cast valid.
    ASSERT_NE(lObject, mNode);
    ASSERT_TRUE(lObject->Is<EkzNode>());
    EkzNode* lClone = static_cast<EkzNode*>(lObject);
    EXPECT_TRUE(mOther->RootProperty.IsConnectedSrcObject(lClone));
    // The clone joins neither the original scene nor its root node.
    EXPECT_FALSE(mScene->GetRootNode()->RootProperty.IsConnectedSrcObject(lClone));
    EXPECT_FALSE(mScene->RootProperty.IsConnectedSrcObject(lClone));
    // Only mNode was passed in; finding the layer and stack in the set shows that the run added
    // them itself, by following the animation.
    ASSERT_NE(CloneOf(lSet, mLayer), nullptr);
    ASSERT_NE(CloneOf(lSet, mStack), nullptr);
    EkzObject* lCurveNodeClone = CloneOf(lSet, lCurveNode);
    ASSERT_NE(lCurveNodeClone, nullptr);
    // The lookup uses the cloned layer, since a curve node is found per layer. Together with the
    // next two checks it proves the whole chain among the clones: property to curve node, curve
    // node to layer, layer to stack.
    EXPECT_EQ(lClone->LclTranslation.GetCurveNode(static_cast<EkzAnimLayer*>(CloneOf(lSet, mLayer))),
              lCurveNodeClone);
    EXPECT_TRUE(CloneOf(lSet, mLayer)->RootProperty.IsConnectedSrcObject(lCurveNodeClone));
    EXPECT_TRUE(CloneOf(lSet, mStack)->RootProperty.IsConnectedSrcObject(CloneOf(lSet, mLayer)));
    EXPECT_EQ(Count(mOther, EkzAnimStack::ClassId), 1);

    // A second run on the processed set makes nothing and re-creates nothing.
    const int lObjects = Count(mOther, EkzObject::ClassId);
    const int lLinks = lCurveNodeClone->RootProperty.GetDstObjectCount();
    // The entries already carry their clones from the first run, so nothing is left to create.
    EXPECT_TRUE(EkzCloneManager().Clone(lSet, mOther));
    EXPECT_EQ(Count(mOther, EkzObject::ClassId), lObjects);
    EXPECT_EQ(lCurveNodeClone->RootProperty.GetDstObjectCount(), lLinks);

    // Within its own scene the clone's curve node joins the existing layer.
    EkzCloneManager::CloneSet lSame;
    // The container is now the node's own scene, so layer and stack stay out of the set and are
    // shared. The stack count remains 1, and the new curve node is a source of mLayer itself.
    EkzObject* lSibling = EkzCloneManager::Clone(mNode, &lSame, mScene);
    ASSERT_NE(lSibling, mNode);
    EXPECT_EQ(lSame.Find(mLayer), nullptr);
    EXPECT_EQ(lSame.Find(mStack), nullptr);
    EXPECT_TRUE(mLayer->RootProperty.IsConnectedSrcObject(CloneOf(lSame, lCurveNode)));
    EXPECT_EQ(Count(mScene, EkzAnimStack::ClassId), 1);
}

TEST_F(EkzCloneManagerTest, ASkinOnAMeshIsLeftToItsGeometry)
{
    EkzMesh* lMesh = EkzMesh::Create(mScene, "mesh");
    EkzSkin* lSkin = EkzSkin::Create(mScene, "skin");
    // The skin must be attached to a geometry here, as that attachment is what the test is about:
    // the geometry, not the caller, is responsible for cloning it.
    ASSERT_TRUE(lSkin->SetGeometry(lMesh));
    EXPECT_TRUE(EkzCloneManager().NeedToBeExcluded(lSkin));
    EXPECT_FALSE(EkzCloneManager().NeedToBeExcluded(lMesh));
    // An excluded object comes back as itself, the same answer as for a failure, and the
    // destination receives no skin.
    EXPECT_EQ(EkzCloneManager::Clone(lSkin, mOther), lSkin);
    EXPECT_EQ(Count(mOther, EkzSkin::ClassId), 0);

    // The mesh brings a clone of its skin.
    EkzObject* lMeshClone = EkzCloneManager::Clone(lMesh, mOther);
    ASSERT_NE(lMeshClone, lMesh);
    EXPECT_EQ(Count(mOther, EkzSkin::ClassId), 1);
    ASSERT_EQ(static_cast<EkzMesh*>(lMeshClone)->GetDeformerCount(), 1);
    // The clone's deformer must be a new object; sharing lSkin would tie a mesh in one scene to a
    // skin in the other.
    EXPECT_NE(static_cast<EkzMesh*>(lMeshClone)->GetDeformer(0), lSkin);
}

TEST_F(EkzCloneManagerTest, AnEntryWithoutPoliciesGetsNoConnections)
{
    EkzNode* lChild = EkzNode::Create(mScene, "child");
    mNode->AddChild(lChild);
    // The first argument is the source policy, which the loop reads back as mSourcePolicy. The two
    // elements differ in nothing else, so a difference in the result comes from that policy alone.
    const EkzCloneManager::CloneSetElement lNone(0, 0, EkzObject::eDeepClone);
    const EkzCloneManager::CloneSetElement lLinked(EkzCloneManager::sConnectToClone, 0,
                                                   EkzObject::eDeepClone);
    for (const EkzCloneManager::CloneSetElement& lElement : {lNone, lLinked})
    {
        EkzCloneManager::CloneSet lSet;
        lSet.Insert(mNode, lElement);
        lSet.Insert(lChild, lElement);
        // The first element recorded for an object stays.
        lSet.Insert(mNode, EkzCloneManager::CloneSetElement(3, 3, EkzObject::eReferenceClone));
        // The later insert with policies 3 and 3 must not overwrite the entry, so the policy read
        // back is still 0 or sConnectToClone.
        EXPECT_EQ(lSet.Find(mNode)->GetValue().mSourcePolicy, lElement.mSourcePolicy);
        ASSERT_TRUE(EkzCloneManager().Clone(lSet, mOther));
        EkzNode* lParent = static_cast<EkzNode*>(CloneOf(lSet, mNode));
        ASSERT_NE(lParent, nullptr);
        // Both nodes are cloned in either pass. With sConnectToClone the parent's clone gets the
        // child's clone, so the count is 1; with policy 0 the two clones stay unlinked and it is
        // 0.
        EXPECT_EQ(lParent->GetChildCount(), lElement.mSourcePolicy ? 1 : 0);
    }
}

TEST_F(EkzCloneManagerTest, LayerElementsPointAtTheClonesAndKeepWhatTheSetLacks)
{
    EkzSurfacePhong* lMaterial = nullptr;
    EkzMesh* lMesh = MeshWithMaterial(lMaterial);
    // Kept as the reference for both halves of the test. It is a copy, so changes to a mesh's
    // array cannot alter it.
    const std::vector<EkzSurfaceMaterial*> lView = View(lMesh);
    ASSERT_EQ(lView.size(), 2u);
    ASSERT_EQ(std::count(lView.begin(), lView.end(), lMaterial), 1);

    // The mesh alone: its material is not in the set and stays, the null stays null.
    EkzObject* lMeshClone = EkzCloneManager::Clone(lMesh, mOther);
    ASSERT_NE(lMeshClone, lMesh);
    // Pointers are compared, so the cloned mesh in mOther still names the very material of mScene,
    // in the same order.
    EXPECT_EQ(View(lMeshClone), lView);

    // The node brings its material: the clone's view names the material's clone.
    EkzCloneManager::CloneSet lSet;
    EkzObject* lNodeClone = EkzCloneManager::Clone(mNode, &lSet, mOther);
    ASSERT_NE(lNodeClone, mNode);
    EkzObject* lMaterialClone = CloneOf(lSet, lMaterial);
    ASSERT_NE(lMaterialClone, nullptr);
    // The expected view is built by swapping the material for its clone wherever it stands, so the
    // test relies on no particular position but does demand unchanged order and an unchanged null.
    std::vector<EkzSurfaceMaterial*> lCloneView = lView;
    // The casts bring both values to the vector's element type, because std::replace deduces one
    // type from the old and the new value.
    std::replace(lCloneView.begin(), lCloneView.end(), static_cast<EkzSurfaceMaterial*>(lMaterial),
                 static_cast<EkzSurfaceMaterial*>(lMaterialClone));
    EXPECT_EQ(View(CloneOf(lSet, lMesh)), lCloneView);
    // The node's own material link and the layer element's view must agree on the same clone.
    EXPECT_EQ(static_cast<EkzNode*>(lNodeClone)->GetMaterial(0), lMaterialClone);
}

TEST_F(EkzCloneManagerTest, AFailedCloneTakesBackTheClonesItMade)
{
    EkzSurfacePhong* lMaterial = nullptr;
    EkzMesh* lMesh = MeshWithMaterial(lMaterial);
    // A clone of another kind recorded for the mesh fails its layer-element step.
    EkzObject* lStranger = EkzObject::Create(mOther, "stranger");
    EkzCloneManager::CloneSet lSet;
    EkzCloneManager::CloneSetElement lElement(EkzCloneManager::sConnectToClone, 0, EkzObject::eDeepClone);
    // A preset mClone makes the run take this object as the mesh's clone instead of creating one.
    // It is a plain EkzObject, not a mesh, which is what brings on the failure.
    lElement.mClone = lStranger;
    lSet.Insert(lMesh, lElement);
    // Taken after the stranger exists, so a later difference can only come from clones that the
    // run made and did not remove.
    const int lBefore = Count(mOther, EkzObject::ClassId);

    // Failure is reported by returning the object passed in.
    EXPECT_EQ(EkzCloneManager::Clone(mNode, &lSet, mOther), mNode);
    EXPECT_EQ(Count(mOther, EkzObject::ClassId), lBefore);
    // The set must not keep pointers to the clones taken back, otherwise a caller reusing it would
    // reach destroyed objects.
    EXPECT_EQ(CloneOf(lSet, mNode), nullptr);
    EXPECT_EQ(CloneOf(lSet, lMaterial), nullptr);
    // What the caller recorded is the caller's.
    EXPECT_EQ(CloneOf(lSet, lMesh), lStranger);
    EXPECT_TRUE(mManager->IsLiveObject(lStranger, lStranger->GetUniqueID()));
}

TEST_F(EkzCloneManagerTest, TheSameSceneTestFollowsTheContainersDocuments)
{
    struct Case
    {
        EkzObject* mContainer;
        bool mSame;
    };
    EkzObject* lInScene = EkzObject::Create(mScene, "holder");
    EkzObject* lLoose = EkzObject::Create(mManager, "loose");
    // A null container counts as the same scene. An object that is not a scene is judged by the
    // document it belongs to: the holder made in mScene matches, while the loose one made directly
    // on the manager does not.
    const Case lCases[] = {
        {nullptr, true}, {mScene, true}, {mOther, false}, {lInScene, true}, {lLoose, false}};
    for (const Case& lCase : lCases)
    {
        // The manager remembers a positive answer, so a fresh one is needed per case; a shared one
        // would answer true for mOther after the first case.
        EkzCloneManager lManager;
        EXPECT_EQ(lManager.CheckIfCloneOnSameScene(mNode, lCase.mContainer), lCase.mSame);
        // Once true it stays true, even for another scene.
        EXPECT_EQ(lManager.CheckIfCloneOnSameScene(mNode, mOther), lCase.mSame);
    }
}

#include "ekzsdk/scene/constraint/ekzcharacter.h"

TEST_F(EkzCloneManagerTest, ACharacterLinkedToTheObjectIsListedOnceWithItsInput)
{
    EkzCharacter* lCharacter = EkzCharacter::Create(mScene, "character");
    EkzCharacterLink lLink;
    lLink.mNode = mNode;
    ASSERT_TRUE(lCharacter->SetCharacterLink(EkzCharacter::eHips, lLink));
    EkzNode* lInput = EkzNode::Create(mScene, "input");
    // The input hangs on the character's SourceObject property rather than on mNode, so it can be
    // found only by way of the character.
    ASSERT_TRUE(lCharacter->SourceObject.ConnectSrcObject(lInput));

    EkzCloneManager lManager;
    EkzCloneManager::CloneSet lSet;
    EkzCloneManager::ObjectList lList;
    lManager.LookForIndirectDependent(mNode, lSet, lList);
    // The repeated call receives the list already filled; the count of 2 shows that neither object
    // is added again.
    lManager.LookForIndirectDependent(mNode, lSet, lList);
    ASSERT_EQ(lList.GetCount(), 2);
    // The input comes before the character that depends on it, and the order is part of what is
    // checked.
    EXPECT_EQ(lList[0], lInput);
    EXPECT_EQ(lList[1], lCharacter);
    // A character in the set is not listed again.
    EkzCloneManager::ObjectList lOther;
    lSet.Insert(lCharacter, EkzCloneManager::CloneSetElement(0, 0, EkzObject::eDeepClone));
    lManager.LookForIndirectDependent(mNode, lSet, lOther);
    // The input is not in the set itself, yet it is absent too: skipping the character skips its
    // input with it.
    EXPECT_EQ(lOther.GetCount(), 0);
}

#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/scene/geometry/ekznull.h"

namespace
{
// The filtered views that the link records of the object's own entries hold.
int ViewsOf(const EkzObject* pObject)
{
    const EkzPropertyPage* lPage = pObject->RootProperty.GetPropertyHandle().GetPage();
    int lViews = 0;
    const auto lAdd = [&lViews](const EkzPropertyEntry* pEntry)
    {
        if (pEntry && pEntry->GetConnect())
            lViews += pEntry->GetConnect()->GetConnectionPoint()->GetSubConnectCount();
    };
    // The entry with id 0 may be found on a page other than the object's own. The holder tells
    // which page has it, and views on a foreign page must not be counted for this object.
    EkzPropertyPage* lHolder = nullptr;
    const EkzPropertyEntry* lRoot = lPage->GetPropertyEntry(0, &lHolder);
    if (lHolder == lPage)
        lAdd(lRoot);
    EkzPropertyEntry* lEntry = nullptr;
    // The walk starts after id 0, which is why the root entry is handled separately above, and
    // ends when -1 is returned.
    for (int lId = lPage->GetNextLocalIdAndEntry(0, &lEntry); lId != -1; lId = lPage->GetNextLocalIdAndEntry(lId, &lEntry))
        lAdd(lEntry);
    return lViews;
}
} // namespace

TEST_F(EkzCloneManagerTest, ACloneTakesTheFlagsAndLinksOfWhatTheOriginalHoldsItself)
{
    // A flag of a fixed property, and a property of the node's own driven by its child.
    EkzNode* lChild = EkzNode::Create(mScene, "child");
    mNode->AddChild(lChild);
    lChild->SetNodeAttribute(EkzNull::Create(mScene, "null"));
    EkzProperty(mNode->Visibility).ModifyFlag(EkzPropertyFlags::eHidden, true);
    EkzProperty lDriven = EkzProperty::Create(mNode, EkzDouble3DT, "Driven");
    ASSERT_TRUE(lDriven.IsValid());
    lDriven.ModifyFlag(EkzPropertyFlags::eNotSavable, true);
    // The link runs between two objects that are both cloned, so a correct copy has to be
    // redirected to the child's clone.
    ASSERT_TRUE(lDriven.ConnectSrcProperty(lChild->LclTranslation));
    EkzAnimCurveNode* lCurveNode = Animate();

    EkzCloneManager::CloneSet lSet;
    EkzObject* lObject = EkzCloneManager::Clone(mNode, &lSet, mOther);
    ASSERT_NE(lObject, mNode);
    EkzNode* lClone = static_cast<EkzNode*>(lObject);
    EkzNode* lChildClone = static_cast<EkzNode*>(CloneOf(lSet, lChild));
    ASSERT_NE(lChildClone, nullptr);
    EXPECT_TRUE(EkzProperty(lClone->Visibility).GetFlag(EkzPropertyFlags::eHidden));
    // The child's flag was never set, so this shows that the hidden flag went to one clone only
    // and not to something both nodes share.
    EXPECT_FALSE(EkzProperty(lChildClone->Visibility).GetFlag(EkzPropertyFlags::eHidden));
    const EkzProperty lCopy = lClone->RootProperty.Find("Driven");
    ASSERT_TRUE(lCopy.IsValid());
    EXPECT_TRUE(lCopy.GetFlag(EkzPropertyFlags::eNotSavable));
    EXPECT_TRUE(lCopy.IsConnectedSrcProperty(lChildClone->LclTranslation));
    EXPECT_FALSE(lCopy.IsConnectedSrcProperty(lChild->LclTranslation));
    // A fixed property linked after the node's own one keeps its link too.
    EXPECT_EQ(lClone->LclTranslation.GetCurveNode(static_cast<EkzAnimLayer*>(CloneOf(lSet, mLayer))),
              CloneOf(lSet, lCurveNode));
}

TEST_F(EkzCloneManagerTest, ACloneBuildsNoFilteredViewOnTheOriginals)
{
    EkzNode* lChild = EkzNode::Create(mScene, "child");
    mNode->AddChild(lChild);
    EkzNull* lNull = EkzNull::Create(mScene, "null");
    lChild->SetNodeAttribute(lNull);
    EkzProperty lDriven = EkzProperty::Create(mNode, EkzDouble3DT, "Driven");
    ASSERT_TRUE(lDriven.ConnectSrcProperty(lChild->LclTranslation));
    EkzAnimCurveNode* lCurveNode = Animate();
    // Covers the cloned objects and also the scene and its root node, which the node is connected
    // to but which are not cloned.
    const EkzObject* const lOriginals[] = {mNode, lChild, lNull, lCurveNode, mScene, mScene->GetRootNode()};
    // Recorded once the setup is complete, so views that the setup calls left behind belong to the
    // baseline and only the clone can change the numbers.
    std::vector<int> lBefore;
    for (const EkzObject* lOriginal : lOriginals)
        lBefore.push_back(ViewsOf(lOriginal));

    ASSERT_NE(EkzCloneManager::Clone(mNode, mOther), mNode);
    for (size_t i = 0; i < lBefore.size(); ++i)
        EXPECT_EQ(ViewsOf(lOriginals[i]), lBefore[i]) << lOriginals[i]->GetName();
}

TEST_F(EkzCloneManagerTest, AnOutsideDestinationIsLinkedOnceAndAPartnersCloneByThePartner)
{
    // Two originals in the set and one outside it; a recorded clone may hold links already.
    struct Case
    {
        const char* mName;
        bool mToPartner;      // A is a source of B
        bool mToPartnerClone; // A is a source of B's recorded clone
        bool mToOutside;      // A is a source of X
        bool mCloneToOutside; // A's recorded clone is a source of X already
        bool mCloneToPartner; // A's recorded clone is a source of B already
    };
    // In the third case A's clone is linked to X beforehand and must still end with one link. In
    // the last two, A also feeds B's recorded clone directly, which must not produce a second link
    // between the two clones.
    const Case lCases[] = {
        {"outside", false, false, true, false, false},
        {"partner and outside", true, false, true, false, false},
        {"outside linked already", false, false, true, true, false},
        {"partner's clone", true, true, false, false, false},
        {"partner's clone, original linked already", true, true, true, false, true},
    };
    // Counts links instead of asking whether one exists, so a duplicate shows up as 2. It walks
    // the unfiltered destinations.
    const auto lCount = [](const EkzObject* pFrom, const EkzObject* pTo)
    {
        int lLinks = 0;
        for (int i = 0; i < pFrom->RootProperty.GetDstObjectCount(); ++i)
            lLinks += pFrom->RootProperty.GetDstObject(i) == pTo;
        return lLinks;
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        EkzObject* lA = EkzObject::Create(mScene, "a");
        EkzObject* lB = EkzObject::Create(mScene, "b");
        EkzObject* lX = EkzObject::Create(mScene, "x");
        EkzObject* lAClone = EkzObject::Create(mOther, "a");
        EkzObject* lBClone = EkzObject::Create(mOther, "b");
        // A row reads as source into destination, and only rows switched on by the case are
        // connected. This happens before the set is filled, so the run meets finished links.
        const struct
        {
            bool mMade;
            EkzObject* mSource;
            EkzObject* mDestination;
        } lLinks[] = {{lCase.mToPartner, lA, lB},
                      {lCase.mToPartnerClone, lA, lBClone},
                      {lCase.mToOutside, lA, lX},
                      {lCase.mCloneToOutside, lAClone, lX},
                      {lCase.mCloneToPartner, lAClone, lB}};
        for (const auto& lLink : lLinks)
        {
            if (lLink.mMade)
            {
                ASSERT_TRUE(lLink.mDestination->RootProperty.ConnectSrcObject(lLink.mSource));
            }
        }
        // The source policy links clones to clones within the set; the second policy covers
        // destinations outside it, here X, and links the clone to the original destination.
        EkzCloneManager::CloneSetElement lElement(EkzCloneManager::sConnectToClone,
                                                  EkzCloneManager::sConnectToOriginal, EkzObject::eDeepClone);
        EkzCloneManager::CloneSet lSet;
        // Both entries carry ready-made clones, so the run has nothing to create and the test
        // isolates the connecting step. The element is copied on insertion, which lets one
        // variable serve both.
        lElement.mClone = lAClone;
        lSet.Insert(lA, lElement);
        lElement.mClone = lBClone;
        lSet.Insert(lB, lElement);

        ASSERT_TRUE(EkzCloneManager().Clone(lSet, mOther));
        EXPECT_EQ(lCount(lAClone, lX), lCase.mToOutside ? 1 : 0);
        EXPECT_EQ(lCount(lAClone, lBClone), lCase.mToPartner ? 1 : 0);
        // B is in the set, so the run must add no link from A's clone to B; the only one allowed
        // is the link the case made itself.
        EXPECT_EQ(lCount(lAClone, lB), lCase.mCloneToPartner ? 1 : 0);
        // The scene in which A was created is not in the set either, but unlike X it must not
        // receive the clone.
        EXPECT_EQ(lCount(lAClone, mScene), 0);
        for (EkzObject* lObject : {lA, lB, lX, lAClone, lBClone})
            lObject->Destroy();
    }
}
