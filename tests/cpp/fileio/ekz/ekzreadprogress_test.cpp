// A read's progress steps kept back in a batch: the callback is called at the same steps, with
// the same values, as step by step, and the handler ends where step by step would leave it.
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekzprogress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Log
{
    // The step being taken when the callback came, with what it was told.
    int mStep = 0;
    std::vector<int> mSteps;
    std::vector<float> mPercents;
    std::vector<std::string> mTexts;
    // The call that answers false (1 for the first), 0 for none.
    int mStopAt = 0;
};

bool Record(void* pArgs, float pPercent, const char* pStatus)
{
    Log* lLog = static_cast<Log*>(pArgs);
    lLog->mSteps.push_back(lLog->mStep);
    lLog->mPercents.push_back(pPercent);
    lLog->mTexts.push_back(pStatus ? pStatus : "(null)");
    return lLog->mStopAt == 0 || static_cast<int>(lLog->mSteps.size()) != lLog->mStopAt;
}

struct Case
{
    const char* mName;
    float mTotal;
    float mThreshold;
    int mSteps;
    int mStopAt;
    bool mCallback;
};

// Step i's status: object names, and now and then one too long to be kept back.
std::string StatusOf(int pStep)
{
    if (pStep % 97 == 13)
        return std::string(300, static_cast<char>('a' + pStep % 26));
    return "object" + std::to_string(pStep);
}

struct Outcome
{
    Log mLog;
    float mPercent = 0.0f;
    std::string mStatus;
    bool mCanceled = false;
};

void Finish(EkzProgress& pProgress, Outcome& pOutcome)
{
    EkzString lStatus;
    pOutcome.mPercent = pProgress.GetProgress(&lStatus);
    pOutcome.mStatus = lStatus.Buffer();
    pOutcome.mCanceled = pProgress.IsCanceled();
}

TEST(EkzReadProgressTest, ABatchCallsBackAtTheSameStepsWithTheSameValuesAsStepByStep)
{
    const Case kCases[] = {
        {"one percent", 500.0f, 1.0f, 700, 0, true},
        {"every step", 50.0f, 0.0f, 80, 0, true},
        {"coarse, past the total", 300.0f, 10.0f, 1000, 0, true},
        {"stopped at the third call", 400.0f, 1.0f, 600, 3, true},
        {"stopped at the first call", 100.0f, 5.0f, 300, 1, true},
        {"without a callback", 2000.0f, 1.0f, 1500, 0, false},
    };
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mName);
        Outcome lPlain, lBatched;
        {
            EkzProgress lProgress;
            lProgress.SetTotal(lCase.mTotal);
            lProgress.SetThreshold(lCase.mThreshold);
            lPlain.mLog.mStopAt = lCase.mStopAt;
            if (lCase.mCallback)
                lProgress.SetProgressCallback(Record, &lPlain.mLog);
            for (int i = 0; i < lCase.mSteps; ++i)
            {
                lPlain.mLog.mStep = i;
                lProgress.Update(1.0f, StatusOf(i).c_str());
            }
            Finish(lProgress, lPlain);
        }
        {
            EkzProgress lProgress;
            lProgress.SetTotal(lCase.mTotal);
            lProgress.SetThreshold(lCase.mThreshold);
            lBatched.mLog.mStopAt = lCase.mStopAt;
            if (lCase.mCallback)
                lProgress.SetProgressCallback(Record, &lBatched.mLog);
            EkzReadProgress lRead;
            lRead.mHandler = &lProgress;
            {
                EkzReadProgress::Batch lBatch(lRead);
                for (int i = 0; i < lCase.mSteps; ++i)
                {
                    lBatched.mLog.mStep = i;
                    // Each status gone once stepped, as an object's name may go with it.
                    std::string lStatus = StatusOf(i);
                    lRead.Step(lStatus.c_str());
                    lStatus.assign(lStatus.size(), '#');
                }
            }
            Finish(lProgress, lBatched);
        }
        EXPECT_EQ(lBatched.mLog.mSteps, lPlain.mLog.mSteps);
        EXPECT_EQ(lBatched.mLog.mPercents, lPlain.mLog.mPercents);
        EXPECT_EQ(lBatched.mLog.mTexts, lPlain.mLog.mTexts);
        EXPECT_EQ(lBatched.mPercent, lPlain.mPercent);
        EXPECT_EQ(lBatched.mStatus, lPlain.mStatus);
        EXPECT_EQ(lBatched.mCanceled, lPlain.mCanceled);
        if (lCase.mCallback)
        {
            EXPECT_FALSE(lPlain.mLog.mSteps.empty());
        }
    }
}

TEST(EkzReadProgressTest, StepsAfterTheBatchGoStraightToTheHandler)
{
    EkzProgress lProgress;
    lProgress.SetTotal(1000.0f);
    EkzReadProgress lRead;
    lRead.mHandler = &lProgress;
    {
        EkzReadProgress::Batch lBatch(lRead);
        for (int i = 0; i < 10; ++i)
            lRead.Step("kept");
    }
    EXPECT_FLOAT_EQ(lProgress.GetProgress(), 1.0f);
    lRead.Step("after");
    EkzString lStatus;
    EXPECT_FLOAT_EQ(lProgress.GetProgress(&lStatus), 1.1f);
    EXPECT_STREQ(lStatus.Buffer(), "after");
}
} // namespace
