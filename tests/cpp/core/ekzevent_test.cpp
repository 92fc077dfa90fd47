/*
 * Checks how event classes get ids and names, what events carry, and how an emitter delivers them
 * to handlers. A handler can sit in one emitter's list, which decides whether it is called, and in
 * one listener's list; removal through either one destroys it and takes it out of the other. The
 * handlers here write their calls and destructions into a shared journal, which the tests compare
 * with literal lists of names. The emitter tests also count the blocks taken from the allocation
 * hooks, so a handler left behind fails at teardown.
 */
#include "ekzsdk/core/ekzevent.h"

#include "ekzsdk/core/arch/ekznew.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// What the handlers of one test saw: their calls in order and their destructions.
struct Journal
{
    // One entry for each call, in the form handler name, colon, event name, such as
    // "A:EkzEventPreImport".
    std::vector<std::string> mCalls;
    std::vector<std::string> mDestroyed;
};

// Handlers are user code; this one records its calls and may act while it is called.
class RecordingHandler : public EkzEventHandler
{
public:
    // The journal is held by reference and must outlive the handler, whose destructor still writes
    // to it.
    RecordingHandler(const char* pName, int pType, Journal& pJournal)
        : mName(pName), mType(pType), mJournal(pJournal)
    {
    }
    // Tests learn of a destruction from this entry, since the pointer to the handler can no longer
    // be used by then.
    ~RecordingHandler() override { mJournal.mDestroyed.push_back(mName); }

    int GetHandledEventType() const override { return mType; }
    void HandleEvent(const EkzEventBase& pEvent) override
    {
        // Logged before the action runs, because the action may destroy this handler; nothing of
        // the handler is used after the action returns.
        mJournal.mCalls.push_back(mName + ":" + pEvent.GetEventName());
        if (mAction)
            mAction();
    }

    std::string mName;
    int mType;
    Journal& mJournal;
    std::function<void()> mAction;
};

// Handlers have to come from EkzNew, as emitters and listeners destroy them and the tests count
// their blocks. Until it is bound or added somewhere, the result belongs to the caller.
RecordingHandler* MakeHandler(const char* pName, int pType, Journal& pJournal)
{
    return EkzNew<RecordingHandler>(pName, pType, pJournal);
}
} // namespace

// Type ids are handed out in the order of first use; every test is a fresh process.
TEST(EkzEventTypeId, NamesGetIdsFromTwoInOrderOfFirstUse)
{
    EXPECT_EQ(EkzEventBase::GetStaticTypeId("First"), 2);
    EXPECT_EQ(EkzEventBase::GetStaticTypeId("Second"), 3);
    EXPECT_EQ(EkzEventBase::GetStaticTypeId("First"), 2);
    // Event names are case-sensitive, so "first" takes a new id. Null is treated as the empty name
    // and shares its id, 5.
    EXPECT_EQ(EkzEventBase::GetStaticTypeId("first"), 4);
    EXPECT_EQ(EkzEventBase::GetStaticTypeId(""), 5);
    EXPECT_EQ(EkzEventBase::GetStaticTypeId(nullptr), 5);

    // An event class shares the registry with plain names.
    EXPECT_EQ(EkzEventPreImport::smTypeId, 0);
    // The class takes the next free id on this first request, and the plain name then finds the
    // same one instead of using up another.
    EXPECT_EQ(EkzEventPreImport::GetStaticTypeId(), 6);
    EXPECT_EQ(EkzEventBase::GetStaticTypeId("EkzEventPreImport"), 6);
}

TEST(EkzEventTypeId, AClassCachesItsIdOnFirstUse)
{
    // Zero means that no id has been asked for yet; ids in use start at 2, so the two cannot be
    // confused.
    EXPECT_EQ(EkzObjectPropertyChanged::smTypeId, 0);
    const EkzObjectPropertyChanged lOne;
    const EkzObjectPropertyChanged lTwo;
    const EkzEventBase& lBase = lTwo;
    EXPECT_EQ(lOne.GetTypeId(), 2);
    EXPECT_EQ(EkzObjectPropertyChanged::smTypeId, 2);
    EXPECT_EQ(lBase.GetTypeId(), 2);
    EXPECT_EQ(EkzObjectPropertyChanged::GetStaticTypeId(), 2);
    // The class's name was registered once, by the first call.
    EXPECT_EQ(EkzEventBase::GetStaticTypeId("EkzObjectPropertyChanged"), 2);
    // The next new name gets 3, so none of the repeated requests above used up an id.
    EXPECT_EQ(EkzEventBase::GetStaticTypeId("Another"), 3);
}

TEST(EkzEventTypeId, EveryEventClassHasItsNameAndOwnId)
{
    const EkzObjectPropertyChanged lChanged;
    const EkzEventPreImport lPreImport;
    const EkzEventPostImport lPostImport;
    const EkzEventPreExport lPreExport;
    const EkzEventPostExport lPostExport;
    const EkzEventReferencedDocument lReferenced;
    struct Case
    {
        const EkzEventBase* mEvent;
        const char* mStaticName;
        const char* mExpected;
    };
    const Case lCases[] = {
        {&lChanged, EkzObjectPropertyChanged::EkzEventName(), "EkzObjectPropertyChanged"},
        {&lPreImport, EkzEventPreImport::EkzEventName(), "EkzEventPreImport"},
        {&lPostImport, EkzEventPostImport::EkzEventName(), "EkzEventPostImport"},
        {&lPreExport, EkzEventPreExport::EkzEventName(), "EkzEventPreExport"},
        {&lPostExport, EkzEventPostExport::EkzEventName(), "EkzEventPostExport"},
        {&lReferenced, EkzEventReferencedDocument::EkzEventName(), "EkzEventReferencedDocument"},
    };
    // The events are declared and listed in the same order, so the six classes receive 2 to 7 in
    // turn. Reordering the one without the other could break the count.
    int lExpectedId = 2;
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mExpected);
        EXPECT_STREQ(lCase.mEvent->GetEventName(), lCase.mExpected);
        EXPECT_STREQ(lCase.mStaticName, lCase.mExpected);
        EXPECT_EQ(lCase.mEvent->GetTypeId(), lExpectedId++);
    }
}

TEST(EkzEvent, EventsCarryTheirData)
{
    // A made-up address will do, because the events only store the pointer and nothing here
    // follows it.
    EkzDocument* lDocument = reinterpret_cast<EkzDocument*>(0x1000);
    EXPECT_EQ(EkzEventPreImport(lDocument).mDocument, lDocument);
    EXPECT_EQ(EkzEventPostImport(lDocument).mDocument, lDocument);
    EXPECT_EQ(EkzEventPreExport(lDocument).mDocument, lDocument);
    EXPECT_EQ(EkzEventPostExport(lDocument).mDocument, lDocument);
    EXPECT_EQ(EkzEventPostExport().mDocument, nullptr);
    // The event holds a copy of the property's handle; the page is never reached here.
    const EkzProperty lProperty(EkzPropertyHandle(reinterpret_cast<EkzPropertyPage*>(0x2000), 3));
    EXPECT_TRUE(EkzObjectPropertyChanged(lProperty).mProp == lProperty);
    EXPECT_FALSE(EkzObjectPropertyChanged().mProp.IsValid());

    EkzEventReferencedDocument lReferenced;
    lReferenced.mDocumentName = "Ref";
    lReferenced.mClassName = "EkzDocument";
    lReferenced.mParentFullName = "Scene";
    lReferenced.mFilePathUrl = "file:ref.ekz";
    // The fields are read through one base class and the event name, further down, through the
    // other, so a copy has to carry both parts.
    const EkzExternalDocumentInfo& lInfo = lReferenced;
    EXPECT_STREQ(lInfo.mDocumentName, "Ref");
    EXPECT_STREQ(lInfo.mClassName, "EkzDocument");
    EXPECT_STREQ(lInfo.mParentFullName, "Scene");
    EXPECT_STREQ(lInfo.mFilePathUrl, "file:ref.ekz");
    const EkzEventReferencedDocument lCopy(lReferenced);
    EXPECT_STREQ(lCopy.mFilePathUrl, "file:ref.ekz");
    EXPECT_STREQ(static_cast<const EkzEventBase&>(lCopy).GetEventName(), "EkzEventReferencedDocument");
}

namespace
{
// Emitters, listeners and handlers all come from the allocation hooks: every test ends with
// none of its blocks left. The event ids are asked for before counting starts.
class EkzEmitterTest : public LiveBlocks
{
protected:
    // An id is registered on first use and kept, so any block taken for it would otherwise count
    // as left behind by the test.
    void SetUp() override
    {
        mChanged = EkzObjectPropertyChanged::GetStaticTypeId();
        mPreImport = EkzEventPreImport::GetStaticTypeId();
        // The result is dropped: the call is made for the registration alone, as one test emits
        // this event type later.
        EkzEventPostExport::GetStaticTypeId();
        LiveBlocks::SetUp();
    }
    void TearDown() override
    {
        // By now the test's locals are gone, so every handler should be too. The journal may still
        // hold names here, which shows that its own memory is not part of the count.
        EXPECT_EQ(Live(), 0);
        LiveBlocks::TearDown();
    }

    // Puts one handler into both lists. The returned pointer stays usable only until the handler
    // leaves through the emitter, the listener or a direct delete.
    RecordingHandler* Add(EkzEmitter& pEmitter, EkzListener& pListener, const char* pName, int pType)
    {
        RecordingHandler* lHandler = MakeHandler(pName, pType, mJournal);
        pListener.Bind(*lHandler);
        pEmitter.AddListener(*lHandler);
        return lHandler;
    }

    // Takes the recorded calls and leaves the journal's list empty, so each check sees only the
    // calls since the one before. The list of destructions is not reset and grows over the whole
    // test.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> lCalls;
        lCalls.swap(mJournal.mCalls);
        return lCalls;
    }

    // The lists stand in parentheses inside the EXPECT macros, because the preprocessor would
    // split a bare braced list at its commas.
    typedef std::vector<std::string> Names;

    int mChanged = 0;
    int mPreImport = 0;
    Journal mJournal;
    const EkzObjectPropertyChanged mEvent;
};
} // namespace

TEST_F(EkzEmitterTest, EmitterWithoutHandlersAllocatesNothing)
{
    {
        EkzEmitter lEmitter;
        lEmitter.Emit(mEvent);
        EkzListener lListener;
        lListener.Unbind(nullptr);
        lEmitter.Emit(mEvent);
    }
    // Checked after the scope has closed, so the destructors of the emitter and the listener are
    // covered as well.
    EXPECT_EQ(Taken(), 0);
}

TEST_F(EkzEmitterTest, HandlersOfTheEventTypeAreCalledInOrderOfAddition)
{
    EkzListener lListener;
    EkzEmitter lEmitter;
    Add(lEmitter, lListener, "A", mChanged);
    // Placed between A and B on purpose: the delivery has to step over a handler of another type
    // and still reach the one behind it.
    Add(lEmitter, lListener, "Other", mPreImport);
    Add(lEmitter, lListener, "B", mChanged);

    lEmitter.Emit(mEvent);
    EXPECT_EQ(Calls(), (Names{"A:EkzObjectPropertyChanged", "B:EkzObjectPropertyChanged"}));
    lEmitter.Emit(EkzEventPreImport());
    EXPECT_EQ(Calls(), (Names{"Other:EkzEventPreImport"}));
    // An event type nobody handles reaches nobody.
    lEmitter.Emit(EkzEventPostExport());
    EXPECT_TRUE(Calls().empty());
}

TEST_F(EkzEmitterTest, RemovingAHandlerDestroysItAndOnlyIt)
{
    {
        // Locals end in reverse order of declaration: the emitter goes first and takes B and C
        // with it, and the listener must then find nothing left to destroy a second time.
        EkzListener lListener;
        EkzEmitter lEmitter;
        RecordingHandler* lA = Add(lEmitter, lListener, "A", mChanged);
        Add(lEmitter, lListener, "B", mChanged);
        Add(lEmitter, lListener, "C", mChanged);

        lEmitter.RemoveListener(*lA);
        EXPECT_EQ(mJournal.mDestroyed, (Names{"A"}));
        lEmitter.Emit(mEvent);
        EXPECT_EQ(Calls(), (Names{"B:EkzObjectPropertyChanged", "C:EkzObjectPropertyChanged"}));
    }
    // The listener lost it too: its destruction destroyed only the other two.
    EXPECT_EQ(mJournal.mDestroyed, (Names{"A", "B", "C"}));
}

TEST_F(EkzEmitterTest, HandlerAddedTwiceIsCalledOnceAndRemovedOnce)
{
    EkzListener lListener;
    EkzEmitter lEmitter;
    RecordingHandler* lA = Add(lEmitter, lListener, "A", mChanged);
    Add(lEmitter, lListener, "B", mChanged);
    // Adding the handler again neither duplicates it nor moves it to the end: A is still called
    // once, and before B.
    lEmitter.AddListener(*lA);
    lListener.Bind(*lA);

    lEmitter.Emit(mEvent);
    EXPECT_EQ(Calls(), (Names{"A:EkzObjectPropertyChanged", "B:EkzObjectPropertyChanged"}));
    lEmitter.RemoveListener(*lA);
    EXPECT_EQ(mJournal.mDestroyed, (Names{"A"}));
    lEmitter.Emit(mEvent);
    EXPECT_EQ(Calls(), (Names{"B:EkzObjectPropertyChanged"}));
}

TEST_F(EkzEmitterTest, HandlerIsInOneEmitterAndOneListenerAtATime)
{
    EkzListener lFirstListener;
    EkzListener lSecondListener;
    EkzEmitter lFirst;
    EkzEmitter lSecond;
    RecordingHandler* lA = Add(lFirst, lFirstListener, "A", mChanged);
    Add(lFirst, lFirstListener, "B", mChanged);

    // Removing or unbinding where the handler is not leaves everything as it was.
    lSecond.RemoveListener(*lA);
    // Neither call may destroy A, although both would do so if it were in the second emitter or
    // bound to the second listener.
    lSecondListener.Unbind(lA);
    EXPECT_TRUE(mJournal.mDestroyed.empty());

    // Adding to another emitter moves the handler: it leaves the first one's list without being
    // destroyed, and binding to another listener works the same way.
    lSecond.AddListener(*lA);
    lSecondListener.Bind(*lA);
    lFirst.Emit(mEvent);
    EXPECT_EQ(Calls(), (Names{"B:EkzObjectPropertyChanged"}));
    lSecond.Emit(mEvent);
    EXPECT_EQ(Calls(), (Names{"A:EkzObjectPropertyChanged"}));

    // A has moved on to the second listener, so the first has nothing to unbind. The same call on
    // the second one destroys A and also takes it out of lSecond.
    lFirstListener.Unbind(lA);
    EXPECT_TRUE(mJournal.mDestroyed.empty());
    lSecondListener.Unbind(lA);
    EXPECT_EQ(mJournal.mDestroyed, (Names{"A"}));
    lSecond.Emit(mEvent);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(EkzEmitterTest, DestroyingAnEmitterDestroysItsHandlersAndEmptiesTheirListeners)
{
    EkzListener lListener;
    EkzListener lOtherListener;
    EkzEmitter lOther;
    // Shares its listener with C, which goes down with the other emitter below. The listener must
    // lose C and keep this one.
    RecordingHandler* lKept = Add(lOther, lOtherListener, "Kept", mChanged);
    {
        EkzEmitter lEmitter;
        Add(lEmitter, lListener, "A", mChanged);
        Add(lEmitter, lListener, "B", mPreImport);
        Add(lEmitter, lOtherListener, "C", mChanged);
    }
    // The order is that of addition to the emitter, whichever listener each handler was bound to.
    EXPECT_EQ(mJournal.mDestroyed, (Names{"A", "B", "C"}));

    // The listeners hold nothing of them any more; new bindings still work.
    RecordingHandler* lD = Add(lOther, lListener, "D", mChanged);
    lOther.Emit(mEvent);
    EXPECT_EQ(Calls(), (Names{"Kept:EkzObjectPropertyChanged", "D:EkzObjectPropertyChanged"}));
    // Both are unbound by hand so that their destruction can still be compared inside the test,
    // and in the order of the calls.
    lOtherListener.Unbind(lKept);
    lListener.Unbind(lD);
    EXPECT_EQ(mJournal.mDestroyed, (Names{"A", "B", "C", "Kept", "D"}));
}

TEST_F(EkzEmitterTest, DestroyingAListenerDestroysItsHandlersAndTakesThemOutOfTheirEmitters)
{
    EkzEmitter lEmitter;
    EkzEmitter lOtherEmitter;
    // Holds the handler that has to survive: it shares lEmitter with A but not the listener that
    // is destroyed.
    EkzListener lKeeper;
    {
        EkzListener lListener;
        Add(lEmitter, lListener, "A", mChanged);
        Add(lEmitter, lKeeper, "Kept", mChanged);
        Add(lOtherEmitter, lListener, "B", mChanged);
        // Bound but never added to an emitter.
        lListener.Bind(*MakeHandler("Loose", mChanged, mJournal));
    }
    // The order is that of binding, across both emitters, and it includes the handler that was in
    // none.
    EXPECT_EQ(mJournal.mDestroyed, (Names{"A", "B", "Loose"}));
    lEmitter.Emit(mEvent);
    lOtherEmitter.Emit(mEvent);
    EXPECT_EQ(Calls(), (Names{"Kept:EkzObjectPropertyChanged"}));
}

TEST_F(EkzEmitterTest, DeletingAHandlerDirectlyUnlinksIt)
{
    EkzListener lListener;
    EkzEmitter lEmitter;
    RecordingHandler* lA = Add(lEmitter, lListener, "A", mChanged);
    Add(lEmitter, lListener, "B", mChanged);
    // The handler's destructor has to take it out of both lists; otherwise the next Emit would
    // call a destroyed object.
    EkzDelete(lA);
    lEmitter.Emit(mEvent);
    EXPECT_EQ(Calls(), (Names{"B:EkzObjectPropertyChanged"}));
    // Deleting null is allowed; the cast only gives the null pointer a type.
    EkzDelete(static_cast<EkzEventHandler*>(nullptr));
}

TEST_F(EkzEmitterTest, CopiesShareNoHandlers)
{
    EkzListener lListener;
    EkzEmitter lEmitter;
    RecordingHandler* lA = Add(lEmitter, lListener, "A", mChanged);
    {
        EkzEmitter lCopy(lEmitter);
        lCopy.Emit(mEvent);
        EkzEmitter lAssigned;
        lAssigned = lEmitter;
        lAssigned.Emit(mEvent);
        // The copies end with this scope. If they shared A with the originals, A would be
        // destroyed here and the check on the journal below would fail.
        EkzListener lListenerCopy(lListener);
    }
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(mJournal.mDestroyed.empty());

    // A copied handler starts in no list.
    RecordingHandler* lCopy = EkzNew<RecordingHandler>(*lA);
    // The copy took over the name along with type and journal, so it is renamed to tell the two
    // apart in the lists.
    lCopy->mName = "Copy";
    lEmitter.Emit(mEvent);
    EXPECT_EQ(Calls(), (Names{"A:EkzObjectPropertyChanged"}));
    // It is in no emitter and no listener, so the test has to delete it, and doing so must not
    // unlink the original.
    EkzDelete(lCopy);
    lEmitter.Emit(mEvent);
    EXPECT_EQ(Calls(), (Names{"A:EkzObjectPropertyChanged"}));
}

TEST_F(EkzEmitterTest, HandlersMayRemoveHandlersWhileAnEventIsDelivered)
{
    EkzListener lListener;
    EkzEmitter lEmitter;
    RecordingHandler* lA = Add(lEmitter, lListener, "A", mChanged);
    RecordingHandler* lB = Add(lEmitter, lListener, "B", mChanged);
    RecordingHandler* lC = Add(lEmitter, lListener, "C", mChanged);
    Add(lEmitter, lListener, "D", mChanged);
    // A removes itself, B removes the handler after it.
    lA->mAction = [&] { lEmitter.RemoveListener(*lA); };
    // C is the next handler in line when this runs, and it is removed through the listener, not
    // the emitter. The delivery therefore cannot rely on a next handler it looked up before
    // calling B.
    lB->mAction = [&] { lListener.Unbind(lC); };

    lEmitter.Emit(mEvent);
    EXPECT_EQ(Calls(), (Names{"A:EkzObjectPropertyChanged", "B:EkzObjectPropertyChanged",
                              "D:EkzObjectPropertyChanged"}));
    EXPECT_EQ(mJournal.mDestroyed, (Names{"A", "C"}));
    // lC points to a destroyed handler from here on, so the action must not run again in the
    // second delivery.
    lB->mAction = nullptr;
    lEmitter.Emit(mEvent);
    EXPECT_EQ(Calls(), (Names{"B:EkzObjectPropertyChanged", "D:EkzObjectPropertyChanged"}));
}

TEST_F(EkzEmitterTest, HandlersAddedOrEmittingDuringDeliveryAreHandled)
{
    EkzListener lListener;
    EkzEmitter lEmitter;
    RecordingHandler* lA = Add(lEmitter, lListener, "A", mChanged);
    RecordingHandler* lB = Add(lEmitter, lListener, "B", mPreImport);
    Add(lEmitter, lListener, "C", mChanged);
    // A adds a new handler at the end, which this delivery still reaches; B sends another
    // event from inside the delivery.
    bool lAdded = false;
    // The flag lets A add Late and send the inner event once, however often A is called.
    lA->mAction = [&]
    {
        if (lAdded)
            return;
        lAdded = true;
        Add(lEmitter, lListener, "Late", mChanged);
        lEmitter.Emit(EkzEventPreImport());
    };
    // B stands right behind A and removes itself during the inner delivery, while the outer one is
    // still at A and has to continue with C.
    lB->mAction = [&] { lEmitter.RemoveListener(*lB); };

    // The outer delivery calls A, which appends Late and emits the second event; that reaches B
    // alone, and B leaves. The outer one then goes on to C and finally to Late, so B's entry
    // stands between those of A and C.
    lEmitter.Emit(mEvent);
    EXPECT_EQ(Calls(), (Names{"A:EkzObjectPropertyChanged", "B:EkzEventPreImport",
                              "C:EkzObjectPropertyChanged", "Late:EkzObjectPropertyChanged"}));
    EXPECT_EQ(mJournal.mDestroyed, (Names{"B"}));
}

TEST_F(EkzEmitterTest, HandlerMayDestroyTheEmitterWhileItDelivers)
{
    EkzListener lListener;
    // Allocated through the hooks and not as a local, so that the handler can end its life with
    // EkzDelete.
    EkzEmitter* lEmitter = EkzNew<EkzEmitter>();
    RecordingHandler* lA = Add(*lEmitter, lListener, "A", mChanged);
    Add(*lEmitter, lListener, "B", mChanged);
    // Nothing of the running handler may be touched once the emitter is gone.
    lA->mAction = [&]
    {
        // The pointer is copied and cleared before the delete, because the captures belong to A's
        // mAction, and A is destroyed along with the emitter.
        EkzEmitter* lDoomed = lEmitter;
        lEmitter = nullptr;
        EkzDelete(lDoomed);
    };
    lEmitter->Emit(mEvent);
    // B is of the right type but is never called: it goes with the emitter during A's call, and
    // Emit has to stop without returning to the list.
    EXPECT_EQ(Calls(), (Names{"A:EkzObjectPropertyChanged"}));
    EXPECT_EQ(mJournal.mDestroyed, (Names{"A", "B"}));
    EXPECT_EQ(lEmitter, nullptr);
}
