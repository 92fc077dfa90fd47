// The text rules of the Windows build, which hold on every platform: which paths are absolute,
// their long-path forms, the fallback error text, and argument quoting that the Windows
// command-line parser undoes.
#include "hx/Base/Utility/hxwindows.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using hxString::IString;

namespace
{
std::wstring text(const IString& pText)
{
    // The length is passed along, so the copy does not stop at a null inside the text.
    return std::wstring(pText.asWChar(), pText.length());
}

// The Windows command-line parser's rules for one line: what a started process sees.
std::vector<std::wstring> parseCommandLine(const std::wstring& pLine)
{
    std::vector<std::wstring> lArguments;
    std::size_t i = 0;
    while (i < pLine.size())
    {
        while (i < pLine.size() && (pLine[i] == L' ' || pLine[i] == L'\t'))
            ++i;
        if (i == pLine.size())
            break;
        std::wstring lArgument;
        // The quote state belongs to one argument. An argument is begun by any character that is
        // not a blank, so a bare pair of quotes toggles the state twice and yields an empty
        // argument.
        bool lQuoted = false;
        while (i < pLine.size() && (lQuoted || (pLine[i] != L' ' && pLine[i] != L'\t')))
        {
            // Backslashes are counted first, because their meaning depends on what follows. Before
            // a quote, each pair gives one backslash and an odd one makes the quote literal: three
            // and a quote give one backslash and a quote character, two and a quote give one
            // backslash and toggle quoting.
            std::size_t lSlashes = 0;
            while (i < pLine.size() && pLine[i] == L'\\')
            {
                ++lSlashes;
                ++i;
            }
            if (i < pLine.size() && pLine[i] == L'"')
            {
                lArgument.append(lSlashes / 2, L'\\');
                if (lSlashes % 2 == 1)
                    lArgument += L'"';
                else
                    lQuoted = !lQuoted;
                ++i;
            }
            else
            {
                // Without a quote behind them the backslashes stand for themselves. The check is
                // repeated because a blank after them may end the argument.
                lArgument.append(lSlashes, L'\\');
                if (i < pLine.size() && (lQuoted || (pLine[i] != L' ' && pLine[i] != L'\t')))
                    lArgument += pLine[i++];
            }
        }
        lArguments.push_back(lArgument);
    }
    return lArguments;
}
} // namespace

TEST(HxWindowsTest, AbsolutePathsAndTheirLongForms)
{
    struct Row
    {
        const wchar_t* mPath;
        bool mAbsolute;
        const wchar_t* mLong;
    };
    // A network path loses its two leading backslashes and gains the UNC prefix. "C:cache.tcc"
    // depends on the drive's current folder and "\\cache.tcc" on the current drive, so neither is
    // absolute.
    const Row kRows[] = {
        {L"C:\\cache\\frame1.mc", true, L"\\\\?\\C:\\cache\\frame1.mc"},
        {L"\\\\server\\share\\frame1.mc", true, L"\\\\?\\UNC\\server\\share\\frame1.mc"},
        // Already long: kept, never "\\?\UNC\?\...".
        {L"\\\\?\\C:\\cache\\frame1.mc", true, L"\\\\?\\C:\\cache\\frame1.mc"},
        {L"\\\\?\\UNC\\server\\share", true, L"\\\\?\\UNC\\server\\share"},
        {L"data\\cache.tcc", false, nullptr},
        {L"C:cache.tcc", false, nullptr},
        {L"\\cache.tcc", false, nullptr},
        {L"", false, nullptr},
    };
    for (const Row& lRow : kRows)
    {
        EXPECT_EQ(hxWin::isAbsolutePath(IString(lRow.mPath)), lRow.mAbsolute) << lRow.mPath;
        // Relative rows have no long form to compare, so longPathForm is not asked about them.
        if (lRow.mLong)
        {
            EXPECT_EQ(text(hxWin::longPathForm(IString(lRow.mPath))), lRow.mLong) << lRow.mPath;
        }
    }
}

TEST(HxWindowsTest, AnErrorWithoutTextGivesItsCodeInDecimal)
{
    EXPECT_EQ(text(hxWin::unknownErrorText(2)), L"An unknown WIN32 error occurred: 2");
    // The largest 32-bit code must print as an unsigned number, not as -1.
    EXPECT_EQ(text(hxWin::unknownErrorText(4294967295UL)), L"An unknown WIN32 error occurred: 4294967295");
}

TEST(HxWindowsTest, QuotedArgumentsComeBackUnchangedThroughTheParser)
{
    // The folder with a space and a backslash at its end is the hard case: once quoted, that
    // backslash stands before the closing quote and must be doubled, or it would escape the quote
    // and swallow the following arguments.
    const std::vector<std::wstring> kArguments = {
        L"gzip",
        L"-c",
        L"",
        L"two words",
        L"C:\\Program Files\\tool\\",
        L"a\\\\b",
        L"say \"hi\"",
        L"\\\"",
        L"tab\there",
        L"trailing\\\\",
        L"&|<>^%",
    };
    const std::wstring lLine = hxWin::commandLine(kArguments);
    // Comparing the whole list also catches an empty argument that is lost or two that run
    // together.
    EXPECT_EQ(parseCommandLine(lLine), kArguments);
    // Plain words stay plain; what needs quoting is quoted, not handed to a shell.
    EXPECT_EQ(hxWin::quoteArgument(L"-c"), L"-c");
    EXPECT_EQ(hxWin::quoteArgument(L"a b"), L"\"a b\"");
    // An empty argument needs the pair of quotes, since it would otherwise vanish from the line.
    EXPECT_EQ(hxWin::quoteArgument(L""), L"\"\"");
}
