// Seeds of the tess2d target: the triangulator tests' polygons (three points, a quad, an L, a
// square with a hole, an open loop, a star), and hostile ones (duplicates, collinear points,
// crossing loop edges, a coordinate that is not a number).
#include "../seedwriters.h"
#include "../tess2dinput.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using hxLinear::Point2;

// Gathers one run. pPolygon holds the point indices of all loops back to back, and pSizes says how
// many entries belong to each, including the repeated index that closes a loop.
Tess2dInput Run(std::vector<Point2> pPoints, std::vector<int> pPolygon, std::vector<int> pSizes, int pStart = 0,
                bool pCounterClockwise = true)
{
    Tess2dInput lInput;
    lInput.mPoints = std::move(pPoints);
    lInput.mPolygon = std::move(pPolygon);
    lInput.mLoopSizes = std::move(pSizes);
    lInput.mStart = pStart;
    lInput.mCounterClockwise = pCounterClockwise;
    return lInput;
}

bool WriteTess2dSeeds(const std::string& pFolder, int& pWritten)
{
    const std::vector<Point2> lL = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    std::vector<Point2> lStar;
    std::vector<int> lStarLoop;
    for (int i = 0; i < 48; ++i)
    {
        // Odd points lie at radius 20 and even ones at 40, 7.5 degrees apart: point 0 is (40, 0)
        // and point 1 is about (19.8, 2.6).
        const double lAngle = 2.0 * M_PI * i / 48.0;
        const double r = i % 2 ? 20.0 : 40.0;
        lStar.push_back(Point2(r * std::cos(lAngle), r * std::sin(lAngle)));
        lStarLoop.push_back(i);
    }
    // Repeating point 0 closes the loop, which makes 49 entries for 48 points and matches the size
    // 49 below.
    lStarLoop.push_back(0);
    const double lNaN = std::numeric_limits<double>::quiet_NaN();
    // In each seed the loop sizes add up to the number of indices, as in "hole" with 5 + 5 = 10.
    // DecodeTess2d relies on that sum to find where the coordinates begin. "open" leaves out the
    // closing index.
    const std::pair<const char*, Tess2dInput> lSeeds[] = {
        {"three", Run({{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2, 0}, {4})},
        {"quad", Run({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, {0, 1, 2, 3, 0}, {5})},
        {"l", Run(lL, {0, 1, 2, 3, 4, 5, 0}, {7}, 6)},
        {"l-clockwise", Run(lL, {0, 5, 4, 3, 2, 1, 0}, {7}, 0, false)},
        {"hole", Run({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {1, 3}, {3, 3}, {3, 1}}, {0, 1, 2, 3, 0, 4, 5, 6, 7, 4},
                     {5, 5}, 8)},
        {"open", Run(lL, {0, 1, 2, 3, 4, 5}, {6})},
        {"star", Run(lStar, lStarLoop, {49}, 48)},
        {"duplicates", Run({{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, {0, 1, 2, 3, 4, 5, 0}, {7})},
        {"collinear", Run({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {0, 1, 2, 3, 4, 0}, {6})},
        {"crossing", Run({{0, 0}, {2, 2}, {2, 0}, {0, 2}, {1, 3}}, {0, 1, 2, 3, 0, 4, 1}, {5, 2})},
        {"not-a-number", Run({{0, 0}, {1, 0}, {lNaN, 1}, {0, 1}}, {0, 1, 2, 3, 0}, {5})},
    };
    for (const auto& lSeed : lSeeds)
        if (!WriteTextSeed(pFolder + "/tess2d-" + lSeed.first + ".bin", EncodeTess2d(lSeed.second), pWritten))
            return false;
    return true;
}
} // namespace

EKZ_SEED_WRITER(tess2d, WriteTess2dSeeds);
