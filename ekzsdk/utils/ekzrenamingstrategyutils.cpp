#include "ekzsdk/utils/ekzrenamingstrategyutils.h"

#include <cstring>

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
