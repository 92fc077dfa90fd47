#include "ekzsdk/utils/ekzmessage.h"

#include "ekzsdk/core/arch/ekzalloc.h"

#include <cstring>
#include <ctime>
#include <new>

const char EkzMessage::sClassName[] = "EkzMessageClass";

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

EkzMessage& EkzMessage::Add(const char* pFieldName, const char* pValue)
{
    const EkzString lName(pFieldName);
    if (!mFields.Find(lName))
        mFields.Insert(lName, EkzString(pValue));
    return *this;
}

bool EkzMessage::Get(const char* pFieldName, EkzString& pValue) const
{
    const auto* lRecord = mFields.Find(EkzString(pFieldName));
    if (!lRecord)
        return false;
    pValue = lRecord->GetValue();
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

EkzMessage::~EkzMessage() {}

void EkzMessage::Destroy()
{
    void* lBlock = dynamic_cast<void*>(this);
    this->~EkzMessage();
    EkzFree(lBlock);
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
    mListeners.RemoveIt(&pListener);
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
    DispatchLogMessage(pMessage);
    if (pMessage)
        pMessage->Destroy();
}

void EkzMessageEmitter::DispatchLogMessage(EkzMessage* pMessage)
{
    // The count is read again at every step: listeners may come and go during the dispatch.
    for (int i = 0; i < mListeners.GetCount(); ++i)
        mListeners[i]->ReceiveLogMessage(pMessage);
}
