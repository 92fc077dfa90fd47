#ifndef EKZSDK_SCENE_EKZCONVERSIONMATRIX_H
#define EKZSDK_SCENE_EKZCONVERSIONMATRIX_H

#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzmath.h"
#include "ekzsdk/core/math/ekzmatrix.h"
#include "ekzsdk/core/math/ekzvectortypes.h"

class EkzAnimCurve;
class EkzAnimCurveNode;
class EkzAxisSystem;
class EkzLimits;
class EkzProperty;

// Negates every key value and both tangents of the curve when the factor is negative; a null
// curve or a factor of 0 or more leaves it as it is.
void MultCurve(EkzAnimCurve* pCurve, float pFactor);

// Carries values from a source axis system into a target one. The matrix part is the signed
// permutation C whose stored row i is the image of source axis i; the packed mapping moves
// vectors, flags and animation channels by index without a matrix product.
class EkzConversionMatrix : public EkzMatrix
{
public:
    typedef EkzSet<EkzAnimCurveNode*> CurveNodeSet;

    EkzConversionMatrix(const EkzAxisSystem& pSource, const EkzAxisSystem& pTarget);

    // Component mTargetX receives x (negated with mNegateX), and so on.
    EkzDouble3 ConvertVector(const EkzDouble3& pVector) const;
    // The same moves without any negation: scalings and per-axis magnitudes.
    EkzDouble3 ConvertUnsigned(const EkzDouble3& pVector) const;
    // C x M x Transpose(C).
    EkzMatrix ConvertTransform(const EkzMatrix& pMatrix) const;
    EkzAMatrix ConvertTransform(const EkzAMatrix& pMatrix) const;
    EkzDouble3 ConvertTranslation(const EkzDouble3& pTranslation) const;
    // Euler degrees in XYZ order in and out.
    EkzDouble3 ConvertEulerRotationXYZ(const EkzDouble3& pRotation) const;
    // Read in the first order, given back in the second.
    EkzDouble3 ConvertEulerRotation(const EkzDouble3& pRotation, EkzEuler::EOrder pFrom,
                                    EkzEuler::EOrder pTo) const;
    // A post-rotation of an object that looks along one of its own axes: R x Transpose(C), and
    // with a handedness change pMirror x that.
    EkzDouble3 CustomConvertPostRotation(const EkzDouble3& pRotation, const EkzMatrix& pMirror) const;
    // The flag of the X property goes to the property of component mTargetX, and so on.
    void ConvertXYZProperties(EkzProperty& pX, EkzProperty& pY, EkzProperty& pZ) const;

    // Adds every animation curve node among the property's sources.
    static void GetCurveNodesFromProperty(const EkzProperty& pProperty, CurveNodeSet& pCurveNodes);

    // Double3 properties with their curve nodes. Invalid properties are left alone; curve nodes
    // are converted only for animatable properties.
    void ConvertTranslationProperty(EkzProperty& pProperty) const;
    void ConvertVectorProperty(EkzProperty& pProperty) const;
    void ConvertScaleProperty(EkzProperty& pProperty) const;
    void ConvertRotationProperty(EkzProperty& pProperty, EkzEuler::EOrder pFrom, EkzEuler::EOrder pTo) const;
    // XYZ angles: curves that change places are re-keyed at every key time.
    void ConvertRotationProperty(EkzProperty& pProperty) const;

    // Moves (and negates) the first curve of channels 0 to 2; the channel values go through
    // ConvertVector.
    void ConvertVectorAnimCurveNode(EkzAnimCurveNode& pCurveNode) const;
    void ConvertXYZRotationAnimCurveNode(EkzAnimCurveNode& pCurveNode) const;

    // The component that source X, Y and Z go to, and whether they change sign.
    unsigned mTargetX : 2;
    unsigned mTargetY : 2;
    unsigned mTargetZ : 2;
    unsigned mNegateX : 1;
    unsigned mNegateY : 1;
    unsigned mNegateZ : 1;
    // Source and target differ in handedness: polygon winding must be reversed.
    unsigned mHandednessChange : 1;

    // The limits and channel moves read their mapping from a probe p = F(1, 2, 3): source axis
    // k goes to the component i with |p[i]| closest to k + 1, negated when p[i] < 0. -1 where
    // no component matches.
    struct AxisMove
    {
        int mTarget[3];
        bool mNegate[3];
    };
    static AxisMove MoveFromProbe(const EkzDouble3& pProbe);
    // Each source axis's minimum, maximum and active flags go to its target axis; a negated axis
    // takes the negated maximum as minimum and the reverse, with the flags exchanged.
    static void RemapLimits(EkzLimits& pLimits, const AxisMove& pMove);

private:
    template <class F> void ConvertDouble3Property(EkzProperty& pProperty, F pValue, bool pSigned) const;
    template <class F> void ConvertDouble3AnimCurveNode(EkzAnimCurveNode& pCurveNode, F pValue) const;
    EkzMatrix Base() const { return *this; }
};

#endif
