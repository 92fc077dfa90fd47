#include "ekzsdk/utils/ekzmessage.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Writes its name and the message into a shared journal, and runs an action on demand.
class JournalListener : public EkzMessageListener
{
public:
    JournalListener(std::vector<std::string>& pJournal, const char* pName) : mJournal(pJournal), mName(pName)
    {
    }

    void ReceiveLogMessage(EkzMessage* pMessage) override
    {
        mJournal.push_back(mName + (pMessage ? "" : "(null)"));
        mLast = pMessage;
        if (mAction)
            mAction();
    }

    std::vector<std::string>& mJournal;
    std::string mName;
    EkzMessage* mLast = nullptr;
    std::function<void()> mAction;
};

// Counts its destructions, so that a test can see the message go exactly once.
class CountedMessage : public EkzMessage
{
public:
    static CountedMessage* Create(int& pDestroyed)
    {
        void* lBlock = EkzMalloc(sizeof(CountedMessage));
        return new (lBlock) CountedMessage(pDestroyed);
    }

protected:
    explicit CountedMessage(int& pDestroyed) : mDestroyed(pDestroyed) {}
    ~CountedMessage() override { ++mDestroyed; }

private:
    int& mDestroyed;
};

typedef AllLiveBlocks EkzMessageEmitterTest;
} // namespace

TEST_F(EkzMessageEmitterTest, ListenersReceiveEachMessageInOrderAndTheMessageIsDestroyedOnce)
{
    std::vector<std::string> lJournal;
    JournalListener lFirst(lJournal, "first");
    JournalListener lSecond(lJournal, "second");
    int lDestroyed = 0;
    {
        EkzMessageEmitter lEmitter;
        EXPECT_EQ(lEmitter.GetListenerCount(), 0);
        lEmitter.AddListener(lFirst);
        lEmitter.AddListener(lSecond);
        lEmitter.AddListener(lFirst);
        ASSERT_EQ(lEmitter.GetListenerCount(), 3);

        CountedMessage* lMessage = CountedMessage::Create(lDestroyed);
        lEmitter.LogMessage(lMessage);
        EXPECT_EQ(lJournal, (std::vector<std::string>{"first", "second", "first"}));
        EXPECT_EQ(lSecond.mLast, lMessage);
        EXPECT_EQ(lDestroyed, 1);

        // Only the first entry of a listener listed twice goes.
        lEmitter.RemoveListener(lFirst);
        ASSERT_EQ(lEmitter.GetListenerCount(), 2);
        EXPECT_EQ(lEmitter.GetListener(0), &lSecond);
        EXPECT_EQ(lEmitter.GetListener(1), &lFirst);
        for (int lIndex : {-1, 2, 1000})
            EXPECT_EQ(lEmitter.GetListener(lIndex), nullptr) << lIndex;

        // A null message still reaches every listener.
        lJournal.clear();
        lEmitter.LogMessage(nullptr);
        EXPECT_EQ(lJournal, (std::vector<std::string>{"second(null)", "first(null)"}));

        JournalListener lStranger(lJournal, "stranger");
        lEmitter.RemoveListener(lStranger);
        EXPECT_EQ(lEmitter.GetListenerCount(), 2);
    }
    // The emitter is gone and its listeners are still usable.
    lJournal.clear();
    lFirst.ReceiveLogMessage(nullptr);
    EXPECT_EQ(lJournal, (std::vector<std::string>{"first(null)"}));
    EXPECT_EQ(Live(), 0);
}

TEST_F(EkzMessageEmitterTest, AnEmitterWithoutListenersStillDestroysTheMessage)
{
    int lDestroyed = 0;
    EkzMessageEmitter* lEmitter = new (EkzMalloc(sizeof(EkzMessageEmitter))) EkzMessageEmitter();
    lEmitter->LogMessage(CountedMessage::Create(lDestroyed));
    EXPECT_EQ(lDestroyed, 1);
    lEmitter->LogMessage(EkzMessage::Create());
    lEmitter->~EkzMessageEmitter();
    EkzFree(lEmitter);
    EXPECT_EQ(Live(), 0);
}

TEST_F(EkzMessageEmitterTest, ListenersMayComeAndGoWhileAMessageIsDispatched)
{
    std::vector<std::string> lJournal;
    EkzMessageEmitter lEmitter;
    JournalListener lLeaving(lJournal, "leaving");
    JournalListener lSkipped(lJournal, "skipped");
    JournalListener lLate(lJournal, "late");
    lLeaving.mAction = [&]
    {
        lEmitter.RemoveListener(lLeaving);
        lEmitter.AddListener(lLate);
    };
    lEmitter.AddListener(lLeaving);
    lEmitter.AddListener(lSkipped);

    // The entry that moves into the leaving one's place is passed over; the one added is called.
    lEmitter.LogMessage(EkzMessage::Create());
    EXPECT_EQ(lJournal, (std::vector<std::string>{"leaving", "late"}));
    lJournal.clear();
    lEmitter.LogMessage(EkzMessage::Create());
    EXPECT_EQ(lJournal, (std::vector<std::string>{"skipped", "late"}));
    EXPECT_EQ(lEmitter.GetListenerCount(), 2);
}
