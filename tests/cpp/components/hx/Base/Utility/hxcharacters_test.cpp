/*
 * Checks the hxString character classes, the conversions between UTF-8, wide and locale text, and
 * the formatted print helpers. Conversions are judged by returned count, success flag and buffer
 * contents together, because a count of 0 can mean either empty input or failure. LC_CTYPE is
 * process-wide state, so the tests that set it do so through a scoped guard and assert that the
 * switch worked first.
 */
#include "hx/Base/Utility/hxcharacters.h"

#include <clocale>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

using namespace hxString;

namespace
{
// Runs a test body under a locale and restores the previous one.
class LocaleGuard
{
public:
    // The old name is copied into a string before the switch, since a later setlocale call may
    // overwrite the buffer it returned.
    explicit LocaleGuard(const char* pName) : mOld(std::setlocale(LC_CTYPE, nullptr))
    {
        // setlocale returns null and changes nothing when the system lacks the locale, so callers
        // must check active().
        mActive = std::setlocale(LC_CTYPE, pName) != nullptr;
    }
    // Also runs when a failed ASSERT returns early, so later tests keep their locale.
    ~LocaleGuard() { std::setlocale(LC_CTYPE, mOld.c_str()); }
    bool active() const { return mActive; }

private:
    std::string mOld;
    bool mActive = false;
};
} // namespace

TEST(hxCharactersTest, WideClassesAddTheLetterModifiers)
{
    LocaleGuard lLocale("C.UTF-8");
    ASSERT_TRUE(lLocale.active());
    EXPECT_TRUE(isAlnum(L'\u2103'));
    EXPECT_TRUE(isLetterModifier(L'\u2103'));
    EXPECT_TRUE(isPrint(L'\u25CB'));
    EXPECT_FALSE(isPunct(L'\uFF04'));
    EXPECT_TRUE(isAlpha(L'\u2460'));
    EXPECT_FALSE(isLetterModifier(L'\u2474'));
    EXPECT_FALSE(isLetterModifier(L'A'));
    EXPECT_FALSE(isLetterModifier('\x21'));
    EXPECT_TRUE(isAlnum(L'7'));
    EXPECT_FALSE(isAlpha(L'7'));
}

TEST(hxCharactersTest, NarrowClassesFollowTheirRules)
{
    // An int counter reaches all 256 byte values; where char is signed, 128 to 255 arrive as
    // negative values.
    for (int c = 0; c < 256; ++c)
    {
        const char lChar = static_cast<char>(c);
        EXPECT_EQ(isDigit(lChar), c >= '0' && c <= '9') << c;
        EXPECT_FALSE(isLetterModifier(lChar));
        EXPECT_EQ(isAscii(lChar), c < 0x80);
    }
    EXPECT_TRUE(isNewLine('\r'));
    EXPECT_TRUE(isTab(L'\t'));
    // The cast selects the string overload, for which null counts as ASCII.
    EXPECT_TRUE(isAscii(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(isAscii("ab\xc3\xa9"));
    EXPECT_EQ(toUpper('a'), 'A');
    EXPECT_EQ(toLower(L'Q'), L'q');
}

TEST(hxCharactersTest, Utf8ConversionsAndTheByteOrderMark)
{
    // The literal is split because a hex escape would otherwise swallow the A as another digit.
    const char lBomA[] = "\xEF\xBB\xBF" "A";
    wchar_t lOut[8] = {};
    bool lOk = false;
    EXPECT_EQ(UTF8toWCS(lBomA, 4, lOut, 8, false, &lOk), 1u);
    EXPECT_TRUE(lOk);
    EXPECT_EQ(lOut[0], L'A');
    EXPECT_EQ(UTF8toWCS(lBomA, 4, lOut, 8, true, &lOk), 2u);
    EXPECT_EQ(lOut[0], 0xFEFF);
    EXPECT_EQ(lOut[1], L'A');
    // Up to the NUL the terminator is converted and counted.
    EXPECT_EQ(UTF8toWCS("caf\xc3\xa9", kAll, nullptr, 0, false), 5u);
    // Three ASCII bytes, two for the accented letter and the terminator make 6; the explicit
    // length below leaves out the terminator and gives 5.
    EXPECT_EQ(WCStoUTF8(L"caf\u00e9", kAll, nullptr, 0), 6u);
    char lBytes[8] = {};
    EXPECT_EQ(WCStoUTF8(L"caf\u00e9", 4, lBytes, 8, &lOk), 5u);
    EXPECT_TRUE(lOk);
    EXPECT_EQ(std::string(lBytes, 5), "caf\xc3\xa9");
    // Too small a destination for UTF-8 output gives 0.
    EXPECT_EQ(WCStoUTF8(L"caf\u00e9", 4, lBytes, 3, &lOk), 0u);
    EXPECT_FALSE(lOk);
    // Empty and null input both give 0; only the flag tells them apart.
    EXPECT_EQ(UTF8toWCS("", kAll, nullptr, 0, false, &lOk), 0u);
    EXPECT_TRUE(lOk);
    EXPECT_EQ(UTF8toWCS(nullptr, kAll, nullptr, 0, false, &lOk), 0u);
    EXPECT_FALSE(lOk);

    struct Case
    {
        const char* mText;
        std::uint32_t mLen;
        std::uint32_t mExpected;
    };
    const Case kBom[] = {{"\xEF\xBB", 2, 0}, {"\xEF\xBB\xBF", kAll, 3}, {"\xEF\xBB\xBF", 3, 3}, {"x", kAll, 0},
                         {nullptr, kAll, 0}};
    for (const Case& lCase : kBom)
        EXPECT_EQ(detectUTF8BOM(lCase.mText, lCase.mLen), lCase.mExpected);
}

TEST(hxCharactersTest, InvalidUtf8FallsBackToReplacementsWithinTheDestination)
{
    LocaleGuard lLocale("C.UTF-8");
    ASSERT_TRUE(lLocale.active());
    const char lBad[] = "a\xff" "b";
    // Prefilled with x so that the final zero proves a terminator was written.
    wchar_t lOut[3] = {L'x', L'x', L'x'};
    bool lOk = true;
    // Room for two units and the terminator: nothing is written past the destination.
    const std::uint32_t lCount = UTF8toWCS(lBad, 3, lOut, 3, false, &lOk);
    EXPECT_FALSE(lOk);
    EXPECT_EQ(lCount, 2u);
    EXPECT_EQ(lOut[0], L'a');
    EXPECT_EQ(lOut[1], L'?');
    EXPECT_EQ(lOut[2], 0);
}

TEST(hxCharactersTest, LocaleConversionsReplaceWhatTheLocaleCannotHold)
{
    LocaleGuard lLocale("C");
    ASSERT_TRUE(lLocale.active());
    char lOut[8] = {};
    bool lOk = true;
    // Unlike the UTF-8 conversions, this count leaves out the terminator even with kAll.
    EXPECT_EQ(WCStoMBS(L"caf\u00e9", kAll, lOut, 8, &lOk), 4u);
    EXPECT_FALSE(lOk);
    EXPECT_STREQ(lOut, "caf?");
    EXPECT_EQ(WCStoMBS(L"abc", kAll, lOut, 3, &lOk), 0u);
    // A length shorter than the text refuses the conversion.
    EXPECT_EQ(MBStoWCS("abcdef", 3, nullptr, 0, &lOk), 0u);
    wchar_t lWide[8] = {};
    EXPECT_EQ(MBStoWCS("abc", kAll, lWide, 8, &lOk), 3u);
    EXPECT_TRUE(lOk);
    EXPECT_EQ(std::wstring(lWide), L"abc");
}

TEST(hxCharactersTest, PrintFamilyReportsOutputThatFillsTheBuffer)
{
    char lBuffer[4];
    // Three characters and the terminator exactly fill the four bytes, yet the result is -1, where
    // std::snprintf would return 3.
    EXPECT_EQ(Tvx_snprintf(lBuffer, sizeof(lBuffer), "%s", "abc"), -1);
    EXPECT_EQ(Tvx_snprintf(lBuffer, sizeof(lBuffer), "%s", "ab"), 2);
    wchar_t lWide[4];
    EXPECT_EQ(Tvx_swprintf(lWide, 4, L"%ls", L"abc"), -1);
    EXPECT_EQ(Tvx_swprintf(lWide, 4, L"%ls", L"ab"), 2);
    // The result is a heap copy that the caller must release with std::free.
    wchar_t* lCopy = Tvx_convert_string_format(L"%S and %s");
    ASSERT_NE(lCopy, nullptr);
    EXPECT_EQ(std::wstring(lCopy), L"%S and %s");
    std::free(lCopy);
}
