// The umbrella header must compile on its own and list every public header.
#include "ekzsdk/ekzsdk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

TEST(Umbrella, IncludesEveryPublicHeader)
{
    namespace fs = std::filesystem;
    const fs::path lRoot = fs::path(EKZ_TEST_DATA_DIR).parent_path().parent_path();
    std::ifstream lIn(lRoot / "ekzsdk" / "ekzsdk.h");
    std::stringstream lText;
    lText << lIn.rdbuf();
    const std::string lUmbrella = lText.str();
    ASSERT_FALSE(lUmbrella.empty());
    for (const auto& lEntry : fs::recursive_directory_iterator(lRoot / "ekzsdk"))
    {
        if (lEntry.path().extension() != ".h" || lEntry.path().filename() == "ekzsdk.h")
            continue;
        const std::string lRelative = fs::relative(lEntry.path(), lRoot).generic_string();
        // Private headers of a source folder live under an "internal" folder.
        if (lRelative.find("/internal/") != std::string::npos)
            continue;
        EXPECT_NE(lUmbrella.find("#include \"" + lRelative + "\""), std::string::npos) << lRelative;
    }
}
