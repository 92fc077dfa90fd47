/*
 * Checks the helpers that drop a namespace prefix, write refused characters as codes, and add or
 * remove the marks for duplicates and for names differing only in case. The encoders and decoders
 * change the string passed to them and report through their return value, so the tables give both
 * the expected text and the expected result. The two do not always go together: some decoders
 * return true with the text unchanged, or false after cutting a mark off.
 */
#include "ekzsdk/utils/ekzrenamingstrategyutils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Cuts after the first "::" only, so "ns::Model::Cube" keeps "Model::Cube". A single colon is no
// separator here.
TEST(EkzRenamingStrategyUtilsTest, NoPrefixNameDropsTheFirstNamespaceOnly)
{
    const struct
    {
        const char* mName;
        const char* mExpected;
    } lCases[] = {{"Cube", "Cube"},
                  {"Model::Cube", "Cube"},
                  {"ns::Model::Cube", "Model::Cube"},
                  {"::Cube", "Cube"},
                  {"Cube::", ""},
                  {"a:b", "a:b"},
                  {"", ""}};
    for (const auto& lCase : lCases)
    {
        EXPECT_STREQ(EkzRenamingStrategyUtils::NoPrefixName(lCase.mName).Buffer(), lCase.mExpected)
            << lCase.mName;
        EXPECT_STREQ(EkzRenamingStrategyUtils::NoPrefixName(EkzString(lCase.mName)).Buffer(),
                     lCase.mExpected);
    }
    // The cast picks the overload taking a character pointer, for which null has to give an empty
    // string.
    EXPECT_STREQ(EkzRenamingStrategyUtils::NoPrefixName(static_cast<const char*>(nullptr)).Buffer(), "");
}

TEST(EkzRenamingStrategyUtilsTest, EncodeNonAlphaReplacesRefusedBytesOrCharacters)
{
    // Byte by byte, a refused byte becomes three decimal digits: a space is 032, and the two bytes
    // of one accented letter give two codes. By character, the code point is written in hex, so
    // that letter gives a single code. A leading digit is refused only when mFirstNotNum is set,
    // as "1st" and "9" show.
    const struct
    {
        const char* mName;
        bool mFirstNotNum;
        bool mByteWise;
        const char* mExpected;
    } kCases[] = {
        {"1st Cube-A", true, true, "EKZASC049stEKZASC032Cube-A"},
        {"Cube 1", true, true, "CubeEKZASC0321"},
        {"_abc", true, true, "_abc"},
        {"a-b.c", true, true, "a-b.c"},
        {"W\xC3\xBCrfel", true, true, "WEKZASC195EKZASC188rfel"},
        {"", true, true, ""},
        {"9", false, true, "9"},
        {"\xC3\xA9t\xC3\xA9", false, false, "EKZCHR000E9tEKZCHR000E9"},
        {"\xF4\x8F\xBF\xBF", false, false, "EKZCHR10FFF"},
        // A byte that starts no character stands for itself.
        {"a\xFF", false, false, "aEKZCHR000FF"},
    };
    for (const auto& lCase : kCases)
    {
        EkzString lName(lCase.mName);
        const bool lChanged = EkzRenamingStrategyUtils::EncodeNonAlpha(lName, lCase.mFirstNotNum, "-_.", lCase.mByteWise);
        EXPECT_STREQ(lName.Buffer(), lCase.mExpected) << lCase.mName;
        EXPECT_EQ(lChanged, std::string(lCase.mName) != lCase.mExpected) << lCase.mName;
    }
}

TEST(EkzRenamingStrategyUtilsTest, DecodeNonAlphaIsOnePassAndNeverMakesANul)
{
    // The result tells that the start of a code was found, not that something was decoded:
    // "aEKZASC999" gives true and stays as it is. In the row with 069, the decoded "E" and the
    // text behind it spell a new code, which is left alone.
    const struct
    {
        const char* mName;
        bool mResult;
        const char* mExpected;
    } kCases[] = {
        {"EKZASC065EKZASC066", true, "AB"},
        {"CubeEKZASC0321", true, "Cube 1"},
        {"aEKZCHR000E9", true, "a\xC3\xA9"},
        // Only the form met first is decoded.
        {"EKZASC065EKZCHR00042", true, "AEKZCHR00042"},
        // A code for NUL, out of range or cut short stays as written.
        {"aEKZASC000b", true, "aEKZASC000b"},
        {"aEKZASC999", true, "aEKZASC999"},
        {"aEKZASC06", true, "aEKZASC06"},
        {"EKZCHRD800", true, "EKZCHRD800"},
        // A decoded byte does not join what follows into a new code.
        {"EKZASC069KZASC065", true, "EKZASC065"},
        {"Plain", false, "Plain"},
    };
    for (const auto& lCase : kCases)
    {
        EkzString lName(lCase.mName);
        EXPECT_EQ(EkzRenamingStrategyUtils::DecodeNonAlpha(lName), lCase.mResult) << lCase.mName;
        EXPECT_STREQ(lName.Buffer(), lCase.mExpected) << lCase.mName;
        // The length is checked as well, because a NUL inside the text would end the string
        // comparison early.
        EXPECT_EQ(lName.GetLen(), std::strlen(lCase.mExpected)) << lCase.mName;
    }
}

TEST(EkzRenamingStrategyUtilsTest, DuplicateAndCaseClashSuffixesRoundTrip)
{
    EkzString lName("Cube");
    EXPECT_TRUE(EkzRenamingStrategyUtils::EncodeDuplicate(lName, 3));
    EXPECT_STREQ(lName.Buffer(), "Cube_ncl1_3");
    EXPECT_TRUE(EkzRenamingStrategyUtils::DecodeDuplicate(lName));
    EXPECT_STREQ(lName.Buffer(), "Cube");

    // The brackets have to hold digits only, and bare digits are no mark. A duplicate mark is also
    // found in front of a case mark, which then stays in place.
    const struct
    {
        const char* mName;
        bool mResult;
        const char* mExpected;
    } kDuplicates[] = {
        {"Cube(12)", true, "Cube"},  {"Cube(1a)", false, "Cube(1a)"}, {"Cube12", false, "Cube12"},
        {"_ncl1_2", true, ""},       {"Cube_ncl1_1_ncl2_ul1", true, "Cube_ncl2_ul1"},
    };
    for (const auto& lCase : kDuplicates)
    {
        EkzString lText(lCase.mName);
        EXPECT_EQ(EkzRenamingStrategyUtils::DecodeDuplicate(lText), lCase.mResult) << lCase.mName;
        EXPECT_STREQ(lText.Buffer(), lCase.mExpected) << lCase.mName;
    }

    // The name takes the spelling of the reference, and the mark records the changed positions as
    // bits. "CUBE" against "Cube" differs at positions 1, 2 and 3, so 2 + 4 + 8 gives 14, with
    // "lu" for lower to upper.
    const struct
    {
        const char* mName;
        const char* mReference;
        bool mResult;
        const char* mExpected;
    } kClashes[] = {
        {"cube", "Cube", true, "Cube_ncl2_ul1"},
        {"CUBE", "Cube", true, "Cube_ncl2_lu14"},
        {"cube", "Cake", false, "cube"},
        {"Cube", "Cube", false, "Cube"},
    };
    for (const auto& lCase : kClashes)
    {
        EkzString lText(lCase.mName);
        EXPECT_EQ(EkzRenamingStrategyUtils::EncodeCaseInsensitive(lText, lCase.mReference), lCase.mResult);
        EXPECT_STREQ(lText.Buffer(), lCase.mExpected) << lCase.mName;
    }

    // Bit 4, the value 16, lies beyond the four letters of "Cube": the mark is cut off, no letter
    // changes and the result is false. A number too large ends the same way, while a mark without
    // a number counts as decoded.
    const struct
    {
        const char* mName;
        bool mResult;
        const char* mExpected;
    } kDecodes[] = {
        {"Cube_ncl2_ul1", true, "cube"},
        {"Cube_ncl2_lu14", true, "CUBE"},
        {"Cube_ncl2_ul16", false, "Cube"},
        {"Cube_ncl2_", true, "Cube"},
        {"Cube_ncl2_ul99999999999", false, "Cube"},
        {"Cube", false, "Cube"},
    };
    for (const auto& lCase : kDecodes)
    {
        EkzString lText(lCase.mName);
        EXPECT_EQ(EkzRenamingStrategyUtils::DecodeCaseInsensitive(lText), lCase.mResult) << lCase.mName;
        EXPECT_STREQ(lText.Buffer(), lCase.mExpected) << lCase.mName;
    }
}
