/*
 * Runs the material converter both ways on small scenes: texture layer elements of a mesh become
 * textures connected to material channels, and connected textures go back to layer elements. The
 * fixture's helpers build a node with a mesh and hang materials and texture elements on it; after
 * a conversion other helpers read back which material each polygon uses and which textures sit on
 * a channel or layer. The shared state is mNode: TexturedMesh replaces it, and Material and
 * PolygonMaterials work on whichever node was set last. A test therefore makes its mesh, or sets
 * mNode itself, before it asks for materials.
 */
#include "ekzsdk/utils/ekzmaterialconverter.h"

#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include "scene/scenetesthelpers.h"

#include <string>
#include <vector>

namespace
{
class EkzMaterialConverterTest : public SceneTest
{
protected:
    // A mesh of pPolygons triangles with one layer, on a new node of the scene.
    EkzMesh* TexturedMesh(const char* pNode, int pPolygons, int pLayers = 1)
    {
        // Replacing mNode is a side effect the other helpers rely on. A test that builds several
        // meshes must finish the materials of one before it makes the next.
        mNode = Node(pNode);
        EkzMesh* lMesh = MeshOn(mNode, {EkzVector4(0, 0, 0), EkzVector4(1, 0, 0), EkzVector4(0, 1, 0)});
        for (int j = 0; j < pPolygons; ++j)
        {
            // The polygons all reuse control points 0, 1 and 2. Their shape plays no part in these
            // tests; their number does, because by-polygon arrays hold one entry for each.
            lMesh->BeginPolygon();
            for (int v = 0; v < 3; ++v)
                lMesh->AddPolygon(v);
            lMesh->EndPolygon();
        }
        // Tops up instead of adding a fixed number, so pLayers is a minimum that also holds if
        // MeshOn has already made a layer.
        while (lMesh->GetLayerCount() < pLayers)
            lMesh->CreateLayer();
        return lMesh;
    }

    // Puts an index-to-direct texture element on an existing layer. The mapping mode follows from
    // the number of indices: {0, 1, 0, -1} gives by-polygon, while a single index or an empty list
    // gives all-same. An index of -1 means the polygon has no texture on that layer.
    EkzLayerElementTexture* Textures(EkzMesh* pMesh, int pLayer, EkzLayerElement::EType pType,
                                     std::vector<EkzTexture*> pDirect, std::vector<int> pIndices,
                                     EkzLayerElementTexture::EBlendMode pBlend = EkzLayerElementTexture::eNormal)
    {
        EkzLayerElementTexture* lElement = EkzLayerElementTexture::Create(pMesh, "");
        lElement->SetReferenceMode(EkzLayerElement::eIndexToDirect);
        lElement->SetMappingMode(pIndices.size() > 1 ? EkzLayerElement::eByPolygon : EkzLayerElement::eAllSame);
        lElement->SetBlendMode(pBlend);
        for (EkzTexture* lTexture : pDirect)
            lElement->GetDirectArray().Add(lTexture);
        for (int lIndex : pIndices)
            lElement->GetIndexArray().Add(lIndex);
        pMesh->GetLayer(pLayer)->SetTextures(pType, lElement);
        return lElement;
    }

    // Sets the material element of layer 0, with the mapping mode chosen as in Textures. The
    // direct array stays empty, because the indices refer to the material list of mNode: index 1
    // is the second material added to that node.
    EkzLayerElementMaterial* Materials(EkzMesh* pMesh, std::vector<int> pIndices)
    {
        EkzLayerElementMaterial* lElement = EkzLayerElementMaterial::Create(pMesh, "");
        lElement->SetReferenceMode(EkzLayerElement::eIndexToDirect);
        lElement->SetMappingMode(pIndices.size() > 1 ? EkzLayerElement::eByPolygon : EkzLayerElement::eAllSame);
        for (int lIndex : pIndices)
            lElement->GetIndexArray().Add(lIndex);
        pMesh->GetLayer(0)->SetMaterials(lElement);
        return lElement;
    }

    // The texture is only put in the scene. It has no link to a mesh or material until a test adds
    // it to an element or connects it to a channel.
    EkzTexture* Texture(const char* pName) { return InScene<EkzFileTexture>(pName); }

    // Makes a Phong material and adds it to mNode. On a fresh node the first call gives index 0
    // and the second index 1, so the order of calls has to match the indices handed to Materials.
    EkzSurfaceMaterial* Material(const char* pName)
    {
        EkzSurfaceMaterial* lMaterial = InScene<EkzSurfacePhong>(pName);
        mNode->AddMaterial(lMaterial);
        return lMaterial;
    }

    // The texture on the material's channel property, or null.
    static EkzTexture* ChannelTexture(EkzSurfaceMaterial* pMaterial, const char* pChannel = "DiffuseColor")
    {
        if (!pMaterial)
            return nullptr;
        EkzProperty lChannel = pMaterial->RootProperty.Find(pChannel);
        // Only source 0 is looked at, so a second texture on the same channel goes unnoticed. A
        // missing channel and a channel without a texture both give null; a test that must tell
        // them apart has to ask for the property itself.
        return lChannel.IsValid() ? static_cast<EkzTexture*>(
                                        lChannel.GetSrcObject(EkzCriteria::ObjectType(EkzTexture::ClassId), 0))
                                  : nullptr;
    }

    // The material of each polygon after the conversion.
    std::vector<EkzSurfaceMaterial*> PolygonMaterials(EkzMesh* pMesh)
    {
        std::vector<EkzSurfaceMaterial*> lMaterials;
        EkzLayerElementMaterial* lElement = pMesh->GetLayer(0)->GetMaterials();
        for (int j = 0; j < pMesh->GetPolygonCount(); ++j)
        {
            // An all-same element has one entry that stands for the whole mesh, so entry 0 is read
            // for each polygon. Handling both modes keeps the tests independent of the one the
            // converter leaves behind.
            const int lIndex = lElement->GetMappingMode() == EkzLayerElement::eAllSame
                                   ? lElement->GetIndexArray().GetAt(0)
                                   : lElement->GetIndexArray().GetAt(j);
            lMaterials.push_back(mNode->GetMaterial(lIndex));
        }
        return lMaterials;
    }

    // Copies the index array for comparison. A null element gives an empty vector, so an element
    // that was not created shows up as a failed comparison instead of a crash.
    static std::vector<int> Indices(EkzLayerElementTexture* pElement)
    {
        std::vector<int> lIndices;
        for (int i = 0; pElement && i < pElement->GetIndexArray().GetCount(); ++i)
            lIndices.push_back(pElement->GetIndexArray().GetAt(i));
        return lIndices;
    }

    static std::vector<EkzTexture*> Direct(EkzLayerElementTexture* pElement)
    {
        std::vector<EkzTexture*> lTextures;
        for (int i = 0; pElement && i < pElement->GetDirectArray().GetCount(); ++i)
            lTextures.push_back(pElement->GetDirectArray().GetAt(i));
        return lTextures;
    }

    // Lists the textures connected to a layered texture by source index, which is also the index
    // its blend modes go by. Null gives an empty list.
    static std::vector<EkzTexture*> Layers(EkzTexture* pTexture)
    {
        std::vector<EkzTexture*> lLayers;
        const EkzCriteria lTextures = EkzCriteria::ObjectType(EkzTexture::ClassId);
        for (int i = 0; pTexture && i < pTexture->RootProperty.GetSrcObjectCount(lTextures); ++i)
            lLayers.push_back(static_cast<EkzTexture*>(pTexture->RootProperty.GetSrcObject(lTextures, i)));
        return lLayers;
    }

    // The node made by the latest TexturedMesh call, or set by a test that uses a surface instead
    // of a mesh.
    EkzNode* mNode = nullptr;
};
} // namespace

TEST_F(EkzMaterialConverterTest, TwoDiffuseLayersGiveSharedLayeredTextures)
{
    EkzMesh* lMesh = TexturedMesh("Box", 4, 2);
    EkzTexture* lA = Texture("A");
    EkzTexture* lB = Texture("B");
    EkzTexture* lC = Texture("C");
    EkzSurfaceMaterial* lMaterial = Material("Red");
    Materials(lMesh, {0, 0, 0, 0});
    Textures(lMesh, 0, EkzLayerElement::eTextureDiffuse, {lA}, {0, 0, 0, 0});
    // The -1 leaves polygon 3 without a texture on layer 1. With A alone it needs no layered
    // texture, so its channel is expected to hold A directly.
    Textures(lMesh, 1, EkzLayerElement::eTextureDiffuse, {lB, lC}, {0, 1, 0, -1}, EkzLayerElementTexture::eAdd);

    EkzMaterialConverter lConverter(*mManager);
    EXPECT_TRUE(lConverter.ConnectTexturesToMaterials(*mScene));

    // Polygons 0 and 2 share (A, B); polygon 1 has (A, C); polygon 3 only A.
    const std::vector<EkzSurfaceMaterial*> lMaterials = PolygonMaterials(lMesh);
    // The entries are read by index below, so a wrong count has to end the test here.
    ASSERT_EQ(lMaterials.size(), 4u);
    EXPECT_EQ(lMaterials[0], lMaterials[2]);
    EkzTexture* lFirst = ChannelTexture(lMaterials[0]);
    EkzTexture* lSecond = ChannelTexture(lMaterials[1]);
    ASSERT_TRUE(lFirst && lFirst->Is<EkzLayeredTexture>());
    ASSERT_TRUE(lSecond && lSecond->Is<EkzLayeredTexture>());
    EXPECT_STREQ(lFirst->GetName(), "NewLayeredTexture0");
    EXPECT_STREQ(lSecond->GetName(), "NewLayeredTexture1");
    EXPECT_EQ(Layers(lFirst), (std::vector<EkzTexture*>{lA, lB}));
    EXPECT_EQ(Layers(lSecond), (std::vector<EkzTexture*>{lA, lC}));
    // Starts at a value other than the expected one, so a call that writes nothing is noticed.
    // Entry 1 is B, which came from layer 1, and that element's eAdd must arrive here as
    // eAdditive.
    EkzLayeredTexture::EBlendMode lMode = EkzLayeredTexture::eOverlay;
    EXPECT_TRUE(static_cast<EkzLayeredTexture*>(lFirst)->GetTextureBlendMode(1, lMode));
    EXPECT_EQ(lMode, EkzLayeredTexture::eAdditive);
    EXPECT_EQ(ChannelTexture(lMaterials[3]), lA);
    // Each configuration is a node material of its own, all named after the source material.
    EXPECT_EQ(mNode->GetMaterialCount(), 3);
    for (int i = 0; i < mNode->GetMaterialCount(); ++i)
        EXPECT_STREQ(mNode->GetMaterial(i)->GetName(), "Red");
    EXPECT_EQ(lMaterials[0]->GetScene(), mScene);
    // The texture elements are gone, and so is the source material.
    EXPECT_FALSE(lConverter.HasTextures(lMesh));
    // Just the three variants are counted; a surviving source would make it four. That is also why
    // lMaterial is not read again after the conversion.
    EXPECT_EQ(mScene->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzSurfaceMaterial::ClassId)), 3);
    (void)lMaterial;
}

// Numbers are used up per polygon, not per texture kept. Polygons 0, 1 and 2 all have (A, B) and
// polygon 3 has (A, C). The layered textures numbered 1 and 2 repeat number 0 and are dropped, so
// the two that remain are numbered 0 and 3, and the scene holds no others.
TEST_F(EkzMaterialConverterTest, NumbersOfDroppedLayeredTexturesAreSkipped)
{
    EkzMesh* lMesh = TexturedMesh("Box", 4, 2);
    EkzTexture* lA = Texture("A");
    EkzTexture* lB = Texture("B");
    EkzTexture* lC = Texture("C");
    Material("Red");
    Materials(lMesh, {0, 0, 0, 0});
    Textures(lMesh, 0, EkzLayerElement::eTextureDiffuse, {lA}, {0, 0, 0, 0});
    Textures(lMesh, 1, EkzLayerElement::eTextureDiffuse, {lB, lC}, {0, 0, 0, 1});
    EkzMaterialConverter lConverter(*mManager);
    EXPECT_TRUE(lConverter.ConnectTexturesToMaterials(*mScene));
    const std::vector<EkzSurfaceMaterial*> lMaterials = PolygonMaterials(lMesh);
    EXPECT_STREQ(ChannelTexture(lMaterials[0])->GetName(), "NewLayeredTexture0");
    EXPECT_STREQ(ChannelTexture(lMaterials[3])->GetName(), "NewLayeredTexture3");
    EXPECT_EQ(mScene->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzLayeredTexture::ClassId)), 2);
}

// Neither Material nor Materials is called, so the converter has to supply both a material and its
// element. The new Phong is named after the node, "Box" giving "BoxMat". All three polygons have
// the textures (A, B), so one material serves them all.
TEST_F(EkzMaterialConverterTest, TexturedMeshWithoutMaterialsEndsWithTheNodesMaterial)
{
    EkzMesh* lMesh = TexturedMesh("Box", 3, 2);
    EkzTexture* lA = Texture("A");
    EkzTexture* lB = Texture("B");
    Textures(lMesh, 0, EkzLayerElement::eTextureDiffuse, {lA}, {0, 0, 0});
    Textures(lMesh, 1, EkzLayerElement::eTextureDiffuse, {lB}, {0, 0, 0});
    EkzMaterialConverter lConverter(*mManager);
    EXPECT_TRUE(lConverter.ConnectTexturesToMaterials(*mScene));
    ASSERT_EQ(mNode->GetMaterialCount(), 1);
    EkzSurfaceMaterial* lMaterial = mNode->GetMaterial(0);
    EXPECT_STREQ(lMaterial->GetName(), "BoxMat");
    EXPECT_TRUE(lMaterial->Is<EkzSurfacePhong>());
    EXPECT_EQ(Layers(ChannelTexture(lMaterial)), (std::vector<EkzTexture*>{lA, lB}));
    for (EkzSurfaceMaterial* lUsed : PolygonMaterials(lMesh))
        EXPECT_EQ(lUsed, lMaterial);
}

TEST_F(EkzMaterialConverterTest, PolygonsSharingAnIndexKeepTheirOwnTextures)
{
    EkzMesh* lMesh = TexturedMesh("Box", 3);
    EkzTexture* lT1 = Texture("T1");
    EkzTexture* lT2 = Texture("T2");
    Material("Red");
    // Polygons 0 and 1 share material 0 but use T1 and T2, so that material has to split into two.
    // Polygon 2 has a texture index but no material, and gets none from the conversion.
    Materials(lMesh, {0, 0, -1});
    Textures(lMesh, 0, EkzLayerElement::eTextureDiffuse, {lT1, lT2}, {0, 1, 1});
    EkzMaterialConverter lConverter(*mManager);
    EXPECT_TRUE(lConverter.ConnectTexturesToMaterials(*mScene));
    EXPECT_EQ(mNode->GetMaterialCount(), 2);
    EkzLayerElementMaterial* lElement = lMesh->GetLayer(0)->GetMaterials();
    // The mesh has a single layer, so each channel holds the plain texture itself and can be
    // compared directly.
    EXPECT_EQ(ChannelTexture(mNode->GetMaterial(lElement->GetIndexArray().GetAt(0))), lT1);
    EXPECT_EQ(ChannelTexture(mNode->GetMaterial(lElement->GetIndexArray().GetAt(1))), lT2);
    // No material stays no material.
    EXPECT_EQ(lElement->GetIndexArray().GetAt(2), -1);
}

TEST_F(EkzMaterialConverterTest, ChecksRefuseWhatTheConversionCannotRead)
{
    EkzTexture* lA = Texture("A");
    struct Case
    {
        const char* mName;
        std::vector<int> mMaterialIndices;
        std::vector<int> mTextureIndices;
        bool mGood;
    };
    // Each case has two polygons, one material on the node and one texture in the direct array, so
    // 0 is the only index that refers to something. A texture index of -1 passes as no texture, an
    // index of 1 is one past the end in both lists, and a material index of -2 is refused.
    const Case kCases[] = {
        {"good", {0, 0}, {0, -1}, true},
        {"material past the node's", {0, 1}, {0, 0}, false},
        {"texture past the direct array", {0, 0}, {0, 1}, false},
        {"negative material index", {0, -2}, {0, 0}, false},
    };
    for (const Case& lCase : kCases)
    {
        // A new node each round keeps the material count at one. Added to a common node, the
        // materials would pile up and index 1 would become valid in the second case.
        EkzMesh* lMesh = TexturedMesh(lCase.mName, 2);
        Material("M");
        Materials(lMesh, lCase.mMaterialIndices);
        Textures(lMesh, 0, EkzLayerElement::eTextureDiffuse, {lA}, lCase.mTextureIndices);
        EkzMaterialConverter lConverter(*mManager);
        EXPECT_EQ(lConverter.HasGoodMappingModes(mNode, lMesh), lCase.mGood) << lCase.mName;
    }
    // A short by-polygon texture index array is lengthened with -1.
    EkzMesh* lMesh = TexturedMesh("short", 3);
    Material("M");
    Materials(lMesh, {0, 0, 0});
    EkzLayerElementTexture* lElement = Textures(lMesh, 0, EkzLayerElement::eTextureDiffuse, {lA}, {0, 0});
    EkzMaterialConverter lConverter(*mManager);
    // The check is not read-only. Three polygons with two indices would leave polygon 2 without an
    // entry, so the check itself appends the -1 and then accepts the element.
    EXPECT_TRUE(lConverter.HasGoodMappingModes(mNode, lMesh));
    EXPECT_EQ(Indices(lElement), (std::vector<int>{0, 0, -1}));
}

TEST_F(EkzMaterialConverterTest, AGeometryThatCannotBeConvertedGetsNoMaterial)
{
    mNode = Node("Surface");
    EkzNurbsSurface* lSurface = InScene<EkzNurbsSurface>("surface");
    mNode->SetNodeAttribute(lSurface);
    lSurface->CreateLayer();
    // The element is built by hand because the Textures helper takes a mesh. It is a valid
    // all-same element, so the refusal comes from the kind of geometry and not from the element's
    // data.
    EkzLayerElementTexture* lElement = EkzLayerElementTexture::Create(lSurface, "");
    lElement->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lElement->SetMappingMode(EkzLayerElement::eAllSame);
    lElement->GetDirectArray().Add(Texture("A"));
    lElement->GetIndexArray().Add(0);
    lSurface->GetLayer(0)->SetTextures(EkzLayerElement::eTextureDiffuse, lElement);
    EkzMaterialConverter lConverter(*mManager);
    // A refused node must be left as it was: no material on it, no material element, and the same
    // texture element still in its slot.
    EXPECT_FALSE(lConverter.ConnectTexturesToMaterials(mNode));
    EXPECT_EQ(mNode->GetMaterialCount(), 0);
    EXPECT_EQ(lSurface->GetLayer(0)->GetMaterials(), nullptr);
    EXPECT_EQ(lSurface->GetLayer(0)->GetTextures(EkzLayerElement::eTextureDiffuse), lElement);
}

TEST_F(EkzMaterialConverterTest, EmptyAllSameTextureElementReadsNoTexture)
{
    EkzMesh* lMesh = TexturedMesh("Box", 2);
    Material("M");
    Materials(lMesh, {0, 0});
    // The direct array holds a texture but the index array is empty, so there is no entry 0 to
    // read. The result must be no texture, not the first one of the direct array.
    EkzLayerElementTexture* lElement = Textures(lMesh, 0, EkzLayerElement::eTextureBump, {Texture("A")}, {});
    lElement->SetMappingMode(EkzLayerElement::eAllSame);
    EkzMaterialConverter lConverter(*mManager);
    EkzMaterialConverter::LayerConfig lConfig;
    lConverter.GetTextures(0, lMesh->GetLayer(0), lConfig);
    // mTextures is indexed by the distance from eTextureDiffuse, so diffuse is slot 0 and other
    // texture types need the same subtraction.
    EXPECT_EQ(lConfig.mTextures[EkzLayerElement::eTextureBump - EkzLayerElement::eTextureDiffuse], nullptr);
    EXPECT_TRUE(lConverter.ConnectTexturesToMaterials(*mScene));
    EXPECT_EQ(ChannelTexture(mNode->GetMaterial(0), "Bump"), nullptr);
}

TEST_F(EkzMaterialConverterTest, BlendModesConvertByNameWithNormalForTheRest)
{
    // The range runs past both ends of the modes that convert. Values 0 to 30 keep their number in
    // both directions, so 30 gives 30, while -1 and 31 fall back to 5.
    for (int lMode = -2; lMode < 40; ++lMode)
    {
        const int lExpected = lMode >= 0 && lMode <= 30 ? lMode : 5;
        EXPECT_EQ(ConvertLETBlendMode(static_cast<EkzLayerElementTexture::EBlendMode>(lMode)), lExpected);
        EXPECT_EQ(ConvertLTBlendMode(static_cast<EkzLayeredTexture::EBlendMode>(lMode)), lExpected);
    }
}

// A round trip. Polygons 0 and 1 use material A with T1, and polygon 2 uses B with T2. The way out
// must give the direct array {T1, T2} with indices {0, 0, 1}, and the way back must restore the
// same texture for each polygon.
TEST_F(EkzMaterialConverterTest, MaterialsToElementsAndBack)
{
    EkzMesh* lMesh = TexturedMesh("Box", 3);
    EkzTexture* lT1 = Texture("T1");
    EkzTexture* lT2 = Texture("T2");
    EkzSurfaceMaterial* lA = Material("A");
    EkzSurfaceMaterial* lB = Material("B");
    lA->RootProperty.Find("DiffuseColor").ConnectSrcObject(lT1);
    lB->RootProperty.Find("DiffuseColor").ConnectSrcObject(lT2);
    Materials(lMesh, {0, 0, 1});
    {
        EkzMaterialConverter lConverter(*mManager);
        EXPECT_TRUE(lConverter.AssignTexturesToLayerElements(*mScene));
    }
    EkzLayerElementTexture* lElement = lMesh->GetLayer(0)->GetTextures(EkzLayerElement::eTextureDiffuse);
    ASSERT_NE(lElement, nullptr);
    EXPECT_EQ(lElement->GetMappingMode(), EkzLayerElement::eByPolygon);
    EXPECT_EQ(lElement->GetReferenceMode(), EkzLayerElement::eIndexToDirect);
    EXPECT_EQ(lElement->GetBlendMode(), EkzLayerElementTexture::eNormal);
    EXPECT_EQ(Direct(lElement), (std::vector<EkzTexture*>{lT1, lT2}));
    EXPECT_EQ(Indices(lElement), (std::vector<int>{0, 0, 1}));
    // The texture is moved, not copied: once the layer element holds it, the material channel is
    // empty.
    EXPECT_EQ(ChannelTexture(lA), nullptr);

    {
        EkzMaterialConverter lConverter(*mManager);
        EXPECT_TRUE(lConverter.ConnectTexturesToMaterials(*mScene));
    }
    // Materials are looked up through the polygons, because connecting textures puts new materials
    // in place of the sources and lA and lB may no longer be used.
    const std::vector<EkzSurfaceMaterial*> lMaterials = PolygonMaterials(lMesh);
    EXPECT_EQ(ChannelTexture(lMaterials[0]), lT1);
    EXPECT_EQ(ChannelTexture(lMaterials[1]), lT1);
    EXPECT_EQ(ChannelTexture(lMaterials[2]), lT2);
    EXPECT_STREQ(lMaterials[0]->GetName(), "A");
    EXPECT_STREQ(lMaterials[2]->GetName(), "B");
}

TEST_F(EkzMaterialConverterTest, LayeredTexturesSpreadOverLayersAndUVSetsFollow)
{
    EkzMesh* lMesh = TexturedMesh("Box", 2);
    EkzLayerElementUV* lUVs = EkzLayerElementUV::Create(lMesh, "UVSet0");
    lMesh->GetLayer(0)->SetUVs(lUVs, EkzLayerElement::eTextureDiffuse);
    EkzTexture* lT1 = Texture("T1");
    EkzTexture* lT2 = Texture("T2");
    EkzTexture* lBump = Texture("Bump");
    lT1->UVSet.Set(EkzString("UVSet0"));
    lBump->UVSet.Set(EkzString("UVSet0"));
    EkzLayeredTexture* lLayered = InScene<EkzLayeredTexture>("Layered");
    // The order of connection fixes the indices. T1 becomes entry 0 and T2 entry 1, so the
    // additive blend mode set below belongs to T2.
    lLayered->RootProperty.ConnectSrcObject(lT1);
    lLayered->RootProperty.ConnectSrcObject(lT2);
    lLayered->SetTextureBlendMode(1, EkzLayeredTexture::eAdditive);
    EkzSurfaceMaterial* lA = Material("A");
    lA->RootProperty.Find("DiffuseColor").ConnectSrcObject(lLayered);
    lA->RootProperty.Find("Bump").ConnectSrcObject(lBump);
    lA->RootProperty.Find("Bump").ConnectSrcObject(lT2);
    Materials(lMesh, {0, 0});

    EkzMaterialConverter lConverter(*mManager);
    EXPECT_TRUE(lConverter.AssignTexturesToLayerElements(*mScene));
    // The mesh starts with one layer. T1 goes to layer 0, and the converter has to create layer 1
    // for T2, together with its blend mode.
    ASSERT_EQ(lMesh->GetLayerCount(), 2);
    EkzLayerElementTexture* lFirst = lMesh->GetLayer(0)->GetTextures(EkzLayerElement::eTextureDiffuse);
    EkzLayerElementTexture* lSecond = lMesh->GetLayer(1)->GetTextures(EkzLayerElement::eTextureDiffuse);
    EXPECT_EQ(Direct(lFirst), (std::vector<EkzTexture*>{lT1}));
    EXPECT_EQ(Direct(lSecond), (std::vector<EkzTexture*>{lT2}));
    // Direct accepts a null element, but the blend mode is read through the pointer, so it is
    // checked first.
    ASSERT_NE(lSecond, nullptr);
    EXPECT_EQ(lSecond->GetBlendMode(), EkzLayerElementTexture::eAdd);
    // Only the first of two plain textures on a channel is taken.
    EXPECT_EQ(Direct(lMesh->GetLayer(0)->GetTextures(EkzLayerElement::eTextureBump)),
              (std::vector<EkzTexture*>{lBump}));
    // The UV set goes to the first channel naming it, a copy to the next.
    EXPECT_EQ(lMesh->GetLayer(0)->GetUVs(EkzLayerElement::eTextureDiffuse), lUVs);
    // T1 and the bump texture both name UVSet0. The copy has to keep that name, or the bump
    // texture would refer to a set its channel does not have.
    const EkzLayerElementUV* lCopy = lMesh->GetLayer(0)->GetUVs(EkzLayerElement::eTextureBump);
    ASSERT_NE(lCopy, nullptr);
    EXPECT_NE(lCopy, lUVs);
    EXPECT_STREQ(lCopy->GetName(), "UVSet0");
}

// The counterpart of the surface test for the other direction. When the geometry cannot take
// texture elements the call reports false, and the texture must stay on its channel, since
// otherwise nothing would refer to it any more.
TEST_F(EkzMaterialConverterTest, TexturesOfAGeometryThatCannotTakeThemStayConnected)
{
    mNode = Node("Surface");
    EkzNurbsSurface* lSurface = InScene<EkzNurbsSurface>("surface");
    mNode->SetNodeAttribute(lSurface);
    EkzTexture* lT1 = Texture("T1");
    EkzSurfaceMaterial* lA = Material("A");
    lA->RootProperty.Find("DiffuseColor").ConnectSrcObject(lT1);
    EkzMaterialConverter lConverter(*mManager);
    EXPECT_FALSE(lConverter.AssignTexturesToLayerElements(*mScene));
    EXPECT_EQ(ChannelTexture(lA), lT1);
}

// Outer holds T1 and Inner, and Inner holds T2 and Outer, which closes a cycle. The walk takes T1,
// enters Inner, takes T2 and must then pass over Outer because it is already being visited.
// Without that check it would never end. The list holds just the plain textures, in the order they
// are met.
TEST_F(EkzMaterialConverterTest, NestedLayeredTexturesFlattenWithoutLooping)
{
    EkzTexture* lT1 = Texture("T1");
    EkzTexture* lT2 = Texture("T2");
    EkzLayeredTexture* lOuter = InScene<EkzLayeredTexture>("Outer");
    EkzLayeredTexture* lInner = InScene<EkzLayeredTexture>("Inner");
    lInner->RootProperty.ConnectSrcObject(lT2);
    lInner->RootProperty.ConnectSrcObject(lOuter);
    lOuter->RootProperty.ConnectSrcObject(lT1);
    lOuter->RootProperty.ConnectSrcObject(lInner);
    EkzMaterialConverter lConverter(*mManager);
    EkzMaterialConverter::TextureList lList;
    lConverter.GetTextureList(lList, lOuter);
    ASSERT_EQ(lList.GetCount(), 2);
    EXPECT_EQ(lList[0].mFirst, lT1);
    EXPECT_EQ(lList[1].mFirst, lT2);
}

TEST_F(EkzMaterialConverterTest, UVSetsAreNamedAndLeaveTheChannelSlots)
{
    EkzMesh* lMesh = TexturedMesh("Box", 2);
    EkzLayerElementUV* lDiffuse = EkzLayerElementUV::Create(lMesh, "");
    EkzLayerElementUV* lBump = EkzLayerElementUV::Create(lMesh, "");
    lMesh->GetLayer(0)->SetUVs(lDiffuse, EkzLayerElement::eTextureDiffuse);
    lMesh->GetLayer(0)->SetUVs(lBump, EkzLayerElement::eTextureBump);
    EkzTexture* lA = Texture("A");
    EkzTexture* lB = Texture("B");
    Material("M");
    Materials(lMesh, {0, 0});
    Textures(lMesh, 0, EkzLayerElement::eTextureDiffuse, {lA}, {0, 0});
    Textures(lMesh, 0, EkzLayerElement::eTextureBump, {lB}, {0, 0});
    EkzMaterialConverter lConverter(*mManager);
    EXPECT_TRUE(lConverter.ConnectTexturesToMaterials(*mScene));
    // Sets are numbered in channel order, diffuse before bump. Each texture's UVSet property must
    // then name the set of its own channel, as the link through the layer slots does not survive
    // the conversion.
    EXPECT_STREQ(lDiffuse->GetName(), "UVSet0");
    EXPECT_STREQ(lBump->GetName(), "UVSet1");
    EXPECT_EQ(lA->UVSet.Get(), "UVSet0");
    EXPECT_EQ(lB->UVSet.Get(), "UVSet1");
    // The bump channel's UV set moves to the diffuse slot of a new layer.
    ASSERT_EQ(lMesh->GetLayerCount(), 2);
    EXPECT_EQ(lMesh->GetLayer(0)->GetUVs(EkzLayerElement::eTextureBump), nullptr);
    EXPECT_EQ(lMesh->GetLayer(1)->GetUVs(EkzLayerElement::eTextureDiffuse), lBump);
    EXPECT_EQ(ChannelTexture(mNode->GetMaterial(0), "Bump"), lB);
}

TEST_F(EkzMaterialConverterTest, NodesWithTheSameConfigurationShareOneVariant)
{
    EkzTexture* lA = Texture("A");
    EkzSurfaceMaterial* lShared = InScene<EkzSurfaceLambert>("Shared");
    std::vector<EkzNode*> lNodes;
    for (const char* lName : {"One", "Two"})
    {
        EkzMesh* lMesh = TexturedMesh(lName, 1);
        // The shared material is added directly, because the Material helper would create a
        // separate Phong for each node.
        mNode->AddMaterial(lShared);
        Materials(lMesh, {0});
        Textures(lMesh, 0, EkzLayerElement::eTextureDiffuse, {lA}, {0});
        Textures(lMesh, 0, EkzLayerElement::eTextureSpecular, {lA}, {0});
        lNodes.push_back(mNode);
    }
    EkzMaterialConverter lConverter(*mManager);
    EXPECT_TRUE(lConverter.ConnectTexturesToMaterials(*mScene));
    ASSERT_EQ(lNodes[0]->GetMaterialCount(), 1);
    EkzSurfaceMaterial* lVariant = lNodes[0]->GetMaterial(0);
    // Both nodes ask for the same source with the same texture, so the converter must hand out one
    // variant across nodes, not only across the polygons of one mesh. The variant keeps the class
    // of its source, here Lambert.
    EXPECT_EQ(lNodes[1]->GetMaterial(0), lVariant);
    EXPECT_NE(lVariant, lShared);
    EXPECT_TRUE(lVariant->Is<EkzSurfaceLambert>());
    EXPECT_EQ(ChannelTexture(lVariant), lA);
    // A Lambert has no specular channel to take the texture.
    EXPECT_FALSE(lVariant->RootProperty.Find("SpecularColor").IsValid());
    // The shared source is gone once no node uses it.
    EXPECT_EQ(mScene->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzSurfaceMaterial::ClassId)), 1);
}

TEST_F(EkzMaterialConverterTest, ConvertedNodesAndMeshesWithoutLayersStayAsTheyAre)
{
    EkzMesh* lBare = TexturedMesh("Bare", 2);
    // TexturedMesh makes at least one layer, so the layers have to be removed to get a bare mesh.
    // Having nothing to convert counts as success, and no layer may be created along the way.
    lBare->ClearLayers();
    EkzMaterialConverter lConverter(*mManager);
    EXPECT_TRUE(lConverter.ConnectTexturesToMaterials(mNode));
    EXPECT_EQ(lBare->GetLayerCount(), 0);

    EkzMesh* lMesh = TexturedMesh("Box", 2);
    Material("M");
    Materials(lMesh, {0, 0});
    Textures(lMesh, 0, EkzLayerElement::eTextureDiffuse, {Texture("A")}, {0, 0});
    EXPECT_TRUE(lConverter.ConnectTexturesToMaterials(mNode));
    EkzSurfaceMaterial* lConverted = mNode->GetMaterial(0);
    // A second run finds no texture elements left. It must succeed and keep the very same material
    // object, not replace it with another variant.
    EXPECT_TRUE(lConverter.ConnectTexturesToMaterials(mNode));
    EXPECT_EQ(mNode->GetMaterialCount(), 1);
    EXPECT_EQ(mNode->GetMaterial(0), lConverted);
}
