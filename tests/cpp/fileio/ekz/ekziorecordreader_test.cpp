/*
 * Tests the reading of nested, length-prefixed binary records by writing small files with the
 * library's own writer, parsing them back and comparing every field. Writer callbacks go through
 * WriteRecordFile into a byte string, which is then served from disk, from memory or from a
 * caller's stream to an EkzIORecordReader; an EkzIOValueCursor steps through the values of each
 * record. ParseOutcome turns a parse into one string, so that two ways of reading the same bytes
 * can be compared at once. Damage is made by overwriting bytes at fixed offsets or by a seeded
 * sequence, so a failure repeats from run to run. Memory blocks are released only after the stream
 * over them is closed.
 */
#include "ekzsdk/fileio/ekz/ekziorecordreader.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/internal/ekzioimpl.h"

#include "core/base/scratchfolder.h"
#include "core/liveblocks.h"
#include "core/memorystream.h"
#include "fileio/ekz/recordfiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Most tests run once per form. Several of them tell the forms apart with lForm == 0, so
// eBinaryNormal has to be 0 for the labels and the header sizes of 13 and 25 bytes to fit the
// right form.
const int kForms[] = {EkzIOInternalImpl::eBinaryNormal, EkzIOInternalImpl::eBinaryLarge};

// The elements are picked so that a lost byte, sign or byte order shows: 300 is 0x012C and needs
// both bytes of a short, 70000 does not fit 16 bits, and 0x0102030405060708 has eight different
// bytes, so any mix-up of their order changes it.
const EkzInt16 kShorts[] = {-2, 300};
const EkzInt32 kInts[] = {1, -1, 70000};
const EkzInt64 kLongs[] = {-5, 0x0102030405060708ll};
const float kFloats[] = {1.5f, -0.25f};
const double kDoubles[] = {3.125, -1e300};

// One field of every value type, then a block of two fields, then a last field.
void WriteEveryType(EkzIOInternalImpl& pImpl)
{
    // CheckEveryType knows this layout by heart: the order of the fields, the number of values in
    // each and the nesting. A change here needs the same change there. The last field is left open
    // on purpose, since whoever calls this function ends the level, as the patched-file test does
    // with BinaryCloseFieldList.
    pImpl.FieldWriteBegin("Scalars");
    pImpl.WriteValueChar('q');
    // 0xFE reads as 254 without a sign and as -2 with one; the check asks for both readings of
    // this one byte.
    pImpl.WriteValueByte(0xFE);
    pImpl.WriteValueShort(static_cast<EkzUInt16>(-2));
    pImpl.WriteValueInt(static_cast<EkzUInt32>(-7));
    pImpl.WriteValueLongLong(0x8000000000000001ull);
    pImpl.WriteValueFloat(2.5f);
    pImpl.WriteValueDouble(-0.125);
    pImpl.FieldWriteBegin("Texts");
    pImpl.WriteValueString("Model::Cube");
    pImpl.WriteValueString("plain");
    pImpl.WriteValueString("");
    // The length is passed on its own because the bytes begin with a zero, where a length taken
    // from the text would be 0.
    pImpl.WriteValueRaw("\x00\x01\x02", 3);
    pImpl.FieldWriteBegin("Arrays");
    const EkzUInt8 lBools[] = {1, 0, 1};
    pImpl.WriteValueArray('b', lBools, 3);
    pImpl.WriteValueArray('c', "xyz", 3);
    pImpl.WriteValueArray('h', kShorts, 2);
    pImpl.WriteValueArray('i', kInts, 3);
    pImpl.WriteValueArray('l', kLongs, 2);
    pImpl.WriteValueArray('f', kFloats, 2);
    pImpl.WriteValueArray('d', kDoubles, 2);
    // An empty array passes no data pointer at all. It must still leave a value in the record,
    // with count 0 and size 0, which is why eight values are expected for seven arrays with data.
    pImpl.WriteValueArray('i', nullptr, 0);
    pImpl.FieldWriteBegin("Parent");
    pImpl.WriteValueInt(1);
    // The block belongs to the field opened last, "Parent", and must follow that field's values:
    // the reader finds it where the value area ends. BinaryBlockEnd also closes the still open
    // "Leaf", and "Tail" then continues the outer level.
    pImpl.BinaryBlockBegin();
    pImpl.FieldWriteBegin("Child");
    pImpl.WriteValueString("inner");
    pImpl.FieldWriteBegin("Leaf");
    pImpl.BinaryBlockEnd();
    pImpl.FieldWriteBegin("Tail");
}

// Decodes the whole value area of one record. The index must be that of a parsed record, as the
// header is used without a null check. A record with no values hands the cursor a null pointer
// with size 0, which has to count as already at the end.
std::vector<EkzIOValue> ValuesOf(const EkzIORecordReader& pReader, int pIndex, bool pSwap)
{
    std::vector<EkzIOValue> lValues;
    const EkzIORecordHeader* lRecord = pReader.GetRecord(pIndex);
    EkzIOValueCursor lCursor(pReader.GetValues(pIndex), static_cast<EkzUInt64>(lRecord->mValueSize), pSwap);
    EkzIOValue lValue;
    // Next returns false both at the end and at a malformed value, so the AtEnd check below is
    // what tells the two apart. ParseLevel has accepted the area by then, so a cursor that stops
    // early means that parser and cursor disagree.
    while (lCursor.Next(lValue))
        lValues.push_back(lValue);
    EXPECT_TRUE(lCursor.AtEnd());
    return lValues;
}

// T must have the width of the stored elements, since the room offered is mCount times sizeof(T).
// The vector is sized by the count found in the file, so this is for files known to be sound; the
// damaged arrays further down are copied into a fixed buffer instead.
template <typename T> std::vector<T> ElementsOf(const EkzIOValue& pValue, bool pSwap)
{
    std::vector<T> lElements(pValue.mCount);
    EXPECT_TRUE(
        EkzIOValueCursor::CopyArrayElements(pValue, lElements.data(), lElements.size() * sizeof(T), pSwap));
    return lElements;
}

// Checks what WriteEveryType wrote, as read back through the stream.
void CheckEveryType(EkzChainedFile& pStream, int pForm, bool pSwap, const std::string& pLabel,
                    EkzInt64 pLevelBufferLimit = EkzIORecordReader::kLevelBufferLimit)
{
    // The ASSERT lines below leave only this function and not the test that called it, so the
    // callers go on to the next kind of stream. The trace label tells which stream and form a
    // failure belongs to.
    SCOPED_TRACE(pLabel);
    EkzIORecordReader lReader(&pStream, pForm, pSwap);
    lReader.SetLevelBufferLimit(pLevelBufferLimit);
    ASSERT_TRUE(lReader.ParseLevel(kRecordStart, pStream.GetSize())) << lReader.GetErrorMessage();
    // Only the records of the parsed level count. "Child" and "Leaf" lie in the block of "Parent"
    // and are skipped by its next position, hence five and not seven.
    ASSERT_EQ(lReader.GetRecordCount(), 5);
    const char* lNames[] = {"Scalars", "Texts", "Arrays", "Parent", "Tail"};
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(lReader.GetRecord(i)->mName, lNames[i]);
    EXPECT_EQ(lReader.FindRecord("Parent"), 3);
    EXPECT_EQ(lReader.FindRecord("parent"), -1);
    // The last record's next position is the level's null record.
    EXPECT_EQ(lReader.GetRecord(4)->mNextField, lReader.GetNullRecordPosition());
    // The null record is a bare header with an empty name, 13 or 25 bytes by form, and the file
    // ends right behind it.
    EXPECT_EQ(lReader.GetNullRecordPosition() + lReader.GetHeaderSize(), pStream.GetSize());

    const std::vector<EkzIOValue> lScalars = ValuesOf(lReader, 0, pSwap);
    ASSERT_EQ(lScalars.size(), 7u);
    EXPECT_EQ(lScalars[0].mType, 'C');
    EXPECT_EQ(lScalars[0].AsInt64(), 'q');
    EXPECT_EQ(lScalars[1].AsUInt64(), 0xFEu);
    EXPECT_EQ(lScalars[1].AsInt64(), -2);
    EXPECT_EQ(lScalars[2].AsInt64(), -2);
    EXPECT_EQ(lScalars[3].AsInt64(), -7);
    EXPECT_EQ(lScalars[4].AsUInt64(), 0x8000000000000001ull);
    EXPECT_EQ(lScalars[5].AsFloat(), 2.5f);
    EXPECT_EQ(lScalars[6].AsDouble(), -0.125);

    const std::vector<EkzIOValue> lTexts = ValuesOf(lReader, 1, pSwap);
    ASSERT_EQ(lTexts.size(), 4u);
    // Texts are compared after DecodeString and not from their raw bytes, so these lines check
    // what a caller gets back and say nothing about how the writer stores a text such as
    // "Model::Cube".
    EXPECT_STREQ(EkzIOValueCursor::DecodeString(lTexts[0]).Buffer(), "Model::Cube");
    EXPECT_STREQ(EkzIOValueCursor::DecodeString(lTexts[1]).Buffer(), "plain");
    EXPECT_STREQ(EkzIOValueCursor::DecodeString(lTexts[2]).Buffer(), "");
    EXPECT_EQ(lTexts[3].mType, 'R');
    // Built from pointer and size, because the first raw byte is zero and a plain C string would
    // end there.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(lTexts[3].mData), lTexts[3].mSize),
              std::string("\x00\x01\x02", 3));

    const std::vector<EkzIOValue> lArrays = ValuesOf(lReader, 2, pSwap);
    ASSERT_EQ(lArrays.size(), 8u);
    EXPECT_EQ(ElementsOf<EkzUInt8>(lArrays[0], pSwap), (std::vector<EkzUInt8>{1, 0, 1}));
    EXPECT_EQ(ElementsOf<char>(lArrays[1], pSwap), (std::vector<char>{'x', 'y', 'z'}));
    EXPECT_EQ(ElementsOf<EkzInt16>(lArrays[2], pSwap), (std::vector<EkzInt16>(kShorts, kShorts + 2)));
    EXPECT_EQ(ElementsOf<EkzInt32>(lArrays[3], pSwap), (std::vector<EkzInt32>(kInts, kInts + 3)));
    EXPECT_EQ(ElementsOf<EkzInt64>(lArrays[4], pSwap), (std::vector<EkzInt64>(kLongs, kLongs + 2)));
    EXPECT_EQ(ElementsOf<float>(lArrays[5], pSwap), (std::vector<float>(kFloats, kFloats + 2)));
    EXPECT_EQ(ElementsOf<double>(lArrays[6], pSwap), (std::vector<double>(kDoubles, kDoubles + 2)));
    EXPECT_EQ(lArrays[7].mCount, 0u);
    EXPECT_EQ(lArrays[7].mSize, 0u);

    // The block of "Parent" starts where its value ends.
    const EkzIORecordHeader* lParent = lReader.GetRecord(3);
    ASSERT_TRUE(lParent->HasBlock());
    // The value area of "Parent" holds one integer: a type byte and four bytes of data, so 5 bytes
    // in both forms.
    EXPECT_EQ(lParent->mBlockPosition, lParent->mValuePosition + 5);
    EXPECT_FALSE(lReader.GetRecord(4)->HasBlock());
    EXPECT_EQ(lReader.GetValues(4), nullptr);
    // A second reader is needed because a reader holds one level at a time. lParent points into
    // the level of lReader and is used again at the end, so parsing the block with lReader itself
    // would pull that header away.
    EkzIORecordReader lBlock(&pStream, pForm, pSwap);
    ASSERT_TRUE(lBlock.ParseLevel(lParent->mBlockPosition, pStream.GetSize()));
    ASSERT_EQ(lBlock.GetRecordCount(), 2);
    EXPECT_STREQ(lBlock.GetRecord(0)->mName, "Child");
    EXPECT_STREQ(lBlock.GetRecord(1)->mName, "Leaf");
    EXPECT_STREQ(EkzIOValueCursor::DecodeString(ValuesOf(lBlock, 0, pSwap)[0]).Buffer(), "inner");
    // The block has a null record of its own, and the parent's next position lies directly behind
    // it. This ties the two levels together without a gap.
    EXPECT_EQ(lBlock.GetNullRecordPosition() + lBlock.GetHeaderSize(), lParent->mNextField);
}

// Copies the bytes into a block of exactly their size. The caller owns it: close the stream opened
// over it first, then give it to EkzFree.
void* BlockOf(const std::string& pBytes)
{
    void* lBlock = EkzMalloc(pBytes.size());
    std::memcpy(lBlock, pBytes.data(), pBytes.size());
    return lBlock;
}

// The file with one to pMaxFlips bytes after the file header overwritten, and now and then cut
// short there, as the seeded sequence pSeed goes on.
std::string Damaged(const std::string& pValid, unsigned int& pSeed, unsigned int pMaxFlips)
{
    // A linear congruential step on the caller's seed. The unsigned product wraps, which is well
    // defined, and the low eight bits are dropped because they repeat after short periods. The
    // seed is changed in place, so each call goes on where the last one stopped and a whole run
    // depends only on its first value.
    const auto lNext = [&pSeed]()
    {
        pSeed = pSeed * 1103515245u + 12345u;
        return (pSeed >> 8) & 0xFFFFFFu;
    };
    std::string lBytes = pValid;
    // Gives 1 to pMaxFlips writes. Two of them may hit the same byte, or write the value already
    // there, so the result can now and then equal the sound file; tests must not expect that each
    // round is refused.
    const int lFlips = 1 + static_cast<int>(lNext() % pMaxFlips);
    for (int i = 0; i < lFlips; ++i)
        lBytes[kRecordStart + lNext() % (lBytes.size() - kRecordStart)] = static_cast<char>(lNext() & 0xFF);
    // On average one file in five is also cut. The new length is at least kRecordStart and below
    // the old one, so the file header stays whole and the result is never empty.
    if (lNext() % 5 == 0)
        lBytes.resize(kRecordStart + lNext() % (lBytes.size() - kRecordStart));
    return lBytes;
}
} // namespace

TEST(EkzIORecordReaderTest, RecordsOfEveryTypeReadBackThroughEachKindOfStream)
{
    ScratchFolder lScratch;
    for (const int lForm : kForms)
    {
        const std::string lBytes = WriteRecordFile(lForm, WriteEveryType);
        const std::string lLabel = lForm == 0 ? "32-bit" : "64-bit";
        const std::string lPath = lScratch.Write("every" + lLabel + ".bin", lBytes);
        {
            EkzChainedFile lFile(0, nullptr, 0, false);
            ASSERT_TRUE(lFile.Open(lPath.c_str(), EkzFile::eReadOnly, true, 8));
            CheckEveryType(lFile, lForm, false, lLabel + " buffered file");
            // The same object is opened again, now with a buffer size of 0, so that reads go
            // without the file's own buffer. The records have to come out alike either way.
            ASSERT_TRUE(lFile.Open(lPath.c_str(), EkzFile::eReadOnly, true, 0));
            CheckEveryType(lFile, lForm, false, lLabel + " plain file");
        }
        {
            // The block outlives neither use nor scope by itself: lMemory is closed by hand before
            // EkzFree, since its destructor runs only at the closing brace, when the bytes are
            // already gone.
            void* lBlock = BlockOf(lBytes);
            EkzChainedFile lMemory(0, nullptr, 0, false);
            ASSERT_TRUE(lMemory.Open(lBlock, lBytes.size()));
            CheckEveryType(lMemory, lForm, false, lLabel + " memory block");
            // Levels above the limit keep one block per record.
            CheckEveryType(lMemory, lForm, false, lLabel + " memory block, record blocks", 0);
            lMemory.Close();
            EkzFree(lBlock);
        }
        {
            MemoryStream lStream;
            lStream.mBytes = lBytes;
            EkzChainedFile lStreamed(0, nullptr, 0, false);
            ASSERT_TRUE(lStreamed.Open(&lStream, nullptr, "rb"));
            CheckEveryType(lStreamed, lForm, false, lLabel + " caller's stream");
        }
        {
            // lOwn is declared before lTop, which reads through it. Locals are destroyed in
            // reverse order, so the file is still there when the layered stream goes; swapping the
            // declarations would turn that around.
            EkzFile lOwn;
            ASSERT_TRUE(lOwn.Open(lPath.c_str(), EkzFile::eReadOnly, true));
            EkzChainedFile* lBase = EkzNew<EkzChainedFile>(0, nullptr, 0, false);
            EkzChainedFile lTop(0, lBase, 0, true);
            ASSERT_TRUE(lTop.Open(&lOwn));
            CheckEveryType(lTop, lForm, false, lLabel + " adopted file under a layer");
        }
    }
}

TEST(EkzIORecordReaderTest, HeadersPatchedThroughABufferedFileGiveTheSameBytes)
{
    // A payload larger than the 1 KiB buffer sends the patches of outer headers to the disk.
    const std::vector<double> lBig(700, 0.75);
    const auto lWrite = [&](EkzIOInternalImpl& pImpl)
    {
        WriteEveryType(pImpl);
        pImpl.FieldWriteBegin("Big");
        pImpl.BinaryBlockBegin();
        pImpl.FieldWriteBegin("Points");
        pImpl.WriteValueArray('d', lBig.data(), static_cast<EkzUInt32>(lBig.size()));
        pImpl.BinaryBlockEnd();
        pImpl.FieldWriteBegin("After");
    };
    ScratchFolder lScratch;
    for (const int lForm : kForms)
    {
        for (const unsigned int lCache : {0u, 1u, 8u})
        {
            const std::string lPath = lScratch / "patched.bin";
            EkzStatus lStatus;
            EkzChainedFile lFile(0, nullptr, 0, false);
            ASSERT_TRUE(lFile.Open(lPath.c_str(), EkzFile::eCreateReadWrite, true, lCache));
            // The records must begin at kRecordStart, because the positions stored in them count
            // from the start of the file. The comparison at the end covers these bytes too, so it
            // holds only if WriteRecordFile fills the header the same way.
            lFile.Write(std::string(kRecordStart, 'H').data(), kRecordStart);
            EkzIOInternalImpl* lImpl = EkzIOInternalImpl::Create(lForm);
            lImpl->SetStream(&lFile);
            lImpl->SetStatus(&lStatus);
            lWrite(*lImpl);
            // Ends the outermost level that lWrite left open. Without it the last field has no
            // final next position and the level has no null record, and the bytes could not match.
            EXPECT_TRUE(lImpl->BinaryCloseFieldList());
            EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);
            // The writer works on lFile, so it is deleted first. The file is closed next, before
            // ReadAll opens the path, so that bytes still held in the buffer are on the disk when
            // they are compared.
            EkzDelete(lImpl);
            EXPECT_TRUE(lFile.Close());
            EXPECT_EQ(ScratchFolder::ReadAll(lPath), WriteRecordFile(lForm, lWrite)) << "cache " << lCache;
        }
    }
}

TEST(EkzIORecordReaderTest, AByteSwappedFileReadsBackWithTheSwapFlag)
{
    for (const int lForm : kForms)
    {
        const std::string lBytes = WriteRecordFile(lForm, WriteEveryType, true);
        MemoryStream lStream;
        lStream.mBytes = lBytes;
        EkzChainedFile lStreamed(0, nullptr, 0, false);
        ASSERT_TRUE(lStreamed.Open(&lStream, nullptr, "rb"));
        CheckEveryType(lStreamed, lForm, true, lForm == 0 ? "32-bit swapped" : "64-bit swapped");
        // Read without the flag the first next position is out of the file.
        EkzIORecordReader lPlain(&lStreamed, lForm, false);
        // In the 32-bit form "Scalars" starts at 27 and takes 13 bytes of header, 7 of name and 35
        // of values, so its next position is 82, or 0x52. Read in the wrong byte order that
        // becomes 0x52000000, far past the end of this small file, and the very first record is
        // refused.
        EXPECT_FALSE(lPlain.ParseLevel(kRecordStart, lStreamed.GetSize()));
    }
}

namespace
{
// 32-bit: "A" I 5 at 27, "B" S "xy" at 46, "C" i {1} at 67, the null record at 98; 111 bytes.
std::string SmallFile()
{
    // The offsets add up as follows: a header is three 4-byte numbers and one byte of name length,
    // 13 in all. "A" takes 13 + 1 + 5 = 19 bytes, so "B" starts at 46; "B" takes 13 + 1 + 7 = 21,
    // so "C" starts at 67; "C" takes 13 + 1 + 17 = 31, which puts the null record at 98. Changing
    // any name or value here moves the offsets that other tests overwrite.
    return WriteRecordFile(EkzIOInternalImpl::eBinaryNormal,
                           [](EkzIOInternalImpl& pImpl)
                           {
                               pImpl.FieldWriteBegin("A");
                               pImpl.WriteValueInt(5);
                               pImpl.FieldWriteBegin("B");
                               pImpl.WriteValueString("xy");
                               pImpl.FieldWriteBegin("C");
                               const EkzInt32 lOne = 1;
                               pImpl.WriteValueArray('i', &lOne, 1);
                           });
}

// One damaged variant of SmallFile: bytes to overwrite, a length to cut to, or both, and the
// message the reader must give. The overwriting is done first, on the full file.
struct HostileCase
{
    const char* mLabel;
    size_t mOffset;
    // Replaces as many bytes as it holds, so the file keeps its length. Empty means that nothing
    // is overwritten and mOffset has no effect.
    std::string mBytes;
    // The new file length, or std::string::npos to leave the length alone.
    size_t mCutTo;
    const char* mMessage;
};

// Gives the four bytes in the order of the host, which is the order a reader without the swap flag
// expects. On a little-endian host U32(27) is 1B 00 00 00.
std::string U32(EkzUInt32 pValue)
{
    std::string lBytes(4, '\0');
    std::memcpy(&lBytes[0], &pValue, 4);
    return lBytes;
}
} // namespace

TEST(EkzIORecordReaderTest, HostileLevelsFailWithAClearMessageAndKeepNothing)
{
    const std::string lValid = SmallFile();
    // Every offset in the tables below was worked out for this exact length. A fatal check stops
    // the test here if the writer's layout changes, before the cases fail for unrelated reasons.
    ASSERT_EQ(lValid.size(), 111u);
    const size_t kWhole = std::string::npos;
    // Within a record the next position lies at +0, the value count at +4, the value size at +8,
    // the name length at +12 and the name at +13. For "A" at 27 that is 27, 31, 35, 39 and 40,
    // with its values from 41. The text length of "B" is at 61. The array of "C" has its type at
    // 81, count at 82, encoding at 86, stored length at 90 and data at 94.
    const HostileCase lCases[] = {
        {"next position at its own record", 27, U32(27), kWhole,
         "Next record position out of range (record at 27)"},
        {"next position backwards", 46, U32(30), kWhole, "Next record position out of range (record at 46)"},
        {"next position at the file end", 67, U32(111), kWhole,
         "Next record position out of range (record at 67)"},
        {"next position far past the file", 27, U32(0xFFFFFFFFu), kWhole,
         "Next record position out of range (record at 27)"},
        {"cut inside the null record", 0, "", 105, "Short record header (record at 98)"},
        {"cut inside a value", 0, "", 64, "Next record position out of range (record at 46)"},
        {"unknown type code", 41, "Q", kWhole, "Malformed value area (record at 27)"},
        {"text length past its area", 61, U32(200), kWhole, "Malformed value area (record at 46)"},
        {"value size past its record", 35, U32(50), kWhole, "Value area outside its record (record at 27)"},
        {"value size short of its values", 35, U32(4), kWhole, "Malformed value area (record at 27)"},
        {"name past its record", 39, "\x30", kWhole, "Record header longer than its record (record at 27)"},
        {"more values counted than stored", 31, U32(2), kWhole, "Malformed value area (record at 27)"},
        {"a huge value count", 31, U32(0xFFFFFFFFu), kWhole, "Malformed value area (record at 27)"},
        // A length that moves the array's end past its area cannot be contained.
        {"raw array length past the area", 90, U32(8), kWhole, "Malformed value area (record at 67)"},
    };
    for (const HostileCase& lCase : lCases)
    {
        // Worked cases: a name length of 0x30 would end the name at 40 + 48 = 88, past the
        // record's end at 46. A value size of 50 ends at 41 + 50 = 91, also past 46. A value size
        // of 4 lies inside the record but cuts the 5-byte integer. A file cut to 64 bytes still
        // holds the whole header of "B", whose next position 67 is then out of range.
        std::string lBytes = lValid;
        if (!lCase.mBytes.empty())
            lBytes.replace(lCase.mOffset, lCase.mBytes.size(), lCase.mBytes);
        if (lCase.mCutTo != kWhole)
            lBytes.resize(lCase.mCutTo);
        MemoryStream lStream;
        lStream.mBytes = lBytes;
        EkzChainedFile lFile(0, nullptr, 0, false);
        ASSERT_TRUE(lFile.Open(&lStream, nullptr, "rb"));
        EkzIORecordReader lReader(&lFile, EkzIOInternalImpl::eBinaryNormal, false);
        EXPECT_FALSE(lReader.ParseLevel(kRecordStart, lFile.GetSize())) << lCase.mLabel;
        EXPECT_STREQ(lReader.GetErrorMessage(), lCase.mMessage) << lCase.mLabel;
        // A refused level leaves no records behind, not even the sound ones in front of the
        // damage: with "C" damaged, "A" and "B" are dropped as well.
        EXPECT_EQ(lReader.GetRecordCount(), 0) << lCase.mLabel;
        EXPECT_EQ(lReader.GetValues(0), nullptr) << lCase.mLabel;
    }

    // A damaged array costs only itself: the level parses and the value says so.
    for (const HostileCase& lCase : {HostileCase{"array encoding 2", 86, "\x02", kWhole, ""},
                                     HostileCase{"a count larger than the data", 82, U32(0x40000000u), kWhole, ""}})
    {
        std::string lBytes = lValid;
        lBytes.replace(lCase.mOffset, lCase.mBytes.size(), lCase.mBytes);
        MemoryStream lStream;
        lStream.mBytes = lBytes;
        EkzChainedFile lFile(0, nullptr, 0, false);
        ASSERT_TRUE(lFile.Open(&lStream, nullptr, "rb"));
        EkzIORecordReader lReader(&lFile, EkzIOInternalImpl::eBinaryNormal, false);
        ASSERT_TRUE(lReader.ParseLevel(kRecordStart, lFile.GetSize())) << lCase.mLabel;
        ASSERT_EQ(lReader.GetRecordCount(), 3) << lCase.mLabel;
        const EkzIORecordHeader* lRecord = lReader.GetRecord(2);
        EkzIOValueCursor lCursor(lReader.GetValues(2), static_cast<EkzUInt64>(lRecord->mValueSize), false);
        EkzIOValue lValue;
        ASSERT_TRUE(lCursor.Next(lValue)) << lCase.mLabel;
        EXPECT_TRUE(lValue.mDamaged) << lCase.mLabel;
        // 64 bytes are ample for the single stored integer, so with encoding 2 the refusal comes
        // from the value itself and not from a lack of room.
        char lOut[64];
        EXPECT_FALSE(EkzIOValueCursor::CopyArrayElements(lValue, lOut, sizeof(lOut), false)) << lCase.mLabel;
    }

    // The valid file parses, and a reader that failed can parse again.
    MemoryStream lStream;
    lStream.mBytes = lValid;
    EkzChainedFile lFile(0, nullptr, 0, false);
    ASSERT_TRUE(lFile.Open(&lStream, nullptr, "rb"));
    EkzIORecordReader lReader(&lFile, EkzIOInternalImpl::eBinaryNormal, false);
    // Starting one byte late shifts each number. On a little-endian host bytes 28 to 31 are 00 00
    // 00 01, a next position of 16777216 in a file of 111 bytes. The call after it shows that
    // neither the failure nor its message stays with the reader.
    EXPECT_FALSE(lReader.ParseLevel(28, lFile.GetSize()));
    EXPECT_TRUE(lReader.ParseLevel(kRecordStart, lFile.GetSize()));
    EXPECT_STREQ(lReader.GetErrorMessage(), "");
    EXPECT_EQ(lReader.GetRecordCount(), 3);
    // Without a known size the chain is still bounded by what can be read.
    EXPECT_TRUE(lReader.ParseLevel(kRecordStart, 0));
    EXPECT_EQ(lReader.GetRecordCount(), 3);
}

TEST(EkzIORecordReaderTest, DamagedFilesAreReadOrRefusedButNeverOverrun)
{
    for (const int lForm : kForms)
    {
        const std::string lValid = WriteRecordFile(lForm, WriteEveryType);
        // Each form has its own seed, so both see a different but repeatable run of damage.
        unsigned int lSeed = 12345u + static_cast<unsigned int>(lForm);
        int lRefused = 0;
        for (int lRound = 0; lRound < 3000; ++lRound)
        {
            const std::string lBytes = Damaged(lValid, lSeed, 4);
            // An exact-size copy, so that any read past the end shows under the sanitizer.
            void* lBlock = BlockOf(lBytes);
            EkzChainedFile lFile(0, nullptr, 0, false);
            ASSERT_TRUE(lFile.Open(lBlock, lBytes.size()));
            EkzIORecordReader lReader(&lFile, lForm, false);
            // Odd rounds use a limit of 0 and so keep one block per record, while even rounds may
            // keep the level in one buffer. Both ways of storing values meet damaged files.
            if (lRound % 2 == 1)
                lReader.SetLevelBufferLimit(0);
            if (lReader.ParseLevel(kRecordStart, lFile.GetSize()))
            {
                for (int r = 0; r < lReader.GetRecordCount(); ++r)
                {
                    const EkzIORecordHeader* lRecord = lReader.GetRecord(r);
                    // These are the promises of a successful parse, whatever the bytes were: a
                    // value area ends inside its record, and the next position lies before the
                    // file's end, so that callers may follow both without checks of their own.
                    EXPECT_LE(lRecord->mValuePosition + lRecord->mValueSize, lRecord->mNextField);
                    EXPECT_LT(lRecord->mNextField, static_cast<EkzInt64>(lBytes.size()));
                    // The result is dropped on purpose. The call reads through all the values of
                    // the record and checks inside that the cursor reaches the end of the area.
                    ValuesOf(lReader, r, false);
                    if (lRecord->HasBlock())
                    {
                        EkzIORecordReader lInner(&lFile, lForm, false);
                        // The answer is ignored, since a level can be sound while a block inside
                        // it is damaged. What matters is that parsing the block stays within the
                        // bytes.
                        lInner.ParseLevel(lRecord->mBlockPosition, lFile.GetSize());
                    }
                }
            }
            else
            {
                ++lRefused;
                EXPECT_EQ(lReader.GetRecordCount(), 0);
                EXPECT_STRNE(lReader.GetErrorMessage(), "");
            }
            lFile.Close();
            EkzFree(lBlock);
        }
        // Guards the test itself: with no refused file at all, the damage would not be reaching
        // anything the reader checks.
        EXPECT_GT(lRefused, 0);
    }
}

namespace
{
// What a parse left: its answer, message, records, value bytes and the stream position.
std::string ParseOutcome(EkzIORecordReader& pReader, EkzChainedFile& pFile, EkzInt64 pFirst, EkzInt64 pEnd)
{
    // The third argument is the position where the level is said to end, and 0 means that it is
    // not known. Callers use this to send the same level through both ways of reading.
    const bool lParsed = pReader.ParseLevel(pFirst, pFile.GetSize(), pEnd);
    std::string lText = std::string(lParsed ? "parsed " : "refused ") + pReader.GetErrorMessage();
    // The null record's position is asked for only after a successful parse; a refused level puts
    // -1 here, so two refusals compare equal on this part.
    lText += " null " + std::to_string(lParsed ? pReader.GetNullRecordPosition() : -1);
    for (int r = 0; r < pReader.GetRecordCount(); ++r)
    {
        const EkzIORecordHeader* lRecord = pReader.GetRecord(r);
        lText += std::string(" [") + lRecord->mName + " " + std::to_string(lRecord->mPosition) + " " +
                 std::to_string(lRecord->mNextField) + " " + std::to_string(lRecord->mValueCount) + " " +
                 std::to_string(lRecord->mBlockPosition) + " ";
        // Records without values give a null pointer and add nothing. The rest is appended by size
        // and not as text, so zero bytes inside the values take part in the comparison.
        if (const EkzUInt8* lValues = pReader.GetValues(r))
            lText.append(reinterpret_cast<const char*>(lValues), static_cast<size_t>(lRecord->mValueSize));
        lText += "]";
    }
    return lText + " at " + std::to_string(pFile.Tell());
}
} // namespace

// A level whose end is known is read in one piece: on sound and damaged files alike it must
// give what reading it record by record gives.
TEST(EkzIORecordReaderTest, ALevelOfKnownEndParsesAsRecordByRecord)
{
    for (const int lForm : kForms)
    {
        const std::string lValid = WriteRecordFile(lForm, WriteEveryType);
        unsigned int lSeed = 777u + static_cast<unsigned int>(lForm);
        int lParsed = 0;
        for (int lRound = 0; lRound < 2000; ++lRound)
        {
            // The first round reads the sound file.
            const std::string lBytes = lRound == 0 ? lValid : Damaged(lValid, lSeed, 3);
            void* lBlock = BlockOf(lBytes);
            EkzChainedFile lFile(0, nullptr, 0, false);
            ASSERT_TRUE(lFile.Open(lBlock, lBytes.size()));
            EkzIORecordReader lPlain(&lFile, lForm, false);
            // The reference is made without an end. It may be a refusal, and then each reading
            // below has to be refused with the same message at the same stream position.
            const std::string lExpected = ParseOutcome(lPlain, lFile, kRecordStart, 0);
            lParsed += lExpected.compare(0, 6, "parsed") == 0;
            // The end at the file's end, inside the level, at its start and past the file.
            const EkzInt64 lSize = static_cast<EkzInt64>(lBytes.size());
            // The end is only a hint for reading ahead, and three of the four are wrong on
            // purpose: halfway through the level, one byte behind its start, and 64 bytes past the
            // file. None of them may change the result.
            for (const EkzInt64 lEnd : {lSize, kRecordStart + (lSize - kRecordStart) / 2,
                                        static_cast<EkzInt64>(kRecordStart) + 1, lSize + 64})
            {
                EkzIORecordReader lWhole(&lFile, lForm, false);
                EXPECT_EQ(ParseOutcome(lWhole, lFile, kRecordStart, lEnd), lExpected)
                    << "form " << lForm << ", round " << lRound << ", end " << lEnd;
                // A reader that parsed a level before parses the next one alike.
                EXPECT_EQ(ParseOutcome(lWhole, lFile, kRecordStart, lEnd), lExpected)
                    << "form " << lForm << ", round " << lRound << ", end " << lEnd << ", again";
            }
            lFile.Close();
            EkzFree(lBlock);
        }
        // The sound first round alone makes lParsed at least 1, and the upper bound asks for at
        // least one refused file, so the comparison above has covered both outcomes.
        EXPECT_GT(lParsed, 0);
        EXPECT_LT(lParsed, 2000);
    }
}

// A long level is parsed through a window read ahead of the records: records, value areas
// and nested blocks lying across the window's edges, value areas larger than a window, and a
// file cut anywhere must read as each header read from the file on its own says.
TEST(EkzIORecordReaderTest, ALongLevelReadsAsItsHeadersOneByOne)
{
    for (const int lForm : kForms)
    {
        // The sizes follow from i, so the file is the same on each run. Texts of 70000 letters
        // come at i = 5, 1002, 1999 and 2996, the others stay below 700, and every fourth record
        // carries a block, 750 in all. This mix spreads record starts, value areas and blocks over
        // many different distances from a window's edge.
        const std::string lBytes = WriteRecordFile(lForm, [](EkzIOInternalImpl& pImpl) {
            for (int i = 0; i < 3000; ++i)
            {
                pImpl.FieldWriteBegin(i % 3 == 0 ? "Object" : "Other");
                pImpl.WriteValueInt(static_cast<EkzUInt32>(i));
                // Mostly short texts, now and then one longer than a window.
                const size_t lLength = i % 997 == 5 ? 70000 : static_cast<size_t>((i * 37) % 700);
                pImpl.WriteValueString(std::string(lLength, static_cast<char>('a' + i % 26)).c_str());
                if (i % 4 == 0)
                {
                    pImpl.BinaryBlockBegin();
                    pImpl.FieldWriteBegin("Inner");
                    pImpl.WriteValueString(std::string(static_cast<size_t>((i * 13) % 900), 'z').c_str());
                    pImpl.BinaryBlockEnd();
                }
            }
        });
        void* lBlock = BlockOf(lBytes);
        EkzChainedFile lFile(0, nullptr, 0, false);
        ASSERT_TRUE(lFile.Open(lBlock, lBytes.size()));
        const EkzInt64 lSize = static_cast<EkzInt64>(lBytes.size());

        // The reference: the chain walked one header read at a time.
        EkzIORecordReader lSingle(&lFile, lForm, false);
        std::vector<EkzIORecordHeader> lHeaders;
        std::vector<std::string> lNames;
        EkzInt64 lPosition = kRecordStart;
        for (;;)
        {
            // ReadHeader works on one position and knows nothing of a level, so this loop follows
            // the next positions itself until it meets the null record. Its headers are the
            // standard that the windowed parse is held against.
            EkzIORecordHeader lHeader;
            ASSERT_TRUE(lSingle.ReadHeader(lPosition, lHeader)) << lSingle.GetErrorMessage();
            if (lHeader.IsNull())
                break;
            lHeaders.push_back(lHeader);
            // The name is copied at once, and the checks below use the copy. The reference thus
            // does not depend on how long mName stays valid once lSingle reads another header.
            lNames.push_back(lHeader.mName);
            lPosition = lHeader.mNextField;
        }
        const EkzInt64 lNull = lPosition;
        ASSERT_EQ(lHeaders.size(), 3000u);

        EkzIORecordReader lReader(&lFile, lForm, false);
        // A reader that parsed another level first parses this one alike.
        ASSERT_TRUE(lReader.ParseLevel(lHeaders[4].mBlockPosition, lSize));
        ASSERT_EQ(lReader.GetRecordCount(), 1);
        ASSERT_TRUE(lReader.ParseLevel(kRecordStart, lSize)) << lReader.GetErrorMessage();
        ASSERT_EQ(lReader.GetRecordCount(), 3000);
        EXPECT_EQ(lReader.GetNullRecordPosition(), lNull);
        // The parse reads ahead of the records, yet it must leave the stream directly behind the
        // null record, as reading header by header would.
        EXPECT_EQ(lFile.Tell(), lNull + lReader.GetHeaderSize());
        for (int r = 0; r < 3000; ++r)
        {
            const EkzIORecordHeader* lRecord = lReader.GetRecord(r);
            const EkzIORecordHeader& lExpected = lHeaders[static_cast<size_t>(r)];
            // The position is a fatal check, because once it is off every later field of the
            // record would fail with it.
            ASSERT_EQ(lRecord->mPosition, lExpected.mPosition) << r;
            EXPECT_EQ(lRecord->mNextField, lExpected.mNextField) << r;
            EXPECT_EQ(lRecord->mValueCount, lExpected.mValueCount) << r;
            EXPECT_EQ(lRecord->mBlockPosition, lExpected.mBlockPosition) << r;
            EXPECT_STREQ(lRecord->mName, lNames[static_cast<size_t>(r)].c_str()) << r;
            const EkzUInt8* lValues = lReader.GetValues(r);
            ASSERT_NE(lValues, nullptr) << r;
            EXPECT_EQ(std::memcmp(lValues, lBytes.data() + lExpected.mValuePosition,
                                  static_cast<size_t>(lExpected.mValueSize)),
                      0)
                << r;
        }

        // Cut: the chain breaks at the first record whose next position is cut off or lies
        // at or past the cut.
        const int lWidth = lReader.GetRecordWidth();
        // The cuts cover different breaks. At lNull the last record's next position equals the
        // file size and is out of range. At lSize - 1 the whole chain holds and only the null
        // record is one byte short. Two bytes into record 1500, that record's next position is
        // itself cut, while record 1499 still points inside the file.
        for (const EkzInt64 lCut : {lNull, lNull / 2, lNull / 2 + 1, kRecordStart + 40, lSize - 1,
                                    lHeaders[1500].mPosition + 2, lHeaders[2999].mNextField})
        {
            const std::string lShort = lBytes.substr(0, static_cast<size_t>(lCut));
            void* lShortBlock = BlockOf(lShort);
            EkzChainedFile lShortFile(0, nullptr, 0, false);
            ASSERT_TRUE(lShortFile.Open(lShortBlock, lShort.size()));
            std::string lExpected;
            for (const EkzIORecordHeader& lHeader : lHeaders)
            {
                // The order of the two tests is the reader's own: a next position whose bytes are
                // not all there cannot be judged for its range. In the 32-bit form a record at 100
                // needs bytes 100 to 103, so a cut at 102 reports a short header, while a cut at
                // 104 leaves the number readable and reports its range instead.
                if (lHeader.mPosition + lWidth > lCut)
                    lExpected = "Short record header (record at " + std::to_string(lHeader.mPosition) + ")";
                else if (lHeader.mNextField >= lCut)
                    lExpected = "Next record position out of range (record at " +
                                std::to_string(lHeader.mPosition) + ")";
                if (!lExpected.empty())
                    break;
            }
            // No record in the list failed, so the cut lies behind the last next position and can
            // only have hit the null record.
            if (lExpected.empty())
                lExpected = "Short record header (record at " + std::to_string(lNull) + ")";
            EkzIORecordReader lCutReader(&lShortFile, lForm, false);
            EXPECT_FALSE(lCutReader.ParseLevel(kRecordStart, lCut)) << "form " << lForm << ", cut " << lCut;
            EXPECT_EQ(std::string(lCutReader.GetErrorMessage()), lExpected) << "form " << lForm << ", cut " << lCut;
            EXPECT_EQ(lCutReader.GetRecordCount(), 0);
            lShortFile.Close();
            EkzFree(lShortBlock);
        }
        lFile.Close();
        EkzFree(lBlock);
    }
}

namespace
{
// ParseOutcome without the stream position: a level parsed from borrowed bytes reads nothing.
std::string OutcomeOfRecords(const std::string& pOutcome)
{
    // Searches from the back, because error messages such as "(record at 27)" and the names and
    // values may hold the same four characters. ParseOutcome adds the position last, so the last
    // match is the right one.
    return pOutcome.substr(0, pOutcome.rfind(" at "));
}
} // namespace

// The blocks of a parsed level, handed out from the parent's memory (its level buffer, or the
// window of a long level), parse as blocks read from the file; a level without its buffer packs
// small value areas and keeps them right; damaged borrowed bytes are read again from the file.
TEST(EkzIORecordReaderTest, BlocksParsedFromTheirParentsBytesReadAsFromTheFile)
{
    for (const int lForm : kForms)
    {
        // All 1500 records have a block, and every third of them has a second block inside the
        // first. Texts of 0 to 299 letters outside and 0 to 899 inside keep changing the distances
        // between the blocks.
        const std::string lBytes = WriteRecordFile(lForm, [](EkzIOInternalImpl& pImpl) {
            for (int i = 0; i < 1500; ++i)
            {
                pImpl.FieldWriteBegin("Object");
                pImpl.WriteValueInt(static_cast<EkzUInt32>(i));
                pImpl.WriteValueString(std::string(static_cast<size_t>((i * 37) % 300), 'a').c_str());
                pImpl.BinaryBlockBegin();
                pImpl.FieldWriteBegin("Inner");
                pImpl.WriteValueString(std::string(static_cast<size_t>((i * 13) % 900), 'z').c_str());
                if (i % 3 == 0)
                {
                    pImpl.BinaryBlockBegin();
                    pImpl.FieldWriteBegin("Leaf");
                    pImpl.WriteValueInt(static_cast<EkzUInt32>(i));
                    pImpl.BinaryBlockEnd();
                }
                pImpl.BinaryBlockEnd();
            }
        });
        void* lBlock = BlockOf(lBytes);
        EkzChainedFile lFile(0, nullptr, 0, false);
        ASSERT_TRUE(lFile.Open(lBlock, lBytes.size()));
        const EkzInt64 lSize = static_cast<EkzInt64>(lBytes.size());
        for (const EkzInt64 lLimit : {EkzIORecordReader::kLevelBufferLimit, EkzInt64(0)})
        {
            SCOPED_TRACE("form " + std::to_string(lForm) + ", limit " + std::to_string(lLimit));
            EkzIORecordReader lTop(&lFile, lForm, false);
            // Before any parse the reader holds no bytes, so there is nothing to hand out and the
            // caller has to read from the file.
            EXPECT_EQ(lTop.GetSpanBytes(kRecordStart, kRecordStart + 16, lSize), nullptr);
            lTop.SetLevelBufferLimit(lLimit);
            ASSERT_TRUE(lTop.ParseLevel(kRecordStart, lSize)) << lTop.GetErrorMessage();
            ASSERT_EQ(lTop.GetRecordCount(), 1500);
            // Longer than a level read in one piece, or past the file: not served.
            EXPECT_EQ(lTop.GetSpanBytes(kRecordStart, lSize, lSize), nullptr);
            EXPECT_EQ(lTop.GetSpanBytes(lSize - 8, lSize + 8, lSize), nullptr);
            EkzIORecordReader lPlain(&lFile, lForm, false);
            EkzIORecordReader lBorrowing(&lFile, lForm, false);
            EkzIORecordReader lLeafPlain(&lFile, lForm, false);
            EkzIORecordReader lLeafBorrowing(&lFile, lForm, false);
            // In file order, then backwards: the window is refilled either way.
            for (int lPass = 0; lPass < 2; ++lPass)
            {
                for (int k = 0; k < 1500; ++k)
                {
                    const int r = lPass == 0 ? k : 1499 - k;
                    // The header is copied, as it is used through the rest of the round while
                    // further calls are made on lTop.
                    const EkzIORecordHeader lRecord = *lTop.GetRecord(r);
                    ASSERT_EQ(std::memcmp(lTop.GetValues(r), lBytes.data() + lRecord.mValuePosition,
                                          static_cast<size_t>(lRecord.mValueSize)),
                              0)
                        << r;
                    ASSERT_TRUE(lRecord.HasBlock()) << r;
                    // The span is used only within this round. The next GetSpanBytes on lTop may
                    // refill the window, and after that the old pointer must not be read.
                    const EkzUInt8* lSpan =
                        lTop.GetSpanBytes(lRecord.mBlockPosition, lRecord.mNextField, lSize);
                    ASSERT_NE(lSpan, nullptr) << r;
                    const size_t lSpanSize = static_cast<size_t>(lRecord.mNextField - lRecord.mBlockPosition);
                    ASSERT_EQ(std::memcmp(lSpan, lBytes.data() + lRecord.mBlockPosition, lSpanSize), 0) << r;
                    // Read from the file with the end given but no span, and without the stream
                    // position, which a parse from borrowed bytes does not move.
                    const std::string lExpected = OutcomeOfRecords(
                        ParseOutcome(lPlain, lFile, lRecord.mBlockPosition, lRecord.mNextField));
                    ASSERT_TRUE(
                        lBorrowing.ParseLevel(lRecord.mBlockPosition, lSize, lRecord.mNextField, lSpan));
                    // The values are the parent's bytes, not a copy.
                    const EkzUInt8* lInner = lBorrowing.GetValues(0);
                    EXPECT_TRUE(lInner >= lSpan && lInner < lSpan + lSpanSize) << r;
                    // ParseOutcome parses anew without a span, so here a reader that has just
                    // borrowed goes back to reading the file and must give what lPlain gives.
                    EXPECT_EQ(OutcomeOfRecords(ParseOutcome(lBorrowing, lFile, lRecord.mBlockPosition,
                                                            lRecord.mNextField)),
                              lExpected)
                        << r;
                    // Borrows once more, since the call above replaced the level with one read
                    // from the file. The checks on the inner block need a level that lies in the
                    // span.
                    ASSERT_TRUE(
                        lBorrowing.ParseLevel(lRecord.mBlockPosition, lSize, lRecord.mNextField, lSpan));
                    // A block of the borrowed level is served from the same bytes.
                    const EkzIORecordHeader* lInnerRecord = lBorrowing.GetRecord(0);
                    if (!lInnerRecord->HasBlock())
                        continue;
                    // Two levels now share one piece of memory. For record 0 of the 32-bit form
                    // "Inner" takes 13 bytes of header, 5 of name and 5 for its empty text, so the
                    // leaf's bytes must begin at lSpan + 23.
                    const EkzUInt8* lLeafSpan = lBorrowing.GetSpanBytes(lInnerRecord->mBlockPosition,
                                                                        lInnerRecord->mNextField, lSize);
                    ASSERT_EQ(lLeafSpan, lSpan + (lInnerRecord->mBlockPosition - lRecord.mBlockPosition))
                        << r;
                    // A separate reader for the leaf, because lInnerRecord points into lBorrowing,
                    // which has to keep its level until the round is over.
                    ASSERT_TRUE(lLeafBorrowing.ParseLevel(lInnerRecord->mBlockPosition, lSize,
                                                          lInnerRecord->mNextField, lLeafSpan));
                    ASSERT_TRUE(
                        lLeafPlain.ParseLevel(lInnerRecord->mBlockPosition, lSize, lInnerRecord->mNextField));
                    ASSERT_EQ(lLeafBorrowing.GetRecordCount(), 1);
                    EXPECT_EQ(std::memcmp(lLeafBorrowing.GetValues(0), lLeafPlain.GetValues(0),
                                          static_cast<size_t>(lLeafPlain.GetRecord(0)->mValueSize)),
                              0)
                        << r;
                }
            }
            // Damaged borrowed bytes: the level is read from the file instead, as if none were given.
            const EkzIORecordHeader lRecord = *lTop.GetRecord(7);
            const size_t lBlockSize = static_cast<size_t>(lRecord.mNextField - lRecord.mBlockPosition);
            std::string lDamaged = lBytes.substr(static_cast<size_t>(lRecord.mBlockPosition), lBlockSize);
            // The first byte belongs to the next position of "Inner", so the borrowed bytes no
            // longer lead to the block's null record. The parse is still expected to return true,
            // by way of the file.
            lDamaged[0] = static_cast<char>(0xFF);
            const std::string lExpected =
                ParseOutcome(lPlain, lFile, lRecord.mBlockPosition, lRecord.mNextField);
            ASSERT_TRUE(lBorrowing.ParseLevel(lRecord.mBlockPosition, lSize, lRecord.mNextField,
                                              reinterpret_cast<const EkzUInt8*>(lDamaged.data())));
            const EkzUInt8* lInner = lBorrowing.GetValues(0);
            // The values must not point into the changed copy. If they did, the reader would have
            // kept bytes that it had already found to be wrong.
            EXPECT_FALSE(lInner >= reinterpret_cast<const EkzUInt8*>(lDamaged.data()) &&
                         lInner < reinterpret_cast<const EkzUInt8*>(lDamaged.data()) + lDamaged.size());
            EXPECT_EQ(std::memcmp(lInner, lBytes.data() + lBorrowing.GetRecord(0)->mValuePosition,
                                  static_cast<size_t>(lBorrowing.GetRecord(0)->mValueSize)),
                      0);
        }
        lFile.Close();
        EkzFree(lBlock);
    }
}

TEST(EkzIORecordReaderTest, TheLargeFormRefusesNegativeSizesAndPositions)
{
    // Each of the three numbers is 8 bytes wide in this form, and eight bytes of FF make -1 when
    // read with a sign. A check that only looks for numbers that are too large would let -1
    // through, so each field has to be tested from below as well.
    const std::string lValid = WriteRecordFile(EkzIOInternalImpl::eBinaryLarge,
                                               [](EkzIOInternalImpl& pImpl)
                                               {
                                                   pImpl.FieldWriteBegin("A");
                                                   pImpl.WriteValueInt(5);
                                               });
    struct Case
    {
        size_t mOffset;
        const char* mMessage;
    };
    // NextField at 27, ValueCount at 35, ValueSize at 43.
    const Case lCases[] = {
        {27, "Next record position out of range (record at 27)"},
        {35, "Value area outside its record (record at 27)"},
        {43, "Value area outside its record (record at 27)"},
    };
    for (const Case& lCase : lCases)
    {
        std::string lBytes = lValid;
        // The eight bytes are all alike, so the case means the same in either byte order.
        lBytes.replace(lCase.mOffset, 8, std::string(8, '\xFF'));
        MemoryStream lStream;
        lStream.mBytes = lBytes;
        EkzChainedFile lFile(0, nullptr, 0, false);
        ASSERT_TRUE(lFile.Open(&lStream, nullptr, "rb"));
        EkzIORecordReader lReader(&lFile, EkzIOInternalImpl::eBinaryLarge, false);
        EXPECT_FALSE(lReader.ParseLevel(kRecordStart, lFile.GetSize())) << lCase.mOffset;
        EXPECT_STREQ(lReader.GetErrorMessage(), lCase.mMessage) << lCase.mOffset;
    }
}

TEST(EkzIORecordReaderTest, EnteringTheFirstBlockByNameGivesTheBlockAndWhatFollows)
{
    for (const int lForm : kForms)
    {
        const std::string lTwo = WriteRecordFile(lForm,
                                                 [](EkzIOInternalImpl& pImpl)
                                                 {
                                                     pImpl.FieldWriteBegin("Header");
                                                     pImpl.BinaryBlockBegin();
                                                     pImpl.FieldWriteBegin("X");
                                                     pImpl.BinaryBlockEnd();
                                                     pImpl.FieldWriteBegin("Other");
                                                 });
        const std::string lAlone = WriteRecordFile(lForm,
                                                   [](EkzIOInternalImpl& pImpl)
                                                   {
                                                       pImpl.FieldWriteBegin("Header");
                                                       pImpl.WriteValueByte(1);
                                                       pImpl.BinaryBlockBegin();
                                                       pImpl.FieldWriteBegin("X");
                                                       pImpl.BinaryBlockEnd();
                                                   });
        // The size of a header with an empty name: three numbers of 4 or 8 bytes and one byte of
        // name length. The positions below are built from it.
        const EkzInt64 lHeader = lForm == 0 ? 13 : 25;
        {
            MemoryStream lStream;
            lStream.mBytes = lTwo;
            EkzChainedFile lFile(0, nullptr, 0, false);
            ASSERT_TRUE(lFile.Open(&lStream, nullptr, "rb"));
            EkzIORecordReader lReader(&lFile, lForm, false);
            EkzInt64 lBlock = -1;
            EkzInt64 lOut = -1;
            ASSERT_TRUE(lReader.SetPositionToFirstBlock(kRecordStart, "Header", lBlock, lOut));
            // For the 32-bit form that is 27 + 13 + 6 = 46. "X" takes 14 bytes and the null record
            // 13, so "Other" lies at 73, where the stream is left as well.
            EXPECT_EQ(lBlock, kRecordStart + lHeader + 6);
            // Past X and the block's null record: the position of "Other".
            EXPECT_EQ(lOut, lBlock + (lHeader + 1) + lHeader);
            EXPECT_EQ(lFile.Tell(), lOut);
            // Names are compared exactly; a field without a block has none to enter.
            EXPECT_FALSE(lReader.SetPositionToFirstBlock(kRecordStart, "header", lBlock, lOut));
            EXPECT_STREQ(lReader.GetErrorMessage(), "First record has another name (record at 27)");
            // lBlock is both the start and an output here, and the message below is built from it
            // afterwards. The test thus relies on a refused call leaving the outputs alone, in
            // this call and in the one before.
            EXPECT_FALSE(lReader.SetPositionToFirstBlock(lBlock, "X", lBlock, lOut));
            EXPECT_EQ(std::string(lReader.GetErrorMessage()),
                      "First record has no block (record at " + std::to_string(lBlock) + ")");
        }
        {
            MemoryStream lStream;
            lStream.mBytes = lAlone;
            EkzChainedFile lFile(0, nullptr, 0, false);
            ASSERT_TRUE(lFile.Open(&lStream, nullptr, "rb"));
            EkzIORecordReader lReader(&lFile, lForm, false);
            EkzInt64 lBlock = -1;
            EkzInt64 lOut = -1;
            ASSERT_TRUE(lReader.SetPositionToFirstBlock(kRecordStart, "Header", lBlock, lOut));
            // The byte value adds two bytes, its type and its data, between the name and the
            // block, so the block starts at 48 in the 32-bit form.
            EXPECT_EQ(lBlock, kRecordStart + lHeader + 6 + 2);
            // The named field is the last of its level: just after the level's null record.
            EXPECT_EQ(lOut, static_cast<EkzInt64>(lAlone.size()));
            // An empty level has no block to enter.
            const EkzInt64 lNull = lOut - lHeader;
            EXPECT_FALSE(lReader.SetPositionToFirstBlock(lNull, "Header", lBlock, lOut));
            EXPECT_EQ(std::string(lReader.GetErrorMessage()),
                      "Empty level (record at " + std::to_string(lNull) + ")");
        }
    }
}

TEST(EkzIORecordReaderTest, AValueCursorStopsAtTheFirstMalformedValue)
{
    struct Case
    {
        const char* mLabel;
        std::string mArea;
        int mGood;
        bool mFails;
    };
    // Each area is given with its length because it holds zero bytes. The literal "abc" is set
    // apart, as a hex escape takes in every hex digit that follows and would swallow those
    // letters. The last case shows stepping by stored length: four floats would fill 16 bytes, but
    // the header says 2, so the value ends at 13 + 2 = 15.
    const Case lCases[] = {
        {"two integers", std::string("I\x01\x00\x00\x00I\x02\x00\x00\x00", 10), 2, false},
        {"a cut integer", std::string("I\x01\x00\x00\x00I\x02\x00", 8), 1, true},
        {"a cut text length", std::string("S\x01\x00", 3), 0, true},
        {"a raw block past the end",
         std::string("R\x05\x00\x00\x00"
                     "abc",
                     8),
         0, true},
        {"an unknown code after a good value",
         std::string("Z\x01"
                     "Q",
                     3),
         1, true},
        {"an array header cut short", std::string("i\x01\x00\x00\x00\x00", 6), 0, true},
        {"a compressed array keeps its stored length",
         std::string("f\x04\x00\x00\x00\x01\x00\x00\x00\x02\x00\x00\x00\xAA\xBB", 15), 1, false},
    };
    for (const Case& lCase : lCases)
    {
        EkzIOValueCursor lCursor(lCase.mArea.data(), lCase.mArea.size(), false);
        EkzIOValue lValue;
        int lGood = 0;
        while (lCursor.Next(lValue))
            ++lGood;
        EXPECT_EQ(lGood, lCase.mGood) << lCase.mLabel;
        // Failed separates a bad value from a plain end: two whole integers end without failure,
        // while the cut one stops after the first good value and reports it.
        EXPECT_EQ(lCursor.Failed(), lCase.mFails) << lCase.mLabel;
        // A stopped cursor stays stopped.
        EXPECT_FALSE(lCursor.Next(lValue)) << lCase.mLabel;
    }
    // Validate wants exactly the stated number of values and no byte left over. "Z\x01" is one
    // value, so a count of 2 is refused, and so is a third byte behind it when the count is 1. A
    // null pointer passes with size 0 and count 0.
    EXPECT_TRUE(EkzIOValueCursor::Validate("Z\x01", 2, 1, false));
    EXPECT_FALSE(EkzIOValueCursor::Validate("Z\x01", 2, 2, false));
    EXPECT_FALSE(EkzIOValueCursor::Validate("Z\x01Z", 3, 1, false));
    EXPECT_TRUE(EkzIOValueCursor::Validate(nullptr, 0, 0, false));

    // Copying array elements refuses a buffer that is too small or a compressed array.
    const std::string lArray("i\x01\x00\x00\x00\x00\x00\x00\x00\x04\x00\x00\x00\x2A\x00\x00\x00", 17);
    EkzIOValueCursor lCursor(lArray.data(), lArray.size(), false);
    EkzIOValue lValue;
    ASSERT_TRUE(lCursor.Next(lValue));
    EkzInt32 lOut[1] = {0};
    EXPECT_FALSE(EkzIOValueCursor::CopyArrayElements(lValue, lOut, 3, false));
    EXPECT_TRUE(EkzIOValueCursor::CopyArrayElements(lValue, lOut, 4, false));
    EXPECT_EQ(lOut[0], 42);
    // The encoding is changed in the decoded value and not in the bytes, so only CopyArrayElements
    // sees a compressed array. The buffer is large enough, which leaves the encoding as the reason
    // for the refusal.
    lValue.mEncoding = 1;
    EXPECT_FALSE(EkzIOValueCursor::CopyArrayElements(lValue, lOut, 4, false));
}

// Stepping over values by their sizes agrees with decoding them: on every prefix of areas of
// every type, in both byte orders, the sizes end where the cursor's values end, and a prefix
// the cursor refuses is refused.
TEST(EkzIORecordReaderTest, ValueSizesAgreeWithTheCursorOnEveryPrefix)
{
    // 'S' of 3 bytes, 'R' of 0, an int array of 2 raw, a float array of 2 compressed in 3 bytes,
    // then the scalars, and a length that runs far past the end.
    const char kLittle[] = "S\x03\x00\x00\x00"
                           "abc"
                           "R\x00\x00\x00\x00"
                           "i\x02\x00\x00\x00\x00\x00\x00\x00\x08\x00\x00\x00\x01\x00\x00\x00\x02\x00\x00\x00"
                           "f\x02\x00\x00\x00\x01\x00\x00\x00\x03\x00\x00\x00"
                           "xyz"
                           "C\x41"
                           "Z\x01"
                           "Y\x01\x02"
                           "I\x01\x02\x03\x04"
                           "F\x00\x00\x80\x3F"
                           "L\x01\x02\x03\x04\x05\x06\x07\x08"
                           "D\x00\x00\x00\x00\x00\x00\xF0\x3F"
                           "S\xFF\xFF\xFF\x7F";
    // The size comes from the array less its closing zero. The bytes hold zeros of their own, so a
    // length found by searching for one would stop inside the first value.
    const std::string lLittle(kLittle, sizeof(kLittle) - 1);
    // The same first values with every length stored most significant first.
    const char kBig[] = "S\x00\x00\x00\x03"
                        "abc"
                        "R\x00\x00\x00\x00"
                        "i\x00\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x08\x00\x00\x00\x01\x00\x00\x00\x02";
    const std::string lBig(kBig, sizeof(kBig) - 1);
    for (const bool lSwap : {false, true})
    {
        const std::string& lArea = lSwap ? lBig : lLittle;
        // Runs from the empty prefix to the full area, so each value is cut at each of its bytes
        // once. With 10 bytes of the little-endian area the text ends at 8, and the two bytes left
        // are too few for the raw value.
        for (size_t lPrefix = 0; lPrefix <= lArea.size(); ++lPrefix)
        {
            SCOPED_TRACE(testing::Message() << "swap " << lSwap << " prefix " << lPrefix);
            EkzIOValueCursor lCursor(lArea.data(), lPrefix, lSwap);
            EkzIOValue lValue;
            std::vector<EkzUInt64> lEnds;
            while (lCursor.Next(lValue))
                lEnds.push_back(lPrefix - lCursor.GetRemaining());
            const EkzUInt8* lBytes = reinterpret_cast<const EkzUInt8*>(lArea.data());
            EkzUInt64 lAt = 0;
            for (const EkzUInt64 lEnd : lEnds)
            {
                EkzUInt64 lSize = 0;
                ASSERT_TRUE(EkzIOValueCursor::SizeOf(lBytes + lAt, lPrefix - lAt, lSwap, lSize));
                lAt += lSize;
                EXPECT_EQ(lAt, lEnd);
            }
            EkzUInt64 lSize = 0;
            // With bytes left over, SizeOf must refuse just where the cursor stopped. If the
            // values fill the prefix exactly nothing is left to measure, and the first half of the
            // condition keeps the call from being made.
            EXPECT_FALSE(lAt < lPrefix && EkzIOValueCursor::SizeOf(lBytes + lAt, lPrefix - lAt, lSwap, lSize));
            const EkzInt64 lCount = static_cast<EkzInt64>(lEnds.size());
            // The cursor's own count is right only if it also reached the end, so both answers
            // have to agree. One value more than that is refused on each prefix, whole or cut.
            EXPECT_EQ(EkzIOValueCursor::Validate(lArea.data(), lPrefix, lCount, lSwap), lCursor.AtEnd());
            EXPECT_FALSE(EkzIOValueCursor::Validate(lArea.data(), lPrefix, lCount + 1, lSwap));
        }
    }
}

TEST(EkzIORecordReaderTest, AValidatedAreaHasTheStartsOfTheCheckedWalk)
{
    // Every type of value in both byte orders: texts, raw bytes, arrays stored raw and
    // compressed, and every width of one number.
    const char kLittle[] = "S\x03\x00\x00\x00"
                           "abc"
                           "R\x00\x00\x00\x00"
                           "i\x02\x00\x00\x00\x00\x00\x00\x00\x08\x00\x00\x00\x01\x00\x00\x00\x02\x00\x00\x00"
                           "f\x02\x00\x00\x00\x01\x00\x00\x00\x03\x00\x00\x00"
                           "xyz"
                           "C\x41"
                           "Y\x01\x02"
                           "I\x01\x02\x03\x04"
                           "L\x01\x02\x03\x04\x05\x06\x07\x08"
                           "R\x02\x00\x00\x00"
                           "\x00\x01";
    const char kBig[] = "S\x00\x00\x00\x03"
                        "abc"
                        "d\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x08"
                        "\x00\x00\x00\x00\x00\x00\xF0\x3F"
                        "f\x00\x00\x00\x02\x01\x00\x00\x00\x00\x00\x00\x03"
                        "xyz"
                        "D\x3F\xF0\x00\x00\x00\x00\x00\x00"
                        "R\x00\x00\x00\x01"
                        "\x07";
    for (const bool lSwap : {false, true})
    {
        const std::string lArea =
            lSwap ? std::string(kBig, sizeof(kBig) - 1) : std::string(kLittle, sizeof(kLittle) - 1);
        const EkzUInt8* lBytes = reinterpret_cast<const EkzUInt8*>(lArea.data());
        // The first lCount values are an area of their own, until there are no more.
        for (int lCount = 1;; ++lCount)
        {
            SCOPED_TRACE(testing::Message() << "swap " << lSwap << " values " << lCount);
            std::vector<EkzInt32> lChecked(static_cast<size_t>(lCount));
            // Filled with -1, which is no valid start, so an entry that FindValidStarts leaves
            // unwritten differs from the checked result.
            std::vector<EkzInt32> lTrusted(static_cast<size_t>(lCount), -1);
            EkzUInt64 lCheckedEnd = 0, lTrustedEnd = 0;
            // A count beyond the values in the area makes FindStarts fail, and that is how the
            // loop ends: at 10 for the nine little-endian values and at 6 for the five others. The
            // check inside therefore holds for both areas and catches a walk that gives up early.
            if (!EkzIOValueCursor::FindStarts(lBytes, lArea.size(), lCount, lSwap, lChecked.data(), lCheckedEnd))
            {
                EXPECT_GT(lCount, 5);
                break;
            }
            ASSERT_TRUE(EkzIOValueCursor::Validate(lBytes, lCheckedEnd, lCount, lSwap));
            // FindValidStarts is given no size and cannot notice an area that ends too soon. It
            // may run only on bytes that Validate has accepted with the same count and byte order,
            // as the line above makes sure.
            EkzIOValueCursor::FindValidStarts(lBytes, lCount, lSwap, lTrusted.data(), lTrustedEnd);
            EXPECT_EQ(lTrusted, lChecked);
            EXPECT_EQ(lTrustedEnd, lCheckedEnd);
        }
    }
}

namespace
{
// Counts the blocks of the allocation hooks around a test.
class EkzIORecordReaderBlocksTest : public AllLiveBlocks
{
};
} // namespace

TEST_F(EkzIORecordReaderBlocksTest, TheReaderReleasesItsLevelOnEveryPath)
{
    // The inner scope ends the reader and the stream before the blocks are counted. Inside it one
    // reader goes through parsing over an existing level, failing over one, recovering, and the
    // same again with one block per record.
    const std::string lValid = SmallFile();
    {
        MemoryStream lStream;
        lStream.mBytes = lValid;
        EkzChainedFile lFile(0, nullptr, 0, false);
        ASSERT_TRUE(lFile.Open(&lStream, nullptr, "rb"));
        EkzIORecordReader lReader(&lFile, EkzIOInternalImpl::eBinaryNormal, false);
        EXPECT_TRUE(lReader.ParseLevel(kRecordStart, lFile.GetSize()));
        EXPECT_TRUE(lReader.ParseLevel(kRecordStart, lFile.GetSize()));
        std::string lBroken = lValid;
        // An unknown value type fails the level (a damaged array alone would not).
        lBroken[41] = 'Q';
        // The bytes are exchanged under the open stream. Only one byte differs and the length
        // stays the same, so the file size remains right without opening it again.
        lStream.mBytes = lBroken;
        EXPECT_FALSE(lReader.ParseLevel(kRecordStart, lFile.GetSize()));
        lStream.mBytes = lValid;
        EXPECT_TRUE(lReader.ParseLevel(kRecordStart, lFile.GetSize()));
        // From here on the levels are stored record by record, so the failing parse below has
        // separate blocks to give back instead of one buffer.
        lReader.SetLevelBufferLimit(0);
        EXPECT_TRUE(lReader.ParseLevel(kRecordStart, lFile.GetSize()));
        EXPECT_EQ(*lReader.GetValues(0), 'I');
        lStream.mBytes = lBroken;
        EXPECT_FALSE(lReader.ParseLevel(kRecordStart, lFile.GetSize()));
        lStream.mBytes = lValid;
        EXPECT_TRUE(lReader.ParseLevel(kRecordStart, lFile.GetSize()));
    }
    EXPECT_EQ(Live(), 0);
}

// Names repeated record after record, and names of one length that differ, read back as each
// record bears them, whether the level is read in one piece or record by record, and again
// by a reader that parsed a level before.
TEST(EkzIORecordReaderTest, RepeatedAndLookalikeNamesReadBackRecordByRecord)
{
    // The list sets up the ways one name can be taken for the one before it: equal ("Ab", "Ab"),
    // same length but different ("Ab", "Ac"), longer with the same beginning ("Ab", "Abc"), empty,
    // and the same letters turned round ("bA").
    const std::vector<std::string> kNames = {"Ab", "Ab", "Ac", "Ab", "Abc", "Abc", "A", "", "Ab", "bA"};
    for (const int lForm : kForms)
    {
        const std::string lBytes = WriteRecordFile(lForm, [&](EkzIOInternalImpl& pImpl) {
            for (size_t i = 0; i < kNames.size(); ++i)
            {
                pImpl.FieldWriteBegin(kNames[i].c_str());
                // The value is the record's index, so a name that is right but sits on the wrong
                // record is found out too.
                pImpl.WriteValueInt(static_cast<EkzUInt32>(i));
            }
        });
        void* lBlock = BlockOf(lBytes);
        EkzChainedFile lFile(0, nullptr, 0, false);
        ASSERT_TRUE(lFile.Open(lBlock, lBytes.size()));
        EkzIORecordReader lReader(&lFile, lForm, false);
        const EkzInt64 lSize = static_cast<EkzInt64>(lBytes.size());
        // An end of 0 reads record by record and lSize reads in one piece. Going back to 0 with
        // the same reader shows that names kept from one way do not leak into the other.
        for (const EkzInt64 lEnd : {EkzInt64{0}, lSize, EkzInt64{0}})
        {
            SCOPED_TRACE(testing::Message() << "form " << lForm << ", end " << lEnd);
            ASSERT_TRUE(lReader.ParseLevel(kRecordStart, lSize, lEnd)) << lReader.GetErrorMessage();
            ASSERT_EQ(lReader.GetRecordCount(), static_cast<int>(kNames.size()));
            for (size_t i = 0; i < kNames.size(); ++i)
            {
                EXPECT_EQ(std::string(lReader.GetRecord(static_cast<int>(i))->mName), kNames[i]) << i;
                const std::vector<EkzIOValue> lValues = ValuesOf(lReader, static_cast<int>(i), false);
                ASSERT_EQ(lValues.size(), 1u);
                EXPECT_EQ(lValues[0].AsInt64(), static_cast<EkzInt64>(i));
            }
            EXPECT_EQ(lReader.FindRecord("Abc"), 4);
            // The second argument tells where the search starts. The earlier "Ab" records at 0, 1
            // and 3 are passed over, and the next one after index 4 is at 8.
            EXPECT_EQ(lReader.FindRecord("Ab", 4), 8);
        }
        lFile.Close();
        EkzFree(lBlock);
    }
}

// A level read in one piece sizes its name pool from the headers before it keeps a name: names
// of the longest length, empty ones, repeated ones and ones differing only in case, in blocks
// one reader parses one after the other (its pool growing and serving again), read back as the
// records bear them and as the block read record by record gives them, from the file and from
// borrowed bytes.
TEST(EkzIORecordReaderTest, NamesOfEveryLengthReadBackFromALevelInOnePiece)
{
    // 255 is the longest name a record can hold, because its length is stored in one byte.
    // kLongOther has the same length and differs only in the last letter, so comparing lengths or
    // beginnings does not tell the two apart.
    const std::string kLong(255, 'n');
    const std::string kLongOther = kLong.substr(0, 254) + "o";
    struct Level
    {
        const char* mWhat;
        std::vector<std::string> mNames;
    };
    std::vector<Level> lLevels = {
        {"one short name", {"a"}},
        {"longest names, each its own", {}},
        {"longest name repeated", std::vector<std::string>(24, kLong)},
        {"empty and longest by turns", {"", kLong, "", kLong, "", "", kLongOther, kLongOther, ""}},
        {"names differing only in case", {"Name", "NAME", "name", "name", "Name"}},
        {"many short names after long ones", std::vector<std::string>(60, "P")},
        {"only empty names", {"", "", ""}},
    };
    // Fills the entry at index 1, left empty above, with 24 names that share 254 letters and end
    // in 'A' to 'X'. The index is fixed, so an entry added in front of it would receive these
    // names instead.
    for (int i = 0; i < 24; ++i)
        lLevels[1].mNames.push_back(kLong.substr(0, 254) + static_cast<char>('A' + i));
    for (const int lForm : kForms)
    {
        const std::string lBytes = WriteRecordFile(lForm, [&](EkzIOInternalImpl& pImpl) {
            for (const Level& lLevel : lLevels)
            {
                pImpl.FieldWriteBegin("Level");
                pImpl.BinaryBlockBegin();
                for (size_t i = 0; i < lLevel.mNames.size(); ++i)
                {
                    pImpl.FieldWriteBegin(lLevel.mNames[i].c_str());
                    pImpl.WriteValueInt(static_cast<EkzUInt32>(i));
                }
                pImpl.BinaryBlockEnd();
            }
        });
        void* lBlock = BlockOf(lBytes);
        EkzChainedFile lFile(0, nullptr, 0, false);
        ASSERT_TRUE(lFile.Open(lBlock, lBytes.size()));
        const EkzInt64 lSize = static_cast<EkzInt64>(lBytes.size());
        EkzIORecordReader lTop(&lFile, lForm, false);
        ASSERT_TRUE(lTop.ParseLevel(kRecordStart, lSize)) << lTop.GetErrorMessage();
        ASSERT_EQ(lTop.GetRecordCount(), static_cast<int>(lLevels.size()));
        // These two readers live through all levels and both passes, so their name storage has to
        // grow and be used again. The reference reader lPlain is made new for each level and
        // carries nothing over.
        EkzIORecordReader lWhole(&lFile, lForm, false);
        EkzIORecordReader lBorrowing(&lFile, lForm, false);
        // Twice through: every level comes after both a shorter and a longer one.
        for (int lPass = 0; lPass < 2; ++lPass)
        {
            for (size_t l = 0; l < lLevels.size(); ++l)
            {
                const size_t lIndex = lPass == 0 ? l : lLevels.size() - 1 - l;
                const Level& lLevel = lLevels[lIndex];
                const EkzIORecordHeader lRecord = *lTop.GetRecord(static_cast<int>(lIndex));
                SCOPED_TRACE(testing::Message() << "form " << lForm << ", " << lLevel.mWhat << ", pass "
                                                << lPass);
                ASSERT_TRUE(lRecord.HasBlock());
                EkzIORecordReader lPlain(&lFile, lForm, false);
                // With an end of 0 the block is read record by record. The names are then checked
                // against the list as well, so the reference itself is proved before others are
                // compared with it.
                const std::string lExpected = ParseOutcome(lPlain, lFile, lRecord.mBlockPosition, 0);
                ASSERT_EQ(lPlain.GetRecordCount(), static_cast<int>(lLevel.mNames.size())) << lExpected;
                for (size_t i = 0; i < lLevel.mNames.size(); ++i)
                    EXPECT_EQ(std::string(lPlain.GetRecord(static_cast<int>(i))->mName), lLevel.mNames[i])
                        << i;
                EXPECT_EQ(ParseOutcome(lWhole, lFile, lRecord.mBlockPosition, lRecord.mNextField), lExpected);
                const EkzUInt8* lSpan = lTop.GetSpanBytes(lRecord.mBlockPosition, lRecord.mNextField, lSize);
                ASSERT_NE(lSpan, nullptr);
                // Mind the order of the arguments: here the end of the block comes before the file
                // size, while ParseLevel takes the file size first. Both are EkzInt64 here, so the
                // compiler would not notice them swapped.
                ASSERT_TRUE(
                    lBorrowing.ParseBorrowedSpan(lRecord.mBlockPosition, lRecord.mNextField, lSize, lSpan));
                ASSERT_EQ(lBorrowing.GetRecordCount(), static_cast<int>(lLevel.mNames.size()));
                for (size_t i = 0; i < lLevel.mNames.size(); ++i)
                    EXPECT_EQ(std::string(lBorrowing.GetRecord(static_cast<int>(i))->mName), lLevel.mNames[i])
                        << i;
            }
        }
        lFile.Close();
        EkzFree(lBlock);
    }
}
