#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMCURVEFILTERMATRIXCONVERTER_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMCURVEFILTERMATRIXCONVERTER_H

#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekztransforms.h"
#include "ekzsdk/scene/animation/ekzanimcurvefilter.h"

// Rewrites a node's translation, rotation and scaling curves so that the node moves as before
// when the fixed matrices around its transform (pivots, offsets, pre- and post-rotations) change.
// It samples the source animation at a fixed period, composes each sample's total transform with
// the source matrices and extracts translation, rotation and scaling again against the destination
// matrices and rotation order.
class EkzAnimCurveFilterMatrixConverter : public EkzAnimCurveFilter
{
public:
    enum EMatrixIndex
    {
        ePreGlobal,
        ePreTranslate,
        ePostTranslate,
        ePreRotate,
        ePostRotate,
        ePreScale,
        ePostScale,
        ePostGlobal,
        eScaleOffset,
        eInactivePre,
        eInactivePost,
        eRotationPivot,
        eScalingPivot,
        eMatrixIndexCount
    };

    // One set of fixed matrices; a matrix whose flag is set counts as the identity.
    class Cell
    {
    public:
        Cell();
        // Flags back to identity; the matrices are kept.
        void Reset();
        // Inverts every matrix that does not count as the identity; twice restores them.
        void InverseMatrices();
        void SetMatrix(EMatrixIndex pIndex, const EkzAMatrix& pMatrix);

        EkzAMatrix mMatrix[eMatrixIndexCount];
        bool mIsIdentity[eMatrixIndexCount];
        // Stays false once a matrix other than the identity was set, until Reset.
        bool mAllIdentity;
    };

    EkzAnimCurveFilterMatrixConverter();
    // The copy has its own matrix tables and rotation order objects, with the source's contents.
    EkzAnimCurveFilterMatrixConverter(const EkzAnimCurveFilterMatrixConverter& pSource);
    ~EkzAnimCurveFilterMatrixConverter() override;

    const char* GetName() const override;
    bool NeedApply(EkzAnimStack*, EkzStatus* = nullptr) override { return false; }
    bool NeedApply(EkzObject*, EkzAnimStack*, EkzStatus* = nullptr) override { return false; }
    using EkzAnimCurveFilter::NeedApply;
    bool NeedApply(EkzAnimCurve&, EkzStatus* = nullptr) override { return false; }
    bool Apply(EkzAnimStack*, EkzStatus* = nullptr) override { return false; }
    bool Apply(EkzObject*, EkzAnimStack*, EkzStatus* = nullptr) override { return false; }
    using EkzAnimCurveFilter::Apply;
    bool Apply(EkzAnimCurve&, EkzStatus* = nullptr) override { return false; }
    // Nine curves in the order T x, y, z, R x, y, z, S x, y, z; static values only are converted
    // and then dropped.
    bool Apply(EkzAnimCurve** pCurve, int pCount, EkzStatus* pStatus = nullptr) override;
    void Reset() override;

    // True when the three nodes are given.
    virtual bool NeedApply(EkzAnimCurveNode* pT, EkzAnimCurveNode* pR, EkzAnimCurveNode* pS,
                           EkzStatus* pStatus = nullptr);
    // Converts the first curve of each channel of the three nodes and their static values; then
    // unrolls and resamples the rotation and removes constant keys, as set. A refusal or failure
    // leaves the nodes as they were.
    virtual bool Apply(EkzAnimCurveNode* pT, EkzAnimCurveNode* pR, EkzAnimCurveNode* pS,
                       EkzStatus* pStatus = nullptr);
    // Nine curves as above with their nine static values, which receive the converted values of
    // the first sample.
    virtual bool Apply(EkzAnimCurve** pCurve, double* pVals, EkzStatus* pStatus = nullptr);

    // Out of range indices read the identity and change nothing.
    void GetSourceMatrix(EMatrixIndex pIndex, EkzAMatrix& pMatrix) const;
    void SetSourceMatrix(EMatrixIndex pIndex, const EkzAMatrix& pMatrix);
    void GetDestMatrix(EMatrixIndex pIndex, EkzAMatrix& pMatrix) const;
    void SetDestMatrix(EMatrixIndex pIndex, const EkzAMatrix& pMatrix);
    bool GetResampleTranslation() const { return mResampleTranslation; }
    void SetResampleTranslation(bool pResample) { mResampleTranslation = pResample; }

    EkzTime GetResamplingPeriod() const { return mResamplingPeriod; }
    void SetResamplingPeriod(const EkzTime& pPeriod) { mResamplingPeriod = pPeriod; }
    bool GetResamplingOnFrameRateMultiple() const { return mResamplingOnFrameRateMultiple; }
    void SetResamplingOnFrameRateMultiple(bool pMultiple) { mResamplingOnFrameRateMultiple = pMultiple; }
    bool GetApplyUnroll() const { return mApplyUnroll; }
    void SetApplyUnroll(bool pApply) { mApplyUnroll = pApply; }
    bool GetApplyConstantKeyReducer() const { return mApplyConstantKeyReducer; }
    void SetApplyConstantKeyReducer(bool pApply) { mApplyConstantKeyReducer = pApply; }
    bool GetGenerateLastKeyExactlyAtEndTime() const { return mGenerateLastKeyExactlyAtEndTime; }
    void SetGenerateLastKeyExactlyAtEndTime(bool pGenerate) { mGenerateLastKeyExactlyAtEndTime = pGenerate; }
    bool GetForceApply() const { return mForceApply; }
    void SetForceApply(bool pForce) { mForceApply = pForce; }
    void SetSrcRotateOrder(EkzEuler::EOrder pOrder);
    void SetDestRotateOrder(EkzEuler::EOrder pOrder);
    void SetTranslationLimits(const EkzLimits& pLimits) { mTranslationLimits = pLimits; }
    void SetRotationLimits(const EkzLimits& pLimits) { mRotationLimits = pLimits; }
    void SetScalingLimits(const EkzLimits& pLimits) { mScalingLimits = pLimits; }

    // The total transform of one sample under a source cell; sets resample translation when a
    // pivot or scale offset moves the translation.
    void ComputeTotalMatrix(EkzAMatrix& pGlobal, const Cell& pCell, const EkzAMatrix& pTranslation,
                            const EkzAMatrix& pRotation, const EkzAMatrix& pScaling);
    // T, R (XYZ) and S of a total transform against a destination cell given with its matrices
    // inverted: the composition under that cell's matrices is undone exactly.
    static void ExtractTransforms(EkzVector4& pScaling, EkzVector4& pRotation, EkzVector4& pTranslation,
                                  const EkzAMatrix& pGlobal, const Cell& pCell);
    static bool MatricesEquivalence(const EkzAMatrix* pA, const EkzAMatrix* pB);

    const Cell& GetSourceCell() const { return *mSource; }
    Cell& GetDestCell() { return *mDest; }

private:
    // The sampling of the nine curves; the values arrays receive the first sample's results.
    bool DoConvert(EkzAnimCurve** pCurve, double* pT, double* pR, double* pS, EkzStatus* pStatus);
    // The sampled span; false, with the message, when it cannot be sampled.
    bool FindTimeInterval(EkzAnimCurve** pCurve, EkzTime& pStart, EkzTime& pStop, int& pKeyRoom,
                          EkzStatus* pStatus);
    // One sample's S, R and T (R in the destination order) from its source values. Components
    // that come out not finite take the previous sample's, and so does the rotation of a node
    // scaled to nothing.
    struct DestFactors;
    void ConvertSample(const DestFactors* pFactors, EkzVector4& pT, EkzVector4& pR, EkzVector4& pS,
                       const EkzVector4& pPrevT, const EkzVector4& pPrevR, const EkzVector4& pPrevS);

    Cell* mSource;
    Cell* mDest;
    bool mResampleTranslation;
    EkzTime mResamplingPeriod;
    bool mResamplingOnFrameRateMultiple;
    bool mApplyUnroll;
    bool mApplyConstantKeyReducer;
    bool mGenerateLastKeyExactlyAtEndTime;
    bool mForceApply;
    EkzRotationOrder* mSrcOrder;
    EkzRotationOrder* mDestOrder;
    EkzLimits mTranslationLimits;
    EkzLimits mRotationLimits;
    EkzLimits mScalingLimits;
    EkzAnimCurveNode* mRotationCurveNode;
};

#endif
