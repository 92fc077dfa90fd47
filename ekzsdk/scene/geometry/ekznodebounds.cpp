#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <algorithm>

// Until nodes evaluate animation, a node's box is that of its meshes' control points under the
// static transform.
bool EkzNode::EvaluateGlobalBoundingBoxMinMaxCenter(EkzVector4& pBBoxMin, EkzVector4& pBBoxMax,
                                                    EkzVector4& pBBoxCenter, const EkzTime& pTime)
{
    const EkzAMatrix lGlobal = EvaluateGlobalTransform(pTime, eSourcePivot, false, false);
    const EkzAMatrix lGeometric(GetGeometricTranslation(eSourcePivot), GetGeometricRotation(eSourcePivot),
                                GetGeometricScaling(eSourcePivot));
    const EkzAMatrix lPlacement = lGlobal * lGeometric;

    bool lFound = false;
    EkzVector4 lMin;
    EkzVector4 lMax;
    const int lCount = GetNodeAttributeCount();
    for (int i = 0; i < lCount; ++i)
    {
        EkzNodeAttribute* lAttribute = GetNodeAttributeByIndex(i);
        if (!lAttribute || !lAttribute->Is<EkzMesh>())
            continue;
        const EkzMesh* lMesh = static_cast<const EkzMesh*>(lAttribute);
        const int lPointCount = lMesh->GetControlPointsCount();
        const EkzVector4* lPoints = lPointCount > 0 ? lMesh->GetControlPoints() : nullptr;
        for (int j = 0; lPoints && j < lPointCount; ++j)
        {
            const EkzVector4 lPoint = lPlacement.MultT(lPoints[j]);
            if (!lFound)
            {
                lMin = lPoint;
                lMax = lPoint;
                lFound = true;
                continue;
            }
            for (int k = 0; k < 3; ++k)
            {
                lMin[k] = std::min(lMin[k], lPoint[k]);
                lMax[k] = std::max(lMax[k], lPoint[k]);
            }
        }
    }
    if (!lFound)
        return false;
    lMin[3] = 0.0;
    lMax[3] = 0.0;
    pBBoxMin = lMin;
    pBBoxMax = lMax;
    pBBoxCenter = (lMin + lMax) / 2.0;
    return true;
}
