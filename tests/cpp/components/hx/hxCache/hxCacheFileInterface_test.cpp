/*
 * Writes small caches into a scratch folder through hxCacheFileInterface, opens them again with
 * another interface and compares what comes back. Sample values are a pure function of time and
 * position, so a read can be checked against Points() or Ids() without keeping what was written.
 * Writing follows a fixed order: open, add channels, then begin, add data and end for a time, and
 * last close the file. File naming, time parsing, queue size and name lookup are tested on an
 * hxCacheFileAccessor directly, which is held with ref() and released with unref().
 */
#include "hx/hxCache/hxCacheFileInterface.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/base/scratchfolder.h"
#include "hx/hxCache/hxCacheFileAccessor.h"

#include <gtest/gtest.h>

namespace
{
// Multiples of the 250 ticks per frame that WriteCache passes, so entry i falls exactly on frame i
// and the channels count as regularly sampled.
const std::vector<int> kTimes = {0, 250, 500, 750, 1000};
constexpr unsigned int kPoints = 4;

// The results are whole or half numbers that a float holds exactly, so tests may compare with
// EXPECT_EQ. Time 250 and number 2 give 127.
float PointValue(int pTime, unsigned int pNumber)
{
    return static_cast<float>(pTime) * 0.5f + static_cast<float>(pNumber);
}

std::vector<float> Points(int pTime)
{
    std::vector<float> lValues(kPoints * 3);
    for (unsigned int i = 0; i < lValues.size(); ++i)
        lValues[i] = PointValue(pTime, i);
    return lValues;
}

// The three ids differ in how they change: a small step, a large negative step and a constant.
// Ids(500) is {2, -500, 7}; the division drops the remainder, so 510 also starts with 2.
std::vector<int> Ids(int pTime)
{
    return {pTime / 250, -pTime, 7};
}

// The trailing slash matters because the tests append the base name straight to this string to get
// the expected paths.
std::string Location(const ScratchFolder& pFolder)
{
    return pFolder.Path() + "/";
}

// Takes ownership of a string handed out by the interface: copies it, then releases it with
// free(). Null gives an empty string, and free() accepts null too. The pointer must not be used
// afterwards.
std::string Take(char* pText)
{
    std::string lText = pText ? pText : "";
    std::free(pText);
    return lText;
}

// A cache "shape" with a FloatVectorArray channel "points" and an Int32Array channel "ids" at
// the given times.
void WriteCache(const ScratchFolder& pFolder, int pLayout, const char* pFormat,
                const std::vector<int>& pTimes = kTimes, const char* pBase = "shape")
{
    hxCacheFileInterface lCache;
    // A failing ASSERT leaves only this helper, which must therefore return void. The calling test
    // carries on, so a failed write also shows up there as failed reads.
    ASSERT_TRUE(lCache.initFileWrite(Location(pFolder).c_str(), pBase, pLayout, pFormat, 250));
    unsigned int lPoints = 0;
    unsigned int lIds = 0;
    // The order of these two calls fixes the indices: "points" becomes 0 and "ids" becomes 1.
    // ReadPoints and many tests use those numbers literally.
    ASSERT_TRUE(lCache.addChannel("points", "positions", hxCacheData::eFloatVectorArray, lPoints));
    ASSERT_TRUE(lCache.addChannel("ids", "ids", hxCacheData::eInt32Array, lIds));
    for (int lTime : pTimes)
    {
        ASSERT_TRUE(lCache.beginWriteAtTime(lTime));
        const std::vector<float> lValues = Points(lTime);
        const std::vector<int> lIdValues = Ids(lTime);
        ASSERT_TRUE(lCache.addArrayData(lPoints, lTime, lValues.data(), kPoints));
        ASSERT_TRUE(lCache.addArrayData(lIds, lTime, lIdValues.data(), 3));
        ASSERT_TRUE(lCache.endWriteAtTime());
    }
    ASSERT_TRUE(lCache.endFileWrite());
}

// Reads channel 0. With pOk the caller judges success, which lets a test expect a failure; without
// it a failed read is reported here. The buffer starts at -1, a value Points() does not produce
// for the times tested, so data that was not filled in shows up in the comparison.
std::vector<float> ReadPoints(hxCacheFileInterface& pCache, int pTime, bool* pOk = nullptr)
{
    std::vector<float> lValues(kPoints * 3, -1.0f);
    void* lBuffer = lValues.data();
    // The length counts vectors, not floats: 4 here for a buffer of 12 floats.
    unsigned int lLength = kPoints;
    const bool lOk = pCache.getArrayDataAtTime(0, pTime, lBuffer, lLength);
    if (pOk)
        *pOk = lOk;
    else
        EXPECT_TRUE(lOk) << "time " << pTime;
    return lValues;
}

struct Layout
{
    int mLayout;
    const char* mFormat;
};
// Both file layouts in both formats. Tests that loop over this table add a SCOPED_TRACE so that a
// failure names the combination.
const Layout kLayouts[] = {{hxCacheFileInterface::eOneFile, "tcc"},
                           {hxCacheFileInterface::eOneFile, "tcx"},
                           {hxCacheFileInterface::eOneFilePerFrame, "tcc"},
                           {hxCacheFileInterface::eOneFilePerFrame, "tcx"}};
} // namespace

TEST(hxCacheFileInterfaceTest, CachesWrittenInEveryLayoutReadBack)
{
    for (const Layout& lLayout : kLayouts)
    {
        SCOPED_TRACE(std::to_string(lLayout.mLayout) + lLayout.mFormat);
        ScratchFolder lFolder;
        WriteCache(lFolder, lLayout.mLayout, lLayout.mFormat);
        // The same files are read through the direct path and the multi-channel path, which must
        // agree on everything except the length reported by a failed read.
        for (bool lMultiChannel : {false, true})
        {
            hxCacheFileInterface lCache;
            // The base name comes first here, while initFileWrite takes the folder first. Both are
            // plain strings, so swapping them would still compile.
            ASSERT_TRUE(lCache.initFileRead("shape", Location(lFolder).c_str()));
            ASSERT_TRUE(lCache.setOptimizeMultiChannelRead(lMultiChannel));
            EXPECT_EQ(lCache.format(), lLayout.mLayout);
            EXPECT_EQ(lCache.getTicksPerFrame(), 250);
            ASSERT_EQ(lCache.numChannels(), 2u);
            // Starts at a value that is no valid index, so the 1 checked below must come from the
            // call.
            unsigned int lIndex = 9;
            EXPECT_TRUE(lCache.hasChannelByName("ids", lIndex));
            EXPECT_EQ(lIndex, 1u);
            // Lookup is case-sensitive.
            EXPECT_FALSE(lCache.hasChannelByName("Ids", lIndex));
            // The lambda turns the out parameter into a return value so that Take can compare and
            // free it in one expression.
            EXPECT_EQ(Take([&] { char* t = nullptr; lCache.channelInterpretation(0, &t); return t; }()), "positions");
            hxCacheData::hxCacheDataType lType = hxCacheData::eUnknown;
            EXPECT_TRUE(lCache.channelDataType(1, lType));
            EXPECT_EQ(lType, hxCacheData::eInt32Array);
            // With two channels, 2 is the first index out of range.
            EXPECT_FALSE(lCache.channelDataType(2, lType));
            int lRate = -1;
            EXPECT_TRUE(lCache.channelSamplingRate(0, lRate));
            EXPECT_EQ(lRate, 250);
            EXPECT_EQ(lCache.getDataCount(0), 5u);
            int lNext = 0;
            // 260 is not a sample time itself; the next one after it is 500. Nothing follows the
            // last sample at 1000, so the second call fails.
            EXPECT_TRUE(lCache.getNextTimeWithData(260, lNext));
            EXPECT_EQ(lNext, 500);
            EXPECT_FALSE(lCache.getNextTimeWithData(1000, lNext));
            for (int lTime : kTimes)
            {
                EXPECT_EQ(ReadPoints(lCache, lTime), Points(lTime)) << lTime;
                unsigned int lLength = 0;
                EXPECT_TRUE(lCache.getArrayLengthAtTime(1, lTime, lLength));
                EXPECT_EQ(lLength, 3u);
                std::vector<int> lIds(3);
                void* lBuffer = lIds.data();
                // The length goes in as the capacity of the buffer and has to equal the stored
                // length, here 3 ids.
                lLength = 3;
                EXPECT_TRUE(lCache.getArrayDataAtTime(1, lTime, lBuffer, lLength));
                EXPECT_EQ(lIds, Ids(lTime));
            }
            // A capacity other than the stored length fails; the direct path reports the length.
            std::vector<float> lSmall(3 * 3);
            void* lBuffer = lSmall.data();
            unsigned int lLength = 3;
            EXPECT_FALSE(lCache.getArrayDataAtTime(0, 250, lBuffer, lLength));
            // Room for 3 points against 4 stored: the multi-channel path sets the length to 0, the
            // direct path sets it to 4, which a caller could use to resize and retry.
            EXPECT_EQ(lLength, lMultiChannel ? 0u : kPoints);
        }
    }
}

TEST(hxCacheFileInterfaceTest, DataFilesAreCountedAndNamed)
{
    for (const Layout& lLayout : kLayouts)
    {
        SCOPED_TRACE(std::to_string(lLayout.mLayout) + lLayout.mFormat);
        ScratchFolder lFolder;
        WriteCache(lFolder, lLayout.mLayout, lLayout.mFormat);
        hxCacheFileInterface lCache;
        ASSERT_TRUE(lCache.initFileRead("shape", Location(lFolder).c_str()));
        const std::string lBase = Location(lFolder) + "shape";
        // The format name is not always the extension: "tcc" files end in .tc.
        const std::string lExtension = std::string(lLayout.mFormat) == "tcx" ? ".tcx" : ".tc";
        char* lPath = nullptr;
        // Index 0 is the XML description; data files start at 1.
        ASSERT_TRUE(lCache.getDataFilePath(0, &lPath));
        EXPECT_EQ(Take(lPath), lBase + ".xml");
        if (lLayout.mLayout == hxCacheFileInterface::eOneFile)
        {
            EXPECT_EQ(lCache.getDataFileCount(), 2u);
            ASSERT_TRUE(lCache.getDataFilePath(1, &lPath));
            EXPECT_EQ(Take(lPath), lBase + lExtension);
            // Cleared because Take has already freed the old string, and so that the check below
            // shows a failed call leaves the pointer null.
            lPath = nullptr;
            EXPECT_FALSE(lCache.getDataFilePath(2, &lPath));
            EXPECT_EQ(lPath, nullptr);
            continue;
        }
        // One description and five frame files.
        EXPECT_EQ(lCache.getDataFileCount(), 6u);
        for (unsigned int n = 1; n <= 5; ++n)
        {
            ASSERT_TRUE(lCache.getDataFilePath(n, &lPath));
            const std::string lName = Take(lPath);
            // File n holds frame n - 1, so index 3 is shapeFrame2, the data for time 500.
            EXPECT_EQ(lName, lBase + "Frame" + std::to_string(n - 1) + lExtension);
            EXPECT_TRUE(std::filesystem::exists(lName));
        }
        EXPECT_FALSE(lCache.getDataFilePath(6, &lPath));
    }
}

TEST(hxCacheFileInterfaceTest, OpeningAndWritingRefuseBadArguments)
{
    ScratchFolder lFolder;
    {
        hxCacheFileInterface lCache;
        // A new interface reports 1 before anything is opened. Layout 2 is refused below, yet the
        // base name passed with it is still stored and can be queried.
        EXPECT_EQ(lCache.format(), 1);
        EXPECT_FALSE(lCache.initFileWrite(Location(lFolder).c_str(), "bad", 2, "tcc", 250));
        char* lText = nullptr;
        ASSERT_TRUE(lCache.baseFileName(&lText));
        EXPECT_EQ(Take(lText), "bad");
    }
    {
        // Frame files are named by dividing by the ticks per frame.
        hxCacheFileInterface lCache;
        EXPECT_FALSE(lCache.initFileWrite(Location(lFolder).c_str(), "bad", 1, "tcc", 0));
    }
    // Neither refused call may leave a file behind. This has to run before the successful write
    // below fills the folder.
    EXPECT_TRUE(std::filesystem::is_empty(lFolder.Path()));
    {
        hxCacheFileInterface lCache;
        EXPECT_FALSE(lCache.initFileRead("missing", Location(lFolder).c_str()));
    }
    {
        hxCacheFileInterface lCache;
        ASSERT_TRUE(lCache.initFileWrite(Location(lFolder).c_str(), "w", 0, "tcc", 250));
        unsigned int lIndex = 5;
        ASSERT_TRUE(lCache.addChannel("a", "x", hxCacheData::eFloatArray, lIndex));
        // A repeated name is refused even when the interpretation differs. lIndex must still be 0
        // afterwards, because the valid write below uses it.
        EXPECT_FALSE(lCache.addChannel("a", "y", hxCacheData::eFloatArray, lIndex));
        EXPECT_EQ(lIndex, 0u);
        unsigned int lScalar = 0;
        // A channel of a single double, used to show that array data is accepted only where the
        // channel type is an array. Index 7 fails because no such channel exists.
        ASSERT_TRUE(lCache.addChannel("s", "x", hxCacheData::eDouble, lScalar));
        const float lValues[2] = {1.0f, 2.0f};
        ASSERT_TRUE(lCache.beginWriteAtTime(0));
        EXPECT_FALSE(lCache.addArrayData(7, 0, lValues, 2));
        EXPECT_FALSE(lCache.addArrayData(lScalar, 0, lValues, 2));
        EXPECT_TRUE(lCache.addArrayData(lIndex, 0, lValues, 2));
        // The two refused calls do not spoil the open record: the valid data is accepted after
        // them and the record still closes.
        EXPECT_TRUE(lCache.endWriteAtTime());
        EXPECT_TRUE(lCache.endFileWrite());
        EXPECT_FALSE(lCache.reOpenForWrite());
    }
    // A description whose time per frame is not above 0 is refused.
    const std::string lXml = ScratchFolder::ReadAll(lFolder / "w.xml");
    // Replaces the first "250" in the text, three characters, with "0". The check depends on the
    // time per frame being the first place where that number occurs.
    const std::size_t lAt = lXml.find("250");
    ASSERT_NE(lAt, std::string::npos);
    lFolder.Write("z.xml", lXml.substr(0, lAt) + "0" + lXml.substr(lAt + 3));
    hxCacheFileInterface lZero;
    EXPECT_FALSE(lZero.initFileRead("z", Location(lFolder).c_str()));
}

TEST(hxCacheFileInterfaceTest, FrameFilesNameEveryTimeAndTheFolderScanReadsThemBack)
{
    hxCacheFileAccessor* lAccessor = hxCacheFileAccessor::createHxCacheFileAccessor();
    lAccessor->ref();
    lAccessor->setStorageLocation(hxString::IString(L"dir/"));
    lAccessor->setBaseFileName(hxString::IString(L"shape"));
    // Frame is the time divided by 250 and Tick is the remainder, left out when 0. Division
    // truncates toward zero, so 510 gives 2 and 10, -10 gives 0 and -10, and -260 gives -1 and
    // -10. Each name must also parse back to its time.
    const struct
    {
        int mTime;
        const wchar_t* mName;
    } kNames[] = {{500, L"dir/shapeFrame2.tc"},
                  {510, L"dir/shapeFrame2Tick10.tc"},
                  {-10, L"dir/shapeFrame0Tick-10.tc"},
                  {-260, L"dir/shapeFrame-1Tick-10.tc"}};
    for (const auto& lName : kNames)
    {
        EXPECT_EQ(lAccessor->constructDataFilePathForOneFilePerFrame(lName.mTime).str(), lName.mName);
        // Drops the leading "dir/" here and the trailing ".tc" below, since the parser takes the
        // bare name without folder or extension.
        const std::wstring lTrunk = std::wstring(lName.mName).substr(4);
        int lTime = 0;
        EXPECT_TRUE(lAccessor->timeFromFrameFileTrunk(hxString::IString(lTrunk.substr(0, lTrunk.size() - 3).c_str()),
                                                      lTime));
        EXPECT_EQ(lTime, lName.mTime);
    }
    // In this table mTime says whether parsing succeeds and mValue holds the time. Frame 3 tick 5
    // is 3 * 250 + 5 = 755, and a frame part that is no number reads as 0. The long numbers must
    // fail instead of wrapping: 99999999 * 250 does not fit a 32-bit int, and 8589934592 is 2 to
    // the 33rd, whose low 32 bits are all 0.
    const struct
    {
        const wchar_t* mTrunk;
        bool mTime;
        int mValue;
    } kTrunks[] = {{L"shapeFrame3Tick5", true, 755},
                   {L"shapeFrameX", true, 0},
                   {L"shape", false, 0},
                   {L"otherFrame3", false, 0},
                   {L"shapeFrame99999999", false, 0},
                   {L"shapeFrame8589934592", false, 0},
                   {L"shapeFrame1Tick99999999999", false, 0}};
    for (const auto& lTrunk : kTrunks)
    {
        int lTime = -1;
        EXPECT_EQ(lAccessor->timeFromFrameFileTrunk(hxString::IString(lTrunk.mTrunk), lTime), lTrunk.mTime)
            << lTrunk.mTrunk;
        if (lTrunk.mTime)
        {
            EXPECT_EQ(lTime, lTrunk.mValue);
        }
    }
    lAccessor->unref();
}

TEST(hxCacheFileInterfaceTest, IrregularChannelsLearnTheirTimesFromTheFiles)
{
    // The gaps are 260, 510 and 490 ticks, so no single rate describes them. Two times lie off the
    // frame grid and one is negative, which also exercises the Tick part of the frame file names.
    const std::vector<int> lTimes = {-260, 0, 510, 1000};
    for (const Layout& lLayout : kLayouts)
    {
        SCOPED_TRACE(std::to_string(lLayout.mLayout) + lLayout.mFormat);
        ScratchFolder lFolder;
        WriteCache(lFolder, lLayout.mLayout, lLayout.mFormat, lTimes);
        // Stray entries beside the frame files: another extension counts, other names do not.
        lFolder.Write("shapeFrame3Tick5.bak", "");
        lFolder.Write("notes.txt", "");
        hxCacheFileInterface lCache;
        ASSERT_TRUE(lCache.initFileRead("shape", Location(lFolder).c_str()));
        ASSERT_TRUE(lCache.setOptimizeMultiChannelRead(true));
        EXPECT_FALSE(lCache.isChannelSamplingRegular(0));
        // The .bak name stands for time 755, but the channel still ends up with just the four
        // times that were written.
        ASSERT_EQ(lCache.getDataCount(0), 4u);
        for (unsigned int i = 0; i < 4; ++i)
        {
            int lTime = 0;
            EXPECT_TRUE(lCache.getDataTime(0, i, lTime));
            // Times come back in ascending order, so index i matches entry i of lTimes.
            EXPECT_EQ(lTime, lTimes[i]);
            EXPECT_EQ(ReadPoints(lCache, lTime), Points(lTime));
        }
    }
}

TEST(hxCacheFileInterfaceTest, ReadsBetweenSamplesFollowTheChannelsInterpolation)
{
    ScratchFolder lFolder;
    WriteCache(lFolder, hxCacheFileInterface::eOneFile, "tcc");
    // Expected result of a linear blend, computed in double and rounded to float once. Halfway
    // between times 0 and 250 the first value is 0 * 0.5 + 125 * 0.5 = 62.5.
    const auto Mix = [](int a, int b, double w) {
        std::vector<float> lA = Points(a), lB = Points(b), lOut(lA.size());
        for (std::size_t i = 0; i < lA.size(); ++i)
            lOut[i] = static_cast<float>(lA[i] * (1.0 - w) + lB[i] * w);
        return lOut;
    };
    // Besides the blend, these cover a time before the first sample and one after the last, where
    // linear reading holds the end value, and 600, which lies between the samples at 500 and 750.
    const struct
    {
        int mInterpolation;
        int mTime;
        std::vector<float> mExpected;
    } kCases[] = {{hxCacheChannel::eLinear, 125, Mix(0, 250, 0.5)},
                  {hxCacheChannel::eLinear, -50, Points(0)},
                  {hxCacheChannel::eLinear, 1200, Points(1000)},
                  {hxCacheChannel::ePrevious, 600, Points(500)},
                  {hxCacheChannel::eNext, 600, Points(750)}};
    for (bool lMultiChannel : {false, true})
    {
        hxCacheFileInterface lCache;
        ASSERT_TRUE(lCache.initFileRead("shape", Location(lFolder).c_str()));
        lCache.setOptimizeMultiChannelRead(lMultiChannel);
        for (const auto& lCase : kCases)
        {
            // The mode belongs to the opened channel and stays until it is set again, so it is set
            // before each read on this shared cache.
            lCache.accessor()->setChannelInterpolation(0, lCase.mInterpolation);
            EXPECT_EQ(ReadPoints(lCache, lCase.mTime), lCase.mExpected) << lCase.mTime;
        }
        // Without interpolation a time between samples cannot be read. Passing lOk keeps
        // ReadPoints from reporting the expected failure.
        lCache.accessor()->setChannelInterpolation(0, hxCacheChannel::eNone);
        bool lOk = true;
        ReadPoints(lCache, 125, &lOk);
        EXPECT_FALSE(lOk);
        // Catmull-Rom between the first two samples takes the first twice.
        lCache.accessor()->setChannelInterpolation(0, hxCacheChannel::eCatmullRom);
        const std::vector<float> lSpline = ReadPoints(lCache, 125);
        // Time 125 is halfway from 0 to 250, hence the weight 0.5. Points(500) is the neighbour
        // after the interval.
        const std::vector<float> p1 = Points(0), p2 = Points(250), p3 = Points(500);
        for (std::size_t i = 0; i < p1.size(); ++i)
            EXPECT_FLOAT_EQ(lSpline[i], hxCacheFileAccessor::catmullRom<float>(p1[i], p1[i], p2[i], p3[i], 0.5f));
        // Integers are truncated: ids 0 and 1 at w = 0.5 give 0, -0 and -250 give -125.
        lCache.accessor()->setChannelInterpolation(1, hxCacheChannel::eLinear);
        std::vector<int> lIds(3);
        void* lBuffer = lIds.data();
        unsigned int lLength = 3;
        ASSERT_TRUE(lCache.getArrayDataAtTime(1, 125, lBuffer, lLength));
        EXPECT_EQ(lIds, (std::vector<int>{0, -125, 7}));
        lLength = 3;
        // Halfway between 250 and 500 the first id is 1.5, truncated to 1, and the second is -375.
        ASSERT_TRUE(lCache.getArrayDataAtTime(1, 375, lBuffer, lLength));
        EXPECT_EQ(lIds, (std::vector<int>{1, -375, 7}));
    }
}

TEST(hxCacheFileInterfaceTest, ARegularChannelMissingASampleInterpolatesFromItsRealNeighbours)
{
    ScratchFolder lFolder;
    WriteCache(lFolder, hxCacheFileInterface::eOneFilePerFrame, "tcc");
    // Frame 2 is the sample at time 500. The description is left as it was, so the channel still
    // counts as regular when the cache is opened.
    std::filesystem::remove(lFolder / "shapeFrame2.tc");
    hxCacheFileInterface lCache;
    ASSERT_TRUE(lCache.initFileRead("shape", Location(lFolder).c_str()));
    lCache.accessor()->setChannelInterpolation(0, hxCacheChannel::eLinear);
    // 400 lies between 250 and the missing 500: the channel learns its times and blends 250 and 750.
    std::vector<float> lExpected = Points(250);
    // The weight of the later sample is (400 - 250) / (750 - 250) = 0.3. The first value becomes
    // 125 * 0.7 + 375 * 0.3 = 200.
    const std::vector<float> lLater = Points(750);
    for (std::size_t i = 0; i < lExpected.size(); ++i)
        lExpected[i] = static_cast<float>(lExpected[i] * 0.7 + lLater[i] * 0.3);
    EXPECT_EQ(ReadPoints(lCache, 400), lExpected);
    // These checks must follow the read, since it is the failed lookup of 500 that makes the
    // channel switch to the four times really present.
    EXPECT_FALSE(lCache.isChannelSamplingRegular(0));
    EXPECT_EQ(lCache.getDataCount(0), 4u);
}

TEST(hxCacheFileInterfaceTest, Pc2FilesConvertToCachesAndBack)
{
    ScratchFolder lFolder;
    // The explicit length keeps the null byte as the twelfth character; building from the literal
    // alone would stop before it.
    std::string lPc2("POINTCACHE2\0", 12);
    // Version 1 with 3 points, then start frame 1 and rate 1, then 4 samples. The header takes 12
    // + 8 + 8 + 4 = 32 bytes, and each sample 9 floats.
    const int lHeader[2] = {1, 3};
    const float lFrames[2] = {1.0f, 1.0f};
    const int lSamples = 4;
    lPc2.append(reinterpret_cast<const char*>(lHeader), 8);
    lPc2.append(reinterpret_cast<const char*>(lFrames), 8);
    lPc2.append(reinterpret_cast<const char*>(&lSamples), 4);
    for (int i = 0; i < lSamples * 9; ++i)
    {
        // Quarter steps from -3 to 5.75 are exact in float, so they survive the way through double
        // and back, which the byte comparison below needs.
        const float lValue = static_cast<float>(i) * 0.25f - 3.0f;
        lPc2.append(reinterpret_cast<const char*>(&lValue), 4);
    }
    // The name has two dots on purpose: only the last extension is dropped, so the channel is
    // called "walk.cycle".
    const std::string lSource = lFolder.Write("walk.cycle.pc2", lPc2);
    for (const Layout& lLayout : kLayouts)
    {
        SCOPED_TRACE(std::to_string(lLayout.mLayout) + lLayout.mFormat);
        // All passes share one folder and base name, so each conversion after the first has to
        // cope with the files left by the one before.
        ASSERT_TRUE(hxCacheFileInterface::convertFromPc2(lSource.c_str(), Location(lFolder).c_str(), "walk",
                                                         lLayout.mLayout, lLayout.mFormat, 250));
        {
            // The inner block closes this reader before the cache is converted back.
            hxCacheFileInterface lCache;
            ASSERT_TRUE(lCache.initFileRead("walk", Location(lFolder).c_str()));
            ASSERT_EQ(lCache.numChannels(), 1u);
            char* lText = nullptr;
            ASSERT_TRUE(lCache.channelName(0, &lText));
            EXPECT_EQ(Take(lText), "walk.cycle");
            ASSERT_TRUE(lCache.channelInterpretation(0, &lText));
            EXPECT_EQ(Take(lText), "Points");
            hxCacheData::hxCacheDataType lType = hxCacheData::eUnknown;
            ASSERT_TRUE(lCache.channelDataType(0, lType));
            // The floats of the source file are stored as double vectors.
            EXPECT_EQ(lType, hxCacheData::eDoubleVectorArray);
            ASSERT_EQ(lCache.getDataCount(0), 4u);
            for (unsigned int i = 0; i < 4; ++i)
            {
                int lTime = 0;
                EXPECT_TRUE(lCache.getDataTime(0, i, lTime));
                // Sample i lies at frame 1 + i, from the start and rate in the header, and a frame
                // is 250 ticks: 250, 500, 750 and 1000.
                EXPECT_EQ(lTime, 250 * static_cast<int>(i + 1));
            }
        }
        const std::string lBack = lFolder / "back.pc2";
        ASSERT_TRUE(hxCacheFileInterface::convertToPc2(lBack.c_str(), Location(lFolder).c_str(), "walk", 0, 250));
        // The round trip must reproduce the source byte for byte, header included. The second
        // conversion fails because the cache has only channel 0.
        EXPECT_EQ(ScratchFolder::ReadAll(lBack), lPc2);
        EXPECT_FALSE(hxCacheFileInterface::convertToPc2(lBack.c_str(), Location(lFolder).c_str(), "walk", 1, 250));
    }
    // Channels of other types are refused.
    WriteCache(lFolder, hxCacheFileInterface::eOneFile, "tcc");
    // Channel 1 holds integers and cannot become points. Channel 0 can, although it holds float
    // vectors and not the double vectors that convertFromPc2 writes.
    EXPECT_FALSE(hxCacheFileInterface::convertToPc2((lFolder / "ids.pc2").c_str(), Location(lFolder).c_str(),
                                                    "shape", 1, 250));
    EXPECT_TRUE(hxCacheFileInterface::convertToPc2((lFolder / "pts.pc2").c_str(), Location(lFolder).c_str(),
                                                   "shape", 0, 250));
}

TEST(hxCacheFileInterfaceTest, ChannelDataCopiesBetweenCaches)
{
    ScratchFolder lFolder;
    WriteCache(lFolder, hxCacheFileInterface::eOneFile, "tcc");
    hxCacheFileInterface lSource;
    ASSERT_TRUE(lSource.initFileRead("shape", Location(lFolder).c_str()));
    {
        hxCacheFileInterface lTarget;
        // The target differs from the source in both layout and format, so the copy cannot depend
        // on the two files being alike.
        ASSERT_TRUE(lTarget.initFileWrite(Location(lFolder).c_str(), "copy", 1, "tcx", 250));
        unsigned int lIndex = 0;
        ASSERT_TRUE(lTarget.addChannel("p", "positions", hxCacheData::eFloatVectorArray, lIndex));
        unsigned int lOther = 0;
        ASSERT_TRUE(lTarget.addChannel("i", "ids", hxCacheData::eInt32Array, lOther));
        ASSERT_TRUE(lTarget.beginWriteAtTime(500));
        EXPECT_TRUE(hxCacheFileInterface::copyChannelData(lSource, 0, lTarget, lIndex, 500));
        // Fails because the channel types differ, float vectors against integers. The next call
        // fails because the source has no sample at 510. Neither refusal may harm the data already
        // copied for time 500.
        EXPECT_FALSE(hxCacheFileInterface::copyChannelData(lSource, 0, lTarget, lOther, 500));
        EXPECT_FALSE(hxCacheFileInterface::copyChannelData(lSource, 0, lTarget, lIndex, 510));
        ASSERT_TRUE(lTarget.endWriteAtTime());
        ASSERT_TRUE(lTarget.endFileWrite());
    }
    hxCacheFileInterface lCopy;
    ASSERT_TRUE(lCopy.initFileRead("copy", Location(lFolder).c_str()));
    EXPECT_EQ(ReadPoints(lCopy, 500), Points(500));
}

TEST(hxCacheFileInterfaceTest, PreloadThreadServesWhatTheDirectPathReads)
{
    for (const Layout& lLayout : kLayouts)
    {
        SCOPED_TRACE(std::to_string(lLayout.mLayout) + lLayout.mFormat);
        ScratchFolder lFolder;
        WriteCache(lFolder, lLayout.mLayout, lLayout.mFormat);
        hxCacheFileInterface lCache;
        ASSERT_TRUE(lCache.initFileRead("shape", Location(lFolder).c_str()));
        // Stopping fails when no thread runs, and starting fails while one does, so the return
        // values tell the caller whether the state changed.
        EXPECT_FALSE(lCache.stopMultiThreadRead());
        ASSERT_TRUE(lCache.startMultiThreadRead(false));
        EXPECT_FALSE(lCache.startMultiThreadRead(false));
        EXPECT_TRUE(lCache.isInMultiThreadReadMode());
        // The second pass jumps from 1000 back to 0, and the loop after it runs backwards, so the
        // preload thread must also serve reads that do not move forward in time.
        for (int lPass = 0; lPass < 2; ++lPass)
        {
            for (int lTime : kTimes)
                EXPECT_EQ(ReadPoints(lCache, lTime), Points(lTime)) << lTime;
        }
        for (auto lAt = kTimes.rbegin(); lAt != kTimes.rend(); ++lAt)
            EXPECT_EQ(ReadPoints(lCache, *lAt), Points(*lAt)) << *lAt;
        EXPECT_TRUE(lCache.stopMultiThreadRead());
        EXPECT_FALSE(lCache.isInMultiThreadReadMode());
        // Started again once the first thread is gone; the interface stops it on destruction.
        EXPECT_TRUE(lCache.startMultiThreadRead(false));
        EXPECT_EQ(ReadPoints(lCache, 750), Points(750));
    }
}

TEST(hxCacheFileInterfaceTest, PreloadedReadOfAMissingRecordEndsAndInterpolates)
{
    ScratchFolder lFolder;
    WriteCache(lFolder, hxCacheFileInterface::eOneFilePerFrame, "tcc");
    std::filesystem::remove(lFolder / "shapeFrame2.tc");
    hxCacheFileInterface lCache;
    ASSERT_TRUE(lCache.initFileRead("shape", Location(lFolder).c_str()));
    lCache.accessor()->setChannelInterpolation(0, hxCacheChannel::eLinear);
    ASSERT_TRUE(lCache.startMultiThreadRead(false));
    // A steady clock, so a change of the system time cannot disturb the limit checked below.
    const auto lStart = std::chrono::steady_clock::now();
    std::vector<float> lExpected = Points(250);
    const std::vector<float> lLater = Points(750);
    // The missing 500 lies halfway between its neighbours 250 and 750, so both weigh 0.5.
    for (std::size_t i = 0; i < lExpected.size(); ++i)
        lExpected[i] = static_cast<float>(lExpected[i] * 0.5 + lLater[i] * 0.5);
    EXPECT_EQ(ReadPoints(lCache, 500), lExpected);
    // Bounds the wait: a reader must not keep waiting for a record the preload thread can never
    // deliver. The read after it shows that preloading still works.
    EXPECT_LT(std::chrono::steady_clock::now() - lStart, std::chrono::seconds(1));
    EXPECT_EQ(ReadPoints(lCache, 750), Points(750));
}

TEST(hxCacheFileInterfaceTest, PreloadQueueSizeKeepsAboveTwo)
{
    hxCacheFileAccessor* lAccessor = hxCacheFileAccessor::createHxCacheFileAccessor();
    lAccessor->ref();
    EXPECT_EQ(lAccessor->memoryPreLoadQueueSize(), 3u);
    // A size of 2 is ignored and the earlier 3 stays.
    lAccessor->setMemoryPreLoadQueueSize(2);
    EXPECT_EQ(lAccessor->memoryPreLoadQueueSize(), 3u);
    // The expected sizes are nine tenths of the start, rounded down: 10 to 9, 30 to 27 and 4 to 3.
    // A start of 3 would give 2, which is not above two, so it stays.
    const struct
    {
        unsigned int mFrom;
        unsigned int mTo;
    } kSteps[] = {{10, 9}, {30, 27}, {3, 3}, {4, 3}};
    for (const auto& lStep : kSteps)
    {
        lAccessor->setMemoryPreLoadQueueSize(lStep.mFrom);
        lAccessor->reduceMemoryPreLoadQueueSize();
        EXPECT_EQ(lAccessor->memoryPreLoadQueueSize(), lStep.mTo) << lStep.mFrom;
    }
    lAccessor->unref();
}

TEST(hxCacheFileInterfaceTest, ThreadsStartStopAndTwoCachesReadAtOnce)
{
    ScratchFolder lFolder;
    WriteCache(lFolder, hxCacheFileInterface::eOneFile, "tcc", kTimes, "a");
    WriteCache(lFolder, hxCacheFileInterface::eOneFilePerFrame, "tcx", kTimes, "b");
    // Start, read, stop and destroy in a loop, sometimes destroying with the thread running.
    for (int i = 0; i < 20; ++i)
    {
        hxCacheFileInterface lCache;
        // Odd rounds open the single-file cache and even rounds the frame files, while the time
        // read cycles through all five.
        ASSERT_TRUE(lCache.initFileRead(i % 2 ? "a" : "b", Location(lFolder).c_str()));
        ASSERT_TRUE(lCache.startMultiThreadRead(false));
        EXPECT_EQ(ReadPoints(lCache, kTimes[i % kTimes.size()]), Points(kTimes[i % kTimes.size()]));
        // Stops explicitly in 7 of the 20 rounds. In the other 13 the destructor has to end a
        // running thread.
        if (i % 3 == 0)
            lCache.stopMultiThreadRead();
    }
    // Raised from three threads at once, hence atomic. The readers count failures here and the
    // test checks the total after they finish.
    std::atomic<int> lFailures(0);
    // Each thread opens its own interface, so only the files are shared. The lambda holds the
    // folder and the counter by reference, so both must outlive the threads.
    const auto Reader = [&](const char* pBase, bool pThreaded) {
        hxCacheFileInterface lCache;
        if (!lCache.initFileRead(pBase, Location(lFolder).c_str()))
        {
            ++lFailures;
            return;
        }
        lCache.setOptimizeMultiChannelRead(!pThreaded);
        if (pThreaded)
            lCache.startMultiThreadRead(false);
        for (int lPass = 0; lPass < 10; ++lPass)
        {
            for (int lTime : kTimes)
            {
                bool lOk = false;
                // ReadPoints runs before lOk is looked at, because || evaluates its left side
                // first; the other order would test the initial false.
                if (ReadPoints(lCache, lTime, &lOk) != Points(lTime) || !lOk)
                    ++lFailures;
            }
        }
    };
    // The first and third threads read the same file at the same time, one preloading and one
    // through the multi-channel path.
    std::thread lFirst(Reader, "a", true);
    std::thread lSecond(Reader, "b", false);
    std::thread lThird(Reader, "a", false);
    // All three must be joined before the counter is read and the folder goes away. A std::thread
    // destroyed while still joinable ends the program.
    lFirst.join();
    lSecond.join();
    lThird.join();
    EXPECT_EQ(lFailures.load(), 0);
}

// Channels are found by their exact name at any count: a repeated name in a description keeps
// its first channel, and a name added twice is refused.
TEST(hxCacheFileInterfaceTest, ChannelsAreFoundByExactNameAndNamesStayUnique)
{
    ScratchFolder lFolder;
    std::string lChannels;
    const int kCount = 3000;
    // Channel i gets the rate i + 1, so the rate shows which channel a lookup really reached:
    // "n1234" must give index 1234 and rate 1235.
    for (int i = 0; i < kCount; ++i)
        lChannels += "<c" + std::to_string(i) + " ChannelName=\"n" + std::to_string(i) +
                     "\" ChannelType=\"FloatArray\" ChannelInterpretation=\"i\" SamplingType=\"Regular\" "
                     "SamplingRate=\"" + std::to_string(i + 1) + "\" StartTime=\"0\" EndTime=\"250\"/>";
    // The first channel's name again, and a name that differs only in case.
    lChannels += "<again ChannelName=\"n0\" ChannelType=\"DoubleArray\" ChannelInterpretation=\"j\" "
                 "SamplingType=\"Regular\" SamplingRate=\"99\" StartTime=\"0\" EndTime=\"250\"/>"
                 "<upper ChannelName=\"N0\" ChannelType=\"DoubleArray\" ChannelInterpretation=\"j\" "
                 "SamplingType=\"Regular\" SamplingRate=\"98\" StartTime=\"0\" EndTime=\"250\"/>";
    // Written by hand and without data files, since only the description is read here.
    lFolder.Write("many.xml", "<?xml version=\"1.0\"?>\n<Halvoran_Cache_File><cacheType Type=\"OneFile\" "
                              "Format=\"tcc\"/><cacheTimePerFrame TimePerFrame=\"250\"/><Channels>" +
                                  lChannels + "</Channels></Halvoran_Cache_File>\n");
    hxCacheFileAccessor* lAccessor = hxCacheFileAccessor::createHxCacheFileAccessor();
    lAccessor->ref();
    ASSERT_TRUE(lAccessor->readDescriptionFile(hxString::IString(L"many"),
                                               hxString::IString(Location(lFolder).c_str(), hxString::kUTF8)));
    // The repeated "n0" takes no index, while "N0" counts as a name of its own: 3000 + 1 channels.
    ASSERT_EQ(lAccessor->numChannels(), static_cast<unsigned int>(kCount + 1));
    struct Case
    {
        const wchar_t* name;
        bool found;
        unsigned int index;
        int rate;
    };
    // "n0" must keep rate 1, not the 99 of its repetition. "N0" gets index 3000 directly after the
    // numbered channels. "n" shows that a mere prefix does not match.
    const Case lCases[] = {{L"n0", true, 0, 1},      {L"n1234", true, 1234, 1235}, {L"n2999", true, 2999, 3000},
                           {L"N0", true, 3000, 98},  {L"n3000", false, 0, 0},      {L"n", false, 0, 0},
                           {L"", false, 0, 0}};
    for (const Case& lCase : lCases)
    {
        unsigned int lIndex = 77777;
        EXPECT_EQ(lAccessor->hasChannelByName(hxString::IString(lCase.name), lIndex), lCase.found);
        if (!lCase.found)
            continue;
        int lRate = 0;
        EXPECT_EQ(lIndex, lCase.index);
        EXPECT_TRUE(lAccessor->channelSamplingRate(lIndex, lRate));
        EXPECT_EQ(lRate, lCase.rate);
    }
    unsigned int lIndex = 5;
    // "n7" came from the description, so names read from a file also block later additions. The
    // index passed in stays 5.
    EXPECT_FALSE(lAccessor->addChannel(hxString::IString(L"n7"), hxString::IString(L"x"), 5, lIndex));
    EXPECT_EQ(lIndex, 5u);
    EXPECT_TRUE(lAccessor->addChannel(hxString::IString(L"n3000"), hxString::IString(L"x"), 5, lIndex));
    EXPECT_EQ(lIndex, static_cast<unsigned int>(kCount + 1));
    // A channel added after loading can be found by name at once, at the index the call returned.
    EXPECT_TRUE(lAccessor->hasChannelByName(hxString::IString(L"n3000"), lIndex));
    EXPECT_EQ(lIndex, static_cast<unsigned int>(kCount + 1));
    lAccessor->unref();
}
