/*
 * Rewrites names by escaping characters or adding marks, and undoes each rewrite from what it left
 * in the text. The three pairs are independent: character codes for bytes outside the allowed set,
 * a number for duplicates, and bit masks for names that differ in letter case alone. No state is
 * kept between calls; a decoder finds the marker, reads the digits after it and rebuilds the
 * string. When a name carries both a number and case masks, the number has to come out first,
 * which is why that decoder keeps the case suffix.
 */
#include "ekzsdk/utils/ekzrenamingstrategyutils.h"

#include "ekzsdk/core/arch/ekztypes.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{
const char kAscMarker[] = "EKZASC";
const char kChrMarker[] = "EKZCHR";
// Shared by both markers, so the decoder can compare and skip either one with the same length.
const size_t kMarkerLength = 6;

bool IsAsciiLetter(unsigned char pByte)
{
    return (pByte >= 'a' && pByte <= 'z') || (pByte >= 'A' && pByte <= 'Z');
}

bool IsAsciiDigit(unsigned char pByte)
{
    return pByte >= '0' && pByte <= '9';
}

// Returns -1 for a byte that is no hex digit, which the decoder takes as a malformed code. Lower
// case is accepted although the encoder writes upper case.
int HexValue(unsigned char pByte)
{
    if (pByte >= '0' && pByte <= '9')
        return pByte - '0';
    if (pByte >= 'A' && pByte <= 'F')
        return pByte - 'A' + 10;
    if (pByte >= 'a' && pByte <= 'f')
        return pByte - 'a' + 10;
    return -1;
}

// The zero padding gives each code exactly three digits, so the decoder needs no end mark: a
// space, byte 32, becomes "EKZASC032" and a digit that follows it in the name is not absorbed.
void AppendByteCode(EkzString& pOut, unsigned char pByte)
{
    char lCode[16];
    std::snprintf(lCode, sizeof(lCode), "%s%.3u", kAscMarker, static_cast<unsigned>(pByte));
    pOut += lCode;
}

// The hex form is padded to five digits for the same reason: code 0xE9 becomes "EKZCHR000E9".
void AppendCharCode(EkzString& pOut, unsigned long pCode)
{
    char lCode[24];
    std::snprintf(lCode, sizeof(lCode), "%.5lX", pCode);
    pOut += kChrMarker;
    pOut.Append(lCode, 5);
}

// The code point starting at pText[pAt] of a text of pLength bytes, and its byte count; a byte that
// starts no well-formed sequence stands for itself.
unsigned long NextCodePoint(const unsigned char* pText, size_t pLength, size_t pAt, size_t& pBytes)
{
    const unsigned char lLead = pText[pAt];
    // Set before any check, so that each early return below makes the caller advance by a single
    // byte.
    pBytes = 1;
    int lFollow = 0;
    unsigned long lCode = lLead;
    unsigned long lMinimum = 0;
    // The lead byte fixes how many bytes follow, which of its bits count and the smallest code
    // that needs this length. Bytes 0xC3 0xA9 give 3 from the lead, then (3 << 6) | 0x29 = 0xE9.
    if (lLead >= 0xC2 && lLead <= 0xDF)
        lFollow = 1, lCode = lLead & 0x1F, lMinimum = 0x80;
    else if (lLead >= 0xE0 && lLead <= 0xEF)
        lFollow = 2, lCode = lLead & 0x0F, lMinimum = 0x800;
    else if (lLead >= 0xF0 && lLead <= 0xF4)
        lFollow = 3, lCode = lLead & 0x07, lMinimum = 0x10000;
    // The last following byte must lie inside the text; a sequence cut off by the end is taken as
    // a lone byte.
    if (lFollow == 0 || pAt + static_cast<size_t>(lFollow) >= pLength)
        return lLead;
    for (int i = 1; i <= lFollow; ++i)
    {
        const unsigned char lNext = pText[pAt + i];
        if ((lNext & 0xC0) != 0x80)
            return lLead;
        lCode = (lCode << 6) | (lNext & 0x3F);
    }
    // Overlong forms, surrogates and codes past the Unicode range are refused. 0xE0 0x80 0x80, for
    // instance, yields 0, which is under the minimum of 0x800.
    if (lCode < lMinimum || lCode > 0x10FFFF || (lCode >= 0xD800 && lCode <= 0xDFFF))
        return lLead;
    pBytes = static_cast<size_t>(lFollow) + 1;
    return lCode;
}

// The inverse of NextCodePoint for a valid code: 0xE9 is written as 0xC3 0xA9. It checks no range
// itself; DecodeNonAlpha rejects zero and surrogates before calling it.
void AppendUTF8(EkzString& pOut, unsigned long pCode)
{
    char lBytes[4];
    size_t lCount = 0;
    if (pCode < 0x80)
        lBytes[lCount++] = static_cast<char>(pCode);
    else if (pCode < 0x800)
    {
        lBytes[lCount++] = static_cast<char>(0xC0 | (pCode >> 6));
        lBytes[lCount++] = static_cast<char>(0x80 | (pCode & 0x3F));
    }
    else if (pCode < 0x10000)
    {
        lBytes[lCount++] = static_cast<char>(0xE0 | (pCode >> 12));
        lBytes[lCount++] = static_cast<char>(0x80 | ((pCode >> 6) & 0x3F));
        lBytes[lCount++] = static_cast<char>(0x80 | (pCode & 0x3F));
    }
    else
    {
        lBytes[lCount++] = static_cast<char>(0xF0 | (pCode >> 18));
        lBytes[lCount++] = static_cast<char>(0x80 | ((pCode >> 12) & 0x3F));
        lBytes[lCount++] = static_cast<char>(0x80 | ((pCode >> 6) & 0x3F));
        lBytes[lCount++] = static_cast<char>(0x80 | (pCode & 0x3F));
    }
    pOut.Append(lBytes, lCount);
}

// The decimal number of pText[pFrom, pTo), or -1 when it holds no digit, a non-digit first or does
// not fit 31 bits.
long long ReadMask(const char* pText, size_t pFrom, size_t pTo)
{
    long long lValue = 0;
    size_t i = pFrom;
    for (; i < pTo && IsAsciiDigit(static_cast<unsigned char>(pText[i])); ++i)
    {
        lValue = lValue * 10 + (pText[i] - '0');
        if (lValue > 0x7FFFFFFF)
            return -1;
    }
    return i == pFrom ? -1 : lValue;
}

// A mask is usable only if its highest set bit names a character of the text: 8 has bit 3 as its
// highest, so it needs at least four characters. The -1 of ReadMask fails here too, as does 0.
bool MaskFits(long long pMask, int pLength)
{
    if (pMask <= 0)
        return false;
    int lHighest = 0;
    while ((pMask >> (lHighest + 1)) != 0)
        ++lHighest;
    return lHighest < pLength;
}
} // namespace

// Walks the name byte by byte or by UTF-8 code point, copying what is allowed and replacing the
// rest with its code. With pFirstNotNum a leading digit is escaped unless it is listed as
// permitted: "1a" becomes "EKZASC049a" byte-wise and "EKZCHR00031a" otherwise. The name is
// assigned, and true returned, only when something was replaced.
bool EkzRenamingStrategyUtils::EncodeNonAlpha(EkzString& pName, bool pFirstNotNum, EkzString pPermittedChars,
                                              bool pByteWise)
{
    const unsigned char* lText = reinterpret_cast<const unsigned char*>(pName.Buffer());
    const size_t lLength = pName.GetLen();
    const char* lPermitted = pPermittedChars.Buffer();
    const size_t lPermittedLength = pPermittedChars.GetLen();
    // The bound of 256 matters because memchr looks at the low byte only: code 0x141 would
    // otherwise match a permitted 'A', 0x41.
    auto IsPermitted = [&](unsigned long pCode) {
        return pCode != 0 && pCode < 256 && std::memchr(lPermitted, static_cast<int>(pCode), lPermittedLength);
    };
    EkzString lOut;
    bool lChanged = false;
    size_t i = 0;
    while (i < lLength)
    {
        size_t lBytes = 1;
        const unsigned long lCode = pByteWise ? lText[i] : NextCodePoint(lText, lLength, i, lBytes);
        const bool lFirst = i == 0;
        bool lKeep;
        if (pByteWise)
        {
            if (lFirst && pFirstNotNum)
                lKeep = lCode < 128 && (IsAsciiLetter(static_cast<unsigned char>(lCode)) || IsPermitted(lCode));
            else
                lKeep = IsPermitted(lCode) ||
                        (lCode < 128 && (IsAsciiLetter(static_cast<unsigned char>(lCode)) ||
                                         IsAsciiDigit(static_cast<unsigned char>(lCode))));
        }
        else
        {
            // A multi-byte permitted character cannot be listed byte by byte: only single bytes.
            const bool lAscii = lCode < 128;
            if (lFirst && pFirstNotNum)
                lKeep = (lAscii && IsAsciiLetter(static_cast<unsigned char>(lCode))) || (lBytes == 1 && IsPermitted(lCode));
            else
                lKeep = (lBytes == 1 && IsPermitted(lCode)) ||
                        (lAscii && (IsAsciiLetter(static_cast<unsigned char>(lCode)) ||
                                    IsAsciiDigit(static_cast<unsigned char>(lCode))));
        }
        if (lKeep)
            lOut.Append(reinterpret_cast<const char*>(lText + i), lBytes);
        else
        {
            lChanged = true;
            if (pByteWise)
                AppendByteCode(lOut, static_cast<unsigned char>(lCode));
            else
                AppendCharCode(lOut, lCode);
        }
        i += lBytes;
    }
    if (lChanged)
        pName = lOut;
    return lChanged;
}

// Returns true once a marker is found, even if no code after it was well formed and the text comes
// out the same.
bool EkzRenamingStrategyUtils::DecodeNonAlpha(EkzString& pName)
{
    const char* lText = pName.Buffer();
    const size_t lLength = pName.GetLen();
    const char* lMarker = nullptr;
    // One kind of code is decoded per call. If the decimal marker occurs anywhere, hexadecimal
    // codes in the same name stay as text.
    if (std::strstr(lText, kAscMarker))
        lMarker = kAscMarker;
    else if (std::strstr(lText, kChrMarker))
        lMarker = kChrMarker;
    if (!lMarker)
        return false;
    const bool lDecimal = lMarker == kAscMarker;
    const size_t lDigits = lDecimal ? 3 : 5;
    EkzString lOut;
    size_t i = 0;
    while (i < lLength)
    {
        // The whole code must fit in what is left before its bytes are compared or read.
        if (lLength - i >= kMarkerLength + lDigits && std::memcmp(lText + i, lMarker, kMarkerLength) == 0)
        {
            unsigned long lCode = 0;
            bool lWellFormed = true;
            for (size_t d = 0; d < lDigits && lWellFormed; ++d)
            {
                const unsigned char lByte = static_cast<unsigned char>(lText[i + kMarkerLength + d]);
                const int lDigit = lDecimal ? (IsAsciiDigit(lByte) ? lByte - '0' : -1) : HexValue(lByte);
                lWellFormed = lDigit >= 0;
                lCode = lCode * (lDecimal ? 10 : 16) + static_cast<unsigned long>(lDigit < 0 ? 0 : lDigit);
            }
            // Zero is refused because it would put a terminator inside the name. A rejected code,
            // such as "EKZASC300", is not dropped: its bytes are copied one at a time below.
            if (lWellFormed && lCode != 0 &&
                (lDecimal ? lCode <= 255 : lCode <= 0x10FFFF && !(lCode >= 0xD800 && lCode <= 0xDFFF)))
            {
                if (lDecimal)
                    lOut += static_cast<char>(lCode);
                else
                    AppendUTF8(lOut, lCode);
                i += kMarkerLength + lDigits;
                continue;
            }
        }
        lOut += lText[i];
        ++i;
    }
    pName = lOut;
    return true;
}

// Appends without looking whether the result is taken; the version-6 encoder passes the outcome on
// to NumberAndRecord, which settles that.
bool EkzRenamingStrategyUtils::EncodeDuplicate(EkzString& pName, int pNumber)
{
    pName += "_ncl1_";
    pName += pNumber;
    return true;
}

bool EkzRenamingStrategyUtils::DecodeDuplicate(EkzString& pName)
{
    const int lDuplicate = pName.Find("_ncl1_");
    const int lCase = pName.Find("_ncl2_");
    int lCut = lDuplicate;
    // Without the mark, a number in parentheses also counts as a duplicate's: "Cube(12)" is cut to
    // "Cube", while "Cube(a)" is left alone and gives false.
    if (lCut < 0)
    {
        const int lClose = pName.ReverseFind(')');
        if (lClose <= 1)
            return false;
        const int lOpen = pName.ReverseFind('(');
        if (lOpen < 0)
            return false;
        for (int i = lOpen + 1; i < lClose; ++i)
            if (!IsAsciiDigit(static_cast<unsigned char>(pName[i])))
                return false;
        lCut = lOpen;
    }
    EkzString lNew = pName.Left(static_cast<size_t>(lCut));
    // A case suffix behind the number is carried over for DecodeCaseInsensitive:
    // "Cube_ncl1_2_ncl2_ul1" becomes "Cube_ncl2_ul1". One before the cut is already in the left
    // part.
    if (lCase > lCut)
        lNew += pName.Mid(static_cast<size_t>(lCase));
    pName = lNew;
    return true;
}

// Replaces the name with the reference plus masks of the positions where their letter case
// differs. "cUbe" against "Cube" gives "Cube_ncl2_ul1lu2": bit 0 is upper case in the reference
// and lower in the name, bit 1 the reverse. Any other difference, in length or in a character,
// returns false and leaves the name as it was.
bool EkzRenamingStrategyUtils::EncodeCaseInsensitive(EkzString& pName, const EkzString pReferenceName)
{
    if (pName.GetLen() != pReferenceName.GetLen())
        return false;
    EkzInt32 lUpper = 0;
    EkzInt32 lLower = 0;
    for (size_t i = 0; i < pName.GetLen(); ++i)
    {
        const unsigned char lMine = static_cast<unsigned char>(pName.Buffer()[i]);
        const unsigned char lTheirs = static_cast<unsigned char>(pReferenceName.Buffer()[i]);
        if (lMine == lTheirs)
            continue;
        const EkzUInt32 lBit = 1u << (i % 32);
        if (lTheirs == static_cast<unsigned char>(std::toupper(lMine)))
            lUpper = static_cast<EkzInt32>(static_cast<EkzUInt32>(lUpper) | lBit);
        else if (lTheirs == static_cast<unsigned char>(std::tolower(lMine)))
            lLower = static_cast<EkzInt32>(static_cast<EkzUInt32>(lLower) | lBit);
        else
            return false;
    }
    // Identical names leave both masks at 0 and need no suffix.
    const long long lSum = static_cast<long long>(lUpper) + lLower;
    if (lSum < 1)
        return false;
    EkzString lSuffix("_ncl2_");
    if (lUpper != 0)
    {
        lSuffix += "ul";
        lSuffix += lUpper;
    }
    if (lLower != 0)
    {
        lSuffix += "lu";
        lSuffix += lLower;
    }
    pName = pReferenceName + lSuffix;
    return true;
}

// Removes the suffix and applies its masks to what stands before it: "Cube_ncl2_ul1" becomes
// "cube". A bad mask is ignored and makes the result false, yet the suffix is still cut and a good
// second mask still applied, so false does not mean an unchanged name.
bool EkzRenamingStrategyUtils::DecodeCaseInsensitive(EkzString& pName)
{
    const int lSuffix = pName.Find("_ncl2_");
    if (lSuffix < 0)
        return false;
    const char* lText = pName.Buffer();
    const size_t lLength = pName.GetLen();
    const size_t lTailStart = static_cast<size_t>(lSuffix);
    const char* lTail = lText + lTailStart;
    // The search starts at the suffix, so that the "ul" in a name such as "Skull" is not taken for
    // a mask label.
    const char* lUl = std::strstr(lTail, "ul");
    const char* lLu = std::strstr(lTail, "lu");
    bool lValid = true;
    long long lUpperMask = 0;
    long long lLowerMask = 0;
    if (lUl)
    {
        const size_t lFrom = static_cast<size_t>(lUl - lText) + 2;
        // The first mask ends where the second label begins, or at the end of the text when there
        // is none.
        const size_t lTo = lLu && lLu > lUl ? static_cast<size_t>(lLu - lText) : lLength;
        lUpperMask = ReadMask(lText, lFrom, lTo);
        if (!MaskFits(lUpperMask, lSuffix))
            lValid = false, lUpperMask = 0;
    }
    if (lLu)
    {
        lLowerMask = ReadMask(lText, static_cast<size_t>(lLu - lText) + 2, lLength);
        if (!MaskFits(lLowerMask, lSuffix))
            lValid = false, lLowerMask = 0;
    }
    EkzString lNew = pName.Left(lTailStart);
    // ReadMask accepts values of at most 31 bits, so no later position can be marked.
    for (int i = 0; i < 31 && i < lSuffix; ++i)
        if ((lUpperMask >> i) & 1)
            lNew.Buffer()[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lNew.Buffer()[i])));
    for (int i = 0; i < 31 && i < lSuffix; ++i)
        if ((lLowerMask >> i) & 1)
            lNew.Buffer()[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(lNew.Buffer()[i])));
    pName = lNew;
    return lValid;
}

// Cuts at the first "::" only, so "a::b::c" gives "b::c". A name without one is returned whole,
// and null gives an empty string.
EkzString EkzRenamingStrategyUtils::NoPrefixName(const char* pName)
{
    if (!pName)
        return EkzString("");
    const char* lSeparator = std::strstr(pName, "::");
    return EkzString(lSeparator ? lSeparator + 2 : pName);
}

EkzString EkzRenamingStrategyUtils::NoPrefixName(const EkzString& pName)
{
    return NoPrefixName(pName.Buffer());
}
