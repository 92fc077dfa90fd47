/*
 * Turns numbers into the text of the ASCII form and back, and undoes the character escapes of its
 * strings. Writing goes through one to_chars helper, which gives reals their shortest exact text.
 * Reading tries from_chars first and falls back to the C library, then fits the result to the
 * target type: wider integers are clamped, the two char types keep the low byte. Nothing here
 * holds state between calls or reports a failed read, so text without a number reads as zero.
 */
#include "ekzsdk/fileio/ekz/internal/ekzioasciitext.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace
{
// from_chars reads the common forms exactly and fast; what it refuses (leading whitespace, a
// plus sign, a number out of range, no number) is left to the C library, which decides.
bool FastSigned(const char* pText, size_t pLength, long long& pValue)
{
    // Only the error code is tested, not where parsing stopped: "12abc" gives 12.
    const std::from_chars_result lResult = std::from_chars(pText, pText + pLength, pValue);
    return lResult.ec == std::errc();
}

// The fallback takes no length, so the text must be followed by a terminator or another character
// that ends a number.
long long ReadSigned(const char* pText, size_t pLength)
{
    long long lValue = 0;
    if (FastSigned(pText, pLength, lValue))
        return lValue;
    // strtoll gives the limit of the text's own sign for a number beyond 64 bits.
    return std::strtoll(pText, nullptr, 10);
}

unsigned long long ReadUnsigned(const char* pText, size_t pLength)
{
    unsigned long long lValue = 0;
    const std::from_chars_result lResult = std::from_chars(pText, pText + pLength, lValue);
    if (lResult.ec == std::errc())
        return lValue;
    // A minus sign wraps, as strtoull reads it.
    return std::strtoull(pText, nullptr, 10);
}

// The range is tested on the 64-bit value, before the cast could drop high bits: 40000 read as a
// short gives 32767.
template <typename T> T ClampSigned(long long pValue, long long pLow, long long pHigh)
{
    if (pValue < pLow)
        return static_cast<T>(pLow);
    if (pValue > pHigh)
        return static_cast<T>(pHigh);
    return static_cast<T>(pValue);
}

// A hexadecimal number is read by the C library only.
bool IsHexMark(const char* pAt, const char* pEnd)
{
    return pAt < pEnd && (*pAt == 'x' || *pAt == 'X');
}

template <typename T> T ReadReal(const char* pText, size_t pLength, T (*pLibrary)(const char*, char**))
{
    T lValue = 0;
    const std::from_chars_result lResult = std::from_chars(pText, pText + pLength, lValue);
    // from_chars reads "0x1p3" as 0 and stops at the x; the mark sends such text to the library,
    // which reads 8.
    if (lResult.ec == std::errc() && !IsHexMark(lResult.ptr, pText + pLength))
        return lValue;
    return pLibrary(pText, nullptr);
}

template <typename T> int FormatWith(T pValue, char* pOut)
{
    // No terminator is written: callers use the returned length, which is 0 when the text does not
    // fit.
    const std::to_chars_result lResult = std::to_chars(pOut, pOut + kEkzIOMaxNumberText - 1, pValue);
    return lResult.ec == std::errc() ? static_cast<int>(lResult.ptr - pOut) : 0;
}
} // namespace

int EkzIOFormatNumber(double pValue, char* pOut)
{
    return FormatWith(pValue, pOut);
}

int EkzIOFormatNumber(float pValue, char* pOut)
{
    return FormatWith(pValue, pOut);
}

int EkzIOFormatNumber(long long pValue, char* pOut)
{
    return FormatWith(pValue, pOut);
}

int EkzIOFormatNumber(unsigned long long pValue, char* pOut)
{
    return FormatWith(pValue, pOut);
}

template <> int EkzIOTextToValue<int>(const char* pText, size_t pLength)
{
    return ClampSigned<int>(ReadSigned(pText, pLength), INT_MIN, INT_MAX);
}

template <> short EkzIOTextToValue<short>(const char* pText, size_t pLength)
{
    return ClampSigned<short>(ReadSigned(pText, pLength), SHRT_MIN, SHRT_MAX);
}

template <> long long EkzIOTextToValue<long long>(const char* pText, size_t pLength)
{
    return ReadSigned(pText, pLength);
}

template <> signed char EkzIOTextToValue<signed char>(const char* pText, size_t pLength)
{
    // The low byte is kept instead of clamping, so 200 and -56 give the same value, and 300 gives
    // 44.
    return static_cast<signed char>(static_cast<unsigned char>(ReadSigned(pText, pLength) & 0xFF));
}

template <> unsigned char EkzIOTextToValue<unsigned char>(const char* pText, size_t pLength)
{
    return static_cast<unsigned char>(ReadSigned(pText, pLength) & 0xFF);
}

template <> unsigned int EkzIOTextToValue<unsigned int>(const char* pText, size_t pLength)
{
    const unsigned long long lValue = ReadUnsigned(pText, pLength);
    // A larger value gives the limit, and so does "-1", which arrives here wrapped to the top of
    // the 64-bit range.
    return lValue > UINT_MAX ? UINT_MAX : static_cast<unsigned int>(lValue);
}

template <> unsigned short EkzIOTextToValue<unsigned short>(const char* pText, size_t pLength)
{
    const unsigned long long lValue = ReadUnsigned(pText, pLength);
    return lValue > USHRT_MAX ? static_cast<unsigned short>(USHRT_MAX) : static_cast<unsigned short>(lValue);
}

template <> unsigned long long EkzIOTextToValue<unsigned long long>(const char* pText, size_t pLength)
{
    return ReadUnsigned(pText, pLength);
}

template <> double EkzIOTextToValue<double>(const char* pText, size_t pLength)
{
    return ReadReal(pText, pLength, std::strtod);
}

template <> float EkzIOTextToValue<float>(const char* pText, size_t pLength)
{
    // Read at the float's own precision: a text read as a double and then narrowed can round
    // twice and miss the float it was written from.
    return ReadReal(pText, pLength, std::strtof);
}

template <typename T> T EkzIOTextToValue(const char* pText)
{
    if (!pText)
        return T(0);
    return EkzIOTextToValue<T>(pText, std::strlen(pText));
}

// The template's body stands in this file, so other sources can link only to the types listed
// here; a new type needs its own line and a specialization above.
template signed char EkzIOTextToValue<signed char>(const char*);
template unsigned char EkzIOTextToValue<unsigned char>(const char*);
template short EkzIOTextToValue<short>(const char*);
template unsigned short EkzIOTextToValue<unsigned short>(const char*);
template int EkzIOTextToValue<int>(const char*);
template unsigned int EkzIOTextToValue<unsigned int>(const char*);
template long long EkzIOTextToValue<long long>(const char*);
template unsigned long long EkzIOTextToValue<unsigned long long>(const char*);
template float EkzIOTextToValue<float>(const char*);
template double EkzIOTextToValue<double>(const char*);

// Works in place and returns the new length. Each escape shrinks to one character, so writing
// never overtakes reading: "a&lf;b" goes from 6 characters to 3. A null text returns the length it
// was given.
size_t EkzIOUnescapeText(char* pText, size_t pLength)
{
    char* lAmpersand = pText ? static_cast<char*>(std::memchr(pText, '&', pLength)) : nullptr;
    if (!lAmpersand)
        return pLength;
    static const struct
    {
        const char* mText;
        size_t mLength;
        char mChar;
    } sEscapes[] = {{"&quot;", 6, '"'}, {"&lf;", 4, '\n'}, {"&cr;", 4, '\r'}};
    size_t lOut = static_cast<size_t>(lAmpersand - pText);
    size_t lIn = lOut;
    while (lIn < pLength)
    {
        if (pText[lIn] == '&')
        {
            bool lReplaced = false;
            // The length test keeps the comparison inside the text; a cut-off or unknown escape is
            // copied as it stands.
            for (const auto& lEscape : sEscapes)
                if (pLength - lIn >= lEscape.mLength && std::memcmp(pText + lIn, lEscape.mText, lEscape.mLength) == 0)
                {
                    pText[lOut++] = lEscape.mChar;
                    lIn += lEscape.mLength;
                    lReplaced = true;
                    break;
                }
            if (lReplaced)
                continue;
        }
        pText[lOut++] = pText[lIn++];
    }
    // The terminator is written only when the text shrank, so nothing past the given length is
    // touched.
    if (lOut < pLength)
        pText[lOut] = '\0';
    return lOut;
}
