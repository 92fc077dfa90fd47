/*
 * Classifies characters and converts text between wide characters, the C library's locale encoding
 * and UTF-8. The UTF-8 pair goes through toWide and toUtf8, built on the system calls on Windows
 * and on per-thread iconv converters elsewhere, while the locale pair uses the C library and so
 * depends on the current locale. Except for WCStoUTF8, a conversion that fails on bad input falls
 * back to a lossy one that puts "?" for what it can't convert and sets pOk to false. Bounded print
 * wrappers with a stricter notion of fitting close the file.
 */
#include "hx/Base/Utility/hxcharacters.h"

#include "hx/Base/Utility/hxwindows.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>

#ifdef HX_WINDOWS
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace hxString
{
namespace
{
// Code points the wide classes count as letter modifiers; sorted, ended by 0.
const std::uint32_t lmList[] = {
    0x2103, 0x2116, 0x2121, 0x2190, 0x2191, 0x2192, 0x2193, 0x21D2, 0x21D4, 0x2200,
    0x2202, 0x2203, 0x2207, 0x2208, 0x220B, 0x2211, 0x221A, 0x221D, 0x221E, 0x221F,
    0x2220, 0x2225, 0x2227, 0x2228, 0x2229, 0x222A, 0x222B, 0x222C, 0x222E, 0x2234,
    0x2235, 0x223D, 0x2252, 0x2260, 0x2261, 0x2266, 0x2267, 0x226A, 0x226B, 0x2282,
    0x2283, 0x2286, 0x2287, 0x22A5, 0x22BF, 0x2312, 0x2460, 0x2461, 0x2462, 0x2463,
    0x2464, 0x2465, 0x2466, 0x2467, 0x2468, 0x2469, 0x246A, 0x246B, 0x246C, 0x246D,
    0x246E, 0x246F, 0x2470, 0x2471, 0x2472, 0x2473, 0x2500, 0x2501, 0x2502, 0x2503,
    0x250C, 0x250F, 0x2510, 0x2513, 0x2514, 0x2517, 0x2518, 0x251B, 0x251C, 0x251D,
    0x2520, 0x2523, 0x2524, 0x2525, 0x2528, 0x252B, 0x252C, 0x252F, 0x2530, 0x2533,
    0x2534, 0x2537, 0x2538, 0x253B, 0x253C, 0x253F, 0x2542, 0x254B, 0x25A0, 0x25A1,
    0x25B2, 0x25B3, 0x25BC, 0x25BD, 0x25C6, 0x25C7, 0x25CB, 0x25CE, 0x25CF, 0x25EF,
    0x2605, 0x2606, 0x2640, 0x2642, 0x266A, 0x266D, 0x266F, 0x3005, 0x3012, 0x3013,
    0x309B, 0x309C, 0x309D, 0x309E, 0x30FC, 0x30FD, 0x30FE, 0x3231, 0x3232, 0x3239,
    0x32A4, 0x32A5, 0x32A6, 0x32A7, 0x32A8, 0x3303, 0x330D, 0x3314, 0x3318, 0x3322,
    0x3323, 0x3326, 0x3327, 0x332B, 0x3336, 0x333B, 0x3349, 0x334A, 0x334D, 0x3351,
    0x3357, 0x337B, 0x337C, 0x337D, 0x337E, 0x338E, 0x338F, 0x339C, 0x339D, 0x339E,
    0x33A1, 0x33C4, 0x33CD, 0xFF04, 0xFF0B, 0xFF1C, 0xFF1D, 0xFF1E, 0xFF3E, 0xFF40,
    0xFF5C, 0xFF5E, 0xFFE0, 0xFFE1, 0xFFE2, 0xFFE3, 0xFFE4, 0xFFE5,
    0,
};
// Leaves out the closing 0, which would break the ascending order that the binary search in
// inLmList relies on. New entries must go in at their sorted place.
const std::size_t kLmCount = sizeof(lmList) / sizeof(lmList[0]) - 1;

const char defaultChar = '?';

bool inLmList(wchar_t c)
{
    const std::uint32_t lUnit = static_cast<std::uint32_t>(c);
    return std::binary_search(lmList, lmList + kLmCount, lUnit);
}

#ifdef HX_WINDOWS
// The system converts there: its wide characters are UTF-16, which no iconv of its own covers.
// Answers false on any conversion error (including a destination too small).
bool toWide(const char* pIn, std::size_t pInBytes, wchar_t* pOut, std::size_t pOutUnits, std::size_t& pProduced)
{
    pProduced = 0;
    // Both system calls take int lengths, so larger sizes are refused here before the casts below
    // could cut them.
    if (pInBytes > INT_MAX || pOutUnits > INT_MAX)
        return false;
    // A size of 0, passed for a null destination, makes the system return the units needed and
    // write nothing. The flag makes malformed UTF-8 fail instead of being replaced silently, which
    // is what sends UTF8toWCS to its fallback.
    const int lUnits = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, pIn, static_cast<int>(pInBytes), pOut,
                                           pOut ? static_cast<int>(pOutUnits) : 0);
    pProduced = lUnits > 0 ? static_cast<std::size_t>(lUnits) : 0;
    return lUnits > 0;
}

bool toUtf8(const wchar_t* pIn, std::size_t pInUnits, char* pOut, std::size_t pOutBytes, std::size_t& pProduced)
{
    pProduced = 0;
    if (pInUnits > INT_MAX || pOutBytes > INT_MAX)
        return false;
    // The flag makes an unpaired surrogate fail the call, so WCStoUTF8 can report it through pOk.
    const int lBytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, pIn, static_cast<int>(pInUnits), pOut,
                                           pOut ? static_cast<int>(pOutBytes) : 0, nullptr, nullptr);
    pProduced = lBytes > 0 ? static_cast<std::size_t>(lBytes) : 0;
    return lBytes > 0;
}
#else
// One converter of each direction per thread, opened on first use and reset before each
// conversion: opening one per call costs more than the conversion of a short name.
struct Converters
{
    // The value -1 is what iconv_open returns on failure and also marks a slot not opened yet, so
    // a failed open is tried again at the next call.
    iconv_t mToWide = reinterpret_cast<iconv_t>(-1);
    iconv_t mToUtf8 = reinterpret_cast<iconv_t>(-1);
    ~Converters()
    {
        if (mToWide != reinterpret_cast<iconv_t>(-1))
            iconv_close(mToWide);
        if (mToUtf8 != reinterpret_cast<iconv_t>(-1))
            iconv_close(mToUtf8);
    }
};

iconv_t converter(bool pToWide)
{
    thread_local Converters tConverters;
    iconv_t& lSlot = pToWide ? tConverters.mToWide : tConverters.mToUtf8;
    if (lSlot == reinterpret_cast<iconv_t>(-1))
        lSlot = pToWide ? iconv_open(getWcharIDForIconv(), "UTF-8") : iconv_open("UTF-8", getWcharIDForIconv());
    else
        iconv(lSlot, nullptr, nullptr, nullptr, nullptr);
    return lSlot;
}

// Runs iconv over the input. Without a destination the output goes through a small scratch
// buffer, chunk by chunk, and only its size is counted. Answers false on any conversion error
// (including a destination too small).
bool runIconv(iconv_t pConverter, const char* pIn, std::size_t pInBytes, char* pOut, std::size_t pOutBytes,
              std::size_t& pProduced)
{
    char* lIn = const_cast<char*>(pIn);
    std::size_t lInLeft = pInBytes;
    pProduced = 0;
    if (pOut)
    {
        char* lOut = pOut;
        std::size_t lOutLeft = pOutBytes;
        const std::size_t lResult = iconv(pConverter, &lIn, &lInLeft, &lOut, &lOutLeft);
        pProduced = pOutBytes - lOutLeft;
        // Success needs the whole input consumed as well as no error from iconv.
        return lResult != static_cast<std::size_t>(-1) && lInLeft == 0;
    }
    char lScratch[4096];
    while (lInLeft > 0)
    {
        char* lOut = lScratch;
        std::size_t lOutLeft = sizeof(lScratch);
        const std::size_t lResult = iconv(pConverter, &lIn, &lInLeft, &lOut, &lOutLeft);
        pProduced += sizeof(lScratch) - lOutLeft;
        // E2BIG only says that the scratch buffer is full. The loop goes on with the rest of the
        // input, as iconv has advanced lIn and lInLeft. Other errors, such as an invalid or
        // cut-off sequence, end the count.
        if (lResult == static_cast<std::size_t>(-1) && errno != E2BIG)
            return false;
        // A full-buffer error with nothing written means no progress, and going on would loop
        // forever.
        if (lResult == static_cast<std::size_t>(-1) && lOutLeft == sizeof(lScratch))
            return false;
    }
    return true;
}

bool toWide(const char* pIn, std::size_t pInBytes, wchar_t* pOut, std::size_t pOutUnits, std::size_t& pProduced)
{
    pProduced = 0;
    iconv_t lConverter = converter(true);
    if (lConverter == reinterpret_cast<iconv_t>(-1))
        return false;
    std::size_t lBytes = 0;
    const bool lDone = runIconv(lConverter, pIn, pInBytes, reinterpret_cast<char*>(pOut),
                                pOut ? pOutUnits * sizeof(wchar_t) : 0, lBytes);
    // iconv counts bytes, callers count wide characters: 12 bytes are 3 units where wchar_t has 4
    // bytes.
    pProduced = lBytes / sizeof(wchar_t);
    return lDone;
}

bool toUtf8(const wchar_t* pIn, std::size_t pInUnits, char* pOut, std::size_t pOutBytes, std::size_t& pProduced)
{
    pProduced = 0;
    iconv_t lConverter = converter(false);
    if (lConverter == reinterpret_cast<iconv_t>(-1))
        return false;
    return runIconv(lConverter, reinterpret_cast<const char*>(pIn), pInUnits * sizeof(wchar_t), pOut, pOut ? pOutBytes : 0,
                    pProduced);
}
#endif

// Decodes the locale's multibyte text, one "?" for each byte that starts no character. Reads at
// most pSrcBytes bytes; writes at most pDstMax - 1 characters and then zeros up to index
// min(pLimit, pDstMax - 1), never past the destination.
std::uint32_t fillWithDefaultWChar(const char* pSrc, std::size_t pSrcBytes, wchar_t* pDst, std::uint32_t pDstMax,
                                   std::uint32_t pLimit)
{
    if (pLimit < 1)
        return 0;
    std::uint32_t lMax = pLimit;
    if (pDst)
    {
        if (pDstMax == 0)
            return 0;
        // One place is kept for the terminator. With pDstMax 8 and pLimit 20, at most 7 characters
        // are written.
        lMax = std::min(pLimit, pDstMax - 1);
    }
    const std::size_t lLongest = MB_CUR_MAX;
    std::mbstate_t lState{};
    std::size_t lPos = 0;
    std::uint32_t lCount = 0;
    while (lCount < lMax && lPos < pSrcBytes)
    {
        wchar_t lUnit = 0;
        std::size_t lStep = std::mbrtowc(&lUnit, pSrc + lPos, std::min(lLongest, pSrcBytes - lPos), &lState);
        // A decoded NUL ends the text and isn't counted.
        if (lStep == 0)
        {
            if (pDst)
                pDst[lCount] = 0;
            break;
        }
        // mbrtowc answers -1 for an invalid sequence and -2 for an incomplete one. The shift state
        // can't be relied on after that, so it is reset and decoding resumes one byte on. In a
        // UTF-8 locale the bytes 'a', 0xFF, 'b' give "a?b" and a count of 3.
        if (lStep == static_cast<std::size_t>(-1) || lStep == static_cast<std::size_t>(-2))
        {
            lUnit = static_cast<wchar_t>(defaultChar);
            lStep = 1;
            lState = std::mbstate_t{};
        }
        if (pDst)
            pDst[lCount] = lUnit;
        ++lCount;
        lPos += lStep;
    }
    if (pDst)
    {
        // Clears the tail as well as terminating: 3 characters with pDstMax 8 and pLimit 20 leave
        // zeros at indexes 3 to 7.
        const std::uint32_t lEnd = std::min(pLimit, pDstMax - 1);
        for (std::uint32_t i = lCount; i <= lEnd; ++i)
            pDst[i] = 0;
    }
    return lCount;
}

#ifdef HX_WINDOWS
// The fallback of a UTF-8 text the system refused: each sequence the system takes on its own
// becomes its units, any other byte the default character. (The C library's locale, which the
// other fallbacks read, takes every byte as a character here.)
std::uint32_t fillUtf8WithDefaultWChar(const char* pSrc, std::size_t pSrcBytes, wchar_t* pDst, std::uint32_t pDstMax,
                                       std::uint32_t pLimit)
{
    if (pLimit < 1)
        return 0;
    std::uint32_t lMax = pLimit;
    if (pDst)
    {
        if (pDstMax == 0)
            return 0;
        lMax = std::min(pLimit, pDstMax - 1);
    }
    std::size_t lPos = 0;
    std::uint32_t lCount = 0;
    while (lCount < lMax && lPos < pSrcBytes && pSrc[lPos] != 0)
    {
        const unsigned char lLead = static_cast<unsigned char>(pSrc[lPos]);
        // Takes the sequence length from the lead byte alone. A stray continuation byte (0x80 to
        // 0xBF) gets 2 here, is refused by the system call and becomes one default character.
        const std::size_t lLength = lLead < 0x80 ? 1 : (lLead >= 0xF0 ? 4 : (lLead >= 0xE0 ? 3 : 2));
        wchar_t lUnits[2] = {static_cast<wchar_t>(defaultChar), 0};
        // The length is checked against the bytes left first, so a sequence cut off by the end of
        // the text is never read past it.
        int lGot = lLength <= pSrcBytes - lPos
                       ? MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, pSrc + lPos, static_cast<int>(lLength), lUnits, 2)
                       : 0;
        std::size_t lStep = lLength;
        if (lGot <= 0)
        {
            lUnits[0] = static_cast<wchar_t>(defaultChar);
            lGot = 1;
            lStep = 1;
        }
        // A 4-byte sequence yields a surrogate pair, which must not be split. With lMax 3 and 2
        // units written, the pair would reach 4, so the text ends before it.
        if (lCount + static_cast<std::uint32_t>(lGot) > lMax)
            break;
        for (int i = 0; i < lGot; ++i)
        {
            if (pDst)
                pDst[lCount] = lUnits[i];
            ++lCount;
        }
        lPos += lStep;
    }
    if (pDst)
    {
        const std::uint32_t lEnd = std::min(pLimit, pDstMax - 1);
        for (std::uint32_t i = lCount; i <= lEnd; ++i)
            pDst[i] = 0;
    }
    return lCount;
}
#endif

void setOk(bool* pOk, bool pValue)
{
    if (pOk)
        *pOk = pValue;
}
} // namespace

// The cast matters where char is signed: bytes from 0x80 up would be negative there.
bool isAscii(char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; }
bool isAscii(wchar_t c) { return static_cast<std::uint32_t>(c) < 128; }
// Null and empty text both count as ASCII.
bool isAscii(const char* pText)
{
    if (!pText)
        return true;
    for (; *pText; ++pText)
        if (!isAscii(*pText))
            return false;
    return true;
}

// The C functions accept only unsigned char values or EOF, so a negative char has to be cast
// first. The results follow the current locale.
#define HX_NARROW_CLASS(pName, pCall) \
    bool pName(char c) { return pCall(static_cast<unsigned char>(c)) != 0; }
#define HX_WIDE_CLASS(pName, pCall) \
    bool pName(wchar_t c) { return pCall(static_cast<wint_t>(c)) != 0; }
HX_NARROW_CLASS(isUpper, std::isupper)
HX_WIDE_CLASS(isUpper, std::iswupper)
HX_NARROW_CLASS(isLower, std::islower)
HX_WIDE_CLASS(isLower, std::iswlower)
HX_NARROW_CLASS(isXDigit, std::isxdigit)
HX_WIDE_CLASS(isXDigit, std::iswxdigit)
HX_NARROW_CLASS(isSpace, std::isspace)
HX_WIDE_CLASS(isSpace, std::iswspace)
HX_NARROW_CLASS(isCntrl, std::iscntrl)
HX_WIDE_CLASS(isCntrl, std::iswcntrl)
HX_WIDE_CLASS(isDigit, std::iswdigit)
#undef HX_NARROW_CLASS
#undef HX_WIDE_CLASS

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
// Table characters count as alphanumeric whatever the locale says. U+2190, for instance, is in the
// table, so isAlnum and isLetterModifier are true for it and the wide isPunct is false.
bool isAlnum(wchar_t c) { return std::iswalnum(static_cast<wint_t>(c)) != 0 || inLmList(c); }
bool isAlpha(char c) { return isAlnum(c) && !isDigit(c); }
bool isAlpha(wchar_t c) { return isAlnum(c) && std::iswdigit(static_cast<wint_t>(c)) == 0; }
bool isPunct(char c) { return std::ispunct(static_cast<unsigned char>(c)) != 0; }
bool isPunct(wchar_t c) { return std::iswpunct(static_cast<wint_t>(c)) != 0 && !inLmList(c); }
bool isPrint(char c) { return std::isprint(static_cast<unsigned char>(c)) != 0; }
bool isPrint(wchar_t c) { return std::iswprint(static_cast<wint_t>(c)) != 0 || inLmList(c); }
bool isGraph(char c) { return std::isgraph(static_cast<unsigned char>(c)) != 0; }
bool isGraph(wchar_t c) { return std::iswgraph(static_cast<wint_t>(c)) != 0 || inLmList(c); }
bool isNewLine(char c) { return c == '\n' || c == '\r'; }
bool isNewLine(wchar_t c) { return c == L'\n' || c == L'\r'; }
bool isTab(char c) { return c == '\t'; }
bool isTab(wchar_t c) { return c == L'\t'; }
bool isLetterModifier(char) { return false; }
bool isLetterModifier(wchar_t c) { return inLmList(c); }
char toUpper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
wchar_t toUpper(wchar_t c) { return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c))); }
char toLower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
wchar_t toLower(wchar_t c) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))); }

char getDefaultMBChar() { return defaultChar; }
wchar_t getDefaultWChar() { return static_cast<wchar_t>(defaultChar); }

const char* getWcharIDForIconv()
{
    static const char* const sName = []
    {
        // The byte at the lowest address of the number 1 is 1 on a little-endian machine and 0 on
        // a big-endian one. The static makes this run once.
        const std::uint32_t lProbe = 1;
        unsigned char lFirst = 0;
        std::memcpy(&lFirst, &lProbe, 1);
        return lFirst == 1 ? "UCS-4LE" : "UCS-4BE";
    }();
    return sName;
}

std::uint32_t detectUTF8BOM(const char* pText, std::uint32_t pLen)
{
    // With kAll the length is unknown, yet a short text is not overrun: the comparisons below stop
    // at the first byte that differs, which includes the terminating NUL.
    if (!pText || (pLen != kAll && pLen <= 2))
        return 0;
    const unsigned char* lBytes = reinterpret_cast<const unsigned char*>(pText);
    return (lBytes[0] == 0xEF && lBytes[1] == 0xBB && lBytes[2] == 0xBF) ? 3 : 0;
}

// Plain mbstowcs: with a null pDst it returns the characters needed without the terminator, and
// for invalid text it returns -1 converted to size_t.
std::size_t getMultiByteStringSize(wchar_t* pDst, const char* pSrc, std::size_t pCount)
{
    return std::mbstowcs(pDst, pSrc, pCount);
}

std::uint32_t MBStoWCS(const char* pSrc, std::uint32_t pSrcLen, wchar_t* pDst, std::uint32_t pDstMax, bool* pOk)
{
    setOk(pOk, true);
    if (!pSrc)
        return 0;
    // Looking one byte past pSrcLen is enough to tell that the text is longer than stated. The
    // length is a limit to be met, not a cut: "hello" with pSrcLen 3 returns 0.
    const std::size_t lLen =
        pSrcLen == kAll ? std::strlen(pSrc) : strnlen(pSrc, static_cast<std::size_t>(pSrcLen) + 1);
    if (pSrcLen != kAll && pSrcLen < lLen)
        return 0;
    std::size_t lCount = std::mbstowcs(nullptr, pSrc, 0);
    const bool lInvalid = lCount == static_cast<std::size_t>(-1);
    if (lInvalid)
    {
        // The dry run counts what the fallback would write, one "?" per bad byte. Its byte count
        // includes the NUL, so the decoder meets the end of the text.
        lCount = fillWithDefaultWChar(pSrc, lLen + 1, nullptr, 0, pSrcLen);
        setOk(pOk, false);
    }
    if (lCount > static_cast<std::size_t>(INT32_MAX))
    {
        setOk(pOk, false);
        return 0;
    }
    if (!pDst)
        return static_cast<std::uint32_t>(lCount);
    // lCount leaves out the terminator, so it must be strictly below pDstMax. "abc" needs room for
    // 4 and returns 3; with room for 3, nothing is written and 0 is returned.
    if (lCount >= pDstMax)
        return 0;
    if (lInvalid || std::mbstowcs(pDst, pSrc, pDstMax) == static_cast<std::size_t>(-1))
    {
        fillWithDefaultWChar(pSrc, lLen + 1, pDst, pDstMax, pSrcLen);
        setOk(pOk, false);
    }
    return static_cast<std::uint32_t>(lCount);
}

std::uint32_t WCStoMBS(const wchar_t* pSrc, std::uint32_t pSrcLen, char* pDst, std::uint32_t pDstMax, bool* pOk)
{
    setOk(pOk, true);
    if (!pSrc)
        return 0;
    const std::size_t lLen =
        pSrcLen == kAll ? std::wcslen(pSrc) : wcsnlen(pSrc, static_cast<std::size_t>(pSrcLen) + 1);
    if (pSrcLen != kAll && pSrcLen < lLen)
        return 0;
    std::size_t lCount = std::wcstombs(nullptr, pSrc, 0);
    if (lCount == static_cast<std::size_t>(-1))
    {
        // The fallback below writes exactly one byte per wide unit, so the unit count is also the
        // byte count, and the size checks hold for both paths.
        lCount = lLen;
        setOk(pOk, false);
    }
    if (lCount > static_cast<std::size_t>(INT32_MAX))
    {
        setOk(pOk, false);
        return 0;
    }
    if (!pDst)
        return static_cast<std::uint32_t>(lCount);
    if (lCount >= pDstMax)
        return 0;
    if (std::wcstombs(pDst, pSrc, pDstMax) == static_cast<std::size_t>(-1))
    {
        // One byte per unit: the unit itself where it is one byte of the locale, else "?".
        char lBytes[MB_LEN_MAX];
        for (std::size_t i = 0; i < lLen; ++i)
        {
            // A fresh state per unit keeps one that can't be converted from affecting the next.
            std::mbstate_t lState{};
            const std::size_t lSize = std::wcrtomb(lBytes, pSrc[i], &lState);
            pDst[i] = lSize == 1 ? lBytes[0] : defaultChar;
        }
        pDst[lLen] = 0;
        setOk(pOk, false);
    }
    return static_cast<std::uint32_t>(lCount);
}

std::uint32_t UTF8toWCS(const char* pSrc, std::uint32_t pSrcLen, wchar_t* pDst, std::uint32_t pDstMax,
                        bool pKeepBOM, bool* pOk)
{
    // Starts at false, unlike in the locale conversions, and turns true only for empty input or a
    // clean conversion.
    setOk(pOk, false);
    if (!pSrc)
        return 0;
    if (pSrcLen == 0 || (pSrcLen == kAll && *pSrc == 0))
    {
        setOk(pOk, true);
        return 0;
    }
    // The mark is skipped by moving the start, so an explicit length must shrink by the same 3
    // bytes.
    if (!pKeepBOM && detectUTF8BOM(pSrc, pSrcLen) == 3)
    {
        pSrc += 3;
        if (pSrcLen != kAll)
            pSrcLen -= 3;
    }
    // With kAll the terminator is converted and counted too: "abc" returns 4. With an explicit
    // length of 3 it returns 3, and no terminator is added.
    const std::size_t lBytes = pSrcLen == kAll ? std::strlen(pSrc) + 1 : pSrcLen;
    std::size_t lProduced = 0;
    if (toWide(pSrc, lBytes, pDst, pDstMax, lProduced))
    {
        setOk(pOk, true);
        return static_cast<std::uint32_t>(lProduced);
    }
#ifdef HX_WINDOWS
    // A destination that is too small arrives here as well as invalid input. The text is then cut
    // to pDstMax - 1 characters and terminated, and pOk stays false. Unlike the kAll success path,
    // this count leaves out the terminator.
    return fillUtf8WithDefaultWChar(pSrc, lBytes, pDst, pDstMax, pDstMax != 0 ? pDstMax - 1 : pSrcLen);
#else
    return fillWithDefaultWChar(pSrc, lBytes, pDst, pDstMax, pDstMax != 0 ? pDstMax - 1 : pSrcLen);
#endif
}

std::uint32_t WCStoUTF8(const wchar_t* pSrc, std::uint32_t pSrcLen, char* pDst, std::uint32_t pDstMax, bool* pOk)
{
    setOk(pOk, false);
    if (!pSrc)
        return 0;
    if (pSrcLen == 0 || (pSrcLen == kAll && *pSrc == 0))
    {
        setOk(pOk, true);
        return 0;
    }
    const std::size_t lUnits = pSrcLen == kAll ? std::wcslen(pSrc) + 1 : pSrcLen;
    std::size_t lProduced = 0;
    // There is no replacement pass in this direction: an unconvertible unit or a short buffer
    // gives 0 with pOk false, and pDst may already hold part of the output.
    if (!toUtf8(pSrc, lUnits, pDst, pDstMax, lProduced))
        return 0;
    setOk(pOk, lProduced != 0);
    return static_cast<std::uint32_t>(lProduced);
}
} // namespace hxString

namespace
{
int fitted(int pResult, std::size_t pSize)
{
    // Stricter than the C library by one character. With size 8 a result of 6 is returned as 6,
    // but 7 becomes -1 although the text and its NUL fill the buffer exactly.
    return pResult >= 0 && static_cast<std::size_t>(pResult) + 1 < pSize ? pResult : -1;
}
} // namespace

extern "C"
{
    int Tvx_vsnprintf(char* pBuf, std::size_t pSize, const char* pFormat, va_list pArgs)
    {
        return fitted(std::vsnprintf(pBuf, pSize, pFormat, pArgs), pSize);
    }

    int Tvx_snprintf(char* pBuf, std::size_t pSize, const char* pFormat, ...)
    {
        va_list lArgs;
        va_start(lArgs, pFormat);
        const int lResult = Tvx_vsnprintf(pBuf, pSize, pFormat, lArgs);
        va_end(lArgs);
        return lResult;
    }

    int Tvx_vswprintf(wchar_t* pBuf, std::size_t pSize, const wchar_t* pFormat, va_list pArgs)
    {
        return fitted(std::vswprintf(pBuf, pSize, pFormat, pArgs), pSize);
    }

    int Tvx_swprintf(wchar_t* pBuf, std::size_t pSize, const wchar_t* pFormat, ...)
    {
        va_list lArgs;
        va_start(lArgs, pFormat);
        const int lResult = Tvx_vswprintf(pBuf, pSize, pFormat, lArgs);
        va_end(lArgs);
        return lResult;
    }

    wchar_t* Tvx_convert_string_format(const wchar_t* pFormat)
    {
        if (!pFormat)
            return nullptr;
        // The size includes the terminator. If malloc fails, the caller gets null, the same answer
        // as for a null format.
        const std::size_t lBytes = (std::wcslen(pFormat) + 1) * sizeof(wchar_t);
        wchar_t* lCopy = static_cast<wchar_t*>(std::malloc(lBytes));
        if (lCopy)
            std::memcpy(lCopy, pFormat, lBytes);
        return lCopy;
    }
}
