#ifndef EKZSDK_SCENE_GEOMETRY_EKZLIMITSUTILITIES_H
#define EKZSDK_SCENE_GEOMETRY_EKZLIMITSUTILITIES_H

#include "ekzsdk/core/math/ekzvectortypes.h"
#include "ekzsdk/core/math/ekzvector4.h"

class EkzNode;
class EkzLimits;

// Completed with the nodes, attributes, constraints and characters subsystem; for now the
// minimum and maximum of a node's translation, rotation and scaling limits. Built on the stack
// around one node, which it does not own.
class EkzLimitsUtilities
{
public:
    // The limit kind; any other value is ignored.
    enum EType
    {
        eTranslation = 0,
        eRotation = 1,
        eScaling = 2
    };

    explicit EkzLimitsUtilities(EkzNode* pNode);

    // (x, y, z, 1); (0, 0, 0, 0) for an unknown kind or without a node.
    EkzVector4 GetMin(EType pType) const;
    EkzVector4 GetMax(EType pType) const;
    // The enable flags are left as they are.
    void SetMin(EType pType, const EkzDouble3& pMin);
    void SetMax(EType pType, const EkzDouble3& pMax);

private:
    EkzLimits* GetLimits(EType pType) const;

    EkzNode* mNode;
};

#endif
