/*
 * Exercises a geometry base through its public calls: control points, layer elements, bounding
 * box, copying and content streaming. The fixture makes a manager and one geometry before a test
 * body runs. Its teardown destroys the manager, releases the shared content pointers and then
 * requires a live block count of zero, so a leak in a body fails that test. Further geometries are
 * made on the same manager and are not deleted by hand.
 */
#include "ekzsdk/core/base/ekzstringlist.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/geometry/ekzgeometrybase.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "tests/cpp/core/liveblocks.h"
#include "tests/cpp/scene/geometry/layerelementtesthelpers.h"

#include <gtest/gtest.h>

#include <cstring>

#include <climits>

namespace
{
class EkzGeometryBaseTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        // The base set-up runs before the manager is made, mirroring TearDown, where the base goes
        // last.
        AllLiveBlocks::SetUp();
        mManager = EkzManager::Create();
        mGeometry = EkzGeometryBase::Create(mManager, "geometry");
        // A fatal failure here keeps the test body from running, so the tests can use mGeometry
        // without a null check. TearDown runs all the same.
        ASSERT_NE(mGeometry, nullptr);
    }
    void TearDown() override
    {
        // The order matters: the manager's objects and the content pointers must both be gone
        // before Live() is read, or their blocks would be counted as leaks.
        mManager->Destroy();
        EkzLayerElement::ReleaseContentPointers();
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }
    // Owns mGeometry and whatever else a test creates on it, so such pointers are dead once
    // TearDown has run.
    EkzManager* mManager = nullptr;
    EkzGeometryBase* mGeometry = nullptr;
};

// Compares exactly, without a tolerance, so it suits values that were stored and read back rather
// than computed. A failure is reported at these lines, not at the caller's, so inside a loop it
// does not tell which index failed.
void ExpectPoint(const EkzVector4& pPoint, double pX, double pY, double pZ, double pW)
{
    EXPECT_EQ(pPoint[0], pX);
    EXPECT_EQ(pPoint[1], pY);
    EXPECT_EQ(pPoint[2], pZ);
    EXPECT_EQ(pPoint[3], pW);
}
} // namespace

TEST_F(EkzGeometryBaseTest, NewGeometryHasPropertiesAndNothingElse)
{
    EXPECT_EQ(mGeometry->GetControlPointsCount(), 0);
    EXPECT_EQ(mGeometry->GetControlPoints(), nullptr);
    EXPECT_EQ(mGeometry->GetLayerCount(), 0);
    EXPECT_TRUE(mGeometry->PrimaryVisibility.Get());
    EXPECT_TRUE(mGeometry->CastShadow.Get());
    EXPECT_TRUE(mGeometry->ReceiveShadow.Get());
    EXPECT_STREQ(mGeometry->BBoxMin.GetName(), "BBoxMin");
    // The name of the property is not that of the member, so a lookup by name has to use "Casts
    // Shadows".
    EXPECT_STREQ(mGeometry->CastShadow.GetName(), "Casts Shadows");
    EXPECT_EQ(mGeometry->GetAttributeType(), EkzNodeAttribute::eUnknown);
}

TEST_F(EkzGeometryBaseTest, ControlPointsGrowResizeAndReadZeroOutsideTheRange)
{
    // While there are no points even index 0 is out of range, and the answer is a zero vector
    // instead of a read through the null array.
    for (int lIndex : {-1, 0, 3})
        ExpectPoint(mGeometry->GetControlPointAt(lIndex), 0, 0, 0, 0);
    mGeometry->SetControlPointAt(EkzVector4(1, 2, 3, 1), 0);
    mGeometry->SetControlPointAt(EkzVector4(4, 5, 6, 1), 1);
    // Writing past the end grows the array: index 5 on two points gives a count of 6, and the
    // skipped points 2 to 4 must read as zero, not as uninitialised memory.
    mGeometry->SetControlPointAt(EkzVector4(7, 8, 9, 1), 5);
    ASSERT_EQ(mGeometry->GetControlPointsCount(), 6);
    for (int i = 2; i < 5; ++i)
        ExpectPoint(mGeometry->GetControlPointAt(i), 0, 0, 0, 0);
    ExpectPoint(mGeometry->GetControlPointAt(5), 7, 8, 9, 1);
    ExpectPoint(mGeometry->GetControlPointAt(6), 0, 0, 0, 0);
    ExpectPoint(mGeometry->GetControlPointAt(-1), 0, 0, 0, 0);
    // Refused: negative, and an index whose count does not fit.
    mGeometry->SetControlPointAt(EkzVector4(1, 1, 1, 1), -1);
    mGeometry->SetControlPointAt(EkzVector4(1, 1, 1, 1), INT_MAX);
    EXPECT_EQ(mGeometry->GetControlPointsCount(), 6);

    // A negative count is ignored, not treated as zero, so the six points stay.
    mGeometry->SetControlPointCount(-2);
    EXPECT_EQ(mGeometry->GetControlPointsCount(), 6);
    // Shrinking keeps the leading points: of six, points 0 and 1 survive with their values.
    mGeometry->SetControlPointCount(2);
    ExpectPoint(mGeometry->GetControlPointAt(1), 4, 5, 6, 1);
    // A count of zero leaves no array behind, so GetControlPoints() is null again, as on a new
    // geometry.
    mGeometry->SetControlPointCount(0);
    EXPECT_EQ(mGeometry->GetControlPoints(), nullptr);
    mGeometry->InitControlPoints(3);
    EXPECT_EQ(mGeometry->GetControlPointsCount(), 3);
    ExpectPoint(mGeometry->GetControlPointAt(2), 0, 0, 0, 0);
    mGeometry->InitControlPoints(0);
    EXPECT_EQ(mGeometry->GetControlPoints(), nullptr);
}

// With three empty layers the first call puts normals into all three and returns those of the
// last, layer 2. The second call finds no layer without normals, so it appends layer 3 and fills
// that.
TEST_F(EkzGeometryBaseTest, CreateElementFillsEveryLayerThenAppendsOne)
{
    for (int i = 0; i < 3; ++i)
        mGeometry->CreateLayer();
    EkzLayerElementNormal* lLast = mGeometry->CreateElementNormal();
    EXPECT_EQ(lLast, mGeometry->GetLayer(2)->GetNormals());
    EXPECT_EQ(mGeometry->GetElementNormalCount(), 3);
    EkzLayerElementNormal* lFourth = mGeometry->CreateElementNormal();
    EXPECT_EQ(mGeometry->GetLayerCount(), 4);
    EXPECT_EQ(lFourth, mGeometry->GetLayer(3)->GetNormals());
    EXPECT_EQ(mGeometry->GetElementNormal(3), lFourth);
    EXPECT_EQ(mGeometry->GetElementNormal(4), nullptr);

    // Removal takes the element out of layer 2 while the layer itself stays. The count drops from
    // 4 to 3, and a second removal fails because no layer refers to the element any longer.
    EXPECT_TRUE(mGeometry->RemoveElementNormal(lLast));
    EXPECT_FALSE(mGeometry->RemoveElementNormal(lLast));
    EXPECT_EQ(mGeometry->GetElementNormalCount(), 3);
    // Left to the container: the leak check at the end shows it goes.
    EXPECT_EQ(lLast->GetOwner(), mGeometry);
    // The two kinds of crease are kept apart: an edge crease must not show up in the vertex crease
    // count.
    EXPECT_NE(mGeometry->CreateElementEdgeCrease(), nullptr);
    EXPECT_EQ(mGeometry->GetElementVertexCreaseCount(), 0);
}

// UV set names must be unique across the texture channels, while a layer can hold one set per
// channel. That is why "map" is refused the second time although its channel is free, and why
// "other" fits into the layer that already holds the bump set.
TEST_F(EkzGeometryBaseTest, UVSetsAreNamedUniquelyAndCountedByChannel)
{
    EkzLayerElementUV* lBump = mGeometry->CreateElementUV("map", EkzLayerElement::eTextureBump);
    ASSERT_NE(lBump, nullptr);
    EXPECT_EQ(mGeometry->CreateElementUV("map"), nullptr);
    EXPECT_EQ(mGeometry->GetElementUVCount(), 1);
    EkzLayerElementUV* lDiffuse = mGeometry->CreateElementUV("other");
    ASSERT_NE(lDiffuse, nullptr);
    EXPECT_EQ(mGeometry->GetLayerCount(), 1);
    EXPECT_EQ(mGeometry->GetElementUVCount(), 2);
    EXPECT_EQ(mGeometry->GetElementUVCount(EkzLayerElement::eTextureBump), 1);
    // The order follows the channels within the layer, not creation: "other" was made second but
    // comes first. With a channel given, the index counts within that channel, so the bump set is
    // number 0 there.
    EXPECT_EQ(mGeometry->GetElementUV(0), lDiffuse);
    EXPECT_EQ(mGeometry->GetElementUV(1), lBump);
    EXPECT_EQ(mGeometry->GetElementUV(0, EkzLayerElement::eTextureBump), lBump);
    EXPECT_EQ(mGeometry->GetElementUV("map"), lBump);
    // The name lookup is case sensitive.
    EXPECT_EQ(mGeometry->GetElementUV("Map"), nullptr);
    EkzStringList lNames;
    // A leftover entry shows that GetUVSetNames replaces the list instead of appending; otherwise
    // the count would be 3.
    lNames.Add("stale");
    mGeometry->GetUVSetNames(lNames);
    ASSERT_EQ(lNames.GetCount(), 2);
    EXPECT_STREQ(lNames.GetStringAt(0), "other");
    EXPECT_STREQ(lNames.GetStringAt(1), "map");
    EXPECT_TRUE(mGeometry->RemoveElementUV(lBump));
    EXPECT_FALSE(mGeometry->RemoveElementUV(lBump));
    EXPECT_EQ(mGeometry->GetElementUVCount(), 1);
}

// The count picks the mapping mode: 4 normals for 4 control points map by control point, while 7
// do not match and map by polygon vertex.
TEST_F(EkzGeometryBaseTest, InitNormalsChoosesMappingByCount)
{
    mGeometry->InitControlPoints(4);
    mGeometry->InitNormals(4);
    EkzLayerElementNormal* lNormals = mGeometry->GetLayer(0)->GetNormals();
    ASSERT_NE(lNormals, nullptr);
    EXPECT_EQ(lNormals->GetMappingMode(), EkzLayerElement::eByControlPoint);
    EXPECT_EQ(lNormals->GetReferenceMode(), EkzLayerElement::eDirect);
    EXPECT_EQ(lNormals->GetDirectArray().GetCount(), 4);
    // Give the element an index array, so that the next InitNormals has something to discard. An
    // index kept from the earlier mapping would point into the wrong set of normals.
    lNormals->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lNormals->GetIndexArray().Add(3);
    mGeometry->InitNormals(7);
    // The element is reused, not replaced, so pointers to it stay valid across a second
    // InitNormals.
    EXPECT_EQ(mGeometry->GetLayer(0)->GetNormals(), lNormals);
    EXPECT_EQ(lNormals->GetMappingMode(), EkzLayerElement::eByPolygonVertex);
    EXPECT_EQ(lNormals->GetIndexArray().GetCount(), 0);
    ASSERT_EQ(lNormals->GetDirectArray().GetCount(), 7);
    for (int i = 0; i < 7; ++i)
        ExpectPoint(lNormals->GetDirectArray().GetAt(i), 0, 0, 0, 0);

    EkzLayerElementArrayTemplate<EkzVector4>* lDirect = nullptr;
    EkzLayerElementArrayTemplate<int>* lIndices = nullptr;
    // A null output pointer is refused, though normals do exist.
    EXPECT_FALSE(mGeometry->GetNormals(nullptr));
    EXPECT_TRUE(mGeometry->GetNormals(&lDirect));
    EXPECT_EQ(lDirect, &lNormals->GetDirectArray());
    EXPECT_FALSE(mGeometry->GetNormalsIndices(&lIndices));
    // On failure the output is set to null. lDirect still held the normals' array from the call
    // above, so a caller cannot mistake it for tangents.
    EXPECT_FALSE(mGeometry->GetTangents(&lDirect));
    EXPECT_EQ(lDirect, nullptr);

    // Layer 5 is far beyond the single existing layer, yet just one is appended, and the tangents
    // land in layer 1.
    mGeometry->InitTangents(0, 5, "t");
    EXPECT_EQ(mGeometry->GetLayerCount(), 2);
    ASSERT_NE(mGeometry->GetLayer(1)->GetTangents(), nullptr);
    EXPECT_STREQ(mGeometry->GetLayer(1)->GetTangents()->GetName(), "t");
}

TEST_F(EkzGeometryBaseTest, InitNormalsFromAnotherGeometryCopiesArraysAndModes)
{
    EkzGeometryBase* lOther = EkzGeometryBase::Create(mManager, "other");
    // The other geometry has no normals yet, so there is nothing to copy and not even an empty
    // layer may be created.
    mGeometry->InitNormals(lOther);
    EXPECT_EQ(mGeometry->GetLayerCount(), 0);
    lOther->InitNormals(2);
    EkzLayerElementNormal* lFrom = lOther->GetLayer(0)->GetNormals();
    lFrom->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lFrom->GetIndexArray().Add(1);
    lFrom->GetDirectArray().SetAt(1, EkzVector4(0, 0, 1, 1));
    mGeometry->InitNormals(lOther);
    EkzLayerElementNormal* lTo = mGeometry->GetLayer(0)->GetNormals();
    ASSERT_NE(lTo, nullptr);
    // The copy must be an element of its own, or a later edit of one geometry's normals would
    // change the other's.
    EXPECT_NE(lTo, lFrom);
    EXPECT_EQ(lTo->GetReferenceMode(), EkzLayerElement::eIndexToDirect);
    ASSERT_EQ(lTo->GetDirectArray().GetCount(), 2);
    ExpectPoint(lTo->GetDirectArray().GetAt(1), 0, 0, 1, 1);
    ASSERT_EQ(lTo->GetIndexArray().GetCount(), 1);
}

TEST_F(EkzGeometryBaseTest, NormalAtIndexReusesEqualNormals)
{
    // No layer 0: nothing stored.
    mGeometry->SetControlPointAt(EkzVector4(1, 1, 1, 1), EkzVector4(0, 0, 1, 1), 0);
    EXPECT_EQ(mGeometry->GetControlPointsCount(), 0);
    EXPECT_FALSE(mGeometry->SetControlPointNormalAt(EkzVector4(0, 0, 1, 1), 0));

    // A count of zero still creates layer 0 and its normals element, which the calls below need in
    // order to store anything.
    mGeometry->InitNormals(0);
    EkzLayerElementNormal* lNormals = mGeometry->GetLayer(0)->GetNormals();
    lNormals->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    EXPECT_TRUE(mGeometry->SetControlPointNormalAt(EkzVector4(0, 0, 1, 1), 0, true));
    // With reuse on, the equal normal is found at direct entry 0. Index 3 grows the index array to
    // 4, and the gap at 1 and 2 is filled with 0.
    EXPECT_TRUE(mGeometry->SetControlPointNormalAt(EkzVector4(0, 0, 1, 1), 3, true));
    EXPECT_EQ(lNormals->GetDirectArray().GetCount(), 1);
    ASSERT_EQ(lNormals->GetIndexArray().GetCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lNormals->GetIndexArray().GetAt(i), 0);
    // With reuse off, the same normal is appended again as direct entry 1, and index 1 now refers
    // to it.
    EXPECT_TRUE(mGeometry->SetControlPointNormalAt(EkzVector4(0, 0, 1, 1), 1, false));
    EXPECT_EQ(lNormals->GetDirectArray().GetCount(), 2);
    EXPECT_EQ(lNormals->GetIndexArray().GetAt(1), 1);

    // In direct mode the position is the index itself, so writing at 4 stretches the direct array
    // from 2 entries to 5, just as the control points grow from none to 5.
    lNormals->SetReferenceMode(EkzLayerElement::eDirect);
    mGeometry->SetControlPointAt(EkzVector4(1, 2, 3, 1), EkzVector4(1, 0, 0, 1), 4);
    EXPECT_EQ(mGeometry->GetControlPointsCount(), 5);
    ASSERT_EQ(lNormals->GetDirectArray().GetCount(), 5);
    ExpectPoint(lNormals->GetDirectArray().GetAt(4), 1, 0, 0, 1);
}

TEST_F(EkzGeometryBaseTest, BoundingBoxSpansThePoints)
{
    // Stale values show that computing the box of a geometry without points resets it to zero
    // instead of leaving it alone.
    mGeometry->BBoxMin.Set(EkzDouble3(9, 9, 9));
    mGeometry->ComputeBBox();
    EXPECT_EQ(mGeometry->BBoxMin.Get(), EkzDouble3(0, 0, 0));
    mGeometry->SetControlPointAt(EkzVector4(1, 2, 3, 1), 0);
    mGeometry->SetControlPointAt(EkzVector4(-1, 5, 0, 1), 1);
    mGeometry->ComputeBBox();
    // Each axis is taken on its own, so a corner need not be a point: the minimum has x and z from
    // the second point and y from the first.
    EXPECT_EQ(mGeometry->BBoxMin.Get(), EkzDouble3(-1, 2, 0));
    EXPECT_EQ(mGeometry->BBoxMax.Get(), EkzDouble3(1, 5, 3));
    EXPECT_GT(mGeometry->MemoryUsage(), 64);
}

TEST_F(EkzGeometryBaseTest, CopyAndContentStreamCarryPointsAndLayers)
{
    ElementTestStream lEmpty;
    ASSERT_TRUE(mGeometry->ContentWriteTo(lEmpty));
    // An empty geometry still writes eight bytes. The first four are the point count, which the
    // overwritten stream below relies on.
    EXPECT_EQ(lEmpty.Size(), 8u);

    mGeometry->SetControlPointAt(EkzVector4(1, 2, 3, 1), 1);
    mGeometry->CreateElementNormal()->GetDirectArray().Add(EkzVector4(0, 1, 0, 1));
    ElementTestStream lStream;
    ASSERT_TRUE(mGeometry->ContentWriteTo(lStream));

    EkzGeometryBase* lRead = EkzGeometryBase::Create(mManager, "read");
    // Writing left the position at the end, so reading has to start over from the front.
    lStream.Rewind();
    ASSERT_TRUE(lRead->ContentReadFrom(lStream));
    ASSERT_EQ(lRead->GetControlPointsCount(), 2);
    ExpectPoint(lRead->GetControlPointAt(1), 1, 2, 3, 1);
    ASSERT_EQ(lRead->GetElementNormalCount(), 1);
    EXPECT_EQ(lRead->GetElementNormal()->GetDirectArray().GetCount(), 1);

    ElementTestStream lShort;
    lShort.Bytes() = lStream.Bytes();
    // Keeps the count and 40 bytes after it. A point of four doubles takes 32, so the stream ends
    // inside the second point and the read must fail.
    lShort.Truncate(4 + 40);
    lShort.Rewind();
    EkzGeometryBase* lCut = EkzGeometryBase::Create(mManager, "cut");
    EXPECT_FALSE(lCut->ContentReadFrom(lShort));

    // A point count the stream cannot hold is refused before the points are sized for it.
    ElementTestStream lHuge;
    lHuge.Bytes() = lStream.Bytes();
    const EkzInt32 lHugeCount = 0x7fffffff;
    std::memcpy(lHuge.Bytes().data(), &lHugeCount, sizeof(lHugeCount));
    lHuge.Rewind();
    EkzGeometryBase* lLiar = EkzGeometryBase::Create(mManager, "liar");
    EXPECT_FALSE(lLiar->ContentReadFrom(lHuge));
    EXPECT_EQ(lLiar->GetControlPointsCount(), 0);

    EkzGeometryBase* lCopy = EkzGeometryBase::Create(mManager, "copy");
    // Nine points beforehand show that Copy replaces the contents, shrinking to the two of the
    // source instead of merging.
    lCopy->InitControlPoints(9);
    lCopy->Copy(*mGeometry);
    ASSERT_EQ(lCopy->GetControlPointsCount(), 2);
    ExpectPoint(lCopy->GetControlPointAt(1), 1, 2, 3, 1);
    EXPECT_NE(lCopy->GetElementNormal(), mGeometry->GetElementNormal());
    lCopy->ContentClear();
    EXPECT_EQ(lCopy->GetControlPointsCount(), 0);
    EXPECT_EQ(lCopy->GetLayerCount(), 0);
}
