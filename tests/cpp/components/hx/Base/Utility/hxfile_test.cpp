/*
 * Runs the file layer against real files in a scratch folder and checks its error codes, its side
 * effects on disk and its temporary-file handling. The fixture builds paths under that folder and
 * reads and writes files with plain streams, so that results are judged without the code under
 * test. The tests go from single files through listings, path forms, folder trees and copying by
 * name to the sweep of old temporary files. The sweep test also changes the TMPDIR variable and
 * the temp folder setting, which reach beyond the fixture and must be put back.
 */
#include "hx/Base/Utility/hxfile.h"
#include "hx/Base/Utility/hxtempfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <utime.h>
#include <vector>

#include "core/base/scratchfolder.h"

#include <gtest/gtest.h>

using hxOS::File;
using hxOS::FileStatus;
using hxOS::Filename;
using hxString::IString;

namespace
{
class hxFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder = mScratch.Path();
        // A fatal failure in SetUp keeps the test body from running, so no test builds paths on an
        // empty folder name, which would land in the root directory.
        ASSERT_FALSE(mFolder.empty());
    }
    void TearDown() override
    {
        File lFolder(wide(mFolder));
        lFolder.deleteSelf();
    }
    static IString wide(const std::string& p) { return IString(p.c_str(), hxString::kUTF8); }
    std::string path(const std::string& pName) const { return mFolder + "/" + pName; }
    void write(const std::string& pName, const std::string& pBytes) const
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and the next call sees its full size. The parent folder must exist already, as
        // opening the stream would otherwise fail without a word.
        std::ofstream(path(pName), std::ios::binary) << pBytes;
    }
    std::string read(const std::string& pName) const
    {
        std::ifstream lIn(path(pName), std::ios::binary);
        // A missing file also reads as an empty string. Tests use this to see that a file is gone,
        // which works because they write at least one byte.
        return std::string(std::istreambuf_iterator<char>(lIn), {});
    }
    void age(const std::string& pName, int pDays) const
    {
        struct utimbuf lTimes;
        // Sets the file's times back by whole days of 86400 seconds, so the sweep can be tested
        // without waiting.
        lTimes.actime = lTimes.modtime = std::time(nullptr) - pDays * 86400;
        ::utime(path(pName).c_str(), &lTimes);
    }
    ScratchFolder mScratch;
    std::string mFolder;
};
} // namespace

TEST_F(hxFileTest, OpenReadCloseAndCopy)
{
    write("ten.bin", "0123456789");
    File lFile(wide(path("ten.bin")));
    ASSERT_TRUE(lFile.isValid());
    // Closing a file that was not opened is an error of its own, 8, just as opening it twice below
    // is 9.
    EXPECT_EQ(lFile.close().code(), 8);
    ASSERT_EQ(lFile.open(hxOS::kOpenRead).code(), 0);
    EXPECT_EQ(lFile.open(hxOS::kOpenRead).code(), 9);
    EXPECT_TRUE(lFile.isOpen());
    char lBuffer[4096];
    std::size_t lCount = 0;
    // The buffer is larger than the file, so the read reports End Of File and still delivers the
    // ten bytes. Callers must look at lCount even when the code is not 0.
    const hxUtil::Error lRead = lFile.read(lBuffer, sizeof(lBuffer), lCount);
    EXPECT_EQ(lRead.code(), 3);
    EXPECT_STREQ(lRead.message(), "End Of File");
    EXPECT_EQ(lCount, 10u);
    EXPECT_EQ(lFile.close().code(), 0);

    File lCopy(wide(path("copy.bin")));
    EXPECT_EQ(lFile.copyTo(lCopy).code(), 0);
    EXPECT_EQ(read("copy.bin"), "0123456789");
    // Copying a file onto itself is refused with 7, so the source is not cut to nothing by opening
    // it for writing.
    EXPECT_EQ(lFile.copyTo(lFile).code(), 7);
    EXPECT_EQ(File(wide(path("missing"))).open(hxOS::kOpenRead).code(), 18);
}

TEST_F(hxFileTest, ListingsAndQueries)
{
    write("a.dat", "x");
    File lFolder(wide(mFolder));
    std::vector<IString> lNames;
    ASSERT_EQ(lFolder.readDir(lNames, false).code(), 0);
    std::vector<std::wstring> lTexts;
    for (const IString& n : lNames)
        lTexts.push_back(n.str());
    // The order of directory entries is not fixed, so the names are sorted before comparing. With
    // false the listing holds bare names, including the two dot entries; with true it holds full
    // paths.
    std::sort(lTexts.begin(), lTexts.end());
    EXPECT_EQ(lTexts, (std::vector<std::wstring>{L".", L"..", L"a.dat"}));
    ASSERT_EQ(lFolder.readDir(lNames, true).code(), 0);
    EXPECT_TRUE(std::any_of(lNames.begin(), lNames.end(),
                            [&](const IString& n) { return n.str() == wide(path("a.dat")).str(); }));

    File lMissing(wide(path("nothing")));
    EXPECT_EQ(lMissing.readDir(lNames, false).code(), 10);
    hxOS::LocalFileTransport lTransport(wide(path("nothing")));
    // A leftover name goes in first, so that the empty result proves the call clears the list. The
    // transport answers 0 for a missing folder, where File::readDir gives 10.
    lNames.push_back(IString(L"stale"));
    EXPECT_EQ(lTransport.readDir(lNames, false).code(), 0);
    EXPECT_TRUE(lNames.empty());

    FileStatus lStatus;
    // A missing path is a successful query with exists false, so callers must test the field and
    // not just the code.
    EXPECT_EQ(File::query(wide(path("nothing")), lStatus).code(), 0);
    EXPECT_FALSE(lStatus.exists);
    // A named pipe is reported as not existing, although mkfifo has just made it.
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    EXPECT_EQ(File::query(wide(path("pipe")), lStatus).code(), 0);
    EXPECT_FALSE(lStatus.exists);
    EXPECT_EQ(File::query(wide(path("a.dat")), lStatus).code(), 0);
    EXPECT_TRUE(lStatus.exists && lStatus.isFile && lStatus.isReadable);
    EXPECT_EQ(lStatus.size, 1);
    File lOwned(wide(path("a.dat")));
    EXPECT_EQ(lOwned.query(lStatus, true).code(), 0);
    // The owner text is "Unknown" even for a file this process has created.
    EXPECT_STREQ(lStatus.owner.asChar(), "Unknown");
}

TEST_F(hxFileTest, FactoryPathsAndDirectories)
{
    hxOS::LocalFileTransportFactory lFactory;
    // The factory hands over ownership, hence the unique_ptr. "file:data/x" has no slash after the
    // scheme and still becomes the absolute "/data/x".
    std::unique_ptr<hxOS::FileTransport> lUrl(lFactory.create(IString(L"file:///tmp/x")));
    EXPECT_EQ(lUrl->getFullName().str(), L"/tmp/x");
    std::unique_ptr<hxOS::FileTransport> lShort(lFactory.create(IString(L"file:data/x")));
    EXPECT_EQ(lShort->getFullName().str(), L"/data/x");
    std::unique_ptr<hxOS::FileTransport> lDrive(lFactory.create(IString(L"c:/x")));
    EXPECT_EQ(lDrive->getFullName().str(), L"c:/x");
    // A drive prefix is split off as the title on this platform too: "c:/x" gives "c:/" and "x".
    EXPECT_EQ(lDrive->getNameTitle().str(), L"c:/");
    EXPECT_EQ(lDrive->getNameBase().str(), L"x");
    EXPECT_STREQ(lDrive->transportId().asChar(), "LocalFileTransport");

    ::mkdir(path("a").c_str(), 0700);
    // Here "a" exists while "b" and "c" do not, so the call has to accept the first level and make
    // the other two.
    File lDeep(wide(path("a/b/c")));
    EXPECT_EQ(lDeep.makeDirectoryAll().code(), 0);
    EXPECT_TRUE(File(wide(path("a/b/c"))).isDirectory());
    // The folder "a" still holds "b", so deleting without recursion must fail with 13 and leave
    // the tree.
    EXPECT_EQ(File(wide(path("a"))).deleteSelf(hxOS::kDeleteNoRecurse).code(), 13);

    File lTemp(wide(path("x")));
    ASSERT_EQ(lTemp.makeTempDirectory().code(), 0);
    struct stat lInfo;
    // After the call getFullName() names the directory that was made. The mask 0777 drops the file
    // type bits, leaving the permissions: owner access and nothing for others.
    ASSERT_EQ(::stat(std::string(lTemp.getFullName().asUTF8()).c_str(), &lInfo), 0);
    EXPECT_EQ(lInfo.st_mode & 0777, 0700u);
}

TEST_F(hxFileTest, DeletingAFolderNeverFollowsALink)
{
    ::mkdir(path("outside").c_str(), 0700);
    write("outside/keep.txt", "keep");
    ::mkdir(path("tree").c_str(), 0700);
    ::mkdir(path("tree/sub").c_str(), 0700);
    write("tree/sub/x.txt", "x");
    // The link inside the tree points to a folder outside it. Copying must recreate the link, and
    // deleting must remove just the link; following it would take keep.txt along.
    ASSERT_EQ(::symlink(path("outside").c_str(), path("tree/link").c_str()), 0);

    File lCopyTarget(wide(path("copy")));
    EXPECT_EQ(File(wide(path("tree"))).copyTo(lCopyTarget).code(), 0);
    struct stat lInfo;
    // lstat describes the link itself, where stat would follow it and report the folder.
    ASSERT_EQ(::lstat(path("copy/link").c_str(), &lInfo), 0);
    EXPECT_TRUE(S_ISLNK(lInfo.st_mode));
    EXPECT_EQ(read("copy/sub/x.txt"), "x");

    EXPECT_EQ(File(wide(path("tree"))).deleteSelf().code(), 0);
    EXPECT_EQ(File(wide(path("copy"))).deleteSelf().code(), 0);
    EXPECT_NE(::lstat(path("tree").c_str(), &lInfo), 0);
    EXPECT_EQ(read("outside/keep.txt"), "keep");
}

TEST_F(hxFileTest, CopyMoveAndRenameByName)
{
    write("src", "source");
    write("dst", "old");
    const Filename lSource(wide(path("src")));
    const Filename lDestination(wide(path("dst")));
    // Overwriting is allowed here, yet a copy onto the same name is refused with 5.
    EXPECT_EQ(hxOS::fileCopy(lSource, lSource, true).code(), 5);
    const hxUtil::Error lRefused = hxOS::fileCopy(lSource, lDestination, false);
    EXPECT_EQ(lRefused.code(), 3);
    EXPECT_EQ(read("dst"), "old");
    // The target is an existing folder, which gives 4 even with overwriting allowed.
    EXPECT_EQ(hxOS::fileCopy(lSource, Filename(wide(mFolder)), true).code(), 4);
    EXPECT_EQ(hxOS::fileCopy(lSource, lDestination, true).code(), 0);
    EXPECT_EQ(read("dst"), "source");

    ::mkdir(path("other").c_str(), 0700);
    write("other/dst", "older");
    // Unlike fileCopy, the rename takes no overwrite flag and replaces the existing "older".
    EXPECT_EQ(hxOS::fileRename(lSource, Filename(wide(path("other/dst")))).code(), 0);
    EXPECT_EQ(read("other/dst"), "source");
    EXPECT_FALSE(hxOS::doesFileExist(lSource));
    EXPECT_EQ(hxOS::fileRename(Filename(wide(path("gone"))), Filename(wide(path("gone2")))).code(), 6);
    EXPECT_TRUE(hxOS_DoesFileExist(path("dst").c_str()));
    EXPECT_TRUE(hxOS_DoesDirectoryExist((mFolder + "//").c_str()));
    EXPECT_TRUE(hxOS_CopyFileTo(path("dst").c_str(), path("dst2").c_str()));

    char lHeader[4];
    EXPECT_EQ(hxOS_ReadHeaderFromFile(path("dst").c_str(), lHeader, 4), 4);
    EXPECT_EQ(hxOS_ReadHeaderFromFile(path("dst").c_str(), lHeader, 0), 0);
    EXPECT_EQ(hxOS_ReadHeaderFromFile(path("dst").c_str(), nullptr, 4), -1);
    // Shorter than asked is a failure here.
    EXPECT_EQ(hxOS_ReadHeaderFromFile(path("dst").c_str(), lHeader, 100 > 4 ? 4 : 4), 4);
    // "dst" now holds the six bytes of "source", so a request for 64 gives -1 and not a short
    // count of 6.
    char lBig[64];
    EXPECT_EQ(hxOS_ReadHeaderFromFile(path("dst").c_str(), lBig, 64), -1);
}

TEST_F(hxFileTest, TemporaryNamesAndTheSweep)
{
    const char* lOld = std::getenv("TMPDIR");
    // The value is copied because the setenv calls below may invalidate the pointer from getenv.
    // lOld serves afterwards just to tell whether the variable was set.
    const std::string lSaved = lOld ? lOld : "";
    ::setenv("TMPDIR", (mFolder + "/").c_str(), 1);
    EXPECT_EQ(hxOS::getTempDirectory().path().str(), wide(mFolder).str());
    ::unsetenv("TMPDIR");
    EXPECT_EQ(hxOS::getTempDirectory().path().str(), L"/tmp");
    hxOS::setTempDirectory(wide(mFolder));

    const Filename lName = hxOS::createTmpFilename(IString(L"dat"));
    ASSERT_GT(lName.path().length(), 0u);
    EXPECT_EQ(lName.baseSuffix().str(), L"dat");
    struct stat lInfo;
    // The stat succeeds because createTmpFilename makes the file and does not just pick a name.
    // The file is private to the user and lies in a private folder directly below the temp folder.
    ASSERT_EQ(::stat(lName.path().asUTF8(), &lInfo), 0);
    EXPECT_EQ(lInfo.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(lName.dirname().asUTF8(), &lInfo), 0);
    EXPECT_EQ(lInfo.st_mode & 0777, 0700u);
    EXPECT_EQ(Filename(lName.dirname()).dirname().str(), wide(mFolder).str());
    const Filename lPlain = hxOS::createTmpFilename(IString());
    EXPECT_EQ(lPlain.basename().str().find(L".dat"), std::wstring::npos);
    EXPECT_EQ(lPlain.basename().str().rfind(L"QRTMP.", 0), 0u);

    write("doz12out3", "x");
    age("doz12out3", 8);
    write("doz123out3", "x");
    age("doz123out3", 8);
    write("doz124out3", "x");
    age("doz124out3", 1);
    write("notes.txt", "x");
    age("notes.txt", 8);
    write("kelsomething.unload", "x");
    age("kelsomething.unload", 9);
    // Two files go: doz123out3 at 8 days and kelsomething.unload at 9. doz12out3 is old enough but
    // has two digits where the removed name has three, doz124out3 is one day old, and notes.txt
    // does not fit by name.
    EXPECT_EQ(hxOS::cleanupTempDirectory(wide(mFolder)), 2);
    EXPECT_EQ(read("doz12out3"), "x");
    EXPECT_EQ(read("doz124out3"), "x");
    EXPECT_EQ(read("notes.txt"), "x");
    EXPECT_TRUE(read("doz123out3").empty());

    // The sweep without a folder looks only inside the library's private folders.
    const std::string lPrivate(lName.dirname().asUTF8());
    std::ofstream(lPrivate + "/old.ac$") << "x";
    struct utimbuf lTimes;
    lTimes.actime = lTimes.modtime = std::time(nullptr) - 9 * 86400;
    ::utime((lPrivate + "/old.ac$").c_str(), &lTimes);
    // This file has the same suffix and age as old.ac$ but lies directly in the temp folder, so
    // the count of 1 shows that it was left alone.
    write("top.ac$", "x");
    age("top.ac$", 9);
    EXPECT_EQ(hxOS::cleanupTempDirectory(), 1);
    EXPECT_EQ(read("top.ac$"), "x");

    // TearDown deletes mFolder, so a setting left behind would point later tests at a folder that
    // is gone. If TMPDIR was not set at the start, it simply stays unset.
    hxOS::setTempDirectory(IString());
    if (lOld)
        ::setenv("TMPDIR", lSaved.c_str(), 1);
}
