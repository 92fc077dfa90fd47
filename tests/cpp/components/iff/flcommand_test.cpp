/*
 * Runs commands and looks up files through the library, checking the outcome against real
 * processes and folders. A command line is cut into words and started directly, so shell syntax is
 * refused before anything runs. Failures show as -1 or a null pointer, with the reason left in
 * FLerror. The search path, the environment and the working folder belong to the whole process, so
 * the tests that change them also reset them.
 */
#include "iff/flib.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/base/scratchfolder.h"

#include <gtest/gtest.h>

TEST(FLCommandTest, CommandsRunByArgumentListOnly)
{
    // The result is a wait status, not a plain exit code, so WIFEXITED has to hold before
    // WEXITSTATUS means anything.
    const int lTrue = FLsystem("true");
    ASSERT_TRUE(WIFEXITED(lTrue));
    EXPECT_EQ(0, WEXITSTATUS(lTrue));
    // A program that cannot be found still gives a normal exit status, 127, which is the shell's
    // convention, and not -1.
    const int lMissing = FLsystem("no-such-program-x");
    ASSERT_TRUE(WIFEXITED(lMissing));
    EXPECT_EQ(127, WEXITSTATUS(lMissing));
    // Arguments are passed as words.
    const int lFalse = FLsystem("  test\t1 -eq 2 ");
    // Spaces and tabs both separate words and the outer blanks vanish, so the program gets 1, -eq
    // and 2. The comparison is false, hence exit code 1.
    ASSERT_TRUE(WIFEXITED(lFalse));
    EXPECT_EQ(1, WEXITSTATUS(lFalse));

    ScratchFolder lFolder;
    const std::string lTouched = lFolder / "x";
    const std::string lKept = lFolder.Write("y", "kept");
    // The explicit std::string around two entries is needed because a braced list in a range-for
    // must have elements of one type.
    for (const std::string& lCommand : {"touch " + lTouched + "; rm -rf " + lKept, "touch " + lTouched + " | cat",
                                        std::string("touch $HOME"), std::string("touch `x`"), "touch " + lTouched + " > " + lKept})
    {
        EXPECT_EQ(-1, FLsystem(lCommand.c_str())) << lCommand;
        EXPECT_EQ(FL_BADARGS, FLerror());
    }
    // The refusal must come before any part runs: x would exist if the first touch had started,
    // and y would be gone or emptied if the rm or the redirection had.
    EXPECT_NE(0, access(lTouched.c_str(), F_OK));
    EXPECT_EQ("kept", ScratchFolder::ReadAll(lKept));
    EXPECT_EQ(-1, FLsystem(""));
    EXPECT_EQ(-1, FLsystem(nullptr));
}

TEST(FLCommandTest, SearchPathFindsFilesInOrderAndKeepsFoldersOnce)
{
    ScratchFolder lFolder;
    ASSERT_EQ(0, mkdir((lFolder / "a").c_str(), 0700));
    ASSERT_EQ(0, mkdir((lFolder / "b").c_str(), 0700));
    lFolder.Write("a/both", "1");
    lFolder.Write("b/both", "2");
    lFolder.Write("b/only", "3");
    ASSERT_EQ(0, mkdir((lFolder / "b/sub").c_str(), 0700));

    // No path: the name itself, never a folder.
    FLswitchpath(nullptr);
    const std::string lBoth = lFolder / "a/both";
    // An empty string is a success here: it is the folder prefix to put before the name, and the
    // name already stands on its own. Not found is a null pointer.
    ASSERT_NE(nullptr, FLfindfile(lBoth.c_str(), "r"));
    EXPECT_STREQ("", FLfindfile(lBoth.c_str(), "r"));
    EXPECT_EQ(nullptr, FLfindfile((lFolder / "a/none").c_str(), "r"));
    EXPECT_EQ(FL_SYSTEM, FLerror());
    EXPECT_EQ(nullptr, FLfindfile((lFolder / "b/sub").c_str(), "r"));
    EXPECT_EQ(nullptr, FLfindfile("", "r"));
    EXPECT_EQ(FL_BADNAME, FLerror());
    // A lookup is for reading, so the mode "w" is refused before the name matters.
    EXPECT_EQ(nullptr, FLfindfile("x", "w"));
    EXPECT_EQ(FL_BADARGS, FLerror());

    // Colon, space and tab all separate entries. This text has four: a and b, then a again by a
    // roundabout spelling, then a folder that does not exist.
    const std::string lText = lFolder / "a//" + ":" + lFolder / "b" + " " + lFolder / "a/../a" + "\t" + lFolder / "missing";
    FLpath* lPath = FLbuildpath(lText.c_str());
    ASSERT_NE(nullptr, lPath);
    FLswitchpath(lPath);
    // Both folders hold this name, and the earlier entry wins. The result is the folder with one
    // trailing slash, ready to be joined to the name.
    EXPECT_EQ(lFolder / "a/", std::string(FLfindfile("both", "r")));
    EXPECT_EQ(lFolder / "b/", std::string(FLfindfile("only", "r")));
    // b/sub exists but is a folder, so it does not count. Failing takes the search past the last
    // entry, which is why the list is counted after this call.
    EXPECT_EQ(nullptr, FLfindfile("sub", "r"));
    // The repeat of a/ and the missing folder are dropped once checked.
    int lCount = 0;
    // The list ends in a node whose next is null. That node is an end mark and holds no folder, so
    // the loop stops before counting it.
    for (_FLnode* lNode = lPath->folders.head; lNode && lNode->next; lNode = lNode->next)
        ++lCount;
    EXPECT_EQ(2, lCount);
    FLsetreorder(1);
    // With reordering on, this hit moves b to the front, so the next search finds b/both where
    // a/both won before.
    EXPECT_EQ(lFolder / "b/", std::string(FLfindfile("only", "r")));
    EXPECT_EQ(lFolder / "b/", std::string(FLfindfile("both", "r")));
    FLsetreorder(0);
    // A name beginning with ./ ignores the path.
    EXPECT_EQ(nullptr, FLfindfile("./only", "r"));
    // Swapping in null hands back the installed path and detaches it, so it can be freed without
    // the library still pointing at it.
    EXPECT_EQ(lPath, FLswappath(nullptr));
    FLfreepath(lPath);
}

TEST(FLCommandTest, NothingIsSearchedInTheWorkingFolder)
{
    char lBuffer[FL_MAXNAME + 1];
    FLmakepath(lBuffer, "drivers");
    // The added blanks let one pattern match an entry at either end: a list starting with ". /x"
    // becomes " . /x " and contains " . ".
    const std::string lList = std::string(" ") + lBuffer + " ";
    EXPECT_EQ(std::string::npos, lList.find(" . "));
    EXPECT_EQ(std::string::npos, lList.find(" ./"));
    EXPECT_NE(std::string::npos, lList.find("/usr/lib/flib/drivers"));

    // A program in the working folder is not a command, even with "." or an empty PATH entry.
    ScratchFolder lFolder;
    const std::string lProgram = lFolder.Write("localprog", "#!/bin/sh\n");
    // The file is made executable so that its place, not its permissions, is the reason it is not
    // found.
    ASSERT_EQ(0, chmod(lProgram.c_str(), 0700));
    const std::string lOldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // This puts two entries in front, "." and an empty one, which POSIX reads as the working
    // folder. The old value follows so that ordinary programs can still be found.
    setenv("PATH", (".::" + lOldPath).c_str(), 1);
    ASSERT_EQ(0, chdir(lFolder.Path().c_str()));
    EXPECT_EQ(nullptr, FLfindcmd("localprog"));
    setenv("PATH", lOldPath.c_str(), 1);
    ASSERT_EQ(0, chdir("/"));
    // Only the first word names the program; "now" is an argument and does not disturb the lookup.
    ASSERT_NE(nullptr, FLfindcmd("true now"));
    EXPECT_EQ(nullptr, FLfindcmd("no-such-program-x"));
}

TEST(FLCommandTest, WorkFolderAndProject)
{
    // The defaults below appear only when neither variable is set, and the calling environment may
    // have set them.
    unsetenv("GRAPH");
    unsetenv("PROJ");
    const char* lProject = nullptr;
    EXPECT_STREQ("/usr/users/graph", FLgetwork(&lProject));
    EXPECT_STREQ(".", lProject);
    FLsetwork("/w", "p");
    EXPECT_STREQ("/w", FLgetwork(&lProject));
    EXPECT_STREQ("p", lProject);
    unsetenv("GRAPH");
    unsetenv("PROJ");
}

TEST(FLCommandTest, PipesToAndFromCommands)
{
    ScratchFolder lFolder;
    const std::string lPath = lFolder.Write("in.txt", "hello pipe");
    _FLfile* lIn = FLpopen(("cat " + lPath).c_str(), "r");
    ASSERT_NE(nullptr, lIn);
    EXPECT_NE(0, lIn->pid);
    char lText[32] = {};
    EXPECT_EQ(10u, FLread(lIn, lText, sizeof(lText)));
    EXPECT_STREQ("hello pipe", lText);
    EXPECT_EQ(0, FLclose(lIn));

    const std::string lOut = lFolder / "out.txt";
    // tee copies its input to a file it is given as an argument, which avoids the redirection sign
    // that would be refused.
    _FLfile* lToCommand = FLpopen(("tee " + lOut).c_str(), "w");
    ASSERT_NE(nullptr, lToCommand);
    EXPECT_EQ(5u, FLwrite(lToCommand, "piped", 5));
    EXPECT_EQ(0, FLclose(lToCommand));
    // Closing waited for the command, so its output is complete.
    EXPECT_EQ("piped", ScratchFolder::ReadAll(lOut));

    EXPECT_EQ(nullptr, FLpopen("no-such-program-x", "r"));
    EXPECT_EQ(FL_NOCOMMAND, FLerror());
    EXPECT_EQ(nullptr, FLpopen("cat x | sh", "r"));
    EXPECT_EQ(FL_BADARGS, FLerror());
    // A command that writes nothing makes the connection fail.
    EXPECT_EQ(nullptr, FLpopen("true", "r"));
}

TEST(FLCommandTest, FilterReusesTheRecordAndKeepsItsName)
{
    ScratchFolder lFolder;
    const std::string lPath = lFolder.Write("in.txt", "from the command");
    const std::string lOther = lFolder.Write("other.txt", "the file itself");
    // The two files hold different text, so what is read later tells whether it came from the
    // command or from the opened file.
    _FLfile* lFile = FLopen(lOther.c_str(), "r");
    ASSERT_NE(nullptr, lFile);
    _FLfile* lPiped = FLpfilter(("cat " + lPath).c_str(), "r", lFile);
    // Both pointers name the same record, so closing lPiped also ends lFile and it must not be
    // closed again.
    ASSERT_EQ(lFile, lPiped);
    EXPECT_EQ(lOther, std::string(lPiped->node.name));
    char lText[32] = {};
    EXPECT_EQ(16u, FLread(lPiped, lText, sizeof(lText)));
    EXPECT_STREQ("from the command", lText);
    EXPECT_EQ(0, FLclose(lPiped));
    // A command that is not found closes the record it was given.
    _FLfile* lClosed = FLopen(lOther.c_str(), "r");
    ASSERT_NE(nullptr, lClosed);
    EXPECT_EQ(nullptr, FLpfilter("no-such-program-x", "r", lClosed));
    EXPECT_EQ(FL_NOCOMMAND, FLerror());
}
