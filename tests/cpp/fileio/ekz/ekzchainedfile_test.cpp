/*
 * Checks layered file objects, where a layer either holds a file itself or passes its calls to the
 * layer below, and a CRC layer that adds a four-byte check to what is written. The tests build
 * chains of one to three layers over a path, a stream, a memory block or a file opened by the
 * caller, then look at modes, positions, sizes and bytes. A layer's last constructor argument says
 * whether it owns the next layer: an owned layer is made with EkzNew and goes with its owner,
 * while a lower layer that is not owned stays on the stack and is declared first.
 */
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"

#include "core/base/scratchfolder.h"
#include "core/liveblocks.h"
#include "core/memorystream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// A memory block from the allocation hooks holding the bytes, as a memory file needs.
void* BlockOf(const std::string& pBytes)
{
    // Empty text still asks for one byte, so there is a block to open with size 0; Open refuses a
    // null block.
    void* lBlock = EkzMalloc(pBytes.empty() ? 1 : pBytes.size());
    if (!pBytes.empty())
        std::memcpy(lBlock, pBytes.data(), pBytes.size());
    return lBlock;
}

// The CRC check of a file holding exactly these bytes, read through a memory file.
bool CrcCheckOf(const std::string& pBytes)
{
    void* lBlock = BlockOf(pBytes);
    EkzChainedFile lBase(0, nullptr, 0, false);
    EXPECT_TRUE(lBase.Open(lBlock, pBytes.size()));
    // The third argument is the mode, and 1 means reading, the mode in which CheckCrc does its
    // work. The layer does not own lBase, which stays on this function's stack.
    EkzCRCFile lCrc(0, &lBase, 1, false);
    const bool lResult = lCrc.CheckCrc();
    // The memory file lets go of the block before the block is freed; freeing it first would leave
    // the open file pointing at released memory.
    lBase.Close();
    EkzFree(lBlock);
    return lResult;
}

// Counts the blocks of the allocation hooks around a test.
class EkzChainedFileBlocksTest : public AllLiveBlocks
{
};
} // namespace

// UpdateCrc takes a register value and returns the next one, leaving the start value and the final
// complement to its caller. That is why a layer with no file below it is enough here.
TEST(EkzCRCFileTest, TheRegisterFollowsTheNonReflectedCrcWithItsCheckValue)
{
    EkzCRCFile lCrc(0, nullptr, 0, false);
    const char* lText = "123456789";
    // Starting from all ones and complementing the result gives 0xFC891918 for the nine digits.
    // The other tests expect this value as the bytes FC 89 19 18 at the end of a file.
    EXPECT_EQ(~lCrc.UpdateCrc(0xFFFFFFFFu, lText, 9), 0xFC891918u);
    // The table's first steps are the polynomial itself and its shifts.
    EXPECT_EQ(lCrc.UpdateCrc(0, "\x01", 1), 0x04C11DB7u);
    // The top bit of 0x04C11DB7 is clear, so the step for 2 is a plain left shift of the step for
    // 1: 0x04C11DB7 * 2 = 0x09823B6E.
    EXPECT_EQ(lCrc.UpdateCrc(0, "\x02", 1), 0x09823B6Eu);
    // A whole file with its CRC appended leaves the residue.
    const unsigned char lChecked[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', 0xFC, 0x89, 0x19, 0x18};
    // Running the register over text and stored CRC together ends at one constant whatever the
    // text was, so a file can be checked in one pass without splitting off its last four bytes.
    // This holds only with the CRC stored most significant byte first.
    EXPECT_EQ(lCrc.UpdateCrc(0xFFFFFFFFu, lChecked, sizeof(lChecked)), EkzCRCFile::kCrcResidue);
}

TEST(EkzCRCFileTest, CheckAcceptsOnlyFilesEndingWithTheirValidCrc)
{
    struct Case
    {
        std::string mBytes;
        bool mPasses;
    };
    // The two failing variants of the good file change one byte each, once in the stored CRC (0x18
    // to 0x19) and once in the text ('9' to '8'), so neither half can be ignored by the check.
    const Case lCases[] = {
        // The CRC of the empty text.
        {std::string(4, '\0'), true},
        {std::string("123456789\xFC\x89\x19\x18"), true},
        {std::string("123456789\xFC\x89\x19\x19"), false},
        {std::string("123456788\xFC\x89\x19\x18"), false},
        // Least significant byte first is not the stored order.
        {std::string("123456789\x18\x19\x89\xFC"), false},
        // Too short to hold a CRC.
        {std::string(3, '\0'), false},
        {std::string(), false},
    };
    for (const Case& lCase : lCases)
        EXPECT_EQ(CrcCheckOf(lCase.mBytes), lCase.mPasses) << lCase.mBytes.size() << " bytes";
}

// CheckCrc has to run over the whole file, so it moves the position of the shared base layer and
// must put it back for whoever reads on.
TEST(EkzCRCFileTest, CheckIsRefusedUnlessReadingAndKeepsThePosition)
{
    const std::string lBytes("123456789\xFC\x89\x19\x18");
    void* lBlock = BlockOf(lBytes);
    EkzChainedFile lBase(0, nullptr, 0, false);
    ASSERT_TRUE(lBase.Open(lBlock, lBytes.size()));
    lBase.Seek(5);
    {
        // Mode 3 is writing. The inner block destroys this layer before the reading layer is put
        // on the same base.
        EkzCRCFile lWriting(0, &lBase, 3, false);
        EXPECT_FALSE(lWriting.CheckCrc());
    }
    EkzCRCFile lReading(0, &lBase, 1, false);
    EXPECT_TRUE(lReading.CheckCrc());
    // The position is the 5 set before the check, neither 0 nor the end at 13.
    EXPECT_EQ(lBase.Tell(), 5);
    lBase.Close();
    EkzFree(lBlock);
}

TEST(EkzCRCFileTest, ClosingAWritingLayerAppendsExactlyTheFourCrcBytes)
{
    ScratchFolder lScratch;
    const std::string lPath = lScratch / "checked.bin";
    {
        EkzCRCFile lCrc(0, nullptr, 0, false);
        // The last argument sizes the buffer in units of 1024 bytes, so the CRC also has to pass
        // through a buffered file and reach the disk.
        ASSERT_TRUE(lCrc.Open(lPath.c_str(), EkzFile::eCreateReadWrite, true, 8));
        EXPECT_EQ(lCrc.GetMode(), EkzChainedFile::eModeWriting);
        EXPECT_EQ(lCrc.Write("123456789", 9), 9u);
        // Wherever the position is, the CRC goes to the end.
        lCrc.Seek(2);
        EXPECT_TRUE(lCrc.Close());
        EXPECT_EQ(lCrc.GetMode(), EkzChainedFile::eModeClosed);
    }
    // Read after the block has ended, so both Close and the destructor have run: 9 + 4 = 13 bytes
    // show that the destructor did not append a second CRC.
    EXPECT_EQ(ScratchFolder::ReadAll(lPath), std::string("123456789\xFC\x89\x19\x18"));

    EkzCRCFile lCheck(0, nullptr, 0, false);
    // The layer is opened twice in a row with no Close between, so the second Open has to replace
    // the file of the first.
    ASSERT_TRUE(lCheck.Open(lPath.c_str(), EkzFile::eReadOnly, true, 0));
    EXPECT_TRUE(lCheck.CheckCrc());
    // Through a buffered file as well.
    ASSERT_TRUE(lCheck.Open(lPath.c_str(), EkzFile::eReadOnly, true, 8));
    EXPECT_TRUE(lCheck.CheckCrc());
    // A reading layer appends nothing when closed.
    lCheck.Close();
    EXPECT_EQ(ScratchFolder::ReadAll(lPath).size(), 13u);
}

// Ownership decides what the destructor does: a layer that does not own the layer below neither
// closes it nor writes a CRC to it, while an owner finishes the file.
TEST(EkzCRCFileTest, ALayerOnSomeoneElsesStreamLeavesItOpenWhenDestroyed)
{
    MemoryStream lStream;
    EkzChainedFile lBase(0, nullptr, 0, false);
    ASSERT_TRUE(lBase.Open(&lStream, nullptr, "w+b"));
    {
        EkzCRCFile lCrc(0, &lBase, 3, false);
        EXPECT_EQ(lCrc.Write("abc", 3), 3u);
    }
    EXPECT_TRUE(lBase.IsOpen());
    // Three bytes and no CRC, although the layer was in writing mode.
    EXPECT_EQ(lStream.mBytes, "abc");

    // The writing layer that owns the chain appends its CRC on the way out.
    EkzChainedFile* lOwned = EkzNew<EkzChainedFile>(0, nullptr, 0, false);
    MemoryStream lOwnedStream;
    ASSERT_TRUE(lOwned->Open(&lOwnedStream, nullptr, "w+b"));
    {
        // lOwned now belongs to lCrc, so nothing here deletes it. lOwnedStream must outlive this
        // block, because the CRC is written into it while lCrc is being destroyed.
        EkzCRCFile lCrc(0, lOwned, 3, true);
        EXPECT_EQ(lCrc.Write("123456789", 9), 9u);
    }
    EXPECT_EQ(lOwnedStream.mBytes, std::string("123456789\xFC\x89\x19\x18"));
    lBase.Close();
}

// Three layers, each owning the next, so destroying lTop on the stack releases the two made with
// EkzNew. Calls on lTop travel down to lBottom, the one layer holding a file.
TEST(EkzChainedFileTest, AChainAnswersFileQuestionsFromItsEnd)
{
    ScratchFolder lScratch;
    const std::string lPath = lScratch.Write("three.bin", "0123456789");
    EkzChainedFile* lBottom = EkzNew<EkzChainedFile>(0, nullptr, 0, false);
    EkzChainedFile* lMiddle = EkzNew<EkzChainedFile>(0, lBottom, 0, true);
    EkzChainedFile lTop(0, lMiddle, 0, true);
    // Having layers below is not enough to count as open; the chain has no file yet.
    EXPECT_FALSE(lTop.IsOpen());

    ASSERT_TRUE(lTop.Open(lPath.c_str(), EkzFile::eReadOnly, true, 0));
    EXPECT_EQ(lTop.GetMode(), EkzChainedFile::eModeReading);
    // Opening through the top sets the mode of the lower layers too, whereas the file object and
    // its file mode stay with the bottom layer.
    EXPECT_EQ(lBottom->GetMode(), EkzChainedFile::eModeReading);
    EXPECT_TRUE(lTop.IsOpen());
    EXPECT_EQ(lTop.GetLastError(), 0);
    EXPECT_STREQ(lTop.GetFilePathName().Buffer(), lPath.c_str());
    // The mode of a layer's own file: the upper layers have none.
    EXPECT_EQ(lTop.GetFileMode(), EkzFile::eNone);
    EXPECT_EQ(lBottom->GetFileMode(), EkzFile::eReadOnly);
    EXPECT_EQ(lTop.GetFile(), nullptr);
    ASSERT_NE(lBottom->GetFile(), nullptr);

    char lBuffer[4] = {0};
    // Position and data are shared through the chain: from offset 3, three bytes give "345" and
    // leave the position at 6. The fourth byte of lBuffer stays zero and ends the text.
    lTop.Seek(3);
    EXPECT_EQ(lTop.Read(lBuffer, 3), 3u);
    EXPECT_STREQ(lBuffer, "345");
    EXPECT_EQ(lTop.Tell(), 6);
    EXPECT_EQ(lTop.GetSize(), 10);

    EXPECT_TRUE(lTop.Close());
    EXPECT_FALSE(lTop.IsOpen());
    EXPECT_EQ(lTop.GetMode(), EkzChainedFile::eModeClosed);
}

TEST(EkzChainedFileTest, OpeningByPathChoosesAPlainOrABufferedFile)
{
    ScratchFolder lScratch;
    const std::string lPath = lScratch.Write("cache.bin", "data");
    EkzChainedFile lLayer(0, nullptr, 0, false);

    // A buffer size of 0 selects the plain file, any dynamic_cast to the cached type then giving
    // null.
    ASSERT_TRUE(lLayer.Open(lPath.c_str(), EkzFile::eReadOnly, true, 0));
    EXPECT_EQ(dynamic_cast<EkzCachedFile*>(lLayer.GetFile()), nullptr);

    ASSERT_TRUE(lLayer.Open(lPath.c_str(), EkzFile::eReadOnly, true, 8));
    EkzCachedFile* lCached = dynamic_cast<EkzCachedFile*>(lLayer.GetFile());
    ASSERT_NE(lCached, nullptr);
    // The argument 8 became 8 * 1024 = 8192 bytes.
    EXPECT_EQ(lCached->GetCacheSize(), 8192u);
    // The size is known through the buffer too, and asking for it keeps the position.
    lLayer.Seek(1);
    EXPECT_EQ(lLayer.GetSize(), 4);
    EXPECT_EQ(lLayer.Tell(), 1);

    // A failed open leaves the layer closed.
    EXPECT_FALSE(lLayer.Open((lScratch / "missing.bin").c_str(), EkzFile::eReadOnly, true, 8));
    // The layer still had cache.bin open when the failing call came, so a failed Open also gives
    // up the earlier file instead of falling back to it.
    EXPECT_EQ(lLayer.GetMode(), EkzChainedFile::eModeClosed);
    EXPECT_FALSE(lLayer.IsOpen());

    ASSERT_TRUE(lLayer.Open((lScratch / "new.bin").c_str(), EkzFile::eCreateReadWrite, true, 0));
    EXPECT_EQ(lLayer.GetMode(), EkzChainedFile::eModeWriting);
}

// Guards a remembered size: it may be reused while one file is open for reading, but must be
// dropped on reopening, on closing and for files being written.
TEST(EkzChainedFileTest, ABufferedFileKeepsItsSizeOnlyWhileTheSameFileIsReadOnly)
{
    ScratchFolder lScratch;
    const std::string lShort = lScratch.Write("short.bin", "abcd");
    const std::string lLong = lScratch.Write("long.bin", "0123456789");
    EkzChainedFile lLayer(0, nullptr, 0, false);

    ASSERT_TRUE(lLayer.Open(lShort.c_str(), EkzFile::eReadOnly, true, 8));
    char lByte = 0;
    ASSERT_EQ(lLayer.Read(&lByte, 1), 1u);
    // Asked again and again (every level of a read does), the size and the reading stay right.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lLayer.GetSize(), 4);
    ASSERT_EQ(lLayer.Read(&lByte, 1), 1u);
    // The second byte, not the first again or a later one: measuring the size between the two
    // reads did not disturb the buffer or the position.
    EXPECT_EQ(lByte, 'b');
    EXPECT_EQ(lLayer.Tell(), 2);

    // Another file, or the same layer after a close, is measured anew.
    ASSERT_TRUE(lLayer.Open(lLong.c_str(), EkzFile::eReadOnly, true, 8));
    // A size left over from short.bin would give 4 here.
    EXPECT_EQ(lLayer.GetSize(), 10);
    lLayer.Close();
    ASSERT_TRUE(lLayer.Open(lShort.c_str(), EkzFile::eReadOnly, true, 8));
    EXPECT_EQ(lLayer.GetSize(), 4);

    // A file being written grows: its size is never kept.
    ASSERT_TRUE(lLayer.Open((lScratch / "growing.bin").c_str(), EkzFile::eCreateReadWrite, true, 8));
    ASSERT_EQ(lLayer.Write("xy", 2), 2u);
    EXPECT_EQ(lLayer.GetSize(), 2);
    ASSERT_EQ(lLayer.Write("zw", 2), 2u);
    // Two writes of two bytes each; a size kept from the first question would still be 2.
    EXPECT_EQ(lLayer.GetSize(), 4);
}

// A mode text starting with 'r' gives reading, even with '+'. A null text counts as writing, and a
// stream that refuses to open leaves the layer closed.
TEST(EkzChainedFileTest, AStreamOpensReadingOrWritingByItsModeText)
{
    struct Case
    {
        const char* mModeText;
        bool mOpens;
        int mMode;
    };
    const Case lCases[] = {
        {"rb", true, EkzChainedFile::eModeReading},
        {"r+b", true, EkzChainedFile::eModeReading},
        {"w+b", true, EkzChainedFile::eModeStreamWriting},
        {nullptr, true, EkzChainedFile::eModeStreamWriting},
        {"rb", false, EkzChainedFile::eModeClosed},
    };
    for (const Case& lCase : lCases)
    {
        MemoryStream lStream;
        lStream.mBytes = "stream";
        // The stream starts in the middle, so the Tell below proves that opening rewinds it.
        lStream.mPosition = 4;
        lStream.mOpenResult = lCase.mOpens;
        EkzChainedFile lLayer(0, nullptr, 0, false);
        EXPECT_EQ(lLayer.Open(&lStream, nullptr, lCase.mModeText), lCase.mOpens);
        EXPECT_EQ(lLayer.GetMode(), lCase.mMode) << (lCase.mModeText ? lCase.mModeText : "none");
        if (lCase.mOpens)
        {
            EXPECT_EQ(lLayer.Tell(), 0);
        }
    }
}

// The layer takes its mode from the file's own mode and borrows the file: closing or destroying
// the chain must leave lFile open for the code that opened it.
TEST(EkzChainedFileTest, AnAdoptedFileIsUsedButNeverDeleted)
{
    ScratchFolder lScratch;
    const std::string lPath = lScratch.Write("adopted.bin", "xyz");
    struct Case
    {
        EkzFile::EMode mFileMode;
        int mMode;
    };
    const Case lCases[] = {
        {EkzFile::eReadOnly, EkzChainedFile::eModeReading},
        {EkzFile::eCreateWriteOnly, EkzChainedFile::eModeWriting},
        {EkzFile::eCreateReadWrite, EkzChainedFile::eModeWriting},
        {EkzFile::eCreateAppend, EkzChainedFile::eModeWriting},
    };
    for (const Case& lCase : lCases)
    {
        // The writing modes get a separate path, so adopted.bin is not overwritten.
        const std::string lFilePath = lCase.mFileMode == EkzFile::eReadOnly ? lPath : lScratch / "out.bin";
        EkzFile lFile;
        ASSERT_TRUE(lFile.Open(lFilePath.c_str(), lCase.mFileMode, true));
        {
            EkzChainedFile* lBase = EkzNew<EkzChainedFile>(0, nullptr, 0, false);
            EkzChainedFile lTop(0, lBase, 0, true);
            EXPECT_TRUE(lTop.Open(&lFile));
            EXPECT_EQ(lTop.GetMode(), lCase.mMode);
            EXPECT_EQ(lBase->GetFile(), &lFile);
            EXPECT_TRUE(lTop.IsOpen());
            // Closing the chain leaves the caller's file open for its caller.
            EXPECT_TRUE(lTop.Close());
            // The chain has let go of the file, so it reports closed while the file itself is
            // still open.
            EXPECT_FALSE(lTop.IsOpen());
            EXPECT_TRUE(lFile.IsOpen());
        }
        EXPECT_TRUE(lFile.IsOpen());
        EXPECT_TRUE(lFile.Close());
    }

    // A file opened on a stream has no file mode.
    MemoryStream lStream;
    EkzFile lStreamFile;
    ASSERT_TRUE(lStreamFile.Open(&lStream, nullptr, "rb"));
    EkzChainedFile lLayer(0, nullptr, 0, false);
    EXPECT_TRUE(lLayer.Open(&lStreamFile));
    // Open succeeds, yet the layer's mode stays closed, because the mode is derived from a file
    // mode that a stream file lacks.
    EXPECT_EQ(lLayer.GetMode(), EkzChainedFile::eModeClosed);
    // The cast picks the overload for a file. After this refused call the layer is not open, so
    // the file adopted just before is gone from it as well.
    EXPECT_FALSE(lLayer.Open(static_cast<EkzFile*>(nullptr)));
    EXPECT_FALSE(lLayer.IsOpen());
}

// WriteFormat reports success only when the whole formatted text reached the file, so it fails on
// a chain that is not open and on a short write.
TEST(EkzChainedFileTest, WriteFormatWritesLongTextWhole)
{
    MemoryStream lStream;
    EkzChainedFile* lBase = EkzNew<EkzChainedFile>(0, nullptr, 0, false);
    EkzChainedFile lTop(0, lBase, 0, true);
    EXPECT_FALSE(lTop.WriteFormat("%d", 1));
    ASSERT_TRUE(lTop.Open(&lStream, nullptr, "w+b"));

    EXPECT_TRUE(lTop.WriteFormat("%s=%d;", "a", 12));
    // Long enough that a formatter with a small fixed buffer would cut it; the closing bracket
    // after it shows that the end arrived.
    const std::string lLong(20000, 'x');
    EXPECT_TRUE(lTop.WriteFormat("[%s]", lLong.c_str()));
    EXPECT_EQ(lStream.mBytes, "a=12;[" + lLong + "]");

    // A short write is reported.
    lStream.mWriteLimit = 2;
    // Three bytes against a limit of two.
    EXPECT_FALSE(lTop.WriteFormat("%s", "abc"));
}

// Follows the ownership of a memory block: the caller allocates it, the file may replace it with a
// larger one, and the caller frees whatever block it gets back at the end.
TEST_F(EkzChainedFileBlocksTest, MemoryBlocksComeBackThroughAChainAndLayersReleaseWhatTheyOwn)
{
    {
        void* lBlock = EkzMalloc(4);
        std::memcpy(lBlock, "head", 4);
        EkzChainedFile* lBottom = EkzNew<EkzChainedFile>(0, nullptr, 0, false);
        EkzChainedFile* lMiddle = EkzNew<EkzChainedFile>(0, lBottom, 0, true);
        EkzChainedFile* lTop = EkzNew<EkzChainedFile>(0, lMiddle, 0, true);
        ASSERT_TRUE(lTop->Open(lBlock, 4));
        EXPECT_EQ(lTop->GetMode(), EkzChainedFile::eModeReading);
        char lRead[5] = {0};
        EXPECT_EQ(lTop->Read(lRead, 4), 4u);
        EXPECT_STREQ(lRead, "head");
        const std::string lMore(10000, 'm');
        // The read left the position at 4, so these bytes follow "head": 4 + 10000 = 10004. The
        // write is accepted although the layer's mode is reading.
        EXPECT_EQ(lTop->Write(lMore.data(), lMore.size()), lMore.size());

        // The block grew; the chain hands out the grown one from the file at its end.
        void* lOut = nullptr;
        size_t lSize = 0;
        // Asked before Close, since a layer without a file hands out null. From here on lBlock
        // must not be used, because growing may have moved the data.
        lTop->GetMemoryFileInfo(&lOut, lSize);
        ASSERT_NE(lOut, nullptr);
        EXPECT_EQ(lSize, 10004u);
        EXPECT_EQ(std::memcmp(lOut, "head", 4), 0);
        lTop->Close();
        // Deleting the top layer releases the two it owns down the chain. The block survives both
        // Close and this call and is freed separately.
        EkzDelete(lTop);
        EkzFree(lOut);
    }
    // Zero means that the layers, their files and the block were each released; the inner braces
    // end the locals before the count.
    EXPECT_EQ(Live(), 0);

    // A layer without a file answers neutrally.
    EkzChainedFile lEmpty(0, nullptr, 0, false);
    // Both outputs start with values that are not neutral, so the checks prove that the call
    // overwrites them.
    void* lOut = &lEmpty;
    size_t lSize = 7;
    lEmpty.GetMemoryFileInfo(&lOut, lSize);
    EXPECT_EQ(lOut, nullptr);
    EXPECT_EQ(lSize, 0u);
    char lByte = 0;
    EXPECT_EQ(lEmpty.Read(&lByte, 1), 0u);
    EXPECT_EQ(lEmpty.Write(&lByte, 1), 0u);
    EXPECT_EQ(lEmpty.Tell(), 0);
    EXPECT_EQ(lEmpty.GetSize(), 0);
    EXPECT_FALSE(lEmpty.Open(static_cast<void*>(nullptr), 0));
}
