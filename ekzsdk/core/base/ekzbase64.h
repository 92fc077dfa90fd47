#ifndef EKZSDK_CORE_BASE_EKZBASE64_H
#define EKZSDK_CORE_BASE_EKZBASE64_H

#include "ekzsdk/core/base/ekzstring.h"

// Base64 with the standard alphabet, "=" padding and no line breaks. Neither class holds
// any state; both are safe to use from several threads at once.
class EkzBase64Encoder
{
public:
    // Writes the text of pCount bytes into pOutput, without a terminator, and returns its
    // length, 4 x ceil(pCount / 3). 0 for no bytes; -1 for null data with a non-zero count,
    // for a null output, or when pOutputSize is below 4 or below (4 x pCount + 8) / 3.
    static int Encode(const void* pData, int pCount, char* pOutput, int pOutputSize);
    // The same text as a string; the output is emptied when nothing is written, and left
    // as it was for null data with a non-zero count.
    static int Encode(const void* pData, int pCount, EkzString& pOutput);
};

class EkzBase64Decoder
{
public:
    // Writes the decoded bytes into pOutput and returns their number. 0 for an empty text
    // or one that begins with "=". -1 for a length that is not a multiple of 4, an output
    // smaller than (3 x pLength) / 4, a character outside the alphabet, or padding anywhere
    // but as the last one or two characters of the text; bytes decoded before the fault
    // may be left in the output.
    static int Decode(const char* pText, int pLength, void* pOutput, int pOutputSize);
    // The text up to its terminator.
    static int Decode(const char* pText, void* pOutput, int pOutputSize);
};

#endif
