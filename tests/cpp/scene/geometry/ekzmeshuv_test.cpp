/*
 * Checks how a mesh stores and looks up material, texture and UV indices. Init calls create an
 * element on layer 0 and set its mapping and reference modes; those modes then decide whether
 * later calls record, read or refuse an index. Most lookups turn a polygon and a vertex in it into
 * a polygon vertex number, so the tests use polygons of equal size to keep that number easy to
 * work out. Out of range input is expected to give a failure value or no change.
 */
#include "scene/geometry/meshtesthelpers.h"

class EkzMeshUVTest : public MeshTestBase
{
protected:
    // All triangles use points 0, 1 and 2, and point 3 stays unused. Vertex j of polygon i is
    // therefore polygon vertex 3i + j, but its control point is j in every polygon.
    void Triangles(int pCount)
    {
        Points(
            {EkzVector4(0, 0, 0, 1), EkzVector4(1, 0, 0, 1), EkzVector4(0, 1, 0, 1), EkzVector4(1, 1, 0, 1)});
        for (int i = 0; i < pCount; ++i)
            Polygon({0, 1, 2});
    }
};

TEST_F(EkzMeshUVTest, MaterialAndTextureIndicesBySizeAndMode)
{
    Triangles(6);
    mMesh->InitMaterialIndices(EkzLayerElement::eByPolygon);
    const EkzLayerElementMaterial* lMaterials = Layer0()->GetMaterials();
    ASSERT_NE(lMaterials, nullptr);
    EXPECT_EQ(lMaterials->GetMappingMode(), EkzLayerElement::eByPolygon);
    EXPECT_EQ(lMaterials->GetReferenceMode(), EkzLayerElement::eIndexToDirect);
    EkzLayerElementArrayTemplate<int>* lIndices = nullptr;
    ASSERT_TRUE(mMesh->GetMaterialIndices(&lIndices));
    EXPECT_EQ(lIndices, &lMaterials->GetIndexArray());
    EXPECT_EQ(Values(*lIndices), std::vector<int>(6, 0));
    EXPECT_FALSE(mMesh->GetMaterialIndices(nullptr));

    // A mapping that materials do not support falls back to one index for the whole mesh. The
    // element made above is reused, so lMaterials stays valid and the six old indices shrink to
    // one.
    mMesh->InitMaterialIndices(EkzLayerElement::eByEdge);
    EXPECT_EQ(lMaterials->GetMappingMode(), EkzLayerElement::eAllSame);
    EXPECT_EQ(Values(lMaterials->GetIndexArray()), std::vector<int>{0});

    // For textures by polygon vertex is unsupported as well and falls back in the same way.
    mMesh->InitTextureIndices(EkzLayerElement::eByPolygonVertex, EkzLayerElement::eTextureBump);
    const EkzLayerElementTexture* lBump = Layer0()->GetTextures(EkzLayerElement::eTextureBump);
    ASSERT_NE(lBump, nullptr);
    EXPECT_EQ(lBump->GetMappingMode(), EkzLayerElement::eAllSame);
    EXPECT_EQ(Values(lBump->GetIndexArray()), std::vector<int>{0});
    mMesh->InitTextureIndices(EkzLayerElement::eByPolygon, EkzLayerElement::eTextureBump);
    ASSERT_TRUE(mMesh->GetTextureIndices(&lIndices, EkzLayerElement::eTextureBump));
    EXPECT_EQ(lIndices->GetCount(), 6);
    // Diffuse has no texture element. The failed lookup also clears the pointer, which still held
    // the bump array from the call above.
    EXPECT_FALSE(mMesh->GetTextureIndices(&lIndices, EkzLayerElement::eTextureDiffuse));
    EXPECT_EQ(lIndices, nullptr);
    // A type that is no texture channel and a null layer: both calls only have to return.
    mMesh->InitTextureIndices(EkzLayerElement::eByPolygon, EkzLayerElement::eNormal);
    mMesh->InitTextureIndices(nullptr, EkzLayerElement::eByPolygon);
}

TEST_F(EkzMeshUVTest, MaterialIndicesByControlPointWithoutPoints)
{
    mMesh->CreateLayer();
    mMesh->InitMaterialIndices(EkzLayerElement::eByControlPoint);
    const EkzLayerElementMaterial* lMaterials = Layer0()->GetMaterials();
    ASSERT_NE(lMaterials, nullptr);
    EXPECT_EQ(lMaterials->GetReferenceMode(), EkzLayerElement::eIndexToDirect);
    // With no points there is nothing to index, so the mapping stays eNone although the element
    // and its reference mode are set.
    EXPECT_EQ(lMaterials->GetMappingMode(), EkzLayerElement::eNone);
    EXPECT_EQ(lMaterials->GetIndexArray().GetCount(), 0);
}

TEST_F(EkzMeshUVTest, UVIndicesRecordOnlyByPolygonVertexIndexToDirect)
{
    Triangles(2);
    mMesh->InitTextureUVIndices(EkzLayerElement::eByEdge);
    EkzLayerElementUV* lUVs = Layer0()->GetUVs();
    ASSERT_NE(lUVs, nullptr);
    EXPECT_EQ(lUVs->GetMappingMode(), EkzLayerElement::eNone);
    EXPECT_EQ(lUVs->GetReferenceMode(), EkzLayerElement::eDirect);

    mMesh->InitTextureUVIndices(EkzLayerElement::eByPolygonVertex);
    mMesh->SetTextureUVIndex(1, 2, 7, EkzLayerElement::eTextureDiffuse);
    // Polygon 1, vertex 2 is polygon vertex 3 + 2 = 5, so the 7 lands in the last slot with zeros
    // before it.
    EXPECT_EQ(Values(lUVs->GetIndexArray()), (std::vector<int>{0, 0, 0, 0, 0, 7}));
    EXPECT_EQ(mMesh->GetTextureUVIndex(1, 2), 7);
    // Polygon 2 does not exist and a triangle has no vertex 3; both read as -1.
    EXPECT_EQ(mMesh->GetTextureUVIndex(2, 0), -1);
    EXPECT_EQ(mMesh->GetTextureUVIndex(1, 3), -1);
    // Writes out of range are ignored. Vertex 3 of polygon 1 would be slot 6, so a count that
    // stays at 6 shows the array did not grow.
    mMesh->SetTextureUVIndex(1, 3, 9, EkzLayerElement::eTextureDiffuse);
    mMesh->SetTextureUVIndex(-1, 0, 9, EkzLayerElement::eTextureDiffuse);
    EXPECT_EQ(lUVs->GetIndexArray().GetCount(), 6);

    static_cast<EkzLayerElement*>(lUVs)->SetReferenceMode(EkzLayerElement::eIndex);
    // The polygon vertex that gave 7 above reads as -1 once the mode is no longer eIndexToDirect.
    EXPECT_EQ(mMesh->GetTextureUVIndex(1, 2), -1);
}

TEST_F(EkzMeshUVTest, UVValuesOfLayerZero)
{
    mMesh->AddTextureUV(EkzVector2(1, 2));
    EXPECT_EQ(mMesh->GetLayerCount(), 0) << "nothing is created";
    Triangles(1);
    // Three values are allocated and the next call appends, so the count becomes 4 and (1, 2) sits
    // at index 3.
    mMesh->InitTextureUV(3, EkzLayerElement::eTextureSpecular);
    mMesh->AddTextureUV(EkzVector2(1, 2), EkzLayerElement::eTextureSpecular);
    EXPECT_EQ(mMesh->GetTextureUVCount(EkzLayerElement::eTextureSpecular), 4);
    // Channels are separate: the specular values do not show up under the default channel, and
    // asking for its array fails.
    EXPECT_EQ(mMesh->GetTextureUVCount(), 0);
    EkzLayerElementArrayTemplate<EkzVector2>* lArray = nullptr;
    EXPECT_FALSE(mMesh->GetTextureUV(&lArray));
    ASSERT_TRUE(mMesh->GetTextureUV(&lArray, EkzLayerElement::eTextureSpecular));
    EXPECT_EQ(lArray->GetAt(3)[1], 2.0);
    EXPECT_EQ(Values(mMesh->GetAllChannelUV(0)),
              std::vector<EkzLayerElement::EType>{EkzLayerElement::eTextureSpecular});
    // Layer 3 does not exist, which gives an empty list.
    EXPECT_TRUE(Values(mMesh->GetAllChannelUV(3)).empty());

    mMesh->CreateLayer();
    mMesh->CreateLayer();
    mMesh->GetLayer(2)->SetUVs(EkzLayerElementUV::Create(mMesh, "far"), EkzLayerElement::eTextureBump);
    // Layers with UVs are counted, not the highest one in use: layers 0 and 2 have them, layer 1
    // has none.
    EXPECT_EQ(mMesh->GetUVLayerCount(), 2);
}

TEST_F(EkzMeshUVTest, PolySetTextureCreatesOnTheFirstPolygonOnly)
{
    mMesh->InitControlPoints(3);
    mMesh->BeginPolygon();
    mMesh->PolySetTexture(Layer0(), 4, EkzLayerElement::eTextureEmissive);
    const EkzLayerElementTexture* lEmissive = Layer0()->GetTextures(EkzLayerElement::eTextureEmissive);
    ASSERT_NE(lEmissive, nullptr);
    EXPECT_STREQ(lEmissive->GetName(), "");
    EXPECT_EQ(lEmissive->GetMappingMode(), EkzLayerElement::eNone);
    // The element is created without a mapping, so the index 4 passed in is not recorded.
    EXPECT_EQ(lEmissive->GetIndexArray().GetCount(), 0);
    EXPECT_EQ(Layer0()->GetTextures(EkzLayerElement::eTextureDiffuse), nullptr);
    mMesh->BeginPolygon();
    mMesh->PolySetTexture(Layer0(), 4, EkzLayerElement::eTextureAmbient);
    // The second polygon has begun by now, too late to create a channel: the first polygon would
    // have no index in it.
    EXPECT_EQ(Layer0()->GetTextures(EkzLayerElement::eTextureAmbient), nullptr);
}

TEST_F(EkzMeshUVTest, BeginPolygonExtRecordsOneIndexPerChannel)
{
    mMesh->InitControlPoints(3);
    // Set up while the mesh has no polygons, so the index arrays start empty and each
    // BeginPolygonExt adds one entry to each.
    mMesh->InitMaterialIndices(EkzLayerElement::eByPolygon);
    mMesh->InitTextureIndices(EkzLayerElement::eByPolygon, EkzLayerElement::eTextureDiffuse);
    mMesh->InitTextureIndices(EkzLayerElement::eByPolygon, EkzLayerElement::eTextureDisplacementVector);
    // The table is indexed by element type, one slot for each type. Slot i holds 100 + i, so a
    // recorded 114 shows that slot 14 was read for diffuse.
    int lTextures[EkzLayerElement::eTypeCount];
    for (int i = 0; i < EkzLayerElement::eTypeCount; ++i)
        lTextures[i] = 100 + i;
    for (int p = 0; p < 2; ++p)
    {
        mMesh->BeginPolygonExt(p + 5, lTextures);
        for (int lPoint : {0, 1, 2})
            mMesh->AddPolygon(lPoint);
    }
    EXPECT_EQ(Values(Layer0()->GetMaterials()->GetIndexArray()), (std::vector<int>{5, 6}));
    EXPECT_EQ(Values(Layer0()->GetTextures(EkzLayerElement::eTextureDiffuse)->GetIndexArray()),
              (std::vector<int>{114, 114}));
    EXPECT_EQ(Values(Layer0()->GetTextures(EkzLayerElement::eTextureDisplacementVector)->GetIndexArray()),
              (std::vector<int>{130, 130}));
    // No group was passed to BeginPolygonExt, which reads back as -1.
    EXPECT_EQ(mMesh->GetPolygonGroup(1), -1);
}

TEST_F(EkzMeshUVTest, RemovingAPolygonsIndices)
{
    Points({EkzVector4(0, 0, 0, 1), EkzVector4(1, 0, 0, 1), EkzVector4(1, 1, 0, 1), EkzVector4(0, 1, 0, 1)});
    for (int i = 0; i < 3; ++i)
        Polygon({0, 1, 2, 3});
    mMesh->InitTextureUVIndices(EkzLayerElement::eByPolygonVertex);
    EkzLayerElementUV* lUVs = Layer0()->GetUVs();
    for (int i = 0; i < 12; ++i)
        lUVs->GetIndexArray().Add(i);
    lUVs->GetDirectArray().Add(EkzVector2(1, 1));
    // Polygon 2 starts at polygon vertex 2 * 4 = 8, so entries 8 to 11 go. The UV values stay,
    // because other indices may still use them.
    mMesh->RemoveUVIndex(lUVs, 2, 8);
    EXPECT_EQ(Values(lUVs->GetIndexArray()), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(lUVs->GetDirectArray().GetCount(), 1);
    // There is no polygon 3, so nothing is removed, even though the start offset 0 is valid.
    mMesh->RemoveUVIndex(lUVs, 3, 0);
    EXPECT_EQ(lUVs->GetIndexArray().GetCount(), 8);
    mMesh->RemoveUVIndex(nullptr, 0, 0);

    mMesh->InitTextureIndices(EkzLayerElement::eByPolygon, EkzLayerElement::eTextureDiffuse);
    EkzLayerElementTexture* lTextures = Layer0()->GetTextures(EkzLayerElement::eTextureDiffuse);
    lTextures->GetIndexArray().SetAt(1, 4);
    // Mapped by polygon, the array holds one entry for each quad: 0 4 0 loses its first entry and
    // becomes 4 0.
    mMesh->RemoveTextureIndex(lTextures, 0, 0);
    EXPECT_EQ(Values(lTextures->GetIndexArray()), (std::vector<int>{4, 0}));
}

TEST_F(EkzMeshUVTest, PolygonVertexUVsResolveThroughTheModes)
{
    Triangles(2);
    EkzLayerElementUV* lUVs = mMesh->CreateElementUV("map");
    lUVs->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lUVs->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lUVs->GetDirectArray().Add(EkzVector2(0.25, 0.5));
    lUVs->GetDirectArray().Add(EkzVector2(0.75, 1.0));
    for (int lIndex : {0, 1, -1, 1, 0, 1})
        lUVs->GetIndexArray().Add(lIndex);

    // Starts at a value the map does not contain, to show that an unmapped vertex leaves it alone.
    EkzVector2 lUV(9, 9);
    bool lUnmapped = false;
    // Index -1 marks a vertex without a UV. That is still a successful lookup, reported through
    // the flag and not the return value.
    ASSERT_TRUE(mMesh->GetPolygonVertexUV(0, 2, "map", lUV, lUnmapped));
    EXPECT_TRUE(lUnmapped);
    EXPECT_EQ(lUV[0], 9.0);
    // Polygon 1, vertex 0 is polygon vertex 3, whose index 1 leads to (0.75, 1.0).
    ASSERT_TRUE(mMesh->GetPolygonVertexUV(1, 0, "map", lUV, lUnmapped));
    EXPECT_FALSE(lUnmapped);
    EXPECT_EQ(lUV[0], 0.75);
    EXPECT_FALSE(mMesh->GetPolygonVertexUV(0, 0, "other", lUV, lUnmapped));
    EXPECT_FALSE(mMesh->GetPolygonVertexUV(0, 3, "map", lUV, lUnmapped));
    EXPECT_FALSE(mMesh->GetPolygonVertexUV(0, 0, nullptr, lUV, lUnmapped));

    EkzArray<EkzVector2> lAll;
    EkzArray<int> lUnmappedIds;
    ASSERT_TRUE(mMesh->GetPolygonVertexUVs("map", lAll, &lUnmappedIds));
    ASSERT_EQ(lAll.GetCount(), 6);
    // In the full list an unmapped vertex keeps its slot, filled with zeros, and its polygon
    // vertex number 2 goes into the list of unmapped ones.
    EXPECT_EQ(lAll[2][0], 0.0);
    EXPECT_EQ(lAll[3][1], 1.0);
    EXPECT_EQ(Values(lUnmappedIds), std::vector<int>{2});

    // An index past the values fails the whole list.
    lUVs->GetIndexArray().SetAt(4, 2);
    EXPECT_FALSE(mMesh->GetPolygonVertexUVs("map", lAll));
    EXPECT_EQ(lAll.GetCount(), 0);

    struct Case
    {
        EkzLayerElement::EMappingMode mMapping;
        EkzLayerElement::EReferenceMode mReference;
        int mPolygon;
        int mVertex;
        bool mResult;
        int mIndex;
    };
    // The index array is now 0 1 -1 1 2 1. By polygon vertex, polygon 1 vertex 1 gives 3 + 1 = 4;
    // by polygon it gives 1; by control point, vertex 0 is point 0. With an index array the entry
    // found there is returned, so by polygon with eIndex reads entry 1, which is 1. The last row
    // asks for a polygon past the end.
    const Case lCases[] = {
        {EkzLayerElement::eByPolygonVertex, EkzLayerElement::eDirect, 1, 1, true, 4},
        {EkzLayerElement::eByPolygon, EkzLayerElement::eDirect, 1, 1, true, 1},
        {EkzLayerElement::eByControlPoint, EkzLayerElement::eDirect, 1, 0, true, 0},
        {EkzLayerElement::eByControlPoint, EkzLayerElement::eIndexToDirect, 1, 0, true, 0},
        {EkzLayerElement::eByPolygon, EkzLayerElement::eIndex, 1, 0, true, 1},
        {EkzLayerElement::eAllSame, EkzLayerElement::eDirect, 0, 0, false, -1},
        {EkzLayerElement::eByEdge, EkzLayerElement::eDirect, 0, 0, false, -1},
        {EkzLayerElement::eByPolygonVertex, EkzLayerElement::eDirect, 2, 0, false, -1},
    };
    for (const Case& lCase : lCases)
    {
        lUVs->SetMappingMode(lCase.mMapping);
        lUVs->SetReferenceMode(lCase.mReference);
        // Starts at 5, which no case expects, so the -1 in the failing rows proves that the call
        // writes its output even when it returns false.
        int lIndex = 5;
        EXPECT_EQ(mMesh->GetPolygonVertexLayerElementIndex(lUVs, lCase.mPolygon, lCase.mVertex, lIndex),
                  lCase.mResult)
            << lCase.mMapping << "/" << lCase.mReference;
        EXPECT_EQ(lIndex, lCase.mIndex) << lCase.mMapping << "/" << lCase.mReference;
    }
}
