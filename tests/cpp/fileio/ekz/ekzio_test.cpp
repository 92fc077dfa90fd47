/*
 * Exercises EkzIO end to end: it creates, opens, closes and damages binary and ASCII projects held
 * in memory blocks, on disk, in adopted files and in streams. Reading tests mostly build their
 * input by hand with FileHeader, AppendRecord and AppendNull, so they do not lean on the writer;
 * writing tests go through EkzIO and have the result parsed again by TopLevelNames. The record
 * form has to suit the file version throughout: 4-byte integers for BinaryNormal and 8-byte ones
 * for BinaryLarge. An EkzStatus belongs to the caller and is shared with the object, so tests that
 * go on after an expected failure clear it first.
 */
#include "ekzsdk/fileio/ekz/ekzio.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/internal/ekzioimpl.h"
#include "ekzsdk/fileio/ekz/ekziorecordreader.h"
#include "core/memorystream.h"
#include "fileio/ekz/tempfolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
typedef std::vector<unsigned char> Bytes;

// One row for ProjectConvertVersionNumber: the number asked for and the three parts it must split
// into.
struct VersionCase
{
    int mVersion;
    int mMajor;
    int mMinor;
    int mRevision;
};

// Exactly 20 characters, the two trailing spaces included. The array has a 21st byte, the
// terminator, which users leave out by taking 20; the zero at offset 20 of a file is appended
// separately.
const char kMagic[] = "Morvela EKZ Binary  ";

// Lowest byte first: 7700 is 0x1E14, so width 4 gives 14 1E 00 00. pWidth must not exceed 8, since
// shifting a 64-bit value by 64 or more is undefined. Bytes of a value too large for the width are
// dropped silently.
void AppendLE(Bytes& pOut, unsigned long long pValue, int pWidth)
{
    for (int i = 0; i < pWidth; ++i)
        pOut.push_back(static_cast<unsigned char>(pValue >> (8 * i)));
}

// The 27-byte file header as written for a version.
Bytes FileHeader(unsigned int pVersion, unsigned char pByteOrder = 0)
{
    // Builds 20 bytes of magic, 3 single bytes and a 4-byte version, 27 in all, which is why
    // records start at offset 27 throughout the tests. The version goes in lowest byte first
    // whatever pByteOrder says, so a big-endian header needs its four version bytes set
    // afterwards.
    Bytes lOut(kMagic, kMagic + 20);
    lOut.push_back(0x00);
    lOut.push_back(0x1A);
    lOut.push_back(pByteOrder);
    AppendLE(lOut, pVersion, 4);
    return lOut;
}

// One record without block at the end of pOut: header, name and value bytes.
void AppendRecord(Bytes& pOut, int pWidth, const std::string& pName, unsigned long long pCount,
                  const Bytes& pValues)
{
    // The absolute file position just behind this record, worked out before the first append
    // because pOut.size() changes with it. For "Version" with five value bytes right after the
    // header that is 27 + 12 + 1 + 7 + 5 = 52 at width 4, and 27 + 24 + 1 + 7 + 5 = 64 at width 8.
    const unsigned long long lNext = pOut.size() + 3 * pWidth + 1 + pName.size() + pValues.size();
    AppendLE(pOut, lNext, pWidth);
    AppendLE(pOut, pCount, pWidth);
    AppendLE(pOut, pValues.size(), pWidth);
    // The length of the name takes a single byte, so a name of more than 255 characters cannot be
    // expressed here.
    pOut.push_back(static_cast<unsigned char>(pName.size()));
    pOut.insert(pOut.end(), pName.begin(), pName.end());
    pOut.insert(pOut.end(), pValues.begin(), pValues.end());
}

// A null record is a record header with all three integers and the name length zero: 13 bytes at
// width 4, 25 at width 8. It ends a level, and being all zeros it is the same in both byte orders.
void AppendNull(Bytes& pOut, int pWidth)
{
    pOut.insert(pOut.end(), static_cast<size_t>(3 * pWidth + 1), 0);
}

// A whole binary file: header, one "Version" record holding I 7, the top-level null record.
Bytes VersionFile(unsigned int pVersion, int pWidth)
{
    Bytes lOut = FileHeader(pVersion);
    AppendRecord(lOut, pWidth, "Version", 1, Bytes{'I', 7, 0, 0, 0});
    AppendNull(lOut, pWidth);
    return lOut;
}

Bytes ToBytes(const std::string& pText)
{
    return Bytes(pText.begin(), pText.end());
}

// Must agree with the width EkzIO picks for the form: hand-built records of the other width would
// be misread.
int WidthOf(EkzIO::BinaryType pType)
{
    return pType == EkzIO::BinaryNormal ? 4 : 8;
}

// A version each form may carry. The two helpers belong together: 7400 goes with 4-byte records
// and 7700 with 8-byte ones, and the opposite pairing is refused on opening.
int VersionOf(EkzIO::BinaryType pType)
{
    return pType == EkzIO::BinaryNormal ? 7400 : 7700;
}

// Writes the "Version" record into the open main section of a created file.
void WriteVersionRecord(EkzIO& pIO)
{
    // ASSERT leaves only this helper, not the calling test. The record is not ended explicitly
    // here; closing the project completes it, so callers must close before they look at the bytes.
    ASSERT_NE(pIO.GetInternalImpl(), nullptr);
    EXPECT_TRUE(pIO.GetInternalImpl()->FieldWriteBegin("Version"));
    EXPECT_TRUE(pIO.GetInternalImpl()->WriteValueInt(7));
}

// Creates a binary file on a memory block and hands back its bytes.
Bytes CreateOnMemory(EkzIO::BinaryType pType, int pVersion, bool pBinary = true)
{
    // Ownership of the block passes through the project: the block given to ProjectCreate is not
    // freed here after a successful create, and the one ProjectClose hands back is freed instead.
    // The returned vector is a copy, empty if the create failed.
    EkzStatus lStatus;
    EkzIO lIO(pType, lStatus);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = pVersion;
    // A real block is needed even for an empty file, because a null block makes the create fail.
    // The size passed along is 0, so the single byte does not count as content.
    void* lBlock = EkzMalloc(1);
    Bytes lOut;
    if (!lIO.ProjectCreate(lBlock, 0, nullptr, pBinary, false, &lInfo))
    {
        // After a failed create the block is still ours. The project is closed first and the block
        // freed after it, so the object is finished with the memory before it goes away.
        ADD_FAILURE() << lStatus.GetErrorString();
        lIO.ProjectClose();
        EkzFree(lBlock);
        return lOut;
    }
    // An ASCII file gets no record of its own and holds just what creating and closing write.
    if (pBinary)
        WriteVersionRecord(lIO);
    void* lResult = nullptr;
    size_t lSize = 0;
    EXPECT_TRUE(lIO.ProjectClose(&lResult, &lSize));
    if (lResult)
    {
        // Copied before the block is freed below; lData points into that block.
        const unsigned char* lData = static_cast<const unsigned char*>(lResult);
        lOut.assign(lData, lData + lSize);
    }
    EkzFree(lResult);
    EXPECT_TRUE(lStatus) << lStatus.GetErrorString();
    return lOut;
}


bool WriteFile(const std::string& pPath, const Bytes& pBytes)
{
    FILE* lFile = std::fopen(pPath.c_str(), "wb");
    if (!lFile)
        return false;
    // An empty vector may have a null data pointer, so fwrite is skipped and zero bytes count as
    // written. An empty file is therefore a success.
    const size_t lWritten = pBytes.empty() ? 0 : std::fwrite(pBytes.data(), 1, pBytes.size(), lFile);
    std::fclose(lFile);
    return lWritten == pBytes.size();
}

// A file that cannot be opened gives an empty result, the same as an empty file. Callers notice
// through the sizes or record names they compare.
Bytes ReadFile(const std::string& pPath)
{
    Bytes lOut;
    FILE* lFile = std::fopen(pPath.c_str(), "rb");
    if (!lFile)
        return lOut;
    // An int, so that the byte 0xFF stays distinct from EOF.
    int lChar = 0;
    while ((lChar = std::fgetc(lFile)) != EOF)
        lOut.push_back(static_cast<unsigned char>(lChar));
    std::fclose(lFile);
    return lOut;
}

// The names of the top-level records of written bytes, in file order, and whether the footer
// after the top level ends the file on a multiple of 16; empty when the level does not parse.
std::vector<std::string> TopLevelNames(const Bytes& pBytes, int pWidth, bool* pFooterEndsFile = nullptr)
{
    std::vector<std::string> lNames;
    // One byte more than needed, so that empty input still asks for a block of nonzero size.
    void* lBlock = EkzMalloc(pBytes.size() + 1);
    std::memcpy(lBlock, pBytes.data(), pBytes.size());
    EkzChainedFile lStream(0, nullptr, 0, false);
    lStream.Open(lBlock, pBytes.size());
    EkzIORecordReader lReader(&lStream, pWidth == 4 ? 0 : 1, false);
    // The top level begins behind the 27-byte file header and may run to the end of the stream. If
    // it does not parse, lNames stays empty and pFooterEndsFile is left untouched, so callers set
    // their flag to false beforehand.
    if (lReader.ParseLevel(27, lStream.GetSize()))
    {
        for (int i = 0; i < lReader.GetRecordCount(); ++i)
            lNames.push_back(lReader.GetRecord(i)->mName);
        // Source check, 1 to 16 bytes of padding, then the 144-byte extension code.
        const EkzInt64 lAfter = lReader.GetNullRecordPosition() + 3 * pWidth + 1 + 16;
        // A position already on a multiple of 16 still gets 16 bytes of padding. With the null
        // record at 100 and width 4, lAfter is 100 + 13 + 16 = 129, the padding 15 and the end 144
        // + 144 = 288; with lAfter at 128 the padding is 16 and the end the same. The sum is a
        // multiple of 16 because 144 is one too.
        const EkzInt64 lEnd = lAfter + (16 - lAfter % 16) + 144;
        if (pFooterEndsFile)
            *pFooterEndsFile = lEnd == static_cast<EkzInt64>(pBytes.size());
    }
    // Closed before the block it was opened on is freed.
    lStream.Close();
    EkzFree(lBlock);
    return lNames;
}

// The top-level records a binary create writes ahead of the caller's own, in file order. A project
// closed without writing anything holds exactly these; tests that write a record append its name
// behind them.
const std::vector<std::string> kEnvelopeNames = {"EKZHeaderExtension", "FileId", "CreationTime", "Creator"};

// Opens bytes as a memory project; the status and the object are the caller's.
bool OpenBytes(EkzIO& pIO, Bytes& pBytes, bool pOpenMainSection = true)
{
    // With pOpenMainSection false the header is read and no section opened, so header tests can
    // pass bytes without valid records. With true the records are parsed as well, and damage in
    // them makes the call fail.
    return pIO.ProjectOpen(pBytes.data(), pBytes.size(), nullptr, false, pOpenMainSection, nullptr);
}
} // namespace

TEST(EkzIOTest, AVersionNumberSplitsIntoThousandsHundredsAndTheRest)
{
    // The split is division by 1000, then by 100 of what is left: 12345 gives 12, then 345 gives 3
    // and 45. The two limits check that this holds at the ends of the range; INT_MAX is
    // 2147483647, so its last three digits give 6 and 47.
    const VersionCase lCases[] = {
        {7700, 7, 7, 0},
        {2001, 2, 0, 1},
        {7099, 7, 0, 99},
        {6100, 6, 1, 0},
        {7599, 7, 5, 99},
        {0, 0, 0, 0},
        {999, 0, 9, 99},
        {12345, 12, 3, 45},
        // Negative numbers split toward zero, each part keeping the sign.
        {-7700, -7, -7, 0},
        {INT_MAX, INT_MAX / 1000, 6, 47},
        {INT_MIN, INT_MIN / 1000, -6, -48},
    };
    for (const VersionCase& lCase : lCases)
    {
        // A value that no row expects, so a part the function leaves unwritten shows up as a
        // mismatch.
        int lMajor = -1234, lMinor = -1234, lRevision = -1234;
        EkzIO::ProjectConvertVersionNumber(lCase.mVersion, lMajor, lMinor, lRevision);
        EXPECT_EQ(lMajor, lCase.mMajor) << lCase.mVersion;
        EXPECT_EQ(lMinor, lCase.mMinor) << lCase.mVersion;
        EXPECT_EQ(lRevision, lCase.mRevision) << lCase.mVersion;
    }
}

TEST(EkzIOTest, ANewObjectHasTheDefaultSettingsAndNoSection)
{
    // Starts as a failure on purpose: the check two lines down then proves that constructing the
    // object resets the caller's status.
    EkzStatus lStatus(EkzStatus::eFailure);
    EkzIO lIO(EkzIO::BinaryNormal, lStatus);
    EXPECT_TRUE(lStatus);
    EXPECT_EQ(lIO.GetFileVersionNumber(), 7700);
    EXPECT_EQ(lIO.CacheSize(), 8u);
    EXPECT_FALSE(lIO.CompressArrays());
    EXPECT_EQ(lIO.CompressMinimumSize(), 1024);
    EXPECT_EQ(lIO.CompressLevel(), 3);
    EXPECT_EQ(lIO.GetASCIILineWidth(), 120);
    // Without an open section the index is -1, because 0 is the main section. Mode and version
    // answer 0 in that state.
    EXPECT_EQ(lIO.ProjectGetCurrentSection(), -1);
    EXPECT_EQ(lIO.ProjectGetCurrentSectionMode(), 0);
    EXPECT_EQ(lIO.ProjectGetCurrentSectionVersion(), 0);
    EXPECT_EQ(lIO.ProjectGetExtensionSectionCount(), 0);
    EXPECT_EQ(lIO.ProjectGetSectionVersion(0), 0);
    EXPECT_FALSE(lIO.IsBinary());
    EXPECT_FALSE(lIO.Ekz7Support());
    EXPECT_EQ(lIO.GetBinaryType(), EkzIO::BinaryNormal);
    EXPECT_EQ(lIO.GetInternalImpl()->GetRecordWidth(), 4);
}

TEST(EkzIOTest, AnyRecordFormOtherThanNormalIsLarge)
{
    EkzStatus lStatus;
    // There is no third form and no error: a value that is not BinaryNormal gets the 8-byte width,
    // the same two-way choice WidthOf makes.
    EkzIO lIO(static_cast<EkzIO::BinaryType>(5), lStatus);
    EXPECT_EQ(lIO.GetBinaryType(), EkzIO::BinaryLarge);
    EXPECT_EQ(lIO.GetInternalImpl()->GetRecordWidth(), 8);
}

TEST(EkzIOTest, CompressArraysReportsTrueOnlyWithVersion7Support)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    // The setting is stored even though the getter says false: it is not set again below, yet
    // reads true as soon as version 7 support is on. The ASCII line width hangs on the same
    // switch, 256 with support and 120 without.
    lIO.CompressArrays(true);
    EXPECT_FALSE(lIO.CompressArrays());
    lIO.Ekz7Support(true);
    EXPECT_TRUE(lIO.CompressArrays());
    EXPECT_EQ(lIO.GetASCIILineWidth(), 256);
    EXPECT_EQ(lIO.GetInternalImpl()->GetASCIILineWidth(), 256);
    lIO.Ekz7Support(false);
    EXPECT_FALSE(lIO.CompressArrays());
    EXPECT_EQ(lIO.GetASCIILineWidth(), 120);
}

// Reads process-wide state: a test in the same program that changed the definition and did not put
// it back would make this one fail.
TEST(EkzIOTest, NeedTCConversionFollowsTheFileVersionAndTheDefinition)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    // A new object holds version 7700 and the process-wide definition (127 at start).
    EXPECT_EQ(lIO.GetTCDefinition(), 127);
    EXPECT_TRUE(lIO.NeedTCConversion());
}

TEST(EkzIOTest, HeaderInformationResetsToEmptyValues)
{
    EkzIOFileHeaderInfo lInfo;
    EXPECT_EQ(lInfo.mFileVersion, 0);
    EXPECT_FALSE(lInfo.mCreationTimeStampPresent);
    EXPECT_EQ(lInfo.mCreationTimeStamp.mYear, 0);
    EXPECT_TRUE(lInfo.mCreator.IsEmpty());
    EXPECT_FALSE(lInfo.mIOPlugin);
    EXPECT_FALSE(lInfo.mPLE);
    EXPECT_FALSE(lInfo.mDefaultRenderResolution.mIsOK);
    EXPECT_EQ(lInfo.mDefaultRenderResolution.mResolutionW, 0.0);
    // Null is accepted and counts as success.
    EXPECT_TRUE(lInfo.ReadExtendedHeaderInformation(nullptr));

    // A number, a flag, a string and members of the nested structure are set to something other
    // than their defaults, so that Reset has to restore each kind. A field added to the structure
    // is covered only if it is set here and checked again below.
    lInfo.mFileVersion = 7500;
    lInfo.mPLE = true;
    lInfo.mCreator = "x";
    lInfo.mDefaultRenderResolution.mIsOK = true;
    lInfo.mDefaultRenderResolution.mCameraName = "cam";
    lInfo.Reset();
    EXPECT_EQ(lInfo.mFileVersion, 0);
    EXPECT_FALSE(lInfo.mPLE);
    EXPECT_TRUE(lInfo.mCreator.IsEmpty());
    EXPECT_FALSE(lInfo.mDefaultRenderResolution.mIsOK);
    EXPECT_TRUE(lInfo.mDefaultRenderResolution.mCameraName.IsEmpty());
}

TEST(EkzIOTest, ValidateFileVersionMapsAskedVersionsToWrittenOnes)
{
    // Listed versions come back unchanged. 7000 and 7099 move up to 7100, and anything else
    // becomes 7700 without rounding: 7450 lies between two listed versions and takes neither. 6000
    // is in that last group although a file carrying it can be opened.
    const int lCases[][2] = {{5800, 5800}, {6100, 6100},   {7100, 7100}, {7200, 7200}, {7300, 7300},
                             {7400, 7400}, {7500, 7500},   {7600, 7600}, {7700, 7700}, {7000, 7100},
                             {7099, 7100}, {0, 7700},      {6000, 7700}, {7450, 7700}, {-1, 7700},
                             {8000, 7700}, {INT_MIN, 7700}};
    for (const auto& lCase : lCases)
        EXPECT_EQ(ValidateFileVersion(lCase[0]), lCase[1]) << lCase[0];
}

TEST(EkzIOTest, ExportVersionNamesMapToNumbersExactly)
{
    struct Case
    {
        const char* mText;
        int mNumber;
    };
    // The match is exact: lower case, a trailing space or a mere beginning of a name gives -1. The
    // numbers cannot be computed from the digits in the name either, since "EKZ60_KS60" gives 6000
    // and "EKZ200508_KS70" gives 2005.
    const Case lCases[] = {
        {"EKZ202000", 202000},      {"EKZ201900", 201900}, {"EKZ201800", 201800},    {"EKZ201600", 201600},
        {"EKZ201400", 201400},      {"EKZ201300", 201300}, {"EKZ201200", 201200},    {"EKZ201100", 201100},
        {"EKZ201000", 201000},      {"EKZ200900", 200900}, {"EKZ200611", 200611},    {"EKZ200608", 200608},
        {"EKZ200602_KS75", 200602}, {"EKZ60_KS60", 6000},  {"EKZ200508_KS70", 2005}, {"", -1},
        {"ekz202000", -1},          {"EKZ202000 ", -1},    {"EKZ201500", -1},        {"EKZ2020", -1},
    };
    for (const Case& lCase : lCases)
        EXPECT_EQ(EkzFileVersionStrToInt(lCase.mText), lCase.mNumber) << lCase.mText;
    // Null is answered like an unknown name.
    EXPECT_EQ(EkzFileVersionStrToInt(nullptr), -1);
}

TEST(EkzIOTest, FileCreatorNamesTheProductWithAndWithoutBuild)
{
    // The whole text is compared, so a change of the version or the build number in the creator
    // string has to be made here too.
    EXPECT_STREQ(FileCreator(false).Buffer(), "EKZ SDK/EKZ Plugins version 2020.3.7");
    EXPECT_STREQ(FileCreator(true).Buffer(), "EKZ SDK/EKZ Plugins version 2020.3.7 build=0");
}

// ---------------------------------------------------------------------------------------------
// Binary files: bytes written and read back

TEST(EkzIOTest, BinaryCreateOnMemoryWritesHeaderRecordsAndTopLevelNullRecordInBothForms)
{
    for (EkzIO::BinaryType lType : {EkzIO::BinaryNormal, EkzIO::BinaryLarge})
    {
        const Bytes lBytes = CreateOnMemory(lType, VersionOf(lType));
        ASSERT_GE(lBytes.size(), 27u);
        // The writer's first 27 bytes must equal the hand-built header. This ties FileHeader,
        // which the reading tests rely on, to what EkzIO really writes.
        EXPECT_EQ(Bytes(lBytes.begin(), lBytes.begin() + 27), FileHeader(static_cast<unsigned int>(VersionOf(lType))));
        // Header extension, section identity, the record written, then null record and footer.
        bool lFooterEndsFile = false;
        // Order matters: the vectors are compared element by element, with the create's own
        // records first and "Version" last.
        std::vector<std::string> lExpected = kEnvelopeNames;
        lExpected.push_back("Version");
        EXPECT_EQ(TopLevelNames(lBytes, WidthOf(lType), &lFooterEndsFile), lExpected) << lType;
        EXPECT_TRUE(lFooterEndsFile) << lType;
    }
}

TEST(EkzIOTest, The7700FileHeaderIsTheMagicThenVersionLittleEndian)
{
    const Bytes lBytes = CreateOnMemory(EkzIO::BinaryLarge, 7700);
    ASSERT_GE(lBytes.size(), 27u);
    EXPECT_EQ(std::memcmp(lBytes.data(), kMagic, 20), 0);
    // The seven bytes between the magic and the first record: two fixed ones, the byte order 0,
    // then 7700 = 30 * 256 + 20 as 14 1E 00 00.
    const Bytes lTail(lBytes.begin() + 20, lBytes.begin() + 27);
    EXPECT_EQ(lTail, (Bytes{0x00, 0x1A, 0x00, 0x14, 0x1E, 0x00, 0x00}));
}

TEST(EkzIOTest, CreateWritesTheValidatedVersion)
{
    // 7000 and 7099 become 7100, unlisted versions 7700; below 6000 the header carries 3000.
    const int lCases[][3] = {{7000, 7100, 7100}, {7099, 7100, 7100}, {6000, 7700, 7700},
                             {1234, 7700, 7700}, {0, 7700, 7700},    {5800, 5800, 3000}};
    // The columns are the version asked for, the one the object and lInfo report, and the one in
    // the file header. They differ fully in the last row: 5800 is kept by the object while the
    // header says 3000.
    for (const auto& lCase : lCases)
    {
        EkzStatus lStatus;
        // Chosen from the validated version, not the asked one: 6000 turns into 7700 and so needs
        // the 8-byte form.
        const EkzIO::BinaryType lType = lCase[1] <= 7400 ? EkzIO::BinaryNormal : EkzIO::BinaryLarge;
        EkzIO lIO(lType, lStatus);
        EkzIOFileHeaderInfo lInfo;
        lInfo.mFileVersion = lCase[0];
        void* lBlock = EkzMalloc(1);
        ASSERT_TRUE(lIO.ProjectCreate(lBlock, 0, nullptr, true, false, &lInfo));
        // The create writes the validated version back into the caller's structure.
        EXPECT_EQ(lInfo.mFileVersion, lCase[1]) << lCase[0];
        EXPECT_EQ(lIO.GetFileVersionNumber(), lCase[1]) << lCase[0];
        EXPECT_EQ(lIO.ProjectGetCurrentSection(), 0);
        // Mode 1 is a section being written; a section opened for reading reports 0.
        EXPECT_EQ(lIO.ProjectGetCurrentSectionMode(), 1);
        EXPECT_EQ(lIO.ProjectGetCurrentSectionVersion(), lCase[1]);
        void* lResult = nullptr;
        size_t lSize = 0;
        lIO.ProjectClose(&lResult, &lSize);
        ASSERT_GE(lSize, 27u);
        const unsigned char* lData = static_cast<const unsigned char*>(lResult);
        // Puts the version together from offsets 23 to 26, lowest byte first. For the last row the
        // bytes B8 0B 00 00 give 11 * 256 + 184 = 3000.
        const int lHeaderVersion = lData[23] | (lData[24] << 8) | (lData[25] << 16) | (lData[26] << 24);
        EXPECT_EQ(lHeaderVersion, lCase[2]) << lCase[0];
        EkzFree(lResult);
    }
}

// Reads the same bytes from four sources in turn: a memory block, a path, an EkzFile opened by the
// caller and a stream. Each block has its own object and status, so no source profits from state
// left by another.
TEST(EkzIOTest, BinaryFilesReadBackThroughMemoryFileAndStreamInBothForms)
{
    for (EkzIO::BinaryType lType : {EkzIO::BinaryNormal, EkzIO::BinaryLarge})
    {
        const int lVersion = VersionOf(lType);
        Bytes lBytes = CreateOnMemory(lType, lVersion);
        ASSERT_FALSE(lBytes.empty());

        {
            EkzStatus lStatus;
            EkzIO lIO(lType, lStatus);
            // Needed for both forms, as 7400 and 7700 are refused while version 7 support is off.
            lIO.Ekz7Support(true);
            EXPECT_TRUE(OpenBytes(lIO, lBytes)) << lStatus.GetErrorString();
            EXPECT_TRUE(lIO.IsBinary());
            EXPECT_TRUE(lIO.IsEmbedded());
            // Access 2 goes with a memory block. A path or an adopted file opened for reading
            // gives 0, and a path being created gives 1.
            EXPECT_EQ(lIO.GetAccess(), 2);
            EXPECT_EQ(lIO.GetFileVersionNumber(), lVersion);
            EXPECT_EQ(lIO.ProjectGetCurrentSection(), 0);
            EXPECT_EQ(lIO.ProjectGetCurrentSectionMode(), 0);
            EXPECT_EQ(lIO.ProjectGetCurrentSectionVersion(), lVersion);
            EXPECT_EQ(lIO.ProjectGetExtensionSectionCount(), 0);
            EXPECT_TRUE(lIO.ProjectClose());
            EXPECT_EQ(lIO.GetTopStream(), nullptr);
        }

        TempFolder lFolder;
        const std::string lPath = lFolder.File("scene.ekz");
        ASSERT_TRUE(WriteFile(lPath, lBytes));
        {
            EkzStatus lStatus;
            EkzIO lIO(lType, lStatus);
            lIO.Ekz7Support(true);
            EXPECT_TRUE(lIO.ProjectOpen(lPath.c_str(), nullptr)) << lStatus.GetErrorString();
            EXPECT_EQ(lIO.GetFileVersionNumber(), lVersion);
            // The file name comes without its folder; the full name is the path as given.
            EXPECT_STREQ(lIO.GetFilename(), "scene.ekz");
            EXPECT_STREQ(lIO.GetFullName(), lPath.c_str());
            EXPECT_EQ(lIO.GetAccess(), 0);
            EXPECT_EQ(lIO.ProjectGetCurrentSection(), 0);
        }
        {
            EkzStatus lStatus;
            EkzIO lIO(lType, lStatus);
            lIO.Ekz7Support(true);
            EkzFile lFile;
            ASSERT_TRUE(lFile.Open(lPath.c_str(), EkzFile::eReadOnly));
            EXPECT_TRUE(lIO.ProjectOpen(&lFile, nullptr)) << lStatus.GetErrorString();
            EXPECT_EQ(lIO.GetAccess(), 0);
            EXPECT_EQ(lIO.GetFileVersionNumber(), lVersion);
            lIO.ProjectClose();
            // Closing the project leaves the adopted file open and the object to its owner, who
            // can read it again from the start.
            ASSERT_TRUE(lFile.IsOpen());
            lFile.Seek(0);
            char lFirst = 0;
            EXPECT_EQ(lFile.Read(&lFirst, 1), 1u);
            EXPECT_TRUE(lFile.Close());
            EXPECT_TRUE(lFile.Open(lPath.c_str(), EkzFile::eReadOnly));
        }
        {
            // Declared ahead of lIO and so destroyed after it. There is no ProjectClose in this
            // block: the destructor closes the project, and the stream has to exist until then.
            MemoryStream lStream;
            EkzStatus lStatus;
            EkzIO lIO(lType, lStatus);
            lIO.Ekz7Support(true);
            lStream.mBytes.assign(lBytes.begin(), lBytes.end());
            int lData = 0;
            EXPECT_TRUE(lIO.ProjectOpen(&lStream, &lData, nullptr)) << lStatus.GetErrorString();
            // The pointer passed to ProjectOpen reaches the stream's own open call unchanged.
            EXPECT_EQ(lStream.mOpenData, &lData);
            EXPECT_EQ(lIO.GetFileVersionNumber(), lVersion);
            EXPECT_EQ(lIO.ProjectGetCurrentSection(), 0);
        }
    }
}

TEST(EkzIOTest, BinaryFilesWrittenToAPathAndAStreamHoldTheSameBytes)
{
    // Compares sizes and record names instead of bytes, because two creates at different times
    // need not be equal byte for byte. The memory version serves as the reference for the file and
    // the stream.
    for (EkzIO::BinaryType lType : {EkzIO::BinaryNormal, EkzIO::BinaryLarge})
    {
        // The creation time differs from one create to the next, and with it the identity; the
        // layout does not.
        const Bytes lMemory = CreateOnMemory(lType, VersionOf(lType));
        std::vector<std::string> lExpected = kEnvelopeNames;
        lExpected.push_back("Version");
        TempFolder lFolder;
        const std::string lPath = lFolder.File("out.ekz");
        // Once with a cache size of 0 and once with 8. Both rounds use the same path, so the
        // second also replaces the file of the first.
        for (unsigned int lCache : {0u, 8u})
        {
            EkzStatus lStatus;
            EkzIO lIO(lType, lStatus);
            lIO.CacheSize(lCache);
            EkzIOFileHeaderInfo lInfo;
            lInfo.mFileVersion = VersionOf(lType);
            ASSERT_TRUE(lIO.ProjectCreate(lPath.c_str(), nullptr, true, false, &lInfo))
                << lStatus.GetErrorString();
            EXPECT_EQ(lIO.GetAccess(), 1);
            EXPECT_STREQ(lIO.GetFilename(), "out.ekz");
            WriteVersionRecord(lIO);
            lIO.ProjectClose();
            // Read only after ProjectClose, since closing adds the null record and the footer.
            const Bytes lWritten = ReadFile(lPath);
            EXPECT_EQ(lWritten.size(), lMemory.size()) << lCache;
            EXPECT_EQ(TopLevelNames(lWritten, WidthOf(lType)), lExpected) << lCache;
            EXPECT_TRUE(lStatus) << lStatus.GetErrorString();
        }
        {
            MemoryStream lStream;
            EkzStatus lStatus;
            EkzIO lIO(lType, lStatus);
            EkzIOFileHeaderInfo lInfo;
            lInfo.mFileVersion = VersionOf(lType);
            ASSERT_TRUE(lIO.ProjectCreate(&lStream, nullptr, nullptr, true, false, &lInfo));
            WriteVersionRecord(lIO);
            lIO.ProjectClose();
            EXPECT_EQ(lStream.mBytes.size(), lMemory.size());
            EXPECT_EQ(TopLevelNames(ToBytes(lStream.mBytes), WidthOf(lType)), lExpected);
        }
    }
}

TEST(EkzIOTest, CreateDirectKeepsThePathAsGiven)
{
    // ProjectCreate would add ".ekz" to this name; the direct create leaves ".bin" alone. It does
    // validate the version like the others, turning 7099 into 7100.
    TempFolder lFolder;
    const std::string lPath = lFolder.File("direct.bin");
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 7099;
    ASSERT_TRUE(lIO.ProjectCreateDirect(lPath.c_str(), nullptr, true, false, &lInfo));
    EXPECT_EQ(lInfo.mFileVersion, 7100);
    EXPECT_STREQ(lIO.GetFilename(), "direct.bin");
    EXPECT_STREQ(lIO.GetFullName(), lPath.c_str());
    lIO.ProjectClose();
    // Parsed at width 8 although the version is 7100: the object's form decides the width of the
    // records written, not the version number.
    EXPECT_EQ(TopLevelNames(ReadFile(lPath), 8), kEnvelopeNames);
}

// ---------------------------------------------------------------------------------------------
// Names and files on disk

TEST(EkzIOTest, CreateAppendsTheNativeExtensionUnlessEkzOrTmp)
{
    struct Case
    {
        const char* mAsked;
        const char* mWritten;
    };
    // Letter case does not matter for the extension, and a foreign one is extended, not replaced:
    // "a.obj" becomes "a.obj.ekz". The name on disk and GetFullName get the addition, while
    // GetFilename does not.
    const Case lCases[] = {{"scene", "scene.ekz"},
                           {"scene.TMP", "scene.TMP"},
                           {"a.obj", "a.obj.ekz"},
                           {"b.EKZ", "b.EKZ"},
                           {"c.tmp", "c.tmp"}};
    for (const Case& lCase : lCases)
    {
        // A new folder for each row, so the existence check at the end cannot be met by a file
        // from an earlier one.
        TempFolder lFolder;
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        ASSERT_TRUE(lIO.ProjectCreate(lFolder.File(lCase.mAsked).c_str(), nullptr, true, false));
        EXPECT_STREQ(lIO.GetFullName(), lFolder.File(lCase.mWritten).c_str());
        // The file name keeps the caller's text.
        EXPECT_STREQ(lIO.GetFilename(), lCase.mAsked);
        lIO.ProjectClose();
        EXPECT_TRUE(EkzFileUtils::Exist(lFolder.File(lCase.mWritten).c_str())) << lCase.mAsked;
    }
}

TEST(EkzIOTest, CreateReplacesTheFileAndItsLegacyDataFolderOnly)
{
    TempFolder lFolder;
    const std::string lPath = lFolder.File("s.ekz");
    // Filler that is no valid record: had the old content stayed behind the header, the names
    // parsed below would not come out right.
    ASSERT_TRUE(WriteFile(lPath, Bytes(1000, 'x')));
    ASSERT_TRUE(EkzPathUtils::Create(lFolder.File("s.ekd/sub").c_str()));
    ASSERT_TRUE(WriteFile(lFolder.File("s.ekd/sub/old.txt"), Bytes{'o'}));
    // A folder that merely shares the first ".ekz" of a longer path is someone else's.
    ASSERT_TRUE(EkzPathUtils::Create(lFolder.File("d.ekz_keep").c_str()));
    // This is where a plain text replacement of the first ".ekz" would lead: "d.ekz_keep/n.ekz"
    // would turn into "d.ekd_keep/n.ekz". Only the extension of the file itself may count, so the
    // file in here has to survive the second create.
    ASSERT_TRUE(EkzPathUtils::Create(lFolder.File("d.ekd_keep/n.ekz").c_str()));
    ASSERT_TRUE(WriteFile(lFolder.File("d.ekd_keep/n.ekz/mine.txt"), Bytes{'m'}));

    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    ASSERT_TRUE(lIO.ProjectCreate(lPath.c_str(), nullptr, true, false));
    lIO.ProjectClose();
    EXPECT_EQ(TopLevelNames(ReadFile(lPath), 8), kEnvelopeNames);
    EXPECT_FALSE(EkzFileUtils::Exist(lFolder.File("s.ekd").c_str()));

    ASSERT_TRUE(lIO.ProjectCreate(lFolder.File("d.ekz_keep/n.ekz").c_str(), nullptr, true, false));
    lIO.ProjectClose();
    EXPECT_TRUE(EkzFileUtils::Exist(lFolder.File("d.ekd_keep/n.ekz/mine.txt").c_str()));
}

TEST(EkzIOTest, OpenReadsTheProjectInsideALegacyDataFolder)
{
    // "old.ekz" itself does not exist. Opening it then looks in the folder of the same name with
    // ".ekd" for Project.txt and, after that, Project.bin.
    TempFolder lFolder;
    ASSERT_TRUE(EkzPathUtils::Create(lFolder.File("old.ekd").c_str()));
    const std::string lProject = lFolder.File("old.ekd/Project");
    for (const char* lExtension : {".txt", ".bin"})
    {
        // Both files hold an ASCII header, so the ".bin" one shows that the content and not the
        // extension decides IsBinary. 6.1.0 reads as 6100, which needs no version 7 support.
        ASSERT_TRUE(WriteFile(lProject + lExtension, ToBytes("; EKZ 6.1.0 project file\n")));
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryNormal, lStatus);
        EXPECT_TRUE(lIO.ProjectOpen(lFolder.File("old.ekz").c_str(), nullptr)) << lStatus.GetErrorString();
        EXPECT_STREQ(lIO.GetFilename(), "Project");
        EXPECT_EQ(std::string(lIO.GetFullName()), lProject + lExtension);
        EXPECT_EQ(std::string(lIO.GetFolder()), lFolder.File("old.ekd/"));
        EXPECT_EQ(lIO.GetFileVersionNumber(), 6100);
        EXPECT_FALSE(lIO.IsBinary());
        lIO.ProjectClose();
        // Must go before the next round: a remaining Project.txt would be found ahead of
        // Project.bin, and the last part of the test needs both absent.
        std::remove((lProject + lExtension).c_str());
    }
    // Neither file present: the last name tried is reported.
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryNormal, lStatus);
    EXPECT_FALSE(lIO.ProjectOpen(lFolder.File("old.ekz").c_str(), nullptr));
    EXPECT_EQ(std::string(lStatus.GetErrorString()), "Unable to open file '" + lProject + ".bin'");
}

TEST(EkzIOTest, FailedCreatesAndOpensReportWhatCouldNotBeOpened)
{
    TempFolder lFolder;
    const std::string lMissing = lFolder.File("no/such/folder/x.ekz");
    {
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        EXPECT_FALSE(lIO.ProjectCreate(lMissing.c_str(), nullptr, true, false));
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
        EXPECT_EQ(std::string(lStatus.GetErrorString()), "Unable to create file '" + lMissing + "'");
        // Closing after a failed create is allowed and succeeds.
        EXPECT_TRUE(lIO.ProjectClose());
    }
    {
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        EXPECT_FALSE(lIO.ProjectOpen(lMissing.c_str(), nullptr));
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
        EXPECT_EQ(std::string(lStatus.GetErrorString()), "Unable to open file '" + lMissing + "'");
    }
    {
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        // The cast selects the overload for memory blocks, since a bare nullptr would fit other
        // pointer overloads as well. A memory block has no name, hence the empty quotes in the
        // message.
        EXPECT_FALSE(lIO.ProjectCreate(static_cast<void*>(nullptr), 0, nullptr, true, false));
        EXPECT_STREQ(lStatus.GetErrorString(), "Unable to create file ''");
        // Cleared between the calls, so each message checked is that of the call just made.
        lStatus.Clear();
        EXPECT_FALSE(lIO.ProjectOpen(static_cast<void*>(nullptr), 0, nullptr));
        EXPECT_STREQ(lStatus.GetErrorString(), "Unable to open file ''");
        lStatus.Clear();
        MemoryStream lStream;
        lStream.mOpenResult = false;
        EXPECT_FALSE(lIO.ProjectOpen(&lStream, nullptr, nullptr));
        // rfind with position 0 can match only at the start, so this tests the beginning of the
        // message and leaves the rest open.
        EXPECT_EQ(std::string(lStatus.GetErrorString()).rfind("Unable to open stream ", 0), 0u);
        lStatus.Clear();
        EXPECT_FALSE(lIO.ProjectCreate(&lStream, nullptr, nullptr, true, false));
        // The same refusing stream gives a different text on create: the file message with an
        // empty name, not the stream one.
        EXPECT_STREQ(lStatus.GetErrorString(), "Unable to create file ''");
        lStatus.Clear();
        // An empty name creates nothing, not even a bare ".ekz".
        EXPECT_FALSE(lIO.ProjectCreate("", nullptr, true, false));
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
        // Looks in the working folder, where a bare ".ekz" would land if the extension were added
        // to the empty name.
        EXPECT_FALSE(EkzFileUtils::Exist(".ekz"));
        lStatus.Clear();
        EXPECT_FALSE(lIO.ProjectOpen("", nullptr));
        EXPECT_STREQ(lStatus.GetErrorString(), "Unable to open file ''");
    }
}

TEST(EkzIOTest, AnAdoptedFileGivesTheAccessOfItsMode)
{
    TempFolder lFolder;
    const std::string lPath = lFolder.File("m.ekz");
    // Valid content in a supported form, so that the open mode is what makes the first case fail.
    Bytes lBytes = VersionFile(7700, 8);
    ASSERT_TRUE(WriteFile(lPath, lBytes));
    {
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        EkzFile lFile;
        ASSERT_TRUE(lFile.Open(lPath.c_str(), EkzFile::eReadWrite));
        // A file open for both reading and writing is refused. The code says failure, but the
        // message stays empty.
        EXPECT_FALSE(lIO.ProjectOpen(&lFile, nullptr));
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
        EXPECT_STREQ(lStatus.GetErrorString(), "");
    }
    {
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        EXPECT_FALSE(lIO.ProjectOpen(static_cast<EkzFile*>(nullptr), nullptr));
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
    }
}

TEST(EkzIOTest, EncryptedCreateWritesItsBodyThroughTheEncryptingLayer)
{
    MemoryStream lStream;
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    EXPECT_TRUE(lIO.ProjectCreate(&lStream, nullptr, nullptr, true, true));
    EXPECT_TRUE(lStatus);
    EXPECT_TRUE(lIO.IsEncrypted());
    EXPECT_TRUE(lIO.ProjectClose());
    // Closing resets the flag, so the next project on this object does not start out as encrypted.
    EXPECT_FALSE(lIO.IsEncrypted());
}

TEST(EkzIOTest, AnASCIIFileCannotBeCreatedEncrypted)
{
    MemoryStream lStream;
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    EXPECT_FALSE(lIO.ProjectCreate(&lStream, nullptr, nullptr, false, true));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
    EXPECT_STREQ(lStatus.GetErrorString(), "An ASCII file cannot be encrypted");
    // The refusal comes before the first byte, so the stream is left as it was.
    EXPECT_TRUE(lStream.mBytes.empty());
}

// ---------------------------------------------------------------------------------------------
// Header reading: record forms and versions

TEST(EkzIOTest, ARecordFormThatDoesNotFitTheVersionFailsQuietlySoTheOtherCanRetry)
{
    // A version with records of the wrong form makes the open return false while the status stays
    // good. That combination tells a caller to try again with the other form, so setting an error
    // here would break the retry.
    Bytes l74 = VersionFile(7400, 4);
    {
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        lIO.Ekz7Support(true);
        EXPECT_FALSE(OpenBytes(lIO, l74));
        EXPECT_TRUE(lStatus);
        EXPECT_TRUE(lIO.ProjectClose());
    }
    {
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryNormal, lStatus);
        lIO.Ekz7Support(true);
        EXPECT_TRUE(OpenBytes(lIO, l74)) << lStatus.GetErrorString();
        EXPECT_EQ(lIO.GetFileVersionNumber(), 7400);
    }
    // The opposite direction: 8-byte records of version 7700 given to an object of the 4-byte
    // form.
    Bytes l77 = VersionFile(7700, 8);
    {
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryNormal, lStatus);
        lIO.Ekz7Support(true);
        EXPECT_FALSE(OpenBytes(lIO, l77));
        EXPECT_TRUE(lStatus);
    }
}

TEST(EkzIOTest, VersionsOutsideTheListAreRefusedWithTheirNumberInTheMessage)
{
    struct Case
    {
        unsigned int mVersion;
        EkzIO::BinaryType mType;
        bool mEkz7;
        const char* mMessage;
    };
    // Unlike a mismatched form, these set a status. 7450 is refused in both forms, so a retry is
    // of no use; 7700 and 7000 fail only because support is off. The message splits the number as
    // ProjectConvertVersionNumber does: 7450 is 7.4.50 and 6001 is 6.0.1.
    const Case lCases[] = {
        {7450, EkzIO::BinaryNormal, true, "EKZ file version 7.4.50 is not supported in this product"},
        {7450, EkzIO::BinaryLarge, true, "EKZ file version 7.4.50 is not supported in this product"},
        {8000, EkzIO::BinaryLarge, true, "EKZ file version 8.0.0 is not supported in this product"},
        {7700, EkzIO::BinaryLarge, false, "EKZ file version 7.7.0 is not supported in this product"},
        {7000, EkzIO::BinaryNormal, false, "EKZ file version 7.0.0 is not supported in this product"},
        {6001, EkzIO::BinaryNormal, true, "EKZ file version 6.0.1 is not supported in this product"},
    };
    for (const Case& lCase : lCases)
    {
        Bytes lBytes = VersionFile(lCase.mVersion, WidthOf(lCase.mType));
        EkzStatus lStatus;
        EkzIO lIO(lCase.mType, lStatus);
        lIO.Ekz7Support(lCase.mEkz7);
        EXPECT_FALSE(OpenBytes(lIO, lBytes));
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eInvalidFileVersion) << lCase.mVersion;
        EXPECT_STREQ(lStatus.GetErrorString(), lCase.mMessage);
        // The version read from the header remains available after the refusal, so a caller can
        // still tell which one it was. An index without a section gives 0.
        EXPECT_EQ(lIO.ProjectGetSectionVersion(0), static_cast<int>(lCase.mVersion));
        EXPECT_EQ(lIO.ProjectGetSectionVersion(1), 0);
        EXPECT_TRUE(lIO.ProjectClose());
    }
}

TEST(EkzIOTest, VersionsBelow7000OpenWithoutVersion7Support)
{
    // Support stays off, as in every new object. 6000 opens here although a create asked for 6000
    // writes 7700: the versions that can be read and written are different sets.
    for (unsigned int lVersion : {2000u, 3001u, 5000u, 6000u, 6100u})
    {
        Bytes lBytes = VersionFile(lVersion, 4);
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryNormal, lStatus);
        EXPECT_TRUE(OpenBytes(lIO, lBytes)) << lVersion << lStatus.GetErrorString();
        EXPECT_EQ(lIO.GetFileVersionNumber(), static_cast<int>(lVersion));
    }
}

TEST(EkzIOTest, TheBinaryHeaderAcceptsTheSecondMagicAndIgnoresByte21ButNotByte20)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);

    Bytes lOld = VersionFile(7700, 8);
    // This text also has exactly 20 characters, so the terminator is not copied and the zero at
    // offset 20 stays in place.
    std::memcpy(lOld.data(), "Halvoran EKZ Binary ", 20);
    EXPECT_TRUE(OpenBytes(lIO, lOld)) << lStatus.GetErrorString();
    lIO.ProjectClose();

    Bytes l21 = VersionFile(7700, 8);
    l21[21] = 0x55;
    EXPECT_TRUE(OpenBytes(lIO, l21)) << lStatus.GetErrorString();
    lIO.ProjectClose();

    // Offset 20 is the zero right behind the magic. A different value there counts as damage, not
    // as an unsupported version, and the quotes are empty because a memory block has no file name.
    Bytes l20 = VersionFile(7700, 8);
    l20[20] = 0x01;
    EXPECT_FALSE(OpenBytes(lIO, l20));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
    EXPECT_STREQ(lStatus.GetErrorString(), "File is corrupted: ''");
}

TEST(EkzIOTest, ABigEndianHeaderReadsItsVersionReversed)
{
    // The third single byte set to 1 marks the file as big-endian. FileHeader writes its number
    // lowest byte first, so the version is filled in by hand: 00 00 1E 14 is 7700.
    Bytes lBytes = FileHeader(0, 1);
    lBytes[23] = 0x00;
    lBytes[24] = 0x00;
    lBytes[25] = 0x1E;
    lBytes[26] = 0x14;
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    // No record follows the header, so the main section must stay closed for this to succeed.
    EXPECT_TRUE(OpenBytes(lIO, lBytes, false)) << lStatus.GetErrorString();
    EXPECT_EQ(lIO.GetFileVersionNumber(), 7700);
    lIO.ProjectClose();

    // A whole big-endian 7.4 file: every record integer is stored most significant byte first.
    Bytes lFile = FileHeader(0, 1);
    lFile[25] = 0x1C; // 7400
    lFile[26] = 0xE8;
    const unsigned char lRecord[] = {0,   0,   0,   52,  0,   0,   0,   1,   0, 0, 0, 5, 7,
                                     'V', 'e', 'r', 's', 'i', 'o', 'n', 'I', 0, 0, 0, 7};
    lFile.insert(lFile.end(), lRecord, lRecord + sizeof(lRecord));
    AppendNull(lFile, 4);
    EkzIO lNormal(EkzIO::BinaryNormal, lStatus);
    lNormal.Ekz7Support(true);
    EXPECT_TRUE(OpenBytes(lNormal, lFile)) << lStatus.GetErrorString();
    EXPECT_EQ(lNormal.GetFileVersionNumber(), 7400);
    EXPECT_EQ(lNormal.ProjectGetCurrentSection(), 0);
}

TEST(EkzIOTest, OpenDirectTakesAFileWithoutHeaderAsVersion1000)
{
    TempFolder lFolder;
    const std::string lPath = lFolder.File("plain.txt");
    // Text without any header. The direct open assumes version 1000 and then refuses it as
    // unsupported, while the normal open calls the same file corrupted.
    ASSERT_TRUE(WriteFile(lPath, ToBytes("no header here\n")));
    {
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryNormal, lStatus);
        EXPECT_FALSE(lIO.ProjectOpenDirect(lPath.c_str(), nullptr));
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eInvalidFileVersion);
        EXPECT_STREQ(lStatus.GetErrorString(), "EKZ file version 1.0.0 is not supported in this product");
        EXPECT_EQ(lIO.GetFileVersionNumber(), 1000);
        EXPECT_FALSE(lIO.IsBinary());
    }
    {
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryNormal, lStatus);
        EXPECT_FALSE(lIO.ProjectOpen(lPath.c_str(), nullptr));
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
        EXPECT_STREQ(lStatus.GetErrorString(), "File is corrupted: 'plain.txt'");
    }
}

// ---------------------------------------------------------------------------------------------
// ASCII files

TEST(EkzIOTest, AsciiCreateWritesTheThreeOpeningLines)
{
    MemoryStream lStream;
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 7500;
    ASSERT_TRUE(lIO.ProjectCreate(&lStream, nullptr, nullptr, false, false, &lInfo));
    EXPECT_FALSE(lIO.IsBinary());
    // The percent sign checks that the text is not taken as a format string. WriteComments puts
    // the semicolon in front and the line end behind, so the leading space is the caller's.
    lIO.WriteComments(" 100% plain");
    lIO.ProjectClose();
    // The header extension block follows the opening lines.
    const std::string lOpening = "; EKZ 7.5.0 project file\n"
                                 "; ----------------------------------------------------\n"
                                 "\n"
                                 "EKZHeaderExtension:";
    EXPECT_EQ(lStream.mBytes.substr(0, lOpening.size()), lOpening);
    const std::string lComment = "; 100% plain\n";
    // Checked first because the subtraction below is unsigned and would wrap on shorter output.
    // The comment has to be the very end of the file, so closing an ASCII project adds nothing
    // after it.
    ASSERT_GE(lStream.mBytes.size(), lComment.size());
    EXPECT_EQ(lStream.mBytes.substr(lStream.mBytes.size() - lComment.size()), lComment);
}

TEST(EkzIOTest, AsciiFilesReadBackOnlyWithTheRecordFormAndSupportOfTheirVersion)
{
    // ASCII files have no record width, yet the rule is the same as for binary ones: 7500 opens
    // only with the 8-byte form, and the other form fails quietly with a good status.
    const Bytes lText = CreateOnMemory(EkzIO::BinaryLarge, 7500, false);
    ASSERT_FALSE(lText.empty());
    {
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        lIO.Ekz7Support(true);
        // Each block opens a copy of its own, as OpenBytes takes a buffer that is not const.
        Bytes lCopy = lText;
        EXPECT_TRUE(OpenBytes(lIO, lCopy)) << lStatus.GetErrorString();
        EXPECT_FALSE(lIO.IsBinary());
        EXPECT_EQ(lIO.GetFileVersionNumber(), 7500);
        EXPECT_EQ(lIO.ProjectGetCurrentSection(), 0);
    }
    {
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryNormal, lStatus);
        lIO.Ekz7Support(true);
        Bytes lCopy = lText;
        EXPECT_FALSE(OpenBytes(lIO, lCopy));
        EXPECT_TRUE(lStatus);
    }
    {
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        Bytes lCopy = lText;
        // Here the form fits and support is missing, so the failure carries a status.
        EXPECT_FALSE(OpenBytes(lIO, lCopy));
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eInvalidFileVersion);
    }
}

TEST(EkzIOTest, OneObjectWritesAndReadsEachFileInTheFormOfItsCreateOrOpen)
{
    // Every create and every open chooses the form: an object that has just had a file of the
    // other form must neither write nor read the next one that way.
    enum Target
    {
        kMemory,
        kStream,
        kPath,
        kDirect,
        kEmpty
    };
    // Indexed by Target, so the order has to follow the enumerators.
    const char* const kTargetNames[] = {"memory", "stream", "path", "direct", "empty"};
    TempFolder lFolder;
    const std::string lPath = lFolder.File("form.ekz");
    EkzStatus lStatus;
    // One writer and one reader serve all 15 rounds, five targets with three files each. State
    // left over from the file before is exactly what the test is after, so neither may be created
    // anew inside the loops.
    EkzIO lWriter(EkzIO::BinaryLarge, lStatus);
    lWriter.Ekz7Support(true);
    EkzStatus lReadStatus;
    EkzIO lReader(EkzIO::BinaryLarge, lReadStatus);
    lReader.Ekz7Support(true);
    const int lInts[3] = {4, -5, 6};
    for (Target lTarget : {kMemory, kStream, kPath, kDirect, kEmpty})
    {
        // Binary, ASCII and binary again, so both changes of form happen for each target, and the
        // move to the next target repeats binary after binary.
        for (bool lBinary : {true, false, true})
        {
            SCOPED_TRACE(std::string(kTargetNames[lTarget]) + (lBinary ? " binary" : " ASCII"));
            MemoryStream lStream;
            EkzIOFileHeaderInfo lInfo;
            lInfo.mFileVersion = 7700;
            bool lCreated = false;
            switch (lTarget)
            {
            case kMemory:
                // The block belongs to the project from here on; ProjectClose returns the final
                // one in lMemory, which is freed once its bytes are copied.
                lCreated = lWriter.ProjectCreate(EkzMalloc(1), 0, nullptr, lBinary, false, &lInfo);
                break;
            case kStream:
                lCreated = lWriter.ProjectCreate(&lStream, nullptr, nullptr, lBinary, false, &lInfo);
                break;
            case kPath:
                lCreated = lWriter.ProjectCreate(lPath.c_str(), nullptr, lBinary, false, &lInfo);
                break;
            case kDirect:
                lCreated = lWriter.ProjectCreateDirect(lPath.c_str(), nullptr, lBinary, false, &lInfo);
                break;
            case kEmpty:
                // This way takes the version as an argument and leaves the header to a second
                // call. The && keeps the header from being written when the create failed.
                lCreated = lWriter.ProjectCreateEmpty(lPath.c_str(), nullptr, 7700, lBinary, false) &&
                           lWriter.ProjectWriteHeader(&lInfo);
                break;
            }
            ASSERT_TRUE(lCreated) << lStatus.GetErrorString();
            EXPECT_EQ(lWriter.IsBinary(), lBinary);
            lWriter.FieldWriteBegin("Values");
            lWriter.FieldWriteI(7);
            lWriter.FieldWriteT(EkzTime(123456789ll));
            lWriter.FieldWriteArrayI(3, lInts);
            lWriter.FieldWriteEnd();
            void* lMemory = nullptr;
            size_t lSize = 0;
            lWriter.ProjectClose(&lMemory, &lSize);
            ASSERT_TRUE(lStatus) << lStatus.GetErrorString();
            Bytes lBytes;
            // The last condition excludes memory explicitly: without it, a memory round that
            // returned no block would read the file of another target, or none.
            if (lTarget == kMemory && lMemory)
                lBytes.assign(static_cast<unsigned char*>(lMemory), static_cast<unsigned char*>(lMemory) + lSize);
            else if (lTarget == kStream)
                lBytes = ToBytes(lStream.mBytes);
            else if (lTarget != kMemory)
                lBytes = ReadFile(lPath);
            EkzFree(lMemory);

            ASSERT_GE(lBytes.size(), 27u);
            EXPECT_EQ(std::memcmp(lBytes.data(), kMagic, 20) == 0, lBinary);
            EXPECT_EQ(lBytes[0] == ';', !lBinary);
            // A fresh object reads the file as the reference for the reused one.
            EkzStatus lFreshStatus;
            EkzIO lFresh(EkzIO::BinaryLarge, lFreshStatus);
            lFresh.Ekz7Support(true);
            ASSERT_TRUE(OpenBytes(lFresh, lBytes)) << lFreshStatus.GetErrorString();
            ASSERT_TRUE(lFresh.FieldReadBegin("Values"));
            // Read only to step past the integer, since the values of a field come in the order
            // they were written.
            lFresh.FieldReadI();
            // The time is compared with what a fresh object reads, not with the 123456789 written,
            // so the test does not claim that a form keeps the exact number.
            const EkzTime lExpected = lFresh.FieldReadT();

            ASSERT_TRUE(OpenBytes(lReader, lBytes)) << lReadStatus.GetErrorString();
            EXPECT_EQ(lReader.IsBinary(), lBinary);
            ASSERT_TRUE(lReader.FieldReadBegin("Values"));
            EXPECT_EQ(lReader.FieldReadI(), 7);
            EXPECT_EQ(lReader.FieldReadT().Get(), lExpected.Get());
            int lCount = 0;
            const int* lRead = lReader.FieldReadArrayI(lCount);
            // An ASSERT, because the three elements are accessed next.
            ASSERT_EQ(lCount, 3);
            EXPECT_EQ(lRead[0], 4);
            EXPECT_EQ(lRead[1], -5);
            EXPECT_EQ(lRead[2], 6);
            lReader.FieldReadEnd();
            lReader.ProjectClose();
            EXPECT_TRUE(lReadStatus) << lReadStatus.GetErrorString();
        }
    }
}

TEST(EkzIOTest, TheAsciiHeaderLineGivesTheFileVersion)
{
    struct Case
    {
        const char* mLine;
        int mVersion; // 0: not an ASCII header
    };
    // The usual rule is thousands, hundreds and rest: 6.1 gives 6100 and 7.4.50 gives 7450. The
    // middle part must be a single digit and the last at most 99, otherwise numbers would run
    // together: 7.10.0 would equal 8.0.0, and 7.5.100 would equal 7.6.0. Two-part "Reelvat" lines
    // differ, with 2.7 giving 2001 and 4.5 giving 4050, while 2.7.0 follows the usual rule.
    const Case lCases[] = {
        {"; EKZ 7.5.0 project file\n", 7500},
        {"; EKZ 6.1.0 Project FILE\n", 6100},
        {"; anything 5.0.0 project file\n", 5000},
        {"; EKZ 6.1 project file\n", 6100},
        {"; Reelvat 2.7 project file\n", 2001},
        {"; Reelvat 4.5 project file\n", 4050},
        {"; Reelvat 2.7.0 project file\n", 2700},
        {"; EKZ 7.4.50 project file\n", 7450},
        {"; EKZ 0.0.0 project file", 0 * 1000},
        {"# EKZ 7.5.0 project file\n", -1},
        {"; EKZ 7.10.0 project file\n", -1},
        {"; EKZ 7.5.100 project file\n", -1},
        {"; EKZ -7.5.0 project file\n", -1},
        {"; EKZ 7-5-0 project file\n", -1},
        {"; EKZ 7.5.0 project files\n", -1},
        {"; EKZ 7.5.0 projectfile\n", -1},
        {"; EKZ 99999999999999999999999999.5.0 project file\n", -1},
        {"", -1},
        {";", -1},
    };
    for (const Case& lCase : lCases)
    {
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryNormal, lStatus);
        lIO.Ekz7Support(true);
        Bytes lBytes = ToBytes(lCase.mLine);
        // A closing zero byte, so that even the empty line passes a buffer with something in it.
        lBytes.push_back(0);
        // The result is ignored on purpose. A line may be understood and its version still
        // refused: 7500 does not fit this object's form, and 7450 is not supported.
        OpenBytes(lIO, lBytes, false);
        // A negative mVersion marks a line that must be refused as corrupted; zero is a version
        // like the others.
        if (lCase.mVersion < 0)
        {
            EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure) << lCase.mLine;
            EXPECT_STREQ(lStatus.GetErrorString(), "File is corrupted: ''") << lCase.mLine;
        }
        else
        {
            // Only eFailure would mean the line was not understood. A version refusal has its own
            // code and is fine here, because the number was read.
            EXPECT_NE(lStatus.GetCode(), EkzStatus::eFailure) << lCase.mLine;
            EXPECT_EQ(lIO.GetFileVersionNumber(), lCase.mVersion) << lCase.mLine;
        }
    }
}

TEST(EkzIOTest, CommentsNeedAnOpenAsciiFile)
{
    {
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        lIO.WriteComments("x");
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
        EXPECT_STREQ(lStatus.GetErrorString(), "File not opened");
    }
    {
        MemoryStream lStream;
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        ASSERT_TRUE(lIO.ProjectCreate(&lStream, nullptr, nullptr, true, false));
        // For a binary project the call is silently ignored: no byte is written and the status
        // stays good, unlike the call without a file above.
        const size_t lBefore = lStream.mBytes.size();
        lIO.WriteComments("not in binary files");
        EXPECT_EQ(lStream.mBytes.size(), lBefore);
        EXPECT_TRUE(lStatus);
    }
}

// ---------------------------------------------------------------------------------------------
// Sections

TEST(EkzIOTest, SectionOpeningChecksTheIndexAndAnAlreadyOpenSection)
{
    Bytes lBytes = VersionFile(7700, 8);
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    ASSERT_TRUE(OpenBytes(lIO, lBytes, false));
    EXPECT_EQ(lIO.ProjectGetCurrentSection(), -1);
    EXPECT_EQ(lIO.ProjectGetExtensionSectionCount(), 0);

    // With no extension sections, index 0 is already out of range; -1 and INT_MAX cover the ends.
    EXPECT_FALSE(lIO.ProjectOpenExtensionSection(0));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
    lStatus.Clear();
    EXPECT_FALSE(lIO.ProjectOpenExtensionSection(-1));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
    lStatus.Clear();
    EXPECT_FALSE(lIO.ProjectOpenExtensionSection(INT_MAX));
    lStatus.Clear();

    EXPECT_TRUE(lIO.ProjectOpenMainSection());
    EXPECT_EQ(lIO.ProjectGetCurrentSection(), 0);
    EXPECT_EQ(lIO.ProjectGetCurrentSectionVersion(), 7700);
    // A second opening while one is open fails without a status.
    EXPECT_FALSE(lIO.ProjectOpenMainSection());
    EXPECT_TRUE(lStatus);
    EXPECT_TRUE(lIO.ProjectCloseSection());
    EXPECT_EQ(lIO.ProjectGetCurrentSection(), -1);
    EXPECT_EQ(lIO.ProjectGetCurrentSectionVersion(), 0);
}

TEST(EkzIOTest, TheMainSectionIsParsedOnceAndReusedAfterClosing)
{
    Bytes lBytes = VersionFile(7700, 8);
    MemoryStream lStream;
    lStream.mBytes.assign(lBytes.begin(), lBytes.end());
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    ASSERT_TRUE(lIO.ProjectOpen(&lStream, nullptr, nullptr));
    // Closes the section only. The project stays open, and with it the top level parsed before.
    EXPECT_TRUE(lIO.ProjectCloseSection());
    // Damaging the records now goes unseen: the cached top level is used again.
    lStream.mBytes[27] = static_cast<char>(0xFF);
    // Offset 27 is the lowest byte of the first record's next position, 64 in this file. With 0xFF
    // it reads 255, beyond the end at 89, so parsing again would have failed.
    EXPECT_TRUE(lIO.ProjectOpenMainSection()) << lStatus.GetErrorString();
    EXPECT_TRUE(lStatus);

    // A fresh opening parses again and finds the damage.
    EXPECT_FALSE(lIO.ProjectOpen(&lStream, nullptr, nullptr));
    // No ProjectClose was needed before the second ProjectOpen: it starts over and does not fall
    // back on the cached level.
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eInvalidFile);
}

TEST(EkzIOTest, DamagedRecordsFailTheOpenWithAClearStatusAndLeaveTheObjectUsable)
{
    for (EkzIO::BinaryType lType : {EkzIO::BinaryNormal, EkzIO::BinaryLarge})
    {
        const int lWidth = WidthOf(lType);
        const unsigned int lVersion = static_cast<unsigned int>(VersionOf(lType));
        std::vector<std::pair<const char*, Bytes>> lCases;

        Bytes lPastEnd = VersionFile(lVersion, lWidth);
        // Raises the next position from 52 or 64 to 240, while the files end at 65 and 89.
        lPastEnd[27] = 0xF0; // the record's next position beyond the file
        lCases.push_back({"next position past the end", lPastEnd});

        Bytes lBackwards = VersionFile(lVersion, lWidth);
        lBackwards[27] = 27; // the record points at itself
        lCases.push_back({"next position not increasing", lBackwards});

        Bytes lNoNull = VersionFile(lVersion, lWidth);
        lNoNull.resize(lNoNull.size() - static_cast<size_t>(3 * lWidth + 1));
        lCases.push_back({"level without null record", lNoNull});

        Bytes lCut = FileHeader(lVersion);
        lCut.push_back(5);
        lCases.push_back({"header cut short", lCut});

        Bytes lBadType = VersionFile(lVersion, lWidth);
        // The first value byte, behind the 27-byte header, three integers, the length byte and the
        // seven letters of the name: offset 47 or 59. It replaces the type letter I.
        lBadType[27 + 3 * lWidth + 1 + 7] = 'Q';
        lCases.push_back({"unknown value type", lBadType});

        Bytes lBigSize = VersionFile(lVersion, lWidth);
        lBigSize[27 + 2 * lWidth] = 0xFF; // value area larger than the record
        lCases.push_back({"value size past the record", lBigSize});

        Bytes lBigName = VersionFile(lVersion, lWidth);
        lBigName[27 + 3 * lWidth] = 0xFF; // name running past the record
        lCases.push_back({"name past the record", lBigName});

        Bytes lHugeCount = VersionFile(lVersion, lWidth);
        // All bytes of the count but the highest, which stays 0 so that the number is huge without
        // turning negative when read as signed: 16777215 at width 4.
        for (int i = 0; i < lWidth - 1; ++i)
            lHugeCount[static_cast<size_t>(27 + lWidth + i)] = 0xFF;
        lCases.push_back({"value count larger than the bytes", lHugeCount});

        TempFolder lFolder;
        for (auto& lCase : lCases)
        {
            const std::string lPath = lFolder.File("bad.ekz");
            ASSERT_TRUE(WriteFile(lPath, lCase.second));
            EkzStatus lStatus;
            EkzIO lIO(lType, lStatus);
            lIO.Ekz7Support(true);
            EXPECT_FALSE(lIO.ProjectOpen(lPath.c_str(), nullptr)) << lCase.first;
            // Every kind of damage gives the same code, and the message names the file without its
            // folder.
            EXPECT_EQ(lStatus.GetCode(), EkzStatus::eInvalidFile) << lCase.first;
            EXPECT_STREQ(lStatus.GetErrorString(), "File is corrupted: 'bad.ekz'") << lCase.first;
            EXPECT_EQ(lIO.ProjectGetCurrentSection(), -1) << lCase.first;
            EXPECT_TRUE(lIO.ProjectClose());

            // The same object opens a sound file afterwards.
            lStatus.Clear();
            Bytes lGood = VersionFile(lVersion, lWidth);
            EXPECT_TRUE(OpenBytes(lIO, lGood)) << lCase.first << lStatus.GetErrorString();
        }
    }
}

TEST(EkzIOTest, ASectionWithIdentityRecordsIsRefusedUntilItsCheckExists)
{
    Bytes lBytes = FileHeader(7700);
    // "CreationTime" is one of the names a create writes itself, here without its companions and
    // without a footer. The value is a string: the letter S, a 4-byte length of 1 and one
    // character. Such a section is refused, whereas a lone "Version" record opens.
    AppendRecord(lBytes, 8, "CreationTime", 1, Bytes{'S', 1, 0, 0, 0, 'x'});
    AppendNull(lBytes, 8);
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    EXPECT_FALSE(OpenBytes(lIO, lBytes));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eInvalidFile);
}

TEST(EkzIOTest, BytesAfterTheLastNullRecordWithoutIdentityFailTheSectionCheck)
{
    Bytes lBytes = VersionFile(7700, 8);
    // One byte beyond the 89 is enough: without identity records the file has to end with its null
    // record.
    lBytes.push_back(0);
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    EXPECT_FALSE(OpenBytes(lIO, lBytes));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eInvalidFile);
    // Without the main section the header alone still opens.
    lStatus.Clear();
    EXPECT_TRUE(OpenBytes(lIO, lBytes, false));
}

TEST(EkzIOTest, CloseClearsTheFileButKeepsTheSettings)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    // These settings differ from the defaults of 8 and 3, so keeping them can be told apart from
    // resetting them. The file version 7500 is likewise not the default, so the return to 7700 is
    // visible.
    lIO.CacheSize(0);
    lIO.CompressLevel(9);
    lIO.SetIsBeforeVersion6(true);
    Bytes lBytes = VersionFile(7500, 8);
    ASSERT_TRUE(OpenBytes(lIO, lBytes));
    EXPECT_EQ(lIO.GetFileVersionNumber(), 7500);
    EXPECT_TRUE(lIO.ProjectClose());
    EXPECT_EQ(lIO.GetFileVersionNumber(), 7700);
    EXPECT_FALSE(lIO.IsBinary());
    EXPECT_EQ(lIO.ProjectGetCurrentSection(), -1);
    EXPECT_EQ(lIO.ProjectGetSectionVersion(0), 0);
    EXPECT_EQ(lIO.GetAccess(), 0);
    EXPECT_TRUE(lIO.Ekz7Support());
    EXPECT_EQ(lIO.CacheSize(), 0u);
    EXPECT_EQ(lIO.CompressLevel(), 9);
    EXPECT_TRUE(lIO.IsBeforeVersion6());
}

TEST(EkzIOTest, CreateAndDestroyThroughTheAllocationHooks)
{
    // Must outlive the object, because the final records are written to it during EkzDelete.
    MemoryStream lStream;
    EkzStatus lStatus;
    EkzIO* lIO = EkzIO::Create(EkzIO::BinaryNormal, lStatus);
    ASSERT_NE(lIO, nullptr);
    EXPECT_TRUE(lIO->ProjectCreate(&lStream, nullptr, nullptr, true, false));
    // The destructor closes the file, writing the top-level null record and the footer.
    EkzDelete(lIO);
    bool lFooterEndsFile = false;
    EXPECT_EQ(TopLevelNames(ToBytes(lStream.mBytes), 4, &lFooterEndsFile), kEnvelopeNames);
    EXPECT_TRUE(lFooterEndsFile);
}

TEST(EkzIOTest, MutatedFilesOpenOrFailWithAStatusButNeverCrash)
{
    for (EkzIO::BinaryType lType : {EkzIO::BinaryNormal, EkzIO::BinaryLarge})
    {
        Bytes lBase;
        // Damage to the header extension may refuse the file quietly (its version no longer
        // matches the file header); the records after it are mutated here.
        size_t lFirst = 27;
        {
            MemoryStream lStream;
            EkzStatus lStatus;
            EkzIO lIO(lType, lStatus);
            EkzIOFileHeaderInfo lInfo;
            lInfo.mFileVersion = VersionOf(lType);
            ASSERT_TRUE(lIO.ProjectCreate(&lStream, nullptr, nullptr, true, false, &lInfo));
            // Where the stream stands after the create, behind the header and the records the
            // create writes. Changes start from this offset, so the file header and its version
            // stay intact.
            lFirst = static_cast<size_t>(lIO.GetTopStream()->Tell());
            EkzIO::InternalImpl* lImpl = lIO.GetInternalImpl();
            const int lInts[3] = {1, -2, 3};
            // Covers a string, a nested level, an array, a double and raw bytes. The block has to
            // end before C begins, or C would land inside A instead of beside it.
            lImpl->FieldWriteBegin("A");
            lImpl->WriteValueString("Model::Cube");
            lImpl->BinaryBlockBegin();
            lImpl->FieldWriteBegin("B");
            lImpl->WriteValueArray('i', lInts, 3);
            lImpl->BinaryBlockEnd();
            lImpl->FieldWriteBegin("C");
            lImpl->WriteValueDouble(1.5);
            lImpl->WriteValueRaw("xyz", 3);
            lIO.ProjectClose();
            ASSERT_TRUE(lStatus) << lStatus.GetErrorString();
            lBase = ToBytes(lStream.mBytes);
        }
        {
            EkzStatus lStatus;
            EkzIO lIO(lType, lStatus);
            lIO.Ekz7Support(true);
            // The unchanged file must open; otherwise each round below would fail for that reason
            // and the changes would test nothing.
            ASSERT_TRUE(OpenBytes(lIO, lBase)) << lStatus.GetErrorString();
        }
        // A fixed seed, so a round number printed on failure leads to the same bytes on the next
        // run. The unsigned product wraps without being undefined, and the shift drops the low
        // bits, which repeat soonest in such a generator.
        unsigned int lSeed = 12345u;
        auto lNext = [&lSeed]()
        {
            lSeed = lSeed * 1103515245u + 12345u;
            return (lSeed >> 8) & 0xFFFFFFu;
        };
        for (int lRound = 0; lRound < 3000; ++lRound)
        {
            Bytes lBytes = lBase;
            const int lFlips = 1 + static_cast<int>(lNext() % 3);
            // Under C++17 the right side is evaluated first, so the new byte takes the earlier
            // number and its position the next one. Adding or moving a call of lNext changes every
            // later round.
            for (int i = 0; i < lFlips; ++i)
                lBytes[lFirst + lNext() % (lBytes.size() - lFirst)] = static_cast<unsigned char>(lNext());
            // About one round in four also cuts the file, to a length from lFirst up to one byte
            // short of the whole, so the header is kept.
            if (lNext() % 4 == 0)
                lBytes.resize(lFirst + lNext() % (lBytes.size() - lFirst));
            EkzStatus lStatus;
            EkzIO lIO(lType, lStatus);
            lIO.Ekz7Support(true);
            if (!OpenBytes(lIO, lBytes))
            {
                // A round that opens is fine too, as a change may hit only value bytes or write
                // the byte already there. A refusal must carry this code, since the header is
                // unchanged and a version or form mismatch cannot be the cause.
                EXPECT_EQ(lStatus.GetCode(), EkzStatus::eInvalidFile) << lRound;
            }
            EXPECT_TRUE(lIO.ProjectClose());
        }
    }
}
