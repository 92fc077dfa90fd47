/*
 * Builds small graphs of connected objects and checks which ones EkzDependenciesHelper gathers as
 * dependents. A fixture owns one manager per test, and objects are created through it and joined
 * by source connections. Each test then passes a set, a starting object and a depth to Collect,
 * comparing the returned count with the names left in the set. The set is both input and output:
 * what it already holds steers the walk.
 */
#include "ekzsdk/utils/ekzdependencieshelper.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
class EkzDependenciesHelperTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager = EkzManager::Create(); }
    void TearDown() override { mManager->Destroy(); }

    EkzObject* Object(const char* pName) { return EkzObject::Create(mManager, pName); }
    EkzObject* Node(const char* pName)
    {
        return mManager->CreateNewObjectFromClassId(EkzNode::ClassId, pName);
    }

    // Reduces the set to names, so expectations do not depend on the order of the set. Objects in
    // one test need distinct names, as equal ones would merge here.
    static std::set<std::string> Names(const EkzDependenciesHelper::ObjectSet& pSet)
    {
        std::set<std::string> lNames;
        for (auto lIt = pSet.Begin(); lIt != pSet.End(); ++lIt)
            lNames.insert(lIt->GetKey()->GetName());
        return lNames;
    }

    // The default criteria takes plain objects and nodes alike, so tests that pass none see the
    // effect of depth and of the set alone.
    static int Collect(EkzDependenciesHelper::ObjectSet& pSet, const EkzObject* pObject, int pDepth,
                       const EkzCriteria& pCriteria = EkzCriteria::ObjectType(EkzObject::ClassId))
    {
        return EkzDependenciesHelper().AddDependents(pSet, pObject, pCriteria, pDepth);
    }

    EkzManager* mManager = nullptr;
};
} // namespace

TEST_F(EkzDependenciesHelperTest, SourcesAreFollowedToTheDepthAndOutOfRangeDepthsCollectNothing)
{
    EkzObject* lA = Object("a");
    EkzObject* lB = Object("b");
    EkzObject* lC = Object("c");
    ASSERT_TRUE(lA->RootProperty.ConnectSrcObject(lB));
    ASSERT_TRUE(lB->RootProperty.ConnectSrcObject(lC));
    struct Case
    {
        int mDepth;
        std::set<std::string> mNames;
    };
    // The chain is a <- b <- c. Depth 1 stops at b and depth 2 reaches c. 255 is still accepted,
    // while 256 yields an empty set rather than being cut down to 255.
    const Case lCases[] = {{0, {}}, {-1, {}}, {256, {}}, {1, {"b"}}, {2, {"b", "c"}}, {255, {"b", "c"}}};
    for (const Case& lCase : lCases)
    {
        EkzDependenciesHelper::ObjectSet lSet;
        EXPECT_EQ(Collect(lSet, lA, lCase.mDepth), static_cast<int>(lCase.mNames.size())) << lCase.mDepth;
        EXPECT_EQ(Names(lSet), lCase.mNames) << lCase.mDepth;
    }
    EkzDependenciesHelper::ObjectSet lSet;
    EXPECT_EQ(Collect(lSet, nullptr, 3), 0);
}

TEST_F(EkzDependenciesHelperTest, ObjectsInTheSetAreNeitherCountedNorExpandedAndCyclesEnd)
{
    EkzObject* lA = Object("a");
    EkzObject* lB = Object("b");
    EkzObject* lC = Object("c");
    EkzObject* lD = Object("d");
    lA->RootProperty.ConnectSrcObject(lB);
    lB->RootProperty.ConnectSrcObject(lC);
    lA->RootProperty.ConnectSrcObject(lD);
    EkzDependenciesHelper::ObjectSet lSet;
    lSet.Insert(lB);
    // b is already in the set, so it is not counted and its source c is never reached. Only d is
    // new, hence 1.
    EXPECT_EQ(Collect(lSet, lA, 5), 1);
    EXPECT_EQ(Names(lSet), (std::set<std::string>{"b", "d"}));

    // Sources of each other: each once, and the object itself comes back through the cycle.
    lC->RootProperty.ConnectSrcObject(lA);
    EkzDependenciesHelper::ObjectSet lCycle;
    EXPECT_EQ(Collect(lCycle, lA, 255), 4);
    EXPECT_EQ(Names(lCycle), (std::set<std::string>{"a", "b", "c", "d"}));
}

TEST_F(EkzDependenciesHelperTest, TheCriteriaStopsAtRejectedObjectsAndPropertyLinksCount)
{
    EkzObject* lRoot = Node("root");
    EkzObject* lPlain = Object("plain");
    EkzObject* lBehind = Node("behind");
    EkzObject* lLinked = Node("linked");
    EkzObject* lRejected = Object("rejected");
    lRoot->RootProperty.ConnectSrcObject(lPlain);
    lPlain->RootProperty.ConnectSrcObject(lBehind);
    // Property to property: the source property's owner is a dependent too.
    EkzProperty lTo = EkzProperty::Create(lRoot, EkzDoubleDT, "To");
    EkzProperty lFrom = EkzProperty::Create(lLinked, EkzDoubleDT, "From");
    EkzProperty lOther = EkzProperty::Create(lRejected, EkzDoubleDT, "Other");
    ASSERT_TRUE(lTo.ConnectSrcProperty(lFrom));
    ASSERT_TRUE(lTo.ConnectSrcProperty(lOther));

    EkzDependenciesHelper::ObjectSet lNodes;
    // plain fails the criteria, so the walk does not pass through it to behind, although behind is
    // a node itself. rejected is reached through its property but is no node, which leaves linked.
    EXPECT_EQ(Collect(lNodes, lRoot, 10, EkzCriteria::ObjectType(EkzNode::ClassId)), 1);
    EXPECT_EQ(Names(lNodes), (std::set<std::string>{"linked"}));
    EkzDependenciesHelper::ObjectSet lAll;
    EXPECT_EQ(Collect(lAll, lRoot, 10), 4);
    EXPECT_EQ(Names(lAll), (std::set<std::string>{"plain", "behind", "linked", "rejected"}));
}
