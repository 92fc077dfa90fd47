// The rational, non-uniform surface evaluator.
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"
#include "ekzsdk/utils/ekzsurfaceevaluator.h"

#include <climits>

namespace
{
// Knot intervals no longer than this count as empty. The span counts and the table builder share
// the limit, so the builder looks for the same intervals that were counted, and a basis term whose
// denominator is not above it is dropped instead of divided.
const double kSpanTolerance = 1e-8;
// Each grid point takes 16 products, so a cap of 134217727 points keeps the length of a product
// table within an int.
const unsigned long long kMaxGridPoints = static_cast<unsigned long long>(INT_MAX) / 16;


// B(j, m) for j = i .. i + k - m, built up from order 1: the recursion's own terms, each lower
// function computed once instead of once per path.
void BasisLadder(double pT, unsigned int pI, unsigned int pK, const double* pKnots, std::vector<double>& pValues,
                 std::vector<double>* pDerivatives)
{
    // The knot at pI + pK must exist, because the order 1 row below reads that far; both callers
    // test it first.
    pValues.assign(pK, 0.0);
    if (pDerivatives)
        pDerivatives->assign(pK, 0.0);
    // The intervals are half open: at t equal to the last knot no entry is 1, and every function
    // comes out 0 there.
    for (unsigned int j = 0; j < pK; ++j)
        pValues[j] = pKnots[pI + j] <= pT && pT < pKnots[pI + j + 1] ? 1.0 : 0.0;
    // Each pass raises the order in place. With j rising, entry j + 1 still holds its order m - 1
    // value when entry j is rewritten. For knots 0, 1, 2, 3, order 2 and t = 0.5 the row starts as
    // 1, 0 and entry 0 becomes 0.5 * 1 + 1.5 * 0 = 0.5.
    for (unsigned int m = 2; m <= pK; ++m)
        for (unsigned int j = 0; j + m <= pK; ++j)
        {
            const unsigned int i = pI + j;
            const double lLeft = pKnots[i + m - 1] - pKnots[i];
            const double lRight = pKnots[i + m] - pKnots[i + 1];
            // The derivative goes first, since it needs the order m - 1 values that the lines
            // below overwrite. In the same example it is (0.5 * 0 + 1) / 1 + (1.5 * 0 - 0) / 1 =
            // 1.
            if (pDerivatives)
            {
                double& lD = (*pDerivatives)[j];
                const double lD0 = lLeft > kSpanTolerance ? ((pT - pKnots[i]) * lD + pValues[j]) / lLeft : 0.0;
                const double lD1 = lRight > kSpanTolerance
                                       ? ((pKnots[i + m] - pT) * (*pDerivatives)[j + 1] - pValues[j + 1]) / lRight
                                       : 0.0;
                lD = lD0 + lD1;
            }
            const double lA = lLeft > kSpanTolerance ? (pT - pKnots[i]) / lLeft * pValues[j] : 0.0;
            const double lC = lRight > kSpanTolerance ? (pKnots[i + m] - pT) / lRight * pValues[j + 1] : 0.0;
            pValues[j] = lA + lC;
        }
}
} // namespace

// The order pK function starting at knot pI spans knots pI to pI + pK; when the last of these is
// not in the vector the result is 0. The sum is taken in 64 bits so that a large index cannot wrap
// round and pass the test.
double Compute_Bik(double pT, unsigned int pI, unsigned int pK, const double* pKnots, unsigned int pKnotCount)
{
    if (!pKnots || pK == 0 || static_cast<unsigned long long>(pI) + pK >= pKnotCount)
        return 0.0;
    if (pK < 2)
        return pKnots[pI] <= pT && pT < pKnots[pI + 1] ? 1.0 : 0.0;
    std::vector<double> lValues;
    BasisLadder(pT, pI, pK, pKnots, lValues, nullptr);
    return lValues[0];
}

// Runs the same ladder with the derivative row switched on. Order 1 is constant inside each
// interval, so orders below 2 give 0.
double Compute_dBik(double pT, unsigned int pI, unsigned int pK, const double* pKnots, unsigned int pKnotCount)
{
    if (!pKnots || pK < 2 || static_cast<unsigned long long>(pI) + pK >= pKnotCount)
        return 0.0;
    std::vector<double> lValues;
    std::vector<double> lDerivatives;
    BasisLadder(pT, pI, pK, pKnots, lValues, &lDerivatives);
    return lDerivatives[0];
}

// Only lets go of the arrays handed in; nothing is deleted here.
KEKZNURBSurfaceEvaluator::~KEKZNURBSurfaceEvaluator()
{
    mWeights = nullptr;
    mHomogeneous = nullptr;
    mAux3 = nullptr;
    mAux4 = nullptr;
    mUSpans.mKnots = nullptr;
    mVSpans.mKnots = nullptr;
}

// The arrays are kept by pointer, not copied, so they must outlive their use. The basis tables are
// built from the knots, hence the dirty mark for slots 1 and 2 alone.
void KEKZNURBSurfaceEvaluator::SetAuxSourceArray(int pIndex, double* pArray)
{
    switch (pIndex)
    {
    case 0:
        mWeights = pArray;
        break;
    case 1:
        mUSpans.mKnots = pArray;
        mTablesDirty = true;
        break;
    case 2:
        mVSpans.mKnots = pArray;
        mTablesDirty = true;
        break;
    case 3:
        mAux3 = pArray;
        break;
    case 4:
        mAux4 = pArray;
        break;
    case 5:
        mHomogeneous = pArray;
        break;
    default:
        break;
    }
    // Zero means not yet counted. Until the counts are asked for again, TablesFit turns down
    // tables built earlier.
    mCountX = 0;
    mCountY = 0;
}

void KEKZNURBSurfaceEvaluator::SetKnotCounts(unsigned int pUCount, unsigned int pVCount)
{
    mUSpans.mKnotCount = pUCount;
    mVSpans.mKnotCount = pVCount;
    mTablesDirty = true;
    mCountX = 0;
    mCountY = 0;
}

// An explicit count wins; 0 means points plus order, so 5 points of order 4 imply 9 knots. The sum
// stops at UINT_MAX rather than wrapping to a small count.
unsigned int KEKZNURBSurfaceEvaluator::KnotCount(const Direction& pDirection, const Spans& pSpans) const
{
    if (pSpans.mKnotCount)
        return pSpans.mKnotCount;
    const unsigned long long lLeast = static_cast<unsigned long long>(pDirection.mCount) + pDirection.mOrder;
    return lLeast > UINT_MAX ? UINT_MAX : static_cast<unsigned int>(lLeast);
}

// Works from the knot vector alone, without the number of control points. For 0, 0, 0, 0, 1, 2, 2,
// 2, 2 and order 4 it looks at the intervals starting at indices 3 and 4 and returns 2.
unsigned int KEKZNURBSurfaceEvaluator::Find_Number_Of_Span(const double* pKnots, unsigned int pKnotCount,
                                                          unsigned int pOrder)
{
    unsigned int lSpans = 0;
    if (!pKnots || pOrder == 0)
        return 0;
    for (unsigned long long i = pOrder - 1; i + pOrder < pKnotCount; ++i)
        if (pKnots[i + 1] - pKnots[i] > kSpanTolerance)
            ++lSpans;
    return lSpans;
}

unsigned int KEKZNURBSurfaceEvaluator::CountSpans(const Direction& pDirection, const Spans& pSpans) const
{
    const unsigned int o = pDirection.mOrder;
    const unsigned int n = pDirection.mCount;
    if (!pSpans.mKnots || o < 1 || n < 1)
        return 0;
    // Intervals [o - 1, n] open, [o - 1, n + o - 1] closed: both must lie in the vector.
    const unsigned long long lLast = pDirection.Closed() ? static_cast<unsigned long long>(n) + o - 1 : n;
    // The loop reads the knot at lLast itself, so an index equal to the count is already too far.
    if (lLast >= KnotCount(pDirection, pSpans))
        return 0;
    unsigned int lSpans = 0;
    for (unsigned long long i = o - 1; i < lLast; ++i)
        if (pSpans.mKnots[i + 1] - pSpans.mKnots[i] > kSpanTolerance)
            ++lSpans;
    return lSpans;
}

// Samples along one direction, or 0 when there is no usable grid. With a step of 4 and 2 spans an
// open direction has 9 samples; a closed one has 8, as its end would repeat its start.
unsigned int KEKZNURBSurfaceEvaluator::NurbsGridCount(const Direction& pDirection, const Spans& pSpans) const
{
    if (pDirection.mCount < 2 || pDirection.mOrder < 1 || pDirection.mOrder > 24)
        return 0;
    const unsigned long long lSpans = CountSpans(pDirection, pSpans);
    const unsigned long long lCount = pDirection.mStep * lSpans + (pDirection.Closed() ? 0 : 1);
    return lCount < 2 || lCount > kMaxGridPoints ? 0 : static_cast<unsigned int>(lCount);
}

// Either count is 0 unless both directions have a grid and their product stays under the cap, so X
// and Y are zero together. A result of 0 is not remembered and is worked out again on the next
// call.
unsigned int KEKZNURBSurfaceEvaluator::GetCurvePointCountX()
{
    if (mCountX == 0)
    {
        unsigned int lX = NurbsGridCount(mU, mUSpans);
        unsigned int lY = NurbsGridCount(mV, mVSpans);
        if (static_cast<unsigned long long>(lX) * lY > kMaxGridPoints)
            lX = 0;
        mCountX = lY ? lX : 0;
    }
    return mCountX;
}

unsigned int KEKZNURBSurfaceEvaluator::GetCurvePointCountY()
{
    if (mCountY == 0)
    {
        unsigned int lX = NurbsGridCount(mU, mUSpans);
        unsigned int lY = NurbsGridCount(mV, mVSpans);
        if (static_cast<unsigned long long>(lX) * lY > kMaxGridPoints)
            lY = 0;
        mCountY = lX ? lY : 0;
    }
    return mCountY;
}

// Writes one row of four basis values and four derivatives per sample. k is both the first
// function of the window and the offset of the span, which runs from knot k + o - 1 to knot k + o.
void KEKZNURBSurfaceEvaluator::BuildSpanTable(Direction& pDirection, Spans& pSpans)
{
    pDirection.mValues.clear();
    pDirection.mDerivatives.clear();
    pSpans.mSpanStarts.clear();
    pSpans.mWindow.clear();
    pSpans.mFirst.clear();
    pSpans.mSpanCount = 0;
    if (NurbsGridCount(pDirection, pSpans) == 0)
        return;
    const unsigned int lSpans = CountSpans(pDirection, pSpans);
    const unsigned int o = pDirection.mOrder;
    const unsigned int lKnots = KnotCount(pDirection, pSpans);
    const double* lK = pSpans.mKnots;
    pSpans.mSpanCount = lSpans;
    const size_t lRows = static_cast<size_t>(pDirection.mStep) * lSpans + (pDirection.Closed() ? 0 : 1);
    pDirection.mValues.reserve(lRows * 4);
    pDirection.mDerivatives.reserve(lRows * 4);
    std::vector<double> lValues;
    std::vector<double> lDerivatives;
    unsigned int k = 0;
    for (unsigned int s = 0; s < lSpans; ++s)
    {
        // Records how far the window moves from the previous span. For order 4 and knots 0, 0, 0,
        // 0, 1, 1, 2, 2, 2, 2 the entries are 0 and 2: one step on, and one more over the repeated
        // 1.
        unsigned int lStart = s > 0 ? 1 : 0;
        // Zero-length intervals add no rows; they move the window on.
        while (static_cast<unsigned long long>(k) + o < lKnots && !(lK[k + o] - lK[k + o - 1] > kSpanTolerance))
        {
            ++k;
            ++lStart;
        }
        if (static_cast<unsigned long long>(k) + o >= lKnots)
            break;
        pSpans.mSpanStarts.push_back(lStart);
        const double lLength = lK[k + o] - lK[k + o - 1];
        // Only the last span of an open direction also samples its end; elsewhere the next span,
        // or the wrap to the start, supplies that point.
        const unsigned int lSamples = s + 1 == lSpans && !pDirection.Closed() ? pDirection.mStep + 1 : pDirection.mStep;
        double t = lK[k + o - 1];
        for (unsigned int i = 0; i < lSamples; ++i)
        {
            // At order 4 these four are all the functions that are non-zero on the span; at lower
            // orders the surplus ones come out 0.
            for (unsigned int r = 0; r < 4; ++r)
            {
                pDirection.mValues.push_back(Compute_Bik(t, k + r, o, lK, lKnots));
                pDirection.mDerivatives.push_back(Compute_dBik(t, k + r, o, lK, lKnots));
            }
            pSpans.mWindow.push_back(k);
            pSpans.mFirst.push_back(i == 0 ? 1 : 0);
            // The small addition keeps the closing sample just short of the span's end, where the
            // half-open basis would give 0. With length 1 and a step of 4, four increments reach
            // about 0.9999999975.
            t += lLength / (pDirection.mStep + 1e-8);
        }
        ++k;
    }
    // A vector that ran out before its counted spans gives no table at all.
    if (pSpans.mWindow.size() != lRows)
    {
        pDirection.mValues.clear();
        pDirection.mDerivatives.clear();
        pSpans.mWindow.clear();
        pSpans.mFirst.clear();
    }
}

void KEKZNURBSurfaceEvaluator::SetBiTable()
{
    BuildSpanTable(mU, mUSpans);
}

void KEKZNURBSurfaceEvaluator::SetBjTable()
{
    BuildSpanTable(mV, mVSpans);
}

// Lays out 16 products per grid point, U running fastest both over the grid and inside a block.
// The product for V row j, U row i, V function a and U function b sits at 16 * (j * lRowsU + i) +
// 4 * a + b; with 9 U rows, j = 1, i = 2, a = 1 and b = 3 give 183. If either direction has no
// rows the table stays empty.
void KEKZNURBSurfaceEvaluator::BuildProducts(std::vector<double>& pTable, const std::vector<double>& pV,
                                             const std::vector<double>& pU)
{
    pTable.clear();
    const size_t lRowsV = pV.size() / 4;
    const size_t lRowsU = pU.size() / 4;
    if (lRowsV == 0 || lRowsU == 0)
        return;
    pTable.resize(lRowsV * lRowsU * 16);
    double* lOut = pTable.data();
    for (size_t j = 0; j < lRowsV; ++j)
        for (size_t i = 0; i < lRowsU; ++i)
            for (int a = 0; a < 4; ++a)
                for (int b = 0; b < 4; ++b)
                    *lOut++ = pV[4 * j + a] * pU[4 * i + b];
}

// Needs the rows of both SetBiTable and SetBjTable; the two methods below differ only in which
// direction supplies derivatives.
void KEKZNURBSurfaceEvaluator::SetBijTable()
{
    BuildProducts(mProducts, mV.mValues, mU.mValues);
    mBlockCount = static_cast<unsigned int>(mProducts.size() / 16);
}

void KEKZNURBSurfaceEvaluator::SetBdijTable()
{
    BuildProducts(mUProducts, mV.mValues, mU.mDerivatives);
}

void KEKZNURBSurfaceEvaluator::SetBidjTable()
{
    BuildProducts(mVProducts, mV.mDerivatives, mU.mValues);
}

// Holds once the span tables, then the three product tables, have been built and the point counts
// fetched, all for the same grid. The control points must be set as well, even for callers that do
// not read them.
bool KEKZNURBSurfaceEvaluator::TablesFit() const
{
    const size_t lX = mUSpans.mWindow.size();
    const size_t lY = mVSpans.mWindow.size();
    return mSource && lX > 0 && lY > 0 && lX == mCountX && lY == mCountY && mProducts.size() == lX * lY * 16 &&
           mUProducts.size() == mProducts.size() && mVProducts.size() == mProducts.size();
}

void KEKZNURBSurfaceEvaluator::SetOtherTable()
{
    // Fetched for their effect: they fill mCountX and mCountY, which the size below and TablesFit
    // depend on.
    GetCurvePointCountX();
    GetCurvePointCountY();
    // The filler stays in place when the tables do not fit.
    mWeightSums.assign(static_cast<size_t>(mCountX) * mCountY * 3, -1e8);
    if (!TablesFit())
        return;
    const size_t lX = mCountX;
    for (size_t r = 0; r < mCountY; ++r)
        for (size_t c = 0; c < lX; ++c)
        {
            const size_t lBlock = (r * lX + c) * 16;
            double lW = 0.0;
            double lWu = 0.0;
            double lWv = 0.0;
            for (unsigned int a = 0; a < 4; ++a)
                for (unsigned int b = 0; b < 4; ++b)
                {
                    // The remainder wraps the window round a closed direction: with 6 points and a
                    // window at 4 the indices are 4, 5, 0, 1.
                    const size_t lIndex = static_cast<size_t>((mVSpans.mWindow[r] + a) % mV.mCount) * mU.mCount +
                                          (mUSpans.mWindow[c] + b) % mU.mCount;
                    const double w = mWeights ? mWeights[lIndex] : 1.0;
                    lW += mProducts[lBlock + 4 * a + b] * w;
                    lWu += mUProducts[lBlock + 4 * a + b] * w;
                    lWv += mVProducts[lBlock + 4 * a + b] * w;
                }
            // Per grid point: the weight sum, its U derivative and its V derivative, as the
            // quotient rule in EvaluateSurfaceExactNormal reads them. They reflect the weights at
            // the time of this call.
            mWeightSums[3 * (r * lX + c)] = lW;
            mWeightSums[3 * (r * lX + c) + 1] = lWu;
            mWeightSums[3 * (r * lX + c) + 2] = lWv;
        }
}

void KEKZNURBSurfaceEvaluator::EvaluateSurfaceExactNormal()
{
    if (!TablesFit() || !mDestination || !mDestinationNormals ||
        mWeightSums.size() != static_cast<size_t>(mCountX) * mCountY * 3 ||
        mUTangents.size() < static_cast<size_t>(mCountX) * mCountY * 4)
        return;
    const size_t lPoints = static_cast<size_t>(mU.mCount) * mV.mCount;
    double* lHomogeneous = mHomogeneous;
    // An array supplied in slot 5 is overwritten here and must hold three doubles per control
    // point; without one the evaluator's own buffer is used.
    if (!lHomogeneous)
    {
        mOwnHomogeneous.resize(lPoints * 3);
        lHomogeneous = mOwnHomogeneous.data();
    }
    for (size_t i = 0; i < lPoints; ++i)
    {
        const double w = mWeights ? mWeights[i] : 1.0;
        for (int c = 0; c < 3; ++c)
            lHomogeneous[3 * i + c] = mSource[4 * i + c] * w;
    }
    const size_t lX = mCountX;
    for (size_t r = 0; r < mCountY; ++r)
    {
        // At the first sample of a span the fourth function of an order 4 window is only just
        // starting, so its value and slope are 0 and its products can be skipped.
        const unsigned int lAEnd = mVSpans.mFirst[r] ? 3 : 4;
        for (size_t c = 0; c < lX; ++c)
        {
            const unsigned int lBEnd = mUSpans.mFirst[c] ? 3 : 4;
            const size_t lGrid = r * lX + c;
            const double* lB = &mProducts[lGrid * 16];
            const double* lBU = &mUProducts[lGrid * 16];
            const double* lBV = &mVProducts[lGrid * 16];
            double lA[3] = {0, 0, 0};
            double lAu[3] = {0, 0, 0};
            double lAv[3] = {0, 0, 0};
            for (unsigned int a = 0; a < lAEnd; ++a)
            {
                const size_t lRow = static_cast<size_t>((mVSpans.mWindow[r] + a) % mV.mCount) * mU.mCount;
                for (unsigned int b = 0; b < lBEnd; ++b)
                {
                    const double* lP = lHomogeneous + 3 * (lRow + (mUSpans.mWindow[c] + b) % mU.mCount);
                    const unsigned int k = 4 * a + b;
                    for (int d = 0; d < 3; ++d)
                    {
                        lA[d] += lB[k] * lP[d];
                        lAu[d] += lBU[k] * lP[d];
                        lAv[d] += lBV[k] * lP[d];
                    }
                }
            }
            const double lW = mWeightSums[3 * lGrid];
            const double lWu = mWeightSums[3 * lGrid + 1];
            const double lWv = mWeightSums[3 * lGrid + 2];
            double* lOut = mDestination + 4 * lGrid;
            double* lU = &mUTangents[4 * lGrid];
            double* lV = &mVTangents[4 * lGrid];
            for (int d = 0; d < 3; ++d)
            {
                // The point is A / W, and its slope by the quotient rule is (A' - point * W') / W,
                // so the point has to be finished first. With A = 6, W = 2, A' = 5 and W' = 1 the
                // point is 3 and the slope 1. The fourth component of the output is not written.
                lOut[d] = lA[d] / lW;
                lU[d] = (lAu[d] - lOut[d] * lWu) / lW;
                lV[d] = (lAv[d] - lOut[d] * lWv) / lW;
            }
            // The order of the tangents decides which side the normal points to; swapping them
            // would flip it.
            Cross(lV, lU, mDestinationNormals + 4 * lGrid);
        }
    }
    Correct_Cap_Normal();
}

// Hands over, for each grid point, the 16 control points that shape it and their weighted
// products. These are not divided by the weight sum here. An index can occur twice in one set when
// a direction has fewer than four points, as 0, 1, 2, 0 with three.
void KEKZNURBSurfaceEvaluator::ComputeBlendingFactor(EkzWeightedMapping* pMapping)
{
    if (!pMapping || !TablesFit())
        return;
    const size_t lX = mCountX;
    double lExtra[16];
    double lResults[16];
    unsigned int lIndices[16];
    for (size_t r = 0; r < mCountY; ++r)
        for (size_t c = 0; c < lX; ++c)
        {
            for (unsigned int a = 0; a < 4; ++a)
                for (unsigned int b = 0; b < 4; ++b)
                {
                    const unsigned int lIndex = ((mVSpans.mWindow[r] + a) % mV.mCount) * mU.mCount +
                                                (mUSpans.mWindow[c] + b) % mU.mCount;
                    lIndices[4 * a + b] = lIndex;
                    lExtra[4 * a + b] = mWeights ? mWeights[lIndex] : 1.0;
                }
            const double* lB = &mProducts[(r * lX + c) * 16];
            for (int i = 0; i < 16; ++i)
                lResults[i] = lB[i] * lExtra[i];
            AddBlendingCV(pMapping, lResults, lIndices, static_cast<unsigned int>(r * lX + c));
        }
}

// Sets only the orders; no span can be counted until knots arrive through slots 1 and 2 of
// SetAuxSourceArray.
KEKZNURBSurfaceEvaluator* EkzNurbsSurfaceEvaluatorCreate(unsigned int pUOrder, unsigned int pVOrder)
{
    KEKZNURBSurfaceEvaluator* lEvaluator = EkzNew<KEKZNURBSurfaceEvaluator>();
    lEvaluator->SetOrderU(pUOrder);
    lEvaluator->SetOrderV(pVOrder);
    return lEvaluator;
}
