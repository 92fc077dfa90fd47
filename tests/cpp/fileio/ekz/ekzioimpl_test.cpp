/*
 * Checks the binary record writer byte by byte, in the form with 32-bit record headers and the one
 * with 64-bit headers. Each record begins with the position of the next record, a value count and
 * a value size, which are known only later and are filled in when the next field starts or the
 * level is closed. RecordWriter puts the writer on a memory stream, and the helpers Number, Header
 * and Null build the expected bytes independently of it. Once the status holds an error, the
 * writer refuses further writes, so a test of a refusal starts with a fresh RecordWriter.
 */
#include "ekzsdk/fileio/ekz/internal/ekzioimpl.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"

#include "core/memorystream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace
{
// Bytes from hex pairs separated by blanks.
std::string Bytes(const char* pHex)
{
    std::string lBytes;
    // The text must consist of whole pairs, because each step moves two characters on: "5A FE"
    // gives the bytes 0x5A and 0xFE, while a lone digit would carry the pointer past the
    // terminator.
    for (const char* lAt = pHex; *lAt;)
    {
        if (*lAt == ' ')
        {
            ++lAt;
            continue;
        }
        char lPair[3] = {lAt[0], lAt[1], 0};
        lBytes += static_cast<char>(std::strtoul(lPair, nullptr, 16));
        lAt += 2;
    }
    return lBytes;
}

// Lowest byte first, whatever the byte order of the machine: Number(0x1234, 4) is 34 12 00 00.
std::string Number(EkzUInt64 pValue, int pWidth)
{
    std::string lBytes;
    for (int i = 0; i < pWidth; ++i)
        lBytes += static_cast<char>((pValue >> (8 * i)) & 0xFF);
    return lBytes;
}

// A record header and name as they must appear at the form's width.
std::string Header(int pWidth, EkzUInt64 pNext, EkzUInt64 pCount, EkzUInt64 pSize, const std::string& pName)
{
    // pNext is a position counted from the start of the stream, not from this record. The name's
    // length takes a single byte and there is no terminator.
    return Number(pNext, pWidth) + Number(pCount, pWidth) + Number(pSize, pWidth) +
           static_cast<char>(pName.size()) + pName;
}

// The end mark of a level is a header of zeros with an empty name: 13 bytes at width 4 and 25 at
// width 8.
std::string Null(int pWidth)
{
    return std::string(static_cast<size_t>(3 * pWidth + 1), '\0');
}

// Records written into a caller's stream after a 27-byte stand-in for the file header.
class RecordWriter
{
public:
    // Not zero, so a position counted from the wrong origin would show in the expected headers.
    static constexpr EkzInt64 kStart = 27;

    explicit RecordWriter(int pForm) : mBase(0, nullptr, 0, false), mImpl(EkzIOInternalImpl::Create(pForm))
    {
        mBase.Open(&mStream, nullptr, "w+b");
        mBase.Write(std::string(kStart, 'H').data(), kStart);
        mImpl->SetStream(&mBase);
        mImpl->SetStatus(&mStatus);
    }
    // Runs before the members are destroyed, so the implementation goes while its stream and
    // status still exist.
    ~RecordWriter() { EkzDelete(mImpl); }
    // Copies would both delete the same mImpl.
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    std::string Body() const { return mStream.mBytes.substr(kStart); }
    EkzIOInternalImpl& operator*() { return *mImpl; }
    EkzIOInternalImpl* operator->() { return mImpl; }

    // The order matters: mBase works on mStream, so it is declared later and destroyed first.
    MemoryStream mStream;
    EkzStatus mStatus;
    EkzChainedFile mBase;
    EkzIOInternalImpl* mImpl;
};

const int kForms[] = {EkzIOInternalImpl::eBinaryNormal, EkzIOInternalImpl::eBinaryLarge};

int WidthOf(int pForm)
{
    // Applies to the three header integers alone; lengths and counts inside values take 4 bytes in
    // both forms.
    return pForm == EkzIOInternalImpl::eBinaryNormal ? 4 : 8;
}

struct ValueCase
{
    const char* mLabel;
    std::function<bool(EkzIOInternalImpl&)> mWrite;
    // Includes the type character, which counts towards the record's value size.
    std::string mPayload;
};
} // namespace

TEST(EkzIOInternalImplTest, EveryValueTypeHasItsByteLayoutInBothForms)
{
    // The arrays must outlive the table, since its lambdas capture them by reference.
    const EkzUInt8 lBools[] = {1, 0};
    const EkzInt8 lSBytes[] = {-1, 2, 3};
    const EkzInt16 lShorts[] = {0x0102, -2};
    const EkzInt32 lInts[] = {1, -1};
    const EkzInt64 lLongs[] = {0x0102030405060708ll};
    const float lFloats[] = {1.0f, -2.0f};
    const double lDoubles[] = {0.5};
    const EkzUInt8 lRaw[] = {1, 2, 3};
    // Strings and raw blocks store a 4-byte length before their bytes; arrays store a count, an
    // encoding and a byte length. A string is split at its first "::", the prefix moves to the end
    // and the bytes 00 01 take the place of the colons, so the length does not change:
    // "Model::Cube" stays at 4 + 2 + 5 = 11, or 0x0B. The compressed case gives 3 as its length
    // although four floats take 16 bytes, because the length describes the stored bytes.
    const ValueCase lCases[] = {
        {"C", [](EkzIOInternalImpl& w) { return w.WriteValueChar('x'); }, Bytes("43 78")},
        {"Z", [](EkzIOInternalImpl& w) { return w.WriteValueByte(0xFE); }, Bytes("5A FE")},
        {"Y", [](EkzIOInternalImpl& w) { return w.WriteValueShort(0x1234); }, Bytes("59 34 12")},
        {"I", [](EkzIOInternalImpl& w) { return w.WriteValueInt(7); }, Bytes("49 07 00 00 00")},
        {"I negative", [](EkzIOInternalImpl& w) { return w.WriteValueInt(static_cast<EkzUInt32>(-2)); },
         Bytes("49 FE FF FF FF")},
        {"L", [](EkzIOInternalImpl& w) { return w.WriteValueLongLong(0x0102030405060708ull); },
         Bytes("4C 08 07 06 05 04 03 02 01")},
        {"F", [](EkzIOInternalImpl& w) { return w.WriteValueFloat(1.0f); }, Bytes("46 00 00 80 3F")},
        {"D", [](EkzIOInternalImpl& w) { return w.WriteValueDouble(1.0); },
         Bytes("44 00 00 00 00 00 00 F0 3F")},
        {"S", [](EkzIOInternalImpl& w) { return w.WriteValueString("abc"); },
         Bytes("53 03 00 00 00") + "abc"},
        {"S empty", [](EkzIOInternalImpl& w) { return w.WriteValueString(""); }, Bytes("53 00 00 00 00")},
        {"S prefixed", [](EkzIOInternalImpl& w) { return w.WriteValueString("Model::Cube"); },
         Bytes("53 0B 00 00 00") + "Cube" + Bytes("00 01") + "Model"},
        {"S twice prefixed", [](EkzIOInternalImpl& w) { return w.WriteValueString("a::b::c"); },
         Bytes("53 07 00 00 00") + "b::c" + Bytes("00 01") + "a"},
        {"S a single colon stays", [](EkzIOInternalImpl& w) { return w.WriteValueString("a:b"); },
         Bytes("53 03 00 00 00") + "a:b"},
        {"S long prefixed",
         [](EkzIOInternalImpl& w) { return w.WriteValueString((std::string(300, 'p') + "::n").c_str()); },
         Bytes("53 2F 01 00 00") + "n" + Bytes("00 01") + std::string(300, 'p')},
        {"R", [&](EkzIOInternalImpl& w) { return w.WriteValueRaw(lRaw, sizeof(lRaw)); },
         Bytes("52 03 00 00 00 01 02 03")},
        {"R empty", [](EkzIOInternalImpl& w) { return w.WriteValueRaw(nullptr, 0); },
         Bytes("52 00 00 00 00")},
        {"b", [&](EkzIOInternalImpl& w) { return w.WriteValueArray('b', lBools, 2); },
         Bytes("62 02 00 00 00 00 00 00 00 02 00 00 00 01 00")},
        {"c", [&](EkzIOInternalImpl& w) { return w.WriteValueArray('c', lSBytes, 3); },
         Bytes("63 03 00 00 00 00 00 00 00 03 00 00 00 FF 02 03")},
        {"h", [&](EkzIOInternalImpl& w) { return w.WriteValueArray('h', lShorts, 2); },
         Bytes("68 02 00 00 00 00 00 00 00 04 00 00 00 02 01 FE FF")},
        {"i", [&](EkzIOInternalImpl& w) { return w.WriteValueArray('i', lInts, 2); },
         Bytes("69 02 00 00 00 00 00 00 00 08 00 00 00 01 00 00 00 FF FF FF FF")},
        {"l", [&](EkzIOInternalImpl& w) { return w.WriteValueArray('l', lLongs, 1); },
         Bytes("6C 01 00 00 00 00 00 00 00 08 00 00 00 08 07 06 05 04 03 02 01")},
        {"f", [&](EkzIOInternalImpl& w) { return w.WriteValueArray('f', lFloats, 2); },
         Bytes("66 02 00 00 00 00 00 00 00 08 00 00 00 00 00 80 3F 00 00 00 C0")},
        {"d", [&](EkzIOInternalImpl& w) { return w.WriteValueArray('d', lDoubles, 1); },
         Bytes("64 01 00 00 00 00 00 00 00 08 00 00 00 00 00 00 00 00 00 E0 3F")},
        {"d empty", [](EkzIOInternalImpl& w) { return w.WriteValueArray('d', nullptr, 0); },
         Bytes("64 00 00 00 00 00 00 00 00 00 00 00 00")},
        {"f compressed",
         [](EkzIOInternalImpl& w) { return w.WriteValueArrayData('f', 4, 1, "\xAA\xBB\xCC", 3); },
         Bytes("66 04 00 00 00 01 00 00 00 03 00 00 00 AA BB CC")},
    };
    for (const int lForm : kForms)
    {
        const int lWidth = WidthOf(lForm);
        for (const ValueCase& lCase : lCases)
        {
            // A fresh writer for each case, so every record starts at 27 and an error cannot carry
            // over.
            RecordWriter lWriter(lForm);
            ASSERT_TRUE(lWriter->FieldWriteBegin("V"));
            ASSERT_TRUE(lCase.mWrite(*lWriter)) << lCase.mLabel;
            ASSERT_TRUE(lWriter->BinaryCloseFieldList());
            const EkzUInt64 lSize = lCase.mPayload.size();
            // The 2 is the name's length byte and the "V" itself. For a 5-byte integer in the
            // 32-bit form this is 27 + 12 + 2 + 5 = 46.
            const EkzUInt64 lEnd = RecordWriter::kStart + 3 * lWidth + 2 + lSize;
            EXPECT_EQ(lWriter.Body(), Header(lWidth, lEnd, 1, lSize, "V") + lCase.mPayload + Null(lWidth))
                << lCase.mLabel << " in the " << lWidth * 8 << "-bit form";
            EXPECT_EQ(lWriter.mStatus.GetCode(), EkzStatus::eSuccess);
        }
    }
}

TEST(EkzIOInternalImplTest, AFieldWithOneIntegerIsItsHeaderNameAndValue)
{
    RecordWriter lNormal(EkzIOInternalImpl::eBinaryNormal);
    ASSERT_TRUE(lNormal->FieldWriteBegin("Version"));
    ASSERT_TRUE(lNormal->WriteValueInt(7));
    ASSERT_TRUE(lNormal->BinaryCloseFieldList());
    // NextField 27 + 25 = 52, one value of 5 bytes.
    EXPECT_EQ(lNormal.Body(), Bytes("34 00 00 00 01 00 00 00 05 00 00 00 07") + "Version" +
                                  Bytes("49 07 00 00 00") + std::string(13, '\0'));

    // The three header integers take 12 bytes more, so the record is 37 bytes long and the next
    // position is 27 + 37 = 64, or 0x40. The value keeps its 5 bytes.
    RecordWriter lLarge(EkzIOInternalImpl::eBinaryLarge);
    ASSERT_TRUE(lLarge->FieldWriteBegin("Version"));
    ASSERT_TRUE(lLarge->WriteValueInt(7));
    ASSERT_TRUE(lLarge->BinaryCloseFieldList());
    EXPECT_EQ(lLarge.Body(),
              Bytes("40 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 05 00 00 00 00 00 00 00 07") +
                  "Version" + Bytes("49 07 00 00 00") + std::string(25, '\0'));
}

TEST(EkzIOInternalImplTest, NestedBlocksEndWithNullRecordsAndTheOwnerSpansThem)
{
    for (const int lForm : kForms)
    {
        const int lWidth = WidthOf(lForm);
        const EkzUInt64 lHead = 3 * lWidth + 2;
        const EkzUInt64 lP = RecordWriter::kStart;
        RecordWriter lWriter(lForm);
        // A { B } C, then the level closed.
        ASSERT_TRUE(lWriter->FieldWriteBegin("A"));
        // A nested level counts its records separately, so A's own value count and size stay 0
        // however much the block holds.
        ASSERT_TRUE(lWriter->BinaryBlockBegin());
        EXPECT_EQ(lWriter->GetLevel(), 1);
        ASSERT_TRUE(lWriter->FieldWriteBegin("B"));
        // Ending the block completes B, writes the null record and returns to A's level. A itself
        // stays open until C starts, which is when its next position becomes known.
        ASSERT_TRUE(lWriter->BinaryBlockEnd());
        EXPECT_EQ(lWriter->GetLevel(), 0);
        ASSERT_TRUE(lWriter->FieldWriteBegin("C"));
        ASSERT_TRUE(lWriter->WriteValueByte(1));
        ASSERT_TRUE(lWriter->BinaryCloseFieldList());

        // With 32-bit headers, B starts at 41, the null record at 55 and C at 68; C's value ends
        // at 84, where the closing null record goes.
        const EkzUInt64 lB = lP + lHead;
        const EkzUInt64 lBlockNull = lB + lHead;
        const EkzUInt64 lC = lBlockNull + 3 * lWidth + 1;
        const EkzUInt64 lLevelNull = lC + lHead + 2;
        const std::string lExpected = Header(lWidth, lC, 0, 0, "A") + Header(lWidth, lBlockNull, 0, 0, "B") +
                                      Null(lWidth) + Header(lWidth, lLevelNull, 1, 2, "C") + Bytes("5A 01") +
                                      Null(lWidth);
        EXPECT_EQ(lWriter.Body(), lExpected) << lWidth * 8 << "-bit form";
        if (lForm == EkzIOInternalImpl::eBinaryNormal)
        {
            // The worked numbers: B's NextField p + 28, A's p + 41.
            EXPECT_EQ(lBlockNull, lP + 28);
            EXPECT_EQ(lC, lP + 41);
        }
    }
}

TEST(EkzIOInternalImplTest, AnEmptyBlockHoldsOnlyItsNullRecordAndValuesBeforeItStayInTheOwner)
{
    for (const int lForm : kForms)
    {
        const int lWidth = WidthOf(lForm);
        RecordWriter lWriter(lForm);
        ASSERT_TRUE(lWriter->FieldWriteBegin("E"));
        // Values have to come before the block. This one takes 3 bytes and is counted in E's size;
        // the null record of the block is not.
        ASSERT_TRUE(lWriter->WriteValueShort(2));
        ASSERT_TRUE(lWriter->BinaryBlockBegin());
        ASSERT_TRUE(lWriter->BinaryBlockEnd());
        ASSERT_TRUE(lWriter->BinaryCloseFieldList());
        const EkzUInt64 lValueEnd = RecordWriter::kStart + 3 * lWidth + 2 + 3;
        // With 32-bit headers the value ends at 44 and E's next position is 57, past the block's
        // null record. The second null record closes the top level.
        EXPECT_EQ(lWriter.Body(), Header(lWidth, lValueEnd + 3 * lWidth + 1, 1, 3, "E") + Bytes("59 02 00") +
                                      Null(lWidth) + Null(lWidth));
    }
}

TEST(EkzIOInternalImplTest, TheFormsDifferOnlyInTheHeaderIntegers)
{
    std::string lBodies[2];
    for (const int lForm : kForms)
    {
        RecordWriter lWriter(lForm);
        ASSERT_TRUE(lWriter->FieldWriteBegin("Mixed"));
        ASSERT_TRUE(lWriter->WriteValueString("Geometry::Mesh"));
        ASSERT_TRUE(lWriter->WriteValueDouble(-3.25));
        const EkzInt32 lInts[] = {3, 4, 5};
        ASSERT_TRUE(lWriter->WriteValueArray('i', lInts, 3));
        EXPECT_EQ(lWriter->GetValueCount(0), 3);
        EXPECT_EQ(lWriter->GetFieldValueCount(), 3);
        // The string takes 5 + 14 bytes, the double 1 + 8 and the array 13 + 12, which makes 53 in
        // either form.
        EXPECT_EQ(lWriter->GetValueSize(0), 19 + 9 + 25);
        ASSERT_TRUE(lWriter->BinaryCloseFieldList());
        const size_t lHeaderIntegers = static_cast<size_t>(3 * WidthOf(lForm));
        const std::string lBody = lWriter.Body();
        // Cuts off the header integers in front and the null record at the end, the two parts
        // whose size depends on the form. What is left is the name and the values. The form serves
        // as the index, so the two forms must have the values 0 and 1.
        lBodies[lForm] =
            lBody.substr(lHeaderIntegers, lBody.size() - lHeaderIntegers - (lHeaderIntegers + 1));
    }
    EXPECT_EQ(lBodies[0], lBodies[1]);
}

TEST(EkzIOInternalImplTest, TheByteSwapFlagReversesEveryNumberAtItsOwnWidth)
{
    RecordWriter lWriter(EkzIOInternalImpl::eBinaryNormal);
    // Set before the first field, so header integers and values are all written in the same order.
    lWriter->SetByteSwap(true);
    ASSERT_TRUE(lWriter->FieldWriteBegin("S"));
    ASSERT_TRUE(lWriter->WriteValueShort(0x1234));
    ASSERT_TRUE(lWriter->WriteValueInt(7));
    ASSERT_TRUE(lWriter->WriteValueString("ab"));
    // The count, encoding and length in front of an array are reversed as 4-byte numbers, and each
    // element as a number of its own: 0x0102 becomes 01 02, with the order of the elements kept.
    const EkzInt16 lShorts[] = {0x0102, 0x0304};
    ASSERT_TRUE(lWriter->WriteValueArray('h', lShorts, 2));
    // Byte arrays have nothing to reverse.
    ASSERT_TRUE(lWriter->WriteValueArray('c', "\x01\x02", 2));
    ASSERT_TRUE(lWriter->BinaryCloseFieldList());
    // The five values take 3 + 5 + 7 + 17 + 15 = 47 bytes, or 0x2F.
    const std::string lValues = Bytes("59 12 34") + Bytes("49 00 00 00 07") + Bytes("53 00 00 00 02") + "ab" +
                                Bytes("68 00 00 00 02 00 00 00 00 00 00 00 04 01 02 03 04") +
                                Bytes("63 00 00 00 02 00 00 00 00 00 00 00 02 01 02");
    // NextField 27 + 14 + 47 = 88.
    EXPECT_EQ(lWriter.Body(), Bytes("00 00 00 58 00 00 00 05 00 00 00 2F 01") + "S" + lValues + Null(4));
}

TEST(EkzIOInternalImplTest, LargeArraysAreStagedWholeWhenSwapped)
{
    // 320000 bytes of elements, so swapping has to hold up over a long array and not just a
    // handful of values.
    const EkzUInt32 lCount = 40000;
    std::string lElements(lCount * 8, '\0');
    for (EkzUInt32 i = 0; i < lCount; ++i)
    {
        const double lValue = i * 0.5;
        std::memcpy(&lElements[i * 8], &lValue, 8);
    }
    RecordWriter lWriter(EkzIOInternalImpl::eBinaryLarge);
    lWriter->SetByteSwap(true);
    ASSERT_TRUE(lWriter->FieldWriteBegin("P"));
    ASSERT_TRUE(lWriter->WriteValueArray('d', lElements.data(), lCount));
    // The level is not closed, so the body ends with the last element and its size can be checked
    // exactly.
    const std::string lBody = lWriter.Body();
    // The elements start after 24 bytes of header integers, 2 for the name and 13 for the array's
    // own prefix, at offset 39.
    const size_t lData = 3 * 8 + 2 + 13;
    ASSERT_EQ(lBody.size(), lData + lElements.size());
    // A sample of 41 elements spread over the array; each must be its source read backwards. The
    // size check above covers the total length.
    for (EkzUInt32 i = 0; i < lCount; i += 997)
    {
        std::string lStored = lBody.substr(lData + i * 8, 8);
        EXPECT_EQ(std::string(lStored.rbegin(), lStored.rend()), lElements.substr(i * 8, 8)) << i;
    }
}

TEST(EkzIOInternalImplTest, QuotedNamesLoseTheirQuotesAndOverlongNamesAreRefused)
{
    RecordWriter lWriter(EkzIOInternalImpl::eBinaryNormal);
    // Without its quotes the name is 6 bytes long. 255 is the most the length byte can hold, and a
    // null name is written as an empty one.
    ASSERT_TRUE(lWriter->FieldWriteBegin("\"Quoted\""));
    ASSERT_TRUE(lWriter->FieldWriteBegin(std::string(255, 'n').c_str()));
    ASSERT_TRUE(lWriter->FieldWriteBegin(nullptr));
    ASSERT_TRUE(lWriter->BinaryCloseFieldList());
    // Each field starts where the one before it ends: 27 + 13 + 6 = 46, then 46 + 13 + 255 = 314.
    const EkzUInt64 lSecond = RecordWriter::kStart + 13 + 6;
    const EkzUInt64 lThird = lSecond + 13 + 255;
    EXPECT_EQ(lWriter.Body(), Header(4, lSecond, 0, 0, "Quoted") +
                                  Header(4, lThird, 0, 0, std::string(255, 'n')) +
                                  Header(4, lThird + 13, 0, 0, "") + Null(4));

    RecordWriter lLong(EkzIOInternalImpl::eBinaryNormal);
    EXPECT_FALSE(lLong->FieldWriteBegin(std::string(256, 'n').c_str()));
    EXPECT_EQ(lLong.mStatus.GetCode(), EkzStatus::eFailure);
    EXPECT_STREQ(lLong.mStatus.GetErrorString(), "Write field error : Field name longer than 255 bytes");
    // The length is checked before anything is written, so a refused field leaves no partial
    // header behind.
    EXPECT_EQ(lLong.Body(), "");
}

TEST(EkzIOInternalImplTest, NestingPastTheLastLevelIsRefusedInsteadOfOverrunningTheTable)
{
    for (const int lForm : kForms)
    {
        RecordWriter lWriter(lForm);
        // The table has 200 levels, numbered 0 to 199, so 199 blocks can be opened from the top
        // level.
        for (int lLevel = 1; lLevel < EkzIOInternalImpl::kLevelCount; ++lLevel)
        {
            ASSERT_TRUE(lWriter->FieldWriteBegin("N"));
            ASSERT_TRUE(lWriter->BinaryBlockBegin()) << lLevel;
        }
        EXPECT_EQ(lWriter->GetLevel(), 199);
        ASSERT_TRUE(lWriter->FieldWriteBegin("Deepest"));
        // Measured after the last accepted field, so the comparison at the end covers the refused
        // block and the calls that follow it.
        const size_t lWritten = lWriter.mStream.mBytes.size();
        EXPECT_FALSE(lWriter->BinaryBlockBegin());
        EXPECT_EQ(lWriter->GetLevel(), 199);
        EXPECT_EQ(lWriter.mStatus.GetCode(), EkzStatus::eFailure);
        EXPECT_STREQ(lWriter.mStatus.GetErrorString(),
                     "Write field error : Blocks nested deeper than 200 levels");
        // Once the status holds the error, nothing more is written.
        EXPECT_FALSE(lWriter->FieldWriteBegin("After"));
        EXPECT_FALSE(lWriter->WriteValueInt(1));
        // Even closing is refused after the error, although 199 levels are still open, so such a
        // file cannot be finished.
        EXPECT_FALSE(lWriter->BinaryBlockEnd());
        EXPECT_EQ(lWriter.mStream.mBytes.size(), lWritten);
    }
}

TEST(EkzIOInternalImplTest, UnbalancedAndMalformedWritesAreRefusedWithAStatus)
{
    struct Case
    {
        const char* mLabel;
        std::function<bool(EkzIOInternalImpl&)> mWrite;
        const char* mMessage;
    };
    // Each refusal has its own message, or shares one with refusals of the same kind. Two 'i'
    // elements need 8 bytes, so 4 do not match the count. The raw block of 2 GiB passes a pointer
    // to a single character, so the size must be refused before any of the data is read.
    const Case lCases[] = {
        {"block end at the top level", [](EkzIOInternalImpl& w) { return w.BinaryBlockEnd(); },
         "Write field error : No block to end"},
        {"array of an unknown type", [](EkzIOInternalImpl& w) { return w.WriteValueArray('x', "a", 1); },
         "Write field error : Invalid array value"},
        {"array encoding 2", [](EkzIOInternalImpl& w) { return w.WriteValueArrayData('i', 1, 2, "abcd", 4); },
         "Write field error : Invalid array value"},
        {"raw array data not matching its count",
         [](EkzIOInternalImpl& w) { return w.WriteValueArrayData('i', 2, 0, "abcd", 4); },
         "Write field error : Invalid array value"},
        {"array without its elements",
         [](EkzIOInternalImpl& w) { return w.WriteValueArray('i', nullptr, 2); },
         "Write field error : Missing value data"},
        {"raw block without its bytes", [](EkzIOInternalImpl& w) { return w.WriteValueRaw(nullptr, 3); },
         "Write field error : Missing value data"},
        {"raw block over the per-value limit",
         [](EkzIOInternalImpl& w) { return w.WriteValueRaw("x", size_t(0x80000000u)); },
         "Write field error : Value too large for the record form"},
    };
    for (const Case& lCase : lCases)
    {
        RecordWriter lWriter(EkzIOInternalImpl::eBinaryNormal);
        // An open field comes first, so that the refusal is due to the value and not to a missing
        // record. The block-end case needs no block for its refusal, and here none is open.
        ASSERT_TRUE(lWriter->FieldWriteBegin("F"));
        const size_t lWritten = lWriter.mStream.mBytes.size();
        EXPECT_FALSE(lCase.mWrite(*lWriter)) << lCase.mLabel;
        EXPECT_EQ(lWriter.mStatus.GetCode(), EkzStatus::eFailure) << lCase.mLabel;
        EXPECT_STREQ(lWriter.mStatus.GetErrorString(), lCase.mMessage) << lCase.mLabel;
        // Not even the type character may have been written, and the value is not counted either.
        EXPECT_EQ(lWriter.mStream.mBytes.size(), lWritten) << lCase.mLabel;
        EXPECT_EQ(lWriter->GetValueCount(0), 0) << lCase.mLabel;
    }
}

TEST(EkzIOInternalImplTest, TheThirtyTwoBitFormRefusesWhatItCannotExpress)
{
    RecordWriter lWriter(EkzIOInternalImpl::eBinaryNormal);
    ASSERT_TRUE(lWriter->FieldWriteBegin("F"));
    // The size is set directly, which reaches the limit without writing gigabytes. An integer adds
    // 5: 0xFFFFFFF8 becomes 0xFFFFFFFD, which still fits, while 5 more would be 0x100000002 and
    // need 33 bits.
    lWriter->SetValueSize(0, 0xFFFFFFF8ll);
    EXPECT_TRUE(lWriter->WriteValueInt(1));
    EXPECT_EQ(lWriter->GetValueSize(0), 0xFFFFFFFDll);
    EXPECT_FALSE(lWriter->WriteValueInt(2));
    EXPECT_STREQ(lWriter.mStatus.GetErrorString(), "Write field error : Value too large for the record form");

    // A record cannot end past 4 GiB in the 32-bit form; the 64-bit form takes it.
    RecordWriter lEnd(EkzIOInternalImpl::eBinaryNormal);
    ASSERT_TRUE(lEnd->FieldWriteBegin("F"));
    // 0x100000000 is one more than the largest 32-bit position.
    EXPECT_FALSE(lEnd->BinaryCompleteLastField(0x100000000ll));
    EXPECT_STREQ(lEnd.mStatus.GetErrorString(), "Write field error : File too large for the record form");
    RecordWriter lLarge(EkzIOInternalImpl::eBinaryLarge);
    ASSERT_TRUE(lLarge->FieldWriteBegin("F"));
    EXPECT_TRUE(lLarge->BinaryCompleteLastField(0x100000000ll));
    // The position was written back into the record's first 8 bytes, lowest byte first, so the set
    // bit appears in the fifth.
    EXPECT_EQ(lLarge.Body().substr(0, 8), Bytes("00 00 00 00 01 00 00 00"));
}

TEST(EkzIOInternalImplTest, AStreamThatRefusesBytesFailsTheStatus)
{
    RecordWriter lWriter(EkzIOInternalImpl::eBinaryLarge);
    lWriter.mStream.mWriteLimit = 10;
    EXPECT_FALSE(lWriter->FieldWriteBegin("Field"));
    EXPECT_EQ(lWriter.mStatus.GetCode(), EkzStatus::eFailure);

    // Without a stream nothing can be written either.
    EkzStatus lStatus;
    EkzIOInternalImpl* lImpl = EkzIOInternalImpl::Create(0);
    // Gets a status but no stream, so the failure has somewhere to be reported.
    lImpl->SetStatus(&lStatus);
    EXPECT_FALSE(lImpl->FieldWriteBegin("F"));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
    EkzDelete(lImpl);
}

TEST(EkzIOInternalImplTest, AsciiFilesCompleteNoRecordHeaders)
{
    RecordWriter lWriter(EkzIOInternalImpl::eBinaryNormal);
    lWriter->SetBinary(false);
    // Gives level 0 a record that starts at 5. In binary mode there would now be a header to
    // complete; here both calls succeed, write nothing and leave the next position at 0.
    lWriter->SetThisField(0, 5);
    EXPECT_TRUE(lWriter->BinaryCompleteLastField(40));
    EXPECT_TRUE(lWriter->BinaryCloseFieldList());
    EXPECT_EQ(lWriter.Body(), "");
    EXPECT_EQ(lWriter->GetNextField(0), 0);
}

TEST(EkzIOInternalImplTest, TheRecordTableHoldsValuesAtTheFormsWidth)
{
    EkzIOInternalImpl* lNormal = EkzIOInternalImpl::Create(EkzIOInternalImpl::eBinaryNormal);
    // Type 7 gives the 64-bit form, as the check of its type below shows.
    EkzIOInternalImpl* lLarge = EkzIOInternalImpl::Create(7);
    EXPECT_EQ(lNormal->GetBinaryType(), EkzIOInternalImpl::eBinaryNormal);
    EXPECT_EQ(lLarge->GetBinaryType(), EkzIOInternalImpl::eBinaryLarge);
    // Four entries for each level, of 4 bytes each in one form and 8 in the other. The header is
    // one entry smaller, as the record's own position is not stored, but has the name's length
    // byte: 3 x 4 + 1 = 13 and 3 x 8 + 1 = 25.
    EXPECT_EQ(lNormal->GetThisFieldSizeOf() + lNormal->GetNextFieldSizeOf() + lNormal->GetValueCountSizeOf() +
                  lNormal->GetValueSizeSizeOf(),
              16);
    EXPECT_EQ(lLarge->GetThisFieldSizeOf() + lLarge->GetNextFieldSizeOf() + lLarge->GetValueCountSizeOf() +
                  lLarge->GetValueSizeSizeOf(),
              32);
    EXPECT_EQ(lNormal->GetHeaderSize(), 13);
    EXPECT_EQ(lLarge->GetHeaderSize(), 25);

    // The 32-bit form keeps the low 32 bits and reads them back without sign.
    lNormal->SetNextField(3, 0x1FFFFFFFEll);
    // Read as signed, the same bits would give -2. The 64-bit form does keep the sign, as the -5
    // below shows.
    EXPECT_EQ(lNormal->GetNextField(3), 0xFFFFFFFEll);
    lLarge->SetNextField(3, -5);
    EXPECT_EQ(lLarge->GetNextField(3), -5);
    lNormal->SetValueSize(199, 9);
    // The pointer leads to an entry of the form's own width, so a caller must pick the matching
    // integer type before reading through it.
    EXPECT_EQ(*static_cast<EkzUInt32*>(lNormal->GetValueSizePtr(199)), 9u);
    lLarge->SetValueCount(0, 0x123456789ll);
    EXPECT_EQ(*static_cast<EkzInt64*>(lLarge->GetValueCountPtr(0)), 0x123456789ll);

    // Levels outside the table are ignored.
    lNormal->SetThisField(200, 1);
    lNormal->SetThisField(-1, 1);
    // A level out of range reads as 0 and has a null pointer, so a pointer has to be checked
    // before use.
    EXPECT_EQ(lNormal->GetThisField(200), 0);
    EXPECT_EQ(lLarge->GetThisFieldPtr(-1), nullptr);
    EXPECT_EQ(lLarge->GetValueSizePtr(200), nullptr);
    EkzDelete(lNormal);
    EkzDelete(lLarge);
}

TEST(EkzIOInternalImplTest, ResettingTheCountersStartsAFreshSection)
{
    RecordWriter lWriter(EkzIOInternalImpl::eBinaryNormal);
    ASSERT_TRUE(lWriter->FieldWriteBegin("A"));
    ASSERT_TRUE(lWriter->BinaryBlockBegin());
    lWriter->SetASCIIColumn(9);
    // Called with field A and its block both open, so the reset has a level, a record and a column
    // to clear.
    lWriter->ResetWriteCounters();
    EXPECT_EQ(lWriter->GetLevel(), 0);
    EXPECT_EQ(lWriter->GetThisField(0), 0);
    EXPECT_EQ(lWriter->GetASCIIColumn(), 0);
    EXPECT_EQ(lWriter->GetFieldValueCount(), 0);
    // Nothing is patched for the record the reset forgot.
    const std::string lBefore = lWriter.Body();
    // Level 0 no longer knows of a record, so closing it only adds the null record. Fields that
    // should be completed must therefore be closed before a reset.
    ASSERT_TRUE(lWriter->BinaryCloseFieldList());
    EXPECT_EQ(lWriter.Body(), lBefore + Null(4));
}
