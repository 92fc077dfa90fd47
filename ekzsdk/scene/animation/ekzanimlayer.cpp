#include "ekzsdk/scene/animation/ekzanimlayer.h"

#include "ekzsdk/core/ekzmanager.h"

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

EkzAnimLayer* EkzAnimLayer::Create(EkzManager* pManager, const char* pName)
{
    if (!pManager)
        return nullptr;
    return static_cast<EkzAnimLayer*>(pManager->CreateNewObjectFromClassId(ClassId, pName));
}

EkzAnimLayer* EkzAnimLayer::Create(EkzObject* pContainer, const char* pName)
{
    EkzManager* lManager = pContainer ? pContainer->GetEkzManager() : nullptr;
    if (!lManager)
        return nullptr;
    return static_cast<EkzAnimLayer*>(lManager->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

EkzAnimCurveNode* EkzAnimLayer::CreateCurveNode(EkzProperty&)
{
    return nullptr;
}
