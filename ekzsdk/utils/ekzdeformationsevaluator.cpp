#include "ekzsdk/utils/ekzdeformationsevaluator.h"

bool EkzDeformationsEvaluator::Init(const EkzNode*, const EkzMesh*)
{
    mNode = nullptr;
    mMesh = nullptr;
    return false;
}

bool EkzDeformationsEvaluator::ComputeShapeDeformation(EkzVector4*, const EkzTime&)
{
    return mNode && mMesh;
}

bool EkzDeformationsEvaluator::ComputeSkinDeformation(EkzVector4*, const EkzTime&, EkzAMatrix*, const EkzPose*)
{
    return mNode && mMesh;
}
