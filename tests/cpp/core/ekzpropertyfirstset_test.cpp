// A first set looks the id up once: the value lookup also gives the nearest entry and its page,
// which the override takes as found. An entry holding flags only is the nearest entry without
// being the value's holder, on the page set or on one between it and the value.
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzsymbol.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
typedef EkzPropertyFlags F;

enum class Flags
{
    eNone,
    eMiddle,
    eObject
};

struct Case
{
    const char* mName;
    // Where a flags-only entry of the id is made, and whether the middle page overrides the value.
    Flags mFlags;
    bool mMiddleValue;
};

class EkzPropertyFirstSetTest : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        EkzStringSymbol::AllocateGlobalStringSymbolMap();
        mClass = EkzNew<EkzPropertyPage>("Cls", eEkzUndefined);
        const double lValue = 1.0;
        mClass->Add(0, EkzPropertyInfo::Create("P1", eEkzDouble), EkzPropertyValue::Create(&lValue, eEkzDouble),
                    nullptr);
        mMiddle = EkzNew<EkzPropertyPage>(mClass);
        mObject = EkzNew<EkzPropertyPage>(mMiddle);
    }
    void TearDown() override
    {
        EkzDelete(mObject);
        EkzDelete(mMiddle);
        EkzDelete(mClass);
        EkzStringSymbol::FreeGlobalStringSymbolMap();
    }

    EkzPropertyPage* mClass = nullptr;
    EkzPropertyPage* mMiddle = nullptr;
    EkzPropertyPage* mObject = nullptr;
};

TEST_P(EkzPropertyFirstSetTest, TheLookupGivesWhatTheTwoLookupsGaveAndTheOverrideKeepsTheFlags)
{
    const Case& lCase = GetParam();
    const int lId = 1;
    if (lCase.mMiddleValue)
    {
        const double lMiddle = 2.0;
        ASSERT_TRUE(mMiddle->OverrideValueWith(lId, *mClass->GetPropertyItem<EkzPropertyValue>(lId), &lMiddle,
                                               eEkzDouble));
    }
    if (lCase.mFlags != Flags::eNone)
    {
        EkzPropertyPage* lFlagged = lCase.mFlags == Flags::eMiddle ? mMiddle : mObject;
        ASSERT_TRUE(lFlagged->SetFlagsInheritType(F::eOverride, F::eHidden, lId));
    }
    const EkzPropertyPage::EFlags lFlags = mObject->GetFlags(lId);

    EkzPropertyPage* lHolder = nullptr;
    EkzPropertyValue* lValue = mObject->GetPropertyItem<EkzPropertyValue>(lId, &lHolder);
    EkzPropertyPage* lNearestIn = nullptr;
    EkzPropertyEntry* lNearest = mObject->GetPropertyEntry(lId, &lNearestIn);

    EkzPropertyPage* lOneHolder = nullptr;
    EkzPropertyEntry* lOneNearest = nullptr;
    EkzPropertyPage* lOneNearestIn = nullptr;
    EXPECT_EQ(mObject->GetPropertyValueAndEntry(lId, lOneHolder, lOneNearest, lOneNearestIn), lValue);
    EXPECT_EQ(lOneHolder, lHolder);
    EXPECT_EQ(lOneNearest, lNearest);
    EXPECT_EQ(lOneNearestIn, lNearestIn);
    ASSERT_NE(lValue, nullptr);
    EXPECT_NE(lHolder, mObject);

    const double lSet = 7.0;
    ASSERT_TRUE(mObject->OverrideValueWith(lId, *lValue, &lSet, eEkzDouble, lOneNearest, lOneNearestIn));
    EkzPropertyPage* lNewHolder = nullptr;
    const EkzPropertyValue* lLocal = mObject->GetPropertyItem<EkzPropertyValue>(lId, &lNewHolder);
    EXPECT_EQ(lNewHolder, mObject);
    double lRead = 0.0;
    ASSERT_TRUE(lLocal && lLocal->Get(&lRead, eEkzDouble));
    EXPECT_EQ(lRead, 7.0);
    EXPECT_EQ(mObject->GetFlags(lId), lFlags);
    // The pages above keep what they held.
    double lAbove = 0.0;
    ASSERT_TRUE(mMiddle->GetPropertyItem<EkzPropertyValue>(lId)->Get(&lAbove, eEkzDouble));
    EXPECT_EQ(lAbove, lCase.mMiddleValue ? 2.0 : 1.0);
}

const Case kCases[] = {
    {"ValueOnTheClass", Flags::eNone, false},
    {"FlagsOnTheMiddle", Flags::eMiddle, false},
    {"FlagsOnTheObject", Flags::eObject, false},
    {"ValueOnTheMiddle", Flags::eNone, true},
    {"FlagsOnTheObjectValueOnTheMiddle", Flags::eObject, true},
    {"FlagsAndValueOnTheMiddle", Flags::eMiddle, true},
};

INSTANTIATE_TEST_SUITE_P(Chains, EkzPropertyFirstSetTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& pInfo) { return std::string(pInfo.param.mName); });
} // namespace
