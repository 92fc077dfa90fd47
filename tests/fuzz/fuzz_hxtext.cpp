// Fuzz target: the input as UTF-8 and as locale text through the point-cache library's
// conversions, string forms and path canonicalisation.
#include "hx/Base/Utility/hxcharacters.h"
#include "hx/Base/Utility/hxfilename.h"
#include "hx/Base/Utility/hxstring.h"

#include <clocale>
#include <cstdint>
#include <string>
#include <vector>

// Runs the same bytes through three stages: the raw converters with explicit buffer sizes, then
// two strings decoded as UTF-8 and as locale text, and last the path class, which is fed from
// those strings. Results are dropped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    // Being static, this runs once per process; if the locale is missing, setlocale changes
    // nothing and the run goes on.
    static const bool sLocale = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    (void)sLocale;
    // The copy adds the terminating zero that the c_str() calls below need.
    const std::string lBytes(reinterpret_cast<const char*>(pData), pSize);
    const std::uint32_t lLength = static_cast<std::uint32_t>(lBytes.size());

    // Counted and written conversions, with destinations shorter than the text too.
    const std::uint32_t lUnits = hxString::UTF8toWCS(lBytes.data(), lLength, nullptr, 0, pSize % 2 == 0);
    std::vector<wchar_t> lWide(lUnits + 1);
    hxString::UTF8toWCS(lBytes.data(), lLength, lWide.data(), static_cast<std::uint32_t>(lWide.size()), false);
    // A count of 9 gives 5 elements; a count of 0 still gives 1.
    std::vector<wchar_t> lShort(lUnits / 2 + 1);
    hxString::UTF8toWCS(lBytes.data(), lLength, lShort.data(), static_cast<std::uint32_t>(lShort.size()), false);
    const std::uint32_t lLocale = hxString::MBStoWCS(lBytes.c_str(), hxString::kAll, nullptr, 0);
    std::vector<wchar_t> lFromLocale(lLocale + 1);
    hxString::MBStoWCS(lBytes.c_str(), hxString::kAll, lFromLocale.data(), static_cast<std::uint32_t>(lFromLocale.size()));

    // No length is passed, so text after a zero byte is not seen here, unlike in the UTF8toWCS
    // calls.
    hxString::IString lText(lBytes.c_str(), hxString::kUTF8);
    lText.asUTF8();
    lText.asMultibyte(hxString::kLocale);
    hxString::IString lRaw(lBytes.c_str(), hxString::kLocale);
    lRaw.asUTF8();

    const hxOS::Filename lPath(lText);
    lPath.basename();
    lPath.baseSuffix();
    const hxOS::Filename lBackslash(lText, L'\\');
    lBackslash.dirname();
    hxOS::Filename::join(lText, lRaw, lText);
    return 0;
}
