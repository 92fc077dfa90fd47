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

EkzObject* EkzAnimEvalClassic::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzAnimEvalClassic>(pManager, pName, pFrom);
}
