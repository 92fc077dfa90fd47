#include "ekzsdk/core/base/ekzregistryarray.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// A registry filled and then only read, by several threads at once, as the manager is asked
// whether objects are alive: the entries appended since the last read are indexed on the way,
// and every reader must count each of them once.
TEST(EkzRegistryArrayReaders, ReadersSideBySideAfterALongRunOfAppendsCountEveryEntryOnce)
{
    const int kThreads = 4;
    const int kRounds = 5;
    std::vector<int> lStore(100000);
    for (int lRound = 0; lRound < kRounds; ++lRound)
    {
        EkzRegistryArray<int*> lArray;
        for (int& lItem : lStore)
            lArray.Add(&lItem);
        // The second half listed twice.
        for (size_t i = lStore.size() / 2; i < lStore.size(); ++i)
            lArray.Add(&lStore[i]);

        std::atomic<int> lReady(0);
        std::vector<int> lWrong(kThreads, 0);
        std::vector<std::thread> lThreads;
        const EkzRegistryArray<int*>& lReader = lArray;
        for (int t = 0; t < kThreads; ++t)
            lThreads.emplace_back(
                [&, t]
                {
                    ++lReady;
                    while (lReady.load() < kThreads)
                    {
                    }
                    // Each reader starts at a different place.
                    const size_t lCount = lStore.size();
                    for (size_t k = 0; k < lCount; ++k)
                    {
                        const size_t i = (k + static_cast<size_t>(t) * lCount / kThreads) % lCount;
                        const int lExpected = i < lCount / 2 ? 1 : 2;
                        lWrong[t] += lReader.Occurrences(&lStore[i]) != lExpected;
                    }
                });
        for (std::thread& lThread : lThreads)
            lThread.join();
        for (int t = 0; t < kThreads; ++t)
            ASSERT_EQ(0, lWrong[t]) << "round " << lRound << ", reader " << t;
        EXPECT_EQ(static_cast<int>(lStore.size() + lStore.size() / 2), lArray.GetCount());
    }
}
