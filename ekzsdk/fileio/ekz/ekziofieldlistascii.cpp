// The ASCII half of the field list: gathering a level's text, its tokens, and the parse of a
// level into fields, of its first block, and of an array block into packed value texts.
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/internal/ekzioasciilines.h"
#include "ekzsdk/fileio/ekz/internal/ekzioasciitext.h"
#include "ekzsdk/fileio/ekz/ekziofieldlist.h"

#include <cstdio>
#include <cstring>

namespace
{
const size_t kInitialText = 10240;

inline bool IsSpace(unsigned char pChar)
{
    return EkzIOAsciiIsSpace(pChar);
}


// Bytes that can stand in a token that needs neither quotes nor escapes and is not ended by
// whitespace: the common value and name texts, which the scan takes without the tokenizer.
struct PlainTable
{
    PlainTable() : mPlain()
    {
        for (int i = 1; i < 256; ++i)
            mPlain[i] = !IsSpace(static_cast<unsigned char>(i)) && std::strchr("@:,\"&", i) == nullptr;
    }
    bool mPlain[256];
};
const PlainTable gsPlain;

// The first of the bytes pA, pB and pC in [pFrom, pTo), or pTo.
const char* FindFirstOf(const char* pFrom, const char* pTo, char pA, char pB, char pC)
{
    const char* lBest = pTo;
    for (const char lChar : {pA, pB, pC})
    {
        const void* lAt = std::memchr(pFrom, lChar, static_cast<size_t>(lBest - pFrom));
        if (lAt)
            lBest = static_cast<const char*>(lAt);
    }
    return lBest;
}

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

    EScan Token(char* pToken, size_t pLength, char pSeparator, bool pEmptyQuoted, bool pPlain)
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
            if (!pPlain)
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

    EScan Token(char* pToken, size_t pLength, char pSeparator, bool pEmptyQuoted, bool pPlain)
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
            if (!pPlain)
                pLength = EkzIOUnescapeText(pToken, pLength);
            // The packed text lies before the token, so a forward copy never overwrites what it
            // has still to copy; values are short, a call would cost more than the copy.
            for (size_t i = 0; i < pLength; ++i)
                mOut[i] = pToken[i];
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
    const char* GetEnd() const { return mOut; }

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

    EScan Token(char* pToken, size_t pLength, char pSeparator, bool, bool)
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
    mCutShort = false;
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
    EkzIOAsciiLineReader lReader(mFile, lStart);
    EkzInt64 lConsumed = lStart;
    int lDepth = 0;
    // Whether the last line read has a quote without its pair.
    bool lOpenQuote = false;
    const char* lLine = nullptr;
    size_t lLength = 0;
    EkzInt64 lPosition = 0;
    while (!mLevelEnded && lReader.Next(lLine, lLength, lPosition))
    {
        lConsumed = lPosition + static_cast<EkzInt64>(lLength);
        size_t lFirst = 0;
        while (lFirst < lLength && IsSpace(static_cast<unsigned char>(lLine[lFirst])))
            ++lFirst;
        lOpenQuote = false;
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
            i = static_cast<size_t>(FindFirstOf(lLine + i, lLine + lLength, '"', '{', '}') - lLine);
            if (i == lLength)
                break;
            const char lChar = lLine[i];
            if (lChar == '"')
            {
                // Braces between a pair of quotes are text; a last quote without its pair
                // quotes nothing.
                const void* lClose = std::memchr(lLine + i + 1, '"', lLength - i - 1);
                lOpenQuote = lOpenQuote || !lClose;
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
    // A file whose text stops inside a block or a quoted value was cut short.
    mCutShort = !mLevelEnded && (mBlockLevel || lDepth > 0 || lOpenQuote);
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
        if (gsPlain.mPlain[static_cast<unsigned char>(*lText)])
        {
            // A plain token ended by a separator of its own is what the tokenizer would find.
            char* lStop = lText + 1;
            while (gsPlain.mPlain[static_cast<unsigned char>(*lStop)])
                ++lStop;
            const char lChar = *lStop;
            if (lChar == ',' || lChar == ':' || lChar == '@' || lChar == '\n' || lChar == '\r')
            {
                const size_t lLength = static_cast<size_t>(lStop - lText);
                *lStop = '\0';
                const EScan lScan =
                    pSink.Token(lText, lLength, lChar == '\n' || lChar == '\r' ? ' ' : lChar, false, true);
                mTextCursor += lLength + 1;
                if (lScan != eScanGoOn)
                    return lScan == eScanDone;
                continue;
            }
        }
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
        const EScan lScan = pSink.Token(lText + lStart, lEnd - lStart, lSeparator, lEmptyQuoted, false);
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
    // A level that the file ends inside was cut short: what it lost cannot be told.
    if (mCutShort)
        return Fail("The text ends inside a block or a value");
    return true;
}

bool EkzIOFieldList::AsciiParseValues(const char*& pValues, const char*& pValuesEnd, EkzInt64& pValueCount)
{
    pValues = nullptr;
    pValuesEnd = nullptr;
    pValueCount = 0;
    mError.Clear();
    DeleteChildFieldList();
    ClearFields();
    if (mBinary || !AsciiStart())
        return false;
    // The values are packed from the front of the gathered text.
    FillBuffer();
    ValueSink lSink(mText);
    if (!AsciiScan(lSink) || !lSink.IsOneOccurrence() || !mLevelEnded)
        return false;
    pValues = mText;
    pValuesEnd = lSink.GetEnd();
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
    mBlockLevel = true;
    return true;
}
