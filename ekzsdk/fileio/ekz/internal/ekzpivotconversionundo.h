#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZPIVOTCONVERSIONUNDO_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZPIVOTCONVERSIONUNDO_H

#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/core/math/ekzvectortypes.h"

#include <vector>

class EkzAnimCurve;
class EkzAnimCurveNode;
class EkzAnimStack;
class EkzGeometry;
class EkzManager;
class EkzNode;
class EkzScene;
class EkzShape;

// What converting the pivot sets of a subtree into its animation changes (the nodes' local
// transform values and switches, their T, R and S curves on every stack, the geometry a pivot
// moves), recorded before the conversion and given back after a write that needed it.
class EkzPivotConversionUndo
{
public:
    EkzPivotConversionUndo() = default;
    ~EkzPivotConversionUndo();
    EkzPivotConversionUndo(const EkzPivotConversionUndo&) = delete;
    EkzPivotConversionUndo& operator=(const EkzPivotConversionUndo&) = delete;

    // Records the nodes given (and their geometry) of the scene.
    void Record(EkzScene& pScene, const std::vector<EkzNode*>& pNodes);
    // Everything back as recorded: curves and curve nodes the conversion made are destroyed.
    void Restore();

private:
    // A property value of a plain type, in the bytes of the largest one the conversion writes.
    struct Value
    {
        EkzProperty mProperty;
        EkzProperty::EInheritType mInherit;
        EEkzType mType;
        alignas(double) unsigned char mData[sizeof(EkzDouble3)];
    };
    struct NodeState
    {
        EkzNode* mNode;
        std::vector<Value> mValues;
        bool mRotationLimitsActive;
    };
    struct ChannelState
    {
        double mValue;
        std::vector<EkzAnimCurve*> mCurves;
        std::vector<EkzAnimCurve*> mCopies;
    };
    // A T, R or S property on a stack; mCurveNode null when it had none.
    struct CurveNodeState
    {
        EkzProperty mProperty;
        EkzAnimStack* mStack;
        EkzAnimCurveNode* mCurveNode;
        int mQuaternion;
        std::vector<ChannelState> mChannels;
    };
    struct PointsState
    {
        EkzGeometry* mGeometry;
        EkzAMatrix mPivot;
        std::vector<EkzVector4> mPoints;
        std::vector<std::pair<EkzShape*, std::vector<EkzVector4>>> mTargets;
        std::vector<EkzVector4> mNormals;
    };

    void RecordCurveNode(EkzProperty& pProperty, EkzAnimStack* pStack);
    void RecordGeometry(EkzGeometry& pGeometry);
    void RestoreCurveNode(CurveNodeState& pState);
    void Clear();

    EkzScene* mScene = nullptr;
    std::vector<NodeState> mNodes;
    std::vector<CurveNodeState> mCurveNodes;
    std::vector<PointsState> mGeometries;
};

#endif
