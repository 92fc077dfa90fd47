/*
 * Lists real folders built in a scratch directory and checks each entry's name, type and
 * extension. ListAll drains one listing into a map keyed by name, so the checks don't depend on
 * the order in which the file system returns entries. A successful open already stands on the
 * first entry, so callers read first and advance afterwards. The other tests cover listings that
 * are unopened, failed, finished or closed, and folder names that hold a colon.
 */
#include "ekzsdk/core/base/ekzfolder.h"
#include "ekzsdk/core/base/ekzutils.h"

#include "core/base/scratchfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace
{
struct Entry
{
    EkzFolder::EEntryType mType;
    std::string mExtension;
};

// A failed open gives an empty map, which differs from an empty folder: that one still lists "."
// and "..".
std::map<std::string, Entry> ListAll(const char* pPath)
{
    std::map<std::string, Entry> lEntries;
    EkzFolder lFolder;
    if (!lFolder.Open(pPath))
        return lEntries;
    // The body runs before the first Next(), because Open has already reached an entry that a
    // plain while loop would skip.
    do
        lEntries[lFolder.GetEntryName().Buffer()] =
            Entry{lFolder.GetEntryType(), lFolder.GetEntryExtension().Buffer()};
    while (lFolder.Next());
    return lEntries;
}
} // namespace

TEST(EkzFolder, ListsEveryEntryWithItsTypeAndExtension)
{
    ScratchFolder lScratch;
    lScratch.Write("a.txt", "a");
    lScratch.Write(".hidden", "h");
    lScratch.Write("noext", "n");
    lScratch.Write("two.dots.gz", "g");
    fs::create_directory(lScratch / "sub.d");

    const std::map<std::string, Entry> lEntries = ListAll(lScratch.Path().c_str());
    // Five created entries plus "." and "..".
    ASSERT_EQ(lEntries.size(), 7u);
    const struct
    {
        const char* mName;
        EkzFolder::EEntryType mType;
        const char* mExtension;
    } lExpected[] = {
        {".", EkzFolder::eFolderEntry, ""},         {"..", EkzFolder::eFolderEntry, ""},
        {"a.txt", EkzFolder::eRegularEntry, "txt"}, {".hidden", EkzFolder::eRegularEntry, "hidden"},
        {"noext", EkzFolder::eRegularEntry, ""},    {"two.dots.gz", EkzFolder::eRegularEntry, "gz"},
        {"sub.d", EkzFolder::eFolderEntry, "d"},
    };
    for (const auto& lCase : lExpected)
    {
        const auto lFound = lEntries.find(lCase.mName);
        // Stops here on a missing name, before the end iterator is dereferenced below.
        ASSERT_NE(lFound, lEntries.end()) << lCase.mName;
        EXPECT_EQ(lFound->second.mType, lCase.mType) << lCase.mName;
        EXPECT_EQ(lFound->second.mExtension, lCase.mExtension) << lCase.mName;
    }
}

TEST(EkzFolder, ClosedOrFinishedListingAnswersNeutrally)
{
    EkzFolder lFolder;
    EXPECT_FALSE(lFolder.IsOpen());
    EXPECT_FALSE(lFolder.Next());
    EXPECT_STREQ(lFolder.GetEntryName(), "");
    EXPECT_STREQ(lFolder.GetEntryExtension(), "");
    EXPECT_EQ(lFolder.GetEntryType(), EkzFolder::eRegularEntry);

    ScratchFolder lScratch;
    EXPECT_FALSE(lFolder.Open((lScratch / "missing").c_str()));
    EXPECT_FALSE(lFolder.IsOpen());
    EXPECT_FALSE(lFolder.Open(nullptr));

    ASSERT_TRUE(lFolder.Open(lScratch.Path().c_str()));
    EXPECT_TRUE(lFolder.IsOpen());
    // Runs past the last entry; only the answers after the end matter here.
    while (lFolder.Next())
    {
    }
    EXPECT_STREQ(lFolder.GetEntryName(), "");
    EXPECT_EQ(lFolder.GetEntryType(), EkzFolder::eRegularEntry);
    EXPECT_FALSE(lFolder.Next());
    lFolder.Close();
    EXPECT_FALSE(lFolder.IsOpen());
    // Closing an already closed listing must be harmless.
    lFolder.Close();
}

TEST(EkzFolder, AColonIsAnOrdinaryCharacterOfAFolderName)
{
    ScratchFolder lScratch;
    fs::create_directory(lScratch / "c:");
    lScratch.Write("c:/inside", "x");
    const std::map<std::string, Entry> lEntries = ListAll((lScratch / "c:").c_str());
    EXPECT_EQ(lEntries.size(), 3u);
    EXPECT_EQ(lEntries.count("inside"), 1u);

    const fs::path lSaved = fs::current_path();
    fs::current_path(lScratch.Path());
    const std::map<std::string, Entry> lRelative = ListAll("c:");
    // The working folder belongs to the whole process, so it is put back before the check and
    // before lScratch goes out of scope.
    fs::current_path(lSaved);
    EXPECT_EQ(lRelative.count("inside"), 1u);
}
