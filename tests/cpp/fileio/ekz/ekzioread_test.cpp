/*
 * Round-trip tests of reading EKZ binary files through EkzIO. A test writes fields into memory
 * with WriteFile, opens the bytes with Reader and compares what comes back with what went in; the
 * corruption, truncation and byte-order tests alter the bytes or build them by hand. Reading
 * follows a cursor: FieldReadBegin moves to an occurrence of a name, typed reads consume its
 * values in order, FieldReadBlockBegin goes one level down, and the matching End calls lead back
 * out. The time-code definition is shared by the whole process, so the tests that depend on it put
 * the earlier one back.
 */
#include "ekzsdk/fileio/ekz/ekzio.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekztimecode.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/ekziorecordreader.h"

#include "fileio/ekz/memoryproject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
typedef std::vector<unsigned char> Bytes;

// The offset just past the file header: 20 magic characters, 3 bytes and a 4-byte version, as the
// big-endian test below lays them out by hand.
const EkzInt64 kFirstRecord = 27;
// The header extension and the section's three identity records come first.
const int kEnvelopeRecords = 4;

// Writes a binary file through the field writer and hands back its bytes.
Bytes WriteFile(const std::function<void(EkzIO&)>& pWrite, int pVersion = 7700, bool pCompress = false)
{
    return WriteMemoryProject(pWrite, pVersion, true, pCompress);
}

// A file object reading bytes; the bytes must outlive it.
class Reader
{
public:
    // The version only picks the open mode: 7500 and above open as BinaryLarge, so 7400 goes
    // through BinaryNormal.
    explicit Reader(Bytes& pBytes, int pVersion = 7700)
        : mIO(pVersion >= 7500 ? EkzIO::BinaryLarge : EkzIO::BinaryNormal, mStatus)
    {
        mIO.Ekz7Support(true);
        // The fifth argument opens the main section along with the file, so fields can be read at
        // once. WithoutASectionEveryReadIsNeutral passes false there and has to call
        // ProjectOpenMainSection itself.
        mOpened = mIO.ProjectOpen(pBytes.data(), pBytes.size(), nullptr, false, true, nullptr);
    }
    // Declared before mIO because members are built in declaration order and mIO's constructor is
    // handed this status.
    EkzStatus mStatus;
    EkzIO mIO;
    bool mOpened = false;
};

// Where the first value of the first record of the block owned by top-level record pRecord is.
EkzInt64 FirstValueInBlock(Bytes& pBytes, int pRecord)
{
    // The stream works on its own EkzMalloc copy. The copy is byte for byte, so a position found
    // in it is equally an index into pBytes.
    void* lBlock = EkzMalloc(pBytes.size());
    std::memcpy(lBlock, pBytes.data(), pBytes.size());
    EkzChainedFile lStream(0, nullptr, 0, false);
    lStream.Open(lBlock, pBytes.size());
    // Stays -1 when a level does not parse or the record has no block; callers have to check for
    // it before indexing.
    EkzInt64 lPosition = -1;
    EkzIORecordReader lTop(&lStream, 1, false);
    if (lTop.ParseLevel(kFirstRecord, lStream.GetSize()) && lTop.GetRecord(pRecord)->HasBlock())
    {
        // A second reader parses the block's level, starting at the position the parent record
        // gives.
        EkzIORecordReader lChild(&lStream, 1, false);
        if (lChild.ParseLevel(lTop.GetRecord(pRecord)->mBlockPosition, lStream.GetSize()))
            lPosition = lChild.GetRecord(0)->mValuePosition;
    }
    // The stream is closed before the memory it was opened on is freed.
    lStream.Close();
    EkzFree(lBlock);
    return lPosition;
}
} // namespace

TEST(EkzIOReadTest, AFileReadsBackFieldByFieldWithItsValues)
{
    // One version on each side of 7500, so both open modes of Reader are covered with the same
    // fields.
    for (int lVersion : {7400, 7700})
    {
        Bytes lBytes = WriteFile(
            [](EkzIO& pIO)
            {
                pIO.FieldWriteBegin("Scalars");
                pIO.FieldWriteCH('q');
                pIO.FieldWriteByte(-5);
                pIO.FieldWriteUByte(250);
                pIO.FieldWriteShort(-300);
                // The integers sit at or near the edges of their types: 65535, 4294967295 and
                // 18446744073709551615 are the largest unsigned values of 16, 32 and 64 bits, and
                // would turn negative if read back as signed.
                pIO.FieldWriteUShort(65535);
                pIO.FieldWriteI(-70000);
                pIO.FieldWriteUI(4294967295u);
                pIO.FieldWriteB(true);
                pIO.FieldWriteLL(-1234567890123ll);
                pIO.FieldWriteULL(18446744073709551615ull);
                pIO.FieldWriteF(0.75f);
                pIO.FieldWriteD(1e300);
                pIO.FieldWriteEnd();
                pIO.FieldWriteBegin("Texts");
                pIO.FieldWriteS("Model::Cube");
                pIO.FieldWriteS("");
                pIO.FieldWriteS("second");
                pIO.FieldWriteEnd();
                const float lFloats[4] = {1, 2, 3, 4};
                const double lDoubles[3] = {-1, -2, -3};
                pIO.FieldWrite4F("Floats", lFloats);
                pIO.FieldWrite3D("Doubles", lDoubles);
                pIO.FieldWriteR("Raw", "abcdef", 6);
                pIO.FieldWriteS("Named", "value");
            },
            lVersion);
        Reader lReader(lBytes, lVersion);
        ASSERT_TRUE(lReader.mOpened) << lReader.mStatus.GetErrorString();
        EkzIO& lIO = lReader.mIO;
        ASSERT_TRUE(lIO.FieldReadBegin("Scalars"));
        // One count for each of the twelve unnamed writes between FieldWriteBegin and
        // FieldWriteEnd.
        EXPECT_EQ(lIO.FieldReadGetCount(), 12);
        // Asking for the type consumes nothing: the next read still gets the 'q'.
        EXPECT_EQ(lIO.FieldReadGetType(), 'C');
        EXPECT_EQ(lIO.FieldReadCH(), 'q');
        EXPECT_EQ(lIO.FieldReadByte(), -5);
        EXPECT_EQ(lIO.FieldReadUByte(), 250);
        EXPECT_EQ(lIO.FieldReadShort(), -300);
        EXPECT_EQ(lIO.FieldReadUShort(), 65535);
        EXPECT_EQ(lIO.FieldReadI(), -70000);
        EXPECT_EQ(lIO.FieldReadUI(), 4294967295u);
        EXPECT_TRUE(lIO.FieldReadB());
        EXPECT_EQ(lIO.FieldReadLL(), -1234567890123ll);
        EXPECT_EQ(lIO.FieldReadULL(), 18446744073709551615ull);
        // Ten of the twelve values are read by now, which leaves the float and the double.
        EXPECT_EQ(lIO.FieldReadGetRemain(), 2);
        EXPECT_EQ(lIO.FieldReadF(), 0.75f);
        EXPECT_EQ(lIO.FieldReadD(), 1e300);
        EXPECT_EQ(lIO.FieldReadGetRemain(), 0);
        lIO.FieldReadEnd();

        ASSERT_TRUE(lIO.FieldReadBegin("Texts"));
        // A text lives until the next text of the occurrence: keep a copy.
        const std::string lFirst = lIO.FieldReadS();
        EXPECT_EQ(lFirst, "Model::Cube");
        // An empty text is a value in its own right and takes up a place; if it were skipped, this
        // read would give "second". FieldReadC and FieldReadS walk the same sequence of texts.
        EXPECT_STREQ(lIO.FieldReadC(), "");
        EXPECT_STREQ(lIO.FieldReadS(), "second");
        lIO.FieldReadEnd();

        float lFloats[4] = {0, 0, 0, 0};
        lIO.FieldRead4F("Floats", lFloats);
        EXPECT_EQ(lFloats[3], 4.0f);
        double lDoubles[3] = {0, 0, 0};
        lIO.FieldRead3D("Doubles", lDoubles);
        EXPECT_EQ(lDoubles[0], -1.0);
        EXPECT_EQ(lDoubles[2], -3.0);
        // Raw data carries its own length, handed back through lSize, so it is compared by bytes
        // and not as a terminated string.
        int lSize = 0;
        const void* lRaw = lIO.FieldReadR("Raw", lSize);
        ASSERT_EQ(lSize, 6);
        EXPECT_EQ(std::memcmp(lRaw, "abcdef", 6), 0);
        // Written as "Named": the lookup ignores letter case.
        EXPECT_STREQ(lIO.FieldReadS("named"), "value");
        EXPECT_TRUE(lReader.mStatus) << lReader.mStatus.GetErrorString();
    }
}

TEST(EkzIOReadTest, NamedReadsGiveTheirDefaultsForAbsentFields)
{
    Bytes lBytes = WriteFile([](EkzIO& pIO) { pIO.FieldWriteI("Present", 3); });
    Reader lReader(lBytes);
    ASSERT_TRUE(lReader.mOpened);
    EkzIO& lIO = lReader.mIO;
    const char* lDefault = "default";
    // EXPECT_EQ on two char pointers compares addresses, so this checks that the caller's own
    // default pointer comes back and not a copy of its text.
    EXPECT_EQ(lIO.FieldReadS("Absent", lDefault), lDefault);
    EXPECT_EQ(lIO.FieldReadC("Absent", lDefault), lDefault);
    EXPECT_EQ(lIO.FieldReadCH("Absent", 'z'), 'z');
    EXPECT_EQ(lIO.FieldReadI("Absent", -1), -1);
    EXPECT_EQ(lIO.FieldReadUI("Absent", 7u), 7u);
    EXPECT_EQ(lIO.FieldReadLL("Absent", -8ll), -8ll);
    EXPECT_EQ(lIO.FieldReadULL("Absent", 9ull), 9ull);
    EXPECT_EQ(lIO.FieldReadShort("Absent", 10), 10);
    EXPECT_EQ(lIO.FieldReadUShort("Absent", 11), 11);
    EXPECT_EQ(lIO.FieldReadByte("Absent", 12), 12);
    EXPECT_EQ(lIO.FieldReadUByte("Absent", 13), 13);
    EXPECT_EQ(lIO.FieldReadF("Absent", 1.5f), 1.5f);
    EXPECT_EQ(lIO.FieldReadD("Absent", 2.5), 2.5);
    EXPECT_TRUE(lIO.FieldReadB("Absent", true));
    // The time reads are called without a default here and fall back to zero.
    EXPECT_EQ(lIO.FieldReadT("Absent").Get(), 0);
    EXPECT_EQ(lIO.FieldReadTS("Absent").GetStop().Get(), 0);
    // Starts at 5 to show that a missing raw field resets the size as well as returning null.
    int lSize = 5;
    EXPECT_EQ(lIO.FieldReadR("Absent", lSize), nullptr);
    EXPECT_EQ(lSize, 0);
    const double lDefaults[3] = {1, 2, 3};
    double lOut[3] = {9, 9, 9};
    // With defaults given, a missing field copies them into the output, so the 9s become 1, 2, 3.
    // Without defaults, as in the next call, the output keeps what the caller had in it.
    lIO.FieldRead3D("Absent", lOut, lDefaults);
    EXPECT_EQ(lOut[1], 2.0);
    double lUntouched[3] = {9, 9, 9};
    lIO.FieldRead3D("Absent", lUntouched);
    EXPECT_EQ(lUntouched[0], 9.0);
    // A name read once more than it occurs gives the default too.
    EXPECT_EQ(lIO.FieldReadI("Present", 0), 3);
    EXPECT_EQ(lIO.FieldReadI("Present", 42), 42);
}

TEST(EkzIOReadTest, OccurrencesAreVisitedInFileOrder)
{
    Bytes lBytes = WriteFile(
        [](EkzIO& pIO)
        {
            pIO.FieldWriteI("Zeta", 0);
            for (int i = 1; i <= 3; ++i)
                pIO.FieldWriteI("Connect", i);
            pIO.FieldWriteI("alpha", 9);
            pIO.FieldWriteI("CONNECT", 4);
        });
    Reader lReader(lBytes);
    ASSERT_TRUE(lReader.mOpened);
    EkzIO& lIO = lReader.mIO;
    // Names differing in letter case are one field; the order is by name, not by file. The
    // section's identity records (CreationTime, Creator, FileId) are fields of the level too.
    EXPECT_EQ(lIO.FieldGetCount(), 6);
    EXPECT_STREQ(lIO.FieldGetName(0), "alpha");
    // The field keeps the spelling of its first occurrence, although "CONNECT" was written later.
    EXPECT_STREQ(lIO.FieldGetName(1), "Connect");
    EXPECT_STREQ(lIO.FieldGetName(5), "Zeta");
    // Three from the loop plus the one in capitals, which comes last in file order and holds 4.
    EXPECT_EQ(lIO.FieldGetInstanceCount("connect"), 4);
    EXPECT_EQ(lIO.FieldGetInstanceCount("Absent"), 0);
    for (int i = 1; i <= 4; ++i)
    {
        // Beginning by name moves on to the next unvisited occurrence, so the same call gives 1,
        // 2, 3 and then 4.
        ASSERT_TRUE(lIO.FieldReadBegin("connect")) << i;
        EXPECT_EQ(lIO.FieldReadI(), i);
        lIO.FieldReadEnd();
    }
    // With the four occurrences used up, beginning fails, and the named read in the next line
    // falls back to its default.
    EXPECT_FALSE(lIO.FieldReadBegin("Connect"));
    EXPECT_EQ(lIO.FieldReadI("Connect", 5), 5);

    // Makes visited occurrences available again, so the next named read starts over at the first
    // one.
    lIO.FieldReadResetPosition();
    EXPECT_EQ(lIO.FieldReadI("Connect", 5), 1);
    // The second argument is a zero-based occurrence: 2 is the third one, which holds 3. With four
    // occurrences, 4 is one past the end and is refused like -1.
    ASSERT_TRUE(lIO.FieldReadBegin("Connect", 2));
    EXPECT_EQ(lIO.FieldReadI(), 3);
    EXPECT_FALSE(lIO.FieldReadBegin("Connect", 4));
    EXPECT_FALSE(lIO.FieldReadBegin("Connect", -1));
    // This overload takes the field's index in name order in place of its name: 5 is Zeta, the
    // last of six.
    ASSERT_TRUE(lIO.FieldReadBegin(5, 0));
    EXPECT_EQ(lIO.FieldReadI(), 0);
    EXPECT_FALSE(lIO.FieldReadBegin(6, 0));
    // An index past the last field gives a null name while a section is open. With no section open
    // the answer is an empty string instead, as the WithoutASection test checks.
    EXPECT_STREQ(lIO.FieldGetName(6), nullptr);
}

TEST(EkzIOReadTest, ReadingPastTheValuesGivesZeroAndKeepsCounting)
{
    Bytes lBytes = WriteFile([](EkzIO& pIO) { pIO.FieldWriteI("One", 1); });
    Reader lReader(lBytes);
    ASSERT_TRUE(lReader.mOpened);
    EkzIO& lIO = lReader.mIO;
    ASSERT_TRUE(lIO.FieldReadBegin("One"));
    EXPECT_EQ(lIO.FieldReadI(), 1);
    EXPECT_EQ(lIO.FieldReadI(), 0);
    EXPECT_STREQ(lIO.FieldReadS(), "");
    EXPECT_EQ(lIO.FieldReadD(), 0.0);
    // The one value minus the four reads made so far. The count goes below zero, so a loop over
    // the remaining values should test for greater than zero and not for unequal to zero.
    EXPECT_EQ(lIO.FieldReadGetRemain(), -3);
    // With no value left to describe, the type is reported as 'S'.
    EXPECT_EQ(lIO.FieldReadGetType(), 'S');
}

TEST(EkzIOReadTest, WithoutASectionEveryReadIsNeutral)
{
    Bytes lBytes = WriteFile([](EkzIO& pIO) { pIO.FieldWriteI("One", 1); });
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    // The fifth argument is false here: the file opens, but its main section stays closed and
    // there is no level to read from.
    ASSERT_TRUE(lIO.ProjectOpen(lBytes.data(), lBytes.size(), nullptr, false, false, nullptr));
    EXPECT_EQ(lIO.FieldGetCount(), 0);
    EXPECT_STREQ(lIO.FieldGetName(0), "");
    EXPECT_FALSE(lIO.FieldReadBegin("One"));
    EXPECT_EQ(lIO.FieldReadI("One", 6), 6);
    EXPECT_EQ(lIO.FieldReadI(), 0);
    EXPECT_EQ(lIO.FieldReadGetType(), 'S');
    EXPECT_FALSE(lIO.FieldReadBlockBegin());
    // Ending a block or a field that was never begun has to be harmless, because callers may reach
    // the End calls after a failed Begin.
    lIO.FieldReadBlockEnd();
    lIO.FieldReadEnd();
    int lCount = 3;
    // The pointer is dereferenced on purpose: a failed array read hands out a zero element and not
    // null, with the count set to 0.
    EXPECT_EQ(*lIO.FieldReadArrayI(lCount), 0);
    EXPECT_EQ(lCount, 0);
    // Opening it now reads it.
    ASSERT_TRUE(lIO.ProjectOpenMainSection());
    EXPECT_EQ(lIO.FieldReadI("One", 6), 1);
    EXPECT_TRUE(lStatus);
}

TEST(EkzIOReadTest, TheMainSectionReadsAgainAfterItWasClosed)
{
    Bytes lBytes = WriteFile([](EkzIO& pIO) { pIO.FieldWriteI("One", 1); });
    Reader lReader(lBytes);
    ASSERT_TRUE(lReader.mOpened);
    EXPECT_EQ(lReader.mIO.FieldReadI("One", 6), 1);
    EXPECT_TRUE(lReader.mIO.ProjectCloseSection());
    // The closed section leaves no fields behind, so the value 1 gives way to the default 6.
    EXPECT_EQ(lReader.mIO.FieldReadI("One", 6), 6);
    ASSERT_TRUE(lReader.mIO.ProjectOpenMainSection());
    // Opened afresh: the first occurrence again.
    EXPECT_EQ(lReader.mIO.FieldReadI("One", 6), 1);
}

TEST(EkzIOReadTest, TimesReadBackByTheirStoredKind)
{
    // Kept so that the last line of the test can put the process-wide definition back for the
    // tests that run afterwards.
    const int lDefault = EkzTCGetDefinition();
    const EkzLongLong kSecond = 141120000;
    for (int lVersion : {7500, 7600, 7700})
    {
        Bytes lBytes = WriteFile(
            [&](EkzIO& pIO)
            {
                pIO.FieldWriteT("Time", EkzTime(3 * kSecond));
                pIO.FieldWriteTS("Span", EkzTimeSpan(EkzTime(kSecond), EkzTime(2 * kSecond)));
                // A time stored as a double is taken as seconds: 2.0 reads back through FieldReadT
                // as 2 * 141120000 = 282240000 ticks.
                pIO.FieldWriteD("Seconds", 2.0);
                // Plain ticks, as a file of another time-code definition holds them.
                pIO.FieldWriteLL("Ticks", kSecond);
            },
            lVersion);
        Reader lReader(lBytes, lVersion);
        ASSERT_TRUE(lReader.mOpened);
        EkzIO& lIO = lReader.mIO;
        // A time written as a time gives the same ticks in each of the three versions, unlike the
        // plain integer further down, whose meaning depends on the version of the file.
        EXPECT_EQ(lIO.FieldReadT("Time").Get(), 3 * kSecond) << lVersion;
        const EkzTimeSpan lSpan = lIO.FieldReadTS("Span");
        EXPECT_EQ(lSpan.GetStart().Get(), kSecond);
        EXPECT_EQ(lSpan.GetStop().Get(), 2 * kSecond);
        EXPECT_EQ(lIO.FieldReadT("Seconds").Get(), 2 * kSecond);
        // With the process default, files other than 7600 hold the legacy unit.
        const EkzLongLong lTicks = lIO.FieldReadT("Ticks").Get();
        EXPECT_EQ(lTicks, lVersion == 7600 ? kSecond : EkzTCFromLegacy(kSecond));
    }
    EkzTCSetDefinition(lDefault);
}

TEST(EkzIOReadTest, ArraysReadBackRawAndCompressed)
{
    const int kCount = 5000;
    std::vector<double> lDoubles(kCount);
    std::vector<int> lInts(kCount);
    std::vector<float> lFloats(kCount);
    std::vector<long long> lLongs(kCount);
    std::vector<short> lShorts(kCount);
    std::vector<unsigned char> lBytesIn(kCount);
    // Chars stand in for the bools because std::vector<bool> packs its elements and offers no bool
    // array to point at.
    std::vector<char> lBoolBytes(kCount);
    for (int i = 0; i < kCount; ++i)
    {
        lDoubles[i] = i * 0.5;
        lInts[i] = i * 3 - 7;
        lFloats[i] = static_cast<float>(i) / 4;
        // Shifted past 32 bits, so cutting an element down to an int would lose it from i = 1 on.
        lLongs[i] = static_cast<long long>(i) << 33;
        // Runs from -2500 to 2499, which covers both signs.
        lShorts[i] = static_cast<short>(i - 2500);
        lBytesIn[i] = static_cast<unsigned char>(i);
        lBoolBytes[i] = (i % 3) == 0;
    }
    // The same checks run on both storage forms; a reader of the fields should see no difference
    // between them.
    for (bool lCompress : {false, true})
    {
        Bytes lFile = WriteFile(
            [&](EkzIO& pIO)
            {
                pIO.FieldWriteBegin("Arrays");
                pIO.FieldWriteArrayD(kCount, lDoubles.data());
                pIO.FieldWriteArrayI(kCount, lInts.data());
                pIO.FieldWriteArrayF(kCount, lFloats.data());
                pIO.FieldWriteArrayLL(kCount, lLongs.data());
                pIO.FieldWriteArrayShort(kCount, lShorts.data());
                pIO.FieldWriteArrayBytes(kCount, lBytesIn.data());
                pIO.FieldWriteArrayB(kCount, reinterpret_cast<const bool*>(lBoolBytes.data()));
                pIO.FieldWriteEnd();
            },
            7700, lCompress);
        Reader lReader(lFile);
        ASSERT_TRUE(lReader.mOpened);
        EkzIO& lIO = lReader.mIO;
        ASSERT_TRUE(lIO.FieldReadBegin("Arrays"));
        int lCount = 0;
        const double* lD = lIO.FieldReadArrayD(lCount);
        ASSERT_EQ(lCount, kCount) << lCompress;
        EXPECT_EQ(std::memcmp(lD, lDoubles.data(), sizeof(double) * kCount), 0);
        // The null pointer is there only for its type, which picks the int overload of
        // FieldReadArray.
        const int* lI = lIO.FieldReadArray(lCount, static_cast<const int*>(nullptr));
        ASSERT_EQ(lCount, kCount);
        EXPECT_EQ(std::memcmp(lI, lInts.data(), sizeof(int) * kCount), 0);
        const float* lF = lIO.FieldReadArrayF(lCount);
        ASSERT_EQ(lCount, kCount);
        EXPECT_EQ(lF[kCount - 1], lFloats[kCount - 1]);
        const long long* lL = lIO.FieldReadArrayLL(lCount);
        ASSERT_EQ(lCount, kCount);
        EXPECT_EQ(lL[kCount - 1], lLongs[kCount - 1]);
        const short* lS = lIO.FieldReadArrayShort(lCount);
        ASSERT_EQ(lCount, kCount);
        EXPECT_EQ(lS[0], -2500);
        const unsigned char* lC = lIO.FieldReadArrayBytes(lCount);
        ASSERT_EQ(lCount, kCount);
        // The bytes wrap at 256, so element 300 holds 44.
        EXPECT_EQ(lC[300], static_cast<unsigned char>(300));
        const bool* lB = lIO.FieldReadArrayB(lCount);
        ASSERT_EQ(lCount, kCount);
        // Multiples of three were written as true: 3 is one, 4 is not.
        EXPECT_TRUE(lB[3]);
        EXPECT_FALSE(lB[4]);
        // An array counts as a single value, however many elements it has, so seven reads use up
        // the field.
        EXPECT_EQ(lIO.FieldReadGetRemain(), 0);
    }
}

TEST(EkzIOReadTest, AnArrayOfAnotherTypeIsRefusedWithoutMovingOn)
{
    const float lFloats[3] = {1, 2, 3};
    Bytes lFile = WriteFile(
        [&](EkzIO& pIO)
        {
            pIO.FieldWriteBegin("Values");
            pIO.FieldWriteArrayF(3, lFloats);
            pIO.FieldWriteI(8);
            pIO.FieldWriteEnd();
            pIO.FieldWriteBegin("Empty");
            pIO.FieldWriteArrayD(0, nullptr);
            pIO.FieldWriteEnd();
        });
    Reader lReader(lFile);
    ASSERT_TRUE(lReader.mOpened);
    EkzIO& lIO = lReader.mIO;
    ASSERT_TRUE(lIO.FieldReadBegin("Values"));
    // Starts at 9 so that the 0 expected below has to come from the refused read.
    int lCount = 9;
    const double* lWrong = lIO.FieldReadArrayD(lCount);
    EXPECT_EQ(lCount, 0);
    ASSERT_NE(lWrong, nullptr);
    EXPECT_EQ(*lWrong, 0.0);
    // The refused read leaves the cursor on the float array, so the caller can look at the type
    // and read again with the matching call.
    EXPECT_EQ(lIO.FieldReadGetType(), 'f');
    const float* lRight = lIO.FieldReadArrayF(lCount);
    ASSERT_EQ(lCount, 3);
    EXPECT_EQ(lRight[2], 3.0f);
    // A scalar is no array either.
    EXPECT_EQ(*lIO.FieldReadArrayI(lCount), 0);
    EXPECT_EQ(lCount, 0);
    // Asking for the scalar as an array did not consume it either.
    EXPECT_EQ(lIO.FieldReadI(), 8);
    lIO.FieldReadEnd();
    // An empty array reads as none, with the zero element.
    ASSERT_TRUE(lIO.FieldReadBegin("Empty"));
    EXPECT_EQ(*lIO.FieldReadArrayD(lCount), 0.0);
    EXPECT_EQ(lCount, 0);
}

TEST(EkzIOReadTest, BlocksAreEnteredAndLeftLevelByLevel)
{
    Bytes lFile = WriteFile(
        [](EkzIO& pIO)
        {
            // The third argument ends up as a "Type" field inside the object's block, where it is
            // read back below. The second object is begun without it and has no such field.
            pIO.FieldWriteObjectBegin("Model", "Model::First", "Mesh");
            pIO.FieldWriteI("Version", 1);
            pIO.FieldWriteBegin("Inner");
            pIO.FieldWriteI(5);
            pIO.FieldWriteBlockBegin();
            pIO.FieldWriteD("Deep", 0.25);
            pIO.FieldWriteBlockEnd();
            pIO.FieldWriteEnd();
            pIO.FieldWriteObjectEnd();
            pIO.FieldWriteObjectBegin("Model", "Model::Second");
            pIO.FieldWriteI("Version", 2);
            pIO.FieldWriteObjectEnd();
            pIO.FieldWriteI("Plain", 3);
        });
    Reader lReader(lFile);
    ASSERT_TRUE(lReader.mOpened);
    EkzIO& lIO = lReader.mIO;
    // The level is remembered by address, so later comparisons show whether entering and leaving
    // blocks really leads back to this same level.
    EkzIOFieldList* lTop = lIO.GetCurrentReadLevel();

    ASSERT_TRUE(lIO.FieldReadBegin("Plain"));
    EXPECT_FALSE(lIO.FieldReadIsBlock());
    // Failing to enter a block must not change the level, or a caller that skips FieldReadBlockEnd
    // after the failure would be left on the wrong one.
    EXPECT_FALSE(lIO.FieldReadBlockBegin());
    EXPECT_EQ(lIO.GetCurrentReadLevel(), lTop);
    lIO.FieldReadEnd();

    ASSERT_TRUE(lIO.FieldReadBegin("Model"));
    EXPECT_STREQ(lIO.FieldReadS(), "Model::First");
    ASSERT_TRUE(lIO.FieldReadIsBlock());
    ASSERT_TRUE(lIO.FieldReadBlockBegin());
    EXPECT_STREQ(lIO.FieldReadS("Type"), "Mesh");
    EXPECT_EQ(lIO.FieldReadI("Version", 0), 1);
    // A name is looked up in the current level alone: Plain belongs to the parent and is not found
    // from inside the block.
    EXPECT_EQ(lIO.FieldReadI("Plain", -1), -1);
    ASSERT_TRUE(lIO.FieldReadBegin("Inner"));
    // An occurrence can hold values and a block together; the values are read before the block is
    // entered.
    EXPECT_EQ(lIO.FieldReadI(), 5);
    ASSERT_TRUE(lIO.FieldReadBlockBegin());
    EXPECT_EQ(lIO.FieldReadD("Deep", 0), 0.25);
    // The End calls undo the Begin calls in reverse: the inner block and field first, then the
    // outer block and field.
    lIO.FieldReadBlockEnd();
    lIO.FieldReadEnd();
    lIO.FieldReadBlockEnd();
    lIO.FieldReadEnd();
    EXPECT_EQ(lIO.GetCurrentReadLevel(), lTop);

    // The sibling's block replaces the first one.
    ASSERT_TRUE(lIO.FieldReadBegin("Model"));
    EXPECT_STREQ(lIO.FieldReadS(), "Model::Second");
    ASSERT_TRUE(lIO.FieldReadBlockBegin());
    EXPECT_EQ(lIO.FieldReadI("Version", 0), 2);
    // The default comes back because this block has no Type. "Mesh" here would mean that fields of
    // the first Model's block were still in view.
    EXPECT_STREQ(lIO.FieldReadS("Type", "none"), "none");
    lIO.FieldReadBlockEnd();
    lIO.FieldReadEnd();
    // Leaving the top level does nothing.
    lIO.FieldReadBlockEnd();
    EXPECT_EQ(lIO.GetCurrentReadLevel(), lTop);
    // Plain was visited at the start: only a reset reads it again.
    EXPECT_EQ(lIO.FieldReadI("Plain", 0), 0);
    lIO.FieldReadResetPosition();
    EXPECT_EQ(lIO.FieldReadI("Plain", 0), 3);
    EXPECT_TRUE(lReader.mStatus);
}

TEST(EkzIOReadTest, ACorruptBlockIsReportedAndTheParentStaysCurrent)
{
    Bytes lFile = WriteFile(
        [](EkzIO& pIO)
        {
            pIO.FieldWriteObjectBegin("Model", "Model::Cube");
            pIO.FieldWriteI("Version", 1);
            pIO.FieldWriteObjectEnd();
            pIO.FieldWriteI("After", 4);
        });
    // The envelope records take indexes 0 to 3, so index 4 is Model. Its block starts with
    // Version, whose first value byte is the type letter overwritten below.
    const EkzInt64 lValue = FirstValueInBlock(lFile, kEnvelopeRecords);
    ASSERT_GT(lValue, 0);
    // Makes sure the right byte was found before it is changed; otherwise the test could damage
    // something else and pass for the wrong reason.
    ASSERT_EQ(lFile[static_cast<size_t>(lValue)], 'I');
    lFile[static_cast<size_t>(lValue)] = 'X';
    Reader lReader(lFile);
    // Opening still succeeds with the damaged byte inside: the error shows up only when the Model
    // block is entered.
    ASSERT_TRUE(lReader.mOpened) << lReader.mStatus.GetErrorString();
    EkzIO& lIO = lReader.mIO;
    EkzIOFieldList* lTop = lIO.GetCurrentReadLevel();
    ASSERT_TRUE(lIO.FieldReadBegin("Model"));
    EXPECT_FALSE(lIO.FieldReadBlockBegin());
    EXPECT_EQ(lReader.mStatus.GetCode(), EkzStatus::eInvalidFile);
    // A find result of 0 means that the message begins with this text; what follows the quote is
    // left open.
    EXPECT_EQ(std::string(lReader.mStatus.GetErrorString()).find("File is corrupted: '"), 0u);
    EXPECT_EQ(lIO.GetCurrentReadLevel(), lTop);
    lIO.FieldReadEnd();
    // Reading goes on: the caller decides what the status means.
    EXPECT_EQ(lIO.FieldReadI("After", 0), 4);
}

namespace
{
// Appends the low pWidth bytes of pValue, highest first. 7700 in four bytes becomes 00 00 1E 14.
// It works by shifting, so the result does not depend on the byte order of the machine.
void AppendBE(Bytes& pOut, unsigned long long pValue, int pWidth)
{
    for (int i = pWidth - 1; i >= 0; --i)
        pOut.push_back(static_cast<unsigned char>(pValue >> (8 * i)));
}

// Appends a record without a block. Its header is three 8-byte numbers and a name length byte, 25
// bytes in all, and the first number is the absolute offset where the record ends. Records must
// therefore be appended in file order onto the complete bytes before them: "Version" starts at 27
// with 5 value bytes and ends at 27 + 25 + 7 + 5 = 64.
void AppendRecordBE(Bytes& pOut, const std::string& pName, unsigned long long pCount, const Bytes& pValues)
{
    const unsigned long long lNext = pOut.size() + 25 + pName.size() + pValues.size();
    AppendBE(pOut, lNext, 8);
    AppendBE(pOut, pCount, 8);
    AppendBE(pOut, pValues.size(), 8);
    pOut.push_back(static_cast<unsigned char>(pName.size()));
    pOut.insert(pOut.end(), pName.begin(), pName.end());
    pOut.insert(pOut.end(), pValues.begin(), pValues.end());
}
} // namespace

TEST(EkzIOReadTest, AFileDeclaringBigEndianReadsEveryNumberReversed)
{
    const char kMagic[] = "Morvela EKZ Binary  ";
    // Takes exactly the 20 characters and leaves out the terminating zero of the literal.
    Bytes lFile(kMagic, kMagic + 20);
    lFile.push_back(0x00);
    lFile.push_back(0x1A);
    lFile.push_back(0x01);
    AppendBE(lFile, 7700, 4);

    Bytes lInt{'I'};
    // The 32-bit two's complement pattern of -7.
    AppendBE(lInt, 0xFFFFFFF9ull, 4);
    AppendRecordBE(lFile, "Version", 1, lInt);

    const double lDoubles[3] = {0.5, -2.0, 1e10};
    // An array value is its type letter, the element count, four zero bytes here, the data size in
    // bytes (3 * 8 = 24) and then the elements. Numbers and elements alike are reversed, so the
    // reader has to swap both.
    Bytes lArray{'d'};
    AppendBE(lArray, 3, 4);
    lArray.push_back(0);
    lArray.insert(lArray.end(), 3, 0);
    AppendBE(lArray, 24, 4);
    for (double lValue : lDoubles)
    {
        unsigned long long lBits = 0;
        // Copies the bit pattern of the double into an integer, which AppendBE can then split by
        // shifting.
        std::memcpy(&lBits, &lValue, 8);
        AppendBE(lArray, lBits, 8);
    }
    Bytes lTime{'L'};
    AppendBE(lTime, 141120000ull, 8);
    Bytes lBoth = lArray;
    lBoth.insert(lBoth.end(), lTime.begin(), lTime.end());
    // The count is 2 because the array is one value and the time is the other, in 37 + 9 = 46
    // bytes.
    AppendRecordBE(lFile, "Values", 2, lBoth);
    // A header's worth of zeros, 25 bytes, follows the last record and closes the level.
    lFile.insert(lFile.end(), 25, 0);

    const int lDefault = EkzTCGetDefinition();
    // Set before the file is opened. Under definition 0 the stored tick count comes back as it is,
    // 141120000, with no conversion from the legacy unit to hide a byte-order mistake.
    EkzTCSetDefinition(0);
    {
        Reader lReader(lFile);
        ASSERT_TRUE(lReader.mOpened) << lReader.mStatus.GetErrorString();
        EkzIO& lIO = lReader.mIO;
        EXPECT_EQ(lIO.FieldReadI("Version", 0), -7);
        ASSERT_TRUE(lIO.FieldReadBegin("Values"));
        int lCount = 0;
        const double* lRead = lIO.FieldReadArrayD(lCount);
        ASSERT_EQ(lCount, 3);
        EXPECT_EQ(lRead[0], 0.5);
        EXPECT_EQ(lRead[1], -2.0);
        EXPECT_EQ(lRead[2], 1e10);
        EXPECT_EQ(lIO.FieldReadT().Get(), 141120000);
    }
    EkzTCSetDefinition(lDefault);
}

// Value areas past the reader's own-block size take another path than small ones: aligned in
// place when an array comes first, copied otherwise; bools are always normalised into a copy.
TEST(EkzIOReadTest, BigArraysReadBackWhole)
{
    // The whole-block part of the division plus 1001 doubles puts the data at least 8000 bytes
    // over kOwnBlockSize, whatever that size is.
    const int kCount = static_cast<int>(EkzIORecordReader::kOwnBlockSize / sizeof(double)) + 1001;
    std::vector<double> lDoubles(kCount);
    // Eight bools for each double, one byte each, so this array is as large in bytes as the double
    // array and passes the same limit.
    std::vector<char> lBoolBytes(kCount * 8);
    for (int i = 0; i < kCount; ++i)
        lDoubles[i] = i * 0.25 - 3.0;
    for (size_t i = 0; i < lBoolBytes.size(); ++i)
        lBoolBytes[i] = (i % 5) == 0;
    Bytes lFile = WriteFile(
        [&](EkzIO& pIO)
        {
            pIO.FieldWriteBegin("First");
            pIO.FieldWriteArrayD(kCount, lDoubles.data());
            pIO.FieldWriteI(7);
            pIO.FieldWriteEnd();
            pIO.FieldWriteBegin("After");
            // The int in front takes 5 bytes, a type letter and four bytes, and so moves the
            // array's elements from offset 13 to offset 18 of the value area.
            pIO.FieldWriteI(9);
            pIO.FieldWriteArrayD(kCount, lDoubles.data());
            pIO.FieldWriteEnd();
            pIO.FieldWriteBegin("Bools");
            pIO.FieldWriteArrayB(static_cast<int>(lBoolBytes.size()),
                                 reinterpret_cast<const bool*>(lBoolBytes.data()));
            pIO.FieldWriteEnd();
            pIO.FieldWriteI("Small", 5);
        });
    Reader lReader(lFile);
    ASSERT_TRUE(lReader.mOpened) << lReader.mStatus.GetErrorString();
    EkzIO& lIO = lReader.mIO;
    {
        int lCount = 0;
        ASSERT_TRUE(lIO.FieldReadBegin("First"));
        const double* lFirst = lIO.FieldReadArrayD(lCount);
        ASSERT_EQ(lCount, kCount);
        EXPECT_EQ(std::memcmp(lFirst, lDoubles.data(), sizeof(double) * kCount), 0);
        // Reading the int behind the array shows that the cursor moved past the whole of the big
        // data.
        EXPECT_EQ(lIO.FieldReadI(), 7);
        lIO.FieldReadEnd();
        ASSERT_TRUE(lIO.FieldReadBegin("After"));
        EXPECT_EQ(lIO.FieldReadI(), 9);
        const double* lAfter = lIO.FieldReadArrayD(lCount);
        ASSERT_EQ(lCount, kCount);
        EXPECT_EQ(std::memcmp(lAfter, lDoubles.data(), sizeof(double) * kCount), 0);
        lIO.FieldReadEnd();
        ASSERT_TRUE(lIO.FieldReadBegin("Bools"));
        const bool* lBools = lIO.FieldReadArrayB(lCount);
        ASSERT_EQ(lCount, static_cast<int>(lBoolBytes.size()));
        // Multiples of five were written as true, so these indexes cover both values near the
        // start as well as the very last element.
        for (int i : {0, 1, 5, lCount - 1})
            EXPECT_EQ(lBools[i], lBoolBytes[i] != 0) << i;
        lIO.FieldReadEnd();
        EXPECT_EQ(lIO.FieldReadI("Small", 0), 5);
    }
}

TEST(EkzIOReadTest, AFileCutInsideABigArrayFailsCleanly)
{
    // About twice kOwnBlockSize in bytes, so even the half-length cut leaves a large part of the
    // array in place.
    const int kCount = static_cast<int>(EkzIORecordReader::kOwnBlockSize / sizeof(double)) * 2;
    std::vector<double> lDoubles(kCount, 1.5);
    Bytes lFile = WriteFile(
        [&](EkzIO& pIO)
        {
            pIO.FieldWriteBegin("Big");
            pIO.FieldWriteArrayD(kCount, lDoubles.data());
            pIO.FieldWriteEnd();
        });
    // Guarantees that the largest cut, the size of the elements alone, really shortens the file.
    // The header and the records before the array push its end beyond that point.
    ASSERT_GT(lFile.size(), static_cast<size_t>(kCount) * sizeof(double));
    // The array fills nearly all of the file: every cut below lands inside it.
    for (size_t lCut : {lFile.size() / 2, lFile.size() * 3 / 4, static_cast<size_t>(kCount) * sizeof(double)})
    {
        Bytes lShort(lFile.begin(), lFile.begin() + static_cast<std::ptrdiff_t>(lCut));
        Reader lReader(lShort);
        int lCount = 0;
        // The damage may be noticed at the open, when the field is looked up or at the array read.
        // The test accepts any of these, as long as no elements are reported.
        if (lReader.mOpened && lReader.mIO.FieldReadBegin("Big"))
            lReader.mIO.FieldReadArrayD(lCount);
        EXPECT_EQ(lCount, 0) << lCut;
    }
}

TEST(EkzIOReadTest, AnOccurrencePeekedByIndexStaysUnreadAndTheReadingWhereItWas)
{
    Bytes lBytes = WriteFile(
        [](EkzIO& pIO)
        {
            pIO.FieldWriteBegin("Link");
            pIO.FieldWriteS("OO");
            pIO.FieldWriteLL(7);
            pIO.FieldWriteLL(8);
            pIO.FieldWriteEnd();
            // In capitals, yet the same field: this becomes occurrence 1 of Link.
            pIO.FieldWriteI("LINK", 5);
        });
    Reader lReader(lBytes);
    ASSERT_TRUE(lReader.mOpened);
    EkzIO& lIO = lReader.mIO;
    const int lField = lIO.FieldGetIndex("link");
    EXPECT_STREQ(lIO.FieldGetName(lField), "Link");
    EXPECT_EQ(lIO.FieldGetIndex("Absent"), -1);
    // A null name is answered like an unknown one.
    EXPECT_EQ(lIO.FieldGetIndex(nullptr), -1);
    // The reading stands after the first value of the first occurrence throughout.
    ASSERT_TRUE(lIO.FieldReadBegin("Link"));
    EXPECT_STREQ(lIO.FieldReadS(), "OO");
    // One peek and its expected result; mCount is the number of values asked for, counted from the
    // occurrence's first.
    struct Case
    {
        int mField;
        int mInstance;
        int mCount;
        // The bytes handed out, from the first value's type on; 0 for a refused peek.
        size_t mSize;
        char mType;
    };
    // The sizes add up the stored values: a text is a type letter, a 4-byte length and its
    // characters, 1 + 4 + 2 = 7 for "OO"; a 64-bit integer takes 1 + 8 = 9, so all three values
    // make 25; the int takes 5.
    const Case lCases[] = {
        {lField, 0, 1, 1 + 4 + 2, 'S'},
        {lField, 0, 3, 1 + 4 + 2 + 2 * 9, 'S'},
        {lField, 1, 1, 1 + 4, 'I'},
        // More values than the occurrence has, none, an occurrence or a field that is not there.
        {lField, 0, 4, 0, 0},
        {lField, 1, 2, 0, 0},
        {lField, 0, 0, 0, 0},
        {lField, 2, 1, 0, 0},
        {lField, -1, 1, 0, 0},
        {-1, 0, 1, 0, 0},
        {lIO.FieldGetCount(), 0, 1, 0, 0},
    };
    for (const Case& lCase : lCases)
    {
        const EkzUInt8* lPeeked = nullptr;
        size_t lSize = 0;
        // Starts as true so that the false expected below must have been set by the call, for
        // refused peeks too.
        bool lSwap = true;
        const bool lFound =
            lIO.FieldPeekInstanceBytes(lCase.mField, lCase.mInstance, lCase.mCount, lPeeked, lSize, lSwap);
        EXPECT_EQ(lFound, lCase.mSize != 0) << lCase.mField << " " << lCase.mInstance << " " << lCase.mCount;
        EXPECT_FALSE(lSwap);
        if (lFound && lCase.mSize != 0)
        {
            EXPECT_EQ(lSize, lCase.mSize) << lCase.mInstance << " " << lCase.mCount;
            EXPECT_EQ(static_cast<char>(lPeeked[0]), lCase.mType);
        }
    }
    // The cursor still stands behind "OO" after ten peeks, some of them into this very occurrence.
    EXPECT_EQ(lIO.FieldReadLL(), 7);
    EXPECT_EQ(lIO.FieldReadLL(), 8);
    lIO.FieldReadEnd();
    // Occurrence 1 was peeked at but not visited, so beginning by name still arrives at it.
    ASSERT_TRUE(lIO.FieldReadBegin("Link"));
    EXPECT_EQ(lIO.FieldReadI(), 5);
}
