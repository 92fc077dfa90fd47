#ifndef EKZSDK_UTILS_EKZDEFORMATIONSEVALUATOR_H
#define EKZSDK_UTILS_EKZDEFORMATIONSEVALUATOR_H

#include "ekzsdk/core/base/ekztime.h"

class EkzAMatrix;
class EkzMesh;
class EkzNode;
class EkzPose;
class EkzVector4;

// Applies a mesh's blend shapes and skins to its points at a time. Shapes and skins do not
// deform points yet: Init binds nothing and answers false, so callers keep their points as they
// are, and the two computations leave the points untouched.
class EkzDeformationsEvaluator
{
public:
    EkzDeformationsEvaluator() = default;

    bool Init(const EkzNode* pNode, const EkzMesh* pMesh);
    bool ComputeShapeDeformation(EkzVector4* pVertexArray, const EkzTime& pTime);
    bool ComputeSkinDeformation(EkzVector4* pVertexArray, const EkzTime& pTime, EkzAMatrix* pGX = nullptr,
                                const EkzPose* pPose = nullptr);

private:
    const EkzNode* mNode = nullptr;
    const EkzMesh* mMesh = nullptr;
};

#endif
