#include "ekzsdk/utils/ekzrenamingstrategyutils.h"

#include <gtest/gtest.h>

TEST(EkzRenamingStrategyUtilsTest, NoPrefixNameDropsTheFirstNamespaceOnly)
{
    const struct
    {
        const char* mName;
        const char* mExpected;
    } lCases[] = {{"Cube", "Cube"},
                  {"Model::Cube", "Cube"},
                  {"ns::Model::Cube", "Model::Cube"},
                  {"::Cube", "Cube"},
                  {"Cube::", ""},
                  {"a:b", "a:b"},
                  {"", ""}};
    for (const auto& lCase : lCases)
    {
        EXPECT_STREQ(EkzRenamingStrategyUtils::NoPrefixName(lCase.mName).Buffer(), lCase.mExpected)
            << lCase.mName;
        EXPECT_STREQ(EkzRenamingStrategyUtils::NoPrefixName(EkzString(lCase.mName)).Buffer(),
                     lCase.mExpected);
    }
    EXPECT_STREQ(EkzRenamingStrategyUtils::NoPrefixName(static_cast<const char*>(nullptr)).Buffer(), "");
}
