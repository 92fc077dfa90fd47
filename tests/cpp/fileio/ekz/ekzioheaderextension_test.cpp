/*
 * Writes small files into memory with a chosen header extension block, then opens them again to
 * check how that block fills the header information and when it makes the open fail. WriteFile
 * runs the write calls in their required order and can hand the block to a callback, which lets a
 * test store values the standard writer would not. BlockNames looks at the stored records without
 * a full open, while Opened goes through ProjectOpen as a reader would. Both sides take the record
 * form from FormOf, so they agree on it for a given version.
 */
#include "ekzsdk/fileio/ekz/ekzio.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/ekziofieldlist.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/ekzwriter.h"
#include "core/memorystream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
typedef std::vector<unsigned char> Bytes;

// Versions from 7500 on use the large form: 7400 gives BinaryNormal, while 7500 and 7700 give
// BinaryLarge. Reading with the other form would take the record headers at the wrong width.
EkzIO::BinaryType FormOf(int pVersion)
{
    return pVersion >= 7500 ? EkzIO::BinaryLarge : EkzIO::BinaryNormal;
}

Bytes Take(MemoryStream& pStream)
{
    return Bytes(pStream.mBytes.begin(), pStream.mBytes.end());
}

// A file whose header extension block is written by pBlock (the standard fields when none).
Bytes WriteFile(int pVersion, EkzWriter* pWriter, EkzIOFileHeaderInfo* pInfo,
                const std::function<void(EkzIO&)>& pBlock = nullptr)
{
    // The stream and status are declared before lIO because lIO works on both; being destroyed in
    // reverse order, they outlive it.
    MemoryStream lStream;
    EkzStatus lStatus;
    EkzIO lIO(FormOf(pVersion), lStatus);
    EXPECT_TRUE(lIO.ProjectCreateEmpty(&lStream, nullptr, pWriter, pVersion, true, false));
    EXPECT_TRUE(lIO.ProjectWrite_BeginFileHeader());
    lIO.ProjectWrite_BeginExtendedHeader();
    if (pBlock)
        pBlock(lIO);
    else
        lIO.ProjectWrite_WriteExtendedHeader(pInfo);
    lIO.ProjectWrite_EndExtendedHeader();
    EXPECT_TRUE(lIO.ProjectWrite_EndFileHeader());
    // A field of the main section, written after the header is closed. Reading it back shows that
    // an open has moved past the extension block.
    lIO.FieldWriteI("Main", 1);
    EXPECT_TRUE(lStatus) << lStatus.GetErrorString();
    // The bytes are collected after the close, when lIO has finished with the stream.
    lIO.ProjectClose();
    return Take(lStream);
}

// The names of the header extension block's fields.
std::vector<std::string> BlockNames(Bytes& pBytes, int pVersion, const char* pChild = nullptr)
{
    std::vector<std::string> lNames;
    EkzChainedFile lStream(0, nullptr, 0, false);
    // The stream works on a copy, allocated and freed here with the library's own pair of calls,
    // so pBytes stays as it was for a later open.
    void* lBlock = EkzMalloc(pBytes.size());
    std::memcpy(lBlock, pBytes.data(), pBytes.size());
    lStream.Open(lBlock, pBytes.size());
    {
        // The inner scope destroys the list before the stream it reads is closed and its memory
        // freed. 27 is the offset of the first record, just after the file header.
        EkzIOFieldList lList(&lStream, 27, true, false, FormOf(pVersion));
        EkzInt64 lAfter = 0;
        // A block that is missing or does not parse leaves the result empty.
        if (lList.SetPositionToFirstBlock("EKZHeaderExtension", lAfter) && lList.Parse())
        {
            EkzIOFieldList* lLevel = &lList;
            if (pChild)
            {
                // With pChild set, the names come from the block nested in that field. A field
                // that is not found, or a nested block that does not parse, makes lLevel null,
                // which the loop below takes as nothing to list.
                EkzIOField* lField = lList.FindField(pChild);
                lLevel = lField ? lList.CreateChildFieldList(lField->GetInstance(0)->GetExtensionPosition())
                                : nullptr;
                if (lLevel && !lLevel->Parse())
                    lLevel = nullptr;
            }
            for (int i = 0; lLevel && i < lLevel->GetFieldCount(); ++i)
                lNames.push_back(lLevel->GetFieldName(i));
        }
    }
    lStream.Close();
    EkzFree(lBlock);
    return lNames;
}

bool Has(const std::vector<std::string>& pNames, const char* pName)
{
    for (const std::string& lName : pNames)
        if (lName == pName)
            return true;
    return false;
}

// A writer that writes nothing, under the plug-in id it is given.
class PlainWriter : public EkzWriter
{
public:
    // The id is what matters: the tests choose it to be either one the registry knows or one it
    // does not.
    PlainWriter(EkzManager& pManager, int pID, EkzStatus& pStatus) : EkzWriter(pManager, pID, pStatus) {}
    bool FileCreate(const char*) override { return true; }
    using EkzWriter::FileCreate;
    bool FileClose() override { return true; }
    bool IsFileOpen() override { return false; }
    void GetWriteOptions() override {}
    bool Write(EkzDocument*) override { return true; }
    bool PreprocessScene(EkzScene&) override { return true; }
    bool PostprocessScene(EkzScene&) override { return true; }
};

struct Opened
{
    // mStatus is declared before mIO because mIO is constructed with it; swapping the members
    // would pass on a status not yet constructed. A failed open does not throw but leaves mOpened
    // false, with the reason, if any, in mStatus. The tests keep pBytes alive as long as this
    // object, since they go on reading through mIO.
    Opened(Bytes& pBytes, int pVersion, EkzIOFileHeaderInfo* pInfo) : mIO(FormOf(pVersion), mStatus)
    {
        mIO.Ekz7Support(true);
        mOpened = mIO.ProjectOpen(pBytes.data(), pBytes.size(), nullptr, false, true, pInfo);
    }
    EkzStatus mStatus;
    EkzIO mIO;
    bool mOpened = false;
};

// A reader's header information that takes one more field of the block.
class SceneHeaderInfo : public EkzIOFileHeaderInfo
{
public:
    // Called during the open while the block is the current level, so a plain field read finds the
    // block's fields. A result of false makes the open fail.
    bool ReadExtendedHeaderInformation(EkzIO* pIO) override
    {
        mSceneInfo = pIO->FieldReadS("SceneInfo", "");
        return mResult;
    }
    std::string mSceneInfo;
    bool mResult = true;
};
} // namespace

TEST(EkzIOHeaderExtensionTest, AnOpenFillsTheHeaderInformationFromTheBlock)
{
    // One version from each side of the 7500 boundary, so both record forms are covered.
    for (int lVersion : {7400, 7700})
    {
        EkzIOFileHeaderInfo lWritten;
        lWritten.mDefaultRenderResolution.mIsOK = true;
        lWritten.mDefaultRenderResolution.mCameraName = "Camera::Main";
        lWritten.mDefaultRenderResolution.mResolutionMode = "Fixed";
        lWritten.mDefaultRenderResolution.mResolutionW = 1920;
        lWritten.mDefaultRenderResolution.mResolutionH = 1080;
        Bytes lBytes = WriteFile(lVersion, nullptr, &lWritten);
        // Neither of the two conditions for OtherFlags is reached without an attached writer, even
        // at 7700.
        EXPECT_FALSE(Has(BlockNames(lBytes, lVersion), "OtherFlags"));

        EkzIOFileHeaderInfo lRead;
        Opened lOpen(lBytes, lVersion, &lRead);
        ASSERT_TRUE(lOpen.mOpened) << lOpen.mStatus.GetErrorString();
        EXPECT_EQ(lRead.mFileVersion, lVersion);
        EXPECT_TRUE(lRead.mDefaultRenderResolution.mIsOK);
        EXPECT_STREQ(lRead.mDefaultRenderResolution.mCameraName.Buffer(), "Camera::Main");
        EXPECT_STREQ(lRead.mDefaultRenderResolution.mResolutionMode.Buffer(), "Fixed");
        EXPECT_EQ(lRead.mDefaultRenderResolution.mResolutionH, 1080);
        EXPECT_TRUE(lRead.mCreationTimeStampPresent);
        // The year is compared with the one this open reports, not with the clock, so a change of
        // year cannot break the test.
        EXPECT_EQ(lRead.mCreationTimeStamp.mYear, lOpen.mIO.GetCreationLocalTime().mYear);
        EXPECT_STREQ(lRead.mCreator.Buffer(), FileCreator(false).Buffer());
        EXPECT_FALSE(lRead.mIOPlugin);
        EXPECT_FALSE(lOpen.mIO.IsEncrypted());
        EXPECT_EQ(lOpen.mIO.FieldReadI("Main", 0), 1);
    }
}

TEST(EkzIOHeaderExtensionTest, AResolutionWithoutModeIsNotWritten)
{
    EkzIOFileHeaderInfo lWritten;
    // The mode is left at its default, and that alone must keep the resolution out, although mIsOK
    // is set. The other standard fields are still written.
    lWritten.mDefaultRenderResolution.mIsOK = true;
    Bytes lBytes = WriteFile(7700, nullptr, &lWritten);
    const std::vector<std::string> lNames = BlockNames(lBytes, 7700);
    EXPECT_FALSE(Has(lNames, "CurrentCameraResolution"));
    for (const char* lName : {"EKZHeaderVersion", "EKZVersion", "EncryptionType", "CreationTimeStamp", "Creator"})
        EXPECT_TRUE(Has(lNames, lName)) << lName;
}

TEST(EkzIOHeaderExtensionTest, OtherFlagsFollowTheLayoutVersionWhenAWriterIsAttached)
{
    // A writer of the registry's own formats is genuine; one under an id the registry does not
    // hold stands for a plug-in's.
    EkzManager* lManager = EkzManager::Create();
    EkzStatus lStatus;
    const int lNative = lManager->GetIOPluginRegistry()->GetNativeWriterFormat();
    PlainWriter lGenuine(*lManager, lNative, lStatus);
    PlainWriter lPlugin(*lManager, 10000, lStatus);
    // The flags depend on two things. A genuine writer gives only TCDefinition at 7700 and no
    // OtherFlags at 7500; a plug-in's writer adds FlagIOPlugin at both versions. The lists are
    // compared whole, so FlagIOPlugin must also come before TCDefinition.
    Bytes l7700 = WriteFile(7700, &lGenuine, nullptr);
    EXPECT_TRUE(Has(BlockNames(l7700, 7700), "OtherFlags"));
    EXPECT_EQ(BlockNames(l7700, 7700, "OtherFlags"), std::vector<std::string>{"TCDefinition"});
    Bytes l7500 = WriteFile(7500, &lGenuine, nullptr);
    EXPECT_FALSE(Has(BlockNames(l7500, 7500), "OtherFlags"));

    l7700 = WriteFile(7700, &lPlugin, nullptr);
    EXPECT_EQ(BlockNames(l7700, 7700, "OtherFlags"), (std::vector<std::string>{"FlagIOPlugin", "TCDefinition"}));
    l7500 = WriteFile(7500, &lPlugin, nullptr);
    EXPECT_EQ(BlockNames(l7500, 7500, "OtherFlags"), std::vector<std::string>{"FlagIOPlugin"});
    // The loop carries only the bytes, so their address tells which version, and with it which
    // record form, to open them with.
    for (auto* lBytes : {&l7700, &l7500})
    {
        EkzIOFileHeaderInfo lRead;
        Opened lOpen(*lBytes, lBytes == &l7700 ? 7700 : 7500, &lRead);
        ASSERT_TRUE(lOpen.mOpened) << lOpen.mStatus.GetErrorString();
        EXPECT_TRUE(lRead.mIOPlugin);
    }
    lManager->Destroy();
}

TEST(EkzIOHeaderExtensionTest, ReadingThresholdsAndDefaults)
{
    // Each case gives a block and what the open must make of it: the result, the status, the TC
    // definition and whether a time stamp was taken.
    struct Case
    {
        const char* mName;
        std::function<void(EkzIO&)> mBlock;
        bool mOpens;
        EkzStatus::EStatusCode mCode;
        int mTCDefinition;
        bool mTimeStamp;
    };
    // Stands for the definition the object had before the open.
    const int lStart = -77;
    // The limits are tested from both sides. At header version 1004 a missing TCDefinition becomes
    // 0, while at 1003 a stored 5 is ignored. A time stamp of version 999 is skipped whole, so its
    // year 1999 is not taken. The last case returns false with the status still at success, so a
    // caller must check the result of the open and not just the status.
    const std::vector<Case> lCases = {
        {"layout 1004 without TCDefinition sets 0",
         [](EkzIO& pIO)
         {
             pIO.FieldWriteI("EKZHeaderVersion", 1004);
             pIO.FieldWriteI("EKZVersion", 7700);
             pIO.FieldWriteBegin("OtherFlags");
             pIO.FieldWriteBlockBegin();
             pIO.FieldWriteI("FlagPLE", 1);
             pIO.FieldWriteBlockEnd();
             pIO.FieldWriteEnd();
         },
         true, EkzStatus::eSuccess, 0, false},
        {"layout 1003 leaves the definition",
         [](EkzIO& pIO)
         {
             pIO.FieldWriteI("EKZHeaderVersion", 1003);
             pIO.FieldWriteI("EKZVersion", 7700);
             pIO.FieldWriteBegin("OtherFlags");
             pIO.FieldWriteBlockBegin();
             pIO.FieldWriteI("TCDefinition", 5);
             pIO.FieldWriteBlockEnd();
             pIO.FieldWriteEnd();
         },
         true, EkzStatus::eSuccess, lStart, false},
        {"time stamp version 999",
         [](EkzIO& pIO)
         {
             pIO.FieldWriteI("EKZHeaderVersion", 1004);
             pIO.FieldWriteI("EKZVersion", 7700);
             pIO.FieldWriteBegin("CreationTimeStamp");
             pIO.FieldWriteBlockBegin();
             pIO.FieldWriteI("Version", 999);
             pIO.FieldWriteI("Year", 1999);
             pIO.FieldWriteBlockEnd();
             pIO.FieldWriteEnd();
         },
         true, EkzStatus::eSuccess, lStart, false},
        {"unknown encryption type",
         [](EkzIO& pIO)
         {
             pIO.FieldWriteI("EKZHeaderVersion", 1004);
             pIO.FieldWriteI("EKZVersion", 7700);
             pIO.FieldWriteI("EncryptionType", 2);
         },
         false, EkzStatus::eFailure, lStart, false},
        {"a version other than the header's refuses quietly",
         [](EkzIO& pIO)
         {
             pIO.FieldWriteI("EKZHeaderVersion", 1004);
             pIO.FieldWriteI("EKZVersion", 7600);
         },
         false, EkzStatus::eSuccess, lStart, false},
    };
    for (const Case& lCase : lCases)
    {
        // Each file is written as 7700, so the cases differ in their block alone; the 7600 in the
        // last one then disagrees with the file header.
        Bytes lBytes = WriteFile(7700, nullptr, nullptr, lCase.mBlock);
        EkzIOFileHeaderInfo lRead;
        // A year no case writes, so any time stamp that gets through would show.
        lRead.mCreationTimeStamp.mYear = 1234;
        EkzStatus lStatus;
        EkzIO lReader(EkzIO::BinaryLarge, lStatus);
        lReader.Ekz7Support(true);
        // Must be read before the open, which may replace the value.
        const int lBefore = lReader.GetTCDefinition();
        const bool lOpened = lReader.ProjectOpen(lBytes.data(), lBytes.size(), nullptr, false, true, &lRead);
        EXPECT_EQ(lOpened, lCase.mOpens) << lCase.mName;
        EXPECT_EQ(lStatus.GetCode(), lCase.mCode) << lCase.mName;
        if (lCase.mCode == EkzStatus::eFailure)
        {
            EXPECT_STREQ(lStatus.GetErrorString(), "Encryption type is not supported");
        }
        EXPECT_EQ(lReader.GetTCDefinition(), lCase.mTCDefinition == lStart ? lBefore : lCase.mTCDefinition)
            << lCase.mName;
        EXPECT_EQ(lRead.mCreationTimeStampPresent, lCase.mTimeStamp) << lCase.mName;
        EXPECT_EQ(lRead.mCreationTimeStamp.mYear, 1234) << lCase.mName;
    }
}

TEST(EkzIOHeaderExtensionTest, TheReadersHookSeesTheBlockAndCanFailTheOpen)
{
    Bytes lBytes = WriteFile(7700, nullptr, nullptr,
                             [](EkzIO& pIO)
                             {
                                 // The standard fields are written first, because a callback
                                 // replaces them and the open still needs the versions they hold.
                                 pIO.ProjectWrite_WriteExtendedHeader(nullptr);
                                 pIO.FieldWriteS("SceneInfo", "GlobalInfo");
                             });
    SceneHeaderInfo lInfo;
    {
        Opened lOpen(lBytes, 7700, &lInfo);
        ASSERT_TRUE(lOpen.mOpened) << lOpen.mStatus.GetErrorString();
        EXPECT_EQ(lInfo.mSceneInfo, "GlobalInfo");
        // The hook's level is gone: the main section is read.
        EXPECT_EQ(lOpen.mIO.FieldReadS("SceneInfo", "none"), std::string("none"));
    }
    // The same information object is used again, now answering false. The block is unchanged, so
    // the hook alone causes the refusal.
    lInfo.mResult = false;
    Opened lRefused(lBytes, 7700, &lInfo);
    EXPECT_FALSE(lRefused.mOpened);
}

TEST(EkzIOHeaderExtensionTest, AFileWithoutTheBlockKeepsTheHeadersVersionAndADamagedBlockFails)
{
    {
        // The file is written by hand here because WriteFile puts in an extension block every
        // time.
        MemoryStream lStream;
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        ASSERT_TRUE(lIO.ProjectCreateEmpty(&lStream, nullptr, nullptr, 7700, true, false));
        ASSERT_TRUE(lIO.ProjectWrite_BeginFileHeader());
        ASSERT_TRUE(lIO.ProjectWrite_EndFileHeader());
        lIO.FieldWriteI("Main", 1);
        lIO.ProjectClose();
        Bytes lBytes = Take(lStream);
        EkzIOFileHeaderInfo lInfo;
        Opened lOpen(lBytes, 7700, &lInfo);
        ASSERT_TRUE(lOpen.mOpened) << lOpen.mStatus.GetErrorString();
        EXPECT_EQ(lOpen.mIO.GetFileVersionNumber(), 7700);
        EXPECT_FALSE(lInfo.mCreationTimeStampPresent);
        EXPECT_EQ(lOpen.mIO.FieldReadI("Main", 0), 1);
    }
    {
        Bytes lBytes = WriteFile(7700, nullptr, nullptr);
        // The first field of the block gets an unknown value type.
        const std::string lText(lBytes.begin(), lBytes.end());
        // The name has 16 characters, so the byte 16 past its start is the type code of its value.
        // The string is built from iterators and therefore keeps the zero bytes before the name,
        // which makes its offsets match those in lBytes.
        const size_t lName = lText.find("EKZHeaderVersion");
        ASSERT_NE(lName, std::string::npos);
        lBytes[lName + 16] = 'Q';
        Opened lOpen(lBytes, 7700, nullptr);
        EXPECT_FALSE(lOpen.mOpened);
        // A damaged block is reported as an invalid file, unlike an unsupported encryption type,
        // which is a plain failure.
        EXPECT_EQ(lOpen.mStatus.GetCode(), EkzStatus::eInvalidFile);
    }
}
