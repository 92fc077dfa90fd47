/*
 * Reads a text file line by line into one growing buffer and parses the current line through a
 * cursor; it can also print indented text to the same stream. Opening a file loads its first line
 * with content. Keyword matches and value reads then move the cursor along that line, skipping the
 * delimiters behind what they took, and none of them loads another line: the caller asks for the
 * next one. Messages carry the type name and line number and go out through callbacks. A separate
 * helper trims a name and finds the number at its end.
 */
#include "ekzsdk/fileio/motion/ekztextfile.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzstring.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <strings.h>
#include <sys/stat.h>

namespace
{
// The buffer starts one byte above the minimum growth, so each growth step doubles it: 10240,
// 20480, 40960 and so on up to the maximum.
const int kInitialLineBufferSize = 10240;
const int kLineBufferGrowth = 10239;
// A longer line is not read: the file counts as ending there.
const int kMaxLineBufferSize = 1 << 30;

// Keyword and set characters are ASCII: folding them needs no locale (and is called for every
// character of every value).
inline int Lower(char pCharacter)
{
    // The cast keeps bytes above 127 positive, so they come back as 128 to 255 and never as
    // negative numbers.
    return pCharacter >= 'A' && pCharacter <= 'Z' ? pCharacter - 'A' + 'a' : static_cast<unsigned char>(pCharacter);
}
} // namespace

// The delimiter sets are kept as pointers, not copied, so the caller's texts must outlive their
// use here. mStringDelimiters is initialised from mDelimiters, which therefore has to be declared
// before it in the class. Until a file is opened the object reports the end of the file.
EkzTextFile::EkzTextFile(const char* pTypeName, const char* pDelimiters, const char* pComments, bool pExactInfinity,
                         bool pVerbose)
    : mFile(nullptr), mLineNumber(0), mLineBufferSize(kInitialLineBufferSize), mLineBuffer(nullptr),
      mCursor(nullptr), mVerbose(pVerbose), mExactInfinity(pExactInfinity), mDelimiters(pDelimiters ? pDelimiters : ""),
      mStringDelimiters(mDelimiters), mComments(pComments ? pComments : ""), mTypeName(pTypeName ? pTypeName : ""),
      mEndOfFile(true), mDebugCallback(nullptr), mWarningCallback(nullptr), mErrorCallback(nullptr),
      mIOSettings(nullptr), mLineLength(0)
{
    mLineBuffer = static_cast<char*>(EkzMalloc(static_cast<size_t>(mLineBufferSize)));
    ResetBuffer();
}

EkzTextFile::~EkzTextFile()
{
    Close();
    EkzFree(mLineBuffer);
}

// Leaves the cursor on an empty text, so value reads after the end or a close fail instead of
// seeing the old line.
void EkzTextFile::ResetBuffer()
{
    mLineBuffer[0] = '\0';
    mLineLength = 0;
    mCursor = mLineBuffer;
}

// True means the stream is open, not that it holds a line: for an empty file, or one opened for
// writing only, the first load fails and just sets the end-of-file flag.
bool EkzTextFile::Open(const char* pPath, const char* pMode)
{
    if (mFile)
        Close();
    mLineNumber = 0;
    mFile = pPath && pMode ? std::fopen(pPath, pMode) : nullptr;
    if (!mFile)
    {
        mEndOfFile = true;
        return false;
    }
    mEndOfFile = false;
    FirstLine();
    return true;
}

// False when no file was open or when fclose fails, which is where a failed flush of buffered
// output shows up. The object can be opened again either way.
bool EkzTextFile::Close()
{
    bool lClosed = false;
    if (mFile)
        lClosed = std::fclose(mFile) == 0;
    mFile = nullptr;
    mLineNumber = 0;
    mEndOfFile = true;
    ResetBuffer();
    return lClosed;
}

// Returns the previous set so that a caller can change it for a while and put it back. The string
// delimiters are separate and stay as they are.
const char* EkzTextFile::SetDel(const char* pDelimiters)
{
    const char* lPrevious = mDelimiters;
    mDelimiters = pDelimiters ? pDelimiters : "";
    return lPrevious;
}

const char* EkzTextFile::SetStringDel(const char* pDelimiters)
{
    const char* lPrevious = mStringDelimiters;
    mStringDelimiters = pDelimiters ? pDelimiters : "";
    return lPrevious;
}

// Loads one line behind the first pOffset bytes, which are kept. It returns false when nothing was
// read, and the line feed, if there is one, stays in the buffer.
bool EkzTextFile::LoadLineInBuffer(int pOffset)
{
    if (!mFile || pOffset < 0 || pOffset >= mLineBufferSize)
        return false;
    int lOffset = pOffset;
    for (;;)
    {
        if (!std::fgets(mLineBuffer + lOffset, mLineBufferSize - lOffset, mFile))
        {
            // The file ends without a line feed: what was read so far is the line.
            mLineBuffer[lOffset] = '\0';
            mLineLength = lOffset;
            return lOffset > pOffset;
        }
        lOffset += static_cast<int>(std::strlen(mLineBuffer + lOffset));
        // fgets fills at most the size less one, so a shorter result is a complete line. With
        // 10240 bytes, 10239 characters without a line feed at the end mean that the line goes on
        // and the buffer must grow.
        if (lOffset < mLineBufferSize - 1 || mLineBuffer[lOffset - 1] == '\n')
        {
            mLineLength = lOffset;
            return true;
        }
        // Growing by the buffer's own size keeps a long line linear in its length.
        if (mLineBufferSize >= kMaxLineBufferSize)
        {
            mLineLength = lOffset;
            return false;
        }
        const int lGrowth = mLineBufferSize > kLineBufferGrowth ? mLineBufferSize : kLineBufferGrowth;
        const int lSize = mLineBufferSize > kMaxLineBufferSize - lGrowth ? kMaxLineBufferSize : mLineBufferSize + lGrowth;
        mLineBuffer = static_cast<char*>(EkzRealloc(mLineBuffer, static_cast<size_t>(lSize)));
        mLineBufferSize = lSize;
        // Reallocation may move the buffer, so the cursor and any pointer into the old line are no
        // longer valid.
        mCursor = mLineBuffer;
    }
}

// Moves to the next line with content and leaves the cursor on its first non-delimiter. Lines of
// delimiters alone and lines whose first other character starts a comment are passed over; an
// empty line is passed over only if the line feed is a delimiter. A comment behind content is not
// cut off.
bool EkzTextFile::NextLine()
{
    for (;;)
    {
        if (!LoadLineInBuffer(0))
        {
            mEndOfFile = true;
            ResetBuffer();
            return false;
        }
        mLineBuffer[mLineBufferSize - 1] = '\0';
        // Skipped lines count too, so that messages name the line as it stands in the file.
        ++mLineNumber;
        mCursor = mLineBuffer;
        bool lContent = false;
        for (;;)
        {
            const char lCharacter = *mCursor;
            if (lCharacter == '\0' || Find(mComments, lCharacter))
                break;
            if (!Find(mDelimiters, lCharacter))
            {
                lContent = true;
                break;
            }
            ++mCursor;
        }
        if (!lContent)
            continue;
        // Removed only after the scan, which may need the line feed as a delimiter. Without it,
        // value reads end at the terminator.
        if (mLineLength > 0 && mLineBuffer[mLineLength - 1] == '\n')
            mLineBuffer[--mLineLength] = '\0';
        return true;
    }
}

bool EkzTextFile::FirstLine()
{
    if (!mFile || std::fseek(mFile, 0, SEEK_SET) != 0)
        return false;
    std::clearerr(mFile);
    // A pass that reached the end flagged it; the file now has lines ahead again.
    mEndOfFile = false;
    return NextLine();
}

// Counts from the stream's position, which is already behind the loaded line: with a first line of
// 20 bytes loaded from a file of 100, the result is 80. Failures give 0 as well.
EkzInt64 EkzTextFile::GetRemainingBytes() const
{
    if (!mFile)
        return 0;
    struct stat lStat;
    const long lPosition = std::ftell(mFile);
    if (lPosition < 0 || fstat(fileno(mFile), &lStat) != 0 || lStat.st_size < lPosition)
        return 0;
    return static_cast<EkzInt64>(lStat.st_size) - lPosition;
}

bool EkzTextFile::Find(const char* pSet, char pCharacter) const
{
    if (!pSet || pCharacter == '\0')
        return false;
    // Lower returns 128 to 255 for non-ASCII bytes; the cast back to char lets them equal
    // pCharacter where char is signed.
    for (const char* lSet = pSet; *lSet; ++lSet)
        if (pCharacter == static_cast<char>(Lower(*lSet)))
            return true;
    return false;
}

char* EkzTextFile::Strip(char* pText) const
{
    if (!pText)
        return nullptr;
    while (*pText && Find(mDelimiters, *pText))
        ++pText;
    return pText;
}

// Matches a prefix, not a whole word, and returns the text behind it. "frames 12" matches the
// keyword "frame" and leaves "s 12", so in a table the longer keyword must come before its own
// prefix.
char* EkzTextFile::CmpTok(char* pText, const KToken* pToken) const
{
    if (!pText || !pToken || !pToken->mToken)
        return nullptr;
    for (const char* lKeyword = pToken->mToken; *lKeyword; ++lKeyword, ++pText)
        if (*pText == '\0' || Lower(*pText) != Lower(*lKeyword))
            return nullptr;
    return pText;
}

// A table ends at an entry with a null or empty keyword; the counts cleared here are those Handle
// raises.
void EkzTextFile::InitTokens(KToken* pTable) const
{
    for (KToken* lEntry = pTable; lEntry && lEntry->mToken && lEntry->mToken[0]; ++lEntry)
        lEntry->mCount = 0;
}

// Tests the cursor's text without moving it or counting, and gives the index of the first match or
// -1.
int EkzTextFile::Check(const KToken* pTable) const
{
    for (int i = 0; pTable && pTable[i].mToken && pTable[i].mToken[0]; ++i)
        if (CmpTok(mCursor, &pTable[i]))
            return i;
    return -1;
}

int EkzTextFile::Handle(KToken* pTable)
{
    for (int i = 0; pTable && pTable[i].mToken && pTable[i].mToken[0]; ++i)
    {
        if (char* lAfter = CmpTok(mCursor, &pTable[i]))
        {
            mCursor = Strip(lAfter);
            ++pTable[i].mCount;
            return i;
        }
    }
    return -1;
}

bool EkzTextFile::PeakChar(char& pCharacter) const
{
    if (!mCursor || *mCursor == '\0')
        return false;
    pCharacter = *mCursor;
    return true;
}

// Takes exactly one character and, unlike the value reads, leaves any delimiters behind it.
bool EkzTextFile::GetChar(char& pCharacter)
{
    if (!PeakChar(pCharacter))
        return false;
    ++mCursor;
    return true;
}

// pBuffer needs pMaximum + 1 bytes. The copy ends at a string delimiter, but the skip afterwards
// uses the ordinary delimiters, so a character only in the string set stays under the cursor. Text
// beyond the maximum is left for the next read: "abcdef" with 3 gives "abc" and leaves "def".
bool EkzTextFile::GetString(char* pBuffer, int pMaximum)
{
    if (!pBuffer || pMaximum < 0 || !mCursor || *mCursor == '\0')
        return false;
    char* lText = mCursor;
    int lCount = 0;
    while (*lText && lCount < pMaximum && !Find(mStringDelimiters, *lText))
        pBuffer[lCount++] = *lText++;
    pBuffer[lCount] = '\0';
    mCursor = Strip(lText);
    return true;
}

bool EkzTextFile::GetString(EkzString& pString)
{
    char lBuffer[1024];
    if (!GetString(lBuffer, 1023))
        return false;
    pString = lBuffer;
    return true;
}

bool EkzTextFile::GetInteger(int& pValue)
{
    if (!mCursor || *mCursor == '\0')
        return false;
    char* lEnd = nullptr;
    errno = 0;
    const long lValue = std::strtol(mCursor, &lEnd, 10);
    // Where long has 64 bits, 3000000000 converts without ERANGE, so the int limits are tested as
    // well. On failure neither pValue nor the cursor changes.
    if (lEnd == mCursor || errno == ERANGE || lValue < INT_MIN || lValue > INT_MAX)
        return false;
    pValue = static_cast<int>(lValue);
    mCursor = Strip(lEnd);
    return true;
}

bool EkzTextFile::GetDouble(double& pValue, double pScale)
{
    if (!mCursor)
        return false;
    // Only a text starting like an infinity word is compared with one.
    const bool lMaybe = mCursor[0] == '-' || Lower(mCursor[0]) == 'i';
    // The comparison takes in the whole rest of the line, so this branch handles an infinity word
    // only as the last thing on it. The value is not scaled, and the cursor lands on the
    // terminator, with nothing to skip.
    const bool lMinus =
        lMaybe && (mExactInfinity ? std::strcmp(mCursor, "-inf") == 0 : strcasecmp(mCursor, "-inf") == 0);
    const bool lPlus =
        lMaybe && !lMinus && (mExactInfinity ? std::strcmp(mCursor, "inf") == 0 : strcasecmp(mCursor, "inf") == 0);
    if (lMinus || lPlus)
    {
        pValue = lMinus ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        mCursor += lMinus ? 4 : 3;
        return true;
    }
    char* lEnd = nullptr;
    const double lValue = std::strtod(mCursor, &lEnd);
    if (lEnd == mCursor)
        return false;
    pValue = lValue * pScale;
    mCursor = Strip(lEnd);
    return true;
}

// Compares just the three letters, in either case, so another value may follow the word. pText
// must not be null; it moves only on success, and the caller skips the delimiters.
bool EkzTextFile::GetPairValue(char*& pText, double& pValue, double pScale) const
{
    const bool lMinus = pText[0] == '-';
    const char* lWord = pText + (lMinus ? 1 : 0);
    if (Lower(lWord[0]) == 'i' && Lower(lWord[1]) == 'n' && Lower(lWord[2]) == 'f')
    {
        pValue = lMinus ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        pText += lMinus ? 4 : 3;
        return true;
    }
    char* lEnd = nullptr;
    const double lValue = std::strtod(pText, &lEnd);
    if (lEnd == pText)
        return false;
    pValue = lValue * pScale;
    pText = lEnd;
    return true;
}

// With a scale of 10, "-inf 2.5" gives minus infinity and 25. The cursor moves only when both
// values were read, though pValues[0] may already be written when the second fails.
bool EkzTextFile::GetPair(double* pValues, double pScale)
{
    if (!pValues || !mCursor)
        return false;
    char* lText = mCursor;
    if (!GetPairValue(lText, pValues[0], pScale))
        return false;
    lText = Strip(lText);
    if (!GetPairValue(lText, pValues[1], pScale))
        return false;
    mCursor = Strip(lText);
    return true;
}

// No delimiters are skipped between the three values: strtod passes over white space itself, but a
// comma there makes the read fail. The cursor then stays put, while earlier elements may have been
// written.
bool EkzTextFile::GetVector(double* pValues, double pScale)
{
    if (!pValues || !mCursor)
        return false;
    char* lText = mCursor;
    for (int i = 0; i < 3; ++i)
    {
        char* lEnd = nullptr;
        const double lValue = std::strtod(lText, &lEnd);
        if (lEnd == lText)
            return false;
        pValues[i] = lValue * pScale;
        lText = lEnd;
    }
    mCursor = Strip(lText);
    return true;
}

bool EkzTextFile::Deliver(MessageCallback pCallback, const char* pPrefix, const char* pFormat, va_list pArguments)
{
    if (!mVerbose || !pCallback || !pFormat)
        return false;
    char lText[1024];
    int lLength = std::snprintf(lText, sizeof(lText), pPrefix, mTypeName, static_cast<int>(mLineNumber));
    if (lLength < 0)
        lLength = 0;
    // snprintf returns the length it wanted, which can exceed the buffer; the test keeps the
    // remaining size from wrapping around. A long message is cut to 1023 characters, prefix
    // included.
    if (lLength < static_cast<int>(sizeof(lText)))
        std::vsnprintf(lText + lLength, sizeof(lText) - static_cast<size_t>(lLength), pFormat, pArguments);
    // The text lives on this stack frame, so the callback can use it only during the call.
    pCallback(lText);
    return true;
}

bool EkzTextFile::Debug(const char* pFormat, ...)
{
    va_list lArguments;
    va_start(lArguments, pFormat);
    Deliver(mDebugCallback, "%s read debug (line %d): ", pFormat, lArguments);
    va_end(lArguments);
    return false;
}

bool EkzTextFile::Warning(const char* pFormat, ...)
{
    va_list lArguments;
    va_start(lArguments, pFormat);
    Deliver(mWarningCallback, "%s read warning (line %d): ", pFormat, lArguments);
    va_end(lArguments);
    return false;
}

// Returns true whether or not a message was delivered, where Debug and Warning return false.
bool EkzTextFile::Error(const char* pFormat, ...)
{
    va_list lArguments;
    va_start(lArguments, pFormat);
    Deliver(mErrorCallback, "%s read error (line %d): ", pFormat, lArguments);
    va_end(lArguments);
    return true;
}

// Each indent level is two spaces. The result is that of vfprintf and leaves the indentation out;
// it is negative on failure.
int EkzTextFile::Print(int pIndent, const char* pFormat, ...)
{
    if (!mFile || !pFormat)
        return -1;
    for (int i = 0; i < pIndent; ++i)
        std::fputs("  ", mFile);
    va_list lArguments;
    va_start(lArguments, pFormat);
    const int lResult = std::vfprintf(mFile, pFormat, lArguments);
    va_end(lArguments);
    return lResult;
}

// Copies the name without outer spaces and returns its length; pDigitPosition gets the index where
// its closing number starts, or the length if there is none. "  Take 12 " becomes "Take 12", with
// length 7 and position 5. The destination needs room for the trimmed text and at least 8 bytes,
// as an empty name becomes "Default".
int UnSpaceBeginEndStringAndFindDigit(const char* pSource, char* pDestination, int& pDigitPosition)
{
    const char* lSource = pSource ? pSource : "";
    while (*lSource == ' ')
        ++lSource;
    size_t lLength = std::strlen(lSource);
    while (lLength > 0 && lSource[lLength - 1] == ' ')
        --lLength;
    // memmove allows source and destination to be the same buffer.
    std::memmove(pDestination, lSource, lLength);
    pDestination[lLength] = '\0';
    if (lLength == 0)
    {
        std::strcpy(pDestination, "Default");
        lLength = 7;
    }
    const auto lIsDigit = [](char pCharacter) { return pCharacter >= '0' && pCharacter <= '9'; };
    const int lCount = static_cast<int>(lLength);
    if (!lIsDigit(pDestination[lCount - 1]))
    {
        pDigitPosition = lCount;
        return lCount;
    }
    int lStart = lCount - 1;
    while (lStart > 0 && lIsDigit(pDestination[lStart - 1]))
        --lStart;
    // The tests below look three characters back, so a number starting at index 2 or earlier is
    // settled here.
    if (lStart <= 2)
    {
        pDigitPosition = lStart;
        return lCount;
    }
    // Names of media files keep the first digit of their extension.
    const bool lExtension = (lStart >= 4 && std::memcmp(pDestination + lStart - 4, ".mpg", 4) == 0) ||
                            std::memcmp(pDestination + lStart - 3, ".mp", 3) == 0 ||
                            std::memcmp(pDestination + lStart - 3, ".sd", 3) == 0;
    // "Clip.mp3" has its digit at 7 and gets position 8, its length, so it counts as having no
    // number.
    pDigitPosition = lExtension ? lStart + 1 : lStart;
    return lCount;
}
