// Seeds of the alembic target: archives of the test writer (a transform over an animated
// triangle with normals and UVs, materials with a texture, a deep chain, odd samplings,
// instances) and damaged ones (truncated, a child past the end, a group that is its own child,
// an instance of its own parent); the archives the library itself wrote (tests/data/alembic),
// whole, cut short and with their root group's top object pointing past the end.
#include "../seedwriters.h"

#include "../../support/ekzalembictestwriter.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef EKZ_TEST_DATA_DIR
#error "EKZ_TEST_DATA_DIR names the folder of the test data"
#endif

namespace
{
using namespace ekzabctest;

// Builds the sound archive behind several damaged seeds: WriteAlembicSeeds writes it once, then
// cuts or patches copies of those bytes. Each reference that Add returns is used up before the
// same parent gets another child, so none has to outlive a growing child list.
Archive Animated()
{
    Archive lArchive;
    const uint32_t lRate = lArchive.AddTimeSampling(1.0 / 24.0, {0.0});
    std::vector<std::vector<double>> lMoves;
    for (int i = 0; i < 4; ++i)
        lMoves.push_back({static_cast<double>(i), 0.0, 0.0});
    Object& lA = lArchive.mTop.Add(Xform("a", lMoves, lRate));
    MeshSpec lMesh;
    // Each sample holds four points as twelve floats, the second one moved by 1 in z. The two
    // triangles have six corners in all, hence six normal indices, while the UVs are indexed once
    // per point.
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
    // The path must match the material added under looks below; renaming wood in one place would
    // leave the mesh pointing at nothing.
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
    // Two times in a cycle of one second: samples 0, 1 and 2 fall at 0, 0.25 and 1.0, the third
    // opening the second cycle.
    const uint32_t lCyclic = lArchive.AddTimeSampling(1.0, {0.0, 0.25});
    // A cycle of no length puts both samples of zero at time 0, so the gap between them is zero as
    // well.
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
    // Wraps a copy of the chain so far in a new parent, so it grows from the innermost object
    // outwards: 40 rounds around the first object give 41 nested ones, all named n.
    for (int i = 0; i < 40; ++i)
    {
        Object lParent = Xform("n", {{1, 0, 0}});
        lParent.mChildren.push_back(lChain);
        lChain = lParent;
    }
    lArchive.mTop.mChildren.push_back(lChain);
    return lArchive;
}

// An instance of a plain object and, through /garden/copy, an instance of an instance. garden has
// to stay the second child of the top, since the instance-of-parent seed reaches it as
// mChildren[1].
Archive Instances()
{
    Archive lArchive;
    Object& lSource = lArchive.mTop.Add(Xform("proto", {{0, 2, 0}}));
    MeshSpec lMesh;
    lMesh.mPoints = {{0, 0, 0, 1, 0, 0, 0, 1, 0}};
    lMesh.mFaceIndices = {0, 1, 2};
    lMesh.mFaceCounts = {3};
    lSource.Add(PolyMesh("leaf", lMesh));
    Object& lHolder = lArchive.mTop.Add(Xform("garden", {{3, 0, 0}}));
    lHolder.Add(Instance("copy", "/proto"));
    lHolder.Add(Instance("again", "/garden/copy"));
    return lArchive;
}

// The library's archives of the test data, as they are and damaged.
bool WriteLibrarySeeds(const std::string& pFolder, int& pWritten)
{
    for (const char* lName : {"rig_xforms", "skin_anim", "looks", "proto_instance", "decompose"})
    {
        std::ifstream lFile(std::string(EKZ_TEST_DATA_DIR) + "/alembic/" + lName + ".abc", std::ios::binary);
        const std::string lBytes((std::istreambuf_iterator<char>(lFile)), std::istreambuf_iterator<char>());
        // A file that can't be opened reads as empty and ends here too. Sixteen bytes are the
        // least that hold the root group's position, stored in the eight bytes from offset 8.
        if (lBytes.size() < 16)
            return false;
        uint64_t lRoot = 0;
        std::memcpy(&lRoot, lBytes.data() + 8, 8);
        std::string lPastEnd = lBytes;
        const uint64_t lFar = lBytes.size() + 64;
        // The group starts with an eight-byte child count, then eight bytes per child, so its
        // third slot is at lRoot + 24: for a root at 16 that is bytes 40 to 47, which needs 48
        // bytes. A shorter file is left as it is, and its past-end seed equals the whole one.
        if (lRoot + 8 + 3 * 8 <= lBytes.size())
            std::memcpy(&lPastEnd[lRoot + 8 + 2 * 8], &lFar, 8);
        const std::string lStem = pFolder + "/alembic-library-" + lName;
        if (!WriteTextSeed(lStem + ".abc", lBytes, pWritten) ||
            !WriteTextSeed(lStem + "-cut.abc", lBytes.substr(0, lBytes.size() * 3 / 4), pWritten) ||
            !WriteTextSeed(lStem + "-past-end.abc", lPastEnd, pWritten))
            return false;
    }
    return true;
}

bool WriteAlembicSeeds(const std::string& pFolder, int& pWritten)
{
    if (!WriteLibrarySeeds(pFolder, pWritten))
        return false;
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
    // The slot now holds the position of the very group it sits in, so following it leads back to
    // the root group again and again.
    std::memcpy(lSelf.data() + lRoot + 8 + 2 * 8, &lRoot, 8);
    const std::vector<std::pair<std::string, Bytes>> lSeeds = {
        {"animated", lGood},
        {"samplings", lOdd.Write()},
        {"deep", lDeep.Write()},
        {"truncated", Bytes(lGood.begin(), lGood.begin() + static_cast<long>(lGood.size() * 2 / 3))},
        {"child-past-end", lChildPast},
        {"self-child", lSelf},
        {"instances", Instances().Write()},
        {"instance-of-parent", [] {
             // garden gets a child that instances garden itself, so expanding the instance meets
             // the same instance again one level down.
             Archive lLoop = Instances();
             lLoop.mTop.mChildren[1].Add(Instance("loop", "/garden"));
             return lLoop.Write();
         }()},
    };
    // The text is built from iterators, as the archive bytes include zeros at which a C string
    // would stop.
    for (const auto& lSeed : lSeeds)
        if (!WriteTextSeed(pFolder + "/alembic-" + lSeed.first + ".abc", std::string(lSeed.second.begin(), lSeed.second.end()),
                           pWritten))
            return false;
    return true;
}
} // namespace

EKZ_SEED_WRITER(alembic, WriteAlembicSeeds);
