// Embedded files of a version-7 file: the binary data of their contents, their extraction into
// the media folder and the properties pointed at the copies.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzxrefmanager.h"
#include "ekzsdk/fileio/ekz/ekzbinarydata.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordembedding.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "fileio/ekz/handfile.h"
#include "fileio/ekz/tempfolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace handfile;

namespace
{
// A missing or unreadable file also gives an empty string, so a test that expects "" must check
// Exists() as well.
std::string ReadText(const std::string& pPath)
{
    std::ifstream lIn(pPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(lIn), std::istreambuf_iterator<char>());
}

// An existing file is truncated and rewritten in place, which one reader test uses to shrink a
// file that is already open. Folders are not created, so the parent must exist first.
void WriteText(const std::string& pPath, const std::string& pText)
{
    std::ofstream lOut(pPath, std::ios::binary);
    lOut << pText;
}

// lstat() looks at the name itself and does not follow a link, so even a link whose target is gone
// counts as existing.
bool Exists(const std::string& pPath)
{
    struct stat lInfo;
    return lstat(pPath.c_str(), &lInfo) == 0;
}

// One embedded file: its stored name, the bytes its count announces (no "Content" record when
// negative) and its raw values, and its consumers (id, property, URL index).
struct Embedded
{
    std::string mName;
    // Written as given and not derived from mChunks, so a test can announce more bytes than it
    // supplies: 10 announced against 6 present, for example.
    int mCount;
    // Each entry becomes one raw value of a single "BinaryData" field, and an empty string becomes
    // a raw value of zero length.
    std::vector<std::string> mChunks;
    // The URL index counts from 0 through the parts of the property's value, which are separated
    // by "|".
    std::vector<std::tuple<long long, const char*, int>> mConsumers;
};

// Writes one "File" block per entry, in list order. Clash tests rely on the names being written
// exactly as given, with no check or clean-up here.
void EmbeddingBlock(EkzIO& pIO, const std::vector<Embedded>& pFiles)
{
    Block(pIO, "Embedding",
          [&](EkzIO& pOut)
          {
              for (const Embedded& lFile : pFiles)
                  Block(pOut, "File",
                        [&](EkzIO& pRecord)
                        {
                            pRecord.FieldWriteS("Filename", lFile.mName.c_str());
                            pRecord.FieldWriteS("Original", lFile.mName.c_str());
                            // Zero is different from negative: it still writes a "Content" record,
                            // which is how an empty file is described.
                            if (lFile.mCount >= 0)
                            {
                                pRecord.FieldWriteBegin("Content");
                                pRecord.FieldWriteI(lFile.mCount);
                                pRecord.FieldWriteBlockBegin();
                                // With no chunks the "Content" block stays empty, without a
                                // "BinaryData" field.
                                if (!lFile.mChunks.empty())
                                {
                                    pRecord.FieldWriteBegin("BinaryData");
                                    for (const std::string& lChunk : lFile.mChunks)
                                        pRecord.FieldWriteR(lChunk.data(), static_cast<int>(lChunk.size()));
                                    pRecord.FieldWriteEnd();
                                }
                                pRecord.FieldWriteBlockEnd();
                                pRecord.FieldWriteEnd();
                            }
                            // The block is written even when the file has no consumers; it is then
                            // empty.
                            Block(pRecord, "Consumers",
                                  [&](EkzIO& pUses)
                                  {
                                      for (const auto& lUse : lFile.mConsumers)
                                      {
                                          pUses.FieldWriteBegin("Consumer");
                                          pUses.FieldWriteLL(std::get<0>(lUse));
                                          pUses.FieldWriteS(std::get<1>(lUse));
                                          pUses.FieldWriteI(std::get<2>(lUse));
                                          pUses.FieldWriteEnd();
                                      }
                                  });
                        });
          });
}

// Each test first writes a file with WriteFile(), then reads it with Import() into mScene, and
// finally looks at the disk below mMedia and at Url(). Settings and files already in the media
// folder must be prepared before Import().
class EkzReaderEkz7EmbeddingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mSettings = EkzIOSettings::Create(mManager, IOSROOT);
        mScene = EkzScene::Create(mManager, "scene");
        mPath = mFolder.File("scene.ekz");
        // The media folder the tests expect beside the scene file, with the same base name. It is
        // only named here; a test that wants something in it beforehand has to create it.
        mMedia = mFolder.File("scene.ekm");
    }
    void TearDown() override { mManager->Destroy(); }

    // A node "Holder" (id 1) with the string property "Url", then the embedding block.
    void WriteFile(const char* pUrl, const std::vector<Embedded>& pFiles)
    {
        Write(mPath,
              [&](EkzIO& pIO)
              {
                  Documents(pIO);
                  Definitions(pIO, {{"Model", 1, Body()}});
                  Block(pIO, "Objects",
                        [&](EkzIO& pOut)
                        {
                            Object(pOut, "Model", 1, "Model::Holder", "Null",
                                   [&](EkzIO& pBody)
                                   {
                                       Properties(pBody,
                                                  [&](EkzIO& pProps)
                                                  {
                                                      P(pProps, "Url", "KString", "", "U",
                                                        [&](EkzIO& pValue) { pValue.FieldWriteS(pUrl); });
                                                  });
                                   });
                        });
                  // Connects object 1 to the root, id 0, which is where Url() searches for it.
                  Block(pIO, "Connections", [](EkzIO& pOut) { OO(pOut, 1, 0); });
                  EmbeddingBlock(pIO, pFiles);
              });
    }

    // Uses a new importer for each call. The result is false if either the opening or the reading
    // fails, and pStatus, when given, tells why.
    bool Import(EkzStatus* pStatus = nullptr)
    {
        EkzImporter* lImporter = EkzImporter::Create(mManager, "");
        const bool lOk = lImporter->Initialize(mPath.c_str(), -1, mSettings) && lImporter->Import(mScene);
        // The status has to be copied out before Destroy() ends the importer that holds it.
        if (pStatus)
            *pStatus = lImporter->GetStatus();
        lImporter->Destroy();
        return lOk;
    }

    // Returns the whole value, with all its "|" parts, as it stands in the scene after the import.
    std::string Url()
    {
        EkzObject* lHolder = mScene->RootProperty.FindSrcObject("Holder");
        EXPECT_NE(lHolder, nullptr);
        // EXPECT_NE only records the failure and carries on, so this return keeps the null pointer
        // from being used below.
        if (!lHolder)
            return "";
        EkzProperty lUrl = lHolder->RootProperty.Find("Url");
        EkzString lValue;
        lUrl.Get(&lValue, eEkzString);
        return lValue.Buffer();
    }

    TempFolder mFolder;
    EkzManager* mManager = nullptr;
    EkzIOSettings* mSettings = nullptr;
    EkzScene* mScene = nullptr;
    std::string mPath;
    std::string mMedia;
};
} // namespace

TEST_F(EkzReaderEkz7EmbeddingTest, FilesAreExtractedAndTheirConsumersPointAtTheCopies)
{
    // The consumer's index 1 picks "/elsewhere/old.png". The chunks hold 2 + 4 = 6 bytes although
    // 10 are announced, and "empty.bin" announces 0.
    WriteFile("/elsewhere/a.png|/elsewhere/old.png",
              {{"tex/b.png", 10, {"ab", "cdef"}, {{1, "Url", 1}}}, {"empty.bin", 0, {}, {}}});
    ASSERT_TRUE(Import());
    // A count above the bytes present keeps what is there.
    EXPECT_EQ(ReadText(mMedia + "/tex/b.png"), "abcdef");
    // Needed beside the next check, since ReadText() would give "" for a file that was never made.
    EXPECT_TRUE(Exists(mMedia + "/empty.bin"));
    EXPECT_EQ(ReadText(mMedia + "/empty.bin"), "");
    // The first URL stays, the second names the copy.
    EXPECT_EQ(Url(), "/elsewhere/a.png|" + mMedia + "/tex/b.png");
}

TEST_F(EkzReaderEkz7EmbeddingTest, ConsumersOfAFileNothingWasExtractedForTakeItsName)
{
    // No content to extract, and a name taken by a file that is kept: the first points at its
    // stored name, the second at the numbered copy that was made.
    ASSERT_EQ(mkdir(mMedia.c_str(), 0755), 0);
    WriteText(mMedia + "/kept.png", "mine");
    WriteFile("/x/a.png|/x/b.png",
              {{"tex/c.png", -1, {}, {{1, "Url", 0}}}, {"kept.png", 3, {"new"}, {{1, "Url", 1}}}});
    ASSERT_TRUE(Import());
    EXPECT_FALSE(Exists(mMedia + "/tex/c.png"));
    // The first part is the bare stored name, without the media folder in front, because no copy
    // exists to point at.
    EXPECT_EQ(Url(), "tex/c.png|" + mMedia + "/0000/kept.png");
}

TEST_F(EkzReaderEkz7EmbeddingTest, NamesThatLeaveTheFolderAreNotExtracted)
{
    // "sub/../../up.png" starts inside the folder but climbs out: "sub/.." cancels out and the
    // second ".." leaves it. All four entries name URL index 0, so a change made for any one of
    // them would show in Url().
    WriteFile("/elsewhere/a.png",
              {{"../outside.png", 2, {"xy"}, {{1, "Url", 0}}},
               {"sub/../../up.png", 2, {"xy"}, {{1, "Url", 0}}},
               {"/abs.png", 2, {"xy"}, {{1, "Url", 0}}},
               {"", 2, {"xy"}, {{1, "Url", 0}}}});
    // Such names do not fail the import; the entries are passed over and the scene is still read.
    ASSERT_TRUE(Import());
    EXPECT_FALSE(Exists(mFolder.File("outside.png")));
    EXPECT_FALSE(Exists(mFolder.File("up.png")));
    EXPECT_EQ(Url(), "/elsewhere/a.png");
}

TEST_F(EkzReaderEkz7EmbeddingTest, AnExistingFileIsNeverReplacedAndAClashGoesToANumberedFolder)
{
    // The folder must exist before the import so that the names in it are already taken.
    ASSERT_EQ(mkdir(mMedia.c_str(), 0755), 0);
    WriteText(mMedia + "/kept.png", "mine");
    // A link at the name would lead the copy elsewhere.
    WriteText(mFolder.File("target.txt"), "theirs");
    ASSERT_EQ(symlink(mFolder.File("target.txt").c_str(), (mMedia + "/link.png").c_str()), 0);
    WriteFile("/x/kept.png", {{"kept.png", 3, {"new"}, {{1, "Url", 0}}}, {"link.png", 3, {"new"}, {}}});
    ASSERT_TRUE(Import());
    EXPECT_EQ(ReadText(mMedia + "/kept.png"), "mine");
    EXPECT_EQ(ReadText(mMedia + "/0000/kept.png"), "new");
    // Unchanged text here shows that the copy was not written through the link. Both clashes can
    // share folder "0000" because their names differ.
    EXPECT_EQ(ReadText(mFolder.File("target.txt")), "theirs");
    EXPECT_EQ(ReadText(mMedia + "/0000/link.png"), "new");
    EXPECT_EQ(Url(), mMedia + "/0000/kept.png");
}

TEST_F(EkzReaderEkz7EmbeddingTest, AnEmptyRawValueFailsTheReadAndLeavesNoPartialFile)
{
    // The first raw value is good, so 2 of the 5 bytes are accepted before the empty one stops the
    // read.
    WriteFile("/x/a.png", {{"broken.png", 5, {"ab", ""}, {{1, "Url", 0}}}});
    EkzStatus lStatus;
    EXPECT_FALSE(Import(&lStatus));
    EXPECT_STREQ(lStatus.GetErrorString(), "Error decoding binary data chunk. The file may be corrupted.");
    EXPECT_FALSE(Exists(mMedia + "/broken.png"));
}

TEST_F(EkzReaderEkz7EmbeddingTest, TheSwitchOffLeavesTheBlockUnread)
{
    // Must be set before Import(), which hands mSettings to the importer's Initialize().
    mSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Ekz|ExtractEmbeddedData", false);
    WriteFile("/x/a.png", {{"a.png", 1, {"a"}, {{1, "Url", 0}}}});
    ASSERT_TRUE(Import());
    EXPECT_FALSE(Exists(mMedia + "/a.png"));
    // With the block unread its consumers are not applied either, so the URL keeps its written
    // value.
    EXPECT_EQ(Url(), "/x/a.png");
}

// ---------------------------------------------------------------------------------------------
// The writer's side of the block

TEST(EkzEmbeddingRecordTest, EmbeddedNamesStayBelowTheMediaFolderAndUnique)
{
    struct Case
    {
        const char* mUrl;
        const char* mPath;
        const char* mName;
    };
    // The media folder is "/m/scene.ekm" throughout. Leading ".." steps are dropped, inner ones
    // are resolved, a path already in the media folder becomes relative to it, and any other
    // absolute path only loses its leading slash.
    const Case kCases[] = {
        {"tex/a.png", "/p/tex/a.png", "tex/a.png"},
        {"../../up/a.png", "/up/a.png", "up/a.png"},
        {"tex/../b.png", "/p/b.png", "b.png"},
        {"/m/scene.ekm/in/c.png", "/m/scene.ekm/in/c.png", "in/c.png"},
        {"/far/d.png", "/far/d.png", "far/d.png"},
    };
    for (const Case& lCase : kCases)
        EXPECT_STREQ(EkzEmbeddingRecord::GetEmbeddedRelativeFilePath(lCase.mUrl, "/m/scene.ekm", lCase.mPath).Buffer(),
                     lCase.mName)
            << lCase.mUrl;

    // Names are compared without regard to case: "A.png" clashes with the stored "a.png". The test
    // inserts them in lower case, while the result keeps the spelling that was asked for.
    EkzEmbeddingRecord::NameSet lUsed;
    EXPECT_STREQ(EkzEmbeddingRecord::MakeRelativePathUnique("A.png", lUsed).Buffer(), "A.png");
    lUsed.Insert("a.png");
    EXPECT_STREQ(EkzEmbeddingRecord::MakeRelativePathUnique("A.png", lUsed).Buffer(), "0000/A.png");
    lUsed.Insert("0000/a.png");
    // Both "a.png" and "0000/a.png" are taken by now, so the number moves on to 0001.
    EXPECT_STREQ(EkzEmbeddingRecord::MakeRelativePathUnique("a.PNG", lUsed).Buffer(), "0001/a.PNG");
}

TEST(EkzBinaryFileReaderTest, RefillsHoldWholeChunksAndOnlyRegularFilesAreServed)
{
    TempFolder lFolder;
    const std::string lPath = lFolder.File("data.bin");
    // Larger than one buffer load, so reading it all takes a refill. It is also no multiple of the
    // chunk size: 223 * 2688 + 576 = 600000, which leaves a short rest at the end.
    std::string lBytes(600000, '\0');
    // The pattern repeats every 256 bytes and 2688 is not a multiple of 256, so a chunk skipped or
    // served twice would break the comparison.
    for (size_t i = 0; i < lBytes.size(); ++i)
        lBytes[i] = static_cast<char>(i * 7);
    WriteText(lPath, lBytes);

    EkzBinaryFileReader lReader(lPath.c_str());
    ASSERT_TRUE(lReader.IsOpen());
    EXPECT_EQ(lReader.GetSize(), 600000);
    const char* lData = nullptr;
    int lSize = 0;
    std::string lBack;
    ASSERT_TRUE(lReader.GetNextChunk(lData, lSize, 2688));
    // 195 * 2688 = 524160 bytes. The file has enough for a 196th chunk, so it is the buffer that
    // sets the limit, rounded down to whole chunks.
    EXPECT_EQ(lReader.GetBufferedSize(), 195 * 2688);
    // The first chunk was fetched above and must be appended before the next is asked for. lData
    // is passed back in on each call, so it must not be altered between calls.
    do
        lBack.append(lData, static_cast<size_t>(lSize));
    while (lReader.GetNextChunk(lData, lSize, 2688));
    EXPECT_EQ(lBack, lBytes);
    EXPECT_FALSE(lReader.Failed());

    // The reader has reached its end; a null pointer starts it again from the beginning.
    lData = nullptr;
    // A chunk of 1048576 bytes is larger than the whole file, and the amount buffered is then held
    // at kBufferSize.
    ASSERT_TRUE(lReader.GetNextChunk(lData, lSize, 1 << 20));
    EXPECT_EQ(lReader.GetBufferedSize(), EkzBinaryFileReader::kBufferSize);

    // A folder, a device and a missing name are all refused on opening. A device such as /dev/zero
    // would never come to an end.
    EXPECT_FALSE(EkzBinaryFileReader(lFolder.mPath.c_str()).IsOpen());
    EXPECT_FALSE(EkzBinaryFileReader("/dev/zero").IsOpen());
    EXPECT_FALSE(EkzBinaryFileReader(lFolder.File("missing").c_str()).IsOpen());
}

TEST(EkzBinaryFileReaderTest, AFileThatChangesWhileItIsReadFails)
{
    TempFolder lFolder;
    const std::string lPath = lFolder.File("data.bin");
    WriteText(lPath, std::string(1000, 'a'));
    {
        EkzBinaryFileReader lReader(lPath.c_str());
        // The reader was opened on 1000 bytes and now finds 10, so even the first chunk of 100 is
        // refused.
        WriteText(lPath, std::string(10, 'a'));
        const char* lData = nullptr;
        int lSize = 0;
        EXPECT_FALSE(lReader.GetNextChunk(lData, lSize, 100));
        EXPECT_TRUE(lReader.Failed());
    }
    {
        EkzBinaryFileReader lReader(lPath.c_str());
        const char* lData = nullptr;
        int lSize = 0;
        // The file now has 10 bytes, which chunks of 4 do not divide evenly. Reaching the end
        // returns false as well, so only Failed() tells a normal end from an error.
        while (lReader.GetNextChunk(lData, lSize, 4))
        {
        }
        EXPECT_FALSE(lReader.Failed());
        // The temporary stream is closed at the end of this statement, so the 4 added bytes are in
        // the file before the second pass. The size then no longer matches the 10 bytes found on
        // opening.
        std::ofstream(lPath, std::ios::app) << "more";
        lData = nullptr;
        while (lReader.GetNextChunk(lData, lSize, 4))
        {
        }
        EXPECT_TRUE(lReader.Failed());
    }
}
