/*
 * Tests a weighted mapping between two sets of elements, and the scene object that owns such a
 * mapping and joins two geometries. A relation is stored twice, once under its source element and
 * once under its destination element, so most checks read both sides to see that the weights
 * agree. RelationsOf turns one element's relations into a plain list for comparison. The map
 * object keeps its own copy of the values, while the geometries it joins are found through object
 * connections.
 */
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"

#include "scene/geometry/nodetesthelpers.h"

namespace
{
using Relations = std::vector<std::pair<int, double>>;

// Lists the relations in stored order as pairs of index and weight, where the index names an
// element of the opposite set. For an element out of range the count is 0 and so the list is
// empty.
Relations RelationsOf(EkzWeightedMapping& pMapping, EkzWeightedMapping::ESet pSet, int pElement)
{
    Relations lRelations;
    for (int i = 0; i < pMapping.GetRelationCount(pSet, pElement); ++i)
    {
        const EkzWeightedMapping::Element& lElement = pMapping.GetRelation(pSet, pElement, i);
        lRelations.emplace_back(lElement.mIndex, lElement.mWeight);
    }
    return lRelations;
}

// S and D are the two sides from which a relation can be read.
const EkzWeightedMapping::ESet S = EkzWeightedMapping::eSource;
const EkzWeightedMapping::ESet D = EkzWeightedMapping::eDestination;
} // namespace

TEST(EkzWeightedMappingTest, SetsAreSizedByResetAndEmptiedByClear)
{
    EkzWeightedMapping lMapping(3, 2);
    EXPECT_EQ(lMapping.GetElementCount(S), 3);
    EXPECT_EQ(lMapping.GetElementCount(D), 2);
    EXPECT_EQ(lMapping.GetRelationCount(S, 2), 0);
    // A negative size is treated as zero.
    EkzWeightedMapping lEmpty(0, -1);
    EXPECT_EQ(lEmpty.GetElementCount(S), 0);
    EXPECT_EQ(lEmpty.GetElementCount(D), 0);
    lMapping.Add(0, 1, 1.0);
    // Clear drops the elements along with their relations, so Reset has to size the sets again
    // before anything can be added. The relation to destination 1 does not come back with the new
    // size.
    lMapping.Clear();
    EXPECT_EQ(lMapping.GetElementCount(S), 0);
    lMapping.Reset(2, 2);
    EXPECT_EQ(lMapping.GetElementCount(D), 2);
    EXPECT_EQ(lMapping.GetRelationCount(D, 1), 0);
}

TEST(EkzWeightedMappingTest, RelationsAreRecordedOnBothSidesAndNormalised)
{
    EkzWeightedMapping lMapping(3, 2);
    lMapping.Add(0, 1, 0.5);
    lMapping.Add(2, 1, 1.5);
    EXPECT_EQ(RelationsOf(lMapping, D, 1), (Relations{{0, 0.5}, {2, 1.5}}));
    EXPECT_EQ(lMapping.GetRelationSum(D, 1, false), 2.0);
    EXPECT_EQ(lMapping.GetRelationIndex(D, 1, 2), 1);
    EXPECT_EQ(lMapping.GetRelationIndex(D, 1, 1), -1);
    // The weights at destination 1 sum to 2.0, so 0.5 and 1.5 become 0.25 and 0.75. The copies
    // held by sources 0 and 2 must follow, or the two sides would disagree.
    lMapping.Normalize(D, false);
    EXPECT_EQ(RelationsOf(lMapping, D, 1), (Relations{{0, 0.25}, {2, 0.75}}));
    EXPECT_EQ(RelationsOf(lMapping, S, 0), (Relations{{1, 0.25}}));
    EXPECT_EQ(RelationsOf(lMapping, S, 2), (Relations{{1, 0.75}}));

    // The same pair twice is two relations; the index names the first.
    lMapping.Add(0, 0, 1.0);
    lMapping.Add(0, 0, 2.0);
    // Source 0 already has its relation to destination 1 at position 0, so the two new ones sit at
    // 1 and 2, and the lookup returns 1.
    EXPECT_EQ(lMapping.GetRelationIndex(S, 0, 0), 1);
    EXPECT_EQ(lMapping.GetRelationCount(D, 0), 2);
}

// Weights 1 and -3 give an absolute sum of 4 and, with the weights taken as absolute too, 0.25 and
// 0.75. The signed sum is -2, which turns them into -0.5 and 1.5.
TEST(EkzWeightedMappingTest, NormalizeDividesBySignedOrAbsoluteSums)
{
    struct Case
    {
        bool mAbsolute;
        double mFirst;
        double mSecond;
    };
    for (const Case& lCase : {Case{true, 0.25, 0.75}, Case{false, -0.5, 1.5}})
    {
        EkzWeightedMapping lMapping(1, 2);
        lMapping.Add(0, 0, 1.0);
        lMapping.Add(0, 1, -3.0);
        lMapping.Normalize(S, lCase.mAbsolute);
        EXPECT_EQ(RelationsOf(lMapping, S, 0), (Relations{{0, lCase.mFirst}, {1, lCase.mSecond}}));
        EXPECT_EQ(RelationsOf(lMapping, D, 1), (Relations{{0, lCase.mSecond}}));
    }
    EkzWeightedMapping lZero(1, 2);
    lZero.Add(0, 0, 1.0);
    lZero.Add(0, 1, -1.0);
    // Here 1 and -1 sum to zero. The weights become 0 on both sides, where a division would give
    // infinities.
    lZero.Normalize(S, false);
    EXPECT_EQ(RelationsOf(lZero, S, 0), (Relations{{0, 0.0}, {1, 0.0}}));
    EXPECT_EQ(RelationsOf(lZero, D, 0), (Relations{{0, 0.0}}));
}

TEST(EkzWeightedMappingTest, IndicesOutsideASetRecordAndAnswerNothing)
{
    EkzWeightedMapping lMapping(2, 2);
    // Both indices must be in range before either side is touched: destination 0 exists, but it
    // may not receive half a relation from source 5.
    lMapping.Add(5, 0, 1.0);
    lMapping.Add(0, -1, 1.0);
    lMapping.Add(0, 2, 1.0);
    EXPECT_EQ(lMapping.GetRelationCount(S, 0), 0);
    EXPECT_EQ(lMapping.GetRelationCount(D, 0), 0);
    EXPECT_EQ(lMapping.GetRelationCount(S, 9), 0);
    EXPECT_EQ(lMapping.GetRelationSum(D, -3, true), 0.0);
    EXPECT_EQ(lMapping.GetRelationIndex(S, 2, 0), -1);
    EXPECT_EQ(lMapping.GetElementCount(static_cast<EkzWeightedMapping::ESet>(7)), 0);
    // With no relation to return, the reference leads to a stand-alone element with index -1.
    // Writing to it does not add a relation to the mapping.
    EkzWeightedMapping::Element& lDetached = lMapping.GetRelation(S, 0, 0);
    EXPECT_EQ(lDetached.mIndex, -1);
    lDetached.mWeight = 9.0;
    EXPECT_EQ(lMapping.GetRelationCount(S, 0), 0);

    // A relation whose mirror was edited away is normalised on its own side only.
    lMapping.Add(1, 1, 4.0);
    // Source 1 now claims a partner that does not exist. Normalising turns its 4.0 into 1.0, finds
    // no counterpart to update, and leaves destination 1 at 4.0.
    lMapping.GetRelation(S, 1, 0).mIndex = 77;
    lMapping.Normalize(S, false);
    EXPECT_EQ(RelationsOf(lMapping, S, 1), (Relations{{77, 1.0}}));
    EXPECT_EQ(RelationsOf(lMapping, D, 1), (Relations{{1, 4.0}}));
}

TEST(EkzWeightedMappingTest, AssignmentCopiesGrowsAndLeavesSelfAlone)
{
    EkzWeightedMapping lSource(3, 3);
    lSource.Add(2, 2, 0.5);
    lSource.Add(0, 1, 0.25);
    EkzWeightedMapping lTarget(1, 1);
    lTarget = lSource;
    EXPECT_EQ(lTarget.GetElementCount(S), 3);
    EXPECT_EQ(RelationsOf(lTarget, S, 2), (Relations{{2, 0.5}}));
    EXPECT_EQ(RelationsOf(lTarget, D, 1), (Relations{{0, 0.25}}));

    EkzWeightedMapping lLarger(5, 5);
    lLarger.Add(4, 4, 1.0);
    lLarger = lSource;
    // Assignment grows the sets but does not shrink them: five elements remain after copying
    // three, and element 4 keeps its old relation. The result is thus not always equal to the
    // source.
    EXPECT_EQ(lLarger.GetElementCount(S), 5);
    EXPECT_EQ(RelationsOf(lLarger, S, 4), (Relations{{4, 1.0}}));

    EkzWeightedMapping& lSelf = lSource;
    // Assigning a mapping to itself must not empty the relations it is about to copy.
    lSource = lSelf;
    EXPECT_EQ(RelationsOf(lSource, S, 2), (Relations{{2, 0.5}}));

    const EkzWeightedMapping lCopy(lSource);
    lSource.GetRelation(S, 2, 0).mWeight = 7.0;
    // The copy has its own relations and still holds 0.5. The cast is there because GetRelation
    // hands out a modifiable reference and is not callable on a const mapping.
    EXPECT_EQ(const_cast<EkzWeightedMapping&>(lCopy).GetRelation(S, 2, 0).mWeight, 0.5);
}

using EkzGeometryWeightedMapTest = NodeTestBase;

TEST_F(EkzGeometryWeightedMapTest, ValuesAreOwnedCopies)
{
    EkzGeometryWeightedMap* lMap = EkzGeometryWeightedMap::Create(mManager, "map");
    ASSERT_NE(lMap, nullptr);
    EXPECT_EQ(lMap->GetValues(), nullptr);
    EkzWeightedMapping lMapping(2, 2);
    lMapping.Add(1, 0, 0.5);
    lMap->SetValues(&lMapping);
    // Changing the caller's mapping afterwards must not reach the map, which still holds 0.5.
    lMapping.GetRelation(S, 1, 0).mWeight = 3.0;
    ASSERT_NE(lMap->GetValues(), nullptr);
    EXPECT_EQ(RelationsOf(*lMap->GetValues(), S, 1), (Relations{{0, 0.5}}));

    // Its own values given back keep it as it is.
    lMap->SetValues(lMap->GetValues());
    ASSERT_NE(lMap->GetValues(), nullptr);
    EXPECT_EQ(RelationsOf(*lMap->GetValues(), D, 0), (Relations{{1, 0.5}}));

    EkzGeometryWeightedMap* lCopy = EkzGeometryWeightedMap::Create(mManager, "copy");
    lCopy->Copy(*lMap);
    ASSERT_NE(lCopy->GetValues(), nullptr);
    EXPECT_NE(lCopy->GetValues(), lMap->GetValues());
    EXPECT_EQ(RelationsOf(*lCopy->GetValues(), S, 1), (Relations{{0, 0.5}}));

    // A deep clone must get its own mapping as well; sharing the pointer would leave two owners
    // for one block.
    EkzObject* lClone = lMap->Clone(EkzObject::eDeepClone, nullptr, nullptr);
    ASSERT_NE(lClone, nullptr);
    EkzWeightedMapping* lCloneValues = static_cast<EkzGeometryWeightedMap*>(lClone)->GetValues();
    ASSERT_NE(lCloneValues, nullptr);
    EXPECT_NE(lCloneValues, lMap->GetValues());

    // Null removes the values, and copying from a map without values then clears those of the copy
    // too.
    lMap->SetValues(nullptr);
    EXPECT_EQ(lMap->GetValues(), nullptr);
    lCopy->Copy(*lMap);
    EXPECT_EQ(lCopy->GetValues(), nullptr);
}

TEST_F(EkzGeometryWeightedMapTest, GeometriesReachTheMapsThatJoinThem)
{
    EkzGeometry* lFrom = EkzGeometry::Create(mManager, "from");
    EkzGeometry* lTo = EkzGeometry::Create(mManager, "to");
    EkzGeometryWeightedMap* lMap = EkzGeometryWeightedMap::Create(mManager, "map");
    EXPECT_EQ(lMap->GetSourceGeometry(), nullptr);
    EXPECT_EQ(lMap->GetDestinationGeometry(), nullptr);
    EXPECT_EQ(lTo->GetSourceGeometryWeightedMap(), nullptr);
    // The connections run one way: the source geometry feeds the map, and the map feeds the
    // destination geometry. Each end finds the other by following its sources or its destinations.
    lMap->RootProperty.ConnectSrcObject(lFrom);
    lTo->RootProperty.ConnectSrcObject(lMap);
    EXPECT_EQ(lMap->GetSourceGeometry(), lFrom);
    EXPECT_EQ(lMap->GetDestinationGeometry(), lTo);
    EXPECT_EQ(lTo->GetSourceGeometryWeightedMap(), lMap);
    EXPECT_EQ(lFrom->GetDestinationGeometryWeightedMapCount(), 1);
    EXPECT_EQ(lFrom->GetDestinationGeometryWeightedMap(0), lMap);
    EXPECT_EQ(lFrom->GetDestinationGeometryWeightedMap(1), nullptr);
    EXPECT_EQ(lFrom->GetDestinationGeometryWeightedMap(-1), nullptr);
}
