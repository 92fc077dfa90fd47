/*
 * Writes whole files into memory through EkzIO and checks the bytes by reading them back or by
 * comparing text. MemoryWriter creates a file and notes where its first record starts; Finish
 * closes it and hands over the bytes, which Records opens as a stream so that EkzIORecordReader
 * can parse one level at a time. Text files are compared through Body, and compressed arrays are
 * unpacked through Inflate. Sizes are taken while the file is open, because they come from its
 * live stream. A status that holds an error blocks later writes, so error cases start from a new
 * writer. Tests that need a refusing stream or a file still open drive EkzIO directly.
 */
#include "ekzsdk/fileio/ekz/ekzio.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekztimecode.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/ekziofieldzlib.h"
#include "ekzsdk/fileio/ekz/ekziorecordreader.h"
#include "core/memorystream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
typedef std::vector<unsigned char> Bytes;

// A file object writing into a memory block; Finish hands back the file's bytes.
class MemoryWriter
{
public:
    // The version picks the binary form: 7400 gives BinaryNormal, while 7500 and above, such as
    // the default 7700, give BinaryLarge. A test must hand the reader the matching form, 0 or 1.
    // pEkz7 is separate from the version, so a 7700 file can still be written with that support
    // off.
    explicit MemoryWriter(bool pBinary = true, int pVersion = 7700, bool pEkz7 = true)
        : mIO(pVersion >= 7500 ? EkzIO::BinaryLarge : EkzIO::BinaryNormal, mStatus)
    {
        // The switch and the version are both set before ProjectCreate, so the header is already
        // written under them.
        mIO.Ekz7Support(pEkz7);
        EkzIOFileHeaderInfo lInfo;
        lInfo.mFileVersion = pVersion;
        mOpened = mIO.ProjectCreate(EkzMalloc(1), 0, nullptr, pBinary, false, &lInfo);
        // The position is taken right after creation, before a test writes anything. It is a plain
        // member, so it can still be read after Finish has closed the stream.
        if (mOpened)
            mFirstRecord = mIO.GetTopStream()->Tell();
    }

    // Closes the file, copies its bytes and frees the block that ProjectClose handed over, so the
    // caller gets a vector that owns its data. Call it once, as the last use of the writer's
    // stream. If no block comes back, the result is empty.
    Bytes Finish()
    {
        void* lResult = nullptr;
        size_t lSize = 0;
        mIO.ProjectClose(&lResult, &lSize);
        Bytes lOut;
        if (lResult)
            lOut.assign(static_cast<unsigned char*>(lResult), static_cast<unsigned char*>(lResult) + lSize);
        EkzFree(lResult);
        return lOut;
    }

    // Reads the open top stream, so it belongs before Finish. Tests compare two calls to show that
    // a refused write added no bytes.
    size_t Size() { return static_cast<size_t>(mIO.GetTopStream()->GetSize()); }

    // Declared ahead of mIO because members are built in declaration order and mIO's constructor
    // is given this status.
    EkzStatus mStatus;
    EkzIO mIO;
    bool mOpened = false;
    // Where the written records start: after the header extension and the section identity.
    EkzInt64 mFirstRecord = 0;
};

// Parses one level of written bytes with the record reader.
class Records
{
public:
    // Copies the bytes into a block of its own and opens the stream over it. The extra byte keeps
    // the allocation from being zero bytes long for empty input; the stream is still told the true
    // size.
    Records(const Bytes& pBytes, int pForm)
        : mBlock(EkzMalloc(pBytes.size() + 1)), mStream(0, nullptr, 0, false), mForm(pForm)
    {
        std::memcpy(mBlock, pBytes.data(), pBytes.size());
        mStream.Open(mBlock, pBytes.size());
    }
    ~Records()
    {
        // The stream reads from mBlock, so it is closed before the block goes.
        mStream.Close();
        EkzFree(mBlock);
    }

    // The end of the file is only the upper limit: a level stops at its own null record. The same
    // call therefore serves the top level, from mFirstRecord, and a nested block, from its
    // mBlockPosition.
    bool Parse(EkzIORecordReader& pReader, EkzInt64 pFirst)
    {
        return pReader.ParseLevel(pFirst, mStream.GetSize());
    }

    // The values of record pIndex of a parsed level.
    static std::vector<EkzIOValue> Values(const EkzIORecordReader& pReader, int pIndex)
    {
        std::vector<EkzIOValue> lOut;
        const EkzIORecordHeader* lHeader = pReader.GetRecord(pIndex);
        // The cursor walks exactly the mValueSize bytes of this record's value area. The values it
        // yields carry a pointer in mData instead of the payload, so callers keep the reader and
        // the Records object alive while they use them.
        EkzIOValueCursor lCursor(pReader.GetValues(pIndex), static_cast<EkzUInt64>(lHeader->mValueSize),
                                 false);
        EkzIOValue lValue;
        while (lCursor.Next(lValue))
            lOut.push_back(lValue);
        // Next also returns false when it cannot go on, so this check tells a value area read to
        // its last byte from one where the walk stopped early.
        EXPECT_TRUE(lCursor.AtEnd());
        return lOut;
    }

    void* mBlock;
    EkzChainedFile mStream;
    int mForm;
};

std::string Text(const Bytes& pBytes)
{
    return std::string(pBytes.begin(), pBytes.end());
}

// The text written after the three ASCII header comment lines and the header extension block.
std::string Body(const Bytes& pBytes)
{
    // Works on the text alone: it steps over three line ends, then over the extension block if one
    // follows. What is left starts at the first record a test wrote, so expected texts need not
    // contain the header.
    const std::string lText = Text(pBytes);
    size_t lPosition = 0;
    for (int i = 0; i < 3 && lPosition != std::string::npos; ++i)
        lPosition = lText.find('\n', lPosition) + 1;
    // 19 is the length of the compared literal with its colon. A file without this block keeps the
    // position reached after the comment lines.
    if (lText.compare(lPosition, 19, "EKZHeaderExtension:") == 0)
    {
        // Only a closing brace at the very start of a line matches. Lines inside a block are
        // indented, so the brace of a nested block is passed over.
        const size_t lEnd = lText.find("\n}", lPosition);
        if (lEnd != std::string::npos)
        {
            // Steps over the line end and the brace, then over the empty lines that separate the
            // block from the first record.
            lPosition = lEnd + 2;
            while (lPosition < lText.size() && lText[lPosition] == '\n')
                ++lPosition;
        }
    }
    return lText.substr(lPosition);
}

// pSize must be the exact unpacked size. Two checks guard it: the decompressor must use up all the
// stored bytes, and it must fill the buffer completely, so both a short result and left-over input
// are reported.
Bytes Inflate(const EkzIOValue& pValue, size_t pSize)
{
    Bytes lOut(pSize);
    EkzIOFieldZlib lZlib;
    EkzFieldZlibBufferConsumer lConsumer(lOut.data(), static_cast<EkzInt64>(pSize));
    const EkzInt64 lUsed =
        lZlib.DecompressBuffer(lConsumer, pValue.mData, static_cast<EkzInt64>(pValue.mSize));
    EXPECT_EQ(lUsed, static_cast<EkzInt64>(pValue.mSize));
    EXPECT_EQ(lConsumer.GetFillCount(), static_cast<EkzInt64>(pSize));
    return lOut;
}
} // namespace

TEST(EkzIOWriteTest, EveryScalarKindIsStoredWithItsCodeAndPayload)
{
    // 7400 and 7700 lie on either side of the 7500 switch, so the same values pass through both
    // record forms.
    for (int lVersion : {7400, 7700})
    {
        MemoryWriter lWriter(true, lVersion);
        ASSERT_TRUE(lWriter.mOpened);
        EkzIO& lIO = lWriter.mIO;
        lIO.FieldWriteBegin("All");
        lIO.FieldWriteCH('x');
        lIO.FieldWriteByte(-2);
        lIO.FieldWriteUByte(200);
        lIO.FieldWriteShort(-3);
        lIO.FieldWriteUShort(65000);
        lIO.FieldWriteI(-4);
        lIO.FieldWriteUI(4000000000u);
        lIO.FieldWriteB(true);
        lIO.FieldWriteLL(-5);
        lIO.FieldWriteULL(0xFFFFFFFFFFFFFFFEull);
        lIO.FieldWriteF(1.5f);
        lIO.FieldWriteD(-2.25);
        lIO.FieldWriteS("Model::Cube");
        lIO.FieldWriteS(EkzString("plain"));
        lIO.FieldWriteObjectReference("ref");
        const unsigned char lRaw[3] = {1, 2, 3};
        lIO.FieldWriteR(lRaw, 3);
        lIO.FieldWriteEnd();
        // The named form writes a complete record by itself, with no begin or end around it, which
        // is why two records are expected below.
        lIO.FieldWriteI("Named", 9);
        EXPECT_TRUE(lWriter.mStatus) << lWriter.mStatus.GetErrorString();
        const Bytes lBytes = lWriter.Finish();

        const int lForm = lVersion >= 7500 ? 1 : 0;
        Records lRecords(lBytes, lForm);
        EkzIORecordReader lReader(&lRecords.mStream, lForm, false);
        ASSERT_TRUE(lRecords.Parse(lReader, lWriter.mFirstRecord)) << lReader.GetErrorMessage();
        ASSERT_EQ(lReader.GetRecordCount(), 2);
        EXPECT_STREQ(lReader.GetRecord(0)->mName, "All");
        const std::vector<EkzIOValue> lValues = Records::Values(lReader, 0);
        ASSERT_EQ(lValues.size(), 16u);
        // One letter per value, in the order written. Signed and unsigned values of one width
        // share a code, and the bool takes the code of a 32-bit integer, so the reader cannot tell
        // them apart from the code alone.
        const char lTypes[] = "CZZYYIIILLFDSSSR";
        for (size_t i = 0; i < lValues.size(); ++i)
            EXPECT_EQ(lValues[i].mType, lTypes[i]) << i;
        EXPECT_EQ(lValues[0].mBits, static_cast<EkzUInt64>('x'));
        // Narrow negative values come back in mBits without sign extension: -2 in one byte is 0xFE
        // and -3 in two bytes is 0xFFFD. AsInt64 is what restores the sign, as for the -4 below.
        EXPECT_EQ(lValues[1].mBits, 0xFEu);
        EXPECT_EQ(lValues[2].mBits, 200u);
        EXPECT_EQ(lValues[3].mBits, 0xFFFDu);
        EXPECT_EQ(lValues[4].mBits, 65000u);
        EXPECT_EQ(lValues[5].AsInt64(), -4);
        EXPECT_EQ(lValues[6].mBits, 4000000000u);
        EXPECT_EQ(lValues[7].mBits, 1u);
        EXPECT_EQ(lValues[8].AsInt64(), -5);
        EXPECT_EQ(lValues[9].mBits, 0xFFFFFFFFFFFFFFFEull);
        EXPECT_EQ(lValues[10].AsFloat(), 1.5f);
        EXPECT_EQ(lValues[11].AsDouble(), -2.25);
        // DecodeString puts the prefix back in front of the name. The raw comparison after it
        // passes its length explicitly because the stored text contains a zero byte: 4 for Cube, 2
        // for the separator and 5 for Model make 11.
        EXPECT_STREQ(EkzIOValueCursor::DecodeString(lValues[12]).Buffer(), "Model::Cube");
        // The class prefix is stored after the name.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(lValues[12].mData), lValues[12].mSize),
                  std::string("Cube\0\x01Model", 11));
        EXPECT_STREQ(EkzIOValueCursor::DecodeString(lValues[13]).Buffer(), "plain");
        EXPECT_STREQ(EkzIOValueCursor::DecodeString(lValues[14]).Buffer(), "ref");
        ASSERT_EQ(lValues[15].mSize, 3u);
        EXPECT_EQ(std::memcmp(lValues[15].mData, lRaw, 3), 0);

        EXPECT_STREQ(lReader.GetRecord(1)->mName, "Named");
        const std::vector<EkzIOValue> lNamed = Records::Values(lReader, 1);
        ASSERT_EQ(lNamed.size(), 1u);
        EXPECT_EQ(lNamed[0].AsInt64(), 9);
    }
}

TEST(EkzIOWriteTest, TheMultiValueFormsWriteTheirValuesInOrder)
{
    MemoryWriter lWriter;
    EkzIO& lIO = lWriter.mIO;
    const float lFloats[4] = {1, 2, 3, 4};
    const double lDoubles[4] = {5, 6, 7, 8};
    lIO.FieldWrite3F("F3", lFloats);
    lIO.FieldWrite4F("F4", lFloats);
    lIO.FieldWrite3D("D3", lDoubles);
    lIO.FieldWrite4D("D4", lDoubles);
    lIO.FieldWriteTS("Span", EkzTimeSpan(EkzTime(10), EkzTime(20)));
    ASSERT_TRUE(lWriter.mStatus) << lWriter.mStatus.GetErrorString();
    const Bytes lBytes = lWriter.Finish();
    Records lRecords(lBytes, 1);
    EkzIORecordReader lReader(&lRecords.mStream, 1, false);
    ASSERT_TRUE(lRecords.Parse(lReader, lWriter.mFirstRecord));
    ASSERT_EQ(lReader.GetRecordCount(), 5);
    // The forms for three values get the same four-element sources as the others, so a count of 3
    // shows that the fourth element was left out.
    const size_t lCounts[4] = {3, 4, 3, 4};
    for (int r = 0; r < 4; ++r)
    {
        const std::vector<EkzIOValue> lValues = Records::Values(lReader, r);
        ASSERT_EQ(lValues.size(), lCounts[r]);
        for (size_t i = 0; i < lValues.size(); ++i)
        {
            if (r < 2)
            {
                EXPECT_EQ(lValues[i].AsFloat(), lFloats[i]);
            }
            else
                EXPECT_EQ(lValues[i].AsDouble(), lDoubles[i]);
        }
    }
    // A time span is stored as two integer values, start then stop. Only their order is compared,
    // since the stored number for a time depends on the section version and the time code
    // definition, as the next test shows.
    const std::vector<EkzIOValue> lSpan = Records::Values(lReader, 4);
    ASSERT_EQ(lSpan.size(), 2u);
    EXPECT_EQ(lSpan[0].mType, 'L');
    EXPECT_LT(lSpan[0].AsInt64(), lSpan[1].AsInt64());
}

TEST(EkzIOWriteTest, TimesFollowTheSectionVersionAndTheTimeCodeDefinition)
{
    const EkzLongLong kSecond = 141120000;
    struct Case
    {
        int mVersion;
        int mDefinition;
        bool mOpenSection;
        char mType;
        long long mBits;
    };
    // Of the cases with an open section, only version 7700 together with definition 127 stores a
    // converted number. Changing either one, to definition 0 or to version 7600, leaves the
    // 141120000 of kSecond as it is.
    const Case lCases[] = {
        {7700, 127, true, 'L', 46186158000ll},
        {7700, 0, true, 'L', kSecond},
        {7600, 127, true, 'L', kSecond},
        // Without an open section the time is a number of seconds.
        {7700, 127, false, 'D', 0},
    };
    // The definition is set through free functions, outside any file object, so the value found
    // here is put back after the loop to keep other tests unaffected.
    const int lDefault = EkzTCGetDefinition();
    for (const Case& lCase : lCases)
    {
        EkzTCSetDefinition(lCase.mDefinition);
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        lIO.Ekz7Support(true);
        EkzIOFileHeaderInfo lInfo;
        lInfo.mFileVersion = lCase.mVersion;
        ASSERT_TRUE(lIO.ProjectCreate(EkzMalloc(1), 0, nullptr, true, false, &lInfo));
        // Once the section is closed no section version applies.
        if (!lCase.mOpenSection)
            lIO.ProjectCloseSection();
        // Taken after the section may have been closed, so that it is the offset of the T record
        // whatever closing did to the stream.
        const EkzInt64 lStart = lIO.GetTopStream()->Tell();
        lIO.FieldWriteT("T", EkzTime(kSecond));
        ASSERT_TRUE(lStatus) << lStatus.GetErrorString();
        void* lResult = nullptr;
        size_t lSize = 0;
        // The bytes are copied while the file is still open, since the record is complete once
        // FieldWriteT returns. The block stays with the stream here; it is freed only after
        // ProjectClose has handed it over.
        lIO.GetTopStream()->GetMemoryFileInfo(&lResult, lSize);
        Bytes lBytes(static_cast<unsigned char*>(lResult), static_cast<unsigned char*>(lResult) + lSize);
        // The record: 25 header bytes, "T", then one value.
        ASSERT_GE(lBytes.size(), static_cast<size_t>(lStart + 27));
        // The header takes 25 bytes and the name one, so the type code is at offset 26 and its
        // eight payload bytes start at 27.
        EXPECT_EQ(lBytes[lStart + 26], static_cast<unsigned char>(lCase.mType)) << lCase.mVersion;
        long long lBits = 0;
        double lSeconds = 0;
        if (lCase.mType == 'L')
        {
            std::memcpy(&lBits, &lBytes[lStart + 27], 8);
            EXPECT_EQ(lBits, lCase.mBits) << lCase.mVersion << " " << lCase.mDefinition;
        }
        else
        {
            // The same EkzTime is written in every case; here it must read as exactly 1.0, because
            // kSecond is one second.
            std::memcpy(&lSeconds, &lBytes[lStart + 27], 8);
            EXPECT_EQ(lSeconds, 1.0);
        }
        lIO.ProjectClose(&lResult, &lSize);
        EkzFree(lResult);
    }
    EkzTCSetDefinition(lDefault);
}

TEST(EkzIOWriteTest, ValuesWithoutAnOpenFieldAreRefusedAndNothingIsWritten)
{
    // Each entry writes one kind of value with no field begun. The block begin is among them
    // because a block needs an open owner just as a value does.
    const std::vector<std::function<void(EkzIO&)>> lOperations = {
        [](EkzIO& pIO) { pIO.FieldWriteI(1); },
        [](EkzIO& pIO) { pIO.FieldWriteCH('c'); },
        [](EkzIO& pIO) { pIO.FieldWriteD(1.0); },
        [](EkzIO& pIO) { pIO.FieldWriteS("s"); },
        [](EkzIO& pIO) { pIO.FieldWriteR("r", 1); },
        [](EkzIO& pIO) { pIO.FieldWriteBlockBegin(); },
        [](EkzIO& pIO)
        {
            const int lValues[2] = {1, 2};
            pIO.FieldWriteArrayI(2, lValues);
        },
    };
    for (size_t i = 0; i < lOperations.size(); ++i)
    {
        // The error stays in the status, so each operation needs a writer of its own; otherwise
        // the first refusal would hide the others.
        MemoryWriter lWriter;
        ASSERT_TRUE(lWriter.mOpened);
        const size_t lBefore = lWriter.Size();
        lOperations[i](lWriter.mIO);
        EXPECT_EQ(lWriter.mStatus.GetCode(), EkzStatus::eInvalidParameter) << i;
        EXPECT_STREQ(lWriter.mStatus.GetErrorString(), "Write field error : Field not opened") << i;
        EXPECT_EQ(lWriter.Size(), lBefore) << i;
        // The error blocks every later write.
        lWriter.mIO.FieldWriteI("Later", 1);
        EXPECT_EQ(lWriter.Size(), lBefore) << i;
        lWriter.Finish();
    }
}

TEST(EkzIOWriteTest, WriteErrorsCarryTheirCodesAndMessages)
{
    // Four values are enough even for the cases that claim millions: those calls must be refused
    // from their counts alone, before any element is read.
    const int lValues[4] = {1, 2, 3, 4};
    // mEkz7 goes to the writer's constructor. It is false only for the case where arrays are
    // refused, which shows that the switch decides this and not the version, which stays 7700. The
    // code also tells the loop whether the size can be compared.
    struct Case
    {
        std::function<void(EkzIO&)> mWrite;
        EkzStatus::EStatusCode mCode;
        const char* mMessage;
        bool mEkz7;
    };
    const Case lCases[] = {
        {[](EkzIO& pIO) { pIO.FieldWriteS(static_cast<const char*>(nullptr)); }, EkzStatus::eInvalidParameter,
         "Write field error : NULL value", true},
        {[](EkzIO& pIO) { pIO.FieldWriteR(nullptr, 4); }, EkzStatus::eInvalidParameter,
         "Write field error : NULL value", true},
        {[](EkzIO& pIO) { pIO.FieldWriteR("abcd", -1); }, EkzStatus::eInvalidParameter,
         "Write field error : Negative raw data size", true},
        {[&](EkzIO& pIO) { pIO.FieldWriteArrayI(-1, lValues); }, EkzStatus::eInvalidParameter,
         "Write Array Count : negative count", true},
        {[](EkzIO& pIO) { pIO.FieldWriteArrayI(2, nullptr); }, EkzStatus::eInvalidParameter,
         "Write Field Error : NULL pointer received", true},
        {[&](EkzIO& pIO) { pIO.FieldWriteArrayI(2, lValues); }, EkzStatus::eInvalidParameter,
         "Write field error : Arrays are not supported in EKZ files versions prior to 7.0", false},
        {[&](EkzIO& pIO) { pIO.FieldWriteArrayI(2, lValues, 0); }, EkzStatus::eInvalidParameter,
         "Write Array Error : Size must be at least one", true},
        {[&](EkzIO& pIO) { pIO.FieldWriteArrayI(2, lValues, 1, -4); }, EkzStatus::eInvalidParameter,
         "Write Array Error : Negative stride", true},
        // 2^15 entries of 2^15 + 1 values: just above the element limit, and no overflow on the way.
        {[&](EkzIO& pIO) { pIO.FieldWriteArrayI(32768, lValues, 32769); }, EkzStatus::eInvalidParameter,
         "Write Array Error : Attempt to write too many entries in the array", true},
        {[&](EkzIO& pIO) { pIO.FieldWriteArrayI(0x7FFFFFFF, lValues, 0x7FFFFFFF); },
         EkzStatus::eInvalidParameter, "Write Array Error : Attempt to write too many entries in the array",
         true},
        {[](EkzIO& pIO)
         {
             // The value leaves F open with bytes already written, and beginning another field is
             // then refused with eFailure. Those bytes are legitimate, so this case is left out of
             // the size check.
             pIO.FieldWriteI(1);
             pIO.FieldWriteBegin("Second");
         },
         EkzStatus::eFailure, "Begin Field error: last field not closed", true},
    };
    for (const Case& lCase : lCases)
    {
        MemoryWriter lWriter(true, 7700, lCase.mEkz7);
        ASSERT_TRUE(lWriter.mOpened);
        lWriter.mIO.FieldWriteBegin("F");
        // Measured after the field was begun, so the header and name of F are not mistaken for
        // bytes of the refused value.
        const size_t lBefore = lWriter.Size();
        lCase.mWrite(lWriter.mIO);
        EXPECT_EQ(lWriter.mStatus.GetCode(), lCase.mCode) << lCase.mMessage;
        EXPECT_STREQ(lWriter.mStatus.GetErrorString(), lCase.mMessage);
        // Refused values leave no bytes behind; a begun field has its own bytes before.
        if (lCase.mCode == EkzStatus::eInvalidParameter)
        {
            EXPECT_EQ(lWriter.Size(), lBefore) << lCase.mMessage;
        }
        lWriter.Finish();
    }
}

TEST(EkzIOWriteTest, AStreamThatRefusesBytesFailsIntegersWithWriteError)
{
    MemoryStream lStream;
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    EkzIOFileHeaderInfo lInfo;
    ASSERT_TRUE(lIO.ProjectCreate(&lStream, nullptr, nullptr, true, false, &lInfo));
    lIO.FieldWriteBegin("F");
    ASSERT_TRUE(lStatus);
    // Set only after the field was begun, so that the integer is the write that fails. Two bytes
    // cannot hold an integer value, which needs a type code and four bytes.
    lStream.mWriteLimit = 2;
    lIO.FieldWriteI(5);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
    EXPECT_STREQ(lStatus.GetErrorString(), "Write error");
    lIO.ProjectClose();
}

TEST(EkzIOWriteTest, BlocksNestRecordsBelowTheirOwner)
{
    MemoryWriter lWriter;
    EkzIO& lIO = lWriter.mIO;
    lIO.FieldWriteObjectBegin("Model", "Model::Cube", "Mesh");
    // This call leaves no trace in the result: Version ends up in the same level as the Type
    // record written by FieldWriteObjectBegin, and no block end of its own is needed.
    lIO.FieldWriteBlockBegin("ignored");
    lIO.FieldWriteI("Version", 232);
    lIO.FieldWriteBegin("Inner");
    lIO.FieldWriteBlockBegin();
    lIO.FieldWriteD("Deep", 0.5);
    lIO.FieldWriteBlockEnd();
    lIO.FieldWriteEnd();
    lIO.FieldWriteObjectEnd();
    lIO.FieldWriteBegin("Bare");
    lIO.FieldWriteEnd();
    ASSERT_TRUE(lWriter.mStatus) << lWriter.mStatus.GetErrorString();
    const Bytes lBytes = lWriter.Finish();

    Records lRecords(lBytes, 1);
    EkzIORecordReader lTop(&lRecords.mStream, 1, false);
    ASSERT_TRUE(lRecords.Parse(lTop, lWriter.mFirstRecord)) << lTop.GetErrorMessage();
    ASSERT_EQ(lTop.GetRecordCount(), 2);
    const EkzIORecordHeader* lModel = lTop.GetRecord(0);
    ASSERT_TRUE(lModel->HasBlock());
    // The object's name is its only value. The third argument of FieldWriteObjectBegin does not
    // count here, because it becomes a record inside the block.
    EXPECT_EQ(lModel->mValueCount, 1);
    // A bare record: no values and no block.
    EXPECT_EQ(lTop.GetRecord(1)->mValueCount, 0);
    EXPECT_EQ(lTop.GetRecord(1)->mValueSize, 0);
    EXPECT_FALSE(lTop.GetRecord(1)->HasBlock());

    // Each level gets a reader of its own, because parsing replaces a reader's records and lModel
    // still points into those of lTop.
    EkzIORecordReader lChild(&lRecords.mStream, 1, false);
    ASSERT_TRUE(lRecords.Parse(lChild, lModel->mBlockPosition)) << lChild.GetErrorMessage();
    ASSERT_EQ(lChild.GetRecordCount(), 3);
    EXPECT_STREQ(lChild.GetRecord(0)->mName, "Type");
    EXPECT_STREQ(EkzIOValueCursor::DecodeString(Records::Values(lChild, 0)[0]).Buffer(), "Mesh");
    EXPECT_STREQ(lChild.GetRecord(1)->mName, "Version");
    EXPECT_STREQ(lChild.GetRecord(2)->mName, "Inner");
    ASSERT_TRUE(lChild.GetRecord(2)->HasBlock());
    EkzIORecordReader lDeep(&lRecords.mStream, 1, false);
    ASSERT_TRUE(lRecords.Parse(lDeep, lChild.GetRecord(2)->mBlockPosition));
    ASSERT_EQ(lDeep.GetRecordCount(), 1);
    EXPECT_EQ(Records::Values(lDeep, 0)[0].AsDouble(), 0.5);
}

TEST(EkzIOWriteTest, ArraysAreStoredRawOrCompressedByTheSettings)
{
    struct Case
    {
        int mCount;
        bool mCompress;
        int mMinimum;
        int mEncoding;
    };
    // The raw size in bytes decides, not the count. 255 ints are 1020 bytes and stay raw even with
    // a minimum of 0, while 256 ints are 1024 bytes and are compressed when the minimum is 1024. A
    // minimum of 2048 leaves the same 1024 bytes raw, and so does switching compression off.
    const Case lCases[] = {
        {0, true, 1024, 0},    {255, true, 0, 0},    {256, true, 1024, 1},
        {256, false, 1024, 0}, {256, true, 2048, 0}, {4096, true, 1024, 1},
    };
    for (const Case& lCase : lCases)
    {
        std::vector<int> lValues(static_cast<size_t>(lCase.mCount));
        for (int i = 0; i < lCase.mCount; ++i)
            lValues[static_cast<size_t>(i)] = i * 7 - 100;
        MemoryWriter lWriter;
        lWriter.mIO.CompressArrays(lCase.mCompress);
        lWriter.mIO.CompressMinimumSize(lCase.mMinimum);
        lWriter.mIO.FieldWriteBegin("A");
        // An empty array may come with a null pointer and is stored as a value with count 0; a
        // null pointer with a positive count is an error.
        lWriter.mIO.FieldWriteArrayI(lCase.mCount, lCase.mCount ? lValues.data() : nullptr);
        lWriter.mIO.FieldWriteEnd();
        ASSERT_TRUE(lWriter.mStatus) << lWriter.mStatus.GetErrorString();
        const Bytes lBytes = lWriter.Finish();
        Records lRecords(lBytes, 1);
        EkzIORecordReader lReader(&lRecords.mStream, 1, false);
        ASSERT_TRUE(lRecords.Parse(lReader, lWriter.mFirstRecord));
        const std::vector<EkzIOValue> lStored = Records::Values(lReader, 0);
        ASSERT_EQ(lStored.size(), 1u);
        const EkzIOValue& lArray = lStored[0];
        EXPECT_EQ(lArray.mType, 'i');
        EXPECT_EQ(lArray.mCount, static_cast<EkzUInt32>(lCase.mCount));
        EXPECT_EQ(lArray.mEncoding, lCase.mEncoding) << lCase.mCount << " " << lCase.mMinimum;
        // Thirteen bytes precede the payload in the value area, so 256 ints stored raw take 13 +
        // 1024 = 1037 bytes. For a compressed array mSize is the packed size, not the raw one.
        EXPECT_EQ(lReader.GetRecord(0)->mValueSize, static_cast<EkzInt64>(13 + lArray.mSize));
        const size_t lRawSize = lValues.size() * sizeof(int);
        Bytes lRaw;
        if (lArray.mEncoding == 1)
            lRaw = Inflate(lArray, lRawSize);
        else
        {
            // Must stop the test on a mismatch, because the comparison below reads lRawSize bytes.
            ASSERT_EQ(lArray.mSize, lRawSize);
            lRaw.assign(lArray.mData, lArray.mData + lArray.mSize);
        }
        // An empty vector may return a null pointer from data, which memcmp must not be given even
        // for zero bytes.
        if (lRawSize > 0)
        {
            EXPECT_EQ(std::memcmp(lRaw.data(), lValues.data(), lRawSize), 0);
        }
    }
}

TEST(EkzIOWriteTest, StridedEntriesStoreOnlyTheirLeadingValues)
{
    double lVectors[10][4];
    // The fourth column is filled with -1, a value found nowhere else in the table, so an element
    // taken from the gap between entries shows at once.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 4; ++j)
            lVectors[i][j] = j == 3 ? -1.0 : i * 10 + j;
    for (bool lCompress : {false, true})
    {
        MemoryWriter lWriter;
        lWriter.mIO.CompressArrays(lCompress);
        lWriter.mIO.CompressMinimumSize(0);
        lWriter.mIO.FieldWriteBegin("Vertices");
        // Ten entries of three doubles, each entry starting 32 bytes after the one before: the
        // stride is in bytes and covers all four columns.
        lWriter.mIO.FieldWriteArrayD(10, &lVectors[0][0], 3, 32);
        lWriter.mIO.FieldWriteEnd();
        ASSERT_TRUE(lWriter.mStatus) << lWriter.mStatus.GetErrorString();
        const Bytes lBytes = lWriter.Finish();
        Records lRecords(lBytes, 1);
        EkzIORecordReader lReader(&lRecords.mStream, 1, false);
        ASSERT_TRUE(lRecords.Parse(lReader, lWriter.mFirstRecord));
        const EkzIOValue lArray = Records::Values(lReader, 0)[0];
        // The count is that of the stored values, 10 * 3, and not that of the entries. At eight
        // bytes each they give the 240 bytes compared below.
        EXPECT_EQ(lArray.mCount, 30u);
        // 240 raw bytes: below the compressor's own threshold of 1024 only when not asked.
        Bytes lRaw =
            lArray.mEncoding == 1 ? Inflate(lArray, 240) : Bytes(lArray.mData, lArray.mData + lArray.mSize);
        ASSERT_EQ(lRaw.size(), 240u);
        std::vector<double> lDoubles(30);
        std::memcpy(lDoubles.data(), lRaw.data(), 240);
        // The stored values are packed without gaps. Entry 2, column 1 lies at index 2 * 3 + 1 = 7
        // and must read 21.
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(lDoubles[static_cast<size_t>(i * 3 + j)], i * 10 + j);
    }
}

TEST(EkzIOWriteTest, ACompressedArrayKeepsEncodingOneEvenWhenItGrows)
{
    // Bytes without redundancy deflate into more than they were.
    std::vector<unsigned char> lNoise(4096);
    // A fixed seed gives the same bytes on every run, so the outcome does not vary.
    unsigned int lSeed = 12345;
    for (unsigned char& lByte : lNoise)
    {
        lSeed = lSeed * 1103515245u + 12345u;
        // Takes the top byte, because the low bits of such a generator repeat after short periods
        // and would give the compressor something to work with.
        lByte = static_cast<unsigned char>(lSeed >> 24);
    }
    MemoryWriter lWriter;
    lWriter.mIO.CompressArrays(true);
    lWriter.mIO.CompressLevel(9);
    lWriter.mIO.FieldWriteBegin("Noise");
    lWriter.mIO.FieldWriteArrayBytes(static_cast<int>(lNoise.size()), lNoise.data());
    lWriter.mIO.FieldWriteEnd();
    ASSERT_TRUE(lWriter.mStatus);
    const Bytes lBytes = lWriter.Finish();
    Records lRecords(lBytes, 1);
    EkzIORecordReader lReader(&lRecords.mStream, 1, false);
    ASSERT_TRUE(lRecords.Parse(lReader, lWriter.mFirstRecord));
    const EkzIOValue lArray = Records::Values(lReader, 0)[0];
    EXPECT_EQ(lArray.mEncoding, 1);
    // The writer does not fall back to raw storage when packing gains nothing, so code that reads
    // arrays cannot assume that the stored size is at most the raw size.
    EXPECT_GT(lArray.mSize, lNoise.size());
    EXPECT_EQ(Inflate(lArray, lNoise.size()), Bytes(lNoise.begin(), lNoise.end()));
}

TEST(EkzIOWriteTest, EveryArrayTypeHasItsCode)
{
    const bool lBools[2] = {true, false};
    const signed char lSBytes[2] = {-1, 2};
    const unsigned char lBytes[2] = {255, 2};
    const short lShorts[2] = {-1, 2};
    const unsigned short lUShorts[2] = {65535, 2};
    const int lInts[2] = {-1, 2};
    const unsigned int lUInts[2] = {4000000000u, 2};
    const long long lLongs[2] = {-1, 2};
    const unsigned long long lULongs[2] = {~0ull, 2};
    const float lFloats[2] = {0.5f, 2};
    const double lDoubles[2] = {0.25, 2};
    MemoryWriter lWriter;
    EkzIO& lIO = lWriter.mIO;
    lIO.FieldWriteBegin("Arrays");
    lIO.FieldWriteArrayB(2, lBools);
    lIO.FieldWriteArraySBytes(2, lSBytes);
    lIO.FieldWriteArrayBytes(2, lBytes);
    lIO.FieldWriteArrayShort(2, lShorts);
    lIO.FieldWriteArrayUShort(2, lUShorts);
    lIO.FieldWriteArrayI(2, lInts);
    lIO.FieldWriteArrayUI(2, lUInts);
    lIO.FieldWriteArrayLL(2, lLongs);
    lIO.FieldWriteArrayULL(2, lULongs);
    lIO.FieldWriteArrayF(2, lFloats);
    lIO.FieldWriteArrayD(2, lDoubles);
    lIO.FieldWriteEnd();
    ASSERT_TRUE(lWriter.mStatus) << lWriter.mStatus.GetErrorString();
    const Bytes lFile = lWriter.Finish();
    Records lRecords(lFile, 1);
    EkzIORecordReader lReader(&lRecords.mStream, 1, false);
    ASSERT_TRUE(lRecords.Parse(lReader, lWriter.mFirstRecord));
    const std::vector<EkzIOValue> lValues = Records::Values(lReader, 0);
    ASSERT_EQ(lValues.size(), 11u);
    // Codes, widths and sources are parallel tables in the order of the writes above, so a new
    // array type has to be added at the same place in each. As with single values, signed and
    // unsigned types share a code.
    const char lCodes[] = "bcchhiillfd";
    const size_t lWidths[] = {1, 1, 1, 2, 2, 4, 4, 8, 8, 4, 8};
    const void* lSources[] = {lBools, lSBytes, lBytes,  lShorts, lUShorts, lInts,
                              lUInts, lLongs,  lULongs, lFloats, lDoubles};
    for (size_t i = 0; i < lValues.size(); ++i)
    {
        EXPECT_EQ(lValues[i].mType, lCodes[i]) << i;
        EXPECT_EQ(lValues[i].mCount, 2u) << i;
        ASSERT_EQ(lValues[i].mSize, 2 * lWidths[i]) << i;
        // The payload is compared with the memory of the source arrays, so elements are expected
        // in the machine's own byte order and without padding.
        EXPECT_EQ(std::memcmp(lValues[i].mData, lSources[i], 2 * lWidths[i]), 0) << i;
    }
}

TEST(EkzIOWriteTest, TheRawChunkLimitDependsOnTheFileForm)
{
    MemoryWriter lBinary(true);
    EXPECT_EQ(lBinary.mIO.GetFieldRMaxChunkSize(), 0x7FFFFFFF);
    lBinary.Finish();
    MemoryWriter lText7(false, 7700, true);
    EXPECT_EQ(lText7.mIO.GetFieldRMaxChunkSize(), 2688);
    // One byte more than the limit, so the same buffer serves both writes. The fitting write comes
    // first, because the failed one leaves an error in the status.
    std::vector<char> lBlock(2689, 'x');
    lText7.mIO.FieldWriteR("Fits", lBlock.data(), 2688);
    EXPECT_TRUE(lText7.mStatus);
    lText7.mIO.FieldWriteR("TooLarge", lBlock.data(), 2689);
    EXPECT_EQ(lText7.mStatus.GetCode(), EkzStatus::eFailure);
    EXPECT_STREQ(lText7.mStatus.GetErrorString(), "Raw data size too large for current file mode");
    lText7.Finish();
    // The version is still 7700; only the switch differs, and it alone lowers the limit from 2688
    // to 762.
    MemoryWriter lText(false, 7700, false);
    EXPECT_EQ(lText.mIO.GetFieldRMaxChunkSize(), 762);
    lText.Finish();
}

TEST(EkzIOWriteTest, ASCIIValuesAreWrittenAsText)
{
    MemoryWriter lWriter(false);
    ASSERT_TRUE(lWriter.mOpened);
    EkzIO& lIO = lWriter.mIO;
    lIO.FieldWriteBegin("Numbers");
    lIO.FieldWriteF(0.5f);
    lIO.FieldWriteF(3.0f);
    lIO.FieldWriteD(0.1);
    lIO.FieldWriteI(-7);
    lIO.FieldWriteUI(4294967295u);
    lIO.FieldWriteLL(-9000000000ll);
    lIO.FieldWriteShort(-3);
    lIO.FieldWriteUByte(200);
    lIO.FieldWriteB(true);
    lIO.FieldWriteEnd();
    lIO.FieldWriteBegin("Texts");
    // In text, a quote becomes &quot; and a line end becomes &lf;, while a plain ampersand is kept
    // as it is.
    lIO.FieldWriteS("a\"b\nc&d");
    lIO.FieldWriteS("second");
    lIO.FieldWriteCH('"');
    lIO.FieldWriteCH('x');
    lIO.FieldWriteEnd();
    lIO.FieldWriteBegin("Bare");
    lIO.FieldWriteEnd();
    // With a null third argument no Type record is written, so Version is the first line in the
    // block.
    lIO.FieldWriteObjectBegin("Model", "Cube", nullptr);
    lIO.FieldWriteI("Version", 1);
    lIO.FieldWriteObjectEnd();
    ASSERT_TRUE(lWriter.mStatus) << lWriter.mStatus.GetErrorString();
    // Numbers are separated by a bare comma, and a string following another value gets a comma and
    // a space. Single characters are written without quotes around them, though a quote character
    // is still escaped. A field without values keeps the space after its colon.
    EXPECT_EQ(Body(lWriter.Finish()), "Numbers: 0.5,3,0.1,-7,4294967295,-9000000000,-3,200,1\n"
                                      "Texts: \"a&quot;b&lf;c&d\", \"second\",&quot;,x\n"
                                      "Bare: \n"
                                      "Model: \"Cube\" {\n"
                                      "\tVersion: 1\n"
                                      "}\n");
}

TEST(EkzIOWriteTest, ASCIINamesAreQuotedWhenTheyNeedIt)
{
    // Each pair is a name and its written form. An empty name is quoted, as is one with a space,
    // colon, semicolon or brace. A name quoted at both ends is left alone, and one with a quote at
    // a single end gets just the missing one.
    const char* const lCases[][2] = {
        {"Plain", "Plain"},
        {"with space", "\"with space\""},
        {"a:b", "\"a:b\""},
        {"\"quoted\"", "\"quoted\""},
        {"\"open", "\"open\""},
        {"close\"", "\"close\""},
        {"semi;colon", "\"semi;colon\""},
        {"a{b}", "\"a{b}\""},
        {"", "\"\""},
    };
    for (const auto& lCase : lCases)
    {
        MemoryWriter lWriter(false);
        lWriter.mIO.FieldWriteBegin(lCase[0]);
        lWriter.mIO.FieldWriteEnd();
        EXPECT_EQ(Body(lWriter.Finish()), std::string(lCase[1]) + ": \n") << lCase[0];
    }
}

TEST(EkzIOWriteTest, LongASCIILinesWrapAtTheLineWidth)
{
    MemoryWriter lWriter(false, 7700, false);
    lWriter.mIO.FieldWriteBegin("Long");
    // Each value has four digits and a comma, so 60 of them make about 300 characters and must
    // spread over several lines of 120.
    for (int i = 0; i < 60; ++i)
        lWriter.mIO.FieldWriteI(1000 + i);
    lWriter.mIO.FieldWriteEnd();
    const std::string lBody = Body(lWriter.Finish());
    size_t lStart = 0;
    int lLines = 0;
    while (lStart < lBody.size())
    {
        const size_t lEnd = lBody.find('\n', lStart);
        // Every line, the last included, has to end with a line feed; the loop takes its next
        // start from that position.
        ASSERT_NE(lEnd, std::string::npos);
        // A line may run past the width by the value that crossed it.
        EXPECT_LE(lEnd - lStart, 120u + 5u);
        // The first line begins with the field name; only the lines that continue it are indented
        // by four spaces.
        if (lLines > 0)
        {
            EXPECT_EQ(lBody.compare(lStart, 4, "    "), 0);
        }
        lStart = lEnd + 1;
        ++lLines;
    }
    EXPECT_GT(lLines, 1);
}

namespace
{
// Refuses the blocks of a compression stream (64 KiB and more), so none can start.
void* RefuseStreamBlocks(size_t pSize)
{
    // Only requests from 65536 up to, but not including, 1048576 bytes are refused. Smaller and
    // larger ones go through, so the rest of the writer can still get memory.
    return pSize >= 65536 && pSize < (1u << 20) ? nullptr : std::malloc(pSize);
}
} // namespace

TEST(EkzIOWriteTest, ACompressorThatCannotStartWritesNoArrayData)
{
    // 1024 ints are 4096 bytes, enough for compression to be tried at all; a smaller array would
    // be stored raw and never reach the refusal.
    std::vector<int> lValues(1024, 5);
    MemoryWriter lWriter;
    lWriter.mIO.CompressArrays(true);
    lWriter.mIO.FieldWriteBegin("A");
    // Taken after the field was begun. An unchanged size then proves that the compressor is
    // started before any byte of the array value is written, its leading part included.
    const size_t lBefore = lWriter.Size();
    EkzSetMallocHandler(RefuseStreamBlocks);
    lWriter.mIO.FieldWriteArrayI(static_cast<int>(lValues.size()), lValues.data());
    // The usual handler is back before the checks and Finish, so only the array write runs short
    // of memory.
    EkzSetMallocHandler(nullptr);
    EXPECT_EQ(lWriter.mStatus.GetCode(), EkzStatus::eFailure);
    EXPECT_STREQ(lWriter.mStatus.GetErrorString(), "Unable to initialize array compressor");
    EXPECT_EQ(lWriter.Size(), lBefore);
    lWriter.Finish();
}

TEST(EkzIOWriteTest, RunsOfSingleValuesGiveTheBytesOfAsManySingleWrites)
{
    // More values than one stream write of a run holds; entries of three numbers four apart.
    const int kEntries = 700;
    // Each entry has four slots of which the run of doubles writes three: 700 * 3 = 2100 values
    // from 2800 slots. The ints are written from all 2800.
    std::vector<double> lDoubles(kEntries * 4);
    std::vector<int> lInts(kEntries * 4);
    for (size_t i = 0; i < lDoubles.size(); ++i)
    {
        lDoubles[i] = 0.5 * static_cast<double>(i) - 7.25;
        // The product is cut down to an int, which spreads the values over the whole range,
        // negative ones included, so text lengths and byte patterns vary.
        lInts[i] = static_cast<int>(i * 2654435761u);
    }
    const struct
    {
        bool mBinary;
        int mVersion;
    } kForms[] = {{true, 6100}, {true, 7700}, {false, 6100}};
    for (const auto& lForm : kForms)
    {
        // Adds one for the text form, so a failure shows 6100 for the binary file and 6101 for the
        // text file of the same version.
        SCOPED_TRACE(lForm.mVersion + (lForm.mBinary ? 0 : 1));
        MemoryWriter lRuns(lForm.mBinary, lForm.mVersion, false);
        MemoryWriter lSingles(lForm.mBinary, lForm.mVersion, false);
        lRuns.mIO.FieldWriteBegin("D");
        // The stride is given in bytes, four doubles, so the fourth number of each entry must be
        // skipped. The single writes below index i * 4 + k to pick the same values.
        lRuns.mIO.FieldWriteValuesD(kEntries, lDoubles.data(), 3, 4 * sizeof(double));
        lRuns.mIO.FieldWriteEnd();
        lRuns.mIO.FieldWriteBegin("I");
        lRuns.mIO.FieldWriteValuesI(kEntries * 4, lInts.data());
        // A run after a single value of the same field.
        lRuns.mIO.FieldWriteValuesI(2, lInts.data());
        lRuns.mIO.FieldWriteEnd();
        lSingles.mIO.FieldWriteBegin("D");
        for (int i = 0; i < kEntries; ++i)
            for (int k = 0; k < 3; ++k)
                lSingles.mIO.FieldWriteD(lDoubles[static_cast<size_t>(i * 4 + k)]);
        lSingles.mIO.FieldWriteEnd();
        lSingles.mIO.FieldWriteBegin("I");
        for (int lValue : lInts)
            lSingles.mIO.FieldWriteI(lValue);
        lSingles.mIO.FieldWriteI(lInts[0]);
        lSingles.mIO.FieldWriteI(lInts[1]);
        lSingles.mIO.FieldWriteEnd();
        ASSERT_TRUE(lRuns.mStatus) << lRuns.mStatus.GetErrorString();
        ASSERT_TRUE(lSingles.mStatus) << lSingles.mStatus.GetErrorString();
        const Bytes lRunBytes = lRuns.Finish();
        const Bytes lSingleBytes = lSingles.Finish();
        // The creation times may differ by a second: compared from the first record on.
        const size_t lFirst = static_cast<size_t>(lRuns.mFirstRecord);
        // Has to hold before the comparison, because std::equal with three iterators reads as many
        // bytes from the second range as the first one has.
        ASSERT_EQ(lRunBytes.size(), lSingleBytes.size());
        EXPECT_TRUE(std::equal(lRunBytes.begin() + static_cast<long>(lFirst), lRunBytes.end(),
                               lSingleBytes.begin() + static_cast<long>(lFirst)));
    }
    {
        // Outside a field the run is refused as a single value is.
        MemoryWriter lWriter(true, 6100, false);
        // Size and stride are left at their defaults, which mean single values lying one after the
        // other.
        lWriter.mIO.FieldWriteValuesD(3, lDoubles.data());
        EXPECT_EQ(lWriter.mStatus.GetCode(), EkzStatus::eInvalidParameter);
        lWriter.Finish();
    }
    {
        MemoryStream lStream;
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryNormal, lStatus);
        EkzIOFileHeaderInfo lInfo;
        lInfo.mFileVersion = 6100;
        ASSERT_TRUE(lIO.ProjectCreate(&lStream, nullptr, nullptr, true, false, &lInfo));
        lIO.FieldWriteBegin("F");
        lStream.mWriteLimit = 2;
        // The begun field went through before the limit was set, so the run itself meets the
        // refusing stream. The failure must reach the status although the values are written in
        // larger pieces and not one by one.
        lIO.FieldWriteValuesD(kEntries, lDoubles.data());
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
        lIO.ProjectClose();
    }
}
