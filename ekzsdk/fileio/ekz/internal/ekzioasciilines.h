#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZIOASCIILINES_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZIOASCIILINES_H

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"

#include <charconv>
#include <cstring>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Whitespace as the C library's isspace sees it in the "C" locale.
inline bool EkzIOAsciiIsSpace(unsigned char pChar)
{
    return pChar == ' ' || (pChar >= '\t' && pChar <= '\r');
}

// Reads a stream from a position in large pieces and hands out whole lines, each with its line
// end (the last one may have none), however long they are.
class EkzIOAsciiLineReader
{
public:
    static constexpr size_t kPiece = 65536;

    EkzIOAsciiLineReader(EkzChainedFile* pFile, EkzInt64 pPosition)
        : mFile(pFile), mPiece(nullptr), mPiecePosition(pPosition)
    {
        // A memory file with no layer above it is read in place: the whole block is one piece.
        void* lBlock = nullptr;
        size_t lSize = 0;
        if (!pFile->GetNext())
            pFile->GetMemoryFileInfo(&lBlock, lSize);
        if (lBlock && pPosition >= 0 && static_cast<EkzUInt64>(pPosition) <= lSize)
        {
            mPiece = static_cast<char*>(lBlock) + pPosition;
            mFill = lSize - static_cast<size_t>(pPosition);
            mInPlace = true;
        }
        else
            mPiece = static_cast<char*>(EkzMalloc(mPieceSize));
    }
    ~EkzIOAsciiLineReader()
    {
        if (!mInPlace)
            EkzFree(mPiece);
        EkzFree(mLong);
    }
    EkzIOAsciiLineReader(const EkzIOAsciiLineReader&) = delete;
    EkzIOAsciiLineReader& operator=(const EkzIOAsciiLineReader&) = delete;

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
        if (mInPlace)
            return false;
        mPiecePosition += static_cast<EkzInt64>(mFill);
        mCursor = 0;
        // Most blocks are a few lines: the pieces start small and grow with what is read.
        if (mFill == mPieceSize && mPieceSize < kPiece)
        {
            mPieceSize *= 2;
            EkzFree(mPiece);
            // Out of memory the reader holds no block, rather than the one just freed.
            mPiece = nullptr;
            mPiece = static_cast<char*>(EkzMalloc(mPieceSize));
        }
        mFill = mFile->Read(mPiece, mPieceSize);
        if (mFill > mPieceSize)
            mFill = 0;
        return mFill > 0;
    }
    void Collect(const char* pText, size_t pLength)
    {
        if (pLength > mLongCapacity - mLongLength)
        {
            size_t lCapacity = mLongCapacity ? mLongCapacity : kPiece;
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
    size_t mPieceSize = 1024;
    bool mInPlace = false;
    char* mLong = nullptr;
    size_t mLongCapacity = 0;
    size_t mLongLength = 0;
};


// The plain form of an array block, as the writer writes it: lines of numbers separated by
// commas, one name, no quotes, escapes, braces or block markers, closed by a brace. The scan
// reads the same tokens that the level parser would find in such a block, without gathering
// its text. It answers -1 when the block holds anything outside the plain form (the caller then
// parses the block in full), -2 when it holds more than one occurrence (no array), else the
// number of values, each handed to pSink.Value(begin, end) in order, or, for a line of plain
// values and commas only, all together to pSink.DataLine(begin, end).
// The set bits of a 16-bit mask, without relying on a population-count instruction.
inline unsigned EkzIOCountBits16(unsigned pBits)
{
    pBits = pBits - ((pBits >> 1) & 0x5555u);
    pBits = (pBits & 0x3333u) + ((pBits >> 2) & 0x3333u);
    pBits = (pBits + (pBits >> 4)) & 0x0F0Fu;
    return (pBits + (pBits >> 8)) & 0x1Fu;
}

// The tokens of a data line: a text of plain bytes and commas only (the writer's array lines).
// -1 when the text holds any other byte.
inline EkzInt64 EkzIOCountDataLine(const char* pBegin, const char* pEnd)
{
    unsigned lSpecial = 0;
    EkzInt64 lTokens = 0;
    // A token starts at a byte other than ',' that follows a ',' or the line's start.
    unsigned lCommaBefore = 1;
    const char* p = pBegin;
#if defined(__SSE2__)
    const __m128i lComma = _mm_set1_epi8(',');
    const __m128i lSpace = _mm_set1_epi8(' ');
    const __m128i lMarks[] = {_mm_set1_epi8(':'), _mm_set1_epi8('@'), _mm_set1_epi8('"'), _mm_set1_epi8('&'),
                              _mm_set1_epi8('{'), _mm_set1_epi8('}')};
    for (; pEnd - p >= 16; p += 16)
    {
        const __m128i lBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Bytes up to the space: whitespace, control bytes and NUL.
        __m128i lBad = _mm_cmpeq_epi8(_mm_min_epu8(lBytes, lSpace), lBytes);
        for (const __m128i& lMark : lMarks)
            lBad = _mm_or_si128(lBad, _mm_cmpeq_epi8(lBytes, lMark));
        lSpecial |= static_cast<unsigned>(_mm_movemask_epi8(lBad));
        const unsigned lCommas = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(lBytes, lComma)));
        const unsigned lStarts = ~lCommas & ((lCommas << 1) | lCommaBefore) & 0xFFFFu;
        lTokens += EkzIOCountBits16(lStarts);
        lCommaBefore = (lCommas >> 15) & 1u;
    }
#endif
    for (; p < pEnd; ++p)
    {
        const unsigned char lChar = static_cast<unsigned char>(*p);
        lSpecial |= static_cast<unsigned>(lChar <= ' ') | (lChar == ':') | (lChar == '@') | (lChar == '"') |
                    (lChar == '&') | (lChar == '{') | (lChar == '}');
        const unsigned lIsComma = lChar == ',';
        lTokens += (lIsComma ^ 1u) & lCommaBefore;
        lCommaBefore = lIsComma;
    }
    return lSpecial ? -1 : lTokens;
}

template <typename Sink> EkzInt64 EkzIOScanPlainValues(EkzChainedFile* pFile, EkzInt64 pStart, Sink& pSink)
{
    // Bytes of a token that needs no tokenizer: not whitespace, not a separator, quote, escape
    // or brace.
    struct Plain
    {
        Plain() : mPlain()
        {
            for (int i = 1; i < 256; ++i)
                mPlain[i] = !EkzIOAsciiIsSpace(static_cast<unsigned char>(i)) &&
                            std::strchr("@:,\"&{}", i) == nullptr;
        }
        bool mPlain[256];
    };
    static const Plain sPlain;

    pFile->Seek(pStart);
    EkzIOAsciiLineReader lReader(pFile, pStart);
    const char* lLine = nullptr;
    size_t lLength = 0;
    EkzInt64 lPosition = 0;
    EkzInt64 lCount = 0;
    int lOccurrences = 0;
    bool lEnded = false;
    while (!lEnded && lReader.Next(lLine, lLength, lPosition))
    {
        size_t p = 0;
        while (p < lLength && EkzIOAsciiIsSpace(static_cast<unsigned char>(lLine[p])))
            ++p;
        if (p == lLength || lLine[p] == ';')
            continue;
        // The level's closing brace ends the text; a quote or an opening brace before it is
        // not the plain form (the token walk below refuses them).
        size_t lEnd = lLength;
        const void* lClose = std::memchr(lLine + p, '}', lLength - p);
        if (lClose)
        {
            lEnd = static_cast<size_t>(static_cast<const char*>(lClose) - lLine);
            lEnded = true;
        }
        // A data line (numbers and commas only) is counted and handed over in one sweep.
        size_t lDataEnd = lEnd;
        while (lDataEnd > p && (lLine[lDataEnd - 1] == '\n' || lLine[lDataEnd - 1] == '\r'))
            --lDataEnd;
        const EkzInt64 lData = EkzIOCountDataLine(lLine + p, lLine + lDataEnd);
        if (lData >= 0)
        {
            pSink.DataLine(lLine + p, lLine + lDataEnd);
            if (lData > 0 && lOccurrences == 0)
                lOccurrences = 1;
            lCount += lData;
            continue;
        }
        while (p < lEnd)
        {
            const unsigned char lChar = static_cast<unsigned char>(lLine[p]);
            if (!sPlain.mPlain[lChar])
            {
                // Separators and whitespace between tokens are stepped over, as the parser does.
                if (lChar == ',' || lChar == ':' || lChar == '@' || EkzIOAsciiIsSpace(lChar))
                {
                    ++p;
                    continue;
                }
                return -1;
            }
            size_t q = p + 1;
            while (q < lEnd && sPlain.mPlain[static_cast<unsigned char>(lLine[q])])
                ++q;
            const unsigned char lStop = q < lEnd ? static_cast<unsigned char>(lLine[q]) : '\n';
            if (lStop == ':')
            {
                if (++lOccurrences > 1)
                    return -2;
            }
            else if (lStop == ',' || lStop == '\n' || lStop == '\r' || lStop == ' ' || lStop == '\t')
            {
                if (lStop == ' ' || lStop == '\t')
                {
                    // Whitespace before a later ':' on the line would make a name of the text.
                    for (size_t r = q + 1; r < lEnd; ++r)
                    {
                        const char lNext = lLine[r];
                        if (lNext == ':')
                            return -1;
                        if (lNext == '\n' || lNext == '\r' || lNext == ',' || lNext == '@' || lNext == '\0')
                            break;
                    }
                }
                if (lOccurrences == 0)
                    lOccurrences = 1;
                pSink.Value(lLine + p, lLine + q);
                ++lCount;
            }
            else
                return -1;
            p = q + 1;
        }
    }
    return lOccurrences == 1 ? lCount : -2;
}

#endif
