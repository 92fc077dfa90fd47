// Seeds of the alembic target: archives of the test writer (a transform over an animated
// triangle with normals and UVs, materials with a texture, a deep chain, odd samplings) and
// damaged ones (truncated, a child past the end, a group that is its own child).
#include "../seedwriters.h"

#include "../../support/ekzalembictestwriter.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace ekzabctest;

Archive Animated()
{
    Archive lArchive;
    const uint32_t lRate = lArchive.AddTimeSampling(1.0 / 24.0, {0.0});
    std::vector<std::vector<double>> lMoves;
    for (int i = 0; i < 4; ++i)
        lMoves.push_back({static_cast<double>(i), 0.0, 0.0});
    Object& lA = lArchive.mTop.Add(Xform("a", lMoves, lRate));
    MeshSpec lMesh;
    lMesh.mPoints = {{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1}};
    lMesh.mFaceIndices = {0, 1, 2, 1, 3, 2};
    lMesh.mFaceCounts = {3, 3};
    lMesh.mNormals = {0, 0, 1, 0, 0, 1};
    lMesh.mNormalIndices = {0, 1, 0, 1, 0, 1};
    lMesh.mUVs = {0, 0, 1, 0, 0, 1, 1, 1};
    lMesh.mUVScope = "vtx";
    lMesh.mUVIndices = {0, 1, 2, 3};
    lMesh.mTimeSampling = lRate;
    Object& lShape = lA.Add(PolyMesh("m", lMesh));
    lShape.mProperties.Add(Leaf(Property::kScalar, ".material.assign", kString, 1, {PackStrings({"/looks/wood"})}));
    Object& lLooks = lArchive.mTop.Add(Named("looks"));
    NodeSpec lFile{"file1", "file", {}, {{"fileTextureName", "wood.png"}}, {}};
    NodeSpec lLambert{"lam", "lambert", {{"color", {0.2f, 0.3f, 0.4f}}}, {}, {"color", "file1.outColor"}};
    lLooks.Add(Material("wood", {lFile, lLambert}));
    NodeSpec lBlinn{"b", "blinn", {{"eccentricity", {0.3f}}}, {}, {}};
    lLooks.Add(Material("shiny", {lBlinn}));
    return lArchive;
}

Archive OddSamplings()
{
    Archive lArchive;
    const uint32_t lAcyclic = lArchive.AddTimeSampling(AcyclicTimePerCycle(), {0.0, 0.5, 3.0});
    const uint32_t lCyclic = lArchive.AddTimeSampling(1.0, {0.0, 0.25});
    const uint32_t lZero = lArchive.AddTimeSampling(0.0, {0.0});
    lArchive.mTop.Add(Xform("acyclic", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, lAcyclic));
    lArchive.mTop.Add(Xform("cyclic", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, lCyclic));
    lArchive.mTop.Add(Xform("zero", {{0, 0, 0}, {1, 0, 0}}, lZero));
    lArchive.mTop.Add(XformOps("ops", {0x00, 0x20, 0x40, 0x30},
                               {{2, 2, 2, 0, 1, 0, 45, 30, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}}));
    return lArchive;
}

Archive Deep()
{
    Archive lArchive;
    Object lChain = Xform("n", {{1, 0, 0}});
    for (int i = 0; i < 40; ++i)
    {
        Object lParent = Xform("n", {{1, 0, 0}});
        lParent.mChildren.push_back(lChain);
        lChain = lParent;
    }
    lArchive.mTop.mChildren.push_back(lChain);
    return lArchive;
}

bool WriteAlembicSeeds(const std::string& pFolder, int& pWritten)
{
    Archive lAnimated = Animated();
    const Bytes lGood = lAnimated.Write();
    Archive lOdd = OddSamplings();
    Archive lDeep = Deep();
    uint64_t lRoot;
    std::memcpy(&lRoot, lGood.data() + 8, 8);
    Bytes lChildPast = lGood;
    const uint64_t lFar = lGood.size() + 64;
    std::memcpy(lChildPast.data() + lRoot + 8 + 2 * 8, &lFar, 8);
    Bytes lSelf = lGood;
    std::memcpy(lSelf.data() + lRoot + 8 + 2 * 8, &lRoot, 8);
    const std::vector<std::pair<std::string, Bytes>> lSeeds = {
        {"animated", lGood},
        {"samplings", lOdd.Write()},
        {"deep", lDeep.Write()},
        {"truncated", Bytes(lGood.begin(), lGood.begin() + static_cast<long>(lGood.size() * 2 / 3))},
        {"child-past-end", lChildPast},
        {"self-child", lSelf},
    };
    for (const auto& lSeed : lSeeds)
        if (!WriteTextSeed(pFolder + "/alembic-" + lSeed.first + ".abc", std::string(lSeed.second.begin(), lSeed.second.end()),
                           pWritten))
            return false;
    return true;
}
} // namespace

EKZ_SEED_WRITER(alembic, WriteAlembicSeeds);
