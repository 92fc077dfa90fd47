/*
 * Exercises how object content moves out to a temporary file and back, and what becomes of that
 * file and its records. An unload puts a marker byte in the peripheral's stream and lets the
 * object append its content through ContentWriteTo(); a load finds the block through a record
 * keyed by the object and hands the stream to ContentReadFrom(). ContentObject has a known byte
 * layout and counts its reads, so tests can compare file bytes and tell a refused load from a
 * failed one. The fixture redirects the temporary folder, registers the class and demands that no
 * allocated block stays behind.
 */
#include "ekzsdk/core/ekzperipheral.h"

#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/core/ekzstream.h"
#include "ekzsdk/scene/ekzdocument.h"

#include "core/base/scratchfolder.h"
#include "core/destructionprobe.h"
#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// An object whose content is a text, written as a 4-byte length and the bytes.
class ContentObject : public EkzObject
{
public:
    // Assigned by the fixture's SetUp() once a manager exists and reset in TearDown(). Objects can
    // be created from it only between the two.
    static inline EkzClassId ClassId;
    EkzClassId GetClassId() const override { return ClassId; }
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        return AllocateObject<ContentObject>(pManager, pName, pFrom);
    }

    // Calling a peripheral directly leaves this text in place after an unload, so the tests clear
    // it by hand before loading; otherwise a load that did nothing would still look right.
    std::string mContent;
    // Refuses to write after its marker.
    bool mFailWrite = false;
    // Discards the peripheral's file while writing.
    bool mFlushWhileWriting = false;
    // Reads as much as the stream gives, whatever it wrote.
    bool mGreedyRead = false;
    // Stays 0 when the peripheral turns a load down before reaching the object, which separates a
    // refusal from a read that began and failed.
    int mReadCalls = 0;
    EkzUInt64 mGreedyCount = 0;

    bool ContentWriteTo(EkzStream& pStream) const override
    {
        // Pulls the file away in the middle of an unload: the marker is already written, the
        // length and text are not.
        if (mFlushWhileWriting)
            pStream.Flush();
        if (mFailWrite)
            return false;
        const std::uint32_t lLen = static_cast<std::uint32_t>(mContent.size());
        // Both writes must be complete to count as success. For "points" that is 4 bytes of length
        // and then 6 of text.
        return pStream.Write(&lLen, sizeof(lLen)) == sizeof(lLen) &&
               pStream.Write(mContent.data(), lLen) == lLen;
    }
    bool ContentReadFrom(const EkzStream& pStream) override
    {
        ++mReadCalls;
        if (mGreedyRead)
        {
            // The 65536-byte buffer is far larger than any block made here, so the count that
            // comes back shows where the stream stopped, not how much was asked for.
            std::vector<char> lBuffer(1 << 16);
            mGreedyCount = pStream.Read(lBuffer.data(), lBuffer.size());
            return true;
        }
        std::uint32_t lLen = 0;
        if (pStream.Read(&lLen, sizeof(lLen)) != sizeof(lLen))
            return false;
        // The text goes into a local first and replaces mContent once its full length has arrived,
        // so a short read returns false and leaves the object as it was.
        std::string lContent(lLen, '\0');
        if (pStream.Read(lContent.data(), lLen) != lLen)
            return false;
        mContent = lContent;
        return true;
    }

protected:
    friend class EkzObject;
    ContentObject(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}
    // This is what empties the text when an unload goes through the object's ContentUnload()
    // rather than straight to the peripheral.
    void ContentClear() override { mContent.clear(); }
};

// A manager, the content class and a scratch folder that serves as the system temporary
// folder, so that every temporary file of the test is made there. Every block taken from the
// allocation hooks must be back at the end.
class EkzPeripheralTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        // Stays ahead of the base class set-up, so that whatever this first call allocates is
        // allocated before the block accounting is set up.
        EkzObjectPropertyChanged::GetStaticTypeId();
        AllLiveBlocks::SetUp();
        ASSERT_FALSE(mScratch.Path().empty());
        ASSERT_TRUE(EkzSetSystemTempPath((mScratch.Path() + "/").c_str()));
        mManager = EkzManager::Create();
        ContentObject::ClassId =
            mManager->Internal_RegisterEkzClass("PeripheralContentObject", EkzObject::ClassId,
                                                &ContentObject::Allocate, "PeripheralContent", nullptr);
        // The first manager makes them; doing it again changes nothing.
        AllocateGlobalPeripherals();
    }
    void TearDown() override
    {
        // The order matters: the class is unregistered while its manager still exists, then the
        // manager goes, and then the global peripherals and the criteria cache are freed, since
        // blocks they still held would show up in the Live() check below.
        mManager->Internal_UnregisterEkzClass(ContentObject::ClassId);
        ContentObject::ClassId = EkzClassId();
        mManager->Destroy();
        FreeGlobalPeripherals();
        EkzCriteria::FreeGlobalCache();
        EkzSetSystemTempPath(nullptr);
        // Has to come after all the freeing above and before the base class tears down the
        // accounting it reads.
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }

    ContentObject* NewObject(const char* pName, const char* pContent, EkzObject* pContainer = nullptr)
    {
        // The cast holds because ClassId was registered with ContentObject::Allocate. The object
        // belongs to the manager, so a test may leave it undestroyed and TearDown() still expects
        // no live block.
        ContentObject* lObject = static_cast<ContentObject*>(
            mManager->CreateNewObjectFromClassId(ContentObject::ClassId, pName, pContainer));
        if (lObject)
            lObject->mContent = pContent;
        return lObject;
    }

    // The temporary files in the scratch folder.
    std::vector<std::string> TempFiles() const
    {
        std::vector<std::string> lFiles;
        for (const auto& lEntry : std::filesystem::directory_iterator(mScratch.Path()))
            lFiles.push_back(lEntry.path().filename().string());
        return lFiles;
    }

    static std::string Bytes(const TempFilePeripheral& pPeripheral)
    {
        // Reads the file by its path and not through the stream, so the stream's position is left
        // alone and only bytes that have really reached the file are seen.
        return ScratchFolder::ReadAll(pPeripheral.GetStream().GetFileName().Buffer());
    }

    // A block as ContentObject writes it: the marker, the length and the text.
    static std::string Block(unsigned char pMarker, const std::string& pContent)
    {
        // The length is copied in the machine's own byte order, just as ContentWriteTo() writes
        // it. Block(0xFF, "late!") is 1 + 4 + 5 = 10 bytes. In the expected files below, 0xFF
        // marks a current block and 0xFE a superseded one.
        const std::uint32_t lLen = static_cast<std::uint32_t>(pContent.size());
        return std::string(1, static_cast<char>(pMarker)) +
               std::string(reinterpret_cast<const char*>(&lLen), sizeof(lLen)) + pContent;
    }

    ScratchFolder mScratch;
    EkzManager* mManager = nullptr;
};

TEST_F(EkzPeripheralTest, UnloadedContentComesBackFromAnOwnerOnlyTemporaryFile)
{
    TempFilePeripheral lPeripheral;
    // Constructing a peripheral opens nothing; the file appears with the first unload.
    EXPECT_EQ(lPeripheral.GetStream().GetFileName(), "");
    EXPECT_TRUE(TempFiles().empty());

    ContentObject* lObject = NewObject("Mesh", "control points");
    ASSERT_TRUE(lPeripheral.UnloadContentOf(lObject));

    // One file, made on demand in the temporary folder, named with the prefix, owner-only.
    const std::vector<std::string> lFiles = TempFiles();
    ASSERT_EQ(lFiles.size(), 1u);
    EXPECT_EQ(lFiles[0].rfind("tolp", 0), 0u) << lFiles[0];
    const std::string lPath = lPeripheral.GetStream().GetFileName().Buffer();
    EXPECT_EQ(lPath, mScratch / lFiles[0]);
    struct stat lStat;
    ASSERT_EQ(stat(lPath.c_str(), &lStat), 0);
    // The mask keeps the nine permission bits. 0600 means read and write for the owner and nothing
    // for group or others, so unloaded content can't be read by other ordinary users.
    EXPECT_EQ(lStat.st_mode & 0777, 0600);
    // One marker byte, 4 bytes of length and 14 of text: 19 bytes in all.
    EXPECT_EQ(Bytes(lPeripheral), Block(0xFF, "control points"));

    lObject->mContent.clear();
    EXPECT_TRUE(lPeripheral.LoadContentOf(lObject));
    EXPECT_EQ(lObject->mContent, "control points");
    // Loading changes nothing: the same block loads again.
    lObject->mContent.clear();
    EXPECT_TRUE(lPeripheral.LoadContentOf(lObject));
    EXPECT_EQ(lObject->mContent, "control points");
    EXPECT_EQ(lPeripheral.GetRecordCount(), 1);
}

TEST_F(EkzPeripheralTest, ASecondUnloadAppendsABlockAndSupersedesTheFirst)
{
    TempFilePeripheral lPeripheral;
    ContentObject* lObject = NewObject("Mesh", "first");
    ContentObject* lOther = NewObject("Other", "other");
    ASSERT_TRUE(lPeripheral.UnloadContentOf(lObject));
    ASSERT_TRUE(lPeripheral.UnloadContentOf(lOther));
    lObject->mContent = "second!";
    ASSERT_TRUE(lPeripheral.UnloadContentOf(lObject));

    // The file only grows: the blocks take 10, 10 and 12 bytes, so "second!" starts at offset 20.
    // The old block of the same object keeps its place and has just its marker changed from 0xFF
    // to 0xFE, while the record moves on to the new block. That is why there are three blocks but
    // two records.
    EXPECT_EQ(Bytes(lPeripheral), Block(0xFE, "first") + Block(0xFF, "other") + Block(0xFF, "second!"));
    EXPECT_EQ(lPeripheral.GetRecordCount(), 2);
    lObject->mContent.clear();
    lOther->mContent.clear();
    EXPECT_TRUE(lPeripheral.LoadContentOf(lObject));
    EXPECT_TRUE(lPeripheral.LoadContentOf(lOther));
    EXPECT_EQ(lObject->mContent, "second!");
    EXPECT_EQ(lOther->mContent, "other");
}

TEST_F(EkzPeripheralTest, WhatWasNeverUnloadedOrIsNotLoadedIsRefused)
{
    TempFilePeripheral lPeripheral;
    ContentObject* lObject = NewObject("Mesh", "points");
    EXPECT_FALSE(lPeripheral.UnloadContentOf(nullptr));
    EXPECT_FALSE(lPeripheral.LoadContentOf(nullptr));
    EXPECT_FALSE(lPeripheral.LoadContentOf(lObject));
    EXPECT_EQ(lObject->mReadCalls, 0);

    // An object flagged as not loaded has nothing worth saving. Writing it out could replace a
    // good block with an empty one, so the unload is refused and no record is made.
    lObject->SetObjectFlags(EkzObject::eContentLoaded, false);
    EXPECT_FALSE(lPeripheral.UnloadContentOf(lObject));
    EXPECT_EQ(lPeripheral.GetRecordCount(), 0);

    EXPECT_FALSE(lPeripheral.CanUnloadContentOf(nullptr));
    // These queries look neither at the records nor at the loaded flag: both answer true for an
    // object whose unload and load were refused just above. A true answer is therefore no promise
    // that the operation will succeed.
    EXPECT_TRUE(lPeripheral.CanUnloadContentOf(lObject));
    EXPECT_TRUE(lPeripheral.CanLoadContentOf(lObject));
}

TEST_F(EkzPeripheralTest, AClassWithoutContentIsNotUnloadedAndLeavesOnlyItsMarker)
{
    TempFilePeripheral lPeripheral;
    EkzObject* lPlain = mManager->CreateNewObjectFromClassId(EkzObject::ClassId, "Plain");
    ASSERT_NE(lPlain, nullptr);
    // The marker goes out before the object is asked for its content, so a class that writes none
    // still leaves one byte behind. Without a record that byte is never taken for a block.
    EXPECT_FALSE(lPeripheral.UnloadContentOf(lPlain));
    EXPECT_EQ(Bytes(lPeripheral), std::string(1, '\xFF'));
    EXPECT_EQ(lPeripheral.GetRecordCount(), 0);
    EXPECT_FALSE(lPeripheral.LoadContentOf(lPlain));
}

TEST_F(EkzPeripheralTest, AFailedUnloadOfAnUnloadedObjectLeavesNothingToLoad)
{
    TempFilePeripheral lPeripheral;
    ContentObject* lObject = NewObject("Mesh", "one");
    ASSERT_TRUE(lPeripheral.UnloadContentOf(lObject));
    lObject->mFailWrite = true;
    EXPECT_FALSE(lPeripheral.UnloadContentOf(lObject));
    // The old block is superseded, the refused one left its marker only.
    EXPECT_EQ(Bytes(lPeripheral), Block(0xFE, "one") + std::string(1, '\xFF'));
    // The failed unload has also dropped the earlier record, so "one" can't come back even though
    // its bytes are still in the file. The load is refused before the object's reader is called.
    EXPECT_FALSE(lPeripheral.LoadContentOf(lObject));
    EXPECT_EQ(lObject->mReadCalls, 0);

    lObject->mFailWrite = false;
    lObject->mContent = "two";
    ASSERT_TRUE(lPeripheral.UnloadContentOf(lObject));
    lObject->mContent.clear();
    EXPECT_TRUE(lPeripheral.LoadContentOf(lObject));
    EXPECT_EQ(lObject->mContent, "two");
}

TEST_F(EkzPeripheralTest, ResetForgetsEveryRecordAndStartsANewEmptyFile)
{
    TempFilePeripheral lPeripheral;
    ContentObject* lObject = NewObject("Mesh", "points");
    ASSERT_TRUE(lPeripheral.UnloadContentOf(lObject));
    const std::string lOldPath = lPeripheral.GetStream().GetFileName().Buffer();

    lPeripheral.Reset();
    // Reset() doesn't wait for the next unload: the old file is deleted and an empty one with a
    // name is there at once, which keeps the folder at one file.
    EXPECT_FALSE(std::filesystem::exists(lOldPath));
    EXPECT_EQ(lPeripheral.GetRecordCount(), 0);
    const std::string lNewPath = lPeripheral.GetStream().GetFileName().Buffer();
    ASSERT_FALSE(lNewPath.empty());
    EXPECT_EQ(std::filesystem::file_size(lNewPath), 0u);
    EXPECT_EQ(TempFiles().size(), 1u);
    EXPECT_FALSE(lPeripheral.LoadContentOf(lObject));
    EXPECT_EQ(lObject->mReadCalls, 0);
}

TEST_F(EkzPeripheralTest, DestroyingThePeripheralDeletesItsFile)
{
    TempFilePeripheral* lPeripheral = EkzNew<TempFilePeripheral>();
    ContentObject* lObject = NewObject("Mesh", "points");
    ASSERT_TRUE(lPeripheral->UnloadContentOf(lObject));
    EXPECT_EQ(TempFiles().size(), 1u);
    EkzDelete(lPeripheral);
    EXPECT_TRUE(TempFiles().empty());
    // The object outlives the peripheral and its destruction must not reach it.
    lObject->Destroy();
}

TEST_F(EkzPeripheralTest, NoTemporaryFolderMeansNoFileAndNoUnload)
{
    // The folder is never created, so no temporary file can be opened in it. The unload has to
    // report failure, and Reset() has to cope with having neither an old file nor a new one.
    ASSERT_TRUE(EkzSetSystemTempPath((mScratch / "missing/").c_str()));
    TempFilePeripheral lPeripheral;
    ContentObject* lObject = NewObject("Mesh", "points");
    EXPECT_FALSE(lPeripheral.UnloadContentOf(lObject));
    EXPECT_FALSE(lPeripheral.LoadContentOf(lObject));
    lPeripheral.Reset();
    EXPECT_EQ(lPeripheral.GetStream().GetFileName(), "");
    EXPECT_TRUE(TempFiles().empty());
}

// A record is keyed by the object's address: once the object is gone, a new object at the
// same address must not load the dead one's content.
TEST_F(EkzPeripheralTest, ForgettingAnObjectDropsItsRecordInEveryLivePeripheral)
{
    TempFilePeripheral lFirst;
    TempFilePeripheral* lSecond = EkzNew<TempFilePeripheral>();
    ContentObject* lObject = NewObject("Mesh", "points");
    ContentObject* lKept = NewObject("Kept", "kept");
    ASSERT_TRUE(lFirst.UnloadContentOf(lKept));
    ASSERT_TRUE(lFirst.UnloadContentOf(lObject));
    ASSERT_TRUE(lSecond->UnloadContentOf(lObject));

    // The call is static and reaches both peripherals, though neither is named. It removes the
    // record of this one object: lFirst goes from two records to one and still loads lKept. Null
    // is accepted and changes nothing.
    EkzPeripheral::ForgetContentOf(lObject);
    EkzPeripheral::ForgetContentOf(nullptr);
    EXPECT_EQ(lFirst.GetRecordCount(), 1);
    EXPECT_EQ(lSecond->GetRecordCount(), 0);
    EXPECT_FALSE(lFirst.LoadContentOf(lObject));
    EXPECT_FALSE(lSecond->LoadContentOf(lObject));
    lKept->mContent.clear();
    EXPECT_TRUE(lFirst.LoadContentOf(lKept));
    EXPECT_EQ(lKept->mContent, "kept");

    // A peripheral that is gone is no longer reached.
    EkzDelete(lSecond);
    EkzPeripheral::ForgetContentOf(lKept);
    EXPECT_EQ(lFirst.GetRecordCount(), 0);
}

// Serves one freed block again to the next request of its size, so that a new object is made
// at a dead one's address.
class RecycledBlock
{
public:
    static void* Malloc(size_t pSize)
    {
        // Only a request of exactly the recorded size gets the kept block, and only once;
        // everything else goes to the handler that was installed before.
        if (sKept && pSize == sSize)
        {
            void* lBlock = sKept;
            sKept = nullptr;
            return lBlock;
        }
        return sMalloc(pSize);
    }
    static void Free(void* pBlock)
    {
        // Holds back the target block instead of freeing it. Clearing sTarget makes this happen
        // once, so a later free of the same address goes to the real handler and the block doesn't
        // leak.
        if (pBlock && pBlock == sTarget && !sKept)
        {
            sKept = pBlock;
            sTarget = nullptr;
            return;
        }
        sFree(pBlock);
    }
    // The state is static because the allocation handlers are plain functions without a context
    // argument. sMalloc and sFree must be filled in before the two functions are installed, since
    // both forward to them.
    static inline void* sTarget = nullptr;
    static inline void* sKept = nullptr;
    static inline size_t sSize = 0;
    static inline EkzMallocProc sMalloc = nullptr;
    static inline EkzFreeProc sFree = nullptr;
};

TEST_F(EkzPeripheralTest, ANewObjectAtADeadObjectsAddressFindsNoContent)
{
    TempFilePeripheral lPeripheral;
    ContentObject* lDead = NewObject("Dead", "the dead object's points");
    ASSERT_TRUE(lPeripheral.UnloadContentOf(lDead));

    RecycledBlock::sMalloc = EkzGetMallocHandler();
    RecycledBlock::sFree = EkzGetFreeHandler();
    // Target and size are set before the handlers are swapped. Destroy() then parks the dead
    // object's block and the next NewObject() picks it up, after which the previous handlers are
    // put back so the rest of the test allocates normally.
    RecycledBlock::sTarget = lDead;
    RecycledBlock::sSize = sizeof(ContentObject);
    EkzSetMallocHandler(&RecycledBlock::Malloc);
    EkzSetFreeHandler(&RecycledBlock::Free);
    lDead->Destroy();
    ContentObject* lNew = NewObject("New", "");
    EkzSetMallocHandler(RecycledBlock::sMalloc);
    EkzSetFreeHandler(RecycledBlock::sFree);

    // Without the same address the checks below would prove nothing, so the test stops here if the
    // block was not reused. The record must have gone with the dead object, not with a later
    // lookup.
    ASSERT_EQ(static_cast<void*>(lNew), static_cast<void*>(lDead));
    EXPECT_EQ(lPeripheral.GetRecordCount(), 0);
    EXPECT_FALSE(lPeripheral.LoadContentOf(lNew));
    EXPECT_EQ(lNew->mReadCalls, 0);
    EXPECT_EQ(lNew->mContent, "");
}

TEST_F(EkzPeripheralTest, ABlockThatTheFileNoLongerHoldsIsNotRead)
{
    struct Case
    {
        const char* mName;
        void (*mDamage)(const std::string& pPath);
    };
    // Each case damages the 15-byte block (1 + 4 + 10) in its own way. Cutting the file to 3 bytes
    // leaves the marker and half of the length; cutting it to 0 leaves nothing; the last case
    // keeps the size and spoils the marker alone.
    const Case lCases[] = {
        {"truncated inside the block",
         [](const std::string& pPath) { std::filesystem::resize_file(pPath, 3); }},
        {"truncated to nothing", [](const std::string& pPath) { std::filesystem::resize_file(pPath, 0); }},
        {"marker overwritten",
         [](const std::string& pPath)
         {
             // Opening for both input and output without truncation keeps the rest of the block,
             // so that just the byte at offset 0 changes.
             std::fstream lFile(pPath, std::ios::in | std::ios::out | std::ios::binary);
             lFile.put('\0');
         }},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        TempFilePeripheral lPeripheral;
        ContentObject* lObject = NewObject("Mesh", "0123456789");
        ASSERT_TRUE(lPeripheral.UnloadContentOf(lObject));
        lCase.mDamage(lPeripheral.GetStream().GetFileName().Buffer());
        lObject->mContent.clear();
        EXPECT_FALSE(lPeripheral.LoadContentOf(lObject));
        // The damage is noticed before the object is handed the stream, so its reader never runs
        // on bytes that are not its own.
        EXPECT_EQ(lObject->mReadCalls, 0);
        EXPECT_EQ(lObject->mContent, "");
        // Done while this round's peripheral is still alive; the next round starts with a new
        // object and a new file.
        lObject->Destroy();
    }
}

TEST_F(EkzPeripheralTest, AnObjectReadsItsOwnBlockAndNothingOfTheNext)
{
    TempFilePeripheral lPeripheral;
    ContentObject* lFirst = NewObject("First", "abcd");
    ContentObject* lSecond = NewObject("Second", "a much longer content");
    ASSERT_TRUE(lPeripheral.UnloadContentOf(lFirst));
    ASSERT_TRUE(lPeripheral.UnloadContentOf(lSecond));

    lFirst->mGreedyRead = true;
    EXPECT_TRUE(lPeripheral.LoadContentOf(lFirst));
    // Four bytes of length and the four of "abcd", although 65536 were asked for. The second block
    // starts right behind, at offset 9, and must not leak into this read.
    EXPECT_EQ(lFirst->mGreedyCount, 4u + 4u);
    // The bound is lifted once the block is read.
    lSecond->mContent.clear();
    EXPECT_TRUE(lPeripheral.LoadContentOf(lSecond));
    EXPECT_EQ(lSecond->mContent, "a much longer content");
}

TEST_F(EkzPeripheralTest, ARecordOfADiscardedFileIsNeverReadFromItsSuccessor)
{
    TempFilePeripheral lPeripheral;
    ContentObject* lEarly = NewObject("Early", "early");
    ContentObject* lFlusher = NewObject("Flusher", "");
    ContentObject* lLate = NewObject("Late", "late!");
    ASSERT_TRUE(lPeripheral.UnloadContentOf(lEarly));
    const std::string lOldPath = lPeripheral.GetStream().GetFileName().Buffer();

    // Flushing the stream discards the file under the records.
    lFlusher->mFlushWhileWriting = true;
    // The flusher's own unload fails because its file vanished while it was writing.
    EXPECT_FALSE(lPeripheral.UnloadContentOf(lFlusher));
    EXPECT_FALSE(std::filesystem::exists(lOldPath));
    // State 2 is what the stream reports after a flush has dropped its file; it is 0 before the
    // first opening and 1 while open.
    EXPECT_EQ(const_cast<EkzTempFileStream&>(lPeripheral.GetStream()).GetState(), 2);

    // The next file starts over at offset 0, where the early block used to be.
    ASSERT_TRUE(lPeripheral.UnloadContentOf(lLate));
    // Both blocks are 10 bytes long, so "late!" now fills exactly the range that the record of
    // "early" described. Checking offset, size and marker would find nothing wrong; the record has
    // to be known as belonging to the discarded file, or lEarly would load "late!".
    EXPECT_EQ(Bytes(lPeripheral), Block(0xFF, "late!"));
    lEarly->mContent.clear();
    EXPECT_FALSE(lPeripheral.LoadContentOf(lEarly));
    EXPECT_EQ(lEarly->mContent, "");
    // Unloading it again supersedes nothing of the new file.
    lEarly->mContent = "again";
    // The stale record points at offset 0. If it were still used to mark the old block, the marker
    // of "late!" would turn to 0xFE and lLate could no longer load.
    ASSERT_TRUE(lPeripheral.UnloadContentOf(lEarly));
    EXPECT_EQ(Bytes(lPeripheral), Block(0xFF, "late!") + Block(0xFF, "again"));
    lLate->mContent.clear();
    EXPECT_TRUE(lPeripheral.LoadContentOf(lLate));
    EXPECT_EQ(lLate->mContent, "late!");
}

TEST_F(EkzPeripheralTest, TheTemporaryFileIsRemovedWhenTheProcessExits)
{
    // The statement runs in a child process, so destroying the manager there leaves the parent's
    // untouched. Placement new means no destructor runs for the peripheral, and the file has to go
    // as part of std::exit(). A failed set-up leaves through std::_Exit(3), which skips the exit
    // handlers and gives a code that fails the check.
    EXPECT_EXIT(
        {
            // The peripheral is never destroyed: it lives in static storage, so that the
            // leak check sees what it holds as reachable.
            alignas(TempFilePeripheral) static unsigned char sStorage[sizeof(TempFilePeripheral)];
            TempFilePeripheral* lPeripheral = new (sStorage) TempFilePeripheral();
            ContentObject* lObject = NewObject("Mesh", "points");
            if (!lPeripheral->UnloadContentOf(lObject) || TempFiles().size() != 1)
                std::_Exit(3);
            mManager->Internal_UnregisterEkzClass(ContentObject::ClassId);
            mManager->Destroy();
            FreeGlobalPeripherals();
            EkzCriteria::FreeGlobalCache();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // Asked in the parent, after the child has ended; both look at the same scratch folder.
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(EkzPeripheralTest, TheNullPeripheralDropsTheContent)
{
    NullPeripheral lPeripheral;
    ContentObject* lObject = NewObject("Mesh", "points");
    lPeripheral.Reset();
    // Reports success without storing anything, so the load that follows has nothing to give back.
    EXPECT_TRUE(lPeripheral.UnloadContentOf(lObject));
    EXPECT_FALSE(lPeripheral.LoadContentOf(lObject));
    EXPECT_TRUE(lPeripheral.CanUnloadContentOf(lObject));
    EXPECT_FALSE(lPeripheral.CanUnloadContentOf(nullptr));
    EXPECT_FALSE(lPeripheral.CanLoadContentOf(lObject));
    lPeripheral.InitializeConnectionsOf(lObject);
    lPeripheral.UninitializeConnectionsOf(lObject);
    // The peripheral itself never touches the object's text. The content is lost only when the
    // caller clears it on the strength of the true result, as ContentUnload() does.
    EXPECT_EQ(lObject->mContent, "points");
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(EkzPeripheralTest, TheGlobalPeripheralsLiveWithTheManagersAndTakeTheirFileAlong)
{
    ASSERT_NE(TMPFILE_PERIPHERAL, nullptr);
    ASSERT_NE(NULL_PERIPHERAL, nullptr);
    EXPECT_NE(dynamic_cast<TempFilePeripheral*>(TMPFILE_PERIPHERAL), nullptr);
    EXPECT_NE(dynamic_cast<NullPeripheral*>(NULL_PERIPHERAL), nullptr);
    EkzPeripheral* lTempFile = TMPFILE_PERIPHERAL;
    EkzPeripheral* lNull = NULL_PERIPHERAL;
    // A repeated call keeps the existing instances. Replacing them would leave documents that
    // point to the old peripheral with a dangling pointer and lose its records.
    AllocateGlobalPeripherals();
    EXPECT_EQ(TMPFILE_PERIPHERAL, lTempFile);
    EXPECT_EQ(NULL_PERIPHERAL, lNull);

    ContentObject* lObject = NewObject("Mesh", "points");
    ASSERT_TRUE(TMPFILE_PERIPHERAL->UnloadContentOf(lObject));
    EXPECT_EQ(TempFiles().size(), 1u);

    // The last manager frees them.
    mManager->Internal_UnregisterEkzClass(ContentObject::ClassId);
    // Reset by hand because the manager that knew this class is about to go; the id is assigned
    // anew at the end of the test.
    ContentObject::ClassId = EkzClassId();
    mManager->Destroy();
    mManager = nullptr;
    EXPECT_EQ(TMPFILE_PERIPHERAL, nullptr);
    EXPECT_EQ(NULL_PERIPHERAL, nullptr);
    EXPECT_TRUE(TempFiles().empty());
    FreeGlobalPeripherals();

    // Without a manager they come and go on request.
    AllocateGlobalPeripherals();
    EXPECT_NE(TMPFILE_PERIPHERAL, nullptr);
    FreeGlobalPeripherals();
    EXPECT_EQ(TMPFILE_PERIPHERAL, nullptr);
    EXPECT_EQ(NULL_PERIPHERAL, nullptr);
    // TearDown() uses mManager and unregisters the class without checking, so both have to be in
    // place again before the test returns.
    mManager = EkzManager::Create();
    ContentObject::ClassId =
        mManager->Internal_RegisterEkzClass("PeripheralContentObject", EkzObject::ClassId,
                                            &ContentObject::Allocate, "PeripheralContent", nullptr);
}

TEST_F(EkzPeripheralTest, ADocumentsPeripheralCarriesItsMembersContent)
{
    EkzDocument* lDocument =
        static_cast<EkzDocument*>(mManager->CreateNewObjectFromClassId(EkzDocument::ClassId, "Document"));
    ASSERT_NE(lDocument, nullptr);
    EXPECT_EQ(lDocument->GetPeripheral(), nullptr);
    ContentObject* lObject = NewObject("Mesh", "points", lDocument);
    ASSERT_EQ(lObject->GetDocument(), lDocument);
    // Without a peripheral nothing moves.
    EXPECT_EQ(lObject->ContentUnload(), 0);
    EXPECT_EQ(lObject->GetPeripheral(), nullptr);

    lDocument->SetPeripheral(TMPFILE_PERIPHERAL);
    EXPECT_EQ(lObject->GetPeripheral(), TMPFILE_PERIPHERAL);
    // The object has no peripheral of its own to set: it takes the one of its document, and the
    // return value counts the objects whose content was moved.
    EXPECT_EQ(lObject->ContentUnload(), 1);
    EXPECT_FALSE(lObject->ContentIsLoaded());
    EXPECT_EQ(lObject->mContent, "");
    EXPECT_EQ(lObject->ContentLoad(), 1);
    EXPECT_EQ(lObject->mContent, "points");

    // With the null peripheral the content is gone for good.
    lDocument->SetPeripheral(NULL_PERIPHERAL);
    // The load now asks the null peripheral, so the block still lying in the temporary file from
    // the earlier unload is of no help.
    EXPECT_EQ(lObject->ContentUnload(), 1);
    EXPECT_EQ(lObject->ContentLoad(), 0);
    EXPECT_EQ(lObject->mContent, "");
}

namespace
{
// Destroys, when asked to unload, what a caller's own peripheral may: the object, its document
// or the manager.
class DestroyingPeripheral : public EkzPeripheral
{
public:
    void Reset() override {}
    // Runs while the unload that called it is still at work on the object, so destroying that
    // object outright here would leave the caller on freed memory. The destruction has to wait
    // until the unload has finished.
    bool UnloadContentOf(EkzObject*) override
    {
        for (EkzObject* lObject : mObjects)
            lObject->Destroy();
        // The lists are emptied after use, so a second call finds nothing left to destroy.
        mObjects.clear();
        if (mManager)
            mManager->Destroy();
        mManager = nullptr;
        return true;
    }
    bool LoadContentOf(EkzObject*) override { return true; }
    bool CanUnloadContentOf(EkzObject*) override { return true; }
    bool CanLoadContentOf(EkzObject*) override { return true; }
    void InitializeConnectionsOf(EkzObject*) override {}
    void UninitializeConnectionsOf(EkzObject*) override {}

    // Neither pointer is owned; the test fills in what the next unload is to destroy.
    std::vector<EkzObject*> mObjects;
    EkzManager* mManager = nullptr;
};
} // namespace

TEST_F(EkzPeripheralTest, WhatAPeripheralDestroysGoesOnceTheUnloadIsDone)
{
    enum EGone
    {
        eObject,
        eDocument,
        eBoth,
        eManager
    };
    for (const EGone lGone : {eObject, eDocument, eBoth, eManager})
    {
        for (const bool lThroughDocument : {false, true})
        {
            SCOPED_TRACE(std::to_string(lGone) + (lThroughDocument ? " through the document" : ""));
            // Each round has its own manager, since one of the cases destroys it, and the
            // fixture's must survive for TearDown().
            EkzManager* lManager = EkzManager::Create();
            EkzDocument* lDocument = static_cast<EkzDocument*>(
                lManager->CreateNewObjectFromClassId(EkzDocument::ClassId, "Document"));
            ContentObject* lObject = static_cast<ContentObject*>(
                lManager->CreateNewObjectFromClassId(ContentObject::ClassId, "Mesh", lDocument));
            ASSERT_TRUE(lDocument && lObject);
            lObject->mContent = "points";
            bool lObjectGone = false;
            bool lDocumentGone = false;
            lObject->AddListener(*EkzNew<DestructionProbe>(&lObjectGone));
            lDocument->AddListener(*EkzNew<DestructionProbe>(&lDocumentGone));
            // Declared after the flags and in the same scope as the final Destroy() of the
            // manager, because the document keeps a pointer to this peripheral and the probes
            // write to the flags until the last object is gone.
            DestroyingPeripheral lPeripheral;
            lDocument->SetPeripheral(&lPeripheral);
            if (lGone == eObject || lGone == eBoth)
                lPeripheral.mObjects.push_back(lObject);
            if (lGone == eDocument || lGone == eBoth)
                lPeripheral.mObjects.push_back(lDocument);
            if (lGone == eManager)
                lPeripheral.mManager = lManager;

            // The unload ends on the live object, which then goes.
            EXPECT_EQ(lThroughDocument ? lDocument->UnloadContent() : lObject->ContentUnload(), 1);
            // By the time the call returns, the postponed destruction must have happened. The
            // object survives only when the document alone was to go, and the document only when
            // the object alone was; destroying the manager takes both.
            EXPECT_EQ(lObjectGone, lGone != eDocument);
            EXPECT_EQ(lDocumentGone, lGone != eObject);
            if (lGone == eDocument)
            {
                // Read in this case alone, as in the others lObject is already freed. The empty
                // text shows that the unload was carried through to the clearing step.
                EXPECT_EQ(lObject->mContent, "");
            }
            if (lGone != eManager)
                lManager->Destroy();
        }
    }
}

TEST(EkzTempFileStreamTest, TheStreamWritesReadsAndDiscardsItsFile)
{
    ScratchFolder lScratch;
    ASSERT_TRUE(EkzSetSystemTempPath((lScratch.Path() + "/").c_str()));
    {
        // The inner scope ends the stream's life before the folder is examined.
        EkzTempFileStream lStream;
        char lByte = 'x';
        EXPECT_EQ(lStream.GetState(), 0);
        // Before Open() the stream transfers nothing and reports position -1, but this doesn't
        // count as an error.
        EXPECT_EQ(lStream.Write("abc", 3), 0u);
        EXPECT_EQ(lStream.Read(&lByte, 1), 0u);
        EXPECT_EQ(lStream.GetPosition(), -1);
        EXPECT_EQ(lStream.GetReaderID(), -1);
        EXPECT_EQ(lStream.GetWriterID(), -1);
        EXPECT_EQ(lStream.GetError(), 0);

        ASSERT_TRUE(lStream.Open(nullptr));
        EXPECT_EQ(lStream.GetState(), 1);
        const std::string lPath = lStream.GetFileName().Buffer();
        EXPECT_TRUE(std::filesystem::exists(lPath));
        // Opening an open stream succeeds and keeps the same file; a second file would leave the
        // first one orphaned.
        EXPECT_TRUE(lStream.Open(nullptr));
        EXPECT_EQ(lStream.GetFileName(), lPath.c_str());

        EXPECT_EQ(lStream.Write("hello", 5), 5u);
        EXPECT_EQ(lStream.GetPosition(), 5);
        // Reading and writing share one position. After "hello" it is 5; going to 1 and reading 3
        // bytes gives "ell" and ends at 4. The zeroed buffer supplies the terminator that the
        // string comparison needs.
        lStream.SetPosition(1);
        char lBuffer[8] = {};
        EXPECT_EQ(lStream.Read(lBuffer, 3), 3u);
        EXPECT_STREQ(lBuffer, "ell");
        // Counted from the end of the 5-byte file: 5 - 2 = 3, and one step on from there is 4.
        lStream.Seek(-2, EkzFile::eEnd);
        EXPECT_EQ(lStream.GetPosition(), 3);
        lStream.Seek(1, EkzFile::eCurrent);
        EXPECT_EQ(lStream.GetPosition(), 4);
        // An unknown origin does nothing.
        lStream.Seek(0, static_cast<EkzFile::ESeekPos>(3));
        EXPECT_EQ(lStream.GetPosition(), 4);

        EXPECT_TRUE(lStream.Flush());
        EXPECT_EQ(lStream.GetState(), 2);
        EXPECT_EQ(lStream.GetFileName(), "");
        EXPECT_FALSE(std::filesystem::exists(lPath));
        // Closing after the flush still succeeds, though the file is already gone, and the same
        // stream can then be opened again.
        EXPECT_TRUE(lStream.Close());

        // A stream that goes away takes its file with it.
        ASSERT_TRUE(lStream.Open(nullptr));
        EXPECT_EQ(lStream.GetState(), 1);
    }
    EXPECT_TRUE(std::filesystem::is_empty(lScratch.Path()));
    // The redirected path is a global setting, so it is cleared here before the scratch folder
    // goes away.
    EkzSetSystemTempPath(nullptr);
}
} // namespace
