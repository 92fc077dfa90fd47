#ifndef EKZSDK_UTILS_EKZRENAMINGSTRATEGYUTILS_H
#define EKZSDK_UTILS_EKZRENAMINGSTRATEGYUTILS_H

#include "ekzsdk/core/base/ekzstring.h"

// Name helpers of the renaming strategies; for now the namespace-prefix removal that poses use.
class EkzRenamingStrategyUtils
{
public:
    // The text after the first "::", or the whole text without one; a null text gives "".
    static EkzString NoPrefixName(const char* pName);
    static EkzString NoPrefixName(const EkzString& pName);

    EkzRenamingStrategyUtils() = delete;
};

#endif
