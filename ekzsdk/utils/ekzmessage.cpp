#include "ekzsdk/utils/ekzmessage.h"

#include "ekzsdk/core/arch/ekzalloc.h"

#include <new>

EkzMessage* EkzMessage::Create()
{
    void* lBlock = EkzMalloc(sizeof(EkzMessage));
    return new (lBlock) EkzMessage();
}

EkzMessage::EkzMessage() {}

EkzMessage::~EkzMessage() {}

void EkzMessage::Destroy()
{
    void* lBlock = dynamic_cast<void*>(this);
    this->~EkzMessage();
    EkzFree(lBlock);
}

EkzMessageListener::~EkzMessageListener() {}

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
