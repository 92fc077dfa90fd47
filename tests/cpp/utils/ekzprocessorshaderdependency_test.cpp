// The shader-dependency processor: a table's shader and its includes gathered into a private
// folder with their directives rewritten, includes kept inside the shader's folders, and only
// what the processor made removed again.
#include "ekzsdk/utils/ekzprocessorshaderdependency.h"

#include "core/base/scratchfolder.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace
{
// Keeps sources and processor output in separate subfolders of one scratch folder, so a test can
// compare the two sides and look at every file made.
class EkzProcessorShaderDependencyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        std::filesystem::create_directories(mFolder / "shaders");
        std::filesystem::create_directories(mFolder / "temp");
        // Sends the processor's private folder into the scratch folder. This has to be set before
        // anything is processed, because the folder is made during ProcessObject.
        ASSERT_TRUE(EkzSetSystemTempPath((mFolder / "temp/").c_str()));
        mTable = EkzBindingTable::Create(mManager, "table");
        mProcessor = EkzProcessorShaderDependency::Create(mManager, "shaders");
        ASSERT_NE(mProcessor, nullptr);
    }
    void TearDown() override
    {
        mManager->Destroy();
        // The temp path is not part of the manager, so it is cleared separately, after the manager
        // and its processors are gone.
        EkzSetSystemTempPath(nullptr);
    }

    std::string Shader(const std::string& pName, const std::string& pText)
    {
        return mFolder.Write("shaders/" + pName, pText);
    }
    // Read again at each call, because ProcessObject fills the property and ClearProcessedFiles
    // empties it.
    std::string Root() const { return mProcessor->RootProcessPath.Get().Buffer(); }
    std::string Urls() const { return mTable->DescAbsoluteURL.Get().Buffer(); }

    ScratchFolder mFolder;
    EkzManager* mManager = nullptr;
    EkzBindingTable* mTable = nullptr;
    EkzProcessorShaderDependency* mProcessor = nullptr;
};

TEST_F(EkzProcessorShaderDependencyTest, ShaderAndIncludesLandInAPrivateFolder)
{
    // The same file is included in both quote styles, and the shader includes itself. That must
    // lead neither to a second copy nor to an endless walk.
    const std::string lShade = Shader("shade.fx", "#include \"common.fx\"\n#include <common.fx>\n"
                                                  "#include \"shade.fx\"\nfloat4 main();\n");
    Shader("common.fx", "float common;\n");
    mTable->DescAbsoluteURL.Set(EkzString(lShade.c_str()));
    ASSERT_TRUE(mProcessor->ProcessObject(mTable));

    const std::string lRoot = Root();
    ASSERT_FALSE(lRoot.empty());
    EXPECT_EQ(lRoot.back(), '/');
    EXPECT_EQ(lRoot.rfind((mFolder / "temp/ekz.shader.temp.").c_str(), 0), 0u) << lRoot;
    struct stat lStat;
    ASSERT_EQ(lstat(lRoot.c_str(), &lStat), 0);
    EXPECT_TRUE(S_ISDIR(lStat.st_mode));
    // Only the owner may read, write or enter the folder.
    EXPECT_EQ(lStat.st_mode & 0777, 0700u);
    int lFiles = 0;
    for (const auto& lEntry : std::filesystem::directory_iterator(lRoot))
        lFiles += lEntry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(lFiles, 2);
    // The table's address is replaced by a list separated by bars: the copied shader first, then
    // its include.
    EXPECT_EQ(Urls(), lRoot + "shade.fx|" + lRoot + "common.fx");
    // The angle-bracket directive comes out in quotes, since the copy now lies beside the shader.
    EXPECT_EQ(ScratchFolder::ReadAll(lRoot + "shade.fx"),
              "#include \"common.fx\"\n#include \"common.fx\"\n#include \"shade.fx\"\nfloat4 main();\n");

    // Destroying the processor removes the folder together with the files in it.
    mProcessor->Destroy();
    EXPECT_FALSE(std::filesystem::exists(lRoot));
}

TEST_F(EkzProcessorShaderDependencyTest, IncludesLeavingTheShaderFoldersAreNotFollowed)
{
    // This file really exists one level above the shader folder, so its location is the only thing
    // that can keep it out.
    mFolder.Write("secret.fx", "secret");
    // Three ways out of the folder: an absolute path, a parent step, and a parent step placed
    // behind a subfolder.
    const std::string lShade = Shader(
        "shade.fx", "#include \"/etc/passwd\"\n#include \"../secret.fx\"\n#include <sub/../../secret.fx>\n");
    mTable->DescAbsoluteURL.Set(EkzString(lShade.c_str()));
    ASSERT_TRUE(mProcessor->ProcessObject(mTable));
    const std::string lRoot = Root();
    EXPECT_EQ(Urls(), lRoot + "shade.fx");
    // Includes that are not followed do not make the call fail, and their directives stay exactly
    // as written.
    EXPECT_EQ(ScratchFolder::ReadAll(lRoot + "shade.fx"), ScratchFolder::ReadAll(lShade));
    int lFiles = 0;
    for (const auto& lEntry : std::filesystem::directory_iterator(lRoot))
        lFiles += lEntry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(lFiles, 1);
}

TEST_F(EkzProcessorShaderDependencyTest, TakenNamesAreNumberedAndOnlyOwnFilesAreRemoved)
{
    const std::string lShade = Shader("shade.fx", "float a;\n");
    const std::string lCaller = mFolder / "caller/";
    std::filesystem::create_directories(lCaller);
    mFolder.Write("caller/shade.fx", "theirs");
    // A link under the next name must not be written through.
    ASSERT_EQ(symlink(lShade.c_str(), (lCaller + "shade1.fx").c_str()), 0);
    mProcessor->RootProcessPath.Set(EkzString(lCaller.c_str()));
    // The same source is listed twice. It is copied once and both entries point to that copy.
    mTable->DescAbsoluteURL.Set(EkzString((lShade + "|" + lShade).c_str()));
    ASSERT_TRUE(mProcessor->ProcessObject(mTable));
    // The caller's file holds shade.fx and the link holds shade1.fx, so the first free name is
    // shade2.fx.
    EXPECT_EQ(Urls(), lCaller + "shade2.fx|" + lCaller + "shade2.fx");
    // The link points at the source, so writing through it would have changed this text.
    EXPECT_EQ(ScratchFolder::ReadAll(lShade), "float a;\n");

    mProcessor->ClearProcessedFiles();
    // The path is emptied even though the caller had set it, while the caller's folder and its own
    // entries remain.
    EXPECT_TRUE(Root().empty());
    EXPECT_EQ(ScratchFolder::ReadAll(lCaller + "shade.fx"), "theirs");
    EXPECT_FALSE(std::filesystem::exists(lCaller + "shade2.fx"));
    EXPECT_TRUE(std::filesystem::is_symlink(lCaller + "shade1.fx"));
}

TEST_F(EkzProcessorShaderDependencyTest, WhatCannotBeProcessedFails)
{
    // Not a binding table: nothing to do, nothing made.
    EXPECT_TRUE(mProcessor->ProcessObject(mProcessor));
    EXPECT_TRUE(Root().empty());
    // A binding table without an address fails, unlike an object of another class, which is passed
    // over with success.
    EXPECT_FALSE(mProcessor->ProcessObject(mTable));
    mTable->DescAbsoluteURL.Set(EkzString((mFolder / "shaders/missing.fx").c_str()));
    EXPECT_FALSE(mProcessor->ProcessObject(mTable));
    // A failed call leaves the address as it was.
    EXPECT_EQ(Urls(), mFolder / "shaders/missing.fx");
    // Only regular files are copied.
    mTable->DescAbsoluteURL.Set(EkzString("/dev/null"));
    EXPECT_FALSE(mProcessor->ProcessObject(mTable));
    // The shader set next is valid, so the root path without a closing separator is what makes the
    // call fail.
    mProcessor->RootProcessPath.Set(EkzString("noseparator"));
    mTable->DescAbsoluteURL.Set(EkzString(Shader("a.fx", "a").c_str()));
    EXPECT_FALSE(mProcessor->ProcessObject(mTable));

    // A file of the size limit is copied as it is, unscanned.
    mProcessor->RootProcessPath.Set(EkzString());
    std::string lLarge(EkzProcessorShaderDependency::sMaxFileSize, ' ');
    const std::string lHead = "#include \"a.fx\"\n";
    // Replaces as many blanks as the directive is long, so the text stays exactly at the limit.
    // The included a.fx exists from the step above; its absence from the address list shows that
    // the text was not scanned.
    lLarge.replace(0, lHead.size(), lHead);
    mTable->DescAbsoluteURL.Set(EkzString(Shader("large.fx", lLarge).c_str()));
    ASSERT_TRUE(mProcessor->ProcessObject(mTable));
    EXPECT_EQ(Urls(), Root() + "large.fx");
    EXPECT_EQ(std::filesystem::file_size(Root() + "large.fx"), lLarge.size());
}

TEST(EkzProcessorShaderDependencyHash, KnownValues)
{
    EkzProcessorShaderDependency::StringHash lHash;
    EXPECT_EQ(lHash(EkzString("abc")), 4152146534u);
    // The value is above the signed 32-bit maximum, so the remainder has to be taken unsigned:
    // 4152146534 is 30 times 138404884 plus 14.
    EXPECT_EQ(lHash(EkzString("abc")) % 30, 14u);
    EXPECT_EQ(lHash(EkzString("")), 0u);
}
} // namespace
