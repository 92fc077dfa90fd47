#include "ekzsdk/utils/ekzmessage.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzbase64.h"
#include "ekzsdk/core/ekzpropertydef.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

const char EkzMessage::sClassName[] = "EkzMessageClass";

namespace
{
// Decodes Base64 text into a zeroed block of at least pMinimum bytes; pCount receives the bytes
// decoded, 0 for text that is not Base64. The block is EkzMalloc's and the caller's.
unsigned char* DecodeToBlock(const char* pText, int pMinimum, int& pCount)
{
    const size_t lLength = pText ? std::strlen(pText) : 0;
    // Past INT_MAX no decoder count fits: such a text gives no bytes.
    const bool lFits = lLength < static_cast<size_t>(INT_MAX);
    size_t lSize = lFits ? lLength + 1 : 1;
    if (lSize < static_cast<size_t>(pMinimum))
        lSize = static_cast<size_t>(pMinimum);
    unsigned char* lBlock = static_cast<unsigned char*>(EkzMalloc(lSize));
    std::memset(lBlock, 0, lSize);
    pCount = 0;
    if (lFits && lLength > 0)
    {
        const int lDecoded =
            EkzBase64Decoder::Decode(pText, static_cast<int>(lLength), lBlock, static_cast<int>(lSize));
        if (lDecoded > 0)
            pCount = lDecoded;
        else
            std::memset(lBlock, 0, lSize);
    }
    return lBlock;
}

// The decoded bytes up to the first zero byte, or all of them.
EkzString DecodeText(const char* pText)
{
    int lCount = 0;
    unsigned char* lBlock = DecodeToBlock(pText, 1, lCount);
    const void* lZero = std::memchr(lBlock, 0, static_cast<size_t>(lCount));
    const size_t lLength = lZero ? static_cast<size_t>(static_cast<const unsigned char*>(lZero) - lBlock)
                                 : static_cast<size_t>(lCount);
    EkzString lText;
    try
    {
        lText = EkzString(reinterpret_cast<const char*>(lBlock), lLength);
    }
    catch (...)
    {
        EkzFree(lBlock);
        throw;
    }
    EkzFree(lBlock);
    return lText;
}

template <class T> void DecodeValue(const char* pText, T& pValue)
{
    int lCount = 0;
    unsigned char* lBlock = DecodeToBlock(pText, static_cast<int>(sizeof(T)), lCount);
    std::memcpy(&pValue, lBlock, sizeof(T));
    EkzFree(lBlock);
}

EkzString Encode(const void* pData, int pSize)
{
    EkzString lText;
    if (pData && pSize > 0)
        EkzBase64Encoder::Encode(pData, pSize, lText);
    return lText;
}

// The text must be terminated at its length: the zero byte goes with it, so that even the empty
// text has a stored value.
EkzString EncodeText(const char* pText, size_t pLength)
{
    return Encode(pText ? pText : "", static_cast<int>(pLength + 1));
}
} // namespace

EkzMessage* EkzMessage::Create()
{
    void* lBlock = EkzMalloc(sizeof(EkzMessage));
    return new (lBlock) EkzMessage();
}

EkzMessage* EkzMessage::Create(const char* pClassName)
{
    void* lBlock = EkzMalloc(sizeof(EkzMessage));
    try
    {
        return new (lBlock) EkzMessage(pClassName);
    }
    catch (...)
    {
        EkzFree(lBlock);
        throw;
    }
}

EkzMessage::EkzMessage() {}

EkzMessage::EkzMessage(const char* pClassName)
{
    Add(sClassName, pClassName);
}

EkzMessage::~EkzMessage() {}

void EkzMessage::Destroy()
{
    void* lBlock = dynamic_cast<void*>(this);
    this->~EkzMessage();
    EkzFree(lBlock);
}

EkzString EkzMessage::GetClassName() const
{
    return EkzString("EkzMessage");
}

EkzMessage& EkzMessage::Store(const char* pFieldName, const void* pBytes, int pCount)
{
    const EkzString lName(pFieldName);
    if (!mFields.Find(lName))
        mFields.Insert(lName, Encode(pBytes, pCount));
    return *this;
}

const EkzString* EkzMessage::Find(const char* pFieldName) const
{
    const auto* lRecord = mFields.Find(EkzString(pFieldName));
    return lRecord ? &lRecord->GetValue() : nullptr;
}

EkzMessage& EkzMessage::Add(const char* pFieldName, const char* pValue)
{
    const char* lText = pValue ? pValue : "";
    const size_t lLength = std::strlen(lText);
    // A text that long has no int byte count.
    if (lLength >= static_cast<size_t>(INT_MAX))
        return Store(pFieldName, nullptr, 0);
    const EkzString lName(pFieldName);
    if (!mFields.Find(lName))
        mFields.Insert(lName, EncodeText(lText, lLength));
    return *this;
}

EkzMessage& EkzMessage::Add(const char* pFieldName, const void* pData, int pSize)
{
    return Store(pFieldName, pData, pData ? pSize : 0);
}

EkzMessage& EkzMessage::Add(const char* pFieldName, int pValue)
{
    char lText[16];
    std::snprintf(lText, sizeof(lText), "%d", pValue);
    return Add(pFieldName, lText);
}

EkzMessage& EkzMessage::Add(const char* pFieldName, double pValue)
{
    char lText[32];
    const std::to_chars_result lEnd = std::to_chars(lText, lText + sizeof(lText) - 1, pValue);
    *lEnd.ptr = '\0';
    return Add(pFieldName, lText);
}

EkzMessage& EkzMessage::Add(const char* pFieldName, bool pValue)
{
    return Add(pFieldName, pValue ? "true" : "false");
}

bool EkzMessage::Get(const char* pFieldName, EkzString& pValue) const
{
    const EkzString* lStored = Find(pFieldName);
    if (!lStored)
        return false;
    pValue = DecodeText(lStored->Buffer());
    return true;
}

bool EkzMessage::Get(const char* pFieldName, int& pValue) const
{
    EkzString lText;
    return Get(pFieldName, lText) && EkzTypeCopyStr(pValue, lText);
}

bool EkzMessage::Get(const char* pFieldName, double& pValue) const
{
    EkzString lText;
    return Get(pFieldName, lText) && EkzTypeCopyStr(pValue, lText);
}

bool EkzMessage::Get(const char* pFieldName, bool& pValue) const
{
    EkzString lText;
    return Get(pFieldName, lText) && EkzTypeCopyStr(pValue, lText);
}

bool EkzMessage::Get(const char* pFieldName, void*& pData, int& pSize) const
{
    const EkzString* lStored = Find(pFieldName);
    if (!lStored)
        return false;
    Unserialize(lStored->Buffer(), pData, pSize);
    return true;
}

bool EkzMessage::IsClass(const char* pClassName) const
{
    const char* lName = pClassName ? pClassName : "";
    EkzString lClass;
    Get(sClassName, lClass);
    if (std::strcmp(lClass.Buffer(), lName) == 0)
        return true;
    const size_t lNameLen = std::strlen(lName);
    const char* lToken = lClass.Buffer();
    while (*lToken)
    {
        const char* lEnd = std::strchr(lToken, ':');
        const size_t lLen = lEnd ? static_cast<size_t>(lEnd - lToken) : std::strlen(lToken);
        // Runs of ':' give empty tokens, which never match.
        if (lLen > 0 && lLen == lNameLen && std::memcmp(lToken, lName, lLen) == 0)
            return true;
        if (!lEnd)
            break;
        lToken = lEnd + 1;
    }
    return false;
}

EkzString EkzMessage::Serialize(const void* pData, int pSize) const
{
    return Encode(pData, pSize);
}

EkzString EkzMessage::Serialize(const EkzString& pText) const
{
    if (pText.GetLen() >= static_cast<size_t>(INT_MAX))
        return EkzString();
    return EncodeText(pText.Buffer(), pText.GetLen());
}

EkzString EkzMessage::Serialize(const char* pText) const
{
    const char* lText = pText ? pText : "";
    const size_t lLength = std::strlen(lText);
    return lLength < static_cast<size_t>(INT_MAX) ? EncodeText(lText, lLength) : EkzString();
}

EkzString EkzMessage::Serialize(int pValue) const
{
    return Encode(&pValue, sizeof(pValue));
}

EkzString EkzMessage::Serialize(double pValue) const
{
    return Encode(&pValue, sizeof(pValue));
}

EkzString EkzMessage::Serialize(bool pValue) const
{
    const unsigned char lByte = pValue ? 1 : 0;
    return Encode(&lByte, 1);
}

void EkzMessage::Unserialize(const char* pText, void*& pData, int& pSize) const
{
    int lCount = 0;
    pData = DecodeToBlock(pText, 1, lCount);
    pSize = lCount;
}

void EkzMessage::Unserialize(const char* pText, EkzString& pValue) const
{
    pValue = DecodeText(pText);
}

void EkzMessage::Unserialize(const char* pText, int& pValue) const
{
    DecodeValue(pText, pValue);
}

void EkzMessage::Unserialize(const char* pText, double& pValue) const
{
    DecodeValue(pText, pValue);
}

void EkzMessage::Unserialize(const char* pText, bool& pValue) const
{
    unsigned char lByte = 0;
    DecodeValue(pText, lByte);
    pValue = lByte != 0;
}

EkzMessageListener::~EkzMessageListener() {}

const char* EkzMessageListener::GetTimeStamp(char* pBuffer, int pSize)
{
    if (!pBuffer || pSize <= 0)
        return pBuffer;
    pBuffer[0] = '\0';
    const std::time_t lNow = std::time(nullptr);
    std::tm lLocal;
#if defined(_WIN32)
    if (localtime_s(&lLocal, &lNow) != 0)
        return pBuffer;
#else
    if (!localtime_r(&lNow, &lLocal))
        return pBuffer;
#endif
    if (std::strftime(pBuffer, static_cast<size_t>(pSize), "%Y-%m-%d %H:%M:%S", &lLocal) == 0)
        pBuffer[0] = '\0';
    return pBuffer;
}

EkzMessageEmitter::EkzMessageEmitter() {}

EkzMessageEmitter::~EkzMessageEmitter() {}

void EkzMessageEmitter::AddListener(EkzMessageListener& pListener)
{
    mListeners.Add(&pListener);
}

void EkzMessageEmitter::RemoveListener(EkzMessageListener& pListener)
{
    const int lIndex = mListeners.Find(&pListener);
    if (lIndex < 0)
        return;
    mListeners.RemoveAt(lIndex);
    for (Dispatch* lDispatch = mDispatch; lDispatch; lDispatch = lDispatch->mOuter)
    {
        if (lIndex <= lDispatch->mIndex)
            --lDispatch->mIndex;
    }
}

int EkzMessageEmitter::GetListenerCount() const
{
    return mListeners.GetCount();
}

EkzMessageListener* EkzMessageEmitter::GetListener(int pIndex) const
{
    if (pIndex < 0 || pIndex >= mListeners.GetCount())
        return nullptr;
    return mListeners[pIndex];
}

void EkzMessageEmitter::LogMessage(EkzMessage* pMessage)
{
    try
    {
        DispatchLogMessage(pMessage);
    }
    catch (...)
    {
        // The message is the emitter's from the call on, also when a listener runs out of memory.
        if (pMessage)
            pMessage->Destroy();
        throw;
    }
    if (pMessage)
        pMessage->Destroy();
}

void EkzMessageEmitter::DispatchLogMessage(EkzMessage* pMessage)
{
    // The count is read again at every step: listeners may come and go during the dispatch.
    Dispatch lDispatch{0, mDispatch};
    mDispatch = &lDispatch;
    try
    {
        for (; lDispatch.mIndex < mListeners.GetCount(); ++lDispatch.mIndex)
            mListeners[lDispatch.mIndex]->ReceiveLogMessage(pMessage);
    }
    catch (...)
    {
        mDispatch = lDispatch.mOuter;
        throw;
    }
    mDispatch = lDispatch.mOuter;
}
