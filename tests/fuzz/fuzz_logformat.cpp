// Fuzz target: log message formatting and the stored forms of message fields. Byte 0 picks the
// buffer size (1 to 64); the rest, split at zero bytes, is a template followed by pairs of field
// name and value. The message is formatted with and without a localization that translates each
// field name to its value, into a buffer of exactly that size; then the input is unserialized as
// Base64 text in every form, and its bytes go through Serialize and back.
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzlocalization.h"
#include "ekzsdk/utils/ekzlogmsg.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const size_t kMaxParts = 64;

void Require(bool pCondition)
{
    if (!pCondition)
        __builtin_trap();
}

void CheckFormat(const EkzLogMsg& pMessage, int pSize, const EkzLocalization* pLocalization)
{
    std::vector<char> lBuffer(static_cast<size_t>(pSize), '#');
    const bool lFits = pMessage.Format(lBuffer.data(), pSize, pLocalization);
    const void* lEnd = std::memchr(lBuffer.data(), '\0', lBuffer.size());
    // Written at all means terminated inside the buffer; a full text is terminated before its end.
    if (lFits)
        Require(lEnd != nullptr);
    if (!lFits && lBuffer[0] != '#')
        Require(lEnd != nullptr);
}

void CheckStoredForms(const EkzMessage& pMessage, const uint8_t* pData, size_t pSize)
{
    const std::string lText(reinterpret_cast<const char*>(pData), pSize);
    void* lBlock = nullptr;
    int lCount = -1;
    pMessage.Unserialize(lText.c_str(), lBlock, lCount);
    Require(lBlock != nullptr && lCount >= 0 && static_cast<size_t>(lCount) <= std::strlen(lText.c_str()));
    EkzFree(lBlock);
    EkzString lString;
    pMessage.Unserialize(lText.c_str(), lString);
    int lInt = 0;
    double lDouble = 0.0;
    bool lBool = false;
    pMessage.Unserialize(lText.c_str(), lInt);
    pMessage.Unserialize(lText.c_str(), lDouble);
    pMessage.Unserialize(lText.c_str(), lBool);

    const EkzString lStored = pMessage.Serialize(pData, static_cast<int>(pSize));
    pMessage.Unserialize(lStored.Buffer(), lBlock, lCount);
    Require(static_cast<size_t>(lCount) == pSize && (pSize == 0 || std::memcmp(lBlock, pData, pSize) == 0));
    EkzFree(lBlock);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    if (pSize < 1 || pSize > (1u << 16))
        return 0;
    const int lBufferSize = 1 + pData[0] % 64;
    std::vector<std::string> lParts(1);
    for (size_t i = 1; i < pSize && lParts.size() <= kMaxParts; ++i)
    {
        if (pData[i] == 0)
            lParts.emplace_back();
        else
            lParts.back().push_back(static_cast<char>(pData[i]));
    }

    EkzLogMsg* lMessage =
        EkzLogMsg::CreateInfoLogMsg(lParts[0].c_str(), lParts.size() > 1 ? lParts[1].c_str() : nullptr);
    EkzLocalization lLocalization("fz");
    for (size_t i = 2; i + 1 < lParts.size(); i += 2)
    {
        lMessage->Add(lParts[i].c_str(), lParts[i + 1].c_str());
        lLocalization.AddLocalizedMessage(lParts[i].c_str(), nullptr, lParts[i + 1].c_str());
    }
    lMessage->Add("bytes", pData, static_cast<int>(pSize));
    for (int lSize : {lBufferSize, 1, 64})
    {
        CheckFormat(*lMessage, lSize, nullptr);
        CheckFormat(*lMessage, lSize, &lLocalization);
    }
    CheckStoredForms(*lMessage, pData + 1, pSize - 1);
    lMessage->Destroy();
    return 0;
}
