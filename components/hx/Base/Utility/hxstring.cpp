#include "hx/Base/Utility/hxstring.h"

#include "hx/Base/Utility/hxcharacters.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <vector>

namespace hxString
{
namespace
{
// Conversion scratch up to this size lives on the stack; worker threads have small stacks.
const std::size_t kStackScratch = 4096;
// Formatting fails rather than asking for a buffer this large.
const std::uint64_t kFormatLimit = 0xFFFFFBFFu;

std::uint32_t toPosition(std::size_t p) { return p == std::basic_string<char>::npos ? npos : static_cast<std::uint32_t>(p); }

int clampDifference(std::int64_t d)
{
    return d > INT_MAX ? INT_MAX : (d < INT_MIN ? INT_MIN : static_cast<int>(d));
}

int compareUnits(const char* a, const char* b, std::size_t n) { return n ? std::memcmp(a, b, n) : 0; }
int compareUnits(const wchar_t* a, const wchar_t* b, std::size_t n) { return n ? std::wmemcmp(a, b, n) : 0; }

template <class S>
int compareTexts(const S& a, const S& b)
{
    const int lPrefix = compareUnits(a.data(), b.data(), std::min(a.size(), b.size()));
    if (lPrefix != 0)
        return lPrefix;
    return clampDifference(static_cast<std::int64_t>(a.size()) - static_cast<std::int64_t>(b.size()));
}

template <class S>
S lowered(const S& s)
{
    S lCopy(s);
    for (auto& c : lCopy)
        c = toLower(c);
    return lCopy;
}

template <class S>
std::uint32_t findText(const S& s, const S& t, std::uint32_t pStart)
{
    if (s.empty() || t.empty())
        return npos;
    return toPosition(s.find(t, pStart));
}

template <class S>
std::uint32_t rfindText(const S& s, const S& t, std::uint32_t pStart)
{
    if (s.empty() || t.empty() || t.size() > s.size())
        return npos;
    return toPosition(s.rfind(t, std::min<std::size_t>(pStart, s.size() - t.size())));
}

template <class S, class T>
std::uint32_t findTest(const S& s, T pTest, std::uint32_t pStart)
{
    for (std::size_t i = pStart; i < s.size(); ++i)
        if (pTest(s[i]))
            return static_cast<std::uint32_t>(i);
    return npos;
}

template <class S, class T>
std::uint32_t rfindTest(const S& s, T pTest, std::uint32_t pStart)
{
    if (s.empty())
        return npos;
    std::size_t i = pStart >= s.size() ? s.size() - 1 : pStart;
    for (;; --i)
    {
        if (pTest(s[i]))
            return static_cast<std::uint32_t>(i);
        if (i == 0)
            return npos;
    }
}

template <class S, class P>
void stripLeading(S& s, P pIs)
{
    std::size_t n = 0;
    while (n < s.size() && pIs(s[n]))
        ++n;
    s.erase(0, n);
}

template <class S, class P>
void stripTrailing(S& s, P pIs)
{
    std::size_t n = s.size();
    while (n > 0 && pIs(s[n - 1]))
        --n;
    s.erase(n);
}

template <class S>
void eraseRange(S& s, std::uint32_t pPos, std::uint32_t n)
{
    if (s.empty() || n == 0)
        return;
    if (pPos > s.size())
        throw std::out_of_range("hxString: erase position past the end");
    s.erase(pPos, n);
}

template <class S>
bool allAscii(const S& s)
{
    for (auto c : s)
        if (!hxString::isAscii(c))
            return false;
    return true;
}

// The formatted text of a narrow format, its length taken from the C library first.
int formatNarrow(std::string& pOut, std::uint32_t pSize, const char* pFormat, va_list pArgs)
{
    if (!pFormat)
        return -1;
    va_list lCopy;
    va_copy(lCopy, pArgs);
    const int lNeed = std::vsnprintf(nullptr, 0, pFormat, lCopy);
    va_end(lCopy);
    if (lNeed <= 0 || static_cast<std::uint64_t>(lNeed) + 2 >= kFormatLimit)
        return -1;
    std::vector<char> lBuffer(std::max<std::size_t>(pSize, static_cast<std::size_t>(lNeed) + 2));
    va_copy(lCopy, pArgs);
    const int lResult = Tvx_vsnprintf(lBuffer.data(), lBuffer.size(), pFormat, lCopy);
    va_end(lCopy);
    if (lResult <= 0)
        return -1;
    pOut.assign(lBuffer.data(), static_cast<std::size_t>(lResult));
    return lResult;
}

// Wide formats: the length comes from printing into a memory stream, then the text is printed
// once into a buffer of that size.
int formatWide(std::wstring& pOut, std::uint32_t pSize, const wchar_t* pFormat, va_list pArgs)
{
    if (!pFormat)
        return -1;
    va_list lCopy;
#ifdef _WIN32
    // The C99 wide print of this C library answers the length a text needs when given no room.
    va_copy(lCopy, pArgs);
    const int lNeed = __mingw_vsnwprintf(nullptr, 0, pFormat, lCopy);
    va_end(lCopy);
#else
    wchar_t* lStreamBuffer = nullptr;
    std::size_t lStreamSize = 0;
    FILE* lStream = open_wmemstream(&lStreamBuffer, &lStreamSize);
    if (!lStream)
        return -1;
    va_copy(lCopy, pArgs);
    const int lNeed = std::vfwprintf(lStream, pFormat, lCopy);
    va_end(lCopy);
    std::fclose(lStream);
    std::free(lStreamBuffer);
#endif
    if (lNeed <= 0 || static_cast<std::uint64_t>(lNeed) + 2 >= kFormatLimit)
        return -1;
    std::vector<wchar_t> lBuffer(std::max<std::size_t>(pSize, static_cast<std::size_t>(lNeed) + 2));
    va_copy(lCopy, pArgs);
    const int lResult = Tvx_vswprintf(lBuffer.data(), lBuffer.size(), pFormat, lCopy);
    va_end(lCopy);
    if (lResult <= 0)
        return -1;
    pOut.assign(lBuffer.data(), static_cast<std::size_t>(lResult));
    return lResult;
}

template <class T>
T* mallocCopy(const T* pData, std::size_t pUnits)
{
    T* lCopy = static_cast<T*>(std::malloc((pUnits + 1) * sizeof(T)));
    if (!lCopy)
        return nullptr;
    if (pUnits)
        std::memcpy(lCopy, pData, pUnits * sizeof(T));
    lCopy[pUnits] = 0;
    return lCopy;
}

// Scratch of n elements: on the stack when small, else on the heap.
template <class T>
class Scratch
{
public:
    explicit Scratch(std::size_t n)
    {
        if (n * sizeof(T) > kStackScratch)
        {
            mHeap.resize(n);
            mData = mHeap.data();
        }
        else
            mData = mStack;
    }
    T* data() { return mData; }

private:
    T mStack[kStackScratch / sizeof(T)];
    std::vector<T> mHeap;
    T* mData = nullptr;
};
} // namespace

// ---- CString ----

CString::CString(const char* pText)
{
    if (pText)
        mText = pText;
}

CString::CString(const char* pText, int pLength)
{
    if (pText && pLength > 0)
        mText.assign(pText, static_cast<std::size_t>(pLength));
}

CString::CString(char c) : mText(1, c) {}
CString::CString(std::uint32_t pCount, char c) : mText(pCount, c) {}

CString& CString::operator=(const char* pText)
{
    mText = pText ? pText : "";
    return *this;
}

char* CString::copyAsChar() const { return mallocCopy(mText.data(), mText.size()); }

std::uint32_t CString::reserve(std::uint32_t n)
{
    mText.reserve(std::max(n, length()));
    return capacity();
}

int CString::compare(const CString& pText) const { return compareTexts(mText, pText.mText); }
int CString::collate(const CString& pText) const { return std::strcoll(mText.c_str(), pText.mText.c_str()); }
int CString::compareNoCase(const CString& pText) const { return compareTexts(lowered(mText), lowered(pText.mText)); }
int CString::collateNoCase(const CString& pText) const
{
    return std::strcoll(lowered(mText).c_str(), lowered(pText.mText).c_str());
}

std::uint32_t CString::find(const CString& pText, std::uint32_t pStart) const { return findText(mText, pText.mText, pStart); }
std::uint32_t CString::rfind(const CString& pText, std::uint32_t pStart) const { return rfindText(mText, pText.mText, pStart); }
std::uint32_t CString::find(bool (*pTest)(char), std::uint32_t pStart) const { return findTest(mText, pTest, pStart); }
std::uint32_t CString::rfind(bool (*pTest)(char), std::uint32_t pStart) const { return rfindTest(mText, pTest, pStart); }
bool CString::isAscii() const { return allAscii(mText); }

CString CString::substr(std::uint32_t pPos, std::uint32_t pLen) const
{
    CString lPart;
    lPart.mText = mText.substr(pPos, pLen);
    return lPart;
}

CString& CString::toLowerCase()
{
    for (char& c : mText)
        c = toLower(c);
    return *this;
}

CString& CString::toUpperCase()
{
    for (char& c : mText)
        c = toUpper(c);
    return *this;
}

void CString::erase(std::uint32_t pPos, std::uint32_t n) { eraseRange(mText, pPos, n); }
CString& CString::remove(std::uint32_t pPos, std::uint32_t n)
{
    eraseRange(mText, pPos, n);
    return *this;
}
CString& CString::strip(char c)
{
    stripLeading(mText, [c](char x) { return x == c; });
    return *this;
}
CString& CString::rstrip(char c)
{
    stripTrailing(mText, [c](char x) { return x == c; });
    return *this;
}
CString& CString::stripSpaces()
{
    stripLeading(mText, [](char x) { return isSpace(x); });
    return *this;
}
CString& CString::rstripSpaces()
{
    stripTrailing(mText, [](char x) { return isSpace(x); });
    return *this;
}
CString& CString::replace(std::uint32_t pPos, std::uint32_t n, const CString& pText)
{
    mText.replace(pPos, n, pText.mText);
    return *this;
}
CString& CString::insert(std::uint32_t pPos, const CString& pText)
{
    mText.insert(pPos, pText.mText);
    return *this;
}
CString& CString::prepend(const CString& pText)
{
    mText.insert(0, pText.mText);
    return *this;
}
CString& CString::append(const CString& pText)
{
    mText += pText.mText;
    return *this;
}
CString& CString::assign(const CString& pText)
{
    mText = pText.mText;
    return *this;
}

int CString::vformat(std::uint32_t pSize, const char* pFormat, va_list pArgs)
{
    return formatNarrow(mText, pSize, pFormat, pArgs);
}
int CString::vformat(const char* pFormat, va_list pArgs) { return vformat(256, pFormat, pArgs); }
int CString::format(const char* pFormat, ...)
{
    va_list lArgs;
    va_start(lArgs, pFormat);
    const int lResult = vformat(256, pFormat, lArgs);
    va_end(lArgs);
    return lResult;
}
int CString::format(std::uint32_t pSize, const char* pFormat, ...)
{
    va_list lArgs;
    va_start(lArgs, pFormat);
    const int lResult = vformat(pSize, pFormat, lArgs);
    va_end(lArgs);
    return lResult;
}

bool equal(const CString& a, const CString& b) { return a.compare(b) == 0; }
bool equal(const CString& a, const char* b) { return a.compare(CString(b)) == 0; }
bool notEqual(const CString& a, const CString& b) { return a.compare(b) != 0; }
bool less(const CString& a, const CString& b) { return a.compare(b) < 0; }
bool greater(const CString& a, const CString& b) { return a.compare(b) > 0; }
bool lessEqual(const CString& a, const CString& b) { return a.compare(b) <= 0; }
bool greaterEqual(const CString& a, const CString& b) { return a.compare(b) >= 0; }
CString& plusEqual(CString& a, const CString& b) { return a.append(b); }
CString plus(const CString& a, const CString& b)
{
    CString lSum(a);
    return lSum.append(b);
}
void swap(CString& a, CString& b) { a.swap(b); }

// ---- IString ----

IString::IString(const wchar_t* pText)
{
    if (pText)
        mText = pText;
}

IString::IString(const wchar_t* pText, int pLength)
{
    if (pText && pLength > 0)
        mText.assign(pText, static_cast<std::size_t>(pLength));
}

IString::IString(wchar_t c) : mText(1, c) {}
IString::IString(std::uint32_t pCount, wchar_t c) : mText(pCount, c) {}

IString::IString(const char* pText, Encoding pEncoding, bool* pOk)
{
    convertFromMultibyte(pText, pText ? static_cast<std::uint32_t>(std::strlen(pText)) : 0, pEncoding, pOk);
}

IString::IString(const CString& pText, Encoding pEncoding, bool* pOk)
{
    convertFromMultibyte(pText.asChar(), pText.length(), pEncoding, pOk);
}

IString::IString(char c, Encoding pEncoding, bool* pOk)
{
    const char lText[2] = {c, 0};
    convertFromMultibyte(lText, c ? 1 : 0, pEncoding, pOk);
}

IString::IString(std::uint32_t pCount, char c, Encoding pEncoding, bool* pOk)
{
    const std::string lText(pCount, c);
    convertFromMultibyte(lText.c_str(), static_cast<std::uint32_t>(std::strlen(lText.c_str())), pEncoding, pOk);
}

IString& IString::operator=(const wchar_t* pText)
{
    mText = pText ? pText : L"";
    changed();
    return *this;
}

void IString::convertFromMultibyte(const char* pText, std::uint32_t pLength, Encoding pEncoding, bool* pOk)
{
    if (pOk)
        *pOk = false;
    if (!pText || pLength == 0)
    {
        mText.clear();
        changed();
        if (pOk)
            *pOk = true;
        return;
    }
    const bool lUtf8 = pEncoding == kUTF8;
    // A UTF-8 byte gives at most one unit, so that bound spares the counting pass.
    const std::uint32_t lUnits = lUtf8 ? pLength : MBStoWCS(pText, kAll, nullptr, 0);
    if (lUnits == 0)
        return;
    Scratch<wchar_t> lBuffer(static_cast<std::size_t>(lUnits) + 1);
    bool lLossless = false;
    const std::uint32_t lGot = lUtf8 ? UTF8toWCS(pText, pLength, lBuffer.data(), lUnits + 1, false, &lLossless)
                                     : MBStoWCS(pText, kAll, lBuffer.data(), lUnits + 1, &lLossless);
    if (lGot == 0)
        return;
    const bool lOwnCache = !lUtf8 && mMarker == kLocale && pText == mCache.c_str();
    mText.assign(lBuffer.data(), wcsnlen(lBuffer.data(), lGot));
    if (!lOwnCache)
        changed();
    if (pOk)
        *pOk = lLossless;
}

bool IString::convertToMultibyte(Encoding pEncoding) const
{
    if (mMarker == pEncoding)
        return true;
    if (mText.empty())
    {
        mCache.clear();
        mMarker = kNoCache;
        return true;
    }
    const bool lUtf8 = pEncoding == kUTF8;
    // A unit takes at most four UTF-8 bytes, so that bound spares the counting pass.
    const std::uint32_t lNeed = lUtf8 ? static_cast<std::uint32_t>(std::min<std::size_t>(mText.size() * 4 + 1, kAll - 1))
                                      : WCStoMBS(mText.c_str(), kAll, nullptr, 0);
    if (lNeed == 0)
    {
        mCache.clear();
        mMarker = kNoCache;
        return false;
    }
    Scratch<char> lBuffer(static_cast<std::size_t>(lNeed) + 1);
    bool lLossless = false;
    const std::uint32_t lGot = lUtf8 ? WCStoUTF8(mText.c_str(), kAll, lBuffer.data(), lNeed + 1, &lLossless)
                                     : WCStoMBS(mText.c_str(), kAll, lBuffer.data(), lNeed + 1, &lLossless);
    if (lGot)
        mCache.assign(lBuffer.data(), strnlen(lBuffer.data(), lGot));
    // A lossy form is handed out but valid for no encoding: the next request converts again.
    mMarker = lLossless && lGot ? pEncoding : kNoCache;
    return lLossless && lGot;
}

const char* IString::asMultibyte(Encoding pEncoding, bool* pOk) const
{
    const bool lOk = convertToMultibyte(pEncoding);
    if (pOk)
        *pOk = lOk;
    return mCache.c_str();
}

std::uint32_t IString::asMultibyteStoreSize(Encoding pEncoding) const
{
    convertToMultibyte(pEncoding);
    return static_cast<std::uint32_t>(mCache.size()) + 1;
}

char* IString::copyAsMultibyte(Encoding pEncoding, bool* pOk) const
{
    const char* lText = asMultibyte(pEncoding, pOk);
    return mallocCopy(lText, mCache.size());
}

CString IString::convertToCString() const { return CString(asMultibyte(kLocale), static_cast<int>(mCache.size())); }

wchar_t* IString::copyAsWChar() const { return mallocCopy(mText.data(), mText.size()); }

std::uint32_t IString::reserve(std::uint32_t n)
{
    mText.reserve(std::max(n, length()));
    return capacity();
}

int IString::compare(const IString& pText) const { return compareTexts(mText, pText.mText); }
int IString::collate(const IString& pText) const { return std::wcscoll(mText.c_str(), pText.mText.c_str()); }
int IString::compareNoCase(const IString& pText) const { return compareTexts(lowered(mText), lowered(pText.mText)); }
int IString::collateNoCase(const IString& pText) const
{
    return std::wcscoll(lowered(mText).c_str(), lowered(pText.mText).c_str());
}

std::uint32_t IString::find(const IString& pText, std::uint32_t pStart) const { return findText(mText, pText.mText, pStart); }
std::uint32_t IString::rfind(const IString& pText, std::uint32_t pStart) const { return rfindText(mText, pText.mText, pStart); }
std::uint32_t IString::find(bool (*pTest)(wchar_t), std::uint32_t pStart) const { return findTest(mText, pTest, pStart); }
std::uint32_t IString::rfind(bool (*pTest)(wchar_t), std::uint32_t pStart) const { return rfindTest(mText, pTest, pStart); }

std::uint32_t IString::findAny(const IString& pSet, std::uint32_t pStart) const
{
    if (mText.empty() || pSet.mText.empty() || pStart >= length())
        return npos;
    return toPosition(mText.find_first_of(pSet.mText, pStart));
}

std::uint32_t IString::rfindAny(const IString& pSet, std::uint32_t pStart) const
{
    if (mText.empty() || pSet.mText.empty())
        return npos;
    return toPosition(mText.find_last_of(pSet.mText, std::min<std::size_t>(pStart, mText.size() - 1)));
}

bool IString::isAscii() const { return allAscii(mText); }

IString IString::substr(std::uint32_t pPos, std::uint32_t pLen) const
{
    IString lPart;
    substr(lPart, pPos, pLen);
    return lPart;
}

void IString::substr(IString& pOut, std::uint32_t pPos, std::uint32_t pLen) const
{
    std::wstring lPart = mText.substr(pPos, pLen);
    lPart.resize(wcsnlen(lPart.c_str(), lPart.size()));
    pOut.mText.swap(lPart);
    pOut.changed();
}

IString& IString::toLowerCase()
{
    for (wchar_t& c : mText)
        c = toLower(c);
    changed();
    return *this;
}

IString& IString::toUpperCase()
{
    for (wchar_t& c : mText)
        c = toUpper(c);
    changed();
    return *this;
}

void IString::erase(std::uint32_t pPos, std::uint32_t n)
{
    eraseRange(mText, pPos, n);
    changed();
}
IString& IString::remove(std::uint32_t pPos, std::uint32_t n)
{
    erase(pPos, n);
    return *this;
}
IString& IString::strip(wchar_t c)
{
    stripLeading(mText, [c](wchar_t x) { return x == c; });
    changed();
    return *this;
}
IString& IString::rstrip(wchar_t c)
{
    stripTrailing(mText, [c](wchar_t x) { return x == c; });
    changed();
    return *this;
}
IString& IString::stripSpaces()
{
    stripLeading(mText, [](wchar_t x) { return isSpace(x); });
    changed();
    return *this;
}
IString& IString::rstripSpaces()
{
    stripTrailing(mText, [](wchar_t x) { return isSpace(x); });
    changed();
    return *this;
}
IString& IString::replace(std::uint32_t pPos, std::uint32_t n, const IString& pText)
{
    mText.replace(pPos, n, pText.mText);
    changed();
    return *this;
}
IString& IString::replace(std::uint32_t pPos, std::uint32_t n, wchar_t c)
{
    mText.replace(pPos, n, 1, c);
    changed();
    return *this;
}
IString& IString::replace(wchar_t a, wchar_t b)
{
    std::replace(mText.begin(), mText.end(), a, b);
    changed();
    return *this;
}
IString& IString::replace(char a, char b)
{
    wchar_t lA = 0;
    wchar_t lB = 0;
    std::mbstate_t lState{};
    if (std::mbrtowc(&lA, &a, 1, &lState) != 1)
        return *this;
    lState = std::mbstate_t{};
    if (std::mbrtowc(&lB, &b, 1, &lState) != 1)
        return *this;
    return replace(lA, lB);
}
IString& IString::replace(const IString& pFrom, const IString& pTo)
{
    std::uint32_t lPos = find(pFrom, 0);
    while (lPos != npos)
    {
        mText.replace(lPos, pFrom.mText.size(), pTo.mText);
        changed();
        const std::size_t lNext = static_cast<std::size_t>(lPos) + pTo.mText.size();
        if (lNext >= mText.size())
            break;
        lPos = find(pFrom, static_cast<std::uint32_t>(lNext));
    }
    return *this;
}
IString& IString::replaceFirst(const IString& pFrom, const IString& pTo)
{
    const std::uint32_t lPos = find(pFrom, 0);
    if (lPos != npos)
    {
        mText.replace(lPos, pFrom.mText.size(), pTo.mText);
        changed();
    }
    return *this;
}
IString& IString::insert(std::uint32_t pPos, const IString& pText)
{
    mText.insert(pPos, pText.mText);
    changed();
    return *this;
}
IString& IString::prepend(const IString& pText) { return insert(0, pText); }
IString& IString::append(const IString& pText)
{
    mText += pText.mText;
    changed();
    return *this;
}
IString& IString::assign(const IString& pText)
{
    *this = pText;
    return *this;
}
IString& IString::assign(const char* pText, Encoding pEncoding, bool* pOk)
{
    convertFromMultibyte(pText, pText ? static_cast<std::uint32_t>(std::strlen(pText)) : 0, pEncoding, pOk);
    return *this;
}
IString& IString::assign(const CString& pText, Encoding pEncoding, bool* pOk)
{
    convertFromMultibyte(pText.asChar(), pText.length(), pEncoding, pOk);
    return *this;
}

void IString::swap(IString& pOther)
{
    mText.swap(pOther.mText);
    changed();
    pOther.changed();
}

int IString::vformat(std::uint32_t pSize, const wchar_t* pFormat, va_list pArgs)
{
    std::wstring lText;
    const int lResult = formatWide(lText, pSize, pFormat, pArgs);
    if (lResult > 0)
    {
        mText.swap(lText);
        changed();
    }
    return lResult;
}
int IString::vformat(const wchar_t* pFormat, va_list pArgs) { return vformat(256, pFormat, pArgs); }
int IString::format(const wchar_t* pFormat, ...)
{
    va_list lArgs;
    va_start(lArgs, pFormat);
    const int lResult = vformat(256, pFormat, lArgs);
    va_end(lArgs);
    return lResult;
}
int IString::format(std::uint32_t pSize, const wchar_t* pFormat, ...)
{
    va_list lArgs;
    va_start(lArgs, pFormat);
    const int lResult = vformat(pSize, pFormat, lArgs);
    va_end(lArgs);
    return lResult;
}

int IString::vformat(std::uint32_t pSize, const char* pFormat, va_list pArgs)
{
    std::string lText;
    const int lResult = formatNarrow(lText, pSize, pFormat, pArgs);
    if (lResult > 0)
        assign(lText.c_str(), kLocale);
    return lResult;
}
int IString::vformat(const char* pFormat, va_list pArgs) { return vformat(256, pFormat, pArgs); }
int IString::format(const char* pFormat, ...)
{
    va_list lArgs;
    va_start(lArgs, pFormat);
    const int lResult = vformat(256, pFormat, lArgs);
    va_end(lArgs);
    return lResult;
}
int IString::format(std::uint32_t pSize, const char* pFormat, ...)
{
    va_list lArgs;
    va_start(lArgs, pFormat);
    const int lResult = vformat(pSize, pFormat, lArgs);
    va_end(lArgs);
    return lResult;
}

bool equal(const IString& a, const IString& b) { return a.compare(b) == 0; }
bool equal(const IString& a, const wchar_t* b) { return a.compare(IString(b)) == 0; }
bool notEqual(const IString& a, const IString& b) { return a.compare(b) != 0; }
bool less(const IString& a, const IString& b) { return a.compare(b) < 0; }
bool greater(const IString& a, const IString& b) { return a.compare(b) > 0; }
bool lessEqual(const IString& a, const IString& b) { return a.compare(b) <= 0; }
bool greaterEqual(const IString& a, const IString& b) { return a.compare(b) >= 0; }
IString& plusEqual(IString& a, const IString& b) { return a.append(b); }
IString plus(const IString& a, const IString& b)
{
    IString lSum(a);
    return lSum.append(b);
}
void swap(IString& a, IString& b) { a.swap(b); }
} // namespace hxString
