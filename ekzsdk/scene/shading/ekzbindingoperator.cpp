#include "ekzsdk/scene/shading/ekzbindingoperator.h"

EkzClassId EkzBindingOperator::ClassId;

EkzBindingOperator::EkzBindingOperator(EkzManager& pManager, const char* pName)
    : EkzBindingTableBase(pManager, pName)
{
}

EkzClassId EkzBindingOperator::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzBindingOperator::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzBindingOperator>(pManager, pName, pFrom);
}

void EkzBindingOperator::RegisterFunctions() {}

void EkzBindingOperator::UnregisterFunctions() {}
