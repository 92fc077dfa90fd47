#ifndef EKZSDK_SCENE_EKZAXISSYSTEM_H
#define EKZSDK_SCENE_EKZAXISSYSTEM_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzmatrix.h"

class EkzAnimCurveNode;
class EkzNode;
class EkzScene;

// The axis convention of a scene: the world axis that points up, the one that points to the
// front and the remaining (coordinate) axis, each with a direction sign. With c, u and f the
// three signed unit vectors, the system is right-handed when c x u = f and left-handed when
// c x u = -f.
class EkzAxisSystem
{
public:
    // A negated value names the same axis pointing the other way. The underlying type is fixed
    // so that the negated values are valid enumeration values.
    enum EUpVector : int
    {
        eXAxis = 1,
        eYAxis = 2,
        eZAxis = 3
    };

    // The front is one of the two axes left by the up axis: even is the first of them in X, Y, Z
    // order, odd the second. A negated value names the same axis pointing the other way.
    enum EFrontVector : int
    {
        eParityEven = 1,
        eParityOdd = 2
    };

    // Any value other than eRightHanded counts as left-handed.
    enum ECoordSystem : int
    {
        eRightHanded = 0,
        eLeftHanded = 1
    };

    // Values outside 0..6 stand for eKinestra.
    enum EPreDefinedAxisSystem : int
    {
        eTuvoZUp = 0,
        eTuvoYUp = 1,
        eGantrix = 2,
        eKinestra = 3,
        eOpenGL = 4,
        eDirectX = 5,
        eLightwave = 6
    };

    // One signed world axis.
    struct AxisEntry
    {
        // 0 = X, 1 = Y, 2 = Z.
        int mAxisIndex;
        // +1 or -1.
        int mSign;
    };

    // Kinestra.
    constexpr EkzAxisSystem() : EkzAxisSystem(eYAxis, eParityOdd, eRightHanded) {}
    // An up value outside +-1..+-3 or a front value outside +-1..+-2 gives Kinestra.
    constexpr EkzAxisSystem(EUpVector pUpVector, EFrontVector pFrontVector, ECoordSystem pCoorSystem);
    // Built in place rather than copied from the preset, so that it is usable before the presets
    // are constructed.
    constexpr EkzAxisSystem(EPreDefinedAxisSystem pAxisSystem);
    constexpr EkzAxisSystem(const EkzAxisSystem& pAxisSystem) = default;
    virtual ~EkzAxisSystem() {}

    EkzAxisSystem& operator=(const EkzAxisSystem& pAxisSystem) = default;

    // All six fields equal.
    bool operator==(const EkzAxisSystem& pAxisSystem) const;
    bool operator!=(const EkzAxisSystem& pAxisSystem) const { return !(*this == pAxisSystem); }

    // The up axis (never negative); its direction goes to pSign.
    EUpVector GetUpVector(int& pSign) const;
    // The front parity relative to the up axis (never negative); its direction goes to pSign.
    EFrontVector GetFrontVector(int& pSign) const;
    ECoordSystem GetCoorSystem() const;

    // Rows 0, 1 and 2 hold the signed coordinate, up and front axes; no translation.
    void GetMatrix(EkzAMatrix& pMatrix) const;
    // The signed permutation that carries vectors from pFrom into this axis system (row vectors):
    // the matrix of this system times the inverse of that of pFrom.
    void GetConversionMatrix(const EkzAxisSystem& pFrom, EkzMatrix& pMatrix) const;

    // Three letters naming the coordinate, up and front axes: x, y, z for the positive and X, Y,
    // Z for the negative direction, each axis once. False, with pAxisSystem untouched, for any
    // other text.
    static bool ParseAxisSystem(const char* pText, EkzAxisSystem& pAxisSystem);

    // Carries the scene from the axis system its global settings record into this one: the root
    // node's children take the change in their translation, pre-rotation, pivots and limits,
    // cameras, skin clusters and global pose matrices below them are premultiplied by it, and
    // the settings then record this system. Geometry, rotations and scaling are not touched.
    // Nothing for a null scene or one already in this system.
    void ConvertScene(EkzScene* pScene) const;
    // The change goes into the "Lcl Rotation" of a conversion root node (one whose name contains
    // "Ekz_Root"); below it only cameras and skin clusters are adjusted. Any other node is
    // refused.
    void ConvertScene(EkzScene* pScene, EkzNode* pEkzRoot) const;
    // What lies below the node, from pFrom into this system; with pSubNodesOnly only the cameras
    // and skin clusters of the subtree. Nothing for a null node or equal systems.
    void ConvertChildren(EkzNode* pRoot, const EkzAxisSystem& pFrom) const;
    void ConvertChildren(EkzNode* pRoot, const EkzAxisSystem& pFrom, bool pSubNodesOnly) const;
    // "Lcl Translation" of every node of the list, remapped from pFrom; null entries skipped.
    void ConvertTProperty(EkzArray<EkzNode*>& pNodes, const EkzAxisSystem& pFrom) const;
    // Channel values remapped, channel curves moved and negated with them.
    void ConvertCurveNodes(EkzArray<EkzAnimCurveNode*>& pCurveNodes, const EkzAxisSystem& pFrom) const;

    // Node-level adjustments by the conversion matrix K (source pivot set).
    void AdjustPreRotation(EkzNode* pNode, const EkzMatrix& pConversionMatrix) const;
    void AdjustPivots(EkzNode* pNode, const EkzMatrix& pConversionMatrix) const;
    void AdjustLimits(EkzNode* pNode, const EkzMatrix& pConversionMatrix) const;
    // A stereo rig counts as a camera.
    void AdjustCamera(EkzNode* pNode, const EkzMatrix& pConversionMatrix) const;
    void AdjustCluster(EkzNode* pNode, const EkzMatrix& pConversionMatrix) const;
    // Global pose entries are premultiplied and moved behind the local ones.
    void AdjustPoses(EkzScene* pScene, const EkzMatrix& pConversionMatrix) const;

    // Rewrites every object connected to the scene in place in this axis system: geometry,
    // node transforms with pivots, orders, limits and curves, poses, skin clusters, constraints
    // and character links. No compensating node is added. Other documents met on the way are
    // neither entered nor changed.
    void DeepConvertScene(EkzScene* pScene) const;

    // Built when the library is loaded, in this order. Equal pairs stay separate objects.
    static const EkzAxisSystem TuvoZUp;
    static const EkzAxisSystem TuvoYUp;
    static const EkzAxisSystem Gantrix;
    static const EkzAxisSystem Kinestra;
    static const EkzAxisSystem OpenGL;
    static const EkzAxisSystem DirectX;
    static const EkzAxisSystem Lightwave;

    AxisEntry mUpAxis;
    AxisEntry mFrontAxis;
    // Its sign carries the handedness.
    AxisEntry mCoordAxis;
};

constexpr EkzAxisSystem::EkzAxisSystem(EUpVector pUpVector, EFrontVector pFrontVector,
                                       ECoordSystem pCoorSystem)
    : mUpAxis{1, 1}, mFrontAxis{2, 1}, mCoordAxis{0, 1}
{
    const int lUp = pUpVector;
    const int lFront = pFrontVector;
    // Other values would index past the axis list; the initialisers above are Kinestra.
    if (lUp < -3 || lUp > 3 || lUp == 0 || lFront < -2 || lFront > 2 || lFront == 0)
        return;

    int lAxes[3] = {0, 1, 2};
    const int lUpPos = (lUp < 0 ? -lUp : lUp) - 1;
    mUpAxis.mAxisIndex = lAxes[lUpPos];
    mUpAxis.mSign = lUp < 0 ? -1 : 1;
    for (int i = lUpPos; i < 2; ++i)
        lAxes[i] = lAxes[i + 1];

    const int lFrontPos = (lFront < 0 ? -lFront : lFront) - 1;
    mFrontAxis.mAxisIndex = lAxes[lFrontPos];
    mFrontAxis.mSign = lFront < 0 ? -1 : 1;
    mCoordAxis.mAxisIndex = lAxes[1 - lFrontPos];

    int lSign = mUpAxis.mSign * mFrontAxis.mSign;
    if (mFrontAxis.mAxisIndex != (mUpAxis.mAxisIndex + 1) % 3)
        lSign = -lSign;
    if (pCoorSystem != eRightHanded)
        lSign = -lSign;
    mCoordAxis.mSign = lSign;
}

constexpr EkzAxisSystem::EkzAxisSystem(EPreDefinedAxisSystem pAxisSystem)
    : EkzAxisSystem(pAxisSystem == eTuvoZUp || pAxisSystem == eGantrix ? eZAxis : eYAxis,
                    pAxisSystem == eTuvoZUp || pAxisSystem == eGantrix
                        ? static_cast<EFrontVector>(-eParityOdd)
                        : eParityOdd,
                    pAxisSystem == eDirectX || pAxisSystem == eLightwave ? eLeftHanded : eRightHanded)
{
}

#endif
