#include "ekzsdk/fileio/alembic/internal/ekzabcarchive.h"
#include "ekzsdk/fileio/alembic/internal/ekzabcschemas.h"

#include "../../../support/ekzalembictestwriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

using namespace ekzabctest;

namespace
{
// A written archive removed with the test, so runs leave nothing behind.
struct TempFile
{
    std::string mPath;
    ~TempFile() { std::remove(mPath.c_str()); }
};

TempFile WriteBytes(const std::string& pName, const Bytes& pBytes)
{
    const std::string lPath = ::testing::TempDir() + "/" + std::to_string(getpid()) + "-" + pName;
    std::FILE* lFile = std::fopen(lPath.c_str(), "wb");
    if (lFile)
    {
        std::fwrite(pBytes.data(), 1, pBytes.size(), lFile);
        std::fclose(lFile);
    }
    return TempFile{lPath};
}

Archive TwoLevels()
{
    Archive lArchive;
    const uint32_t lUniform = lArchive.AddTimeSampling(1.0 / 24.0, {1.0 / 24.0});
    std::vector<std::vector<double>> lMoves;
    for (int i = 0; i < 10; ++i)
        lMoves.push_back({1.0 + i, 0.0, 0.0});
    Object& lA = lArchive.mTop.Add(Xform("a", lMoves, lUniform));
    MeshSpec lMesh;
    lMesh.mPoints = {{0, 0, 0, 1, 0, 0, 0, 1, 0}};
    lMesh.mFaceIndices = {0, 1, 2};
    lMesh.mFaceCounts = {3};
    lA.Add(PolyMesh("m", lMesh));
    return lArchive;
}
} // namespace

TEST(EkzAbcArchiveTest, ReadsTheTreePropertiesAndSamplings)
{
    Archive lWriter = TwoLevels();
    const TempFile lTemp = WriteBytes("tree.abc", lWriter.Write());
    const std::string& lPath = lTemp.mPath;
    EkzAbcArchive lArchive;
    ASSERT_TRUE(lArchive.Open(lPath.c_str()));
    ASSERT_EQ(lArchive.GetObjects().size(), 3u);
    EXPECT_EQ(lArchive.GetObject(1).mFullName, "/a");
    EXPECT_EQ(lArchive.GetObject(2).mFullName, "/a/m");
    EXPECT_EQ(lArchive.GetObject(2).mParent, 1);
    EXPECT_EQ(EkzAbcMatchSchema(lArchive, 1), eAbcXform);
    EXPECT_EQ(EkzAbcMatchSchema(lArchive, 2), eAbcPolyMesh);
    EXPECT_EQ(EkzAbcMetaDataGet(lArchive.GetMetaData(), "_ai_Application"), "ekz tests");

    EkzAbcXform lXform;
    ASSERT_TRUE(lXform.Init(lArchive, 1));
    EXPECT_EQ(lXform.GetNumSamples(), 10u);
    EXPECT_FALSE(lXform.IsConstant());
    EXPECT_DOUBLE_EQ(lXform.GetTimeSampling().GetSampleTime(10), 11.0 / 24.0);
    // Nearest sample: 0.2 s lies nearest to sample 4 (5/24 s).
    EXPECT_DOUBLE_EQ(lXform.GetMatrix(0.2)[3][0], 5.0);
    EXPECT_DOUBLE_EQ(lXform.GetMatrix(-3.0)[3][0], 1.0);
    EXPECT_DOUBLE_EQ(lXform.GetMatrix(100.0)[3][0], 10.0);

    EkzAbcPolyMesh lMesh;
    ASSERT_TRUE(lMesh.Init(lArchive, 2));
    uint64_t lCount = 0;
    ASSERT_TRUE(lMesh.GetPointCount(0.0, lCount));
    EXPECT_EQ(lCount, 3u);
    float lPoints[9] = {};
    ASSERT_TRUE(lMesh.ReadPoints(0.0, lPoints, 3));
    EXPECT_EQ(lPoints[3], 1.0f);
    EXPECT_FALSE(lMesh.ReadPoints(0.0, lPoints, 2));
    EXPECT_EQ(lMesh.GetTopologyVariance(), eAbcConstantTopology);
}

TEST(EkzAbcArchiveTest, RepeatedSamplesAreStoredOnceAndServeEveryIndex)
{
    Archive lWriter;
    Object& lObject = lWriter.mTop.Add(Named("o"));
    lObject.mProperties.Add(Leaf(Property::kScalar, "s", kInt32, 1,
                                 {Pack(std::vector<int32_t>{7}), Pack(std::vector<int32_t>{7}),
                                  Pack(std::vector<int32_t>{8}), Pack(std::vector<int32_t>{9}),
                                  Pack(std::vector<int32_t>{9})}));
    lObject.mProperties.Add(Leaf(Property::kScalar, "c", kInt32, 1,
                                 {Pack(std::vector<int32_t>{3}), Pack(std::vector<int32_t>{3})}));
    const TempFile lTemp = WriteBytes("repeat.abc", lWriter.Write());
    const std::string& lPath = lTemp.mPath;
    EkzAbcArchive lArchive;
    ASSERT_TRUE(lArchive.Open(lPath.c_str()));
    const int lS = lArchive.FindProperty(lArchive.GetObject(1).mProperties, "s");
    const int lC = lArchive.FindProperty(lArchive.GetObject(1).mProperties, "c");
    ASSERT_GE(lS, 0);
    EXPECT_FALSE(lArchive.GetProperty(lS).IsConstant());
    EXPECT_TRUE(lArchive.GetProperty(lC).IsConstant());
    const double kExpected[] = {7, 7, 8, 9, 9, 9};
    for (int i = 0; i < 6; ++i)
    {
        std::vector<double> lValues;
        ASSERT_TRUE(lArchive.ReadNumbers(lS, static_cast<uint64_t>(i), lValues));
        EXPECT_EQ(lValues[0], kExpected[i]) << i;
    }
}

TEST(EkzAbcArchiveTest, SamplingsNeverLoopOrReadPastTheirTimes)
{
    EkzAbcTimeSampling lAcyclic;
    lAcyclic.mKind = EkzAbcTimeSampling::eAcyclic;
    lAcyclic.mTimePerCycle = EkzAbcTimeSampling::AcyclicTimePerCycle();
    lAcyclic.mTimes = {0.0, 0.5, 2.0};
    EXPECT_EQ(lAcyclic.GetSampleTime(3), 2.0);
    EXPECT_EQ(lAcyclic.GetSampleTime(1000), 2.0);
    EXPECT_EQ(lAcyclic.GetNearIndex(1.4, 3), 2u);
    EXPECT_EQ(lAcyclic.GetNearIndex(1.2, 3), 1u);

    EkzAbcTimeSampling lCyclic;
    lCyclic.mKind = EkzAbcTimeSampling::eCyclic;
    lCyclic.mTimePerCycle = 1.0;
    lCyclic.mTimes = {0.0, 0.25};
    EXPECT_EQ(lCyclic.GetSampleTime(3), 1.25);
    EXPECT_EQ(lCyclic.GetFloorIndex(1.1, 10), 2u);
    EXPECT_EQ(lCyclic.GetCeilIndex(1.1, 10), 3u);

    EkzAbcTimeSampling lZero;
    lZero.mTimePerCycle = 0.0;
    EXPECT_EQ(lZero.GetNearIndex(5.0, 4), 3u);
    EkzAbcTimeSampling lNan;
    lNan.mTimePerCycle = std::nan("");
    EXPECT_LT(lNan.GetNearIndex(5.0, 4), 4u);
}

// Damaged archives: each fails to open and leaves the archive invalid.
TEST(EkzAbcArchiveTest, DamagedArchivesAreRefused)
{
    Archive lWriter = TwoLevels();
    const Bytes lGood = lWriter.Write();
    uint64_t lRoot;
    std::memcpy(&lRoot, lGood.data() + 8, 8);

    struct Case
    {
        const char* mName;
        Bytes mBytes;
    };
    std::vector<Case> lCases;
    lCases.push_back({"text", Bytes({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n', 0, 0, 0, 0, 0})});
    lCases.push_back({"truncated", Bytes(lGood.begin(), lGood.begin() + static_cast<long>(lGood.size() / 2))});
    Bytes lUnfrozen = lGood;
    lUnfrozen[5] = 0;
    lCases.push_back({"unfrozen", lUnfrozen});
    Bytes lRootPast = lGood;
    const uint64_t lFar = lGood.size() + 100;
    std::memcpy(lRootPast.data() + 8, &lFar, 8);
    lCases.push_back({"root past end", lRootPast});
    // The root group's top-object child pointing past the end, then at the root itself.
    Bytes lChildPast = lGood;
    std::memcpy(lChildPast.data() + lRoot + 8 + 2 * 8, &lFar, 8);
    lCases.push_back({"child past end", lChildPast});
    Bytes lCycle = lGood;
    std::memcpy(lCycle.data() + lRoot + 8 + 2 * 8, &lRoot, 8);
    lCases.push_back({"child is its group", lCycle});
    Bytes lHugeCount = lGood;
    const uint64_t lMany = 1ull << 60;
    std::memcpy(lHugeCount.data() + lRoot, &lMany, 8);
    lCases.push_back({"child count past the bytes", lHugeCount});

    for (const Case& lCase : lCases)
    {
        const TempFile lTemp = WriteBytes("damaged.abc", lCase.mBytes);
        const std::string& lPath = lTemp.mPath;
        EkzAbcArchive lArchive;
        EXPECT_FALSE(lArchive.Open(lPath.c_str())) << lCase.mName;
        EXPECT_FALSE(lArchive.IsValid()) << lCase.mName;
        EXPECT_TRUE(lArchive.GetObjects().empty()) << lCase.mName;
    }
}

TEST(EkzAbcArchiveTest, DeepNestingIsReadWithoutRecursionUpToItsLimit)
{
    for (int lDepth : {EkzAbcArchive::kMaxDepth, EkzAbcArchive::kMaxDepth + 1})
    {
        Archive lWriter;
        // Built from the bottom so the test's own data stays flat.
        Object lChain = Named("n");
        for (int i = 1; i < lDepth; ++i)
        {
            Object lParent = Named("n");
            lParent.mChildren.push_back(std::move(lChain));
            lChain = std::move(lParent);
        }
        lWriter.mTop.mChildren.push_back(std::move(lChain));
        const TempFile lTemp = WriteBytes("deep.abc", lWriter.Write());
        const std::string& lPath = lTemp.mPath;
        EkzAbcArchive lArchive;
        EXPECT_EQ(lArchive.Open(lPath.c_str()), lDepth <= EkzAbcArchive::kMaxDepth) << lDepth;
    }
}
