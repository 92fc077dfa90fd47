// Fuzz target: bytes become points, loops and a start index (tess2dinput.h) for the 2D
// triangulator, and the same points lifted onto a tilted plane for the 3D entry. Every run
// must end, and every output index must name one of the points.
#include "hx/tess/hxtess.h"

#include "tess2dinput.h"

#include <cstdint>
#include <vector>

namespace
{
void Require(bool pCondition)
{
    if (!pCondition)
        __builtin_trap();
}

void CheckTriangles(const std::vector<int>& pTriangles, std::size_t pPoints)
{
    Require(pTriangles.size() % 3 == 0);
    for (int lIndex : pTriangles)
        Require(lIndex >= 0 && static_cast<std::size_t>(lIndex) < pPoints);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    const Tess2dInput lInput = DecodeTess2d(pData, pSize);
    std::vector<int> lTriangles;
    hxTess::Tess2dConstrainedTriangulate lTess;
    const bool lDone = lTess.triangulate(lInput.mPoints, lInput.mStart, lInput.mPolygon, lInput.mLoopSizes,
                                         lInput.mCounterClockwise, lTriangles);
    Require(lDone || lTriangles.empty());
    CheckTriangles(lTriangles, lInput.mPoints.size());

    std::vector<hxLinear::Point> lLifted;
    for (const hxLinear::Point2& p : lInput.mPoints)
        lLifted.push_back(hxLinear::Point(p.x, 0.5 * p.y, p.y - 0.25 * p.x));
    hxTess::triangulate(lLifted, lInput.mPolygon, lInput.mLoopSizes, lTriangles);
    CheckTriangles(lTriangles, lInput.mPoints.size());
    return 0;
}
