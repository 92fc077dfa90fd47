#include "ekzsdk/core/ekzevent.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzlasting.h"
#include "ekzsdk/core/base/ekzmap.h"

namespace
{
// Names to ids for the process; built on the first call (thread-safe) and kept to the end.
struct EkzEventTypeRegistry
{
    EkzMap<EkzString, int> smTypeMap;
    int smNextSymbolID = 2;
};

EkzEventTypeRegistry& GetRegistry()
{
    static EkzLasting<EkzEventTypeRegistry> sRegistry;
    return sRegistry.Get();
}

// The first link of the ring that has an owner, or null when none is left.
EkzEventLink* FirstOwned(EkzEventLink* pHead)
{
    for (EkzEventLink* lLink = pHead->mNext; lLink && lLink != pHead; lLink = lLink->mNext)
        if (lLink->mOwner)
            return lLink;
    return nullptr;
}

// Destroys the first handler whose link in the ring belongs to it.
void DeleteOwner(EkzEventLink* pHead, const EkzEventHandler* pHandler)
{
    if (!pHandler)
        return;
    for (EkzEventLink* lLink = pHead->mNext; lLink && lLink != pHead; lLink = lLink->mNext)
    {
        if (lLink->mOwner == pHandler)
        {
            EkzDelete(lLink->mOwner);
            return;
        }
    }
}

// Destroys every handler of the ring, then detaches whatever links remain.
void DeleteAll(EkzEventLink* pHead)
{
    while (EkzEventLink* lLink = FirstOwned(pHead))
        EkzDelete(lLink->mOwner);
    while (pHead->mNext && pHead->mNext != pHead)
        pHead->mNext->Unlink();
}
} // namespace

EkzEventBase::~EkzEventBase() {}

int EkzEventBase::GetStaticTypeId(const char* pName)
{
    EkzEventTypeRegistry& lRegistry = GetRegistry();
    const EkzString lName(pName);
    if (const auto* lRecord = lRegistry.smTypeMap.Find(lName))
        return lRecord->GetValue();
    const int lId = lRegistry.smNextSymbolID;
    lRegistry.smTypeMap.Insert(lName, lId);
    ++lRegistry.smNextSymbolID;
    return lId;
}

void EkzEventLink::InsertBefore(EkzEventLink* pLink)
{
    mNext = pLink;
    mPrev = pLink->mPrev;
    mPrev->mNext = this;
    pLink->mPrev = this;
}

void EkzEventLink::InsertAfter(EkzEventLink* pLink)
{
    mPrev = pLink;
    mNext = pLink->mNext;
    mNext->mPrev = this;
    pLink->mNext = this;
}

void EkzEventLink::Unlink()
{
    if (mNext)
    {
        mNext->mPrev = mPrev;
        mPrev->mNext = mNext;
    }
    mNext = nullptr;
    mPrev = nullptr;
}

EkzEventHandler::EkzEventHandler() : mListenerLink(this), mEmitterLink(this) {}

EkzEventHandler::EkzEventHandler(const EkzEventHandler&) : mListenerLink(this), mEmitterLink(this) {}

EkzEventHandler::~EkzEventHandler()
{
    mEmitterLink.Unlink();
    mListenerLink.Unlink();
}

EkzEmitter::EkzEmitter() : mHead(nullptr) {}

EkzEmitter::EkzEmitter(const EkzEmitter&) : mHead(nullptr) {}

EkzEmitter::~EkzEmitter()
{
    if (!mHead)
        return;
    DeleteAll(mHead);
    EkzDelete(mHead);
    mHead = nullptr;
}

void EkzEmitter::AddListener(EkzEventHandler& pHandler)
{
    if (!mHead)
    {
        mHead = EkzNew<EkzEventLink>();
        mHead->MakeHead();
    }
    EkzEventLink& lLink = pHandler.mEmitterLink;
    if (lLink.IsLinked())
    {
        // Its one emitter link cannot be in two places, nor twice in one ring.
        for (EkzEventLink* lOther = mHead->mNext; lOther != mHead; lOther = lOther->mNext)
            if (lOther == &lLink)
                return;
        lLink.Unlink();
    }
    lLink.mOwner = &pHandler;
    lLink.InsertBefore(mHead);
}

void EkzEmitter::RemoveListener(EkzEventHandler& pHandler)
{
    if (mHead)
        DeleteOwner(mHead, &pHandler);
}

void EkzEmitter::Emit(const EkzEventBase& pEvent) const
{
    if (!mHead)
        return;
    const EkzEventLink* const lHead = mHead;
    const int lType = pEvent.GetTypeId();
    // A cursor without owner walks the ring just after the handler being called, so that
    // whatever the handler removes, the walk goes on from a link that is still there. If the
    // emitter itself is destroyed, the cursor is detached and the walk ends.
    EkzEventLink lCursor;
    lCursor.InsertAfter(mHead);
    while (lCursor.mNext && lCursor.mNext != lHead)
    {
        EkzEventLink* lLink = lCursor.mNext;
        lCursor.Unlink();
        lCursor.InsertAfter(lLink);
        EkzEventHandler* lHandler = lLink->mOwner;
        if (lHandler && lHandler->GetHandledEventType() == lType)
            lHandler->HandleEvent(pEvent);
    }
    lCursor.Unlink();
}

EkzListener::EkzListener()
{
    mHead.MakeHead();
}

EkzListener::EkzListener(const EkzListener&)
{
    mHead.MakeHead();
}

EkzListener::~EkzListener()
{
    DeleteAll(&mHead);
    mHead.MakeHead();
}

void EkzListener::Bind(EkzEventHandler& pHandler)
{
    EkzEventLink& lLink = pHandler.mListenerLink;
    if (lLink.IsLinked())
    {
        for (EkzEventLink* lOther = mHead.mNext; lOther != &mHead; lOther = lOther->mNext)
            if (lOther == &lLink)
                return;
        lLink.Unlink();
    }
    lLink.mOwner = &pHandler;
    lLink.InsertBefore(&mHead);
}

void EkzListener::Unbind(const EkzEventHandler* pHandler)
{
    DeleteOwner(&mHead, pHandler);
}
