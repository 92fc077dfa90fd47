/*
 * Record files are written into memory through EkzIOInternalImpl, parsed with EkzIOFieldList, and
 * the resulting fields, instances, values and positions are checked. A writer function goes
 * through WriteRecordFile to give a byte string, a MemoryFile wraps it, and a list must parse it
 * before its fields can be looked up. A block is entered by passing an instance's extension
 * position to CreateChildFieldList and parsing the child. One child list serves a parent's blocks
 * in turn, so several tests look for traces of the block before. Other tests damage the bytes
 * under an open file, or fill a list by AddField without a file.
 */
#include "ekzsdk/fileio/ekz/ekziofieldlist.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/internal/ekzioimpl.h"
#include "ekzsdk/fileio/ekz/ekziorecordreader.h"

#include "core/memorystream.h"
#include "fileio/ekz/recordfiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <strings.h>
#include <functional>
#include <string>
#include <vector>

namespace
{
// The forms differ in the width of the three integers that open a record header: 4 bytes in
// BinaryNormal, 8 in BinaryLarge. Offsets worked out by hand in the tests therefore depend on the
// form.
const EkzIO::BinaryType kForms[] = {EkzIO::BinaryNormal, EkzIO::BinaryLarge};

// A memory file over a copy of the bytes.
class MemoryFile
{
public:
    // Copying lets a caller pass the temporary string that WriteRecordFile returns. Opening is
    // checked with EXPECT_TRUE because the ASSERT macros return from the function, which a
    // constructor does not allow.
    explicit MemoryFile(const std::string& pBytes) : mFile(0, nullptr, 0, false)
    {
        mBlock = EkzMalloc(pBytes.size());
        std::memcpy(mBlock, pBytes.data(), pBytes.size());
        EXPECT_TRUE(mFile.Open(mBlock, pBytes.size()));
    }
    ~MemoryFile()
    {
        // The open file reads straight from mBlock, so it is closed before the block is freed.
        mFile.Close();
        EkzFree(mBlock);
    }
    // Gives write access to the bytes under the open file. What is stored here before Parse is
    // what the parser reads, which is how tests turn a valid file into a damaged one.
    EkzUInt8* Bytes() { return static_cast<EkzUInt8*>(mBlock); }

    EkzChainedFile mFile;
    // Owned by this object: taken from EkzMalloc and given back with EkzFree. It has to live as
    // long as mFile is open.
    void* mBlock;
};

// Writes five records at the top level: Version, Model, model, Arrays and Empty. The two spellings
// of Model become one field with two instances, so a parse gives four fields. Both model records
// own a block, and the first block holds another one, Deeper, which gives the tests three levels
// to descend. Several tests rely on this order, for example on Arrays following the second model
// record directly.
void WriteLevel(EkzIOInternalImpl& pImpl)
{
    pImpl.FieldWriteBegin("Version");
    pImpl.WriteValueInt(7500);
    pImpl.FieldWriteBegin("Model");
    pImpl.WriteValueLongLong(42);
    // One record can hold several values, addressed by index: the number is value 0 and this text
    // is value 1 of the same instance.
    pImpl.WriteValueString("Model::Cube");
    pImpl.BinaryBlockBegin();
    pImpl.FieldWriteBegin("Inner");
    pImpl.WriteValueDouble(0.5);
    pImpl.FieldWriteBegin("Deeper");
    pImpl.BinaryBlockBegin();
    pImpl.FieldWriteBegin("Leaf");
    pImpl.WriteValueChar('z');
    pImpl.BinaryBlockEnd();
    pImpl.BinaryBlockEnd();
    // The lower-case spelling is deliberate input: it must join the field Model, and RecordOf,
    // which compares exactly, must still find the first record when asked for Model.
    pImpl.FieldWriteBegin("model");
    pImpl.WriteValueLongLong(43);
    pImpl.BinaryBlockBegin();
    pImpl.FieldWriteBegin("Other");
    pImpl.WriteValueInt(9);
    pImpl.BinaryBlockEnd();
    pImpl.FieldWriteBegin("Arrays");
    const EkzInt32 lInts[] = {3, 1, 4};
    pImpl.WriteValueArray('i', lInts, 3);
    // A record with neither values nor a block. It must still appear as a field with one instance.
    pImpl.FieldWriteBegin("Empty");
}

// Offset of a record's first header integer from the name that follows its header.
size_t RecordOf(const std::string& pBytes, const std::string& pName, EkzIO::BinaryType pForm)
{
    // Takes the first exact match, so Model gives the record's name and not the text Model::Cube
    // that follows it. Names are single bytes, so the search works for files with swapped integers
    // too. A name passed here must not occur earlier in the file as part of something else.
    const size_t lName = pBytes.find(pName);
    // EXPECT is used since the function returns a value, which rules out ASSERT.
    EXPECT_NE(lName, std::string::npos);
    // A header is three integers and one byte for the length of the name, so 13 bytes in
    // BinaryNormal and 25 in BinaryLarge. A name found at offset 40 belongs to a record starting
    // at 27 or at 15.
    return lName - 1 - 3 * (pForm == EkzIO::BinaryNormal ? 4 : 8);
}

// Overwrites one header integer, least significant byte first, in the width of the form. A value
// of 100 in BinaryNormal becomes the bytes 100, 0, 0, 0. This order fits files written without
// swapping, so callers use it on those. From the start of a record, the integers are the next
// position, the value count and the byte length of the value area.
void Store(EkzUInt8* pBytes, size_t pOffset, EkzUInt64 pValue, EkzIO::BinaryType pForm)
{
    const int lWidth = pForm == EkzIO::BinaryNormal ? 4 : 8;
    for (int i = 0; i < lWidth; ++i)
        pBytes[pOffset + i] = static_cast<EkzUInt8>(pValue >> (8 * i));
}
} // namespace

// Runs the same expectations over eight combinations of form, byte order and buffer limit. The
// results may not depend on any of them, so a difference between two runs points at one way of
// reading the file.
TEST(EkzIOFieldListTest, LevelParsesIntoFieldsAndInstancesByName)
{
    for (const EkzIO::BinaryType lForm : kForms)
        for (const bool lSwap : {false, true})
            for (const EkzInt64 lLimit : {EkzIORecordReader::kLevelBufferLimit, EkzInt64(0)})
            {
                SCOPED_TRACE(testing::Message()
                             << "form " << lForm << " swap " << lSwap << " limit " << lLimit);
                const std::string lBytes = WriteRecordFile(lForm, WriteLevel, lSwap);
                MemoryFile lFile(lBytes);
                EkzIOFieldList lList(&lFile.mFile, kRecordStart, true, lSwap, lForm);
                // The limit has to be set before Parse, which is the call it affects. With 0 and
                // with the default limit the level must read the same.
                lList.SetLevelBufferLimit(lLimit);
                EXPECT_EQ(lList.GetEndPosition(), 0);
                ASSERT_TRUE(lList.Parse()) << lList.GetErrorMessage();
                // The level's null record is the last thing in the file, so the end of the top
                // level is the file size.
                EXPECT_EQ(lList.GetEndPosition(), lFile.mFile.GetSize());
                // Names differing only in case are one field; fields are in name order.
                ASSERT_EQ(lList.GetFieldCount(), 4);
                EXPECT_STREQ(lList.GetFieldName(0), "Arrays");
                EXPECT_STREQ(lList.GetFieldName(1), "Empty");
                EXPECT_STREQ(lList.GetFieldName(2), "Model");
                EXPECT_STREQ(lList.GetFieldName(3), "Version");
                // An index out of range, one past the end or negative, gives a null pointer and
                // not a failure.
                EXPECT_EQ(lList.GetFieldName(4), nullptr);
                EXPECT_EQ(lList.GetField(-1), nullptr);

                // Starts at a value FindField does not give, so the checks below show that the
                // index was really written: the position when found, -1 when not.
                int lIndex = -2;
                EkzIOField* lModel = lList.FindField("MODEL", &lIndex);
                ASSERT_NE(lModel, nullptr);
                EXPECT_EQ(lIndex, 2);
                EXPECT_EQ(lList.FindField("Missing", &lIndex), nullptr);
                EXPECT_EQ(lIndex, -1);
                ASSERT_EQ(lModel->GetInstanceCount(), 2);
                // After a parse the two cursors of a field differ. The current index stays on the
                // instance added last, here 1 of 2, while the read index starts at the first.
                EXPECT_EQ(lModel->GetCurrentIndex(), 1);
                EXPECT_EQ(lModel->GetReadCurrentIndex(), 0);
                EkzIOFieldInstance* lFirst = lModel->GetInstance(0);
                EXPECT_EQ(lFirst->GetValueLL(0, lSwap), 42);
                EXPECT_STREQ(lFirst->GetValueC(1, lSwap), "Model::Cube");
                // A nonzero extension position says that the record owns a block. Records without
                // one, such as Version and Empty, give 0.
                EXPECT_NE(lFirst->GetExtensionPosition(), 0);
                EXPECT_EQ(lModel->GetInstance(1)->GetValueLL(0, lSwap), 43);

                EkzIOField* lVersion = lList.FindField("version");
                ASSERT_NE(lVersion, nullptr);
                EXPECT_EQ(lVersion->GetInstance(0)->GetValueI(0, lSwap), 7500);
                EXPECT_EQ(lVersion->GetInstance(0)->GetExtensionPosition(), 0);
                const EkzIOFieldArray<int> lInts =
                    lList.FindField("Arrays")->GetInstance(0)->GetValueArrayI(0, lSwap, &lList);
                // Stops the test if the count is wrong, since the next line reads the third
                // element.
                ASSERT_EQ(lInts.mCount, 3);
                EXPECT_EQ(lInts.mValues[2], 4);
                EkzIOFieldInstance* lEmpty = lList.FindField("Empty")->GetInstance(0);
                EXPECT_EQ(lEmpty->GetValueCount(), 0);
                EXPECT_EQ(lEmpty->GetExtensionPosition(), 0);

                // Entering a block, a block inside it, then a sibling block.
                EkzIOFieldList* lChild = lList.CreateChildFieldList(lFirst->GetExtensionPosition());
                ASSERT_NE(lChild, nullptr);
                EXPECT_EQ(lChild->GetParentFieldList(), &lList);
                EXPECT_EQ(lList.GetChildFieldList(), lChild);
                ASSERT_TRUE(lChild->Parse()) << lChild->GetErrorMessage();
                ASSERT_EQ(lChild->GetFieldCount(), 2);
                EXPECT_EQ(lChild->FindField("Inner")->GetInstance(0)->GetValueD(0, lSwap), 0.5);
                EkzIOFieldInstance* lDeeper = lChild->FindField("Deeper")->GetInstance(0);
                // The position comes from the child's own instance, and the new list hangs below
                // the child, not below the top list.
                EkzIOFieldList* lGrandChild = lChild->CreateChildFieldList(lDeeper->GetExtensionPosition());
                ASSERT_TRUE(lGrandChild->Parse()) << lGrandChild->GetErrorMessage();
                EXPECT_EQ(lGrandChild->FindField("leaf")->GetInstance(0)->GetValueCH(0, lSwap), 'z');

                // Asking the top list for another child ends the use of the earlier one. lChild
                // and lGrandChild, and the fields found through them, are not touched after this
                // call.
                EkzIOFieldList* lSibling =
                    lList.CreateChildFieldList(lModel->GetInstance(1)->GetExtensionPosition());
                ASSERT_TRUE(lSibling->Parse()) << lSibling->GetErrorMessage();
                ASSERT_EQ(lSibling->GetFieldCount(), 1);
                EXPECT_EQ(lSibling->FindField("Other")->GetInstance(0)->GetValueI(0, lSwap), 9);
                // A block ends where the record that owns it ends.
                EXPECT_EQ(lSibling->GetEndPosition(),
                          static_cast<EkzInt64>(RecordOf(lBytes, "Arrays", lForm)));
                // The parent's values are untouched by its children.
                EXPECT_STREQ(lFirst->GetValueC(1, lSwap), "Model::Cube");
                // Deleting the child returns the list it was called on, so a caller walking up the
                // levels gets the parent back.
                EXPECT_EQ(lList.DeleteChildFieldList(), &lList);
                EXPECT_EQ(lList.GetChildFieldList(), nullptr);
            }
}

TEST(EkzIOFieldListTest, ResetPositionDropsTheChildAndRewindsEveryField)
{
    // The MemoryFile keeps its own copy, so the string returned by WriteRecordFile may vanish at
    // the end of this line.
    MemoryFile lFile(WriteRecordFile(EkzIO::BinaryNormal, WriteLevel));
    EkzIOFieldList lList(&lFile.mFile, kRecordStart, true, false, EkzIO::BinaryNormal);
    ASSERT_TRUE(lList.Parse());
    EkzIOField* lModel = lList.FindField("Model");
    // Model has two instances, so two steps move the read cursor from 0 past the last one, where
    // GetReadCurrent gives null.
    lModel->IncReadCurrent();
    lModel->IncReadCurrent();
    EXPECT_EQ(lModel->GetReadCurrent(), nullptr);
    // Fields are in name order, which puts Version at index 3, the last of four.
    lList.SetCurrentField(3);
    EXPECT_STREQ(lList.GetFieldName(lList.GetCurrentFieldIndex()), "Version");
    // The child need not be parsed: ResetPosition has to drop it in whatever state it is.
    lList.CreateChildFieldList(lModel->GetInstance(0)->GetExtensionPosition());
    lList.ResetPosition();
    EXPECT_EQ(lList.GetChildFieldList(), nullptr);
    EXPECT_EQ(lList.GetCurrentField(), lList.GetField(0));
    EXPECT_EQ(lModel->GetReadCurrent(), lModel->GetInstance(0));
    // The reset moves the current cursor as well as the read cursor. The parse had left it on
    // instance 1.
    EXPECT_EQ(lModel->GetCurrent(), lModel->GetInstance(0));
}

// Separates two cases that both give no fields: a level that holds just its null record parses
// with success, and a level that cannot be read at all makes Parse return false.
TEST(EkzIOFieldListTest, EmptyLevelsParseEmptyAndLevelsWithoutAStreamFail)
{
    for (const EkzIO::BinaryType lForm : kForms)
    {
        MemoryFile lFile(WriteRecordFile(lForm, [](EkzIOInternalImpl&) {}));
        EkzIOFieldList lList(&lFile.mFile, kRecordStart, true, false, lForm);
        ASSERT_TRUE(lList.Parse());
        EXPECT_EQ(lList.GetFieldCount(), 0);
        EXPECT_EQ(lList.GetCurrentField(), nullptr);
    }
    // Nothing could be read, so the level is not taken as empty, in either form.
    EkzChainedFile lClosed(0, nullptr, 0, false);
    for (const bool lBinary : {true, false})
    {
        EkzIOFieldList lNoFile(&lClosed, kRecordStart, lBinary, false, EkzIO::BinaryNormal);
        EXPECT_FALSE(lNoFile.Parse());
        EkzIOFieldList lNull(nullptr, kRecordStart, lBinary, false, EkzIO::BinaryLarge);
        EXPECT_FALSE(lNull.Parse());
        EXPECT_EQ(lNull.GetFieldCount(), 0);
    }
}

// The block of a record is located from the byte length of its value area, not by counting values,
// so a count of zero must not lose the block.
TEST(EkzIOFieldListTest, RecordWithoutValueCountKeepsItsBlock)
{
    for (const EkzIO::BinaryType lForm : kForms)
    {
        std::string lBytes = WriteRecordFile(lForm, WriteLevel);
        MemoryFile lFile(lBytes);
        // "Model" keeps its value area but claims no values.
        const size_t lModel = RecordOf(lBytes, "Model", lForm);
        // The value count is the second header integer, so it lies one integer width into the
        // record: 4 bytes or 8.
        Store(lFile.Bytes(), lModel + (lForm == EkzIO::BinaryNormal ? 4 : 8), 0, lForm);
        EkzIOFieldList lList(&lFile.mFile, kRecordStart, true, false, lForm);
        ASSERT_TRUE(lList.Parse()) << lList.GetErrorMessage();
        EkzIOFieldInstance* lInstance = lList.FindField("Model")->GetInstance(0);
        EXPECT_EQ(lInstance->GetValueCount(), 0);
        // With a count of zero, index 0 is out of range and the getter gives 0, although the bytes
        // of 42 are still in the area.
        EXPECT_EQ(lInstance->GetValueLL(0, false), 0);
        ASSERT_NE(lInstance->GetExtensionPosition(), 0);
        EkzIOFieldList* lChild = lList.CreateChildFieldList(lInstance->GetExtensionPosition());
        ASSERT_TRUE(lChild->Parse());
        EXPECT_NE(lChild->FindField("Inner"), nullptr);
    }
}

// Breaks one detail of a valid file at a time and expects Parse to fail. Each case works on a new
// copy of the bytes, so the damage of one case cannot hide or cause the failure of another.
TEST(EkzIOFieldListTest, MalformedLevelsFailToParse)
{
    for (const EkzIO::BinaryType lForm : kForms)
    {
        SCOPED_TRACE(lForm);
        const std::string lBytes = WriteRecordFile(lForm, WriteLevel);
        const int lWidth = lForm == EkzIO::BinaryNormal ? 4 : 8;
        // Offsets come from the undamaged bytes and are the same for each copy. The lambdas below
        // capture them, and the form's width, by reference, which is fine because they run within
        // this loop body.
        const size_t lVersion = RecordOf(lBytes, "Version", lForm);
        const size_t lInner = RecordOf(lBytes, "Inner", lForm);
        const size_t lArrays = RecordOf(lBytes, "Arrays", lForm);
        struct Case
        {
            const char* mLabel;
            // Damages the copy in place. It runs after the file is opened and before anything is
            // parsed.
            std::function<void(EkzUInt8*)> mBreak;
            // Tells which parse meets the damage. A level steps over the block of a record by its
            // next position, so damage inside a block leaves the top level valid and shows when
            // the child is parsed.
            bool mInChild;
        };
        // Type codes are reached by skipping the header and the name: for Version that is 13 + 7 =
        // 20 bytes into a BinaryNormal record, and for Inner 13 + 5 = 18. The next position going
        // back is the record's own start, which would make no progress. The area of Version holds
        // one int in 5 bytes, a type code and 4 bytes of data, so neither a length of 100 nor a
        // count of 2 fits.
        const Case lCases[] = {
            {"unknown type code", [&](EkzUInt8* pBytes) { pBytes[lVersion + 3 * lWidth + 1 + 7] = 'X'; },
             false},
            {"next position going back", [&](EkzUInt8* pBytes) { Store(pBytes, lVersion, lVersion, lForm); },
             false},
            {"next position past the file",
             [&](EkzUInt8* pBytes) { Store(pBytes, lArrays, 1u << 30, lForm); }, false},
            {"value area past its record",
             [&](EkzUInt8* pBytes) { Store(pBytes, lVersion + 2 * lWidth, 100, lForm); }, false},
            {"more values than the area holds",
             [&](EkzUInt8* pBytes) { Store(pBytes, lVersion + lWidth, 2, lForm); }, false},
            // The block's last record points at the top level's null record, past its owner.
            {"block running past its owner",
             [&](EkzUInt8* pBytes)
             {
                 const size_t lDeeper = RecordOf(lBytes, "Deeper", lForm);
                 // The last 3 * width + 1 bytes of the file are the null record of the top level.
                 // That position lies inside the file and ahead of Deeper, so a test of the file
                 // size or the direction would accept it. Just the end of the owning Model record
                 // rules it out.
                 Store(pBytes, lDeeper, lBytes.size() - (3 * lWidth + 1), lForm);
             },
             true},
            {"block value of an unknown type",
             [&](EkzUInt8* pBytes) { pBytes[lInner + 3 * lWidth + 1 + 5] = 1; }, true},
        };
        for (const Case& lCase : lCases)
        {
            // Opens a new copy for this case.
            MemoryFile lFile(lBytes);
            lCase.mBreak(lFile.Bytes());
            EkzIOFieldList lList(&lFile.mFile, kRecordStart, true, false, lForm);
            if (!lCase.mInChild)
            {
                EXPECT_FALSE(lList.Parse()) << lCase.mLabel;
                EXPECT_STRNE(lList.GetErrorMessage(), "") << lCase.mLabel;
                // A failed level keeps nothing.
                EXPECT_EQ(lList.GetFieldCount(), 0) << lCase.mLabel;
                EXPECT_EQ(lList.GetEndPosition(), 0) << lCase.mLabel;
                continue;
            }
            // The damage lies in the block, so the top level must still parse. This also guards
            // the look-up of Model in the next statement.
            ASSERT_TRUE(lList.Parse()) << lCase.mLabel;
            EkzIOFieldList* lChild =
                lList.CreateChildFieldList(lList.FindField("Model")->GetInstance(0)->GetExtensionPosition());
            EXPECT_FALSE(lChild->Parse()) << lCase.mLabel;
            EXPECT_EQ(lChild->GetFieldCount(), 0) << lCase.mLabel;
        }
    }
}

// SetPositionToFirstBlock looks at the first record from the list's start. If the name matches and
// the record owns a block, it moves the start into the block and returns the position following
// the record, and Parse then reads the block as the level.
TEST(EkzIOFieldListTest, FirstBlockByNameMovesTheStartIntoIt)
{
    for (const EkzIO::BinaryType lForm : kForms)
    {
        // The size of a null record, which is a header with an empty name: 3 * 4 + 1 = 13 bytes or
        // 3 * 8 + 1 = 25.
        const int lNull = lForm == EkzIO::BinaryNormal ? 13 : 25;
        const std::string lBytes = WriteRecordFile(lForm,
                                                   [](EkzIOInternalImpl& pImpl)
                                                   {
                                                       pImpl.FieldWriteBegin("Header");
                                                       pImpl.BinaryBlockBegin();
                                                       pImpl.FieldWriteBegin("Creator");
                                                       pImpl.WriteValueString("me");
                                                       pImpl.BinaryBlockEnd();
                                                       pImpl.FieldWriteBegin("Next");
                                                       pImpl.BinaryBlockBegin();
                                                       pImpl.BinaryBlockEnd();
                                                   });
        MemoryFile lFile(lBytes);
        const size_t lNext = RecordOf(lBytes, "Next", lForm);
        EkzInt64 lPosition = 0;
        EkzIOFieldList lWrong(&lFile.mFile, kRecordStart, true, false, lForm);
        // This comparison is case-sensitive, unlike FindField. The second call fails too, because
        // Next is not the first record. A failure leaves the start where it was.
        EXPECT_FALSE(lWrong.SetPositionToFirstBlock("header", lPosition));
        EXPECT_FALSE(lWrong.SetPositionToFirstBlock("Next", lPosition));
        EXPECT_EQ(lWrong.GetStartPosition(), kRecordStart);

        EkzIOFieldList lList(&lFile.mFile, kRecordStart, true, false, lForm);
        ASSERT_TRUE(lList.SetPositionToFirstBlock("Header", lPosition)) << lList.GetErrorMessage();
        EXPECT_EQ(lPosition, static_cast<EkzInt64>(lNext));
        ASSERT_TRUE(lList.Parse());
        ASSERT_EQ(lList.GetFieldCount(), 1);
        EXPECT_STREQ(lList.FindField("Creator")->GetInstance(0)->GetValueC(0, false), "me");

        // The last field of its level: the position after the level's null record.
        EkzIOFieldList lLast(&lFile.mFile, static_cast<EkzInt64>(lNext), true, false, lForm);
        ASSERT_TRUE(lLast.SetPositionToFirstBlock("Next", lPosition));
        EXPECT_EQ(lPosition, static_cast<EkzInt64>(lBytes.size()));
        // Next owns an empty block, so the file ends with two null records: the one of the block
        // and the one of the top level. The start now points at the first of them, and one null
        // record further on lies the second, which is the last in the file.
        EXPECT_EQ(lLast.GetStartPosition() + lNull, static_cast<EkzInt64>(lBytes.size() - lNull));
        ASSERT_TRUE(lLast.Parse());
        EXPECT_EQ(lLast.GetFieldCount(), 0);

        // A first field without a block fails even when a later field of its name has one.
        const std::string lPlain = WriteRecordFile(lForm,
                                                   [](EkzIOInternalImpl& pImpl)
                                                   {
                                                       pImpl.FieldWriteBegin("Header");
                                                       pImpl.FieldWriteBegin("Header");
                                                       pImpl.BinaryBlockBegin();
                                                       pImpl.BinaryBlockEnd();
                                                   });
        MemoryFile lPlainFile(lPlain);
        EkzIOFieldList lNoBlock(&lPlainFile.mFile, kRecordStart, true, false, lForm);
        EXPECT_FALSE(lNoBlock.SetPositionToFirstBlock("Header", lPosition));
    }
}

// AddField needs no file and no parse. It finds or makes the field of that name in either case and
// adds one instance to it, which becomes the current one.
TEST(EkzIOFieldListTest, AddFieldGathersRepeatedNames)
{
    EkzIOFieldList lList(nullptr, 0, true, false, EkzIO::BinaryNormal);
    EkzIOField* lA = lList.AddField("b");
    // The same field comes back under the other spelling. It now has two instances and keeps the
    // spelling it was made with.
    EXPECT_EQ(lList.AddField("B"), lA);
    lList.AddField("a");
    lList.AddField(nullptr);
    // Four calls make three fields, since the first two share one and a null name is accepted and
    // makes a field as well.
    EXPECT_EQ(lList.GetFieldCount(), 3);
    EXPECT_EQ(lA->GetInstanceCount(), 2);
    EXPECT_EQ(lA->GetCurrentIndex(), 1);
    EXPECT_STREQ(lList.GetFieldName(0), "");
    EXPECT_STREQ(lList.GetFieldName(2), "b");
    // Instance indexes 2 and -1 are outside the range 0 to 1 and give null.
    EXPECT_EQ(lA->GetInstance(2), nullptr);
    EXPECT_EQ(lA->GetInstance(-1), nullptr);
}

// Repeated look-ups of one name, in one spelling or another, find the field each time, also once
// new fields moved the others and once the list was used again for another block.
TEST(EkzIOFieldListTest, RepeatedLookUpsFollowTheFieldsAsTheyChange)
{
    EkzIOFieldList lList(nullptr, 0, true, false, EkzIO::BinaryNormal);
    EkzIOField* lM = lList.AddField("m");
    int lIndex = -2;
    // The second round asks for the name just found, so an answer remembered from the first round
    // must be as good as a search.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(lList.FindField("m", &lIndex), lM);
        EXPECT_EQ(lIndex, 0);
    }
    // Inserted before it: its index moves.
    EkzIOField* lA = lList.AddField("a");
    // The field keeps its address while its index goes from 0 to 1. A remembered index that was
    // not refreshed would now lead to the field named a.
    EXPECT_EQ(lList.FindField("m", &lIndex), lM);
    EXPECT_EQ(lIndex, 1);
    EXPECT_EQ(lList.FindField("M", &lIndex), lM);
    EXPECT_EQ(lIndex, 1);
    EXPECT_EQ(lList.FindField("A"), lA);
    EXPECT_EQ(lList.FindField("a"), lA);
    // A miss after a hit must set the index to -1 and not leave the last one found, and so must a
    // null name.
    EXPECT_EQ(lList.FindField("n", &lIndex), nullptr);
    EXPECT_EQ(lIndex, -1);
    EXPECT_EQ(lList.FindField(nullptr, &lIndex), nullptr);
    EXPECT_EQ(lIndex, -1);

    for (const EkzIO::BinaryType lForm : kForms)
    {
        // Field C sits at index 1 in the block One, after B, and at index 2 in the block Two,
        // after A and B. The value written for C equals that index, so a single number checks
        // both.
        MemoryFile lFile(WriteRecordFile(lForm, [](EkzIOInternalImpl& pImpl) {
            pImpl.FieldWriteBegin("One");
            pImpl.BinaryBlockBegin();
            pImpl.FieldWriteBegin("B");
            pImpl.FieldWriteBegin("C");
            pImpl.WriteValueInt(1);
            pImpl.BinaryBlockEnd();
            pImpl.FieldWriteBegin("Two");
            pImpl.BinaryBlockBegin();
            pImpl.FieldWriteBegin("A");
            pImpl.FieldWriteBegin("B");
            pImpl.FieldWriteBegin("C");
            pImpl.WriteValueInt(2);
            pImpl.BinaryBlockEnd();
        }));
        EkzIOFieldList lTop(&lFile.mFile, kRecordStart, true, false, lForm);
        ASSERT_TRUE(lTop.Parse()) << lTop.GetErrorMessage();
        // Going through both blocks twice takes the child from two fields to three and back again,
        // so a stale index would show in either direction.
        for (int lPass = 0; lPass < 2; ++lPass)
        {
            for (const char* lBlock : {"One", "Two"})
            {
                SCOPED_TRACE(testing::Message() << "form " << lForm << ", block " << lBlock);
                // The emptied child of the block before serves this one.
                EkzIOFieldList* lChild =
                    lTop.CreateChildFieldList(lTop.FindField(lBlock)->GetInstance(0)->GetExtensionPosition());
                ASSERT_TRUE(lChild->Parse()) << lChild->GetErrorMessage();
                const int lExpected = lBlock[0] == 'O' ? 1 : 2;
                // The spelling changes between look-ups, so the name asked for last differs from
                // this one in case but must lead to the same field.
                for (const char* lName : {"C", "c", "C"})
                {
                    EkzIOField* lC = lChild->FindField(lName, &lIndex);
                    ASSERT_EQ(lC, lChild->GetField(lExpected));
                    EXPECT_EQ(lIndex, lExpected);
                    EXPECT_EQ(lC->GetInstance(0)->GetValueI(0, false), lExpected);
                }
                // A exists in the block Two alone. Finding it in One would mean that a field of
                // the earlier block had survived.
                EXPECT_EQ(lChild->FindField("A") != nullptr, lExpected == 2);
            }
        }
    }
}

namespace
{
// Sibling blocks of different shapes, one after the other: small ones, one of more names than
// are inserted one by one (spelled in two cases), and one holding a block of its own.
const int kSiblings = 6;
const int kManyNames = 20;

// Writes kSiblings records named Object, each with its number as a value and a block whose shape
// follows from the number modulo 3. Blocks 0 and 3 hold a text and an int, 1 and 4 many names, 2
// and 5 a nested block.
void WriteSiblings(EkzIOInternalImpl& pImpl)
{
    for (int b = 0; b < kSiblings; ++b)
    {
        pImpl.FieldWriteBegin("Object");
        pImpl.WriteValueLongLong(b);
        pImpl.BinaryBlockBegin();
        if (b % 3 == 0)
        {
            pImpl.FieldWriteBegin("Name");
            pImpl.WriteValueString(("Model::Object" + std::to_string(b)).c_str());
            pImpl.FieldWriteBegin("Count");
            pImpl.WriteValueInt(b * 10);
        }
        else if (b % 3 == 1)
        {
            for (int i = 0; i < kManyNames; ++i)
            {
                // The repeated name alternates in case, starting with the capital, between names
                // that differ from each other. The block thus has 2 * 20 records but 20 + 1
                // fields.
                pImpl.FieldWriteBegin(i % 2 ? "p" : "P");
                pImpl.WriteValueInt(i);
                pImpl.FieldWriteBegin(("Field" + std::to_string(i)).c_str());
                pImpl.WriteValueDouble(i + 0.5);
            }
        }
        else
        {
            pImpl.FieldWriteBegin("Nested");
            pImpl.BinaryBlockBegin();
            pImpl.FieldWriteBegin("Leaf");
            // The letter depends on the block, c for block 2 and f for block 5, so a text kept
            // from the earlier nested block would not match.
            pImpl.WriteValueString(std::string(100, static_cast<char>('a' + b)).c_str());
            pImpl.BinaryBlockEnd();
        }
        pImpl.BinaryBlockEnd();
    }
}

// A level of more records than a list keeps instances for, with texts and arrays.
const int kLongLevel = 600;

// Even records go to Array and odd ones to Text, 300 of each. The length of a text runs with i
// modulo 50, and the ten ints of an array start at i, so neighbouring instances differ in size and
// content.
void WriteLongLevel(EkzIOInternalImpl& pImpl)
{
    for (int i = 0; i < kLongLevel; ++i)
    {
        pImpl.FieldWriteBegin(i % 2 ? "Text" : "Array");
        if (i % 2)
            pImpl.WriteValueString(("text" + std::string(static_cast<size_t>(i % 50), 'x')).c_str());
        else
        {
            const EkzInt32 lInts[] = {i, i + 1, i + 2, i + 3, i + 4, i + 5, i + 6, i + 7, i + 8, i + 9};
            pImpl.WriteValueArray('i', lInts, 10);
        }
    }
}
} // namespace

// A child list is emptied and serves the next sibling block: nothing of an earlier block shows
// in a later one, and each block reads as a fresh list reads it.
TEST(EkzIOFieldListTest, SiblingBlocksReadAloneThroughOneChildList)
{
    // The parent is parsed once for each form and byte order. The one child is then created,
    // parsed and deleted for each block, and the instances of the parent must stay valid
    // throughout.
    for (const EkzIO::BinaryType lForm : kForms)
        for (const bool lSwap : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "form " << lForm << " swap " << lSwap);
            MemoryFile lFile(WriteRecordFile(lForm, WriteSiblings, lSwap));
            EkzIOFieldList lList(&lFile.mFile, kRecordStart, true, lSwap, lForm);
            ASSERT_TRUE(lList.Parse()) << lList.GetErrorMessage();
            EkzIOField* lObjects = lList.FindField("Object");
            ASSERT_NE(lObjects, nullptr);
            ASSERT_EQ(lObjects->GetInstanceCount(), kSiblings);
            // Twice over, so that every shape follows every other one.
            for (int lPass = 0; lPass < 2; ++lPass)
                for (int b = 0; b < kSiblings; ++b)
                {
                    SCOPED_TRACE(testing::Message() << "pass " << lPass << " block " << b);
                    EkzIOFieldList* lChild =
                        lList.CreateChildFieldList(lObjects->GetInstance(b)->GetExtensionPosition());
                    ASSERT_NE(lChild, nullptr);
                    EXPECT_EQ(lChild->GetParentFieldList(), &lList);
                    // Checked before Parse: a reused list must start without a child of its own
                    // and with its current field at 0, although the earlier block may have left it
                    // a grandchild.
                    EXPECT_EQ(lChild->GetChildFieldList(), nullptr);
                    EXPECT_EQ(lChild->GetCurrentFieldIndex(), 0);
                    ASSERT_TRUE(lChild->Parse()) << lChild->GetErrorMessage();
                    if (b % 3 == 0)
                    {
                        ASSERT_EQ(lChild->GetFieldCount(), 2);
                        EXPECT_STREQ(lChild->GetFieldName(0), "Count");
                        EXPECT_EQ(lChild->FindField("count")->GetInstance(0)->GetValueI(0, lSwap), b * 10);
                        EXPECT_STREQ(lChild->FindField("Name")->GetInstance(0)->GetValueC(0, lSwap),
                                     ("Model::Object" + std::to_string(b)).c_str());
                        // These names belong to the other two shapes, so finding one would mean
                        // that the child was not emptied.
                        EXPECT_EQ(lChild->FindField("P"), nullptr);
                        EXPECT_EQ(lChild->FindField("Nested"), nullptr);
                    }
                    else if (b % 3 == 1)
                    {
                        ASSERT_EQ(lChild->GetFieldCount(), kManyNames + 1);
                        // The spelling met first is the one kept, and the instances keep file order.
                        EkzIOField* lP = lChild->FindField("p");
                        ASSERT_NE(lP, nullptr);
                        EXPECT_STREQ(lP->GetName(), "P");
                        ASSERT_EQ(lP->GetInstanceCount(), kManyNames);
                        for (int i = 0; i < kManyNames; ++i)
                            EXPECT_EQ(lP->GetInstance(i)->GetValueI(0, lSwap), i);
                        // The order is strict, so this also shows that no two fields have names
                        // that differ just in case.
                        for (int i = 1; i < lChild->GetFieldCount(); ++i)
                            EXPECT_LT(strcasecmp(lChild->GetFieldName(i - 1), lChild->GetFieldName(i)), 0);
                        EXPECT_EQ(lChild->FindField("Field13")->GetInstance(0)->GetValueD(0, lSwap), 13.5);
                        EXPECT_EQ(lChild->FindField("Name"), nullptr);
                    }
                    else
                    {
                        ASSERT_EQ(lChild->GetFieldCount(), 1);
                        EkzIOFieldInstance* lNested = lChild->FindField("Nested")->GetInstance(0);
                        ASSERT_NE(lNested, nullptr);
                        EXPECT_EQ(lNested->GetValueCount(), 0);
                        EkzIOFieldList* lGrandChild = lChild->CreateChildFieldList(lNested->GetExtensionPosition());
                        ASSERT_TRUE(lGrandChild->Parse()) << lGrandChild->GetErrorMessage();
                        ASSERT_EQ(lGrandChild->GetFieldCount(), 1);
                        EXPECT_STREQ(lGrandChild->FindField("Leaf")->GetInstance(0)->GetValueC(0, lSwap),
                                     std::string(100, static_cast<char>('a' + b)).c_str());
                        // The block ends with the record that owns it.
                        EXPECT_LE(lGrandChild->GetEndPosition(), lChild->GetEndPosition());
                    }
                    EXPECT_EQ(lList.DeleteChildFieldList(), &lList);
                    EXPECT_EQ(lList.GetChildFieldList(), nullptr);
                }
            // The parent's own values stay as they were read.
            EXPECT_EQ(lObjects->GetInstance(kSiblings - 1)->GetValueLL(0, lSwap), kSiblings - 1);
        }
}

// A list parsed again reuses its instances: every value reads as on the first parse, whether
// an instance held a text or an array before.
TEST(EkzIOFieldListTest, ReparsedLevelsReadTheirValuesAgain)
{
    for (const EkzIO::BinaryType lForm : kForms)
    {
        SCOPED_TRACE(testing::Message() << "form " << lForm);
        MemoryFile lFile(WriteRecordFile(lForm, WriteLongLevel));
        EkzIOFieldList lList(&lFile.mFile, kRecordStart, true, false, lForm);
        // The same list is parsed three times without being emptied by hand. If Parse added to the
        // old fields, the second pass would count 600 texts instead of 300.
        for (int lPass = 0; lPass < 3; ++lPass)
        {
            SCOPED_TRACE(testing::Message() << "pass " << lPass);
            ASSERT_TRUE(lList.Parse()) << lList.GetErrorMessage();
            ASSERT_EQ(lList.GetFieldCount(), 2);
            EkzIOField* lTexts = lList.FindField("Text");
            EkzIOField* lArrays = lList.FindField("Array");
            ASSERT_EQ(lTexts->GetInstanceCount(), kLongLevel / 2);
            ASSERT_EQ(lArrays->GetInstanceCount(), kLongLevel / 2);
            EXPECT_EQ(lTexts->GetCurrentIndex(), kLongLevel / 2 - 1);
            EXPECT_EQ(lTexts->GetReadCurrentIndex(), 0);
            for (int i = 0; i < kLongLevel / 2; ++i)
            {
                EkzIOFieldInstance* lText = lTexts->GetInstance(i);
                EkzIOFieldInstance* lArray = lArrays->GetInstance(i);
                ASSERT_EQ(lText->GetValuePosition(), 0);
                ASSERT_EQ(lText->GetExtensionPosition(), 0);
                // Texts are the odd records, so instance i comes from record 2 * i + 1. Instance
                // 30 is record 61, which gives the word text and 61 % 50 = 11 letters x.
                ASSERT_STREQ(lText->GetValueC(0, false),
                             ("text" + std::string(static_cast<size_t>((2 * i + 1) % 50), 'x')).c_str());
                const EkzIOFieldArray<int> lInts = lArray->GetValueArrayI(0, false, &lList);
                ASSERT_EQ(lInts.mCount, 10);
                // Arrays are the even records, so instance i starts at 2 * i and its tenth element
                // is 2 * i + 9. For instance 30 that is 69.
                ASSERT_EQ(lInts.mValues[9], 2 * i + 9);
            }
        }
    }
}

// The parse hands each instance the end of its record with its block, and a child given that
// end reads as one whose owner is looked up; an end short of the block fails the child.
TEST(EkzIOFieldListTest, InstancesKnowTheEndOfTheRecordOwningTheirBlock)
{
    for (const EkzIO::BinaryType lForm : kForms)
    {
        SCOPED_TRACE(testing::Message() << "form " << lForm);
        const std::string lBytes = WriteRecordFile(lForm, WriteLevel);
        MemoryFile lFile(lBytes);
        EkzIOFieldList lList(&lFile.mFile, kRecordStart, true, false, lForm);
        ASSERT_TRUE(lList.Parse()) << lList.GetErrorMessage();
        EkzIOField* lModel = lList.FindField("Model");
        ASSERT_EQ(lModel->GetInstanceCount(), 2);
        EkzIOFieldInstance* lSecond = lModel->GetInstance(1);
        // The second model record is followed directly by Arrays, so its end is the start of that
        // record.
        EXPECT_EQ(lSecond->GetExtensionEnd(), static_cast<EkzInt64>(RecordOf(lBytes, "Arrays", lForm)));
        // Version owns no block and gives 0, the same value that asks CreateChildFieldList to look
        // the end up.
        EXPECT_EQ(lList.FindField("Version")->GetInstance(0)->GetExtensionEnd(), 0);

        EkzInt64 lLookedUp = 0;
        // The order matters: the first round passes 0 and notes the end that was looked up, the
        // second passes the known end and compares with it.
        for (const bool lGiven : {false, true})
        {
            EkzIOFieldList* lChild = lList.CreateChildFieldList(lSecond->GetExtensionPosition(),
                                                                lGiven ? lSecond->GetExtensionEnd() : 0);
            ASSERT_TRUE(lChild->Parse()) << lChild->GetErrorMessage();
            EXPECT_EQ(lChild->FindField("Other")->GetInstance(0)->GetValueI(0, false), 9);
            if (lGiven)
            {
                EXPECT_EQ(lChild->GetEndPosition(), lLookedUp);
            }
            lLookedUp = lChild->GetEndPosition();
        }
        // An end one byte behind the start leaves no room even for a null record.
        EkzIOFieldList* lShort =
            lList.CreateChildFieldList(lSecond->GetExtensionPosition(), lSecond->GetExtensionPosition() + 1);
        EXPECT_FALSE(lShort->Parse());
        EXPECT_STREQ(lShort->GetErrorMessage(), "Block runs past the record that owns it");
    }
}

namespace
{
// Sibling blocks by their record names, in file order: kinds that alternate, names that repeat
// one after another, a block that spells a name in another case, one that holds the same names
// in another order, one with a record more or less, and one of more names than are inserted one
// by one.
const std::vector<std::vector<std::string>> kSiblingNames = {
    {"Version", "Properties70", "Shading", "Culling"},
    {"Version", "TypeFlags"},
    {"Version", "Properties70", "Shading", "Culling"},
    {"Version", "TypeFlags"},
    {"Version", "Properties70", "Shading", "Culling"},
    {"version", "Properties70", "Shading", "Culling"},
    {"Version", "Properties70", "Shading", "Culling"},
    {"Properties70", "Version", "Shading", "Culling"},
    {"Version", "Properties70", "Shading", "Culling", "Culling"},
    {"Version", "Properties70", "Shading"},
    {"P", "P", "P", "p", "P"},
    {"P", "P", "P", "P", "P"},
    {"P", "P", "P", "P", "P"},
    {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "Q", "R", "b"},
    {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "Q", "R", "b"},
    {"Version", "TypeFlags"},
};

// The fields of a parsed level in their order, each with its spelling and its instances' values.
std::string DescribeLevel(EkzIOFieldList& pList, bool pSwap)
{
    // Turns a level into one text, so that a single comparison covers names, spelling, order,
    // cursors and values. The first block of kSiblingNames gives Culling(0,0):
    // 4;Properties70(0,0): 2;Shading(0,0): 3;Version(0,0): 1; and the block P, P, P, p, P gives
    // P(4,0): 37 38 39 40 41; as its one field.
    std::string lText;
    for (int f = 0; f < pList.GetFieldCount(); ++f)
    {
        EkzIOField* lField = pList.GetField(f);
        lText += std::string(lField->GetName()) + "(" + std::to_string(lField->GetCurrentIndex()) + "," +
                 std::to_string(lField->GetReadCurrentIndex()) + "):";
        for (int i = 0; i < lField->GetInstanceCount(); ++i)
            lText += " " + std::to_string(lField->GetInstance(i)->GetValueI(0, pSwap));
        lText += ";";
    }
    return lText;
}
} // namespace

// Sibling blocks read through one child list give the fields a list of their own gives each
// block: same names, spellings, order and instances, whether a block repeats the names of an
// earlier one or differs from it in a case, an order or a count.
TEST(EkzIOFieldListTest, SiblingBlocksOfRepeatedNamesReadAsFreshLists)
{
    for (const EkzIO::BinaryType lForm : kForms)
        for (const bool lSwap : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "form " << lForm << " swap " << lSwap);
            MemoryFile lFile(WriteRecordFile(
                lForm,
                [](EkzIOInternalImpl& pImpl) {
                    // Counts on through all the blocks, so no value occurs twice in the file.
                    // Blocks with equal names still differ in their values, and a value left over
                    // from another block changes the description.
                    int lValue = 0;
                    for (const std::vector<std::string>& lNames : kSiblingNames)
                    {
                        pImpl.FieldWriteBegin("Object");
                        pImpl.BinaryBlockBegin();
                        for (const std::string& lName : lNames)
                        {
                            pImpl.FieldWriteBegin(lName.c_str());
                            pImpl.WriteValueInt(++lValue);
                        }
                        pImpl.BinaryBlockEnd();
                    }
                },
                lSwap));
            EkzIOFieldList lList(&lFile.mFile, kRecordStart, true, lSwap, lForm);
            ASSERT_TRUE(lList.Parse()) << lList.GetErrorMessage();
            EkzIOField* lObjects = lList.FindField("Object");
            ASSERT_NE(lObjects, nullptr);
            const int lCount = static_cast<int>(kSiblingNames.size());
            ASSERT_EQ(lObjects->GetInstanceCount(), lCount);
            // In the second pass each block comes back after all the others were read, so the
            // child also meets names it has seen long before and not just in the block before.
            for (int lPass = 0; lPass < 2; ++lPass)
                for (int b = 0; b < lCount; ++b)
                {
                    SCOPED_TRACE(testing::Message() << "pass " << lPass << " block " << b);
                    const EkzInt64 lPosition = lObjects->GetInstance(b)->GetExtensionPosition();
                    // A list of its own, started at the same position and used for this block
                    // alone. It gives the expected result without any reuse.
                    EkzIOFieldList lFresh(&lFile.mFile, lPosition, true, lSwap, lForm);
                    ASSERT_TRUE(lFresh.Parse()) << lFresh.GetErrorMessage();
                    EkzIOFieldList* lChild = lList.CreateChildFieldList(lPosition);
                    ASSERT_TRUE(lChild->Parse()) << lChild->GetErrorMessage();
                    EXPECT_EQ(DescribeLevel(*lChild, lSwap), DescribeLevel(lFresh, lSwap));
                    // Looked up in either case, or missing, as in the fresh list.
                    for (const std::string& lName : kSiblingNames[static_cast<size_t>(b)])
                    {
                        std::string lOther = lName;
                        // Flips the case of an ASCII letter, V to v and v to V. The names in
                        // kSiblingNames all start with a letter, which this needs.
                        lOther[0] = static_cast<char>(lOther[0] ^ 0x20);
                        // The two start values differ, so the comparison below would fail if
                        // neither call wrote its index.
                        int lIndex = -2, lFreshIndex = -3;
                        EXPECT_NE(lChild->FindField(lOther.c_str(), &lIndex), nullptr);
                        lFresh.FindField(lOther.c_str(), &lFreshIndex);
                        EXPECT_EQ(lIndex, lFreshIndex);
                    }
                    EXPECT_EQ(lChild->FindField("Missing"), nullptr);
                    // The child is asked in one spelling and the fresh list in another. Both must
                    // agree on whether the block has this name.
                    EXPECT_EQ(lChild->FindField("TypeFlags") != nullptr, lFresh.FindField("typeflags") != nullptr);
                    lList.DeleteChildFieldList();
                }
        }
}

// Records of every value count around the small-area limits (8 values, 255 bytes): each value
// reads where it was written, whether the parse handed its starts over or the instance walked
// the area itself.
TEST(EkzIOFieldListTest, ValuesOfSmallAndLargeAreasReadWhereTheyWereWritten)
{
    struct Case
    {
        // Number of values in the record. Their types follow from their index modulo 4.
        int mCount;
        // Length of each text in the record, the one setting used to bring the area to the wanted
        // size.
        size_t mTextLength;
    };
    // A text, a char, an int and a double in turn: texts of these lengths make areas of 8, 12,
    // 255, 256, 255, 254, 256 and 50 bytes.
    const Case kCases[] = {{1, 3}, {3, 0}, {2, 248}, {2, 249}, {7, 111}, {8, 106}, {8, 107}, {9, 1}};
    // The letter depends on the case and the value index, so two texts of one record differ: in
    // case 4, value 0 is made of e and value 4 of i. A value read from a wrong start would show.
    auto lText = [](int pCase, int pValue, size_t pLength) {
        return std::string(pLength, static_cast<char>('a' + (pCase + pValue) % 26));
    };
    // Writes one record per case, named R0 to R7. A text takes 5 bytes and its length, a char 2,
    // an int 5 and a double 9. Case 4 has two texts of 111, two chars, two ints and a double: 2 *
    // 116 + 2 * 2 + 2 * 5 + 9 = 255 bytes, the largest small area, with seven values.
    auto lWrite = [&](EkzIOInternalImpl& pImpl) {
        for (size_t c = 0; c < sizeof(kCases) / sizeof(kCases[0]); ++c)
        {
            pImpl.FieldWriteBegin(("R" + std::to_string(c)).c_str());
            for (int v = 0; v < kCases[c].mCount; ++v)
            {
                switch (v % 4)
                {
                case 0:
                    pImpl.WriteValueString(lText(static_cast<int>(c), v, kCases[c].mTextLength).c_str());
                    break;
                case 1:
                    pImpl.WriteValueChar(static_cast<char>('A' + v));
                    break;
                case 2:
                    pImpl.WriteValueInt(static_cast<EkzUInt32>(1000 * c + v));
                    break;
                default:
                    // Quarters are exact in a double, so the reading side can compare for
                    // equality. Value 3 of case 4 is 4.75.
                    pImpl.WriteValueDouble(c + v * 0.25);
                    break;
                }
            }
        }
    };
    for (const EkzIO::BinaryType lForm : kForms)
        for (const bool lSwap : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "form " << lForm << " swap " << lSwap);
            MemoryFile lFile(WriteRecordFile(lForm, lWrite, lSwap));
            EkzIOFieldList lList(&lFile.mFile, kRecordStart, true, lSwap, lForm);
            ASSERT_TRUE(lList.Parse()) << lList.GetErrorMessage();
            for (size_t c = 0; c < sizeof(kCases) / sizeof(kCases[0]); ++c)
            {
                SCOPED_TRACE(testing::Message() << "case " << c);
                EkzIOField* lField = lList.FindField(("R" + std::to_string(c)).c_str());
                ASSERT_NE(lField, nullptr);
                EkzIOFieldInstance* lInstance = lField->GetInstance(0);
                ASSERT_EQ(lInstance->GetValueCount(), kCases[c].mCount);
                for (int v = 0; v < kCases[c].mCount; ++v)
                {
                    // Has to mirror the choice of types in the writer above: each getter is called
                    // for the type stored at that index.
                    switch (v % 4)
                    {
                    case 0:
                        EXPECT_STREQ(lInstance->GetValueC(v, lSwap),
                                     lText(static_cast<int>(c), v, kCases[c].mTextLength).c_str());
                        break;
                    case 1:
                        EXPECT_EQ(lInstance->GetValueCH(v, lSwap), static_cast<char>('A' + v));
                        break;
                    case 2:
                        EXPECT_EQ(lInstance->GetValueI(v, lSwap), static_cast<int>(1000 * c + v));
                        break;
                    default:
                        EXPECT_EQ(lInstance->GetValueD(v, lSwap), c + v * 0.25);
                        break;
                    }
                }
                // The area ends with its last value.
                const EkzUInt8* lBytes = nullptr;
                size_t lSize = 0;
                // Asks for the bytes from value 0 on, for all the values. Their size must equal
                // the length in the record header, which fails if the start or end of a value was
                // worked out wrongly.
                ASSERT_TRUE(lInstance->GetValueBytes(0, kCases[c].mCount, lBytes, lSize));
                EXPECT_EQ(static_cast<int>(lSize), lInstance->GetFieldInfo()->mByteLength);
            }
        }
}

// A child list takes a kept shape back after a level of more instances than it keeps made it
// free them all: the shape's fields hold none of the freed instances.
TEST(EkzIOFieldListTest, ShapeTakenBackAfterTheInstancesWereFreedReadsItsValues)
{
    // Enough records in one block to go beyond the instances a list keeps. A smaller number might
    // not reach the freeing this test is about.
    const int kMany = 300;
    auto lWrite = [&](EkzIOInternalImpl& pImpl) {
        // Blocks 0 and 2 have the same names and block 1 lies between them, so the shape is first
        // seen, then put aside, then taken back. The texts and counts of blocks 0 and 2 differ,
        // which shows values left from the earlier use.
        for (int b = 0; b < 3; ++b)
        {
            pImpl.FieldWriteBegin("Object");
            pImpl.WriteValueLongLong(b);
            pImpl.BinaryBlockBegin();
            if (b == 1)
            {
                for (int i = 0; i < kMany; ++i)
                {
                    pImpl.FieldWriteBegin("P");
                    pImpl.WriteValueInt(static_cast<EkzUInt32>(i));
                }
            }
            else
            {
                pImpl.FieldWriteBegin("Name");
                pImpl.WriteValueString(("Model::Object" + std::to_string(b)).c_str());
                pImpl.FieldWriteBegin("Count");
                pImpl.WriteValueInt(static_cast<EkzUInt32>(b * 10));
            }
            pImpl.BinaryBlockEnd();
        }
    };
    for (const EkzIO::BinaryType lForm : kForms)
    {
        SCOPED_TRACE(testing::Message() << "form " << lForm);
        MemoryFile lFile(WriteRecordFile(lForm, lWrite));
        EkzIOFieldList lList(&lFile.mFile, kRecordStart, true, false, lForm);
        ASSERT_TRUE(lList.Parse()) << lList.GetErrorMessage();
        EkzIOField* lObjects = lList.FindField("Object");
        ASSERT_NE(lObjects, nullptr);
        ASSERT_EQ(lObjects->GetInstanceCount(), 3);
        // In the second pass block 0 follows block 2, which has its shape, so the shape is also
        // reused with no large block between.
        for (int lPass = 0; lPass < 2; ++lPass)
            for (int b = 0; b < 3; ++b)
            {
                SCOPED_TRACE(testing::Message() << "pass " << lPass << " block " << b);
                EkzIOFieldList* lChild = lList.CreateChildFieldList(lObjects->GetInstance(b)->GetExtensionPosition());
                ASSERT_NE(lChild, nullptr);
                ASSERT_TRUE(lChild->Parse()) << lChild->GetErrorMessage();
                if (b == 1)
                {
                    EkzIOField* lP = lChild->FindField("P");
                    ASSERT_NE(lP, nullptr);
                    ASSERT_EQ(lP->GetInstanceCount(), kMany);
                    EXPECT_EQ(lP->GetInstance(kMany - 1)->GetValueI(0, false), kMany - 1);
                }
                else
                {
                    ASSERT_EQ(lChild->GetFieldCount(), 2);
                    // One instance exactly: a field taken back with its old instances would hold
                    // more.
                    ASSERT_EQ(lChild->FindField("Count")->GetInstanceCount(), 1);
                    EXPECT_EQ(lChild->FindField("Count")->GetInstance(0)->GetValueI(0, false), b * 10);
                    EXPECT_STREQ(lChild->FindField("Name")->GetInstance(0)->GetValueC(0, false),
                                 ("Model::Object" + std::to_string(b)).c_str());
                }
                lList.DeleteChildFieldList();
            }
    }
}

// Names of no, one, two and more letters sharing their first ones are found by their exact
// spelling or in another case, asked for once, twice in a row (the last found settles it) and
// after one another; a name only their first letters share names none.
TEST(EkzIOFieldListTest, NamesSharingTheirFirstLettersAreToldApart)
{
    // The names build on each other: Pab extends Pa, PaB2 extends Pab in another case, and Pb
    // differs from Pa in its second letter. Comparing just the first letters, or just the length,
    // would mix them up.
    const char* const kNames[] = {"P", "Pa", "Pab", "Pb", "", "Q", "PaB2"};
    EkzIOFieldList lList(nullptr, 0, true, false, EkzIO::BinaryNormal);
    for (const char* lName : kNames)
        lList.AddField(lName);
    struct LookUp
    {
        const char* mName;
        // The spelling the field was added with, or null if the name must not be found.
        const char* mFound;
    };
    // Px shares one letter with existing names, Pac and Pa2 share two and Pabc three, and none may
    // match. PaB must give Pab, not the longer PaB2. The list ends with P, so the second pass
    // begins by asking for the name found last.
    const LookUp kLookUps[] = {
        {"P", "P"},       {"p", "P"},         {"Pa", "Pa"},     {"PA", "Pa"},     {"Pab", "Pab"},
        {"pAB", "Pab"},   {"Pb", "Pb"},       {"", ""},         {"Q", "Q"},       {"PaB2", "PaB2"},
        {"PAB2", "PaB2"}, {"Px", nullptr},    {"Pac", nullptr}, {"Pa2", nullptr}, {"PaB", "Pab"},
        {"R", nullptr},   {"Pabc", nullptr},  {"P", "P"},
    };
    for (int lPass = 0; lPass < 2; ++lPass)
    {
        for (const LookUp& lLookUp : kLookUps)
        {
            // The second request comes directly after the first and must give the same answer, for
            // a name that is missing as well as for one that is found.
            for (int lTime = 0; lTime < 2; ++lTime)
            {
                SCOPED_TRACE(testing::Message() << "pass " << lPass << ", '" << lLookUp.mName << "', time "
                                                << lTime);
                int lIndex = -2;
                EkzIOField* lField = lList.FindField(lLookUp.mName, &lIndex);
                if (!lLookUp.mFound)
                {
                    EXPECT_EQ(lField, nullptr);
                    EXPECT_EQ(lIndex, -1);
                    continue;
                }
                ASSERT_NE(lField, nullptr);
                EXPECT_STREQ(lField->GetName(), lLookUp.mFound);
                // Checks the index against the list itself, so it need not be spelled out for each
                // name.
                EXPECT_EQ(lList.GetField(lIndex), lField);
            }
        }
    }
}
