// The deformation step of the node's mesh evaluations. Declared by the scene's geometry,
// defined beside the evaluator it runs.
#include "ekzsdk/scene/geometry/internal/ekzmeshdeformation.h"

#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/utils/ekzdeformationsevaluator.h"

bool EkzDeformMeshPoints(EkzArray<EkzVector4>& pPoints, EkzNode* pNode, EkzMesh* pMesh, const EkzTime& pTime,
                         bool pShapes)
{
    if (pPoints.GetCount() < pMesh->GetControlPointsCount())
        return false;
    EkzDeformationsEvaluator lEvaluator;
    if (!lEvaluator.Init(pNode, pMesh))
        return false;
    if (pShapes)
        lEvaluator.ComputeShapeDeformation(pPoints.GetArray(), pTime);
    lEvaluator.ComputeSkinDeformation(pPoints.GetArray(), pTime, nullptr, nullptr);
    return true;
}
