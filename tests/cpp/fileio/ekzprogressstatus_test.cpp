// Progress: the text of the current step as read back and as given to the callback, through
// texts that grow, shrink, repeat and empty, and in a copy.
#include "ekzsdk/fileio/ekzprogress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
bool KeepText(void* pArgs, float, const char* pStatus)
{
    static_cast<std::vector<std::string>*>(pArgs)->push_back(pStatus ? pStatus : "(null)");
    return true;
}
} // namespace

TEST(EkzProgressStatusTest, EachStepShowsItsOwnTextWhateverTheTextsBefore)
{
    const std::string lLong(200, 'x');
    const std::string lLonger(1000, 'y');
    const struct
    {
        const char* mGiven;
        std::string mShown;
    } kSteps[] = {
        {"node1", "node1"}, {"", ""},          {lLong.c_str(), lLong},     {"a", "a"},
        {nullptr, ""},      {"a", "a"},        {lLonger.c_str(), lLonger}, {"node22", "node22"},
        {"node22", "node22"}, {lLong.c_str(), lLong}, {"", ""},
    };
    EkzProgress lProgress;
    std::vector<std::string> lTexts;
    lProgress.SetProgressCallback(KeepText, &lTexts);
    lProgress.SetTotal(1000.0f);
    lProgress.SetThreshold(0.0f);
    for (size_t i = 0; i < sizeof(kSteps) / sizeof(kSteps[0]); ++i)
    {
        lProgress.Update(1.0f, kSteps[i].mGiven);
        EkzString lStatus("stale");
        lProgress.GetProgress(&lStatus);
        EXPECT_EQ(std::string(lStatus.Buffer()), kSteps[i].mShown) << "step " << i;
        ASSERT_EQ(lTexts.size(), i + 1);
        EXPECT_EQ(lTexts.back(), kSteps[i].mShown) << "step " << i;
    }

    lProgress.Update(1.0f, lLong.c_str());
    EkzProgress lCopy(lProgress);
    lProgress.Update(1.0f, "after");
    EkzString lStatus;
    lCopy.GetProgress(&lStatus);
    EXPECT_EQ(std::string(lStatus.Buffer()), lLong);
    lProgress.GetProgress(&lStatus);
    EXPECT_STREQ(lStatus.Buffer(), "after");

    lProgress.Reset();
    lProgress.GetProgress(&lStatus);
    EXPECT_STREQ(lStatus.Buffer(), "");
    lProgress.Complete("done");
    lProgress.GetProgress(&lStatus);
    EXPECT_STREQ(lStatus.Buffer(), "done");
    EXPECT_EQ(lTexts.back(), "done");
}
