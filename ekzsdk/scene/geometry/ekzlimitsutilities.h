#ifndef EKZSDK_SCENE_GEOMETRY_EKZLIMITSUTILITIES_H
#define EKZSDK_SCENE_GEOMETRY_EKZLIMITSUTILITIES_H

#include "ekzsdk/core/math/ekzvectortypes.h"
#include "ekzsdk/core/math/ekzvector4.h"

class EkzNode;
class EkzLimits;

// A node's translation, rotation and scaling limits in the terms of joint-based formats: a kind
// is automatic (its limits inactive) or explicit, with a default, a minimum and a maximum; the
// rotation kind also has a rotation type, an axis and an axis length. Everything read or written
// belongs to the node's source pivot set. Built on the stack around one node, which it does not
// own; without a node nothing changes and vectors read (0, 0, 0, 0).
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

    // Spheric limits, or plain XYZ ones; a value other than 0 counts as plain.
    enum ERotationType
    {
        eSphericRotation = 0,
        ePlainRotation = 1
    };

    explicit EkzLimitsUtilities(EkzNode* pNode);

    // Automatic means the kind's limits are inactive. Making the rotation explicit also limits
    // in the rotation space only. An unknown kind reads as automatic.
    void SetAuto(EType pType, bool pAuto);
    bool GetAuto(EType pType) const;
    // Whether any of the six per-axis flags is on; setting turns all six, only on a change.
    void SetEnable(EType pType, bool pEnable);
    bool GetEnable(EType pType) const;

    // Rotation: the pre-rotation. Translation and scaling: minimum and maximum both (read back
    // from the minimum).
    void SetDefault(EType pType, const EkzVector4& pDefault);
    EkzVector4 GetDefault(EType pType) const;
    // (x, y, z, 1); the enable flags are left as they are.
    void SetMin(EType pType, const EkzVector4& pMin);
    void SetMax(EType pType, const EkzVector4& pMax);
    EkzVector4 GetMin(EType pType) const;
    EkzVector4 GetMax(EType pType) const;

    // Kept as the node's rotation order: spheric XYZ for 0, XYZ otherwise.
    void SetRotationType(ERotationType pType);
    ERotationType GetRotationType() const;
    // 1 when the rotation order is spheric XYZ, else 0.
    int GetRotationClampType() const;
    // The post-rotation.
    void SetRotationAxis(const EkzVector4& pAxis);
    EkzVector4 GetRotationAxis() const;
    void SetAxisLength(double pLength) { mAxisLength = pLength; }
    double GetAxisLength() const { return mAxisLength; }

    // The farthest control point of the node's geometry; (0, 0, 0, 1) without geometry or points.
    EkzVector4 GetEndSite(const EkzNode* pNode) const;
    // The local translation of the child that ends the joint, chosen by the joint's kind.
    EkzVector4 GetEndPointTranslation(EkzNode* pNode) const;
    // Fills the automatic kinds of this utility's node from pNode's evaluation and its parent's.
    void UpdateAutomatic(EkzNode* pNode);

private:
    EkzLimits* GetLimits(EType pType) const;

    EkzNode* mNode;
    double mAxisLength;
};

#endif
