/*
 * Converts text between UTF-8 and wide characters and checks the result, the reported buffer size
 * and the handling of malformed input. Both functions return a newly allocated buffer through a
 * reference, which the tests release with EkzFree. The fixture switches the character-type locale
 * around each test, since that locale is shared by the whole process.
 */
#include "ekzsdk/core/base/ekzutf8.h"

#include "ekzsdk/core/arch/ekzalloc.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <cwchar>
#include <string>

namespace
{
// Runs a test under a UTF-8 character-type locale and restores the previous one.
class EkzUTF8 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* lPrevious = std::setlocale(LC_CTYPE, nullptr);
        // Copied because a later setlocale call may overwrite the string it returned.
        mPrevious = lPrevious ? lPrevious : "C";
        ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    }
    void TearDown() override { std::setlocale(LC_CTYPE, mPrevious.c_str()); }

    std::string mPrevious;
};
} // namespace

TEST_F(EkzUTF8, NullInputGivesNullAndLeavesTheCountAlone)
{
    // Any non-null address will do here; it shows that the call itself sets the pointer to null.
    // It is not dereferenced.
    wchar_t* lWide = reinterpret_cast<wchar_t*>(this);
    size_t lCount = 99;
    EkzUTF8ToWC(nullptr, lWide, &lCount);
    EXPECT_EQ(lWide, nullptr);
    EXPECT_EQ(lCount, 99u);

    char* lText = reinterpret_cast<char*>(this);
    size_t lSize = 99;
    EkzWCToUTF8(nullptr, lText, &lSize);
    EXPECT_EQ(lText, nullptr);
    EXPECT_EQ(lSize, 99u);
}

TEST_F(EkzUTF8, ReportsTheRoomAllocated)
{
    // mWideRoom is the source length in bytes plus one for the terminator: the euro sign and the
    // emoji take 3 + 4 bytes, so 8, though only two characters come out.
    const struct
    {
        const char* mText;
        const wchar_t* mWide;
        size_t mWideRoom;
    } lCases[] = {
        {"", L"", 1},
        {"abc", L"abc", 4},
        // Multibyte text: the room counts source bytes, not characters.
        {"\xc3\xa9t\xc3\xa9", L"\u00e9t\u00e9", 6},
        {"\xe2\x82\xac\xf0\x9f\x99\x82", L"\u20ac\U0001F642", 8},
    };
    for (const auto& lCase : lCases)
    {
        wchar_t* lWide = nullptr;
        size_t lCount = 0;
        EkzUTF8ToWC(lCase.mText, lWide, &lCount);
        ASSERT_NE(lWide, nullptr);
        EXPECT_EQ(lCount, lCase.mWideRoom) << lCase.mText;
        EXPECT_EQ(std::wstring(lWide), std::wstring(lCase.mWide)) << lCase.mText;
        EkzFree(lWide);

        char* lText = nullptr;
        size_t lSize = 0;
        EkzWCToUTF8(lCase.mWide, lText, &lSize);
        ASSERT_NE(lText, nullptr);
        // Room for UTF-8 is 8 bytes per wide character plus 8, so "abc" reports 32.
        EXPECT_EQ(lSize, std::wcslen(lCase.mWide) * 8 + 8) << lCase.mText;
        EXPECT_STREQ(lText, lCase.mText);
        EkzFree(lText);
    }
}

TEST_F(EkzUTF8, TheCountIsOptional)
{
    wchar_t* lWide = nullptr;
    EkzUTF8ToWC("abc", lWide);
    EXPECT_EQ(std::wstring(lWide), L"abc");
    char* lText = nullptr;
    // The first result is the input here, so it can't be freed until this call is done.
    EkzWCToUTF8(lWide, lText);
    EXPECT_STREQ(lText, "abc");
    EkzFree(lWide);
    EkzFree(lText);
}

TEST_F(EkzUTF8, MalformedTextGivesAnEmptyTerminatedResult)
{
    const char* lBad[] = {
        "ab\xff",       // a byte that never starts a sequence
        "ab\xc3",       // a sequence cut by the terminator
        "\xe2\x82",     // a sequence cut short
        "a\xc0\xafz",   // an overlong form
        "\xed\xa0\x80", // an encoded surrogate
        "x\x80y",       // a lone continuation byte
    };
    for (const char* lText : lBad)
    {
        wchar_t* lWide = nullptr;
        size_t lCount = 0;
        EkzUTF8ToWC(lText, lWide, &lCount);
        ASSERT_NE(lWide, nullptr);
        EXPECT_EQ(lCount, std::strlen(lText) + 1);
        // The whole buffer must be zero, not just its first element, so the valid "ab" before a
        // bad byte doesn't remain behind the terminator.
        for (size_t i = 0; i < lCount; ++i)
            EXPECT_EQ(lWide[i], L'\0') << "byte text " << i;
        EkzFree(lWide);
    }

    // A lone surrogate isn't a character, so the conversion fails as a whole and the valid letters
    // around it are not kept.
    const wchar_t lSurrogate[] = {L'a', static_cast<wchar_t>(0xD800), L'b', 0};
    {
        const wchar_t* lWide = lSurrogate;
        char* lText = nullptr;
        size_t lSize = 0;
        EkzWCToUTF8(lWide, lText, &lSize);
        ASSERT_NE(lText, nullptr);
        for (size_t i = 0; i < lSize; ++i)
            EXPECT_EQ(lText[i], '\0');
        EkzFree(lText);
    }
}
