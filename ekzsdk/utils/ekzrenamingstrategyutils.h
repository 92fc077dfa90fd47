#ifndef EKZSDK_UTILS_EKZRENAMINGSTRATEGYUTILS_H
#define EKZSDK_UTILS_EKZRENAMINGSTRATEGYUTILS_H

#include "ekzsdk/core/base/ekzstring.h"

// The reversible name encodings that files carry, and their decodings. Every function works on
// one string in place and tells whether it changed it.
//   a refused byte:      "EKZASC" and its value in three decimal digits;
//   a refused character: "EKZCHR" and its code in five upper-case hexadecimal digits;
//   a duplicate:         "_ncl1_" and a number (the older form: a number in parentheses);
//   a case clash:        "_ncl2_", then "ul" and a bit mask, then "lu" and a bit mask.
class EkzRenamingStrategyUtils
{
public:
    // Replaces every byte (pByteWise) or character that is not an ASCII letter or digit (the first
    // one, with pFirstNotNum: not a letter) and not among pPermittedChars by its code.
    static bool EncodeNonAlpha(EkzString& pName, bool pFirstNotNum = false, EkzString pPermittedChars = "",
                               bool pByteWise = false);
    // One pass over the name: every well-formed code of the form found first ("EKZASC" before
    // "EKZCHR") becomes its character. A code that would give a NUL, or no character at all, stays
    // as written, and so does a marker without its digits.
    static bool DecodeNonAlpha(EkzString& pName);
    static bool EncodeDuplicate(EkzString& pName, int pNumber);
    static bool DecodeDuplicate(EkzString& pName);
    static bool EncodeCaseInsensitive(EkzString& pName, const EkzString pReferenceName);
    static bool DecodeCaseInsensitive(EkzString& pName);

    // The text after the first "::", or the whole text without one; a null text gives "".
    static EkzString NoPrefixName(const char* pName);
    static EkzString NoPrefixName(const EkzString& pName);

    EkzRenamingStrategyUtils() = delete;
};

#endif
