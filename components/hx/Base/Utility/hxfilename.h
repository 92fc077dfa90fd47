#ifndef HX_BASE_UTILITY_HXFILENAME_H
#define HX_BASE_UTILITY_HXFILENAME_H

#include "hx/Base/Utility/hxstring.h"

#include <memory>
#include <vector>

namespace hxOS
{
// A path kept canonical (no doubled or trailing separators, "/../" folded), split into its parts
// on first request.
class Filename
{
public:
    struct Impl;

    Filename();
    Filename(const hxString::IString& pPath);
    Filename(const hxString::IString& pPath, wchar_t pSeparator);
    Filename(const hxString::CString& pPath, char pSeparator);
    Filename(const char* pPath, char pSeparator);
    Filename(const hxString::IString& a, const hxString::IString& b);
    Filename(const Filename& a, const Filename& b);
    Filename(const Filename& pOther);
    Filename& operator=(const Filename& pOther);
    Filename& operator=(const hxString::IString& pPath);
    virtual ~Filename();

    void assign(const hxString::IString& pPath);
    void assign(const hxString::IString& a, const hxString::IString& b);
    const hxString::IString& path() const { return mPath; }
    wchar_t separatorChar() const { return mSeparator; }

    const hxString::IString& prefix() const;
    const hxString::IString& dirname() const;
    const hxString::IString& basename() const;
    const hxString::IString& baseTrunk() const;
    const hxString::IString& baseSuffix() const;
    std::vector<hxString::IString> components() const;
    bool isAbsolute() const;

    void getCwd();
    bool setCwd() const;
    bool makeDir() const;

    static hxString::IString join(const hxString::IString& a, const hxString::IString& b);
    static hxString::IString join(const hxString::IString& a, const hxString::IString& b, const hxString::IString& c);
    static hxString::IString join(const hxString::IString& a, const hxString::IString& b, const hxString::IString& c,
                                  const hxString::IString& d);
    static wchar_t separator() { return L'/'; }
    static wchar_t pathSeparator() { return L':'; }
    static std::uint32_t maxLength() { return 4096; }

    static void canonicalize(const hxString::IString& pText, wchar_t pSeparator, hxString::IString& pResult);
    static void removeDuplicateSeparators(hxString::IString& pText, wchar_t pSeparator);
    static void removeTrailingSeparators(hxString::IString& pText, wchar_t pSeparator);
    static void removeSlashDotDotSlash(hxString::IString& pText, wchar_t pSeparator);

private:
    const Impl& split() const;

    wchar_t mSeparator = L'/';
    hxString::IString mPath;
    mutable std::unique_ptr<Impl> mSplit;
};

bool isWindowsReservedDeviceName(const Filename& pName);
} // namespace hxOS

#endif
