/*
 * Checks that EkzNameFilter accepts an object when its whole name equals the target, letter case
 * and namespace prefix included, and that NotMatch() gives the opposite answer to Match(), also in
 * a class that overrides Match() alone.
 */
#include "ekzsdk/core/ekzobjectfilter.h"

#include "core/ekztestobject.h"

#include <gtest/gtest.h>

namespace
{
class EkzObjectFilterTest : public EkzTestObjectFixture
{
};

// A filter that passes everything: NotMatch follows the overriding Match.
class AllFilter : public EkzObjectFilter
{
public:
    bool Match(const EkzObject*) const override { return true; }
};

TEST_F(EkzObjectFilterTest, TheNameFilterComparesTheWholeNameExactly)
{
    EkzTestObject* lCube = EkzTestObject::Create(*mManager, "Cube");
    EkzTestObject* lLower = EkzTestObject::Create(*mManager, "cube");
    EkzTestObject* lSpaced = EkzTestObject::Create(*mManager, "ns:Cube");
    EkzTestObject* lEmpty = EkzTestObject::Create(*mManager, "");

    const EkzNameFilter lFilter("Cube");
    EXPECT_TRUE(lFilter.Match(lCube));
    EXPECT_FALSE(lFilter.Match(lLower));
    EXPECT_FALSE(lFilter.Match(lSpaced));
    // Null has no name to compare, so the name filter refuses it and NotMatch() accepts it. That
    // is the name filter's own choice: AllFilter below takes null as a match.
    EXPECT_FALSE(lFilter.Match(nullptr));
    EXPECT_TRUE(lFilter.NotMatch(nullptr));
    EXPECT_TRUE(lFilter.NotMatch(lLower));
    EXPECT_FALSE(lFilter.NotMatch(lCube));

    // A copy has its own target name; a null one is the empty name.
    const EkzNameFilter lCopy(lFilter);
    EXPECT_TRUE(lCopy.Match(lCube));
    const EkzNameFilter lNull(nullptr);
    EXPECT_TRUE(lNull.Match(lEmpty));
    EXPECT_FALSE(lNull.Match(lCube));

    const AllFilter lAll;
    EXPECT_TRUE(lAll.Match(nullptr));
    EXPECT_FALSE(lAll.NotMatch(lCube));

    lEmpty->Destroy();
    lSpaced->Destroy();
    lLower->Destroy();
    lCube->Destroy();
}
} // namespace
