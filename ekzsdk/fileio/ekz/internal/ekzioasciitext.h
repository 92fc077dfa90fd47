#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZIOASCIITEXT_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZIOASCIITEXT_H

#include <cmath>
#include <cstddef>

// Number texts of the ASCII native form. Numbers are written as the shortest text that reads
// back to the same bits, and read the way the C library's strtol, strtoul and strtod families
// read a leading number (leading whitespace and a sign accepted, reading stops at the first
// character that does not belong to the number, no number gives 0), with the clamps of each
// width: a signed text beyond the width gives the limit of its own sign, an unsigned one the
// largest value.

// Room a formatted number needs, terminating NUL included.
constexpr int kEkzIOMaxNumberText = 40;

// Each writes the number's text at pOut (no NUL) and returns its length.
int EkzIOFormatNumber(double pValue, char* pOut);
int EkzIOFormatNumber(float pValue, char* pOut);
int EkzIOFormatNumber(long long pValue, char* pOut);
int EkzIOFormatNumber(unsigned long long pValue, char* pOut);

// The value of a NUL-terminated text, for the integer types from signed char to unsigned long
// long (the 8-bit ones keep the low 8 bits of the number), float and double.
template <typename T> T EkzIOTextToValue(const char* pText);
// The same when the text's length is known: pText[pLength] must be a NUL.
template <typename T> T EkzIOTextToValue(const char* pText, size_t pLength);

// Real results are flushed: 0 for a value whose binary exponent is below the smallest normal
// one plus one (-125 for floats, -1021 for doubles); NaN and infinities pass.
// (An exponent below e is a magnitude below 2^e; NaN compares false and passes.)
inline float EkzIOFlushReal(float pValue)
{
    return pValue != 0.0f && std::fabs(pValue) < 0x1p-125f ? 0.0f : pValue;
}
inline double EkzIOFlushReal(double pValue)
{
    return pValue != 0.0 && std::fabs(pValue) < 0x1p-1021 ? 0.0 : pValue;
}

// Replaces the three escapes of strings ("&quot;", "&lf;", "&cr;") in place and returns the new
// length; any other ampersand stays.
size_t EkzIOUnescapeText(char* pText, size_t pLength);

#endif
