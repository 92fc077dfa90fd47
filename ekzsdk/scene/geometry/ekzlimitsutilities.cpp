#include "ekzsdk/scene/geometry/ekzlimitsutilities.h"

#include "ekzsdk/core/math/ekztransforms.h"
#include "ekzsdk/scene/geometry/ekznode.h"

EkzLimitsUtilities::EkzLimitsUtilities(EkzNode* pNode) : mNode(pNode) {}

EkzLimits* EkzLimitsUtilities::GetLimits(EType pType) const
{
    if (!mNode)
        return nullptr;
    switch (pType)
    {
    case eTranslation:
        return &mNode->GetTranslationLimits();
    case eRotation:
        return &mNode->GetRotationLimits();
    case eScaling:
        return &mNode->GetScalingLimits();
    default:
        return nullptr;
    }
}

EkzVector4 EkzLimitsUtilities::GetMin(EType pType) const
{
    const EkzLimits* lLimits = GetLimits(pType);
    return lLimits ? EkzVector4(lLimits->GetMin()) : EkzVector4();
}

EkzVector4 EkzLimitsUtilities::GetMax(EType pType) const
{
    const EkzLimits* lLimits = GetLimits(pType);
    return lLimits ? EkzVector4(lLimits->GetMax()) : EkzVector4();
}

void EkzLimitsUtilities::SetMin(EType pType, const EkzDouble3& pMin)
{
    EkzLimits* lLimits = GetLimits(pType);
    if (lLimits)
        lLimits->SetMin(pMin);
}

void EkzLimitsUtilities::SetMax(EType pType, const EkzDouble3& pMax)
{
    EkzLimits* lLimits = GetLimits(pType);
    if (lLimits)
        lLimits->SetMax(pMax);
}
