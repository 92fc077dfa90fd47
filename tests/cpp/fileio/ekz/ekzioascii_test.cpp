// The ASCII form of native files: the text the writer produces, what the level parser makes of
// texts, hostile texts, and files that read back value for value as their binary twins do.
#include "ekzsdk/fileio/ekz/ekzio.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/internal/ekzioasciitext.h"
#include "ekzsdk/fileio/ekz/ekziofieldinstance.h"
#include "ekzsdk/fileio/ekz/ekziofieldlist.h"

#include "fileio/ekz/memoryproject.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
typedef std::vector<unsigned char> Bytes;

Bytes WriteFile(bool pBinary, const std::function<void(EkzIO&)>& pWrite, int pVersion = 7700)
{
    // The arguments swap places here: WriteFile takes the form first, so that AsciiFile can leave
    // the version at its default of 7700, while WriteMemoryProject takes the callback first and
    // the form last.
    return WriteMemoryProject(pWrite, pVersion, pBinary);
}

Bytes AsciiFile(const std::function<void(EkzIO&)>& pWrite)
{
    return WriteFile(false, pWrite);
}

// The text after the three header lines.
std::string Body(const Bytes& pBytes)
{
    // Copied by iterator range, so zero bytes in the file stay in the text instead of ending it.
    const std::string lText(pBytes.begin(), pBytes.end());
    size_t lPosition = 0;
    for (int i = 0; i < 3 && lPosition != std::string::npos; ++i)
        lPosition = lText.find('\n', lPosition) + 1;
    // Every file carries the header extension block first; the body is what follows it.
    if (lText.compare(lPosition, 19, "EKZHeaderExtension:") == 0)
    {
        // Only a brace alone at the start of a line ends the extension block. Closing braces of
        // blocks nested in it are indented with tabs, and the brace of an array block is followed
        // by a blank, so neither matches. The 3 added below steps over the newline, the brace and
        // the second newline.
        const size_t lEnd = lText.find("\n}\n", lPosition);
        if (lEnd != std::string::npos)
            lPosition = lEnd + 3;
    }
    return lText.substr(lPosition);
}

Bytes Header()
{
    // Three newlines, the last one ending an empty line, so this header has the same three lines
    // that Body skips.
    const std::string lText = "; EKZ 7.7.0 project file\n; ----\n\n";
    return Bytes(lText.begin(), lText.end());
}

Bytes WithHeader(const std::string& pBody)
{
    Bytes lBytes = Header();
    lBytes.insert(lBytes.end(), pBody.begin(), pBody.end());
    return lBytes;
}

// A file object reading bytes, which must outlive it.
class Reader
{
public:
    explicit Reader(Bytes& pBytes, int pVersion = 7700)
        : mIO(pVersion >= 7500 ? EkzIO::BinaryLarge : EkzIO::BinaryNormal, mStatus)
    {
        // Set before ProjectOpen, as in the other places here that create or open a project on
        // their own EkzIO.
        mIO.Ekz7Support(true);
        mOpened = mIO.ProjectOpen(pBytes.data(), pBytes.size(), nullptr, false, true, nullptr);
    }
    // The status has to be declared before mIO: members are built in declaration order, and mIO is
    // constructed with a reference to mStatus.
    EkzStatus mStatus;
    EkzIO mIO;
    // The constructor records the outcome instead of asserting, so each test decides what a failed
    // open means and can print the text held in mStatus.
    bool mOpened = false;
};

// A memory file over a copy of the text, for the field list on its own. A memory file is read
// in place; with a layer over it, it is read in pieces like any other stream.
class TextFile
{
public:
    explicit TextFile(const std::string& pText, bool pLayered = false)
        : mBase(0, nullptr, 0, false), mLayer(0, &mBase, EkzChainedFile::eModeReading, false),
          mFile(pLayered ? mLayer : mBase)
    {
        // The request is one byte more than the text, so it is never zero, even for an empty text.
        // The file itself is opened with the length of the text alone.
        mBlock = EkzMalloc(pText.size() + 1);
        std::memcpy(mBlock, pText.data(), pText.size());
        // An EXPECT rather than an ASSERT: the ASSERT macros return from the function they stand
        // in, which a constructor does not allow.
        EXPECT_TRUE(mBase.Open(mBlock, pText.size()));
    }
    ~TextFile()
    {
        // The file reads straight from mBlock, so it is closed before the block is released.
        mBase.Close();
        EkzFree(mBlock);
    }
    // The order of these members matters. mLayer is built over the address of mBase, and mFile is
    // then bound to one of the two, so both must exist before it. Tests go through mFile and need
    // not know which one they have.
    EkzChainedFile mBase;
    EkzChainedFile mLayer;
    EkzChainedFile& mFile;
    void* mBlock;
};

// Collects the values of one occurrence as text. A null instance gives an empty list, so a missing
// occurrence shows up as a failed comparison rather than a crash.
std::vector<std::string> Texts(EkzIOFieldInstance* pInstance)
{
    std::vector<std::string> lOut;
    for (int i = 0; pInstance && i < pInstance->GetValueCount(); ++i)
        lOut.push_back(pInstance->GetValueC(i, false));
    return lOut;
}

// Turns a value into its raw bytes, so comparisons are exact where == is not: 0.0 and -0.0 differ,
// and a NaN equals another with the same bits. The length is part of the result, so the same
// number held as int and as long long does not match.
template <typename T> std::string Bits(const T& pValue)
{
    std::string lOut(sizeof(T), '\0');
    std::memcpy(&lOut[0], &pValue, sizeof(T));
    return lOut;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The writer's text

TEST(EkzIOAsciiTest, ArraysAreWrittenAsBlocksOfTheirElements)
{
    struct Case
    {
        const char* mName;
        std::function<void(EkzIO&)> mWrite;
        const char* mText;
    };
    const int lInts[] = {1, -2, 3};
    const unsigned int lUInts[] = {4294967295u, 0};
    const float lFloats[] = {0.5f, 3.0f, 0.1f, 1e-8f};
    const double lDoubles[] = {0.1, 3.0, 1.0 / 3.0};
    const long long lLongs[] = {LLONG_MIN, LLONG_MAX};
    const unsigned long long lULongs[] = {ULLONG_MAX};
    const signed char lSBytes[] = {-128, 127};
    const unsigned char lBytes[] = {255, 0};
    const bool lBools[] = {true, false};
    const short lShorts[] = {SHRT_MIN};
    const unsigned short lUShorts[] = {65535};
    // Two entries of three doubles, each followed by a 99 that must not be written. The stride of
    // 32 bytes is four doubles, so the second entry starts at the 4, and the count in the text is
    // 2 * 3 = 6 values, not 2 entries.
    const double lVectors[] = {1, 2, 3, 99, 4, 5, 6, 99};
    // The lambdas capture the arrays above by reference, which is valid as both live until the end
    // of the test. A closing brace is followed by a blank, then by either the newline that ends
    // the field or the comma before the next value, which is why "} ,6" and "} \n" both appear.
    const Case lCases[] = {
        {"ints", [&](EkzIO& pIO) { pIO.FieldWriteArrayI(3, lInts); }, "A: *3 {\n\ta: 1,-2,3\n} \n"},
        {"empty", [&](EkzIO& pIO) { pIO.FieldWriteArrayI(0, nullptr); }, "A: *0 {\n\ta: \n} \n"},
        {"later value", [&](EkzIO& pIO) { pIO.FieldWriteI(5), pIO.FieldWriteArrayUI(2, lUInts), pIO.FieldWriteI(6); },
         "A: 5,*2 {\n\ta: 4294967295,0\n} ,6\n"},
        {"floats keep every digit", [&](EkzIO& pIO) { pIO.FieldWriteArrayF(4, lFloats); },
         "A: *4 {\n\ta: 0.5,3,0.1,1e-08\n} \n"},
        {"doubles", [&](EkzIO& pIO) { pIO.FieldWriteArrayD(3, lDoubles); },
         "A: *3 {\n\ta: 0.1,3,0.3333333333333333\n} \n"},
        {"limits", [&](EkzIO& pIO) { pIO.FieldWriteArrayLL(2, lLongs), pIO.FieldWriteArrayULL(1, lULongs); },
         "A: *2 {\n\ta: -9223372036854775808,9223372036854775807\n} ,*1 {\n\ta: 18446744073709551615\n} \n"},
        {"bytes and bools",
         [&](EkzIO& pIO) { pIO.FieldWriteArraySBytes(2, lSBytes), pIO.FieldWriteArrayBytes(2, lBytes),
                           pIO.FieldWriteArrayB(2, lBools); },
         "A: *2 {\n\ta: -128,127\n} ,*2 {\n\ta: 255,0\n} ,*2 {\n\ta: 1,0\n} \n"},
        {"shorts", [&](EkzIO& pIO) { pIO.FieldWriteArrayShort(1, lShorts), pIO.FieldWriteArrayUShort(1, lUShorts); },
         "A: *1 {\n\ta: -32768\n} ,*1 {\n\ta: 65535\n} \n"},
        {"strided entries", [&](EkzIO& pIO) { pIO.FieldWriteArrayD(2, lVectors, 3, 32); },
         "A: *6 {\n\ta: 1,2,3,4,5,6\n} \n"},
    };
    for (const Case& lCase : lCases)
    {
        const Bytes lFile = AsciiFile([&](EkzIO& pIO) {
            pIO.FieldWriteBegin("A");
            lCase.mWrite(pIO);
            pIO.FieldWriteEnd();
        });
        EXPECT_EQ(Body(lFile), lCase.mText) << lCase.mName;
    }
}

TEST(EkzIOAsciiTest, ScalarRealsAreTheShortestTextThatReadsBack)
{
    // The precision follows the type: 0.1f is written as 0.1 because that text gives the same
    // float back, though not the same double. The last double needs all 17 digits, since 0.3 would
    // read back as its neighbour.
    const Bytes lFile = AsciiFile([](EkzIO& pIO) {
        pIO.FieldWriteBegin("F");
        for (float lValue : {0.5f, 3.0f, 1e-8f, 0.1f, -2.5e30f})
            pIO.FieldWriteF(lValue);
        pIO.FieldWriteEnd();
        pIO.FieldWriteBegin("D");
        for (double lValue : {0.1, 3.0, 1e-300, 0.30000000000000004})
            pIO.FieldWriteD(lValue);
        pIO.FieldWriteEnd();
    });
    EXPECT_EQ(Body(lFile), "F: 0.5,3,1e-08,0.1,-2.5e+30\nD: 0.1,3,1e-300,0.30000000000000004\n");
}

TEST(EkzIOAsciiTest, LongArraysBreakAfterTheEntryThatPassesTheLimit)
{
    std::vector<int> lValues(1000);
    // Each value from 10000 to 10999 has five digits, six bytes with its comma, so the whole array
    // takes about 6000 bytes and has to be broken more than once at a limit near 2000.
    for (int i = 0; i < 1000; ++i)
        lValues[static_cast<size_t>(i)] = 10000 + i;
    const std::string lBody = Body(AsciiFile([&](EkzIO& pIO) {
        pIO.FieldWriteBegin("Long");
        pIO.FieldWriteArrayI(1000, lValues.data());
        pIO.FieldWriteEnd();
    }));
    std::vector<std::string> lLines;
    for (size_t lStart = 0; lStart < lBody.size();)
    {
        const size_t lEnd = lBody.find('\n', lStart);
        // The text must end in a newline. This also stops the loop, which would otherwise wrap
        // lStart back to 0 when nothing is found.
        ASSERT_NE(lEnd, std::string::npos);
        lLines.push_back(lBody.substr(lStart, lEnd - lStart));
        lStart = lEnd + 1;
    }
    // The head, the data lines, the closing line.
    ASSERT_GE(lLines.size(), 4u);
    EXPECT_EQ(lLines.front(), "Long: *1000 {");
    EXPECT_EQ(lLines.back(), "} ");
    EXPECT_EQ(lLines[1].compare(0, 4, "\ta: "), 0);
    for (size_t i = 1; i + 1 < lLines.size(); ++i)
    {
        // The last line is the closing brace, so the last data line is the one before it. With
        // five lines in all, the data lines are 1 to 3 and this is true for i = 3.
        const bool lLastData = i + 2 == lLines.size();
        // A break comes after a comma, so every data line but the last ends in one. A comma at the
        // end of the last would announce a value that is not there.
        EXPECT_EQ(lLines[i].back() == ',', !lLastData) << i;
        if (!lLastData)
        {
            // The limit is checked after an entry is added, so a broken line is always a little
            // over it, never under. The upper bound leaves room for the entry that passed it.
            EXPECT_GT(lLines[i].size(), 2000u) << i;
            EXPECT_LE(lLines[i].size(), 2060u) << i;
        }
    }
}

TEST(EkzIOAsciiTest, RawChunksAndBlocksHaveTheirLineShapes)
{
    // The bytes 0, 1, 2 are AAEC in base64: 24 bits cut into the six-bit groups 0, 0, 4 and 2.
    // Three bytes fill four characters exactly, so no padding shows in the expected text.
    const unsigned char lChunk[] = {0, 1, 2};
    const std::string lBody = Body(AsciiFile([&](EkzIO& pIO) {
        pIO.FieldWriteBegin("Outer");
        pIO.FieldWriteBlockBegin();
        pIO.FieldWriteBegin("Field");
        pIO.FieldWriteI(7);
        pIO.FieldWriteBlockBegin();
        pIO.FieldWriteBegin("Raw");
        for (int i = 0; i < 3; ++i)
            pIO.FieldWriteR(lChunk, 3);
        pIO.FieldWriteEnd();
        pIO.FieldWriteBlockEnd();
        pIO.FieldWriteEnd();
        pIO.WriteComments(" inside");
        pIO.FieldWriteBlockEnd();
        pIO.FieldWriteEnd();
    }));
    // A field without values keeps the blank after its colon and the one before its brace, hence
    // the two in "Outer:  {". Each raw chunk is a quoted value of its own, and the next one starts
    // on a new line after a single blank, whatever the depth of the block.
    EXPECT_EQ(lBody, "Outer:  {\n"
                     "\tField: 7 {\n"
                     "\t\tRaw: \"AAEC\",\n \"AAEC\",\n \"AAEC\"\n"
                     "\t}\n"
                     "\t; inside\n"
                     "}\n");
}

TEST(EkzIOAsciiTest, RawBlockErrorsWriteNothing)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    ASSERT_TRUE(lIO.ProjectCreate(EkzMalloc(1), 0, nullptr, false, false, nullptr));
    lIO.FieldWriteBegin("Raw");
    // Taken after FieldWriteBegin, so that the bytes of the field name are not counted and any
    // movement would come from the refused value alone.
    const EkzInt64 lBefore = lIO.GetTopStream()->Tell();
    lIO.FieldWriteR(nullptr, 3);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eInvalidParameter);
    EXPECT_STREQ(lStatus.GetErrorString(), "Write field error : NULL value");
    EXPECT_EQ(lIO.GetTopStream()->Tell(), lBefore);
    void* lResult = nullptr;
    size_t lSize = 0;
    lIO.ProjectClose(&lResult, &lSize);
    // The buffer that ProjectClose hands back belongs to the caller and is released here.
    EkzFree(lResult);
}

// ---------------------------------------------------------------------------------------------
// The level parser

TEST(EkzIOAsciiTest, ALevelKeepsItsFieldsAndOnlyTheMarkersOfItsBlocks)
{
    const std::string lText = "A: 1\nB: 2 {\n\tC: 3\n}\nD: 4\n";
    TextFile lFile(lText);
    EkzIOFieldList lList(&lFile.mFile, 0, false, false, EkzIO::BinaryLarge);
    ASSERT_TRUE(lList.Parse());
    // A, B and D. C lies inside the block of B, and the parser steps over it, leaving only the
    // position at which that block can be entered.
    EXPECT_EQ(lList.GetFieldCount(), 3);
    // Looking up a field ignores case, unlike SetPositionToFirstBlock, which a later test shows to
    // be case-sensitive.
    EXPECT_NE(lList.FindField("a"), nullptr);
    EXPECT_EQ(lList.FindField("C"), nullptr);
    EkzIOFieldInstance* lB = lList.FindField("B")->GetInstance(0);
    EXPECT_EQ(Texts(lB), std::vector<std::string>({"2"}));
    // The position is that of the byte after the opening brace. Here the first line takes 5 bytes
    // and the brace is at offset 10, so the position is 11.
    EXPECT_EQ(lB->GetExtensionPosition(), static_cast<EkzInt64>(lText.find('{') + 1));
    EXPECT_EQ(Texts(lList.FindField("D")->GetInstance(0)), std::vector<std::string>({"4"}));

    EkzIOFieldList* lChild = lList.CreateChildFieldList(lB->GetExtensionPosition());
    ASSERT_TRUE(lChild->Parse());
    // The child list starts at that position and stops at the brace that closes its block, so D,
    // which follows it, is not picked up.
    EXPECT_EQ(lChild->GetFieldCount(), 1);
    EXPECT_EQ(Texts(lChild->FindField("C")->GetInstance(0)), std::vector<std::string>({"3"}));
}

TEST(EkzIOAsciiTest, TokensFollowTheQuotesSeparatorsAndEscapes)
{
    struct Case
    {
        const char* mText;
        const char* mField;
        std::vector<std::string> mValues;
    };
    // Only quoted empty values count: the run of commas in Q adds nothing, while its two pairs of
    // quotes give two empty strings. &amp; is not an escape and stays as it is, like a lone &. A
    // blank before the colon belongs to the name. In W the list goes on over line ends, and over a
    // comment, as long as a comma comes before or after the break. The last case has no final
    // newline.
    const Case lCases[] = {
        {"S: \"a { b\", \"c } d\"\nNext: 1\n", "S", {"a { b", "c } d"}},
        {"E: \"&quot;&amp;&lf;&cr;&\"\n", "E", {"\"&amp;\n\r&"}},
        {"Q: \"\",,, 5 ,\"\"\n", "Q", {"", "5", ""}},
        {"Spaced : 1\n", "Spaced ", {"1"}},
        {"; a comment\n\n   \t\nW: 1,\n    2\n\t; another\n  ,3\n", "W", {"1", "2", "3"}},
        {"\"Quoted name\": x\n", "Quoted name", {"x"}},
        {"U: \"\xc3\xa9t\xc3\xa9\"\n\xc3\xa9: 2\n", "\xc3\xa9", {"2"}},
        {"Last: 9", "Last", {"9"}},
    };
    for (const Case& lCase : lCases)
    {
        TextFile lFile(lCase.mText);
        EkzIOFieldList lList(&lFile.mFile, 0, false, false, EkzIO::BinaryLarge);
        ASSERT_TRUE(lList.Parse()) << lCase.mText;
        EkzIOField* lField = lList.FindField(lCase.mField);
        ASSERT_NE(lField, nullptr) << lCase.mText;
        EXPECT_EQ(Texts(lField->GetInstance(0)), lCase.mValues) << lCase.mText;
    }
}

TEST(EkzIOAsciiTest, LinesOfAnyLengthAreGatheredWhole)
{
    // Runs of spaces around the old 6143-byte cut stay as they are, and a line of a hundred
    // thousand values keeps them all.
    for (const bool lLayered : {false, true})
    {
        for (size_t lCut : {6140u, 6141u, 6142u, 6143u, 6144u, 12286u, 65536u})
        {
            // The text before the value, S: and a blank and the quote, is 4 bytes long, so after
            // lCut - 4 letters the four blanks start at file offset lCut exactly. For 6141 they
            // lie at 6141 to 6144, across offset 6143. The 20000 letters behind them carry the
            // line far beyond that point.
            const std::string lValue = std::string(lCut - 4, 'x') + "    y" + std::string(20000, 'z');
            TextFile lFile("S: \"" + lValue + "\"\nT: 1 {\n\tU: 2\n}\n", lLayered);
            EkzIOFieldList lList(&lFile.mFile, 0, false, false, EkzIO::BinaryLarge);
            ASSERT_TRUE(lList.Parse());
            EXPECT_EQ(Texts(lList.FindField("S")->GetInstance(0)), std::vector<std::string>({lValue})) << lCut;
            // Block positions count every byte of the long line before them.
            EkzIOFieldList* lChild =
                lList.CreateChildFieldList(lList.FindField("T")->GetInstance(0)->GetExtensionPosition());
            ASSERT_TRUE(lChild->Parse());
            EXPECT_NE(lChild->FindField("U"), nullptr) << lCut;
        }
        std::string lLine = "N: ";
        // Every seventh separator has blanks around its comma, so value boundaries fall at
        // changing offsets and blanks must be dropped wherever the reading happens to be cut. The
        // line also ends in a comma, which must not add a 100001st value.
        for (int i = 0; i < 100000; ++i)
            lLine += std::to_string(i) + (i % 7 == 0 ? "  ,  " : ",");
        TextFile lFile(lLine + "\n", lLayered);
        EkzIOFieldList lList(&lFile.mFile, 0, false, false, EkzIO::BinaryLarge);
        ASSERT_TRUE(lList.Parse());
        EkzIOFieldInstance* lN = lList.FindField("N")->GetInstance(0);
        ASSERT_EQ(lN->GetValueCount(), 100000);
        // The last value equals its own index only if none before it was lost, split or joined.
        EXPECT_EQ(lN->GetValueI(99999, false), 99999);
    }
}

TEST(EkzIOAsciiTest, TheFirstBlockIsFoundOnlyAtTheFirstField)
{
    const std::string lText = "Header: 1 {\n\tVersion: 5\n}\nBody: 2\n";
    TextFile lFile(lText);
    // A value no position can have, so the check after the call shows that a successful search
    // leaves the argument alone.
    EkzInt64 lPosition = -7;
    EkzIOFieldList lList(&lFile.mFile, 0, false, false, EkzIO::BinaryLarge);
    ASSERT_TRUE(lList.SetPositionToFirstBlock("Header", lPosition));
    EXPECT_EQ(lPosition, -7);
    // The search moves the start of the list itself to the byte after the brace, offset 11 here.
    // The Parse that follows therefore sees the inside of the block, and Body is not among its
    // fields.
    EXPECT_EQ(lList.GetStartPosition(), static_cast<EkzInt64>(lText.find('{') + 1));
    ASSERT_TRUE(lList.Parse());
    EXPECT_EQ(lList.GetFieldCount(), 1);
    EXPECT_NE(lList.FindField("Version"), nullptr);

    EkzIOFieldList lCase(&lFile.mFile, 0, false, false, EkzIO::BinaryLarge);
    EXPECT_FALSE(lCase.SetPositionToFirstBlock("header", lPosition));
    // The name exists and has a block, but it is the second field. The search must give up at the
    // first one, and the start position stays at 0.
    TextFile lLater("Plain: 1\nHeader: 2 {\n}\n");
    EkzIOFieldList lNoBlock(&lLater.mFile, 0, false, false, EkzIO::BinaryLarge);
    EXPECT_FALSE(lNoBlock.SetPositionToFirstBlock("Header", lPosition));
    EXPECT_EQ(lNoBlock.GetStartPosition(), 0);
    // Never opened: the search has to report failure rather than read.
    EkzChainedFile lClosed(0, nullptr, 0, false);
    EkzIOFieldList lNoFile(&lClosed, 0, false, false, EkzIO::BinaryLarge);
    EXPECT_FALSE(lNoFile.SetPositionToFirstBlock("Header", lPosition));
}

// ---------------------------------------------------------------------------------------------
// Hostile texts

TEST(EkzIOAsciiTest, ABlockPositionOutsideTheFileFailsWhenEntered)
{
    // In place of a block, the text carries a position with an @ behind it: one past the end of
    // the file, one negative, and the largest 64-bit value, which would overflow as soon as
    // something were added to it.
    for (const char* lMarker : {"999999@", "-5@", "9223372036854775807@"})
    {
        Bytes lBytes = WithHeader(std::string("A: 1 ") + lMarker + "\nB: 2\n");
        Reader lReader(lBytes);
        // Opening succeeds, since the position is only looked at when the block is entered. Until
        // then the field also reports that it has a block.
        ASSERT_TRUE(lReader.mOpened) << lReader.mStatus.GetErrorString();
        EXPECT_EQ(lReader.mIO.FieldReadI("B"), 2);
        ASSERT_TRUE(lReader.mIO.FieldReadBegin("A"));
        EXPECT_TRUE(lReader.mIO.FieldReadIsBlock());
        EXPECT_FALSE(lReader.mIO.FieldReadBlockBegin()) << lMarker;
        EXPECT_EQ(lReader.mStatus.GetCode(), EkzStatus::eInvalidFile);
        // The rest of the level stays readable.
        ASSERT_TRUE(lReader.mIO.FieldReadBegin("B", 0));
        EXPECT_EQ(lReader.mIO.FieldReadI(), 2);
    }
}

namespace
{
// The largest single request seen since the test last set it to 0. It is a static because the
// malloc handler is a plain function with nowhere else to keep state. It is reached through a
// function, so it exists by the first call.
size_t& LargestAllocation()
{
    static size_t sLargest = 0;
    return sLargest;
}

// Stands in for the allocator while one array is read. A request for 0 bytes is recorded as 0 but
// served as 1, because malloc(0) may return null, which would look like a failed allocation.
void* Measure(size_t pSize)
{
    if (pSize > LargestAllocation())
        LargestAllocation() = pSize;
    return std::malloc(pSize ? pSize : 1);
}
} // namespace

TEST(EkzIOAsciiTest, AnArrayCountIsCheckedAgainstItsValuesBeforeAnythingIsSized)
{
    struct Case
    {
        const char* mText;
        int mCount;
    };
    // The count after the star must match the values in the block exactly. More, fewer, a negative
    // count, a second field, a repeated one or no block at all give an empty array, while a bare
    // list without a name is accepted. The count 536870911 times 8 bytes is 4294967288, just below
    // what 32 bits hold, and 2000000000 times 8 is well past it.
    const Case lCases[] = {
        {"A: *3 {\n\ta: 1,2,3\n} \n", 3},
        {"A: *3 {\n\ta: 1,2,3,4\n} \n", 0},
        {"A: *3 {\n\ta: 1,2\n} \n", 0},
        {"A: *536870911 {\n\ta: 1,2\n} \n", 0},
        {"A: *2000000000 {\n\ta: 1,2\n} \n", 0},
        {"A: *0 {\n\ta: \n} \n", 0},
        {"A: *-4 {\n\ta: 1\n} \n", 0},
        {"A: *2 {\n\ta: 1\n\ta: 2\n} \n", 0},
        {"A: *2 {\n\ta: 1\n\tb: 2\n} \n", 0},
        {"A: *2 {\n\t1,2\n} \n", 2},
        {"A: *2\n", 0},
    };
    for (const Case& lCase : lCases)
    {
        Bytes lBytes = WithHeader(lCase.mText);
        Reader lReader(lBytes);
        ASSERT_TRUE(lReader.mOpened);
        ASSERT_TRUE(lReader.mIO.FieldReadBegin("A"));
        // Cleared after the file is open and the field entered, so that only the array read is
        // measured.
        LargestAllocation() = 0;
        EkzSetMallocHandler(Measure);
        // Not a valid count, so a read that left it untouched would fail the comparison below.
        int lCount = -1;
        const double* lValues = lReader.mIO.FieldReadArrayD(lCount);
        // The handler is taken off before the checks: a failed ASSERT returns from the test at
        // once and would leave Measure in place for the tests that follow.
        EkzSetMallocHandler(nullptr);
        EXPECT_EQ(lCount, lCase.mCount) << lCase.mText;
        // Even a refused array gives a pointer to at least one element, and that element is zero,
        // so a caller that reads the first value without looking at the count gets 0.
        ASSERT_NE(lValues, nullptr);
        // The bound is 1048576 bytes. Sizing from the claimed count would ask for gigabytes in the
        // two large cases, whose blocks hold two values.
        EXPECT_LT(LargestAllocation(), 1u << 20) << lCase.mText;
        if (lCount == 0)
        {
            EXPECT_EQ(lValues[0], 0.0);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Reading back

namespace
{
// Every value kind, arrays of every element type, a raw value of three chunks and nested
// blocks, with the values at the edges of their types.
void WriteEverything(EkzIO& pIO)
{
    pIO.WriteComments(" before");
    pIO.FieldWriteBegin("Scalars");
    pIO.FieldWriteCH('q');
    // This and the next four characters have a meaning of their own in the ASCII syntax, so they
    // only come back if the writer quotes or escapes them.
    pIO.FieldWriteCH(',');
    pIO.FieldWriteCH('{');
    pIO.FieldWriteCH('"');
    pIO.FieldWriteCH(' ');
    pIO.FieldWriteCH(';');
    pIO.FieldWriteByte(-128);
    pIO.FieldWriteUByte(255);
    pIO.FieldWriteShort(SHRT_MIN);
    pIO.FieldWriteUShort(65535);
    pIO.FieldWriteI(INT_MIN);
    pIO.FieldWriteI(INT_MAX);
    pIO.FieldWriteUI(UINT_MAX);
    pIO.FieldWriteB(true);
    pIO.FieldWriteLL(LLONG_MIN);
    pIO.FieldWriteULL(ULLONG_MAX);
    // Six floats, as many as the reader's loop takes. 16777215 is 2^24 - 1, which needs the full
    // precision of a float, and the minus sign of zero is lost unless the text keeps it.
    for (float lValue : {0.1f, 1e-8f, FLT_MAX, -FLT_MIN * 4, 16777215.0f, -0.0f})
        pIO.FieldWriteF(lValue);
    for (double lValue : {0.1, 1.0 / 3.0, 1e-300, DBL_MAX, -0.0, 123456789012345678.0})
        pIO.FieldWriteD(lValue);
    // The quotes, the line feed and the carriage return cannot stand as they are inside a quoted
    // value on one line, while the lone & must not be taken for the start of an escape.
    pIO.FieldWriteS("text with \"quotes\", a line\nend, a\rreturn, & and { } : @ ;");
    pIO.FieldWriteS("");
    pIO.FieldWriteS("Model::Cube");
    // The 17 keeps the time from being a whole multiple of 141120000, so rounding it on the way
    // would show.
    pIO.FieldWriteT(EkzTime(141120000ll * 3 + 17));
    pIO.FieldWriteEnd();

    pIO.FieldWriteBegin("Arrays");
    const bool lBools[] = {true, false, true};
    const signed char lSBytes[] = {-128, 0, 127};
    const unsigned char lBytes[] = {0, 128, 255};
    const short lShorts[] = {SHRT_MIN, 0, SHRT_MAX};
    const unsigned short lUShorts[] = {0, 1, 65535};
    const int lInts[] = {INT_MIN, -1, INT_MAX};
    const unsigned int lUInts[] = {0, 1, UINT_MAX};
    const long long lLongs[] = {LLONG_MIN, 0, LLONG_MAX};
    const unsigned long long lULongs[] = {0, 1, ULLONG_MAX};
    const float lFloats[] = {0.1f, 1e-8f, FLT_MAX, 1.17549449e-38f * 4, 0.333333343f};
    const double lDoubles[] = {0.1, 1.0 / 3.0, 1e-300, DBL_MAX, 2.2250738585072014e-308 * 4};
    pIO.FieldWriteArrayB(3, lBools);
    pIO.FieldWriteArraySBytes(3, lSBytes);
    pIO.FieldWriteArrayBytes(3, lBytes);
    pIO.FieldWriteArrayShort(3, lShorts);
    pIO.FieldWriteArrayUShort(3, lUShorts);
    pIO.FieldWriteArrayI(3, lInts);
    pIO.FieldWriteArrayUI(3, lUInts);
    pIO.FieldWriteArrayLL(3, lLongs);
    pIO.FieldWriteArrayULL(3, lULongs);
    pIO.FieldWriteArrayF(5, lFloats);
    pIO.FieldWriteArrayD(5, lDoubles);
    pIO.FieldWriteEnd();

    std::vector<unsigned char> lRaw(3 * 2688);
    for (size_t i = 0; i < lRaw.size(); ++i)
        lRaw[i] = static_cast<unsigned char>(i * 7 + i / 251);
    pIO.FieldWriteBegin("Raw");
    // A chunk of 2688 bytes is 896 groups of three, so its base64 text has no padding.
    for (int i = 0; i < 3; ++i)
        pIO.FieldWriteR(lRaw.data() + i * 2688, 2688);
    pIO.FieldWriteEnd();

    pIO.FieldWriteObjectBegin("Objects", "Root", "Group");
    pIO.FieldWriteObjectBegin("Model", "Model::Box", "Mesh");
    pIO.WriteComments(" a comment in a block");
    pIO.FieldWriteI("Version", 232);
    // Most of these values need many digits, so the text is far longer than one data line and the
    // reader must carry on across many breaks.
    std::vector<double> lMany(5000);
    for (size_t i = 0; i < lMany.size(); ++i)
        lMany[i] = std::sin(static_cast<double>(i)) * 1e5;
    pIO.FieldWriteBegin("Vertices");
    pIO.FieldWriteArrayD(static_cast<int>(lMany.size()), lMany.data());
    pIO.FieldWriteEnd();
    pIO.FieldWriteObjectBegin("Empty", "", nullptr);
    pIO.FieldWriteObjectEnd();
    pIO.FieldWriteObjectEnd();
    // A second field with the name of the object before it, but with no block, so that both
    // occurrences must be counted and then found in turn.
    pIO.FieldWriteS("Model", "second occurrence");
    pIO.FieldWriteObjectEnd();
    // An empty name, one with a blank and one with braces: each must survive the syntax around it
    // and still be found by exactly this name.
    pIO.FieldWriteBegin("");
    pIO.FieldWriteI(1);
    pIO.FieldWriteEnd();
    pIO.FieldWriteI("with space", 2);
    pIO.FieldWriteI("brace{name}", 3);
}

// The count goes in first, so arrays of different length differ at that entry instead of shifting
// what follows. Copying the elements at once also matters, since the next array read may replace
// them.
template <typename T> void LogArray(std::vector<std::string>& pLog, const T* pValues, int pCount)
{
    pLog.push_back("n" + std::to_string(pCount));
    for (int i = 0; i < pCount; ++i)
        pLog.push_back(Bits(pValues[i]));
}

// Reads what WriteEverything wrote, each value with the getter of its kind, as bit patterns.
std::vector<std::string> ReadEverything(EkzIO& pIO)
{
    std::vector<std::string> lLog;
    EXPECT_TRUE(pIO.FieldReadBegin("Scalars"));
    for (int i = 0; i < 6; ++i)
        lLog.push_back(Bits(pIO.FieldReadCH()));
    lLog.push_back(Bits(pIO.FieldReadByte()));
    lLog.push_back(Bits(pIO.FieldReadUByte()));
    lLog.push_back(Bits(pIO.FieldReadShort()));
    lLog.push_back(Bits(pIO.FieldReadUShort()));
    lLog.push_back(Bits(pIO.FieldReadI()));
    lLog.push_back(Bits(pIO.FieldReadI()));
    lLog.push_back(Bits(pIO.FieldReadUI()));
    lLog.push_back(Bits(pIO.FieldReadB()));
    lLog.push_back(Bits(pIO.FieldReadLL()));
    lLog.push_back(Bits(pIO.FieldReadULL()));
    for (int i = 0; i < 6; ++i)
        lLog.push_back(Bits(pIO.FieldReadF()));
    for (int i = 0; i < 6; ++i)
        lLog.push_back(Bits(pIO.FieldReadD()));
    for (int i = 0; i < 3; ++i)
        lLog.push_back(pIO.FieldReadS());
    lLog.push_back(Bits(pIO.FieldReadT().Get()));
    // Nothing is left over, so the field held exactly as many values as were read, and none was
    // split in two.
    EXPECT_EQ(pIO.FieldReadGetRemain(), 0);
    pIO.FieldReadEnd();

    EXPECT_TRUE(pIO.FieldReadBegin("Arrays"));
    int lCount = 0;
    const bool* lBools = pIO.FieldReadArrayB(lCount);
    LogArray(lLog, lBools, lCount);
    const signed char* lSBytes = pIO.FieldReadArraySBytes(lCount);
    LogArray(lLog, lSBytes, lCount);
    const unsigned char* lBytes = pIO.FieldReadArrayBytes(lCount);
    LogArray(lLog, lBytes, lCount);
    const short* lShorts = pIO.FieldReadArrayShort(lCount);
    LogArray(lLog, lShorts, lCount);
    const unsigned short* lUShorts = pIO.FieldReadArrayUShort(lCount);
    LogArray(lLog, lUShorts, lCount);
    const int* lInts = pIO.FieldReadArrayI(lCount);
    LogArray(lLog, lInts, lCount);
    const unsigned int* lUInts = pIO.FieldReadArrayUI(lCount);
    LogArray(lLog, lUInts, lCount);
    const long long* lLongs = pIO.FieldReadArrayLL(lCount);
    LogArray(lLog, lLongs, lCount);
    const unsigned long long* lULongs = pIO.FieldReadArrayULL(lCount);
    LogArray(lLog, lULongs, lCount);
    const float* lFloats = pIO.FieldReadArrayF(lCount);
    LogArray(lLog, lFloats, lCount);
    const double* lDoubles = pIO.FieldReadArrayD(lCount);
    LogArray(lLog, lDoubles, lCount);
    pIO.FieldReadEnd();

    EXPECT_TRUE(pIO.FieldReadBegin("Raw"));
    // The chunks remain separate values on reading and are not joined into one.
    EXPECT_EQ(pIO.FieldReadGetCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        int lSize = 0;
        const void* lData = pIO.FieldReadR(lSize);
        // A string cannot be built from a null pointer, so a failed read is logged as a word that
        // differs from the expected bytes.
        lLog.push_back(lData ? std::string(static_cast<const char*>(lData), static_cast<size_t>(lSize)) : "none");
    }
    pIO.FieldReadEnd();

    EXPECT_TRUE(pIO.FieldReadBegin("Objects"));
    lLog.push_back(pIO.FieldReadS());
    EXPECT_TRUE(pIO.FieldReadBlockBegin());
    lLog.push_back(pIO.FieldReadS("Type"));
    // Asked before the first Model is entered. The count takes in both the object and the plain
    // string that follows it.
    lLog.push_back(std::to_string(pIO.FieldGetInstanceCount("Model")));
    EXPECT_TRUE(pIO.FieldReadBegin("Model"));
    lLog.push_back(pIO.FieldReadS());
    EXPECT_TRUE(pIO.FieldReadBlockBegin());
    lLog.push_back(pIO.FieldReadS("Type"));
    lLog.push_back(std::to_string(pIO.FieldReadI("Version")));
    EXPECT_TRUE(pIO.FieldReadBegin("Vertices"));
    const double* lMany = pIO.FieldReadArrayD(lCount);
    LogArray(lLog, lMany, lCount);
    pIO.FieldReadEnd();
    EXPECT_TRUE(pIO.FieldReadBegin("Empty"));
    lLog.push_back(std::to_string(pIO.FieldReadGetCount()) + pIO.FieldReadS());
    EXPECT_TRUE(pIO.FieldReadBlockBegin());
    lLog.push_back(std::to_string(pIO.FieldGetCount()));
    pIO.FieldReadBlockEnd();
    pIO.FieldReadEnd();
    pIO.FieldReadBlockEnd();
    pIO.FieldReadEnd();
    // The object has been read, so asking by name once more reaches the second occurrence.
    lLog.push_back(pIO.FieldReadS("Model"));
    pIO.FieldReadBlockEnd();
    pIO.FieldReadEnd();

    // The fallback of -1 was never written, so a field that is not found cannot pass for one of
    // the values 1, 2 and 3.
    lLog.push_back(std::to_string(pIO.FieldReadI("", -1)));
    lLog.push_back(std::to_string(pIO.FieldReadI("with space", -1)));
    lLog.push_back(std::to_string(pIO.FieldReadI("brace{name}", -1)));
    // The section identity records are the binary form's own; the ASCII form keeps its header
    // extension among the top-level fields.
    int lEnvelope = 0;
    for (const char* lName : {"FileId", "CreationTime", "Creator", "EKZHeaderExtension"})
        lEnvelope += pIO.FieldGetInstanceCount(lName);
    // What remains are the seven top-level fields of WriteEverything: Scalars, Arrays, Raw,
    // Objects, the one with the empty name, and the two with unusual names.
    lLog.push_back(std::to_string(pIO.FieldGetCount() - lEnvelope));
    return lLog;
}
} // namespace

TEST(EkzIOAsciiTest, AnAsciiFileReadsBackValueForValueAsItsBinaryTwin)
{
    // One version on each side of 7500, where Reader switches from BinaryNormal to BinaryLarge.
    for (int lVersion : {7400, 7700})
    {
        // Declared before the readers, which use these bytes in place: locals are destroyed in
        // reverse order, so the buffers outlive them.
        Bytes lBinary = WriteFile(true, WriteEverything, lVersion);
        Bytes lAscii = WriteFile(false, WriteEverything, lVersion);
        Reader lBinaryReader(lBinary, lVersion);
        Reader lAsciiReader(lAscii, lVersion);
        ASSERT_TRUE(lBinaryReader.mOpened) << lBinaryReader.mStatus.GetErrorString();
        ASSERT_TRUE(lAsciiReader.mOpened) << lAsciiReader.mStatus.GetErrorString();
        EXPECT_FALSE(lAsciiReader.mIO.IsBinary());
        const std::vector<std::string> lFromBinary = ReadEverything(lBinaryReader.mIO);
        const std::vector<std::string> lFromAscii = ReadEverything(lAsciiReader.mIO);
        // Compared one by one up to the shorter length, so a failure names the first value that
        // differs. The lengths are compared afterwards, or a log that ended early would pass.
        for (size_t i = 0; i < lFromAscii.size() && i < lFromBinary.size(); ++i)
            ASSERT_EQ(lFromAscii[i], lFromBinary[i]) << "value " << i << " of version " << lVersion;
        ASSERT_EQ(lFromAscii.size(), lFromBinary.size());
        EXPECT_TRUE(lAsciiReader.mStatus) << lAsciiReader.mStatus.GetErrorString();

        // And both are what was written.
        EXPECT_EQ(lFromAscii[0], Bits('q'));
        EXPECT_EQ(lFromAscii[1], Bits(','));
        EXPECT_EQ(lFromAscii[2], Bits('{'));
        EXPECT_EQ(lFromAscii[10], Bits(INT_MIN));
        EXPECT_EQ(lFromAscii[14], Bits(LLONG_MIN));
        EXPECT_EQ(lFromAscii[16], Bits(0.1f));
        EXPECT_EQ(lFromAscii[22], Bits(0.1));
        EXPECT_EQ(lFromAscii[28], "text with \"quotes\", a line\nend, a\rreturn, & and { } : @ ;");
        EXPECT_EQ(lFromAscii[30], "Model::Cube");
        EXPECT_EQ(lFromAscii.back(), "7");

        // The same through a file on disk, which is read in pieces.
        const std::string lPath = ::testing::TempDir() + "ekzioascii_twin.ekz";
        std::FILE* lOut = std::fopen(lPath.c_str(), "wb");
        ASSERT_NE(lOut, nullptr);
        ASSERT_EQ(std::fwrite(lAscii.data(), 1, lAscii.size(), lOut), lAscii.size());
        std::fclose(lOut);
        EkzStatus lStatus;
        EkzIO lDisk(lVersion >= 7500 ? EkzIO::BinaryLarge : EkzIO::BinaryNormal, lStatus);
        lDisk.Ekz7Support(true);
        ASSERT_TRUE(lDisk.ProjectOpen(lPath.c_str(), nullptr)) << lStatus.GetErrorString();
        EXPECT_EQ(ReadEverything(lDisk), lFromBinary);
        // Closed before the file is removed, as Windows does not delete a file that is still open.
        lDisk.ProjectClose();
        std::remove(lPath.c_str());
    }
}

TEST(EkzIOAsciiTest, ANumberTextReadsBackToTheBitsItWasWrittenFrom)
{
    // Pseudo-random bit patterns of every finite float and double magnitude.
    EkzUInt64 lState = 0x9E3779B97F4A7C15ull;
    char lText[kEkzIOMaxNumberText];
    for (int i = 0; i < 200000; ++i)
    {
        // A xorshift step. The state must not start at zero, since it would then stay zero, and
        // the fixed start gives the same patterns in each run, so a failure can be repeated.
        lState ^= lState << 13, lState ^= lState >> 7, lState ^= lState << 17;
        double lDouble;
        std::memcpy(&lDouble, &lState, sizeof(lDouble));
        float lFloat;
        // The float comes from the low 32 bits of the same state, so each step tests one pattern
        // of each type.
        const EkzUInt32 lLow = static_cast<EkzUInt32>(lState);
        std::memcpy(&lFloat, &lLow, sizeof(lFloat));
        if (std::isfinite(lDouble))
        {
            const int lLength = EkzIOFormatNumber(lDouble, lText);
            // The formatter returns the length and the terminator is added here, so that length
            // must stay below kEkzIOMaxNumberText.
            lText[lLength] = '\0';
            ASSERT_EQ(Bits(EkzIOTextToValue<double>(lText)), Bits(lDouble)) << lText;
        }
        if (std::isfinite(lFloat))
        {
            const int lLength = EkzIOFormatNumber(lFloat, lText);
            lText[lLength] = '\0';
            ASSERT_EQ(Bits(EkzIOTextToValue<float>(lText)), Bits(lFloat)) << lText;
        }
    }
    // Leading blanks and a plus sign are accepted, and hexadecimal reals too: 0x1p4 is 1 * 2^4. A
    // real too large becomes infinity. Whole numbers stop at the first character that is not a
    // digit, a minus sign wraps in an unsigned type, and a value past 64 bits stays at the largest
    // one.
    EXPECT_EQ(EkzIOTextToValue<double>(" +2.5"), 2.5);
    EXPECT_EQ(EkzIOTextToValue<double>("0x1p4"), 16.0);
    EXPECT_EQ(EkzIOTextToValue<double>("1e999"), HUGE_VAL);
    EXPECT_EQ(EkzIOTextToValue<int>("12abc"), 12);
    EXPECT_EQ(EkzIOTextToValue<unsigned int>("-1"), UINT_MAX);
    EXPECT_EQ(EkzIOTextToValue<unsigned long long>("99999999999999999999"), ULLONG_MAX);
}

TEST(EkzIOAsciiTest, AnArrayBlockReadsTheSameValuesAsTheFullParseOfIt)
{
    // Blocks in the writer's plain form and beside it: each array read must hold exactly the
    // values that the level parser finds in its block, converted as the one-by-one getters do.
    const std::string lBodies[] = {
        "\ta: 1,2,3",
        "\ta: 1,2,3,\n4,5,\n6",
        "\ta: 1\n99999999999999999999,-99999999999999999999,123456789012345678,1234567890123456789,-0,007",
        "\ta: 12abc,+5,-,0x10,1e3,99999999999999999999,-2147483649,2147483648",
        "\ta: 1,,2,,,3,",
        "\ta: 1 2\t3 ,4",
        "\ta: 1,2\r\n3,4\r",
        "\ta: 1,2\n; a comment 5,6\n\n   \n7",
        "\ta: 1,2,3}",
        "1,2,3",
        "\ta: 1,\"2\",&quot;3",
        "\ta: 1,@,:2,3",
        std::string("\ta: 1,\0,2", 9),
        "\ta: \xc3\xa9,7",
        "\ta: 1 b: 2",
        "\ta: 0.1,1e-320,-0,inf,nan,3.4028236e38,1e-46",
    };
    for (const std::string& lBody : lBodies)
    {
        // What the level parser makes of the block.
        const std::string lBlock = "{\n" + lBody + "\n} \n";
        TextFile lFile(lBlock);
        // Starts at 1, the byte after the opening brace, which is where a block position would
        // point.
        EkzIOFieldList lList(&lFile.mFile, 1, false, false, EkzIO::BinaryLarge);
        ASSERT_TRUE(lList.Parse()) << lBody;
        ASSERT_GE(lList.GetFieldCount(), 1) << lBody;
        EkzIOFieldInstance* lValues = lList.GetField(0)->GetInstance(0);
        const int lCount = lValues->GetValueCount();

        // The count is the one the parser found, so the check of the count against the values
        // passes, and any difference must come from how the array read splits or converts the
        // text.
        Bytes lBytes = WithHeader("A: *" + std::to_string(lCount) + " " + lBlock);
        Reader lReader(lBytes);
        ASSERT_TRUE(lReader.mOpened) << lBody;
        // An array block must hold one field that occurs once. A body in which the parser finds
        // more than that is expected to read as an empty array, whatever its count says.
        const bool lOneOccurrence = lList.GetFieldCount() == 1 && lList.GetField(0)->GetInstanceCount() == 1;
        const int lExpected = lOneOccurrence && lCount > 0 ? lCount : 0;
        // Each read replaces the previous one's elements, so each is checked at once.
        int lRead = 0;
        // Index 0 goes back to the same occurrence before each of the four reads, as the one
        // before has used up its value.
        ASSERT_TRUE(lReader.mIO.FieldReadBegin("A", 0));
        const int* lInts = lReader.mIO.FieldReadArrayI(lRead);
        ASSERT_EQ(lRead, lExpected) << lBody;
        for (int i = 0; i < lRead; ++i)
            EXPECT_EQ(lInts[i], lValues->GetValueI(i, false)) << lBody << " value " << i;
        ASSERT_TRUE(lReader.mIO.FieldReadBegin("A", 0));
        const double* lDoubles = lReader.mIO.FieldReadArrayD(lRead);
        ASSERT_EQ(lRead, lExpected) << lBody;
        // Compared as bits, because the last body holds a NaN, which is not equal to itself, and a
        // negative zero, which equals a positive one.
        for (int i = 0; i < lRead; ++i)
            EXPECT_EQ(Bits(lDoubles[i]), Bits(lValues->GetValueD(i, false))) << lBody << " value " << i;
        ASSERT_TRUE(lReader.mIO.FieldReadBegin("A", 0));
        // Most of the large numbers do not fit a byte, so the array read must narrow them in the
        // same way as GetValueUByte does.
        const unsigned char* lBytesRead = lReader.mIO.FieldReadArrayBytes(lRead);
        ASSERT_EQ(lRead, lExpected) << lBody;
        for (int i = 0; i < lRead; ++i)
            EXPECT_EQ(lBytesRead[i], lValues->GetValueUByte(i, false)) << lBody << " value " << i;
        ASSERT_TRUE(lReader.mIO.FieldReadBegin("A", 0));
        const float* lFloats = lReader.mIO.FieldReadArrayF(lRead);
        ASSERT_EQ(lRead, lExpected) << lBody;
        for (int i = 0; i < lRead; ++i)
            EXPECT_EQ(Bits(lFloats[i]), Bits(lValues->GetValueF(i, false))) << lBody << " value " << i;
    }
}
