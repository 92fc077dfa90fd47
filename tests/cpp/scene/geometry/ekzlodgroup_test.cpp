/*
 * Exercises a LOD group that keeps its thresholds and display levels as numbered child properties,
 * Level0 onwards, under two compound properties. Levels are contiguous: writing at the current
 * count appends, and writing beyond it is refused. A flag on the group decides whether a threshold
 * is written and read as a distance or as a plain number. The last test checks that a copied group
 * has levels of its own that outlive the source.
 */
#include "ekzsdk/scene/geometry/ekzlodgroup.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzsystemunit.h"

#include <gtest/gtest.h>

namespace
{
// Only the manager is destroyed at the end, since the groups are created through it. A test may
// still destroy a group earlier, as the copy test does.
class EkzLODGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mGroup = EkzLODGroup::Create(mManager, "lod");
    }
    void TearDown() override { mManager->Destroy(); }

    // Goes through the property tree instead of the typed accessors, so a test can see that a
    // level exists as a real property under its expected name.
    EkzProperty Level(const char* pCompound, const char* pLevel) const
    {
        return mGroup->RootProperty.Find(pCompound).Find(pLevel);
    }

    EkzManager* mManager = nullptr;
    EkzLODGroup* mGroup = nullptr;
};
} // namespace

TEST_F(EkzLODGroupTest, ANewGroupHasItsDefaultsAndNoLevels)
{
    EXPECT_FALSE(mGroup->ThresholdsUsedAsPercentage.Get());
    EXPECT_FALSE(mGroup->MinMaxDistance.Get());
    EXPECT_FALSE(mGroup->WorldSpace.Get());
    EXPECT_EQ(mGroup->MinDistance.Get(), -100.0);
    EXPECT_EQ(mGroup->MaxDistance.Get(), 100.0);
    EXPECT_EQ(mGroup->GetNumThresholds(), 0);
    EXPECT_EQ(mGroup->GetNumDisplayLevels(), 0);
    EXPECT_EQ(mGroup->GetAttributeType(), EkzNodeAttribute::eLODGroup);
    EXPECT_STREQ(mGroup->GetTypeFlags().GetStringAt(0), "LodGroup");
}

TEST_F(EkzLODGroupTest, ThresholdsAreStoredContiguouslyInTheMatchingForm)
{
    EXPECT_TRUE(mGroup->AddThreshold(EkzDistance(10.0f, EkzSystemUnit::cm)));
    EXPECT_TRUE(Level("Thresholds", "Level0").IsValid());
    EXPECT_EQ(mGroup->GetNumThresholds(), 1);
    // One threshold exists, so index 2 would leave a gap at 1 and is refused, while index 1
    // appends.
    EXPECT_FALSE(mGroup->SetThreshold(2, EkzDistance(30.0f, EkzSystemUnit::cm)));
    EXPECT_TRUE(mGroup->SetThreshold(1, EkzDistance(20.0f, EkzSystemUnit::cm)));
    EXPECT_EQ(mGroup->GetNumThresholds(), 2);
    EXPECT_FALSE(mGroup->AddThreshold(5.0));

    // The flag swaps the accepted form but keeps the two stored distances, so the number 50
    // becomes index 2.
    mGroup->ThresholdsUsedAsPercentage.Set(true);
    EXPECT_FALSE(mGroup->AddThreshold(EkzDistance(1.0f, EkzSystemUnit::cm)));
    EXPECT_TRUE(mGroup->AddThreshold(50.0));
    double lNumber = 0.0;
    EXPECT_TRUE(mGroup->GetThreshold(2, lNumber));
    EXPECT_EQ(lNumber, 50.0);
    EkzDistance lDistance;
    // Reading in the wrong form returns false yet still fills the output: 50 comes back as 50 cm.
    // A caller has to go by the return value, not by whether the output changed.
    EXPECT_FALSE(mGroup->GetThreshold(2, lDistance));
    EXPECT_EQ(lDistance, EkzDistance(50.0f, EkzSystemUnit::cm));

    // An index out of range leaves the output alone. No threshold is -7, so a write would show.
    double lUntouched = -7.0;
    EXPECT_FALSE(mGroup->GetThreshold(-1, lUntouched));
    EXPECT_FALSE(mGroup->GetThreshold(3, lUntouched));
    EXPECT_EQ(lUntouched, -7.0);
}

TEST_F(EkzLODGroupTest, DisplayLevelsAppendAtTheCount)
{
    EXPECT_TRUE(mGroup->SetDisplayLevel(0, EkzLODGroup::eHide));
    EXPECT_TRUE(Level("DisplayLevels", "Level0").IsValid());
    // Starts at a value other than the stored one, so a getter that returned true without writing
    // would be noticed.
    EkzLODGroup::EDisplayLevel lLevel = EkzLODGroup::eUseLOD;
    EXPECT_TRUE(mGroup->GetDisplayLevel(0, lLevel));
    EXPECT_EQ(lLevel, EkzLODGroup::eHide);
    EXPECT_FALSE(mGroup->GetDisplayLevel(1, lLevel));
    EXPECT_FALSE(mGroup->GetDisplayLevel(-1, lLevel));
    EXPECT_FALSE(mGroup->SetDisplayLevel(2, EkzLODGroup::eShow));
    EXPECT_TRUE(mGroup->AddDisplayLevel(EkzLODGroup::eShow));
    EXPECT_EQ(mGroup->GetNumDisplayLevels(), 2);
}

TEST_F(EkzLODGroupTest, ACopyKeepsLevelsOfItsOwn)
{
    mGroup->AddThreshold(EkzDistance(10.0f, EkzSystemUnit::cm));
    mGroup->AddThreshold(EkzDistance(20.0f, EkzSystemUnit::cm));
    mGroup->AddDisplayLevel(EkzLODGroup::eShow);
    EkzLODGroup* lCopy = EkzLODGroup::Create(mManager, "copy");
    // This threshold must be replaced by the copy. If it were kept in front, the count would be 3
    // and entry 1 would read 10 cm instead of 20.
    lCopy->AddThreshold(EkzDistance(99.0f, EkzSystemUnit::cm));
    lCopy->Copy(*mGroup);
    EXPECT_EQ(lCopy->GetNumThresholds(), 2);
    EXPECT_EQ(lCopy->GetNumDisplayLevels(), 1);
    EkzDistance lDistance;
    EXPECT_TRUE(lCopy->GetThreshold(1, lDistance));
    EXPECT_EQ(lDistance, EkzDistance(20.0f, EkzSystemUnit::cm));

    // Writing the copy leaves the original alone, and the original can go first.
    EXPECT_TRUE(lCopy->SetThreshold(0, EkzDistance(1.0f, EkzSystemUnit::cm)));
    // Changes the number of levels, where the line before changed a value. With shared levels the
    // original would now read 1 cm at index 0 and count three.
    EXPECT_TRUE(lCopy->AddThreshold(EkzDistance(30.0f, EkzSystemUnit::cm)));
    EXPECT_TRUE(mGroup->GetThreshold(0, lDistance));
    EXPECT_EQ(lDistance, EkzDistance(10.0f, EkzSystemUnit::cm));
    EXPECT_EQ(mGroup->GetNumThresholds(), 2);
    mGroup->Destroy();
    EXPECT_EQ(lCopy->GetNumThresholds(), 3);
    EXPECT_TRUE(lCopy->GetThreshold(2, lDistance));
}
