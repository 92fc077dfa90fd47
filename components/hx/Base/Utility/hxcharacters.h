#ifndef HX_BASE_UTILITY_HXCHARACTERS_H
#define HX_BASE_UTILITY_HXCHARACTERS_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace hxString
{
// Character classes. The wide forms add the letter-modifier table to the C library's classes.
bool isAscii(char c);
bool isAscii(wchar_t c);
bool isAscii(const char* pText);
bool isUpper(char c);
bool isUpper(wchar_t c);
bool isLower(char c);
bool isLower(wchar_t c);
bool isXDigit(char c);
bool isXDigit(wchar_t c);
bool isSpace(char c);
bool isSpace(wchar_t c);
bool isCntrl(char c);
bool isCntrl(wchar_t c);
bool isDigit(char c);
bool isDigit(wchar_t c);
bool isAlnum(char c);
bool isAlnum(wchar_t c);
bool isAlpha(char c);
bool isAlpha(wchar_t c);
bool isPunct(char c);
bool isPunct(wchar_t c);
bool isPrint(char c);
bool isPrint(wchar_t c);
bool isGraph(char c);
bool isGraph(wchar_t c);
bool isNewLine(char c);
bool isNewLine(wchar_t c);
bool isTab(char c);
bool isTab(wchar_t c);
bool isLetterModifier(char c);
bool isLetterModifier(wchar_t c);
char toUpper(char c);
wchar_t toUpper(wchar_t c);
char toLower(char c);
wchar_t toLower(wchar_t c);

// Lengths are in units; kAll (-1) means up to the terminating NUL. With a null destination a
// conversion returns the units it needs and writes nothing. pOk reports a lossless conversion.
const std::uint32_t kAll = 0xFFFFFFFFu;
std::uint32_t MBStoWCS(const char* pSrc, std::uint32_t pSrcLen, wchar_t* pDst, std::uint32_t pDstMax,
                       bool* pOk = nullptr);
std::uint32_t WCStoMBS(const wchar_t* pSrc, std::uint32_t pSrcLen, char* pDst, std::uint32_t pDstMax,
                       bool* pOk = nullptr);
std::uint32_t UTF8toWCS(const char* pSrc, std::uint32_t pSrcLen, wchar_t* pDst, std::uint32_t pDstMax,
                        bool pKeepBOM, bool* pOk = nullptr);
std::uint32_t WCStoUTF8(const wchar_t* pSrc, std::uint32_t pSrcLen, char* pDst, std::uint32_t pDstMax,
                        bool* pOk = nullptr);
// 3 when the text starts with the UTF-8 byte-order mark, else 0.
std::uint32_t detectUTF8BOM(const char* pText, std::uint32_t pLen);
std::size_t getMultiByteStringSize(wchar_t* pDst, const char* pSrc, std::size_t pCount);
char getDefaultMBChar();
wchar_t getDefaultWChar();
// The iconv name of wide text: UCS-4 in the machine's byte order.
const char* getWcharIDForIconv();
} // namespace hxString

extern "C"
{
    // The C library's print functions, answering -1 unless the output needs fewer than size - 1
    // characters.
    int Tvx_snprintf(char* pBuf, std::size_t pSize, const char* pFormat, ...);
    int Tvx_vsnprintf(char* pBuf, std::size_t pSize, const char* pFormat, va_list pArgs);
    int Tvx_swprintf(wchar_t* pBuf, std::size_t pSize, const wchar_t* pFormat, ...);
    int Tvx_vswprintf(wchar_t* pBuf, std::size_t pSize, const wchar_t* pFormat, va_list pArgs);
    // A malloc copy of the format; the caller frees it.
    wchar_t* Tvx_convert_string_format(const wchar_t* pFormat);
}

#endif
