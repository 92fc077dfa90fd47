// The byte form of a triangulation run shared by the tess2d fuzz target and its seed writer:
// a flag byte (bit 0: counter-clockwise), the point count, the start index, the loop count, one
// byte per loop size, one byte per index (as many as the sizes add up to, or what remains), then
// two bytes per coordinate (little-endian, in sixteenths; 0x7FFF is not a number, 0x7FFE
// infinite). Bytes that run out leave the rest short, which the triangulator must refuse.
#ifndef EKZ_TESTS_FUZZ_TESS2DINPUT_H
#define EKZ_TESTS_FUZZ_TESS2DINPUT_H

#include "hx/linear/hxlineartypes.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

struct Tess2dInput
{
    bool mCounterClockwise = true;
    int mStart = 0;
    std::vector<hxLinear::Point2> mPoints;
    std::vector<int> mPolygon;
    std::vector<int> mLoopSizes;
};

inline double Tess2dCoordinate(std::uint16_t pRaw)
{
    if (pRaw == 0x7FFF)
        return std::numeric_limits<double>::quiet_NaN();
    if (pRaw == 0x7FFE)
        return std::numeric_limits<double>::infinity();
    return static_cast<std::int16_t>(pRaw) / 16.0;
}

inline Tess2dInput DecodeTess2d(const std::uint8_t* pData, std::size_t pSize)
{
    Tess2dInput lInput;
    std::size_t lAt = 0;
    const auto lByte = [&](int pDefault) { return lAt < pSize ? static_cast<int>(pData[lAt++]) : pDefault; };
    lInput.mCounterClockwise = (lByte(1) & 1) != 0;
    const int lPoints = lByte(0);
    lInput.mStart = lByte(0);
    const int lLoops = lByte(0);
    int lIndices = 0;
    for (int i = 0; i < lLoops && lAt < pSize; ++i)
    {
        lInput.mLoopSizes.push_back(lByte(0));
        lIndices += lInput.mLoopSizes.back();
    }
    for (int i = 0; i < lIndices && lAt < pSize; ++i)
        lInput.mPolygon.push_back(lByte(0));
    for (int i = 0; i < lPoints && lAt + 3 < pSize; ++i)
    {
        const std::uint16_t x = static_cast<std::uint16_t>(pData[lAt] | pData[lAt + 1] << 8);
        const std::uint16_t y = static_cast<std::uint16_t>(pData[lAt + 2] | pData[lAt + 3] << 8);
        lAt += 4;
        lInput.mPoints.push_back(hxLinear::Point2(Tess2dCoordinate(x), Tess2dCoordinate(y)));
    }
    return lInput;
}

// Coordinates are rounded to sixteenths within the 16-bit range.
inline std::string EncodeTess2d(const Tess2dInput& pInput)
{
    std::string lBytes;
    lBytes += static_cast<char>(pInput.mCounterClockwise ? 1 : 0);
    lBytes += static_cast<char>(pInput.mPoints.size());
    lBytes += static_cast<char>(pInput.mStart);
    lBytes += static_cast<char>(pInput.mLoopSizes.size());
    for (int lSize : pInput.mLoopSizes)
        lBytes += static_cast<char>(lSize);
    for (int lIndex : pInput.mPolygon)
        lBytes += static_cast<char>(lIndex);
    for (const hxLinear::Point2& p : pInput.mPoints)
        for (double lValue : {p.x, p.y})
        {
            std::uint16_t lRaw = 0x7FFF;
            if (std::isinf(lValue))
                lRaw = 0x7FFE;
            else if (!std::isnan(lValue))
                lRaw = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(lValue * 16.0)));
            lBytes += static_cast<char>(lRaw & 0xFF);
            lBytes += static_cast<char>(lRaw >> 8);
        }
    return lBytes;
}

#endif
