/*
 * Checks the wide and narrow string classes: conversion between encodings, formatting, searching
 * and editing. A wide string keeps a narrow form of its text for later calls, so several tests ask
 * for that form, change the text or the encoding, and ask again. Others fix what happens at the
 * limits, such as empty search texts, positions past the end and formats that give nothing.
 */
#include "hx/Base/Utility/hxstring.h"

#include <clocale>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

using namespace hxString;

TEST(hxStringTest, Utf8NarrowFormIsCachedAndSurvivesARoundTrip)
{
    const char lUtf8[] = "caf\xc3\xa9";
    bool lOk = false;
    IString lText(lUtf8, kUTF8, &lOk);
    EXPECT_TRUE(lOk);
    // Five UTF-8 bytes become four characters, as the last two bytes encode one. The store size
    // below is 6 because it counts the terminating null.
    EXPECT_EQ(lText.length(), 4u);
    const char* lFirst = lText.asUTF8(&lOk);
    EXPECT_TRUE(lOk);
    EXPECT_STREQ(lFirst, lUtf8);
    // The same pointer shows that the bytes were kept and not converted again. The append below
    // must drop them, or the added "s" would be missing.
    EXPECT_EQ(lText.asUTF8(), lFirst);
    EXPECT_EQ(lText.asUTF8StoreSize(), 6u);
    lText.append(IString(L"s"));
    EXPECT_STREQ(lText.asUTF8(), "caf\xc3\xa9s");
}

TEST(hxStringTest, LossyNarrowFormIsNotCachedForAnyEncoding)
{
    // The name is copied since the next setlocale call may overwrite the returned text.
    const std::string lOld = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C");
    IString lText(L"caf\u00e9");
    EXPECT_STREQ(lText.asUTF8(), "caf\xc3\xa9");
    bool lOk = true;
    // The UTF-8 bytes made above must not answer this request. The "C" locale has no form for the
    // last letter, so it becomes "?" and lOk turns false.
    EXPECT_STREQ(lText.asMultibyte(kLocale, &lOk), "caf?");
    EXPECT_FALSE(lOk);
    // The UTF-8 form is made again, not taken from the lossy locale bytes.
    EXPECT_STREQ(lText.asUTF8(&lOk), "caf\xc3\xa9");
    EXPECT_TRUE(lOk);
    std::setlocale(LC_CTYPE, lOld.c_str());
}

TEST(hxStringTest, SwapDropsBothCaches)
{
    IString a(L"first");
    IString b(L"second");
    // Both narrow forms are made before the swap, so a form left in place would give the other
    // string's old text.
    EXPECT_STREQ(a.asMultibyte(kLocale), "first");
    EXPECT_STREQ(b.asMultibyte(kLocale), "second");
    swap(a, b);
    EXPECT_STREQ(a.asMultibyte(kLocale), "second");
    EXPECT_STREQ(b.asMultibyte(kLocale), "first");
}

TEST(hxStringTest, FormattingGrowsAndKeepsTheOldTextOnFailure)
{
    CString lText("old");
    const std::string lLong(300, 'x');
    EXPECT_EQ(lText.format("%s", lLong.c_str()), 300);
    EXPECT_EQ(lText.str(), lLong);
    // A format that yields no characters counts as a failure: it returns -1 and leaves the old
    // text.
    EXPECT_EQ(lText.format("%s", ""), -1);
    EXPECT_EQ(lText.str(), lLong);
    // The 4 is smaller than the five characters of "12-34", and the result still comes out whole.
    EXPECT_EQ(lText.format(4, "%d-%d", 12, 34), 5);
    EXPECT_EQ(lText.str(), "12-34");
    EXPECT_EQ(lText.format(CString("<%s>"), "a"), 3);

    IString lWide(L"keep");
    EXPECT_EQ(lWide.format(L"%ls", L""), -1);
    EXPECT_EQ(lWide.str(), L"keep");
    const std::wstring lWideLong(5000, L'y');
    EXPECT_EQ(lWide.format(L"%ls!", lWideLong.c_str()), 5001);
    EXPECT_EQ(lWide.length(), 5001u);
    EXPECT_EQ(lWide.format("%d apples", 3), 8);
    EXPECT_EQ(lWide.str(), L"3 apples");
}

TEST(hxStringTest, SearchesAnswerNotFoundForEmptyOrLongerTexts)
{
    const CString lEmpty;
    const CString lText("abcabc");
    EXPECT_EQ(lEmpty.find("a"), npos);
    EXPECT_EQ(lText.find(""), npos);
    // "bc" occurs at 1 and 4, and the search starts at 2. For rfind the position is the last
    // allowed start, so "abc" up to 2 is found at 0.
    EXPECT_EQ(lText.find("bc", 2), 4u);
    EXPECT_EQ(lText.rfind("abc"), 3u);
    EXPECT_EQ(lText.rfind("abc", 2), 0u);
    EXPECT_EQ(lText.rfind("abcabcd"), npos);
    EXPECT_EQ(lText.find([](char c) { return c == 'c'; }, 3), 5u);
    // A start beyond the end means the last character, so 100 works like 5 here.
    EXPECT_EQ(lText.rfind([](char c) { return c == 'a'; }, 100), 3u);
    EXPECT_EQ(lText.rfind([](char c) { return c == 'a'; }, 2), 0u);
    const IString lWide(L"a.b/c");
    EXPECT_EQ(lWide.findAny(IString(L"/."), 0), 1u);
    EXPECT_EQ(lWide.rfindAny(IString(L"/."), npos), 3u);
    EXPECT_EQ(lWide.findAny(IString(L"/."), 5), npos);
    EXPECT_EQ(IString().findAny(IString(L"a")), npos);
}

TEST(hxStringTest, EditsAndComparisons)
{
    IString lText(L"aaaa");
    // The scan goes on behind the inserted text: "aaaa" holds two pairs and becomes "aa", not "a".
    // For the same reason replacing "a" with "aa" below comes to an end.
    lText.replace(IString(L"aa"), IString(L"a"));
    EXPECT_EQ(lText.str(), L"aa");
    IString lGrow(L"xax");
    lGrow.replace(IString(L"a"), IString(L"aa"));
    EXPECT_EQ(lGrow.str(), L"xaax");
    IString lFirst(L"a-b-c");
    lFirst.replaceFirst(IString(L"-"), IString(L"+"));
    EXPECT_EQ(lFirst.str(), L"a+b-c");
    lFirst.replace(L'-', L'_');
    EXPECT_EQ(lFirst.str(), L"a+b_c");
    lFirst.replace('+', '=');
    EXPECT_EQ(lFirst.str(), L"a=b_c");

    CString lPad("  xx  ");
    EXPECT_EQ(lPad.stripSpaces().rstripSpaces().str(), "xx");
    CString lDots("..a..");
    EXPECT_EQ(lDots.strip('.').str(), "a..");
    EXPECT_EQ(lDots.rstrip('.').str(), "a");
    CString lEdit("hello");
    // A count past the end is cut to what is there, while a start past the end throws. An empty
    // string is the exception and accepts any start, as lEmpty shows.
    lEdit.erase(1, 100);
    EXPECT_EQ(lEdit.str(), "h");
    EXPECT_THROW(lEdit.erase(5, 1), std::out_of_range);
    EXPECT_THROW(lEdit.substr(2), std::out_of_range);
    EXPECT_THROW(IString(L"ab").insert(3, IString(L"x")), std::out_of_range);
    CString lEmpty;
    lEmpty.erase(5, 1);
    EXPECT_EQ(lEmpty.length(), 0u);

    EXPECT_LT(CString("ab").compare("abc"), 0);
    EXPECT_GT(CString("b").compare("abc"), 0);
    EXPECT_EQ(CString("AbC").compareNoCase("abc"), 0);
    EXPECT_TRUE(equal(CString("x"), "x"));
    EXPECT_TRUE(less(CString("a"), CString("b")));
    EXPECT_EQ(plus(CString("a"), CString('b')).str(), "ab");
    // Five characters are given, but the text ends at the embedded null, so the rest from 1 is
    // just "b".
    EXPECT_EQ(IString(L"ab\0cd", 5).substr(1).str(), L"b");
    EXPECT_TRUE(CString("x").doBoundsCheck(0, npos));
    EXPECT_FALSE(CString("x").doBoundsCheck(0, 2));

    char* lCopy = CString("copy").copyAsChar();
    EXPECT_STREQ(lCopy, "copy");
    // The copy belongs to the caller and is released with free, not delete.
    std::free(lCopy);
    wchar_t* lWideCopy = IString(L"wide").copyAsWChar();
    EXPECT_EQ(std::wstring(lWideCopy), L"wide");
    std::free(lWideCopy);
}

TEST(hxStringTest, NarrowTextWithEncodingErrorsStillGivesAString)
{
    bool lOk = true;
    IString lText("a\xff", kUTF8, &lOk);
    EXPECT_FALSE(lOk);
    // The invalid byte 0xff still takes up one character, so the length is 2 and just lOk tells of
    // the error.
    EXPECT_EQ(lText.length(), 2u);
    EXPECT_EQ(lText[0], L'a');
    // A null pointer gives an empty text and counts as success, setting lOk back to true.
    IString lNull(static_cast<const char*>(nullptr), kLocale, &lOk);
    EXPECT_TRUE(lOk);
    EXPECT_EQ(lNull.length(), 0u);
}
