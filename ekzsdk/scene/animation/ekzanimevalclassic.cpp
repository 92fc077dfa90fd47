#include "ekzsdk/scene/animation/ekzanimevalclassic.h"

#include "ekzsdk/core/ekzmanager.h"

EkzClassId EkzAnimEvalClassic::ClassId;

EkzAnimEvalClassic::EkzAnimEvalClassic(EkzManager& pManager, const char* pName)
    : EkzAnimEvaluator(pManager, pName)
{
}

EkzClassId EkzAnimEvalClassic::GetClassId() const
{
    return ClassId;
}

EkzAnimEvalClassic* EkzAnimEvalClassic::Create(EkzManager* pManager, const char* pName)
{
    if (!pManager)
        return nullptr;
    return static_cast<EkzAnimEvalClassic*>(pManager->CreateNewObjectFromClassId(ClassId, pName));
}

EkzAnimEvalClassic* EkzAnimEvalClassic::Create(EkzObject* pContainer, const char* pName)
{
    EkzManager* lManager = pContainer ? pContainer->GetEkzManager() : nullptr;
    if (!lManager)
        return nullptr;
    return static_cast<EkzAnimEvalClassic*>(lManager->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

EkzObject* EkzAnimEvalClassic::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzAnimEvalClassic>(pManager, pName, pFrom);
}
