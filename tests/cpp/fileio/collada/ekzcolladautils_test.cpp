/*
 * Checks the helpers that turn COLLADA text and XML elements into numbers, tokens, matrices, ids,
 * units and scene properties. The text tests pass literals or generated lists straight to the
 * readers; for lists of doubles, the single-number FromString<double> serves as the reference the
 * list reader must match bit for bit. The element tests parse a short XML text into a Fragment,
 * look up elements in it and compare what the helpers return with literals or with libxml2's own
 * answer. Tests that need nodes or curves create an EkzManager first and destroy it last. Tests
 * share no mutable state, so they can run in any order.
 */
#include "ekzsdk/fileio/collada/ekzcolladautils.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzsystemunit.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <libxml/parser.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>
#include <cstring>
#include <cstdio>

namespace
{
// A parsed fragment, freed with the test.
class Fragment
{
public:
    // Entity references stay in the tree as nodes, because XML_PARSE_NOENT is not given; the
    // attribute tests depend on that. A text that does not parse leaves the document null.
    explicit Fragment(const char* pText)
        : mDocument(xmlReadMemory(pText, static_cast<int>(std::strlen(pText)), "fragment.xml", nullptr,
                                  XML_PARSE_NONET))
    {
    }
    // The elements handed out by Root() belong to this document, so no pointer to them may be used
    // after the Fragment goes out of scope.
    ~Fragment() { xmlFreeDoc(mDocument); }
    // Null when the text did not parse, which lets a test assert on the root instead of crashing
    // on it.
    xmlNode* Root() const { return mDocument ? xmlDocGetRootElement(mDocument) : nullptr; }

private:
    xmlDoc* mDocument;
};

const double kInfinity = std::numeric_limits<double>::infinity();
} // namespace

TEST(ColladaTextTest, NumbersFollowTheReadersOwnSyntax)
{
    struct Case
    {
        const char* mText;
        bool mResult;
        // Checked for failed reads too, since a failure also writes the output: zero when there
        // were no digits, a signed infinity when the exponent is out of range.
        double mValue;
        // Where reading stopped, from the start of the text.
        int mEnd;
    };
    // The end position shows what was consumed. In "  \t\n-12abc" four blanks and three characters
    // of number give 7. "1e" ends at 2, so the e is taken even though no exponent digits follow
    // it. "1e400" is beyond a double yet counts as read, giving infinity, while "1e1025" is
    // refused with the same value.
    const Case kCases[] = {
        {"5.", true, 5.0, 2},
        {".5", true, 0.5, 2},
        {".", false, 0.0, 1},
        {"+", false, 0.0, 1},
        {"1e", true, 1.0, 2},
        {"-2.5E+2", true, -250.0, 7},
        {"  \t\n-12abc", true, -12.0, 7},
        {"1e400", true, kInfinity, 5},
        {"1e1025", false, kInfinity, 6},
        // Out of range keeps its sign; below the smallest exponent is zero, and read.
        {"-1e1025", false, -kInfinity, 7},
        {"1e-1022", true, 0.0, 7},
        {"-1e-1022", true, -0.0, 8},
        {"0.001", true, 0.001, 5},
        {"abc", false, 0.0, 0},
    };
    for (const Case& lCase : kCases)
    {
        // No case expects 99, so a read that left its output untouched would show up here.
        double lValue = 99.0;
        const char* lEnd = nullptr;
        EXPECT_EQ(FromString<double>(&lValue, lCase.mText, &lEnd), lCase.mResult) << lCase.mText;
        EXPECT_EQ(lValue, lCase.mValue) << lCase.mText;
        // Zero and minus zero compare equal, so only the sign bit can tell whether "-1e-1022" kept
        // its sign.
        EXPECT_EQ(std::signbit(lValue), std::signbit(lCase.mValue)) << lCase.mText;
        EXPECT_EQ(lEnd - lCase.mText, lCase.mEnd) << lCase.mText;
    }
    // A null text is refused, and the null outputs are not written to.
    EXPECT_FALSE(FromString<double>(nullptr, nullptr, nullptr));

    // Many digits and huge exponents: no overflow of the sums, and the value stays finite.
    std::string lLong(5000, '9');
    double lValue = 0.0;
    // 5000 nines after the point are closer to 1 than a double can tell, so the result has to come
    // out as 1 within the tolerance.
    EXPECT_TRUE(FromString<double>(&lValue, ("0." + lLong).c_str(), nullptr));
    EXPECT_NEAR(lValue, 1.0, 1e-9);
    EXPECT_FALSE(FromString<double>(&lValue, ("-1e" + lLong).c_str(), nullptr));
    EXPECT_EQ(lValue, -kInfinity);
    EXPECT_TRUE(FromString<double>(&lValue, ("1e-" + lLong).c_str(), nullptr));
    EXPECT_EQ(lValue, 0.0);
    // Digits beyond what a double holds move the exponent: 400 nines and e-300 are about 1e100.
    EXPECT_TRUE(FromString<double>(&lValue, (lLong.substr(0, 400) + "e-300").c_str(), nullptr));
    // Compared as a logarithm because an absolute tolerance means nothing near 1e100: 400 digits
    // before the point make about 1e400, and e-300 brings that down to 1e100.
    EXPECT_NEAR(std::log10(lValue), 100.0, 1e-9);
}

TEST(ColladaTextTest, NumbersIgnoreTheProcessLocale)
{
    // The reader never changes the locale, and a comma-decimal one would not change its numbers.
    const std::string lBefore = std::setlocale(LC_NUMERIC, nullptr);
    double lValue = 0.0;
    EXPECT_TRUE(FromString<double>(&lValue, "1.25", nullptr));
    EXPECT_EQ(lValue, 1.25);
    // Passing null to setlocale only asks for the current name. The first answer was copied into a
    // string, since a later call may reuse the buffer it points to.
    EXPECT_EQ(lBefore, std::setlocale(LC_NUMERIC, nullptr));
}

TEST(ColladaTextTest, IntegersTokensAndCompositeValues)
{
    int lInt = 7;
    const char* lEnd = nullptr;
    // The end must be left on the first character that is not part of the number, here the a, so
    // that a caller can go on from there.
    const char* lText = "  -12abc";
    EXPECT_TRUE(FromString<int>(&lInt, lText, &lEnd));
    EXPECT_EQ(lInt, -12);
    EXPECT_EQ(*lEnd, 'a');
    // A sign without digits fails and still overwrites the output with 0; the -12 read before does
    // not survive.
    EXPECT_FALSE(FromString<int>(&lInt, "+", &lEnd));
    EXPECT_EQ(lInt, 0);
    // The magnitude 2147483648 does not fit a positive int, so the lowest value needs the sign
    // taken into account before the range check. The same digits without the minus must fail.
    EXPECT_TRUE(FromString<int>(&lInt, "-2147483648", nullptr));
    EXPECT_EQ(lInt, std::numeric_limits<int>::min());
    // Beyond 32 bits fails instead of wrapping.
    EXPECT_FALSE(FromString<int>(&lInt, "2147483648", &lEnd));
    // A number out of range is still consumed to its last digit, so a caller that goes on does not
    // start in the middle of it.
    EXPECT_EQ(*lEnd, '\0');
    EXPECT_FALSE(FromString<int>(&lInt, "99999999999999999999", nullptr));

    EkzString lToken("old");
    lText = " first second";
    EXPECT_TRUE(FromString<EkzString>(&lToken, lText, &lEnd));
    EXPECT_STREQ(lToken.Buffer(), "first");
    // The end of the first read is both the input and the output of the second, which is how a
    // caller walks through a list of tokens.
    EXPECT_TRUE(FromString<EkzString>(&lToken, lEnd, &lEnd));
    EXPECT_STREQ(lToken.Buffer(), "second");
    // Blanks alone hold no token. Unlike a failed number, which sets its output to 0, this failure
    // leaves the previous token in place.
    EXPECT_FALSE(FromString<EkzString>(&lToken, "   ", &lEnd));
    EXPECT_STREQ(lToken.Buffer(), "second");

    // A failed third component: x and y read, z set to 0 by the failed read, w kept.
    EkzVector4 lVector(9, 9, 9, 5);
    EXPECT_FALSE(FromString<EkzVector4>(&lVector, "1 2", nullptr));
    EXPECT_EQ(lVector[0], 1.0);
    EXPECT_EQ(lVector[1], 2.0);
    EXPECT_EQ(lVector[2], 0.0);
    EXPECT_EQ(lVector[3], 5.0);
    // Three components are a complete vector: w is not read from the text but set to 1, replacing
    // the 5 that the failed read had left.
    EXPECT_TRUE(FromString<EkzVector4>(&lVector, "1 2 3", nullptr));
    EXPECT_EQ(lVector[3], 1.0);

    // Rows of the text become columns: the translation lands in the fourth row.
    EkzAMatrix lMatrix;
    EXPECT_TRUE(FromString<EkzAMatrix>(&lMatrix, "1 0 0 10  0 1 0 20  0 0 1 30  0 0 0 1", nullptr));
    EXPECT_EQ(lMatrix.GetT(), EkzVector4(10, 20, 30, 0));
    // Writing turns the matrix back into the order of the text, so 10, 20 and 30 again end the
    // first three rows. Each number has six decimals and a blank after it, including the last one.
    EXPECT_STREQ(ToString<EkzAMatrix>(lMatrix).Buffer(),
                 "1.000000 0.000000 0.000000 10.000000 0.000000 1.000000 0.000000 20.000000 0.000000 0.000000 "
                 "1.000000 30.000000 0.000000 0.000000 0.000000 1.000000 ");
}

TEST(ColladaTextTest, StridedArraysFillTheirDestinationGroups)
{
    double lValues[8] = {0};
    // Groups of three go to slots 0 to 2 and 4 to 6 of the destination, and the slot left over in
    // each group of four, 3 and 7, gets the 1.0 passed last. The result counts the six numbers
    // read, not the eight slots written.
    EXPECT_EQ(FromStringToArray<double>("1 2 3 4 5 6", lValues, 6, 0, 3, 3, 0, 3, 4, 1.0), 6);
    const double kExpected[8] = {1, 2, 3, 1, 4, 5, 6, 1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(lValues[i], kExpected[i]) << i;
    // More wanted values than the limit: nothing counts.
    EXPECT_EQ(FromStringToArray<double>("1 2 3 4 5 6", lValues, 3, 0, 3, 3, 0, 3, 4, 1.0), 0);
    // A text that is no number makes the array corrupted instead of shifting what follows.
    EXPECT_EQ(FromStringToArray<double>("1 x 3", lValues, 6, 0, 3, 3, 0, 3, 4, 1.0), -1);
    // An empty text is a valid array of no values and gives 0; -1 is kept for text that is not a
    // number.
    EXPECT_EQ(FromStringToArray<double>("", lValues, 6, 0, 3, 3, 0, 3, 4, 1.0), 0);

    DAE_Values<double> lRead;
    EXPECT_TRUE(DAE_ReadDoubles(" 1 2\n3 ", lRead, 3));
    EXPECT_EQ(lRead.GetCount(), 3);
    EXPECT_EQ(lRead[2], 3.0);
    lRead.Clear();
    // A fourth number where three were asked for makes the read fail instead of being dropped
    // silently.
    EXPECT_FALSE(DAE_ReadDoubles("1 2 3 4", lRead, 3));
    // The C library's strtod would accept nan, but this syntax has no such word, so the list
    // fails.
    EXPECT_FALSE(DAE_ReadDoubles("1 2 nan", lRead));
    const struct
    {
        const char* mText;
        bool mRead;
        // How many values are left in the list after the read, also after a failed one: those
        // before the bad entry stay. "0 12abc" keeps the 0 and drops the 12, because an integer
        // must be followed by a blank or the end of the text.
        int mCount;
    } kInts[] = {{"0 -1 2147483647 -2147483648", true, 4}, {"0 12abc", false, 1}, {"1 2.5", false, 1},
                 {"2147483648", false, 0},                 {" ", true, 0},         {"-", false, 0}};
    for (const auto& lCase : kInts)
    {
        DAE_Values<int> lInts;
        EXPECT_EQ(DAE_ReadInts(lCase.mText, lInts), lCase.mRead) << lCase.mText;
        EXPECT_EQ(lInts.GetCount(), lCase.mCount) << lCase.mText;
    }
}

TEST(ColladaTextTest, NumberListsGiveTheSameBitsAsSingleNumbers)
{
    // The list reader's quick form must agree with the full syntax to the last bit.
    std::string lText;
    // Forms at the edge of a quick path: 15 and 16 digits, a missing whole or fraction part,
    // signed zeros and exponents. "1.2.3" is one entry but two numbers, 1.2 and .3, so there are
    // more expected values than entries.
    std::vector<std::string> lNumbers = {"5.", "-0", "-0.0", "1e5", ".5", "-.25", "123456789012345", "1234567890123456",
                                         "0.1234567890123456789", "3.14159", "-2.5E+2", "1.2.3", "+7", "1e-1022"};
    // A fixed start gives the same numbers on every run, so a failure can be repeated. The
    // unsigned arithmetic below wraps around by definition.
    unsigned lSeed = 12345;
    for (int i = 0; i < 2000; ++i)
    {
        lSeed = lSeed * 1103515245u + 12345u;
        char lNumber[64];
        // The top four bits give 0 to 15 decimals. The value comes from the upper 24 bits, shifted
        // to lie around zero and divided by 997, so it stays within about 8414 either way and fits
        // the buffer easily.
        const int lDecimals = static_cast<int>(lSeed >> 28);
        std::snprintf(lNumber, sizeof(lNumber), "%.*f", lDecimals, (static_cast<int>(lSeed >> 8) - 8388608) / 997.0);
        lNumbers.push_back(lNumber);
    }
    std::vector<double> lExpected;
    for (const std::string& lNumber : lNumbers)
    {
        lText += lNumber + " ";
        const char* lAt = lNumber.c_str();
        // Reads one entry until nothing is left of it. A read that consumes nothing would never
        // end this loop, so every entry must consist of numbers only, without trailing text.
        while (*lAt)
        {
            double lValue = 0.0;
            FromString<double>(&lValue, lAt, &lAt);
            lExpected.push_back(lValue);
        }
    }
    DAE_Values<double> lRead;
    ASSERT_TRUE(DAE_ReadDoubles(lText.c_str(), lRead));
    // Must stop the test when it fails, because the loop below uses the count of the read list to
    // index the expected one.
    ASSERT_EQ(lRead.GetCount(), static_cast<int>(lExpected.size()));
    // Bytes are compared instead of values, since == would accept 0.0 for -0.0.
    for (int i = 0; i < lRead.GetCount(); ++i)
        EXPECT_EQ(std::memcmp(&lRead.GetArray()[i], &lExpected[i], sizeof(double)), 0) << i << " " << lExpected[i];
}

TEST(ColladaTextTest, ShortNumbersGiveTheSameBitsAsSingleNumbersAtEveryLengthAndEnding)
{
    // Whole and fraction parts of 0 to 9 digits around the eight-byte reads, each sign, the forms
    // that need the full syntax glued on, and every way the text can end right after a number.
    const char* const kSeparators[] = {" ", "\n", "\t", "  \r\n", "-1", "e3 ", ".5 ", "E-2 ", "0000000 "};
    const char* const kSigns[] = {"", "-", "+"};
    unsigned lSeed = 99;
    // The seed is captured by reference, so each call continues the sequence and two calls with
    // the same count give different digits.
    auto Digits = [&](int pCount) {
        std::string lDigits;
        for (int d = 0; d < pCount; ++d)
        {
            lSeed = lSeed * 1103515245u + 12345u;
            // Digits are taken from bit 16 upwards because the low bits of this kind of generator
            // repeat after a short period.
            lDigits += static_cast<char>('0' + (lSeed >> 16) % 10);
        }
        return lDigits;
    };
    std::string lText;
    // A fraction of -1 stands for no point at all, 0 for a point with no digits behind it, as in
    // "12.".
    for (int lWhole = 0; lWhole <= 9; ++lWhole)
        for (int lFraction = -1; lFraction <= 9; ++lFraction)
            for (int i = 0; i < 12; ++i)
            {
                std::string lNumber = std::string(kSigns[i % 3]) + Digits(lWhole);
                if (lFraction >= 0)
                    lNumber += "." + Digits(lFraction);
                // Without whole or fraction digits only a sign, a point or nothing would be left,
                // which is no number; the 7 makes it "7" or ".7".
                if (lWhole == 0 && lFraction <= 0)
                    lNumber += "7";
                // The + 1 makes up for a fraction of -1, so the index never falls below zero.
                // Twelve rounds over nine separators use each of them for every pair of lengths.
                // Separators without a leading blank change the number or start a new one: "12"
                // and "-1" read as 12 and -1, while "12" and ".5 " read as 12.5.
                lText += lNumber + kSeparators[(i + lWhole + lFraction + 1) % 9];
            }
    // The last number grows from 4 to 20 characters, which moves the end of the text through every
    // position of an eight-byte read, twice over.
    for (size_t lCut = 0; lCut <= 16; ++lCut)
    {
        const std::string lTail = lText + "1.25" + std::string(lCut, '3');
        std::vector<double> lExpected;
        for (const char* lAt = lTail.c_str(); *lAt;)
        {
            while (*lAt == ' ' || (*lAt >= '\t' && *lAt <= '\r'))
                ++lAt;
            if (!*lAt)
                break;
            double lValue = 0.0;
            // Has to be an assertion that leaves the test: after a failed read that consumed
            // nothing, the loop would stay at the same place for good.
            ASSERT_TRUE(FromString<double>(&lValue, lAt, &lAt)) << lAt;
            lExpected.push_back(lValue);
        }
        DAE_Values<double> lRead;
        ASSERT_TRUE(DAE_ReadDoubles(lTail.c_str(), lRead)) << lCut;
        ASSERT_EQ(lRead.GetCount(), static_cast<int>(lExpected.size())) << lCut;
        for (int i = 0; i < lRead.GetCount(); ++i)
            ASSERT_EQ(std::memcmp(&lRead.GetArray()[i], &lExpected[static_cast<size_t>(i)], sizeof(double)), 0)
                << lCut << " " << i << " " << lExpected[static_cast<size_t>(i)];
    }
}

TEST(ColladaTextTest, IntegerListsReadEveryLengthAndEnding)
{
    // Every digit count from 1 to 11, each sign, and each kind of ending, also near the text's end.
    std::string lText;
    // Wider than the int being read, because up to eleven digits are drawn and the range check
    // below needs the true value.
    std::vector<long long> lExpected;
    const char* const kSeparators[] = {" ", "\n", "\t", "  \r\n"};
    unsigned lSeed = 7;
    for (int lDigits = 1; lDigits <= 11; ++lDigits)
        for (int i = 0; i < 40; ++i)
        {
            lSeed = lSeed * 1103515245u + 12345u;
            long long lValue = 0;
            for (int d = 0; d < lDigits; ++d)
                lValue = lValue * 10 + ((lSeed >> (d % 24)) + d) % 10;
            if (i & 1)
                lValue = -lValue;
            // One value outside 32 bits would make every read of the whole list fail, so such
            // draws are left out here; the failing cases have their own checks at the end.
            if (lValue > 2147483647LL || lValue < -2147483648LL)
                continue;
            lText += (i % 3 == 0 && lValue >= 0 ? "+" : "") + std::to_string(lValue) + kSeparators[i % 4];
            lExpected.push_back(lValue);
        }
    for (size_t lCut = 0; lCut < 10; ++lCut)
    {
        // A last number of 1 to 9 digits ends the text, with no separator after it.
        const std::string lTail = lText + std::string(lCut, '7');
        DAE_Values<int> lRead;
        ASSERT_TRUE(DAE_ReadInts(lTail.c_str(), lRead)) << lCut;
        // With no sevens added, the text ends in a separator and there is no extra number to
        // count.
        ASSERT_EQ(lRead.GetCount(), static_cast<int>(lExpected.size() + (lCut > 0 ? 1 : 0))) << lCut;
        for (size_t i = 0; i < lExpected.size(); ++i)
            ASSERT_EQ(lRead[static_cast<int>(i)], lExpected[i]) << i;
        if (lCut > 0)
        {
            // Nine sevens, 777777777, still fit an int, so this last number is valid at every
            // length.
            EXPECT_EQ(lRead[static_cast<int>(lExpected.size())], std::stoll(std::string(lCut, '7')));
        }
    }
    DAE_Values<int> lRead;
    // A letter right after seven digits, a first number of eleven digits, and a value one below
    // the lowest int after nine good ones: each must fail the whole read.
    EXPECT_FALSE(DAE_ReadInts("1234567x 1", lRead));
    EXPECT_FALSE(DAE_ReadInts("12345678901 1", lRead));
    EXPECT_FALSE(DAE_ReadInts("1 2 3 4 5 6 7 8 9 -2147483649", lRead));
}

TEST(ColladaTextTest, PercentEscapesDecodeAndMalformedOnesStay)
{
    // "%00" stays as it is, since a decoded zero would end the string early. A malformed escape
    // does not stop the decoding: in "%4g%41" the first part is copied and the second still
    // becomes A.
    const struct
    {
        const char* mText;
        const char* mExpected;
    } kCases[] = {
        {"a%20b", "a b"}, {"plain", "plain"}, {"a%2", "a%2"},       {"a%zzb", "a%zzb"},
        {"a%00b", "a%00b"}, {"%41%42", "AB"},  {"100%", "100%"},     {"%4g%41", "%4gA"},
    };
    for (const auto& lCase : kCases)
        EXPECT_STREQ(DecodePercentEncoding(lCase.mText).Buffer(), lCase.mExpected) << lCase.mText;
}

TEST(ColladaElementTest, ReferencesAttributesAndChildren)
{
    Fragment lDoc("<root><input semantic=\"NORMAL\" source=\"#n\"/><input semantic=\"VERTEX\" source=\"v\"/>"
                  "<ref url=\"other.dae#arm\" target=\"node/translate.X\"/><ref url=\"noid\" target=\"#whole\"/>"
                  "<technique/><technique profile=\"EKZ\"><x>5</x></technique><count n=\"12\" bad=\"x\"/></root>");
    xmlNode* lRoot = lDoc.Root();
    ASSERT_NE(lRoot, nullptr);
    xmlNode* lRef = DAE_FindChildElementByTag(lRoot, "ref");
    EkzString lFile;
    // The url is split at the #: the part before it goes to the file name, the part after it is
    // the id.
    EXPECT_STREQ(DAE_GetIDFromUrlAttribute(lRef, lFile).Buffer(), "arm");
    EXPECT_STREQ(lFile.Buffer(), "other.dae");
    EXPECT_STREQ(DAE_GetIDFromTargetAttribute(lRef).Buffer(), "node/translate.X");
    // Passing the previous match continues the search behind it; after the last match the result
    // is null, which ends a loop over elements of the same tag.
    xmlNode* lSecond = DAE_FindChildElementByTag(lRoot, "ref", lRef);
    // A url without a # names no id and gives an empty one. A target is treated differently: it is
    // returned whole, and only a leading # is removed.
    EXPECT_STREQ(DAE_GetIDFromUrlAttribute(lSecond, lFile).Buffer(), "");
    EXPECT_STREQ(DAE_GetIDFromTargetAttribute(lSecond).Buffer(), "whole");
    EXPECT_EQ(DAE_FindChildElementByTag(lRoot, "ref", lSecond), nullptr);

    xmlNode* lVertex = DAE_FindChildElementByAttribute(lRoot, "semantic", "VERTEX");
    EXPECT_STREQ(DAE_GetIDFromSourceAttribute(lVertex).Buffer(), "");
    EkzMap<EkzString, xmlNode*> lSources;
    lSources.Insert("n", lRoot);
    EXPECT_EQ(DAE_GetSourceWithSemantic(lRoot, "NORMAL", lSources), lRoot);
    // The VERTEX input exists, but its source "v" has no # and therefore gives no id to look up in
    // the map.
    EXPECT_EQ(DAE_GetSourceWithSemantic(lRoot, "VERTEX", lSources), nullptr);

    // A technique without a profile counts as the empty profile.
    EXPECT_EQ(getTechniqueNode(lRoot, ""), DAE_FindChildElementByTag(lRoot, "technique"));
    double lValue = 0.0;
    DAE_GetElementContent(DAE_FindChildElementByTag(getTechniqueNode(lRoot, "EKZ"), "x"), lValue);
    EXPECT_EQ(lValue, 5.0);

    int lCount = -1;
    xmlNode* lCountElement = DAE_FindChildElementByTag(lRoot, "count");
    EXPECT_TRUE(DAE_GetElementAttributeValue(lCountElement, "n", lCount));
    EXPECT_EQ(lCount, 12);
    // The result tells whether the attribute is there, not whether its text is a number: "x" gives
    // true and a count of 0. A caller has to check the value itself.
    EXPECT_TRUE(DAE_GetElementAttributeValue(lCountElement, "bad", lCount));
    EXPECT_EQ(lCount, 0);
    EXPECT_FALSE(DAE_GetElementAttributeValue(lCountElement, "none", lCount));
    EXPECT_TRUE(DAE_CompareAttributeValue(lCountElement, "n", "12"));
    EXPECT_FALSE(DAE_CompareAttributeValue(nullptr, "n", "12"));

    EkzArray<xmlNode*> lFound;
    // The x lies inside a technique, not directly under the root, so it is found only if the
    // search goes down through the levels.
    RecursiveSearchElement(lRoot, "x", lFound);
    EXPECT_EQ(lFound.GetCount(), 1);
}

TEST(ColladaElementTest, AttributesAreReadAsTheParserGivesThemDeclaredDefaultsIncluded)
{
    // A declared default is in no element's attribute list; an entity reference splits a value.
    Fragment lDoc("<!DOCTYPE root [<!ATTLIST node layer CDATA \"L1\"><!ENTITY e \"x\">]>"
                  "<root><node id=\"a\"/><node id=\"b\" name=\"&e;y\" layer=\"\"/></root>");
    Fragment lPlain("<root><node id=\"a\"/></root>");
    xmlNode* lA = DAE_FindChildElementByTag(lDoc.Root(), "node");
    xmlNode* lB = DAE_FindChildElementByTag(lDoc.Root(), "node", lA);
    xmlNode* lPlainA = DAE_FindChildElementByTag(lPlain.Root(), "node");
    ASSERT_NE(lB, nullptr);
    ASSERT_NE(lPlainA, nullptr);
    const struct
    {
        const xmlNode* mElement;
        const char* mAttribute;
    } kCases[] = {{lA, "layer"}, {lA, "name"}, {lA, "id"}, {lB, "name"}, {lB, "layer"}, {lPlainA, "layer"}, {lPlainA, "id"}};
    for (const auto& lCase : kCases)
    {
        // xmlGetProp also looks up defaults declared in the document type and joins the pieces of
        // a value split by an entity reference. It returns a copy the caller must free, or null
        // when the attribute is neither given nor declared.
        xmlChar* lParsed = xmlGetProp(lCase.mElement, reinterpret_cast<const xmlChar*>(lCase.mAttribute));
        const std::string lExpected = lParsed ? reinterpret_cast<const char*>(lParsed) : "";
        xmlFree(lParsed);
        EXPECT_EQ(DAE_GetElementAttributeValue(lCase.mElement, lCase.mAttribute).Buffer(), lExpected)
            << lCase.mAttribute;
        EXPECT_EQ(DAE_AttributeText(lCase.mElement, lCase.mAttribute).Get(), lExpected) << lCase.mAttribute;
        // The text readers give "" both for an empty attribute and for none; the comparison keeps
        // them apart. The empty layer of b equals "", while the missing name of a does not equal
        // anything.
        EXPECT_EQ(DAE_CompareAttributeValue(lCase.mElement, lCase.mAttribute, lExpected.c_str()), lParsed != nullptr)
            << lCase.mAttribute;
    }
    EXPECT_STREQ(DAE_GetElementAttributeValue(lA, "layer").Buffer(), "L1");
    EXPECT_STREQ(DAE_AttributeText(lB, "name").Get(), "xy");

    // The id of a url, returned or assigned, the assigned one over a longer and a shorter id.
    Fragment lRefs("<root><ref url=\"other.dae#arm\"/><ref url=\"noid\"/><ref url=\"#x\"/><ref/>"
                   "<ref url=\"#longer\"/></root>");
    EkzString lID = "previous";
    for (xmlNode* lRef = DAE_FindChildElementByTag(lRefs.Root(), "ref"); lRef;
         lRef = DAE_FindChildElementByTag(lRefs.Root(), "ref", lRef))
    {
        EkzString lFile = "stale", lAssignedFile = "stale";
        const EkzString lReturned = DAE_GetIDFromUrlAttribute(lRef, lFile);
        DAE_GetIDFromUrlAttribute(lRef, lAssignedFile, lID);
        EXPECT_STREQ(lID.Buffer(), lReturned.Buffer());
        EXPECT_STREQ(lAssignedFile.Buffer(), lFile.Buffer());
    }
    EXPECT_STREQ(lID.Buffer(), "longer");
}

TEST(ColladaElementTest, AttributesReadInOnePassAreTheOnesEachReadAloneGives)
{
    // Declared defaults, entity references, empty values, names sharing a first letter, and a
    // namespaced attribute of the same name before or instead of the plain one.
    Fragment lDeclared("<!DOCTYPE root [<!ATTLIST node layer CDATA \"L1\"><!ENTITY e \"x\">]>"
                       "<root><node id=\"a\" name=\"&e;y\"/><node sid=\"\" layer=\"\" id=\"&e;\"/></root>");
    Fragment lPlain("<root xmlns:q=\"urn:q\"><node q:sid=\"ns\" sid=\"plain\" s=\"short\" si=\"mid\"/>"
                    "<node q:id=\"ns\" name=\"n\"/><node/></root>");
    // The null entry comes first so that reading attributes of no element is covered as well. Two
    // nodes of the first document and three of the second follow, at positions 1 to 5.
    std::vector<const xmlNode*> lElements{nullptr};
    for (const Fragment* lDoc : {&lDeclared, &lPlain})
        for (xmlNode* lNode = DAE_FindChildElementByTag(lDoc->Root(), "node"); lNode;
             lNode = DAE_FindChildElementByTag(lDoc->Root(), "node", lNode))
            lElements.push_back(lNode);
    ASSERT_EQ(lElements.size(), 6u);
    for (const xmlNode* lElement : lElements)
    {
        // The texts are fetched by position, so the order of the names here must match the arrays
        // below.
        const DAE_AttributeTexts lNode(lElement, {"name", "id", "sid", "layer"});
        const DAE_AttributeTexts lShared(lElement, {"si", "s", "sid"});
        const char* const kNode[] = {"name", "id", "sid", "layer"};
        const char* const kShared[] = {"si", "s", "sid"};
        for (int i = 0; i < 4; ++i)
            EXPECT_STREQ(lNode.Get(i), DAE_AttributeText(lElement, kNode[i]).Get()) << kNode[i];
        for (int i = 0; i < 3; ++i)
            EXPECT_STREQ(lShared.Get(i), DAE_AttributeText(lElement, kShared[i]).Get()) << kShared[i];
        // A position past the last name gives an empty text.
        EXPECT_STREQ(lShared.Get(3), "");
    }
    EXPECT_STREQ(DAE_AttributeTexts(lElements[1], {"name", "layer"}).Get(1), "L1");
    EXPECT_STREQ(DAE_AttributeTexts(lElements[1], {"name", "layer"}).Get(0), "xy");
    // This element has q:sid="ns" ahead of sid="plain"; the attribute without a prefix has to win
    // although it comes second.
    EXPECT_STREQ(DAE_AttributeTexts(lElements[3], {"sid", "id"}).Get(0), "plain");
}

TEST(ColladaElementTest, TransformCompatibilityCountsEachCategory)
{
    // What is allowed depends on the kind of transform: two translates pass and three do not, two
    // scales are already too many, and a single matrix is refused. The sid counts too: a rotate
    // named "rotateX" passes, one named "spin" does not.
    const struct
    {
        const char* mNode;
        bool mCompatible;
    } kCases[] = {
        {"<node><translate/><translate/></node>", true},
        {"<node><translate/><translate/><translate/></node>", false},
        {"<node><matrix/></node>", false},
        {"<node><skew/><skew/><perspective/></node>", true},
        {"<node><translate sid=\"translate\"/><rotate sid=\"rotateZ\"/><rotate sid=\"rotateY\"/>"
         "<rotate sid=\"rotateX\"/><scale sid=\"scale\"/></node>",
         true},
        {"<node><rotate sid=\"spin\"/></node>", false},
        {"<node><scale/><scale/></node>", false},
        {"<node><translate sid=\"rotatePivot\"/><translate sid=\"rotatePivotInverse\"/></node>", true},
    };
    for (const auto& lCase : kCases)
    {
        Fragment lDoc(lCase.mNode);
        EXPECT_EQ(DAE_CheckCompatibility(lDoc.Root()), lCase.mCompatible) << lCase.mNode;
    }
}

TEST(ColladaElementTest, ALoneTransformElementIsJudgedByItsTagAndItsSidDeclaredOrGiven)
{
    // A node of one transform element, with no attribute, a sid of its own or one declared for
    // its tag; text around the element is no element.
    const struct
    {
        const char* mNode;
        bool mCompatible;
    } kCases[] = {
        {"<node><translate/></node>", true},
        {"<node><rotate/></node>", true},
        {"<node><scale/></node>", true},
        {"<node><skew/></node>", true},
        {"<node><matrix/></node>", false},
        {"<node> <matrix/> </node>", false},
        {"<node><matrix sid=\"transform\"/></node>", false},
        {"<node><rotate sid=\"spin\"/></node>", false},
        {"<node><translate sid=\"rotatePivot\"/></node>", true},
        {"<!DOCTYPE node [<!ATTLIST rotate sid CDATA \"spin\">]><node><rotate/></node>", false},
        {"<!DOCTYPE node [<!ATTLIST rotate sid CDATA \"rotateX\">]><node><rotate/></node>", true},
        {"<node>text</node>", true},
    };
    for (const auto& lCase : kCases)
    {
        Fragment lDoc(lCase.mNode);
        // A text that did not parse would have a null root, and the check below would then say
        // nothing about the case.
        ASSERT_NE(lDoc.Root(), nullptr) << lCase.mNode;
        EXPECT_EQ(DAE_CheckCompatibility(lDoc.Root()), lCase.mCompatible) << lCase.mNode;
    }
}

// The ids of the nodes the reader makes are described alike: a change to one node's id, or
// the node going, leaves every other node's id as it was.
TEST(ColladaElementTest, EachNodeOfTheReaderKeepsItsOwnId)
{
    EkzManager* lManager = EkzManager::Create();
    EkzNode* lNodes[3] = {EkzNode::Create(lManager, ""), EkzNode::Create(lManager, ""), EkzNode::Create(lManager, "")};
    const char* const kIDs[3] = {"first", "second", "third"};
    for (int i = 0; i < 3; ++i)
        DAE_SetName(lNodes[i], "", kIDs[i], true);
    EkzProperty lFirst = lNodes[0]->RootProperty.Find("COLLADA_ID", EkzStringDT);
    ASSERT_TRUE(lFirst.IsValid());
    lFirst.SetLabel("Element id");
    lFirst.ModifyFlag(EkzPropertyFlags::eHidden, true);
    // The middle node goes, so both the one made before it and the one made after it are checked
    // for damage.
    lNodes[1]->Destroy();
    for (int i : {0, 2})
    {
        EkzProperty lID = lNodes[i]->RootProperty.Find("COLLADA_ID", EkzStringDT);
        ASSERT_TRUE(lID.IsValid()) << kIDs[i];
        EkzString lText;
        lID.Get(&lText, eEkzString);
        EXPECT_STREQ(lText.Buffer(), kIDs[i]);
        EXPECT_STREQ(lID.GetName().Buffer(), "COLLADA_ID");
        // Only the first node was given a label and the hidden flag; the third must show neither,
        // even though both ids were set up in the same way.
        EXPECT_STREQ(lID.GetLabel(false).Buffer(), i == 0 ? "Element id" : "") << kIDs[i];
        EXPECT_EQ(lID.GetFlag(EkzPropertyFlags::eHidden), i == 0) << kIDs[i];
    }
    lManager->Destroy();
}

TEST(ColladaElementTest, NamesUnitsAndElementWrappers)
{
    EkzManager* lManager = EkzManager::Create();
    EkzNode* lNode = EkzNode::Create(lManager, "");
    // With an empty name the node is called by its id, and the id is also stored in the COLLADA_ID
    // property. Without an id, as for lOther below, no such property is made.
    DAE_SetName(lNode, "", "arm_left");
    EXPECT_STREQ(lNode->GetName(), "arm_left");
    EkzProperty lID = lNode->RootProperty.Find("COLLADA_ID", EkzStringDT);
    ASSERT_TRUE(lID.IsValid());
    EkzString lText;
    lID.Get(&lText, eEkzString);
    EXPECT_STREQ(lText.Buffer(), "arm_left");
    EkzNode* lOther = EkzNode::Create(lManager, "");
    DAE_SetName(lOther, "Arm", "");
    EXPECT_STREQ(lOther->GetName(), "Arm");
    EXPECT_FALSE(lOther->RootProperty.Find("COLLADA_ID").IsValid());
    lManager->Destroy();

    // The scale factor is the number of centimetres in a unit, so 0.01 metres give 1. A unit
    // without the attribute means one metre, 100, and is not an error. Zero, negative, unreadable
    // or out-of-range values and trailing text also fall back to 100 but are reported as bad.
    const struct
    {
        const char* mUnit;
        double mScale;
        bool mBad;
    } kUnits[] = {
        {"<unit meter=\"0.01\"/>", 1.0, false}, {"<unit/>", 100.0, false},
        {"<unit meter=\"0\"/>", 100.0, true},   {"<unit meter=\"-2\"/>", 100.0, true},
        {"<unit meter=\"x\"/>", 100.0, true},   {"<unit meter=\"1e1025\"/>", 100.0, true},
        {"<unit meter=\"2 km\"/>", 100.0, true},
    };
    for (const auto& lCase : kUnits)
    {
        Fragment lDoc(lCase.mUnit);
        bool lBad = false;
        EXPECT_DOUBLE_EQ(DAE_ImportUnit(lDoc.Root(), &lBad).GetScaleFactor(), lCase.mScale) << lCase.mUnit;
        EXPECT_EQ(lBad, lCase.mBad) << lCase.mUnit;
    }
    EXPECT_EQ(DAE_ImportUnit(nullptr).GetScaleFactor(), 100.0);

    Fragment lDoc("<geometry id=\"g\"><asset><unit meter=\"0.1\"/></asset>text<b/>more</geometry>");
    ElementBase lBase;
    EXPECT_STREQ(lBase.GetID().Buffer(), "");
    EXPECT_EQ(lBase.GetUnit(), nullptr);
    ElementBase lWrapped;
    lWrapped.mXmlElement = lDoc.Root();
    EXPECT_STREQ(lWrapped.GetID().Buffer(), "g");
    ASSERT_NE(lWrapped.GetUnit(), nullptr);
    // The unit comes from the asset inside the geometry: 0.1 metres are 10 centimetres.
    EXPECT_DOUBLE_EQ(lWrapped.GetUnit()->GetScaleFactor(), 10.0);
    // Mixed content is copied; a lone text node is read where it lies.
    ElementContentAccessor lMixed(lDoc.Root());
    // Only text directly under the element is joined, "text" and "more"; the child elements
    // between them add nothing.
    EXPECT_STREQ(lMixed.GetText(), "textmore");
    ElementContentAccessor lEmpty;
    // Without an element the text is null, not empty, so a caller must check it before use.
    EXPECT_EQ(lEmpty.GetText(), nullptr);
}

TEST(ColladaElementTest, AnOriginOffsetShiftsEveryExistingTranslationKey)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzNode* lNode = EkzNode::Create(lScene, "node");
    lScene->GetRootNode()->AddChild(lNode);
    EkzAnimStack* lStack = EkzAnimStack::Create(lScene, "stack");
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(lStack, "layer");
    EkzAnimCurve* lX = lNode->LclTranslation.GetCurve(lLayer, "X", true);
    ASSERT_NE(lX, nullptr);
    lX->KeyModifyBegin();
    for (int i = 0; i < 2; ++i)
    {
        EkzTime lTime;
        lTime.SetSecondDouble(i);
        // KeyAdd gives the index of the new key, which KeySetValue needs. The keys hold 0 at
        // second 0 and 1.5 at second 1.
        lX->KeySetValue(lX->KeyAdd(lTime), 1.5f * i);
    }
    lX->KeyModifyEnd();
    // The offset is added to each key, so 0 and 1.5 become 10 and 11.5. The y offset of 20 finds
    // no curve and must not create one.
    IncreaseLclTranslationAnimation(lNode, EkzDouble3(10.0, 20.0, 30.0));
    EXPECT_FLOAT_EQ(lX->KeyGetValue(0), 10.0f);
    EXPECT_FLOAT_EQ(lX->KeyGetValue(1), 11.5f);
    // No curve is made where none was.
    EXPECT_EQ(lNode->LclTranslation.GetCurve(lLayer, "Y", false), nullptr);
    // A null node is ignored.
    IncreaseLclTranslationAnimation(nullptr, EkzDouble3(1.0, 1.0, 1.0));
    lManager->Destroy();
}
