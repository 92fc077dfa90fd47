#include "ekzsdk/scene/animation/ekzanimcurvenode.h"

EkzClassId EkzAnimCurveNode::ClassId;

EkzAnimCurveNode::EkzAnimCurveNode(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzAnimCurveNode::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzAnimCurveNode::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzAnimCurveNode>(pManager, pName, pFrom);
}

int EkzAnimCurveNode::GetChannelIndex(const char* pChannelName) const
{
    return (!pChannelName || !*pChannelName) ? 0 : -1;
}

EkzAnimCurve* EkzAnimCurveNode::GetCurve(unsigned int, unsigned int, const char*)
{
    return nullptr;
}

EkzAnimCurve* EkzAnimCurveNode::CreateCurve(const char*, const char*)
{
    return nullptr;
}

bool EkzAnimCurveNode::IsAnimated(bool) const
{
    return false;
}
