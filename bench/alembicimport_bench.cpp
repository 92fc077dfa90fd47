// Alembic import against two baselines of the same run, over archives the test writer lays out
// as the library does:
// - "walk": a plain walk of the same archive the way the library reads it: the file opened, every
//   group read with one read call, every data block (headers, metadata, samples) with one more;
// - "build": the same nodes with the same local transforms (or the same mesh, points, faces and
//   per-point normals) made through the public calls in memory.
// Sizes: 100,000 static transforms below the top, and a mesh of 1,000,000 triangles. A third
// benchmark imports chains of 100 and 1,000 nested transforms: ten times the chain must take at
// most twelve times as long ("chain_growth").
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/alembic/ekzalembicreader.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "../tests/support/ekzalembictestwriter.h"
#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using namespace ekzabctest;

// Time is the thread's processor time (system calls included), so that other work on the machine
// does not tilt the ratios.
struct Clock
{
    static double Now() { return EkzBench::ThreadSeconds(); }
};

// Both the archive writer and the in-memory build loop over this count, and the import is checked
// against it, so the two sides stay the same size when it changes.
const int kTransforms = 100000;
// The exact sizes are 708 x 708 = 501,264 points and 707 x 707 x 2 = 999,698 triangles, or
// 2,999,094 corner indices.
const int kGrid = 707; // 707 x 707 quads, two triangles each: 999,698 triangles

// Owns a file on disk for as long as the object lives: the constructor writes it and the
// destructor removes it. A copy would share the path, and the first of the two to die would delete
// the file under the other.
struct ArchiveFile
{
    // The process id in the name keeps two runs at the same time from writing over each other's
    // archives. A failed write does not throw; it is left in mWritten for the benchmark to look
    // at.
    explicit ArchiveFile(const std::string& pStem, Archive&& pArchive)
        : mPath(EkzBench::SystemTempFile("ekz-bench-" + pStem + "-" + std::to_string(getpid()) + ".abc"))
    {
        mWritten = pArchive.WriteFile(mPath);
    }
    ~ArchiveFile() { std::remove(mPath.c_str()); }
    std::string mPath;
    bool mWritten = false;
};

// Translation, rotation and scale of transform i: values the decomposition gives back exactly.
void TransformValues(int pIndex, double pValues[7])
{
    // Transform 8, for example, gets translation (8, 8, -1), a rotation of 45 degrees and scale
    // (3, 1, 2). The remainders repeat with different periods, so neighbouring nodes differ.
    // BuildTransformsSeconds reads the seven slots in this same order.
    pValues[0] = pIndex % 97;
    pValues[1] = pIndex % 13;
    pValues[2] = -(pIndex % 7);
    pValues[3] = 15.0 * (pIndex % 5); // about Z
    pValues[4] = 1.0 + (pIndex % 3);
    pValues[5] = 1.0;
    pValues[6] = 2.0;
}

const ArchiveFile& Transforms()
{
    // The static is built on the first call, and later calls get the same file. The file goes away
    // when the static is destroyed at program exit.
    static const ArchiveFile sFile("alembic-transforms", [] {
        Archive lArchive;
        lArchive.mTop.mChildren.reserve(kTransforms);
        for (int i = 0; i < kTransforms; ++i)
        {
            double lV[7];
            TransformValues(i, lV);
            // The names "t0", "t1" and so on, and the seven values, match what
            // BuildTransformsSeconds creates; a change on one side alone would make the build
            // ratio compare different scenes.
            lArchive.mTop.mChildren.push_back(
                XformOps("t" + std::to_string(i), {0x10, 0x60, 0x00}, {{lV[0], lV[1], lV[2], lV[3], lV[4], lV[5], lV[6]}}));
        }
        return lArchive;
    }());
    return sFile;
}

// Fills the four arrays for a flat grid in the plane z = 0, with one normal along +Z per point.
// The archive and the in-memory mesh both come from here, so they hold the same data. Earlier
// content of the arrays is replaced.
void MeshData(std::vector<float>& pPoints, std::vector<int32_t>& pIndices, std::vector<int32_t>& pCounts,
              std::vector<float>& pNormals)
{
    const int lSide = kGrid + 1;
    pPoints.clear();
    pNormals.clear();
    for (int y = 0; y < lSide; ++y)
        for (int x = 0; x < lSide; ++x)
        {
            // x runs fastest, so the point at (x, y) has index y * 708 + x. The index computation
            // below relies on this order.
            pPoints.insert(pPoints.end(), {static_cast<float>(x), static_cast<float>(y), 0.0f});
            pNormals.insert(pNormals.end(), {0.0f, 0.0f, 1.0f});
        }
    pIndices.clear();
    pCounts.assign(static_cast<size_t>(kGrid) * kGrid * 2, 3);
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
        {
            // lA is the corner of the quad with the lowest index, and both triangles share the
            // diagonal from it. The first quad gives (0, 1, 709) and (0, 709, 708); the quad at x
            // = 1, y = 1 has lA = 709 and gives (709, 710, 1418) and (709, 1418, 1417).
            const int32_t lA = y * lSide + x;
            pIndices.insert(pIndices.end(), {lA, lA + 1, lA + lSide + 1, lA, lA + lSide + 1, lA + lSide});
        }
}

const ArchiveFile& Mesh()
{
    static const ArchiveFile sFile("alembic-mesh", [] {
        Archive lArchive;
        MeshSpec lSpec;
        std::vector<float> lPoints;
        // Indices, counts and normals go straight into the spec. The points take a detour through
        // a local vector because mPoints is a list of samples, and this mesh has just one.
        MeshData(lPoints, lSpec.mFaceIndices, lSpec.mFaceCounts, lSpec.mNormals);
        lSpec.mPoints.push_back(lPoints);
        // One normal per point, the counterpart of eByControlPoint in BuildMeshSeconds.
        lSpec.mNormalScope = "vtx";
        lArchive.mTop.Add(PolyMesh("grid", lSpec));
        return lArchive;
    }());
    return sFile;
}

// Builds the chain from the innermost node outwards. The loop starts at 1 because the first node
// exists before it, so a depth of 100 wraps 99 times.
ArchiveFile Chain(int pDepth)
{
    Archive lArchive;
    Object lChain = Xform("n", {{1.0, 0.0, 0.0}});
    for (int i = 1; i < pDepth; ++i)
    {
        Object lParent = Xform("n", {{1.0, 0.0, 0.0}});
        // The subtree is moved into its new parent. Copying it at each level would make the set-up
        // work grow with the square of the depth.
        lParent.mChildren.push_back(std::move(lChain));
        lChain = std::move(lParent);
    }
    lArchive.mTop.mChildren.push_back(std::move(lChain));
    // Returned as a temporary built directly in the caller's variable. A named local that got
    // copied would delete the file in its destructor before the caller could use it. The depth in
    // the stem keeps the two chains in separate files.
    return ArchiveFile("alembic-chain-" + std::to_string(pDepth), std::move(lArchive));
}

// The reader's import of the file into a new scene.
double ImportSeconds(EkzManager* pManager, const std::string& pPath, int& pNodes)
{
    // The scene is created before the clock starts and destroyed after it stops, so the time
    // covers the reader alone.
    EkzScene* lScene = EkzScene::Create(pManager, "scene");
    const double lStart = Clock::Now();
    {
        // The inner block ends the reader's life before the clock is read, so its destruction
        // counts as part of the import.
        EkzAlembicReader lReader(*pManager, 5);
        if (!lReader.FileOpen(pPath.c_str()) || !lReader.Read(lScene))
            pNodes = -1;
    }
    const double lSeconds = Clock::Now() - lStart;
    // pNodes must come in as zero or more, since a negative value is taken as a failed import.
    // After a failure it stays -1, which matches none of the expected counts. The count takes in
    // nested nodes but not the root.
    if (pNodes >= 0)
        pNodes = lScene->GetRootNode()->GetChildCount(true);
    lScene->Destroy(true);
    return lSeconds;
}

// Open, then every group and every data block below the root, each with a read call of its own.
double WalkSeconds(const std::string& pPath, size_t& pBytes)
{
    const double lStart = Clock::Now();
    pBytes = 0;
    const int lFile = open(pPath.c_str(), O_RDONLY);
    // The first 16 bytes hold the "Ogawa" mark at the start and the position of the root group at
    // byte 8. A file that fails this test gives -1.0 with pBytes at 0, which the callers notice by
    // the byte count.
    uint8_t lHeader[16];
    if (lFile < 0 || pread(lFile, lHeader, 16, 0) != 16 || std::memcmp(lHeader, "Ogawa", 5) != 0)
    {
        if (lFile >= 0)
            close(lFile);
        return -1.0;
    }
    // The top bit of a reference tells a data block from a group, and the other bits are its file
    // position. 0x8000000000000040 is a data block at byte 64, with its size in bytes 64 to 71 and
    // its content from byte 72.
    const uint64_t kData = 0x8000000000000000ull;
    uint64_t lRoot = 0;
    std::memcpy(&lRoot, lHeader + 8, 8);
    // An explicit stack replaces recursion, so deep archives do not use up the call stack.
    std::vector<uint64_t> lStack = {lRoot};
    std::vector<uint64_t> lChildren;
    std::vector<uint8_t> lBytes;
    while (!lStack.empty())
    {
        const uint64_t lReference = lStack.back();
        lStack.pop_back();
        const uint64_t lOffset = lReference & ~kData;
        uint64_t lCount = 0;
        // Position 0 marks an empty group or block, which has nothing to read. The 8-byte count
        // found elsewhere means bytes for a data block and child references for a group.
        if (lOffset == 0 || pread(lFile, &lCount, 8, static_cast<off_t>(lOffset)) != 8)
            continue;
        if (lReference & kData)
        {
            // The two buffers live outside the loop, so their memory is reused from block to block
            // and allocation weighs little in the baseline.
            lBytes.resize(static_cast<size_t>(lCount));
            if (pread(lFile, lBytes.data(), lBytes.size(), static_cast<off_t>(lOffset + 8)) ==
                static_cast<ssize_t>(lBytes.size()))
                pBytes += lBytes.size();
            continue;
        }
        lChildren.resize(static_cast<size_t>(lCount));
        if (pread(lFile, lChildren.data(), lChildren.size() * 8, static_cast<off_t>(lOffset + 8)) ==
            static_cast<ssize_t>(lChildren.size() * 8))
            lStack.insert(lStack.end(), lChildren.begin(), lChildren.end());
    }
    close(lFile);
    return Clock::Now() - lStart;
}

double BuildTransformsSeconds(EkzManager* pManager)
{
    EkzScene* lScene = EkzScene::Create(pManager, "built");
    // The clock runs over making names, nodes and values, but not over creating or destroying the
    // scene, the same limits as in ImportSeconds.
    const double lStart = Clock::Now();
    EkzNode* lRoot = lScene->GetRootNode();
    for (int i = 0; i < kTransforms; ++i)
    {
        double lV[7];
        TransformValues(i, lV);
        EkzNode* lNode = EkzNode::Create(lScene, ("t" + std::to_string(i)).c_str());
        lRoot->AddChild(lNode);
        const EkzDouble3 lT(lV[0], lV[1], lV[2]), lR(0.0, 0.0, lV[3]), lS(lV[4], lV[5], lV[6]);
        lNode->LclTranslation.Set(&lT, eEkzDouble3, true);
        lNode->LclRotation.Set(&lR, eEkzDouble3, true);
        lNode->LclScaling.Set(&lS, eEkzDouble3, true);
    }
    const double lSeconds = Clock::Now() - lStart;
    lScene->Destroy(true);
    return lSeconds;
}

double BuildMeshSeconds(EkzManager* pManager)
{
    std::vector<float> lPoints, lNormals;
    std::vector<int32_t> lIndices, lCounts;
    // The arrays are made before the clock starts, so the build is charged for the calls that fill
    // the mesh and not for generating its data.
    MeshData(lPoints, lIndices, lCounts, lNormals);
    EkzScene* lScene = EkzScene::Create(pManager, "built");
    const double lStart = Clock::Now();
    EkzNode* lNode = EkzNode::Create(lScene, "grid");
    lScene->GetRootNode()->AddChild(lNode);
    EkzMesh* lMesh = EkzMesh::Create(lScene, "");
    const int lCount = static_cast<int>(lPoints.size() / 3);
    lMesh->InitControlPoints(lCount);
    for (int i = 0; i < lCount; ++i)
        lMesh->SetControlPointAt(EkzVector4(lPoints[i * 3], lPoints[i * 3 + 1], lPoints[i * 3 + 2], 1.0), i);
    size_t lAt = 0;
    for (int32_t lSize : lCounts)
    {
        lMesh->BeginPolygon(-1, -1, -1, true);
        // Corners are added from last to first, which turns the winding round: the face (0, 1,
        // 709) goes in as 709, 1, 0. The normals are stored per control point, so this order does
        // not affect them.
        for (int32_t v = lSize - 1; v >= 0; --v)
            lMesh->AddPolygon(lIndices[lAt + static_cast<size_t>(v)], -1);
        lMesh->EndPolygon();
        // lAt is the start of the current face in the flat index list and advances by the face's
        // own size, so faces of other sizes would work too.
        lAt += static_cast<size_t>(lSize);
    }
    EkzLayerElementNormal* lElement = lMesh->CreateElementNormal();
    lElement->SetMappingMode(EkzLayerElement::eByControlPoint);
    lElement->SetReferenceMode(EkzLayerElement::eDirect);
    for (int i = 0; i < lCount; ++i)
        lElement->GetDirectArray().Add(EkzVector4(lNormals[i * 3], lNormals[i * 3 + 1], lNormals[i * 3 + 2], 1.0));
    lNode->SetNodeAttribute(lMesh);
    const double lSeconds = Clock::Now() - lStart;
    lScene->Destroy(true);
    return lSeconds;
}

// Takes sums over the rounds. The seconds are divided into means per round, while the ratios can
// use the sums directly because the number of rounds cancels out.
void Report(benchmark::State& pState, double pImport, double pWalk, double pBuild)
{
    const double lRuns = static_cast<double>(pState.iterations());
    pState.counters["import_s"] = pImport / lRuns;
    pState.counters["walk_s"] = pWalk / lRuns;
    pState.counters["build_s"] = pBuild / lRuns;
    pState.counters["import_over_walk"] = EkzBench::Ratio(pImport, pWalk);
    pState.counters["import_over_build"] = EkzBench::Ratio(pImport, pBuild);
}

void BM_StaticTransformsImport(benchmark::State& pState)
{
    // Fetched ahead of the loop, so writing the archive on first use stays out of the measurement.
    const ArchiveFile& lFile = Transforms();
    EkzManager* lManager = EkzManager::Create();
    double lImport = 0.0, lWalk = 0.0, lBuild = 0.0;
    for (auto _ : pState)
    {
        int lNodes = 0;
        size_t lBytes = 0;
        // Import, walk and build take turns within each round. The time the framework itself
        // prints covers the three together; the counters set by Report tell them apart.
        lImport += ImportSeconds(lManager, lFile.mPath, lNodes);
        lWalk += WalkSeconds(lFile.mPath, lBytes);
        lBuild += BuildTransformsSeconds(lManager);
        if (!lFile.mWritten || lNodes != kTransforms || lBytes == 0)
        {
            pState.SkipWithError("the archive could not be written or imported");
            break;
        }
    }
    Report(pState, lImport, lWalk, lBuild);
    lManager->Destroy();
}
// The number of rounds is fixed, so the framework does not repeat these long rounds until a
// minimum time is reached.
BENCHMARK(BM_StaticTransformsImport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MeshImport(benchmark::State& pState)
{
    const ArchiveFile& lFile = Mesh();
    EkzManager* lManager = EkzManager::Create();
    double lImport = 0.0, lWalk = 0.0, lBuild = 0.0;
    for (auto _ : pState)
    {
        int lNodes = 0;
        size_t lBytes = 0;
        lImport += ImportSeconds(lManager, lFile.mPath, lNodes);
        lWalk += WalkSeconds(lFile.mPath, lBytes);
        lBuild += BuildMeshSeconds(lManager);
        // One node is expected, "grid": the mesh hangs on it as an attribute and adds no node of
        // its own.
        if (!lFile.mWritten || lNodes != 1 || lBytes == 0)
        {
            pState.SkipWithError("the archive could not be written or imported");
            break;
        }
    }
    Report(pState, lImport, lWalk, lBuild);
    lManager->Destroy();
}
BENCHMARK(BM_MeshImport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TransformChainImport(benchmark::State& pState)
{
    // These archives are locals, unlike the shared ones above, so they are removed when the
    // benchmark returns.
    const ArchiveFile lShort = Chain(100);
    const ArchiveFile lLong = Chain(1000);
    EkzManager* lManager = EkzManager::Create();
    double lShortSeconds = 0.0, lLongSeconds = 0.0;
    for (auto _ : pState)
    {
        int lShortNodes = 0, lLongNodes = 0;
        lShortSeconds += ImportSeconds(lManager, lShort.mPath, lShortNodes);
        lLongSeconds += ImportSeconds(lManager, lLong.mPath, lLongNodes);
        if (lShortNodes != 100 || lLongNodes != 1000)
        {
            pState.SkipWithError("the chains could not be imported");
            break;
        }
    }
    const double lRuns = static_cast<double>(pState.iterations());
    pState.counters["chain100_s"] = lShortSeconds / lRuns;
    pState.counters["chain1000_s"] = lLongSeconds / lRuns;
    // Time proportional to depth gives a growth near 10, and time rising with the square of the
    // depth one near 100, so the two are easy to tell apart.
    pState.counters["chain_growth"] = EkzBench::Ratio(lLongSeconds, lShortSeconds);
    lManager->Destroy();
}
BENCHMARK(BM_TransformChainImport)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
