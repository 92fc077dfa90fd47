#include "ekzsdk/scene/animation/ekzanimlayer.h"

EkzClassId EkzAnimLayer::ClassId;

EkzAnimLayer::EkzAnimLayer(EkzManager& pManager, const char* pName) : EkzCollection(pManager, pName) {}

EkzClassId EkzAnimLayer::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzAnimLayer::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzAnimLayer>(pManager, pName, pFrom);
}

EkzAnimCurveNode* EkzAnimLayer::CreateCurveNode(EkzProperty&)
{
    return nullptr;
}
