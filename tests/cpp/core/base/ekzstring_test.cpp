/*
 * Checks a text class from its storage up: when it allocates and how much, then formatting,
 * joining, searching, replacing, splitting, comparing and trimming. The storage tests run on a
 * fixture that routes the library's allocation hooks through counting functions, and one of them
 * swaps in functions that record the requested size. Empty strings can share the buffer
 * gNullString, so several tests compare addresses as well as text. Strings convert to const char*
 * by themselves, which is why they go straight into EXPECT_STREQ. Several cases pass a string a
 * pointer into its own buffer, where the old text must outlive the read.
 */
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/arch/ekzalloc.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace
{
// Counts live blocks made through the hooks, to see which operations allocate.
int gLiveBlocks = 0;
void* CountingMalloc(size_t n)
{
    ++gLiveBlocks;
    return std::malloc(n);
}
void* CountingRealloc(void* p, size_t n)
{
    // A call without an old block creates one; resizing an existing block leaves the count as it
    // is.
    if (!p)
        ++gLiveBlocks;
    return std::realloc(p, n);
}
void CountingFree(void* p)
{
    // Null reaches std::free harmlessly but was never counted, so it must not lower the number.
    if (p)
        --gLiveBlocks;
    std::free(p);
}

class CountedAllocs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared before the hooks are installed, so blocks from earlier tests do not enter the
        // count.
        gLiveBlocks = 0;
        EkzSetMallocHandler(CountingMalloc);
        EkzSetReallocHandler(CountingRealloc);
        EkzSetFreeHandler(CountingFree);
    }
    void TearDown() override
    {
        EkzSetMallocHandler(EkzGetDefaultMallocHandler());
        EkzSetReallocHandler(EkzGetDefaultReallocHandler());
        EkzSetFreeHandler(EkzGetDefaultFreeHandler());
    }
};
} // namespace

TEST_F(CountedAllocs, EmptyStringsShareOneBufferAndAllocateNothing)
{
    {
        EkzString lDefault;
        // The cast makes this the constructor from text; a null text gives the same shared buffer
        // as a default string.
        EkzString lFromNull(static_cast<const char*>(nullptr));
        EkzString lFromEmpty("");
        EkzString lCopy(lDefault);
        EkzString lAssigned;
        lAssigned = lFromEmpty;
        for (const EkzString* s : {&lDefault, &lFromNull, &lFromEmpty, &lCopy, &lAssigned})
        {
            EXPECT_TRUE(*s == "");
            EXPECT_TRUE(s->IsEmpty());
            EXPECT_EQ(s->GetLen(), 0u);
            EXPECT_EQ(s->Buffer(), lDefault.Buffer());
        }
        EXPECT_EQ(lDefault.Buffer(), gNullString);
        // Read while the five strings are still alive, which shows that they own no blocks; the
        // second check, after the scope, shows that their destructors freed none either.
        EXPECT_EQ(gLiveBlocks, 0);
    }
    EXPECT_EQ(gLiveBlocks, 0);
}

TEST_F(CountedAllocs, EveryBlockIsReleased)
{
    {
        EkzString a("hello");
        EkzString b = a + " world";
        b += b;
        b.ReplaceAll("o", "0");
        // By now b is "hell0 w0rldhell0 w0rld", so Mid(2, 3) is "ll0" and c becomes "LL0".
        EkzString c = b.Mid(2, 3).Upper();
        c.Swap(a);
        // One block each for a, b and c. The temporaries from +, Mid and Upper are already gone,
        // and Swap exchanges contents without adding a block.
        EXPECT_EQ(gLiveBlocks, 3);
        a.Clear();
        // Clear gives the block of a back at once and does not wait for the destructor.
        EXPECT_EQ(gLiveBlocks, 2);
    }
    EXPECT_EQ(gLiveBlocks, 0);
}

namespace
{
// Byte count of the last block asked of the hooks.
size_t gLastRequest = 0;
void* RecordingMalloc(size_t n)
{
    gLastRequest = n;
    return std::malloc(n);
}
void* RecordingRealloc(void* p, size_t n)
{
    gLastRequest = n;
    return std::realloc(p, n);
}
} // namespace

TEST_F(CountedAllocs, BlocksAreExactlyTheTextAndItsTerminator)
{
    // Replaces the two allocating hooks of the fixture, but frees are still counted, so
    // gLiveBlocks means nothing in this test.
    EkzSetMallocHandler(RecordingMalloc);
    EkzSetReallocHandler(RecordingRealloc);
    EkzString s("abc");
    // Three characters and the terminator. The same sum holds below: 5 + 1 = 6, 6 + 1 = 7, and 2 +
    // 1 = 3 when the text shrinks, so a string holds no spare room in either direction.
    EXPECT_EQ(gLastRequest, 4u);
    s += "de";
    EXPECT_EQ(gLastRequest, 6u);
    s += 'f';
    EXPECT_EQ(gLastRequest, 7u);
    s = "ab";
    EXPECT_EQ(gLastRequest, 3u);

    // Same length: the block is reused in place, nothing is asked of the hooks.
    const char* lBlock = s.Buffer();
    // Zeroed so that a value of 0 afterwards proves that neither assignment asked for memory.
    gLastRequest = 0;
    s = "xy";
    s.Copy("uvw", 2);
    EXPECT_EQ(s.Buffer(), lBlock);
    EXPECT_STREQ(s, "uv");
    EXPECT_EQ(gLastRequest, 0u);

    // Each replacement step asks for exactly the text it results in.
    s = "a-b-c";
    gLastRequest = 0;
    // The text grows from 5 characters to 7 and then 9, so the last request is 10 bytes. The
    // replacement contains the pattern itself, so the search must go on behind the inserted text
    // or it would never end.
    EXPECT_TRUE(s.ReplaceAll("-", "+-+"));
    EXPECT_STREQ(s, "a+-+b+-+c");
    EXPECT_EQ(gLastRequest, 10u);
    EkzSetMallocHandler(EkzGetDefaultMallocHandler());
    EkzSetReallocHandler(EkzGetDefaultReallocHandler());
}

TEST(EkzString, Construction)
{
    EXPECT_STREQ(EkzString('x', 3), "xxx");
    EXPECT_TRUE(EkzString('x', 0).IsEmpty());
    // A count of 2^31 is refused and gives an empty string; no huge block is requested.
    EXPECT_TRUE(EkzString('x', size_t(1) << 31).IsEmpty());
    const char lBytes[] = {'a', 0, 'b'};
    // All three bytes are copied, yet the length is 1 because it is measured up to the first zero.
    EkzString lEmbedded(lBytes, 3);
    EXPECT_EQ(lEmbedded.GetLen(), 1u);
    EXPECT_EQ(lEmbedded.Buffer()[2], 'b');
    EXPECT_TRUE(EkzString(static_cast<const char*>(nullptr), 5).IsEmpty());
    EXPECT_TRUE(EkzString("abc", size_t(0)).IsEmpty());

    EkzString s;
    s = 'q';
    EXPECT_STREQ(s, "q");
    s = '\0';
    EXPECT_TRUE(s.IsEmpty());
    // Assigning a zero character gives an empty text in a buffer of its own, so an empty string
    // does not imply the shared buffer. Emptiness must be tested through the text, not through the
    // address.
    EXPECT_NE(s.Buffer(), gNullString);
    s.Copy("abcdef", 3);
    EXPECT_STREQ(s, "abc");
    // The count is an upper bound: copying stops at the terminator of "ab" even though 10
    // characters were allowed.
    s.Copy("ab", 10);
    EXPECT_STREQ(s, "ab");
    s.Copy(nullptr, 2);
    EXPECT_TRUE(s.IsEmpty());
}

TEST(EkzString, NumbersAreFormattedWithPrintfRules)
{
    EXPECT_STREQ(EkzString(42), "42");
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest int has no
    // direct literal.
    EXPECT_STREQ(EkzString(-2147483647 - 1), "-2147483648");
    EXPECT_STREQ(EkzString(1.5), "1.500000");
    EXPECT_STREQ(EkzString(-0.0), "-0.000000");
    EXPECT_STREQ(EkzString(0.25f), "0.250000");
    EkzString s;
    s = 7;
    EXPECT_STREQ(s, "7");
    s = 2.0;
    EXPECT_STREQ(s, "2.000000");
    s = 0.5f;
    EXPECT_STREQ(s, "0.500000");
}

TEST(EkzString, LargeDoublesKeepTheirValueInsteadOfBeingCut)
{
    // The longest case has 309 digits before the point and, with a sign-free value, seven
    // characters after it: 316 in all, well within the buffer. 1e60 already takes 61 + 7 = 68.
    char lExpected[512];
    for (double v : {1e60, -1e60, 1.7976931348623157e308})
    {
        std::snprintf(lExpected, sizeof(lExpected), "%f", v);
        EXPECT_STREQ(EkzString(v), lExpected);
        EXPECT_GT(EkzString(v).GetLen(), 49u);
        EXPECT_DOUBLE_EQ(std::strtod(EkzString(v), nullptr), v);
    }
}

TEST(EkzString, NumericLocaleSeparatorIsUsed)
{
    // Copied into a std::string because a later setlocale call may overwrite the text its result
    // points to.
    const std::string lOld = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    const EkzString lText(1.5);
    // Restored before the check so that the rest of the run formats with the old locale. lText
    // already holds the comma, as it was built while the German locale was active.
    std::setlocale(LC_NUMERIC, lOld.c_str());
    EXPECT_STREQ(lText, "1,500000");
}

TEST(EkzString, Concatenation)
{
    EkzString s("ab");
    s += EkzString("cd");
    s += "ef";
    s += static_cast<const char*>(nullptr);
    s += 'g';
    // An int is appended as its decimal digits, not as the character with that code.
    s += 1;
    EXPECT_STREQ(s, "abcdefg1");
    s.Append("xyzuvw", 3);
    EXPECT_STREQ(s, "abcdefg1xyz");
    s.Append(nullptr, 3);
    s.Append("x", 0);
    EXPECT_STREQ(s, "abcdefg1xyz");

    EkzString t("ab");
    t += '\0';
    EXPECT_STREQ(t, "ab");

    EkzString lSelf("abc");
    lSelf += lSelf;
    EXPECT_STREQ(lSelf, "abcabc");
    // Appends "bc" from inside its own text. Growing may move the block, so the source has to be
    // read before the old block is released.
    lSelf += lSelf.Buffer() + 4;
    EXPECT_STREQ(lSelf, "abcabcbc");

    const EkzString x("x");
    EXPECT_STREQ(x + x, "xx");
    EXPECT_STREQ(x + 'y', "xy");
    EXPECT_STREQ(x + "yz", "xyz");
    EXPECT_STREQ(x + static_cast<const char*>(nullptr), "x");
    EXPECT_STREQ(x + 3, "x3");
    EXPECT_STREQ(x + 0.5f, "x0.500000");
    EXPECT_STREQ(x + 0.5, "x0.500000");
    EXPECT_STREQ('y' + x, "yx");
    EXPECT_STREQ("yz" + x, "yzx");
    EXPECT_STREQ(static_cast<const char*>(nullptr) + x, "x");
    EXPECT_STREQ(3 + x, "3x");
    EXPECT_STREQ(0.5f + x, "0.500000x");
    // Joining two empty strings still yields the shared buffer, with no block of its own.
    EXPECT_TRUE((EkzString() + EkzString()).Buffer() == gNullString);
}

TEST(EkzString, AssigningFromOwnBuffer)
{
    EkzString s("abcd");
    // The source lies in the block being replaced and the new text is shorter, so a new block is
    // needed; the old one may go only after "bcd" has been copied.
    s = s.Buffer() + 1;
    EXPECT_STREQ(s, "bcd");
    s = s;
    EXPECT_STREQ(s, "bcd");
    s.Copy(s.Buffer() + 1, 1);
    EXPECT_STREQ(s, "c");
}

TEST(EkzString, IndexAccess)
{
    EkzString s("abc");
    const EkzString& c = s;
    EXPECT_EQ(c[0], 'a');
    EXPECT_EQ(c[2], 'c');
    // Reading at the length gives the terminator, and a negative index gives zero too instead of
    // reaching outside the text.
    EXPECT_EQ(c[3], 0);
    EXPECT_EQ(c[-1], 0);
    s[1] = 'B';
    EXPECT_STREQ(s, "aBc");

    EkzString lEmpty;
    // Writes outside the text land in a stand-by character that belongs to no string, and it reads
    // as zero again on the next access. Index 3 of "abc" is refused as well, so the terminator
    // cannot be overwritten this way.
    lEmpty[5] = 'z';
    s[-3] = 'z';
    s[3] = 'z';
    EXPECT_EQ(lEmpty[5], 0);
    EXPECT_STREQ(s, "aBc");
    EXPECT_STREQ(lEmpty, "");
    EXPECT_STREQ(EkzString(), "");
    EXPECT_EQ(gNullString[0], 0);
}

TEST(EkzStringDeathTest, SharedEmptyTextIsReadOnly)
{
    // Writing the terminator of an empty string must not change every empty string.
    EXPECT_DEATH(
        {
            EkzString lEmpty;
            lEmpty.Buffer()[0] = 'x';
        },
        "");
    EXPECT_STREQ(EkzString(), "");
}

TEST(EkzString, Find)
{
    const EkzString s("abcabc");
    struct Case
    {
        int mGot, mWant;
    } lCases[] = {
        {s.Find('b'), 1},
        {s.Find('b', 2), 4},
        {s.Find('\0'), 6},
        {EkzString("abc").Find('\0', 0), 3},
        {EkzString("abc").Find('c', 10), -1},
        {s.Find('z'), -1},
        {s.ReverseFind('a'), 3},
        {s.ReverseFind('\0'), 6},
        {s.ReverseFind('z'), -1},
        {s.FindOneOf("xc"), 2},
        {s.FindOneOf("xc", 3), 5},
        {s.FindOneOf(nullptr), -1},
        {s.FindOneOf("xyz"), -1},
        {s.Find("bc"), 1},
        {s.Find("bc", 2), 4},
        {s.Find("bc", 100), -1},
        {s.Find(static_cast<const char*>(nullptr), 4), 0},
        {s.Find(""), 0},
        {s.Find("", 3), 3},
        {s.Find("", 100), 6},
    };
    for (size_t i = 0; i < sizeof(lCases) / sizeof(lCases[0]); ++i)
        EXPECT_EQ(lCases[i].mGot, lCases[i].mWant) << "case " << i;
}

TEST(EkzString, Replace)
{
    EkzString s("aaa");
    EXPECT_TRUE(s.ReplaceAll("a", "aa"));
    EXPECT_STREQ(s, "aaaaaa");
    EXPECT_FALSE(s.ReplaceAll("", "x"));
    EXPECT_FALSE(s.ReplaceAll(static_cast<const char*>(nullptr), "x"));
    EXPECT_FALSE(s.ReplaceAll("b", "x"));

    EkzString t("ab");
    EXPECT_TRUE(t.FindAndReplace("", "x", 0));
    EXPECT_STREQ(t, "xab");
    // The search starts at 1 and finds "b" at 2. Two lines further "x" sits at 0, before the
    // start, so it is not found.
    EXPECT_TRUE(t.FindAndReplace("b", "YY", 1));
    EXPECT_STREQ(t, "xaYY");
    EXPECT_FALSE(t.FindAndReplace("x", "z", 1));
    EXPECT_FALSE(t.FindAndReplace(nullptr, "z", 0));
    EXPECT_STREQ(t, "xaYY");

    EkzString lWhole("abc");
    EXPECT_TRUE(lWhole.ReplaceAll("abc", ""));
    EXPECT_TRUE(lWhole.IsEmpty());

    EkzString lBanana("banana");
    // The letters after the first replaced one are still in the buffer, but the text ends at the
    // first zero, so the length drops to 1.
    EXPECT_TRUE(lBanana.ReplaceAll('a', '\0'));
    EXPECT_STREQ(lBanana, "b");
    EXPECT_EQ(lBanana.GetLen(), 1u);
    EkzString lPath("a/b/c");
    EXPECT_TRUE(lPath.ReplaceAll('/', '\\'));
    EXPECT_STREQ(lPath, "a\\b\\c");
    EkzString lEmpty;
    EXPECT_FALSE(lEmpty.ReplaceAll('a', 'b'));
}

TEST(EkzString, ReplaceAllWithPatternOrReplacementFromItsOwnText)
{
    // Every step frees the previous text, so these must be read from copies.
    EkzString lReplacement("xaxbx");
    // The replacement is "axbx" from the string itself. Putting it in for three x's gives "axbx" +
    // "a" + "axbx" + "b" + "axbx".
    EXPECT_TRUE(lReplacement.ReplaceAll("x", lReplacement.Buffer() + 1));
    EXPECT_STREQ(lReplacement, "axbxaaxbxbaxbx");

    EkzString lPattern("abab");
    EXPECT_TRUE(lPattern.ReplaceAll(lPattern.Buffer() + 2, "c"));
    EXPECT_STREQ(lPattern, "cc");

    EkzString lBoth("aXa");
    // Pattern "a" and replacement "Xa" both point into the text "aXa", which turns into "Xa" + "X"
    // + "Xa".
    EXPECT_TRUE(lBoth.ReplaceAll(lBoth.Buffer() + 2, lBoth.Buffer() + 1));
    EXPECT_STREQ(lBoth, "XaXXa");
}

TEST(EkzString, Tokens)
{
    const EkzString s("|a||b|");
    // Separators in a row or at either end produce no empty tokens, so five pieces count as two. A
    // longer separator argument is a set of single characters, not one sequence.
    EXPECT_EQ(s.GetTokenCount("|"), 2);
    EXPECT_STREQ(s.GetToken(0, "|"), "a");
    EXPECT_STREQ(s.GetToken(1, "|"), "b");
    EXPECT_TRUE(s.GetToken(2, "|").IsEmpty());
    EXPECT_TRUE(s.GetToken(-1, "|").IsEmpty());
    EXPECT_EQ(EkzString().GetTokenCount("|"), 0);
    EXPECT_EQ(EkzString("abc").GetTokenCount(""), 1);
    EXPECT_STREQ(EkzString("abc").GetToken(0, ""), "abc");
    EXPECT_EQ(EkzString("a b,c").GetTokenCount(" ,"), 3);
    EXPECT_STREQ(EkzString("a b,c").GetToken(2, " ,"), "c");

    EXPECT_EQ(EkzString::GetTokenCount("a~b~~c", 6, '~'), 3);
    // The length limits the scan to "a~b". In the next line it exceeds the text, and the scan
    // stops at the terminator.
    EXPECT_EQ(EkzString::GetTokenCount("a~b~~c", 3, '~'), 2);
    EXPECT_EQ(EkzString::GetTokenCount("a~b", 100, '~'), 2);
    EXPECT_EQ(EkzString::GetTokenCount(nullptr, 3, '~'), 0);
    EXPECT_EQ(EkzString::GetTokenCount("", 3, '~'), 0);
    EXPECT_EQ(EkzString::GetTokenCount("abc", 0, '~'), 0);
}

TEST(EkzString, Comparison)
{
    const EkzString a("abc"), b("abd");
    EXPECT_LT(a.Compare("abd"), 0);
    EXPECT_EQ(a.Compare("abc"), 0);
    // Null compares like an empty text: smaller than "abc" and equal to an empty string.
    EXPECT_GT(a.Compare(nullptr), 0);
    EXPECT_EQ(EkzString().Compare(nullptr), 0);
    EXPECT_EQ(a.CompareNoCase("ABC"), 0);
    EXPECT_TRUE(a < b && a <= b && b > a && b >= a && a != b && a == EkzString("abc"));
    EXPECT_TRUE(a == "abc" && a != "abd" && a < "abd" && a <= "abc" && a >= "abc" && a > "ab");
    // With the plain text on the left the operands are swapped, so these operators must turn the
    // comparison round; "abd" < a would otherwise hold.
    EXPECT_TRUE("abc" == a && "abd" != a && "ab" < a && "abc" <= a && "abd" >= a && "abd" > a);
    EXPECT_FALSE("abd" < a);
}

TEST(EkzString, Substrings)
{
    const EkzString s("abc");
    EXPECT_TRUE(s.Mid(3, 2).IsEmpty());
    EXPECT_STREQ(s.Mid(1, 10), "bc");
    EXPECT_TRUE(s.Mid(1, 0).IsEmpty());
    // Mid(1, 10) shortens its count to what is left, but a count of 2^31 is refused and gives an
    // empty result.
    EXPECT_TRUE(s.Mid(1, size_t(1) << 31).IsEmpty());
    EXPECT_STREQ(s.Mid(1), "bc");
    EXPECT_TRUE(s.Mid(3).IsEmpty());
    EXPECT_TRUE(s.Mid(7).IsEmpty());
    EXPECT_STREQ(s.Left(2), "ab");
    EXPECT_STREQ(s.Left(10), "abc");
    EXPECT_TRUE(s.Left(0).IsEmpty());
    EXPECT_STREQ(s.Right(2), "bc");
    EXPECT_STREQ(s.Right(10), "abc");
    EXPECT_TRUE(s.Right(0).IsEmpty());
    EXPECT_STREQ(EkzString("aB1z").Upper(), "AB1Z");
    EXPECT_STREQ(EkzString("aB1Z").Lower(), "ab1z");
    EXPECT_STREQ(s, "abc");
}

TEST(EkzString, PadAndUnPad)
{
    struct PadCase
    {
        const char* mText;
        EkzString::EPaddingType mType;
        size_t mLen;
        char mFill;
        const char* mWant;
    } lPads[] = {
        {"ab", EkzString::eBoth, 6, '-', "--ab--"},
        {"ab", EkzString::eBoth, 5, '-', "-ab--"},
        {"ab", EkzString::eLeft, 4, '.', "..ab"},
        {"ab", EkzString::eRight, 4, '.', "ab.."},
        {"abcdef", EkzString::eRight, 2, ' ', "ab"},
        {"abc", EkzString::eLeft, 0, ' ', ""},
        {"ab", static_cast<EkzString::EPaddingType>(3), 5, '-', "ab"},
    };
    for (const PadCase& c : lPads)
        EXPECT_STREQ(EkzString(c.mText).Pad(c.mType, c.mLen, c.mFill), c.mWant) << c.mText << " " << c.mLen;

    struct UnPadCase
    {
        const char* mText;
        EkzString::EPaddingType mType;
        char mPad;
        const char* mWant;
    } lUnPads[] = {
        {" \t ab \n", EkzString::eBoth, '\0', "ab"},
        {"xxaxx", EkzString::eLeft, 'x', "axx"},
        {"xxaxx", EkzString::eRight, 'x', "xxa"},
        {"xxx", EkzString::eRight, 'x', ""},
        {"xxaxx", static_cast<EkzString::EPaddingType>(3), 'x', "a"},
        {"  a  ", EkzString::eLeft, '\0', "a  "},
    };
    for (const UnPadCase& c : lUnPads)
        EXPECT_STREQ(EkzString(c.mText).UnPad(c.mType, c.mPad), c.mWant) << c.mText;
}

namespace
{
void* NullMalloc(size_t) { return nullptr; }
void* NullRealloc(void*, size_t) { return nullptr; }
} // namespace

TEST(EkzString, OutOfMemoryKeepsThePreviousValue)
{
    // Both strings get their blocks before the hooks start to refuse, and the free hook stays as
    // it was so those blocks can still be released.
    EkzString s("keep");
    EkzString lOther("other text");
    EkzSetMallocHandler(NullMalloc);
    EkzSetReallocHandler(NullRealloc);
    EXPECT_THROW(s += "more", std::bad_alloc);
    EXPECT_THROW(s = lOther, std::bad_alloc);
    // Even a replacement of equal length asks for a new block, so it fails here too. The old text
    // must stay until the new one exists, otherwise "keep" would be lost.
    EXPECT_THROW(s.ReplaceAll("e", "E"), std::bad_alloc);
    EXPECT_THROW(EkzString lCopy(lOther), std::bad_alloc);
    // Put back by hand because no fixture does it. EXPECT_THROW does not leave the test on
    // failure, so these lines are still reached.
    EkzSetMallocHandler(EkzGetDefaultMallocHandler());
    EkzSetReallocHandler(EkzGetDefaultReallocHandler());
    EXPECT_STREQ(s, "keep");
}
