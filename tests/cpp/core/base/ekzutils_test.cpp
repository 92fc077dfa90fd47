/*
 * Checks path text handling, folder creation and deletion, temporary file names and access to the
 * environment. The text tests run tables of inputs against expected strings, while the file tests
 * work inside scratch folders and then look at the disk through std::filesystem. Environment
 * variables, the working folder and the temporary path override belong to the whole process. Two
 * guard classes restore the first two, but the override has no guard, so tests that depend on
 * TMPDIR clear it first.
 */
#include "ekzsdk/core/base/ekzutils.h"

#include "core/base/scratchfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
struct PathCase
{
    const char* mInput;
    const char* mExpected;
};

// The meaning of the two inputs depends on the test: folder and name for Bind, starting file and
// target for the relative path calls.
struct PairCase
{
    const char* mFirst;
    const char* mSecond;
    const char* mExpected;
};

// Restores an environment variable when the test ends.
class ScopedEnv
{
public:
    explicit ScopedEnv(const char* pName) : mName(pName)
    {
        // The value is copied below because the pointer from getenv may become invalid once the
        // variable is changed.
        const char* lValue = std::getenv(pName);
        mHad = lValue != nullptr;
        if (mHad)
            mValue = lValue;
    }
    ~ScopedEnv()
    {
        // mHad tells an unset variable from an empty one; without it an unset variable would come
        // back as an empty string.
        if (mHad)
            setenv(mName.c_str(), mValue.c_str(), 1);
        else
            unsetenv(mName.c_str());
    }
    void Set(const char* pValue) { setenv(mName.c_str(), pValue, 1); }
    void Unset() { unsetenv(mName.c_str()); }

private:
    std::string mName;
    std::string mValue;
    bool mHad = false;
};

// Restores the working folder when the test ends.
class ScopedWorkFolder
{
public:
    ScopedWorkFolder() : mSaved(fs::current_path()) {}
    ~ScopedWorkFolder() { fs::current_path(mSaved); }

private:
    fs::path mSaved;
};
} // namespace

TEST(EkzPathUtils, CleanNormalisesSeparatorsDotsAndDoubleDots)
{
    // A ".." cancels the name before it and is kept when there is none: in "../a/../../b" the
    // second ".." removes "a" and the third stays, giving "../../b". Climbing above the root gives
    // an empty string. A leading "//" is kept for network paths, while a leading backslash is
    // dropped and doesn't make the path absolute.
    const PathCase lCases[] = {
        {"a/./b/../c/", "a/c"},
        {"../../a", "../../a"},
        {"/a/../../b", ""},
        {"//server//share/", "//server/share"},
        {"c:\\x\\..\\y", "c:/y"},
        {"\\a\\b", "a/b"},
        {"/", "/"},
        {"//", "//"},
        {"", ""},
        {"./", ""},
        {"a/b/../../..", ".."},
        {"../a/../../b", "../../b"},
        {"/a/./b//c", "/a/b/c"},
        {"/\\a", "/a"},
        // On this system ':' is an ordinary character, so "c:" is a folder name like any other.
        {"c:/../x", "x"},
        {"/data/c:/../x", "/data/x"},
    };
    for (const PathCase& lCase : lCases)
        EXPECT_STREQ(EkzPathUtils::Clean(lCase.mInput), lCase.mExpected) << lCase.mInput;
    // Null gives an empty string, so the result can be used as text without a check.
    EXPECT_STREQ(EkzPathUtils::Clean(nullptr), "");
}

TEST(EkzPathUtils, BindJoinsFolderAndNameAndTakesAbsoluteNamesAlone)
{
    // The joined path is cleaned, which is how "/data/" with "../x.png" becomes "/x.png". An empty
    // folder still contributes its separator, so the name ends up at the root.
    const PairCase lCases[] = {
        {"/data", "x.png", "/data/x.png"},        {"/data/", "../x.png", "/x.png"},
        {"/anything", "/abs/x", "/abs/x"},        {"", "x.png", "/x.png"},
        {"rel\\dir\\", "x.png", "rel/dir/x.png"},
    };
    for (const PairCase& lCase : lCases)
        EXPECT_STREQ(EkzPathUtils::Bind(lCase.mFirst, lCase.mSecond), lCase.mExpected) << lCase.mFirst;
    // Passing false skips the cleaning and leaves the "./" in place.
    EXPECT_STREQ(EkzPathUtils::Bind("/data/", "./x.png", false), "/data/./x.png");
}

TEST(EkzPathUtils, NamePartsOfAPath)
{
    EXPECT_STREQ(EkzPathUtils::GetFileName("/x/y.tar.gz"), "y.tar.gz");
    // Only the last extension is cut off, so "y.tar.gz" keeps its ".tar".
    EXPECT_STREQ(EkzPathUtils::GetFileName("/x/y.tar.gz", false), "y.tar");
    EXPECT_STREQ(EkzPathUtils::GetFileName("a\\b\\c.txt"), "c.txt");
    EXPECT_STREQ(EkzPathUtils::GetFileName("plain"), "plain");
    EXPECT_STREQ(EkzPathUtils::GetFileName("/x/"), "");

    // A dot counts only after the last separator, of either kind; otherwise "/x.y/z" would report
    // "y/z".
    EXPECT_STREQ(EkzPathUtils::GetExtensionName("/x.y/z"), "");
    EXPECT_STREQ(EkzPathUtils::GetExtensionName("/x/z.png"), "png");
    EXPECT_STREQ(EkzPathUtils::GetExtensionName("a.b\\c"), "");

    EXPECT_STREQ(EkzPathUtils::GetFolderName("/a/b\\c"), "/a/b");
    // A file directly under the root gives the same empty folder as a bare name, so the result
    // can't tell the two apart.
    EXPECT_STREQ(EkzPathUtils::GetFolderName("/a"), "");
    EXPECT_STREQ(EkzPathUtils::GetFolderName("a"), "");

    EXPECT_STREQ(EkzPathUtils::ChangeExtension("/data/a", ".obj"), "/data/a.obj");
    EXPECT_STREQ(EkzPathUtils::ChangeExtension("/p/a.txt.txt", ".obj"), "/p/a.txt.obj");
    EXPECT_STREQ(EkzPathUtils::ChangeExtension("/p.d/a", ".ekm"), "/p.d/a.ekm");

    EXPECT_TRUE(EkzPathUtils::IsRelative(""));
    EXPECT_TRUE(EkzPathUtils::IsRelative("a/b"));
    // Only a leading '/' makes a path absolute. Null is reported as not relative, although the
    // empty string is.
    EXPECT_TRUE(EkzPathUtils::IsRelative("\\a"));
    EXPECT_FALSE(EkzPathUtils::IsRelative("/a"));
    EXPECT_FALSE(EkzPathUtils::IsRelative(nullptr));
}

TEST(EkzPathUtils, RelativePathBetweenFiles)
{
    // The first path names a file, so its last part isn't counted as a folder. Shared leading
    // folders are dropped, ignoring case, and each remaining folder of the first path becomes one
    // "../": from "/a/b/c/d.ekz" to "/x.png" nothing is shared, so a, b and c give three.
    const PairCase lCases[] = {
        {"/a/b/c.ekz", "/a/d/e.png", "../d/e.png"},
        {"/a/b/c.ekz", "/A/B/e.png", "e.png"},
        {"/a/b/c.ekz", "/a/b/d/e.png", "d/e.png"},
        {"/a/b/c/d.ekz", "/x.png", "../../../x.png"},
        // Network paths on different shares cannot be related.
        {"//host/share/a/f", "//other/share/a/g", "//other/share/a/g"},
        {"//host/share/a/f", "//HOST/SHARE/b/g", "../b/g"},
        // Relative folders count every name, the first one included.
        {"p/a/x", "q/b/y", "../../q/b/y"},
        // ':' does not make a drive here: both paths are relative names.
        {"c:/a/x", "d:/b/y", "../../d:/b/y"},
        // "." and ".." inside a folder name the folder they lead to.
        {"/a/b/../c/x.ekz", "/a/c/y.png", "y.png"},
        {"/a/./b/f", "/a/b/g", "g"},
        {"/a/b/f", "/a/./c/../d/g", "../d/g"},
        {"/a/b/c/../../f", "/a/d/g", "d/g"},
        {"../p/f", "../q/g", "../q/g"},
    };
    for (const PairCase& lCase : lCases)
        EXPECT_STREQ(EkzPathUtils::GetRelativePath(lCase.mFirst, lCase.mSecond), lCase.mExpected)
            << lCase.mFirst;
}

TEST(EkzPathUtils, RelativeFilePathKeepsTheFileName)
{
    EXPECT_STREQ(EkzPathUtils::GetRelativeFilePath("/a/b/scene.ekz", "/a/d/e.png"), "../d/e.png");
    // With a trailing separator the whole first path is the folder, so "b" is not mistaken for a
    // file name.
    EXPECT_STREQ(EkzPathUtils::GetRelativeFilePath("/a/b/", "/a/b/c/e.png"), "c/e.png");
    // A file beside the scene is its bare name, never a name at the root.
    EXPECT_STREQ(EkzPathUtils::GetRelativeFilePath("/a/b/scene.ekz", "/a/b/e.png"), "e.png");
}

TEST(EkzPathUtils, ResolveMakesRelativePathsAbsoluteAgainstTheWorkingFolder)
{
    ScratchFolder lScratch;
    // Declared after lScratch so that it is destroyed first, and the process has left the scratch
    // folder by the time lScratch goes.
    ScopedWorkFolder lRestore;
    ASSERT_EQ(EkzSetCurrentWorkPath(lScratch.Path().c_str()), 0);
    // Read back from the system because the current path may be spelled differently from the one
    // passed in, for instance when it leads through a symbolic link.
    const std::string lWork = fs::current_path().string();
    EXPECT_STREQ(EkzGetCurrentWorkPath(), lWork.c_str());
    EXPECT_STREQ(EkzPathUtils::Resolve("x/../y"), (lWork + "/y").c_str());
    EXPECT_STREQ(EkzPathUtils::Resolve("/a//b/./c"), "/a/b/c");
    EXPECT_STREQ(EkzPathUtils::Resolve(nullptr), "");
    EXPECT_NE(EkzSetCurrentWorkPath((lScratch / "missing").c_str()), 0);
}

TEST(EkzEnvironment, GetEnvReadsVariables)
{
    ScopedEnv lVariable("EKZ_TEST_VARIABLE");
    lVariable.Set("value");
    EXPECT_STREQ(EkzGetEnv("EKZ_TEST_VARIABLE"), "value");
    lVariable.Unset();
    EXPECT_STREQ(EkzGetEnv("EKZ_TEST_VARIABLE"), "");
    EXPECT_STREQ(EkzGetEnv(nullptr), "");
}

TEST(EkzEnvironment, SystemTempPathFollowsTmpdirAndTheOverride)
{
    ScopedEnv lTmpdir("TMPDIR");
    // Clears any override, which would otherwise win over TMPDIR in the checks below.
    ASSERT_TRUE(EkzSetSystemTempPath(nullptr));

    lTmpdir.Set("/var/tmp");
    EXPECT_STREQ(EkzGetSystemTempPath(), "/var/tmp/");
    lTmpdir.Set("/var/tmp/");
    EXPECT_STREQ(EkzGetSystemTempPath(), "/var/tmp/");
    // An empty TMPDIR is treated like an unset one and falls back to "/tmp/".
    lTmpdir.Set("");
    EXPECT_STREQ(EkzGetSystemTempPath(), "/tmp/");
    lTmpdir.Unset();
    EXPECT_STREQ(EkzGetSystemTempPath(), "/tmp/");
    // With the '/' added the folder must still fit in 260 bytes.
    lTmpdir.Set(("/" + std::string(258, 'x')).c_str());
    // One slash, 258 letters and the added '/' make 260 characters, which leaves no room for the
    // terminator. The result is then empty rather than "/tmp/". One letter less gives 259, which
    // fits.
    EXPECT_STREQ(EkzGetSystemTempPath(), "");
    lTmpdir.Set(("/" + std::string(257, 'x')).c_str());
    EXPECT_EQ(EkzGetSystemTempPath().GetLen(), 259u);

    EXPECT_TRUE(EkzSetSystemTempPath("/scratch"));
    // The override is returned exactly as given, without the '/' that is added to TMPDIR.
    EXPECT_STREQ(EkzGetSystemTempPath(), "/scratch");
    EXPECT_FALSE(EkzSetSystemTempPath(std::string(260, 'y').c_str()));
    // A rejected override leaves the earlier one in force.
    EXPECT_STREQ(EkzGetSystemTempPath(), "/scratch");
    EXPECT_TRUE(EkzSetSystemTempPath(std::string(259, 'y').c_str()));
    EXPECT_EQ(EkzGetSystemTempPath().GetLen(), 259u);
    // An empty string removes the override as null does, so the lookup goes back to TMPDIR.
    EXPECT_TRUE(EkzSetSystemTempPath(""));
    lTmpdir.Unset();
    EXPECT_STREQ(EkzGetSystemTempPath(), "/tmp/");
}

TEST(EkzEnvironment, ApplicationDirectoryIsTheFolderOfTheRunningProgram)
{
    // On Linux this link names the running executable, which gives an answer independent of the
    // function under test.
    const fs::path lExe = fs::read_symlink("/proc/self/exe");
    EXPECT_STREQ(EkzGetApplicationDirectory(), lExe.parent_path().string().c_str());
}

TEST(EkzPathUtils, CreateMakesEveryMissingFolder)
{
    ScratchFolder lScratch;
    const std::string lDeep = lScratch / "a/b//c/";
    EXPECT_TRUE(EkzPathUtils::Create(lDeep.c_str()));
    EXPECT_TRUE(fs::is_directory(lScratch / "a/b/c"));
    // A folder that already exists counts as success, so callers may repeat the call.
    EXPECT_TRUE(EkzPathUtils::Create(lDeep.c_str()));
    EXPECT_TRUE(EkzPathUtils::Exist((lScratch / "a/b").c_str()));

    lScratch.Write("file", "x");
    // A regular file stands where a folder is needed, so creation fails. Exist is likewise false
    // for that file, since it answers for folders only.
    EXPECT_FALSE(EkzPathUtils::Create((lScratch / "file/sub").c_str()));
    EXPECT_FALSE(EkzPathUtils::Exist((lScratch / "file").c_str()));
    EXPECT_FALSE(EkzPathUtils::Exist((lScratch / "missing").c_str()));
    EXPECT_FALSE(EkzPathUtils::Create(nullptr));
    EXPECT_FALSE(EkzPathUtils::Create(""));
    EXPECT_FALSE(EkzPathUtils::Create(("/" + std::string(1023, 'n')).c_str()));
}

TEST(EkzPathUtils, DeleteRemovesATreeWithoutFollowingLinks)
{
    ScratchFolder lScratch;
    ScratchFolder lOutside;
    const std::string lKept = lOutside.Write("kept", "precious");
    fs::create_directories(lScratch / "tree/sub/deeper");
    lScratch.Write("tree/one", "1");
    lScratch.Write("tree/sub/deeper/two", "2");
    // The link sits inside the tree being deleted. If the deletion descended through it, the file
    // in lOutside would be lost.
    fs::create_directory_symlink(lOutside.Path(), lScratch / "tree/sub/link");

    EXPECT_TRUE(EkzPathUtils::Delete((lScratch / "tree").c_str()));
    EXPECT_FALSE(fs::exists(lScratch / "tree"));
    EXPECT_TRUE(fs::exists(lKept));

    // A link named directly is removed, what it points at stays.
    fs::create_directory_symlink(lOutside.Path(), lScratch / "top");
    EXPECT_TRUE(EkzPathUtils::Delete((lScratch / "top").c_str()));
    EXPECT_FALSE(fs::is_symlink(lScratch / "top"));
    EXPECT_TRUE(fs::exists(lKept));
    // A trailing separator or "." would make the system look through the link.
    for (const char* lSpelling : {"slashed/", "slashed/.", "slashed//./"})
    {
        fs::create_directory_symlink(lOutside.Path(), lScratch / "slashed");
        EXPECT_TRUE(EkzPathUtils::Delete((lScratch / lSpelling).c_str())) << lSpelling;
        EXPECT_FALSE(fs::is_symlink(lScratch / "slashed")) << lSpelling;
        EXPECT_TRUE(fs::exists(lKept)) << lSpelling;
        std::error_code lError;
        // Removes a link left by a failed round, so that creating it again in the next one doesn't
        // throw. The error code form also accepts a link that is already gone.
        fs::remove(lScratch / "slashed", lError);
    }

    const std::string lFile = lScratch.Write("single", "x");
    EXPECT_TRUE(EkzPathUtils::Delete(lFile.c_str()));
    EXPECT_FALSE(fs::exists(lFile));
    EXPECT_FALSE(EkzPathUtils::Delete((lScratch / "missing").c_str()));
    // A one-character path is refused whatever it names.
    EXPECT_FALSE(EkzPathUtils::Delete("a"));
    EXPECT_FALSE(EkzPathUtils::Delete(nullptr));
    EXPECT_FALSE(EkzPathUtils::Delete(("/" + std::string(1000, 'n')).c_str()));
}

TEST(EkzPathUtils, DeleteRefusesPathsThatNameNoEntry)
{
    ScratchFolder lScratch;
    ScopedWorkFolder lRestore;
    fs::create_directory(lScratch / "a");
    const std::string lKept = lScratch.Write("kept", "x");
    ASSERT_EQ(EkzSetCurrentWorkPath(lScratch.Path().c_str()), 0);
    // These spell the working folder (or the root) without naming any entry of it.
    for (const char* lPath : {"./", "a/..", "./.", "a/../"})
    {
        // The path is judged by where it leads after "." and ".." are worked out. "a/.." leads
        // back to the working folder, so accepting it would wipe the folder's contents, including
        // "a" and the kept file.
        EXPECT_FALSE(EkzPathUtils::Delete(lPath)) << lPath;
        EXPECT_TRUE(fs::exists(lKept)) << lPath;
        EXPECT_TRUE(fs::is_directory(lScratch / "a")) << lPath;
    }
    // The same spelling is accepted once it ends at a real entry; only "kept" goes and "a" stays.
    EXPECT_TRUE(EkzPathUtils::Delete("a/../kept"));
    EXPECT_FALSE(fs::exists(lKept));
    // A one-letter folder named with its separator is long enough to delete.
    EXPECT_TRUE(EkzPathUtils::Delete("a/"));
    EXPECT_FALSE(fs::exists(lScratch / "a"));
}

TEST(EkzPathUtils, IsEmptyLooksForAnyRealEntry)
{
    ScratchFolder lScratch;
    fs::create_directory(lScratch / "empty");
    EXPECT_TRUE(EkzPathUtils::IsEmpty((lScratch / "empty").c_str()));
    // A missing folder counts as empty, so a true result doesn't prove that the folder exists.
    EXPECT_TRUE(EkzPathUtils::IsEmpty((lScratch / "missing").c_str()));
    lScratch.Write("empty/one", "1");
    EXPECT_FALSE(EkzPathUtils::IsEmpty((lScratch / "empty").c_str()));
}

// The name is reserved by creating the file, so a second call with the same prefix must choose
// another name. The file starts empty, and only its owner can read or write it.
TEST(EkzPathUtils, GenerateFileNameCreatesAPrivateFileAtOnce)
{
    ScratchFolder lScratch;
    const EkzString lFirst = EkzPathUtils::GenerateFileName(lScratch.Path().c_str(), "tolp");
    const EkzString lSecond = EkzPathUtils::GenerateFileName(lScratch.Path().c_str(), "tolp");
    ASSERT_FALSE(lFirst.IsEmpty());
    EXPECT_NE(lFirst, lSecond);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(std::string(lFirst).rfind(lScratch / "tolp", 0), 0u) << lFirst.Buffer();
    struct stat lStat;
    ASSERT_EQ(stat(lFirst, &lStat), 0);
    EXPECT_TRUE(S_ISREG(lStat.st_mode));
    EXPECT_EQ(lStat.st_mode & 0777, 0600u);
    EXPECT_EQ(lStat.st_size, 0);

    // Without a usable folder the name is made in the system temporary folder.
    ScopedEnv lTmpdir("TMPDIR");
    lTmpdir.Set(lScratch.Path().c_str());
    // Without this an earlier override would be used instead of the TMPDIR value just set.
    ASSERT_TRUE(EkzSetSystemTempPath(nullptr));
    const EkzString lFallback = EkzPathUtils::GenerateFileName((lScratch / "missing").c_str(), "pre");
    EXPECT_EQ(fs::path(std::string(lFallback)).parent_path(), fs::path(lScratch.Path()));
    EXPECT_TRUE(fs::exists(std::string(lFallback)));
}

TEST(EkzPathUtils, GenerateFileNameKeepsTheFileInsideTheFolder)
{
    ScratchFolder lScratch;
    fs::create_directory(lScratch / "sub");
    const std::string lSub = lScratch / "sub";
    // A prefix containing either separator is refused with an empty result; it is neither stripped
    // nor redirected to the temporary folder.
    for (const char* lPrefix : {"../out", "a/b", "..\\out", "/abs"})
        EXPECT_STREQ(EkzPathUtils::GenerateFileName(lSub.c_str(), lPrefix), "") << lPrefix;
    size_t lCount = 0;
    // The walk starts one level above the target folder, so a file that escaped through "../out"
    // would be counted. The single entry expected is "sub" itself.
    for (const auto& lEntry : fs::recursive_directory_iterator(lScratch.Path()))
    {
        (void)lEntry;
        ++lCount;
    }
    EXPECT_EQ(lCount, 1u);
}

TEST(EkzPathUtils, RelativePathOfANameWithoutFolderStartsAtTheWorkingFolder)
{
    ScratchFolder lScratch;
    ScopedWorkFolder lRestore;
    ASSERT_EQ(EkzSetCurrentWorkPath(lScratch.Path().c_str()), 0);
    const std::string lWork = fs::current_path().string();
    // The bare name is placed in the working folder before the comparison, so both sides are
    // absolute and share that folder. The next check does the same with the bare name as the
    // target.
    EXPECT_STREQ(EkzPathUtils::GetRelativePath("scene.ekz", (lWork + "/maps/a.png").c_str()), "maps/a.png");
    EXPECT_STREQ(EkzPathUtils::GetRelativeFilePath((lWork + "/").c_str(), "a.png"), "a.png");
}
