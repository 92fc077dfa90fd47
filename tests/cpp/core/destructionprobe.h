#ifndef EKZ_TESTS_CORE_DESTRUCTIONPROBE_H
#define EKZ_TESTS_CORE_DESTRUCTIONPROBE_H

#include "ekzsdk/core/ekzevent.h"

// Tells when an object is destroyed: the object's emitter destroys its handlers with it.
class DestructionProbe : public EkzEventHandler
{
public:
    explicit DestructionProbe(bool* pDestroyed) : mDestroyed(pDestroyed) { *mDestroyed = false; }
    ~DestructionProbe() override { *mDestroyed = true; }
    int GetHandledEventType() const override { return 0; }
    void HandleEvent(const EkzEventBase&) override {}

private:
    bool* mDestroyed;
};

#endif
