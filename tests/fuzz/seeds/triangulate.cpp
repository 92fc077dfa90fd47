// Seeds of the triangulate target: a quad with normals, UVs and smoothing and a blend shape, a
// pentagon with edges, and hostile meshes (vertices naming missing points, short elements).
#include "../seedwriters.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
std::string Bytes(const std::vector<int>& pValues)
{
    std::string lOut;
    for (int v : pValues)
        lOut.push_back(static_cast<char>(static_cast<unsigned char>(v & 0xff)));
    return lOut;
}

bool WriteTriangulateSeeds(const std::string& pFolder, int& pWritten)
{
    const std::vector<int> lQuadPoints = {4, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    auto lWith = [](std::vector<int> pHead, const std::vector<int>& pTail)
    {
        pHead.insert(pHead.end(), pTail.begin(), pTail.end());
        return pHead;
    };
    const std::vector<std::pair<std::string, std::vector<int>>> lSeeds = {
        // One quad; normals by polygon vertex, UVs index to direct, smoothing by edge, a blend shape.
        {"quad", lWith(lQuadPoints, {1, 4, 0, 0, 1, 2, 3, 2, 0, 4, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 2, 2, 1,
                                     1, 1, 4, 0, 1, 2, 3, 4, 0, 4, 1, 0, 0, 0, 0, 3, 2, 2, 0, 4, 1, 0, 0, 0, 1, 0, 0, 1,
                                     0, 0, 1, 0, 0})},
        {"pentagon-edges", {5, 0, 0, 0, 2, 0, 0, 3, 2, 0, 1, 3, 0, -1, 2, 0, 1, 5, 1, 0, 1, 2, 3, 4, 0, 0, 0, 0, 1}},
        {"missing-points", lWith(lQuadPoints, {2, 4, 0, 0, 1, 2, 9, 4, 0, -5, 1, 2, 3, 2, 2, 1, 0, 0, 6, 1, 2, 3, 4, 5, 6, 0, 0, 0, 3})},
        {"short-elements", lWith(lQuadPoints, {1, 4, 0, 0, 1, 2, 3, 2, 0, 1, 1, 0, 0, 0, 0, 4, 0, 1, 7, 0, 0, 0, 7})},
    };
    for (const auto& lSeed : lSeeds)
        if (!WriteTextSeed(pFolder + "/triangulate-" + lSeed.first + ".bin", Bytes(lSeed.second), pWritten))
            return false;
    return true;
}
} // namespace

EKZ_SEED_WRITER(triangulate, WriteTriangulateSeeds);
