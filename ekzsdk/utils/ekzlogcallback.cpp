#include "ekzsdk/utils/ekzlogcallback.h"

EkzLogCallback::EkzLogCallback(const char*) : mCallback(nullptr), mUserData(nullptr) {}

EkzLogCallback::~EkzLogCallback() {}

void EkzLogCallback::SetCallback(Callback pCallback, void* pUserData)
{
    mCallback = pCallback;
    mUserData = pUserData;
}

void EkzLogCallback::ReceiveLogMessage(EkzMessage* pMessage)
{
    if (mCallback)
        mCallback(pMessage, mUserData);
}
