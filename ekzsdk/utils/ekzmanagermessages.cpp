// The object model's message emitter: the manager owns it and objects send through it. Defined
// beside the message classes.
#include "ekzsdk/core/ekzmanager.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/internal/ekzclassbinding.h"
#include "ekzsdk/utils/ekzmessage.h"
#include "ekzsdk/utils/ekzusernotification.h"

#include <new>

namespace
{
EkzMessageEmitter* NewDefaultEmitter()
{
    void* lBlock = EkzMalloc(sizeof(EkzMessageEmitter));
    return new (lBlock) EkzMessageEmitter();
}
} // namespace

EkzMessageEmitter& EkzManager::GetMessageEmitter()
{
    if (!mMessageEmitter)
        mMessageEmitter = NewDefaultEmitter();
    return *mMessageEmitter;
}

bool EkzManager::SetMessageEmitter(EkzMessageEmitter* pMessageEmitter)
{
    if (pMessageEmitter == mMessageEmitter)
        return true;

    // Everything that can run out of memory comes before the current emitter goes, so that a failure
    // leaves it in place; the given emitter is the manager's in any case.
    EkzArray<EkzMessageListener*> lListeners;
    EkzMessageEmitter* lNew = pMessageEmitter;
    try
    {
        if (mMessageEmitter)
        {
            const int lCount = mMessageEmitter->GetListenerCount();
            lListeners.Reserve(lCount);
            for (int i = 0; i < lCount; ++i)
                lListeners.Add(mMessageEmitter->GetListener(i));
        }
        if (!lNew)
            lNew = NewDefaultEmitter();
    }
    catch (...)
    {
        EkzDelete(pMessageEmitter);
        throw;
    }

    EkzDelete(mMessageEmitter);
    mMessageEmitter = lNew;
    const int lCount = lListeners.GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        if (lListeners[i])
            lNew->AddListener(*lListeners[i]);
    }
    if (mUserNotification)
        mUserNotification->SetLogMessageEmitter(lNew);
    return true;
}

void EkzClassBinding::DestroyMessageEmitter(EkzMessageEmitter* pEmitter)
{
    EkzDelete(pEmitter);
}

void EkzObject::EmitMessage(EkzMessage* pMessage) const
{
    if (!pMessage)
        return;
    // Either way the message is taken over: the emitter destroys it after dispatching it.
    if (mManager)
        mManager->GetMessageEmitter().LogMessage(pMessage);
    else
        pMessage->Destroy();
}
