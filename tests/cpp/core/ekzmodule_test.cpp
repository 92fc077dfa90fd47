/*
 * Runs the module functions against a real test library: it is loaded, asked for symbols and
 * released, and then load, lookup and free are given nothing to work on. Failure shows as null or
 * false.
 */
#include "ekzsdk/core/ekzmodule.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string NoEntryLibrary()
{
    return std::string(EKZ_TEST_PLUGIN_DIR) + "/ekztestplugin_noentry.so";
}
} // namespace

TEST(EkzModuleTest, LoadsFindsSymbolsAndReleases)
{
    // The temporary string lives until the end of this statement, so its buffer stays valid
    // throughout the load.
    EkzModule lModule = EkzModuleLoad(NoEntryLibrary().c_str());
    ASSERT_NE(lModule, nullptr);
    typedef int (*Proc)();
    Proc lProc = reinterpret_cast<Proc>(EkzModuleGetProc(lModule, "EkzTestNotAPlugin"));
    ASSERT_NE(lProc, nullptr);
    EXPECT_EQ(lProc(), 42);
    // A symbol the library lacks gives null, as do the empty and the null name.
    EXPECT_EQ(EkzModuleGetProc(lModule, "EKZPluginRegistration"), nullptr);
    EXPECT_EQ(EkzModuleGetProc(lModule, ""), nullptr);
    EXPECT_EQ(EkzModuleGetProc(lModule, nullptr), nullptr);
    EXPECT_TRUE(EkzModuleFree(lModule));
}

TEST(EkzModuleTest, NothingToLoadGivesNullAndNothingToFreeGivesFalse)
{
    EXPECT_EQ(EkzModuleLoad(nullptr), nullptr);
    EXPECT_EQ(EkzModuleLoad(""), nullptr);
    EXPECT_EQ(EkzModuleLoad((std::string(EKZ_TEST_PLUGIN_DIR) + "/missing.so").c_str()), nullptr);
    // A file that is no library.
    EXPECT_EQ(EkzModuleLoad(EKZ_TEST_PLUGIN_DIR), nullptr);
    EXPECT_EQ(EkzModuleGetProc(nullptr, "EkzTestNotAPlugin"), nullptr);
    EXPECT_FALSE(EkzModuleFree(nullptr));
}

TEST(EkzModuleTest, DefaultExtensionIsThePlatformsLibraryExtension)
{
    EXPECT_STREQ(EkzModuleDefaultExtension(), "so");
}
