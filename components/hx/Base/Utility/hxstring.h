#ifndef HX_BASE_UTILITY_HXSTRING_H
#define HX_BASE_UTILITY_HXSTRING_H

#include <cstdarg>
#include <cstdint>
#include <string>
#include <type_traits>

namespace hxString
{
// 0 the locale's multibyte encoding, 1 UTF-8; 3 marks a missing narrow cache.
enum Encoding : std::int32_t
{
    kLocale = 0,
    kUTF8 = 1,
    kNoCache = 3
};

// Not found in results; to the end (or from the end) in arguments.
const std::uint32_t npos = 0xFFFFFFFFu;

// A narrow byte string. Edits at a position past the end raise std::out_of_range.
class CString
{
public:
    CString() = default;
    CString(const char* pText);
    CString(const char* pText, int pLength);
    CString(char c);
    CString(std::uint32_t pCount, char c);
    CString(const CString&) = default;
    CString& operator=(const CString&) = default;
    CString& operator=(const char* pText);

    const char* asChar() const { return mText.c_str(); }
    const char* asMultibyte() const { return mText.c_str(); }
    std::uint32_t asCharStoreSize() const { return length() + 1; }
    std::uint32_t asMultibyteStoreSize() const { return length() + 1; }
    // malloc blocks of length + 1 bytes; the caller frees them.
    char* copyAsChar() const;
    char* copyAsMultibyte() const { return copyAsChar(); }

    std::uint32_t length() const { return static_cast<std::uint32_t>(mText.size()); }
    std::uint32_t capacity() const { return static_cast<std::uint32_t>(mText.capacity()); }
    std::uint32_t reserve(std::uint32_t n);
    char at(std::uint32_t i) const { return mText[i]; }
    char& operator[](std::uint32_t i) { return mText[i]; }
    char operator[](std::uint32_t i) const { return mText[i]; }
    bool doBoundsCheck(std::uint32_t i) const { return i < length(); }
    bool doBoundsCheck(std::uint32_t i, std::uint32_t n) const { return i < length() && (n <= length() || n == npos); }

    int compare(const CString& pText) const;
    int collate(const CString& pText) const;
    int compareNoCase(const CString& pText) const;
    int collateNoCase(const CString& pText) const;

    std::uint32_t find(const CString& pText, std::uint32_t pStart = 0) const;
    std::uint32_t rfind(const CString& pText, std::uint32_t pStart = npos) const;
    std::uint32_t find(bool (*pTest)(char), std::uint32_t pStart = 0) const;
    std::uint32_t rfind(bool (*pTest)(char), std::uint32_t pStart = npos) const;
    bool isAscii() const;

    CString substr(std::uint32_t pPos, std::uint32_t pLen = npos) const;
    CString& toLowerCase();
    CString& toUpperCase();
    void erase(std::uint32_t pPos, std::uint32_t n = npos);
    CString& remove(std::uint32_t pPos, std::uint32_t n = npos);
    CString& strip(char c);
    CString& rstrip(char c);
    CString& stripSpaces();
    CString& rstripSpaces();
    CString& replace(std::uint32_t pPos, std::uint32_t n, const CString& pText);
    CString& insert(std::uint32_t pPos, const CString& pText);
    CString& prepend(const CString& pText);
    CString& append(const CString& pText);
    CString& assign(const CString& pText);
    void swap(CString& pOther) { mText.swap(pOther.mText); }

    // Replace the text by the formatted text: the new length, or -1 (old text kept) when the
    // output is empty or too large.
    int format(const char* pFormat, ...);
    int format(std::uint32_t pSize, const char* pFormat, ...);
    // A CString format; S is CString only, so text literals take the forms above.
    template <class S, class... A, class = std::enable_if_t<std::is_same<S, CString>::value>>
    int format(const S& pFormat, A... pArgs)
    {
        return format(pFormat.asChar(), pArgs...);
    }
    template <class S, class... A, class = std::enable_if_t<std::is_same<S, CString>::value>>
    int format(std::uint32_t pSize, const S& pFormat, A... pArgs)
    {
        return format(pSize, pFormat.asChar(), pArgs...);
    }
    int vformat(const char* pFormat, va_list pArgs);
    int vformat(std::uint32_t pSize, const char* pFormat, va_list pArgs);

    const std::string& str() const { return mText; }

private:
    std::string mText;
};

bool equal(const CString& a, const CString& b);
bool equal(const CString& a, const char* b);
bool notEqual(const CString& a, const CString& b);
bool less(const CString& a, const CString& b);
bool greater(const CString& a, const CString& b);
bool lessEqual(const CString& a, const CString& b);
bool greaterEqual(const CString& a, const CString& b);
CString& plusEqual(CString& a, const CString& b);
CString plus(const CString& a, const CString& b);
void swap(CString& a, CString& b);

// A wide string (UCS-4 units) keeping a cached narrow form in the encoding last asked for.
class IString
{
public:
    IString() = default;
    IString(const wchar_t* pText);
    IString(const wchar_t* pText, int pLength);
    IString(wchar_t c);
    IString(std::uint32_t pCount, wchar_t c);
    IString(const char* pText, Encoding pEncoding, bool* pOk = nullptr);
    IString(const CString& pText, Encoding pEncoding, bool* pOk = nullptr);
    IString(char c, Encoding pEncoding, bool* pOk = nullptr);
    IString(std::uint32_t pCount, char c, Encoding pEncoding, bool* pOk = nullptr);
    IString(const IString&) = default;
    IString& operator=(const IString&) = default;
    IString& operator=(const wchar_t* pText);

    const wchar_t* asWChar() const { return mText.c_str(); }
    std::uint32_t asWCharStoreSize() const { return length() + 1; }
    // A malloc block of (length + 1) units; the caller frees it.
    wchar_t* copyAsWChar() const;
    const char* asMultibyte(Encoding pEncoding, bool* pOk = nullptr) const;
    std::uint32_t asMultibyteStoreSize(Encoding pEncoding) const;
    char* copyAsMultibyte(Encoding pEncoding, bool* pOk = nullptr) const;
    const char* asUTF8(bool* pOk = nullptr) const { return asMultibyte(kUTF8, pOk); }
    std::uint32_t asUTF8StoreSize() const { return asMultibyteStoreSize(kUTF8); }
    CString convertToCString() const;

    std::uint32_t length() const { return static_cast<std::uint32_t>(mText.size()); }
    std::uint32_t capacity() const { return static_cast<std::uint32_t>(mText.capacity()); }
    std::uint32_t reserve(std::uint32_t n);
    wchar_t at(std::uint32_t i) const { return mText[i]; }
    wchar_t operator[](std::uint32_t i) const { return mText[i]; }
    bool doBoundsCheck(std::uint32_t i) const { return i < length(); }
    bool doBoundsCheck(std::uint32_t i, std::uint32_t n) const { return i < length() && (n <= length() || n == npos); }

    int compare(const IString& pText) const;
    int collate(const IString& pText) const;
    int compareNoCase(const IString& pText) const;
    int collateNoCase(const IString& pText) const;

    std::uint32_t find(const IString& pText, std::uint32_t pStart = 0) const;
    std::uint32_t rfind(const IString& pText, std::uint32_t pStart = npos) const;
    std::uint32_t find(bool (*pTest)(wchar_t), std::uint32_t pStart = 0) const;
    std::uint32_t rfind(bool (*pTest)(wchar_t), std::uint32_t pStart = npos) const;
    std::uint32_t findAny(const IString& pSet, std::uint32_t pStart = 0) const;
    std::uint32_t rfindAny(const IString& pSet, std::uint32_t pStart = npos) const;
    bool isAscii() const;

    IString substr(std::uint32_t pPos, std::uint32_t pLen = npos) const;
    void substr(IString& pOut, std::uint32_t pPos, std::uint32_t pLen = npos) const;
    IString& toLowerCase();
    IString& toUpperCase();
    void erase(std::uint32_t pPos, std::uint32_t n = npos);
    IString& remove(std::uint32_t pPos, std::uint32_t n = npos);
    IString& strip(wchar_t c);
    IString& rstrip(wchar_t c);
    IString& stripSpaces();
    IString& rstripSpaces();
    IString& replace(std::uint32_t pPos, std::uint32_t n, const IString& pText);
    IString& replace(std::uint32_t pPos, std::uint32_t n, wchar_t c);
    IString& replace(wchar_t a, wchar_t b);
    IString& replace(char a, char b);
    IString& replace(const IString& pFrom, const IString& pTo);
    IString& replaceFirst(const IString& pFrom, const IString& pTo);
    IString& insert(std::uint32_t pPos, const IString& pText);
    IString& prepend(const IString& pText);
    IString& append(const IString& pText);
    IString& assign(const IString& pText);
    IString& assign(const char* pText, Encoding pEncoding, bool* pOk = nullptr);
    IString& assign(const CString& pText, Encoding pEncoding, bool* pOk = nullptr);
    // Exchanges the wide texts; both caches are dropped.
    void swap(IString& pOther);

    int format(const wchar_t* pFormat, ...);
    int format(std::uint32_t pSize, const wchar_t* pFormat, ...);
    int vformat(const wchar_t* pFormat, va_list pArgs);
    int vformat(std::uint32_t pSize, const wchar_t* pFormat, va_list pArgs);
    // Narrow formats: formatted as CString::format does, then taken in the locale encoding.
    int format(const char* pFormat, ...);
    int format(std::uint32_t pSize, const char* pFormat, ...);
    int vformat(const char* pFormat, va_list pArgs);
    int vformat(std::uint32_t pSize, const char* pFormat, va_list pArgs);

    const std::wstring& str() const { return mText; }

private:
    void changed() { mMarker = kNoCache; }
    void convertFromMultibyte(const char* pText, std::uint32_t pLength, Encoding pEncoding, bool* pOk);
    bool convertToMultibyte(Encoding pEncoding) const;

    std::wstring mText;
    mutable std::string mCache;
    mutable Encoding mMarker = kNoCache;
};

bool equal(const IString& a, const IString& b);
bool equal(const IString& a, const wchar_t* b);
bool notEqual(const IString& a, const IString& b);
bool less(const IString& a, const IString& b);
bool greater(const IString& a, const IString& b);
bool lessEqual(const IString& a, const IString& b);
bool greaterEqual(const IString& a, const IString& b);
IString& plusEqual(IString& a, const IString& b);
IString plus(const IString& a, const IString& b);
void swap(IString& a, IString& b);
} // namespace hxString

#endif
