#include "ekzsdk/utils/ekzusernotification.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/ekzmanager.h"

EkzUserNotification::EkzUserNotification(EkzManager* pManager, const char* pLogFileName,
                                         const char* pSessionDescription)
    : mLogFileName(pLogFileName ? pLogFileName : ""), mLogMessageEmitter(nullptr),
      mSessionDescription(pSessionDescription ? pSessionDescription : ""), mManager(pManager)
{
}

EkzUserNotification::~EkzUserNotification() {}

void EkzUserNotification::Destroy(EkzManager* pManager)
{
    if (!pManager)
        return;
    EkzUserNotification* lNotification = pManager->GetUserNotification();
    if (!lNotification)
        return;
    // Forgotten first, so that the manager never hands out a notification being destroyed.
    pManager->SetUserNotification(nullptr);
    void* lBlock = dynamic_cast<void*>(lNotification);
    lNotification->~EkzUserNotification();
    EkzFree(lBlock);
}

void EkzUserNotification::SetLogMessageEmitter(EkzMessageEmitter* pLogMessageEmitter)
{
    mLogMessageEmitter = pLogMessageEmitter;
}
