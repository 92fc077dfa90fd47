#ifndef EKZSDK_CORE_EKZEVENT_H
#define EKZSDK_CORE_EKZEVENT_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzproperty.h"

class EkzDocument;
class EkzEventHandler;

// Something sent from an emitter to the handlers of its type id.
class EkzEventBase
{
public:
    virtual ~EkzEventBase();
    virtual int GetTypeId() const = 0;
    virtual const char* GetEventName() const = 0;

    // The id of an event name, handed out in the order names are first asked for, from 2
    // up; stable for the process and never stored in files.
    static int GetStaticTypeId(const char* pName);
};

// The base of every concrete event class T, which caches its type id on first use.
template <typename T> class EkzEvent : public EkzEventBase
{
public:
    using EkzEventBase::GetStaticTypeId;

    int GetTypeId() const override { return GetStaticTypeId(); }

    static int GetStaticTypeId()
    {
        if (smTypeId == 0)
            smTypeId = EkzEventBase::GetStaticTypeId(T::EkzEventName());
        return smTypeId;
    }

    static int smTypeId;
};

template <typename T> int EkzEvent<T>::smTypeId = 0;

// A property value was set; sent by the property's object to its own handlers.
class EkzObjectPropertyChanged : public EkzEvent<EkzObjectPropertyChanged>
{
public:
    explicit EkzObjectPropertyChanged(const EkzProperty& pProp = EkzProperty()) : mProp(pProp) {}

    static const char* EkzEventName() { return "EkzObjectPropertyChanged"; }
    const char* GetEventName() const override { return EkzEventName(); }

    EkzProperty mProp;
};

class EkzEventPreImport : public EkzEvent<EkzEventPreImport>
{
public:
    explicit EkzEventPreImport(EkzDocument* pDocument = nullptr) : mDocument(pDocument) {}

    static const char* EkzEventName() { return "EkzEventPreImport"; }
    const char* GetEventName() const override { return EkzEventName(); }

    EkzDocument* mDocument;
};

class EkzEventPostImport : public EkzEvent<EkzEventPostImport>
{
public:
    explicit EkzEventPostImport(EkzDocument* pDocument = nullptr) : mDocument(pDocument) {}

    static const char* EkzEventName() { return "EkzEventPostImport"; }
    const char* GetEventName() const override { return EkzEventName(); }

    EkzDocument* mDocument;
};

class EkzEventPreExport : public EkzEvent<EkzEventPreExport>
{
public:
    explicit EkzEventPreExport(EkzDocument* pDocument = nullptr) : mDocument(pDocument) {}

    static const char* EkzEventName() { return "EkzEventPreExport"; }
    const char* GetEventName() const override { return EkzEventName(); }

    EkzDocument* mDocument;
};

class EkzEventPostExport : public EkzEvent<EkzEventPostExport>
{
public:
    explicit EkzEventPostExport(EkzDocument* pDocument = nullptr) : mDocument(pDocument) {}

    static const char* EkzEventName() { return "EkzEventPostExport"; }
    const char* GetEventName() const override { return EkzEventName(); }

    EkzDocument* mDocument;
};

// Where a document referenced by a file, but not stored in it, is to be found.
class EkzExternalDocumentInfo
{
public:
    EkzString mDocumentName;
    EkzString mClassName;
    EkzString mParentFullName;
    EkzString mFilePathUrl;
};

class EkzEventReferencedDocument : public EkzEvent<EkzEventReferencedDocument>, public EkzExternalDocumentInfo
{
public:
    static const char* EkzEventName() { return "EkzEventReferencedDocument"; }
    const char* GetEventName() const override { return EkzEventName(); }
};

// One place of a handler in a ring of links. A ring's head has no owner; an unlinked link
// has null neighbours.
class EkzEventLink
{
public:
    explicit EkzEventLink(EkzEventHandler* pOwner = nullptr) : mNext(nullptr), mPrev(nullptr), mOwner(pOwner)
    {
    }

    bool IsLinked() const { return mNext != nullptr; }
    // Makes this link a ring of one: the head of an empty list.
    void MakeHead()
    {
        mNext = this;
        mPrev = this;
    }
    void InsertBefore(EkzEventLink* pLink);
    void InsertAfter(EkzEventLink* pLink);
    void Unlink();

    EkzEventLink* mNext;
    EkzEventLink* mPrev;
    EkzEventHandler* mOwner;

private:
    EkzEventLink(const EkzEventLink&) = delete;
    EkzEventLink& operator=(const EkzEventLink&) = delete;
};

// Receives the events of one type id. Handlers are written by code built on the SDK and
// must come from EkzNew: removing, unbinding or destroying their emitter or listener
// releases them with EkzDelete. The destructor takes the handler out of both lists.
class EkzEventHandler
{
public:
    EkzEventHandler();
    // A copy is in no list: a link belongs to one ring only.
    EkzEventHandler(const EkzEventHandler& pHandler);
    EkzEventHandler& operator=(const EkzEventHandler&) { return *this; }

    virtual int GetHandledEventType() const = 0;
    virtual void HandleEvent(const EkzEventBase& pEvent) = 0;
    // For handler code's own use; the SDK never calls it.
    virtual class EkzListener* GetListener() const { return nullptr; }
    virtual ~EkzEventHandler();

private:
    friend class EkzEmitter;
    friend class EkzListener;

    EkzEventLink mListenerLink;
    EkzEventLink mEmitterLink;
};

// Delivers events to the handlers added to it, in the order they were added.
class EkzEmitter
{
public:
    EkzEmitter();
    // Handlers belong to one emitter: a copy starts without any, and assignment keeps its own.
    EkzEmitter(const EkzEmitter&);
    EkzEmitter& operator=(const EkzEmitter&) { return *this; }
    // Destroys every handler still added.
    virtual ~EkzEmitter();

    // Appends the handler. A handler is in one emitter at a time: one already here stays
    // where it is, one added to another emitter moves here.
    void AddListener(EkzEventHandler& pHandler);
    // Destroys the handler when it was added here; anything else is left unchanged.
    void RemoveListener(EkzEventHandler& pHandler);
    // Calls every handler of the event's type id. Handlers may remove or destroy any handler,
    // themselves included, and add new ones while the event is delivered.
    void Emit(const EkzEventBase& pEvent) const;

private:
    EkzEventLink* mHead;
};

// Owns the handlers bound to it.
class EkzListener
{
public:
    EkzListener();
    EkzListener(const EkzListener&);
    EkzListener& operator=(const EkzListener&) { return *this; }
    // Destroys every handler still bound.
    virtual ~EkzListener();

    // Appends the handler to this listener's list; one bound to another listener moves here.
    void Bind(EkzEventHandler& pHandler);
    // Destroys the handler when it is bound here; anything else is left unchanged.
    void Unbind(const EkzEventHandler* pHandler);

private:
    EkzEventLink mHead;
};

#endif
