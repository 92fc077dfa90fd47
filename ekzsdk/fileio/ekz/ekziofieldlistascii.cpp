// The ASCII half of the field list: gathering a level's text, its tokens, and the parse of a
// level into fields, of its first block, and of an array block into packed value texts.
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/internal/ekzioasciitext.h"
#include "ekzsdk/fileio/ekz/ekziofieldlist.h"

#include <cstdio>
#include <cstring>

namespace
{
const size_t kInitialText = 10240;
const size_t kReadPiece = 65536;

inline bool IsSpace(unsigned char pChar)
{
    return pChar == ' ' || (pChar >= '\t' && pChar <= '\r');
}

// Bytes that matter to the brace walk of a line.
struct BraceTable
{
    BraceTable() : mMarks()
    {
        mMarks[static_cast<unsigned char>('"')] = true;
        mMarks[static_cast<unsigned char>('{')] = true;
        mMarks[static_cast<unsigned char>('}')] = true;
    }
    bool mMarks[256];
};
const BraceTable gsBraces;

// Reads a stream from a position in large pieces and hands out whole lines, each with its line
// end (the last one may have none), however long they are.
class LineReader
{
public:
    LineReader(EkzChainedFile* pFile, EkzInt64 pPosition)
        : mFile(pFile), mPiece(static_cast<char*>(EkzMalloc(kReadPiece))), mPiecePosition(pPosition)
    {
    }
    ~LineReader()
    {
        EkzFree(mPiece);
        EkzFree(mLong);
    }
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // False at the end of the stream. pPosition is the stream position of the line's first byte.
    bool Next(const char*& pLine, size_t& pLength, EkzInt64& pPosition)
    {
        if (mCursor == mFill && !Refill())
            return false;
        const char* lStart = mPiece + mCursor;
        const size_t lLeft = mFill - mCursor;
        pPosition = mPiecePosition + static_cast<EkzInt64>(mCursor);
        const char* lEnd = static_cast<const char*>(std::memchr(lStart, '\n', lLeft));
        if (lEnd)
        {
            pLine = lStart;
            pLength = static_cast<size_t>(lEnd - lStart) + 1;
            mCursor += pLength;
            return true;
        }
        // The line runs on into the next pieces: it is collected whole.
        mLongLength = 0;
        Collect(lStart, lLeft);
        mCursor = mFill;
        while (Refill())
        {
            lEnd = static_cast<const char*>(std::memchr(mPiece, '\n', mFill));
            const size_t lTaken = lEnd ? static_cast<size_t>(lEnd - mPiece) + 1 : mFill;
            Collect(mPiece, lTaken);
            mCursor = lTaken;
            if (lEnd)
                break;
        }
        pLine = mLong;
        pLength = mLongLength;
        return true;
    }

private:
    bool Refill()
    {
        mPiecePosition += static_cast<EkzInt64>(mFill);
        mCursor = 0;
        mFill = mFile->Read(mPiece, kReadPiece);
        if (mFill > kReadPiece)
            mFill = 0;
        return mFill > 0;
    }
    void Collect(const char* pText, size_t pLength)
    {
        if (pLength > mLongCapacity - mLongLength)
        {
            size_t lCapacity = mLongCapacity ? mLongCapacity : kReadPiece;
            while (lCapacity - mLongLength < pLength)
                lCapacity *= 2;
            mLong = static_cast<char*>(EkzRealloc(mLong, lCapacity));
            mLongCapacity = lCapacity;
        }
        std::memcpy(mLong + mLongLength, pText, pLength);
        mLongLength += pLength;
    }

    EkzChainedFile* mFile;
    char* mPiece;
    EkzInt64 mPiecePosition;
    size_t mFill = 0;
    size_t mCursor = 0;
    char* mLong = nullptr;
    size_t mLongCapacity = 0;
    size_t mLongLength = 0;
};

// The three ways a scan goes on after a token.
enum EScan
{
    eScanGoOn,
    eScanDone,
    eScanFailed
};

// Fills the fields of a level: names open occurrences, values and block positions go to the
// occurrence open last (one of the last name when none is open yet).
class FieldSink
{
public:
    explicit FieldSink(EkzIOFieldList& pList) : mList(pList) {}

    EScan Token(char* pToken, size_t pLength, char pSeparator, bool pEmptyQuoted)
    {
        switch (pSeparator)
        {
        case ':':
            mLastName = pToken;
            Open();
            mArrayValue = -1;
            break;
        case ' ':
        case ',':
            if (pLength == 0 && !pEmptyQuoted)
                break;
        {
            pLength = EkzIOUnescapeText(pToken, pLength);
            EkzIOFieldInstance* lInstance = Current();
            lInstance->AddValue(pToken, static_cast<int>(pLength));
            mArrayValue = pToken[0] == '*' ? lInstance->GetValueCount() - 1 : -1;
            break;
        }
        case '@':
        {
            // The marker right after an array value is that array's block.
            const EkzInt64 lPosition = EkzIOTextToValue<long long>(pToken, pLength);
            EkzIOFieldInstance* lInstance = Current();
            lInstance->SetExtensionPosition(lPosition);
            if (mArrayValue >= 0)
                lInstance->SetASCIIValueBlock(mArrayValue, lPosition);
            mArrayValue = -1;
            break;
        }
        default:
            break;
        }
        return eScanGoOn;
    }

private:
    void Open()
    {
        EkzIOField* lField = mList.AddField(mLastName.Buffer());
        mInstance = lField ? lField->GetCurrent() : nullptr;
    }
    EkzIOFieldInstance* Current()
    {
        if (!mInstance)
            Open();
        return mInstance;
    }

    EkzIOFieldList& mList;
    EkzString mLastName;
    EkzIOFieldInstance* mInstance = nullptr;
    // The index of the value just added when it is an array, else -1.
    int mArrayValue = -1;
};

// Packs the values of a level that must be one occurrence of one field (an array block) at the
// front of the text, each NUL-terminated. Packed text never overtakes the scan: every value
// consumed at least its own length and a separator.
class ValueSink
{
public:
    explicit ValueSink(char* pOut) : mOut(pOut) {}

    EScan Token(char* pToken, size_t pLength, char pSeparator, bool pEmptyQuoted)
    {
        switch (pSeparator)
        {
        case ':':
            return Open() ? eScanGoOn : eScanFailed;
        case ' ':
        case ',':
            if (pLength == 0 && !pEmptyQuoted)
                return eScanGoOn;
            if (!mOpen && !Open())
                return eScanFailed;
            pLength = EkzIOUnescapeText(pToken, pLength);
            std::memmove(mOut, pToken, pLength);
            mOut[pLength] = '\0';
            mOut += pLength + 1;
            ++mCount;
            return eScanGoOn;
        case '@':
            return mOpen || Open() ? eScanGoOn : eScanFailed;
        default:
            return eScanGoOn;
        }
    }
    bool IsOneOccurrence() const { return mOccurrences == 1; }
    EkzInt64 GetCount() const { return mCount; }

private:
    // A second occurrence, of the same name or another, is already a failure.
    bool Open()
    {
        mOpen = true;
        return ++mOccurrences == 1;
    }

    char* mOut;
    int mOccurrences = 0;
    bool mOpen = false;
    EkzInt64 mCount = 0;
};

// Looks for the block of a level's first field.
class FirstBlockSink
{
public:
    explicit FirstBlockSink(const char* pName) : mName(pName ? pName : "") {}

    EScan Token(char* pToken, size_t pLength, char pSeparator, bool)
    {
        if (pSeparator == ':')
        {
            if (!mLastName.IsEmpty())
                return eScanFailed;
            mLastName = pToken;
        }
        else if (pSeparator == '@')
        {
            if (std::strcmp(mLastName.Buffer(), mName) != 0)
                return eScanFailed;
            mPosition = EkzIOTextToValue<long long>(pToken, pLength);
            mFound = true;
            return eScanDone;
        }
        return eScanGoOn;
    }
    EkzInt64 GetPosition() const { return mPosition; }
    bool IsFound() const { return mFound; }

private:
    const char* mName;
    EkzString mLastName;
    EkzInt64 mPosition = 0;
    bool mFound = false;
};
} // namespace

void EkzIOFieldList::AsciiReleaseText()
{
    EkzFree(mText);
    mText = nullptr;
    mTextCapacity = 0;
    mTextLength = 0;
    mTextCursor = 0;
    mPeekLimit = 0;
}

void EkzIOFieldList::AsciiAppend(const char* pText, size_t pLength)
{
    if (pLength >= mTextCapacity - mTextLength)
    {
        size_t lCapacity = mTextCapacity ? mTextCapacity : kInitialText;
        while (pLength >= lCapacity - mTextLength)
            lCapacity *= 2;
        mText = static_cast<char*>(EkzRealloc(mText, lCapacity));
        mTextCapacity = lCapacity;
    }
    std::memcpy(mText + mTextLength, pText, pLength);
    mTextLength += pLength;
    mText[mTextLength] = '\0';
}

bool EkzIOFieldList::AsciiStart()
{
    if (!mFile || !mFile->IsOpen())
        return Fail("No file");
    // A block position comes from the text itself: one outside the file names no block.
    const EkzInt64 lSize = mFile->GetSize();
    if (mStartPosition < 0 || (lSize >= 0 && mStartPosition > lSize))
        return Fail("Block position outside the file");
    mFile->Seek(mStartPosition);
    mLevelEnded = false;
    mTextLength = 0;
    mTextCursor = 0;
    mPeekLimit = 0;
    if (!mText)
    {
        mText = static_cast<char*>(EkzMalloc(kInitialText));
        mTextCapacity = kInitialText;
    }
    mText[0] = '\0';
    return true;
}

void EkzIOFieldList::FillBuffer()
{
    if (mLevelEnded || !mFile || !mFile->IsOpen())
        return;
    while (mTextCursor < mTextLength && IsSpace(static_cast<unsigned char>(mText[mTextCursor])))
        ++mTextCursor;
    if (mTextCursor < mTextLength)
        return;
    mTextLength = 0;
    mTextCursor = 0;
    mPeekLimit = 0;
    if (mText)
        mText[0] = '\0';

    const EkzInt64 lStart = mFile->Tell();
    LineReader lReader(mFile, lStart);
    EkzInt64 lConsumed = lStart;
    int lDepth = 0;
    const char* lLine = nullptr;
    size_t lLength = 0;
    EkzInt64 lPosition = 0;
    while (!mLevelEnded && lReader.Next(lLine, lLength, lPosition))
    {
        lConsumed = lPosition + static_cast<EkzInt64>(lLength);
        size_t lFirst = 0;
        while (lFirst < lLength && IsSpace(static_cast<unsigned char>(lLine[lFirst])))
            ++lFirst;
        if (lFirst == lLength || lLine[lFirst] == ';')
            continue;
        // One space stands for the leading whitespace, in front of what the line gives.
        bool lSpacePending = lFirst > 0;
        auto lAppend = [&](size_t pFrom, size_t pTo) {
            if (lSpacePending)
            {
                AsciiAppend(" ", 1);
                lSpacePending = false;
            }
            if (pTo > pFrom)
                AsciiAppend(lLine + pFrom, pTo - pFrom);
        };
        size_t lSegment = lFirst;
        size_t i = lFirst;
        while (i < lLength)
        {
            while (i < lLength && !gsBraces.mMarks[static_cast<unsigned char>(lLine[i])])
                ++i;
            if (i == lLength)
                break;
            const char lChar = lLine[i];
            if (lChar == '"')
            {
                // Braces between a pair of quotes are text; a last quote without its pair
                // quotes nothing.
                const void* lClose = std::memchr(lLine + i + 1, '"', lLength - i - 1);
                i = lClose ? static_cast<size_t>(static_cast<const char*>(lClose) - lLine) + 1 : i + 1;
                continue;
            }
            if (lChar == '{')
            {
                if (lDepth == 0)
                {
                    lAppend(lSegment, i);
                    char lMarker[32];
                    const int lMarkerLength = std::snprintf(lMarker, sizeof(lMarker), " %lld@",
                                                            static_cast<long long>(lPosition) +
                                                                static_cast<long long>(i) + 1);
                    AsciiAppend(lMarker, static_cast<size_t>(lMarkerLength));
                }
                ++lDepth;
                ++i;
                continue;
            }
            // A closing brace.
            if (lDepth == 0)
            {
                lAppend(lSegment, i);
                mLevelEnded = true;
                lConsumed = lPosition + static_cast<EkzInt64>(i) + 1;
                break;
            }
            --lDepth;
            ++i;
            if (lDepth == 0)
                lSegment = i;
        }
        if (!mLevelEnded && lDepth == 0)
            lAppend(lSegment, lLength);
    }
    // Nothing after the level's closing brace counts as read.
    mFile->Seek(lConsumed);
}

namespace
{
// Where the look for a field name's ':' from pIndex stops: at the ':' or at the first character
// that ends the look, or at the end of the text.
size_t PeekStop(const char* pText, size_t pLength, size_t pIndex)
{
    size_t i = pIndex + 1;
    for (; i < pLength; ++i)
    {
        const char lChar = pText[i];
        if (lChar == ':' || lChar == '\0' || lChar == '\n' || lChar == '\r' || lChar == '"' || lChar == ',' ||
            lChar == '@')
            break;
    }
    return i;
}
} // namespace

EkzInt64 EkzIOFieldList::PeakFieldName(const char* pText, size_t pLength, size_t pIndex)
{
    const size_t lStop = PeekStop(pText, pLength, pIndex);
    return lStop < pLength && pText[lStop] == ':' ? static_cast<EkzInt64>(lStop) : -1;
}

size_t EkzIOFieldList::ParseLine(char* pText, size_t pLength, size_t& pTokenStart, size_t& pTokenEnd,
                                 char& pSeparator, bool& pEmptyQuoted)
{
    pTokenStart = 0;
    pEmptyQuoted = false;
    bool lEndSet = false;
    bool lTextSeen = false;
    // A look for a ':' holds up to where it stopped, so a run of words is looked through once.
    const bool lInText = mText && pText >= mText && pText <= mText + mTextLength;
    const size_t lBase = lInText ? static_cast<size_t>(pText - mText) : 0;
    size_t i = 0;
    for (; i < pLength; ++i)
    {
        const unsigned char lChar = static_cast<unsigned char>(pText[i]);
        if (lChar == '\0')
            break;
        if (lChar == '@' || lChar == ':' || lChar == ',')
        {
            pSeparator = static_cast<char>(lChar);
            break;
        }
        if (lChar == '\n' || lChar == '\r')
        {
            pSeparator = ' ';
            break;
        }
        if (lChar == '"')
        {
            const void* lClose = std::memchr(pText + i + 1, '"', pLength - i - 1);
            const size_t lCloseAt = lClose ? static_cast<size_t>(static_cast<const char*>(lClose) - pText) : pLength;
            pTokenStart = i + 1;
            pTokenEnd = lCloseAt;
            lEndSet = true;
            pEmptyQuoted = lCloseAt == i + 1;
            lTextSeen = false;
            i = lCloseAt;
            if (!lClose)
                break;
            continue;
        }
        if (IsSpace(lChar))
        {
            if (lTextSeen)
            {
                EkzInt64 lColon = -1;
                if (lInText && lBase + i < mPeekLimit)
                    lColon = mPeekColon >= 0 ? mPeekColon - static_cast<EkzInt64>(lBase) : -1;
                else
                {
                    const size_t lStop = PeekStop(pText, pLength, i);
                    lColon = lStop < pLength && pText[lStop] == ':' ? static_cast<EkzInt64>(lStop) : -1;
                    if (lInText)
                    {
                        mPeekLimit = lBase + lStop;
                        mPeekColon = lColon >= 0 ? static_cast<EkzInt64>(lBase) + lColon : -1;
                    }
                }
                if (lColon >= 0)
                {
                    pSeparator = ':';
                    i = static_cast<size_t>(lColon);
                    break;
                }
            }
            pSeparator = ' ';
            break;
        }
        lTextSeen = true;
    }
    if (!lEndSet)
        pTokenEnd = i;
    return i;
}

template <typename Sink> bool EkzIOFieldList::AsciiScan(Sink& pSink)
{
    // One gathering takes the whole level: up to its closing brace or the end of the file.
    FillBuffer();
    for (;;)
    {
        while (mTextCursor < mTextLength && IsSpace(static_cast<unsigned char>(mText[mTextCursor])))
            ++mTextCursor;
        if (mTextCursor >= mTextLength)
            return true;
        char* lText = mText + mTextCursor;
        const size_t lLeft = mTextLength - mTextCursor;
        size_t lStart = 0;
        size_t lEnd = 0;
        // A token that ends without a separator of its own (at the end of the text) is a value.
        char lSeparator = ' ';
        bool lEmptyQuoted = false;
        const size_t lConsumed = ParseLine(lText, lLeft, lStart, lEnd, lSeparator, lEmptyQuoted);
        if (lConsumed == 0)
        {
            ++mTextCursor;
            continue;
        }
        lText[lEnd] = '\0';
        const EScan lScan = pSink.Token(lText + lStart, lEnd - lStart, lSeparator, lEmptyQuoted);
        mTextCursor += lConsumed + 1;
        if (mTextCursor > mTextLength)
            mTextCursor = mTextLength;
        if (lScan != eScanGoOn)
            return lScan == eScanDone;
    }
}

bool EkzIOFieldList::AsciiParse()
{
    DeleteChildFieldList();
    ClearFields();
    if (!AsciiStart())
        return false;
    FieldSink lSink(*this);
    AsciiScan(lSink);
    // The values keep copies of their own.
    AsciiReleaseText();
    return true;
}

bool EkzIOFieldList::AsciiParseValues(const char*& pValues, EkzInt64& pValueCount)
{
    pValues = nullptr;
    pValueCount = 0;
    mError.Clear();
    DeleteChildFieldList();
    ClearFields();
    if (mBinary || !AsciiStart())
        return false;
    // The values are packed from the front of the gathered text.
    FillBuffer();
    ValueSink lSink(mText);
    if (!AsciiScan(lSink) || !lSink.IsOneOccurrence())
        return false;
    pValues = mText;
    pValueCount = lSink.GetCount();
    return true;
}

bool EkzIOFieldList::AsciiSetPositionToFirstBlock(const char* pName)
{
    if (!AsciiStart())
        return false;
    FirstBlockSink lSink(pName);
    // Text running out before the block is found is a failure too.
    const bool lFound = AsciiScan(lSink) && lSink.IsFound();
    mTextLength = 0;
    mTextCursor = 0;
    mPeekLimit = 0;
    if (mText)
        mText[0] = '\0';
    if (!lFound)
        return Fail("No block at the first field");
    mStartPosition = lSink.GetPosition();
    return true;
}
