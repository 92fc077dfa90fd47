#ifndef EKZSDK_SCENE_GEOMETRY_INTERNAL_EKZMESHDEFORMATION_H
#define EKZSDK_SCENE_GEOMETRY_INTERNAL_EKZMESHDEFORMATION_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/math/ekzvector4.h"

class EkzMesh;
class EkzNode;

// The mesh's shapes (with pShapes), then its skins, applied to the points in place; false when
// there are fewer points than the mesh's or its deformations cannot be bound. Defined beside the
// deformation evaluator that it runs.
bool EkzDeformMeshPoints(EkzArray<EkzVector4>& pPoints, EkzNode* pNode, EkzMesh* pMesh, const EkzTime& pTime,
                         bool pShapes);

#endif
