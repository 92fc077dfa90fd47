// The deformation step of the node's mesh evaluations. Declared by the scene's geometry,
// defined beside the evaluator it runs.
#include "ekzsdk/scene/geometry/internal/ekzmeshdeformation.h"

#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/utils/ekzdeformationsevaluator.h"

namespace
{
// A skin whose clusters link no joint moves no point into world space.
bool HasLinkedCluster(const EkzMesh& pMesh)
{
    const EkzSkin* lSkin = static_cast<const EkzSkin*>(pMesh.GetDeformer(0, EkzDeformer::eSkin));
    for (int c = 0; lSkin && c < lSkin->GetClusterCount(); ++c)
        if (lSkin->GetCluster(c) && lSkin->GetCluster(c)->GetLink())
            return true;
    return false;
}
} // namespace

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
    // Only skinning puts the points in world space; shaped points are still the mesh's own.
    return lEvaluator.ComputeSkinDeformation(pPoints.GetArray(), pTime, nullptr, nullptr) && HasLinkedCluster(*pMesh);
}
