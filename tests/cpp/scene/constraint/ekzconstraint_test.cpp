/*
 * Checks what the constraint base class supplies by itself: default property values, empty answers
 * for constrained object and sources, and source weights kept in properties named after the
 * source. The fixture creates a plain constraint and a plain object in one manager, and the tests
 * pass these to the member functions and to the free weight functions. A character is then read
 * through a base pointer to show that it reports its own type while keeping the inherited
 * defaults.
 */
#include "ekzsdk/scene/constraint/ekzconstraint.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"

#include <gtest/gtest.h>

class EkzConstraintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mConstraint = EkzConstraint::Create(mManager, "constraint");
        mSource = EkzObject::Create(mManager, "source");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // mConstraint without a null check.
        ASSERT_NE(mConstraint, nullptr);
    }
    void TearDown() override { mManager->Destroy(); }

    EkzManager* mManager = nullptr;
    EkzConstraint* mConstraint = nullptr;
    EkzObject* mSource = nullptr;
};

TEST_F(EkzConstraintTest, NewBaseConstraintHasDefaultsAndNoObjects)
{
    EXPECT_EQ(mConstraint->GetConstraintType(), EkzConstraint::eUnknown);
    EXPECT_EQ(mConstraint->GetConstrainedObject(), nullptr);
    EXPECT_EQ(mConstraint->GetConstraintSourceCount(), 0);
    EXPECT_EQ(mConstraint->GetConstraintSource(0), nullptr);
    EXPECT_EQ(mConstraint->Weight.Get(), 100.0);
    EXPECT_TRUE(mConstraint->Active.Get());
    EXPECT_FALSE(mConstraint->Lock.Get());
    EXPECT_TRUE(mConstraint->Weight.GetFlag(EkzPropertyFlags::eAnimatable));
    EXPECT_TRUE(mConstraint->Weight.GetFlag(EkzPropertyFlags::eStatic));
    EXPECT_EQ(mConstraint->Weight.GetPropertyDataType(), EkzWeightDT);
    EXPECT_STREQ(mConstraint->GetTypeName(), "Constraint");
    EXPECT_STREQ(mConstraint->GetNameSpacePrefix().Buffer(), "Constraint::");

    // The cast selects the overload taking a container object rather than a manager. A null
    // container yields no constraint, while a real one gets the new constraint connected to its
    // root property as a source.
    EXPECT_EQ(EkzConstraint::Create(static_cast<EkzObject*>(nullptr), "none"), nullptr);
    EkzConstraint* lContained = EkzConstraint::Create(mSource, "contained");
    ASSERT_NE(lContained, nullptr);
    EXPECT_TRUE(mSource->RootProperty.IsConnectedSrcObject(lContained));
}

TEST_F(EkzConstraintTest, SourceWeightsLiveInPropertiesNamedAfterTheSource)
{
    // 100 is the answer both for a null source and for one that has no weight property yet.
    EXPECT_EQ(mConstraint->GetSourceWeight(nullptr), 100.0);
    EXPECT_EQ(mConstraint->GetSourceWeight(mSource), 100.0);

    const int lBefore = mConstraint->GetFlatPropertyCount();
    CreateWeightPropertyForSourceObject(mConstraint, mSource, 30.0);
    // The second call finds the property by name and overwrites 30 with 60, so the flat count
    // grows by one and not by two.
    CreateWeightPropertyForSourceObject(mConstraint, mSource, 60.0);
    EXPECT_EQ(mConstraint->GetFlatPropertyCount(), lBefore + 1);
    EXPECT_EQ(mConstraint->GetSourceWeight(mSource), 60.0);
    EkzProperty lWeight = mConstraint->RootProperty.Find("source.Weight");
    ASSERT_TRUE(lWeight.IsValid());
    EXPECT_EQ(lWeight.GetPropertyDataType(), EkzDoubleDT);
    EXPECT_TRUE(lWeight.GetFlag(EkzPropertyFlags::eAnimatable));
    EXPECT_FALSE(lWeight.GetFlag(EkzPropertyFlags::eStatic));

    // The name is the only link: a renamed source has lost its weight, which stays behind.
    mSource->SetName("renamed");
    // The lookup now asks for "renamed.Weight", which does not exist, and falls back to 100
    // instead of the stored 60.
    EXPECT_EQ(mConstraint->GetSourceWeight(mSource), 100.0);
    EXPECT_TRUE(mConstraint->RootProperty.Find("source.Weight").IsValid());

    EkzObject* lNameless = EkzObject::Create(mManager, "");
    // An empty name still gives a usable property name, so the weight of 5 can be stored and read
    // back.
    EXPECT_STREQ(GetWeightPropertyName(lNameless).Buffer(), ".Weight");
    CreateWeightPropertyForSourceObject(mConstraint, lNameless, 5.0);
    EXPECT_EQ(mConstraint->GetSourceWeight(lNameless), 5.0);

    // Null arguments change nothing.
    const int lCount = mConstraint->GetFlatPropertyCount();
    CreateWeightPropertyForSourceObject(nullptr, mSource, 1.0);
    CreateWeightPropertyForSourceObject(mConstraint, nullptr, 1.0);
    EXPECT_EQ(mConstraint->GetFlatPropertyCount(), lCount);
}

TEST_F(EkzConstraintTest, LaterInstancesKeepTheClassDefaultsTheyInherit)
{
    mConstraint->Weight.Set(20.0);
    mConstraint->Lock.Set(true);
    // Created after the first instance was changed, so it would show 20 and true if those writes
    // had reached the class defaults.
    EkzConstraint* lSecond = EkzConstraint::Create(mManager, "second");
    EXPECT_EQ(lSecond->Weight.Get(), 100.0);
    EXPECT_FALSE(lSecond->Lock.Get());
    EXPECT_TRUE(lSecond->Active.GetFlag(EkzPropertyFlags::eStatic));
}

TEST_F(EkzConstraintTest, CharacterIsAConstraintOfItsOwnKind)
{
    EkzCharacter* lCharacter = EkzCharacter::Create(mManager, "character");
    ASSERT_NE(lCharacter, nullptr);
    // Going through the base pointer shows that the type comes from the object: a plain constraint
    // would answer eUnknown here.
    EkzConstraint* lConstraint = lCharacter;
    EXPECT_EQ(lConstraint->GetConstraintType(), EkzConstraint::eCharacter);
    EXPECT_EQ(lConstraint->Weight.Get(), 100.0);
    EXPECT_STREQ(lCharacter->GetTypeName(), "Character");
    const EkzStringList lFlags = lCharacter->GetTypeFlags();
    // Fatal, because the string at index 0 is read next.
    ASSERT_EQ(lFlags.GetCount(), 1);
    EXPECT_STREQ(lFlags.GetStringAt(0), "Character");
}
