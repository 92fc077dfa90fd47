/*
 * Checks the Alembic archive reader against files built on the spot. A test assembles an Archive
 * tree, turns it into bytes with Write, stores them through WriteBytes and opens the result with
 * EkzAbcArchive. Object 0 of an opened archive is its top object, so the objects a test wrote
 * start at index 1, a parent before its children. Valid archives are checked for their tree,
 * samples, times, headers and instances, while damaged or endless ones must be refused and leave
 * no objects behind.
 */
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
    // Each TempFile removes its path when it dies, a copy included, so a copy would delete the
    // file under the original.
    ~TempFile() { std::remove(mPath.c_str()); }
};

TempFile WriteBytes(const std::string& pName, const Bytes& pBytes)
{
    // The process id keeps test programs that run at the same time from overwriting each other's
    // files.
    const std::string lPath = ::testing::TempDir() + "/" + std::to_string(getpid()) + "-" + pName;
    std::FILE* lFile = std::fopen(lPath.c_str(), "wb");
    if (lFile)
    {
        std::fwrite(pBytes.data(), 1, pBytes.size(), lFile);
        std::fclose(lFile);
    }
    // Built in the return statement, so the caller's object is the only one and the file survives
    // until the test ends.
    return TempFile{lPath};
}

// The transform "a" with ten samples and below it the mesh "m", a single triangle. Sample i has x
// = 1 + i at the time (i + 1) / 24 s, so x runs from 1 to 10.
Archive TwoLevels()
{
    Archive lArchive;
    // The first sample lies at 1/24 s, not at 0, so a reader that ignored the start time would
    // give wrong times.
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
    // Index 10 is one past the last sample; an evenly spaced sampling still gives it a time, 1/24
    // + 10/24.
    EXPECT_DOUBLE_EQ(lXform.GetTimeSampling().GetSampleTime(10), 11.0 / 24.0);
    // Nearest sample: 0.2 s lies nearest to sample 4 (5/24 s).
    EXPECT_DOUBLE_EQ(lXform.GetMatrix(0.2)[3][0], 5.0);
    // Times outside the samples are held at the ends: -3 s gives the first sample with x = 1, and
    // 100 s the last with x = 10.
    EXPECT_DOUBLE_EQ(lXform.GetMatrix(-3.0)[3][0], 1.0);
    EXPECT_DOUBLE_EQ(lXform.GetMatrix(100.0)[3][0], 10.0);

    EkzAbcPolyMesh lMesh;
    ASSERT_TRUE(lMesh.Init(lArchive, 2));
    uint64_t lCount = 0;
    ASSERT_TRUE(lMesh.GetPointCount(0.0, lCount));
    EXPECT_EQ(lCount, 3u);
    float lPoints[9] = {};
    ASSERT_TRUE(lMesh.ReadPoints(0.0, lPoints, 3));
    // The x of the second point, (1, 0, 0).
    EXPECT_EQ(lPoints[3], 1.0f);
    // The last argument is the room in points, not in floats: three points do not fit into two,
    // and the read is refused rather than cut short.
    EXPECT_FALSE(lMesh.ReadPoints(0.0, lPoints, 2));
    EXPECT_EQ(lMesh.GetTopologyVariance(), eAbcConstantTopology);
}

TEST(EkzAbcArchiveTest, RepeatedSamplesAreStoredOnceAndServeEveryIndex)
{
    Archive lWriter;
    Object& lObject = lWriter.mTop.Add(Named("o"));
    // The values 7, 7, 8, 9, 9 repeat at both ends and change at the samples 2 and 3, so an index
    // has to be mapped to a stored sample.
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
    // Six expected values for five samples: index 5 lies past the end and reads the last value, 9.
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
    // Only three times exist, so the indexes 3 and 1000 both give the last one.
    EXPECT_EQ(lAcyclic.GetSampleTime(3), 2.0);
    EXPECT_EQ(lAcyclic.GetSampleTime(1000), 2.0);
    // The second argument is the number of samples. The middle between 0.5 and 2.0 is 1.25, so 1.4
    // goes to index 2 and 1.2 to index 1.
    EXPECT_EQ(lAcyclic.GetNearIndex(1.4, 3), 2u);
    EXPECT_EQ(lAcyclic.GetNearIndex(1.2, 3), 1u);

    EkzAbcTimeSampling lCyclic;
    lCyclic.mKind = EkzAbcTimeSampling::eCyclic;
    lCyclic.mTimePerCycle = 1.0;
    lCyclic.mTimes = {0.0, 0.25};
    // Two samples in each cycle of one second give the times 0, 0.25, 1, 1.25 and so on. Index 3
    // is thus 1.25, and 1.1 lies between index 2 as its floor and index 3 as its ceiling.
    EXPECT_EQ(lCyclic.GetSampleTime(3), 1.25);
    EXPECT_EQ(lCyclic.GetFloorIndex(1.1, 10), 2u);
    EXPECT_EQ(lCyclic.GetCeilIndex(1.1, 10), 3u);

    EkzAbcTimeSampling lZero;
    // A cycle of no length cannot be divided by; the last of the four samples is expected.
    lZero.mTimePerCycle = 0.0;
    EXPECT_EQ(lZero.GetNearIndex(5.0, 4), 3u);
    EkzAbcTimeSampling lNan;
    // Comparisons with NaN are false, so a search may end anywhere; the test asks only for an
    // index within the four samples.
    lNan.mTimePerCycle = std::nan("");
    EXPECT_LT(lNan.GetNearIndex(5.0, 4), 4u);
}

// Damaged archives: each fails to open and leaves the archive invalid.
TEST(EkzAbcArchiveTest, DamagedArchivesAreRefused)
{
    Archive lWriter = TwoLevels();
    const Bytes lGood = lWriter.Write();
    uint64_t lRoot;
    // The position of the root group is the 8-byte number at offset 8. The cases below patch this
    // field or the group it points at.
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
    // Byte 5 is the Ogawa container's frozen flag, set once writing has finished.
    lUnfrozen[5] = 0;
    lCases.push_back({"unfrozen", lUnfrozen});
    Bytes lRootPast = lGood;
    // A position well past the end of the file, used for the root and then for one of its
    // children.
    const uint64_t lFar = lGood.size() + 100;
    std::memcpy(lRootPast.data() + 8, &lFar, 8);
    lCases.push_back({"root past end", lRootPast});
    // The root group's top-object child pointing past the end, then at the root itself.
    Bytes lChildPast = lGood;
    // A group starts with its 8-byte child count, followed by 8-byte child positions, so 8 + 2 * 8
    // reaches the third child.
    std::memcpy(lChildPast.data() + lRoot + 8 + 2 * 8, &lFar, 8);
    lCases.push_back({"child past end", lChildPast});
    Bytes lCycle = lGood;
    // A reader that followed this child without a check would come back to the same group for
    // ever.
    std::memcpy(lCycle.data() + lRoot + 8 + 2 * 8, &lRoot, 8);
    lCases.push_back({"child is its group", lCycle});
    Bytes lHugeCount = lGood;
    // At 8 bytes for each position, 2^60 children would need 2^63 bytes, so the count must be
    // checked against the file before anything is sized by it.
    const uint64_t lMany = 1ull << 60;
    std::memcpy(lHugeCount.data() + lRoot, &lMany, 8);
    lCases.push_back({"child count past the bytes", lHugeCount});

    // Two children, or two properties of one compound, of the same name.
    Archive lTwins;
    lTwins.mTop.Add(Named("twin"));
    lTwins.mTop.Add(Named("twin"));
    lCases.push_back({"objects of one name", lTwins.Write()});
    Archive lManyTwins;
    // Twenty objects with nineteen names: the last repeats "o3", far from its twin, so comparing
    // neighbours would not find it.
    for (int i = 0; i < 20; ++i)
        lManyTwins.mTop.Add(Named(i == 19 ? "o3" : "o" + std::to_string(i)));
    lCases.push_back({"objects of one name among many", lManyTwins.Write()});
    Archive lTwinProperties;
    Object& lHolder = lTwinProperties.mTop.Add(Named("o"));
    // The same arrangement for properties: p0 to p18, then "p3" a second time.
    for (int i = 0; i < 20; ++i)
        lHolder.mProperties.Add(Leaf(Property::kScalar, i == 19 ? "p3" : "p" + std::to_string(i), kInt32, 1,
                                     {Pack(std::vector<int32_t>{i})}));
    lCases.push_back({"properties of one name", lTwinProperties.Write()});

    for (const Case& lCase : lCases)
    {
        const TempFile lTemp = WriteBytes("damaged.abc", lCase.mBytes);
        const std::string& lPath = lTemp.mPath;
        EkzAbcArchive lArchive;
        EXPECT_FALSE(lArchive.Open(lPath.c_str())) << lCase.mName;
        // A refused archive must not keep a partly read tree either.
        EXPECT_FALSE(lArchive.IsValid()) << lCase.mName;
        EXPECT_TRUE(lArchive.GetObjects().empty()) << lCase.mName;
    }
}

TEST(EkzAbcArchiveTest, ManySiblingsOfDistinctNamesAreRead)
{
    // The counterpart of the twin cases: as many siblings and more, but with distinct names, must
    // be accepted.
    Archive lWriter;
    for (int i = 0; i < 40; ++i)
    {
        Object& lObject = lWriter.mTop.Add(Named("o" + std::to_string(i)));
        // Only the last object, o39, gets properties, p0 to p19, each holding its own number; p19
        // therefore reads 19 below.
        for (int p = 0; i == 39 && p < 20; ++p)
            lObject.mProperties.Add(
                Leaf(Property::kScalar, "p" + std::to_string(p), kInt32, 1, {Pack(std::vector<int32_t>{p})}));
    }
    const TempFile lTemp = WriteBytes("siblings.abc", lWriter.Write());
    EkzAbcArchive lArchive;
    ASSERT_TRUE(lArchive.Open(lTemp.mPath.c_str()));
    // Forty siblings and the top object.
    ASSERT_EQ(lArchive.GetObjects().size(), 41u);
    const EkzAbcObject& lLast = lArchive.GetObject(40);
    EXPECT_EQ(lLast.mFullName, "/o39");
    const int lProperty = lArchive.FindProperty(lLast.mProperties, "p19");
    ASSERT_GE(lProperty, 0);
    std::vector<double> lValues;
    ASSERT_TRUE(lArchive.ReadNumbers(lProperty, 0, lValues));
    EXPECT_EQ(lValues, std::vector<double>({19.0}));
}

TEST(EkzAbcArchiveTest, DeepNestingIsReadWithoutRecursionUpToItsLimit)
{
    // Tries the limit itself, which must open, and one level more, which must not.
    for (int lDepth : {EkzAbcArchive::kMaxDepth, EkzAbcArchive::kMaxDepth + 1})
    {
        Archive lWriter;
        // Built from the bottom so the test's own data stays flat.
        Object lChain = Named("n");
        // Starts at 1 because lChain already is one level, so the finished chain has lDepth
        // objects.
        for (int i = 1; i < lDepth; ++i)
        {
            Object lParent = Named("n");
            // Moved, because a copy would duplicate all the levels built so far at every step.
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

// Each field of a property header as the library writes it: the stored samples of a property
// whose samples are all equal, of one whose changes lie inside its samples, of one that changes
// throughout; the time-sampling index; headers of 8-, 16- and 32-bit fields; arrays whose
// samples hold one element each.
TEST(EkzAbcArchiveTest, PropertyHeadersReadAsTheLibraryWritesThem)
{
    struct Case
    {
        const char* mName;
        int mType;
        std::vector<int32_t> mValues; // one value a sample
        // The first and last sample that differ from the one before them, both 0 when nothing
        // changes. For 7, 7, 8, 9, 9 they are 2 and 3.
        uint32_t mFirstChanged;
        uint32_t mLastChanged;
        // What the file keeps: the sample before the first change up to the last change, so 7, 7,
        // 8, 9, 9 keeps 7, 8, 9, which is 3 - 2 + 2 = 3. Equal samples keep one. An array has two
        // entries for each kept sample, hence 6 and 2.
        size_t mStored;
        // Sets the field width of the header through the name's length: 300 does not fit into 8
        // bits, nor 70000 into 16.
        size_t mNameLength;
    };
    const Case kCases[] = {
        {"all samples equal", Property::kScalar, {4, 4, 4, 4, 4}, 0, 0, 1, 3},
        {"all samples equal, array", Property::kArray, {4, 4, 4, 4, 4}, 0, 0, 2, 3},
        {"one sample", Property::kScalar, {4}, 0, 0, 1, 3},
        {"changes inside the samples", Property::kScalar, {7, 7, 8, 9, 9}, 2, 3, 3, 3},
        {"changes throughout", Property::kScalar, {1, 2, 3}, 1, 2, 3, 3},
        {"changes inside, array", Property::kArray, {7, 7, 8, 9, 9}, 2, 3, 6, 3},
        {"16-bit fields", Property::kScalar, {5, 6}, 1, 1, 2, 300},
        {"32-bit fields", Property::kScalar, {5, 6}, 1, 1, 2, 70000},
    };
    for (const Case& lCase : kCases)
    {
        Archive lWriter;
        // Takes an index before the one in use and has another cycle time, so a reader that mixed
        // up the samplings would fail the checks on the index and on 0.5.
        const uint32_t lUnused = lWriter.AddTimeSampling(1.0, {0.0});
        const uint32_t lSampling = lWriter.AddTimeSampling(0.5, {1.0});
        (void)lUnused;
        std::vector<Bytes> lSamples;
        for (int32_t lValue : lCase.mValues)
            lSamples.push_back(Pack(std::vector<int32_t>{lValue}));
        const std::string lName(lCase.mNameLength, 'p');
        Object& lObject = lWriter.mTop.Add(Named("o"));
        lObject.mProperties.Add(Leaf(lCase.mType, lName, kInt32, 1, lSamples, lSampling));
        const TempFile lTemp = WriteBytes("headers.abc", lWriter.Write());
        EkzAbcArchive lArchive;
        ASSERT_TRUE(lArchive.Open(lTemp.mPath.c_str())) << lCase.mName;
        const int lIndex = lArchive.FindProperty(lArchive.GetObject(1).mProperties, lName);
        ASSERT_GE(lIndex, 0) << lCase.mName;
        const EkzAbcProperty& lProperty = lArchive.GetProperty(lIndex);
        EXPECT_EQ(lProperty.mType, lCase.mType) << lCase.mName;
        EXPECT_EQ(lProperty.mNumSamples, lCase.mValues.size()) << lCase.mName;
        EXPECT_EQ(lProperty.mFirstChanged, lCase.mFirstChanged) << lCase.mName;
        EXPECT_EQ(lProperty.mLastChanged, lCase.mLastChanged) << lCase.mName;
        EXPECT_EQ(lProperty.mSamples.size(), lCase.mStored) << lCase.mName;
        EXPECT_EQ(lProperty.mTimeSampling, lSampling) << lCase.mName;
        EXPECT_EQ(lArchive.GetTimeSampling(lProperty.mTimeSampling).mTimePerCycle, 0.5) << lCase.mName;
        // Every index reads its own sample's value; past the last, the last.
        for (size_t i = 0; i <= lCase.mValues.size(); ++i)
        {
            std::vector<double> lValues;
            ASSERT_TRUE(lArchive.ReadNumbers(lIndex, i, lValues)) << lCase.mName << " " << i;
            ASSERT_EQ(lValues.size(), 1u) << lCase.mName;
            EXPECT_EQ(lValues[0], lCase.mValues[std::min(i, lCase.mValues.size() - 1)]) << lCase.mName << " " << i;
        }
    }
}

// An instance stands for its source with copies of its children; an instance of an instance for
// the final source; one whose source is missing stays a plain object. An instance of itself, of
// an ancestor, or two that contain each other are refused.
TEST(EkzAbcArchiveTest, InstancesResolveAndNeverLoop)
{
    struct Case
    {
        const char* mName;
        std::vector<std::pair<std::string, std::string>> mInstances; // holder path, source
        bool mOpens;
        const char* mCheck;  // an instance
        const char* mSource; // its instance source, or empty when it stays a plain object
        const char* mCopied; // an object copied below it, or empty
    };
    // In the third row /a holds i, an instance of /b, and /c is an instance of /a. The copied /c/i
    // must still name /b as its source, and /c/m is a copy of the mesh. In "each other's", /a
    // holds an instance of /b and /b one of /a, so copying children would never end.
    const Case kCases[] = {
        {"plain", {{"/b", "/a"}}, true, "/b", "/a", "/b/m"},
        {"instance of an instance", {{"/b", "/a"}, {"/c", "/b"}}, true, "/c", "/a", "/c/m"},
        {"instance inside a source", {{"/a/i", "/b"}, {"/c", "/a"}}, true, "/c/i", "/b", "/c/m"},
        {"missing source", {{"/b", "/nowhere"}}, true, "/b", "", ""},
        {"itself", {{"/b", "/b"}}, false, "", "", ""},
        {"its parent", {{"/a/i", "/a"}}, false, "", "", ""},
        {"each other's", {{"/a/i", "/b"}, {"/b/j", "/a"}}, false, "", "", ""},
        {"a circle of instances", {{"/b", "/c"}, {"/c", "/b"}}, false, "", "", ""},
    };
    for (const Case& lCase : kCases)
    {
        Archive lWriter;
        Object& lA = lWriter.mTop.Add(Xform("a", {{1.0, 0.0, 0.0}}));
        MeshSpec lMesh;
        lMesh.mPoints = {{0, 0, 0, 1, 0, 0, 0, 1, 0}};
        lMesh.mFaceIndices = {0, 1, 2};
        lMesh.mFaceCounts = {3};
        // The mesh goes in before "b" is added: lA refers into the top object's child list, and
        // adding to that list may move its elements.
        lA.Add(PolyMesh("m", lMesh));
        Object& lB = lWriter.mTop.Add(Xform("b", {{0.0, 1.0, 0.0}}));
        for (const auto& lInstance : lCase.mInstances)
        {
            Object* lHolder = &lWriter.mTop;
            const std::string lPath = lInstance.first;
            // For "/b" this is empty and the holder stays the top object; for "/a/i" it is "/a".
            const std::string lParent = lPath.substr(0, lPath.rfind('/'));
            // The child indexes follow the order of the two Adds above: 0 is "a" and 1 is "b".
            if (lParent == "/a")
                lHolder = &lWriter.mTop.mChildren[0];
            else if (lParent == "/b")
                lHolder = &lWriter.mTop.mChildren[1];
            const Object lObject = Instance(lPath.substr(lPath.rfind('/') + 1), lInstance.second);
            // Top-level holders replace the transforms written above.
            if (lHolder == &lWriter.mTop && lPath == "/b")
                lWriter.mTop.mChildren[1] = lObject;
            else if (lHolder == &lWriter.mTop)
                lWriter.mTop.Add(lObject);
            else
                lHolder->Add(lObject);
        }
        (void)lB;
        const TempFile lTemp = WriteBytes("instances.abc", lWriter.Write());
        EkzAbcArchive lArchive;
        EXPECT_EQ(lArchive.Open(lTemp.mPath.c_str()), lCase.mOpens) << lCase.mName;
        if (!lCase.mOpens)
        {
            EXPECT_TRUE(lArchive.GetObjects().empty()) << lCase.mName;
            continue;
        }
        // Finds an object by its full path, since copied children make the indexes hard to
        // predict; -1 when there is none.
        auto lFind = [&](const std::string& pPath) {
            for (size_t i = 0; i < lArchive.GetObjects().size(); ++i)
                if (lArchive.GetObject(static_cast<int>(i)).mFullName == pPath)
                    return static_cast<int>(i);
            return -1;
        };
        const int lFound = lFind(lCase.mCheck);
        ASSERT_GE(lFound, 0) << lCase.mName;
        const int lSource = lArchive.GetObject(lFound).mInstanceSource;
        // A negative source marks a plain object and is turned into an empty name, so one check
        // serves both kinds.
        EXPECT_EQ(lSource >= 0 ? lArchive.GetObject(lSource).mFullName : std::string(), lCase.mSource) << lCase.mName;
        // An instance answers with its source's schema, while one whose source is missing has
        // none.
        EXPECT_EQ(EkzAbcMatchSchema(lArchive, lFound), lSource >= 0 ? EkzAbcMatchSchema(lArchive, lSource) : eAbcNoSchema)
            << lCase.mName;
        if (*lCase.mCopied)
        {
            const int lCopy = lFind(lCase.mCopied);
            ASSERT_GE(lCopy, 0) << lCase.mName;
            // The copy must hang below the instance, not below the source: the parent of "/b/m" is
            // "/b".
            EXPECT_EQ(lArchive.GetObject(lArchive.GetObject(lCopy).mParent).mFullName,
                      std::string(lCase.mCopied).substr(0, std::string(lCase.mCopied).rfind('/')))
                << lCase.mName;
            EXPECT_EQ(EkzAbcMatchSchema(lArchive, lCopy), eAbcPolyMesh) << lCase.mName;
        }
    }
}
