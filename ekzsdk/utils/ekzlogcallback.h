#ifndef EKZSDK_UTILS_EKZLOGCALLBACK_H
#define EKZSDK_UTILS_EKZLOGCALLBACK_H

#include "ekzsdk/utils/ekzlogbase.h"

// Hands every message it receives, of any class and a null one too, to a host function. The
// function only borrows the message for the call.
class EkzLogCallback : public EkzLogBase
{
public:
    typedef void (*Callback)(EkzMessage* pMessage, void* pUserData);

    // The name is not used.
    explicit EkzLogCallback(const char* pName);
    ~EkzLogCallback() override;

    // Replaces the function and its data; a null function switches the listener off.
    void SetCallback(Callback pCallback, void* pUserData);

    void ReceiveLogMessage(EkzMessage* pMessage) override;

private:
    Callback mCallback;
    void* mUserData;
};

#endif
