/*
 * Evaluates a bicubic-style patch surface on a regular grid, giving points, normals and, on
 * request, the weight of each control point in each grid point. Setters only store a direction's
 * settings and mark what they make stale: a zero grid count, the table flag or the cap flag.
 * EvaluateSurface then refreshes the counts, basis tables and cap flags in that order before it
 * runs the exact-normal walk and the weight walk. Both walks visit segments and samples in the
 * same order, so one running index names the same grid point in each. Source and destination
 * arrays are used through plain pointers and are not freed here.
 */
#include "ekzsdk/utils/ekzsurfaceevaluator.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"

#include <climits>
#include <cmath>

// In these matrices row r belongs to control point r of the window, and its four columns are the
// coefficients of t cubed, t squared, t and 1. The first row here, -1 3 -3 1, is therefore (1 - t)
// cubed. The constant in the last row is zero in all five matrices, which the walk in
// EvaluateSurfaceExactNormal relies on.
const double EkzSurfaceEvaluator::Bezier[16] = {-1, 3, -3, 1, 3, -6, 3, 0, -3, 3, 0, 0, 1, 0, 0, 0};
// Only three points carry weight; the zero last row makes the fourth point of the window count for
// nothing.
const double EkzSurfaceEvaluator::BezierQuadric[16] = {0, 1, -2, 1, 0, -2, 2, 0, 0, 1, 0, 0, 0, 0, 0, 0};
// The same values as CardinalMatrix gives for a tension of 1.
const double EkzSurfaceEvaluator::Cardinal[16] = {-0.5, 1, -0.5, 0, 1.5, -2.5, 0, 1,
                                                  -1.5, 2, 0.5, 0, 0.5, -0.5, 0, 0};
const double EkzSurfaceEvaluator::BSpline[16] = {-1.0 / 6.0, 0.5,  -0.5, 1.0 / 6.0, 0.5,       -1.0, 0, 2.0 / 3.0,
                                                 -0.5,       0.5,  0.5,  1.0 / 6.0, 1.0 / 6.0, 0,    0, 0};
// The first two rows are 1 - t and t; the other two points of the window get no weight.
const double EkzSurfaceEvaluator::Linear[16] = {0, 0, -1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};

namespace
{
// Beyond this many grid points the points' doubles no longer fit an int.
const unsigned long long kMaxGridPoints = static_cast<unsigned long long>(INT_MAX) / 4;


// Matrix, order and after step belong together: the order is the number of points a segment uses,
// the after step how many points the next segment moves on.
struct PatchBasis
{
    const double* mMatrix;
    unsigned int mOrder;
    unsigned int mAfterStep;
};

// Indexed by the curve type, so the rows must stay in the order of the type values 0 to 4. A
// Bezier segment moves on by 3 of its 4 points because neighbours share an end point: 7 points
// make 2 segments.
const PatchBasis kPatchBases[5] = {{EkzSurfaceEvaluator::Bezier, 4, 3},
                                   {EkzSurfaceEvaluator::BezierQuadric, 3, 2},
                                   {EkzSurfaceEvaluator::Cardinal, 4, 1},
                                   {EkzSurfaceEvaluator::BSpline, 4, 1},
                                   {EkzSurfaceEvaluator::Linear, 2, 1}};

// Fills a 16-entry matrix in the row layout of the constants above. For a tension of 1 the second
// row becomes 1.5, -2.5, 0, 1.
void CardinalMatrix(double pS, double* pMatrix)
{
    const double lM[16] = {-pS / 2, pS, -pS / 2, 0, 2 - pS / 2, pS / 2 - 3, 0, 1,
                           pS / 2 - 2, 3 - pS, pS / 2, 0, pS / 2, -pS / 2, 0, 0};
    for (int i = 0; i < 16; ++i)
        pMatrix[i] = lM[i];
}

// True when, on x, y and z separately, the summed steps between consecutive points are below
// the collapse tolerance.
bool Collapses(const double* pFirst, size_t pStride, unsigned int pCount)
{
    // Absolute steps are summed so that a line running out and back does not cancel to zero. The
    // stride is in doubles: 4 walks along a row, 4 times the row length walks down a column.
    double lSum[3] = {0.0, 0.0, 0.0};
    for (unsigned int i = 1; i < pCount; ++i)
    {
        const double* lA = pFirst + (i - 1) * pStride;
        const double* lB = pFirst + i * pStride;
        for (int c = 0; c < 3; ++c)
            lSum[c] += std::fabs(lB[c] - lA[c]);
    }
    return lSum[0] < 1e-8 && lSum[1] < 1e-8 && lSum[2] < 1e-8;
}
} // namespace

EkzSurfaceEvaluator::EkzSurfaceEvaluator() = default;

// The arrays are only let go, not freed, so they stay with whoever supplied them.
EkzSurfaceEvaluator::~EkzSurfaceEvaluator()
{
    mDestination = nullptr;
    mDestinationNormals = nullptr;
    mSource = nullptr;
}

// The object deletes itself, so it must have been made with EkzNew, as EkzSurfaceEvaluatorCreate
// does, and must not be touched afterwards.
void EkzSurfaceEvaluator::Destroy()
{
    EkzDelete(this);
}

// A zero count means "count again", which the next GetCurvePointCountX does. The basis tables stay
// valid because they do not depend on the mode.
void EkzSurfaceEvaluator::SetEvaluationModeU(int pMode)
{
    mU.mMode = pMode;
    mCountX = 0;
}

void EkzSurfaceEvaluator::SetEvaluationModeV(int pMode)
{
    mV.mMode = pMode;
    mCountY = 0;
}

// A step of 0 is raised to 1. The step sets the number of samples per segment, so both the tables
// and the grid count become stale.
void EkzSurfaceEvaluator::SetEvaluationStepU(unsigned int pStep)
{
    mU.mStep = pStep ? pStep : 1;
    mTablesDirty = true;
    mCountX = 0;
}

void EkzSurfaceEvaluator::SetEvaluationStepV(unsigned int pStep)
{
    mV.mStep = pStep ? pStep : 1;
    mTablesDirty = true;
    mCountY = 0;
}

// Leaves the tables valid: they hold four values per sample whatever the order is.
void EkzSurfaceEvaluator::SetOrderU(unsigned int pOrder)
{
    mU.mOrder = pOrder;
    mCountX = 0;
}

void EkzSurfaceEvaluator::SetOrderV(unsigned int pOrder)
{
    mV.mOrder = pOrder;
    mCountY = 0;
}

// The after step also multiplies the samples per segment, so the tables must be rebuilt. Zero is
// stored as given and makes UniformGridCount return 0.
void EkzSurfaceEvaluator::SetAfterStepU(unsigned int pStep)
{
    mU.mAfterStep = pStep;
    mTablesDirty = true;
    mCountX = 0;
}

void EkzSurfaceEvaluator::SetAfterStepV(unsigned int pStep)
{
    mV.mAfterStep = pStep;
    mTablesDirty = true;
    mCountY = 0;
}

// Copies the matrix and derives each row's slope by the power rule: coefficients a, b, c, d become
// 3a, 2b, c. The Bezier row -1 3 -3 1 gives -3 6 -3.
void EkzSurfaceEvaluator::SetBlending(Direction& pDirection, const double* pMatrix)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            pDirection.mMatrix[4 * r + c] = pMatrix[4 * r + c];
        pDirection.mDerivative[3 * r + 0] = 3 * pMatrix[4 * r + 0];
        pDirection.mDerivative[3 * r + 1] = 2 * pMatrix[4 * r + 1];
        pDirection.mDerivative[3 * r + 2] = pMatrix[4 * r + 2];
    }
}

// A null matrix leaves the current one in place. The grid count is kept, since it depends on
// counts and steps and not on the weights.
void EkzSurfaceEvaluator::Set_U_Blending_Parameters(const double* pMatrix)
{
    if (!pMatrix)
        return;
    SetBlending(mU, pMatrix);
    mTablesDirty = true;
}

void EkzSurfaceEvaluator::Set_V_Blending_Parameters(const double* pMatrix)
{
    if (!pMatrix)
        return;
    SetBlending(mV, pMatrix);
    mTablesDirty = true;
}

// The local matrix may go out of scope because SetBlending copies it. Order 4 and after step 1 are
// set too, replacing whatever the direction had before.
void EkzSurfaceEvaluator::SetSurfaceTensionU(double pTension)
{
    mU.mTension = pTension;
    double lMatrix[16];
    CardinalMatrix(pTension, lMatrix);
    Set_U_Blending_Parameters(lMatrix);
    SetOrderU(4);
    SetAfterStepU(1);
}

void EkzSurfaceEvaluator::SetSurfaceTensionV(double pTension)
{
    mV.mTension = pTension;
    double lMatrix[16];
    CardinalMatrix(pTension, lMatrix);
    Set_V_Blending_Parameters(lMatrix);
    SetOrderV(4);
    SetAfterStepV(1);
}

// Keeps the pointer, so the array must outlive its use. Points are four doubles each, with U
// running fastest. Call this again after moving points in place, because the cap flags are
// otherwise not tested anew.
void EkzSurfaceEvaluator::SetSourceArray(double* pArray, unsigned int pCountU, unsigned int pCountV)
{
    mSource = pArray;
    mU.mCount = pCountU;
    mV.mCount = pCountV;
    mCapsDirty = true;
    mCountX = 0;
    mCountY = 0;
}

void EkzSurfaceEvaluator::SetAuxSourceArray(int, double*) {}

// Returns the number of grid points along one direction, or 0 when its settings cannot be
// evaluated.
unsigned int EkzSurfaceEvaluator::UniformGridCount(const Direction& pDirection)
{
    // Fewer points than the order would wrap the unsigned segment count into a vast grid; a
    // closed direction stepping by more than one point would run its segments past its rows.
    if (pDirection.mCount < 2 || pDirection.mCount < pDirection.mOrder || pDirection.mAfterStep == 0 ||
        (pDirection.Closed() && pDirection.mAfterStep != 1))
        return 0;
    // Widened before multiplying so that two large steps cannot wrap in 32 bits.
    const unsigned long long lSamples =
        static_cast<unsigned long long>(pDirection.mStep) * pDirection.mAfterStep;
    // An open Bezier direction of 7 points with step 4 has 12 samples per segment and a quotient
    // of 1, giving 12 * 2 + 1 = 25 points; the extra one closes the far end. A closed B-spline of
    // 6 points with step 4 gives 4 * (2 + 4) = 24, with no extra point because the end meets the
    // start.
    const unsigned long long lQuotient = (pDirection.mCount - pDirection.mOrder) / pDirection.mAfterStep;
    const unsigned long long lCount = pDirection.Closed() ? lSamples * (lQuotient + pDirection.mOrder)
                                                          : lSamples * (lQuotient + 1) + 1;
    return lCount < 2 || lCount > kMaxGridPoints ? 0 : static_cast<unsigned int>(lCount);
}

// Both counts are cleared together, so an unusable direction or too large a product rules out the
// whole grid.
void EkzSurfaceEvaluator::CheckGrid(unsigned int& pX, unsigned int& pY) const
{
    if (pX < 2 || pY < 2 || static_cast<unsigned long long>(pX) * pY > kMaxGridPoints)
        pX = pY = 0;
}

void EkzSurfaceEvaluator::CountGrid()
{
    unsigned int lX = UniformGridCount(mU);
    unsigned int lY = UniformGridCount(mV);
    CheckGrid(lX, lY);
    mCountX = lX;
    mCountY = lY;
}

// An invalid configuration also leaves 0, so it is counted again on every call. A recount
// refreshes both directions.
unsigned int EkzSurfaceEvaluator::GetCurvePointCountX()
{
    if (mCountX == 0)
        CountGrid();
    return mCountX;
}

unsigned int EkzSurfaceEvaluator::GetCurvePointCountY()
{
    if (mCountY == 0)
        CountGrid();
    return mCountY;
}

// Cap flags are worked out on first request after the source changes; the other three cap getters
// do the same.
bool EkzSurfaceEvaluator::GetBottomCapU()
{
    if (mCapsDirty)
        Set_Cap_Flag();
    return mBottomCapU;
}

bool EkzSurfaceEvaluator::GetTopCapU()
{
    if (mCapsDirty)
        Set_Cap_Flag();
    return mTopCapU;
}

bool EkzSurfaceEvaluator::GetBottomCapV()
{
    if (mCapsDirty)
        Set_Cap_Flag();
    return mBottomCapV;
}

bool EkzSurfaceEvaluator::GetTopCapV()
{
    if (mCapsDirty)
        Set_Cap_Flag();
    return mTopCapV;
}

// Tabulates the four weights and four slopes for each sample of a segment. There is one row more
// than samples, so that both t = 0 and t = 1 are present.
void EkzSurfaceEvaluator::BuildBasisTable(Direction& pDirection)
{
    const unsigned int lSamples = pDirection.mStep * pDirection.mAfterStep;
    pDirection.mValues.assign((static_cast<size_t>(lSamples) + 1) * 4, 0.0);
    pDirection.mDerivatives.assign((static_cast<size_t>(lSamples) + 1) * 4, 0.0);
    // With no samples the one zero row stays and the division below is avoided.
    if (lSamples == 0)
        return;
    const double* lM = pDirection.mMatrix;
    const double* lD = pDirection.mDerivative;
    const double lStep = 1.0 / lSamples;
    double t = 0.0;
    for (unsigned int i = 0; i <= lSamples; ++i)
    {
        for (int r = 0; r < 4; ++r)
        {
            // For Bezier at t = 0.5 the first weight is -0.125 + 0.75 - 1.5 + 1 = 0.125.
            pDirection.mValues[4 * i + r] = lM[4 * r] * t * t * t + lM[4 * r + 1] * t * t + lM[4 * r + 2] * t + lM[4 * r + 3];
            pDirection.mDerivatives[4 * i + r] = lD[3 * r] * t * t + lD[3 * r + 1] * t + lD[3 * r + 2];
        }
        t += lStep;
    }
}

void EkzSurfaceEvaluator::SetBiTable()
{
    BuildBasisTable(mU);
}

void EkzSurfaceEvaluator::SetBjTable()
{
    BuildBasisTable(mV);
}

namespace
{
// Sixteen products per (V sample, U sample) pair: entry 4a + b = V[a] * factor * U[b].
void UniformProducts(std::vector<double>& pTable, const std::vector<double>& pV, double pVFactor,
                     const std::vector<double>& pU, double pUFactor)
{
    // An empty input leaves the table empty, which ComputeBlendingFactor tests for. Otherwise the
    // block for samples j and i starts at (j * lRowsU + i) * 16, and readers must index it that
    // way.
    pTable.clear();
    if (pV.empty() || pU.empty())
        return;
    const size_t lRowsV = pV.size() / 4;
    const size_t lRowsU = pU.size() / 4;
    pTable.resize(lRowsV * lRowsU * 16);
    double* lOut = pTable.data();
    for (size_t j = 0; j < lRowsV; ++j)
        for (size_t i = 0; i < lRowsU; ++i)
            for (int a = 0; a < 4; ++a)
                for (int b = 0; b < 4; ++b)
                    *lOut++ = pV[4 * j + a] * pVFactor * pU[4 * i + b] * pUFactor;
}
} // namespace

void EkzSurfaceEvaluator::SetBijTable()
{
    UniformProducts(mProducts, mV.mValues, 1.0, mU.mValues, 1.0);
}

// The factor turns a slope over a whole segment into half the change per sample; with 12 samples
// it is 0.5 / 12. It scales the whole product, so passing it on the V side gives the same result.
void EkzSurfaceEvaluator::SetBdijTable()
{
    const unsigned int lSamples = mU.mStep * mU.mAfterStep;
    UniformProducts(mUProducts, mV.mValues, lSamples ? 0.5 / lSamples : 0.0, mU.mDerivatives, 1.0);
}

void EkzSurfaceEvaluator::SetBidjTable()
{
    const unsigned int lSamples = mV.mStep * mV.mAfterStep;
    UniformProducts(mVProducts, mV.mDerivatives, lSamples ? 0.5 / lSamples : 0.0, mU.mValues, 1.0);
}

// Brings all derived data up to date, then evaluates. It does nothing without a source or a valid
// grid.
void EkzSurfaceEvaluator::EvaluateSurface(EkzWeightedMapping* pMapping)
{
    const unsigned int lX = GetCurvePointCountX();
    const unsigned int lY = GetCurvePointCountY();
    if (lX == 0 || lY == 0 || !mSource)
        return;
    if (mTablesDirty)
    {
        // The two basis tables must come before the product tables, which are multiplied out of
        // them.
        SetBiTable();
        SetBjTable();
        SetBijTable();
        SetBdijTable();
        SetBidjTable();
        SetOtherTable();
        mTablesDirty = false;
    }
    // Sized to the grid itself, which a valid configuration never exceeds.
    const size_t lTangentSize = static_cast<size_t>(lX) * lY * 4;
    // Both tangent arrays always change size together, so testing one is enough.
    if (mUTangents.size() != lTangentSize)
    {
        mUTangents.assign(lTangentSize, 0.0);
        mVTangents.assign(lTangentSize, 0.0);
    }
    // Must precede the evaluation, because Correct_Cap_Normal reads the flags directly and not
    // through the getters.
    if (mCapsDirty)
        Set_Cap_Flag();
    // Points and normals need both destinations, while the mapping below is filled even without
    // them.
    if (mDestination && mDestinationNormals)
        EvaluateSurfaceExactNormal();
    if (pMapping)
        ComputeBlendingFactor(pMapping);
}

namespace
{
// The walk of one uniform direction: segment starts, samples per segment and the wrapped window.
struct UniformWalk
{
    unsigned int mSegments = 0;
    unsigned int mSamples = 0;
    bool mOpen = true;

    unsigned int SampleCount(unsigned int pSegment) const
    {
        return pSegment + 1 == mSegments && mOpen ? mSamples + 1 : mSamples;
    }
};
} // namespace

// Writes points, tangents and normals for the whole grid, then repairs the normals at collapsed
// edges. The tables and tangent arrays must be ready, otherwise it returns without writing.
void EkzSurfaceEvaluator::EvaluateSurfaceExactNormal()
{
    const unsigned int lX = GetCurvePointCountX();
    const unsigned int lY = GetCurvePointCountY();
    if (lX == 0 || lY == 0 || !mSource || !mDestination || !mDestinationNormals || mU.mValues.empty() ||
        mV.mValues.empty() || mUTangents.size() < static_cast<size_t>(lX) * lY * 4)
        return;
    const unsigned int lSamplesU = mU.mStep * mU.mAfterStep;
    const unsigned int lSamplesV = mV.mStep * mV.mAfterStep;
    // Must agree with UniformGridCount, which multiplies the same segment count by the samples.
    // With 6 points, order 4 and after step 1, an open direction has 3 segments and a closed one
    // 6.
    const unsigned int lSegmentsU = mU.Closed() ? (mU.mCount - mU.mOrder) / mU.mAfterStep + mU.mOrder
                                                : (mU.mCount - mU.mOrder) / mU.mAfterStep + 1;
    const unsigned int lSegmentsV = mV.Closed() ? (mV.mCount - mV.mOrder) / mV.mAfterStep + mV.mOrder
                                                : (mV.mCount - mV.mOrder) / mV.mAfterStep + 1;
    // The tensor product taken one direction at a time: each grid row first blends the control
    // rows of its V window into one row of points and one of V derivatives, then each grid point
    // blends four of those. Same terms as the sixteen products, a quarter of the work.
    const double lScaleU = 0.5 / lSamplesU;
    const double lScaleV = 0.5 / lSamplesV;
    const size_t lColumns = mU.mCount;
    mRowPoints.resize(lColumns * 3);
    mRowDerivatives.resize(lColumns * 3);
    size_t lGrid = 0;
    const size_t lGridEnd = static_cast<size_t>(lX) * lY;
    for (unsigned int t = 0; t < lSegmentsV; ++t)
    {
        const unsigned int lRowStart = t * mV.mAfterStep;
        unsigned int lRows[4];
        // In a closed direction the window wraps round to the first rows. In an open one with
        // order below 4 the wrapped rows carry no weight: the last linear segment of 4 rows takes
        // rows 2, 3, 0 and 1, and the basis zeroes the last two.
        for (unsigned int a = 0; a < 4; ++a)
            lRows[a] = (lRowStart + a) % mV.mCount;
        // The sample at t = 1 of a segment is the next one's t = 0, so only the last segment of an
        // open direction writes it.
        const unsigned int lSamplesJ = t + 1 == lSegmentsV && !mV.Closed() ? lSamplesV + 1 : lSamplesV;
        for (unsigned int j = 0; j < lSamplesJ; ++j)
        {
            // At t = 0 the fourth point has zero weight and zero slope in the built-in bases, so
            // it is left out. A custom matrix must keep the last two entries of its last row at
            // zero for this to hold.
            const unsigned int lAEnd = j == 0 ? 3 : 4;
            const double* lBV = &mV.mValues[4 * j];
            const double* lDV = &mV.mDerivatives[4 * j];
            // Every column is blended once per grid row, so the U segments below can share the
            // results where their windows overlap.
            for (size_t c = 0; c < lColumns; ++c)
            {
                double lP[3] = {0, 0, 0};
                double lD[3] = {0, 0, 0};
                for (unsigned int a = 0; a < lAEnd; ++a)
                {
                    const double* lC = ControlPoint(lRows[a], static_cast<unsigned int>(c));
                    const double lDa = lScaleV * lDV[a];
                    for (int k = 0; k < 3; ++k)
                    {
                        lP[k] += lBV[a] * lC[k];
                        lD[k] += lDa * lC[k];
                    }
                }
                for (int k = 0; k < 3; ++k)
                {
                    mRowPoints[3 * c + k] = lP[k];
                    mRowDerivatives[3 * c + k] = lD[k];
                }
            }
            for (unsigned int s = 0; s < lSegmentsU; ++s)
            {
                const unsigned int lColumnStart = s * mU.mAfterStep;
                const double* lQ[4];
                const double* lQd[4];
                for (unsigned int b = 0; b < 4; ++b)
                {
                    const size_t lColumn = (lColumnStart + b) % mU.mCount;
                    lQ[b] = &mRowPoints[3 * lColumn];
                    lQd[b] = &mRowDerivatives[3 * lColumn];
                }
                const unsigned int lSamplesI = s + 1 == lSegmentsU && !mU.Closed() ? lSamplesU + 1 : lSamplesU;
                for (unsigned int i = 0; i < lSamplesI; ++i)
                {
                    // Keeps the writes inside the grid should the walk ever produce more samples
                    // than were counted.
                    if (lGrid >= lGridEnd)
                        return;
                    // The same omission of the fourth point as in V.
                    const unsigned int lBEnd = i == 0 ? 3 : 4;
                    const double* lBU = &mU.mValues[4 * i];
                    const double* lDU = &mU.mDerivatives[4 * i];
                    double* lOut = mDestination + 4 * lGrid;
                    double* lU = &mUTangents[4 * lGrid];
                    double* lV = &mVTangents[4 * lGrid];
                    double lP[3] = {0, 0, 0};
                    double lTU[3] = {0, 0, 0};
                    double lTV[3] = {0, 0, 0};
                    for (unsigned int b = 0; b < lBEnd; ++b)
                    {
                        const double lDb = lScaleU * lDU[b];
                        for (int k = 0; k < 3; ++k)
                        {
                            // Point and V tangent share the U weights and differ only in the row
                            // they blend; the U tangent uses the U slopes on the row of points.
                            lP[k] += lBU[b] * lQ[b][k];
                            lTU[k] += lDb * lQ[b][k];
                            lTV[k] += lBU[b] * lQd[b][k];
                        }
                    }
                    // Only three of the four doubles per entry are written; the fourth keeps its
                    // value.
                    for (int k = 0; k < 3; ++k)
                    {
                        lOut[k] = lP[k];
                        lU[k] = lTU[k];
                        lV[k] = lTV[k];
                    }
                    // V comes before U here and in Correct_Cap_Normal. Swapping them in one place
                    // would turn its normals to the other side.
                    Cross(lV, lU, mDestinationNormals + 4 * lGrid);
                    ++lGrid;
                }
            }
        }
    }
    // Correct_Cap_Normal takes the grid size from these members.
    mCountX = lX;
    mCountY = lY;
    Correct_Cap_Normal();
}

// A side is capped when either of its two outermost lines of control points shrinks to a point.
// Without a source, or with fewer than two points in a direction, all flags stay false.
void EkzSurfaceEvaluator::Set_Cap_Flag()
{
    mCapsDirty = false;
    mBottomCapU = mTopCapU = mBottomCapV = mTopCapV = false;
    const unsigned int lU = mU.mCount;
    const unsigned int lV = mV.mCount;
    if (!mSource || lU < 2 || lV < 2)
        return;
    const size_t lRow = 4 * static_cast<size_t>(lU);
    mBottomCapV = Collapses(ControlPoint(0, 0), 4, lU) || Collapses(ControlPoint(1, 0), 4, lU);
    mTopCapV = Collapses(ControlPoint(lV - 2, 0), 4, lU) || Collapses(ControlPoint(lV - 1, 0), 4, lU);
    // Stepping by a whole row of doubles walks down one column, so U caps test columns where V
    // caps test rows.
    mBottomCapU = Collapses(ControlPoint(0, 0), lRow, lV) || Collapses(ControlPoint(0, 1), lRow, lV);
    mTopCapU = Collapses(ControlPoint(0, lU - 2), lRow, lV) || Collapses(ControlPoint(0, lU - 1), lRow, lV);
}

// Where an edge collapses to a point, the tangent along it vanishes and the cross product has no
// direction. That tangent is taken from the neighbouring grid line instead, and the one resulting
// normal is given to the whole edge.
void EkzSurfaceEvaluator::Correct_Cap_Normal()
{
    const size_t lX = mCountX;
    const size_t lY = mCountY;
    if (lX < 2 || lY < 2 || !mDestinationNormals || mUTangents.size() < lX * lY * 4)
        return;
    // Both helpers take the column first and then the row.
    auto lU = [&](size_t c, size_t r) { return &mUTangents[4 * (r * lX + c)]; };
    auto lV = [&](size_t c, size_t r) { return &mVTangents[4 * (r * lX + c)]; };
    double lN[3];
    if (mBottomCapU)
    {
        // Column 0 has no useful V tangent, so it is borrowed from column 1, while the U tangent
        // is the edge's own.
        Cross(lV(1, 0), lU(0, 0), lN);
        for (size_t r = 0; r < lY; ++r)
            std::copy(lN, lN + 3, mDestinationNormals + 4 * (r * lX));
    }
    if (mTopCapU)
    {
        Cross(lV(lX - 2, 0), lU(lX - 1, 0), lN);
        for (size_t r = 0; r < lY; ++r)
            std::copy(lN, lN + 3, mDestinationNormals + 4 * (r * lX + lX - 1));
    }
    // The V caps run after the U caps, so where both apply the shared corners end with the V cap's
    // normal.
    if (mBottomCapV)
    {
        Cross(lV(0, 0), lU(0, 1), lN);
        for (size_t c = 0; c < lX; ++c)
            std::copy(lN, lN + 3, mDestinationNormals + 4 * c);
    }
    if (mTopCapV)
    {
        Cross(lV(0, lY - 1), lU(0, lY - 2), lN);
        for (size_t c = 0; c < lX; ++c)
            std::copy(lN, lN + 3, mDestinationNormals + 4 * ((lY - 1) * lX + c));
    }
}

// Turns sixteen point addresses into control point indices and copies their weights, scaled by
// pExtra when it is given.
void EkzSurfaceEvaluator::ComputeBlendingCV(double* pBase, double** pPoints, unsigned int pStride,
                                            const double* pWeights, double* pExtra, double* pResults,
                                            unsigned int* pIndices)
{
    for (int i = 0; i < 16; ++i)
    {
        // The addresses must lie in the array of pBase. An offset of 20 doubles with stride 4 is
        // control point 5.
        const long long lOffset = pPoints[i] - pBase;
        pIndices[i] = pStride ? static_cast<unsigned int>(lOffset / static_cast<long long>(pStride)) : 0;
        pResults[i] = pExtra ? pWeights[i] * pExtra[i] : pWeights[i];
    }
}

// Zero weights are skipped, so window points the basis does not use leave no entry in the mapping.
void EkzSurfaceEvaluator::AddBlendingCV(EkzWeightedMapping* pMapping, double* pWeights, unsigned int* pIndices,
                                        unsigned int pGridIndex)
{
    for (int i = 0; i < 16; ++i)
        if (pWeights[i] != 0.0)
            pMapping->Add(static_cast<int>(pIndices[i]), static_cast<int>(pGridIndex), pWeights[i]);
}

// Records which control points shape each grid point, with the grid index counted exactly as in
// EvaluateSurfaceExactNormal. It needs the product table, which EvaluateSurface builds beforehand.
void EkzSurfaceEvaluator::ComputeBlendingFactor(EkzWeightedMapping* pMapping)
{
    const unsigned int lX = GetCurvePointCountX();
    const unsigned int lY = GetCurvePointCountY();
    if (!pMapping || lX == 0 || lY == 0 || !mSource || mProducts.empty())
        return;
    const unsigned int lSamplesU = mU.mStep * mU.mAfterStep;
    const unsigned int lSamplesV = mV.mStep * mV.mAfterStep;
    const unsigned int lSegmentsU = mU.Closed() ? (mU.mCount - mU.mOrder) / mU.mAfterStep + mU.mOrder
                                                : (mU.mCount - mU.mOrder) / mU.mAfterStep + 1;
    const unsigned int lSegmentsV = mV.Closed() ? (mV.mCount - mV.mOrder) / mV.mAfterStep + mV.mOrder
                                                : (mV.mCount - mV.mOrder) / mV.mAfterStep + 1;
    // The table keeps the closing sample for every row, so the row length is one more than the
    // samples even where a segment does not visit it.
    const size_t lRowBlocks = static_cast<size_t>(lSamplesU) + 1;
    const size_t lGridEnd = static_cast<size_t>(lX) * lY;
    size_t lGrid = 0;
    double* lPoints[16];
    double lWeights[16];
    unsigned int lIndices[16];
    for (unsigned int t = 0; t < lSegmentsV; ++t)
    {
        const unsigned int lRowStart = t * mV.mAfterStep;
        const unsigned int lSamplesJ = t + 1 == lSegmentsV && !mV.Closed() ? lSamplesV + 1 : lSamplesV;
        for (unsigned int j = 0; j < lSamplesJ; ++j)
            for (unsigned int s = 0; s < lSegmentsU; ++s)
            {
                const unsigned int lColumnStart = s * mU.mAfterStep;
                for (unsigned int a = 0; a < 4; ++a)
                    for (unsigned int b = 0; b < 4; ++b)
                        lPoints[4 * a + b] = ControlPoint((lRowStart + a) % mV.mCount, (lColumnStart + b) % mU.mCount);
                const unsigned int lSamplesI = s + 1 == lSegmentsU && !mU.Closed() ? lSamplesU + 1 : lSamplesU;
                for (unsigned int i = 0; i < lSamplesI && lGrid < lGridEnd; ++i)
                {
                    // The stride of 4 is the number of doubles per control point. With 12 samples
                    // in U, j = 2 and i = 3 the weights start at (2 * 13 + 3) * 16 = 464.
                    ComputeBlendingCV(mSource, lPoints, 4, &mProducts[(j * lRowBlocks + i) * 16], nullptr, lWeights,
                                      lIndices);
                    AddBlendingCV(pMapping, lWeights, lIndices, static_cast<unsigned int>(lGrid));
                    ++lGrid;
                }
            }
    }
    mCountX = lX;
    mCountY = lY;
}

// The caller owns the result and releases it with Destroy.
EkzSurfaceEvaluator* EkzSurfaceEvaluatorCreate()
{
    return EkzNew<EkzSurfaceEvaluator>();
}

// Applies one row of kPatchBases. A null evaluator or a type outside 0 to 4 changes nothing.
void SetSurfaceCurveTypeU(EkzSurfaceEvaluator* pEvaluator, int pType)
{
    if (!pEvaluator || pType < 0 || pType > 4)
        return;
    const PatchBasis& lBasis = kPatchBases[pType];
    pEvaluator->Set_U_Blending_Parameters(lBasis.mMatrix);
    pEvaluator->SetOrderU(lBasis.mOrder);
    pEvaluator->SetAfterStepU(lBasis.mAfterStep);
    // The step is reset to 4, so a different one must be set after this call. A Bezier segment
    // then has 4 * 3 = 12 samples, a linear one 4.
    pEvaluator->SetEvaluationStepU(4);
}

void SetSurfaceCurveTypeV(EkzSurfaceEvaluator* pEvaluator, int pType)
{
    if (!pEvaluator || pType < 0 || pType > 4)
        return;
    const PatchBasis& lBasis = kPatchBases[pType];
    pEvaluator->Set_V_Blending_Parameters(lBasis.mMatrix);
    pEvaluator->SetOrderV(lBasis.mOrder);
    pEvaluator->SetAfterStepV(lBasis.mAfterStep);
    pEvaluator->SetEvaluationStepV(4);
}

// Only the curve types are set; the source array and destinations must still be supplied before
// evaluating. The caller owns the evaluator.
EkzSurfaceEvaluator* EkzGeneralUniformSurfaceCreate(EkzPatch::EType pUType, EkzPatch::EType pVType)
{
    EkzSurfaceEvaluator* lEvaluator = EkzSurfaceEvaluatorCreate();
    SetSurfaceCurveTypeU(lEvaluator, pUType);
    SetSurfaceCurveTypeV(lEvaluator, pVType);
    return lEvaluator;
}
