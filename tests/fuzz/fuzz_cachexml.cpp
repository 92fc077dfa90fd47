// Fuzz target: the input read as a point cache's XML description and every field asked for, in range and past it.
#include "hx/hxCache/hxCacheDescriptionIO.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    hxCacheDescriptionIO lDescription(hxString::IString(L""));
    if (!lDescription.readMemory(reinterpret_cast<const char*>(pData), pSize))
        return 0;
    for (size_t i = 0; i <= lDescription.numChannels(); ++i)
    {
        hxString::IString lText;
        int lType = 0;
        lDescription.channelName(i, lText);
        lDescription.channelType(i, lType);
        lDescription.samplingRate(i);
    }
    hxString::IString lInfo;
    for (size_t i = 0; i <= lDescription.headerInfoCount(); ++i)
        lDescription.headerInfo(i, lInfo);
    return 0;
}
