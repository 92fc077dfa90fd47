// Seeds of the surfaces target: a B-spline patch with a skin and a target over a clamped cubic
// NURBS, a closed patch with a sparse target over a NURBS of repeated knots, and short ones.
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

std::vector<int> Repeat(int pCount, const std::vector<int>& pItem)
{
    std::vector<int> lOut;
    for (int i = 0; i < pCount; ++i)
        lOut.insert(lOut.end(), pItem.begin(), pItem.end());
    return lOut;
}

std::vector<int> Join(std::vector<std::vector<int>> pParts)
{
    std::vector<int> lOut;
    for (const auto& lPart : pParts)
        lOut.insert(lOut.end(), lPart.begin(), lPart.end());
    return lOut;
}

bool WriteSurfaceSeeds(const std::string& pFolder, int& pWritten)
{
    const std::vector<std::pair<std::string, std::vector<int>>> lSeeds = {
        // 4 x 4 B-spline patch step 2, skin of 3 points, full target; cubic 4 x 4 NURBS.
        {"bspline", Join({{3, 3, 4, 4, 2, 2, 0}, Repeat(16, {1, 2, 3}), {3, 0, 3, 0, 16, 5, 16, 15, 16},
                          Repeat(16, {1, 1, 5}), {4, 4, 4, 4, 2, 2, 2, 2}, Repeat(16, {1, 2, 3, 32}),
                          {0, 0, 0, 0, 1, 0, 0, 0}, {1, 1, 1, 1, 2, 1, 1, 1}, {0, 1, 1}})},
        // Closed linear by Bezier patch, a sparse target; a closed quadratic NURBS.
        {"closed", Join({{4, 0, 5, 4, 3, 1, 1}, Repeat(20, {2, 0, 7}), {6, 3}, Repeat(3, {1, 1, 1}),
                         {3, 3, 5, 5, 1, 0, 3, 3}, Repeat(25, {4, 4, 4, 16}), Repeat(9, {1}),
                         Repeat(9, {2}), {3, 1, 2, 0, 1, 1}, Repeat(25, {0, 0, 2})})},
        {"short", {3, 3, 3, 2, 4, 4, 0}},
        {"empty", {}},
    };
    for (const auto& lSeed : lSeeds)
        if (!WriteTextSeed(pFolder + "/surfaces-" + lSeed.first + ".bin", Bytes(lSeed.second), pWritten))
            return false;
    return true;
}
} // namespace

EKZ_SEED_WRITER(surfaces, WriteSurfaceSeeds);
