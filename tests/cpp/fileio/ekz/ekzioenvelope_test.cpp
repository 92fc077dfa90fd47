/*
 * Checks what surrounds the records of a file: header, section footers, extension sections,
 * creation time and the closing of a project after an error. WriteFile produces the bytes through
 * an EkzIO writing to memory, TakeBytes closes the project and collects them, and Opened reads
 * them back with a fresh object. Several tests change single bytes between the two steps, so they
 * depend on fixed distances from the end of the file. A section has to be closed before an
 * extension section is created or opened.
 */
#include "ekzsdk/fileio/ekz/ekzio.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekztimecode.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "core/memorystream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
typedef std::vector<unsigned char> Bytes;

// Versions from 7500 on use the large form: 7700 gives BinaryLarge, while 7400 and 5800 give
// BinaryNormal. Writer and reader both choose through here, so they agree for the same version.
EkzIO::BinaryType FormOf(int pVersion)
{
    return pVersion >= 7500 ? EkzIO::BinaryLarge : EkzIO::BinaryNormal;
}

// Closing the project ends the file and returns its block, which is copied and then freed here. If
// no block comes back the result is empty.
Bytes TakeBytes(EkzIO& pIO)
{
    void* lResult = nullptr;
    size_t lSize = 0;
    pIO.ProjectClose(&lResult, &lSize);
    Bytes lOut;
    if (lResult)
        lOut.assign(static_cast<unsigned char*>(lResult), static_cast<unsigned char*>(lResult) + lSize);
    EkzFree(lResult);
    return lOut;
}

// A binary file with one "Main" record, optionally with extension sections holding "Ext" i.
Bytes WriteFile(int pVersion, int pExtensions = 0, EkzIOFileHeaderInfo* pInfo = nullptr)
{
    EkzStatus lStatus;
    EkzIO lIO(FormOf(pVersion), lStatus);
    EkzIOFileHeaderInfo lInfo;
    EkzIOFileHeaderInfo* lUsed = pInfo ? pInfo : &lInfo;
    lUsed->mFileVersion = pVersion;
    EXPECT_TRUE(lIO.ProjectCreate(EkzMalloc(1), 0, nullptr, true, false, lUsed));
    lIO.FieldWriteI("Main", 1);
    for (int i = 0; i < pExtensions; ++i)
    {
        // The open section must be closed first, since creating an extension is refused while one
        // is open.
        EXPECT_TRUE(lIO.ProjectCloseSection());
        EXPECT_TRUE(lIO.ProjectCreateExtensionSection(false)) << i;
        lIO.FieldWriteI("Ext", 10 + i);
    }
    EXPECT_TRUE(lStatus) << lStatus.GetErrorString();
    return TakeBytes(lIO);
}

// mStatus is declared before mIO because members are built in that order and mIO is constructed
// with a reference to it. The bytes stay with the caller; no copy is kept here.
struct Opened
{
    // With pMain the main section is open afterwards and must be closed before an extension
    // section can be opened. Without it, an extension section can be opened straight away.
    explicit Opened(Bytes& pBytes, int pVersion, bool pMain = true, EkzIOFileHeaderInfo* pInfo = nullptr)
        : mIO(FormOf(pVersion), mStatus)
    {
        mIO.Ekz7Support(true);
        mOpened = mIO.ProjectOpen(pBytes.data(), pBytes.size(), nullptr, false, pMain, pInfo);
    }
    EkzStatus mStatus;
    EkzIO mIO;
    bool mOpened = false;
};

// The top byte is cast before its shift because a byte of 0x80 or more shifted by 24 would not fit
// a signed int. At least four bytes must follow from pAt.
EkzUInt32 LoadLE(const Bytes& pBytes, size_t pAt)
{
    return pBytes[pAt] | (pBytes[pAt + 1] << 8) | (pBytes[pAt + 2] << 16) |
           (static_cast<EkzUInt32>(pBytes[pAt + 3]) << 24);
}
} // namespace

TEST(EkzIOEnvelopeTest, AWrittenFileEndsWithTheMainSectionsExtensionCodeAndOpensAgain)
{
    for (int lVersion : {7400, 7700})
    {
        Bytes lBytes = WriteFile(lVersion);
        // The header takes 27 bytes and the footer at least 160. The last 144 of those are the 128
        // byte block and a 16 byte code that closes the file.
        ASSERT_GE(lBytes.size(), 27u + 160u);
        EXPECT_EQ(lBytes.size() % 16, 0u);
        // The main section's block holds distance 0 and the version.
        const size_t lBlock = lBytes.size() - 144;
        EXPECT_EQ(LoadLE(lBytes, lBlock), 0u);
        EXPECT_EQ(LoadLE(lBytes, lBlock + 4), static_cast<EkzUInt32>(lVersion));
        for (size_t i = lBlock + 8; i < lBlock + 128; ++i)
            ASSERT_EQ(lBytes[i], 0) << i;

        Opened lRead(lBytes, lVersion);
        ASSERT_TRUE(lRead.mOpened) << lRead.mStatus.GetErrorString();
        EXPECT_EQ(lRead.mIO.ProjectGetExtensionSectionCount(), 0);
        EXPECT_EQ(lRead.mIO.FieldReadI("Main", 0), 1);
        // The section identity gave the object the writer's creation time.
        EXPECT_EQ(lRead.mIO.GetCreationTime().GetLen(), 23u);
    }
}

TEST(EkzIOEnvelopeTest, ExtensionSectionsAreFoundFromTheEndInFileOrder)
{
    Bytes lBytes = WriteFile(7700, 2);
    Opened lRead(lBytes, 7700);
    ASSERT_TRUE(lRead.mOpened) << lRead.mStatus.GetErrorString();
    EkzIO& lIO = lRead.mIO;
    ASSERT_EQ(lIO.ProjectGetExtensionSectionCount(), 2);
    // Section numbers count the main section as 0, so extension 0 is section 1 here.
    EXPECT_EQ(lIO.ProjectGetSectionVersion(1), 7700);
    // Reading a name from the other section returns the default, which shows that the sections do
    // not mix.
    EXPECT_EQ(lIO.FieldReadI("Ext", -1), -1);
    ASSERT_TRUE(lIO.ProjectCloseSection());
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(lIO.ProjectOpenExtensionSection(i)) << lRead.mStatus.GetErrorString();
        EXPECT_EQ(lIO.FieldReadI("Ext", -1), 10 + i);
        EXPECT_EQ(lIO.FieldReadI("Main", -1), -1);
        ASSERT_TRUE(lIO.ProjectCloseSection());
    }
}

TEST(EkzIOEnvelopeTest, AnExtensionBlockWithVersion0IsReportedAs4000)
{
    Bytes lBytes = WriteFile(7700, 1);
    // The last extension code is the extension section's: zero its version.
    const size_t lBlock = lBytes.size() - 144;
    std::memset(&lBytes[lBlock + 4], 0, 4);
    Opened lRead(lBytes, 7700, false);
    ASSERT_TRUE(lRead.mOpened);
    EXPECT_EQ(lRead.mIO.ProjectGetSectionVersion(1), 4000);
}

TEST(EkzIOEnvelopeTest, ADamagedLastCodeLeavesOneSectionAndADamagedCheckFailsTheSection)
{
    {
        Bytes lBytes = WriteFile(7700, 1);
        lBytes[lBytes.size() - 1] ^= 0xFF;
        Opened lRead(lBytes, 7700, false);
        ASSERT_TRUE(lRead.mOpened);
        EXPECT_EQ(lRead.mIO.ProjectGetExtensionSectionCount(), 0);
    }
    {
        // Another creation time no longer matches the footer's source check.
        Bytes lBytes = WriteFile(7700);
        const std::string lText(lBytes.begin(), lBytes.end());
        // The search text is the name, the type byte 'S' and 0x17, the low length byte of a 23
        // character text. It is 14 bytes long, and the search starts behind the 27 byte header.
        const size_t lName = lText.find(std::string("CreationTimeS\x17", 14), 27);
        ASSERT_NE(lName, std::string::npos);
        // Skips the 12 letter name, then the type byte and four length bytes, then 15 characters
        // of the text. In "2020-03-04 05:06:07:089" index 15 is the second digit of the minutes.
        const size_t lMinute = lName + 12 + 5 + 15;
        // Moves the digit on by one and wraps 9 to 0, so the text remains a well-formed time and
        // just its value differs.
        lBytes[lMinute] = static_cast<unsigned char>('0' + (lBytes[lMinute] - '0' + 1) % 10);
        Opened lRead(lBytes, 7700);
        EXPECT_FALSE(lRead.mOpened);
        EXPECT_EQ(lRead.mStatus.GetCode(), EkzStatus::eInvalidFile);
    }
}

TEST(EkzIOEnvelopeTest, OverwritingTheLastExtensionSectionReplacesIt)
{
    Bytes lBytes = WriteFile(7700, 2);
    // TakeBytes releases the block it gets back with EkzFree, so the project works on memory from
    // EkzMalloc and not on the vector's storage.
    void* lBlock = EkzMalloc(lBytes.size());
    std::memcpy(lBlock, lBytes.data(), lBytes.size());
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    ASSERT_TRUE(lIO.ProjectOpen(lBlock, lBytes.size(), nullptr, false, false, nullptr));
    ASSERT_EQ(lIO.GetAccess(), 2);
    ASSERT_TRUE(lIO.ProjectCreateExtensionSection(true)) << lStatus.GetErrorString();
    // The overwritten extension keeps its number: main is 0 and the two extensions are 1 and 2.
    EXPECT_EQ(lIO.ProjectGetCurrentSection(), 2);
    lIO.FieldWriteI("Ext", 99);
    Bytes lRewritten = TakeBytes(lIO);
    EXPECT_TRUE(lStatus) << lStatus.GetErrorString();

    Opened lRead(lRewritten, 7700, false);
    ASSERT_TRUE(lRead.mOpened);
    ASSERT_EQ(lRead.mIO.ProjectGetExtensionSectionCount(), 2);
    ASSERT_TRUE(lRead.mIO.ProjectOpenExtensionSection(0));
    EXPECT_EQ(lRead.mIO.FieldReadI("Ext", -1), 10);
    ASSERT_TRUE(lRead.mIO.ProjectCloseSection());
    ASSERT_TRUE(lRead.mIO.ProjectOpenExtensionSection(1)) << lRead.mStatus.GetErrorString();
    EXPECT_EQ(lRead.mIO.FieldReadI("Ext", -1), 99);
}

TEST(EkzIOEnvelopeTest, ExtensionSectionsAreRefusedWhileASectionIsOpenOrInAscii)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    EkzIOFileHeaderInfo lInfo;
    ASSERT_TRUE(lIO.ProjectCreate(EkzMalloc(1), 0, nullptr, true, false, &lInfo));
    EXPECT_FALSE(lIO.ProjectCreateExtensionSection());
    // The bytes are not needed; the call closes the project so that the same object can create the
    // next one.
    TakeBytes(lIO);
    ASSERT_TRUE(lIO.ProjectCreate(EkzMalloc(1), 0, nullptr, false, false, &lInfo));
    lIO.ProjectCloseSection();
    EXPECT_FALSE(lIO.ProjectCreateExtensionSection());
    TakeBytes(lIO);
}

TEST(EkzIOEnvelopeTest, TheCreationTimeTextIsLimitedFieldByField)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    struct Case
    {
        const char* mSet;
        const char* mGet;
    };
    // The cases share one object and run in order. In the second, year 12345 becomes 9999, month 0
    // becomes 01, -5 is taken as 05, hour 24 becomes 23 and -61 becomes 59. The third gives just
    // year and month, so day and time remain from the second.
    const Case lCases[] = {
        {"2020-03-04 05:06:07:089", "2020-03-04 05:06:07:089"},
        {"12345-0--5 24:-61:99:1000", "9999-01-05 23:59:59:999"},
        // Fields the text lacks keep their value.
        {"2021-12", "2021-12-05 23:59:59:999"},
    };
    for (const Case& lCase : lCases)
    {
        lIO.SetCreationTime(lCase.mSet);
        EXPECT_STREQ(lIO.GetCreationTime().Buffer(), lCase.mGet) << lCase.mSet;
    }
    EXPECT_EQ(lIO.GetMangledCreationTime().GetLen(), 16u);
}

TEST(EkzIOEnvelopeTest, AShortWriteOfTheFooterSetsFailure)
{
    // Null record (25 bytes) then: nothing of the check, part of it, part of the padding, part
    // of the extension code.
    for (EkzUInt64 lLimit : {25u, 30u, 25u + 16u, 25u + 16u + 20u})
    {
        MemoryStream lStream;
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        EkzIOFileHeaderInfo lInfo;
        ASSERT_TRUE(lIO.ProjectCreate(&lStream, nullptr, nullptr, true, false, &lInfo));
        // Set after ProjectCreate, so creation itself is not limited and the failure arises while
        // the section is being closed.
        lStream.mWriteLimit = lLimit;
        lIO.ProjectCloseSection();
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure) << lLimit;
        lIO.ProjectClose();
    }
}

TEST(EkzIOEnvelopeTest, ABinary5800FileOpensAgainAs5800)
{
    Bytes lBytes = WriteFile(5800);
    ASSERT_GE(lBytes.size(), 27u);
    // The header's last four bytes, 23 to 26, say 3000, yet the reader below reports 5800. The
    // reported version is therefore not this field as it stands.
    EXPECT_EQ(LoadLE(lBytes, 23), 3000u);
    EkzIOFileHeaderInfo lInfo;
    Opened lRead(lBytes, 5800, true, &lInfo);
    ASSERT_TRUE(lRead.mOpened) << lRead.mStatus.GetErrorString();
    EXPECT_EQ(lRead.mIO.GetFileVersionNumber(), 5800);
    EXPECT_EQ(lInfo.mFileVersion, 5800);
    EXPECT_EQ(lRead.mIO.FieldReadI("Main", 0), 1);
}

TEST(EkzIOEnvelopeTest, AWriteErrorKeepsEverythingWrittenBeforeIt)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    EkzIOFileHeaderInfo lInfo;
    ASSERT_TRUE(lIO.ProjectCreate(EkzMalloc(1), 0, nullptr, true, false, &lInfo));
    lIO.FieldWriteI("Before", 1);
    lIO.FieldWriteBegin("Object");
    lIO.FieldWriteBlockBegin();
    lIO.FieldWriteI("Inner", 2);
    lIO.FieldWriteBegin("Deeper");
    lIO.FieldWriteBlockBegin();
    lIO.FieldWriteD("Value", 0.5);
    // A refused value: the status says so and every later write does nothing.
    lIO.FieldWriteBegin("Bad");
    lIO.FieldWriteR("x", -1);
    ASSERT_EQ(lStatus.GetCode(), EkzStatus::eInvalidParameter);
    lIO.FieldWriteEnd();
    lIO.FieldWriteI("After", 3);
    Bytes lBytes = TakeBytes(lIO);
    // The first error code survives the writes after it and the closing of the project.
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eInvalidParameter);

    Opened lRead(lBytes, 7700);
    ASSERT_TRUE(lRead.mOpened) << lRead.mStatus.GetErrorString();
    EkzIO& lIn = lRead.mIO;
    EXPECT_EQ(lIn.FieldReadI("Before", 0), 1);
    // The write came after the error and left nothing, so the default comes back.
    EXPECT_EQ(lIn.FieldReadI("After", 0), 0);
    ASSERT_TRUE(lIn.FieldReadBegin("Object"));
    ASSERT_TRUE(lIn.FieldReadBlockBegin());
    EXPECT_EQ(lIn.FieldReadI("Inner", 0), 2);
    ASSERT_TRUE(lIn.FieldReadBegin("Deeper"));
    ASSERT_TRUE(lIn.FieldReadBlockBegin());
    EXPECT_EQ(lIn.FieldReadD("Value", 0), 0.5);
    // The record had been started before its value was refused, so its name is in the file once.
    EXPECT_EQ(lIn.FieldGetInstanceCount("Bad"), 1);
    EXPECT_TRUE(lRead.mStatus);
}
