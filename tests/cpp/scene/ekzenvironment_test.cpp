/*
 * Checks that an environment reports lighting just when it has a dynamic boolean property named
 * exactly "ProvidesLighting" and that property holds true. The property is added step by step,
 * with the answer checked after each change.
 */
#include "ekzsdk/scene/ekzenvironment.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"

#include <gtest/gtest.h>

TEST(EkzEnvironmentObject, ProvidesLightingOnlyThroughADynamicPropertyOfThatExactName)
{
    EkzManager* lManager = EkzManager::Create();
    EkzEnvironment* lEnvironment = EkzEnvironment::Create(lManager, "environment");
    ASSERT_NE(lEnvironment, nullptr);
    EXPECT_FALSE(lEnvironment->ProvidesLighting());
    // The property is not there from the start, so a missing one has to read as false.
    EXPECT_EQ(lEnvironment->GetFlatPropertyCount(), 0);

    // The search is case-sensitive.
    EkzProperty lOtherCase = EkzProperty::Create(lEnvironment, EkzBoolDT, "provideslighting");
    const bool lTrue = true;
    lOtherCase.Set(&lTrue, eEkzBool);
    EXPECT_FALSE(lEnvironment->ProvidesLighting());

    EkzProperty lLighting = EkzProperty::Create(lEnvironment, EkzBoolDT, "ProvidesLighting");
    // The property exists now but has not been set, and existence alone is not enough.
    EXPECT_FALSE(lEnvironment->ProvidesLighting());
    lLighting.Set(&lTrue, eEkzBool);
    EXPECT_TRUE(lEnvironment->ProvidesLighting());
    const bool lFalse = false;
    lLighting.Set(&lFalse, eEkzBool);
    EXPECT_FALSE(lEnvironment->ProvidesLighting());

    // Another environment has no such property.
    EkzEnvironment* lOther = EkzEnvironment::Create(lEnvironment, "other");
    ASSERT_NE(lOther, nullptr);
    EXPECT_FALSE(lOther->ProvidesLighting());
    // The cast picks the overload that takes a container object; a null container yields no
    // environment.
    EXPECT_EQ(EkzEnvironment::Create(static_cast<EkzObject*>(nullptr), "x"), nullptr);
    lManager->Destroy();
}
