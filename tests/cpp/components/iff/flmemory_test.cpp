/*
 * Exercises the memory keys, linked lists, error state and name helpers beneath the file code. A
 * key owns the blocks allocated under it, and freeing the key frees them; lists link nodes that
 * carry a type and a name. The error codes are shared state, so a test clears them where it needs
 * to show that a call left them alone. Name helpers fill buffers of FL_MAXNAME + 1 characters and
 * leave them empty when a name is too long.
 */
#include "iff/flib.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace
{
// A test for the list walks: 1 stops the walk at this node, 0 lets it go on. pType must point to a
// uint32_t.
int IsType(_FLnode* pNode, void* pType)
{
    return pNode->type == *static_cast<uint32_t*>(pType) ? 1 : 0;
}

// Releases the node it is given, which the walk must survive.
int Release(_FLnode* pNode, void*)
{
    FLfreenode(pNode);
    // Zero keeps the walk going, so the walk must have fetched the next node before this one was
    // freed.
    return 0;
}
} // namespace

TEST(FLMemoryTest, BlocksBelongToTheirKeyUntilReleased)
{
    _FLlist* lKey = FLnewmkey();
    ASSERT_NE(nullptr, lKey);
    // Clearing the error first shows that a request for 0 bytes gives null without counting as a
    // failure.
    FLseterror(0);
    EXPECT_EQ(nullptr, FLmalloc(0, lKey));
    EXPECT_EQ(0, FLerror());
    char* lBlock = static_cast<char*>(FLcalloc(10, lKey));
    ASSERT_NE(nullptr, lBlock);
    EXPECT_EQ(0, lBlock[9]);
    std::memcpy(lBlock, "abcdefghij", 10);
    lBlock = static_cast<char*>(FLrgrow(lBlock, 100, lKey));
    ASSERT_NE(nullptr, lBlock);
    EXPECT_EQ("abcdefghij", std::string(lBlock, 10));
    // Growing never shrinks: 50 is less than the 100 already there, so the same block comes back
    // and still counts as 100 below.
    EXPECT_EQ(lBlock, FLgrow(lBlock, 50, lKey));
    void* lOther = FLmalloc(20, lKey);
    size_t lOverhead = 0;
    // 120 is the 100-byte block plus the 20-byte one. Bookkeeping is reported separately.
    EXPECT_EQ(120u, FLminfo(lKey, &lOverhead));
    EXPECT_EQ(64u, lOverhead);
    // Resizing to 0 releases the block, so lOther must not be used again and the total falls to
    // 100.
    EXPECT_EQ(nullptr, FLrealloc(lOther, 0, lKey));
    EXPECT_EQ(100u, FLminfo(lKey, nullptr));
    _FLlist* lSecond = FLnewmkey();
    FLmalloc(7, lSecond);
    // The 7-byte block moves to lKey, giving 107. lSecond is left empty but remains a valid key,
    // as the relink below shows.
    FLmergemkey(lKey, lSecond);
    EXPECT_EQ(107u, FLminfo(lKey, nullptr));
    EXPECT_EQ(0u, FLminfo(lSecond, nullptr));
    FLmrelink(lBlock, lSecond);
    EXPECT_EQ(100u, FLminfo(lSecond, nullptr));
    // lBlock was relinked to this key and is released with it, so it needs no call of its own. The
    // 7-byte block goes with lKey.
    FLfreemkey(lSecond);
    FLfreemkey(lKey);
    EXPECT_EQ(0u, FLminfo(nullptr, &lOverhead));
    EXPECT_EQ(0u, lOverhead);
}

TEST(FLMemoryTest, ListsKeepTheirOrderAndEnds)
{
    _FLlist* lList = FLnewlist();
    ASSERT_NE(nullptr, lList);
    EXPECT_EQ(nullptr, FLgethead(lList));
    EXPECT_EQ(nullptr, FLgettail(lList));
    _FLnode* lA = FLnewcnode("a", 1, sizeof(_FLnode));
    _FLnode* lB = FLnewnode("b", 2, sizeof(_FLnode));
    _FLnode* lC = FLnewcnode(nullptr, 1, 64);
    // FLtailnode returns the node that was last before the call: null for an empty list, then lA.
    // Adding lB when it is already last returns lB itself and does not link it twice.
    EXPECT_EQ(nullptr, FLtailnode(lList, lA));
    EXPECT_EQ(lA, FLtailnode(lList, lB));
    EXPECT_EQ(lB, FLtailnode(lList, lB));
    // The order is now c, a, b with types 1, 1, 2, so a search for type 1 gives lC from the head
    // and lA from the tail.
    FLheadnode(lList, lC);
    EXPECT_EQ(lC, FLgethead(lList));
    EXPECT_EQ(lB, FLgettail(lList));
    uint32_t lOne = 1;
    EXPECT_EQ(lC, FLgetnodebytype(lList, 1));
    EXPECT_EQ(lA, FLrgetnodebytype(lList, 1));
    EXPECT_EQ(lC, FLscanlist(lList, IsType, &lOne));
    EXPECT_EQ(lA, FLrscanlist(lList, IsType, &lOne));
    EXPECT_EQ(lA, FLfscanlist(lList, IsType, &lOne));
    EXPECT_EQ(lC, FLfrscanlist(lList, IsType, &lOne));
    EXPECT_EQ(nullptr, FLscanlist(lList, nullptr, nullptr));
    // lC is already linked, so it moves to just behind lB and the order becomes a, b, c.
    FLinsnode(lB, lC);
    EXPECT_EQ(lA, FLgethead(lList));
    EXPECT_EQ(lC, FLgettail(lList));
    FLrenamenode(lC, "c");
    EXPECT_STREQ("c", lC->name);
    // Unlinking does not free the node, which is why lA is released separately below.
    FLdelnode(lA);
    EXPECT_EQ(lB, FLgethead(lList));
    FLfreenode(lA);
    _FLlist lOther;
    FLinitlist(&lOther);
    FLtailnode(&lOther, FLnewnode("d", 4, sizeof(_FLnode)));
    // The nodes of lOther go to the end, giving b, c, d, and lOther is left empty.
    FLmergelist(lList, &lOther);
    EXPECT_EQ(nullptr, FLgethead(&lOther));
    EXPECT_EQ(4u, FLgettail(lList)->type);
    EXPECT_EQ(nullptr, FLscanlist(lList, Release, nullptr));
    EXPECT_EQ(nullptr, FLgethead(lList));
    // This list came from FLnewlist and is freed, while lOther lives on the stack and must not be.
    FLfreelist(lList);
}

TEST(FLMemoryTest, OsErrorIsSavedAndMarksAreRefused)
{
    EXPECT_EQ(FL_SYSTEM, FLsetoserror(2));
    EXPECT_EQ(2, FLoserror());
    FLpushoserror();
    // Pushing saves the value and resets it to 0, so calls made in between cannot overwrite it.
    // Popping brings the 2 back.
    EXPECT_EQ(0, FLoserror());
    FLpoposerror();
    EXPECT_EQ(2, FLoserror());
    // Setting 0 also clears the library error that the earlier FL_SYSTEM left behind.
    EXPECT_EQ(0, FLsetoserror(0));
    EXPECT_EQ(0, FLerror());
    EXPECT_EQ(FL_BADSIZE, FLseterror(FL_BADSIZE));
    EXPECT_EQ(FL_BADSIZE, FLerror());
}

TEST(FLMemoryTest, NamesSplitIntoBaseExtensionAndFrame)
{
    struct Case
    {
        const char* mName;
        const char* mBase;
        const char* mExtension;
        const char* mFrame;
    };
    // The folder part is dropped. A piece made of digits is the frame, whether it stands before or
    // after the extension, so "a.12" has a frame but no extension. Only the last other piece is
    // the extension, so "a.b.iff" keeps "a.b" as its base.
    const Case kCases[] = {
        {"x/y/name.0001.iff", "name", "iff", "0001"}, {"dir/a.12.iff", "a", "iff", "12"}, {"a.iff.12", "a", "iff", "12"},
        {"a.b.iff", "a.b", "iff", ""},                {"a.12", "a", "", "12"},            {"plain", "plain", "", ""},
    };
    for (const Case& lCase : kCases)
    {
        char lBase[FL_MAXNAME + 1];
        char lExtension[FL_MAXNAME + 1];
        char lFrame[FL_MAXNAME + 1];
        EXPECT_EQ(lBase, FLgetext(lCase.mName, lBase, lExtension, lFrame));
        EXPECT_STREQ(lCase.mBase, lBase) << lCase.mName;
        EXPECT_STREQ(lCase.mExtension, lExtension) << lCase.mName;
        EXPECT_STREQ(lCase.mFrame, lFrame) << lCase.mName;
    }
    // Too long a name fills nothing past a buffer of the limit.
    const std::string lLong = "a." + std::string(FL_MAXNAME, 'b');
    char lBase[FL_MAXNAME + 1];
    char lExtension[FL_MAXNAME + 1];
    // A null buffer skips a part the caller does not want. The name has FL_MAXNAME + 2 characters
    // and is refused outright instead of being cut short.
    FLgetext(lLong.c_str(), lBase, lExtension, nullptr);
    EXPECT_EQ(FL_BADNAME, FLerror());
    EXPECT_STREQ("", lBase);
    EXPECT_STREQ("", lExtension);

    EXPECT_EQ(1, FLcheckext("scene.Z", "Z"));
    EXPECT_EQ(0, FLcheckext("scene.Zip", "Z"));
    // A frame number after the extension is ignored, while the extension itself must match whole,
    // so "Zip" does not pass for "Z".
    EXPECT_EQ(1, FLcheckext("scene.Z.1", "Z"));
    EXPECT_EQ(0, FLcheckext("|cat scene.Z", "Z"));
}

TEST(FLMemoryTest, TemporaryNamesLieInAPrivateFolder)
{
    char lFirst[FL_MAXNAME + 1];
    char lSecond[FL_MAXNAME + 1];
    FLtmpname(lFirst, "floc");
    FLtmpname(lSecond, "floc");
    ASSERT_NE('\0', lFirst[0]);
    EXPECT_STRNE(lFirst, lSecond);
    const std::string lName(lFirst);
    const std::string lFolder = lName.substr(0, lName.rfind('/'));
    EXPECT_NE(std::string::npos, lName.find("/floc"));
    struct stat lStatus;
    ASSERT_EQ(0, stat(lFolder.c_str(), &lStatus));
    // Only the owner may enter the folder, so other users cannot put a file under a name given out
    // here.
    EXPECT_EQ(0700u, lStatus.st_mode & 0777u);
    // The call gives a name and creates no file.
    EXPECT_NE(0, stat(lFirst, &lStatus));
    const std::string lLong(FL_MAXNAME, 'p');
    FLtmpname(lFirst, lLong.c_str());
    EXPECT_EQ(FL_BADNAME, FLerror());
    // lFirst held a usable name until now; the failed call empties it, so the old name cannot be
    // reused by mistake.
    EXPECT_STREQ("", lFirst);
}
