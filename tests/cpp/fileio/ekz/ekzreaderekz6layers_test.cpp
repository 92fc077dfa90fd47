// The version-6 reader's layer elements: the element blocks of each kind with their size and
// index checks, texture records, and the "Layer" blocks that put elements into layers.
#include "ekzsdk/fileio/ekz/ekzreaderekz6.h"

#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "fileio/ekz/reader6fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace handfile;

namespace
{
// Settings path of the switch that ReadMesh sets on each call, so a relaxed pass cannot leak into
// the next read.
const char kRelaxed[] = "Import|AdvOptGrp|FileFormat|Ekz|RelaxedEkzCheck";

// The base fixture supplies the settings, scene, status, ReadObjects and Find used here; ReadMesh
// adds a fixed quad, so that the tests differ only in the layer fields they write after it.
class EkzReaderEkz6LayersTest : public EkzReader6Fixture
{
protected:
    // A mesh of one quad over four points with the fields given after its polygons, a node's
    // or alone (a mesh no node uses keeps no materials; one that is used keeps no texture ids
    // naming none of its textures); null when the read refused it.
    EkzMesh* ReadMesh(const Body& pFields, bool pRelaxed = false, bool pUsed = true)
    {
        mSettings->SetBoolProp(kRelaxed, pRelaxed);
        // Each read uses the name Quad, so a mesh left from an earlier pass could be found in
        // place of a refused one.
        mScene->Clear();
        // The same word is the type in the definitions and the prefix of the object's name, so the
        // two must change together.
        const char* lType = pUsed ? "Model" : "Geometry";
        const std::string lName = std::string(lType) + "::Quad";
        if (!ReadObjects({{lType, 1, Body()}},
                         [&](EkzIO& pObjects)
                         {
                             Object6(pObjects, lType, lName.c_str(), "Mesh",
                                     [&](EkzIO& pIn)
                                     {
                                         Doubles(pIn, "Vertices", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
                                         // A negative index closes the polygon and stands for -i -
                                         // 1, so -4 is point 3 and the polygon is 0, 1, 2, 3.
                                         Ints(pIn, "PolygonVertexIndex", {0, 1, 2, -4});
                                         // Called without a test for an empty body, unlike pInner
                                         // in Element, so callers have to pass something callable.
                                         pFields(pIn);
                                     });
                         }))
            return nullptr;
        // Written as a Model, the mesh hangs on the node; written as a Geometry, there is no node
        // of that name and the mesh itself is looked up. A node without a mesh gives null too.
        if (EkzNode* lNode = Find<EkzNode>("Quad"))
            return lNode->GetMesh();
        return Find<EkzMesh>("Quad");
    }
};

// An element block: its number, then what pInner writes inside.
void Element(EkzIO& pIO, const char* pName, const char* pMapping, const char* pReference, const Body& pInner)
{
    // The calls must nest: the field opens, takes its number, and only then opens the block that
    // holds the rest.
    pIO.FieldWriteBegin(pName);
    // The number is 0 for each element, even when a test writes two of one kind. Layers still
    // reach the right one, because TypedIndex counts the records kept, in file order.
    pIO.FieldWriteI(0);
    pIO.FieldWriteBlockBegin();
    pIO.FieldWriteI("Version", 101);
    pIO.FieldWriteC("MappingInformationType", pMapping);
    pIO.FieldWriteC("ReferenceInformationType", pReference);
    // An empty body leaves an element with only its header fields, which the direct texture and
    // smoothing cases use.
    if (pInner)
        pInner(pIO);
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

// What a layer says about one element: the block name given to Element, and its place among the
// records of that kind.
struct Entry
{
    const char* mType;
    int mTypedIndex;
};

void Layer(EkzIO& pIO, int pNumber, std::initializer_list<Entry> pEntries)
{
    pIO.FieldWriteBegin("Layer");
    pIO.FieldWriteI(pNumber);
    pIO.FieldWriteBlockBegin();
    pIO.FieldWriteI("Version", 100);
    // One "LayerElement" sub-block for each entry; an empty list would still write a numbered
    // layer with its version.
    for (const Entry& lEntry : pEntries)
        Block(pIO, "LayerElement",
              [&](EkzIO& pIn)
              {
                  pIn.FieldWriteC("Type", lEntry.mType);
                  pIn.FieldWriteI("TypedIndex", lEntry.mTypedIndex);
              });
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}
} // namespace

// A by-polygon normal element with a triple too many: refused strictly but still in its
// layer, all kept when relaxed.
TEST_F(EkzReaderEkz6LayersTest, NormalsOfTheWrongCountAreEmptiedUnlessTheReadIsRelaxed)
{
    for (bool lRelaxed : {false, true})
    {
        SCOPED_TRACE(lRelaxed);
        EkzMesh* lMesh = ReadMesh(
            [](EkzIO& pIO)
            {
                // The mesh has one polygon, so ByPolygon calls for one normal; six doubles make
                // two.
                Element(pIO, "LayerElementNormal", "ByPolygon", "Direct",
                        [](EkzIO& pIn) { Doubles(pIn, "Normals", {0, 0, 1, 0, 0, 1}); });
                Layer(pIO, 0, {{"LayerElementNormal", 0}});
            },
            lRelaxed);
        ASSERT_NE(lMesh, nullptr);
        // The refused array costs neither the mesh nor the layer: the element is still attached,
        // with its mapping mode, and only its values are gone.
        ASSERT_GE(lMesh->GetLayerCount(), 1);
        EkzLayerElementNormal* lNormals = lMesh->GetLayer(0)->GetNormals();
        ASSERT_NE(lNormals, nullptr);
        EXPECT_EQ(lNormals->GetMappingMode(), EkzLayerElement::eByPolygon);
        if (lRelaxed)
        {
            // Relaxed, the surplus normal stays as well, so the count is 2 although the mesh has
            // one polygon.
            EXPECT_EQ(lNormals->GetDirectArray().GetCount(), 2);
            continue;
        }
        // The read still delivers a mesh, so the status is the only sign that an array was
        // rejected.
        EXPECT_EQ(mStatus.GetCode(), EkzStatus::eInvalidParameter);
        EXPECT_STREQ(mStatus.GetErrorString(), "[LayerElement] Bad number of elements in array (Normals)");
        EXPECT_EQ(lNormals->GetDirectArray().GetCount(), 0);
    }
}

// UVs by index, materials, and polygon groups (group numbers, so only their lower bound holds).
TEST_F(EkzReaderEkz6LayersTest, UVsMaterialsAndPolygonGroupsReachTheirLayer)
{
    EkzMesh* lMesh = ReadMesh(
        [](EkzIO& pIO)
        {
            // AllSame needs a single index. Nothing in this file supplies a material for index 3,
            // yet the read keeps it and reports success. The mesh must be on a node here, as
            // ReadMesh does by default.
            Element(pIO, "LayerElementMaterial", "AllSame", "IndexToDirect",
                    [](EkzIO& pIn) { Ints(pIn, "Materials", {3}); });
            // One polygon, so one value. The 7 would be past the end as an index into polygons,
            // but it is only a label.
            Element(pIO, "LayerElementPolygonGroup", "ByPolygon", "Index",
                    [](EkzIO& pIn) { Ints(pIn, "PolygonGroup", {7}); });
            // Four doubles are two UV pairs, and the four indices, one for each corner of the
            // quad, stay within 0 and 1.
            Element(pIO, "LayerElementUV", "ByPolygonVertex", "IndexToDirect",
                    [](EkzIO& pIn)
                    {
                        Doubles(pIn, "UV", {0, 0, 1, 1});
                        Ints(pIn, "UVIndex", {0, 1, 1, 0});
                    });
            Layer(pIO, 0, {{"LayerElementMaterial", 0}, {"LayerElementPolygonGroup", 0}, {"LayerElementUV", 0}});
        });
    ASSERT_NE(lMesh, nullptr);
    // Checked before the values, so that a rejected array shows its own message rather than just a
    // wrong count.
    EXPECT_EQ(mStatus.GetCode(), EkzStatus::eSuccess) << mStatus.GetErrorString();
    ASSERT_GE(lMesh->GetLayerCount(), 1);
    EkzLayer* lLayer = lMesh->GetLayer(0);
    ASSERT_NE(lLayer->GetMaterials(), nullptr);
    ASSERT_EQ(lLayer->GetMaterials()->GetIndexArray().GetCount(), 1);
    EXPECT_EQ(lLayer->GetMaterials()->GetIndexArray().GetAt(0), 3);
    ASSERT_NE(lLayer->GetPolygonGroups(), nullptr);
    ASSERT_EQ(lLayer->GetPolygonGroups()->GetIndexArray().GetCount(), 1);
    EXPECT_EQ(lLayer->GetPolygonGroups()->GetIndexArray().GetAt(0), 7);
    EkzLayerElementUV* lUVs = lLayer->GetUVs();
    ASSERT_NE(lUVs, nullptr);
    EXPECT_EQ(lUVs->GetDirectArray().GetCount(), 2);
    EXPECT_EQ(lUVs->GetIndexArray().GetCount(), 4);
}

// Index values are checked against the direct items; -1 passes only for per-polygon mappings.
TEST_F(EkzReaderEkz6LayersTest, NormalIndicesOutOfBoundsEmptyTheElement)
{
    // One index list with its mapping, and whether the reader should keep the list.
    struct Case
    {
        const char* mMapping;
        // Four entries fit both mappings, since the quad has four corners and four points; so the
        // count check passes and only the values decide.
        std::vector<int> mIndices;
        bool mKept;
    };
    // With two normals the good values are 0 and 1. The 2 fails as one past the end; the same list
    // with -1 passes for ByPolygonVertex and fails for ByVertice.
    const Case lCases[] = {
        {"ByPolygonVertex", {0, 1, 1, 0}, true},  {"ByPolygonVertex", {0, 1, 2, 0}, false},
        {"ByPolygonVertex", {0, -1, 1, 0}, true}, {"ByVertice", {0, -1, 1, 0}, false},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mMapping);
        EkzMesh* lMesh = ReadMesh(
            [&](EkzIO& pIO)
            {
                Element(pIO, "LayerElementNormal", lCase.mMapping, "IndexToDirect",
                        [&](EkzIO& pIn)
                        {
                            // Six doubles are two normals, which sets the upper bound for the
                            // indices below.
                            Doubles(pIn, "Normals", {0, 0, 1, 0, 1, 0});
                            Ints(pIn, "NormalsIndex", lCase.mIndices);
                        });
                Layer(pIO, 0, {{"LayerElementNormal", 0}});
            });
        ASSERT_NE(lMesh, nullptr);
        EkzLayerElementNormal* lNormals = lMesh->GetLayer(0)->GetNormals();
        ASSERT_NE(lNormals, nullptr);
        // One bad value empties the whole index array rather than just its own entry, so the count
        // is 4 or 0 and nothing between.
        EXPECT_EQ(lNormals->GetIndexArray().GetCount(), lCase.mKept ? 4 : 0);
        if (!lCase.mKept)
        {
            EXPECT_EQ(mStatus.GetCode(), EkzStatus::eIndexOutOfRange);
            EXPECT_STREQ(mStatus.GetErrorString(),
                         "[LayerElement] Bad value in array (NormalsIndex) would cause an out of bounds access");
        }
    }
}

// Texture records: blend mode, alpha, ids; a direct one is dropped and a layer naming it at 0
// gets a new empty element.
TEST_F(EkzReaderEkz6LayersTest, TextureRecordsAreReadAndDirectOnesDropped)
{
    EkzMesh* lMesh = ReadMesh(
        [](EkzIO& pIO)
        {
            // Dropped for its Direct reference, and it uses up no index: the next texture record
            // becomes number 0.
            Element(pIO, "LayerElementTexture", "ByPolygon", "Direct", Body());
            // Id 5 names no texture here. It survives only because the mesh is read without a
            // node, which is what the last argument of ReadMesh asks for.
            Element(pIO, "LayerElementTexture", "AllSame", "IndexToDirect",
                    [](EkzIO& pIn)
                    {
                        pIn.FieldWriteC("BlendMode", "Translucent");
                        pIn.FieldWriteD("TextureAlpha", 1.5);
                        Ints(pIn, "TextureId", {5});
                    });
            // "Screen" and the absent TextureAlpha are there to show what the reader falls back
            // to.
            Element(pIO, "LayerElementBumpTextures", "ByPolygon", "IndexToDirect",
                    [](EkzIO& pIn)
                    {
                        pIn.FieldWriteC("BlendMode", "Screen");
                        Ints(pIn, "TextureId", {0});
                    });
            // Bump textures are counted apart from diffuse ones, so both entries can be number 0.
            Layer(pIO, 0, {{"LayerElementTexture", 0}, {"LayerElementBumpTextures", 0}});
            // Two diffuse records were written but one was kept, so index 1 names nothing.
            Layer(pIO, 1, {{"LayerElementTexture", 1}});
        },
        false, false);
    ASSERT_NE(lMesh, nullptr);
    ASSERT_EQ(lMesh->GetLayerCount(), 2);
    // The first record kept is the second written.
    EkzLayerElementTexture* lKept = lMesh->GetLayer(0)->GetTextures(EkzLayerElement::eTextureDiffuse);
    ASSERT_NE(lKept, nullptr);
    EXPECT_EQ(lKept->GetBlendMode(), EkzLayerElementTexture::eTranslucent);
    // 1.5 was written; the value read back is 1.0.
    EXPECT_EQ(lKept->GetAlpha(), 1.0);
    ASSERT_EQ(lKept->GetIndexArray().GetCount(), 1);
    EXPECT_EQ(lKept->GetIndexArray().GetAt(0), 5);
    EkzLayerElementTexture* lBump = lMesh->GetLayer(0)->GetTextures(EkzLayerElement::eTextureBump);
    ASSERT_NE(lBump, nullptr);
    // The blend mode "Screen" comes back as eNormal, and a record without TextureAlpha has alpha
    // 0.0, not 1.0.
    EXPECT_EQ(lBump->GetBlendMode(), EkzLayerElementTexture::eNormal);
    EXPECT_EQ(lBump->GetAlpha(), 0.0);
    // An index past the kept records gives no element at all; the new empty one is made for index
    // 0 only, as the next test shows.
    EXPECT_EQ(lMesh->GetLayer(1)->GetTextures(EkzLayerElement::eTextureDiffuse), nullptr);
}

TEST_F(EkzReaderEkz6LayersTest, ADirectTextureNamedAtZeroGivesANewEmptyElement)
{
    EkzMesh* lMesh = ReadMesh(
        [](EkzIO& pIO)
        {
            Element(pIO, "LayerElementTexture", "ByPolygon", "Direct", Body());
            Layer(pIO, 0, {{"LayerElementTexture", 0}});
        });
    ASSERT_NE(lMesh, nullptr);
    EkzLayerElementTexture* lNew = lMesh->GetLayer(0)->GetTextures(EkzLayerElement::eTextureDiffuse);
    ASSERT_NE(lNew, nullptr);
    // The dropped record said ByPolygon, so AllSame shows that this element is a fresh one and not
    // the record itself.
    EXPECT_EQ(lNew->GetMappingMode(), EkzLayerElement::eAllSame);
    EXPECT_EQ(lNew->GetReferenceMode(), EkzLayerElement::eDirect);
    EXPECT_EQ(lNew->GetIndexArray().GetCount(), 0);
}

// A "Layer" numbered 2 makes layers 0 and 1 first and takes every entry; a number past the
// layers there and its entries makes nothing at once.
TEST_F(EkzReaderEkz6LayersTest, LayerNumbersMakeTheMissingLayersFirst)
{
    EkzMesh* lMesh = ReadMesh(
        [](EkzIO& pIO)
        {
            Element(pIO, "LayerElementMaterial", "AllSame", "IndexToDirect",
                    [](EkzIO& pIn) { Ints(pIn, "Materials", {0}); });
            // Makes three layers, 0 to 2, and fills the last.
            Layer(pIO, 2, {{"LayerElementMaterial", 0}});
            // Adds a single layer instead of a million: 3 + 1 gives the 4 expected below.
            Layer(pIO, 1000000, {{"LayerElementMaterial", 0}});
        });
    ASSERT_NE(lMesh, nullptr);
    ASSERT_EQ(lMesh->GetLayerCount(), 4);
    // Layers made only to fill the gap stay empty; the material belongs to the layer that was
    // numbered.
    EXPECT_EQ(lMesh->GetLayer(0)->GetMaterials(), nullptr);
    EXPECT_EQ(lMesh->GetLayer(1)->GetMaterials(), nullptr);
    EXPECT_NE(lMesh->GetLayer(2)->GetMaterials(), nullptr);
}

// With an element kind switched off, its blocks are passed over and layers naming them get nothing.
TEST_F(EkzReaderEkz6LayersTest, KindsSwitchedOffAreNotRead)
{
    // Must be set before the read. ReadMesh changes only the relaxed switch, so this one stays
    // off.
    mSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Ekz|LayerElementNormal", false);
    EkzMesh* lMesh = ReadMesh(
        [](EkzIO& pIO)
        {
            // One normal for one polygon is a correct count, so only the switch can be why the
            // normals are missing.
            Element(pIO, "LayerElementNormal", "ByPolygon", "Direct",
                    [](EkzIO& pIn) { Doubles(pIn, "Normals", {0, 0, 1}); });
            // The control: a kind left on is attached even with no values in its block.
            Element(pIO, "LayerElementSmoothing", "ByPolygon", "Direct", Body());
            Layer(pIO, 0, {{"LayerElementNormal", 0}, {"LayerElementSmoothing", 0}});
        });
    ASSERT_NE(lMesh, nullptr);
    EXPECT_EQ(lMesh->GetLayer(0)->GetNormals(), nullptr);
    EXPECT_NE(lMesh->GetLayer(0)->GetSmoothing(), nullptr);
}
