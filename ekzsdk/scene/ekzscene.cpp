#include "ekzsdk/scene/ekzscene.h"

EkzClassId EkzScene::ClassId;

EkzScene::EkzScene(EkzManager& pManager, const char* pName) : EkzDocument(pManager, pName) {}

EkzClassId EkzScene::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzScene::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzScene>(pManager, pName, pFrom);
}

EkzAnimEvaluator* EkzScene::GetAnimationEvaluator()
{
    return nullptr;
}

EkzAnimStack* EkzScene::GetCurrentAnimationStack()
{
    return nullptr;
}
