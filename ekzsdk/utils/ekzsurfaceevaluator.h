#ifndef EKZSDK_UTILS_EKZSURFACEEVALUATOR_H
#define EKZSDK_UTILS_EKZSURFACEEVALUATOR_H

#include "ekzsdk/scene/geometry/ekzpatch.h"

#include <vector>

class EkzWeightedMapping;

// Samples a rectangular grid of control points (four doubles each, row by row, U fastest) into
// a regular grid of points and normals. Each direction has a 4x4 basis matrix, an order, samples
// per control-point step and the control points between two segment starts; the basis values are
// tabled once per configuration, so evaluating further point sets of the same layout only walks
// the grid. A configuration that has no sound grid (fewer points than the order, fewer than two
// rows or columns, a closed direction whose segments step by more than one point, a grid beyond an
// int) gives a grid of 0 by 0 and evaluates nothing.
class EkzSurfaceEvaluator
{
public:
    EkzSurfaceEvaluator();
    virtual ~EkzSurfaceEvaluator();
    EkzSurfaceEvaluator(const EkzSurfaceEvaluator&) = delete;
    EkzSurfaceEvaluator& operator=(const EkzSurfaceEvaluator&) = delete;

    // Runs the destructor and returns the memory.
    void Destroy();

    // Fills the destination arrays (x, y and z of each grid point) and, given a mapping, records
    // the weight of every control point in every grid point (control point to grid point).
    virtual void EvaluateSurface(EkzWeightedMapping* pMapping);

    // 1 closes the direction: segments run on across the end of the rows.
    virtual void SetEvaluationModeU(int pMode);
    virtual void SetEvaluationModeV(int pMode);
    int GetEvaluationModeU() const { return mU.mMode; }
    int GetEvaluationModeV() const { return mV.mMode; }
    // Samples per control-point step; 0 is taken as 1.
    virtual void SetEvaluationStepU(unsigned int pStep);
    virtual void SetEvaluationStepV(unsigned int pStep);
    void SetOrderU(unsigned int pOrder);
    void SetOrderV(unsigned int pOrder);
    void SetAfterStepU(unsigned int pStep);
    void SetAfterStepV(unsigned int pStep);
    // Row-major 4x4: row r is basis function r as coefficients of t^3, t^2, t, 1.
    void Set_U_Blending_Parameters(const double* pMatrix);
    void Set_V_Blending_Parameters(const double* pMatrix);

    // Collapsed borders of the control grid (a border row or column, or the one next to it).
    virtual bool GetBottomCapU();
    virtual bool GetTopCapU();
    virtual bool GetBottomCapV();
    virtual bool GetTopCapV();

    // Caller-owned, four doubles per grid point; the fourth is never written.
    virtual void SetDestinationArray(double* pArray) { mDestination = pArray; }
    virtual void SetDestinationNormalArray(double* pArray) { mDestinationNormals = pArray; }
    virtual unsigned int GetCurvePointCountX();
    virtual unsigned int GetCurvePointCountY();

    // The cardinal family of that tension (1 gives the cardinal patch basis).
    virtual void SetSurfaceTensionU(double pTension);
    virtual void SetSurfaceTensionV(double pTension);
    // Caller-owned, pCountU * pCountV points of four doubles.
    virtual void SetSourceArray(double* pArray, unsigned int pCountU, unsigned int pCountV);
    virtual void SetAuxSourceArray(int pIndex, double* pArray);

    // Table builders, run by EvaluateSurface when the configuration changed.
    virtual void SetBiTable();
    virtual void SetBjTable();
    virtual void SetBijTable();
    virtual void SetBdijTable();
    virtual void SetBidjTable();
    virtual void SetOtherTable() {}
    virtual void EvaluateSurfaceExactNormal();
    virtual void ComputeBlendingFactor(EkzWeightedMapping* pMapping);
    // Weights of a window of sixteen control points: indices from their addresses, weights times
    // the extra factors when given.
    virtual void ComputeBlendingCV(double* pBase, double** pPoints, unsigned int pStride, const double* pWeights,
                                   double* pExtra, double* pResults, unsigned int* pIndices);
    virtual void AddBlendingCV(EkzWeightedMapping* pMapping, double* pWeights, unsigned int* pIndices,
                               unsigned int pGridIndex);

    void Set_Cap_Flag();
    void Correct_Cap_Normal();

    static const double Bezier[16];
    static const double BezierQuadric[16];
    static const double Cardinal[16];
    static const double BSpline[16];
    static const double Linear[16];

protected:
    struct Direction
    {
        int mMode = 0;
        unsigned int mOrder = 4;
        unsigned int mStep = 4;
        unsigned int mAfterStep = 1;
        unsigned int mCount = 0;
        double mTension = 0.0;
        double mMatrix[16] = {};
        double mDerivative[12] = {};
        std::vector<double> mValues;
        std::vector<double> mDerivatives;
        bool Closed() const { return mMode == 1; }
    };

    // The grid size of a direction under the uniform rule; 0 when it has no sound grid.
    static unsigned int UniformGridCount(const Direction& pDirection);
    // The normal V x U, not normalised.
    static void Cross(const double* pV, const double* pU, double* pOut)
    {
        pOut[0] = pV[1] * pU[2] - pV[2] * pU[1];
        pOut[1] = pV[2] * pU[0] - pV[0] * pU[2];
        pOut[2] = pV[0] * pU[1] - pV[1] * pU[0];
    }
    static void SetBlending(Direction& pDirection, const double* pMatrix);
    static void BuildBasisTable(Direction& pDirection);
    // The grid sizes when the product of both and the points' doubles fit an int; else 0, 0.
    void CheckGrid(unsigned int& pX, unsigned int& pY) const;
    // Both cached grid sizes from the uniform rule.
    void CountGrid();
    double* ControlPoint(unsigned int pRow, unsigned int pColumn) const
    {
        return mSource + 4 * (static_cast<size_t>(pRow) * mU.mCount + pColumn);
    }

    Direction mU;
    Direction mV;
    unsigned int mCountX = 0;
    unsigned int mCountY = 0;
    double* mDestination = nullptr;
    double* mDestinationNormals = nullptr;
    double* mSource = nullptr;
    std::vector<double> mUTangents;
    std::vector<double> mVTangents;
    // One grid row's blend of its V window, per control column: points and V derivatives.
    std::vector<double> mRowPoints;
    std::vector<double> mRowDerivatives;
    bool mTablesDirty = true;
    bool mCapsDirty = true;
    bool mBottomCapU = false;
    bool mTopCapU = false;
    bool mBottomCapV = false;
    bool mTopCapV = false;
    std::vector<double> mProducts;
    std::vector<double> mUProducts;
    std::vector<double> mVProducts;
};

EkzSurfaceEvaluator* EkzSurfaceEvaluatorCreate();
EkzSurfaceEvaluator* EkzGeneralUniformSurfaceCreate(EkzPatch::EType pUType, EkzPatch::EType pVType);
// Matrix, order and after step of a patch type, then step 4; a type outside the list changes
// nothing.
void SetSurfaceCurveTypeU(EkzSurfaceEvaluator* pEvaluator, int pType);
void SetSurfaceCurveTypeV(EkzSurfaceEvaluator* pEvaluator, int pType);

// The rational, non-uniform form: the grid is cut at the distinct knot spans, the basis comes from
// the knot vectors and the points are weighted. Auxiliary arrays: 0 the weights (one per point),
// 1 and 2 the U and V knot vectors, 5 a scratch of three doubles per point (made by the evaluator
// when not given). Each span takes four basis functions per direction, so orders 2 to 4 are exact.
class KEKZNURBSurfaceEvaluator : public EkzSurfaceEvaluator
{
public:
    KEKZNURBSurfaceEvaluator() = default;
    ~KEKZNURBSurfaceEvaluator() override;

    unsigned int GetCurvePointCountX() override;
    unsigned int GetCurvePointCountY() override;
    void SetAuxSourceArray(int pIndex, double* pArray) override;
    // The knot counts of the two vectors; a basis function needing knots past them counts as 0.
    // Unset, the least count of a valid vector (points + order) is assumed.
    void SetKnotCounts(unsigned int pUCount, unsigned int pVCount);

    void SetBiTable() override;
    void SetBjTable() override;
    void SetBijTable() override;
    void SetBdijTable() override;
    void SetBidjTable() override;
    void SetOtherTable() override;
    void EvaluateSurfaceExactNormal() override;
    void ComputeBlendingFactor(EkzWeightedMapping* pMapping) override;

    static unsigned int Find_Number_Of_Span(const double* pKnots, unsigned int pKnotCount, unsigned int pOrder);

private:
    struct Spans
    {
        const double* mKnots = nullptr;
        unsigned int mKnotCount = 0;
        unsigned int mSpanCount = 0;
        std::vector<unsigned int> mSpanStarts;
        // Per sample row: the window's first control point and whether it starts a span.
        std::vector<unsigned int> mWindow;
        std::vector<unsigned char> mFirst;
    };

    unsigned int KnotCount(const Direction& pDirection, const Spans& pSpans) const;
    unsigned int CountSpans(const Direction& pDirection, const Spans& pSpans) const;
    unsigned int NurbsGridCount(const Direction& pDirection, const Spans& pSpans) const;
    void BuildSpanTable(Direction& pDirection, Spans& pSpans);
    void BuildProducts(std::vector<double>& pTable, const std::vector<double>& pV, const std::vector<double>& pU);
    bool TablesFit() const;

    const double* mWeights = nullptr;
    double* mHomogeneous = nullptr;
    double* mAux3 = nullptr;
    double* mAux4 = nullptr;
    std::vector<double> mOwnHomogeneous;
    Spans mUSpans;
    Spans mVSpans;
    unsigned int mBlockCount = 0;
    std::vector<double> mWeightSums;
};

KEKZNURBSurfaceEvaluator* EkzNurbsSurfaceEvaluatorCreate(unsigned int pUOrder, unsigned int pVOrder);

// The Cox-de Boor basis function B(i, k) of order k at t and its derivative; knots past
// pKnotCount make it 0.
double Compute_Bik(double pT, unsigned int pI, unsigned int pK, const double* pKnots, unsigned int pKnotCount);
double Compute_dBik(double pT, unsigned int pI, unsigned int pK, const double* pKnots, unsigned int pKnotCount);

#endif
