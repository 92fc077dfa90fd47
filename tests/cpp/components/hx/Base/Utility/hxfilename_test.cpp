/*
 * Checks how paths are cleaned up, joined and split, purely as text and without touching the disk.
 * Canonicalizing is the base: join gives canonical results too, and Filename answers questions
 * about the parts of one path. The tables list the edge cases, such as the root, empty text,
 * leading dots and names with several dots.
 */
#include "hx/Base/Utility/hxfilename.h"

#include <string>

#include <gtest/gtest.h>

using hxOS::Filename;
using hxString::IString;

namespace
{
std::wstring canonical(const wchar_t* pText, wchar_t pSeparator = L'/')
{
    IString lResult;
    Filename::canonicalize(IString(pText), pSeparator, lResult);
    return lResult.str();
}
} // namespace

TEST(hxFilenameTest, CanonicalForms)
{
    struct Case
    {
        const wchar_t* mIn;
        const wchar_t* mOut;
    };
    // A ".." removes the name before it, and one that has nothing to remove stays in a relative
    // path: "a/../../b" becomes "../b". At the root it is dropped, so "/../x" is "/x". The form
    // "./x/.." is kept as it stands, and "~" and "$HOME" are not expanded.
    const Case kCases[] = {{L"a//b///c/", L"a/b/c"}, {L"/", L"/"},          {L"", L""},
                           {L"a/b/../c", L"a/c"},    {L"a/../b", L"b"},     {L"a/../../b", L"../b"},
                           {L"../../x", L"../../x"}, {L"./x/..", L"./x/.."}, {L"./../x", L"../x"},
                           {L"/../x", L"/x"},        {L"/../../x", L"/x"},  {L"/a/../../x", L"/x"},
                           {L"~/$HOME/c:", L"~/$HOME/c:"}};
    for (const Case& lCase : kCases)
        EXPECT_EQ(canonical(lCase.mIn), lCase.mOut) << std::string(lCase.mIn, lCase.mIn + wcslen(lCase.mIn));
    EXPECT_EQ(canonical(L"a\\\\b\\..\\c\\", L'\\'), L"a\\c");
}

TEST(hxFilenameTest, JoinAndSplit)
{
    EXPECT_EQ(Filename::join(IString(L"dir/"), IString(L"file.dat")).str(), L"dir/file.dat");
    // An empty first part adds no separator; otherwise the relative "x" would turn into the
    // absolute "/x".
    EXPECT_EQ(Filename::join(IString(), IString(L"x")).str(), L"x");
    EXPECT_EQ(Filename::join(IString(L"a"), IString(L"b/../c")).str(), L"a/c");
    EXPECT_EQ(Filename::join(IString(L"a"), IString(L"b"), IString(L"c"), IString(L"d")).str(), L"a/b/c/d");

    struct Case
    {
        const wchar_t* mPath;
        const wchar_t* mDir;
        const wchar_t* mBase;
        const wchar_t* mTrunk;
        const wchar_t* mSuffix;
    };
    // The suffix starts after the last dot, so "file.tar.gz" splits into "file.tar" and "gz". A
    // leading dot counts as well: ".hidden" has an empty trunk and the suffix "hidden".
    const Case kCases[] = {{L"/usr/lib/file.tar.gz", L"/usr/lib", L"file.tar.gz", L"file.tar", L"gz"},
                           {L"/file", L"/", L"file", L"file", L""},
                           {L"dir/.hidden", L"dir", L".hidden", L"", L"hidden"},
                           {L"name.", L"", L"name.", L"name", L""},
                           {L"/", L"/", L"", L"", L""},
                           {L"", L"", L"", L"", L""}};
    for (const Case& lCase : kCases)
    {
        const Filename lName(IString(lCase.mPath));
        EXPECT_EQ(lName.dirname().str(), lCase.mDir);
        EXPECT_EQ(lName.basename().str(), lCase.mBase);
        EXPECT_EQ(lName.baseTrunk().str(), lCase.mTrunk);
        EXPECT_EQ(lName.baseSuffix().str(), lCase.mSuffix);
        EXPECT_EQ(lName.prefix().length(), 0u);
        EXPECT_EQ(lName.components().size(), 5u);
    }
    Filename lChanging(IString(L"a/b.c"));
    // The trunk is asked for before the assignment, so parts kept from the old path would show up
    // afterwards.
    EXPECT_EQ(lChanging.baseTrunk().str(), L"b");
    lChanging = IString(L"x/y.z");
    EXPECT_EQ(lChanging.baseTrunk().str(), L"y");
    EXPECT_FALSE(lChanging.isAbsolute());
    EXPECT_TRUE(Filename(IString(L"/x")).isAbsolute());
}

TEST(hxFilenameTest, ReservedDeviceNames)
{
    // The folder and the suffix do not matter, just the trunk, and it must match as a whole:
    // "console" begins with "con" but is not reserved.
    EXPECT_TRUE(hxOS::isWindowsReservedDeviceName(Filename(IString(L"dir/com3.txt"))));
    EXPECT_TRUE(hxOS::isWindowsReservedDeviceName(Filename(IString(L"nul"))));
    EXPECT_FALSE(hxOS::isWindowsReservedDeviceName(Filename(IString(L"com0"))));
    EXPECT_FALSE(hxOS::isWindowsReservedDeviceName(Filename(IString(L"console"))));
}
