/*
 * Checks how a status carries an error code, its message and an optional history of messages, and
 * that two statuses own separate storage. Most tests set codes on local statuses and read the
 * result through getters, using WithHistory to build a recording status and History to read the
 * record back, newest first. The fixture swaps the library's allocation hooks for counting ones
 * that can refuse one chosen request, so the last test can break an operation at successive
 * allocations and look for leaked blocks. The hooks are process-wide, so the fixture puts the
 * defaults back after the test.
 */
#include "ekzsdk/core/base/ekzstatus.h"

#include "ekzsdk/core/arch/ekznew.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
// Takes the history copies out and frees them.
std::vector<std::string> History(const EkzStatus& pStatus)
{
    // The getter appends heap copies that now belong to this function, so the texts go into
    // std::string first and EkzArrayDelete then frees the copies. Reading a copy after that call
    // would touch freed memory.
    EkzArray<EkzString*> lCopies;
    pStatus.GetErrorStringHistory(lCopies);
    std::vector<std::string> lTexts;
    for (int i = 0; i < lCopies.GetCount(); ++i)
        lTexts.push_back(lCopies[i]->Buffer());
    EkzArrayDelete(lCopies);
    return lTexts;
}

EkzStatus WithHistory(std::initializer_list<const char*> pMessages)
{
    // Recording has to be on before the first SetCode, because a message set while it is off never
    // enters the history. Passing the text as an argument of "%s" keeps a percent sign in a
    // message from being taken as a format.
    EkzStatus lStatus;
    lStatus.KeepErrorStringHistory(true);
    for (const char* lMessage : pMessages)
        lStatus.SetCode(EkzStatus::eFailure, "%s", lMessage);
    return lStatus;
}

// Counts the blocks the hooks hand out and not yet back, and refuses the allocation whose
// turn comes after a given number of successful ones.
class EkzStatusOutOfMemory : public ::testing::Test
{
protected:
    // Static because the hooks are plain functions with no object to reach. sLive is the number of
    // blocks still out; sAllowed is how many more requests may succeed before one is refused, with
    // a negative value meaning no limit.
    static int sLive;
    static int sAllowed;

    // Refuses exactly one request and then switches itself off. With sAllowed at 2, two calls
    // return false and leave 0, the third returns true and leaves -1, and later calls skip the
    // decrement. Code that unwinds after the failure can therefore allocate again.
    static bool Refuse() { return sAllowed >= 0 && sAllowed-- == 0; }
    static void* Malloc(size_t pSize)
    {
        if (Refuse())
            return nullptr;
        ++sLive;
        // std::malloc(0) may return null, which would look like a refusal, so a zero size is
        // raised to one byte.
        return std::malloc(pSize ? pSize : 1);
    }
    static void* Realloc(void* pData, size_t pSize)
    {
        // A refusal comes before the old block is touched, so pData stays valid and still counts
        // as live, as a failed realloc requires.
        if (Refuse())
            return nullptr;
        // Only a call without an old block creates a new one; resizing leaves the number of live
        // blocks unchanged.
        if (!pData)
            ++sLive;
        return std::realloc(pData, pSize ? pSize : 1);
    }
    static void Free(void* pData)
    {
        // Freeing null is legal and gives nothing back, so it must not lower the count.
        if (pData)
            --sLive;
        std::free(pData);
    }

    void SetUp() override
    {
        // Reset before the hooks go in, so that the count starts at zero with the first block they
        // see.
        sLive = 0;
        sAllowed = -1;
        EkzSetMallocHandler(Malloc);
        EkzSetReallocHandler(Realloc);
        EkzSetFreeHandler(Free);
    }
    void TearDown() override
    {
        EkzSetMallocHandler(EkzGetDefaultMallocHandler());
        EkzSetReallocHandler(EkzGetDefaultReallocHandler());
        EkzSetFreeHandler(EkzGetDefaultFreeHandler());
    }
};
int EkzStatusOutOfMemory::sLive = 0;
int EkzStatusOutOfMemory::sAllowed = -1;
} // namespace

TEST(EkzStatus, StartsAsSuccessWithAnEmptyMessage)
{
    EkzStatus lStatus;
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);
    EXPECT_TRUE(static_cast<bool>(lStatus));
    EXPECT_FALSE(lStatus.Error());
    EXPECT_STREQ(lStatus.GetErrorString(), "");
    EXPECT_TRUE(History(lStatus).empty());
}

// Differs from SetCode with a code alone, which also fills in the standard text: here eInvalidFile
// gives code 7 but no "Invalid file".
TEST(EkzStatus, ConstructingFromACodeLeavesTheMessageEmpty)
{
    EkzStatus lStatus(EkzStatus::eInvalidFile);
    EXPECT_EQ(lStatus.GetCode(), 7);
    EXPECT_TRUE(lStatus.Error());
    EXPECT_FALSE(static_cast<bool>(lStatus));
    EXPECT_STREQ(lStatus.GetErrorString(), "");
}

TEST(EkzStatus, ACodeAloneSetsItsStandardMessage)
{
    // The numbers are spelled out beside the enumerators, so renumbering the enum fails here even
    // though code using the names would still compile.
    const struct
    {
        EkzStatus::EStatusCode mCode;
        int mValue;
        const char* mMessage;
    } lCases[] = {
        {EkzStatus::eFailure, 1, "Unknown error"},
        {EkzStatus::eInsufficientMemory, 2, "Insufficient memory"},
        {EkzStatus::eInvalidParameter, 3, "Invalid parameter"},
        {EkzStatus::eIndexOutOfRange, 4, "Index out of range"},
        {EkzStatus::ePasswordError, 5, "Invalid password"},
        {EkzStatus::eInvalidFileVersion, 6, "Unsupported file version"},
        {EkzStatus::eInvalidFile, 7, "Invalid file"},
        {EkzStatus::eSceneCheckFail, 8, "Malformed scene"},
    };
    for (const auto& lCase : lCases)
    {
        EkzStatus lStatus;
        lStatus.SetCode(lCase.mCode);
        EXPECT_EQ(lStatus.GetCode(), lCase.mValue);
        EXPECT_STREQ(lStatus.GetErrorString(), lCase.mMessage);
    }
}

TEST(EkzStatus, AnEmptyOrNullFormatGivesTheStandardMessage)
{
    // The cast gives both list elements the type const char*; a bare nullptr beside a literal
    // would leave the element type of the list undeducible.
    for (const char* lFormat : {static_cast<const char*>(nullptr), ""})
    {
        EkzStatus lStatus;
        lStatus.SetCode(EkzStatus::eFailure, lFormat);
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
        EXPECT_STREQ(lStatus.GetErrorString(), "Unknown error");
    }
}

TEST(EkzStatus, FormatsTheMessageAndCutsItAt4096Characters)
{
    EkzStatus lStatus;
    lStatus.SetCode(EkzStatus::eInvalidFile, "File '%s' at byte %d", "scene.bin", 42);
    EXPECT_STREQ(lStatus.GetErrorString(), "File 'scene.bin' at byte 42");

    // 5000 characters go in and the first 4096 come out, so an overlong message is shortened and
    // not rejected.
    const std::string lLong(5000, 'q');
    lStatus.SetCode(EkzStatus::eFailure, "%s", lLong.c_str());
    EXPECT_EQ(std::string(lStatus.GetErrorString()), lLong.substr(0, 4096));
}

TEST(EkzStatus, FormatsFromItsOwnMessage)
{
    EkzStatus lStatus;
    lStatus.SetCode(EkzStatus::eInvalidFile);
    // The argument points into the message being replaced. The new text has to be complete before
    // the old one is overwritten or released, otherwise "Invalid file" would be lost while it is
    // still being read.
    lStatus.SetCode(EkzStatus::eFailure, "Reading: %s", lStatus.GetErrorString());
    EXPECT_STREQ(lStatus.GetErrorString(), "Reading: Invalid file");
}

TEST(EkzStatus, SuccessOrAnUnknownCodeResetsOnlyWithoutHistory)
{
    // 0 is eSuccess and 9 lies just past eSceneCheckFail, the highest code at 8. Both behave
    // alike: a status without history goes back to success, while one that records keeps its
    // failure, message and history.
    for (int lValue : {0, 9})
    {
        const EkzStatus::EStatusCode lCode = static_cast<EkzStatus::EStatusCode>(lValue);
        EkzStatus lPlain;
        lPlain.SetCode(EkzStatus::eFailure, "X");
        lPlain.SetCode(lCode);
        EXPECT_EQ(lPlain.GetCode(), EkzStatus::eSuccess) << lValue;
        EXPECT_STREQ(lPlain.GetErrorString(), "") << lValue;

        EkzStatus lKept = WithHistory({"X"});
        lKept.SetCode(lCode);
        EXPECT_EQ(lKept.GetCode(), EkzStatus::eFailure) << lValue;
        EXPECT_STREQ(lKept.GetErrorString(), "X") << lValue;
        EXPECT_EQ(History(lKept), std::vector<std::string>{"X"}) << lValue;
    }
}

TEST(EkzStatus, HistoryRecordsEachDistinctMessageOnce)
{
    // The repeated "A" becomes the current message but gets no second place in the history and
    // does not move to the front. The current message is therefore not necessarily the first
    // history entry: here it is "A" while the history begins with "B".
    EkzStatus lStatus = WithHistory({"A", "B", "A"});
    EXPECT_STREQ(lStatus.GetErrorString(), "A");
    EXPECT_EQ(History(lStatus), (std::vector<std::string>{"B", "A"}));

    // Exact comparison: a change of case is a new text.
    lStatus.SetCode(EkzStatus::eFailure, "a");
    EXPECT_EQ(History(lStatus), (std::vector<std::string>{"a", "B", "A"}));
}

TEST(EkzStatus, WithoutHistoryNothingIsRecorded)
{
    EkzStatus lStatus;
    lStatus.SetCode(EkzStatus::eFailure, "A");
    lStatus.SetCode(EkzStatus::eInvalidFile);
    EXPECT_TRUE(History(lStatus).empty());
}

TEST(EkzStatus, ClearKeepsTheHistorySetting)
{
    // The first message equals the standard text of eFailure on purpose. After Clear the same text
    // must be recorded again, which shows that the old entry no longer counts as a duplicate and
    // that recording is still on.
    EkzStatus lStatus = WithHistory({"Unknown error", "B"});
    lStatus.Clear();
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);
    EXPECT_STREQ(lStatus.GetErrorString(), "");
    EXPECT_TRUE(History(lStatus).empty());
    lStatus.SetCode(EkzStatus::eFailure);
    EXPECT_EQ(History(lStatus), std::vector<std::string>{"Unknown error"});
}

TEST(EkzStatus, SwitchingHistoryOffReturnsThePreviousSettingAndDropsIt)
{
    EkzStatus lStatus = WithHistory({"A", "B"});
    // The return value is the setting before the call, so the three calls give true, false and
    // true. Switching off empties the history but leaves the current message "B" in place.
    EXPECT_TRUE(lStatus.KeepErrorStringHistory(false));
    EXPECT_TRUE(History(lStatus).empty());
    EXPECT_STREQ(lStatus.GetErrorString(), "B");
    EXPECT_FALSE(lStatus.KeepErrorStringHistory(true));
    EXPECT_TRUE(lStatus.KeepErrorStringHistory(true));
}

TEST(EkzStatus, HistoryCopiesAreAppendedForTheCaller)
{
    EkzStatus lStatus = WithHistory({"A", "B"});
    EkzArray<EkzString*> lCopies;
    // Made with EkzNew because EkzArrayDelete later releases it together with the copies the
    // status appends behind it.
    EkzString* lMine = EkzNew<EkzString>("mine");
    lCopies.Add(lMine);
    lStatus.GetErrorStringHistory(lCopies);
    // An ASSERT, since the lines below index entries 1 and 2 and must not run on a shorter array.
    ASSERT_EQ(lCopies.GetCount(), 3);
    EXPECT_EQ(lCopies[0], lMine);
    EXPECT_STREQ(lCopies[1]->Buffer(), "B");
    EXPECT_STREQ(lCopies[2]->Buffer(), "A");
    EkzArrayDelete(lCopies);
}

TEST(EkzStatus, MergingKeepsAFailureAndAppendsTheOtherHistory)
{
    EkzStatus lFailed;
    lFailed.SetCode(EkzStatus::eInvalidFile);

    EkzStatus lFresh;
    // A receiver that is still successful takes over both the code and the message of the failed
    // one.
    lFresh += lFailed;
    EXPECT_EQ(lFresh.GetCode(), EkzStatus::eInvalidFile);
    EXPECT_STREQ(lFresh.GetErrorString(), "Invalid file");
    // The other had no history: the receiver's setting stays off.
    EXPECT_FALSE(lFresh.KeepErrorStringHistory(false));

    EkzStatus lOwn;
    lOwn.SetCode(EkzStatus::eFailure, "own");
    // A receiver that has already failed keeps its own code and message, so the first failure
    // survives a merge.
    lOwn += lFailed;
    EXPECT_EQ(lOwn.GetCode(), EkzStatus::eFailure);
    EXPECT_STREQ(lOwn.GetErrorString(), "own");

    EkzStatus lReceiver = WithHistory({"A", "B"});
    const EkzStatus lOther = WithHistory({"B", "C"});
    lReceiver += lOther;
    EXPECT_STREQ(lReceiver.GetErrorString(), "B");
    // The merged history holds "B" twice; the caller's copy lists it once, newest first.
    EXPECT_EQ(History(lReceiver), (std::vector<std::string>{"C", "B", "A"}));

    EkzStatus lPlain;
    lPlain.SetCode(EkzStatus::eFailure, "plain");
    // Merging a status that records switches recording on in the receiver. "plain" is missing from
    // the result because it was set while recording was still off.
    lPlain += lOther;
    EXPECT_TRUE(lPlain.KeepErrorStringHistory(true));
    EXPECT_EQ(History(lPlain), (std::vector<std::string>{"C", "B"}));
}

TEST(EkzStatus, MergingIntoItselfDoublesTheHistorySafely)
{
    EkzStatus lStatus = WithHistory({"A", "B"});
    // Source and destination are the same history, so the append must not run on into the entries
    // it is adding. The stored texts become A, B, A, B, which read back as B, A.
    lStatus += lStatus;
    EXPECT_EQ(History(lStatus), (std::vector<std::string>{"B", "A"}));
    lStatus.SetCode(EkzStatus::eFailure, "C");
    EXPECT_EQ(History(lStatus), (std::vector<std::string>{"C", "B", "A"}));
}

TEST(EkzStatus, CopiesOwnTheirHistory)
{
    // On the heap so that it can be destroyed before its copies are read; a history shared between
    // them would then be dangling.
    EkzStatus* lSource = EkzNew<EkzStatus>(WithHistory({"A", "B"}));
    EkzStatus lCopy(*lSource);
    // Five entries against the source's two, so assignment has to drop the surplus and not merely
    // overwrite the first ones.
    EkzStatus lAssigned = WithHistory({"1", "2", "3", "4", "5"});
    lAssigned = *lSource;
    EkzDelete(lSource);
    for (const EkzStatus* lStatus : {&lCopy, &lAssigned})
    {
        EXPECT_EQ(lStatus->GetCode(), EkzStatus::eFailure);
        EXPECT_STREQ(lStatus->GetErrorString(), "B");
        EXPECT_EQ(History(*lStatus), (std::vector<std::string>{"B", "A"}));
    }
    // The history setting came along too.
    lAssigned.SetCode(EkzStatus::eFailure, "C");
    EXPECT_EQ(History(lAssigned), (std::vector<std::string>{"C", "B", "A"}));

    const EkzStatus& lSame = lAssigned;
    // Self-assignment must not release the history before copying from it.
    lAssigned = lSame;
    EXPECT_EQ(History(lAssigned), (std::vector<std::string>{"C", "B", "A"}));
}

TEST(EkzStatus, ComparesCodesOnly)
{
    EkzStatus lFirst;
    EkzStatus lSecond;
    lFirst.SetCode(EkzStatus::eFailure, "one");
    lSecond.SetCode(EkzStatus::eFailure, "two");
    EXPECT_TRUE(lFirst == lSecond);
    EXPECT_FALSE(lFirst != lSecond);
    EXPECT_TRUE(lFirst == EkzStatus::eFailure);
    EXPECT_TRUE(lFirst != EkzStatus::eInvalidFile);
    lSecond.SetCode(EkzStatus::eInvalidFile);
    EXPECT_TRUE(lFirst != lSecond);
}

TEST(EkzStatusGlobal, HandsOutOneSharedStatus)
{
    EkzStatus& lStatus = EkzStatusGlobal::GetStatus();
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);
    lStatus.SetCode(EkzStatus::eInvalidFile);
    EXPECT_EQ(&EkzStatusGlobal::GetStatus(), &lStatus);
    EXPECT_EQ(EkzStatusGlobal::GetStatus().GetCode(), EkzStatus::eInvalidFile);
}

TEST(EkzStatusGlobal, NoOtherInstanceCanFreeTheSharedStatus)
{
    // The traits are answered at compile time without building an object, so a public default or
    // copy constructor added later makes this test fail.
    EXPECT_FALSE(std::is_default_constructible<EkzStatusGlobal>::value);
    EXPECT_FALSE(std::is_copy_constructible<EkzStatusGlobal>::value);
}

TEST_F(EkzStatusOutOfMemory, AFailedOperationLeavesNothingBehind)
{
    // Each operation builds and drops its own statuses, so every block must be back after
    // each attempt, whichever allocation was refused.
    const struct
    {
        const char* mName;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*mRun)();
    } lOperations[] = {
        {"copy",
         []
         {
             const EkzStatus lSource = WithHistory({"A", "B", "C"});
             EkzStatus lCopy(lSource);
         }},
        {"assign",
         []
         {
             EkzStatus lTarget = WithHistory({"1", "2"});
             lTarget = WithHistory({"A", "B", "C"});
         }},
        {"merge",
         []
         {
             EkzStatus lTarget = WithHistory({"1"});
             lTarget += WithHistory({"A", "B", "C"});
         }},
        {"history",
         []
         {
             // The copies made before a failure are already the caller's.
             const EkzStatus lStatus = WithHistory({"A", "B", "A", "C"});
             EkzArray<EkzString*> lCopies;
             try
             {
                 lStatus.GetErrorStringHistory(lCopies);
             }
             catch (...)
             {
                 // The copies made so far are released here, then the exception travels on so that
                 // the loop below still sees std::bad_alloc and retries with a larger allowance.
                 EkzArrayDelete(lCopies);
                 throw;
             }
             EkzArrayDelete(lCopies);
         }},
    };
    for (const auto& lOperation : lOperations)
    {
        bool lDone = false;
        // Each round lets one more allocation through until the operation completes. If it needs
        // five, rounds 0 to 4 fail at a different request each and round 5 finishes. The cap of
        // 200 ends the loop for an operation that never completes, and the check on lDone then
        // reports it.
        for (int lAllowed = 0; !lDone && lAllowed < 200; ++lAllowed)
        {
            sAllowed = lAllowed;
            try
            {
                lOperation.mRun();
                lDone = true;
            }
            catch (const std::bad_alloc&)
            {
            }
            // Lifts the limit before anything else runs. A completed round can leave 0 behind,
            // which would refuse the next request made through the hooks.
            sAllowed = -1;
            EXPECT_EQ(sLive, 0) << lOperation.mName << " after " << lAllowed << " allocations";
        }
        EXPECT_TRUE(lDone) << lOperation.mName;
    }
}
