/*
 * Exercises EkzCache through real files: binary PC2 point caches, XML-described channel caches and
 * the Alembic kind. Tests configure a cache with names and a kind, then open it, write or read
 * samples, and close it; a second cache object on the same path usually does the reading back, so
 * what is compared has passed through the disk. Expected files are either written by the cache
 * itself or built byte by byte, which lets a test put any numbers in a header. Failures are
 * checked by return value and mostly by status text or code as well, so these strings are part of
 * the tested behaviour. Later tests cover conversions between the two kinds, where output may
 * land, and how much memory a false header can request.
 */
#include "ekzsdk/scene/geometry/ekzcache.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzscene.h"

#include "core/base/scratchfolder.h"
#include "scene/geometry/nodetesthelpers.h"

namespace
{
// Google Test constructs a new fixture for each test, so mFolder is a separate member every time
// and file names such as huge.pc2 can recur across tests.
class EkzCacheTest : public NodeTestBase
{
protected:
    // Only configures the cache: nothing is opened here, so a missing or malformed file shows up
    // at the caller's open call. With the default empty pRelative, the absolute name alone
    // identifies the file.
    EkzCache* MakeCache(const std::string& pAbsolute, EkzCache::EFileFormat pKind = EkzCache::eGantrixPointCacheV2,
                        const std::string& pRelative = "")
    {
        EkzCache* lCache = EkzCache::Create(mManager, "cache");
        lCache->SetCacheFileName(pRelative.c_str(), pAbsolute.c_str());
        lCache->SetCacheFileFormat(pKind);
        return lCache;
    }

    // Frame f, point p holds (f + p / 8, -p, 0.1 f), so each frame reads back float-rounded.
    static std::vector<double> Frame(int pFrame, int pPoints)
    {
        // Three doubles per point, in the order the cache expects them. Frame(2, 10) therefore has
        // 30 values and ends with point 9: 3.125, -9, 0.2.
        std::vector<double> lValues;
        for (int p = 0; p < pPoints; ++p)
        {
            lValues.push_back(pFrame + p / 8.0);
            lValues.push_back(-p);
            lValues.push_back(0.1 * pFrame);
        }
        return lValues;
    }

    // A PC2 file of the cache object's own writing.
    std::string WritePC2(const std::string& pPath, int pPoints, int pSamples, double pStart)
    {
        // The order is fixed: open with the sample and point counts, write samples 0 to pSamples -
        // 1 in sequence, then close before any test reads the file. The checks are EXPECT because
        // ASSERT needs a function returning void.
        EkzCache* lCache = MakeCache(pPath);
        EkzStatus lStatus;
        EXPECT_TRUE(lCache->OpenFileForWrite(pStart, 24.0, pSamples, pPoints, &lStatus)) << lStatus.GetErrorString();
        for (int f = 0; f < pSamples; ++f)
        {
            std::vector<double> lValues = Frame(f, pPoints);
            EXPECT_TRUE(lCache->Write(f, lValues.data(), &lStatus)) << lStatus.GetErrorString();
        }
        EXPECT_TRUE(lCache->CloseFile());
        lCache->Destroy();
        return pPath;
    }

    // Builds the 32-byte PC2 header by hand, so tests can compare the writer's output against it
    // or feed the reader values the writer would not produce.
    static std::string Header(int pVersion, int pPoints, float pStart, float pRate, int pSamples)
    {
        // The length 12 takes in the literal's terminating zero, which is part of the signature.
        // Five 4-byte fields follow, giving 12 + 20 = 32 bytes.
        std::string lBytes("POINTCACHE2", 12);
        // Copies the four raw bytes of an int or a float in host byte order, with no padding
        // between fields. The order of the calls below is the file layout.
        auto lPut = [&](const void* pValue) { lBytes.append(static_cast<const char*>(pValue), 4); };
        lPut(&pVersion);
        lPut(&pPoints);
        lPut(&pStart);
        lPut(&pRate);
        lPut(&pSamples);
        return lBytes;
    }

    ScratchFolder mFolder;
};
} // namespace

// Without a kind there is no format to ask, so queries and opens fail with the same message, while
// closing still succeeds because there is nothing to close.
TEST_F(EkzCacheTest, ANewCacheHasNoKindAndOpensNothing)
{
    EkzCache* lCache = EkzCache::Create(mManager, "cache");
    ASSERT_NE(lCache, nullptr);
    EXPECT_EQ(lCache->GetCacheFileFormat(), EkzCache::eUnknownFileFormat);
    EkzStatus lStatus;
    EXPECT_FALSE(lCache->IsOpen(&lStatus));
    EXPECT_STREQ(lStatus.GetErrorString(), "Invalid/unspecified cache format");
    // The channel count signals an error with -1, so callers must not use it as a loop bound or
    // size before checking it.
    EXPECT_EQ(lCache->GetChannelCount(&lStatus), -1);
    EXPECT_FALSE(lCache->OpenFileForRead(&lStatus));
    EXPECT_STREQ(lStatus.GetErrorString(), "Invalid/unspecified cache format");
    EXPECT_TRUE(lCache->CloseFile(&lStatus));
    // The cast gives the null pointer a type, so that the Create overload taking an object is the
    // one called.
    EXPECT_EQ(EkzCache::Create(static_cast<EkzObject*>(nullptr), "cache"), nullptr);
}

TEST_F(EkzCacheTest, APC2OfTenPointsAndFiveSamplesIs632BytesAndReadsBackRounded)
{
    const std::string lPath = WritePC2(mFolder / "points.pc2", 10, 5, 1.0);
    const std::string lBytes = ScratchFolder::ReadAll(lPath);
    // 32 header bytes plus 5 samples of 10 points, each point three 4-byte floats: 32 + 5 * 10 *
    // 12 = 632.
    ASSERT_EQ(lBytes.size(), 632u);
    // The fourth field is 1.0 although WritePC2 opened the file with 24.0: the frame rate passed
    // to the writer is not what this header field stores.
    EXPECT_EQ(lBytes.substr(0, 32), Header(1, 10, 1.0f, 1.0f, 5));

    EkzCache* lCache = MakeCache(lPath);
    EkzStatus lStatus;
    ASSERT_TRUE(lCache->OpenFileForRead(&lStatus)) << lStatus.GetErrorString();
    // For a PC2 file this counts single values, 10 points * 3 = 30, whereas Read below takes the
    // number of points, 10. Mixing the two up makes the read fail.
    EXPECT_EQ(lCache->GetPointCount(&lStatus), 30u);
    EXPECT_EQ(lCache->GetSampleCount(&lStatus), 5u);
    EXPECT_EQ(lCache->GetFrameStartOffset(&lStatus), 1.0);
    EXPECT_EQ(lCache->GetSamplingFrameRate(&lStatus), 1.0);
    EXPECT_EQ(lCache->GetChannelCount(&lStatus), 1);
    // A PC2 file has one unnamed channel, so whatever name is asked for resolves to index 0.
    EXPECT_EQ(lCache->GetChannelIndex("any", &lStatus), 0);
    for (int f = 0; f < 5; ++f)
    {
        // Filled with -1.0 so that a read which reports success but leaves values untouched is
        // noticed.
        std::vector<double> lRead(30, -1.0);
        ASSERT_TRUE(lCache->Read(f, lRead.data(), 10, &lStatus)) << lStatus.GetErrorString();
        const std::vector<double> lWritten = Frame(f, 10);
        for (size_t i = 0; i < lRead.size(); ++i)
            EXPECT_EQ(lRead[i], static_cast<double>(static_cast<float>(lWritten[i]))) << f << " " << i;
    }
    std::vector<double> lRead(30);
    // The point count must match the header: 9 instead of 10 is refused, not read as a shorter
    // sample. Sample 5 is one past the last, and both failures give the same message.
    EXPECT_FALSE(lCache->Read(0, lRead.data(), 9, &lStatus));
    EXPECT_STREQ(lStatus.GetErrorString(), "Error reading sample data");
    EXPECT_FALSE(lCache->Read(5, lRead.data(), 10, &lStatus));
    EXPECT_STREQ(lStatus.GetErrorString(), "Error reading sample data");

    // The per-time read takes the time's frame, not offset by the header's start frame.
    float* lFloats = nullptr;
    unsigned int lCount = 0;
    EkzTime lTime;
    // Frame 2 must give sample 2 even though the header's start is 1.0. Subtracting the start
    // would give sample 1, whose first value is 1.0 and not 2.0.
    lTime.SetFrame(2);
    ASSERT_TRUE(lCache->Read(&lFloats, lCount, lTime));
    ASSERT_EQ(lCount, 30u);
    EXPECT_EQ(lFloats[0], 2.0f);
    // Index 29 is the third value of point 9, 0.1 * 2 stored as a float.
    EXPECT_EQ(lFloats[29], 0.2f);
    float* lSame = nullptr;
    ASSERT_TRUE(lCache->Read(&lSame, lCount, EkzTime(0)));
    // The cache keeps one float buffer and hands out the same pointer again, so the values seen
    // through lFloats have now changed to those of frame 0. A caller who needs an earlier frame
    // must copy it first.
    EXPECT_EQ(lSame, lFloats);
    EXPECT_EQ(lSame[0], 0.0f);
    // A null buffer argument is allowed and still fills in the count, so the size can be asked for
    // without taking the values.
    EXPECT_TRUE(lCache->Read(nullptr, lCount, lTime));
    EXPECT_EQ(lCount, 30u);
    lTime.SetFrame(5);
    EXPECT_FALSE(lCache->Read(&lFloats, lCount, lTime));
    // A failed read clears both outputs, so the pointer from the earlier successful read is not
    // left in the caller's variable.
    EXPECT_EQ(lFloats, nullptr);
    EXPECT_EQ(lCount, 0u);

    // Opening again in the same mode opens nothing; the other mode is refused.
    EXPECT_TRUE(lCache->OpenFileForRead(&lStatus));
    // The refused write leaves the read session as it was, which is why the cache still counts as
    // open afterwards.
    EXPECT_FALSE(lCache->OpenFileForWrite(0.0, 24.0, 1, 1, &lStatus));
    EXPECT_TRUE(lCache->IsOpen());
    EXPECT_TRUE(lCache->CloseFile());
    EXPECT_FALSE(lCache->IsOpen());
}

TEST_F(EkzCacheTest, PC2WritesFollowTheSampleOrder)
{
    EkzCache* lCache = MakeCache(mFolder / "order.pc2");
    EkzStatus lStatus;
    ASSERT_TRUE(lCache->OpenFileForWrite(1.0, 24.0, 5, 10, &lStatus));
    std::vector<double> lValues = Frame(0, 10);
    // Samples go into the file one after another, so sample 1 cannot come before sample 0. Neither
    // this refusal nor the null buffer below uses up a position: writing sample 0 still succeeds
    // afterwards.
    EXPECT_FALSE(lCache->Write(1, lValues.data(), &lStatus));
    EXPECT_STREQ(lStatus.GetErrorString(), "Error writing sample data");
    EXPECT_FALSE(lCache->Write(0, nullptr, &lStatus));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eInvalidParameter);
    EXPECT_TRUE(lCache->Write(0, lValues.data(), &lStatus));
    // The header queries belong to a file open for reading.
    EXPECT_EQ(lCache->GetSampleCount(&lStatus), 0u);
    EXPECT_STREQ(lStatus.GetErrorString(), "Invalid open flag");
    lCache->CloseFile();
    EXPECT_EQ(lCache->GetPointCount(&lStatus), 0u);
    EXPECT_STREQ(lStatus.GetErrorString(), "Cache file not opened");
    lCache->SetCacheFileFormat(EkzCache::eTuvoCache);
    EXPECT_EQ(lCache->GetFrameStartOffset(&lStatus), 0.0);
    EXPECT_STREQ(lStatus.GetErrorString(), "Invalid/unspecified cache format");
}

// Header numbers from a file are checked against its size before anything is sized for them.
TEST_F(EkzCacheTest, HostilePC2HeadersFailWithoutAllocating)
{
    struct Case
    {
        const char* mName;
        std::string mBytes;
        bool mOpens;
    };
    // The header claims 2^30 points in a file of 32 + 68 = 100 bytes. One sample would take 2^30 *
    // 12 bytes, which is exactly 3 * 2^32 and wraps to 0 in 32 bits, so the size comparison has to
    // be made in a wider type.
    const std::string lHuge = Header(1, 1 << 30, 0.0f, 1.0f, 1) + std::string(68, '\0');
    const std::vector<Case> lCases = {
        // Its first sample does not fit in the file: refused at open.
        {"huge.pc2", lHuge, false},
        {"manysamples.pc2", Header(1, 2, 0.0f, 1.0f, 0x7fffffff) + std::string(24, '\0'), true},
        {"version2.pc2", Header(2, 2, 0.0f, 1.0f, 1) + std::string(24, '\0'), false},
        {"nopoints.pc2", Header(1, 0, 0.0f, 1.0f, 1), false},
        {"norate.pc2", Header(1, 2, 0.0f, 0.0f, 1), false},
        {"nosamples.pc2", Header(1, 2, 0.0f, 1.0f, 0), false},
        {"short.pc2", Header(1, 2, 0.0f, 1.0f, 1).substr(0, 20), false},
        {"signature.pc2", "POINTCACHE3" + Header(1, 2, 0.0f, 1.0f, 1).substr(11), false},
    };
    for (const Case& lCase : lCases)
    {
        EkzCache* lCache = MakeCache(mFolder.Write(lCase.mName, lCase.mBytes));
        EkzStatus lStatus;
        ASSERT_EQ(lCache->OpenFileForRead(&lStatus), lCase.mOpens) << lCase.mName;
        if (!lCase.mOpens)
            continue;
        // Converts the value count back to points: 6 / 3 = 2, matching the six doubles of lOne, so
        // the read fails for its position and not for a wrong point count.
        const unsigned int lPoints = static_cast<unsigned int>(lCache->GetPointCount() / 3);
        std::vector<double> lOne(6);
        // Asks for sample 0x7ffffffe, far beyond the 56-byte file. The offset, 32 + 24 *
        // 0x7ffffffe, does not fit in 32 bits either.
        EXPECT_FALSE(lCache->Read(lCache->GetSampleCount() - 1, lOne.data(), lPoints, &lStatus)) << lCase.mName;
        EXPECT_STREQ(lStatus.GetErrorString(), "Error reading sample data");
        float* lFloats = nullptr;
        unsigned int lCount = 0;
        EkzTime lTime;
        // Frame 1 is within the claimed sample count but already past the one sample the file
        // holds.
        lTime.SetFrame(1);
        EXPECT_FALSE(lCache->Read(&lFloats, lCount, lTime)) << lCase.mName;
    }
    EXPECT_EQ(MakeCache(mFolder.Write("big.pc2", lHuge))->OpenFileForRead(), false);
}

TEST_F(EkzCacheTest, OnlyRegularFilesAreOpenedOrReplaced)
{
    const std::string lFifo = mFolder / "pipe.pc2";
    // Opening a pipe for reading normally blocks until a writer appears, so a cache that tried to
    // open it would hang the test instead of failing.
    ASSERT_EQ(mkfifo(lFifo.c_str(), 0600), 0);
    EkzStatus lStatus;
    EXPECT_FALSE(MakeCache(lFifo, EkzCache::eGantrixPointCacheV2, "pipe.pc2")
                     ->OpenFileForReadFrom(mFolder.Path().c_str(), &lStatus));
    // The message lists the absolute name first and then the relative name joined to the given
    // folder. Both are the same path here, so it appears twice.
    EXPECT_STREQ(lStatus.GetErrorString(), ("Cache file not found: " + lFifo + ", " + lFifo).c_str());
    EXPECT_FALSE(MakeCache(lFifo)->OpenFileForWrite(0.0, 24.0, 1, 1, &lStatus));
    // The creation error names the path without its extension.
    EXPECT_STREQ(lStatus.GetErrorString(),
                 ("Cache file could not be created: " + mFolder.Path() + "/pipe").c_str());
    struct stat lStat;
    ASSERT_EQ(stat(lFifo.c_str(), &lStat), 0);
    // The refused write must also leave the pipe in place, not swap it for a regular file.
    EXPECT_TRUE(S_ISFIFO(lStat.st_mode));
}

TEST_F(EkzCacheTest, RelativeNamesResolveAgainstTheDocumentsFolder)
{
    ScratchFolder lDocumentFolder;
    WritePC2(lDocumentFolder / "near.pc2", 2, 1, 0.0);
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    EkzDocumentInfo* lInfo = EkzDocumentInfo::Create(mManager, "info");
    lScene->SetDocumentInfo(lInfo);
    // The Url names the document file; its folder is the base for relative names. The cache finds
    // that document because it is created in the scene and not directly in the manager.
    lInfo->Url.Set(EkzString((lDocumentFolder / "scene.ekz").c_str()));
    EkzCache* lCache = EkzCache::Create(lScene, "cache");
    // The absolute name points to a file that does not exist, so the open can only succeed through
    // the relative name and the document's folder.
    lCache->SetCacheFileName("near.pc2", (mFolder / "gone.pc2").c_str());
    lCache->SetCacheFileFormat(EkzCache::eGantrixPointCacheV2);
    EkzStatus lStatus;
    EXPECT_TRUE(lCache->OpenFileForRead(&lStatus)) << lStatus.GetErrorString();
    lCache->CloseFile();

    // Without a document the working folder is the base; a given folder wins over both.
    EkzCache* lLoose = MakeCache(mFolder / "gone.pc2", EkzCache::eGantrixPointCacheV2, "near.pc2");
    EXPECT_FALSE(lLoose->OpenFileForRead(&lStatus));
    // A search with rfind limited to position 0 is a starts-with test. The rest of the message
    // holds a path based on the working folder, which depends on where the tests are run.
    EXPECT_EQ(std::string(lStatus.GetErrorString()).rfind("Cache file not found: " + mFolder / "gone.pc2" + ", ", 0),
              0u);
    EXPECT_TRUE(lLoose->OpenFileForReadFrom(lDocumentFolder.Path().c_str(), &lStatus)) << lStatus.GetErrorString();
}

TEST_F(EkzCacheTest, RatesAndTimesPerFrame)
{
    struct Case
    {
        float mRate;
        EkzLongLong mTicks;
    };
    // The values show 141120000 ticks per second divided by the rate with its fraction dropped: 24
    // gives 5880000, 30 gives 4704000, 29.97 counts as 29 and gives 4866206, and 0.5 becomes 0,
    // for which the result is 0 ticks and not a division by zero.
    for (const Case& lCase : {Case{0.5f, 0}, Case{30.0f, 4704000}, Case{24.0f, 5880000}, Case{29.97f, 4866206}})
    {
        const std::string lPath = mFolder.Write("rate.pc2", Header(1, 1, 0.0f, lCase.mRate, 1) + std::string(12, '\0'));
        EkzCache* lCache = MakeCache(lPath);
        ASSERT_TRUE(lCache->OpenFileForRead());
        EXPECT_EQ(lCache->GetCacheTimePerFrame().Get(), lCase.mTicks) << lCase.mRate;
        // The next round writes to the same path, so this cache, still open for reading, has to go
        // first.
        lCache->Destroy();
    }
    EkzCache* lCache = MakeCache(mFolder / "x.pc2");
    EkzStatus lStatus;
    EXPECT_FALSE(lCache->OpenFileForWrite(0.0, 0.0, 1, 1, &lStatus));
    EXPECT_STREQ(lStatus.GetErrorString(), "Invalid sampling rate");
}

TEST_F(EkzCacheTest, KindsWithoutTheirLibraryFailAsDescribed)
{
    EkzStatus lStatus;
    // A description that does not parse opens nothing (an empty one is a cache without channels).
    const std::string lXml = mFolder.Write("desc.xml", "<Halvoran_Cache_File");
    EkzCache* lTuvo = MakeCache(lXml, EkzCache::eTuvoCache);
    EXPECT_FALSE(lTuvo->OpenFileForRead(&lStatus));
    // A folder that is not there takes no cache.
    EkzCache* lNowhere = MakeCache(mFolder.Path() + "/none/desc.xml", EkzCache::eTuvoCache);
    EXPECT_FALSE(lNowhere->OpenFileForWrite(EkzCache::eTCOneFile, 24.0, "pts", EkzCache::eTCX,
                                            EkzCache::eDoubleVectorArray, "Points", &lStatus));
    EXPECT_STREQ(lStatus.GetErrorString(),
                 ("Cache file could not be created: " + mFolder.Path() + "/none/desc").c_str());
    EXPECT_EQ(lTuvo->GetChannelIndex("pts", &lStatus), -1);
    EXPECT_STREQ(lStatus.GetErrorString(), "Cache file not open!");
    EkzString lName;
    // A negative index is reported as a bad parameter even though no file is open; with index 0
    // the closed file is what gets reported.
    EXPECT_FALSE(lTuvo->GetChannelName(-1, lName, &lStatus));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eInvalidParameter);
    EXPECT_FALSE(lTuvo->GetChannelInterpretation(0, lName, &lStatus));
    EXPECT_STREQ(lStatus.GetErrorString(), "Cache file not opened");
    EXPECT_EQ(lTuvo->GetCacheDataFileCount(&lStatus), 0);
    EXPECT_FALSE(lTuvo->GetCacheDataFileName(0, lName, lName, &lStatus));
    EXPECT_STREQ(lStatus.GetErrorString(), "The cache file can not be opened");

    // A conversion of the wrong kind leaves the status as it was.
    lStatus.SetCode(EkzStatus::eIndexOutOfRange);
    EXPECT_FALSE(lTuvo->ConvertFromPC2ToTC(EkzCache::eTCOneFile, 24.0, EkzCache::eTCX, &lStatus));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eIndexOutOfRange);
    // This direction does suit the cache's kind, so it gets as far as the unreadable description
    // and does set the status.
    EXPECT_FALSE(lTuvo->ConvertFromTCToPC2(mFolder.Path().c_str(), 24.0, 0, &lStatus));
    EXPECT_STREQ(lStatus.GetErrorString(), "Conversion from TC to PC2 failed");

    const std::string lArchive = mFolder.Write("scene.abc", "Ogawa");
    EkzCache* lAlembic = MakeCache(lArchive, EkzCache::eAlembicCache);
    EXPECT_FALSE(lAlembic->OpenFileForRead(&lStatus));
    EXPECT_FALSE(lAlembic->OpenFileForWrite(0.0, 24.0, 1, 1, &lStatus));
    EXPECT_STREQ(lStatus.GetErrorString(), "Alembic Cache file write is not supported");
}

// A copy gets the names and the kind, never the open file.
TEST_F(EkzCacheTest, ACloneSharesNoOpenFile)
{
    const std::string lPath = WritePC2(mFolder / "c.pc2", 2, 2, 0.0);
    EkzCache* lCache = MakeCache(lPath);
    ASSERT_TRUE(lCache->OpenFileForRead());
    // The source is open while it is cloned, so an open state that was copied along would show in
    // the IsOpen check below.
    EkzCache* lClone = static_cast<EkzCache*>(lCache->Clone(EkzObject::eDeepClone));
    ASSERT_NE(lClone, nullptr);
    EXPECT_EQ(lClone->GetCacheFileFormat(), EkzCache::eGantrixPointCacheV2);
    EXPECT_FALSE(lClone->IsOpen());
    EXPECT_STREQ(lClone->CacheAbsoluteFileName.Get().Buffer(), lPath.c_str());
    EXPECT_TRUE(lClone->OpenFileForRead());
    // Destroying the source closes its own file only; the clone opened the path itself and stays
    // open.
    lCache->Destroy();
    EXPECT_TRUE(lClone->IsOpen());
}

namespace
{
// The static lives inside a function so that it can be shared by both plain-function handlers,
// which have no argument to carry state.
size_t& LargestRequest()
{
    static size_t sLargest = 0;
    return sLargest;
}

void* RecordingMalloc(size_t pSize)
{
    // Records the size before allocating, so a huge request counts even when malloc fails and
    // returns null.
    LargestRequest() = std::max(LargestRequest(), pSize);
    // A zero size is raised to 1 because malloc(0) may return null, which would look like a failed
    // allocation. The realloc handler does the same, since a zero size there may free the block.
    return std::malloc(pSize ? pSize : 1);
}

void* RecordingRealloc(void* pBlock, size_t pSize)
{
    LargestRequest() = std::max(LargestRequest(), pSize);
    return std::realloc(pBlock, pSize ? pSize : 1);
}
} // namespace

// A header claiming 2^30 points in a 100-byte file is refused at open and asks for no block of
// that size on the way.
TEST_F(EkzCacheTest, AHugeHeaderInASmallFileAllocatesNothingForIt)
{
    // The cache and its file are made before the handlers are installed, so setup does not count
    // towards the recorded maximum.
    EkzCache* lCache = MakeCache(mFolder.Write("huge.pc2", Header(1, 1 << 30, 0.0f, 1.0f, 1) + std::string(68, '\0')));
    EkzSetMallocHandler(RecordingMalloc);
    EkzSetReallocHandler(RecordingRealloc);
    LargestRequest() = 0;
    const bool lOpened = lCache->OpenFileForRead();
    std::vector<double> lFrame(3);
    EkzStatus lStatus;
    // The buffer has room for one point while the call claims 2^30, so the read must fail before
    // it copies a single value.
    const bool lRead = lCache->Read(0, lFrame.data(), 1u << 30, &lStatus);
    float* lFloats = nullptr;
    unsigned int lCount = 0;
    const bool lReadAtTime = lCache->Read(&lFloats, lCount, EkzTime(0));
    const size_t lLargest = LargestRequest();
    // The results are kept in locals and checked only after the default handlers are back, and no
    // ASSERT stands in between: an early return would leave the recording handlers installed for
    // later tests.
    RestoreDefaultAllocationHooks();
    EXPECT_FALSE(lOpened);
    EXPECT_FALSE(lRead);
    EXPECT_FALSE(lReadAtTime);
    // The limit is 1 MiB, well above ordinary small requests and far below the 12 GiB that one
    // claimed sample would need.
    EXPECT_LT(lLargest, 1u << 20);
}

// An XML-described cache written channel by channel reads back its arrays, converted where the
// caller's value type differs from the channel's.
TEST_F(EkzCacheTest, DescribedCachesReadBackWhatWasWritten)
{
    EkzStatus lStatus;
    const std::string lPath = mFolder.Path() + "/points.xml";
    EkzCache* lCache = MakeCache(lPath, EkzCache::eTuvoCache);
    ASSERT_TRUE(lCache->OpenFileForWrite(EkzCache::eTCOneFile, 24.0, "shape", EkzCache::eTCX,
                                         EkzCache::eDoubleVectorArray, "Points", &lStatus))
        << lStatus.GetErrorString();
    unsigned int lIds = 0;
    unsigned int lWeights = 0;
    // The channel from the open call has index 0; AddChannel returns the following indices, 1 for
    // ids and 2 for weights, through its last argument. Channels are added before the first sample
    // is written.
    ASSERT_TRUE(lCache->AddChannel("ids", EkzCache::eInt32Array, "Ids", lIds));
    ASSERT_TRUE(lCache->AddChannel("weights", EkzCache::eFloatArray, "Weights", lWeights));
    EXPECT_EQ(lCache->GetChannelCount(), 3);
    const EkzTime lFrame(5880000);
    std::vector<double> lPoints = Frame(1, 4);
    // Two channels take a grouped write.
    EXPECT_FALSE(lCache->Write(0, lFrame, lPoints.data(), 4, &lStatus));
    EXPECT_STREQ(lStatus.GetErrorString(), "BeginWriteAt not called");
    ASSERT_TRUE(lCache->BeginWriteAt(lFrame, &lStatus));
    EXPECT_TRUE(lCache->Write(0, lFrame, lPoints.data(), 4, &lStatus));
    int lIdValues[] = {1, -2, 5};
    // Integers are not converted to a float channel, though doubles are, as the weights below
    // show. The refusal does not end the group: the remaining writes and EndWriteAt still succeed.
    EXPECT_FALSE(lCache->Write(static_cast<int>(lWeights), lFrame, lIdValues, 3, &lStatus));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
    EXPECT_TRUE(lCache->Write(static_cast<int>(lIds), lFrame, lIdValues, 3, &lStatus));
    double lWeightValues[] = {0.1, 0.2};
    EXPECT_TRUE(lCache->Write(static_cast<int>(lWeights), lFrame, lWeightValues, 2, &lStatus));
    EXPECT_TRUE(lCache->EndWriteAt(&lStatus));
    EXPECT_TRUE(lCache->CloseFile());

    EkzCache* lRead = MakeCache(lPath, EkzCache::eTuvoCache);
    ASSERT_TRUE(lRead->OpenFileForRead(&lStatus)) << lStatus.GetErrorString();
    EXPECT_EQ(lRead->GetChannelCount(), 3);
    // One data file beside the description.
    ASSERT_EQ(lRead->GetCacheDataFileCount(), 1);
    EkzString lRelative;
    EkzString lAbsolute;
    ASSERT_TRUE(lRead->GetCacheDataFileName(0, lRelative, lAbsolute, &lStatus)) << lStatus.GetErrorString();
    EXPECT_EQ(std::string(lAbsolute.Buffer()), mFolder.Path() + "/points.tcx");
    EXPECT_FALSE(lRead->GetCacheDataFileName(1, lRelative, lAbsolute, &lStatus));
    EXPECT_STREQ(lStatus.GetErrorString(), "The file index is invalid");
    EXPECT_EQ(lRead->GetChannelIndex("weights"), 2);
    EXPECT_EQ(lRead->GetChannelIndex("other"), -1);
    EkzCache::ETCDataType lType = EkzCache::eUnknownData;
    EXPECT_TRUE(lRead->GetChannelDataType(1, lType));
    EXPECT_EQ(lType, EkzCache::eInt32Array);
    // Channel indices run from 0 to 2 here, so both -1 and 3 are refused; 3 gives the out-of-range
    // code.
    EXPECT_FALSE(lRead->GetChannelDataType(-1, lType, &lStatus));
    EkzString lText;
    EXPECT_FALSE(lRead->GetChannelInterpretation(3, lText, &lStatus));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eIndexOutOfRange);
    EXPECT_TRUE(lRead->GetChannelInterpretation(2, lText));
    EXPECT_STREQ(lText.Buffer(), "Weights");
    unsigned int lCount = 0;
    EXPECT_TRUE(lRead->GetChannelPointCount(0, lFrame, lCount));
    // Counts points, not numbers: the 12 doubles written to this channel are 4 vectors.
    EXPECT_EQ(lCount, 4u);
    EkzTime lStart;
    EkzTime lEnd;
    EXPECT_TRUE(lRead->GetAnimationRange(0, lStart, lEnd));
    EXPECT_EQ(lStart.Get(), lFrame.Get());
    EXPECT_EQ(lEnd.Get(), lFrame.Get());

    std::vector<double> lBack(12);
    ASSERT_TRUE(lRead->Read(0, lFrame, lBack.data(), 4));
    // Compared exactly, without rounding, because this channel stores doubles.
    EXPECT_EQ(lBack, lPoints);
    int lIdsBack[3] = {};
    ASSERT_TRUE(lRead->Read(1, lFrame, lIdsBack, 3));
    EXPECT_EQ(std::vector<int>(lIdsBack, lIdsBack + 3), std::vector<int>({1, -2, 5}));
    // Doubles written to a float channel come back float-rounded.
    double lWeightsBack[2] = {};
    ASSERT_TRUE(lRead->Read(2, lFrame, lWeightsBack, 2));
    EXPECT_EQ(lWeightsBack[0], static_cast<double>(0.1f));
    EXPECT_EQ(lWeightsBack[1], static_cast<double>(0.2f));
    // The lack of conversion holds for reading too: the integer channel does not fill a buffer of
    // doubles.
    EXPECT_FALSE(lRead->Read(1, lFrame, lBack.data(), 3, &lStatus));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
    // The per-time read hands out floats of any stored kind.
    float* lFloats = nullptr;
    unsigned int lLength = 0;
    ASSERT_TRUE(lRead->Read(&lFloats, lLength, lFrame, 0));
    // This length counts single floats, 4 vectors * 3 = 12, unlike the 4 that GetChannelPointCount
    // gives for the same channel.
    ASSERT_EQ(lLength, 12u);
    EXPECT_EQ(lFloats[4], static_cast<float>(lPoints[4]));
    ASSERT_TRUE(lRead->Read(&lFloats, lLength, lFrame, 1));
    ASSERT_EQ(lLength, 3u);
    EXPECT_EQ(std::vector<float>(lFloats, lFloats + 3), std::vector<float>({1.0f, -2.0f, 5.0f}));
    EXPECT_FALSE(lRead->Read(&lFloats, lLength, lFrame, 7));
    EXPECT_EQ(lFloats, nullptr);
    // Writing belongs to a cache open for writing.
    EXPECT_FALSE(lRead->Write(0, lFrame, lPoints.data(), 4, &lStatus));
    EXPECT_STREQ(lStatus.GetErrorString(), "Invalid open flag");
    // The cast selects the overload for doubles, since a bare null pointer would fit several
    // buffer types.
    EXPECT_FALSE(lRead->Read(0, lFrame, static_cast<double*>(nullptr), 4, &lStatus));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eInvalidParameter);
}

// A PC2 file becomes an XML-described cache of one channel of points, one sample a frame, and back.
TEST_F(EkzCacheTest, ConversionsBetweenPC2AndDescribedCachesKeepTheSamples)
{
    const std::string lPC2 = WritePC2(mFolder / "walk.pc2", 3, 2, 0.0);
    EkzCache* lSource = MakeCache(lPC2);
    EkzStatus lStatus;
    ASSERT_TRUE(lSource->ConvertFromPC2ToTC(mFolder.Path().c_str(), EkzCache::eTCOneFile, 24.0, EkzCache::eTCC,
                                            &lStatus))
        << lStatus.GetErrorString();
    EkzCache* lDescribed = MakeCache(mFolder.Path() + "/walk.xml", EkzCache::eTuvoCache);
    ASSERT_TRUE(lDescribed->OpenFileForRead(&lStatus)) << lStatus.GetErrorString();
    EkzString lName;
    ASSERT_TRUE(lDescribed->GetChannelName(0, lName));
    // The new channel takes its name from the PC2 file, without folder or extension.
    EXPECT_STREQ(lName.Buffer(), "walk");
    for (int f = 0; f < 2; ++f)
    {
        std::vector<double> lBack(9);
        // At 24 frames per second one frame is 5880000 ticks, so sample f sits at 5880000 * f. The
        // LL suffix makes the product a 64-bit one.
        ASSERT_TRUE(lDescribed->Read(0, EkzTime(5880000LL * f), lBack.data(), 3)) << f;
        std::vector<double> lExpected = Frame(f, 3);
        // PC2 stores floats, so the expected doubles must be rounded the same way before an exact
        // comparison can hold.
        for (double& lValue : lExpected)
            lValue = static_cast<float>(lValue);
        EXPECT_EQ(lBack, lExpected) << f;
    }
    lDescribed->CloseFile();
    // Back to a PC2 file under the same name.
    ASSERT_TRUE(lDescribed->ConvertFromTCToPC2(mFolder.Path().c_str(), 24.0, 0, &lStatus)) << lStatus.GetErrorString();
    ASSERT_TRUE(lSource->OpenFileForRead(&lStatus)) << lStatus.GetErrorString();
    EXPECT_EQ(lSource->GetSampleCount(), 2u);
    // The description has a single channel, so index 5 names nothing to convert.
    EXPECT_FALSE(lDescribed->ConvertFromTCToPC2(mFolder.Path().c_str(), 24.0, 5, &lStatus));
    EXPECT_STREQ(lStatus.GetErrorString(), "Conversion from TC to PC2 failed");
}

// A conversion writes below the folder the caller gives or the document's folder, at the place
// the cache's relative name gives there; a name from a file that climbs out is refused and
// nothing is written anywhere.
TEST_F(EkzCacheTest, ConversionsWriteOnlyBelowTheOutputFolder)
{
    ScratchFolder lSources;
    ScratchFolder lOutside;
    const std::string lPC2 = WritePC2(lSources / "walk.pc2", 3, 2, 0.0);
    ASSERT_EQ(mkdir((mFolder / "caches").c_str(), 0700), 0);
    // The outside folder as the output folder's relative neighbour.
    const std::string lClimb = "../" + lOutside.Path().substr(lOutside.Path().rfind('/') + 1) + "/walk.pc2";
    struct Case
    {
        std::string mRelative;
        const char* mWritten; // below the output folder, null when refused
    };
    const Case lCases[] = {
        {"", "walk.xml"},
        {"caches/walk.pc2", "caches/walk.xml"},
        {"caches/../walk.pc2", "walk.xml"},
        {"./caches/./walk.pc2", "caches/walk.xml"},
        {lClimb, nullptr},
        {"caches/../../walk.pc2", nullptr},
        {"..\\walk.pc2", nullptr},
        {lOutside / "walk.pc2", nullptr},
        {"..", nullptr},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mRelative);
        EkzCache* lCache = MakeCache(lPC2, EkzCache::eGantrixPointCacheV2, lCase.mRelative);
        EkzStatus lStatus;
        const bool lDone =
            lCache->ConvertFromPC2ToTC(mFolder.Path().c_str(), EkzCache::eTCOneFile, 24.0, EkzCache::eTCX, &lStatus);
        if (lCase.mWritten)
        {
            EXPECT_TRUE(lDone) << lStatus.GetErrorString();
            struct stat lStat;
            EXPECT_EQ(stat((mFolder / lCase.mWritten).c_str(), &lStat), 0);
            // Several cases expect the same file, for example walk.xml, so a file left behind
            // would let a later case pass without writing anything.
            std::remove((mFolder / lCase.mWritten).c_str());
        }
        else
        {
            EXPECT_FALSE(lDone);
            EXPECT_EQ(std::string(lStatus.GetErrorString()).rfind("The cache file name leaves the output folder: ", 0),
                      0u)
                << lStatus.GetErrorString();
        }
        EXPECT_FALSE(std::filesystem::exists(lOutside / "walk.xml"));
        EXPECT_FALSE(std::filesystem::exists(lSources / "walk.xml"));
        lCache->Destroy();
    }

    // Without a given folder the document's folder takes the output; without either nothing is
    // written.
    ScratchFolder lDocumentFolder;
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    EkzDocumentInfo* lInfo = EkzDocumentInfo::Create(mManager, "info");
    lScene->SetDocumentInfo(lInfo);
    lInfo->Url.Set(EkzString((lDocumentFolder / "scene.ekz").c_str()));
    EkzCache* lInScene = EkzCache::Create(lScene, "cache");
    lInScene->SetCacheFileName("walk.pc2", lPC2.c_str());
    lInScene->SetCacheFileFormat(EkzCache::eGantrixPointCacheV2);
    EkzStatus lStatus;
    ASSERT_TRUE(lInScene->ConvertFromPC2ToTC(EkzCache::eTCOneFile, 24.0, EkzCache::eTCX, &lStatus))
        << lStatus.GetErrorString();
    EXPECT_TRUE(std::filesystem::exists(lDocumentFolder / "walk.xml"));
    EXPECT_FALSE(std::filesystem::exists(lSources / "walk.xml"));
    // Back from the document's folder: the PC2 file lands there too, the source stays as it was.
    EkzCache* lDescribed = EkzCache::Create(lScene, "described");
    lDescribed->SetCacheFileName("walk.xml", (lDocumentFolder / "walk.xml").c_str());
    lDescribed->SetCacheFileFormat(EkzCache::eTuvoCache);
    // Keeps the source's bytes, because the conversion back produces a file of the same name and
    // must put it in the document's folder instead of over this one.
    const std::string lBefore = ScratchFolder::ReadAll(lPC2);
    ASSERT_TRUE(lDescribed->ConvertFromTCToPC2(24.0, 0, &lStatus)) << lStatus.GetErrorString();
    EXPECT_TRUE(std::filesystem::exists(lDocumentFolder / "walk.pc2"));
    EXPECT_EQ(ScratchFolder::ReadAll(lPC2), lBefore);
    // The absolute name still points inside the document's folder, yet the relative name decides
    // where output goes, so the conversion is refused.
    lDescribed->SetCacheFileName("../walk.xml", (lDocumentFolder / "walk.xml").c_str());
    EXPECT_FALSE(lDescribed->ConvertFromTCToPC2(24.0, 0, &lStatus));
    EXPECT_STREQ(lStatus.GetErrorString(), "The cache file name leaves the output folder: ../walk.xml");

    EkzCache* lLoose = MakeCache(lPC2);
    // The folder of the cache's own absolute name is not used as a fallback, so the conversion
    // fails and nothing appears beside the source.
    EXPECT_FALSE(lLoose->ConvertFromPC2ToTC(EkzCache::eTCOneFile, 24.0, EkzCache::eTCX, &lStatus));
    EXPECT_STREQ(lStatus.GetErrorString(), "The conversion has no output folder");
    EXPECT_FALSE(std::filesystem::exists(lSources / "walk.xml"));
}
