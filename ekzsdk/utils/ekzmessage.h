#ifndef EKZSDK_UTILS_EKZMESSAGE_H
#define EKZSDK_UTILS_EKZMESSAGE_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/base/ekzstring.h"

// A report handed to an emitter and forgotten: the emitter passes it to its listeners and then
// destroys it. Always a block from the allocation hooks, made by Create and given back by Destroy.
// It carries named text fields, one per name; its class is the field sClassName.
class EkzMessage
{
public:
    static const char sClassName[];

    static EkzMessage* Create();
    static EkzMessage* Create(const char* pClassName);
    // Runs the destructor and frees the block.
    virtual void Destroy();

    EkzMessage();
    explicit EkzMessage(const char* pClassName);

    // The first value added under a name stays; a null text is the empty text.
    EkzMessage& Add(const char* pFieldName, const char* pValue);
    // False, and the text unchanged, when the message has no such field.
    bool Get(const char* pFieldName, EkzString& pValue) const;
    // The whole class text, or one of its ':'-separated tokens, equals the name.
    bool IsClass(const char* pClassName) const;

protected:
    virtual ~EkzMessage();

private:
    EkzMessage(const EkzMessage&) = delete;
    EkzMessage& operator=(const EkzMessage&) = delete;

    EkzMap<EkzString, EkzString, EkzStringCompare> mFields;
};

// Receives the messages of the emitters it is added to. It only borrows a message for the call.
class EkzMessageListener
{
public:
    virtual ~EkzMessageListener();
    // The message may be null.
    virtual void ReceiveLogMessage(EkzMessage* pMessage) = 0;

    // The local time as "%Y-%m-%d %H:%M:%S" (19 characters) into the buffer of that size.
    static const char* GetTimeStamp(char* pBuffer, int pSize);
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
