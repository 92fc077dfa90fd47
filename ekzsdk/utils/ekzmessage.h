#ifndef EKZSDK_UTILS_EKZMESSAGE_H
#define EKZSDK_UTILS_EKZMESSAGE_H

#include "ekzsdk/core/base/ekzarray.h"

// A report handed to an emitter and forgotten: the emitter passes it to its listeners and then
// destroys it. Always a block from the allocation hooks, made by Create and given back by Destroy.
class EkzMessage
{
public:
    static EkzMessage* Create();
    // Runs the destructor and frees the block.
    virtual void Destroy();

    EkzMessage();

protected:
    virtual ~EkzMessage();

private:
    EkzMessage(const EkzMessage&) = delete;
    EkzMessage& operator=(const EkzMessage&) = delete;
};

// Receives the messages of the emitters it is added to. It only borrows a message for the call.
class EkzMessageListener
{
public:
    virtual ~EkzMessageListener();
    // The message may be null.
    virtual void ReceiveLogMessage(EkzMessage* pMessage) = 0;
};

// Passes messages to its listeners in the order they were added. The listeners stay their owners':
// the emitter never destroys one.
class EkzMessageEmitter
{
public:
    EkzMessageEmitter();
    virtual ~EkzMessageEmitter();

    // Appends the listener, even when it is listed already: it is then called once per entry.
    virtual void AddListener(EkzMessageListener& pListener);
    // Removes the first entry of the listener; nothing when it is not listed.
    virtual void RemoveListener(EkzMessageListener& pListener);
    virtual int GetListenerCount() const;
    // Null outside 0 to count-1.
    virtual EkzMessageListener* GetListener(int pIndex) const;
    // Dispatches the message and then destroys it: the caller never touches it again.
    virtual void LogMessage(EkzMessage* pMessage);
    // A listener may add or remove listeners while a message is dispatched.
    virtual void DispatchLogMessage(EkzMessage* pMessage);

private:
    EkzMessageEmitter(const EkzMessageEmitter&) = delete;
    EkzMessageEmitter& operator=(const EkzMessageEmitter&) = delete;

    EkzArray<EkzMessageListener*> mListeners;
};

#endif
