// Progress: the percentage, its limits, the callback and its threshold, cancelling, and a
// polling thread reading while the working thread advances.
#include "ekzsdk/fileio/ekzprogress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct Calls
{
    std::vector<float> mPercents;
    std::vector<std::string> mTexts;
    bool mAnswer = true;
};

bool Record(void* pArgs, float pPercent, const char* pStatus)
{
    Calls* lCalls = static_cast<Calls*>(pArgs);
    lCalls->mPercents.push_back(pPercent);
    lCalls->mTexts.push_back(pStatus ? pStatus : "(null)");
    return lCalls->mAnswer;
}

bool CountCall(void* pArgs, float, const char*)
{
    ++*static_cast<std::atomic<int>*>(pArgs);
    return true;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(EkzProgressTest, ANewObjectIsIdleAndUpdatesStayWithinTheTotal)
{
    EkzProgress lProgress;
    EkzString lStatus("before");
    EXPECT_EQ(lProgress.GetProgress(&lStatus), 0.0f);
    EXPECT_STREQ(lStatus.Buffer(), "");
    EXPECT_EQ(lProgress.GetTotal(), 100.0f);
    EXPECT_FALSE(lProgress.IsCanceled());

    lProgress.Update(30.0f, "reading");
    EXPECT_FLOAT_EQ(lProgress.GetProgress(&lStatus), 30.0f);
    EXPECT_STREQ(lStatus.Buffer(), "reading");
    lProgress.Update(500.0f);
    EXPECT_EQ(lProgress.GetProgress(&lStatus), 100.0f);
    EXPECT_STREQ(lStatus.Buffer(), "");
    lProgress.Update(-1000.0f, "back");
    EXPECT_EQ(lProgress.GetProgress(), 0.0f);

    // Steps and totals that are not numbers change nothing.
    lProgress.Update(10.0f);
    lProgress.Update(kNaN, "nan");
    lProgress.SetTotal(kNaN);
    EXPECT_FLOAT_EQ(lProgress.GetProgress(&lStatus), 10.0f);
    EXPECT_STREQ(lStatus.Buffer(), "");
    EXPECT_EQ(lProgress.GetTotal(), 100.0f);

    lProgress.SetTotal(200.0f);
    EXPECT_FLOAT_EQ(lProgress.GetProgress(), 5.0f);
    for (float lTotal : {-3.0f, 0.0f})
    {
        lProgress.SetTotal(lTotal);
        EXPECT_EQ(lProgress.GetTotal(), 0.0f);
        EXPECT_EQ(lProgress.GetProgress(), 100.0f);
    }
    // With nothing to do an update keeps the amount done at 0.
    lProgress.Reset();
    lProgress.Update(5.0f);
    EXPECT_EQ(lProgress.GetProgress(), 100.0f);
    lProgress.SetTotal(10.0f);
    EXPECT_EQ(lProgress.GetProgress(), 0.0f);
    // A caller holding the lock may still ask for the total.
    lProgress.Acquire();
    EXPECT_EQ(lProgress.GetTotal(), 10.0f);
    lProgress.Release();
    lProgress.Complete("done");
    EXPECT_EQ(lProgress.GetProgress(&lStatus), 100.0f);
    EXPECT_STREQ(lStatus.Buffer(), "done");
}

TEST(EkzProgressTest, TheCallbackRunsWhenProgressPassesTheThreshold)
{
    EkzProgress lProgress;
    Calls lCalls;
    lProgress.SetProgressCallback(Record, &lCalls);
    // A gain of 1.0 is not above 1 % of 100; 1.5 is.
    lProgress.Update(0.5f, "one");
    lProgress.Update(0.5f, "two");
    EXPECT_TRUE(lCalls.mPercents.empty());
    lProgress.Update(0.5f, "three");
    ASSERT_EQ(lCalls.mPercents.size(), 1u);
    EXPECT_EQ(lCalls.mPercents[0], 1.5f);
    EXPECT_EQ(lCalls.mTexts[0], "three");

    // Refusing cancels: later updates change nothing and call nobody.
    lCalls.mAnswer = false;
    lProgress.Update(5.0f);
    EXPECT_TRUE(lProgress.IsCanceled());
    const float lAtCancel = lProgress.GetProgress();
    lProgress.Update(50.0f);
    EXPECT_EQ(lProgress.GetProgress(), lAtCancel);
    EXPECT_EQ(lCalls.mPercents.size(), 2u);

    // Complete still tells the callback and stays canceled until Reset.
    lProgress.Complete("end");
    ASSERT_EQ(lCalls.mPercents.size(), 3u);
    EXPECT_EQ(lCalls.mPercents[2], 100.0f);
    EXPECT_EQ(lCalls.mTexts[2], "end");
    EXPECT_TRUE(lProgress.IsCanceled());
    lProgress.Reset();
    EXPECT_FALSE(lProgress.IsCanceled());
    EXPECT_EQ(lProgress.GetProgress(), 0.0f);

    // A cancel from the caller stops the updates as well.
    lCalls.mAnswer = true;
    lProgress.Cancel();
    lProgress.Update(50.0f);
    EXPECT_EQ(lProgress.GetProgress(), 0.0f);
}

TEST(EkzProgressTest, TheThresholdIsAPercentOfTheTotal)
{
    const struct
    {
        float mPercent;
        int mCalls;
    } kCases[] = {{25.0f, 3}, {150.0f, 0}, {100.0f, 0}, {-5.0f, 10}, {0.0f, 10}, {kNaN, 0}};
    for (const auto& lCase : kCases)
    {
        EkzProgress lProgress;
        Calls lCalls;
        lProgress.SetProgressCallback(Record, &lCalls);
        lProgress.SetThreshold(lCase.mPercent);
        for (int i = 0; i < 10; ++i)
            lProgress.Update(10.0f);
        EXPECT_EQ(static_cast<int>(lCalls.mPercents.size()), lCase.mCalls) << lCase.mPercent;
    }
}

TEST(EkzProgressTest, APollingThreadReadsConsistentValuesWhileTheWorkAdvances)
{
    for (bool lWithCallback : {false, true})
    {
        EkzProgress lProgress;
        std::atomic<int> lCallbacks(0);
        if (lWithCallback)
            lProgress.SetProgressCallback(CountCall, &lCallbacks);
        lProgress.SetTotal(20000.0f);
        std::atomic<bool> lDone(false);
        std::thread lWorker(
            [&]
            {
                const char* const kTexts[] = {"reading objects", "reading connections of a long list", "x"};
                for (int i = 0; i < 20000; ++i)
                    lProgress.Update(1.0f, kTexts[i % 3]);
                lProgress.Complete("finished");
                lDone = true;
            });
        float lLast = 0.0f;
        EkzString lStatus;
        bool lMonotonic = true;
        bool lTextsWhole = true;
        while (!lDone)
        {
            const float lPercent = lProgress.GetProgress(&lStatus);
            lMonotonic = lMonotonic && lPercent >= lLast && lPercent <= 100.0f;
            lLast = lPercent;
            const std::string lText = lStatus.Buffer();
            lTextsWhole = lTextsWhole && (lText.empty() || lText == "reading objects" ||
                                          lText == "reading connections of a long list" || lText == "x" ||
                                          lText == "finished");
            std::this_thread::yield();
        }
        lWorker.join();
        EXPECT_TRUE(lMonotonic);
        EXPECT_TRUE(lTextsWhole);
        EXPECT_EQ(lProgress.GetProgress(&lStatus), 100.0f);
        EXPECT_STREQ(lStatus.Buffer(), "finished");
        // 99 calls while advancing by more than 1 % (200 units) each, and one at the end.
        if (lWithCallback)
        {
            EXPECT_EQ(lCallbacks.load(), 100);
        }
    }
}
} // namespace

TEST(EkzProgressTest, ACopyTakesEveryValueAndALockOfItsOwn)
{
    EkzProgress* lSource = new EkzProgress;
    lSource->SetTotal(50.0f);
    lSource->SetThreshold(10.0f);
    lSource->Update(20.0f, "halfway");
    lSource->Cancel();
    EkzProgress* lCopy = new EkzProgress(*lSource);
    delete lSource;
    EkzString lStatus;
    EXPECT_FLOAT_EQ(lCopy->GetProgress(&lStatus), 40.0f);
    EXPECT_STREQ(lStatus.Buffer(), "halfway");
    EXPECT_FLOAT_EQ(lCopy->GetTotal(), 50.0f);
    EXPECT_TRUE(lCopy->IsCanceled());
    lCopy->Reset();
    lCopy->Update(5.0f, "again");
    EXPECT_FLOAT_EQ(lCopy->GetProgress(), 10.0f);
    delete lCopy;
}
