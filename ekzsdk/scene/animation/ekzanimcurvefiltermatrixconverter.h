#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMCURVEFILTERMATRIXCONVERTER_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMCURVEFILTERMATRIXCONVERTER_H

#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/scene/animation/ekzanimcurvefilter.h"

// Rewrites a node's translation, rotation and scaling curves so that the node moves as before
// when the fixed matrices around its transform (pivots, offsets, pre- and post-rotations) change.
// This holds the two sets of fixed matrices and the composition of a sample's total transform.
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
    void Reset() override;

    // Out of range indices read the identity and change nothing.
    void GetSourceMatrix(EMatrixIndex pIndex, EkzAMatrix& pMatrix) const;
    void SetSourceMatrix(EMatrixIndex pIndex, const EkzAMatrix& pMatrix);
    void GetDestMatrix(EMatrixIndex pIndex, EkzAMatrix& pMatrix) const;
    void SetDestMatrix(EMatrixIndex pIndex, const EkzAMatrix& pMatrix);
    bool GetResampleTranslation() const { return mResampleTranslation; }
    void SetResampleTranslation(bool pResample) { mResampleTranslation = pResample; }

    // The total transform of one sample under a source cell; sets resample translation when a
    // pivot or scale offset moves the translation.
    void ComputeTotalMatrix(EkzAMatrix& pGlobal, const Cell& pCell, const EkzAMatrix& pTranslation,
                            const EkzAMatrix& pRotation, const EkzAMatrix& pScaling);
    // T, R (XYZ) and S of a total transform against a destination cell, its matrices inverted.
    static void ExtractTransforms(EkzVector4& pScaling, EkzVector4& pRotation, EkzVector4& pTranslation,
                                  const EkzAMatrix& pGlobal, const Cell& pCell);
    static bool MatricesEquivalence(const EkzAMatrix* pA, const EkzAMatrix* pB);

    const Cell& GetSourceCell() const { return *mSource; }
    Cell& GetDestCell() { return *mDest; }

private:
    Cell* mSource;
    Cell* mDest;
    bool mResampleTranslation;
};

#endif
