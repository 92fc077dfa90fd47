/*
 * Embeds files in scene projects through EkzIO, reads them back, and checks both the bytes and the
 * place on disk where extraction puts them. Most tests build a project with WriteScene, open it
 * with a second EkzIO and run ExtractAll, which hands the stored name to FieldReadEmbeddedFile and
 * gets the extracted path back in the same string. Extracted files land in a folder named after
 * the scene, so scene.ekz fills scene.ekm, and a name clash moves the file to a numbered
 * subfolder. Further tests cover a project held in memory, the folder and temporary name helpers,
 * and a callback that replaces the disk.
 */
#include "ekzsdk/fileio/ekz/ekzio.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/utils/ekzembeddedfilecallback.h"
#include "fileio/ekz/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Opens in binary mode so that the bytes reach the disk unchanged. A file that cannot be opened
// and a short write both give false; an empty string makes an empty file and gives true.
bool WriteFile(const std::string& pPath, const std::string& pBytes)
{
    FILE* lFile = std::fopen(pPath.c_str(), "wb");
    if (!lFile)
        return false;
    const size_t lWritten = std::fwrite(pBytes.data(), 1, pBytes.size(), lFile);
    std::fclose(lFile);
    return lWritten == pBytes.size();
}

// A file that cannot be opened gives the same empty string as an empty file, so comparing the
// result with non-empty text also proves that the file is there.
std::string ReadFile(const std::string& pPath)
{
    std::string lOut;
    FILE* lFile = std::fopen(pPath.c_str(), "rb");
    if (!lFile)
        return lOut;
    char lBuffer[4096];
    size_t lRead = 0;
    while ((lRead = std::fread(lBuffer, 1, sizeof(lBuffer), lFile)) > 0)
        lOut.append(lBuffer, lRead);
    std::fclose(lFile);
    return lOut;
}

bool Exists(const std::string& pPath)
{
    struct stat lInfo;
    // lstat looks at the entry itself and does not follow a link, so a link whose target is
    // missing still counts as existing.
    return lstat(pPath.c_str(), &lInfo) == 0;
}

// Writes scene.ekz in the folder with one field "Content" per stored name; each embeds the
// file at its source path but is recorded under the stored name.
struct Embedded
{
    std::string mSource;
    std::string mStoredAs;
};

// Returns void because ASSERT_TRUE needs that. A failed assertion leaves this helper but not the
// test that called it, which then goes on without a complete scene.
void WriteScene(const std::string& pScene, const std::vector<Embedded>& pFiles, bool pBinary = true)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    EkzIOFileHeaderInfo lInfo;
    ASSERT_TRUE(lIO.ProjectCreate(pScene.c_str(), nullptr, pBinary, false, &lInfo));
    for (const Embedded& lFile : pFiles)
    {
        // The stored name goes in ahead of the embedded data, and ExtractAll reads the two values
        // back in that same order.
        lIO.FieldWriteBegin("Content");
        lIO.FieldWriteS(lFile.mStoredAs.c_str());
        // EXPECT rather than ASSERT, so that a failed write still reaches FieldWriteEnd and the
        // field is closed.
        EXPECT_TRUE(lIO.FieldWriteEmbeddedFile(lFile.mSource.c_str(), "")) << lFile.mSource;
        lIO.FieldWriteEnd();
    }
    EXPECT_TRUE(lStatus) << lStatus.GetErrorString();
    lIO.ProjectClose();
}

// Extracts every "Content" field of the scene under its stored name; the extracted paths.
std::vector<std::string> ExtractAll(EkzIO& pIO, std::vector<bool>* pResults = nullptr)
{
    std::vector<std::string> lOut;
    // The fields share one name, so they are told apart by instance index, which follows the order
    // of pFiles in WriteScene.
    const int lCount = pIO.FieldGetInstanceCount("Content");
    for (int i = 0; i < lCount; ++i)
    {
        EXPECT_TRUE(pIO.FieldReadBegin("Content", i));
        EkzString lName = pIO.FieldReadS();
        EkzString lRelative;
        bool lCreated = false;
        // lName works both ways: it goes in as the stored name and, on success, comes out as the
        // path of the extracted file.
        const bool lResult = pIO.FieldReadEmbeddedFile(lName, lRelative, nullptr, &lCreated);
        if (pResults)
            pResults->push_back(lResult);
        // A failed field adds an empty string instead of being skipped, so index i in the result,
        // and in pResults, still means field i.
        lOut.push_back(lResult ? lName.Buffer() : "");
        pIO.FieldReadEnd();
    }
    return lOut;
}
} // namespace

// The stored paths differ only in their folder, and extraction keeps just the last part, so both
// files want scene.ekm/tex.png. The first gets it and the second goes to scene.ekm/1/tex.png.
TEST(EkzIOMediaTest, SameNamedFilesFromTwoFoldersExtractIntoTheMediaFolderAndANumberedOne)
{
    TempFolder lFolder;
    ASSERT_TRUE(EkzPathUtils::Create(lFolder.File("a").c_str()));
    ASSERT_TRUE(EkzPathUtils::Create(lFolder.File("b").c_str()));
    const std::string lFirst(1200000, 'x');
    std::string lSecond = "second texture";
    ASSERT_TRUE(WriteFile(lFolder.File("a/tex.png"), lFirst));
    ASSERT_TRUE(WriteFile(lFolder.File("b/tex.png"), lSecond));
    const std::string lScene = lFolder.File("scene.ekz");
    WriteScene(lScene, {{lFolder.File("a/tex.png"), lFolder.File("a/tex.png")},
                        {lFolder.File("b/tex.png"), lFolder.File("b/tex.png")},
                        // The same file again is written once: its field stays empty.
                        {lFolder.File("a/tex.png"), "again"}});

    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    ASSERT_TRUE(lIO.ProjectOpen(lScene.c_str(), nullptr)) << lStatus.GetErrorString();
    ASSERT_TRUE(lIO.FieldReadBegin("Content", 0));
    // 1,200,000 bytes travel as one raw value.
    EXPECT_EQ(lIO.FieldReadGetCount(), 2);
    // Field 0 was opened just to count its values, the stored name and the raw data. Rewinding
    // lets ExtractAll start from the first field again.
    lIO.FieldReadResetPosition();
    std::vector<bool> lResults;
    const std::vector<std::string> lPaths = ExtractAll(lIO, &lResults);
    // Three entries although two files come out, because ExtractAll also records the field that
    // fails.
    ASSERT_EQ(lPaths.size(), 3u);
    EXPECT_EQ(lPaths[0], lFolder.File("scene.ekm/tex.png"));
    EXPECT_EQ(lPaths[1], lFolder.File("scene.ekm/1/tex.png"));
    EXPECT_EQ(ReadFile(lPaths[0]), lFirst);
    EXPECT_EQ(ReadFile(lPaths[1]), lSecond);
    // An embedded file without content is not extracted.
    EXPECT_FALSE(lResults[2]);
    EXPECT_FALSE(Exists(lFolder.File("scene.ekm/again")));
    EXPECT_TRUE(lIO.GetHaveLoadedEmbededFile());
    // The path is given relative to the folder that holds the open scene, so the media folder's
    // own name stays in it.
    EXPECT_STREQ(lIO.GetRelativeFilePath(lPaths[1].c_str()), "scene.ekm/1/tex.png");
}

TEST(EkzIOMediaTest, ATextFileCarriesItsEmbeddedFilesInRawChunks)
{
    TempFolder lFolder;
    // Every byte value, over several raw chunks of a text file.
    std::string lContent;
    // Stepping by 7 visits every byte value, since 7 and 256 share no factor: 256 steps in a row
    // give 256 different bytes, and 3000 steps repeat that more than eleven times. At i = 37 the
    // product 259 wraps to byte 3. Zeros, quotes and line ends are therefore among the content the
    // text form has to carry.
    for (int i = 0; i < 3000; ++i)
        lContent.push_back(static_cast<char>(i * 7));
    ASSERT_TRUE(WriteFile(lFolder.File("tex.png"), lContent));
    const std::string lScene = lFolder.File("scene.ekz");
    WriteScene(lScene, {{lFolder.File("tex.png"), lFolder.File("tex.png")}}, false);

    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    ASSERT_TRUE(lIO.ProjectOpen(lScene.c_str(), nullptr)) << lStatus.GetErrorString();
    // The reader is constructed with BinaryLarge like the others, so this shows that the format
    // comes from the file and not from the constructor argument.
    EXPECT_FALSE(lIO.IsBinary());
    const std::vector<std::string> lPaths = ExtractAll(lIO);
    ASSERT_EQ(lPaths.size(), 1u);
    EXPECT_EQ(lPaths[0], lFolder.File("scene.ekm/tex.png"));
    EXPECT_EQ(ReadFile(lPaths[0]), lContent);
    EXPECT_TRUE(lStatus) << lStatus.GetErrorString();
}

TEST(EkzIOMediaTest, StoredNamesThatAreNoFileNamesAreRefused)
{
    TempFolder lFolder;
    // The scene sits one level down, so a name that climbs out of its folder would still land
    // inside the temporary folder, where the checks at the end can see it.
    ASSERT_TRUE(EkzPathUtils::Create(lFolder.File("media").c_str()));
    ASSERT_TRUE(WriteFile(lFolder.File("media/src.bin"), "payload"));
    const std::string lScene = lFolder.File("media/scene.ekz");
    WriteScene(lScene, {{lFolder.File("media/src.bin"), ".."}});
    // "sub/.." hides the parent folder behind a harmless first part, and "dir/" ends in a
    // separator, which leaves no file name at all.
    for (const char* lStored : {"..", ".", "", "sub/..", "dir/"})
    {
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        lIO.Ekz7Support(true);
        ASSERT_TRUE(lIO.ProjectOpen(lScene.c_str(), nullptr));
        ASSERT_TRUE(lIO.FieldReadBegin("Content"));
        EkzString lName = lStored;
        EkzString lRelative;
        // Starts as true so that the check below proves the refused call itself sets it to false.
        bool lCreated = true;
        EXPECT_FALSE(lIO.FieldReadEmbeddedFile(lName, lRelative, nullptr, &lCreated)) << lStored;
        EXPECT_FALSE(lCreated);
        lIO.ProjectClose();
    }
    // Nothing was written into the media folder, beside it or above it.
    EXPECT_TRUE(!Exists(lFolder.File("media/scene.ekm")) ||
                EkzPathUtils::IsEmpty(lFolder.File("media/scene.ekm").c_str()));
    EXPECT_EQ(ReadFile(lFolder.File("media/src.bin")), "payload");
    EXPECT_FALSE(Exists(lFolder.File("media/dir")));
    EXPECT_FALSE(Exists(lFolder.File("sub")));
}

TEST(EkzIOMediaTest, ALinkPlantedInTheMediaFolderIsNeverWrittenThrough)
{
    TempFolder lFolder;
    ASSERT_TRUE(WriteFile(lFolder.File("tex.png"), "content"));
    ASSERT_TRUE(WriteFile(lFolder.File("victim"), "untouched"));
    ASSERT_TRUE(EkzPathUtils::Create(lFolder.File("outside").c_str()));
    const std::string lScene = lFolder.File("scene.ekz");
    // The stored folder /elsewhere plays no part in the result; the last part, tex.png, decides
    // the target name.
    WriteScene(lScene, {{lFolder.File("tex.png"), "/elsewhere/tex.png"}});
    ASSERT_TRUE(EkzPathUtils::Create(lFolder.File("scene.ekm").c_str()));
    // The links must be in place before extraction starts, because the test is about entries that
    // already exist there. This one occupies the exact name the file would get.
    ASSERT_EQ(symlink(lFolder.File("victim").c_str(), lFolder.File("scene.ekm/tex.png").c_str()), 0);
    // The numbered folder a clash would move to is planted too.
    ASSERT_EQ(symlink(lFolder.File("outside").c_str(), lFolder.File("scene.ekm/1").c_str()), 0);

    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    ASSERT_TRUE(lIO.ProjectOpen(lScene.c_str(), nullptr));
    const std::vector<std::string> lPaths = ExtractAll(lIO);
    ASSERT_EQ(lPaths.size(), 1u);
    // Writing through the first link would have changed victim, and writing through the second
    // would have put tex.png into outside.
    EXPECT_EQ(ReadFile(lFolder.File("victim")), "untouched");
    EXPECT_FALSE(Exists(lFolder.File("outside/tex.png")));
    // scene.ekm/tex.png is taken by a link, and scene.ekm/1 is a link rather than a real folder,
    // so the search moves on to 2.
    EXPECT_EQ(lPaths[0], lFolder.File("scene.ekm/2/tex.png"));
    EXPECT_EQ(ReadFile(lPaths[0]), "content");
}

TEST(EkzIOMediaTest, AFileWithoutPathExtractsIntoAPrivateTemporaryFolder)
{
    TempFolder lFolder;
    ASSERT_TRUE(WriteFile(lFolder.File("clip.wav"), "sound"));
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    EkzIOFileHeaderInfo lInfo;
    // The project starts from a one-byte block with size 0 and has to grow. From ProjectClose on,
    // the test uses the block handed back in lBytes, and that is the one it frees.
    void* lBlock = EkzMalloc(1);
    ASSERT_TRUE(lIO.ProjectCreate(lBlock, 0, nullptr, true, false, &lInfo));
    lIO.FieldWriteBegin("Content");
    ASSERT_TRUE(lIO.FieldWriteEmbeddedFile(lFolder.File("clip.wav").c_str(), ""));
    lIO.FieldWriteEnd();
    void* lBytes = nullptr;
    size_t lSize = 0;
    lIO.ProjectClose(&lBytes, &lSize);
    ASSERT_NE(lBytes, nullptr);

    EkzIO lReader(EkzIO::BinaryLarge, lStatus);
    lReader.Ekz7Support(true);
    ASSERT_TRUE(lReader.ProjectOpen(lBytes, lSize, nullptr)) << lStatus.GetErrorString();
    ASSERT_TRUE(lReader.FieldReadBegin("Content"));
    EkzString lName = "clip.wav";
    EkzString lRelative;
    bool lCreated = false;
    ASSERT_TRUE(lReader.FieldReadEmbeddedFile(lName, lRelative, nullptr, &lCreated));
    EXPECT_TRUE(lCreated);
    const std::string lPath = lName.Buffer();
    EXPECT_EQ(ReadFile(lPath), "sound");
    struct stat lInfoOut;
    const std::string lPrivate = EkzPathUtils::GetFolderName(lPath.c_str()).Buffer();
    ASSERT_EQ(stat(lPrivate.c_str(), &lInfoOut), 0);
    // The mask 0077 keeps the permission bits of group and others. Mode 0700 gives 0 and passes,
    // while 0750 would leave 050 and fail.
    EXPECT_EQ(lInfoOut.st_mode & 0077, 0u);
    // An ASSERT, because the cleanup below removes lPrivate: the test has to stop here if that
    // were the shared temporary folder itself.
    ASSERT_NE(lPrivate + "/", std::string(EkzGetSystemTempPath().Buffer()));
    EXPECT_EQ(EkzPathUtils::GetFileName(lPrivate.c_str()).Left(8), EkzString("ekzmedia"));
    // The reader was opened on lBytes, so it is closed before that block is freed.
    lReader.ProjectClose();
    EkzFree(lBytes);
    // Only the one file and its own folder go: never anything recursive in the temporary folder.
    std::remove(lPath.c_str());
    rmdir(lPrivate.c_str());
}

TEST(EkzIOMediaTest, ContainerTemplateFoldersStayBelowTheTemplatesFolder)
{
    TempFolder lFolder;
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    EkzIOFileHeaderInfo lInfo;
    ASSERT_TRUE(lIO.ProjectCreate(lFolder.File("scene.ekz").c_str(), nullptr, true, false, &lInfo));
    // Without create nothing exists yet.
    EXPECT_TRUE(lIO.GetDirectory(false, ".ekm").IsEmpty());
    // The parts before the last dot become nested folders and the last part is dropped:
    // "vendor.lib.tpl" gives templates/vendor/lib.
    EXPECT_STREQ(lIO.GetContainerTemplateDirectory("vendor.lib.tpl", true).Buffer(),
                 lFolder.File("scene.ekm/templates/vendor/lib").c_str());
    EXPECT_TRUE(EkzPathUtils::Exist(lFolder.File("scene.ekm/templates/vendor/lib").c_str()));
    // These names would leave the templates folder or hold an empty part: no text, parent steps,
    // absolute paths, both kinds of separator, a drive letter, and a dot at the start or end. Each
    // one gives an empty path even though creation is asked for.
    for (const char* lBad : {"", "..", "a..b", "/etc.x", "a/b.c", "a\\b.c", "C:.x", ".hidden", "end."})
        EXPECT_TRUE(lIO.GetContainerTemplateDirectory(lBad, true).IsEmpty()) << lBad;
    // Nothing is created by this call; the folder is there because the template call above made
    // it. The returned path ends in a slash.
    EXPECT_STREQ(lIO.GetMediaDirectory(false).Buffer(), (lFolder.File("scene.ekm") + "/").c_str());
    lIO.ProjectClose();
}

TEST(EkzIOMediaTest, TemporaryProjectNamesAndSwapping)
{
    TempFolder lFolder;
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    // A name without extension gets .tmp appended, while an .ekz extension is replaced, whatever
    // its case.
    EXPECT_STREQ(lIO.GetTmpProjectName("a/scene"), "a/scene.tmp");
    EXPECT_STREQ(lIO.GetTmpProjectName("a/scene.EKZ"), "a/scene.tmp");
    const std::string lBase = lFolder.File("s");
    ASSERT_TRUE(WriteFile(lBase + ".ekz", "old"));
    ASSERT_TRUE(WriteFile(lBase + ".tmp", "new"));
    char lMessage[300] = {0};
    // Takes the path without extension and works out both names from it: s.tmp takes the place of
    // the existing s.ekz.
    EXPECT_TRUE(lIO.SwapFromTmpProject(lBase.c_str(), lMessage, sizeof(lMessage)));
    EXPECT_EQ(ReadFile(lBase + ".ekz"), "new");
    // There is no none.tmp to rename, so the swap fails and explains itself in lMessage. Finding
    // the text at position 0 means that the message starts with it.
    EXPECT_FALSE(lIO.SwapFromTmpProject(lFolder.File("none").c_str(), lMessage, sizeof(lMessage)));
    EXPECT_EQ(std::string(lMessage).find("Failed at renaming the new saved"), 0u);
}

namespace
{
// What the callback was handed, and what it hands out.
struct CallbackLog
{
    std::string mBlock = "from the callback";
    // SupplyFile casts this to its return state. The test expects the write to succeed with 2 and
    // to fail with 0.
    int mWriteAnswer = 2;
    int mReadAnswer = 2;
    EkzClassId mHint;
    std::string mTaken;
    int mReads = 0;
};

// Hands out a pointer into the log's own string without copying it, so the log has to stay alive
// and mBlock unchanged while the file is written.
EkzCallback::State SupplyFile(void* pData, EkzClassId pHint, const char*, const void** pBlock,
                              EkzUInt64* pSize)
{
    CallbackLog* lLog = static_cast<CallbackLog*>(pData);
    lLog->mHint = pHint;
    *pBlock = lLog->mBlock.data();
    *pSize = lLog->mBlock.size();
    return static_cast<EkzCallback::State>(lLog->mWriteAnswer);
}

EkzCallback::State TakeFile(void* pData, EkzClassId pHint, const char*, const void* pBlock,
                            EkzUInt64 pSize)
{
    CallbackLog* lLog = static_cast<CallbackLog*>(pData);
    lLog->mHint = pHint;
    // Copies the block by its size, so the content can be checked after the call and zero bytes in
    // it would be kept.
    lLog->mTaken.assign(static_cast<const char*>(pBlock), pSize);
    ++lLog->mReads;
    return static_cast<EkzCallback::State>(lLog->mReadAnswer);
}
} // namespace

TEST(EkzIOMediaTest, TheCallbackStandsInForTheDiskBothWays)
{
    TempFolder lFolder;
    EkzManager* lManager = EkzManager::Create();
    auto* lCallback = static_cast<EkzEmbeddedFileCallback*>(
        lManager->CreateNewObjectFromClassId(EkzEmbeddedFileCallback::ClassId, "media"));
    ASSERT_NE(lCallback, nullptr);
    CallbackLog lLog;
    // Both functions get the same log, so the hint seen by the read later overwrites the one seen
    // by the write.
    lCallback->RegisterWriteFunction(SupplyFile, &lLog);
    lCallback->RegisterReadFunction(TakeFile, &lLog);

    const std::string lScene = lFolder.File("scene.ekz");
    {
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        lIO.SetEmbeddedFileCallback(lCallback);
        EkzIOFileHeaderInfo lInfo;
        ASSERT_TRUE(lIO.ProjectCreate(lScene.c_str(), nullptr, true, false, &lInfo));
        lIO.FieldWriteBegin("Content");
        // No such file on disk: the callback's block is the content.
        EXPECT_TRUE(lIO.FieldWriteEmbeddedFile("/nowhere/clip.wav", "", EkzEmbeddedFileCallback::ClassId));
        lIO.FieldWriteEnd();
        // Checked before the second write, because SupplyFile stores a new hint on every call.
        EXPECT_TRUE(lLog.mHint == EkzEmbeddedFileCallback::ClassId);
        lLog.mWriteAnswer = 0;
        lIO.FieldWriteBegin("Refused");
        // The callback refuses and the path does not exist, so there is no content. The write
        // returns false, yet lStatus stays good and the project can still be closed normally.
        EXPECT_FALSE(lIO.FieldWriteEmbeddedFile("/nowhere/other.wav", ""));
        lIO.FieldWriteEnd();
        EXPECT_TRUE(lStatus) << lStatus.GetErrorString();
        lIO.ProjectClose();
    }
    {
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        lIO.Ekz7Support(true);
        lIO.SetEmbeddedFileCallback(lCallback);
        ASSERT_TRUE(lIO.ProjectOpen(lScene.c_str(), nullptr));
        // Both rounds succeed under the same name, but lCreated is true just in round 0, and
        // mReads stays at 1 because TakeFile is not called again.
        for (int i = 0; i < 2; ++i)
        {
            ASSERT_TRUE(lIO.FieldReadBegin("Content"));
            EkzString lName = "/nowhere/clip.wav";
            EkzString lRelative;
            bool lCreated = false;
            EXPECT_TRUE(lIO.FieldReadEmbeddedFile(lName, lRelative, nullptr, &lCreated, EkzCallback::ClassId));
            // Taken once: the second read of the same name returns at once.
            EXPECT_EQ(lCreated, i == 0);
            lIO.FieldReadEnd();
            // Rewinds so that the next round finds the same Content field again.
            lIO.FieldReadResetPosition();
        }
        EXPECT_EQ(lLog.mReads, 1);
        EXPECT_EQ(lLog.mTaken, "from the callback");
        EXPECT_TRUE(lLog.mHint == EkzCallback::ClassId);
        EXPECT_FALSE(Exists(lFolder.File("scene.ekm/clip.wav")));
    }
    // Runs after both inner scopes have ended, so neither EkzIO is still alive with a pointer to
    // the callback when the manager goes.
    lManager->Destroy();
}
