/*
 * Tests how a message emitter hands messages to its listeners and destroys them, and how a message
 * stores, converts and serializes named fields. Listeners write to a shared journal, so one
 * comparison checks both who was called and in which order. A message given to LogMessage belongs
 * to the emitter and is gone when the call returns, while a message that a test fills itself must
 * be ended with Destroy. Many tests finish by checking that no live blocks remain.
 */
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
    // The journal is held by reference and must outlive the listener. Several listeners share one,
    // which is what makes the order between them visible.
    JournalListener(std::vector<std::string>& pJournal, const char* pName) : mJournal(pJournal), mName(pName)
    {
    }

    // The entry is written before the action runs, so the journal shows the call even if the
    // action changes the emitter's list.
    void ReceiveLogMessage(EkzMessage* pMessage) override
    {
        mJournal.push_back(mName + (pMessage ? "" : "(null)"));
        mLast = pMessage;
        if (mAction)
            mAction();
    }

    std::vector<std::string>& mJournal;
    std::string mName;
    // Good only for comparing addresses once LogMessage has returned, because the message is
    // destroyed by then.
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
    // Refers to the test's own counter, which must outlive the message, since the destructor
    // writes to it.
    int& mDestroyed;
};

// An alias gives these tests a suite name of their own while they use the AllLiveBlocks fixture
// unchanged.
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
        // Adding a listener again is not filtered out: the list becomes first, second, first, and
        // each message reaches lFirst twice.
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
        // Index 2 equals the count and is the first one past the end. Indices out of range give
        // null.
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
    // Built by placement new in an EkzMalloc block, so the end takes two steps in this order: the
    // destructor, then EkzFree on the block.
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
    // The list changes in the middle of a dispatch. It starts as leaving, skipped; the action
    // turns it into skipped, late. Moving on to index 1 regardless would miss the listener that
    // slid into index 0, so the emitter has to notice the removal.
    lLeaving.mAction = [&]
    {
        lEmitter.RemoveListener(lLeaving);
        lEmitter.AddListener(lLate);
    };
    lEmitter.AddListener(lLeaving);
    lEmitter.AddListener(lSkipped);

    // The entry that moves into the leaving one's place is still called, and so is the one added.
    lEmitter.LogMessage(EkzMessage::Create());
    EXPECT_EQ(lJournal, (std::vector<std::string>{"leaving", "skipped", "late"}));
    lJournal.clear();
    lEmitter.LogMessage(EkzMessage::Create());
    EXPECT_EQ(lJournal, (std::vector<std::string>{"skipped", "late"}));
    EXPECT_EQ(lEmitter.GetListenerCount(), 2);
}

// ---------------------------------------------------------------------------------------------
// Fields and their stored forms.

#include <cstring>

namespace
{
typedef AllLiveBlocks EkzMessageFieldsTest;

std::vector<unsigned char> Bytes(const void* pData, int pSize)
{
    const unsigned char* lBytes = static_cast<const unsigned char*>(pData);
    return std::vector<unsigned char>(lBytes, lBytes + pSize);
}
} // namespace

TEST_F(EkzMessageFieldsTest, TextFieldsKeepTheirFirstValueAndReadBackAsTyped)
{
    EkzMessage* lMessage = EkzMessage::Create("Kind");
    // A name that already exists keeps its value, so "a" stays "x". Null text still creates the
    // field, which reads back as empty text.
    lMessage->Add("a", "x").Add("a", "y").Add("empty", nullptr);
    struct Case
    {
        const char* mText;
        int mInt;
        double mDouble;
        bool mBool;
    };
    // Numbers are read from the front of the text and stop at the first character that does not
    // fit: "42abc" gives 42 and "2.5e3" gives 2 as an int but 2500 as a double. Only the exact
    // text "true" is true; "True" and "1" are not.
    const Case lCases[] = {{"42abc", 42, 42.0, false}, {"abc", 0, 0.0, false}, {" -7", -7, -7.0, false},
                           {"True", 0, 0.0, false},    {"1", 1, 1.0, false},   {"true", 0, 0.0, true},
                           {"2.5e3", 2, 2500.0, false}};
    for (const Case& lCase : lCases)
    {
        lMessage->Add(lCase.mText, lCase.mText);
        int lInt = -1;
        double lDouble = -1.0;
        // Starts as the opposite of the expected value, so a Get that returns true without writing
        // is caught.
        bool lBool = !lCase.mBool;
        EXPECT_TRUE(lMessage->Get(lCase.mText, lInt));
        EXPECT_TRUE(lMessage->Get(lCase.mText, lDouble));
        EXPECT_TRUE(lMessage->Get(lCase.mText, lBool));
        EXPECT_EQ(lInt, lCase.mInt) << lCase.mText;
        EXPECT_EQ(lDouble, lCase.mDouble) << lCase.mText;
        EXPECT_EQ(lBool, lCase.mBool) << lCase.mText;
    }
    EkzString lText("unchanged");
    int lInt = 5;
    EXPECT_FALSE(lMessage->Get("missing", lText));
    EXPECT_FALSE(lMessage->Get("missing", lInt));
    EXPECT_STREQ(lText.Buffer(), "unchanged");
    EXPECT_EQ(lInt, 5);
    EXPECT_TRUE(lMessage->Get("a", lText));
    EXPECT_STREQ(lText.Buffer(), "x");
    EXPECT_TRUE(lMessage->Get("empty", lText));
    EXPECT_STREQ(lText.Buffer(), "");
    EXPECT_STREQ(lMessage->GetClassName().Buffer(), "EkzMessage");
    lMessage->Destroy();
    EXPECT_EQ(Live(), 0);
}

TEST_F(EkzMessageFieldsTest, TypedValuesRoundTripThroughTheirText)
{
    {
        EkzMessage* lMessage = EkzMessage::Create();
        // Includes values that a text with too few digits would change, such as 1.0 / 3.0 and the
        // very small 5e-324. Since 0.1 must also be stored as "0.1", always printing 17 digits
        // would not pass.
        const double lDoubles[] = {0.1, -1e300, 5e-324, 1.0 / 3.0, 12345678.9, 0.0};
        for (size_t i = 0; i < sizeof(lDoubles) / sizeof(lDoubles[0]); ++i)
        {
            const std::string lName = "d" + std::to_string(i);
            lMessage->Add(lName.c_str(), lDoubles[i]);
            double lValue = -2.0;
            ASSERT_TRUE(lMessage->Get(lName.c_str(), lValue));
            EXPECT_EQ(lValue, lDoubles[i]) << lName;
        }
        // The smallest int is written as a subtraction because 2147483648 does not fit in an int
        // literal.
        lMessage->Add("i", -2147483647 - 1).Add("yes", true).Add("no", false);
        int lInt = 0;
        bool lYes = false;
        bool lNo = true;
        EkzString lText;
        EXPECT_TRUE(lMessage->Get("i", lInt) && lMessage->Get("yes", lYes) && lMessage->Get("no", lNo));
        EXPECT_EQ(lInt, -2147483647 - 1);
        EXPECT_TRUE(lYes);
        EXPECT_FALSE(lNo);
        EXPECT_TRUE(lMessage->Get("d0", lText));
        EXPECT_STREQ(lText.Buffer(), "0.1");
        EXPECT_TRUE(lMessage->Get("no", lText));
        EXPECT_STREQ(lText.Buffer(), "false");
        lMessage->Destroy();
    }
    EXPECT_EQ(Live(), 0);
}

TEST_F(EkzMessageFieldsTest, DataFieldsHoldTheirBytesAndTextReadsStopAtAZero)
{
    {
        EkzMessage* lMessage = EkzMessage::Create();
        const unsigned char lData[] = {1, 0, 2};
        // Null data and a negative size still create their fields, with no bytes in them.
        lMessage->Add("data", lData, 3).Add("none", nullptr, 5).Add("negative", lData, -1);
        void* lBlock = nullptr;
        int lSize = -1;
        ASSERT_TRUE(lMessage->Get("data", lBlock, lSize));
        EXPECT_EQ(Bytes(lBlock, lSize), (std::vector<unsigned char>{1, 0, 2}));
        // Get hands out a block that the caller has to free, also when its size is 0.
        EkzFree(lBlock);
        EkzString lText;
        EXPECT_TRUE(lMessage->Get("data", lText));
        EXPECT_EQ(lText.GetLen(), 1u);
        EXPECT_EQ(lText.Buffer()[0], 1);
        for (const char* lName : {"none", "negative"})
        {
            ASSERT_TRUE(lMessage->Get(lName, lBlock, lSize)) << lName;
            EXPECT_EQ(lSize, 0) << lName;
            EkzFree(lBlock);
        }
        // Any recognizable address will do: a Get that fails must leave the pointer as it was.
        lBlock = &lSize;
        EXPECT_FALSE(lMessage->Get("missing", lBlock, lSize));
        EXPECT_EQ(lBlock, &lSize);
        lMessage->Destroy();
    }
    EXPECT_EQ(Live(), 0);
}

TEST_F(EkzMessageFieldsTest, SerializedFormsAreBase64AndBadTextGivesNoBytes)
{
    {
        EkzMessage* lMessage = EkzMessage::Create();
        EXPECT_STREQ(lMessage->Serialize("").Buffer(), "AA==");
        // Text is stored with its closing zero: "ab" is the three bytes 97, 98 and 0, which give
        // "YWIA". An int takes four bytes with the lowest first, and a bool takes one.
        EXPECT_STREQ(lMessage->Serialize(EkzString("ab")).Buffer(), "YWIA");
        EXPECT_STREQ(lMessage->Serialize(1).Buffer(), "AQAAAA==");
        EXPECT_STREQ(lMessage->Serialize(true).Buffer(), "AQ==");
        EXPECT_STREQ(lMessage->Serialize(nullptr, 4).Buffer(), "");
        EXPECT_STREQ(lMessage->Serialize("abc", 0).Buffer(), "");

        double lDouble = 0.0;
        lMessage->Unserialize(lMessage->Serialize(-2.5).Buffer(), lDouble);
        EXPECT_EQ(lDouble, -2.5);
        EkzString lText;
        lMessage->Unserialize("YWIA", lText);
        EXPECT_STREQ(lText.Buffer(), "ab");

        struct Case
        {
            const char* mText;
            int mCount;
        };
        // Not Base64, or cut: no bytes, and nothing read or written past the block.
        const Case lCases[] = {{"@@@@", 0}, {"YWI", 0}, {"Y===", 0}, {"", 0}, {"=AAA", 0}, {"YWIA", 3}};
        for (const Case& lCase : lCases)
        {
            void* lBlock = nullptr;
            int lSize = -1;
            lMessage->Unserialize(lCase.mText, lBlock, lSize);
            EXPECT_EQ(lSize, lCase.mCount) << lCase.mText;
            EkzFree(lBlock);
            int lInt = 99;
            lMessage->Unserialize(lCase.mText, lInt);
            // Text that cannot be decoded sets the int to 0 and does not leave the 99. The valid
            // case has three bytes, and its int value is not checked here.
            if (lCase.mCount == 0)
            {
                EXPECT_EQ(lInt, 0) << lCase.mText;
            }
        }
        // Fewer bytes than the value's width: the missing ones are zero.
        int lShort = -1;
        lMessage->Unserialize("AQ==", lShort);
        EXPECT_EQ(lShort, 1);
        bool lBool = false;
        lMessage->Unserialize("AQ==", lBool);
        EXPECT_TRUE(lBool);
        lMessage->Destroy();
    }
    EXPECT_EQ(Live(), 0);
}

TEST_F(EkzMessageFieldsTest, TheEmptyClassNameMatchesOnlyAMessageWithoutAClassText)
{
    struct Case
    {
        const char* mClass;
        bool mEmptyMatches;
    };
    // A class text is split at its colons, so "a::b" matches "a" and "b". The gap between the two
    // colons does not count as an empty name, and neither does a text made of a single colon.
    const Case lCases[] = {{nullptr, true}, {"", true}, {"a::b", false}, {":", false}};
    for (const Case& lCase : lCases)
    {
        EkzMessage* lMessage = lCase.mClass ? EkzMessage::Create(lCase.mClass) : EkzMessage::Create();
        EXPECT_EQ(lMessage->IsClass(""), lCase.mEmptyMatches) << (lCase.mClass ? lCase.mClass : "(none)");
        lMessage->Destroy();
    }
    EkzMessage* lRun = EkzMessage::Create("a::b");
    EXPECT_TRUE(lRun->IsClass("a"));
    EXPECT_TRUE(lRun->IsClass("b"));
    EXPECT_FALSE(lRun->IsClass(":"));
    lRun->Destroy();
}
