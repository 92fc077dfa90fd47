/*
 * Checks the import of Alembic archives from end to end: a test builds an archive in memory with
 * the ekzabctest helpers, writes it to a temporary file, reads it back and inspects the result.
 * Some tests go through EkzAlembicReader into a scene. Others stop lower down, at AlembicInterface
 * for channels, at EkzAbcArchive with its object and transform helpers, or at the geometry
 * utilities, so that a failure points at one layer. Expected times are in ticks, 141,120,000 to
 * the second, so one step at 24 per second is 5,880,000. Expected polygon corners run in reverse
 * of the stored order, except where a case says otherwise.
 */
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/alembic/alembicinterface.h"
#include "ekzsdk/fileio/alembic/ekzalembicreader.h"
#include "ekzsdk/fileio/alembic/internal/ekzabcarchive.h"
#include "ekzsdk/fileio/alembic/internal/ekzalembicgeometryutils.h"
#include "ekzsdk/fileio/alembic/internal/ekzalembicobject.h"
#include "ekzsdk/fileio/alembic/internal/ekzalembicxformutils.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcache.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzvertexcachedeformer.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include "../../../support/ekzalembictestwriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

using namespace ekzabctest;

namespace
{
// Shared ground for the tests that need a manager, a scene or a temporary file. Each test gets a
// fresh manager and scene, and the paths handed out by Path() are remembered so that TearDown can
// delete the files whether the test passed or not.
class EkzAlembicReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
    }
    void TearDown() override
    {
        // Only the manager is destroyed here. Neither mScene nor the further scenes that some
        // tests create from the same manager are destroyed one by one. mPaths may hold a path
        // twice when a loop reuses a name; the second removal then finds nothing and its result is
        // ignored.
        mManager->Destroy();
        for (const std::string& lPath : mPaths)
            std::remove(lPath.c_str());
    }
    std::string Path(const std::string& pName)
    {
        // The process id keeps test processes that run at the same time from overwriting each
        // other's files. Within one process the same name gives the same path, so a loop that
        // reuses a name replaces the file of the round before.
        mPaths.push_back(::testing::TempDir() + "/" + std::to_string(getpid()) + "-" + pName);
        return mPaths.back();
    }
    std::string Write(const std::string& pName, Archive& pArchive)
    {
        const std::string lPath = Path(pName);
        // EXPECT rather than ASSERT, because the fatal GoogleTest macros return without a value
        // and so cannot be used in a function that returns a string.
        EXPECT_TRUE(pArchive.WriteFile(lPath));
        return lPath;
    }
    // Stores bytes just as given, without going through the archive writer's WriteFile, so that a
    // test can put a damaged or foreign file on disk.
    std::string WriteBytes(const std::string& pName, const Bytes& pBytes)
    {
        const std::string lPath = Path(pName);
        std::FILE* lFile = std::fopen(lPath.c_str(), "wb");
        std::fwrite(pBytes.data(), 1, pBytes.size(), lFile);
        std::fclose(lFile);
        return lPath;
    }
    bool Import(const std::string& pPath, EkzStatus* pStatus = nullptr)
    {
        EkzAlembicReader lReader(*mManager, 5);
        // Read runs only if FileOpen succeeded, so a false result may come from either step;
        // pStatus tells more.
        const bool lDone = lReader.FileOpen(pPath.c_str()) && lReader.Read(mScene);
        // The status has to be copied out here, since the reader is local and is gone once this
        // function returns. For the same reason, whatever a test checks after Import has to work
        // without the reader that made it.
        if (pStatus)
            *pStatus = lReader.GetOwnStatus();
        return lDone;
    }

    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
    std::vector<std::string> mPaths;
};

// /a: translation 1, 0, 0 at ten samples of 24 per second; /a/m: one triangle with face-varying
// normals and three samples of animated points.
Archive Triangle()
{
    Archive lArchive;
    const uint32_t lRate = lArchive.AddTimeSampling(1.0 / 24.0, {0.0});
    // Ten equal samples: the transform does not move, yet it has more samples than the mesh below
    // it, which makes it visible whose sample count sets the time range.
    Object& lA = lArchive.mTop.Add(Xform("a", std::vector<std::vector<double>>(10, {1.0, 0.0, 0.0}), lRate));
    MeshSpec lMesh;
    // Each sample lifts the whole triangle by one in z, so the z of a point that is read back
    // equals the index of the sample it came from.
    lMesh.mPoints = {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1, 1, 0, 1, 0, 1, 1}, {0, 0, 2, 1, 0, 2, 0, 1, 2}};
    lMesh.mFaceIndices = {0, 1, 2};
    lMesh.mFaceCounts = {3};
    // The three corner normals differ from one another, so a wrong corner order cannot go
    // unnoticed.
    lMesh.mNormals = {0, 0, 1, 0, 0.5f, 1, 0.5f, 0, 1};
    lMesh.mNormalScope = "fvr";
    lMesh.mTimeSampling = lRate;
    lA.Add(PolyMesh("m", lMesh));
    return lArchive;
}
} // namespace

TEST_F(EkzAlembicReaderTest, TransformOverAnimatedTriangleImports)
{
    Archive lArchive = Triangle();
    const std::string lPath = Write("triangle.abc", lArchive);
    ASSERT_TRUE(Import(lPath));

    EkzNode* lRoot = mScene->GetRootNode();
    ASSERT_EQ(lRoot->GetChildCount(), 1);
    EkzNode* lA = lRoot->GetChild(0);
    EXPECT_STREQ(lA->GetName(), "a");
    EXPECT_EQ(lA->LclTranslation.Get()[0], 1.0);
    ASSERT_EQ(lA->GetChildCount(), 1);
    EkzNode* lM = lA->GetChild(0);
    EXPECT_STREQ(lM->GetName(), "m");
    EkzMesh* lMesh = lM->GetMesh();
    ASSERT_NE(lMesh, nullptr);
    ASSERT_EQ(lMesh->GetPolygonCount(), 1);
    // The stored corners 0, 1, 2 arrive as 2, 1, 0. The normals must turn with them: their values
    // stay in stored order and the index array, checked below as 2, 1, 0, leads each new corner to
    // its own normal.
    EXPECT_EQ(lMesh->GetPolygonVertex(0, 0), 2);
    EXPECT_EQ(lMesh->GetPolygonVertex(0, 1), 1);
    EXPECT_EQ(lMesh->GetPolygonVertex(0, 2), 0);
    EkzLayerElementNormal* lNormals = lMesh->GetElementNormal(0);
    ASSERT_NE(lNormals, nullptr);
    EXPECT_EQ(lNormals->GetMappingMode(), EkzLayerElement::eByPolygonVertex);
    EXPECT_EQ(lNormals->GetReferenceMode(), EkzLayerElement::eIndexToDirect);
    ASSERT_EQ(lNormals->GetIndexArray().GetCount(), 3);
    EXPECT_EQ(lNormals->GetIndexArray().GetAt(0), 2);
    EXPECT_EQ(lNormals->GetIndexArray().GetAt(1), 1);
    EXPECT_EQ(lNormals->GetIndexArray().GetAt(2), 0);

    ASSERT_EQ(lMesh->GetDeformerCount(), 1);
    EkzVertexCacheDeformer* lDeformer = static_cast<EkzVertexCacheDeformer*>(lMesh->GetDeformer(0));
    EXPECT_STREQ(lDeformer->Channel.Get().Buffer(), "/a/m[P]");
    EXPECT_EQ(lDeformer->Type.Get(), EkzVertexCacheDeformer::ePositions);
    EXPECT_TRUE(lDeformer->Active.Get());
    EkzCache* lCache = lDeformer->GetCache();
    ASSERT_NE(lCache, nullptr);
    EXPECT_STREQ(lCache->GetName(), (lPath.substr(lPath.rfind('/') + 1) + "Cache").c_str());

    // The cache object reads the archive back through its own interface, nearest sample.
    ASSERT_TRUE(lCache->OpenFileForRead());
    const int lChannel = lCache->GetChannelIndex("/a/m[P]");
    ASSERT_GE(lChannel, 0);
    float* lValues = nullptr;
    unsigned int lLength = 0;
    EkzTime lTime;
    // A tenth of a step past sample 1. Interpolating between samples 1 and 2 would give a z of
    // 1.1, so the exact 1.0 expected below shows that the nearest sample was taken.
    lTime.SetSecondDouble(1.1 / 24.0);
    ASSERT_TRUE(lCache->Read(&lValues, lLength, lTime, static_cast<unsigned int>(lChannel)));
    // The cache counts single floats here: three points of three floats make 9. AlembicInterface
    // counts whole points, so there the same data has length 3.
    ASSERT_EQ(lLength, 9u);
    EXPECT_EQ(lValues[2], 1.0f);
    EXPECT_EQ(lValues[3], 1.0f);

    // One stack named after the file, with its layer; the mesh's range reaches index 10.
    ASSERT_EQ(mScene->GetMemberCount<EkzAnimStack>(), 1);
    EkzAnimStack* lStack = mScene->GetMember<EkzAnimStack>(0);
    EXPECT_STREQ(lStack->GetName(), lPath.substr(lPath.rfind('/') + 1).c_str());
    // The mesh has three samples of its own, so the 10 comes from the ten samples of its parent
    // transform. The range ends one step after the last sample, whose index is 9.
    EXPECT_EQ(lStack->GetLocalTimeSpan().GetStop().Get(), 10 * 5880000LL);
    EXPECT_EQ(lStack->GetMemberCount<EkzAnimLayer>(), 1);
}

// Four kinds of damage must all end in the same error and leave the scene as it was: plain text, a
// file cut short, an offset that points past the end, and an instance that contains itself.
TEST_F(EkzAlembicReaderTest, DamagedFilesFailAndCreateNothing)
{
    Archive lArchive = Triangle();
    const Bytes lGood = lArchive.Write();
    uint64_t lRoot;
    // Bytes 8 to 15 of the file hold the position of the root group. A group starts with its
    // 8-byte child count, followed by one 8-byte offset per child, so root + 8 + 2 * 8 is the
    // offset of the third child. It is made to point 64 bytes past the end of the file.
    std::memcpy(&lRoot, lGood.data() + 8, 8);
    Bytes lChildPast = lGood;
    const uint64_t lFar = lGood.size() + 64;
    std::memcpy(lChildPast.data() + lRoot + 8 + 2 * 8, &lFar, 8);
    const std::string kText = "this is not an archive\n";
    // An instance of its own parent would hold itself without end.
    Archive lLoop = Triangle();
    lLoop.mTop.mChildren[0].Add(Instance("again", "/a"));
    const Bytes lCases[] = {Bytes(kText.begin(), kText.end()),
                            Bytes(lGood.begin(), lGood.begin() + static_cast<long>(lGood.size() - 40)), lChildPast,
                            lLoop.Write()};
    // Counted once before the loop, as the cases share one scene: an object left behind by one
    // case would also fail the cases after it.
    const int lObjects = mScene->GetMemberCount();
    for (const Bytes& lCase : lCases)
    {
        EkzStatus lStatus;
        EXPECT_FALSE(Import(WriteBytes("damaged.abc", lCase), &lStatus));
        EXPECT_STREQ(lStatus.GetErrorString(), "Invalid or unsupported Alembic archive (Unknown)");
        EXPECT_EQ(mScene->GetMemberCount(), lObjects);
        EXPECT_EQ(mScene->GetRootNode()->GetChildCount(), 0);
    }
}

TEST_F(EkzAlembicReaderTest, StaticSceneEndsWithoutCacheAndWithOneStack)
{
    Archive lArchive;
    Object& lA = lArchive.mTop.Add(Xform("a", {{2.0, 0.0, 0.0}}));
    // A camera-like object of another schema between two transforms gets no node.
    Object& lOther = lA.Add(Named("cam", SchemaMetaData("AbcGeom_Camera_v1", ".geom")));
    lOther.Add(Xform("b", {{0.0, 3.0, 0.0}}));
    const std::string lPath = Write("static.abc", lArchive);
    ASSERT_TRUE(Import(lPath));
    EkzNode* lNodeA = mScene->GetRootNode()->GetChild(0);
    ASSERT_NE(lNodeA, nullptr);
    // The transform "b" lies below "cam", which gets no node, so it must move up to the nearest
    // ancestor that has one, "a".
    ASSERT_EQ(lNodeA->GetChildCount(), 1);
    EXPECT_STREQ(lNodeA->GetChild(0)->GetName(), "b");
    EXPECT_EQ(mScene->GetMemberCount<EkzCache>(), 0);
    EXPECT_EQ(mScene->GetMemberCount<EkzAnimStack>(), 1);
    // A static transform leaves no curve behind.
    EXPECT_EQ(mScene->GetMemberCount<EkzAnimCurve>(), 0);
}

// Walks one reader through its states: nothing open, open, closed. Closing is final for a reader,
// since the path that opened before is refused afterwards; importing the file again takes a new
// reader.
TEST_F(EkzAlembicReaderTest, ReaderLifecycle)
{
    Archive lArchive = Triangle();
    const std::string lPath = Write("life.abc", lArchive);
    EkzAlembicReader lReader(*mManager, 5);
    // The values passed in differ from the expected major version, so the check on it can only
    // pass if GetVersion writes to its argument.
    int lMajor = 0, lMinor = 1, lRevision = 1;
    lReader.GetVersion(lMajor, lMinor, lRevision);
    EXPECT_EQ(lMajor, 1);
    EXPECT_FALSE(lReader.FileOpen(""));
    // A null scene has an error text of its own, which is checked before the next call can replace
    // the status.
    EXPECT_FALSE(lReader.Read(nullptr));
    EXPECT_STREQ(lReader.GetOwnStatus().GetErrorString(), "Invalid document handle");
    EXPECT_FALSE(lReader.Read(mScene)) << "nothing open";
    ASSERT_TRUE(lReader.FileOpen(lPath.c_str()));
    EXPECT_TRUE(lReader.IsFileOpen());
    EXPECT_TRUE(lReader.FileClose());
    EXPECT_FALSE(lReader.IsFileOpen());
    EXPECT_FALSE(lReader.FileOpen(lPath.c_str()));
    EXPECT_FALSE(lReader.Read(mScene));
}

// Channels come into being when a name is looked up, not when the file is opened. The test follows
// one interface from no channels to a resolved one, and then on to another file, where the old
// names must no longer count.
TEST_F(EkzAlembicReaderTest, ChannelsResolveByNameAndStayNeutralOtherwise)
{
    Archive lArchive = Triangle();
    const std::string lPath = Write("channels.abc", lArchive);
    AlembicInterface lInterface(true);
    ASSERT_TRUE(lInterface.Open(lPath.c_str(), 1));
    // Opening the path that is already open succeeds as well.
    EXPECT_TRUE(lInterface.Open(lPath.c_str(), 1));
    AlembicInfo lInfo;
    ASSERT_TRUE(lInterface.GetMetaData(lInfo));
    EXPECT_STREQ(lInfo.mApplicationWriter.Buffer(), "ekz tests");
    EXPECT_STREQ(lInfo.mDateWritten.Buffer(), "today");
    EXPECT_EQ(lInfo.mAlembicApiVersion, 10812u);
    EkzString lName;
    // Before the first lookup there are no channels, and queries on an id that does not exist
    // return 0 or false.
    EXPECT_EQ(lInterface.GetNumChannels(), 0u);
    EXPECT_EQ(lInterface.GetChannelTypeSize(0), 0u);
    EXPECT_FALSE(lInterface.GetChannelName(0, lName));

    unsigned int lId = 7;
    EXPECT_FALSE(lInterface.GetChannelIdFromName("/nobody[P]", lId));
    EXPECT_FALSE(lInterface.GetChannelIdFromName("", lId));
    ASSERT_TRUE(lInterface.GetChannelIdFromName("/a/m[P]", lId));
    // The first name that resolves gets id 0, so the two failed lookups before it used up no id.
    // Asking for the same name again returns the same id instead of a new one.
    EXPECT_EQ(lId, 0u);
    ASSERT_TRUE(lInterface.GetChannelIdFromName("/a/m[P]", lId));
    EXPECT_EQ(lId, 0u);
    // The bounds change with the points: a channel of their own, after which "P" comes.
    EXPECT_EQ(lInterface.GetNumChannels(), 2u);
    // Type size is in bytes per point, three floats of 4 bytes, while the data and buffer lengths
    // count points.
    EXPECT_EQ(lInterface.GetChannelTypeSize(0), 12u);
    EXPECT_EQ(lInterface.GetChannelDataLength(0), 3u);
    EXPECT_EQ(lInterface.GetChannelBufferLength(0), 3u);
    EXPECT_TRUE(lInterface.GetChannelTypeIsFloat(0));
    EXPECT_EQ(lInterface.GetChannelNumSamples(0), 3u);
    float lValues[9] = {};
    EkzTime lTime;
    lTime.SetSecondDouble(2.0 / 24.0);
    // The length argument counts points, not floats: 3 fits the nine floats of lValues. Index 8 is
    // the z of the last point, which is 2 in sample 2. A buffer announced as 2 points is too small
    // and is refused, not partly filled.
    ASSERT_TRUE(lInterface.GetChannelBuffer(0, lValues, 3, lTime));
    EXPECT_EQ(lValues[8], 2.0f);
    EXPECT_FALSE(lInterface.GetChannelBuffer(0, lValues, 2, lTime));

    // A name without brackets, or whose last "]" comes before its last "[", is all object: it
    // registers the object with no channel, and every query on it is neutral.
    for (const char* lWhole : {"/a/m", "/a/m]x["})
    {
        unsigned int lOther = 0;
        const bool lKnown = lInterface.GetChannelIdFromName(lWhole, lOther);
        EXPECT_EQ(lKnown, std::strcmp(lWhole, "/a/m") == 0) << lWhole;
        if (lKnown)
        {
            // Id 1 follows the id 0 given to "/a/m[P]". Ids number the names that were resolved,
            // so they do not run in step with GetNumChannels, which already stood at 2 when only
            // id 0 had been given out.
            EXPECT_EQ(lOther, 1u);
            EXPECT_EQ(lInterface.GetChannelTypeSize(lOther), 0u);
        }
    }
    EkzString lObject, lProperty;
    AlembicInterface::DecomposeChannelName("/a/m]x[", lObject, lProperty);
    EXPECT_STREQ(lObject.Buffer(), "/a/m]x[");
    EXPECT_STREQ(lProperty.Buffer(), "");

    // Another path starts afresh.
    Archive lOtherArchive;
    lOtherArchive.mTop.Add(Xform("z", {{0.0, 0.0, 0.0}}));
    ASSERT_TRUE(lInterface.Open(Write("other.abc", lOtherArchive).c_str(), 1));
    // One transform below the top gives a count of 1, so the top object itself is not counted.
    EXPECT_EQ(lInterface.GetObjectCount(), 1);
    EXPECT_FALSE(lInterface.GetChannelIdFromName("/a/m[P]", lId));
    // An interface on which nothing was opened has nothing to import and reports failure.
    EXPECT_FALSE(AlembicInterface(true).ImportInto(mScene));
}

// Sets objects with and without moving parents side by side, to show where an object's sample
// count and its start and end times come from.
TEST_F(EkzAlembicReaderTest, WrapperSamplesAndTimesFollowTheTransformChain)
{
    Archive lArchive;
    // This sampling starts one step late, at 1/24 s, so a start time that ignores it would show up
    // as 0.
    const uint32_t lRate = lArchive.AddTimeSampling(1.0 / 24.0, {1.0 / 24.0});
    Object& lStatic = lArchive.mTop.Add(Xform("s", {{0.0, 0.0, 0.0}}));
    std::vector<std::vector<double>> lMoves;
    for (int i = 0; i < 10; ++i)
        lMoves.push_back({static_cast<double>(i), 0.0, 0.0});
    Object& lMoving = lStatic.Add(Xform("t", lMoves, lRate));
    MeshSpec lMesh;
    lMesh.mPoints = {{0, 0, 0, 1, 0, 0, 0, 1, 0}};
    lMesh.mFaceIndices = {0, 1, 2};
    lMesh.mFaceCounts = {3};
    lMoving.Add(PolyMesh("m", lMesh));
    MeshSpec lTen = lMesh;
    lTen.mPoints.clear();
    for (int i = 0; i < 10; ++i)
        lTen.mPoints.push_back({0, 0, static_cast<float>(i), 1, 0, 0, 0, 1, 0});
    lTen.mTimeSampling = lRate;
    lArchive.mTop.Add(PolyMesh("ten", lTen));
    lArchive.mTop.Add(PolyMesh("alone", lMesh));
    const std::string lPath = Write("chain.abc", lArchive);
    EkzAbcArchive lAbc;
    ASSERT_TRUE(lAbc.Open(lPath.c_str()));
    // Looks an object up by its full path. It returns -1 if there is none, so a path must match
    // the archive built above exactly.
    auto lIndex = [&](const char* pName) {
        for (size_t i = 0; i < lAbc.GetObjects().size(); ++i)
            if (lAbc.GetObject(static_cast<int>(i)).mFullName == pName)
                return static_cast<int>(i);
        return -1;
    };

    EkzAlembicObject lOnMoving(lAbc, lIndex("/s/t/m"));
    // The mesh has a single sample; the 10 comes from its moving parent "t", and that is also what
    // makes the mesh count as animated.
    EXPECT_EQ(lOnMoving.GetNumSamples(), 10);
    EXPECT_TRUE(lOnMoving.IsAnimated());
    // The topmost transform of the chain (static, identity sampling) decides the times.
    EXPECT_EQ(lOnMoving.GetStartTime().Get(), 0);
    // The static transform "s" uses the default sampling, one sample per second, so index 10 lies
    // at 10 s, although "t" itself moves at 24 samples per second.
    EXPECT_EQ(lOnMoving.GetEndTime().Get(), 10 * 141120000LL);

    EkzAlembicObject lTenSamples(lAbc, lIndex("/ten"));
    // With no transform above it the mesh follows its own sampling: it starts at 1/24 s, and index
    // 10 lies at 11/24 s, which is 11 * 5,880,000 = 64,680,000 ticks.
    EXPECT_EQ(lTenSamples.GetStartTime().Get(), 5880000LL);
    EXPECT_EQ(lTenSamples.GetEndTime().Get(), 64680000LL);

    EkzAlembicObject lAlone(lAbc, lIndex("/alone"));
    EXPECT_EQ(lAlone.GetNumSamples(), 1);
    EXPECT_FALSE(lAlone.IsAnimated());
    // Even a single static sample gets a range: from index 0 to index 1, one second later.
    EXPECT_EQ(lAlone.GetEndTime().Get(), 141120000LL);
    EXPECT_EQ(lAlone.GetProperty(EkzAlembicObject::eArray, -1), -1);
    EXPECT_GE(lAlone.FindProperty(EkzAlembicObject::eArray, "P"), 0);

    // World matrix: the point (1, 0, 0) under a translation of 9 at the last sample.
    const Imath::M44d lWorld = EkzAlembicXFormUtils::GetFinalMatrix(lAbc, lIndex("/s/t/m"), 100.0);
    Imath::V3d lOut;
    lWorld.multVecMatrix(Imath::V3d(1, 0, 0), lOut);
    EXPECT_EQ(lOut.x, 10.0);
}

TEST_F(EkzAlembicReaderTest, AnimatedTransformIsKeyedAtItsStep)
{
    Archive lArchive;
    const uint32_t lRate = lArchive.AddTimeSampling(1.0 / 24.0, {0.0});
    std::vector<std::vector<double>> lMoves;
    for (int i = 0; i < 24; ++i)
        lMoves.push_back({static_cast<double>(i), 0.0, 0.0});
    lArchive.mTop.Add(Xform("a", lMoves, lRate));
    const std::string lPath = Write("keys.abc", lArchive);
    ASSERT_TRUE(Import(lPath));
    EkzNode* lA = mScene->GetRootNode()->GetChild(0);
    EkzAnimLayer* lLayer = mScene->GetMember<EkzAnimStack>(0)->GetMember<EkzAnimLayer>(0);
    EkzAnimCurve* lX = lA->LclTranslation.GetCurve(lLayer, "X");
    ASSERT_NE(lX, nullptr);
    // From 0 to the end time (index 24 = 1 s) at steps of 5,880,000 ticks: 25 keys, the last
    // repeating the last sample, which the reducer may fold into the one before.
    EXPECT_GE(lX->KeyGetCount(), 24);
    EXPECT_LE(lX->KeyGetCount(), 25);
    // Index 23 exists whether or not the reducer dropped the last key, and since sample i moves x
    // by i, the key there must hold 23.
    EXPECT_EQ(lX->KeyGetValue(23), 23.0f);
    // Rotation and scaling stay constant and are dropped.
    EXPECT_EQ(lA->LclRotation.GetCurve(lLayer, "X"), nullptr);
}

TEST_F(EkzAlembicReaderTest, MaterialNetworksBecomeMaterialsWithTextures)
{
    Archive lArchive;
    NodeSpec lFile{"file1", "file", {}, {{"fileTextureName", "wood.png"}}, {}};
    // The cosinePower given to this lambert must not turn it into a Phong: the type of the node
    // decides the class of the material, not the parameters it carries.
    NodeSpec lLambert{"lam", "lambert", {{"color", {0.2f, 0.3f, 0.4f}}, {"cosinePower", {3.0f}}}, {}, {"color", "file1.outColor"}};
    Object& lLooks = lArchive.mTop.Add(Named("looks"));
    lLooks.Add(Material("wood", {lFile, lLambert}));
    NodeSpec lBlinn{"b", "blinn", {{"eccentricity", {0.3f}}}, {}, {}};
    lLooks.Add(Material("shiny", {lBlinn}));
    MeshSpec lMesh;
    lMesh.mPoints = {{0, 0, 0, 1, 0, 0, 0, 1, 0}};
    lMesh.mFaceIndices = {0, 1, 2};
    lMesh.mFaceCounts = {3};
    Object& lShape = lArchive.mTop.Add(PolyMesh("shape", lMesh));
    lShape.mProperties.Add(Leaf(Property::kScalar, ".material.assign", kString, 1, {PackStrings({"/looks/wood"})}));
    const std::string lPath = Write("materials.abc", lArchive);
    ASSERT_TRUE(Import(lPath));

    // Phong materials are counted as Lambert too, so 2 covers both "wood" and "shiny". The loop
    // below finds them by name and class and does not rely on their order in the scene.
    ASSERT_EQ(mScene->GetMemberCount<EkzSurfaceLambert>(), 2);
    EkzSurfaceLambert* lWood = nullptr;
    EkzSurfacePhong* lShiny = nullptr;
    for (int i = 0; i < mScene->GetMemberCount<EkzSurfaceLambert>(); ++i)
    {
        EkzSurfaceLambert* lMaterial = mScene->GetMember<EkzSurfaceLambert>(i);
        if (std::strcmp(lMaterial->GetName(), "wood") == 0)
            lWood = lMaterial;
        else if (lMaterial->Is<EkzSurfacePhong>())
            lShiny = static_cast<EkzSurfacePhong*>(lMaterial);
    }
    ASSERT_NE(lWood, nullptr);
    ASSERT_NE(lShiny, nullptr);
    EXPECT_FALSE(lWood->Is<EkzSurfacePhong>());
    // The colour was stored as 0.2, 0.3, 0.4, but a texture is connected to it; the diffuse colour
    // then reads 1, not the stored value.
    EXPECT_EQ(lWood->Diffuse.Get()[0], 1.0);
    ASSERT_EQ(lWood->Diffuse.GetSrcObjectCountOfClass(EkzFileTexture::ClassId), 1);
    // Looks for the stored name inside the file name, so a directory put in front of it is
    // accepted.
    EXPECT_NE(std::string(static_cast<EkzFileTexture*>(lWood->Diffuse.GetSrcObject(0))->GetFileName()).find("wood.png"),
              std::string::npos);
    // A blinn node arrives as a Phong material, its shininess computed from the eccentricity of
    // 0.3 rather than copied.
    EXPECT_NEAR(lShiny->Shininess.Get(), 6.31, 0.01);

    // The first child is the shape, although "looks" comes first in the archive: neither the group
    // of materials nor the materials themselves get a node.
    EkzNode* lNode = mScene->GetRootNode()->GetChild(0);
    ASSERT_STREQ(lNode->GetName(), "shape");
    ASSERT_EQ(lNode->GetMaterialCount(), 1);
    EXPECT_EQ(lNode->GetMaterial(0), lWood);
    EkzLayerElementMaterial* lElement = lNode->GetMesh()->GetElementMaterial(0);
    ASSERT_NE(lElement, nullptr);
    EXPECT_EQ(lElement->GetMappingMode(), EkzLayerElement::eAllSame);
}

// A mesh with bad topology must not fail the whole import. Read still succeeds, the object keeps
// its node without a mesh, and the transform after it is imported as usual.
TEST_F(EkzAlembicReaderTest, UnsoundFacesRefuseTheMeshOnly)
{
    struct Case
    {
        const char* mName;
        std::vector<int32_t> mIndices;
        std::vector<int32_t> mCounts;
    };
    // Each case breaks one rule. In the first, the counts 0 and 3 still add up to the three
    // indices, so comparing the sum is not enough to notice the zero. In the third, 3 + 2147483647
    // does not fit a signed 32-bit integer, so a sum kept in one could not be relied on to exceed
    // the index count. Valid point indices are 0 to 2, which rules out both 7 and -1.
    const Case kCases[] = {{"zero count", {0, 1, 2}, {0, 3}},
                           {"negative count", {0, 1, 2}, {-1, 3}},
                           {"counts past the indices", {0, 1, 2}, {3, 2147483647}},
                           {"index outside the points", {0, 1, 7}, {3}},
                           {"negative index", {0, -1, 2}, {3}}};
    for (const Case& lCase : kCases)
    {
        Archive lArchive;
        MeshSpec lMesh;
        lMesh.mPoints = {{0, 0, 0, 1, 0, 0, 0, 1, 0}};
        lMesh.mFaceIndices = lCase.mIndices;
        lMesh.mFaceCounts = lCase.mCounts;
        lArchive.mTop.Add(PolyMesh("bad", lMesh));
        lArchive.mTop.Add(Xform("after", {{0.0, 0.0, 0.0}}));
        // A scene per case lets the counts below start from nothing. The mesh count of 0 also
        // shows that no rejected mesh stays in the scene without a node.
        EkzScene* lScene = EkzScene::Create(mManager, lCase.mName);
        EkzAlembicReader lReader(*mManager, 5);
        ASSERT_TRUE(lReader.FileOpen(Write("faces.abc", lArchive).c_str())) << lCase.mName;
        ASSERT_TRUE(lReader.Read(lScene)) << lCase.mName;
        ASSERT_EQ(lScene->GetRootNode()->GetChildCount(), 2) << lCase.mName;
        EXPECT_EQ(lScene->GetRootNode()->GetChild(0)->GetMesh(), nullptr) << lCase.mName;
        EXPECT_EQ(lScene->GetMemberCount<EkzMesh>(), 0) << lCase.mName;
    }
}

TEST(EkzAlembicTextTest, WideTextsBecomeWholeUtf8)
{
    EXPECT_EQ(wstring_to_utf8(L""), "");
    // The accented letter takes two bytes and the ideograph three. A hex escape in a literal runs
    // on for as long as hex digits follow; here the slash and the dot end it.
    EXPECT_EQ(wstring_to_utf8(L"caf\u00e9/\u6728.png"), "caf\xc3\xa9/\xe6\x9c\xa8.png");
    // A code point above U+FFFF in a single wchar_t, which needs the 32-bit wchar_t of Linux and
    // macOS. It must come out as one four-byte sequence.
    EXPECT_EQ(wstring_to_utf8(std::wstring(1, static_cast<wchar_t>(0x1f600))), "\xf0\x9f\x98\x80");
}

// Checks how a time is split into two neighbouring samples and a weight. With one sample per
// second, 2.5 lies halfway between samples 2 and 3, so the weight is 0.5.
TEST(EkzAlembicTextTest, WeightBetweenSamples)
{
    EkzAbcTimeSampling lSampling;
    lSampling.mTimePerCycle = 1.0;
    // Starting at 9, which is no valid index among five samples, shows that both results are
    // written even when the weight is 0.
    uint64_t lFloor = 9, lCeil = 9;
    EXPECT_EQ(getWeightAndIndex(2.0, lSampling, 5, lFloor, lCeil), 0.0);
    EXPECT_EQ(lFloor, 2u);
    EXPECT_EQ(lCeil, 2u);
    EXPECT_DOUBLE_EQ(getWeightAndIndex(2.5, lSampling, 5, lFloor, lCeil), 0.5);
    EXPECT_EQ(lFloor, 2u);
    EXPECT_EQ(lCeil, 3u);
    // A time only 0.00005 s short of sample 3 snaps to it, so rounding errors in a time do not
    // lead to a needless blend of two samples.
    EXPECT_EQ(getWeightAndIndex(2.99995, lSampling, 5, lFloor, lCeil), 0.0);
    EXPECT_EQ(lFloor, 3u);
}

// Checks mesh creation directly, without a reader, for several layouts of normals and UVs, since
// the layout decides which mapping the layer elements get.
TEST_F(EkzAlembicReaderTest, MeshNormalsAndUVsMapOntoTheReversedPolygons)
{
    struct Case
    {
        const char* mName;
        std::vector<float> mPoints;
        std::vector<int32_t> mFaceIndices;
        std::vector<int32_t> mFaceCounts;
        std::vector<float> mNormals;
        std::string mNormalScope;
        std::vector<float> mUVs;
        std::vector<uint32_t> mUVIndices;
        int mFirstVertex;
        EkzLayerElement::EMappingMode mNormalMapping;
        EkzLayerElement::EReferenceMode mNormalReference;
        bool mHasUVs;
        EkzLayerElement::EMappingMode mUVMapping;
    };
    const std::vector<float> kTriangle = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const std::vector<float> kNormals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    // The first case has 6 corners but 4 points, so its 6 UV indices can only belong to corners
    // and its 4 normals only to points. The second has no area, and its corners stay 0, 1, 2
    // instead of being reversed. In the third, a single normal for the face is replaced by
    // generated normals per point, and its 2 UV indices match neither the 3 corners nor the 3
    // points, so no UV element is made.
    const Case kCases[] = {
        {"per point normals, per corner UVs", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 1, 2, 0, 2, 3}, {3, 3},
         {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, "vtx", {0, 0, 1, 0, 0, 1, 1, 1}, {3, 1, 2, 0, 2, 1}, 2,
         EkzLayerElement::eByControlPoint, EkzLayerElement::eDirect, true, EkzLayerElement::eByPolygonVertex},
        {"collinear points keep their order", {0, 0, 0, 1, 0, 0, 2, 0, 0}, {0, 1, 2}, {3}, kNormals, "fvr", {}, {}, 0,
         EkzLayerElement::eByPolygonVertex, EkzLayerElement::eIndexToDirect, false, EkzLayerElement::eNone},
        {"uniform normals are generated", kTriangle, {0, 1, 2}, {3}, {0, 0, 1}, "uni", {0, 0, 1, 0}, {0, 1}, 2,
         EkzLayerElement::eByControlPoint, EkzLayerElement::eDirect, false, EkzLayerElement::eNone},
    };
    for (const Case& lCase : kCases)
    {
        Archive lArchive;
        MeshSpec lSpec;
        lSpec.mPoints = {lCase.mPoints};
        lSpec.mFaceIndices = lCase.mFaceIndices;
        lSpec.mFaceCounts = lCase.mFaceCounts;
        lSpec.mNormals = lCase.mNormals;
        lSpec.mNormalScope = lCase.mNormalScope;
        lSpec.mUVs = lCase.mUVs;
        lSpec.mUVIndices = lCase.mUVIndices;
        lArchive.mTop.Add(PolyMesh("m", lSpec));
        EkzAbcArchive lAbc;
        ASSERT_TRUE(lAbc.Open(Write("mesh.abc", lArchive).c_str())) << lCase.mName;
        EkzAlembicGeometryUtils lUtils;
        // Index 1 is the mesh, the only object below the top of this archive.
        EkzMesh* lMesh = lUtils.CreateMesh(lAbc, 1, mScene, false, 0.0);
        ASSERT_NE(lMesh, nullptr) << lCase.mName;
        EXPECT_EQ(lMesh->GetPolygonVertex(0, 0), lCase.mFirstVertex) << lCase.mName;
        EkzLayerElementNormal* lNormals = lMesh->GetElementNormal(0);
        ASSERT_NE(lNormals, nullptr) << lCase.mName;
        EXPECT_EQ(lNormals->GetMappingMode(), lCase.mNormalMapping) << lCase.mName;
        EXPECT_EQ(lNormals->GetReferenceMode(), lCase.mNormalReference) << lCase.mName;
        EkzLayerElementUV* lUVs = lMesh->GetElementUV(0);
        // mUVMapping is compared only when a UV element exists, so its value in the other cases
        // has no effect.
        ASSERT_EQ(lUVs != nullptr, lCase.mHasUVs) << lCase.mName;
        if (lUVs)
        {
            EXPECT_EQ(lUVs->GetMappingMode(), lCase.mUVMapping) << lCase.mName;
            // The reversed first triangle's corners 2, 1, 0 take the UV indices stored there.
            ASSERT_EQ(lUVs->GetIndexArray().GetCount(), lMesh->GetPolygonVertexCount()) << lCase.mName;
            EXPECT_EQ(lUVs->GetIndexArray().GetAt(0), 2) << lCase.mName;
            EXPECT_EQ(lUVs->GetIndexArray().GetAt(2), 3) << lCase.mName;
        }
        // All cases share the fixture's scene, so each mesh is destroyed before the next one is
        // made.
        lMesh->Destroy();
    }
}

TEST(EkzAlembicGeometryUtilsTest, BufferOnlyGrows)
{
    EkzAlembicGeometryUtils lUtils;
    ASSERT_TRUE(lUtils.AllocateBuffer(10));
    const float* lBuffer = lUtils.GetBuffer();
    // The size asked for is in floats while the reported size is in bytes: 10 floats give 40. The
    // smaller request afterwards keeps both the size and the address, so a pointer taken earlier
    // stays valid in that case.
    EXPECT_EQ(lUtils.GetBufferSize(), 40u);
    ASSERT_TRUE(lUtils.AllocateBuffer(4));
    EXPECT_EQ(lUtils.GetBuffer(), lBuffer);
    EXPECT_EQ(lUtils.GetBufferSize(), 40u);
}

// The nodes of a network are handled in the order they are stored, and a connection reaches only a
// file node that came earlier. Each case changes that order, the connected input or the set of
// nodes.
TEST_F(EkzAlembicReaderTest, NetworkOrderDecidesMaterialsAndTextures)
{
    struct Case
    {
        const char* mName;
        std::vector<NodeSpec> mNodes;
        int mLamberts;     // materials in the scene (Phong counts as Lambert)
        int mTextures;     // file textures in the scene
        int mDiffuseLinks; // textures on the returned material's diffuse colour
        bool mReturnsPhong;
    };
    const NodeSpec kFile{"file1", "file", {}, {{"fileTextureName", "a.png"}}, {}};
    const NodeSpec kLambertColor{"lam", "lambert", {}, {}, {"color", "file1.outColor"}};
    const NodeSpec kLambertBump{"lam", "lambert", {}, {}, {"bump", "file1.outColor"}};
    const NodeSpec kPhong{"ph", "phong", {{"cosinePower", {12.0f}}}, {}, {}};
    // A file stored after its lambert leaves no texture, and neither does a file with no shading
    // node. A file connected to "bump" does become a texture but is not linked to the diffuse
    // colour. Two shading nodes in one network give two materials, the Phong being the second.
    const Case kCases[] = {
        {"file before lambert", {kFile, kLambertColor}, 1, 1, 1, false},
        {"lambert before file", {kLambertColor, kFile}, 1, 0, 0, false},
        {"an input that connects nothing", {kFile, kLambertBump}, 1, 1, 0, false},
        {"lambert then phong", {kLambertColor, kPhong}, 2, 0, 0, true},
        {"no shading node", {kFile}, 0, 0, 0, false},
    };
    for (const Case& lCase : kCases)
    {
        Archive lArchive;
        Object& lMaterial = lArchive.mTop.Add(Material("mat", lCase.mNodes));
        // Children of a material hang under the material's parent.
        lMaterial.Add(Xform("under", {{0.0, 0.0, 0.0}}));
        MeshSpec lMesh;
        lMesh.mPoints = {{0, 0, 0, 1, 0, 0, 0, 1, 0}};
        lMesh.mFaceIndices = {0, 1, 2};
        lMesh.mFaceCounts = {3};
        Object& lShape = lArchive.mTop.Add(PolyMesh("shape", lMesh));
        // A name that no converted material bears changes nothing.
        lShape.mProperties.Add(Leaf(Property::kScalar, ".material.assign", kString, 1, {PackStrings({"/nothing"})}));
        EkzScene* lScene = EkzScene::Create(mManager, lCase.mName);
        EkzAlembicReader lReader(*mManager, 5);
        ASSERT_TRUE(lReader.FileOpen(Write("network.abc", lArchive).c_str())) << lCase.mName;
        ASSERT_TRUE(lReader.Read(lScene)) << lCase.mName;
        EXPECT_EQ(lScene->GetMemberCount<EkzSurfaceLambert>(), lCase.mLamberts) << lCase.mName;
        EXPECT_EQ(lScene->GetMemberCount<EkzFileTexture>(), lCase.mTextures) << lCase.mName;
        // The two children are "under" and "shape": the material itself gets no node, so its child
        // transform moves up to the root.
        ASSERT_EQ(lScene->GetRootNode()->GetChildCount(), 2) << lCase.mName;
        EXPECT_STREQ(lScene->GetRootNode()->GetChild(0)->GetName(), "under") << lCase.mName;
        EXPECT_EQ(lScene->GetRootNode()->GetChild(1)->GetMaterialCount(), 0) << lCase.mName;
        // Without a shading node there is no material to fetch, so the checks below do not apply.
        if (lCase.mLamberts == 0)
            continue;
        // Materials are fetched by position. Index 0 is the first one made, which in the
        // two-material case is the lambert without a texture; the Phong is then at index 1.
        EkzSurfaceLambert* lFirst = lScene->GetMember<EkzSurfaceLambert>(0);
        EXPECT_EQ(lFirst->Diffuse.GetSrcObjectCountOfClass(EkzFileTexture::ClassId), lCase.mDiffuseLinks)
            << lCase.mName;
        if (lCase.mReturnsPhong)
        {
            EkzSurfacePhong* lPhong = static_cast<EkzSurfacePhong*>(lScene->GetMember<EkzSurfaceLambert>(1));
            ASSERT_TRUE(lPhong->Is<EkzSurfacePhong>());
            EXPECT_EQ(lPhong->Shininess.Get(), 12.0);
        }
    }
}

// The channel for half-precision points can be looked up and described, but it reports no buffer
// length and refuses to be read, so callers must not take a resolved name as a promise of data.
TEST_F(EkzAlembicReaderTest, HalfPrecisionPointsAreNoReadableChannel)
{
    Archive lArchive;
    Object lMesh = PolyMesh("m", [] {
        MeshSpec lSpec;
        lSpec.mPoints = {{0, 0, 0, 1, 0, 0, 0, 1, 0}};
        lSpec.mFaceIndices = {0, 1, 2};
        lSpec.mFaceCounts = {3};
        return lSpec;
    }());
    // 16-bit points in two samples: a channel sized for the floats it would write, never read.
    Property* lP = lMesh.mProperties.Find(".geom")->Find("P");
    lP->mPod = kFloat16;
    // Three points of three 2-byte values make 18 bytes per sample. The two samples differ, so the
    // points count as changing. The property has to be edited before the mesh is added to the
    // archive.
    lP->mSamples = {Bytes(18, 0), Bytes(18, 1)};
    lArchive.mTop.Add(lMesh);
    AlembicInterface lInterface(true);
    ASSERT_TRUE(lInterface.Open(Write("half.abc", lArchive).c_str(), 1));
    unsigned int lId = 0;
    ASSERT_TRUE(lInterface.GetChannelIdFromName("/m[P]", lId));
    // 12 bytes is the size of three 4-byte floats; the halves as stored would take 6 bytes per
    // point.
    EXPECT_EQ(lInterface.GetChannelTypeSize(lId), 12u);
    EXPECT_EQ(lInterface.GetChannelBufferLength(lId), 0u);
    float lValues[9];
    EXPECT_FALSE(lInterface.GetChannelBuffer(lId, lValues, 3, EkzTime()));
}
