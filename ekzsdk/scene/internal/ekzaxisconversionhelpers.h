#ifndef EKZSDK_SCENE_INTERNAL_EKZAXISCONVERSIONHELPERS_H
#define EKZSDK_SCENE_INTERNAL_EKZAXISCONVERSIONHELPERS_H

#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzmatrix.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekznode.h"

// The steps the shallow and the deep axis conversions share.
namespace EkzAxisConversion
{
// A general matrix whose last column is (0, 0, 0, 1), read as an affine one.
inline EkzAMatrix ToAffine(const EkzMatrix& pMatrix)
{
    EkzAMatrix lAffine;
    static_cast<EkzDouble4x4&>(lAffine) = pMatrix;
    return lAffine;
}

inline EkzDouble3 XYZ(const EkzVector4& pValue)
{
    return EkzDouble3(pValue[0], pValue[1], pValue[2]);
}

// The camera of a node, a stereo rig included.
inline EkzCamera* CameraOf(EkzNode* pNode)
{
    EkzNodeAttribute* lAttribute = pNode->GetNodeAttribute();
    return lAttribute && lAttribute->Is<EkzCamera>() ? static_cast<EkzCamera*>(lAttribute) : nullptr;
}

// A node whose rotation is off gets the neutral rotation space before its rotation takes a
// change, so that the evaluation then uses it.
inline void ActivateRotation(EkzNode* pNode)
{
    if (pNode->GetRotationActive())
        return;
    pNode->SetPreRotation(EkzNode::eSourcePivot, EkzVector4(0.0, 0.0, 0.0, 1.0));
    pNode->SetPostRotation(EkzNode::eSourcePivot, EkzVector4(0.0, 0.0, 0.0, 1.0));
    pNode->SetRotationOrder(EkzNode::eSourcePivot, EkzEuler::eOrderXYZ);
    pNode->SetRotationActive(true);
}
} // namespace EkzAxisConversion

#endif
