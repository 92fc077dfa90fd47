/*
 * Tests layer elements, the typed arrays attached to a geometry, from creation to disposal. It
 * covers type tables and defaults, owner lists and holder counts, assignment and comparison, index
 * remapping, the material array that mirrors a node's materials, and the binary content records.
 * In the record tests an element is written to an ElementTestStream, the stream is rewound and a
 * second element reads it, with seekable and plain streams where the reader may behave
 * differently. Two rules run through many tests: the reference mode decides which of the two
 * arrays counts, and a locked array makes an operation fail without side effects.
 */
#include "ekzsdk/scene/geometry/ekzlayerelement.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayercontainer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/scene/shading/ekztexture.h"

#include "core/liveblocks.h"
#include "scene/geometry/layerelementtesthelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Adds helpers to the base fixture, which supplies mManager and mMesh. Objects made here come from
// the manager, so the tests leave nodes, materials and textures to it.
class EkzLayerElementTest : public LayerElementMeshTest
{
protected:
    // The number of elements the container lists, seen through the position the next one gets.
    static int Listed(EkzLayerContainer* pContainer)
    {
        // With two elements listed, the probe is put at position 2, and that is the count. It must
        // be taken out again before it goes out of scope, or the container would keep a pointer to
        // a dead stack object.
        EkzLayerElementNormal lProbe;
        const int lCount = pContainer->AddToLayerElementsList(&lProbe);
        pContainer->RemoveFromLayerElementsList(&lProbe);
        return lCount;
    }

    EkzSurfaceMaterial* Material(const char* pName)
    {
        return static_cast<EkzSurfaceMaterial*>(
            mManager->CreateNewObjectFromClassId(EkzSurfaceMaterial::ClassId, pName));
    }
    EkzTexture* Texture(const char* pName)
    {
        return static_cast<EkzTexture*>(mManager->CreateNewObjectFromClassId(EkzTexture::ClassId, pName));
    }
    // A node using the mesh, with the materials connected in order.
    EkzNode* NodeWithMaterials(const std::vector<EkzSurfaceMaterial*>& pMaterials)
    {
        // Each call attaches the same mesh to one more node, so calling this twice gives a mesh
        // with two instances.
        EkzNode* lNode = EkzNode::Create(mManager, "node");
        lNode->AddNodeAttribute(mMesh);
        for (EkzSurfaceMaterial* lMaterial : pMaterials)
            lNode->AddMaterial(lMaterial);
        return lNode;
    }
    // Reads the node's current list by index, so comparing the result checks the order as well as
    // the membership.
    static std::vector<EkzSurfaceMaterial*> Materials(const EkzNode* pNode)
    {
        std::vector<EkzSurfaceMaterial*> lMaterials;
        for (int i = 0; i < pNode->GetMaterialCount(); ++i)
            lMaterials.push_back(pNode->GetMaterial(i));
        return lMaterials;
    }
    // Copies the items out so that a whole array can be compared in one expectation, which also
    // catches surplus items at the end.
    template <class T> static std::vector<T> Items(EkzLayerElementArrayTemplate<T>& pArray)
    {
        std::vector<T> lItems;
        for (int i = 0; i < pArray.GetCount(); ++i)
            lItems.push_back(pArray.GetAt(i));
        return lItems;
    }
};

std::vector<int> Ints(EkzLayerElementArrayTemplate<int>& pArray)
{
    std::vector<int> lItems;
    for (int i = 0; i < pArray.GetCount(); ++i)
        lItems.push_back(pArray.GetAt(i));
    return lItems;
}

// Clears first, so earlier content does not matter and the array can be refilled between two steps
// of a test.
void FillInts(EkzLayerElementArrayTemplate<int>& pArray, const std::vector<int>& pItems)
{
    pArray.Clear();
    for (int lItem : pItems)
        pArray.Add(lItem);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Types, names and the defaults of Create.

TEST_F(EkzLayerElementTest, NameTablesFollowTheTypeNumbering)
{
    // This table is indexed by type number minus 1, unlike the texture tables below, which are
    // indexed by the distance from sTypeTextureStartIndex.
    EXPECT_STREQ(EkzLayerElement::sNonTextureNames[EkzLayerElement::eNormal - 1], "LayerElementNormal");
    EXPECT_STREQ(EkzLayerElement::sNonTextureNames[EkzLayerElement::eVertexColor - 1], "LayerElementColor");
    EXPECT_STREQ(EkzLayerElement::sNonTextureNames[EkzLayerElement::eVisibility - 1],
                 "LayerElementVisibility");
    // One offset serves all four texture tables (names, UV names, channel names and data types),
    // so their entries have to stay in the same order as the enumeration.
    const int lDiffuse = EkzLayerElement::eTextureDiffuse - EkzLayerElement::sTypeTextureStartIndex;
    const int lEmissive = EkzLayerElement::eTextureEmissive - EkzLayerElement::sTypeTextureStartIndex;
    const int lVector = EkzLayerElement::eTextureDisplacementVector - EkzLayerElement::sTypeTextureStartIndex;
    EXPECT_STREQ(EkzLayerElement::sTextureNames[lDiffuse], "LayerElementTexture");
    EXPECT_STREQ(EkzLayerElement::sTextureNames[lEmissive], "LayerElementEmissive_Textures");
    EXPECT_STREQ(EkzLayerElement::sTextureUVNames[lDiffuse], "LayerElementUV");
    EXPECT_STREQ(EkzLayerElement::sTextureUVNames[lVector], "LayerElementVectorDisplacementUV");
    EXPECT_STREQ(EkzLayerElement::sTextureChannelNames[lDiffuse], "DiffuseColor");
    EXPECT_STREQ(EkzLayerElement::sTextureChannelNames[lVector], "VectorDisplacementColor");
    // The end index is inclusive, hence the + 1.
    EXPECT_EQ(EkzLayerElement::sTypeTextureEndIndex - EkzLayerElement::sTypeTextureStartIndex + 1,
              EkzLayerElement::sTypeTextureCount);
    // Pins the size of the enumeration: a new type changes it and also needs entries in the name
    // tables.
    EXPECT_EQ(EkzLayerElement::eTypeCount, 31);
}

TEST_F(EkzLayerElementTest, TextureDataTypesAreTheLiveMaterialChannelTypes)
{
    // Entries designate the constants, so they carry the pages this manager gave them.
    struct Row
    {
        EkzLayerElement::EType mType;
        const char* mName;
        EEkzType mValueType;
    };
    const Row lRows[] = {
        {EkzLayerElement::eTextureDiffuse, "Diffuse", eEkzDouble3},
        {EkzLayerElement::eTextureDiffuseFactor, "DiffuseFactor", eEkzDouble},
        {EkzLayerElement::eTextureShininess, "Shininess", eEkzDouble},
        {EkzLayerElement::eTextureTransparency, "Transparent", eEkzDouble3},
        {EkzLayerElement::eTextureBump, "Bump", eEkzDouble},
        {EkzLayerElement::eTextureDisplacementVector, "VectorDisplacement", eEkzDouble3},
    };
    for (const Row& lRow : lRows)
    {
        // Table entries are pointers. The fatal checks for null and for Valid come first because
        // the name and value type below are read through the entry.
        const EkzDataType* lType = EkzLayerElement::sTextureDataTypes[lRow.mType - 14];
        ASSERT_NE(lType, nullptr);
        ASSERT_TRUE(lType->Valid()) << lRow.mName;
        EXPECT_STREQ(lType->GetName(), lRow.mName);
        EXPECT_EQ(lType->GetType(), lRow.mValueType) << lRow.mName;
    }
    // Compares addresses, not contents: the table has to refer to the global constant itself,
    // since a copy would not follow it when the manager fills it in.
    EXPECT_EQ(EkzLayerElement::sTextureDataTypes[EkzLayerElement::eTextureBump - 14], &EkzMaterialBumpDT);
}

TEST_F(EkzLayerElementTest, CreateGivesEachKindItsDataTypeArraysAndModes)
{
    // The typed classes return differently typed arrays, so each row keeps both arrays as base
    // pointers and a single loop can check every kind.
    struct Row
    {
        EkzLayerElement* mElement;
        EkzLayerElementArray* mDirect;
        EkzLayerElementArray* mIndex;
        const char* mDataType;
        EEkzType mValueType;
        EkzLayerElement::EReferenceMode mReference;
    };
    EkzLayerElementNormal* lNormal = EkzLayerElementNormal::Create(mMesh, "n");
    EkzLayerElementBinormal* lBinormal = EkzLayerElementBinormal::Create(mMesh, "b");
    EkzLayerElementTangent* lTangent = EkzLayerElementTangent::Create(mMesh, "t");
    EkzLayerElementMaterial* lMaterial = EkzLayerElementMaterial::Create(mMesh, "m");
    EkzLayerElementPolygonGroup* lGroup = EkzLayerElementPolygonGroup::Create(mMesh, "g");
    EkzLayerElementUV* lUV = EkzLayerElementUV::Create(mMesh, "uv");
    EkzLayerElementVertexColor* lColor = EkzLayerElementVertexColor::Create(mMesh, "c");
    EkzLayerElementSmoothing* lSmoothing = EkzLayerElementSmoothing::Create(mMesh, "s");
    EkzLayerElementCrease* lCrease = EkzLayerElementCrease::Create(mMesh, "cr");
    EkzLayerElementHole* lHole = EkzLayerElementHole::Create(mMesh, "h");
    EkzLayerElementVisibility* lVisibility = EkzLayerElementVisibility::Create(mMesh, "v");
    EkzLayerElementTexture* lTexture = EkzLayerElementTexture::Create(mMesh, "tx");
    // Eleven kinds start as eDirect and only the texture element starts as eIndexToDirect.
    // Materials and textures hold references, so their items are pointers. The vertex colour data
    // type is named LayerElementVertexColor, while the name table above says LayerElementColor for
    // the same type.
    const Row lRows[] = {
        {lNormal, &lNormal->GetDirectArray(), &lNormal->GetIndexArray(), "LayerElementNormal", eEkzDouble4,
         EkzLayerElement::eDirect},
        {lBinormal, &lBinormal->GetDirectArray(), &lBinormal->GetIndexArray(), "LayerElementBinormal",
         eEkzDouble4, EkzLayerElement::eDirect},
        {lTangent, &lTangent->GetDirectArray(), &lTangent->GetIndexArray(), "LayerElementTangent",
         eEkzDouble4, EkzLayerElement::eDirect},
        {lMaterial, &lMaterial->GetDirectArray(), &lMaterial->GetIndexArray(), "LayerElementMaterial",
         eEkzReference, EkzLayerElement::eDirect},
        {lGroup, &lGroup->GetDirectArray(), &lGroup->GetIndexArray(), "LayerElementPolygonGroup", eEkzInt,
         EkzLayerElement::eDirect},
        {lUV, &lUV->GetDirectArray(), &lUV->GetIndexArray(), "LayerElementUV", eEkzDouble2,
         EkzLayerElement::eDirect},
        {lColor, &lColor->GetDirectArray(), &lColor->GetIndexArray(), "LayerElementVertexColor", eEkzDouble4,
         EkzLayerElement::eDirect},
        {lSmoothing, &lSmoothing->GetDirectArray(), &lSmoothing->GetIndexArray(), "LayerElementSmoothing",
         eEkzInt, EkzLayerElement::eDirect},
        {lCrease, &lCrease->GetDirectArray(), &lCrease->GetIndexArray(), "LayerElementCrease", eEkzDouble,
         EkzLayerElement::eDirect},
        {lHole, &lHole->GetDirectArray(), &lHole->GetIndexArray(), "LayerElementHole", eEkzBool,
         EkzLayerElement::eDirect},
        {lVisibility, &lVisibility->GetDirectArray(), &lVisibility->GetIndexArray(), "LayerElementVisibility",
         eEkzBool, EkzLayerElement::eDirect},
        {lTexture, &lTexture->GetDirectArray(), &lTexture->GetIndexArray(), "LayerElementTexture",
         eEkzReference, EkzLayerElement::eIndexToDirect},
    };
    for (const Row& lRow : lRows)
    {
        SCOPED_TRACE(lRow.mDataType);
        EXPECT_STREQ(lRow.mElement->GetDataType().GetName(), lRow.mDataType);
        EXPECT_EQ(lRow.mElement->GetDataType().GetType(), lRow.mValueType);
        EXPECT_EQ(lRow.mDirect->GetValueType(), lRow.mValueType);
        EXPECT_EQ(lRow.mIndex->GetValueType(), eEkzInt);
        EXPECT_EQ(lRow.mDirect->GetCount(), 0);
        EXPECT_EQ(lRow.mElement->GetMappingMode(), EkzLayerElement::eNone);
        EXPECT_EQ(lRow.mElement->GetReferenceMode(), lRow.mReference);
        EXPECT_EQ(lRow.mElement->GetOwner(), mMesh);
        // The owner lists a new element but does not count as a holder; the count stays 0 until
        // someone calls IncRefCount or a layer takes the element.
        EXPECT_EQ(lRow.mElement->GetRefCount(), 0);
    }
    // One entry for each element created above.
    EXPECT_EQ(Listed(mMesh), 12);
    EXPECT_EQ(lTexture->GetBlendMode(), EkzLayerElementTexture::eTranslucent);
    EXPECT_EQ(lTexture->GetAlpha(), 1.0);
}

TEST_F(EkzLayerElementTest, NamesAndPlainConstruction)
{
    // Both arguments may be null: the element then has no owner, and its name is an empty string,
    // not a null pointer.
    EkzLayerElementUV* lUV = EkzLayerElementUV::Create(nullptr, nullptr);
    EXPECT_STREQ(lUV->GetName(), "");
    EXPECT_EQ(lUV->GetOwner(), nullptr);
    lUV->SetName("map1");
    EXPECT_STREQ(lUV->GetName(), "map1");
    lUV->SetName(nullptr);
    EXPECT_STREQ(lUV->GetName(), "");
    // Without an owner no container would dispose of it.
    lUV->Destroy();

    // A plain element has no data type; its arrays are made when first asked for.
    EkzLayerElementNormal lPlain;
    EXPECT_TRUE(lPlain.GetDataType() == EkzLayerElementUndefinedDT);
    EXPECT_EQ(lPlain.MemorySize(), 0);
    // Clear succeeds even though neither array has been made yet.
    EXPECT_TRUE(lPlain.Clear());
    EXPECT_EQ(lPlain.GetDirectArray().Add(EkzVector4(1, 2, 3, 1)), 0);
    EXPECT_EQ(lPlain.GetDirectArray().GetValueType(), eEkzDouble4);
    // One item of four doubles, 4 * 8 bytes; the index array adds nothing.
    EXPECT_EQ(lPlain.MemorySize(), 32);
}

TEST_F(EkzLayerElementTest, TextureAlphaIsKeptWithinZeroAndOne)
{
    EkzLayerElementTexture* lTexture = EkzLayerElementTexture::Create(mMesh, "");
    // Pairs of input and expected value: above the range, below it, inside it and on both bounds.
    // The numbers are exactly representable, so they can be compared without a tolerance.
    const double lCases[][2] = {{2.5, 1.0}, {-1.0, 0.0}, {0.25, 0.25}, {1.0, 1.0}, {0.0, 0.0}};
    for (const auto& lCase : lCases)
    {
        lTexture->SetAlpha(lCase[0]);
        EXPECT_EQ(lTexture->GetAlpha(), lCase[1]) << lCase[0];
    }
    lTexture->SetBlendMode(EkzLayerElementTexture::eOverlay);
    EXPECT_EQ(lTexture->GetBlendMode(), EkzLayerElementTexture::eOverlay);
}

// Both classes ignore a change of reference mode silently, so a caller learns of it only by asking
// for the mode afterwards. The hole element shows that this is special to the two classes.
TEST_F(EkzLayerElementTest, SmoothingAndCreaseStayDirect)
{
    EkzLayerElementSmoothing* lSmoothing = EkzLayerElementSmoothing::Create(mMesh, "");
    EkzLayerElementCrease* lCrease = EkzLayerElementCrease::Create(mMesh, "");
    lSmoothing->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lCrease->SetReferenceMode(EkzLayerElement::eIndex);
    EXPECT_EQ(lSmoothing->GetReferenceMode(), EkzLayerElement::eDirect);
    EXPECT_EQ(lCrease->GetReferenceMode(), EkzLayerElement::eDirect);
    // Other elements take the mode.
    EkzLayerElementHole* lHole = EkzLayerElementHole::Create(mMesh, "");
    lHole->SetReferenceMode(EkzLayerElement::eIndex);
    EXPECT_EQ(lHole->GetReferenceMode(), EkzLayerElement::eIndex);
}

TEST_F(EkzLayerElementTest, MemorySizeCountsItemsOfBothArrays)
{
    EkzLayerElementNormal* lNormal = EkzLayerElementNormal::Create(mMesh, "");
    for (int i = 0; i < 4; ++i)
        lNormal->GetDirectArray().Add(EkzVector4(i, 0, 0, 1));
    // Four normals of 32 bytes each; the single int index added next brings the sum to 132.
    EXPECT_EQ(lNormal->MemorySize(), 128);
    lNormal->GetIndexArray().Add(3);
    EXPECT_EQ(lNormal->MemorySize(), 132);

    EkzLayerElementTexture* lTexture = EkzLayerElementTexture::Create(mMesh, "");
    // A texture element counts 12 bytes beyond its arrays even when they are empty. The 8 in the
    // sum below is one pointer item, so the expectation presumes 64-bit pointers.
    EXPECT_EQ(lTexture->MemorySize(), 12);
    lTexture->GetDirectArray().Add(nullptr);
    lTexture->GetIndexArray().Add(0);
    EXPECT_EQ(lTexture->MemorySize(), 8 + 4 + 12);
}

// ---------------------------------------------------------------------------------------------
// Owners and holders.

TEST_F(EkzLayerElementTest, OwnerListsTheElementUntilItMovesOrIsDestroyed)
{
    EkzLayerContainer* lOther = static_cast<EkzLayerContainer*>(
        mManager->CreateNewObjectFromClassId(EkzLayerContainer::ClassId, "other"));
    EkzLayerElementNormal* lNormal = EkzLayerElementNormal::Create(mMesh, "");
    EkzLayerElementUV* lUV = EkzLayerElementUV::Create(mMesh, "");
    EXPECT_EQ(Listed(mMesh), 2);

    // Changing the owner moves the element between the lists: the mesh goes from 2 to 1 and the
    // other container from 0 to 1. If both listed it, both would dispose of it.
    lNormal->SetOwner(lOther, 0);
    EXPECT_EQ(lNormal->GetOwner(), lOther);
    EXPECT_EQ(Listed(mMesh), 1);
    EXPECT_EQ(Listed(lOther), 1);

    // A null owner only takes the element off the list and does not free it, so the test has to
    // destroy it itself.
    lNormal->SetOwner(nullptr, 0);
    EXPECT_EQ(Listed(lOther), 0);
    lNormal->Destroy();

    // Destroying an element that is still owned must take it off the owner's list, or the mesh
    // would later dispose of it a second time.
    lUV->Destroy();
    EXPECT_EQ(Listed(mMesh), 0);
    // A null element is refused with -1 and removing null does nothing; neither disturbs the list.
    EXPECT_EQ(mMesh->AddToLayerElementsList(nullptr), -1);
    mMesh->RemoveFromLayerElementsList(nullptr);
}

TEST_F(EkzLayerElementTest, DestroyFreesOnlyWhenTheLastHolderLetsGo)
{
    // Two layers took the texture element.
    EkzLayerElementTexture* lTexture = EkzLayerElementTexture::Create(mMesh, "shared");
    lTexture->IncRefCount();
    lTexture->IncRefCount();
    // Destroy gives up one hold. At a count of 2 it only lowers the count to 1 and detaches the
    // element from its owner; the second call, at 1, frees it, and lTexture must not be used after
    // that.
    lTexture->Destroy();
    EXPECT_EQ(lTexture->GetRefCount(), 1);
    EXPECT_STREQ(lTexture->GetName(), "shared");
    // No owner lists it any longer, and it no longer points at one.
    EXPECT_EQ(Listed(mMesh), 0);
    EXPECT_EQ(lTexture->GetOwner(), nullptr);
    lTexture->Destroy();
    // Freed: the sanitizer build would report a leak or a second free here.
}

// Starts without a manager or mesh, so that each test decides what exists when it takes its base
// count.
class EkzLayerElementBlocksTest : public AllLiveBlocks
{
};

TEST_F(EkzLayerElementBlocksTest, ContainerDisposesOfTheElementsItStillLists)
{
    EkzManager* lManager = EkzManager::Create();
    EkzLayerContainer* lContainer = static_cast<EkzLayerContainer*>(
        lManager->CreateNewObjectFromClassId(EkzLayerContainer::ClassId, "container"));
    // The class queries the material view makes keep a process-wide cache: fill it first.
    lContainer->RootProperty.GetDstObjectCount(EkzCriteria::ObjectType(EkzNode::ClassId));
    lContainer->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzSurfaceMaterial::ClassId));
    // Taken after the two queries: cache blocks that first appeared later would remain in the
    // count and make the comparison with lBefore fail at the end.
    const int lBefore = Live();
    EkzLayerElementNormal* lNormal = EkzLayerElementNormal::Create(lContainer, "");
    lNormal->GetDirectArray().Add(EkzVector4(0, 0, 1, 1));
    EkzLayerElementMaterial::Create(lContainer, "");
    EkzLayerElementTexture* lShared = EkzLayerElementTexture::Create(lContainer, "");
    // Two holds without any layer. The normal and material elements have none, so only the
    // container's list leads to them.
    lShared->IncRefCount();
    lShared->IncRefCount();
    EXPECT_GT(Live(), lBefore);

    // The container has no layers at all; the call still works through the listed elements, frees
    // the two that nobody holds and takes the shared one from 2 to 1.
    lContainer->ClearLayers();
    // The shared texture keeps one holder: it survives, cleared and without an owner.
    EXPECT_EQ(lShared->GetRefCount(), 1);
    EXPECT_EQ(lShared->GetOwner(), nullptr);
    // Gives up the last hold; only now can the count return to its base value.
    lShared->Destroy();
    EXPECT_EQ(Live(), lBefore);

    // Destroying a container disposes of what it lists as well.
    EkzLayerElementUV::Create(lContainer, "")->GetDirectArray().Add(EkzVector2(1, 0));
    const int lWithUV = Live();
    lContainer->Destroy();
    // The container's own blocks go as well, so only a decrease can be expected and not an exact
    // number.
    EXPECT_LT(Live(), lWithUV);
    lManager->Destroy();
}

// An element made with new (a script's subclass, say) is freed by the layer that holds it
// through the same hooks as one from Create.
TEST_F(EkzLayerElementBlocksTest, LayerDisposesOfAnElementMadeWithNew)
{
    EkzManager* lManager = EkzManager::Create();
    EkzLayerContainer* lContainer = static_cast<EkzLayerContainer*>(
        lManager->CreateNewObjectFromClassId(EkzLayerContainer::ClassId, "container"));
    EkzLayer* lLayer = lContainer->GetLayer(lContainer->CreateLayer());
    ASSERT_NE(lLayer, nullptr);
    const int lBefore = Live();
    EkzLayerElementNormal* lNormal = new EkzLayerElementNormal;
    // Exactly one more block shows that the class's own new goes through the counted hooks and
    // that the arrays are not made yet.
    EXPECT_EQ(Live(), lBefore + 1);
    lNormal->GetDirectArray().Add(EkzVector4(0, 0, 1, 1));
    // The layer's hold is what leads to this element when the layers are cleared; the test never
    // destroys it itself.
    lLayer->SetNormals(lNormal);
    lContainer->ClearLayers();
    // The layer was created before the base count was taken and goes too, so the count may end
    // below lBefore.
    EXPECT_LE(Live(), lBefore);
    lContainer->Destroy();
    lManager->Destroy();
}

// ---------------------------------------------------------------------------------------------
// Assignment and comparison.

TEST_F(EkzLayerElementTest, AssignmentCopiesWhatTheReferenceModeUses)
{
    // The source has one direct and three index items. Each destination has two and one, so the
    // counts tell for each array whether it was replaced or kept.
    EkzLayerElementNormal* lFrom = EkzLayerElementNormal::Create(mMesh, "from");
    lFrom->GetDirectArray().Add(EkzVector4(1, 0, 0, 1));
    FillInts(lFrom->GetIndexArray(), {0, 0, 0});
    lFrom->SetMappingMode(EkzLayerElement::eByControlPoint);

    // The expected counts follow the mode: eDirect replaces the direct array (2 becomes 1) and
    // leaves the index array at 1, eIndex keeps the 2 direct items and takes the 3 indices, and
    // eIndexToDirect replaces both.
    struct Row
    {
        EkzLayerElement::EReferenceMode mMode;
        int mDirectCount;
        int mIndexCount;
    };
    // The destination starts with two direct items and one index item of its own.
    const Row lRows[] = {{EkzLayerElement::eDirect, 1, 1},
                         {EkzLayerElement::eIndex, 2, 3},
                         {EkzLayerElement::eIndexToDirect, 1, 3}};
    for (const Row& lRow : lRows)
    {
        EkzLayerElementNormal* lTo = EkzLayerElementNormal::Create(mMesh, "to");
        lTo->GetDirectArray().Add(EkzVector4(0, 1, 0, 1));
        lTo->GetDirectArray().Add(EkzVector4(0, 0, 1, 1));
        lTo->GetIndexArray().Add(7);
        lFrom->SetReferenceMode(lRow.mMode);
        *lTo = *lFrom;
        EXPECT_EQ(lTo->GetDirectArray().GetCount(), lRow.mDirectCount) << lRow.mMode;
        EXPECT_EQ(lTo->GetIndexArray().GetCount(), lRow.mIndexCount) << lRow.mMode;
        EXPECT_EQ(lTo->GetMappingMode(), EkzLayerElement::eByControlPoint);
        EXPECT_EQ(lTo->GetReferenceMode(), lRow.mMode);
        // Assignment takes over the modes but not the name.
        EXPECT_STREQ(lTo->GetName(), "to");
        if (lRow.mMode == EkzLayerElement::eIndex)
        {
            // The direct array was not touched, so its second item is still the destination's own
            // (0, 0, 1, 1).
            EXPECT_EQ(lTo->GetDirectArray().GetAt(1)[2], 1.0);
        }
        else
            EXPECT_EQ(lTo->GetDirectArray().GetAt(0)[0], 1.0);
        lTo->Destroy();
    }
}

TEST_F(EkzLayerElementTest, EqualityComparesUsedArraysAndTheElementPart)
{
    EkzLayerElementUV* lA = EkzLayerElementUV::Create(mMesh, "uv");
    EkzLayerElementUV* lB = EkzLayerElementUV::Create(mMesh, "uv");
    EXPECT_TRUE(*lA == *lB);
    lA->GetDirectArray().Add(EkzVector2(0.5, 0.5));
    EXPECT_FALSE(*lA == *lB);
    lB->GetDirectArray().Add(EkzVector2(0.5, 0.5));
    EXPECT_TRUE(*lA == *lB);

    // With eIndex only the index arrays count.
    lA->GetDirectArray().Add(EkzVector2(1, 1));
    // lA now has two UVs and lB only one; with eIndex on both sides that difference no longer
    // matters.
    lA->SetReferenceMode(EkzLayerElement::eIndex);
    lB->SetReferenceMode(EkzLayerElement::eIndex);
    EXPECT_TRUE(*lA == *lB);
    lB->GetIndexArray().Add(0);
    EXPECT_FALSE(*lA == *lB);
    lA->GetIndexArray().Add(0);
    EXPECT_TRUE(*lA == *lB);

    // The name takes part in the comparison although assignment does not copy it, so an element
    // can compare unequal to the one it was just assigned from. The mapping mode counts as well.
    lB->SetName("other");
    EXPECT_FALSE(*lA == *lB);
    lB->SetName("uv");
    lB->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    EXPECT_FALSE(*lA == *lB);
    // Put back so that the lock is the only thing that can make the two unequal below.
    lB->SetMappingMode(EkzLayerElement::eNone);

    // An array that cannot be read-locked makes the elements unequal, and stays as it was.
    void* lView = lB->GetIndexArray().GetLocked(EkzLayerElementArray::eReadWriteLock);
    ASSERT_NE(lView, nullptr);
    EXPECT_FALSE(*lA == *lB);
    // A lock taken on this array for the comparison must be given back when the other array cannot
    // be locked; a leftover one would block later writers.
    EXPECT_EQ(lA->GetIndexArray().GetReadLockCount(), 0);
    lB->GetIndexArray().Release(&lView);
    EXPECT_TRUE(*lA == *lB);
}

// ---------------------------------------------------------------------------------------------
// Remapping by polygon to by polygon vertex.

TEST_F(EkzLayerElementTest, RemapRefusesWhatItCannotDo)
{
    // A surface is a layer container too, so it can own the element, but it has no polygons to
    // remap over.
    EkzNurbsSurface* lSurface =
        static_cast<EkzNurbsSurface*>(mManager->CreateNewObjectFromClassId(EkzNurbsSurface::ClassId, "s"));
    // Mappings are kept as plain ints so that the rows can carry 6 and 7, which lie outside the
    // enumeration.
    struct Row
    {
        const char* mCase;
        EkzLayerContainer* mOwner;
        EkzLayerElement::EReferenceMode mReference;
        int mMapping;
        int mNewMapping;
        int mResult;
    };
    const int lByPolygon = EkzLayerElement::eByPolygon;
    const int lByVertex = EkzLayerElement::eByPolygonVertex;
    // A result of 1 does not mean the array was rewritten: the rows already mapped so, or using a
    // mapping outside the enumeration, give 1 with nothing changed. The unsupported combinations
    // here give -1, and a missing or unsuitable owner gives 0.
    const Row lRows[] = {
        {"direct element", mMesh, EkzLayerElement::eDirect, lByPolygon, lByVertex, -1},
        {"already mapped so", mMesh, EkzLayerElement::eIndexToDirect, lByVertex, lByVertex, 1},
        {"from by control point", mMesh, EkzLayerElement::eIndexToDirect, EkzLayerElement::eByControlPoint,
         lByVertex, -1},
        {"from a mapping outside the enumeration", mMesh, EkzLayerElement::eIndex, 6, lByVertex, 1},
        {"owner not a mesh", lSurface, EkzLayerElement::eIndexToDirect, lByPolygon, lByVertex, 0},
        {"no owner", nullptr, EkzLayerElement::eIndexToDirect, lByPolygon, lByVertex, 0},
        {"to by edge", mMesh, EkzLayerElement::eIndexToDirect, lByPolygon, EkzLayerElement::eByEdge, -1},
        {"to a mapping outside the enumeration", mMesh, EkzLayerElement::eIndex, lByPolygon, 7, 1},
    };
    for (const Row& lRow : lRows)
    {
        EkzLayerElementMaterial* lElement = EkzLayerElementMaterial::Create(lRow.mOwner, "");
        lElement->SetReferenceMode(lRow.mReference);
        lElement->SetMappingMode(static_cast<EkzLayerElement::EMappingMode>(lRow.mMapping));
        FillInts(lElement->GetIndexArray(), {5, 7});
        EXPECT_EQ(lElement->RemapIndexTo(static_cast<EkzLayerElement::EMappingMode>(lRow.mNewMapping)),
                  lRow.mResult)
            << lRow.mCase;
        // Whatever the result, each row expects the mapping and the indices exactly as they were
        // set.
        EXPECT_EQ(lElement->GetMappingMode(), lRow.mMapping) << lRow.mCase;
        EXPECT_EQ(Ints(lElement->GetIndexArray()), (std::vector<int>{5, 7})) << lRow.mCase;
        // The row without an owner has no container to dispose of its element, so each round
        // destroys its own.
        lElement->Destroy();
    }
    EkzLayerElementMaterial* lElement = EkzLayerElementMaterial::Create(mMesh, "");
    lElement->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lElement->SetMappingMode(EkzLayerElement::eByPolygon);
    // The free function accepts a null element or a null array, answers 0 and leaves the mapping
    // as it was.
    EXPECT_EQ(RemapIndexArrayTo(nullptr, EkzLayerElement::eByPolygonVertex, &lElement->GetIndexArray()), 0);
    EXPECT_EQ(RemapIndexArrayTo(lElement, EkzLayerElement::eByPolygonVertex, nullptr), 0);
    EXPECT_EQ(lElement->GetMappingMode(), EkzLayerElement::eByPolygon);
}

// Each polygon's index is repeated once for each of its vertices: with a triangle and a quad, 5, 7
// would become 5, 5, 5, 7, 7, 7, 7. The mesh here has no polygons, so both items disappear and the
// result is still 1.
TEST_F(EkzLayerElementTest, RemapOnAMeshRepeatsEachPolygonsItemPerVertex)
{
    EkzLayerElementMaterial* lElement = EkzLayerElementMaterial::Create(mMesh, "");
    lElement->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lElement->SetMappingMode(EkzLayerElement::eByPolygon);
    FillInts(lElement->GetIndexArray(), {5, 7});
    // The mesh has no polygon yet: no item has a polygon to be repeated for.
    ASSERT_EQ(mMesh->GetPolygonCount(), 0);
    EXPECT_EQ(lElement->RemapIndexTo(EkzLayerElement::eByPolygonVertex), 1);
    EXPECT_EQ(lElement->GetMappingMode(), EkzLayerElement::eByPolygonVertex);
    EXPECT_EQ(lElement->GetIndexArray().GetCount(), 0);
    EXPECT_EQ(lElement->GetDirectArray().GetCount(), 0);

    // An index array that is locked elsewhere is left alone.
    lElement->SetMappingMode(EkzLayerElement::eByPolygon);
    FillInts(lElement->GetIndexArray(), {1});
    // A single read lock held elsewhere is enough to stop the rewrite. The mapping must then stay
    // eByPolygon too, since the indices would otherwise be read with the wrong meaning.
    ASSERT_GT(lElement->GetIndexArray().ReadLock(), 0);
    EXPECT_EQ(lElement->RemapIndexTo(EkzLayerElement::eByPolygonVertex), 0);
    lElement->GetIndexArray().ReadUnlock();
    EXPECT_EQ(lElement->GetMappingMode(), EkzLayerElement::eByPolygon);
    EXPECT_EQ(Ints(lElement->GetIndexArray()), (std::vector<int>{1}));
}

// ---------------------------------------------------------------------------------------------
// The material view.

TEST_F(EkzLayerElementTest, MaterialViewShowsAndReordersTheNodesMaterials)
{
    EkzSurfaceMaterial* lA = Material("A");
    EkzSurfaceMaterial* lB = Material("B");
    EkzSurfaceMaterial* lC = Material("C");
    EkzNode* lNode = NodeWithMaterials({lA, lB, lC});
    // Nothing is added to this element: its direct array shows the materials of the node that uses
    // its mesh.
    EkzLayerElementMaterial* lElement = EkzLayerElementMaterial::Create(mMesh, "");

    void* lView = lElement->GetDirectArray().GetLocked(EkzLayerElementArray::eReadWriteLock);
    ASSERT_NE(lView, nullptr);
    // The locked view is a plain array of material pointers. The new order is checked on the node
    // only after Release has ended the access.
    EkzSurfaceMaterial** lItems = static_cast<EkzSurfaceMaterial**>(lView);
    EXPECT_EQ(lItems[0], lA);
    EXPECT_EQ(lItems[1], lB);
    EXPECT_EQ(lItems[2], lC);
    lItems[0] = lC;
    lItems[2] = lA;
    lElement->GetDirectArray().Release(&lView);
    EXPECT_EQ(Materials(lNode), (std::vector<EkzSurfaceMaterial*>{lC, lB, lA}));

    // Materials left out of the array stay, after the others; a repeated one is connected once.
    lView = lElement->GetDirectArray().GetLocked(EkzLayerElementArray::eReadWriteLock);
    ASSERT_NE(lView, nullptr);
    lItems = static_cast<EkzSurfaceMaterial**>(lView);
    // The node has C, B, A at this point. The view now names only B, which goes first once; C and
    // A keep their order behind it.
    lItems[0] = lItems[1] = lItems[2] = lB;
    lElement->GetDirectArray().Release(&lView);
    EXPECT_EQ(Materials(lNode), (std::vector<EkzSurfaceMaterial*>{lB, lC, lA}));

    // A new material written into the view joins the node.
    EkzSurfaceMaterial* lD = Material("D");
    // D was not connected before. It takes slot 1, and C, which stood there, moves behind it and
    // is not disconnected.
    lElement->GetDirectArray().SetAt(1, lD);
    EXPECT_EQ(Materials(lNode), (std::vector<EkzSurfaceMaterial*>{lB, lD, lC, lA}));
}

TEST_F(EkzLayerElementTest, MaterialViewFollowsTheInstanceAndKeepsPlainValuesWithoutANode)
{
    EkzSurfaceMaterial* lA = Material("A");
    EkzSurfaceMaterial* lB = Material("B");
    EkzNode* lFirst = NodeWithMaterials({lA});
    EkzNode* lSecond = NodeWithMaterials({lB});
    (void)lFirst;
    (void)lSecond;

    EkzLayerElementMaterial* lElement = EkzLayerElementMaterial::Create(mMesh, "");
    // The mesh is used by two nodes, and the instance number picks which one the array mirrors: 1
    // is the second node, so B is the only item.
    lElement->SetInstance(1);
    EXPECT_EQ(lElement->GetDirectArray().GetCount(), 1);
    EXPECT_EQ(lElement->GetDirectArray().GetAt(0), lB);

    // Without a node the items are plain values; nothing is connected anywhere.
    EkzLayerElementMaterial* lLoose = EkzLayerElementMaterial::Create(nullptr, "");
    // The same material is added twice and both items stay, unlike in an array backed by a node,
    // where a repeated material is connected once.
    lLoose->GetDirectArray().Add(lA);
    lLoose->GetDirectArray().Add(lA);
    EXPECT_EQ(lLoose->GetDirectArray().GetCount(), 2);
    // The single destination is the first node; adding A to the loose element has connected
    // nothing.
    EXPECT_EQ(lA->RootProperty.GetDstObjectCount(), 1);
    lLoose->Destroy();
}

// ---------------------------------------------------------------------------------------------
// Content records.

TEST_F(EkzLayerElementTest, RecordLayoutIsCountsItemsModesAndName)
{
    EkzLayerElementUV* lUV = EkzLayerElementUV::Create(mMesh, "map");
    lUV->GetDirectArray().Add(EkzVector2(0.25, 0.75));
    lUV->GetIndexArray().Add(0);
    lUV->GetIndexArray().Add(0);
    lUV->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lUV->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    ElementTestStream lStream;
    ASSERT_TRUE(lUV->ContentWriteTo(lStream));

    // The expected bytes are put together by hand, so a change of layout fails here even if writer
    // and reader change together. Before the name come 4 + 16 bytes for the direct count and one
    // UV, 4 + 8 for two indices and 4 + 4 for the modes.
    ElementTestStream lExpected;
    lExpected.PutInt(1);
    const double lUVValues[2] = {0.25, 0.75};
    lExpected.PutBytes(lUVValues, sizeof(lUVValues));
    lExpected.PutInt(2);
    lExpected.PutInt(0);
    lExpected.PutInt(0);
    lExpected.PutInt(EkzLayerElement::eByPolygonVertex);
    lExpected.PutInt(EkzLayerElement::eIndexToDirect);
    lExpected.PutText("map");
    EXPECT_EQ(lStream.Bytes(), lExpected.Bytes());
}

TEST_F(EkzLayerElementTest, RecordsRoundTripOnSeekableAndPlainStreams)
{
    // The reader can learn the remaining size from a seekable stream but not from the other kind,
    // so both paths are run.
    for (bool lSeekable : {true, false})
    {
        SCOPED_TRACE(lSeekable ? "seekable" : "not seekable");
        EkzLayerElementVertexColor* lColors = EkzLayerElementVertexColor::Create(mMesh, "colors");
        lColors->GetDirectArray().Add(EkzColor(1, 0, 0, 1));
        lColors->GetDirectArray().Add(EkzColor(0, 0.5, 0, 0.25));
        FillInts(lColors->GetIndexArray(), {1, 0, 1});
        lColors->SetMappingMode(EkzLayerElement::eByPolygonVertex);
        lColors->SetReferenceMode(EkzLayerElement::eIndexToDirect);
        EkzLayerElementCrease* lCrease = EkzLayerElementCrease::Create(mMesh, "crease");
        lCrease->GetDirectArray().Add(0.5);
        lCrease->SetMappingMode(EkzLayerElement::eByEdge);
        EkzLayerElementHole* lHole = EkzLayerElementHole::Create(mMesh, "");
        lHole->GetDirectArray().Add(true);
        lHole->GetDirectArray().Add(false);

        ElementTestStream lStream(lSeekable);
        // Three records stand back to back with nothing between them, so a reader that takes a
        // byte too many or too few spoils the next one.
        ASSERT_TRUE(lColors->ContentWriteTo(lStream));
        ASSERT_TRUE(lCrease->ContentWriteTo(lStream));
        ASSERT_TRUE(lHole->ContentWriteTo(lStream));
        lStream.Rewind();

        EkzLayerElementVertexColor* lColorsBack = EkzLayerElementVertexColor::Create(mMesh, "");
        EkzLayerElementCrease* lCreaseBack = EkzLayerElementCrease::Create(mMesh, "");
        EkzLayerElementHole* lHoleBack = EkzLayerElementHole::Create(mMesh, "kept");
        ASSERT_TRUE(lColorsBack->ContentReadFrom(lStream));
        ASSERT_TRUE(lCreaseBack->ContentReadFrom(lStream));
        ASSERT_TRUE(lHoleBack->ContentReadFrom(lStream));
        EXPECT_EQ(lStream.Position(), lStream.Size());

        // Equality includes the name, so this also shows that colors replaced the empty name of
        // the new element.
        EXPECT_TRUE(*lColorsBack == *lColors);
        EXPECT_EQ(lColorsBack->GetDirectArray().GetAt(1).mAlpha, 0.25);
        EXPECT_TRUE(*lCreaseBack == *lCrease);
        EXPECT_EQ(lCreaseBack->GetDirectArray().GetAt(0), 0.5);
        // A name of length 0 keeps the element's own.
        EXPECT_STREQ(lHoleBack->GetName(), "kept");
        // Checks item by item that both bool values survive, not only the number of items.
        EXPECT_EQ(Items(lHoleBack->GetDirectArray()), (std::vector<bool>{true, false}));
        // Nothing was stored for an empty index array.
        EXPECT_TRUE(lHoleBack->GetIndexArray().IsEqual(lHole->GetIndexArray()));

        for (EkzLayerElement* lElement :
             std::vector<EkzLayerElement*>{lColors, lCrease, lHole, lColorsBack, lCreaseBack, lHoleBack})
            lElement->Destroy();
    }
}

// Tries each length from 0 up to one byte short of the whole record, so the end falls inside each
// count, item, mode and the name in turn. A read must report failure for all of them.
TEST_F(EkzLayerElementTest, ShortRecordsAreRefusedAtEveryCut)
{
    EkzLayerElementNormal* lNormal = EkzLayerElementNormal::Create(mMesh, "normals");
    lNormal->GetDirectArray().Add(EkzVector4(0, 0, 1, 1));
    lNormal->GetIndexArray().Add(0);
    ElementTestStream lWhole;
    ASSERT_TRUE(lNormal->ContentWriteTo(lWhole));
    for (bool lSeekable : {true, false})
        for (size_t lCut = 0; lCut < lWhole.Size(); ++lCut)
        {
            ElementTestStream lStream(lSeekable);
            lStream.PutBytes(lWhole.Bytes().data(), lCut);
            lStream.Rewind();
            EkzLayerElementNormal* lBack = EkzLayerElementNormal::Create(mMesh, "");
            EXPECT_FALSE(lBack->ContentReadFrom(lStream)) << "cut at " << lCut;
            lBack->Destroy();
        }
}

TEST_F(EkzLayerElementTest, BadCountsAndModesAreRefused)
{
    // Records are given as raw ints so that they can hold values the writer would not produce.
    struct Row
    {
        const char* mCase;
        std::vector<int32_t> mInts;
    };
    // Each record: direct count, items, index count, items, mapping, reference, name length.
    const Row lRows[] = {
        {"direct count past the stream", {1000000, 0, 0, 0, 0}},
        {"index count past the stream", {0, 1000, 7}},
        {"name past the stream", {0, 0, 0, 0, 64}},
        {"mapping outside its enumeration", {0, 0, 6, 0, 0}},
        {"reference outside its enumeration", {0, 0, 0, 3, 0}},
        {"negative mapping", {0, 0, -1, 0, 0}},
    };
    for (bool lSeekable : {true, false})
        for (const Row& lRow : lRows)
        {
            ElementTestStream lStream(lSeekable);
            for (int32_t lInt : lRow.mInts)
                lStream.PutInt(lInt);
            lStream.Rewind();
            EkzLayerElementSmoothing* lElement = EkzLayerElementSmoothing::Create(mMesh, "name");
            EXPECT_FALSE(lElement->ContentReadFrom(lStream)) << lRow.mCase;
            // The mode and the name must still be the element's own after a refusal, so a caller
            // does not see half of a bad record.
            EXPECT_EQ(lElement->GetMappingMode(), EkzLayerElement::eNone) << lRow.mCase;
            EXPECT_STREQ(lElement->GetName(), "name") << lRow.mCase;
            lElement->Destroy();
        }

    // Negative counts read as empty arrays.
    ElementTestStream lStream;
    // No item bytes follow a negative count, so the ints after -5 and -1 are read directly as
    // mapping, reference and name length.
    for (int32_t lInt : {-5, -1, int32_t(EkzLayerElement::eAllSame), 0, 0})
        lStream.PutInt(lInt);
    lStream.Rewind();
    EkzLayerElementSmoothing* lElement = EkzLayerElementSmoothing::Create(mMesh, "");
    // An item from before the read, to show that an empty array in the record replaces the content
    // and does not leave it standing.
    lElement->GetDirectArray().Add(4);
    EXPECT_TRUE(lElement->ContentReadFrom(lStream));
    EXPECT_EQ(lElement->GetDirectArray().GetCount(), 0);
    EXPECT_EQ(lElement->GetMappingMode(), EkzLayerElement::eAllSame);
}

namespace
{
// The largest single block asked of the allocation hooks.
size_t& Largest()
{
    static size_t sLargest = 0;
    return sLargest;
}
void* WatchMalloc(size_t pSize)
{
    if (pSize > Largest())
        Largest() = pSize;
    // malloc may return null for size 0, which a caller could take for a failure; asking for one
    // byte avoids that.
    return std::malloc(pSize ? pSize : 1);
}
void* WatchRealloc(void* pBlock, size_t pSize)
{
    // Counts the full new size and not the growth, so an array that is enlarged step by step shows
    // up with its largest block.
    if (pSize > Largest())
        Largest() = pSize;
    return std::realloc(pBlock, pSize ? pSize : 1);
}
} // namespace

TEST_F(EkzLayerElementTest, AHugeCountCostsNoMoreMemoryThanTheStreamHolds)
{
    for (bool lSeekable : {true, false})
    {
        ElementTestStream lStream(lSeekable);
        lStream.PutInt(60000000); // 60 million normals would take almost 2 GB
        // Two complete normals, 64 bytes, so reading can begin but falls far short of the promised
        // count.
        const double lSome[8] = {0, 0, 1, 1, 0, 1, 0, 1};
        lStream.PutBytes(lSome, sizeof(lSome));
        lStream.Rewind();
        EkzLayerElementNormal* lElement = EkzLayerElementNormal::Create(mMesh, "");
        // Reset after the element has been created and just before the hooks go in, so only the
        // blocks of the read are measured.
        Largest() = 0;
        EkzSetMallocHandler(WatchMalloc);
        EkzSetReallocHandler(WatchRealloc);
        const bool lRead = lElement->ContentReadFrom(lStream);
        // The default hooks come back before any expectation runs, so the outcome of the read
        // cannot leave the watching hooks in place for later code.
        RestoreDefaultAllocationHooks();
        EXPECT_FALSE(lRead);
        // A stream that tells its size is refused up front; one that does not costs a chunk.
        EXPECT_LE(Largest(), size_t(2) << 20) << (lSeekable ? "seekable" : "not seekable");
        lElement->Destroy();
    }
}

TEST_F(EkzLayerElementTest, SkippingConsumesExactlyOneRecord)
{
    EkzLayerElementTexture* lTexture = EkzLayerElementTexture::Create(mMesh, "skipped");
    lTexture->GetDirectArray().Add(Texture("t"));
    FillInts(lTexture->GetIndexArray(), {0, 0});
    EkzLayerElementSmoothing* lNext = EkzLayerElementSmoothing::Create(mMesh, "next");
    lNext->GetDirectArray().Add(3);
    for (bool lSeekable : {true, false})
    {
        ElementTestStream lStream(lSeekable);
        ASSERT_TRUE(lTexture->ContentWriteTo(lStream));
        ASSERT_TRUE(lNext->ContentWriteTo(lStream));
        const size_t lWhole = lStream.Size();
        lStream.Rewind();
        // A record stores item counts but not the item size, so the caller has to supply it: the
        // size of a pointer for textures and of an int for smoothing.
        EXPECT_TRUE(EkzLayerElement::ContentSkip(lStream, sizeof(void*)));
        EkzLayerElementSmoothing* lBack = EkzLayerElementSmoothing::Create(mMesh, "");
        EXPECT_TRUE(lBack->ContentReadFrom(lStream));
        // Reading the next record correctly proves that the skip ended exactly on its first byte.
        EXPECT_TRUE(*lBack == *lNext);
        lBack->Destroy();

        // A record cut short cannot be skipped.
        lStream.Truncate(lWhole - 10);
        lStream.Rewind();
        EXPECT_TRUE(EkzLayerElement::ContentSkip(lStream, sizeof(void*)));
        // The ten missing bytes belong to the end of the second record, so the first can still be
        // skipped and this one cannot.
        EXPECT_FALSE(EkzLayerElement::ContentSkip(lStream, sizeof(int)));
    }
}

// ---------------------------------------------------------------------------------------------
// Pointer items.

TEST_F(EkzLayerElementTest, TexturePointersComeBackWithinTheProcess)
{
    EkzTexture* lT1 = Texture("t1");
    EkzTexture* lT2 = Texture("t2");
    EkzLayerElementTexture* lElement = EkzLayerElementTexture::Create(mMesh, "textures");
    lElement->GetDirectArray().Add(lT1);
    // A null item among real ones has to come back as null in the same place, and must not be
    // taken for an unknown pointer.
    lElement->GetDirectArray().Add(nullptr);
    lElement->GetDirectArray().Add(lT2);
    ElementTestStream lStream;
    ASSERT_TRUE(lElement->ContentWriteTo(lStream));
    // The addresses themselves are not in the record.
    void* lRaw = lT1;
    EXPECT_EQ(std::search(lStream.Bytes().begin(), lStream.Bytes().end(), reinterpret_cast<char*>(&lRaw),
                          reinterpret_cast<char*>(&lRaw) + sizeof(lRaw)),
              lStream.Bytes().end());
    lStream.Rewind();
    EkzLayerElementTexture* lBack = EkzLayerElementTexture::Create(mMesh, "");
    ASSERT_TRUE(lBack->ContentReadFrom(lStream));
    EXPECT_EQ(Items(lBack->GetDirectArray()), (std::vector<EkzTexture*>{lT1, nullptr, lT2}));
    EXPECT_TRUE(*lBack == *lElement);
}

TEST_F(EkzLayerElementTest, PointerItemsTheWriterDidNotWriteAreRefused)
{
    EkzTexture* lTexture = Texture("t");
    EkzLayerElementTexture* lElement = EkzLayerElementTexture::Create(mMesh, "");
    lElement->GetDirectArray().Add(lTexture);
    ElementTestStream lWritten;
    ASSERT_TRUE(lElement->ContentWriteTo(lWritten));
    uint64_t lToken = 0;
    // The record starts with the 4-byte direct count, so the eight bytes of the first item begin
    // at offset 4.
    std::memcpy(&lToken, lWritten.Bytes().data() + 4, sizeof(lToken));

    struct Row
    {
        const char* mCase;
        uint64_t mItem;
    };
    // An item carries a key in its upper 32 bits and a slot in the lower 32. The rows replace the
    // whole item by the address, move on to a slot never given out, change only the key, or clear
    // only the slot.
    const Row lRows[] = {
        {"the raw address", static_cast<uint64_t>(reinterpret_cast<uintptr_t>(lTexture))},
        {"an entry never handed out", lToken + 1000},
        {"another process's key", lToken ^ (uint64_t(0x5A5A5A5A) << 32)},
        {"a slot of zero", lToken & ~uint64_t(0xFFFFFFFF)},
    };
    for (const Row& lRow : lRows)
    {
        ElementTestStream lStream;
        // The rest of the record is well formed: one direct item, no indices, mapping 0, a valid
        // reference mode and an empty name. A refusal can therefore come only from the item.
        lStream.PutInt(1);
        lStream.PutBytes(&lRow.mItem, sizeof(lRow.mItem));
        lStream.PutInt(0);
        lStream.PutInt(0);
        lStream.PutInt(EkzLayerElement::eIndexToDirect);
        lStream.PutInt(0);
        lStream.Rewind();
        EkzLayerElementTexture* lBack = EkzLayerElementTexture::Create(mMesh, "");
        EkzTexture* lMine = Texture("mine");
        // Content from before the read, to show that a refused record leaves the array alone.
        lBack->GetDirectArray().Add(lMine);
        EXPECT_FALSE(lBack->ContentReadFrom(lStream)) << lRow.mCase;
        // Refused before anything was stored.
        EXPECT_EQ(Items(lBack->GetDirectArray()), (std::vector<EkzTexture*>{lMine})) << lRow.mCase;
        lBack->Destroy();
    }

    // Once the process forgets what it wrote, the record can no longer be read back.
    EkzLayerElement::ReleaseContentPointers();
    lWritten.Rewind();
    EkzLayerElementTexture* lBack = EkzLayerElementTexture::Create(mMesh, "");
    // The texture is still alive and the bytes are unchanged, so the refusal comes only from the
    // forgotten entries. Records with pointer items are thus readable only until
    // ReleaseContentPointers is called.
    EXPECT_FALSE(lBack->ContentReadFrom(lWritten));
}

TEST_F(EkzLayerElementTest, MaterialRecordComesBackThroughTheNode)
{
    EkzSurfaceMaterial* lA = Material("A");
    EkzSurfaceMaterial* lB = Material("B");
    EkzNode* lNode = NodeWithMaterials({lA, lB});
    EkzLayerElementMaterial* lElement = EkzLayerElementMaterial::Create(mMesh, "materials");
    lElement->SetMappingMode(EkzLayerElement::eByPolygon);
    lElement->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    FillInts(lElement->GetIndexArray(), {1, 0, 1});
    ElementTestStream lStream;
    ASSERT_TRUE(lElement->ContentWriteTo(lStream));
    // The source element is gone before the read, so the materials can only come from the record
    // and the node.
    lElement->Destroy();

    lStream.Rewind();
    EkzLayerElementMaterial* lBack = EkzLayerElementMaterial::Create(mMesh, "");
    ASSERT_TRUE(lBack->ContentReadFrom(lStream));
    EXPECT_EQ(Items(lBack->GetDirectArray()), (std::vector<EkzSurfaceMaterial*>{lA, lB}));
    EXPECT_EQ(Ints(lBack->GetIndexArray()), (std::vector<int>{1, 0, 1}));
    EXPECT_STREQ(lBack->GetName(), "materials");
    // Storing the items goes through the array that mirrors the node, and must neither connect A
    // and B a second time nor change their order.
    EXPECT_EQ(Materials(lNode), (std::vector<EkzSurfaceMaterial*>{lA, lB}));
}

// Writing needs to read the array, which a read-write lock held elsewhere prevents. The call then
// reports failure, and it works again as soon as the lock is released.
TEST_F(EkzLayerElementTest, ARecordOfALockedArrayIsNotWritten)
{
    EkzLayerElementNormal* lNormal = EkzLayerElementNormal::Create(mMesh, "");
    lNormal->GetDirectArray().Add(EkzVector4(0, 1, 0, 1));
    void* lView = lNormal->GetDirectArray().GetLocked(EkzLayerElementArray::eReadWriteLock);
    ElementTestStream lStream;
    EXPECT_FALSE(lNormal->ContentWriteTo(lStream));
    lNormal->GetDirectArray().Release(&lView);
    EXPECT_TRUE(lNormal->ContentWriteTo(lStream));
}
