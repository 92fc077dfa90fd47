/*
 * Exercises a line node that holds control points, an index array into those points, and an end
 * point array whose entries are positions in the index array. Two readers copy the arrays out
 * through the counted getters so that whole vectors can be compared, and a builder supplies a line
 * with a chosen number of points. All objects are created through the mManager of the shared
 * fixture. The tests run from the empty line through appending, refused writes and resizing to
 * reset, copy and deep clone.
 */
#include "ekzsdk/scene/geometry/ekzline.h"

#include "ekzsdk/scene/geometry/ekzlayer.h"

#include "scene/geometry/nodetesthelpers.h"

#include <vector>

using EkzLineTest = NodeTestBase;

namespace
{
std::vector<int> Indices(const EkzLine* pLine)
{
    std::vector<int> lIndices;
    for (int i = 0; i < pLine->GetIndexArraySize(); ++i)
        lIndices.push_back(pLine->GetPointIndexAt(i));
    return lIndices;
}

// The values are positions in the index array, not control point indices: with indices 3, 2, 0 and
// the first two marked as ends, this returns 0 and 1.
std::vector<int> EndPoints(const EkzLine* pLine)
{
    std::vector<int> lEnds;
    for (int i = 0; i < pLine->GetEndPointCount(); ++i)
        lEnds.push_back(pLine->GetEndPointAt(i));
    return lEnds;
}

// The number of points sets the range of indices the line accepts later: with pCount 4, indices 0
// to 3 pass and 4 is refused.
EkzLine* LineWithPoints(EkzManager* pManager, int pCount)
{
    EkzLine* lLine = EkzLine::Create(pManager, "line");
    lLine->InitControlPoints(pCount);
    for (int i = 0; i < pCount; ++i)
        lLine->SetControlPointAt(EkzVector4(i, 0.0, 0.0), i);
    return lLine;
}
} // namespace

TEST_F(EkzLineTest, NewLineIsEmptyAndNotRenderable)
{
    EkzLine* lLine = EkzLine::Create(mManager, "line");
    ASSERT_NE(lLine, nullptr);
    EXPECT_EQ(lLine->GetAttributeType(), EkzNodeAttribute::eLine);
    EXPECT_EQ(lLine->GetControlPointsCount(), 0);
    EXPECT_EQ(lLine->GetIndexArraySize(), 0);
    EXPECT_EQ(lLine->GetEndPointCount(), 0);
    EXPECT_FALSE(lLine->Renderable.Get());
    EXPECT_TRUE(lLine->Renderable.GetFlag(EkzPropertyFlags::eStatic));
    EXPECT_EQ(lLine->GetPointIndexAt(-1), -1);
    // On an empty array position 0 is already out of range, so it answers -1 just as a negative
    // position does.
    EXPECT_EQ(lLine->GetPointIndexAt(0), -1);
    EXPECT_EQ(lLine->GetEndPointAt(0), -1);
    EXPECT_EQ(EkzLine::Create(static_cast<EkzObject*>(nullptr), "x"), nullptr);
}

TEST_F(EkzLineTest, SegmentsAreBuiltByAppendingIndicesAndEndPoints)
{
    EkzLine* lLine = LineWithPoints(mManager, 6);
    // Points 2 and 5 each close a segment, so six indices form the segments 0-1-2 and 3-4-5.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(lLine->AddPointIndex(i, i == 2 || i == 5)) << i;
    EXPECT_EQ(Indices(lLine), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(EndPoints(lLine), (std::vector<int>{2, 5}));
    // Two end points exist, at 0 and 1, so 2 is the first position past them.
    EXPECT_EQ(lLine->GetEndPointAt(2), -1);
    EXPECT_EQ(lLine->GetEndPointAt(-1), -1);
}

TEST_F(EkzLineTest, RefusedPointIndicesLeaveTheArraysUnchanged)
{
    EkzLine* lLine = LineWithPoints(mManager, 4);
    struct Case
    {
        int mPointIndex;
        bool mAsEnd;
        bool mExpected;
    };
    // Four control points allow 0 to 3, so 4 and -1 are refused. The accepted rows land at
    // positions 0, 1 and 2, and the first two record those positions as ends, not their point
    // indices 3 and 2.
    const Case lCases[] = {{4, false, false}, {-1, false, false}, {3, true, true}, {2, true, true}, {0, false, true}};
    for (const Case& lCase : lCases)
        EXPECT_EQ(lLine->AddPointIndex(lCase.mPointIndex, lCase.mAsEnd), lCase.mExpected) << lCase.mPointIndex;
    EXPECT_EQ(Indices(lLine), (std::vector<int>{3, 2, 0}));
    EXPECT_EQ(EndPoints(lLine), (std::vector<int>{0, 1}));

    // The end points only grow, and stay inside the index array.
    EXPECT_TRUE(lLine->AddEndPoint(2));
    EXPECT_FALSE(lLine->AddEndPoint(2));
    EXPECT_FALSE(lLine->AddEndPoint(3));
    EXPECT_FALSE(lLine->AddEndPoint(-1));
    EXPECT_EQ(EndPoints(lLine), (std::vector<int>{0, 1, 2}));

    // No control points: nothing can be stored.
    EkzLine* lEmpty = EkzLine::Create(mManager, "empty");
    EXPECT_FALSE(lEmpty->AddPointIndex(0));
    // Position 0 now exists, so the write below fails because of the point index alone.
    lEmpty->SetIndexArraySize(1);
    EXPECT_FALSE(lEmpty->SetPointIndexAt(0, 0));
    EXPECT_FALSE(lEmpty->AddEndPoint(1));
    // An end point is checked against the index array and not against the control points, so 0 is
    // accepted on a line without points.
    EXPECT_TRUE(lEmpty->AddEndPoint(0));
}

TEST_F(EkzLineTest, IndexArraySizeAndPositionalWrites)
{
    EkzLine* lLine = LineWithPoints(mManager, 4);
    lLine->SetIndexArraySize(5);
    EXPECT_EQ(Indices(lLine), (std::vector<int>{0, 0, 0, 0, 0}));
    // The point index comes first and the position second: point 3 goes to position 1.
    EXPECT_TRUE(lLine->SetPointIndexAt(3, 1));
    EXPECT_TRUE(lLine->SetPointIndexAt(2, 4, true));
    // A negative size is ignored; the five entries are still there afterwards.
    lLine->SetIndexArraySize(-1);
    EXPECT_EQ(Indices(lLine), (std::vector<int>{0, 3, 0, 0, 2}));
    lLine->SetIndexArraySize(3);
    EXPECT_EQ(Indices(lLine), (std::vector<int>{0, 3, 0}));

    struct Case
    {
        int mPointIndex;
        int mPosition;
        bool mAsEnd;
    };
    // Out of the index array, a negative point, a point past the control points.
    const Case lRefused[] = {{1, 3, true}, {1, -1, false}, {-1, 0, false}, {4, 0, false}};
    for (const Case& lCase : lRefused)
        EXPECT_FALSE(lLine->SetPointIndexAt(lCase.mPointIndex, lCase.mPosition, lCase.mAsEnd))
            << lCase.mPointIndex << " at " << lCase.mPosition;
    EXPECT_EQ(Indices(lLine), (std::vector<int>{0, 3, 0}));

    // Size 0 leaves no storage behind: the raw pointer turns null as well as the count.
    lLine->SetIndexArraySize(0);
    EXPECT_EQ(lLine->GetIndexArraySize(), 0);
    EXPECT_EQ(lLine->GetIndexArray()->GetArray(), nullptr);
}

TEST_F(EkzLineTest, ResetDropsPointsArraysAndLayers)
{
    EkzLine* lLine = LineWithPoints(mManager, 3);
    lLine->AddPointIndex(1, true);
    lLine->CreateLayer();
    lLine->CreateLayer();
    // Set against its default of false, so the last check can tell a kept value from a reset one:
    // Reset drops the geometry but leaves this property.
    lLine->Renderable.Set(true);
    lLine->Reset();
    EXPECT_EQ(lLine->GetLayerCount(), 0);
    EXPECT_EQ(lLine->GetControlPointsCount(), 0);
    EXPECT_EQ(lLine->GetIndexArraySize(), 0);
    EXPECT_EQ(lLine->GetEndPointCount(), 0);
    EXPECT_TRUE(lLine->Renderable.Get());
}

TEST_F(EkzLineTest, CopyTakesPointsArraysAndProperties)
{
    EkzLine* lSource = LineWithPoints(mManager, 4);
    lSource->AddPointIndex(0);
    lSource->AddPointIndex(3, true);
    lSource->Renderable.Set(true);

    // The target starts with contents of its own, so a copy that appended would show: the indices
    // would read 1, 0, 0, 3 instead of 0, 3.
    EkzLine* lCopy = LineWithPoints(mManager, 2);
    lCopy->AddPointIndex(1, true);
    lCopy->AddPointIndex(0, true);
    lCopy->Copy(*lSource);
    EXPECT_EQ(lCopy->GetControlPointsCount(), 4);
    EXPECT_EQ(Indices(lCopy), (std::vector<int>{0, 3}));
    EXPECT_EQ(EndPoints(lCopy), (std::vector<int>{1}));
    EXPECT_TRUE(lCopy->Renderable.Get());

    // A copy from a line without arrays empties them; a copy from itself keeps them.
    lCopy->AddDeformer(EkzDeformer::Create(mManager, "deformer"));
    lCopy->Copy(*lCopy);
    EXPECT_EQ(Indices(lCopy), (std::vector<int>{0, 3}));
    EXPECT_EQ(lCopy->GetDeformerCount(), 1);
    lCopy->Copy(*EkzLine::Create(mManager, "blank"));
    EXPECT_EQ(lCopy->GetIndexArraySize(), 0);
    EXPECT_EQ(lCopy->GetEndPointCount(), 0);
}

TEST_F(EkzLineTest, DeepCloneCarriesTheArrays)
{
    EkzLine* lLine = LineWithPoints(mManager, 2);
    // Index 1 is stored rather than 0, so an array that was merely sized and zero-filled in the
    // clone would not pass.
    lLine->AddPointIndex(1, true);
    EkzLine* lClone = static_cast<EkzLine*>(lLine->Clone(EkzObject::eDeepClone));
    ASSERT_NE(lClone, nullptr);
    EXPECT_EQ(lClone->GetControlPointsCount(), 2);
    EXPECT_EQ(Indices(lClone), (std::vector<int>{1}));
}
